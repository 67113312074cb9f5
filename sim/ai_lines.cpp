// The lines a computer-run company builds: a first line between two cities,
// later one more city joined to its own track. Every candidate is priced
// with a dry route search first; only the best value per cost is built.
#include <vector>

#include "engine/engine_core.h"
#include "engine/geometry.h"
#include "engine/language.h"
#include "engine/random.h"
#include "include/truncate.h"
#include "net/session.h"
#include "sim/ai_company.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/message_history.h"
#include "sim/player.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/city.h"
#include "world/footprint.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/scenario_settings.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Measured between the two entrances, not the city centres: AiConnectCities gives up on a pair
// whose entrances are nearer than this before it prices anything.
constexpr f32 kMinEntranceGap = 8;
constexpr f64 kFirstLineMinCash = 350000;

enum : i32 {
  HOUSE_KIND = 18,
  STATION_TYPES = 24,
  ROUTE_ROOM = 9999,
  PAIR_CITY_LIMIT = 128,
  PAIR_MAX_MANHATTAN = 99,
  PAIR_NEAR = 12,
  PAIR_CLOSE = 24,
  PAIR_FAR = 74,
  PAIR_TRIES_PER_ROUND = 3,
  FIRST_LINE_RULES = 9010,
  EXPAND_MIN_CASH = 399999,
  EXPAND_MAX_DISTANCE = 120,
  EXPAND_MIN_BUDGET = 300000,
  EXPAND_RICH = 1000000,
  CONNECT_TRIES = 3,
  CONNECT_BOX = 5,
  TRAIT_CASH = 4,
  TRAIT_EXPANSION = 5,
  TEXT_AI_FOUNDED = 166,
  TEXT_AI_STATION = 239,
  TEXT_AI_NEW_LINE = 240,
  AI_MESSAGE_KIND_LINE = 1,
  AI_MESSAGE_KIND_FOUNDED = 3,
};

// Directions run 0 to 7 round the compass, so four steps are a half turn and the mask wraps: 6
// gives 10 & 7 = 2.
i32 Opposite(i32 d) { return (d + 4) & 7; }

// AiEstimateFirstLine clears gAiCompany, so searches, reservations and prices must also work with
// no company; they then run for id 0.
i32 AiCompanyIdOrZero() { return gAiCompany ? gAiCompanyId : 0; }
i32 Electric() { return gAiCompany && gAiCompany->aiFlag ? 1 : 0; }
i32 TrackGrade() { return GetTrackBuildLevel() < 3 ? 1 : 3; }

// Station types are numbered size * 8 + orientation, three sizes of eight directions making the
// 24. A type outside that range costs 0 instead of reading past the table.
i32 StationTypeCost(i32 type) { return type >= 0 && type < STATION_TYPES ? gBuildingTypes[type].cost : 0; }

// The direction from a city centre toward a cell; the second try swaps the axis test.
i32 WantedOrientation(i32 cx, i32 cy, i32 tx, i32 ty, bool swapped) {
  // The longer axis decides and a tie counts as horizontal. From (10,10) toward (30,15) the gaps
  // are 20 and 5, so the result is 2; the swapped try looks at y instead and gives 4.
  const i32 adx = cx > tx ? cx - tx : tx - cx, ady = cy > ty ? cy - ty : ty - cy;
  bool vertical = adx < ady;
  if (swapped) vertical = !vertical;
  if (vertical) return cy < ty ? 4 : 0;
  return cx < tx ? 2 : 6;
}

i32 PriceRoute(i32 x1, i32 y1, i32 x2, i32 y2, i32 startSide, i32 goalSide, i32* cost) {
  *cost = 0;
  return FindRoute(x1, y1, x2, y2, nullptr, ROUTE_ROOM, 1, 0, nullptr, startSide, goalSide, AiCompanyIdOrZero(), cost,
                   nullptr, 0, nullptr, Electric(), 0, nullptr);
}

