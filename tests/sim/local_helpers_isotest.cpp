// Availability in the current year, cargo display, the scenario's cargo
// table, the header's player summary, the local player and company, the
// company logo, the session index and the map tool's preview.
#include <gtest/gtest.h>

#include <cstring>

#include "byte_order.h"
#include "display_settings.h"
#include "engine/engine_state.h"
#include "engine/preferences.h"
#include "gui/window_manager.h"
#include "local_helpers_fakes.h"
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/station.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/rolling_stock.h"
#include "sim/scenario_rules.h"
#include "sim/station_improvements.h"
#include "sim/synch.h"
#include "net/session.h"
#include "world/building.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_fakes.h"
#include "world/world_pools.h"

namespace {

// Checks the helpers that decide what a player may buy or build in a given year, which cargo
// exists in a scenario, and what the screens show for the local player. SetUp makes a small world,
// resets the recording fakes and restores the tables that tests edit; a test then sets date,
// options and session size and compares the answer, or the list of recorded calls, with what is
// expected. Many tests repeat a question with two session players, because local preferences must
// not act in a shared game. Preferences and tables are globals, so their order of setup and
// clearing matters.
class HelpersTest : public ::testing::Test {
 protected:
  void SetUp() override {
    MakeTestWorld(8, 8);
    helperfakes::Reset();
    memset(&prefs_, 0, sizeof prefs_);
    gPreferences = &prefs_;
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    // Tests write into these three tables, so each test starts from a copy of the unchanged
    // source.
    memcpy(gEngineModels, kEngineModelsSource, sizeof gEngineModels);
    memcpy(gCarTypes, kCarTypesSource, sizeof gCarTypes);
    memcpy(gProductionRecipes, kProductionRecipesSource, sizeof gProductionRecipes);
    memset(gGameState.EngineEnabled, 1, sizeof gGameState.EngineEnabled);
    gLocalPlayerId = 0;
    gLocalCompanyId = 0;
  }
  void TearDown() override {
    if (gLocalCompanyLogo) LoadLocalCompanyLogo();
    while (GetToolPreviewDepth() > 0) ResumeToolPreview();
    // Both globals can point at objects that end with the test: prefs_ belongs to the fixture, and
    // the display settings are a local variable of one test.
    gPreferences = nullptr;
    gDisplaySettings = nullptr;
    DestroyTestWorld();
  }

  static void SetDate(i32 year, i32 month) {
    gGameState.Date.year = static_cast<u16>(year);
    gGameState.Date.month = static_cast<u8>(month);
    gGameState.Date.day = 1;
  }
  // Model m's engine car type runs from `first` to `last`.
  static void SetEngineYears(i32 model, i32 first, i32 last) {
    // All models given years here share car type 0, so a second call also changes the years of the
    // model set before.
    const i32 car = 0;  // the engine car type the test gives the model
    gEngineModels[model].engineCarType = car;
    gCarTypes[car].firstYear = static_cast<u16>(first);
    gCarTypes[car].lastYear = static_cast<u16>(last);
  }
  // The pool gives out the id and the record has to be told it. The company is not put on the
  // active list; a test that needs that calls AddActiveCompany itself.
  static i32 AddCompany(u8 logo) {
    i32 id = gCompanyPool->Add(nullptr);
    GetCompany(id)->id = id;
    GetCompany(id)->logo = logo;
    return id;
  }
  // The flags fill setupFlags from index 0. The player also goes on the active list, so the order
  // of the calls is the order of the seats in the summary test.
  static i32 AddPlayer(std::initializer_list<u8> flags, i8 personality) {
    i32 id = gPlayerPool->Add(nullptr);
    Player* p = GetPlayer(id);
    p->id = id;
    p->active = 1;
    p->personality = personality;
    i32 k = 0;
    for (u8 f : flags) p->setupFlags[k++] = f;
    AddActivePlayer(id);
    return id;
  }

