// The station improvements dialog on the real game and the fixture game, run
// by scripted clicks on the fake clock: the rows it offers, the tick boxes'
// pairs, what OK and Cancel choose, the cash and fit refusals, the prices,
// and a station removed while the dialog is open.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "improvements_dialog_test.h"
#include "scenario/editor_services.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"
#include "sim/station_improvements.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/scenario_settings.h"

namespace {

using improvements_test::ImprovementsDialogTest;
using improvements_test::kCompany;
using improvements_test::kMediumStation;
using improvements_test::kSmallStation;

constexpr i32 kStatnA = 1 << 0, kStatnB = 1 << 1, kStatnC = 1 << 2, kTelep = 1 << 3;

TEST_F(ImprovementsDialogTest, OffersAvailableRowsNotOwnedOrExcludedInBitOrder) {
  const struct {
    const char* name;
    i32 year, climate, owned;
    std::vector<i32> rows;
  } kCases[] = {
      {"a medium station is never offered the small size", 1830, 0, kStatnB, {2, 5, 7, 9, 10, 11, 16, 20, 21}},
      {"a large station neither smaller size", 1830, 0, kStatnC, {5, 7, 9, 10, 11, 16, 20, 21}},
      {"the telegraph before the telephone", 1900, 0, kStatnA,
       {1, 2, 4, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21}},
      {"a telephone owner never the telegraph", 1906, 0, kStatnA | kTelep,
       {1, 2, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21}},
      {"nobody the telegraph from 1911", 1911, 0, kStatnA,
       {1, 2, 3, 5, 6, 7, 8, 9, 10, 11, 15, 16, 17, 18, 19, 20, 21}},
      {"the second climate only its eight rows", 1911, 1, kStatnA, {1, 2, 3, 10, 11, 21}},
      {"the second climate before the telephone", 1900, 1, kStatnB, {2, 4, 10, 11, 21}},
  };
  for (const auto& c : kCases) {
    SetDate(c.year, c.climate);
    GetStation(kSmallStation)->improvements = c.owned;
    std::vector<i32> rows;
    Then([&] {
      rows = Rows();
      ClickControl(IMPROVE_CANCEL);
    });
    EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0) << c.name;
    EXPECT_EQ(rows, c.rows) << c.name;
    EXPECT_TRUE(screentest::ScriptDone()) << c.name;
  }
}

TEST_F(ImprovementsDialogTest, NothingToOfferShowsTheBoxWithoutAWindow) {
  GetStation(kSmallStation)->improvements = (1 << 30) - 1;
  AnswerBox("T347", MB_BUTTON_FIRST);
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, 1);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(gChosenImprovements, 0u);
  // No station at all: nothing opens and nothing is asked.
  EXPECT_EQ(StationImprovementsDialog(999), 0);
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ImprovementsDialogTest, TickingOneOfAPairUnticksTheOtherAndEveryBoxShowsItsFlag) {
  // 1906: both communications and both restaurants and hotels; the 18 rows all show.
  SetDate(1906, 0);
  GetStation(kSmallStation)->improvements = kStatnA;
  const struct {
    i32 first, second;
  } kPairs[] = {{5, 6}, {1, 2}, {3, 4}, {15, 16}};
  for (const auto& pair : kPairs) {
    for (i32 n : {pair.first, pair.second, pair.first}) {
      Then([&, n] { Tick(n); });
      Then([&, n] {
        const i32 other = n == pair.first ? pair.second : pair.first;
        EXPECT_EQ(gImprovementTicks[n], 1) << n;
        EXPECT_EQ(gImprovementTicks[other], 0) << "ticking " << n << " unticks " << other;
        ExpectBoxesShowFlags("after ticking " + std::to_string(n));
      });
    }
  }
  // The pairs' first members stay ticked together, and a box ticks off again.
  Then([&] { Tick(7); });
  Then([&] { Tick(7); });
  Then([&] {
    EXPECT_EQ(gImprovementTicks[7], 0);
    for (const auto& pair : kPairs) EXPECT_EQ(gImprovementTicks[pair.first], 1) << pair.first;
    ExpectBoxesShowFlags("at the end");
    ClickControl(IMPROVE_CANCEL);
  });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0);
  EXPECT_EQ(gChosenImprovements, 0u) << "Cancel chooses nothing";
  EXPECT_TRUE(screentest::ScriptDone());
}

