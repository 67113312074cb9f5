// Start-up, shutdown, the input pump, the idle pump and the disc prompt,
// against recording fakes of the modules they start.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <string>

#include "engine/engine_core.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/search_roots.h"
#include "engine/surface.h"
#include "game/frame_step.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "gui/gui_hooks.h"
#include "gui/layout_file.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "startup_fakes.h"
#include "support/death_test.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

// The tests share the engine's globals and one list of recorded calls in fakes, so what a test
// leaves behind would reach the next one. Set-up and teardown therefore both reset the fakes, and
// each test gets its own install folder with the data pack that GameInit insists on.
class GameMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::Reset();
    fakes::installDir = install.path();
    install.WriteFile("data/fvn.pk2", "pack");
  }
  // Starts are counted, and only the last shutdown tears down, so a test that ended early may need
  // several. The fakes are reset after that, because the shutdowns record calls too.
  void TearDown() override {
    while (gGameInitCount > 0) GameShutdown();
    fakes::Reset();
  }
  TempDir install;
};

TEST_F(GameMainTest, GameInitStartsTheModulesInOrderAndInstallsTheHooks) {
  GameInit();
  std::vector<std::string> starts = fakes::CallsMatching(
      {"Load", "Open", "Init", "LogDesktopInfo"});
  // The filter leaves out calls that don't start a module. What remains must match in order and
  // number, so a new start call with one of these name parts has to be added here at its place.
  std::vector<std::string> expected = {"LoadLanguage",    "LoadPreferences",   "OpenDataPacks",
                                       "LogDesktopInfo",  "InitDisplay(1)",    "OpenCdAudio",
                                       "OpenSound",       "InitWindowManager", "InitTerrainRasterizer",
                                       "InitWorldEngine"};
  EXPECT_EQ(starts, expected);
  EXPECT_EQ(gIdleHook, &IdlePump);
  EXPECT_EQ(gExitHook, &GameShutdown);
  EXPECT_EQ(gPixelFormatHook, &RebuildColourTables);
  EXPECT_EQ(gDisplayChangeHook, &RepaintAll);
  EXPECT_EQ(gMainMapViewId, 253);
  EXPECT_NE(gGuiHooks.drawViewport, nullptr);
  EXPECT_NE(gGuiHooks.pickCellAtScreen, nullptr);
  EXPECT_NE(gGuiHooks.projectCellPoint, nullptr);
  EXPECT_EQ(gGuiHooks.handleHotKey, &HandleHotKey);
  EXPECT_EQ(gCdDriveIndex, 0);  // the disc search ran and found no drive
  // No pack item was set up, so the layout name falls back to its last choice.
  EXPECT_STREQ(gSetupLayoutName, "set.win");
  // The screen manager below reaches the start-up and the frame step through these.
  EXPECT_EQ(gScreenHooks.requireScenarioDisc, &RequireScenarioDisc);
  EXPECT_EQ(gScreenHooks.resetAmbientSoundTimer, &ResetAmbientSoundTimer);
  EXPECT_EQ(gScreenHooks.updateInfoPanelView, &UpdateInfoPanelView);
  // The hooks of the engine services and the toolkit into the game, set
  // before the preferences load reaches the toolkit's and rasteriser's records.
  EXPECT_TRUE(fakes::preferenceHooksAtLoad);
  EXPECT_EQ(gPreferencesHooks.guiOptions, &gGuiOptions);
  EXPECT_EQ(gPreferencesHooks.rasterizerSettings, &gRasterizerSettings);
  EXPECT_EQ(gPreferencesHooks.softwarePointer, &gSoftwarePointer);
  EXPECT_EQ(gPreferencesHooks.setMainViewLayout, &SetMainViewLayout);
  EXPECT_EQ(gInputHooks.beginMapDrag, &BeginMapDrag);
  EXPECT_NE(gInputHooks.gameSpeed, nullptr);
  EXPECT_NE(gInputHooks.postSpeedStep, nullptr);
  EXPECT_NE(gInputHooks.moviePlaying, nullptr);
  EXPECT_EQ(gPaletteRefreshHook, &RequestPaletteRefresh);
  EXPECT_EQ(gFlushScreenRectHook, &FlushScreenRect);
  EXPECT_EQ(gGameStepHook, &GameStep);
  EXPECT_EQ(gStepForRedrawHook, &StepForRedraw);
  EXPECT_EQ(gShowNotificationHook, &ShowNotification);
}

