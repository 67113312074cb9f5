#include "world/route_search.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <iterator>
#include <map>
#include <utility>
#include <type_traits>
#include <vector>

#include "engine/bucket_queue.h"
#include "engine/large_pages.h"
#include "engine/record_pool.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "truncate.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

RouteCellMark* gRouteCellNodes = nullptr;
i32 gRouteCountingCompany = 0;
i32 gRouteStepCount = 0;
i32 gRouteForeignStepCount = 0;
i32 gTrackAllowanceExceeded = 0;
i32 gTrackToolNoCurves = 0;

namespace {

constexpr i32 kFollowCostCap = 999999999;

inline i32 Opposite(i32 d) { return (d + 4) & 7; }
inline bool IsDiagonal(i32 d) { return (d & 1) != 0; }

// Crossing-code properties: codes 1, 2, 3 cross a river straight, 4, 5 and 6, 7 diagonally.
inline bool IsOnRiver(i32 cc) { return cc == 2 || cc == 4 || cc == 7; }
inline bool OpensRun(i32 cc) { return cc == 1 || cc == 4 || cc == 6; }
inline bool EndsRun(i32 cc) { return cc == 0 || cc == 3 || cc == 5 || cc == 7; }
inline bool MayEndRoute(i32 cc) { return cc != 2 && cc != 4; }

// The junction tables: sides mask -> shape x 4 + rotation, -1 invalid.
struct JunctionTables {
  i16 normal[256];
  i16 strict[256];
  JunctionTables() {
    struct Row {
      u8 sides;
      u8 shape;
      u8 rotation;
      bool threeWay;
    };
    static const Row kRows[] = {
        {0x01, 0, 0, false},  {0x02, 9, 0, false},  {0x04, 0, 3, false},  {0x08, 9, 3, false},
        {0x09, 2, 0, false},  {0x10, 0, 2, false},  {0x11, 1, 0, false},  {0x12, 3, 2, false},
        {0x13, 5, 2, false},  {0x15, 19, 3, true},  {0x19, 4, 0, false},  {0x20, 9, 2, false},
        {0x21, 3, 0, false},  {0x22, 10, 0, false}, {0x23, 11, 0, false}, {0x24, 2, 3, false},
        {0x26, 12, 0, false}, {0x2A, 20, 1, true},  {0x31, 5, 0, false},  {0x32, 11, 2, false},
        {0x33, 7, 0, false},  {0x40, 0, 1, false},  {0x42, 2, 1, false},  {0x44, 1, 1, false},
        {0x45, 19, 0, true},  {0x46, 4, 1, false},  {0x48, 3, 1, false},  {0x4C, 5, 1, false},
        {0x51, 19, 1, true},  {0x54, 19, 2, true},  {0x55, 6, 0, false},  {0x62, 12, 2, false},
        {0x64, 4, 3, false},  {0x66, 8, 1, false},  {0x80, 9, 1, false},  {0x84, 3, 3, false},
        {0x88, 10, 1, false}, {0x89, 12, 1, false}, {0x8A, 20, 2, true},  {0x8C, 11, 3, false},
        {0x90, 2, 2, false},  {0x91, 4, 2, false},  {0x98, 12, 3, false}, {0x99, 8, 0, false},
        {0xA2, 20, 3, true},  {0xA8, 20, 0, true},  {0xAA, 13, 0, false}, {0xC4, 5, 3, false},
        {0xC8, 11, 1, false}, {0xCC, 7, 1, false},
    };
    for (i32 i = 0; i < 256; ++i) normal[i] = strict[i] = -1;
    for (const Row& r : kRows) {
      normal[r.sides] = static_cast<i16>(r.shape * 4 + r.rotation);
      if (!r.threeWay) strict[r.sides] = normal[r.sides];
    }
  }
};
const JunctionTables kJunctions;

bool IsValidJunction(i32 sides, bool strict) {
  return (strict ? kJunctions.strict : kJunctions.normal)[sides & 0xFF] >= 0;  // sides are a byte's bits
}

// Search state: valid only while a search runs, except the goal (-1, -1)
// and the company, check and edge flag (0) outside one.
struct SearchState {
  i32 goalX = -1;
  i32 goalY = -1;
  i32 company = 0;
  Company* companyRecord = nullptr;
  bool territoryCheck = false;
  i32 xMin = 0, xMax = 0, yMin = 0, yMax = 0;
  i32 costCap = 0;
  bool edge = false;
  bool build = false;
  i32 baseCost[8] = {};
  i32 trackBase = 0;
  i32 electricBase = 0;
  bool failed = false;        // a pool or the open list ran full (kept here between searches' loops)
  i32 lastStraightWater = 0;  // the water code the last straight move computed
  // Build mode with the territory check: whether a move may enter a cell of
  // each territory (CanStep's rights rule for moves without a water code).
  u8 entryRights[256] = {};
};
SearchState gSearch;

// The search's records. They outlive a search, so that one search after
// another allocates only to grow (gRouteCellNodes is null again outside a
// search): the marks of every cell and the states of the cells reached,
// told apart by the number of the search that wrote them, the window's open
// cells of a build search, and the open list, emptied after each search.
// The eight states (by arrival side) of a cell the search reached: a state
// is valid where the cell's mark names the search and its cost is not
// kUnreached (a new node starts with every side unreached).
// The marks lie in a compact array over the map, the states in nodes taken
// in the order the search reaches cells: the cells about the search's front
// have their states near each other, touched lately.
struct RouteCell {
  i32 cost[8];
  u8 previous[8];
};
static_assert(sizeof(RouteCell) == 40);
// Above every cost a search records (at most its cap, below this).
constexpr i32 kUnreached = INT32_MAX;

// An array of trivial records in large pages (a search reads them all over a few megabytes).
template <typename T>
class LargePageArray {
 public:
  LargePageArray() = default;
  ~LargePageArray() { free(data_); }
  LargePageArray(const LargePageArray&) = delete;
  LargePageArray& operator=(const LargePageArray&) = delete;
  // n records of the value; false (the array empty) when out of memory.
  bool Assign(size_t n, const T& value) {
    free(data_);
    data_ = nullptr;
    size_ = 0;
    data_ = static_cast<T*>(AllocateLargePageBlock(n * sizeof(T)));
    if (!data_) return false;
    std::fill(data_, data_ + n, value);
    size_ = n;
    return true;
  }
  size_t size() const { return size_; }
  bool empty() const { return size_ == 0; }
  T* data() { return data_; }
  T& operator[](size_t i) { return data_[i]; }
  T* begin() { return data_; }
  T* end() { return data_ + size_; }

