/*
 * Runs the modal dialog that edits one scenario event in place. OpenEventEditor backs the event up
 * and opens the window; choosing a row of the page list leads to SelectEventEditorPage, which
 * shows the groups of that page and fills them from the event. Changes come back through
 * HandleEventEditor, which writes them into the event at once and refills whatever depends on
 * them. Effect sliders report to their own callback instead. OK closes only if the condition
 * compiles, and Cancel copies the backup over the event. The helpers share gEventEditor, whose
 * event must be set before they touch it.
 */
#include "scenario/event_editor.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/sound.h"
#include "engine/strings.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/condition.h"
#include "scenario/event_text.h"
#include "scenario/events.h"
#include "scenario/settings_dialog.h"
#include "world/scenario_settings.h"

// A null window means the editor is closed. pageRow is not reset on opening, so the next event
// starts on the same row number if its list is long enough.
EventEditorState gEventEditor;

namespace {

enum : i32 {
  MARK_OFF = 6,
  MARK_ON = 7,
  ROW_NAME_INSET = 8,
  ROW_NAME_WIDTH = 149,
  ROW_VALUE_LEFT = 165,
  ROW_VALUE_DOWN = 22,
  ROW_BAR_HEIGHT = 16,
  ROW_BAR_WIDTH = 190,
};

// kind travels as the value of the list item and comes back as the pageKind argument of
// SelectEventEditorPage; text is a language text number.
struct PageRow {
  i32 kind;
  i32 text;
};
constexpr PageRow kPageRows[] = {
    {EVPAGE_CONDITION, 1292}, {EVPAGE_TEXTS, 1293},         {EVPAGE_TRIGGER, 1294}, {EVPAGE_EFFECTS, 1295},
    {EVPAGE_FIRST_CHOICE, 1296}, {EVPAGE_SECOND_CHOICE, 1297}, {EVPAGE_NOTE, 2159},
};

// SelectEventEditorPage hides these groups before it shows a page. A new page's group must be
// added here, or it stays visible over the others.
constexpr i32 kPageGroups[] = {EVED_CONDITION_GROUP, EVED_TEXTS_GROUP,   EVED_KIND0_GROUP,
                               EVED_KIND1_GROUP,     EVED_KIND2_GROUP,   EVED_EFFECTS_GROUP,
                               EVED_TRIGGER_GROUP,   EVED_DURATION_GROUP, EVED_NOTE_GROUP};

// The text fields of each message kind: message, second and third text (0 none).
constexpr i32 kKindFields[3][3] = {{EVED_KIND0_MESSAGE, 0, 0},
                                   {EVED_KIND1_MESSAGE, EVED_KIND1_SECOND, 0},
                                   {EVED_KIND2_MESSAGE, EVED_KIND2_SECOND, EVED_KIND2_THIRD}};
constexpr i32 kKindGroups[3] = {EVED_KIND0_GROUP, EVED_KIND1_GROUP, EVED_KIND2_GROUP};

Window* W() { return gEventEditor.window; }

// Without a window this does nothing and returns 0, so fills that only send messages need no
// window test of their own.
i32 Send(i32 type, i32 id, intptr_t a, intptr_t b = 0) { return W() ? W()->Send(type, id, a, b) : 0; }

// A row's name ids of high slots meet the bar ids of low ones: rows look
// their controls up by class too.
Control* RowControl(i32 id, u16 type) {
  if (!W()) return nullptr;
  // Controls marked removed can still be linked in the chain. A rebuilt effect row reuses the ids
  // of the old one, so without the test the old control could be found.
  for (Control* c = W()->firstControl; c; c = c->next)
    if (c->rec.id == id && c->rec.type == type && !c->removed) return c;
  return nullptr;
}

// Returns the field's own text, not a copy, and an empty string when the field is missing or has
// no text, so callers never get null.
const char* FieldText(i32 id) {
  const auto* field = static_cast<const EditField*>(RowControl(id, CTRL_EDITFIELD));
  return field && field->text ? field->text : "";
}

void SetCaption(i32 id, const char* text) { Send(MSG_SET_CAPTION, id, reinterpret_cast<intptr_t>(text)); }
void Check(i32 id, bool on) { Send(MSG_SET_CHECK, id, on ? 1 : 0); }
void Enable(i32 id, bool on) { Send(on ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, id, CTRLF_ENABLED); }
void ShowGroup(i32 group, bool on) { Send(on ? MSG_SHOW_GROUP : MSG_HIDE_GROUP, group, CTRLF_SHOWN); }

void Refuse(const char* text) { MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0); }

