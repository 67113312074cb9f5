// Players: creation, removal, cash, interest, yearly history and the
// factors read from the rating.
#include "sim/player.h"

#include <cstdio>
#include <cstring>

#include "engine/language.h"
#include "engine/random.h"
#include "scenario/editor_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/personalities.h"
#include "truncate.h"
#include "world/world_pools.h"

namespace {

// Copies at most capacity - 1 characters and terminates.
void CopyText(char* dest, size_t capacity, const char* text) {
  snprintf(dest, capacity, "%s", text ? text : "");
}

// The draw is in days of 1440 minutes, so 100 becomes minute 144000.
void DrawActionMinute(Player* player) { player->actionMinute = RandomRange(60, 450) * 1440; }

bool Terminated(const char* text, size_t capacity) { return memchr(text, 0, capacity) != nullptr; }

}  // namespace

int CreatePlayer(i32 portrait, const char* name, const char* biography, i32 personality) {
  if (!gPlayerPool) return 0;
  // The next id is checked before Add, so a refused player leaves no record in the pool.
  const int next = gPlayerPool->PeekAddId();
  if (next <= 0 || next > PLAYER_MAX_ID || CountActivePlayers() >= MAX_ACTIVE_PLAYERS) return 0;
  const int id = gPlayerPool->Add(nullptr);
  if (!id) return 0;
  InitPlayer(GetPlayer(id), id, portrait, name, biography, personality);
  return id;
}

void InitPlayer(Player* player, i32 id, i32 portrait, const char* name, const char* biography, i32 personality) {
  // Read before AddActivePlayer, which would otherwise count this player: the first one gets 0,
  // later ones 1.
  const u8 later = CountActivePlayers() > 0 ? 1 : 0;
  player->setupFlags[0] = later;
  player->setupFlags[1] = later;
  player->setupFlags[2] = 1;
  player->setupFlags[3] = 1;
  player->id = id;
  player->active = 1;
  player->personality = static_cast<i8>(personality);
  player->marginDeadline = 0;
  player->computerState = 0;
  player->companiesFounded = 0;
  player->computerFlag = 0;
  AddActivePlayer(id);
  memset(player->modifiers, 0, sizeof player->modifiers);
  player->cash = 0;
  // The starting cash goes through AddPlayerCash so that the ledger is told of it; the id must be
  // set by then.
  AddPlayerCash(player, PLAYER_START_CASH);
  memset(player->history, 0, sizeof player->history);
  player->human = id == 1 ? 1 : 0;
  player->failedBidMinute = 0;
  player->rating = 0;
  ClaimRandomPersonality();
  player->portrait = static_cast<u8>(portrait);
  if (name && name[0]) {
    CopyText(player->name, sizeof player->name, name);
  } else {
    // The default name is cut to 24 characters to leave room for the id.
    snprintf(player->name, sizeof player->name, "%.24s %d", GetText(20), id);
  }
  CopyText(player->biography, sizeof player->biography, biography);
  player->chairedCompany = 0;
  DrawActionMinute(player);
  memset(player->variables, 0, sizeof player->variables);
  memset(player->holdings, 0, sizeof player->holdings);
  memset(player->reserved1369, 0, sizeof player->reserved1369);
  player->loadKey = 0;
  player->foundingMinute = 0;
}

void RemovePlayer(Player* player) {
  if (!player || !player->active) return;
  // The company's chair is cleared only if it still names this player, so a successor is not
  // removed.
  if (Company* company = GetCompany(player->chairedCompany); company && company->chairman == player->id)
    SetCompanyChairman(company, 0);
  player->chairedCompany = 0;
  memset(player->holdings, 0, sizeof player->holdings);
  player->active = 0;
  RemoveActivePlayer(player->id);
}

Player* GetLivePlayer(i32 id) {
  Player* player = GetPlayer(id);
  return player && player->active == 1 ? player : nullptr;
}

void AddPlayerCash(Player* player, i32 amount) { AddPlayerCashF64(player, amount); }

void AddPlayerCashF64(Player* player, f64 amount) {
  player->cash = player->cash + amount;
  NotifyLedger(LEDGER_PLAYER_CASH, player->id, 0, amount);
}

// Gives the position in the list of active players, not the pool id, or -1 when the player is not
// in it.
i32 GetPlayerIndex(const Player* player) {
  if (!player) return -1;
  for (i32 i = 0; i < CountActivePlayers(); ++i)
    if (gGameState.gActivePlayers.ids[i] == player->id) return i;
  return -1;
}

f64 GetPlayerWorthPart(const Player* player, i32 part) {
  switch (part) {
    case 0: return player->cash;
    case 1: return GetStockHoldingsValue(player, 0);
    case 2: return player->cash + GetStockHoldingsValue(player, 0);
    default: return 0;
  }
}

