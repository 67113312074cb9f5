// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/availability.h"
#include "sim/cargo_load.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/game_command.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"

void ClearMessageHistory() {}
void RemoveStation(Station*) {}
void UnlinkWaitingLoad(Station*, i32) {}
void DetachLoadFromStation(i32) {}
void UnlistCompany(Company*) {}
void RemovePlayer(Player*) {}
void ReleaseCarTypeImages(TrainCar*) {}

void ResetCompanyForNewGame(Company*) {}
void ResetPlayerForNewDate(Player*) {}
void RedateTrain(Train*) {}
i32 IsEngineAvailable(i32, i32) { return 0; }
void ExecuteGameCommand(const u8*) {}
i32 CountHumanPlayers() { return 1; }
void AdvanceGameClock(u32) {}

i32 gStationNetworkHold = 0;

void ResetScenarioRuleFlags() {}
void UpdateStationNetworks() {}
void NotifyWindowsWorldChanged() {}
int CreatePlayer(i32, const char*, const char*, i32) { return 0; }
void SelectLocalPlayer(i32) {}
int FoundCompany(i32, i32, const char*, f64) { return 0; }
void InitCompanyTerritoryRights(Company*) {}
void DeleteTrain(int) {}
void RunWeeklyProduction() {}
const char* GetSessionPlayerName(i32) { return nullptr; }

i32 gAiTurnDepth = 0;
f32 GetCostModifier(i32, i32, i32, i32) { return 1.0f; }
i32 IsCompanyHumanControlled(const Company*) { return 0; }
void SetTrainMoveState(Train*, i32, i32, i32) {}
i32 IsStationClosingRuleOn() { return 0; }
i32 IsClosedStationCell(i32, i32) { return 0; }
