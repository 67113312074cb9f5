// The ticker, the chat prompt and status messages on the game started over
// the sample set: the ticker's six lines on the fake clock and its caption in
// the chat window, chat lines of session players, the Tab prompt in single
// play and in a session, and status messages under held screen updates.
// The chat's destinations (SendChatMessage, ApplyCheatCode), the count of
// humans and the status line's entry are wrapped: the wrappers record what
// they were given and what the screen looked like at that moment.
#include <gtest/gtest.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/idle_suspend.h"
#include "game/frame_step.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "screens/ticker_chat.h"
#include "support/screen_support.h"
#include "support/session_table.h"

namespace {

// What a chat destination saw: the text, where it went, and whether the
// prompt's field was on screen and the status line locked at that moment.
struct Sent {
  std::string to;
  std::string text;
  bool fieldShown;
  i32 statusLocks;
  bool operator==(const Sent&) const = default;
};
std::vector<Sent> gSent;
i32 gHumans = 1;
// The status line's calls: the idle counter and update lock they ran under.
struct StatusCall {
  std::string text;
  i32 priority, sticky, idleSuspend, updateLock;
};
std::vector<StatusCall> gStatusCalls;

bool FieldShown() {
  Control* field = FindControl(CHAT_FIELD_CONTROL);
  return field && (field->flags & CTRLF_SHOWN);
}

}  // namespace

extern "C" void __real__Z15SendChatMessageiPKc(i32 destination, const char* text);
extern "C" void __wrap__Z15SendChatMessageiPKc(i32 destination, const char* text) {
  gSent.push_back({destination == NET_ALL_PLAYERS ? "all" : std::to_string(destination), text, FieldShown(),
                   gStatusLockCount});
}
extern "C" void __wrap__Z14ApplyCheatCodePKc(const char* line) {
  gSent.push_back({"codes", line, FieldShown(), gStatusLockCount});
}
extern "C" i32 __wrap__Z17CountHumanPlayersv() { return gHumans; }
extern "C" int __real__Z13SetStatusTextPKciiii(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner);
extern "C" int __wrap__Z13SetStatusTextPKciiii(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner) {
  gStatusCalls.push_back({text ? text : "", priority, sticky, gIdleSuspendCount, gScreenUpdateLock});
  return __real__Z13SetStatusTextPKciiii(text, priority, defer, sticky, owner);
}

namespace {

constexpr i32 kAda = 101;
constexpr i32 kBo = 202;

class TickerChatTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    gSent.clear();
    gStatusCalls.clear();
    gHumans = 1;
    savedMode = gScreenMode;
    gScreenMode = SCREEN_MAIN;
    SessionPlayer ada = MakeTestSessionPlayer(kAda, 0x0100007F);
    snprintf(reinterpret_cast<char*>(ada.profile), 31, "Ada");
    SessionPlayer bo = MakeTestSessionPlayer(kBo, 0x0200007F);
    snprintf(reinterpret_cast<char*>(bo.profile), 31, "Bo");
    SetTestSessionPlayers({ada, bo});
  }
  void TearDown() override {
    ClearTicker();
    CloseSessionChatWindow();
    ClearTestSession();
    gScreenMode = savedMode;
    ScreenTest::TearDown();
  }
  // The ticker's caption as control 4900 of the chat window shows it.
  static std::string Caption() {
    Control* ticker = FindControl(TICKER_CONTROL);
    if (!ticker || ticker->rec.type != CTRL_EDITFIELD) return "<no ticker>";
    return static_cast<EditField*>(ticker)->text;
  }
  static std::vector<std::string> Lines() {
    std::vector<std::string> lines;
    for (i32 i = 0; i < GetTickerLineCount(); ++i) lines.push_back(GetTickerLine(i));
    return lines;
  }
  // Queues the typed characters and the key that ends the prompt.
  void Type(const std::string& text, SDLKey end = SDLK_RETURN) {
    for (char c : text) {
      const SDLKey key = c == ' ' ? SDLK_SPACE : static_cast<SDLKey>(c);
      platform.PushKey(true, key, static_cast<Uint16>(c));
      platform.PushKey(false, key, static_cast<Uint16>(c));
    }
    const Uint16 code = end == SDLK_RETURN ? 13 : end == SDLK_TAB ? 9 : 27;
    platform.PushKey(true, end, code);
    platform.PushKey(false, end, code);  // let go, so that it does not repeat
  }
  i32 savedMode = 0;
};

