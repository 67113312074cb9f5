// The map tool state: the starting slots and groups, every kind's panel,
// movie, pointer and button through recording fakes, the edge cases of the
// switch (the same tool again, the group codes, the track tool's rules, the
// overview's company view, re-entry), the cursor's erased square at the
// map's edges, CancelMapTool by kind and the hover clears.
#include <gtest/gtest.h>

#include <string>
#include <tuple>
#include <vector>

#include "engine/data_pack.h"
#include "engine/sound.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "mapview/map_objects.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/tool_panels.h"
#include "screens/info_panel.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/availability.h"
#include "small_world.h"
#include "world/track_lay.h"
#include "world/track_pictures.h"
#include "world/world_pools.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"

namespace {

// One call of SendGuiMessage. The fourth argument is not kept, so no test can check it.
struct Message {
  i32 type, id;
  intptr_t a;
};
struct Rect {
  i32 x0, y0, x1, y1;
  // Lets EXPECT_EQ compare whole lists of rectangles.
  bool operator==(const Rect&) const = default;
};

std::vector<Message> gMessages;
std::vector<i32> gPanels, gMoviesPlayed, gMoviesStopped, gShapes, gDecorationOwners;
std::vector<Rect> gRedraws;
i32 gSnapshots = 0, gMaskUpdates = 0, gMaskClears = 0, gTrackPreviewClears = 0, gTerritoryFills = 0;
i32 gElectric = 1, gLevel = 3, gRules = 9010;
bool gSecondLayout = true;
// A panel callback that switches the tool again while the switch runs.
i32 gReenterKind = -1;

// Looks through the whole record, so a match shows that the message was sent, but not when or how
// often.
bool Sent(i32 type, i32 id, intptr_t a) {
  for (const Message& m : gMessages)
    if (m.type == type && m.id == id && m.a == a) return true;
  return false;
}

}  // namespace

int SendGuiMessage(i32 type, i32 id, intptr_t a, intptr_t) {
  gMessages.push_back({type, id, a});
  return 1;
}
void SelectToolPanel(i32 panel) {
  gPanels.push_back(panel);
  // Stands for a panel that picks a tool from inside the switch. The 1 forces the change, so only
  // the guard against re-entry can stop it.
  if (gReenterKind >= 0) SetMapTool(gReenterKind, 1, -1, -1, -1, -1);
}
void PlayPanelMovie(i32 movie) { gMoviesPlayed.push_back(movie); }
void StopPanelMovie(i32 movie) { gMoviesStopped.push_back(movie); }
void SaveUndoSnapshot() { ++gSnapshots; }
// A nonzero argument counts as a clear and zero as an update, so tests can tell the two apart or
// add them up.
void UpdateHighlightMask(i32 clear) { ++(clear ? gMaskClears : gMaskUpdates); }
void RedrawControlsOfType(i32, i32 x0, i32 y0, i32 x1, i32 y1) { gRedraws.push_back({x0, y0, x1, y1}); }
void RedrawMapViews() {}
i32 RebuildTrackDecorations(i32, i32, i32, i32, i32) {
  // Keeps the owner as it is at the moment of the call, which shows whether it was set before the
  // rebuild.
  gDecorationOwners.push_back(gTrackHighlightOwner);
  return 1;
}
void ClearTrackPreview(i32, i32) { ++gTrackPreviewClears; }
void FillTerritoryList() { ++gTerritoryFills; }
void MousePointer::SetShape(i32 shape) { gShapes.push_back(shape); }
int PlaySound(const SoundDesc*, int, int, int, u32) { return 0; }
i32 IsElectricTrackAvailable() { return gElectric; }
i32 GetTrackBuildLevel() { return gLevel; }
i32 GetRulesVersion() { return gRules; }
// Only this one name can be missing, and only when a test turns gSecondLayout off.
int PackItemExists(const char* name) { return gSecondLayout || std::string(name) != "bpaddtr2.win"; }