TEST_F(GameMainTest, NestedStartsOnlyCountAndTheLastShutdownTearsDownInOrder) {
  GameInit();
  GameInit();
  EXPECT_EQ(gGameInitCount, 2);
  // The second start raised the count to 2 without loading anything again.
  EXPECT_EQ(fakes::CallsMatching({"LoadLanguage"}).size(), 1u);
  fakes::calls.clear();
  GameShutdown();
  // The first of two shutdowns only lowers the count from 2 to 1.
  EXPECT_TRUE(fakes::calls.empty());
  GameShutdown();
  // The complete list of calls is compared, so an additional one fails too. The order is not the
  // start order reversed: the language and preferences were loaded first, yet they are released
  // right after the world. The data packs and file slots go last.
  std::vector<std::string> expected = {"ShutdownWorld",  "UnloadLanguage", "FreePreferences",
                                       "ShutdownWindowManager", "ShutdownTerrainRasterizer", "CloseDisplay",
                                       "CloseCdAudio",   "CloseSound",     "CloseDataPacks",
                                       "CloseAllFileSlots"};
  EXPECT_EQ(fakes::calls, expected);
  EXPECT_EQ(gGameInitCount, 0);
}

TEST_F(GameMainTest, SetupLayoutIsTheFirstThatAPackHolds) {
  struct Case {
    std::set<std::string> items;
    const char* expected;
  } cases[] = {{{"setupg.win", "setup.win"}, "setupg.win"}, {{"setup.win"}, "setup.win"}, {{}, "set.win"}};
  // With both items present setupg.win wins, then comes setup.win, and set.win is used when no
  // pack has either. Each round needs its own shutdown, since a nested start would not choose
  // again.
  for (const Case& c : cases) {
    fakes::packItems = c.items;
    GameInit();
    EXPECT_STREQ(gSetupLayoutName, c.expected);
    GameShutdown();
  }
}

TEST_F(GameMainTest, LanguageIsGuessedFromTwoTexts) {
  // The guess uses texts 28 and 67, and a match in one of them is enough. From the sample words, 1
  // is German, 2 French, 3 Italian and 4 Spanish; 0 is the result when nothing matches.
  struct Case {
    const char* t28;
    const char* t67;
    i32 language;
  } cases[] = {
      {"Bankrupt", "A new building", 0},
      {"echec total", "", 2},
      {"", "un CE NOUVEAU", 2},
      {"Der Vorsitzenden", "", 1},
      {"", "ein neues Haus", 1},
      {"Fallimento", "", 3},
      {"", "disponsibile una nuova", 3},
      {"Fracaso", "", 4},
      {"", "un nuevo edificio", 4},
      {"Echec Vorsitzenden", "", 1},  // the later test wins
  };
  for (const Case& c : cases) {
    // The reset drops the texts of the previous case, which could otherwise still match. It also
    // affects the install folder setting, which is why that is set again.
    fakes::Reset();
    fakes::installDir = install.path();
    fakes::texts[28] = c.t28;
    fakes::texts[67] = c.t67;
    GameInit();
    EXPECT_EQ(gLanguage, c.language) << c.t28 << " / " << c.t67;
    GameShutdown();
  }
}

