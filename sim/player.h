// The player record, saved whole with a game (its layout is a file format).
// A player keeps its record after it leaves the game (active word 0).
#pragma once

#include "fvn_types.h"

struct FVN_PACKED PlayerYear {
  f64 cash;
  f64 stockValue;
};

struct FVN_PACKED Player {
  i32 id;
  i32 active;          // 1 while taking part; 0 after RemovePlayer
  char name[31];
  char biography[251];
  i32 human;           // 1 human, 0 computer
  i32 sessionPlayer;
  f64 cash;
  u8 portrait;
  PlayerYear history[10];
  i32 holdings[36];    // shares of the company at each index of the active company list
  i32 chairedCompany;
  i32 actionMinute;
  i16 modifiers[350];
  i32 failedBidMinute;
  i32 rating;
  i8 personality;
  u8 setupFlags[4];
  i32 variables[4];
  i32 marginDeadline;
  i32 computerState;
  u8 computerFlag;
  i32 loadKey;
  i32 foundingMinute;
  i32 companiesFounded;
  u8 reserved1369[29];
};
FVN_RECORD_SIZE(Player, 1398);
FVN_FIELD_AT(Player, active, 4);
FVN_FIELD_AT(Player, name, 8);
FVN_FIELD_AT(Player, biography, 39);
FVN_FIELD_AT(Player, human, 290);
FVN_FIELD_AT(Player, sessionPlayer, 294);
FVN_FIELD_AT(Player, cash, 298);
FVN_FIELD_AT(Player, portrait, 306);
FVN_FIELD_AT(Player, history, 307);
FVN_FIELD_AT(Player, holdings, 467);
FVN_FIELD_AT(Player, chairedCompany, 611);
FVN_FIELD_AT(Player, actionMinute, 615);
FVN_FIELD_AT(Player, modifiers, 619);
FVN_FIELD_AT(Player, failedBidMinute, 1319);
FVN_FIELD_AT(Player, rating, 1323);
FVN_FIELD_AT(Player, personality, 1327);
FVN_FIELD_AT(Player, setupFlags, 1328);
FVN_FIELD_AT(Player, variables, 1332);
FVN_FIELD_AT(Player, marginDeadline, 1348);
FVN_FIELD_AT(Player, computerState, 1352);
FVN_FIELD_AT(Player, computerFlag, 1356);
FVN_FIELD_AT(Player, loadKey, 1357);
FVN_FIELD_AT(Player, foundingMinute, 1361);
FVN_FIELD_AT(Player, companiesFounded, 1365);

// Gives up the chair, clears the holdings and marks the player inactive.
void RemovePlayer(Player* player);

// The players taking part in the current network game, or 1 when none do
// (never less than 1).
i32 CountHumanPlayers();

// Puts a player on the game's new date: its next action minute drawn with
// RandomRange. SetGameDate runs it for every player in pool order.
void ResetPlayerForNewDate(Player* player);

// Adds the amount to the player's cash.
void AddPlayerCash(Player* player, i32 amount);
// The number of shares one trade moves for the player in the company at
// index i of the active company list.
i32 GetShareLotSize(Player* player, i32 i, i32 buying);
// Buys n shares of the company at index i when CanBuyShares allows it.
void BuyShares(Player* player, i32 i, i32 n, i32 allowMargin, i32 forced);
// Sells n shares (short sale without a test when allowShort is set).
void SellShares(Player* player, i32 i, i32 n, i32 allowShort);
