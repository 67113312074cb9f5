// The work of a train at its stop: arrival, unloading, the consist change,
// loading and departure, with the load rules they follow. See
// train_loading.h and the stop work in train.h.
#include <algorithm>
#include <bit>
#include <cstring>
#include <vector>

#include "engine/random.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "mapview/map_services.h"
#include "net/session.h"
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/delivery_revenue.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_loading.h"
#include "sim/train_movement.h"
#include "sim/train_ring.h"
#include "sim/train_schedule.h"
#include "truncate.h"
#include "world/building.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

// FinishUnloading divides a circuit's game minutes by this to get years, so 967680 minutes come to
// 2.0.
constexpr f64 kMinutesPerCircuitYear = 483840;

enum : i32 {
  IMPROVEMENT_TELEP = 3,   // loading and unloading take half the time
  IMPROVEMENT_TELEGR = 4,  // three quarters
  IMPROVEMENT_CUSTOM = 9,  // halves the crossing delay
  KIND_PORT = 28,
  RULES_ARRIVAL_STOPS = 9004,  // above it a delayed train stops at once
  STOP_WORK_MODIFIER = 41,
  AUDIBLE_VOLUME = 5,
  BRAKE_SOUND_ROW = 39,        // four brake sounds from here
  PASSENGERS = 0,
  MAIL = 1,
  // Move states of a halted train at its stop.
  TRAIN_STATE_ARRIVED = 2,
  TRAIN_STATE_LOADING = 3,
  TRAIN_STATE_CONSIST_CHANGED = 6,
  // Set by ArriveAtStop when a crossing delay holds the train: its loads are priced by then but
  // still on the cars, and FinishUnloading delivers them.
  TRAIN_STATE_UNLOADING = 9,
};

const TrainStop* CurrentStop(const Train* train) { return GetTrainStop(train, train->currentStop); }
// A null stop counts as a waypoint, so code past this check may use the stop pointer. LoadRule has
// no null test of its own and relies on that.
bool AtWaypoint(const TrainStop* stop) { return !stop || (stop->flags & STOP_FLAG_WAYPOINT); }
i32 LoadRule(const TrainStop* stop) { return (stop->flags >> STOP_LOAD_RULE_SHIFT) & 3; }
Station* StopStation(const TrainStop* stop) { return AtWaypoint(stop) ? nullptr : GetStation(stop->station); }

// A car type outside the table yields kCargoNone, so gCarTypes is never indexed past its end.
i32 CarCargo(const TrainCar* car) { return car && car->carType < kCarTypeCount ? gCarTypes[car->carType].cargo : kCargoNone; }
bool Demands(const Station* s, i32 cargo) { return s && cargo >= 0 && cargo < STATION_CARGO_SLOTS && s->demandFlags[cargo]; }

i32 Now() { return gGameState.Minute; }

// Stop work time for the station's communication improvements, before the modifier.
f64 StopWorkFactor(const Station* s) {
  if (!s) return 1.0;
  // The larger saving is tested first and the two do not add up: a station with both improvements
  // gets 0.5.
  if ((s->improvements >> IMPROVEMENT_TELEP) & 1) return 0.5;
  if ((s->improvements >> IMPROVEMENT_TELEGR) & 1) return 0.75;
  return 1.0;
}
// minutes / the stop-work modifier (at least 0.1), truncated.
i32 ScaleStopWork(const Train* train, f64 minutes) {
  // The floor keeps a zero or negative modifier from dividing by zero or giving negative time. 100
  // minutes become 50 at modifier 2, and 1000 at modifier 0.
  const f64 modifier = std::max(static_cast<f64>(GetCostModifier(STOP_WORK_MODIFIER, train->company, 0, train->territory)), 0.1);
  return TruncateToI32(minutes / modifier);
}

void PlayAtHead(const Train* train, const SoundDesc* sound) {
  const TrainCar* head = GetTrainHead(train);
  if (!head || !sound) return;
  const i32 volume = GetPositionalVolume(head->cellX, head->cellY);
  if (volume > AUDIBLE_VOLUME) PlaySound(sound, 0, volume, 0, 0);
}

