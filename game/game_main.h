// The spine of the program: the one-time start of every module in a fixed
// order (GameInit), the endless main loop that turns input into messages
// (GameMain, PumpInput), the idle hook that long operations call to keep the
// screen, sound and network alive (IdlePump), the search for the game disc,
// the intro movie, and the shutdown that every exit takes (GameShutdown, the
// exit hook once GameInit has run).
//
// Main loop, one pass per message (RunMainLoopPass): PumpInput -> GetGuiMessage (MSG_NONE when
// the queue is empty, so the loop never blocks) -> DispatchMessage (windows,
// then the current screen; MSG_NONE runs GameStep) -> FlushPendingRedraw.
#pragma once

#include "engine/cd_music.h"     // gCdDriveIndex, which the disc search sets
#include "engine/idle_suspend.h"  // gIdleSuspendCount: while non-zero the idle pump does nothing
#include "engine/input_queue.h"  // PumpInput, the main loop's first step
#include "fvn_types.h"
#include "input_event.h"

class Window;

extern i32 gGameInitCount;        // nesting count of GameInit

// Sets the x87 precision control to 53 bits; the synch check assumes it.
void SetFpuDoublePrecision();
// The start and the main loop; never returns.
[[noreturn]] void GameMain();
// One pass of the main loop: one message (MSG_NONE when none waits) taken,
// dispatched and its pending redraw flushed.
void RunMainLoopPass();
// True when the input queue holds a mouse button press or a speed key: the
// frame step then stops the clock and leaves the screen as it is, so that the
// press is answered against the frame the player saw.
bool PressWaits();
// One-time start of all modules; nested calls only count.
void GameInit();
// Fills the hooks through which the engine services and the toolkit reach
// the subsystems above them: the input queue's (the speed, the speed
// command, a playing movie, the map drag), the preferences file's (the
// toolkit's and the rasteriser's records, the redraws after a detail
// preset), the palette refresh and the screen flush, the frame step's, the
// last-notification key's and the screen manager's (the campaign disc
// prompt, the ambient sound timer). GameInit runs it first; a tool or test that
// uses those services without the whole start runs it itself.
void InstallGameHooks();
// The middle-button drag of the main map view (the input queue's hooks):
// the press remembers the view and its origin, each move sets the origin to
// the remembered one plus (press - pointer), the release forgets the view.
void BeginMapDrag(i32 x, i32 y);
void DragMapView(i32 x, i32 y);
void EndMapDrag();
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
// Does nothing; called after large state changes.
void DebugCheckpoint();
// The pixel-format-change hook: controls and colour tables drop cached colours.
void RebuildColourTables();
// The display-change hook: a full repaint.
void RepaintAll();
// The operating system's open, passed through (-1 on failure).
int OpenFileDescriptor(const char* path, int flags, int mode);

