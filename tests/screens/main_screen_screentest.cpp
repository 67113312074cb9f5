// The in-game screen's handler on the fixture game, through the screen
// dispatcher as the main loop hands it what no window took: the speed
// slider, the key table, the view bookmarks, the overview keys, the city
// search, the incident keys, Esc during a track drag, the tool buttons'
// refusals, the running-mode buttons, the centring on the panel's train
// (whose first car is drawn and picked there) and the editor's player rows;
// and, on the fake clock, the idle ticks' tutorial start events and hints.
// The count of humans, the hint boxes and the event firing are wrapped so
// that a case can set and record them.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/frame_pacing.h"
#include "engine/preferences.h"
#include "engine/input_queue.h"
#include "game/frame_step.h"
#include "game/game_main.h"
#include "game_date.h"
#include "sim/game_clock.h"
#include "gui/button.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/draw_queue.h"
#include "mapview/viewport.h"
#include "scenario/editor_services.h"
#include "screens/main_lists.h"
#include "screens/main_screen.h"
#include "screens/map_pick.h"
#include "screens/screen_manager.h"
#include "screens/status_fields.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/train.h"
#include "support/fake_platform.h"
#include "support/screen_support.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/world_create.h"
#include "world/world_pools.h"

namespace {
i32 gHumans = 1;
std::vector<i32> gHints;
std::vector<std::pair<i32, i32>> gFired;  // trigger, effects suppressed
}  // namespace

extern "C" i32 __wrap__Z17CountHumanPlayersv() { return gHumans; }
// A hint "shows" as the real one records it, without its box.
extern "C" void __wrap__Z16ShowTutorialHinti(i32 n) {
  if (!gPreferences || !gPreferences->showHints || gPreferences->hintsShown[n]) return;
  gPreferences->hintsShown[n] = 1;
  gHints.push_back(n);
  gLastHintTicks = PlatformTicks();
}
extern "C" void __wrap__Z10FireEventsi(i32 trigger) { gFired.push_back({trigger, gSuppressEventEffects}); }

namespace {

enum : i32 {
  KEY_UP = 273, KEY_DOWN = 274, KEY_RIGHT = 275, KEY_LEFT = 276, KEY_F5 = 286, KEY_F6 = 287,
  SHIFT = INPUT_LEFT_SHIFT, CTRL = INPUT_CTRL,
};

class MainScreenTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    gMainListStation = gMainListTrain = gMainListCompany = gMainListPlayer = 0;
    gHumans = 1;
    gHints.clear();
    gFired.clear();
    gTutorialTimers = {};
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gScreenMode, SCREEN_MAIN);
    gFired.clear();
    ClearJournals();
  }
  void TearDown() override {
    gEditorMode = 0;
    gTrackDragActive = 0;
    ScreenTest::TearDown();
  }

  static int Send(i32 type, i32 id, intptr_t a = 0, intptr_t b = 0, i32 c = 0, i32 x = 0, i32 y = 0) {
    InputEvent msg = {};
    msg.type = type;
    msg.id = id;
    msg.a = a;
    msg.b = b;
    msg.c = c;
    msg.x = x;
    msg.y = y;
    return DispatchScreenMessage(&msg);
  }
  static int Key(i32 key, i32 mods = 0) { return Send(MSG_KEYDOWN, 0, key, key < 256 ? key : 0, mods); }
  static Viewport* View() { return &static_cast<MapView*>(FindMainMapView())->view; }
  static Button* MainButton(i32 id) {
    return dynamic_cast<Button*>(GetScreenWindow(SCREEN_MAIN)->FindControl(id));
  }
  // The commands of one type the executor ran.
  std::vector<std::vector<u8>> CommandsOf(i32 type) const {
    std::vector<std::vector<u8>> out;
    for (const auto& c : Commands())
      if (static_cast<i32>(LoadLe32(c.data())) == type) out.push_back(c);
    return out;
  }
};

