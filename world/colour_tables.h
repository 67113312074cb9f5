// Colour and shade tables of the map and the sprite blitters, prepared for
// the screen format in force.
//
// Built by InitWorldEngine and rebuilt on every pixel format or palette
// change through the engine's one rebuild route (RebuildColourTables, which
// calls the builders declared in world/world_engine.h). Colour channels are
// 5-bit values 0..31; pixels come from the palette module's conversions.
//
//   flat colour table   236 pictures x 32 shades, from "FLATC16.DAT" or
//                       "FLATC8<n>.DAT" (bytes at 8 bits, u16 pixels at 16)
//   shade tables        five colour-to-colour tables (gShadeTables)
//   terrain variants    19 classes x 32 shades x 32 jittered variants
//   fixed colours       controls, text, cells, overview, labels, charts, ramps
#pragma once

#include "fvn_types.h"

constexpr int kFlatColourPictures = 236;
constexpr int kFlatColourEntries = kFlatColourPictures * 32;  // index picture x 32 + shade
constexpr int kShadeTableCount = 5;

// Entries: u8 at 8 bits, u16 at 16 bits; null while not loaded.
extern void* gFlatColourTable;
extern void* gTerrainColourVariants;  // index class x 1024 + shade x 32 + variant

extern u16 gControlOutlineColour;
extern u16 gTextAccentColour;
extern u16 gCellHighlightColour;
extern u16 gCellEdgeColour;
extern u16 gOverviewTrackColours[3];
// Also the spark ramp of burning wrecks (indexed by the puff's frame).
extern u16 gLabelColours[11];
// Also the grey ramp the building part rows name.
extern i32 gLabelGreys[9];
extern i32 gChartColours[32];
extern u16 gBlackPixel;             // black; its low byte is the engine's gBlackIndex
extern u16 gTerritoryColours[32];    // one per territory index
extern u8 gAccessStateColours[4];    // chart colour index per access state 0..3
extern u16 gFrameColour;
extern u16 gGradeRamp[64];           // 63 green .. 32 yellow-green, 31 yellow .. 0 red

// Whether the screen works in palette indices.
bool ColourTablesAreEightBit();
// The five shade formulas on one 5-bit colour (table 0..4).
void ShadeColour(int table, int* red, int* green, int* blue);
// Reads the flat colour table of the current screen format from its pack item
// (fatal when missing or short); 16-bit entries are masked to 15 bits.
void LoadFlatColourTable();
// The 16-bit table from its stored entries (kFlatColourEntries little-endian
// 5-5-5 colours), in the current pixel format.
void SetFlatColourTable16(const u8* bytes);
// Fills the five shade tables for the current format (allocated by BuildShadeTables).
void ComputeShadeTables();
// Rebuilds the overview colours from the flat colour table with the game
// generator seeded 123; the generator's state is restored after.
void BuildTerrainColourVariants();
// Frees every colour table and forgets what was loaded.
void FreeColourTables();