namespace {

class MapToolTest : public ::testing::Test {
 protected:
  // The remembered options are globals that a switch changes, so they are reset for each test.
  // Clear comes last and drops whatever the set-up recorded.
  void SetUp() override {
    world = BuildSmallWorld({.width = 30, .height = 20, .players = 3, .companies = 3, .trainsPerCompany = 0, .trackPieces = 0});
    ResetToolMemory();
    gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
    gMousePointer = &pointer;
    gElectric = 1, gLevel = 3, gRules = 9010, gSecondLayout = true, gReenterKind = -1;
    Clear();
  }
  // These globals outlive the test, and the pointer is a member of the fixture, so it must not
  // stay reachable once the test is gone.
  void TearDown() override {
    gMousePointer = nullptr;
    gTrackHighlightOwner = 0;
    gProductionLabelMode = gStationBoardsMode = 0;
    gHoverCity = gHoverStationBuilding = 0;
    DestroySmallWorld();
  }
  // Tests also call this halfway, to drop the records of the switches that only led up to the step
  // they check.
  static void Clear() {
    gMessages.clear(), gPanels.clear(), gMoviesPlayed.clear(), gMoviesStopped.clear(), gShapes.clear();
    gDecorationOwners.clear(), gRedraws.clear();
    gSnapshots = gMaskUpdates = gMaskClears = gTrackPreviewClears = gTerritoryFills = 0;
  }
  SmallWorld world;
  MousePointer pointer;
};

TEST_F(MapToolTest, TheToolStartsWithTheRememberedSlotsAndGroups) {
  // Only the slots that hold something are listed; the loop expects four zeros in each of the
  // others.
  const std::vector<std::tuple<i32, std::vector<i32>>> slots = {
      {1, {2, 0, 0, 0}}, {4, {1, 0, 1, 0}}, {5, {1, 0, 0, 0}}, {7, {25, 0, 0, 0}},
      {9, {1, 6, 0, 0}}, {10, {2, 6, 0, 0}}, {14, {8, 0, 8, 0}}, {18, {1, 0, 0, 0}}};
  for (i32 slot = 0; slot < MAP_TOOL_KINDS; ++slot) {
    std::vector<i32> expected = {0, 0, 0, 0};
    for (const auto& [s, values] : slots)
      if (s == slot) expected = values;
    const i8* m = gToolOptionMemory[slot];
    // The signed bytes are widened to i32, so a failure prints numbers instead of characters.
    EXPECT_EQ((std::vector<i32>{m[0], m[1], m[2], m[3]}), expected) << "slot " << slot;
  }
  // The last kind used in each group: the codes 101 to 103 in a later test read entries 1 to 3.
  EXPECT_EQ((std::vector<i32>(gToolGroupMemory, gToolGroupMemory + 4)), (std::vector<i32>{9, 10, 1, 5}));
  EXPECT_EQ(GetMapToolFacingChoice(), 8);  // the station tool's facing: automatic
  // The scatter tool shares the paint slot: its mix 6, its size 1.
  SetMapTool(12, 0, -1, -1, -1, -1);
  // An argument of -1 takes the remembered value: slot 9 holds {1, 6, 0, 0}, so size 1 and mix 6.
  EXPECT_EQ(gMapTool.subType, 1);
  EXPECT_EQ(gMapTool.parameter, 6);
}

// kind, panel, movie (0 none), pointer, button pressed
struct KindRow {
  i32 kind, panel, movie, pointer, button;
};
// Several kinds share a panel, a movie or a button: 1, 2 and 3 all use button 201. That is why the
// test looks for cleared flags by button and not by kind.
const KindRow kKinds[] = {
    {1, 5, 3, 14, 201}, {2, 5, 3, 14, 201}, {3, 5, 3, 14, 201}, {4, 7, 5, 10, 206},  {5, 3, 1, 11, 204},
    {6, 3, 2, 9, 204},  {7, 2, 6, 15, 209}, {8, 8, 4, 13, 207}, {9, 6, 0, 12, 202},  {10, 9, 0, 17, 203},
    {11, 9, 0, 17, 203}, {12, 6, 0, 12, 202}, {13, 2, 6, 15, 209}, {14, 1, 6, 15, 208}, {15, 2, 6, 21, 209},
    {16, 2, 6, 15, 209}, {17, 11, 0, 0, 221}, {18, 4, 0, 23, 205}, {19, 2, 6, 15, 209},
};

TEST_F(MapToolTest, EachKindShowsItsPanelMoviePointerAndButton) {
  // The editing buttons get their flags only while the editing tools are on.
  gToolsEnabled = 1;
  for (const KindRow& k : kKinds) {
    // Going through kind 0 stops the movie of the row before, so a kind with the same movie has to
    // start it again.
    SetMapTool(0, 1, -1, -1, -1, -1);
    Clear();
    SetMapTool(k.kind, 0, -1, -1, -1, -1);
    SCOPED_TRACE(k.kind);
    EXPECT_EQ(gMapTool.kind, k.kind);
    EXPECT_EQ(gPanels, std::vector<i32>{k.panel});
    EXPECT_EQ(gMoviesPlayed, k.movie ? std::vector<i32>{k.movie} : std::vector<i32>{});
    EXPECT_EQ(gShapes, std::vector<i32>{k.pointer});
    EXPECT_EQ(gSnapshots, 1);
    EXPECT_TRUE(Sent(MSG_SET_FLAGS, k.button, 32));
    for (const KindRow& other : kKinds) {
      // A kind sharing the pressed button must be left out, or the test would demand that the same
      // button be cleared.
      if (other.button != k.button) {
        EXPECT_TRUE(Sent(MSG_CLEAR_FLAGS, other.button, 32)) << other.button;
      }
    }
  }
  // Leaving a land tool stops its movie; leaving the track tool stops movie 5
  // and ends its preview and labels.
  SetMapTool(1, 0, -1, -1, -1, -1);
  Clear();
  SetMapTool(4, 0, -1, -1, -1, -1);
  // Kind 1 played movie 3, and the switch to the track tool has to stop it.
  EXPECT_EQ(gMoviesStopped, std::vector<i32>{3});
  EXPECT_EQ(gTrackInfoLabels, 1);
  Clear();
  SetMapTool(0, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMoviesStopped, std::vector<i32>{5});
  EXPECT_EQ(gTrackPreviewClears, 1);
  EXPECT_EQ(gTrackInfoLabels, 0);
  EXPECT_EQ(gSnapshots, 0);  // kind 0 takes no snapshot
  EXPECT_EQ(gPanels, std::vector<i32>{0});
  // SetUp does not touch this flag, so it would carry over into the next test.
  gToolsEnabled = 0;
}

TEST_F(MapToolTest, ThePlayButtonsHighlightTheirPlayControlsWithoutTheTools) {
  gToolsEnabled = 0;
  SetMapTool(4, 0, -1, -1, -1, -1);
  EXPECT_TRUE(Sent(MSG_SET_FLAGS, 287, 1));   // the track button's highlight in play
  EXPECT_FALSE(Sent(MSG_SET_FLAGS, 291, 1));
  EXPECT_FALSE(Sent(MSG_CLEAR_FLAGS, 201, 32));  // the editing buttons do not exist
}

TEST_F(MapToolTest, TheSameToolAgainDoesNothingAndForceRedoesIt) {
  // Leaves size 2 in the remembered slot, which the calls below are measured against.
  SetMapTool(8, 0, 2, -1, -1, -1);
  Clear();
  // The first call takes the remembered size through -1 and the second names the same size 2; both
  // come out as the tool already chosen.
  SetMapTool(8, 0, -1, -1, -1, -1);
  SetMapTool(8, 0, 2, 0, -1, -1);
  EXPECT_EQ(gSnapshots, 0);
  EXPECT_TRUE(gPanels.empty());
  EXPECT_TRUE(gMoviesPlayed.empty());
  SetMapTool(8, 0, 3, -1, -1, -1);  // a new size is a switch, but the movie keeps playing
  EXPECT_EQ(gSnapshots, 1);
  EXPECT_EQ(gPanels, std::vector<i32>{8});
  EXPECT_TRUE(gMoviesPlayed.empty());
  EXPECT_EQ(gToolOptionMemory[8][0], 3);
  // The values are unchanged, so only the 1 for force can bring the snapshots from 1 to 2.
  SetMapTool(8, 1, -1, -1, -1, -1);
  EXPECT_EQ(gSnapshots, 2);
}

TEST_F(MapToolTest, GroupCodesSelectTheGroupsLastKind) {
  // Kind 11 becomes the last one of its group. The kind 0 that follows belongs to no group and
  // must not disturb that.
  SetMapTool(11, 0, -1, -1, -1, -1);
  SetMapTool(0, 0, -1, -1, -1, -1);
  SetMapTool(101, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMapTool.kind, 11);
  EXPECT_EQ(gMapTool.subType, 2);  // the fills' shared slot
  // No tool of this group has been chosen yet, so the starting entry 5 applies. Choosing 6 below
  // replaces it, and the same code then gives 6.
  SetMapTool(103, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMapTool.kind, 5);
  SetMapTool(6, 0, -1, -1, -1, -1);
  SetMapTool(102, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMapTool.kind, 1);
  SetMapTool(103, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMapTool.kind, 6);
}

TEST_F(MapToolTest, TheTrackToolFollowsTheRulesLayoutElectricAndGrades) {
  struct Case {
    i32 rules;
    bool layout;
    i32 electric, level;
    // The ask values go into SetMapTool, and the last three are what the tool must hold
    // afterwards.
    i32 askParameter, askCount, askExtra;
    i32 parameter, count, extra;
  };
  const Case cases[] = {
      {9010, true, 1, 3, 1, 3, 4, 1, 3, 4},   // everything offered
      {9004, true, 1, 3, 1, 3, 4, 1, 3, 0},   // old rules: snap mode 0
      {9010, false, 1, 3, 1, 3, 4, 1, 3, 0},  // no second layout: snap mode 0
      {9010, true, 0, 3, 1, 3, 2, 0, 3, 2},   // no electric track
  };
  for (const Case& c : cases) {
    gRules = c.rules, gSecondLayout = c.layout, gElectric = c.electric, gLevel = c.level;
    // Forced, because a row may ask for what the tool already holds and would then be skipped.
    SetMapTool(4, 1, -1, c.askParameter, c.askCount, c.askExtra);
    EXPECT_EQ(std::make_tuple(gMapTool.parameter, gMapTool.count, gMapTool.extra),
              std::make_tuple(c.parameter, c.count, c.extra))
        << c.rules << " " << c.layout << " " << c.electric;
    EXPECT_EQ(gTrackOptions.electric, c.parameter);
    EXPECT_EQ(gTrackOptions.grade, c.count);
  }
  // A remembered grade 3 with two grades offered falls back to 1.
  gLevel = 2;
  // The last row above left count 3 in the memory. With only two grades on offer the track tool
  // must fall back to 1, not to the highest one left.
  SetMapTool(0, 0, -1, -1, -1, -1);
  SetMapTool(4, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMapTool.count, 1);
  EXPECT_EQ(gTrackOptions.grade, 1);
  SetMapTool(4, 0, 0, -1, -1, -1);
  EXPECT_EQ(gTrackOptions.doubleTrack, 0);
  ResetTrackOptions();
  EXPECT_EQ(std::make_tuple(gTrackOptions.electric, gTrackOptions.doubleTrack, gTrackOptions.grade),
            std::make_tuple(0, 1, 1));
}

TEST_F(MapToolTest, TheCompanyViewSwitchesCompaniesKeepingItsList) {
  const i32 first = world.companies[0], second = world.companies[1];
  // Here 4 is the company view and the parameter is the company whose track is highlighted.
  SetMapTool(17, 0, 4, second, -1, -1);
  EXPECT_EQ(gTrackHighlightOwner, second);
  EXPECT_TRUE(Sent(MSG_SELECT_VALUE, 3605, second));
  EXPECT_TRUE(Sent(MSG_SET_FLAGS, 3605, CTRLF_SHOWN | CTRLF_ENABLED));
  EXPECT_TRUE(Sent(MSG_SHOW_GROUP, 3610, CTRLF_SHOWN | CTRLF_ENABLED));
  EXPECT_EQ(gDecorationOwners, std::vector<i32>{second});
  Clear();
  SetMapTool(17, 0, 4, first, -1, -1);
  // Both switches stay within the view, so its list must not be hidden on the way.
  EXPECT_FALSE(Sent(MSG_CLEAR_FLAGS, 3605, CTRLF_SHOWN | CTRLF_ENABLED));
  EXPECT_TRUE(Sent(MSG_SELECT_VALUE, 3605, first));
  EXPECT_EQ(gDecorationOwners, std::vector<i32>{first});
  EXPECT_EQ(gTrackHighlightOwner, first);
  // A company that does not exist becomes the first active one.
  Clear();
  SetMapTool(17, 0, 4, 99, -1, -1);
  // The world has only three companies, so 99 is not among them.
  EXPECT_EQ(gMapTool.parameter, first);
  // Leaving the view hides the list and rebuilds the track without an owner.
  Clear();
  SetMapTool(17, 0, 0, -1, -1, -1);
  EXPECT_TRUE(Sent(MSG_CLEAR_FLAGS, 3605, CTRLF_SHOWN | CTRLF_ENABLED));
  // Owner 0 stands for no highlighted company, so the track is drawn plain again.
  EXPECT_EQ(gDecorationOwners, std::vector<i32>{0});
  EXPECT_EQ(gProductionLabelMode, 1);
  EXPECT_TRUE(Sent(MSG_SHOW_GROUP, 3606, CTRLF_SHOWN | CTRLF_ENABLED));
  EXPECT_TRUE(Sent(MSG_HIDE_GROUP, 3610, CTRLF_SHOWN | CTRLF_ENABLED));
  SetMapTool(17, 0, 1, -1, -1, -1);
  EXPECT_EQ(gProductionLabelMode, 0);
  EXPECT_EQ(gStationBoardsMode, 1);
  // Leaving kind 17 has to switch its labels off as well, just as moving from value 0 to 1 ended
  // the production labels.
  SetMapTool(0, 0, -1, -1, -1, -1);
  EXPECT_EQ(gStationBoardsMode, 0);
}

TEST_F(MapToolTest, ASwitchInsideASwitchIsIgnored) {
  gReenterKind = 9;
  SetMapTool(8, 0, -1, -1, -1, -1);
  EXPECT_EQ(gMapTool.kind, 8);
  // One entry shows that the inner call returned before it reached the panel; otherwise the list
  // would also hold a 6.
  EXPECT_EQ(gPanels, std::vector<i32>{8});
  gReenterKind = -1;
  SetMapTool(9, 0, -1, -1, -1, -1);  // the guard was released
  EXPECT_EQ(gMapTool.kind, 9);
}

TEST_F(MapToolTest, ErasingTheCursorRedrawsItsSquareClippedToTheMap) {
  struct Case {
    i32 kind, subType, x, y;
    Rect square;
  };
  // Each square is the hover cell with the radius on each side, cut to 0..29 by 0..19. Radius 5 at
  // (27, 2) spans 22..32 by -3..7 and becomes 22..29 by 0..7.
  const Case cases[] = {
      {1, 0, 10, 10, {9, 9, 11, 11}},     // land radius 1
      {2, 3, 10, 10, {0, 0, 21, 19}},     // land radius 11, clipped at the edges of 30 x 20
      {5, 0, 4, 4, {4, 4, 4, 4}},         // tree radius 0
      {8, 2, 27, 2, {22, 0, 29, 7}},      // bulldoze radius 5
      {16, 1, 0, 19, {0, 17, 2, 19}},     // reserve radius 2
      {9, 2, 15, 10, {12, 7, 18, 13}},    // paint radius 3
      {12, 3, 15, 10, {8, 3, 22, 17}},    // scatter radius 7
      {18, 1, 15, 10, {14, 9, 16, 11}},   // territory radius 1
      {13, 4, 15, 10, {14, 9, 16, 11}},   // city radius 1
      {19, 0, 15, 10, {14, 9, 16, 11}},   // road radius 1
      {14, 5, 15, 10, {10, 5, 20, 15}},   // station type 5: reach 2 + 3
      {14, 13, 15, 10, {8, 3, 22, 17}},   // type 13: reach 4 + 3 = 7
      {14, 20, 15, 10, {4, 0, 26, 19}},   // type 20: reach 8 + 3 = 11
      {17, 0, 15, 10, {15, 10, 15, 10}},  // no brush
  };
  for (const Case& c : cases) {
    // The tool is set directly, since only its kind, size and hover cell matter here and a switch
    // would record calls of its own.
    gMapTool = MapTool{c.kind, c.subType, 0, 0, 0, c.x, c.y, 0};
    // Erasing works only on a cursor that is shown and ends that state, so the flag is raised
    // again for each case.
    gToolCursorShown = 1;
    Clear();
    EraseToolCursor(1);
    EXPECT_EQ(gRedraws, std::vector<Rect>{c.square}) << c.kind << " " << c.subType;
    EXPECT_EQ(gMapTool.hoverX, -1);
    EXPECT_EQ(gMaskUpdates, 1);
  }
  // Without a cursor shown nothing is redrawn.
  gMapTool = MapTool{1, 0, 0, 0, 0, 5, 5, 0};
  Clear();
  // The last case above already erased the cursor, so this call finds none shown and leaves the
  // hover cell as it is.
  EraseToolCursor(1);
  EXPECT_TRUE(gRedraws.empty());
  EXPECT_EQ(gMapTool.hoverX, 5);
}

TEST_F(MapToolTest, CancelDropsEachKindsPendingAction) {
  struct Case {
    i32 kind;
    // True when the hover cell must be forgotten; false when it has to stay as it was.
    bool erases;
    i32 shape;  // -1 none set
    i32 trackClears;
  };
  const Case cases[] = {
      {1, true, -1, 0},  {2, true, -1, 0},  {3, true, -1, 0},  {4, false, 16, 1}, {5, true, -1, 0},
      {6, false, -1, 0}, {7, true, 22, 0},  {8, true, -1, 0},  {9, true, -1, 0},  {10, true, -1, 0},
      {11, true, -1, 0}, {12, true, -1, 0}, {13, true, -1, 0}, {14, true, 22, 0}, {15, false, -1, 0},
      {16, true, -1, 0}, {17, false, -1, 0}, {18, true, -1, 0}, {19, false, -1, 0},
  };
  for (const Case& c : cases) {
    gMapTool = MapTool{c.kind, 0, 0, 0, 0, 3, 3, 0};
    gToolCursorShown = 1;
    // The fake SetShape records without changing the pointer, so the shape that CancelMapTool
    // finds is the one set here.
    pointer.shape = 0;
    Clear();
    CancelMapTool();
    SCOPED_TRACE(c.kind);
    // Compared in both directions, so a kind that wrongly forgets its cell fails as well as one
    // that wrongly keeps it.
    EXPECT_EQ(gMapTool.hoverX == -1, c.erases);
    EXPECT_EQ(gShapes, c.shape >= 0 ? std::vector<i32>{c.shape} : std::vector<i32>{});
    EXPECT_EQ(gTrackPreviewClears, c.trackClears);
  }
  // A scroll arrow keeps its shape.
  gMapTool = MapTool{4, 0, 0, 0, 0, -1, -1, 0};
  // With shape 3 the track tool must leave the pointer alone, yet it still has to drop its
  // preview.
  pointer.shape = 3;
  Clear();
  CancelMapTool();
  EXPECT_TRUE(gShapes.empty());
  EXPECT_EQ(gTrackPreviewClears, 1);
}

TEST_F(MapToolTest, HoverClearsRecomputeTheMaskOnlyWhenSet) {
  ClearStationHoverHighlight();
  ClearCityHoverHighlight();
  EXPECT_EQ(gMaskClears + gMaskUpdates, 0);
  gHoverStationBuilding = 5;
  // The sum is checked, because either way of recomputing the mask will do as long as it happens
  // once.
  ClearStationHoverHighlight();
  EXPECT_EQ(gHoverStationBuilding, 0);
  EXPECT_EQ(gMaskClears + gMaskUpdates, 1);
  gHoverCity = 2;
  ClearCityHoverHighlight();
  EXPECT_EQ(gHoverCity, 0);
  EXPECT_EQ(gMaskClears + gMaskUpdates, 2);
  // Any tool but 0 clears both.
  gHoverCity = 2, gHoverStationBuilding = 5;
  // Choosing kind 0 leaves the hovered city and station as they are, even when forced.
  SetMapTool(0, 1, -1, -1, -1, -1);
  EXPECT_EQ(gHoverCity, 2);
  SetMapTool(8, 0, -1, -1, -1, -1);
  EXPECT_EQ(gHoverCity, 0);
  EXPECT_EQ(gHoverStationBuilding, 0);
}

TEST_F(MapToolTest, ANewWorldClearsTheHoverSector) {
  gToolHoverSector = 2;
  // A sector belongs to a cell of the old map, so it must fall back to -1 once a new map is built.
  BuildSmallWorld({.width = 8, .height = 8, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
  EXPECT_EQ(gToolHoverSector, -1);
}

}  // namespace

namespace {

TEST(CalendarAnnouncements, FollowTheScenarioHeadersPeriodDateByte) {
  // The byte is written through a raw view of the settings, so the test also ties the getter to
  // this exact offset.
  u8* header = reinterpret_cast<u8*>(&gScenarioSettings);
  for (u8 value : {0, 1, 2}) {
    header[34559] = value;
    // Any value but 0 turns the announcements off, so 2 has to act like 1.
    EXPECT_EQ(AreCalendarAnnouncementsOff() != 0, value != 0) << int(value);
  }
  // The settings are global and no fixture restores them, so the byte goes back to 0 by hand.
  header[34559] = 0;
}

}  // namespace
