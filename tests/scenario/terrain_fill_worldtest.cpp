// The editor's terrain fills on a small real world: the basin and the class
// matches, water levelled to the start's average, the redraw of an unchanged
// fill, the global fill, previews against applies on random maps, the sea
// level, and the flood that clears trains, stations, buildings, rivers and
// roads (directly and through a territory), with its counters back at 0.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "engine/random.h"
#include "mapview/terrain_cache.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/terrain_fill.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "sim/track_occupant.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "sim/train_schedule.h"
#include "small_world.h"
#include "support/saved_stream.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/terrain.h"
#include "world/territory.h"
#include "world/tool_highlight.h"
#include "world/track_piece.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// A freshly built small world has class kLand in its cells, which the first test relies on without
// painting. kOther makes patches that differ from it, and kTarget is what the fills paint.
constexpr i32 kLand = 6, kOther = 3, kTarget = 9;

// Heights belong to vertices, one more per row and column than there are cells, so the row stride
// is gVertexWidth and not gMapWidth. Nothing checks the range here.
void SetVertex(i32 vx, i32 vy, i32 h) { gHeightGrid[vx + vy * gVertexWidth].height = static_cast<i16>(h); }
i32 GetVertex(i32 vx, i32 vy) { return gHeightGrid[vx + vy * gVertexWidth].height; }
i32 ClassOf(i32 x, i32 y) { return GetCellTerrainClass(*GetMapCell(x, y)); }
// The sum of a cell's four corners, the measure the basin and higher-ground tests use to compare
// cells. Shifted right by 2 it is the cell's average height, rounded down.
i32 SumOf(i32 x, i32 y) { return GetVertex(x, y) + GetVertex(x + 1, y) + GetVertex(x, y + 1) + GetVertex(x + 1, y + 1); }
// A cell given a plain tile of the class, nothing around it touched.
void PaintClass(i32 x, i32 y, i32 terrainClass) { PaintTerrain(x, y, 1, 1, terrainClass, 0, 1, 0, 1); }
void SetAllVertices(i32 h) {
  for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) gHeightGrid[v].height = static_cast<i16>(h);
}
// Both ends are included and count vertices, so 4..9 makes a flat block of cells 4..8; the cells
// around it get mixed corners.
void SetVertexBlock(i32 x0, i32 y0, i32 x1, i32 y1, i32 h) {
  for (i32 vy = y0; vy <= y1; ++vy)
    for (i32 vx = x0; vx <= x1; ++vx) SetVertex(vx, vy, h);
}
// The corners run clockwise from the top left. The callers only compare them with four equal
// values or take their maximum, so the order carries no meaning there.
std::vector<i32> Corners(i32 x, i32 y) {
  return {GetVertex(x, y), GetVertex(x + 1, y), GetVertex(x + 1, y + 1), GetVertex(x, y + 1)};
}

// The cells whose class is now the one given, row-major.
std::vector<u8> CellsOfClass(i32 terrainClass) {
  // Holds 1 or 0 per cell in the same order as the highlight mask, so a whole map can be compared
  // with one vector equality.
  std::vector<u8> cells(static_cast<size_t>(gMapWidth) * gMapHeight);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) cells[x + y * gMapWidth] = ClassOf(x, y) == terrainClass;
  return cells;
}

// The connected cells (four neighbours) of the start that pass the test, the start always among them.
template <typename Test>
std::set<std::pair<i32, i32>> ConnectedCells(i32 x, i32 y, Test test) {
  // An independent search to hold the fill against. A cell enters the found set when it is pushed,
  // not when it is popped, so none is stacked twice and the loop ends.
  std::set<std::pair<i32, i32>> found = {{x, y}};
  std::vector<std::pair<i32, i32>> open = {{x, y}};
  while (!open.empty()) {
    auto [cx, cy] = open.back();
    open.pop_back();
    // The first pair is spelled out because the bare braces after it take their type from it.
    for (auto [dx, dy] : {std::pair{-1, 0}, {0, -1}, {1, 0}, {0, 1}}) {
      const i32 nx = cx + dx, ny = cy + dy;
      // The map check must come first, since the test reads the cell's corners.
      if (!IsCellOnMap(nx, ny) || found.count({nx, ny}) || !test(nx, ny)) continue;
      found.insert({nx, ny});
      open.push_back({nx, ny});
    }
  }
  return found;
}

