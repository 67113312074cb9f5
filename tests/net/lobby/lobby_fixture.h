// The lobby's fixture: temporary preferences and install folders as the
// game's search roots, the command pools, a fresh setup record, and scenario
// files whose seat table and limits a test gives.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "lobby_fakes.h"
#include "net/game_setup.h"
#include "support/temp_dir.h"
#include "world/scenario_settings.h"

// A seat of a scenario's table: its personality and who may take it.
struct SeatSpec {
  u8 personality;
  bool optional, computer, human;
};
// The seats of the sample's example: the first required and human only, two
// more optional and open to both.
std::vector<SeatSpec> ValleySeats();

class LobbyTest : public ::testing::Test {
 public:
  void SetUp() override;
  void TearDown() override;

  // "maps/<name>.mp2" in the install folder, titled title, with the seat
  // table, the counts it derives (as the editor's save keeps them), the
  // personalities computers may take (all when empty) and a start year.
  void PutScenario(const std::string& name, const std::string& title, const std::vector<SeatSpec>& seats,
                   const std::vector<u8>& allowed = {}, i32 startYear = 1850);
  // The same header straight into gScenarioSettings, and the limits it
  // derives into gGameSetup, as choosing the file gives them.
  void UseSeats(const std::vector<SeatSpec>& seats, const std::vector<u8>& allowed = {});
  // Sets the six limits of gGameSetup: players, humans, computers (fewest, most).
  void SetLimits(i32 minPlayers, i32 maxPlayers, i32 minHumans, i32 maxHumans, i32 minComputers, i32 maxComputers);
  // The taken seats as "h0 c1 c0 -" (human, computer, free), up to the last taken one.
  static std::string Layout();
  static std::vector<u8> SetupBytes();

 protected:
  TempDir home_, install_;
  std::string oldHome_;
};
