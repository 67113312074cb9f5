// The stop arrays of trains, by train id.
#include "sim/train_stops.h"

#include <map>
#include <vector>

namespace {
std::map<i32, std::vector<TrainStop>>& StopTable() {
  static std::map<i32, std::vector<TrainStop>> table;
  return table;
}
}  // namespace

TrainStop* GetTrainStops(i32 trainId) {
  auto found = StopTable().find(trainId);
  return found == StopTable().end() || found->second.empty() ? nullptr : found->second.data();
}

i32 GetTrainStopCount(i32 trainId) {
  auto found = StopTable().find(trainId);
  return found == StopTable().end() ? 0 : static_cast<i32>(found->second.size());
}

void SetTrainStops(i32 trainId, const TrainStop* stops, i32 count) {
  if (count <= 0 || !stops) {
    StopTable().erase(trainId);
    return;
  }
  StopTable()[trainId].assign(stops, stops + count);
}

void ClearTrainStops() { StopTable().clear(); }
