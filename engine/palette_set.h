// Palette sets: the colour tables through which 8-bit pictures are drawn,
// shared through the resource cache (AcquirePaletteSet in data_pack.h).
#pragma once

#include "fvn_types.h"

class PaletteSet;

// Loads the set from the pack item of that name hash, keeping the pack cursor.
PaletteSet* CreatePaletteSet(u32 key);
// Frees the set and its tables; null does nothing.
void DestroyPaletteSet(PaletteSet* set);
// Makes the set convert its tables again at its next lookup (8-bit displays).
void MarkPaletteSetForReload(PaletteSet* set);
// Frees the tables and loads them again at once in the current pixel format.
void ReloadPaletteSet(PaletteSet* set);
