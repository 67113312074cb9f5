// Overview maps: terrain, track, cities, the view frame, station markers and their pointing and dragging.
#include "mapview/overview_draw.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/font.h"
#include "engine/geometry.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/record_pool.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/overview_map.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "engine/input_queue.h"
#include "mapview/terrain_cache.h"
#include "mapview/viewport.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "truncate.h"
#include "world/city.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

// Object 0 stands for nothing hovered. A station is held by its id with x and y at -1, a track
// point by OVERVIEW_TRACK_POINT and its cell.
OverviewObject gOverviewHover = {0, -1, -1};
// Shared scratch of picking, measuring and dragging. DrawOverviewMarkers reads the request and the
// measured id and writes its results back here. requestX 0 means no pick is running, and a
// measured id of -1 asks for no station.
OverviewPickState gOverviewPick = {0, 0, 0, OVERVIEW_PICK_RADIUS, -1, {}, {}, {}, {}, 0, -1, -1};

namespace {

// Station frames are sums: a base for the owner, FRAME_HOVERED when hovered, and 1 to 10 for the
// stop's place in the selected train's schedule. A hovered foreign station that is the third stop
// gets 22 + 11 + 3 = 36. The bases lie 22 apart because the plain and the hovered set take 11
// frames each.
enum : i32 {
  FRAME_OWN = 0,
  FRAME_FOREIGN = 22,
  FRAME_SPECIAL = 44,
  FRAME_HOVERED = 11,
  FRAME_WAYPOINT = 67,
  FRAME_TRACK_POINT = 77,
  FRAME_DRAG_TRACK = 7,
  FRAME_DRAG_OWN = 11,
  FRAME_DRAG_FOREIGN = 33,
  FRAME_TRAIN = 17,
  FRAME_SELECTED_TRAIN = 9,
  MARKER_SIZE_ENTRY = 1,
  LABEL_GAP = 3,
  LABEL_ATTEMPTS = 13,
  TEXT_COLOUR_PLAIN = 0,
  TEXT_COLOUR_HIGHLIGHT = 1,
  DITHER_FACTOR = 5719271,
  DITHER_ROWS = 713,
  DITHER_STEP = 25,
  DITHER_START = 125,
  SYMBOL_PALETTE = 16,
};

// A box with its edges included.
struct Box {
  i32 left, top, right, bottom;
  // Since the edges belong to the box, left equal to right is still one pixel wide.
  bool Empty() const { return left > right || top > bottom; }
};

// The part of the rectangle a draw may touch: inside the surface and the changed area.
Box DrawArea(const Surface* target, i32 x1, i32 y1, i32 x2, i32 y2) {
  // The cut to gChangedArea is made whatever gClipToChangedArea says. A caller that draws into a
  // surface other than the screen must therefore set gChangedArea to suit it, as
  // DrawOverviewPicture does, and an empty changed area gives an empty box.
  Box a{std::max({x1, gChangedArea.left, 0}), std::max({y1, gChangedArea.top, 0}),
        std::min({x2, gChangedArea.right, target->width - 1}), std::min({y2, gChangedArea.bottom, target->height - 1})};
  return a;
}

bool EightBit(const Surface* s) { return (s->flags & SURF_8BIT) != 0; }

// Makes no bounds check: callers pass pixels already cut to DrawArea. The surface's width serves
// as its row stride, and an 8-bit surface keeps just the low byte of the value, a palette index.
void PutPixel(Surface* s, i32 x, i32 y, u16 value) {
  if (EightBit(s))
    static_cast<u8*>(s->pixels)[static_cast<size_t>(y) * s->width + x] = static_cast<u8>(value);
  else
    static_cast<u16*>(s->pixels)[static_cast<size_t>(y) * s->width + x] = value;
}

// Steps through pixels per cell: the integer part of 65536 / (s / 65536).
i64 CellStep(i32 scale) { return static_cast<i64>(65536.0 / (scale / 65536.0)); }

// The cell a pixel lies on along one axis.
i64 PixelToCell(i32 origin, i64 pixelOffset, i64 step) { return ((static_cast<i64>(origin) << 16) + pixelOffset * step) >> 16; }

// The block of a track cell along one axis: its first pixel.
i64 BlockStart(i32 x1, i32 block, i32 cell, i32 origin, i32 scale) {
  // With 3 pixels per cell (scale 196608, block 3), x1 10, origin 10 and cell 12 this gives 10 + 1
  // + 36 - 30 = 17. The origin's share is rounded apart from the cell's, so it shifts all blocks
  // equally and leaves their spacing alone.
  return x1 + ((block - 1) >> 1) + ((static_cast<i64>(cell) * scale) >> 16) - (static_cast<i64>(origin) * scale) / 65536;
}

// Rounds the pixels per cell up, so a block has at least one pixel at any positive scale: 32768
// gives 1, 65536 gives 1 and 163840 (2.5 pixels) gives 3.
i32 BlockSize(i32 scale) { return ((scale - 1) >> 16) + 1; }

u16 TrackColour(const TrackPiece& piece) {
  const bool own = piece.owner == gLocalCompanyId;
  // Tested before ownership and electrification, so under this rule a travelled piece looks the
  // same whoever owns it.
  if (gScenarioSettings.travelledTrackRule && (piece.flags & TRACK_TRAVELLED)) return RgbToPixel(31, 16, 16);
  if (piece.flags & TRACK_ELECTRIC) return own ? RgbToPixel(16, 0, 0) : RgbToPixel(31, 16, 16);
  return own ? RgbToPixel(0, 0, 0) : RgbToPixel(31, 0, 0);
}

bool HasTerritoryMark(const MapCell& cell) {
  // The decorations form a linked list through next, which ends where GetCellDecoration returns
  // null.
  for (const CellDecoration* d = GetCellDecoration(cell.decorations); d; d = GetCellDecoration(d->next))
    if (GetDecorationKind(*d) == 1) return true;
  return false;
}

// The overview control of an id with a usable scale, else null.
OverviewMap* FindOverview(i32 id) {
  // The cast also rejects a control of another class under this id. Both scales must be positive
  // because the drawing and the picking divide by them.
  OverviewMap* control = dynamic_cast<OverviewMap*>(FindControl(id));
  return control && control->scaleX > 0 && control->scaleY > 0 ? control : nullptr;
}

// A control's projection: rectangle, whole-cell origin and scales.
struct Projection {
  i32 x1, y1, x2, y2, ox, oy, sx, sy;
};

// x2 and y2 are the last pixels inside the control, hence the - 1. The cast cuts the area's
// fraction towards zero, so markers, terrain and picking all start from the same whole cell.
Projection ProjectionOf(OverviewMap* control) {
  const i32 left = control->ScreenLeft(), top = control->ScreenTop();
  return {left,
          top,
          left + control->rec.width - 1,
          top + control->rec.height - 1,
          static_cast<i32>(control->areaLeft),
          static_cast<i32>(control->areaTop),
          control->scaleX,
          control->scaleY};
}

// A bank number outside 0..63 or an empty bank slot gives null, which DrawSymbol and MarkerSize
// accept.
ImageEntry* Symbol(i32 bank, i32 frame) {
  ImageBank* b = bank >= 0 && bank < 64 ? gSharedBanks[bank] : nullptr;
  return b ? b->GetEntry(frame) : nullptr;
}

void DrawSymbol(i32 bank, i32 frame, i32 x, i32 y, const Box& clip) {
  // The passes that just measure or pick rely on this return: their empty changed area ends up
  // here as an empty clip.
  if (clip.Empty()) return;
  if (ImageEntry* entry = Symbol(bank, frame))
    DrawImage(entry, &gScreen, x, y, 1, clip.left, clip.top, clip.right, clip.bottom, SYMBOL_PALETTE, 0, LAYER_BASE | LAYER_TOP,
              ALPHA_NONE);
}

// The comparisons are strict, so rectangles that merely touch do not overlap: x 0 with width 10 is
// clear of x 10.
bool Overlaps(const OverviewRect& a, const OverviewRect& b) {
  return a.x < b.x + b.width && b.x < a.x + a.width && a.y < b.y + b.height && b.y < a.y + a.height;
}

// The marker corner of a cell: its centre's pixel less half the marker.
void MarkerCorner(const Projection& p, i32 mw, i32 mh, i32 cx, i32 cy, i32* x, i32* y) {
  *x = TruncateToI32((cx + 0.5 - p.ox) * p.sx / 65536.0 + p.x1 - mw / 2);
  *y = TruncateToI32((cy + 0.5 - p.oy) * p.sy / 65536.0 + p.y1 - mh / 2);
}

// One entry's size serves for the markers of all frames. Without the image the size is 0 by 0, and
// a marker's corner falls on its cell's centre.
void MarkerSize(i32* mw, i32* mh) {
  ImageBox box{0, 0, 0, 0};
  if (ImageEntry* entry = Symbol(BANK_STATION_SYMBOLS, MARKER_SIZE_ENTRY)) GetImageBounds(&box, entry, 0);
  *mw = box.width;
  *mh = box.height;
}

// Index of the last stop (not a waypoint) of the train naming the station, -1 when none.
i32 LastStopAt(const Train* train, i32 station) {
  // The scan runs to the end without stopping early, so a station visited twice, as stops 1 and 4,
  // gives 4. A null train skips the loop and gives -1.
  i32 k = -1;
  for (i32 i = 0; train && i < train->stopCount; ++i) {
    const TrainStop* stop = GetTrainStop(train, i);
    if (stop && !(stop->flags & STOP_FLAG_WAYPOINT) && stop->station == station) k = i;
  }
  return k;
}

// Runs f with clipping on and an empty changed area: a pass that draws nothing.
template <typename F>
void WithoutDrawing(F f) {
  // DrawArea turns this area into left >= 10000 and right <= -1, which is empty on any surface,
  // while the code outside the drawing calls still runs. Both globals are put back afterwards
  // because the real painting uses them.
  const ChangedArea saved = gChangedArea;
  const i32 savedClip = gClipToChangedArea;
  gClipToChangedArea = 1;
  gChangedArea = ChangedArea{10000, 10000, -1, -1};
  f();
  gChangedArea = saved;
  gClipToChangedArea = savedClip;
}

void InvalidateAround(const Projection& p, const OverviewObject& object) {
  i32 cx = object.x, cy = object.y;
  if (object.object == 0) return;
  // A station found by the pick carries no cell of its own (x and y are -1), so its position is
  // looked up here. A station that no longer exists marks nothing.
  if (object.object != OVERVIEW_TRACK_POINT) {
    const Station* station = GetStation(object.object);
    if (!station) return;
    cx = station->x;
    cy = station->y;
  }
  const i32 px = TruncateToI32((cx + 0.5 - p.ox) * p.sx / 65536.0) + p.x1;
  const i32 py = TruncateToI32((cy + 0.5 - p.oy) * p.sy / 65536.0) + p.y1;
  // The box is cut to the control's rectangle so that hovering near an edge does not repaint its
  // neighbours.
  InvalidateRect(std::max(px - OVERVIEW_HOVER_BOX_X, p.x1), std::max(py - OVERVIEW_HOVER_BOX_Y, p.y1),
                 std::min(px + OVERVIEW_HOVER_BOX_X, p.x2), std::min(py + OVERVIEW_HOVER_BOX_Y, p.y2));
}

}  // namespace

