/*
 * Starts the program's modules, runs the endless message loop, and provides the callbacks through
 * which lower layers reach the game. GameInit and GameShutdown share one nesting count, so only
 * the outermost pair does the work. After that, control goes from the setup screen and intro into
 * a loop that handles one message per pass. Long operations call IdlePump instead, which keeps
 * input, pointer, network and sound going without dispatching messages. The disc search sets the
 * drive index that the scenario check reads, and the disc prompt passes its answer through a
 * file-level flag.
 */
#include "game/game_main.h"

#include <fcntl.h>
#include <unistd.h>

#include <SDL.h>

#include <cstdio>
#include <cstring>

#include "engine/cd_music.h"
#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/search_roots.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "engine/tarn/tarn.h"
#include "engine/video.h"
#include "game/frame_step.h"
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

// Raised by each GameInit and lowered by each GameShutdown. Modules start on the step from 0 to 1
// and stop on the step from 1 to 0.
i32 gGameInitCount = 0;

namespace {

// Idle pump state.
i32 gIdleNesting = 0;
// Tick of the last pump that got past the nesting test; a nested call measures its 100 ms from
// here.
u32 gIdleLastRun = 0;
// This and the next are deadlines in platform ticks. They are tested by the sign of a 32-bit
// difference, so they survive counter wrap: with now = 5 and a deadline of 0xFFFFFFF0 the
// difference is 21, which counts as passed.
u32 gNextPointerRefresh = 0;
u32 gNextStatusRefresh = 0;

// Disc prompt: set by the first button, read by the box's message callback.
i32 gDiscRetry = 0;

// The middle-button drag of the main map view.
Viewport* gDragView = nullptr;
// Pointer position at the press and view origin at that moment. Both stay fixed for the whole
// drag.
i32 gDragPressX = 0, gDragPressY = 0;
i32 gDragOriginX = 0, gDragOriginY = 0;

// The input queue's questions and the speed command it posts.
i32 GameSpeed() { return gGameState.Speed; }
i32 MoviePlaying() { return gMovieActive; }
void PostSpeedStep(i32 step) {
  u8 command[CMD_SET_SPEED_SIZE];
  InitGameCommand(command, CMD_SET_SPEED, CMD_SET_SPEED_SIZE);
  // The step is the single payload byte right after the header. It goes through i8 to keep its
  // sign bits, so -1 is stored as 0xFF.
  command[sizeof(GameCommandHeader)] = static_cast<u8>(static_cast<i8>(step));
  PostGameCommand(command);
}

}  // namespace

void SetFpuDoublePrecision() {
#if defined(__x86_64__) || defined(__i386__)
  unsigned short control;
  __asm__ volatile("fnstcw %0" : "=m"(control));
  // Only bits 8 and 9 change; rounding mode and exception masks are kept. For example 0x037F
  // becomes 0x027F.
  control = static_cast<unsigned short>((control & ~0x0300u) | 0x0200u);  // precision control: 53 bits
  __asm__ volatile("fldcw %0" : : "m"(control));
#endif
}

void GameMain() {
  GameInit();
  if (gMousePointer) gMousePointer->Hide(0);
  // Held above zero while the setup screen runs. The calendar pass, among others, refuses to run
  // while this lock is set.
  ++gScreenUpdateLock;
  PauseCdMusic();
  ShowSetupScreen();
  // Set to zero outright rather than decremented, so no hold taken during setup outlasts it.
  gScreenUpdateLock = 0;
  PlayIntroMovie();
  ShowSplash();
  if (gMousePointer) {
    gMousePointer->Show(0);
    gMousePointer->SetShape(0);
    gMousePointer->Show(1);
    gMousePointer->Show(1);
  }
  ResumeCdMusic();
  StartCdMusic(0);
  for (;;) RunMainLoopPass();
}

// A key-down of a speed key, which HandleHotKey takes.
static bool IsSpeedKey(const InputEvent& msg) {
  if (msg.type != MSG_KEYDOWN) return false;
  switch (msg.a) {
    case KEY_PAUSE:
    case KEY_MINUS:
    case KEY_EQUALS:
    case KEY_KP_MINUS:
    case KEY_KP_PLUS:
      return true;
    default:
      return false;
  }
}

