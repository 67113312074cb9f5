// Effect slot names and value texts.
#include "scenario/event_text.h"

#include <cstring>

#include "engine/language.h"
#include "scenario/events.h"
#include "sim/managers.h"
#include "sim/personalities.h"
#include "sim/rolling_stock.h"

namespace {

// Turns an effect slot number, and a value held in it, into display text. EffectSlotName picks a
// text format and an argument by slot range and falls back to the name in gEffectSlotTable.
// FormatEffectValue first asks PercentPair whether the slot is a percentage, then goes through the
// remaining ranges. The slot numbers tested here have to agree with the ones ApplyList acts on in
// scenario/events.cpp, or the text shown would describe a different effect from the one applied.
enum : i32 {
  TEXT_CARGO_REVENUE = 69,     // "%1" a car name: the slots of a cargo's revenue
  TEXT_CARGO_PRODUCTION = 70,  // the slots of a cargo's production
  TEXT_ENGINE_AVAILABLE = 71,  // "%1" an engine model's name
  TEXT_HIRE_MANAGER = 2709,    // "%1" a manager's name
  TEXT_CAR_NAMES = 812,        // the car of cargo c < 32
  TEXT_HIGH_CAR_NAMES = 3250,  // the car of cargo 32 + k
  TEXT_ENGINE_WITHDRAWN = 73,
  TEXT_ENGINE_OFFERED = 74,
  TEXT_ECONOMY_UP = 75,        // "%1" a number (the economy, the flood)
  TEXT_ECONOMY_DOWN = 76,
  TEXT_TRAIN = 2341,
  TEXT_RULE_OFF = 2382,
  TEXT_RULE_ON = 2383,
  TEXT_STRIP = 2384,
  TEXT_OUTCOME = 2385,
  TEXT_SET_TO = 2386,          // "%1" the new value
  TEXT_ADD = 2387,             // "%1" the amount
  TEXT_SWITCH_OFF = 2380,
  TEXT_SWITCH_ON = 2381,
  TEXT_ACTION = 2710,
  TEXT_CONDITION_VALUE = 3350,  // a level that is the condition's value
};

char gNameBuffer[256];

bool In(i32 s, i32 first, i32 last) { return s >= first && s <= last; }

// Rises and falls of a percentage modifier: the text pair by slot group.
struct PercentTexts {
  i32 up, down;
};
// Returns false and leaves t untouched for a slot that is no percentage, which sends
// FormatEffectValue on to its own ranges. The engine slots 305..308 are left out on purpose of the
// last test, between 304 and 309.
bool PercentPair(i32 s, PercentTexts* t) {
  if (In(s, 8, 29) || s == 304) return *t = {77, 78}, true;
  if (s == 33) return *t = {2388, 2389}, true;
  if (In(s, 35, 38) || s == 41 || In(s, 46, 49)) return *t = {87, 88}, true;
  if (s == 39) return *t = {89, 90}, true;
  if (In(s, 42, 45)) return *t = {83, 84}, true;
  if (s == 30 || s == 34 || s == 40 || In(s, 60, 126) || s == 234 || In(s, 273, 296) || s >= 309)
    return *t = {91, 92}, true;
  return false;
}

}  // namespace

const char* EffectSlotName(i32 slot) {
  gNameBuffer[0] = '\0';
  if (slot < 0 || slot >= EFFECT_SLOT_COUNT) return gNameBuffer;
  i32 nameFormat = 0, nameArgument = 0;
  if (In(slot, 62, 93)) {
    nameFormat = TEXT_CARGO_REVENUE, nameArgument = TEXT_CAR_NAMES + slot - 62;
  } else if (In(slot, 95, 126)) {
    nameFormat = TEXT_CARGO_PRODUCTION, nameArgument = TEXT_CAR_NAMES + slot - 95;
  } else if (In(slot, 273, 284)) {
    nameFormat = TEXT_CARGO_REVENUE, nameArgument = TEXT_HIGH_CAR_NAMES + slot - 273;
  } else if (In(slot, 285, 296)) {
    nameFormat = TEXT_CARGO_PRODUCTION, nameArgument = TEXT_HIGH_CAR_NAMES + slot - 285;
  } else if (In(slot, 127, 188) || In(slot, 305, 308)) {
    // Two slot ranges share one table without a gap: slot 188 reads entry 61 and slot 305 reads
    // entry 62.
    nameFormat = TEXT_ENGINE_AVAILABLE, nameArgument = gEngineNameTexts[slot <= 188 ? slot - 127 : slot - 243];
  } else if (In(slot, 193, 232)) {
    nameFormat = TEXT_HIRE_MANAGER, nameArgument = gManagers[slot - 193].nameText;
  }
  // No format was chosen, so the slot's own name text is used as it stands; a text number of 0
  // leaves the empty string.
  if (!nameFormat) {
    const i32 slotNameText = gEffectSlotTable[slot].nameText;
    if (slotNameText) CopyTextBounded(gNameBuffer, GetText(slotNameText), sizeof gNameBuffer - 1);
    return gNameBuffer;
  }
  FormatText(gNameBuffer, sizeof gNameBuffer, GetText(nameFormat), GetText(nameArgument));
  UpperCaseChar(gNameBuffer);
  return gNameBuffer;
}