u8 TerritoryRegion(i32 territory) {
  const Territory* t = GetTerritory(territory);
  // An unknown territory reads as region 0, so two unknown ones count as the same region and cause
  // no crossing.
  return t ? t->parentId : 0;
}

// The minutes a load crossing into another region (or into a port) holds the train.
i32 CrossingDelay(const Station* station, i32 load, i32 takingBuilding) {
  const CargoLoad* l = GetCargoLoad(load);
  const Building* source = l ? GetBuilding(l->sourceBuilding) : nullptr;
  // A load whose source building can't be found causes no delay, not even into a port.
  if (!source) return 0;
  const Building* taker = GetBuilding(takingBuilding);
  const bool crossing = TerritoryRegion(source->territory) != TerritoryRegion(station->territory) &&
                        !gScenarioSettings.noCrossingDelay;
  // A port delays the train even when the scenario switches off region delays. A load that both
  // crosses a region and enters a port is still held only once.
  if (!(taker && taker->kind == KIND_PORT) && !crossing) return 0;
  return (station->improvements >> IMPROVEMENT_CUSTOM) & 1 ? CROSSING_DELAY_MINUTES / 2 : CROSSING_DELAY_MINUTES;
}

// Flags of the special cars in the consist.
void RecomputeSpecialCarFlags(Train* train) {
  // Both bits are cleared first, so a flag goes away when the last car that caused it has left the
  // train.
  u8 flags = static_cast<u8>(train->flags & ~(TRAIN_FLAG_DINING | TRAIN_FLAG_CABOOSE));
  for (i32 id : GetTrainCarIds(train)) {
    const i32 cargo = CarCargo(GetTrainCar(id));
    if (cargo == CARGO_DINING) flags |= TRAIN_FLAG_DINING;
    if (cargo == CARGO_CABOOSE) flags |= TRAIN_FLAG_CABOOSE;
  }
  train->flags = flags;
}

// Minute 0 means there is no estimate, so the next EstimateTrainLoadRevenue call works it out
// again whatever its refresh argument.
void InvalidateEstimate(Train* train) { train->revenueEstimateMinute = 0; }

}  // namespace

// ---- Load rules ------------------------------------------------------------

bool IsTransferLoad(const Train* train, i32 n) {
  // n counts cargo cars from 1, while ShouldUnloadCar counts them from 0; its calls here pass i +
  // 1.
  if (IsCargoNotModelled() || !train) return false;
  const TrainStop* stop = CurrentStop(train);
  if (AtWaypoint(stop)) return false;
  const TrainCar* car = GetNthCargoCar(train, n);
  if (!car || !car->load) return false;
  // A cargo the station demands is never a transfer, even under the transfer rule: it is delivered
  // for revenue instead of being left waiting.
  return LoadRule(stop) == STOP_LOAD_RULE_TRANSFER && !Demands(StopStation(stop), CarCargo(car));
}

