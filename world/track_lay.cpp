/*
 * Computes where a vehicle stands along a track segment, and lays or previews track between two
 * cells. PostLayTrack runs a preview at once on the local map, but packs real track into a game
 * command, which ExecuteLayTrackCommand checks and passes to LayTrack. LayTrack finds a route,
 * fits the terrain, adds the pieces, prices them and then updates ledger, trains and networks. A
 * preview changes heights and cells too, so its rectangle and the recorded heights are kept until
 * ClearTrackPreview undoes them, which LayTrack requests before any new work.
 */
#include "world/track_lay.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"

#include "truncate.h"

namespace {

// Unit vector of travel per entry side.
const double kTravelX[8] = {0, -0.7071, -1, -0.7071, 0, 0.7071, 1, 0.7071};
// Opposite sides have opposite vectors, so the travel when leaving by side x is found at entry (x
// + 4) & 7. The 0.7071 parts make a diagonal step one unit long.
const double kTravelY[8] = {1, 0.7071, 0, -0.7071, -1, -0.7071, 0, 0.7071};

// Start point of straight track per entry side and lane.
const i32 kStartX[8][3] = {{32, 44, 19}, {63, 54, 72}, {63, 63, 63}, {63, 72, 54},
                           {32, 44, 19}, {0, -9, 9},   {0, 0, 0},    {0, 9, -9}};
// Lanes 1 and 2 lie on either side of lane 0. On diagonals the shift runs along both axes, so
// those lanes can start outside 0..63, for example at -9 or 72.
const i32 kStartY[8][3] = {{0, 0, 0},    {0, -9, 9},   {32, 19, 44}, {63, 54, 72},
                           {63, 63, 63}, {63, 54, 72}, {32, 19, 44}, {0, -9, 9}};

// One lane's bend: lateral holds range samples of the sideways position, length is the distance
// travelled over the bend, and switchPoint is the sample count at which the heading changes.
struct BendProfile {
  const u8* lateral;
  i32 range;
  i32 length;
  i32 switchPoint;
};

const u8 kCentreProfile[64] = {32, 32, 32, 32, 32, 33, 33, 33, 33, 33, 33, 33, 34, 34, 34, 34, 35, 35, 35, 36, 36, 36,
                               37, 37, 38, 38, 38, 39, 39, 40, 40, 41, 41, 42, 42, 42, 43, 43, 44, 44, 45, 46, 46, 47,
                               48, 48, 49, 50, 50, 51, 52, 52, 53, 54, 55, 55, 56, 57, 58, 59, 60, 61, 62, 63};
const u8 kOuterProfile[73] = {19, 19, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22,
                              22, 22, 23, 23, 23, 23, 23, 24, 24, 24, 24, 25, 25, 25, 26, 26, 27, 27, 28,
                              28, 29, 29, 30, 30, 31, 31, 32, 32, 33, 34, 34, 35, 36, 37, 37, 38, 39, 40,
                              40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
const u8 kInnerProfile[56] = {44, 44, 44, 44, 45, 45, 45, 45, 45, 45, 45, 46, 46, 46, 46, 46, 46, 47, 47,
                              47, 47, 48, 48, 48, 49, 49, 50, 50, 51, 51, 52, 52, 53, 54, 54, 55, 55, 56,
                              57, 57, 58, 59, 60, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72};

// The second value must equal the size of its table, because samples are read from both ends up to
// range - 1.
const BendProfile kCentre = {kCentreProfile, 64, 80, 30};
const BendProfile kOuter = {kOuterProfile, 73, 91, 35};
const BendProfile kInner = {kInnerProfile, 56, 69, 25};

bool IsStraight(i32 entry, i32 exit) {
  // Only differences of 3 and 5 count as bends: entry 0 with exit 3 gives 5, a bend, while exit 4
  // gives 4, straight. The mask also handles a negative difference.
  const i32 turn = (entry - exit) & 7;
  return turn != 3 && turn != 5;
}

// Which side of the bend lane 1 runs on: 1 outer, 0 inner (lane 2 the other).
i32 GetBendSide(i32 entry, i32 exit) {
  // Each entry side has two bends, to sides e + 3 and e + 5, and the case names the one where lane
  // 1 is outer: from side 0, exit 5 is outer and exit 3 inner. The exit is compared unmasked, so
  // callers reduce it to 0..7 first.
  switch (entry & 7) {
    case 0: return exit == 5 ? 1 : 0;
    case 1: return exit == 4 ? 1 : 0;
    case 2: return exit == 5 ? 1 : 0;
    case 3: return exit == 6 ? 1 : 0;
    case 4: return exit == 7 ? 1 : 0;
    case 5: return exit == 2 ? 1 : 0;
    case 6: return exit == 3 ? 1 : 0;
    default: return exit == 4 ? 1 : 0;
  }
}

const BendProfile& GetBendProfile(i32 entry, i32 exit, i32 lane) {
  // The lanes take opposite profiles, so they never share one on the same bend. Any lane other
  // than 1 or 2 follows the centre.
  if (lane == 1) return GetBendSide(entry, exit) == 1 ? kOuter : kInner;
  if (lane == 2) return GetBendSide(entry, exit) == 0 ? kOuter : kInner;
  return kCentre;
}

}  // namespace

i32 GetTrackSegmentLength(i32 entry, i32 exit, i32 lane) {
  entry &= 7;
  exit &= 7;
  // Odd sides are corners, and the diagonal of a 64-unit cell is about 90 units.
  if (IsStraight(entry, exit)) return (entry & 1) ? 90 : 64;
  return GetBendProfile(entry, exit, lane).length;
}

// Gives the point and heading at a distance along a segment, in units of 1/64 cell from the cell's
// origin. Distances before the start or past the end go on in a straight line. Entry 0, exit 4,
// lane 0 at distance 10 gives (32, 10) with heading 4.
void ComputeTrackSegmentPoint(i32 entry, i32 exit, i32 distance, i32 lane, i32* outX, i32* outY, i32* outHeading) {
  const i32 e = entry & 7;
  const i32 x = exit & 7;
  // An unknown lane becomes the centre lane, which keeps the index into the start tables in range.
  const i32 l = lane >= 0 && lane <= 2 ? lane : 0;
  if (IsStraight(e, x)) {
    // Only even sides may take this path: their vector parts are exactly 0, 1 or -1, whereas
    // casting 0.7071 to an integer would give 0.
    if (!(e & 1)) {
      // Along an axis the travel is a whole unit: the same sum in integers.
      const i64 px = kStartX[e][l] + static_cast<i64>(distance) * static_cast<i32>(kTravelX[e]);
      const i64 py = kStartY[e][l] + static_cast<i64>(distance) * static_cast<i32>(kTravelY[e]);
      *outX = static_cast<i32>(std::clamp<i64>(px, INT32_MIN, INT32_MAX));
      *outY = static_cast<i32>(std::clamp<i64>(py, INT32_MIN, INT32_MAX));
      *outHeading = x;
      return;
    }
    *outX = TruncateToI32(kStartX[e][l] + distance * kTravelX[e]);
    *outY = TruncateToI32(kStartY[e][l] + distance * kTravelY[e]);
    *outHeading = x;
    return;
  }
  const BendProfile& profile = GetBendProfile(e, x, l);
  const i32 g = profile.range;
  const i32 n = profile.length;
  double extraX = 0;
  double extraY = 0;
  i32 d = distance;
  // Past the last unit the point leaves straight along the exit's direction. On the centre lane,
  // length 80, distance 82 is held at 79 and the other 3 units are added as overshoot.
  if (d > n - 1) {
    const i32 ahead = (x + 4) & 7;
    extraX = (d - (n - 1)) * kTravelX[ahead];
    extraY = (d - (n - 1)) * kTravelY[ahead];
    d = n - 1;
  } else if (d < 0) {
    // The distance is negative here, so multiplying by the entry's travel moves the point
    // backwards out of the cell.
    extraX = d * kTravelX[e];
    extraY = d * kTravelY[e];
    d = 0;
  }
  // Scales distance to a sample: on the centre lane 40 * 64 / 80 = 32. The largest distance, 79,
  // gives 63, so the index stays inside the table.
  const i32 s = d * g / n;
  const i32 f = profile.switchPoint;
  // Entries from a corner count the switch point from the far end. On the centre lane they turn at
  // sample 34, and entries from an edge at sample 31.
  if (e & 1) {
    *outHeading = g - s > f ? (e + 4) & 7 : x;
  } else {
    *outHeading = s <= f ? (e + 4) & 7 : x;
  }
  // Bends entered at an edge read the table forwards through a, and those entered at a corner read
  // it backwards through b. One table thus serves both directions of travel.
  const i32 a = profile.lateral[s];
  const i32 b = profile.lateral[g - 1 - s];
  const i32 last = g - 1;
  i32 px = 0;
  i32 py = 0;
  // One coordinate advances by one per sample while the other follows the table, mirrored as 63 -
  // value for the other bend. Entry 0 to exit 3 on the centre lane runs from (32, 0) to (63, 63).
  switch (e) {
    case 0:
      py = s;
      px = x == 3 ? a : 63 - a;
      break;
    case 2:
      px = 63 - s;
      py = x == 5 ? a : 63 - a;
      break;
    case 4:
      py = 63 - s;
      px = x == 1 ? a : 63 - a;
      break;
    case 6:
      px = s;
      py = x == 3 ? a : 63 - a;
      break;
    case 1:
      if (x == 6) {
        px = last - s;
        py = 63 - b;
      } else {
        px = b;
        // Aligning on the last sample makes the run end at 63 whatever the table's size: the outer
        // lane, with 73 samples, starts at 63 - 72 = -9.
        py = s - last + 63;
      }
      break;
    case 3:
      if (x == 6) {
        px = last - s;
        py = b;
      } else {
        px = b;
        py = last - s;
      }
      break;
    case 5:
      if (x == 2) {
        px = s - last + 63;
        py = b;
      } else {
        px = 63 - b;
        py = last - s;
      }
      break;
    default:
      if (x == 2) {
        px = s - last + 63;
        py = 63 - b;
      } else {
        px = 63 - b;
        py = s - last + 63;
      }
      break;
  }
  // The overshoot is added before truncation, as on straight track.
  *outX = TruncateToI32(px + extraX);
  *outY = TruncateToI32(py + extraY);
}


// Works out the points once for three turns, each entry side and each lane. The exit may pass 7
// here because ComputeTrackSegmentPoint masks it.
KeptTrackPoints::KeptTrackPoints() : at{} {
  for (i32 t = 0; t < 3; ++t)
    for (i32 e = 0; e < 8; ++e)
      for (i32 l = 0; l < 3; ++l)
        for (i32 k = 0; k < KEPT_POINT_COUNT; ++k) {
          i32 px = 0, py = 0, heading = 0;
          ComputeTrackSegmentPoint(e, e + KEPT_POINT_TURN_FIRST + t, KEPT_POINT_FIRST + k, l, &px, &py, &heading);
          // Points are stored in signed bytes. One that does not fit keeps the zeroed entry, whose
          // last field 0 tells it from a kept point, marked 1.
          const bool fits = px >= -128 && px <= 127 && py >= -128 && py <= 127 && heading >= 0 && heading <= 255;
          if (fits)
            at[t][e][l][k] = {static_cast<i8>(px), static_cast<i8>(py), static_cast<u8>(heading), 1};
        }
}

// Built during static initialisation. The tables it reads are constants filled before that, but
// initialisers in other source files cannot count on this object being ready.
const KeptTrackPoints gKeptTrackPoints;

i32 gTrackPreviewActive = 0;
// Left, top, right and bottom, all inclusive; these starting values are inside out and mean that
// no area is held.
i32 gTrackPreviewRect[4] = {9999, 9999, -1, -1};
i32 gLastTrackCost = 0;
i32 gTrackToolDragging = 0;

namespace {

enum : i32 {
  kMapViewControls = 16,
  kTrackBoundsRadius = 20,  // 41 x 41 cells around the start
  kEarthworksModifier = 10,
  kEarthworksUnit = 600,
};

// Inclusive bounds that start inside out, so the first Add sets all four sides and an untouched
// Rect counts as empty.
struct Rect {
  i32 x0 = 9999, y0 = 9999, x1 = -1, y1 = -1;
  bool Empty() const { return x1 < x0 || y1 < y0; }
  void Add(i32 x, i32 y) {
    x0 = std::min(x0, x), y0 = std::min(y0, y);
    x1 = std::max(x1, x), y1 = std::max(y1, y);
  }
  void Add(const Rect& r) {
    // Merging an empty rectangle would otherwise pull in its 9999 and -1 corners.
    if (r.Empty()) return;
    Add(r.x0, r.y0);
    Add(r.x1, r.y1);
  }
};

// A train lifted off a piece that became double, with its first car's place.
struct LiftedTrain {
  i32 id;
  i32 x, y, ringIndex;  // the head's cell and ring entry
};

// Adds eighths of an amount to a u16 field, saturating instead of wrapping.
u16 AddEighths(u16 field, i64 amount) {
  // The shift drops the remainder, so 23 adds 2. A negative amount lowers the field, but not below
  // 0.
  const i64 sum = static_cast<i64>(field) + (amount >> 3);
  return static_cast<u16>(std::clamp<i64>(sum, 0, 65535));
}

void RebuildAndReport(const Rect& r, i32 set) {
  if (r.Empty()) return;
  RebuildTrackDecorations(r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1, set);
  InvalidateMapCells(r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1);
}

// Lifts the trains standing on the piece (each once) and remembers them.
void LiftTrains(const TrackPiece* piece, std::vector<LiftedTrain>* lifted) {
  // The ids are collected before any train is lifted, because lifting changes the occupant chain
  // being walked. The guard ends the walk even if the chain loops.
  std::vector<i32> ids;
  for (u16 node = piece->occupants, guard = 0; node != 0 && guard < 65535; ++guard) {
    const TrackOccupant* occupant = GetTrackOccupant(node);
    if (!occupant) break;
    const i32 train = occupant->train;
    if (std::find(ids.begin(), ids.end(), train) == ids.end()) ids.push_back(train);
    node = occupant->next;
  }
  for (i32 id : ids) {
    bool known = false;
    // A train spanning several pieces may have been lifted from an earlier one; the place recorded
    // then must stay.
    for (const LiftedTrain& t : *lifted) known = known || t.id == id;
    Train* train = GetTrain(id);
    if (!train || known) continue;
    // The head's place has to be read before the train is taken off the track, since LayTrack uses
    // it to put the train back.
    LiftedTrain entry = {id, -1, -1, 0};
    if (const TrainCar* car = GetTrainCar(train->firstCar)) {
      entry.x = car->cellX;
      entry.y = car->cellY;
      entry.ringIndex = car->ringPos;
    }
    SetTrainMoveState(train, 1, 1, 1);
    // The record is looked up by id again after each call that works on the train, instead of
    // relying on the earlier pointer.
    train = GetTrain(id);
    RemoveTrainFromTrack(train);
    train = GetTrain(id);
    train->savedMoveState = train->moveState;
    lifted->push_back(entry);
  }
}

// Shares the recorded height changes out as earthworks; the total change.
i64 PriceEarthworks(const Rect& route, bool preview, i32 unit) {
  // If the route touches the map's edge, height changes on border vertices count towards the total
  // but are not shared out to pieces. The vertex grid is one wider than the cells, so gMapWidth is
  // a valid vertex column.
  const bool touchesEdge =
      route.x0 <= 0 || route.y0 <= 0 || route.x1 >= gMapWidth - 1 || route.y1 >= gMapHeight - 1;
  i64 total = 0;
  i32 vertex = 0, oldHeight = 0;
  for (i32 i = 0; GetRecordedVertex(i, &vertex, &oldHeight); ++i) {
    // Raising and lowering cost the same, as only the size of the change counts.
    const i32 t = std::abs(gHeightGrid[vertex].height - oldHeight);
    if (t == 0) continue;
    total += t;
    const i32 vx = vertex % gVertexWidth;
    const i32 vy = vertex / gVertexWidth;
    if (touchesEdge && (vx == 0 || vy == 0 || vx == gMapWidth || vy == gMapHeight)) continue;
    TrackPiece* pieces[4];
    i32 count = 0;
    // A vertex is a corner of up to four cells, the ones at offsets -1 and 0 on each axis.
    for (i32 dy = -1; dy <= 0; ++dy) {
      for (i32 dx = -1; dx <= 0; ++dx) {
        if (!IsCellOnMap(vx + dx, vy + dy)) continue;
        const MapCell* cell = GetMapCell(vx + dx, vy + dy);
        const bool carries = preview ? (cell->flags & CELL_PREVIEW_TRACK) != 0 : (cell->ground & GROUND_TRACK) != 0;
        TrackPiece* piece = GetCellTrackPiece(cell);
        if (carries && piece) pieces[count++] = piece;
      }
    }
    // A vertex no such cell touches adds to the total only.
    if (count == 0) continue;
    // A change of 2 at unit 600 shared by 2 pieces gives 600 each, which AddEighths stores as 75.
    const i64 share = static_cast<i64>(t) * unit / count;
    for (i32 k = 0; k < count; ++k) {
      if (preview) {
        pieces[k]->previewCost = AddEighths(pieces[k]->previewCost, share);
      } else {
        pieces[k]->bookValue = AddEighths(pieces[k]->bookValue, share);
      }
    }
  }
  return total;
}

void ShowPreviewCost(i32 cost, i32 newPieces) {
  char money[64];
  FormatMoney(money, sizeof money, cost, MONEY_WHOLE, 20);
  std::string text;
  const Company* local = GetCompany(gLocalCompanyId);
  // With the allowance rule on, the text also shows how many track cells would be left after this
  // route.
  if (gScenarioSettings.trackAllowanceRule && local) {
    char left[32];
    snprintf(left, sizeof left, "%d", local->trackCellsRemaining - newPieces);
    text = std::string(GetText(154)) + " " + money + "   (" + GetText(3322) + ":  " + left + ")";
  } else {
    text = std::string(GetText(154)) + " " + money;
  }
  // While dragging, a line break and the hint how to finish.
  if (gTrackToolDragging) text += std::string(GetText(1)) + GetText(225);
  SetStatusText(text.c_str(), 2, 0, 1, 1);
}

// Grows the game's track rectangle by every piece near the start, and the company's own by the
// pieces it owns. Bounds are only widened here, never shrunk.
void WidenTrackBounds(i32 company, i32 startX, i32 startY) {
  Company* record = GetCompany(company);
  i32 x0 = startX - kTrackBoundsRadius, y0 = startY - kTrackBoundsRadius;
  i32 x1 = startX + kTrackBoundsRadius, y1 = startY + kTrackBoundsRadius;
  if (!ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      const TrackPiece* piece = GetCellTrackPiece(GetMapCell(x, y));
      if (!piece) continue;
      i32 extent[4];
      memcpy(extent, gGameState.TrackRect, sizeof extent);
      extent[0] = std::min(extent[0], x), extent[1] = std::min(extent[1], y);
      extent[2] = std::max(extent[2], x), extent[3] = std::max(extent[3], y);
      memcpy(gGameState.TrackRect, extent, sizeof extent);
      if (record && piece->owner == company) {
        // Packed fields: copied, since std::min and std::max take references.
        record->trackMinX = std::min(i32{record->trackMinX}, x), record->trackMinY = std::min(i32{record->trackMinY}, y);
        record->trackMaxX = std::max(i32{record->trackMaxX}, x), record->trackMaxY = std::max(i32{record->trackMaxY}, y);
      }
    }
  }
}

}  // namespace

