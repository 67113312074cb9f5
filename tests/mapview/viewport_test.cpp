// Map viewports on a world made through CreateWorld, with map view controls
// in a window: registration order, rotation and zoom about the view's
// centre, origin changes, label fonts and the origin bound.
#include <gtest/gtest.h>

#include <cmath>
#include <list>

#include "gui/gui_fixture.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "gui/window_manager.h"
#include "mapview/terrain_cache.h"
#include "support/map_world.h"
#include "world/saved_game.h"

namespace {

using namespace mapworld;

// The map point (vertex coordinates) under view pixel (x, y) of a flat map.
void FlatMapPoint(const Viewport& v, i32 x, i32 y, double* vx, double* vy) {
  // Zoom 7 is full scale and each step below it doubles the ground a pixel covers, so zoom 5 gives
  // a scale of 4.
  const double scale = std::ldexp(1.0, 7 - v.zoom);
  const double fx = (v.originX + x) * scale, fy = (v.originY + y) * scale;
  // Inverts the flat projection, in which a step in u moves (64, 32) and a step in w (-64, 32).
  // The point (64, 32) gives u = 1 and w = 0. The switch then undoes the rotation, measuring from
  // the far map edge where an axis runs backwards.
  const double u = (fx / 64 + fy / 32) / 2, w = (fy / 32 - fx / 64) / 2;
  switch (v.rotation & 3) {
    case 0: *vx = u, *vy = w; break;
    case 1: *vx = gMapWidth - w, *vy = u; break;
    case 2: *vx = gMapWidth - u, *vy = gMapHeight - w; break;
    default: *vx = w, *vy = gMapHeight - u; break;
  }
}

// Compares the view settings only. The dirty mark, the list links, the fonts and the visibility
// mask may differ.
bool SameView(const Viewport& a, const Viewport& b) {
  return a.zoom == b.zoom && a.rotation == b.rotation && a.originX == b.originX && a.originY == b.originY &&
         a.width == b.width && a.height == b.height && a.flag == b.flag;
}

// Combines a real map with the GUI fixture, so that a view can be tested both on its own and
// inside a control. Loose views belong to the fixture and are unregistered before their storage
// goes away.
class ViewportTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    // The world comes before the toolkit, so that no screen of the game holds a view of its own.
    ASSERT_TRUE(CreateMapWorld(40, 30));
    Start(0);
    savedHooks = gGuiHooks;
    // Views held by controls now go through the same registration functions that the tests call
    // directly. TearDown restores the saved hooks.
    gGuiHooks.registerViewport = RegisterViewport;
    gGuiHooks.unregisterViewport = UnregisterViewport;
    window = MakeWindow(1, 0, 0, 1024, 768);
  }
  void TearDown() override {
    // The viewport list holds pointers into this container, so the views must leave it before the
    // fixture is destroyed and before the world goes.
    for (Viewport& view : loose) UnregisterViewport(&view);
    CloseAll();
    gGuiHooks = savedHooks;
    gMainMapViewId = 0;
    gFollowedTrainId = 0;
    while (gExtraLabelCount > 0) DisableViewportLabels();
    DestroyMapWorld();
    guitest::GuiTest::TearDown();
  }
  // A registered view that no control holds.
  Viewport* Loose(i32 zoom, i32 rotation, i32 x, i32 y, i32 width = 640, i32 height = 480) {
    // A std::list keeps its elements in place as it grows, so pointers returned earlier, and those
    // in the viewport list, stay valid. A vector could move them.
    loose.push_back(MakeView(zoom, rotation, width, height));
    Viewport* v = &loose.back();
    RegisterViewport(v);
    SetViewportOrigin(v, x, y);
    return v;
  }
  // The main map view (control 253) in the window.
  Viewport* MainView(i32 zoom, i32 rotation, i32 width, i32 height) {
    ControlRecord r{};
    r.id = MAIN_VIEW_CONTROL;
    r.width = static_cast<i16>(width);
    r.height = static_cast<i16>(height);
    r.imageColour = IMAGE_COLOUR_NONE;
    auto* control = new MapView(r, ControlTexts{});
    window->AddControl(control);
    // This id is what makes the view count as the main one. The special turning row, the followed
    // train and the view clocks depend on it in the tests below.
    gMainMapViewId = MAIN_VIEW_CONTROL;
    Viewport* v = &control->view;
    v->zoom = zoom;
    v->rotation = rotation;
    v->width = width;
    v->height = height;
    RegisterViewport(v);
    return v;
  }

  GuiHooks savedHooks{};
  Window* window = nullptr;
  std::list<Viewport> loose;
};