// Decides by demand here first, then by the stop's rule, then by demand at the later stops, and
// last by the room in the car list. The cases are ordered, so an earlier answer overrides the
// later ones.
bool ShouldUnloadCar(const Train* train, i32 i) {
  if (IsCargoNotModelled() || !train) return false;
  const TrainStop* stop = CurrentStop(train);
  if (AtWaypoint(stop)) return false;
  const i32 rule = LoadRule(stop);
  // A transfer load is not unloaded in this sense: FinishUnloading leaves it at the station
  // without pay. Under the transfer rule each other load is demanded here, so the code below the
  // demand test runs only for the remaining rules.
  if (rule == STOP_LOAD_RULE_TRANSFER && IsTransferLoad(train, i + 1)) return false;
  const TrainCar* car = GetNthCargoCar(train, i + 1);
  // An empty or missing car answers true, so callers must test the load themselves or use a call
  // that accepts an empty car, as DeliverCarLoad does.
  if (!car || !car->load) return true;
  const i32 cargo = CarCargo(car);
  const Station* here = StopStation(stop);
  if (Demands(here, cargo)) return true;

  const CargoLoad* load = GetCargoLoad(car->load);
  const i32 source = load ? load->sourceStation : 0;
  bool wantedLater = false;
  // Starts at k = 1 to skip the current stop and wraps round the schedule. The station the load
  // came from does not count as wanting it, or a load could be kept aboard just to go back.
  for (i32 k = 1; k < train->stopCount && !wantedLater; ++k) {
    const TrainStop* other = GetTrainStop(train, (train->currentStop + k) % train->stopCount);
    const Station* s = StopStation(other);
    wantedLater = s && Demands(s, cargo) && s->id != source;
  }
  if (rule == STOP_LOAD_RULE_ALL) return true;
  if (rule != STOP_LOAD_RULE_CAR_LIST && !wantedLater && !gScenarioSettings.keepWaitingLoads) return true;

  // Unload only what the car list leaves no room for.
  i32 listed = 0;
  // With two cars of a cargo on the list and three loaded ones on the train, the cars ahead number
  // 0, 1 and 2. The first two stay aboard and the third, with 2 >= 2, is unloaded.
  for (i32 k = 0; k < stop->carCount && k < TRAIN_MAX_CARGO_CARS; ++k)
    if (stop->carTypes[k] == cargo) ++listed;
  i32 carriedBefore = 0;
  for (i32 n = 1; n <= i; ++n) {
    const TrainCar* before = GetNthCargoCar(train, n);
    const CargoLoad* l = before ? GetCargoLoad(before->load) : nullptr;
    if (l && l->cargo == cargo) ++carriedBefore;
  }
  return carriedBefore >= listed;
}

// Walks the rest of the schedule from the current stop. A train with a single stop gets false,
// because there is no other stop to look at.
bool OtherStopDemands(const Train* train, i32 cargo) {
  if (!train || train->stopCount == 0 || cargo < 0 || cargo >= STATION_CARGO_SLOTS) return false;
  const Station* here = StopStation(CurrentStop(train));
  const i32 current = std::max<i32>(i32{train->currentStop}, 0);
  for (i32 k = 1; k < train->stopCount; ++k) {
    const Station* s = StopStation(GetTrainStop(train, (current + k) % train->stopCount));
    // A later stop at this same station is skipped, since the cargo would only come back to where
    // it was picked up.
    if (!s || (here && s->id == here->id) || !s->demandFlags[cargo]) continue;
    // Under demand pricing a station may have its demand flag set and still count as not
    // demanding, when its digit is 0.
    if (gGameState.DemandPricingOption && s->demandDigits[cargo] == 0) continue;
    return true;
  }
  return false;
}

// The car must be empty. The watch is told before the car is altered, both for a type change and
// for a load, and the type can change even when the call then returns false.
bool LoadCar(TrainCar* car, Station* station, CarChangeWatch* watch) {
  if (IsCargoNotModelled() || !car || !station || car->load) return false;
  i32 cargo = CarCargo(car);
  if (cargo < 0 || cargo >= STATION_CARGO_SLOTS) return false;  // dining cars, cabooses, engines
  if (gCargoTypes[cargo].group) {
    const Train* train = GetTrain(car->train);
    // A grouped car takes the first of cargoes 36 to 41 that is waiting here and demanded at
    // another stop, starting from a random one so that none is favoured. Offset 4 tries 40, 41,
    // 36, 37, 38, 39. If none fits, cargo 42 is used.
    const i32 offset = RandomRange(0, 5);
    cargo = 42;
    for (i32 k = 0; k < 6; ++k) {
      const i32 c = 36 + (offset + k) % 6;
      if (station->waiting[c] > 0 && OtherStopDemands(train, c)) {
        cargo = c;
        break;
      }
    }
    const i32 type = FindCarTypeForCargo(cargo);
    if (type != 0 && type != car->carType) {
      if (watch) watch->Tell();
      // The images are released while the car still has its old type and acquired once it has the
      // new one. The serial is raised because kept loading walks depend on the car types.
      ReleaseCarTypeImages(car);
      car->carType = static_cast<u8>(type);
      ++gTrainCarChainSerial;
      AcquireCarTypeImages(car);
    }
  }
  if (station->waiting[cargo] <= 0) return false;
  if (watch) watch->Tell();
  const i32 load = PickUpOldestLoad(station, cargo, car->id);
  if (load) {
    car->load = load;
    // Each change of a car's load must raise this serial, or TakesNothing would go on trusting a
    // walk made before the change.
    ++gCarLoadSerial;
  }
  return load != 0;
}