// Lays or previews one route and returns 1, or 0 if there is none. The order matters: undo the
// last preview, find the route, record and fit heights, add pieces, price them, then rebuild
// pictures and put lifted trains back.
i32 LayTrack(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY, i32 startDir, i32 goalSide, i32 preview,
             i32 single, i32 electrify, i32 bridgeType) {
  // The tool's options go into globals before FindRoute runs, because they are not among its
  // arguments.
  gTrackToolBridgeType = bridgeType;
  gTrackToolSingle = single;
  gTrackToolElectrify = electrify;
  Rect old;
  if (gTrackPreviewActive && preview) {
    // When one preview replaces another, its pictures are not rebuilt yet. The old rectangle joins
    // the new route's at the end for a single rebuild, so each early return has to rebuild it as
    // well.
    old = {gTrackPreviewRect[0], gTrackPreviewRect[1], gTrackPreviewRect[2], gTrackPreviewRect[3]};
    ClearTrackPreview(0, 0);
  } else {
    ClearTrackPreview(0, 1);
  }
  const i32 set = preview ? 1 : 0;
  if (goalX == -1 || (goalX == startX && goalY == startY)) {
    // Without a start direction there is no neighbour to aim at.
    if (startDir < 0 || startDir > 7) {
      RebuildAndReport(old, set);
      return 0;
    }
    goalX = startX + gDirDX[startDir];
    goalY = startY + gDirDY[startDir];
  }
  CellPath path;
  memset(&path, 0, sizeof path);
  i32 cost = 0, secondCost = 0, newPieces = 0;
  i32* stepCosts = nullptr;
  // The route enters the start cell by the side opposite its direction: direction 2 means side 6.
  // -1 leaves the side open.
  const i32 startSide = startDir >= 0 && startDir <= 7 ? (startDir + 4) & 7 : -1;
  if (!FindRoute(startX, startY, goalX, goalY, &path, LAY_TRACK_MAX_STEPS, 1, 0, nullptr, startSide, goalSide,
                 company, &cost, &secondCost, 0, &stepCosts, 0, 0, &newPieces)) {
    free(stepCosts);
    FreeCellPath(&path);
    RebuildAndReport(old, set);
    return 0;
  }
  const CellPathStep* steps = GetCellPathSteps(&path);
  // path.head is the last step. With head 4, length 5 and capacity 8, the first step is at (4 - 5
  // + 1 + 0 + 8) % 8 = 0.
  const i32 count = path.length;
  // Steps in travel order: the ring starts at index 0 for a fresh path.
  auto at = [&](i32 i) { return (path.head - count + 1 + i + path.capacity) % path.capacity; };

  // Recording must start before the first height changes; both the earthworks price and undoing a
  // preview depend on the old heights.
  BeginHeightRecord();
  // Neighbouring cells share corners, so fitting one can disturb the one before it; the route is
  // therefore gone over three times.
  for (i32 pass = 0; pass < 3; ++pass) {
    for (i32 i = 0; i + 1 < count; ++i) {
      const i32 k = at(i);
      FitTrackCellHeights(steps[k].x, steps[k].y, steps[k].exitSide, 0, pass == 0 ? 1 : 0);
    }
  }
  auto crossing = [&](i32 i) { return (steps[at(i)].flags & STEP_CROSSING_MASK) >> STEP_CROSSING_SHIFT; };
  auto water = [&](i32 i) { return steps[at(i)].flags >> STEP_WATER_SHIFT; };
  // Bridge ramps: level each span from its opening step to its far end.
  for (i32 i = 1; i + 1 < count; ++i) {
    const i32 k = at(i);
    const i32 cc = crossing(i);
    i32 end = -1;
    if (cc == 1 || cc == 4 || cc == 6) {
      // The far end is the next step when the crossing leaves by a corner and two steps on when it
      // leaves by an edge.
      end = i + ((steps[k].exitSide & 1) ? 1 : 2);
      if (end >= count || crossing(end) == 0) break;
    } else if (water(i) == 1) {
      // A water span opens with value 1 and closes at the next 3. The route's last step is not
      // searched, and a span without an end is skipped.
      for (i32 j = i + 1; j + 1 < count && end < 0; ++j) {
        if (water(j) == 3) end = j;
      }
      if (end < 0) continue;
    } else {
      continue;
    }
    const i32 e = at(end);
    FitTrackStepHeights(steps[k].x, steps[k].y, steps[k].exitSide, steps[e].x, steps[e].y);
  }

  Rect route;
  std::vector<LiftedTrain> lifted;
  for (i32 i = 0; i < count; ++i) {
    const i32 k = at(i);
    const i32 x = steps[k].x, y = steps[k].y;
    route.Add(x, y);
    // One bit per side the track touches. The route's end cells get only the side facing the
    // route; a middle step entering by 6 and leaving by 2 gets 64 + 4 = 68.
    i32 bits;
    if (i == 0) {
      bits = 1 << steps[k].exitSide;
    } else if (i == count - 1) {
      bits = 1 << steps[k].entrySide;
    } else {
      bits = (1 << steps[k].exitSide) | (1 << steps[k].entrySide);
    }
    MapCell* cell = GetMapCell(x, y);
    const i32 cc = crossing(i);
    const i32 wc = water(i);
    // At a crossing, a piece owned by another company is left as it is, without new track bits.
    if (TrackPiece* piece = GetCellTrackPiece(cell); piece && cc != 0 && piece->owner != 0 && piece->owner != company) {
      piece->flags &= static_cast<u8>(~TRACK_PREVIEW_DOUBLE);
      continue;
    }
    // Read before track is added, so it tells whether the cell was a river crossing before this
    // route.
    const bool riverCrossingPiece = (cell->ground & GROUND_RIVER_CROSSING) != 0;
    if (preview) {
      AddPreviewTrackToCell(cell, bits, cc, wc);
      TrackPiece* piece = GetCellTrackPiece(cell);
      if (!piece) continue;
      bool doubled = false;
      // Water spans are never previewed as double. Existing river crossings outside a marked
      // crossing keep the flag they have, and the rest follow the single option, with bridge type
      // 1 also forcing single.
      if (wc != 0) {
        doubled = false;
      } else if (cc != 0) {
        doubled = bridgeType != 1 && single == 0;
      } else if (!riverCrossingPiece) {
        doubled = single == 0;
      } else {
        doubled = (piece->flags & TRACK_PREVIEW_DOUBLE) != 0;
      }
      piece->flags = static_cast<u8>(doubled ? (piece->flags | TRACK_PREVIEW_DOUBLE)
                                             : (piece->flags & ~TRACK_PREVIEW_DOUBLE));
    } else {
      AddTrackToCell(cell, bits, cc, wc, company, 1);
      const TrackPiece* piece = GetCellTrackPiece(cell);
      if (piece && single == 0 && wc == 0 && (cc != 0 || !riverCrossingPiece) && !(piece->flags & TRACK_DOUBLE)) {
        // Trains must be off the piece before it becomes double; they go back once the whole route
        // is finished.
        LiftTrains(piece, &lifted);
        SetTrackDouble(cell, 1);
      }
    }
  }

  // A second walk, because a step's grade is final only when all heights are fitted.
  for (i32 i = 0; i < count; ++i) {
    const i32 k = at(i);
    MapCell* cell = GetMapCell(steps[k].x, steps[k].y);
    TrackPiece* piece = GetCellTrackPiece(cell);
    if (!piece) continue;
    const i32 vertex = steps[k].x + steps[k].y * gVertexWidth;
    const f64 grade = std::fabs(static_cast<f64>(GetCellEdgeGrade(vertex, steps[k].entrySide, steps[k].exitSide)) * 1000);
    // Grade is stored in thousandths and capped at 120 to fit a signed byte: 0.0255 gives 25, and
    // 0.2 gives 120.
    piece->grade = static_cast<i8>(std::min<f64>(grade, 120));
    // Step costs are indexed by ring position, like the steps, not by travel order.
    const i32 stepCost = stepCosts ? stepCosts[k] : 0;
    if (preview) {
      // This sets the preview cost afresh, so it has to run before PriceEarthworks adds its shares
      // to it.
      piece->previewCost = static_cast<u16>(std::clamp(stepCost >> 3, 0, 65535));
      const i32 exit = steps[k].exitSide;
      // Corner exits 1 and 5 get the hint at even map rotations, 3 and 7 at odd ones.
      const bool hint = (exit & 1) && ((exit >> 1) & 1) == (gMapDrawState.rotation & 1);
      piece->flags = static_cast<u8>(hint ? (piece->flags | TRACK_DIAGONAL_PREVIEW_HINT)
                                          : (piece->flags & ~TRACK_DIAGONAL_PREVIEW_HINT));
    } else {
      piece->bookValue = AddEighths(piece->bookValue, stepCost);
    }
  }

  const i32 unit = TruncateToI32(GetCostModifier(kEarthworksModifier, company, 0, 0) * static_cast<f64>(kEarthworksUnit));
  // Needs the pieces in place to share the cost among them, and the height record still open to
  // compare with.
  const i64 earthworks = PriceEarthworks(route, preview != 0, unit);
  // Each unit of height change costs one unit price: a total of 5 at 600 adds 3000. The sum is
  // formed in 64 bits and clamped.
  cost = static_cast<i32>(std::clamp<i64>(cost + earthworks * unit, INT32_MIN, INT32_MAX));

  if (preview) {
    // A preview keeps its record so that ClearTrackPreview can restore the heights; for real track
    // the new heights are final.
    PauseHeightRecord();
  } else {
    DiscardHeightRecord();
  }
  free(stepCosts);
  FreeCellPath(&path);

  if (preview && gAiTurnDepth == 0) ShowPreviewCost(cost, newPieces);
  Rect pictures = route;
  pictures.Add(old);
  RebuildAndReport(pictures, set);
  gLastTrackCost = cost;

  if (!preview && (cost != 0 || secondCost != 0)) {
    if (Company* record = GetCompany(company)) {
      PostLedger(record, ACCT_TRACK, cost);
      // Looked up again after the ledger entry instead of reusing the earlier pointer.
      record = GetCompany(company);
      record->trackCellsRemaining -= newPieces;
    }
    WidenTrackBounds(company, startX, startY);
  }
  for (const LiftedTrain& t : lifted) {
    // Looked up by id, so a train that no longer exists is passed over.
    if (Train* train = GetTrain(t.id)) PlaceTrainOnTrack(train, t.x, t.y, t.ringIndex);
  }
  if (preview) {
    gTrackPreviewActive = 1;
    gTrackPreviewRect[0] = route.x0;
    gTrackPreviewRect[1] = route.y0;
    gTrackPreviewRect[2] = route.x1;
    gTrackPreviewRect[3] = route.y1;
  } else {
    UpdateNetworksAfterTrackChange();
    ValidateAllTrainSchedules();
    FlagAllTrainsForReroute();
  }
  return 1;
}

