// Production recipes: the slot lists for the year, the scenario's settings,
// and the header treated as file input. The recipe rows are project data;
// these tests build their own rows where the values matter.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <limits>

#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_tables.h"

namespace {

// Checks how recipe rows turn into input slots, years and rates. Tests write rows into the live
// table of the spare kind, or into the scenario settings for the port, then call
// RefreshBuildingRecipes or ApplyScenarioRecipes and read the results from gProductionRecipes. The
// tables, settings and date are globals, so the fixture prepares them before each test. Rows,
// settings and year must be in place before the call, because the slots are worked out during it.
constexpr int kSpareKind = 49;  // carries no building type and no rows

// An input that names a cargo gets a need of 1, and kRecipeNone a need of 0. Fields not set here,
// such as the input slots, stay zero.
RecipeRow Row(i16 first, i16 last, u8 mode, u8 product, f32 rate, u8 in1, f32 amount1, u8 in2 = kRecipeNone, f32 amount2 = 0) {
  RecipeRow r;
  memset(&r, 0, sizeof r);
  r.firstYear = first;
  r.lastYear = last;
  r.mode = mode;
  r.product = product;
  r.rate = rate;
  r.in1Cargo = in1;
  r.in1Need = in1 == kRecipeNone ? 0 : 1;
  r.in1Amount = amount1;
  r.in2Cargo = in2;
  r.in2Need = in2 == kRecipeNone ? 0 : 1;
  r.in2Amount = amount2;
  return r;
}

class RecipesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    memset(&gScenarioSettings, 0, sizeof gScenarioSettings);
    // 1900 lies inside the 1800-9999 and 1850-1950 rows used below and before the ones that start
    // in 1950.
    SetYear(1900);
  }
  static void SetYear(u16 year) {
    GameDate date = gGameState.Date;
    date.year = year;
    gGameState.Date = date;
  }
  // A reference into the live table, so writing through it changes what the next refresh reads.
  static KindRecipe& Spare(int set = 0) { return gProductionRecipes[set][kSpareKind]; }
  // Takes at most four rows. The rest are overwritten with rows that have no product and no
  // inputs, so nothing from earlier contents reaches the slots.
  static void SetRows(std::initializer_list<RecipeRow> rows, int set = 0) {
    int i = 0;
    for (const RecipeRow& r : rows) Spare(set).rows[i++] = r;
    for (; i < 4; ++i) Spare(set).rows[i] = Row(0, 0, 0, kRecipeNone, 0, kRecipeNone, 0);
  }
  // The port's header recipe: four rows, then 16 bytes.
  static void SetHeaderRecipe(std::initializer_list<RecipeRow> rows) {
    // Built apart and stored whole. The port's table does not change until ApplyScenarioRecipes is
    // called.
    KindRecipe k;
    memset(&k, 0, sizeof k);
    int i = 0;
    for (const RecipeRow& r : rows) k.rows[i++] = r;
    for (; i < 4; ++i) k.rows[i] = Row(0, 0, 0, kRecipeNone, 0, kRecipeNone, 0);
    gScenarioSettings.recipe = k;
  }
};

TEST_F(RecipesTest, RowsInForceShareASlotPerCargoWithTruncatedSums) {
  // Both rows are in force in 1900 and both take cargo 5, so they share slot 0 while cargo 9 gets
  // slot 1. Truncating only the final sum, 6.3, would give 6 instead of the expected 5.
  SetRows({Row(1800, 9999, RECIPE_CONVERSION, 7, 1, 5, 2.7f, 9, 1.5f), Row(1850, 1950, RECIPE_CONVERSION, 8, 1, 5, 3.6f)});
  RefreshBuildingRecipes(kSpareKind);
  EXPECT_EQ(Spare().slotCargo[0], 5);
  EXPECT_EQ(Spare().slotCargo[1], 9);
  EXPECT_EQ(Spare().slotCargo[2], kRecipeNone);
  EXPECT_EQ(Spare().slotAmount[0], 5);  // (0 + 2.7) -> 2, then (2 + 3.6) -> 5
  EXPECT_EQ(Spare().slotAmount[1], 1);
  EXPECT_EQ(Spare().rows[1].in1Slot, 0);
  EXPECT_EQ(Spare().rows[0].in2Slot, 1);
}

