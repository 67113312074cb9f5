// The track route search: its tables and codes, build-mode routes checked by
// a checker written apart from the search on random fixture maps, follow
// mode against a separate flood, pricing, the allowance and the read-back.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <map>
#include <queue>
#include <random>
#include <set>
#include <string>
#include <tuple>
#include <vector>

#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "track_fakes.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/route_search.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world_fakes.h"

namespace {

class RouteSearchTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeTrackWorld(24, 24); }
  void TearDown() override { DestroyTrackWorld(); }
};

struct Step {
  i32 x, y, entry, exit;
  u16 flags;
};

// The steps a path holds, oldest first.
std::vector<Step> Steps(const CellPath& path) {
  std::vector<Step> out;
  const CellPathStep* steps = GetCellPathSteps(&path);
  if (!steps) return out;
  for (i32 n = path.length - 1; n >= 0; --n) {
    const i32 at = ((path.head - n) % path.capacity + path.capacity) % path.capacity;
    const CellPathStep& s = steps[at];
    out.push_back({s.x, s.y, s.entrySide, s.exitSide, s.flags});
  }
  return out;
}

struct Found {
  i32 result = 0;
  i32 length = -1;
  i32 cost = -1, second = -1, newPieces = -1;
  std::vector<Step> steps;
};

Found Build(i32 x1, i32 y1, i32 x2, i32 y2, i32 company = 0, i32 startSide = -1, i32 goalSide = -1) {
  Found f;
  CellPath path{};
  f.result = FindRoute(x1, y1, x2, y2, &path, 100000, 1, 0, &f.length, startSide, goalSide, company, &f.cost, &f.second,
                       0, nullptr, 0, 0, &f.newPieces);
  f.steps = Steps(path);
  FreeCellPath(&path);
  return f;
}

Found Follow(i32 x1, i32 y1, i32 x2, i32 y2, i32 startSide = -1) {
  Found f;
  CellPath path{};
  InitCellPath(&path, 64);
  f.result = FindRoute(x1, y1, x2, y2, &path, 100000, 0, 0, &f.length, startSide, -1, 0, &f.cost, &f.second, 0,
                       nullptr, 0, 0, nullptr);
  f.steps = Steps(path);
  FreeCellPath(&path);
  return f;
}

bool IsRoad(i32 x, i32 y) { return (Cell(x, y)->cover & COVER_ROAD) != 0; }
bool IsRiver(i32 x, i32 y) { return IsCellOnMap(x, y) && (Cell(x, y)->terrain & TERRAIN_RIVER); }

// The river neighbours of a cell, worked out here: bit 2k for direction 2k.
i32 RiverNeighbours(i32 x, i32 y) {
  const i32 dx[4] = {0, 1, 0, -1}, dy[4] = {-1, 0, 1, 0};
  i32 mask = 0;
  for (i32 k = 0; k < 4; ++k)
    if (IsRiver(x + dx[k], y + dy[k])) mask |= 1 << (2 * k);
  return mask;
}

// A build-mode route checked without the search's code: adjacency and
// sides, junctions with the laid bits, buildings, water, roads, rivers and
// the window of the search.
std::string CheckBuildRoute(const std::vector<Step>& steps, i32 x1, i32 y1, i32 x2, i32 y2) {
  if (steps.empty()) return "empty";
  if (steps.front().x != x1 || steps.front().y != y1) return "does not start at the start";
  if (steps.back().x != x2 || steps.back().y != y2) return "does not end at the goal";
  const i32 d = static_cast<i32>(std::sqrt(static_cast<double>((x1 - x2) * (x1 - x2) + (y1 - y2) * (y1 - y2))));
  const i32 m = std::min(d / 2 + 3, 8);
  const bool edge = std::min({x1, y1, x2, y2}) > 6 && std::max(x1, x2) <= gMapWidth - 8 &&
                    std::max(y1, y2) <= gMapHeight - 8;
  const i32 margin = edge ? 3 : 0;
  const i32 xMin = std::max(std::min(x1, x2) - m, margin), xMax = std::min(std::max(x1, x2) + m, gMapWidth - 1 - margin);
  const i32 yMin = std::max(std::min(y1, y2) - m, margin), yMax = std::min(std::max(y1, y2) + m, gMapHeight - 1 - margin);
  std::map<std::pair<i32, i32>, i32> sides;
  for (size_t i = 0; i < steps.size(); ++i) {
    const Step& s = steps[i];
    const std::string at = " at step " + std::to_string(i) + " (" + std::to_string(s.x) + "," + std::to_string(s.y) + ")";
    if (s.x < xMin || s.x > xMax || s.y < yMin || s.y > yMax) return "outside the window" + at;
    if (Cell(s.x, s.y)->ground & GROUND_BUILDING) return "building" + at;
    const i32 wc = s.flags >> 14;
    if (IsWaterCell(*Cell(s.x, s.y)) && wc == 0) return "water without a bridge" + at;
    if (i + 1 < steps.size()) {
      const Step& n = steps[i + 1];
      if (n.x != s.x + gDirDX[s.exit] || n.y != s.y + gDirDY[s.exit]) return "not adjacent" + at;
      if (n.entry != ((s.exit + 4) & 7)) return "sides disagree" + at;
      if (IsRoad(s.x, s.y) && IsRoad(n.x, n.y)) return "road joined to road" + at;
    }
    sides[{s.x, s.y}] |= (1 << s.entry) | (1 << s.exit);
  }
  for (const auto& [cell, bits] : sides) {
    const TrackPiece* piece = GetCellTrackPiece(Cell(cell.first, cell.second));
    const i32 laid = piece ? piece->laidBits : 0;
    const std::string at = " at (" + std::to_string(cell.first) + "," + std::to_string(cell.second) + ")";
    if (GetJunctionShape(bits | laid, false) < 0) return "invalid junction" + at;
    if (IsRiver(cell.first, cell.second)) {
      const i32 r = RiverNeighbours(cell.first, cell.second);
      if (bits & r) return "runs along the river" + at;
      if ((r & 0x11) == 0x11 && (r & 0x44) == 0x44) return "crosses a river junction" + at;
      const bool bend = (r & 0x11) && (r & 0x44);
      const bool diagonal = (bits & 0xAA) != 0;
      if (bend != diagonal) return bend ? "crosses a bend orthogonally" + at : "crosses a straight river diagonally" + at;
    }
  }
  return "";
}

