// The setup screen on the real game and the sample set, driven by clicks on
// the fake clock: its pages (shown groups, kept latches, the start button,
// the scenario list's move), single play up to a started game, the limits
// of the opponents, the difficulty panel's cancel, a click that ends the
// file requester, the lobby's list toggles, leaving a session, the
// connection buttons, the displays of the revenue levels and presets, the
// tutorial hint and quitting. Recording fakes stand in for the session and
// the lobby's session list, and for the dialogs of screens not built yet.
#include <SDL.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <fstream>
#include <iterator>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/cd_music.h"
#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/input_queue.h"
#include "engine/sound.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "game/game_main.h"
#include "gui/button.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "net/setup_screen.h"
#include "scenario/editor_services.h"
#include "screens/file_list.h"
#include "screens/file_requester.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "support/screen_support.h"
#include "support/temp_dir.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

// The session and the lobby's session list as the tests set them, and what
// the screen asked of them and of the dialogs not built yet.
namespace fake {
i32 humans = 2;       // session players while a session is open
i32 kind = 0;         // the open session's kind
i32 host = 1;         // this machine hosts
int openResult = 1;   // what opening kind 2 gives
int mapButton = 102;  // the map size dialog's answer
std::vector<std::string> calls;
void Reset() {
  humans = 2;
  kind = 0;
  host = 1;
  openResult = 1;
  mapButton = 102;
  calls.clear();
  gSessionOpen = 0;
}
}  // namespace fake

