// The map tool actions and the track drag on a small real world: the game
// commands' bytes, the held bulldozer, the station double click on a fake
// clock, refused and unpaid placements, the hover's redraw rectangle and the
// station preview off the map, the terrain scatter against its own
// transcription, and the track drag's snap, offsets, cash check, options
// byte, the pointer leaving the view and a command run during a drag. The
// pick, placement test, bulldozer, toolkit and clock are recording fakes
// (map_tool_fakes.h, and the test's own: their definitions come first and
// win over the library's); the track is laid by the real route search.
#include <gtest/gtest.h>

#include <cmath>
#include <functional>
#include <cstring>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "mapview/draw_queue.h"
#include "engine/sound.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/map_tool_actions.h"
#include "scenario/scatter_mixes.h"
#include "scenario/track_drag.h"
#include "screens/main_lists.h"
#include "screens/map_pick.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/local_selection.h"
#include "sim/station.h"
#include "map_tool_fakes.h"
#include "small_world.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/bulldozer.h"
#include "world/map_cell.h"
#include "world/terrain.h"
#include "world/track_lay.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using namespace tool_fakes;

struct Bulldoze {
  i32 x, y, radius, estimate;
};

std::vector<Bulldoze> gBulldozes;
// Tests set these before driving a tool. SetUp puts gPlaceable and gBulldozeAllowed back to 1, but
// gNextBuilding runs on from test to test, so a test compares it with a value read just before.
i32 gPlaceable = 1, gBulldozeAllowed = 1, gNextBuilding = 0;
i32 gRefusal = PLACE_BUILDING_IN_WAY;  // why the fake placement test refuses

}  // namespace

// The cell, type and company play no part: the answer is PLACE_FITS while gPlaceable is set and
// gRefusal otherwise. Of the out-values only the warning is written; needsTrack keeps whatever the
// caller put there.
i32 GetPlaceRefusal(i32, i32, i32, i32, i32, const Building*, i32, i32* warning, i32*, i32) {
  if (warning) *warning = 0;
  return gPlaceable ? PLACE_FITS : gRefusal;
}
// Goes through the fake above, so the yes-or-no test and the reason cannot disagree within a test.
i32 CanPlaceBuilding(i32 x, i32 y, i32 type, i32 company, i32 reserved, const Building* existing, i32 track, i32* warning,
                     i32* needsTrack, i32 roads) {
  return GetPlaceRefusal(x, y, type, company, reserved, existing, track, warning, needsTrack, roads) == PLACE_FITS;
}
// The type is ignored and a one-cell border counts as off the map: on the 30 x 20 world, x 1 to 28
// and y 1 to 18 fit. Tests use x = 0 to get an off-map footprint while gPlaceable stays 1.
bool IsFootprintOnMap(i32 x, i32 y, i32) { return x >= 1 && y >= 1 && x < gMapWidth - 1 && y < gMapHeight - 1; }
// Hands out rising ids without touching the building pool, so a preview shows up in these tests as
// an id and an advanced counter, not as a building on the map.
int CreateBuilding(i32, i32, i32, i32, i32, i32, i32) { return ++gNextBuilding; }
int DeleteBuilding(int) { return 1; }
void ChooseBuildingFacing(i32*, i32, i32) {}
// The cost is written on a refusal too, and a refusal gives reason 3. The 12000 is the amount the
// estimate test expects to read as "$12,000".
bool BulldozeArea(i32, i32 cx, i32 cy, i32 radius, i32 estimate, i32* cost, i32* reason, i32, i32) {
  gBulldozes.push_back({cx, cy, radius, estimate});
  *cost = 12000, *reason = gBulldozeAllowed ? 0 : 3;
  return gBulldozeAllowed != 0;
}

