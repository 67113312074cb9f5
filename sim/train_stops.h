// The stop arrays of trains, held outside the Train records (whose stops
// slot stays 0), by train id. The record's stop count says how many entries
// the schedule uses; the array holds at least that many.
#pragma once

#include "fvn_types.h"
#include "sim/train.h"

// The train's stops, null when it has none.
TrainStop* GetTrainStops(i32 trainId);
// Entries held for the train.
i32 GetTrainStopCount(i32 trainId);
// Replaces the train's stops with count entries (0: none).
void SetTrainStops(i32 trainId, const TrainStop* stops, i32 count);
// Forgets every train's stops (a new world).
void ClearTrainStops();
