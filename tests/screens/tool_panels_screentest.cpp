// The map tools' side panels on the fixture game and the sample's layouts:
// each kind's panel where it belongs, the list size button beside it, the
// track panel's twelve configurations, the class buttons of the paint and
// scatter tools, the station sizes and tree kinds with their sounds, the
// build list's order and its one fill per window, and the territory list
// with its limit and a full pool. The rules that pick the track layout are
// fakes the test sets.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>
#include <strings.h>
#include <vector>

#include "engine/language.h"
#include "engine/palette.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/gui_hooks.h"
#include "gui/window_manager.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "scenario/cargo_overlay.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/tool_panels.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "support/colour_measure.h"
#include "support/screen_support.h"
#include "engine/surface.h"
#include "sim/scenario_rules.h"
#include "world/ground_cover.h"
#include "world/production_recipes.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {
i32 gElectric = 1, gLevel = 3, gRules = 9010;
bool gPoolFull = false;
}  // namespace

i32 IsElectricTrackAvailable() { return gElectric; }
i32 GetTrackBuildLevel() { return gLevel; }
i32 GetRulesVersion() { return gRules; }
extern "C" int __real__Z15CreateTerritoryv();
extern "C" int __wrap__Z15CreateTerritoryv() { return gPoolFull ? 0 : __real__Z15CreateTerritoryv(); }

namespace {

using screentest::Sound;

class ToolPanelsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    gElectric = 1, gLevel = 3, gRules = 9010, gPoolFull = false;
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gScreenMode, SCREEN_MAIN);
    SetEditorMode(1);
    ClearJournals();
  }
  void TearDown() override {
    SetMapTool(0, 1, -1, -1, -1, -1);
    gEditorMode = gToolsEnabled = 0;
    ScreenTest::TearDown();
  }

  static Control* Panel(i32 id) { return gToolPanelWindow ? gToolPanelWindow->FindControl(id) : nullptr; }
  static bool Shown(i32 id) {
    Control* c = Panel(id);
    return c && (c->flags & CTRLF_SHOWN);
  }
  static Control* Main(i32 id) {
    Window* window = GetScreenWindow(SCREEN_MAIN);
    return window ? window->FindControl(id) : nullptr;
  }
  static int Press(i32 id) {
    InputEvent msg{};
    msg.type = MSG_COMMAND;
    msg.id = id;
    return HandleToolPanelButton(&msg);
  }
  std::vector<std::string> SoundNames() const {
    std::vector<std::string> names;
    for (const Sound& s : Sounds())
      if (!s.stop) names.push_back(s.name);
    return names;
  }
  static ListBox* List(i32 id) { return dynamic_cast<ListBox*>(Panel(id)); }
  // A double click on the territory list's row of that value, as the list sends it.
  static int DoubleClickTerritoryRow(i32 value) {
    InputEvent msg{};
    msg.type = MSG_COMMAND;
    msg.id = TERRITORY_LIST;
    msg.b = value;
    msg.c = 2;
    return HandleToolPanelButton(&msg);
  }
  static i32 Territories() { return gTerritoryPool->GetCount(); }
};

