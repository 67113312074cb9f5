// Map views and overview maps against recording map hooks: registration,
// measuring renders that mark only what the cells cover, shading, edge
// scrolling, the overview's cell mapping, jumps of the main view, repeats
// and the view frame. The tests set the map size themselves.
#include <string>
#include <vector>

#include "engine/image_draw.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/overview_map.h"
#include "gui_fixture.h"
#include "mapview/map_renderer.h"
#include "world/map_cell.h"

namespace {

using guitest::GuiTest;

// One recorded hook call. The meaning of args depends on the stub that pushed it, so expectations
// must list the values in that stub's order.
struct HookCall {
  std::string hook;
  Viewport* view;
  std::vector<i32> args;
};

// Shared by the stubs and the tests. Entries stay in call order, which lets a test assert that
// registering comes before drawing; tests clear it before the step they measure.
std::vector<HookCall> gCalls;
// The screen box the stub renderer covers while measuring.
ChangedArea gStubBox = {0, 0, -1, -1};
// What the projection stub answers.
i32 gProjectX = 0, gProjectY = 0;
// Only its address matters: StubRegister hands it out as visibleMask and StubUnregister puts null
// back, so a test can read the registration from the pointer.
u8 gFakeMask = 0;

// The last two recorded values tell whether this was a measuring call and whether the target was
// the screen. A measuring call reports gStubBox as the area covered, whatever cells were asked
// for.
int StubDraw(Viewport* v, Surface* s, i32 x, i32 y, i32 l, i32 t, i32 r, i32 b) {
  gCalls.push_back({"draw", v, {x, y, l, t, r, b, gMeasureOnly, s == &gScreen}});
  if (gMeasureOnly) GrowChangedArea(gStubBox.left, gStubBox.top, gStubBox.right, gStubBox.bottom);
  return 0;
}
// Copies size, zoom and rotation at the moment of the call, so a view registered before these are
// set would show up in the arguments.
void StubRegister(Viewport* v) {
  gCalls.push_back({"register", v, {v->width, v->height, v->zoom, v->rotation}});
  v->visibleMask = &gFakeMask;
}
void StubUnregister(Viewport* v) {
  gCalls.push_back({"unregister", v, {}});
  v->visibleMask = nullptr;
}
void StubScroll(Viewport* v, i32 dx, i32 dy) { gCalls.push_back({"scroll", v, {dx, dy}}); }
void StubSetOrigin(Viewport* v, i32 x, i32 y) { gCalls.push_back({"origin", v, {x, y}}); }
// A flat grid: a cell is 20 x 10 view pixels.
bool StubPick(Viewport* v, i32 x, i32 y, i32* cx, i32* cy, i32 exact) {
  // The origin is recorded as it stands during the call, which is how a test sees an origin that
  // is changed for measuring and put back afterwards.
  gCalls.push_back({"pick", v, {x, y, v->originX, v->originY, exact}});
  *cx = (v->originX + x) / 20;
  *cy = (v->originY + y) / 10;
  return true;
}
// The answer ignores the cell, so the recorded arguments are the only evidence of which cell was
// projected.
i32 StubProject(Viewport* v, i32 cx, i32 cy, i32 u, i32 w, i32* x, i32* y) {
  gCalls.push_back({"project", v, {cx, cy, u, w}});
  *x = gProjectX;
  *y = gProjectY;
  return 1;
}

// Returns copies, so a result stays valid after gCalls is cleared.
std::vector<HookCall> CallsOf(const std::string& hook) {
  std::vector<HookCall> out;
  for (const HookCall& c : gCalls) {
    if (c.hook == hook) out.push_back(c);
  }
  return out;
}

class MapControlsTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    // Taken after Start, so TearDown puts back the hooks as they stood once the GUI was started.
    savedHooks = gGuiHooks;
    gGuiHooks.drawViewport = StubDraw;
    gGuiHooks.registerViewport = StubRegister;
    gGuiHooks.unregisterViewport = StubUnregister;
    gGuiHooks.scrollViewport = StubScroll;
    gGuiHooks.setViewportOrigin = StubSetOrigin;
    gGuiHooks.pickCellAtScreen = StubPick;
    gGuiHooks.projectCellPoint = StubProject;
    gCalls.clear();
    // Wider than high on purpose: centring a square area on the map then gives a vertical offset
    // that a square map would hide. It must be set before an overview is added, because its scale
    // is already worked out by then.
    gMapWidth = 300;
    gMapHeight = 200;
    window = MakeWindow(1, 100, 50, 600, 500);
    // With this origin a control at (20, 30) lies at (120, 80) on the screen; at 400 x 300 its
    // last pixel is (519, 379).
    window->rec.originX = 100;
    window->rec.originY = 50;
  }
  void TearDown() override {
    // Runs while the stubs are still installed, so views destroyed here do not reach the real map
    // hooks. The globals below outlive a test and would leak into the next one.
    CloseAll();
    gGuiHooks = savedHooks;
    gMapWidth = gMapHeight = 0;
    gMainMapViewId = 0;
    gQuickMapRedraw = 0;
    gRedrawPending[0] = gRedrawPending[1] = 0;
    FreePreferences();
    GuiTest::TearDown();
  }

  static ControlRecord Record(u16 id, i16 x, i16 y, i16 w, i16 h, u32 style = 0) {
    ControlRecord r{};
    r.id = id;
    r.x = x;
    r.y = y;
    r.width = w;
    r.height = h;
    r.style = style;
    r.imageColour = IMAGE_COLOUR_NONE;
    return r;
  }

  static InputEvent PressAt(i32 x, i32 y) {
    InputEvent msg{};
    msg.type = MSG_LBUTTONDOWN;
    msg.x = x;
    msg.y = y;
    return msg;
  }

  // Puts the head at the front of a zeroed record. The size must be at least that of a
  // ControlRecord, or the copy runs past the buffer.
  static LayoutEntry Entry(u16 type, const ControlRecord& head, size_t size) {
    LayoutEntry e;
    e.type = type;
    e.record.assign(size, 0);
    memcpy(e.record.data(), &head, sizeof head);
    return e;
  }

  // A map view built as game code builds one, in the window.
  MapView* AddMapView(u16 id, u32 style = 0) {
    // The constructor registers nothing, so the size can still be filled in before the first
    // drawing. Once added, the control belongs to the window, and RemoveControl destroys it.
    auto* v = new MapView(Record(id, 20, 30, 400, 300, style), ControlTexts{});
    v->view.width = 400;
    v->view.height = 300;
    window->AddControl(v);
    return v;
  }

  // Lies at (550, 60) on the screen. On the fixture's 300 x 200 map its 150 pixels show 300 cells,
  // so one pixel is two cells.
  OverviewMap* AddOverview(u16 id) {
    OverviewMapLayout r{};
    r.head = Record(id, 450, 10, 150, 150);
    auto* o = new OverviewMap(r, ControlTexts{});
    window->AddControl(o);
    return o;
  }

  GuiHooks savedHooks{};
  Window* window = nullptr;
};

