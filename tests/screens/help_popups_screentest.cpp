// Right-click help on the fixture game: which pop-up each control opens and
// how (the box journal), the map pick on the drawn main view, and the
// building pop-up's sections, heights, offers and editor fields. The other
// objects' pop-ups belong to later modules: recording fakes stand in.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/surface.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/message_box.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "mapview/draw_queue.h"
#include "scenario/editor_services.h"
#include "screens/building_info.h"
#include "screens/info_popups.h"
#include "screens/map_pick.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "support/screen_support.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/projection.h"
#include "world/world_engine.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

// The pop-ups of later modules, recorded: (name, id, held).
struct PopupCall {
  std::string name;
  i32 id;
  i32 held;
  bool operator==(const PopupCall&) const = default;
};
std::vector<PopupCall> gPopups;
int ShowTrainInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"train", id, held}), 0; }
int ShowCarInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"car", id, held}), 0; }
int ShowPlayerInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"player", id, held}), 0; }
int ShowCompanyInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"company", id, held}), 0; }
int ShowManagerInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"manager", id, held}), 0; }
int ShowCityInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"city", id, held}), 0; }
int ShowTerritoryInfo(i32, i32, i32 id, i32 held) { return gPopups.push_back({"territory", id, held}), 0; }
int ShowCarTypeInfo(i32, i32, i32 id, i32 held, const char*) { return gPopups.push_back({"cartype", id, held}), 0; }
// The station pop-up's cargo list: the station and the pop-up layout flag.
std::vector<std::pair<i32, i32>> gCargoLists;
void DrawStationCargoList(i32, i32, const char*, i32 station, i32, i32, i32, i32, i32) {
  gCargoLists.emplace_back(station, gCargoListPopup);
}

namespace {

constexpr i32 kLumberMill = 1;  // the fixture's mill at 40,20, for sale in Eastland

// What each box held when it was built: its extra controls.
struct BoxControls {
  i32 style;
  bool buy, sell, editorSwitch, editorCount, picture;
  i32 height;
  bool facesCoverButtons;  // the buy or sell button's faces fill it, so its caption sits on them
};
std::vector<BoxControls> gBoxControls;
void (*gChainedObserver)(Window*, const char*, i32) = nullptr;
// A box of this text, once answered, is followed by a click on 104 for the box under it.
std::string gThenCloseBelow;
// Both faces of the button reach its right and bottom edges: the caption,
// centred in the button's rectangle, then stands inside the picture.
bool FacesCover(const Control* control) {
  const Button* button = static_cast<const Button*>(control);
  for (i16 frame : {button->normalFrame, button->pressedFrame}) {
    ImageEntry* face = button->bank ? button->bank->GetEntry(frame) : nullptr;
    if (!face || GetImageRight(face, 0) < button->rec.width || GetImageBottom(face, 0) < button->rec.height) return false;
  }
  return true;
}
void ObserveBox(Window* box, const char* text, i32 style) {
  bool covered = true;
  for (i32 id : {BUILDING_BUY_BUTTON, BUILDING_SELL_BUTTON})
    if (const Control* button = box->FindControl(id)) covered = covered && FacesCover(button);
  gBoxControls.push_back({style, box->FindControl(BUILDING_BUY_BUTTON) != nullptr,
                          box->FindControl(BUILDING_SELL_BUTTON) != nullptr,
                          box->FindControl(BUILDING_EDITOR_SWITCH) != nullptr,
                          box->FindControl(BUILDING_EDITOR_COUNT) != nullptr,
                          box->FindControl(BUILDING_INFO_PICTURE) != nullptr, box->rec.height, covered});
  if (gChainedObserver) gChainedObserver(box, text, style);
  if (!gThenCloseBelow.empty() && gThenCloseBelow == text) {
    InputEvent click{};
    click.type = MSG_CLICK;
    click.id = MB_BUTTON_SINGLE;
    PostEvent(&click);
    gThenCloseBelow.clear();
  }
}

class HelpPopupsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gScreenMode, SCREEN_MAIN);
    gChainedObserver = gMessageBoxObserver;
    gMessageBoxObserver = ObserveBox;
    gPopups.clear();
    gCargoLists.clear();
    gBoxControls.clear();
    ClearJournals();
  }
  void TearDown() override {
    gMessageBoxObserver = gChainedObserver;
    gEditorMode = 0;
    gMovieActive = 0;
    ScreenTest::TearDown();
  }
  static Control* Main(i32 id) {
    Window* window = GetScreenWindow(SCREEN_MAIN);
    return window ? window->FindControl(id) : nullptr;
  }
  // A control of the main window tagged with an object, as a layout could tag it.
  static void Tag(i32 id, i32 kind, i32 object) {
    Control* control = Main(id);
    ASSERT_NE(control, nullptr) << id;
    control->rec.objectKind = static_cast<u16>(kind);
    control->rec.objectId = static_cast<u16>(object);
  }
};