  Preferences prefs_;
};

// The start depends on a month and the end does not: with the years 1850 to 1860, May 1850 is too
// early, June 1850 is the first month and December 1860 the last.
TEST_F(HelpersTest, AnEngineIsOfferedFromJuneOfItsFirstYearToTheEndOfItsLast) {
  const i32 m = 10;
  gEngineModels[m].enabled = 1;
  SetEngineYears(m, 1850, 1860);
  struct Case {
    i32 year, month, offered;
  } cases[] = {{1849, 12, 0}, {1850, 1, 0}, {1850, 5, 0}, {1850, 6, 1}, {1851, 1, 1}, {1860, 12, 1}, {1861, 1, 0}};
  for (const Case& c : cases) {
    SetDate(c.year, c.month);
    EXPECT_EQ(IsEngineAvailable(m, 0), c.offered) << c.year << "-" << c.month;
  }
  // A date well inside the years, so that a refusal below can come only from the flag being
  // tested.
  SetDate(1855, 1);
  gGameState.EngineEnabled[m] = 0;
  EXPECT_EQ(IsEngineAvailable(m, 0), 0) << "the scenario forbids it";
  gGameState.EngineEnabled[m] = 1;
  gEngineModels[m].enabled = 0;
  EXPECT_EQ(IsEngineAvailable(m, 0), 0) << "the model is never offered";
  // An index outside the table is refused and must not be used to read it.
  EXPECT_EQ(IsEngineAvailable(-1, 0), 0);
  EXPECT_EQ(IsEngineAvailable(kEngineModelCount, 0), 0);
}

TEST_F(HelpersTest, ModelSixIsNeverOffered) {
  EXPECT_EQ(kEngineModelsSource[6].enabled, 0);
  // July is past the June start, so the month cannot be the reason for a refusal in any of these
  // years.
  for (i32 year = 1800; year <= 2050; year += 10) {
    SetDate(year, 7);
    EXPECT_EQ(IsEngineAvailable(6, 0), 0) << year;
  }
}

TEST_F(HelpersTest, ScenarioModifiersDecideBeforeTheYears) {
  struct Case {
    // The modifiers for engines lie in two runs: up to model 61 the index is 127 plus the model,
    // from 62 on it is 243 plus the model. Model 61 thus uses 188 and model 62 uses 305, and the
    // cases sit on both sides of that step.
    i32 model, index;
  } cases[] = {{10, 127 + 10}, {61, 127 + 61}, {62, 243 + 62}, {65, 243 + 65}};
  for (const Case& c : cases) {
    gEngineModels[c.model].enabled = 1;
    SetEngineYears(c.model, 1850, 1860);
    SetDate(1855, 1);
    // The years would allow the model in 1855, so the negative modifier alone forbids it.
    gGameState.gCostModifiers[c.index] = -1;
    EXPECT_EQ(IsEngineAvailable(c.model, 0), 0) << "forbidden: model " << c.model;
    // In 1900 the years are over and the scenario flag is off as well; a positive modifier still
    // grants the model.
    SetDate(1900, 1);
    gGameState.gCostModifiers[c.index] = 1;
    gGameState.EngineEnabled[c.model] = 0;
    EXPECT_EQ(IsEngineAvailable(c.model, 0), 1) << "granted: model " << c.model;
    // Put back to neutral, as all the cases run in the same world.
    gGameState.gCostModifiers[c.index] = 0;
    gGameState.EngineEnabled[c.model] = 1;
  }
  // A company's own modifier adds to the game's.
  const i32 company = AddCompany(0);
  gEngineModels[10].enabled = 1;
  SetEngineYears(10, 1850, 1860);
  SetDate(1855, 1);
  // Index 137 is 127 plus model 10. Without a company the sum is 5 and the model is granted; with
  // the company it is 5 - 6 = -1 and the model is forbidden.
  gGameState.gCostModifiers[137] = 5;
  GetCompany(company)->costModifiers[137] = -6;
  EXPECT_EQ(IsEngineAvailable(10, 0), 1);
  EXPECT_EQ(IsEngineAvailable(10, company), 0);
}

// Beyond availability the buy window lists a model, and the purchase
// commands accept it, under the tools option, or in single play under the
// preference or the chat code; never a model whose engine never comes.
TEST_F(HelpersTest, ModelsBeyondAvailabilityAreOfferedWhereTheWindowListsThem) {
  const i32 m = 10;
  gEngineModels[m].enabled = 1;
  SetEngineYears(m, 1850, 1860);
  // Ten years before the engine comes, so availability cannot be what opens the model in the
  // cases.
  SetDate(1840, 7);
  struct Case {
    const char* what;
    i32 tools, preference, chatCode, sessionPlayers, offered;
  } cases[] = {
      {"nothing opens it", 0, 0, 0, 1, 0},
      {"the tools option", 1, 0, 0, 1, 1},
      {"the tools option in a session", 1, 0, 0, 2, 1},
      {"the preference in single play", 0, 1, 0, 1, 1},
      {"the chat code in single play", 0, 0, 1, 1, 1},
      {"the preference in a session", 0, 1, 0, 2, 0},
      {"the chat code in a session", 0, 0, 1, 2, 0},
  };
  for (const Case& c : cases) {
    gGameState.ToolsOption = c.tools;
    prefs_.buyTrainOption = c.preference;
    gAllEnginesOffered = c.chatCode;
    helperfakes::sessionPlayers = c.sessionPlayers;
    EXPECT_EQ(IsEngineOffered(m, 0), c.offered) << c.what;
  }
  gGameState.ToolsOption = 1;
  gEngineModels[m].enabled = 0;
  EXPECT_EQ(IsEngineOffered(m, 0), 1) << "the window lists even a model never enabled";
  // The tools option is still on here, and it does not help: a first year of 9999 stands for an
  // engine that never comes.
  SetEngineYears(m, 9999, 9999);
  EXPECT_EQ(IsEngineOffered(m, 0), 0) << "an engine that never comes";
  EXPECT_EQ(IsEngineOffered(kEngineModelCount, 0), 0);
  // Every other way in is closed by now, the preference by the last case, so the final check rests
  // on availability alone. The session still has two players, which does not hinder it.
  gGameState.ToolsOption = 0;
  gAllEnginesOffered = 0;
  SetEngineYears(m, 1850, 1860);
  gEngineModels[m].enabled = 1;
  SetDate(1855, 7);
  EXPECT_EQ(IsEngineOffered(m, 0), 1) << "available";
}

TEST_F(HelpersTest, AnImprovementIsOfferedFromSeptemberOfItsFirstYear) {
  // RESTL (6) from 1850, TELEGR (4) up to 1910.
  ASSERT_EQ(gStationImprovementTypes[6].firstYear, 1850);
  // These two checks pin the table rows that the cases depend on, so that a changed table fails
  // here and not as a puzzling date.
  ASSERT_EQ(gStationImprovementTypes[4].lastYear, 1910);
  struct Case {
    // An improvement opens in September of its first year, so type 6 is refused in August 1850 and
    // offered a month later. Type 4 lasts through December 1910. Types 22 and 13 are refused at
    // dates late in their year, so the month is not what stops them.
    i32 type, year, month, offered;
  } cases[] = {{6, 1849, 12, 0}, {6, 1850, 8, 0}, {6, 1850, 9, 1}, {6, 1990, 1, 1},
               {4, 1910, 12, 1}, {4, 1911, 1, 0}, {22, 2000, 12, 0}, {13, 1900, 12, 0}};
  for (const Case& c : cases) {
    SetDate(c.year, c.month);
    EXPECT_EQ(IsStationImprovementAvailable(c.type), c.offered) << c.type << " in " << c.year << "-" << c.month;
  }
  EXPECT_EQ(IsStationImprovementAvailable(-1), 0);
  EXPECT_EQ(IsStationImprovementAvailable(30), 0);
}

TEST_F(HelpersTest, TheOpenImprovementsPreferenceActsOnlyInSinglePlay) {
  SetDate(1830, 1);
  EXPECT_EQ(IsStationImprovementAvailable(3), 0) << "the telephone comes in 1905";
  // The preference sets aside the years but not the enabled flag of a row, and with a second
  // session player it has no effect at all.
  prefs_.allImprovements = 1;
  EXPECT_EQ(IsStationImprovementAvailable(3), 1);
  EXPECT_EQ(IsStationImprovementAvailable(22), 0) << "a row never enabled stays closed";
  helperfakes::sessionPlayers = 2;
  EXPECT_EQ(IsStationImprovementAvailable(3), 0);
}

TEST_F(HelpersTest, OtherClimatesOfferOnlyTheirImprovements) {
  // December is past the September start, so the expected value below can compare whole years.
  SetDate(1950, 12);
  gScenarioSettings.recipeSet = 1;
  for (i32 type = 0; type < kStationImprovementTypeCount; ++type) {
    // Both tests must hold. Type 6 is open in 1950 but not in this climate's list, while type 4 is
    // in the list but ended in 1910; both give 0.
    bool exists = type <= 4 || type == 10 || type == 11 || type == 21;
    bool open = gStationImprovementTypes[type].enabled && gStationImprovementTypes[type].firstYear <= 1950 &&
                gStationImprovementTypes[type].lastYear >= 1950;
    EXPECT_EQ(IsStationImprovementAvailable(type), exists && open ? 1 : 0) << type;
  }
}

TEST_F(HelpersTest, AStationIsOfferedWhatItLacksAndNothingItsImprovementsExclude) {
  // The last month in which the telegraph is still offered, so the cases about it turn on what the
  // station owns and not on the date.
  SetDate(1910, 12);
  const i32 statna = 0, statnb = 1, statnc = 2, telep = 3, telegr = 4, engin = 22;
  Station station{};
  struct Case {
    const char* name;
    // owned is a bit set with one bit per improvement type, bit 3 being the telephone. A larger
    // size excludes the smaller ones, whereas a small station may still be offered the medium
    // size.
    i32 owned, type, offered;
  } cases[] = {
      {"a small station a medium size", 1 << statna, statnb, 1},
      {"a medium station the small size", 1 << statnb, statna, 0},
      {"a large station the small size", 1 << statnc, statna, 0},
      {"a large station the medium size", 1 << statnc, statnb, 0},
      {"what it owns", 1 << statna, statna, 0},
      {"the telegraph in 1910", 1 << statna, telegr, 1},
      {"the telegraph beside a telephone", (1 << statna) | (1 << telep), telegr, 0},
      {"the engine shop", 1 << statna, engin, 0},
      {"a blank row", 1 << statna, 13, 0},
  };
  for (const Case& c : cases) {
    station.improvements = c.owned;
    EXPECT_EQ(IsStationImprovementOffered(&station, c.type), c.offered) << c.name;
  }
  // One month later than the cases above, with the same small station: now the date alone takes
  // the telegraph away.
  SetDate(1911, 1);
  station.improvements = 1 << statna;
  EXPECT_EQ(IsStationImprovementOffered(&station, telegr), 0) << "the telegraph after 1910";
  EXPECT_EQ(IsStationImprovementOffered(&station, 30), 0);
  EXPECT_EQ(IsStationImprovementOffered(nullptr, telep), 0);
  // Other climates: only the sizes, communication, sand, water and the roundhouse.
  SetDate(1950, 12);
  gScenarioSettings.recipeSet = 1;
  // The station owns nothing, so no exclusion applies and the climate's list decides the result.
  station.improvements = 0;
  for (i32 type = 5; type < kStationImprovementTypeCount; ++type)
    EXPECT_EQ(IsStationImprovementOffered(&station, type), type == 10 || type == 11 || type == 21 ? 1 : 0) << type;
}

TEST_F(HelpersTest, TrackBuildLevelByYearToolsAndPreference) {
  struct Case {
    // The level is 1 up to 1839, 2 from 1840 to 1879 and 3 from 1880. The tools option gives 3 in
    // any case shown, which the last row checks in a year that would give 1.
    i32 year, tools, level;
  } cases[] = {{1830, 0, 1}, {1839, 0, 1}, {1840, 0, 2}, {1879, 0, 2}, {1880, 0, 3}, {1839, 1, 3}};
  for (const Case& c : cases) {
    SetDate(c.year, 1);
    gGameState.ToolsOption = c.tools;
    EXPECT_EQ(GetTrackBuildLevel(), c.level) << c.year << " tools " << c.tools;
  }
  gGameState.ToolsOption = 0;
  SetDate(1830, 1);
  prefs_.gradesOverride = 3;
  EXPECT_EQ(GetTrackBuildLevel(), 3) << "the override in single play";
  helperfakes::sessionPlayers = 2;
  EXPECT_EQ(GetTrackBuildLevel(), 1) << "a network game ignores local preferences";
}

TEST_F(HelpersTest, ElectricTrackComesWithAnElectricEngine) {
  // With all models disabled there is no electric engine, so the checks that follow see the effect
  // of the tools option and of the preference by themselves.
  for (EngineModel& m : gEngineModels) m.enabled = 0;
  SetDate(1900, 7);
  EXPECT_EQ(IsElectricTrackAvailable(), 0);
  gGameState.ToolsOption = 1;
  EXPECT_EQ(IsElectricTrackAvailable(), 1);
  gGameState.ToolsOption = 0;
  prefs_.electricTrack = 1;
  EXPECT_EQ(IsElectricTrackAvailable(), 1);
  helperfakes::sessionPlayers = 3;
  EXPECT_EQ(IsElectricTrackAvailable(), 0) << "the preference acts only in single play";
  // Takes the last electric model of the source table. Which one it is does not matter, as its
  // years are set below.
  i32 electric = -1;
  for (i32 m = 0; m < kEngineModelCount; ++m)
    if (kEngineModelsSource[m].powerKind == POWER_ELECTRIC) electric = m;
  ASSERT_GE(electric, 0);
  gEngineModels[electric].enabled = 1;
  SetEngineYears(electric, 1890, 1950);
  // The session still has three players, so a real engine opens electric track there although the
  // preference could not.
  EXPECT_EQ(IsElectricTrackAvailable(), 1);
}

TEST_F(HelpersTest, TheCarForACargoIsTheFirstOfTheYear) {
  // Two cars for cargo 5 in table order, the first ending in 1860.
  i32 first = -1, second = -1;
  // Moves every cargo car to cargo 127 and remembers the first two. After that no car but these
  // two can answer for cargo 5, whatever the source table holds.
  for (i32 t = 0; t < kCarTypeCount; ++t) {
    if (gCarTypes[t].carClass != CAR_CARGO) continue;
    if (first < 0)
      first = t;
    else if (second < 0)
      second = t;
    gCarTypes[t].cargo = 127;
  }
  ASSERT_GE(second, 0);
  gCarTypes[first].cargo = gCarTypes[second].cargo = 5;
  gCarTypes[first].firstYear = 1830;
  gCarTypes[first].lastYear = 1860;
  gCarTypes[second].firstYear = 1850;
  gCarTypes[second].lastYear = 9999;
  SetDate(1845, 1);
  EXPECT_EQ(FindCarTypeForCargo(5), first);
  SetDate(1855, 1);
  // Both cars are in their years in 1855, and the earlier one in the table wins.
  EXPECT_EQ(FindCarTypeForCargo(5), first);
  SetDate(1861, 1);
  EXPECT_EQ(FindCarTypeForCargo(5), second);
  SetDate(1820, 1);
  // The answer is 0 when no car fits, whether for the year, as here, or for the cargo, as in the
  // next check.
  EXPECT_EQ(FindCarTypeForCargo(5), 0);
  EXPECT_EQ(FindCarTypeForCargo(6), 0);
}

TEST(CargoDisplay, TheGroupedTypesShowAsOneAndMapToTheirBase) {
  // Indexed by cargo minus 36: types 36 to 39 are their own base, 40 maps to 39, and 41 and 42 map
  // to 36.
  const i32 base[] = {36, 37, 38, 39, 39, 36, 36};
  for (i32 c = 36; c <= 42; ++c) {
    ASSERT_NE(gCargoTypes[c].group, 0) << c;
    EXPECT_EQ(GetCargoBaseType(c), base[c - 36]) << c;
    EXPECT_EQ(GetCargoDisplayType(c), 42) << c;
  }
  for (i32 c : {0, 5, 35, 43, 44, 45}) {
    EXPECT_EQ(GetCargoBaseType(c), c);
    EXPECT_EQ(GetCargoDisplayType(c), c);
  }
  // Values outside the table come back unchanged, so a caller may pass them without a check of its
  // own.
  EXPECT_EQ(GetCargoBaseType(127), 127);
  EXPECT_EQ(GetCargoDisplayType(-1), -1);
}

TEST_F(HelpersTest, ClimateZeroUsesTheProductsOfTheAllowedKinds) {
  ResetScenarioRuleFlags();
  for (i32 c : {0, 1, 44, 45}) EXPECT_EQ(gGameState.CargoInUse[c], 1) << c;
  // Every product of every kind is in use; nothing else but the four above.
  bool made[kCargoTypeCount] = {};
  // Collects the products of recipe set 0 in the same way the rule must. The bound leaves out
  // empty rows, whose product is no cargo type.
  for (const KindRecipe& k : gProductionRecipes[0])
    for (const RecipeRow& r : k.rows)
      if (r.product < kCargoTypeCount) made[r.product] = true;
  for (i32 c = 0; c < kCargoTypeCount; ++c) {
    bool expected = made[c] || c == 0 || c == 1 || c == 44 || c == 45;
    EXPECT_EQ(gGameState.CargoInUse[c], expected ? 1 : 0) << c;
  }
  // A kind the scenario excludes adds nothing: its sole product drops out.
  i32 kind = -1, product = -1;
  // Looks for a product made by exactly one row among all kinds, as any other would stay in use
  // through another maker. Products 0 and 1 are passed over because they are in use whatever the
  // kinds make. The break leaves the rows, and the condition on kind then ends the outer loop.
  for (i32 k = 0; k < kRecipeKindCount && kind < 0; ++k)
    for (const RecipeRow& r : gProductionRecipes[0][k].rows) {
      if (r.product >= kCargoTypeCount || r.product <= 1) continue;
      i32 makers = 0;
      for (const KindRecipe& other : gProductionRecipes[0])
        for (const RecipeRow& o : other.rows) makers += o.product == r.product;
      if (makers == 1) {
        kind = k;
        product = r.product;
        break;
      }
    }
  ASSERT_GE(kind, 0) << "some cargo has a single maker";
  gScenarioSettings.kindSettings[kind].disabled = 1;
  ResetScenarioRuleFlags();
  EXPECT_EQ(gGameState.CargoInUse[product], 0);
  // Excluding a kind changes the flags and not its recipe, so the slot is still found.
  EXPECT_EQ(FindRecipeOutputSlot(product, kind) >= 0, true);
}

TEST_F(HelpersTest, OtherClimatesUseOnlyTheGroupedTypes) {
  gScenarioSettings.recipeSet = 1;
  ResetScenarioRuleFlags();
  for (i32 c = 0; c < kCargoTypeCount; ++c) EXPECT_EQ(gGameState.CargoInUse[c], c >= 36 && c <= 42 ? 1 : 0) << c;
}

TEST_F(HelpersTest, TheScenarioOf1941UsesOnlyThreeCargoTypes) {
  // The tested case needs the map size, the territory balance and the start year together. The
  // second half changes nothing but the year.
  gScenarioSettings.mapWidth = 300;
  gScenarioSettings.mapHeight = 500;
  gScenarioSettings.territoryBalance = 1;
  gScenarioSettings.startYear = 1941;
  i32 player = AddPlayer({0, 0, 0, 0}, 0);
  i32 company = AddCompany(0);
  GetPlayer(player)->chairedCompany = company;
  AddActiveCompany(company);
  ResetScenarioRuleFlags();
  for (i32 c = 0; c < kCargoTypeCount; ++c) EXPECT_EQ(gGameState.CargoInUse[c], c >= 32 && c <= 34 ? 1 : 0) << c;
  gScenarioSettings.startYear = 1940;
  // Running it again must rebuild the flags from the start: cargo 0 was cleared for 1941 and has
  // to come back.
  ResetScenarioRuleFlags();
  EXPECT_EQ(gGameState.CargoInUse[0], 1) << "any other start year is an ordinary map";
}

TEST_F(HelpersTest, RecipeOutputSlotsFollowTheClimate) {
  for (i32 climate = 0; climate < kRecipeSetCount; ++climate) {
    gScenarioSettings.recipeSet = static_cast<u8>(climate);
    for (i32 kind = 0; kind < kRecipeKindCount; ++kind)
      for (i32 row = 0; row < 4; ++row) {
        u8 product = gProductionRecipes[climate][kind].rows[row].product;
        // Empty rows hold no product to look up.
        if (product == kRecipeNone) continue;
        i32 slot = FindRecipeOutputSlot(product, kind);
        ASSERT_GE(slot, 0);
        // A kind can list a product in more than one row, and the slot found may then be an
        // earlier one. The test therefore asks for the same product at or before the row, not for
        // the row itself.
        EXPECT_LE(slot, row);
        EXPECT_EQ(gProductionRecipes[climate][kind].rows[slot].product, product);
      }
  }
  EXPECT_EQ(FindRecipeOutputSlot(0, -1), -1);
  EXPECT_EQ(FindRecipeOutputSlot(0, kRecipeKindCount), -1);
  EXPECT_EQ(FindRecipeOutputSlot(kRecipeNone, 0), -1);
}

// Adds one building with two stations in its catchment and a third station outside it, so a test
// can tell a count by catchment from a count at the station where a load waits.
class WaitingCountsTest : public HelpersTest {
 protected:
  void SetUp() override {
    HelpersTest::SetUp();
    building_ = gBuildingPool->Add(nullptr);
    GetBuilding(building_)->id = static_cast<u16>(building_);
    for (i32& s : stations_) {
      s = gStationPool->Add(nullptr);
      GetStation(s)->id = s;
    }
    helperfakes::catchment[building_] = {stations_[0], stations_[1]};
  }
  // A waitingAt of 0 means that the load is at no station, and a building of 0 that it has no
  // source.
  i32 AddLoad(i32 cargo, i32 building, i32 waitingAt) {
    i32 id = gCargoLoadPool->Add(nullptr);
    CargoLoad* load = GetCargoLoad(id);
    load->cargo = static_cast<i8>(cargo);
    load->sourceBuilding = static_cast<u16>(building);
    load->waitingStation = static_cast<u16>(waitingAt);
    return id;
  }
  i32 Waiting(i32 station, i32 cargo) { return GetStation(station)->waiting[cargo]; }

