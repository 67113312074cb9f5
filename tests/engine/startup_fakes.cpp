/*
 * Link-time fakes: the code under test calls these functions in place of the real modules, and
 * many of them only append their name to one shared log. Others answer from knobs in the fakes
 * namespace, such as the folder names, the message box result or the pan offset, or keep a copy of
 * what they were given. The globals those modules own are defined here as well. A test calls Reset
 * first, then sets its knobs, runs the code and reads the log, often through CallsMatching. Reset
 * has to come first because it also clears the knobs and the engine's hooks.
 */
#include "startup_fakes.h"

#include <cstdlib>
#include <cstring>

#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/file_slot.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/sound.h"
#include "engine/tarn/tarn.h"
#include "engine/video.h"
#include "engine/frame_pacing.h"
#include "game/frame_step.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "gui/gui_hooks.h"
#include "gui/layout_file.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "world/world_engine.h"

namespace fakes {

std::vector<std::string> calls;
std::map<int, std::string> texts;
std::set<std::string> packItems;
std::string prefsDir, installDir, cdDir;
// Holds one byte copy for each posted command, header included, in posting order.
std::vector<std::vector<u8>> postedCommands;
std::vector<std::pair<i32, i32>> viewportOrigins;
int panX = 0, panY = 0;
bool hasMainView = false;
int messageBoxResult = MB_BUTTON_SECOND;
// Lets a test act from inside a running loop, for example to queue an event or change state at the
// moment the network is polled. Empty means PollNetwork just logs.
std::function<void()> onPollNetwork;
bool preferenceHooksAtLoad = false;
bool quitAsksFirst = false;

// The one view that GetMainMapViewState hands out while hasMainView is set. Reset assigns over it,
// so its address stays the same for the whole run.
static Viewport gFakeView;

// The log, knobs and engine globals outlive a single test, so whatever one test leaves behind
// would reach the next one without this.
void Reset() {
  calls.clear();
  texts.clear();
  packItems.clear();
  prefsDir.clear();
  installDir.clear();
  cdDir.clear();
  postedCommands.clear();
  viewportOrigins.clear();
  panX = panY = 0;
  hasMainView = false;
  messageBoxResult = MB_BUTTON_SECOND;
  onPollNetwork = nullptr;
  gFakeView = Viewport{};
  gGameInitCount = 0;
  gEngineCount = 0;
  // A hook left from an earlier test could call into objects that no longer exist.
  gIdleHook = gExitHook = gPixelFormatHook = gDisplayChangeHook = nullptr;
  gInputHooks = InputHooks{};
  gPreferencesHooks = PreferencesHooks{};
  gPaletteRefreshHook = nullptr;
  gFlushScreenRectHook = nullptr;
  gGameStepHook = nullptr;
  gStepForRedrawHook = nullptr;
  gShowNotificationHook = nullptr;
  preferenceHooksAtLoad = false;
  quitAsksFirst = false;
  gFatalTextHook = GetText;  // as after LoadLanguage
  gIdleSuspendCount = 0;
  gInputIdleCounter = 0;
  gLanguage = 0;
  gGameState.Speed = 0;
  gMovieActive = 0;
  gShrinkMode = 0;
  gInputFlags = 0;
  gSpeedBeforeIconify = 0;
  // Events and held keys belong to the input queue and not to the log, so they are emptied
  // separately.
  ClearEvents();
  for (HeldKey& key : gHeldKeys) key = HeldKey{};
  // The block comes from calloc in LoadPreferences, or is null, which free accepts. Setting the
  // pointer to null makes the next LoadPreferences allocate a new zeroed block and guards against
  // a second free.
  free(gPreferences);
  gPreferences = nullptr;
  free(gDisplaySettings);
  gDisplaySettings = nullptr;
  gGuiHooks = GuiHooks{};
}

// Returns copies, so the result stays valid after the log grows or is cleared. Order and repeats
// are kept, which lets a test compare a whole start-up or shutdown sequence while ignoring
// unrelated calls.
std::vector<std::string> CallsMatching(std::initializer_list<const char*> prefixes) {
  std::vector<std::string> out;
  for (const std::string& call : calls) {
    for (const char* prefix : prefixes) {
      // Searching backwards from position 0 can match only at the start of the name. The prefix
      // "InitDisplay" therefore picks up both "InitDisplay(0)" and "InitDisplay(1)".
      if (call.rfind(prefix, 0) == 0) {
        out.push_back(call);
        // Without the break, a call that fits two prefixes would be listed twice.
        break;
      }
    }
  }
  return out;
}

static void Log(const char* name) { calls.emplace_back(name); }

}  // namespace fakes

using fakes::Log;

