// Map viewports: registration, rotation, zoom, scrolling and label fonts.
#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "gui/map_view.h"
#include "gui/overview_map.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/shown_labels.h"
#include "mapview/terrain_cache.h"
#include "screens/screen_services.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/terrain.h"
#include "world/world_create.h"

// Keeps the linked list of registered viewports and moves, zooms, rotates and resizes them. A
// change computes a new origin, clamps it to the map's extents for the view's zoom and rotation,
// marks the whole map dirty and has the controls showing the view repaint, or shift their picture
// when a plain move allows it. Changes to the main view also update the overview map and restart
// the view-change timers. RegisterViewport allocates the visibility mask and loads the fonts, and
// UnregisterViewport gives both back. Label fonts follow the zoom and the shared count of label
// requests.
Viewport* gViewportList = nullptr;
MapDrawState gMapDrawState = {};
i32 gExtraLabelCount = 0;
// Set back to 0 whenever the main view is rotated, zoomed or given a new origin, so a manual move
// ends the following.
i32 gFollowedTrainId = 0;
u32 gViewChangeTime = 0;
u32 gAmbientSoundDeadline = 0;

namespace {

enum : i32 {
  INFO_PANEL_VIEW_MODE = 2,
  // The main view's centre on a 1024-wide screen when the panel covers its bottom rows.
  PANEL_SCREEN_WIDTH = 1024,
  PANEL_VIEW_HEIGHT = 508,
  PANEL_VIEW_CENTRE_HEIGHT = 487,
};

i32 ZoomIndex(i32 zoom) { return std::clamp(zoom, static_cast<i32>(VIEW_ZOOM_MIN), static_cast<i32>(VIEW_ZOOM_MAX)); }
// Four extents in the order left, top, right, bottom. The zoom is clamped and the rotation masked,
// so odd values still index inside the table; rotation -1 reads entry 3.
const i32* Extent(i32 zoom, i32 rotation) { return gRotationPivots[ZoomIndex(zoom) - VIEW_ZOOM_MIN][rotation & 3]; }

bool IsMainView(const Viewport* view) { return view && view == GetMainMapViewState(); }

OverviewMap* FindOverviewMap() { return dynamic_cast<OverviewMap*>(FindControl(OVERVIEW_MAP_CONTROL)); }

void WholeMapDirty(Viewport* view) { AddViewportDirtyCells(view, 0, 0, gMapWidth - 1, gMapHeight - 1); }

// Stamps the change and pushes the ambient sound deadline 400 ticks ahead, or 600 on a machine
// marked slow. A run of changes keeps moving the deadline on.
void NoteMainViewChange() {
  const u32 now = PlatformTicks();
  gViewChangeTime = now;
  gAmbientSoundDeadline = now + (gPreferences && gPreferences->slowMachine ? 600 : 400);
}

}  // namespace

void GetViewCentre(const Viewport* view, i32* wc, i32* hc) {
  i32 height = view->height;
  // With the panel's height of 508 the centre row is 487 >> 1 = 243 instead of 254. Rotation and
  // zoom both pivot on this point.
  if (IsMainView(view) && gScreen.width == PANEL_SCREEN_WIDTH && height == PANEL_VIEW_HEIGHT)
    height = PANEL_VIEW_CENTRE_HEIGHT;
  *wc = view->width >> 1;
  *hc = height >> 1;
}

namespace {

// Works in 64 bits so that neither a far-off value nor an extent widened by the bound can overflow
// before the result is narrowed.
i32 ClampAxis(i64 value, i64 low, i64 high) {
  return static_cast<i32>(std::clamp(value, low - VIEW_ORIGIN_BOUND, high + VIEW_ORIGIN_BOUND));
}

// Reads the extents for the view's present zoom and rotation, so callers must store new ones
// before calling this.
void SetOrigin(Viewport* view, i64 x, i64 y) {
  const i32* e = Extent(view->zoom, view->rotation);
  view->originX = ClampAxis(x, e[0], e[2]);
  view->originY = ClampAxis(y, e[1], e[3]);
}

// Acquires the new font before releasing the old one, so a kept font never drops to zero.
void SwapFont(Font** slot, Font* font) {
  Font* old = *slot;
  *slot = font;
  if (old) ReleaseResource(old);
}

}  // namespace