// Only looks through the queue and removes nothing, so the press found here is still delivered by
// a later pass.
bool PressWaits() {
  for (i32 i = 0; i < gInputCount; ++i) {
    const InputEvent& e = gInputQueue[i];
    if (e.type == MSG_LBUTTONDOWN || e.type == MSG_RBUTTONDOWN || IsSpeedKey(e)) return true;
  }
  return false;
}

void RunMainLoopPass() {
  PumpInput();
  InputEvent msg;
  GetGuiMessage(&msg);
  InputEvent copy = msg;
  DispatchMessage(&copy);
  FlushPendingRedraw();
}

// Picks the language from two known texts; each later test overrides the earlier ones.
static void GuessLanguage() {
  const char* t28 = GetText(28);
  const char* t67 = GetText(67);
  auto has = [](const char* text, const char* word) { return FindText(text, word, 0) != nullptr; };
  // If no test matches, gLanguage keeps the value it had on entry. The texts must already be
  // loaded, which is why GameInit calls this after LoadLanguage.
  if (has(t28, "Echec") || has(t67, "ce nouveau")) gLanguage = 2;
  if (has(t28, "Vorsitzenden") || has(t67, "neues")) gLanguage = 1;
  if (has(t28, "Fallimento") || has(t67, "disponsibile una nuova")) gLanguage = 3;
  if (has(t28, "Fracaso") || has(t67, "un nuevo edificio")) gLanguage = 4;
}

void InstallGameHooks() {
  gInputHooks = InputHooks{.gameSpeed = GameSpeed,
                           .postSpeedStep = PostSpeedStep,
                           .moviePlaying = MoviePlaying,
                           .beginMapDrag = BeginMapDrag,
                           .dragMapView = DragMapView,
                           .endMapDrag = EndMapDrag,
                           .asksBeforeQuit = QuitAsksFirst};
  // The first three members are addresses of the live records, so whatever is written through them
  // changes the settings the game itself uses.
  gPreferencesHooks = PreferencesHooks{.guiOptions = &gGuiOptions,
                                       .rasterizerSettings = &gRasterizerSettings,
                                       .softwarePointer = &gSoftwarePointer,
                                       .resetGuiOptions = ResetGuiOptions,
                                       .resetRasterizerSettings = ResetRasterizerSettings,
                                       .redrawControlsOfType = RedrawControlsOfType,
                                       .setMainViewLayout = SetMainViewLayout,
                                       .updateScreen = UpdateScreen};
  gPaletteRefreshHook = RequestPaletteRefresh;
  gFlushScreenRectHook = FlushScreenRect;
  gGameStepHook = GameStep;
  gStepForRedrawHook = StepForRedraw;
  gShowNotificationHook = ShowNotification;
  gScreenHooks = ScreenHooks{.requireScenarioDisc = RequireScenarioDisc,
                             .resetAmbientSoundTimer = ResetAmbientSoundTimer,
                             .updateInfoPanelView = UpdateInfoPanelView,
                             .centreViewOnObject = CentreViewOnObject};
}

void BeginMapDrag(i32 x, i32 y) {
  // Without a main map view no drag starts, and later moves find no view to scroll.
  Viewport* view = GetMainMapViewState();
  if (!view) return;
  gDragView = view;
  gDragPressX = x;
  gDragPressY = y;
  gDragOriginX = view->originX;
  gDragOriginY = view->originY;
}

void DragMapView(i32 x, i32 y) {
  if (!gDragView) return;
  // Computed from the press rather than from the previous move, so errors cannot add up. With the
  // press at x = 300, an origin of 1000 and the pointer now at 280, the new origin is 1020: the
  // map follows the pointer.
  SetViewportOrigin(gDragView, gDragOriginX + (gDragPressX - x), gDragOriginY + (gDragPressY - y));
}

void EndMapDrag() { gDragView = nullptr; }

