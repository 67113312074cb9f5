// The territory properties dialog of the map editor.
//
// EditTerritory edits one territory's name, goodwill, parent and, for a
// top-level territory, the defaults, option flags and base prices of its
// access rights, in a modal message box (style 2) whose panel is built in
// code. Every change goes straight into the record, and the panel is built
// again when a change alters it; leaving by any way but the first button puts
// back the copy taken when the dialog opened.
//
// Panel controls have ids 4401..4433 (TERRITORY_DIALOG_*); numbers typed into
// its fields are read with clamping, never overflowing.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;
struct Territory;

enum : i32 {
  TERRITORY_DIALOG_NAME = 4401,
  TERRITORY_DIALOG_TOP_LEVEL = 4402,
  TERRITORY_DIALOG_CHILD_OPTION = 4403,
  TERRITORY_DIALOG_GRANT = 4404,         // + right 0..3
  TERRITORY_DIALOG_SETTINGS = 4408,
  TERRITORY_DIALOG_PRICE_TEXT = 4410,    // + right
  TERRITORY_DIALOG_PRICE_FRAME = 4414,   // + right
  TERRITORY_DIALOG_PRICE = 4418,         // + right
  TERRITORY_DIALOG_TITLE = 4422,
  TERRITORY_DIALOG_NAME_FRAME = 4423,
  TERRITORY_DIALOG_OPTION = 4424,        // + right
  TERRITORY_DIALOG_PARENT_FRAME = 4428,
  TERRITORY_DIALOG_PARENT = 4429,
  TERRITORY_DIALOG_PARENT_TEXT = 4430,
  TERRITORY_DIALOG_GOODWILL_FRAME = 4431,
  TERRITORY_DIALOG_GOODWILL = 4432,
  TERRITORY_DIALOG_GOODWILL_TEXT = 4433,
};

// Runs the dialog over the record; true when the first button closed it
// (the edits stay), else false with the record as it was.
bool EditTerritory(Territory* territory);
// The message box's draw callback: remembers the window and panel rectangle
// (window coordinates) and adds the panel's controls for the current record.
void BuildTerritoryDialog(Window* window, i32 x, i32 y, i32 width, i32 height);
// Removes the panel's controls and builds them again at the remembered place.
void RefreshTerritoryDialog();
// The message box's message callback: applies a control's MSG_COMMAND to the
// record. 0 only for the name field (the box's handling then stops).
int TerritoryDialogProc(Window* window, InputEvent* msg);
