// Recording fakes of what surrounds the map tools: see map_tool_fakes.h.
#include "map_tool_fakes.h"

#include <cstring>

#include "engine/font.h"
#include "engine/frame_pacing.h"
#include "engine/platform.h"
#include "engine/sound.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/draw_queue.h"
#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "scenario/track_drag.h"
#include "screens/main_lists.h"
#include "screens/map_pick.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "world/map_cell.h"
#include "world/track_lay.h"

namespace tool_fakes {

std::vector<std::vector<u8>> gCommands;
std::vector<std::string> gBoxes, gStatus;
std::vector<i32> gShapes, gScreens, gListRows, gBuildingsShown, gHolds;
std::vector<std::vector<i32>> gRenders;
i32 gPickKindFake = 0, gPickIdFake = 0;
u32 gNow = 1000;

// StartTools hangs this into gStepForRedrawHook, so the holds pile up in the order they were asked
// for.
void RecordHold(i32 ms) { gHolds.push_back(ms); }

void ClearToolFakes() {
  gCommands.clear(), gBoxes.clear(), gStatus.clear(), gShapes.clear(), gScreens.clear(), gListRows.clear();
  gBuildingsShown.clear(), gRenders.clear(), gHolds.clear();
  gPickKindFake = gPickIdFake = 0, gNow = 1000;
}

// The fakes are cleared after the view is made, so nothing recorded by its construction stays. The
// pointer remains the caller's and must outlive the tools, while the view is handed over for
// StopTools to delete.
MapView* StartTools(MousePointer* pointer) {
  gMapTool = MapTool{0, 0, 0, 0, 0, -1, -1, 0};
  gMousePointer = pointer;
  gToolsEnabled = 0;
  ControlRecord r = {};
  r.id = 253, r.type = CTRL_MAPVIEW, r.width = 300, r.height = 200;
  MapView* view = new MapView(r, ControlTexts{});
  gStepForRedrawHook = RecordHold;
  ClearToolFakes();
  gTrackDragActive = 0;
  gTrackDrag = TrackDrag{0, -1, -1, -1, -1, -1, -100, -100};
  return view;
}

// The preview goes first, while the hook, the pointer and the view are still there for any redraw
// it causes.
void StopTools(MapView* view) {
  ClearTrackPreview(0, 0);
  gStepForRedrawHook = nullptr;
  gMousePointer = nullptr;
  gToolsEnabled = 0;
  delete view;
}

}  // namespace tool_fakes

using namespace tool_fakes;

bool PickCellAtScreen(Viewport*, i32 x, i32 y, i32* cellX, i32* cellY, i32) {
  // Negative points are refused before the division, which rounds towards zero: -5 / 10 is 0 and
  // would pass for cell 0.
  if (x < 0 || y < 0) return false;
  *cellX = x / kCell, *cellY = y / kCell;
  // The cell is written even when it lies off the map; only the result tells the caller so.
  return IsCellOnMap(*cellX, *cellY);
}
i32 PickCellSector(Viewport*, i32, i32, i32 x, i32) { return x % kCell < 5 ? 6 : 2; }
i32 PickMapObject(const InputEvent*, i32, i32) {
  // The pick is left in the globals as well as returned, so code that reads either one sees the
  // same object.
  gPickKind = gPickKindFake, gPickId = gPickIdFake;
  return gPickKindFake;
}
void PostGameCommand(const void* command) {
  GameCommandHeader header;
  memcpy(&header, command, sizeof header);
  const u8* bytes = static_cast<const u8*>(command);
  // The header's size says how many bytes to copy. The copy lets a test read the command after the
  // sender's buffer is gone.
  gCommands.emplace_back(bytes, bytes + header.size);
}
int MessageBox(const char* text, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  gBoxes.push_back(text);
  // Answers at once with the same value for each box, so no test waits for a click.
  return 102;
}
int SetStatusText(const char* text, i32, i32, i32, i32) {
  gStatus.push_back(text);
  return 0;
}
void MousePointer::SetShape(i32 shape) { gShapes.push_back(shape); }
void MousePointer::GetPosition(i32* outX, i32* outY) { *outX = x, *outY = y; }
void MapView::RenderRect(i32 l, i32 t, i32 r, i32 b) { gRenders.push_back({l, t, r, b}); }
int ChangeScreenMode(i32 mode, i32) {
  gScreens.push_back(mode);
  return 0;
}
void SetMainListMode(i32, i32) {}
void SelectMainListRow(i32 value) { gListRows.push_back(value); }
int ShowBuildingInfo(i32, i32, i32 id, i32, const char*, i32) {
  gBuildingsShown.push_back(id);
  return 0;
}
int PlaySound(const SoundDesc*, int, int, int, u32) { return 0; }
void StopSound(const SoundDesc*) {}
void UpdateHighlightMask(i32) {}
void RedrawControlsOfType(i32, i32, i32, i32, i32) {}
void RedrawMapViews() {}
int UpdateScreen(i32, i32) { return 0; }
// Time moves only when a test changes gNow.
u32 PlatformTicks() { return gNow; }
Font* AcquireFont(int) { return nullptr; }  // the view draws no text here

