// The input queue and the translation of media-library events.
#include <gtest/gtest.h>

#include <cstring>

#include "engine/engine_core.h"
#include "engine/input_queue.h"
#include "engine/preferences.h"
#include "engine/video.h"
#include "game/game_main.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "startup_fakes.h"
#include "support/fake_platform.h"

namespace {

// Google Test builds a new fixture for each test, so queued fake events and the fake clock do not
// carry over from one test to the next. State that lives in globals does, which is why SetUp
// resets it.
class InputQueueTest : public ::testing::Test {
 protected:
  void SetUp() override {
    fakes::Reset();
    InstallGameHooks();  // the game's answers: speed, speed command, movie, map drag
    ResetDisplaySettings();
    // Zero-filled, so pan800 is off until a test turns it on.
    gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  }
  void TearDown() override { fakes::Reset(); }

  // Fields that are not passed stay zero. The event comes back by value while PostEvent takes a
  // pointer, so callers keep it in a named local first.
  static InputEvent Event(i32 type, i32 x = 0, i32 y = 0) {
    InputEvent ev = {};
    ev.type = type;
    ev.x = x;
    ev.y = y;
    return ev;
  }
  // Pumps every pending fake event into the queue.
  void Pump() {
    while (!platform.events.empty()) PumpInput();
  }

