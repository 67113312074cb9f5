// The spine of the program: the one-time start of every module in a fixed
// order (GameInit), the endless main loop that turns input into messages
// (GameMain, PumpInput), the idle hook that long operations call to keep the
// screen, sound and network alive (IdlePump), the search for the game disc,
// the intro movie, and the shutdown that every exit takes (GameShutdown, the
// exit hook once GameInit has run).
//
// Main loop, one pass per message: PumpInput -> GetGuiMessage (MSG_NONE when
// the queue is empty, so the loop never blocks) -> DispatchMessage (windows,
// then the current screen; MSG_NONE runs GameStep) -> FlushPendingRedraw.
#pragma once

#include "engine/cd_music.h"     // gCdDriveIndex, which the disc search sets
#include "engine/input_queue.h"  // PumpInput, the main loop's first step
#include "fvn_types.h"
#include "input_event.h"

class Window;

extern i32 gGameInitCount;        // nesting count of GameInit
extern char gSetupLayoutName[12]; // "setupg.win", "setup.win" or "set.win"
extern i32 gIdleSuspendCount;     // while non-zero the idle pump does nothing

// Sets the x87 precision control to 53 bits; the synch check assumes it.
void SetFpuDoublePrecision();
// The start and the main loop; never returns.
[[noreturn]] void GameMain();
// One-time start of all modules; nested calls only count.
void GameInit();
// The exit hook installed by GameInit; undoes it when the count returns to 0.
void GameShutdown();
// The idle hook: at most one nested pump per 100 ms.
void IdlePump();
// Finds the drive holding the game disc and makes its mount point the CD folder. Always 2.
int FindGameDisc();
// 1 when the campaign scenario file of the entry opens under a search root.
int ScenarioFileExists(int index);
// 1 when the scenario file is there (asking for the disc when needed), 0 when the player gave up.
int RequireScenarioDisc(int index);
// Message callback of the disc prompt.
int FilterDiscPromptMessage(Window* window, InputEvent* msg);
// Plays the intro movie when the preferences ask for it.
void PlayIntroMovie();
// The screen dispatcher's handler for MSG_SYSTEM; does nothing.
int IgnoreMessage(intptr_t value);
// Does nothing; called after large state changes.
void DebugCheckpoint();
// The pixel-format-change hook: controls and colour tables drop cached colours.
void RebuildColourTables();
// The display-change hook: a full repaint.
void RepaintAll();
// The operating system's open, passed through (-1 on failure).
int OpenFileDescriptor(const char* path, int flags, int mode);

