// Territory walks, access rules, land counts and the flood: the territory
// operations that reach the companies, the map and the screen.
#include <cstring>

#include "engine/language.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "world/map_cell.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

// The n-th (from 1) record in pool order that passes the test, or null.
template <typename Test>
Territory* NthTerritory(i32 n, Test test) {
  // Counting starts at 1, so zero or a negative number gives null at once instead of walking the
  // whole pool for a match that cannot come.
  if (n < 1) return nullptr;
  for (int i = 0; Territory* t = GetTerritoryByIndex(i); ++i)
    if (test(*t) && --n == 0) return t;
  return nullptr;
}

template <typename Test>
i32 CountTerritories(Test test) {
  i32 count = 0;
  for (int i = 0; const Territory* t = GetTerritoryByIndex(i); ++i)
    if (test(*t)) ++count;
  return count;
}

bool IsTop(const Territory& t) { return t.inUse && t.topLevel; }
// A record whose parentId is its own id is not its own child, so SetTerritoryRule cannot meet the
// same record again through this test.
bool IsChildOf(const Territory& t, i32 parentId) { return !t.topLevel && t.id != parentId && t.parentId == parentId; }

constexpr i32 kFloodText = 3392;
constexpr i32 kFloodMessageMs = 3000;
constexpr i32 kFloodMode = 3;

}  // namespace

i32 CountTopTerritories() { return CountTerritories(IsTop); }
Territory* GetTopTerritory(i32 n) { return NthTerritory(n, IsTop); }
Territory* GetShownTerritory(i32 n) {
  return NthTerritory(n, [](const Territory& t) { return t.inUse != 0; });
}
i32 CountChildTerritories(i32 parentId) {
  return CountTerritories([parentId](const Territory& t) { return IsChildOf(t, parentId); });
}
Territory* GetChildTerritory(i32 n, i32 parentId) {
  return NthTerritory(n, [parentId](const Territory& t) { return IsChildOf(t, parentId); });
}

void SetTerritoryRule(Territory* t, i32 ruleBit, i32 value, i32 company, i32 childFlag) {
  const i32 id = t->id;
  if (!childFlag) {
    // The children get the rule first. They are called with childFlag 1, which stops them from
    // walking children of their own, so the rule goes down one level only.
    for (i32 n = CountChildTerritories(id); n >= 1; --n)
      if (Territory* child = GetChildTerritory(n, id)) SetTerritoryRule(child, ruleBit, value, company, 1);
  }
  t = GetTerritory(id);
  if (!t) return;
  // Turns a single rule bit into its index in defaultGrant: 4 gives right 2. A combination such as
  // 3 gives -1 and changes nothing.
  const i32 right = ruleBit == 1 ? 0 : ruleBit == 2 ? 1 : ruleBit == 4 ? 2 : ruleBit == 8 ? 3 : -1;
  if (right < 0) return;
  // Company 0 stands for all active companies, and only then does the territory's default change
  // too.
  if (company == 0) t->defaultGrant[right] = static_cast<u8>(value);
  const i32 block = id % COMPANY_TERRITORY_BLOCKS;
  for (i32 n = 0; n < CountActiveCompanies(); ++n) {
    Company* c = GetActiveCompany(n);
    if (!c || (company != 0 && c->id != company)) continue;
    const u8 before = c->territories[block].rights;
    // Only the value 1 sets the bit; any other value clears it. Rights 5 with bit 4 and value 0
    // become 1.
    const u8 after = static_cast<u8>(value == 1 ? before | ruleBit : before & ~ruleBit);
    c->territories[block].rights = after;
    // Trains are checked and rerouted only when bit 1 really flips, so setting the same value
    // again costs no schedule pass.
    if (ruleBit == 1 && (before & 1) != (after & 1)) {
      ValidateAllTrainSchedules();
      FlagAllTrainsForReroute();
    }
    UpdateTerritoryRightsSummary(c);
  }
}

void CountTerritoryCells() {
  i32 counts[COMPANY_TERRITORY_BLOCKS] = {};
  for (i32 i = 0; gMapCells && i < gMapWidth * gMapHeight; ++i) {
    const MapCell& cell = gMapCells[i];
    if (cell.territory < COMPANY_TERRITORY_BLOCKS && !IsWaterCell(cell)) ++counts[cell.territory];
  }
  // The total also takes in cells whose territory number has no record, so it can exceed the sum
  // of the records' landCells.
  i32 total = 0;
  for (i32 n : counts) total += n;
  gGameState.LandCellCount = total;
  for (int i = 0; Territory* t = GetTerritoryByIndex(i); ++i)
    t->landCells = t->id >= 0 && t->id < COMPANY_TERRITORY_BLOCKS ? counts[t->id] : 0;
}

// Finds the territory's lowest cell by the sum of its corner heights and fills with water from
// there. Equal sums keep the first cell in row order, and a territory without cells floods
// nothing.
void FloodTerritory(Territory* t, i32 depth) {
  SetCentreMessage(GetText(kFloodText), 1, kFloodMessageMs);
  UpdateScreen(1, 1);
  if (gMousePointer) gMousePointer->PushBusy();
  i32 lowX = -1, lowY = -1, lowSum = 0;
  for (i32 y = 0; gMapCells && y < gMapHeight; ++y) {
    for (i32 x = 0; x < gMapWidth; ++x) {
      if (GetMapCell(x, y)->territory != t->id) continue;
      const i32 v = x + y * gVertexWidth;
      i32 sum = 0;
      for (i32 corner : gCornerOffset) sum += gHeightGrid[v + corner].height;
      if (lowX < 0 || sum < lowSum) {
        lowX = x;
        lowY = y;
        lowSum = sum;
      }
    }
  }
  if (lowX >= 0) {
    ++gScreenUpdateLock;
    // The level is the low cell's mean corner height plus depth: a corner sum of 43 and depth 2
    // give 10 + 2 = 12.
    FillTerrainRegion(lowX, lowY, TERRAIN_WATER, kFloodMode, 0, depth + lowSum / 4);
    --gScreenUpdateLock;
    UpdateScreen(1, 1);
  }
  if (gMousePointer) gMousePointer->PopBusy();
}
