// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/frame_step.h"

// Frame step.
void GameStep() {}
void StepForRedraw(i32) {}