// The event must be set. The first list serves both the plain effects page and the first choice;
// the second list belongs to the second choice only.
i8* ShownEffects() {
  ScenarioEvent* e = gEventEditor.event;
  return gEventEditor.shownList ? e->secondEffects : e->firstEffects;
}
// The shown effect list's permanence and duration. The record is packed:
// its fields are read and written by name, never through pointers.
enum ListField : i32 { LIST_PERMANENT, LIST_DURATION };
i32 Shown(ListField field) {
  const ScenarioEvent& e = *gEventEditor.event;
  const bool second = gEventEditor.shownList != 0;
  if (field == LIST_DURATION) return second ? e.secondDuration : e.firstDuration;
  return second ? e.secondPermanent : e.firstPermanent;
}
void SetShown(ListField field, i32 value) {
  ScenarioEvent& e = *gEventEditor.event;
  const bool second = gEventEditor.shownList != 0;
  if (field == LIST_DURATION) {
    if (second)
      e.secondDuration = value;
    else
      e.firstDuration = value;
  } else {
    if (second)
      e.secondPermanent = value;
    else
      e.firstPermanent = value;
  }
}

// Message kind 2 replaces the single effects page with two choice pages. The effects page is also
// withheld from briefings, reports and events limited to the local company or player. Any change
// to these fields must be followed by FillEventPageList.
bool PageOffered(const ScenarioEvent& e, i32 kind) {
  switch (kind) {
    case EVPAGE_EFFECTS:
      return e.messageKind != 2 && e.trigger != TRIGGER_BRIEFING && e.trigger != TRIGGER_REPORT &&
             !e.localCompanyOnly && !e.localPlayerOnly;
    case EVPAGE_FIRST_CHOICE:
    case EVPAGE_SECOND_CHOICE:
      return e.messageKind == 2;
    default:
      return true;
  }
}

std::string RowName(i32 slot) {
  std::string name = EffectSlotName(slot);
  if (gEffectSlotTable[slot].notReversible) name += GetText(61);
  return name;
}

std::string RowValue(i32 slot, i32 value) {
  // A value of 0 means the slot has no effect, the same rule CountEventEffects uses.
  if (value == 0) return "---";
  char text[256];
  return FormatEffectValue(text, sizeof text, slot, value);
}

void ShowCount() {
  char count[16], text[128];
  FormatNumber(count, sizeof count, CountEventEffects(ShownEffects()), NUMBER_PLAIN, 0, 0);
  SetCaption(EVED_COUNT, FormatText(text, sizeof text, GetText(93), count));
}

void ReadDuration() {
  // Each field is clamped on its own, so the sum cannot overflow 64 bits.
  const i64 years = ParseClampedInteger(FieldText(EVED_YEARS), 0, INT32_MAX);
  const i64 months = ParseClampedInteger(FieldText(EVED_MONTHS), 0, INT32_MAX);
  // 2 years and 3 months are stored as 27 months. Two zeros become 1, the shortest duration. The
  // page splits the total again, so 0 years and 15 months reappear as 1 and 3.
  SetShown(LIST_DURATION, static_cast<i32>(std::clamp<i64>(years * 12 + months, 1, INT32_MAX)));
}

// The scope toggles refuse to drop a scope the condition needs (texts 333,
// 334, 2379).
i32 ScopeAfter(i32 scope, i32 needs, i32 state, i32 refusal) {
  if (!state && needs) {
    Refuse(GetText(refusal));
    return scope;
  }
  return state ? 1 : 0;
}