// A slot or value that no branch covers leaves dest empty, as does a 0 in an outcome or engine
// slot.
char* FormatEffectValue(char* dest, i32 capacity, i32 slot, i32 value) {
  if (!dest || capacity <= 0) return dest;
  dest[0] = '\0';
  char n[64], p[64], a[64];
  FormatNumber(n, sizeof n, value, NUMBER_WHOLE, 10, 1);
  // Slots 297 and 298 count in thousands: a value of 20 means 110000, so the text shows 110.
  FormatNumber(a, sizeof a, MoneyStepAmount(value) / 1000, NUMBER_WHOLE, 10, 1);
  auto with = [&](i32 valueText, const char* argument) {
    FormatText(dest, capacity, GetText(valueText), argument);
  };
  // Levels of -100 stand for the condition's value.
  auto level = [&](i32 text, const char* amount) {
    with(text, value == EVENT_VALUE_IS_CONDITION ? GetText(TEXT_CONDITION_VALUE) : amount);
  };
  PercentTexts pair;
  if (PercentPair(slot, &pair)) {
    // The sign selects the rise or fall text, so the number itself is passed as a magnitude: -25
    // becomes 0.25 with the fall text.
    FormatNumber(p, sizeof p, (value > 0 ? value : -value) / 100.0, NUMBER_PERCENT, 10, 1);
    with(value > 0 ? pair.up : pair.down, p);
  } else if (In(slot, 1, 4) || In(slot, 189, 191) || In(slot, 193, 232) || In(slot, 299, 303)) {
    if (value) with(In(slot, 1, 4) ? TEXT_OUTCOME : TEXT_ACTION, nullptr);
  } else if (slot == 5 || slot == 6) {
    char money[64];
    FormatMoney(money, sizeof money, MoneyStepAmount(value), MONEY_WHOLE, 11);
    FormatText(dest, capacity, value > 0 ? "+%1" : "%1", money);
  } else if (slot == 7) {
    with(value > 0 ? TEXT_ECONOMY_UP : TEXT_ECONOMY_DOWN, n);
  } else if (slot == 31 || slot == 32) {
    FormatNumber(p, sizeof p, value > 0 ? value : -value, NUMBER_WHOLE, 10, 1);
    with(slot == 31 ? (value > 0 ? 79 : 80) : (value > 0 ? 81 : 82), p);
  } else if (In(slot, 50, 54)) {
    with(value < 0 ? TEXT_RULE_OFF : TEXT_RULE_ON, nullptr);
  } else if (In(slot, 55, 59)) {
    if (value > 0) with(TEXT_STRIP, nullptr);
  } else if (In(slot, 127, 188) || In(slot, 305, 308)) {
    if (value) with(value > 0 ? TEXT_ENGINE_OFFERED : TEXT_ENGINE_WITHDRAWN, nullptr);
  } else if (slot == 192) {
    if (value > 0 && value < PERSONALITY_COUNT) {
      const PersonalityProfile& row = gPersonalities[value];
      CopyTextBounded(dest, GetText(row.nameText), capacity - 1);
    }
  } else if (slot == 233) {
    // Negative values other than the condition marker give no text, in line with ApplyList, which
    // floods only from a level of 1 up.
    if (value > 0) with(TEXT_ECONOMY_UP, n);
    else if (value == EVENT_VALUE_IS_CONDITION) level(TEXT_SET_TO, n);
  } else if (slot == 235) {
    if (value > 0) FormatText(dest, capacity, "%1 %2", GetText(TEXT_TRAIN), n);
  } else if (In(slot, 236, 240)) {
    with(value < 0 ? TEXT_SWITCH_OFF : TEXT_SWITCH_ON, nullptr);
  } else if (In(slot, 241, 272)) {
    // Each block of eight slots holds four that set a variable, then four that add to it. Slot 247
    // is offset 6, so it reads as an addition.
    level((slot - 241) % 8 < 4 ? TEXT_SET_TO : TEXT_ADD, n);
  } else if (slot == 297 || slot == 298) {
    level(slot == 298 ? TEXT_SET_TO : TEXT_ADD, a);
  }
  return dest;
}