i32 GetSessionPlayerCount() { return gSessionOpen ? fake::humans : 1; }
i32 IsSessionHost() { return gSessionOpen && fake::host; }
int OpenSession(i32 kind, const char* address) {
  fake::calls.push_back("OpenSession " + std::to_string(kind) + " '" + address + "'");
  // The other kinds are refused with their transport's text.
  if (kind != 2) {
    const std::string text = "kind " + std::to_string(kind) + " cannot open";
    MessageBox(text.c_str(), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return 0;
  }
  if (!fake::openResult) return 0;
  gSessionOpen = 1;
  fake::kind = kind;
  return 1;
}
void CloseSession() {
  if (gSessionOpen) fake::calls.push_back("CloseSession");
  gSessionOpen = 0;
  fake::kind = 0;
}
i32 GetTransportKind() { return gSessionOpen ? fake::kind : 0; }
void GetLocalIpText(char* buffer, i32 size) { snprintf(buffer, static_cast<size_t>(size), "10.77.0.9"); }
void FindAndListSessions() { fake::calls.push_back("FindAndListSessions"); }
void JoinAndShow(i32 session) { fake::calls.push_back("JoinAndShow " + std::to_string(session)); }
void HostGame() { fake::calls.push_back("HostGame"); }
void QuickHostOrJoin(i32 host) { fake::calls.push_back("QuickHostOrJoin " + std::to_string(host)); }
void SendLobbyChat() { fake::calls.push_back("SendLobbyChat"); }
void SeatClick(i32 row) { fake::calls.push_back("SeatClick " + std::to_string(row)); }
void ShowHighScores(i32, i32, i32, i32) { fake::calls.push_back("ShowHighScores"); }
int AskMapSize(i32* width, i32* height) {
  fake::calls.push_back("AskMapSize");
  *width = 60;
  *height = 40;
  return fake::mapButton;
}
int EditPlayerProfile(i32 player) {
  fake::calls.push_back("EditPlayerProfile " + std::to_string(player));
  return 1;
}

namespace {

using screentest::Box;

constexpr i32 kGroups = 27;  // 3100..3126
constexpr i32 kLatching[] = {3135, 3136, 3137, 3144, 3146, 3147, 3148, 3149, 3150, 3151,
                             3156, 3157, 3158, 3159, 3163, 3164};

// The pages' tables, typed again: the groups each page shows and the
// latched buttons it keeps; on pages 6..10 the kind adds its group
// (3114..3117), its button (3146..3149) and, on page 6, 3108 (kind 2), 3109
// (kinds 2, 3) or 3110 (kinds 4, 5).
struct PageCase {
  i32 page;
  std::set<i32> groups, kept;
  bool startEnabled;
};
const PageCase kPages[] = {
    {1, {3100}, {}, true},
    {2, {3100, 3101}, {3135}, true},
    {3, {3100, 3101, 3106, 3118, 3122}, {3135, 3158}, true},
    {4, {3100, 3101, 3104}, {3135, 3159}, true},
    {5, {3100, 3102}, {3136}, true},
    {6, {3100, 3102, 3107}, {3136}, true},
    {7, {3100, 3102, 3106, 3111, 3119, 3122}, {3136}, true},
    {8, {3100, 3102, 3105, 3106, 3111, 3119, 3122}, {3136, 3151}, false},
    {9, {3100, 3102, 3106, 3111, 3119, 3122, 3124}, {3136, 3151}, false},
    {10, {3100, 3102, 3106, 3111, 3119, 3120, 3121, 3122}, {3136, 3150}, false},
    {11, {3100, 3103}, {3137}, true},
    {12, {3100, 3103}, {3137, 3143}, true},
    {13, {3100, 3103, 3105}, {3137, 3144}, true},
    {14, {3100, 3101, 3105, 3106, 3118, 3122}, {3135, 3151, 3158}, false},
    {15, {3100, 3101, 3106, 3118, 3120, 3121, 3122}, {3135, 3150, 3158, 3163, 3164}, false},
    {16, {3100, 3101, 3123}, {3135, 3157}, true},
    {17, {3100, 3101, 3125, 3126}, {3135, 3156, 3158, 3163, 3164}, true},
    {18, {3100, 3101, 3126}, {3135, 3156, 3158}, true},
};

class SetupScreenTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    BeginSetup();
  }
  void TearDown() override {
    ScreenTest::TearDown();
    fake::Reset();
  }

  // The screen as the game shows it after its start, hints off, texts numbered.
  void BeginSetup() {
    fake::Reset();
    UseNumberedLanguage();
    screentest::UseScript();
    ASSERT_NE(gPreferences, nullptr);
    gPreferences->showHints = 0;
    ShowSetupScreen();
    ClearJournals();
    lock = gScreenUpdateLock;
  }

  static Window* SetupWindow() { return GetScreenWindow(SCREEN_SETUP); }
  static Control* Find(i32 id) { return SetupWindow() ? SetupWindow()->FindControl(id) : nullptr; }
  static std::string Caption(i32 id) {
    const EditField* field = dynamic_cast<EditField*>(Find(id));
    return field ? field->text : "<none>";
  }
  static bool Highlighted(i32 id) { return Find(id) && (Find(id)->flags & CTRLF_HIGHLIGHT); }
  static bool Shown(i32 id) { return Find(id) && Find(id)->IsShown(); }
  // Whether every control of the group is shown as far as the group goes.
  static bool GroupShown(i32 group) {
    bool any = false, all = true;
    for (Control* c = SetupWindow()->firstControl; c; c = c->next) {
      if (c->rec.group != group) continue;
      any = true;
      all = all && (c->visibility & 1);
    }
    return any && all;
  }
  // The control of the group that the layout gave the id (a list group's ids may be cleared).
  static Control* OfGroup(i32 group, i32 savedId) {
    for (Control* c = SetupWindow()->firstControl; c; c = c->next)
      if (c->rec.group == group && c->savedId == savedId) return c;
    return nullptr;
  }

  // A click at the centre of the control: pressed and released.
  void Click(i32 id) {
    Control* c = Find(id);
    ASSERT_NE(c, nullptr) << id;
    ASSERT_TRUE(c->IsShown()) << id << " is not shown";
    const i32 x = c->ScreenLeft() + c->rec.width / 2, y = c->ScreenTop() + c->rec.height / 2;
    platform.PushMouseButton(true, SDL_BUTTON_LEFT, static_cast<Uint16>(x), static_cast<Uint16>(y));
    platform.PushMouseButton(false, SDL_BUTTON_LEFT, static_cast<Uint16>(x), static_cast<Uint16>(y));
  }
  // Runs the main loop until the input is handled and two idle passes ran.
  void Run() {
    i32 quiet = 0;
    for (i32 pass = 0; pass < 2000 && quiet < 3; ++pass) {
      platform.Advance(10);
      const bool waiting = !platform.events.empty() || PeekEvent().type != MSG_NONE || HasDeferredSetupClick();
      RunMainLoopPass();
      quiet = waiting ? 0 : quiet + 1;
    }
  }
  void ClickAndRun(i32 id) {
    Click(id);
    Run();
  }
  void Then(std::function<void()> action) { screentest::Then(std::move(action)); }
  std::string Text(i32 n, const char* a = nullptr) {
    char line[256];
    return FormatText(line, sizeof line, GetText(n), a);
  }

  i32 lock = 0;
};

