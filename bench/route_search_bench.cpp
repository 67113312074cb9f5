// The track route search on a 500 x 500 world: build-mode routes corner to
// corner (length -1: refused once the 65535 search nodes that 16-bit ids
// allow are used up), along a 240-cell diagonal and around a long wall, and
// a follow-mode search along more than 5000 cells of laid track. The
// baselines are plain binary-heap shortest paths over the same cells and
// eight moves with unit costs, from the same start to the same goal, run in
// the same process, so the figures read as ratios against them; the 240-cell
// diagonal is also timed in turn with its baseline.
#include <benchmark/benchmark.h>

#include <time.h>

#include <algorithm>
#include <cstdlib>
#include <functional>
#include <queue>
#include <utility>
#include <vector>

#include "game/game_main.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/track_piece.h"
#include "world/world_create.h"
#include "world/world_tables.h"

namespace {

constexpr i32 kSide = 500;

void MakeWorld() {
  static bool prepared = false;
  if (!prepared) {
    DeriveWorldTables();
    ++gIdleSuspendCount;
    prepared = true;
  }
  CreateWorld(kSide, kSide);
}

// Lays single track along a polyline of cells joined by straight or
// 45-degree segments; returns the cells laid.
i32 LayPolyline(const std::vector<std::pair<i32, i32>>& points) {
  auto sign = [](i32 v) { return (v > 0) - (v < 0); };
  auto direction = [](i32 dx, i32 dy) {
    for (i32 d = 0; d < 8; ++d)
      if (gDirDX[d] == dx && gDirDY[d] == dy) return d;
    return -1;
  };
  std::vector<std::pair<i32, i32>> cells = {points[0]};
  for (size_t i = 1; i < points.size(); ++i) {
    auto [x, y] = cells.back();
    while (x != points[i].first || y != points[i].second) {
      x += sign(points[i].first - x);
      y += sign(points[i].second - y);
      cells.push_back({x, y});
    }
  }
  for (size_t i = 0; i < cells.size(); ++i) {
    i32 bits = 0;
    if (i > 0) bits |= 1 << direction(cells[i - 1].first - cells[i].first, cells[i - 1].second - cells[i].second);
    if (i + 1 < cells.size())
      bits |= 1 << direction(cells[i + 1].first - cells[i].first, cells[i + 1].second - cells[i].second);
    AddTrackToCell(GetMapCell(cells[i].first, cells[i].second), bits, 0, 0, 0, 1);
  }
  return static_cast<i32>(cells.size());
}

// A zigzag of rows 12 apart between x 8 and 488, turned by 45-degree corners.
std::vector<std::pair<i32, i32>> Zigzag(i32 rows) {
  std::vector<std::pair<i32, i32>> points;
  for (i32 r = 0; r < rows; ++r) {
    const i32 y = 8 + 12 * r;
    const bool east = r % 2 == 0;
    points.push_back({east ? 8 : 488, y});
    points.push_back({east ? 488 : 8, y});
    if (r + 1 < rows) {
      const i32 x = east ? 492 : 4;
      points.push_back({x, y + 4});
      points.push_back({x, y + 8});
    }
  }
  return points;
}

i32 Route(i32 x1, i32 y1, i32 x2, i32 y2, i32 build) {
  i32 length = 0, cost = 0, second = 0;
  CellPath path{};
  const i32 found = FindRoute(x1, y1, x2, y2, &path, 1 << 30, build, 0, &length, -1, -1, 0, &cost, &second, 0,
                              nullptr, 0, 0, nullptr);
  FreeCellPath(&path);
  return found ? length : -1;
}

void BM_BuildCornerToCorner(benchmark::State& state) {
  MakeWorld();
  i32 length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(length = Route(10, 10, 489, 489, 1));
  state.counters["length"] = length;
}
BENCHMARK(BM_BuildCornerToCorner)->Unit(benchmark::kMillisecond);

void BM_BuildDiagonal240(benchmark::State& state) {
  MakeWorld();
  i32 length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(length = Route(10, 10, 250, 250, 1));
  state.counters["length"] = length;
}
BENCHMARK(BM_BuildDiagonal240)->Unit(benchmark::kMillisecond);

void BM_BuildAroundLongWall(benchmark::State& state) {
  MakeWorld();
  for (i32 y = 0; y <= 170; ++y) GetMapCell(110, y)->ground |= GROUND_BUILDING;
  i32 length = 0;
  for (auto _ : state) benchmark::DoNotOptimize(length = Route(20, 20, 200, 200, 1));
  state.counters["length"] = length;
}
BENCHMARK(BM_BuildAroundLongWall)->Unit(benchmark::kMillisecond);

void BM_FollowAlongTrack(benchmark::State& state) {
  MakeWorld();
  const std::vector<std::pair<i32, i32>> points = Zigzag(11);
  const i32 cells = LayPolyline(points);
  i32 length = 0;
  for (auto _ : state)
    benchmark::DoNotOptimize(length = Route(points.front().first, points.front().second, points.back().first,
                                            points.back().second, 0));
  state.counters["cells"] = cells;
  state.counters["length"] = length;
}
BENCHMARK(BM_FollowAlongTrack)->Unit(benchmark::kMillisecond);

// The baseline: a plain binary-heap shortest path over the cells, eight moves
// of unit cost, from the start to the goal; the length in moves.
i32 PlainSearch(i32 x1, i32 y1, i32 x2, i32 y2, std::vector<i32>* dist) {
  dist->assign(static_cast<size_t>(kSide) * kSide, 1 << 30);
  using Item = std::pair<i32, i32>;
  std::priority_queue<Item, std::vector<Item>, std::greater<Item>> open;
  const i32 goal = x2 + y2 * kSide;
  (*dist)[x1 + y1 * kSide] = 0;
  open.push({0, x1 + y1 * kSide});
  while (!open.empty()) {
    const auto [d, at] = open.top();
    open.pop();
    if (at == goal) break;
    if (d > (*dist)[at]) continue;
    const i32 x = at % kSide, y = at / kSide;
    for (i32 k = 0; k < 8; ++k) {
      const i32 nx = x + gDirDX[k], ny = y + gDirDY[k];
      if (nx < 0 || ny < 0 || nx >= kSide || ny >= kSide) continue;
      const i32 n = nx + ny * kSide;
      if (d + 1 < (*dist)[n]) {
        (*dist)[n] = d + 1;
        open.push({d + 1, n});
      }
    }
  }
  return (*dist)[goal];
}

void TimePlainSearch(benchmark::State& state, i32 x1, i32 y1, i32 x2, i32 y2) {
  std::vector<i32> dist;
  i32 result = 0;
  for (auto _ : state) benchmark::DoNotOptimize(result = PlainSearch(x1, y1, x2, y2, &dist));
  state.counters["length"] = result;
}

void BM_BaselineHeapCornerToCorner(benchmark::State& state) { TimePlainSearch(state, 10, 10, 489, 489); }
BENCHMARK(BM_BaselineHeapCornerToCorner)->Unit(benchmark::kMillisecond);

// The baseline of BM_BuildDiagonal240: the same start and goal.
void BM_BaselineHeapDiagonal240(benchmark::State& state) { TimePlainSearch(state, 10, 10, 250, 250); }
BENCHMARK(BM_BaselineHeapDiagonal240)->Unit(benchmark::kMillisecond);

double ThreadCpuMs() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<double>(t.tv_sec) * 1e3 + static_cast<double>(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
  if (v.empty()) return 0;
  std::sort(v.begin(), v.end());
  const size_t n = v.size();
  return n % 2 ? v[n / 2] : (v[n / 2 - 1] + v[n / 2]) / 2;
}

// BM_BuildDiagonal240 and its baseline taken in turn, each timed alone (the
// one that goes first changes every iteration), so that both meet the same
// load of a shared machine: the counters are each one's median CPU
// milliseconds over the iterations, and their ratio.
void BM_Diagonal240InTurn(benchmark::State& state) {
  MakeWorld();
  std::vector<i32> dist;
  std::vector<double> route, plain;
  bool routeFirst = true;
  for (auto _ : state) {
    for (int run = 0; run < 2; ++run) {
      const double start = ThreadCpuMs();
      if (routeFirst == (run == 0)) {
        benchmark::DoNotOptimize(Route(10, 10, 250, 250, 1));
        route.push_back(ThreadCpuMs() - start);
      } else {
        benchmark::DoNotOptimize(PlainSearch(10, 10, 250, 250, &dist));
        plain.push_back(ThreadCpuMs() - start);
      }
    }
    routeFirst = !routeFirst;
  }
  const double routeMs = Median(route), plainMs = Median(plain);
  state.counters["route_ms"] = routeMs;
  state.counters["plain_ms"] = plainMs;
  state.counters["ratio"] = plainMs > 0 ? routeMs / plainMs : 0;
}
BENCHMARK(BM_Diagonal240InTurn)->Unit(benchmark::kMillisecond);

}  // namespace
