// The constant tables after start-up derivation, and the table generator's
// refusal of broken sources. Authored rows (project data) are checked only
// against the invariants the game relies on, never as given values.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "screens/campaign_table.h"
#include "sim/cargo_types.h"
#include "sim/rolling_stock.h"
#include "sim/station_improvements.h"
#include "support/child_process.h"
#include "support/temp_dir.h"
#include "truncate.h"
#include "world/world_tables.h"

namespace {

// Checks the game's constant tables after DeriveWorldTables has filled them, and checks that the
// table generator refuses damaged sources. The in-process tests derive first and then read the
// global tables, comparing them with typed-in values or with each other. The generator tests copy
// the text sources to a temporary directory, change one detail, run tablegen --check as a child
// process and look at its exit status and message. The derived tables are globals shared by the
// tests, so a test that reads derived values has to derive beforehand: the fixture does it in
// SetUp, and the cargo test outside the fixture calls it itself. The footprint tests need no
// tables, since they work on a local grid.
class TablesTest : public ::testing::Test {
 protected:
  // Runs before each fixture test in the same process, so derivation has to give the same result
  // however often it is repeated.
  void SetUp() override { DeriveWorldTables(); }
};

TEST_F(TablesTest, TileNumberingMatchesTheListedTiles) {
  // Picture expected for tiles 13 to 31, one entry per k. All these tiles belong to class 0
  // although their pictures differ, so a picture number alone does not tell the class.
  const i32 own[19] = {0, 13, 21, 29, 52, 69, 86, 100, 112, 119, 136, 153, 170, 180, 186, 192, 198, 204, 221};
  for (int k = 0; k < 19; ++k) {
    EXPECT_EQ(gTileTerrainClass[13 + k], 0) << k;
    EXPECT_EQ(gTileImageIndex[13 + k], own[k]) << "tile " << 13 + k;
  }
  EXPECT_EQ(gTileTerrainClass[0], 0);
  EXPECT_EQ(gTileImageIndex[0], 0);
  EXPECT_EQ(gTerrainClasses[18].firstPlainTile, 590);
  EXPECT_EQ(gTileTerrainClass[590], 18);
  // Picture 221 is reached from two tiles: tile 31 (own[18], class 0) and tile 590 (class 18). The
  // water offset below is the negative of the same number, so renumbering the pictures has to move
  // all three together.
  EXPECT_EQ(gTileImageIndex[590], 221);
  EXPECT_EQ(gWaterPictureOffset, -221);
  // Tiles from 613 to the end of the arrays belong to no numbered block and must keep class 0 and
  // picture 0.
  for (int t = 613; t < kTerrainTileCount; ++t) {
    EXPECT_EQ(gTileTerrainClass[t], 0) << t;
    EXPECT_EQ(gTileImageIndex[t], 0) << t;
  }
  // Pictures count from 0, so a highest index of 224 means 225 pictures. A tile added to any class
  // without reusing a picture changes this total.
  i32 highest = 0;
  for (i32 p : gTileImageIndex) highest = p > highest ? p : highest;
  EXPECT_EQ(highest + 1, 225);
  // The three pair tiles of classes 3 and 4 share pictures 40..42 in both blocks.
  for (int i = 0; i < 3; ++i) {
    // Each class holds its own tile block for the pair, indexed by the other class, so the two
    // blocks have different tile numbers but must lead to the same three pictures.
    EXPECT_EQ(gTileImageIndex[gTerrainClasses[3].pairTransitionBase[4] + i], 40 + i);
    EXPECT_EQ(gTileImageIndex[gTerrainClasses[4].pairTransitionBase[3] + i], 40 + i);
  }
  EXPECT_EQ(gTerrainClasses[3].pairTransitionBase[0], 0);
}

TEST_F(TablesTest, BorderPictureTableTurnsByThreePerQuarter) {
  for (int a = 0; a < 4; ++a) {
    const u16 base = gBorderPictureFirst[a];
    // Each of the four sets is a run of twelve consecutive pictures, so the last is the first plus
    // 11.
    EXPECT_EQ(gBorderPictureLast[a], base + 11);
    EXPECT_EQ(gBorderPictureTable[192 * a], base);
    // Each set owns 192 entries: four steps of 48, each holding twelve pictures with four entries
    // apiece. Here the step is 1, the picture 2 and the last index 3. The two turns add up to 4
    // and each moves the picture by 3, so (2 + 12) % 12 = 2: a full turn comes back to the picture
    // it started from.
    EXPECT_EQ(gBorderPictureTable[192 * a + 48 * 1 + 4 * 2 + 3], base + (2 + 3 * 4) % 12);
  }
  EXPECT_EQ(gBorderPictureFirst[0], gTileImageIndex[gTerrainClasses[9].firstBorderOverlayTile]);
}

TEST(FootprintTest, ThreeByTwoBlockAtTheAnchor) {
  u16 grid[10][10] = {};
  // The anchor is grid[9][9], the last row and column. Offsets dx and dy count back from it, so
  // the block fills rows 8 and 9 and columns 7 to 9.
  for (int dy = 0; dy < 2; ++dy)
    for (int dx = 0; dx < 3; ++dx) grid[9 - dy][9 - dx] = FOOT_BUILDING;
  const FootprintShape s = DeriveFootprintShape(grid);
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.depth, 2);
  EXPECT_EQ(s.mainColumn, 1);
  // The fallback formula (h-1)/2 would give row 0 for a depth of 2. Row 1 shows that an earlier
  // candidate wins when it lands on a building cell.
  EXPECT_EQ(s.mainRow, 1);
}

TEST(FootprintTest, MainCellFallsBackToTheLastCandidate) {
  // Two building cells at the ends of a row of three: no candidate is a building cell.
  u16 grid[10][10] = {};
  grid[9][9] = FOOT_BUILDING;
  grid[9][7] = FOOT_BUILDING;
  // The road cell at offset (1, 1) counts towards the overall depth, which becomes 2, but not
  // towards the box of building cells, which stays 3 wide and 1 deep. The main cell is worked out
  // from that smaller box.
  grid[8][8] = FOOT_ROAD;
  const FootprintShape s = DeriveFootprintShape(grid);
  EXPECT_EQ(s.width, 3);
  EXPECT_EQ(s.depth, 2);
  EXPECT_EQ(s.mainColumn, 1);  // (x0 + (w-1)/2, y0 + (h-1)/2) with w = 3, h = 1
  EXPECT_EQ(s.mainRow, 0);
}

