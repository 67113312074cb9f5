// Simulation services the world model calls: the clock, players and
// companies, station networks and production. Declared here until their own
// modules are built; each module takes its declarations over.
#pragma once

#include "fvn_types.h"
#include "game_date.h"
#include "sim/game_time.h"  // SetGameDate

struct Company;
struct Player;

// Sets the default cargo-in-use and rule flags from the buildings of the climate.
void ResetScenarioRuleFlags();
// Numbers the connected groups of stations.
void UpdateStationNetworks();
// Sends the world-changed message to all windows.
void NotifyWindowsWorldChanged();
// Creates and initialises a player; its id, 0 when none was made.
int CreatePlayer(i32 portrait, const char* name, const char* biography, i32 personality);
// Sets gLocalPlayerId and selects the company that player chairs.
void SelectLocalPlayer(i32 playerId);
// Creates and initialises a company for the player; its id, 0 when none was made.
int FoundCompany(i32 playerId, i32 flag, const char* name, f64 capital);
// Sets the company's per-territory access bits and goodwill from the territories.
void InitCompanyTerritoryRights(Company* company);
// Deletes a train with its cars, track claims and interface references.
void DeleteTrain(int id);
// The name text of a session player (1-based): name at 0, portrait byte at 31,
// biography at 33; the preferences' player name without a session.
const char* GetSessionPlayerName(i32 index);
// Produces cargo at every industry and updates the stations' supply and demand.
void RunWeeklyProduction();

// Players in the game who are human: 1 in single play, above 1 in a session.
i32 CountHumanPlayers();
// Advances the game by up to n minutes; 0 runs the due commands only.
void AdvanceGameClock(u32 n);

extern i32 gStationNetworkHold;     // while above 0 the station networks are not renumbered

struct Train;

// The factor of cost modifier `index` (0..349) for the company, player and
// territory given (0 = none): 1.0 without modifiers, never below 0.01.
f32 GetCostModifier(i32 index, i32 company, i32 player, i32 territory);
// Nonzero when the company has a manager who is a human player.
i32 IsCompanyHumanControlled(const Company* company);
// Sets a train's movement state; (train, 1, 1, 1) stops it.
void SetTrainMoveState(Train* train, i32 state, i32 value, i32 flag);
// Nonzero when the scenario lets stations be closed.
i32 IsStationClosingRuleOn();
// Nonzero when the cell is a station cell whose station is closed.
i32 IsClosedStationCell(i32 x, i32 y);
// Above 0 while a computer opponents' turn runs.
extern i32 gAiTurnDepth;