// A point of the main view where the pick finds that object, near the
// ground centre of the cell; false when none is within 24 pixels.
bool PointOver(i32 kind, i32 id, i32 cellX, i32 cellY, InputEvent* at) {
  Control* view = FindMainMapView();
  i32 px = 0, py = 0;
  if (!view || !ProjectCellGroundCentre(&static_cast<MapView*>(view)->view, cellX, cellY, &px, &py)) return false;
  for (i32 dy = -24; dy <= 24; dy += 2)
    for (i32 dx = -24; dx <= 24; dx += 2) {
      InputEvent probe{};
      probe.type = MSG_RBUTTONDOWN;
      probe.source = view;
      probe.x = view->ScreenLeft() + px + dx;
      probe.y = view->ScreenTop() + py + dy;
      if (probe.x < view->ScreenLeft() || probe.y < view->ScreenTop()) continue;
      if (PickMapObject(&probe, -1, -1) == kind && gPickId == id) {
        *at = probe;
        return true;
      }
    }
  return false;
}

// The cell the main view shows at the screen point, described.
std::string CellTextAt(const InputEvent& at) {
  Control* view = FindMainMapView();
  i32 cx = -1, cy = -1;
  PickCellAtScreen(&static_cast<MapView*>(view)->view, at.x - view->ScreenLeft(), at.y - view->ScreenTop(), &cx, &cy,
                   1);
  char text[2048];
  FormatCellDescription(text, sizeof text, cx, cy);
  return text;
}


TEST_F(HelpPopupsTest, ListRowsOpenTheirPopupsHeldAndEmptyRowsNothing) {
  auto* stations = dynamic_cast<ListBox*>(Main(313));
  ASSERT_NE(stations, nullptr);
  ASSERT_GT(stations->itemCount, 0);
  const i32 station = stations->GetValue(0);
  AnswerBox("", 0);
  EXPECT_EQ(ShowInfoPopup(100, 100, 313, 0), 1);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, MB_STYLE_HELP);
  ASSERT_EQ(gCargoLists.size() > 0, true) << "the station pop-up draws its cargo list";
  EXPECT_EQ(gCargoLists.back(), std::make_pair(station, 1));
  EXPECT_EQ(gCargoListPopup, 0);
  EXPECT_EQ(gStationInfoId, -1);

  // Below the last row: taken, and nothing shows at all.
  ClearJournals();
  EXPECT_EQ(ShowInfoPopup(100, 100, 313, -1), 1);
  EXPECT_TRUE(Boxes().empty());

  SetMainListMode(1, 0);
  auto* trains = dynamic_cast<ListBox*>(Main(317));
  ASSERT_NE(trains, nullptr);
  ASSERT_GT(trains->itemCount, 0);
  EXPECT_EQ(ShowInfoPopup(100, 100, 317, 0), 1);
  EXPECT_EQ(gPopups, (std::vector<PopupCall>{{"train", trains->GetValue(0), 1}}));
}