class TerrainFill : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    BuildSmallWorld({.width = 24, .height = 16, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    // Starts with no tool and no cell under it. In the tests below the first field is 10 for a
    // region fill and 11 for a global one, followed by mode and target class; the sixth and
    // seventh fields are the start cell.
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  }
  void TearDown() override {
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    // The tool is cleared first and the mask refreshed after it, while the map it covers still
    // exists.
    UpdateHighlightMask(1);
    DestroySmallWorld();
    // Checked after every test on this fixture, so a fill that raises one of these counters and
    // does not lower it again fails the test that ran it.
    EXPECT_EQ(gFillInProgress, 0);
    EXPECT_EQ(gDeferNetworkUpdate, 0);
  }
};

TEST_F(TerrainFill, ABasinFillPaintsTheConnectedFloorAndNotALowerPitBeyondTheRidge) {
  SetAllVertices(30);
  SetVertexBlock(4, 4, 9, 9, 10);    // the floor: cells 4..8 x 4..8, corner sum 40
  SetVertexBlock(15, 10, 16, 11, 0);  // a pit beyond the ridge: cell (15, 10), corner sum 0
  TerrainFillArea area;
  // The start's sum is 40. The pit's sum of 0 would pass a plain "not higher" test, but the ground
  // between has sums of up to 4 * 30 = 120, and even a cell beside the floor has 30 + 10 + 30 + 10
  // = 80, so the fill cannot get across.
  FillTerrainRegion(6, 6, kTarget, FILL_MODE_BASIN, 0, FILL_HEIGHT_OF_START, &area);
  EXPECT_EQ(area.cells, 25);
  EXPECT_EQ(std::vector<i32>({area.left, area.top, area.right, area.bottom}), std::vector<i32>({4, 4, 8, 8}));
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const bool floor = x >= 4 && x <= 8 && y >= 4 && y <= 8;
      EXPECT_EQ(ClassOf(x, y) == kTarget, floor) << x << "," << y;
    }
  EXPECT_EQ(ClassOf(15, 10), kLand);
  EXPECT_EQ(SumOf(6, 6), 40);  // land keeps its heights
}

TEST_F(TerrainFill, HigherGroundAndClassModesMatchTheirOwnCells) {
  // A ridge of corner sums 80 across a plain of 0, and a patch of another class.
  SetVertexBlock(10, 0, 12, 16, 20);
  // The class patch lies on flat ground well away from the ridge, so only its class can set it
  // apart from its neighbours.
  for (i32 y = 2; y < 5; ++y) PaintClass(3, y, kOther);
  struct Case {
    i32 x, y, mode;
    std::set<std::pair<i32, i32>> want;
  };
  std::set<std::pair<i32, i32>> ridge, patch = {{3, 2}, {3, 3}, {3, 4}};
  // Vertex columns 10 to 12 are raised, so only cell columns 10 and 11 have all four corners up.
  // Columns 9 and 12 have two raised corners, a sum of 40, and must stay out of a fill started at
  // 80.
  for (i32 y = 0; y < 16; ++y) ridge.insert({10, y}), ridge.insert({11, y});
  // The bare mode numbers -1 and 7 must match by class, just as FILL_MODE_CLASS does.
  for (const Case& c : {Case{11, 5, FILL_MODE_HIGHER, ridge}, Case{3, 3, FILL_MODE_CLASS, patch},
                        Case{3, 3, -1, patch}, Case{3, 3, 7, patch}}) {
    // The matches are read from the preview and not from an applied fill, so the map stays the
    // same for every case in the loop.
    gMapTool = MapTool{10, c.mode, kTarget, 0, 0, c.x, c.y, 0};
    UpdateHighlightMask(0);
    ASSERT_NE(gHighlightMask, nullptr);
    std::set<std::pair<i32, i32>> marked;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x)
        if (gHighlightMask[x + y * gMapWidth] == FILL_PREVIEW_MARK) marked.insert({x, y});
    EXPECT_EQ(marked, c.want) << "mode " << c.mode;
    // The tool and mask are reset between cases so no marks of one case can count for the next.
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    UpdateHighlightMask(1);
  }
}

