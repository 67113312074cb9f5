// Synch sums over companies, players, trains and buildings, and the chat codes.
#include "sim/synch.h"

#include <cstring>

#include "engine/language.h"
#include "engine/random.h"
#include "engine/strings.h"
#include "gui/window_manager.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/city.h"
#include "world/territory.h"
#include "world/world_pools.h"

// Boils the running game down to a few sums that machines can compare, and turns words typed in
// chat into changes of the game. ComputeSynchSnapshot puts the minute in front of what
// ComputeSynchSums writes, and that takes its train and building sums from the helpers.
// ApplyCheatCode matches a line against language texts and either changes cash, trains and
// territories at once or raises a flag that stays up until ClearCheatCodeFlags.
i32 gNoWrecks = 0;
i32 gDoubleEngineSpeed = 0;
i32 gAllEnginesOffered = 0;
i32 gFastProduction = 0;
i32 gFastCityGrowth = 0;
std::string gOutcomeText;

namespace {

constexpr i32 kAccountCash = 0;
constexpr i32 kIncomeNet = 13;
constexpr i32 kIncomeRevenue = 14;
constexpr i32 kCodeEngineModel = 39;

// Integer sums wrap (unsigned arithmetic, stored as i32).
u32 TrainSum() {
  u32 t = 0;
  for (int n = 0; Train* train = GetTrainByIndex(n); ++n) {
    i32 speed = train->speed;
    // A speed of 40 adds 120, and on the map the head car's progress is added too, so 7 gives 127.
    // The casts come before the multiplication because signed overflow would be undefined.
    t += 3u * static_cast<u32>(speed);
    if (train->onMap) {
      if (TrainCar* head = GetTrainCar(train->firstCar)) {
        i32 progress = head->progress;
        t += static_cast<u32>(progress);
      }
    }
  }
  return t;
}

u32 BuildingSum() {
  u32 b = 0;
  for (int n = 0; Building* building = GetBuildingByIndex(n); ++n) {
    if (building->removed || building->previewState) continue;
    i32 stationId = building->station;
    i32 centreX = building->centreX;
    i32 centreY = building->centreY;
    i32 id = building->id;
    // The unequal factors make swapped coordinates show: centre (10, 20) adds 170, (20, 10) only
    // 130.
    b += 3u * static_cast<u32>(centreX) + 7u * static_cast<u32>(centreY) + 11u * building->type +
         static_cast<u32>(id) + static_cast<u32>(stationId);
    if (stationId) {
      if (Station* station = GetStation(stationId)) {
        // Weighting by position tells the digits apart; the one at index 0 has weight 0 and does
        // not count.
        for (u32 j = 0; j < 44; ++j) b += j * station->demandDigits[j];
      }
    }
  }
  return b;
}

bool HasCode(const char* line, i32 codeText) {
  const char* code = GetText(codeText);
  // An empty code would match every line.
  if (!code || !*code) return false;
  return FindText(line, code, 0) != nullptr;
}

void SetOutcome(i32 outcomeText, u8 level) {
  gOutcomeText = GetText(outcomeText);
  gGameState.OutcomeLevel = level;
}

// With same true this picks the trains of the company, with false those of every other owner.
template <typename Fn>
void ForEachTrainOf(i32 company, bool same, Fn fn) {
  for (int n = 0; Train* train = GetTrainByIndex(n); ++n) {
    i32 owner = train->company;
    if ((owner == company) == same) fn(train);
  }
}

}  // namespace

