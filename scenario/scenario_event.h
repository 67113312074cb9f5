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

// Frees the condition text, token arrays and texts the event owns.
void ReleaseEvent(ScenarioEvent* event);