TEST_F(HelpPopupsTest, CompanyAndPlayerRowsBelowOneShowNothing) {
  SetMainListMode(3, 0);
  auto* companies = dynamic_cast<ListBox*>(Main(321));
  ASSERT_NE(companies, nullptr);
  std::vector<PopupCall> expected;
  for (i32 row = 0; row < companies->itemCount; ++row) {
    EXPECT_EQ(ShowInfoPopup(10, 10, 321, row), 1);
    if (companies->GetValue(row) >= 1) expected.push_back({"company", companies->GetValue(row), 1});
  }
  EXPECT_EQ(gPopups, expected);
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HelpPopupsTest, ScreenControlsAndTagsDispatchAsWritten) {
  gSelectedPlayerId = 4;
  Company* company = GetCompany(1);
  ASSERT_NE(company, nullptr);
  gSelectedCompanyId = 1;
  // 1005 the selected player; 1619 the chairman; 1620 the manager; 1908 the player shown.
  EXPECT_EQ(ShowInfoPopup(0, 0, 1005, -1), 1);
  EXPECT_EQ(ShowInfoPopup(0, 0, 1619, -1), 1);
  EXPECT_EQ(ShowInfoPopup(0, 0, 1620, -1), 1);
  EXPECT_EQ(ShowInfoPopup(0, 0, 1908, -1), 1);
  gSelectedPlayerId = 0;
  EXPECT_EQ(ShowInfoPopup(0, 0, 1908, -1), 1);
  EXPECT_EQ(gPopups, (std::vector<PopupCall>{{"player", 4, 1},
                                             {"player", company->chairman, 1},
                                             {"manager", company->manager, 1},
                                             {"player", 4, 1}}));

  // Tags of the existing objects open their pop-ups held.
  ASSERT_NE(GetTrainByIndex(0), nullptr);
  const TrainCarIds cars = GetTrainCarIds(GetTrainByIndex(0));
  ASSERT_FALSE(cars.empty());
  const i32 car = cars[0];
  const TrainCar* carRecord = GetTrainCar(car);
  ASSERT_NE(carRecord, nullptr);
  const i32 carryingPassengers = FindCarTypeForCargo(0);
  ASSERT_GT(carryingPassengers, 0);
  gPopups.clear();
  struct Case {
    i32 kind, id;
    PopupCall expected;
  };
  const Case cases[] = {
      {INFO_TRAIN, GetTrainByIndex(0)->id, {"train", GetTrainByIndex(0)->id, 1}},
      {INFO_COMPANY, 1, {"company", 1, 1}},
      {INFO_PLAYER, 4, {"player", 4, 1}},
      {INFO_CAR, car, {"cartype", carRecord->carType, 1}},
      {INFO_CAR_TYPE, 3, {"cartype", 3, 1}},
      {INFO_CARGO, 0, {"cartype", carryingPassengers, 1}},
      {INFO_TERRITORY, 2, {"territory", 2, 1}},
  };
  for (const Case& c : cases) {
    gPopups.clear();
    Tag(267, c.kind, c.id);
    EXPECT_EQ(ShowInfoPopup(0, 0, 267, -1), 1) << c.kind;
    EXPECT_EQ(gPopups, std::vector<PopupCall>{c.expected}) << c.kind;
  }

  // Kind 9, tags that name nothing and an untagged control: the help text.
  const struct {
    i32 kind, id;
  } nothing[] = {{9, 1}, {0, 0}, {INFO_CAR_TYPE, 999}, {INFO_CARGO, 46}, {INFO_STATION, 29},
                 {INFO_TRAIN, 49}, {INFO_COMPANY, 99}, {INFO_PLAYER, 0}, {INFO_CAR, 0}, {INFO_TERRITORY, 0}};
  gPopups.clear();
  for (const auto& n : nothing) {
    Tag(267, n.kind, n.id);
    EXPECT_EQ(ShowInfoPopup(0, 0, 267, -1), 0) << n.kind << " " << n.id;
  }
  EXPECT_TRUE(gPopups.empty());
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(HelpPopupsTest, AChairmanlessCompanyFallsBackToTheTag) {
  Company* company = GetCompany(1);
  ASSERT_NE(company, nullptr);
  gSelectedCompanyId = 1;
  const i32 chairman = company->chairman;
  company->chairman = 0;
  // No such control on the main screen: kind 0, the help text.
  EXPECT_EQ(ShowInfoPopup(0, 0, 1619, -1), 0);
  EXPECT_TRUE(gPopups.empty());
  company->chairman = chairman;
}

TEST_F(HelpPopupsTest, TooltipsUseHelpBoxesAndNoneDuringAMovie) {
  const std::string empty = GetText(450);
  AnswerBox(empty, 0);
  AnswerBox("the help", 0);
  ShowTooltip(10, 10, "");
  ShowTooltip(10, 10, "the help");
  gMovieActive = 1;
  ShowTooltip(10, 10, "not during a movie");
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, empty);
  EXPECT_EQ(Boxes()[0].style, MB_STYLE_HELP);
  EXPECT_EQ(Boxes()[1].text, "the help");
}