TEST_F(ViewportTest, TurnsAreTakenModuloFour) {
  Viewport* a = Loose(5, 1, 100, 200);
  Viewport* b = Loose(5, 1, 100, 200);
  // From rotation 1, one turn back gives 0, and three turns forward give 4, which is 0 again.
  RotateViewport(a, -1);
  RotateViewport(b, 3);
  EXPECT_TRUE(SameView(*a, *b));
  EXPECT_EQ(a->rotation, 0);

  const Viewport before = *a;
  RotateViewport(a, 0);
  EXPECT_TRUE(SameView(*a, before));
  RotateViewport(a, 4);
  EXPECT_TRUE(SameView(*a, before)) << "a multiple of 4 does nothing";
  SetViewportRotation(a, 3);
  RotateViewport(a, 2);
  EXPECT_EQ(a->rotation, 1);
  SetViewportRotation(a, 6);
  EXPECT_EQ(a->rotation, 2) << "a stored rotation is used modulo 4";
}

TEST_F(ViewportTest, FourQuarterTurnsOfAFlatMapComeBack) {
  // A quarter turn exchanges the screen axes at a ratio of 2 to 1, so an odd x offset is halved to
  // a fraction and may come back one pixel off. The cases with even origins must return exactly.
  struct Case {
    i32 zoom, x, y;
    i32 tolerance;
  } cases[] = {{5, 0, 100, 0}, {7, -640, 300, 0}, {3, 40, 20, 0}, {5, 1, 100, 1}, {6, 333, 77, 1}};
  for (const Case& c : cases) {
    Viewport* v = Loose(c.zoom, 1, c.x, c.y);
    double cx0, cy0;
    FlatMapPoint(*v, v->width / 2, v->height / 2, &cx0, &cy0);
    for (i32 turn = 0; turn < 4; ++turn) {
      RotateViewport(v, 1);
      double cx, cy;
      FlatMapPoint(*v, v->width / 2, v->height / 2, &cx, &cy);
      EXPECT_NEAR(cx, cx0, 0.1) << "the centre's ground point stays, zoom " << c.zoom << " turn " << turn;
      EXPECT_NEAR(cy, cy0, 0.1);
    }
    EXPECT_EQ(v->rotation, 1);
    EXPECT_NEAR(v->originX, c.x, c.tolerance) << "zoom " << c.zoom;
    EXPECT_NEAR(v->originY, c.y, c.tolerance);
  }
}

TEST_F(ViewportTest, TheMainViewTurnsAboutRow243OfA508HighViewOnA1024Screen) {
  ASSERT_EQ(gScreen.width, 1024);
  struct Case {
    bool main;
    // Only the main view at a height of 508 turns about row 243. At another height, or for a view
    // that is not the main one, the pivot is half the height: 250 and 254.
    i32 height, row;
  } cases[] = {{true, 508, 243}, {true, 500, 250}, {false, 508, 254}};
  for (const Case& c : cases) {
    Viewport* v = c.main ? MainView(7, 1, 800, c.height) : Loose(7, 1, 0, 0, 800, c.height);
    SetViewportOrigin(v, -700, 600);
    double x0, y0;
    // The ground point under the pivot pixel is taken before and after the turn. With a wrong
    // pivot row the two would differ.
    FlatMapPoint(*v, 400, c.row, &x0, &y0);
    RotateViewport(v, 1);
    double x1, y1;
    FlatMapPoint(*v, 400, c.row, &x1, &y1);
    EXPECT_NEAR(x1, x0, 0.05) << c.main << " " << c.height;
    EXPECT_NEAR(y1, y0, 0.05) << c.main << " " << c.height;
    UnregisterViewport(v);
  }
}

