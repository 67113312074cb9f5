// Train speed: the engine formula, the target speed and the approach to it.
#include "sim/train_speed.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/synch.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_ring.h"
#include "sim/train_schedule.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  SPEED_MODIFIER = 35,   // 36 + power kind
  POWER_MODIFIER = 42,   // 43 + power kind
  ACCEL_MODIFIER = 46,   // 47 + power kind
  MIN_ENGINE_SPEED = 65536,
  DISPLAY_CAR_WEIGHT = 40,
  DISPLAY_CARS = 3,
};

bool IsIncident(const Train* t) { return t->brokenDown || t->wrecked || t->robbed; }

// 0.98 to the power q; by repeated squaring when q is a whole number, so that
// an exact power gives the exact product.
f64 Decay(f64 q) {
  if (q >= 0 && q < 1e6 && q == std::floor(q)) {
    f64 result = 1.0, base = 0.98;
    for (i64 n = static_cast<i64>(q); n > 0; n >>= 1) {
      if (n & 1) result *= base;
      base *= base;
    }
    return result;
  }
  return std::pow(0.98, q);
}

// Ranks of the special track kinds; kind 1 (rank 4) slows most.
constexpr i32 kKindRank[5] = {0, 4, 1, 3, 2};

}  // namespace

i32 EffectiveLoad(i32 weight, bool slowed, f64 grade, i32 model) {
  if (model < 0 || model >= kEngineModelCount) return 0;
  const EngineModel& m = gEngineModels[model];
  const f64 w = slowed ? TruncateToI32(weight * 1.4) : weight;
  f64 e;
  if (grade > 0)
    e = std::pow(20 * grade + 1, 2.3) * w;
  else
    e = w * (std::max(grade, -0.03) * 10 + 1);
  const i64 load = static_cast<i64>(TruncateToI32(e)) - m.loadAllowance - m.engineWeight;
  return static_cast<i32>(std::clamp<i64>(load, 0, INT32_MAX));
}

namespace {

// The cost modifiers of the engine formula for one power kind: power (42,
// 43 + kind) and speed (35, 36 + kind).
struct EngineModifiers {
  f32 power, powerOfKind, speed, speedOfKind;
};

// The indexes of the engine formula's modifiers for one power kind: power,
// speed, then the acceleration's two (ACCEL_MODIFIER, + 1 + kind).
struct EngineIndexes {
  i32 at[6];
};
EngineIndexes EngineModifierIndexes(i32 kind) {
  return {{POWER_MODIFIER, POWER_MODIFIER + 1 + kind, SPEED_MODIFIER, SPEED_MODIFIER + 1 + kind, ACCEL_MODIFIER,
           ACCEL_MODIFIER + 1 + kind}};
}

EngineModifiers GetEngineModifiers(i32 kind, i32 company, i32 territory) {
  f32 f[4];
  GetCostModifiers(EngineModifierIndexes(kind).at, 4, company, 0, territory, f);
  return {f[0], f[1], f[2], f[3]};
}

i32 EngineSpeed(const EngineModel& m, i32 model, i32 weight, f64 grade, bool slowed, i32 age,
                const EngineModifiers& mod) {
  const f32 a = static_cast<f32>(std::clamp(age, 0, 50)) * 0.005f;
  if (grade > 0) grade = grade * (4 * grade + 1);
  const i32 load = TruncateToI32(EffectiveLoad(weight, slowed, grade, model) * (1 + static_cast<f64>(a)));
  const f64 power =
      std::max(static_cast<f64>(mod.power) * static_cast<f64>(mod.powerOfKind) * m.power * 0.92, 1.0);
  const f64 top = static_cast<f64>(static_cast<i64>(m.topSpeed) << 16);
  i32 s = TruncateToI32(Decay(load / power) * top);
  s = TruncateToI32(s * (1 - static_cast<f64>(a)));
  if (slowed) s = TruncateToI32(s * 0.6);
  s = TruncateToI32(static_cast<f64>(mod.speed) * static_cast<f64>(mod.speedOfKind) * s);
  return s <= 65535 ? MIN_ENGINE_SPEED : s;
}

// The engine formula's answers met lately, by every input: a running train
// asks the same question step after step until its weight, grade or place
// changes, and the powers in the formula are dear. A train's questions have
// a slot of their own (by its id), so that trains stepped one after another
// do not push each other's answers out; other questions share a hashed table.
struct RememberedSpeed {
  i32 model, weight, age;
  u64 grade;
  EngineModifiers mod;
  bool slowed, known;
  i32 speed;
};
RememberedSpeed gRememberedSpeeds[256];
RememberedSpeed gTrainSpeeds[1024];

i32 RememberedEngineSpeed(i32 trainId, i32 model, i32 weight, f64 grade, bool slowed, i32 age,
                          const EngineModifiers& mod) {
  const EngineModel& m = gEngineModels[model];
  age = std::clamp(age, 0, 50);  // the formula reads no more of the age
  u64 gradeBits;
  memcpy(&gradeBits, &grade, sizeof gradeBits);
  RememberedSpeed* slot;
  if (trainId > 0) {
    slot = &gTrainSpeeds[trainId & 1023];
  } else {
    const u64 key = (static_cast<u64>(static_cast<u32>(weight)) * 0x9E3779B97F4A7C15ull) ^
                    (gradeBits * 0xC2B2AE3D27D4EB4Full) ^ static_cast<u64>(model * 64 + age);
    slot = &gRememberedSpeeds[key >> 56];
  }
  RememberedSpeed& r = *slot;
  if (!r.known || r.model != model || r.weight != weight || r.age != age || r.grade != gradeBits ||
      r.slowed != slowed || memcmp(&r.mod, &mod, sizeof mod) != 0) {
    r = {model, weight, age, gradeBits, mod, slowed, true, EngineSpeed(m, model, weight, grade, slowed, age, mod)};
  }
  return r.speed;
}

}  // namespace

