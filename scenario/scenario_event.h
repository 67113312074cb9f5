// A scenario event: a condition, the trigger and scopes it is tested on, up
// to four texts and two lists of effect slots. Saved whole, so its layout is
// a file format. The seven text and token-array fields are 4-byte slots that
// hold 0; the buffers the event owns are kept outside the record.
#pragma once

#include "fvn_types.h"

enum : i32 { EFFECT_SLOT_COUNT = 350 };

struct FVN_PACKED ScenarioEvent {
  u32 conditionSlot;  // pointer slot, 0
  i32 tokenCount;
  u32 tokenIdsSlot;     // pointer slot, 0
  u32 tokenValuesSlot;  // pointer slot, 0
  i32 dateMode;
  i32 dateYear;
  i32 dateMonth;
  i32 datePlayer;
  i32 dateCompany;
  i32 companyScope;
  i32 playerScope;
  i32 needsCompanies;
  i32 needsPlayers;
  i32 trigger;
  i32 computerCompanies;
  i32 humanCompanies;
  i32 computerPlayers;
  i32 humanPlayers;
  i32 runOnce;
  i32 fired;
  u32 messageSlot;  // pointer slots, 0
  u32 secondTextSlot;
  u32 thirdTextSlot;
  u32 noteSlot;
  i32 messageKind;
  i8 firstEffects[EFFECT_SLOT_COUNT];
  i8 secondEffects[EFFECT_SLOT_COUNT];
  i32 needsTerritories;
  i32 territoryScope;
  i16 territoryFilter;
  i32 reportWhenFalse;
  i32 messageOnce;
  u8 reserved818[29];
  u8 localCompanyOnly;
  u8 localPlayerOnly;
  u8 gameKind;
  i32 firstPermanent;
  i32 secondPermanent;
  i32 firstDuration;
  i32 secondDuration;
};
FVN_RECORD_SIZE(ScenarioEvent, 866);
FVN_FIELD_AT(ScenarioEvent, tokenCount, 4);
FVN_FIELD_AT(ScenarioEvent, dateMode, 16);
FVN_FIELD_AT(ScenarioEvent, companyScope, 36);
FVN_FIELD_AT(ScenarioEvent, trigger, 52);
FVN_FIELD_AT(ScenarioEvent, humanCompanies, 60);
FVN_FIELD_AT(ScenarioEvent, runOnce, 72);
FVN_FIELD_AT(ScenarioEvent, fired, 76);
FVN_FIELD_AT(ScenarioEvent, messageSlot, 80);
FVN_FIELD_AT(ScenarioEvent, noteSlot, 92);
FVN_FIELD_AT(ScenarioEvent, messageKind, 96);
FVN_FIELD_AT(ScenarioEvent, firstEffects, 100);
FVN_FIELD_AT(ScenarioEvent, secondEffects, 450);
FVN_FIELD_AT(ScenarioEvent, needsTerritories, 800);
FVN_FIELD_AT(ScenarioEvent, territoryFilter, 808);
FVN_FIELD_AT(ScenarioEvent, reportWhenFalse, 810);
FVN_FIELD_AT(ScenarioEvent, messageOnce, 814);
FVN_FIELD_AT(ScenarioEvent, localCompanyOnly, 847);
FVN_FIELD_AT(ScenarioEvent, gameKind, 849);
FVN_FIELD_AT(ScenarioEvent, firstPermanent, 850);
FVN_FIELD_AT(ScenarioEvent, secondDuration, 862);

enum : i32 {
  EVENT_TEXT_CONDITION = 0,  // the condition as typed
  EVENT_TEXT_MESSAGE = 1,
  EVENT_TEXT_SECOND = 2,
  EVENT_TEXT_THIRD = 3,
  EVENT_TEXT_NOTE = 4,
  EVENT_TEXT_COUNT = 5,
  EVENT_MAX_TOKENS = 10000,  // a stored token count above this is refused
  EVENT_OLD_RECORD_BYTES = 712,  // the record of files before version 9025
  EVENT_OLD_EFFECT_SLOTS = 273,
};

struct PoolStream;

// The texts and token arrays an event owns live outside the record, keyed by
// the record's id in gScenarioEventPool (stable while the pool grows) or by
// its address for a heap record; the record's seven slots stay 0.

// Clears the 866 bytes, then gives the event empty texts and the defaults:
// trigger 2, the four filters, run once, both permanent flags and both
// durations 1.
void InitEvent(ScenarioEvent* event);
// Frees the condition text, token arrays and texts the event owns.
void ReleaseEvent(ScenarioEvent* event);
// ReleaseEvent, then deletes the heap record itself when bit 0 of flags is set.
void DestroyEvent(ScenarioEvent* event, i32 flags);
// Releases target's buffers, copies the record, then gives target its own
// copies of the texts and token arrays.
void CopyEvent(ScenarioEvent* target, const ScenarioEvent* source);
// Text k (EVENT_TEXT_*) of the event; "" when it owns none.
const char* GetEventText(const ScenarioEvent* event, i32 k);
void SetEventText(ScenarioEvent* event, i32 k, const char* text);
// The compiled condition: token count (record field) ids and values, null when none.
const i32* GetEventTokenIds(const ScenarioEvent* event);
const i32* GetEventTokenValues(const ScenarioEvent* event);
// Replaces the token arrays (count entries each) and the record's token count.
void SetEventTokens(ScenarioEvent* event, i32 count, const i32* ids, const i32* values);

// Writes the record (pointer slots 0), the condition, the token arrays and
// the four texts to a file slot; 1, or 0 on a short write.
int WriteEvent(const ScenarioEvent* event, int slot, i32 flags);
int WriteEventTo(const ScenarioEvent* event, const PoolStream& stream);
// Reads one stored event into the record (its buffers released first):
// 866 bytes for files of version 9025 and later (gScenarioSettings.version),
// else the 712-byte older layout, widened. 1 when read; 0 for a short read, a
// negative length, a length beyond the bytes left or more than 10000 tokens,
// the event then holding empty buffers.
int ReadEvent(ScenarioEvent* event, int slot, i32 flags);
int ReadEventFrom(ScenarioEvent* event, const PoolStream& stream, i32 version, i32 bytesLeft);
