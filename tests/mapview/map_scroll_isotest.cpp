// Scrolling a map view on the busy world: the window manager moves the
// view's picture on the screen and repaints only what the move uncovers (and
// what was dirty or painted over the view); the display then shows exactly
// what a whole repaint at the new origin draws, at every zoom and rotation,
// at every detail preset, with and without grid lines, with buildings,
// trains moving between the frames and a window standing over part of the
// view; also with the overview's production labels, which keep clear of
// one another. And a town's label that shrinks, or that the view's edge
// crosses, and a production label that another's growth leaves out or lets
// back in, leave nothing of their old selves on the display.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <functional>
#include <map>
#include <vector>

#include "busy_world.h"
#include "engine/data_pack.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "gui/gui_fixture.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "gui/window_manager.h"
#include "mapview/label_spacing.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "mapview/viewport.h"
#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/building.h"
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
    if (productionView) {
      DisableViewportLabels();
      gProductionLabelMode = 0;
      ForgetMainMapView(productionView);
      gMainMapViewId = 0;
    }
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

  // A map view (control `id`, the main one by default) in a window filling
  // the screen, and a window standing over the view's lower right part; the
  // screen painted whole.
  MapView* MakeViewUnderAWindow(i32 id = 253) {
    Window* window = MakeWindow(1, 0, 0, 1024, 768);
    ControlRecord record{};
    record.id = static_cast<u16>(id);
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

  // What may come after a change to a label: its name and its steps.
  struct Then {
    const char* what;
    std::function<void()> steps;
  };
  static Then NextFrame() {
    return {"the next frame's passes", [] {
              FramePasses();
              UpdateScreen(1, 0);
            }};
  }
  // A repaint of a part of the screen (edges included), and the update after it.
  static Then RepaintOf(const char* what, i32 left, i32 top, i32 right, i32 bottom) {
    return {what, [=] {
              InvalidateRect(left, top, right, bottom);
              UpdateScreen(1, 0);
              UpdateScreen(1, 0);
            }};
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

  // The busy world and a view (control `id`) over it.
  MapView* MakeBusyView(i32 id = 253) {
    const BusyWorld world = BuildBusyWorld(60, 20);
    EXPECT_GT(world.census.trainsOnMap, 20);
    LoadImages();
    MapView* control = MakeViewUnderAWindow(id);
    EXPECT_NE(control->view.visibleMask, nullptr);
    return control;
  }

  // At each zoom and rotation (with the detail presets 1..5 in turn, so that
  // every zoom meets four of them, and the grid lines in every other
  // rotation), the view over the middle of the network, and after each of a
  // few moves across it (sideways, up and down, slanted, with the trains
  // running between), shows what a whole repaint draws; a move keeps the
  // picture that stays in view, or repaints it whole.
  static void ExpectScrollsShowWholeRepaints(MapView* control, const std::vector<i32>& zooms,
                                             const std::vector<i32>& rotations, bool keepsPicture) {
    Viewport* view = &control->view;
    const i32 moves[][2] = {{100, 0}, {0, -60}, {37, -23}, {-41, 29}};
    for (i32 zoom : zooms) {
      for (i32 rotation : rotations) {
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
        ASSERT_EQ(ScrollKeepsPicture(view), keepsPicture) << "the view moves its picture";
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

  // The busy world's view as the game's main view, which alone shows
  // production labels (an id of its own: the busy world's game has a main
  // window of its own), showing them.
  MapView* MakeProductionView() {
    constexpr i32 kMainView = 4253;
    MapView* control = MakeBusyView(kMainView);
    gMainMapViewId = kMainView;
    EXPECT_EQ(GetMainMapViewState(), &control->view);
    for (u8& inUse : gGameState.CargoInUse) inUse = 1;
    gProductionLabelMode = 1;
    EnableViewportLabels();
    EXPECT_NE(control->view.smallLabelFont, nullptr);
    productionView = control;
    return control;
  }

  GuiHooks savedHooks{};
  bool imagesLoaded = false;
  MapView* townView = nullptr;
  MapView* productionView = nullptr;
};

TEST_F(MapScrollTest, AScrolledViewShowsWhatAWholeRepaintDrawsAtEveryZoomAndRotation) {
  MapView* control = MakeBusyView();
  ASSERT_NE(control->view.visibleMask, nullptr);
  std::vector<i32> zooms;
  for (i32 zoom = VIEW_ZOOM_MIN; zoom <= VIEW_ZOOM_MAX; ++zoom) zooms.push_back(zoom);
  ExpectScrollsShowWholeRepaints(control, zooms, {0, 1, 2, 3}, true);
}

// The overview's production labels: every building's and town station's
// label keeps clear of those before it, so that a repaint of part of the
// view must draw the same labels as a whole one; and no two labels drawn
// meet, though the busy world's buildings stand close enough for many to.
TEST_F(MapScrollTest, ProductionLabelsKeepClearOfEachOtherInEveryRepaint) {
  MapView* control = MakeProductionView();
  ASSERT_NE(control->view.smallLabelFont, nullptr);
  // A label at the view's edge keeps clear of labels beyond it, which a
  // moved picture never met: a move repaints the view whole.
  ExpectScrollsShowWholeRepaints(control, {3, 5, 7}, {0, 1}, false);
  // A whole repaint at a zoom where the busy world's labels crowd.
  Viewport* view = &control->view;
  SetViewportZoom(view, 3);
  SetViewportRotation(view, 0);
  CentreOn(view, kBusyWorldSide / 2, kBusyWorldSide / 2);
  Surface whole = WholeRepaint(control, 0);
  FreeSurfacePixels(&whole);
  const std::vector<LabelInk>& labels = gMapPass.spacedLabels.Labels();
  const auto meet = [](const LabelInk& a, const LabelInk& b) {
    return a.left <= b.right && b.left <= a.right && a.top <= b.bottom && b.top <= a.bottom;
  };
  i32 drawn = 0, leftOut = 0;
  for (size_t i = 0; i < labels.size(); ++i) {
    drawn += labels[i].drawn, leftOut += !labels[i].drawn;
    for (size_t j = 0; j < i; ++j) EXPECT_FALSE(labels[i].drawn && labels[j].drawn && meet(labels[i], labels[j])) << i << ", " << j;
  }
  EXPECT_GT(drawn, 5);
  EXPECT_GT(leftOut, 0) << "no two labels would have met";
}

// A production label that another kept out comes in when that one's label
// goes, and is left out again when it comes back, its own text the same
// throughout: each time it leaves nothing behind, whether the next frame's
// passes, a repaint of the other's letters (with the update after it) or a
// scroll comes first. A repaint with nothing changed asks for no further
// repaint.
TEST_F(MapScrollTest, AProductionLabelLeftOutOrLetBackInLeavesNothingBehind) {
  MapView* control = MakeProductionView();
  Viewport* view = &control->view;
  ASSERT_NE(view->smallLabelFont, nullptr);
  SetViewportZoom(view, 3);
  CentreOn(view, kBusyWorldSide / 2, kBusyWorldSide / 2);
  UpdateScreen(1, 1);
  FramePasses();
  UpdateScreen(1, 0);
  ASSERT_EQ(WrongPixels(control), 0) << "the whole repaint";

  // The labels a whole repaint meets, by the box of their letters: whether it draws them.
  auto labelsMet = [&] {
    Surface whole = WholeRepaint(control, 0);
    FreeSurfacePixels(&whole);
    std::map<std::array<i32, 4>, bool> met;
    for (const LabelInk& ink : gMapPass.spacedLabels.Labels()) met[{ink.left, ink.top, ink.right, ink.bottom}] = ink.drawn;
    return met;
  };
  // A building in view whose label alone keeps out another that reaches
  // beyond its own letters: without its label (a station building's kind,
  // which has none) that one is drawn.
  const auto all = labelsMet();
  // Whether box a reaches beyond the columns of box b by more than a few
  // pixels (its letters do: a box's rows also hold the lines' spacing).
  const auto beyond = [](const std::array<i32, 4>& a, const std::array<i32, 4>& b) {
    constexpr i32 kMargin = 4;
    return a[0] < b[0] - kMargin || a[2] > b[2] + kMargin;
  };
  // Whether a box (on the view) stays clear of the window over the view.
  const auto shows = [](const std::array<i32, 4>& a) {
    return a[2] + kViewX < kOverX || a[3] + kViewY < kOverY || a[0] + kViewX >= kOverX + kOverWidth ||
           a[1] + kViewY >= kOverY + kOverHeight;
  };
  Building* keeper = nullptr;
  std::array<i32, 4> keeperLabel{};
  const u8 keeperKind = [&] {
    for (i32 n = 0; n < gBuildingPool->GetCount(); ++n) {
      Building* b = GetBuildingByIndex(n);
      if (!b || b->mainX < 0 || b->mainY < 0 || b->mainX >= gMapWidth || b->mainY >= gMapHeight) continue;
      if (!(view->visibleMask[b->mainX + static_cast<size_t>(b->mainY) * gMapWidth] & VIS_VISITED)) continue;
      if (MakeBuildingProductionText(b, 1).empty()) continue;
      const u8 kind = b->kind;
      b->kind = 0;
      const auto without = labelsMet();
      b->kind = kind;
      std::vector<std::array<i32, 4>> gone;  // the building's own label
      for (const auto& [box, drawn] : all)
        if (drawn && !without.count(box)) gone.push_back(box);
      if (gone.size() != 1) continue;
      for (const auto& [box, drawn] : without) {
        const auto found = all.find(box);
        if (drawn && found != all.end() && !found->second && beyond(box, gone[0]) && shows(box)) {
          keeper = b;
          keeperLabel = gone[0];
          return kind;
        }
      }
    }
    return u8{0};
  }();
  ASSERT_NE(keeper, nullptr) << "no label in view keeps out another";

  const Then cases[] = {
      NextFrame(),
      RepaintOf("a repaint of the keeper's letters, and the update after it", kViewX + keeperLabel[0],
                kViewY + keeperLabel[1], kViewX + keeperLabel[2], kViewY + keeperLabel[3]),
      {"a scroll",
       [&] {
         ScrollViewport(view, 9, 5);
         UpdateScreen(1, 0);
       }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    for (u8 kind : {u8{0}, keeperKind}) {
      SCOPED_TRACE(kind ? "the keeper's label back" : "the keeper's label gone");
      keeper->kind = kind;
      ASSERT_GT(WrongPixels(control), 0) << "the old labels show until something repaints them";
      c.steps();
      EXPECT_EQ(WrongPixels(control), 0);
    }
  }

  // A repaint with nothing changed: its update leaves nothing to repaint.
  FramePasses();
  UpdateScreen(1, 0);
  ASSERT_EQ(WrongPixels(control), 0);
  for (i32 top = 0; top < kViewHeight; top += kViewHeight / 6) {
    SCOPED_TRACE(testing::Message() << "a band from row " << top);
    InvalidateRect(kViewX, kViewY + top, kViewX + kViewWidth - 1, kViewY + top + 20);
    UpdateScreen(1, 0);
    EXPECT_TRUE(GetDirtyRects().empty());
    EXPECT_EQ(WrongPixels(control), 0);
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
  const Then cases[] = {
      NextFrame(),
      RepaintOf("a repaint through the label's middle, and the update after it", kViewX + left + third,
                kViewY + top - 4, kViewX + right - third, kViewY + bottom + 4),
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
    c.steps();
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
