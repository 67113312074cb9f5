// The engine core: the counted start and stop of the engine modules, the
// hooks through which the engine calls back into the game, the display
// settings, machine measurement and waits. The error exit (FatalExit and the
// exit hook) sits below every module, in fatal_exit.h.
//
// Start: EngineInit (display settings, data packs, display, CD audio, sound).
// GameInit, InitWindowManager and InitTerrainRasterizer each call it, and each
// makes its own stop the exit hook; the last stop to run tears the engine down.
#pragma once

#include "display_settings.h"
#include "engine/fatal_exit.h"
#include "fvn_types.h"

extern EngineHook gIdleHook;           // waits, modal loops, screen updates
extern EngineHook gPixelFormatHook;    // after a pixel format or 8-bit palette change: rebuild colour tables
extern EngineHook gDisplayChangeHook;  // after a display size or depth change

extern i32 gEngineCount;                    // reference count of EngineInit
extern DisplaySettings* gDisplaySettings;   // null until the first reset
extern i32 gMemorySizeMb;                   // last measured, 0 until measured

// Reference-counted start and stop; the first start and the last stop do the work.
void EngineInit();
void EngineShutdown();

// Allocates the record when missing and fills the defaults; the installation
// id is a fresh non-zero random number from the system's random source.
void ResetDisplaySettings();
// Copies depth and size into the display module and opens the display.
int ApplyDisplaySettings();
// Shuts the media library down (the last engine stop).
void QuitSdl();

// A diagnostic line: the tag and up to nine integers (-1234 = an empty slot),
// written only at debug level 2 or more; the game runs at level 0.
void WriteLog(const char* tag, i32 a = -1234, i32 b = -1234, i32 c = -1234, i32 d = -1234, i32 e = -1234,
              i32 f = -1234, i32 g = -1234, i32 h = -1234, i32 i = -1234);

// Processor clock in MHz (200 when unknown) and memory size in MB.
void GetMachineInfo(int* mhz, int* mb);
// Total memory in MB from the kernel; the last measured value when unknown.
int GetMemorySizeMb();

// Waits until the tick, running the idle hook and the input pump; returns the tick at the end.
int WaitUntil(int tick);
// Waits for the milliseconds.
void WaitFor(int ms);