// Returns false for an id that is not on the condition page, which lets HandleEventEditor try its
// other handlers.
bool OnConditionControl(i32 id, i32 state) {
  ScenarioEvent& e = *gEventEditor.event;
  switch (id) {
    // One check box serves two fields: for a report event it edits reportWhenFalse, otherwise
    // runOnce. FillEventConditionPage switches its caption and mark by the same test.
    case EVED_RUN_ONCE:
      if (e.trigger == TRIGGER_REPORT)
        e.reportWhenFalse = state ? 1 : 0;
      else
        e.runOnce = state ? 1 : 0;
      break;
    case EVED_COMPANY_SCOPE:
      e.companyScope = ScopeAfter(e.companyScope, e.needsCompanies, state, 333);
      break;
    case EVED_PLAYER_SCOPE: e.playerScope = ScopeAfter(e.playerScope, e.needsPlayers, state, 334); break;
    case EVED_TERRITORY_SCOPE:
      e.territoryScope = ScopeAfter(e.territoryScope, e.needsTerritories, state, 2379);
      break;
    case EVED_COMPUTER_PLAYERS: e.computerPlayers = state ? 1 : 0; break;
    case EVED_HUMAN_PLAYERS: e.humanPlayers = state ? 1 : 0; break;
    case EVED_COMPUTER_COMPANIES: e.computerCompanies = state ? 1 : 0; break;
    case EVED_HUMAN_COMPANIES: e.humanCompanies = state ? 1 : 0; break;
    case EVED_LOCAL_PLAYER:
    case EVED_LOCAL_COMPANY:
      if (id == EVED_LOCAL_PLAYER)
        e.localPlayerOnly = state ? 1 : 0;
      else
        e.localCompanyOnly = state ? 1 : 0;
      // The local-only flags decide whether the effects page is offered, so the page list has to
      // be rebuilt.
      FillEventPageList();
      break;
    case EVED_GAME_KIND:
    case EVED_GAME_KIND + 1:
    case EVED_GAME_KIND + 2:
      // The radio turned off reports too; only the one turned on counts.
      if (state) e.gameKind = static_cast<u8>(id - EVED_GAME_KIND);
      break;
    case EVED_TERRITORY_FILTER:
      // The field is 16 bits wide, so the number is clamped before the cast: 40000 is stored as
      // 32767 instead of wrapping to a negative value.
      e.territoryFilter = static_cast<i16>(ParseClampedInteger(FieldText(id), INT16_MIN, INT16_MAX));
      break;
    default:
      return false;
  }
  // Refilling puts back the check mark of a scope that ScopeAfter refused to drop, and enables or
  // disables the controls that depend on the changed flag.
  FillEventConditionPage();
  return true;
}

// Fields of different message kinds write the same event text, so what was typed for one kind is
// still there after switching to another. The condition field is not handled here because it has
// to be compiled.
bool OnTextField(i32 id) {
  i32 k = -1;
  switch (id) {
    case EVED_KIND1_MESSAGE:
    case EVED_KIND0_MESSAGE:
    case EVED_KIND2_MESSAGE: k = EVENT_TEXT_MESSAGE; break;
    case EVED_KIND1_SECOND:
    case EVED_KIND2_SECOND: k = EVENT_TEXT_SECOND; break;
    case EVED_KIND2_THIRD: k = EVENT_TEXT_THIRD; break;
    case EVED_NOTE: k = EVENT_TEXT_NOTE; break;
    default: return false;
  }
  SetEventText(gEventEditor.event, k, FieldText(id));
  return true;
}

// A refill with the screen held, shown once.
template <typename F>
void Held(F fill) {
  // Both are counters, so holds can nest. Each must be lowered once per raise, and fill must
  // therefore not leave by an exception.
  ++gQuietCount;
  ++gScreenUpdateLock;
  fill();
  if (W()) W()->Invalidate();
  --gScreenUpdateLock;
  --gQuietCount;
  UpdateScreen(1, 0);
}

}  // namespace

