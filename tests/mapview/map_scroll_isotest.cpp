// Scrolling a map view on the busy world: the window manager moves the
// view's picture on the screen and repaints only what the move uncovers (and
// what was dirty or painted over the view); the display then shows exactly
// what a whole repaint at the new origin draws, at every zoom and rotation,
// at every detail preset, with and without grid lines, with buildings,
// trains moving between the frames and a window standing over part of the
// view. And a town's label that shrinks, or that the view's edge crosses,
// leaves nothing of its old self on the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <functional>
#include <vector>

#include "busy_world.h"
#include "engine/data_pack.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "gui/gui_fixture.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "sim/game_clock.h"
#include "small_world.h"
#include "world/city.h"
#include "world/projection.h"
#include "world/world_create.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr i16 kViewX = 40, kViewY = 30, kViewWidth = 480, kViewHeight = 360;
// The window standing over the view's lower right part.
constexpr i32 kOverX = 380, kOverY = 300, kOverWidth = 200, kOverHeight = 150;

class MapScrollTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    Start(0);
    DeriveWorldTables();
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    ResetPreferences();
    ApplyDetailPreset(5);
    savedHooks = gGuiHooks;
    gGuiHooks.drawViewport = DrawViewport;
    gGuiHooks.registerViewport = RegisterViewport;
    gGuiHooks.unregisterViewport = UnregisterViewport;
    gGuiHooks.scrollViewport = ScrollViewport;
    gGuiHooks.setViewportOrigin = SetViewportOrigin;
  }
  void TearDown() override {
    CloseAll();
    if (imagesLoaded) ReleaseWorldImages();
    gTerrainTextureBank = nullptr;
    EndSmallWorldGame();
    FreePreferences();
    gGuiHooks = savedHooks;
    gQuickMapRedraw = 0;
    guitest::GuiTest::TearDown();
  }

  // A whole repaint of the view at its origin into a picture of the view's
  // size, first filled with the colour given.
  static Surface WholeRepaint(MapView* control, u16 fill) {
    Surface whole = {};
    InitSurface(&whole, SURF_RAW, kViewWidth, kViewHeight, 0);
    std::fill_n(static_cast<u16*>(whole.pixels), kViewWidth * kViewHeight, fill);
    DrawViewport(&control->view, &whole, 0, 0, 0, 0, 9999, 9999);
    return whole;
  }

  // The view's pixels on the display (what the player sees: the screen as
  // the updates presented it) beside those of a whole repaint of the view at
  // its origin: the count of pixels outside the window over it that differ.
  // A whole repaint leaves a few pixels along the map's outline as they
  // were; those (the ones two repaints over different pixels leave
  // different) are not compared.
  static i32 WrongPixels(MapView* control) {
    Surface whole[2] = {WholeRepaint(control, 0), WholeRepaint(control, 0xFFFF)};
    i32 wrong = 0;
    const auto* display = static_cast<const u8*>(gDisplaySurface->pixels);
    const i32 pitch = gDisplaySurface->pitch;
    const u16* want = static_cast<const u16*>(whole[0].pixels);
    const u16* other = static_cast<const u16*>(whole[1].pixels);
    for (i32 y = 0; y < kViewHeight; ++y) {
      for (i32 x = 0; x < kViewWidth; ++x) {
        const i32 sx = kViewX + x, sy = kViewY + y, at = y * kViewWidth + x;
        if (sx >= kOverX && sx < kOverX + kOverWidth && sy >= kOverY && sy < kOverY + kOverHeight) continue;
        if (want[at] != other[at]) continue;
        u16 shown;
        memcpy(&shown, display + static_cast<size_t>(sy) * pitch + static_cast<size_t>(sx) * sizeof shown, sizeof shown);
        wrong += shown != want[at];
      }
    }
    for (Surface& s : whole) FreeSurfacePixels(&s);
    return wrong;
  }

  // The main map view (253) in a window filling the screen, and a window
  // standing over the view's lower right part; the screen painted whole.
  MapView* MakeViewUnderAWindow() {
    Window* window = MakeWindow(1, 0, 0, 1024, 768);
    ControlRecord record{};
    record.id = 253;
    record.x = kViewX;
    record.y = kViewY;
    record.width = kViewWidth;
    record.height = kViewHeight;
    record.imageColour = IMAGE_COLOUR_NONE;
    auto* control = new MapView(record, ControlTexts{});
    control->view.width = kViewWidth;
    control->view.height = kViewHeight;
    window->AddControl(control);
    MakeWindow(2, kOverX, kOverY, kOverWidth, kOverHeight);
    UpdateScreen(1, 1);
    return control;
  }

  // The view's origin with the vertex (x, y) at its middle.
  static void CentreOn(Viewport* view, i32 x, i32 y) {
    i32 px, py;
    ProjectVertex(view->rotation, x, y, 0, &px, &py);
    const i32 s = 7 - view->zoom;
    SetViewportOrigin(view, (px >> s) - kViewWidth / 2, (py >> s) - kViewHeight / 2);
  }

  // A frame's measuring passes (the frame step's quick redraw of the map views).
  static void FramePasses() {
    gQuickMapRedraw = 1;
    RedrawMapViews();
    gQuickMapRedraw = 0;
  }

  void LoadImages() {
    LoadWorldImages();
    imagesLoaded = true;
    gTerrainTextureBank = gTerrainBanks[0];
  }

  // A 48 x 48 world with the town Eastfield in its middle, the view on it.
  static constexpr i32 kTownX = 24, kTownY = 24;
  City* MakeTownView() {
    SmallWorldPlan plan;
    plan.width = plan.height = 48;
    BuildSmallWorld(plan);
    LoadImages();
    const i32 id = CreateCity(kTownX, kTownY);
    City* city = GetCity(id);
    if (city) CopyTextBounded(city->name, "Eastfield", CITY_NAME_BYTES - 1);
    townView = MakeViewUnderAWindow();
    EXPECT_NE(city, nullptr);
    return city;
  }

  GuiHooks savedHooks{};
  bool imagesLoaded = false;
  MapView* townView = nullptr;
};