// With priceOnly set this is a quote: the results are filled in and the load stays on the car. The
// results are zeroed before the first test, so they are valid even when it returns false.
bool DeliverCarLoad(TrainCar* car, Station* station, i32* revenue, i32* counted, i32* building, i32 priceOnly) {
  *revenue = *counted = *building = 0;
  if (!car || !car->load) return false;
  ComputeDeliveryRevenue(station, car->load, revenue, counted, building, priceOnly);
  if (!priceOnly) {
    car->load = 0;
    ++gCarLoadSerial;
  }
  return true;
}

void LeaveCarLoadAtStation(TrainCar* car, Station* station) {
  if (!car || !car->load) return;
  const i32 load = car->load;
  // The link is cut on both sides, car to load and load to car, before the station takes the load
  // over.
  car->load = 0;
  ++gCarLoadSerial;
  if (CargoLoad* l = GetCargoLoad(load)) l->car = 0;
  AddWaitingLoad(station, load);
}

i32 EstimateTrainLoadRevenue(Train* train, i32 refresh) {
  if (!train) return 0;
  const TrainStop* stop = CurrentStop(train);
  if (AtWaypoint(stop)) return 0;
  // With refresh 0 a kept estimate is returned however old it is; otherwise it is worked out again
  // once older than REVENUE_ESTIMATE_MAX_AGE.
  const bool stale = refresh && Now() - train->revenueEstimateMinute > REVENUE_ESTIMATE_MAX_AGE;
  if (train->revenueEstimateMinute != 0 && !stale) return train->revenueEstimate;
  Station* station = StopStation(stop);
  i64 sum = 0;
  const i32 cars = CountCargoCars(train, 1);
  for (i32 i = 0; i < cars; ++i) {
    if (!ShouldUnloadCar(train, i)) continue;
    i32 revenue = 0, counted = 0, building = 0;
    // Prices only, so an estimate never takes a load off a car. Empty cars also get here and add
    // 0.
    DeliverCarLoad(GetNthCargoCar(train, i + 1), station, &revenue, &counted, &building, 1);
    sum += revenue;
  }
  train->revenueEstimate = TruncateToI32(static_cast<f64>(sum));
  train->revenueEstimateMinute = Now();
  return train->revenueEstimate;
}

// ---- The stop work -------------------------------------------------------

void ArriveAtStop(Train* train) {
  // Quotes the loads to be unloaded and adds up their crossing delays. With a delay the train is
  // held and delivers later; without one it goes straight on to FinishUnloading. At a waypoint
  // ShouldUnloadCar refuses every car, so there is no delay.
  if (!train) return;
  PlayAtHead(train, GetSoundTableRow(BRAKE_SOUND_ROW + LocalRandomRange(0, 3)));
  const TrainStop* stop = CurrentStop(train);
  Station* station = StopStation(stop);
  if (station) station->visited = 1;

  i32 delay = 0;
  const i32 cars = CountCargoCars(train, 1);
  for (i32 i = 0; i < cars; ++i) {
    TrainCar* car = GetNthCargoCar(train, i + 1);
    car->atPlatform = 1;
    if (!car->load || !ShouldUnloadCar(train, i)) continue;
    i32 revenue = 0, counted = 0, building = 0;
    // The quote is needed for the building that takes the load, which CrossingDelay tests for a
    // port.
    DeliverCarLoad(car, station, &revenue, &counted, &building, 1);
    if (station) delay += CrossingDelay(station, car->load, building);
  }
  if (delay > 0) {
    if (GetRulesVersion() > RULES_ARRIVAL_STOPS) train->speed = 0;
    SetTrainMoveState(train, 1, 0, TRAIN_STATE_UNLOADING);
    train->waitUntil = train->lastSpeedMinute + delay;
    return;
  }
  FinishUnloading(train);
}

