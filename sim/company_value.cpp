// Company valuation, the share price and the share counts.
#include "sim/company_value.h"

#include <cmath>

#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

// These index the columns of both weight tables and the arrays v and w in ComputeValue, so a new
// component needs a column in each table and a place before COMPONENTS.
enum : i32 {
  COMPONENT_EARNINGS = 0,
  COMPONENT_REVENUE = 1,
  COMPONENT_DIVIDEND = 2,
  COMPONENT_BOOK = 3,
  COMPONENTS = 4,
};

const f64 kComponentWeights[COMPONENTS] = {40, 10, 20, 30};
// Percent of each weight for a company aged 0..4 years.
const f64 kYoungWeights[5][COMPONENTS] = {
    {0, 0, 0, 100}, {25, 25, 35, 100}, {50, 50, 65, 100}, {75, 75, 85, 100}, {100, 100, 100, 100}};

f64 StatisticOfYear(Company* company, i32 year, i32 index) { return GetCompanyStatisticInYear(company, year, index); }

f64 ComputeValue(Company* company) {
  const i32 year = gGameState.Date.year;
  const i32 founded = company->foundingYear;
  // Earnings and revenue of this year and the four before.
  f64 W = 0, E = 0, V = 0;
  for (i32 k = 0; k <= 4; ++k) {
    if (year - k < founded) continue;
    // The running year gains weight as it fills, from 0 in January to 55 in December, against 48,
    // 36, 24 and 12 for the years before. A company founded this year therefore has W = 0 in
    // January, which the divisions below guard against.
    const f64 w = k == 0 ? (gGameState.Date.month - 1) * 5.0 : (5 - k) * 12.0;
    W += w;
    E += w * StatisticOfYear(company, year - k, STAT_EARNINGS_PER_SHARE);
    V += w * StatisticOfYear(company, year - k, STAT_REVENUE_PER_SHARE);
  }
  // Dividends of the last nine years, and how often they held.
  f64 DW = 0, DS = 0, DG = 0;
  for (i32 k = 1; k <= 9; ++k) {
    if (year - k < founded) continue;
    const f64 weight = 10 - k;
    const f64 dividend = StatisticOfYear(company, year - k, STAT_DIVIDEND);
    DW += weight;
    DS += weight * dividend;
    // A year counts as held when its dividend is no lower than the year before. The founding year
    // has no predecessor and adds nothing, so DG / DW stays below 1 for a company younger than ten
    // years.
    if (year - k - 1 >= founded && dividend >= StatisticOfYear(company, year - k - 1, STAT_DIVIDEND)) DG += weight;
  }
  f64 v[COMPONENTS];
  v[COMPONENT_EARNINGS] = W > 0 ? E / W * 10 : 0;
  v[COMPONENT_REVENUE] = W > 0 ? V / W : 0;
  v[COMPONENT_DIVIDEND] = 0;
  if (DW > 0) {
    const f32 a = static_cast<f32>(DS / DW);
    // A cut lowers the result but a rise does not lift it above the average: with an average of 3,
    // a last dividend of 0 gives 1, while 6 gives 5 and is held at 3.
    const f64 t = std::fmin((2 * StatisticOfYear(company, year - 1, STAT_DIVIDEND) + a) / 3, a);
    v[COMPONENT_DIVIDEND] = t * 30 * (DG / DW * 0.5 + 0.6);
  }
  v[COMPONENT_BOOK] = StatisticOfYear(company, year, STAT_BOOK_VALUE_PER_SHARE);
  const f64 top = std::fmax(std::fmax(1.0, v[COMPONENT_EARNINGS]), std::fmax(v[COMPONENT_REVENUE], v[COMPONENT_BOOK]));
  v[COMPONENT_DIVIDEND] = std::fmin(v[COMPONENT_DIVIDEND], 1.13 * top);
  for (f64& x : v)
    if (x < 0) x = 0;
  // Weights: young companies lean on the book value; the largest component
  // counts more and the smallest less.
  f64 w[COMPONENTS];
  const i32 age = year - founded;
  // At age 2 the weights are 20, 5, 13 and 30; at age 0 only the book value counts. They need not
  // add up to 100, because the sums are divided by the total weight.
  for (i32 i = 0; i < COMPONENTS; ++i)
    w[i] = kComponentWeights[i] * (age >= 0 && age <= 4 ? kYoungWeights[age][i] / 100 : 1.0);
  // Strict comparisons let the earlier component win a tie. When all four are equal, both indices
  // stay 0 and the factors 1.25 and 0.8 cancel out.
  i32 largest = 0, smallest = 0;
  for (i32 i = 1; i < COMPONENTS; ++i) {
    if (v[i] > v[largest]) largest = i;
    if (v[i] < v[smallest]) smallest = i;
  }
  w[largest] *= 1.25;
  w[smallest] *= 0.8;
  const f64 economy = GetEconomicFactor(ECONOMIC_VALUATION);
  const f64 withoutDividend = w[COMPONENT_EARNINGS] + w[COMPONENT_REVENUE] + w[COMPONENT_BOOK];
  // Performance leaves out the dividend and takes only half of the economy's swing. It is stored
  // as a side effect, so it is renewed only when the value is recomputed, not on a cache hit. The
  // book weight is never 0, which keeps the divisor positive.
  const f64 performance = (w[COMPONENT_EARNINGS] * v[COMPONENT_EARNINGS] + w[COMPONENT_REVENUE] * v[COMPONENT_REVENUE] +
                           w[COMPONENT_BOOK] * v[COMPONENT_BOOK]) /
                          withoutDividend * (1 + economy) * 0.5;
  company->performance = static_cast<f32>(performance < 0.5 ? 0.5 : performance);
  f64 sum = 0, weights = 0;
  for (i32 i = 0; i < COMPONENTS; ++i) {
    sum += w[i] * v[i];
    weights += w[i];
  }
  // Player 0 makes GetCostModifier use the company's chairman, so his modifiers move the value
  // too.
  f64 value = sum / weights * economy * GetCostModifier(30, company->id, 0, 0);
  const i32 sinceBankruptcy = year - company->lastBankruptcyYear;
  // The markdown fades from 0.75 in the bankruptcy year to 0.975 nine years later, then ends.
  if (sinceBankruptcy <= 9) value *= 0.75 + 0.025 * sinceBankruptcy;
  return value < 1 ? 1 : value;
}