TEST_F(TerrainFill, WaterLiesFlatAtTheStartsAverageRoundedDown) {
  SetAllVertices(50);
  std::mt19937 random(80);
  // Gives heights from -3 to 3 inside a plain of 50. The cast comes before the subtraction so that
  // it is done in signed numbers. The generator's sequence is fixed by the C++ standard, so the
  // same seed gives the same ground on each run.
  for (i32 vy = 3; vy <= 11; ++vy)
    for (i32 vx = 3; vx <= 12; ++vx) SetVertex(vx, vy, static_cast<i32>(random() % 7) - 3);
  // The start's corners sum to -7: its average is -2 (a shift), not -1 (a division).
  SetVertex(6, 6, -1), SetVertex(7, 6, -2), SetVertex(7, 7, -2), SetVertex(6, 7, -2);
  const i32 start = SumOf(6, 6);
  ASSERT_EQ(start, -7);
  // Worked out before the fill, because levelling the water changes the very sums this test reads.
  const auto want = ConnectedCells(6, 6, [&](i32 x, i32 y) { return SumOf(x, y) <= start; });
  // Guards against a seed that leaves the start nearly alone, which would make the comparison
  // below prove little.
  ASSERT_GT(want.size(), 3u);
  TerrainFillArea area;
  FillTerrainRegion(6, 6, TERRAIN_WATER, FILL_MODE_BASIN, 0, FILL_HEIGHT_OF_START, &area);
  EXPECT_EQ(area.cells, static_cast<i32>(want.size()));
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const bool filled = want.count({x, y}) != 0;
      EXPECT_EQ(ClassOf(x, y) == TERRAIN_WATER, filled) << x << "," << y;
      // Heights are checked only in the filled cells. A dry cell beside the water shares vertices
      // with it, so its corners may have been levelled too.
      if (filled) {
        EXPECT_EQ(Corners(x, y), std::vector<i32>(4, -2)) << x << "," << y;
      }
    }
}

TEST_F(TerrainFill, AFillThatChangesNoClassStillLevelsItsWaterAndRedrawsTheBox) {
  std::mt19937 random(7);
  for (i32 y = 3; y <= 7; ++y)
    for (i32 x = 4; x <= 9; ++x) PaintClass(x, y, TERRAIN_WATER);
  // The 6 x 5 block of water cells has 7 x 6 vertices, so both loops run one further than the ones
  // that paint the cells.
  for (i32 vy = 3; vy <= 8; ++vy)
    for (i32 vx = 4; vx <= 10; ++vx) SetVertex(vx, vy, static_cast<i32>(random() % 40));
  // The expected level has to be taken now, as the fill overwrites the corners it comes from.
  const i32 level = SumOf(5, 5) >> 2;
  const std::vector<u8> water = CellsOfClass(TERRAIN_WATER);
  // Clears the pending redraw, so a mark found afterwards can only come from the fill.
  gShadeRect.marked = gTerrainEdgeRect.marked = 0;
  TerrainFillArea area;
  FillTerrainRegion(5, 5, TERRAIN_WATER, FILL_MODE_CLASS, 0, FILL_HEIGHT_OF_START, &area);
  // The count takes in the matched cells, 6 * 5 = 30, although none of them changes class.
  EXPECT_EQ(area.cells, 30);
  EXPECT_EQ(CellsOfClass(TERRAIN_WATER), water);
  for (i32 y = 3; y <= 7; ++y)
    for (i32 x = 4; x <= 9; ++x) EXPECT_EQ(Corners(x, y), std::vector<i32>(4, level)) << x << "," << y;
  // The box 4..9 x 3..7, three cells around it.
  ASSERT_TRUE(gShadeRect.marked);
  // 4 - 3 = 1, 3 - 3 = 0, 9 + 3 = 12 and 7 + 3 = 10, so the widened box touches the top edge of
  // the map but is not cut by it.
  EXPECT_EQ(std::vector<i32>({gShadeRect.minX, gShadeRect.minY, gShadeRect.maxX, gShadeRect.maxY}),
            std::vector<i32>({1, 0, 12, 10}));
}

