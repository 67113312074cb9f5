// The station improvements dialog's fit test of a bigger station building,
// against a recording fake of the placement test (linked in place of the
// real one): the type asked for by size class and size bit, at the
// building's centre, for the local company, ignoring the station's own
// building and testing its track.
#include <gtest/gtest.h>

#include <vector>

#include "improvements_dialog_test.h"
#include "world/building.h"
#include "world/building_place.h"

namespace {

struct PlacementCall {
  i32 x, y, type, company, allowReserved;
  const Building* existing;
  i32 checkStationTrack;
};
std::vector<PlacementCall> gCalls;
bool gRecording = false;

}  // namespace

// The real placement test, for the calls made while nothing is recorded.
extern "C" i32 __real__Z16CanPlaceBuildingiiiiiPK8BuildingiPiS2_i(i32, i32, i32, i32, i32, const Building*, i32, i32*,
                                                                  i32*, i32);
extern "C" i32 __wrap__Z16CanPlaceBuildingiiiiiPK8BuildingiPiS2_i(i32 x, i32 y, i32 type, i32 company, i32 allowReserved,
                                                                  const Building* existing, i32 checkStationTrack,
                                                                  i32* outFreeStub, i32* outNeedsTrack,
                                                                  i32 requireRoads) {
  if (!gRecording)
    return __real__Z16CanPlaceBuildingiiiiiPK8BuildingiPiS2_i(x, y, type, company, allowReserved, existing,
                                                              checkStationTrack, outFreeStub, outNeedsTrack,
                                                              requireRoads);
  gCalls.push_back({x, y, type, company, allowReserved, existing, checkStationTrack});
  return 1;
}

namespace {

using improvements_test::ImprovementsDialogTest;
using improvements_test::kCompany;
using improvements_test::kMediumStation;
using improvements_test::kSmallStation;

TEST_F(ImprovementsDialogTest, TheBiggerBuildingAskedForFollowsTheSizeClassAndTheSizeBit) {
  SetDate(1830, 0);
  SetCash(10000000);
  // The small station's rows: 1 (medium) then 2 (large); the medium one's: 2 first.
  const struct {
    const char* name;
    i32 station, tick, step;
  } kCases[] = {
      {"a small station buying the large size: two steps", kSmallStation, 2, 16},
      {"a small station buying the medium size: one step", kSmallStation, 1, 8},
      {"a medium station buying the large size: one step", kMediumStation, 2, 8},
  };
  for (const auto& c : kCases) {
    gCalls.clear();
    gRecording = true;
    Then([&] { Tick(c.tick); });
    Then([&] { ClickControl(IMPROVE_OK); });
    EXPECT_EQ(StationImprovementsDialog(c.station), 1) << c.name;
    gRecording = false;
    EXPECT_EQ(gChosenImprovements, 1u << c.tick) << c.name;
    const Station* station = GetStation(c.station);
    const Building* building = GetBuilding(station->building);
    ASSERT_EQ(gCalls.size(), 1u) << c.name;
    const PlacementCall& call = gCalls[0];
    EXPECT_EQ(call.type, building->type + c.step) << c.name;
    EXPECT_EQ(static_cast<i16>(call.x), building->centreX) << c.name;
    EXPECT_EQ(call.y, building->centreY) << c.name;
    EXPECT_EQ(call.company, kCompany) << c.name;
    EXPECT_EQ(call.existing, building) << c.name << ": the station's own building is ignored";
    EXPECT_EQ(call.checkStationTrack, 1) << c.name;
  }
  // Improvements other than sizes ask nothing.
  gCalls.clear();
  gRecording = true;
  Then([&] { Tick(7); });
  Then([&] { ClickControl(IMPROVE_OK); });
  EXPECT_EQ(StationImprovementsDialog(kSmallStation), 1);
  gRecording = false;
  EXPECT_TRUE(gCalls.empty());
}

}  // namespace
