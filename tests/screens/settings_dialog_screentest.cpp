// The settings dialog on the real game and the fixture game, run by scripted
// clicks on the fake clock. The display calls are wrapped: they record what
// they were asked and answer as the test says, since the fake video cannot
// change modes. Every change is checked in the records and in the
// preferences file read back.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/video.h"
#include "gui/control.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/settings_dialog.h"
#include "sim/game_state.h"
#include "support/screen_support.h"
#include "support/temp_dir.h"

namespace {

std::vector<std::string> gCalls;  // the display calls, in order
i32 gDisplayAnswer = 1;           // what the display calls return
i32 gForcedAtCall = 0;            // gForceModeChange during the last ChangeDisplayMode
bool gFakeDisplay = false;        // the pixel format is recorded, not set

void Call(const std::string& call) { gCalls.push_back(call); }

}  // namespace

extern "C" {
// The force flag is copied during the call because the dialog has cleared it again by the time a
// test can look. This fake leaves the recorded screen mode alone.
int __wrap__Z17ChangeDisplayModeiii(int depth, int mode, int fallBack) {
  Call("ChangeDisplayMode " + std::to_string(depth) + " " + std::to_string(mode) + " " + std::to_string(fallBack));
  gForcedAtCall = gForceModeChange;
  return gDisplayAnswer;
}
int __wrap__Z14SetColourDepthi(int depth) {
  Call("SetColourDepth " + std::to_string(depth));
  // The record changes only on success, so after a refusal the dialog has the old depth to show.
  if (gDisplayAnswer) gDisplaySettings->eightBit = depth;
  return gDisplayAnswer;
}
int __wrap__Z16ChangeScreenSizei(int mode) {
  Call("ChangeScreenSize " + std::to_string(mode));
  // As with the depth, a refused size must leave the record as it was.
  if (gDisplayAnswer) gDisplaySettings->screenMode = mode;
  return gDisplayAnswer;
}
int __real__Z14SetPixelFormatttt(u16 red, u16 green, u16 blue);
// The linker's __real_ name reaches the wrapped function itself. The four t in the mangled names
// stand for u16 parameters less one: three parameters are spelled ttt after the name's own closing
// t.
int __wrap__Z14SetPixelFormatttt(u16 red, u16 green, u16 blue) {
  // The fake video's own set-up takes the real format.
  if (!gFakeDisplay) return __real__Z14SetPixelFormatttt(red, green, blue);
  Call("SetPixelFormat " + std::to_string(red) + " " + std::to_string(green) + " " + std::to_string(blue));
  return 1;
}
// The images are not loaded; the tests need to know only that the dialog asked.
void __wrap__Z19LoadWaterImageBanksv() { Call("LoadWaterImageBanks"); }
}

namespace {

using Calls = std::vector<std::string>;

constexpr size_t kPrefsAt = 4;  // after the magic
// The display record is the last thing in the file, so its place is counted back from the end.
constexpr size_t kDisplayAt = PREFS_FILE_SIZE - sizeof(DisplaySettings);

class SettingsDialogTest : public screentest::ScreenTest {
 protected:
  // The fake display is switched on after the base set-up, which needs the real pixel format, and
  // the calls are cleared last. The mode table is saved because a test below rewrites what the
  // display offers.
  void SetUp() override {
    ScreenTest::SetUp();
    gFakeDisplay = true;
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ClearJournals();
    gCalls.clear();
    gDisplayAnswer = 1;
    memcpy(savedModes_, gModeTable, sizeof gModeTable);
    // The way out for a dialog that its script failed to close: the test is marked as failed and
    // OK is clicked, so that the dialog's own loop ends instead of hanging the run.
    screentest::UseScript(20000, [this] {
      ADD_FAILURE() << "the dialog is still open after its script";
      ClickControl(SETTINGS_OK);
    });
  }
  // The fake goes off first, so that the base class's teardown reaches the real SetPixelFormat
  // again.
  void TearDown() override {
    gFakeDisplay = false;
    memcpy(gModeTable, savedModes_, sizeof gModeTable);
    gLanguage = LANGUAGE_ENGLISH;
    screentest::EndScript();
    ScreenTest::TearDown();
  }