 private:
  static_assert(std::is_trivially_copyable_v<T>);
  T* data_ = nullptr;
  size_t size_ = 0;
};

struct SearchRecords {
  LargePageArray<RouteCellMark> marks;  // W x H
  LargePageArray<RouteCell> cells;      // by node, 1..kMaxRouteNodes
  u16 search = 0;            // the running search's number, 1..ROUTE_MARK_SEARCH
  i32 nodeCount = 0;         // cells with a state reached in the running search
  std::vector<u8> kinds, rows;  // MarkOpenCells' working rows
  BucketStackQueue<RouteOpenEntry, 4> openList;  // a BucketQueue's order (width 4), taken from the head only
};
SearchRecords gRecords;
// A search may reach states in as many cells as 16-bit ids name: the 65536th fails it.
constexpr i32 kMaxRouteNodes = 65535;

BucketStackQueue<RouteOpenEntry, 4>* gRouteOpenList = nullptr;

MapCell* CellAt(i32 x, i32 y) { return IsCellOnMap(x, y) ? GetMapCell(x, y) : nullptr; }

const TrackPiece* PieceAt(i32 x, i32 y) {
  const MapCell* cell = CellAt(x, y);
  return cell ? GetCellTrackPiece(cell) : nullptr;
}

i32 LaidBits(i32 x, i32 y) {
  const TrackPiece* piece = PieceAt(x, y);
  return piece ? piece->laidBits : 0;
}

i32 SidesOf(const MapCell* cell, bool laidOnly) {
  const TrackPiece* piece = GetCellTrackPiece(cell);
  if (!piece) return 0;
  return piece->laidBits | (laidOnly ? 0 : piece->previewBits);
}

bool IsRiverCell(i32 x, i32 y) {
  const MapCell* cell = CellAt(x, y);
  return cell && (cell->terrain & TERRAIN_RIVER);
}

bool IsWaterAt(i32 x, i32 y) {
  const MapCell* cell = CellAt(x, y);
  return cell && IsWaterCell(*cell);
}

// The river mask bits a diagonal direction cuts: d 1 north and east, 3 east and south, ...
i32 DiagonalMask(i32 d) { return (1 << ((d + 7) & 7)) | (1 << ((d + 1) & 7)); }

bool IsForeignPiece(const TrackPiece* piece) {
  return piece && piece->owner != 0 && piece->owner != gSearch.company;
}

// The territory record rights byte of the search company for the cell.
u8 RightsAt(const MapCell* cell) {
  if (!gSearch.companyRecord || cell->territory >= COMPANY_TERRITORY_BLOCKS) return 0;
  return gSearch.companyRecord->territories[cell->territory].rights;
}

bool IsDiagonalStationBuilding(const Building* building) {
  if (!building || building->kind != 0 || building->type >= kBuildingTypeCount) return false;
  const u8 orientation = gBuildingTypes[building->type].stationOrientation;
  return orientation != 255 && (orientation & 1) != 0;
}

// Whether the cell carries a building that is not a diagonal station building.
bool HasBlockingBuilding(i32 x, i32 y) {
  const MapCell* cell = CellAt(x, y);
  if (!cell || !(cell->ground & GROUND_BUILDING)) return false;
  return !IsDiagonalStationBuilding(GetBuildingAtCell(x, y));
}

void ResetSearchState() {
  gSearch = SearchState{};
}

void SetSearchCompany(i32 company, bool build) {
  gSearch.company = company;
  gSearch.companyRecord = company ? GetCompany(company) : nullptr;
  gSearch.territoryCheck = false;
  if (gSearch.companyRecord)
    gSearch.territoryCheck =
        build ? gSearch.companyRecord->trackRightsEverywhere == 0 : gSearch.companyRecord->trainRightsEverywhere == 0;
}

void SetBaseCosts(i32 company, i32 territory) {
  gSearch.electricBase = TruncateToI32(static_cast<double>(GetCostModifier(11, company, 0, territory)) *
                                       static_cast<double>(gElectrificationPrice));
  gSearch.trackBase = TruncateToI32(static_cast<double>(GetCostModifier(9, company, 0, territory)) * 2000.0);
}

bool AllocateSearch() {
  SearchRecords& r = gRecords;
  const size_t cells = static_cast<size_t>(gMapWidth) * static_cast<size_t>(gMapHeight);
  if (r.marks.size() != std::max<size_t>(cells, 1)) {
    if (!r.marks.Assign(std::max<size_t>(cells, 1), RouteCellMark{})) return false;
    r.search = 0;
  }
  if (r.cells.empty() && !r.cells.Assign(static_cast<size_t>(kMaxRouteNodes) + 1, RouteCell{})) return false;
  if (++r.search > ROUTE_MARK_SEARCH) {  // the numbers wrapped: old marks could pass for new ones
    for (RouteCellMark& mark : r.marks) mark.tag = 0;
    r.search = 1;
  }
  r.nodeCount = 0;
  gRouteCellNodes = r.marks.data();
  gRouteOpenList = &r.openList;
  return true;
}

void FreeSearch() {
  gRecords.nodeCount = 0;
  if (gRouteOpenList) gRouteOpenList->Empty();
  gRouteCellNodes = nullptr;
  gRouteOpenList = nullptr;
}

bool ReachedState(i32 x, i32 y, i32 a, i32* cost, i32* previous) {
  const size_t cell = static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(gMapWidth);
  const RouteCellMark& mark = gRecords.marks[cell];
  if ((mark.tag & ROUTE_MARK_SEARCH) != gRecords.search) return false;
  const RouteCell& c = gRecords.cells[mark.node];
  if (c.cost[a] == kUnreached) return false;
  if (cost) *cost = c.cost[a];
  if (previous) *previous = c.previous[a];
  return true;
}

}  // namespace

i32 GetJunctionShape(i32 sides, bool strict) {
  if (sides < 0 || sides > 255) return -1;
  return strict ? kJunctions.strict[sides] : kJunctions.normal[sides];
}

// ---------------------------------------------------------------------------
// Codes

i32 GetWaterCode(i32 x, i32 y, i32 d) {
  if (IsWaterAt(x, y)) return 2;
  if (IsWaterAt(x + gDirDX[d], y + gDirDY[d])) return 1;
  if (IsWaterAt(x - gDirDX[d], y - gDirDY[d])) return 3;
  return 0;
}

i32 GetRiverMask(i32 x, i32 y) {
  i32 mask = 0;
  for (i32 d = 0; d < 8; d += 2)
    if (IsRiverCell(x + gDirDX[d], y + gDirDY[d])) mask |= 1 << d;
  return mask;
}

i32 GetCrossingCode(i32 x, i32 y, i32 d) {
  const i32 ax = x + gDirDX[d];
  const i32 ay = y + gDirDY[d];
  const bool river = IsRiverCell(x, y);
  if (IsDiagonal(d)) {
    if (river) return (GetRiverMask(x, y) & DiagonalMask(d)) ? 4 : 7;
    if (IsRiverCell(ax, ay) && (GetRiverMask(ax, ay) & DiagonalMask(Opposite(d)))) return 6;
    return 0;
  }
  if (river) return 2;
  if (IsRiverCell(ax, ay)) return 1;
  return 0;
}

bool HasTrackOnAxis(i32 x, i32 y, i32 d, i32 laidOnly) {
  const MapCell* cell = CellAt(x, y);
  if (!cell) return false;
  const i32 sides = SidesOf(cell, laidOnly != 0);
  return (sides & ((1 << d) | (1 << Opposite(d)))) != 0;
}

// ---------------------------------------------------------------------------
// Legality

bool CanCompanyJoinTrackAt(i32 company, i32 x, i32 y) {
  Company* record = company ? GetCompany(company) : nullptr;
  if (company == 0 || !record || !IsCompanyHumanControlled(record)) return true;
  if (gGameState.RuleFlags[RULE_JOIN_TRACK] && gGameState.RuleFlags[RULE_JOIN_TRACK_ANYWHERE]) return true;
  if (record->trackCells == 0 || !IsCellOnMap(x, y)) return true;
  const MapCell* cell = GetMapCell(x, y);
  if (!(cell->ground & GROUND_TRACK)) return false;
  if (gGameState.RuleFlags[RULE_JOIN_TRACK_ANYWHERE]) return true;
  const TrackPiece* own = GetCellTrackPiece(cell);
  if (own && own->owner == company) return true;
  for (i32 dy = -2; dy <= 2; ++dy)
    for (i32 dx = -2; dx <= 2; ++dx) {
      const TrackPiece* piece = PieceAt(x + dx, y + dy);
      if (piece && piece->owner == company) return true;
    }
  return false;
}

i32 GetRouteEndsRefusal(i32 company, i32 startX, i32 startY, i32 goalX, i32 goalY) {
  if (!gMapCells || !IsCellOnMap(startX, startY) || !IsCellOnMap(goalX, goalY)) return ROUTE_END_OFF_MAP;
  const MapCell* ends[2] = {GetMapCell(startX, startY), GetMapCell(goalX, goalY)};
  for (const MapCell* end : ends)
    if (end->ground & GROUND_BUILDING) return ROUTE_END_BUILDING;
  for (const MapCell* end : ends)
    if (IsWaterCell(*end)) return ROUTE_END_WATER;
  // Without the right to lay track everywhere, the ends need it in their territories.
  const Company* record = company ? GetCompany(company) : nullptr;
  if (record && record->trackRightsEverywhere == 0)
    for (const MapCell* end : ends)
      if (end->territory >= COMPANY_TERRITORY_BLOCKS || !(record->territories[end->territory].rights & 2))
        return ROUTE_END_NO_RIGHT;
  if (!CanCompanyJoinTrackAt(company, startX, startY) && !CanCompanyJoinTrackAt(company, goalX, goalY))
    return ROUTE_END_NO_JOIN;
  return ROUTE_ENDS_FIT;
}

