// Editor mode: only the two flags before the main window exists; with it the
// groups, frames and tool buttons of each case, the map tool reset, the
// player list, the trading option bytes (the editor's, then the setup's back)
// and the territory borders; RefreshEditorMode's money field.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <tuple>
#include <vector>

#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "net/game_setup.h"
#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "small_world.h"
#include "world/territory_borders.h"

namespace {

// Stays null to play the time before the main window exists. A test that wants the window points
// this at FakeWindow(), and the fake GetScreenWindow then hands it out for SCREEN_MAIN and nothing
// else.
Window* gMain = nullptr;
// Keeps the last position sent for each control id. Tests compare the whole map, so a move of an
// unexpected control fails them as well as a wrong position.
std::map<i32, std::pair<i32, i32>> gPlaces;
std::map<i32, std::string> gImages;
// Reading an id with operator[] adds it as false, so a control that got no message reads the same
// as one that was hidden.
std::map<i32, bool> gGroupShown, gControlShown;
std::vector<std::string> gCalls;

}  // namespace

Window* GetScreenWindow(i32 mode) { return mode == SCREEN_MAIN ? gMain : nullptr; }
// Records what is sent without touching the object itself, which is why a block of raw bytes can
// serve as the window.
int Window::Send(i32 type, i32 id, intptr_t a, intptr_t b) {
  switch (type) {
    case MSG_MOVE_TO: gPlaces[id] = {static_cast<i32>(a), static_cast<i32>(b)}; break;
    // The name travels as a pointer in an integer argument and is copied here, so the text need
    // not outlive the call.
    case MSG_SET_IMAGE: gImages[id] = reinterpret_cast<const char*>(a); break;
    case MSG_SHOW_GROUP: gGroupShown[id] = true; break;
    case MSG_HIDE_GROUP: gGroupShown[id] = false; break;
    // The flag bits in a are not looked at: setting flags counts as showing the control and
    // clearing them as hiding it.
    case MSG_SET_FLAGS: gControlShown[id] = true; break;
    case MSG_CLEAR_FLAGS: gControlShown[id] = false; break;
    default: break;
  }
  return 1;
}
// The record keeps the tool and the force argument; the four remaining arguments are dropped and
// cannot be checked.
void SetMapTool(i32 kind, i32 force, i32, i32, i32, i32) { gCalls.push_back("SetMapTool " + std::to_string(kind) + " " + std::to_string(force)); }
void FillMainPlayerList() { gCalls.push_back("FillMainPlayerList"); }
void ShowGameSpeed() {}
void UpdateTerritoryBorders(i32 x0, i32 y0, i32 x1, i32 y1) {
  gCalls.push_back("Borders " + std::to_string(x0) + " " + std::to_string(y0) + " " + std::to_string(x1) + " " + std::to_string(y1));
}
void SetMainListMode(i32 mode, i32 flag) { gCalls.push_back("SetMainListMode " + std::to_string(mode) + " " + std::to_string(flag)); }
int UpdateScreen(i32, i32) { return 0; }