// ---- Map view

TEST_F(MapControlsTest, ALayoutViewRegistersAtOnceAndARunTimeViewAtItsFirstDrawing) {
  MapView* fromLayout = MapView::LoadFromLayout(Entry(CTRL_MAPVIEW, Record(253, 0, 0, 320, 240), sizeof(MapViewLayout)));
  ASSERT_EQ(gCalls.size(), 1u);
  EXPECT_EQ(gCalls[0].hook, "register");
  EXPECT_EQ(gCalls[0].args, (std::vector<i32>{320, 240, 5, 1}));
  window->AddControl(fromLayout);

  gCalls.clear();
  MapView* runTime = AddMapView(254);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(runTime->view.zoom, 5);
  EXPECT_EQ(runTime->view.rotation, 1);
  runTime->Draw();
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].hook, "register");
  EXPECT_EQ(gCalls[1].hook, "draw");
  // Screen position (100 + 20, 50 + 30), then a cell range wide enough for the whole map, not
  // measuring, drawn to the screen.
  EXPECT_EQ(gCalls[1].args, (std::vector<i32>{120, 80, 0, 0, 9999, 9999, 0, 1}));

  // The main view is found through its id; destroying it unregisters it and forgets it.
  gMainMapViewId = 253;
  EXPECT_EQ(GetMainMapViewState(), &fromLayout->view);
  gCalls.clear();
  window->RemoveControl(fromLayout);
  ASSERT_EQ(CallsOf("unregister").size(), 1u);
  EXPECT_EQ(CallsOf("unregister")[0].view, &fromLayout->view);
  // The id is still 253 here, so the null result comes from the view being gone.
  EXPECT_EQ(GetMainMapViewState(), nullptr);
}