// The start direction is the reverse of what the same caller gives PriceRoute, while the goal side
// is the same in both. Keep the pair in step, or the track laid starts differently from the route
// that was priced.
i32 Lay(i32 x1, i32 y1, i32 x2, i32 y2, i32 startDir, i32 goalSide) {
  return LayTrack(AiCompanyIdOrZero(), x1, y1, x2, y2, startDir, goalSide, 0, 0, Electric(), TrackGrade());
}

void PostAiMessage(i32 aiText, i32 kind, const char* a1, const char* a2, const char* a3 = nullptr) {
  char text[COMPANY_MESSAGE_TEXT_BYTES];
  FormatText(text, sizeof text, GetText(aiText), a1, a2, a3);
  ShowCompanyMessage(text, kind, 0, 0, AiCompanyIdOrZero());
}

// The station building of the type with its entrance on the cell, for the
// turn's company; its station id, 0 when it could not be made.
i32 BuildAiStation(i32 type, i32 ex, i32 ey) {
  // The search deals in entrance cells but CreateBuilding wants the centre, so the position goes
  // from entrance to anchor to centre.
  i32 ax = 0, ay = 0;
  GetStationAnchorFromEntrance(type, ex, ey, &ax, &ay);
  const int building =
      CreateBuilding(GetBuildingTypeCentreX(type, ax), GetBuildingTypeCentreY(type, ay), type, 0, gAiCompanyId, 0, -1);
  const Building* b = GetBuilding(building);
  if (!b || !GetStation(b->station)) return 0;
  AiBuyStationImprovements(b->station);
  return b->station;
}

// x and y are the entrance cell; size and orientation together give the station type. largest is
// the upper limit that was asked for, kept so that room for that size can be reserved even when a
// smaller station was found.
struct Site {
  i32 x = 0, y = 0, orientation = 0, size = 0, largest = 0;
};

bool FindSite(i32 city, i32 wanted, i32 smallest, i32 largest, Site* site) {
  site->largest = largest;
  return FindStationSiteNearCity(city, AiCompanyIdOrZero(), wanted, smallest, largest, &site->x, &site->y,
                                 &site->orientation, &site->size) != 0;
}

const char* CityName(i32 city) {
  const City* c = GetCity(city);
  return c ? c->name : "";
}

}  // namespace

void AiGroundReservation::Cell(i32 x, i32 y) {
  if (!gMapCells || !IsCellOnMap(x, y)) return;
  MapCell* cell = GetMapCell(x, y);
  // Only the earlier state of the reserved bit is saved. A cell marked twice gets two entries, the
  // first with the true old state and the second with the bit already set.
  saved_.push_back({x + y * gMapWidth, static_cast<u16>(cell->terrain & TERRAIN_RESERVED)});
  cell->terrain = static_cast<u16>(cell->terrain | TERRAIN_RESERVED);
}

void AiGroundReservation::StationType(i32 type, i32 ex, i32 ey) {
  if (type < 0 || type >= STATION_TYPES) return;
  i32 ax = 0, ay = 0;
  GetStationAnchorFromEntrance(type, ex, ey, &ax, &ay);
  // The footprint is read backwards from the anchor: entry (dx, dy) lies on map cell (ax - dx, ay
  // - dy). Only building and pier cells are marked.
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(gBuildingTypes[type].footprint, dx, dy) & (FOOT_BUILDING | FOOT_PIER)) Cell(ax - dx, ay - dy);
}

// Holds the ground of the station itself and of the largest one facing the other way at the same
// entrance. Size 1, orientation 2, largest 2 marks types 10 and 22.
void AiGroundReservation::Station(i32 size, i32 orientation, i32 largest, i32 ex, i32 ey) {
  StationType(size * 8 + orientation, ex, ey);
  StationType(largest * 8 + Opposite(orientation), ex, ey);
}

void AiGroundReservation::Restore() {
  // Without a map there are no cells to put back, so the saved entries are just dropped.
  if (!gMapCells) saved_.clear();
  // Newest first, so that for a cell marked twice the oldest entry is written last and its true
  // state wins.
  for (auto it = saved_.rbegin(); it != saved_.rend(); ++it) {
    MapCell* cell = &gMapCells[it->cell];
    // Touches the reserved bit alone; other terrain bits changed since the reservation keep their
    // new value.
    cell->terrain = static_cast<u16>((cell->terrain & ~TERRAIN_RESERVED) | it->bit);
  }
  saved_.clear();
}

