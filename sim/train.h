// Train records: a train and the chain of its cars, and the stop record of a
// schedule. Both records are saved whole, so their layouts are file formats.
//
// Pointer fields of the original layout stay 4-byte slots that hold 0 in
// memory and in files; the stop array and the path steps a train owns are
// kept outside the record, by train id, by the code that builds them.
#pragma once

#include <iterator>
#include <vector>

#include "fvn_types.h"

// One stop of a schedule.
struct FVN_PACKED TrainStop {
  u16 station;   // ignored for a waypoint
  u8 carCount;   // car types in use in carTypes (0..6)
  u8 flags;      // bit 3 waypoint; bits 4-5 load rule; bits 6-7 wait rule
  u8 carTypes[6];  // cargo type of each car wanted when leaving (127 = none)
  i16 x;         // waypoint cell
  i16 y;
};
FVN_RECORD_SIZE(TrainStop, 14);
FVN_FIELD_AT(TrainStop, carTypes, 4);
FVN_FIELD_AT(TrainStop, x, 10);

// The path ring of a train: five array slots, then its bookkeeping.
struct FVN_PACKED CellPath {
  u32 xSlot;  // pointer slots, 0
  u32 ySlot;
  u32 entryDirSlot;
  u32 exitDirSlot;
  u32 flagsSlot;
  i32 capacity;
  i32 head;
  i32 length;
  i32 allocated;
};
FVN_RECORD_SIZE(CellPath, 36);

struct FVN_PACKED Train {
  i32 firstCar;
  i32 lastCar;
  i32 price;
  char name[31];
  i32 revenueEstimate;
  i32 revenueEstimateMinute;
  i32 routeLength;
  u32 stopsSlot;  // pointer slot, 0
  u8 stopCount;
  i8 currentStop;  // -1 = none
  i32 id;
  i32 company;
  CellPath path;
  i32 speed;  // 16.16
  i32 lastSpeedMinute;
  i32 waitUntil;
  u8 reserved117[6];
  i16 expectedCells;
  i16 cellsSinceStop;
  i16 ownTrackCells;
  u8 foreignCount;
  u16 foreignCompany[4];
  i16 foreignCells[4];
  u8 noRoute;
  u8 replan;
  u8 assembling;
  i16 claimFront;
  i16 claimRear;
  u8 halted;
  u8 moveState;
  u8 waitingForTrack;
  u8 onMap;
  u8 placeRequested;
  u16 lastStation;
  i16 incidentCells;
  i32 wearUnits;
  u8 newLeg;
  u8 runMode;
  u8 priority;
  i16 yearBought;
  i32 voice;  // per-machine voice id, 0 = none; written as 0
  i32 totalWeight;
  i32 cargoWeight;
  i32 legCosts;
  u8 flags;  // bit 2: the naming prompt has been offered
  u8 robbed;
  u16 engineYear;
  i32 stepRate;
  i32 stepMinute;
  i32 departureMinute;
  i16 lastCellX;
  i16 lastCellY;
  f32 gradeSupply;
  f32 wearSupply;
  f32 waterSupply;
  f32 speedSetting;
  i16 scheduleYear;
  i32 cellsThisMonth;
  i32 circuitStartMinute;
  f32 circuitYears;
  u8 brokenDown;
  i32 incidentEnd;
  u8 wrecked;
  u8 territory;
  u8 deleting;
  u16 transferStation;
  i32 transferMinute;
  u8 savedMoveState;
  u8 reserved252;
  i32 statsThisYear[4];
  i32 statsPastYears[3][4];
  i32 statsLifetime[4];
};
FVN_RECORD_SIZE(Train, 333);
FVN_FIELD_AT(Train, name, 12);
FVN_FIELD_AT(Train, revenueEstimateMinute, 47);
FVN_FIELD_AT(Train, stopsSlot, 55);
FVN_FIELD_AT(Train, stopCount, 59);
FVN_FIELD_AT(Train, id, 61);
FVN_FIELD_AT(Train, company, 65);
FVN_FIELD_AT(Train, path, 69);
FVN_FIELD_AT(Train, path.capacity, 89);
FVN_FIELD_AT(Train, path.allocated, 101);
FVN_FIELD_AT(Train, speed, 105);
FVN_FIELD_AT(Train, expectedCells, 123);
FVN_FIELD_AT(Train, foreignCompany, 130);
FVN_FIELD_AT(Train, noRoute, 146);
FVN_FIELD_AT(Train, claimFront, 149);
FVN_FIELD_AT(Train, halted, 153);
FVN_FIELD_AT(Train, onMap, 156);
FVN_FIELD_AT(Train, lastStation, 158);
FVN_FIELD_AT(Train, wearUnits, 162);
FVN_FIELD_AT(Train, yearBought, 169);
FVN_FIELD_AT(Train, voice, 171);
FVN_FIELD_AT(Train, flags, 187);
FVN_FIELD_AT(Train, engineYear, 189);
FVN_FIELD_AT(Train, lastCellX, 203);
FVN_FIELD_AT(Train, gradeSupply, 207);
FVN_FIELD_AT(Train, scheduleYear, 223);
FVN_FIELD_AT(Train, circuitYears, 233);
FVN_FIELD_AT(Train, incidentEnd, 238);
FVN_FIELD_AT(Train, territory, 243);
FVN_FIELD_AT(Train, transferStation, 245);
FVN_FIELD_AT(Train, savedMoveState, 251);
FVN_FIELD_AT(Train, reserved252, 252);
FVN_FIELD_AT(Train, statsThisYear, 253);
FVN_FIELD_AT(Train, statsPastYears, 269);
FVN_FIELD_AT(Train, statsLifetime, 317);