TEST_F(TablesTest, CargoRatesScaleOnceAndPeriodsFill) {
  ASSERT_EQ(kCargoTypeCount, 46);
  for (int c = 0; c < kCargoTypeCount; ++c) {
    const CargoType row = gCargoTypes[c];
    const CargoType source = kCargoTypesSource[c];
    // The expected value repeats the derivation, a product in double cut to an integer, so a
    // derivation that rounds or works in float can differ by one here.
    EXPECT_EQ(static_cast<i32>(row.baseRate), TruncateToI32(source.baseRate * 1.4)) << c;
    // Life is given in days and derived in minutes: cargo 0 has 500 x 1440 = 720000, which needs
    // more than 16 bits. Rows 44 and 45 have a life of 1 day but derive 0 minutes, so the step
    // must stop at row 43.
    EXPECT_EQ(row.lifeMinutes, c < 44 ? source.life * 1440 : 0) << c;
  }
  EXPECT_EQ(gCargoTypes[0].baseRate, 78400);
  EXPECT_EQ(gCargoTypes[43].baseRate, 1400);
  // Deriving again starts from the compiled-in rows: no double scaling.
  DeriveWorldTables();
  // Scaling the already scaled row again would give 78400 x 1.4 = 109760.
  EXPECT_EQ(gCargoTypes[0].baseRate, 78400);
}

TEST_F(TablesTest, CargoRowsQuotedElsewhere) {
  EXPECT_EQ(static_cast<u16>(gCargoTypes[14].firstYear), 1860);
  EXPECT_EQ(gCargoTypes[17].firstYear, 1950);
  EXPECT_FLOAT_EQ(gCargoTypes[0].distanceWeight, 0.45f);
  EXPECT_EQ(gCargoTypes[1].halvingImprovement, 8);
  EXPECT_EQ(gCargoTypes[14].halvingImprovement, 17);
  EXPECT_EQ(gCargoTypes[11].halvingImprovement, 20);
  // Group 1 starts exactly at cargo 36; the check on row 35 below pins the lower edge.
  for (int c = 36; c <= 42; ++c) EXPECT_EQ(gCargoTypes[c].group, 1) << c;
  EXPECT_EQ(gCargoTypes[35].group, 0);
  EXPECT_EQ(gCargoNameTexts[0], 848);
  // Name texts do not follow the cargo number throughout. Cargoes 0 to 31 use 848 to 879, then 32
  // to 43 use 3290 to 3301, and 44 and 45 go back to 880 and 881, so a name has to be looked up in
  // the table and not computed from the cargo.
  EXPECT_EQ(gCargoNameTexts[32], 3290);
  for (int c : {44, 45}) {  // dining car and caboose: first year 1800, life 1 day, the rest 0
    EXPECT_EQ(gCargoTypes[c].firstYear, 1800);
    EXPECT_EQ(gCargoTypes[c].life, 1);
    EXPECT_EQ(gCargoTypes[c].baseRate, 0);
    EXPECT_EQ(gCargoTypes[c].group, 0);
    EXPECT_EQ(gCargoNameTexts[c], 880 + c - 44);
  }
}

int KindOf(const char* code) {
  // Linear search by exact text, so the padding underscore in codes such as "auto_" matters. An
  // unknown code gives -1, which the caller must rule out before using the result as an index.
  for (int k = 0; k < kBuildingKindCount; ++k)
    if (strcmp(gBuildingKindCodes[k], code) == 0) return k;
  return -1;
}

TEST_F(TablesTest, CargoAndKindFirstYearsPair) {
  // Each entry ties a cargo to a building kind that must start in the same year. Cargo 17 appears
  // twice because two kinds, "nuker" and "landf", share its year 1950; changing one year in the
  // tables means changing its partners too.
  const struct {
    int cargo;
    const char* kind;
    int year;
  } pairs[] = {{14, "oilwl", 1860}, {6, "steel", 1856}, {9, "cemnt", 1884}, {26, "gravl", 1884}, {8, "auto_", 1900},
               {22, "tiref", 1900}, {20, "alum_", 1910}, {29, "baux_", 1910}, {30, "oilrf", 1890}, {24, "uran_", 1950},
               {17, "nuker", 1950}, {17, "landf", 1950}, {16, "fertl", 1905}};
  for (const auto& p : pairs) {
    const int kind = KindOf(p.kind);
    // Stops the test on an unknown code, because the kind is used as an array index just below.
    ASSERT_GE(kind, 0) << p.kind;
    EXPECT_EQ(gCargoTypes[p.cargo].firstYear, p.year) << p.cargo;
    EXPECT_EQ(gBuildingKinds[kind].firstYear, p.year) << p.kind;
  }
}

TEST_F(TablesTest, BuildingKindExceptions) {
  const BuildingKind station = gBuildingKinds[0];
  EXPECT_EQ(station.likingDivisor, 0);
  EXPECT_EQ(station.sizeWeight, 0);
  // The station kind is allowed on all 19 terrain classes, 0 to 18, unlike the default row checked
  // further down, which refuses class 8.
  for (int c = 0; c < 19; ++c) EXPECT_EQ(station.terrainAllowed[c], 1) << c;
  const BuildingKind grain = gBuildingKinds[16];
  EXPECT_EQ(grain.sizeWeight, 3);
  EXPECT_EQ(grain.coverMax, 1);
  EXPECT_EQ(grain.slopeMax, 0);
  EXPECT_EQ(grain.terrainAllowed[1], 0);
  EXPECT_EQ(grain.terrainAllowed[3], 1);
  // Kind 28 is the kind of building type 84, which the generator checks as a port, and class 18 is
  // the water class. Without this permission a port could not have its water cells.
  EXPECT_EQ(gBuildingKinds[28].terrainAllowed[18], 1);
  EXPECT_EQ(gBuildingKinds[28].likingDivisor, 120);
  EXPECT_EQ(gBuildingKinds[32].likingDivisor, 45);
  // Stands for the rows that keep the defaults, so a changed default shows here and not only in
  // the special rows.
  const BuildingKind plain = gBuildingKinds[3];  // baker: the defaults
  EXPECT_EQ(plain.baseWeight, 100);
  EXPECT_EQ(plain.firstYear, 1800);
  EXPECT_EQ(plain.terrainAllowed[8], 0);
  EXPECT_EQ(plain.terrainAllowed[12], 1);
  EXPECT_EQ(gBuildingKinds[0].sound, 60);
  EXPECT_EQ(gBuildingKinds[38].sound, 120);
  EXPECT_EQ(gBuildingKinds[47].sound, 123);
  for (int k : {0, 18, 38, 39, 43, 44, 47, 48}) EXPECT_EQ(gBuildingKinds[k].purchasable, 0) << k;
  EXPECT_EQ(gBuildingKinds[49].purchasable, 1);
}

