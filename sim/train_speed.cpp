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

// With accel, the acceleration's two (ACCEL_MODIFIER, + 1 + kind) come in the
// same read.
EngineModifiers GetEngineModifiers(i32 kind, i32 company, i32 territory, f32* accel = nullptr) {
  const i32 indexes[6] = {POWER_MODIFIER, POWER_MODIFIER + 1 + kind, SPEED_MODIFIER, SPEED_MODIFIER + 1 + kind,
                          ACCEL_MODIFIER, ACCEL_MODIFIER + 1 + kind};
  f32 f[6];
  GetCostModifiers(indexes, accel ? 6 : 4, company, 0, territory, f);
  if (accel) {
    accel[0] = f[4];
    accel[1] = f[5];
  }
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

// A running train's walk gives the same answer step after step while it stands
// on the same cells: kept per train until one of its cars changes cell, its
// chain changes, or a height or track under any train does.
struct KeptWalk {
  bool kept = false;
  i32 firstCar = 0;
  u32 chain = 0, place = 0, shape = 0, hold = 0;
  CarsWalk walk;
};
std::vector<KeptWalk> gKeptWalks;  // by train id

const CarsWalk& CarsWalkOf(const Train* train) {
  static CarsWalk scratch;
  const i32 id = train->id;
  if (id <= 0) return scratch = WalkCars(train);
  if (static_cast<size_t>(id) >= gKeptWalks.size()) gKeptWalks.resize(static_cast<size_t>(id) + 1);
  KeptWalk& k = gKeptWalks[static_cast<size_t>(id)];
  const u32 place = gCarPlaceSerials[id & 1023];
  const bool stands = k.kept && k.chain == gTrainCarChainSerial && k.place == place && k.shape == gCellShapeSerial &&
                      k.hold == gTrackHoldSerial && k.firstCar == train->firstCar;
  if (stands && !gCheckTrainsEveryStep) return k.walk;
  const CarsWalk walked = WalkCars(train);
  // Checked builds walk anyway and count a kept walk the fresh one denies.
  if (stands && !SameWalk(k.walk, walked)) ++gKeptAnswerMisses;
  k = {true, train->firstCar, gTrainCarChainSerial, place, gCellShapeSerial, gTrackHoldSerial, walked};
  return k.walk;
}

// The top speed of a train on the map or off it, not in an incident, of an
// engine model in range, with its engine's modifiers.
i32 TopSpeedOf(const Train* train, i32 model, const EngineModifiers& mod, bool* slowedOut) {
  const CarsWalk& walk = CarsWalkOf(train);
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

}  // namespace

f64 GetTrainGrade(const Train* train) { return GradeOf(WalkCars(train)); }

i32 ComputeTrainTopSpeed(const Train* train, bool* slowedOut) {
  bool slowed = false;
  if (slowedOut) *slowedOut = false;
  if (!train || IsIncident(train)) return 0;
  const i32 model = GetTrainEngineModel(train);
  if (model < 0) return 0;
  const i32 s = TopSpeedOf(train, model, GetEngineModifiers(gEngineModels[model].powerKind, train->company,
                                                            train->territory), &slowed);
  if (slowedOut) *slowedOut = slowed;
  return s;
}

namespace {

// Loaded cars a stop's wait rule asks for: rule 1 half the cargo cars
// (rounded up), rule 2 all of them.
bool WaitRuleMet(const Train* train) {
  const TrainStop* stop = GetTrainStop(train, train->currentStop);
  if (!stop || (stop->flags & STOP_FLAG_WAYPOINT)) return true;
  const i32 rule = (stop->flags >> STOP_WAIT_RULE_SHIFT) & 3;
  if (rule != 1 && rule != 2) return true;
  const Station* here = StationAtHead(train);
  if (!here || here->id != stop->station) return true;
  i32 cars = 0, loaded = 0;
  for (const TrainCar* car : TrainCars(train)) {
    cars += IsCargoCar(car, 0);
    loaded += car->load != 0;
  }
  const i32 wanted = rule == 1 ? (cars + 1) / 2 : cars;
  return loaded >= wanted;
}

bool WaitOver(const Train* t) { return t->waitUntil != 0 && t->waitUntil < t->lastSpeedMinute; }

// The stop work of a halted train whose wait is over; the minute its
// running time counts from when it departed, else -1.
i32 RunStopWork(Train* train) {
  const i32 trainId = train->id;
  for (i32 guard = 0; guard < 64 && WaitOver(train); ++guard) {
    const i32 state = train->moveState;
    if (state == 3 || state == 4 || state == 6) {
      LoadAtStation(train);
      train = TrainAt(trainId);
      if (!train) return -1;
    }
    if (!WaitOver(train) || !GetTrainStop(train, train->currentStop)) break;
    if (train->moveState == 9) {
      train->waitUntil = 0;
      FinishUnloading(train);
    } else if (train->moveState == 2) {
      RebuildConsist(train);
    } else {
      if (!WaitRuleMet(train)) {
        train->moveState = 4;
        break;
      }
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
  // The engine's modifiers and the acceleration's, read together.
  const i32 model = GetTrainEngineModel(train);
  const i32 kind = model >= 0 ? gEngineModels[model].powerKind : 0;
  f32 accelFactors[2];
  const EngineModifiers mod = GetEngineModifiers(kind, train->company, train->territory, accelFactors);
  bool slowed = false;
  const i32 target = model < 0 || IsIncident(train) ? 0 : TopSpeedOf(train, model, mod, &slowed);
  i64 t = model >= 0 ? static_cast<i64>(gEngineModels[model].accelDays) * 1440 : 0;
  if (train->speed > target) t = slowed ? t >> 4 : t >> 1;
  if (train->brokenDown || train->wrecked) t >>= 1;
  t -= t >> 2;
  const f64 accel = std::max(static_cast<f64>(accelFactors[0]) * static_cast<f64>(accelFactors[1]), 0.1);
  i32 T = TruncateToI32(static_cast<f64>(t) / accel);

  i32 from = train->lastSpeedMinute;
  if (train->halted) {
    train->speed = 0;
    const i32 id = train->id;
    const i32 departedFrom = RunStopWork(train);
    train = TrainAt(id);
    if (!train) return;
    if (departedFrom >= 0) from = departedFrom;
  }
  if (!train->halted) {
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