TEST_F(RecipesTest, ARowOutsideItsYearsTakesNoSlot) {
  SetRows({Row(1950, 9999, RECIPE_CONVERSION, 7, 1, 5, 4), Row(1800, 9999, RECIPE_CONVERSION, 8, 1, 6, 3)});
  RecipeRow idle = Spare().rows[0];
  // A marker that is no index of the slots in use, so finding it after the refresh shows that the
  // idle row was not written.
  idle.in1Slot = 77;
  Spare().rows[0] = idle;
  RefreshBuildingRecipes(kSpareKind);
  EXPECT_EQ(Spare().slotCargo[0], 6);
  EXPECT_EQ(Spare().slotAmount[0], 3);
  EXPECT_EQ(Spare().slotCargo[1], kRecipeNone);
  EXPECT_EQ(Spare().slotAmount[1], 0);
  EXPECT_EQ(Spare().rows[0].in1Slot, 77);  // kept as it was
  // The first year counts as in force. Cargo 5 now comes first in row order and moves cargo 6 from
  // slot 0 to slot 1, so the slots are rebuilt and not appended to.
  SetYear(1950);
  RefreshBuildingRecipes(kSpareKind);
  EXPECT_EQ(Spare().slotCargo[0], 5);
  EXPECT_EQ(Spare().slotCargo[1], 6);
  // Both sets are refreshed.
  SetRows({Row(1800, 9999, RECIPE_CONVERSION, 40, 1, 36, 4)}, 1);
  RefreshBuildingRecipes(kSpareKind);
  EXPECT_EQ(Spare(1).slotCargo[0], 36);
}

TEST_F(RecipesTest, HouseRatesFollowHeaderByte568) {
  const struct {
    u8 choice;
    f32 rates[3];
  } cases[] = {{0, {0.6f, 0.5f, 0.4f}}, {1, {0.5f, 0.4f, 0.3f}}, {2, {0.5f, 0.4f, 0.2f}}, {9, {0.5f, 0.4f, 0.2f}}};
  // Choice 9 runs straight after choice 2 and expects the same rates.
  for (const auto& c : cases) {
    gScenarioSettings.houseRateLevel = c.choice;
    ApplyScenarioRecipes();
    const KindRecipe& houses = gProductionRecipes[0][18];
    EXPECT_EQ(static_cast<f32>(houses.rows[0].rate), c.rates[0]) << int(c.choice);
    EXPECT_EQ(houses.rows[2].rate, c.rates[1]);
    EXPECT_EQ(houses.rows[3].rate, c.rates[2]);
    // Row 1 keeps the source table's rate under every choice; the choice sets rows 0, 2 and 3.
    EXPECT_EQ(houses.rows[1].rate, kProductionRecipesSource[0][18].rows[1].rate);
  }
}

TEST_F(RecipesTest, ElectrificationPriceFollowsHeaderByte567) {
  EXPECT_EQ(gElectrificationPrice, 6000);
  // The order matters: level 3 changes nothing, so it shows 5000 only because level 2 ran just
  // before it.
  const int expected[4][2] = {{0, 8000}, {1, 6000}, {2, 5000}, {3, 5000}};  // 3 leaves the last one
  for (const auto& c : expected) {
    gScenarioSettings.runningCostLevel[2] = static_cast<u8>(c[0]);
    ApplyScenarioRecipes();
    EXPECT_EQ(gElectrificationPrice, c[1]) << c[0];
  }
}

TEST_F(RecipesTest, ThePortTakesTheScenarioRecipeWithItsYears) {
  // The years expected below come from these two cargo entries, so the test stops here if the
  // table differs.
  ASSERT_EQ(gCargoTypes[6].firstYear, 1856);
  ASSERT_EQ(gCargoTypes[14].firstYear, 1860);
  SetHeaderRecipe({Row(1700, 1750, RECIPE_TIMED, 6, 2, kRecipeNone, 0),
                   Row(0, 0, RECIPE_TIMED, kRecipeNone, 0, kRecipeNone, 0),
                   Row(1900, 1901, RECIPE_CONVERSION, 7, 1, 14, 4, 13, 3),
                   Row(1800, 1801, RECIPE_TIMED, 7, 1, 14, 2)});
  // Later than both 1856 and 1860, so the rows that start in those years are in force when the
  // slots are worked out.
  SetYear(1870);
  ApplyScenarioRecipes();
  const KindRecipe& port = gProductionRecipes[0][28];
  EXPECT_EQ(port.rows[0].firstYear, 1856);  // its product's first year
  EXPECT_EQ(port.rows[0].lastYear, 9999);
  EXPECT_EQ(port.rows[1].firstYear, 1800);  // no cargo at all
  EXPECT_EQ(port.rows[1].lastYear, 9999);
  EXPECT_EQ(port.rows[2].firstYear, 1860);  // a conversion row waits for its input
  EXPECT_EQ(port.rows[2].in2Cargo, kRecipeNone);
  EXPECT_EQ(port.rows[3].firstYear, 1800);  // a timed row's input does not count
  // Slots of the rows in force in 1870: 14 from rows 2 and 3.
  EXPECT_EQ(port.slotCargo[0], 14);
  // 4 from row 2 plus 2 from row 3. Row 3 was given 1801 as its last year, so it counts in 1870
  // only because that was replaced by 9999.
  EXPECT_EQ(port.slotAmount[0], 6);
  EXPECT_EQ(port.slotCargo[1], kRecipeNone);
}

