// The track tool's hover and drag (declared in scenario/track_drag.h).
#include "scenario/track_drag.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "gui/control.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/map_tool_actions.h"
#include "scenario/tool_refusals.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/route_search.h"
#include "world/territory.h"
#include "world/track_lay.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

TrackDrag gTrackDrag = {0, -1, -1, -1, -1, -1, -100, -100};
i32 gTrackDragActive = 0;

namespace {

enum : i32 {
  kShapeRoute = 10,
  kShapeNoRoute = 16,
  kStatusTrack = 2,
  kHoldMs = 3000,
  kSoundLay = 75,
  kTrackRight = 2,  // a company's per-territory right to lay track
  kTextParentRefuses = 2266,
  kTextNoJoin = 2267,
  kTextNoJoinHere = 2268,
  kTextAllowance = 3320,
  kTextNoRoute = 532,
  kTextNoCashForTrack = 396,
};

// The route the last preview showed, for putting it back.
struct ShownRoute {
  i32 startX, startY, endX, endY;
};
ShownRoute gShownRoute = {-1, -1, -1, -1};

MapView* MainView() { return static_cast<MapView*>(FindMainMapView()); }

i32 Mode() { return std::clamp(gMapTool.extra, 0, TRACK_SNAP_MODES - 1); }

// Previews the route with the tool's options; true when one was found.
bool Preview(i32 sx, i32 sy, i32 ex, i32 ey, i32 noCurves) {
  gShownRoute = {sx, sy, ex, ey};
  return PostLayTrack(gLocalCompanyId, sx, sy, ex, ey, -1, -1, 1, gTrackOptions.doubleTrack ? 0 : 1,
                      gTrackOptions.electric, gTrackOptions.grade, noCurves) != 0;
}

// Previews from the start to the end; with an offset mode and no route, the
// end moves by the offset once more and it is tried again.
bool PreviewWithRetry(i32 sx, i32 sy, i32* ex, i32* ey, i32 noCurves, i32 rotation) {
  if (Preview(sx, sy, *ex, *ey, noCurves)) return true;
  if (Mode() < TRACK_SNAP_OFFSETS) return false;
  i32 dx = 0, dy = 0;
  GetTrackSnapOffset(Mode(), rotation, sx, sy, &dx, &dy);
  *ex += dx, *ey += dy;
  return IsCellOnMap(*ex, *ey) && Preview(sx, sy, *ex, *ey, noCurves);
}

void SetShape(i32 shape) {
  if (gMousePointer) gMousePointer->SetShape(shape);
}

// The parent's name when the company lacks the track right in the cell's
// territory and that territory is a child of another; else null.
const char* RefusingParent(i32 x, i32 y) {
  const Company* company = GetLocalCompany();
  if (!company || !IsCellOnMap(x, y)) return nullptr;
  const i32 t = GetMapCell(x, y)->territory;
  if (company->territories[t].rights & kTrackRight) return nullptr;
  const Territory* territory = GetTerritoryByIndex(t);
  if (!territory || territory->topLevel) return nullptr;
  const Territory* parent = GetTerritory(territory->parentId);
  return parent ? parent->name : nullptr;
}

// The status line of a refused preview: text 2266 when the parent
// territory refuses; else the route's text (the join rules' on a hover that
// no end may join, else the allowance's or the plain refusal) with the
// reason under it.
void ShowNoRoute(i32 x, i32 y, bool hover, i32 ex, i32 ey) {
  char text[512];
  const i32 held = hover ? 0 : 1;
  if (const char* parent = RefusingParent(x, y)) {
    SetStatusText(FormatText(text, sizeof text, GetText(kTextParentRefuses), parent), kStatusTrack, 0, held, 0);
    return;
  }
  i32 number = kTextNoRoute;
  if (!hover || CanCompanyJoinTrackAt(gLocalCompanyId, x, y) || CanCompanyJoinTrackAt(gLocalCompanyId, ex, ey))
    number = gTrackAllowanceExceeded ? kTextAllowance : kTextNoRoute;
  else
    number = gGameState.RuleFlags[RULE_JOIN_TRACK] ? kTextNoJoinHere : kTextNoJoin;
  const i32 sx = hover ? x : gTrackDrag.startX, sy = hover ? y : gTrackDrag.startY;
  const i32 reason = GetTrackRefusalTextNumber(gLocalCompanyId, sx, sy, ex, ey);
  SetStatusText(FormatToolRefusal(text, sizeof text, number, reason), kStatusTrack, 0, held, 0);
}

bool Filtered(const InputEvent* msg, const Viewport& view) {
  i32 t = 12 >> std::clamp(7 - view.zoom, 0, 31);
  if (Mode() >= TRACK_SNAP_OFFSETS) t = static_cast<i32>(0.6 * t);
  const i32 distance = std::abs(msg->x - gTrackDrag.lastPointerX) + std::abs(msg->y - gTrackDrag.lastPointerY);
  if (distance <= std::max(t, 2)) return true;
  gTrackDrag.lastPointerX = msg->x;
  gTrackDrag.lastPointerY = msg->y;
  return false;
}

void Step() {
  if (gStepForRedrawHook) gStepForRedrawHook(kHoldMs);
}

}  // namespace