TEST_F(HelpPopupsTest, APickFindsTheBuildingDrawnOverThePointAndRestoresTheDrawing) {
  Control* view = FindMainMapView();
  ASSERT_NE(view, nullptr);
  const Building* mill = GetBuilding(kLumberMill);
  ASSERT_NE(mill, nullptr);
  i32 px = 0, py = 0;
  ASSERT_TRUE(ProjectCellGroundCentre(&static_cast<MapView*>(view)->view, mill->mainX, mill->mainY, &px, &py));
  InputEvent at{};
  at.type = MSG_RBUTTONDOWN;
  at.x = view->ScreenLeft() + px;
  at.y = view->ScreenTop() + py;
  at.source = view;
  ASSERT_TRUE(at.x >= view->ScreenLeft() && at.y >= view->ScreenTop());

  // The sample's mill is a small picture around its cell: the first point
  // near the cell's ground centre that picks anything must pick the mill.
  bool found = false;
  for (i32 dy = -24; dy <= 24 && !found; dy += 2)
    for (i32 dx = -24; dx <= 24 && !found; dx += 2) {
      InputEvent probe = at;
      probe.x += dx;
      probe.y += dy;
      if (PickMapObject(&probe, -1, -1) == PICKED_NOTHING) continue;
      found = true;
      at = probe;
    }
  ASSERT_TRUE(found) << "nothing is drawn near the mill's cell";
  const size_t pixel = static_cast<size_t>(at.y) * gScreen.width + at.x;
  const u16 before = gEightBitMode ? static_cast<u8*>(gScreen.pixels)[pixel] : static_cast<u16*>(gScreen.pixels)[pixel];
  const ChangedArea area = gChangedArea;
  gAnimationPass = 0;
  gMeasureOnly = 1;
  gClipToChangedArea = 0;
  EXPECT_EQ(PickMapObject(&at, mill->mainX, mill->mainY), PICKED_BUILDING);
  EXPECT_EQ(gPickId, kLumberMill);
  const u16 after = gEightBitMode ? static_cast<u8*>(gScreen.pixels)[pixel] : static_cast<u16*>(gScreen.pixels)[pixel];
  EXPECT_EQ(after, before);
  EXPECT_EQ(gMeasureOnly, 1);
  EXPECT_EQ(gAnimationPass, 0);
  EXPECT_EQ(gClipToChangedArea, 0);
  EXPECT_EQ(gPickMode, 0);
  EXPECT_EQ(memcmp(&area, &gChangedArea, sizeof area), 0);
  gMeasureOnly = 0;

  // Far above the map, on open sky: nothing.
  at.y = view->ScreenTop();
  at.x = view->ScreenLeft();
  EXPECT_EQ(PickMapObject(&at, -1, -1), PICKED_NOTHING);
}