TEST_F(MainScreenTest, TheSpeedSliderPostsOnlyAChangedSpeed) {
  // The track's top is 370 in play; y below the top gives 10, far down 0.
  gGameState.Speed = 3;
  struct Press {
    i32 y, speed;
    bool posted;
  };
  const Press presses[] = {{360, 10, true}, {375, 10, false}, {378, 9, true}, {390, 5, true}, {401, 0, true}};
  for (const Press& p : presses) {
    ClearJournals();
    EXPECT_EQ(Send(MSG_COMMAND, SPEED_TRACK_CONTROL, 0, 0, 0, 160, p.y), 0);
    EXPECT_EQ(static_cast<i32>(gGameState.Speed), p.speed) << "y " << p.y;
    const auto posted = CommandsOf(CMD_SET_SPEED);
    ASSERT_EQ(posted.size(), p.posted ? 1u : 0u) << "y " << p.y;
    if (p.posted) {
      EXPECT_EQ(posted[0][12], 127);
      EXPECT_EQ(posted[0][13], p.speed);
    }
  }
  // With the editing tools on in play the track starts at 222.
  gGameState.ToolsOption = 1;
  gGameState.Speed = 0;
  Send(MSG_COMMAND, SPEED_TRACK_CONTROL, 0, 0, 0, 160, 227);
  EXPECT_EQ(gGameState.Speed, 10);
  gGameState.ToolsOption = 0;
}

TEST_F(MainScreenTest, TheKeyTableActsAndPassesOtherKeysOn) {
  // Unlisted keys and F5 without a modifier pass on.
  for (i32 key : {i32{'x'}, i32{'a'}, i32{'k'}, i32{KEY_F5}, i32{'z'}}) EXPECT_EQ(Key(key), 1) << key;
  EXPECT_EQ(Key('g', CTRL), 1);

  // The arrows scroll by 60, with Ctrl by 180.
  struct Scroll {
    i32 key, mods, dx, dy;
  };
  const Scroll scrolls[] = {{KEY_UP, 0, 0, -60},  {KEY_DOWN, 0, 0, 60},    {KEY_LEFT, 0, -60, 0},
                            {KEY_RIGHT, 0, 60, 0}, {KEY_UP, CTRL, 0, -180}, {KEY_RIGHT, CTRL, 180, 0}};
  for (const Scroll& s : scrolls) {
    const i32 x = View()->originX, y = View()->originY;
    EXPECT_EQ(Key(s.key, s.mods), 0);
    EXPECT_EQ(View()->originX - x, s.dx) << s.key;
    EXPECT_EQ(View()->originY - y, s.dy) << s.key;
  }

  // "g" and Ctrl+"p" flip their display options and save them.
  const i32 grid = gPreferences->gridLines, cells = gPreferences->option64;
  EXPECT_EQ(Key('g'), 0);
  EXPECT_EQ(Key('p', CTRL), 0);
  EXPECT_EQ(gPreferences->gridLines, !grid);
  EXPECT_EQ(gPreferences->option64, !cells);

  // Ctrl+"t" follows the selected train; without one, text 2342.
  gMainListTrain = 3;
  EXPECT_EQ(Key('t', CTRL), 0);
  EXPECT_EQ(gFollowedTrainId, 3);
  gMainListTrain = 0;
  AnswerBox("T2342", 102);
  EXPECT_EQ(Key('t', CTRL), 0);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, 1);

  // "q" asks; No keeps the game.
  AnswerBox("T358", 103);
  EXPECT_EQ(Key('q'), 0);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].style, 3);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);

  // "d" opens the detail screen of the list panel's selection.
  SetMainListMode(0, 0);
  gMainListStation = 3;
  EXPECT_EQ(Key('d'), 0);
  EXPECT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  EXPECT_EQ(gSelectedStationId, 3);
}

TEST_F(MainScreenTest, BookmarksRestoreTheViewUntilTheWorldGoes) {
  Viewport* view = View();
  const i32 rotation = view->rotation, zoom = view->zoom;
  const i32 x = view->originX, y = view->originY;
  EXPECT_EQ(Key(KEY_F5, CTRL), 0);
  RotateViewport(view, 1);
  ZoomViewport(view, -1);
  ScrollViewport(view, 300, -200);
  ASSERT_NE(view->rotation, rotation);
  EXPECT_EQ(Key(KEY_F5, SHIFT), 0);
  EXPECT_EQ(view->rotation, rotation);
  EXPECT_EQ(view->zoom, zoom);
  EXPECT_EQ(view->originX, x);
  EXPECT_EQ(view->originY, y);
  // A slot never stored does nothing.
  ScrollViewport(view, 120, 0);
  const i32 moved = view->originX;
  EXPECT_EQ(Key(KEY_F6, SHIFT), 0);
  EXPECT_EQ(view->originX, moved);
  EXPECT_EQ(Key(KEY_F6, CTRL), 0);

  // Loading a game destroys the world: the bookmarks are gone, and the first
  // store empties every slot.
  ASSERT_TRUE(LoadFixture());
  view = View();
  ScrollViewport(view, 240, 120);
  const i32 lx = view->originX, ly = view->originY;
  EXPECT_EQ(Key(KEY_F5, SHIFT), 0);
  EXPECT_EQ(view->originX, lx);
  EXPECT_EQ(view->originY, ly);
  StoreViewBookmark(KEY_F5 - 282);
  ScrollViewport(view, 60, 0);
  EXPECT_EQ(Key(KEY_F6, SHIFT), 0);
  EXPECT_EQ(view->originX, lx + 60);
  EXPECT_EQ(Key(KEY_F5, SHIFT), 0);
  EXPECT_EQ(view->originX, lx);
}

