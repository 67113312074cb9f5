// The saved records' byte layouts: the compile-time checks live in the
// headers; these cases check what a file writer sees through raw bytes.
#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>

#include "scenario/scenario_event.h"
#include "screens/news_story.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/smoke_puff.h"
#include "sim/station.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/votes.h"

namespace {

// Copies sizeof(T) bytes out with memcpy rather than dereferencing a cast pointer, because many
// offsets tested here, such as 577 and 45, are not multiples of four and an i32 read there would
// be misaligned. The value comes back in host byte order. There is no bounds check, so offset +
// sizeof(T) must stay within the record.
template <typename T>
T ReadAt(const void* record, size_t offset) {
  T value;
  memcpy(&value, static_cast<const u8*>(record) + offset, sizeof value);
  return value;
}

TEST(GameStateRecord, SpeedAndActiveListsLieAtTheirFileOffsets) {
  // gGameState is a global shared with the rest of the test program, so its contents are copied
  // out here and put back on the last line. The checks between use EXPECT, not ASSERT: a failed
  // ASSERT would return early and leave the modified state behind for later tests.
  GameState saved = gGameState;
  memset(&gGameState, 0, sizeof gGameState);
  gGameState.Speed = 7;
  gGameState.gActiveCompanies.count = 2;
  // The list's count is four bytes at 577, so ids start at 581 and, at two bytes each, entry 1
  // lies at 583. Writing the second entry rather than the first tests the element size as well as
  // the start.
  gGameState.gActiveCompanies.ids[1] = 0x1234;
  // The player list has the same shape, with its count at 653: ids begin at 657 and entry 31 lies
  // 31 * 2 = 62 bytes further, at 719.
  gGameState.gActivePlayers.ids[31] = 0xBEEF;
  // 14904 + 59 = 14963, the last byte checked. Any field earlier in the block that grows or
  // shrinks moves it.
  gGameState.reserved14904[59] = 0x5A;
  EXPECT_EQ(ReadAt<i32>(&gGameState, 38), 7);
  EXPECT_EQ(ReadAt<i32>(&gGameState, 577), 2);
  EXPECT_EQ(ReadAt<u16>(&gGameState, 583), 0x1234);
  EXPECT_EQ(ReadAt<u16>(&gGameState, 653 + 4 + 62), 0xBEEF);
  EXPECT_EQ(ReadAt<u8>(&gGameState, 14963), 0x5A);
  gGameState = saved;
}

TEST(PoolRecords, FieldsTheWorldTouchesLieAtTheirFileOffsets) {
  TrainCar car = {};
  // Four different bytes, so a field that is shifted by even one byte, or stored in another byte
  // order, reads back as another number.
  car.load = 0x01020304;
  // A negative value at an odd offset: it must come back through a signed 16-bit read, with no
  // padding inserted before it.
  car.cellY = -2;
  EXPECT_EQ(ReadAt<i32>(&car, 45), 0x01020304);
  EXPECT_EQ(ReadAt<i16>(&car, 11), -2);

  CargoLoad load = {};
  load.waitingStation = 77;
  load.car = 9;
  EXPECT_EQ(ReadAt<u16>(&load, 17), 77);
  EXPECT_EQ(ReadAt<u16>(&load, 5), 9);

  Company company = {};
  // Entry 31 tests the size of one territory record as well as the start of the array: 1145 is
  // where rights lies for entry 0, each entry adds 493 bytes, and 1145 + 493 * 31 = 16428. A
  // one-byte error in the entry size would move this read by 31 bytes.
  company.territories[31].rights = 4;
  EXPECT_EQ(ReadAt<u8>(&company, 1145 + 493 * 31), 4);

  Train train = {};
  // capacity belongs to the path record nested in Train, so this offset depends on both layouts:
  // where path begins and what precedes capacity inside it.
  train.path.capacity = 32;
  EXPECT_EQ(ReadAt<i32>(&train, 89), 32);
}

// Every field of the train, car and stop records at its file offset.
#define FIELD(record, field, offset) {#field, offsetof(record, field), offset}
// One row of the tables below. FIELD fills name with the member's spelling, at with the offset the
// compiler gives it, and expected with the number written by hand, so a failure can name the
// member that moved.
struct FieldAt {
  const char* name;
  size_t at, expected;
};

TEST(TrainRecords, EveryFieldLiesAtItsFileOffset) {
  // Each offset also fixes the room left for the field before it: name starts at 12 and
  // revenueEstimate at 43, which leaves 31 bytes. At the end, statsThisYear has 269 - 253 = 16
  // bytes, statsPastYears has 317 - 269 = 48, and statsLifetime has the 16 that remain up to the
  // record size of 333. A new field must therefore come out of reserved bytes, or every later
  // offset changes.
  const FieldAt train[] = {
      FIELD(Train, firstCar, 0), FIELD(Train, lastCar, 4), FIELD(Train, price, 8), FIELD(Train, name, 12),
      FIELD(Train, revenueEstimate, 43), FIELD(Train, revenueEstimateMinute, 47), FIELD(Train, routeLength, 51),
      FIELD(Train, stopsSlot, 55), FIELD(Train, stopCount, 59), FIELD(Train, currentStop, 60), FIELD(Train, id, 61),
      FIELD(Train, company, 65), FIELD(Train, path.xSlot, 69), FIELD(Train, path.flagsSlot, 85), FIELD(Train, path.capacity, 89),
      FIELD(Train, path.head, 93), FIELD(Train, path.length, 97), FIELD(Train, path.allocated, 101), FIELD(Train, speed, 105),
      FIELD(Train, lastSpeedMinute, 109), FIELD(Train, waitUntil, 113), FIELD(Train, reserved117, 117),
      FIELD(Train, expectedCells, 123), FIELD(Train, cellsSinceStop, 125), FIELD(Train, ownTrackCells, 127),
      FIELD(Train, foreignCount, 129), FIELD(Train, foreignCompany, 130), FIELD(Train, foreignCells, 138),
      FIELD(Train, noRoute, 146), FIELD(Train, replan, 147), FIELD(Train, assembling, 148), FIELD(Train, claimFront, 149),
      FIELD(Train, claimRear, 151), FIELD(Train, halted, 153), FIELD(Train, moveState, 154), FIELD(Train, waitingForTrack, 155),
      FIELD(Train, onMap, 156), FIELD(Train, placeRequested, 157), FIELD(Train, lastStation, 158),
      FIELD(Train, incidentCells, 160), FIELD(Train, wearUnits, 162), FIELD(Train, newLeg, 166), FIELD(Train, runMode, 167),
      FIELD(Train, priority, 168), FIELD(Train, yearBought, 169), FIELD(Train, voice, 171), FIELD(Train, totalWeight, 175),
      FIELD(Train, cargoWeight, 179), FIELD(Train, legCosts, 183), FIELD(Train, flags, 187), FIELD(Train, robbed, 188),
      FIELD(Train, engineYear, 189), FIELD(Train, stepRate, 191), FIELD(Train, stepMinute, 195),
      FIELD(Train, departureMinute, 199), FIELD(Train, lastCellX, 203), FIELD(Train, lastCellY, 205),
      FIELD(Train, gradeSupply, 207), FIELD(Train, wearSupply, 211), FIELD(Train, waterSupply, 215),
      FIELD(Train, speedSetting, 219), FIELD(Train, scheduleYear, 223), FIELD(Train, cellsThisMonth, 225),
      FIELD(Train, circuitStartMinute, 229), FIELD(Train, circuitYears, 233), FIELD(Train, brokenDown, 237),
      FIELD(Train, incidentEnd, 238), FIELD(Train, wrecked, 242), FIELD(Train, territory, 243), FIELD(Train, deleting, 244),
      FIELD(Train, transferStation, 245), FIELD(Train, transferMinute, 247), FIELD(Train, savedMoveState, 251),
      FIELD(Train, reserved252, 252), FIELD(Train, statsThisYear, 253), FIELD(Train, statsPastYears, 269),
      FIELD(Train, statsLifetime, 317),
  };
  // Several wider fields start at odd offsets, such as cellY at 11 and load at 45, so the layout
  // holds only while the record is packed without alignment padding.
  const FieldAt car[] = {
      FIELD(TrainCar, prevCar, 0), FIELD(TrainCar, nextCar, 2), FIELD(TrainCar, train, 4), FIELD(TrainCar, id, 6),
      FIELD(TrainCar, carType, 8), FIELD(TrainCar, cellX, 9), FIELD(TrainCar, cellY, 11), FIELD(TrainCar, prevCellX, 13),
      FIELD(TrainCar, prevCellY, 15), FIELD(TrainCar, ringPos, 17), FIELD(TrainCar, cellLength, 19),
      FIELD(TrainCar, progress, 23), FIELD(TrainCar, subX, 27), FIELD(TrainCar, subY, 31), FIELD(TrainCar, entryDir, 35),
      FIELD(TrainCar, exitDir, 36), FIELD(TrainCar, lane, 37), FIELD(TrainCar, heading, 38), FIELD(TrainCar, onMap, 42),
      FIELD(TrainCar, serial, 43), FIELD(TrainCar, load, 45), FIELD(TrainCar, arrivalDone, 49), FIELD(TrainCar, wheelFrame, 50),
      FIELD(TrainCar, wheelDistance, 52), FIELD(TrainCar, rodFrame, 56), FIELD(TrainCar, rodDistance, 57),
      FIELD(TrainCar, lastSmokeMinute, 61), FIELD(TrainCar, smokeDistance, 65), FIELD(TrainCar, ghost, 69),
      FIELD(TrainCar, atPlatform, 71), FIELD(TrainCar, leftCellX, 72), FIELD(TrainCar, leftCellY, 74),
      FIELD(TrainCar, reserved76, 76),
  };
  // carTypes runs from 4 up to x at 10, which gives it six bytes; y at 12 takes the last two of
  // the 14.
  const FieldAt stop[] = {
      FIELD(TrainStop, station, 0), FIELD(TrainStop, carCount, 2), FIELD(TrainStop, flags, 3),
      FIELD(TrainStop, carTypes, 4), FIELD(TrainStop, x, 10), FIELD(TrainStop, y, 12),
  };
  // EXPECT lets the loops run to the end, so one wrong field size lists every field it displaced.
  // The first name reported is the one just after the cause.
  for (const auto& f : train) EXPECT_EQ(f.at, f.expected) << "Train " << f.name;
  for (const auto& f : car) EXPECT_EQ(f.at, f.expected) << "TrainCar " << f.name;
  for (const auto& f : stop) EXPECT_EQ(f.at, f.expected) << "TrainStop " << f.name;
  // Offsets say nothing about the end of the last field, so the sizes are checked too. In
  // TrainCar, reserved76 must fill three bytes, 76 + 3 = 79.
  EXPECT_EQ(sizeof(Train), 333u);
  EXPECT_EQ(sizeof(TrainCar), 79u);
  EXPECT_EQ(sizeof(TrainStop), 14u);
}
#undef FIELD

}  // namespace
