// The engine core: the counted start and stop of the engine modules, the four
// hooks through which the engine calls back into the game, the one way the
// program ends (FatalExit), the display settings, machine measurement and waits.
//
// Start: EngineInit (display settings, data packs, display, CD audio, sound).
// GameInit, InitWindowManager and InitTerrainRasterizer each call it, and each
// makes its own stop the exit hook; the last stop to run tears the engine down.
#pragma once

#include "display_settings.h"
#include "fvn_types.h"

typedef void (*EngineHook)();

extern EngineHook gIdleHook;           // waits, modal loops, screen updates
extern EngineHook gExitHook;           // called once by FatalExit before the process ends
extern EngineHook gPixelFormatHook;    // after a pixel format change
extern EngineHook gDisplayChangeHook;  // after a display size or depth change

extern i32 gEngineCount;                    // reference count of EngineInit
extern i32 gInFatalExit;                    // set for good by the first FatalExit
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

// Ends the program. With a text: one line "<text 2938>: <text>" on stdout,
// the exit hook, status 1. Without (quitting): the exit hook, status 0.
// A nested call made while the exit hook runs returns to its caller.
void FatalExit(const char* text);
// A diagnostic line: the tag and up to nine integers (-1234 = an empty slot),
// written only at debug level 2 or more; the game runs at level 0.
void WriteLog(const char* tag, i32 a = -1234, i32 b = -1234, i32 c = -1234, i32 d = -1234, i32 e = -1234,
              i32 f = -1234, i32 g = -1234, i32 h = -1234, i32 i = -1234);
// FatalExit with text 2939 filled with the path.
void FatalCannotOpen(const char* path);

// Processor clock in MHz (200 when unknown) and memory size in MB.
void GetMachineInfo(int* mhz, int* mb);
// Total memory in MB from the kernel; the last measured value when unknown.
int GetMemorySizeMb();

// Waits until the tick, running the idle hook and the input pump; returns the tick at the end.
int WaitUntil(int tick);
// Waits for the milliseconds.
void WaitFor(int ms);