struct FVN_PACKED TrainCar {
  i16 prevCar;  // towards the engine; 0 for the head
  i16 nextCar;
  i16 train;
  i16 id;
  u8 carType;
  i16 cellX;
  i16 cellY;
  i16 prevCellX;  // -1 = none
  i16 prevCellY;
  i16 ringPos;
  i32 cellLength;  // 16.16 sub-units
  i32 progress;    // 16.16 sub-units
  i32 subX;
  i32 subY;
  u8 entryDir;
  u8 exitDir;
  u8 lane;
  i32 heading;
  u8 onMap;  // listed in its cell's occupant list
  i16 serial;
  i32 load;  // CargoLoad carried, 0 = empty
  u8 arrivalDone;
  i16 wheelFrame;
  i32 wheelDistance;
  u8 rodFrame;
  i32 rodDistance;
  i32 lastSmokeMinute;
  i32 smokeDistance;
  i16 ghost;
  u8 atPlatform;
  i16 leftCellX;
  i16 leftCellY;
  u8 reserved76[3];
};
FVN_RECORD_SIZE(TrainCar, 79);
FVN_FIELD_AT(TrainCar, carType, 8);
FVN_FIELD_AT(TrainCar, cellX, 9);
FVN_FIELD_AT(TrainCar, cellY, 11);
FVN_FIELD_AT(TrainCar, ringPos, 17);
FVN_FIELD_AT(TrainCar, progress, 23);
FVN_FIELD_AT(TrainCar, entryDir, 35);
FVN_FIELD_AT(TrainCar, heading, 38);
FVN_FIELD_AT(TrainCar, onMap, 42);
FVN_FIELD_AT(TrainCar, serial, 43);
FVN_FIELD_AT(TrainCar, load, 45);
FVN_FIELD_AT(TrainCar, wheelFrame, 50);
FVN_FIELD_AT(TrainCar, rodFrame, 56);
FVN_FIELD_AT(TrainCar, lastSmokeMinute, 61);
FVN_FIELD_AT(TrainCar, ghost, 69);
FVN_FIELD_AT(TrainCar, leftCellX, 72);
FVN_FIELD_AT(TrainCar, reserved76, 76);

// Takes a reference to the car's type's image banks (loaded at the first).
void AcquireCarTypeImages(TrainCar* car);
// Drops the car's reference to its type's image banks (released at zero).
void ReleaseCarTypeImages(TrainCar* car);

