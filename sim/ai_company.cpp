// The computer opponents' month and a computer-run company's turn.
#include "sim/ai_company.h"

#include "include/truncate.h"
#include "sim/auto_finance.h"
#include "sim/availability.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/managers.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "sim/territory_rights.h"
#include "world/building.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"
#include "engine/random.h"

// Once a month the computer players act first, then each company without a human chairman takes a
// turn. A turn publishes its company in these globals, and the manager, construction, train and
// purchase steps read it from there instead of taking it as a parameter, so they belong inside a
// turn. Timers kept on the company in game minutes decide which steps are due, and a successful
// construction resets the train timer so that planning follows in the same turn. Finance comes
// last, after the spending.
i32 gAiCompanyId = 0;
Company* gAiCompany = nullptr;
i32 gAiTurnDepth = 0;

namespace {

constexpr f64 kAiPurchaseMinCash = 200000;

enum : i32 {
  AI_CONSTRUCTION_RETRY_MINUTES = 60 * MINUTES_PER_DAY,
  AI_TRAIN_PLAN_MINUTES = 84 * MINUTES_PER_DAY,
  AI_PURCHASE_MINUTES = 168 * MINUTES_PER_DAY,
  AI_PURCHASE_FIRST_MONTH = 8,
  AI_PURCHASE_DIFFICULTY = 2,
  AI_PURCHASE_MIN_PROFITABILITY = 107,
  TRAIT_EXPANSION = 5,
  TRAIT_INDUSTRY = 6,
  IMPROVEMENT_RESTS = 5,
  IMPROVEMENT_RESTL = 6,
  IMPROVEMENT_SALOO = 7,
  IMPROVEMENT_POST = 8,
  IMPROVEMENT_SAND = 10,
  IMPROVEMENT_WATER = 11,
  IMPROVEMENT_ROUND = 21,
  WATER_LAST_YEAR = 1929,
};

i32 Year() { return gGameState.Date.year; }

// Clears the turn's company on every way out of a turn.
struct AiTurnScope {
  explicit AiTurnScope(i32 id) {
    gAiCompanyId = id;
    gAiCompany = GetCompany(id);
  }
  // Clears the globals instead of restoring earlier values, so turns must not nest: an inner turn
  // would leave the outer one without its company.
  ~AiTurnScope() {
    gAiCompanyId = 0;
    gAiCompany = nullptr;
  }
};

bool CanBuild() {
  return gGameState.RuleFlags[RULE_TRAINS] && gGameState.RuleFlags[RULE_TRACK] && gGameState.RuleFlags[RULE_STATIONS];
}

// Every way out of construction but a missing first line goes on to the rest of the turn.
bool RunConstruction(Company* company) {
  const i32 now = gGameState.Minute;
  i32 delay = RandomRange(180, 360) * MINUTES_PER_DAY;
  // A higher trait shortens the wait: 240 days stay 240 at trait 100, become 180 at 150 and 120 at
  // 200. Without a chairman the wait doubles.
  if (company->chairman)
    delay = TruncateToI32(static_cast<f64>(delay) * (300 - GetAiTrait(company, TRAIT_EXPANSION)) / 200);
  else
    delay *= 2;
  // Set before the attempt, so the wait applies whatever comes of it; a failed expansion adds its
  // retry time on top.
  company->nextAiMinute = now + delay;
  if (company->aiState2 > 0) {
    // Zero in aiState1 makes the train planning due at once, later in this same turn.
    if (AiExpandNetwork())
      company->aiState1 = 0;
    else
      company->nextAiMinute += AI_CONSTRUCTION_RETRY_MINUTES;
    return true;
  }
  AiPickCityPair(0);
  // The result of the call is not used; aiState2 still at 0 means no first line, and the false
  // returned here ends the turn before trains, purchases and finance.
  if (company->aiState2 == 0) return false;
  company->aiState1 = 0;
  return true;
}

// A manager's yearly estimate for one (modifier, percent) pair, before the weighting.
f64 EstimateModifier(const Company* company, i32 index, i32 percent) {
  const f64 f = percent / 100.0;
  const i32 year = Year(), age = year - company->foundingYear;
  // Reads last year's books, which exist because RateManager turns away a company founded this
  // year.
  auto income = [&](i32 k) { return GetIncomeInYear(company, year - 1, k); };
  // Held at 1 or more so that a company without trains does not divide by zero.
  const f64 trains = company->trainCount > 1 ? company->trainCount : 1;
  auto share = [&](i32 kind) { return CountCompanyTrainsOfKind(company, kind) / trains; };
  switch (index) {
    case 8: case 9: case 10: case 14: {
      const f64 weight = index == 8 ? 0.3 : index == 9 ? 0.7 : index == 10 ? 0.2 : 0.1;
      // Up to age 2 the year three back lies before the founding, so a fixed sum is used. Later it
      // is 1.4 times two years' growth of the track account: growth of 400000 gives 560000, and
      // index 8 at 10 percent makes about 16800 of it.
      const f64 t = age <= 2 ? 300000.0
                             : TruncateToI32(1.4 * (GetLedgerValueInYear(company, year - 1, ACCT_TRACK) -
                                                    GetLedgerValueInYear(company, year - 3, ACCT_TRACK)));
      return t * f * weight;
    }
    case 12: return income(5) * f;
    case 15: return income(14) * 0.01 * f;
    case 17: return income(8) * f;
    case 18: return income(8) * share(0) * f;
    case 20: return income(8) * share(2) * f;
    case 21: return income(6) * f;
    case 25: return income(7) * f;
    case 26: case 27: case 28: case 29: {
      const i32 model = ChooseAiEngineModel(1);
      const EngineModel& engine = gEngineModels[model >= 0 && model < kEngineModelCount ? model : 0];
      f64 s = 1, w = 1;
      // Indexes 27 to 29 stand for power kinds 0 to 2, while 26 covers all kinds at full weight.
      // With 40% of the trains of that kind the factor is 0.82 if the chosen model matches and
      // 0.12 if not.
      if (index != 26) {
        const i32 kind = index - 27;
        s = share(kind);
        w = engine.powerKind == kind ? 1 : 0;
      }
      f64 n = 2;
      // From age 5 the multiplier on the engine price follows the fleet, one per 15 trains and at
      // least 1: 45 trains give 3.
      if (age > 4) n = company->trainCount / 15.0 > 1 ? company->trainCount / 15.0 : 1;
      return static_cast<f32>(0.3 * s + 0.7 * w) * n * engine.price * f;
    }
    // Works from the present bond account, not last year's books, and turns the sign of the
    // percentage.
    case 31: return company->accounts[ACCT_BONDS] * 0.01 * 0.4 * -percent;
    case 35: return income(14) * 0.3 * f;
    case 36: return income(14) * 0.3 * share(0) * f;
    case 39: return income(14) * 0.03 * f;
    case 41: return income(14) * 0.08 * f;
    case 43: return income(14) * 0.18 * share(0) * f;
    case 46: return income(14) * 0.05 * f;
    case 49: return income(14) * 0.05 * share(2) * f;
    case 60: return income(2) * f;
    case 61: return (income(0) + income(1)) * f;
    case 62: return income(0) * f;
    case 63: return income(1) * 0.4 * f;
    case 80: case 89: return income(1) * 0.03 * f;
    default: return 0;
  }
}

void BuyIfMissing(Station* station, i32 bit) {
  if (!(station->improvements & (1 << bit))) BuyStationImprovements(station->id, 1 << bit);
}

}  // namespace

