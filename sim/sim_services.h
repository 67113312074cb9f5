// Simulation services the world model calls: the clock, players and
// companies, station networks and production. Declared here until their own
// modules are built; each module takes its declarations over.
#pragma once

#include "fvn_types.h"
#include "game_date.h"
#include "sim/local_selection.h"
#include "sim/scenario_rules.h"
#include "sim/screen_helpers.h"
#include "sim/cost_modifier.h"  // GetCostModifier
#include "sim/game_time.h"  // SetGameDate
#include "sim/rail_network.h"  // UpdateStationNetworks, gStationNetworkHold

struct Company;
struct Player;

// Creates and initialises a player; its id, 0 when none was made.
int CreatePlayer(i32 portrait, const char* name, const char* biography, i32 personality);
// Creates and initialises a company for the player; its id, 0 when none was made.
int FoundCompany(i32 playerId, i32 flag, const char* name, f64 capital);
// Sets the company's per-territory access bits and goodwill from the territories.
void InitCompanyTerritoryRights(Company* company);
// Deletes a train with its cars, track claims and interface references.
void DeleteTrain(int id);
// Sets the minute up to which the clock may run.
void SetGrantedMinute(i32 minute);
// Produces cargo at every industry and updates the stations' supply and demand.
void RunWeeklyProduction();

extern i32 gGameStarted;            // set when a game starts, cleared with the world
extern i32 gCommandSchedulerStart;  // read by the command scheduler after a scenario starts
extern i32 gCommandBatchState;      // the command batches' state word

struct Train;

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

// The company's balance accounts that the world books to.
enum : i32 { ACCT_CASH = 0, ACCT_TRACK = 3 };
// Adds the amount to the account and takes it from cash (from equity for cash itself).
void PostLedger(Company* company, i32 account, f64 amount);
// Takes every car of the train off the track pieces it occupies.
void RemoveTrainFromTrack(Train* train);
// Puts the train's first car back at the cell, heading in the direction.
void PlaceTrainOnTrack(Train* train, i32 x, i32 y, i32 direction);
// Checks every train's schedule against the track and stations.
void ValidateAllTrainSchedules();
// Makes every train look for a new route.
void FlagAllTrainsForReroute();
// Set when track changed and the rail networks wait for the month end.
extern i32 gNetworksDirty;