  // Opens the dialog, runs each step on it once the input before it was
  // handled, then closes it with OK.
  void RunDialog(const std::vector<std::function<void()>>& steps) {
    // The steps are queued before the dialog opens, since ShowSettingsWindow does not return until
    // it is closed. An action and its checks belong in separate steps: input from one step is
    // handled before the next one runs.
    for (const auto& step : steps) screentest::Then(step);
    screentest::Then([this] { ClickControl(SETTINGS_OK); });
    EXPECT_EQ(ShowSettingsWindow(), 1);
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_EQ(gSettingsWindow, nullptr);
  }
  // Sends the selection message straight to the window in place of a click on the tab.
  static void Tab(i32 index) { gSettingsWindow->Send(MSG_SELECT, SETTINGS_TABS, index, 0); }
  // Shows the control's tab, then clicks it.
  void Press(i32 tab, i32 id) {
    // The click is aimed at a control on the screen, so its tab has to be in front first.
    Tab(tab);
    ClickControl(id);
  }
  // A missing control counts as not checked, so a false result alone does not prove that the
  // control exists.
  static bool Checked(i32 id) {
    const auto* toggle = static_cast<const ToggleButton*>(gSettingsWindow->FindControl(id));
    return toggle && toggle->isOn;
  }
  static bool Exists(i32 id) { return gSettingsWindow->FindControl(id) != nullptr; }
  // Gives -1 for a missing control.
  static i32 Y(i32 id) {
    const Control* c = gSettingsWindow->FindControl(id);
    return c ? c->rec.y : -1;
  }
  // The window passes the request on to the control, which leaves the address of its text in
  // msg.a. No control or no text gives an empty string.
  static std::string Caption(i32 id) {
    char* text = nullptr;
    InputEvent msg{};
    msg.type = MSG_GET_TEXT;
    msg.id = static_cast<u16>(id);
    gSettingsWindow->Route(&msg);
    text = reinterpret_cast<char*>(msg.a);
    return text ? text : "";
  }
  // The preferences file holds the records as they are now.
  static void ExpectFileHoldsRecords() {
    // Compares whole records byte by byte, so a field that was set in memory but not saved is
    // found, whichever field it is.
    const std::string file = TempDir::ReadFile(std::string(tarn_prefsdir()) + "/fvn_zqc.cfg");
    ASSERT_EQ(file.size(), static_cast<size_t>(PREFS_FILE_SIZE));
    EXPECT_EQ(memcmp(file.data() + kPrefsAt, gPreferences, sizeof(Preferences)), 0) << "preferences";
    EXPECT_EQ(memcmp(file.data() + kDisplayAt, gDisplaySettings, sizeof(DisplaySettings)), 0) << "display";
  }