void GetTrackSnapOffset(i32 mode, i32 rotation, i32 sx, i32 sy, i32* dx, i32* dy) {
  // Modes 2..5 at rotations 0 and 2, then at 1 and 3.
  static const i32 kOffsets[2][4][2] = {{{-1, -1}, {0, -1}, {1, -1}, {-1, 0}}, {{1, -1}, {-1, 0}, {-1, -1}, {0, -1}}};
  *dx = *dy = 0;
  if (mode < TRACK_SNAP_OFFSETS || mode >= TRACK_SNAP_MODES) return;
  const i32* o = kOffsets[rotation & 1][mode - TRACK_SNAP_OFFSETS];
  *dx = o[0], *dy = o[1];
  if (sx + *dx < 0 || sx + *dx >= gMapWidth) *dx = -*dx;
  if (sy + *dy < 0 || sy + *dy >= gMapHeight) *dy = -*dy;
  const i32 ex = sx + *dx, ey = sy + *dy;
  if (IsCellOnMap(ex, ey) && (GetMapCell(ex, ey)->terrain & TERRAIN_RIVER)) *dx *= 2, *dy *= 2;
}

void SnapTrackEnd(i32 sx, i32 sy, i32* ex, i32* ey) {
  const i32 dx = *ex - sx, dy = *ey - sy;
  const i32 a = dy == 0 ? 0 : static_cast<i32>(57.3 * std::atan(std::abs(static_cast<f64>(dx)) / std::abs(dy)));
  if (a > 22.5 && a < 67.5) {
    const i32 l = std::min(std::abs(dx), std::abs(dy));
    *ex = sx + (dx > 0 ? l : -l);
    *ey = sy + (dy > 0 ? l : -l);
  } else if (std::abs(dx) > std::abs(dy)) {
    *ey = sy;
  } else {
    *ex = sx;
  }
}

void TrackToolHover(InputEvent* msg, MapView* view, i32 x, i32 y) {
  if (!view || Filtered(msg, view->view)) return;
  if (gTrackDragActive) {
    UpdateTrackDrag(msg);
    return;
  }
  const i32 px = msg->x - view->ScreenLeft(), py = msg->y - view->ScreenTop();
  const i32 direction = ChooseFreeDirection(gLocalCompanyId, &view->view, x, y, px, py);
  if (gTrackPreviewActive && direction == gTrackDrag.startDirection && x == gTrackDrag.startX && y == gTrackDrag.startY)
    return;
  ++gScreenUpdateLock;
  gTrackDrag.startDirection = direction;
  gTrackDrag.startX = x;
  gTrackDrag.startY = y;
  i32 ex = x + gDirDX[direction & 7], ey = y + gDirDY[direction & 7];
  if (Mode() >= TRACK_SNAP_OFFSETS) {
    i32 dx = 0, dy = 0;
    GetTrackSnapOffset(Mode(), view->view.rotation, x, y, &dx, &dy);
    ex = x + dx, ey = y + dy;
  }
  bool found = false;
  if (IsCellOnMap(x, y) && IsCellOnMap(ex, ey)) {
    ClearTrackPreview(0, 1);
    found = PreviewWithRetry(x, y, &ex, &ey, Mode() > TRACK_SNAP_LINE ? 1 : 0, view->view.rotation);
  }
  SetShape(found ? kShapeRoute : kShapeNoRoute);
  if (!found) ShowNoRoute(x, y, true, ex, ey);
  --gScreenUpdateLock;
  Step();
}

void StartTrackDrag(InputEvent* msg) {
  MapView* view = GetEventMapView(msg);
  i32 x = -1, y = -1;
  if (!PickEventCell(msg, view, &x, &y)) return;
  gTrackDragActive = 1;
  gTrackDrag.startX = x;
  gTrackDrag.startY = y;
  gTrackDrag.endX = gTrackDrag.endY = -1;
  gTrackDrag.endSector = -1;
  InputEvent move = *msg;
  move.type = MSG_MOUSEMOVE;
  UpdateTrackDrag(&move);
}

