// What the engine modules share, below all of them: the hooks through which
// the engine calls back into the game, the display settings record that the
// preferences file stores and the display, sound and text modules read, and
// the display's depth flag and change lock.
// GameInit fills the hooks (engine_core.h starts the engine); every hook is
// null until set and is called only when set.
#pragma once

#include "display_settings.h"
#include "engine/fatal_exit.h"  // EngineHook
#include "fvn_types.h"

extern EngineHook gIdleHook;           // waits, modal loops, screen updates
extern EngineHook gPixelFormatHook;    // after a pixel format or 8-bit palette change: rebuild colour tables
extern EngineHook gDisplayChangeHook;  // after a display size or depth change
// The toolkit's screen services: after a palette change at 256 colours the
// whole screen is repainted in it; a rectangle of gScreen is put on the
// display with the pointer drawn in (the dissolve's steps).
extern EngineHook gPaletteRefreshHook;
extern void (*gFlushScreenRectHook)(i32 x, i32 y, i32 width, i32 height);

extern DisplaySettings* gDisplaySettings;  // null until the first reset

// The display's depth and its change lock (set by the video module, read by
// the colour conversions and the screen updates).
extern i32 gEightBitMode;  // 1: 256-colour palette display; 0: 16-bit
extern i32 gDisplayLock;   // raised around mode, depth, size and palette changes

// Allocates the record when missing and fills the defaults; the installation
// id is a fresh non-zero random number from the system's random source.
void ResetDisplaySettings();