// Values multiply and fall with the square of the distance: 300 and 200 at distance 40 give 60000
// / 1600 = 37. A pair with a worthless city, or at distance 12 or less or over 74, scores 0, which
// the pair search never picks. The product is 64 bits wide so that it can't overflow.
i32 AiPairScore(i32 va, i32 vb, i32 d) {
  if (va <= 0 || vb <= 0 || d <= PAIR_NEAR) return 0;
  // Flattens the short range, so that very near cities don't win by the square alone: 13 counts as
  // 18 and 24 as 21, while 25 stays 25.
  if (d <= PAIR_CLOSE) d = d / 4 + 15;
  if (d > PAIR_FAR) return 0;
  return TruncateToI32(static_cast<f64>(static_cast<i64>(va) * vb / (static_cast<i64>(d) * d)));
}

i32 AiStationCap(i32 level) { return level <= 0 ? 15 : level == 1 ? 20 : 24; }

void AssessCityStationSize(i32 city, i32* smallest, i32* largest) {
  const City* c = GetCity(city);
  *smallest = *largest = 0;
  if (!c) return;
  const i32 size = GetCitySizeClass(c);
  *smallest = *largest = size == 0 ? 0 : size <= 3 ? 1 : 2;
  i32 w8 = 0, w4 = 0, w2 = 0;
  for (i32 n = 0; const Building* b = GetBuildingByIndex(n); ++n) {
    if (b->removed) continue;
    const i32 mx = b->centreX - c->centreX, my = b->centreY - c->centreY;
    if ((mx < 0 ? -mx : mx) + (my < 0 ? -my : my) > 14) continue;
    const i32 weight = b->kind == HOUSE_KIND ? 2 : 3;
    const i32 d = GetDistance(b->centreX, b->centreY, c->centreX, c->centreY);
    // The three sums are nested: a building at distance 1 counts in all of them, so w4 - w2 is the
    // weight of the ring from 2 to below 4.
    if (d < 8) w8 += weight;
    if (d < 4) w4 += weight;
    if (d < 2) w2 += weight;
  }
  // Built-up rings raise only the upper limit. Two houses in the inner ring (weight 4) lift 0 to
  // 1, and the next test can lift that on to 2 in the same call.
  if (*smallest == 0 && w4 >= w2 + 4) *largest = 1;
  if (*largest == 1 && w8 >= w4 + 7) *largest = 2;
}

// Network stations are numbered from 1, with aiState2 as the last number. With no company or no
// station found the result is AI_NO_NETWORK_DISTANCE, which is also the ceiling for real
// distances.
i32 DistanceToNearestNetworkStation(i32 x, i32 y) {
  i32 best = AI_NO_NETWORK_DISTANCE;
  if (!gAiCompany) return best;
  for (i32 n = 1; n <= gAiCompany->aiState2; ++n) {
    const Station* s = GetStation(GetNthNetworkStation(gAiCompany, n));
    if (!s) continue;
    const i32 d = GetDistance(x, y, s->x, s->y);
    if (d < best) best = d;
  }
  return best;
}

i32 AiConnectCost(i32 x1, i32 y1, i32 x2, i32 y2, i32 priceOnly, i32* cost) {
  // Laying leaves *cost untouched; only a dry run fills it.
  if (!priceOnly) return Lay(x1, y1, x2, y2, -1, -1);
  const i32 ok = PriceRoute(x1, y1, x2, y2, -1, -1, cost);
  WriteLog("Cost", x1, y1, x2, y2, *cost);
  return ok;
}

