// The in-game screen's list panel on the fixture game: what each list
// holds and in which order, the found-company and editor rows, the pages
// and tabs, the two list sizes, the selections, the running-mode buttons,
// the rows' coins, progress line, dial and warning symbols, and a deleted
// train let go of everywhere. The overview's map tool and the station
// cargo list belong to other modules: recording fakes stand in for them.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/language.h"
#include "gui/button.h"
#include "gui/list_box.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "screens/info_panel.h"
#include "screens/main_lists.h"
#include "screens/screen_manager.h"
#include "screens/station_cargo_list.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "support/screen_support.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// The map tools and the station cargo list, recorded.
std::vector<std::vector<i32>> gMapTools;
void SetMapTool(i32 kind, i32 force, i32 subType, i32 parameter, i32 count, i32 extra) {
  gMapTools.push_back({kind, force, subType, parameter, count, extra});
}
struct CargoListCall {
  i32 listId, item, station, x, y, w, h, compact;
  std::string text;
};
std::vector<CargoListCall> gCargoLists;
void DrawStationCargoList(i32 listId, i32 item, const char* text, i32 station, i32 x, i32 y, i32 w, i32 h, i32) {
  gCargoLists.push_back({listId, item, station, x, y, w, h, gCargoListCompact, text ? text : "(null)"});
}

namespace {

// The fixture's players: the scenario's own is player 1.
constexpr i32 kTester = 4, kRival = 5, kPartner = 6, kFounder = 7;
// The fixture's companies: Old_Union (3) is dissolved by the merger.
constexpr i32 kTesterLines = 1, kRivalRail = 2, kNewVenture = 4;

class MainListsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    // The selections outlive a game (they are not saved): each test starts without.
    gMainListStation = gMainListTrain = gMainListCompany = gMainListPlayer = 0;
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gScreenMode, SCREEN_MAIN);
    gMapTools.clear();
    gCargoLists.clear();
    ClearJournals();
  }
  void TearDown() override {
    gEditorMode = 0;
    ScreenTest::TearDown();
  }

  static Control* Main(i32 id) {
    Window* window = GetScreenWindow(SCREEN_MAIN);
    return window ? window->FindControl(id) : nullptr;
  }
  static ListBox* List(i32 id) { return dynamic_cast<ListBox*>(Main(id)); }
  static std::vector<i32> Values(i32 id) {
    std::vector<i32> values;
    if (ListBox* list = List(id))
      for (i32 i = 0; i < list->itemCount; ++i) values.push_back(list->GetValue(i));
    return values;
  }
};

TEST_F(MainListsTest, TheListsHoldTheLocalCompanysAndTheActiveRecordsInOrder) {
  // The loaded game's lists: Tester_Lines' three stations and trains, the
  // active companies without the merged one (founding is open in the sample
  // scenario), the scenario's player and the fixture's four.
  EXPECT_EQ(Values(MAIN_LIST_STATIONS), (std::vector<i32>{2, 3, 4}));
  EXPECT_EQ(Values(MAIN_LIST_TRAINS), (std::vector<i32>{2, 3, 4}));
  EXPECT_EQ(Values(MAIN_LIST_COMPANIES), (std::vector<i32>{kTesterLines, kRivalRail, kNewVenture, FOUND_COMPANY_ROW}));
  EXPECT_EQ(Values(MAIN_LIST_PLAYERS), (std::vector<i32>{1, kTester, kRival, kPartner, kFounder}));

  // Stations in pool order without the removed one; companies and players in
  // the order of their active lists.
  GetStation(2)->removed = 1;
  FillMainStationList();
  EXPECT_EQ(Values(MAIN_LIST_STATIONS), (std::vector<i32>{3, 4}));
  gGameState.gActiveCompanies.ids[0] = kRivalRail;
  gGameState.gActiveCompanies.ids[1] = kTesterLines;
  gGameState.gActivePlayers.ids[0] = kRival;
  gGameState.gActivePlayers.ids[2] = 1;
  FillMainCompanyList();
  FillMainPlayerList();
  EXPECT_EQ(Values(MAIN_LIST_COMPANIES), (std::vector<i32>{kRivalRail, kTesterLines, kNewVenture, FOUND_COMPANY_ROW}));
  EXPECT_EQ(Values(MAIN_LIST_PLAYERS), (std::vector<i32>{kRival, kTester, 1, kPartner, kFounder}));

  // Another company's stations and train are not the local company's:
  // Rival_Rail has its one station.
  gLocalCompanyId = 2;
  FillMainStationList();
  FillMainTrainList();
  EXPECT_EQ(Values(MAIN_LIST_STATIONS), std::vector<i32>{5});
  EXPECT_EQ(Values(MAIN_LIST_TRAINS), std::vector<i32>{1});
  gLocalCompanyId = 0;
  FillMainTrainList();
  EXPECT_TRUE(Values(MAIN_LIST_TRAINS).empty());
}