TEST_F(SetupScreenTest, EveryPageShowsItsGroupsKeepsItsLatchesAndSetsTheStartButton) {
  ASSERT_EQ(GetSetupPage(), 1);
  for (const PageCase& p : kPages) {
    const bool lobby = p.page >= 6 && p.page <= 10;
    for (i32 kind : lobby ? std::vector<i32>{2, 3, 4, 5} : std::vector<i32>{0}) {
      SCOPED_TRACE("page " + std::to_string(p.page) + " kind " + std::to_string(kind));
      gSessionOpen = 1;
      fake::kind = kind;
      fake::calls.clear();
      for (i32 id : kLatching) Find(id)->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
      SetSetupPage(p.page);
      std::set<i32> groups = p.groups, kept = p.kept;
      if (lobby) {
        groups.insert(3114 + kind - 2);
        kept.insert(3146 + kind - 2);
        if (p.page == 6 && kind == 2) groups.insert(3108);
        if (p.page == 6 && kind <= 3) groups.insert(3109);
        if (p.page == 6 && kind >= 4) groups.insert(3110);
      }
      // 3143 is kept on page 12 but does not latch.
      kept.erase(3143);
      std::set<i32> shown, latched;
      for (i32 g = 3100; g < 3100 + kGroups; ++g)
        if (GroupShown(g)) shown.insert(g);
      for (i32 id : kLatching)
        if (Highlighted(id)) latched.insert(id);
      EXPECT_EQ(shown, groups);
      EXPECT_EQ(latched, kept);
      EXPECT_EQ((Find(3130)->flags & CTRLF_ENABLED) != 0, p.startEnabled);
      // A session lasts on the lobby's pages only; 3269 has no effect in one.
      EXPECT_EQ(fake::calls == std::vector<std::string>{"CloseSession"}, !lobby);
      EXPECT_EQ(Find(3269)->flags & CTRLF_SHOWN ? 1 : 0, lobby ? 0 : 1);
      EXPECT_EQ(Find(3278)->flags & CTRLF_SHOWN ? 1 : 0, p.page == 8 ? 1 : 0);
      if (lobby && kind == 2) {
        EXPECT_EQ(Caption(3218), "10.77.0.9");
      }
    }
  }
  // Option bit 6 keeps the settings (3121) and the presets (3122) hidden.
  gGameSetup.options |= SETUP_OPTION_TOOLS;
  SetSetupPage(15);
  EXPECT_TRUE(GroupShown(3120));
  EXPECT_FALSE(GroupShown(3121));
  EXPECT_FALSE(GroupShown(3122));
  gGameSetup.options &= ~SETUP_OPTION_TOOLS;
  RefreshDifficultyControls();
  EXPECT_TRUE(GroupShown(3121));
  EXPECT_TRUE(GroupShown(3122));
}

TEST_F(SetupScreenTest, PagesEightAndFourteenMoveTheScenarioListOnceAndTheOthersBack) {
  Control* list = OfGroup(3105, 401);
  ASSERT_NE(list, nullptr);
  const i32 home = list->rec.x;
  const i32 plate = Find(3236)->rec.x, note = Find(3235)->rec.x, hint = Find(3275)->rec.x;
  const struct {
    i32 page;
    bool moved;
  } kSteps[] = {{14, true}, {8, true}, {14, true}, {13, false}, {8, true}, {3, false}, {1, false}, {14, true}, {2, false}};
  for (const auto& s : kSteps) {
    SCOPED_TRACE("page " + std::to_string(s.page));
    gSessionOpen = s.page == 8;
    fake::kind = 2;
    SetSetupPage(s.page);
    EXPECT_EQ(static_cast<i16>(list->rec.x), s.moved ? home - 511 : home);
    // Its note, plate and hint stay where they are.
    EXPECT_EQ(Find(3236)->rec.x, plate);
    EXPECT_EQ(Find(3235)->rec.x, note);
    EXPECT_EQ(Find(3275)->rec.x, hint);
    EXPECT_EQ(IsSetupLayoutMoved(), s.moved ? 1 : 0);
    EXPECT_EQ((Find(3236)->flags & CTRLF_SHOWN) != 0, s.moved);
    EXPECT_EQ((Find(3235)->flags & CTRLF_SHOWN) != 0, !s.moved);
    if (s.page == 13 || s.moved) {
      EXPECT_EQ((Find(3275)->flags & CTRLF_SHOWN) != 0, s.moved);
    }
  }
}

