// Schedules and stops: the operations the stop commands, default schedules,
// track changes and special delivery call.
#include "sim/train_schedule.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "engine/geometry.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train_stops.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

// Edits and checks the stop list of a train. Insertions and deletions work on a copy of the stored
// records and write the whole list back, after which the route length and, in a special-delivery
// scenario, the car lists are worked out again from what was stored. Changing the current stop
// resets the state of the leg under way and can validate the schedule. Validation in turn deletes
// waypoints without track, which can change the current stop, so these functions may re-enter each
// other and a stop index or count has to be read again after them.
i32 gValidateAllTrainsRequests = 0;

namespace {

enum : i32 {
  STOP_GAP = 8,  // added per stop to the route length
  HALTED_NO_STOPS_STATE = 7,
  OLD_INSERT_RULES = 9004,  // up to this rules version the current stop stays put
  STARTING_CARS = 2,
  STARTING_CARGO = 0,
  STARTING_CARGO_OTHER_CLIMATE = 38,
  LOAD_RULE_BY_LIST = 3,
};

bool IsSpecialDelivery() { return gScenarioSettings.specialDeliveryRule != 0; }

// Returns a copy, so a caller may edit it, or insert into another train while looping over it. The
// smaller of the two counts is used, and a train without stored stops gives an empty list.
std::vector<TrainStop> StopsOf(const Train* train) {
  std::vector<TrainStop> stops;
  const TrainStop* held = GetTrainStops(train->id);
  const i32 n = held ? std::min<i32>(i32{train->stopCount}, GetTrainStopCount(train->id)) : 0;
  stops.assign(held, held + n);
  return stops;
}

// Writes the records and stopCount together, because GetTrainStop accepts an index only when it
// lies below both counts.
void StoreStops(Train* train, const std::vector<TrainStop>& stops) {
  SetTrainStops(train->id, stops.data(), static_cast<i32>(stops.size()));
  train->stopCount = static_cast<u8>(stops.size());
}

bool IsWaypoint(const TrainStop& stop) { return (stop.flags & STOP_FLAG_WAYPOINT) != 0; }

bool IsUsableStation(i32 id) {
  const Station* station = GetStation(id);
  return station && station->removed == 0;
}

// The i-th usable station of the station pool (from 1), 0 when fewer.
i32 NthWorldStation(i32 n) {
  // The removed test comes first, so --n counts usable stations only: with n 2 and stations 4
  // (removed), 5 and 9, the answer is 9.
  for (i32 k = 0; Station* s = GetStationByIndex(k); ++k)
    if (s->removed == 0 && --n == 0) return s->id;
  return 0;
}

// Walks the train's cars from the head, bounded as every car walk is.
template <typename Fn>
void ForEachCar(const Train* train, Fn fn) {
  for (i32 id : GetTrainCarIds(train)) fn(GetTrainCar(id));
}

}  // namespace

// ---- Records --------------------------------------------------------------

i32 GetStopStation(const Train* train, i32 i) {
  const TrainStop* stop = GetTrainStop(train, i);
  return stop && !IsWaypoint(*stop) ? stop->station : 0;
}

// Distances between stops are measured from the stations' main cells.
static void StopDistanceCell(const TrainStop& stop, i32* x, i32* y) {
  // A waypoint or an unknown station goes on to GetStopCell, which gives the waypoint's own cell
  // or (0, 0).
  const Station* station = IsWaypoint(stop) ? nullptr : GetStation(stop.station);
  if (station) {
    *x = station->x;
    *y = station->y;
  } else {
    GetStopCell(stop, x, y);
  }
}

void GetStopCell(const TrainStop& stop, i32* x, i32* y) {
  *x = 0;
  *y = 0;
  if (IsWaypoint(stop)) {
    *x = stop.x;
    *y = stop.y;
  } else if (const Station* station = GetStation(stop.station)) {
    // Trains stop where the station's track is: its entrance, which carries
    // the track stub and the station's occupant node (the main cell is the hall).
    *x = station->entranceX;
    *y = station->entranceY;
  }
}