// Tries below, above, right and left of the marker in turn. For a 10 by 10 marker at (100, 50) and
// a 40 by 12 text these are (85, 63), (85, 35), (113, 49) and (57, 49). The first eight attempts
// want a place inside the rectangle and clear of the avoided boxes; later ones settle for less.
OverviewRect PlaceOverviewLabel(i32 cornerX, i32 cornerY, i32 mw, i32 mh, i32 tw, i32 th, i32 x1, i32 y1, i32 x2,
                                i32 y2, const std::vector<OverviewRect>& avoided) {
  OverviewRect r{0, 0, tw, th};
  for (i32 j = 0; j < LABEL_ATTEMPTS; ++j) {
    switch (j % 4) {
      case 0: r.x = cornerX + mw / 2 - tw / 2, r.y = cornerY + mh + LABEL_GAP; break;
      case 1: r.x = cornerX + mw / 2 - tw / 2, r.y = cornerY - th - LABEL_GAP; break;
      case 2: r.x = cornerX + mw + LABEL_GAP, r.y = cornerY + mh / 2 - th / 2; break;
      default: r.x = cornerX - tw - LABEL_GAP, r.y = cornerY + mh / 2 - th / 2; break;
    }
    // The last attempt is number 12, and 12 % 4 is 0, so the place below the marker is taken even
    // when it sticks out. The caller has to clip the text.
    if (j == LABEL_ATTEMPTS - 1) break;
    const bool inside = r.x >= x1 && r.y >= y1 && r.x + tw - 1 <= x2 && r.y + th - 1 <= y2;
    if (!inside) continue;
    // From the ninth attempt on, lying inside the rectangle is enough and overlaps are accepted.
    if (j >= 8) break;
    bool clear = true;
    for (const OverviewRect& a : avoided) clear = clear && !Overlaps(r, a);
    if (clear) break;
  }
  return r;
}

