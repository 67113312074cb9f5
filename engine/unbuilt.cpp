// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/engine_core.h"
#include "engine/frame_step.h"
#include "engine/notifications.h"

// Frame step.
u32 gLastStepTime = 0;
u32 gClockStepTime = 0;
u32 gPrevClockStepTime = 0;
i32 gForceStep = 0;
i32 gHoldSteps = 0;
i32 gQuickMapRedraw = 0;
void GameStep() {}
void StepForRedraw(i32) {}

// Notification queue.
NotificationNode* gLastNotification = nullptr;
int ShowNotification(NotificationNode*) { return 0; }

// Diagnostics.
void WriteLog(const char*, i32, i32, i32, i32, i32, i32, i32, i32, i32) {}

// Notifications.
void QueueNotification(const char*, i32, i32, i32, i32, i32) {}
