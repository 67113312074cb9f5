/*
 * Converts between the pixels of a small control and the cells of the world map, in both
 * directions. ComputeScale sets the shown area and scale from the map and control sizes, so it has
 * to run again when either changes; MSG_RECALC_OVERVIEW asks for that. A press goes through
 * JumpMapView, which takes messages itself until the button is up and moves the main view with
 * JumpTo. GetViewCorners works the other way and projects the main view's outline onto the
 * control. Scrolling passes through SetOrigin, which keeps the limits and asks for the repaint.
 */
#include "gui/overview_map.h"

#include <algorithm>
#include <cstdlib>

#include "engine/engine_core.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/surface.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "truncate.h"
#include "world/map_cell.h"

namespace {

enum : i32 { JUMP_SUB_POINT = 32, REPEAT_STEP_MAX_COUNT = 6, REPEAT_STEP_SCALE = 20, FULL_ZOOM = 7 };

// A projected full-scale position at the view's zoom.
i32 AtZoom(i32 value, i32 zoom) {
  // Zoom 7 is full scale and each level below it halves the value: 1000 at zoom 5 is shifted by 2
  // and gives 250. Shifts above 31 are undefined for 32 bits, so they return what an endless
  // arithmetic shift would reach, -1 or 0.
  i32 shift = FULL_ZOOM - zoom;
  if (shift <= 0) return value;
  return shift > 31 ? (value < 0 ? -1 : 0) : value >> shift;
}

}  // namespace

OverviewMap::OverviewMap() { Init(); }

OverviewMap::OverviewMap(const OverviewMapLayout& record, const ControlTexts& texts) : Control(record.head, texts) {
  areaLeft = record.areaLeft;
  areaTop = record.areaTop;
  areaWidth = record.areaWidth;
  areaHeight = record.areaHeight;
  Init();
}

OverviewMap* OverviewMap::LoadFromLayout(const LayoutEntry& entry) {
  const OverviewMapLayout record = LayoutRecordOf<OverviewMapLayout>(entry);
  OverviewMap* control = new OverviewMap();
  control->ApplyLayoutHead(record.head);
  // The constructor already ran Init, but before the head was applied; the scale has to be
  // computed again from the real width and height.
  control->Init();
  return control;
}

void OverviewMap::Init() {
  rec.type = CTRL_OVERVIEWMAP;
  drawCallback = nullptr;
  ComputeScale();
}

i32 OverviewMap::MapSide() { return std::max(std::max(gMapWidth, gMapHeight), 0); }

// The origin goes negative on the shorter side. A map of 100 x 60 gives side 100, left 0 and top
// -20, so 20 empty rows lie above the map and 20 below. Dividing as floats keeps the half cell of
// an odd difference.
void OverviewMap::GetWholeMapArea(f32* left, f32* top, f32* side) {
  const i32 m = MapSide();
  *side = static_cast<f32>(m);
  *left = m ? static_cast<f32>(gMapWidth - m) / 2.0f : 0;
  *top = m ? static_cast<f32>(gMapHeight - m) / 2.0f : 0;
}

void OverviewMap::ComputeScale() {
  GetWholeMapArea(&areaLeft, &areaTop, &areaWidth);
  if (areaWidth == 0) {
    areaHeight = 0;
    scaleX = scaleY = 0;
  } else {
    areaHeight = areaWidth;
    // Pixels per cell with 16 fraction bits: a control 200 wide showing 100 cells gives 131072,
    // which is 2.0. The zero side was handled above, so the division has a nonzero divisor.
    scaleX = TruncateToI32(static_cast<double>(rec.width << 16) / areaWidth);
    scaleY = TruncateToI32(static_cast<double>(rec.height << 16) / areaHeight);
  }
  Invalidate();
}

i32 OverviewMap::SetOrigin(f32 x, f32 y) {
  if (x < 0) x = 0;
  // The upper limit is applied after the lower one and so wins when the area is larger than the
  // map: 100 cells on a map 60 high end at y = -40.
  if (x + areaWidth > static_cast<f32>(gMapWidth)) x = static_cast<f32>(gMapWidth) - areaWidth;
  if (y < 0) y = 0;
  if (y + areaHeight > static_cast<f32>(gMapHeight)) y = static_cast<f32>(gMapHeight) - areaHeight;
  if (x == areaLeft && y == areaTop) return 0;
  areaLeft = x;
  areaTop = y;
  Invalidate();
  return IsShown() ? 1 : 0;
}

i32 OverviewMap::ScrollBy(f32 dx, f32 dy) { return SetOrigin(areaLeft + dx, areaTop + dy); }