TEST_F(MainListsTest, TheFoundCompanyRowFollowsTheRules) {
  const struct {
    u8 founding, more;
    i32 localPlayer, founded;
    bool row;
  } kCases[] = {{0, 1, 1, 0, false}, {1, 1, 1, 1, true}, {1, 0, 1, 1, false}, {1, 0, 1, 0, true}, {1, 0, 0, 1, true}};
  for (const auto& c : kCases) {
    gGameState.RuleFlags[RULE_FOUND_COMPANY] = c.founding;
    gGameState.RuleFlags[RULE_FOUND_MORE_COMPANIES] = c.more;
    gLocalPlayerId = c.localPlayer ? kTester : 0;
    GetPlayer(kTester)->companiesFounded = c.founded;
    FillMainCompanyList();
    const std::vector<i32> values = Values(MAIN_LIST_COMPANIES);
    ASSERT_FALSE(values.empty());
    EXPECT_EQ(values.back() == FOUND_COMPANY_ROW, c.row)
        << "rules " << int(c.founding) << int(c.more) << ", local " << c.localPlayer << ", founded " << c.founded;
  }
}

TEST_F(MainListsTest, TheEditorsPlayerListEndsWithItsTwoRows) {
  gEditorMode = 1;
  FillMainPlayerList();
  EXPECT_EQ(Values(MAIN_LIST_PLAYERS),
            (std::vector<i32>{1, kTester, kRival, kPartner, kFounder, ADD_PLAYER_ROW, NEXT_LOCAL_PLAYER_ROW}));
}

TEST_F(MainListsTest, EachModeShowsItsPageAndTab) {
  const i32 kListOf[4] = {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_PLAYERS, MAIN_LIST_COMPANIES};
  for (i32 mode : {0, 1, 2, 3, 1}) {
    SetMainListMode(mode, 0);
    EXPECT_EQ(gMainListMode, mode);
    EXPECT_EQ(dynamic_cast<Picture*>(Main(256))->frame, mode);
    for (i32 id : kListOf) EXPECT_EQ(Main(id)->IsShown(), id == kListOf[mode]) << "mode " << mode << ", list " << id;
  }
  // In sandbox play the station and train tabs have their own look.
  gGameState.ToolsOption = 1;
  SetMainListMode(0, 1);
  EXPECT_EQ(dynamic_cast<Picture*>(Main(256))->frame, 4);
  SetMainListMode(1, 0);
  EXPECT_EQ(dynamic_cast<Picture*>(Main(256))->frame, 5);
  // A mode that is no list is not taken.
  SetMainListMode(7, 1);
  EXPECT_EQ(gMainListMode, 1);
}