TEST_F(SetupScreenTest, SinglePlayStartsTheDefaultScenarioWithTheChosenOpponents) {
  EXPECT_EQ(Caption(3276), "[c7]T2413 1.54c");
  ClickAndRun(3135);
  EXPECT_EQ(GetSetupPage(), 2);
  ClickAndRun(3158);
  EXPECT_EQ(GetSetupPage(), 3);
  EXPECT_EQ(Caption(3234), "Green Valley");
  EXPECT_EQ(Caption(3233), "0");
  // Green Valley takes two computer players at most and needs none.
  AnswerBox("T380", MB_BUTTON_SINGLE);
  AnswerBox("T379", MB_BUTTON_SINGLE);
  ClickAndRun(3202);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T380");
  EXPECT_EQ(Boxes()[0].style, 1);
  ClickAndRun(3201);
  ClickAndRun(3201);
  EXPECT_EQ(Caption(3233), "2");
  ClickAndRun(3201);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].text, "T379");
  EXPECT_EQ(gGameSetup.opponents, 2);
  // The seat list: the human, then the two computers.
  const ListBox* seats = dynamic_cast<ListBox*>(Find(3216));
  ASSERT_EQ(seats->itemCount, 3);
  EXPECT_EQ(seats->GetValue(0), 0x8000);
  EXPECT_EQ(seats->GetValue(2), 1);
  // The human's row is framed (the only human); the computers' rows are not.
  UpdateScreen(1, 1);
  const i32 left = seats->ScreenLeft() + seats->rowsLeft, top = seats->ScreenTop() + seats->rowsTop;
  const u16 frame = RgbToPixel(14, 21, 14);
  auto pixel = [](i32 x, i32 y) { return static_cast<const u16*>(gScreen.pixels)[y * gScreen.width + x]; };
  EXPECT_EQ(pixel(left, top), frame);
  EXPECT_EQ(pixel(left + 100, top + 19), frame);
  EXPECT_NE(pixel(left, top + 22), frame);
  EXPECT_NE(pixel(left + 100, top + 22 + 19), frame);
  ClickAndRun(3130);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  EXPECT_EQ(GetScreenWindow(SCREEN_SETUP), nullptr);
  EXPECT_EQ(gGameStarted, 1);
  EXPECT_STREQ(gScenarioSettings.name, "Green Valley");
  EXPECT_EQ(CountActivePlayers(), 3);
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(SetupScreenTest, TheDifficultyPanelsCancelRestoresTheSettingsItOpenedWith) {
  ClickAndRun(3135);
  ClickAndRun(3158);
  ClickAndRun(3211);  // preset 1
  ASSERT_EQ(gGameSetup.preset, 1);
  EXPECT_TRUE(Shown(3206));
  EXPECT_FALSE(Shown(3205));
  const GameSetup before = gGameSetup;
  ClickAndRun(3150);
  ASSERT_EQ(GetSetupPage(), 15);
  ClickAndRun(3268);  // X 2
  ClickAndRun(3242);  // Y 0
  SendGuiMessage(MSG_SELECT, 3248, 8, 0);
  SendGuiMessage(MSG_SELECT, 3250, 2, 0);
  Run();
  ClickAndRun(3269);
  EXPECT_EQ(gGameSetup.options, SETUP_OPTION_TOOLS | 2);
  EXPECT_EQ(gGameSetup.humanRevenueLevel, 8);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, 2);
  EXPECT_EQ(gGameSetup.preset, PRESET_CUSTOM);
  EXPECT_EQ(Caption(3249), "+15%");
  EXPECT_EQ(Caption(3251), "-15%");
  EXPECT_TRUE(Find(3209)->flags & CTRLF_SHOWN);  // the custom indicator, in the hidden group
  EXPECT_FALSE(GroupShown(3121));
  EXPECT_FALSE(GroupShown(3122));
  ClickAndRun(3155);
  EXPECT_EQ(GetSetupPage(), 3);
  EXPECT_EQ(gGameSetup.preset, before.preset);
  EXPECT_EQ(gGameSetup.options, before.options);
  EXPECT_EQ(gGameSetup.humanRevenueLevel, before.humanRevenueLevel);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, before.computerRevenueLevel);
  EXPECT_EQ(dynamic_cast<ScrollBar*>(Find(3248))->position, before.humanRevenueLevel);
  EXPECT_TRUE(dynamic_cast<ToggleButton*>(Find(3267))->isOn);
  EXPECT_FALSE(dynamic_cast<ToggleButton*>(Find(3269))->isOn);
  EXPECT_TRUE(Shown(3206));
  EXPECT_TRUE(GroupShown(3122));
  // The panel's keep leaves what was chosen.
  ClickAndRun(3150);
  ClickAndRun(3266);
  ClickAndRun(3154);
  EXPECT_EQ(GetSetupPage(), 3);
  EXPECT_EQ(GetSetupDifficultyX(), 0);
}