TEST_F(GameMainTest, TheForced800ScreenIsUndoneAtTheNextStart) {
  // The first three values are the state before the start, the last two the state after it. With
  // forced set, mode 2 drops to 1 while modes 1 and 0 stay, and the full-screen byte ends at 0.
  struct Case {
    u8 forced, full800;
    i32 mode;
    u8 full800After;
    i32 modeAfter;
  } cases[] = {
      {1, 1, 1, 0, 1},
      {1, 0, 2, 0, 1},  // mode 2 becomes 1, so byte 580 is not set again
      {1, 0, 0, 0, 0},
      {0, 1, 2, 1, 2},  // not forced: mode 2 stays and marks byte 580
  };
  for (const Case& c : cases) {
    fakes::Reset();
    fakes::installDir = install.path();
    ResetDisplaySettings();
    gDisplaySettings->screenMode = c.mode;
    // The block is zeroed, so the fields a case doesn't set are 0. It has to exist before
    // GameInit, which is what acts on these values.
    gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
    gPreferences->forced800 = c.forced;
    gPreferences->fullScreen800 = c.full800;
    GameInit();
    // The forced mark is 0 after every start, so the correction happens once and not at each later
    // start.
    EXPECT_EQ(gPreferences->forced800, 0);
    EXPECT_EQ(gPreferences->fullScreen800, c.full800After);
    EXPECT_EQ(gDisplaySettings->screenMode, c.modeAfter);
    GameShutdown();
  }
}

TEST_F(GameMainTest, NestedGameInitStillMarksThe800Byte) {
  GameInit();
  gPreferences->fullScreen800 = 0;
  gDisplaySettings->screenMode = SCREEN_MODE_800;
  fakes::calls.clear();
  GameInit();
  // The nested start calls no module, but it still looks at the screen mode and sets the byte that
  // was cleared above.
  EXPECT_TRUE(fakes::calls.empty());
  EXPECT_EQ(gPreferences->fullScreen800, 1);
  // This undoes one of the two starts; teardown does the other.
  GameShutdown();
}

TEST_F(GameMainTest, NoDataPackIsFatal) {
  fakes::installDir = install.path() + "/elsewhere";
  // The message is taken from text 2930, so the language has to be loaded before the search for
  // the pack can fail.
  fakes::texts[2930] = "The data pack is missing.";
  EXPECT_EXIT_PRINTING(GameInit(), 1, "^Fatal Error: The data pack is missing.\n$");
}

TEST_F(GameMainTest, TheDataPackIsFoundInEachSearchRoot) {
  TempDir prefs, cd;
  prefs.WriteFile("data/fvn.pk2", "pack");
  cd.WriteFile("data/fvn.pk2", "pack");
  // The install folder now points to a place that doesn't exist, so the first start can only
  // succeed through the preferences folder.
  fakes::installDir = install.path() + "/elsewhere";
  fakes::prefsDir = prefs.path();
  GameInit();
  EXPECT_EQ(gGameInitCount, 1);
  GameShutdown();
  // With the preferences folder unset as well, only the disc folder can supply the pack. The first
  // start was shut down before this, because a nested one would not prove that the pack was found.
  fakes::prefsDir.clear();
  fakes::cdDir = cd.path();
  GameInit();
  EXPECT_EQ(gGameInitCount, 1);
}

TEST_F(GameMainTest, EmptyRootsNeverBecomePathsAtTheFileSystemRoot) {
  char buffer[64];
  // Joining an empty root would give "/data/fvn.pk2", an absolute path outside all the folders.
  // Empty and null roots are therefore refused.
  EXPECT_FALSE(JoinRootPath(buffer, sizeof buffer, "", "data/fvn.pk2"));
  EXPECT_FALSE(JoinRootPath(buffer, sizeof buffer, nullptr, "data/fvn.pk2"));
  // The joined path needs 10 + 1 + 12 characters and a terminator, 24 bytes in all, and only 10
  // are offered.
  EXPECT_FALSE(JoinRootPath(buffer, 10, "/usr/share", "data/fvn.pk2"));  // does not fit: no cut path
  ASSERT_TRUE(JoinRootPath(buffer, sizeof buffer, "/usr/share", "data/fvn.pk2"));
  EXPECT_STREQ(buffer, "/usr/share/data/fvn.pk2");
  fakes::installDir.clear();
  fakes::prefsDir.clear();
  // On a Unix system /etc/passwd exists, so this would be found if an empty root were joined with
  // a slash.
  EXPECT_EQ(OpensUnderSearchRoots("etc/passwd"), 0);
}