// Sums over the active players' holdings of the company's column.
template <typename Fn>
void ForEachHolding(const Company* company, Fn fn) {
  // An inactive company has no column, so the callback never runs and the sums built on it stay 0.
  const i32 column = GetCompanyIndex(company);
  if (column < 0) return;
  for (i32 i = 0; i < CountActivePlayers(); ++i) {
    const Player* p = GetActivePlayer(i);
    if (p && p->active) fn(i, *p, p->holdings[column]);
  }
}

}  // namespace

f32 CompanyValue(Company* company) {
  if (!company->active) return 0;
  // Minute 0 marks an empty cache, so during game minute 0 each call computes the value afresh.
  if (company->valueCacheMinute != 0 && company->valueCacheMinute == gGameState.Minute)
    return static_cast<f32>(company->valueCache);
  const f64 value = ComputeValue(company);
  company->valueCache = value;
  company->valueCacheMinute = gGameState.Minute;
  return static_cast<f32>(value);
}

f64 DampPriceFactor(f64 h) {
  // The steps run in order, each on the result of the one before, so the damping compounds: 5
  // becomes 3.35, then 2.925, and 0.2 becomes 0.4, then 0.425. The order must stay as it is.
  if (h < 0.6) h = 0.6 + (h - 0.6) / 2;
  if (h < 0.45) h = 0.45 + (h - 0.45) / 2;
  if (h < 0.3) h = 0.3;
  if (h > 1.7) h = 1.7 + (h - 1.7) / 2;
  if (h > 2.5) h = 2.5 + (h - 2.5) / 2;
  if (h > 4) h = 4 + (h - 4) / 2;
  if (h > 6) h = 6;
  return h;
}

