// The saved records' byte layouts: the compile-time checks live in the
// headers; these cases check what a file writer sees through raw bytes.
#include <gtest/gtest.h>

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

template <typename T>
T ReadAt(const void* record, size_t offset) {
  T value;
  memcpy(&value, static_cast<const u8*>(record) + offset, sizeof value);
  return value;
}

TEST(GameStateRecord, SpeedAndActiveListsLieAtTheirFileOffsets) {
  GameState saved = gGameState;
  memset(&gGameState, 0, sizeof gGameState);
  gGameState.Speed = 7;
  gGameState.gActiveCompanies.count = 2;
  gGameState.gActiveCompanies.ids[1] = 0x1234;
  gGameState.gActivePlayers.ids[31] = 0xBEEF;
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
  car.load = 0x01020304;
  car.cellY = -2;
  EXPECT_EQ(ReadAt<i32>(&car, 45), 0x01020304);
  EXPECT_EQ(ReadAt<i16>(&car, 11), -2);

  CargoLoad load = {};
  load.waitingStation = 77;
  load.car = 9;
  EXPECT_EQ(ReadAt<u16>(&load, 17), 77);
  EXPECT_EQ(ReadAt<u16>(&load, 5), 9);

  Company company = {};
  company.territories[31].rights = 4;
  EXPECT_EQ(ReadAt<u8>(&company, 1145 + 493 * 31), 4);

  Train train = {};
  train.path.capacity = 32;
  EXPECT_EQ(ReadAt<i32>(&train, 89), 32);
}

}  // namespace