namespace {

// The texts the tools show, each its own number.
const char kTexts[] =
    "150 \"t150 %1\"\n154 \"t154\"\n394 \"t394\"\n395 \"t395\"\n396 \"t396\"\n532 \"t532\"\n533 \"t533\"\n"
    "534 \"t534\"\n535 \"t535\"\n2266 \"t2266 %1\"\n2267 \"t2267\"\n2268 \"t2268\"\n3320 \"t3320\"\n"
    "4700 \"t4700\"\n4702 \"t4702\"\n4712 \"t4712\"\n4714 \"t4714\"\n";

class MapToolActionsTest : public ::testing::Test {
 protected:
  // The world must stand before StartTools makes the view on it. StartTools also clears the fakes,
  // so nothing recorded during the set-up reaches a test. The click ticks go back to 0 so that a
  // click of an earlier test cannot count as the first half of a double click here.
  void SetUp() override {
    DeriveWorldTables();  // the terrain classes' tiles and track cost factors
    // The text table is a global that outlives the test, so the current one is put aside here and
    // TearDown restores it after freeing the test's own.
    savedTexts = gStringTable;
    // The length leaves out the literal's closing zero byte, which is not part of the text.
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(kTexts), sizeof kTexts - 1);
    world = BuildSmallWorld({.width = 30, .height = 20, .players = 2, .companies = 2, .trainsPerCompany = 0, .trackPieces = 0});
    gLocalCompanyId = world.companies[0];
    view = StartTools(&pointer);
    gBulldozes.clear();
    gPlaceable = 1, gBulldozeAllowed = 1;
    gRefusal = PLACE_BUILDING_IN_WAY;
    gLastStationClickTick = gLastTrainClickTick = 0;
  }
  // The tools stop first, because StopTools takes off a track preview and needs the world for
  // that; only then may the world go.
  void TearDown() override {
    StopTools(view);
    DestroySmallWorld();
    FreeStringTable(gStringTable);
    gStringTable = savedTexts;
  }
  // An event at the centre of a cell (or a screen point) from the view.
  InputEvent At(i32 type, i32 x, i32 y, i32 c = 0, bool cell = true) {
    // Starts from all zeros, so a field that a test does not name is 0; c = 0 means that no button
    // is held.
    InputEvent e = {};
    // The id and source are those of the view made by StartTools, so the event looks as if that
    // view had sent it.
    e.type = type, e.id = 253, e.source = view, e.c = c;
    // Cell 7 becomes pixel 7 * 10 + 5 = 75, which the fake pick turns back into 75 / 10 = 7. As 75
    // % 10 is 5, the fake sector pick answers 2, the east half.
    e.x = cell ? x * kCell + 5 : x, e.y = cell ? y * kCell + 5 : y;
    return e;
  }
  // Writes the state directly instead of calling SetMapTool, so no panel, remembered option or
  // snapshot is involved. The hover cell of -1, -1 makes the next move count as a new cell, and
  // the last 0 means that there is no preview building yet.
  void Tool(i32 kind, i32 subType = 0, i32 parameter = 0, i32 extra = 0) {
    gMapTool = MapTool{kind, subType, parameter, 1, extra, -1, -1, 0};
  }
  // The ledger takes amounts to add, so the difference is posted: with 1e9 in hand, SetCash(0)
  // posts -1e9.
  void SetCash(f64 cash) {
    Company* c = GetCompany(gLocalCompanyId);
    PostLedger(c, 0, cash - GetLedgerValue(c, 0));
  }
  SmallWorld world;
  MousePointer pointer;
  MapView* view = nullptr;
  StringTable* savedTexts = nullptr;
};

TEST_F(MapToolActionsTest, CommandsCarryTheirBytesAndAHeldBulldozerPostsOnePerNewCell) {
  SetCash(1e9);
  Tool(MAP_TOOL_STATION, 9, 3);  // station type 9, style 2 chosen
  InputEvent press = At(MSG_COMMAND, 7, 5);
  HandleMapToolClick(&press);
  ASSERT_EQ(gCommands.size(), 1u);
  // The payload starts at byte 12, after the header. Its 7 bytes make the 19 in all: company, x
  // and y as two bytes each with the low byte first, type and style.
  const std::vector<u8> build(gCommands[0].begin() + 12, gCommands[0].end());
  EXPECT_EQ(gCommands[0].size(), 19u);
  EXPECT_EQ(build, (std::vector<u8>{static_cast<u8>(gLocalCompanyId), 7, 0, 5, 0, 9, 2}));
  Tool(MAP_TOOL_STATION, 9, 0);  // automatic style: 255
  HandleMapToolClick(&press);
  // Byte 18 is the last one, the style. It is one less than the tool's parameter: 3 gives 2, and 0
  // gives 255, which is -1 in a byte.
  EXPECT_EQ(gCommands.back()[18], 255);

  // Drops the two station commands, so that the count below is the bulldozer's alone.
  gCommands.clear();
  Tool(MAP_TOOL_BULLDOZE, 2);  // radius 5
  // The repeated 3 and 4 must post nothing, since the tool remembers its hover cell. The jump from
  // 4 to 6 posts for 6 only: the skipped cell 5 is not filled in.
  for (i32 x : {3, 3, 4, 4, 6}) {
    InputEvent move = At(MSG_MOUSEMOVE, x, 2, INPUT_LEFT_BUTTON);
    UpdateMapToolHover(&move);
  }
  ASSERT_EQ(gCommands.size(), 3u) << "one command per new cell";
  const i32 cells[3] = {3, 4, 6};
  for (size_t k = 0; k < 3; ++k) {
    const std::vector<u8>& c = gCommands[k];
    EXPECT_EQ(c.size(), 19u);
    // The header is copied out because a byte vector's data is not a GameCommandHeader object that
    // could be read in place.
    GameCommandHeader header;
    memcpy(&header, c.data(), sizeof header);
    EXPECT_EQ(header.type, CMD_BULLDOZE);
    EXPECT_EQ(std::vector<u8>(c.begin() + 12, c.end()),
              (std::vector<u8>{static_cast<u8>(gLocalCompanyId), static_cast<u8>(cells[k]), 0, 2, 0, 5, 0}));
  }
  // A refused held square posts nothing.
  gBulldozeAllowed = 0;
  // Cell 9 is new to the tool, so a missing command can only come from the refusal and not from
  // the same-cell rule.
  InputEvent refused = At(MSG_MOUSEMOVE, 9, 2, INPUT_LEFT_BUTTON);
  UpdateMapToolHover(&refused);
  EXPECT_EQ(gCommands.size(), 3u);
}

// The estimate shows the whole amount, not a rounded "$0M".
TEST_F(MapToolActionsTest, TheBulldozeEstimateShowsTheWholeAmount) {
  Tool(MAP_TOOL_BULLDOZE);
  // No button is held, so the tool only estimates; the fake's 12000 takes the place of %1 in text
  // 150.
  InputEvent hover = At(MSG_MOUSEMOVE, 6, 4);
  UpdateMapToolHover(&hover);
  ASSERT_FALSE(gStatus.empty());
  EXPECT_EQ(gStatus.back(), "t150 $12,000");
}

