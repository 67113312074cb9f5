/*
 * Gives each lobby test a known starting state and ways to describe a scenario. SetUp redirects
 * the folders, empties the command queue and resets the setup record; a test then supplies seats
 * either as a file through PutScenario or directly in memory through UseSeats. Both go through
 * WriteSeats, so the two routes lay out the header identically. Layout and SetupBytes read the
 * shared gGameSetup back, as short text or as raw bytes for comparison.
 */
#include "lobby_fixture.h"

#include <cstdlib>
#include <cstring>

#include "byte_order.h"
#include "engine/tarn/tarn.h"
#include "screens/game_files.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "world/world_pools.h"

namespace {

// The header's derived counts of a seat table (players, humans, computers;
// fewest then most), as the editor's players page works them out.
void DeriveCounts(const std::vector<SeatSpec>& seats, i32 counts[6]) {
  // ValleySeats gives players 1 to 3, humans 1 to 3 and computers 0 to 2. A required seat open to
  // both sides raises the fewest players but neither the fewest humans nor the fewest computers,
  // since either side could fill it.
  for (i32 k = 0; k < 6; ++k) counts[k] = 0;
  for (const SeatSpec& s : seats) {
    counts[0] += !s.optional;
    counts[1] += 1;
    counts[2] += !s.optional && !s.computer;
    counts[3] += s.human;
    counts[4] += !s.optional && !s.human;
    counts[5] += s.computer;
  }
}

void WriteSeats(u8* header, const std::vector<SeatSpec>& seats, const std::vector<u8>& allowed) {
  i32 counts[6];
  DeriveCounts(seats, counts);
  // Six little-endian counts fill bytes 336 to 359, then 32 seat entries of 5 bytes fill 360 to
  // 519. More than 32 seats would run into the personality flags that follow.
  for (i32 k = 0; k < 6; ++k) StoreLe32(header + 336 + 4 * k, static_cast<u32>(counts[k]));
  memset(header + 360, 0, 160);
  for (size_t i = 0; i < seats.size(); ++i) {
    u8* e = header + 360 + 5 * i;
    e[0] = seats[i].personality;
    e[1] = seats[i].optional;
    e[2] = seats[i].computer;
    e[3] = seats[i].human;
    e[4] = 1;
  }
  header[520] = 0;
  // Personality k has its flag at byte 520 + k, for k from 1 to 40. An allowed list of 5, 9 and 12
  // sets only bytes 525, 529 and 532.
  for (i32 k = 1; k < 41; ++k) header[520 + k] = allowed.empty() ? 1 : 0;
  for (u8 k : allowed) header[520 + k] = 1;
}

}  // namespace

std::vector<SeatSpec> ValleySeats() { return {{0, false, false, true}, {0, true, true, true}, {0, true, true, true}}; }

void LobbyTest::SetUp() {
  lobbyfakes::Reset();
  oldHome_ = getenv("HOME") ? getenv("HOME") : "";
  setenv("HOME", home_.path().c_str(), 1);
  setenv("FVN_DATA", install_.path().c_str(), 1);
  tarn_setgameinfo("fvn", "1", "fvn");
  tarn_initpaths("/nonexistent/fvn");
  // The pools are made once and outlive a test, so commands queued by an earlier test have to be
  // dropped here.
  if (!gScheduledCommandPool) CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
  while (PeekScheduledCommand()) DropFirstScheduledCommand();
  gGameStarted = 0;
  gGameState.Minute = 0;
  memset(static_cast<void*>(&gScenarioSettings), 0, sizeof gScenarioSettings);
  ResetGameSetup();
  // Set after the reset so that the reset cannot replace it; a fixed seed keeps seeded choices
  // repeatable.
  gGameSetup.seed = 12345;
}

void LobbyTest::TearDown() {
  while (PeekScheduledCommand()) DropFirstScheduledCommand();
  gSessionOpen = 0;
  unsetenv("FVN_DATA");
  setenv("HOME", oldHome_.c_str(), 1);
}

void LobbyTest::PutScenario(const std::string& name, const std::string& title, const std::vector<SeatSpec>& seats,
                            const std::vector<u8>& allowed, i32 startYear) {
  GameFileFields fields;
  fields.title = title;
  fields.startYear = startYear;
  std::vector<u8> bytes = MakeGameFileBytes(fields);
  WriteSeats(bytes.data(), seats, allowed);
  WriteGameFile(install_.path() + "/maps/" + name + ".mp2", bytes, false);
}

void LobbyTest::UseSeats(const std::vector<SeatSpec>& seats, const std::vector<u8>& allowed) {
  // The struct is filled as raw header bytes, and the counts just written are then read back
  // through its named fields.
  WriteSeats(reinterpret_cast<u8*>(&gScenarioSettings), seats, allowed);
  const ScenarioSettings& h = gScenarioSettings;
  SetLimits(h.fewestPlayers, h.mostPlayers, h.fewestHumans, h.mostHumans, h.fewestComputers, h.mostComputers);
}

void LobbyTest::SetLimits(i32 minPlayers, i32 maxPlayers, i32 minHumans, i32 maxHumans, i32 minComputers,
                          i32 maxComputers) {
  gGameSetup.minPlayers = static_cast<u8>(minPlayers);
  gGameSetup.maxPlayers = static_cast<u8>(maxPlayers);
  gGameSetup.minHumans = static_cast<u8>(minHumans);
  gGameSetup.maxHumans = static_cast<u8>(maxHumans);
  gGameSetup.minComputers = static_cast<u8>(minComputers);
  gGameSetup.maxComputers = static_cast<u8>(maxComputers);
}

std::string LobbyTest::Layout() {
  std::string text;
  // Finding the last taken seat first leaves out trailing free seats while inner ones still show:
  // human 0 in seat 0 and computer 1 in seat 2 give "h0 - c1". No taken seat gives an empty text.
  i32 last = -1;
  for (i32 i = 0; i < GAME_SETUP_SEATS; ++i)
    if (gGameSetup.seats[i].flags & SEAT_TAKEN) last = i;
  for (i32 i = 0; i <= last; ++i) {
    const GameSeat seat = gGameSetup.seats[i];
    if (!text.empty()) text += ' ';
    if (!(seat.flags & SEAT_TAKEN))
      text += '-';
    else if (seat.humanIndex >= 0)
      text += "h" + std::to_string(seat.humanIndex);
    else
      text += "c" + std::to_string(seat.computerIndex);
  }
  return text;
}

std::vector<u8> LobbyTest::SetupBytes() {
  const u8* b = reinterpret_cast<const u8*>(&gGameSetup);
  return std::vector<u8>(b, b + sizeof gGameSetup);
}