// Works backwards from pixels: each pixel of the area is turned into a map cell, whose terrain
// class and shade pick a row of the colour table and whose dither value picks the entry in that
// row.
void DrawOverviewTerrain(Surface* target, i32 x1, i32 y1, i32 x2, i32 y2, i32 ox, i32 oy, i32 sx, i32 sy) {
  if (sx <= 0 || sy <= 0 || !target || !target->pixels || !gMapCells || !gTerrainColourVariants) return;
  const Box a = DrawArea(target, x1, y1, x2, y2);
  if (a.Empty()) return;
  // These are cells per pixel in 16.16 fixed point. At 4 pixels per cell (262144) the step is
  // 16384, so with origin 20 the pixel at offset 10 lies at 22.5 and shows cell 22.
  const i64 ix = CellStep(sx), iy = CellStep(sy);
  const bool tableEight = ColourTablesAreEightBit();
  const u16 outside = EightBit(target) ? gBlackIndex : 0;
  for (i32 row = a.top; row <= a.bottom; ++row) {
    const i64 cy = PixelToCell(oy, row - y1, iy);
    // The product wraps in 32 bits; the remainder keeps the dividend's sign.
    const i32 product = static_cast<i32>(static_cast<u32>(row) * static_cast<u32>(DITHER_FACTOR));
    // Taking DITHER_STEP times a.left off here makes the value depend on the pixel's own column
    // and row, not on where the area begins, so a partial repaint joins the old pixels without a
    // seam. The divisor shrinks down the surface and is held at 1 from row 712 on, where the
    // remainder is 0.
    u32 w = static_cast<u32>(product % std::max(DITHER_ROWS - row, 1)) + DITHER_START -
            static_cast<u32>(DITHER_STEP) * static_cast<u32>(a.left);
    // The dither step sits in the loop header so that pixels outside the map, which take the
    // continue, advance it as well. Unsigned wrapping does no harm because just the low five bits
    // are used.
    for (i32 px = a.left; px <= a.right; ++px, w -= DITHER_STEP) {
      const i64 cx = PixelToCell(ox, px - x1, ix);
      // PixelToCell rounds down, so a pixel just left of or above the map gives -1 and not cell 0.
      if (cx < 0 || cy < 0 || cx >= gMapWidth || cy >= gMapHeight) {
        PutPixel(target, px, row, outside);
        continue;
      }
      const i32 x = static_cast<i32>(cx), y = static_cast<i32>(cy);
      // The table holds 32 shades of 32 dither entries for each class: class 2, shade 16 and
      // dither 5 give 2048 + 512 + 5 = 2565. The shade comes from the vertex grid, whose rows are
      // gVertexWidth long, not gMapWidth.
      const i32 index = GetCellTerrainClass(*GetMapCell(x, y)) * 1024 + (gHeightGrid[x + y * gVertexWidth].shade & 31) * 32 +
                        static_cast<i32>(w & 31);
      PutPixel(target, px, row,
               tableEight ? static_cast<const u8*>(gTerrainColourVariants)[index]
                          : static_cast<const u16*>(gTerrainColourVariants)[index]);
    }
  }
}