// The count is capped first, since the loop starts from it. The waypoint flag must already be
// right: without it the cell is cleared, which is why InsertStop may be given any x and y for a
// station stop.
void MakeStopCanonical(TrainStop* stop) {
  if (stop->carCount > TRAIN_MAX_CARGO_CARS) stop->carCount = TRAIN_MAX_CARGO_CARS;
  for (int k = stop->carCount; k < TRAIN_MAX_CARGO_CARS; ++k) stop->carTypes[k] = STOP_CAR_NONE;
  stop->flags &= static_cast<u8>(~0x07);
  if (!IsWaypoint(*stop)) stop->x = stop->y = 0;
}

// ---- Editing --------------------------------------------------------------

i32 InsertStop(Train* train, i32 index, const TrainStop* stopTemplate, i32 station, i32 waypoint, i32 x, i32 y) {
  if (!train || train->stopCount >= MAX_TRAIN_STOPS) return 0;
  if (!waypoint && !IsUsableStation(station)) return 0;
  std::vector<TrainStop> stops = StopsOf(train);
  const i32 count = static_cast<i32>(stops.size());
  // A bad index means the front, not the end: in a schedule of 3 stops index 5 becomes 0, while
  // index 3 appends.
  if (index < 0 || index > count) index = 0;
  train->circuitYears = 2.0f;
  train->circuitStartMinute = gGameState.Minute;
  train->scheduleYear = static_cast<i16>(gGameState.Date.year);

  TrainStop stop;
  memset(static_cast<void*>(&stop), 0, sizeof stop);
  if (stopTemplate) {
    stop = *stopTemplate;
  } else if (count > 0) {
    // Without a template the new stop takes the car list and rules of the stop before it on the
    // circuit. For index 0 of 3 stops that is the last one: (0 + 3 - 1) % 3 = 2.
    stop = stops[static_cast<size_t>((index + count - 1) % count)];
  } else if (IsCargoNotModelled()) {
    stop = gGameState.DefaultStop;
  } else if (IsSpecialDelivery()) {
    stop.flags = static_cast<u8>(LOAD_RULE_BY_LIST << STOP_LOAD_RULE_SHIFT);
  }
  stop.station = static_cast<u16>(station);
  stop.flags = static_cast<u8>(waypoint ? stop.flags | STOP_FLAG_WAYPOINT : stop.flags & ~STOP_FLAG_WAYPOINT);
  stop.x = static_cast<i16>(x);
  stop.y = static_cast<i16>(y);
  MakeStopCanonical(&stop);

  stops.insert(stops.begin() + index, stop);
  StoreStops(train, stops);
  if (count > 0) {
    // Keeps the train heading for the same stop: with stop 2 current, an insert at 1 makes 3
    // current. Under the old rules the number stays 2, which then names a different stop.
    if (GetRulesVersion() > OLD_INSERT_RULES && train->currentStop >= index) ++train->currentStop;
  } else {
    SetCurrentStop(train, 0, 1);
  }
  // Both calls read the stored list, so they must follow StoreStops.
  RecomputeRouteLength(train);
  SpreadConsistToStops(train);
  NoteTrainStopInserted(train->id);
  return 1;
}

void DeleteStop(Train* train, i32 i) {
  if (!train || i < 0 || i >= train->stopCount) return;
  // The train moves on before its stop is erased. Deleting current stop 1 of 3 makes 2 current,
  // and the decrement below then turns that into 1, the same stop's new index. Deleting the last
  // stop wraps to 0, which needs no decrement.
  if (i == train->currentStop && train->stopCount > 1) SetCurrentStop(train, train->currentStop + 1, 1);
  // The validation above may have dropped waypoints: find the stop afresh.
  if (i >= train->stopCount) return;
  if (train->currentStop > i) --train->currentStop;
  std::vector<TrainStop> stops = StopsOf(train);
  stops.erase(stops.begin() + i);
  StoreStops(train, stops);
  RecomputeRouteLength(train);
  NoteTrainScheduleChanged(train->id);
}

