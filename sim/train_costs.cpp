// Train costs, statistics, descriptions, sounds and the two order checks.
// See train_costs.h.
#include "sim/train_costs.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "gui/message_box.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_loading.h"
#include "sim/train_schedule.h"
#include "sim/train_speed.h"
#include "truncate.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Collects what trains earn and cost, ages those figures year by year, and turns a train's state
// into list text and sound. RunTrainMonth works out its charges as negative amounts and hands them
// to PostTrainIncome, which updates the train's counters and the company's books together. The
// year queries count back from the current date, so ShiftTrainYearStats has to run once as the
// year changes or the rows stand for the wrong years. DescribeTrain appends to one bounded buffer,
// while UpdateTrainSound keeps a single voice per train. The sale and order checks share Refusal,
// which depends on the order of the incident texts.
enum : i32 {
  FUEL_MODIFIER = 17,
  FUEL_KIND_MODIFIER = 18,    // + power kind
  ENGINE_UPKEEP_MODIFIER = 21,
  CAR_UPKEEP_MODIFIER = 25,
  ENGINE_KIND_MODIFIER = 27,  // + power kind
  CAR_UPKEEP = 200,
  WEAR_PER_CELL = 200,
  AI_SUPPLY = 100,
  AI_SPEED_SETTING = 85,
  INFO_PANEL_TRAIN = 2,
  // Texts.
  TEXT_NOT_ALLOWED = 23,
  TEXT_LINE_END = 1,
  TEXT_SPEED = 203,
  TEXT_REVENUE = 205,
  TEXT_NEXT_STATION = 235,
  TEXT_NO_DESTINATION = 236,
  TEXT_NEW_ENGINE = 237,
  TEXT_ENGINE_AGE = 238,
  TEXT_SELL_QUESTION = 356,
  TEXT_MOVE_STATE = 1169,  // + move state
  TEXT_WRECKED = 2229,
  TEXT_ROBBED = 2230,
  TEXT_BROKEN_DOWN = 2231,
  TEXT_NO_POWER = 2232,
  TEXT_NO_ROUTE = 2233,
  TEXT_NO_WATER = 2234,
  TEXT_WORN = 2235,
  TEXT_NO_SAND = 2236,
  TEXT_SELL_WRECKED = 2237,  // then broken down, robbed
  TEXT_ORDER_WRECKED = 2240,
  TEXT_AT_STATION = 2688,
  TEXT_CARGO_WEIGHT = 2701,
  TEXT_BREAKDOWN = 2702,
  TEXT_BREAKDOWN_STATIC = 3411,
  // Sound table rows.
  SOUND_WRECK = 109,          // "ENFIR61m.raw"
  SOUND_BREAKDOWN_STEAM = 107,  // "ENBR261m.raw"
  SOUND_BREAKDOWN = 112,      // "ENBR361m.raw"
  BUTTON_FIRST = 102,
  INCIDENT_RATE = 11025,
  // Wide enough that no estimate falls back to thousands or millions ("$0M").
  REVENUE_MONEY_WIDTH = 20,
};

// Both tables are indexed by CostLevel, where level 1 is neutral. Level 0 adds 15 percent to fuel
// and 5 percent to engine upkeep; level 2 takes the same shares off.
const f32 kFuelFactor[3] = {1.15f, 1.0f, 0.85f};
const f32 kMaintenanceFactor[3] = {1.05f, 1.0f, 0.95f};

f64 F(f32 v) { return static_cast<f64>(v); }
// The sum is formed in f64, so it cannot overflow i32 before TruncateToI32 handles it.
i32 Add32(i32 a, f64 b) { return TruncateToI32(static_cast<f64>(a) + b); }

// A power kind outside 0..2 and a level above 2 both fall back to the neutral level 1, because the
// factor tables have just three entries.
i32 CostLevel(i32 powerKind) {
  const i32 level = powerKind >= 0 && powerKind < 3 ? gScenarioSettings.runningCostLevel[powerKind] : 1;
  return level <= 2 ? level : 1;
}
f64 Modifier(const Train* t, i32 index) { return F(GetCostModifier(index, t->company, 0, t->territory)); }