// Port library.
int tarn_configbool(const char*) { return 0; }
// The pointer goes straight into the knob's string, so it is good only until a test or Reset
// changes that string. The two folder functions below work the same way.
const char* tarn_prefsdir() { return fakes::prefsDir.c_str(); }
const char* tarn_installdir() { return fakes::installDir.c_str(); }
const char* tarn_cdromdir() { return fakes::cdDir.c_str(); }
// An empty cdDir stands for having no CD folder, so tarn_setcdromdir with a non-empty path also
// turns this answer to 1.
int tarn_hascdromdir() { return fakes::cdDir.empty() ? 0 : 1; }
void tarn_setcdromdir(const char* path) { fakes::cdDir = path; }
// Answers 0 and leaves the caller's buffer unwritten.
int tarn_getmountpoint(const char*, char*, int) { return 0; }
void tarn_togglegrab() { Log("tarn_togglegrab"); }

// Language.
i32 gLanguage = 0;
// Looks up with find so that asking for an unknown number adds no entry. A text set by the test
// wins; otherwise 2938 gives "Fatal Error" and other numbers give an empty string, never null. The
// pointer stays valid until that entry is changed or texts is cleared.
const char* GetText(i32 number) {
  auto it = fakes::texts.find(number);
  if (it != fakes::texts.end()) return it->second.c_str();
  return number == 2938 ? "Fatal Error" : "";
}
void LoadLanguage() { Log("LoadLanguage"); }
void UnloadLanguage() { Log("UnloadLanguage"); }

// Preferences.
Preferences* gPreferences = nullptr;
PreferencesHooks gPreferencesHooks = {};
void LoadPreferences() {
  Log("LoadPreferences");
  // Sampled at the moment of the call, so a test can prove that the hooks were installed before
  // loading and not merely at some later point.
  fakes::preferenceHooksAtLoad = gPreferencesHooks.resetGuiOptions != nullptr;
  // Existing blocks are kept, so values a test put there before start-up survive the load.
  if (!gPreferences) gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  if (!gDisplaySettings) ResetDisplaySettings();
}
void SavePreferences() { Log("SavePreferences"); }
void FreePreferences() {
  Log("FreePreferences");
  free(gPreferences);
  gPreferences = nullptr;
}

// Packs, slots.
void OpenDataPacks() { Log("OpenDataPacks"); }
void CloseDataPacks() { Log("CloseDataPacks"); }
int PackItemExists(const char* name) { return fakes::packItems.count(name) ? 1 : 0; }
void PushPackPosition() { Log("PushPackPosition"); }
void PopPackPosition() { Log("PopPackPosition"); }
void CloseAllFileSlots() { Log("CloseAllFileSlots"); }

// Video.
i32 gScreenSizes[4][2] = {{640, 480}, {1024, 768}, {800, 600}, {640, 480}};
i32 gShrinkMode = 0;
int InitDisplay(int setMode) {
  // The argument becomes part of the logged name so that tests can tell the two kinds of call
  // apart.
  Log(setMode ? "InitDisplay(1)" : "InitDisplay(0)");
  return 1;
}
void CloseDisplay() { Log("CloseDisplay"); }
void LogDesktopInfo() { Log("LogDesktopInfo"); }
void GetPanOffset(int* x, int* y) {
  *x = fakes::panX;
  *y = fakes::panY;
}
void PresentRect(int, int, int, int) { Log("PresentRect"); }
int ToggleFullScreen() {
  Log("ToggleFullScreen");
  return 1;
}

// Sound and CD.
void OpenSound() { Log("OpenSound"); }
void CloseSound() { Log("CloseSound"); }
void ServiceSounds() { Log("ServiceSounds"); }
void ShowSplash() { Log("ShowSplash"); }
i32 gCdDriveIndex = 0;
void OpenCdAudio() { Log("OpenCdAudio"); }
void CloseCdAudio() { Log("CloseCdAudio"); }
void StartCdMusic(int) { Log("StartCdMusic"); }
void PauseCdMusic() { Log("PauseCdMusic"); }
void ResumeCdMusic() { Log("ResumeCdMusic"); }
void UpdateCdMusic() { Log("UpdateCdMusic"); }

// The frame step and the calendar pass.
void GameStep() { Log("GameStep"); }
void ResetAmbientSoundTimer() { Log("ResetAmbientSoundTimer"); }
i32 QuitAsksFirst() { return fakes::quitAsksFirst ? 1 : 0; }
void UpdateInfoPanelView() { Log("UpdateInfoPanelView"); }
void CentreViewOnObject(Control*, i32, i32, i32, i32) { Log("CentreViewOnObject"); }
void StepForRedraw(i32) { Log("StepForRedraw"); }
int ShowNotification(NotificationNode*) { return 1; }