void FinishUnloading(Train* train) {
  if (!train) return;
  SetTrainMoveState(train, 1, 0, TRAIN_STATE_ARRIVED);
  const TrainStop* stop = CurrentStop(train);
  Station* station = StopStation(stop);
  // Nothing is delivered at a waypoint: the wait ends at the train's last speed minute, which adds
  // no stop time.
  if (!station) {
    train->waitUntil = train->lastSpeedMinute;
    return;
  }

  // The length of a circuit of the schedule, in years.
  f64 years = static_cast<f64>(Now() - train->circuitStartMinute) / kMinutesPerCircuitYear;
  // While the kept value is exactly 2.0 and the train is not at stop 0, the time is divided by the
  // number of stops: 967680 minutes with 4 stops give 0.5. The result is never kept below 0.5.
  if (train->currentStop != 0 && train->circuitYears == 2.0f && train->stopCount > 0) years /= train->stopCount;
  train->circuitYears = static_cast<f32>(std::max(years, 0.5));

  TripReport report;
  memset(&report, 0, sizeof report);
  train->speed = 0;
  i64 byKind[3] = {0, 0, 0};  // passengers, mail, freight
  i32 deliveries = 0, countedSum = 0;
  const i32 cars = CountCargoCars(train, 1);
  for (i32 i = 0; i < cars; ++i) {
    TrainCar* car = GetNthCargoCar(train, i + 1);
    // Tested before the delivery because a transferred load earns nothing and does not count
    // towards the work time or the station fees.
    if (IsTransferLoad(train, i + 1)) {
      LeaveCarLoadAtStation(car, station);
      train->transferStation = static_cast<u16>(station->id);
      train->transferMinute = train->lastSpeedMinute;
      continue;
    }
    if (!car->load || !ShouldUnloadCar(train, i)) continue;
    // The cargo is read before DeliverCarLoad takes the load off the car; afterwards the load
    // could no longer be found from it.
    const CargoLoad* load = GetCargoLoad(car->load);
    const i32 cargo = load ? load->cargo : CarCargo(car);
    i32 revenue = 0, counted = 0, building = 0;
    if (!DeliverCarLoad(car, station, &revenue, &counted, &building, 0)) continue;
    byKind[cargo == PASSENGERS ? 0 : cargo == MAIL ? 1 : 2] += revenue;
    // Only the report lines are limited; deliveries beyond them still count in the totals, the
    // fees and the work time.
    if (report.lineCount < TRIP_REPORT_LINES) {
      report.cargo[report.lineCount] = static_cast<u8>(cargo);
      report.lineRevenue[report.lineCount] = revenue;
      ++report.lineCount;
    }
    ++deliveries;
    countedSum += counted;
  }
  const i64 total = byKind[0] + byKind[1] + byKind[2];

  // The stop's work time.
  const f64 work = TruncateToI32(STOP_WORK_MINUTES * (deliveries + 1) * StopWorkFactor(station));
  train->waitUntil = train->lastSpeedMinute + ScaleStopWork(train, work);

  // Both stations' owners are paid; what goes to other companies is deducted.
  const i64 fee = static_cast<i64>(STATION_FEE_PER_DELIVERY) * deliveries;
  i64 deducted = 0;
  Station* previous = GetStation(train->lastStation);
  // The fee is paid once for each of the two stations. With three deliveries and both stations
  // owned by other companies, six fees are deducted; a station of the train's own company deducts
  // nothing.
  for (Station* s : {previous, station}) {
    Company* owner = s ? GetCompany(s->owner) : nullptr;
    if (!owner || fee == 0) continue;
    PostIncome(owner, INCOME_STATION_REVENUE, static_cast<f64>(fee));
    if (owner->id != train->company) deducted += fee;
  }
  const f64 net = static_cast<f64>(std::max<i64>(total - deducted, 0));

  // Track use: other companies' track earns its share of the net.
  if (train->cellsSinceStop < 1) train->cellsSinceStop = 1;
  const f64 cells = train->cellsSinceStop;
  for (i32 k = 0; k < train->foreignCount && k < 4; ++k) {
    Company* other = GetCompany(train->foreignCompany[k]);
    if (!other || !other->active) continue;
    // With a net of 1000 and 25 of 100 cells on another company's track, that company gets 250.
    PostIncome(other, INCOME_OTHER, TruncateToI32(net * train->foreignCells[k] / cells));
  }
  const f64 own = train->ownTrackCells / cells;

  // A total of 0 would divide by zero in the split. With 600, 300 and 100 by kind, a net of 900
  // and half the cells on own track, the posts are 270, 135 and 45.
  if (total != 0) {
    const f64 sum = static_cast<f64>(total);
    PostTrainIncome(train, TRAIN_POST_PASSENGERS, TruncateToI32(byKind[0] / sum * net * own));
    PostTrainIncome(train, TRAIN_POST_MAIL, TruncateToI32(net * own * byKind[1] / sum));
    PostTrainIncome(train, TRAIN_POST_FREIGHT, TruncateToI32(net * own * byKind[2] / sum));
  }

  // The report.
  report.revenue = TruncateToI32(static_cast<f64>(total));
  report.ownTrackShare = static_cast<f32>(own);
  report.fees = TruncateToI32(static_cast<f64>(deducted));
  report.legCosts = TruncateToI32(-static_cast<f64>(train->legCosts));
  // Cleared once it is in the report, so that the next leg's costs start from 0.
  train->legCosts = 0;
  const i32 elapsed = Now() - train->departureMinute;
  // Rounded to the nearest whole: 10 cells in 20000 minutes give 70. When no time has passed since
  // departure, 30 stands in and the division is avoided.
  const i32 speed = elapsed > 0 ? TruncateToI32(cells * 140000 / elapsed + 0.5) : 30;
  report.averageSpeed = speed;
  report.countedAverage = deliveries ? static_cast<f32>(static_cast<f64>(countedSum) / deliveries) : 0.0f;
  report.trainId = train->id;
  report.trainNumber = GetTrainNumberInCompany(train);
  report.destinationStation = station->id;
  report.previousStation = train->lastStation;
  CopyTextBounded(report.destinationName, station->name, sizeof report.destinationName - 1);
  CopyTextBounded(report.previousName, previous && !previous->removed ? previous->name : "---",
                  sizeof report.previousName - 1);

  Company* company = GetCompany(train->company);
  const i32 prevTerritory = previous ? previous->territory : 0;
  if (company)
    RecordCompanyDelivery(company, deliveries, TruncateToI32(cells * deliveries * 10), speed, prevTerritory,
                        station->territory, report.cargo);
  if (company && company->id == gLocalCompanyId) {
    PostTripReport(&report);
  } else if (company) {
    company->speedRecord = std::max(i32{company->speedRecord}, speed);
  }

  // Changed only after the fees, the report and the company record have used the previous station.
  train->lastStation = static_cast<u16>(station->id);
  RecomputeTrainWeight(train);
}

