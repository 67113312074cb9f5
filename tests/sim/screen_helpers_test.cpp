// The simulation's small services to the screens, on a started window
// manager: the world-changed notice reaches every window, the main view's
// dirty test and the chart marker.
#include <vector>

#include "gui/control.h"
#include "gui/gui_fixture.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "sim/screen_helpers.h"

namespace {

using guitest::GuiTest;

// A control that records the overview messages it receives.
struct Listener : Control {
  Listener(i32 id, i32 x, i32 y, i32 w, i32 h, i32 type) {
    rec.id = static_cast<u16>(id);
    rec.x = static_cast<i16>(x);
    rec.y = static_cast<i16>(y);
    rec.width = static_cast<i16>(w);
    rec.height = static_cast<i16>(h);
    rec.type = static_cast<u16>(type);
  }
  // Counts one message type and answers 1 to all of them, so other messages a window passes on
  // while it is set up leave recalcs at zero.
  int HandleMessage(InputEvent* msg) override {
    if (msg->type == MSG_RECALC_OVERVIEW) ++recalcs;
    return 1;
  }
  void Draw() override {}
  int recalcs = 0;
};

class ScreenHelpersTest : public GuiTest {
 protected:
  // The windows are closed while the fixture is still up, and the base class shuts down last.
  // gMainMapViewId is a global, so it goes back to 0 or the next test would start with the id of a
  // closed view.
  void TearDown() override {
    CloseAll();
    gMainMapViewId = 0;
    GuiTest::TearDown();
  }
};

TEST_F(ScreenHelpersTest, TheWorldChangedNoticeReachesEveryWindow) {
  Start(0);
  auto* a = new Listener(400, 0, 0, 10, 10, 0);
  auto* b = new Listener(401, 0, 0, 10, 10, 0);
  MakeWindow(0, 0, 0, 100, 100)->AddControl(a);
  MakeWindow(0, 200, 0, 100, 100)->AddControl(b);
  // Each listener sits in a window of its own, and the expected count is exactly 1: a skipped
  // window would give 0, a notice sent twice would give 2.
  NotifyWindowsWorldChanged();
  EXPECT_EQ(a->recalcs, 1);
  EXPECT_EQ(b->recalcs, 1);
}

TEST_F(ScreenHelpersTest, TheMainViewIsWhollyDirtyOnlyInsideOneRectangle) {
  Start(0);
  EXPECT_FALSE(IsMainViewWhollyDirty()) << "no main map view";
  gMainMapViewId = 253;
  // Window and control positions add up: left 100 + 10 = 110, top 50 + 20 = 70. The edges are
  // inclusive, so right is 110 + 300 - 1 = 409 and bottom 70 + 200 - 1 = 269.
  auto* view = new Listener(253, 10, 20, 300, 200, CTRL_MAPVIEW);
  MakeWindow(0, 100, 50, 500, 400)->AddControl(view);
  // Drops whatever opening the window marked dirty, so only the rectangles added below are tested.
  FreeDirtyLists();
  // The view covers screen (110, 70) .. (409, 269).
  InvalidateRect(110, 70, 409, 268);
  EXPECT_FALSE(IsMainViewWhollyDirty()) << "one row short";
  InvalidateRect(110, 70, 409, 269);
  EXPECT_TRUE(IsMainViewWhollyDirty());
  FreeDirtyLists();
  // Together these cover the view completely, but they meet between x 259 and 260, inside its 110
  // to 409, so neither contains it alone.
  InvalidateRect(0, 0, 259, 767);
  InvalidateRect(260, 0, 1023, 767);
  EXPECT_FALSE(IsMainViewWhollyDirty()) << "two rectangles together are not one";
}

TEST_F(ScreenHelpersTest, ADotIsAThreeByThreeSquareClippedToTheSurface) {
  u16* px = static_cast<u16*>(gScreen.pixels);
  const int w = gScreen.width;
  for (int i = 0; i < w * gScreen.height; ++i) px[i] = 0;
  DrawDot(&gScreen, 50, 40, 0x7c1f);
  int painted = 0;
  // Looks at 5 by 5 pixels around the centre, so the ring just outside the dot is proved untouched
  // too.
  for (int y = 38; y <= 42; ++y)
    for (int x = 48; x <= 52; ++x) {
      bool inside = x >= 49 && x <= 51 && y >= 39 && y <= 41;
      EXPECT_EQ(px[y * w + x], inside ? 0x7c1f : 0) << x << "," << y;
      painted += px[y * w + x] != 0;
    }
  EXPECT_EQ(painted, 9);
  DrawDot(&gScreen, 0, 0, 0x1234);  // a corner: four pixels, nothing outside
  EXPECT_EQ(px[0], 0x1234);
  // Index w + 1 is pixel (1, 1), the far corner of the part that remains; index 2 is the first
  // pixel to its right in row 0.
  EXPECT_EQ(px[w + 1], 0x1234);
  EXPECT_EQ(px[2], 0);
}

}  // namespace