i32 AiBuildStationNear(i32 city, i32 x, i32 y, i32 smallest, i32 largest, i32 priceOnly, i32* cost) {
  const City* c = GetCity(city);
  if (!c) return 0;
  Site site;
  i32 ok = 0, wanted = 0, price = 0;
  // The first try faces along the longer axis toward the target, the second along the other one. A
  // missing site or a failed route both lead on to the second try.
  for (i32 attempt = 0; attempt < 2 && !ok; ++attempt) {
    wanted = WantedOrientation(c->centreX, c->centreY, x, y, attempt == 1);
    if (!FindSite(city, wanted, smallest, largest, &site)) continue;
    AiGroundReservation reserved;
    // Marked before the route is searched or laid, since the station itself is built only
    // afterwards.
    reserved.Station(site.size, site.orientation, largest, site.x, site.y);
    if (priceOnly) {
      reserved.Cell(site.x + gDirDX[Opposite(wanted)], site.y + gDirDY[Opposite(wanted)]);
      ok = PriceRoute(site.x, site.y, x, y, wanted, -1, &price);
      if (ok) price += StationTypeCost(site.size * 8 + site.orientation);
      WriteLog("Cost2", site.x, site.y, x, y, price);
    } else {
      ok = Lay(site.x, site.y, x, y, Opposite(wanted), -1);
    }
  }
  if (!ok) return 0;
  if (priceOnly) {
    *cost = price;
    return 1;
  }
  if (!BuildAiStation(site.size * 8 + site.orientation, site.x, site.y)) return 0;
  PostAiMessage(TEXT_AI_STATION, AI_MESSAGE_KIND_LINE, gAiCompany ? gAiCompany->name : "", c->name);
  return 1;
}

i32 AiConnectCities(i32 cityA, i32 cityB, i32 priceOnly, i32* cost) {
  const City* a = GetCity(cityA);
  const City* b = GetCity(cityB);
  if (!a || !b) return 0;
  // The second city gets the opposite direction so that the stations face each other: with A west
  // of B on a mostly horizontal line, A gets 2 and B gets 6.
  const i32 d0 = WantedOrientation(a->centreX, a->centreY, b->centreX, b->centreY, false), d1 = Opposite(d0);
  Site sites[2];
  const i32 cities[2] = {cityA, cityB}, wanted[2] = {d0, d1};
  for (i32 k = 0; k < 2; ++k) {
    i32 smallest = 0, largest = 0;
    AssessCityStationSize(cities[k], &smallest, &largest);
    if (!FindSite(cities[k], wanted[k], smallest, largest, &sites[k])) return 0;
  }
  if (GetDistanceF(static_cast<f32>(sites[0].x), static_cast<f32>(sites[0].y), static_cast<f32>(sites[1].x),
                   static_cast<f32>(sites[1].y)) < kMinEntranceGap)
    return 0;
  i32 ok = 0, price = 0;
  {
    AiGroundReservation reserved;
    for (i32 k = 0; k < 2; ++k) {
      // Both stations are reserved before the single route between them is searched, and the
      // reservation's block closes before either is built.
      reserved.Station(sites[k].size, sites[k].orientation, sites[k].largest, sites[k].x, sites[k].y);
      if (priceOnly)
        reserved.Cell(sites[k].x + gDirDX[Opposite(wanted[k])], sites[k].y + gDirDY[Opposite(wanted[k])]);
    }
    if (priceOnly) {
      ok = PriceRoute(sites[0].x, sites[0].y, sites[1].x, sites[1].y, d0, d1, &price);
      if (ok)
        price += StationTypeCost(sites[0].size * 8 + sites[0].orientation) +
                 StationTypeCost(sites[1].size * 8 + sites[1].orientation);
    } else {
      ok = Lay(sites[0].x, sites[0].y, sites[1].x, sites[1].y, Opposite(d0), d1);
    }
  }
  if (!ok) return 0;
  if (priceOnly) {
    *cost = price;
    return 1;
  }
  i32 built = 1;
  // The second station is still attempted when the first fails, but the result is 1 only if both
  // stand.
  for (const Site& site : sites)
    if (!BuildAiStation(site.size * 8 + site.orientation, site.x, site.y)) built = 0;
  return built;
}