void UpdateTrackDrag(InputEvent* msg) {
  MapView* view = GetEventMapView(msg);
  i32 x = -1, y = -1;
  bool inside = false;
  if (view) inside = view->Covers(msg->x, msg->y) && PickEventCell(msg, view, &x, &y);
  if (!inside) {
    if (gTrackDrag.endX >= 0) {
      CancelMapTool();
      SetShape(kShapeNoRoute);
    }
    gTrackDrag.endX = -1;
    return;
  }
  const i32 sx = gTrackDrag.startX, sy = gTrackDrag.startY;
  i32 sector = PickCellSector(&view->view, x, y, msg->x - view->ScreenLeft(), msg->y - view->ScreenTop());
  const i32 mode = Mode();
  if (mode == TRACK_SNAP_LINE) SnapTrackEnd(sx, sy, &x, &y);
  if (mode >= TRACK_SNAP_OFFSETS) {
    i32 dx = 0, dy = 0;
    GetTrackSnapOffset(mode, view->view.rotation, sx, sy, &dx, &dy);
    x = sx + dx, y = sy + dy;
  }
  if (x == gTrackDrag.endX && y == gTrackDrag.endY && sector == gTrackDrag.endSector) return;
  gTrackDrag.endX = x, gTrackDrag.endY = y, gTrackDrag.endSector = sector;
  i32 ex = x, ey = y;
  if (ex == sx && ey == sy) {
    sector = gTrackDrag.startDirection & 7;
    ex = sx + gDirDX[sector], ey = sy + gDirDY[sector];
  }
  ++gScreenUpdateLock;
  gTrackToolDragging = 1;
  ClearTrackPreview(0, 1);
  const bool found = IsCellOnMap(ex, ey) && PreviewWithRetry(sx, sy, &ex, &ey, mode > 0 ? 1 : 0, view->view.rotation);
  gTrackToolDragging = 0;
  SetShape(found ? kShapeRoute : kShapeNoRoute);
  if (!found) ShowNoRoute(x, y, false, x, y);
  --gScreenUpdateLock;
  Step();
}

void FinishTrackDrag(InputEvent*) {
  if (gTrackDrag.endX < 0 || !gTrackPreviewActive) {
    gTrackDragActive = 0;
    return;
  }
  const Company* company = GetLocalCompany();
  if (!gToolsEnabled && (!company || GetLedgerValue(company, 0) < gLastTrackCost)) {
    MessageBox(GetText(kTextNoCashForTrack), 1, 0, 0, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    gTrackDragActive = 0;
    ClearTrackPreview(1, 1);
    return;
  }
  ++gScreenUpdateLock;
  StopSound(&gSoundTable[kSoundLay]);
  PlaySound(&gSoundTable[kSoundLay], 0, 100, 0, 0);
  gTrackDragActive = 0;
  const ShownRoute route = gShownRoute;
  PostLayTrack(gLocalCompanyId, route.startX, route.startY, route.endX, route.endY, -1, -1, 0,
               gTrackOptions.doubleTrack ? 0 : 1, gTrackOptions.electric, gTrackOptions.grade, Mode() > 0 ? 1 : 0);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void CancelTrackDrag() {
  CancelMapTool();
  gTrackDragActive = 0;
  gTrackDrag.endX = gTrackDrag.endY = -1;
}

void TakeOffMapToolPreview(MapToolPreviewState* saved) {
  *saved = MapToolPreviewState{};
  if (gMapTool.building) {
    DeleteBuilding(gMapTool.building);
    gMapTool.building = 0;
    gMapTool.hoverX = gMapTool.hoverY = -1;
    saved->buildingRemoved = 1;
  }
  saved->laying[0] = gTrackToolDragging;
  saved->laying[1] = gTrackToolNoCurves;
  saved->laying[2] = gLastTrackCost;
  saved->laying[3] = gTrackDrag.endX;
  saved->laying[4] = gTrackDrag.endY;
  saved->laying[5] = gTrackDrag.endSector;
  gTrackToolDragging = gTrackToolNoCurves = 0;
  if (gTrackPreviewActive) {
    saved->trackShown = 1;
    saved->track[0] = gShownRoute.startX, saved->track[1] = gShownRoute.startY;
    saved->track[2] = gShownRoute.endX, saved->track[3] = gShownRoute.endY;
    ClearTrackPreview(0, 1);
  }
}

void PutBackMapToolPreview(const MapToolPreviewState* saved) {
  gTrackToolDragging = saved->laying[0];
  gTrackToolNoCurves = saved->laying[1];
  gTrackDrag.endX = saved->laying[3];
  gTrackDrag.endY = saved->laying[4];
  gTrackDrag.endSector = saved->laying[5];
  if (saved->trackShown && gMapTool.kind == MAP_TOOL_TRACK) {
    // The route again over the changed map; its cost is the new one.
    const i32 dragging = gTrackToolDragging;
    gTrackToolDragging = gTrackDragActive;
    Preview(saved->track[0], saved->track[1], saved->track[2], saved->track[3], Mode() > 0 ? 1 : 0);
    gTrackToolDragging = dragging;
  } else {
    gLastTrackCost = saved->laying[2];
  }
  // The pointer's move lets the tool rebuild what the change left stale.
  MapView* view = MainView();
  if (!view || !gMousePointer) return;
  InputEvent move = {};
  move.type = MSG_MOUSEMOVE;
  move.id = view->rec.id;
  move.source = view;
  gMousePointer->GetPosition(&move.x, &move.y);
  if (!view->Covers(move.x, move.y)) return;
  if (saved->buildingRemoved || saved->trackShown) UpdateMapToolHover(&move);
}
