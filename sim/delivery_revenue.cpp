// Delivery revenue. See delivery_revenue.h.
//
// Every factor below is a single-precision value; products are formed in
// double and truncated where the rules truncate, so every machine of a
// network game gets the same revenue.
#include "sim/delivery_revenue.h"

#include <algorithm>

#include "engine/geometry.h"
#include "engine/random.h"
#include "net/game_setup.h"
#include "net/session.h"
#include "sim/cargo_load.h"
#include "sim/cargo_types.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/scenario_rules.h"
#include "sim/station.h"
#include "sim/train.h"
#include "truncate.h"
#include "world/building.h"
#include "world/city.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  // Each of these kinds adds to the house count that can make a town take a cargo: 1 for the
  // first, 2 for the second.
  KIND_HOUSE = 18,
  KIND_LARGE_HOUSE = 39,
  TOWN_HOUSES = 3,
  LARGE_TOWN_HOUSES = 7,
  // Also the starting minimum of the search for a taker, so a building whose stock has reached
  // this value is never chosen.
  NO_STOCK = 9999,
  SPECIAL_DELIVERY_CARGO = 17,
  STATION_FEE_MODIFIER = 60,
  REVENUE_MODIFIER = 61,
  CARGO_MODIFIER_LOW = 62,    // + cargo below 32
  CARGO_MODIFIER_HIGH = 241,  // + cargo from 32
  RULES_SERVICE_1 = 9008,     // above it the service shares are the later ones
  REVENUE_LEVELS = 11,
  // Station improvement bits the passenger services read.
  IMPROVEMENT_RESTS = 5,
  IMPROVEMENT_RESTL = 6,
  IMPROVEMENT_SALOO = 7,
  IMPROVEMENT_HOTELL = 15,
  IMPROVEMENT_HOTELS = 16,
};

// Indexed by the station's demand digit; digit 5 is the neutral 1.0.
const f32 kDemandLevel[10] = {0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f, 1.2f, 1.3f, 1.4f};
// [human][difficulty]
const f32 kNoDemand[2][3] = {{0.8f, 0.55f, 0.4f}, {0.8f, 0.5f, 0.2f}};
const f32 kComputerLevel[REVENUE_LEVELS] = {1.55f, 1.6f, 1.65f, 1.7f, 1.75f, 1.8f, 2.0f, 2.2f, 2.4f, 2.6f, 2.8f};
const f32 kPlayerLevel[REVENUE_LEVELS] = {0.75f, 0.8f, 0.85f, 0.9f, 0.95f, 1.0f, 1.05f, 1.1f, 1.15f, 1.2f, 1.25f};
const f32 kEconomy[5] = {0.8f, 0.9f, 1.0f, 1.1f, 1.2f};
const i32 kDiminishing[4] = {80000, 120000, 180000, 250000};

// Service shares: restaurant large/small, hotel large/small, saloon.
struct ServiceShares {
  f32 restL, restS, hotelL, hotelS, saloon;
};
const ServiceShares kServiceLater = {0.15f, 0.1f, 0.25f, 0.15f, 0.05f};
const ServiceShares kServiceEarly = {0.3f, 0.2f, 0.4f, 0.2f, 0.1f};

// Widens a factor before it is multiplied, so the product is formed in double. The
// single-precision error stays in it: 100 x F(1.15f) is just under 115 and truncates to 114.
f64 F(f32 v) { return static_cast<f64>(v); }
bool Has(const Station* s, i32 bit) { return (s->improvements >> bit) & 1; }
// Indexes taken from set-up bytes (network input) stay inside their tables.
i32 Level(i32 byte) { return std::clamp(byte, 0, REVENUE_LEVELS - 1); }

// The company of the train whose car holds the load; null when none.
Company* CompanyOfLoad(const CargoLoad* load) {
  // The load leads to its car, the car to its train and the train to its company; a gap anywhere
  // in that chain yields null, which the pricing treats as not human.
  const TrainCar* car = GetTrainCar(load->car);
  const Train* train = car ? GetTrain(car->train) : nullptr;
  return train ? GetCompany(train->company) : nullptr;
}