TEST_F(ToolPanelsTest, EachKindShowsItsPanelAtItsPlaceAndNoKindNone) {
  // kind, panel, a control only that panel holds
  const struct {
    i32 kind, panel, marker;
  } kKinds[] = {
      {1, 5, 2304},  {2, 5, 2304},  {3, 5, 2304},  {4, 7, 2201},  {5, 3, 2116},  {6, 3, 2116},  {7, 2, 2601},
      {8, 8, 2008},  {9, 6, 2456},  {10, 9, 2502}, {11, 9, 2502}, {12, 6, 2456}, {13, 2, 2601}, {14, 1, 1816},
      {15, 2, 2601}, {16, 2, 2601}, {17, 11, 3605}, {18, 4, 4301}, {19, 2, 2601},
  };
  for (const auto& k : kKinds) {
    SCOPED_TRACE(k.kind);
    SetMapTool(k.kind, 1, -1, -1, -1, -1);
    EXPECT_EQ(gToolPanel, k.panel);
    ASSERT_NE(gToolPanelWindow, nullptr);
    EXPECT_EQ(static_cast<i32>(gToolPanelWindow->rec.x), TOOL_PANEL_X);
    EXPECT_EQ(gToolPanelWindow->rec.y, TOOL_PANEL_Y);
    EXPECT_TRUE(gToolPanelWindow->shown);
    EXPECT_NE(Panel(k.marker), nullptr);
    EXPECT_NE(Panel(PANEL_CLOSE_BUTTON), nullptr);
    // The bulldozer's panel holds its sizes and nothing of the others'.
    if (k.panel == 8) {
      for (i32 other : {2304, 2201, 2116, 2601, 2456, 2502, 1816, 3605, 4301}) EXPECT_EQ(Panel(other), nullptr) << other;
    }
    ASSERT_NE(Main(222), nullptr);
    EXPECT_FALSE(Main(222)->flags & 2) << "the list size button gives way to the panel";
  }
  SetMapTool(0, 0, -1, -1, -1, -1);
  EXPECT_EQ(gToolPanel, 0);
  EXPECT_EQ(gToolPanelWindow, nullptr);
  EXPECT_TRUE(Main(222)->flags & 2);
}

// A panel lies over the list panel's rows: the list's page gives way to it
// whole, so that no row shows beside it cut at its edge; a tab pressed
// meanwhile chooses the list that shows once the panel goes.
TEST_F(ToolPanelsTest, APanelTakesTheListsPlaceUntilItGoes) {
  const i32 kPages[] = {313, 317, 325, 321};  // list modes 0..3
  const auto shownPages = [&kPages] {
    std::vector<i32> shown;
    for (i32 list : kPages)
      if (Main(list) && (Main(list)->visibility & 1)) shown.push_back(list);
    return shown;
  };
  SetMainListMode(3, 1);
  ASSERT_EQ(shownPages(), std::vector<i32>{321});
  SetMapTool(1, 1, -1, -1, -1, -1);
  EXPECT_EQ(shownPages(), std::vector<i32>{}) << "under the land panel";
  SetMainListMode(2, 0);  // the players' tab
  EXPECT_EQ(shownPages(), std::vector<i32>{}) << "the players' tab under the panel";
  SetMapTool(MAP_TOOL_OVERVIEW, 1, -1, -1, -1, -1);
  EXPECT_EQ(shownPages(), std::vector<i32>{}) << "under the overview panel";
  SetMapTool(0, 0, -1, -1, -1, -1);
  EXPECT_EQ(shownPages(), std::vector<i32>{325}) << "the panel gone";
}