  FakePlatform platform;
};

TEST_F(InputQueueTest, ConsecutiveMovesCollapseIntoTheLast) {
  // Posts moves to (10, 1), (20, 2) and (30, 3). They share one slot, and the last position is the
  // one read back.
  for (int i = 1; i <= 3; ++i) {
    InputEvent move = Event(MSG_MOUSEMOVE, i * 10, i);
    PostEvent(&move);
  }
  InputEvent key = Event(MSG_KEYDOWN);
  PostEvent(&key);
  InputEvent first = GetEvent();
  EXPECT_EQ(first.type, MSG_MOUSEMOVE);
  EXPECT_EQ(first.x, 30);
  EXPECT_EQ(first.y, 3);
  EXPECT_EQ(GetEvent().type, MSG_KEYDOWN);
  // Reading an empty queue yields an event whose bytes are all zero, not a stale copy of the last
  // one taken.
  InputEvent none = GetEvent();
  InputEvent zero = {};
  EXPECT_EQ(memcmp(&none, &zero, sizeof none), 0);
}

TEST_F(InputQueueTest, FullQueueOverwritesItsLastSlot) {
  // One event more than the 30 slots, with no move among them to give up. Events 0 to 28 stay put,
  // and event 30 replaces event 29 in the last slot.
  for (int i = 0; i < 31; ++i) {
    InputEvent ev = Event(MSG_KEYDOWN, i);
    PostEvent(&ev);
  }
  EXPECT_EQ(gInputCount, 30);
  EXPECT_EQ(gInputQueue[28].x, 28);
  EXPECT_EQ(gInputQueue[29].x, 30);
  // Peeking shows the oldest event without removing it, so the count stays at 30.
  EXPECT_EQ(PeekEvent().x, 0);
  EXPECT_EQ(gInputCount, 30);
}

// A slow frame lets the media library hand over bursts of moves between a
// press and its release: every press, release and key comes through, in
// order, each burst as its last move.
TEST_F(InputQueueTest, BurstsOfMovesLoseNoPressReleaseOrKey) {
  for (i32 burst = 0; burst < 3; ++burst) {
    // Burst 0 runs over x 0 to 39, burst 1 over 100 to 139 and burst 2 over 200 to 239. Each burst
    // alone exceeds the 30 slots, so without merging it would overflow the queue. Burst 1 lies
    // between press and release, hence the left button's mask in its motion state.
    for (Uint16 i = 0; i < 40; ++i) platform.PushMotion(static_cast<Uint16>(100 * burst + i), 7, burst == 1 ? 1 : 0);
    if (burst == 0) platform.PushMouseButton(true, SDL_BUTTON_LEFT, 39, 7);
    if (burst == 1) platform.PushMouseButton(false, SDL_BUTTON_LEFT, 139, 7);
  }
  platform.PushKey(true, SDLK_a, 'a');
  // All 123 fake events are pumped before the first is read, so the queue has to hold the whole
  // sequence at once.
  Pump();
  const struct {
    i32 type, x;
  } want[] = {{MSG_MOUSEMOVE, 39},  {MSG_LBUTTONDOWN, 39}, {MSG_MOUSEMOVE, 139},
              {MSG_LBUTTONUP, 139}, {MSG_MOUSEMOVE, 239},  {MSG_KEYDOWN, 0}};
  EXPECT_EQ(gInputCount, 6);  // each burst held one slot
  for (const auto& w : want) {
    InputEvent ev = GetEvent();
    EXPECT_EQ(ev.type, w.type);
    EXPECT_EQ(ev.x, w.x) << "event of type " << w.type;
  }
  EXPECT_EQ(GetEvent().type, MSG_NONE);
}

// A queue full of presses, releases and keys with moves among them: a new
// event, posted at the back or put in front, takes the place of the oldest
// move; with no move queued a new move is the one dropped.
TEST_F(InputQueueTest, AFullQueueGivesUpItsOldestMove) {
  enum { BACK, FRONT };
  const struct {
    const char* what;
    int movesQueued;  // at queue positions 3, 10, 17, ...
    i32 newType;
    int where;
    // Worked for the first case: moves sit at 3 and 10, the one at 3 goes, and the other slides
    // down to 9. With the press put in front instead, that move is pushed back up to 10.
    int wantMoves;       // moves in the queue afterwards
    int wantFirstMoveAt; // -1: none
  } cases[] = {
      {"a press at the back", 2, MSG_LBUTTONDOWN, BACK, 1, 9},
      {"a key at the back", 1, MSG_KEYDOWN, BACK, 0, -1},
      {"a press in front", 2, MSG_LBUTTONDOWN, FRONT, 1, 10},
      {"a move at the back", 3, MSG_MOUSEMOVE, BACK, 3, 9},
      {"a move with no move queued", 0, MSG_MOUSEMOVE, BACK, 0, -1},
  };
  for (const auto& c : cases) {
    ClearEvents();
    int moves = 0;
    for (i32 i = 0; i < INPUT_QUEUE_SIZE; ++i) {
      // The spacing of seven keeps moves from being neighbours. Adjacent moves would merge, and
      // the queue would not reach its full size.
      bool move = moves < c.movesQueued && i % 7 == 3;
      moves += move;
      // x records the original position, 0 to 29, so the value 99 used below can mark the new
      // event alone.
      InputEvent ev = Event(move ? MSG_MOUSEMOVE : (i % 2 ? MSG_KEYDOWN : MSG_LBUTTONUP), i);
      PostEvent(&ev);
    }
    // The cases only mean something when the queue is exactly full before the new event arrives.
    ASSERT_EQ(gInputCount, INPUT_QUEUE_SIZE) << c.what;
    InputEvent fresh = Event(c.newType, 99);
    if (c.where == BACK) {
      PostEvent(&fresh);
    } else {
      PostEventFirst(&fresh);
    }
    EXPECT_EQ(gInputCount, INPUT_QUEUE_SIZE) << c.what;
    int nonMoves = 0, movesLeft = 0, firstMoveAt = -1;
    bool freshKept = false;
    for (i32 i = 0; i < gInputCount; ++i) {
      const InputEvent& ev = gInputQueue[i];
      if (ev.x == 99) freshKept = true;
      if (ev.type == MSG_MOUSEMOVE) {
        if (firstMoveAt < 0) firstMoveAt = i;
        ++movesLeft;
      } else if (ev.x != 99) {
        ++nonMoves;
      }
    }
    EXPECT_EQ(nonMoves, INPUT_QUEUE_SIZE - c.movesQueued) << c.what << ": a press, release or key was lost";
    EXPECT_EQ(movesLeft, c.wantMoves) << c.what;
    EXPECT_EQ(firstMoveAt, c.wantFirstMoveAt) << c.what;
    // The new event gets in when there was a move to displace. In the last case nothing can give
    // way, so the new move is dropped.
    EXPECT_EQ(freshKept, c.movesQueued > 0) << c.what;
    if (c.where == FRONT) EXPECT_EQ(gInputQueue[0].x, 99) << c.what;
    if (c.where == BACK && freshKept) EXPECT_EQ(gInputQueue[INPUT_QUEUE_SIZE - 1].x, 99) << c.what;
  }
}

TEST_F(InputQueueTest, DiscardEventsKeepsTheOthersInOrder) {
  // x holds each event's index. Removing index 2 brings the moves at 1 and 3 together; the later
  // one survives with x 3, followed by the key with x 4.
  const i32 types[] = {MSG_KEYDOWN, MSG_MOUSEMOVE, MSG_LBUTTONDOWN, MSG_MOUSEMOVE, MSG_KEYDOWN, MSG_KEYUP};
  for (int i = 0; i < 6; ++i) {
    InputEvent ev = Event(types[i], i);
    PostEvent(&ev);
  }
  DiscardEvents(MSG_LBUTTONDOWN);
  ASSERT_EQ(gInputCount, 4);  // the two moves became neighbours and merged
  EXPECT_EQ(gInputQueue[0].type, MSG_KEYDOWN);
  EXPECT_EQ(gInputQueue[1].type, MSG_MOUSEMOVE);
  EXPECT_EQ(gInputQueue[1].x, 3);
  EXPECT_EQ(gInputQueue[2].x, 4);
  EXPECT_EQ(gInputQueue[3].type, MSG_KEYUP);
}

TEST_F(InputQueueTest, HeldKeyRepeatsAboutEvery200msAfter400) {
  u32 pressed = platform.now;
  platform.PushKey(true, SDLK_a, 'a');
  PumpInput();
  ASSERT_EQ(gInputCount, 1);
  std::vector<u32> repeats;
  // The clock advances in single steps so that the moment of each repeat can be recorded. A repeat
  // exactly at 1000 would still be counted, so finding three means the fourth comes later.
  while (platform.now - pressed < 1000) {
    platform.Advance(1);
    if (RepeatHeldKeys()) repeats.push_back(platform.now - pressed);
  }
  platform.PushKey(false, SDLK_a);
  PumpInput();
  // Longer than the 400 initial delay, so a key still taken as held would repeat here.
  platform.Advance(500);
  EXPECT_EQ(RepeatHeldKeys(), 0);
  ASSERT_EQ(repeats.size(), 3u);
  EXPECT_NEAR(repeats[0], 400, 5);
  EXPECT_NEAR(repeats[1], 600, 10);
  EXPECT_NEAR(repeats[2], 800, 15);
  // The repeats are copies of the press.
  GetEvent();
  InputEvent repeat = GetEvent();
  EXPECT_EQ(repeat.type, MSG_KEYDOWN);
  EXPECT_EQ(repeat.a, SDLK_a);
  EXPECT_EQ(repeat.b, 'a');
}

TEST_F(InputQueueTest, NoRepeatWhileTheQueueHoldsMoreThan14) {
  platform.PushKey(true, SDLK_b);
  PumpInput();
  // Together with the press this makes 15 events. These key-ups go straight into the queue without
  // passing through PumpInput, so the key still counts as held.
  for (int i = 0; i < 14; ++i) {
    InputEvent ev = Event(MSG_KEYUP);
    PostEvent(&ev);
  }
  ASSERT_EQ(gInputCount, 15);
  platform.Advance(1000);
  EXPECT_EQ(RepeatHeldKeys(), 0);
  // Taking one event leaves 14, which is the highest count at which a repeat is still added.
  GetEvent();
  EXPECT_EQ(RepeatHeldKeys(), 1);
}

TEST_F(InputQueueTest, ModifierFlagsAreInTheirOwnDownEventButNotTheirUp) {
  struct Case {
    SDLKey sym;
    i32 bit;
  } cases[] = {{SDLK_RSHIFT, INPUT_RIGHT_SHIFT}, {SDLK_LSHIFT, INPUT_LEFT_SHIFT}, {SDLK_LCTRL, INPUT_CTRL},
               {SDLK_RCTRL, INPUT_CTRL}, {SDLK_LALT, INPUT_ALT}, {SDLK_RALT, INPUT_ALT}};
  // Each modifier is released before the next is pressed, so a flag seen in c belongs to the key
  // under test.
  for (const Case& c : cases) {
    platform.PushKey(true, c.sym);
    platform.PushKey(false, c.sym);
    Pump();
    InputEvent down = GetEvent();
    InputEvent up = GetEvent();
    EXPECT_EQ(down.type, MSG_KEYDOWN);
    EXPECT_EQ(down.c, c.bit) << c.sym;
    EXPECT_EQ(up.type, MSG_KEYUP);
    EXPECT_EQ(up.c, 0) << c.sym;
  }
}

TEST_F(InputQueueTest, ButtonsCarryTheirValueAndTheHeldFlag) {
  platform.PushMouseButton(true, SDL_BUTTON_LEFT, 5, 6);
  platform.PushMouseButton(true, SDL_BUTTON_RIGHT, 5, 6);
  platform.PushMotion(7, 8);
  platform.PushMouseButton(false, SDL_BUTTON_LEFT, 7, 8);
  platform.PushMouseButton(true, 4, 7, 8);  // the wheel is ignored
  Pump();
  InputEvent ev = GetEvent();
  EXPECT_EQ(ev.type, MSG_LBUTTONDOWN);
  // 256 marks the left button itself and 1024 that it is held; the right button uses 512 and 2048
  // in the same way. A press already includes its own held flag.
  EXPECT_EQ(ev.c, 256 | 1024);
  ev = GetEvent();
  EXPECT_EQ(ev.type, MSG_RBUTTONDOWN);
  EXPECT_EQ(ev.c, 512 | 1024 | 2048);
  ev = GetEvent();
  EXPECT_EQ(ev.type, MSG_MOUSEMOVE);
  // A move has no button value of its own, just the held flags left by the two presses before it.
  EXPECT_EQ(ev.c, 1024 | 2048);
  EXPECT_EQ(ev.x, 7);
  ev = GetEvent();
  EXPECT_EQ(ev.type, MSG_LBUTTONUP);
  // The release still names its button with 256, but 1024 is gone. 2048 stays because the right
  // button is down.
  EXPECT_EQ(ev.c, 256 | 2048);
  EXPECT_EQ(GetEvent().type, MSG_NONE);
}

// A click is timed when it is read, however late the game takes it.
TEST_F(InputQueueTest, PointerEventsCarryTheTimeInputReadThem) {
  // Moves the clock on first, so that a recorded time can be told from an unset, zero one.
  platform.Advance(1000);
  platform.PushMouseButton(true, SDL_BUTTON_LEFT, 5, 6);
  Pump();
  platform.Advance(250);
  platform.PushMouseButton(false, SDL_BUTTON_LEFT, 5, 6);
  platform.PushKey(true, SDLK_a);
  Pump();
  // This delay falls between reading the input and taking the events. If time were stamped in
  // GetEvent, the 250 between press and release would be lost.
  platform.Advance(5000);
  // Declarators in one declaration are initialised from left to right, so the three reads follow
  // queue order.
  const InputEvent down = GetEvent(), up = GetEvent(), key = GetEvent();
  EXPECT_EQ(down.type, MSG_LBUTTONDOWN);
  EXPECT_EQ(up.time - down.time, 250u);
  EXPECT_NE(down.time, 0u);
  EXPECT_EQ(key.type, MSG_KEYDOWN);
  EXPECT_EQ(key.time, 0u) << "only pointer events are timed";
}

TEST_F(InputQueueTest, PointerPositionsScaleAndPan) {
  gShrinkMode = 1;
  platform.PushMotion(100, 599);
  Pump();
  InputEvent ev = GetEvent();
  // 100 x 1.28 is exactly 128.
  EXPECT_EQ(ev.x, 128);
  EXPECT_EQ(ev.y, 766);  // 599 x 1.28 = 766.72, truncated

  gShrinkMode = 0;
  gPreferences->pan800 = 1;
  gDisplaySettings->screenMode = SCREEN_MODE_800;
  // The pan offset is added to the pointer position: 10 + 224 = 234 and 20 + 168 = 188.
  fakes::panX = 224;
  fakes::panY = 168;
  platform.PushMouseButton(true, SDL_BUTTON_LEFT, 10, 20);
  Pump();
  ev = GetEvent();
  EXPECT_EQ(ev.x, 234);
  EXPECT_EQ(ev.y, 188);

  gDisplaySettings->screenMode = SCREEN_MODE_1024;  // panning only applies at 800x600
  platform.PushMouseButton(false, SDL_BUTTON_LEFT, 10, 20);
  Pump();
  ev = GetEvent();
  EXPECT_EQ(ev.x, 10);
  EXPECT_EQ(ev.y, 20);
}

TEST_F(InputQueueTest, WindowHotKeysAreConsumed) {
  // Alt+Return toggles full screen and never reaches the game...
  platform.PushKey(true, SDLK_LALT);
  platform.PushKey(true, SDLK_RETURN);
  Pump();
  EXPECT_EQ(fakes::CallsMatching({"ToggleFullScreen"}).size(), 1u);
  // The Alt press itself is delivered; just the Return that completes the hot key is swallowed.
  EXPECT_EQ(GetEvent().a, SDLK_LALT);
  EXPECT_EQ(GetEvent().type, MSG_NONE);
  // ...except while a movie plays, when it is an ordinary key.
  gMovieActive = 1;
  // Alt has not been released since the first part, so this Return carries INPUT_ALT.
  platform.PushKey(true, SDLK_RETURN);
  Pump();
  InputEvent ev = GetEvent();
  EXPECT_EQ(ev.type, MSG_KEYDOWN);
  EXPECT_EQ(ev.a, SDLK_RETURN);
  EXPECT_EQ(ev.c, INPUT_ALT);
  EXPECT_EQ(fakes::CallsMatching({"ToggleFullScreen"}).size(), 1u);
  platform.PushKey(false, SDLK_LALT);
  Pump();
  ClearEvents();

  // gMovieActive is still 1 here, so the grab hot key is expected to work during a movie, unlike
  // Alt+Return.
  platform.PushKey(true, SDLK_LCTRL);
  platform.PushKey(true, SDLK_g);
  Pump();
  EXPECT_EQ(fakes::CallsMatching({"tarn_togglegrab"}).size(), 1u);
  EXPECT_EQ(GetEvent().a, SDLK_LCTRL);
  EXPECT_EQ(GetEvent().type, MSG_NONE);
  platform.PushKey(false, SDLK_LCTRL);
  platform.PushKey(true, SDLK_g);  // without Ctrl it is a key like any other
  Pump();
  // Skips the Ctrl release that comes before the plain G.
  GetEvent();
  EXPECT_EQ(GetEvent().a, SDLK_g);
  EXPECT_EQ(fakes::CallsMatching({"tarn_togglegrab"}).size(), 1u);
}

TEST_F(InputQueueTest, IconifyPausesARunningGameAndRestoreResumesIt) {
  gGameState.Speed = 4;
  platform.PushActive(false, SDL_APPACTIVE);
  Pump();
  // The fake just records posted commands, so the speed has to be changed by hand. Restoring must
  // then bring back the 4 remembered from before, since the current speed no longer shows it.
  gGameState.Speed = 0;  // as the executed command would leave it
  platform.PushActive(true, SDL_APPACTIVE);
  Pump();
  ASSERT_EQ(fakes::postedCommands.size(), 2u);
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<u8>& cmd = fakes::postedCommands[i];
    ASSERT_EQ(cmd.size(), 14u);
    GameCommandHeader header;
    memcpy(&header, cmd.data(), sizeof header);
    EXPECT_EQ(header.type, CMD_SET_SPEED);
    EXPECT_EQ(header.size, 14);
    // The command carries a signed change, not the new speed: -4 takes 4 down to 0, and +4 brings
    // it back.
    EXPECT_EQ(static_cast<i8>(cmd[12]), i == 0 ? -4 : 4);
  }
}