TEST_F(TickerChatTest, TheTickerKeepsSixLinesAndTheFrameStepDropsThoseOlderThanFourteenSeconds) {
  OpenSessionChatWindow();
  ASSERT_NE(gChatWindow, nullptr);
  EXPECT_FALSE(FieldShown()) << "the session's field waits for Tab";
  const u32 start = platform.now;
  for (i32 i = 1; i <= 7; ++i) {
    AddTickerLine(("line " + std::to_string(i)).c_str());
    platform.Advance(1000);
  }
  // The seventh pushed the first out at once.
  EXPECT_EQ(Lines(), (std::vector<std::string>{"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}));
  EXPECT_EQ(Caption(), "line 2\nline 3\nline 4\nline 5\nline 6\nline 7\n");

  // Line k arrived at start + (k - 1) s; a line lives while it is at most 14000 ms old.
  const struct {
    u32 at;
    std::vector<std::string> left;
  } kSteps[] = {{start + 1000 + 14000, {"line 2", "line 3", "line 4", "line 5", "line 6", "line 7"}},
                {start + 1000 + 14001, {"line 3", "line 4", "line 5", "line 6", "line 7"}},
                {start + 4000 + 14001, {"line 6", "line 7"}},
                {start + 6000 + 14001, {}}};
  for (const auto& s : kSteps) {
    platform.now = s.at;
    GameStep();
    EXPECT_EQ(Lines(), s.left) << "at " << s.at - start;
    std::string joined;
    for (const auto& line : s.left) joined += line + "\n";
    EXPECT_EQ(Caption(), joined) << "at " << s.at - start;
  }
}

TEST_F(TickerChatTest, ClearingFreesEveryLineAndTheJoinedCaptionStaysWithinItsBuffer) {
  OpenSessionChatWindow();
  // Six lines of 9000 characters join to more than the caption's buffer.
  for (char c = 'a'; c < 'a' + TICKER_LINES; ++c) AddTickerLine(std::string(9000, c).c_str());
  const std::string caption = Caption();
  ASSERT_EQ(caption.size(), static_cast<size_t>(TICKER_TEXT_BYTES - 1));
  EXPECT_EQ(caption.substr(0, 9001), std::string(9000, 'a') + "\n");
  EXPECT_EQ(caption.substr(5 * 9001, 4994), std::string(4994, 'f')) << "the last line is cut";
  ClearTicker();
  EXPECT_EQ(GetTickerLineCount(), 0);
  EXPECT_EQ(GetTickerLine(0), nullptr);
  EXPECT_EQ(Caption(), "");
  DropOldestTickerLine();  // nothing left to drop
  EXPECT_EQ(GetTickerLineCount(), 0);
}

TEST_F(TickerChatTest, AChatLineShowsTheSessionPlayersNameAndAtMostNineHundredCharacters) {
  OpenSessionChatWindow();
  const std::string received(1000, 'x');
  const struct {
    i32 player;
    std::string text, line;
  } kCases[] = {
      {kAda, "all aboard", "{[HJL]Ada:  all aboard}"},
      {kBo, received, "{[HJL]Bo:  " + std::string(CHAT_LINE_CUT, 'x') + "}"},
      {kBo, std::string(CHAT_LINE_CUT, 'y'), "{[HJL]Bo:  " + std::string(CHAT_LINE_CUT, 'y') + "}"},
      {303, "from outside", ""},  // not in the session's table
      {-1, "no sender", ""},
  };
  for (const auto& c : kCases) {
    ClearTicker();
    std::string buffer = c.text;  // the received message's own bytes
    ShowChatLine(c.player, buffer.data());
    EXPECT_EQ(buffer, c.text) << "the caller's text is left whole";
    if (c.line.empty()) {
      EXPECT_EQ(GetTickerLineCount(), 0) << c.player;
      EXPECT_EQ(Caption(), "");
    } else {
      EXPECT_EQ(Lines(), std::vector<std::string>{c.line});
      EXPECT_EQ(Caption(), c.line + "\n");
    }
  }
}

TEST_F(TickerChatTest, ANameThatFillsItsWholeFieldIsCutThere) {
  SessionPlayer long_name = MakeTestSessionPlayer(kAda, 0x0100007F);
  memset(long_name.profile, 'N', sizeof long_name.profile);  // no NUL anywhere
  SetTestSessionPlayers({long_name});
  ShowChatLine(kAda, "hi");
  EXPECT_EQ(Lines(), std::vector<std::string>{"{[HJL]" + std::string(31, 'N') + ":  hi}"});
}

TEST_F(TickerChatTest, TheSetupAndCampaignScreensOpenNoPromptAndLeaveTheKeysAlone) {
  for (const i32 mode : {SCREEN_SETUP, SCREEN_CAMPAIGN}) {
    gScreenMode = mode;
    Type("quarnelby");
    const size_t waiting = platform.events.size();
    EXPECT_EQ(PromptChatMessage(), 0) << mode;
    EXPECT_EQ(platform.events.size(), waiting);
    EXPECT_EQ(FindControl(CHAT_FIELD_CONTROL), nullptr);
    EXPECT_TRUE(gSent.empty());
    EXPECT_EQ(gStatusLockCount, 0);
    platform.events.clear();
  }
}

TEST_F(TickerChatTest, InSinglePlayTheTypedLineGoesToTheCodesAndThePromptsWindowGoesAfterwards) {
  const struct {
    std::string typed;
    SDLKey end;
    std::vector<Sent> sent;
  } kCases[] = {
      {"quarnelby", SDLK_RETURN, {{"codes", "quarnelby", true, 1}}},
      {"two words", SDLK_TAB, {{"codes", "two words", true, 1}}},  // Tab ends it like Enter
      {"   ", SDLK_RETURN, {}},                                    // blank: nothing runs
      {"", SDLK_RETURN, {}},
      {"grimbottle", SDLK_ESCAPE, {}},                             // given up
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    gSent.clear();
    Type(c.typed, c.end);
    const i32 lock = gScreenUpdateLock;
    EXPECT_EQ(PromptChatMessage(), 1);
    EXPECT_EQ(gSent, c.sent);
    EXPECT_EQ(FindControl(CHAT_FIELD_CONTROL), nullptr) << "the prompt's own window is gone";
    EXPECT_EQ(FindControl(TICKER_CONTROL), nullptr);
    EXPECT_EQ(gStatusLockCount, 0);
    EXPECT_EQ(gScreenUpdateLock, lock);
    EXPECT_TRUE(platform.events.empty()) << "the prompt took its keys";
  }
}

TEST_F(TickerChatTest, InASessionTheLineGoesToEveryPlayerThroughTheSessionsOwnField) {
  OpenSessionChatWindow();
  Window* window = gChatWindow;
  ASSERT_NE(window, nullptr);
  AddTickerLine("{[HJL]Bo:  earlier}");
  const struct {
    i32 humans;
    std::string typed;
    std::vector<Sent> sent;
  } kCases[] = {
      {2, "all aboard", {{"all", "all aboard", true, 1}}},
      {2, "second line", {{"all", "second line", true, 1}}},  // the field starts empty again
      {2, " ", {}},
      {1, "quarnelby", {{"codes", "quarnelby", true, 1}}},    // the others have left
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.typed);
    gSent.clear();
    gHumans = c.humans;
    Type(c.typed);
    EXPECT_EQ(PromptChatMessage(), 1);
    EXPECT_EQ(gSent, c.sent);
    EXPECT_EQ(gChatWindow, window) << "the session's window stays";
    ASSERT_NE(FindControl(CHAT_FIELD_CONTROL), nullptr);
    EXPECT_FALSE(FieldShown()) << "its field is hidden again";
    EXPECT_EQ(gStatusLockCount, 0);
  }
  EXPECT_EQ(Caption(), "{[HJL]Bo:  earlier}\n") << "the ticker is left as it was";
  CloseSessionChatWindow();
  EXPECT_EQ(gChatWindow, nullptr);
  EXPECT_EQ(FindControl(TICKER_CONTROL), nullptr);
}

TEST_F(TickerChatTest, AStatusMessageShowsAtOnceUnderHeldUpdatesAndLeavesTheCountersAsFound) {
  Window* window = MakeWindow(0, 0, 0, 400, 30);
  window->rec.statusControlId = 9;
  auto* line = new EditField();
  line->rec.id = 9;
  line->rec.width = 400;
  line->rec.height = 30;
  window->AddControl(line);
  const struct {
    i32 lock, idle;
  } kStates[] = {{0, 0}, {3, 0}, {2, 1}};
  i32 n = 0;
  for (const auto& s : kStates) {
    SCOPED_TRACE(s.lock);
    const std::string text = "Receiving the game: " + std::to_string(++n) + "0%";
    gScreenUpdateLock = s.lock;
    gIdleSuspendCount = s.idle;
    gStatusCalls.clear();
    const size_t presents = log.presents.size();
    ShowStatusMessage(text.c_str());
    EXPECT_EQ(std::string(line->text), text);
    EXPECT_GT(log.presents.size(), presents) << "on the display at once";
    EXPECT_EQ(gScreenUpdateLock, s.lock);
    EXPECT_EQ(gIdleSuspendCount, s.idle);
    ASSERT_EQ(gStatusCalls.size(), 1u);
    EXPECT_EQ(gStatusCalls[0].priority, STATUS_MESSAGE_PRIORITY);
    EXPECT_EQ(gStatusCalls[0].sticky, 1);
    EXPECT_EQ(gStatusCalls[0].idleSuspend, s.idle + 1) << "the idle pump is quiet meanwhile";
    EXPECT_EQ(gStatusCalls[0].updateLock, 0);
  }
  gScreenUpdateLock = 0;
  gIdleSuspendCount = 0;
  // A sticky text of its priority stays over ordinary status texts.
  platform.Advance(5000);
  SetStatusText("hover help", 10, 0, 0, 1);
  EXPECT_EQ(std::string(line->text), "Receiving the game: 30%");
  CloseAll();
}

}  // namespace
