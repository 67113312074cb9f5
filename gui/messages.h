// Message routing: the road every InputEvent travels (capture control,
// windows from the top, the unhandled-message hook, the current screen).
// Every handler returns 0 when it consumed the message, 1 to pass it on.
#pragma once

#include "input_event.h"

enum : i32 {
  MSG_REFRESH_COLOURS = 154,  // controls drop colours they cached
  MSG_END_MODAL = 201,
  MSG_COMMAND = 202,
  MSG_CLICK = 203,
};

// The full road: windows, then the current screen's handler. Result 0 or 1.
int DispatchMessage(InputEvent* msg);
// Capture control, windows and the unhandled-message hook; never the screen handler.
int DispatchGuiMessage(InputEvent* msg);
// Takes the next record from the input queue (MSG_NONE when empty).
void GetGuiMessage(InputEvent* msg);
// The game's unhandled-message hook.
int HandleHotKey(InputEvent* msg);
// Set by the clock when an automatic save is due; the hot-key hook saves and clears it.
extern i32 gAutosaveDue;