// RenderRect draws in measuring mode and marks the box the renderer reports, not the whole
// control.
TEST_F(MapControlsTest, RenderingOneCellMarksOnlyTheBoxItsDrawingCovers) {
  MapView* v = AddMapView(253);
  v->Draw();
  // The first drawing registers the view and may leave marks of its own; both must be out of the
  // way before the marks of one cell are counted.
  FreeDirtyLists();
  gCalls.clear();
  gStubBox = {200, 150, 263, 181};
  v->RenderRect(5, 6, 5, 6);
  ASSERT_EQ(CallsOf("draw").size(), 1u);
  EXPECT_EQ(CallsOf("draw")[0].args, (std::vector<i32>{120, 80, 5, 6, 5, 6, 1, 1}));
  EXPECT_EQ(gMeasureOnly, 0);
  EXPECT_TRUE(IsRectDirty(200, 150, 263, 181));
  EXPECT_EQ(GetDirtyRects().size(), 1u);
  EXPECT_FALSE(IsRectDirty(120, 80, 519, 379));

  // Nothing covered, nothing dirty.
  FreeDirtyLists();
  // Right and bottom below left and top make an empty box.
  gStubBox = {0, 0, -1, -1};
  v->RenderRect(5, 6, 5, 6);
  EXPECT_TRUE(GetDirtyRects().empty());
}

// RedrawMapViews has two ways to work: normally it invalidates the view and calls no renderer; in
// an animation pass or a quick redraw it measures at once and marks the covered box alone.
TEST_F(MapControlsTest, AWholeViewRenderOnlyInvalidatesOutsideTheMeasuringPasses) {
  MapView* v = AddMapView(253);
  v->Draw();
  gStubBox = {200, 150, 263, 181};
  struct Case {
    i32 animationPass, quickRedraw;
    bool measures;
  } cases[] = {{0, 0, false}, {1, 0, true}, {0, 1, true}};
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "animation " << c.animationPass << " quick " << c.quickRedraw);
    FreeDirtyLists();
    gCalls.clear();
    gAnimationPass = c.animationPass;
    gQuickMapRedraw = c.quickRedraw;
    RedrawMapViews();
    gAnimationPass = 0;
    gQuickMapRedraw = 0;
    EXPECT_EQ(CallsOf("draw").size(), c.measures ? 1u : 0u);
    EXPECT_EQ(IsRectDirty(120, 80, 519, 379), !c.measures);
    if (c.measures) {
      EXPECT_EQ(CallsOf("draw")[0].args, (std::vector<i32>{120, 80, 0, 0, 9999, 9999, 1, 1}));
      EXPECT_TRUE(IsRectDirty(200, 150, 263, 181));
    }
  }
  // A view already wholly dirty is left to the next repaint.
  FreeDirtyLists();
  v->Invalidate();
  gCalls.clear();
  RedrawControlsOfType(CTRL_MAPVIEW, 1, 1, 2, 2);
  EXPECT_TRUE(CallsOf("draw").empty());
}

