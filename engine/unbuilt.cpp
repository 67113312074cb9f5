// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/frame_step.h"
#include "engine/notifications.h"

// Frame step.
void GameStep() {}
void StepForRedraw(i32) {}

// Notification queue.
NotificationNode* gLastNotification = nullptr;
int ShowNotification(NotificationNode*) { return 0; }
