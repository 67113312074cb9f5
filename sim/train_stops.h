// The stop arrays of trains, held outside the Train records (whose stops
// slot stays 0), by train id. The record's stop count says how many entries
// the schedule uses; the array holds at least that many.
#pragma once

#include <cstddef>
#include <vector>

#include "fvn_types.h"
#include "sim/train.h"

// The arrays by train id (16-bit): a train reaches its stops without a
// search. Changed only by SetTrainStops and ClearTrainStops; the reads are
// inline, as the step asks for stops of every train.
extern std::vector<std::vector<TrainStop>> gTrainStopTable;

// The train's stops, null when it has none.
inline TrainStop* GetTrainStops(i32 trainId) {
  if (static_cast<size_t>(trainId) >= gTrainStopTable.size()) return nullptr;
  std::vector<TrainStop>& stops = gTrainStopTable[static_cast<size_t>(trainId)];
  return stops.empty() ? nullptr : stops.data();
}
// Entries held for the train.
inline i32 GetTrainStopCount(i32 trainId) {
  if (static_cast<size_t>(trainId) >= gTrainStopTable.size()) return 0;
  return static_cast<i32>(gTrainStopTable[static_cast<size_t>(trainId)].size());
}
// Replaces the train's stops with count entries (0: none).
void SetTrainStops(i32 trainId, const TrainStop* stops, i32 count);
// Forgets every train's stops (a new world).
void ClearTrainStops();
