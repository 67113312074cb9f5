// A fixture for the clock's isolated tests: fakes reset, single play, and a
// helper that puts the clock at a date without the date-setting passes.
#pragma once

#include <gtest/gtest.h>

#include <cstring>

#include "sim/game_clock.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim_fakes.h"
#include "world/scenario_settings.h"

// Gives each test an empty set of fakes, a zeroed game state and a few scenario settings, then
// offers helpers that add records to the vectors the fake lookups read. AddCompany and AddPlayer
// also enter the id in the game state's active lists, which AddTrain and AddStation do not do.
class ClockTest : public ::testing::Test {
 protected:
  void SetUp() override {
    simfakes::Reset();
    memset(&gGameState, 0, sizeof gGameState);
    gCommandQueueBusy = 0;
    gNetworksDirty = 0;
    gAutosaveDue = 0;
    gScenarioSettings.mapWidth = 64;
    gScenarioSettings.priceLevel = 100;
    gScenarioSettings.inflationRate = 0.005f;
  }
  void TearDown() override { simfakes::Reset(); }

  // The date is derived from the minute, so the two agree.
  static void SetClock(i32 year, i32 month, i32 day, i32 hour, i32 minute) {
    gGameState.Minute = DateToMinutes(year, month, day, hour, minute);
    gGameState.Date = MinutesToGameDate(gGameState.Minute);
  }
  static GameDate Today() { return gGameState.Date; }
  // The reference leads into the vector and may lapse when another company is added, so finish
  // with it first or look the company up again.
  static Company& AddCompany(i32 id) {
    Company c{};
    c.id = id;
    c.active = 1;
    simfakes::companies.push_back(c);
    gGameState.gActiveCompanies.ids[gGameState.gActiveCompanies.count++] = static_cast<u16>(id);
    return simfakes::companies.back();
  }
  static Player& AddPlayer(i32 id, f64 cash) {
    Player p{};
    p.id = id;
    p.active = 1;
    p.cash = cash;
    simfakes::players.push_back(p);
    gGameState.gActivePlayers.ids[gGameState.gActivePlayers.count++] = static_cast<u16>(id);
    return simfakes::players.back();
  }
  static Train& AddTrain(i32 id, i32 company = 1) {
    Train t{};
    t.id = id;
    t.company = company;
    simfakes::trains.push_back(t);
    return simfakes::trains.back();
  }
  static Station& AddStation(i32 id) {
    Station s{};
    s.id = id;
    simfakes::stations.push_back(s);
    return simfakes::stations.back();
  }
  // Counts entries equal to the whole text, arguments included: "RunTrainMonth" does not match
  // RunTrainMonth(0).
  static i32 Count(const std::string& name) {
    i32 n = 0;
    for (const std::string& call : simfakes::calls) n += call == name;
    return n;
  }
};
