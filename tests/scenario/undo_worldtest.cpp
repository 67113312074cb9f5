// Undo and redo of the map editor: the snapshot a tool switch takes, undo
// and redo giving back the saved bytes of each world, the map's name kept,
// the undo button's looks, and no snapshot outside the editor or with the
// preference off.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "scenario/tool_panels.h"
#include "screens/info_panel.h"
#include "scenario/undo.h"
#include "screens/notice_services.h"
#include "sim/local_selection.h"
#include "sim/scenario_rules.h"
#include "small_world.h"
#include "support/saved_stream.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

// The undo button as the messages left it.
struct Button {
  i32 frame = -1, pressedFrame = -1;
  bool enabled = false, touched = false;
  std::string status;
};
Button gButton;

}  // namespace

int SendGuiMessage(i32 type, i32 id, intptr_t a, intptr_t) {
  if (id != 210) return 1;
  gButton.touched = true;
  switch (type) {
    case MSG_SET_BUTTON_FRAME: gButton.frame = static_cast<i32>(a); break;
    case MSG_SET_BUTTON_PRESSED_FRAME: gButton.pressedFrame = static_cast<i32>(a); break;
    case MSG_SET_FLAGS: gButton.enabled |= (a & CTRLF_ENABLED) != 0; break;
    case MSG_CLEAR_FLAGS: gButton.enabled &= (a & CTRLF_ENABLED) == 0; break;
    case MSG_SET_STATUS_TEXT: gButton.status = reinterpret_cast<const char*>(a); break;
    default: break;
  }
  return 1;
}

// The tool's panel and movie and the company logo a load shows are not part of this test.
void LoadLocalCompanyLogo() {}
void SelectToolPanel(i32) {}
void PlayPanelMovie(i32) {}
void StopPanelMovie(i32) {}

namespace {

constexpr char kMapName[] = "Ridge Valley";

// The saved bytes of the world, without the sketch and the checksum (a save
// draws the sketch anew and sums what it wrote).
std::vector<u8> WorldBytes() {
  std::vector<u8> bytes = SaveWorldBytes();
  const size_t preview = offsetof(ScenarioSettings, preview), checksum = offsetof(ScenarioSettings, checksum);
  if (bytes.size() >= sizeof(ScenarioSettings)) {
    memset(&bytes[preview], 0, sizeof ScenarioSettings::preview);
    memset(&bytes[checksum], 0, sizeof ScenarioSettings::checksum);
  }
  return bytes;
}

i32 HeightAt(i32 vx, i32 vy) { return gHeightGrid[vy * gVertexWidth + vx].height; }

class UndoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    BuildSmallWorld({.width = 24, .height = 20, .players = 2, .companies = 1, .trainsPerCompany = 0, .trackPieces = 0});
    prefs = Preferences{};
    prefs.editorUndo = 1;
    gPreferences = &prefs;
    gEditorMode = 1;
    gUndoAvailable = gRedoAvailable = 0;
    snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", kMapName);
    snprintf(gGameFileName, sizeof gGameFileName, "%s", "maps/Ridge Valley.mp2");
    // The header's player counts as every save of a game refreshes them.
    FillHeaderPlayerSummary();
    gButton = Button{};
  }
  void TearDown() override {
    // Drops any snapshot left, so that the next test starts with none.
    CloseFileSlotByName("games/Undo.gm2");
    CloseFileSlotByName("games/Redo.gm2");
    gUndoAvailable = gRedoAvailable = 0;
    gEditorMode = 0;
    gPreferences = nullptr;
    DestroySmallWorld();
  }
  void ExpectButton(i32 frame, bool enabled, const std::string& status) const {
    EXPECT_EQ(gButton.frame, frame);
    EXPECT_EQ(gButton.pressedFrame, frame + 1);
    EXPECT_EQ(gButton.enabled, enabled);
    if (enabled) {
      EXPECT_EQ(gButton.status, status);
    }
  }
  void ExpectNamesKept() const {
    EXPECT_STREQ(gScenarioSettings.name, kMapName);
    EXPECT_STREQ(gGameFileName, "maps/Ridge Valley.mp2");
  }
  Preferences prefs{};
};

TEST_F(UndoTest, UndoGivesBackTheWorldBeforeTheToolAndRedoTheChangedOne) {
  const std::vector<u8> before = WorldBytes();
  const i32 plain = HeightAt(8, 8);
  SetMapTool(1, 0, 2, -1, -1, -1);
  // The snapshot's own save resets the tool only through the switch's
  // re-entry guard: the land tool stays taken up.
  EXPECT_EQ(gMapTool.kind, 1);
  ASSERT_EQ(gUndoAvailable, 1);
  EXPECT_EQ(gRedoAvailable, 0);
  ExpectButton(28, true, GetText(49));
  ExpectNamesKept();

  RaiseTerrain(8, 8, 2, 40);
  ASSERT_NE(HeightAt(8, 8), plain);
  const std::vector<u8> raised = WorldBytes();
  ASSERT_NE(raised, before);

  UndoEdit();
  EXPECT_EQ(HeightAt(8, 8), plain);
  EXPECT_EQ(WorldBytes(), before);
  EXPECT_EQ(gUndoAvailable, 0);
  EXPECT_EQ(gRedoAvailable, 1);
  ExpectButton(40, true, GetText(50));
  ExpectNamesKept();

  RedoEdit();
  EXPECT_EQ(WorldBytes(), raised);
  EXPECT_EQ(gUndoAvailable, 0);
  EXPECT_EQ(gRedoAvailable, 0);
  ExpectButton(28, false, "");
  ExpectNamesKept();
  // The Redo snapshot is gone: loading it is refused and changes nothing.
  EXPECT_EQ(LoadGame("Redo", 1), 0);
  EXPECT_EQ(WorldBytes(), raised);
}

TEST_F(UndoTest, TakingUpAToolAfterAnUndoReplacesTheUndoAndDropsTheRedo) {
  SetMapTool(1, 0, 2, -1, -1, -1);
  RaiseTerrain(8, 8, 2, 40);
  UndoEdit();
  ASSERT_EQ(gRedoAvailable, 1);
  RaiseTerrain(4, 4, 1, 30);
  const std::vector<u8> second = WorldBytes();
  SetMapTool(5, 0, 1, -1, -1, -1);
  EXPECT_EQ(gUndoAvailable, 1);
  EXPECT_EQ(gRedoAvailable, 0);
  EXPECT_EQ(LoadGame("Redo", 1), 0);
  ExpectButton(28, true, GetText(49));
  RaiseTerrain(12, 12, 1, 30);
  UndoEdit();
  EXPECT_EQ(WorldBytes(), second);
}

TEST_F(UndoTest, NoSnapshotOutsideTheEditorOrWithThePreferenceOff) {
  struct Case {
    i32 editor, preference;
    bool buttonUpdated;
  };
  for (const Case& c : {Case{1, 0, true}, Case{0, 1, false}}) {
    SCOPED_TRACE(testing::Message() << "editor " << c.editor << " preference " << c.preference);
    gEditorMode = c.editor;
    prefs.editorUndo = c.preference;
    gButton = Button{};
    SetMapTool(1, 1, 2, -1, -1, -1);
    EXPECT_EQ(gUndoAvailable, 0);
    EXPECT_EQ(gRedoAvailable, 0);
    EXPECT_EQ(gButton.touched, c.buttonUpdated);
    if (c.buttonUpdated) ExpectButton(28, false, "");
    EXPECT_EQ(LoadGame("Undo", 1), 0);
    SetMapTool(0, 1, -1, -1, -1, -1);
  }
}

}  // namespace