// Window toolkit.
i32 gScreenUpdateLock = 0;
i32 gMainMapViewId = 0;
i32 gPaintingDepth = 0;
i32 gModalDepth = 0;
MousePointer* gMousePointer = nullptr;
GuiOptions* gGuiOptions = nullptr;
i32 gSoftwarePointer = 0;
char gSetupLayoutName[12] = "";
void ResetGuiOptions() { Log("ResetGuiOptions"); }
void RedrawControlsOfType(i32, i32, i32, i32, i32) { Log("RedrawControlsOfType"); }
void RequestPaletteRefresh() { Log("RequestPaletteRefresh"); }
void FlushScreenRect(i32, i32, i32, i32) { Log("FlushScreenRect"); }
int DispatchMessage(InputEvent*) { return 1; }
int DispatchGuiMessage(InputEvent* msg) {
  // The pixel format message gets its own log entry; the prefix "DispatchGuiMessage" still matches
  // both.
  Log(msg->type == MSG_PIXEL_FORMAT_CHANGED ? "DispatchGuiMessage(154)" : "DispatchGuiMessage");
  return 1;
}
// Takes its message from the input queue's GetEvent, so events a test queues arrive by the same
// path as in the main loop.
void GetGuiMessage(InputEvent* msg) { *msg = GetEvent(); }
int HandleHotKey(InputEvent*) { return 1; }
void InitWindowManager() { Log("InitWindowManager"); }
void ShutdownWindowManager() { Log("ShutdownWindowManager"); }
void FlushPendingRedraw() {}
int UpdateScreen(i32, i32) {
  Log("UpdateScreen");
  return 0;
}
int SetStatusText(const char*, i32, i32, i32, i32) {
  Log("SetStatusText");
  return 0;
}
Viewport* GetMainMapViewState() { return fakes::hasMainView ? &fakes::gFakeView : nullptr; }
MousePointer::MousePointer() {}
MousePointer::~MousePointer() {}
void MousePointer::Hide(i32) {}
void MousePointer::Show(i32) {}
void MousePointer::SetShape(i32) { Log("MousePointer::SetShape"); }
void MousePointer::Update(i32) { Log("MousePointer::Update"); }
void MousePointer::ResetSaveBuffer() { Log("MousePointer::ResetSaveBuffer"); }
// Returns at once with the test's chosen button; nothing is drawn and neither callback runs.
int MessageBox(const char*, i32, i32, i32, char*, i32, i32, MessageBoxDrawCallback, MessageBoxCallback, i32, i32) {
  Log("MessageBox");
  return fakes::messageBoxResult;
}

// Map display.
RasterizerSettings* gRasterizerSettings = nullptr;
void ResetRasterizerSettings() { Log("ResetRasterizerSettings"); }
void InitTerrainRasterizer() { Log("InitTerrainRasterizer"); }
void ShutdownTerrainRasterizer() { Log("ShutdownTerrainRasterizer"); }
int DrawViewport(Viewport*, Surface*, i32, i32, i32, i32, i32, i32) { return 0; }
void RegisterViewport(Viewport*) {}
void UnregisterViewport(Viewport*) {}
void ScrollViewport(Viewport*, i32, i32) {}
// Changes the view as well as recording the call, so code that reads the origin back sees the new
// position. Setting the same origin twice gives two entries.
void SetViewportOrigin(Viewport* view, i32 x, i32 y) {
  view->originX = x;
  view->originY = y;
  fakes::viewportOrigins.emplace_back(x, y);
}
void AddViewportDirtyCells(Viewport*, i32, i32, i32, i32) {}

// World.
int InitWorldEngine() {
  Log("InitWorldEngine");
  return 0;
}
void ShutdownWorld() { Log("ShutdownWorld"); }
void RefreshTerrainBankColours() { Log("RefreshTerrainBankColours"); }
void LoadTerrainColours() { Log("LoadTerrainColours"); }
void BuildShadeTables() { Log("BuildShadeTables"); }
void InitGradeColourRamps() { Log("InitGradeColourRamps"); }
void InitFixedColours() { Log("InitFixedColours"); }
// Reports no hit and leaves both output cells unwritten, so callers must not read them after
// false.
bool PickCellAtScreen(Viewport*, i32, i32, i32*, i32*, i32) { return false; }
i32 ProjectCellPoint(Viewport*, i32, i32, i32, i32, i32*, i32*) { return 0; }

// Screens.
i32 gScreenMode = 0;
ScreenHooks gScreenHooks = {};
i32 gMovieActive = 0;
void SetMainViewLayout(i32) { Log("SetMainViewLayout"); }
// Answers 1 but never runs the procedure passed to it, so whatever should follow the movie does
// not happen here.
int PlayMovie(i32, MovieAfterProc) {
  Log("PlayMovie");
  return 1;
}
void ShowTooltip(i32, i32, const char*) {}
int ShowInfoPopup(i32, i32, i32, i32) { return 0; }
const char* GetCampaignScenarioName(i32 index) { return index == 0 ? "camp00" : "camp01"; }

// Simulation.
void PostGameCommand(const void* command) {
  GameCommandHeader header;
  // The untyped pointer promises no alignment, so the header is copied out instead of being read
  // through a cast.
  memcpy(&header, command, sizeof header);
  const u8* bytes = static_cast<const u8*>(command);
  fakes::postedCommands.emplace_back(bytes, bytes + header.size);
}

// Network.
void ShowSetupScreen() { Log("ShowSetupScreen"); }
void PollNetwork() {
  Log("PollNetwork");
  // Runs after the log entry, so calls made by the hook appear behind "PollNetwork".
  if (fakes::onPollNetwork) fakes::onPollNetwork();
}