TEST_F(TablesTest, EnginesLearnTheirCarsAndWeights) {
  // The link between model and car has to agree in both directions: the model names its engine
  // car, and that car names the model back and takes over its years. The loop includes models that
  // are switched off, such as model 6.
  for (int m = 0; m < kEngineModelCount; ++m) {
    const EngineModel model = gEngineModels[m];
    const CarType engine = gCarTypes[model.engineCarType];
    EXPECT_EQ(engine.carClass, CAR_ENGINE) << m;
    EXPECT_EQ(engine.engineModel, m);
    EXPECT_EQ(engine.firstYear, model.firstYear);
    EXPECT_EQ(engine.lastYear, model.lastYear);
    i32 weight = engine.loadedWeight;
    // The tender's car number is read only when the model has a tender; for the others it must not
    // be used as an index.
    if (model.hasTender) {
      const CarType tender = gCarTypes[model.tenderCarType];
      EXPECT_EQ(tender.carClass, CAR_TENDER) << m;
      EXPECT_EQ(tender.engineModel, m);
      EXPECT_EQ(tender.firstYear, model.firstYear);
      EXPECT_EQ(tender.picture, 65535);
      weight += tender.loadedWeight;
    }
    // The derived weight is the loaded engine plus the loaded tender. Model 3 has no tender, so
    // its 30 is the engine car alone, while the 60 of model 0 includes car type 1.
    EXPECT_EQ(model.engineWeight, weight) << m;
  }
  EXPECT_EQ(gEngineModels[3].hasTender, 0);
  EXPECT_EQ(gEngineModels[3].engineWeight, 30);
  EXPECT_EQ(gEngineModels[0].engineWeight, 60);
  EXPECT_EQ(gEngineModels[0].tenderCarType, 1);
  EXPECT_EQ(gEngineModels[6].enabled, 0);
  EXPECT_EQ(gEngineModels[6].presetFlags[0], 0);
  EXPECT_EQ(gEngineNameTexts[3], 3050);
  EXPECT_EQ(gEngineNameTexts[58], 775);
  EXPECT_EQ(gEngineNameTexts[65], 3049);
  // A negative offset, so the field has to stay signed.
  EXPECT_EQ(gCarTypes[57].smokeOffset, -4);
}

TEST_F(TablesTest, CarRowsQuotedElsewhere) {
  EXPECT_EQ(gCarTypes[91].firstYear, 9999);
  EXPECT_STREQ(gCarTypes[90].code, gCarTypes[91].code);
  // Pairs of rows that share one image code but carry different cargoes. An image code therefore
  // does not identify a car type, and a search by code can find either row.
  const int reuse[][2] = {{166, 163}, {167, 133}, {172, 165}, {173, 162}};
  for (const auto& r : reuse) {
    EXPECT_STREQ(gCarTypes[r[0]].code, gCarTypes[r[1]].code) << r[0];
    EXPECT_NE(gCarTypes[r[0]].cargo, gCarTypes[r[1]].cargo) << r[0];
  }
  // Cargoes 44 and 45 are the dining car and the caboose, so these two cars point at rows that
  // carry no loads.
  EXPECT_EQ(gCarTypes[88].cargo, 44);
  EXPECT_EQ(gCarTypes[138].cargo, 45);
  // Steps are in 16.16 fixed point. 3.6 x 65536 is 235929.6 and is truncated to 235929; rounding
  // would give 235930.
  EXPECT_EQ(gCarTypes[121].wheelStep, TruncateToI32(3.6 * 65536));
  EXPECT_EQ(gCarTypes[121].rodStep, 3 * 65536);
  EXPECT_EQ(gCarTypes[121].engineModel, 255);
  EXPECT_EQ(gCarTypes[0].cargo, kCargoNone);
}

TEST_F(TablesTest, BuildingTypesQuotedRows) {
  // Row and number are separate values. Row 90 has number 108, and rows 120 and 121 both have
  // number 120, so a number must not be used as an index into the table.
  const struct {
    int row, number, kind, cost, label, icon;
  } rows[] = {{25, 25, 18, 100000, 0, 19},   {33, 33, 16, 250000, 100, 15},   {84, 84, 28, 300000, 70, 29},
              {90, 108, 39, 120000, 35, 53}, {119, 119, 47, 10000000, 0, 55}, {120, 120, 48, 10000000, 0, 56},
              {121, 120, 48, 10000000, 0, 56}, {42, 42, 24, 1000000, 110, 25}, {89, 89, 38, 2000000, 35, 49}};
  for (const auto& r : rows) {
    const BuildingType t = gBuildingTypes[r.row];
    EXPECT_EQ(t.number, r.number) << r.row;
    EXPECT_EQ(t.kind, r.kind) << r.row;
    EXPECT_EQ(t.cost, r.cost) << r.row;
    EXPECT_EQ(t.labelHeight, r.label) << r.row;
    EXPECT_EQ(t.icon, r.icon) << r.row;
  }
  // The first 24 rows are three sizes of eight orientations each, with both values derivable from
  // the row. Row 17 gives size 17 / 8 = 2, orientation 17 % 8 = 1 and a cost of 200000. Reordering
  // these rows breaks that relation.
  for (int r = 0; r < 24; ++r) {
    EXPECT_EQ(gBuildingTypes[r].stationSizeClass, r / 8);
    EXPECT_EQ(gBuildingTypes[r].stationOrientation, r % 8);
    EXPECT_EQ(gBuildingTypes[r].cost, (r / 8 == 0 ? 50000 : r / 8 == 1 ? 100000 : 200000));
  }
  // Ports count their orientation from 1 to 4, which leaves 0 for rows that are not ports, such as
  // row 83.
  for (int r = 84; r <= 87; ++r) EXPECT_EQ(gBuildingTypes[r].portOrientation, r - 83);
  EXPECT_EQ(gBuildingTypes[83].portOrientation, 0);
  EXPECT_STREQ(gBuildingTypes[121].code, "airps");
  EXPECT_EQ(gBuildingTypes[119].width, 8);
  EXPECT_EQ(gBuildingTypes[119].depth, 10);
}