TEST_F(RecipesTest, RecipeSetOneIgnoresTheHeaderChoices) {
  gScenarioSettings.recipeSet = 1;
  // Under set 0 these two zeros would give a price of 8000 and house rates of 0.6, 0.5 and 0.4, so
  // unchanged values show that they were ignored.
  gScenarioSettings.runningCostLevel[2] = 0;
  gScenarioSettings.houseRateLevel = 0;
  SetHeaderRecipe({Row(1800, 9999, RECIPE_TIMED, 6, 2, kRecipeNone, 0)});
  KindRecipe before[2];
  memcpy(before, &gProductionRecipes[0][18], sizeof(KindRecipe));
  memcpy(&before[1], &gProductionRecipes[0][28], sizeof(KindRecipe));
  ApplyScenarioRecipes();
  EXPECT_EQ(gElectrificationPrice, 6000);
  EXPECT_EQ(0, memcmp(&before[0], &gProductionRecipes[0][18], sizeof(KindRecipe)));
  // The houses are compared whole, but the port by its rows only, since its slots may change.
  EXPECT_EQ(0, memcmp(before[1].rows, gProductionRecipes[0][28].rows, sizeof before[1].rows));
  // Only the port's slots are brought up to date (set 1: the port takes 37 and 38).
  EXPECT_EQ(gProductionRecipes[1][28].slotCargo[0], 37);
  EXPECT_EQ(gProductionRecipes[1][28].slotCargo[1], 38);
}

TEST_F(RecipesTest, HeaderBytesThatNameNoCargoAreRefused) {
  // Cargo bytes past the table and amounts no byte can hold.
  RecipeRow bad = Row(1800, 9999, RECIPE_CONVERSION, 200, 1, 46, 4);
  // The amount 1e30 is held at 255. The NaN belongs to the second input, which is dropped before
  // it can reach a slot.
  RecipeRow huge = Row(1800, 9999, RECIPE_CONVERSION, 7, 1, 5, 1e30f, 6, std::numeric_limits<f32>::quiet_NaN());
  // A negative amount becomes 0, yet its cargo still takes a slot.
  RecipeRow negative = Row(1800, 9999, RECIPE_CONVERSION, 7, 1, 9, -40.0f);
  SetHeaderRecipe({bad, huge, negative});
  ApplyScenarioRecipes();
  const KindRecipe& port = gProductionRecipes[0][28];
  EXPECT_EQ(port.rows[0].product, kRecipeNone);
  EXPECT_EQ(port.rows[0].in1Cargo, kRecipeNone);
  EXPECT_EQ(port.rows[0].firstYear, 1800);
  EXPECT_EQ(port.slotCargo[0], 5);
  EXPECT_EQ(port.slotAmount[0], 255);
  EXPECT_EQ(port.slotCargo[1], 9);
  EXPECT_EQ(port.slotAmount[1], 0);
  EXPECT_EQ(port.slotCargo[2], kRecipeNone);  // the second input is always dropped
}

TEST_F(RecipesTest, TheTablesSlotsForAYear) {
  // Uses the year 1900 from SetUp, which the steel slots below depend on.
  for (int kind = 0; kind < kRecipeKindCount; ++kind) RefreshBuildingRecipes(kind);
  const KindRecipe& steel = gProductionRecipes[0][32];
  EXPECT_EQ(steel.slotCargo[0], 27);
  EXPECT_EQ(steel.slotCargo[1], 18);
  EXPECT_EQ(steel.slotCargo[2], kRecipeNone);
  // Every conversion row with a product needs at least one delivered load.
  for (int set = 0; set < kRecipeSetCount; ++set)
    for (int kind = 0; kind < kRecipeKindCount; ++kind)
      for (int r = 0; r < 4; ++r) {
        const RecipeRow row = gProductionRecipes[set][kind].rows[r];
        // Rows without a product are skipped, as they may have no needs at all.
        if (row.mode == RECIPE_CONVERSION && row.product != kRecipeNone) {
          EXPECT_GE(row.in1Need + row.in2Need, 1) << set << " " << kind;
        }
      }
  // Kinds 14 and 32 convert; something converts into cargo 17.
  EXPECT_EQ(gProductionRecipes[0][14].rows[1].product, 17);
  EXPECT_EQ(gProductionRecipes[0][32].rows[0].mode, RECIPE_CONVERSION);
}

}  // namespace