// The overview's cargo cells as a player sees them: in each, the car stands
// above the cargo's name, both inside the cell, and the name's letters stand
// out from the panel's wood (a contrast of at least 3 to 1 between their
// light and the wood's round them).
TEST_F(ToolPanelsTest, EachCargoCellShowsItsCarAboveItsReadableName) {
  SetMapTool(MAP_TOOL_OVERVIEW, 1, OVERVIEW_VIEW_CARGO, -1, -1, -1);
  ASSERT_GT(gCargoOverlayCount, CARGO_OVERLAY_PER_LINE);
  std::vector<Control*> names;
  for (i32 k = 0; k < gCargoOverlayCount; ++k) {
    SCOPED_TRACE(k);
    Control* car = Panel(CARGO_OVERLAY_PICTURE + k);
    Control* name = Panel(CARGO_OVERLAY_LABEL + k);
    Control* cell = Panel(CARGO_OVERLAY_HOT_SPOT + k);
    ASSERT_TRUE(car && name && cell);
    const ControlRecord &c = car->rec, &n = name->rec, &f = cell->rec;
    EXPECT_GT(c.width, 0);
    EXPECT_GT(c.height, 0);
    EXPECT_LE(c.y + c.height, n.y) << "the car reaches into its name";
    EXPECT_TRUE(c.x >= f.x && c.x + c.width <= f.x + f.width && c.y >= f.y) << "the car leaves its cell";
    EXPECT_TRUE(n.x >= f.x && n.x + n.width <= f.x + f.width && n.y + n.height <= f.y + f.height)
        << "the name leaves its cell";
    names.push_back(name);
  }
  // Each name's box drawn with its name and without: the pixels that change are its letters.
  const auto grab = [](const Control* c) {
    InvalidateScreen();
    UpdateScreen(1, 0);
    std::vector<u16> box;
    const u16* px = static_cast<const u16*>(gScreen.pixels);
    for (i32 y = c->ScreenTop(); y < c->ScreenTop() + c->rec.height; ++y)
      for (i32 x = c->ScreenLeft(); x < c->ScreenLeft() + c->rec.width; ++x) box.push_back(px[y * gScreen.width + x]);
    return box;
  };
  const auto light = [](u16 pixel) {
    int r, g, b;
    PixelToRgb(pixel, &r, &g, &b);
    return Luminance(r, g, b);
  };
  for (Control* name : names) {
    const std::vector<u16> with = grab(name);
    name->ClearFlags(CTRLF_SHOWN);
    const std::vector<u16> without = grab(name);
    name->SetFlags(CTRLF_SHOWN, 0, 0);
    double ink = 0, wood = 0;
    i32 inked = 0;
    for (size_t i = 0; i < with.size(); ++i) {
      if (with[i] == without[i]) continue;
      ink += light(with[i]), wood += light(without[i]), ++inked;
    }
    ASSERT_GT(inked, 10) << "cell " << name->rec.id - CARGO_OVERLAY_LABEL << ": its name draws nothing";
    ink /= inked, wood /= inked;
    EXPECT_GE((std::max(ink, wood) + 0.05) / (std::min(ink, wood) + 0.05), 3.0)
        << "cell " << name->rec.id - CARGO_OVERLAY_LABEL << ": letters of light " << ink << " on wood of " << wood;
  }
}

namespace {

std::string gTip;
bool gTipShown = false;
void RecordTip(i32, i32, const char* text) {
  gTipShown = true;
  gTip = text ? text : "";
}

// Whether a control of these layouts answers a press: the pressable classes
// and the pictures the in-game screen acts on (the info panel's pages, its
// lock, the compass's points, the speed slider).
bool TakesAPress(const Control* c) {
  switch (c->rec.type) {
    case CTRL_BUTTON:
    case CTRL_HOTSPOT:
    case CTRL_TOGGLE:
    case CTRL_LISTBOX:
    case CTRL_EDITFIELD:
    case CTRL_SCROLLBAR:
    case CTRL_MAPVIEW:
    case CTRL_OVERVIEWMAP:
    case CTRL_MOVIE:
      return !(c->rec.style & CTRL_STYLE_NO_CLICK);
    case CTRL_PICTURE:
      for (i32 id : {265, 270, 274, 282, 283, 284, 352})
        if (c->rec.id == id) return true;
      return false;
    default:
      return false;
  }
}

}  // namespace

