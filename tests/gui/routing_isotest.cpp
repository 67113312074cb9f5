// Routing of messages through windows and controls, the base control's
// handling, hover ownership, the pixel hit test, removal during routing and
// the toolkit's own keys, against recording fakes.
#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

#include "engine/input_queue.h"
#include "engine/surface.h"
#include "engine/image_draw.h"
#include "engine/video.h"
#include "gui/gui_hooks.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "routing_fakes.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/notification_queue.h"
#include "world/saved_game.h"

namespace {

// Entries stand in the order of the offers, so comparing the whole vector checks the routing order
// as well as the receivers.
std::vector<std::string> gSeen;  // "name:type" for every message a test control was offered
int gDestroyed = 0;

// A control drawn as a solid rectangle with optional transparent holes; it
// records what it is offered and can run an action on a message type.
class TestControl : public Control {
 public:
  std::string name;
  // Absolute screen positions, not offsets in the control: a hole does not move along when the
  // control or its window moves.
  std::set<std::pair<int, int>> holes;  // screen pixels it leaves untouched
  // -1 matches none of the message types used here, so a control without an action only records.
  i32 actOn = -1;
  std::function<void()> action;

  TestControl(const char* n, u16 id, u16 type, i8 order, i16 x, i16 y, i16 w, i16 h)
      : Control(MakeRecord(id, type, order, x, y, w, h), ControlTexts{}), name(n) {}
  ~TestControl() override { ++gDestroyed; }

  // The record starts zeroed, so fields not passed in, such as style and group, are 0 until a test
  // sets them.
  static ControlRecord MakeRecord(u16 id, u16 type, i8 order, i16 x, i16 y, i16 w, i16 h) {
    ControlRecord r{};
    r.id = id;
    r.type = type;
    r.order = order;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    return r;
  }
  int HandleMessage(InputEvent* msg) override {
    gSeen.push_back(name + ":" + std::to_string(msg->type));
    // The base handler still runs on this object after the action. An action may therefore remove
    // the control from its window only because the window puts off freeing it until the walk is
    // over.
    if (msg->type == actOn && action) action();
    return Control::HandleMessage(msg);
  }
  void Draw() override {
    u16* px = static_cast<u16*>(gScreen.pixels);
    // Writes directly into the 16-bit screen buffer without a bounds check: the part that gets
    // drawn has to lie inside the 200x200 screen.
    for (int y = ScreenTop(); y < ScreenTop() + rec.height; ++y) {
      for (int x = ScreenLeft(); x < ScreenLeft() + rec.width; ++x) {
        // Honours the clip area with inclusive edges, so an area whose left equals right and top
        // equals bottom lets exactly one pixel through.
        if (gClipToChangedArea && (x < gChangedArea.left || x > gChangedArea.right || y < gChangedArea.top ||
                                   y > gChangedArea.bottom))
          continue;
        if (holes.count({x, y})) continue;
        // A colour unlike the zeroed background and the values the hit test case plants, so a
        // pixel left behind by drawing would be noticed.
        px[y * gScreen.width + x] = 0x1234;
      }
    }
  }
};

// Gives each test a fresh toolkit state and builds windows, controls and events for it. Windows
// put in the list by AddWindow belong to the fixture, while controls belong to the window they
// were added to.
class RoutingTest : public ::testing::Test {
 protected:
  // Owns the windows until TearDown. A test that deletes a window itself has to take it out of
  // here, or it would be deleted twice.
  std::vector<Window*> windows;