namespace {

// A cell with nothing the legality rules look at: no track piece, river,
// crossing, bridge, road, building or station, and dry.
bool IsOpenGround(const MapCell& cell) {
  return cell.trackPiece == 0 && !(cell.ground & (GROUND_BUILDING | GROUND_RIVER_CROSSING)) &&
         !(cell.cover & (COVER_ROAD | COVER_BRIDGE)) && !(cell.terrain & TERRAIN_RIVER) &&
         !(cell.flags & CELL_STATION) && !IsWaterCell(cell);
}

bool HasBuildingBit(i32 x, i32 y) {
  const MapCell* cell = CellAt(x, y);
  return cell && (cell->ground & GROUND_BUILDING);
}

// Marks the window's cells that are open all round: off the window's edge
// (every move stays inside), the cell and its eight neighbours are open
// ground, and no cell within two of it (all on the map) is water or river.
// From such a cell, entered with both codes 0, every move passes CanStep but
// for the territory rights (the open-ground answer), its crossing and water
// codes are 0, and it costs its direction's base cost, 10 for each end
// without track and 15 for a bend, before the slope.
void MarkOpenCells() {
  SearchRecords& r = gRecords;
  std::vector<u8>& kinds = r.kinds;
  std::vector<u8>& rows = r.rows;
  // Locals: the stores of bytes below would make the compiler read globals again.
  const i32 xMin = gSearch.xMin, yMin = gSearch.yMin;
  const i32 w = gSearch.xMax - xMin + 1;
  const i32 h = gSearch.yMax - yMin + 1;
  const i32 mapW = gMapWidth, mapH = gMapHeight;
  const MapCell* const cells = gMapCells;
  if (w <= 0 || h <= 0) return;
  // Over the window widened by two: 1 for open ground, 2 for a dry cell without river.
  const i32 w4 = w + 4, h4 = h + 4;
  kinds.assign(static_cast<size_t>(w4) * h4, 0);
  for (i32 j = 0; j < h4; ++j) {
    const i32 y = yMin - 2 + j;
    if (y < 0 || y >= mapH) continue;
    u8* out = &kinds[static_cast<size_t>(j) * w4];
    const i32 iFrom = std::max(0, 2 - xMin), iTo = std::min(w4, mapW - xMin + 2);
    const ptrdiff_t rowStart = static_cast<ptrdiff_t>(y) * mapW + (xMin - 2);  // the cell of i = 0
    for (i32 i = iFrom; i < iTo; ++i) {
      const MapCell& cell = cells[rowStart + i];
      const bool dry = !(cell.terrain & TERRAIN_RIVER) && !IsWaterCell(cell);
      out[i] = static_cast<u8>((dry ? 2 : 0) | (IsOpenGround(cell) ? 1 : 0));
    }
  }
  // Across each row: bit 0 over three cells, bit 1 over five.
  rows.assign(kinds.size(), 0);
  for (i32 j = 0; j < h4; ++j) {
    const u8* k = &kinds[static_cast<size_t>(j) * w4];
    u8* out = &rows[static_cast<size_t>(j) * w4];
    for (i32 i = 2; i < w4 - 2; ++i)
      out[i] = static_cast<u8>((k[i - 1] & k[i] & k[i + 1] & 1) | (k[i - 2] & k[i - 1] & k[i] & k[i + 1] & k[i + 2] & 2));
  }
  // Into the marks of the window's cells, where a search reads them with the
  // rest of the cell's mark.
  for (i32 j = 0; j < h; ++j) {
    const i32 y = yMin + j;
    RouteCellMark* out = &r.marks[static_cast<size_t>(xMin) + static_cast<size_t>(y) * mapW];
    if (y < 2 || y + 2 >= mapH) {
      for (i32 i = 0; i < w; ++i) out[i].tag &= ROUTE_MARK_SEARCH;
      continue;
    }
    const u8* a[5];
    for (i32 k = 0; k < 5; ++k) a[k] = &rows[static_cast<size_t>(j + k) * w4 + 2];
    for (i32 i = 0; i < w; ++i) {
      const i32 x = xMin + i;
      const u8 three = a[1][i] & a[2][i] & a[3][i] & 1;
      const u8 five = a[0][i] & a[1][i] & a[2][i] & a[3][i] & a[4][i] & 2;
      const bool inside = x >= 2 && x + 2 < mapW && i != 0 && i != w - 1 && j != 0 && j != h - 1;
      out[i].tag = static_cast<u16>((out[i].tag & ROUTE_MARK_SEARCH) | (inside && three && five ? ROUTE_MARK_OPEN : 0));
    }
  }
}

}  // namespace

bool CanStep(i32 x, i32 y, i32 d, i32 back, i32 strict, i32 laidOnly, i32 cc, i32 wc) {
  d &= 7;
  const i32 nx = x + gDirDX[d];
  const i32 ny = y + gDirDY[d];
  if (nx == gSearch.goalX && ny == gSearch.goalY) strict = 1;
  if (!IsCellOnMap(x, y) || !IsCellOnMap(nx, ny)) return false;
  const MapCell* cell = GetMapCell(x, y);
  const MapCell* next = GetMapCell(nx, ny);
  // Between two open cells every rule below holds (one side is a valid
  // junction in both tables), unless territory rights or a building beside a
  // diagonal move decide: the common case of open land, answered at once.
  if (cc == 0 && wc == 0 && !gSearch.territoryCheck && IsOpenGround(*cell) && IsOpenGround(*next) &&
      (!IsDiagonal(d) || (!HasBuildingBit(x + gDirDX[d], y) && !HasBuildingBit(x, y + gDirDY[d]))))
    return true;
  const TrackPiece* piece = GetCellTrackPiece(cell);
  const i32 laid = piece ? piece->laidBits : 0;
  const i32 axis = (1 << d) | (1 << Opposite(d));

  i32 sides = SidesOf(cell, laidOnly != 0);
  if (cc != 0 && wc != 0 && (laid & ~axis) != 0) return false;
  if (((cell->ground & GROUND_RIVER_CROSSING) || (cell->cover & COVER_BRIDGE)) && !(sides & axis)) return false;
  sides |= 1 << d;

  if (wc != 0 && IsDiagonal(d) && x > 0 && y > 0 && x < gMapLastColumn && y < gMapLastRow) {
    const i32 l = (d + 7) & 7;
    const i32 r = (d + 1) & 7;
    if (PieceAt(x + gDirDX[l], y + gDirDY[l]) || PieceAt(x + gDirDX[r], y + gDirDY[r])) return false;
  }

  if (!IsValidJunction(sides, strict != 0)) return false;

  if ((cell->cover & COVER_ROAD) && (next->cover & COVER_ROAD)) return false;
  if (IsWaterCell(*next) && wc == 0) return false;
  if (next->ground & GROUND_BUILDING) return false;

  if (gSearch.territoryCheck && wc == 0 && gSearch.company != 0) {
    const u8 rights = RightsAt(next);
    if (!(rights & 2)) return false;
    if (!(rights & 1) && !IsCompanyHumanControlled(gSearch.companyRecord)) return false;
  }

  if (IsOnRiver(cc)) {
    const i32 r = GetRiverMask(x, y);
    if (sides & r) return false;
    const bool northSouth = (r & 0x11) != 0;
    const bool eastWest = (r & 0x44) != 0;
    if (northSouth && eastWest) {
      if ((r & 0x11) == 0x11 || (r & 0x44) == 0x44) return false;
      if (!IsDiagonal(d)) return false;
      i32 e = 0;
      while (!(r & (1 << e))) ++e;
      i32 f = e + 1;
      while (!(r & (1 << f))) ++f;
      if (!DoChordsCross(2 * e, 2 * f + 1, 2 * d, 2 * Opposite(d) + 1)) return false;
    } else if ((northSouth || eastWest) && IsDiagonal(d)) {
      return false;
    }
  } else if (cell->terrain & TERRAIN_RIVER) {
    return false;
  }

  if (IsDiagonal(d)) {
    // The neighbour in x decides when it carries a building, else the one in y.
    const MapCell* besideX = CellAt(x + gDirDX[d], y);
    const bool blocked = besideX && (besideX->ground & GROUND_BUILDING)
                             ? !IsDiagonalStationBuilding(GetBuildingAtCell(x + gDirDX[d], y))
                             : HasBlockingBuilding(x, y + gDirDY[d]);
    const i32 wanted = (1 << d) | (1 << (back & 7));
    if (blocked && (laid & wanted) != wanted) return false;
  }

  const i32 nextSides = SidesOf(next, laidOnly != 0);
  if (((next->ground & GROUND_RIVER_CROSSING) || (next->cover & COVER_BRIDGE)) && !(nextSides & axis)) return false;
  if (!IsValidJunction(nextSides | (1 << Opposite(d)), strict != 0)) return false;

  if ((cell->flags & CELL_STATION) && !(laid & axis)) return false;
  if ((next->flags & CELL_STATION) && !(LaidBits(nx, ny) & axis)) return false;
  return true;
}