// Needs a world and a control of nonzero size, which JumpMapView checks once before its loop.
void OverviewMap::JumpTo(Viewport* view, i32 x, i32 y) {
  const double side = MapSide();
  const double sx = rec.width / side, sy = rec.height / side;
  // A pointer dragged outside the control counts as being on its nearest edge, so the jump stays
  // within the shown area.
  const i32 rx = std::clamp(x - ScreenLeft(), 0, std::max(rec.width - 1, 0));
  const i32 ry = std::clamp(y - ScreenTop(), 0, std::max(rec.height - 1, 0));
  // Undoes the drawing scale: at 2 pixels per cell with areaTop -20, the row 50 pixels down
  // becomes (-40 + 50) / 2 = cell 5.
  const i32 cellX = TruncateToI32(TruncateToI32(sx * areaLeft + rx) / sx);
  const i32 cellY = TruncateToI32(TruncateToI32(sy * areaTop + ry) / sy);
  i32 px = 0, py = 0;
  if (gGuiHooks.projectCellPoint) gGuiHooks.projectCellPoint(view, cellX, cellY, JUMP_SUB_POINT, JUMP_SUB_POINT, &px, &py);
  if (gGuiHooks.setViewportOrigin) {
    // Half the view's size is taken off so that the cell lands in the middle of the main view
    // instead of its top-left corner.
    gGuiHooks.setViewportOrigin(view, AtZoom(px, view->zoom) - view->width / 2, AtZoom(py, view->zoom) - view->height / 2);
  }
  // The normal message loop is held up while the button is down, so the redraw step is called from
  // here.
  if (gStepForRedrawHook) gStepForRedrawHook(0);
}

void OverviewMap::JumpMapView() {
  if (MapSide() == 0 || rec.width <= 0 || rec.height <= 0) return;
  Viewport* view = GetMainMapViewState();
  if (!view) return;
  i32 x = 0, y = 0;
  if (gMousePointer) gMousePointer->GetPosition(&x, &y);
  InputEvent msg;
  GetGuiMessage(&msg);
  JumpTo(view, x, y);
  while (msg.type != MSG_LBUTTONUP) {
    PumpInput();
    if (msg.type == MSG_MOUSEMOVE) {
      // Joins a run of moves into one jump to the last position. The message that ends the run
      // stays in msg, so a button release found here still ends the outer loop after that jump.
      while (msg.type == MSG_MOUSEMOVE) {
        x = msg.x;
        y = msg.y;
        GetGuiMessage(&msg);
      }
      JumpTo(view, x, y);
    } else {
      GetGuiMessage(&msg);
    }
  }
}

bool OverviewMap::GetViewCorners(i32* x0, i32* y0, i32* x1, i32* y1, i32* x2, i32* y2, i32* x3, i32* y3) {
  *x0 = *y0 = *x1 = *y1 = *x2 = *y2 = *x3 = *y3 = 0;
  const i32 side = MapSide();
  Viewport* view = GetMainMapViewState();
  if (side == 0 || !view || !gGuiHooks.pickCellAtScreen) return false;
  i32 tx = 0, ty = 0, ax = 0, ay = 0, bx = 0, by = 0, cx = 0, cy = 0;
  gGuiHooks.pickCellAtScreen(view, 0, 0, &tx, &ty, 0);
  // The corners of the view at origin (0, 0) give the frame's shape; the
  // real origin's top-left cell moves it.
  const i32 originX = view->originX, originY = view->originY;
  // The view is the live one and is changed only for the three picks; its origin must be put back
  // before anything else uses it.
  view->originX = view->originY = 0;
  gGuiHooks.pickCellAtScreen(view, 0, 0, &ax, &ay, 0);
  gGuiHooks.pickCellAtScreen(view, view->width - 1, 0, &bx, &by, 0);
  gGuiHooks.pickCellAtScreen(view, 0, view->height - 1, &cx, &cy, 0);
  view->originX = originX;
  view->originY = originY;
  const double b = static_cast<double>(rec.width) / side, c = static_cast<double>(rec.height) / side;
  const i32 baseX = ScreenLeft() + TruncateToI32(-b * areaLeft), baseY = ScreenTop() + TruncateToI32(-c * areaTop);
  *x0 = baseX + TruncateToI32(b * ax);
  *y0 = baseY + TruncateToI32(c * ay);
  *x1 = baseX + TruncateToI32(b * bx);
  *x3 = baseX + TruncateToI32(b * cx);
  // The frame's sides are drawn at 45 degrees: the vertical distance is copied from the horizontal
  // one, and the picked rows decide only whether it goes up or down. With x0 = 300 and x1 = 340,
  // y1 is 40 away from y0.
  const i32 d1 = std::abs(*x0 - *x1), d3 = std::abs(*x0 - *x3);
  *y1 = ay < by ? *y0 + d1 : *y0 - d1;
  *y3 = ay < cy ? *y0 + d3 : *y0 - d3;
  *x2 = *x3 + *x1 - *x0;
  *y2 = *y3 + *y1 - *y0;
  // Moves the whole frame by the cells between the two top-left picks: at 2 pixels per cell, a
  // pick at column 30 against column 5 shifts it by 50 pixels.
  const i32 shiftX = TruncateToI32(b * (tx - ax)), shiftY = TruncateToI32(c * (ty - ay));
  for (i32* x : {x0, x1, x2, x3}) *x += shiftX;
  for (i32* y : {y0, y1, y2, y3}) *y += shiftY;
  return true;
}

