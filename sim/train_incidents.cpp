// Train incidents: the breakdown chance, the check after a move, breakdowns,
// wrecks, robberies, the goodwill they cost and the robber gangs.
#include "sim/train_incidents.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "engine/random.h"
#include "engine/geometry.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/message_history.h"
#include "sim/notification_queue.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/synch.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "sim/train_movement.h"
#include "sim/train_speed.h"
#include "truncate.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Turns the cells a train has run into chances of a breakdown, crash or robbery, draws against
// them and applies the outcome. CheckTrainIncidents tests for a breakdown first, using
// BreakdownChance, and goes on to robbery only if that draw passes. Breakdowns and crashes share
// StartIncident, while RobTrain sets its own state; all three take goodwill through
// ApplyIncidentGoodwillLoss. Shared draws and state changes come before the local company tests,
// because machines that drew different numbers would drift apart. What follows those tests is
// messages, sounds and requests from the owner's machine.
constexpr f64 kNormalSetting = 85;

enum : i32 {
  BREAKDOWN_MODIFIER = 39,
  ROBBERY_MODIFIER = 33,
  INCIDENT_RIGHT_OF_WAY = 20,
  SOUND_BREAKDOWN_NEWS = 106,  // "ENBRE61m.raw"
  SOUND_CRASH_NEWS = 108,      // "ENCRA61m.raw"
  SOUND_ROBBERY_NEWS = 110,    // "ENROB61m.raw"
  CRASH_SLOW_SPEED = 4,
  CARGO_PASSENGERS = 0,
  CARGO_MAIL = 1,
  SMOKE_LEAD_MINUTES = 500,    // the head's smoke starts at once
};

// Indexed by reliability, from worst to best. Ten cells at reliability 5 start from 10/1800, about
// 0.0056, before the other factors.
constexpr f32 kBreakdownBase[11] = {1.0f / 400,  1.0f / 600,  1.0f / 875,  1.0f / 1100, 1.0f / 1400, 1.0f / 1800,
                                    1.0f / 2500, 1.0f / 4000, 1.0f / 6000, 1.0f / 12000, 1.0f / 24000};

bool IsIncident(const Train* t) { return t->brokenDown || t->wrecked || t->robbed; }
bool IsSpecialDelivery() { return gScenarioSettings.specialDeliveryRule != 0; }
bool IsLocal(const Train* t) { return t->company != 0 && t->company == gLocalCompanyId; }

// The crash share in percent: 20, under the newer rules lower in later eras.
i32 CrashShare() {
  if (GetRulesVersion() <= 9011) return 20;
  const i32 year = gGameState.Date.year;
  return year >= 1970 ? 14 : year >= 1920 ? 17 : 20;
}

// The territory whose goodwill suffers: the head's cell's while on the map, else 1.
i32 IncidentTerritory(const Train* train) {
  const TrainCar* head = GetTrainHead(train);
  if (train->onMap && head && head->onMap && IsCellOnMap(head->cellX, head->cellY))
    return GetMapCell(head->cellX, head->cellY)->territory;
  return 1;
}

// The result runs from 0 to 1 in steps of a millionth. Tests use draw < chance, so a chance of 0
// cannot succeed.
f64 SharedDraw() { return RandomRange(0, 1000000) / 1000000.0; }

bool IsGangActive(const RobberGang& gang) {
  return (gang.flags & GANG_FLAG_IN_PLAY) && !(gang.flags & GANG_FLAG_CAUGHT) && gGameState.Date.year >= gang.firstYear;
}

// The block index of the n-th active gang (from 1), -1 when there are fewer.
i32 NthActiveGang(i32 n) {
  // Only active gangs count n down. With gangs 0 and 2 active, n = 2 returns index 2.
  for (i32 g = 0; g < ROBBER_GANG_COUNT; ++g)
    if (IsGangActive(gGameState.RobberGangs[g]) && --n == 0) return g;
  return -1;
}

// A gang drawn among the active ones, only when any is; its index, else -1.
i32 DrawGang() {
  const i32 count = CountActiveGangs();
  // With no active gang the generator is not advanced. That depends on shared game state alone, so
  // machines still agree.
  return count > 0 ? NthActiveGang(RandomRange(0, count - 1) + 1) : -1;
}