// Random fixture: water, rivers, roads, buildings and company 2's track.
void RandomMap(std::mt19937& rng) {
  auto pick = [&](i32 n) { return static_cast<i32>(rng() % static_cast<u32>(n)); };
  const i32 W = gMapWidth, H = gMapHeight;
  for (i32 n = pick(3); n > 0; --n) {  // water blobs
    const i32 cx = pick(W), cy = pick(H), r = 1 + pick(3);
    for (i32 y = cy - r; y <= cy + r; ++y)
      for (i32 x = cx - r; x <= cx + r; ++x)
        if (IsCellOnMap(x, y)) MakeWater(x, y);
  }
  for (i32 n = pick(3); n > 0; --n) {  // rivers: a walk of orthogonal steps
    i32 x = pick(W), y = pick(H);
    i32 dir = 2 * pick(4);
    for (i32 k = 0; k < 20 && IsCellOnMap(x, y); ++k) {
      MakeRiver(x, y);
      if (pick(4) == 0) dir = (dir + (pick(2) ? 2 : 6)) & 7;
      x += gDirDX[dir];
      y += gDirDY[dir];
    }
  }
  for (i32 n = pick(4); n > 0; --n) {  // roads
    const i32 y = pick(H), x0 = pick(W), len = 2 + pick(8);
    for (i32 x = x0; x < x0 + len && x < W; ++x) Cell(x, y)->cover |= COVER_ROAD;
  }
  for (i32 n = pick(12); n > 0; --n) Cell(pick(W), pick(H))->ground |= GROUND_BUILDING;
  for (i32 n = pick(10); n > 0; --n) {  // company 2's straight track
    const i32 x = pick(W), y = pick(H);
    MapCell* cell = Cell(x, y);
    if (IsWaterCell(*cell) || (cell->terrain & TERRAIN_RIVER) || (cell->ground & GROUND_BUILDING)) continue;
    AddTrackToCell(cell, pick(2) ? 0x44 : 0x11, 0, 0, 2, 1);
  }
}

TEST(RouteTables, JunctionTables) {
  i32 normal = 0, strict = 0;
  for (i32 s = 0; s < 256; ++s) {
    normal += GetJunctionShape(s, false) >= 0;
    strict += GetJunctionShape(s, true) >= 0;
    if (GetJunctionShape(s, true) >= 0) {
      EXPECT_EQ(GetJunctionShape(s, true), GetJunctionShape(s, false));
    }
  }
  EXPECT_EQ(normal, 50);
  EXPECT_EQ(strict, 42);
  EXPECT_EQ(GetJunctionShape(0, false), -1);
  EXPECT_EQ(GetJunctionShape(0x44, false), 1 * 4 + 1);   // east-west straight
  EXPECT_EQ(GetJunctionShape(0x15, false), 19 * 4 + 3);  // three-way 0, 2, 4
  EXPECT_EQ(GetJunctionShape(0x15, true), -1);
  EXPECT_EQ(GetJunctionShape(0xAA, true), 13 * 4 + 0);  // the diagonal cross is no three-way junction
  EXPECT_EQ(GetJunctionShape(0x03, false), -1);         // a 45-degree kink in one cell
}