TEST_F(MapControlsTest, AHiddenReleasingViewDrawsNothingUntilShownAndDrawnAgain) {
  MapView* v = AddMapView(253, MAPVIEW_STYLE_RELEASE_HIDDEN);
  // The control sample without the release style: hiding it must not unregister it, so exactly one
  // unregister call is expected for the two views.
  MapView* keeper = AddMapView(254);
  v->Draw();
  keeper->Draw();
  gCalls.clear();
  v->ClearFlags(CTRLF_SHOWN);
  keeper->ClearFlags(CTRLF_SHOWN);
  ASSERT_EQ(CallsOf("unregister").size(), 1u);
  EXPECT_EQ(CallsOf("unregister")[0].view, &v->view);
  EXPECT_EQ(v->view.visibleMask, nullptr);
  // Neither call may register the view again while it is hidden, or the release would be undone by
  // the next repaint.
  v->Draw();
  v->RenderRect(1, 1, 2, 2);
  EXPECT_TRUE(CallsOf("draw").empty());
  EXPECT_TRUE(CallsOf("register").empty());

  gCalls.clear();
  v->SetFlags(CTRLF_SHOWN, 0, 0);
  v->Draw();
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[0].hook, "register");
  EXPECT_EQ(gCalls[1].hook, "draw");
}

TEST_F(MapControlsTest, TheShadedStyleDarkensThroughTableFourOnlyWhenThereIsOne) {
  MapView* v = AddMapView(253, MAPVIEW_STYLE_SHADED);
  // Maps every 16-bit colour to the same value, so a shaded pixel is recognised whatever it held
  // before.
  std::vector<u16> table(65536, 0x1234);
  void* tables[5] = {nullptr, nullptr, nullptr, nullptr, table.data()};
  const u16* px = static_cast<const u16*>(gScreen.pixels);
  auto at = [&](i32 x, i32 y) { return px[y * gScreen.width + x]; };
  const u16 before = at(200, 200);
  ASSERT_NE(before, 0x1234);

  // Without shade tables the view is drawn unshaded.
  void** saved = gShadeTables;
  gShadeTables = nullptr;
  v->Draw();
  EXPECT_EQ(at(200, 200), before);
  gShadeTables = tables;
  // Tables are present now, so an unchanged pixel shows that a measuring pass leaves the screen
  // alone.
  gMeasureOnly = 1;
  v->Draw();
  gMeasureOnly = 0;
  EXPECT_EQ(at(200, 200), before);
  v->Draw();
  // Restored before the checks because the table array lives on this test's stack.
  gShadeTables = saved;
  EXPECT_EQ(at(200, 200), 0x1234);
  // The first and last pixels of the view are shaded, while the neighbours just outside, at x 119
  // and x 520, are not.
  EXPECT_EQ(at(120, 80), 0x1234);
  EXPECT_EQ(at(519, 379), 0x1234);
  EXPECT_NE(at(520, 379), 0x1234);
  EXPECT_NE(at(119, 80), 0x1234);
}

