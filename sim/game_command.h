// Game commands: every change of shared game state travels as one command
// through PostGameCommand, executed at once in single play and in lockstep
// in a network game.
//
// A command is a little-endian record: i32 type, i32 size (the whole
// command, header included), i32 execute-at minute, then the payload of
// size - 12 bytes. Sizes are fixed per type (gGameCommandTypes); every check
// of outside input reads that one table.
//
// Flow: a screen posts a command. In single play it is scheduled and the
// clock runs it before PostGameCommand returns. On a client it goes to the
// host as network message 7; the host checks it (AcceptClientCommand), puts
// it into the pending pool (QueueHostCommand), and packs pending commands
// into batches (sim/command_batch.h) that every machine schedules for the
// batch's execute-at minute. RunDueCommands executes the scheduled commands
// whose minute has come, in arrival order.
//
// The scheduled and pending pools are the world pool table's; each entry
// owns a heap copy of its command, freed when the entry is deleted.
#pragma once

#include "fvn_types.h"

// The header every command begins with; the payload follows at byte 12.
// Read and written field by field (LoadLeI32 / StoreLe32), never by casting.
struct FVN_PACKED GameCommandHeader {
  i32 type;
  i32 size;       // whole command in bytes
  i32 executeAt;  // game minute at which it runs
};
FVN_RECORD_SIZE(GameCommandHeader, 12);

enum : i32 {
  GAME_COMMAND_HEADER_SIZE = 12,
  CMD_DROP_PLAYER = 1,
  CMD_LOBBY_SET_PRESET = 2,
  CMD_LOBBY_CHANGE_AI_COUNT = 3,
  CMD_LOBBY_SET_SCENARIO = 4,
  CMD_LOBBY_SYNC_STATE = 5,
  CMD_LOBBY_START_GAME = 6,
  CMD_LOBBY_SET_OPTIONS = 7,
  CMD_LOBBY_TOGGLE_READY = 8,
  CMD_LOBBY_FILE_STATUS = 9,
  CMD_BULLDOZE = 10,
  CMD_SET_SPEED = 11,  // 12 i8 step, or 127 and the new speed at 13
  CMD_ADD_COMPANY_CASH = 12,
  CMD_ADD_PLAYER_CASH = 13,
  CMD_TRADE_STOCK = 14,
  CMD_RESIGN_CHAIRMAN = 15,
  CMD_HIRE_MANAGER = 16,
  CMD_ISSUE_STOCK = 17,
  CMD_SET_DIVIDEND = 18,
  CMD_DECLARE_BANKRUPTCY = 19,
  CMD_ISSUE_BOND = 20,
  CMD_REPAY_BOND = 21,
  CMD_LAY_TRACK = 22,
  CMD_BUILD = 23,
  CMD_BUY_STATION_IMPROVEMENTS = 24,
  CMD_BUY_TRAIN = 25,
  CMD_SET_NEXT_STOP = 26,
  CMD_SET_STOP_WAIT = 27,
  CMD_SET_STOP_CARS = 28,
  CMD_ADD_STOP = 29,
  CMD_REMOVE_STOP = 30,
  CMD_SELL_TRAIN = 31,
  CMD_REPLACE_ENGINE = 32,
  CMD_SET_TRAIN_MODE = 33,
  CMD_MERGER_OFFER = 34,
  CMD_MERGER_VOTE = 35,
  CMD_CHAIRMAN_BID = 36,
  CMD_CHAIRMAN_VOTE = 37,
  CMD_FOUND_COMPANY = 38,
  CMD_SET_COMPANY_NAME = 39,
  CMD_RENAME_STATION = 40,
  CMD_SET_TRAIN_SPEED_SETTING = 41,
  CMD_BUY_TERRITORY_RIGHTS = 42,
  CMD_SET_RANDOM_SEED = 43,
  CMD_REPLAN_TRAIN = 44,
  CMD_TRADE_BUILDING = 45,
  CMD_INSTALL_CHAIRMAN = 46,
  CMD_SET_STOP_LOAD_RULE = 47,
  GAME_COMMAND_TYPE_COUNT = 47,  // types 1..47
};
enum : i32 { CMD_SET_SPEED_SIZE = 14 };

// One row per command type: its name and its fixed size in bytes.
struct GameCommandType {
  const char* name;
  i32 size;
};
// Indexed by type; row 0 is no type (size 0).
extern const GameCommandType gGameCommandTypes[GAME_COMMAND_TYPE_COUNT + 1];
// The fixed size of a type, 0 for a type outside 1..47.
i32 GameCommandSize(i32 type);
// 1 when length bytes hold a whole command: at least 12 bytes, a known type,
// and a size field equal to both length and the type's size.
i32 IsWellFormedCommand(const u8* bytes, i32 length);

