// The stations' counts of loads waiting in their catchment: see cargo_load.h.
#include "sim/cargo_load.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/world_pools.h"

namespace {

// Keeps the stations' waiting counts in step as loads appear and leave. A load still at its
// building counts at every station whose catchment holds that building, while one put down at a
// station is taken off there alone. DetachLoadFromStation tells the two apart by waitingStation,
// so it must run before that field is cleared.
enum : i32 { SUPPLY_WAITING_AT_STATION = 2 };

// Adds delta to the count of the cargo at every station whose catchment
// holds the building.
void CountAtCatchmentStations(Building* building, i32 cargo, i32 delta) {
  i32 distance = 0;
  for (i32 n = 0;; ++n) {
    Station* station = GetCatchmentStation(building, n, &distance);
    if (station == nullptr) break;
    station->waiting[cargo] = static_cast<i16>(station->waiting[cargo] + delta);
  }
}

}  // namespace

void AddLoadToStationCounts(i32 loadId) {
  CargoLoad* load = GetCargoLoad(loadId);
  // The cargo indexes waiting, so one outside the station's slots is left uncounted.
  if (load == nullptr || load->cargo < 0 || load->cargo >= STATION_CARGO_SLOTS) return;
  Building* building = GetBuilding(load->sourceBuilding);
  if (building) CountAtCatchmentStations(building, load->cargo, 1);
}

void DetachLoadFromStation(i32 loadId) {
  CargoLoad* load = GetCargoLoad(loadId);
  if (load == nullptr || load->cargo < 0 || load->cargo >= STATION_CARGO_SLOTS) return;
  const i32 cargo = load->cargo;
  if (load->waitingStation != 0) {
    Station* station = GetStation(load->waitingStation);
    if (station == nullptr) return;
    station->waiting[cargo] = static_cast<i16>(station->waiting[cargo] - 1);
    // Only this flag value ends with the last load; other values stay.
    if (station->waiting[cargo] == 0 && station->supplyFlags[cargo] == SUPPLY_WAITING_AT_STATION)
      station->supplyFlags[cargo] = 0;
    // Unlinking also clears waitingStation.
    UnlinkWaitingLoad(station, loadId);
    return;
  }
  Building* building = GetBuilding(load->sourceBuilding);
  if (building) CountAtCatchmentStations(building, cargo, -1);
}
