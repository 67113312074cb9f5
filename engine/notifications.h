// The notification queue as the toolkit's Ctrl+D sees it.
#pragma once

#include "fvn_types.h"

struct NotificationNode;

extern NotificationNode* gLastNotification;  // the last notification shown, or null

// Shows a notification; 1 when it becomes the last notification, 0 when it is freed.
int ShowNotification(NotificationNode* node);