// Keeps the leading cars that match the stop's list and replaces all from the first mismatch on.
// Loads move to new cars of their cargo where there are any. An unchanged train starts loading in
// the same call.
void RebuildConsist(Train* train) {
  if (!train) return;
  Company* company = GetCompany(train->company);
  if (company && !IsCompanyHumanControlled(company)) AdjustAiStopCargo(train);
  const TrainStop* stop = CurrentStop(train);
  if (!stop) return;  // no stop, no car list to follow
  const i32 listed = std::min<i32>(i32{stop->carCount}, TRAIN_MAX_CARGO_CARS);
  bool changed = false;

  // From the first car that does not match the list on, the cars are made anew.
  for (i32 k = 0; k < listed; ++k) {
    const TrainCar* car = GetNthCargoCar(train, k + 1);
    if (car && car->carType == FindCarTypeForCargo(stop->carTypes[k])) continue;
    std::vector<i32> kept;
    // Removing a car moves the next one into position k + 1, so the same position is read until no
    // car is left there.
    for (TrainCar* old = GetNthCargoCar(train, k + 1); old; old = GetNthCargoCar(train, k + 1)) {
      if (old->load) {
        kept.push_back(static_cast<i32>(old->load));
        if (CargoLoad* l = GetCargoLoad(old->load)) l->car = 0;
        old->load = 0;
        ++gCarLoadSerial;
      }
      RemoveTrainCar(train, old->id);
    }
    for (i32 slot = k; slot < listed; ++slot) {
      const i32 type = FindCarTypeForCargo(stop->carTypes[slot]);
      const i32 id = type ? AddTrainCar(train, type, -1, -1, -1) : 0;
      TrainCar* added = GetTrainCar(id);
      // A slot whose cargo has no car type, or whose car can't be added, is left out, and the
      // later slots are still filled.
      if (!added) continue;
      // Each new car takes the first kept load of its own cargo. The loop must end after the
      // erase, which makes the iterator invalid.
      for (auto it = kept.begin(); it != kept.end(); ++it) {
        CargoLoad* l = GetCargoLoad(*it);
        if (!l || l->cargo != gCarTypes[type].cargo) continue;
        added->load = *it;
        ++gCarLoadSerial;
        l->car = static_cast<u16>(id);
        kept.erase(it);
        break;
      }
    }
    // Loads that found no new car are deleted, as no car or station holds them any more.
    for (i32 load : kept) DeleteCargoLoad(load);
    changed = true;
    // The slots up to the end of the list have been rebuilt by now, so looking for another
    // mismatch is pointless.
    break;
  }
  // Cars beyond the list go.
  for (TrainCar* extra = GetNthCargoCar(train, listed + 1); extra; extra = GetNthCargoCar(train, listed + 1)) {
    RemoveTrainCar(train, extra->id);
    changed = true;
  }
  // Set before LoadAtStation is called, so that the loading state it sets when it takes a load is
  // the one that remains.
  SetTrainMoveState(train, 1, 0, TRAIN_STATE_CONSIST_CHANGED);
  if (changed) {
    RecomputeSpecialCarFlags(train);
    if (train->waitUntil == 0) train->waitUntil = train->lastSpeedMinute;
    RecomputeTrainWeight(train);
    InvalidateEstimate(train);
  } else {
    LoadAtStation(train);
  }
  UpdateClaims(train);
}

