// The event editor ("eventset.win"): one scenario event edited in place in
// a modal window, one page at a time: its condition and scopes, its texts,
// its trigger, its two effect lists and a note. Cancel puts the event back
// from a copy taken at opening; OK closes only on a condition that compiles
// and passes the dry run.
#pragma once

#include "fvn_types.h"
#include "input_event.h"
#include "scenario/scenario_event.h"

class ListBox;
class ScrollBar;
class Window;

enum : i32 {
  EVED_X = 130,
  EVED_Y = 98,
  EVED_PAGE_LIST = 33801,
  EVED_OK = 33805,
  EVED_CANCEL = 33806,
  // Groups of the pages.
  EVED_CONDITION_GROUP = 33810,
  EVED_TEXTS_GROUP = 33811,
  EVED_EFFECTS_GROUP = 33812,
  EVED_TRIGGER_GROUP = 33813,
  EVED_KIND0_GROUP = 33819,
  EVED_KIND1_GROUP = 33820,
  EVED_KIND2_GROUP = 33850,
  EVED_DURATION_GROUP = 33845,
  EVED_NOTE_GROUP = 33887,
  // The condition page.
  EVED_CONDITION = 33824,
  EVED_RUN_ONCE = 33829,
  EVED_COMPANY_SCOPE = 33830,
  EVED_PLAYER_SCOPE = 33831,
  EVED_COMPUTER_PLAYERS = 33832,
  EVED_HUMAN_PLAYERS = 33833,
  EVED_COMPUTER_COMPANIES = 33834,
  EVED_HUMAN_COMPANIES = 33835,
  EVED_TERRITORY_SCOPE = 33884,
  EVED_TERRITORY_FILTER = 33901,
  EVED_TERRITORY_LABEL = 33902,
  EVED_LOCAL_PLAYER = 33904,
  EVED_LOCAL_COMPANY = 33905,
  EVED_GAME_KIND = 33907,  // + kind 0..2
  // The texts page.
  EVED_KIND1_MESSAGE = 33821,
  EVED_KIND1_SECOND = 33822,
  EVED_KIND0_MESSAGE = 33823,
  EVED_MESSAGE_KIND = 33847,  // + kind 0..2
  EVED_KIND2_MESSAGE = 33851,
  EVED_KIND2_SECOND = 33852,
  EVED_KIND2_THIRD = 33853,
  // The trigger page: buttons + trigger, their markers.
  EVED_TRIGGER = 33890,
  EVED_TRIGGER_MARK = 33870,
  // The effects page.
  EVED_EFFECTS = 33836,
  EVED_CLEAR = 33837,
  EVED_COUNT = 33838,
  EVED_PERMANENT = 33839,
  EVED_TEMPORARY = 33840,
  EVED_PERMANENT_MARK = 33841,
  EVED_TEMPORARY_MARK = 33842,
  EVED_YEARS = 33843,
  EVED_MONTHS = 33844,
  EVED_NOTE = 33886,
  // A row of the effect list: slot s's name, value and bar.
  EVED_ROW_NAME = 33170,
  EVED_ROW_BAR = 33420,
  EVED_ROW_VALUE = 33920,
};

// Page kinds of the page list.
enum : i32 {
  EVPAGE_CONDITION = 0,
  EVPAGE_TEXTS = 1,
  EVPAGE_TRIGGER = 2,
  EVPAGE_EFFECTS = 3,
  EVPAGE_FIRST_CHOICE = 4,
  EVPAGE_SECOND_CHOICE = 5,
  EVPAGE_NOTE = 6,
};

struct EventEditorState {
  ScenarioEvent* event = nullptr;  // the caller's record, changed in place
  ScenarioEvent* saved = nullptr;  // the copy taken at opening, for Cancel
  Window* window = nullptr;
  i32 shownList = 0;  // 0 the first effect list, 1 the second
  i32 pageRow = 0;    // the page-list row last chosen, kept between openings
};
extern EventEditorState gEventEditor;

// Runs the editor on the event; 1 unless it was closed with Cancel.
i32 OpenEventEditor(ScenarioEvent* event);
int HandleEventEditor(Window* window, InputEvent* msg);
// The page list's selection callback.
void SelectEventEditorPage(i32 row, i32 pageKind);
void FillEventPageList();
void FillEventConditionPage();
void FillEventTextsPage();
void FillEventTriggerPage();
void FillEventEffectsPage(i32 rebuild);
void FillEventNotePage();
// The effect list's row callbacks: the three controls of slot `value`'s row.
void DrawEffectRow(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 width, i32 height);
void ReleaseEffectRow(ListBox* list, i32 item, i32 value);
void EffectSliderCallback(ScrollBar* bar, i32 position);
// Where slot s stands in the editor's effect list.
i32 EffectListPosition(i32 slot);
// The used slots of an effect list.
i32 CountEventEffects(const i8* effects);