// Works forwards from cells, unlike the terrain: each cell with something to show paints a block
// of bw by bh pixels, so a line of track stays unbroken even when a cell is smaller than a pixel.
void DrawOverviewTrack(Surface* target, i32 x1, i32 y1, i32 x2, i32 y2, i32 ox, i32 oy, i32 sx, i32 sy,
                       i32 territoryMarks) {
  if (sx <= 0 || sy <= 0 || !target || !target->pixels || !gMapCells) return;
  const Box a = DrawArea(target, x1, y1, x2, y2);
  if (a.Empty()) return;
  const i32 bw = BlockSize(sx), bh = BlockSize(sy);
  // Cells whose blocks may reach the area, two more on every side, never the outer ring.
  auto range = [](i32 from, i32 to, i32 x1, i32 origin, i32 scale, i32 block, i32 last) {
    // An estimate that may be too wide but saves walking the whole map. With origin 10, 3 pixels
    // per cell, a block of 3 and an area starting 40 pixels in, low is 10 + 12 - 2 = 20. The tests
    // in the loops below then drop the blocks that miss the area.
    const i64 low = origin + ((static_cast<i64>(from - x1) - block) << 16) / scale - 2;
    const i64 high = origin + (static_cast<i64>(to - x1) << 16) / scale + 2;
    return std::pair<i32, i32>(static_cast<i32>(std::max<i64>(low, 1)), static_cast<i32>(std::min<i64>(high, last - 1)));
  };
  const auto [cx0, cx1] = range(a.left, a.right, x1, ox, sx, bw, gMapWidth - 1);
  const auto [cy0, cy1] = range(a.top, a.bottom, y1, oy, sy, bh, gMapHeight - 1);
  for (i32 y = cy0; y <= cy1; ++y) {
    const i64 top = BlockStart(y1, bh, y, oy, sy);
    if (top > a.bottom || top + bh - 1 < a.top) continue;
    for (i32 x = cx0; x <= cx1; ++x) {
      const i64 left = BlockStart(x1, bw, x, ox, sx);
      if (left > a.right || left + bw - 1 < a.left) continue;
      const MapCell& cell = *GetMapCell(x, y);
      u16 colour;
      // The order decides what a cell shows: track hides everything else, and with territoryMarks
      // on rivers and roads are left out altogether, since an unmarked cell is skipped.
      if (const TrackPiece* piece = GetCellTrackPiece(&cell)) {
        colour = TrackColour(*piece);
      } else if (territoryMarks) {
        if (!HasTerritoryMark(cell)) continue;
        colour = gOverviewTrackColours[2];
      } else if (cell.terrain & TERRAIN_RIVER) {
        colour = gOverviewTrackColours[0];
      } else if (cell.cover & COVER_ROAD) {
        colour = gOverviewTrackColours[1];
      } else {
        continue;
      }
      // Block sizes are rounded up, so neighbours can overlap and the later cell wins. At 2.5
      // pixels per cell blocks 3 wide start 0, 2 and 5 pixels along, which leaves no gaps.
      for (i64 py = std::max<i64>(top, a.top); py <= std::min<i64>(top + bh - 1, a.bottom); ++py)
        for (i64 px = std::max<i64>(left, a.left); px <= std::min<i64>(left + bw - 1, a.right); ++px)
          PutPixel(target, static_cast<i32>(px), static_cast<i32>(py), colour);
    }
  }
}

void DrawOverviewCities(i32 id) {
  OverviewMap* control = FindOverview(id);
  if (!control || !gScreen.pixels || !gCityPool) return;
  const Projection p = ProjectionOf(control);
  const Box a = DrawArea(&gScreen, p.x1, p.y1, p.x2, p.y2);
  if (a.Empty()) return;
  const u16 colour = RgbToPixel(26, 26, 26);
  for (i32 n = 0; City* city = GetCityByIndex(n); ++n) {
    // The position is checked before GetMapCell is called, so a centre off the map is skipped
    // without reading a cell.
    if (city->placeKind != 0 || !IsCellOnMap(city->centreX, city->centreY) ||
        IsWaterCell(*GetMapCell(city->centreX, city->centreY)))
      continue;
    const i64 x = p.x1 + ((static_cast<i64>(city->centreX - p.ox) * p.sx) >> 16);
    const i64 y = p.y1 + ((static_cast<i64>(city->centreY - p.oy) * p.sy) >> 16);
    // The margin of one pixel keeps a city whose centre lies just outside the area but whose plus
    // still reaches into it. Each of the five pixels is then tested by itself.
    if (x < a.left - 1 || x > a.right + 1 || y < a.top - 1 || y > a.bottom + 1) continue;
    static const i32 kPlus[5][2] = {{0, 0}, {-1, 0}, {1, 0}, {0, -1}, {0, 1}};
    for (const auto& d : kPlus) {
      const i64 px = x + d[0], py = y + d[1];
      if (px >= a.left && px <= a.right && py >= a.top && py <= a.bottom)
        PutPixel(&gScreen, static_cast<i32>(px), static_cast<i32>(py), colour);
    }
  }
}