TEST_F(GameMainTest, QuitRequestEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        FakePlatform platform;
        SDL_Event quit = {};
        quit.type = SDL_QUIT;
        platform.Push(quit);
        PumpInput();
      },
      ::testing::ExitedWithCode(0), "");
}

// While a game runs, closing the window is a question the game asks: the
// pump queues it as a system message instead of ending the program.
TEST_F(GameMainTest, AQuitRequestInARunningGameIsQueuedForItsQuestion) {
  FakePlatform platform;
  // Only the hooks are installed; no module is started. The pump needs them to ask the game
  // whether a quit has to be confirmed.
  InstallGameHooks();
  fakes::quitAsksFirst = true;
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  platform.Push(quit);
  PumpInput();
  const InputEvent queued = GetEvent();
  EXPECT_EQ(queued.type, MSG_SYSTEM);
  EXPECT_EQ(queued.a, SYSTEM_QUIT_REQUEST);
  // The queue is empty after one message, so the quit request was queued exactly once.
  EXPECT_EQ(GetEvent().type, MSG_NONE);
  // Without a game the close ends the program at once.
  EXPECT_EXIT(
      {
        fakes::quitAsksFirst = false;
        platform.Push(quit);
        PumpInput();
      },
      ::testing::ExitedWithCode(0), "");
}

TEST_F(GameMainTest, IdleSleepFollowsSpeedAndWindowState) {
  FakePlatform platform;
  InstallGameHooks();  // the pump asks the game's speed through its hook
  struct Case {
    i32 speed;
    u8 appState;
    int passes;
    // The expected sleep is the total over all passes: 3 passes of 100 ms give 300, and 64 passes
    // with 1 ms at every 32nd give 2.
    u32 slept;
  } cases[] = {
      {0, 0, 3, 300},              // paused in a background window: 100 ms a pass
      {0, SDL_APPACTIVE, 64, 2},   // active window: 1 ms every 32nd pass
      {3, 0, 64, 2},               // running game: the same
  };
  for (const Case& c : cases) {
    gGameState.Speed = c.speed;
    platform.appState = c.appState;
    // The counter lives on between calls, so it is set to 0 to make the 32nd and 64th pass fall
    // inside the loop.
    gInputIdleCounter = 0;
    platform.slept = 0;
    for (int i = 0; i < c.passes; ++i) PumpInput();
    EXPECT_EQ(platform.slept, c.slept) << c.speed << " " << int(c.appState);
  }
  // A pass that found events does not sleep.
  platform.slept = 0;
  platform.PushKey(true, SDLK_a);
  PumpInput();
  EXPECT_EQ(platform.slept, 0u);
  // Mouse motion while panning an 800x600 display re-presents the surface.
  ResetDisplaySettings();
  gDisplaySettings->screenMode = SCREEN_MODE_800;
  gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  gPreferences->pan800 = 1;
  platform.PushMotion(1, 1);
  // The motion event is the only one waiting, so one pass presents the surface exactly once.
  PumpInput();
  EXPECT_EQ(fakes::CallsMatching({"PresentRect"}).size(), 1u);
}