TEST_F(InputQueueTest, IconifyingAPausedGamePostsNothing) {
  // With the speed already 0 there is nothing to pause, and restoring must not start a game that
  // was paused before.
  gGameState.Speed = 0;
  platform.PushActive(false, SDL_APPACTIVE);
  platform.PushActive(true, SDL_APPACTIVE);
  Pump();
  EXPECT_TRUE(fakes::postedCommands.empty());
}

TEST_F(InputQueueTest, LosingFocusReleasesHeldKeys) {
  platform.PushKey(true, SDLK_c);
  // No key release is ever pushed, so losing focus alone has to end the repeat.
  platform.PushActive(false, SDL_APPINPUTFOCUS);
  Pump();
  platform.Advance(1000);
  EXPECT_EQ(RepeatHeldKeys(), 0);
}

TEST_F(InputQueueTest, MiddleButtonDragsTheMainMapView) {
  fakes::hasMainView = true;
  // The map moves against the pointer. From the press at (10, 10) to (30, 5) is +20, -5, so the
  // origin becomes (80, 55); at (40, 0) it is +30, -10, giving (70, 60).
  GetMainMapViewState()->originX = 100;
  GetMainMapViewState()->originY = 50;
  platform.PushMouseButton(true, SDL_BUTTON_MIDDLE, 10, 10);
  platform.PushMotion(30, 5, SDL_BUTTON(SDL_BUTTON_MIDDLE));
  platform.PushMotion(40, 0, SDL_BUTTON(SDL_BUTTON_MIDDLE));
  platform.PushMouseButton(false, SDL_BUTTON_MIDDLE, 40, 0);
  // The mask claims the middle button is down, but the release has already ended the drag, so the
  // mask alone must not move the view.
  platform.PushMotion(90, 90, SDL_BUTTON(SDL_BUTTON_MIDDLE));  // after the release: no drag
  Pump();
  ASSERT_EQ(fakes::viewportOrigins.size(), 2u);
  EXPECT_EQ(fakes::viewportOrigins[0], std::make_pair(80, 55));
  EXPECT_EQ(fakes::viewportOrigins[1], std::make_pair(70, 60));
  // The middle button posts no button message, only the moves.
  EXPECT_EQ(GetEvent().type, MSG_MOUSEMOVE);
  EXPECT_EQ(GetEvent().type, MSG_NONE);
}