i32 GetMapExtentLeft(i32 zoom, i32 rotation) { return Extent(zoom, rotation)[0]; }
i32 GetMapExtentTop(i32 zoom, i32 rotation) { return Extent(zoom, rotation)[1]; }
i32 GetMapExtentRight(i32 zoom, i32 rotation) { return Extent(zoom, rotation)[2]; }
i32 GetMapExtentBottom(i32 zoom, i32 rotation) { return Extent(zoom, rotation)[3]; }

i32 GetMainViewRotation() {
  const Viewport* view = GetMainMapViewState();
  return view ? view->rotation & 3 : 0;
}

void ClampViewportOrigin(const Viewport* view, i32* x, i32* y) {
  const i32* e = Extent(view->zoom, view->rotation);
  *x = ClampAxis(*x, e[0], e[2]);
  *y = ClampAxis(*y, e[1], e[3]);
}

namespace {

// Every map view control of every window that shows the view.
template <typename F>
void ForEachControlOf(const Viewport* view, F f) {
  // Views are matched by address, as the viewport is embedded in its control. The next links are
  // read after the callback returns, so the callback must not destroy the control or window it is
  // working on.
  for (Window* w = gWindowList; w; w = w->next) {
    for (Control* c = w->firstControl; c; c = c->next) {
      auto* mapView = dynamic_cast<MapView*>(c);
      if (mapView && !c->removed && &mapView->view == view) f(mapView);
    }
  }
}

}  // namespace

void InvalidateViewportControls(Viewport* view) {
  ForEachControlOf(view, [](MapView* c) { c->Invalidate(); });
}

bool ScrollKeepsPicture(const Viewport* view) {
  // The main view drawn at reduced detail after a change cannot keep what it showed.
  if (IsMainView(view) && gPreferences && gPreferences->invalidateAfterViewChange) return false;
  // Whether a production label near the view's edge is drawn depends on the
  // labels beyond the edge that it keeps clear of, which the moved picture never met.
  if (IsMainView(view) && gProductionLabelMode) return false;
  // The info panel's small view is drawn whole, as it always was.
  auto* panel = dynamic_cast<MapView*>(FindControl(PANEL_VIEW_CONTROL));
  return !(panel && &panel->view == view);
}

void ScrollViewportControls(Viewport* view, i32 dx, i32 dy) {
  ForEachControlOf(view, [=](MapView* c) { c->ScrollPicture(dx, dy); });
}

void RegisterViewport(Viewport* view) {
  if (view->registered) return;
  // Paired with the pop at the end of the function, around the image and font loading; a return
  // added in between would leave the push unmatched.
  PushPackPosition();
  view->registered = 1;
  view->prev = view->next = nullptr;
  view->labelFont = nullptr;
  view->dirty = 0;
  // Negative map sizes count as 0, and the mask gets at least one byte, so the allocation is never
  // of zero size even without a map.
  const size_t cells = static_cast<size_t>(std::max(gMapWidth, 0)) * std::max(gMapHeight, 0);
  // Nothing shows until the first visibility pass; picking may read it before.
  view->visibleMask = static_cast<u8*>(malloc(std::max<size_t>(cells, 1)));
  memset(view->visibleMask, VIS_NOT_VISIBLE, std::max<size_t>(cells, 1));
  // The size the mask was allocated for is kept with it, since the map's own size can differ
  // later.
  view->maskWidth = gMapWidth;
  view->maskHeight = gMapHeight;
  WholeMapDirty(view);
  InvalidateViewportControls(view);
  if (!gViewportList) {
    gViewportList = view;
  } else {
    // New views go to the tail, so the list stays in order of registration.
    Viewport* tail = gViewportList;
    while (tail->next) tail = tail->next;
    tail->next = view;
    view->prev = tail;
  }
  ReloadRotationImages();
  UpdateViewportFonts(view);
  PopPackPosition();
}

