// Loading and unloading: which loads a train puts down at a stop, which it
// picks up, and what its loads on board are expected to earn.
//
// Cargo cars are counted from 1 in consist order over every car whose type
// has a cargo (dining cars and cabooses included). The stop is the train's
// current stop; its load rule (0 deliver where demanded, 1 also leave the
// undemanded loads for transfer, 2 unload everything, 3 unload by the car
// list) decides what comes off. With the scenario's no-cargo flag nothing is
// loaded, unloaded or priced. The stop work itself (ArriveAtStop and the
// steps after it) is declared in sim/train.h.
#pragma once

#include "fvn_types.h"

struct CarChangeWatch;
struct Station;
struct Train;
struct TrainCar;

enum : i32 {
  STOP_LOAD_RULE_DEMANDED = 0,
  STOP_LOAD_RULE_TRANSFER = 1,
  STOP_LOAD_RULE_ALL = 2,
  STOP_LOAD_RULE_CAR_LIST = 3,
  STOP_WORK_MINUTES = 2880,            // per load moved, and once per unloading
  CROSSING_DELAY_MINUTES = 11520,      // a load from another region or into a port
  REVENUE_ESTIMATE_MAX_AGE = 28800,    // minutes before a refresh recomputes it
  STATION_FEE_PER_DELIVERY = 2000,     // paid to each of the two stations' owners
};

// True when cargo car n (from 1) holds a load that the stop's transfer rule
// leaves at this station, which does not demand it.
bool IsTransferLoad(const Train* train, i32 n);
// True when cargo car i + 1 is to be unloaded here (i counted from 0).
bool ShouldUnloadCar(const Train* train, i32 i);
// Fills an empty car from the station's oldest waiting load of its cargo
// (a grouped car first picks the cargo another stop wants, drawing
// RandomRange once). True when a load was taken. The watch (may be null) is
// told before the car's type or load changes.
bool LoadCar(TrainCar* car, Station* station, CarChangeWatch* watch = nullptr);
// True when another station stop of the train, not at the current stop's
// station, demands the cargo (and its demand digit is not 0 while demand
// pricing is on).
bool OtherStopDemands(const Train* train, i32 cargo);
// Prices (priceOnly) or delivers the car's load at the station; false with
// every output 0 for an empty car. A delivered load leaves the car.
bool DeliverCarLoad(TrainCar* car, Station* station, i32* revenue, i32* counted, i32* building, i32 priceOnly);
// Puts the car's load on the station's waiting list; the car becomes empty.
void LeaveCarLoadAtStation(TrainCar* car, Station* station);
// What the loads to come off at the current stop are expected to earn; 0
// without a current stop or at a waypoint. Cached in revenueEstimate, kept
// until invalidated or, with refresh, older than 28800 minutes.
i32 EstimateTrainLoadRevenue(Train* train, i32 refresh);