void RemoveStop(Train* train, i32 i) {
  if (!train || i < 0 || i >= train->stopCount) return;
  DeleteStop(train, i);
  if (train->stopCount == 0) {
    // With -1 the first stop inserted later differs from the current one, so SetCurrentStop(train,
    // 0, 1) does not return early and starts the leg properly.
    train->currentStop = -1;
    ValidateTrainSchedule(train);
    SetTrainMoveState(train, 1, 0, HALTED_NO_STOPS_STATE);
  }
  SpreadConsistToStops(train);
  NoteTrainStopRemoved(train->id, i);
}

void SetCurrentStop(Train* train, i32 n, i32 validate) {
  if (!train || train->stopCount == 0) return;
  if (n < 0 || n >= train->stopCount) n = 0;
  // Choosing the stop already current must not disturb the leg under way: its wait, counters and
  // path are left as they are.
  if (n == train->currentStop) return;
  const TrainCar* head = GetTrainHead(train);
  // A train on the map drops its wait and can act on the new stop, except in move state 3. That
  // state, and a head off the map, keep waitUntil.
  if (head && head->onMap && train->moveState != 3) train->waitUntil = 0;
  train->currentStop = static_cast<i8>(n);
  train->expectedCells = 0;
  ResetLegCounters(train);
  NoteTrainScheduleChanged(train->id);
  train->replan = 0;
  train->noRoute = 0;
  ForEachCar(train, [](TrainCar* car) { car->prevCellX = -1; });
  // Validation can come back into this function through DeleteStop, so the new stop and its
  // cleared leg state are stored before it runs.
  if (validate) ValidateTrainSchedule(train);
  SpreadConsistToStops(train);
  train->revenueEstimateMinute = 0;
}

namespace {
// Replaces one two-bit field of the flags and leaves the others alone. With flags 0x30, shift 6
// and rule 2, clearing 0xC0 keeps 0x30 and the result is 0xB0. Only the low two bits of the rule
// count, so 5 is stored as 1.
void SetStopRule(Train* train, i32 i, i32 shift, i32 rule, i32 which) {
  TrainStop* stop = GetTrainStop(train, i);
  if (!stop) return;
  stop->flags = static_cast<u8>((stop->flags & ~(3 << shift)) | ((rule & 3) << shift));
  NoteTrainStopRule(train->id, i, which, rule & 3);
}
}  // namespace

void SetStopWaitRule(Train* train, i32 i, i32 rule) { SetStopRule(train, i, STOP_WAIT_RULE_SHIFT, rule, 0); }

void SetStopLoadRule(Train* train, i32 i, i32 rule) {
  SetStopRule(train, i, STOP_LOAD_RULE_SHIFT, IsSpecialDelivery() ? LOAD_RULE_BY_LIST : rule, 1);
}

void AssignStartingSchedule(Train* train, i32 fromTrain) {
  if (!train) return;
  const Train* source = GetTrain(fromTrain);
  // A train is not copied onto itself. InsertStop refuses a stop whose station has been removed;
  // such a stop is left out and the rest follow in their order.
  if (source && source != train) {
    for (const TrainStop& stop : StopsOf(source))
      InsertStop(train, train->stopCount, &stop, stop.station, IsWaypoint(stop), stop.x, stop.y);
    return;
  }
  TrainStop stop;
  memset(static_cast<void*>(&stop), 0, sizeof stop);
  stop.carCount = STARTING_CARS;
  const u8 cargo = gScenarioSettings.recipeSet != 0 ? STARTING_CARGO_OTHER_CLIMATE : STARTING_CARGO;
  stop.carTypes[0] = stop.carTypes[1] = cargo;
  const i32 company = train->company;
  // Two stations of its own give two stops, one gives a single stop, and none falls back on the
  // first two usable stations of the world, of which there may be fewer.
  const i32 own1 = GetNthCompanyStation(GetCompany(company), 1), own2 = GetNthCompanyStation(GetCompany(company), 2);
  const i32 first = own1 ? own1 : NthWorldStation(1);
  if (first) InsertStop(train, train->stopCount, &stop, first, 0, 0, 0);
  if (own1 && !own2) return;  // exactly one station of its own: one stop
  const i32 second = own1 ? own2 : NthWorldStation(2);
  if (second) InsertStop(train, train->stopCount, &stop, second, 0, 0, 0);
}