TEST_F(MapToolActionsTest, AnOwnStationOpensOnASecondClickWithinTheInterval) {
  // The pools only supply ids here and the test fills the records by hand. An id of 0 would mean
  // no record, hence the two checks.
  const i32 station = gStationPool->Add(nullptr), building = gBuildingPool->Add(nullptr);
  ASSERT_GT(station, 0);
  ASSERT_GT(building, 0);
  Station* s = GetStation(station);
  // The links must run both ways: the pick yields a building id, the building names its station,
  // and the station's owner has to be the local company.
  s->id = station, s->owner = gLocalCompanyId, s->building = building;
  Building* b = GetBuilding(building);
  b->id = static_cast<u16>(building), b->kind = 0, b->station = static_cast<u16>(station);
  // The object pick is a fake, so the building needs no place on the map to be clicked.
  gPickKindFake = PICKED_BUILDING, gPickIdFake = building;
  Tool(0);
  struct Case {
    u32 gap;
    bool opens;
  };
  // The two gaps lie on either side of the double-click interval. The clock is not reset between
  // them: the clicks come at ticks 1000 and 3400, then at 3400 and 6000.
  for (const Case& c : {Case{2400, true}, Case{2600, false}}) {
    gScreens.clear(), gListRows.clear();
    // Without these two resets the first click of the second case, at the same tick as the last
    // click of the first, would pair with it.
    gLastStationClickTick = 0;
    gMainListStation = 0;
    InputEvent click = At(MSG_COMMAND, 4, 4);
    HandleMapToolClick(&click);
    EXPECT_EQ(gListRows, std::vector<i32>{station}) << "the first click selects the row";
    // The fake SelectMainListRow only records its value, so the test sets the selected station
    // itself, as a real list would have done by now.
    gMainListStation = station;
    gNow += c.gap;
    HandleMapToolClick(&click);
    EXPECT_EQ(gScreens.size(), c.opens ? 1u : 0u) << c.gap << " ms apart";
    if (c.opens) {
      EXPECT_EQ(gScreens[0], SCREEN_STATION_DETAIL);
      EXPECT_EQ(gSelectedStationId, station);
    } else {
      // One row from each click: the late second click is treated as a new first one.
      EXPECT_EQ(gListRows.size(), 2u) << "the second click only reselects";
    }
  }
}

TEST_F(MapToolActionsTest, RefusedOrUnpaidPlacementsPostNothing) {
  struct Case {
    const char* name;
    // placeable and refusal steer the fake placement test, and tools is the value for
    // gToolsEnabled. A refusal of 0 goes with placeable 1, where it is not read.
    i32 kind, type, placeable, refusal, tools;
    f64 cash;
    const char* text;  // status text expected first, or null
    i32 box;           // box text expected, or 0
    size_t posted;
  };
  const Case cases[] = {
      {"refused building", MAP_TOOL_BUILDING, 30, 0, PLACE_BUILDING_IN_WAY, 0, 1e9, "t534\nt4702", 0, 0},
      {"refused station", MAP_TOOL_STATION, 3, 0, PLACE_BUILDING_IN_WAY, 0, 1e9, "t535\nt4702", 0, 0},
      {"station without a stub", MAP_TOOL_STATION, 3, 0, PLACE_NO_STUB, 0, 1e9, "t535\nt4712", 0, 0},
      {"short cash in play", MAP_TOOL_BUILDING, 30, 1, 0, 0, 0, nullptr, 394, 0},
      {"short cash in the editor", MAP_TOOL_BUILDING, 30, 1, 0, 1, 0, nullptr, 0, 1},
      {"paid", MAP_TOOL_BUILDING, 30, 1, 0, 0, 1e9, nullptr, 0, 1},
  };
  // A refused placement writes a status line and opens no box; short cash opens box 394 instead.
  // With the editing tools on, the same building is posted with no cash at all.
  for (const Case& c : cases) {
    gCommands.clear(), gBoxes.clear(), gStatus.clear();
    Tool(c.kind, c.type, 0);
    gPlaceable = c.placeable, gRefusal = c.refusal, gToolsEnabled = c.tools;
    SetCash(c.cash);
    InputEvent press = At(MSG_COMMAND, 8, 8);
    HandleMapToolClick(&press);
    EXPECT_EQ(gCommands.size(), c.posted) << c.name;
    if (c.text) {
      ASSERT_FALSE(gStatus.empty()) << c.name;
      // The text has two lines: 534 for a building or 535 for a station, then the reason, 4702 for
      // something in the way or 4712 for a missing stub.
      EXPECT_EQ(gStatus[0], c.text) << c.name << ": the refusal and its reason";
    }
    EXPECT_EQ(gBoxes.size(), c.box ? 1u : 0u) << c.name;
    // A failed EXPECT does not end the test, so the index is guarded against an empty list.
    if (c.box && !gBoxes.empty()) {
      EXPECT_EQ(gBoxes[0], GetText(c.box)) << c.name;
    }
  }
}