// The gang's name, terminated within its 21 bytes whatever the block holds.
void GangName(i32 gang, char* out, i32 capacity) {
  if (capacity <= 0) return;
  // Emptied before the index is tested, so gang -1 gives an empty name rather than an unset
  // buffer.
  out[0] = 0;
  if (gang < 0 || gang >= ROBBER_GANG_COUNT) return;
  const char* name = gGameState.RobberGangs[gang].name;
  const i32 length = static_cast<i32>(strnlen(name, ROBBER_GANG_NAME_BYTES));
  const i32 n = std::min(length, capacity - 1);
  memcpy(out, name, static_cast<size_t>(n));
  out[n] = 0;
}

// For the local company: the text with the train's number (and a second
// argument) as a train message in the info panel's history.
void TellIncident(const Train* train, i32 incidentText, const char* second) {
  char number[16];
  snprintf(number, sizeof number, "%d", GetTrainNumberInCompany(train) + 1);
  char message[COMPANY_MESSAGE_TEXT_BYTES];
  FormatText(message, sizeof message, GetText(incidentText), number, second);
  ShowCompanyMessage(message, HISTORY_TRAIN_MESSAGE, train->id, 0, train->company);
}

void PlayNewsSound(i32 row) {
  if (const SoundDesc* sound = GetSoundTableRow(row)) PlaySound(sound, 0, 100, 0, 0);
}

// The common part of a breakdown or wreck: flags, end, right of way, the
// head's smoke at once, goodwill; for the local company the message and
// sounds. True when the train is the local company's.
bool StartIncident(Train* train, u8 brokenDown, u8 wrecked, i32 days, f64 goodwill, i32 text, i32 sound) {
  const i32 now = gGameState.Minute;
  // The three flags are set together, so a forced incident replaces an earlier one instead of
  // adding to it.
  train->robbed = 0;
  train->brokenDown = brokenDown;
  train->wrecked = wrecked;
  train->incidentEnd = now + days * MINUTES_PER_DAY;
  SetRightOfWay(train, INCIDENT_RIGHT_OF_WAY);
  if (TrainCar* head = GetTrainHead(train)) head->lastSmokeMinute = now - SMOKE_LEAD_MINUTES;
  ApplyIncidentGoodwillLoss(train, goodwill);
  // Everything above changes the shared world and must run for trains of other companies too.
  if (!IsLocal(train)) return false;
  TellIncident(train, text, nullptr);
  // The engine sound ends before the news sound plays. UpdateTrainSound then finds the incident
  // flags already set and starts the incident sound, replacing the rate 0 with its own.
  StopTrainSound(train);
  PlayNewsSound(sound);
  UpdateTrainSound(train, 100, 0);
  return true;
}

bool CarriesPassengersOrMail(const TrainCar* car) {
  const CargoLoad* load = car ? GetCargoLoad(car->load) : nullptr;
  return load && (load->cargo == CARGO_PASSENGERS || load->cargo == CARGO_MAIL);
}

bool AnyPassengersOrMail(const Train* train) {
  for (i32 id : GetTrainCarIds(train))
    if (CarriesPassengersOrMail(GetTrainCar(id))) return true;
  return false;
}

}  // namespace

f32 GetBreakdownBase(i32 reliability) {
  return reliability >= 0 && reliability <= 10 ? kBreakdownBase[reliability] : 0.0f;
}

f64 BreakdownChance(const Train* train, i32 cells, i32 newEngineSafe) {
  if (!train) return 0;
  const i32 year = gGameState.Date.year;
  // For the real check an engine bought this year cannot fail; DescribeTrain passes 0 to see its
  // chance anyway.
  if (newEngineSafe && year <= train->engineYear) return 0;
  const i32 model = GetTrainEngineModel(train);
  if (model < 0) return 0;
  f64 p = cells * static_cast<f64>(GetBreakdownBase(gEngineModels[model].reliability));
  // Each factor is rounded to single precision before it is applied.
  const auto times = [&p](f64 factor) { p *= static_cast<f64>(static_cast<f32>(factor)); };
  const i32 rules = GetRulesVersion();
  const f64 s = train->speedSetting;
  // Setting 85 is neutral and slower is better: 68 gives 0.8. At 100 either rule gives 4.
  if (s > kNormalSetting)
    times(rules > 9004 ? (s - kNormalSetting) * 3 / 15 + 1 : (s - kNormalSetting) * 4 / 15);
  else
    times(s / kNormalSetting);
  // A higher modifier lowers the chance. The floor of 0.01 keeps the division away from zero and
  // limits the increase to a hundredfold.
  const f64 care = std::max(static_cast<f64>(GetCostModifier(BREAKDOWN_MODIFIER, train->company, 0, train->territory)), 0.01);
  p /= static_cast<f64>(static_cast<f32>(care));
  // An effective load of 50 is neutral and one of 250 doubles the chance.
  times((EffectiveLoad(train->totalWeight, false, GetTrainGrade(train), model) + 150) / 200.0);
  if (train->flags & TRAIN_FLAG_CABOOSE) times(0.75);
  const i32 age = year - train->engineYear;
  // Age 30 doubles the chance. The first two years get a further cut below, so at age 1 the two
  // factors together make 31/30 * 0.6 = 0.62.
  times((age + 30) / 30.0);
  if (age <= 0) times(0.3);
  else if (age == 1) times(0.6);
  const f64 wear = train->wearSupply;
  // A full supply of 100 is neutral and 50 gives 1.5. Below 1 the factor jumps from nearly 2 to 3.
  times(wear < 1 ? 3.0 : (200 - wear) / 100);
  times(0.7);
  if (rules > 9011) {
    if (year >= 1970) times(0.7);
    else if (year >= 1920) times(0.85);
  }
  if (gNoWrecks && CountHumanPlayers() <= 1) times(0.0001);
  return p;
}