// ---- Validation -----------------------------------------------------------

void ValidateTrainSchedule(Train* train) {
  if (!train) return;
  CellPath path = train->path;
  // Without a path nothing below happens, not even the check of the waypoints.
  if (!path.allocated || path.length <= 0) return;
  train->noRoute = 0;
  const TrainCar* head = GetTrainHead(train);
  if (head && head->onMap) {
    // Runs from the end because a deletion shifts the stops behind it, which have been looked at
    // already.
    for (i32 i = train->stopCount - 1; i >= 0; --i) {
      const TrainStop* stop = GetTrainStop(train, i);
      if (!stop || !IsWaypoint(*stop)) continue;
      const bool track = IsCellOnMap(stop->x, stop->y) && GetCellTrackPiece(GetMapCell(stop->x, stop->y));
      if (!track) DeleteStop(train, i);
    }
    // Read again, because a deletion above can validate the train in a nested call and cut the
    // path there; storing the older copy would undo that.
    path = train->path;
    if (train->claimFront >= 0 && train->claimFront < path.capacity && path.head >= 0) {
      // Cells of the path ahead of the claimed front, counted round the ring. With capacity 100,
      // head 5 and claimFront 95, -90 % 100 is -90 and adding 100 gives 10, so a path of 30 cells
      // keeps 20 and its head moves back to 95.
      const i32 beyond = ((path.head - train->claimFront) % path.capacity + path.capacity) % path.capacity;
      path.head = train->claimFront;
      path.length = path.length > beyond ? path.length - beyond : 0;
    } else {
      path.head = -1;
      path.length = 0;
    }
  } else {
    path.head = -1;
    path.length = 0;
  }
  train->path = path;
  CheckElectricPower(train);
}

void ValidateAllTrainSchedules() {
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) ValidateTrainSchedule(train);
  gValidateAllTrainsRequests = 0;
}

void FlagAllTrainsForReroute() {
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) train->replan = 1;
}

void RemoveStationFromSchedules(i32 station) {
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) {
    // The id is kept and the train looked up afresh for each stop, so no pointer is carried across
    // RemoveStop.
    const i32 id = train->id;
    for (i32 i = train->stopCount - 1; i >= 0; --i) {
      Train* t = GetTrain(id);
      if (t && GetStopStation(t, i) == station) RemoveStop(t, i);
    }
  }
}

// ---- Queries --------------------------------------------------------------

i32 CopyScheduleForEdit(const Train* train) {
  if (!train || train->stopCount < 2) return 0;
  const std::vector<TrainStop> stops = StopsOf(train);
  const i32 n = std::min<i32>(static_cast<i32>(stops.size()), SCHEDULE_CLIPBOARD_STOPS);
  // Slots past the copied stops keep their former contents, so ScheduleClipboardCount tells which
  // ones are valid.
  for (i32 k = 0; k < n; ++k) gGameState.ScheduleClipboard[k] = stops[static_cast<size_t>(k)];
  gGameState.ScheduleClipboardCount = n;
  return n;
}

i32 GetNextStopStationId(const Train* train) {
  if (!train || train->currentStop < 0 || train->currentStop >= train->stopCount) return 0;
  const i32 count = train->stopCount;
  for (i32 k = 0; k < count; ++k) {
    // Goes once round the circuit from the current stop: with 4 stops and stop 3 current the order
    // is 3, 0, 1, 2.
    const TrainStop* stop = GetTrainStop(train, (train->currentStop + k) % count);
    if (stop && !IsWaypoint(*stop)) return stop->station;
  }
  return 0;
}

Station* GetNextStopStation(const Train* train) { return GetStation(GetNextStopStationId(train)); }

i32 CountTrainWaypoints(const Train* train) {
  i32 n = 0;
  for (i32 i = 0; train && i < train->stopCount; ++i)
    if (const TrainStop* stop = GetTrainStop(train, i); stop && IsWaypoint(*stop)) ++n;
  return n;
}