  void SetUp() override {
    fakes::Reset();
    gSeen.clear();
    // Zeroed here because the TearDown of the test before deletes windows with their controls,
    // which raises the count.
    gDestroyed = 0;
  }
  void TearDown() override {
    for (Window* w : windows) delete w;
    gWindowList = nullptr;
  }
  // A shown window on top of the list.
  Window* AddWindow(i32 x, i32 y, i32 w, i32 h) {
    Window* win = new Window();
    win->rec.x = x;
    win->rec.y = y;
    win->rec.width = w;
    win->rec.height = h;
    // Takes no arguments and works on the window's own members, so it has to come after the four
    // fields are filled.
    win->StoreRect();
    win->shown = 1;
    if (!gWindowList) {
      gWindowList = win;
    } else {
      // The end of the list is the top of the screen, so a new window goes behind the last one.
      // Both links are set, since a deleted window unlinks itself.
      Window* top = gWindowList;
      while (top->next) top = top->next;
      top->next = win;
      win->prev = top;
    }
    windows.push_back(win);
    return win;
  }
  TestControl* Add(Window* w, const char* name, u16 id, u16 type, i8 order, i16 x, i16 y, i16 wd, i16 h) {
    auto* c = new TestControl(name, id, type, order, x, y, wd, h);
    // Hands the control over to the window, which frees it. The position is relative to the
    // window: a control at 0,0 in a window at 40,40 starts at screen pixel 40,40.
    w->AddControl(c);
    return c;
  }
  static InputEvent Mouse(i32 type, i32 x, i32 y) {
    InputEvent e{};
    e.type = type;
    e.x = x;
    e.y = y;
    return e;
  }
  static InputEvent Key(i32 type, i32 key, i32 mods = 0) {
    InputEvent e{};
    e.type = type;
    // Key events carry the key in a and the modifier bits in c, while mouse events use x and y.
    e.a = key;
    e.c = mods;
    return e;
  }
  int Seen(const std::string& entry) { return static_cast<int>(std::count(gSeen.begin(), gSeen.end(), entry)); }
};

TEST_F(RoutingTest, PressOnOverlapReachesScreenAsOneCommandOfTheUpperControl) {
  Window* lower = AddWindow(0, 0, 100, 100);
  Window* upper = AddWindow(40, 40, 100, 100);
  // In screen pixels this control covers 30 to 69 and the upper one 40 to 79 on both axes, so the
  // press at 50,50 lies in both.
  TestControl* below = Add(lower, "below", 11, CTRL_BUTTON, 0, 30, 30, 40, 40);
  TestControl* above = Add(upper, "above", 22, CTRL_BUTTON, 0, 0, 0, 40, 40);

  InputEvent press = Mouse(MSG_LBUTTONDOWN, 50, 50);
  EXPECT_EQ(DispatchMessage(&press), 1);
  // One command and nothing else: the raw press must not reach the screen handler next to the
  // command made from it.
  ASSERT_EQ(fakes::screenMessages.size(), 1u);
  EXPECT_EQ(fakes::screenMessages[0].type, MSG_COMMAND);
  EXPECT_EQ(fakes::screenMessages[0].id, 22);
  EXPECT_EQ(fakes::screenMessages[0].source, above);
  // Type 2 is the press itself. The lower control may not see it, yet it must still be offered a
  // message of type 202.
  EXPECT_EQ(Seen("below:2"), 0) << "the lower window saw the press itself";
  EXPECT_GE(Seen("below:202"), 1);
  EXPECT_EQ(gPressedControl, above);
  EXPECT_FALSE(below->flags & CTRLF_PRESSED);
}

TEST_F(RoutingTest, UnusedTypeAndConsumedMessages) {
  Window* w = AddWindow(0, 0, 100, 100);
  Add(w, "c", 5, CTRL_BUTTON, 0, 0, 0, 50, 50);
  InputEvent odd{};
  odd.type = 117;
  odd.id = 5;
  odd.a = 77;
  odd.x = 3;
  // Copied before dispatch, so a field that routing changed on the way would show up in the
  // comparison below.
  InputEvent sent = odd;
  EXPECT_EQ(DispatchMessage(&odd), 1);
  ASSERT_EQ(fakes::screenMessages.size(), 1u);
  EXPECT_EQ(memcmp(&fakes::screenMessages[0], &sent, sizeof sent), 0);

  // A request the control consumes never reaches the screen.
  fakes::screenMessages.clear();
  InputEvent redraw{};
  redraw.type = MSG_REDRAW;
  redraw.id = 5;
  // A result of 0 means the message was consumed; 1, as for the unused type above, means it went
  // through unconsumed.
  EXPECT_EQ(DispatchMessage(&redraw), 0);
  EXPECT_TRUE(fakes::screenMessages.empty());
  // MSG_SYSTEM is taken by the screen road; MSG_NONE steps the game.
  InputEvent sys{};
  sys.type = MSG_SYSTEM;
  EXPECT_EQ(DispatchMessage(&sys), 0);
  EXPECT_TRUE(fakes::screenMessages.empty());
  // With a left at 0 this system message is not a quit request, so it must be swallowed without
  // asking anything.
  EXPECT_FALSE(fakes::Called("AskToQuitGame"));
  // The window's close asks the game's question, also over a decided
  // outcome that the screen road would show first.
  const i32 mode = gScreenMode;
  gScreenMode = SCREEN_MAIN;
  // An outcome that is decided but not yet handled would make the screen road show it, so the
  // check on HandleScenarioOutcome below proves that the quit request goes first.
  gGameState.OutcomeLevel = 1;
  gGameState.OutcomeHandled = 0;
  InputEvent close{};
  close.type = MSG_SYSTEM;
  close.a = SYSTEM_QUIT_REQUEST;
  EXPECT_EQ(DispatchMessage(&close), 0);
  EXPECT_TRUE(fakes::Called("AskToQuitGame"));
  EXPECT_FALSE(fakes::Called("HandleScenarioOutcome"));
  // Cleared before the empty message is sent, so the undecided game of a normal step is what that
  // message meets.
  gGameState.OutcomeLevel = 0;
  gScreenMode = mode;
  InputEvent none{};
  DispatchMessage(&none);
  EXPECT_TRUE(fakes::Called("GameStep"));
}

TEST_F(RoutingTest, EqualOrdersRouteTheLaterControlFirstAndOrder255LiesBelowZero) {
  Window* w = AddWindow(0, 0, 100, 100);
  Add(w, "a", 1, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  Add(w, "b", 2, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  // As a signed byte 255 is -1, which places this control below those with order 0.
  Add(w, "low", 3, CTRL_HOTSPOT, static_cast<i8>(255), 0, 0, 10, 10);
  Add(w, "high", 4, CTRL_HOTSPOT, 5, 0, 0, 10, 10);
  InputEvent probe{};
  probe.type = 117;
  w->Route(&probe);
  // Higher orders come first and the later of two equals wins: 5, then b before a at 0, then -1.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"high:117", "b:117", "a:117", "low:117"}));
  // The list runs from the bottom up, opposite to the routing order, so the lowest control is its
  // first entry.
  EXPECT_EQ(w->FindControl(3), w->firstControl);
}

TEST_F(RoutingTest, OneHoverOwnerAfterAnyMoves) {
  Window* lower = AddWindow(0, 0, 120, 120);
  Window* upper = AddWindow(50, 50, 100, 100);
  // Spans in screen pixels, the same on both axes: l1 0 to 79, l2 20 to 99, u1 50 to 109 and u2 80
  // to 139. At 90,25 only l2 is hit, because l1 ends at column 79 and the upper window starts at
  // row 50.
  std::vector<TestControl*> all = {
      Add(lower, "l1", 1, CTRL_HOTSPOT, 0, 0, 0, 80, 80), Add(lower, "l2", 2, CTRL_HOTSPOT, 1, 20, 20, 80, 80),
      Add(upper, "u1", 3, CTRL_HOTSPOT, 0, 0, 0, 60, 60), Add(upper, "u2", 4, CTRL_BUTTON, 0, 30, 30, 60, 60)};
  // Inside both u2 and u1, so a pointer here has to fall through the upper control to the one
  // below it in the same window.
  all[3]->holes.insert({85, 85});
  struct Step {
    int x, y;
    const char* owner;  // null: nobody
  } steps[] = {{5, 5, "l1"},   {30, 30, "l2"}, {60, 60, "u1"}, {90, 90, "u2"}, {85, 85, "u1"},
               {199, 199, nullptr}, {10, 10, "l1"}, {90, 90, "u2"}, {90, 25, "l2"}};
  for (const Step& s : steps) {
    InputEvent move = Mouse(MSG_MOUSEMOVE, s.x, s.y);
    DispatchMessage(&move);
    int owners = 0;
    // The flags are counted apart from gHoverControl, so a stale flag on an earlier owner is
    // caught even when the pointer itself is right.
    for (TestControl* c : all) owners += (c->flags & CTRLF_HOVER) ? 1 : 0;
    if (s.owner) {
      EXPECT_EQ(owners, 1) << s.x << "," << s.y;
      ASSERT_NE(gHoverControl, nullptr);
      EXPECT_EQ(static_cast<TestControl*>(gHoverControl)->name, s.owner) << s.x << "," << s.y;
    } else {
      EXPECT_EQ(owners, 0);
      EXPECT_EQ(gHoverControl, nullptr);
    }
  }
}

TEST_F(RoutingTest, HitTestFallsThroughATransparentPixelAndRestoresScreenAndModes) {
  Window* w = AddWindow(0, 0, 100, 100);
  TestControl* under = Add(w, "under", 1, CTRL_BUTTON, 0, 0, 0, 50, 50);
  TestControl* over = Add(w, "over", 2, CTRL_BUTTON, 1, 10, 10, 20, 20);
  // The control covers 10 to 29 on both axes, so this pixel is inside its rectangle but never
  // painted.
  over->holes.insert({15, 15});
  u16* px = static_cast<u16*>(gScreen.pixels);
  // The row stride is 200, so pixel 15,15 has index 3015. Planted values differ from the drawing
  // colour, which makes it visible if the hit test fails to put the pixels back.
  px[15 * 200 + 15] = 0x0777;
  px[16 * 200 + 16] = 0x0555;
  gAnimationPass = 1;
  gMeasureOnly = 1;
  gClipToChangedArea = 0;
  // An arbitrary area that does not contain the tested points. The hit test needs its own settings
  // to probe a pixel and has to return these unchanged.
  gChangedArea = ChangedArea{1, 2, 3, 4};

  EXPECT_FALSE(over->IsOpaqueAt(15, 15));
  EXPECT_TRUE(over->IsOpaqueAt(16, 16));
  EXPECT_EQ(px[15 * 200 + 15], 0x0777);
  EXPECT_EQ(px[16 * 200 + 16], 0x0555);
  EXPECT_EQ(gAnimationPass, 1);
  EXPECT_EQ(gMeasureOnly, 1);
  EXPECT_EQ(gClipToChangedArea, 0);
  // The depth must be back at 0 once the probe has ended, as it was before.
  EXPECT_EQ(gHitTestDepth, 0);
  EXPECT_EQ(gChangedArea.left, 1);
  EXPECT_EQ(gChangedArea.bottom, 4);

  // The modes were set only to check that they are restored; the routing below runs with normal
  // drawing state.
  gAnimationPass = gMeasureOnly = 0;
  InputEvent press = Mouse(MSG_LBUTTONDOWN, 15, 15);
  DispatchMessage(&press);
  ASSERT_EQ(fakes::screenMessages.size(), 1u);
  EXPECT_EQ(fakes::screenMessages[0].source, under);
  // Rectangle-only hit testing ignores the hole.
  fakes::screenMessages.clear();
  over->rec.style |= CTRL_STYLE_RECT_HIT;
  // Filled again rather than reused, so nothing the first dispatch may have written into the event
  // affects the second.
  press = Mouse(MSG_LBUTTONDOWN, 15, 15);
  DispatchMessage(&press);
  ASSERT_EQ(fakes::screenMessages.size(), 1u);
  EXPECT_EQ(fakes::screenMessages[0].source, over);
}

TEST_F(RoutingTest, RightPressShowsHelpThroughThePopupThenTheTooltip) {
  // Static so that the lambdas below can reach it without a capture. It outlives the test, hence
  // the clear that follows.
  static std::vector<std::string> help;
  help.clear();
  Window* w = AddWindow(0, 0, 100, 100);
  TestControl* c = Add(w, "c", 9, CTRL_HOTSPOT, 0, 0, 0, 50, 50);
  Control::ReplaceText(&c->helpText, "helpful");
  gGuiHooks.showInfoPopup = [](i32, i32, i32 id, i32 cc) {
    help.push_back("popup " + std::to_string(id) + " " + std::to_string(cc));
    // The result tells whether the popup showed something. Id 9 gives 0 and the help text goes to
    // the tooltip; id 10 gives 1 and the tooltip is skipped.
    return id == 10 ? 1 : 0;
  };
  gGuiHooks.showTooltip = [](i32, i32, const char* text) { help.push_back(std::string("tip ") + text); };
  InputEvent press = Mouse(MSG_RBUTTONDOWN, 5, 5);
  EXPECT_EQ(DispatchMessage(&press), 0);
  EXPECT_EQ(help, (std::vector<std::string>{"popup 9 -1", "tip helpful"}));
  c->rec.id = 10;
  help.clear();
  press = Mouse(MSG_RBUTTONDOWN, 5, 5);
  DispatchMessage(&press);
  EXPECT_EQ(help, (std::vector<std::string>{"popup 10 -1"}));
}

TEST_F(RoutingTest, ControlsRemovedDuringAWalkAreSkippedAndFreedAfterIt) {
  Window* w = AddWindow(0, 0, 100, 100);
  Add(w, "bottom", 1, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  TestControl* middle = Add(w, "middle", 2, CTRL_HOTSPOT, 1, 0, 0, 10, 10);
  TestControl* top = Add(w, "top", 3, CTRL_HOTSPOT, 2, 0, 0, 10, 10);
  // The top control removes itself and the one below it.
  top->actOn = 117;
  // Runs while top is still inside its own HandleMessage and before middle has been offered the
  // message, which covers both the running control and one still ahead in the walk.
  top->action = [&] {
    w->RemoveControl(top);
    w->RemoveControl(middle);
    EXPECT_EQ(gDestroyed, 0) << "freed during the walk";
  };
  InputEvent probe{};
  probe.type = 117;
  EXPECT_EQ(DispatchGuiMessage(&probe), 1);
  // Middle is missing although it was alive when the walk began: removal takes effect for the
  // routing at once, and only the freeing waits.
  EXPECT_EQ(gSeen, (std::vector<std::string>{"top:117", "bottom:117"}));
  EXPECT_EQ(gDestroyed, 2);
  // First and last are the same control, so only bottom is left and the links around the two
  // removed ones are closed.
  EXPECT_EQ(w->firstControl, w->lastControl);
}

TEST_F(RoutingTest, AWindowDeletedDuringAWalkIsSkipped) {
  Window* lower = AddWindow(0, 0, 100, 100);
  Window* upper = AddWindow(0, 0, 100, 100);
  Add(lower, "lower", 1, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  TestControl* closer = Add(upper, "closer", 2, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  closer->actOn = 117;
  // The upper window is routed first, so lower is deleted while it is still the next stop of the
  // walk.
  closer->action = [&] {
    // Taken out of the fixture's list before the delete, which keeps TearDown from freeing it
    // again.
    windows.erase(std::find(windows.begin(), windows.end(), lower));
    delete lower;  // unlinks itself and its controls
  };
  InputEvent probe{};
  probe.type = 117;
  DispatchGuiMessage(&probe);
  EXPECT_EQ(gSeen, (std::vector<std::string>{"closer:117"}));
  // The one control of the deleted window is freed together with it.
  EXPECT_EQ(gDestroyed, 1);
  // Lower was the head of the list, so unlinking it has to move the head on to upper.
  EXPECT_EQ(gWindowList, upper);
}

TEST_F(RoutingTest, CaptureControlFirstAndKeyBlockBypassesControls) {
  Window* w = AddWindow(0, 0, 100, 100);
  TestControl* c = Add(w, "c", 1, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  // Order -1 would make this control the last to be offered a message, so being first can only
  // come from the capture.
  TestControl* captor = Add(w, "captor", 2, CTRL_HOTSPOT, -1, 0, 0, 10, 10);
  gCaptureControl = captor;
  InputEvent probe{};
  probe.type = 117;
  DispatchGuiMessage(&probe);
  ASSERT_FALSE(gSeen.empty());
  EXPECT_EQ(gSeen[0], "captor:117");
  gCaptureControl = nullptr;
  gSeen.clear();
  gControlKeyBlock = 1;
  InputEvent key = Key(MSG_KEYDOWN, 'x');
  w->Route(&key);
  EXPECT_TRUE(gSeen.empty());
  gControlKeyBlock = 0;
  w->Route(&key);
  // The same event reaches both controls once the block is lifted, which shows that the empty
  // record above came from the block alone.
  EXPECT_EQ(gSeen.size(), 2u);
  (void)c;
}

TEST_F(RoutingTest, BaseRequestsActOnTheAddressedControlsOnly) {
  Window* w = AddWindow(10, 20, 100, 100);
  TestControl* a = Add(w, "a", 7, CTRL_HOTSPOT, 0, 1, 2, 10, 10);
  // Shares its id with a but lies above it, so a request that stops at the first taker lands here.
  TestControl* b = Add(w, "b", 7, CTRL_HOTSPOT, 1, 1, 2, 10, 10);
  TestControl* other = Add(w, "o", 8, CTRL_HOTSPOT, 0, 1, 2, 10, 10);
  a->rec.group = b->rec.group = 40;
  // Status text: 112 taken by the first (top-most) control, 125 by all.
  SendGuiMessage(MSG_SET_STATUS_TEXT, 7, reinterpret_cast<intptr_t>("one"), 0);
  EXPECT_STREQ(b->statusText, "one");
  EXPECT_EQ(a->statusText, nullptr);
  SendGuiMessage(MSG_SET_STATUS_TEXT_ALL, 7, reinterpret_cast<intptr_t>("all"), 0);
  EXPECT_STREQ(a->statusText, "all");
  EXPECT_STREQ(b->statusText, "all");
  EXPECT_EQ(other->statusText, nullptr);
  // A shown control that moves is drawn again where it was and where it is;
  // a hidden one leaves nothing to draw.
  b->flags = static_cast<u16>(b->flags & ~CTRLF_SHOWN);
  // Only the rectangles of the move matter, so those from the setup are dropped first.
  fakes::dirtyRects.clear();
  SendGuiMessage(MSG_MOVE_GROUP, 40, 5, 6);
  EXPECT_EQ(static_cast<i16>(a->rec.x), 6);
  EXPECT_EQ(b->rec.y, 8);
  EXPECT_EQ(other->rec.x, 1);
  // The window is at 10,20 and the control at 1,2 with size 10, so it starts at 11,22 and ends at
  // 20,31 inclusive. Moving by 5,6 gives 16,28 to 25,37. The hidden b moves as well but adds no
  // rectangle.
  EXPECT_EQ(fakes::dirtyRects, (std::vector<std::string>{"11,22-20,31", "16,28-25,37"}));
  fakes::dirtyRects.clear();
  SendGuiMessage(MSG_MOVE_BY, 8, -1, 0);
  EXPECT_EQ(other->rec.x, 0);
  EXPECT_EQ(fakes::dirtyRects, (std::vector<std::string>{"11,22-20,31", "10,22-19,31"}));
  b->flags = static_cast<u16>(b->flags | CTRLF_SHOWN);
  SendGuiMessage(MSG_HIDE_GROUP, 40, 1, 0);
  EXPECT_FALSE(a->IsShown());
  EXPECT_TRUE(other->IsShown());
  SendGuiMessage(MSG_SHOW_GROUP, 40, 1, 0);
  EXPECT_TRUE(a->IsShown());
  // From here the id matches neither control, so the request that brings the ids back has to
  // address them by group.
  SendGuiMessage(MSG_GROUP_CLEAR_IDS, 40, 0, 0);
  EXPECT_EQ(a->rec.id, 0);
  SendGuiMessage(MSG_GROUP_RESTORE_IDS, 40, 0, 0);
  // Restoring gives 7 again although the record held 0, so the original id has to be kept outside
  // rec.id.
  EXPECT_EQ(b->rec.id, 7);
  SendGuiMessage(MSG_CLEAR_FLAGS, 8, CTRLF_ENABLED, 0);
  EXPECT_FALSE(other->IsEnabled());
  SendGuiMessage(MSG_OR_STYLE, 7, 0x10, 0);
  EXPECT_FALSE(a->CanClick());
  EXPECT_TRUE(other->IsShown());
  // Pressed: setting it on a second control clears the first.
  a->SetFlags(CTRLF_PRESSED, 0, 0);
  // At most one control is pressed at a time: setting the flag here must also take it from a and
  // move gPressedControl.
  b->SetFlags(CTRLF_PRESSED, 0, 0);
  EXPECT_FALSE(a->flags & CTRLF_PRESSED);
  EXPECT_EQ(gPressedControl, b);
  delete w;
  // The window is already gone, so the fixture must forget it before TearDown.
  windows.clear();
  // Deleting the window frees the pressed control, and the global must not go on pointing at it.
  EXPECT_EQ(gPressedControl, nullptr);
}

TEST_F(RoutingTest, DraggableWindowFollowsThePointerWithinTheScreen) {
  Window* w = AddWindow(20, 20, 60, 60);
  w->rec.draggable = 1;
  Add(w, "back", 1, CTRL_PICTURE, 0, 0, 0, 60, 60);
  // The drag reads its events from the queue, so they have to be in place before the press is
  // dispatched.
  fakes::queue.push_back(Mouse(MSG_MOUSEMOVE, 40, 45));
  fakes::queue.push_back(Mouse(MSG_MOUSEMOVE, -50, 900));
  // Ends the drag. Its own position is not used: following the pointer to 0,0 would put the window
  // at y = -10 instead of 189.
  fakes::queue.push_back(Mouse(MSG_LBUTTONUP, 0, 0));
  InputEvent press = Mouse(MSG_LBUTTONDOWN, 30, 30);
  EXPECT_EQ(DispatchMessage(&press), 0);
  // The pointer used is clamped to (0, 199): travel (-30, 169).
  EXPECT_EQ(w->rec.x, -10);
  // The window starts at 20 and travels 169, giving 189. The pointer is clamped but the window is
  // not, so x may go down to 20 - 30 = -10.
  EXPECT_EQ(w->rec.y, 189);
  EXPECT_EQ(w->rec.originX, -10);
  EXPECT_TRUE(fakes::screenMessages.empty());
}

TEST_F(RoutingTest, RunTimeRecordsKeepTheirTagAndLoseTheirPointerSlots) {
  ControlRecord r = TestControl::MakeRecord(5, CTRL_HOTSPOT, 0, 0, 0, 10, 10);
  r.objectKind = 8;
  r.objectId = 77;
  // Non-zero values, so it shows that the constructor clears both slots instead of copying them
  // from the record.
  r.statusTextSlot = 0x1234;
  r.parentSlot = 0x5678;
  r.fontNumber = 40;  // outside the ten fonts: the default font
  static const char status[] = "Station 77";
  // A control without a window, enough to look at what the base constructor makes of a record and
  // its texts.
  struct Tagged : Control {
    Tagged(const ControlRecord& rec, const ControlTexts& t) : Control(rec, t) {}
    int HandleMessage(InputEvent* m) override { return Control::HandleMessage(m); }
    void Draw() override {}
  } c(r, ControlTexts{status, nullptr, nullptr, nullptr});
  EXPECT_EQ(c.rec.objectKind, 8);
  EXPECT_EQ(c.rec.objectId, 77);
  EXPECT_EQ(c.rec.statusTextSlot, 0u);
  EXPECT_EQ(c.rec.parentSlot, 0u);
  EXPECT_EQ(c.rec.fontNumber, 2);
  EXPECT_STREQ(c.statusText, status);
  // Compares addresses, not characters. Because the text is copied, the caller may release or
  // reuse its buffer after construction.
  EXPECT_NE(c.statusText, status) << "the control keeps its own copy";
  EXPECT_EQ(c.rec.imageColour, 0);
}

TEST_F(RoutingTest, HoverStatusTextAndAControlHiddenWhileHovered) {
  Window* w = AddWindow(0, 0, 100, 100);
  TestControl* c = Add(w, "c", 1, CTRL_HOTSPOT, 0, 0, 0, 50, 50);
  c->rec.group = 9;
  Control::ReplaceText(&c->statusText, "Build a station");
  InputEvent move = Mouse(MSG_MOUSEMOVE, 10, 10);
  DispatchMessage(&move);
  EXPECT_TRUE(fakes::Called("SetStatusText Build a station"));
  // Leaving clears the line.
  fakes::calls.clear();
  // Lies outside the control, which ends at 49, but still inside the window, so leaving the
  // control alone is enough to drop the hover.
  move = Mouse(MSG_MOUSEMOVE, 90, 90);
  DispatchMessage(&move);
  EXPECT_TRUE(fakes::Called("SetStatusText "));
  EXPECT_EQ(gHoverControl, nullptr);
  // Hidden through its group while hovered: losing the hover says nothing.
  move = Mouse(MSG_MOUSEMOVE, 10, 10);
  DispatchMessage(&move);
  SendGuiMessage(MSG_HIDE_GROUP, 9, 1, 0);
  // Cleared after the hide request, so only what the loss of the hover flag causes is checked.
  fakes::calls.clear();
  c->ClearFlags(CTRLF_HOVER);
  // A hidden control must not blank the status line, which may by then show some other control's
  // text.
  EXPECT_FALSE(fakes::Called("SetStatusText "));
  EXPECT_FALSE(c->flags & CTRLF_HOVER);
}

TEST_F(RoutingTest, ImageAndFontRequests) {
  Window* w = AddWindow(0, 0, 100, 100);
  TestControl* c = Add(w, "c", 3, CTRL_HOTSPOT, 0, 0, 0, 50, 50);
  // The same font number again: released and loaded again.
  fakes::calls.clear();
  SendGuiMessage(MSG_SET_FONT, 3, 0x105, 0);
  // Only the low byte of 0x105 selects the font, which gives 5. The new font is acquired before
  // the old one is released.
  EXPECT_EQ(fakes::calls, (std::vector<std::string>{"AcquireFont 5", "ReleaseFont"}));
  fakes::calls.clear();
  SendGuiMessage(MSG_SET_FONT, 3, 5, 0);
  EXPECT_EQ(fakes::calls, (std::vector<std::string>{"AcquireFont 5", "ReleaseFont"}));
  EXPECT_EQ(c->rec.fontNumber, 5);
  // A new bank repaints; a null name drops the bank without repainting.
  fakes::dirtyCount = 0;
  EXPECT_EQ(SendGuiMessage(MSG_SET_IMAGE, 3, reinterpret_cast<intptr_t>("icons.imb"), 0), 0);
  EXPECT_STREQ(c->bankName, "icons.imb");
  EXPECT_NE(c->bank, nullptr);
  EXPECT_GT(fakes::dirtyCount, 0);
  fakes::dirtyCount = 0;
  fakes::calls.clear();
  // A null name is a valid request: it releases the bank and clears the stored name.
  SendGuiMessage(MSG_SET_IMAGE, 3, 0, 0);
  EXPECT_EQ(c->bank, nullptr);
  EXPECT_EQ(c->bankName, nullptr);
  EXPECT_TRUE(fakes::Called("ReleaseBank"));
  EXPECT_EQ(fakes::dirtyCount, 0);
  // The if-changed form compares names without case and passes the message on.
  SendGuiMessage(MSG_SET_IMAGE, 3, reinterpret_cast<intptr_t>("icons.imb"), 0);
  fakes::calls.clear();
  // Returns 1 where the plain request above returned 0, so others with the same id still get the
  // message even when nothing had to be loaded.
  EXPECT_EQ(SendGuiMessage(MSG_SET_IMAGE_IF_CHANGED, 3, reinterpret_cast<intptr_t>("ICONS.IMB"), 0), 1);
  EXPECT_FALSE(fakes::Called("AcquireImageBank ICONS.IMB"));
  SendGuiMessage(MSG_SET_IMAGE_IF_CHANGED, 3, reinterpret_cast<intptr_t>("other.imb"), 0);
  EXPECT_TRUE(fakes::Called("AcquireImageBank other.imb"));
}

TEST_F(RoutingTest, RunTimeIds) {
  // Starts at 60000 only because Reset has put the id pool back; the pool is shared by the whole
  // program.
  EXPECT_EQ(AllocControlId(), 60000);
  EXPECT_EQ(AllocControlId(), 60001);
  FreeControlId(60000);
  // This id and 61000 lie just outside the pool of 60000 to 60999. Freeing them must change
  // nothing, or the count below would not come out.
  FreeControlId(59999);
  FreeControlId(61000);
  EXPECT_EQ(AllocControlId(), 60000);
  // 60000 and 60001 are taken, so the loop uses up the other 998 ids in rising order.
  for (int i = 2; i < 1000; ++i) EXPECT_EQ(AllocControlId(), 60000 + i);
  // With the thousand ids in use the result is 0 rather than an id, and a caller has to expect
  // that.
  EXPECT_EQ(AllocControlId(), 0);
}

TEST_F(RoutingTest, CtrlDShowsTheLastNotificationAgainThroughTheGamesHook) {
  QueueNotification("The line to Eastbrook is open.", 0, -1, -1, -1, -1);
  // Ctrl+D repeats the kept notification, so it has to be taken from the queue and kept first.
  // Without one the key shows box 2246, as the ctrlD case below expects.
  KeepLastNotification(TakeNotification());
  InputEvent e = Key(MSG_KEYDOWN, KEY_D, INPUT_CTRL);
  EXPECT_EQ(HandleHotKey(&e), 0);
  EXPECT_TRUE(fakes::Called("ShowNotification"));
  EXPECT_FALSE(fakes::Called("MessageBox 1 text 2246"));
}

struct KeyCase {
  const char* name;
  i32 type, key, mods, screen, speed;
  // 0 if the key was used up, 1 if it is passed on.
  int result;
  // Differences, not target speeds: pausing at speed 4 posts -4, and resuming from 0 posts 3, the
  // previous speed.
  std::vector<int> steps;  // speed steps posted
  const char* call;        // a call that must have happened, or null
};

// Runs one key per case on top of the routing fixture, so each case starts from a fresh Reset.
class HotKeyTest : public RoutingTest, public ::testing::WithParamInterface<KeyCase> {};

TEST_P(HotKeyTest, Keys) {
  const KeyCase& k = GetParam();
  gScreenMode = k.screen;
  gGameState.Speed = k.speed;
  // The speed a paused game returns to; the pauseResumes case depends on it.
  gGameState.PreviousSpeed = 3;
  InputEvent e = Key(k.type, k.key, k.mods);
  EXPECT_EQ(HandleHotKey(&e), k.result);
  std::vector<int> steps;
  for (const auto& c : fakes::posted) {
    EXPECT_EQ(c.size(), 14u);
    GameCommandHeader h;
    // The bytes were stored without a type, so the header is copied out rather than read through a
    // cast pointer.
    memcpy(&h, c.data(), sizeof h);
    EXPECT_EQ(h.type, CMD_SET_SPEED);
    // Byte 12 holds the step as a signed byte: a stored 255 has to be read as -1.
    steps.push_back(static_cast<i8>(c[12]));
  }
  // Also fails on a surplus command, so cases with an empty list prove that nothing was posted.
  EXPECT_EQ(steps, k.steps);
  if (k.call) {
    EXPECT_TRUE(fakes::Called(k.call)) << k.call;
  }
}

INSTANTIATE_TEST_SUITE_P(
    Routing, HotKeyTest,
    ::testing::Values(KeyCase{"minus", MSG_KEYDOWN, KEY_MINUS, 0, 1, 3, 0, {-1}, nullptr},
                      KeyCase{"kpplus", MSG_KEYDOWN, KEY_KP_PLUS, 0, 4, 3, 0, {1}, nullptr},
                      KeyCase{"minusOnSetup", MSG_KEYDOWN, KEY_MINUS, 0, 11, 3, 1, {}, nullptr},
                      KeyCase{"minusOnCampaign", MSG_KEYDOWN, KEY_MINUS, 0, 12, 3, 1, {}, nullptr},
                      KeyCase{"pauseAt4", MSG_KEYDOWN, KEY_PAUSE, 0, 1, 4, 0, {-4}, nullptr},
                      KeyCase{"pauseResumes", MSG_KEYDOWN, KEY_PAUSE, 0, 1, 0, 0, {3}, nullptr},
                      KeyCase{"keyUpIgnored", MSG_KEYUP, KEY_MINUS, 0, 1, 3, 1, {}, nullptr},
                      KeyCase{"ctrlD", MSG_KEYDOWN, KEY_D, INPUT_CTRL, 1, 3, 0, {}, "MessageBox 1 text 2246"},
                      KeyCase{"plainD", MSG_KEYDOWN, KEY_D, 0, 1, 3, 1, {}, nullptr},
                      KeyCase{"a", MSG_KEYDOWN, KEY_A, 0, 1, 3, 0, {}, "ShowYearEndReport"},
                      KeyCase{"n", MSG_KEYDOWN, KEY_N, 0, 1, 3, 0, {}, "MessageBox 1 text 343"},
                      KeyCase{"tab", MSG_KEYDOWN, KEY_TAB, 0, 1, 3, 1, {}, "PromptChatMessage"}),
    [](const ::testing::TestParamInfo<KeyCase>& info) { return std::string(info.param.name); });

TEST_F(RoutingTest, SpeedKeysWorkDuringAModalDialogThroughTheHook) {
  // The hook is what the modal loop and DispatchGuiMessage end with.
  Window* w = AddWindow(0, 0, 100, 100);
  Add(w, "c", 1, CTRL_HOTSPOT, 0, 0, 0, 50, 50);
  // The control does not use this key, so it travels on to the hot key hook that Reset installed,
  // and one speed command is posted.
  InputEvent key = Key(MSG_KEYDOWN, KEY_MINUS);
  EXPECT_EQ(DispatchGuiMessage(&key), 0);
  EXPECT_EQ(fakes::posted.size(), 1u);
}

TEST_F(RoutingTest, SystemKeysSwitchDepthOrExplain) {
  // 16-bit, window mode; 256 colours not available: box 2249, display untouched.
  InputEvent f3 = Key(MSG_KEYUP, KEY_F3);
  EXPECT_EQ(HandleSystemKey(&f3), 0);
  EXPECT_TRUE(fakes::Called("MessageBox 1 text 2249"));
  EXPECT_FALSE(fakes::Called("SetColourDepth 1"));
  // Now in 256 colours with an empty mode table: the way back to 16-bit is not available either,
  // so a different box explains it.
  gEightBitMode = 1;
  fakes::calls.clear();
  HandleSystemKey(&f3);
  EXPECT_TRUE(fakes::Called("MessageBox 1 text 2247"));
  // With the mode available, the same key switches to depth 0 and shows a centre message instead
  // of a box.
  gModeTable[0][0].available = 1;
  fakes::calls.clear();
  HandleSystemKey(&f3);
  EXPECT_TRUE(fakes::Called("SetColourDepth 0"));
  EXPECT_TRUE(fakes::Called("SetCentreMessage text 2248"));
  // Key presses are not system keys; F4 without full screen explains.
  InputEvent down = Key(MSG_KEYDOWN, KEY_F3);
  // System keys act on release, so the press is passed on with 1.
  EXPECT_EQ(HandleSystemKey(&down), 1);
  InputEvent f4 = Key(MSG_KEYUP, KEY_F4);
  fakes::calls.clear();
  EXPECT_EQ(HandleSystemKey(&f4), 0);
  EXPECT_TRUE(fakes::Called("MessageBox 1 text 2251"));
  gModeTable[1][1].available = 1;
  HandleSystemKey(&f4);
  EXPECT_TRUE(fakes::Called("ChangeScreenSize 1"));
  InputEvent print = Key(MSG_KEYUP, KEY_PRINT);
  EXPECT_EQ(HandleSystemKey(&print), 0);
  EXPECT_TRUE(fakes::Called("SaveNumberedScreenshot"));
  // GetGuiMessage takes system keys out of the stream.
  fakes::queue.push_back(f3);
  // Queued behind F3, so receiving this key proves that F3 was handled and dropped and that the
  // read went on to the next event.
  fakes::queue.push_back(Key(MSG_KEYUP, 'q'));
  InputEvent got{};
  GetGuiMessage(&got);
  EXPECT_EQ(got.a, 'q');
}

TEST_F(RoutingTest, AutosaveOnlyWithoutAMapToolKeepsTheFileName) {
  // The name a player's own save would use; the autosave must not replace it.
  strcpy(gGameFileName, "games/mine.gm2");
  gAutosaveDue = 1;
  gMapTool.kind = 3;
  InputEvent none{};
  // An active map tool only postpones the save. The due flag stays set, as it does on the setup
  // screen below, so the later call on the main screen saves.
  EXPECT_EQ(HandleHotKey(&none), 1);
  EXPECT_TRUE(fakes::savedGames.empty());
  gScreenMode = SCREEN_SETUP;
  gMapTool.kind = 0;
  HandleHotKey(&none);
  EXPECT_TRUE(fakes::savedGames.empty());
  gScreenMode = SCREEN_MAIN;
  HandleHotKey(&none);
  ASSERT_EQ(fakes::savedGames.size(), 1u);
  EXPECT_EQ(fakes::savedGames[0], "Autosave");
  // The SaveGame fake overwrote the name, so finding the old one means the caller saved it before
  // and restored it after.
  EXPECT_STREQ(gGameFileName, "games/mine.gm2");
  EXPECT_EQ(gAutosaveDue, 0);
  // A language text that is not a plain file name gives the fixed name.
  for (const char* bad : {"../../etc/x", "", "..", "a/b", "a\nb", "0123456789012345678901234567890"}) {
    fakes::autosaveText = bad;
    // Each save clears the flag, so it is set again for the next name.
    gAutosaveDue = 1;
    HandleHotKey(&none);
    // The fixed name is lower case, unlike the default text "Autosave", so the two cannot be
    // confused. The last sample is 31 plain characters, so its length alone rules it out.
    EXPECT_EQ(fakes::savedGames.back(), "autosave") << bad;
  }
}

TEST_F(RoutingTest, UndecidedOutcomeTakesTheScreenRoad) {
  gGameState.OutcomeLevel = 2;
  InputEvent probe{};
  probe.type = 117;
  // The outcome is shown in place of the screen, so the message counts as consumed and no handler
  // receives it.
  EXPECT_EQ(DispatchScreenMessage(&probe), 0);
  EXPECT_TRUE(fakes::Called("HandleScenarioOutcome"));
  EXPECT_TRUE(fakes::screenMessages.empty());
  // Marking the outcome as handled reopens the way to the screen, although OutcomeLevel is still
  // 2.
  gGameState.OutcomeHandled = 1;
  fakes::calls.clear();
  EXPECT_EQ(DispatchScreenMessage(&probe), 1);
  EXPECT_TRUE(fakes::Called("CloseFinishedMovieWindow"));
  // A mode without a screen handler: the message comes back as 1 and is recorded nowhere.
  gScreenMode = 13;
  fakes::screenMessages.clear();
  EXPECT_EQ(DispatchScreenMessage(&probe), 1);
  EXPECT_TRUE(fakes::screenMessages.empty());
}

}  // namespace
