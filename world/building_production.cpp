// Production at buildings: timed rows, conversions of delivered inputs,
// waiting loads and the yearly productivity with its value to the owner.
#include "engine/random.h"
#include "engine/record_pool.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/cargo_load.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "truncate.h"
#include "world/building.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

constexpr f64 kYearMinutes = 483840.0;
constexpr i16 kWaitingCap = 50;
// Cost modifier rows: 95 + cargo is the cargo's production, 94 all production.
constexpr i32 kProductionModifier = 94;
constexpr i32 kCargoProductionModifier = 95;
// The low seven bits hold the loads still to make; the top bit is carried through unchanged.
constexpr u8 kQuotaMask = 0x7f;

// One setting governs three things: it lifts the waiting cap, gives conversion rows a rate, and
// replaces timed production with the quota.
bool QuotaMode() { return gScenarioSettings.keepWaitingLoads != 0; }

i32 CurrentYear() { return gGameState.Date.year; }

// The building's kind in the map's recipe set; null for a kind outside the table.
const KindRecipe* RecipeOf(const Building* b) {
  if (b->kind >= kRecipeKindCount) return nullptr;
  const u8 set = gScenarioSettings.recipeSet < kRecipeSetCount ? gScenarioSettings.recipeSet : 0;
  return &gProductionRecipes[set][b->kind];
}

bool RowInForce(const RecipeRow& row, i32 year) { return row.firstYear <= year && year <= row.lastYear; }

// One input of a row, as the rows store two.
struct Input {
  // A conversion takes need from the stock, while timed production takes timed and gains speed
  // from it.
  u8 cargo;
  u8 need;
  f32 timed;
  u8 slot;
};

void RowInputs(const RecipeRow& row, Input out[2]) {
  out[0] = {row.in1Cargo, row.in1Need, row.in1Timed, row.in1Slot};
  out[1] = {row.in2Cargo, row.in2Need, row.in2Timed, row.in2Slot};
}

// The stock slot an input draws on; -1 when the row names no usable slot.
i32 SlotOf(const Input& in) { return in.cargo == kRecipeNone || in.slot >= 8 ? -1 : in.slot; }

u8 SaturatingIncrement(u8 value) { return value == 255 ? value : static_cast<u8>(value + 1); }

// Makes one load unless the row is capped or the pool is full; true when one was made.
bool MakeLoad(Building* b, i32 cargo, i32 row) {
  if (row < 0) return false;  // no row makes this cargo: nothing to count it in
  if (b->waiting[row] >= kWaitingCap && !QuotaMode()) return false;
  CargoLoad made{};
  made.cargo = static_cast<i8>(cargo);
  made.sourceBuilding = b->id;
  made.created = gGameState.Minute;
  made.nextOfBuilding = b->firstLoad;
  const int id = gCargoLoadPool->Add(&made);
  if (id == 0) return false;  // a full pool is never used through id 0
  b->madeThisYear[row] = SaturatingIncrement(b->madeThisYear[row]);
  b->waiting[row] = static_cast<i16>(b->waiting[row] + 1);
  b->firstLoad = static_cast<u16>(id);
  AddLoadToStationCounts(id);
  for (i32 n = 0;; ++n) {
    Station* s = GetCatchmentStation(b, n, nullptr);
    if (!s) break;
    UpdateStationSupplyDemand(s);
    s->loadsProduced = static_cast<i16>(s->loadsProduced + 1);
  }
  return true;
}