TEST_F(MapToolActionsTest, TheBuildToolsHoverShowsThePriceOrWhyNot) {
  struct Case {
    const char* name;
    i32 kind, type, placeable, refusal, x;
    const char* text;  // the hover's last status line
  };
  const Case cases[] = {
      {"a station that fits", MAP_TOOL_STATION, 3, 1, 0, 8, "t154: $"},
      {"a building in the way", MAP_TOOL_STATION, 3, 0, PLACE_BUILDING_IN_WAY, 9, "t535\nt4702"},
      {"a building that fits", MAP_TOOL_BUILDING, 30, 1, 0, 10, "t154: $"},
      {"a refused building", MAP_TOOL_BUILDING, 30, 0, PLACE_NO_STUB, 11, "t534\nt4712"},
      {"off the map", MAP_TOOL_STATION, 3, 1, 0, 0, "t535\nt4700"},
  };
  // In the last case placeable is 1 and yet the hover must refuse: x = 0 fails the footprint test,
  // which gives reason 4700 rather than one from the placement test.
  for (const Case& c : cases) {
    gStatus.clear();
    Tool(c.kind, c.type, 0);
    gPlaceable = c.placeable, gRefusal = c.refusal;
    InputEvent move = At(MSG_MOUSEMOVE, c.x, 5);
    UpdateMapToolHover(&move);
    ASSERT_FALSE(gStatus.empty()) << c.name;
    // Only the start is compared, because the price itself comes from the world's cost data.
    EXPECT_EQ(gStatus.back().substr(0, strlen(c.text)), c.text) << c.name;
    // A bare "t154: $" would pass the comparison above, so the line must also be longer than that.
    if (std::string(c.text) == "t154: $") {
      EXPECT_GT(gStatus.back().size(), strlen(c.text)) << c.name << ": the price follows";
    }
  }
}

TEST_F(MapToolActionsTest, TheHoverRendersTheCursorSquareClippedAndAStationOffTheMapShowsNoPreview) {
  Tool(9, 4);  // paint, radius 20
  InputEvent move = At(MSG_MOUSEMOVE, 1, 1);
  UpdateMapToolHover(&move);
  move = At(MSG_MOUSEMOVE, 28, 18);
  UpdateMapToolHover(&move);
  ASSERT_EQ(gRenders.size(), 2u);
  // Around (1, 1) radius 20 reaches 21, and the extra cell makes it 22. On the left and top the
  // square is cut at 0, and at the bottom it is cut at row 19.
  EXPECT_EQ(gRenders[0], (std::vector<i32>{0, 0, 22, 19}));
  // The old square starts left of the map and the new one, around (28, 18), ends right of it, so
  // together they cover the whole 30 x 20 map.
  EXPECT_EQ(gRenders[1], (std::vector<i32>{0, 0, 29, 19})) << "old and new squares, one cell more, clipped";
  EXPECT_EQ(gMapTool.hoverX, 28);
  // Painting makes no preview building, so it asks for a hold of 0, in contrast to the 3000 at the
  // end.
  EXPECT_EQ(gHolds.back(), 0);

  gRenders.clear(), gShapes.clear(), gHolds.clear();
  Tool(MAP_TOOL_STATION, 3);
  // The fake's ids keep rising from test to test, so only a change from this value shows that a
  // preview was made.
  const i32 before = gNextBuilding;
  move = At(MSG_MOUSEMOVE, 0, 5);  // the footprint leaves the map
  UpdateMapToolHover(&move);
  EXPECT_EQ(gNextBuilding, before) << "no preview building";
  EXPECT_EQ(gMapTool.building, 0);
  // A refused cell is not remembered, so the tool looks at the next move afresh.
  EXPECT_EQ(gMapTool.hoverX, -1);
  EXPECT_EQ(gShapes, std::vector<i32>{22});
  ASSERT_EQ(gRenders.size(), 1u);
  EXPECT_EQ(gRenders[0][0], -1) << "the whole view";
  move = At(MSG_MOUSEMOVE, 5, 5);
  UpdateMapToolHover(&move);
  EXPECT_GT(gMapTool.building, 0);
  EXPECT_EQ(gShapes.back(), 15);
  EXPECT_EQ(gHolds.back(), 3000) << "a new preview holds the clock";
}

i32 ClassAt(i32 x, i32 y) { return GetCellTerrainClass(*GetMapCell(x, y)); }

// The height of vertex (vx, vy).
i32 VertexHeight(i32 vx, i32 vy) { return gHeightGrid[vx + vy * gVertexWidth].height; }
// Writes the grid directly, row by row with gVertexWidth vertices to a row. Nothing derived from
// the heights is recomputed, which is enough for setting up a case.
void SetVertexHeightRaw(i32 vx, i32 vy, i32 h) {
  MapVertex v = gHeightGrid[vx + vy * gVertexWidth];
  v.height = static_cast<i16>(h);
  gHeightGrid[vx + vy * gVertexWidth] = v;
}
// The map's cells and heights as bytes.
std::vector<u8> MapBytes() {
  // Comparing raw bytes catches a change in any field of a cell or vertex, not just the one that a
  // tool is meant to paint.
  std::vector<u8> bytes(reinterpret_cast<const u8*>(gMapCells),
                        reinterpret_cast<const u8*>(gMapCells) + sizeof(MapCell) * gMapWidth * gMapHeight);
  const u8* h = reinterpret_cast<const u8*>(gHeightGrid);
  // Vertices are the corners of cells, so there is one more row of them than of cells.
  bytes.insert(bytes.end(), h, h + sizeof(MapVertex) * gVertexWidth * (gMapHeight + 1));
  return bytes;
}
// The on-map test comes first in the && so that GetMapCell is not asked for a cell outside. Radius
// 2 looks at 5 x 5 = 25 cells at most.
i32 CoveredCells(i32 cx, i32 cy, i32 r) {
  i32 n = 0;
  for (i32 y = cy - r; y <= cy + r; ++y)
    for (i32 x = cx - r; x <= cx + r; ++x) n += IsCellOnMap(x, y) && GetCellCoverKind(*GetMapCell(x, y)) != 0;
  return n;
}

