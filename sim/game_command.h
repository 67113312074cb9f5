// Game commands: every change of shared game state travels as one command
// through PostGameCommand, executed at once in single play and in lockstep
// in a network game.
#pragma once

#include "fvn_types.h"

// The header every command begins with; the payload follows at byte 12.
struct FVN_PACKED GameCommandHeader {
  i32 type;
  i32 size;       // whole command in bytes
  i32 executeAt;  // game minute at which it runs
};
FVN_RECORD_SIZE(GameCommandHeader, 12);

enum : i32 {
  CMD_SET_SPEED = 11,  // 14 bytes: a signed speed step in the first payload byte
};
enum : i32 { CMD_SET_SPEED_SIZE = 14 };


// Zeroes size bytes of the buffer and stores the type and the size.
void InitGameCommand(void* buffer, i32 type, i32 size);
// Executes the command at once in single play, else sends it into the lockstep schedule.
void PostGameCommand(void* command);
// Starts the batch sequence numbers of the lockstep distribution afresh.
i32 ResetBatchSequences();
// Forgets every message of the message history.
void ClearMessageHistory();

// Entry of the scheduled and pending command pools: the owned heap copy of a
// command. Memory only, so the slot is a real pointer.
struct GameCommandEntry {
  u8* command;
};

// Entry of the parked batch pool: a received batch that waits for its turn,
// as an owned heap copy of length bytes. Memory only.
struct ParkedBatch {
  i32 length;
  u8* batch;
};
