/*
 * Keeps notices in a linked list, first in, first out. QueueNotification adds a node with its own
 * copy of the text at the tail, and TakeNotification hands the head node to the caller. A taken
 * node must end in FreeNotification or KeepLastNotification.
 */
#include "sim/notification_queue.h"

#include <cstring>

NotificationNode* gLastNotification = nullptr;
i32 gCheckNewEngines = 0;

namespace {

NotificationNode* sQueueHead = nullptr;
NotificationNode* sQueueTail = nullptr;

char* CopyText(const char* text) {
  const size_t n = text ? strlen(text) : 0;
  char* copy = new char[n + 1];
  if (n) memcpy(copy, text, n);
  copy[n] = '\0';
  return copy;
}

}  // namespace

void QueueNotification(const char* text, i32 type, i32 a, i32 b, i32 c, i32 d) {
  NotificationNode* node = new NotificationNode{nullptr, CopyText(text), type, a, b, c, d};
  if (sQueueTail)
    sQueueTail->next = node;
  else
    sQueueHead = node;
  sQueueTail = node;
}

NotificationNode* TakeNotification() {
  NotificationNode* node = sQueueHead;
  if (!node) return nullptr;
  sQueueHead = node->next;
  // The tail must be cleared with the last node, or the next notice would be linked to one already
  // handed out.
  if (!sQueueHead) sQueueTail = nullptr;
  node->next = nullptr;
  return node;
}

// The node must not be the one already kept, as that one is freed first.
void KeepLastNotification(NotificationNode* node) {
  FreeNotification(gLastNotification);
  gLastNotification = node;
}

void FreeNotification(NotificationNode* node) {
  if (!node) return;
  delete[] node->text;
  delete node;
}

void ClearNotifications() {
  while (NotificationNode* node = TakeNotification()) FreeNotification(node);
  KeepLastNotification(nullptr);
}

i32 CountQueuedNotifications() {
  i32 n = 0;
  for (const NotificationNode* node = sQueueHead; node; node = node->next) ++n;
  return n;
}

const char* GetNotificationText(const NotificationNode* node) { return node ? node->text : nullptr; }
i32 GetNotificationType(const NotificationNode* node) { return node ? node->type : -1; }