i32 ComputeEngineSpeed(i32 model, i32 weight, f64 grade, bool slowed, i32 age, i32 company, i32 territory) {
  if (model < 0 || model >= kEngineModelCount) return MIN_ENGINE_SPEED;
  return RememberedEngineSpeed(0, model, weight, grade, slowed, age,
                               GetEngineModifiers(gEngineModels[model].powerKind, company, territory));
}

i32 CarTrackKind(const TrainCar* car) {
  if (((car->entryDir - car->exitDir) & 7) != 4) return CAR_ON_CURVE;
  if (!IsCellOnMap(car->cellX, car->cellY)) return -1;
  const MapCell* cell = GetMapCell(car->cellX, car->cellY);
  // Only a crossing or a bridge slows: the piece is read for those alone.
  const bool crossing = (cell->ground & GROUND_RIVER_CROSSING) != 0, bridge = (cell->cover & COVER_BRIDGE) != 0;
  const TrackPiece* piece = crossing || bridge ? GetCellTrackPiece(cell) : nullptr;
  if (!piece) return -1;
  i32 k = -1;
  if (crossing) k = piece->bridgeType;
  if (bridge && (piece->bridgeFlags & BRIDGE_LAID_SPAN)) k = 3;
  return k >= 0 && k < 5 ? k : -1;
}

void NoteCarEntered(const TrainCar* car, i32 kindBefore) {
  // The grades are read under the first two cars on the map; behind them only
  // the track kind under a car counts.
  i32 ahead = 0;
  for (i32 id = car->prevCar; id != 0 && ahead < 2;) {
    const TrainCar* front = TrainCarAt(id);
    if (!front) break;
    ahead += front->onMap != 0;
    id = front->prevCar;
  }
  if (ahead < 2 || CarTrackKind(car) != kindBefore) NoteCarPlaced(car);
}

f64 GetCarGrade(const TrainCar* car) {
  if (!car || !car->onMap || !IsCellOnMap(car->cellX, car->cellY)) return 0;
  const i32 vertex = car->cellX + car->cellY * gVertexWidth;
  return GetCellEdgeGrade(vertex, car->entryDir, car->exitDir);
}

