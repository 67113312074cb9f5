// The scenario settings dialog's events page: the scenario's events in pool
// order, with new, edit and delete. Editing happens in the event editor; the
// pool changes at once and the dialog's Cancel does not undo it.
#pragma once

#include "fvn_types.h"

enum : i32 {
  EVENTS_LIST = 33544,
  EVENTS_NEW = 33549,
  EVENTS_EDIT = 33550,
  EVENTS_DELETE = 33551,
};

void BuildEventsPage(i32 x, i32 y, i32 width, i32 height);
// Refills the list from the pool, keeping the selected event selected.
void RefreshEventList();
// The page's buttons (MSG_CLICK): true when the id was one of them.
bool OnEventsPageClick(i32 id);
// The list's activation (a double click): edits the event of that id.
bool OnEventsPageCommand(i32 id, i32 eventId);