TEST_F(TerrainFill, TheGlobalFillRepaintsEveryCellOfTheStartsClassConnectedOrNot) {
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) PaintClass(x, y, kOther);
  // Seven cells: single ones, a block of four and one in the map's corner. The first is the start,
  // and no other patch touches it.
  const std::set<std::pair<i32, i32>> patches = {{2, 2}, {10, 3}, {11, 3}, {10, 4}, {11, 4}, {20, 12}, {0, 15}};
  // Heights that a height match would split differently.
  for (i32 vx = 0; vx <= gMapWidth; ++vx) SetVertex(vx, 7, 30);
  // The mode must make no difference here: class, flood and the bare number 9 all have to give the
  // same cells.
  for (i32 mode : {i32{FILL_MODE_CLASS}, i32{FILL_MODE_FLOOD}, 9}) {
    // Repainted on each pass, because the pass before turned these cells into kTarget.
    for (auto [x, y] : patches) PaintClass(x, y, kLand);
    TerrainFillArea area;
    FillTerrainGlobal(2, 2, kTarget, mode, 0, &area);
    EXPECT_EQ(area.cells, static_cast<i32>(patches.size())) << "mode " << mode;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x)
        EXPECT_EQ(ClassOf(x, y), patches.count({x, y}) ? kTarget : kOther) << x << "," << y << " mode " << mode;
  }
}

// Random maps: the cells a preview marks are exactly those its apply paints,
// and the preview leaves the saved game and the game generator as they were.
TEST_F(TerrainFill, APreviewMarksExactlyTheCellsItsApplyPaints) {
  // If a target class were already on the map, CellsOfClass would count cells the fill never
  // painted, and the comparison with the marks would fail.
  const i32 kClasses[] = {3, 6, 12, 16};  // the targets are none of them
  std::mt19937 random(1830);
  for (i32 round = 0; round < 24; ++round) {
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) PaintClass(x, y, kClasses[random() % 4]);
    // The subtraction wraps in unsigned arithmetic and the narrowing cast brings it back, which
    // gives heights from -10 to 10.
    for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) gHeightGrid[v].height = static_cast<i16>(random() % 21 - 10);
    // Odd rounds use the global fill and even ones the region fill. Every third round, starting
    // with 0, paints kTarget and the others paint water, so both fills meet both targets.
    const bool global = round % 2;
    const i32 mode = static_cast<i32>(random() % 4), target = round % 3 ? TERRAIN_WATER : kTarget;
    const i32 x = static_cast<i32>(random() % gMapWidth), y = static_cast<i32>(random() % gMapHeight);
    const std::string what = "round " + std::to_string(round) + (global ? " global" : " region") + " mode " +
                             std::to_string(mode) + " target " + std::to_string(target);

    // The saved bytes and the seed are taken before the preview and compared once the mask is
    // dropped, but before the apply, which is meant to change the world.
    const std::vector<u8> saved = SaveWorldBytes();
    const u32 seed = GetRandomSeed();
    gMapTool = MapTool{global ? 11 : 10, mode, target, 0, 0, x, y, 0};
    UpdateHighlightMask(0);
    ASSERT_NE(gHighlightMask, nullptr) << what;
    // A copy, because the mask is reset before the fill is applied.
    std::vector<u8> marked(gHighlightMask, gHighlightMask + gMapWidth * gMapHeight);
    // Turns the mark value into 1 and anything else into 0, the form CellsOfClass returns.
    for (u8& m : marked) m = m == FILL_PREVIEW_MARK;
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    UpdateHighlightMask(1);
    EXPECT_EQ(GetRandomSeed(), seed) << what;
    EXPECT_TRUE(SaveWorldBytes() == saved) << what;

    if (global)
      FillTerrainGlobal(x, y, target, mode, 0);
    else
      FillTerrainRegion(x, y, target, mode, 0, FILL_HEIGHT_OF_START);
    EXPECT_EQ(CellsOfClass(target), marked) << what;
    // The start cell always matches itself, so an empty result would mean that preview and apply
    // agree only by doing nothing.
    EXPECT_GT(std::count(marked.begin(), marked.end(), 1), 0) << what;
  }
}

