// Trains: purchase, cars, engine replacement, deletion and the queries over
// a train's consist.
#include "sim/train.h"

#include <cstdio>
#include <cstring>
#include <vector>

#include "engine/fatal_exit.h"
#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/train_ring.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "truncate.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

// Builds trains out of pool slots, changes their engines, takes them apart and answers questions
// about their cars. The cars of a train form a two-way list of ids between firstCar and lastCar,
// with 0 as the end. BuyTrain takes a slot and InitTrain fills it, adding cars at the tail through
// AddTrainCar and InitTrainCar. RemoveTrainCar is the way out, used by DeleteTrain and by
// ReplaceTrainEngine, which does both halves. Changes of the links raise gTrainCarChainSerial, and
// the price stored in the train is the amount written off later.
i32 gTrainCarSerial = 0;
u32 gCarPlaceSerials[1024] = {};

namespace {

enum : i32 {
  BOUGHT_MOVE_STATE = 3,
  DEFAULT_RUN_MODE = 2,
  DEFAULT_PRIORITY = 2,
  WRITE_OFF_CATEGORY = 6,  // income category of a train's written-off value
  TRAIN_COST_MODIFIER = 26,
  POWER_COST_MODIFIER = 27,  // + power kind
};

TrainCarIds CarIds(const Train* train) {
  TrainCarIds ids;
  if (!train || !gTrainCarPool) return ids;
  const u32 limit = gTrainCarPool->GetCapacity();
  i32 id = train->firstCar;
  // The capacity bounds the walk, so a chain that loops back still ends; normally an id with no
  // car ends it.
  while (ids.size() < limit) {
    const TrainCar* car = TrainCarAt(id);
    if (!car) break;
    ids.push_back(id);
    id = car->nextCar;
  }
  return ids;
}

i32 CurrentYear() { return gGameState.Date.year; }


// The engine's price for the company where the train stands, whole units.
i32 EnginePrice(i32 company, i32 territory, i32 model) {
  const EngineModel& m = gEngineModels[model];
  // Modifiers of 1.5 and 0.5 on a price of 20000 give 15000; the fraction is cut once, after all
  // the factors.
  const f64 price = static_cast<f64>(GetCostModifier(TRAIN_COST_MODIFIER, company, 0, territory)) *
                    static_cast<f64>(GetCostModifier(POWER_COST_MODIFIER + m.powerKind, company, 0, territory)) *
                    static_cast<f64>(m.price);
  return TruncateToI32(price);
}

// Adds the model's engine car (at the position, x -1: none) and its tender.
void AddEngineCars(Train* train, i32 model, i32 x, i32 y, i32 ringPos) {
  const EngineModel& m = gEngineModels[model];
  // Cars are appended, so the engine becomes the head only while the train has no cars, and the
  // tender has to come second.
  AddTrainCar(train, m.engineCarType, x, y, ringPos);
  if (m.hasTender) AddTrainCar(train, m.tenderCarType, -1, -1, -1);
}

bool ValidModel(i32 model) { return model >= 0 && model < kEngineModelCount; }

const CarType* TypeOf(const TrainCar* car) {
  return car && car->carType < kCarTypeCount ? &gCarTypes[car->carType] : nullptr;
}

}  // namespace

bool IsCargoNotModelled() { return gScenarioSettings.byte34558 != 0; }

// ---- Purchase and cars ----------------------------------------------------