TEST_F(GameMainTest, NestedIdlePumpRunsAtMostOncePer100ms) {
  FakePlatform platform;
  int nestedRuns = 0;
  // This callback runs from inside IdlePump, which makes the calls below nested ones. The nested
  // pump polls the network as well and comes back here, so later runs return at once to stop the
  // recursion.
  fakes::onPollNetwork = [&] {
    if (nestedRuns++ > 0) return;
    // Each pump that really runs saves the pack position once, so the number of these calls counts
    // the runs.
    size_t before = fakes::CallsMatching({"PushPackPosition"}).size();
    platform.Advance(99);
    IdlePump();  // within 100 ms of the outer pump: returns at once
    EXPECT_EQ(fakes::CallsMatching({"PushPackPosition"}).size(), before);
    // 99 + 1 ms reaches exactly 100, which is already enough for a nested run.
    platform.Advance(1);
    IdlePump();  // 100 ms later it runs, nested
    EXPECT_EQ(fakes::CallsMatching({"PushPackPosition"}).size(), before + 1);
  };
  IdlePump();
  EXPECT_EQ(fakes::CallsMatching({"PushPackPosition"}).size(), 2u);
  // Every saved position is restored, also when one pump runs inside another. Otherwise the
  // interrupted code would go on reading at the wrong place.
  EXPECT_EQ(fakes::CallsMatching({"PopPackPosition"}).size(), 2u);
  // Outside a nested call the pump always runs.
  IdlePump();
  // No time has passed since the last run, so the 100 ms limit applies to nested calls only.
  EXPECT_EQ(fakes::CallsMatching({"PushPackPosition"}).size(), 3u);
  // Suspended, it does nothing at all.
  gIdleSuspendCount = 1;
  IdlePump();
  EXPECT_EQ(fakes::CallsMatching({"PushPackPosition"}).size(), 3u);
}

TEST_F(GameMainTest, IdlePumpRefreshesPointerAndStatusLineOnTheirOwnClocks) {
  FakePlatform platform;
  MousePointer pointer;
  gMousePointer = &pointer;
  std::vector<u32> pointerTimes, statusTimes;
  // Time moves in steps of 5 ms. A call counts as an update at the current time when it added an
  // entry to the record.
  for (int ms = 0; ms < 3000; ms += 5) {
    size_t pointerBefore = fakes::CallsMatching({"MousePointer::Update"}).size();
    size_t statusBefore = fakes::CallsMatching({"SetStatusText"}).size();
    IdlePump();
    if (fakes::CallsMatching({"MousePointer::Update"}).size() > pointerBefore) pointerTimes.push_back(platform.now);
    if (fakes::CallsMatching({"SetStatusText"}).size() > statusBefore) statusTimes.push_back(platform.now);
    platform.Advance(5);
  }
  // The pointer every 15 ms, the status line once a second (strictly later
  // than due); the input pump's own 1 ms idle sleeps may add a millisecond.
  ASSERT_GE(pointerTimes.size(), 100u);
  for (size_t i = 1; i < pointerTimes.size(); ++i) {
    EXPECT_GE(pointerTimes[i] - pointerTimes[i - 1], 15u);
    // Three steps of 5 ms make 15; the 16th allows for one idle sleep of 1 ms in between.
    EXPECT_LE(pointerTimes[i] - pointerTimes[i - 1], 16u);
  }
  ASSERT_GE(statusTimes.size(), 2u);
  for (size_t i = 1; i < statusTimes.size(); ++i) {
    // At exactly 1000 ms the status line is not yet due, so the next step, 1005, updates it. One
    // idle sleep can make that 1006.
    EXPECT_GE(statusTimes[i] - statusTimes[i - 1], 1001u);
    EXPECT_LE(statusTimes[i] - statusTimes[i - 1], 1006u);
  }
  // Not while drawing is clipped to the changed area.
  fakes::calls.clear();
  gClipToChangedArea = 1;
  // After 100 ms the pointer is long overdue, so a missing update can only be due to the clipping
  // flag.
  platform.Advance(100);
  IdlePump();
  gClipToChangedArea = 0;
  EXPECT_TRUE(fakes::CallsMatching({"MousePointer::Update"}).empty());
  // The global points to a local object and must be cleared before that goes out of scope.
  gMousePointer = nullptr;
}