// Gives the sort key of a slot in the effect list, not a unique place. Slots with equal keys keep
// slot order because the caller sorts stably: slot 304 gets key 13 and so lands right after slot
// 13.
i32 EffectListPosition(i32 slot) {
  if (slot == 304) return 13;
  if (slot == 33) return 39;
  // Swaps the pair: 51 gets 52 and 52 gets 51. The next line does the same for 56 and 57.
  if (slot == 51 || slot == 52) return 103 - slot;
  if (slot == 56 || slot == 57) return 113 - slot;
  if (slot == 59 || slot == 236 || slot == 238 || (slot >= 299 && slot <= 303)) return 58;
  if (slot == 233 || slot == 237 || slot == 239 || slot == 240) return 59;
  if ((slot >= 189 && slot <= 192) || slot == 235 || slot == 297 || slot == 298) return 60;
  // Moves slot 60 behind the group that was given key 60. It ties with slot 61 and comes before
  // it, having the lower number.
  if (slot == 60) return 61;
  if (slot >= 273 && slot <= 284) return 93;
  if (slot >= 285 && slot <= 296) return 126;
  if (slot >= 305 && slot <= 308) return 188;
  return slot;
}

// The array must hold EFFECT_SLOT_COUNT entries. Negative values count as well as positive ones.
i32 CountEventEffects(const i8* effects) {
  i32 count = 0;
  for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s) count += effects[s] != 0;
  return count;
}

void FillEventPageList() {
  const ScenarioEvent* e = gEventEditor.event;
  auto* list = static_cast<ListBox*>(RowControl(EVED_PAGE_LIST, CTRL_LISTBOX));
  if (!e || !list) return;
  // Clearing may report a selection of its own: keep the row chosen before.
  const i32 remembered = gEventEditor.pageRow;
  Send(MSG_CLEAR_ITEMS, EVED_PAGE_LIST, 0);
  for (const PageRow& row : kPageRows)
    if (PageOffered(*e, row.kind))
      Send(MSG_ADD_ITEM, EVED_PAGE_LIST, reinterpret_cast<intptr_t>(GetText(row.text)), row.kind);
  // It is the row number that is kept, not the page kind. With message kind 2 the note is row 5;
  // in a list of five rows that number no longer exists and row 0 is chosen.
  const i32 row = remembered >= 0 && remembered < list->itemCount ? remembered : 0;
  // This selection is what brings up a page, through the callback OpenEventEditor installed.
  Send(MSG_SELECT, EVED_PAGE_LIST, row);
}

// A negative row means no selection, as after the list is cleared. It is ignored so that pageRow
// keeps its last real value.
void SelectEventEditorPage(i32 row, i32 pageKind) {
  if (!gEventEditor.event || !W() || row < 0) return;
  gEventEditor.pageRow = row;
  Held([pageKind] {
    for (i32 group : kPageGroups) ShowGroup(group, false);
    // The effect rows are in no group: they go with their list's items.
    Send(MSG_CLEAR_ITEMS, EVED_EFFECTS, 0);
    switch (pageKind) {
      case EVPAGE_CONDITION:
        ShowGroup(EVED_CONDITION_GROUP, true);
        FillEventConditionPage();
        break;
      case EVPAGE_TEXTS:
        ShowGroup(EVED_TEXTS_GROUP, true);
        FillEventTextsPage();
        break;
      case EVPAGE_TRIGGER:
        ShowGroup(EVED_TRIGGER_GROUP, true);
        FillEventTriggerPage();
        break;
      case EVPAGE_EFFECTS:
      case EVPAGE_FIRST_CHOICE:
      case EVPAGE_SECOND_CHOICE:
        // Must be set before the fill, because ShownEffects, Shown and SetShown choose their list
        // by it.
        gEventEditor.shownList = pageKind == EVPAGE_SECOND_CHOICE ? 1 : 0;
        ShowGroup(EVED_EFFECTS_GROUP, true);
        FillEventEffectsPage(1);
        break;
      case EVPAGE_NOTE:
        ShowGroup(EVED_NOTE_GROUP, true);
        FillEventNotePage();
        break;
      default:
        break;
    }
  });
}