void ComputeSynchSums(u8* sums) {
  memset(sums, 0, SYNCH_SUMS_BYTES);
  u16 seed = static_cast<u16>(GetRandomSeed() & 0xFFFF);
  f64 c = 0;
  i32 companies = gGameState.gActiveCompanies.count;
  for (i32 i = 0; i < companies && i < MAX_ACTIVE_COMPANIES; ++i) {
    Company* company = GetCompany(gGameState.gActiveCompanies.ids[i]);
    if (!company) continue;
    f64 cash = company->accounts[kAccountCash];
    c = c + cash;
    c = c + GetIncome(company, kIncomeNet) * 7;
    // Folding by 11 makes the list order count. Cash 100, net 10 and revenue 20 for a lone company
    // give (100 + 70 + 60) * 11 = 2530. Regrouping these floating-point steps could round
    // differently and change the bits that are compared.
    c = (c + GetIncome(company, kIncomeRevenue) * 3) * 11;
  }
  f64 p = 0;
  i32 players = gGameState.gActivePlayers.count;
  for (i32 i = 0; i < players && i < MAX_ACTIVE_PLAYERS; ++i) {
    Player* player = GetPlayer(gGameState.gActivePlayers.ids[i]);
    if (!player) continue;
    f64 cash = player->cash;
    p = (p + cash) * 11;
  }
  u32 t = TrainSum();
  u32 b = BuildingSum();
  // The offsets are those of SynchSnapshot less the 4 bytes of the minute. They need not suit the
  // alignment of a double, hence memcpy instead of typed stores.
  memcpy(sums + 0, &seed, 2);
  memcpy(sums + 2, &c, 8);
  memcpy(sums + 10, &p, 8);
  memcpy(sums + 18, &t, 4);
  memcpy(sums + 22, &b, 4);
}

void ComputeSynchSnapshot(SynchSnapshot* snapshot) {
  u8 bytes[SYNCH_SNAPSHOT_BYTES];
  i32 minute = gGameState.Minute;
  memcpy(bytes, &minute, 4);
  ComputeSynchSums(bytes + 4);
  memcpy(snapshot, bytes, sizeof bytes);
}

void ClearCheatCodeFlags() {
  gNoWrecks = gDoubleEngineSpeed = gAllEnginesOffered = gFastProduction = gFastCityGrowth = 0;
}

void ApplyCheatCode(const char* line) {
  if (!line || CountHumanPlayers() > 1) return;
  // Of these three levels the first match wins, but the separate test below can still replace it
  // with level 4 and its own text.
  if (HasCode(line, 2722) || HasCode(line, 2725)) SetOutcome(2720, 3);
  else if (HasCode(line, 2723)) SetOutcome(2720, 2);
  else if (HasCode(line, 2724)) SetOutcome(2720, 1);
  if (HasCode(line, 2726)) SetOutcome(2721, 4);
  Player* player = GetPlayer(gLocalPlayerId);
  Company* company = GetCompany(gLocalCompanyId);
  if (player && HasCode(line, 2727)) player->cash = player->cash + 100000000.0;
  if (player && HasCode(line, 2728)) player->cash = player->cash + 1000000.0;
  if (company && HasCode(line, 2729)) PostLedger(company, kAccountCash, 100000000.0);
  if (company && HasCode(line, 2730)) PostLedger(company, kAccountCash, 1000000.0);
  if (FindText(line, "plimsor", 0)) gNoWrecks = 1;
  if (company && HasCode(line, 2731)) {
    for (int n = 0; Territory* territory = GetTerritoryByIndex(n); ++n) {
      for (i32 right : {1, 2, 4, 8}) SetTerritoryRule(territory, right, 1, gLocalCompanyId, 0);
    }
    InvalidateScreen();
  }
  if (HasCode(line, 2732)) gDoubleEngineSpeed = 1;
  if (company && HasCode(line, 2733)) {
    // The last argument makes the engines free: ReplaceTrainEngine posts the price back to cash.
    ForEachTrainOf(gLocalCompanyId, true, [](Train* t) { ReplaceTrainEngine(t, kCodeEngineModel, 1); });
  }
  if (company && HasCode(line, 2734)) ForEachTrainOf(gLocalCompanyId, false, [](Train* t) { CrashTrain(t, 1); });
  if (HasCode(line, 2735)) gAllEnginesOffered = 1;
  if (HasCode(line, 2736)) gFastProduction = 1;
  if (HasCode(line, 2737)) {
    gFastCityGrowth = 1;
    UpdateCities(1);
  }
}