TEST_F(MapToolActionsTest, EachPaintingKindPaintsOnlyWhileTheButtonIsHeld) {
  constexpr i32 kX = 12, kY = 9;
  struct Case {
    const char* name;
    i32 kind, subType, parameter;
    // prepare changes the fresh map so that the tool has something to do, and painted tells
    // whether it did it.
    std::function<void()> prepare;
    std::function<bool()> painted;
  };
  const Case cases[] = {
      {"smooth", 2, 0, 0, [] { SetVertexHeightRaw(kX, kY, 200); }, [] { return VertexHeight(kX, kY) < 200; }},
      {"flatten", 3, 0, 0,
       [] {
         // A plateau of 7 x 7 vertices at height 100, so that flattening has to bring the middle
         // one down.
         for (i32 y = kY - 3; y <= kY + 3; ++y)
           for (i32 x = kX - 3; x <= kX + 3; ++x) SetVertexHeightRaw(x, y, 100);
       },
       [] { return VertexHeight(kX, kY) < 100; }},
      {"plant trees", 5, 1, 0, [] {}, [] { return CoveredCells(kX, kY, 2) > 0; }},
      {"cut trees", 6, 1, 0,
       [] {
         // Bit 1 of ground gives all 25 cells around the centre a cover, so a count below 25 means
         // that at least one cell was cut.
         for (i32 y = kY - 2; y <= kY + 2; ++y)
           for (i32 x = kX - 2; x <= kX + 2; ++x) GetMapCell(x, y)->ground |= 1;
       },
       [] { return CoveredCells(kX, kY, 2) < 25; }},
      {"paint", 9, 1, 3, [] {}, [] { return ClassAt(kX, kY) == 3; }},
      {"scatter", 12, 1, 16, [] {}, [] { return ClassAt(kX, kY) == 6 || ClassAt(kX, kY) == 7; }},
      {"river", 15, 0, 0, [] {}, [] { return (GetMapCell(kX, kY)->terrain & TERRAIN_RIVER) != 0; }},
      {"reserve", 16, 0, 0, [] {}, [] { return (GetMapCell(kX, kY)->terrain & TERRAIN_RESERVED) != 0; }},
      {"territory", 18, 1, 2, [] {}, [] { return GetMapCell(kX, kY)->territory == 3; }},
      {"road", 19, 0, 0, [] {}, [] { return (GetMapCell(kX, kY)->cover & COVER_ROAD) != 0; }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Each case gets a fresh world, so what one tool painted cannot satisfy the check of the next.
    DestroySmallWorld();
    world = BuildSmallWorld({.width = 30, .height = 20, .players = 2, .companies = 2, .trainsPerCompany = 0, .trackPieces = 0});
    // Class 5 everywhere: neither the 3 that paint must leave nor the 6 or 7 from mix 16 is there
    // beforehand.
    PaintTerrain(0, 0, gMapWidth, gMapHeight, 5, 0, 1, 0, 1);
    c.prepare();
    Tool(c.kind, c.subType, c.parameter);
    // Taken after prepare, so that the set-up's own changes do not count as painting.
    const std::vector<u8> before = MapBytes();
    InputEvent hover = At(MSG_MOUSEMOVE, kX, kY);
    UpdateMapToolHover(&hover);
    EXPECT_EQ(MapBytes(), before) << "a move without the button paints nothing";
    EXPECT_EQ(gMapTool.hoverX, kX);
    gMapTool.hoverX = gMapTool.hoverY = -1;  // a new cell for the held move
    InputEvent held = At(MSG_MOUSEMOVE, kX, kY, INPUT_LEFT_BUTTON);
    UpdateMapToolHover(&held);
    EXPECT_TRUE(c.painted());
    const std::vector<u8> after = MapBytes();
    UpdateMapToolHover(&held);
    EXPECT_EQ(MapBytes(), after) << "a held move on the same cell paints nothing more";
  }
}

// The terrain class of the mix for g, transcribed from the mix table.
i32 TranscribedClass(i32 mix, i32 g) {
  // One row per mix, with the percentages of classes 1 to 7. Each row adds up to 100, so a g from
  // 0 to 99 finds a class and the -1 at the end is not reached.
  static const i32 kShares[18][7] = {
      {70, 30, 0, 0, 0, 0, 0}, {30, 70, 0, 0, 0, 0, 0}, {0, 50, 40, 10, 0, 0, 0}, {0, 25, 55, 20, 0, 0, 0},
      {0, 15, 40, 45, 0, 0, 0}, {0, 0, 45, 55, 0, 0, 0}, {0, 0, 35, 65, 0, 0, 0}, {0, 0, 30, 60, 10, 0, 0},
      {0, 0, 25, 50, 25, 0, 0}, {0, 0, 15, 40, 45, 0, 0}, {0, 0, 0, 30, 55, 15, 0}, {0, 0, 0, 15, 60, 25, 0},
      {0, 0, 0, 15, 45, 40, 0}, {0, 0, 0, 10, 35, 55, 0}, {0, 0, 0, 0, 20, 60, 20}, {0, 0, 0, 0, 10, 60, 30},
      {0, 0, 0, 0, 0, 35, 65}, {0, 0, 0, 0, 0, 15, 85}};
  i32 sum = 0;
  for (i32 c = 0; c < 7; ++c) {
    // Without this skip g = 0 would stop at a class with no share, since the sum 0 is not below 0:
    // mix 16 would give class 1 instead of 6.
    if (!kShares[mix][c]) continue;
    sum += kShares[mix][c];
    // The running sum counts its upper bound in: in mix 0, g = 70 still gives class 1 and 71 gives
    // class 2.
    if (sum >= g) return c + 1;
  }
  return -1;
}


TEST_F(MapToolActionsTest, ScatterPaintsTheNearestSeedsClassFromItsMix) {
  for (i32 mix = 0; mix < SCATTER_MIX_COUNT; ++mix)
    for (i32 g = 0; g < 100; ++g) ASSERT_EQ(GetScatterClass(mix, g), TranscribedClass(mix, g)) << mix << " " << g;

  struct Case {
    i32 left, top, w, h, mix;
  };
  // A rectangle inside the map, one hanging over the top left corner, and a single cell.
  for (const Case& c : {Case{2, 3, 9, 8, 16}, Case{-3, -2, 12, 7, 4}, Case{20, 10, 1, 1, 0}}) {
    // A patchwork of kept classes (0 shore, 8, 12, water) among paintable ones.
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        // Neighbours differ, because the index moves by 3 with x and by 1 with y: cell (1, 2) has
        // index 5 and so class 6. Of these classes 0, 8, 12 and 18 lie outside 1 to 7 and must
        // survive.
        static const i32 kClasses[] = {1, 0, 8, 3, 12, 6, 18, 2};
        PaintTerrain(x, y, 1, 1, kClasses[(x * 3 + y) % 8], 0, 1, 0, 1);
      }
    std::vector<i32> before;
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) before.push_back(ClassAt(x, y));
    // The test draws the seeds first, and the same start value below makes ScatterTerrain draw the
    // same numbers.
    SetRandomSeed(4242);
    // One seed to every 12 cells, and at least one: 9 x 8 gives 6, 12 x 7 gives 7, and the single
    // cell gives 1 instead of 0.
    const i32 n = std::max(1, c.w * c.h / 12);
    struct Seed {
      i32 x, y, cls;
    };
    std::vector<Seed> seeds;
    for (i32 k = 0; k < n; ++k) {
      Seed s;
      // The order x, y, class is part of what is tested: any other order would hand the same
      // random numbers to different fields.
      s.x = RandomRange(0, c.w - 1);
      s.y = RandomRange(0, c.h - 1);
      s.cls = TranscribedClass(c.mix, RandomRange(0, 99));
      seeds.push_back(s);
    }
    SetRandomSeed(4242);
    ScatterTerrain(c.left, c.top, c.w, c.h, c.mix);
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        const i32 old = before[y * gMapWidth + x];
        const bool inside = x >= c.left && x < c.left + c.w && y >= c.top && y < c.top + c.h;
        // Cells outside the rectangle and classes outside 1 to 7 keep what they had.
        if (!inside || old < 1 || old > 7) {
          EXPECT_EQ(ClassAt(x, y), old) << "kept at " << x << "," << y;
          continue;
        }
        double best = 1e9;
        i32 cls = -1;
        for (const Seed& s : seeds) {
          // Seeds are placed relative to the rectangle, so the cell is shifted too: with left =
          // -3, map column 0 is column 3 there. A seed off the map still counts.
          const double d = std::hypot(s.x - (x - c.left), s.y - (y - c.top));
          // The strict comparison lets the earlier seed win when two are equally far away.
          if (d < best) best = d, cls = s.cls;
        }
        EXPECT_EQ(ClassAt(x, y), cls) << "at " << x << "," << y;
        if (c.mix == 16) {
          EXPECT_GE(ClassAt(x, y), 6);
        }
      }
  }
  // Only the seeds draw before painting: a rectangle of kept classes costs 3n draws.
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x) PaintTerrain(x, y, 1, 1, 8, 0, 1, 0, 1);
  // The draw counter only grows, so what a call uses is a difference of two readings.
  u32 draws = gRandomDrawCount;
  // The scattered rectangle with one cell more on each side: 12 x 6 at (0, 0) becomes 14 x 8 at
  // (-1, -1). Its draws are measured alone, to be taken off the total below.
  BlendTerrain(-1, -1, 14, 8);
  const u32 blending = gRandomDrawCount - draws;
  draws = gRandomDrawCount;
  ScatterTerrain(0, 0, 12, 6, 3);
  // 12 * 6 / 12 = 6 seeds with 3 draws each: 18 draws once the blending is taken off.
  EXPECT_EQ(gRandomDrawCount - draws - blending, 3u * 6u);
}

