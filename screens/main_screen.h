// The in-game screen's handler: where the player's keys, the tool buttons,
// the list clicks and the clicks on the main map view (253) enter the game.
//
// HandleMainScreen (declared in screen_services.h) gets every message of
// screen mode 1 that no window or control consumed, idle ticks included.
// An open tool panel sees each message first; then the message's type
// decides: clicks on the main view go to the map tool (the editor's
// HandleMapToolClick, UpdateMapToolHover and FinishTrackDrag), the speed
// slider posts CMD_SET_SPEED, keys and buttons select tools, open screens and
// dialogs or move the main view, the list controls select and open objects,
// and idle ticks drive the tutorial's start events and hints and the
// start-up tips. Shared state changes only through posted commands, but for
// the three single-play incident keys.
//
// Beside the handler: twelve view bookmarks kept in memory only (never
// saved; destroying the world makes them invalid until the next store) and
// the editor's year prompt.
#pragma once

#include "fvn_types.h"
#include "input_event.h"
#include "screens/screen_services.h"

enum : i32 {
  VIEW_BOOKMARK_COUNT = 12,
  MAIN_VIEW_CENTRE_X = 512,  // the point of the main view that centring puts an object at
  MAIN_VIEW_CENTRE_Y = 243,
};

struct ViewBookmark {
  u8 used;
  i32 originX;
  i32 originY;
  i32 rotation;  // 0..3
  i32 zoom;      // 2..7
};
extern ViewBookmark gViewBookmarks[VIEW_BOOKMARK_COUNT];
// gViewBookmarksValid (screen_services.h) is cleared by DestroyWorld.

// Slot n mod 12 keeps the main view's origin, rotation and zoom; the first
// store after the flag was cleared empties every slot. Nothing without the
// main view.
void StoreViewBookmark(i32 n);
// Restores slot n mod 12 when the flag is set, the slot used and the main
// view exists: rotation, zoom, then origin, and updates the screen.
void GoToViewBookmark(i32 n);
// Editor only: asks for a year (4 characters); 1800..9999 puts the date on
// 1 January of it and repaints the screen, anything else changes nothing.
void PromptEditorYear();

// The tutorial's millisecond stamps (0 = not started; never reset while
// the program runs): the play start and the timers of hints 2, 6 and 10.
struct TutorialTimers {
  u32 playStart;
  u32 hint2;
  u32 hint6;
  u32 hint10;
};
extern TutorialTimers gTutorialTimers;