TEST_F(ImprovementsDialogTest, OkChoosesTheShownRowOrExactlyTheTickedOnes) {
  // Rows of the small station in 1830: 1, 2, 5, 7, 9, 10, 11, 16, 20, 21.
  SetDate(1830, 0);
  SetCash(10000000);
  const struct {
    const char* name;
    i32 shownRow;             // the row clicked first (0 stays shown)
    std::vector<i32> ticks;   // improvements ticked
    bool doubleClick;         // the shown row double-clicked instead of OK
    u32 chosen;
  } kCases[] = {
      {"no ticks: the shown row", 3, {}, false, 1u << 7},
      {"no ticks: a double click buys the row", 4, {}, true, 1u << 9},
      {"ticks without the shown row", 0, {10, 20}, false, (1u << 10) | (1u << 20)},
      {"ticks with the shown row", 2, {5, 21}, false, (1u << 5) | (1u << 21)},
  };
  for (const auto& c : kCases) {
    if (c.doubleClick) {
      Then([&] { ClickRow(c.shownRow, true); });
    } else {
      if (c.shownRow != 0) Then([&] { ClickRow(c.shownRow); });
      for (i32 n : c.ticks) Then([&, n] { Tick(n); });
      Then([&] { ClickControl(IMPROVE_OK); });
    }
    EXPECT_EQ(StationImprovementsDialog(kSmallStation), 1) << c.name;
    EXPECT_EQ(gChosenImprovements, c.chosen) << c.name;
    EXPECT_TRUE(screentest::ScriptDone()) << c.name;
    EXPECT_EQ(gShownImprovement, -1) << c.name;
  }
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(ImprovementsDialogTest, TooLittleCashRefusesAndKeepsTheTicksUnlessTheToolsAreOn) {
  SetDate(1830, 0);
  const i32 sum = GetImprovementCost(kSmallStation, 7) + GetImprovementCost(kSmallStation, 9);
  // The company's cost modifier of 1841 scales the two rows' prices.
  ASSERT_GT(GetImprovementCost(kSmallStation, 7), 0);
  ASSERT_GT(GetImprovementCost(kSmallStation, 9), 0);
  SetCash(sum - 1);
  AnswerBox("T345", MB_BUTTON_FIRST);
  Then([&] { Tick(7); });
  Then([&] { Tick(9); });
  Then([&] { ClickControl(IMPROVE_OK); });
  Then([&] {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(gImprovementTicks[7], 1);
    EXPECT_EQ(gImprovementTicks[9], 1);
    ExpectBoxesShowFlags("after the refusal");
    EXPECT_EQ(gShownImprovement, 1) << "the list shows its selection again";
    SetCash(sum);
    ClickControl(IMPROVE_OK);
  });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 1);
  EXPECT_EQ(gChosenImprovements, (1u << 7) | (1u << 9));

  // The editing tools skip the cash test.
  SetCash(0);
  gToolsEnabled = 1;
  Then([&] { ClickControl(IMPROVE_OK); });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 1);
  EXPECT_EQ(gChosenImprovements, 1u << 1);
  gToolsEnabled = 0;
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(ImprovementsDialogTest, OkWithNothingTickedAndNothingShownDoesNothing) {
  // A one-row list: after a cash refusal of the ticked row nothing is shown.
  GetStation(kSmallStation)->improvements = ((1 << 30) - 1) & ~(1 << 7);
  SetDate(1830, 0);
  SetCash(0);
  AnswerBox("T345", MB_BUTTON_FIRST);
  Then([&] { Tick(7); });
  Then([&] { ClickControl(IMPROVE_OK); });
  Then([&] {
    EXPECT_EQ(Rows(), std::vector<i32>{7});
    EXPECT_EQ(gShownImprovement, -1);
    Tick(7);
  });
  Then([&] { ClickControl(IMPROVE_OK); });
  Then([&] {
    EXPECT_TRUE(DialogOpen()) << "OK with nothing to buy leaves the dialog open";
    EXPECT_EQ(gChosenImprovements, 0u);
    EXPECT_EQ(Boxes().size(), 1u) << "and asks nothing";
    ClickControl(IMPROVE_CANCEL);
  });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0);
  EXPECT_TRUE(screentest::ScriptDone());
}

// A house put up beside the station, on a free cell that the medium
// building would cover (the small one keeps such cells clear, so the house
// is built without the placement test); false when no cell does it. The
// building pool may move as houses are added: the station's building is
// fetched again each time.
bool PutHouseInTheWay(i32 stationBuilding) {
  auto mediumFits = [stationBuilding] {
    const Building* station = GetBuilding(stationBuilding);
    return CanPlaceBuilding(station->centreX, station->centreY, station->type + 8, kCompany, 1, station, 1, nullptr,
                            nullptr, 0) != 0;
  };
  if (!mediumFits()) return false;
  const i32 house = PickBuildingTypeOfKind(49, 0);
  const i32 cx = GetBuilding(stationBuilding)->centreX, cy = GetBuilding(stationBuilding)->centreY;
  for (i32 dy = -2; dy <= 2; ++dy)
    for (i32 dx = -2; dx <= 2; ++dx) {
      if (GetBuildingAtCell(cx + dx, cy + dy)) continue;
      const i32 id = CreateBuilding(cx + dx, cy + dy, house, 0, -1, 0, -1);
      if (!id) continue;
      if (!mediumFits()) return true;
      DemolishBuilding(GetBuilding(id), 0);
    }
  return false;
}

