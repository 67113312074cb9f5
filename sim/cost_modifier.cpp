// Cost modifiers and the interest rate.
#include "sim/cost_modifier.h"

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

// The percentages of one index at the four levels; a level without a record is absent.
struct ModifierLevels {
  i16 game = 0;
  i16 company = 0, player = 0, territory = 0;
  bool hasCompany = false, hasPlayer = false, hasTerritory = false;
};

ModifierLevels GatherLevels(i32 index, i32 companyId, i32 playerId, i32 territoryId) {
  ModifierLevels m;
  m.game = gGameState.gCostModifiers[index];
  if (const Company* company = companyId ? GetCompany(companyId) : nullptr) {
    m.company = company->costModifiers[index];
    m.hasCompany = true;
    // A company without a named player is judged with its chairman.
    if (playerId == 0) playerId = company->chairman;
  }
  if (const Player* player = playerId ? GetPlayer(playerId) : nullptr) {
    m.player = player->modifiers[index];
    m.hasPlayer = true;
  }
  if (const Territory* territory = territoryId ? GetTerritory(territoryId) : nullptr) {
    m.territory = territory->modifiers[index];
    m.hasTerritory = true;
  }
  return m;
}

bool ValidIndex(i32 index) { return index >= 0 && index < COST_MODIFIER_COUNT; }

// Applies one level's percentage to the factor, rounding the result to f32.
f32 ApplyPercentage(f32 f, i16 p) {
  if (p < -98) return static_cast<f32>(f * kFloorFactor);
  return static_cast<f32>(f + f * static_cast<double>(p) / 100.0);
}

}  // namespace

f32 GetCostModifier(i32 index, i32 company, i32 player, i32 territory) {
  if (!ValidIndex(index)) return 1.0f;
  const ModifierLevels m = GatherLevels(index, company, player, territory);
  f32 f = m.game < -98 ? static_cast<f32>(kFloorFactor) : static_cast<f32>(1.0 + m.game / 100.0);
  if (m.hasCompany) f = ApplyPercentage(f, m.company);
  if (m.hasPlayer) f = ApplyPercentage(f, m.player);
  if (m.hasTerritory) f = ApplyPercentage(f, m.territory);
  return f < 0.01 ? kLeastFactor : f;
}

i32 GetModifierSum(i32 index, i32 company, i32 player, i32 territory) {
  if (!ValidIndex(index)) return 0;
  const ModifierLevels m = GatherLevels(index, company, player, territory);
  return m.game + m.company + m.player + m.territory;
}

f32 GetInterestRate(i32 company) {
  const f32 r = static_cast<f32>(gGameState.PrimeRate + GetModifierSum(COST_MODIFIER_INTEREST, company, 0, 0) / 100.0);
  return static_cast<f32>(TruncateToI32((r + 0.001) * 100.0) / 100.0);
}