namespace {

// A train waiting at a stop for its load walks the same cars step after
// step and mostly takes nothing: what a walk found (the weights, the count,
// the cargoes its empty cars would take) is kept per train while its chain,
// every car's load and the no-cargo rule stand. The station's waiting cargo
// is looked at afresh each step.
struct KeptLoading {
  bool kept = false;
  i32 firstCar = 0;
  // The serials are shared by all trains, so a change on one train makes the kept walks of the
  // others stale too. That costs a fresh walk but never gives a wrong answer.
  u32 chain = 0, loads = 0;
  bool noCargo = false;
  bool grouped = false;  // an empty car of a grouped cargo: it draws each time
  u64 emptyCargoes = 0;  // by cargo slot
  TrainWeightSum weight;
  StopCarCount count;
};
std::vector<KeptLoading> gKeptLoadings;  // by train id

// True when the kept walk stands and its cars would take nothing here.
bool TakesNothing(const KeptLoading& k, const Train* train, const Station* station) {
  if (!k.kept || k.grouped || k.chain != gTrainCarChainSerial || k.loads != gCarLoadSerial ||
      k.firstCar != train->firstCar || k.noCargo != IsCargoNotModelled())
    return false;
  // Each round clears the lowest set bit and looks at that slot: a mask of binary 10010 checks
  // slots 1 and 4.
  for (u64 rest = k.emptyCargoes; rest; rest &= rest - 1)
    if (station->waiting[std::countr_zero(rest)] > 0) return false;
  return true;
}

bool SameLoading(const KeptLoading& a, const KeptLoading& b) {
  return a.grouped == b.grouped && a.emptyCargoes == b.emptyCargoes && a.weight.total == b.weight.total &&
         a.weight.cargo == b.weight.cargo && a.count.cargoCars == b.count.cargoCars && a.count.loaded == b.count.loaded;
}

}  // namespace