f32 GetSharePrice(Company* company, i32 trade, i32 commit) {
  if (!company->active || company->shares <= 0) return 0;
  const f64 shares = company->shares;
  f64 b = CompanyValue(company);
  const i32 age = gGameState.Date.year - company->foundingYear;
  // A value above the issue price is phased in over 50 months, starting halfway. With value 20 and
  // issue price 10, ten months give (20 * 60 + 10 * 40) / 100 = 16. A value below the issue price
  // counts at once.
  if (b > company->issuePrice && age <= 5) {
    f64 months = (static_cast<f64>(gGameState.Minute) - company->foundingMinute) / static_cast<f64>(MINUTES_PER_MONTH);
    if (months > 50) months = 50;
    b = (b * (months + 50) + company->issuePrice * (50 - months)) / 100;
  }
  f64 pressure = company->tradePressure;
  if (trade != 0) {
    f64 d = trade / shares;
    d = d < -0.2 ? -0.2 : d > 0.2 ? 0.2 : d;
    // With 10000 shares and a pressure of 500, buying 1000 gives 1000 + 0.9 * 500 = 1450, and
    // selling 1000 gives -1000 + 1.1 * 500 = -450. Without commit this is only a quote and the
    // stored pressure stays.
    pressure = trade + (1 - d) * company->tradePressure;
    if (commit) company->tradePressure = static_cast<f32>(pressure);
  }
  const f64 size = std::pow(shares / 20000, 0.33);
  // Zero pressure gives exactly 1, so the price is then the rounded value. The size term is 1 at
  // 20000 shares and grows with the issue, while a higher MarketLevel weakens the effect.
  const f64 h = DampPriceFactor((pressure * size * 1.4 * 100 / gGameState.MarketLevel + shares) / shares);
  const f32 price = static_cast<f32>(TruncateToI32(b * h + 0.5));
  if (commit) company->sharePrice = price;
  return price;
}

f32 GetLastSharePrice(const Company* company) { return company->sharePrice; }
f32 GetLastMonthSharePrice(const Company* company) { return company->lastMonthSharePrice; }

i32 GetCompanyIndex(const Company* company) {
  if (!company) return -1;
  for (i32 i = 0; i < CountActiveCompanies(); ++i)
    if (gGameState.gActiveCompanies.ids[i] == company->id) return i;
  return -1;
}

i32 GetUnheldShares(const Company* company) {
  i64 held = 0;
  // Short positions count as 0 here, so they do not raise the unheld shares; GetTradableShares
  // subtracts them separately.
  ForEachHolding(company, [&](i32, const Player&, i32 h) { held += h > 0 ? h : 0; });
  return TruncateToI32(static_cast<f64>(company->shares - held));
}

i32 GetShortedShares(const Company* company) {
  i64 shorted = 0;
  ForEachHolding(company, [&](i32, const Player&, i32 h) { shorted -= h < 0 ? h : 0; });
  return TruncateToI32(static_cast<f64>(shorted));
}

i32 GetHalfUnheldShares(const Company* company) { return GetUnheldShares(company) >> 1; }

i32 GetTradableShares(const Company* company, i32 halve) {
  // With 1001 unheld and 100 shorted shares the result is 400, or 150 with halve. It turns
  // negative when the shorted shares exceed the half or quarter.
  i32 half = GetHalfUnheldShares(company);
  if (halve) half >>= 1;
  return half - GetShortedShares(company);
}

i32 GetHumanHeldShares(const Company* company) {
  i64 held = 0;
  ForEachHolding(company, [&](i32, const Player& p, i32 h) { held += p.human && h > 0 ? h : 0; });
  return TruncateToI32(static_cast<f64>(held));
}

i32 CountShareholders(const Company* company, i32 includeShort) {
  if (!company->active) return 0;
  i32 count = 0;
  ForEachHolding(company, [&](i32, const Player&, i32 h) { count += h > 0 || (includeShort && h < 0); });
  return count;
}

i32 GetNthLargestShareholder(const Company* company, i32 n, i32 includeShort) {
  if (!company->active || n < 1) return -1;
  bool picked[MAX_ACTIVE_PLAYERS] = {};
  i32 last = 0;
  // Each round picks the largest holder not yet picked; on a tie the earlier place in the player
  // list wins.
  for (i32 round = 0; round < n; ++round) {
    i32 best = -1;
    // The start value is a bar to beat: 0 admits only positive holdings, while with includeShort a
    // short position of -2000000 or lower is still passed over.
    i64 bestHolding = includeShort ? -2000000 : 0;
    ForEachHolding(company, [&](i32 i, const Player&, i32 h) {
      if (i < MAX_ACTIVE_PLAYERS && !picked[i] && h != 0 && h > bestHolding) {
        best = i;
        bestHolding = h;
      }
    });
    // The result then repeats the last holder found. As 0 is also the first player's position,
    // CountShareholders with the same includeShort tells whether an n-th holder exists.
    if (best < 0) break;
    picked[best] = true;
    last = best;
  }
  return last;
}