void UpdateNetworksAfterTrackChange() {
  // Rules up to 9006, or at most 19 stations, update the networks at once. From 20 stations on
  // under newer rules, only the dirty flag is set.
  if (GetRulesVersion() <= 9006 || !gStationPool || gStationPool->GetCount() <= 19) {
    UpdateStationNetworks();
  } else {
    gNetworksDirty = 1;
  }
}

// Undoes the shown preview: heights first, then cell flags and decorations, so that pictures are
// rebuilt on the restored terrain. Does nothing when no preview is active.
void ClearTrackPreview(i32 updateScreen, i32 rebuildPictures) {
  if (!gTrackPreviewActive) return;
  gTrackPreviewActive = 0;
  RestoreRecordedHeights();
  i32 x0 = gTrackPreviewRect[0], y0 = gTrackPreviewRect[1], x1 = gTrackPreviewRect[2], y1 = gTrackPreviewRect[3];
  if (gMapCells && ClipRectToMap(x0, y0, x1, y1)) {
    for (i32 y = y0; y <= y1; ++y) {
      for (i32 x = x0; x <= x1; ++x) {
        MapCell* cell = GetMapCell(x, y);
        // Only cells flagged as preview are touched, so real track inside the rectangle stays.
        if (!(cell->flags & CELL_PREVIEW_TRACK)) continue;
        RemoveCellDecorations(x, y, TRACK_DECORATION_PREVIEW_SINGLE, false);
        RemoveCellDecorations(x, y, TRACK_DECORATION_PREVIEW_DOUBLE, false);
        SetCellPreviewTrack(cell, 0);
      }
    }
  }
  // Copied before the globals are reset below, and taken unclipped, unlike the bounds of the cell
  // loop.
  const Rect r = {gTrackPreviewRect[0], gTrackPreviewRect[1], gTrackPreviewRect[2], gTrackPreviewRect[3]};
  if (rebuildPictures) RebuildAndReport(r, 1);
  if (!r.Empty()) RedrawControlsOfType(kMapViewControls, r.x0 - 1, r.y0 - 1, r.x1 + 1, r.y1 + 1);
  gTrackPreviewRect[0] = gTrackPreviewRect[1] = 9999;
  gTrackPreviewRect[2] = gTrackPreviewRect[3] = -1;
  if (updateScreen) UpdateScreen(1, 0);
}