TEST_F(MapScrollTest, AScrolledViewShowsWhatAWholeRepaintDrawsAtEveryZoomAndRotation) {
  const BusyWorld world = BuildBusyWorld(60, 20);
  ASSERT_GT(world.census.trainsOnMap, 20);
  LoadImages();
  MapView* control = MakeViewUnderAWindow();
  Viewport* view = &control->view;
  ASSERT_NE(view->visibleMask, nullptr);

  // Moves across the middle of the network: sideways, up and down, slanted.
  const i32 moves[][2] = {{100, 0}, {0, -60}, {37, -23}, {-41, 29}};
  for (i32 zoom = VIEW_ZOOM_MIN; zoom <= VIEW_ZOOM_MAX; ++zoom) {
    for (i32 rotation = 0; rotation < 4; ++rotation) {
      // The detail presets 1..5 in turn, so that every zoom meets four of
      // them, and the grid lines in every other rotation.
      const i32 preset = 1 + (zoom + rotation) % 5;
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " rotation " << rotation << " detail preset " << preset);
      ApplyDetailPreset(preset);
      gPreferences->gridLines = rotation & 1;
      SetViewportZoom(view, zoom);
      SetViewportRotation(view, rotation);
      CentreOn(view, kBusyWorldSide / 2, kBusyWorldSide / 2);
      InvalidateViewportControls(view);
      UpdateScreen(1, 0);
      ASSERT_EQ(WrongPixels(control), 0) << "the whole repaint";
      ASSERT_TRUE(ScrollKeepsPicture(view)) << "the main view moves its picture at every zoom";
      for (const auto& move : moves) {
        // A frame's measuring passes around the trains' move mark where they were and are.
        gQuickMapRedraw = 1;
        RedrawMapViews();
        AdvanceGameClock(20);
        RedrawMapViews();
        gQuickMapRedraw = 0;
        ScrollViewport(view, move[0], move[1]);
        UpdateScreen(1, 0);
        EXPECT_EQ(WrongPixels(control), 0) << "after a scroll by " << move[0] << ", " << move[1];
      }
    }
  }
}