// The timed interval of a row with effective rate c, in minutes, at least 1.
u32 TimedInterval(const Building* b, u8 product, f32 c) {
  f64 d = static_cast<f64>(GetCostModifier(kCargoProductionModifier + product, 0, 0, b->territory)) *
          static_cast<f64>(GetCostModifier(kProductionModifier, 0, 0, b->territory)) *
          static_cast<f64>(GetEconomicFactor(ECONOMIC_PRODUCTION));
  // The floor keeps the division below finite when a modifier is zero or negative.
  if (d < 0.01) d = 0.01;
  i32 interval = TruncateToI32(kYearMinutes / static_cast<f64>(c) / d);
  const i32 year = CurrentYear();
  // Later years shorten the interval. Rate 4 with all factors at 1 gives 120960 minutes, which in
  // 1960 becomes 99187, and fast production halves that to 49593.
  if (year >= 1970)
    interval = TruncateToI32(interval * 0.73);
  else if (year >= 1950)
    interval = TruncateToI32(interval * 0.82);
  else if (year >= 1930)
    interval = TruncateToI32(interval * 0.91);
  if (gFastProduction) interval >>= 1;
  // A scenario's own recipe can make the interval vanish: count it as one minute.
  return interval < 1 ? 1u : static_cast<u32>(interval);
}

// Spends the quota in rounds over the four rows. With quota 5 and rates 2 and 1, the first round
// makes 2 and 1 loads and the second the last 2. A fractional rate rounds up, so 2.5 allows three
// loads a round.
void ProduceQuota(Building* b, const KindRecipe& recipe) {
  const u8 q0 = b->quota & kQuotaMask;
  for (;;) {
    for (i32 r = 0; r < 4; ++r) {
      const f32 c = GetRecipeRate(b, r);
      if (!(c > 0.01f)) continue;
      for (i32 i = 0; i < c && (b->quota & kQuotaMask) > 0; ++i) {
        // The unit is spent before the load is tried, so a refused load still uses it up.
        b->quota = static_cast<u8>((b->quota & ~kQuotaMask) | ((b->quota & kQuotaMask) - 1));
        ProduceLoad(b, recipe.rows[r].product);
      }
    }
    const u8 q = b->quota & kQuotaMask;
    // q0 is the quota at the start; if it is untouched after a round, no row can produce and
    // looping on would never end.
    if (q == 0 || q == q0) return;
  }
}

// Makes the loads of a timed row that are due; the number made.
i32 ProduceRow(Building* b, const KindRecipe& recipe, i32 r) {
  i32 made = 0;
  const RecipeRow row = recipe.rows[r];
  Input inputs[2];
  RowInputs(row, inputs);
  // The rate and interval are worked out afresh for each load, because taking inputs can lower the
  // rate of the next one.
  for (;;) {
    const f32 c = GetRecipeRate(b, r);
    if (!(c > 0.01f)) break;
    const u32 interval = TimedInterval(b, row.product, c);
    const u32 now = static_cast<u32>(gGameState.Minute);
    // nextProduction is the start of the running interval, and a start in the future is pulled
    // back to now. The signed difference keeps the comparison right when the minute counter wraps.
    if (static_cast<i32>(b->nextProduction[r] - now) > 0) b->nextProduction[r] = now;
    if ((now - b->nextProduction[r]) / interval == 0) break;
    // With start 1000, now 1700 and a steady interval of 300, two loads fall due and the start
    // ends at 1600; the remaining 100 minutes carry over. A refused load still uses up its
    // interval.
    b->nextProduction[r] += interval;
    // A missing input does not stop a timed row; it only loses the bonus from GetRecipeRate.
    for (const Input& in : inputs)
      if (const i32 s = SlotOf(in); s >= 0 && b->stock[s] >= in.timed) b->stock[s] -= in.timed;
    ProduceLoad(b, row.product);
    ++made;
  }
  return made;
}