TEST_F(ToolPanelsTest, EveryControlThatTakesAPressHasHelpAndAStatusLine) {
  const auto savedTip = gGuiHooks.showTooltip;
  gGuiHooks.showTooltip = RecordTip;
  const std::string fallback = GetText(450);
  Window* main = GetScreenWindow(SCREEN_MAIN);
  ASSERT_NE(main, nullptr);
  ASSERT_GT(main->rec.statusControlId, 0) << "the in-game screen has a status line";
  auto* statusLine = dynamic_cast<EditField*>(main->FindControl(main->rec.statusControlId));
  ASSERT_NE(statusLine, nullptr);
  std::vector<i32> walked;
  // The main window, then each panel: its layout and, for the track, both.
  auto walk = [&](Window* window, const char* name) {
    ASSERT_NE(window, nullptr) << name;
    for (Control* c = window->firstControl; c; c = c->next) {
      if (!TakesAPress(c)) continue;
      const i32 id = c->rec.id;
      SCOPED_TRACE(std::string(name) + " control " + std::to_string(id) + " type " + std::to_string(c->rec.type) +
                   " of " + std::to_string(c->parent ? c->parent->rec.id : 0));
      walked.push_back(id);
      // The right button's help: the info hook takes the map and the lists
      // of objects (their rows' pop-ups); every other control shows its text.
      gTipShown = false;
      if (id != 253) c->ShowHelp(c->ScreenLeft() + 1, c->ScreenTop() + 1, -1);
      // (The map view's, the described cell, is a box of its own.)
      const bool objects = id == 253 || id == 313 || id == 317 || id == 321 || id == 325;
      if (gTipShown) {
        EXPECT_FALSE(gTip.empty()) << "no help text";
        EXPECT_NE(gTip, fallback) << "the fallback help";
      } else {
        EXPECT_TRUE(objects) << "neither help nor a pop-up";
      }
      // The status line while the pointer rests on it; the map view's comes
      // from the tool, the date's and the small view's from what they show.
      if (id == 253 || id == 254 || id == 266) continue;
      EXPECT_TRUE(c->statusText && *c->statusText) << "no status text";
      SetStatusText("", 1000, 0, 0, -1);
      ExpireStatusText(-1);
      c->OnMouseEnter(c->ScreenLeft() + 1, c->ScreenTop() + 1, 0, 0);
      EXPECT_STREQ(statusLine->text, c->statusText ? c->statusText : "") << "the status line shows it";
      c->OnMouseLeave();
    }
  };
  walk(main, "mainwin");
  const struct {
    i32 kind, rules;
    const char* name;
  } kPanels[] = {{14, 9010, "bpaddstn"}, {7, 9010, "bpaddbui"}, {5, 9010, "bpaddtre"}, {18, 9010, "bpterrit"},
                 {1, 9010, "bpraisea"},  {9, 9010, "bppaintt"}, {4, 9004, "bpaddtra"}, {4, 9010, "bpaddtr2"},
                 {8, 9010, "bpbulldz"},  {10, 9010, "bpfillte"}, {17, 9010, "bpovervw"}};
  for (const auto& p : kPanels) {
    gRules = p.rules;
    SetMapTool(0, 1, -1, -1, -1, -1);
    SetMapTool(p.kind, 1, -1, -1, -1, -1);
    walk(gToolPanelWindow, p.name);
  }
  for (i32 id : {201, 206, 208, 212, 257, 352, 2015, 2039, 2201, 2436, 3603, 4301})
    EXPECT_NE(std::find(walked.begin(), walked.end(), id), walked.end()) << "the walk did not reach " << id;
  gGuiHooks.showTooltip = savedTip;
}