TEST_F(MainScreenTest, OverviewKeysOpenSwitchAndCloseTheOverview) {
  ASSERT_NE(MainButton(221), nullptr);
  EXPECT_EQ(Key('7'), 0);
  EXPECT_EQ(gMapTool.kind, MAP_TOOL_OVERVIEW);
  EXPECT_EQ(gMapTool.subType, 1);
  EXPECT_TRUE(MainButton(221)->flags & CTRLF_HIGHLIGHT);
  EXPECT_EQ(Key('9'), 0);
  EXPECT_EQ(gMapTool.kind, MAP_TOOL_OVERVIEW);
  EXPECT_EQ(gMapTool.subType, 3);
  EXPECT_EQ(Key('7'), 0);
  EXPECT_EQ(gMapTool.subType, 1);
  // "7" again on view 1 closes it.
  EXPECT_EQ(Key('7'), 0);
  EXPECT_EQ(gMapTool.kind, 0);
  EXPECT_FALSE(MainButton(221)->flags & CTRLF_HIGHLIGHT);
  // "0" opens view 4.
  EXPECT_EQ(Key('0'), 0);
  EXPECT_EQ(gMapTool.kind, MAP_TOOL_OVERVIEW);
  EXPECT_EQ(gMapTool.subType, 4);
}

TEST_F(MainScreenTest, TheCitySearchFindsAPrefixOfCitiesAndFixedPlacesOnly) {
  // Three places renamed for the case: a city, a fixed place and a growing area.
  std::vector<City*> places;
  for (i32 n = 0; City* city = GetCityByIndex(n); ++n) places.push_back(city);
  ASSERT_GE(places.size(), 3u);
  auto name = [](City* city, const char* text, u8 kind) {
    memset(city->name, 0, sizeof city->name);
    memcpy(city->name, text, strlen(text));
    city->placeKind = kind;
  };
  name(places[0], "Quarry Town", PLACE_KIND_AREA);
  name(places[1], "Quillfield", PLACE_KIND_FIXED);
  name(places[2], "Oakham", PLACE_KIND_CITY);
  struct Case {
    const char* typed;
    City* found;
  };
  const Case cases[] = {{"oak", places[2]}, {"QU", places[1]}, {"quarry", nullptr}, {"", nullptr}, {"Oakhamx", nullptr}};
  for (const Case& c : cases) {
    ClearJournals();
    ScrollViewport(View(), 4000, 4000);
    AnswerBox("T2866", 102, c.typed);
    if (!c.found) AnswerBox("T2867", 102);
    EXPECT_EQ(Key('f', CTRL), 0) << c.typed;
    ASSERT_EQ(Boxes().size(), c.found ? 1u : 2u) << c.typed;
    if (!c.found) continue;
    // The city's centre cell is in the middle of the main view.
    i32 px = 0, py = 0;
    ASSERT_TRUE(ProjectCellGroundCentre(View(), c.found->centreX, c.found->centreY, &px, &py));
    EXPECT_NEAR(px, View()->width / 2, 64) << c.typed;
    EXPECT_NEAR(py, View()->height / 2, 64) << c.typed;
  }
}

TEST_F(MainScreenTest, IncidentKeysActOnlyInSinglePlay) {
  Train* train = GetTrain(3);
  ASSERT_NE(train, nullptr);
  gMainListTrain = 3;
  u8 before[sizeof(Train)];
  memcpy(before, train, sizeof before);
  gHumans = 2;
  EXPECT_EQ(Key('b', CTRL), 0);
  EXPECT_EQ(memcmp(before, GetTrain(3), sizeof before), 0);
  EXPECT_TRUE(Boxes().empty());
  gHumans = 1;
  EXPECT_EQ(Key('b', CTRL), 0);
  EXPECT_NE(memcmp(before, GetTrain(3), sizeof before), 0);
}