// Runs the conversions of the rows the stocks now allow; true when one ran.
bool RunConversions(Building* b, const KindRecipe& recipe) {
  const i32 year = CurrentYear();
  bool converted = false;
  for (i32 r = 0; r < 4; ++r) {
    const RecipeRow row = recipe.rows[r];
    if (row.product == kRecipeNone || !RowInForce(row, year) || row.mode != RECIPE_CONVERSION) continue;
    Input inputs[2];
    RowInputs(row, inputs);
    // A row that needs nothing would convert without end: it never converts.
    if ((inputs[0].cargo == kRecipeNone || !inputs[0].need) && (inputs[1].cargo == kRecipeNone || !inputs[1].need))
      continue;
    // Repeats while every needed input is in stock: needs 2 and 1 with stocks 5 and 2 run twice
    // and leave 1 and 0. Earlier rows therefore have first claim on a stock they share with later
    // ones.
    for (;;) {
      bool enough = true;
      for (const Input& in : inputs) {
        if (in.cargo == kRecipeNone || !in.need) continue;
        const i32 s = SlotOf(in);
        // A needed input without a usable slot can never be met, so its row does not convert.
        if (s < 0 || b->stock[s] < in.need) enough = false;
      }
      if (!enough) break;
      for (const Input& in : inputs)
        if (const i32 s = SlotOf(in); s >= 0 && in.need) b->stock[s] -= in.need;
      converted = true;
      // Once a load is refused (cap or full pool) the rest of this conversion is refused too.
      for (i32 n = 0; n < row.rate; ++n) {
        const i32 slot = GetRecipeSlot(b, row.product);
        if (!MakeLoad(b, row.product, slot)) break;
      }
    }
  }
  return converted;
}

}  // namespace

void InitBuildingProduction(Building* b) {
  const KindRecipe* recipe = RecipeOf(b);
  const i32 year = CurrentYear();
  for (i32 r = 0; r < 4; ++r) {
    const RecipeRow row = recipe ? recipe->rows[r] : RecipeRow{};
    u32 next = static_cast<u32>(gGameState.Minute);
    // A product not yet introduced starts counting from its first year.
    if (year < row.firstYear) next = static_cast<u32>(YearsToMinutes(row.firstYear));
    if (!b->previewState) {
      const f64 m = row.product == 0 ? 1.25 : row.product == 1 ? 1.1 : 1.42;
      const i32 p = RandomRange(0, 100);
      const f64 rate = !(row.rate > 0.1f) ? 1.0 : static_cast<f64>(row.rate);
      // Moves the start back by a random share, so that buildings created together do not produce
      // in step. Rate 4, factor 1.42 and p = 50 give about 85882 minutes. A start before minute 0
      // wraps as unsigned, and the unsigned subtraction in ProduceRow still yields the right
      // elapsed time. Previews make no draw.
      next = static_cast<u32>(TruncateToI32(static_cast<f64>(next) - m * (kYearMinutes / rate) * p / 100.0));
    }
    b->nextProduction[r] = next;
  }
}

// The first row with the cargo is returned whatever its years, so two rows with the same product
// share the counters of the first.
i32 GetRecipeSlot(Building* b, i32 cargo) {
  const KindRecipe* recipe = RecipeOf(b);
  if (!recipe) return -1;
  for (i32 r = 0; r < 4; ++r)
    if (recipe->rows[r].product == cargo) return r;
  return -1;
}

f32 GetRecipeRate(Building* b, i32 r) {
  const KindRecipe* recipe = RecipeOf(b);
  if (!recipe || r < 0 || r > 3) return 0;
  const RecipeRow row = recipe->rows[r];
  const i32 year = CurrentYear();
  if (row.product == kRecipeNone || !RowInForce(row, year)) return 0;
  f32 rate = row.rate;
  if (rate == 0) return 0;
  // Row 1 takes over only when row 0 is out of force and row 1 is in force.
  const i32 current = !RowInForce(recipe->rows[0], year) && RowInForce(recipe->rows[1], year) ? 1 : 0;
  if (row.mode == RECIPE_CONVERSION) {
    // A conversion row normally runs on deliveries alone. With easy production or the quota it
    // also gets a rate, fixed by the building's kind, and only on the current row.
    if (!((gGameState.EasyProductionOption || QuotaMode()) && r == current)) return 0;
    rate = b->kind == 32 ? 3.0f : b->kind == 14 ? 1.0f : 2.0f;
  }
  f32 bonus = 1;
  Input inputs[2];
  RowInputs(row, inputs);
  for (const Input& in : inputs)
    if (const i32 s = SlotOf(in); s >= 0 && b->stock[s] >= in.timed) bonus += in.timed;
  return rate * bonus;
}

