/*
 * Ties a window control to a map picture that hooks draw: the control owns the Viewport, passes
 * its address to the hooks, and turns changes into dirty rectangles. Draw registers a view whose
 * visibleMask is 0 before drawing it. RenderRect measures which pixels a change of cells touches,
 * while ScrollPicture reuses pixels already on the screen. Since the hooks are given &view, it has
 * to be unregistered before the control goes, which the destructor does.
 */
#include "gui/map_view.h"

#include <SDL.h>

#include <algorithm>
#include <vector>

#include "engine/geometry.h"
#include "engine/image_draw.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/gui_hooks.h"
#include "gui/window_manager.h"
#include "mapview/map_renderer.h"

// Odd indices are the diagonals, which OnRepeat relies on when it tests direction & 1; both tables
// must keep the same order.
const i8 kEdgeDirectionDX[8] = {0, 1, 1, 1, 0, -1, -1, -1};
const i8 kEdgeDirectionDY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};

MapView::MapView() { Init(); }

MapView::MapView(const ControlRecord& record, const ControlTexts& texts) : Control(record, texts) { Init(); }

MapView* MapView::LoadFromLayout(const LayoutEntry& entry) {
  const MapViewLayout record = LayoutRecordOf<MapViewLayout>(entry);
  MapView* control = new MapView();
  control->ApplyLayoutHead(record.head);
  // Set after the head is applied, so the type holds whatever the head contains.
  control->rec.type = CTRL_MAPVIEW;
  control->view.rotation = MAPVIEW_ROTATION_DEFAULT;
  // The size is taken from rec, so the head must be applied first; Register comes last, when the
  // view is filled in.
  control->view.width = control->rec.width;
  control->view.height = control->rec.height;
  control->Register();
  return control;
}

MapView::~MapView() {
  ForgetMainMapView(this);
  Unregister();
}

void MapView::Init() {
  rec.type = CTRL_MAPVIEW;
  view = Viewport{};
  view.zoom = MAPVIEW_ZOOM_DEFAULT;
  view.rotation = MAPVIEW_ROTATION_DEFAULT;
}

void MapView::Register() {
  if (gGuiHooks.registerViewport) gGuiHooks.registerViewport(&view);
}

void MapView::Unregister() {
  if (gGuiHooks.unregisterViewport) gGuiHooks.unregisterViewport(&view);
}

int MapView::HandleMessage(InputEvent* msg) { return Control::HandleMessage(msg); }

void MapView::Draw() {
  if (!IsShown()) return;
  if (!view.visibleMask) Register();
  const i32 left = ScreenLeft(), top = ScreenTop();
  if (gGuiHooks.drawViewport) gGuiHooks.drawViewport(&view, &gScreen, left, top, 0, 0, MAPVIEW_WHOLE_MAP, MAPVIEW_WHOLE_MAP);
  // Before the world builds its shade tables there is nothing to shade with.
  if (!gMeasureOnly && (rec.style & MAPVIEW_STYLE_SHADED) && gShadeTables && gShadeTables[MAPVIEW_SHADE_TABLE]) {
    // This works on pixels already in gScreen, so it has to follow the draw hook. Right and bottom
    // are inclusive, hence the - 1.
    RemapRect(&gScreen, gShadeTables[MAPVIEW_SHADE_TABLE], left, top, left + rec.width - 1, top + rec.height - 1);
  }
}

void MapView::RenderRect(i32 left, i32 top, i32 right, i32 bottom) {
  // A control that is already wholly dirty gets a full repaint, so measuring would add nothing.
  if (!IsShown() || IsWhollyDirty()) return;
  const bool wholeView = left == -1;
  if (wholeView && !gAnimationPass && !gQuickMapRedraw) {
    Invalidate();
    return;
  }
  if (!view.visibleMask) Register();
  if (wholeView) {
    left = top = 0;
    right = bottom = MAPVIEW_WHOLE_MAP;
  }
  // Both globals are saved because a caller may be in a drawing or measuring pass of its own; the
  // result is copied to changed before gChangedArea is put back.
  const i32 savedMeasure = gMeasureOnly;
  const ChangedArea savedArea = gChangedArea;
  gMeasureOnly = 1;
  ResetChangedArea();
  if (gGuiHooks.drawViewport) gGuiHooks.drawViewport(&view, &gScreen, ScreenLeft(), ScreenTop(), left, top, right, bottom);
  const ChangedArea changed = gChangedArea;
  if (changed.right >= changed.left && changed.bottom >= changed.top) {
    InvalidateRect(changed.left, changed.top, changed.right, changed.bottom);
  }
  gChangedArea = savedArea;
  gMeasureOnly = savedMeasure;
}