TEST_F(MainListsTest, AGameLoadedOverTheListsKeepsOnePageShown) {
  // The load builds the main window again; the list mode it keeps is the
  // only page shown, under its tab, in the new window as in the old.
  const i32 kListOf[4] = {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_PLAYERS, MAIN_LIST_COMPANIES};
  for (i32 mode : {3, 2}) {
    SetMainListMode(mode, 0);
    const Control* before = Main(MAIN_LIST_STATIONS);
    ASSERT_TRUE(LoadFixture());
    EXPECT_NE(Main(MAIN_LIST_STATIONS), before) << "the load did not build the window again";
    const i32 shown = gMainListMode;
    EXPECT_EQ(dynamic_cast<Picture*>(Main(256))->frame, shown);
    for (i32 id : kListOf) EXPECT_EQ(Main(id)->IsShown(), id == kListOf[shown]) << "mode " << shown << ", list " << id;
  }
}

TEST_F(MainListsTest, TheStationAndTrainPagesShowTheirSelectionInThePanel) {
  SelectMainListStation(3);
  EXPECT_EQ(gMainListStation, 3);
  EXPECT_EQ(List(MAIN_LIST_STATIONS)->selection, 1);
  EXPECT_EQ(gInfoPanelMode, PANEL_MODE_STATION);
  SetInfoPanelMode(5, -1, 0, 0);
  SetMainListMode(0, 1);
  EXPECT_EQ(gInfoPanelMode, PANEL_MODE_STATION);
  EXPECT_EQ(gInfoPanelObject, 3);

  ASSERT_TRUE(GetTrain(2)->onMap);
  SelectMainListTrain(2);
  EXPECT_EQ(gInfoPanelMode, PANEL_MODE_TRAIN);
  EXPECT_EQ(gInfoPanelObject, 2);
  // A train off the map is selected but not shown.
  SetInfoPanelMode(5, -1, 0, 0);
  GetTrain(2)->onMap = 0;
  SelectMainListTrain(2);
  EXPECT_EQ(List(MAIN_LIST_TRAINS)->selection, 0);
  EXPECT_EQ(gInfoPanelMode, PANEL_MODE_DEFAULT);
}

TEST_F(MainListsTest, RowClicksSelectButTheFoundCompanyRowNever) {
  HandleCompanyRowClick(2, FOUND_COMPANY_ROW);
  EXPECT_EQ(gMainListCompany, 0);
  HandleCompanyRowClick(1, 2);
  EXPECT_EQ(gMainListCompany, 2);
  EXPECT_EQ(List(MAIN_LIST_COMPANIES)->selection, 1);
  HandleStationRowClick(-1, 3);
  EXPECT_EQ(gMainListStation, 0);
  gEditorMode = 1;
  FillMainPlayerList();
  HandlePlayerRowClick(4, NEXT_LOCAL_PLAYER_ROW);
  EXPECT_EQ(gMainListPlayer, NEXT_LOCAL_PLAYER_ROW);

  SelectOverviewCompany(2, FOUND_COMPANY_ROW);
  EXPECT_TRUE(gMapTools.empty());
  SelectOverviewCompany(0, 2);
  EXPECT_EQ(gMapTools, (std::vector<std::vector<i32>>{{17, 0, 4, 2, -1, -1}}));
}