void ProduceCargo(Building* b, i32 notify) {
  if (b->removed) return;
  const KindRecipe* recipe = RecipeOf(b);
  if (!recipe) return;
  if (QuotaMode()) {
    ProduceQuota(b, *recipe);
    return;
  }
  i32 made = 0;
  for (i32 r = 0; r < 4; ++r) made += ProduceRow(b, *recipe, r);
  if (notify && made) NotifyCatchmentStations(b);
}

// The result is the row of the cargo and not a sign of success: it is returned even if the load
// was refused, and 0 also stands for a removed building or editor mode.
i32 ProduceLoad(Building* b, i32 cargo) {
  if (gEditorMode || b->removed) return 0;
  const i32 r = GetRecipeSlot(b, cargo);
  MakeLoad(b, cargo, r);
  return r;
}

void DeliverCargoToBuilding(Building* b, i32 cargo) {
  const KindRecipe* recipe = RecipeOf(b);
  if (!recipe) return;
  for (i32 s = 0; s < 8; ++s)
    if (recipe->slotCargo[s] == cargo) {
      b->stock[s] += 1.0f;
      break;
    }
  // Deliveries count even when the cargo has no stock slot, and the counter stops at its maximum
  // instead of wrapping to 0.
  if (b->inputsDelivered != 0xffff) ++b->inputsDelivered;
  if (RunConversions(b, *recipe)) NotifyCatchmentStations(b);
}

void CountWaitingLoads(Building* b, i32 notify) {
  if (b->removed) return;
  for (i32 r = 0; r < 4; ++r) b->waiting[r] = 0;
  for (u16 id = b->firstLoad; id;) {
    const CargoLoad* load = GetCargoLoad(id);
    if (!load) break;
    // Loads with a source station stay in the list but no longer count as waiting, which frees
    // room under the cap.
    if (load->sourceStation == 0) {
      const i32 r = GetRecipeSlot(b, load->cargo);
      if (r >= 0) b->waiting[r] = static_cast<i16>(b->waiting[r] + 1);
    }
    id = load->nextOfBuilding;
  }
  b->one = 1.0f;
  // The shown figure is 50 above the percentage, so a productivity of 1.0 shows as 150.
  b->shownProductivity = static_cast<u16>(TruncateToI32(static_cast<f64>(b->productivity) * 100.0 + 50.0));
  if (notify) NotifyCatchmentStations(b);
}

void NotifyCatchmentStations(Building* b) {
  for (i32 n = 0;; ++n) {
    Station* s = GetCatchmentStation(b, n, nullptr);
    if (!s) return;
    UpdateStationSupplyDemand(s);
  }
}