TEST_F(TerrainFill, TheSeaLevelFloodsEveryCellWhoseCornersAllLieAtOrBelowIt) {
  std::mt19937 random(1);
  for (i32 v = 0; v < gVertexWidth * gVertexHeight; ++v) gHeightGrid[v].height = static_cast<i16>(random() % 15 - 7);
  constexpr i32 kLevel = 2;
  // The heights from before the flood are kept, as the expected value of each vertex depends on
  // them.
  std::vector<i32> before(static_cast<size_t>(gVertexWidth) * gVertexHeight);
  for (size_t v = 0; v < before.size(); ++v) before[v] = gHeightGrid[v].height;
  std::vector<u8> low(static_cast<size_t>(gMapWidth) * gMapHeight);
  std::vector<u8> raised(before.size());
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const std::vector<i32> c = Corners(x, y);
      // The highest corner decides, not the average. With the level at 2, corners 2, 2, 1 and -7
      // flood, while 3, -7, -7 and -7 stay dry although their sum is far lower.
      low[x + y * gMapWidth] = *std::max_element(c.begin(), c.end()) <= kLevel;
      // Marks the four vertices of each flooded cell. A vertex shared with a dry cell is marked as
      // well, since it has only one height.
      if (low[x + y * gMapWidth])
        for (i32 v : {x + y * gVertexWidth, x + 1 + y * gVertexWidth, x + (y + 1) * gVertexWidth, x + 1 + (y + 1) * gVertexWidth})
          raised[v] = 1;
    }
  ASSERT_GT(std::count(low.begin(), low.end(), 1), 10);
  // The level is set just for this call and then put back to -1, so later tests do not see it.
  gSeaLevel = kLevel;
  FloodBelowLevel();
  gSeaLevel = -1;
  EXPECT_EQ(CellsOfClass(TERRAIN_WATER), low);
  // A marked vertex at -5 has to rise to 2. One at -5 whose surrounding cells all have a corner
  // above 2 keeps its height, although it lies below the level.
  for (size_t v = 0; v < before.size(); ++v)
    EXPECT_EQ(static_cast<i16>(gHeightGrid[v].height), raised[v] ? std::max(before[v], kLevel) : before[v])
        << "vertex " << v;
}

// ---- The flood -------------------------------------------------------------

constexpr i32 kRow = 5, kEast = 2, kWest = 6;

// Joins the faults into one text, so a failed comparison with "" prints all of them.
std::string TrackFaults() {
  std::string text;
  for (const std::string& f : CheckTrainTrack()) text += f + "\n";
  return text;
}

// The cells whose track names the train in its occupant list.
std::set<std::pair<i32, i32>> CellsHeldBy(i32 train) {
  std::set<std::pair<i32, i32>> cells;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const TrackPiece* piece = GetCellTrackPiece(GetMapCell(x, y));
      // The occupants form a list linked by id, with 0 as its end. A cell without a piece starts
      // at 0 and so skips the loop.
      for (u16 id = piece ? piece->occupants : 0; id;) {
        const TrackOccupant* node = GetTrackOccupant(id);
        if (node->train == train) cells.insert({x, y});
        id = node->next;
      }
    }
  return cells;
}