void UnregisterViewport(Viewport* view) {
  if (!view->registered) return;
  view->registered = 0;
  // Unlinks from both neighbours, then moves the head on if this view was first. The view's own
  // links are cleared only afterwards because the head update still needs next.
  if (view->prev) view->prev->next = view->next;
  if (view->next) view->next->prev = view->prev;
  if (gViewportList == view) gViewportList = view->next;
  view->prev = view->next = nullptr;
  free(view->visibleMask);
  view->visibleMask = nullptr;
  view->maskWidth = view->maskHeight = 0;
  ForgetShownLabels(view);
  SwapFont(&view->labelFont, nullptr);
  SwapFont(&view->smallLabelFont, nullptr);
  ReloadRotationImages();
}

// Turns the view by n quarter turns while keeping the ground at its centre in place. The mask
// makes -1 the same as 3, and a multiple of 4 does nothing at all.
void RotateViewport(Viewport* view, i32 n) {
  const i32 turns = n & 3;
  if (turns == 0) return;
  const i32 rotation = view->rotation & 3;
  const i32 newRotation = (rotation + turns) & 3;
  const bool main = IsMainView(view);
  OverviewMap* overview = main ? FindOverviewMap() : nullptr;
  if (main) gFollowedTrainId = 0;
  if (overview) overview->InvalidateViewFrame();

  i32 wc, hc;
  GetViewCentre(view, &wc, &hc);
  // Height of the ground under the view's centre, taken at the picked cell's own vertex. It stays
  // 0 when the caches are not there or the centre hits no cell. The pick must happen while the
  // view still has its old rotation.
  i32 z = 0;
  i32 cx, cy;
  view->rotation = rotation;
  if (gVertexCache[rotation] && gHeightGrid && PickCellAtScreenExact(view, wc, hc, &cx, &cy))
    z = gHeightGrid[cx + cy * gVertexWidth].height;
  const i32 zoom = ZoomIndex(view->zoom);
  // Screen pixels per unit of height: 2 at zoom 7, 1 at zoom 6, 0.5 at zoom 5. Adding z * s
  // removes the lift of raised ground, so the turn is done on the flat map; the lift is taken off
  // again for the new origin.
  const f32 s = static_cast<f32>(2.0 / (1 << (7 - zoom)));
  const i32 originY = TruncateToI32(view->originY + z * static_cast<double>(s));

  const i32* from = Extent(zoom, rotation);
  const i32* to = Extent(zoom, newRotation);
  const i64 X = static_cast<i64>(wc) + view->originX - from[0];
  // Vertical distance from the top extent, doubled because the map is drawn half as tall as it is
  // wide. It is then in the same units as X, and a quarter turn can swap the two.
  const i64 Y2 = TruncateToI32(2.0 * (static_cast<double>(originY) + hc - from[1]));
  const i64 B = to[3];
  i64 originX, T;
  // Here originX is still the new x of the centre and T twice its new y. For one turn with X = 300
  // and the centre 100 below the top, Y2 is 200: the centre lands 200 right of the new left extent
  // and, as T = 2B - 300, 150 above the new bottom.
  switch (turns) {
    case 1: originX = Y2 + to[0], T = 2 * B - X; break;
    case 3: originX = to[2] - Y2, T = X + 2 * static_cast<i64>(to[1]); break;
    default: originX = to[2] - X, T = 2 * B - Y2; break;
  }
  originX -= wc;
  const double half = TruncateToI32(static_cast<double>(T) * 0.5);
  const i64 newOriginY = TruncateToI32(half - hc - z * static_cast<double>(s));
  view->rotation = newRotation;
  // The new rotation is stored first because the clamp uses its extents.
  SetOrigin(view, originX, newOriginY);
  ForgetShownLabels(view);

  WholeMapDirty(view);
  ReloadRotationImages();
  InvalidateViewportControls(view);
  if (overview) overview->InvalidateViewFrame();
  if (!main) return;
  // The info panel's view turns by the same amount, which keeps any difference between the two
  // rotations. For a view that is not the main one the nested call returns at the check above.
  if (gScreenMode == SCREEN_MAIN && gInfoPanelMode == INFO_PANEL_VIEW_MODE) {
    if (auto* panel = dynamic_cast<MapView*>(FindControl(PANEL_VIEW_CONTROL))) RotateViewport(&panel->view, turns);
  }
  NoteMainViewChange();
  ShowViewRotation();
  if (gMapCells) RotateDecorationImages(0, 0, gMapWidth - 1, gMapHeight - 1);
}