TEST_F(MapControlsTest, EdgeScrollingStepsByDirectionOnlyWithFocusPhaseOneAndThePreference) {
  MapView* v = AddMapView(253);
  gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  gPreferences->edgeScrolling = 1;
  // Directions run clockwise from up: 0 up, 2 right, 4 down, 6 left. A diagonal keeps the full 100
  // sideways but moves just 50 vertically.
  const std::vector<std::vector<i32>> steps = {{0, -100}, {100, -50}, {100, 0},   {100, 50},
                                               {0, 100},  {-100, 50}, {-100, 0}, {-100, -50}};
  for (i32 d = 0; d < 8; ++d) {
    gCalls.clear();
    // Both flags are cleared on each pass, so every direction has to request the redraw itself.
    gRedrawPending[0] = gRedrawPending[1] = 0;
    v->OnRepeat(1, d, 1);
    ASSERT_EQ(gCalls.size(), 1u) << d;
    EXPECT_EQ(gCalls[0].hook, "scroll");
    EXPECT_EQ(gCalls[0].args, steps[d]) << d;
    EXPECT_EQ(gRedrawPending[0], 1);
    EXPECT_EQ(gRedrawPending[1], 1);
  }
  gCalls.clear();
  gRedrawPending[0] = gRedrawPending[1] = 0;
  // Each call breaks one condition: phase 0, phase 2, direction 8 outside 0 to 7, then no mouse
  // focus. The focus is put back before the preference is switched off, so that one is tested
  // alone too.
  v->OnRepeat(0, 2, 1);
  v->OnRepeat(2, 2, 1);
  v->OnRepeat(1, 8, 1);
  platform.appState = SDL_APPACTIVE | SDL_APPINPUTFOCUS;
  v->OnRepeat(1, 2, 1);
  platform.appState = SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS;
  gPreferences->edgeScrolling = 0;
  v->OnRepeat(1, 2, 1);
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(gRedrawPending[0], 0);
}

// ---- Overview map

TEST_F(MapControlsTest, TheShownAreaIsASquareOfTheLargerSideCentredOnTheMap) {
  OverviewMap* o = AddOverview(700);
  EXPECT_EQ(o->areaLeft, 0.0f);
  // The side is max(300, 200) = 300, so the top is (200 - 300) / 2 = -50. The scale is 16.16 fixed
  // point: 150 pixels x 65536 / 300 cells = 32768.
  EXPECT_EQ(o->areaTop, -50.0f);
  EXPECT_EQ(o->areaWidth, 300.0f);
  EXPECT_EQ(o->areaHeight, 300.0f);
  EXPECT_EQ(o->scaleX, 32768);
  EXPECT_EQ(o->scaleY, 32768);
  EXPECT_EQ(o->pointedId, -1);

  // A world of another size: every overview rescales.
  gMapWidth = 75;
  gMapHeight = 150;
  SendGuiMessage(MSG_RECALC_OVERVIEW, 0, 0, 0);
  // (75 - 150) / 2 = -37.5, and 150 pixels over 150 cells is exactly 65536.
  EXPECT_EQ(o->areaLeft, -37.5f);
  EXPECT_EQ(o->areaTop, 0.0f);
  EXPECT_EQ(o->scaleX, 65536);

  // Without a world the scale is 0.
  gMapWidth = gMapHeight = 0;
  o->ComputeScale();
  EXPECT_EQ(o->scaleX, 0);
  EXPECT_EQ(o->areaWidth, 0.0f);
}

TEST_F(MapControlsTest, SetOriginKeepsTheAreaOnTheMap) {
  OverviewMap* o = AddOverview(700);
  gMapWidth = gMapHeight = 400;
  o->areaLeft = o->areaTop = 0;
  o->areaWidth = o->areaHeight = 200;
  // The result tells whether the area moved: -5 is clamped to 0 but the top changes, giving 1.
  // Asking for (0, 10) again changes nothing and gives 0.
  EXPECT_EQ(o->SetOrigin(-5, 10), 1);
  EXPECT_EQ(o->areaLeft, 0.0f);
  EXPECT_EQ(o->areaTop, 10.0f);
  EXPECT_EQ(o->SetOrigin(0, 10), 0);
  EXPECT_EQ(o->ScrollBy(500, 0), 1);
  // 0 + 500 is clamped to map width less area width, 400 - 200.
  EXPECT_EQ(o->areaLeft, 200.0f);
  // An area taller than the map goes to map height minus area height.
  gMapHeight = 100;
  EXPECT_EQ(o->SetOrigin(0, 0), 1);
  // 100 - 200 = -100: the lower limit of 0 does not win when the area is larger than the map.
  EXPECT_EQ(o->areaTop, -100.0f);
}