TEST_F(ViewportTest, ZoomKeepsTheCentreAndStopsAtItsLimits) {
  Viewport* v = Loose(3, 2, 37, 51);
  const i32 wc = v->width / 2, hc = v->height / 2;
  // Measured from the edge of the map extent, the centre offset scales purely with the zoom. From
  // zoom 3 to 5 it must grow by exactly 4.
  const i64 cx = v->originX + wc - GetMapExtentLeft(3, 2);
  const i64 cy = v->originY + hc - GetMapExtentTop(3, 2);
  SetViewportZoom(v, 5);
  EXPECT_EQ(v->zoom, 5);
  EXPECT_EQ(v->originX + wc - GetMapExtentLeft(5, 2), 4 * cx);
  EXPECT_EQ(v->originY + hc - GetMapExtentTop(5, 2), 4 * cy);
  SetViewportZoom(v, 9);
  EXPECT_EQ(v->zoom, 5) << "a stored zoom outside 2..7 is ignored";

  Viewport* main = MainView(7, 0, 640, 480);
  for (i32 start : {7, 2}) {
    // Sets the field directly, to put the view at the limit without going through the operation
    // under test.
    main->zoom = start;
    const Viewport before = *main;
    gFollowedTrainId = 12;
    ZoomViewport(main, start == 7 ? 1 : -1);
    EXPECT_TRUE(SameView(*main, before)) << start;
    EXPECT_EQ(gFollowedTrainId, 0) << "the main view stops following before the range check";
  }
  gFollowedTrainId = 12;
  ZoomViewport(main, 0);
  EXPECT_EQ(gFollowedTrainId, 12) << "no change, nothing happens";
}

TEST_F(ViewportTest, OriginChangesMarkTheViewAndTheMainViewsClocks) {
  Viewport* main = MainView(5, 1, 640, 480);
  // A new view starts marked for painting. This update clears the mark, so a mark found later
  // comes from the origin change.
  UpdateViewportVisibility(main);
  ASSERT_FALSE(main->dirty);
  gFollowedTrainId = 7;
  gViewChangeTime = 0;
  SetViewportOrigin(main, main->originX, main->originY);
  EXPECT_FALSE(main->dirty) << "the current origin repaints nothing";
  EXPECT_EQ(gFollowedTrainId, 7);
  EXPECT_EQ(gViewChangeTime, 0u);

  platform.now = 5000;
  ScrollViewport(main, 10, -4);
  EXPECT_TRUE(main->dirty);
  EXPECT_EQ(gFollowedTrainId, 0);
  EXPECT_EQ(gViewChangeTime, 5000u);
  // The deadline lies 400 after the clock value of 5000.
  EXPECT_EQ(gAmbientSoundDeadline, 5400u);

  gFollowedTrainId = 7;
  SetViewportRect(main, 0, 0, 320, 200);
  EXPECT_EQ(gFollowedTrainId, 7) << "a new rectangle keeps the followed train";
  EXPECT_EQ(main->width, 320);
}

TEST_F(ViewportTest, OriginsStayWithinTheBoundOfTheMapExtent) {
  for (i32 zoom : {2, 7}) {
    for (i32 r = 0; r < 4; ++r) {
      Viewport* v = Loose(zoom, r, 0, 0);
      // The extreme values must be cut to opposite bounds, x at the low end and y at the high end.
      // The scroll that follows drives each axis from there to its other bound.
      SetViewportOrigin(v, INT32_MIN, INT32_MAX);
      EXPECT_EQ(v->originX, GetMapExtentLeft(zoom, r) - VIEW_ORIGIN_BOUND);
      EXPECT_EQ(v->originY, GetMapExtentBottom(zoom, r) + VIEW_ORIGIN_BOUND);
      ScrollViewport(v, INT32_MAX, INT32_MIN);
      EXPECT_EQ(v->originX, GetMapExtentRight(zoom, r) + VIEW_ORIGIN_BOUND);
      EXPECT_EQ(v->originY, GetMapExtentTop(zoom, r) - VIEW_ORIGIN_BOUND);
      RotateViewport(v, 1);
      // The step goes inward, from 2 to 3 or from 7 to 6, because an outward one would be refused.
      // After the turn and the zoom only a loose limit of twice the bound is checked.
      ZoomViewport(v, zoom == 2 ? 1 : -1);
      EXPECT_LE(std::abs(v->originX), 2 * VIEW_ORIGIN_BOUND);
      EXPECT_LE(std::abs(v->originY), 2 * VIEW_ORIGIN_BOUND);
      UnregisterViewport(v);
    }
  }
}