i32 GetNthTrainWaypoint(const Train* train, i32 n) {
  // n drops only at waypoints, because the tests before it fail first for other stops. A negative
  // n does not reach 0 and ends in -1.
  for (i32 i = 0; train && i < train->stopCount; ++i)
    if (const TrainStop* stop = GetTrainStop(train, i); stop && IsWaypoint(*stop) && n-- == 0) return i;
  return -1;
}

void RecomputeRouteLength(Train* train) {
  if (!train) return;
  const std::vector<TrainStop> stops = StopsOf(train);
  const size_t count = stops.size();
  i32 length = 0;
  if (count >= 2) {
    for (size_t i = 0; i < count; ++i) {
      i32 x1, y1, x2, y2;
      StopDistanceCell(stops[i], &x1, &y1);
      StopDistanceCell(stops[(i + 1) % count], &x2, &y2);
      // The way back to the first stop counts too: two stops at distance 10 give 2 * (10 + 8) =
      // 36.
      length += GetDistance(x1, y1, x2, y2) + STOP_GAP;
    }
  }
  train->routeLength = length;
}

// ---- Special delivery -----------------------------------------------------

void UpdateSpecialCargoFlag(Train* train) {
  if (!train) return;
  if (!IsSpecialDelivery()) {
    train->flags &= static_cast<u8>(~TRAIN_FLAG_SPECIAL_CARGO);
    return;
  }
  bool carries = false;
  ForEachCar(train, [&](TrainCar* car) {
    if (const CargoLoad* load = GetCargoLoad(car->load); load && load->cargo == SPECIAL_CARGO) carries = true;
  });
  const u8 before = train->flags;
  train->flags = static_cast<u8>(carries ? before | TRAIN_FLAG_SPECIAL_CARGO : before & ~TRAIN_FLAG_SPECIAL_CARGO);
  // Only a change of the bit cuts the path, so loading a second car of the special cargo leaves
  // the route alone.
  if (train->flags != before) ValidateTrainSchedule(train);
}

void SpreadConsistToStops(Train* train) {
  if (!train || !IsSpecialDelivery() || train->stopCount == 0) return;
  u8 list[TRAIN_MAX_CARGO_CARS];
  memset(list, STOP_CAR_NONE, sizeof list);
  u8 listCount = 0;
  // Lists the cargo of the present cars in train order. Cars without a cargo type are skipped, and
  // cars past the capacity of the list are ignored.
  ForEachCar(train, [&](TrainCar* car) {
    const u8 cargo = car->carType < kCarTypeCount ? gCarTypes[car->carType].cargo : kCargoNone;
    if (cargo != kCargoNone && listCount < TRAIN_MAX_CARGO_CARS) list[listCount++] = cargo;
  });
  std::vector<TrainStop> stops = StopsOf(train);
  const i32 count = static_cast<i32>(stops.size());
  const i32 start = train->currentStop >= 0 && train->currentStop < count ? train->currentStop : 0;
  for (i32 k = 0; k < count; ++k) {
    // Starts at the current stop and wraps. With stops A, B, C, D, B current and only C handling
    // the special cargo, B gets the present consist, C keeps its own list, and D and A get the
    // list of C.
    TrainStop& stop = stops[static_cast<size_t>((start + k) % count)];
    const Station* station = IsWaypoint(stop) ? nullptr : GetStation(stop.station);
    if (station && (station->supplyFlags[SPECIAL_CARGO] || station->demandFlags[SPECIAL_CARGO])) {
      listCount = std::min<u8>(stop.carCount, TRAIN_MAX_CARGO_CARS);
      // Clears the old list first, so that a shorter one leaves no car types of the longer one
      // behind its end.
      memset(list, STOP_CAR_NONE, sizeof list);
      memcpy(list, stop.carTypes, listCount);
    } else {
      stop.carCount = listCount;
      memcpy(stop.carTypes, list, sizeof list);
      MakeStopCanonical(&stop);
    }
  }
  StoreStops(train, stops);
  NoteTrainConsistSpread(train->id);
}
