// The set-up of a new game: what the setup screen gathers before a game
// starts (the chosen file, start year, opponents, difficulty options and the
// 32 seats). Lobby commands carry it whole between the machines of a
// session, so its bytes are a network format. The world start reads the
// start year, the option bits and the seats.
#pragma once

#include "fvn_types.h"

enum : i32 {
  GAME_SETUP_SEATS = 32,
  GAME_SETUP_NORMAL_REVENUE_LEVEL = 5,  // of the revenue level choices 0..10
};

// One seat: who sits there and with which personality.
struct FVN_PACKED GameSeat {
  u8 personality;     // row of gPersonalities, 0 none
  i8 humanIndex;      // index in the session player table, -1 for a computer player
  i8 computerIndex;   // 0..opponents - 1, -1 for a human
  u8 flags;           // bit 0: the seat is taken
};
FVN_RECORD_SIZE(GameSeat, 4);

struct FVN_PACKED GameSetup {
  u8 opponents;           // number of computer opponents
  u8 preset;              // difficulty preset 0..3, 4 custom
  char title[31];         // chosen scenario or saved game, zero-terminated
  u8 fileKind;            // 0 scenario, 1 saved game
  i16 startYear;          // 0 keeps the file's own
  i32 checksum;           // content checksum of the chosen file
  u8 minPlayers;
  u8 maxPlayers;
  u8 minHumans;
  u8 maxHumans;
  u8 minComputers;
  u8 maxComputers;
  i32 seed;               // setup seed
  u8 options;             // bits 0-2 difficulty X, bits 3-5 difficulty Y, bit 6 tools option
  u8 reserved;
  u8 humanRevenueLevel;   // 0..10, 5 normal
  u8 computerRevenueLevel;
  GameSeat seats[GAME_SETUP_SEATS];
};
FVN_RECORD_SIZE(GameSetup, 182);
FVN_FIELD_AT(GameSetup, title, 2);
FVN_FIELD_AT(GameSetup, fileKind, 33);
FVN_FIELD_AT(GameSetup, startYear, 34);
FVN_FIELD_AT(GameSetup, checksum, 36);
FVN_FIELD_AT(GameSetup, minPlayers, 40);
FVN_FIELD_AT(GameSetup, seed, 46);
FVN_FIELD_AT(GameSetup, options, 50);
FVN_FIELD_AT(GameSetup, humanRevenueLevel, 52);
FVN_FIELD_AT(GameSetup, seats, 54);

extern GameSetup gGameSetup;