TEST_F(ViewportTest, ARestoredViewGoesThroughTheViewOperations) {
  Viewport* main = MainView(5, 1, 640, 480);
  struct Case {
    i32 zoom, rotation, x, y, flag;
    i32 wantZoom, wantRotation;
  } cases[] = {{6, 2, 100, 200, 1, 6, 2}, {9, 7, INT32_MAX, INT32_MIN, 0, 6, 3}, {1, -4, -5, 5, 1, 6, 0}};
  for (const Case& c : cases) {
    ViewState state = {};
    state.zoom = c.zoom;
    state.rotation = c.rotation;
    state.originX = c.x;
    state.originY = c.y;
    state.viewFlag = c.flag;
    RestoreViewState(&state, 0);
    EXPECT_EQ(main->zoom, c.wantZoom) << "a stored zoom outside 2..7 is ignored";
    EXPECT_EQ(main->rotation, c.wantRotation);
    EXPECT_EQ(main->flag, c.flag);
    i32 x = c.x, y = c.y;
    // The expected origin comes from clamping the stored one under the zoom and rotation just
    // restored, so the clamp must have used the new settings, not the old.
    ClampViewportOrigin(main, &x, &y);
    EXPECT_EQ(main->originX, x);
    EXPECT_EQ(main->originY, y);
  }
  // This origin lies inside the bounds, which shows that a valid stored value is kept as it is.
  EXPECT_EQ(main->originX, -5);
}

TEST_F(ViewportTest, TheListKeepsRegistrationOrderAndPromotesTheNextHead) {
  Viewport* a = Loose(5, 1, 0, 0);
  Viewport* b = Loose(4, 0, 0, 0);
  Viewport* c = Loose(6, 2, 0, 0);
  // Holds only if no other view was registered first, which is why the world is created before the
  // toolkit.
  ASSERT_EQ(gViewportList, a);
  EXPECT_EQ(a->next, b);
  EXPECT_EQ(b->next, c);
  EXPECT_EQ(c->prev, b);
  UnregisterViewport(a);
  EXPECT_EQ(gViewportList, b);
  EXPECT_EQ(b->prev, nullptr);
  // Leaving the list also drops the visibility mask and the label font, so no stale pointer stays
  // in the view.
  EXPECT_EQ(a->visibleMask, nullptr);
  EXPECT_EQ(a->labelFont, nullptr);
  UnregisterViewport(a);  // not registered: nothing happens
  EXPECT_EQ(gViewportList, b);
  UnregisterViewport(c);
  EXPECT_EQ(b->next, nullptr);
}

TEST_F(ViewportTest, LabelFontsFollowTheZoomAndTheExtraLabelCount) {
  Viewport* v = Loose(5, 1, 0, 0);
  EXPECT_NE(v->labelFont, nullptr);
  EXPECT_EQ(v->smallLabelFont, nullptr);
  // Requests for small labels are counted: two enables need two disables before the font goes
  // away. The third disable finds the count at 0 and must not take it below.
  EnableViewportLabels();
  EnableViewportLabels();
  EXPECT_NE(v->smallLabelFont, nullptr);
  DisableViewportLabels();
  EXPECT_NE(v->smallLabelFont, nullptr) << "still one request";
  DisableViewportLabels();
  EXPECT_EQ(v->smallLabelFont, nullptr);
  DisableViewportLabels();
  EXPECT_EQ(gExtraLabelCount, 0);
  for (i32 zoom : {7, 6, 2, 5}) {
    SetViewportZoom(v, zoom);
    EXPECT_NE(v->labelFont, nullptr) << zoom;
  }
}

}  // namespace