TEST_F(MainScreenTest, EscCancelsTheTrackDragThenDropsTheTool) {
  SetMapTool(MAP_TOOL_TRACK, 1, -1, -1, -1, -1);
  ASSERT_EQ(gMapTool.kind, MAP_TOOL_TRACK);
  gTrackDragActive = 1;
  EXPECT_EQ(Send(MSG_KEYUP, 0, 27), 0);
  EXPECT_EQ(gTrackDragActive, 0);
  EXPECT_EQ(gMapTool.kind, MAP_TOOL_TRACK);
  EXPECT_EQ(Send(MSG_KEYUP, 0, 27), 0);
  EXPECT_EQ(gMapTool.kind, 0);
  // With another tool Esc passes on.
  EXPECT_EQ(Send(MSG_KEYUP, 0, 27), 1);
}

TEST_F(MainScreenTest, EachRefusalClearsItsButtonsHighlight) {
  const i32 company = gLocalCompanyId;
  // Play without the editing tools: the cash checks apply.
  gGameState.ToolsOption = 0;
  gToolsEnabled = 0;
  struct Case {
    i32 button;
    i32 rule;           // cleared, or -1
    bool noCompany;
    bool noCash;
    const char* text;
  };
  const Case cases[] = {
      {206, RULE_TRACK, false, false, "T23"},    {206, -1, true, false, "T337"},
      {206, -1, false, true, "T338"},            {207, RULE_BULLDOZE, false, false, "T23"},
      {207, -1, true, false, "T339"},            {208, RULE_STATIONS, false, false, "T23"},
      {208, -1, true, false, "T340"},            {208, -1, false, true, "T341"},
      {212, RULE_TRAINS, false, false, "T23"},   {212, -1, true, false, "T342"},
      {213, RULE_STOCK_MARKET, false, false, "T23"},
  };
  for (const Case& c : cases) {
    ClearJournals();
    Button* button = MainButton(c.button);
    ASSERT_NE(button, nullptr) << c.button;
    if (c.rule >= 0) gGameState.RuleFlags[c.rule] = 0;
    if (c.noCompany) gLocalCompanyId = 0;
    f64 cash = 0;
    if (c.noCash) {
      cash = GetLedgerValue(GetCompany(company), 0);
      PostLedger(GetCompany(company), 0, -cash);
    }
    button->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
    AnswerBox(c.text, 102);
    EXPECT_EQ(Send(MSG_CLICK, c.button), 0) << c.button << " " << c.text;
    ASSERT_EQ(Boxes().size(), 1u) << c.button << " " << c.text;
    EXPECT_EQ(Boxes()[0].style, 1);
    EXPECT_FALSE(button->flags & CTRLF_HIGHLIGHT) << c.button << " " << c.text;
    EXPECT_EQ(gMapTool.kind, 0) << c.button;
    if (c.rule >= 0) gGameState.RuleFlags[c.rule] = 1;
    gLocalCompanyId = company;
    if (c.noCash) PostLedger(GetCompany(company), 0, cash);
  }
  // Allowed, the station button selects its tool; dark again, it drops it.
  MainButton(208)->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
  EXPECT_EQ(Send(MSG_CLICK, 208), 0);
  EXPECT_EQ(gMapTool.kind, MAP_TOOL_STATION);
  MainButton(208)->ClearFlags(CTRLF_HIGHLIGHT);
  EXPECT_EQ(Send(MSG_CLICK, 208), 0);
  EXPECT_EQ(gMapTool.kind, 0);
}

TEST_F(MainScreenTest, RunningModeButtonsPostTheNextMode) {
  const ListBox* list = dynamic_cast<const ListBox*>(GetScreenWindow(SCREEN_MAIN)->FindControl(MAIN_LIST_TRAINS));
  ASSERT_NE(list, nullptr);
  ASSERT_GE(list->itemCount, 2);
  for (i32 item : {0, 1}) {
    ClearJournals();
    const i32 id = list->GetValue(item);
    const i32 mode = GetTrain(id)->runMode;
    EXPECT_EQ(Send(MSG_COMMAND, 7000 + item), 0);
    const auto posted = CommandsOf(CMD_SET_TRAIN_MODE);
    ASSERT_EQ(posted.size(), 1u);
    ASSERT_EQ(posted[0].size(), 15u);
    EXPECT_EQ(LoadLe32(posted[0].data() + 4), 15u);
    EXPECT_EQ(static_cast<i32>(LoadLe16(posted[0].data() + 12)), id);
    EXPECT_EQ(posted[0][14], (mode + 1) % 4);
    EXPECT_EQ(GetTrain(id)->runMode, (mode + 1) % 4);
  }
}

