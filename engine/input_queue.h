// The input event queue: every mouse and keyboard action reaches the game as
// an InputEvent in one small queue.
//
// PumpInput feeds it by translating the media library's events (pointer
// positions scaled to the 1024x768 drawing coordinates, modifier flags, the
// window-system hot keys, the middle-button map drag, pausing while
// iconified); the window manager's GetGuiMessage empties it. Held keys repeat
// from RepeatHeldKeys. What it needs of the game (the speed, a speed
// command, whether a movie plays, the map drag) it asks through gInputHooks.
#pragma once

#include <SDL.h>

#include "fvn_types.h"
#include "input_event.h"

enum { INPUT_QUEUE_SIZE = 30, HELD_KEY_COUNT = 322 };

struct HeldKey {
  i32 due;           // tick of the next repeat; 0 = not held
  InputEvent event;  // the key-down event as recorded at the press
};

extern i32 gInputFlags;                          // modifier and button state, or-ed into field c
extern InputEvent gInputQueue[INPUT_QUEUE_SIZE];
extern i32 gInputCount;                          // 0..30
extern HeldKey gHeldKeys[HELD_KEY_COUNT];
extern i32 gSpeedBeforeIconify;

extern i32 gInputIdleCounter;                    // main-loop passes that found no input

// What the input translation asks of the game; GameInit fills it. A null
// entry answers no: no game runs, no movie plays, no map view follows the
// middle button.
struct InputHooks {
  i32 (*gameSpeed)();                  // the game speed, 0 paused (iconify pause, idle sleep)
  void (*postSpeedStep)(i32 step);     // posts CMD_SET_SPEED with the relative step
  i32 (*moviePlaying)();               // nonzero while a movie plays: Alt+Return is then an ordinary key
  void (*beginMapDrag)(i32 x, i32 y);  // the middle-button drag of the main map view
  void (*dragMapView)(i32 x, i32 y);
  void (*endMapDrag)();
  // Nonzero while closing the window is a request the game answers itself
  // (a running game asks first): PumpInput then posts MSG_SYSTEM with
  // SYSTEM_QUIT_REQUEST instead of ending the program.
  i32 (*asksBeforeQuit)();
};
extern InputHooks gInputHooks;

// The `a` of the MSG_SYSTEM that the window's close (the media library's
// quit request) becomes while the game asks before quitting.
enum : i32 { SYSTEM_QUIT_REQUEST = 1 };

// Moves every pending media-library event into the input queue (a quit
// request ends the program, or becomes a MSG_SYSTEM while the game asks
// first), re-posts held keys, and sleeps when there was nothing: 1 ms
// every 32nd idle pass while the game runs or the window is active, else
// 100 ms.
void PumpInput();
// Appends a copy. A move right behind a queued move replaces it. A full
// queue first drops its oldest move; holding none, it drops a new move, or
// has its last slot overwritten by a press, release or key.
void PostEvent(const InputEvent* event);
// Puts a copy in front of every queued event (an event taken too early goes
// back); a full queue drops its oldest move, else its last event.
void PostEventFirst(const InputEvent* event);
// Removes and returns the first event (MSG_NONE when empty); consecutive moves collapse into the latest.
InputEvent GetEvent();
// The first event without removing it (MSG_NONE when empty).
InputEvent PeekEvent();
// Empties the queue.
void ClearEvents();
// Removes every queued event of the type.
void DiscardEvents(i32 type);

// Translate one media-library event (called by PumpInput).
void HandleActiveEvent(const SDL_Event* ev);
void HandleKeyEvent(const SDL_Event* ev);
void HandleMouseEvent(const SDL_Event* ev);
// Re-posts held keys that are due; returns how many were posted.
int RepeatHeldKeys();