TEST_F(ToolPanelsTest, TheTrackPanelPlacesItsPairsForEachConfiguration) {
  for (i32 config = 0; config < TRACK_PANEL_CONFIGS; ++config) {
    SCOPED_TRACE(config);
    const bool second = config >= 6;
    gRules = second ? 9010 : 9004;
    gElectric = config % 6 >= 3;
    gLevel = config % 3 + 1;
    // Grade 3 remembered where three are offered, then the tool chosen
    // again under the configuration's level.
    const i32 level = gLevel;
    gLevel = 3;
    SetMapTool(MAP_TOOL_TRACK, 1, 1, 1, 3, 2);
    gLevel = level;
    SetMapTool(0, 1, -1, -1, -1, -1);
    SetMapTool(MAP_TOOL_TRACK, 1, -1, -1, -1, -1);
    ASSERT_EQ(GetTrackPanelConfig(), config);
    EXPECT_EQ(Panel(2228) != nullptr, second) << "the snap buttons come with the second layout";
    EXPECT_EQ(gMapTool.extra, second ? 2 : 0);
    for (const TrackPanelRow& row : gTrackPanelLayouts[config])
      for (i32 id : {static_cast<i32>(row.id), row.id + 1}) {
        Control* c = Panel(id);
        ASSERT_NE(c, nullptr) << id;
        EXPECT_EQ(c->rec.x, row.x - TOOL_PANEL_X) << id;
        EXPECT_EQ(c->rec.y, row.y - TOOL_PANEL_Y) << id;
        EXPECT_EQ(c->rec.width, row.width) << id;
        EXPECT_EQ(c->rec.height, row.height) << id;
        EXPECT_EQ((c->flags & CTRLF_ENABLED) != 0, row.shown != 0) << id;
      }
    // The rules themselves: the electric choice only with electric track,
    // which is forced off without it; no grade button at level 1.
    for (i32 id = 2204; id <= 2207; ++id) EXPECT_EQ((Panel(id)->flags & CTRLF_ENABLED) != 0, gElectric != 0) << id;
    for (i32 id : {2209, 2211, 2213}) {
      const bool offered = gLevel == 3 || (gLevel == 2 && id < 2213);
      EXPECT_EQ((Panel(id)->flags & CTRLF_ENABLED) != 0, offered) << id;
    }
    EXPECT_EQ(gTrackOptions.electric, gElectric);
    EXPECT_EQ(gMapTool.parameter, gElectric);
    EXPECT_EQ(gTrackOptions.grade, gLevel == 3 ? 3 : 1) << "a remembered grade above the level falls to 1";
    EXPECT_TRUE(Shown(2200)) << "double track is chosen";
    EXPECT_FALSE(Shown(2202));
  }
}

TEST_F(ToolPanelsTest, TrackButtonsChangeTheOptionsWithTheirSounds) {
  SetMapTool(MAP_TOOL_TRACK, 1, 1, 0, 1, 0);
  ClearJournals();
  const struct {
    i32 button;
    i32 subType, parameter, count, extra;
    const char* sound;  // null: nothing changed, nothing heard
  } kPresses[] = {
      {2203, 0, 0, 1, 0, "resou61m.raw"}, {2203, 0, 0, 1, 0, nullptr},       {2201, 1, 0, 1, 0, "resou61m.raw"},
      {2207, 1, 1, 1, 0, "radio61m.raw"}, {2205, 1, 0, 1, 0, "radio61m.raw"}, {2213, 1, 0, 3, 0, "radio61m.raw"},
      {2233, 1, 0, 3, 5, "radio61m.raw"}, {2233, 1, 0, 3, 5, nullptr},
  };
  for (const auto& p : kPresses) {
    SCOPED_TRACE(p.button);
    ClearJournals();
    EXPECT_EQ(Press(p.button), 0);
    EXPECT_EQ(gMapTool.kind, MAP_TOOL_TRACK);
    EXPECT_EQ((std::vector<i32>{gMapTool.subType, gMapTool.parameter, gMapTool.count, gMapTool.extra}),
              (std::vector<i32>{p.subType, p.parameter, p.count, p.extra}));
    EXPECT_EQ(SoundNames(), p.sound ? std::vector<std::string>{p.sound} : std::vector<std::string>{});
    EXPECT_EQ(Shown(2200), p.subType == 1);
    EXPECT_EQ(Shown(2206), p.parameter == 1);
    EXPECT_EQ(Shown(2212), p.count == 3);
    EXPECT_EQ(Shown(2222 + p.extra), true);
  }
}