i32 LaidBits(i32 x, i32 y) {
  const TrackPiece* piece = GetCellTrackPiece(GetMapCell(x, y));
  // Asks for the ground flag as well as the piece, so a piece on a cell no longer flagged as track
  // counts as no track.
  return piece && (GetMapCell(x, y)->ground & GROUND_TRACK) ? piece->laidBits : 0;
}

// A line of track along row 5 with a station at each end and a train placed
// at each; a low basin east of the first train's cells, holding a station
// building with its stub, a building, a river, a road and a water cell with a
// river mouth. The track crosses the basin.
class Flood : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 26, .height = 16, .companies = 1, .trainsPerCompany = 0, .trackPieces = 0});
    company = world.companies[0];
    GetCompany(company)->trainRightsEverywhere = 1;
    const i32 everywhere[4] = {0, 0, gMapWidth - 1, gMapHeight - 1};
    // The far corner is the last cell, hence the - 1. The map's size is known only once the world
    // is built, so this cannot come earlier.
    memcpy(&gGameState.TrackRect, everywhere, sizeof everywhere);
    // Each pass lays the two facing halves of one link. The inner cells end up with both bits, 4 +
    // 64 = 68, while cell 2 has only the east one and cell 22 only the west one.
    for (i32 x = 2; x < 22; ++x) {
      AddTrackToCell(GetMapCell(x, kRow), 1 << kEast, 0, 0, company, 1);
      AddTrackToCell(GetMapCell(x + 1, kRow), 1 << kWest, 0, 0, company, 1);
    }
    const i32 a = AddStation(3), b = AddStation(21);
    // The trains get the same two stops in opposite order, so each starts at its own end of the
    // line.
    westTrain = AddTrain({a, b});
    eastTrain = AddTrain({b, a});
    // Buying a train only requests its placement; these steps put both on the track, so that they
    // occupy cells before the basin is laid out.
    for (i32 step = 0; step < 3; ++step) {
      gGameState.Minute += 1;
      for (i32 id : {westTrain, eastTrain}) StepTrain(GetTrain(id), 1, 1);
    }
    // The track has to be consistent before the flood, or a fault found afterwards could not be
    // put down to it.
    ASSERT_EQ(TrackFaults(), "");
    const auto held = CellsHeldBy(westTrain);
    ASSERT_FALSE(held.empty());
    ASSERT_FALSE(CellsHeldBy(eastTrain).empty());
    // The basin is placed from where the train actually stands: its first column is the one just
    // east of the last cell the train holds. The train itself stays on dry ground, and only the
    // track beside it is flooded.
    for (auto [x, y] : held) left = std::max(left, x + 1);
    right = left + 8;
    // The basin is nine columns wide, and this keeps it clear of the station and train at column
    // 21.
    ASSERT_LT(right, 18) << "the basin reaches the east train";

    SetAllVertices(40);
    // One vertex further on the right and at the bottom, so that each basin cell is flat at 0. The
    // cells just outside keep at least two corners at 40.
    SetVertexBlock(left, kTop, right + 1, kBottom + 1, 0);
    // Comes after the heights, so the objects are placed on the flat floor that the flood will
    // find.
    BuildInBasin();
  }
  void TearDown() override {
    DestroySmallWorld();
    // SetUp wrote into this state directly, so it is wiped whole for the next test.
    memset(&gGameState, 0, sizeof gGameState);
  }
  i32 AddStation(i32 x) {
    const i32 id = gStationPool->Add(nullptr);
    Station* s = GetStation(id);
    s->id = id;
    s->x = s->entranceX = x;
    s->y = s->entranceY = kRow;
    s->owner = company;
    // A station is recorded both in the cell's object list and in its flags, and the two have to
    // agree.
    AddCellObject(GetMapCell(x, kRow), CELL_OBJECT_STATION, static_cast<u32>(id));
    GetMapCell(x, kRow)->flags |= CELL_STATION;
    return id;
  }
  i32 AddTrain(const std::vector<i32>& stops) {
    const i32 id = BuyTrain(0, 0, company);
    Train* t = GetTrain(id);
    for (size_t k = 0; k < stops.size(); ++k) InsertStop(t, static_cast<i32>(k), nullptr, stops[k], 0, 0, 0);
    t->placeRequested = 1;
    return id;
  }
  bool InBasin(i32 x, i32 y) const { return x >= left && x <= right && y >= kTop && y <= kBottom; }
  void BuildInBasin() {
    i32 type = -1;  // the smallest station
    // Picks the kind 0 type with the smallest footprint so that it fits in the basin. The strict
    // comparison keeps the first of equal sizes, and type < 0 lets the first candidate in.
    for (i32 i = 0; i < kBuildingTypeCount; ++i)
      if (gBuildingTypes[i].kind == 0 && (type < 0 || gBuildingTypes[i].width * gBuildingTypes[i].depth <
                                                          gBuildingTypes[type].width * gBuildingTypes[type].depth))
        type = i;
    ASSERT_GE(type, 0);
    stationBuilding = CreateBuilding(left + 4, 8, type, 0, company, 0, 3);
    const Building* s = GetBuilding(stationBuilding);
    ASSERT_NE(s, nullptr);
    ASSERT_NE(s->station, 0);
    station = s->station;
    // The entrance can lie outside the building's own cells, so it is checked separately. If any
    // part stuck out, the flood could not be expected to leave dry land untouched.
    ASSERT_TRUE(InBasin(s->minX, s->minY) && InBasin(s->maxX, s->maxY) && InBasin(s->entranceX, s->entranceY))
        << "the station reaches out of the basin";
    ASSERT_NE(LaidBits(s->entranceX, s->entranceY), 0);
    // A one-cell building, as placement would leave it.
    Building record = {};
    record.kind = 5;
    record.type = 30;
    record.anchorX = record.mainX = record.centreX = record.minX = record.maxX = static_cast<i16>(left + 1);
    record.anchorY = record.mainY = record.centreY = record.minY = record.maxY = kTop;
    house = gBuildingPool->Add(&record);
    // The id exists only once the pool has handed it out, so it is written in afterwards. The
    // object entry and the ground flag below complete the record, and ExpectFlooded looks for both
    // to be gone.
    GetBuilding(house)->id = house;
    AddCellObject(GetMapCell(left + 1, kTop), CELL_OBJECT_BUILDING, static_cast<u32>(house));
    GetMapCell(left + 1, kTop)->ground |= GROUND_BUILDING;
    for (i32 x = left; x <= left + 2; ++x) SetRiverAt(x, kBottom, 1, 1);
    // This cell is water before the flood begins, so the fill also has to cope with a cell that
    // already has the target class.
    PaintClass(right, kBottom, TERRAIN_WATER);
    SetRiverAt(right, kBottom, 1, 1);
    for (i32 x = left + 5; x <= right; ++x) SetRoadAt(x, kTop, 1);
  }
  // Everything the flood must leave: the east train and the track outside, and
  // nothing but flat water inside.
  void ExpectFlooded() {
    // A flooded train can no longer be found by its id, whereas the buildings below are still
    // reachable and only flagged as removed.
    EXPECT_EQ(GetTrain(westTrain), nullptr);
    EXPECT_NE(GetTrain(eastTrain), nullptr);
    EXPECT_EQ(TrackFaults(), "");
    EXPECT_EQ(gFillInProgress, 0);
    EXPECT_EQ(gDeferNetworkUpdate, 0);
    EXPECT_EQ(GetBuilding(stationBuilding)->removed, 1);
    EXPECT_EQ(GetBuilding(house)->removed, 1);
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        const MapCell& cell = *GetMapCell(x, y);
        const std::string at = std::to_string(x) + "," + std::to_string(y);
        // Outside the basin only the class is checked, since the cells along its edge share
        // vertices with the water.
        if (!InBasin(x, y)) {
          EXPECT_NE(ClassOf(x, y), TERRAIN_WATER) << at;
          continue;
        }
        EXPECT_EQ(ClassOf(x, y), TERRAIN_WATER) << at;
        EXPECT_EQ(Corners(x, y), std::vector<i32>(4, 0)) << at;
        EXPECT_EQ(cell.ground & (GROUND_TRACK | GROUND_BUILDING), 0) << at;
        EXPECT_EQ(LaidBits(x, y), 0) << at;
        EXPECT_FALSE(FindCellObject(&cell, CELL_OBJECT_BUILDING)) << at;
        EXPECT_FALSE(FindCellObject(&cell, CELL_OBJECT_STATION)) << at;
        EXPECT_EQ(cell.terrain & TERRAIN_RIVER, 0) << at;
        EXPECT_EQ(cell.cover & COVER_ROAD, 0) << at;
      }
    // The track outside keeps its pieces; only the ends into the basin go.
    EXPECT_EQ(LaidBits(left - 1, kRow), 1 << kWest);
    // This cell had both bits, 4 and 64. The west one led into the basin and is gone, which leaves
    // 4.
    EXPECT_EQ(LaidBits(right + 1, kRow), 1 << kEast);
  }

  // Cell rows, both included. They take in kRow, which is why the track crosses the basin.
  static constexpr i32 kTop = 2, kBottom = 11;
  SmallWorld world;
  i32 company = 0, westTrain = 0, eastTrain = 0, stationBuilding = 0, station = 0, house = 0;
  i32 left = 0, right = 0;
};

