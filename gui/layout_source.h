// The text form of ".win" layouts, which data/layouts holds and the data tool
// compiles ("fvntool win build") and prints back ("fvntool win show").
//
//   # a comment
//   window "eagled.win" bank "eagled.imb"
//     width 489 height 381 draggable 1
//   control Picture 100 bank "eagled.imb"
//     width 489 height 381 frame 0
//   control Button 134 caption text 2844 status text 2845
//     x 400 y 340 hotKey1 Enter
//
// A `window` line starts the layout (its name, then fields of the window
// record); a `control` line starts a control (class name, id, then fields);
// other lines add fields to the item above. Fields are `name value` pairs with
// the names of the records (layout_file.h); omitted fields are 0, but an
// omitted imageColour is 253 (none). Texts are `help`, `status`, `bank` and
// the class's own `caption` (Button, ToggleButton, EditField) or `listBank`
// (ListBox): a quoted text ("\"", "\\", "\n" and "\xHH" escapes), or for a
// caption or status `text N`, which leaves the block empty and adds a
// text-patch row (layout index, kind, control id, N). Hot keys are written by
// name ("Enter", "A", "F1", ...) or as a layout key code; a float that is not
// a finite number is written as its bits ("bits:0x7FC00000").
#pragma once

#include <string>
#include <vector>

#include "gui/layout_file.h"

struct LayoutPatchRow {
  u8 kind;  // PATCH_CAPTION or PATCH_STATUS
  u16 controlId;
  u16 textNumber;
};

struct LayoutSource {
  std::string name;  // the layout's item name ("eagled.win")
  LayoutFile file;
  std::vector<LayoutPatchRow> patches;
};

// Compiles a source; false with "line N: reason".
bool CompileLayoutSource(const std::string& text, LayoutSource* out, std::string* error);
// Prints a layout in the source form (texts that are absent are left out).
std::string PrintLayoutSource(const std::string& name, const LayoutFile& file);