void GameInit() {
  // The count rises on every call, but the block runs only when it was 0. Each call therefore
  // needs its own GameShutdown.
  if (gGameInitCount++ == 0) {
    gGuiHooks.handleHotKey = HandleHotKey;
    InstallGameHooks();
    LoadLanguage();
    GuessLanguage();
    LoadPreferences();
    // forced800 marks an 800 mode to be undone at the next start: the mode goes back to 1024 and
    // the mark is cleared, so this happens once. It needs the preferences loaded just above.
    if (gPreferences && gPreferences->forced800) {
      if (gPreferences->fullScreen800 || (gDisplaySettings && gDisplaySettings->screenMode == SCREEN_MODE_800)) {
        gPreferences->fullScreen800 = 0;
        if (gDisplaySettings) gDisplaySettings->screenMode = SCREEN_MODE_1024;
      }
      gPreferences->forced800 = 0;
    }
    // Negative means no search has been made yet; FindGameDisc replaces it with 0 or higher.
    gCdDriveIndex = -1;
    // Checked before the engine starts, because the program cannot go on without this data pack.
    if (!OpensUnderSearchRoots("./data/fvn.pk2")) FatalExit(GetText(2930));
    FindGameDisc();
    EngineInit();
    InitWindowManager();
    InitTerrainRasterizer();

    gGuiHooks.drawViewport = DrawViewport;
    gGuiHooks.showTooltip = ShowTooltip;
    gGuiHooks.showInfoPopup = ShowInfoPopup;
    gGuiHooks.unregisterViewport = UnregisterViewport;
    gGuiHooks.registerViewport = RegisterViewport;
    gGuiHooks.scrollViewport = ScrollViewport;
    gGuiHooks.setViewportOrigin = SetViewportOrigin;
    gGuiHooks.addViewportDirtyCells = AddViewportDirtyCells;
    gGuiHooks.pickCellAtScreen = PickCellAtScreen;
    gGuiHooks.projectCellPoint = ProjectCellPoint;
    gMainMapViewId = 253;

    // These callbacks work on the window manager, the rasterizer's colours and the sound, so they
    // are installed only after those modules have started.
    gIdleHook = IdlePump;
    gPixelFormatHook = RebuildColourTables;
    gExitHook = GameShutdown;
    gDisplayChangeHook = RepaintAll;

    InitWorldEngine();

    // The last choice when the pack holds neither alternative; setupg.win is preferred over
    // setup.win.
    const char* layout = "set.win";
    if (PackItemExists("setupg.win")) {
      layout = "setupg.win";
    } else if (PackItemExists("setup.win")) {
      layout = "setup.win";
    }
    snprintf(gSetupLayoutName, sizeof gSetupLayoutName, "%s", layout);
  }
  // Outside the first-call block, so nested calls also bring the preference into line with the
  // current screen mode.
  if (gPreferences && gDisplaySettings && gDisplaySettings->screenMode == SCREEN_MODE_800) {
    gPreferences->fullScreen800 = 1;
  }
}

void GameShutdown() {
  if (gGameInitCount <= 0) return;
  // The count drops before anything is torn down, so a second call made during the shutdown
  // returns at the test above.
  if (--gGameInitCount > 0) return;
  ShutdownWorld();
  UnloadLanguage();
  FreePreferences();
  ShutdownWindowManager();
  ShutdownTerrainRasterizer();
  EngineShutdown();
}

void IdlePump() {
  if (gIdleSuspendCount) return;
  u32 now = PlatformTicks();
  // An outermost call is never throttled; only a pump entered from within another one must wait
  // 100 ms. The unsigned subtraction stays right across counter wrap.
  if (gIdleNesting && now - gIdleLastRun < 100) return;
  gIdleLastRun = now;
  ++gIdleNesting;
  // Matched by PopPackPosition at the end. Both early returns come before it, so the pair stays
  // balanced.
  PushPackPosition();
  PumpInput();
  // The pointer is left alone while painting or a clipped or animation pass is under way, and
  // otherwise refreshed at most every 15 ms.
  if (!gClipToChangedArea && !gAnimationPass && static_cast<i32>(now - gNextPointerRefresh) >= 0 &&
      gPaintingDepth == 0 && gMousePointer) {
    gNextPointerRefresh = now + 15;
    // The pump can be called in the middle of a measuring pass. Measuring is switched off for the
    // pointer update and the caller's value is then restored.
    i32 measureOnly = gMeasureOnly;
    gMeasureOnly = 0;
    gMousePointer->Update(0);
    gMeasureOnly = measureOnly;
  }
  if (static_cast<i32>(now - gNextStatusRefresh) > 0) {
    gNextStatusRefresh = now + 1000;
    SetStatusText("", 0, 1, 0, -1);
  }
  PollNetwork();
  ServiceSounds();
  UpdateCdMusic();
  PopPackPosition();
  --gIdleNesting;
}