namespace {

// What the cells under a train say of its speed: the grades under its first
// two cars on the map, whether one car stands off straight track (up to it,
// the slowest track kind met).
struct CarsWalk {
  i32 graded = 0;
  i32 gradedCars[2] = {};
  f64 grades[2] = {};
  bool slowed = false;
  i32 kind = 0;
};

bool SameWalk(const CarsWalk& a, const CarsWalk& b) {
  return a.graded == b.graded && a.slowed == b.slowed && a.kind == b.kind &&
         std::equal(a.gradedCars, a.gradedCars + a.graded, b.gradedCars) &&
         memcmp(a.grades, b.grades, sizeof a.grades) == 0;
}

// One walk over the cars reads the track kinds under them (up to the first car
// not on straight track) and the grade of the first two.
CarsWalk WalkCars(const Train* train) {
  CarsWalk w;
  bool& slowed = w.slowed;
  i32& kind = w.kind;
  i32& graded = w.graded;
  for (const TrainCar* car : TrainCars(train)) {
    if (!car->onMap) continue;
    if (graded < 2) {
      w.gradedCars[graded] = car->id;
      w.grades[graded] = GetCarGrade(car);
      ++graded;
    }
    if (!slowed) {
      const i32 k = CarTrackKind(car);
      if (k == CAR_ON_CURVE)
        slowed = true;
      else if (k >= 0 && kKindRank[k] > kKindRank[kind])
        kind = k;
    }
    if (slowed && graded == 2) break;
  }
  return w;
}

// The grade under the walk's first two cars, weighted by the cars' weights.
f64 GradeOf(const CarsWalk& walk) {
  f64 sum = 0, weights = 0;
  for (i32 i = 0; i < walk.graded; ++i) {
    const f64 w = GetCarWeight(TrainCarAt(walk.gradedCars[i]));
    sum += walk.grades[i] * w;
    weights += w;
  }
  return weights > 0 ? sum / weights : 0;
}

// What a train's approach to its target is worked out from besides the walk
// of its cars and the engine's cost modifiers. Every field is read afresh each
// step, so an approach kept with its key is exact without any count of changes.
struct ApproachKey {
  i32 model, accelDays, weight;
  i32 age;              // as the formula reads it, 0..50
  u32 setting;          // the speed setting's bits
  i32 gradeWeights[2];  // the weights of the walk's graded cars
  i32 flags;            // APPROACH_*, and the power kind from bit 8
};
static_assert(sizeof(ApproachKey) == 32, "compared word by word: no padding");

bool SameKey(const ApproachKey& a, const ApproachKey& b) {
  u64 x[4], y[4];
  memcpy(x, &a, sizeof x);
  memcpy(y, &b, sizeof y);
  u64 differ = 0;
  for (i32 i = 0; i < 4; ++i) differ |= x[i] ^ y[i];
  return differ == 0;
}

// The engine's modifiers of every power kind lie in one window of cost
// modifiers from the speed modifier on.
bool InModifierWindow(i32 kind) { return ACCEL_MODIFIER + 1 + kind < SPEED_MODIFIER + COST_MODIFIER_WINDOW; }

enum : i32 {
  APPROACH_INCIDENT = 1,        // broken down, wrecked or robbed: target 0
  APPROACH_HALVED = 2,          // broken down or wrecked: the approach time halved
  APPROACH_NO_GRADE_SUPPLY = 4,
  APPROACH_NO_WATER = 8,
  APPROACH_DOUBLE_SPEED = 16,
};

// The target, whether the train is slowed, and the approach time when the
// speed lies above the target and when it does not.
struct Approach {
  i32 target = 0;
  bool slowed = false;
  i32 timeAbove = 0, timeBelow = 0;
};

bool SameApproach(const Approach& a, const Approach& b) {
  return a.target == b.target && a.slowed == b.slowed && a.timeAbove == b.timeAbove && a.timeBelow == b.timeBelow;
}

// A running train's walk gives the same answer step after step while it stands
// on the same cells: kept per train until one of its cars changes cell, its
// chain changes, or a height or track under any train does; so is the engine
// model of its head. The approach is kept beside it while the walk, the
// approach's key and the window of the engine's cost modifiers stay the same.
struct KeptSpeed {
  bool walkKept = false;
  i32 firstCar = 0, model = -1;
  u32 chain = 0, place = 0, shape = 0, hold = 0;
  CarsWalk walk;
  bool approachKept = false;
  ApproachKey key = {};
  CostModifierWindow modifiers = {};
  Approach approach;
};
std::vector<KeptSpeed> gKeptSpeeds;  // by train id

// Null for a train without an id, which keeps nothing.
KeptSpeed* KeptSpeedOf(const Train* train) { return KeptEntryOf(gKeptSpeeds, train->id); }

const CarsWalk& CarsWalkOf(const Train* train, KeptSpeed* k) {
  static CarsWalk scratch;
  if (!k) return scratch = WalkCars(train);
  const u32 place = gCarPlaceSerials[train->id & 1023];
  const bool stands = k->walkKept && k->chain == gTrainCarChainSerial && k->place == place &&
                      k->shape == gCellShapeSerial && k->hold == gTrackHoldSerial && k->firstCar == train->firstCar;
  if (stands && !gCheckTrainsEveryStep) return k->walk;
  const CarsWalk walked = WalkCars(train);
  const i32 model = GetTrainEngineModel(train);
  const bool same = k->walkKept && SameWalk(k->walk, walked) && k->model == model;
  // Checked builds walk anyway and count a kept walk the fresh one denies.
  if (stands && !same) ++gKeptAnswerMisses;
  if (!same) k->approachKept = false;  // worked from another walk
  k->walkKept = true;
  k->model = model;
  k->firstCar = train->firstCar;
  k->chain = gTrainCarChainSerial;
  k->place = place;
  k->shape = gCellShapeSerial;
  k->hold = gTrackHoldSerial;
  k->walk = walked;
  return k->walk;
}

// The top speed of a train on the map or off it, not in an incident, of an
// engine model in range, with its engine's modifiers and the walk of its cars.
i32 TopSpeedOf(const Train* train, i32 model, const EngineModifiers& mod, const CarsWalk& walk, bool* slowedOut) {
  bool slowed = walk.slowed;
  const i32 kind = walk.kind;
  f64 grade = GradeOf(walk);
  if (train->gradeSupply <= 1) grade *= 2;
  const i32 age = gGameState.Date.year - train->engineYear;
  i32 s = RememberedEngineSpeed(train->id, model, train->totalWeight, grade, slowed, age, mod);
  s = TruncateToI32(static_cast<f64>(train->speedSetting) / 85 * s);
  if (kind == 3) {
    s = TruncateToI32(s * 0.7);
    slowed = true;
  } else if (kind == 1) {
    s = TruncateToI32(s * 0.45);
    slowed = true;
  }
  if (gEngineModels[model].powerKind == POWER_STEAM && train->waterSupply <= 1) s = TruncateToI32(s * 0.5);
  if (gDoubleEngineSpeed) s = TruncateToI32(s * 2.0);
  *slowedOut = slowed;
  return s;
}

ApproachKey ApproachKeyOf(const Train* train, i32 model, const CarsWalk& walk) {
  ApproachKey key = {};
  const EngineModel& m = gEngineModels[model];
  key.model = model;
  key.accelDays = m.accelDays;
  key.weight = train->totalWeight;
  key.age = std::clamp(gGameState.Date.year - train->engineYear, 0, 50);
  const f32 setting = train->speedSetting;
  memcpy(&key.setting, &setting, sizeof setting);
  // The weights only weigh the grades: under cars on the level the grade is 0 whatever they weigh.
  if (walk.grades[0] != 0 || walk.grades[1] != 0)
    for (i32 i = 0; i < walk.graded; ++i) key.gradeWeights[i] = GetCarWeight(TrainCarAt(walk.gradedCars[i]));
  key.flags = (IsIncident(train) ? APPROACH_INCIDENT : 0) | (train->brokenDown || train->wrecked ? APPROACH_HALVED : 0) |
              (train->gradeSupply <= 1 ? APPROACH_NO_GRADE_SUPPLY : 0) |
              (train->waterSupply <= 1 ? APPROACH_NO_WATER : 0) | (gDoubleEngineSpeed ? APPROACH_DOUBLE_SPEED : 0) | m.powerKind << 8;
  return key;
}

Approach WorkApproach(const Train* train, i32 model, const ApproachKey& key, const CarsWalk& walk) {
  f32 f[6];
  GetCostModifiers(EngineModifierIndexes(gEngineModels[model].powerKind).at, 6, train->company, 0, train->territory, f);
  Approach a;
  if (!IsIncident(train)) a.target = TopSpeedOf(train, model, {f[0], f[1], f[2], f[3]}, walk, &a.slowed);
  const f64 accel = std::max(static_cast<f64>(f[4]) * static_cast<f64>(f[5]), 0.1);
  const auto time = [&](i64 t) {
    if (train->brokenDown || train->wrecked) t >>= 1;
    t -= t >> 2;
    return TruncateToI32(static_cast<f64>(t) / accel);
  };
  const i64 t = static_cast<i64>(key.accelDays) * 1440;
  a.timeBelow = time(t);
  a.timeAbove = time(a.slowed ? t >> 4 : t >> 1);
  return a;
}

// The approach of a train; without an engine the target and the approach time are 0.
Approach ApproachOf(const Train* train) {
  KeptSpeed* k = KeptSpeedOf(train);
  const CarsWalk& walk = CarsWalkOf(train, k);
  const i32 model = k ? k->model : GetTrainEngineModel(train);
  if (model < 0) return {};
  const ApproachKey key = ApproachKeyOf(train, model, walk);
  if (!k) return WorkApproach(train, model, key, walk);
  // The window is brought up to date every step, so that it always holds what the kept approach was worked from.
  const bool modifiersStand =
      RefreshCostModifierWindow(SPEED_MODIFIER, train->company, 0, train->territory, &k->modifiers) &&
      InModifierWindow(gEngineModels[model].powerKind);
  const bool stands = k->approachKept && SameKey(k->key, key) && modifiersStand;
  if (stands && !gCheckTrainsEveryStep) return k->approach;
  const Approach worked = WorkApproach(train, model, key, walk);
  if (stands && !SameApproach(k->approach, worked)) ++gKeptAnswerMisses;
  k->approachKept = true;
  k->key = key;
  k->approach = worked;
  return worked;
}

}  // namespace