i32 GetAiTrait(const Company* company, i32 trait) {
  return GetPlayerTrait(company ? GetPlayer(company->chairman) : nullptr, trait);
}

i32 GetPlayerTrait(const Player* player, i32 trait) {
  // No player, or a personality outside the table, reads row 0; the 100 below is only for a trait
  // number out of range.
  const i32 row = player ? player->personality : 0;
  if (trait < 0 || trait >= PERSONALITY_TRAITS) return 100;
  return gPersonalities[row >= 0 && row < PERSONALITY_COUNT ? row : 0].traits[trait];
}

void RunAiMonth() {
  if (gGameState.ToolsOption || gScenarioSettings.specialDeliveryRule) return;
  SuspendToolPreview();
  ++gAiTurnDepth;
  // Founding a company in this pass runs its first turn, whose scope has closed before the company
  // loop starts.
  for (i32 n = 0; Player* player = GetPlayerByIndex(n); ++n)
    if (player->active && !player->human) RunAiPlayerMonth(player->id);
  for (i32 n = 0; Company* company = GetCompanyByIndex(n); ++n) {
    const Player* chairman = GetPlayer(company->chairman);
    // A chairman whose record is not found counts as a computer one. Inactive companies are passed
    // on too and return early from the turn.
    if (!company->chairman || !chairman || !chairman->human) AiCompanyTurn(company->id);
  }
  ResumeToolPreview();
  --gAiTurnDepth;
}