TEST_F(MapControlsTest, RepeatsScrollFasterUpToTheSixth) {
  OverviewMap* o = AddOverview(700);
  gMapWidth = gMapHeight = 400;
  o->areaWidth = o->areaHeight = 400;
  // Indexed by repeat count less one; the seventh repeat moves as far as the sixth.
  const i32 steps[] = {3, 6, 10, 13, 16, 20, 20};
  for (i32 count = 1; count <= 7; ++count) {
    // Position and height are reset so each count is measured from the same place. The first gives
    // 200 x 3 / 400 = 1.5, and even the largest, 10, stays short of the limit at 200.
    o->areaLeft = 0;
    o->areaTop = 100;
    o->areaHeight = 200;
    gRedrawPending[0] = 0;
    o->OnRepeat(1, 4, count);  // down: area height x step / map height = step / 2
    EXPECT_EQ(o->areaTop, 100.0f + steps[count - 1] / 2.0f) << count;
    EXPECT_EQ(gRedrawPending[0], 1);
  }
  o->areaTop = 100;
  o->OnRepeat(0, 4, 3);
  EXPECT_EQ(o->areaTop, 100.0f);
}

TEST_F(MapControlsTest, APressMovesTheMainViewToThePressedCellAndFollowsTheDrag) {
  gMainMapViewId = 253;
  MapView* v = AddMapView(253);
  v->view.zoom = 5;
  OverviewMap* o = AddOverview(700);  // screen (550, 60), 150 x 150
  gProjectX = 1000;
  gProjectY = 600;
  log.mouseX = 625;
  log.mouseY = 135;
  // Handling the press follows the drag until the button is released, so the moves and the release
  // must be queued before the call.
  platform.PushMotion(560, 70, SDL_BUTTON(1));
  platform.PushMotion(600, 100, SDL_BUTTON(1));
  platform.PushMouseButton(false, SDL_BUTTON_LEFT, 600, 100);
  InputEvent msg = PressAt(625, 135);  // the overview's centre
  EXPECT_EQ(o->HandleMessage(&msg), 1);
  EXPECT_EQ(msg.type, MSG_COMMAND);
  EXPECT_EQ(msg.id, 700);

  std::vector<HookCall> projected = CallsOf("project");
  // One jump for the press and one for the drag: of the two queued moves, the first causes no jump
  // of its own.
  ASSERT_EQ(projected.size(), 2u);
  EXPECT_EQ(projected[0].view, &v->view);
  // The centre is 75 pixels in: 75 x 2 = 150 across, and 75 x 2 - 50 = 100 down because the shown
  // area starts at -50.
  EXPECT_EQ(projected[0].args, (std::vector<i32>{150, 100, 32, 32}));
  // The last move: (50, 40) into the control is cell (100, 30).
  EXPECT_EQ(projected[1].args, (std::vector<i32>{100, 30, 32, 32}));
  std::vector<HookCall> origins = CallsOf("origin");
  ASSERT_EQ(origins.size(), 2u);
  // At zoom 5 the projected point is divided by 4, then half the view's size is taken off to
  // centre it: 250 - 200 = 50 and 150 - 150 = 0.
  EXPECT_EQ(origins[0].args, (std::vector<i32>{1000 / 4 - 200, 600 / 4 - 150}));
}

