#include "sim/command_batch.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/frame_pacing.h"
#include "engine/platform.h"
#include "net/session.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/game_time.h"
#include "sim/sim_services.h"
#include "world/world_pools.h"

i32 gHostChanged = 0;
i32 gGrantsEnabled = 0;
i32 gScenarioStarting = 0;
i32 gBatchSequence = 0;
i32 gHostGrantMinute = 0;
i32 gLastBatchTicks = 0;
i32 gGrantedMinute = 0;
i32 gCommandCatchUpMinute = 0;
i32 gRefusedBatches = 0;
i32 gDroppedBatches = 0;

namespace {

enum : i32 {
  BATCH_BUFFER_STEP = 5000,  // the send buffer grows by this much
  ENTRY_HEADER_SIZE = 3,     // u8 type, u16 length
  ENTRY_SIZE_DIFFERENCE = 9, // command size - entry length: the 12-byte header less the entry's 3
};

// The last batch this machine applied, or the host's last batch when it
// was admitted; 0 before the first.
i32 gLastAppliedBatch = 0;

i32 SequenceOf(const u8* batch) { return LoadLeI32(batch); }
// How far a batch lies beyond the last applied (1: due).
i64 AheadOfApplied(const u8* batch) { return static_cast<i64>(SequenceOf(batch)) - gLastAppliedBatch; }

// The bytes the parked batches hold.
i64 ParkedBytes() {
  i64 total = 0;
  for (int id = gParkedBatchPool->GetFirstId(); id != 0; id = gParkedBatchPool->GetNextId(id))
    total += GetParkedBatch(id)->length;
  return total;
}

void DropParkedBatch(int id) {
  DeleteParkedBatch(id);
  ++gDroppedBatches;
}

// The parked batch farthest ahead, 0 when none is parked.
int FarthestParkedBatch() {
  int farthest = 0;
  for (int id = gParkedBatchPool->GetFirstId(); id != 0; id = gParkedBatchPool->GetNextId(id))
    if (!farthest || SequenceOf(GetParkedBatch(id)->batch) > SequenceOf(GetParkedBatch(farthest)->batch)) farthest = id;
  return farthest;
}

// Parks an owned copy of a batch that is not due yet; refused (0) when it is
// too far ahead, when one of its number is parked already, or when the room
// (count and bytes) cannot be made by letting batches farther ahead give way.
i32 Park(i32 length, const u8* batch) {
  if (!gParkedBatchPool || AheadOfApplied(batch) > MAX_BATCHES_AHEAD || length > MAX_PARKED_BATCH_BYTES) return 0;
  for (int id = gParkedBatchPool->GetFirstId(); id != 0; id = gParkedBatchPool->GetNextId(id))
    if (SequenceOf(GetParkedBatch(id)->batch) == SequenceOf(batch)) return 0;
  while (gParkedBatchPool->GetCount() >= MAX_PARKED_BATCHES || ParkedBytes() + length > MAX_PARKED_BATCH_BYTES) {
    const int farthest = FarthestParkedBatch();
    if (!farthest || SequenceOf(GetParkedBatch(farthest)->batch) < SequenceOf(batch)) return 0;
    DropParkedBatch(farthest);
  }
  u8* copy = static_cast<u8*>(malloc(static_cast<size_t>(length)));
  if (!copy) return 0;
  memcpy(copy, batch, static_cast<size_t>(length));
  const int id = gParkedBatchPool->Add(nullptr);
  ParkedBatch* entry = id ? GetParkedBatch(id) : nullptr;
  if (!entry) {
    free(copy);
    return 0;
  }
  entry->length = length;
  entry->batch = copy;
  return 1;
}

i32 ClampToI32(i64 v) {
  return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX));
}

}  // namespace

i32 CheckCommandBatch(i32 length, const u8* batch) {
  if (!batch || length < BATCH_HEADER_SIZE || LoadLeI32(batch) < 1) return 0;
  for (i32 at = BATCH_HEADER_SIZE; at < length;) {
    const i32 left = length - at;
    if (left < ENTRY_HEADER_SIZE) return 0;
    const i32 entryLength = LoadLe16(batch + at + 1);
    if (entryLength < ENTRY_HEADER_SIZE || entryLength > left) return 0;
    const i32 size = GameCommandSize(batch[at]);
    if (size == 0 || entryLength + ENTRY_SIZE_DIFFERENCE != size) return 0;
    at += entryLength;
  }
  return 1;
}

// --- The last batch applied -------------------------------------------------

i32 ResetBatchSequences() {
  gLastAppliedBatch = 0;
  return 0;
}

void RecordBatchSequence(i32 sequence) { gLastAppliedBatch = sequence; }

i32 IsBatchDue(const u8* batch) { return AheadOfApplied(batch) == 1; }

void TakeNewHostsBatches(i32 thisMachineHosts) {
  if (thisMachineHosts) gBatchSequence = 0;
  gLastAppliedBatch = 0;
  // Left parked, one would run once the new host's numbers reach its own.
  for (int id = gParkedBatchPool ? gParkedBatchPool->GetFirstId() : 0; id != 0; id = gParkedBatchPool->GetFirstId())
    DeleteParkedBatch(id);
}

// --- Grants -----------------------------------------------------------------

i32 GetGrantedMinute(i32) { return gGrantedMinute != 0 ? gGrantedMinute : gGameState.Minute; }

void SetGrantedMinute(i32 minute) { gGrantedMinute = minute; }

