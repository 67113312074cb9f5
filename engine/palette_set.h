// Palette sets: "PALT%04d.PAL" pack items of up to 35 slots of 256-colour
// tables through which 8-bit pictures are drawn, converted into the screen
// format when loaded and shared through the resource cache (AcquirePaletteSet
// in data_pack.h). Only what the cache and the primitives use is declared so far.
#pragma once

#include "fvn_types.h"

class PaletteSet {
 public:
  // The slot's 256 screen pixels (u16, or bytes at 256 colours); null for a slot without a table.
  void* GetTable(i32 slot);
};

// Loads the set from the pack item of that name hash, keeping the pack cursor.
PaletteSet* CreatePaletteSet(u32 key);
// Frees the set and its tables; null does nothing.
void DestroyPaletteSet(PaletteSet* set);
// Makes the set convert its tables again at its next lookup (8-bit displays).
void MarkPaletteSetForReload(PaletteSet* set);
// Frees the tables and loads them again at once in the current pixel format.
void ReloadPaletteSet(PaletteSet* set);
