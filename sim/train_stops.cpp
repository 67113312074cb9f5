// The stop arrays of trains, by train id.
#include "sim/train_stops.h"

#include <vector>

namespace {
// Indexed by train id (16-bit): a train reaches its stops without a search.
std::vector<std::vector<TrainStop>>& StopTable() {
  static std::vector<std::vector<TrainStop>> table;
  return table;
}
std::vector<TrainStop>* StopsOf(i32 trainId) {
  std::vector<std::vector<TrainStop>>& table = StopTable();
  return trainId >= 0 && static_cast<size_t>(trainId) < table.size() ? &table[static_cast<size_t>(trainId)] : nullptr;
}
}  // namespace

TrainStop* GetTrainStops(i32 trainId) {
  std::vector<TrainStop>* stops = StopsOf(trainId);
  return !stops || stops->empty() ? nullptr : stops->data();
}

i32 GetTrainStopCount(i32 trainId) {
  const std::vector<TrainStop>* stops = StopsOf(trainId);
  return stops ? static_cast<i32>(stops->size()) : 0;
}

void SetTrainStops(i32 trainId, const TrainStop* stops, i32 count) {
  if (count <= 0 || !stops) {
    if (std::vector<TrainStop>* held = StopsOf(trainId)) std::vector<TrainStop>().swap(*held);
    return;
  }
  if (trainId < 0) return;
  std::vector<std::vector<TrainStop>>& table = StopTable();
  if (static_cast<size_t>(trainId) >= table.size()) table.resize(static_cast<size_t>(trainId) + 1);
  table[static_cast<size_t>(trainId)].assign(stops, stops + count);
}

void ClearTrainStops() { std::vector<std::vector<TrainStop>>().swap(StopTable()); }