TEST_F(TablesTest, StationHallIsTheMainCell) {
  // sta10 as the rules give it: entrance (2, 0), hall (2, 1), 0x00c at 0 and 3, 0x004 at 1.
  const BuildingType sta10 = gBuildingTypes[0];
  // Offsets count leftwards and upwards from the last character of the authored drawing. In
  // "......xHrx" the H is character 7, which gives dx = 9 - 7 = 2, and the line stands one above
  // the bottom, which gives dy = 1. The comparisons are on whole cell values, so an extra flag
  // fails as well.
  EXPECT_EQ(FootprintCell(sta10.footprint, 2, 0), FOOT_ENTRANCE);
  EXPECT_EQ(FootprintCell(sta10.footprint, 2, 1), FOOT_HALL | FOOT_BUILDING);
  EXPECT_EQ(FootprintCell(sta10.footprint, 0, 1), FOOT_FREE_A | FOOT_FREE_B);
  EXPECT_EQ(FootprintCell(sta10.footprint, 1, 1), FOOT_FREE_A);
  // Station row 16, a larger size, builds on (1, 1), the cell that the smallest station only keeps
  // free. That reservation is what leaves room for a bigger station at the same anchor.
  EXPECT_EQ(FootprintCell(gBuildingTypes[16].footprint, 1, 1), FOOT_BUILDING);
  for (int r = 0; r < 24; ++r) {
    const BuildingType t = gBuildingTypes[r];
    // Scans the whole 10 x 10 footprint, so a second hall is found wherever it lies. The one hall
    // must also be the derived main cell, which ties the authored drawing to the footprint
    // derivation.
    int halls = 0;
    for (int dy = 0; dy < 10; ++dy)
      for (int dx = 0; dx < 10; ++dx)
        if (FootprintCell(t.footprint, dx, dy) & FOOT_HALL) {
          ++halls;
          EXPECT_EQ(t.mainColumn, dx) << r;
          EXPECT_EQ(t.mainRow, dy) << r;
        }
    EXPECT_EQ(halls, 1) << r;
  }
}

TEST_F(TablesTest, ScatterPointsTurnAndFlag) {
  const f32 expected[16][2] = {{34, 34}, {24, 6},  {10, 52}, {12, 24}, {55, 57}, {58, 6},  {26, 45}, {40, 58},
                               {30, 18}, {40, 10}, {19, 32}, {49, 26}, {17, 9},  {38, 56}, {49, 32}, {8, 41}};
  // Each quarter turn maps (x, y) to (y, 64 - x) on a cell 64 units wide. Point 1 goes from (24,
  // 6) to (6, 40), then (40, 58), then (58, 24). Turns 2 and 3 are checked on one coordinate only.
  for (int i = 0; i < 16; ++i) {
    EXPECT_EQ(gScatterPoints[0][i].x, expected[i][0]);
    EXPECT_EQ(gScatterPoints[0][i].y, expected[i][1]);
    EXPECT_EQ(gScatterPoints[1][i].x, expected[i][1]);
    EXPECT_EQ(gScatterPoints[1][i].y, 64 - expected[i][0]);
    EXPECT_EQ(gScatterPoints[2][i].x, 64 - expected[i][0]);
    EXPECT_EQ(gScatterPoints[3][i].y, expected[i][0]);
  }
  // The mask has one bit per neighbour, clockwise from north: 0x01 north, 0x02 north-east, 0x04
  // east, and so on to 0x80 north-west. A point near a corner sets the corner bit and both sides
  // beside it, a point near one side sets that side alone, and (34, 34) in the middle sets
  // nothing.
  EXPECT_EQ(gScatterBlockMask[0], 0);
  EXPECT_EQ(gScatterBlockMask[5], 0x01 | 0x02 | 0x04);  // (58, 6): north-east corner
  EXPECT_EQ(gScatterBlockMask[4], 0x04 | 0x08 | 0x10);  // (55, 57)
  EXPECT_EQ(gScatterBlockMask[15], 0x40);               // (8, 41)
  EXPECT_EQ(gScatterBlockMask[12], 0x01 | 0x40 | 0x80); // (17, 9)
  const CellPoint town = gTownGroundPoints[0][5];
  // Town points follow the same quarter turn as the scatter points, so the two stay aligned when
  // the view is rotated.
  EXPECT_EQ(gTownGroundPoints[1][5].x, town.y);
  EXPECT_EQ(gTownGroundPoints[1][5].y, 64 - town.x);
}

TEST_F(TablesTest, VegetationScaleAndSharedBanks) {
  EXPECT_FLOAT_EQ(gVegetationTable[0].scale, 10000.0f / 55);  // 3 x 5 + 4 x 10
  // By the same division a scale of 10000 means that the weights sum to 1. The generator refuses a
  // sum of 0, which would leave nothing to divide by.
  EXPECT_FLOAT_EQ(gVegetationTable[18].scale, 10000.0f);
  EXPECT_EQ(gVegetationTable[7].chance, 9);
  EXPECT_EQ(gCoverDrawThresholds[7], 92);
  EXPECT_STREQ(gCoverStems[13], "city__");
  EXPECT_STREQ(gSharedBankNames[0], "ground");
  EXPECT_STREQ(gSharedBankNames[2], "mainmisc");
  EXPECT_STREQ(gSharedBankNames[15], "filltext");
  EXPECT_STREQ(gSharedBankNames[57], "ends4");
  // Bank numbers have gaps. Slots such as 3 and 23 hold a null pointer, so code that walks this
  // array has to test the entry before using it as a string.
  EXPECT_EQ(gSharedBankNames[3], nullptr);
  EXPECT_EQ(gSharedBankNames[23], nullptr);
}

// ---- the generator's checks ---------------------------------------------

std::string ReadAll(const std::string& path) {
  std::ifstream in(path);
  std::stringstream text;
  // Copies the whole stream buffer at once, line breaks included. If the file cannot be opened,
  // the result is an empty string and no error is raised here.
  text << in.rdbuf();
  return text.str();
}

// Gives each test its own copy of the table sources, so edits never touch the project's data, and
// runs the built generator on that copy. A new source file that the generator reads has to be
// added to the list in SetUp.
class TableCheckTest : public ::testing::Test {
 protected:
  // Writes every listed file again from the project's data. The loop over broken cases relies on
  // this and calls it directly to undo the previous edit.
  void SetUp() override {
    for (const char* name : {"cargo_types.txt", "engine_models.txt", "car_types.txt", "building_kinds.txt", "building_types.txt",
                             "building_animation.txt", "port_layouts.txt", "terrain_classes.txt", "vegetation.txt", "scatter_points.txt",
                             "shared_banks.txt", "recipes.txt", "personalities.txt", "economic_factors.txt",
                             "station_improvements.txt", "managers.txt", "difficulty_presets.txt", "page_bend.txt",
                             "condition_keywords.txt", "effect_slots.txt", "map_tools.txt", "scatter_mixes.txt",
                             "track_panel.txt", "campaign_scenarios.txt"})
      dir_.WriteFile(name, ReadAll(std::string(FVN_SOURCE_DIR) + "/data/tables/" + name));
  }
  // Replaces the first occurrence of `from` in a source of the copy.
  void Edit(const std::string& name, const std::string& from, const std::string& to) {
    std::string text = TempDir::ReadFile(dir_.Join(name));
    // Only the first match is changed, so the search text has to be long enough to single out its
    // row. That is why some cases quote several lines of a footprint or a whole row heading.
    const size_t at = text.find(from);
    // A fatal check in a helper leaves only the helper. When the text is not found, the file stays
    // as it was and the calling test goes on.
    ASSERT_NE(at, std::string::npos) << from;
    text.replace(at, from.size(), to);
    dir_.WriteFile(name, text);
  }
  // Runs the check; returns its exit status and fills the message.
  int Check(std::string* message) {
    // Runs the real executable from the build directory, so the test covers its argument handling,
    // exit status and message text along with the checks themselves.
    return RunShellCommand(std::string(FVN_BINARY_DIR) + "/tablegen --check " + dir_.path(), message);
  }
  TempDir dir_;
};

