// Running scenario events: the triggers, the scopes, the messages, the
// outcome and the effect slots.
//
// The clock, the rail networks, founding, the scenario start and a few
// screens call FireEvents (trigger); it runs every event of that trigger in
// pool order (events added meanwhile included). RunEvent tests an event once
// for each player, company and territory of its scope (EvaluateCondition,
// scenario/condition.h), shows its message to this machine when it concerns
// it, and applies the chosen effect list slot by slot through the owners'
// operations; a modifier list that is not permanent leaves a dated reversal
// event behind. Every machine of a session runs the same events in the same
// order and applies the same effects; only messages and the outcome level
// are this machine's own.
#pragma once

#include "fvn_types.h"
#include "scenario/scenario_event.h"

// The moments at which scenario events fire (EventTrigger).
enum : i32 {
  TRIGGER_NEW_YEAR = 0,          // the end of the year end; a scenario start, second
  TRIGGER_YEAR_END = 1,          // during the year end
  TRIGGER_MONTH_END_LAST = 2,    // last at a month end; a scenario start, last
  TRIGGER_MONTH_END_START = 3,   // at the start of the month end
  TRIGGER_NETWORKS = 4,          // with the rail networks at the month end
  TRIGGER_COMPANY_FOUNDED = 5,   // a company was founded, by command or by a computer player
  TRIGGER_BRIEFING = 6,          // briefing texts: a scenario start, first; the file options
  TRIGGER_REPORT = 7,            // report texts, gathered by CollectEventReports
  EVENT_TRIGGER_COUNT = 8,
};

// One row of gEffectSlotTable: 16 bytes.
struct FVN_PACKED EffectSlotInfo {
  u16 listPosition;  // order in the event editor's list
  u8 shown;          // offered in the event editor
  u8 needsCompany;
  u8 needsPlayer;
  u8 needsTerritory;
  u8 unused[5];
  u8 notReversible;  // a reversal event leaves the slot 0
  i8 minimum;
  i8 maximum;
  u16 nameText;      // 0 where EffectSlotName builds the name
};
FVN_RECORD_SIZE(EffectSlotInfo, 16);
FVN_FIELD_AT(EffectSlotInfo, notReversible, 11);
FVN_FIELD_AT(EffectSlotInfo, nameText, 14);
// The 350 rows, from data/tables/effect_slots.txt.
extern const EffectSlotInfo gEffectSlotTable[EFFECT_SLOT_COUNT];

enum : i32 {
  EVENT_WORK_TEXT_BYTES = 2000,  // a message's work buffer: 1999 characters and the NUL
  EVENT_REPLACE_LIMIT = 1000,    // placeholders are filled within 999 characters
  TEXT_NO_PLAYER = 47,
  TEXT_NO_COMPANY = 48,
  TEXT_NO_TERRITORY = 2203,
  TEXT_REPORT_SEPARATOR = 2,
  TEXT_OTHER_PLAYER_WON = 2691,
  TEXT_TRIGGER_TRUE = 3317,
  TEXT_TRIGGER_FALSE = 3318,
  TEXT_SLOT_NEEDS_COMPANY = 2204,
  TEXT_SLOT_NEEDS_PLAYER = 2205,
  TEXT_SLOT_NEEDS_TERRITORY = 2206,
  NOTIFY_MESSAGE_BOX = 4,        // the notification type of a kind-0 message
  EVENT_VALUE_IS_CONDITION = -100,  // a level slot's value that stands for the condition's value
};

// While not 0, no effect slot is applied.
extern i32 gSuppressEventEffects;
// While above 0 no event fires: a world being loaded.
extern i32 gEventHold;
// While set, messages are appended to it (gEventReportCapacity bytes, always
// terminated) instead of being shown.
extern char* gEventReportBuffer;
extern i32 gEventReportCapacity;
// Told of every message an event shows, in its place: the event's id (0 for
// an event outside the pool), trigger and message kind and the three texts.
// It returns the choice taken (2 the second button, else the first). The
// headless runner prints and answers through it; null in the game.
extern i32 (*gEventMessageHook)(i32 event, i32 trigger, i32 kind, const char* message, const char* second,
                                const char* third);

// The running game is a campaign chapter: the scenario header's campaign
// flag (byte 34556).
i32 IsCampaignGame();

// Runs every event of the trigger in pool order, including events added
// while it runs. Nothing while the editing tools are enabled, events are
// held or there is no event pool. Stops after the first run that changed the outcome level, and
// in a session after any run that applied one of slots 1..4.
void FireEvents(i32 trigger);
// Sets the buffer to the empty text, gathers the messages of the report
// events (trigger 7) into it, cut to capacity - 1 characters.
void CollectEventReports(char* buffer, i32 capacity);
// Tests the event in every scope of it. apply 0 only evaluates (the dry
// run). 1 with the last value in *value, or 0 with the message when a
// condition could not be evaluated (the run stops there).
int RunEvent(ScenarioEvent* event, i32* value, char* message, i32 capacity, i32 apply);
// Dollars of a money slot's value: +-1000 x m up to 10, 10000 x (m - 9) up
// to 59, 100000 x (m - 54) up to 104, 1000000 x (m - 99) beyond.
i32 MoneyStepAmount(i32 value);
// Shows a message by the event's kind: 0 a queued message box, 1 a newspaper
// story, 2 a box with two buttons (single play; in a session the first
// choice without a box). Nothing for a message under 2 characters. *choice
// (when given) gets 2 for the second button, else 1.
void ShowEventMessage(const ScenarioEvent* event, const char* message, const char* second, const char* third,
                      i32* choice);
// Warns in a message box (texts 2204..2206) about every used slot of the
// event's lists whose scope the event lacks.
void CheckEventEffectScopes(const ScenarioEvent* event);