// For real track the result 1 means only that the command was posted, not that a route was found.
// A preview returns LayTrack's own result.
i32 PostLayTrack(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY, i32 startDir, i32 goalSide,
                 i32 preview, i32 single, i32 electrify, i32 bridgeType, i32 noCurves) {
  if (preview) {
    // LayTrack has no parameter for this option, so the global is set just for the call and put
    // back to 0.
    gTrackToolNoCurves = noCurves;
    const i32 result = LayTrack(company, startX, startY, goalX, goalY, startDir, goalSide, 1, single, electrify,
                                bridgeType);
    gTrackToolNoCurves = 0;
    return result;
  }
  u8 command[CMD_LAY_TRACK_SIZE];
  InitGameCommand(command, CMD_LAY_TRACK, CMD_LAY_TRACK_SIZE);
  LayTrackPayload payload;
  payload.company = static_cast<u8>(company);
  // A -1 travels as 65535 and is read back through i16 as -1, so the payload can carry a missing
  // goal, direction or side.
  payload.startX = static_cast<u16>(startX);
  payload.startY = static_cast<u16>(startY);
  payload.goalX = static_cast<u16>(goalX);
  payload.goalY = static_cast<u16>(goalY);
  payload.startDir = static_cast<u16>(startDir);
  payload.goalSide = static_cast<u16>(goalSide);
  payload.options = static_cast<u8>((single ? LAY_OPTION_SINGLE : 0) | (electrify ? LAY_OPTION_ELECTRIFY : 0) |
                                    ((bridgeType << LAY_OPTION_BRIDGE_SHIFT) & LAY_OPTION_BRIDGE_MASK) |
                                    (noCurves ? LAY_OPTION_NO_CURVES : 0));
  memcpy(command + sizeof(GameCommandHeader), &payload, sizeof payload);
  PostGameCommand(command);
  return 1;
}