// ---- Trains: purchase, cars, deletion -----------------------------------
//
// A train is made halted in move state 3, off the map, with no stops; the
// command executor then gives it a starting schedule. Every walk over a
// train's cars stops at the first id the car pool does not hold and after as
// many steps as the pool has slots, so a broken chain never loops.

enum : i32 {
  TRAIN_FLAG_DINING = 0x01,
  TRAIN_FLAG_CABOOSE = 0x02,
  TRAIN_FLAG_NAME_OFFERED = 0x04,
  TRAIN_FLAG_NO_POWER = 0x08,
  TRAIN_FLAG_INCIDENT_SOUND = 0x10,
  TRAIN_FLAG_SPECIAL_CARGO = 0x20,
  TRAIN_NAME_TEXT = 200,     // the numbered default name
  TRAIN_TOO_FEW_STATIONS_TEXT = 352,
  TRAIN_STAT_COUNT = 4,      // revenue, engine upkeep, car upkeep, fuel
  TRAIN_MAX_CARGO_CARS = 6,  // car list slots of a stop
};

// The counter that numbers every car made (its serial); per machine, never saved.
extern i32 gTrainCarSerial;

// Bumped per train (by id mod 1024) whenever one of its cars changes cell or
// direction or goes on or off the map: kept answers about the cells under a
// train compare it.
extern u32 gCarPlaceSerials[1024];
inline void NoteCarPlaced(const TrainCar* car) { ++gCarPlaceSerials[static_cast<u16>(car->train) & 1023]; }

// Buys a train of the engine model (0..65) for the company; its id, or -1
// when fewer than two stations exist in the world (text 352 in a box, only
// for the local company) or the model is out of range. Availability is the
// caller's test.
i32 BuyTrain(i32 model, i32 reserved, i32 company);
// Fills a new train record: the bought state, engine (and tender) cars, its
// price booked to the company's train account, its row in the main list.
void InitTrain(Train* train, i32 id, i32 model, i32 reserved, i32 company);
// Adds a car of the type behind the train's last car (the first car becomes
// head); x -1: no position. The new car's id, 0 when none was made.
i32 AddTrainCar(Train* train, i32 carType, i32 x, i32 y, i32 ringPos);
// Fills a new car record and links it at the end of the train's chain.
void InitTrainCar(TrainCar* car, i32 id, i32 trainId, i32 carType, i32 x, i32 y, i32 ringPos);
// Unlinks the car (an id of this train) and deletes it; its load goes back to
// its source station when the train stands there, else it is deleted.
void RemoveTrainCar(Train* train, i32 carId);
// Deletes the train: screens forget it, its price is written off (not while
// the program exits), its cars, claims, path and stops go, the record is freed.
// An id not in use is ignored.
void DeleteTrain(int id);
// The same as DeleteTrain (selling a train).
void RemoveTrain(int id);
// Gives the train a new engine of the model (0..65) keeping its cargo cars,
// loads and stops; free: the price is also paid into cash.
void ReplaceTrainEngine(Train* train, i32 model, i32 free);
// Puts a train on the game's new date: its yearly statistics shifted, bought
// and engine years the current year, its timers restarted at the current
// minute. SetGameDate runs it for every train in pool order.
void RedateTrain(Train* train);

// ---- Train queries --------------------------------------------------------

// The ids of a train's cars, taken at once, so that a walk over them is not
// disturbed by cars leaving the chain. A train's usual cars are held inline:
// taking them allocates nothing.
class TrainCarIds {
 public:
  void push_back(i32 id) {
    if (count_ < kInline) {
      inline_[count_] = id;
    } else {
      if (count_ == kInline) heap_.assign(inline_, inline_ + kInline);
      heap_.push_back(id);
    }
    ++count_;
  }
  size_t size() const { return count_; }
  bool empty() const { return count_ == 0; }
  const i32* begin() const { return count_ > kInline ? heap_.data() : inline_; }
  const i32* end() const { return begin() + count_; }
  std::reverse_iterator<const i32*> rbegin() const { return std::reverse_iterator<const i32*>(end()); }
  std::reverse_iterator<const i32*> rend() const { return std::reverse_iterator<const i32*>(begin()); }
  i32 operator[](size_t n) const { return begin()[n]; }

