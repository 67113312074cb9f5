// Scrolling a map view on the busy world: the window manager moves the
// view's picture on the screen and repaints only what the move uncovers (and
// what was dirty or painted over the view); the display then shows exactly
// what a whole repaint at the new origin draws, at every zoom and rotation, with
// buildings, trains moving between the frames and a window standing over
// part of the view.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <vector>

#include "busy_world.h"
#include "engine/data_pack.h"
#include "engine/preferences.h"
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

  // The view's pixels on the display (what the player sees: the screen as
  // the updates presented it) beside those of a whole repaint of the view at
  // its origin: the count of pixels outside the window over it that differ.
  // A whole repaint leaves a few pixels along the map's outline as they
  // were; those (the ones two repaints over different pixels leave
  // different) are not compared.
  static i32 WrongPixels(MapView* control) {
    Surface whole[2] = {};
    for (int k = 0; k < 2; ++k) {
      InitSurface(&whole[k], SURF_RAW, kViewWidth, kViewHeight, 0);
      std::fill_n(static_cast<u16*>(whole[k].pixels), kViewWidth * kViewHeight, k ? 0xFFFF : 0);
      DrawViewport(&control->view, &whole[k], 0, 0, 0, 0, 9999, 9999);
    }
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

  GuiHooks savedHooks{};
  bool imagesLoaded = false;
};

TEST_F(MapScrollTest, AScrolledViewShowsWhatAWholeRepaintDrawsAtEveryZoomAndRotation) {
  const BusyWorld world = BuildBusyWorld(60, 20);
  ASSERT_GT(world.census.trainsOnMap, 20);
  LoadWorldImages();
  imagesLoaded = true;
  gTerrainTextureBank = gTerrainBanks[0];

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
  Viewport* view = &control->view;
  ASSERT_NE(view->visibleMask, nullptr);

  // Moves across the middle of the network: sideways, up and down, slanted.
  const i32 moves[][2] = {{100, 0}, {0, -60}, {37, -23}, {-41, 29}};
  for (i32 zoom = VIEW_ZOOM_MIN; zoom <= VIEW_ZOOM_MAX; ++zoom) {
    for (i32 rotation = 0; rotation < 4; ++rotation) {
      SCOPED_TRACE(testing::Message() << "zoom " << zoom << " rotation " << rotation);
      SetViewportZoom(view, zoom);
      SetViewportRotation(view, rotation);
      i32 px, py;
      ProjectVertex(rotation, kBusyWorldSide / 2, kBusyWorldSide / 2, 0, &px, &py);
      const i32 s = 7 - zoom;
      SetViewportOrigin(view, (px >> s) - kViewWidth / 2, (py >> s) - kViewHeight / 2);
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

}  // namespace