TEST_F(RouteSearchTest, WaterAndCrossingCodes) {
  MakeWater(5, 5);
  EXPECT_EQ(GetWaterCode(5, 5, 2), 2);
  EXPECT_EQ(GetWaterCode(4, 5, 2), 1);
  EXPECT_EQ(GetWaterCode(6, 5, 2), 3);
  EXPECT_EQ(GetWaterCode(7, 5, 2), 0);
  EXPECT_EQ(GetWaterCode(0, 0, 6), 0);  // off the map is dry

  for (i32 y = 8; y <= 12; ++y) MakeRiver(10, y);  // a north-south river
  MakeRiver(11, 12);                               // bending east at its south end
  EXPECT_EQ(GetRiverMask(10, 10), 0x11);
  EXPECT_EQ(GetRiverMask(10, 12), 0x05);
  EXPECT_EQ(GetRiverMask(10, 8), 0x10);  // north end
  EXPECT_EQ(GetCrossingCode(9, 10, 2), 1);
  EXPECT_EQ(GetCrossingCode(10, 10, 2), 2);
  EXPECT_EQ(GetCrossingCode(11, 10, 2), 0);
  EXPECT_EQ(GetCrossingCode(10, 10, 1), 4);  // mask of 1 (north, east) meets the river's north
  EXPECT_EQ(GetCrossingCode(10, 12, 7), 4);
  EXPECT_EQ(GetCrossingCode(10, 12, 5), 7);  // south-west of the bend touches none of its sides
  EXPECT_EQ(GetCrossingCode(9, 11, 1), 6);   // dry, ahead (10,10) has the south of the opposite mask
  EXPECT_EQ(GetCrossingCode(9, 13, 1), 0);   // ahead (10,12) has no south or west
}

TEST_F(RouteSearchTest, CellPathRing) {
  CellPath path{};
  EXPECT_EQ(AppendCellPathStep(&path, 1, 1, 0, 4, 0), -1);
  ASSERT_TRUE(InitCellPath(&path, 3));
  EXPECT_EQ(path.head, -1);
  EXPECT_EQ(path.allocated, 1);
  for (i32 i = 0; i < 5; ++i) AppendCellPathStep(&path, i, 2 * i, i & 7, (i + 4) & 7, static_cast<u16>(i));
  EXPECT_EQ(path.head, 1);
  EXPECT_EQ(path.length, 3);
  const std::vector<Step> steps = Steps(path);
  ASSERT_EQ(steps.size(), 3u);
  EXPECT_EQ(steps[0].x, 2);
  EXPECT_EQ(steps[2].y, 8);
  FreeCellPath(&path);
  EXPECT_EQ(path.allocated, 0);
  FreeCellPath(&path);  // harmless twice
  // The freed steps serve the next path of their size: they come back empty.
  CellPath again{};
  ASSERT_TRUE(InitCellPath(&again, 3));
  const CellPathStep* held = GetCellPathSteps(&again);
  ASSERT_NE(held, nullptr);
  for (i32 i = 0; i < 3; ++i)
    EXPECT_EQ(held[i].x | held[i].y | held[i].entrySide | held[i].exitSide | held[i].flags, 0) << i;
  EXPECT_EQ(again.length, 0);
  FreeCellPath(&again);
}

TEST_F(RouteSearchTest, StraightRouteOnOpenLand) {
  const Found f = Build(3, 10, 12, 10);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(f.length, 10);
  ASSERT_EQ(f.steps.size(), 10u);
  for (i32 i = 0; i < 10; ++i) {
    EXPECT_EQ(f.steps[i].x, 3 + i);
    EXPECT_EQ(f.steps[i].y, 10);
    EXPECT_EQ(f.steps[i].exit, 2);
  }
  EXPECT_EQ(f.steps.back().flags & (STEP_TURN | STEP_LAST), STEP_TURN | STEP_LAST);
  // Ten single cells, two sides each except the ends: 18 side parts of 2000.
  EXPECT_EQ(f.cost, 18 * 2000);
  EXPECT_EQ(f.second, 0);
  EXPECT_EQ(f.newPieces, 10);
  EXPECT_EQ(CheckBuildRoute(f.steps, 3, 10, 12, 10), "");
}

TEST_F(RouteSearchTest, RandomBuildRoutesPassTheCheckerWrittenApart) {
  std::mt19937 rng(2026);
  i32 found = 0;
  for (i32 round = 0; round < 120; ++round) {
    MakeTrackWorld(30, 30);
    RandomMap(rng);
    auto pick = [&](i32 n) { return static_cast<i32>(rng() % static_cast<u32>(n)); };
    // Half the rounds keep both ends inside the edge margin.
    const bool inner = round % 2 == 0;
    const i32 x1 = inner ? 7 + pick(16) : pick(30), y1 = inner ? 7 + pick(16) : pick(30);
    const i32 x2 = inner ? 7 + pick(16) : pick(30), y2 = inner ? 7 + pick(16) : pick(30);
    const Found f = Build(x1, y1, x2, y2);
    if (f.result) {
      ++found;
      EXPECT_EQ(CheckBuildRoute(f.steps, x1, y1, x2, y2), "") << "round " << round;
      EXPECT_EQ(f.length, static_cast<i32>(f.steps.size()));
      for (const Step& s : f.steps) {
        if (inner) {
          EXPECT_TRUE(s.x >= 3 && s.y >= 3 && s.x <= 26 && s.y <= 26) << "round " << round;
        }
      }
    } else {
      EXPECT_TRUE(f.steps.empty());
      EXPECT_EQ(f.cost, 0);
    }
    DestroyTrackWorld();
  }
  EXPECT_GT(found, 60);  // most random pairs are joinable
  MakeTrackWorld(24, 24);
}

