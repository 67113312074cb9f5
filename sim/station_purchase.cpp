/*
 * Prices, checks and carries out the purchase of improvements for a station. A purchase is judged
 * whole before anything changes, so one bad bit refuses all of it. A size bit then swaps the
 * building for its bigger type and redoes its catchment and map cells; only afterwards is the
 * money posted and the bits recorded. The old size's price has to be read before the swap, which
 * overwrites the size class.
 */
#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "truncate.h"
#include "world/building.h"
#include "world/building_footprint.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

namespace {

constexpr i32 kMediumBit = 1 << 1;
constexpr i32 kLargeBit = 1 << 2;
constexpr i32 kStationCostModifier = 8;   // the station price row of the cost modifiers
constexpr i32 kStationsAccount = 1;       // the ledger account of stations
constexpr i32 kStationRefundIncome = 4;   // the income category of a size's refund

// Takes the station building off the map as the bigger size and puts it back.
void UpgradeStationSize(Station* station, Building* b, i32 bits) {
  UnlinkStationCatchment(station->id);
  // The building must leave its cells while its bounds still describe the old size.
  for (i32 y = b->minY; y <= b->maxY; ++y)
    for (i32 x = b->minX; x <= b->maxX; ++x)
      if (IsCellOnMap(x, y)) RemoveCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, b->id);
  ReleaseBuildingImages(b);
  // Types of one facing lie 8 apart by size: one step up adds 8, small to large 16. This needs the
  // old size class, so that is overwritten only on the next line.
  b->type = static_cast<u8>(b->type + ((bits & kLargeBit) && station->sizeClass == 0 ? 16 : 8));
  station->sizeClass = static_cast<u8>((bits & kMediumBit) ? 1 : 2);
  RebuildStationCatchment(station->id);
  LoadBuildingImages(b);
  RegisterBuildingFootprint(b);
  RefreshCellFlags(b->centreX - 4, b->centreY - 4, b->centreX + 4, b->centreY + 4);
  UpdateStationSupplyDemand(station);
}

}  // namespace

i32 GetStationImprovementCost(i32 n, i32 company, i32 player, i32 territory) {
  const StationImprovementType* row = GetStationImprovementType(n);
  if (!row) return 0;
  return TruncateToI32(GetCostModifier(kStationCostModifier, company, player, territory) * static_cast<f32>(row->price));
}

bool IsStationImprovementPurchaseValid(i32 sizeClass, i32 bits) {
  // With 30 rows the mask keeps bits 0 to 29; bit 30 or 31 refuses the purchase.
  if (bits & ~((1 << kStationImprovementTypeCount) - 1)) return false;
  const bool medium = (bits & kMediumBit) != 0, large = (bits & kLargeBit) != 0;
  if (medium && large) return false;
  if (medium && sizeClass != 0) return false;
  if (large && sizeClass != 0 && sizeClass != 1) return false;
  return true;
}

void BuyStationImprovements(i32 stationId, i32 bits) {
  Station* station = stationId > 0 ? GetStation(stationId) : nullptr;
  if (!station) return;
  Building* b = station->building > 0 ? GetBuilding(station->building) : nullptr;
  if (!b || !IsStationImprovementPurchaseValid(station->sizeClass, bits)) return;

  i32 refund = 0;
  if (bits & (kMediumBit | kLargeBit)) {
    ++gScreenUpdateLock;
    refund = GetStationImprovementType(station->sizeClass)->price;
    UpgradeStationSize(station, b, bits);
    --gScreenUpdateLock;
  }
  i32 sum = 0;
  for (i32 k = 0; k < kStationImprovementTypeCount; ++k)
    if (bits & (1 << k)) sum += GetStationImprovementCost(k, station->owner, 0, station->territory);
  if (Company* owner = station->owner > 0 ? GetCompany(station->owner) : nullptr) {
    // With a sum of 100 and a refund of 40, the ledger gets 60 and the income category -40.
    PostLedger(owner, kStationsAccount, sum - refund);
    PostIncome(owner, kStationRefundIncome, -refund);
  }
  b->purchasePrice += sum - refund;
  if (!ApplyStationImprovement(stationId, bits)) station->improvements |= bits;
}