void FillEventConditionPage() {
  const ScenarioEvent* event = gEventEditor.event;
  // A campaign chapter keeps its game kind: the flag of the header being edited.
  const ScenarioSettings* settings = gSettingsEditor.record ? gSettingsEditor.record : &gScenarioSettings;
  if (!event || !W()) return;
  const ScenarioEvent& e = *event;
  // OnConditionControl ends by calling this function, so the marks set here must not be taken for
  // new changes by the user.
  ++gQuietCount;
  for (i32 k = 0; k < 3; ++k) {
    Enable(EVED_GAME_KIND + k, !settings->campaignGame);
    Check(EVED_GAME_KIND + k, e.gameKind == k);
  }
  Enable(EVED_TERRITORY_FILTER, e.territoryScope);
  Enable(EVED_TERRITORY_LABEL, e.territoryScope);
  Enable(EVED_RUN_ONCE, e.trigger != TRIGGER_BRIEFING);
  const bool report = e.trigger == TRIGGER_REPORT;
  SetCaption(EVED_RUN_ONCE, GetText(report ? 3351 : 2019));
  Check(EVED_RUN_ONCE, report ? e.reportWhenFalse : e.runOnce);
  // The controls form a chain: without company scope none of the company boxes can be used, and
  // with the local company chosen the computer and human boxes are off. Only the controls are
  // disabled; the flags in the event keep their values. The player boxes work the same way.
  Enable(EVED_LOCAL_COMPANY, e.companyScope);
  Enable(EVED_COMPUTER_COMPANIES, e.companyScope && !e.localCompanyOnly);
  Enable(EVED_HUMAN_COMPANIES, e.companyScope && !e.localCompanyOnly);
  Enable(EVED_LOCAL_PLAYER, e.playerScope);
  Enable(EVED_COMPUTER_PLAYERS, e.playerScope && !e.localPlayerOnly);
  Enable(EVED_HUMAN_PLAYERS, e.playerScope && !e.localPlayerOnly);
  Check(EVED_COMPANY_SCOPE, e.companyScope);
  Check(EVED_PLAYER_SCOPE, e.playerScope);
  Check(EVED_TERRITORY_SCOPE, e.territoryScope);
  Check(EVED_LOCAL_COMPANY, e.localCompanyOnly);
  Check(EVED_LOCAL_PLAYER, e.localPlayerOnly);
  Check(EVED_COMPUTER_COMPANIES, e.computerCompanies);
  Check(EVED_HUMAN_COMPANIES, e.humanCompanies);
  Check(EVED_COMPUTER_PLAYERS, e.computerPlayers);
  Check(EVED_HUMAN_PLAYERS, e.humanPlayers);
  SetCaption(EVED_CONDITION, GetEventText(event, EVENT_TEXT_CONDITION));
  // A filter of 0 or less is shown as an empty field.
  SetCaption(EVED_TERRITORY_FILTER, e.territoryFilter > 0 ? std::to_string(e.territoryFilter).c_str() : "");
  --gQuietCount;
}

void FillEventTextsPage() {
  const ScenarioEvent* e = gEventEditor.event;
  if (!e || !W()) return;
  // The kind indexes tables of three rows, so a value outside 0 to 2 is clamped for display; the
  // event itself is not changed.
  const i32 kind = std::clamp<i32>(i32{e->messageKind}, 0, 2);
  ++gQuietCount;
  Check(EVED_MESSAGE_KIND + kind, true);
  for (i32 k = 0; k < 3; ++k) ShowGroup(kKindGroups[k], k == kind);
  // Relies on the message, second and third text numbers being consecutive. A 0 in the table marks
  // a field this kind does not have.
  for (i32 t = 0; t < 3; ++t)
    if (kKindFields[kind][t]) SetCaption(kKindFields[kind][t], GetEventText(e, EVENT_TEXT_MESSAGE + t));
  --gQuietCount;
}

void FillEventTriggerPage() {
  const ScenarioEvent* e = gEventEditor.event;
  if (!e) return;
  for (i32 t = 0; t < EVENT_TRIGGER_COUNT; ++t)
    Send(MSG_SET_FRAME, EVED_TRIGGER_MARK + t, e->trigger == t ? i32{MARK_ON} : i32{MARK_OFF});
}

void FillEventNotePage() {
  if (gEventEditor.event) SetCaption(EVED_NOTE, GetEventText(gEventEditor.event, EVENT_TEXT_NOTE));
}