TEST_F(RouteSearchTest, RiversAreCrossedOnlyAcrossTheirCourse) {
  // A north-south river with a bend and a four-way junction cell.
  for (i32 y = 2; y <= 20; ++y) MakeRiver(12, y);
  for (i32 x = 13; x <= 16; ++x) MakeRiver(x, 20);
  for (i32 x = 8; x <= 16; ++x) MakeRiver(x, 10);  // crosses the river at (12, 10)
  for (const auto& [x1, y1, x2, y2] : std::vector<std::tuple<i32, i32, i32, i32>>{
           {6, 6, 18, 6}, {6, 14, 18, 16}, {9, 17, 18, 22}, {10, 9, 14, 11}, {6, 10, 18, 10}}) {
    const Found f = Build(x1, y1, x2, y2);
    if (f.result) {
      EXPECT_EQ(CheckBuildRoute(f.steps, x1, y1, x2, y2), "") << x1 << "," << y1;
      for (const Step& s : f.steps) EXPECT_FALSE(s.x == 12 && s.y == 10) << "the junction cell is never crossed";
    }
  }
  const Found straight = Build(6, 6, 18, 6);
  ASSERT_EQ(straight.result, 1);
  // The bridge over the river's straight course is priced as a type-1 single bridge.
  EXPECT_GE(straight.cost, 60000);
}

TEST_F(RouteSearchTest, RoadCellsAreNeverJoined) {
  for (i32 y = 0; y < 24; ++y) Cell(10, y)->cover |= COVER_ROAD;
  for (i32 y = 0; y < 24; ++y) Cell(11, y)->cover |= COVER_ROAD;
  const Found f = Build(5, 5, 16, 9);
  EXPECT_EQ(f.result, 0);  // two road columns side by side cannot be crossed
  for (i32 y = 0; y < 24; ++y) Cell(11, y)->cover &= static_cast<u8>(~COVER_ROAD);
  const Found g = Build(5, 5, 16, 9);
  ASSERT_EQ(g.result, 1);
  EXPECT_EQ(CheckBuildRoute(g.steps, 5, 5, 16, 9), "");
}

TEST_F(RouteSearchTest, SetUpRefusals) {
  MakeWater(20, 20);
  Cell(3, 20)->ground |= GROUND_BUILDING;
  i32 length = 7, cost = 7, second = 7;
  EXPECT_EQ(FindRoute(2, 2, 20, 20, nullptr, 99, 1, 0, &length, -1, -1, 0, &cost, &second, 0, nullptr, 0, 0, nullptr), 0);
  EXPECT_EQ(cost, 0);
  EXPECT_EQ(second, 0);
  EXPECT_EQ(Build(2, 2, 3, 20).result, 0);
  EXPECT_EQ(Build(-1, 2, 3, 3).result, 0);
  EXPECT_EQ(Build(2, 2, 3, 24).result, 0);
  // A company without track rights in the goal's territory.
  GetCompany(1)->trackRightsEverywhere = 0;
  GetCompany(1)->territories[1].rights = 1;
  EXPECT_EQ(Build(2, 2, 8, 2, 1).result, 0);
  GetCompany(1)->territories[1].rights = 3;
  EXPECT_EQ(Build(2, 2, 8, 2, 1).result, 1);
}

TEST_F(RouteSearchTest, JoiningOtherTrackNeedsOwnTrackNearby) {
  gFakeHumanCompanies = {1};
  Lay(2, 2, 0x44, 1);  // company 1 has track, far from the ends
  EXPECT_FALSE(CanCompanyJoinTrackAt(1, 15, 15));  // no track there
  Lay(15, 15, 0x44, 2);
  EXPECT_FALSE(CanCompanyJoinTrackAt(1, 15, 15));  // company 2's, none of 1's within 2
  Lay(17, 17, 0x11, 1);
  EXPECT_TRUE(CanCompanyJoinTrackAt(1, 15, 15));
  EXPECT_TRUE(CanCompanyJoinTrackAt(2, 15, 15));  // not human
  EXPECT_TRUE(CanCompanyJoinTrackAt(0, 15, 15));
  EXPECT_TRUE(CanCompanyJoinTrackAt(1, 2, 2));
  EXPECT_TRUE(CanCompanyJoinTrackAt(1, -3, 2));
  gGameState.RuleFlags[RULE_JOIN_TRACK_ANYWHERE] = 1;
  Lay(5, 20, 0x44, 2);
  EXPECT_TRUE(CanCompanyJoinTrackAt(1, 5, 20));
  EXPECT_FALSE(CanCompanyJoinTrackAt(1, 6, 20));  // no track at all
  EXPECT_EQ(Build(6, 20, 12, 20, 1).result, 0);   // neither end may be joined
}