// The images of the main view's last draw that show one train car, in view
// coordinates.
std::vector<std::pair<i32, i32>> gCarDrawn;
i32 gCarWatched = 0;
void NoteWatchedCar() {
  const Control* view = FindMainMapView();
  for (i32 i = 0; i < gDrawQueueCount; ++i) {
    const DrawQueueEntry& e = gDrawQueue[i];
    const i32 x = e.screenX - view->ScreenLeft(), y = e.screenY - view->ScreenTop();
    if (e.kind == DRAW_QUEUE_IMAGE && e.objectKind == OBJECT_TRAIN_CAR && e.objectId == gCarWatched && x >= 0 &&
        y >= 0 && x < view->rec.width && y < view->rec.height)
      gCarDrawn.push_back({x, y});
  }
}

TEST_F(MainScreenTest, ThePanelsTrainComesToTheMiddleOfTheViewDrawnAndPicked) {
  // The local company's train of the fixture, loaded from the saved game,
  // its first car standing at its stop at the middle of its cell.
  const Train* train = nullptr;
  for (i32 n = 0; const Train* t = GetTrainByIndex(n); ++n)
    if (t->onMap && t->company == gLocalCompanyId && GetTrainCar(t->firstCar)) train = t;
  ASSERT_NE(train, nullptr);
  const TrainCar* car = GetTrainCar(train->firstCar);
  ASSERT_EQ(car->subX, 32);
  ASSERT_EQ(car->subY, 32);
  SetInfoPanelMode(PANEL_MODE_TRAIN, train->id, 0, 1);
  ASSERT_EQ(gInfoPanelMode, PANEL_MODE_TRAIN);
  Control* control = FindMainMapView();
  gCarWatched = car->id;
  gDrawQueueFlushObserver = NoteWatchedCar;
  // Paused, then at full speed: the frames of the main loop run before the
  // press, and (paused) between the press and the look.
  for (const i32 speed : {0, 10}) {
    gGameState.Speed = speed;
    for (i32 turn = 0; turn < 4; ++turn) {
      const i32 rotation = View()->rotation;
      const std::string at = "speed " + std::to_string(speed) + " rotation " + std::to_string(rotation);
      // (At full speed one short frame: the year's end is near.)
      for (i32 frame = 0; frame < (speed ? 1 : 5); ++frame) ProcessElapsedTime(speed ? 40 : 100, speed == 0);
      ScrollViewport(View(), -900, 700);
      UpdateScreen(1, 1);  // drawn, as the player sees it before clicking
      EXPECT_EQ(Send(MSG_COMMAND, PANEL_VIEW_CONTROL), 0) << at;
      const i32 cellX = car->cellX, cellY = car->cellY, subX = car->subX, subY = car->subY;
      // The car's cell's ground point as the view's rotation draws it.
      ProjectedQuad quad;
      ASSERT_TRUE(GetCellQuad(rotation, cellX, cellY, &quad));
      i32 px = 0, py = 0;
      ProjectRotatedQuadPoint(rotation, &quad, 32, 32, &px, &py);
      const i32 shift = 7 - View()->zoom;
      EXPECT_EQ((px >> shift) - View()->originX, 512) << at;
      EXPECT_EQ((py >> shift) - View()->originY, 243) << at;
      if (speed == 0)
        for (i32 frame = 0; frame < 5; ++frame) ProcessElapsedTime(100, 1);
      ASSERT_EQ(car->subX, subX) << at;
      ASSERT_EQ(car->subY, subY) << at;
      // The car's picture stands on its own point of the cell: moved at
      // most 1 left and 6 down by its direction.
      ProjectRotatedQuadPoint(rotation, &quad, subX, subY, &px, &py);
      px = (px >> shift) - View()->originX;
      py = (py >> shift) - View()->originY;
      gCarDrawn.clear();
      UpdateScreen(1, 1);
      ASSERT_EQ(gCarDrawn.size(), 1u) << at;
      EXPECT_GE(gCarDrawn[0].first, px - 1) << at;
      EXPECT_LE(gCarDrawn[0].first, px) << at;
      EXPECT_GE(gCarDrawn[0].second, py) << at;
      EXPECT_LE(gCarDrawn[0].second, py + 6) << at;
      // Paused, with the car at the middle of its cell, the right button's
      // pick at the view's middle finds it; in the rotations that show the
      // company's station building in front of its platform, the building.
      if (speed == 0) {
        InputEvent msg = {};
        msg.source = control;
        msg.x = control->ScreenLeft() + 512;
        msg.y = control->ScreenTop() + 243;
        if (rotation < 2) {
          EXPECT_EQ(PickMapObject(&msg, cellX, cellY), PICKED_TRAIN_CAR) << at;
          EXPECT_EQ(gPickId, car->id) << at;
        } else {
          EXPECT_EQ(PickMapObject(&msg, cellX, cellY), PICKED_BUILDING) << at;
          const Building* building = GetBuilding(gPickId);
          const Station* station = building ? GetStation(building->station) : nullptr;
          ASSERT_NE(station, nullptr) << at;
          EXPECT_EQ(station->owner, train->company) << at;
        }
      }
      RotateViewport(View(), 1);
    }
  }
  // At full speed the train ran on.
  EXPECT_TRUE(car->subX != 32 || car->subY != 32) << car->cellX << "," << car->cellY;
  gDrawQueueFlushObserver = nullptr;
}