// Checks a command without changing any state. The payload is copied out rather than read in
// place, so the buffer needs no particular alignment.
i32 CheckLayTrackCommand(const void* command, i32 size) {
  if (!command || size != CMD_LAY_TRACK_SIZE) return 0;
  LayTrackPayload p;
  memcpy(&p, static_cast<const u8*>(command) + sizeof(GameCommandHeader), sizeof p);
  const Company* company = GetCompany(p.company);
  if (!company || company->active != 1) return 0;
  const i32 startX = static_cast<i16>(p.startX), startY = static_cast<i16>(p.startY);
  const i32 goalX = static_cast<i16>(p.goalX), goalY = static_cast<i16>(p.goalY);
  const i32 startDir = static_cast<i16>(p.startDir), goalSide = static_cast<i16>(p.goalSide);
  const i32 bridgeType = (p.options & LAY_OPTION_BRIDGE_MASK) >> LAY_OPTION_BRIDGE_SHIFT;
  if (!IsCellOnMap(startX, startY)) return 0;
  // A goalX of -1 means the neighbour in the start direction, and goalY is then not looked at.
  if (goalX != -1 && !IsCellOnMap(goalX, goalY)) return 0;
  if (startDir < -1 || startDir > 7 || goalSide < -1 || goalSide > 7) return 0;
  if (bridgeType < 1 || bridgeType > 4) return 0;
  // Previews never travel as commands, so the preview bit is refused along with the reserved ones.
  if (p.options & (LAY_OPTION_PREVIEW | LAY_OPTION_RESERVED)) return 0;
  return 1;
}