TEST_F(ToolPanelsTest, ClassButtonsSetTheTerrainClassOrTheScatterMix) {
  const struct {
    i32 kind, button, value;
  } kCases[] = {{9, 2445, 12}, {12, 2445, 9}, {9, 2436, 0}, {10, 2451, 18}, {12, 2453, 17}, {11, 2444, 8}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.kind * 10000 + c.button);
    SetMapTool(c.kind, 1, -1, 1, -1, -1);
    ClearJournals();
    EXPECT_EQ(Press(c.button), 0);
    EXPECT_EQ(gMapTool.kind, c.kind);
    EXPECT_EQ(gMapTool.parameter, c.value);
    EXPECT_EQ(SoundNames(), std::vector<std::string>{"resou61m.raw"});
    const i32 i = c.button - PANEL_CLASS_BUTTON;
    EXPECT_TRUE(Shown(PANEL_CLASS_INDICATOR + i));
    for (i32 k = 0; k < PANEL_CLASS_COUNT; ++k) {
      if (k == i) continue;
      EXPECT_FALSE(Shown(PANEL_CLASS_INDICATOR + k)) << k;
    }
    // The last two mixes exist only on the scatter tool.
    EXPECT_EQ((Panel(2452)->flags & CTRLF_ENABLED) != 0, c.kind == 12);
    EXPECT_EQ(Panel(2400 + 9)->rec.y, 54 + 3);
    EXPECT_EQ(Panel(2400 + 17)->rec.height, 50);
  }
}

TEST_F(ToolPanelsTest, StationSizesKeepTheFacingAndTheCurrentSizeIsSilent) {
  SetMapTool(MAP_TOOL_STATION, 1, 8 + 5, 0, 8, -1);  // medium, facing type 5
  ClearJournals();
  EXPECT_EQ(Press(1814), 0);
  EXPECT_EQ(gMapTool.subType, 13);
  EXPECT_TRUE(SoundNames().empty()) << "the current size changes nothing";
  EXPECT_EQ(Press(1815), 0);
  EXPECT_EQ(gMapTool.subType, 16 + 5);
  EXPECT_EQ(SoundNames(), std::vector<std::string>{"resou61m.raw"});
  EXPECT_TRUE(Shown(1812));
  EXPECT_FALSE(Shown(1811));
  // The style and facing buttons of the station panel.
  EXPECT_EQ(Press(2011), 0);
  EXPECT_EQ(gMapTool.parameter, 3);
  EXPECT_TRUE(Shown(2004));
  EXPECT_EQ(Press(2041), 0);
  EXPECT_EQ(gMapTool.count, 2);
  EXPECT_TRUE(Shown(2032));
  EXPECT_FALSE(Shown(2038));
}

TEST_F(ToolPanelsTest, TreeKindsSizesAndToolButtons) {
  SetMapTool(5, 1, 0, -1, -1, -1);
  ClearJournals();
  EXPECT_EQ(Press(2110), 0);  // the third kind: 4
  EXPECT_EQ(gCoverPaintKind, 4);
  EXPECT_EQ(SoundNames(), std::vector<std::string>{"resou61m.raw"});
  EXPECT_TRUE(Shown(2102));
  ClearJournals();
  EXPECT_EQ(Press(2110), 0);
  EXPECT_TRUE(SoundNames().empty());
  EXPECT_EQ(Press(2117), 0);
  EXPECT_EQ(gMapTool.kind, 6);
  EXPECT_TRUE(Shown(2119) && Shown(2120) && !Shown(2118));
  EXPECT_EQ(Press(2010), 0);
  EXPECT_EQ(gMapTool.subType, 2);
  EXPECT_TRUE(Shown(2003) && !Shown(2001));
  SetMapTool(1, 1, -1, -1, -1, -1);
  EXPECT_EQ(Press(2306), 0);
  EXPECT_EQ(gMapTool.kind, 3);
  EXPECT_TRUE(Shown(2303) && !Shown(2301));
  SetMapTool(10, 1, 0, -1, -1, -1);
  EXPECT_EQ(Press(2502), 0);
  EXPECT_EQ(gMapTool.kind, 11);
  EXPECT_EQ(Press(2507), 0);  // fill mode 2
  EXPECT_EQ(gMapTool.subType, 2);
  EXPECT_TRUE(Shown(2504) && Shown(2500) && !Shown(2501));
  // Ids of no panel pass on; the cross puts the tool away and passes on too.
  EXPECT_EQ(Press(4301), 1);
  EXPECT_EQ(Press(999), 1);
  InputEvent click{};
  click.type = MSG_CLICK;
  click.id = PANEL_CLOSE_BUTTON;
  EXPECT_EQ(HandleToolPanelButton(&click), 1);
  EXPECT_EQ(gMapTool.kind, 0);
  EXPECT_EQ(gToolPanelWindow, nullptr);
}