// The difference may be negative, which the mask in RotateViewport resolves: from 3 to 0 gives -3,
// which is one turn.
void SetViewportRotation(Viewport* view, i32 rotation) { RotateViewport(view, (rotation & 3) - (view->rotation & 3)); }

void ZoomViewport(Viewport* view, i32 dz) {
  if (dz == 0) return;
  const bool main = IsMainView(view);
  if (main) {
    if (OverviewMap* overview = FindOverviewMap()) overview->Invalidate();
    gFollowedTrainId = 0;
  }
  if (view->zoom < VIEW_ZOOM_MIN || view->zoom > VIEW_ZOOM_MAX) return;
  // Added in 64 bits and checked before the shifts below, which keeps the shift count within the
  // span of valid zooms.
  const i64 newZoom = static_cast<i64>(view->zoom) + dz;
  if (newZoom < VIEW_ZOOM_MIN || newZoom > VIEW_ZOOM_MAX) return;
  const i32 zoom = static_cast<i32>(newZoom);
  // Each zoom step doubles or halves the scale: dz = 1 gives 2, dz = -2 gives 0.25.
  const f32 f = dz > 0 ? static_cast<f32>(1 << dz) : 1.0f / static_cast<f32>(1 << -dz);
  i32 wc, hc;
  GetViewCentre(view, &wc, &hc);
  const i32* from = Extent(view->zoom, view->rotation);
  const i32* to = Extent(zoom, view->rotation);
  const i64 cx = static_cast<i64>(view->originX) + wc;
  const i64 cy = static_cast<i64>(view->originY) + hc;
  // Scales the centre's distance from the old left extent and measures it from the new one. With
  // dz = 1, a centre 100 pixels in ends up 200 pixels in; taking off wc turns the centre back into
  // an origin.
  const i64 x = TruncateToI32(static_cast<double>(f) * static_cast<double>(cx - from[0]) + to[0]) - wc;
  const i64 y = TruncateToI32(static_cast<double>(f) * static_cast<double>(cy - from[1]) + to[1]) - hc;
  view->zoom = zoom;
  SetOrigin(view, x, y);
  ForgetShownLabels(view);
  WholeMapDirty(view);
  InvalidateViewportControls(view);
  if (main) NoteMainViewChange();
  // Must follow the store of the new zoom, from which the fonts are chosen.
  UpdateViewportFonts(view);
}

void SetViewportZoom(Viewport* view, i32 zoom) {
  // A stored zoom outside 2..7 is ignored.
  if (zoom < VIEW_ZOOM_MIN || zoom > VIEW_ZOOM_MAX) return;
  ZoomViewport(view, zoom - view->zoom);
}

