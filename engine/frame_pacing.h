// The frame step as the floors below the game see it. The step itself
// (GameStep, StepForRedraw) sits on top of every subsystem, in game/; the
// toolkit's modal loops, the world, the simulation and the screens run it
// through the two hooks here, which GameInit installs, and set the pacing
// state it reads: a forced step, a hold, and the step times that a new game
// date clears. Every hook is null until set and is called only when set.
#pragma once

#include "engine/fatal_exit.h"  // EngineHook
#include "fvn_types.h"

// One frame step (GameStep): the main loop runs it for every MSG_NONE, modal
// loops on every message.
extern EngineHook gGameStepHook;
// A step for a redraw (StepForRedraw): forced when the whole main map view
// awaits repainting, else only the panel movie and the screen; in single
// play it then holds the clock holdMs.
extern void (*gStepForRedrawHook)(i32 holdMs);

// Tick times (PlatformTicks) of the last frame step, of the last step that
// could advance the clock, and of that one before the last redraw step.
// Setting the game date clears all three. A clock step time in the future
// keeps the clock still until the step interval has passed after it.
extern u32 gLastStepTime;
extern u32 gClockStepTime;
extern u32 gPrevClockStepTime;
// Set to make the next frame step run and advance the clock at once.
extern i32 gForceStep;
// While nonzero no frame step runs (a scenario start in preparation).
extern i32 gHoldSteps;
// While nonzero a frame step only pumps, plays ambient sounds and runs the command queue.
extern i32 gStepSuspendCount;
