// A generated rail network on the small world, for the train benchmark and
// the tests that run it: lines of 20 to 60 cells in rows, each owned by one
// of the companies, every third one single track with a double-track passing
// place in its middle (two trains meet there), the others double track with
// three trains; a station at each end, steam trains of two passenger cars
// running between them. Passengers are put waiting at every station when the
// world is made and at each month's start.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct RailNetworkPlan {
  i32 companies = 8;
  i32 trains = 200;
  i32 loadsPerStation = 4;  // passengers put waiting at each station each month
  i32 robberyLevel = 20;
  bool withTrains = true;   // false: the lines and stations the trains would need, no trains
  i32 carsPerTrain = 2;     // passenger cars behind each engine (1..6)
  // A larger map with the network at an offset (0: the network's own size, at 0, 0).
  i32 mapWidth = 0, mapHeight = 0;
  i32 originX = 0, originY = 0;
  // Runs on the new world before the lines are laid (heights, ground), or null.
  void (*shapeWorld)() = nullptr;
};

struct RailNetwork {
  RailNetworkPlan plan;
  std::vector<i32> stations;
  std::vector<i32> trains;
  i32 lines = 0;
  i32 width = 0, height = 0;
};

// Makes the world (1850-01-01) and the network; DestroySmallWorld ends it.
RailNetwork BuildRailNetwork(const RailNetworkPlan& plan = RailNetworkPlan());
// A station of one track cell at (x, y) (its main cell and entrance), not
// counted in its owner's stations; its id.
i32 AddRailStation(i32 x, i32 y, i32 owner);
// Puts the plan's passengers waiting at every station.
void AddWaitingPassengers(const RailNetwork& network);
// Runs the game for that many days in one-day clock advances (or in frames
// of frameMinutes, as single play cuts its time), adding passengers at each
// month's start; with a trace, appends one line a day of the shared state
// (the synch sums, the game seed, and every train's cell, speed and incident
// flags).
void RunRailNetworkDays(const RailNetwork& network, i32 days, std::vector<std::string>* trace,
                        i32 frameMinutes = 1440);
// The trace's line of the shared state now: the synch sums, the game seed,
// and every train's cell, speed and incident flags.
std::string RailNetworkStateLine();
// The state line's FNV-1a hash in hex, and the one recorded in
// bench/train_network_bench.snap for a year of TRAINS trains run in frames of
// MINUTES (empty when none is recorded).
std::string RailNetworkStateHash();
std::string RecordedRailNetworkHash(i32 trains, i32 minutes);