// Step 2c: the catchment building with the smallest stock of the cargo below
// 9999 (null when none), counting house units into *houses.
Building* FindTakingBuilding(const Station* dst, const CargoLoad* load, i32 loadId, i32* houses) {
  i32 count = 0;
  while (GetCatchmentBuilding(dst, count, nullptr)) ++count;
  if (count == 0) return nullptr;  // an empty catchment: nobody takes it
  // The starting point depends on the load's id and the catchment size, so a price preview and the
  // delivery itself begin at the same building and no game random number is used up.
  const i32 start = SeededRandomRange(loadId, 0, count - 1);
  Building* best = nullptr;
  f32 bestStock = static_cast<f32>(NO_STOCK);
  for (i32 k = 0; k < count; ++k) {
    Building* b = GetCatchmentBuilding(dst, (start + k) % count, nullptr);
    if (!b) continue;
    // Houses are counted before the checks below, so even the load's own source building adds to
    // the town's size although it can't take the load back.
    if (b->kind == KIND_HOUSE) *houses += 1;
    if (b->kind == KIND_LARGE_HOUSE) *houses += 2;
    if (b->id == load->sourceBuilding) continue;
    const KindRecipe* recipe = GetClimateRecipe(b->kind);
    if (!recipe) continue;
    for (i32 slot = 0; slot < 8; ++slot) {
      if (recipe->slotCargo[slot] != static_cast<u8>(load->cargo)) continue;
      const f32 stock = b->stock[slot];
      // The strict comparison leaves a tie with the building met first, counted from the seeded
      // start, so different loads can go to different buildings of equal stock.
      if (stock < bestStock) {
        bestStock = stock;
        best = b;
      }
    }
  }
  return best;
}

}  // namespace

void (*gDeliveryObserver)(const DeliveryRecord& record) = nullptr;

i32 GetDeliveryEraYear(i32 year) {
  const i32 y = std::min(year, 2000);
  // Each year up to 1849 moves the era by three: 1830 gives 1790 and 1849 gives 1847, just short
  // of 1850, where the plain year takes over.
  if (y <= 1849) return 3 * y - 3700;
  if (y > 1920) return 1920 + ((y - 1920) >> 1);
  return y;
}

i32 ApplyDiminishingReturns(i32 revenue) {
  // The thresholds must stay in ascending order, because the loop stops at the first one not
  // exceeded and each cut works on the already reduced amount. 200000 loses 30000 at the first
  // threshold, then 12500 of the remaining 170000 at the second, and ends at 157500.
  for (i32 threshold : kDiminishing) {
    if (revenue <= threshold) break;
    revenue -= (revenue - threshold) >> 2;
  }
  return revenue;
}

