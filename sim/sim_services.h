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
#include "sim/chairmen.h"       // IsCompanyHumanControlled
#include "sim/company.h"        // FoundCompany, InitCompanyTerritoryRights
#include "sim/company_ledger.h" // PostLedger, PostIncome, GetIncome, GetCompanyStatistic
#include "sim/company_periods.h" // CompanyMonthly, CompanyYearEnd, CompanyYearRollover
#include "sim/player.h"         // CreatePlayer, RunPlayerMonth
#include "sim/station.h"  // UpdateStationSupplyDemand
#include "sim/train_costs.h"  // RunTrainMonth, ShiftTrainYearStats
#include "sim/train_incidents.h"  // CrashTrain
#include "sim/train_movement.h"  // StepTrain, SetTrainMoveState, claims, placing
#include "sim/train_speed.h"     // CheckElectricPower

struct Company;
struct Player;
struct Station;
struct Train;
struct TrainCar;
struct Building;

// Deletes a train with its cars, track claims and interface references.
void DeleteTrain(int id);
// Produces cargo at every industry and updates the stations' supply and demand.
void RunWeeklyProduction();

// The computer opponents' month.
void RunAiMonth();
// Gives a computer-run company's train a fresh two-stop schedule.
void ReplanAiTrain(i32 trainId);
// A computer-run company's train re-picks its cars' cargo at its stop.
void AdjustAiStopCargo(Train* train);
// The engine model a computer opponent would buy (speed only: 1); 0 when none.
i32 ChooseAiEngineModel(i32 speedOnly);
// Sells what margin calls demand.
void RunMarginCalls();
// Gives the train a new engine of the model; free: paid for by nobody.
void ReplaceTrainEngine(Train* train, i32 model, i32 free);


// Above 0 while a computer opponents' turn runs.
extern i32 gAiTurnDepth;

// Moves the building to the company (0: takes it from its owner).
void TransferBuilding(Company* company, i32 building, i32 flag);
// Checks every train's schedule against the track and stations.
void ValidateAllTrainSchedules();
// Recomputes the company's summary of its territory rights.
void UpdateTerritoryRightsSummary(Company* company);
// Makes every train look for a new route.
void FlagAllTrainsForReroute();
// Set when track changed and the rail networks wait for the month end.
extern i32 gNetworksDirty;