TEST_F(TableCheckTest, TheSourcesPass) {
  std::string message;
  // The baseline for the broken cases below: they only prove something if the unedited copy is
  // accepted. The generator's message is printed when it is not.
  EXPECT_EQ(Check(&message), 0) << message;
}

TEST_F(TableCheckTest, EachBrokenInvariantIsRefusedNamingTheRow) {
  // Each case names a file, the text to find, its replacement and a part of the expected message.
  // An edit should break one rule only. For example, "config 1 0 1 2" gives 0 x 6 + 1 x 3 + 2 - 1
  // = 4 instead of 1, and changing 10 to 11 in mix 7 makes its sum 101. In "......RBHR" the hall
  // moves from column 2 to column 1 while the derived main cell stays where it was.
  const struct {
    const char* file;
    const char* from;
    const char* to;
    const char* expected;
  } cases[] = {
      // A second entrance in sta10.
      {"building_types.txt", "......xHrx\n.......E..", "......xHrx\n......EE..", "station type 0: 2 entrance cells"},
      // The hall of sta20 moved off the derived main cell.
      {"building_types.txt", "......RHBR", "......RBHR", "station type 8: the main cell"},
      // A building cell on sta10's track stub.
      {"building_types.txt", "......xHrx\n.......E..", "......xHrx\n.......EB.", "station type 0: the track stub"},
      // A port without water.
      {"building_types.txt", ".......WWW\n.......PPP\n........B.", ".......PPP\n.......PPP\n........B.", "port type 84"},
      // A field cell on the edge of grain's field.
      {"building_types.txt", ".....fffff\n......BBB.", ".....ffffF\n......BBB.", "type 33 (grain): field cell"},
      // A row without a building cell.
      {"building_types.txt", "type 25 housa 25 18 255 255 100000 0 19 0\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n.........B",
       "type 25 housa 25 18 255 255 100000 0 19 0\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n.........D",
       "type 25 (housa): no building or pier cell"},
      {"building_types.txt", "......xHrx", "......xHqx", "unknown cell character 'q'"},
      // sta10 no longer keeps free the cell sta20 builds on.
      {"building_types.txt", "......xHrx", "......xHfx", "station type 8: building cell (1, 1) is neither built nor kept free in type 0"},
      {"building_types.txt", "type 90 th1ab 108 39 255 255 120000 35 53 0\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n.........B\n.........D",
       "type 90 th1ab 108 39 255 255 120000 35 53 0\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n..........\n.........B\n..........",
       "type 90 (th1ab): a city building without a road cell"},
      // A fifth animation row for one building type (rows 0..4 all name type 66).
      {"building_animation.txt", "", "", "animation row 4: building type 66 has more than 4 animation rows"},
      {"cargo_types.txt", "\n7 855 0 42000", "\n7 855 0 0 42000", "expected 11 columns, found 12"},
      {"station_improvements.txt", "STATNA 50000 1800 9999 1 STATNB,STATNC", "STATNA 50000 1800 9999 1 STATNB,STATNX",
       "unknown improvement code \"STATNX\""},
      {"station_improvements.txt", "4 TELEGR 40000 1837 1910", "4 TELEGR 40000 1837 1810", "last year before the first"},
      {"cargo_types.txt", "3 851 0 28000 1600 0.21", "3 851 0 28000 0 0.21", "column 5: 0 is outside 1..100000"},
      {"car_types.txt", "92 falum car 20", "92 falum car 46", "car_types.txt:99: column 4: 46 is outside 0..45"},
      {"car_types.txt", "11 s040_ engine 6", "11 s040_ engine 5", "engine model 5 has 2 engine car types"},
      {"car_types.txt", "92 falum car", "92 fhazd car", "170 distinct image codes expected, found 169"},
      {"engine_models.txt", "steam 19 26 0 382 111", "steam 19 26 0 382 1x1", "model 0: presets"},
      {"vegetation.txt", "8 2 11-14:10", "8 2 11-14:0", "class 8: the weights must sum above 0"},
      {"shared_banks.txt", "0 ground", "0 groundgroundground", "longer than 8"},
      {"recipes.txt", "0 18 0 1800-9999 timed 0 0.5 - 0 0 0", "0 18 0 1800-9999 conv 0 0.5 4 1 0 4",
       "set 0 kind 18 row 0 must be a timed row"},
      {"recipes.txt", "0 6 0 1800-9999 timed 5 3", "# 0 6 0 1800-9999 timed 5 3", "set 0: cargo 5 is taken but nothing makes it"},
      {"recipes.txt", "0 10 0 1800-1904", "0 10 0 1800-1903", "set 0 kind 10: no row makes its main product 21 in 1904"},
      {"recipes.txt", "0 37 0 1950-9999", "0 37 0 1940-9999", "set 0 kind 37 row 0: starts before its product cargo 24 exists"},
      {"recipes.txt", "1 9 0 1900-9999 timed 36", "1 9 0 1900-9999 timed 5", "set 1 kind 9 row 0: cargo 5 is not one of 36..41"},
      {"recipes.txt", "0 22 0 1800-9999 conv 2 1.5 3 1", "0 22 0 1800-9999 conv 2 1.5 3 0",
       "set 0 kind 22 row 0: a conversion row needs at least 1 of one input"},
      {"economic_factors.txt", "0.9    1.0    1.1    1.2    # track", "0.9    1.01   1.1    1.2    # track", "the normal state 2 must be 1.0"},
      {"economic_factors.txt", "0.95   1.0    1.05", "0.95   1.0    0.95", "economic_factors.txt:9: factors must rise"},
      {"economic_factors.txt", "revenue ", "revenues ", "row \"revenue\" expected"},
      {"managers.txt", "2 85000 15:+25", "2 85000 15:+250", "column 2: 250 is outside -127..127"},
      {"managers.txt", "1 3000 15:-10", "1 3000 15-10", "is not index:percent"},
      {"difficulty_presets.txt", "3 2 2 1 9", "3 2 1 1 9", "preset 3: column 3 is 1, the preset table gives 2"},
      {"difficulty_presets.txt", "1 1 1 5 5", "1 1 1 5 11", "column 5: 11 is outside 0..10"},
      {"difficulty_presets.txt", "2 2 2 3 7\n", "", "4 rows expected, found 3"},
      {"page_bend.txt", "10 x45", "11 x45", "column 1: 11 is outside 0..10"},
      {"page_bend.txt", "0 x127", "0 x126", "1264 entries expected, found 1263"},
      {"page_bend.txt", "0 x127", "0 x128", "the runs pass entry 1263"},
      {"page_bend.txt", "2 x1 ", "2 1 ", "is not xCOUNT"},
      {"map_tools.txt", "radius paint    0 1 3 7 20", "radius paint    0 1 3 8 20", "sub-type 3: radius 8, the tool state gives 7"},
      {"map_tools.txt", "14  14 -     1  6  15 -", "14  14 -     2  6  15 -", "kind 14: panel 2, the tool state gives 1"},
      {"map_tools.txt", "6   5  trees 3  2  9  trees", "6   5  tree 3  2  9  trees", "\"tree\" is not a known name"},
      {"scatter_mixes.txt", "7    0  0 30 60 10  0  0", "7    0  0 30 60 11  0  0", "mix 7 sums to 101, not 100"},
      {"scatter_mixes.txt", "17   0  0  0  0  0 15 85\n", "", "18 mixes expected, found 17"},
      {"track_panel.txt", "2200 287 525 222 159 1", "2200 288 525 222 159 1", "the first configuration places this pair at (287, 525) 222 x 159"},
      {"track_panel.txt", "2208 675 525 60 79 1", "2208 675 525 60 80 1", "grade height 80, level 2 gives 79"},
      {"track_panel.txt", "2212 675 631 60 53 1", "2212 675 631 60 53 0", "level 3 shows three grades"},
      {"track_panel.txt", "2204 287 525 0 0 0", "2204 700 600 20 20 1", "the electric choice shows exactly where electric track exists"},
      {"track_panel.txt", "2210 675 605 60 79 1", "2210 675 600 60 79 1", "overlaps pair 2208"},
      {"track_panel.txt", "config 1 0 0 2", "config 1 0 1 2", "is not second x 6 + electric x 3 + level - 1"},
      {"condition_keywords.txt", "86  +                                                   operator   5",
       "86  +                                                   operator   4", "\"+\" belongs at level 5"},
      {"condition_keywords.txt", "2   False ", "2   True  ", "\"True\" names two keywords"},
      {"condition_keywords.txt", "CompanyCash                                         value      1 C",
       "CompanyCash                                         operator   1 C", "\"CompanyCash\" is not an operator"},
      {"effect_slots.txt", "5   5   shown  C once -127 127 1624", "5   5   shown  L once -127 127 1624",
       "slot 5 needs scope C"},
      {"effect_slots.txt", "5   5   shown  C once -127 127 1624", "5   5   shown  C once -100 127 1624",
       "slot 5 takes -127..127"},
      {"effect_slots.txt", "349 349 hidden T once  -99 100 2158\n", "", "350 rows expected, found 349"},
      {"campaign_scenarios.txt", "0 1 28 2769 2770 2771 2772", "0 1 28 2769 2770 2772 2771", "column 6: row 1 of campaign 0 takes text 2771"},
      {"campaign_scenarios.txt", "1 3 17 3112", "1 3 18 3112", "row 3 has personality 17 in the first campaign"},
      {"campaign_scenarios.txt", "3147 e12camp", "3147 e13camp", "row 11 of the second campaign is \"e12camp\""},
      {"campaign_scenarios.txt", "2772 02han~1", "2772 01B&O~1", "\"01B&O~1\" names two rows"},
      {"campaign_scenarios.txt", "2776 03bri~1", "2776 03b/i~1", "holds a character other than letters, digits, & and ~"},
      {"campaign_scenarios.txt", "0 5 25", "0 6 25", "row 6 out of order (expected 5)"},
      {"campaign_scenarios.txt", "1 17 22 3168 3169 3170 3171 e18camp\n", "", "36 rows expected, found 35"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.expected);
    // Restores every source before the next edit, so faults do not add up and each message comes
    // from its own case.
    SetUp();
    // This case has empty search and replacement texts because it is built from row numbers, which
    // keeps it independent of the types that the table holds.
    if (std::string(c.file) == "building_animation.txt") {
      // Rows 0..4 get type 66 whatever types the table gives them.
      std::istringstream in(TempDir::ReadFile(dir_.Join(c.file)));
      std::string text, line;
      while (std::getline(in, line)) {
        // A fresh stream for each line, so a comment or a short line that fails to parse cannot
        // affect the next one.
        std::istringstream words(line);
        int row = -1, type = 0;
        std::string rest;
        // The parts are tested in order, and the final getline takes everything after the type,
        // leading space included. A row "2 14 5 6" becomes "2 66 5 6". Rows 0 to 4 then all name
        // type 66, one more than the four allowed, so row 4 is the one reported. Comments, blank
        // lines and later rows pass through unchanged.
        if (line[0] != '#' && words >> row >> type && row >= 0 && row < 5 && std::getline(words, rest))
          line = std::to_string(row) + " 66" + rest;
        // getline drops the line break, so it is put back for every line, changed or not.
        text += line + "\n";
      }
      dir_.WriteFile(c.file, text);
    } else {
      Edit(c.file, c.from, c.to);
    }
    std::string message;
    // Requires status 1 exactly, so a crash or a tool that could not be started does not pass as a
    // refusal. The check is not fatal, and the remaining cases still run.
    EXPECT_EQ(Check(&message), 1);
    EXPECT_NE(message.find(c.expected), std::string::npos) << message;
  }
}

