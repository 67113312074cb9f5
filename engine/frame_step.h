// The frame step: game-time pacing, ambient sounds and the command queue.
#pragma once

#include "fvn_types.h"

// One frame step; the main loop runs it for every MSG_NONE.
void GameStep();
// A forced step when the whole main map view awaits repainting, else only
// the panel movie and the screen; in single play then holds the clock holdMs.
void StepForRedraw(i32 holdMs);