i32 BuyTrain(i32 model, i32 reserved, i32 company) {
  if (!ValidModel(model) || !gTrainPool) return -1;
  if (!gStationPool || gStationPool->GetCount() < 2) {
    if (company == gLocalCompanyId && IsWindowManagerRunning())
      MessageBox(GetText(TRAIN_TOO_FEW_STATIONS_TEXT), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return -1;
  }
  const i32 id = gTrainPool->Add(nullptr);
  if (id == 0) return -1;
  InitTrain(TrainAt(id), id, model, reserved, company);
  return id;
}

void InitTrain(Train* train, i32 id, i32 model, i32, i32 company) {
  if (!train || !ValidModel(model)) return;
  // This wipes the car links and the path as well, so the slot must not own anything yet; whatever
  // is not set below stays 0.
  memset(static_cast<void*>(train), 0, sizeof *train);
  train->currentStop = -1;
  train->id = id;
  train->company = company;
  train->lastSpeedMinute = gGameState.Minute;
  // IsTrainAtStation answers true while this is set, so the train counts as standing at a station
  // while its first cars are attached.
  train->assembling = 1;
  train->claimFront = -1;
  train->claimRear = -1;
  train->halted = 1;
  train->moveState = BOUGHT_MOVE_STATE;
  train->newLeg = 1;
  train->runMode = DEFAULT_RUN_MODE;
  train->priority = DEFAULT_PRIORITY;
  ++gTrackHoldSerial;  // a new train under an id another may have had
  train->yearBought = static_cast<i16>(CurrentYear());
  train->engineYear = static_cast<u16>(CurrentYear());
  train->gradeSupply = 100.0f;
  train->wearSupply = 100.0f;
  train->waterSupply = 100.0f;
  train->speedSetting = 85.0f;
  train->circuitYears = 2.0f;
  train->territory = 1;
  SetTrainStops(id, nullptr, 0);

  Company* owner = GetCompany(company);
  if (owner) ++owner->trainCount;
  AddEngineCars(train, model, -1, -1, -1);
  train->assembling = 0;
  RecomputeTrainWeight(train);
  if (company == gLocalCompanyId) AddMainListTrainRow(id, gTrainPool->GetCount() - 1);
  // EnginePrice reads the territory set above. The result is kept because DeleteTrain and
  // ReplaceTrainEngine write off exactly this amount, even if the modifiers have changed by then.
  train->price = EnginePrice(company, train->territory, model);
  PostLedger(owner, ACCT_TRAINS, train->price);
  CheckElectricPower(train);
}

i32 AddTrainCar(Train* train, i32 carType, i32 x, i32 y, i32 ringPos) {
  if (!train || !gTrainCarPool || carType < 0 || carType >= kCarTypeCount) return 0;
  const i32 id = gTrainCarPool->Add(nullptr);
  if (id == 0) return 0;
  InitTrainCar(TrainCarAt(id), id, train->id, carType, x, y, ringPos);
  return id;
}

void InitTrainCar(TrainCar* car, i32 id, i32 trainId, i32 carType, i32 x, i32 y, i32 ringPos) {
  if (!car) return;
  ++gTrainCarChainSerial;
  memset(static_cast<void*>(car), 0, sizeof *car);
  car->id = static_cast<i16>(id);
  car->train = static_cast<i16>(trainId);
  car->carType = static_cast<u8>(carType);
  car->atPlatform = gCarTypes[carType].carClass == CAR_CARGO ? 1 : 0;
  car->prevCellX = car->prevCellY = -1;
  car->leftCellX = car->leftCellY = -1;
  car->serial = static_cast<i16>(gTrainCarSerial++);
  Train* train = TrainAt(trainId);
  if (!train) return;
  TrainCar* last = TrainCarAt(train->lastCar);
  if (last && train->firstCar != 0) {
    car->prevCar = static_cast<i16>(train->lastCar);
    last->nextCar = static_cast<i16>(id);
    train->lastCar = id;
    ++gTrainCarChainSerial;
    // A car behind another is handed on even with x -1; only a first car without a position is
    // left unplaced.
    PlaceTrainCars(car, x, y, ringPos);
  } else {
    train->firstCar = id;
    train->lastCar = id;
    ++gTrainCarChainSerial;
    if (x != -1) PlaceTrainCars(car, x, y, ringPos);
  }
  if (TrainCar* placed = TrainCarAt(id)) AcquireCarTypeImages(placed);
  RedrawMainTrainList();
}

void RemoveTrainCar(Train* train, i32 carId) {
  TrainCar* car = TrainCarAt(carId);
  if (!train || !car || car->train != train->id) return;
  const i32 prev = car->prevCar, next = car->nextCar;
  if (TrainCar* p = TrainCarAt(prev)) p->nextCar = static_cast<i16>(next);
  if (TrainCar* n = TrainCarAt(next)) n->prevCar = static_cast<i16>(prev);
  // Taking 6 out of 5-6-7 joins 5 to 7 and leaves both ends alone; taking 5 out instead moves
  // firstCar to 6. Removing the only car leaves 0 at both ends.
  if (train->firstCar == carId) train->firstCar = TrainCarAt(next) ? next : 0;
  if (train->lastCar == carId) train->lastCar = TrainCarAt(prev) ? prev : 0;
  car->prevCar = car->nextCar = 0;
  ++gTrainCarChainSerial;

  const i32 loadId = car->load;
  const CargoLoad* load = GetCargoLoad(loadId);
  // The link is cut before the load is handed over or deleted, so the car does not refer to a load
  // it has lost.
  car->load = 0;
  ++gCarLoadSerial;
  if (load) {
    Station* station = GetStation(train->lastStation);
    // The load goes back only if the train still stands at the station that load came from; in any
    // other case it is deleted.
    if (station && IsTrainAtStation(train) && load->sourceStation == train->lastStation) {
      if (CargoLoad* handed = GetCargoLoad(loadId)) handed->car = 0;
      ReturnLoadToSource(station, loadId);
    } else {
      DeleteCargoLoad(loadId);
    }
  }
  DeleteTrainCar(carId);
}

void DeleteTrain(int id) {
  Train* train = TrainAt(id);
  if (!train) return;
  train->deleting = 1;
  ++gScreenUpdateLock;
  // In a fatal exit the bookkeeping and the train lists are skipped, and the train is just taken
  // apart.
  if (!gInFatalExit) {
    ForgetTrainOnScreens(id);
    const i32 company = train->company;
    Company* owner = GetCompany(company);
    PostAssetWriteOff(owner, ACCT_TRAINS, -static_cast<f64>(train->price), WRITE_OFF_CATEGORY);
    if (owner) --owner->trainCount;
    train->company = 0;
    if (company == gLocalCompanyId) FillMainTrainList();
  }
  // Cars go from the tail, with lastCar read again after each removal. The capacity bounds the
  // loop should the chain be damaged.
  for (u32 steps = 0; steps < gTrainCarPool->GetCapacity() && TrainCarAt(train->lastCar); ++steps) {
    const i32 last = train->lastCar;
    RemoveTrainCar(train, last);
    if (train->lastCar == last) break;  // a car of another train: the chain is broken here
  }
  // The claims are given up while the path still exists, because the next call frees it.
  ClaimPathRange(train, -1, -1);
  FreeCellPath(&train->path);
  SetTrainStops(id, nullptr, 0);
  gTrainPool->Remove(id);
  ++gTrackHoldSerial;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

void RemoveTrain(int id) { DeleteTrain(id); }

void ReplaceTrainEngine(Train* train, i32 model, i32 free) {
  if (!train || !ValidModel(model)) return;
  ++gScreenUpdateLock;
  train->engineYear = static_cast<u16>(CurrentYear());
  Company* owner = GetCompany(train->company);
  PostAssetWriteOff(owner, ACCT_TRAINS, -static_cast<f64>(train->price), WRITE_OFF_CATEGORY);
  train->price = EnginePrice(train->company, train->territory, model);
  PostLedger(owner, ACCT_TRAINS, train->price);
  if (free) PostLedger(owner, ACCT_CASH, train->price);

  train->incidentCells = 0;
  i32 x = -1, y = -1, ringPos = -1;
  // The old head's position is read now, since the head is deleted further down and the new engine
  // takes its place.
  if (const TrainCar* head = GetTrainHead(train); head && head->onMap) {
    x = head->cellX;
    y = head->cellY;
    ringPos = head->ringPos;
  }
  // Halting stores a state of its own: keep the running state after it.
  const u8 kept = train->moveState;
  SetTrainMoveState(train, 1, 1, 1);
  train->savedMoveState = kept;
  RemoveTrainFromTrack(train);

  // Drops cars from the front up to the first cargo car: engine and tender go, and so does a car
  // of unknown type.
  for (u32 steps = 0; steps < gTrainCarPool->GetCapacity(); ++steps) {
    const TrainCar* head = GetTrainHead(train);
    const CarType* type = TypeOf(head);
    if (!head || (type && type->carClass == CAR_CARGO)) break;
    RemoveTrainCar(train, train->firstCar);
  }
  train->gradeSupply = train->wearSupply = train->waterSupply = 100.0f;

  // The new engine starts a chain of its own; the cargo cars follow it.
  const i32 restFirst = TrainCarAt(train->firstCar) ? train->firstCar : 0;
  const i32 restLast = restFirst ? train->lastCar : 0;
  // With both ends at 0, InitTrainCar treats the new engine as a first car. For engine 10, tender
  // 11 and cargo cars 12-13, restFirst is 12 and restLast 13; new cars 20 and 21 then give
  // 20-21-12-13.
  train->firstCar = train->lastCar = 0;
  ++gTrainCarChainSerial;
  AddEngineCars(train, model, x, y, ringPos);
  if (restFirst) {
    TrainCar* joint = TrainCarAt(train->lastCar);
    TrainCar* rest = TrainCarAt(restFirst);
    if (joint && rest) {
      joint->nextCar = static_cast<i16>(restFirst);
      rest->prevCar = static_cast<i16>(train->lastCar);
      train->lastCar = restLast;
      ++gTrainCarChainSerial;
    }
  }
  RecomputeTrainWeight(train);
  ValidateTrainSchedule(train);
  CheckElectricPower(train);
  if (train->company == gLocalCompanyId) RefreshTrainListScreen(1, 1);
  --gScreenUpdateLock;
}

void RedateTrain(Train* train) {
  if (!train) return;
  ShiftTrainYearStats(train);
  train->yearBought = static_cast<i16>(CurrentYear());
  train->engineYear = static_cast<u16>(CurrentYear());
  // Clears the timers and restarts the speed and departure clocks at the present minute, so that
  // they do not reach back before the redating.
  train->stepRate = 0;
  train->stepMinute = 0;
  train->waitUntil = 0;
  train->revenueEstimateMinute = 0;
  train->lastSpeedMinute = gGameState.Minute;
  train->departureMinute = gGameState.Minute;
}

// ---- Queries --------------------------------------------------------------

TrainCarIds GetTrainCarIds(const Train* train) { return CarIds(train); }

TrainCar* GetTrainHead(const Train* train) { return train ? TrainCarAt(train->firstCar) : nullptr; }

// Only the head car is asked, so the answer is -1 when the train has no cars or the head's type
// carries no valid model.
i32 GetTrainEngineModel(const Train* train) {
  const CarType* type = TypeOf(GetTrainHead(train));
  return type && type->engineModel < kEngineModelCount ? type->engineModel : -1;
}

i32 CountTrainCars(const Train* train) {
  i32 n = 0;
  for ([[maybe_unused]] const TrainCar* car : TrainCars(train)) ++n;
  return n;
}

bool IsCargoCar(const TrainCar* car, i32 withSpecial) {
  const CarType* type = TypeOf(car);
  if (!type || type->cargo == kCargoNone) return false;
  return withSpecial || (type->cargo != CARGO_DINING && type->cargo != CARGO_CABOOSE);
}

i32 CountCargoCars(const Train* train, i32 withSpecial) {
  i32 n = 0;
  for (const TrainCar* car : TrainCars(train))
    if (IsCargoCar(car, withSpecial)) ++n;
  return n;
}

// Counting starts at 1; 0, a negative number or one past the cargo cars gives null. Dining cars
// and cabooses are counted too.
TrainCar* GetNthCargoCar(const Train* train, i32 n) {
  for (TrainCar* car : TrainCars(train))
    if (IsCargoCar(car, 1) && --n == 0) return car;
  return nullptr;
}

i32 CountLoadedCars(const Train* train) {
  i32 n = 0;
  for (const TrainCar* car : TrainCars(train))
    if (car->load != 0) ++n;
  return n;
}

i32 GetCarWeight(const TrainCar* car) {
  const CarType* type = TypeOf(car);
  if (!type) return 0;
  // When cargo is not modelled, a car gets its loaded weight whether or not it has a load.
  return car->load != 0 || IsCargoNotModelled() ? type->loadedWeight : type->emptyWeight;
}

void TrainWeightSum::Add(const TrainCar* car) {
  const i32 weight = GetCarWeight(car);
  total += weight;
  if (TypeOf(car) && TypeOf(car)->carClass == CAR_CARGO) cargo += weight;
}

void StoreTrainWeight(Train* train, const TrainWeightSum& sum, CarChangeWatch* watch) {
  // The comparison needs the old total, so it comes before the store. A change of the cargo share
  // alone is not told.
  if (watch && sum.total != train->totalWeight) watch->Tell();
  train->totalWeight = sum.total;
  train->cargoWeight = sum.cargo;
  UpdateSpecialCargoFlag(train);
}

void RecomputeTrainWeight(Train* train, CarChangeWatch* watch) {
  if (!train) return;
  TrainWeightSum sum;
  for (const TrainCar* car : TrainCars(train)) sum.Add(car);
  StoreTrainWeight(train, sum, watch);
}

void GetTrainName(const Train* train, char* out, int capacity) {
  if (!out || capacity <= 0) return;
  out[0] = '\0';
  if (!train) return;
  char name[sizeof train->name + 1];
  // The stored name may fill its field without a terminator; the spare byte supplies one.
  memcpy(name, train->name, sizeof train->name);
  name[sizeof train->name] = '\0';
  if (name[0] != '\0') {
    strncpy(out, name, static_cast<size_t>(capacity) - 1);
    out[capacity - 1] = '\0';
    return;
  }
  char number[16];
  snprintf(number, sizeof number, "%d", GetTrainNumberInCompany(train) + 1);
  FormatText(out, capacity, GetText(TRAIN_NAME_TEXT), number);
}

// Counts the company's trains that come earlier in the pool's walk, so the result starts at 0 and
// can drop when one of them is deleted. With ids 1, 2 and 4, where 1 and 4 share an owner, train 4
// gets 1 and, if unnamed, is shown as 2.
i32 GetTrainNumberInCompany(const Train* train) {
  if (!train || !gTrainPool) return 0;
  i32 n = 0;
  for (int id = GetNextTrainId(0); id && id != train->id; id = GetNextTrainId(id))
    if (TrainAt(id)->company == train->company) ++n;
  return n;
}

bool IsTrainAtStation(const Train* train) {
  if (!train) return false;
  if (train->assembling) return true;
  if (!train->halted) return false;
  // A newly bought train is halted in state 3 and so passes; being halted in a state not listed
  // here is not enough.
  switch (train->moveState) {
    case 2: case 3: case 4: case 6: case 9: return true;
    default: return false;
  }
}