TEST_F(MainListsTest, TheLargeSetKeepsEachListsRowAndTakesTheShownIds) {
  SetMainListMode(1, 1);
  SelectMainListStation(3);
  SelectMainListTrain(2);
  SelectMainListCompany(2);
  SelectMainListPlayer(1);
  auto selections = [] {
    std::vector<i32> s;
    for (i32 id : {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_COMPANIES, MAIN_LIST_PLAYERS})
      s.push_back(List(id)->selection);
    return s;
  };
  const std::vector<i32> selected = selections();
  EXPECT_EQ(selected, (std::vector<i32>{1, 0, 1, 0}));
  // The station rows are taller (their cargo pictures and names): fewer of them.
  const struct {
    i32 large, rows, stationRows, buttonY, normal, pressed;
  } kSizes[] = {{1, 12, 6, 112, 2, 3}, {0, 4, 2, 511, 4, 5}, {1, 12, 6, 112, 2, 3}};
  for (const auto& s : kSizes) {
    SetMainListSize(s.large);
    EXPECT_EQ(gMainListLarge, s.large);
    for (i32 id : {MAIN_LIST_STATIONS, MAIN_LIST_TRAINS, MAIN_LIST_COMPANIES, MAIN_LIST_PLAYERS})
      EXPECT_EQ(List(id)->visibleRows, id == MAIN_LIST_STATIONS ? s.stationRows : s.rows)
          << "list " << id << ", large " << s.large;
    EXPECT_EQ(List(MAIN_LIST_TRAINS + MAIN_LIST_LARGE_OFFSET)->visibleRows, s.large ? 4 : 12);
    EXPECT_TRUE(Main(MAIN_LIST_TRAINS)->IsShown());
    EXPECT_FALSE(Main(MAIN_LIST_TRAINS + MAIN_LIST_LARGE_OFFSET)->IsShown());
    EXPECT_EQ(selections(), selected) << "large " << s.large;
    const auto* size = dynamic_cast<Button*>(Main(222));
    EXPECT_EQ(size->rec.x, 290);
    EXPECT_EQ(size->rec.y, s.buttonY);
    EXPECT_EQ(size->normalFrame, s.normal);
    EXPECT_EQ(size->pressedFrame, s.pressed);
    EXPECT_EQ((Main(337)->flags & CTRLF_SHOWN) != 0, s.large == 1);
    EXPECT_EQ((Main(338)->flags & CTRLF_SHOWN) != 0, s.large == 1);
    EXPECT_EQ((Main(330)->flags & CTRLF_SHOWN) != 0, s.large == 0);
  }
  // The size asked for again changes nothing.
  List(MAIN_LIST_TRAINS)->Select(-1, false);
  SetMainListSize(1);
  EXPECT_EQ(List(MAIN_LIST_TRAINS)->selection, -1);
}

TEST_F(MainListsTest, TrainRowsCarryTheirRunningModeButtons) {
  SetMainListMode(1, 1);
  Train* train = GetTrain(2);
  auto button = [] { return dynamic_cast<Picture*>(Main(RUN_MODE_BUTTON_FIRST)); };
  ASSERT_NE(button(), nullptr);
  EXPECT_EQ(button()->parent, List(MAIN_LIST_TRAINS));
  EXPECT_EQ(button()->rec.group, 301);
  EXPECT_EQ(button()->frame, train->runMode + 2);
  const std::string hint = std::string("\n") + GetText(185);
  EXPECT_EQ(std::string(button()->statusText), GetText(1110) + hint);  // normal running
  const struct {
    i32 mode, text;
  } kModes[] = {{0, 1109}, {1, 1112}, {3, 1111}};
  for (const auto& m : kModes) {
    ShowMainListTrainRunMode(2, m.mode);
    EXPECT_EQ(button()->frame, m.mode + 2);
    EXPECT_EQ(std::string(button()->statusText), GetText(m.text) + hint);
  }
  // A refill without the train takes its button away.
  gLocalCompanyId = 0;
  FillMainTrainList();
  EXPECT_EQ(Main(RUN_MODE_BUTTON_FIRST), nullptr);
}

TEST_F(MainListsTest, StationRowsAreTheCompactCargoList) {
  DrawStationListRow(MAIN_LIST_STATIONS, 0, "", 3, 220, 536, 500, 48, 0);
  ASSERT_EQ(gCargoLists.size(), 1u);
  const CargoListCall& c = gCargoLists[0];
  EXPECT_EQ(c.listId, -1);
  EXPECT_EQ(c.item, -1);
  EXPECT_EQ(c.text, "");
  EXPECT_EQ(c.station, 3);
  EXPECT_EQ(c.x, 220);
  EXPECT_EQ(c.y, 536);
  EXPECT_EQ(c.w, 500);
  EXPECT_EQ(c.h, 48);
  EXPECT_EQ(c.compact, 1);
  EXPECT_EQ(gCargoListCompact, 0);
}