// With rebuild 0 only the duration, the marks and the count are refreshed and the rows stay as
// they are. Otherwise the list is emptied, sorted and filled again.
void FillEventEffectsPage(i32 rebuild) {
  if (!gEventEditor.event || !W()) return;
  // Both callbacks have to be in place before items are added, since the list makes and removes
  // the controls of its rows through them.
  Send(MSG_SET_ROWCREATE_CALLBACK, EVED_EFFECTS, reinterpret_cast<intptr_t>(&DrawEffectRow));
  Send(MSG_SET_ROWRELEASE_CALLBACK, EVED_EFFECTS, reinterpret_cast<intptr_t>(&ReleaseEffectRow));
  const i32 duration = Shown(LIST_DURATION);
  // The duration is kept in months: 30 is shown as 2 years and 6 months.
  SetCaption(EVED_YEARS, std::to_string(duration / 12).c_str());
  SetCaption(EVED_MONTHS, std::to_string(duration % 12).c_str());
  const bool permanent = Shown(LIST_PERMANENT) != 0;
  Send(MSG_SET_FRAME, EVED_PERMANENT_MARK, permanent ? MARK_ON : MARK_OFF);
  Send(MSG_SET_FRAME, EVED_TEMPORARY_MARK, permanent ? MARK_OFF : MARK_ON);
  // The duration fields are only hidden for permanent effects. The stored number of months
  // survives and returns when the list is made temporary again.
  ShowGroup(EVED_DURATION_GROUP, !permanent);
  if (rebuild) {
    auto* list = static_cast<ListBox*>(RowControl(EVED_EFFECTS, CTRL_LISTBOX));
    // Read before the list is cleared. It is a row number, so after sorting the same row may hold
    // a different effect.
    const i32 selected = list ? list->selection : -1;
    Send(MSG_CLEAR_ITEMS, EVED_EFFECTS, 0);
    const i8* effects = ShownEffects();
    std::vector<i32> slots;
    for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s)
      if (gEffectSlotTable[s].shown) slots.push_back(s);
    // Effects in use come first, then the rest, each part by list position and ties by slot
    // number. Moving a slider does not sort again, so a row keeps its place until the next
    // rebuild.
    std::stable_sort(slots.begin(), slots.end(), [effects](i32 a, i32 b) {
      const bool usedA = effects[a] != 0, usedB = effects[b] != 0;
      if (usedA != usedB) return usedA;
      return EffectListPosition(a) < EffectListPosition(b);
    });
    // Added quietly, the rows made once: each loud add would remake them.
    for (i32 s : slots) Send(MSG_ADD_ITEM_QUIET, EVED_EFFECTS, reinterpret_cast<intptr_t>(""), s);
    Send(MSG_REFRESH_LIST, EVED_EFFECTS, 0);
    if (list && selected >= 0 && selected < list->itemCount) {
      ++gQuietCount;
      Send(MSG_SELECT, EVED_EFFECTS, selected);
      --gQuietCount;
    }
  }
  ShowCount();
}

// Builds one row from three window controls: name, value text and slider. Each id is a base plus
// the slot, which is how the release and slider callbacks find their way back to the slot.
void DrawEffectRow(ListBox* list, i32, i32 slot, i32 x, i32 y, i32 width, i32 height) {
  if (!list || !list->window || slot < 0 || slot >= EFFECT_SLOT_COUNT || !gEventEditor.event) return;
  Window* w = list->window;
  const EffectSlotInfo& info = gEffectSlotTable[slot];
  const i32 value = ShownEffects()[slot];
  // The rows are the window's own controls, as the list's rows of the other
  // editor dialogs; the list's release callback takes them away.
  ControlTexts owned;
  auto label = [&](i32 id, i32 lx, i32 ly, i32 lw, i32 lh, const std::string& text) {
    EditFieldLayout record{};
    record.head = ControlAt(id, lx, ly, std::max(lw, 0), std::max(lh, 0));
    record.head.type = CTRL_EDITFIELD;
    record.head.fontNumber = 2;
    record.head.textColour = 1;
    record.head.textStyle1 = 2;
    record.maxLength = EDIT_MAX_LENGTH;
    w->AddControl(new EditField(record, owned, text.c_str()));
  };
  label(EVED_ROW_NAME + slot, x + ROW_NAME_INSET, y, ROW_NAME_WIDTH, height, RowName(slot));
  label(EVED_ROW_VALUE + slot, x + ROW_VALUE_LEFT, y + ROW_VALUE_DOWN, width - 167, height - ROW_VALUE_DOWN,
        RowValue(slot, value));
  ScrollBarLayout bar{};
  bar.head = ControlAt(EVED_ROW_BAR + slot, x + ROW_VALUE_LEFT, y + 2, ROW_BAR_WIDTH, ROW_BAR_HEIGHT);
  bar.head.type = CTRL_SCROLLBAR;
  // Both ends of the range count. With limits -100 and 100 there are 201 positions, and the value
  // 0 stands at position 100.
  bar.positionCount = info.maximum - info.minimum + 1;
  bar.pageStep = 10;
  bar.horizontal = 1;
  bar.quiet = 1;
  ControlTexts barTexts;
  barTexts.bankName = "horsb_1.imb";
  auto* scroll = new ScrollBar(bar, barTexts);
  w->AddControl(scroll);
  ++gQuietCount;
  scroll->SetPosition(value - info.minimum, false);
  --gQuietCount;
  // Attached only after the starting position is set, so that drawing a row cannot write to the
  // event or move the selection.
  scroll->changeCallback = &EffectSliderCallback;
}