i32 ExecuteLayTrackCommand(const void* command, i32 size) {
  if (!CheckLayTrackCommand(command, size)) return 0;
  LayTrackPayload p;
  memcpy(&p, static_cast<const u8*>(command) + sizeof(GameCommandHeader), sizeof p);
  const i32 bridgeType = (p.options & LAY_OPTION_BRIDGE_MASK) >> LAY_OPTION_BRIDGE_SHIFT;
  gTrackToolNoCurves = (p.options & LAY_OPTION_NO_CURVES) ? 1 : 0;
  const i32 result = LayTrack(p.company, static_cast<i16>(p.startX), static_cast<i16>(p.startY),
                              static_cast<i16>(p.goalX), static_cast<i16>(p.goalY), static_cast<i16>(p.startDir),
                              static_cast<i16>(p.goalSide), 0, (p.options & LAY_OPTION_SINGLE) ? 1 : 0,
                              (p.options & LAY_OPTION_ELECTRIFY) ? 1 : 0, bridgeType);
  gTrackToolNoCurves = 0;
  return result;
}

// Returns the direction nearest to the pointer's sector in which the company can step, or that
// sector itself if all eight are blocked.
i32 ChooseFreeDirection(i32 company, Viewport* view, i32 x, i32 y, i32 screenX, i32 screenY) {
  const i32 wanted = PickCellSector(view, x, y, screenX, screenY);
  bool tried[8] = {};
  for (i32 attempt = 0; attempt < 8; ++attempt) {
    i32 best = -1;
    for (i32 k = 0; k < 8; ++k) {
      // Nearness is by number, not round the circle, and ties go to the lower one: from 2 the
      // order is 2, 1, 3, 0, 4, 5, 6, 7.
      if (!tried[k] && (best < 0 || std::abs(wanted - k) < std::abs(wanted - best))) best = k;
    }
    if (CanStepForCompany(company, x, y, best, best, 1, 1, 0, 0)) return best;
    tried[best] = true;
  }
  return wanted;
}