i32 AiPickCityPair(i32 dryRun) {
  Company* company = gAiCompany;
  // Skipped when there is no company, as in the estimate; otherwise all three conditions must hold
  // for the company to be turned away.
  if (company && GetRulesVersion() > FIRST_LINE_RULES && company->accounts[ACCT_CASH] < kFirstLineMinCash &&
      company->aiTransitBonus < 0.7f)
    return 0;
  const i32 companyId = AiCompanyIdOrZero();
  i32 n = gCityPool ? static_cast<i32>(gCityPool->GetCount()) : 0;
  if (n > PAIR_CITY_LIMIT) n = PAIR_CITY_LIMIT;
  std::vector<i32> ids(n), values(n, 0);
  for (i32 i = 0; i < n; ++i) {
    const City* c = GetCityByIndex(i);
    ids[i] = c ? c->id : 0;
    // Cities that already have a station nearby keep the value 0 and so drop out of every pair.
    if (!c || c->placeKind != PLACE_KIND_CITY || CountStationsNearCity(c->id) > 0) continue;
    // Scaled down by 1024, then varied by 30 percent either way: an estimate of 1024000 becomes
    // 1000, then 700 to 1300.
    values[i] = TruncateToI32(static_cast<f64>(EstimateCityRevenue(c->id, companyId) >> 10) * RandomRange(70, 130) / 100);
  }
  std::vector<i32> scores(static_cast<size_t>(n) * n, 0);
  for (i32 i = 0; i < n; ++i)
    for (i32 j = i + 1; j < n; ++j) {
      const City* a = GetCity(ids[i]);
      const City* b = GetCity(ids[j]);
      if (!a || !b || values[i] <= 0 || values[j] <= 0) continue;
      const i32 mx = a->centreX - b->centreX, my = a->centreY - b->centreY;
      if ((mx < 0 ? -mx : mx) + (my < 0 ? -my : my) > PAIR_MAX_MANHATTAN) continue;
      scores[i * n + j] = AiPairScore(values[i], values[j], GetDistance(a->centreX, a->centreY, b->centreX, b->centreY));
    }

  struct Slot {
    bool tried = false, priced = false;
    i32 i = 0, j = 0, score = 0, cost = 0;
  };
  Slot slots[AI_PAIR_SLOTS];
  std::vector<bool> used(n, false);
  i32 built = 0, builtA = 0, builtB = 0;
  // Each round tops the priced slots up to three, then builds the best. A failed build drops that
  // slot and another round starts. Since tried is never cleared, the slots run out and the loop
  // ends.
  for (;;) {
    i32 k = 0;
    for (Slot& slot : slots) {
      if (slot.tried) {
        if (slot.priced) ++k;
        continue;
      }
      if (k >= PAIR_TRIES_PER_ROUND) continue;
      // Set before the search, so a slot whose pair can't be priced is used up and not tried
      // again.
      slot.tried = true;
      i32 bi = -1, bj = -1, best = 0;
      for (i32 i = 0; i < n; ++i)
        for (i32 j = i + 1; j < n; ++j)
          if (!used[i] && !used[j] && scores[i * n + j] > best) {
            best = scores[i * n + j];
            bi = i;
            bj = j;
          }
      // No pair left: the round goes on with the slots priced so far.
      if (bi < 0) break;
      slot.i = bi;
      slot.j = bj;
      slot.score = best;
      if (AiConnectCities(ids[bi], ids[bj], 1, &slot.cost)) {
        slot.priced = true;
        ++k;
      }
      // Strikes one city of the pair, the second in six cases of ten, even when pricing failed.
      // The other stays free to pair elsewhere, and this pair can't come up again.
      used[RandomRange(1, 10) > 4 ? bj : bi] = true;
    }
    Slot* winner = nullptr;
    f64 bestValue = 0;
    for (Slot& slot : slots) {
      if (!slot.tried || !slot.priced) continue;
      const f64 value = static_cast<f64>(slot.score) / slot.cost;
      if (!winner || value > bestValue) {
        winner = &slot;
        bestValue = value;
      }
    }
    if (!winner) break;
    i32 cost = 0;
    if (AiConnectCities(ids[winner->i], ids[winner->j], dryRun, &cost)) {
      built = 1;
      builtA = ids[winner->i];
      builtB = ids[winner->j];
      break;
    }
    winner->priced = false;
  }

  // A dry run ends here, before the company is changed or any message is posted.
  if (dryRun || !company) return built;
  if (!company->notAiFounded) {
    // Set even when nothing was built, so the founding branch runs once per company.
    company->notAiFounded = 1;
    if (const Player* chairman = GetPlayer(company->chairman)) {
      // Must come before the message, which shows the new name.
      if (built) NameCompanyAfterCities(company, builtA, builtB);
      PostAiMessage(TEXT_AI_FOUNDED, AI_MESSAGE_KIND_FOUNDED, chairman->name, company->name);
    }
  } else if (built) {
    PostAiMessage(TEXT_AI_NEW_LINE, AI_MESSAGE_KIND_LINE, company->name, CityName(builtA), CityName(builtB));
  }
  return built;
}

