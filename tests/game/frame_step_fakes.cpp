/*
 * Lets a test run the frame step with nothing real behind it. Reset() puts the globals in a known
 * state, the test sets the inputs it cares about, and the fakes record in gLog what the step asks
 * for. ProcessCalendarEvents marks where a step begins; the AdvanceGameClock calls after it add up
 * to one entry, and PressWaits goes by their count. AdvanceGameClock also moves the minute and the
 * time of day, so the step sees its own progress.
 */
#include "frame_step_fakes.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

#include "engine/geometry.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "game/frame_step.h"
#include "game/game_main.h"
#include "game/notifications.h"
#include "gui/gui_hooks.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "gui/window_manager.h"
#include "mapview/map_renderer.h"
#include "mapview/viewport.h"
#include "net/session.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/company.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "world/map_cell.h"
#include "world/world_pools.h"

namespace stepfakes {

Log gLog;
std::vector<i32> gPresentControls;
i32 gHumans = 1;
i32 gGrant = 0;
i32 gPressBeforeSlice = -1;
i32 gMainZoom = 5;
std::vector<FakeImage> gImages;

namespace {
Viewport sMainView;
Preferences sPrefs;
alignas(Control) unsigned char sControlStorage[64];
}  // namespace

// Leaves a running single-player game at speed 3 on the main screen. gPreferences is null until
// this has run, so it must come before a test sets a preference or the step reads one.
void Reset() {
  gLog = Log{};
  gPresentControls.clear();
  gHumans = 1;
  gGrant = 0;
  gPressBeforeSlice = -1;
  gMainZoom = 5;
  gImages.clear();
  sPrefs = Preferences{};
  gPreferences = &sPrefs;
  gGameState = GameState{};
  gGameState.GameExists = 1;
  gGameState.Speed = 3;
  gScreenMode = SCREEN_MAIN;
  gModalDepth = 0;
  gMovieActive = 0;
  gCommandQueueBusy = 0;
  gCommandCatchUpMinute = 0;
  gScreenUpdateLock = 0;
  gAnimTick = 0;
  gPrevAnimTick = 0;
  gCampaignState = 0;
  gCampaignScroll = 0;
  gFarmSoundVolume = gJungleSoundVolume = gAirportNearby = 0;
  gViewChangeTime = 0;
  gAmbientUpdatePending = 0;
  gInfoPanelMode = 0;
  gFollowedTrainId = 0;
  // Zero, not the platform's present time: a test that goes through GameStep first marks the step
  // times as now, so that only the time it then advances counts.
  gLastStepTime = gClockStepTime = gPrevClockStepTime = 0;
  gForceStep = gHoldSteps = gStepSuspendCount = gStepRunning = 0;
  gTickAccumMs = gTickBaseMs = 0;
  gMapAnimTick = gPrevMapAnimTick = 0;
  gMapDrawSuspend = gQuickMapRedraw = 0;
}

}  // namespace stepfakes

using namespace stepfakes;

// Engine.
Preferences* gPreferences = nullptr;
GameState gGameState;
i32 gAnimTick = 0;
i32 gPrevAnimTick = 0;
// An empty area is inside out, so the first image measured sets all four sides: one at 10,10 turns
// it into 10,10,19,19. Starting from zeros would stretch the area to the top left corner.
ChangedArea gChangedArea = {10000, 10000, -1, -1};
i32 gMeasureOnly = 0;
i32 gClipToChangedArea = 0;
i32 gAnimationPass = 0;
void ResetChangedArea() { gChangedArea = {10000, 10000, -1, -1}; }
void IdlePump() {}
i32 LocalRandomRange(i32 lo, i32) { return lo; }
int PlaySound(const SoundDesc* sound, int, int volume, int, u32) {
  gLog.sounds.push_back({sound->name, volume});
  return 1;
}
const char* GetText(i32) { return "%1 frames, %2 ms"; }
char* FormatNumber(char* dest, int capacity, f64 value, i32, i32, i32) {
  snprintf(dest, capacity, "%.1f", value);
  return dest;
}
char* FormatText(char* dest, int capacity, const char* format, const char* a1, const char* a2, const char*,
                 const char*, const char*, const char*, const char*, const char*) {
  std::string s = format;
  for (auto [key, value] : {std::pair{"%1", a1}, std::pair{"%2", a2}}) {
    const size_t at = s.find(key);
    if (at != std::string::npos && value) s.replace(at, 2, value);
  }
  snprintf(dest, capacity, "%s", s.c_str());
  return dest;
}
namespace {
bool sStepAdvanced = false;  // the step has called AdvanceGameClock
i32 sSlicesThisStep = 0;
}  // namespace
void ProcessCalendarEvents() {
  ++gLog.calendarWalks;
  sStepAdvanced = false;
  sSlicesThisStep = 0;
}
void PumpInput() {}
// At least, not equal, so a press once due keeps waiting. With 2 the answer is no after zero or
// one slice and yes from two on.
bool PressWaits() { return gPressBeforeSlice >= 0 && sSlicesThisStep >= gPressBeforeSlice; }

