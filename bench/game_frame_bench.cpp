// The in-game frame: the real frame step (GameStep) of the running game on
// the in-game screen, its map view, panels and lists shown, at top speed,
// with a busy map in view, under the media library's dummy video driver (no
// window; the drawing surface and its flushes are the game's own).
//
// The world: eight companies (seven under computer chairmen) on a generated
// 256 x 256 map with 24 cities, grown through two untimed years by the
// runner's own lines in a child process (bench/economy_bench.script's first
// lines), saved, and loaded by the game as a player loads a saved game. The
// main view, zoom 5, is centred on a train of the busiest city's station.
//
// Reported: the frame step's time (every step is due: 100 ms of play time
// pass between two; its median and best), and beside it, in the same run, the
// full repaint of the main map view (the renderer's whole pass over the view,
// as a full repaint of the control draws it): x_full_repaint is the median
// step over the repaint. Notices the calendar opens are closed as they come.
//
// Run it on one core: taskset -c 2 build/bench/bench/game_frame_bench
#include <benchmark/benchmark.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/platform.h"
#include "engine/surface.h"
#include "game/frame_step.h"
#include "game/game_main.h"
#include "game_start.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "mapview/map_renderer.h"
#include "mapview/viewport.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/train.h"
#include "tools/fvntool/world_script.h"
#include "world/saved_game.h"
#include "world/world_pools.h"

