// The modal message box of the whole game.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;

// Sees every message of the running box first; 0 stops the box's own handling.
typedef int (*MessageBoxCallback)(Window* window, InputEvent* msg);
// Adds controls or draws once the box is built, in the room below the text.
typedef void (*MessageBoxDrawCallback)(Window* window, i32 left, i32 top, i32 width, i32 height);

enum : i32 {
  MB_BUTTON_FIRST = 102,
  MB_BUTTON_SECOND = 103,
  MB_BUTTON_SINGLE = 104,
};

// Shows a marked-up text in a box of a style 1..7 at (x, y) (-1 centres; with
// placeNearPoint the box goes beside that point), with an edit field of
// editMaxLength characters when that is not 0 (editBuffer holds
// editMaxLength + 1 bytes and gets the edited text), extraHeight pixels for
// the draw callback (-1 none) and a timeout (0 none). Returns the id of the
// button that ended it, or 0 when its timeout ended it.
int MessageBox(const char* text, i32 style, i32 x, i32 y, char* editBuffer, i32 editMaxLength, i32 extraHeight,
               MessageBoxDrawCallback drawCallback, MessageBoxCallback messageCallback, i32 placeNearPoint,
               i32 timeoutMs);
