// The map size dialog: before a new map is made for the editor, a message box
// with a scroll bar and a value field for each of the width and the height
// (50..500 cells). Its first button makes a random map, its second imports a
// height map; the caller decides from the button.
#pragma once

#include "fvn_types.h"

class ScrollBar;
class Window;

enum : i32 {
  MAP_SIZE_WIDTH_BAR = 35001,
  MAP_SIZE_HEIGHT_BAR = 35002,
  MAP_SIZE_WIDTH_VALUE = 35003,
  MAP_SIZE_HEIGHT_VALUE = 35004,
  MAP_SIZE_MIN = 50,
  MAP_SIZE_MAX = 500,
  MAP_SIZE_POSITIONS = MAP_SIZE_MAX - MAP_SIZE_MIN + 1,
  MAP_SIZE_PAGE_STEP = 11,
};

// The chosen width and height in cells.
extern i32 gChosenMapWidth;
extern i32 gChosenMapHeight;

// Shows the dialog, starting from the current map's size; the pressed button
// (102 or 103). The values shown are written to both outputs either way.
int AskMapSize(i32* width, i32* height);
// The box's build callback: the two rows of bar, caption and value field.
void BuildMapSizeDialog(Window* window, i32 x, i32 y, i32 width, i32 height);
// The bars' change callback: the bar's row takes the position + 50.
void StepMapSize(ScrollBar* bar, i32 position);
// Shows the chosen values in fields 35003 and 35004.
void ShowMapSizeValues(Window* window);