namespace {

constexpr i32 kTopSpeed = 10;     // the speed menu's fastest
constexpr i32 kStepMs = 100;      // the play time between two due steps
constexpr i32 kViewZoom = 5;
constexpr i32 kWorldYears = 2;

std::string ReadText(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The saved game of the grown world, made in a child process so that the
// runner's world never meets the game's start.
std::string GrowWorld(const std::string& folder) {
  const std::string path = folder + "/world.gm2";
  const pid_t child = fork();
  if (child == 0) {
    std::string script = ReadText(std::string(FVN_SOURCE_DIR) + "/bench/economy_bench.script");
    script = script.substr(0, script.find("\nyears ")) + "\nyears " + std::to_string(kWorldYears) + "\n";
    FILE* in = fmemopen(script.data(), script.size(), "r");
    FILE* out = fopen("/dev/null", "w");
    if (!in || !out || RunWorldScript(in, "economy_bench.script", out) != 0) _exit(1);
    std::string bytes, error;
    if (!SaveWorldBytes("bench", false, false, &bytes, &error)) _exit(1);
    std::ofstream file(path, std::ios::binary);
    file.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    _exit(file.good() ? 0 : 1);
  }
  int status = 1;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    fprintf(stderr, "the benchmark's world was not grown\n");
    exit(1);
  }
  return ReadText(path);
}

// Where the train's head car stands; false while the train is off the map.
bool HeadCell(const Train* train, i32* x, i32* y) {
  const TrainCar* head = train->onMap ? GetTrainHead(train) : nullptr;
  if (!head || !head->onMap) return false;
  *x = head->cellX;
  *y = head->cellY;
  return true;
}

// The train on the map with the most other trains' heads within 12 cells of
// its own: the busiest place.
i32 BusiestTrain() {
  i32 best = 0, bestCount = -1;
  for (int id = GetNextTrainId(0); id; id = GetNextTrainId(id)) {
    i32 x, y;
    if (!HeadCell(GetTrain(id), &x, &y)) continue;
    i32 count = 0;
    for (int other = GetNextTrainId(0); other; other = GetNextTrainId(other)) {
      i32 ox, oy;
      if (HeadCell(GetTrain(other), &ox, &oy) && abs(ox - x) <= 12 && abs(oy - y) <= 12) ++count;
    }
    if (count > bestCount) best = id, bestCount = count;
  }
  return best;
}

i32 CountTrainsOnMap() {
  i32 count = 0;
  for (int id = GetNextTrainId(0); id; id = GetNextTrainId(id)) count += GetTrain(id)->onMap != 0;
  return count;
}

// The game's idle hook, and the modal depth whose loop was told to end.
EngineHook gGameIdle = nullptr;
i32 gEndedDepth = 0;

// Notices the calendar opens (a new improvement, the news, the year's end)
// are answered at once, as by a player who closes each as it comes: the
// step goes on.
void EndModalsWhileIdle() {
  if (gGameIdle) gGameIdle();
  if (gModalDepth < gEndedDepth) gEndedDepth = gModalDepth;
  if (gModalDepth > gEndedDepth) {
    InputEvent event = {};
    event.type = MSG_END_MODAL;
    event.id = 1;
    PostEvent(&event);
    gEndedDepth = gModalDepth;
  }
}

struct Game {
  Game() {
    static std::string home = "/tmp/fvn-frame-bench-XXXXXX";
    if (!mkdtemp(home.data())) abort();
    setenv("HOME", home.c_str(), 1);
    setenv("FVN_DATA", FVN_SAMPLE_DIR, 1);
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    setenv("SDL_AUDIODRIVER", "dummy", 1);
    const std::string saved = GrowWorld(home);
    char program[] = "game_frame_bench";
    char* args[] = {program, nullptr};
    if (!StartGameForTest(1, args)) exit(1);
    gGameIdle = gIdleHook;
    gIdleHook = EndModalsWhileIdle;
    // Saved and loaded by the game's own path, as a player's game.
    if (!LoadGameStream(reinterpret_cast<const u8*>(saved.data()), static_cast<i32>(saved.size())) ||
        SaveGame("bench", 0) != 0 || !LoadGame("bench", 0)) {
      fprintf(stderr, "the benchmark's game was refused\n");
      exit(1);
    }
    ChangeScreenMode(SCREEN_MAIN, 1);
    gGameState.Speed = kTopSpeed;
    control = FindMainMapView();
    if (!control) {
      fprintf(stderr, "no main map view\n");
      exit(1);
    }
    view = &static_cast<MapView*>(control)->view;
    SetViewportZoom(view, kViewZoom);
    train = BusiestTrain();
    CentreViewOnObject(control, train, 0, -1, -1);
    for (i32 n = 0; n < 20; ++n) Step();
  }
  // One due step: the play time of a frame has passed since the last.
  void Step() {
    gLastStepTime = gClockStepTime = PlatformTicks() - kStepMs - 1;  // due after more than the interval
    GameStep();
  }
  Control* control = nullptr;
  Viewport* view = nullptr;
  i32 train = 0;
};

Game& GetGame() {
  static Game game;
  return game;
}

f64 ThreadMicroseconds() {
  timespec t;
  clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
  return static_cast<f64>(t.tv_sec) * 1e6 + static_cast<f64>(t.tv_nsec) / 1e3;
}

// The full repaint of the main view, the best of a few, in microseconds.
f64 TimeFullRepaint(Game& game) {
  f64 best = 1e30;
  for (i32 n = 0; n < 10; ++n) {
    const f64 start = ThreadMicroseconds();
    DrawViewport(game.view, &gScreen, game.control->ScreenLeft(), game.control->ScreenTop(), 0, 0, 9999, 9999);
    best = std::min(best, ThreadMicroseconds() - start);
  }
  return best;
}

void GameFrame(benchmark::State& state) {
  Game& game = GetGame();
  const f64 repaint = TimeFullRepaint(game);
  std::vector<f64> steps;
  for (auto _ : state) {
    const f64 start = ThreadMicroseconds();
    game.Step();
    steps.push_back(ThreadMicroseconds() - start);
  }
  // The median step: a notice answered or a month's end now and then does not move it.
  std::sort(steps.begin(), steps.end());
  const f64 median = steps.empty() ? 0 : steps[steps.size() / 2];
  state.counters["best_us"] = steps.empty() ? 0 : steps.front();
  state.counters["median_us"] = median;
  state.counters["full_repaint_us"] = repaint;
  state.counters["x_full_repaint"] = median / repaint;
  state.counters["trains"] = static_cast<f64>(CountTrainsOnMap());
  state.counters["minute"] = gGameState.Minute;
}
BENCHMARK(GameFrame)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

// The baseline: the main view's full repaint, alone.
void FullRepaint(benchmark::State& state) {
  Game& game = GetGame();
  for (auto _ : state) {
    DrawViewport(game.view, &gScreen, game.control->ScreenLeft(), game.control->ScreenTop(), 0, 0, 9999, 9999);
    benchmark::ClobberMemory();
  }
}
BENCHMARK(FullRepaint)->Unit(benchmark::kMicrosecond);

}  // namespace
