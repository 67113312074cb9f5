// The synch check: every machine summarises the world at the same day end;
// the host compares the summaries of one minute and reseeds everybody when
// they differ.
#include <cmath>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "display_settings.h"
#include "engine/engine_state.h"
#include "engine/language.h"
#include "engine/random.h"
#include "gui/window_manager.h"
#include "net/messages.h"
#include "net/session_records.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/synch.h"

namespace {

enum : i32 {
  SYNCH_SLOTS = 100,
  TEXT_SYNCH_ERROR = 2320,
  SYNCH_MESSAGE_MS = 5000,
  SEED_MAX = 100000,
  // Each difference has its own bit, so one number names them all: company money and trains
  // together give 2 + 8 = 10.
  REPORT_SEEDS = 1,
  REPORT_COMPANY_MONEY = 2,
  REPORT_PLAYER_MONEY = 4,
  REPORT_TRAINS = 8,
  REPORT_BUILDINGS = 16,
};
constexpr f64 kMoneyTolerance = 0.1;

struct FVN_PACKED SynchSlot {
  u8 valid;
  u8 index;  // the reporting player's 0-based place in the session table
  SynchSnapshot snapshot;
};
FVN_RECORD_SIZE(SynchSlot, 32);

// Holds the snapshots of all players and minutes mixed together. CheckSynch alone fills it and
// overwrites the entry with the lowest minute.
SynchSlot gSynchSlots[SYNCH_SLOTS];
// While false, the slots' contents are stale, and CheckSynch zeroes them before its next use.
bool gSynchTableValid = false;

// Switches on both the daily snapshots and the comparison of the seeds. Without display settings
// it is off.
bool DailySynch() { return gDisplaySettings && gDisplaySettings->debugSynch; }

// The differences of two snapshots of one minute, printed stored value first.
i32 ReportDifferences(const SynchSnapshot& stored, const SynchSnapshot& now) {
  printf("Synch Error!\n");
  i32 bits = 0;
  if (DailySynch() && stored.seedLow != now.seedLow) {
    bits |= REPORT_SEEDS;
    printf("\trandseeds: 0x%x, 0x%x\n", stored.seedLow, now.seedLow);
  }
  if (std::fabs(stored.companySum - now.companySum) > kMoneyTolerance) {
    bits |= REPORT_COMPANY_MONEY;
    printf("\tallCompanyMoney: %f, %f\n", stored.companySum, now.companySum);
  }
  if (std::fabs(stored.playerSum - now.playerSum) > kMoneyTolerance) {
    bits |= REPORT_PLAYER_MONEY;
    printf("\tallPlayerMoney: %f, %f\n", stored.playerSum, now.playerSum);
  }
  if (stored.trainSum != now.trainSum) {
    bits |= REPORT_TRAINS;
    printf("\tallTrainSynchValues: 0x%x, 0x%x\n", static_cast<u32>(stored.trainSum), static_cast<u32>(now.trainSum));
  }
  if (stored.buildingSum != now.buildingSum) {
    bits |= REPORT_BUILDINGS;
    printf("\tallBuildingSynchValues: 0x%x, 0x%x\n", static_cast<u32>(stored.buildingSum),
           static_cast<u32>(now.buildingSum));
  }
  fflush(stdout);
  return bits;
}

}  // namespace

void InvalidateSynchTable() { gSynchTableValid = false; }

// Compares the new snapshot with every stored one of the same minute, then stores it. With a
// single human there is nobody to compare with, and a sender outside the session table is ignored.
void CheckSynch(i32 playerId, const u8* bytes) {
  if (!bytes || CountHumanPlayers() <= 1) return;
  if (!gSynchTableValid) {
    memset(gSynchSlots, 0, sizeof gSynchSlots);
    gSynchTableValid = true;
  }
  const i32 index = GetSessionPlayerIndex(playerId);
  if (index < 0) return;
  SynchSlot slot = {};
  slot.valid = 1;
  slot.index = static_cast<u8>(index);
  memcpy(&slot.snapshot, bytes, sizeof slot.snapshot);

  bool differs = false;
  i32 bits = 0;
  i32 oldest = 0;
  for (i32 i = 0; i < SYNCH_SLOTS; ++i) {
    const SynchSlot& stored = gSynchSlots[i];
    const i32 minute = stored.valid ? stored.snapshot.minute : 0;
    const i32 oldestMinute = gSynchSlots[oldest].valid ? gSynchSlots[oldest].snapshot.minute : 0;
    // An empty slot counts as minute 0, so free slots fill first, the lowest index winning a tie.
    // With only slot 0 used at minute 1440, slot 1 is chosen.
    if (minute < oldestMinute) oldest = i;
    if (!stored.valid || stored.snapshot.minute != slot.snapshot.minute) continue;
    // The first four bytes are skipped on both sides; the minutes are already known to be equal.
    const u8* a = reinterpret_cast<const u8*>(&stored.snapshot) + 4;
    const u8* b = reinterpret_cast<const u8*>(&slot.snapshot) + 4;
    if (memcmp(a, b, SYNCH_SUMS_BYTES) == 0) continue;
    differs = true;
    bits |= ReportDifferences(stored.snapshot, slot.snapshot);
  }
  // Stored only after the scan, so the snapshot is never compared with itself.
  gSynchSlots[oldest] = slot;
  // The byte comparison is stricter than the report: money sums 0.05 apart differ in bytes but set
  // no bit, so nobody is reseeded.
  if (!differs || bits == 0) return;
  char number[16], text[256];
  snprintf(number, sizeof number, "%d", bits);
  FormatText(text, sizeof text, "%1 - %2", GetText(TEXT_SYNCH_ERROR), number);
  SetCentreMessage(text, 1, SYNCH_MESSAGE_MS);
  PostNewRandomSeed();
}

// The table is invalidated first, so that snapshots from before the new seed are not compared with
// later ones. The seed is drawn here once and travels inside the command.
void PostNewRandomSeed() {
  InvalidateSynchTable();
  u8 command[16] = {};
  StoreLe32(&command[0], CMD_SET_RANDOM_SEED);
  StoreLe32(&command[4], sizeof command);
  StoreLe32(&command[12], static_cast<u32>(LocalRandomRange(1, SEED_MAX)));
  PostGameCommand(command);
}

void SubmitSynchSnapshot() {
  if (!gSessionOpen) return;
  // Normally one snapshot is taken when the day is 1; with the debug setting, one at each call.
  if (gGameState.Date.day != 1 && !DailySynch()) return;
  SynchSnapshot snapshot;
  ComputeSynchSnapshot(&snapshot);
  u8 bytes[SYNCH_SNAPSHOT_BYTES];
  memcpy(bytes, &snapshot, sizeof bytes);
  // The host's own snapshot takes the same path through CheckSynch as those that arrive from the
  // others.
  if (IsSessionHost()) {
    CheckSynch(GetLocalSessionPlayerId(), bytes);
  } else {
    SendNetMessage(NET_SYNCH, GetHostPlayerId(), bytes, sizeof bytes);
  }
}