TEST_F(SetupScreenTest, TheRevenueTextsAndThePresetIndicatorFollowTheOptions) {
  const struct {
    i32 level;
    const char* text;
  } kLevels[] = {{5, "T188"}, {8, "+15%"}, {2, "-15%"}, {0, "-25%"}, {10, "+25%"}, {6, "+5%"}};
  for (const auto& l : kLevels) {
    gGameSetup.humanRevenueLevel = static_cast<u8>(l.level);
    gGameSetup.computerRevenueLevel = static_cast<u8>(10 - l.level);
    ShowRevenueLevelTexts();
    EXPECT_EQ(Caption(3249), l.text) << l.level;
  }
  EXPECT_EQ(Caption(3251), "-5%");
  SetSetupPage(3);
  for (i32 preset : {2, 0, 3, 1}) {
    SelectPreset(preset);
    for (i32 k = 0; k <= 4; ++k) EXPECT_EQ(Shown(3205 + k), k == preset) << preset << " " << k;
  }
  // Settings off the preset's row make it custom; the rating follows.
  PostLobbyOptions(2, 0, 5, 5);
  EXPECT_EQ(gGameSetup.preset, PRESET_CUSTOM);
  EXPECT_TRUE(Shown(3209));
  EXPECT_FALSE(Shown(3206));
  char rating[32];
  FormatNumber(rating, sizeof rating, GetDifficultyRating() / 100.0, NUMBER_PERCENT, 10, 1);
  EXPECT_EQ(Caption(3203), Text(186, rating));
}

TEST_F(SetupScreenTest, AClickOnAnotherButtonWhileTheRequesterRunsEndsItAndThenHappens) {
  ClickAndRun(3135);
  ClickAndRun(3158);
  bool sawList = false;
  Then([&] {
    // The scenario list is on the left of page 14, the requester filling it.
    sawList = GetSetupPage() == 14 && FindControl(401) == OfGroup(3105, 401) &&
              dynamic_cast<ListBox*>(FindControl(401))->itemCount >= 1;
    Click(3135);
  });
  ClickAndRun(3151);
  EXPECT_TRUE(sawList);
  // The requester ended without a choice; the click on 3135 released it.
  EXPECT_EQ(GetSetupPage(), 1);
  EXPECT_FALSE(Highlighted(3135));
  EXPECT_FALSE(Highlighted(3151));
  EXPECT_FALSE(HasDeferredSetupClick());
  EXPECT_EQ(IsSetupLayoutMoved(), 0);
  EXPECT_EQ(gScreenUpdateLock, lock);
  EXPECT_EQ(gModalDepth, 0);
}

