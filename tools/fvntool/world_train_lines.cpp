// The runner's train lines: what the trains are doing, and a watch on the
// stations their heads reach.
//
//   trains             one line a train: move state, speed, current stop,
//                      the head's cell, ring entry and progress (sub-units)
//   watch [off]        from now on, a line each time a train's head stands
//                      in the middle of its station stop's anchor cell:
//                      "visit MINUTE train=T station=S x=X y=Y"; and a line
//                      for every fault the train checks find after a step
#include <cstdio>
#include <string>
#include <vector>

#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_schedule.h"
#include "tools/fvntool/world_script.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

namespace {

FILE* gWatchOut = nullptr;
std::vector<i32> gAtMiddle;  // per train id: the station whose middle its head stands in, 0 = none

bool NeedWorld(ScriptLine* line) {
  if (gMapCells && gTrainPool) return true;
  return line->Fail("no world yet (use 'new W H' or 'scenario' first)");
}

void WatchStep(Train* train, i32 id) {
  if (!gWatchOut || id <= 0) return;
  if (gAtMiddle.size() <= static_cast<size_t>(id)) gAtMiddle.resize(static_cast<size_t>(id) + 1, 0);
  i32 at = 0;
  const TrainCar* head = GetTrainHead(train);
  const TrainStop* stop = train ? GetTrainStop(train, train->currentStop) : nullptr;
  const Station* station = stop && !(stop->flags & STOP_FLAG_WAYPOINT) ? GetStation(stop->station) : nullptr;
  if (head && head->onMap && station && head->cellX == station->x && head->cellY == station->y &&
      head->progress == head->cellLength && head->cellLength != 0)
    at = station->id;
  if (at != 0 && gAtMiddle[static_cast<size_t>(id)] != at)
    fprintf(gWatchOut, "visit %d train=%d station=%d x=%d y=%d\n", gGameState.Minute, id, at, head->cellX, head->cellY);
  gAtMiddle[static_cast<size_t>(id)] = at;
  for (const std::string& fault : CheckTrainTrack()) fprintf(gWatchOut, "fault %d %s\n", gGameState.Minute, fault.c_str());
}

bool RunTrains(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedWorld(line)) return false;
  for (i32 n = 0; const Train* t = GetTrainByIndex(n); ++n) {
    const TrainCar* head = GetTrainHead(t);
    fprintf(out, "train %d company=%d state=%d halted=%d speed=%d stop=%d stops=", t->id, t->company, t->moveState,
            t->halted, t->speed, t->currentStop);
    for (i32 i = 0; i < t->stopCount; ++i) {
      const TrainStop* stop = GetTrainStop(t, i);
      i32 x = 0, y = 0;
      GetStopCell(*stop, &x, &y);
      fprintf(out, "%s%d@%d,%d", i ? "," : "", (stop->flags & STOP_FLAG_WAYPOINT) ? 0 : stop->station, x, y);
    }
    if (head && head->onMap)
      fprintf(out, " head=%d,%d ring=%d progress=%.4f\n", head->cellX, head->cellY, head->ringPos,
              head->progress / 65536.0);
    else
      fprintf(out, " off the map\n");
  }
  return true;
}

bool RunWatch(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 2, nullptr) || !NeedWorld(line)) return false;
  if (line->words.size() == 2 && line->words[1] != "off") return line->Fail("watch takes nothing or 'off'");
  const bool on = line->words.size() == 1;
  gWatchOut = on ? out : nullptr;
  gTrainStepObserver = on ? WatchStep : nullptr;
  gAtMiddle.clear();
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(trains, "trains                each train's move state, speed, stop and head position", RunTrains);
WORLD_SCRIPT_LINE(watch, "watch [off]           report each train head's arrival in the middle of its station", RunWatch);