TEST_F(InputQueueTest, WithoutTheGamesHooksTheQueueAsksNothingOfTheGame) {
  // Replaces the hooks installed by SetUp with empty ones. The state set next would otherwise lead
  // to a pause command, a map drag and an ordinary Return key.
  gInputHooks = InputHooks{};
  gGameState.Speed = 4;
  gMovieActive = 1;
  fakes::hasMainView = true;
  platform.PushActive(false, SDL_APPACTIVE);
  platform.PushActive(true, SDL_APPACTIVE);
  platform.PushMouseButton(true, SDL_BUTTON_MIDDLE, 10, 10);
  platform.PushMotion(30, 5, SDL_BUTTON(SDL_BUTTON_MIDDLE));
  platform.PushKey(true, SDLK_LALT);
  platform.PushKey(true, SDLK_RETURN);
  Pump();
  EXPECT_TRUE(fakes::postedCommands.empty());   // no game to pause
  EXPECT_TRUE(fakes::viewportOrigins.empty());  // no map view follows
  // gMovieActive is 1, but without a hook to report it the Return is still taken as the
  // full-screen hot key.
  EXPECT_EQ(fakes::CallsMatching({"ToggleFullScreen"}).size(), 1u);  // no movie plays
  EXPECT_EQ(GetEvent().type, MSG_MOUSEMOVE);
  EXPECT_EQ(GetEvent().a, SDLK_LALT);
  EXPECT_EQ(GetEvent().type, MSG_NONE);
}

}  // namespace