bool CanStepForCompany(i32 company, i32 x, i32 y, i32 d, i32 back, i32 strict, i32 laidOnly, i32 cc, i32 wc) {
  const SearchState saved = gSearch;
  SetSearchCompany(company, true);
  const bool ok = CanStep(x, y, d, back, strict, laidOnly, cc, wc);
  gSearch.company = saved.company;
  gSearch.companyRecord = saved.companyRecord;
  gSearch.territoryCheck = saved.territoryCheck;
  return ok;
}

// ---------------------------------------------------------------------------
// Costs

i32 GetRouteStepCost(i32 x, i32 y, i32 o, i32 straight) {
  const TrackPiece* piece = PieceAt(x, y);
  if (!gSearch.build) {
    i32 cost = IsDiagonal(o) ? 3 : 2;
    if (gSearch.company != 0 && IsForeignPiece(piece)) cost *= 3;
    if (o == Opposite(straight)) cost *= 3;
    return cost;
  }
  const i32 ax = x + gDirDX[o];
  const i32 ay = y + gDirDY[o];
  const TrackPiece* ahead = PieceAt(ax, ay);
  i32 cost = gSearch.baseCost[o];
  if (IsForeignPiece(piece))
    cost += 30;
  else if (!piece || !(piece->laidBits & (1 << Opposite(o))))
    cost += 10;
  if (IsForeignPiece(ahead))
    cost += 30;
  else if (!ahead || !(ahead->laidBits & (1 << o)))
    cost += 10;
  if (o != straight) cost += 15;
  if (gAiTurnDepth > 0 && IsCellOnMap(ax, ay)) {
    const i32 h = gHeightGrid[x + y * gVertexWidth].height - gHeightGrid[ax + ay * gVertexWidth].height;
    if (h > 8 || h < -8) cost = static_cast<i32>((static_cast<i64>(cost) * h * h) >> 6);
  }
  return cost;
}

void GetStepValue(i32 x, i32 y, i32 exitSide, i32 entrySide, i32 cc, i32 wc, i32* outValue, i32* outSecond) {
  static const i32 kBridgeCost[5][2] = {{0, 0}, {60000, 90000}, {200000, 300000}, {150000, 225000}, {100000, 150000}};
  static const double kEconomyFactor[5] = {0.8, 0.9, 1.0, 1.1, 1.2};
  *outValue = 0;
  *outSecond = 0;
  const MapCell* cell = CellAt(x, y);
  if (!cell) return;
  const TrackPiece* piece = GetCellTrackPiece(cell);
  const i32 territory = cell->territory;
  const double bridgeFactor = GetCostModifier(14, gSearch.company, 0, territory);
  const i32 toolType = std::clamp(gTrackToolBridgeType, 1, 4);
  i32 value = 0;
  i32 second = 0;
  if (wc != 0) {
    value = (cell->cover & COVER_BRIDGE) ? 0 : TruncateToI32(bridgeFactor * 120000.0);
  } else {
    bool single = gTrackToolSingle != 0;
    if (cc != 0 && gTrackToolBridgeType == 1) single = true;
    i32 base = 0;
    const bool crossingPiece = piece && (cell->ground & GROUND_RIVER_CROSSING);
    if (IsOnRiver(cc)) {
      if (crossingPiece) {
        const bool isDouble = (piece->flags & TRACK_DOUBLE) != 0;
        if (piece->owner != gSearch.company ||
            ((isDouble || single) && piece->bridgeType == gTrackToolBridgeType))
          return;
        const i32 type = std::clamp<i32>(i32{piece->bridgeType}, 0, 4);
        second = TruncateToI32(kBridgeCost[type][isDouble ? 1 : 0] * bridgeFactor);
      }
      value = TruncateToI32(bridgeFactor * kBridgeCost[toolType][single ? 0 : 1]);
    } else if (cc == 0) {
      base = gSearch.trackBase;
      if (crossingPiece) single = (piece->flags & TRACK_DOUBLE) != 0;
    }
    const i32 laid = piece ? piece->laidBits : 0;
    const bool pieceDouble = piece && (piece->flags & TRACK_DOUBLE);
    const bool pieceElectric = piece && (piece->flags & TRACK_ELECTRIC);
    auto addSide = [&](i32 side, bool electrify) {
      double part;
      double share = 0;
      if (laid & (1 << side)) {
        part = (pieceDouble || single) ? 0 : base;
        if (!pieceDouble && !single) share = 0.5 * base;
      } else {
        part = single ? base : base * 1.5;
      }
      if (IsDiagonal(side)) {
        part *= 1.4;
        share *= 1.4;
      }
      value = TruncateToI32(value + part);
      second = TruncateToI32(second + share);
      if (electrify && gTrackToolElectrify && !pieceElectric) {
        const double u = (single && !pieceDouble) ? gSearch.electricBase : 1.5 * gSearch.electricBase;
        if (laid & (1 << side)) {
          value = TruncateToI32(value + 1.3 * u);
          second = TruncateToI32(second + 0.3 * u);
        } else {
          value = TruncateToI32(value + u);
        }
      }
    };
    if (exitSide != -1) addSide(exitSide & 7, true);
    if (entrySide != -1) addSide(entrySide & 7, false);
    if (!(cell->ground & GROUND_TRACK)) value += GetCellClearingWeight(cell) * 1000;
  }
  const double factor = gTerrainClasses[GetCellTerrainClass(*cell)].trackCostFactor;
  value = TruncateToI32(value * factor);
  const i32 economy = gGameState.EconomicState;  // copied: std::clamp takes references, the block is packed
  value = TruncateToI32(value * kEconomyFactor[std::clamp(economy, 0, 4)]);
  *outValue = value;
  *outSecond = second;
}

void GetStepValueFor(i32 x, i32 y, i32 exitSide, i32 entrySide, i32 cc, i32 wc, i32* outValue, i32* outSecond,
                     i32 company, i32 single, i32 electrify, i32 bridgeType) {
  const SearchState saved = gSearch;
  const i32 savedSingle = gTrackToolSingle;
  const i32 savedElectrify = gTrackToolElectrify;
  const i32 savedBridge = gTrackToolBridgeType;
  gTrackToolSingle = single;
  gTrackToolElectrify = electrify;
  gTrackToolBridgeType = bridgeType;
  SetSearchCompany(company, true);
  SetBaseCosts(company, IsCellOnMap(x, y) ? GetMapCell(x, y)->territory : 0);
  GetStepValue(x, y, exitSide, entrySide, cc, wc, outValue, outSecond);
  gTrackToolSingle = savedSingle;
  gTrackToolElectrify = savedElectrify;
  gTrackToolBridgeType = savedBridge;
  gSearch = saved;
}