void CheckTrainIncidents(Train* train) {
  // Below ten cells the count is left standing and goes on growing until a check is due.
  if (!train || gToolsEnabled || train->incidentCells < INCIDENT_CHECK_CELLS || IsIncident(train)) return;
  f64 p = BreakdownChance(train, train->incidentCells, 1);
  f64 c = train->incidentCells;
  // Reset only after both chances have read it, and before the draws, so the next check starts
  // from zero whatever happens.
  train->incidentCells = 0;
  const Company* company = GetCompany(train->company);
  if (!company || !IsCompanyHumanControlled(company)) {
    p *= 0.5;
    c *= 0.5;
  }
  // The draw below is still made with a chance of 0, so special deliveries use up the same random
  // number.
  if (IsSpecialDelivery()) p = 0;
  if (SharedDraw() < p) {
    if (RandomRange(0, 100) < CrashShare() && !IsSpecialDelivery())
      CrashTrain(train, 0);
    else
      BreakDownTrain(train, 0);
    // A train has at most one incident per check, so no robbery is drawn after a breakdown or
    // crash.
    return;
  }
  // Robbery level 100 over ten cells gives 0.005. A level of 0 leaves at the next line without a
  // second draw.
  f64 q = gGameState.RobberyLevel / 100.0 * (c * 0.0005);
  if (q <= 0.00001) return;
  const TrainCar* head = GetTrainHead(train);
  if (!head) return;
  if (const City* city = GetCity(FindNearestCity(head->cellX, head->cellY))) {
    // A town reaches 3 + 2 * sizeClass cells from its centre. For size class 2 that is 7, so a
    // train 27 cells away has d = 20 and its chance is tripled. Remote track is the most exposed.
    const f64 d = GetDistance(head->cellX, head->cellY, city->centreX, city->centreY) - 3 - 2 * city->sizeClass;
    if (d <= 0) return;  // inside the town
    q *= 1 + d / 10;
  }
  // Only half of the modifier counts: a modifier of 2 gives m = 1.5, which raises the chance of a
  // capture to 0.3 and divides that of a robbery by 1.5.
  const f64 m = std::max(static_cast<f64>(GetCostModifier(ROBBERY_MODIFIER, train->company, 0, train->territory)), 0.01) * 0.5 + 0.5;
  f64 caught = 0.2 * m, rob = q / m;
  if (train->flags & TRAIN_FLAG_CABOOSE) {
    caught *= 1.3;
    rob *= 0.4;
  }
  if (SharedDraw() < rob && AnyPassengersOrMail(train)) {
    // When the robbers are caught the train itself is left alone and runs on with its loads.
    if (RandomRange(0, 100) < caught * 100)
      CatchRobbers();
    else
      RobTrain(train, 0);
  }
}

void BreakDownTrain(Train* train, i32 force) {
  if (!train || (!force && IsIncident(train))) return;
  StartIncident(train, 1, 0, RandomRange(60, 120), 2000, TEXT_TRAIN_BROKE_DOWN, SOUND_BREAKDOWN_NEWS);
}

