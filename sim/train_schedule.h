// Schedules: a train's stops (sim/train_stops.h holds the arrays), the stop
// it heads for, and the rules of each stop.
//
// A stop names a station, or a waypoint cell the route must pass, with the
// cargo types of the cars wanted after it, a load rule (what is unloaded) and
// a wait rule (how long it waits for cargo). Commands, default schedules and
// copies go through InsertStop; track changes validate the schedules; in a
// special-delivery scenario the consist is spread along the stops.
//
// Stop records are kept canonical so that saves of one world are identical:
// car-list slots from carCount on hold 127, a station stop's cell is (0, 0)
// and flag bits 0-2 are clear.
#pragma once

#include "fvn_types.h"
#include "sim/train.h"
#include "sim/train_stops.h"

struct Station;

enum : i32 {
  MAX_TRAIN_STOPS = 127,  // currentStop is a signed byte
  STOP_FLAG_WAYPOINT = 0x08,
  STOP_LOAD_RULE_SHIFT = 4,
  STOP_WAIT_RULE_SHIFT = 6,
  STOP_CAR_NONE = 127,
  SPECIAL_CARGO = 17,  // the special-delivery cargo
};

// Raised by train movement when every schedule is to be checked;
// ValidateAllTrainSchedules clears it. Per world, not saved.
extern i32 gValidateAllTrainsRequests;

// The i-th stop record, null when i is outside the schedule.
inline TrainStop* GetTrainStop(const Train* train, i32 i) {
  if (!train || i < 0 || i >= train->stopCount || i >= GetTrainStopCount(train->id)) return nullptr;
  return GetTrainStops(train->id) + i;  // held: the count above is at least 1
}
// The station id of stop i; 0 for a waypoint or an i outside the schedule.
i32 GetStopStation(const Train* train, i32 i);
// The cell a train stops at: a station's entrance (where its track is), a
// waypoint's own cell.
void GetStopCell(const TrainStop& stop, i32* x, i32* y);
// Writes the canonical form of a stop (see above).
void MakeStopCanonical(TrainStop* stop);

// Inserts a stop at index (out of 0..stopCount: 0) from the template, else
// from the stop before it (or the default stop of the scenario); station,
// waypoint flag and cell come from the arguments. Refused (0) with 127 stops,
// or for a station stop whose station is not in use or is removed; 1 when
// inserted. An insert into an empty schedule becomes the current stop.
i32 InsertStop(Train* train, i32 index, const TrainStop* stopTemplate, i32 station, i32 waypoint, i32 x, i32 y);
// Deletes stop i (ignored outside the schedule), moving the current stop on.
void DeleteStop(Train* train, i32 i);
// DeleteStop; when no stops remain the train halts in move state 7 with
// currentStop -1.
void RemoveStop(Train* train, i32 i);
// Makes stop n current (n beyond the schedule: 0); nothing when it already
// is or the train has no stops. validate: the schedule is checked.
void SetCurrentStop(Train* train, i32 n, i32 validate);
// The wait rule (0..3) and load rule (0..3) of stop i; ignored outside the
// schedule. In a special-delivery scenario the load rule is always 3.
void SetStopWaitRule(Train* train, i32 i, i32 rule);
void SetStopLoadRule(Train* train, i32 i, i32 rule);
// The schedule of a bought train: fromTrain's stops, else the company's
// first two stations (or the world's) with two cars of cargo 0 (38 in other
// climates).
void AssignStartingSchedule(Train* train, i32 fromTrain);
// Drops waypoints whose track is gone and cuts the path back to its claimed
// part (empties it off the map or with nothing claimed); then the power test.
void ValidateTrainSchedule(Train* train);
// Validates every train and clears gValidateAllTrainsRequests.
void ValidateAllTrainSchedules();
// Every train searches its route again.
void FlagAllTrainsForReroute();
// Removes every train's stops at the station (a station taken off the map);
// waypoints stay.
void RemoveStationFromSchedules(i32 station);
// Copies the first (at most 12) stops into the schedule clipboard; the count,
// 0 with fewer than two stops.
i32 CopyScheduleForEdit(const Train* train);
// The station of the current stop, or of the first station stop after it; 0 when none.
i32 GetNextStopStationId(const Train* train);
Station* GetNextStopStation(const Train* train);
i32 CountTrainWaypoints(const Train* train);
// The index of the n-th waypoint stop (from 0); -1 when there are fewer.
i32 GetNthTrainWaypoint(const Train* train, i32 n);
// The sum of the distances between consecutive stops (the last to the
// first) plus 8 per stop; 0 with fewer than two stops. Stored in routeLength.
void RecomputeRouteLength(Train* train);
// Flag bit 5 from the loads of cargo 17 on board (special delivery only);
// the schedule is validated when it changed.
void UpdateSpecialCargoFlag(Train* train);
// Special delivery: writes the consist into the stops from the current one
// on, taking over the car list of each station that supplies or demands
// cargo 17.
void SpreadConsistToStops(Train* train);
