// The notification queue: notices that wait for the calendar pass of the
// frame step, which shows them as message boxes, stories or prompts by type.
#pragma once

#include "fvn_types.h"

struct NotificationNode;

extern NotificationNode* gLastNotification;  // the last notification shown, or null

// Appends a notification: a copy of the text, its type and four values.
void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32 c, i32 d);
// The calendar walk at the end of every frame step: the queued
// notifications and the dated announcements since the last walk.
void ProcessCalendarEvents();
// Shows a notification; 1 when it becomes the last notification, 0 when it is freed.
int ShowNotification(NotificationNode* node);