  // Has to keep the shape of gModeTable, because both copies use that table's size.
  VideoModeEntry savedModes_[2][4];
};

TEST_F(SettingsDialogTest, EveryControlSetsItsFieldAndTheFileHoldsIt) {
  Preferences& p = *gPreferences;
  DisplaySettings& d = *gDisplaySettings;
  // One row for each click. Choices that belong together use neighbouring ids, the offset being
  // the stored value: SETTINGS_CASH_SOUND + 2 stores 2. The water choices write two fields, so
  // their rows check both.
  const struct {
    const char* name;
    i32 tab, id;
    std::function<void()> before;  // the field's other value first
    std::function<bool()> holds;
  } kCases[] = {
      {"grid lines", 0, SETTINGS_GRID, [&] { p.gridLines = 0; }, [&] { return p.gridLines == 1; }},
      {"clock", 2, SETTINGS_CLOCK, [&] { p.clockRunsUnderDialogs = 0; }, [&] { return p.clockRunsUnderDialogs == 1; }},
      {"water off", 0, SETTINGS_WATER_OFF, [&] { p.richGraphics = p.buildingImageSet = 1; },
       [&] { return p.richGraphics == 0 && p.buildingImageSet == 0; }},
      {"water on", 0, SETTINGS_WATER_ON, [&] { p.richGraphics = p.buildingImageSet = 0; },
       [&] { return p.richGraphics == 1 && p.buildingImageSet == 1; }},
      {"all flags", 0, SETTINGS_MAP_DISPLAY_2, [&] { p.companyFlags = 0; }, [&] { return p.companyFlags == 2; }},
      {"rivals' flags", 0, SETTINGS_MAP_DISPLAY_1, [&] { p.companyFlags = 0; }, [&] { return p.companyFlags == 1; }},
      {"no flags", 0, SETTINGS_MAP_DISPLAY_0, [&] { p.companyFlags = 2; }, [&] { return p.companyFlags == 0; }},
      {"timed boxes", 2, SETTINGS_TIMED_BOXES, [&] { p.timedBoxes = 0; }, [&] { return p.timedBoxes == 1; }},
      {"pointer", 0, SETTINGS_POINTER, [&] { gGuiOptions->softwarePointer = 0; },
       [&] { return gGuiOptions->softwarePointer == 1; }},
      {"intro", 0, SETTINGS_INTRO, [&] { p.playIntro = 1; }, [&] { return p.playIntro == 0; }},
      {"tips", 2, SETTINGS_TIPS, [&] { p.showTips = 1; }, [&] { return p.showTips == 0; }},
      {"cash quieter", 2, SETTINGS_CASH_SOUND + 1, [&] { p.cashSound = 0; }, [&] { return p.cashSound == 1; }},
      {"cash off", 2, SETTINGS_CASH_SOUND + 2, [&] { p.cashSound = 0; }, [&] { return p.cashSound == 2; }},
      {"year end not shown", 2, SETTINGS_YEAR_END + 2, [&] { p.yearEndReport = 0; },
       [&] { return p.yearEndReport == 2; }},
      {"year end summary", 2, SETTINGS_YEAR_END + 1, [&] { p.yearEndReport = 2; },
       [&] { return p.yearEndReport == 1; }},
      {"pixels 5-6-5", 0, SETTINGS_PIXEL_FORMAT + 2, [&] { d.pixelFormatOverride = 0; },
       [&] { return d.pixelFormatOverride == 2; }},
      {"bankrupt track", 2, SETTINGS_BANKRUPT_TRACK, [&] { p.removeBankruptTrack = 0; },
       [&] { return p.removeBankruptTrack == 1; }},
      {"edge scrolling", 0, SETTINGS_EDGE_SCROLL, [&] { p.edgeScrolling = 1; }, [&] { return p.edgeScrolling == 0; }},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    // Runs before the dialog opens, so the controls are built from the other value and the click
    // really has to change it. A toggle such as the intro starts at 1 and must end at 0.
    c.before();
    gCalls.clear();
    // The click and its check are two steps, because the click is handled only after its own step
    // has ended.
    RunDialog({[&] { Press(c.tab, c.id); },
               [&] {
                 EXPECT_TRUE(c.holds());
                 ExpectFileHoldsRecords();
               }});
  }
}

TEST_F(SettingsDialogTest, ControlsShowTheRecordsAndTheirSideEffectsRun) {
  Preferences& p = *gPreferences;
  ApplyDetailPreset(5);  // its track level is 5, above the sliders' range
  p.detail8 = -1;
  p.richGraphics = p.buildingImageSet = 1;
  p.cashSound = 1;
  p.yearEndReport = 2;
  p.companyFlags = 1;
  p.autosave = 3;
  // Stored after the levels were altered by hand: the list shows this number as it stands and does
  // not work it out from the levels.
  p.detailPreset = 4;
  gDisplaySettings->pixelFormatOverride = 2;
  gDisplaySettings->eightBit = 0;
  const i32 layout = p.mainViewLayout;
  RunDialog({[&] {
               EXPECT_TRUE(Checked(SETTINGS_WATER_ON));
               EXPECT_FALSE(Checked(SETTINGS_WATER_OFF));
               EXPECT_TRUE(Checked(SETTINGS_CASH_SOUND + 1));
               EXPECT_TRUE(Checked(SETTINGS_YEAR_END + 2));
               EXPECT_TRUE(Checked(SETTINGS_MAP_DISPLAY_1));
               EXPECT_TRUE(Checked(SETTINGS_PIXEL_FORMAT + 2));
               EXPECT_TRUE(Checked(SETTINGS_DEPTH_16));
               auto* autosave = static_cast<ListBox*>(gSettingsWindow->FindControl(SETTINGS_AUTOSAVE));
               ASSERT_NE(autosave, nullptr);
               EXPECT_EQ(autosave->selection, 3);
               auto* preset = static_cast<ListBox*>(gSettingsWindow->FindControl(SETTINGS_PRESET));
               EXPECT_EQ(preset->selection, 4);
               EXPECT_EQ(Caption(SETTINGS_VIEW_SIZE_LABEL), "T" + std::to_string(TEXT_VIEW_SIZE + layout));
               // A slider's position is its level plus 1, and its caption is the text at
               // TEXT_DETAIL_LEVEL plus the position. Level -1 is position 0, T1399; T1404 is
               // therefore position 5, level 4, so a stored 5 is shown one lower.
               EXPECT_EQ(Caption(34918), "T1404");  // track level 5 shows as the highest
               EXPECT_EQ(Caption(34914), "T1399");  // level -1 is off
               // The water choice reloads the water images; the pixel format
               // takes the masks of the mode in force.
               Press(0, SETTINGS_WATER_OFF);
             },
             [&] {
               EXPECT_EQ(gCalls, Calls{"LoadWaterImageBanks"});
               // Cleared between the steps, so that the next comparison sees the pixel format call
               // alone.
               gCalls.clear();
               Press(0, SETTINGS_PIXEL_FORMAT);
             },
             [&] {
               // Row 0 of the table is the 16-bit depth, which matches the eightBit of 0 set
               // above.
               const VideoModeEntry& e = gModeTable[0][gDisplaySettings->screenMode];
               EXPECT_EQ(gCalls, Calls{"SetPixelFormat " + std::to_string(e.redMask) + " " +
                                       std::to_string(e.greenMask) + " " + std::to_string(e.blueMask)});
               EXPECT_EQ(gDisplaySettings->pixelFormatOverride, 0);
               // The autosave and preset lists report their chosen item.
               InputEvent msg{};
               msg.type = MSG_COMMAND;
               msg.id = SETTINGS_AUTOSAVE;
               msg.b = 4;
               // The message is handed to the window's handler directly, with the list's id and
               // the chosen item in b, as if the list had reported it.
               HandleSettingsWindow(gSettingsWindow, &msg);
               EXPECT_EQ(gPreferences->autosave, 4);
               msg.id = SETTINGS_PRESET;
               msg.b = 2;
               HandleSettingsWindow(gSettingsWindow, &msg);
               EXPECT_EQ(gPreferences->detailPreset, 2);
               // Choosing a preset must move the list as well as the record.
               EXPECT_EQ(static_cast<ListBox*>(gSettingsWindow->FindControl(SETTINGS_PRESET))->selection, 2);
               ExpectFileHoldsRecords();
             }});
}

TEST_F(SettingsDialogTest, SlidersSetTheirWordsAndAnyDetailSliderMakesThePresetCustom) {
  // Ties each slider to the field it writes by a pointer to member. The caption of a slider has
  // the id just below it, so 34914 belongs to slider 34915.
  const struct {
    i32 slider;
    i32 Preferences::*word;
  } kDetail[] = {
      {34915, &Preferences::detail8},  {34917, &Preferences::detail12},     {34919, &Preferences::detail28},
      {34921, &Preferences::nearViewLimit}, {34923, &Preferences::detail24}, {34925, &Preferences::detail20},
      {34927, &Preferences::detail36}, {34929, &Preferences::farViewLimit},
  };
  for (const auto& c : kDetail) {
    SCOPED_TRACE(c.slider);
    // Loaded again for each slider, so that the preset is not already 0 from the case before.
    ApplyDetailPreset(5);
    // Position 0 stores -1. If the preset's level is -1 already, position 2 is used, which stores
    // 1. A level of 3 gives position 0 and must end as -1.
    const i32 position = (gPreferences->*c.word + 1) == 0 ? 2 : 0;  // a level other than the preset's
    RunDialog({[&] { gSettingsWindow->Send(MSG_SELECT, c.slider, position, 0); },
               [&] {
                 // Preset 0 is the custom one: one moved slider is enough to give up the named
                 // preset.
                 EXPECT_EQ(gPreferences->detailPreset, 0);
                 EXPECT_EQ(gPreferences->*c.word, position - 1);
                 EXPECT_EQ(Caption(c.slider - 1), "T" + std::to_string(TEXT_DETAIL_LEVEL + position));
                 auto* preset = static_cast<ListBox*>(gSettingsWindow->FindControl(SETTINGS_PRESET));
                 EXPECT_EQ(preset->selection, 0);
                 ExpectFileHoldsRecords();
               }});
  }
  // The view size, the speed and the volumes.
  gGameState.Speed = 2;
  RunDialog({[&] {
               gSettingsWindow->Send(MSG_SELECT, SETTINGS_VIEW_SIZE, 3, 0);
               gSettingsWindow->Send(MSG_SELECT, SETTINGS_SPEED, 0, 0);
               gSettingsWindow->Send(MSG_SELECT, SETTINGS_EFFECTS, 40, 0);
               gSettingsWindow->Send(MSG_SELECT, SETTINGS_MUSIC, 60, 0);
             },
             [&] {
               EXPECT_EQ(gPreferences->mainViewLayout, 3);
               // Still 0 from the last detail slider; the four sliders moved here leave it there.
               EXPECT_EQ(gPreferences->detailPreset, 0);
               EXPECT_EQ(i32{gGameState.Speed}, 0);  // the speed command ran at once in single play
               EXPECT_EQ(Caption(SETTINGS_SPEED_LABEL), "< 0 >");
               EXPECT_EQ(gDisplaySettings->effectsVolume, 40);
               EXPECT_EQ(gDisplaySettings->cdVolume, 60);
               EXPECT_EQ(Caption(SETTINGS_VIEW_SIZE_LABEL), "T" + std::to_string(TEXT_VIEW_SIZE + 3));
               ExpectFileHoldsRecords();
             }});
  // The main view took the size.
  const Control* view = FindControl(253);
  ASSERT_NE(view, nullptr);
  EXPECT_EQ(view->ScreenLeft(), 153);
  EXPECT_EQ(view->ScreenTop(), 60);
  // Both edges belong to the view, hence the 1 added: 870 - 153 + 1 is 718 wide, and 427 - 60 + 1
  // is 368 high.
  EXPECT_EQ(view->rec.width, 870 - 153 + 1);
  EXPECT_EQ(view->rec.height, 427 - 60 + 1);
}

TEST_F(SettingsDialogTest, TurningTheHintsOnShowsEveryHintAgain) {
  // The hints start off with each one marked as shown, so the click has to turn the setting on and
  // clear the marks too. The 7 behind them catches a clearing that runs one byte too far.
  gPreferences->showHints = 0;
  memset(gPreferences->hintsShown, 1, sizeof gPreferences->hintsShown);
  gPreferences->unused521[0] = 7;  // the byte after the flags stays
  RunDialog({[&] { Press(2, SETTINGS_HINTS); },
             [&] {
               EXPECT_EQ(i32{gPreferences->showHints}, 1);
               for (i32 n = 0; n < SETTINGS_HINT_COUNT; ++n) EXPECT_EQ(gPreferences->hintsShown[n], 0) << n;
               EXPECT_EQ(gPreferences->unused521[0], 7);
               ExpectFileHoldsRecords();
             }});
}

TEST_F(SettingsDialogTest, TheScreenSizeChoicesFollowWhatTheDisplayOffers) {
  // Mode 0 is the window, 1 is 1024 and 2 is 800. In a window the choice is stored and mode 0
  // applied again; in full screen the target mode is asked for, then the depth. A size that
  // neither depth row offers gives the refusal text, no display call and an unchanged byte.
  const struct {
    const char* name;
    i32 screenMode;
    i32 on;      // the choice's new state
    u8 was800;   // byte 580 before
    i32 offers[2][3];  // [depth row][screen mode 0..2] available
    const char* box;   // the refusal shown, or ""
    Calls calls;
    u8 now800;
  } kCases[] = {
      {"window, on", 0, 1, 0, {{1, 1, 1}, {1, 1, 1}}, "", {"ChangeDisplayMode 0 0 1"}, 1},
      {"window, off", 0, 0, 1, {{1, 1, 1}, {1, 1, 1}}, "", {"ChangeDisplayMode 0 0 1"}, 0},
      {"full, on", 1, 1, 0, {{1, 1, 1}, {1, 1, 1}}, "", {"ChangeDisplayMode 0 2 1", "SetColourDepth 0"}, 1},
      {"full, off", 2, 0, 1, {{1, 1, 1}, {1, 1, 1}}, "", {"ChangeDisplayMode 0 1 1", "SetColourDepth 0"}, 0},
      {"full, on, no 800 at all", 1, 1, 0, {{1, 1, 0}, {1, 1, 0}}, "T3427", {}, 0},
      {"full, off, no 1024 at all", 2, 0, 1, {{1, 0, 1}, {1, 0, 1}}, "T3428", {}, 1},
      {"full, on, 800 only at 256 colours", 1, 1, 0, {{1, 1, 0}, {1, 1, 1}}, "", {"ChangeDisplayMode 0 1 1"}, 1},
      {"full, off, 1024 only at 256 colours", 2, 0, 1, {{1, 0, 1}, {1, 1, 1}}, "", {"ChangeDisplayMode 0 1 1"}, 0},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gDisplaySettings->screenMode = c.screenMode;
    gDisplaySettings->eightBit = 0;
    gPreferences->fullScreen800 = c.was800;
    for (i32 row = 0; row < 2; ++row)
      for (i32 mode = 0; mode < 3; ++mode) gModeTable[row][mode].available = c.offers[row][mode];
    gCalls.clear();
    // Emptied for each case, since the number of boxes is counted at its end.
    ClearJournals();
    if (*c.box) AnswerBox(c.box, MB_BUTTON_SINGLE);
    RunDialog({[&] { Press(0, SETTINGS_800); },
               [&] {
                 EXPECT_EQ(gCalls, c.calls);
                 // Without a display call the recorded flag would be the one from an earlier case,
                 // so it is not looked at.
                 if (!c.calls.empty()) {
                   EXPECT_EQ(gForcedAtCall, 1);  // the mode is set again even when unchanged
                 }
                 // The force flag must not stay on, or later mode changes would be forced too.
                 EXPECT_EQ(gForceModeChange, 0);
                 EXPECT_EQ(gPreferences->fullScreen800, c.now800);
                 EXPECT_EQ(Checked(SETTINGS_800), c.now800 != 0);  // the control shows the choice in force
                 if (!*c.box) ExpectFileHoldsRecords();
               }});
    EXPECT_EQ(Boxes().size(), *c.box ? 1u : 0u);
  }
}

TEST_F(SettingsDialogTest, RefusedDisplayChangesShowTheirTextAndTheStateInForce) {
  // Panning needs the 800 x 600 choice.
  gPreferences->fullScreen800 = 0;
  gPreferences->pan800 = 0;
  // The refusal comes from the dialog itself: the display is not asked, and the toggle goes back
  // to off.
  AnswerBox("T3431", MB_BUTTON_SINGLE);
  RunDialog({[&] { Press(0, SETTINGS_PAN); },
             [&] {
               EXPECT_EQ(gPreferences->pan800, 0);
               EXPECT_FALSE(Checked(SETTINGS_PAN));
               EXPECT_EQ(gCalls, Calls{});
             }});
  // With it, full screen re-applies the mode.
  gPreferences->fullScreen800 = 1;
  gDisplaySettings->screenMode = SCREEN_MODE_800;
  RunDialog({[&] { Press(0, SETTINGS_PAN); },
             [&] {
               EXPECT_EQ(gPreferences->pan800, 1);
               EXPECT_EQ(gCalls, Calls{"ChangeDisplayMode 0 2 1"});
               ExpectFileHoldsRecords();
             }});
  // A refused colour depth or screen size leaves the controls showing what is in force.
  const struct {
    i32 id;
    i32 screenMode;
    const char* box;
    const char* call;
    i32 checked;  // the control that shows afterwards, on
  } kRefusals[] = {
      {SETTINGS_DEPTH_256, 1, "T391", "SetColourDepth 1", SETTINGS_DEPTH_16},
      {SETTINGS_FULL_SCREEN, 0, "T392", "ChangeScreenSize 1", 0},
      {SETTINGS_FULL_SCREEN, 1, "T393", "ChangeScreenSize 0", SETTINGS_FULL_SCREEN},
  };
  gPreferences->fullScreen800 = 0;
  for (const auto& c : kRefusals) {
    SCOPED_TRACE(c.box);
    gDisplaySettings->screenMode = c.screenMode;
    gDisplaySettings->eightBit = 0;
    // Makes the wrapped calls refuse and leave the records alone. SetUp puts the answer back to 1
    // for the next test.
    gDisplayAnswer = 0;
    gCalls.clear();
    ClearJournals();
    AnswerBox(c.box, MB_BUTTON_SINGLE);
    RunDialog({[&] { Press(0, c.id); },
               [&] {
                 // One call and no second attempt after the refusal.
                 EXPECT_EQ(gCalls, Calls{c.call});
                 EXPECT_EQ(gDisplaySettings->eightBit, 0);
                 EXPECT_EQ(gDisplaySettings->screenMode, c.screenMode);
                 EXPECT_TRUE(Checked(SETTINGS_DEPTH_16));
                 EXPECT_FALSE(Checked(SETTINGS_DEPTH_256));
                 // The toggle must follow the record and not the click, which would have left it
                 // the other way round.
                 EXPECT_EQ(Checked(SETTINGS_FULL_SCREEN), c.screenMode != 0);
                 if (c.checked) {
                   EXPECT_TRUE(Checked(c.checked));
                 }
               }});
    EXPECT_EQ(Boxes().size(), 1u);
  }
}

TEST_F(SettingsDialogTest, OnlyEnglishAndGermanGetTheAddedControls) {
  std::vector<i32> englishY;
  constexpr i32 kMoved[] = {SETTINGS_FULL_SCREEN, SETTINGS_GRID, SETTINGS_POINTER, SETTINGS_INTRO};
  std::vector<i32> layoutY;
  // French goes first because it has none of the added controls, so it supplies the layout's own
  // places that the other two languages are measured against.
  const struct {
    i32 language;
    bool added;
  } kCases[] = {{LANGUAGE_FRENCH, false}, {LANGUAGE_ENGLISH, true}, {LANGUAGE_GERMAN, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.language);
    gLanguage = c.language;
    RunDialog({[&] {
      for (i32 id : {SETTINGS_AUTOSAVE_NAME, SETTINGS_AUTOSAVE, SETTINGS_BANKRUPT_TRACK, SETTINGS_EDGE_SCROLL})
        EXPECT_EQ(Exists(id), c.added) << id;
      std::vector<i32> ys;
      for (i32 id : kMoved) ys.push_back(Y(id));
      if (!c.added) {
        layoutY = ys;
        return;
      }
      // Each moved 4 pixels more than the one above it; the edge toggle
      // comes 34 under the intro toggle's layout place, then 20 up.
      ASSERT_EQ(layoutY.size(), 4u);
      // The shifts upward are 4, 8, 12 and 16 pixels, which makes room for the added toggle under
      // the last one.
      for (size_t i = 0; i < ys.size(); ++i) EXPECT_EQ(ys[i], layoutY[i] - 4 * static_cast<i32>(i + 1)) << i;
      // An intro toggle laid out at 200 ends at 184, and the edge toggle at 214.
      EXPECT_EQ(Y(SETTINGS_EDGE_SCROLL), layoutY[3] + 34 - 20);
      EXPECT_EQ(Caption(SETTINGS_AUTOSAVE_NAME), "T2901");
    }});
  }
}

TEST_F(SettingsDialogTest, TabsShowOneGroupAndCancelIsDisabled) {
  RunDialog({[&] {
               EXPECT_FALSE(gSettingsWindow->FindControl(SETTINGS_CANCEL)->flags & CTRLF_ENABLED);
               // One control from each tab, in tab order, so exactly the one whose index equals
               // the chosen tab may show.
               const i32 shown[] = {SETTINGS_GRID, SETTINGS_VIEW_SIZE, SETTINGS_YEAR_END};
               for (i32 tab = 0; tab < 3; ++tab) {
                 Tab(tab);
                 for (i32 i = 0; i < 3; ++i)
                   EXPECT_EQ(gSettingsWindow->FindControl(shown[i])->IsShown(), i == tab) << tab << " " << i;
               }
               Tab(0);
             }});
}

}  // namespace
