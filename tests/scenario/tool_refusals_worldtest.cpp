// Every reason the station, building and track tools give for a refusal, on
// a small real world made to refuse it: the real placement test, buildings,
// stations, route search and track layer, and the sample language file's own
// words, read from the status line the way the player reads them. The
// toolkit, the object pick and the clock are recording fakes
// (map_tool_fakes.h). A reason code without a text, or a text the language
// lacks, leaves the tool's own line alone.
#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <iterator>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "gui/map_view.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "map_tool_fakes.h"
#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "scenario/map_tool_actions.h"
#include "scenario/tool_refusals.h"
#include "scenario/track_drag.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/player.h"
#include "small_world.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/track_lay.h"
#include "world/track_piece.h"
#include "world/track_pictures.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using namespace tool_fakes;

constexpr i32 kStation = 0;   // the small station facing north: its hall north of its entrance
constexpr i32 kFacingSouth = 4;  // the small station whose hall lies south of its entrance
constexpr i32 kHouse = 25;    // one building cell
constexpr i32 kPort = 84;     // a pier and water cells before its building
constexpr i32 kCx = 15, kCy = 10;  // where the build tools are clicked

// The tools' own lines and the reasons, as the sample language says them.
const std::string kStationRefused = "A station cannot be placed here.";
const std::string kBuildingRefused = "A building cannot be placed here.";
const std::string kNoTrack = "No track can be laid there.";

u16 WaterTerrain() { return static_cast<u16>(gTerrainClasses[TERRAIN_WATER].firstPlainTile << TERRAIN_TILE_SHIFT); }

// The cells of the type centred at (cx, cy) that carry any of the flags.
std::vector<std::pair<i32, i32>> Cells(i32 type, i32 cx, i32 cy, u16 flags) {
  std::vector<std::pair<i32, i32>> cells;
  const i32 ax = GetBuildingTypeAnchorX(type, cx), ay = GetBuildingTypeAnchorY(type, cy);
  for (i32 dy = 0; dy < 10; ++dy)
    for (i32 dx = 0; dx < 10; ++dx)
      if (FootprintCell(gBuildingTypes[type].footprint, dx, dy) & flags) cells.emplace_back(ax - dx, ay - dy);
  return cells;
}