TEST(TrainRowCoins, CoinsRowsAndTheLastCoinsPart) {
  const i32 x = 100, y = 200, w = 500, h = 48;
  const struct {
    i32 revenue, drawn, rows, captionRight, lastClip;
  } kCases[] = {{9999, 1, 1, x + w - 10 - 5, 0},         {25000, 3, 1, x + w - 10 - 15, 3},
                {470000, 48, 2, x + w - 10 - 230, 7},    {2000000, 138, 3, x + w - 10 - 230, 0},
                {-15000, 0, 1, x + w - 10, 0}};
  for (const auto& c : kCases) {
    CoinPlace places[138];
    const TrainRowCoins coins = LayOutTrainRowCoins(c.revenue, x, y, w, h, places);
    EXPECT_EQ(coins.count, c.drawn) << c.revenue;
    EXPECT_EQ(coins.rows, c.rows) << c.revenue;
    EXPECT_EQ(coins.captionRight, c.captionRight) << c.revenue;
    if (coins.count == 0) continue;
    // Coin i in row i / 46 and column i % 46, from the row's right end up.
    const i32 last = coins.count - 1;
    EXPECT_EQ(places[last].x, x + w - 10 - 5 * (last % 46)) << c.revenue;
    EXPECT_EQ(places[last].y, y + h + c.rows - 30 - 5 * (last / 46)) << c.revenue;
    EXPECT_EQ(places[last].clipLeft, c.lastClip) << c.revenue;
    for (i32 i = 0; i < last; ++i) ASSERT_EQ(places[i].clipLeft, 0) << c.revenue << " coin " << i;
  }
}

TEST(TrainRowProgress, HowFarTheTrainHasComeOnItsRoute) {
  constexpr i32 kCell = 64 << 16;
  const struct {
    i32 n, k, position, length;
    f64 progress;
  } kCases[] = {
      {1, 0, 32 << 16, kCell, 0.0},               // one step: nothing to show
      {4, 4, 0, kCell, 1.0},                      // past the last step
      {4, 9, 0, kCell, 1.0},
      {4, 0, 20 << 16, kCell, 0.0},               // before the middle of the first cell: below 0
      {4, 0, 48 << 16, kCell, 16.0 / 224},        // (48 - 32) / (64 + 256 - 96)
      {4, 2, 32 << 16, kCell, 128.0 / 192},       // (32 + 64 + 32) / (256 - 64)
      {4, 3, 32 << 16, kCell, 192.0 / 224},       // the last step: (32 + 128 + 32) / (64 + 128 + 32)
      {4, 3, 63 << 16, kCell, 1.0},               // 223 / 224 is past 0.995
      {4, 2, 32 << 16, 0, 0.0},                   // a segment without length
  };
  for (const auto& c : kCases) {
    EXPECT_DOUBLE_EQ(GetTrainRouteProgress(c.n, c.k, c.position, c.length), c.progress)
        << c.n << " " << c.k << " " << (c.position >> 16) << " " << (c.length >> 16);
  }
  EXPECT_EQ(GetTrainProgressLength(0.5, 500), 250);
  EXPECT_EQ(GetTrainProgressLength(1.0, 500), 500);
  EXPECT_EQ(GetTrainProgressLength(0.0, 500), 0);
}

TEST(TrainRowDial, EntryBySpeedUpToEighty) {
  EXPECT_EQ(GetSpeedDialEntry(0), 0);
  EXPECT_EQ(GetSpeedDialEntry(40), 24);
  EXPECT_EQ(GetSpeedDialEntry(80), 49);
  EXPECT_EQ(GetSpeedDialEntry(81), 49);
  EXPECT_EQ(GetSpeedDialEntry(300), 49);
}