void LoadAtStation(Train* train, CarChangeWatch* watch, StopCarCount* count) {
  if (!train) return;
  Station* station = StopStation(CurrentStop(train));
  // Loads only while the train's head stands at the station of its current stop.
  if (!station || StationAtHead(train) != station) return;
  KeptLoading* kept = KeptEntryOf(gKeptLoadings, train->id);
  const bool nothing = kept && TakesNothing(*kept, train, station);
  // The shortcut must leave the same results as a walk that took nothing: the estimate dropped,
  // the weight stored and the count handed out.
  if (nothing && !gCheckTrainsEveryStep) {
    InvalidateEstimate(train);
    StoreTrainWeight(train, kept->weight, watch);
    if (count) *count = kept->count;
    return;
  }
  // One walk: loading changes no car but the one it fills and leaves the
  // chain as it is, so each car is weighed and counted as it is left.
  i32 taken = 0;
  KeptLoading walked;
  for (TrainCar* car : TrainCars(train)) {
    if (IsCargoCar(car, 1)) {
      if (LoadCar(car, station, watch)) ++taken;
      // Read after LoadCar, which may have given a grouped car another type and so another cargo.
      const i32 cargo = CarCargo(car);
      if (!car->load && cargo >= 0 && cargo < STATION_CARGO_SLOTS) {
        if (gCargoTypes[cargo].group) walked.grouped = true;
        // One bit for each cargo slot, so STATION_CARGO_SLOTS must not exceed 64.
        walked.emptyCargoes |= u64{1} << cargo;
      }
    }
    walked.weight.Add(car);
    walked.count.cargoCars += IsCargoCar(car, 0);
    walked.count.loaded += car->load != 0;
  }
  // Checked builds walk anyway and count a kept walk the fresh one denies.
  if (nothing && (taken > 0 || !SameLoading(*kept, walked))) ++gKeptAnswerMisses;
  if (taken > 0) {
    // New work is added to a wait already set; a waitUntil of 0 means none is set, and the time
    // then runs from the last speed minute.
    const i32 from = train->waitUntil ? train->waitUntil : train->lastSpeedMinute;
    train->waitUntil = from + ScaleStopWork(train, STOP_WORK_MINUTES * taken * StopWorkFactor(station));
    SetTrainMoveState(train, 1, 0, TRAIN_STATE_LOADING);
  }
  InvalidateEstimate(train);
  StoreTrainWeight(train, walked.weight, watch);
  walked.count.known = true;
  if (count) *count = walked.count;
  if (!kept) return;
  walked.kept = true;
  walked.firstCar = train->firstCar;
  // The serials are taken after the walk, because the loads it took have raised them; earlier
  // values would make the entry stale at once.
  walked.chain = gTrainCarChainSerial;
  walked.loads = gCarLoadSerial;
  walked.noCargo = IsCargoNotModelled();
  *kept = walked;
}

void Depart(Train* train) {
  if (!train) return;
  // A circuit is timed from the departure with stop 1 as the current stop; FinishUnloading
  // measures its years from this minute.
  if (train->currentStop == 1) train->circuitStartMinute = Now();
  const i32 model = GetTrainEngineModel(train);
  if (model >= 0) PlayAtHead(train, GetSoundTableRow(gEngineModels[model].departureSound));
  // The start of the leg, from which FinishUnloading works out the average speed.
  train->departureMinute = Now();
  train->newLeg = 1;
}