int FindGameDisc() {
  // Stays 0 when no drive matches, so 0 alone does not prove that the disc was found; it does let
  // RequireScenarioDisc go on to prompt.
  gCdDriveIndex = 0;
  int drives = SDL_CDNumDrives();
  for (int i = 0; i < drives; ++i) {
    const char* device = SDL_CDName(i);
    if (!device) continue;
    char mount[4096];
    // Any result other than 1 skips the drive.
    if (tarn_getmountpoint(device, mount, sizeof mount) != 1) continue;
    // A mount point too long for the buffer is cut by FormatText and then simply not found.
    char path[4096 + 32];
    FormatText(path, sizeof path, "%s/anim/cve06.mjpg", mount);
    // Opened only to prove that the file is readable, then closed at once. The first drive that
    // passes wins and ends the search.
    int fd = open(path, O_RDONLY);
    if (fd < 0) continue;
    close(fd);
    tarn_setcdromdir(mount);
    gCdDriveIndex = i;
    break;
  }
  return 2;
}

int ScenarioFileExists(int index) {
  const char* name = GetCampaignScenarioName(index);
  if (!name) return 0;
  char relative[512];
  // Entry 0 uses the .map extension and all later ones .mp2. A path that does not fit counts as a
  // missing file instead of being tried in cut form.
  int n = snprintf(relative, sizeof relative, "%s/%s%s", "maps", name, index == 0 ? ".map" : ".mp2");
  if (n < 0 || n >= static_cast<int>(sizeof relative)) return 0;
  return OpensUnderSearchRoots(relative);
}

int RequireScenarioDisc(int index) {
  // Before any disc search the answer is 0, without a prompt.
  if (gCdDriveIndex < 0) return 0;
  if (ScenarioFileExists(index)) return 1;
  char text[1024];
  FormatText(text, sizeof text, GetText(3999));
  for (;;) {
    // The search is repeated on each round, since the player may have put the disc in while the
    // box was open.
    FindGameDisc();
    if (ScenarioFileExists(index)) return 1;
    // Must be cleared before each box; left at 1, it would make the filter end the new box on its
    // first message.
    gDiscRetry = 0;
    if (MessageBox(text, 7, -1, -1, nullptr, 0, -1, nullptr, FilterDiscPromptMessage, 0, 0) == MB_BUTTON_SECOND) return 0;
  }
}

int FilterDiscPromptMessage(Window*, InputEvent* msg) {
  // The click on the first button only sets the flag. The message after it is rewritten here to
  // end the box, and the caller then searches again, because only the second button's result means
  // giving up.
  if (gDiscRetry) {
    msg->type = MSG_END_MODAL;
    return 1;
  }
  if (msg->type == MSG_CLICK && msg->id == MB_BUTTON_FIRST) {
    gDiscRetry = 1;
    return 0;
  }
  return 1;
}

void PlayIntroMovie() {
  if (!gPreferences || !gPreferences->playIntro) return;
  // Cleared while the movie plays: a crash during the intro skips it next time.
  gPreferences->playIntro = 0;
  // Written to disk before the movie starts, since a value cleared only in memory would be lost in
  // a crash.
  SavePreferences();
  PlayMovie(12, nullptr);
  if (gMousePointer) {
    // Stored as 1 first, so that SetShape(0) cannot find the pointer already at shape 0.
    gMousePointer->shape = 1;
    gMousePointer->SetShape(0);
  }
  gPreferences->playIntro = 1;
  SavePreferences();
}

void DebugCheckpoint() {}

void RebuildColourTables() {
  InputEvent msg = {};
  msg.type = MSG_PIXEL_FORMAT_CHANGED;
  // Controls are told first, then the terrain colours and the tables are rebuilt, and the
  // pointer's save buffer is reset last.
  DispatchGuiMessage(&msg);
  RefreshTerrainBankColours();
  LoadTerrainColours();
  BuildShadeTables();
  InitGradeColourRamps();
  InitFixedColours();
  if (gMousePointer) gMousePointer->ResetSaveBuffer();
}

void RepaintAll() { UpdateScreen(1, 1); }

int OpenFileDescriptor(const char* path, int flags, int mode) { return open(path, flags, mode); }
