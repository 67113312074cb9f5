// The screen manager on the fixture game: what a mode change sets, starts and
// stops, the shared banks the screens hold, the selections they repair, the
// main window's callbacks, the language nudges, the sandbox pictures, the
// 256-colour flat colours, and a long random walk. The screens' own fills and
// the main lists are not built yet: recording fakes stand in for them (the
// setup screen is the real one).
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/font.h"
#include "game/game_main.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "gui/overview_map.h"
#include "gui/picture.h"
#include "gui/window_manager.h"
#include "mapview/overview_draw.h"
#include "mapview/terrain_rasterizer.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/command_batch.h"
#include "sim/game_state.h"
#include "support/screen_support.h"
#include "support/test_packs.h"
#include "world/colour_tables.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_create.h"
#include "world/world_pools.h"

// What the screens not built yet were asked to do, with the selection each fill saw.
std::vector<std::string> gCalls;
// Tests compare these strings whole, so the wording and spacing of a fake's line must match the
// expectation that spells it out. Ids are read when the call comes, which lets a test see whether
// a selection was repaired before the fill or after it.
static void Called(const std::string& what) { gCalls.push_back(what); }
void FillStationDetailWindow() { Called("FillStationDetailWindow " + std::to_string(gSelectedStationId)); }
// The company screens' fills are built: the screen manager's calls of them are wrapped (screens.cmake).
extern "C" void __wrap__Z23FillCompanyDetailWindowv() {
  Called("FillCompanyDetailWindow " + std::to_string(gSelectedCompanyId));
}
void FillPlayerDetailWindow() { Called("FillPlayerDetailWindow " + std::to_string(gSelectedPlayerId)); }
void FillStationListWindow() { Called("FillStationListWindow " + std::to_string(gSelectedStationId)); }
void FillTrainListWindow() { Called("FillTrainListWindow " + std::to_string(gSelectedTrainId)); }
// The linker sends calls of the wrapped function to the symbol named __wrap_ plus its mangled
// name. extern "C" keeps that symbol from being mangled a second time. The 21 is the length of
// FillCompanyListWindow and the closing v means no parameters, so a rename or a new parameter
// needs a new symbol here.
extern "C" void __wrap__Z21FillCompanyListWindowv() {
  Called("FillCompanyListWindow " + std::to_string(gSelectedCompanyId));
}
void FillPlayerListWindow() { Called("FillPlayerListWindow " + std::to_string(gSelectedPlayerId)); }
void BuildTrainDetailWindow() { Called("BuildTrainDetailWindow " + std::to_string(gSelectedTrainId)); }
void BuildStockDetailWindow() { Called("BuildStockDetailWindow"); }
void PrepareCampaignScreen() { Called("PrepareCampaignScreen"); }
// The second argument is left out of the record, so expectations hold the list mode alone.
void SetMainListMode(i32 mode, i32) { Called("SetMainListMode " + std::to_string(mode)); }
void SelectMainListStation(i32 id) { Called("SelectMainListStation " + std::to_string(id)); }
void SelectMainListTrain(i32 id) { Called("SelectMainListTrain " + std::to_string(id)); }
void SelectMainListCompany(i32 id) { Called("SelectMainListCompany " + std::to_string(id)); }
void SelectMainListPlayer(i32 id) { Called("SelectMainListPlayer " + std::to_string(id)); }
// The four numbers keep the order of the parameters: "SetInfoPanelMode 6 9 0 1" is mode 6, object
// 9, a 0 and b 1.
void SetInfoPanelMode(i32 mode, i32 object, i32 a, i32 b) {
  Called("SetInfoPanelMode " + std::to_string(mode) + " " + std::to_string(object) + " " + std::to_string(a) + " " +
         std::to_string(b));
}

