// The computer opponents' trains: how many a company runs, the two stations
// each serves, the cargo of its cars and the engine it buys.
#include <algorithm>
#include <cstring>

#include "engine/geometry.h"
#include "engine/random.h"
#include "include/truncate.h"
#include "sim/ai_company.h"
#include "sim/availability.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/route_search.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

f32 gAiLoadFactor = 0;

namespace {

enum : i32 {
  AI_STOP_CARGOS = 4,           // cargos a stop's cars are split over
  AI_FREIGHT_REACH = 40,        // farthest second stop of a freight train
  AI_SHORT_LINE = 80,           // a line at most this long runs in mode 2
  AI_REPLAN_YEARS = 6,
  AI_RENEW_YEARS = 25,
  AI_WAIT_FOR_LOAD = 1,
  AI_RUN_SHORT = 2,
  AI_RUN_LONG = 3,
};
constexpr f64 kAiRenewMinCash = -100000;
constexpr f32 kAiMaxLoadFactor = 5;

// Set while PlanAiTrains runs: the load factor is its own then.
bool gPlanning = false;

i32 Year() { return gGameState.Date.year; }

bool IsCargo(i32 c) { return c >= 0 && c < STATION_CARGO_SLOTS; }
bool IsWaypoint(const TrainStop& stop) { return (stop.flags & STOP_FLAG_WAYPOINT) != 0; }

// The company a train's schedule is planned for, set around a re-plan that
// runs outside a company turn and cleared again on every way out.
struct TrainOwnerScope {
  explicit TrainOwnerScope(const Train* train) : set(gAiCompanyId == 0) {
    if (!set) return;
    gAiCompanyId = train->company;
    gAiCompany = GetCompany(train->company);
  }
  ~TrainOwnerScope() {
    if (!set) return;
    gAiCompanyId = 0;
    gAiCompany = nullptr;
  }
  bool set;
};

// The share of cargo c's planned supply at the station the company's trains
// do not yet take, at the current load factor; 0 or less when none.
f32 UntakenSupply(const Station* s, i32 c) {
  const f32 m = s->plannedSupply[c];
  if (!(m > 0)) return 0;
  return m * (gAiLoadFactor - s->plannedTake[c] / m);
}

// True when the company's track joins the two stations by a route about as
// short as their distance r and mostly its own.
bool IsGoodConnection(const Station* from, const Station* to, i32 r) {
  const i32 before = gRouteCountingCompany;
  gRouteCountingCompany = gAiCompanyId;
  const bool joined = IsTrackConnected(from->entranceX, from->entranceY, to->entranceX, to->entranceY);
  gRouteCountingCompany = before;
  if (!joined) return false;
  const i32 length = gRouteStepCount;
  return gRouteForeignStepCount <= (length >> 2) + (length >> 3) && length <= 2 * r;
}

i32 CarsForYear(i32 year) {
  if (year < 1835) return 2;
  if (year < 1850) return 3;
  return 4;
}

i32 StopDistance(const TrainStop& a, const TrainStop& b) {
  const Station* sa = GetStation(a.station);
  const Station* sb = GetStation(b.station);
  if (!sa || !sb) return 0;
  return GetDistance(sa->x, sa->y, sb->x, sb->y);
}

// Replaces the train's schedule by the two stops: short lines and waypoints
// run in mode 2, long lines in mode 3; the second stop waits for a load.
void SetTwoStopSchedule(Train* train, TrainStop a, TrainStop b) {
  while (train->stopCount > 0) RemoveStop(train, train->stopCount - 1);
  const bool shortLine = IsWaypoint(a) || IsWaypoint(b) || StopDistance(a, b) <= AI_SHORT_LINE;
  train->runMode = static_cast<u8>(shortLine ? AI_RUN_SHORT : AI_RUN_LONG);
  b.flags = static_cast<u8>((b.flags & ~(3 << STOP_WAIT_RULE_SHIFT)) | (AI_WAIT_FOR_LOAD << STOP_WAIT_RULE_SHIFT));
  InsertStop(train, 0, &a, a.station, 0, 0, 0);
  InsertStop(train, 1, &b, b.station, 0, 0, 0);
}

// Steps 1 and 2 of a planning pass: the planned supply of every station the
// company may use and what its trains take; sets own supply, others' share
// and the total take.
void EstimateSupplyAndTake(Company* company, f32* own, f32* others, f32* totalTake) {
  *own = 0;
  *others = 0;
  *totalTake = 0;
  for (i32 n = 0; Station* s = GetStationByIndex(n); ++n) {
    if (!CanCompanyUseStation(s, company->id)) continue;
    for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
      s->plannedTake[c] = 0;
      const f32 supply = s->supply[c];
      const f32 planned = static_cast<f32>((s->waiting[c] * 1.5 + supply) * 0.5);
      s->plannedSupply[c] = planned;
      if (s->owner == company->id) {
        *own += planned;
      } else if (s->sharingCompanies >= 1) {
        *others += static_cast<f32>(planned * 0.7 / s->sharingCompanies);
      }
    }
  }
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) {
    if (train->company != company->id || train->stopCount < 2) continue;
    train->gradeSupply = 100;
    train->wearSupply = 100;
    train->waterSupply = 100;
    train->speedSetting = 85;
    if (train->circuitYears == 0) train->circuitYears = 2;
    const f32 b = static_cast<f32>(1 / static_cast<f64>(train->circuitYears));
    for (i32 i = 0; i < train->stopCount; ++i) {
      const TrainStop* stop = GetTrainStop(train, i);
      Station* s = stop && !IsWaypoint(*stop) ? GetStation(stop->station) : nullptr;
      if (!s) continue;
      i32 cars = 0;
      for (i32 k = 0; k < stop->carCount && k < TRAIN_MAX_CARGO_CARS; ++k) {
        const i32 c = stop->carTypes[k];
        if (!IsCargo(c)) continue;
        s->plannedTake[c] += b;
        ++cars;
      }
      *totalTake += b * static_cast<f32>(cars);
    }
  }
}