void CrashTrain(Train* train, i32 force) {
  if (!train || (!force && IsIncident(train))) return;
  // The false return for other companies' trains keeps the slowdown and the offer on the owner's
  // machine.
  if (!StartIncident(train, 0, 1, RandomRange(30, 45), 8000, TEXT_TRAIN_CRASHED, SOUND_CRASH_NEWS)) return;
  // Sent as a command because this branch runs on one machine only, while the speed is part of the
  // shared game state.
  if (gGameState.Speed > CRASH_SLOW_SPEED) PostGameSpeedCommand(CRASH_SLOW_SPEED);
  if (gGameState.RuleFlags[RULE_TRAINS] && (gLanguage == 0 || gLanguage == 1))
    QueueNotification("", NOTIFY_REPLACE_TRAIN, train->company, train->id, 0, 0);
}

void RobTrain(Train* train, i32 force) {
  if (!train || (!force && IsIncident(train))) return;
  bool took = false;
  for (i32 id : GetTrainCarIds(train)) {
    TrainCar* car = GetTrainCar(id);
    if (!CarriesPassengersOrMail(car)) continue;
    DeleteCargoLoad(car->load);
    took = true;
  }
  // The loads are gone, so the weight must be brought up to date; BreakdownChance reads it.
  if (took) RecomputeTrainWeight(train);
  // A train without such loads is not stopped unless forced, and it loses no goodwill.
  if (!took && !force) return;
  train->speed = 0;
  train->robbed = 1;
  train->incidentEnd = gGameState.Minute + RandomRange(30, 60) * MINUTES_PER_DAY;
  SetRightOfWay(train, INCIDENT_RIGHT_OF_WAY);
  ApplyIncidentGoodwillLoss(train, 2000);
  // Drawn before the local test although only the message uses it; drawn later, the owner's
  // machine alone would advance the generator.
  const i32 gang = DrawGang();
  if (!IsLocal(train)) return;
  char name[ROBBER_GANG_NAME_BYTES];
  GangName(gang, name, sizeof name);
  TellIncident(train, gang >= 0 ? TEXT_TRAIN_ROBBED_BY : TEXT_TRAIN_ROBBED, name);
  PlayNewsSound(SOUND_ROBBERY_NEWS);
}

void ApplyIncidentGoodwillLoss(Train* train, f64 amount) {
  if (!train) return;
  Company* company = GetCompany(train->company);
  if (!company) return;
  const i32 trains = company->trainCount;
  // The loss shrinks with the size of the fleet. For amount 2000, one train gives 2000 / 5 = 400,
  // while ten trains give 2000 / 8.57, about 233.
  const f64 x = trains > 0 ? std::pow(static_cast<f64>(trains), 0.66) : 0;
  const f64 loss = amount / (x + 4);
  const f64 overall = company->goodwill;
  company->goodwill = std::max(0, TruncateToI32(overall - loss));
  const i32 territory = IncidentTerritory(train);
  // The company's overall loss has already been applied; only the territory's share is skipped.
  if (territory < 0 || territory >= COMPANY_TERRITORY_BLOCKS) return;
  CompanyTerritoryBlock& block = company->territories[territory];
  const f64 local = block.goodwill;
  // Unlike the company's goodwill, which stops at 0, a territory's may fall to -10000. The upper
  // bound is the largest value the i16 field holds.
  block.goodwill = static_cast<i16>(std::clamp(TruncateToI32(local - loss), -10000, 32767));
}

i32 CountActiveGangs() {
  i32 count = 0;
  for (const RobberGang& gang : gGameState.RobberGangs) count += IsGangActive(gang) ? 1 : 0;
  return count;
}

bool GetActiveGang(i32 n, char* out, i32 capacity) {
  if (!out || capacity <= 0) return false;
  const i32 gang = NthActiveGang(n);
  // For a missing gang the index is -1 and GangName leaves the output empty.
  GangName(gang, out, capacity);
  return gang >= 0;
}

void CatchRobbers() {
  const i32 gang = DrawGang();
  char name[ROBBER_GANG_NAME_BYTES];
  GangName(gang, name, sizeof name);
  char story[512];
  FormatText(story, sizeof story, GetText(gang >= 0 ? TEXT_GANG_CAUGHT : TEXT_ROBBERS_CAUGHT), name);
  AddNewsStory(GetText(TEXT_ROBBERS_HEADLINE), story, -1);
  // The mark takes the gang out of IsGangActive, so later draws and counts pass over it.
  if (gang >= 0) gGameState.RobberGangs[gang].flags |= GANG_FLAG_CAUGHT;
  // Integer division: 100 becomes 33, and a level of 2 becomes 0, after which CheckTrainIncidents
  // stops before its robbery draw.
  gGameState.RobberyLevel = static_cast<i16>(gGameState.RobberyLevel / 3);
}
