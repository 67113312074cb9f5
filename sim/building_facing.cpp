/*
 * Settles which of a building's eight variants is placed, either computed from the player's choice
 * and the view rotation or found by trying placements outward from the cell.
 */
#include "sim/building_facing.h"

#include "mapview/map_services.h"
#include "scenario/map_tool.h"
#include "world/building_place.h"
#include "world/world_pools.h"

i32 ChooseFacingVariant(i32 type, i32 x, i32 y, i32 choice, i32 rotation, FacingPlacementTest test) {
  const i32 base = type & ~7;
  // Rotation 1 with choice 2 gives (2 + 2 + 5) & 7 = 1.
  if (choice != FACING_AUTOMATIC) return base | ((2 * rotation + choice + 5) & 7);
  for (i32 d = 0; d <= 3; ++d) {
    for (i32 pass = 0; pass < 2; ++pass) {
      for (i32 i = -d; i <= d; ++i) {
        for (i32 j = -d; j <= d; ++j) {
          // Keeps the cells exactly d steps away: one for d = 0, four for d = 1. A fit on a
          // neighbouring cell yields only its variant; the position is not handed back.
          if ((i < 0 ? -i : i) + (j < 0 ? -j : j) != d) continue;
          for (i32 v = 0; v < 8; ++v) {
            i32 reports[2] = {0, 0};  // a test that reports nothing objects to nothing
            if (!test(x + i, y + j, base | v, &reports[0], &reports[1])) continue;
            if (reports[pass] == 0) return base | v;
          }
        }
      }
    }
  }
  return type;
}

static i32 LocalCompanyPlacementTest(i32 x, i32 y, i32 type, i32* firstReport, i32* secondReport) {
  return CanPlaceBuilding(x, y, type, gLocalCompanyId, 0, nullptr, 1, firstReport, secondReport, 0);
}

void ChooseBuildingFacing(i32* type, i32 x, i32 y) {
  *type = ChooseFacingVariant(*type, x, y, GetMapToolFacingChoice(), GetMainViewRotation(), LocalCompanyPlacementTest);
}