// ---------------------------------------------------------------------------
// The search

namespace {

// What the running search changes as it goes, taken into a local for its
// loop (where the compiler keeps it in registers) and put back after it.
struct SearchWork {
  RouteCellMark* marks;
  RouteCell* cells;
  u16 search;
  bool build;
  bool failed;            // a pool or the open list ran full
  i32 nodeCount;          // cells with a state reached
  i32 lastStraightWater;  // the water code the last straight move computed
  BucketStackQueue<RouteOpenEntry, 4>::Cursor open;
};
SearchWork LoadWork() {
  SearchRecords& r = gRecords;
  return {r.marks.data(), r.cells.data(), r.search, gSearch.build, gSearch.failed, r.nodeCount,
          gSearch.lastStraightWater, r.openList.Open()};
}
void StoreWork(const SearchWork& w) {
  gSearch.failed = w.failed;
  gSearch.lastStraightWater = w.lastStraightWater;
  gRecords.nodeCount = w.nodeCount;
  gRecords.openList.Close(w.open);
}

// An entry's column and codes.
i32 EntryX(const RouteOpenEntry& e) { return static_cast<i32>(e.cell) - e.y * gMapWidth; }
i32 CrossingCodeOf(const RouteOpenEntry& e) { return e.codes & ROUTE_ENTRY_CROSSING; }
i32 WaterCodeOf(const RouteOpenEntry& e) { return (e.codes >> ROUTE_ENTRY_WATER_SHIFT) & 3; }

// Every side unreached: a new node's costs.
constexpr RouteCell kFreshCell = {{kUnreached, kUnreached, kUnreached, kUnreached, kUnreached, kUnreached, kUnreached,
                                   kUnreached},
                                  {}};

// PushRouteNode past its window and cap tests, for the cell at that index of
// the map; false when the search must fail (its nodes or open list full).
[[gnu::always_inline]] inline bool RecordState(SearchWork& v, size_t cell, i32 y, i32 arrivalSide, i32 previousSide,
                                               i32 cost, i32 cc, i32 wc) {
  RouteCellMark& mark = v.marks[cell];
  if ((mark.tag & ROUTE_MARK_SEARCH) != v.search) {  // the cell's first state: a node of the search
    if (v.nodeCount >= kMaxRouteNodes) return false;
    mark.node = static_cast<u16>(++v.nodeCount);
    mark.tag = static_cast<u16>((mark.tag & ROUTE_MARK_OPEN) | v.search);
    memcpy(v.cells[mark.node].cost, kFreshCell.cost, sizeof kFreshCell.cost);
  }
  RouteCell& c = v.cells[mark.node];
  if (c.cost[arrivalSide] <= cost) return true;  // an unreached side's cost is above every other
  RouteOpenEntry entry;
  entry.cost = static_cast<u32>(cost);
  entry.link = 0;
  entry.y = static_cast<u16>(y);
  entry.cell = static_cast<u32>(cell);
  entry.node = mark.node;
  entry.arrivalSide = static_cast<u8>(arrivalSide);
  entry.codes = static_cast<u8>(cc | (wc << ROUTE_ENTRY_WATER_SHIFT) | ((mark.tag & ROUTE_MARK_OPEN) ? ROUTE_ENTRY_OPEN : 0));
  if (v.open.Insert(entry) == 0) return false;
  c.cost[arrivalSide] = cost;
  c.previous[arrivalSide] = static_cast<u8>(previousSide);
  return true;
}

// PushRouteNode of a running search.
bool PushState(SearchWork& w, i32 x, i32 y, i32 arrivalSide, i32 previousSide, i32 cost, i32 cc, i32 wc) {
  if (x < gSearch.xMin || x > gSearch.xMax || y < gSearch.yMin || y > gSearch.yMax) return true;
  if (cost > gSearch.costCap || cost < 1) return true;
  return RecordState(w, static_cast<size_t>(x) + static_cast<size_t>(y) * static_cast<size_t>(gMapWidth), y,
                     arrivalSide & 7, previousSide, cost, cc, wc);
}

}  // namespace

bool PushRouteNode(i32 x, i32 y, i32 arrivalSide, i32 previousSide, i32 cost, i32 cc, i32 wc) {
  if (x < gSearch.xMin || x > gSearch.xMax || y < gSearch.yMin || y > gSearch.yMax) return true;
  if (cost > gSearch.costCap || cost < 1) return true;
  if (!gRouteCellNodes || !gRouteOpenList) return false;
  SearchWork w = LoadWork();
  const bool ok = PushState(w, x, y, arrivalSide, previousSide, cost, cc, wc);
  if (!ok) w.failed = true;
  StoreWork(w);
  return ok;
}

bool PushRouteStep(i32 x, i32 y, i32 d, i32 previousSide, i32 cost) {
  const i32 nx = x + gDirDX[d];
  const i32 ny = y + gDirDY[d];
  i32 cc = 0;
  i32 wc = 0;
  if (gSearch.build) {
    cc = GetCrossingCode(nx, ny, d);
    wc = GetWaterCode(nx, ny, d);
  }
  return PushRouteNode(nx, ny, Opposite(d), previousSide, cost, cc, wc);
}