TEST_F(MainListsTest, WarningSymbolsStandRightToLeft) {
  Train* train = GetTrain(2);
  const i32 model = GetTrainEngineModel(train);
  ASSERT_GE(model, 0);
  const EngineModel saved = gEngineModels[model];
  WarningSymbol symbols[7];
  EXPECT_EQ(ListTrainWarningSymbols(train, 300, 100, symbols), 0);

  gEngineModels[model].powerKind = POWER_STEAM;
  train->waterSupply = train->gradeSupply = train->wearSupply = 1.0f;
  train->brokenDown = train->wrecked = train->robbed = 1;
  train->flags |= TRAIN_FLAG_NO_POWER;
  ASSERT_EQ(ListTrainWarningSymbols(train, 300, 100, symbols), 7);
  const i32 kEntries[7] = {1, 2, 3, 4, 5, 6, 7};
  const i32 kX[7] = {287, 256, 227, 208, 178, 153, 126};
  for (i32 i = 0; i < 7; ++i) {
    EXPECT_EQ(symbols[i].entry, kEntries[i]) << i;
    EXPECT_EQ(symbols[i].x, kX[i]) << i;
    EXPECT_EQ(symbols[i].y, 96) << i;
  }
  // Water warns only for steam; full supplies do not warn.
  gEngineModels[model].powerKind = POWER_DIESEL;
  train->gradeSupply = train->wearSupply = 1.5f;
  train->brokenDown = train->wrecked = 0;
  train->flags &= ~TRAIN_FLAG_NO_POWER;
  ASSERT_EQ(ListTrainWarningSymbols(train, 300, 100, symbols), 1);
  EXPECT_EQ(symbols[0].entry, 7);
  EXPECT_EQ(symbols[0].x, 273);
  gEngineModels[model] = saved;
}

TEST_F(MainListsTest, ADeletedTrainIsLetGoOfEverywhere) {
  SetMainListMode(1, 1);
  SelectMainListTrain(2);
  ASSERT_EQ(gInfoPanelMode, PANEL_MODE_TRAIN);
  gGameState.InfoPanelPinned = 1;
  gFollowedTrainId = 2;
  gSelectedTrainId = 2;
  ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
  ASSERT_EQ(gScreenMode, SCREEN_TRAIN_DETAIL);
  gFollowedTrainId = 2;  // leaving the main screen let go of it already
  DeleteTrain(2);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  EXPECT_EQ(gInfoPanelMode, PANEL_MODE_DEFAULT);
  EXPECT_EQ(gGameState.InfoPanelPinned, 0);
  EXPECT_EQ(gMainListTrain, 0);
  EXPECT_EQ(gSelectedTrainId, 0);
  EXPECT_EQ(gFollowedTrainId, 0);
  EXPECT_EQ(Values(MAIN_LIST_TRAINS), (std::vector<i32>{3, 4}));
}

TEST_F(MainListsTest, ADeletedTrainLeavesTheTrainListScreen) {
  ChangeScreenMode(SCREEN_TRAIN_LIST, 1);
  // The screen's list of Tester_Lines' three trains loses the deleted one's row.
  Window* window = GetScreenWindow(SCREEN_TRAIN_LIST);
  ASSERT_NE(window, nullptr);
  auto* list = dynamic_cast<ListBox*>(window->FindControl(1301));
  ASSERT_NE(list, nullptr);
  ASSERT_EQ(list->itemCount, 3);
  DeleteTrain(2);
  EXPECT_EQ(gScreenMode, SCREEN_TRAIN_LIST);
  ASSERT_EQ(list->itemCount, 2);
  EXPECT_EQ(list->GetValue(0), 3);
  EXPECT_EQ(list->GetValue(1), 4);
}

}  // namespace