namespace {

using screentest::Sound;

constexpr i32 kTicker = 4900;
// Slots that stay held while the main window exists, even hidden behind another screen or with no
// screen at all, and that drop to zero when the world is destroyed.
const i32 kMainBanks[] = {0, 1, 24, 2, 10, 32, 12, 14, 4, 5, 25, 48};
// The slots only the screens of modes 2..12 hold.
const i32 kOtherScreenBanks[] = {6, 7, 9, 11, 13, 16, 17, 22, 26, 33, 34, 43, 44, 45, 46, 47, 49};

// Filled only in tests that put RecordDisc into the screen hooks; elsewhere it stays empty.
std::vector<i32> gDiscsAsked;
// Notes the disc number and then passes it to the real check, so the mode change goes on with the
// real answer.
int RecordDisc(int disc) {
  gDiscsAsked.push_back(disc);
  return RequireScenarioDisc(disc);
}

class ScreenManagerTest : public screentest::ScreenTest {
 protected:
  // The clearing comes last, so that whatever loading the fixture game recorded is not counted as
  // the test's own. Tests may rely on starting from the main screen with empty journals.
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gScreenMode, SCREEN_MAIN);
    gCalls.clear();
    gDiscsAsked.clear();
    ClearJournals();
  }
  // The hook and the language are globals that outlive the fixture, so both are put back here for
  // whichever test changed them, also when that test stopped early at a failed assertion.
  void TearDown() override {
    gScreenHooks.requireScenarioDisc = RequireScenarioDisc;
    gLanguage = LANGUAGE_ENGLISH;
    ScreenTest::TearDown();
  }

  // Enters the campaign screen's mode, answering its disc prompt with Cancel.
  void Change(i32 mode, i32 repaint = 1) {
    // Asking for the mode already shown does nothing, so no answer is queued for it. A queued
    // answer may also stay unused: the walk below enters the campaign screen and finds that no box
    // was opened.
    if (mode == SCREEN_CAMPAIGN && mode != gScreenMode) AnswerBox(GetText(3999), MB_BUTTON_SECOND);
    ChangeScreenMode(mode, repaint);
  }

  // The sound requests of one name.
  std::vector<Sound> SoundsNamed(const std::string& name) const {
    // The order of the requests is kept, so a test can check that a loop's start comes before its
    // stop.
    std::vector<Sound> out;
    for (const Sound& s : Sounds())
      if (s.name == name) out.push_back(s);
    return out;
  }

  // Gives null when the screen's window does not exist as well as when the window has no such
  // control. Callers that use the result unchecked must have entered the screen first.
  static Control* ControlOf(i32 mode, i32 id) {
    Window* window = GetScreenWindow(mode);
    return window ? window->FindControl(id) : nullptr;
  }
};

