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
FVN_FIELD_AT(Player, reserved1369, 1369);
FVN_RECORD_SIZE(PlayerYear, 16);

// Players: people in the game, human or computer, with private cash, a
// portfolio of shares (one column per entry of the active company list),
// possibly the chair of one company, a rating and a personality.
//
// A player's cash changes only through AddPlayerCash (whole money) or
// AddPlayerCashF64 (amounts that can pass 2^31); both tell the ledger
// observer (sim/company_ledger.h).

enum : i32 {
  PLAYER_START_CASH = 100000,
  PLAYER_MAX_ID = 127,  // ids in byte fields of commands and track pieces
};

// Takes a record from the player pool and runs InitPlayer; the new id, or 0
// (nothing changed) when the id would pass 127 or 32 players are active.
int CreatePlayer(i32 portrait, const char* name, const char* biography, i32 personality);
// Fills a fresh record (id given) and appends it to the active player list;
// draws twice from RandomRange (personality claim, action minute).
void InitPlayer(Player* player, i32 id, i32 portrait, const char* name, const char* biography, i32 personality);
// Gives up the chair, clears the holdings and marks the player inactive;
// nothing for an inactive player. The record stays in the pool.
void RemovePlayer(Player* player);
// The player of the id while he takes part (active word 1); null otherwise.
Player* GetLivePlayer(i32 id);
// cash += amount.
void AddPlayerCash(Player* player, i32 amount);
void AddPlayerCashF64(Player* player, f64 amount);
// Position in the active player list, -1 when absent.
i32 GetPlayerIndex(const Player* player);
// cash + the holdings at computed prices.
f64 GetPlayerNetWorth(const Player* player);
// 0 cash, 1 holdings at computed prices, 2 their sum; other parts 0.
f64 GetPlayerWorthPart(const Player* player, i32 part);
// The part now (current year) or from the history row of an earlier year.
f64 GetPlayerNetWorthInYear(const Player* player, i32 year, i32 part);
// Monthly interest on cash (nothing in the map editor).
void RunPlayerMonth(Player* player);
// Shifts the yearly history and records this year's cash and holdings.
void RunPlayerYearEnd(Player* player);
// Puts a player on the game's new date: its next action minute drawn with
// RandomRange. SetGameDate runs it for every player in pool order.
void ResetPlayerForNewDate(Player* player);
// Marks one row of gPersonalities taken: a draw over 0..40, then the first
// untaken row from there on; with every row taken, the drawn row. Its row.
i32 ClaimRandomPersonality();
// A personality no active player uses: from start + step (a random row when
// start < 0) onward by step; 0 counts as used unless allowZero, and as free
// with it. 0 after 99 misses.
i32 PickFreePersonality(i32 start, i32 step, i32 allowZero);
// Rating penalty for leaving the chair early: -7 per year short of ten, 0 without a chair.
i32 GetEarlyResignationPenalty(const Player* player);
// 10 for a computer player; for a human (penalty + rating + 100) / 10, in 0.5..15.
f32 GetPlayerCreditFactor(const Player* player);
// The player's holdings valued at the last stored prices (lastPrices) or at
// computed prices: the stock market's.
f64 GetStockHoldingsValue(const Player* player, i32 lastPrices);
// False for a record a saved game must not bring: unterminated texts or a
// personality outside 0..40.
bool IsPlayerRecordValid(const Player& player);

// The players taking part in the current network game, or 1 when none do
// (never less than 1).
i32 CountHumanPlayers();

// The number of shares one trade moves for the player in the company at
// index i of the active company list.
i32 GetShareLotSize(Player* player, i32 i, i32 buying);
// Buys n shares of the company at index i when CanBuyShares allows the block
// (forced: always). The rest of the market is in sim/stock_trading.h.
void BuyShares(Player* player, i32 i, i32 n, i32 allowMargin, i32 forced);
// Sells n shares (short sale without a test when allowShort is set).
void SellShares(Player* player, i32 i, i32 n, i32 allowShort);