TEST_F(MapControlsTest, TheNoJumpOverviewAndAWorldlessOverviewReportWithoutMovingTheView) {
  gMainMapViewId = 253;
  AddMapView(253);
  OverviewMap* noJump = AddOverview(OVERVIEW_NO_JUMP_ID);
  InputEvent msg = PressAt(625, 135);
  EXPECT_EQ(noJump->HandleMessage(&msg), 1);
  EXPECT_EQ(msg.type, MSG_COMMAND);
  EXPECT_EQ(msg.id, OVERVIEW_NO_JUMP_ID);
  EXPECT_TRUE(CallsOf("origin").empty());

  // No world: nothing is divided by zero and no button release is awaited.
  window->RemoveControl(noJump);
  gMapWidth = gMapHeight = 0;
  OverviewMap* o = AddOverview(700);
  // No release is queued this time, so waiting for one would never end.
  msg = PressAt(625, 135);
  EXPECT_EQ(o->HandleMessage(&msg), 1);
  EXPECT_EQ(msg.type, MSG_COMMAND);
  EXPECT_TRUE(CallsOf("project").empty());
  i32 c[8];
  EXPECT_FALSE(o->GetViewCorners(&c[0], &c[1], &c[2], &c[3], &c[4], &c[5], &c[6], &c[7]));
}

TEST_F(MapControlsTest, ViewCornersAreMeasuredAtOriginZeroAndTheOriginIsLeftAsFound) {
  gMainMapViewId = 253;
  MapView* v = AddMapView(253);
  gMapWidth = gMapHeight = 150;
  OverviewMap* o = AddOverview(700);  // one pixel a cell at (550, 60)
  v->view.width = 200;
  v->view.height = 100;
  v->view.originX = 300;
  v->view.originY = 50;
  i32 x[4], y[4];
  ASSERT_TRUE(o->GetViewCorners(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]));
  EXPECT_EQ(v->view.originX, 300);
  EXPECT_EQ(v->view.originY, 50);
  std::vector<HookCall> picks = CallsOf("pick");
  // The first pick uses the view's own origin to find its top-left cell. The other three use
  // origin zero, so they give the view's extent in cells apart from its position.
  ASSERT_EQ(picks.size(), 4u);
  EXPECT_EQ(picks[0].args, (std::vector<i32>{0, 0, 300, 50, 0}));
  EXPECT_EQ(picks[1].args, (std::vector<i32>{0, 0, 0, 0, 0}));
  // The last pixel inside the view, width less one: 199 / 20 = 9 cells.
  EXPECT_EQ(picks[2].args, (std::vector<i32>{199, 0, 0, 0, 0}));
  EXPECT_EQ(picks[3].args, (std::vector<i32>{0, 99, 0, 0, 0}));
  // Top-left cell (15, 5) at origin; at (0, 0) the corners are cells (0, 0),
  // (9, 0) and (0, 9).
  EXPECT_EQ(std::vector<i32>(x, x + 4), (std::vector<i32>{565, 574, 574, 565}));
  EXPECT_EQ(std::vector<i32>(y, y + 4), (std::vector<i32>{65, 56, 56, 65}));
  FreeDirtyLists();
  o->InvalidateViewFrame();
  // The marked area is the box around all four corners.
  EXPECT_TRUE(IsRectDirty(565, 56, 574, 65));
}

TEST_F(MapControlsTest, TheDrawCallbackPaintsOutsideTheAnimationPass) {
  OverviewMap* o = AddOverview(700);
  // Static because the callback has to be a plain function pointer and so cannot capture. It is
  // cleared since it keeps its contents if the test is repeated in one run.
  static std::vector<std::vector<i32>> drawn;
  drawn.clear();
  SendGuiMessage(MSG_SET_CALLBACK, 700, reinterpret_cast<intptr_t>(+[](i32 id, i32 a, i32 b, i32 c, i32 l, i32 t,
                                                                         i32 w, i32 h, i32 e) {
                   drawn.push_back({id, a, b, c, l, t, w, h, e});
                 }),
                 0);
  o->Draw();
  gAnimationPass = 1;
  o->Draw();
  gAnimationPass = 0;
  ASSERT_EQ(drawn.size(), 1u);
  // The callback gets the overview's place on the screen, (550, 60), not its place in the window,
  // followed by its size.
  EXPECT_EQ(drawn[0], (std::vector<i32>{700, -1, 0, -1, 550, 60, 150, 150, 0}));
}

}  // namespace