TEST_F(ToolPanelsTest, TheBuildListIsSortedByKindNameAndFilledOncePerWindow) {
  for (const i32 sandbox : {0, 1}) {
    SCOPED_TRACE(sandbox);
    gGameState.ToolsOption = sandbox;
    SetMapTool(0, 1, -1, -1, -1, -1);
    SetMapTool(MAP_TOOL_BUILDING, 1, 30, -1, -1, -1);
    ListBox* list = List(BUILD_LIST);
    ASSERT_NE(list, nullptr);
    const std::vector<i32> special = sandbox ? std::vector<i32>{-4, -5} : std::vector<i32>{-1, -2, -3, -4, -5, -6};
    ASSERT_EQ(list->itemCount, static_cast<i32>(special.size()) + 98);
    for (size_t k = 0; k < special.size(); ++k) EXPECT_EQ(list->GetValue(static_cast<i32>(k)), special[k]);
    for (i32 k = static_cast<i32>(special.size()) + 1; k < list->itemCount; ++k) {
      const char* a = list->itemTexts[k - 1];
      const char* b = list->itemTexts[k];
      const int order = strcasecmp(a, b);
      EXPECT_TRUE(order < 0 || (order == 0 && list->GetValue(k - 1) < list->GetValue(k))) << a << " / " << b;
      EXPECT_TRUE(isupper(static_cast<unsigned char>(b[0]))) << b;
    }
    EXPECT_EQ(list->GetValue(list->selection), 30 - 24);
    // A refresh keeps the rows; a new window fills them again.
    const i32 count = list->itemCount;
    RefreshToolPanel();
    EXPECT_EQ(List(BUILD_LIST)->itemCount, count);
    SetMapTool(8, 1, -1, -1, -1, -1);
    SetMapTool(19, 1, -1, -1, -1, -1);
    ASSERT_NE(List(BUILD_LIST), nullptr);
    EXPECT_EQ(List(BUILD_LIST)->itemCount, count);
    EXPECT_EQ(List(BUILD_LIST)->GetValue(List(BUILD_LIST)->selection), BUILD_ROW_ROAD);
  }
  gGameState.ToolsOption = 0;
  // The rows choose their tools.
  const struct {
    i32 value, kind, subType;
  } kRows[] = {{-6, 16, 0}, {-5, 19, 0}, {-4, 15, 0}, {-3, 13, 2}, {-2, 13, 1}, {-1, 13, 0}, {0, 7, 24}, {97, 7, 121}};
  for (const auto& r : kRows) {
    SelectBuildRow(0, r.value);
    EXPECT_EQ(gMapTool.kind, r.kind) << r.value;
    EXPECT_EQ(gMapTool.subType, r.subType) << r.value;
  }
}