void MapView::ScrollPicture(i32 dx, i32 dy) {
  const i32 left = ScreenLeft(), top = ScreenTop();
  // Corners are inclusive. With v from 0 to 99 across and dx = 10, kept runs from 0 to 89, its
  // pixels come from 10 to 99, and 90 to 99 is the uncovered strip.
  const DirtyRect v = {left, top, left + rec.width - 1, top + rec.height - 1};
  // The kept part: the pixels whose place before the move lies in the view.
  const DirtyRect kept = {std::max(v.left, v.left - dx), std::max(v.top, v.top - dy), std::min(v.right, v.right - dx),
                          std::min(v.bottom, v.bottom - dy)};
  std::vector<DirtyRect> over;
  const bool onScreen = gScreen.pixels && v.left >= 0 && v.top >= 0 && v.right < gScreen.width &&
                        v.bottom < gScreen.height && (rec.width > 0 && rec.height > 0);
  // Falls back to a whole repaint when pixels cannot be reused. A move of the full size, such as
  // dx = 100 on a width of 100, leaves kept.right at -1, left of kept.left.
  if (!IsShown() || !onScreen || kept.left > kept.right || kept.top > kept.bottom || IsWhollyDirty() ||
      !BoxesPaintedOver(this, &over)) {
    Invalidate();
    return;
  }
  // Copied before the calls below mark more rectangles, so that only areas stale before the move
  // are carried.
  const std::vector<DirtyRect> pending = GetDirtyRects();
  CopyRect(&gScreen, &gScreen, kept.left + dx, kept.top + dy, kept.left, kept.top, kept.right - kept.left + 1,
           kept.bottom - kept.top + 1);
  // The moved pixels reach the display with the next update, though it repaints none of them.
  MarkMovedRect(kept.left, kept.top, kept.right, kept.bottom);
  // The uncovered strips: above or below the kept part, then beside it.
  if (kept.top > v.top) InvalidateRect(v.left, v.top, v.right, kept.top - 1);
  if (kept.bottom < v.bottom) InvalidateRect(v.left, kept.bottom + 1, v.right, v.bottom);
  // The side strips span only the kept rows, as the strips above and below already include the
  // corners.
  if (kept.left > v.left) InvalidateRect(v.left, kept.top, kept.left - 1, kept.bottom);
  if (kept.right < v.right) InvalidateRect(kept.right + 1, kept.top, v.right, kept.bottom);
  // Where the move carried the pixels of a box of the view.
  auto carried = [&](const DirtyRect& r) {
    // Clips r to the view, shifts it against the scroll and clips it to the kept part: with dx =
    // 10, columns 20 to 29 become 10 to 19.
    InvalidateRect(std::max(std::max(r.left, v.left) - dx, kept.left), std::max(std::max(r.top, v.top) - dy, kept.top),
                   std::min(std::min(r.right, v.right) - dx, kept.right),
                   std::min(std::min(r.bottom, v.bottom) - dy, kept.bottom));
  };
  for (const DirtyRect& r : pending) carried(r);
  // The view's right column holds no ground run of the cells beyond it, which an inner column does:
  // it is drawn again where it went and where an inner column came.
  carried({v.right, v.top, v.right, v.bottom});
  InvalidateRect(v.right, v.top, v.right, v.bottom);
  // The copy took the pixels of these boxes along and put map pixels in their place, so both the
  // new and the old position need a repaint.
  for (const DirtyRect& r : over) {
    carried(r);
    InvalidateRect(std::max(r.left, v.left), std::max(r.top, v.top), std::min(r.right, v.right),
                   std::min(r.bottom, v.bottom));
  }
}

void MapView::OnStateChanged() {
  if (!IsShown() && (rec.style & MAPVIEW_STYLE_RELEASE_HIDDEN)) Unregister();
}

void MapView::OnRepeat(i32 phase, i32 direction, i32) {
  if (!(PlatformAppState() & SDL_APPMOUSEFOCUS) || phase != 1) return;
  if (!gPreferences || !gPreferences->edgeScrolling) return;
  // Guards the index into the direction tables.
  if (direction < 0 || direction > 7) return;
  // Diagonals move half as far vertically.
  const i32 dy = kEdgeDirectionDY[direction] * ((direction & 1) ? EDGE_SCROLL_DIAGONAL_DY : EDGE_SCROLL_STEP);
  // Direction 1 scrolls by (100, -50), direction 2 by (100, 0).
  if (gGuiHooks.scrollViewport) gGuiHooks.scrollViewport(&view, kEdgeDirectionDX[direction] * EDGE_SCROLL_STEP, dy);
  gRedrawPending[0] = 1;
  gRedrawPending[1] = 1;
}