TEST_F(HelpPopupsTest, ABuildingOnFieldGroundIsFoundWithNothingDrawnOverThePoint) {
  const Building* mill = GetBuilding(kLumberMill);
  ASSERT_NE(mill, nullptr);
  const i32 x = mill->mainX, y = mill->mainY;
  MapCell& cell = *GetMapCell(x, y);
  const u16 terrain = cell.terrain;
  i32 fieldTile = -1, grassTile = -1;
  for (i32 t = 0; t < TILE_COUNT && (fieldTile < 0 || grassTile < 0); ++t) {
    if (gTileTerrainClass[t] == 9 && fieldTile < 0) fieldTile = t;
    if (gTileTerrainClass[t] == 3 && grassTile < 0) grassTile = t;
  }
  ASSERT_GE(fieldTile, 0);
  InputEvent nowhere{};  // no source: nothing is drawn
  cell.terrain = static_cast<u16>(grassTile << TERRAIN_TILE_SHIFT);
  EXPECT_EQ(PickMapObject(&nowhere, x, y), PICKED_NOTHING);
  cell.terrain = static_cast<u16>(fieldTile << TERRAIN_TILE_SHIFT);
  EXPECT_EQ(PickMapObject(&nowhere, x, y), PICKED_BUILDING);
  EXPECT_EQ(gPickId, kLumberMill);
  cell.terrain = terrain;
  EXPECT_EQ(PickMapObject(&nowhere, x + 1000, y), PICKED_NOTHING);
}

TEST_F(HelpPopupsTest, TheBuildingPopupOffersTheBuyOnlyWhereTheRulesAllow) {
  Building* mill = GetBuilding(kLumberMill);
  ASSERT_NE(mill, nullptr);
  ASSERT_EQ(mill->owner, 0);
  ASSERT_EQ(gGameState.DifficultyLevel, 2);
  const BuildingRows rows = GetAvailableBuildingRows(*mill);
  const i32 rowsHeight = BuildingInfoHeight(rows, false);
  EXPECT_EQ(BuildingInfoHeight(rows, true), rowsHeight + 75);

  // Held (right-click help): the section, no offer.
  AnswerBox("", 0);
  ShowBuildingInfo(5, 5, kLumberMill, 1, "", 1);
  ASSERT_EQ(gBoxControls.size(), 1u);
  EXPECT_EQ(gBoxControls[0].style, MB_STYLE_HELP);
  EXPECT_FALSE(gBoxControls[0].buy);
  EXPECT_TRUE(gBoxControls[0].picture);

  // Not held: the buy button, unless a rule says no.
  struct Case {
    const char* what;
    u8 level, rule;
    i32 local, allow;
    bool buy;
  };
  const Case cases[] = {
      {"everything allows", 2, 1, 1, 1, true},   {"purchase not allowed", 2, 1, 1, 0, false},
      {"another level", 1, 1, 1, 1, false},      {"the rule forbids", 2, 0, 1, 1, false},
      {"no local company", 2, 1, 0, 1, false},
  };
  const u8 level = gGameState.DifficultyLevel, rule = gGameState.RuleFlags[RULE_BUY_INDUSTRIES];
  const i32 local = gLocalCompanyId;
  for (const Case& c : cases) {
    gBoxControls.clear();
    gGameState.DifficultyLevel = c.level;
    gGameState.RuleFlags[RULE_BUY_INDUSTRIES] = c.rule;
    gLocalCompanyId = c.local ? local : 0;
    AnswerBox("", MB_BUTTON_SINGLE);
    ShowBuildingInfo(-1, -1, kLumberMill, 0, "", c.allow);
    ASSERT_EQ(gBoxControls.size(), 1u) << c.what;
    EXPECT_EQ(gBoxControls[0].buy, c.buy) << c.what;
    EXPECT_FALSE(gBoxControls[0].sell) << c.what;
    EXPECT_TRUE(gBoxControls[0].facesCoverButtons) << c.what;
  }
  gGameState.DifficultyLevel = level;
  gGameState.RuleFlags[RULE_BUY_INDUSTRIES] = rule;
  gLocalCompanyId = local;
  EXPECT_EQ(gBuildingInfoId, -1);
  EXPECT_EQ(gBuildingTitleFont, nullptr);
}

