// Right-click help without a display: which production rows apply this
// year, and the texts of the map cell description.
#include <gtest/gtest.h>

#include <string>

#include "support/map_world.h"
#include "net/session.h"
#include "support/sample_texts.h"
#include "scenario/editor_services.h"
#include "screens/info_popups.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

// Cargo types of the rows below: 1 and 2 in use, 3 not.
constexpr u8 kUsed = 1, kUsedToo = 2, kUnused = 3;

// Value-initialising the row first leaves the fields not given here at zero. The second input
// defaults to kRecipeNone with share 0, so a case names it when it matters.
RecipeRow Row(i16 first, i16 last, u8 product, u8 in1, f32 share1, u8 in2 = kRecipeNone, f32 share2 = 0) {
  RecipeRow row{};
  row.firstYear = first;
  row.lastYear = last;
  row.mode = RECIPE_CONVERSION;
  row.product = product;
  row.in1Cargo = in1;
  row.in1Timed = share1;
  row.in2Cargo = in2;
  row.in2Timed = share2;
  return row;
}

// The check under test reads its conditions from globals, so the fixture keeps copies of the whole
// game state, the scenario settings and the rules version and puts them back afterwards. A test
// may therefore overwrite them freely.
class RecipeAvailability : public testing::Test {
 protected:
  void SetUp() override {
    savedState = gGameState;
    savedSettings = gScenarioSettings;
    savedRules = gSessionRulesVersion;
    // The flags are cleared before two are set, so cargo 3 counts as not in use whatever state the
    // globals were in.
    for (u8& used : gGameState.CargoInUse) used = 0;
    gGameState.CargoInUse[kUsed] = gGameState.CargoInUse[kUsedToo] = 1;
    gGameState.Date.year = 1850;
    gScenarioSettings.keepWaitingLoads = 0;
    gSessionRulesVersion = 0;
  }
  void TearDown() override {
    gGameState = savedState;
    gScenarioSettings = savedSettings;
    gSessionRulesVersion = savedRules;
  }
  GameState savedState;
  ScenarioSettings savedSettings;
  i32 savedRules = 0;
};

// Runs a table of rows through IsRecipeAvailable. The year stays at the 1850 of SetUp and the
// rows' own years move around it. The productionFlag column is stored in keepWaitingLoads.
TEST_F(RecipeAvailability, FollowsYearsCargoInUseRulesVersionAndTheProductionFlag) {
  struct Case {
    const char* what;
    RecipeRow row;
    i32 rulesVersion;
    u8 productionFlag;
    i32 expected;
  };
  // Neighbouring cases differ in one condition. A missing input of share 0.02 passes under rules
  // 9012 but not under 9010, and one of 0.01 fails under 9012 as well. The flag lets a row run
  // without its input under both versions, but it does not help a row whose output is not in use,
  // nor one with neither output nor input.
  const Case cases[] = {
      {"in its years", Row(1800, 1900, kUsed, kUsedToo, 1), 0, 0, 1},
      {"first year inclusive", Row(1850, 1900, kUsed, kRecipeNone, 0), 0, 0, 1},
      {"last year inclusive", Row(1800, 1850, kUsed, kRecipeNone, 0), 0, 0, 1},
      {"before its first year", Row(1851, 1900, kUsed, kRecipeNone, 0), 0, 0, 0},
      {"after its last year", Row(1800, 1849, kUsed, kRecipeNone, 0), 0, 0, 0},
      {"output not in use", Row(1800, 1900, kUnused, kRecipeNone, 0), 0, 0, 0},
      {"output not in use, flag set", Row(1800, 1900, kUnused, kUsed, 1), 0, 1, 0},
      {"missing input of share 0.02 under 9012", Row(1800, 1900, kUsed, kUnused, 0.02f), 9012, 0, 1},
      {"missing input of share 0.02 under 9010", Row(1800, 1900, kUsed, kUnused, 0.02f), 9010, 0, 0},
      {"missing input of share 0.01 under 9012", Row(1800, 1900, kUsed, kUnused, 0.01f), 9012, 0, 0},
      {"missing input of share 0.01, flag set", Row(1800, 1900, kUsed, kUnused, 0.01f), 9012, 1, 1},
      {"missing input under 9010, flag set", Row(1800, 1900, kUsed, kUnused, 0.02f), 9010, 1, 1},
      {"missing second input", Row(1800, 1900, kUsed, kUsed, 1, kUnused, 0.01f), 9012, 0, 0},
      {"consumer of inputs in use", Row(1800, 1900, kRecipeNone, kUsed, 1, kUsedToo, 1), 0, 0, 1},
      {"no output and no input", Row(1800, 1900, kRecipeNone, kRecipeNone, 0), 0, 1, 0},
  };
  for (const Case& c : cases) {
    // Both globals are written for every case, so no row depends on what the one before it left
    // behind.
    gSessionRulesVersion = c.rulesVersion;
    gScenarioSettings.keepWaitingLoads = c.productionFlag;
    EXPECT_EQ(IsRecipeAvailable(&c.row), c.expected) << c.what;
  }
  // A null row is answered with 0 rather than read.
  EXPECT_EQ(IsRecipeAvailable(nullptr), 0);
}