class TrackDragTest : public MapToolActionsTest {
 protected:
  void SetUp() override {
    MapToolActionsTest::SetUp();
    Tool(MAP_TOOL_TRACK, 1, 0, 0);
    gTrackOptions = TrackOptions{0, 1, 1, 0};
    view->view.zoom = 7;
    // Track rights in every territory.
    Company* company = GetCompany(gLocalCompanyId);
    // Without rights in the territories it crosses, a route could be refused for reasons these
    // tests are not about. The summary is derived from these blocks and has to be updated after
    // them.
    for (i32 t = 0; t < COMPANY_TERRITORY_BLOCKS; ++t) company->territories[t].rights = 0x0F;
    UpdateTerritoryRightsSummary(company);
  }
  // Hover, press and drag to (ex, ey); true when a preview is shown.
  bool Drag(i32 sx, i32 sy, i32 ex, i32 ey) {
    // Sends what a user's hand would: a free move, the press at the start, then a held move to the
    // end. The flag is read after the last one, and the drag stays open, so the caller has to
    // finish or clear it.
    InputEvent e = At(MSG_MOUSEMOVE, sx, sy);
    UpdateMapToolHover(&e);
    e = At(MSG_COMMAND, sx, sy, INPUT_LEFT_BUTTON);
    HandleMapToolClick(&e);
    e = At(MSG_MOUSEMOVE, ex, ey, INPUT_LEFT_BUTTON);
    UpdateMapToolHover(&e);
    return gTrackPreviewActive != 0;
  }
};