f64 GetTrainGrade(const Train* train) { return GradeOf(WalkCars(train)); }

i32 ComputeTrainTopSpeed(const Train* train, bool* slowedOut) {
  bool slowed = false;
  if (slowedOut) *slowedOut = false;
  if (!train || IsIncident(train)) return 0;
  const i32 model = GetTrainEngineModel(train);
  if (model < 0) return 0;
  const i32 s = TopSpeedOf(train, model, GetEngineModifiers(gEngineModels[model].powerKind, train->company,
                                                            train->territory),
                           CarsWalkOf(train, KeptSpeedOf(train)), &slowed);
  if (slowedOut) *slowedOut = slowed;
  return s;
}

namespace {

// Loaded cars a stop's wait rule asks for: rule 1 half the cargo cars
// (rounded up), rule 2 all of them, at the train's current stop. The cars
// are counted from the loading walk just before when it walked them.
bool WaitRuleMet(const Train* train, const TrainStop& stop, const StopCarCount& loading) {
  if (stop.flags & STOP_FLAG_WAYPOINT) return true;
  const i32 rule = (stop.flags >> STOP_WAIT_RULE_SHIFT) & 3;
  if (rule != 1 && rule != 2) return true;
  const Station* here = StationAtHead(train);
  if (!here || here->id != stop.station) return true;
  StopCarCount count = loading;
  if (!loading.known || gCheckTrainsEveryStep) {
    count = StopCarCount{};
    for (const TrainCar* car : TrainCars(train)) {
      count.cargoCars += IsCargoCar(car, 0);
      count.loaded += car->load != 0;
    }
    if (loading.known && (loading.cargoCars != count.cargoCars || loading.loaded != count.loaded))
      ++gKeptAnswerMisses;
  }
  const i32 wanted = rule == 1 ? (count.cargoCars + 1) / 2 : count.cargoCars;
  return count.loaded >= wanted;
}

bool WaitOver(const Train* t) { return t->waitUntil != 0 && t->waitUntil < t->lastSpeedMinute; }

// The approach of a halted train is taken from the train as it stands before
// any stop work, but it is needed only when the train departs: it is worked
// out just before the stop work first may change what it is read from (a
// car, the weight, the head's place), else not at all.
struct PendingApproach {
  i32 id = 0;
  bool known = false;
  Approach approach;
  void Settle() {
    if (known) return;
    known = true;
    if (const Train* train = TrainAt(id)) approach = ApproachOf(train);
  }
  static void SettleThis(void* pending) { static_cast<PendingApproach*>(pending)->Settle(); }
};

// The stop work of a halted train whose wait is over; the minute its
// running time counts from when it departed, else -1.
i32 RunStopWork(Train* train, PendingApproach* pending) {
  const i32 trainId = train->id;
  for (i32 guard = 0; guard < 64 && WaitOver(train); ++guard) {
    const i32 state = train->moveState;
    StopCarCount loaded;  // this round's loading only
    if (state == 3 || state == 4 || state == 6) {
      CarChangeWatch watch{PendingApproach::SettleThis, pending};
      LoadAtStation(train, &watch, &loaded);
      train = TrainAt(trainId);
      if (!train) return -1;
    }
    if (!WaitOver(train)) break;
    const TrainStop* stop = GetTrainStop(train, train->currentStop);
    if (!stop) break;
    if (train->moveState == 9) {
      pending->Settle();
      train->waitUntil = 0;
      FinishUnloading(train);
    } else if (train->moveState == 2) {
      pending->Settle();
      RebuildConsist(train);
    } else {
      if (!WaitRuleMet(train, *stop, loaded)) {
        train->moveState = 4;
        break;
      }
      pending->Settle();
      if (!TryDepart(train)) break;
      const i32 from = train->waitUntil;
      train->waitUntil = 0;
      Depart(train);
      return from;
    }
    train = TrainAt(trainId);
    if (!train) return -1;
  }
  return -1;
}

}  // namespace