// The cells stand on a map 6 wide and 5 high, so x runs from 0 to 5 and y from 0 to 4. The tests
// start without a local company, outside the editor and with the territory balance off, and switch
// on what they need.
class CellDescription : public testing::Test {
 protected:
  void SetUp() override {
    LoadSampleTexts();
    ASSERT_TRUE(mapworld::CreateMapWorld(6, 5));
    savedSettings = gScenarioSettings;
    gScenarioSettings.territoryBalance = 0;
    gEditorMode = 0;
    gLocalCompanyId = 0;
  }
  void TearDown() override {
    gScenarioSettings = savedSettings;
    gEditorMode = 0;
    gLocalCompanyId = 0;
    mapworld::DestroyMapWorld();
    UnloadSampleTexts();
  }
  // Returns a std::string copy, so the text outlives the local buffer.
  static std::string Describe(i32 x, i32 y) {
    char text[2048];
    FormatCellDescription(text, sizeof text, x, y);
    return text;
  }
  // Gives the lowest tile number of the class, or -1 if no tile has it. Callers must check before
  // shifting the result into a cell.
  static i32 TileOfClass(i32 terrainClass) {
    for (i32 t = 0; t < TILE_COUNT; ++t)
      if (gTileTerrainClass[t] == terrainClass) return t;
    return -1;
  }
  // Replaces the cell's whole terrain word, so whatever the bits below TERRAIN_TILE_SHIFT held
  // becomes zero. The assertion leaves this helper and not the calling test, which would go on
  // with the old terrain.
  static void SetClass(i32 x, i32 y, i32 terrainClass) {
    const i32 tile = TileOfClass(terrainClass);
    ASSERT_GE(tile, 0);
    mapworld::CellAt(x, y).terrain = static_cast<u16>(tile << TERRAIN_TILE_SHIFT);
  }
  // An ASSERT cannot be used in a function that returns a value, so a failed creation is recorded
  // here and null is handed back. The tests check the pointer before using it.
  static Territory* NewTerritory(const char* name) {
    Territory* territory = GetTerritory(CreateTerritory());
    EXPECT_NE(territory, nullptr);
    if (territory) snprintf(territory->name, sizeof territory->name, "%s", name);
    return territory;
  }
  ScenarioSettings savedSettings;
};

TEST_F(CellDescription, TrackNamesItsOwnerCountersAndSignedGrade) {
  MapCell& cell = mapworld::CellAt(2, 2);
  AddTrackToCell(&cell, 0x11, 0, 0, 0, 0);
  // The ground flag is set by hand next to the piece, so that the cell is marked as carrying track
  // before it is described.
  cell.ground |= GROUND_TRACK;
  TrackPiece* piece = GetCellTrackPiece(&cell);
  ASSERT_NE(piece, nullptr);
  piece->lifetimeTraffic = 1234567;
  piece->trafficThisYear = 4000;
  // The grade is kept in tenths of a percent: 25 reads as 2.5%.
  piece->grade = 25;
  piece->flags = 0;
  const std::string single = Describe(2, 2);
  EXPECT_NE(single.find("Single track"), std::string::npos) << single;
  EXPECT_NE(single.find("Owned by nobody"), std::string::npos) << single;
  EXPECT_NE(single.find("1,234,567"), std::string::npos) << single;
  EXPECT_NE(single.find("4,000"), std::string::npos) << single;
  EXPECT_NE(single.find("2.5%"), std::string::npos) << single;

  // A falling grade needs one sign in front of the whole number: -13 must read -1.3%, with no
  // second minus on the tenths.
  piece->grade = -13;
  piece->flags = TRACK_DOUBLE;
  const std::string twin = Describe(2, 2);
  EXPECT_NE(twin.find("Double track"), std::string::npos) << twin;
  EXPECT_NE(twin.find("-1.3%"), std::string::npos) << twin;
}