TEST_F(GameMainTest, DiscPromptRetriesUntilTheFileIsThereOrThePlayerGivesUp) {
  gCdDriveIndex = -1;
  EXPECT_EQ(RequireScenarioDisc(1), 0);  // no drive: never asks
  EXPECT_TRUE(fakes::CallsMatching({"MessageBox"}).empty());

  gCdDriveIndex = 0;
  install.WriteFile("maps/camp01.mp2", "scenario");
  EXPECT_EQ(RequireScenarioDisc(1), 1);  // present: no prompt
  EXPECT_TRUE(fakes::CallsMatching({"MessageBox"}).empty());
  EXPECT_EQ(ScenarioFileExists(0), 0);  // entry 0 is a ".map"
  install.WriteFile("maps/camp00.map", "scenario");
  EXPECT_EQ(ScenarioFileExists(0), 1);

  EXPECT_EQ(RequireScenarioDisc(2), 1);  // every entry but 0 is camp01 here
  // With the file gone the prompt must appear. The answer 103 gives up, so there is one box and
  // the result is 0.
  unlink(install.Join("maps/camp01.mp2").c_str());
  fakes::messageBoxResult = 103;
  EXPECT_EQ(RequireScenarioDisc(1), 0);
  EXPECT_EQ(fakes::CallsMatching({"MessageBox"}).size(), 1u);
}

TEST_F(GameMainTest, DiscPromptFilterTurnsTheFirstButtonIntoARetry) {
  InputEvent click = {};
  click.type = MSG_CLICK;
  click.id = 102;
  InputEvent other = {};
  other.type = MSG_KEYDOWN;
  // Before any click the filter passes a message on unchanged; the return value 1 means that it
  // goes further, 0 that it is dropped.
  EXPECT_EQ(FilterDiscPromptMessage(nullptr, &other), 1);
  EXPECT_EQ(other.type, MSG_KEYDOWN);
  EXPECT_EQ(FilterDiscPromptMessage(nullptr, &click), 0);  // swallowed; the retry flag is set
  // The click left a flag that outlives the call, so the very next message is rewritten, whatever
  // it was. The same key message that passed untouched above now closes the box.
  EXPECT_EQ(FilterDiscPromptMessage(nullptr, &other), 1);
  EXPECT_EQ(other.type, MSG_END_MODAL);  // the next message ends the box
}

TEST_F(GameMainTest, IntroPlaysOnceWithTheFlagClearedWhileItRuns) {
  gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  gPreferences->playIntro = 1;
  PlayIntroMovie();
  // The preferences are saved once before the movie and once after it, and the flag is back at 1
  // at the end, so the intro plays again at the next start.
  std::vector<std::string> expected = {"SavePreferences", "PlayMovie", "SavePreferences"};
  EXPECT_EQ(fakes::CallsMatching({"SavePreferences", "PlayMovie"}), expected);
  EXPECT_EQ(gPreferences->playIntro, 1);
  fakes::calls.clear();
  gPreferences->playIntro = 0;
  PlayIntroMovie();
  // With the flag off nothing is called at all, not even a save.
  EXPECT_TRUE(fakes::calls.empty());
}

TEST_F(GameMainTest, PixelFormatHookRebuildsColoursInOrder) {
  MousePointer pointer;
  // The last expected call is made on this pointer, so one has to be set. It is cleared before the
  // checks because the object is local.
  gMousePointer = &pointer;
  RebuildColourTables();
  gMousePointer = nullptr;
  std::vector<std::string> expected = {"DispatchGuiMessage(154)", "RefreshTerrainBankColours", "LoadTerrainColours",
                                       "BuildShadeTables",        "InitGradeColourRamps",      "InitFixedColours",
                                       "MousePointer::ResetSaveBuffer"};
  // The whole record is compared, so the order counts and an additional call fails the test as
  // well.
  EXPECT_EQ(fakes::calls, expected);
}

}  // namespace