void UpdateTrainSpeed(Train* train, i32 now) {
  if (!train) return;
  if ((train->brokenDown || train->robbed) && train->incidentEnd <= now) {
    train->brokenDown = 0;
    train->robbed = 0;
    SetTrainRunMode(train, train->runMode);
  }
  if (train->waitUntil != 0 && now < train->waitUntil) {
    train->lastSpeedMinute = now;
    return;
  }
  // A halted train whose wait is not over stays halted and at speed 0: the
  // target and the approach time, taken from the train as it stands before
  // any stop work, are needed only when it may run.
  if (train->halted && !WaitOver(train)) {
    train->speed = 0;
    train->lastSpeedMinute = now;
    return;
  }
  const i32 speed = train->speed;
  PendingApproach pending;
  pending.id = train->id;
  // Checked builds also work it out at once, and count a later answer that differs.
  const bool checked = gCheckTrainsEveryStep && train->halted;
  const Approach atOnce = checked ? ApproachOf(train) : Approach{};
  if (!train->halted) {
    pending.known = true;
    pending.approach = ApproachOf(train);
  }

  i32 from = train->lastSpeedMinute;
  if (train->halted) {
    train->speed = 0;
    const i32 id = train->id;
    const i32 departedFrom = RunStopWork(train, &pending);
    train = TrainAt(id);
    if (!train) return;
    if (departedFrom >= 0) from = departedFrom;
  }
  if (!train->halted) {
    pending.Settle();
    if (checked && !SameApproach(atOnce, pending.approach)) ++gKeptAnswerMisses;
    const i32 target = pending.approach.target;
    i32 T = speed > target ? pending.approach.timeAbove : pending.approach.timeBelow;
    i32 elapsed = from != 0 ? now - from : 0;
    if (T <= 0) {
      train->speed = target;  // no acceleration time: the target at once
    } else {
      elapsed = std::clamp(elapsed, 0, T);
      if (target < 0) T /= 2;
      const f64 gap = static_cast<f64>(target) - train->speed;
      train->speed = TruncateToI32(train->speed + TruncateToI32(static_cast<f64>(elapsed) / T * gap));
    }
  }
  train->lastSpeedMinute = now;
}

i32 GetEngineDisplaySpeed(i32 model, i32 company, i32 setting) {
  if (model < 0 || model >= kEngineModelCount) return 0;
  const i32 weight = gEngineModels[model].engineWeight + DISPLAY_CARS * DISPLAY_CAR_WEIGHT;
  const i32 s = ComputeEngineSpeed(model, weight, 0.0002, false, 0, company, 0);
  return TruncateToI32(static_cast<f64>(setting) / 85 * (s >> 16) * 1.8);
}

void CheckElectricPower(Train* train) {
  if (!train) return;
  bool noPower = false;
  const i32 model = GetTrainEngineModel(train);
  const TrainCar* head = GetTrainHead(train);
  if (model >= 0 && gEngineModels[model].powerKind == POWER_ELECTRIC && train->onMap && head && head->onMap) {
    const TrackPiece* piece =
        IsCellOnMap(head->cellX, head->cellY) ? GetCellTrackPiece(GetMapCell(head->cellX, head->cellY)) : nullptr;
    noPower = !piece || !(piece->flags & TRACK_ELECTRIC);
  }
  train->flags = static_cast<u8>(noPower ? (train->flags | TRAIN_FLAG_NO_POWER) : (train->flags & ~TRAIN_FLAG_NO_POWER));
}
