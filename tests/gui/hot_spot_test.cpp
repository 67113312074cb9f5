// Hot spots on the fake clock: repeats to a target and through a callback,
// pointer shapes on entering and leaving, clicks forwarded to a target and
// hot keys.
#include <vector>

#include "gui/hot_spot.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui_fixture.h"

namespace {

using guitest::GuiTest;

// A target that records what hot spots hand it.
class Target : public Control {
 public:
  explicit Target(u16 id) {
    rec.id = id;
    rec.type = CTRL_PICTURE;
  }
  int HandleMessage(InputEvent* msg) override { return Control::HandleMessage(msg); }
  void Draw() override {}
  void OnRepeat(i32 phase, i32 direction, i32 count) override { repeats.push_back({phase, direction, count}); }
  void OnHotSpotClick(i32 value1, i32 value2) override { clicks.push_back({value1, value2}); }
  std::vector<std::vector<i32>> repeats, clicks;
};

// Plain function pointers cannot capture, so the callbacks record into this global; SetUp empties
// it for each test.
std::vector<std::vector<i32>> gCallbackCalls;

class HotSpotTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    window = MakeWindow(1, 0, 0, 400, 300);
    target = new Target(300);
    window->AddControl(target);
    gCallbackCalls.clear();
  }
  void TearDown() override {
    CloseAll();
    GuiTest::TearDown();
  }

  // A hot spot at (100, 100), 50 x 40.
  HotSpot* AddSpot(u16 id, HotSpotLayout r = {}) {
    // The caller's head is overwritten, so r supplies only what follows it. The spot covers x 100
    // to 149 and y 100 to 139.
    r.head.id = id;
    r.head.x = 100;
    r.head.y = 100;
    r.head.width = 50;
    r.head.height = 40;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    auto* spot = new HotSpot(r, ControlTexts{});
    window->AddControl(spot);
    return spot;
  }

  // Target 300 is the one SetUp adds. The values 1 and 6 come back as the first two arguments of
  // each repeat, before the count.
  static HotSpotLayout Repeating(i32 delay, i32 interval) {
    HotSpotLayout r{};
    r.repeatDelay = delay;
    r.repeatInterval = interval;
    r.repeatTargetId = 300;
    r.targetValue1 = 1;
    r.targetValue2 = 6;
    return r;
  }

  // The pointer moves to (x, y) and the move is routed.
  InputEvent MoveTo(i32 x, i32 y) {
    // The polled position and the message must agree, and ScriptedMouse answers from the log.
    log.mouseX = x;
    log.mouseY = y;
    InputEvent msg{};
    msg.type = MSG_MOUSEMOVE;
    msg.x = x;
    msg.y = y;
    DispatchGuiMessage(&msg);
    return msg;
  }

  // Repeats fall due only when such an idle message runs through the manager; advancing the clock
  // alone fires none.
  void Idle() { SendGuiMessage(MSG_NONE, 0, 0, 0); }

  std::vector<i32> Counts() const {
    std::vector<i32> out;
    for (const auto& r : target->repeats) out.push_back(r[2]);
    return out;
  }

  Window* window = nullptr;
  Target* target = nullptr;
};

// Entering starts the clock: nothing at 299 ms, count 1 at 300, then one repeat for each further
// 500 ms.
TEST_F(HotSpotTest, TheTargetGetsRisingCountsAtTheIntervalAndLeavingRestarts) {
  AddSpot(10, Repeating(300, HOTSPOT_DEFAULT_INTERVAL));
  MoveTo(120, 110);
  Idle();
  platform.Advance(299);
  Idle();
  EXPECT_TRUE(target->repeats.empty());
  platform.Advance(1);
  Idle();
  ASSERT_EQ(target->repeats.size(), 1u);
  EXPECT_EQ(target->repeats[0], (std::vector<i32>{1, 6, 1}));
  platform.Advance(499);
  Idle();
  EXPECT_EQ(Counts(), (std::vector<i32>{1}));
  platform.Advance(1);
  Idle();
  platform.Advance(500);
  Idle();
  EXPECT_EQ(Counts(), (std::vector<i32>{1, 2, 3}));

  // (300, 250) is inside the window but outside the spot, so the wait of 1000 ms brings no repeat.
  // Coming back starts again with the full delay of 300 ms and count 1.
  MoveTo(300, 250);
  platform.Advance(1000);
  Idle();
  EXPECT_EQ(Counts(), (std::vector<i32>{1, 2, 3}));
  MoveTo(130, 120);
  platform.Advance(300);
  Idle();
  EXPECT_EQ(Counts(), (std::vector<i32>{1, 2, 3, 1}));
}

TEST_F(HotSpotTest, DelayZeroRepeatsOnEnteringAndACallbackRunsAtEveryIdlePass) {
  HotSpot* spot = AddSpot(10, Repeating(0, HOTSPOT_DEFAULT_INTERVAL));
  MoveTo(120, 110);
  // With delay 0 the first repeat comes from the move itself, before an idle pass.
  EXPECT_EQ(Counts(), (std::vector<i32>{1}));

  MoveTo(300, 250);
  // The plus sign turns the lambda into a plain function pointer, which can travel in the message
  // as a number. It is set while the pointer is outside, so the next entry starts at count 1: one
  // call on entering and one for each idle pass, though the clock stands still.
  SendGuiMessage(MSG_SET_REPEAT_CALLBACK, 10,
                 reinterpret_cast<intptr_t>(+[](i32 a, i32 b, i32 n) { gCallbackCalls.push_back({a, b, n}); }), 0);
  MoveTo(120, 110);
  Idle();
  Idle();
  EXPECT_EQ(gCallbackCalls, (std::vector<std::vector<i32>>{{1, 6, 1}, {1, 6, 2}, {1, 6, 3}}));
  EXPECT_EQ(target->repeats.size(), 1u);
  EXPECT_EQ(spot->repeatCount, 3);
}

