// The frame step: game-time pacing, ambient sounds and the command queue.
#pragma once

#include "fvn_types.h"

// Tick times (SDL_GetTicks) of the last frame step, of the last step that
// could advance the clock, and of that one before the last redraw step.
// Setting the game date clears all three.
extern u32 gLastStepTime;
extern u32 gClockStepTime;
extern u32 gPrevClockStepTime;
// Set to make the next frame step run at once, whatever the time since the last.
extern i32 gForceStep;
// While nonzero no frame step runs (a scenario start in preparation).
extern i32 gHoldSteps;
// Set around the map view refreshes of a step: the renderer's passes then draw
// (or measure) only the moving objects, so a step marks only their boxes.
extern i32 gQuickMapRedraw;

// One frame step; the main loop runs it for every MSG_NONE.
void GameStep();
// A forced step when the whole main map view awaits repainting, else only
// the panel movie and the screen; in single play then holds the clock holdMs.
void StepForRedraw(i32 holdMs);
