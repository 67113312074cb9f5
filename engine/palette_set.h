// Palette sets: "PALT%04d.PAL" pack items of up to 35 slots of 256-colour
// tables, converted into the screen format when loaded. Only the lookup the
// drawing primitives use is declared so far.
#pragma once

#include "fvn_types.h"

class PaletteSet {
 public:
  // The slot's 256 screen pixels (u16, or bytes at 256 colours); null for a slot without a table.
  void* GetTable(i32 slot);
};
