// The calendar pass at the end of every frame step: it shows the queued
// notifications (sim/notification_queue.h) as message boxes, stories or
// prompts by type, and walks the calendar month by month since the last
// walk for the dated announcements.
#pragma once

#include "fvn_types.h"
#include "sim/notification_queue.h"  // the queue it shows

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