TEST_F(TrackDragTest, SnapAndOffsetsFollowTheirRules) {
  struct Snap {
    i32 dx, dy, ex, ey;
  };
  // In these rows an end more than twice as long as it is wide goes onto the straight line, as (3,
  // 1) to (3, 0); otherwise both sides take the shorter length, as (1, 2) to (1, 1).
  const Snap snaps[] = {{3, 1, 3, 0}, {2, 2, 2, 2}, {1, 2, 1, 1}, {-5, 0, -5, 0}, {4, 0, 4, 0}, {-1, -3, 0, -3},
                        {-2, 3, -2, 2}};
  for (const Snap& s : snaps) {
    i32 x = 10 + s.dx, y = 10 + s.dy;
    // The end is changed in place, so x and y are set anew for each row.
    SnapTrackEnd(10, 10, &x, &y);
    EXPECT_EQ(x - 10, s.ex) << s.dx << "," << s.dy;
    EXPECT_EQ(y - 10, s.ey) << s.dx << "," << s.dy;
  }
  struct Offset {
    i32 mode, rotation, sx, sy, dx, dy;
  };
  // Each row is a mode, a rotation and a start cell with the step expected. The last two repeat
  // the first row at an edge, where -1 would leave the map and becomes 1.
  const Offset offsets[] = {
      {2, 0, 5, 5, -1, -1}, {2, 1, 5, 5, 1, -1}, {3, 2, 5, 5, 0, -1}, {3, 3, 5, 5, -1, 0}, {4, 0, 5, 5, 1, -1},
      {4, 1, 5, 5, -1, -1}, {5, 0, 5, 5, -1, 0}, {5, 3, 5, 5, 0, -1},
      {2, 0, 0, 5, 1, -1},   // the left edge negates x
      {2, 0, 5, 0, -1, 1},   // the top edge negates y
  };
  for (const Offset& o : offsets) {
    i32 dx = 0, dy = 0;
    GetTrackSnapOffset(o.mode, o.rotation, o.sx, o.sy, &dx, &dy);
    EXPECT_EQ(dx, o.dx) << "mode " << o.mode << " rotation " << o.rotation << " from " << o.sx << "," << o.sy;
    EXPECT_EQ(dy, o.dy) << "mode " << o.mode << " rotation " << o.rotation << " from " << o.sx << "," << o.sy;
  }
  // A river on the offset cell: the end jumps over it.
  MapCell* river = GetMapCell(5, 4);
  river->terrain |= TERRAIN_RIVER;
  i32 dx = 0, dy = 0;
  // From (5, 5) the plain step leads up to the river cell (5, 4), so the end must land on (5, 3),
  // an offset of -2.
  GetTrackSnapOffset(3, 0, 5, 5, &dx, &dy);
  EXPECT_EQ(dy, -2);
  river->terrain &= ~TERRAIN_RIVER;
}

TEST_F(TrackDragTest, TheMoveThresholdFollowsTheZoom) {
  struct Case {
    i32 zoom, extra, step;
    bool handled;
  };
  // zoom 7: t 12; zoom 5: t 3; zoom 2: t 0 (at least 2 pixels); mode 2 takes 0.6 of it.
  const Case cases[] = {{7, 0, 12, false}, {7, 0, 13, true}, {5, 0, 3, false}, {5, 0, 4, true},
                        {2, 0, 2, false},  {2, 0, 3, true},  {7, 2, 7, false}, {7, 2, 8, true}};
  for (const Case& c : cases) {
    Tool(MAP_TOOL_TRACK, 1, 0, c.extra);
    view->view.zoom = c.zoom;
    // The last handled position is set by hand, so the distance moved is exactly the step. A
    // handled move stores its own position here, which is how the check below recognises it.
    gTrackDrag.lastPointerX = 100, gTrackDrag.lastPointerY = 100;
    InputEvent e = At(MSG_MOUSEMOVE, 100 + c.step, 100, 0, false);
    UpdateMapToolHover(&e);
    // A move must be longer than the threshold: at zoom 7 a step of 12 is ignored and 13 is
    // handled. In mode 2 the threshold is 12 * 0.6 = 7.2, so 7 is ignored and 8 is handled.
    EXPECT_EQ(gTrackDrag.lastPointerX == 100 + c.step, c.handled) << "zoom " << c.zoom << " mode " << c.extra
                                                                   << " step " << c.step;
  }
}