// Step 5: how many trains the company should run.
i32 TargetTrainCount(const Company* company, f32 own, f32 others) {
  f32 c = std::min(own + others, static_cast<f32>(1.15 * own));
  c = (c + 2) / 5;
  c = std::min(c, static_cast<f32>((2 * company->doubleTrackCells + company->singleTrackCells) / 10));
  const i32 year = Year();
  const f64 scaled = year <= 2099 ? static_cast<f64>(c) * 220 / (year - 1650) : c * 0.4888888888888889;
  i32 d = TruncateToI32(static_cast<f64>(static_cast<f32>(scaled)) + 0.5);
  if (d < 2) d = 2;
  return std::max(d, i32{company->stationCount});
}

// Step 7: re-plans the company's first train whose schedule is over six
// years old; false (and the year noted) when there is none.
bool ReplanOldSchedule(Company* company) {
  if (company->aiTrainPlan2 == Year()) return false;
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) {
    if (train->company != company->id || Year() - train->scheduleYear <= AI_REPLAN_YEARS) continue;
    train->scheduleYear = static_cast<i16>(Year());
    ReplanAiTrain(train->id);
    return true;
  }
  company->aiTrainPlan2 = static_cast<i16>(Year());
  return false;
}

// Step 8: once a year, new engines for trains bought over 25 years ago.
void RenewOldEngines(Company* company) {
  if (company->aiTrainPlan1 == Year()) return;
  company->aiTrainPlan1 = static_cast<i16>(Year());
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) {
    if (train->company != company->id || Year() - train->yearBought <= AI_RENEW_YEARS) continue;
    if (company->accounts[ACCT_CASH] < kAiRenewMinCash) break;
    ReplaceTrainEngine(train, ChooseAiEngineModel(1), 0);
  }
}

}  // namespace

i32 ChooseAiEngineModel(i32 speedOnly) {
  const i32 year = Year();
  for (i32 pass = 0; pass < 3; ++pass) {
    i32 best = -1, bestRating = 0;
    for (i32 m = 0; m < kEngineModelCount; ++m) {
      const EngineModel& model = gEngineModels[m];
      const bool available = IsEngineAvailable(m, gAiCompanyId) != 0;
      bool admitted = available;
      if (pass == 0) {
        admitted = available && model.powerKind != POWER_ELECTRIC;
      } else if (pass == 2 && !available && model.engineCarType < kCarTypeCount) {
        const CarType& car = gCarTypes[model.engineCarType];
        admitted = car.firstYear < year && year <= car.lastYear;
      }
      if (!admitted) continue;
      const f64 v = speedOnly ? static_cast<f64>(model.topSpeed) : static_cast<f64>(model.power) * model.topSpeed;
      const i32 rating = TruncateToI32(v * RandomRange(80, 120) / 100);
      if (best < 0 || rating > bestRating) {
        best = m;
        bestRating = rating;
      }
    }
    if (best >= 0) return best;
  }
  return 0;
}