// The campaign screen's rows, typed again: personalities and the first
// campaign's names by row, the second's made by its rule, texts by theirs.
TEST(CampaignTable, RowsAsTheCampaignScreenListsThem) {
  const i32 personalities[CAMPAIGN_SCENARIOS] = {32, 28, 19, 17, 20, 25, 3, 31, 1, 31, 6, 40, 31, 36, 8, 37, 8, 22};
  const char* const firstNames[CAMPAIGN_SCENARIOS] = {"#01b&o~1", "#02han~1", "#03bri~1", "#04sil~1", "#05whi~1", "#06cro~1",
                                                      "#07bir~1", "#08ori~1", "#09kni~1", "#1020t~1", "#11bre~1", "#12whe~1",
                                                      "#13cro~1", "#14sam~1", "#15whi~1", "#16chi~1", "#17dil~1", "#18cap~1"};
  for (i32 c = 0; c < CAMPAIGN_COUNT; ++c) {
    for (i32 n = 0; n < CAMPAIGN_SCENARIOS; ++n) {
      SCOPED_TRACE(testing::Message() << "campaign " << c << " row " << n);
      const CampaignScenario& row = CampaignScenarioTable[c][n];
      // Each row takes four consecutive texts: its label, then its options. Row 1 of the first
      // campaign has label 2765 + 4 = 2769 with options from 2770; row 3 of the second has 3100 +
      // 12 = 3112.
      const i32 label = (c == 0 ? 2765 : 3100) + 4 * n;
      // Both campaigns are compared with the same list, so a row must have the same personality in
      // each.
      EXPECT_EQ(row.personality, personalities[n]);
      EXPECT_EQ(row.labelText, label);
      for (i32 k = 0; k < CAMPAIGN_OPTIONS; ++k) EXPECT_EQ(row.optionTexts[k], label + 1 + k);
      char second[24];
      // Names count from 1 while rows count from 0, and the number is padded to two digits: row 0
      // gives "#e01camp" and row 11 gives "#e12camp".
      snprintf(second, sizeof second, "#e%02dcamp", n + 1);
      const std::string name = c == 0 ? firstNames[n] : second;
      EXPECT_EQ(row.fileName, name);
      // The campaign decides the file extension. The first rows give "maps/#01b&o~1.map" and
      // "maps/#e01camp.mp2".
      EXPECT_EQ(CampaignScenarioPath(c, n), "maps/" + name + (c == 0 ? ".map" : ".mp2"));
    }
  }
}

}  // namespace