f64 GetPlayerNetWorth(const Player* player) { return GetPlayerWorthPart(player, 2); }

f64 GetPlayerNetWorthInYear(const Player* player, i32 year, i32 part) {
  // In 1950, the year 1949 is row 0 and 1940 is row 9. The current year or a later one gives a
  // negative row and so today's worth.
  const i32 row = gGameState.Date.year - year - 1;
  if (row < 0) return GetPlayerWorthPart(player, part);
  if (row >= 10) return 0;  // older than the history keeps
  const PlayerYear y = player->history[row];
  switch (part) {
    case 0: return y.cash;
    case 1: return y.stockValue;
    case 2: return y.cash + y.stockValue;
    default: return 0;
  }
}

void RunPlayerMonth(Player* player) {
  if (gEditorMode) return;
  const f64 rate = GetInterestRate(0);
  // Cash earns the yearly rate less four points, a twelfth each month: at 7 percent, 120000 brings
  // about 300. Negative cash is charged by the same formula, and a rate below 4 percent turns the
  // sign around.
  AddPlayerCash(player, TruncateToI32((rate - 0.04) * player->cash / 12));
}

void RunPlayerYearEnd(Player* player) {
  if (gEditorMode) return;
  // The rows overlap, hence memmove. The oldest of the ten falls off and row 0 becomes free for
  // the year just ended.
  memmove(&player->history[1], &player->history[0], sizeof(PlayerYear) * 9);
  player->history[0] = PlayerYear{player->cash, GetStockHoldingsValue(player, 0)};
}

void ResetPlayerForNewDate(Player* player) { DrawActionMinute(player); }

i32 ClaimRandomPersonality() {
  const i32 drawn = RandomRange(0, PERSONALITY_COUNT - 1);
  i32 row = drawn;
  // Searches upwards from the drawn row and wraps around: if 39 and 40 are taken, a draw of 39
  // leads to row 0 next.
  for (i32 n = 0; n < PERSONALITY_COUNT && gPersonalities[row].taken; ++n) row = (row + 1) % PERSONALITY_COUNT;
  if (gPersonalities[row].taken) row = drawn;  // every row taken: the drawn one
  gPersonalities[row].taken = 1;
  return row;
}

// Goes by the personalities of active players, not by the taken flags. A start of 0 or more begins
// one step past it, while a negative start begins at the random row itself.
i32 PickFreePersonality(i32 start, i32 step, i32 allowZero) {
  bool used[PERSONALITY_COUNT] = {};
  for (i32 n = 0; gPlayerPool && n < gPlayerPool->GetCount(); ++n) {
    const Player* p = GetPlayerByIndex(n);
    if (p && p->active && p->personality >= 0 && p->personality < PERSONALITY_COUNT) used[p->personality] = true;
  }
  // The plain player is free for everyone when allowed, whoever uses it.
  used[0] = !allowZero;
  const i32 r = RandomRange(0, PERSONALITY_COUNT - 1);
  // The second modulo keeps backward steps in range: from row 0 a step of -1 gives -1, then 40.
  auto next = [&](i32 c) { return ((c + step) % PERSONALITY_COUNT + PERSONALITY_COUNT) % PERSONALITY_COUNT; };
  i32 candidate = start >= 0 ? next(start) : r;
  for (i32 misses = 0; used[candidate]; ++misses) {
    // The limit ends the search when the steps never reach a free row, as with a step of 0 from a
    // used one; the plain player is then returned.
    if (misses + 1 >= 99) return 0;
    candidate = next(candidate);
  }
  return candidate;
}

i32 GetEarlyResignationPenalty(const Player* player) {
  const Company* company = GetCompany(player->chairedCompany);
  if (!company) return 0;
  i32 years = gGameState.Date.year - company->chairmanSinceYear;
  if (years < 0) years = 0;
  // Each year short of ten in the chair costs 7 points: a new chairman gets -70, one with three
  // years -49, and from ten years on it is 0.
  return -7 * (10 - (years < 10 ? years : 10));
}

f32 GetPlayerCreditFactor(const Player* player) {
  if (!player->human) return 10.0f;
  // A rating of 0 and a penalty of -70 give a factor of 3. The result is kept within 0.5 and 15,
  // and computer players have a fixed 10.
  const f32 factor = static_cast<f32>((GetEarlyResignationPenalty(player) + player->rating + 100) / 100.0 * 10);
  return factor < 0.5f ? 0.5f : factor > 15.0f ? 15.0f : factor;
}

// Both texts must end within their arrays before they are read as strings, and the personality
// must be a valid row of the table.
bool IsPlayerRecordValid(const Player& player) {
  return Terminated(player.name, sizeof player.name) && Terminated(player.biography, sizeof player.biography) &&
         player.personality >= 0 && player.personality < PERSONALITY_COUNT;
}
