/*
 * Replaces the engine, screen and game functions that message routing calls with recorders, and
 * defines the globals they share with the toolkit. A call leaves a text entry, an event copy or a
 * byte copy in the containers of namespace fakes, and a test compares these afterwards. Input runs
 * the other way: a test fills the queue and GetEvent hands it out. Reset has to run before each
 * test, because containers and globals outlive a test and the screen surface has no pixels until
 * then.
 */
#include "routing_fakes.h"

#include <algorithm>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/frame_pacing.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "game/frame_step.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "gui/control.h"
#include "gui/gui_hooks.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "world/saved_game.h"

namespace fakes {

std::vector<std::string> calls;
std::vector<InputEvent> screenMessages;
int screenResult = 1;
std::vector<std::vector<u8>> posted;
std::deque<InputEvent> queue;
std::vector<std::string> savedGames;
std::string autosaveText;
int dirtyCount = 0;
std::vector<std::string> dirtyRects;
// Backing store of gScreen.pixels. Reset takes its data pointer, so resizing it later without
// updating gScreen would leave the surface pointing at freed memory.
static std::vector<u16> gPixels;
static std::string gTextBuffer;

void Reset() {
  calls.clear();
  screenMessages.clear();
  screenResult = 1;
  posted.clear();
  queue.clear();
  savedGames.clear();
  autosaveText = "Autosave";
  dirtyCount = 0;
  dirtyRects.clear();
  // Only the pointer is dropped. Windows still in the list are not deleted here, so the test that
  // made them has to free them.
  gWindowList = nullptr;
  gCaptureControl = gHoverControl = gPressedControl = nullptr;
  gControlKeyBlock = 0;
  gScreenMode = SCREEN_MAIN;
  // Zeroing also clears the scenario outcome, which would otherwise divert screen messages. Speed
  // then gets a running value, as 0 is the paused state in the key tests.
  memset(&gGameState, 0, sizeof gGameState);
  gGameState.Speed = 3;
  gAutosaveDue = 0;
  gMapTool.kind = 0;
  ClearNotifications();
  gEightBitMode = 0;
  memset(gModeTable, 0, sizeof gModeTable);
  gPixels.assign(200 * 200, 0);
  gScreen = Surface{};
  gScreen.width = 200;
  gScreen.height = 200;
  gScreen.kind = SURF_RAW;
  gScreen.pixels = gPixels.data();
  // Two bytes for each 16-bit pixel: 40000 pixels give 80000 bytes.
  gScreen.dataSize = static_cast<u32>(gPixels.size() * 2);
  // The edges are inclusive, so 199 is the last column and row of the 200-pixel screen.
  gChangedArea = ChangedArea{0, 0, 199, 199};
  gClipToChangedArea = gMeasureOnly = gAnimationPass = gHitTestDepth = 0;
  // Emptied before the hot key handler goes in, so popup or tooltip hooks set by one test do not
  // survive into the next.
  gGuiHooks = GuiHooks{};
  gGuiHooks.handleHotKey = HandleHotKey;
  gGameStepHook = GameStep;
  gShowNotificationHook = ShowNotification;
  ResetControlIds();
}

// Compares whole entries, not prefixes: "SetStatusText " matches only a call that passed an empty
// text.
bool Called(const std::string& call) { return std::find(calls.begin(), calls.end(), call) != calls.end(); }

}  // namespace fakes

using fakes::calls;

// The world's colour tables, not built while the toolkit is tested alone.
u16 gControlOutlineColour = 0;

// Engine.
EngineHook gIdleHook = nullptr;
i32 gInFatalExit = 0;
DisplaySettings* gDisplaySettings = nullptr;
Preferences* gPreferences = nullptr;
i32 gEightBitMode = 0;
VideoModeEntry gModeTable[2][4];
Surface gScreen;
ChangedArea gChangedArea;
i32 gMeasureOnly = 0, gClipToChangedArea = 0, gAnimationPass = 0, gHitTestDepth = 0;

// An empty queue gives a zeroed event at once instead of waiting, so a loop reading from here ends
// only if the test queued the event that ends it.
InputEvent GetEvent() {
  if (fakes::queue.empty()) return InputEvent{};
  InputEvent e = fakes::queue.front();
  fakes::queue.pop_front();
  return e;
}
void PumpInput() {}
u32 PlatformTicks() { return 0; }  // no message of these tests needs a time
void GameStep() { calls.push_back("GameStep"); }
int SetColourDepth(int depth) {
  // Only records: gEightBitMode keeps its value, so a test that needs the other depth sets it by
  // hand.
  calls.push_back("SetColourDepth " + std::to_string(depth));
  return 1;
}
int ChangeScreenSize(int mode) {
  calls.push_back("ChangeScreenSize " + std::to_string(mode));
  return 1;
}
const char* GetText(i32 number) {
  // Points straight into autosaveText, so the result holds until the test assigns a new text.
  // Other numbers share one buffer, and the next such call overwrites the previous result.
  if (number == 2901) return fakes::autosaveText.c_str();
  fakes::gTextBuffer = "text " + std::to_string(number);
  return fakes::gTextBuffer.c_str();
}
// Stand-ins for loaded resources: distinct addresses, never dereferenced.
static char gFakeResources[16];
ImageBank* AcquireImageBank(const char* name) {
  calls.push_back(std::string("AcquireImageBank ") + name);
  // Slot 0 is kept for banks; ReleaseResource tells a bank from a font by this address.
  return reinterpret_cast<ImageBank*>(&gFakeResources[0]);
}
Font* AcquireFont(int number) {
  calls.push_back("AcquireFont " + std::to_string(number));
  // Maps a number to slots 1 to 10, so a font never shares the bank's slot: font 5 gets slot 6.
  // The number must not be negative.
  return reinterpret_cast<Font*>(&gFakeResources[number % 10 + 1]);
}
void ReleaseResource(void* object) {
  // A null object leaves no entry, so releasing nothing cannot be mistaken for a real release.
  if (object) calls.push_back(object == &gFakeResources[0] ? "ReleaseBank" : "ReleaseFont");
}
int PlaySound(const SoundDesc*, int, int, int, u32) { return -1; }
const SoundDesc* GetSoundTableRow(int) { return nullptr; }
void DrawRectFrame(Surface*, int, int, int, int, int, u32, int, int, int, int, int) {}
int ShowNotification(NotificationNode*) {
  calls.push_back("ShowNotification");
  return 1;
}