TEST_F(SetupScreenTest, AScenarioChosenInTheRequesterBecomesTheGame) {
  ClickAndRun(3135);
  ClickAndRun(3158);
  gGameSetup.title[0] = '\0';
  gSetupStem[0] = '\0';
  Then([&] {
    EXPECT_EQ(Caption(3234), "Green Valley");  // the selection's title while the list shows
    Click(406);
  });
  ClickAndRun(3151);
  EXPECT_EQ(GetSetupPage(), 3);
  EXPECT_FALSE(Highlighted(3151));
  EXPECT_STREQ(gGameSetup.title, "Green Valley");
  EXPECT_STREQ(gSetupStem, "Green Valley");
  EXPECT_EQ(Caption(3234), "Green Valley");
  EXPECT_EQ(gGameSetup.fileKind, SETUP_FILE_SCENARIO);
  EXPECT_EQ(gSetupStatus, SETUP_FITS);
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(SetupScreenTest, TheLobbysListTogglesSwitchBetweenScenariosAndSavedGames) {
  gSessionOpen = 1;
  fake::kind = 2;
  SetSetupPage(7);
  Find(3136)->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
  std::vector<std::string> seen;  // page, list group with the ids, and the toggles
  auto note = [&] {
    const Control* list = FindControl(401);
    seen.push_back(std::to_string(GetSetupPage()) + " " + std::to_string(list ? list->rec.group : 0) + " " +
                   std::to_string(GetSetupListToggle()));
  };
  Then([&] {
    note();
    EXPECT_TRUE(Shown(3278));
    EXPECT_TRUE(dynamic_cast<ToggleButton*>(Find(3278))->isOn);
    Click(3279);  // saved games
  });
  Then([&] {
    note();
    EXPECT_TRUE(dynamic_cast<ToggleButton*>(OfGroup(3124, 3281))->isOn);
    Click(3280);  // scenarios again
  });
  Then([&] {
    note();
    Click(407);  // back
  });
  ClickAndRun(3151);
  EXPECT_EQ(seen, (std::vector<std::string>{"8 3105 1", "9 3124 0", "8 3105 1"}));
  EXPECT_EQ(GetSetupPage(), 7);
  EXPECT_FALSE(HasPendingSetupToggle());
  EXPECT_EQ(gScreenUpdateLock, lock);
  EXPECT_EQ(gQuietCount, 0);
}

TEST_F(SetupScreenTest, LeavingTheLobbyAsksFirstWhenOthersAreInTheSession) {
  gSessionOpen = 1;
  fake::kind = 2;
  SetSetupPage(7);
  Find(3136)->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
  const std::string question = Text(187, "1");
  AnswerBox(question, MB_BUTTON_SECOND);
  ClickAndRun(3135);
  EXPECT_EQ(GetSetupPage(), 7);
  EXPECT_FALSE(Highlighted(3135));
  EXPECT_EQ(gSessionOpen, 1);
  AnswerBox(question, MB_BUTTON_FIRST);
  ClickAndRun(3135);
  EXPECT_EQ(GetSetupPage(), 2);
  EXPECT_EQ(gSessionOpen, 0);
  EXPECT_EQ(fake::calls, std::vector<std::string>{"CloseSession"});
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].style, 2);
  // Alone in a session, nothing is asked.
  gSessionOpen = 1;
  fake::humans = 1;
  SetSetupPage(7);
  ClickAndRun(3131);
  EXPECT_EQ(GetSetupPage(), 5);
  EXPECT_EQ(gSessionOpen, 0);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(SetupScreenTest, TheConnectionButtonsOpenASessionOrAreReleased) {
  fake::humans = 1;
  fake::openResult = 0;
  ClickAndRun(3136);
  EXPECT_EQ(GetSetupPage(), 5);
  EXPECT_FALSE(Highlighted(3146));
  EXPECT_EQ(fake::calls, std::vector<std::string>{"OpenSession 2 ''"});
  fake::openResult = 1;
  fake::calls.clear();
  ClickAndRun(3146);
  EXPECT_EQ(GetSetupPage(), 6);
  EXPECT_TRUE(Highlighted(3146));
  EXPECT_EQ(fake::calls, (std::vector<std::string>{"OpenSession 2 ''", "FindAndListSessions"}));
  EXPECT_EQ(Caption(3218), "10.77.0.9");
  // The other kinds show their texts and give the button back.
  for (i32 k = 0; k < 3; ++k) {
    AnswerBox("kind " + std::to_string(3 + k) + " cannot open", MB_BUTTON_SINGLE);
    ClickAndRun(3147 + k);
    EXPECT_FALSE(Highlighted(3147 + k));
    EXPECT_EQ(GetSetupPage(), 6);
  }
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[2].text, "kind 5 cannot open");
  // A released connection button leaves for page 5 and closes the session.
  ClickAndRun(3146);
  EXPECT_EQ(GetSetupPage(), 5);
  EXPECT_EQ(gSessionOpen, 0);
}

TEST_F(SetupScreenTest, TheMenuAndEditorButtonsDoWhatTheyName) {
  ClickAndRun(3135);
  ClickAndRun(3135);  // released
  EXPECT_EQ(GetSetupPage(), 1);
  ClickAndRun(3138);
  EXPECT_EQ(fake::calls, std::vector<std::string>{"ShowHighScores"});
  ClickAndRun(3137);
  EXPECT_EQ(GetSetupPage(), 11);
  // A long name keeps 30 characters in the profile.
  EditField* name = dynamic_cast<EditField*>(Find(3227));
  name->SetText("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghij");
  InputEvent typed{};
  typed.type = MSG_COMMAND;
  typed.id = 3227;
  DispatchScreenMessage(&typed);
  EXPECT_STREQ(gPreferences->playerName, "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
  ClickAndRun(3229);
  EXPECT_EQ(fake::calls.back(), "EditPlayerProfile 0");
  EXPECT_EQ(Caption(3227), "ABCDEFGHIJKLMNOPQRSTUVWXYZabcd");
  // A new map: its size, the editor and the main screen.
  fake::calls.clear();
  ClickAndRun(3143);
  EXPECT_EQ(fake::calls, std::vector<std::string>{"AskMapSize"});
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  EXPECT_EQ(gMapWidth, 60);
  EXPECT_EQ(gMapHeight, 40);
  EXPECT_EQ(gScreenUpdateLock, lock);
}

TEST_F(SetupScreenTest, TheSecondButtonOfTheMapSizeAsksForAHeightMap) {
  fake::mapButton = MB_BUTTON_SECOND;
  ClickAndRun(3137);
  // The height-map import's prompt, cancelled: the new map stays flat.
  const std::string prompt = "T248T249T250T251";
  AnswerBox(prompt, MB_BUTTON_SECOND);
  ClickAndRun(3143);
  EXPECT_EQ(fake::calls, std::vector<std::string>{"AskMapSize"});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, prompt);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  EXPECT_EQ(gMapWidth, 60);
}