// Must run before ResetBuildingYear, which clears the yearly counts read here. It averages the
// share of loads carried away with the supply relative to the recipe's need, then moves
// productivity towards that average.
void UpdateBuildingProfitability(Building* b) {
  if (gEditorMode || b->removed) return;
  i32 made = 0, delivered = 0;
  for (i32 r = 0; r < 4; ++r) {
    made += b->madeThisYear[r];
    delivered += b->deliveredThisYear[r];
  }
  // With nothing made, an idle building scores 1.0 and one that only had older loads delivered
  // scores 1.5.
  f64 service = made == 0 ? (delivered == 0 ? 1.0 : 1.5) : static_cast<f64>(delivered) / made;
  if (service > 2) service = 2;
  if (b->kind == 0) return;

  const f64 taken = delivered + b->inputsDelivered;
  f64 need = 0;
  if (const KindRecipe* recipe = RecipeOf(b))
    for (const RecipeRow& stored : recipe->rows) {
      const RecipeRow row = stored;
      if (!IsRecipeAvailable(&row)) continue;
      if (row.mode == RECIPE_TIMED)
        need += static_cast<f64>(row.rate) * 1.1 + (row.in1Cargo != kRecipeNone ? 0.6 : 0.0);
      else
        need += row.product == kRecipeNone ? 2.5 : row.product == 17 ? 3.0 : 4.0;
    }
  if (!(need >= 0.5)) need = 0.5;
  // Need above 3 counts half, so 5 becomes 4; the floor of 0.5 keeps the division below from
  // dividing by zero.
  if (need > 3) need = 3 + (need - 3) * 0.5;
  f64 supplied = taken / need;
  if (supplied > 2) supplied = 2;
  const f64 h = (service + supplied) * 0.5;
  const f64 g = b->productivity;
  // Productivity rises faster than it falls: from 1.0, a result of 1.4 leads to 1.18 and one of
  // 0.6 to 0.88.
  b->productivity = static_cast<f32>(g < h ? g * 0.55 + h * 0.45 : g * 0.7 + h * 0.3);
  i32 p = TruncateToI32(static_cast<f64>(b->productivity) * 100.0 + 50.0);
  b->shownProductivity = static_cast<u16>(p);
  Company* owner = b->owner ? GetCompany(b->owner) : nullptr;
  // Computer owners get a milder result, 60 becoming 80 and 150 becoming 155. The shown figure is
  // already stored and does not change.
  if (owner && !IsCompanyHumanControlled(owner)) p = p >= 100 ? p + 5 : (p + 100) >> 1;
  // The value is zero at p = 100 and negative below it. With p = 150 and cost 400000 it is 50000,
  // kept as 50 in yearValue. An unowned building gets the yearValue but no income is posted.
  const i32 value = TruncateToI32((p - 100) / 100.0 * gBuildingTypes[b->type].cost * 0.25);
  b->yearValue = static_cast<i16>(value / 1000);
  if (owner) PostIncome(owner, INCOME_INDUSTRY, value);
}

// Stocks and productivity carry over into the new year; only the yearly counts start again, and
// the waiting loads are recounted from the list.
void ResetBuildingYear(Building* b) {
  if (gEditorMode || b->removed) return;
  b->inputsDelivered = 0;
  for (i32 r = 0; r < 4; ++r) b->madeThisYear[r] = b->deliveredThisYear[r] = 0;
  CountWaitingLoads(b, 0);
  if (b->station)
    if (Station* s = GetStation(b->station)) ResetStationYearCounters(s);
}

void ResetBuildingForNewDate(Building* b) {
  if (b->removed) return;
  for (i32 r = 0; r < 4; ++r) b->madeThisYear[r] = b->deliveredThisYear[r] = 0;
  // The production starts are taken from the current minute and year, so the new date must be set
  // before this call.
  InitBuildingProduction(b);
  CountWaitingLoads(b, 0);
  b->year = static_cast<u16>(CurrentYear());
  if (b->station)
    if (Station* s = GetStation(b->station)) ResetStationCounters(s);
}

// The list is singly linked, so it is walked from the head to find the predecessor. The waiting
// count is not lowered here; CountWaitingLoads brings it up to date.
void UnlinkLoadFromBuilding(Building* b, i32 loadId) {
  CargoLoad* load = GetCargoLoad(loadId);
  if (!load) return;
  CargoLoad* previous = nullptr;
  for (u16 id = b->firstLoad; id;) {
    CargoLoad* at = GetCargoLoad(id);
    if (!at) break;
    if (id == loadId) {
      if (previous)
        previous->nextOfBuilding = at->nextOfBuilding;
      else
        b->firstLoad = at->nextOfBuilding;
      at->nextOfBuilding = 0;
      return;
    }
    previous = at;
    id = at->nextOfBuilding;
  }
  // Reached only when the walk ends without finding the load in this building's list.
  load->waitingStation = 0;
}