namespace {

struct RecordedStep {
  i32 x, y;
  i32 entry, exit;
  i32 cc = 0, wc = 0;
};

// Whether PushRouteNode would record the arrival: it does nothing outside the
// window, above the cap, or where the node holds the side at no more cost. A
// move that could not count needs no legality test.
bool WouldRecord(i32 x, i32 y, i32 arrivalSide, i32 cost) {
  if (x < gSearch.xMin || x > gSearch.xMax || y < gSearch.yMin || y > gSearch.yMax) return false;
  if (cost > gSearch.costCap || cost < 1) return false;
  if (!gRouteCellNodes) return true;
  i32 recorded;
  return !ReachedState(x, y, arrivalSide, &recorded, nullptr) || recorded > cost;
}

// What the moves from open cells need, fixed for a build search and taken
// into a local for its loop: for each arrival side its three moves (left
// bend, straight, right bend), each with the step to the cell ahead in the
// map, in the corner grid and in rows, its cost before the slope and the
// side it enters the cell ahead through; the cap and the options of the
// search.
struct OpenMove {
  ptrdiff_t cellStep;
  i32 cornerStep;
  i32 cost;
  i32 dy;
  i32 arrival;
};
struct OpenMoves {
  OpenMove bySide[8][3];
  i32 cap;
  const MapCell* mapCells;
  const MapVertex* corners;
  const u8* entryRights;
  i32 mapWidth, vertexWidth;
};

OpenMoves MakeOpenMoves() {
  OpenMoves m;
  for (i32 s = 0; s < 8; ++s)
    for (i32 k = 0; k < 3; ++k) {
      const i32 o = (s + 3 + k) & 7;
      OpenMove& move = m.bySide[s][k];
      move.cellStep = gDirDX[o] + static_cast<ptrdiff_t>(gDirDY[o]) * gMapWidth;
      move.cornerStep = gDirDX[o] + gDirDY[o] * gVertexWidth;
      move.cost = gSearch.baseCost[o] + 20 + (k == 1 ? 0 : 15);  // no track at either end; a bend
      move.dy = gDirDY[o];
      move.arrival = Opposite(o);
    }
  m.cap = gSearch.costCap;
  m.mapCells = gMapCells;
  m.corners = gHeightGrid;
  m.entryRights = gSearch.entryRights;
  m.mapWidth = gMapWidth;
  m.vertexWidth = gVertexWidth;
  return m;
}

// Expand for an entry with codes 0 in a cell open all round (see
// MarkOpenCells): the same pushes in the same order (left bend, straight,
// right bend), without the general tests. Slope, Rights and Curves are the
// search's slope, rights and curves options.
template <bool Slope, bool Rights, bool Curves>
[[gnu::always_inline]] inline bool ExpandOpen(SearchWork& v, const OpenMoves& m, const RouteOpenEntry& e) {
  const i32 s = e.arrivalSide;
  const size_t cell = e.cell;
  const OpenMove* moves = m.bySide[s];
  auto move = [&](i32 k) __attribute__((always_inline)) {
    const OpenMove& mv = moves[k];
    const size_t ahead = cell + static_cast<size_t>(mv.cellStep);
    if constexpr (Rights) {
      if (!m.entryRights[m.mapCells[ahead].territory]) return true;  // CanStep refuses it
    }
    i32 step = mv.cost;
    if constexpr (Slope) {
      const i32 corner = static_cast<i32>(cell) + e.y;  // a row of corners is one longer
      const i32 h = m.corners[corner].height - m.corners[corner + mv.cornerStep].height;
      if (h > 8 || h < -8) step = static_cast<i32>((static_cast<i64>(step) * h * h) >> 6);
    }
    const i32 wc = k == 1 ? 0 : v.lastStraightWater;
    if (k == 1) v.lastStraightWater = 0;  // the water code of a straight move that passed CanStep
    const i32 cost = static_cast<i32>(e.cost) + step;
    return cost > m.cap || RecordState(v, ahead, e.y + mv.dy, mv.arrival, s, cost, 0, wc);
  };
  if (Curves && !move(0)) return false;
  if (!move(1)) return false;
  return !Curves || move(2);
}

// Expands one open entry; false when the search must stop (a full pool).
// The moves from a cell that is not open all round, or in follow mode.
[[gnu::noinline]] bool Expand(SearchWork& w, const RouteOpenEntry& e) {
  const i32 x = EntryX(e);
  const i32 y = e.y;
  const i32 cc = CrossingCodeOf(e);
  const i32 wc = WaterCodeOf(e);
  const i32 s = e.arrivalSide;
  const i32 cost = static_cast<i32>(e.cost);
  const i32 laid = LaidBits(x, y);
  const i32 straight = Opposite(s);
  auto bend = [&](i32 o) -> bool {
    if (gSearch.build) {
      if (gTrackToolNoCurves || cc != 0 || wc != 0) return true;
      const i32 ax = x + gDirDX[o], ay = y + gDirDY[o];
      const i32 moveCost = cost + GetRouteStepCost(x, y, o, straight);
      if (!WouldRecord(ax, ay, Opposite(o), moveCost)) return true;
      if (!CanStep(x, y, o, s, 0, 0, 0, 0)) return true;
      if (GetCrossingCode(ax, ay, o) != 0) return true;
      return PushState(w, ax, ay, Opposite(o), s, moveCost, 0, w.lastStraightWater);
    }
    if (!(laid & (1 << o))) return true;
    return PushState(w, x + gDirDX[o], y + gDirDY[o], Opposite(o), s, cost + GetRouteStepCost(x, y, o, straight), 0, 0);
  };
  if (!bend((s + 3) & 7)) return false;
  {
    const i32 o = straight;
    const i32 ax = x + gDirDX[o];
    const i32 ay = y + gDirDY[o];
    if (gSearch.build) {
      if (CanStep(x, y, o, s, 0, 0, cc, wc)) {
        i32 nextCc;
        if (cc != 0 && !EndsRun(cc))
          nextCc = cc + 1;
        else if (cc != 0)
          nextCc = 0;
        else
          nextCc = GetCrossingCode(ax, ay, o);
        const i32 nextWc = GetWaterCode(ax, ay, o);
        w.lastStraightWater = nextWc;
        if (!PushState(w, ax, ay, Opposite(o), s, cost + GetRouteStepCost(x, y, o, straight), nextCc, nextWc))
          return false;
      }
    } else if (laid & (1 << o)) {
      if (!PushState(w, ax, ay, Opposite(o), s, cost + GetRouteStepCost(x, y, o, straight), 0, 0)) return false;
    }
  }
  if (!bend((s + 5) & 7)) return false;
  if (!gSearch.build && (laid & (1 << s))) {
    if (!PushState(w, x + gDirDX[s], y + gDirDY[s], Opposite(s), s, cost + GetRouteStepCost(x, y, s, straight), 0,
                   0))
      return false;
  }
  return true;
}

bool IsAtRightAngle(i32 a, i32 b) { return ((a - b) & 3) == 2; }

// The goal of a search and what its loop skips.
struct SearchEnds {
  i32 goalX, goalY, goalSide;
  u32 goalCell;  // its index in the map
  bool electricOnly;  // follow mode: only electrified track
  bool avoidClosed;   // follow mode: not through closed stations
};

// The loop of a search: takes entries and expands them until the goal's
// entry comes out and may end the route (true, the entry in goalEntry), the
// open list empties or a push fails (false).
// Slope, Rights and Curves (build mode) are the search's slope and rights
// options and whether it may bend (not the track tool's no-curves option),
// fixed for its loop.
template <bool Build, bool Slope = false, bool Rights = false, bool Curves = false>
[[gnu::noinline]] bool TakeToGoal(const SearchEnds& ends, RouteOpenEntry* goalEntry) {
  SearchWork w = LoadWork();
  const OpenMoves moves = MakeOpenMoves();
  bool found = false;
  bool ok = true;
  u32 lastCost = 0;
  while (ok && w.open.held > 0) {
    RouteOpenEntry e;
    if (!w.open.TakeFrom(lastCost, &e) && !w.open.TakeFrom(0, &e)) break;
    lastCost = e.cost;
    // A build search takes its entries bucket by bucket and every move costs
    // at least 20, more than a bucket's width: a state is expanded only when
    // its cheapest entry comes out, and an entry that a cheaper one of its
    // state came after is still waiting then: it is skipped.
    if (Build && w.cells[e.node].cost[e.arrivalSide] != static_cast<i32>(e.cost)) continue;
    if (e.cell == ends.goalCell &&
        (ends.goalSide == -1 || e.arrivalSide == ends.goalSide || e.arrivalSide == Opposite(ends.goalSide))) {
      if (!Build || CanStep(ends.goalX, ends.goalY, e.arrivalSide, Opposite(e.arrivalSide), 0, 0, CrossingCodeOf(e),
                            WaterCodeOf(e))) {
        found = true;
        *goalEntry = e;
        break;
      }
      continue;
    }
    if constexpr (Build) {
      if (e.codes == ROUTE_ENTRY_OPEN) {  // both codes 0 in a cell open all round
        ok = ExpandOpen<Slope, Rights, Curves>(w, moves, e);
      } else {
        // Through a copy: the loop's own fields stay in registers.
        SearchWork t = w;
        ok = Expand(t, e);
        w = t;
      }
    } else {
      const MapCell* cell = &gMapCells[e.cell];
      const TrackPiece* piece = GetCellTrackPiece(cell);
      if (ends.electricOnly && (!piece || !(piece->flags & TRACK_ELECTRIC))) continue;
      if (gSearch.territoryCheck && !(RightsAt(cell) & 1) && !IsWaterCell(*cell)) continue;
      if (ends.avoidClosed && (cell->flags & CELL_STATION) && IsClosedStationCell(EntryX(e), e.y)) continue;
      ok = Expand(w, e);
    }
  }
  if (!ok) w.failed = true;
  StoreWork(w);
  return found;
}


}  // namespace