i32 AiEstimateFirstLine() {
  const i32 savedId = gAiCompanyId;
  Company* const saved = gAiCompany;
  // With no company the cash test is skipped and the pair search runs for id 0. Both globals are
  // put back before returning.
  gAiCompanyId = 0;
  gAiCompany = nullptr;
  const i32 result = AiPickCityPair(1);
  gAiCompanyId = savedId;
  gAiCompany = saved;
  return result;
}

i32 AiExpandNetwork() {
  Company* company = gAiCompany;
  if (!company) return 0;
  i32 cash = TruncateToI32(company->accounts[ACCT_CASH]);
  // The trait shrinks or stretches the cash the company believes it has: 100 counts all of it, 0
  // only two thirds. The limits below use this figure.
  if (company->chairman) cash = TruncateToI32((GetAiTrait(company, TRAIT_CASH) + 200) / 300.0 * cash);
  const i32 level = gScenarioSettings.expansionLevel;
  if (cash <= EXPAND_MIN_CASH || company->stationCount > AiStationCap(level)) return 0;

  struct Slot {
    i32 city = 0, value = 0, cost = 0;
    bool success = false;
  };
  Slot slots[AI_EXPAND_SLOTS];
  std::vector<i32> chosen;
  i32 successes = 0;
  // Each slot takes the best city not yet looked at and prices it; two affordable ones are enough
  // to choose between.
  for (Slot& slot : slots) {
    if (successes >= 2) break;
    i32 bestCity = 0, bestScore = 0, bestValue = 0;
    for (i32 n = 0; const City* c = GetCityByIndex(n); ++n) {
      if (c->placeKind != PLACE_KIND_CITY) continue;
      bool taken = false;
      for (i32 id : chosen) taken = taken || id == c->id;
      if (taken) continue;
      i32 v = TruncateToI32(static_cast<f64>(EstimateCityRevenue(c->id, company->id)) * RandomRange(80, 120) / 100);
      const i32 dist = DistanceToNearestNetworkStation(c->centreX, c->centreY);
      if (dist > EXPAND_MAX_DISTANCE) continue;
      if (dist > 90)
        v >>= 4;
      else if (dist > 60)
        v >>= 2;
      // Distance 17 leaves the value as it is (30 / 30), 47 halves it, and everything up to 8
      // counts as 8. At distance 70 a value of 1000000 is first cut to 250000, then scores 90361.
      const i32 score = TruncateToI32(static_cast<f64>(v) * 30 / ((dist > 8 ? dist : 8) + 13));
      if (score > bestScore) {
        bestScore = score;
        bestCity = c->id;
        bestValue = v;
      }
    }
    if (!bestCity) continue;
    chosen.push_back(bestCity);
    // The most the company will pay for this city. Cash of 500000 gives the plain score, seven
    // stations halve it, and an expansion trait of 100 leaves it unchanged.
    i32 m = TruncateToI32((static_cast<f64>(cash) + 2000000) / 2500000 * bestScore);
    m = TruncateToI32(static_cast<f64>(m) * 7 / (company->stationCount + 7));
    if (company->chairman) m = TruncateToI32(static_cast<f64>(m) * (GetAiTrait(company, TRAIT_EXPANSION) + 900) / 1000);
    if (level == 1) m = TruncateToI32(m * 1.12);
    if (level >= 2) m = TruncateToI32(m * 1.25);
    if (m <= EXPAND_MIN_BUDGET) continue;
    slot.city = bestCity;
    slot.value = bestValue;
    // The price must fit the budget m and leave a reserve: a cost of 400000 needs about 610000 in
    // cash.
    if (AiConnectCity(bestCity, 1, &slot.cost) && !(1.15 * slot.cost + 150000 > cash || slot.cost > m)) {
      slot.success = true;
      ++successes;
    }
  }
  const Slot* winner = nullptr;
  f64 bestRatio = 0;
  for (const Slot& slot : slots) {
    if (!slot.success) continue;
    const f64 ratio = static_cast<f64>(slot.value) / slot.cost;
    if (!winner || ratio > bestRatio) {
      winner = &slot;
      bestRatio = ratio;
    }
  }
  if (!winner) {
    company->aiAccumulator = 1;
    return 0;
  }
  i32 cost = 0;
  AiConnectCity(winner->city, 0, &cost);
  if (cash > EXPAND_RICH) company->aiAccumulator = 1;
  return 1;
}