// The named fields of each type's payload, as the command tables give them:
// scripts write commands by these names and the executor reads the same
// offsets. Ids of companies and players are single bytes read as u8.
enum GameCommandFieldKind : u8 {
  FIELD_I8,
  FIELD_U8,
  FIELD_I16,
  FIELD_U16,
  FIELD_I32,
  FIELD_F32,
  FIELD_NAME,      // char[31], zero-terminated
  FIELD_CELL_X15,  // u16 bits 0-14 (a cell column)
  FIELD_BIT15,     // u16 bit 15 of the same word (a flag)
};
struct GameCommandField {
  const char* name;
  i32 offset;  // from the start of the command
  GameCommandFieldKind kind;
};
// The fields of a type, in offset order, ending with a null name; null for
// types without named fields (the lobby types, which scripts never post).
const GameCommandField* GetGameCommandFields(i32 type);
// The type whose table name ("CMD_LAY_TRACK") is given; 0 when none.
i32 FindGameCommandType(const char* name);
// Stores a value into the field of the command; false when the value does
// not fit the field's width and sign (names: too long, or not text).
bool StoreGameCommandField(u8* command, const GameCommandField& field, f64 value);
bool StoreGameCommandName(u8* command, const GameCommandField& field, const char* text);

// Zeroes size bytes of the buffer and stores the type and the size.
void InitGameCommand(void* buffer, i32 type, i32 size);

// Submits a command; the caller keeps its buffer. Single play: scheduled and
// executed before the call returns. Host: queued for the next batch. Client:
// sent to the host, executed when it comes back in a batch. A command that is
// not well formed (IsWellFormedCommand) is dropped.
void PostGameCommand(const void* command);
// Posts CMD_SET_SPEED with an absolute game speed (payload 127, then the speed).
void PostGameSpeedCommand(i32 speed);
// Copies the command into the scheduled pool (arrival order), or executes a
// speed change at once once the scenario is prepared.
void ScheduleGameCommand(const void* command);
// Host: copies the command into the pending pool, sends a batch, runs the queue.
void QueueHostCommand(const void* command);
// 0 when nothing is scheduled; the current minute in single play; else the
// execute-at minute of the first scheduled command.
i32 GetNextCommandMinute();
// The first scheduled / pending command (owned by its pool), or null.
const u8* PeekScheduledCommand();
const u8* PeekPendingCommand();
// Deletes the first scheduled / pending command and frees its copy.
void DropFirstScheduledCommand();
void DropFirstPendingCommand();
// Executes the due scheduled commands in order (every one in single play);
// not re-entrant. Returns how many it removed from the pool.
i32 RunDueCommands();
// Runs the due commands once a game runs, the lobby commands before; not
// re-entrant. Returns how many scheduled commands it removed.
i32 ProcessCommandQueue();

// The host's check of a command a client sent as network message 7, made
// before QueueHostCommand: well formed; game types 10..47 only while a game
// runs and lobby types 2..9 only before; never 1, 12, 13 or 43; and the
// acting player, company, train or station belongs to the sender (a session
// player id). Of the lobby types a client sends 2, 3 and 7, the ready mark
// and file status of its own id, and the start only while every player on
// the host has its ready mark; never 4 or 5. 1 when accepted; 0 when refused (counted in
// gRefusedClientCommands).
i32 AcceptClientCommand(const u8* bytes, i32 length, i32 sender);

// The executor's checks of a command against the world as it stands: 1 when
// it is well formed and its ids, indexes, cells and amounts are valid, so
// that executing it would run its operation; 0 when it would do nothing.
i32 IsGameCommandAcceptable(const u8* command);
// The conditions the posting screens check on shared state, checked again at
// execution (finance rule flags, the share block, the price and year of an
// issue, the standard bond, cash for a repayment, bankruptcy's years and
// losses, the chair option and majority of an installation, an engine model
// the buy window could list for a purchase or a new engine): 1 when they
// hold. The merger offer, the bid and the vote answers are checked by their
// operations (sim/votes.h).
i32 MeetsCommandConditions(const u8* command);
// Applies one command to the world on every machine (the executor): a command
// the checks or the conditions refuse does nothing at all; else its operation runs under the
// screen update lock, and the screen is updated (1, 0).
void ExecuteGameCommand(const u8* command);
// Diagnostic observer (the headless runner's command log): called with every
// command that reaches the executor, refused or not, at the minute it runs.
extern void (*gExecutedCommandObserver)(const u8* command);
// Diagnostic observer (the headless runner): called when the executor refuses
// a command, by its checks, its conditions or its operation, with a short
// reason for a script's writer (the players see the game's own texts).
extern void (*gRefusedCommandObserver)(const u8* command, const char* reason);

extern i32 gRunningDueCommands;     // re-entry guard of RunDueCommands
extern i32 gGameStarted;            // 1 once a game runs (0 on the setup screen)
extern i32 gScenarioPrepared;       // set when a scenario was prepared for its start
extern i32 gCommandAwaitingReturn;  // a client's command has not come back in a batch yet
extern i32 gRefusedClientCommands;  // client commands AcceptClientCommand refused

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