std::vector<i32> gDiscsAsked;
int FindDisc(int disc) {
  gDiscsAsked.push_back(disc);
  return 1;
}

TEST_F(SetupScreenTest, TheCampaignChoiceNeedsItsDiscAndStartsTheCampaignScreen) {
  gDiscsAsked.clear();
  gScreenHooks.requireScenarioDisc = FindDisc;
  const i32 drive = gCdDriveIndex;
  gCdDriveIndex = -1;
  ClickAndRun(3135);
  ClickAndRun(3156);
  EXPECT_EQ(GetSetupPage(), 18);
  ClickAndRun(3163);
  EXPECT_EQ(GetSetupPage(), 17);
  EXPECT_EQ(dynamic_cast<Picture*>(Find(3293))->frame, 22);
  // The first campaign needs the game CD, which no drive holds.
  AnswerBox("T3413", MB_BUTTON_SINGLE);
  ClickAndRun(3164);
  EXPECT_FALSE(Highlighted(3163));
  EXPECT_FALSE(Highlighted(3164));
  EXPECT_EQ(dynamic_cast<Picture*>(Find(3293))->frame, 21);
  EXPECT_EQ(gDiscsAsked, std::vector<i32>{1});
  gCdDriveIndex = 0;
  ClickAndRun(3164);
  EXPECT_EQ(gDiscsAsked, (std::vector<i32>{1, 0}));
  EXPECT_EQ(GetSetupPage(), 17);
  ClickAndRun(3161);
  gCdDriveIndex = drive;
  EXPECT_EQ(gScreenMode, SCREEN_CAMPAIGN);
  EXPECT_EQ(gNewGameOptions.startKind, 1);
  EXPECT_EQ(gNewGameOptions.campaignNumber, 0);
  gScreenHooks.requireScenarioDisc = RequireScenarioDisc;
}

// The lists (the file lists, the sessions, the chat) and the entry fields
// (the address, the chat line) lie in sunk wells: a picture of their group,
// drawn before them, whose image covers them; the fields draw no darkened
// box of their own, which shows as a speck while they are empty.
TEST_F(SetupScreenTest, TheListsAndTheEntryFieldsLieInWells) {
  const std::set<i32> listGroups = {3104, 3105, 3109, 3111, 3123, 3124};
  const std::set<i32> fields = {3220, 3224};
  std::set<std::pair<i32, i32>> shown, welled;  // group, id
  for (Control* c = SetupWindow()->firstControl; c; c = c->next) {
    const bool list = c->rec.type == CTRL_LISTBOX && listGroups.count(c->rec.group);
    if (!list && !fields.count(c->rec.id)) continue;
    const std::pair<i32, i32> key{static_cast<i32>(c->rec.group), static_cast<i32>(c->rec.id)};
    shown.insert(key);
    if (!list) {
      EXPECT_FALSE(c->rec.style & EDIT_STYLE_BOX) << key.second;
    }
    for (Control* under = SetupWindow()->firstControl; under != c; under = under->next) {
      const auto* well = dynamic_cast<Picture*>(under);
      if (!well || well->rec.group != c->rec.group || !well->bank || !well->bankName ||
          std::string(well->bankName) != "filerq.imb")
        continue;
      ImageBox image{};
      GetImageBounds(&image, well->bank->GetEntry(well->frame), 0);
      if (well->rec.x <= c->rec.x && well->rec.y <= c->rec.y && well->rec.x + image.width >= c->rec.x + c->rec.width &&
          well->rec.y + image.height >= c->rec.y + c->rec.height)
        welled.insert(key);
    }
  }
  std::set<i32> groups;
  for (const auto& [group, id] : shown) groups.insert(group);
  EXPECT_TRUE(std::includes(groups.begin(), groups.end(), listGroups.begin(), listGroups.end()));
  EXPECT_EQ(shown.size(), listGroups.size() + fields.size());
  EXPECT_EQ(welled, shown);
}

TEST_F(SetupScreenTest, TheBuildSetsTheFieldsFontsTheChatsTabAndGermansLongerLabel) {
  EXPECT_EQ(Find(3218)->font, Find(3220)->font);
  EXPECT_NE(Find(3218)->font, Find(3227)->font);  // the layout's font 2
  EXPECT_TRUE(Find(3224)->rec.style & EDIT_STYLE_TAB_ENDS);
  EXPECT_EQ(GetSetupListToggle(), 1);
  EXPECT_TRUE(dynamic_cast<ToggleButton*>(Find(3278))->isOn);
  const Control* label = Find(3292);
  ASSERT_EQ(label->rec.height, 26);
  const i32 labelY = label->rec.y, plateY = Find(3265)->rec.y, plateHeight = Find(3265)->rec.height;
  ChangeScreenMode(SCREEN_NONE, 0);
  gLanguage = LANGUAGE_GERMAN;
  ShowSetupScreen();
  gLanguage = LANGUAGE_ENGLISH;
  EXPECT_EQ(Find(3292)->rec.y, labelY - 10);
  EXPECT_EQ(Find(3292)->rec.height, 46);
  EXPECT_EQ(Find(3265)->rec.y, plateY - 10);
  EXPECT_EQ(Find(3265)->rec.height, plateHeight + 20);
}