// Appends the text, cut to the buffer.
void Append(char* text, i32 capacity, const char* more) {
  // The search stops at the capacity, so a buffer without a terminator is not read past its end.
  // With capacity 10 and 9 characters used only the terminator fits, and nothing is added.
  const size_t used = strnlen(text, static_cast<size_t>(capacity));
  if (used + 1 >= static_cast<size_t>(capacity)) return;
  snprintf(text + used, static_cast<size_t>(capacity) - used, "%s", more);
}
// The line is built in a 512 byte scratch buffer first, then cut again to the caller's capacity by
// Append.
void AppendFormat(char* text, i32 capacity, i32 describeText, const char* a1 = nullptr) {
  char line[512];
  FormatText(line, sizeof line, GetText(describeText), a1);
  Append(text, capacity, line);
}
void EndLine(char* text, i32 capacity) { Append(text, capacity, GetText(TEXT_LINE_END)); }

// The refusal of either check, as text number, or 0 when the train may go on.
i32 Refusal(const Train* t, i32 firstIncidentText) {
  // The company rule is tested before the incidents, so a player who may not manage trains gets
  // that answer even for a wrecked one.
  if (!gGameState.RuleFlags[RULE_COMPANY_MANAGEMENT]) return TEXT_NOT_ALLOWED;
  if (t->wrecked) return firstIncidentText;
  // The incident texts must stay consecutive in the order wrecked, broken down, robbed. Starting
  // from 2237, a broken down train gives 2238 and a robbed one 2239.
  if (t->brokenDown) return firstIncidentText + 1;
  if (t->robbed) return firstIncidentText + 2;
  return 0;
}
void Refuse(i32 refusalText) { MessageBox(GetText(refusalText), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

}  // namespace

// ---- Income and statistics --------------------------------------------------

void PostTrainIncome(Train* train, i32 code, i32 amount) {
  if (!train) return;
  // The three revenue codes share statistic 0 but keep separate company categories. Mail worth 500
  // adds 500 to statistic 0 and is booked as other train revenue.
  const bool revenue = code >= TRAIN_POST_PASSENGERS && code <= TRAIN_POST_FREIGHT;
  const i32 stat = revenue ? TRAIN_STAT_REVENUE : code;
  if (stat >= 0 && stat < TRAIN_STAT_COUNT) {
    train->statsThisYear[stat] = Add32(train->statsThisYear[stat], amount);
    train->statsLifetime[stat] = Add32(train->statsLifetime[stat], amount);
  }
  i32 category = -1;
  switch (code) {
    case TRAIN_POST_PASSENGERS: category = INCOME_TRAIN_REVENUE; break;
    case TRAIN_POST_MAIL:
    case TRAIN_POST_FREIGHT: category = INCOME_TRAIN_REVENUE_OTHER; break;
    case TRAIN_STAT_ENGINE_UPKEEP: category = INCOME_TRAIN_COSTS_1; break;
    case TRAIN_STAT_CAR_UPKEEP: category = INCOME_TRAIN_COSTS_2; break;
    case TRAIN_STAT_FUEL: category = INCOME_TRAIN_COSTS_3; break;
    // Code 0 ends here: it changes the statistics, but neither legCosts nor the company. An
    // unknown code has changed nothing at all.
    default: return;  // only the statistics
  }
  // Costs arrive negative from RunTrainMonth, so they lower legCosts.
  if (!revenue) train->legCosts = Add32(train->legCosts, amount);
  PostIncome(GetCompany(train->company), category, amount);
}

void RunTrainMonth(Train* train) {
  if (!train) return;
  const i32 model = GetTrainEngineModel(train);
  const i32 age = gGameState.Date.year - train->engineYear;
  // Age raises engine upkeep faster than fuel. At age 10 the upkeep factor is 1.4 squared, 1.96,
  // while the fuel factor t is 1.1 squared, 1.21. Both are rounded to single precision before use.
  const f64 f = F(static_cast<f32>(std::pow((4.0 * age + 100) / 100, 2)));
  const f64 t = F(static_cast<f32>(std::pow((age + 100.0) / 100, 2)));
  Company* company = GetCompany(train->company);
  // Trains of computer companies get full supplies and the normal speed setting each month. This
  // comes before the charges, so they do not pay the worn engine's triple upkeep below.
  if (company && !IsCompanyHumanControlled(company)) {
    train->gradeSupply = train->wearSupply = train->waterSupply = AI_SUPPLY;
    train->speedSetting = AI_SPEED_SETTING;
  }
  // Each cell run adds 200 units to those already gathered, and the fuel charge is based on the
  // total.
  train->wearUnits = Add32(train->wearUnits, static_cast<f64>(train->cellsThisMonth) * static_cast<f64>(WEAR_PER_CELL));
  if (model >= 0) {
    const EngineModel& m = gEngineModels[model];
    const i32 level = CostLevel(m.powerKind);
    // The minus sign makes this a cost. With 10000 units, a new engine, level 1, modifiers of 1
    // and fuelUse 100, the result is -10000 * 0.35 * 100 / 200 = -1750.
    const f64 fuel = Modifier(train, FUEL_MODIFIER) *
                     (-static_cast<f64>(train->wearUnits) * t * 0.35 * F(kFuelFactor[level]) *
                      Modifier(train, FUEL_KIND_MODIFIER + m.powerKind)) *
                     m.fuelUse / 200;
    PostTrainIncome(train, TRAIN_STAT_FUEL, TruncateToI32(fuel));
    const f64 wear = train->wearSupply <= 1.0f ? 3 : 1;
    // Dividing by -12 charges a twelfth of the model's upkeep as a negative amount. An upkeep of
    // 1200 on a new engine with neutral factors gives -100, or -300 once wearSupply is down to 1.
    const f64 upkeep = Modifier(train, ENGINE_KIND_MODIFIER + m.powerKind) * Modifier(train, ENGINE_UPKEEP_MODIFIER) *
                       F(kMaintenanceFactor[level]) * m.upkeep * f * wear / -12;
    PostTrainIncome(train, TRAIN_STAT_ENGINE_UPKEEP, TruncateToI32(upkeep));
  }
  // Cars are charged even when the train has no valid engine model. Five counted cars at modifier
  // 1 cost 1000.
  PostTrainIncome(train, TRAIN_STAT_CAR_UPKEEP,
                  TruncateToI32(Modifier(train, CAR_UPKEEP_MODIFIER) * CountCargoCars(train, 1) * -CAR_UPKEEP));
  // Cleared only after the charges have read them; left standing, the same cells would be paid for
  // again next month.
  train->wearUnits = 0;
  train->cellsThisMonth = 0;
}

void ShiftTrainYearStats(Train* train) {
  if (!train) return;
  // Rows 0 and 1 move onto rows 1 and 2, which overlap, hence memmove. It must precede the copy
  // into row 0, or last year's figures would be lost.
  memmove(train->statsPastYears[1], train->statsPastYears[0], 2 * sizeof train->statsPastYears[0]);
  memcpy(train->statsPastYears[0], train->statsThisYear, sizeof train->statsThisYear);
  memset(train->statsThisYear, 0, sizeof train->statsThisYear);
}

i32 GetTrainStatInYear(const Train* train, i32 year, i32 stat) {
  if (!train || stat < 0 || stat >= TRAIN_STAT_COUNT) return 0;
  // Tested before the subtraction because 9001 is a marker, not a year to count back from.
  if (year == TRAIN_LIFETIME_YEAR) return train->statsLifetime[stat];
  // In 1900 a query for 1898 gives 2 and reads row 1. A future year gives a negative number and
  // returns 0.
  const i32 back = gGameState.Date.year - year;
  if (back == 0) return train->statsThisYear[stat];
  if (back < 1 || back > 3) return 0;  // only three past years are kept
  return train->statsPastYears[back - 1][stat];
}

i32 GetTrainYearTotal(const Train* train, i32 year) {
  // Costs are stored negative, so the sum is a net result: revenue 5000 with costs -300, -1000 and
  // -1750 gives 1950.
  f64 sum = 0;
  for (i32 s = 0; s < TRAIN_STAT_COUNT; ++s) sum += GetTrainStatInYear(train, year, s);
  return TruncateToI32(sum);
}

i32 GetTrainLifetimeTotal(const Train* train) { return GetTrainYearTotal(train, TRAIN_LIFETIME_YEAR); }

// ---- Descriptions -------------------------------------------------------------

void AppendTrainStatus(const Train* train, char* text, i32 capacity) {
  if (!train || !text || capacity <= 0) return;
  i32 trainStatusText = 0;
  const i32 model = GetTrainEngineModel(train);
  // The order is the priority: a robbed train without a route reads as robbed. A runMode of 0
  // shows the text of move state 5, whatever moveState holds. Low water counts only for steam
  // engines, and a train that matches no case gets no status.
  if (train->wrecked) trainStatusText = TEXT_WRECKED;
  else if (train->robbed) trainStatusText = TEXT_ROBBED;
  else if (train->brokenDown) trainStatusText = TEXT_BROKEN_DOWN;
  else if (train->flags & TRAIN_FLAG_NO_POWER) trainStatusText = TEXT_NO_POWER;
  else if (train->runMode == 0) trainStatusText = TEXT_MOVE_STATE + 5;
  else if (train->halted) trainStatusText = TEXT_MOVE_STATE + train->moveState;
  else if (train->noRoute) trainStatusText = TEXT_NO_ROUTE;
  else if (model >= 0 && gEngineModels[model].powerKind == POWER_STEAM && train->waterSupply <= 1.0f) trainStatusText = TEXT_NO_WATER;
  else if (train->wearSupply <= 1.0f) trainStatusText = TEXT_WORN;
  else if (train->gradeSupply <= 1.0f) trainStatusText = TEXT_NO_SAND;
  if (!trainStatusText) return;
  char part[256];
  snprintf(part, sizeof part, " (%s)", GetText(trainStatusText));
  Append(text, capacity, part);
}

void DescribeTrain(Train* train, char* text, i32 capacity) {
  if (!text || capacity <= 0) return;
  // Emptied before the train is tested, so a null train yields an empty string and the appends
  // start from the beginning.
  text[0] = '\0';
  if (!train) return;
  char number[32];

  // 1. The name (a one-letter name is no name) and the status.
  char name[sizeof train->name + 1];
  // The name may fill its field without a terminator, so it is copied into a buffer one byte
  // longer and closed there.
  memcpy(name, train->name, sizeof train->name);
  name[sizeof train->name] = '\0';
  if (strlen(name) < 2) {
    snprintf(number, sizeof number, "%d", GetTrainNumberInCompany(train) + 1);
    AppendFormat(text, capacity, TRAIN_NAME_TEXT, number);
  } else {
    Append(text, capacity, name);
  }
  AppendTrainStatus(train, text, capacity);
  EndLine(text, capacity);

  // 2. Where it stands or goes.
  const Station* last = GetStation(train->lastStation);
  const Station* next = GetNextStopStation(train);
  char station[STATION_NAME_BYTES + 1];
  // Without a next stop neither station nor speed is shown, even if the train is standing at a
  // station.
  if (!next) {
    Append(text, capacity, GetText(TEXT_NO_DESTINATION));
  } else if (IsTrainAtStation(train) && last) {
    CopyTextBounded(station, last->name, STATION_NAME_BYTES - 1);
    AppendFormat(text, capacity, TEXT_AT_STATION, station);
  } else {
    CopyTextBounded(station, next->name, STATION_NAME_BYTES - 1);
    AppendFormat(text, capacity, TEXT_NEXT_STATION, station);
    // The speed is fixed point with 16 fraction bits, so 3276800 prints as 50.
    snprintf(number, sizeof number, "%d", train->speed / 65536);
    AppendFormat(text, capacity, TEXT_SPEED, number);
  }
  EndLine(text, capacity);

  // 3. What the loads on board should earn.
  if (!gScenarioSettings.listMode) {
    char money[64];
    FormatMoney(money, sizeof money, EstimateTrainLoadRevenue(train, 1), MONEY_WHOLE, REVENUE_MONEY_WIDTH);
    AppendFormat(text, capacity, TEXT_REVENUE, money);
    EndLine(text, capacity);
  }

  // 4. The cargo's weight.
  snprintf(number, sizeof number, "%d", train->cargoWeight);
  AppendFormat(text, capacity, TEXT_CARGO_WEIGHT, number);
  EndLine(text, capacity);

  // 5. The engine's age.
  if (!gScenarioSettings.staticWorld) {
    const i32 age = gGameState.Date.year - train->engineYear;
    // An engine year equal to or after the current year reads as new, so no zero or negative age
    // is printed.
    if (age <= 0) {
      Append(text, capacity, GetText(TEXT_NEW_ENGINE));
    } else {
      snprintf(number, sizeof number, "%d", age);
      AppendFormat(text, capacity, TEXT_ENGINE_AGE, number);
    }
    Append(text, capacity, "\n");
  }

  // 6. The chance of a breakdown at its speed setting.
  const i32 model = GetTrainEngineModel(train);
  // The display speed is passed on as the number of cells, so the percentage covers that many
  // cells of running. The last argument 0 turns off the new engine exemption, so a new engine
  // shows its chance too.
  const i32 speed = model >= 0 ? GetEngineDisplaySpeed(model, train->company, TruncateToI32(train->speedSetting)) : 0;
  char percent[32];
  FormatNumber(percent, sizeof percent, BreakdownChance(train, speed, 0), NUMBER_PERCENT_ONE, 0, 1);
  AppendFormat(text, capacity, gScenarioSettings.staticWorld ? TEXT_BREAKDOWN_STATIC : TEXT_BREAKDOWN, percent);
}

// ---- Sounds -------------------------------------------------------------------

void StopTrainSound(Train* train) {
  if (!train) return;
  if (train->voice) StopVoice(train->voice);
  train->voice = 0;
  train->flags = static_cast<u8>(train->flags & ~TRAIN_FLAG_INCIDENT_SOUND);
}

void UpdateTrainSound(Train* train, i32 volume, i32 rate) {
  // Off the map nothing is touched, so a voice already playing has to be ended through
  // StopTrainSound.
  if (!train || !train->onMap) return;
  const i32 model = GetTrainEngineModel(train);
  const bool steam = model >= 0 && gEngineModels[model].powerKind == POWER_STEAM;
  // A robbery does not count here; a robbed train keeps its engine sound.
  const bool incident = train->wrecked || train->brokenDown;
  if (incident) {
    rate = INCIDENT_RATE;
    // The train shown in the info panel gets a fixed volume during an incident; others keep the
    // caller's.
    if (gInfoPanelMode == INFO_PANEL_TRAIN && gInfoPanelObject == train->id)
      volume = train->wrecked ? 100 : steam ? 78 : 85;
    // Entered once per incident. The engine voice is stopped so the incident sound can start
    // below, and the flag is set afterwards because StopTrainSound clears it.
    if (!(train->flags & TRAIN_FLAG_INCIDENT_SOUND)) {
      StopTrainSound(train);
      train->flags = static_cast<u8>(train->flags | TRAIN_FLAG_INCIDENT_SOUND);
    }
  } else if (train->flags & TRAIN_FLAG_INCIDENT_SOUND) {
    StopTrainSound(train);
  }
  // A live voice is only adjusted. The row is chosen when there is none, which is why a change of
  // state must stop the old voice first.
  if (train->voice) {
    SetVoiceVolume(train->voice, volume);
    SetVoiceRate(train->voice, rate);
    return;
  }
  i32 row = 0;
  if (train->wrecked) {
    row = SOUND_WRECK;
  } else if (train->brokenDown) {
    row = steam ? SOUND_BREAKDOWN_STEAM : SOUND_BREAKDOWN;
  } else if (model >= 0) {
    row = gEngineModels[model].runSound;
    // The low bit of the id varies the sound between trains: for rows 19 and 20, train 6 plays 19
    // and train 7 plays 20. Row 22 splits into 22 and 23 likewise.
    if (row == 19 || row == 20) row = 19 + (train->id & 1);
    if (row == 22) row = 22 + (train->id & 1);
  }
  const SoundDesc* sound = GetSoundTableRow(row);
  const i32 voice = sound ? PlaySound(sound, 1, volume, rate, 0) : -1;
  // A failed start is stored as 0, meaning no voice, so the next update tries again.
  train->voice = voice > 0 ? voice : 0;
}

// ---- The two checks -----------------------------------------------------------

bool ConfirmSellTrain(i32 trainId) {
  const Train* train = GetTrain(trainId);
  if (!train) return false;
  // The question is asked only when nothing stands against the sale. This function does not sell;
  // the caller acts on the answer.
  if (const i32 refusal = Refusal(train, TEXT_SELL_WRECKED)) {
    Refuse(refusal);
    return false;
  }
  return MessageBox(GetText(TEXT_SELL_QUESTION), 3, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) == BUTTON_FIRST;
}

bool CheckTrainCanTakeOrders(i32 trainId) {
  const Train* train = GetTrain(trainId);
  if (!train) return false;
  if (const i32 refusal = Refusal(train, TEXT_ORDER_WRECKED)) {
    Refuse(refusal);
    return false;
  }
  return true;
}