TEST_F(HotSpotTest, AClickGoesToTheClickTargetAndStillBecomesACommand) {
  HotSpotLayout r{};
  r.clickTargetId = 300;
  r.targetValue1 = 4;
  r.targetValue2 = 9;
  AddSpot(10, r);
  InputEvent msg{};
  msg.type = MSG_LBUTTONDOWN;
  msg.x = 110;
  msg.y = 110;
  // The dispatch rewrites msg in place, so the caller sees a command from id 10 while the target
  // has already had its click. The next click therefore needs a fresh message.
  EXPECT_EQ(DispatchGuiMessage(&msg), 1);
  EXPECT_EQ(target->clicks, (std::vector<std::vector<i32>>{{4, 9}}));
  EXPECT_EQ(msg.type, MSG_COMMAND);
  EXPECT_EQ(msg.id, 10);

  // A click callback takes the place of the target; outside nothing happens.
  SendGuiMessage(MSG_SET_HOTSPOT_CLICK_CALLBACK, 10,
                 reinterpret_cast<intptr_t>(+[](i32 a, i32 b) { gCallbackCalls.push_back({a, b}); }), 0);
  msg = InputEvent{};
  msg.type = MSG_LBUTTONDOWN;
  msg.x = 110;
  msg.y = 110;
  DispatchGuiMessage(&msg);
  msg = InputEvent{};
  msg.type = MSG_LBUTTONDOWN;
  msg.x = 10;
  msg.y = 10;
  DispatchGuiMessage(&msg);
  EXPECT_EQ(gCallbackCalls, (std::vector<std::vector<i32>>{{4, 9}}));
  EXPECT_EQ(target->clicks.size(), 1u);
}

TEST_F(HotSpotTest, AHotKeyGivesACommandButNotWithCtrl) {
  HotSpotLayout r{};
  r.hotKeys[0] = 65;  // "A" in a layout
  LayoutEntry entry;
  entry.type = CTRL_HOTSPOT;
  r.head.id = 11;
  r.head.width = r.head.height = 10;
  r.head.objectKind = 8;
  r.head.objectId = 5;
  // The loader gets the record as raw bytes, so the struct must match the layout's record byte for
  // byte.
  entry.record.assign(reinterpret_cast<const u8*>(&r), reinterpret_cast<const u8*>(&r) + sizeof r);
  HotSpot* spot = HotSpot::LoadFromLayout(entry);
  window->AddControl(spot);
  EXPECT_EQ(spot->hotKeys[0], KEY_A);
  EXPECT_EQ(spot->repeatInterval, 0);
  EXPECT_EQ(static_cast<u16>(spot->rec.objectKind), 8);  // the object tag is carried unchanged
  EXPECT_EQ(spot->rec.objectId, 5);

  struct Case {
    i32 key, state, type;
  } cases[] = {{KEY_A, 0, MSG_COMMAND}, {KEY_A, INPUT_CTRL, MSG_KEYDOWN}, {KEY_D, 0, MSG_KEYDOWN}};
  for (const Case& c : cases) {
    InputEvent msg{};
    msg.type = MSG_KEYDOWN;
    msg.a = c.key;
    // The key state travels in c: with Ctrl held, the same key stays a key message.
    msg.c = c.state;
    spot->HandleMessage(&msg);
    EXPECT_EQ(msg.type, c.type) << c.key << " " << c.state;
    if (c.type == MSG_COMMAND) {
      EXPECT_EQ(msg.id, 11);
    }
  }
}

TEST_F(HotSpotTest, ThePointerShapeIsPendingWhileOverAndRestoredOnLeaving) {
  // 3 and POINTER_DEFAULT are taken as shapes; 0, 24 and -2 leave the pending shape at -1, which
  // stands for none. On leaving, 5 comes back, the shape the pointer had on entering.
  struct Case {
    i16 shape;
    bool changes;
  } cases[] = {{3, true}, {POINTER_DEFAULT, true}, {0, false}, {24, false}, {-2, false}};
  u16 id = 20;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shape);
    HotSpotLayout r{};
    r.pointerShape = c.shape;
    HotSpot* spot = AddSpot(id++, r);
    gPendingPointerShape = -1;
    gMousePointer->shape = 5;
    MoveTo(120, 110);
    EXPECT_EQ(gPendingPointerShape, c.changes ? c.shape : -1);
    MoveTo(300, 250);
    EXPECT_EQ(gPendingPointerShape, c.changes ? 5 : -1);
    window->RemoveControl(spot);
  }
  // A shape still pending when entering is the one restored.
  HotSpotLayout r{};
  r.pointerShape = 3;
  AddSpot(id, r);
  // With a shape pending, that one is remembered for the way out and not the pointer's current
  // one.
  gPendingPointerShape = 7;
  MoveTo(120, 110);
  EXPECT_EQ(gPendingPointerShape, 3);
  MoveTo(300, 250);
  EXPECT_EQ(gPendingPointerShape, 7);
}

}  // namespace