// The profile panel at the screen's foot: the label over the name field
// names what the field holds, and is not itself a name (the sample's
// default player name, which a new player's field shows).
TEST_F(SetupScreenTest, TheProfilePanelsLabelIsNotTheNameUnderIt) {
  std::ifstream in(std::string(FVN_BINARY_DIR) + "/sample/default2.lng", std::ios::binary);
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  StringTable* sample = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
  ASSERT_NE(sample, nullptr);
  ASSERT_TRUE(sample->count > 51 && sample->texts[51]);
  const std::string defaultName = sample->texts[51];
  FreeStringTable(sample);
  const Control* name = Find(3227);
  ASSERT_NE(name, nullptr);
  const EditField* label = nullptr;
  for (Control* c = SetupWindow()->firstControl; c; c = c->next) {
    const auto* field = dynamic_cast<const EditField*>(c);
    if (!field || c == name || c->rec.x != name->rec.x || c->rec.y + c->rec.height > name->rec.y) continue;
    if (!label || c->rec.y > label->rec.y) label = field;
  }
  ASSERT_NE(label, nullptr) << "no label over the name field";
  const std::string text = label->text ? label->text : "";
  EXPECT_FALSE(text.empty());
  EXPECT_NE(text, defaultName);
}

TEST_F(SetupScreenTest, PageOneReleasesEveryLatch) {
  for (i32 id : kLatching) Find(id)->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
  SetSetupPage(1);
  for (i32 id : kLatching) EXPECT_FALSE(Highlighted(id)) << id;
}

TEST_F(SetupScreenTest, TheWelcomeHintComesAfterThreeAndAHalfSecondsAndOnce) {
  gPreferences->showHints = 1;
  gPreferences->option531 = 1;  // played ten minutes: hint 15 as well
  Run();                        // the first idle message starts the wait
  platform.Advance(3000);
  Run();
  EXPECT_TRUE(Boxes().empty());
  AnswerBox("{[C1]T2410}\n\nT2420", MB_BUTTON_SINGLE);
  AnswerBox("{[C1]T2410}\n\nT2435", MB_BUTTON_SINGLE);
  platform.Advance(600);
  Run();
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "{[C1]T2410}\n\nT2420");
  platform.Advance(5000);
  Run();
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(gPreferences->hintsShown[0], 1);
}

TEST_F(SetupScreenTest, QuitEndsTheProgramWithStatusZero) {
  EXPECT_EXIT(
      {
        ClickAndRun(3140);
        exit(3);
      },
      ::testing::ExitedWithCode(0), "");
}

// Without a listable scenario, single play and multiplayer refuse with text 377.
class NoScenarioTest : public SetupScreenTest {
 protected:
  void SetUp() override {
    const std::string sample = std::string(FVN_BINARY_DIR) + "/sample";
    for (const char* item : {"data", "default2.lng", "credits2.lng", "anim", "splash.bmp", "icon.bmp"})
      ASSERT_EQ(symlink((sample + "/" + item).c_str(), (install.path() + "/" + item).c_str()), 0) << item;
    ASSERT_EQ(mkdir((install.path() + "/maps").c_str(), 0755), 0);
    UseSampleInstall();
    setenv("FVN_DATA", install.path().c_str(), 1);
    guitest::GuiTest::SetUp();
    Start();
    BeginSetup();
  }
  TempDir install;
};

TEST_F(NoScenarioTest, SinglePlayAndMultiplayerShowText377AndGoNoFurther) {
  EXPECT_EQ(IsSetupScenarioMissing(), 1);
  ClickAndRun(3135);
  AnswerBox("T377", MB_BUTTON_SINGLE);
  ClickAndRun(3158);
  EXPECT_EQ(GetSetupPage(), 2);
  EXPECT_FALSE(Highlighted(3158));
  AnswerBox("T377", MB_BUTTON_SINGLE);
  ClickAndRun(3136);
  EXPECT_EQ(GetSetupPage(), 1);
  EXPECT_TRUE(fake::calls.empty()) << fake::calls.front();  // no session opened
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[1].style, 1);
}

}  // namespace
