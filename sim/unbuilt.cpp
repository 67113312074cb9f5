// Placeholders for simulation operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "sim/availability.h"
#include "sim/chairmen.h"
#include "sim/cargo_load.h"
#include "sim/command_batch.h"
#include "sim/ai_company.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/game_command.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/votes.h"

void ReleaseCarTypeImages(TrainCar*) {}
void AcquireCarTypeImages(TrainCar*) {}
// No network session yet: single play.




i32 IsStationClosingRuleOn() { return 0; }
i32 IsClosedStationCell(i32, i32) { return 0; }
i32 ChooseAiEngineModel(i32) { return 0; }
void CompanyMonthly(Company*) {}
void CompanyYearEnd(Company*) {}
void CompanyYearRollover(Company*) {}
void AutoFinance(i32) {}
// Computer opponents' train planning and computer players' month.
void PlanAiTrains() {}
void RunAiPlayerMonth(i32) {}
void ReplanAiTrain(i32) {}
void CrashTrain(Train*, i32) {}

// Trains and schedules.
f64 BreakdownChance(const Train*, i32, i32) { return 0; }
void AdjustAiStopCargo(Train*) {}
// Train incidents and smoke.
void CheckTrainIncidents(Train*) {}
void EmitTimedSmoke(TrainCar*) {}

// Mergers and chairmanship votes.
void AskMergerVote(const u8*) {}
void RecordMergerVote(const u8*) {}
void AskChairmanshipVote(const u8*) {}
void RecordChairmanshipVote(const u8*) {}
