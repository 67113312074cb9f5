// The facing of a placed building: the fixed choices over every rotation,
// and the automatic search's order over distances, passes, cells and variants.
#include <gtest/gtest.h>

#include <map>
#include <tuple>

#include "sim/building_facing.h"

namespace {

struct Fit {
  i32 first, second;
};
// Fits by (x, y, type); anything else is refused.
std::map<std::tuple<i32, i32, i32>, Fit> gFits;
i32 gTests = 0;

i32 FakeTest(i32 x, i32 y, i32 type, i32* first, i32* second) {
  ++gTests;
  auto it = gFits.find({x, y, type});
  if (it == gFits.end()) return 0;
  *first = it->second.first;
  *second = it->second.second;
  return 1;
}

class BuildingFacing : public ::testing::Test {
 protected:
  void SetUp() override {
    gFits.clear();
    gTests = 0;
  }
};

TEST_F(BuildingFacing, FixedChoiceTurnsWithTheView) {
  struct Row {
    i32 rotation, choice, variant;
  };
  const Row rows[] = {
      {0, 0, 5}, {0, 1, 6}, {0, 2, 7}, {0, 3, 0}, {0, 7, 4}, {1, 0, 7}, {1, 1, 0}, {1, 5, 4},
      {2, 0, 1}, {2, 3, 4}, {2, 7, 0}, {3, 0, 3}, {3, 4, 7}, {3, 5, 0}, {3, 7, 2},
  };
  for (const Row& r : rows) {
    for (i32 type : {0, 13, 23}) {
      SCOPED_TRACE(testing::Message() << "rotation " << r.rotation << " choice " << r.choice << " type " << type);
      EXPECT_EQ(ChooseFacingVariant(type, 40, 40, r.choice, r.rotation, FakeTest), (type & ~7) | r.variant);
    }
  }
  EXPECT_EQ(gTests, 0);  // a fixed choice tests nothing
}

TEST_F(BuildingFacing, AutomaticLeavesTheTypeWhenNothingFits) {
  EXPECT_EQ(ChooseFacingVariant(11, 40, 40, FACING_AUTOMATIC, 2, FakeTest), 11);
  // Distances 0..3: 1 + 4 + 8 + 12 cells, two passes, eight variants.
  EXPECT_EQ(gTests, 25 * 2 * 8);
  gFits[{44, 40, 9}] = {0, 0};  // four cells away: out of reach
  EXPECT_EQ(ChooseFacingVariant(11, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 11);
}

TEST_F(BuildingFacing, AutomaticFirstPassWantsTheFirstReportClear) {
  gFits[{40, 40, 8 + 3}] = {1, 0};
  gFits[{40, 40, 8 + 5}] = {0, 1};
  EXPECT_EQ(ChooseFacingVariant(8, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 13);
}

TEST_F(BuildingFacing, AutomaticSecondPassOnTheSameCellBeatsAFartherCell) {
  gFits[{40, 40, 8 + 3}] = {1, 0};
  gFits[{39, 40, 8 + 2}] = {0, 0};
  EXPECT_EQ(ChooseFacingVariant(8, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 11);
  // A fit whose both reports are set is never taken.
  gFits[{40, 40, 8 + 3}] = {1, 1};
  EXPECT_EQ(ChooseFacingVariant(8, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 10);
}

TEST_F(BuildingFacing, AutomaticVisitsCellsByIThenJ) {
  gFits[{41, 40, 16 + 1}] = {0, 0};
  gFits[{40, 39, 16 + 6}] = {0, 0};
  EXPECT_EQ(ChooseFacingVariant(20, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 22);
  gFits[{39, 40, 16 + 4}] = {0, 0};
  EXPECT_EQ(ChooseFacingVariant(20, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 20);
  // At one distance the first pass over all cells comes before the second.
  gFits.clear();
  gFits[{39, 40, 16 + 7}] = {1, 0};
  gFits[{41, 40, 16 + 2}] = {0, 1};
  EXPECT_EQ(ChooseFacingVariant(20, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 18);
  // The lowest fitting variant of a cell wins.
  gFits[{41, 40, 16 + 0}] = {0, 1};
  EXPECT_EQ(ChooseFacingVariant(20, 40, 40, FACING_AUTOMATIC, 0, FakeTest), 16);
}

}  // namespace
