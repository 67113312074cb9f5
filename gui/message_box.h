// The modal message box of the whole game.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;

typedef int (*MessageBoxCallback)(Window* window, InputEvent* msg);

enum : i32 {
  MB_BUTTON_FIRST = 102,
  MB_BUTTON_SECOND = 103,
  MB_BUTTON_SINGLE = 104,
};

// Shows a marked-up text in a box of a style 1..7 and returns the id of the
// button that ended it, or 0 when its timeout ended it.
int MessageBox(const char* text, i32 style, MessageBoxCallback messageCallback);
