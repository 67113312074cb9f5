// Train records: a train and the chain of its cars, and the stop record of a
// schedule. Both records are saved whole, so their layouts are file formats.
//
// Pointer fields of the original layout stay 4-byte slots that hold 0 in
// memory and in files; the stop array and the path arrays a train owns are
// kept outside the record, by train id, by the code that builds them.
#pragma once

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

// Deletes stop i of the train's schedule (outside 0..stopCount - 1: nothing);
// with no stop left the train halts.
void RemoveStop(Train* train, i32 index);
// Drops waypoints whose track is gone and cuts the path back to what the
// train has claimed.
void ValidateTrainSchedule(Train* train);

// Drops the car's reference to its type's image banks (released at zero).
void ReleaseCarTypeImages(TrainCar* car);

// Puts a train on the game's new date: its yearly statistics shifted, bought
// and engine years the current year, its timers restarted at the current
// minute. SetGameDate runs it for every train in pool order.
void RedateTrain(Train* train);