// A town's label that shrinks ("Eastfield ($200K)" becoming "Eastfield"
// when the station reward is taken) leaves nothing of its old text, whether
// the next frame's passes or a repaint whose clip cuts the label (with the
// update after it) comes first.
TEST_F(MapScrollTest, ALabelThatShrinksLeavesNothingOfItsOldText) {
  City* city = MakeTownView();
  MapView* control = townView;
  CentreOn(&control->view, kTownX, kTownY);

  // Where the reward's text stands: the pixels where whole repaints with and without it differ.
  city->stationReward = 200000;
  Surface with = WholeRepaint(control, 0);
  city->stationReward = 0;
  Surface without = WholeRepaint(control, 0);
  i32 left = kViewWidth, top = kViewHeight, right = -1, bottom = -1;
  for (i32 y = 0; y < kViewHeight; ++y) {
    for (i32 x = 0; x < kViewWidth; ++x) {
      if (static_cast<u16*>(with.pixels)[y * kViewWidth + x] == static_cast<u16*>(without.pixels)[y * kViewWidth + x])
        continue;
      left = std::min(left, x), top = std::min(top, y), right = std::max(right, x), bottom = std::max(bottom, y);
    }
  }
  FreeSurfacePixels(&with);
  FreeSurfacePixels(&without);
  ASSERT_LT(left, right) << "the label shows the reward";
  ASSERT_LT(kViewX + right, kOverX) << "clear of the window over the view";

  const i32 third = (right - left) / 3;
  const struct {
    const char* what;
    std::function<void()> then;
  } cases[] = {
      {"the next frame's passes",
       [] {
         FramePasses();
         UpdateScreen(1, 0);
       }},
      {"a repaint through the label's middle, and the update after it",
       [&] {
         InvalidateRect(kViewX + left + third, kViewY + top - 4, kViewX + right - third, kViewY + bottom + 4);
         UpdateScreen(1, 0);
         UpdateScreen(1, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    city->stationReward = 200000;
    UpdateScreen(1, 1);
    FramePasses();
    UpdateScreen(1, 0);
    ASSERT_EQ(WrongPixels(control), 0) << "the label with the reward, painted whole";
    city->stationReward = 0;
    ASSERT_GT(WrongPixels(control), 0) << "the old label shows until something repaints it";
    c.then();
    EXPECT_EQ(WrongPixels(control), 0);
  }
}

// A view visits the cells whose objects may reach into it: at zoom 3 those
// within 18 pixels of its edge, less than half a town's label. As the view
// scrolls by 4 pixels at a time past the town, its label comes whole when
// its cell is first visited and goes whole when it no longer is, by the
// update after each scroll's.
TEST_F(MapScrollTest, ALabelAtTheViewsEdgeComesAndGoesWhole) {
  City* city = MakeTownView();
  city->stationReward = 200000;
  Viewport* view = &townView->view;
  SetViewportZoom(view, 3);
  i32 px, py;
  ProjectVertex(view->rotation, kTownX, kTownY, 0, &px, &py);
  // The town's cell 40 pixels beyond the view's right edge.
  SetViewportOrigin(view, (px >> 4) - kViewWidth - 40, (py >> 4) - kViewHeight / 2);
  UpdateScreen(1, 0);
  ASSERT_EQ(WrongPixels(townView), 0) << "the whole repaint";
  for (i32 step = 0; step < 40; ++step) {
    ScrollViewport(view, step < 20 ? 4 : -4, 0);
    UpdateScreen(1, 0);
    UpdateScreen(1, 0);
    EXPECT_EQ(WrongPixels(townView), 0) << "after " << step + 1 << " steps";
  }
}

}  // namespace
