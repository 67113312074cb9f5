// Train speed: the top speed an engine reaches with a load on a grade, the
// target speed of a running train and the approach to it.
//
// Speeds are 16.16 fixed point (an engine's topSpeed t is t << 16); the
// movement moves a train speed / 1600 sub-units per game minute. The target
// comes from the engine formula (weight above the model's allowance over its
// power, the grade under the first cars, the engine's age), then the curves
// and special track ahead, the player's speed setting and empty supplies. The
// speed approaches the target over the model's acceleration time; braking
// for a curve is eight times faster than other braking. While a train stands
// halted, UpdateTrainSpeed also runs its stop work (loading, unloading, the
// consist change, the departure). Every truncation saturates (truncate.h).
#pragma once

#include "fvn_types.h"

struct Train;
struct TrainCar;

// The load an engine pulls beyond its allowance: the weight (x 1.4 when
// slowed) made heavier uphill, lighter downhill (at most to x 0.7), less the
// model's allowance and engine weight; at least 0.
i32 EffectiveLoad(i32 weight, bool slowed, f64 grade, i32 model);
// The engine model's speed (16.16) pulling the weight on the grade at the
// age in years, with the company's and territory's modifiers; at least 65536.
i32 ComputeEngineSpeed(i32 model, i32 weight, f64 grade, bool slowed, i32 age, i32 company, i32 territory);
// The train's grade: the weight-weighted average of the grades of its first
// two cars on the map (0 when none stands there or they weigh nothing).
f64 GetTrainGrade(const Train* train);
// The target speed of the train now; 0 during a breakdown, wreck or robbery.
// slowed (may be null) is set for a curve or special track ahead.
i32 ComputeTrainTopSpeed(const Train* train, bool* slowed);
// Moves the train's speed toward its target for the time since its last
// update, ends a breakdown or robbery that is over, and runs the stop work of
// a halted train whose wait is over.
void UpdateTrainSpeed(Train* train, i32 now);
// The speed the engine pages show for the model at a speed setting (85
// normal): an engine with three loaded cars of 40 on the flat, new.
i32 GetEngineDisplaySpeed(i32 model, i32 company, i32 setting);
// The car's grade between its entry and exit sides (0 off the map).
f64 GetCarGrade(const TrainCar* car);

enum : i32 { CAR_ON_CURVE = -2 };
// What the track under a car does to its train's speed: CAR_ON_CURVE, a
// slowing track kind 0..4, or -1 for none.
i32 CarTrackKind(const TrainCar* car);
// After a change of the car's cell or direction (kindBefore its CarTrackKind
// before): tells its train's kept target when the change can move it.
void NoteCarEntered(const TrainCar* car, i32 kindBefore);
// Sets an electric engine's no-power flag when the track under its head is
// not electrified; clears it for every other train.
void CheckElectricPower(Train* train);
