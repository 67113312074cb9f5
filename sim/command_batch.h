// Lockstep command batches: the host's time grants and the batches of game
// commands that every machine of a session executes at the same minute.
//
// The host is the only source of commands and of time. SendCommandBatch packs
// the pending commands into a CommandBatch (network message 8), gives them an
// execute-at minute (the host's previous grant) and a new grant up to which
// clocks may run, sends it to every machine and applies it itself. Every
// machine takes batches through ReceiveCommandBatch, which checks the whole
// message, then applies it when it follows the last batch this machine
// applied (or the host's last batch when it was admitted), else parks a
// copy; parked batches are applied as soon as they become due. A batch at
// or below the last applied is dropped (a copy or a forgery: no number runs
// twice), and so is one too far ahead to come from the host; a full parking
// lets the batch farthest ahead give way.
//
// Wire format (little-endian): i32 sequence (1, 2, ...), i32 execute-at,
// i32 new grant (0 before the game runs), then entries back to back to the
// end: u8 command type, u16 entry length (= command size - 9), the payload
// (the command without its 12-byte header).
#pragma once

#include "fvn_types.h"

enum : i32 {
  BATCH_HEADER_SIZE = 12,
  MAX_PARKED_BATCHES = 100,         // the parking's bounds
  MAX_PARKED_BATCH_BYTES = 1 << 20,
  MAX_BATCHES_AHEAD = 100,          // a batch further beyond the last applied is not parked
  BATCH_IDLE_MS = 1000,             // an idle host grants time once a second
};

// Host: packs the pending commands (or an idle time grant, at most one per
// second) into a batch, sends it to all players and applies it here.
void SendCommandBatch();
// Any machine: a batch of length bytes from the network. A malformed batch is
// dropped whole (gRefusedBatches). A due batch is applied; one at or below
// the last applied, or more than MAX_BATCHES_AHEAD beyond it, is dropped
// (gDroppedBatches); any other is parked, one copy per number. When the
// parking is full, parked batches farther ahead than this one are dropped,
// farthest first, until it fits; else this one is. Then applies the parked
// batches that became due. The caller keeps its bytes.
void ReceiveCommandBatch(i32 length, const u8* batch);
// Records the sequence, takes the grant and schedules the entries of a
// well-formed batch (CheckCommandBatch); a malformed one does nothing.
void ApplyCommandBatch(i32 length, const u8* batch);
// Applies parked batches that have become due, until none is; drops those
// at or below the last applied.
void ApplyParkedBatches();
// 1 when length bytes are a whole, well-formed batch: at least 12 bytes,
// sequence at least 1, every entry inside the message with a known type
// and a length of the type's size - 9.
i32 CheckCommandBatch(i32 length, const u8* batch);

// The minute up to which the clock may run in a session; the current game
// minute when no grant was received. The argument is not read.
i32 GetGrantedMinute(i32 unused);
// Sets the last grant received.
void SetGrantedMinute(i32 minute);
// Nothing applied yet: batch 1 is due next (a new session); returns 0.
i32 ResetBatchSequences();
// The last batch applied here: sequence + 1 is due next. Applying a batch
// records its number; an admission records the host's last batch then.
void RecordBatchSequence(i32 sequence);
// 1 when the batch's sequence follows the last one recorded.
i32 IsBatchDue(const u8* batch);
// The host changed: the parked batches came from the former host, whose
// missing batch never comes, and a new host numbers its batches from 1
// again, which becomes the batch due.
void TakeNewHostsBatches(i32 thisMachineHosts);

// Set by the session layer when this machine has become the host; cleared
// by SetGameDate and by the next batch.
extern i32 gHostChanged;
extern i32 gGrantsEnabled;          // the host's batches carry grants (a game was prepared or loaded)
extern i32 gScenarioStarting;       // a scenario start is loading and waiting for the players
extern i32 gBatchSequence;          // host: the last sequence sent
extern i32 gHostGrantMinute;        // host: the last grant sent
extern i32 gLastBatchTicks;         // host: tick count of the last batch
extern i32 gGrantedMinute;          // the last grant received; 0 = none
extern i32 gCommandCatchUpMinute;   // the minute at which this machine's last posted command runs
extern i32 gRefusedBatches;         // malformed batches dropped
extern i32 gDroppedBatches;         // well-formed batches dropped: run already, too far ahead, or no room