// --- Sending ----------------------------------------------------------------

void SendCommandBatch() {
  if (!IsSessionHost() || gScenarioStarting || (gGameStarted && !gGrantsEnabled) || CountHumanPlayers() <= 1) return;
  const u32 now = PlatformTicks();
  if (!PeekPendingCommand() && now - static_cast<u32>(gLastBatchTicks) < BATCH_IDLE_MS) return;

  std::vector<u8> message(BATCH_BUFFER_STEP);
  size_t used = BATCH_HEADER_SIZE;
  for (const u8* command = PeekPendingCommand(); command; command = PeekPendingCommand()) {
    const i32 size = LoadLeI32(command + 4);  // well formed: checked when queued
    const size_t entryLength = static_cast<size_t>(size - ENTRY_SIZE_DIFFERENCE);
    while (used + entryLength > message.size()) message.resize(message.size() + BATCH_BUFFER_STEP);
    message[used] = command[0];
    StoreLe16(&message[used + 1], static_cast<u16>(entryLength));
    memcpy(&message[used + ENTRY_HEADER_SIZE], command + GAME_COMMAND_HEADER_SIZE,
           static_cast<size_t>(size - GAME_COMMAND_HEADER_SIZE));
    used += entryLength;
    DropFirstPendingCommand();
  }

  gLastBatchTicks = static_cast<i32>(now);
  ++gBatchSequence;
  i32 executeAt = 0, grant = 0;
  if (gGrantsEnabled) {
    executeAt = gHostGrantMinute;
    i64 g = static_cast<i64>(gGameState.Minute) + 1 + GameMinutesForMs(2000);
    const bool tookOver = gHostChanged != 0;
    if (tookOver) {
      gHostChanged = 0;
      g += GameMinutesForMs(8000);
      g = std::max<i64>(g, static_cast<i64>(GetGrantedMinute(0)) + 1);
    }
    grant = ClampToI32(std::max<i64>(g, gHostGrantMinute));
    gHostGrantMinute = grant;
    // A new host never granted anything, and the others may have been granted
    // further than it was: its first commands run at its own first grant,
    // which no machine can have passed.
    if (tookOver) executeAt = grant;
  } else {
    gHostGrantMinute = 0;
    gCommandCatchUpMinute = 0;
  }
  StoreLe32(&message[0], static_cast<u32>(gBatchSequence));
  StoreLe32(&message[4], static_cast<u32>(executeAt));
  StoreLe32(&message[8], static_cast<u32>(grant));

  SendNetMessage(NET_COMMAND_BATCH, NET_ALL_PLAYERS, message.data(), static_cast<i32>(used));
  // The host's own copy, as its message dispatcher would hand it on.
  ReceiveCommandBatch(static_cast<i32>(used), message.data());
}

// --- Receiving --------------------------------------------------------------

void ReceiveCommandBatch(i32 length, const u8* batch) {
  if (!CheckCommandBatch(length, batch)) {
    ++gRefusedBatches;
    return;
  }
  if (IsBatchDue(batch))
    ApplyCommandBatch(length, batch);
  else if (AheadOfApplied(batch) <= 0 || !Park(length, batch))  // at or below: a copy, or a forgery
    ++gDroppedBatches;
  ApplyParkedBatches();
}

void ApplyParkedBatches() {
  if (!gParkedBatchPool) return;
  bool applied = true;
  while (applied) {
    applied = false;
    for (int id = gParkedBatchPool->GetFirstId(); id != 0;) {
      ParkedBatch* entry = GetParkedBatch(id);
      const int next = gParkedBatchPool->GetNextId(id);
      const i64 ahead = AheadOfApplied(entry->batch);
      if (ahead <= 0) DropParkedBatch(id);  // can never be due
      if (ahead != 1) {
        id = next;
        continue;
      }
      // Taken out of the pool before it runs: applying may reach the pool again.
      const i32 length = entry->length;
      u8* batch = entry->batch;
      entry->batch = nullptr;
      DeleteParkedBatch(id);
      ApplyCommandBatch(length, batch);
      free(batch);
      applied = true;
      break;
    }
  }
}

void ApplyCommandBatch(i32 length, const u8* batch) {
  if (!CheckCommandBatch(length, batch)) return;
  const i32 sequence = LoadLeI32(batch);
  const i32 executeAt = LoadLeI32(batch + 4);
  const i32 grant = LoadLeI32(batch + 8);
  RecordBatchSequence(sequence);
  if (grant != 0) {
    SetGrantedMinute(grant);
    if (gCommandAwaitingReturn) {
      gCommandAwaitingReturn = 0;
      gCommandCatchUpMinute = std::max(gCommandCatchUpMinute, gGrantedMinute);
    }
  }
  u8 command[256];  // the largest command type is 194 bytes
  for (i32 at = BATCH_HEADER_SIZE; at < length;) {
    const i32 entryLength = LoadLe16(batch + at + 1);
    const i32 size = entryLength + ENTRY_SIZE_DIFFERENCE;
    StoreLe32(command, batch[at]);
    StoreLe32(command + 4, static_cast<u32>(size));
    StoreLe32(command + 8, static_cast<u32>(executeAt));
    memcpy(command + GAME_COMMAND_HEADER_SIZE, batch + at + ENTRY_HEADER_SIZE,
           static_cast<size_t>(entryLength - ENTRY_HEADER_SIZE));
    ScheduleGameCommand(command);
    at += entryLength;
  }
  ++gForceStep;
}