TEST_F(ToolPanelsTest, TheTerritoryListMakesTerritoriesUpToItsLimit) {
  SetMapTool(MAP_TOOL_TERRITORY, 1, -1, 0, -1, -1);
  ListBox* list = List(TERRITORY_LIST);
  ASSERT_NE(list, nullptr);
  const i32 before = Territories();
  ASSERT_GE(before, 1);
  ASSERT_EQ(list->itemCount, before + 1);
  EXPECT_EQ(list->GetValue(list->itemCount - 1), -1);
  EXPECT_STREQ(list->itemTexts[list->itemCount - 1], GetText(2264));
  // A row paints with its territory.
  SelectTerritoryRow(0, list->GetValue(0));
  EXPECT_EQ(gMapTool.parameter, 0);

  // A double click on the last row: a new one, kept, is made and chosen.
  AnswerBox(GetText(2403), 102);
  EXPECT_EQ(DoubleClickTerritoryRow(-1), 0);
  EXPECT_EQ(Territories(), before + 1);
  EXPECT_EQ(gMapTool.parameter, before);
  EXPECT_EQ(List(TERRITORY_LIST)->itemCount, before + 2);

  // A double click on a territory's row edits that one; nothing new is made.
  ClearJournals();
  AnswerBox(GetText(2403), 102);
  EXPECT_EQ(DoubleClickTerritoryRow(List(TERRITORY_LIST)->GetValue(0)), 0);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Territories(), before + 1);

  // A full pool makes nothing and chooses nothing.
  gPoolFull = true;
  AnswerBox(GetText(2403), 102);
  HandleTerritoryListCommand(-1);
  EXPECT_EQ(Territories(), before + 1);
  EXPECT_EQ(gMapTool.parameter, before);
  gPoolFull = false;

  // Up to 31 the dialog opens; the 32nd is refused with the limit.
  while (Territories() < 31) ASSERT_NE(CreateTerritory(), 0);
  ClearJournals();
  const std::string refusal = "A map holds at most 31 territories.";
  AnswerBox(refusal, 102);
  HandleTerritoryListCommand(-1);
  EXPECT_EQ(Territories(), 31);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, refusal);
}

TEST_F(ToolPanelsTest, TheBuildingsCargoShowsTheCarsOfWhatItTakesAndMakes) {
  // A building type whose kind takes a cargo and makes one.
  i32 type = -1;
  for (i32 t = 24; t < kBuildingTypeCount && type < 0; ++t) {
    const KindRecipe* r = GetClimateRecipe(gBuildingTypes[t].kind);
    if (r && r->slotCargo[0] != kRecipeNone && r->rows[0].product != kRecipeNone) type = t;
  }
  ASSERT_GE(type, 0);
  auto drawn = [](i32 left, i32 right) {
    u16* p = static_cast<u16*>(gScreen.pixels);
    std::fill(p, p + gScreen.width * gScreen.height, 0x1234);
    DrawBuildingCargo(BUILD_CARGO_PICTURE, 0, 0, 0, 100, 100, 160, 70, 0);
    i32 changed = 0;
    for (i32 y = 100 + 14; y < 170; ++y)
      for (i32 x = 100 + left; x < 100 + right; ++x) changed += p[y * gScreen.width + x] != 0x1234;
    i32 outside = 0;
    for (i32 y = 0; y < gScreen.height; ++y)
      for (i32 x = 0; x < gScreen.width; ++x)
        if (x < 100 || x >= 260 || y < 100 || y >= 170) outside += p[y * gScreen.width + x] != 0x1234;
    EXPECT_EQ(outside, 0) << "drawn outside its picture";
    return changed;
  };
  SetMapTool(MAP_TOOL_BUILDING, 1, type, -1, -1, -1);
  EXPECT_GT(drawn(0, 80), 0) << "no car of what it takes";
  EXPECT_GT(drawn(80, 160), 0) << "no car of what it makes";
  // Another tool draws nothing in the build panel's mode; the settings
  // dialogs' mode draws the kind they chose.
  SetMapTool(13, 1, 0, -1, -1, -1);
  EXPECT_EQ(drawn(0, 160), 0);
  gBuildingCargoMode = BUILDING_CARGO_CITY_SETTINGS;
  gBuildingCargoKind = gBuildingTypes[type].kind;
  EXPECT_GT(drawn(80, 160), 0);
  gBuildingCargoMode = BUILDING_CARGO_PANEL;
}

}  // namespace