void OverviewMap::InvalidateViewFrame() {
  i32 x[4], y[4];
  if (!GetViewCorners(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3])) return;
  InvalidateRect(*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                 *std::max_element(y, y + 4));
}

int OverviewMap::HandleMessage(InputEvent* msg) {
  switch (msg->type) {
    case MSG_LBUTTONDOWN:
      if (!CanClick() || !HitTest(msg->x, msg->y, true)) break;
      if (clickCallback) {
        clickCallback(rec.id, msg->x - ScreenLeft(), msg->y - ScreenTop());
        return 0;
      }
      // JumpMapView returns after taking the button release itself, so the command below is
      // reported once the drag is over, and the release does not arrive here as a message of its
      // own.
      if (rec.id != OVERVIEW_NO_JUMP_ID) JumpMapView();
      msg->type = MSG_COMMAND;
      msg->id = rec.id;
      return 1;
    case MSG_LBUTTONUP:
      if (gMousePointer && gMousePointer->dragMode && gMousePointer->dragControlId == rec.id) EndDrag();
      if (CanClick() && HitTest(msg->x, msg->y, true)) return 1;
      break;
    case MSG_SET_CALLBACK:
      if (msg->id == rec.id) drawCallback = reinterpret_cast<CustomDrawCallback>(msg->a);
      break;
    case MSG_RECALC_OVERVIEW:
      ComputeScale();
      break;
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void OverviewMap::OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) {
  // Reset before the callbacks and copied to hoverRow after them, so a value that a callback
  // stores here becomes the hover row. A row other than -1 also makes the next call report the
  // state again.
  hoverValue = -1;
  const i32 rx = x - ScreenLeft(), ry = y - ScreenTop();
  if (reportMove && hoverCallback) hoverCallback(rec.id, rx, ry);
  const bool alreadyHover = gHoverControl == this;
  if (reportState && hoverStateCallback && !(alreadyHover && hoverRow == -1 && hoverColumn == -1)) {
    hoverStateCallback(rec.id, alreadyHover, 1, rx, ry, -1, -1);
  }
  hoverRow = static_cast<i16>(hoverValue);
  hoverColumn = -1;
  // Both report flags are passed as 0 because the reports were made above.
  Control::OnMouseEnter(x, y, 0, 0);
}

void OverviewMap::Draw() {
  if (gAnimationPass || !IsShown()) return;
  const i32 left = ScreenLeft(), top = ScreenTop();
  if (drawCallback) drawCallback(rec.id, -1, 0, -1, left, top, rec.width, rec.height, 0);
  if (WantsOutline()) DrawOutline(left, top, rec.width, rec.height);
}

void OverviewMap::OnRepeat(i32 phase, i32 direction, i32 count) {
  if (phase != 1 || direction < 0 || direction > 7 || gMapWidth <= 0 || gMapHeight <= 0) return;
  // Integer steps that grow with the repeats: count 1 gives 20 / 6 = 3, count 3 gives 10, and
  // count 6 or more gives 20.
  const i32 step = std::min(count, static_cast<i32>(REPEAT_STEP_MAX_COUNT)) * REPEAT_STEP_SCALE / REPEAT_STEP_MAX_COUNT;
  // The step is scaled by the share of the map that is shown: an area of 50 cells on a map of 100
  // moves 10 cells at step 20.
  const double dx = static_cast<double>(areaWidth) * step * kEdgeDirectionDX[direction] / gMapWidth;
  const double dy = static_cast<double>(areaHeight) * step * kEdgeDirectionDY[direction] / gMapHeight;
  if (ScrollBy(static_cast<f32>(dx), static_cast<f32>(dy))) gRedrawPending[0] = 1;
}
