// Smoke puffs of trains and the image banks of car types.
//
// Steam engines and trains in trouble leave smoke: SmokePuff records in the
// smoke puff pool, entered in their cell's occupant list and animated and
// deleted by the world model (AnimateSmokePuff). A steam engine puffs by
// distance while it moves (inside MoveCar) and by time while it stands
// (EmitTimedSmoke, every step for every car on the map); the head of a
// broken-down or wrecked train puffs by time. Smoke is per machine: it draws
// from the local generator only and changes no state the players share.
//
// A car type's image banks ("cr<rotation digit><code>.imb") are held while
// cars of the type exist: the first reference loads the banks of the view
// rotations the registered map views show, the last one releases them.
// AcquireCarTypeImages and ReleaseCarTypeImages are declared in sim/train.h,
// EmitTimedSmoke in sim/train_movement.h.
#pragma once

#include "fvn_types.h"
#include "sim/rolling_stock.h"

struct Train;
struct TrainCar;

enum : i32 {
  SMOKE_SPACING = 6 << 16,       // sub-units (16.16) between two distance puffs
  SMOKE_CATCH_UP_MINUTES = 3000, // at most this much time is caught up after a pause
  SMOKE_BREAKDOWN_PICTURE = 6,   // entries of "SMOKE.imb"
  SMOKE_WRECK_PICTURE = 8,
};

// Emits one puff of the car at the minute: smokeDistance back to 6.0 and
// lastSmokeMinute the minute; the puff joins the cell of its point (or the
// neighbour inside the map its point lies in) and is animated at once. Null
// or a full pool emits nothing.
void EmitSmoke(TrainCar* car, i32 minute);
// Whether cars of the type are steam engines (engine class, steam power): they
// puff while they stand and turn rods; false for a type out of range. Inline:
// the train step asks it of every car.
inline bool IsSteamEngineCar(const CarType& type) {
  return type.carClass == CAR_ENGINE && type.engineModel < kEngineModelCount &&
         gEngineModels[type.engineModel].powerKind == POWER_STEAM;
}
inline bool IsSteamEngineCarType(i32 carType) {
  return carType >= 0 && carType < kCarTypeCount && IsSteamEngineCar(gCarTypes[carType]);
}
// EmitTimedSmoke of a car of the train (the train step has it at hand).
void EmitTimedSmokeOf(const Train* train, TrainCar* car);
// The car's bank name for view rotation 0..3 into out: "cr1sroc_.imb".
void FormatCarBankName(char* out, i32 capacity, i32 rotation, i32 carType);