// A change to the mode in force must end before any of its steps: no palette, no sound, no fill,
// no present, and the update lock as it was.
TEST_F(ScreenManagerTest, TheShownModeAgainChangesNothing) {
  Change(SCREEN_COMPANY_DETAIL);
  gCalls.clear();
  ClearJournals();
  // The whole screen is marked dirty beforehand because a repaint would clear the mark, which
  // makes even an unwanted repaint visible below.
  InvalidateScreen();
  // Entering the screen may have presented already, so the count is compared with this value and
  // not with zero.
  const size_t presents = log.presents.size();
  const i32 lock = gScreenUpdateLock;
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  EXPECT_TRUE(Palettes().empty());
  EXPECT_TRUE(Sounds().empty());
  // The streamed part of an expectation is evaluated only on failure, so front() is not reached
  // while the vector is empty.
  EXPECT_TRUE(gCalls.empty()) << gCalls.front();
  EXPECT_EQ(log.presents.size(), presents);
  EXPECT_TRUE(IsRectDirty(0, 0, 1023, 767));  // nothing repainted
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(ScreenManagerTest, NoScreenLeavesTheOldOneWithoutAPaletteOrATickerColour) {
  // The ticker lives in the chat window; a stand-in holds its control.
  Window* chat = MakeWindow(1, 0, 740, 400, 28);
  Button* ticker = new Button();
  ticker->rec.id = kTicker;
  chat->AddControl(ticker);
  // The company detail screen comes last on purpose: the second half of the test leaves that
  // screen and expects its colour 4, its bank 33 and its clock loop.
  const struct {
    i32 mode, colour;
  } kColours[] = {{SCREEN_STATION_DETAIL, 5}, {SCREEN_COMPANY_DETAIL, 4}, {SCREEN_PLAYER_DETAIL, 4},
                  {SCREEN_COMPANY_LIST, 0}, {SCREEN_COMPANY_DETAIL, 4}};
  for (const auto& c : kColours) {
    // No case expects 9, so a change that forgets to set the colour cannot pass on the value left
    // by the step before it.
    ticker->rec.textColour = 9;
    Change(c.mode);
    EXPECT_EQ(ticker->rec.textColour, c.colour) << "mode " << c.mode;
  }
  ClearJournals();
  // Going to no screen still tears the old one down: its window closes, its bank is released and
  // its loop stops. What it leaves out is the new screen's part, so the palette is not set and the
  // ticker keeps the 4 of the company detail screen.
  ChangeScreenMode(SCREEN_NONE, 0);
  EXPECT_EQ(gScreenMode, SCREEN_NONE);
  EXPECT_TRUE(Palettes().empty());
  EXPECT_EQ(ticker->rec.textColour, 4);
  EXPECT_EQ(GetScreenWindow(SCREEN_COMPANY_DETAIL), nullptr);
  EXPECT_EQ(BankCount(33), 0);  // "cdmisc.imb"
  // The loop's start was dropped with the journals, so the single request left is the stop, the
  // entry whose last field is true.
  EXPECT_EQ(SoundsNamed("clock82m.raw"), (std::vector<Sound>{{"clock82m.raw", 0, 0, true}}));
  CloseAll();
}

TEST_F(ScreenManagerTest, TheWalkThroughTheScreensSetsPalettesSoundsTheDiscAndTheGameFlags) {
  // Leaving the main screen first makes every step of the walk a real change, the one to the main
  // screen included.
  ChangeScreenMode(SCREEN_NONE, 0);
  ClearJournals();
  gScreenHooks.requireScenarioDisc = RecordDisc;
  const i32 lock = gScreenUpdateLock;
  const struct {
    i32 mode, started;
  } kWalk[] = {{SCREEN_SETUP, 0},        {SCREEN_MAIN, 1},     {SCREEN_COMPANY_DETAIL, 1},
               {SCREEN_COMPANY_LIST, 1}, {SCREEN_CAMPAIGN, 1}, {SCREEN_SETUP, 0}};
  for (const auto& step : kWalk) {
    // The flag is set to the opposite of what the step must leave, so the mode change has to write
    // it. For the setup screen it goes in as 1 and must come out as 0; for the main screen it goes
    // in as 0 and must come out as 1.
    gGameStarted = 1 - step.started;
    Change(step.mode);
    EXPECT_EQ(gScreenMode, step.mode);
    EXPECT_EQ(gGameStarted, step.started) << "mode " << step.mode;
    if (step.mode == SCREEN_SETUP) {
      EXPECT_EQ(GetSetupPage(), 1);  // built, on its menu
    }
    EXPECT_EQ(gScreenUpdateLock, lock) << "mode " << step.mode;
  }
  // One palette for each step, in the order of the walk: setup 0, main 1, company detail 6,
  // company list 5, campaign 7 and setup 0 again.
  EXPECT_EQ(Palettes(), (std::vector<i32>{0, 1, 6, 5, 7, 0}));
  // Exactly one start and one stop over the whole walk: a loop is neither started twice nor left
  // running when the walk ends on the setup screen.
  EXPECT_EQ(SoundsNamed("clock82m.raw"),
            (std::vector<Sound>{{"clock82m.raw", 1, 70, false}, {"clock82m.raw", 0, 0, true}}));
  EXPECT_EQ(SoundsNamed("CMBKG61m.raw"),
            (std::vector<Sound>{{"CMBKG61m.raw", 1, 75, false}, {"CMBKG61m.raw", 0, 0, true}}));
  // Six changes ask for a disc once, with the campaign's number. Only the campaign screen is
  // behind that question.
  EXPECT_EQ(gDiscsAsked, std::vector<i32>{0});
  EXPECT_TRUE(Boxes().empty());  // the campaign's first map is installed: no prompt
  // The main screen adds nothing here. It follows the setup screen, which has no selection to
  // carry to the main list, and its window was still there from before, so the info panel is not
  // set up again.
  EXPECT_EQ(gCalls, (std::vector<std::string>{"FillCompanyDetailWindow 1", "FillCompanyListWindow 1",
                                              "PrepareCampaignScreen"}));
}

TEST_F(ScreenManagerTest, TheSecondCampaignHasItsOwnBankPaletteAndLoop) {
  // The campaign number picks the whole set: bank 46 instead of 45, palette 8 instead of 7, the
  // loop "cmbk261m.raw" and disc 1 instead of 0.
  gNewGameOptions.campaignNumber = 1;
  gScreenHooks.requireScenarioDisc = RecordDisc;
  Change(SCREEN_CAMPAIGN);
  EXPECT_EQ(Palettes(), std::vector<i32>{8});
  EXPECT_EQ(BankCount(46), 1);
  EXPECT_EQ(BankCount(45), 0);
  EXPECT_EQ(gDiscsAsked, std::vector<i32>{1});
  Change(SCREEN_MAIN);
  EXPECT_EQ(BankCount(46), 0);
  // The pair shows that leaving stops the same loop that entering started, not the first
  // campaign's.
  EXPECT_EQ(SoundsNamed("cmbk261m.raw"),
            (std::vector<Sound>{{"cmbk261m.raw", 1, 75, false}, {"cmbk261m.raw", 0, 0, true}}));
}

TEST_F(ScreenManagerTest, BanksLiveAsLongAsAWindowHoldsThem) {
  // "side06_5.imb" is held by the hidden main window across other screens.
  ImageBank* side = gSharedBanks[5];
  ASSERT_NE(side, nullptr);
  // The one holder is the main window. The station detail screen adds a second, and on the way to
  // the station list one reference goes and another comes, so the count stays 2 and the bank at
  // its address is the same one.
  EXPECT_EQ(BankCount(5), 1);
  Change(SCREEN_STATION_DETAIL);
  EXPECT_EQ(BankCount(5), 2);
  Change(SCREEN_STATION_LIST);
  EXPECT_EQ(BankCount(5), 2);
  EXPECT_EQ(gSharedBanks[5], side);
  // A bank only the company screen holds goes with it.
  Change(SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(BankCount(33), 1);
  // The last holder has gone, so the slot is emptied as well as uncounted; a pointer left in it
  // would refer to a freed bank.
  Change(SCREEN_COMPANY_LIST);
  EXPECT_EQ(BankCount(33), 0);
  EXPECT_EQ(gSharedBanks[33], nullptr);
  // The campaign screen's four banks and its two fonts.
  Change(SCREEN_CAMPAIGN);
  for (i32 slot : {45, 47, 49}) EXPECT_EQ(BankCount(slot), 1) << slot;
  // Slot 14 belongs to the main window too, so it stands at 2 with the campaign screen and falls
  // back to 1 after it, while slots 45, 47 and 49 fall to 0.
  EXPECT_EQ(BankCount(14), 2);
  // Acquiring a font that is already loaded gives the same pointer, which is what the comparison
  // rests on.
  EXPECT_EQ(gCampaignFonts[0], AcquireFont(5));
  EXPECT_EQ(gCampaignFonts[1], AcquireFont(8));
  // The two checks above took references of their own. They are given back here, so that the
  // screen's references are the ones left when it closes.
  ReleaseResource(gCampaignFonts[0]);
  ReleaseResource(gCampaignFonts[1]);
  Change(SCREEN_SETUP);
  for (i32 slot : {45, 47, 49}) EXPECT_EQ(BankCount(slot), 0) << slot;
  EXPECT_EQ(BankCount(14), 1);
  EXPECT_EQ(gCampaignFonts[0], nullptr);
  EXPECT_EQ(gCampaignFonts[1], nullptr);
  // With no screen only the main window is left, with its banks.
  ChangeScreenMode(SCREEN_NONE, 0);
  // The main window is hidden, not closed, when no screen is shown, so it is the one window this
  // loop may find.
  for (i32 mode = 1; mode <= SCREEN_MODE_COUNT; ++mode)
    EXPECT_EQ(GetScreenWindow(mode) != nullptr, mode == SCREEN_MAIN) << "mode " << mode;
  for (i32 slot : kMainBanks) EXPECT_GE(BankCount(slot), 1) << slot;
  for (i32 slot : kOtherScreenBanks) EXPECT_EQ(BankCount(slot), 0) << slot;
}

// Unlike a change to no screen, destroying the world closes the main window as well, so its banks
// go to zero along with the others.
TEST_F(ScreenManagerTest, TheWorldTeardownClosesEveryScreenWindowAndTheMainWindowsBanks) {
  Change(SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(gTerrainTextureBank, gSharedBanks[0]);
  DestroyWorld();
  EXPECT_EQ(gScreenMode, SCREEN_NONE);
  for (i32 mode = 1; mode <= SCREEN_MODE_COUNT; ++mode) EXPECT_EQ(GetScreenWindow(mode), nullptr) << mode;
  for (i32 slot : kMainBanks) EXPECT_EQ(BankCount(slot), 0) << slot;
  for (i32 slot : kOtherScreenBanks) EXPECT_EQ(BankCount(slot), 0) << slot;
  // This pointer is a second name for the bank in slot 0 and must be cleared with it, or it would
  // point at freed memory.
  EXPECT_EQ(gTerrainTextureBank, nullptr);
}

TEST_F(ScreenManagerTest, TheMainWindowComesWithItsCallbacksAndItsSmallLists) {
  ChangeScreenMode(SCREEN_NONE, 0);
  // The main window outlives a change to no screen. It has to be closed here, otherwise entering
  // the main screen would show the existing window and its set-up would not run.
  CloseGameScreenWindows();
  // These two values must survive the building of the window: they come back as the first two
  // numbers of the recorded SetInfoPanelMode call.
  gInfoPanelMode = 6;
  gInfoPanelObject = 9;
  // The list mode in force is the trains': only its small list shows.
  gMainListMode = 1;
  gCalls.clear();
  Change(SCREEN_MAIN);
  EXPECT_NE(std::find(gCalls.begin(), gCalls.end(), "SetInfoPanelMode 6 9 0 1"), gCalls.end());
  EXPECT_EQ(gTerrainTextureBank, gSharedBanks[0]);
  // Each row pairs the small and the large list of one kind. Both share the draw and click
  // callbacks, so a list added to the window needs the same pair on both sizes.
  const struct {
    i32 small, large;
    ListRowDrawCallback draw;
    ListSelectCallback click;
  } kLists[] = {{313, 339, DrawStationListRow, HandleStationRowClick},
                {317, 343, DrawTrainListRow, HandleTrainRowClick},
                {321, 347, DrawCompanyListRow, HandleCompanyRowClick},
                {325, 351, DrawPlayerListRow, HandlePlayerRowClick}};
  for (const auto& l : kLists) {
    for (i32 id : {l.small, l.large}) {
      // The cast checks two things at once: it gives null for a missing control and for a control
      // that is not a list box.
      auto* list = dynamic_cast<ListBox*>(ControlOf(SCREEN_MAIN, id));
      ASSERT_NE(list, nullptr) << id;
      EXPECT_EQ(list->rowDrawCallback, l.draw) << id;
      EXPECT_EQ(list->selectCallback, l.click) << id;
      // Of the eight lists one may show, the small train list 317, since list mode 1 is in force.
      // The large lists stay hidden whatever the mode.
      EXPECT_EQ(list->IsShown(), id == l.small && l.small == 317) << id;
      // Only the two train lists have row tooltips; the other six must have null here.
      const bool trains = l.small == 317;
      EXPECT_EQ(list->rowCreateCallback, trains ? &ShowTrainRowTooltip : nullptr) << id;
      EXPECT_EQ(list->rowReleaseCallback, trains ? &HideTrainRowTooltip : nullptr) << id;
    }
  }
  for (i32 id : {337, 338}) EXPECT_FALSE(ControlOf(SCREEN_MAIN, id)->IsShown()) << id;
  EXPECT_EQ(dynamic_cast<OverviewMap*>(ControlOf(SCREEN_MAIN, 269))->drawCallback, &DrawOverviewMap);
  EXPECT_EQ(dynamic_cast<Picture*>(ControlOf(SCREEN_MAIN, 265))->drawCallback, &DrawDeliveryReportPanel);
  EXPECT_EQ(dynamic_cast<Picture*>(ControlOf(SCREEN_MAIN, 268))->drawCallback, &DrawMainViewFrame);
  EXPECT_EQ(dynamic_cast<MoviePlayer*>(ControlOf(SCREEN_MAIN, 251))->endCallback, &RestorePanelAfterMovie);
  EXPECT_NE(dynamic_cast<MapView*>(ControlOf(SCREEN_MAIN, 253)), nullptr);
}

TEST_F(ScreenManagerTest, SelectionsAreRepairedBeforeAScreenIsFilled) {
  // The fixture: company 1 (local) and 2; players 1 (the scenario's first
  // seat), 4 and 5, players 2 and 3 having left with their empty seats;
  // station 1 of no company before the local company's stations 2 and 3, and
  // train 1 of company 2 before the local train 2.
  const struct {
    // The value before is stored through the pointer and the value after is expected. Zero or an
    // id without a record falls back to a usable one, while negative ids pass unchanged. The
    // detail screens for stations and trains also insist on the local company, so station 1
    // becomes 2; the station list accepts any company, so 60 becomes 1, the first station.
    i32 mode;
    i32* selected;
    i32 before, after;
  } kCases[] = {
      {SCREEN_COMPANY_DETAIL, &gSelectedCompanyId, 0, 1},   {SCREEN_COMPANY_LIST, &gSelectedCompanyId, 77, 1},
      {SCREEN_COMPANY_DETAIL, &gSelectedCompanyId, 2, 2},   {SCREEN_COMPANY_DETAIL, &gSelectedCompanyId, -3, -3},
      {SCREEN_PLAYER_DETAIL, &gSelectedPlayerId, 0, 1},     {SCREEN_PLAYER_LIST, &gSelectedPlayerId, 40, 1},
      {SCREEN_PLAYER_LIST, &gSelectedPlayerId, -1, -1},     {SCREEN_PLAYER_DETAIL, &gSelectedPlayerId, 2, 1},
      {SCREEN_PLAYER_DETAIL, &gSelectedPlayerId, 5, 5},     {SCREEN_TRAIN_DETAIL, &gSelectedTrainId, 0, 2},
      {SCREEN_TRAIN_DETAIL, &gSelectedTrainId, 1, 2},       {SCREEN_TRAIN_LIST, &gSelectedTrainId, 99, 2},
      {SCREEN_TRAIN_DETAIL, &gSelectedTrainId, -2, -2},     {SCREEN_STATION_DETAIL, &gSelectedStationId, 0, 2},
      {SCREEN_STATION_DETAIL, &gSelectedStationId, 1, 2},   {SCREEN_STATION_DETAIL, &gSelectedStationId, 60, 2},
      {SCREEN_STATION_DETAIL, &gSelectedStationId, 3, 3},   {SCREEN_STATION_LIST, &gSelectedStationId, 60, 1},
      {SCREEN_STATION_DETAIL, &gSelectedStationId, -4, -4},
  };
  // Indexed by screen mode, so the order must follow the mode numbers. Modes 0 and 1 have no fill,
  // and no case uses them.
  const char* kFills[] = {nullptr, nullptr, "FillStationDetailWindow", "BuildTrainDetailWindow",
                          "FillCompanyDetailWindow", "FillPlayerDetailWindow", "FillStationListWindow",
                          "FillTrainListWindow", "FillCompanyListWindow", "FillPlayerListWindow"};
  for (const auto& c : kCases) {
    SCOPED_TRACE("mode " + std::to_string(c.mode) + " from " + std::to_string(c.before));
    // Neighbouring cases may use the same screen, and a change to the shown mode does nothing.
    // Passing through the main screen makes each case a real entry.
    Change(SCREEN_MAIN);
    *c.selected = c.before;
    gCalls.clear();
    Change(c.mode);
    EXPECT_EQ(*c.selected, c.after);
    // The fill is the one call made, and the number it saw is the repaired one, so the repair must
    // come before the fill.
    EXPECT_EQ(gCalls, std::vector<std::string>{std::string(kFills[c.mode]) + " " + std::to_string(c.after)});
  }
}

// Dissolving leaves the company's record in place with active at 0. A repair that merely looked
// for a record would keep company 1, so it has to look at the active flag too.
TEST_F(ScreenManagerTest, ADissolvedCompanyGivesWayToTheFirstActiveOne) {
  gSelectedCompanyId = 1;
  DissolveCompany(GetCompany(1), 0);
  ASSERT_EQ(GetCompany(1)->active, 0);  // the record stays
  Change(SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(gSelectedCompanyId, 2);
}

TEST_F(ScreenManagerTest, TheMainListShowsWhatTheScreenBeforeShowed) {
  // All four selections are valid for their screens, so no repair changes them and the ids below
  // can be compared directly.
  gSelectedStationId = 3;
  gSelectedTrainId = 2;
  gSelectedCompanyId = 2;
  gSelectedPlayerId = 5;
  // The list modes are 0 for stations, 1 for trains, 2 for players and 3 for companies. The mode
  // is set before the item is selected. The last three screens have no list of their own to carry
  // over, so they expect no call.
  const struct {
    i32 from;
    std::vector<std::string> calls;
  } kCases[] = {
      {SCREEN_STATION_DETAIL, {"SetMainListMode 0", "SelectMainListStation 3"}},
      {SCREEN_STATION_LIST, {"SetMainListMode 0", "SelectMainListStation 3"}},
      {SCREEN_TRAIN_DETAIL, {"SetMainListMode 1", "SelectMainListTrain 2"}},
      {SCREEN_TRAIN_LIST, {"SetMainListMode 1", "SelectMainListTrain 2"}},
      {SCREEN_COMPANY_DETAIL, {"SetMainListMode 3", "SelectMainListCompany 2"}},
      {SCREEN_COMPANY_LIST, {"SetMainListMode 3", "SelectMainListCompany 2"}},
      {SCREEN_PLAYER_DETAIL, {"SetMainListMode 2", "SelectMainListPlayer 5"}},
      {SCREEN_PLAYER_LIST, {"SetMainListMode 2", "SelectMainListPlayer 5"}},
      {SCREEN_STOCK_DETAIL, {}},
      {SCREEN_SETUP, {}},
      {SCREEN_CAMPAIGN, {}},
  };
  for (const auto& c : kCases) {
    Change(c.from);
    gCalls.clear();
    Change(SCREEN_MAIN);
    std::vector<std::string> listCalls;
    // Other recorded calls are dropped. rfind with position 0 can match only at the start of the
    // string, so this is a test for the prefix.
    for (const std::string& call : gCalls)
      if (call.rfind("SetMainList", 0) == 0 || call.rfind("SelectMainList", 0) == 0) listCalls.push_back(call);
    EXPECT_EQ(listCalls, c.calls) << "from mode " << c.from;
  }
}

TEST_F(ScreenManagerTest, GermanWidensTwoTrainButtonsAndSpanishNudgesTheSetupLabels) {
  // A caption width of 0 stands for the button's width less the margin on both sides. The helper
  // works that out, so buttons with and without a stored width can be compared: width 100 and
  // margin 5 give 90.
  auto captionBox = [](i32 id) {
    auto* b = dynamic_cast<Button*>(ControlOf(SCREEN_TRAIN_DETAIL, id));
    return std::pair<i32, i32>{b->captionMarginX, b->captionWidth ? b->captionWidth : b->rec.width - 2 * b->captionMarginX};
  };
  auto rect = [](i32 id) {
    const Control* c = ControlOf(SCREEN_SETUP, id);
    return std::pair<i32, i32>{i32{c->rec.x}, i32{c->rec.width}};
  };
  // English must come first, because the other languages are measured against the boxes and
  // rectangles it leaves.
  const i32 languages[] = {LANGUAGE_ENGLISH, LANGUAGE_GERMAN, LANGUAGE_FRENCH, LANGUAGE_SPANISH};
  std::pair<i32, i32> english714, english716, englishSetup[4];
  const i32 kLabels[] = {3292, 3272, 3273, 3274};
  // A shift in x and a growth in width for each label, in the order of kLabels: label 3292 moves 2
  // to the left and grows by 8.
  const i32 kNudges[4][2] = {{-2, 8}, {-3, 0}, {-3, 7}, {4, 10}};
  for (i32 language : languages) {
    SCOPED_TRACE("language " + std::to_string(language));
    gLanguage = language;
    Change(SCREEN_TRAIN_DETAIL);
    const auto box714 = captionBox(714), box716 = captionBox(716);
    Change(SCREEN_SETUP);
    auto* quit = dynamic_cast<Button*>(ControlOf(SCREEN_SETUP, 3140));
    ASSERT_NE(quit, nullptr);
    EXPECT_NE(quit->hotKeys[0], 0);
    EXPECT_EQ(quit->hotKeys[1], 0);
    if (language == LANGUAGE_ENGLISH) {
      english714 = box714;
      english716 = box716;
      for (i32 k = 0; k < 4; ++k) englishSetup[k] = rect(kLabels[k]);
      continue;
    }
    // The margin shrinks by 10 and the caption grows by 20, so the German caption gains 10 on
    // either side and keeps its centre.
    const i32 inset = language == LANGUAGE_GERMAN ? -10 : 0, widen = language == LANGUAGE_GERMAN ? 20 : 0;
    EXPECT_EQ(box714, std::make_pair(english714.first + inset, english714.second + widen));
    EXPECT_EQ(box716, std::make_pair(english716.first + inset, english716.second + widen));
    for (i32 k = 0; k < 4; ++k) {
      const bool spanish = language == LANGUAGE_SPANISH;
      EXPECT_EQ(rect(kLabels[k]), std::make_pair(englishSetup[k].first + (spanish ? kNudges[k][0] : 0),
                                                 englishSetup[k].second + (spanish ? kNudges[k][1] : 0)))
          << kLabels[k];
    }
  }
}

TEST_F(ScreenManagerTest, SandboxPlayHidesTheMoneyAndShowsTheTools) {
  // The group holds the controls that must vanish in sandbox play, and the picture switches its
  // frame at the same time. A picture of 0 marks a screen without one.
  const struct {
    i32 mode, group, picture, sandboxFrame, frame;
  } kScreens[] = {{SCREEN_STATION_DETAIL, 681, 682, 16, 11},
                  {SCREEN_TRAIN_DETAIL, 781, 782, 17, 12},
                  {SCREEN_STATION_LIST, 1287, 1288, 16, 11},
                  {SCREEN_TRAIN_LIST, 1387, 1388, 17, 12},
                  {SCREEN_MAIN, 354, 0, 0, 0}};
  // Either setting alone turns sandbox play on. The last row has both set and still expects
  // ordinary play, because the editor overrides them.
  const struct {
    i32 tools, hidesMoney, editor;
    bool sandbox;
  } kSettings[] = {{0, 0, 0, false}, {1, 0, 0, true}, {0, 1, 0, true}, {1, 1, 1, false}};
  for (const auto& setting : kSettings) {
    gGameState.ToolsOption = setting.tools;
    gScenarioSettings.listMode = static_cast<u8>(setting.hidesMoney);
    gEditorMode = setting.editor;
    for (const auto& s : kScreens) {
      SCOPED_TRACE("mode " + std::to_string(s.mode) + (setting.sandbox ? " in sandbox play" : ""));
      // The settings are read when a screen is entered, so the screen is left first. The main
      // screen cannot be left for itself, hence the company list.
      Change(s.mode == SCREEN_MAIN ? SCREEN_COMPANY_LIST : SCREEN_MAIN);
      Change(s.mode);
      i32 members = 0;
      for (Control* c = GetScreenWindow(s.mode)->firstControl; c; c = c->next) {
        if (c->rec.group != s.group) continue;
        ++members;
        EXPECT_EQ(c->IsShown(), !setting.sandbox);
      }
      // Without this check a wrong group number would match no control and the loop above would
      // pass with nothing tested.
      EXPECT_GT(members, 0);
      if (s.picture) {
        EXPECT_EQ(dynamic_cast<Picture*>(ControlOf(s.mode, s.picture))->frame, setting.sandbox ? s.sandboxFrame : s.frame);
      }
    }
  }
  // The last setting switched the editor on.
  gEditorMode = 0;
}

TEST_F(ScreenManagerTest, ThreeHundredRandomModeChangesKeepOneScreen) {
  // A fixed seed makes a failing change number come up again in the next run.
  std::mt19937 random(64);
  std::uniform_int_distribution<i32> pick(0, SCREEN_MODE_COUNT);
  const i32 lock = gScreenUpdateLock;
  for (i32 n = 0; n < 300; ++n) {
    // pick gives 0 to SCREEN_MODE_COUNT inclusive. The remainder sends both ends to mode 1, so
    // that mode is drawn twice as often as the others, and the first draw of 0 gives no screen.
    const i32 mode = pick(random) == 0 ? SCREEN_NONE : pick(random) % SCREEN_MODE_COUNT + 1;
    Change(mode, n % 2);
    ASSERT_EQ(gScreenMode, mode) << "change " << n;
    ASSERT_EQ(gScreenUpdateLock, lock) << "change " << n;
    for (i32 m = 1; m <= SCREEN_MODE_COUNT; ++m) {
      Window* w = GetScreenWindow(m);
      // The main window may exist behind another screen, so its existence is not checked, but the
      // check below still requires it to be hidden then.
      if (m != SCREEN_MAIN) {
        ASSERT_EQ(w != nullptr, m == mode) << "change " << n << " mode " << m;
      }
      if (w) {
        ASSERT_EQ(w->shown != 0, m == mode) << "change " << n << " mode " << m;
      }
    }
    // A reference lost on leaving a screen would push one of these counts to 2 on a later visit,
    // which is why a long walk finds leaks that a single change hides.
    for (i32 slot : {33, 43, 44, 45, 47, 49}) ASSERT_LE(BankCount(slot), 1) << "change " << n;
  }
}

// The headless runner's world: without a window manager a change records the
// mode and runs the state steps only (the game flags on the setup screen, the
// followed train), with no window, bank, palette or sound.
TEST(HeadlessScreenChange, RunsTheStateStepsOnly) {
  // The headless path is chosen by the absence of a window manager, so one left running by an
  // earlier test would make this test meaningless.
  ASSERT_FALSE(IsWindowManagerRunning());
  // Static, because the observers are lambdas without captures and could not reach ordinary
  // locals.
  static i32 palettes = 0, sounds = 0;
  gPaletteChangeObserver = [](int) { ++palettes; };
  gSoundRequestObserver = [](const SoundRequest&) { ++sounds; };
  // Any number but 0 would do: it must be dropped on entering a screen other than the main one.
  gFollowedTrainId = 5;
  gGameStarted = 0;
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(gGameStarted, 1);  // one human
  EXPECT_EQ(gFollowedTrainId, 0);
  // Both flags are raised first, so the zeros below show that the setup screen cleared them.
  gScenarioPrepared = gGrantsEnabled = 1;
  ChangeScreenMode(SCREEN_SETUP, 1);
  EXPECT_EQ(gGameStarted, 0);
  EXPECT_EQ(gScenarioPrepared, 0);
  EXPECT_EQ(gGrantsEnabled, 0);
  gFollowedTrainId = 7;
  ChangeScreenMode(SCREEN_MAIN, 0);
  EXPECT_EQ(gFollowedTrainId, 7);  // the main view goes on following
  ChangeScreenMode(SCREEN_CAMPAIGN, 1);
  for (i32 mode = 1; mode <= SCREEN_MODE_COUNT; ++mode) EXPECT_EQ(GetScreenWindow(mode), nullptr);
  for (i32 slot = 0; slot < 64; ++slot) EXPECT_EQ(gSharedBankRefs[slot], 0) << slot;
  EXPECT_EQ(palettes, 0);
  EXPECT_EQ(sounds, 0);
  // The observers are globals and would go on counting in later tests.
  gPaletteChangeObserver = nullptr;
  gSoundRequestObserver = nullptr;
}

// The 256-colour display reads the flat colours of the palette in force: the
// train detail screen's own table, every other screen's the first.
class EightBitScreenTest : public screentest::ScreenTest {
 protected:
  // The steps are taken one by one instead of through ScreenTest::SetUp, because the packs must be
  // closed and opened again in a chosen order before Start.
  void SetUp() override {
    UseSampleInstall();
    guitest::GuiTest::SetUp();
    // A table of its own for palette 2, in a pack opened before the sample's so that it wins.
    CloseDataPacks();
    // Four bytes of header, then 236 rows of 32 bytes: 7552 bytes of table and 7556 in all. The
    // fill runs from 10 to 209, so it fits a byte.
    own.assign(4 + 236 * 32, 0);
    for (size_t i = 4; i < own.size(); ++i) own[i] = static_cast<u8>(10 + i % 200);
    ASSERT_TRUE(OpenTestPack(packs, "flat.pk2", {{"FLATC82.DAT", own}}));
    ASSERT_EQ(OpenDataPackFile((std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2").c_str()), 1);
    Start();
    ASSERT_TRUE(LoadFixture());
  }
  void TearDown() override {
    // The 256-colour state is global. It is switched off and the 5-6-5 masks are set again before
    // the base class takes the display down.
    gEightBitMode = 0;
    SetPixelFormat(0xF800, 0x07E0, 0x001F);
    ScreenTest::TearDown();
  }
  TempDir packs;
  std::vector<u8> own;
};

TEST_F(EightBitScreenTest, EnteringTheTrainScreenReadsItsFlatColoursAndTheMainScreenTheFirst) {
  SeekPackItem("FLATC81.DAT");
  // Steps over the header, so that what is read lines up with own from its fifth byte on.
  SkipPackWord();
  std::vector<u8> first(236 * 32);
  ReadPack(first.data(), static_cast<i32>(first.size()));
  // If the two tables were equal, the test could not tell which of them had been loaded.
  ASSERT_NE(first, std::vector<u8>(own.begin() + 4, own.end()));
  gEightBitMode = 1;
  // Masks of zero select the indexed format, which the next line confirms.
  SetPixelFormat(0, 0, 0);
  ASSERT_EQ(gPixelFormat, PIXFMT_INDEXED);
  // Takes a fresh copy at each call, since a mode change may rewrite the table.
  auto table = [] {
    const u8* t = static_cast<const u8*>(gFlatColourTable);
    return std::vector<u8>(t, t + 236 * 32);
  };
  ChangeScreenMode(SCREEN_TRAIN_DETAIL, 0);
  EXPECT_EQ(table(), std::vector<u8>(own.begin() + 4, own.end()));
  ChangeScreenMode(SCREEN_MAIN, 0);
  EXPECT_EQ(table(), first);
}

}  // namespace