TEST_F(HelpPopupsTest, ABuyPostsTheTradeAndClosesTheBoxARefusalKeepsIt) {
  Building* mill = GetBuilding(kLumberMill);
  ASSERT_NE(mill, nullptr);
  Company* company = GetLocalCompany();
  ASSERT_NE(company, nullptr);
  // Refused: the company cannot pay; its own box, then the pop-up stays until its button.
  const f64 cash = company->accounts[ACCT_CASH];
  company->accounts[ACCT_CASH] = 1;
  AnswerBox("", BUILDING_BUY_BUTTON);
  AnswerBox(GetText(2289), MB_BUTTON_SINGLE);
  gThenCloseBelow = GetText(2289);
  EXPECT_EQ(ShowBuildingInfo(-1, -1, kLumberMill, 0, "", 1), MB_BUTTON_SINGLE);
  EXPECT_TRUE(Commands().empty());
  company->accounts[ACCT_CASH] = cash;

  // Accepted: CMD_TRADE_BUILDING posted, the box closed by the buy.
  ClearJournals();
  AnswerBox("", BUILDING_BUY_BUTTON);
  EXPECT_EQ(ShowBuildingInfo(-1, -1, kLumberMill, 0, "", 1), BUILDING_BUY_BUTTON);
  ASSERT_EQ(Commands().size(), 1u);
  GameCommandHeader header;
  memcpy(&header, Commands()[0].data(), sizeof header);
  EXPECT_EQ(header.type, CMD_TRADE_BUILDING);
  ASSERT_EQ(static_cast<i32>(GetBuilding(kLumberMill)->owner), company->id);

  // Now the owner's: the sell button, and selling posts alike.
  ClearJournals();
  gBoxControls.clear();
  AnswerBox("", BUILDING_SELL_BUTTON);
  EXPECT_EQ(ShowBuildingInfo(-1, -1, kLumberMill, 0, "", 1), BUILDING_SELL_BUTTON);
  ASSERT_EQ(gBoxControls.size(), 1u);
  EXPECT_TRUE(gBoxControls[0].sell);
  EXPECT_FALSE(gBoxControls[0].buy);
  EXPECT_TRUE(gBoxControls[0].facesCoverButtons);
  EXPECT_EQ(Commands().size(), 1u);
}

TEST_F(HelpPopupsTest, ProfitabilityLevelsAndProductionCounts) {
  const struct {
    i32 value, level;
  } levels[] = {{0, 0}, {74, 0}, {75, 1}, {174, 4}, {175, 5}, {1000, 5}};
  for (const auto& l : levels) EXPECT_EQ(ProfitabilityLevel(l.value), l.level) << l.value;
  EXPECT_STREQ(GetText(2466 + ProfitabilityLevel(74)), GetText(2466));
  EXPECT_STREQ(GetText(2466 + ProfitabilityLevel(175)), GetText(2471));

  const struct {
    const char* text;
    u8 before, after;
  } counts[] = {{"200", 0x85, 0xFF}, {"5", 0x80, 0x85}, {"-5", 0x07, 0x00}, {"12a", 0x83, 0x83}, {"127", 0, 127}};
  for (const auto& c : counts) EXPECT_EQ(ApplyProductionCount(c.before, c.text), c.after) << c.text;
}