// Stands outside the fixture, so it has to derive the tables itself before reading them. Otherwise
// its result would depend on which tests ran earlier.
TEST(CargoTable, EveryRowAsTheRulesGiveIt) {
  DeriveWorldTables();
  // Rates are typed before scaling and lives in days, and the loop below applies the derivation to
  // them. Cargo 0 is listed with 56000, while the table must hold 78400.
  struct Row {
    i32 cargo, nameText, group, rate, life;
    f32 weight;
    i32 firstYear, townUntil, largeTownUntil;
    f32 perHouse;
    i32 halvedBy;
  } rows[] = {
      {0, 848, 0, 56000, 500, 0.45f, 1800, 9999, 9999, 0.35f, 0},
      {1, 849, 0, 65000, 300, 0.54f, 1800, 9999, 9999, 0.18f, 8},
      {2, 850, 0, 35000, 1300, 0.25f, 1800, 9999, 9999, 0.12f, 0},
      {3, 851, 0, 28000, 1600, 0.21f, 1800, 0, 0, 0.0f, 0},
      {4, 852, 0, 51000, 300, 0.32f, 1800, 1899, 1899, 0.0f, 18},
      {5, 853, 0, 37000, 800, 0.32f, 1800, 0, 0, 0.0f, 0},
      {6, 854, 0, 35000, 1300, 0.25f, 1856, 0, 0, 0.0f, 0},
      {7, 855, 0, 42000, 800, 0.33f, 1800, 9999, 9999, 0.20f, 20},
      {8, 856, 0, 49000, 800, 0.32f, 1900, 0, 9999, 0.20f, 0},
      {9, 857, 0, 38000, 800, 0.25f, 1884, 0, 9999, 0.12f, 0},
      {10, 858, 0, 49000, 600, 0.36f, 1800, 9999, 9999, 0.20f, 0},
      {11, 859, 0, 36000, 1100, 0.29f, 1800, 0, 0, 0.0f, 20},
      {12, 860, 0, 36000, 1100, 0.29f, 1800, 0, 0, 0.0f, 20},
      {13, 861, 0, 46000, 800, 0.32f, 1800, 0, 9999, 0.10f, 0},
      {14, 862, 0, 37000, 1100, 0.25f, 1860, 0, 1909, 0.12f, 17},
      {15, 863, 0, 37000, 800, 0.32f, 1882, 0, 0, 0.0f, 17},
      {16, 864, 0, 35000, 1300, 0.25f, 1905, 0, 0, 0.0f, 0},
      {17, 865, 0, 48000, 800, 0.34f, 1950, 0, 0, 0.0f, 0},
      {18, 866, 0, 28000, 1600, 0.21f, 1800, 0, 1909, 0.15f, 0},
      {19, 867, 0, 28000, 1600, 0.21f, 1800, 0, 0, 0.0f, 19},
      {20, 868, 0, 35000, 1300, 0.25f, 1910, 0, 0, 0.0f, 0},
      {21, 869, 0, 37000, 800, 0.32f, 1800, 1878, 1878, 0.12f, 19},
      {22, 870, 0, 35000, 1300, 0.25f, 1900, 0, 0, 0.0f, 0},
      {23, 871, 0, 37000, 800, 0.32f, 1800, 0, 0, 0.0f, 19},
      {24, 872, 0, 43000, 800, 0.36f, 1950, 0, 0, 0.0f, 0},
      {25, 873, 0, 28000, 1600, 0.21f, 1800, 0, 0, 0.0f, 0},
      {26, 874, 0, 28000, 1600, 0.21f, 1884, 0, 0, 0.0f, 0},
      {27, 875, 0, 28000, 1600, 0.21f, 1800, 0, 0, 0.0f, 0},
      {28, 876, 0, 42000, 600, 0.36f, 1800, 1878, 1878, 0.12f, 18},
      {29, 877, 0, 28000, 1600, 0.21f, 1910, 0, 0, 0.0f, 0},
      {30, 878, 0, 39000, 1100, 0.29f, 1890, 0, 0, 0.0f, 0},
      {31, 879, 0, 28000, 1600, 0.21f, 1900, 0, 0, 0.0f, 0},
      {32, 3290, 0, 56000, 500, 0.45f, 1900, 0, 0, 0.0f, 0},
      {33, 3291, 0, 38000, 1200, 0.27f, 1900, 0, 0, 0.0f, 0},
      {34, 3292, 0, 38000, 1200, 0.27f, 1900, 0, 0, 0.0f, 0},
      {35, 3293, 0, 40000, 1100, 0.31f, 1800, 9999, 9999, 0.11f, 0},
      {36, 3294, 1, 50000, 300, 0.38f, 1900, 0, 0, 0.0f, 0},
      {37, 3295, 1, 50000, 300, 0.38f, 1900, 0, 0, 0.0f, 0},
      {38, 3296, 1, 50000, 400, 0.38f, 1900, 0, 0, 0.0f, 0},
      {39, 3297, 1, 50000, 400, 0.45f, 1900, 0, 0, 0.0f, 0},
      {40, 3298, 1, 50000, 400, 0.45f, 1900, 0, 0, 0.0f, 0},
      {41, 3299, 1, 50000, 300, 0.38f, 1900, 0, 0, 0.0f, 0},
      {42, 3300, 1, 50000, 300, 0.38f, 1900, 0, 0, 0.0f, 0},
      {43, 3301, 0, 1000, 1600, 0.21f, 1900, 0, 0, 0.0f, 0},
  };
  for (const Row& r : rows) {
    const CargoType t = gCargoTypes[r.cargo];
    EXPECT_EQ(gCargoNameTexts[r.cargo], r.nameText) << r.cargo;
    EXPECT_EQ(t.group, r.group) << r.cargo;
    // Start-up scales the rate by 1.4 in double and truncates.
    EXPECT_EQ(t.baseRate, TruncateToI32(r.rate * 1.4)) << r.cargo;
    EXPECT_EQ(t.life, r.life) << r.cargo;
    EXPECT_EQ(t.lifeMinutes, r.life * 1440) << r.cargo;
    // An exact float comparison works because the value is authored and not computed: both sides
    // are the same decimal stored as f32.
    EXPECT_EQ(t.distanceWeight, r.weight) << r.cargo;
    EXPECT_EQ(t.firstYear, r.firstYear) << r.cargo;
    EXPECT_EQ(t.unused, 0) << r.cargo;
    EXPECT_EQ(t.townUntil, r.townUntil) << r.cargo;
    EXPECT_EQ(t.largeTownUntil, r.largeTownUntil) << r.cargo;
    EXPECT_EQ(t.perHouseUnit, r.perHouse) << r.cargo;
    EXPECT_EQ(t.halvingImprovement, r.halvedBy) << r.cargo;
  }
  // The dining car's and the caboose's rows carry no loads.
  for (i32 c : {44, 45}) {
    EXPECT_EQ(gCargoTypes[c].firstYear, 1800) << c;
    EXPECT_EQ(gCargoTypes[c].life, 1) << c;
    EXPECT_EQ(gCargoTypes[c].baseRate, 0) << c;
  }
}