void DrawOverviewViewFrame(i32 id) {
  OverviewMap* control = FindOverview(id);
  if (!control || !gScreen.pixels || !GetMainMapViewState()) return;
  i32 x[4], y[4];
  if (!control->GetViewCorners(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3])) return;
  // The area is taken before the clip switch is turned off, and an empty one returns while no
  // global has been changed yet.
  const ChangedArea area = gChangedArea;
  if (area.left > area.right || area.top > area.bottom) return;
  const i32 savedClip = gClipToChangedArea;
  // DrawLine is handed the changed area as its own clip rectangle below, so the global clipping is
  // switched off for these lines and put back at the end.
  gClipToChangedArea = 0;
  const u16 white = RgbToPixel(31, 31, 31);
  auto line = [&](i32 ax, i32 ay, i32 bx, i32 by) {
    DrawLine(&gScreen, ax, ay, bx, by, white, 1, area.left, area.top, area.right - area.left + 1,
             area.bottom - area.top + 1, 0);
  };
  // Corners: 0 top-left, 1 top-right, 2 bottom-right, 3 bottom-left.
  line(x[0], y[0], x[1], y[1]);
  line(x[0], y[0], x[3], y[3]);
  line(x[2], y[2], x[1], y[1]);
  line(x[2], y[2], x[3], y[3]);
  const i32 rotation = GetMainViewRotation() & 3;
  // Thickens the view's bottom side, between corners 3 and 2, by two more lines shifted inwards.
  // The overview does not turn with the view, so inwards depends on the rotation: up and left at
  // 0, up and right at 1, down and right at 2, down and left at 3.
  for (i32 k = 1; k <= 2; ++k) {
    switch (rotation) {
      case 0: line(x[3], y[3] - k, x[2] - k, y[2]); break;
      case 1: line(x[3] + k, y[3], x[2], y[2] - k); break;
      case 2: line(x[3], y[3] + k, x[2] + k, y[2]); break;
      default: line(x[3] - k, y[3], x[2], y[2] + k); break;
    }
  }
  gClipToChangedArea = savedClip;
}

// Serves painting, picking and measuring with one set of positions, so what the pointer hits is
// what was painted. Waypoints come first, then stations, the hovered label and the trains, later
// ones lying on top. FindOverviewObject and DragOverviewObject run it inside WithoutDrawing and
// read the results from gOverviewPick.
void DrawOverviewMarkers(i32 x1, i32 y1, i32 x2, i32 y2, i32 ox, i32 oy, i32 sx, i32 sy, i32 withTrains,
                         i32 selectedTrain) {
  if (sx <= 0 || sy <= 0 || !gMapCells) return;
  const Projection p{x1, y1, x2, y2, ox, oy, sx, sy};
  // Without screen pixels the area is empty, but picking and measuring still work.
  const Box area = gScreen.pixels ? DrawArea(&gScreen, x1, y1, x2, y2) : Box{0, 0, -1, -1};
  i32 mw = 0, mh = 0;
  MarkerSize(&mw, &mh);
  const Train* selected = selectedTrain > 0 ? GetTrain(selectedTrain) : nullptr;
  std::vector<OverviewRect> avoided;
  avoided.reserve(static_cast<size_t>(gStationPool ? gStationPool->GetCount() : 0) + 1);
  i32 cx = 0, cy = 0;
  // Runs from the last stop to the first, so where waypoints overlap the earlier one ends up on
  // top. The tenth and later stops share the last frame: index 12 gives 67 + 9 = 76.
  for (i32 i = selected ? selected->stopCount - 1 : -1; i >= 0; --i) {
    const TrainStop* stop = GetTrainStop(selected, i);
    if (!stop || !(stop->flags & STOP_FLAG_WAYPOINT)) continue;
    MarkerCorner(p, mw, mh, stop->x, stop->y, &cx, &cy);
    DrawSymbol(BANK_STATION_SYMBOLS, FRAME_WAYPOINT + std::min(i, 9), cx, cy, area);
  }
  // Pass 0: every station's marker; the pick and the measuring.
  const bool special = gScenarioSettings.specialDeliveryRule != 0;
  for (i32 n = 0; Station* station = GetStationByIndex(n); ++n) {
    if (station->removed) continue;
    MarkerCorner(p, mw, mh, station->x, station->y, &cx, &cy);
    // The margin of 2 is smaller than LABEL_GAP, so a station's own box does not push away the
    // label placed beside it.
    avoided.push_back({cx - 2, cy - 2, mw + 4, mh + 4});
    // The special delivery mark outranks ownership: a marked station looks the same whoever owns
    // it while the rule is on.
    i32 frame = special && station->marked ? FRAME_SPECIAL : station->owner == gLocalCompanyId ? FRAME_OWN : FRAME_FOREIGN;
    if (gOverviewHover.object == station->id) frame += FRAME_HOVERED;
    const i32 k = LastStopAt(selected, station->id);
    if (k >= 0) frame += std::min(k, 9) + 1;
    DrawSymbol(BANK_STATION_SYMBOLS, frame, cx, cy, area);
    if (gOverviewPick.requestX != 0) {
      const i32 d = GetDistance(gOverviewPick.requestX, gOverviewPick.requestY, cx + mw / 2, cy + mh / 2);
      // bestDistance starts at the pick radius, so a station must be nearer than that, and of two
      // equally near ones the first in the pool is kept.
      if (d < gOverviewPick.bestDistance) {
        gOverviewPick.pickedStation = station->id;
        gOverviewPick.bestDistance = d;
      }
    }
    if (gOverviewPick.measured == station->id) gOverviewPick.marker = {cx, cy, mw, mh};
  }
  // Pass 1: the hovered object's label.
  const OverviewObject hover = gOverviewHover;
  const char* text = nullptr;
  bool isStation = false;
  if (hover.object == OVERVIEW_TRACK_POINT) {
    MarkerCorner(p, mw, mh, hover.x, hover.y, &cx, &cy);
    DrawSymbol(BANK_STATION_SYMBOLS, FRAME_TRACK_POINT, cx, cy, area);
    gOverviewPick.marker = {cx, cy, mw, mh};
    text = GetText(TEXT_TRACK_POINT);
  } else if (const Station* station = hover.object > 0 ? GetStation(hover.object) : nullptr) {
    // The corner is worked out again because cx and cy still hold the last station of the loop
    // above.
    MarkerCorner(p, mw, mh, station->x, station->y, &cx, &cy);
    text = station->name;
    isStation = true;
  }
  Font* font = gUseFonts[1];
  if (text && font) {
    // One byte longer than the field and filled with zeros, so the copy ends in a zero even when
    // the station's name fills its field.
    char name[sizeof Station::name + 1] = {};
    strncpy(name, text, sizeof name - 1);
    i32 tw = 0;
    const i32 th = MeasureTextHeight(font, isStation ? name : text, OVERVIEW_LABEL_WIDTH, &tw);
    const OverviewRect r = PlaceOverviewLabel(cx, cy, mw, mh, tw, th, x1, y1, x2, y2, avoided);
    const Box clip{std::max(area.left, x1), std::max(area.top, y1), std::min(area.right, x2), std::min(area.bottom, y2)};
    if (!clip.Empty())
      DrawText(font, &gScreen, isStation ? name : text, r.x, r.y, tw + 2, th,
               isStation ? TEXT_COLOUR_HIGHLIGHT : TEXT_COLOUR_PLAIN, TEXT_LEFT, TEXT_VALIGN_TOP, 1, clip.left,
               clip.top, clip.right, clip.bottom, 0);
    // A track point's label is recorded on any pass, a station's just when it is the one being
    // measured.
    if (!isStation || gOverviewPick.measured == hover.object) gOverviewPick.label = r;
    avoided.push_back({r.x - 2, r.y - 2, r.width + 4, r.height + 4});
  }
  if (!withTrains) return;
  auto drawTrain = [&](const Train* train, i32 base) {
    const TrainCar* head = GetTrainHead(train);
    // A train without a head car, or whose head is not on the map, has no place to show.
    if (!head || !head->onMap) return;
    const i64 x = x1 + ((static_cast<i64>(head->cellX - ox) * sx) >> 16);
    const i64 y = y1 + ((static_cast<i64>(head->cellY - oy) * sy) >> 16);
    DrawSymbol(BANK_TRAIN_SYMBOLS, head->heading + base, static_cast<i32>(x), static_cast<i32>(y), area);
  };
  // The selected train is left out here and drawn after the loop, so it lies over the others and
  // uses its own set of frames. Other companies' trains appear while the special delivery rule is
  // on.
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n)
    if (train != selected && (special || train->company == gLocalCompanyId)) drawTrain(train, FRAME_TRAIN);
  if (selected) drawTrain(selected, FRAME_SELECTED_TRAIN);
}