// Window manager and pointer.
GuiOptions* gGuiOptions = nullptr;
MousePointer* gMousePointer = nullptr;
i32 gRedrawPending[2] = {0, 0};
void MousePointer::SetDragImage(i32 on, i32, i32, i32, i32, i32, i32) { dragMode = on; }
void TrackPointerInWindow() {}
void ForgetMainMapView(const Control*) {}
bool IsWindowManagerRunning() { return true; }
void InvalidateRect(i32 left, i32 top, i32 right, i32 bottom) {
  // The counter and the list are separate records; a test that clears one between steps does not
  // reset the other.
  ++fakes::dirtyCount;
  fakes::dirtyRects.push_back(std::to_string(left) + "," + std::to_string(top) + "-" + std::to_string(right) + "," +
                              std::to_string(bottom));
}
bool IsRectDirty(i32, i32, i32, i32) { return false; }
bool NextClipRect(i32 left, i32 top, i32 right, i32 bottom, i32* l, i32* t, i32* r, i32* b, i32 n, Window*) {
  // Yields the whole rectangle for n = 1 and ends there, so a caller counting up from 1 draws once
  // and unclipped. The outputs stay untouched when it returns false.
  if (n != 1) return false;
  *l = left, *t = top, *r = right, *b = bottom;
  return true;
}
int SetStatusText(const char* text, i32, i32, i32, i32) {
  calls.push_back(std::string("SetStatusText ") + text);
  return 0;
}
int UpdateScreen(i32, i32) { return 0; }
void SetCentreMessage(const char* text, i32, i32) { calls.push_back(std::string("SetCentreMessage ") + text); }
int SaveNumberedScreenshot() {
  calls.push_back("SaveNumberedScreenshot");
  return 0;
}
int MessageBox(const char* text, i32 style, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  // Answers at once without a modal loop. The style comes before the text, as in "MessageBox 1
  // text 2246".
  calls.push_back("MessageBox " + std::to_string(style) + " " + text);
  return MB_BUTTON_SINGLE;
}

// Screens.
i32 gScreenMode = 0;
static int RecordScreen(InputEvent* msg) {
  // Stores a copy, so later changes to the caller's event do not alter the record. The handlers
  // below share this list, which therefore shows that a screen was reached but not which one.
  fakes::screenMessages.push_back(*msg);
  return fakes::screenResult;
}
int HandleMainScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleStationDetailScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleTrainDetailScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleCompanyDetailScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandlePlayerDetailScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleStationListScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleTrainListScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleCompanyListScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandlePlayerListScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleStockDetailScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleSetupScreen(InputEvent* msg) { return RecordScreen(msg); }
int HandleCampaignScreen(InputEvent* msg) { return RecordScreen(msg); }
void HandleScenarioOutcome() { calls.push_back("HandleScenarioOutcome"); }
void AskToQuitGame() { calls.push_back("AskToQuitGame"); }
void CloseFinishedMovieWindow() { calls.push_back("CloseFinishedMovieWindow"); }
void ShowYearEndReport() { calls.push_back("ShowYearEndReport"); }
i32 FindNewestNewsStory() { return 0; }
void ShowNewspaper(i32 story) { calls.push_back("ShowNewspaper " + std::to_string(story)); }

// Game state.
void PostGameCommand(const void* command) {
  GameCommandHeader h;
  // The size is read from the header first, since it decides how many bytes are kept; the caller's
  // command must be at least that long.
  memcpy(&h, command, sizeof h);
  const u8* bytes = static_cast<const u8*>(command);
  fakes::posted.emplace_back(bytes, bytes + h.size);
}
char gGameFileName[GAME_FILE_NAME_SIZE] = "";
int SaveGame(const char* name, i32) {
  fakes::savedGames.push_back(name);
  // Changes the current file name on purpose, so a test can tell whether the caller put the old
  // name back.
  strcpy(gGameFileName, "games/changed.gm2");
  return 1;
}
MapTool gMapTool = {};
int PromptChatMessage() {
  calls.push_back("PromptChatMessage");
  return 0;
}