TEST_F(HelpPopupsTest, TheEditorEditsTheProductionByteUnderTheRuleFlag) {
  Building* mill = GetBuilding(kLumberMill);
  ASSERT_NE(mill, nullptr);
  gEditorMode = 1;
  const u8 flag = gScenarioSettings.keepWaitingLoads;
  gScenarioSettings.keepWaitingLoads = 1;
  mill->quota = 0x05;
  AnswerBox("", MB_BUTTON_SINGLE);
  ShowBuildingInfo(-1, -1, kLumberMill, 0, "", 0);
  ASSERT_EQ(gBoxControls.size(), 1u);
  EXPECT_TRUE(gBoxControls[0].editorSwitch);
  EXPECT_TRUE(gBoxControls[0].editorCount);
  EXPECT_FALSE(gBoxControls[0].picture);

  // The switch changes bit 7 only; the field the count only.
  gBuildingInfoId = kLumberMill;
  InputEvent toggle{};
  toggle.type = MSG_COMMAND;
  toggle.id = BUILDING_EDITOR_SWITCH;
  toggle.a = 1;
  EXPECT_EQ(HandleBuildingInfo(nullptr, &toggle), 0);
  EXPECT_EQ(mill->quota, 0x85);
  toggle.a = 0;
  HandleBuildingInfo(nullptr, &toggle);
  EXPECT_EQ(mill->quota, 0x05);
  gBuildingInfoId = -1;
  gScenarioSettings.keepWaitingLoads = flag;
}

// (The fixture's train stands under its station's roof, which is drawn over
// it: the pick finds the station there, as the renderer's order says.)
TEST_F(HelpPopupsTest, TheMapHelpOpensWhatThePickFindsElseDescribesTheCell) {
  // The mill: its pop-up, held, with its production picture and no offer.
  const Building* mill = GetBuilding(kLumberMill);
  ASSERT_NE(mill, nullptr);
  InputEvent at{};
  ASSERT_TRUE(PointOver(PICKED_BUILDING, kLumberMill, mill->mainX, mill->mainY, &at));
  AnswerBox("", 0);
  DescribeMapCell(at.x, at.y);
  ASSERT_EQ(gBoxControls.size(), 1u);
  EXPECT_EQ(gBoxControls[0].style, MB_STYLE_HELP);
  EXPECT_TRUE(gBoxControls[0].picture);
  EXPECT_FALSE(gBoxControls[0].buy);

  // A station building still placed by the build tool: the cell under it.
  Building* station = nullptr;
  for (i32 n = 0; Building* b = GetBuildingByIndex(n); ++n)
    if (b->kind == 0 && !station) station = b;
  ASSERT_NE(station, nullptr);
  ASSERT_TRUE(PointOver(PICKED_BUILDING, station->id, station->mainX, station->mainY, &at));
  station->previewState = 1;
  const std::string cell = CellTextAt(at);
  gBoxControls.clear();
  AnswerBox(cell, 0);
  DescribeMapCell(at.x, at.y);
  station->previewState = 0;
  ASSERT_EQ(gBoxControls.size(), 1u);
  EXPECT_EQ(Boxes().back().text, cell);
  EXPECT_FALSE(gBoxControls[0].picture);


  // Off the map: text 449.
  Viewport& shown = static_cast<MapView*>(FindMainMapView())->view;
  const i32 originX = shown.originX;
  shown.originX -= 5000;  // the view scrolled far west of the map
  i32 cx, cy;
  EXPECT_FALSE(PickCellAtScreen(&shown, 10, 10, &cx, &cy, 1));
  AnswerBox(GetText(449), 0);
  DescribeMapCell(FindMainMapView()->ScreenLeft() + 10, FindMainMapView()->ScreenTop() + 10);
  shown.originX = originX;
  EXPECT_EQ(Boxes().back().text, GetText(449));
}

}  // namespace