TEST_F(RouteSearchTest, AxisRightsAndStartSides) {
  Lay(4, 4, 0x44, 1);
  SetCellPreviewTrack(Cell(4, 4), 0x11);
  EXPECT_TRUE(HasTrackOnAxis(4, 4, 6, 1));
  EXPECT_FALSE(HasTrackOnAxis(4, 4, 0, 1));  // the north-south sides are only a preview
  EXPECT_TRUE(HasTrackOnAxis(4, 4, 4, 0));
  EXPECT_FALSE(HasTrackOnAxis(4, 4, 1, 0));

  // Company 2 may lay track but not run trains in territory 1: a computer
  // company needs both rights, a human one only the track right.
  GetCompany(2)->trackRightsEverywhere = 0;
  GetCompany(2)->territories[1].rights = 2;
  EXPECT_FALSE(CanStepForCompany(2, 10, 10, 2, 6, 0, 0, 0, 0));
  gFakeHumanCompanies = {2};
  EXPECT_TRUE(CanStepForCompany(2, 10, 10, 2, 6, 0, 0, 0, 0));
  EXPECT_TRUE(CanStep(10, 10, 2, 6, 0, 0, 0, 0));  // the check lasts one step only
  GetCompany(2)->territories[1].rights = 0;
  EXPECT_TRUE(CanStepForCompany(2, 10, 10, 2, 6, 0, 0, 0, 1));  // over water rights are not asked

  // A start side makes the route leave along its axis.
  const Found f = Build(8, 12, 16, 4, 0, 2);
  ASSERT_EQ(f.result, 1);
  EXPECT_TRUE(f.steps[0].exit == 2 || f.steps[0].exit == 6);
  const Found g = Build(8, 12, 16, 4, 0, 0);
  ASSERT_EQ(g.result, 1);
  EXPECT_TRUE(g.steps[0].exit == 0 || g.steps[0].exit == 4);
}

TEST_F(RouteSearchTest, AllowanceExhaustionFailsAndSetsTheFlag) {
  gScenarioSettings.trackAllowanceRule = 1;
  GetCompany(1)->trackCellsRemaining = 4;
  gTrackAllowanceExceeded = 0;
  i32 pieces = -1;
  CellPath path{};
  EXPECT_EQ(FindRoute(2, 2, 12, 2, &path, 100, 1, 0, nullptr, -1, -1, 1, nullptr, nullptr, 0, nullptr, 0, 0, &pieces), 0);
  EXPECT_EQ(gTrackAllowanceExceeded, 1);
  EXPECT_EQ(path.allocated, 0);
  GetCompany(1)->trackCellsRemaining = 11;
  gTrackAllowanceExceeded = 0;
  EXPECT_EQ(FindRoute(2, 2, 12, 2, &path, 100, 1, 0, nullptr, -1, -1, 1, nullptr, nullptr, 0, nullptr, 0, 0, &pieces), 1);
  EXPECT_EQ(pieces, 11);
  EXPECT_EQ(gTrackAllowanceExceeded, 0);
  FreeCellPath(&path);
  // Laid track along the way needs no new pieces.
  for (i32 x = 2; x <= 12; ++x) Lay(x, 2, 0x44, 1);
  GetCompany(1)->trackCellsRemaining = 0;
  EXPECT_EQ(FindRoute(2, 2, 12, 2, nullptr, 0, 1, 0, nullptr, -1, -1, 1, nullptr, nullptr, 0, nullptr, 0, 0, &pieces), 1);
  EXPECT_EQ(pieces, 0);
}

// The four follow moves over (cell, arrival side), flooded apart from the search.
bool FloodConnected(i32 x1, i32 y1, i32 x2, i32 y2) {
  std::set<std::tuple<i32, i32, i32>> seen;
  std::vector<std::tuple<i32, i32, i32>> todo;
  auto laid = [](i32 x, i32 y) {
    const TrackPiece* p = IsCellOnMap(x, y) ? GetCellTrackPiece(Cell(x, y)) : nullptr;
    return p ? p->laidBits : 0;
  };
  auto push = [&](i32 x, i32 y, i32 k) {
    const i32 nx = x + gDirDX[k], ny = y + gDirDY[k];
    if (!IsCellOnMap(nx, ny)) return;
    if (seen.insert({nx, ny, (k + 4) & 7}).second) todo.push_back({nx, ny, (k + 4) & 7});
  };
  for (i32 k = 0; k < 8; ++k)
    if (laid(x1, y1) & (1 << k)) push(x1, y1, k);
  while (!todo.empty()) {
    const auto [x, y, s] = todo.back();
    todo.pop_back();
    if (x == x2 && y == y2) return true;
    for (i32 o : {(s + 3) & 7, (s + 4) & 7, (s + 5) & 7, s})
      if (laid(x, y) & (1 << o)) push(x, y, o);
  }
  return false;
}

