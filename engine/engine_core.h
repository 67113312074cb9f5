// The engine core: the counted start and stop of the engine modules and the
// waits that keep the program alive. What the engine modules share sits
// below them and is included here: the error exit (fatal_exit.h), the hooks
// back into the game and the display settings (engine_state.h), and the
// machine measurement (machine_info.h).
//
// Start: EngineInit (display settings, data packs, display, CD audio, sound).
// GameInit, InitWindowManager and InitTerrainRasterizer each call it, and each
// makes its own stop the exit hook; the last stop to run tears the engine down.
#pragma once

#include "engine/engine_state.h"
#include "engine/fatal_exit.h"
#include "engine/machine_info.h"
#include "fvn_types.h"

extern i32 gEngineCount;  // reference count of EngineInit

// Reference-counted start and stop; the first start and the last stop do the work.
void EngineInit();
void EngineShutdown();

// Copies depth and size into the display module and opens the display.
int ApplyDisplaySettings();
// Shuts the media library down (the last engine stop).
void QuitSdl();

// A diagnostic line: the tag and up to nine integers (-1234 = an empty slot),
// written only at debug level 2 or more; the game runs at level 0.
void WriteLog(const char* tag, i32 a = -1234, i32 b = -1234, i32 c = -1234, i32 d = -1234, i32 e = -1234,
              i32 f = -1234, i32 g = -1234, i32 h = -1234, i32 i = -1234);

// Waits until the tick, running the idle hook and the input pump; returns the tick at the end.
int WaitUntil(int tick);
// Waits for the milliseconds.
void WaitFor(int ms);