i32 FindRoute(i32 startX, i32 startY, i32 goalX, i32 goalY, CellPath* path, i32 maxSteps, i32 buildMode, i32 omitStart,
              i32* outLength, i32 startSide, i32 goalSide, i32 company, i32* outCost, i32* outSecondCost,
              i32 continuePath, i32** outStepCosts, i32 electricOnly, i32 avoidClosedStations, i32* outNewPieces) {
  if (outCost) *outCost = 0;
  if (outSecondCost) *outSecondCost = 0;
  if (outStepCosts) *outStepCosts = nullptr;
  const bool build = buildMode != 0;
  Company* companyRecord = company ? GetCompany(company) : nullptr;
  bool avoidClosed = avoidClosedStations && IsStationClosingRuleOn() && !build &&
                     (company == 0 || (companyRecord && IsCompanyHumanControlled(companyRecord)));
  if (continuePath) omitStart = 0;

  const bool edgeBefore = gSearch.edge;
  ResetSearchState();
  gSearch.edge = edgeBefore;
  gSearch.goalX = goalX;
  gSearch.goalY = goalY;
  gSearch.build = build;
  auto finish = [&](i32 result) {
    FreeSearch();
    ResetSearchState();
    return result;
  };

  if (!gMapCells || ((!gSearch.edge) && (!IsCellOnMap(startX, startY) || !IsCellOnMap(goalX, goalY))))
    return finish(0);
  if (!IsCellOnMap(startX, startY) || !IsCellOnMap(goalX, goalY)) return finish(0);
  const MapCell* start = GetMapCell(startX, startY);
  const MapCell* goal = GetMapCell(goalX, goalY);
  if (avoidClosed && (goal->flags & CELL_STATION) && IsClosedStationCell(goalX, goalY)) return finish(0);
  if (electricOnly && !build) {
    const TrackPiece* a = GetCellTrackPiece(start);
    const TrackPiece* b = GetCellTrackPiece(goal);
    if (!a || !b || !(a->flags & TRACK_ELECTRIC) || !(b->flags & TRACK_ELECTRIC)) return finish(0);
  }
  const i64 dx = static_cast<i64>(startX) - goalX;
  const i64 dy = static_cast<i64>(startY) - goalY;
  const double distance = std::sqrt(static_cast<double>(dx * dx + dy * dy));
  if (build) {
    gTrackAllowanceExceeded = 0;  // it tells why this search failed, not an earlier one
    if (GetRouteEndsRefusal(company, startX, startY, goalX, goalY) != ROUTE_ENDS_FIT) return finish(0);
    gSearch.costCap = TruncateToI32((distance + 5) * 60 * 4);
  } else {
    gSearch.costCap = kFollowCostCap;
  }

  SetSearchCompany(company, build);
  if (gSearch.territoryCheck && build) {
    const bool human = IsCompanyHumanControlled(gSearch.companyRecord) != 0;
    for (i32 t = 0; t < COMPANY_TERRITORY_BLOCKS; ++t) {
      const u8 rights = gSearch.companyRecord->territories[t].rights;
      gSearch.entryRights[t] = (rights & 2) && ((rights & 1) || human);
    }
  }
  // A train needs the right to run at both ends that are not water.
  if (gSearch.territoryCheck && !build &&
      ((!(RightsAt(start) & 1) && !IsWaterCell(*start)) || (!(RightsAt(goal) & 1) && !IsWaterCell(*goal))))
    return finish(0);
  if (outLength) *outLength = 0;

  // Window.
  const i32 W = gMapWidth;
  const i32 H = gMapHeight;
  if (build) {
    const i32 m = std::min(static_cast<i32>(distance) / 2 + 3, 8);
    gSearch.xMin = std::min(startX, goalX) - m;
    gSearch.xMax = std::max(startX, goalX) + m;
    gSearch.yMin = std::min(startY, goalY) - m;
    gSearch.yMax = std::max(startY, goalY) + m;
    gSearch.edge = startX > 6 && startY > 6 && goalX > 6 && goalY > 6 && startX <= W - 8 && startY <= H - 8 &&
                   goalX <= W - 8 && goalY <= H - 8;
  } else {
    gSearch.xMin = 0;
    gSearch.xMax = W - 1;
    gSearch.yMin = 0;
    gSearch.yMax = H - 1;
    i32 r[4];
    memcpy(r, &gGameState.TrackRect, sizeof r);
    gSearch.edge = r[0] > 2 && r[1] > 2 && r[2] <= W - 4 && r[3] <= H - 4;
  }
  const i32 M = gSearch.edge ? 3 : 0;
  gSearch.xMin = std::max(gSearch.xMin, M);
  gSearch.xMax = std::min(gSearch.xMax, W - M - 1);
  gSearch.yMin = std::max(gSearch.yMin, M);
  gSearch.yMax = std::min(gSearch.yMax, H - M - 1);

  if (build) {
    SetBaseCosts(company, start->territory);
    const double quotient = static_cast<double>(startY - goalY) / ((goalX - startX) + 0.01);
    const float q = static_cast<float>(quotient);
    const double a = std::atan(static_cast<double>(q)) * 57.3;
    const i32 bearing = TruncateToI32(goalX >= startX ? 90 - a : 270 - a);
    for (i32 k = 0; k < 8; ++k) {
      i32 angle = ((360 + 45 * k - bearing) % 360 + 360) % 360;
      angle = std::min(angle, 360 - angle);
      if (angle > 150)
        angle *= 2;
      else if (angle > 100)
        angle = TruncateToI32(angle * 1.5);
      i32 base = (angle >> 1) + 20;
      if (k & 1) base = TruncateToI32(base * 1.41);
      gSearch.baseCost[k] = base;
    }
  }

  if (!AllocateSearch()) return finish(0);
  if (build) {
    MarkOpenCells();
  }

  if (build && startSide != -1) {
    startSide &= 7;
    if (!CanStep(startX, startY, startSide, startSide, 0, 0, 0, 0) &&
        !CanStep(startX, startY, Opposite(startSide), Opposite(startSide), 0, 0, 0, 0))
      startSide = -1;
  }
  if (build && goalSide != -1) {
    goalSide &= 7;
    if (!CanStep(goalX, goalY, goalSide, goalSide, 0, 0, 0, 0) &&
        !CanStep(goalX, goalY, Opposite(goalSide), Opposite(goalSide), 0, 0, 0, 0))
      goalSide = -1;
  }

  // Seeding.
  const i32 startLaid = start->trackPiece ? LaidBits(startX, startY) : 0;
  const bool startHasLaid = (start->ground & GROUND_TRACK) != 0;
  bool ok = true;
  if (startSide == -1) {
    for (i32 k = 0; k < 8 && ok; ++k) {
      if (build) {
        const i32 cc = GetCrossingCode(startX, startY, k);
        const i32 wc = GetWaterCode(startX, startY, k);
        if ((cc == 0 || OpensRun(cc) || startHasLaid) && (wc != 2 || startHasLaid) &&
            CanStep(startX, startY, k, Opposite(k), 0, 0, cc, wc))
          ok = PushRouteStep(startX, startY, k, 0, GetRouteStepCost(startX, startY, k, k) + 1);
      } else if (startLaid & (1 << k)) {
        ok = PushRouteStep(startX, startY, k, 0, GetRouteStepCost(startX, startY, k, k) + 1);
      }
    }
  } else if (build) {
    const i32 s = startSide;
    if (CanStep(startX, startY, Opposite(s), Opposite(s), 0, 0, 0, 0)) ok = PushRouteStep(startX, startY, Opposite(s), s, 1);
    if (ok && CanStep(startX, startY, s, s, 0, 0, 0, 0)) ok = PushRouteStep(startX, startY, s, Opposite(s), 1);
  } else {
    ok = PushRouteNode(startX, startY, startSide & 7, 0, 1, 0, 0);
  }

  // Loop.
  RouteOpenEntry goalEntry;
  memset(&goalEntry, 0, sizeof goalEntry);
  const SearchEnds ends{goalX, goalY, goalSide, static_cast<u32>(goalX + goalY * W), electricOnly != 0, avoidClosed};
  bool found = false;
  if (ok && !build) {
    found = TakeToGoal<false>(ends, &goalEntry);
  } else if (ok) {
    using Loop = bool (*)(const SearchEnds&, RouteOpenEntry*);
    static constexpr Loop kLoops[8] = {
        TakeToGoal<true, false, false, false>, TakeToGoal<true, false, false, true>,
        TakeToGoal<true, false, true, false>,  TakeToGoal<true, false, true, true>,
        TakeToGoal<true, true, false, false>,  TakeToGoal<true, true, false, true>,
        TakeToGoal<true, true, true, false>,   TakeToGoal<true, true, true, true>};
    const i32 loop = (gAiTurnDepth > 0 ? 4 : 0) + (gSearch.territoryCheck ? 2 : 0) + (gTrackToolNoCurves ? 0 : 1);
    found = kLoops[loop](ends, &goalEntry);
  }
  if (!found || gSearch.failed) return finish(0);

  const bool wantReadBack = path || outCost || gRouteCountingCompany != 0 || outLength || outNewPieces || outStepCosts;
  if (!wantReadBack) return finish(1);

  // Read-back: goal first.
  static std::vector<RecordedStep> steps;  // kept from search to search: no allocation once grown
  steps.clear();
  {
    const size_t limit = static_cast<size_t>(W) * static_cast<size_t>(H) * 8 + 8;
    i32 x = goalX;
    i32 y = goalY;
    i32 s = goalEntry.arrivalSide;
    i32 exit = Opposite(s);
    for (;;) {
      const bool atStart = x == startX && y == startY;
      if (atStart && !steps.empty() &&
          !(!continuePath && startSide != -1 && IsAtRightAngle(startSide, Opposite(exit)))) {
        steps.push_back({x, y, Opposite(exit), exit});
        break;
      }
      steps.push_back({x, y, s, exit});
      if (atStart && steps.size() == 1) break;
      i32 prev;
      if (!ReachedState(x, y, s, nullptr, &prev)) {
        if (atStart) break;  // the start has no node of its own to go on through
        return finish(0);
      }
      if (steps.size() > limit) return finish(0);
      exit = Opposite(s);
      x += gDirDX[s];
      y += gDirDY[s];
      s = prev;
      if (!IsCellOnMap(x, y)) return finish(0);
    }
  }
  std::reverse(steps.begin(), steps.end());  // travel order: start first
  const i32 count = static_cast<i32>(steps.size());

  // New pieces and the allowance.
  i32 newPieces = 0;
  for (i32 i = 0; i < count; ++i) {
    const bool here = (GetMapCell(steps[i].x, steps[i].y)->ground & GROUND_TRACK) != 0;
    const bool behind = i == 0 || (GetMapCell(steps[i - 1].x, steps[i - 1].y)->ground & GROUND_TRACK) != 0;
    if (!here || !behind) ++newPieces;
  }
  if (outNewPieces) *outNewPieces = newPieces;
  if (gScenarioSettings.trackAllowanceRule && companyRecord && newPieces > companyRecord->trackCellsRemaining) {
    gTrackAllowanceExceeded = 1;
    return finish(0);
  }
  if (gRouteCountingCompany != 0) {
    gRouteStepCount = count;
    gRouteForeignStepCount = 0;
    for (const RecordedStep& step : steps) {
      const TrackPiece* piece = PieceAt(step.x, step.y);
      if (!piece || piece->owner != gRouteCountingCompany) ++gRouteForeignStepCount;
    }
  }

  // Build-mode check, start end first.
  if (build) {
    std::map<i32, i32> cellSides;
    std::map<i32, bool> codedVisit;
    for (i32 i = 0; i < count; ++i) {
      RecordedStep& step = steps[i];
      if (i > 0 && steps[i - 1].cc != 0 && !EndsRun(steps[i - 1].cc))
        step.cc = steps[i - 1].cc + 1;
      else
        step.cc = GetCrossingCode(step.x, step.y, step.exit);
      step.wc = GetWaterCode(step.x, step.y, step.exit);
      if ((i == 0 && step.wc == 3) || (i > 0 && step.exit != steps[i - 1].exit)) step.wc = 0;
      const i32 key = step.x + step.y * W;
      if (codedVisit.count(key) && codedVisit[key]) return finish(0);
      codedVisit[key] = codedVisit[key] || step.cc != 0 || step.wc != 0;
      cellSides[key] |= (1 << step.entry) | (1 << step.exit);
    }
    for (const auto& [key, sides] : cellSides) {
      const i32 laid = LaidBits(key % W, key / W);
      if (!IsValidJunction(sides, false) || !IsValidJunction(sides | laid, false)) return finish(0);
    }
    RecordedStep& last = steps[count - 1];
    const bool goalLaid = (goal->ground & GROUND_TRACK) != 0;
    if (!MayEndRoute(last.cc) && !goalLaid) return finish(0);
    if (last.cc == 1 || last.cc == 6) last.cc = 0;
    if (last.wc == 2 && !goalLaid) return finish(0);
    if (last.wc == 1) last.wc = 0;
  }

  const i32 length = count - (omitStart ? 1 : 0);
  if (outLength) *outLength = length;

  CellPath temporary;
  memset(&temporary, 0, sizeof temporary);
  CellPath* target = path ? path : &temporary;
  const bool wasAllocated = target->allocated != 0;
  if (!wasAllocated && !InitCellPath(target, build ? std::max(length, 1) : 32)) return finish(0);
  i32* stepCosts = nullptr;
  if (outStepCosts) {
    stepCosts = static_cast<i32*>(calloc(static_cast<size_t>(std::max(target->capacity, 1)), sizeof(i32)));
    *outStepCosts = stepCosts;
  }
  const CellPathStep* held = GetCellPathSteps(target);
  i32 room = std::min(target->capacity - target->length, maxSteps);
  i64 costSum = 0;
  i64 secondSum = 0;
  const i32 first = omitStart ? 1 : 0;
  bool firstAppended = true;
  for (i32 i = first; i < count && room > 0; ++i) {
    const RecordedStep& step = steps[i];
    i32 entry = step.entry;
    i32 exit = step.exit;
    u16 flags = static_cast<u16>(((step.cc & 15) << STEP_CROSSING_SHIFT) | ((step.wc & 3) << STEP_WATER_SHIFT));
    if (i == count - 1) flags |= STEP_TURN | STEP_LAST;
    if (continuePath && firstAppended) flags |= STEP_LAST;
    bool reversal = false;
    if (i + 1 < count && target->length > 0 && held) {
      const CellPathStep& h = held[target->head];
      reversal = h.x == steps[i + 1].x && h.y == steps[i + 1].y;
    }
    if (reversal) {
      flags |= STEP_TURN;
      exit = Opposite(exit);
    }
    if (!wasAllocated && firstAppended) {
      entry = Opposite(exit);
      flags |= STEP_TURN;
    }
    const i32 at = AppendCellPathStep(target, step.x, step.y, entry, exit, flags);
    --room;
    if (build) {
      i32 value = 0;
      i32 second = 0;
      GetStepValue(step.x, step.y, i == count - 1 ? -1 : exit, i == first ? -1 : entry, step.cc, step.wc, &value,
                   &second);
      if (stepCosts && at >= 0 && at < target->capacity) stepCosts[at] = value;
      costSum += value;
      secondSum += second;
    }
    if (reversal && room > 0) {
      AppendCellPathStep(target, step.x, step.y, Opposite(entry), step.exit,
                         static_cast<u16>(flags & ~STEP_TURN));
      --room;
    }
    firstAppended = false;
  }
  if (outCost) *outCost = static_cast<i32>(std::clamp<i64>(costSum, INT32_MIN, INT32_MAX));
  if (outSecondCost) *outSecondCost = static_cast<i32>(std::clamp<i64>(secondSum, INT32_MIN, INT32_MAX));
  if (!path) FreeCellPath(&temporary);
  return finish(1);
}

bool IsTrackConnected(i32 x1, i32 y1, i32 x2, i32 y2) {
  return FindRoute(x1, y1, x2, y2, nullptr, 0, 0, 0, nullptr, -1, -1, 0, nullptr, nullptr, 0, nullptr, 0, 0,
                   nullptr) != 0;
}