TEST_F(RouteSearchTest, TrackConnectedAgreesWithAFlood) {
  std::mt19937 rng(77);
  i32 connected = 0, total = 0;
  for (i32 round = 0; round < 40; ++round) {
    MakeTrackWorld(14, 14);
    for (i32 y = 0; y < 14; ++y)
      for (i32 x = 0; x < 14; ++x)
        if (rng() % 3 != 0) AddTrackToCell(Cell(x, y), static_cast<i32>(rng() % 256), 0, 0, 1 + rng() % 2, 1);
    for (i32 q = 0; q < 25; ++q) {
      const i32 x1 = rng() % 14, y1 = rng() % 14, x2 = rng() % 14, y2 = rng() % 14;
      const bool expected = FloodConnected(x1, y1, x2, y2);
      EXPECT_EQ(IsTrackConnected(x1, y1, x2, y2), expected) << x1 << "," << y1 << " -> " << x2 << "," << y2;
      connected += expected;
      ++total;
    }
    DestroyTrackWorld();
  }
  EXPECT_GT(connected, total / 10);
  EXPECT_LT(connected, total);
  MakeTrackWorld(24, 24);
}

// The costs of the follow moves, summed over the cheapest path by a plain
// binary heap (exact order): the route a strict best-first search finds.
i32 HeapFollowCost(i32 x1, i32 y1, i32 startSide, i32 x2, i32 y2, std::vector<std::pair<i32, i32>>* cells) {
  using State = std::tuple<i32, i32, i32>;  // x, y, arrival side
  std::map<State, i32> best;
  std::map<State, State> from;
  std::priority_queue<std::pair<i32, State>, std::vector<std::pair<i32, State>>, std::greater<>> open;
  auto laid = [](i32 x, i32 y) {
    const TrackPiece* p = IsCellOnMap(x, y) ? GetCellTrackPiece(Cell(x, y)) : nullptr;
    return p ? p->laidBits : 0;
  };
  const State start{x1, y1, startSide};
  best[start] = 1;
  open.push({1, start});
  while (!open.empty()) {
    const auto [cost, state] = open.top();
    open.pop();
    const auto [x, y, s] = state;
    if (cost > best[state]) continue;
    if (x == x2 && y == y2 && state != start) {
      for (State at = state; at != start; at = from[at]) cells->insert(cells->begin(), {std::get<0>(at), std::get<1>(at)});
      cells->insert(cells->begin(), {x1, y1});
      return cost;
    }
    for (i32 o : {(s + 3) & 7, (s + 4) & 7, (s + 5) & 7, s}) {
      if (!(laid(x, y) & (1 << o))) continue;
      const State next{x + gDirDX[o], y + gDirDY[o], (o + 4) & 7};
      const i32 c = cost + ((o & 1) ? 3 : 2) * (o == s ? 3 : 1);
      if (!best.count(next) || c < best[next]) {
        best[next] = c;
        from[next] = state;
        open.push({c, next});
      }
    }
  }
  return -1;
}

// Two ways from (5, 5) to (9, 5): straight east (search cost 1 + 4 x 2 = 9)
// or by the north-east (1 + 3 + 2 + 2 + 3 = 11). Both goal entries fall in
// the bucket of keys 8..11; the costlier one comes second into a bucket that
// holds the other alone, so it goes to the head and is taken first: the
// search follows the north-east way where a plain heap takes the east one.
TEST_F(RouteSearchTest, TiesInsideABucketDecideThePath) {
  Lay(5, 5, 0x06, 1);  // north-east and east; no west side: no reversal at the start
  for (i32 x = 6; x <= 8; ++x) Lay(x, 5, 0x04, 1);
  Lay(6, 4, 0x04, 1);
  Lay(7, 4, 0x04, 1);
  Lay(8, 4, 0x08, 1);  // south-east into the goal
  const Found f = Follow(5, 5, 9, 5, 6);
  ASSERT_EQ(f.result, 1);
  std::vector<std::pair<i32, i32>> got;
  for (const Step& s : f.steps) got.push_back({s.x, s.y});
  const std::vector<std::pair<i32, i32>> bucketWay = {{5, 5}, {6, 4}, {7, 4}, {8, 4}, {9, 5}};
  EXPECT_EQ(got, bucketWay);
  EXPECT_EQ(f.steps.back().entry, 7);
  std::vector<std::pair<i32, i32>> heapWay;
  EXPECT_EQ(HeapFollowCost(5, 5, 6, 9, 5, &heapWay), 9);
  EXPECT_EQ(heapWay, (std::vector<std::pair<i32, i32>>{{5, 5}, {6, 5}, {7, 5}, {8, 5}, {9, 5}}));
}