// One cell belongs to a child territory while the counters are set on its parent alone. The
// description is taken again after each switch, to show which of the two it follows and which
// lines the settings add.
TEST_F(CellDescription, GroundNamesTerritoryParentAccessBalanceAndPosition) {
  Territory* parent = NewTerritory("Uplands");
  Territory* child = NewTerritory("Vale");
  ASSERT_TRUE(parent && child);
  parent->topLevel = 1;
  // A top territory is its own parent here, so following parentId from it ends at itself.
  parent->parentId = static_cast<u8>(parent->id);
  parent->gameCounters[0] = 12000;
  parent->gameCounters[1] = 7;
  child->topLevel = 0;
  child->childOption = 1;
  child->parentId = static_cast<u8>(parent->id);
  SetClass(1, 3, 4);
  mapworld::CellAt(1, 3).territory = static_cast<u8>(child->id);

  std::string text = Describe(1, 3);
  // Searching backwards from position 0 can match nowhere but at the start, so this asks whether
  // the text begins with the terrain's name.
  EXPECT_EQ(text.rfind("Meadow", 0), 0u) << text;
  EXPECT_NE(text.find("Territory: Uplands"), std::string::npos) << text;
  EXPECT_EQ(text.find("Vale"), std::string::npos) << text;
  EXPECT_EQ(text.find("Your company"), std::string::npos) << text;
  EXPECT_EQ(text.find("12,000"), std::string::npos) << text;
  // The closing brace is part of the search, so that x: 1 is not also found in a number such as
  // 12.
  EXPECT_NE(text.find("x: 1}"), std::string::npos) << text;
  EXPECT_NE(text.find("y: 3}"), std::string::npos) << text;

  // A child that does not follow its parent names itself.
  child->childOption = 0;
  EXPECT_NE(Describe(1, 3).find("Territory: Vale"), std::string::npos);
  child->childOption = 1;

  // The cell still lies in the child, whose option is back at 1, so the figures expected are the
  // parent's 12000 and 7.
  gScenarioSettings.territoryBalance = 1;
  text = Describe(1, 3);
  EXPECT_NE(text.find("Goods shipped in: 12,000"), std::string::npos) << text;
  EXPECT_NE(text.find("Goods shipped out: 7"), std::string::npos) << text;

  gEditorMode = 1;
  char idLine[64];
  // The id shown in the editor is the parent's too, in line with the name.
  snprintf(idLine, sizeof idLine, "Territory id: %d", parent->id);
  EXPECT_NE(Describe(1, 3).find(idLine), std::string::npos);
}

// A company is added to the pool and made the local one, and its rights entry for the territory is
// then stepped through the four values.
TEST_F(CellDescription, AccessTextComesFromTheLocalCompanysBlockOfTheTerritory) {
  Territory* territory = NewTerritory("Plains");
  ASSERT_NE(territory, nullptr);
  territory->topLevel = 1;
  SetClass(0, 0, 3);
  mapworld::CellAt(0, 0).territory = static_cast<u8>(territory->id);
  const i32 companyId = gCompanyPool ? gCompanyPool->Add(nullptr) : 0;
  Company* company = GetCompany(companyId);
  ASSERT_NE(company, nullptr);
  gLocalCompanyId = companyId;
  const char* const expected[4] = {"no access", "trains may run here", "track may be laid here", "full access"};
  for (u8 rights = 0; rights < 4; ++rights) {
    // The extra bit 0x10 shows that the low two bits alone choose the text: 0x12 must still read
    // as 2, "track may be laid here".
    company->territories[territory->id].rights = static_cast<u8>(0x10 | rights);
    const std::string text = Describe(0, 0);
    EXPECT_NE(text.find(std::string("Your company: ") + expected[rights]), std::string::npos) << text;
  }
}

// The water cell is given a real territory on purpose: the line has to be missing because of the
// terrain, not because there is nothing to name.
TEST_F(CellDescription, WaterHasNoTerritoryAndOffTheMapSaysSo) {
  Territory* territory = NewTerritory("Coast");
  ASSERT_NE(territory, nullptr);
  territory->topLevel = 1;
  SetClass(4, 4, TERRAIN_WATER);
  mapworld::CellAt(4, 4).territory = static_cast<u8>(territory->id);
  const std::string water = Describe(4, 4);
  EXPECT_EQ(water.rfind("Water", 0), 0u) << water;
  EXPECT_EQ(water.find("Territory"), std::string::npos) << water;
  // The three points lie one step outside: x = -1, x = 6 on a map 6 wide, and y = 5 on one 5 high.
  for (auto [x, y] : {std::pair{-1, 0}, std::pair{6, 0}, std::pair{0, 5}})
    EXPECT_EQ(Describe(x, y), "There is no map here.");
}

}  // namespace
