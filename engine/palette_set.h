// Palette sets: the colour tables through which 8-bit pictures are drawn.
//
// A set is the pack item "PALT%04d.PAL":
//   u32 table count n; 35 x i8 slot map (slot k -> table index, -1 none);
//   n tables of 256 colours, each u16 5-5-5 (red 10-14, green 5-9, blue 0-4).
// Loading converts every colour into the screen format in force (palette.h):
// u16 screen pixels on a 16-bit display, palette indices (bytes) on the
// 256-colour one, so that drawing looks an index up in the slot's table and
// nothing more. Sets are shared through the resource cache (AcquirePaletteSet,
// data_pack.h); image banks acquire one for each 8-bit image. After a
// palette or pixel-format change ReconvertPaletteSets marks every cached set
// for a lazy reload (256 colours) or reloads it at once (16 bits).
//
// A malformed item (fewer bytes than its table count needs) is refused with a
// fatal message; a missing one is fatal in the pack layer (text 2937).
#pragma once

#include "fvn_types.h"

enum : i32 {
  PALETTE_SET_SLOTS = 35,
  PALETTE_SET_HEADER_BYTES = 39,  // u32 count + 35-byte slot map
  PALETTE_TABLE_COLOURS = 256,
};

class PaletteSet {
 public:
  // The slot's 256 screen pixels (u16 each, or bytes at 256 colours; see
  // GetTablePixelBytes); null for a slot outside 0..34, a slot mapped to no
  // table, or one mapped past the table count. Converts again first when the
  // set is marked for reload.
  void* GetTable(i32 slot);
  // Bytes per entry of the tables GetTable hands out: 1 (palette indices) or 2.
  int GetTablePixelBytes() const { return tablePixelBytes; }
  // Sets colour 0 of every table to 0.
  void ClearColourZero();
  // The first time only: remembers that colour 0 stays 0 across reloads and clears it.
  void ClearColourZeroOnce();
  // Keeps the tables when they were converted for the palette shown now on a
  // 256-colour display, else loads them again; clears the reload mark.
  void Refresh();
  // Reads and converts the tables of the item `key` (the pack cursor is kept).
  void Load(u32 key);
  // Frees the tables.
  void FreeTables();

  i32 tableCount = 0;
  u32 key = 0;                  // pack name hash of the item (the cache's key)
  i32 reloadFlag = 0;           // convert again before the next lookup
  i32 eightBitAtLoad = 0;       // gEightBitMode when the tables were converted
  i32 paletteAtLoad = -1;       // gLoadedPalette then
  i32 colourZeroFlag = 0;       // colour 0 is forced to 0 after every load
  i32 tablePixelBytes = 2;      // 1 when converted to palette indices
  i8 slotMap[PALETTE_SET_SLOTS] = {};
  void* tables = nullptr;       // tableCount x 256 entries
};

// The shared set of that item name from the resource cache, loaded on first
// use; counts a reference (ReleaseResource drops it).
PaletteSet* AcquirePaletteSet(const char* name);
// Loads the set from the pack item of that name hash, keeping the pack cursor.
PaletteSet* CreatePaletteSet(u32 key);
// Frees the set and its tables; null does nothing.
void DestroyPaletteSet(PaletteSet* set);
// Makes the set convert its tables again at its next lookup (8-bit displays).
void MarkPaletteSetForReload(PaletteSet* set);
// Frees the tables and loads them again at once in the current pixel format.
void ReloadPaletteSet(PaletteSet* set);
// After a palette or pixel-format change: MarkPaletteSetForReload on a
// 256-colour display, ReloadPaletteSet on a 16-bit one.
void ReconvertPaletteSet(PaletteSet* set);
