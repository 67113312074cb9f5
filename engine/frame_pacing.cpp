/*
 * Defines the shared pacing state and the step hooks, all initially zero or null.
 */
#include "engine/frame_pacing.h"

EngineHook gGameStepHook = nullptr;
void (*gStepForRedrawHook)(i32 holdMs) = nullptr;
u32 gLastStepTime = 0;
u32 gClockStepTime = 0;
u32 gPrevClockStepTime = 0;
i32 gForceStep = 0;
i32 gHoldSteps = 0;
i32 gStepSuspendCount = 0;