TEST_F(MainScreenTest, TheEditorsPlayerRowsAddAPlayerAndChangeTheLocalOne) {
  gEditorMode = 1;
  const i32 active = gGameState.gActivePlayers.count;
  // A click on the selected row again (c 1) only selects; a double click (c 2) adds.
  EXPECT_EQ(Send(MSG_ITEM_CLICK, MAIN_LIST_PLAYERS, 0, ADD_PLAYER_ROW, 1), 0);
  EXPECT_EQ(gGameState.gActivePlayers.count, active);
  EXPECT_EQ(Send(MSG_COMMAND, MAIN_LIST_PLAYERS, 0, ADD_PLAYER_ROW, 2), 0);
  EXPECT_EQ(gGameState.gActivePlayers.count, active + 1);
  // The next row makes the next active player local.
  const i32 local = gLocalPlayerId;
  EXPECT_EQ(Send(MSG_COMMAND, MAIN_LIST_PLAYERS, 0, NEXT_LOCAL_PLAYER_ROW, 2), 0);
  EXPECT_NE(gLocalPlayerId, local);
  // With 32 active players the row makes no player.
  while (gGameState.gActivePlayers.count < 32) ASSERT_NE(CreatePlayer(1, "Extra", "", 0), 0);
  EXPECT_EQ(Send(MSG_COMMAND, MAIN_LIST_PLAYERS, 0, ADD_PLAYER_ROW, 2), 0);
  EXPECT_EQ(gGameState.gActivePlayers.count, 32);
}

// ---- Idle ticks on the fake clock ----

class MainScreenIdleTest : public MainScreenTest {
 protected:
  void SetUp() override {
    MainScreenTest::SetUp();
    // Without the frame step (its sleeps move the fake clock) only the
    // waits of the case pass time.
    step = gGameStepHook;
    gGameStepHook = nullptr;
    gGameState.Speed = 0;
    gPreferences->showHints = 1;
    memset(gPreferences->hintsShown, 0, sizeof gPreferences->hintsShown);
    gPreferences->option531 = 0;
    gPreferences->tutorialEventsDone = 1;
    // Cash enough that the short-of-cash hint waits for its case.
    Company* own = GetLocalCompany();
    ASSERT_NE(own, nullptr);
    if (GetLedgerValue(own, 0) < 1000000) PostLedger(own, 0, 1000000 - GetLedgerValue(own, 0));
  }
  void TearDown() override {
    gGameStepHook = step;
    MainScreenTest::TearDown();
  }
  static void Tick() { Send(MSG_NONE, 0); }
  EngineHook step = nullptr;
  static void Wait(u32 ms) { FakePlatform::current->Advance(ms); }
  static bool Shown(i32 hint) {
    for (i32 h : gHints)
      if (h == hint) return true;
    return false;
  }
};

TEST_F(MainScreenIdleTest, TheTutorialFingerprintFiresTheBriefingOnce) {
  // The tutorial's fingerprint: 1870, early in the year, a 300 x 300 map,
  // two active players of whom one is human, a loaded game.
  gPreferences->tutorialEventsDone = 0;
  gGameState.Date.year = 1870;
  gGameState.Date.month = 1;
  const i32 width = gMapWidth, height = gMapHeight, players = gGameState.gActivePlayers.count;
  gMapWidth = gMapHeight = 300;  // pretended: no frame step draws the map meanwhile
  gGameState.gActivePlayers.count = 2;
  gGameState.EngineAvailable[61] = 0;
  Tick();
  Tick();
  gMapWidth = width;
  gMapHeight = height;
  gGameState.gActivePlayers.count = players;
  ASSERT_EQ(gFired.size(), 1u);
  EXPECT_EQ(gFired[0].first, 6);
  EXPECT_GT(gFired[0].second, 0);
  EXPECT_EQ(gSuppressEventEffects, 0);
  EXPECT_EQ(gGameState.EngineAvailable[61], 1);
  EXPECT_EQ(gPreferences->tutorialEventsDone, 1);
  // Saved: a fresh load of the preferences keeps the byte.
  LoadPreferences();
  EXPECT_EQ(gPreferences->tutorialEventsDone, 1);

  // Not the fingerprint (another year): nothing fires.
  gPreferences->tutorialEventsDone = 0;
  gFired.clear();
  gGameState.Date.year = 1871;
  Tick();
  EXPECT_TRUE(gFired.empty());
}