// Takes its geometry from the control and ignores the rectangle arguments. The terrain must come
// first because it fills every pixel of the area; the rest is laid over it. Cities and the view
// frame belong to the main overview, markers and trains to the train detail one.
void DrawOverviewMap(i32 id, i32, i32, i32, i32, i32, i32, i32, i32) {
  OverviewMap* control = FindOverview(id);
  if (!control || !gScreen.pixels) return;
  const Projection p = ProjectionOf(control);
  DrawOverviewTerrain(&gScreen, p.x1, p.y1, p.x2, p.y2, p.ox, p.oy, p.sx, p.sy);
  const i32 marks = id == OVERVIEW_TRAIN_DETAIL_ID && gScenarioSettings.territoryBalance;
  DrawOverviewTrack(&gScreen, p.x1, p.y1, p.x2, p.y2, p.ox, p.oy, p.sx, p.sy, marks);
  if (id == OVERVIEW_MAP_CONTROL) {
    DrawOverviewCities(id);
    DrawOverviewViewFrame(id);
  } else if (id == OVERVIEW_TRAIN_DETAIL_ID) {
    DrawOverviewMarkers(p.x1, p.y1, p.x2, p.y2, p.ox, p.oy, p.sx, p.sy, 1, gSelectedTrainId);
  }
}