class ToolRefusals : public ::testing::Test {
 public:  // the cases' set-ups call the helpers
  void SetUp() override {
    DeriveWorldTables();
    std::ifstream in(std::string(FVN_SOURCE_DIR) + "/data/texts/english.lng", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    savedTexts = gStringTable;
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    world = BuildSmallWorld({.width = 30, .height = 20, .players = 2, .companies = 2, .trainsPerCompany = 0, .trackPieces = 0});
    gLocalCompanyId = world.companies[0];
    for (int c : world.companies)
      for (auto& block : GetCompany(c)->territories) block.rights = 0xff;
    Company* company = GetCompany(gLocalCompanyId);
    PostLedger(company, 0, 1e9 - GetLedgerValue(company, 0));
    view = StartTools(&pointer);
  }
  void TearDown() override {
    StopTools(view);
    gScenarioSettings.trackAllowanceRule = 0;
    DestroySmallWorld();
    FreeStringTable(gStringTable);
    gStringTable = savedTexts;
  }
  // An event from the view at the centre of a cell.
  InputEvent At(i32 type, i32 x, i32 y, i32 buttons = 0) {
    InputEvent e = {};
    e.type = type, e.id = 253, e.source = view, e.c = buttons;
    e.x = x * kCell + 5, e.y = y * kCell + 5;
    return e;
  }
  // The build tool of the kind with the type, clicked on (kCx, kCy): the
  // first status line it shows.
  std::string Click(i32 kind, i32 type) {
    gMapTool = MapTool{kind, type, 0, kind == MAP_TOOL_STATION ? 8 : 0, 0, -1, -1, 0};
    gStatus.clear();
    InputEvent press = At(MSG_COMMAND, kCx, kCy);
    HandleMapToolClick(&press);
    return gStatus.empty() ? "(none)" : gStatus[0];
  }
  // The track tool's hover over the cell: its last status line.
  std::string Hover(i32 x, i32 y) {
    gMapTool = MapTool{MAP_TOOL_TRACK, 0, 0, 1, 0, -1, -1, 0};
    gTrackDrag = TrackDrag{0, -1, -1, -1, -1, -1, -100, -100};
    gStatus.clear();
    InputEvent move = At(MSG_MOUSEMOVE, x, y);
    UpdateMapToolHover(&move);
    return gStatus.empty() ? "(none)" : gStatus.back();
  }
  // The track tool pressed on one cell and dragged to another: its last status line.
  std::string Drag(i32 sx, i32 sy, i32 ex, i32 ey) {
    Hover(sx, sy);
    InputEvent e = At(MSG_COMMAND, sx, sy, INPUT_LEFT_BUTTON);
    HandleMapToolClick(&e);
    gStatus.clear();
    e = At(MSG_MOUSEMOVE, ex, ey, INPUT_LEFT_BUTTON);
    UpdateMapToolHover(&e);
    gTrackDragActive = 0;
    return gStatus.empty() ? "(none)" : gStatus.back();
  }
  // A real building of the type centred there, finished (not a preview), of the local company.
  int Build(i32 type, i32 cx, i32 cy) { return CreateBuilding(cx, cy, type, 0, gLocalCompanyId, 0, -1); }
  // The human chairman's company that already has track, under the rule
  // that joins no other company's track: new track must join its own.
  void OnlyOwnTrack() {
    Company* company = GetCompany(gLocalCompanyId);
    GetPlayer(company->chairman)->human = 1;
    company->trackCells = 10;
    gGameState.RuleFlags[RULE_JOIN_TRACK] = 0;
    gGameState.RuleFlags[RULE_JOIN_TRACK_ANYWHERE] = 0;
  }
  void Entrance(i32 type, i32* ex, i32* ey) {
    const BuildingType& t = gBuildingTypes[type];
    GetStationEntranceCell(t.stationOrientation, t.stationSizeClass, kCx, kCy, ex, ey);
  }

  SmallWorld world;
  MousePointer pointer;
  MapView* view = nullptr;
  StringTable* savedTexts = nullptr;
};

TEST_F(ToolRefusals, EachPlacementRefusalTheBuildToolsGiveSaysWhy) {
  struct Case {
    const char* name;
    i32 kind, type;
    std::function<void(ToolRefusals*)> spoil;
    i32 refusal;
    const char* reason;
  };
  const auto hall = [](ToolRefusals*) { return Cells(kStation, kCx, kCy, FOOT_BUILDING)[0]; };
  const auto hallCell = [&](ToolRefusals* t) { return GetMapCell(hall(t).first, hall(t).second); };
  const Case cases[] = {
      {"a station off the map", MAP_TOOL_STATION, kStation, nullptr, PLACE_OFF_MAP, "It would reach off the map."},
      {"a house in its hall", MAP_TOOL_STATION, kStation,
       [&](ToolRefusals* t) { ASSERT_NE(t->Build(kHouse, hall(t).first, hall(t).second), 0); }, PLACE_BUILDING_IN_WAY,
       "Buildings stand in the way: clear them with the bulldozer first."},
      {"a river", MAP_TOOL_STATION, kStation, [&](ToolRefusals* t) { hallCell(t)->terrain |= TERRAIN_RIVER; }, PLACE_RIVER,
       "A river runs there."},
      {"a road", MAP_TOOL_STATION, kStation, [&](ToolRefusals* t) { hallCell(t)->cover |= COVER_ROAD; }, PLACE_ROAD,
       "A road runs there."},
      {"water", MAP_TOOL_STATION, kStation, [&](ToolRefusals* t) { hallCell(t)->terrain = WaterTerrain(); }, PLACE_WATER,
       "Part of it would stand in water."},
      {"track in its hall", MAP_TOOL_STATION, kStation,
       [&](ToolRefusals* t) { AddTrackToCell(hallCell(t), (1 << 2) | (1 << 6), 0, 0, 0, 0); }, PLACE_TRACK_IN_WAY,
       "Track, a bridge or a crossing is in the way."},
      {"no right in the territory", MAP_TOOL_STATION, kStation,
       [](ToolRefusals*) {
         for (auto& block : GetCompany(gLocalCompanyId)->territories) block.rights = 0;
       },
       PLACE_NO_RIGHT, "Your company has no right to lay track there."},
      {"track across its entrance", MAP_TOOL_STATION, kStation,
       [](ToolRefusals* t) {
         i32 ex = 0, ey = 0;
         t->Entrance(kStation, &ex, &ey);
         AddTrackToCell(GetMapCell(ex, ey), (1 << 0) | (1 << 4), 0, 0, 0, 0);
       },
       PLACE_ENTRANCE_TRACK, "Track at its entrance runs across the station's way."},
      {"another station's entrance", MAP_TOOL_STATION, kStation,
       [](ToolRefusals* t) {
         i32 ex = 0, ey = 0, ax = 0, ay = 0;
         t->Entrance(kStation, &ex, &ey);
         GetStationAnchorFromEntrance(kFacingSouth, ex, ey, &ax, &ay);
         ASSERT_NE(t->Build(kFacingSouth, GetBuildingTypeCentreX(kFacingSouth, ax), GetBuildingTypeCentreY(kFacingSouth, ay)),
                   0);
       },
       PLACE_OTHER_STATION, "Another station's entrance is there."},
      {"water where its track would run", MAP_TOOL_STATION, kStation,
       [](ToolRefusals* t) {
         i32 ex = 0, ey = 0;
         t->Entrance(kStation, &ex, &ey);
         GetMapCell(ex + 1, ey)->terrain = WaterTerrain();
       },
       PLACE_NO_STUB, "Its track cannot be laid there: the land is too steep or something is in the way."},
      {"its track joining no track of its own", MAP_TOOL_STATION, kStation, [](ToolRefusals* t) { t->OnlyOwnTrack(); },
       PLACE_NO_JOIN, "Its track would join track your company may not join."},
      {"a port on land", MAP_TOOL_BUILDING, kPort, nullptr, PLACE_NEEDS_WATER, "It must stand at the water's edge."},
      {"a house on track", MAP_TOOL_BUILDING, kHouse,
       [](ToolRefusals*) {
         AddTrackToCell(GetMapCell(kCx, kCy), (1 << 2) | (1 << 6), 0, 0, 0, 0);
         AddTrackToCell(GetMapCell(kCx - 1, kCy), 1 << 2, 0, 0, 0, 0);
         AddTrackToCell(GetMapCell(kCx + 1, kCy), 1 << 6, 0, 0, 0, 0);
         RebuildTrackDecorations(kCx - 1, kCy, kCx + 1, kCy, 0);  // its pictures stand on the cells
       },
       PLACE_TRACK_IN_WAY, "Track, a bridge or a crossing is in the way."},
      {"a house on water", MAP_TOOL_BUILDING, kHouse,
       [](ToolRefusals*) { GetMapCell(kCx, kCy)->terrain = WaterTerrain(); }, PLACE_WATER,
       "Part of it would stand in water."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    if (c.spoil) c.spoil(this);
    if (HasFatalFailure()) return;
    i32 cx = kCx, cy = kCy;
    if (c.refusal == PLACE_OFF_MAP) cx = 0, cy = 0;
    ASSERT_EQ(GetPlaceRefusal(cx, cy, c.type, gLocalCompanyId, 1, nullptr, 1, nullptr, nullptr, 0), c.refusal)
        << "the world was not made to refuse this way";
    const std::string refused = c.kind == MAP_TOOL_STATION ? kStationRefused : kBuildingRefused;
    if (c.refusal == PLACE_OFF_MAP) {
      gMapTool = MapTool{c.kind, c.type, 0, 0, 0, -1, -1, 0};
      gStatus.clear();
      InputEvent move = At(MSG_MOUSEMOVE, 0, 0);
      UpdateMapToolHover(&move);
      ASSERT_FALSE(gStatus.empty());
      EXPECT_EQ(gStatus.back(), refused + "\n" + c.reason) << "the hover off the map";
      continue;
    }
    EXPECT_EQ(Click(c.kind, c.type), refused + "\n" + c.reason);
    EXPECT_TRUE(gCommands.empty()) << "a refused placement posts nothing";
  }
}

TEST_F(ToolRefusals, EachRefusalOfTheTrackToolSaysWhy) {
  struct Case {
    const char* name;
    std::function<void(ToolRefusals*)> spoil;
    i32 sx, sy, ex, ey;  // a hover over (sx, sy) when ex < 0, else a drag to (ex, ey)
    std::string shown;
  };
  const auto water = [](i32 x, i32 y) { GetMapCell(x, y)->terrain = WaterTerrain(); };
  const Case cases[] = {
      {"over a house", [](ToolRefusals* t) { ASSERT_NE(t->Build(kHouse, 10, 10), 0); }, 10, 10, -1, -1,
       kNoTrack + "\nBuildings stand in the way: clear them with the bulldozer first."},
      {"over a station's hall",
       [](ToolRefusals* t) { ASSERT_NE(t->Build(kStation, 10, 10), 0); }, Cells(kStation, 10, 10, FOOT_BUILDING)[0].first,
       Cells(kStation, 10, 10, FOOT_BUILDING)[0].second, -1, -1,
       kNoTrack + "\nTrack joins a station only at its entrance: the dark cell marked at its end."},
      {"over water", [&](ToolRefusals*) { water(10, 10); }, 10, 10, -1, -1,
       kNoTrack + "\nTrack cannot begin or end in water."},
      {"at the map's corner, its only way off the map",
       [&](ToolRefusals*) { water(28, 0), water(28, 1), water(29, 1); }, 29, 0, -1, -1,
       kNoTrack + "\nIt would reach off the map."},
      {"without the right to lay track",
       [](ToolRefusals*) {
         Company* company = GetCompany(gLocalCompanyId);
         for (auto& block : company->territories) block.rights = 0;
         company->trackRightsEverywhere = 0;
       },
       10, 10, -1, -1, kNoTrack + "\nYour company has no right to lay track there."},
      {"away from its own track", [](ToolRefusals* t) { t->OnlyOwnTrack(); }, 10, 10, -1, -1,
       "Your company may not connect to another company's track."},
      {"dragged away from its own track", [](ToolRefusals* t) { t->OnlyOwnTrack(); }, 10, 10, 14, 10,
       kNoTrack + "\nYour company may not connect to another company's track."},
      {"beyond its allowance",
       [](ToolRefusals*) {
         gScenarioSettings.trackAllowanceRule = 1;
         GetCompany(gLocalCompanyId)->trackCellsRemaining = 0;
       },
       10, 10, -1, -1, "That track would need more pieces than your company is allowed."},
      {"amid roads it may not follow",
       [](ToolRefusals*) {
         for (i32 y = 9; y <= 11; ++y)
           for (i32 x = 9; x <= 11; ++x) GetMapCell(x, y)->cover |= COVER_ROAD;
       },
       10, 10, -1, -1,
       kNoTrack + "\nNo way was found past what stands there: track cannot pass through buildings, joins a station only at "
                  "its entrance, and crosses rivers and roads only straight over."},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TearDown();
    SetUp();
    c.spoil(this);
    if (HasFatalFailure()) return;
    EXPECT_EQ(c.ex < 0 ? Hover(c.sx, c.sy) : Drag(c.sx, c.sy, c.ex, c.ey), c.shown);
    EXPECT_EQ(gTrackPreviewActive, 0) << "no route is shown";
  }
}

TEST_F(ToolRefusals, AReasonWithoutATextLeavesTheToolsLineAlone) {
  EXPECT_EQ(GetPlaceRefusalTextNumber(PLACE_FITS), 0);
  EXPECT_EQ(GetPlaceRefusalTextNumber(PLACE_REFUSAL_COUNT), 0);
  EXPECT_EQ(GetPlaceRefusalTextNumber(-3), 0);
  std::vector<i32> numbers;
  for (i32 code = PLACE_OFF_MAP; code < PLACE_REFUSAL_COUNT; ++code) {
    const i32 number = GetPlaceRefusalTextNumber(code);
    EXPECT_GE(strlen(GetText(number)), 2u) << "code " << code << " has no text in the sample language";
    for (const i32 other : numbers) EXPECT_NE(number, other) << "two codes share a text";
    numbers.push_back(number);
  }
  char text[512];
  EXPECT_EQ(std::string(FormatToolRefusal(text, sizeof text, 535, 0)), kStationRefused);
  EXPECT_EQ(std::string(FormatToolRefusal(text, sizeof text, 535, 4799)), kStationRefused)
      << "a number the language has no text for";
  EXPECT_EQ(std::string(FormatToolRefusal(text, sizeof text, 2267, 2267)),
            "Your company may not connect to another company's track.")
      << "a reason the tool's line already says";
  // A language file that lacks a reason's text: the station tool says only its own line.
  FreeStringTable(gStringTable);
  const char lacking[] = "535 \"A station cannot be placed here.\"\n4702 \"x\"\n";
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(lacking), sizeof lacking - 1);
  ASSERT_NE(Build(kHouse, Cells(kStation, kCx, kCy, FOOT_BUILDING)[0].first, Cells(kStation, kCx, kCy, FOOT_BUILDING)[0].second),
            0);
  EXPECT_EQ(Click(MAP_TOOL_STATION, kStation), kStationRefused);
}

}  // namespace