TEST_F(RouteSearchTest, FollowModeReversalCostsThreeTimesTheMove) {
  EXPECT_EQ(GetRouteStepCost(4, 4, 2, 2), 2);
  EXPECT_EQ(GetRouteStepCost(4, 4, 6, 2), 6);  // back out through the arrival side
  EXPECT_EQ(GetRouteStepCost(4, 4, 1, 1), 3);
  EXPECT_EQ(GetRouteStepCost(4, 4, 5, 1), 9);
  // A train that came in from the west and must go back west reverses in place.
  for (i32 x = 2; x <= 8; ++x) Lay(x, 5, 0x44, 1);
  CellPath path{};
  InitCellPath(&path, 64);
  AppendCellPathStep(&path, 3, 5, 6, 2, 0);  // the cell the train came from
  i32 length = 0;
  ASSERT_EQ(FindRoute(4, 5, 2, 5, &path, 99, 0, 0, &length, 6, -1, 0, nullptr, nullptr, 1, nullptr, 0, 0, nullptr), 1);
  EXPECT_EQ(length, 3);
  const std::vector<Step> steps = Steps(path);
  ASSERT_GE(steps.size(), 4u);
  // The start cell follows the cell the route enters next: a reversal, with a second entry.
  EXPECT_EQ(steps[1].x, 4);
  EXPECT_EQ(steps[1].flags & STEP_TURN, STEP_TURN);
  EXPECT_EQ(steps[2].x, 4);
  EXPECT_EQ(steps[2].flags & STEP_TURN, 0);
  EXPECT_EQ(steps.back().x, 2);
  FreeCellPath(&path);
}

TEST_F(RouteSearchTest, StartThatIsItsGoalGivesOneCell) {
  Lay(5, 5, 0x44, 1);
  const Found f = Follow(5, 5, 5, 5, 2);
  ASSERT_EQ(f.result, 1);
  EXPECT_EQ(f.length, 1);
  ASSERT_EQ(f.steps.size(), 1u);
  EXPECT_EQ(f.steps[0].x, 5);
  EXPECT_EQ(f.steps[0].exit, 6);
}

TEST_F(RouteSearchTest, ElectricOnlyAndClosedStations) {
  for (i32 x = 2; x <= 9; ++x) Lay(x, 5, 0x44, 1);
  EXPECT_EQ(Follow(2, 5, 9, 5).result, 1);
  CellPath none{};
  auto electric = [&] {
    return FindRoute(2, 5, 9, 5, &none, 99, 0, 0, nullptr, -1, -1, 0, nullptr, nullptr, 0, nullptr, 1, 0, nullptr);
  };
  EXPECT_EQ(electric(), 0);
  for (i32 x = 2; x <= 9; ++x) GetCellTrackPiece(Cell(x, 5))->flags |= TRACK_ELECTRIC;
  EXPECT_EQ(electric(), 1);
  FreeCellPath(&none);
  GetCellTrackPiece(Cell(6, 5))->flags &= static_cast<u8>(~TRACK_ELECTRIC);
  EXPECT_EQ(electric(), 0);

  Cell(6, 5)->flags |= CELL_STATION;
  gFakeClosedStations = {{6, 5}};
  auto avoiding = [&] {
    return FindRoute(2, 5, 9, 5, nullptr, 0, 0, 0, nullptr, -1, -1, 0, nullptr, nullptr, 0, nullptr, 0, 1, nullptr);
  };
  EXPECT_EQ(avoiding(), 1);  // the rule is off
  gFakeStationClosingRule = 1;
  EXPECT_EQ(avoiding(), 0);
}

TEST_F(RouteSearchTest, RoutesPastFiveThousandStepsReadBackWhole) {
  DestroyTrackWorld();
  MakeTrackWorld(250, 100);
  const i32 cells = LaySerpentine(24);
  const i32 goalY = 1 + 4 * 23;
  CellPath path{};
  InitCellPath(&path, cells + 10);
  i32 length = 0;
  ASSERT_EQ(FindRoute(2, 1, 2, goalY, &path, cells + 10, 0, 0, &length, -1, -1, 0, nullptr, nullptr, 0, nullptr, 0, 0,
                      nullptr),
            1);
  EXPECT_GT(cells, 5000);
  EXPECT_EQ(length, cells);
  EXPECT_EQ(path.length, cells);
  const std::vector<Step> steps = Steps(path);
  for (size_t i = 0; i + 1 < steps.size(); ++i) {
    ASSERT_EQ(steps[i + 1].x, steps[i].x + gDirDX[steps[i].exit]) << i;
    ASSERT_EQ(steps[i + 1].y, steps[i].y + gDirDY[steps[i].exit]) << i;
  }
  FreeCellPath(&path);
}

TEST_F(RouteSearchTest, RunningOutOfSearchNodesFailsTheSearch) {
  DestroyTrackWorld();
  MakeTrackWorld(400, 400);
  // A long diagonal needs more nodes than 16-bit ids name: refused, nothing written.
  const Found f = Build(10, 10, 350, 350);
  EXPECT_EQ(f.result, 0);
  EXPECT_TRUE(f.steps.empty());
  EXPECT_EQ(f.cost, 0);
  EXPECT_EQ(f.length, 0);
  EXPECT_EQ(gRouteCellNodes, nullptr);  // the search's records are freed
  // The next search runs normally.
  EXPECT_EQ(Build(10, 10, 40, 40).result, 1);
}