// x and y are relative to the control. A station within the pick radius wins; failing that, the
// nearest track cell within about 16 pixels is returned as a track point.
OverviewObject FindOverviewObject(i32 id, i32 x, i32 y) {
  OverviewMap* control = FindOverview(id);
  if (!control || !gMapCells) return {0, -1, -1};
  const Projection p = ProjectionOf(control);
  // Raised to at least 1 because a requestX of 0 means that no pick is wanted.
  gOverviewPick.requestX = std::max(x + p.x1, 1);
  gOverviewPick.requestY = y + p.y1;
  gOverviewPick.pickedStation = 0;
  gOverviewPick.bestDistance = OVERVIEW_PICK_RADIUS;
  // Holding Ctrl skips the stations, which lets the user pick the track under or beside one.
  if (!(gInputFlags & INPUT_CTRL))
    WithoutDrawing([&] { DrawOverviewMarkers(p.x1, p.y1, p.x2, p.y2, p.ox, p.oy, p.sx, p.sy, 0, gSelectedTrainId); });
  OverviewObject found{0, -1, -1};
  if (gOverviewPick.pickedStation) {
    found = {gOverviewPick.pickedStation, -1, -1};
  } else {
    const f64 scale = p.sx / 65536.0;
    const i64 cx = static_cast<i64>(x / scale + p.ox), cy = static_cast<i64>(y / scale + p.oy);
    // A tiny scale reaches far: the search keeps to the map.
    const f64 reach = std::min(16 / scale, 1000.0);
    const i64 t = static_cast<i64>(reach);
    const i64 xa = std::max<i64>(cx - t, 0), xb = std::min<i64>(cx + t, gMapWidth - 1);
    const i64 ya = std::max<i64>(cy - t, 0), yb = std::min<i64>(cy + t, gMapHeight - 1);
    i64 best = -1;
    for (i64 ty = ya; ty <= yb; ++ty)
      for (i64 tx = xa; tx <= xb; ++tx) {
        if (!GetMapCell(static_cast<i32>(tx), static_cast<i32>(ty))->trackPiece) continue;
        const i64 d = GetDistance(static_cast<i32>(tx), static_cast<i32>(ty), static_cast<i32>(cx), static_cast<i32>(cy));
        // The strict comparison keeps the first of equally near cells, in row order from the top.
        if (best < 0 || d < best) {
          best = d;
          found = {OVERVIEW_TRACK_POINT, static_cast<i32>(tx), static_cast<i32>(ty)};
        }
      }
  }
  // Ends the request; left set, the next ordinary paint would go on picking.
  gOverviewPick.requestX = 0;
  return found;
}

void HoverOverviewMap(i32 id, i32 x, i32 y) {
  OverviewMap* control = FindOverview(id);
  if (!control) return;
  const OverviewObject found = FindOverviewObject(id, x, y);
  const OverviewObject old = gOverviewHover;
  // The cell is compared too, because moving from one track point to another leaves the object
  // value unchanged.
  if (found.object != old.object || found.x != old.x || found.y != old.y) {
    const Projection p = ProjectionOf(control);
    // Both places are marked: the old one to wipe its highlight and label, the new one to show
    // them.
    InvalidateAround(p, old);
    InvalidateAround(p, found);
    gOverviewHover = found;
    gRedrawPending[0] = 1;
  }
  control->pointedId = found.object ? found.object : -1;
  control->pointedX = found.x;
  control->pointedY = found.y;
}

void DragOverviewObject(i32 id, i32 x, i32 y) {
  OverviewMap* control = FindOverview(id);
  if (!control) return;
  const OverviewObject found = FindOverviewObject(id, x, y);
  if (found.object == 0) return;
  const Projection p = ProjectionOf(control);
  // The found object is made the hovered one for a single undrawn pass, so that the pass places
  // its label as if it were hovered. The real hover state is put back before returning.
  const OverviewObject savedHover = gOverviewHover;
  gOverviewHover = found;
  // A track point needs no id here, since its marker and label are recorded whenever it is
  // hovered.
  gOverviewPick.measured = found.object == OVERVIEW_TRACK_POINT ? -1 : found.object;
  gOverviewPick.marker = gOverviewPick.label = OverviewRect{0, 0, 0, 0};
  WithoutDrawing([&] { DrawOverviewMarkers(p.x1, p.y1, p.x2, p.y2, p.ox, p.oy, p.sx, p.sy, 0, gSelectedTrainId); });
  gOverviewPick.measured = -1;
  gOverviewHover = savedHover;
  const OverviewRect& m = gOverviewPick.marker;
  // Without a label (no font) the image is the marker alone.
  if (gOverviewPick.label.width == 0 && gOverviewPick.label.height == 0) gOverviewPick.label = {m.x, m.y, 0, 0};
  const OverviewRect& l = gOverviewPick.label;
  // The drag image is the box around marker and label, and both are stored relative to its corner.
  // A marker at (100, 50) of 10 by 10 with a label at (85, 63) of 40 by 12 gives an image of 40 by
  // 25, the marker at (15, 0) and the label at (0, 13).
  const i32 left = std::min(m.x, l.x), top = std::min(m.y, l.y);
  gOverviewPick.dragMarker = {m.x - left, m.y - top, m.width, m.height};
  gOverviewPick.dragLabel = {l.x - left, l.y - top, l.width, l.height};
  gOverviewPick.dragObject = found.object;
  gOverviewPick.dragX = found.x;
  gOverviewPick.dragY = found.y;
  const i32 width = std::max(m.x + m.width, l.x + l.width) - left;
  const i32 height = std::max(m.y + m.height, l.y + l.height) - top;
  // The last two values are the marker's centre within the image, (20, 5) in the example above.
  control->BeginDrag(found.object, width, height, gOverviewPick.dragMarker.x + m.width / 2,
                     gOverviewPick.dragMarker.y + m.height / 2);
}

