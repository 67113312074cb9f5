/*
 * Runs the events page: a list of the scenario's events with buttons to make, edit and delete
 * them. The list is filled from gScenarioEventPool and each item carries its event's id, which is
 * how a selection leads back to the record. Editing happens in the event editor, and the list is
 * filled again when that reports a change. A new event is prepared outside the pool and enters it
 * only once the editor has accepted it.
 */
#include "scenario/settings_events.h"

#include <cstdint>
#include <cstring>

#include "engine/language.h"
#include "engine/sound.h"
#include "engine/record_pool.h"
#include "engine/strings.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/condition.h"
#include "scenario/event_editor.h"
#include "scenario/events.h"
#include "scenario/scenario_event.h"
#include "scenario/settings_dialog.h"
#include "world/world_pools.h"

namespace {

enum : i32 {
  LIST_X = 30,
  LIST_Y = 53,
  LIST_WIDTH = 329,
  LIST_HEIGHT = 237,
  LIST_ROWS = 9,
  BUTTON_Y = 323,
  BUTTON_WIDTH = 100,
  BUTTON_HEIGHT = 28,
};

// Compiled into a new event before the editor opens, so the user starts from a working example.
constexpr const char* kNewCondition = "Random1To10000 < 1000";

// Null whenever the events page is not the one shown, which the callers use as their test.
ListBox* EventList() {
  Window* w = gSettingsEditor.window;
  Control* c = w ? w->FindControl(EVENTS_LIST) : nullptr;
  return c && c->rec.type == CTRL_LISTBOX ? static_cast<ListBox*>(c) : nullptr;
}

void Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) {
  if (Window* w = gSettingsEditor.window) w->Send(type, id, a, b);
}

// The note when it says something, else the message, else text 261.
const char* ItemText(const ScenarioEvent* e) {
  // A text of fewer than two bytes counts as saying nothing, so a note of "A" falls through to the
  // message.
  const char* note = GetEventText(e, EVENT_TEXT_NOTE);
  if (strlen(note) >= 2) return note;
  const char* message = GetEventText(e, EVENT_TEXT_MESSAGE);
  return strlen(message) >= 2 ? message : GetText(261);
}

void EditEvent(i32 eventId) {
  ScenarioEvent* e = GetScenarioEvent(eventId);
  if (e && OpenEventEditor(e)) RefreshEventList();
}

// The event id of the selected item, or -1 after a refusal with text 371.
i32 SelectedEvent() {
  const ListBox* list = EventList();
  if (list && list->selection >= 0 && list->selection < list->itemCount) return list->GetValue(list->selection);
  ShowPageRefusal(GetText(371));
  return -1;
}

// If the editor is cancelled, the pool is left as it was. The working event is destroyed on both
// paths.
void NewEvent() {
  auto* working = new ScenarioEvent;
  InitEvent(working);
  char message[CONDITION_MESSAGE_BYTES];
  CompileEventCondition(working, kNewCondition, message, sizeof message);
  if (OpenEventEditor(working) && gScenarioEventPool) {
    if (ScenarioEvent* record = GetScenarioEvent(gScenarioEventPool->Add(nullptr))) {
      // Clears the slot first, so that CopyEvent does not meet leftover bytes in the new record.
      memset(static_cast<void*>(record), 0, sizeof *record);
      CopyEvent(record, working);
      RefreshEventList();
    }
  }
  DestroyEvent(working, 1);
}

}  // namespace

void BuildEventsPage(i32 x, i32 y, i32 width, i32) {
  Window* w = gSettingsEditor.window;
  if (!w) return;
  AddPageLabel(SCENSET_HEADING, x, y + 15, width, 16, GetText(479));
  AddPicture(w, SCENSET_DECORATION, x + LIST_X - 6, y + LIST_Y - 6, "eventset.imb", 5, 0, IMAGE_COLOUR_NONE);
  ListBoxLayout list{};
  list.head = ControlAt(EVENTS_LIST, x + LIST_X, y + LIST_Y, LIST_WIDTH, LIST_HEIGHT);
  list.head.type = CTRL_LISTBOX;
  list.head.fontNumber = 2;
  list.head.textColour = 1;
  list.head.textStyle1 = 2;
  SetDialogListRows(&list, LIST_ROWS, 4, 24, 2);
  ControlTexts texts;
  texts.bankName = "tbeffelb.imb";
  w->AddControl(new ListBox(list, texts));
  // Finds the list by its id, so it must come after AddControl.
  RefreshEventList();
  AddPageButton(EVENTS_NEW, 0, x + 40, y + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT, GetText(480), GetText(481));
  AddPageButton(EVENTS_EDIT, 0, x + 146, y + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT, GetText(484), GetText(485));
  AddPageButton(EVENTS_DELETE, 0, x + 252, y + BUTTON_Y, BUTTON_WIDTH, BUTTON_HEIGHT, GetText(482), GetText(483));
}

void RefreshEventList() {
  ListBox* list = EventList();
  if (!list) return;
  ++gQuietCount;
  ++gScreenUpdateLock;
  // The event's id is kept, not its row, because rows may shift when the list is filled again; 0
  // stands for no selection.
  const i32 kept = list->selection >= 0 && list->selection < list->itemCount ? list->GetValue(list->selection) : 0;
  Send(MSG_CLEAR_ITEMS, EVENTS_LIST, 0);
  char text[EVENT_WORK_TEXT_BYTES];
  for (i32 n = 0; gScenarioEventPool && n < gScenarioEventPool->GetCount(); ++n) {
    const ScenarioEvent* e = GetScenarioEventByIndex(n);
    if (!e) continue;
    FormatText(text, sizeof text, ItemText(e));
    Send(MSG_ADD_ITEM_QUIET, EVENTS_LIST, reinterpret_cast<intptr_t>(text), gScenarioEventPool->GetNthId(n));
  }
  Send(MSG_REFRESH_LIST, EVENTS_LIST, 0);
  // Row 0 is selected first as a fallback, in case the kept event is no longer in the list.
  if (list->itemCount > 0) Send(MSG_SELECT, EVENTS_LIST, 0);
  if (kept) Send(MSG_SELECT_VALUE_ALT, EVENTS_LIST, kept);
  --gScreenUpdateLock;
  --gQuietCount;
  UpdateScreen(1, 0);
}

bool OnEventsPageClick(i32 id) {
  if (id == EVENTS_NEW) {
    NewEvent();
    return true;
  }
  if (id != EVENTS_EDIT && id != EVENTS_DELETE) return false;
  const i32 eventId = SelectedEvent();
  // True even after the refusal, since the click belonged to this page.
  if (eventId < 0) return true;
  if (id == EVENTS_EDIT) {
    EditEvent(eventId);
    return true;
  }
  // SelectedEvent has just found the list, so EventList() is not null here. Removing this one item
  // makes a full refresh unnecessary.
  Send(MSG_REMOVE_ITEM, EVENTS_LIST, EventList()->selection);
  DeleteScenarioEvent(eventId);
  return true;
}

// The list reports an item by its value, which RefreshEventList set to the event id, so it can be
// edited without a lookup by row.
bool OnEventsPageCommand(i32 id, i32 eventId) {
  if (id != EVENTS_LIST || !EventList()) return false;
  EditEvent(eventId);
  return true;
}