TEST_F(MainScreenIdleTest, HintsComeAfterTheirWaits) {
  const Company* company = GetLocalCompany();
  ASSERT_NE(company, nullptr);
  ASSERT_GT(company->stationCount, 1);
  Tick();
  EXPECT_TRUE(Shown(1));
  // Hint 2: more than 30000 ms after the first tick.
  Wait(30000);
  Tick();
  EXPECT_FALSE(Shown(2));
  Wait(1);
  Tick();
  EXPECT_TRUE(Shown(2));
  // Hint 6 after 10000 ms with no tool, once hints 3 and 4 are seen.
  gPreferences->hintsShown[3] = gPreferences->hintsShown[4] = 1;
  Tick();
  Wait(10000);
  Tick();
  EXPECT_FALSE(Shown(6));
  Wait(1);
  Tick();
  EXPECT_TRUE(Shown(6));
  // Hint 8 with two stations once hint 7 is seen, hint 10 300000 ms later.
  gPreferences->hintsShown[7] = 1;
  Tick();
  EXPECT_TRUE(Shown(8));
  Wait(300000);
  Tick();
  EXPECT_FALSE(Shown(10));
  Wait(1);
  Tick();
  EXPECT_TRUE(Shown(10));
  // Hint 14: short of cash, more than 10000 ms after the last hint.
  Company* own = GetLocalCompany();
  PostLedger(own, 0, 150000 - GetLedgerValue(own, 0));
  Tick();
  Wait(10000);
  Tick();
  EXPECT_FALSE(Shown(14));
  Wait(1);
  Tick();
  EXPECT_TRUE(Shown(14));
}

TEST_F(MainScreenIdleTest, ThePlayedAWhileByteWaitsTenMinutes) {
  Tick();
  Wait(600000);
  Tick();
  EXPECT_EQ(gPreferences->option531, 0);
  Wait(1);
  Tick();
  EXPECT_EQ(gPreferences->option531, 1);
  LoadPreferences();
  EXPECT_EQ(gPreferences->option531, 1);
}

}  // namespace

// A press the player makes while a step runs reaches the queue in the middle
// of the step's clock: posted at the step's first day end.
InputEvent gPressDuringStep;
void PostPressAtDayEnd() {
  if (gPressDuringStep.type == MSG_NONE) return;
  PostEvent(&gPressDuringStep);
  gPressDuringStep = {};
}

// The local company's running train of the fixture.
const Train* LocalTrain() {
  const Train* train = nullptr;
  for (i32 n = 0; const Train* t = GetTrainByIndex(n); ++n)
    if (t->onMap && t->company == gLocalCompanyId && GetTrainCar(t->firstCar)) train = t;
  return train;
}

