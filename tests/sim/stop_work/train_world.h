// The world of the stop-work and train-cost tests: the real pools and
// tables on a 24 x 24 map, the fakes reset, a neutral scenario header, the
// year 1850 and one company, the local one.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_state.h"
#include "sim/train.h"
#include "stop_work_fakes.h"
#include "test_records.h"
#include "trains_fakes.h"
#include "world/scenario_settings.h"
#include "world/world_fakes.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

class TrainWorld : public ::testing::Test {
 protected:
  static constexpr i32 kYear = 1850;
  static constexpr i32 kNow = 1000000;
  void SetUp() override {
    DeriveWorldTables();
    MakeTestWorld(24, 24);
    trainfakes::Reset();
    stopfakes::Reset();
    memset(static_cast<void*>(&gScenarioSettings), 0, sizeof gScenarioSettings);
    gGameState.Date.year = kYear;
    gGameState.Minute = kNow;
    company = AddTestCompany(true);
    gLocalCompanyId = company;
  }
  void TearDown() override {
    while (gTrainPool->GetCount() > 0) DeleteTrain(gTrainPool->GetNthId(0));
    DestroyTestWorld();
    gLocalCompanyId = 0;
  }
  i32 company = 0;
};