TEST_F(TrackDragTest, TheReleaseLaysForExactlyTheCostAndRefusesOneLess) {
  ASSERT_TRUE(Drag(4, 10, 12, 10)) << "a route on flat land";
  // The cost of the previewed route, read while the preview stands. It must be above 0 for "one
  // less" to be a real shortage.
  const i32 cost = gLastTrackCost;
  ASSERT_GT(cost, 0);
  struct Case {
    f64 cash;
    i32 tools;
    bool lays;
  };
  for (const Case& c : {Case{cost - 1.0, 0, false}, Case{static_cast<f64>(cost), 0, true}, Case{0, 1, true}}) {
    gCommands.clear(), gBoxes.clear();
    // The refusal and the clean-up both end the preview, so each case needs a new drag. The cash
    // is set only afterwards, to be judged at the release.
    ASSERT_TRUE(Drag(4, 10, 12, 10));
    SetCash(c.cash);
    gToolsEnabled = c.tools;
    InputEvent up = At(MSG_LBUTTONUP, 12, 10);
    FinishTrackDrag(&up);
    EXPECT_EQ(gTrackDragActive, 0);
    if (!c.lays) {
      EXPECT_TRUE(gCommands.empty()) << "cash " << c.cash;
      EXPECT_EQ(gBoxes, std::vector<std::string>{GetText(396)});
      EXPECT_EQ(gTrackPreviewActive, 0) << "the refusal ends the preview";
      continue;
    }
    ASSERT_EQ(gCommands.size(), 1u) << "cash " << c.cash << " tools " << c.tools;
    LayTrackPayload p;
    ASSERT_EQ(gCommands[0].size(), static_cast<size_t>(CMD_LAY_TRACK_SIZE));
    memcpy(&p, gCommands[0].data() + 12, sizeof p);
    EXPECT_EQ(static_cast<u16>(p.startX), 4);
    EXPECT_EQ(p.goalX, 12);
    EXPECT_EQ(p.goalY, 10);
    EXPECT_EQ(static_cast<i16>(p.startDir), -1);
    // Double track chosen: "single" clear; grade 1 in bits 3-5; free mode: no snap bit.
    EXPECT_EQ(p.options, 1 << 3);
    // PostGameCommand only records here and no track is laid, so the preview is taken off by hand
    // before the next drag.
    ClearTrackPreview(0, 0);
  }
  // Single electric grade 2 in snap mode 1.
  gTrackOptions = TrackOptions{1, 0, 2, 0};
  Tool(MAP_TOOL_TRACK, 0, 1, 1);
  gCommands.clear();
  // The end lies 8 across and 1 down from the start, so snapping takes it back to row 10.
  ASSERT_TRUE(Drag(4, 10, 12, 11));
  gToolsEnabled = 1;
  InputEvent up = At(MSG_LBUTTONUP, 12, 11);
  FinishTrackDrag(&up);
  ASSERT_EQ(gCommands.size(), 1u);
  LayTrackPayload p;
  memcpy(&p, gCommands[0].data() + 12, sizeof p);
  // This adds up to 2 + 4 + 16 + 64 = 86, with grade 2 in bits 3-5 giving the 16.
  EXPECT_EQ(p.options, 0x02 | 0x04 | (2 << 3) | 0x40);
  EXPECT_EQ(p.goalY, 10) << "snapped to the start's row";
}

TEST_F(TrackDragTest, LeavingTheViewDropsThePreviewAndKeepsTheDrag) {
  ASSERT_TRUE(Drag(4, 10, 10, 10));
  // x = 400 is a screen point beyond the view's width of 300, not a cell.
  InputEvent out = At(MSG_MOUSEMOVE, 400, 100, INPUT_LEFT_BUTTON, false);
  UpdateMapToolHover(&out);
  EXPECT_EQ(gTrackPreviewActive, 0);
  EXPECT_EQ(gTrackDragActive, 1);
  EXPECT_EQ(gShapes.back(), 16);
  InputEvent back = At(MSG_MOUSEMOVE, 8, 10, INPUT_LEFT_BUTTON);
  UpdateMapToolHover(&back);
  EXPECT_EQ(gTrackPreviewActive, 1) << "the drag goes on where the pointer comes back";
  // A release without a preview lays nothing.
  UpdateMapToolHover(&out);
  gCommands.clear();
  FinishTrackDrag(&out);
  EXPECT_TRUE(gCommands.empty());
  EXPECT_EQ(gTrackDragActive, 0);
}

TEST_F(TrackDragTest, ACommandRunDuringADragLeavesThePreviewAsItWas) {
  ASSERT_TRUE(Drag(4, 10, 11, 10));
  // Both are copied, because taking off the preview and laying other track change the globals they
  // come from.
  const std::vector<i32> rect(gTrackPreviewRect, gTrackPreviewRect + 4);
  const i32 cost = gLastTrackCost;
  // ResumeToolPreview gets no event, so the pointer itself has to stand at the drag's end, cell
  // (11, 10), for the same preview to come back.
  pointer.x = 11 * kCell + 5, pointer.y = 10 * kCell + 5;
  SuspendToolPreview();
  EXPECT_EQ(gTrackPreviewActive, 0) << "taken off while the command runs";
  // The command's own laying changes the cost and the drag marker's state.
  LayTrack(gLocalCompanyId, 4, 2, 9, 2, -1, -1, 0, 1, 0, 1);
  ResumeToolPreview();
  EXPECT_EQ(gTrackPreviewActive, 1);
  // The same rectangle and cost show that the preview was rebuilt for the drag's own route in row
  // 10 and not for the command's in row 2.
  EXPECT_EQ(std::vector<i32>(gTrackPreviewRect, gTrackPreviewRect + 4), rect);
  EXPECT_EQ(gLastTrackCost, cost);
  EXPECT_EQ(gTrackDragActive, 1);
  EXPECT_EQ(gTrackToolDragging, 0);
}

}  // namespace