void ComputeDeliveryRevenue(Station* dst, i32 loadId, i32* outRevenue, i32* outDecayed, i32* outBuilding,
                            i32 priceOnly) {
  *outRevenue = 0;
  *outDecayed = 1;
  *outBuilding = 0;
  CargoLoad* load = GetCargoLoad(loadId);
  // The cargo indexes the station's per-cargo arrays and the cargo table, so it is checked before
  // either is read. The outputs are already set, so this exit reports a price of 0 and no
  // building.
  if (!dst || !load || load->cargo < 0 || load->cargo >= STATION_CARGO_SLOTS) return;
  const i32 cargo = load->cargo;
  const CargoType& type = gCargoTypes[cargo];

  // 1. Set-up.
  Company* company = CompanyOfLoad(load);
  const i32 companyId = company ? company->id : 0;
  const bool human = company && IsCompanyHumanControlled(company);
  Station* src = GetStation(load->sourceStation);
  const i32 distance =
      src ? TruncateToI32(GetDistanceF(static_cast<f32>(src->x), static_cast<f32>(src->y), static_cast<f32>(dst->x),
                                       static_cast<f32>(dst->y)))
          : 0;
  const i32 year = gGameState.Date.year;
  // Years since 1800, held at 200 from the year 2000 on, so the distance factor stops changing
  // with the date.
  const i32 yf = year <= 1999 ? year - 1800 : 200;
  const f64 w = F(type.distanceWeight);
  // The distance factor, blended by the cargo's weight: weight 0 gives 1 whatever the distance. In
  // 1900 the divisor is 65, so distance 65 at weight 0.5 gives 0.7 + 0.5 = 1.2. It is used three
  // times below: once in the cargo's life and twice in the price.
  const f32 l = static_cast<f32>(1.4 * distance / (F(static_cast<f32>(0.5 * yf)) + 15) * w + (1 - w));

  // 2. Base price.
  const i32 difficulty = std::clamp<i32>(i32{gGameState.DifficultyLevel}, 0, 2);
  const f64 demandLevel =
      gGameState.DemandPricingOption ? F(kDemandLevel[std::min<i32>(dst->demandDigits[cargo], 9)]) : 1.0;
  i64 revenue = 0;
  bool demanded = false;
  auto noDemandPrice = [&]() {
    revenue = TruncateToI32(type.baseRate * F(kNoDemand[human ? 1 : 0][difficulty]));
    // At the highest difficulty a haul of 8 keeps half of this price and one of 0 keeps nothing;
    // the short-haul cut of step 4 then applies as well.
    if (difficulty > DELIVERY_NO_DEMAND_DIFFICULTY && distance <= 15) revenue = (distance * revenue) >> 4;
  };
  // A human company earns nothing for setting a load down where it started. Other companies go on
  // to the demand test, and step 16 returns the load to the station in both cases.
  if (load->sourceStation == dst->id && human) {
    revenue = 0;
  } else if (!dst->demandFlags[cargo]) {
    noDemandPrice();
  } else {
    i32 houses = 0;
    // The search also fills the house count, which matters only when no building takes the load:
    // the town can then accept it at the same price until the cargo's cut-off year.
    Building* taker = FindTakingBuilding(dst, load, loadId, &houses);
    if (taker) {
      if (!priceOnly) DeliverCargoToBuilding(taker, cargo);
      revenue = TruncateToI32(type.baseRate * demandLevel);
      *outBuilding = taker->id;
      demanded = true;
    } else if ((houses > LARGE_TOWN_HOUSES && type.largeTownUntil >= year) ||
               (houses > TOWN_HOUSES && type.townUntil >= year)) {
      revenue = TruncateToI32(type.baseRate * demandLevel);
      demanded = true;
    } else {
      noDemandPrice();
    }
  }

  // 3. Special delivery.
  if (gScenarioSettings.specialDeliveryRule && cargo == SPECIAL_DELIVERY_CARGO && !priceOnly) dst->specialDelivered = 1;

  // 4. Short hauls and the source building.
  if (revenue != 0) {
    // Multiplying before dividing keeps the fraction: distance 6 leaves a third of the price, 19
    // leaves 20/21, and 20 is the first distance paid in full.
    if (distance <= DELIVERY_SHORT_HAUL) revenue = (distance + 1) * revenue / 21;
    Building* source = GetBuilding(load->sourceBuilding);
    const i32 slot = source ? GetRecipeSlot(source, cargo) : -1;
    if (slot >= 0 && slot < 4 && !priceOnly && demanded) ++source->deliveredThisYear[slot];
  }

  // 5. Time on the way, in days.
  u32 waited = static_cast<u32>(load->pickedUp - load->created) / MINUTES_PER_DAY;
  const u32 travelled = static_cast<u32>(gGameState.Minute - load->pickedUp) / MINUTES_PER_DAY;
  const i32 halving = type.halvingImprovement;
  if (halving > 0 && src && Has(src, halving)) waited >>= 1;
  f64 days = std::max<i64>(static_cast<i64>(waited) + static_cast<i64>(travelled), 0);

  // 6. The cargo's life in this era.
  const i32 life0 = TruncateToI32(type.life * F(l));
  const i32 era = GetDeliveryEraYear(year);
  // Earlier eras stretch the life: at era 1860 a life of 100 becomes 150, and at 1960 it stays
  // 100. The minimum of 1 keeps the division in step 8 valid.
  const i32 life = std::max(TruncateToI32(life0 + life0 * static_cast<f64>(1960 - era) / 200), 1);

  // 7. Computer-run companies travel faster.
  if (!human) {
    const f64 bonus = company ? F(company->aiTransitBonus) : 0.0;
    // A bonus of 1 takes a quarter off: 10 days become 7.5 and are cut to 7.
    days = TruncateToI32(days - days * 0.25 * bonus);
  }

  // 8. Decay: never below 30 % of the fresh value.
  const f64 g = std::max((life - days) / life, 0.0);
  const f32 h = static_cast<f32>(0.7 * g + 0.3);
  revenue = TruncateToI32(static_cast<f64>(revenue) * F(h) * F(l));
  revenue = TruncateToI32(static_cast<f64>(revenue) * F(l));

  // 9. Modifiers.
  const i32 territory = dst->territory;
  // Player 0 lets the look-up bring in the company's chairman. The company is the train's, while
  // step 18 asks for the station owner's modifier.
  revenue = TruncateToI32(static_cast<f64>(revenue) * F(GetCostModifier(REVENUE_MODIFIER, companyId, 0, territory)));
  // The cargo indexes lie in two separate blocks: cargo 5 reads index 67, cargo 32 reads 273.
  const i32 cargoModifier = cargo < 32 ? CARGO_MODIFIER_LOW + cargo : CARGO_MODIFIER_HIGH + cargo;
  revenue = TruncateToI32(static_cast<f64>(revenue) * F(GetCostModifier(cargoModifier, companyId, 0, territory)));

  // 10. Passenger comforts.
  if (cargo == 0) {
    const Train* train = nullptr;
    if (const TrainCar* car = GetTrainCar(load->car)) train = GetTrain(car->train);
    if (train && (train->flags & TRAIN_FLAG_DINING)) revenue = TruncateToI32(static_cast<f64>(revenue) * F(1.2f));
    if (train && (train->flags & TRAIN_FLAG_NAME_OFFERED)) revenue = TruncateToI32(static_cast<f64>(revenue) * F(1.15f));
  }

  // 11. Revenue level.
  const f64 player = F(kPlayerLevel[Level(gGameSetup.humanRevenueLevel)]);
  if (!company || company->chairman == 0 || !human) {
    const f64 f = company ? F(company->aiTransitBonus) : 1.0;
    const f64 computer = F(kComputerLevel[Level(gGameSetup.computerRevenueLevel)]);
    // The bonus blends the two levels: at setting 5 they are 1.8 and 1.0, so a bonus of 0.5 gives
    // 1.4. Without a company the computer level applies alone.
    revenue = TruncateToI32(static_cast<f64>(revenue) * (computer * f + player * (1 - f)));
  } else {
    revenue = TruncateToI32(static_cast<f64>(revenue) * player);
  }

  // 12. The economy and the company's efficiency.
  revenue = TruncateToI32(static_cast<f64>(revenue) * F(kEconomy[std::clamp<i32>(i32{gGameState.EconomicState}, 0, 4)]));
  if (company) revenue = TruncateToI32(static_cast<f64>(revenue) * F(company->efficiency));

  // 13. Diminishing returns.
  const i32 price = ApplyDiminishingReturns(static_cast<i32>(revenue));
  *outRevenue = price;

  // 14. A price is all that was asked.
  if (priceOnly) return;
  // Must run before step 16, because the record is read from the load, which may be deleted there.
  if (gDeliveryObserver) {
    const TrainCar* car = GetTrainCar(load->car);
    const DeliveryRecord record = {gGameState.Minute, car ? car->train : 0, companyId, cargo,
                                   load->sourceStation, dst->id, distance,
                                   static_cast<i32>(static_cast<u32>(load->pickedUp - load->created) / MINUTES_PER_DAY),
                                   static_cast<i32>(travelled), demanded ? 1 : 0, *outBuilding, price};
    gDeliveryObserver(record);
  }

  // 15. Counts.
  if (src) ++src->loadsSent;
  ++dst->loadsReceived;
  if (City* c = src ? GetCity(src->city) : nullptr) ++c->activityA;
  if (City* c = GetCity(dst->city)) ++c->activityB;
  ++gGameState.CityActivity;

  // 16. The load.
  if (load->sourceStation == dst->id) {
    ReturnLoadToSource(dst, loadId);
  } else {
    DeleteCargoLoad(loadId);
  }

  // 17. Service income of the station's owner, for passengers.
  i32 service = 0;
  if (cargo == 0) {
    const ServiceShares& s = GetRulesVersion() > RULES_SERVICE_1 ? kServiceLater : kServiceEarly;
    // The large variant replaces the small one, while restaurant, hotel and saloon add up. With
    // the later shares and all large, a price of 1000 yields 150 + 250 + 50 = 450.
    if (Has(dst, IMPROVEMENT_RESTL)) {
      service = TruncateToI32(price * F(s.restL));
    } else if (Has(dst, IMPROVEMENT_RESTS)) {
      service = TruncateToI32(price * F(s.restS));
    }
    if (Has(dst, IMPROVEMENT_HOTELL)) {
      service = TruncateToI32(price * F(s.hotelL) + service);
    } else if (Has(dst, IMPROVEMENT_HOTELS)) {
      service = TruncateToI32(price * F(s.hotelS) + service);
    }
    if (Has(dst, IMPROVEMENT_SALOO)) service = TruncateToI32(price * F(s.saloon) + service);
  }

  // 18. The station modifier is added, not multiplied.
  const i32 fee = TruncateToI32(F(GetCostModifier(STATION_FEE_MODIFIER, dst->owner, 0, territory)) + service);

  // 19. The stations' books and the owner's income.
  dst->revenueAtDestination = TruncateToI32(static_cast<f64>(dst->revenueAtDestination) + fee + price);
  dst->received[cargo] += 1.0f;
  if (src) src->revenueAsSource = TruncateToI32(static_cast<f64>(src->revenueAsSource) + price);
  if (fee != 0) {
    // If the owner doesn't exist no income is posted, but the fee stays in the station's own
    // figure above.
    if (Company* owner = GetCompany(dst->owner)) PostIncome(owner, DELIVERY_STATION_FEE_CATEGORY, fee);
  }
}
