// Movie windows: see movie_windows.h.
#include "screens/movie_windows.h"

#include "engine/cd_music.h"
#include "display_settings.h"
#include "engine/engine_state.h"
#include "engine/frame_pacing.h"
#include "engine/platform.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/movie_player.h"
#include "gui/movie_table.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/screen_services.h"

// Plays one movie at a time, in one of two ways that share the state below. A full-screen movie is
// handled wholly inside PlayMovie, which runs a modal loop and then restores display, pointer and
// music. For a windowed movie PlayMovie returns at once, OnMovieEnded later marks the end, and
// CloseFinishedMovieWindow must then be called to free the window. Until that call gMovieActive
// stays set and PlayMovie refuses another movie.
i32 gMovieActive = 0;
i32 gMovieNumber = -1;
i32 gMovieFinished = 0;
Window* gMovieWindow = nullptr;
u32 gMovieEndTime = 0;

namespace {

constexpr i32 kMovieScreenMode = SCREEN_MODE_640;

bool IsChapterMovie(i32 n) { return (n >= 13 && n <= 31) || (n >= 64 && n <= 82); }

void HidePointer() {
  if (gMousePointer) gMousePointer->Hide(0);
}
void ShowPointer() {
  if (gMousePointer) gMousePointer->Show(0);
}

}  // namespace

// Only the end is recorded here; the window is deleted elsewhere, so the player is not destroyed
// inside its own callback.
void OnMovieEnded() {
  gMovieFinished = 1;
  gMovieEndTime = PlatformTicks();
}

i32 IsMoviePlaying() { return gMovieActive; }

int PlayMovie(i32 movie, MovieAfterProc after) {
  const MovieEntry* entry = GetMovieEntry(movie);
  if (gMovieActive || !entry) return 0;
  gMovieActive = 1;
  gMovieNumber = movie;
  gMovieFinished = 0;
  const bool fullScreen = entry->fullScreen != 0;
  if (fullScreen) {
    // The lock is held while the display mode changes and the window is built, released for the
    // modal loop, which has to show the movie, and taken again for the teardown.
    ++gScreenUpdateLock;
    HidePointer();
  }
  // The mode is read before the switch so that it can be restored; without settings it counts as
  // windowed and no switch happens.
  const i32 savedMode = gDisplaySettings ? gDisplaySettings->screenMode : SCREEN_MODE_WINDOW;
  const i32 savedEightBit = gDisplaySettings ? gDisplaySettings->eightBit : 0;
  const bool switchMode = fullScreen && savedMode != SCREEN_MODE_WINDOW;
  const char* layout = "smackwi4.win";
  if (switchMode) {
    // This second hide is matched by the ShowPointer in the restoring branch; the first is matched
    // by the one after it.
    HidePointer();
    ChangeDisplayMode(1, kMovieScreenMode, 1);
    FreeDirtyLists();
    InvalidateScreen();
    layout = "smackwin.win";
  } else if (fullScreen) {
    layout = "smackwi2.win";
  }
  gMovieWindow = new Window(0, 0, layout);
  if (fullScreen && !switchMode) InvalidateScreen();
  if (IsChapterMovie(movie)) {
    // The chapter movies stop at their end, so that the end is reported.
    if (auto* player = dynamic_cast<MoviePlayer*>(FindControl(MOVIE_PLAYER_CONTROL))) player->stayAtEnd = 0;
  }
  // The end callback is in place before MSG_PLAY_MOVIE is sent, so even a movie that ends at once
  // is reported.
  gMovieWindow->Send(MSG_SET_MOVIE_END_CALLBACK, MOVIE_PLAYER_CONTROL, reinterpret_cast<intptr_t>(&OnMovieEnded), 0);
  gMovieWindow->Send(MSG_SET_CALLBACK, MOVIE_BORDER_CONTROL, reinterpret_cast<intptr_t>(&PaintMovieBorder), 0);
  if (!fullScreen) {
    ShowWindow(gMovieWindow, 1, 1, 0);
    gMovieWindow->Send(MSG_PLAY_MOVIE, MOVIE_PLAYER_CONTROL, movie, 0);
    return 1;
  }
  gMovieWindow->Send(MSG_PLAY_MOVIE, MOVIE_PLAYER_CONTROL, movie, 0);
  --gScreenUpdateLock;
  PauseCdMusic();
  RunModal(gMovieWindow, HandleMovieInput, 1, 0, 0, 0);
  // The caller's procedure runs while the movie window still exists; windowed movies return
  // earlier and never call it.
  if (after) after();
  ++gScreenUpdateLock;
  CloseWindow(gMovieWindow);
  delete gMovieWindow;
  gMovieWindow = nullptr;
  if (switchMode) {
    ChangeDisplayMode(savedEightBit ? 1 : 0, savedMode, 1);
    ShowPointer();
    FreeDirtyLists();
    InvalidateScreen();
    if (gMousePointer) {
      gMousePointer->PopBusy();
      gMousePointer->SetShape(POINTER_DEFAULT);
    }
  }
  ShowPointer();
  --gScreenUpdateLock;
  gMovieNumber = -1;
  gMovieFinished = 1;
  gMovieActive -= 1;
  ResumeCdMusic();
  return 1;
}

void CloseFinishedMovieWindow() {
  if (!gMovieWindow || gMovieNumber < 0 || !gMovieFinished) return;
  const MovieEntry* entry = GetMovieEntry(gMovieNumber);
  // Full-screen windows are left to PlayMovie, which still uses the pointer after its modal loop.
  if (!entry || entry->fullScreen) return;
  CloseWindow(gMovieWindow);
  delete gMovieWindow;
  gMovieWindow = nullptr;
  gMovieNumber = -1;
  gMovieActive -= 1;
}

int HandleMovieInput(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  switch (msg->type) {
    case MSG_NONE:
      // The end flag is looked at on idle messages alone; until it is set, each idle pass asks for
      // another step.
      if (!gMovieFinished) {
        gForceStep = 1;
        break;
      }
      msg->type = MSG_END_MODAL;
      break;
    case MSG_KEYDOWN:
    case MSG_COMMAND:
    case MSG_CLICK:
      msg->type = MSG_END_MODAL;
      break;
    default:
      break;
  }
  return 1;
}

void PaintMovieBorder(i32, i32, i32, i32, i32, i32, i32, i32, i32) {
  if (gMeasureOnly || gAnimationPass || gScreen.width != 1024) return;
  // The movie is centred, which leaves (1024 - 640) / 2 = 192 columns on the left and (768 - 480)
  // / 2 = 144 rows above it.
  ClearRect(&gScreen, 0, 0, 1023, 143);
  ClearRect(&gScreen, 0, 623, 1023, 767);
  ClearRect(&gScreen, 0, 144, 191, 623);
  ClearRect(&gScreen, 831, 144, 1023, 623);
}
