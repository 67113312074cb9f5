// Undo and redo of the map editor (declared in scenario/undo.h).
#include "scenario/undo.h"

#include <cstdio>
#include <cstring>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "scenario/editor_mode.h"
#include "scenario/map_tool.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

// Moves the editor between two whole-world snapshots held in memory. SaveUndoSnapshot stores the
// state before an edit, UndoEdit trades it for a redo copy of the current world, and RedoEdit
// loads that copy back. Starting from both flags clear, these operations leave at most one of them
// set, and each passes the result on to UpdateUndoRedoButtons.
i32 gUndoAvailable = 0;
i32 gRedoAvailable = 0;

namespace {

enum : i32 {
  kUndoButton = 210,
  kUndoFrame = 28,
  kUndoPressedFrame = 29,
  kRedoFrame = 40,
  kRedoPressedFrame = 41,
};

constexpr const char* kUndoName = "Undo";
constexpr const char* kRedoName = "Redo";

// The memory slot SaveGame and LoadGame make of a snapshot's name.
void ReleaseSnapshot(const char* name) {
  char path[GAME_FILE_NAME_SIZE];
  snprintf(path, sizeof path, "%s%s%s", "games/", name, ".gm2");
  CloseFileSlotByName(path);
}

// Saving and loading a snapshot write its name into the header and make it
// the current game's file; the map keeps its own name through both.
class KeepNames {
 public:
  KeepNames() {
    memcpy(name_, gScenarioSettings.name, sizeof name_);
    memcpy(file_, gGameFileName, sizeof file_);
  }
  ~KeepNames() {
    memcpy(gScenarioSettings.name, name_, sizeof name_);
    memcpy(gGameFileName, file_, sizeof file_);
  }
  KeepNames(const KeepNames&) = delete;
  KeepNames& operator=(const KeepNames&) = delete;

 private:
  char name_[sizeof gScenarioSettings.name];
  char file_[GAME_FILE_NAME_SIZE];
};

bool SaveSnapshot(const char* name) {
  // The destructor runs after the return value is computed, so the names come back whether the
  // save succeeds or fails.
  KeepNames keep;
  return SaveGame(name, 1) == 0;
}

bool LoadSnapshot(const char* name) {
  KeepNames keep;
  // LoadGame reports success as non-zero, SaveGame as 0, hence the opposite tests.
  return LoadGame(name, 1) != 0;
}

}  // namespace

void SaveUndoSnapshot() {
  if (!gEditorMode) return;
  if (gPreferences && gPreferences->editorUndo) {
    // A new edit starts from the current world, so an older redo state no longer follows from it.
    if (gRedoAvailable) {
      ReleaseSnapshot(kRedoName);
      gRedoAvailable = 0;
    }
    gUndoAvailable = SaveSnapshot(kUndoName) ? 1 : 0;
  }
  UpdateUndoRedoButtons();
}

void UndoEdit() {
  if (!gUndoAvailable) return;
  // The current world must be saved first, because the load below replaces it.
  gRedoAvailable = SaveSnapshot(kRedoName) ? 1 : 0;
  LoadSnapshot(kUndoName);
  ReleaseSnapshot(kUndoName);
  gUndoAvailable = 0;
  UpdateUndoRedoButtons();
}

void RedoEdit() {
  if (!gRedoAvailable) return;
  // No new Undo is saved here, so after a redo the button stays disabled until the next
  // SaveUndoSnapshot.
  LoadSnapshot(kRedoName);
  ReleaseSnapshot(kRedoName);
  gRedoAvailable = 0;
  UpdateUndoRedoButtons();
}

void UpdateUndoRedoButtons() {
  if (!gEditorMode) return;
  const bool redoLook = !gUndoAvailable && gRedoAvailable;
  SendGuiMessage(MSG_SET_BUTTON_FRAME, kUndoButton, redoLook ? kRedoFrame : kUndoFrame, 0);
  SendGuiMessage(MSG_SET_BUTTON_PRESSED_FRAME, kUndoButton, redoLook ? kRedoPressedFrame : kUndoPressedFrame, 0);
  if (gUndoAvailable || gRedoAvailable) {
    SendGuiMessage(MSG_SET_FLAGS, kUndoButton, CTRLF_ENABLED, 0);
    const char* status = gUndoAvailable ? GetText(49) : GetText(50);
    SendGuiMessage(MSG_SET_STATUS_TEXT, kUndoButton, reinterpret_cast<intptr_t>(status), 0);
  } else {
    SendGuiMessage(MSG_CLEAR_FLAGS, kUndoButton, CTRLF_ENABLED, 0);
  }
  UpdateScreen(1, 0);
}