i32 AiConnectCity(i32 city, i32 priceOnly, i32* cost) {
  const City* c = GetCity(city);
  Company* company = gAiCompany;
  if (!c || !company || !gMapCells) return 0;
  i32 smallest = 0, largest = 0;
  AssessCityStationSize(city, &smallest, &largest);
  // A city that already has a station is joined from that station's entrance, and no new one is
  // built.
  const Station* near = CountStationsNearCity(city) > 0 ? GetStation(GetNthStationNearCity(city, 1)) : nullptr;
  i32 boxX[CONNECT_TRIES] = {}, boxY[CONNECT_TRIES] = {};
  for (i32 attempt = 0; attempt < CONNECT_TRIES; ++attempt) {
    i32 bestX = -1, bestY = -1;
    i64 best = 0;
    const i32 y0 = company->trackMinY > 0 ? company->trackMinY : 0;
    const i32 x0 = company->trackMinX > 0 ? company->trackMinX : 0;
    const i32 y1 = company->trackMaxY < gMapHeight - 1 ? company->trackMaxY : gMapHeight - 1;
    const i32 x1 = company->trackMaxX < gMapWidth - 1 ? company->trackMaxX : gMapWidth - 1;
    for (i32 y = y0; y <= y1; ++y)
      for (i32 x = x0; x <= x1; ++x) {
        const MapCell* cell = GetMapCell(x, y);
        const TrackPiece* piece = cell->trackPiece ? GetTrackPiece(cell->trackPiece) : nullptr;
        if (!piece || piece->owner != company->id) continue;
        bool blocked = false;
        // Later tries skip the 11 by 11 square round each target that failed: after (40,40), x and
        // y from 35 to 45 are out. Otherwise the next try would pick a neighbouring cell.
        for (i32 k = 0; k < attempt; ++k) {
          const i32 bx = x - boxX[k], by = y - boxY[k];
          blocked = blocked || (bx >= -CONNECT_BOX && bx <= CONNECT_BOX && by >= -CONNECT_BOX && by <= CONNECT_BOX);
        }
        if (blocked) continue;
        // Squared distance is enough, as only the order matters.
        i64 d = static_cast<i64>(x - c->centreX) * (x - c->centreX) + static_cast<i64>(y - c->centreY) * (y - c->centreY);
        // Station cells get a sixteenth off, so they win over slightly nearer plain track: 40
        // cells away counts 1500 instead of 1600 and beats 39 cells with 1521.
        if (cell->flags & CELL_STATION) d -= d >> 4;
        if (bestX < 0 || d < best) {
          best = d;
          bestX = x;
          bestY = y;
        }
      }
    // No track of its own is left outside the blocked squares, so there is nothing to join.
    if (bestX < 0) return 0;
    const i32 ok = near ? AiConnectCost(near->entranceX, near->entranceY, bestX, bestY, priceOnly, cost)
                        : AiBuildStationNear(city, bestX, bestY, smallest, smallest, priceOnly, cost);
    if (ok) return 1;
    boxX[attempt] = bestX;
    boxY[attempt] = bestY;
  }
  return 0;
}
