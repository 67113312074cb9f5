// The world's constant tables: building types and kinds, building animation
// rows, terrain classes, vegetation, scatter points and the shared image bank
// names; and their start-up derivation.
//
// Every table is a text source in data/tables/, turned into C++ at build time
// by the table generator (tools/tablegen), which refuses malformed rows and
// checks the tables' invariants. DeriveWorldTables restores every live table
// from its compiled-in copy and fills the derived fields (cargo, rolling
// stock, buildings, vegetation, points, tile numbering and pictures); it needs
// no data pack, so tests and tools call it directly.
#pragma once

#include "fvn_types.h"
#include "world/footprint.h"
#include "world/map_cell.h"

class ImageBank;

constexpr int kBuildingTypeCount = 122;
constexpr int kBuildingKindCount = 53;
constexpr int kBuildingAnimRowCount = 33;
constexpr int kTerrainClassCount = 19;
constexpr int kTerrainTileCount = 673;
constexpr int kCoverKindCount = 14;
constexpr int kScatterPointCount = 16;
constexpr int kTownGroundPointCount = 24;
constexpr int kSharedBankCount = 64;
constexpr u8 kNoBuildingType = 255;
constexpr int kBuildingStyleCount = 6;  // station picture styles
constexpr i16 kAnimAbsent = -999;

struct BuildingType {
  char code[6];
  u8 icon;
  i32 cost;
  i32 labelHeight;
  u8 number;
  u8 kind;                   // 0 stations, 1..48
  u8 stationSizeClass;       // 0..2, 255 for other kinds
  u8 stationOrientation;     // 0..7, 255 for other kinds
  u8 width, depth;           // derived
  u8 mainColumn, mainRow;    // derived
  u16 footprint[10][10];     // cell (dx, dy) at [9 - dy][9 - dx]
  u8 portOrientation;        // 1..4 on the port rows, else 0
  i16 imageRefs[kBuildingStyleCount];  // buildings per style using the banks
  ImageBank* imageBanks[4][kBuildingStyleCount];
  i32 animRowCount;          // derived
  u8 animRows[4];            // derived: rows of gBuildingAnimRows
};

struct BuildingKind {
  u8 sound;           // ambient loop, sound table row; 0 = none
  u8 purchasable;
  i32 baseWeight;     // percent
  i32 likingDivisor;  // old saved games only
  u16 sizeWeight;
  i32 firstYear;
  i8 coverMin, coverMax, slopeMin, slopeMax;
  u8 terrainAllowed[kTerrainClassCount];
};

// A moving part drawn over a building (smoke, lights).
struct BuildingAnimRow {
  u8 buildingType;   // kNoBuildingType = none
  u8 entry;          // in "smoke2.imb"
  u8 greyIndex;      // grey ramp colour 0..8
  i16 dx[4], dy[4];  // per view rotation; kAnimAbsent = not shown
};

// The two pictures of a port type (orientation 1..4, BuildingType
// portOrientation), per view rotation: bank entry and full-scale offset.
constexpr int kPortLayoutCount = 4;
struct PortLayoutPart {
  u8 entry;
  i32 dx, dy;
};
struct PortLayoutRow {
  PortLayoutPart parts[4][2];
};

struct VegetationRow {
  i32 chance;      // planting chance in percent
  f32 scale;       // derived: 10000 / the sum of the weights
  i8 weight[32];   // scrub variants 0..31
};

struct ScatterPoint {
  f32 x, y;  // 1/64 of a cell
};

struct CellPoint {
  i32 x, y;
};

extern BuildingType gBuildingTypes[kBuildingTypeCount];
extern const BuildingType kBuildingTypesSource[kBuildingTypeCount];
extern const BuildingKind gBuildingKinds[kBuildingKindCount];
extern const char* const gBuildingKindCodes[kBuildingKindCount];
extern const BuildingAnimRow gBuildingAnimRows[kBuildingAnimRowCount];
extern const PortLayoutRow gPortLayouts[kPortLayoutCount];
// Terrain classes with their constant counts; tile numbers are derived into gTerrainClasses.
extern const TerrainClass kTerrainClassesSource[kTerrainClassCount];
extern VegetationRow gVegetationTable[kTerrainClassCount];
extern const u8 gCoverDrawThresholds[kCoverKindCount];
extern const char* const gCoverStems[kCoverKindCount];  // "" for kind 0
// Per view rotation; rotation 0 compiled in, 1..3 derived.
extern ScatterPoint gScatterPoints[4][kScatterPointCount];
extern u8 gScatterBlockMask[kScatterPointCount];  // derived side and corner flags
extern CellPoint gTownGroundPoints[4][kTownGroundPointCount];
// Bank name without ".imb"; null for slots without a fixed bank.
extern const char* const gSharedBankNames[kSharedBankCount];

// The rows as compiled in, from which DeriveWorldTables restores the live ones.
extern const VegetationRow kVegetationSource[kTerrainClassCount];
extern const ScatterPoint kScatterPointsSource[kScatterPointCount];
extern const CellPoint kTownGroundPointsSource[kTownGroundPointCount];

// Tile numbering, derived (gTerrainClasses and gTileTerrainClass are the map cells').
extern i32 gTileImageIndex[kTerrainTileCount];
extern i32 gWaterPictureOffset;
// Border decorations of classes 9, 10, 11, 17: entry 192a + 48b + 4p + c.
extern u16 gBorderPictureTable[4 * 192];
extern u16 gBorderPictureFirst[4];
extern u16 gBorderPictureLast[4];

// Restores every table from its compiled-in rows and fills the derived
// fields. Repeatable: each call starts again from the compiled-in rows.
void DeriveWorldTables();