void SplitAiCars(const f32* values, i32 n, i32 total, i32* cars) {
  for (i32 i = 0; i < n; ++i) cars[i] = 0;
  if (n <= 0) return;
  cars[0] = total;
  for (i32 k = 1; k < n; ++k) {
    for (i32 twice = 0; twice < 2; ++twice) {
      for (i32 i = 0; i < k; ++i) {
        if (cars[i] <= cars[k]) continue;
        const f32 vi = values[i], vk = values[k];
        const f32 fi = static_cast<f32>(cars[i]), fk = static_cast<f32>(cars[k]);
        if (std::max(vi / (fi + 1), vk / (fk + 1)) > std::max(vi / fi, vk / (fk + 2))) {
          --cars[i];
          ++cars[k];
        }
      }
    }
  }
  if (n > 1 && cars[1] == total) {
    cars[1] = 2;
  } else if (cars[0] + (n > 1 ? cars[1] : 0) == total && total == 4) {
    --cars[0];
  }
}

i32 ChooseAiStop(TrainStop* out, const TrainStop* previous, i32 key) {
  const i32 companyId = gAiCompanyId;
  const Station* p = previous && !IsWaypoint(*previous) ? GetStation(previous->station) : nullptr;
  const bool freight = previous && previous->carTypes[0] != 0 && previous->carTypes[0] != 1;
  const auto distanceTo = [p](const Station* s) { return p ? GetDistance(p->x, p->y, s->x, s->y) : 0; };
  Station* winner = nullptr;
  for (;;) {
    f32 best = 0;
    for (i32 n = 0; Station* s = GetStationByIndex(n); ++n) {
      if (previous && !IsWaypoint(*previous) && s->id == previous->station) continue;
      if (!CanCompanyUseStation(s, companyId)) continue;
      if (!previous && s->owner != companyId) continue;
      // A removed station is about to be freed: never a stop, whatever the rules.
      if (s->removed) continue;
      const i32 r = distanceTo(s);
      if (freight && r > AI_FREIGHT_REACH) continue;
      f32 rating = 0;
      for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
        f32 v = UntakenSupply(s, c);
        if (!(v > 0)) continue;
        if (r != 0) {
          if (c <= 1)
            v *= static_cast<f32>(r + 60) / 80;
          else
            v /= static_cast<f32>(r + 20) / 40;
        }
        rating += v;
      }
      if (s->owner != companyId) rating = (key & 3) == 1 ? rating * 0.4f : 0;
      rating *= static_cast<f32>(RandomRange(75, 125)) / 100;
      if (!(rating > best)) continue;
      if (p && !IsGoodConnection(s, p, r)) continue;
      best = rating;
      winner = s;
    }
    if (winner) break;
    if (!(gAiLoadFactor < kAiMaxLoadFactor)) return 0;
    gAiLoadFactor += 1;
  }

  const i32 total = CarsForYear(Year());
  const i32 r = distanceTo(winner);
  if (p && !IsTrackConnected(p->entranceX, p->entranceY, winner->entranceX, winner->entranceY)) return 0;

  // The four cargos the station has most to give, in descending order.
  f32 values[AI_STOP_CARGOS];
  i32 cargos[AI_STOP_CARGOS];
  i32 n = 0;
  for (i32 c = 0; c < STATION_CARGO_SLOTS; ++c) {
    f32 v = UntakenSupply(winner, c);
    if (!(v > 0)) continue;
    if (r != 0) {
      const f32 weight = static_cast<f32>(r + 20) / 40;
      if (c <= 1)
        v *= weight;
      else
        v /= weight;
    }
    i32 at = 0;
    while (at < n && !(values[at] < v)) ++at;
    if (at >= AI_STOP_CARGOS) continue;
    if (n < AI_STOP_CARGOS) ++n;
    for (i32 j = n - 1; j > at; --j) {
      values[j] = values[j - 1];
      cargos[j] = cargos[j - 1];
    }
    values[at] = v;
    cargos[at] = c;
  }
  if (n == 0) return 0;
  i32 cars[AI_STOP_CARGOS];
  SplitAiCars(values, n, total, cars);

  memset(static_cast<void*>(out), 0, sizeof *out);
  out->station = static_cast<u16>(winner->id);
  i32 count = 0;
  for (i32 i = 0; i < n; ++i)
    for (i32 k = 0; k < cars[i] && count < TRAIN_MAX_CARGO_CARS; ++k) out->carTypes[count++] = static_cast<u8>(cargos[i]);
  out->carCount = static_cast<u8>(count);
  return 1;
}

