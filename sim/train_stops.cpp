// The stop arrays of trains, by train id.
#include "sim/train_stops.h"

// Grows to the highest train id given stops. A pointer from GetTrainStops holds only until that
// train's stops are set again or all are cleared.
std::vector<std::vector<TrainStop>> gTrainStopTable;

void SetTrainStops(i32 trainId, const TrainStop* stops, i32 count) {
  std::vector<std::vector<TrainStop>>& table = gTrainStopTable;
  if (count <= 0 || !stops) {
    // Swapping with an empty vector frees the memory, which clear() would keep.
    if (trainId >= 0 && static_cast<size_t>(trainId) < table.size())
      std::vector<TrainStop>().swap(table[static_cast<size_t>(trainId)]);
    return;
  }
  if (trainId < 0) return;
  if (static_cast<size_t>(trainId) >= table.size()) table.resize(static_cast<size_t>(trainId) + 1);
  table[static_cast<size_t>(trainId)].assign(stops, stops + count);
}

void ClearTrainStops() { std::vector<std::vector<TrainStop>>().swap(gTrainStopTable); }