namespace {

class EditorMode : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSmallWorld({.width = 20, .height = 10, .players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    // Saved before a test writes its own options, so TearDown can put the shared setup back.
    savedSetup = gGameSetup;
    gMain = nullptr;
    gPlaces.clear(), gImages.clear(), gGroupShown.clear(), gControlShown.clear(), gCalls.clear();
  }
  void TearDown() override {
    gGameSetup = savedSetup;
    // The pointer may lead into this fixture's windowBytes, which end with the fixture.
    gMain = nullptr;
    gEditorMode = gToolsEnabled = 0;
    EndSmallWorldGame();
  }
  // The order of this list is the order of the numbers in the expected vectors: four finance
  // options, demand pricing, easy production, difficulty.
  static std::vector<i32> OptionBytes() {
    const GameState& g = gGameState;
    return {g.MarginOption, g.ShortOption, g.OpenMarketOption, g.ChairOption, g.DemandPricingOption,
            g.EasyProductionOption, g.DifficultyLevel};
  }
  GameSetup savedSetup;
  // Zeroed storage of the right size and alignment, so no Window is constructed.
  alignas(Window) unsigned char windowBytes[sizeof(Window)] = {};
  Window* FakeWindow() { return reinterpret_cast<Window*>(windowBytes); }  // only Send is called on it
};

TEST_F(EditorMode, BeforeTheMainWindowOnlyTheFlagsChange) {
  gGameState.MarginOption = 0;
  SetEditorMode(1);
  EXPECT_EQ(gEditorMode, 1);
  EXPECT_EQ(gToolsEnabled, 1);
  EXPECT_TRUE(gCalls.empty());
  // With a window the editor sets this byte to 1, so the 0 shows that the options were left alone.
  EXPECT_EQ(gGameState.MarginOption, 0);
  SetEditorMode(0);
  EXPECT_EQ(gToolsEnabled, 0);
  gGameState.ToolsOption = 1;
  SetEditorMode(0);
  // ToolsOption keeps the tools enabled in play, although the editor mode itself is off.
  EXPECT_EQ(gToolsEnabled, 1);
  EXPECT_EQ(gEditorMode, 0);
}

TEST_F(EditorMode, TheEditorAllowsTradingAndPlayGetsTheSetupsValuesBack) {
  gMain = FakeWindow();
  // The finance level sits above SETUP_OPTION_Y_SHIFT and the other level in the low bits.
  gGameSetup.options = static_cast<u8>(0 << SETUP_OPTION_Y_SHIFT | 1);  // finance 0, other 1
  SetEditorMode(1);
  EXPECT_EQ(OptionBytes(), (std::vector<i32>{1, 1, 1, 1, 1, 0, 2}));
  SetEditorMode(0);
  // Finance 0 allows none of the first four options, 1 allows open market and chair, 2 allows all
  // four. The other level is the difficulty itself: here 0 brings easy production and 2 brings
  // demand pricing.
  EXPECT_EQ(OptionBytes(), (std::vector<i32>{0, 0, 0, 0, 0, 0, 1}));
  gGameSetup.options = static_cast<u8>(2 << SETUP_OPTION_Y_SHIFT | 0);  // finance 2, other 0
  SetEditorMode(0);
  EXPECT_EQ(OptionBytes(), (std::vector<i32>{1, 1, 1, 1, 0, 1, 0}));
  gGameSetup.options = static_cast<u8>(1 << SETUP_OPTION_Y_SHIFT | 2);
  SetEditorMode(0);
  EXPECT_EQ(OptionBytes(), (std::vector<i32>{0, 0, 1, 1, 1, 0, 2}));
}

TEST_F(EditorMode, EachCasePlacesTheButtonsAndFrames) {
  using Places = std::map<i32, std::pair<i32, i32>>;
  struct Case {
    i32 editor, sandbox;
    const char* frames;
    bool tools;
    Places places;
    bool button221;
  };
  const Case cases[] = {
      {1, 0, "mwfrme.imb", true,
       {{201, {16, 40}}, {202, {16, 85}}, {203, {16, 130}}, {204, {16, 175}}, {205, {16, 220}},
        {206, {16, 272}}, {207, {16, 317}}, {208, {16, 362}}, {209, {16, 407}}, {210, {964, 131}},
        {211, {964, 176}}, {212, {964, 221}}, {213, {964, 273}}, {214, {964, 318}}, {215, {964, 363}}},
       false},
      {0, 1, "mwfrms.imb", true,
       {{201, {16, 40}}, {202, {16, 85}}, {203, {16, 130}}, {204, {16, 175}}, {221, {16, 220}},
        {206, {16, 272}}, {207, {16, 317}}, {208, {16, 362}}, {209, {16, 407}}, {210, {964, 221}},
        {212, {964, 273}}, {214, {964, 318}}, {215, {964, 363}}},
       true},
      {0, 0, "mwfrmm.imb", false,
       {{206, {16, 85}}, {208, {16, 130}}, {207, {16, 175}}, {221, {16, 220}}, {212, {16, 272}},
        {213, {16, 317}}, {214, {16, 362}}, {215, {16, 407}}},
       true},
  };
  gMain = FakeWindow();
  for (const Case& c : cases) {
    // The shown states are not cleared between cases, so a button that changes, such as 221 from
    // the first case to the second, must be switched by SetEditorMode itself.
    gPlaces.clear(), gImages.clear(), gCalls.clear();
    gGameState.ToolsOption = c.sandbox;
    SetEditorMode(c.editor);
    SCOPED_TRACE(c.frames);
    EXPECT_EQ(gPlaces, c.places);
    for (i32 id = 333; id <= 336; ++id) EXPECT_EQ(gImages[id], c.frames);
    EXPECT_EQ(gGroupShown[295], c.tools);
    EXPECT_EQ(gGroupShown[332], !c.tools);
    EXPECT_EQ(gControlShown[221], c.button221);
    // Hidden in sandbox play alone, the second case.
    EXPECT_EQ(gControlShown[211], !c.sandbox || c.editor);
    // The calls must come in this order, and the border corners are inclusive: a map of 20 by 10
    // ends at 19, 9.
    EXPECT_EQ(gCalls, (std::vector<std::string>{"SetMapTool 0 1", "FillMainPlayerList", "Borders 0 0 19 9"}));
  }
}

TEST_F(EditorMode, RefreshHidesTheMoneyInSandboxPlayAndReappliesTheMode) {
  gMain = FakeWindow();
  gMainListMode = 2;
  gGameState.ToolsOption = 1;
  // Editor and sandbox are both on here: the money field follows ToolsOption, while the frame
  // picture follows the editor.
  gEditorMode = 1;
  RefreshEditorMode();
  EXPECT_FALSE(gGroupShown[354]);
  // The stored list mode is set again before the map tool and the player list are touched.
  EXPECT_EQ(gCalls.front(), "SetMainListMode 2 1");
  EXPECT_EQ(gImages[333], "mwfrme.imb");
  EXPECT_EQ(gPlaces[205], std::make_pair(16, 220));
  gGameState.ToolsOption = 0;
  gEditorMode = 0;
  RefreshEditorMode();
  EXPECT_TRUE(gGroupShown[354]);
  EXPECT_EQ(gImages[333], "mwfrmm.imb");
}

}  // namespace
