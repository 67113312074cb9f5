// Track pictures: decorations, corner pieces, ballast, tints, bridges,
// crossing pictures and the catenary axis.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/preferences.h"
#include "track_fakes.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world_fakes.h"

namespace {

class TrackPicturesTest : public ::testing::Test {
 protected:
  void SetUp() override { MakeTrackWorld(10, 10); }
  void TearDown() override { DestroyTrackWorld(); }
};

struct Picture {
  i32 kind, group, image, tint;
  bool operator==(const Picture&) const = default;
};

std::vector<Picture> Pictures(i32 x, i32 y, i32 kindMin = 4, i32 kindMax = 7) {
  std::vector<Picture> out;
  for (u32 h = Cell(x, y)->decorations; h;) {
    const CellDecoration* d = GetCellDecoration(h);
    const i32 kind = GetDecorationKind(*d);
    if (kind >= kindMin && kind <= kindMax) out.push_back({kind, (d->picture >> 3) & 7, d->picture >> 6, d->tint});
    h = d->next;
  }
  return out;
}

TEST_F(TrackPicturesTest, MainPicturesFromTheJunctionTable) {
  Lay(2, 2, 0x44, 1);  // east-west
  Lay(4, 4, 0x15, 1);  // three-way 0, 2, 4
  EXPECT_EQ(RebuildTrackDecorations(0, 0, 9, 9, 0), 1);
  EXPECT_EQ(Pictures(2, 2), (std::vector<Picture>{{4, 4, 22, 0}}));
  EXPECT_EQ(Pictures(4, 4), (std::vector<Picture>{{4, 4, 63, 0}}));
  SetTrackDouble(Cell(2, 2), 1);
  EXPECT_EQ(RebuildTrackDecorations(2, 2, 2, 2, 0), 1);
  EXPECT_EQ(Pictures(2, 2), (std::vector<Picture>{{5, 5, 22, 0}}));
}

TEST_F(TrackPicturesTest, CornerPiecesAndBallast) {
  Lay(3, 2, 0x88, 1);  // north neighbour of (3, 3): south-east and north-west
  EXPECT_EQ(RebuildTrackDecorations(0, 0, 9, 9, 0), 1);
  EXPECT_EQ(Pictures(3, 3), (std::vector<Picture>{{4, 4, 14, 0}}));
  EXPECT_TRUE(Pictures(2, 3).empty());  // the track leaves (3, 2) towards (4, 3), not (2, 3)
  // A diagonal from the east neighbour too: the corner mask grows.
  Lay(4, 3, 0x22, 1);  // north-east and south-west: cuts (3, 3) in its south-east corner
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(3, 3), (std::vector<Picture>{{4, 4, 15, 0}}));  // mask 3: shape 15 rotation 0
  // Double diagonal track beside a cell with double track adds ballast corners.
  SetTrackDouble(Cell(3, 2), 1);
  Lay(3, 3, 0x44, 1);
  SetTrackDouble(Cell(3, 3), 1);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  const std::vector<Picture> got = Pictures(3, 3);
  // The single diagonal east still cuts the south-east corner (mask 2: shape 14 rotation 3).
  const std::vector<Picture> want = {{5, 5, 65, 0}, {5, 5, 22, 0}, {5, 5, 14, 0}, {4, 4, 60, 0}};
  EXPECT_EQ(got, want);
}

TEST_F(TrackPicturesTest, MissingPictureGivesZeroButTheRestIsBuilt) {
  Lay(2, 2, 0x03, 1);  // north and north-east: no shape
  Lay(6, 6, 0x11, 1);
  EXPECT_EQ(RebuildTrackDecorations(0, 0, 9, 9, 0), 0);
  EXPECT_TRUE(Pictures(2, 2, 4, 5).empty());
  EXPECT_EQ(Pictures(6, 6), (std::vector<Picture>{{4, 4, 1, 0}}));
  SetCellTrack(Cell(2, 2), 0, 1, 1);
  EXPECT_EQ(RebuildTrackDecorations(0, 0, 9, 9, 0), 1);
}

TEST_F(TrackPicturesTest, EachSetKeepsToItsOwnKinds) {
  Lay(2, 2, 0x44, 1);
  SetCellPreviewTrack(Cell(5, 5), 0x11);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  RebuildTrackDecorations(0, 0, 9, 9, 1);
  const std::vector<Picture> laid = Pictures(2, 2);
  const std::vector<Picture> preview = Pictures(5, 5);
  EXPECT_EQ(preview, (std::vector<Picture>{{6, 4, 1, 6}}));
  // Removing the laid track and rebuilding only the preview leaves the laid picture.
  SetCellTrack(Cell(2, 2), 0, 1, 1);
  RebuildTrackDecorations(0, 0, 9, 9, 1);
  EXPECT_EQ(Pictures(2, 2), laid);
  // And the reverse.
  SetCellPreviewTrack(Cell(5, 5), 0);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(5, 5), preview);
  EXPECT_TRUE(Pictures(2, 2).empty());
}

