// The keys the toolkit takes itself: system keys before anything else, and
// the game-wide shortcuts of the unhandled-message hook.
#include <cstring>

#include "engine/engine_core.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/video.h"
#include "gui/gui_hooks.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/notification_queue.h"
#include "world/saved_game.h"

namespace {

enum : i32 { CENTRE_MESSAGE_MS = 3000 };

const char kFallbackAutosaveName[] = "autosave";

// A one-button box with the text, centred.
void ShowNotice(const char* text) { MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

// Counts as window mode until the display settings exist.
i32 ScreenMode() { return gDisplaySettings ? gDisplaySettings->screenMode : SCREEN_MODE_WINDOW; }

bool ModeAvailable(i32 depth, i32 mode) {
  // The range tests come first so that gModeTable is not indexed outside depths 0..1 and modes
  // 0..3.
  return depth >= 0 && depth <= 1 && mode >= 0 && mode <= 3 && gModeTable[depth][mode].available;
}

bool OnGameScreen() { return gScreenMode != SCREEN_SETUP && gScreenMode != SCREEN_CAMPAIGN; }

void SwitchColourDepth() {
  // The depth index is 1 for eight-bit mode and 0 otherwise, so this is the index to switch to.
  i32 other = gEightBitMode ? 0 : 1;
  if (ModeAvailable(other, ScreenMode())) {
    SetColourDepth(other);
    SetCentreMessage(other ? GetText(2250) : GetText(2248), 1, CENTRE_MESSAGE_MS);
  } else {
    ShowNotice(gEightBitMode ? GetText(2247) : GetText(2249));
  }
}

void SwitchScreenSize() {
  i32 depth = gEightBitMode ? 1 : 0;
  if (ScreenMode() == SCREEN_MODE_WINDOW) {
    i32 full = gPreferences && gPreferences->fullScreen800 ? SCREEN_MODE_800 : SCREEN_MODE_1024;
    if (ModeAvailable(depth, full)) {
      ChangeScreenSize(full);
    } else {
      ShowNotice(GetText(2251));
    }
  } else if (ModeAvailable(depth, SCREEN_MODE_WINDOW) || ModeAvailable(1 - depth, SCREEN_MODE_WINDOW)) {
    // Here the window mode of either depth will do, while full screen needs the current one.
    ChangeScreenSize(SCREEN_MODE_WINDOW);
  } else {
    ShowNotice(GetText(2252));
  }
}

// Language files are replaceable data: the autosave name must stay a plain
// file name inside the games folder.
const char* AutosaveName() {
  const char* name = GetText(2901);
  size_t n = strlen(name);
  if (n == 0 || n > SAVE_NAME_MAX || !strcmp(name, ".") || !strcmp(name, "..")) return kFallbackAutosaveName;
  for (size_t i = 0; i < n; ++i) {
    // Unsigned, so that bytes above 127 are not taken for control characters below 32.
    unsigned char c = static_cast<unsigned char>(name[i]);
    if (c < 32 || c == '/' || c == '\\' || c == 127) return kFallbackAutosaveName;
  }
  return name;
}

void RunAutosave() {
  // Cleared before the save, so a save that fails is not tried again at each idle pass.
  gAutosaveDue = 0;
  char kept[GAME_FILE_NAME_SIZE];
  // Kept and put back so that the autosave leaves the name of the player's own file as it was.
  memcpy(kept, gGameFileName, sizeof kept);
  SaveGame(AutosaveName(), 0);
  memcpy(gGameFileName, kept, sizeof kept);
}

// The step travels as one signed byte after the header, -1 as 0xFF, so it must lie in -128..127.
// The speed changes through the posted command and not here.
void PostSpeedStep(i32 step) {
  u8 command[CMD_SET_SPEED_SIZE];
  InitGameCommand(command, CMD_SET_SPEED, CMD_SET_SPEED_SIZE);
  command[sizeof(GameCommandHeader)] = static_cast<u8>(static_cast<i8>(step));
  PostGameCommand(command);
}

}  // namespace

int HandleSystemKey(InputEvent* msg) {
  // Acting on the release gives one switch per press, however long the key is held. 0 means the
  // key is used up, 1 lets it go on.
  if (msg->type != MSG_KEYUP) return 1;
  switch (msg->a) {
    case KEY_F3:
      SwitchColourDepth();
      return 0;
    case KEY_F4:
      SwitchScreenSize();
      return 0;
    case KEY_PRINT:
      SaveNumberedScreenshot();
      return 0;
    default:
      return 1;
  }
}

int HandleHotKey(InputEvent* msg) {
  if (msg->type == MSG_NONE) {
    // The idle message is the moment for a due autosave, which waits until a game screen is up and
    // gMapTool.kind is 0.
    if (gAutosaveDue && OnGameScreen() && gMapTool.kind == 0) RunAutosave();
    return 1;
  }
  if (msg->type != MSG_KEYDOWN) return 1;
  switch (msg->a) {
    case KEY_TAB:
      return PromptChatMessage() ? 0 : 1;
    case KEY_PAUSE:
    case KEY_MINUS:
    case KEY_EQUALS:
    case KEY_KP_MINUS:
    case KEY_KP_PLUS: {
      if (!OnGameScreen()) return 1;
      i32 step;
      if (msg->a == KEY_PAUSE) {
        // At speed 3 the step is -3, which stops the game; when stopped, PreviousSpeed as the step
        // brings the old speed back from 0.
        step = gGameState.Speed > 0 ? -gGameState.Speed : gGameState.PreviousSpeed;
      } else {
        step = (msg->a == KEY_MINUS || msg->a == KEY_KP_MINUS) ? -1 : 1;
      }
      PostSpeedStep(step);
      return 0;
    }
    case KEY_A:
      if (!OnGameScreen()) return 1;
      ShowYearEndReport();
      return 0;
    case KEY_D:
      if (!(msg->c & INPUT_CTRL)) return 1;
      if (gLastNotification) {
        if (gShowNotificationHook) gShowNotificationHook(gLastNotification);
      } else {
        ShowNotice(GetText(2246));
      }
      return 0;
    case KEY_N: {
      if (!OnGameScreen()) return 1;
      // 0 means there is no story to show.
      i32 story = FindNewestNewsStory();
      if (story) {
        ShowNewspaper(story);
      } else {
        ShowNotice(GetText(343));
      }
      return 0;
    }
    default:
      return 1;
  }
}