void AiCompanyTurn(i32 companyId) {
  AiTurnScope scope(companyId);
  Company* company = gAiCompany;
  if (!company || !company->active) return;
  company->aiAccumulator = 0;
  // Once per odd year: AiChooseManager stamps aiYear even when it hires nobody.
  if (company->aiYear != Year() && (Year() & 1)) AiChooseManager();
  const i32 model = ChooseAiEngineModel(1);
  company->aiFlag = model >= 0 && model < kEngineModelCount && gEngineModels[model].powerKind == POWER_ELECTRIC;
  const i32 now = gGameState.Minute;
  // Where the rules forbid building, only construction is skipped and the rest of the turn still
  // runs.
  if (CanBuild() && company->nextAiMinute < now && !RunConstruction(company)) return;
  if (company->aiState1 == 0 || company->aiState1 + AI_TRAIN_PLAN_MINUTES < now) {
    company->aiState1 = now;
    PlanAiTrains();
  }
  if (gGameState.Date.month >= AI_PURCHASE_FIRST_MONTH &&
      (company->aiState3 == 0 || company->aiState3 + AI_PURCHASE_MINUTES < now)) {
    AiBuyBuilding();
    // Stamped whether or not something was bought, so an unsuccessful search also waits out the
    // full interval.
    company->aiState3 = now;
  }
  AutoFinance(companyId);
}

void AiChooseManager() {
  Company* company = gAiCompany;
  if (!company) return;
  company->aiYear = Year();
  i32 winner = -1, winnerValue = 0;
  for (i32 m = 0; m < MANAGER_ROWS; ++m) {
    const i32 owner = gGameState.gManagerOwner[m];
    // The company's own manager competes with the free ones; if he wins, nothing changes.
    if ((owner != 0 && owner != company->id) || !gGameState.ManagerAvailable[m]) continue;
    const i32 value = RateManager(m) - gManagers[m].salary;
    if (winner < 0 || value > winnerValue) {
      winner = m;
      winnerValue = value;
    }
  }
  if (winner < 0) return;
  // Without a current manager this test is skipped, so the best row is hired even when its value
  // is negative.
  if (company->manager >= 0 && company->manager < MANAGER_ROWS &&
      !IsManagerWorthHiring(gManagers[winner].salary, static_cast<f64>(winnerValue) - RateManager(company->manager)))
    return;
  if (winner != company->manager) HireManager(company, winner, 0);
}

bool IsManagerWorthHiring(i32 salary, f64 gain) { return !(0.4 * salary > 0.8 * gain); }

i32 RateManagerModifier(i32 index, i32 percent) {
  if (!gAiCompany) return 0;
  const i32 c = TruncateToI32(EstimateModifier(gAiCompany, index, percent));
  // The gain is built from two shifts that each round down, so 7 counts as 3 + 1 = 4; a loss of 7
  // counts as -8.
  return c < 0 ? TruncateToI32(c * 1.25) : (c >> 1) + (c >> 2);
}

