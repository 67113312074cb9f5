// The notification queue: notices that must wait for a calm moment (era
// notices, city rewards, margin calls, prompts) instead of opening a dialog
// in the middle of the clock's work. The world and the simulation queue
// them; the calendar pass at the end of every frame step takes them in order
// and shows them by type (game/notifications.h), keeping the last one shown
// for the key that shows it again. The queue lives for the process.
#pragma once

#include "fvn_types.h"

struct NotificationNode {
  NotificationNode* next;  // the next queued; null at the end
  char* text;              // owned copy, may be empty
  i32 type;                // 0..6, as the calendar pass shows them
  i32 a, b, c, d;          // values by type
};

extern NotificationNode* gLastNotification;  // the last notification shown, or null
// Set when engine models may have become available (an event's availability
// slot): the next calendar walk looks for them and clears it.
extern i32 gCheckNewEngines;

// Appends a notification: a copy of the text, its type and four values.
void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32 c, i32 d);
// Takes the oldest notification off the queue; null when it is empty. The
// caller frees the node or keeps it as the last notification.
NotificationNode* TakeNotification();
// Makes the node the last notification shown, freeing the one before.
void KeepLastNotification(NotificationNode* node);
// Frees a node taken off the queue, with its text; null does nothing.
void FreeNotification(NotificationNode* node);
// The queue's length, and a node's text and type (tests and diagnostics).
i32 CountQueuedNotifications();
const char* GetNotificationText(const NotificationNode* node);
i32 GetNotificationType(const NotificationNode* node);
// Frees the queue and the last notification.
void ClearNotifications();