// Window manager.
i32 gScreenUpdateLock = 0;
i32 gModalDepth = 0;
i32 gMainMapViewId = 253;
int UpdateScreen(i32, i32) {
  ++gLog.screenUpdates;
  return 0;
}
void RepaintAllWindows() {
  ++gLog.repaints;
  // A repaint is counted whatever the flags, but the area grows only while both are set, as in a
  // measuring pass.
  if (!gAnimationPass || !gMeasureOnly) return;
  for (const FakeImage& image : gImages) {
    if (!image.animated || image.period <= 0) continue;
    // Whole-number division gives the frame: from tick 0 to 1 an image of period 50 stays on frame
    // 0 and is skipped, while one of period 1 changes frame and widens the area.
    if (gAnimTick / image.period == gPrevAnimTick / image.period) continue;
    gChangedArea.left = std::min(gChangedArea.left, image.x);
    gChangedArea.top = std::min(gChangedArea.top, image.y);
    gChangedArea.right = std::max(gChangedArea.right, image.x + 9);
    gChangedArea.bottom = std::max(gChangedArea.bottom, image.y + 9);
  }
}
void RedrawMapViews() { ++gLog.mapRedraws; }
void InvalidateRect(i32 l, i32 t, i32 r, i32 b) { gLog.invalidated.push_back({l, t, r, b}); }
i32 InvalidateMapViewRect() { return 0; }
// The storage never holds a constructed Control, so the pointer is good only for a test against
// null.
Control* FindControl(i32 id) {
  const bool present = std::find(gPresentControls.begin(), gPresentControls.end(), id) != gPresentControls.end();
  return present ? reinterpret_cast<Control*>(sControlStorage) : nullptr;
}
Control* FindMainMapView() { return nullptr; }
Viewport* GetMainMapViewState() {
  if (gMainZoom < 0) return nullptr;
  sMainView.zoom = gMainZoom;
  return &sMainView;
}
void SetDebugText(const char* text, i32) { gLog.debugTexts.push_back(text); }
int SendGuiMessage(i32, i32, intptr_t, intptr_t) { return 1; }
GuiHooks gGuiHooks = {};
i32 ListBox::GetValue(i32) const { return 0; }
void MoviePlayer::Step(i32) {}

// Screens.
i32 gScreenMode = 0;
i32 gMovieActive = 0;
i32 gFollowedTrainId = 0;
i32 gMainListMode = 0;
u32 gInfoPanelTime = 0;
i32 gInfoPanelMode = 0;
i32 gInfoPanelObject = 0;
i32 gCampaignScroll = 0;
u8 gCampaignState = 0;
void ExpireTickerLines(i32) {}
void ShowStatusDate() {}
void ShowStatusMoney() {}
void SetInfoPanelMode(i32 mode, i32 object, i32 a, i32 b) { gLog.panelModes.push_back({mode, object, a, b}); }
void BroadcastPing() {}

// Map display.
i32 gMapAnimTick = 0;
i32 gPrevMapAnimTick = 0;
i32 gMapDrawSuspend = 0;
i32 gQuickMapRedraw = 0;
u32 gViewChangeTime = 0;
i32 gAmbientUpdatePending = 0;
i32 gFarmSoundVolume = 0;
i32 gJungleSoundVolume = 0;
i32 gAirportNearby = 0;
void UpdateAmbientSounds(i32, i32) {}
void UpdateTrainSounds(i32, i32) {}

// Simulation and world.
i32 gCommandQueueBusy = 0;
i32 gCommandCatchUpMinute = 0;
i32 gMapWidth = 0;
i32 gMapHeight = 0;
i32 ProcessCommandQueue() { return 0; }
i32 CountHumanPlayers() { return gHumans; }
i32 GetGrantedMinute(i32) { return gGrant; }
void AdvanceGameClock(u32 minutes) {
  gLog.clockSlices.push_back(minutes);
  // Slices after a step's first add to its entry: 840, 39 times 1440 and 600 make one entry of
  // 57600. After gLog is emptied the calendar walk has to come first and clear the flag, or back()
  // could meet an empty vector.
  if (sStepAdvanced)
    gLog.clockAdvances.back() += minutes;
  else
    gLog.clockAdvances.push_back(minutes);
  sStepAdvanced = true;
  ++sSlicesThisStep;
  gGameState.Minute += static_cast<i32>(minutes);
  // The time of day, which the step's slices follow.
  const u32 time = (gGameState.Date.hour * 60u + gGameState.Date.minute + minutes) % 1440u;
  // Only the hour and minute move; day and month stay. From 10:00, 840 minutes give 600 + 840 =
  // 1440, which wraps to 0:00.
  gGameState.Date.hour = static_cast<u8>(time / 60);
  gGameState.Date.minute = static_cast<u8>(time % 60);
}
Train* GetTrain(int) { return nullptr; }
Station* GetStation(int) { return nullptr; }
Company* GetCompany(int) { return nullptr; }
TrainCar* GetTrainCar(int) { return nullptr; }
i32 CountTrainCars(const Train*) { return 0; }
i32 GetNextStopStationId(const Train*) { return 0; }
i32 GetNextCompanyStation(const Company*, i32) { return 0; }