i32 RateManager(i32 m) {
  const Company* company = gAiCompany;
  // In the founding year each row rates 0, which leaves the lowest salary to win in
  // AiChooseManager.
  if (!company || m < 0 || m >= MANAGER_ROWS || company->foundingYear >= Year()) return 0;
  i32 sum = 0;
  for (const ManagerModifier& pair : gManagers[m].modifiers) sum += RateManagerModifier(pair.index, pair.percent);
  return sum;
}

void AiBuyBuilding() {
  Company* company = gAiCompany;
  if (!company || company->stationCount < 2 || gGameState.DifficultyLevel != AI_PURCHASE_DIFFICULTY ||
      !gGameState.RuleFlags[RULE_BUY_INDUSTRIES] || company->accounts[ACCT_CASH] < kAiPurchaseMinCash)
    return;
  f32 threshold = 0.16f;
  // A keener chairman accepts a lower yield: trait 100 keeps 0.16, 200 halves it to 0.08 and 50
  // raises it to 0.2.
  if (company->chairman) threshold = static_cast<f32>(300 - GetAiTrait(company, TRAIT_INDUSTRY)) / 200.0f * 0.16f;
  i32 winner = 0;
  f32 best = threshold;
  for (i32 n = 0; Building* b = GetBuildingByIndex(n); ++n) {
    if (b->removed || b->kind == 0 || b->kind >= kBuildingKindCount || !gBuildingKinds[b->kind].purchasable ||
        b->owner != 0 || b->shownProductivity <= AI_PURCHASE_MIN_PROFITABILITY)
      continue;
    if (b->type >= kBuildingTypeCount) continue;
    const i32 cost = gBuildingTypes[b->type].cost;
    if (cost <= 0 || cost >= company->accounts[ACCT_CASH]) continue;
    // A yearValue of 50 against a cost of 250000 yields 0.2. If the first linked station is the
    // company's own this becomes 0.22; otherwise 0.14, under the plain threshold. A building
    // without links keeps 0.2.
    f32 e = static_cast<f32>(b->yearValue) * 1000.0f / static_cast<f32>(cost);
    if (b->linkCount > 0) {
      const Station* first = GetCatchmentStation(b, 0, nullptr);
      e *= first && first->owner == company->id ? 1.1f : 0.7f;
    }
    if (e > best) {
      best = e;
      winner = b->id;
    }
  }
  // Zero from the check means the purchase is allowed; a winner of 0 means no building beat the
  // threshold.
  if (winner && CheckBuyBuilding(company, winner) == 0) TransferBuilding(company, winner, 1);
}

void AiBuyStationImprovements(i32 stationId) {
  Station* station = GetStation(stationId);
  if (!station || station->sizeClass == 0) return;
  const bool large = station->sizeClass >= 2;
  if (Year() <= WATER_LAST_YEAR) BuyIfMissing(station, IMPROVEMENT_WATER);
  BuyIfMissing(station, IMPROVEMENT_POST);
  BuyIfMissing(station, IMPROVEMENT_SAND);
  if (large) BuyIfMissing(station, IMPROVEMENT_ROUND);
  if (IsStationImprovementAvailable(IMPROVEMENT_SALOO)) BuyIfMissing(station, IMPROVEMENT_SALOO);
  if (large && IsStationImprovementAvailable(IMPROVEMENT_RESTL)) BuyIfMissing(station, IMPROVEMENT_RESTL);
  // Has to follow the RESTL step, since the improvements are read afresh here: a station that has
  // either of the two is left alone.
  if (!(station->improvements & ((1 << IMPROVEMENT_RESTS) | (1 << IMPROVEMENT_RESTL))) &&
      IsStationImprovementAvailable(IMPROVEMENT_RESTS))
    BuyStationImprovements(station->id, 1 << IMPROVEMENT_RESTS);
}
