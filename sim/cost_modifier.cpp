// Cost modifiers and the interest rate.
#include "sim/cost_modifier.h"

#include <cstring>
#include <unordered_map>
#include <vector>

#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "truncate.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

// The factor that stands for any percentage below -98.
constexpr double kFloorFactor = 0.010000000000000009;
constexpr f32 kLeastFactor = 0.01f;

// The records of the levels a query names; null where a level is absent.
struct ModifierRecords {
  const Company* company = nullptr;
  const Player* player = nullptr;
  const Territory* territory = nullptr;
};

ModifierRecords FindRecords(i32 companyId, i32 playerId, i32 territoryId) {
  ModifierRecords r;
  if ((r.company = companyId ? GetCompany(companyId) : nullptr)) {
    // A company without a named player is judged with its chairman.
    if (playerId == 0) playerId = r.company->chairman;
  }
  r.player = playerId ? GetPlayer(playerId) : nullptr;
  r.territory = territoryId ? GetTerritory(territoryId) : nullptr;
  return r;
}

// The percentages of one index at the four levels; a level without a record is absent.
struct ModifierLevels {
  i16 game = 0;
  i16 company = 0, player = 0, territory = 0;
  bool hasCompany = false, hasPlayer = false, hasTerritory = false;
};

ModifierLevels GatherLevels(i32 index, const ModifierRecords& r) {
  ModifierLevels m;
  m.game = gGameState.gCostModifiers[index];
  if (r.company) {
    m.company = r.company->costModifiers[index];
    m.hasCompany = true;
  }
  if (r.player) {
    m.player = r.player->modifiers[index];
    m.hasPlayer = true;
  }
  if (r.territory) {
    m.territory = r.territory->modifiers[index];
    m.hasTerritory = true;
  }
  return m;
}

bool ValidIndex(i32 index) { return index >= 0 && index < COST_MODIFIER_COUNT; }

// Applies one level's percentage to the factor, rounding the result to f32.
// A percentage of 0 leaves every factor the levels give as it is (they are
// positive), so an absent level counts as 0.
f32 ApplyPercentage(f32 f, i16 p) {
  if (p < -98) return static_cast<f32>(f * kFloorFactor);
  return static_cast<f32>(f + f * static_cast<double>(p) / 100.0);
}

f32 CombineLevels(i16 game, i16 company, i16 player, i16 territory) {
  f32 f = game < -98 ? static_cast<f32>(kFloorFactor) : static_cast<f32>(1.0 + game / 100.0);
  f = ApplyPercentage(f, company);
  f = ApplyPercentage(f, player);
  f = ApplyPercentage(f, territory);
  return f < 0.01 ? kLeastFactor : f;
}

// The factors of the percentages met lately: the same four percentages give
// the same bits, and the simulation asks for few combinations many times.
struct RememberedFactor {
  u64 levels;
  f32 factor;
  bool known;
};
RememberedFactor gRemembered[1024];

u64 KeyOf(const ModifierLevels& m) {
  return static_cast<u64>(static_cast<u16>(m.game)) |
         static_cast<u64>(static_cast<u16>(m.hasCompany ? m.company : 0)) << 16 |
         static_cast<u64>(static_cast<u16>(m.hasPlayer ? m.player : 0)) << 32 |
         static_cast<u64>(static_cast<u16>(m.hasTerritory ? m.territory : 0)) << 48;
}

// The key of an index; the levels of 0 give the factor 1, as an index out of range does.
u64 KeyAt(i32 index, const ModifierRecords& records) {
  return ValidIndex(index) ? KeyOf(GatherLevels(index, records)) : 0;
}

f32 CostModifierOfKey(u64 levels) {
  RememberedFactor& slot = gRemembered[(levels * 0x9E3779B97F4A7C15ull) >> 54];
  if (!slot.known || slot.levels != levels) {
    slot.levels = levels;
    slot.factor = CombineLevels(static_cast<i16>(levels), static_cast<i16>(levels >> 16), static_cast<i16>(levels >> 32),
                                static_cast<i16>(levels >> 48));
    slot.known = true;
  }
  return slot.factor;
}

}  // namespace