TEST_F(MainScreenTest, AMovingCarIsPickedWhereTheFrameDrewItAtEveryZoom) {
  // Full speed: a step moves the train by days. The right button is pressed
  // on a car of the frame on the screen while the next step runs; the pick
  // answers with that car although the world has moved since.
  const Train* train = LocalTrain();
  ASSERT_NE(train, nullptr);
  Control* control = FindMainMapView();
  gPreferences->yearEndReport = 2;  // no book at the year's end
  gGameState.Speed = 10;
  gDayEndObserver = PostPressAtDayEnd;
  for (const i32 zoom : {4, 5, 7}) {
    SetViewportZoom(View(), zoom);
    i32 picked = 0, moved = 0;
    for (i32 frame = 0; frame < 40 && picked < 4; ++frame) {
      const std::string at = "zoom " + std::to_string(zoom) + " rotation " + std::to_string(View()->rotation) +
                             " frame " + std::to_string(frame);
      ProcessElapsedTime(100, 0);
      const TrainCar* car = GetTrainCar(train->firstCar);
      ASSERT_NE(car, nullptr) << at;
      if (!car->onMap) continue;
      CentreViewOnObject(control, 0, 0, car->cellX, car->cellY);
      gCarWatched = car->id;
      gCarDrawn.clear();
      gDrawQueueFlushObserver = NoteWatchedCar;
      UpdateScreen(1, 1);  // the frame the player sees
      gDrawQueueFlushObserver = nullptr;
      if (gCarDrawn.empty()) continue;
      // A point of this frame over the car: found by the pick while the
      // world still is as drawn.
      InputEvent press = {};
      press.type = MSG_RBUTTONDOWN;
      press.source = control;
      bool over = false;
      for (i32 dy = 0; dy >= -40 >> (7 - zoom) && !over; dy -= 1)
        for (i32 dx = -3; dx <= 3 && !over; ++dx) {
          press.x = control->ScreenLeft() + gCarDrawn[0].first + dx;
          press.y = control->ScreenTop() + gCarDrawn[0].second + dy;
          over = PickMapObject(&press, -1, -1) == PICKED_TRAIN_CAR && gPickId == car->id;
        }
      if (!over) continue;
      const i32 cellX = car->cellX, cellY = car->cellY, subX = car->subX, subY = car->subY;
      const i32 minute = gGameState.Minute;
      gPressDuringStep = press;
      gPressDuringStep.source = nullptr;
      ProcessElapsedTime(100, 0);
      EXPECT_GT(gGameState.Minute, minute) << at;
      // The clock stopped at the day end where the press came.
      EXPECT_LE(gGameState.Minute - minute, MINUTES_PER_DAY) << at;
      if (car->cellX != cellX || car->cellY != cellY || car->subX != subX || car->subY != subY) ++moved;
      InputEvent msg = {};
      GetGuiMessage(&msg);
      ASSERT_EQ(msg.type, MSG_RBUTTONDOWN) << at;
      msg.source = control;
      EXPECT_EQ(PickMapObject(&msg, -1, -1), PICKED_TRAIN_CAR) << at;
      EXPECT_EQ(gPickId, car->id) << at;
      ++picked;
      RotateViewport(View(), 1);
    }
    EXPECT_GE(picked, 3) << "zoom " << zoom;
    EXPECT_GE(moved, 2) << "zoom " << zoom;
  }
  gDayEndObserver = nullptr;
}

TEST_F(MainScreenTest, PausePressedDuringALongStepStopsTheClockAtItsNextDayEnd) {
  // A slow machine runs steps of a whole second: forty game days at full
  // speed. Pause pressed while one runs stops the clock at the next day end,
  // and the frame waits for the key.
  gPreferences->yearEndReport = 2;  // no book at the year's end
  gGameState.Speed = 10;
  gDayEndObserver = PostPressAtDayEnd;
  ProcessElapsedTime(1000, 0);
  const i32 start = gGameState.Minute;
  ProcessElapsedTime(1000, 0);
  EXPECT_GT(gGameState.Minute - start, 30 * MINUTES_PER_DAY);  // nothing waiting: the whole second
  gPressDuringStep = {};
  gPressDuringStep.type = MSG_KEYDOWN;
  gPressDuringStep.a = KEY_PAUSE;
  const i32 before = gGameState.Minute;
  ProcessElapsedTime(1000, 0);
  EXPECT_GT(gGameState.Minute, before);
  EXPECT_LE(gGameState.Minute - before, MINUTES_PER_DAY);
  RunMainLoopPass();  // the main loop takes the key
  EXPECT_EQ(gGameState.Speed, 0);
  const i32 paused = gGameState.Minute;
  ProcessElapsedTime(1000, 0);
  EXPECT_EQ(gGameState.Minute, paused);
  gDayEndObserver = nullptr;
}

// Unturned is north at the top: the compass shows the pictures of rotation 0,
// whose pressed point is north's. A view control's own start, rotation 1, has
// east at the top.
TEST_F(MainScreenTest, ANewMapInTheEditorOpensUnturnedOnItsMiddle) {
  for (const i32 last : {3, 1}) {
    SCOPED_TRACE("the last view turned to " + std::to_string(last));
    // The last game's view was turned and looked elsewhere.
    SetViewportRotation(View(), last);
    ScrollViewport(View(), -2000, -900);
    CreateNewMap(40, 30, 0);
    ASSERT_EQ(gMapWidth, 40);
    EXPECT_EQ(View()->rotation, VIEW_ROTATION_UNTURNED);
    for (i32 i = 0; i < COMPASS_PIECES; ++i) {
      const auto* piece = dynamic_cast<const Picture*>(GetScreenWindow(SCREEN_MAIN)->FindControl(COMPASS_FIRST + i));
      ASSERT_NE(piece, nullptr);
      EXPECT_EQ(piece->frame, i) << "compass piece " << i;
    }
  }
  i32 cellX = -1, cellY = -1;
  EXPECT_TRUE(PickCellAtScreenFlat(View(), View()->width / 2, View()->height / 2, &cellX, &cellY));
  EXPECT_NEAR(cellX, 20, 1);
  EXPECT_NEAR(cellY, 15, 1);
}