TEST_F(TrackPicturesTest, Tints) {
  Lay(1, 1, 0x44, 1);
  Lay(3, 3, 0x44, 2);
  AddTrackToCell(Cell(5, 5), 0x44, 0, 0, 0, 0);  // ownerless
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(3, 3)[0].tint, 0);  // owner colouring off
  gPreferences->option84 = 1;
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(1, 1)[0].tint, 0);
  EXPECT_EQ(Pictures(3, 3)[0].tint, -8);
  EXPECT_EQ(Pictures(5, 5)[0].tint, -8);
  // Another local company: the owner tints follow it, only while they are on.
  const i32 local = gLocalCompanyId;
  ASSERT_EQ(local, 1);
  gLocalCompanyId = 2;
  RetintTrackForLocalCompany();
  EXPECT_EQ(Pictures(1, 1)[0].tint, -8);
  EXPECT_EQ(Pictures(3, 3)[0].tint, 0);
  gPreferences->option84 = 0;
  gLocalCompanyId = local;
  RetintTrackForLocalCompany();
  EXPECT_EQ(Pictures(1, 1)[0].tint, -8) << "without owner tints nothing is rebuilt";
  gPreferences->option84 = 1;
  RetintTrackForLocalCompany();
  EXPECT_EQ(Pictures(1, 1)[0].tint, 0);
  gTrackHighlightOwner = 2;
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(1, 1)[0].tint, -16);
  EXPECT_EQ(Pictures(3, 3)[0].tint, 16);
  gTrackHighlightOwner = 0;
  gPreferences->option84 = 0;
  GetCellTrackPiece(Cell(1, 1))->flags |= TRACK_TRAVELLED;
  Cell(3, 3)->flags |= CELL_STATION;
  gFakeClosedStations = {{3, 3}};
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(1, 1)[0].tint, 0);
  EXPECT_EQ(Pictures(3, 3)[0].tint, 0);
  gScenarioSettings.travelledTrackRule = 1;
  gFakeStationClosingRule = 1;
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(Pictures(1, 1)[0].tint, -8);
  EXPECT_EQ(Pictures(3, 3)[0].tint, -8);
}

TEST_F(TrackPicturesTest, BridgeEndsCrossingsAndCatenary) {
  for (i32 x = 2; x <= 4; ++x) AddTrackToCell(Cell(x, 5), 0x44, 0, 1, 1, 1);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  for (i32 x = 2; x <= 4; ++x) EXPECT_EQ(Cell(x, 5)->cover & COVER_BRIDGE, COVER_BRIDGE);
  // An end's direction is the one opposite its span neighbour.
  EXPECT_EQ(GetCellTrackPiece(Cell(2, 5))->bridgeFlags, BRIDGE_LAID_SPAN | BRIDGE_END | (6 << BRIDGE_DIR_SHIFT));
  EXPECT_EQ(GetCellTrackPiece(Cell(4, 5))->bridgeFlags, BRIDGE_LAID_SPAN | BRIDGE_END | (2 << BRIDGE_DIR_SHIFT));
  EXPECT_EQ(GetCellTrackPiece(Cell(3, 5))->bridgeFlags, BRIDGE_LAID_SPAN | (6 & 3) << BRIDGE_DIR_SHIFT);
  EXPECT_TRUE(Pictures(3, 5).empty());  // spans are drawn by the bridge, not as track

  // A north-south crossing of bridge type 2 on the river cell, then a diagonal one.
  gTrackToolBridgeType = 2;
  AddTrackToCell(Cell(7, 2), 0x11, 2, 0, 1, 1);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(7, 2))->crossingPicture, 2 * 32 + 0 - 32);
  EXPECT_TRUE(Pictures(7, 2).empty());
  MakeRiver(7, 7);
  MakeRiver(7, 8);  // the river runs south from (7, 7)
  AddTrackToCell(Cell(7, 7), 0x22, 4, 0, 1, 1);
  SetTrackDouble(Cell(7, 7), 1);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(7, 7))->crossingPicture, 2 * 32 + 5 * 2 - 32 + 16);

  // Electrified straight track carries its axis; a junction with a perpendicular has none.
  gTrackToolElectrify = 1;
  Lay(1, 8, 0x11, 1);
  Lay(3, 8, 0x55, 1);
  Lay(5, 8, 0x24, 1);  // east and south-west: the last set side with clear perpendiculars is 5
  gTrackToolElectrify = 0;
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(1, 8))->flags & TRACK_CATENARY, TRACK_CATENARY);
  EXPECT_EQ(GetCellTrackPiece(Cell(1, 8))->catenaryAxis, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(3, 8))->flags & TRACK_CATENARY, 0);
  EXPECT_EQ(GetCellTrackPiece(Cell(5, 8))->catenaryAxis, 5 & 3);
  EXPECT_EQ(GetCellTrackPiece(Cell(2, 5))->flags & TRACK_CATENARY, 0);
}

TEST_F(TrackPicturesTest, RedrawsTheChangedAreaWidenedByOne) {
  EXPECT_EQ(RebuildTrackDecorations(-5, -5, -1, -1, 0), 1);  // clipped away
  gFakeCalls.clear();
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_TRUE(gFakeCalls.empty());  // nothing changed
  Lay(4, 4, 0x11, 1);
  Lay(6, 5, 0x44, 1);
  RebuildTrackDecorations(0, 0, 9, 9, 0);
  EXPECT_EQ(gFakeCalls, (std::vector<std::string>{"Redraw:16,3,3,7,6"}));
}

}  // namespace