void ReplanAiTrain(i32 trainId) {
  Train* train = GetTrain(trainId);
  if (!train || !train->onMap) return;
  TrainOwnerScope owner(train);
  // Outside a planning pass the factor is 0 again afterwards: it is not saved.
  struct LoadFactorReset {
    ~LoadFactorReset() {
      if (!gPlanning) gAiLoadFactor = 0;
    }
  } reset;
  TrainStop a, b;
  if (!ChooseAiStop(&a, nullptr, trainId) || !ChooseAiStop(&b, &a, trainId)) return;
  const TrainCar* head = GetTrainHead(train);
  i32 x = 0, y = 0;
  GetStopCell(a, &x, &y);  // a waypoint's own cell, else the station's track
  if (!head || !IsTrackConnected(head->cellX, head->cellY, x, y)) return;
  if ((train = GetTrain(trainId)) == nullptr) return;
  SetTwoStopSchedule(train, a, b);
}

i32 AddAiTrain() {
  TrainStop a, b;
  if (!ChooseAiStop(&a, nullptr, 0) || !ChooseAiStop(&b, &a, 0)) return 0;
  // The second argument of BuyTrain is unused.
  const i32 id = BuyTrain(ChooseAiEngineModel(1), 0, gAiCompanyId);
  Train* train = id > 0 ? GetTrain(id) : nullptr;
  if (!train) return 0;  // nothing bought: the planning pass must not restart for ever
  train->placeRequested = 1;
  SetTwoStopSchedule(train, a, b);
  return 1;
}

void PlanAiTrains() {
  Company* company = gAiCompany;
  if (!company) return;
  gPlanning = true;
  for (;;) {
    f32 own = 0, others = 0, totalTake = 0;
    EstimateSupplyAndTake(company, &own, &others, &totalTake);
    if (!(own > 0)) break;
    gAiLoadFactor = std::max(totalTake / own, 0.5f);
    const i32 target = TargetTrainCount(company, own, others);
    if (gGameState.RuleFlags[RULE_TRAINS] && company->trainCount < target && AddAiTrain()) continue;
    if (ReplanOldSchedule(company)) continue;
    RenewOldEngines(company);
    break;
  }
  gAiLoadFactor = 0;
  gPlanning = false;
}

void AdjustAiStopCargo(Train* train) {
  if (!train || train->stopCount == 0 || train->currentStop < 0) return;
  TrainStop* current = GetTrainStop(train, train->currentStop);
  const TrainStop* next = GetTrainStop(train, (train->currentStop + 1) % train->stopCount);
  if (!current || !next || IsWaypoint(*current) || IsWaypoint(*next)) return;
  TrainStop& stop = *current;
  const Station* here = GetStation(stop.station);
  const Station* there = GetStation(next->station);
  if (!here || !there) return;
  i32 given[STATION_CARGO_SLOTS] = {};
  const auto left = [&](i32 c) { return here->waiting[c] - given[c]; };
  for (i32 k = 0; k < stop.carCount && k < TRAIN_MAX_CARGO_CARS; ++k) {
    i32 c = stop.carTypes[k];
    if (!IsCargo(c) || left(c) <= 0) {
      i32 best = -1, bestValue = 0;
      for (i32 b = 0; b < STATION_CARGO_SLOTS; ++b) {
        if (left(b) <= 0) continue;
        const i32 value = there->demandFlags[b] ? there->demandDigits[b] : -1;
        if (best < 0 || value > bestValue) {
          best = b;
          bestValue = value;
        }
      }
      if (best >= 0) c = best;
    }
    stop.carTypes[k] = static_cast<u8>(c);
    if (IsCargo(c)) ++given[c];
  }
}
