// Rail networks, station usage counts, city connection rewards and home networks.
#include "sim/rail_network.h"

#include <cstdio>
#include <vector>

#include "engine/fatal_exit.h"
#include "engine/language.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/notification_queue.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/city.h"
#include "world/route_search.h"
#include "world/world_pools.h"

i32 gNextNetwork = 1;
i32 gStationNetworkHold = 0;

namespace {

enum : i32 {
  RULES_JOIN_UNNUMBERED_ONLY = 9004,  // above: a station already in a network stays there
  RULES_SKIP_REMOVED = 9007,          // above: removed stations take no part
  COUNTER_TABLE_MIN = 200,            // the counters the first rules kept
  TEXT_CITY_REWARD = 253,
};

// Stations in each network, by network number (entry 0 unused). Not saved.
std::vector<u16> gNetworkStationCounts(COUNTER_TABLE_MIN, 0);

bool TakesPart(const Station& s, bool removedSkip) { return !(removedSkip && s.removed); }

// The city of the station's building, or null.
City* CityOfStation(const Station& s) {
  const Building* building = GetBuilding(s.building);
  return building ? GetCity(building->city) : nullptr;
}

void NumberNetworks(bool newRules, bool removedSkip) {
  gNextNetwork = 1;
  gNetworkStationCounts.assign(COUNTER_TABLE_MIN, 0);
  for (int i = 0; Station* s = GetStationByIndex(i); ++i) s->network = 0;

  for (int i = 0; Station* s = GetStationByIndex(i); ++i) {
    if (s->network != 0 || !TakesPart(*s, removedSkip)) continue;
    const i32 n = gNextNetwork;
    if (n >= static_cast<i32>(gNetworkStationCounts.size())) gNetworkStationCounts.resize(n + 1, 0);
    s->network = static_cast<u16>(n);
    ++gNetworkStationCounts[n];
    const i32 sx = s->entranceX, sy = s->entranceY;
    for (int j = i + 1; Station* t = GetStationByIndex(j); ++j) {
      if (newRules && t->network != 0) continue;
      if (!TakesPart(*t, removedSkip)) continue;
      if (!IsTrackConnected(sx, sy, t->entranceX, t->entranceY)) continue;
      t->network = static_cast<u16>(n);
      ++gNetworkStationCounts[n];
    }
    ++gNextNetwork;
  }
  // The table ends at the last network handed out (and keeps its first 200 entries).
  if (gNextNetwork > COUNTER_TABLE_MIN) gNetworkStationCounts.resize(gNextNetwork);
}

void CountStationUsers(bool removedSkip) {
  for (int i = 0; Station* s = GetStationByIndex(i); ++i) {
    if (!TakesPart(*s, removedSkip)) {
      s->sharingCompanies = 0;
      continue;
    }
    i32 users = 0;
    for (int c = 0; c < CountActiveCompanies(); ++c) {
      const Company* company = GetActiveCompany(c);
      if (company && CanCompanyUseStation(s, company->id)) ++users;
    }
    s->sharingCompanies = users > 0 ? users : 1;
  }
}

// The reward in whole dollars, as the city offered it: it is always a
// round sum, and cents after it read as a bank statement.
void AnnounceReward(const City& city, i32 reward) {
  char name[CITY_NAME_BYTES + 1];
  snprintf(name, sizeof name, "%.*s", CITY_NAME_BYTES, city.name);
  char money[64];
  FormatMoney(money, sizeof money, reward, MONEY_WHOLE, 11);
  char text[256];
  FormatText(text, sizeof text, GetText(TEXT_CITY_REWARD), name, money);
  QueueNotification(text, 0, -1, -1, -1, -1);
}

// A city with a pending reward pays it to the owner of a station in it
// once that station's network reaches a station in another real city.
void PayCityRewards(bool removedSkip) {
  for (int i = 0; Station* s = GetStationByIndex(i); ++i) {
    if (GetNetworkStationCount(s) <= 1 || !TakesPart(*s, removedSkip)) continue;
    City* c = CityOfStation(*s);
    if (!c || c->stationReward <= 0) continue;
    Company* owner = GetCompany(s->owner);
    if (!owner) continue;  // nobody to pay: the reward stays pending
    bool reached = false;
    for (int j = 0; Station* t = GetStationByIndex(j); ++j) {
      if (t == s || t->network != s->network) continue;
      const City* d = CityOfStation(*t);
      if (d && d != c && d->placeKind == PLACE_KIND_CITY) {
        reached = true;
        break;
      }
    }
    if (!reached) continue;
    const i32 reward = c->stationReward;
    PostIncome(owner, INCOME_OTHER, reward);
    if (owner->id == gLocalCompanyId) AnnounceReward(*c, reward);
    c->stationReward = 0;
  }
}

void SetHomeNetworks() {
  for (int i = 0; Company* company = GetCompanyByIndex(i); ++i) {
    const Station* home = company->homeStation ? GetStation(company->homeStation) : nullptr;
    company->homeNetwork = home ? home->network : 0;
    company->aiState2 = home ? GetNetworkStationCount(home) : 0;
  }
}

}  // namespace

void UpdateStationNetworks() {
  if (gStationNetworkHold > 0 || gInFatalExit) return;
  const i32 rules = GetRulesVersion();
  const bool newRules = rules > RULES_JOIN_UNNUMBERED_ONLY;
  const bool removedSkip = rules > RULES_SKIP_REMOVED;
  NumberNetworks(newRules, removedSkip);
  // A company may use the stations of its home network: the home networks
  // follow the new numbers before the stations count their users, or a
  // running game keeps counts that a load of it would not.
  SetHomeNetworks();
  CountStationUsers(removedSkip);
  PayCityRewards(removedSkip);
  FireEvents(TRIGGER_NETWORKS);
}

i32 GetNetworkStationCount(const Station* station) {
  const u16 n = station->network;
  return n != 0 && n < gNetworkStationCounts.size() ? gNetworkStationCounts[n] : 0;
}

i32 AreConnectedByRail(i32 a, i32 aIsCity, i32 b, i32 bIsCity, i32 company) {
  const size_t networks = static_cast<size_t>(gNextNetwork > 1 ? gNextNetwork : 1);
  std::vector<bool> inA(networks, false), inB(networks, false);
  for (int i = 0; const Station* s = GetStationByIndex(i); ++i) {
    if (company != 0 && s->owner != company) continue;
    const u16 n = s->network;
    if (n == 0 || n >= networks) continue;  // no network, or one not handed out
    if ((aIsCity ? s->city : s->territory) == a) inA[n] = true;
    if ((bIsCity ? s->city : s->territory) == b) inB[n] = true;
  }
  for (size_t n = 1; n < networks; ++n)
    if (inA[n] && inB[n]) return 1;
  return 0;
}