 private:
  static constexpr size_t kInline = 16;
  i32 inline_[kInline];
  size_t count_ = 0;
  std::vector<i32> heap_;
};

// The ids of the train's cars from the head (bounded walk, see above).
TrainCarIds GetTrainCarIds(const Train* train);
// The head car, null when the train has none.
TrainCar* GetTrainHead(const Train* train);
// The engine model of the head car's type; -1 without a head.
i32 GetTrainEngineModel(const Train* train);
i32 CountTrainCars(const Train* train);
// Whether the car's type carries a cargo; without withSpecial, dining cars
// (44) and cabooses (45) do not count.
bool IsCargoCar(const TrainCar* car, i32 withSpecial);
// Cars that IsCargoCar counts.
i32 CountCargoCars(const Train* train, i32 withSpecial);
// The n-th car (from 1) whose type carries a cargo; null when fewer.
TrainCar* GetNthCargoCar(const Train* train, i32 n);
// Cars that carry a load.
i32 CountLoadedCars(const Train* train);
// A car's weight: its type's loaded weight when it carries a load or cargo
// is not modelled, else the empty weight.
i32 GetCarWeight(const TrainCar* car);
// The scenario leaves cargo out: cars weigh as loaded and take no loads.
bool IsCargoNotModelled();
// Told once, just before the stop work that takes one changes a car's type
// or load or the train's total weight: a caller that read the train as it
// stood works out then what it needs of it.
struct CarChangeWatch {
  void (*before)(void* context) = nullptr;
  void* context = nullptr;
  void Tell() {
    if (!before) return;
    void (*told)(void*) = before;
    before = nullptr;
    told(context);
  }
};

// Sets totalWeight and cargoWeight, then the special-cargo flag; the watch
// (may be null) is told before the total weight changes.
void RecomputeTrainWeight(Train* train, CarChangeWatch* watch = nullptr);
// The weights summed car by car, for a walk over the cars that has other
// work to do on each, then stored as RecomputeTrainWeight stores them.
struct TrainWeightSum {
  i32 total = 0;
  i32 cargo = 0;
  void Add(const TrainCar* car);
};
void StoreTrainWeight(Train* train, const TrainWeightSum& sum, CarChangeWatch* watch = nullptr);
// The train's name into out (bounded, terminated): the player's name, else
// text 200 with the number in its company plus one.
void GetTrainName(const Train* train, char* out, int capacity);
// How many trains of the same company come before it in pool order.
i32 GetTrainNumberInCompany(const Train* train);
// True when halted in move state 2, 3, 4, 6 or 9, or while assembling.
bool IsTrainAtStation(const Train* train);

// The run mode and speed setting, the claims and movement: sim/train_movement.h.
// The arrival at the current stop: unloading, loading and the wait.
void ArriveAtStop(Train* train);
// The stop work the movement runs in the halted states: unloading at the end
// of state 9, the consist change at the end of state 2, loading in states 3,
// 4 and 6, and the departure once the train may leave.
void FinishUnloading(Train* train);
void RebuildConsist(Train* train);
// The cars a stop's wait rule counts (cargo cars without dining cars and
// cabooses, and loaded cars), as loading left them; known only when loading
// walked the cars.
struct StopCarCount {
  bool known = false;
  i32 cargoCars = 0;
  i32 loaded = 0;
};
// The watch (may be null) is told before loading changes a car or the
// weight; the count (may be null) is filled by the same walk.
void LoadAtStation(Train* train, CarChangeWatch* watch = nullptr, StopCarCount* count = nullptr);
void Depart(Train* train);
// Claims the ring entries from the head's front back to the last car's rear.
void UpdateClaims(Train* train);
// The chance of a breakdown over `cells` cells; with newEngineSafe, 0 for an
// engine bought this year.
f64 BreakdownChance(const Train* train, i32 cells, i32 newEngineSafe);