TEST_F(RouteSearchTest, MarksOfAnOldSearchNeverPassForANewOne) {
  // The cells a search reaches keep its number until another reaches them;
  // the numbers come round again after ROUTE_MARK_SEARCH searches, when the
  // cells this route reaches, untouched since, must read as never reached.
  const Found first = Build(3, 3, 12, 9);
  ASSERT_EQ(first.result, 1);
  for (i32 i = 0; i < ROUTE_MARK_SEARCH - 1; ++i)
    ASSERT_EQ(FindRoute(19, 20, 21, 20, nullptr, 0, 1, 0, nullptr, -1, -1, 0, nullptr, nullptr, 0, nullptr, 0, 0,
                        nullptr),
              1)
        << i;
  const Found again = Build(3, 3, 12, 9);
  ASSERT_EQ(again.result, 1);
  EXPECT_EQ(again.cost, first.cost);
  EXPECT_EQ(again.newPieces, first.newPieces);
  ASSERT_EQ(again.steps.size(), first.steps.size());
  for (size_t i = 0; i < first.steps.size(); ++i) {
    EXPECT_EQ(again.steps[i].x, first.steps[i].x) << i;
    EXPECT_EQ(again.steps[i].y, first.steps[i].y) << i;
  }
}

TEST_F(RouteSearchTest, StepValues) {
  struct Case {
    const char* what;
    i32 exit, entry, cc, wc, single, electrify, bridge;
    i32 value, second;
  };
  const Case cases[] = {
      {"single straight", 2, 6, 0, 0, 1, 0, 1, 4000, 0},
      {"double straight", 2, 6, 0, 0, 0, 0, 1, 6000, 0},
      {"diagonal", 1, 5, 0, 0, 1, 0, 1, 5600, 0},
      {"end cell", 2, -1, 0, 0, 1, 0, 1, 2000, 0},
      {"electrified", 2, 6, 0, 0, 1, 1, 1, 10000, 0},
      {"electrified double", 2, 6, 0, 0, 0, 1, 1, 15000, 0},
      {"over water", 2, 6, 0, 1, 1, 0, 1, 120000, 0},
      {"bridge type 2 single", 2, 6, 2, 0, 1, 0, 2, 200000, 0},
      {"bridge type 2 double", 2, 6, 2, 0, 0, 0, 2, 300000, 0},
      {"bridge type 1 forces single", 2, 6, 2, 0, 0, 0, 1, 60000, 0},
      {"approach of a crossing", 2, 6, 1, 0, 1, 0, 3, 0, 0},
  };
  for (const Case& c : cases) {
    i32 value = -1, second = -1;
    GetStepValueFor(5, 5, c.exit, c.entry, c.cc, c.wc, &value, &second, 1, c.single, c.electrify, c.bridge);
    EXPECT_EQ(value, c.value) << c.what;
    EXPECT_EQ(second, c.second) << c.what;
  }
  i32 value = 0, second = 0;
  // Laid single track: its own side is free when single, half-shared when doubling.
  Lay(6, 6, 0x44, 1);
  GetStepValueFor(6, 6, 2, 6, 0, 0, &value, &second, 1, 1, 0, 1);
  EXPECT_EQ(value, 0);
  GetStepValueFor(6, 6, 2, 6, 0, 0, &value, &second, 1, 0, 0, 1);
  EXPECT_EQ(value, 4000);
  EXPECT_EQ(second, 2000);
  // Ground cover adds its clearing weight; rock doubles; a poor economy takes 20 %.
  Cell(7, 7)->ground = static_cast<u8>((Cell(7, 7)->ground & ~GROUND_COVER_MASK) | 1);
  Cell(7, 7)->cover = static_cast<u8>((Cell(7, 7)->cover & ~COVER_VARIANT_MASK) | 5);
  GetStepValueFor(7, 7, 2, 6, 0, 0, &value, &second, 1, 1, 0, 1);
  EXPECT_EQ(value, 9000);
  Cell(7, 7)->terrain = static_cast<u16>(TEST_TILE_ROCK << TERRAIN_TILE_SHIFT);
  gGameState.EconomicState = 0;
  GetStepValueFor(7, 7, 2, 6, 0, 0, &value, &second, 1, 1, 0, 1);
  EXPECT_EQ(value, 14400);
  gGameState.EconomicState = 2;
  // An existing own crossing of the same type costs nothing; of another type its cost is the second value.
  gTrackToolBridgeType = 3;
  AddTrackToCell(Cell(8, 8), 0x11, 2, 0, 1, 1);
  SetTrackDouble(Cell(8, 8), 1);
  GetStepValueFor(8, 8, 0, 4, 2, 0, &value, &second, 1, 1, 0, 3);
  EXPECT_EQ(value, 0);
  EXPECT_EQ(second, 0);
  GetStepValueFor(8, 8, 0, 4, 2, 0, &value, &second, 1, 0, 0, 4);
  EXPECT_EQ(value, 150000);
  EXPECT_EQ(second, 225000);  // type 3 at its own (double) state
  GetStepValueFor(8, 8, 0, 4, 2, 0, &value, &second, 2, 0, 0, 4);
  EXPECT_EQ(value, 0);  // another company's crossing
}

}  // namespace