// Here x and y are the image's top left corner. The layout comes from gOverviewPick, so
// DragOverviewObject must have run for this object first.
void DrawOverviewDragImage(i32, i32 object, i32 x, i32 y, i32 clipOn, i32 clipLeft, i32 clipTop, i32 clipRight,
                           i32 clipBottom) {
  const char* text = nullptr;
  i32 frame = FRAME_DRAG_TRACK;
  char name[sizeof Station::name + 1] = {};
  if (object == OVERVIEW_TRACK_POINT) {
    text = GetText(TEXT_TRACK_POINT);
  } else if (const Station* station = object > 0 ? GetStation(object) : nullptr) {
    frame = station->owner == gLocalCompanyId ? FRAME_DRAG_OWN : FRAME_DRAG_FOREIGN;
    strncpy(name, station->name, sizeof name - 1);
    text = name;
  } else {
    return;
  }
  Box clip = clipOn ? Box{clipLeft, clipTop, clipRight, clipBottom} : Box{0, 0, gScreen.width - 1, gScreen.height - 1};
  const OverviewRect& m = gOverviewPick.dragMarker;
  const OverviewRect& l = gOverviewPick.dragLabel;
  DrawSymbol(BANK_STATION_SYMBOLS, frame, x + m.x, y + m.y, clip);
  const Box box{std::max(clip.left, x + l.x), std::max(clip.top, y + l.y), std::min(clip.right, x + l.x + l.width - 1),
                std::min(clip.bottom, y + l.y + l.height - 1)};
  // A drag begun without a label has a width of 0, which makes this box empty and leaves the
  // marker alone.
  if (gUseFonts[1] && !box.Empty())
    DrawText(gUseFonts[1], &gScreen, text, x + l.x, y + l.y, l.width + 2, l.height, TEXT_COLOUR_HIGHLIGHT, TEXT_LEFT,
             TEXT_VALIGN_TOP, 1, box.left, box.top, box.right, box.bottom, 0);
}

void DrawOverviewPicture(Surface* picture, bool followSmallOverview) {
  if (!picture || !picture->pixels || !gMapCells) return;
  // The terrain's shades are the display's: brought up to date here too, or
  // a world no view has drawn yet (a save before the first frame, the data
  // tool) is drawn unshaded, all in the brightest row.
  if (gShadeRect.marked) UpdateChangedTerrain();
  i32 ox = 0, oy = 0, sx = 0, sy = 0;
  OverviewMap* control = followSmallOverview ? FindOverview(OVERVIEW_MAP_CONTROL) : nullptr;
  if (control && control->rec.width > 0 && control->rec.height > 0) {
    ox = static_cast<i32>(control->areaLeft);
    oy = static_cast<i32>(control->areaTop);
    // Scaled by the ratio of the widths, so the picture shows the same part of the map as the
    // control: a 200 pixel control at 131072 gives 65536 for a picture 100 pixels wide.
    sx = static_cast<i32>(static_cast<i64>(control->scaleX) * picture->width / control->rec.width);
    sy = static_cast<i32>(static_cast<i64>(control->scaleY) * picture->height / control->rec.height);
  } else {
    f32 left = 0, top = 0, side = 0;
    OverviewMap::GetWholeMapArea(&left, &top, &side);
    if (side <= 0) return;
    ox = static_cast<i32>(left);
    oy = static_cast<i32>(top);
    // Spreads the whole map's side over the picture: 128 pixels for 256 cells give 32768, half a
    // pixel per cell.
    sx = TruncateToI32(static_cast<double>(picture->width << 16) / side);
    sy = TruncateToI32(static_cast<double>(picture->height << 16) / side);
  }
  const ChangedArea saved = gChangedArea;
  // The drawing below is cut to gChangedArea, which describes the screen. Without this swap the
  // picture would be filled just where the screen happens to need repainting.
  gChangedArea = ChangedArea{0, 0, picture->width - 1, picture->height - 1};
  DrawOverviewTerrain(picture, 0, 0, picture->width - 1, picture->height - 1, ox, oy, sx, sy);
  DrawOverviewTrack(picture, 0, 0, picture->width - 1, picture->height - 1, ox, oy, sx, sy, 0);
  gChangedArea = saved;
}

// The buffer must hold SIDE * SIDE values. It is cleared first, so each early return leaves an
// all-zero picture.
void BuildOverviewPreview(u16* buffer) {
  enum : i32 { SIDE = OVERVIEW_PREVIEW_SIDE };
  memset(buffer, 0, SIDE * SIDE * sizeof(u16));
  if (!gMapCells || !gTerrainColourVariants) return;
  // The picture gets the depth of the colour tables, so their entries can be stored without
  // conversion.
  const bool eightBit = ColourTablesAreEightBit();
  Surface picture{};
  InitSurface(&picture, SURF_RAW, SIDE, SIDE, eightBit ? 1 : 0);
  if (!picture.pixels) return;
  memset(picture.pixels, 0, static_cast<size_t>(SIDE) * SIDE * (eightBit ? 1 : 2));
  DrawOverviewPicture(&picture, true);
  for (i32 i = 0; i < SIDE * SIDE; ++i) {
    i32 r = 0, g = 0, b = 0;
    if (eightBit) {
      const u8 index = static_cast<u8*>(picture.pixels)[i];
      // Index 0, or a missing palette, leaves the pixel at the 0 set at the start.
      if (index == 0 || !gPalette) continue;
      // Palette channels are cut from 8 bits to 5, so 255 becomes 31.
      r = gPalette[3 * index] >> 3, g = gPalette[3 * index + 1] >> 3, b = gPalette[3 * index + 2] >> 3;
    } else {
      PixelToRgb(static_cast<u16*>(picture.pixels)[i], &r, &g, &b);
    }
    // Packs red, green and blue in five bits each with red on top: (31, 16, 16) gives 31744 + 512
    // + 16 = 32272.
    buffer[i] = static_cast<u16>((r << 10) | (g << 5) | b);
  }
  FreeSurfacePixels(&picture);
}
