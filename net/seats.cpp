// Seat assignment: see seats.h.
#include "net/seats.h"

#include <algorithm>

#include "engine/random.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "sim/local_selection.h"
#include "sim/personalities.h"
#include "world/scenario_settings.h"

namespace {

// The seats are copied out and in: they are members of a packed record.
GameSeat LoadSeat(i32 i) { return gGameSetup.seats[i]; }
void StoreSeat(i32 i, const GameSeat& seat) { gGameSetup.seats[i] = seat; }

bool Taken(const GameSeat& seat) { return (seat.flags & SEAT_TAKEN) != 0; }

void FreeSeat(i32 i) {
  GameSeat seat = LoadSeat(i);
  seat.humanIndex = -1;
  seat.computerIndex = -1;
  seat.flags = static_cast<u8>(seat.flags & ~SEAT_TAKEN);
  StoreSeat(i, seat);
}

void SeatPlayer(i32 i, i32 human, i32 computer) {
  GameSeat seat = LoadSeat(i);
  seat.humanIndex = static_cast<i8>(human);
  seat.computerIndex = static_cast<i8>(computer);
  seat.flags = static_cast<u8>(seat.flags | SEAT_TAKEN);
  StoreSeat(i, seat);
}

void FreeAllSeats() {
  for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) FreeSeat(i);
}

// Seat i holds human i for i below h, computer i - h below h + c; the rest are free.
void LayOutPlainly(i32 humans, i32 computers) {
  for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) {
    if (i < humans)
      SeatPlayer(i, i, -1);
    else if (i < humans + computers)
      SeatPlayer(i, -1, i - humans);
    else
      FreeSeat(i);
  }
}

bool Within(i32 value, i32 lo, i32 hi) { return value >= lo && value <= hi; }

ScenarioSeat ScenarioSeatAt(i32 i) { return gScenarioSettings.seats[i]; }

// One trial step that seats player j of a side. Three passes over the seats
// open to that side whose index of that side is -1 or that are free: a free
// seat closed to the other side, any free seat, then a seat without a player
// of this side's kind (a computer may so take a human's seat). -1 when no
// seat is found.
i32 FindTrialSeat(bool human) {
  for (i32 pass = 0; pass < 3; ++pass) {
    for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) {
      const GameSeat seat = LoadSeat(i);
      const ScenarioSeat open = ScenarioSeatAt(i);
      const i32 own = human ? seat.humanIndex : seat.computerIndex;
      if (!(human ? open.humanAllowed : open.computerAllowed)) continue;
      if (own != -1 && Taken(seat)) continue;
      const bool fits = pass == 0   ? !Taken(seat) && !(human ? open.computerAllowed : open.humanAllowed)
                        : pass == 1 ? !Taken(seat)
                                    : seat.computerIndex == -1;
      if (fits) return i;
    }
  }
  return -1;
}

// Seats the first unseated player of the side (0..wanted - 1); false when
// it finds no seat.
bool SeatOneMore(bool human, i32 wanted) {
  i32 j = 0;
  while (j < wanted && FindSeat(human ? 1 : 0, j) >= 0) ++j;
  const i32 i = j < wanted ? FindTrialSeat(human) : -1;
  if (i < 0) return false;
  if (human)
    SeatPlayer(i, j, -1);
  else
    SeatPlayer(i, -1, j);
  return true;
}

// The single machine's trial; true when every human and computer is seated.
bool FillSeatsByTrial(i32 humans, i32 computers) {
  for (i32 steps = 0;; ++steps) {
    i32 seatedHumans = 0, seatedComputers = 0;
    for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) {
      const GameSeat seat = LoadSeat(i);
      if (!Taken(seat)) continue;
      if (seat.humanIndex >= 0)
        ++seatedHumans;
      else if (seat.computerIndex >= 0)
        ++seatedComputers;
    }
    if (seatedHumans == humans && seatedComputers == computers) return true;
    if (steps == SEAT_TRIAL_STEPS) return false;
    if (seatedHumans > humans) {
      for (i32 i = 0; i < GAME_SETUP_SEATS; ++i)
        if (LoadSeat(i).humanIndex >= humans) FreeSeat(i);
    } else if (seatedHumans < humans) {
      if (!SeatOneMore(true, humans)) FreeAllSeats();
    } else if (seatedComputers > computers) {
      for (i32 i = 0; i < GAME_SETUP_SEATS; ++i)
        if (LoadSeat(i).computerIndex >= computers) FreeSeat(i);
    } else if (!SeatOneMore(false, computers)) {
      FreeAllSeats();
    }
  }
}

}  // namespace