  i32 building_ = 0;
  i32 stations_[3] = {};
};

TEST_F(WaitingCountsTest, ALoadCountsAtEveryStationOfItsBuildingUntilDetached) {
  // With no waiting station, the load is counted through its building. Adding it twice gives 2 at
  // both catchment stations, and one detach takes 1 from each.
  i32 load = AddLoad(5, building_, 0);
  AddLoadToStationCounts(load);
  AddLoadToStationCounts(load);
  EXPECT_EQ(Waiting(stations_[0], 5), 2);
  EXPECT_EQ(Waiting(stations_[1], 5), 2);
  EXPECT_EQ(Waiting(stations_[2], 5), 0) << "not in the catchment";
  EXPECT_EQ(Waiting(stations_[0], 4), 0);
  DetachLoadFromStation(load);
  EXPECT_EQ(Waiting(stations_[0], 5), 1);
  EXPECT_EQ(Waiting(stations_[1], 5), 1);
  EXPECT_TRUE(gFakeCalls.empty()) << "a load not at a station is in no waiting list";

  // Neither a building nor a station: both calls must leave the counts as they are.
  i32 loose = AddLoad(5, 0, 0);
  AddLoadToStationCounts(loose);
  DetachLoadFromStation(loose);
  EXPECT_EQ(Waiting(stations_[0], 5), 1);
}

TEST_F(WaitingCountsTest, TheLastLoadWaitingAtAStationClearsItsWaitingFlag) {
  Station* station = GetStation(stations_[2]);
  // The count is set by hand to match the two loads created below, since these wait at the station
  // and are not passed to AddLoadToStationCounts.
  station->waiting[7] = 2;
  station->supplyFlags[7] = 2;
  i32 first = AddLoad(7, building_, stations_[2]);
  i32 second = AddLoad(7, building_, stations_[2]);
  // The first detach takes the count from 2 to 1 and the flag stays; the second reaches 0 and
  // clears it. Both also unlink the load from the station's waiting list, which the recorded calls
  // confirm in order.
  DetachLoadFromStation(first);
  EXPECT_EQ(Waiting(stations_[2], 7), 1);
  EXPECT_EQ(GetStation(stations_[2])->supplyFlags[7], 2);
  DetachLoadFromStation(second);
  EXPECT_EQ(Waiting(stations_[2], 7), 0);
  EXPECT_EQ(GetStation(stations_[2])->supplyFlags[7], 0);
  const std::string at = "UnlinkWaitingLoad:" + std::to_string(stations_[2]);
  EXPECT_EQ(gFakeCalls, (std::vector<std::string>{at, "load:" + std::to_string(first), at, "load:" + std::to_string(second)}));
  EXPECT_EQ(Waiting(stations_[0], 7), 0) << "the building's stations are left alone";

  // A flag other than "waiting at the station" stays.
  station = GetStation(stations_[2]);
  station->waiting[8] = 1;
  station->supplyFlags[8] = 1;
  // The only load leaves, yet the flag survives, because reaching zero clears the value 2 and not
  // others.
  DetachLoadFromStation(AddLoad(8, 0, stations_[2]));
  EXPECT_EQ(GetStation(stations_[2])->supplyFlags[8], 1);
}

TEST_F(HelpersTest, ThePlayerSummaryCountsTheSeats) {
  AddPlayer({0, 0, 0, 0}, 3);  // required, human only
  AddPlayer({1, 0, 1, 0}, 7);  // optional, human allowed
  AddPlayer({0, 1, 0, 0}, 9);  // required, computer allowed
  AddPlayer({1, 1, 1, 1}, 2);  // optional, either
  EXPECT_EQ(FillHeaderPlayerSummary(), 4);
  const u8* h = reinterpret_cast<const u8*>(&gScenarioSettings);
  const i32 expected[6] = {2, 4, 1, 2, 2, 2};
  // Six counters of four bytes start at byte 336 and end before 360, where the seats begin.
  for (i32 k = 0; k < 6; ++k) EXPECT_EQ(LoadLeI32(h + 336 + 4 * k), expected[k]) << "counter " << k;
  // Five bytes a seat, the personality and then its four setup flags, in the order the players
  // were added. Four seats take 20 bytes, so byte 380 is the first unused one and must stay 0.
  const u8 seats[] = {3, 0, 0, 0, 0, 7, 1, 0, 1, 0, 9, 0, 1, 0, 0, 2, 1, 1, 1, 1};
  EXPECT_EQ(memcmp(h + 360, seats, sizeof seats), 0);
  EXPECT_EQ(h[380], 0);
}

TEST_F(HelpersTest, SelectingAPlayerSelectsTheCompanyItChairs) {
  i32 company = AddCompany(7);
  i32 player = AddPlayer({0, 0, 0, 0}, 0);
  GetPlayer(player)->chairedCompany = company;
  SelectLocalPlayer(player);
  EXPECT_EQ(gLocalPlayerId, player);
  EXPECT_EQ(gLocalCompanyId, company);
  // The lock is raised and lowered in pairs; a value left above 0 here would mean an unbalanced
  // pair.
  EXPECT_EQ(gScreenUpdateLock, 0);
  EXPECT_EQ(helperfakes::CallsStartingWith("AcquireImageBank"), (std::vector<std::string>{"AcquireImageBank(brlogo07.imb)"}));
  // The last screen update runs with the lock lowered.
  EXPECT_EQ(helperfakes::calls.back(), "UpdateScreen(1,1,0)");

  helperfakes::calls.clear();
  SelectLocalPlayer(player);
  EXPECT_TRUE(helperfakes::calls.empty()) << "unchanged: nothing";

  // A negative id deselects: player and company go to 0, the pinned panel is released, and the
  // logo loaded above is freed exactly once.
  gGameState.InfoPanelPinned = 1;
  SelectLocalPlayer(-3);
  EXPECT_EQ(gLocalPlayerId, 0);
  EXPECT_EQ(gLocalCompanyId, 0);
  EXPECT_EQ(gGameState.InfoPanelPinned, 0);
  EXPECT_EQ(gLocalCompanyLogo, nullptr);
  EXPECT_EQ(helperfakes::CallsStartingWith("SetInfoPanelMode"), (std::vector<std::string>{"SetInfoPanelMode(5,-1,0,0)"}));
  EXPECT_EQ(helperfakes::CallsStartingWith("ReleaseResource").size(), 1u);
}

TEST_F(HelpersTest, SelectingACompanyRefreshesTheScreens) {
  i32 company = AddCompany(12);
  SelectLocalCompany(company);
  // The whole list is compared, so the order counts too: the logo is loaded before the screen
  // update that has to show it.
  const std::vector<std::string> expected = {
      "SetMapTool(0,0,-1,-1,-1,-1)", "ShowStatusMoney()", "FillMainStationList()", "FillMainTrainList()",
      "RetintTrackForLocalCompany()", "AcquireImageBank(brlogo12.imb)", "UpdateScreen(1,1,0)"};
  EXPECT_EQ(helperfakes::calls, expected);
  helperfakes::calls.clear();
  SelectLocalCompany(company);
  EXPECT_TRUE(helperfakes::calls.empty()) << "unchanged: nothing";
}

TEST_F(HelpersTest, LogoNamesHaveTwoDigitsAndOnlyZeroToFortyOne) {
  char name[16];
  ASSERT_TRUE(FormatCompanyLogoName(0, name, sizeof name));
  EXPECT_STREQ(name, "brlogo00.imb");
  ASSERT_TRUE(FormatCompanyLogoName(9, name, sizeof name));
  EXPECT_STREQ(name, "brlogo09.imb");
  ASSERT_TRUE(FormatCompanyLogoName(41, name, sizeof name));
  EXPECT_STREQ(name, "brlogo41.imb");
  // A refused number empties the buffer, which still holds the name for 41 from before, so a
  // caller that ignores the result does not load an old logo.
  for (i32 bad : {-1, 42, 99, 255}) {
    EXPECT_FALSE(FormatCompanyLogoName(bad, name, sizeof name)) << bad;
    EXPECT_STREQ(name, "");
  }
}

TEST_F(HelpersTest, ACompanyBeingFoundedLoadsNoLogo) {
  i32 company = AddCompany(3);
  SelectLocalCompany(company);
  ASSERT_NE(gLocalCompanyLogo, nullptr);
  // 255 is the value of a company without a logo yet. The old image is released all the same and
  // nothing is loaded in its place, so the list holds a single call.
  GetCompany(company)->logo = 255;
  helperfakes::calls.clear();
  LoadLocalCompanyLogo();
  EXPECT_EQ(gLocalCompanyLogo, nullptr);
  EXPECT_EQ(helperfakes::calls, (std::vector<std::string>{"ReleaseResource(1)"}));
  GetCompany(company)->logo = 41;
  LoadLocalCompanyLogo();
  EXPECT_EQ(helperfakes::CallsStartingWith("AcquireImageBank").back(), "AcquireImageBank(brlogo41.imb)");
}

TEST_F(HelpersTest, SessionPlayersAndThisMachine) {
  EXPECT_EQ(CountHumanPlayers(), 1);
  // A session count of 0 still gives one human, the player at this machine.
  helperfakes::sessionPlayers = 0;
  EXPECT_EQ(CountHumanPlayers(), 1);
  strcpy(prefs_.playerName, "Ada");
  EXPECT_STREQ(GetSessionPlayerName(1), "Ada");
  EXPECT_EQ(GetOwnSessionIndex(), 0);

  // Lives on the stack of this test; TearDown clears the global pointer to it.
  DisplaySettings display;
  memset(&display, 0, sizeof display);
  display.installationId = 0xbeef;
  gDisplaySettings = &display;
  gSessionOpen = 1;
  helperfakes::sessionPlayers = 3;
  // Installation ids can repeat (copied installations): the own entry is the own player id's.
  for (u32 id : {0x10001u, 0x20002u, 0x30003u}) {
    std::vector<u8> record(64, 0);
    StoreLe32(record.data(), id);
    // All three records carry this machine's installation id, so a search by that value would stop
    // at the first. Only the player id, 0x20002, leads to the second entry, index 1.
    StoreLe32(record.data() + 36, 0xbeef);
    helperfakes::sessionRecords.push_back(record);
  }
  helperfakes::localSessionPlayer = 0x20002;
  helperfakes::sessionProfiles = {"Host", "Ada", "Bo"};
  EXPECT_EQ(CountHumanPlayers(), 3);
  EXPECT_EQ(GetOwnSessionIndex(), 1);
  EXPECT_STREQ(GetSessionPlayerName(3), "Bo");
  // Names count from 1 and the own index from 0: name 3 is the last of the three, and 4 gives an
  // empty string and not a null pointer.
  EXPECT_STREQ(GetSessionPlayerName(4), "");
  // An id that is in no record gives -1.
  helperfakes::localSessionPlayer = 0x40004;
  EXPECT_EQ(GetOwnSessionIndex(), -1);
  // Closed by hand, as neither SetUp nor Reset assigns this global.
  gSessionOpen = 0;
}

TEST_F(HelpersTest, NestedSuspensionsRestoreTheFirstState) {
  MapToolPreviewState first = {};
  first.buildingRemoved = 1;
  first.laying[5] = 77;
  helperfakes::nextPreview = first;
  // The preview is taken off and the screen updated while the lock is 1, as the logged values
  // show, and the lock is back at 0 on return.
  SuspendToolPreview();
  EXPECT_EQ(gScreenUpdateLock, 0);
  EXPECT_EQ(helperfakes::CallsStartingWith("TakeOffMapToolPreview"), (std::vector<std::string>{"TakeOffMapToolPreview(1)"}));
  EXPECT_EQ(helperfakes::CallsStartingWith("UpdateScreen"), (std::vector<std::string>{"UpdateScreen(1,0,1)"}));

  // An inner suspension sees the preview already gone and must not save that.
  helperfakes::nextPreview = MapToolPreviewState{};
  // Suspensions are counted. Only the outermost one saves the preview, and only the resume that
  // brings the depth back to 0 puts it back, with the first state and not the empty one set above.
  SuspendToolPreview();
  ResumeToolPreview();
  EXPECT_TRUE(helperfakes::putBack.empty());
  ResumeToolPreview();
  ASSERT_EQ(helperfakes::putBack.size(), 1u);
  EXPECT_EQ(helperfakes::putBack[0].buildingRemoved, 1);
  EXPECT_EQ(helperfakes::putBack[0].laying[5], 77);
  EXPECT_EQ(helperfakes::CallsStartingWith("TakeOffMapToolPreview").size(), 1u);

  ResumeToolPreview();  // unbalanced: nothing
  EXPECT_EQ(helperfakes::putBack.size(), 1u);
  EXPECT_EQ(GetToolPreviewDepth(), 0);
}

}  // namespace