TEST_F(Flood, AFloodClearsTheBasinAndTheTrainOnTrackReachingIntoIt) {
  TerrainFillArea area;
  FillTerrainRegion(left, kTop, TERRAIN_WATER, FILL_MODE_FLOOD, 0, 0, &area);
  // Nine columns by ten rows, 90 cells, including those under the buildings, the track, the river
  // and the road.
  EXPECT_EQ(area.cells, (right - left + 1) * (kBottom - kTop + 1));
  ExpectFlooded();
}

TEST_F(Flood, FloodingATerritoryFloodsItsLowestRegionTheSameWay) {
  const int territory = CreateTerritory();
  ASSERT_NE(territory, 0);
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) GetMapCell(x, y)->territory = static_cast<u8>(InBasin(x, y) || x > right ? territory : 1);
  FloodTerritory(GetTerritory(territory), 0);
  ExpectFlooded();
}

TEST_F(Flood, APreviewOfTheFloodOnlyMarks) {
  // Taken after SetUp has built everything, so the comparison at the end covers the trains,
  // buildings, rivers and roads as well as the ground.
  const std::vector<u8> saved = SaveWorldBytes();
  gMapTool = MapTool{10, FILL_MODE_FLOOD, TERRAIN_WATER, 0, 0, left, kTop, 0};
  UpdateHighlightMask(0);
  ASSERT_NE(gHighlightMask, nullptr);
  i32 marked = 0;
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) {
      const bool mark = gHighlightMask[x + y * gMapWidth] == FILL_PREVIEW_MARK;
      marked += mark;
      // Both directions are tested: each basin cell is marked, whatever stands on it, and no cell
      // outside is.
      EXPECT_EQ(mark, InBasin(x, y)) << x << "," << y;
    }
  EXPECT_GT(marked, 0);
  gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  UpdateHighlightMask(1);
  EXPECT_NE(GetTrain(westTrain), nullptr);
  // The preview matches cells as the flood does, so it too has to leave both counters at 0.
  EXPECT_EQ(gFillInProgress, 0);
  EXPECT_EQ(gDeferNetworkUpdate, 0);
  EXPECT_TRUE(SaveWorldBytes() == saved);
}

}  // namespace
