// Video set-up: the mode table, opening and closing the display, depth and
// size changes, the 800x600 shrink and pan modes, presenting rectangles.
#pragma once

#include "fvn_types.h"

extern i32 gEightBitMode;        // 1: 256-colour palette display; 0: 16-bit
extern i32 gScreenSizes[4][2];   // width and height of screen modes 0..3
extern i32 gShrinkMode;          // 1 while 1024x768 is shown shrunk on 800x600
extern i32 gDisplayLock;         // raised around mode, depth, size and palette changes

// Builds the mode table and settles depth and mode; with setMode also opens it.
int InitDisplay(int setMode);
// Releases the video mode.
void CloseDisplay();
// Records the desktop's depth and size.
void LogDesktopInfo();
// The pan offset of the 800x600 view into the drawing surface.
void GetPanOffset(int* x, int* y);
// Shows a rectangle of the drawing surface on the display.
void PresentRect(int x, int y, int width, int height);
