// Recording fakes for the positional sound test: a world of cells, buildings
// and trains held in vectors, a listener the pick reports, and a log of every
// sound call in order.
#pragma once

#include <string>
#include <vector>

#include "mapview/viewport.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/map_cell.h"

namespace soundfakes {

struct Call {
  std::string what;  // "play", "volume", "stop" (voices); "building", "unbuilding"; "train", "untrain"
  i32 id;            // voice id, building id or train id
  i32 volume;
  i32 rate;
};

extern std::vector<Call> calls;
extern std::vector<MapCell> cells;
extern std::vector<Building> buildings;
extern std::vector<Train> trains;
extern std::vector<TrainCar> heads;  // head car of trains[i]
extern Viewport view;                // the main view
extern bool haveView;
extern i32 listenerX, listenerY;
extern bool listenerOnMap;
extern int nextVoice;                // PlaySound's next id; -1 refuses
extern i32 engineModel;              // every train's engine model

// A W x H map of plain cells (class 0), every record and log cleared.
void Reset(i32 width, i32 height);
// Calls whose what matches, in order.
std::vector<Call> Only(const std::string& what);

}  // namespace soundfakes
