// The notification queue: notices that wait for the calendar pass of the
// frame step, which shows them as message boxes, stories or prompts by type.
#pragma once

#include "fvn_types.h"

struct NotificationNode;

extern NotificationNode* gLastNotification;  // the last notification shown, or null
// Set by world creation: the next walk looks for newly available engine models.
extern i32 gCheckNewEngines;

// Appends a notification: a copy of the text, its type and four values.
void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32 c, i32 d);
// The calendar walk at the end of every frame step: the queued
// notifications and the dated announcements since the last walk.
void ProcessCalendarEvents();
// Shows a notification; 1 when it becomes the last notification, 0 when it is freed.
int ShowNotification(NotificationNode* node);
// A new station improvement, in a box that closes itself in a session.
void AnnounceImprovement(i32 improvement);
// The new-engine pop-up of the model's engine car.
void ShowNewEngineNotice(i32 model);
// Offers a name for a new train: the nearest city (or the station) and the
// next of five suffixes; the edited name becomes the train's.
void PromptTrainName(i32 number, i32 trainId, i32 stationId);
// Queues a new-engine notice for every model newly available to the local
// company, once per game.
void AnnounceNewEngines();
// The queue's length, and a node's text and type (tests and diagnostics).
i32 CountQueuedNotifications();
const char* GetNotificationText(const NotificationNode* node);
i32 GetNotificationType(const NotificationNode* node);
// Frees the queue and the last notification.
void ClearNotifications();
