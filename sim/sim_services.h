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
struct Station;
struct Train;
struct Building;

// Creates and initialises a player; its id, 0 when none was made.
int CreatePlayer(i32 portrait, const char* name, const char* biography, i32 personality);
// Creates and initialises a company for the player; its id, 0 when none was made.
int FoundCompany(i32 playerId, i32 flag, const char* name, f64 capital);
// Sets the company's per-territory access bits and goodwill from the territories.
void InitCompanyTerritoryRights(Company* company);
// Deletes a train with its cars, track claims and interface references.
void DeleteTrain(int id);
// Produces cargo at every industry and updates the stations' supply and demand.
void RunWeeklyProduction();

// Moves the train `minutes` minutes; stepFlag 1 from the clock.
void StepTrain(Train* train, i32 minutes, i32 stepFlag);
// The computer opponents' month.
void RunAiMonth();
// The engine model a computer opponent would buy (speed only: 1); 0 when none.
i32 ChooseAiEngineModel(i32 speedOnly);
// A company's month end, year end and roll of its yearly books.
void CompanyMonthly(Company* company);
void CompanyYearEnd(Company* company);
void CompanyYearRollover(Company* company);
// Company statistic `index` (11: the distance-weighted average speed).
f64 GetCompanyStatistic(Company* company, i32 index);
// This year's income category or derived index (13 net income, 14 revenue).
f64 GetIncome(Company* company, i32 index);
// A player's month end and year end.
void RunPlayerMonth(Player* player);
void RunPlayerYearEnd(Player* player);
// A train's month end and the shift of its yearly statistics.
void RunTrainMonth(Train* train);
void ShiftTrainYearStats(Train* train);
// Sells what margin calls demand.
void RunMarginCalls();
// Recomputes a station's supply, demand and demand digits.
void UpdateStationSupplyDemand(Station* station);
// Books amount into the company's account and the other side (cash against equity).
void PostLedger(Company* company, i32 account, f64 amount);
// Gives the train a new engine of the model; free: paid for by nobody.
void ReplaceTrainEngine(Train* train, i32 model, i32 free);
// Wrecks the train; force acts during an incident too.
void CrashTrain(Train* train, i32 force);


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
enum : i32 { ACCT_CASH = 0, ACCT_STATIONS = 1, ACCT_TRACK = 3 };
// Moves the building to the company (0: takes it from its owner).
void TransferBuilding(Company* company, i32 building, i32 flag);
// Adds the amount to the account and takes it from cash (from equity for cash itself).
void PostLedger(Company* company, i32 account, f64 amount);
// Takes every car of the train off the track pieces it occupies.
void RemoveTrainFromTrack(Train* train);
// Puts the train's first car back at the cell, heading in the direction.
void PlaceTrainOnTrack(Train* train, i32 x, i32 y, i32 direction);
// Checks every train's schedule against the track and stations.
void ValidateAllTrainSchedules();
// Recomputes the company's summary of its territory rights.
void UpdateTerritoryRightsSummary(Company* company);
// Makes every train look for a new route.
void FlagAllTrainsForReroute();
// Set when track changed and the rail networks wait for the month end.
extern i32 gNetworksDirty;