TEST_F(ImprovementsDialogTest, ABiggerBuildingThatDoesNotFitIsRefusedAndOkThenChoosesNothing) {
  SetDate(1830, 0);
  SetCash(10000000);
  ASSERT_TRUE(PutHouseInTheWay(GetStation(kSmallStation)->building)) << "no cell puts a house in the medium station's way";
  AnswerBox("T346", MB_BUTTON_FIRST);
  AnswerBox("T346", MB_BUTTON_FIRST);
  // The shown medium station alone, then ticked.
  Then([&] { ClickControl(IMPROVE_OK); });
  Then([&] {
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_TRUE(DialogOpen());
    Tick(1);
  });
  Then([&] { ClickControl(IMPROVE_OK); });
  Then([&] {
    ASSERT_EQ(Boxes().size(), 2u);
    EXPECT_EQ(gShownImprovement, -1);
    Tick(1);
  });
  Then([&] { ClickControl(IMPROVE_OK); });
  Then([&] {
    EXPECT_TRUE(DialogOpen());
    EXPECT_EQ(Boxes().size(), 2u);
    ClickControl(IMPROVE_CANCEL);
  });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0);
  EXPECT_EQ(gChosenImprovements, 0u);
  EXPECT_TRUE(screentest::ScriptDone());
}

TEST_F(ImprovementsDialogTest, PricesRoundToThousandsAndTheTickedSumIsOfTruncatedCosts) {
  SetDate(1830, 0);
  SetCash(1234567.89);
  Company* company = GetCompany(kCompany);
  char text[256];
  // The small restaurant (50,000) at 0.9 x 1.1 costs 49,499; at 0.99, 49,500.
  const struct {
    i16 game, company;
    i32 cost;
    const char* shown;
  } kCases[] = {{-10, 10, 49499, "T137 $49,000 $1,234,000"}, {-1, 0, 49500, "T137 $50,000 $1,234,000"}};
  for (const auto& c : kCases) {
    gGameState.gCostModifiers[8] = c.game;
    company->costModifiers[8] = c.company;
    ASSERT_EQ(GetImprovementCost(kSmallStation, 5), c.cost);
    Then([&] { ClickRow(2); });
    Then([&] {
      ASSERT_EQ(gShownImprovement, 5);
      FormatImprovementPrices(text, sizeof text);
      EXPECT_STREQ(text, c.shown);
      ClickControl(IMPROVE_CANCEL);
    });
    StationImprovementsDialog(kSmallStation);
  }
  // At 125 %: the saloon 20,000 and customs 31,250, ticked beside the shown
  // saloon; the sum shows rounded, the cash test takes it whole.
  gGameState.gCostModifiers[8] = 25;
  company->costModifiers[8] = 0;
  SetCash(51249);
  AnswerBox("T345", MB_BUTTON_FIRST);
  Then([&] { ClickRow(3); });
  Then([&] { Tick(7); });
  Then([&] { Tick(9); });
  Then([&] {
    FormatImprovementPrices(text, sizeof text);
    EXPECT_STREQ(text, "T2704 $20,000 $51,000 $51,000");
    ClickControl(IMPROVE_OK);
  });
  Then([&] {
    EXPECT_EQ(Boxes().size(), 1u) << "51,250 is above 51,249";
    SetCash(51250);
    ClickControl(IMPROVE_OK);
  });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 1);
  EXPECT_EQ(gChosenImprovements, (1u << 7) | (1u << 9));

  // Sandbox play draws no prices.
  gGameState.ToolsOption = 1;
  Then([&] {
    EXPECT_EQ(FormatImprovementPrices(text, sizeof text), 0);
    EXPECT_STREQ(text, "");
    ClickControl(IMPROVE_CANCEL);
  });
  StationImprovementsDialog(kSmallStation);
  gGameState.ToolsOption = 0;
}

TEST_F(ImprovementsDialogTest, AStationRemovedUnderTheDialogEndsItWithNothing) {
  SetDate(1830, 0);
  SetCash(10000000);
  const Building* building = GetBuilding(GetStation(kSmallStation)->building);
  const i32 x = building->centreX, y = building->centreY;
  Then([&] { Tick(7); });
  // The station's building alone (radius 0): the station goes with it.
  Then([&] { screentest::PostCommand(CMD_BULLDOZE, {{"company", kCompany}, {"x", x}, {"y", y}}); });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0);
  EXPECT_EQ(gChosenImprovements, 0u);
  EXPECT_TRUE(GetStation(kSmallStation) == nullptr || GetStation(kSmallStation)->removed);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(gScreenUpdateLock, 0);
}

TEST_F(ImprovementsDialogTest, TheLocalCompanyGoneUnderTheDialogEndsItWithNothing) {
  SetDate(1830, 0);
  Then([&] { Tick(7); });
  Then([&] { SelectLocalCompany(0); });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 0);
  EXPECT_EQ(gChosenImprovements, 0u);
  EXPECT_FALSE(DialogOpen());
  EXPECT_EQ(gScreenUpdateLock, 0);
}

}  // namespace
