// The money of a station improvement purchase: the modified price of every
// bit, the size refund on the ledger and as income, the building's value, and
// the detail screen taking the bits; refused bits post nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "gui/window_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/station_improvements.h"
#include "world/building.h"
#include "world/building_footprint.h"
#include "world/catchment_link.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

namespace {
// The purchase code under test works on this one station, building and company. The functions
// defined below replace the world, ledger and screen services at link time and append their calls
// to gCalls, so a test can check both which effects happened and in what order.
Station gStation;
Building gBuilding;
Company gCompany;
f32 gModifier = 1.0f;
i32 gScreenTakes = 0;
std::vector<std::string> gCalls;
void Log(const std::string& s) { gCalls.push_back(s); }
}  // namespace

i32 gScreenUpdateLock = 0;
i32 gMapWidth = 0;
i32 gMapHeight = 0;
MapCell* gMapCells = nullptr;
// Any id but the current one gives null, which is how the purchase of station 8 meets a missing
// station.
Station* GetStation(int id) { return id == gStation.id ? &gStation : nullptr; }
Building* GetBuilding(int id) { return id == gBuilding.id ? &gBuilding : nullptr; }
Company* GetCompany(int id) { return id == 3 ? &gCompany : nullptr; }
void UnlinkStationCatchment(i32) { Log("Unlink"); }
void RebuildStationCatchment(i32) { Log("Rebuild"); }
// Logs nothing, so calls to it cannot be seen in gCalls.
void RemoveCellObject(MapCell*, u8, u32) {}
void ReleaseBuildingImages(Building*) { Log("Release"); }
void LoadBuildingImages(Building*) { Log("Load"); }
void RegisterBuildingFootprint(Building*) { Log("Register"); }
void RefreshCellFlags(i32, i32, i32, i32) { Log("Refresh"); }
void UpdateStationSupplyDemand(Station*) { Log("SupplyDemand"); }
f32 GetCostModifier(i32 index, i32 company, i32, i32) {
  Log("Modifier(" + std::to_string(index) + "," + std::to_string(company) + ")");
  return gModifier;
}
void PostLedger(Company*, i32 account, f64 amount) {
  // The cast to i64 drops any fraction, so the log shows whole amounts only.
  Log("Ledger(" + std::to_string(account) + "," + std::to_string(static_cast<i64>(amount)) + ")");
}
void PostIncome(Company*, i32 category, f64 amount) {
  Log("Income(" + std::to_string(category) + "," + std::to_string(static_cast<i64>(amount)) + ")");
}
i32 ApplyStationImprovement(i32, i32 bits) {
  Log("Screen(" + std::to_string(bits) + ")");
  // Nonzero tells the caller that the detail screen has taken the bits and the station must not be
  // changed directly.
  return gScreenTakes;
}

namespace {

class Purchase : public ::testing::Test {
 protected:
  void SetUp() override {
    // Starting from an empty record puts sizeClass at 0, which the size test relies on when it
    // expects the price of type 0 as the refund.
    gStation = Station{};
    gStation.id = 7;
    gStation.building = 5;
    gStation.owner = 3;
    gBuilding = Building{};
    gBuilding.id = 5;
    gBuilding.purchasePrice = 100000;
    gModifier = 1.25f;
    gScreenTakes = 0;
    gCalls.clear();
  }
  // Keeps the entries that begin with Ledger or Income, in call order; rfind with position 0 can
  // match only at the start of the string.
  std::vector<std::string> MoneyCalls() {
    std::vector<std::string> out;
    for (const auto& c : gCalls)
      if (c.rfind("Ledger", 0) == 0 || c.rfind("Income", 0) == 0) out.push_back(c);
    return out;
  }
};

// Each bit's price is truncated after the modifier.
i32 Priced(i32 k, f32 m) { return static_cast<i32>(m * static_cast<f32>(GetStationImprovementType(k)->price)); }

TEST_F(Purchase, ServicesPayTheirModifiedPricesWithoutARefund) {
  const i32 bits = (1 << 5) | (1 << 10);
  BuyStationImprovements(7, bits);
  // The prices are truncated one by one and then added. With two prices of 10, 1.25 gives 12 + 12
  // = 24, whereas truncating the total would give 25.
  const i32 sum = Priced(5, 1.25f) + Priced(10, 1.25f);
  // The income posting is made even when there is no refund, with an amount of 0.
  EXPECT_EQ(MoneyCalls(), (std::vector<std::string>{"Ledger(1," + std::to_string(sum) + ")", "Income(4,0)"}));
  EXPECT_EQ(static_cast<i32>(gBuilding.purchasePrice), 100000 + sum);
  EXPECT_EQ(gStation.improvements, bits);
  EXPECT_EQ(gBuilding.type, 0);  // no size: the building stays
  EXPECT_EQ(gScreenUpdateLock, 0);
}

TEST_F(Purchase, ASizeIsRefundedItsOldPriceAndRebuildsTheBuilding) {
  gBuilding.type = 3;
  BuyStationImprovements(7, 1 << 2);
  // The refund is the plain list price of the size being replaced, without the modifier that
  // raises the new one. The ledger gets the net sum, while the income posting carries the refund
  // alone, as a negative amount.
  const i32 refund = GetStationImprovementType(0)->price;
  const i32 sum = Priced(2, 1.25f);
  EXPECT_EQ(MoneyCalls(), (std::vector<std::string>{"Ledger(1," + std::to_string(sum - refund) + ")",
                                                     "Income(4," + std::to_string(-refund) + ")"}));
  EXPECT_EQ(gBuilding.purchasePrice, 100000 + sum - refund);
  EXPECT_EQ(gBuilding.type, 19);
  EXPECT_EQ(gStation.sizeClass, 2);
  // The catchment has to be unlinked before anything else is done, while the station still has its
  // old building.
  EXPECT_EQ(gCalls.front(), "Unlink");
  EXPECT_EQ(gScreenUpdateLock, 0);
}

TEST_F(Purchase, TheDetailScreenTakesTheBitsItself) {
  gScreenTakes = 1;
  BuyStationImprovements(7, 1 << 5);
  // 1 << 5 is 32. The screen is asked last, and since it accepts, improvements stays 0 here.
  EXPECT_EQ(gCalls.back(), "Screen(32)");
  EXPECT_EQ(gStation.improvements, 0);
}

TEST_F(Purchase, RefusedBitsPostNothing) {
  gStation.sizeClass = 1;
  // With size class 1 in place, these ask for the size already held, for that size together with
  // the next one, and for bit 30. The log is not cleared between rounds and must stay empty, so a
  // refusal has to come before even the price modifier is looked up.
  for (i32 bits : {1 << 1, (1 << 1) | (1 << 2), 1 << 30}) {
    BuyStationImprovements(7, bits);
    EXPECT_TRUE(gCalls.empty()) << bits;
  }
  BuyStationImprovements(8, 1 << 5);  // no such station
  EXPECT_TRUE(gCalls.empty());
  EXPECT_EQ(gBuilding.purchasePrice, 100000);
  EXPECT_EQ(gStation.improvements, 0);
}

}  // namespace
