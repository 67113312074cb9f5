// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/game_command.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"

void RemoveStation(Station*) {}
void InitStation(Station*, i32, i32, i32, i32, i32, i32) {}
void TransferBuilding(Company*, i32, i32) {}
void UnlinkWaitingLoad(Station*, i32) {}
void UnlistCompany(Company*) {}
void RemovePlayer(Player*) {}
void ReleaseCarTypeImages(TrainCar*) {}
// No network session yet: single play.

void ResetCompanyForNewGame(Company*) {}
void ResetPlayerForNewDate(Player*) {}
void RedateTrain(Train*) {}
void ExecuteGameCommand(const u8*) {}


int CreatePlayer(i32, const char*, const char*, i32) { return 0; }
int FoundCompany(i32, i32, const char*, f64) { return 0; }
void InitCompanyTerritoryRights(Company*) {}
void DeleteTrain(int) {}

i32 gAiTurnDepth = 0;
i32 IsCompanyHumanControlled(const Company*) { return 0; }
void SetTrainMoveState(Train*, i32, i32, i32) {}
i32 IsStationClosingRuleOn() { return 0; }
i32 IsClosedStationCell(i32, i32) { return 0; }
f32 GetSharePrice(Company*, i32, i32) { return 0.0f; }
void PostIncome(Company*, i32, f64) {}
bool CanCompanyUseStation(const Station*, i32) { return false; }
void PostLedger(Company*, i32, f64) {}
void RemoveTrainFromTrack(Train*) {}
void PlaceTrainOnTrack(Train*, i32, i32, i32) {}
void ValidateAllTrainSchedules() {}
void FlagAllTrainsForReroute() {}
void UpdateTerritoryRightsSummary(Company*) {}
void StepTrain(Train*, i32, i32) {}
void RunAiMonth() {}
i32 ChooseAiEngineModel(i32) { return 0; }
void CompanyMonthly(Company*) {}
void CompanyYearEnd(Company*) {}
void CompanyYearRollover(Company*) {}
f64 GetCompanyStatistic(Company*, i32) { return 0; }
f64 GetIncome(Company*, i32) { return 0; }
void RunPlayerMonth(Player*) {}
void RunPlayerYearEnd(Player*) {}
void RunTrainMonth(Train*) {}
void ShiftTrainYearStats(Train*) {}
void RunMarginCalls() {}
void UpdateStationSupplyDemand(Station*) {}
void ReplaceTrainEngine(Train*, i32, i32) {}
void CrashTrain(Train*, i32) {}
