// Fakes of the engine state the simulation touches: the frame step's timers.
#include "engine/frame_pacing.h"

u32 gLastStepTime = 0;
u32 gClockStepTime = 0;
u32 gPrevClockStepTime = 0;
i32 gForceStep = 0;