void ReleaseEffectRow(ListBox* list, i32, i32 slot) {
  if (!list || !list->window) return;
  const std::pair<i32, u16> parts[] = {
      {EVED_ROW_NAME + slot, CTRL_EDITFIELD}, {EVED_ROW_VALUE + slot, CTRL_EDITFIELD}, {EVED_ROW_BAR + slot, CTRL_SCROLLBAR}};
  // The removals run with gRouteDepth raised, and EndRouteWalk comes after it has been lowered
  // again; keep this order.
  ++gRouteDepth;
  for (const auto& [id, type] : parts)
    if (Control* c = RowControl(id, type)) list->window->RemoveControl(c);
  --gRouteDepth;
  EndRouteWalk();
}

void EffectSliderCallback(ScrollBar* bar, i32 position) {
  if (!bar || !gEventEditor.event || !W()) return;
  const i32 slot = bar->rec.id - EVED_ROW_BAR;
  if (slot < 0 || slot >= EFFECT_SLOT_COUNT) return;
  const EffectSlotInfo& info = gEffectSlotTable[slot];
  // Reverses the mapping of DrawEffectRow: with a minimum of -100, position 130 gives 30.
  const i32 value = std::clamp<i32>(info.minimum + position, info.minimum, info.maximum);
  // Effects are stored in one signed byte, so the limits in the slot table have to stay within
  // -128 to 127.
  ShownEffects()[slot] = static_cast<i8>(value);
  // Only the value text is replaced. Rebuilding the list here would remove the very slider that is
  // reporting.
  if (auto* label = static_cast<EditField*>(RowControl(EVED_ROW_VALUE + slot, CTRL_EDITFIELD))) {
    label->SetText(RowValue(slot, value).c_str());
    label->Invalidate();
  }
  if (auto* list = static_cast<ListBox*>(RowControl(EVED_EFFECTS, CTRL_LISTBOX))) {
    ++gQuietCount;
    // Selects the row whose slider moved. The row is looked up by slot because sorting separates
    // row numbers from slot numbers.
    list->Select(list->FindValue(slot), true);
    --gQuietCount;
  }
  ShowCount();
}