void AssignPlayerSlots(i32 reclamp) {
  if (gSetupStatus != SETUP_FITS && gSetupStatus != SETUP_MISFIT) return;
  const GameSetup& g = gGameSetup;
  const i32 humans = CountHumanPlayers();
  i32 computers = g.opponents;
  if (gSessionOpen) {
    if (!Within(humans, g.minHumans, g.maxHumans)) {
      gSetupStatus = SETUP_MISFIT;
      return;
    }
    computers = std::max(std::min(computers, g.maxPlayers - humans), g.minPlayers - humans);
    computers = std::clamp(computers, 0, std::max(GAME_SETUP_SEATS - humans, 0));
    gGameSetup.opponents = static_cast<u8>(computers);
    LayOutPlainly(humans, computers);
    SetSeatDefaults(1);
    return;
  }
  if (reclamp) {
    computers = std::clamp(computers, static_cast<i32>(g.minComputers), static_cast<i32>(g.maxComputers));
    computers = std::min(computers, GAME_SETUP_SEATS - humans);
    computers = std::min(computers, g.maxPlayers - humans);
    computers = std::max(computers, g.minPlayers - humans);
  }
  gGameSetup.opponents = static_cast<u8>(std::clamp(computers, 0, static_cast<i32>(GAME_SETUP_SEATS)));
  gSetupStatus = SETUP_FITS;
  if (Within(humans, g.minHumans, g.maxHumans) && Within(computers, g.minComputers, g.maxComputers)) {
    if (reclamp) FreeAllSeats();
    if (FillSeatsByTrial(humans, computers)) {
      SetSeatDefaults(reclamp);
      return;
    }
  }
  LayOutPlainly(std::min(humans, static_cast<i32>(GAME_SETUP_SEATS)), 0);
  gSetupStatus = SETUP_MISFIT;
}

void SetSeatDefaults(i32 take) {
  for (i32 i = 0; take && i < GAME_SETUP_SEATS; ++i) {
    GameSeat seat = LoadSeat(i);
    const u8 personality = ScenarioSeatAt(i).personality;
    seat.personality = personality < PERSONALITY_COUNT ? personality : 0;
    StoreSeat(i, seat);
  }
  for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) {
    GameSeat seat = LoadSeat(i);
    if (!Taken(seat)) continue;
    const bool computer = seat.humanIndex < 0;
    if (seat.personality != 0 && !(gSessionOpen && computer)) continue;
    // In a session every machine must agree, so the seat decides.
    seat.personality = static_cast<u8>(gSessionOpen ? i + 1 : PickRandomPersonality());
    StoreSeat(i, seat);
  }
}

i32 PickRandomPersonality() {
  bool used[PERSONALITY_COUNT] = {};
  used[0] = true;
  const i32 first = std::clamp(gScenarioSettings.mostPlayers, 0, static_cast<i32>(GAME_SETUP_SEATS));
  for (i32 i = 0; i < first; ++i) {
    const u8 p = LoadSeat(i).personality;
    if (p < PERSONALITY_COUNT) used[p] = true;
  }
  auto candidate = [&](i32 k, bool allowedOnly) {
    return !used[k] && (!allowedOnly || gScenarioSettings.personalityAvailable[k] != 0);
  };
  bool allowedOnly = true;
  i32 count = 0;
  for (i32 k = 1; k < PERSONALITY_COUNT; ++k) count += candidate(k, true);
  if (count == 0) {
    allowedOnly = false;
    for (i32 k = 1; k < PERSONALITY_COUNT; ++k) count += candidate(k, false);
  }
  if (count == 0) return 1;
  i32 n = SeededRandomRange(gGameSetup.seed, 0, count - 1);
  for (i32 k = 1; k < PERSONALITY_COUNT; ++k)
    if (candidate(k, allowedOnly) && n-- == 0) return k;
  return 1;
}

i32 FindSeat(i32 human, i32 index) {
  for (i32 i = 0; i < GAME_SETUP_SEATS; ++i) {
    const GameSeat seat = LoadSeat(i);
    if (Taken(seat) && (human ? seat.humanIndex : seat.computerIndex) == index) return i;
  }
  return -1;
}

bool FitsPlayerLimits(i32 humans, i32 computers) {
  const GameSetup& g = gGameSetup;
  return Within(humans, g.minHumans, g.maxHumans) && Within(computers, g.minComputers, g.maxComputers) &&
         Within(humans + computers, g.minPlayers, g.maxPlayers);
}

void AddOpponent() {
  if (CountHumanPlayers() + gGameSetup.opponents >= GAME_SETUP_SEATS) return;
  ++gGameSetup.opponents;
  AssignPlayerSlots(0);
  RefreshSeatList();
}

void RemoveOpponent() {
  if (gGameSetup.opponents == 0) return;
  --gGameSetup.opponents;
  AssignPlayerSlots(0);
  RefreshSeatList();
}