TEST(StationImprovementTable, RowsCarryPricesYearsAndExclusions) {
  // The last column is a mask of the improvements that rule this one out, bit n standing for row
  // n. STATNA is excluded by STATNB and STATNC, so it has bits 1 and 2, which is 0x6; HOTELS has
  // 0x8000, bit 15, for HOTELL. The relation runs one way: STATNC excludes the smaller stations
  // but has 0x0 itself. Moving a row changes its bit in every mask that names it.
  struct Row {
    i32 bit;
    const char* code;
    i32 price, first, last, enabled;
    u32 excludedBy;
  } rows[] = {
      {0, "STATNA", 50000, 1800, 9999, 1, 0x6},
      {1, "STATNB", 100000, 1800, 9999, 1, 0x4},
      {2, "STATNC", 200000, 1800, 9999, 1, 0x0},
      {3, "TELEP", 80000, 1905, 9999, 1, 0x0},
      {4, "TELEGR", 40000, 1837, 1910, 1, 0x8},
      {5, "RESTS", 50000, 1800, 9999, 1, 0x40},
      {6, "RESTL", 100000, 1850, 9999, 1, 0x0},
      {7, "SALOO", 16000, 1800, 9999, 1, 0x0},
      {8, "POST", 35000, 1840, 9999, 1, 0x0},
      {9, "CUSTOM", 25000, 1800, 9999, 1, 0x0},
      {10, "SAND", 30000, 1800, 9999, 1, 0x0},
      {11, "WATER", 25000, 1800, 9999, 1, 0x0},
      {12, "      ", 0, 1800, 9999, 0, 0x0},
      {13, "      ", 0, 1800, 9999, 0, 0x0},
      {14, "      ", 0, 1800, 9999, 0, 0x0},
      {15, "HOTELL", 175000, 1878, 9999, 1, 0x0},
      {16, "HOTELS", 65000, 1800, 9999, 1, 0x8000},
      {17, "LIQUID", 50000, 1885, 9999, 1, 0x0},
      {18, "REFRIG", 50000, 1860, 9999, 1, 0x0},
      {19, "GRAIN", 35000, 1873, 9999, 1, 0x0},
      {20, "WAREH", 25000, 1800, 9999, 1, 0x0},
      {21, "ROUND", 120000, 1800, 9999, 1, 0x0},
      {22, "ENGIN", 25000, 9999, 9999, 0, 0x0},
      {23, "      ", 0, 1800, 9999, 0, 0x0},
      {24, "      ", 0, 1800, 9999, 0, 0x0},
      {25, "      ", 0, 1800, 9999, 0, 0x0},
      {26, "      ", 0, 1800, 9999, 0, 0x0},
      {27, "      ", 0, 1800, 9999, 0, 0x0},
      {28, "      ", 0, 1800, 9999, 0, 0x0},
      {29, "      ", 0, 1800, 9999, 0, 0x0},
  };
  // Fails when a row is added to the table but not here, so the loop below cannot skip one
  // unnoticed.
  ASSERT_EQ(sizeof rows / sizeof rows[0], static_cast<size_t>(kStationImprovementTypeCount));
  for (const Row& r : rows) {
    const StationImprovementType* t = GetStationImprovementType(r.bit);
    // Fatal, because the pointer is dereferenced on the next line.
    ASSERT_NE(t, nullptr);
    EXPECT_STREQ(t->code, r.code) << r.bit;
    const StationImprovementType row = *t;
    EXPECT_EQ(row.price, r.price) << r.bit;
    EXPECT_EQ(row.firstYear, r.first) << r.bit;
    EXPECT_EQ(row.lastYear, r.last) << r.bit;
    EXPECT_EQ(row.enabled, r.enabled) << r.bit;
    EXPECT_EQ(static_cast<u32>(row.excludedBy), r.excludedBy) << r.bit;
  }
  // Valid numbers are 0 to 29. The first one past the end and a negative one both give null, so
  // callers can pass an unchecked number if they test the result.
  EXPECT_EQ(GetStationImprovementType(30), nullptr);
  EXPECT_EQ(GetStationImprovementType(-1), nullptr);
}