// Returns 0 for a message that is fully dealt with here and 1 for one that passes on, including
// the message rewritten to end the dialog.
int HandleEventEditor(Window*, InputEvent* msg) {
  if (gGameStepHook) gGameStepHook();
  ScenarioEvent* e = gEventEditor.event;
  if (!e) return 1;
  const i32 id = msg->id;
  if (msg->type == MSG_COMMAND) {
    const i32 state = static_cast<i32>(msg->a);
    if (OnTextField(id)) return 0;
    if (id == EVED_CONDITION) {
      // On failure the page is not refilled, so the typed text stays in the field for correction.
      // On success it is refilled because compiling can turn on scopes the condition needs.
      char message[CONDITION_MESSAGE_BYTES];
      if (!CompileEventCondition(e, FieldText(id), message, sizeof message))
        Refuse(message);
      else
        FillEventConditionPage();
      return 0;
    }
    if (OnConditionControl(id, state)) return 0;
    if (id >= EVED_MESSAGE_KIND && id < EVED_MESSAGE_KIND + 3) {
      // The button being turned off is ignored; only the newly chosen kind counts.
      if (state) {
        e->messageKind = id - EVED_MESSAGE_KIND;
        // The message kind decides both which pages are offered and which text fields are shown,
        // so both are refilled under one hold.
        Held([] {
          FillEventPageList();
          FillEventTextsPage();
        });
      }
      return 0;
    }
    if (id >= EVED_TRIGGER && id - EVED_TRIGGER < EVENT_TRIGGER_COUNT) {
      e->trigger = id - EVED_TRIGGER;
      Held([] {
        FillEventTriggerPage();
        // Briefing and report triggers have no effects page, so the list of pages may change with
        // the trigger.
        FillEventPageList();
      });
      return 0;
    }
    if (id == EVED_PERMANENT || id == EVED_TEMPORARY || id == EVED_YEARS || id == EVED_MONTHS) {
      if (id == EVED_PERMANENT || id == EVED_TEMPORARY)
        SetShown(LIST_PERMANENT, id == EVED_PERMANENT ? 1 : 0);
      else
        ReadDuration();
      Held([] { FillEventEffectsPage(0); });
      return 0;
    }
    return 1;
  }
  if (msg->type != MSG_CLICK) return 1;
  switch (id) {
    case EVED_OK: {
      char message[CONDITION_MESSAGE_BYTES];
      // The null text compiles the condition stored in the event, which may be one that was
      // refused earlier and left uncorrected. Failure keeps the dialog open.
      if (!CompileEventCondition(e, nullptr, message, sizeof message)) {
        Refuse(GetText(335));
        return 0;
      }
      CheckEventEffectScopes(e);
      break;
    }
    case EVED_CANCEL:
      // Edits go straight into the event, so leaving without them means copying the whole backup
      // over it.
      CopyEvent(e, gEventEditor.saved);
      break;
    case EVED_CLEAR:
      // Clears only the list on show; the effects of the other choice stay.
      std::fill(ShownEffects(), ShownEffects() + EFFECT_SLOT_COUNT, 0);
      Held([] { FillEventEffectsPage(1); });
      return 0;
    default:
      return 1;
  }
  ++gScreenUpdateLock;
  // Turns the click into the message that ends the modal loop. Its id becomes the result
  // OpenEventEditor compares with EVED_CANCEL.
  msg->type = MSG_END_MODAL;
  msg->id = static_cast<u16>(id);
  return 1;
}

// Returns 0 when cancelled, when there is no event or when an editor is already open, and 1
// otherwise. The event must stay alive until the call returns, as it is edited directly.
i32 OpenEventEditor(ScenarioEvent* event) {
  if (!event || gEventEditor.window) return 0;
  gEventEditor.event = event;
  gEventEditor.saved = new ScenarioEvent;
  InitEvent(gEventEditor.saved);
  CopyEvent(gEventEditor.saved, event);
  gEventEditor.shownList = 0;
  gEventEditor.window = new Window(EVED_X, EVED_Y, "eventset.win");
  // Has to come before the page list is filled, since the first selection made there opens the
  // first page.
  Send(MSG_SET_SELECT_CALLBACK, EVED_PAGE_LIST, reinterpret_cast<intptr_t>(&SelectEventEditorPage));
  FillEventPageList();
  const i32 result = RunModal(gEventEditor.window, HandleEventEditor, 1, 0, 1, 0);
  CloseWindow(gEventEditor.window);
  delete gEventEditor.window;
  // Cleared so that W reports no window and the editor can be opened again.
  gEventEditor.window = nullptr;
  // The hold the procedure took when it ended the loop.
  if (gScreenUpdateLock > 0) --gScreenUpdateLock;
  DestroyEvent(gEventEditor.saved, 1);
  gEventEditor.saved = nullptr;
  gEventEditor.event = nullptr;
  UpdateScreen(1, 0);
  return result == EVED_CANCEL ? 0 : 1;
}