// The sums saturate at the 32-bit limits instead of wrapping, so a huge scroll stops at the map's
// edge rather than jumping to the other side.
void ScrollViewport(Viewport* view, i32 dx, i32 dy) {
  const i64 x = std::clamp<i64>(static_cast<i64>(view->originX) + dx, INT32_MIN, INT32_MAX);
  const i64 y = std::clamp<i64>(static_cast<i64>(view->originY) + dy, INT32_MIN, INT32_MAX);
  SetViewportOrigin(view, static_cast<i32>(x), static_cast<i32>(y));
}

void SetViewportOrigin(Viewport* view, i32 x, i32 y) {
  // Clamping before the comparison means that pushing against the edge counts as no move: nothing
  // is redrawn and a followed train stays followed.
  ClampViewportOrigin(view, &x, &y);
  if (view->originX == x && view->originY == y) return;
  const bool main = IsMainView(view);
  OverviewMap* overview = main ? FindOverviewMap() : nullptr;
  if (main) gFollowedTrainId = 0;
  // Called before and after the move, so that the frame is invalidated at both its old and its new
  // place.
  if (overview) overview->InvalidateViewFrame();
  // Taken from the clamped origin, so the picture shifts by the distance really moved and not by
  // the one asked for.
  const i32 dx = x - view->originX, dy = y - view->originY;
  view->originX = x;
  view->originY = y;
  WholeMapDirty(view);
  if (ScrollKeepsPicture(view)) {
    ScrollViewportControls(view, dx, dy);
  } else {
    InvalidateViewportControls(view);
  }
  if (main) NoteMainViewChange();
  if (overview) overview->InvalidateViewFrame();
}

void SetViewportRect(Viewport* view, i32 x, i32 y, i32 width, i32 height) {
  const bool main = IsMainView(view);
  if (main) {
    if (OverviewMap* overview = FindOverviewMap()) overview->Invalidate();
  }
  // Negative sizes become 0. There is no early return for an unchanged rectangle, so every call
  // repaints the whole view.
  view->width = std::max(width, 0);
  view->height = std::max(height, 0);
  SetOrigin(view, x, y);
  ForgetShownLabels(view);
  WholeMapDirty(view);
  InvalidateViewportControls(view);
  if (main) NoteMainViewChange();
}

void ToggleViewportFlag(Viewport* view) {
  view->flag = 1 - view->flag;
  WholeMapDirty(view);
  InvalidateViewportControls(view);
}

void UpdateViewportFonts(Viewport* view) {
  // Zooms 2 to 4 share font 1, and 5, 6 and 7 take 2, 3 and 4. The small label font is one step
  // below, but not under 1.
  const i32 font = view->zoom == 5 ? 2 : view->zoom == 6 ? 3 : view->zoom == 7 ? 4 : 1;
  SwapFont(&view->labelFont, AcquireFont(font));
  UpdateViewportSmallFont(view);
}

void UpdateViewportSmallFont(Viewport* view) {
  // The small font is held only while labels are requested; at a count of 0 the slot is emptied
  // and its font released.
  if (gExtraLabelCount > 0) {
    const i32 font = view->zoom == 6 ? 2 : view->zoom == 7 ? 3 : 1;
    SwapFont(&view->smallLabelFont, AcquireFont(font));
  } else {
    SwapFont(&view->smallLabelFont, nullptr);
  }
}

void EnableViewportLabels() {
  // Requests nest, and only the first loads fonts. A view registered later gets its small font
  // through UpdateViewportFonts.
  if (gExtraLabelCount++ != 0) return;
  for (Viewport* view = gViewportList; view; view = view->next) UpdateViewportSmallFont(view);
}

void DisableViewportLabels() {
  // The screen manager disables on every mode change, so the count stays at 0 rather than below.
  if (gExtraLabelCount <= 0) return;
  // The count must drop before the loop, because UpdateViewportSmallFont releases the fonts only
  // when it reads 0.
  if (--gExtraLabelCount != 0) return;
  for (Viewport* view = gViewportList; view; view = view->next) UpdateViewportSmallFont(view);
}