f32 GetCostModifier(i32 index, i32 company, i32 player, i32 territory) {
  return CostModifierOfKey(KeyAt(index, FindRecords(company, player, territory)));
}

void GetCostModifiers(const i32* indexes, i32 count, i32 company, i32 player, i32 territory, f32* out) {
  const ModifierRecords records = FindRecords(company, player, territory);
  for (i32 i = 0; i < count; ++i) out[i] = CostModifierOfKey(KeyAt(indexes[i], records));
}

namespace {

// A shared window: the percentages as last read, and the number of the change
// that last wrote them, taken from one count for every window, so that a
// ticket never matches a change it did not see.
struct SharedWindow {
  u32 changed = 0;
  i16 levels[4][COST_MODIFIER_WINDOW] = {};
};
constexpr size_t kMostWindows = 4096;  // then they are all dropped and made anew
std::vector<SharedWindow> gWindows;
std::unordered_map<u64, u32> gWindowSlots;  // by first index and records, sixteen bits each
u32 gWindowChanges = 0;
u32 gWindowTable = 1;  // counts the times the windows were made anew: older tickets' slots are void

// Ids that pack alike (none a pool hands out) share a window. Every refresh
// compares the percentages, so that costs a "changed" now and then, never a
// wrong "unchanged".
u32 WindowSlot(const CostModifierWindow& key) {
  const auto part = [](i32 v) { return static_cast<u64>(static_cast<u16>(v)); };
  const u64 packed = part(key.first) | part(key.company) << 16 | part(key.player) << 32 | part(key.territory) << 48;
  const auto found = gWindowSlots.find(packed);
  if (found != gWindowSlots.end()) return found->second;
  if (gWindows.size() >= kMostWindows) {
    gWindows.clear();
    gWindowSlots.clear();
    ++gWindowTable;
  }
  const u32 slot = static_cast<u32>(gWindows.size());
  gWindows.emplace_back();
  gWindows.back().changed = ++gWindowChanges;  // nothing read yet: no ticket has seen it
  gWindowSlots[packed] = slot;
  return slot;
}

}  // namespace

bool RefreshCostModifierWindow(i32 first, i32 company, i32 player, i32 territory, CostModifierWindow* window) {
  if (first < 0 || first > COST_MODIFIER_COUNT - COST_MODIFIER_WINDOW) return false;
  const bool held = window->first == first && window->company == company && window->player == player &&
                    window->territory == territory && window->table == gWindowTable;
  if (!held) {
    *window = {first, company, player, territory};
    window->slot = WindowSlot(*window);
    window->table = gWindowTable;
  }
  SharedWindow& shared = gWindows[window->slot];
  const ModifierRecords r = FindRecords(company, player, territory);
  const i16* const levels[4] = {gGameState.gCostModifiers + first, r.company ? r.company->costModifiers + first : nullptr,
                                r.player ? r.player->modifiers + first : nullptr,
                                r.territory ? r.territory->modifiers + first : nullptr};
  static constexpr i16 kAbsent[COST_MODIFIER_WINDOW] = {};
  for (i32 level = 0; level < 4; ++level) {
    const i16* now = levels[level] ? levels[level] : kAbsent;
    if (memcmp(shared.levels[level], now, sizeof shared.levels[level]) != 0) {
      memcpy(shared.levels[level], now, sizeof shared.levels[level]);
      shared.changed = ++gWindowChanges;
    }
  }
  // Unchanged since the ticket saw it: the percentages are what they were then.
  const bool same = held && window->seen == shared.changed;
  window->seen = shared.changed;
  return same;
}

i32 GetModifierSum(i32 index, i32 company, i32 player, i32 territory) {
  if (!ValidIndex(index)) return 0;
  const ModifierLevels m = GatherLevels(index, FindRecords(company, player, territory));
  return m.game + m.company + m.player + m.territory;
}

f32 GetInterestRate(i32 company) {
  const f32 r = static_cast<f32>(gGameState.PrimeRate + GetModifierSum(COST_MODIFIER_INTEREST, company, 0, 0) / 100.0);
  return static_cast<f32>(TruncateToI32((r + 0.001) * 100.0) / 100.0);
}
