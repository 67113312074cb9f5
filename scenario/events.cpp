// Running scenario events: scopes, messages, the outcome, effect slots and
// their reversal.
#include "scenario/events.h"

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "scenario/condition.h"
#include "scenario/editor_services.h"
#include "scenario/event_text.h"
#include "screens/screen_services.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/economy.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/notification_queue.h"
#include "sim/personalities.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/synch.h"
#include "sim/train.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"

// Runs scenario events. FireEvents walks the pool for one trigger and hands each match to
// RunEvent, which tests the event in every player, company and territory scope it asks for, shows
// its message and applies one of its two effect lists through ApplyList. Temporary modifiers come
// back as new dated events that undo them. The globals here steer a run from outside: effects can
// be suppressed, firing held, and messages diverted to a report buffer or a hook. Effects can
// start further runs, so records are looked up again by id instead of being kept by pointer.
i32 gSuppressEventEffects = 0;
// While this is above 0, FireEvents returns at once, so events are skipped, not queued.
i32 gEventHold = 0;
// While set, RunEvent appends its messages here and opens no box. CollectEventReports sets it for
// one pass and then puts the former value back.
char* gEventReportBuffer = nullptr;
i32 gEventReportCapacity = 0;
// When set, it takes the place of the notification, the news story and the choice box. An answer
// of 2 selects the second effect list, but only for message kinds other than 0 and 1.
i32 (*gEventMessageHook)(i32 event, i32 trigger, i32 kind, const char* message, const char* second,
                         const char* third) = nullptr;

namespace {

enum : i32 {
  // A flood rising this far above the lowest corner covers the highest one
  // (corner heights lie in -255..510); a larger rise changes nothing more.
  FLOOD_RISE_MAX = 1000,
  GAME_KIND_SINGLE = 1,
  GAME_KIND_MULTI = 2,
  FIRST_MANAGER_SLOT = 193,
};

// The event RunEvent is showing a message of (0 outside the pool).
i32 gRunningEventId = 0;
// The last run applied a list holding one of slots 1..4 (set as the run
// ends: an effect may fire other events meanwhile).
bool gRunAppliedOutcomeSlots = false;
// The captions ChoiceButtonsCallback puts on the two buttons.
const char* gChoiceCaptions[2] = {"", ""};

bool InSession() { return CountHumanPlayers() > 1; }

// Keeps the low 32 bits, so a sum past the limit wraps without signed overflow: 2147483647 + 1
// gives -2147483648.
i32 Wrap(i64 value) { return static_cast<i32>(static_cast<u32>(static_cast<u64>(value))); }
// The same wrap at 16 bits, the width of the modifier arrays: 32767 + 1 gives -32768.
i16 Wrap16(i32 a, i32 b) { return static_cast<i16>(static_cast<u16>(static_cast<u32>(a) + static_cast<u32>(b))); }

// These slots are added into a modifiers array by AddModifier; the others go to the switch in
// ApplyList. Applying at least one of them is also what makes RunEvent queue a reversal for a
// temporary list.
bool IsModifierSlot(i32 s) {
  return s == 0 || (s >= 8 && s <= 49) || (s >= 60 && s <= 188) || (s >= 193 && s <= 232) || s == 234 ||
         (s >= 273 && s <= 296) || s >= 304;
}
bool IsEngineSlot(i32 s) { return (s >= 127 && s <= 188) || (s >= 305 && s <= 308); }

void ChoiceButtonsCallback(Window* window, i32, i32, i32, i32) {
  window->Send(MSG_SET_CAPTION, MB_BUTTON_FIRST, reinterpret_cast<intptr_t>(gChoiceCaptions[0]), 0);
  window->Send(MSG_SET_CAPTION, MB_BUTTON_SECOND, reinterpret_cast<intptr_t>(gChoiceCaptions[1]), 0);
}

// Adds to the end of the report and cuts what doesn't fit, keeping one byte for the terminator:
// with a capacity of 10 and 7 characters present, 2 more go in. A separator comes first once the
// buffer holds more than 2 characters.
void AppendReport(const char* message) {
  char* buffer = gEventReportBuffer;
  const size_t capacity = static_cast<size_t>(gEventReportCapacity);
  if (!buffer || capacity == 0) return;
  auto append = [&](const char* text) {
    const size_t at = strnlen(buffer, capacity - 1);
    const size_t n = std::min(strlen(text), capacity - 1 - at);
    memcpy(buffer + at, text, n);
    buffer[at + n] = '\0';
  };
  if (strnlen(buffer, capacity) > 2) append(GetText(TEXT_REPORT_SEPARATOR));
  append(message);
}

// Whom outcome slots 1..4 mean: the player in scope, else the chairman of the
// company in scope, else the only active player, else in single play the
// local player; 0 for none.
i32 OutcomeTarget(i32 l, i32 c) {
  if (l) return l;
  // A company without a chairman does not settle the matter; the search goes on to the only active
  // player.
  if (const Company* company = GetCompany(c); company && company->chairman) return company->chairman;
  if (CountActivePlayers() == 1 && GetActivePlayer(0)) return GetActivePlayer(0)->id;
  if (CountHumanPlayers() == 1 && GetLocalPlayer()) return gLocalPlayerId;
  return 0;
}

// loseToo adds slot 4 to the test. RunEvent leaves it out to tell a win of another player from a
// loss.
bool HoldsOutcomeSlots(const i8* list, bool loseToo) {
  return list[1] || list[2] || list[3] || (loseToo && list[4]);
}

// One scope's texts with their placeholders filled, each within its work buffer.
struct WorkTexts {
  char text[3][EVENT_WORK_TEXT_BYTES];
};

// Ids of 0 or of missing records are allowed: the names become the "no player", "no company" and
// "no territory" texts, and the company's loads become an empty string.
void FillPlaceholders(WorkTexts* work, const std::string (&texts)[3], i32 l, i32 c, i32 t, i32 value) {
  const Player* player = GetPlayer(l);
  const Company* company = GetCompany(c);
  const Territory* territory = GetTerritory(t);
  char loads[64] = "", t2t[64], visited[64], trigger[64], money[64];
  if (company) FormatNumber(loads, sizeof loads, company->loadsLifetime, NUMBER_WHOLE, 10, 1);
  FormatNumber(t2t, sizeof t2t, gLastTerritoryLoads, NUMBER_WHOLE, 10, 1);
  FormatNumber(visited, sizeof visited, CountVisitedStations(), NUMBER_WHOLE, 10, 1);
  FormatNumber(trigger, sizeof trigger, value, NUMBER_WHOLE, 10, 1);
  FormatMoney(money, sizeof money, value, MONEY_WHOLE, 20);
  // A record's name ends within its field, even in a damaged file.
  auto name = [](const char* field, size_t size) { return std::string(field, strnlen(field, size)); };
  const std::string companyName = company ? name(company->name, sizeof company->name) : GetText(TEXT_NO_COMPANY);
  const struct {
    const char* placeholder;
    std::string text;
  } kFills[] = {
      {"(PLAYER)", player ? name(player->name, sizeof player->name) : GetText(TEXT_NO_PLAYER)},
      {"(COMPANY)", companyName},
      {"(GESELLSCHAFT)", companyName},
      {"(TERRITORY)", territory ? name(territory->name, sizeof territory->name) : GetText(TEXT_NO_TERRITORY)},
      {"(COMPANY_LOADS)", loads},
      {"(COMPANY_T2T_LOADS)", t2t},
      {"(NUMBER_OF_STATIONS_VISITED)", visited},
      {"(TRIGGER)", trigger},
      {"(TRIGGER_MONEY)", money},
      {"(TRIGGER_TF)", GetText(value ? TEXT_TRIGGER_TRUE : TEXT_TRIGGER_FALSE)},
  };
  for (i32 k = 0; k < 3; ++k) {
    // The template is cut to the buffer before the replacements, and ReplaceText gets the same
    // size, so long names cannot push a text past its buffer.
    CopyTextBounded(work->text[k], texts[k].c_str(), EVENT_WORK_TEXT_BYTES - 1);
    for (const auto& fill : kFills) ReplaceText(work->text[k], EVENT_WORK_TEXT_BYTES, fill.placeholder, fill.text.c_str(), 1);
  }
}

// What applying a list did to the scope.
struct ListResult {
  bool endsCompany = false;  // slot 189 dissolved the company
  bool endsPlayer = false;   // slot 190 removed the player
  bool modifierApplied = false;
  // Holds the raw list values, with -100 kept as it is and not replaced by the condition's value.
  // Slots skipped as 0 or out of range stay 0.
  i8 applied[EFFECT_SLOT_COUNT] = {};  // the values applied, for a reversal
};

// Adds to the percentage the slot names in the player's array, else the
// company's, else the territory's, else the game's.
void AddModifier(i32 s, i32 v, i32 l, i32 c, i32 t) {
  // Exactly one array is chosen, by the first id that is set. If that record no longer exists
  // nothing is added; the change does not fall through to the next scope.
  if (l) {
    if (Player* player = GetPlayer(l)) player->modifiers[s] = Wrap16(player->modifiers[s], v);
  } else if (c) {
    if (Company* company = GetCompany(c)) company->costModifiers[s] = Wrap16(company->costModifiers[s], v);
  } else if (t) {
    if (Territory* territory = GetTerritory(t)) territory->modifiers[s] = Wrap16(territory->modifiers[s], v);
  } else {
    gGameState.gCostModifiers[s] = Wrap16(gGameState.gCostModifiers[s], v);
  }
}

// Variable k of a group (0 the game's, 1 the company's, 2 the player's, 3
// the territory's) := level, or += level with add.
void SetVariable(i32 group, i32 k, i32 level, bool add, Company* company, Player* player, Territory* territory) {
  // A group whose record is null is left alone, so a company variable without a company in scope
  // has no effect.
  auto set = [&](i32 old) { return add ? Wrap(static_cast<i64>(old) + level) : level; };
  if (group == 0) gGameState.GameVariables[k] = set(gGameState.GameVariables[k]);
  if (group == 1 && company) company->variables[k] = set(company->variables[k]);
  if (group == 2 && player) player->variables[k] = set(player->variables[k]);
  if (group == 3 && territory) territory->gameCounters[k] = set(territory->gameCounters[k]);
}

struct Outcome {
  // Points at RunEvent's flag for the whole run. Once it is true, ApplyOutcomeSlot leaves
  // gOutcomeText as it was.
  bool* shown;
  const char* message;
};

// Slots 1..3 are wins and 4 a loss, judged from this machine's local player. A win of the local
// player stores the slot number as the level; a win of anyone else, or of no one, stores 4. A
// level already set is never replaced.
void ApplyOutcomeSlot(i32 s, i32 l, i32 c, const Outcome& o) {
  GameState& g = gGameState;
  const i32 target = OutcomeTarget(l, c);
  if (s == 4 && InSession()) {
    // The removal is shared: every machine makes it, whatever its own level.
    if (target) {
      // Compared before the removal, which may change who the local player is.
      const bool mine = target == gLocalPlayerId;
      if (Player* player = GetPlayer(target)) RemovePlayer(player);
      if (!mine) return;
      SelectLocalPlayer(0);
    }
    // Reached on the machine whose player was removed or, without a target, on every machine.
    if (g.OutcomeLevel == 0) {
      g.OutcomeLevel = 4;
      if (!*o.shown) gOutcomeText = o.message;
    }
    return;
  }
  if (g.OutcomeLevel != 0) return;
  if (s == 4) {
    // Outside a session the loss of another player only takes that player out; the game goes on
    // with its level unset.
    if (target && target != gLocalPlayerId) {
      if (Player* player = GetPlayer(target)) RemovePlayer(player);
      return;
    }
    g.OutcomeLevel = 4;
    if (!*o.shown) gOutcomeText = o.message;
    return;
  }
  if (target && target == gLocalPlayerId) {
    g.OutcomeLevel = static_cast<u8>(s);
    if (!*o.shown) {
      gOutcomeText = o.message;
      *o.shown = true;
    }
    return;
  }
  g.OutcomeLevel = 4;
  if (!*o.shown) gOutcomeText = GetText(TEXT_OTHER_PLAYER_WON);
}

// ApplyList skips slots holding 0, so a value arriving here is either positive for on or negative
// for off.
void SetSwitch(i32 t, i32 k, i32 value) {
  if (Territory* territory = GetTerritory(t)) territory->rightOptions[k] = value >= 0 ? 1 : 0;
}

// The preset indexes gPersonalities directly: ApplyList rules out values below 1, and the slot's
// maximum in the table bounds it above.
void TakePreset(Player* player, i32 preset) {
  const PersonalityProfile& row = gPersonalities[preset];
  CopyTextBounded(player->name, GetText(row.nameText), sizeof player->name - 1);
  CopyTextBounded(player->biography, GetText(row.biographyText), sizeof player->biography - 1);
  player->portrait = row.portrait;
  player->personality = static_cast<i8>(preset);
}

// Applies the list slot by slot for one scope. conditionValue stands in for
// a level slot's value of -100.
ListResult ApplyList(const i8* list, i32 l, i32 c, i32 t, i32 conditionValue, const Outcome& outcome) {
  ListResult r;
  GameState& g = gGameState;
  // Slots are applied in rising order, and slots 189 and 190 may end the pass early, so what
  // stands behind them in the list is then not applied.
  for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s) {
    const i32 v = list[s];
    const EffectSlotInfo& info = gEffectSlotTable[s];
    // A value outside the slot's range (a damaged file) is not applied.
    if (v == 0 || v < info.minimum || v > info.maximum) continue;
    // Only the flood and the variables read level. A percentage slot holding -100 therefore means
    // minus 100 percent, and slots 297 and 298 make the substitution themselves.
    const i32 level = v == EVENT_VALUE_IS_CONDITION ? conditionValue : v;
    r.applied[s] = static_cast<i8>(v);
    if (IsModifierSlot(s)) {
      AddModifier(s, v, l, c, t);
      r.modifierApplied = true;
      if (IsEngineSlot(s)) gCheckNewEngines = 1;
      // The modifier has gone to the player if one is in scope, but hiring needs a company in
      // scope. Slot 200, for example, hires manager 7; a negative value only lowers the modifier.
      if (s >= FIRST_MANAGER_SLOT && s < FIRST_MANAGER_SLOT + 40 && v > 0)
        if (Company* company = GetCompany(c)) HireManager(company, s - FIRST_MANAGER_SLOT, 0);
      continue;
    }
    // Looked up anew for each slot, because an earlier slot of the same list may have removed a
    // record.
    Company* company = GetCompany(c);
    Player* player = GetPlayer(l);
    Territory* territory = GetTerritory(t);
    switch (s) {
      case 1: case 2: case 3: case 4: ApplyOutcomeSlot(s, l, c, outcome); break;
      case 5:
        if (company) PostIncome(company, INCOME_OTHER, MoneyStepAmount(v));
        break;
      case 6:
        if (player) AddPlayerCash(player, MoneyStepAmount(v));
        break;
      // The step is relative and stops at the ends: state 3 with a value of 2 gives 4.
      case 7: SetEconomicState(std::clamp(g.EconomicState + v, 0, 4)); break;
      case 50:
        for (const i32 rule : {2, 1, 4, 8})
          if (Territory* each = GetTerritory(t)) SetTerritoryRule(each, rule, v > 0, c, 0);
        break;
      case 51: case 52: case 53: case 54: {
        static const i32 kRules[4] = {2, 1, 8, 4};
        // The table order is not the numeric one: slots 51, 52, 53 and 54 switch rules 2, 1, 8 and
        // 4.
        if (territory) SetTerritoryRule(territory, kRules[s - 51], v > 0, c, 0);
        break;
      }
      case 55: case 56: case 57: case 58: case 59:
      case 299: case 300: case 301: case 302: case 303: {
        // The company in scope (every active one without) in the territory
        // in scope (the whole map without): 0 everything, else one part.
        const i32 destroy = s >= 299, part = s >= 299 ? s - 299 : s - 55;
        // Slots 55..59 and 299..303 run the same five parts and differ in destroy, which reaches
        // only the track and the stations. Slot 301 is part 2, the trains alone.
        if (part == 0 || part == 1) RemoveTrackOf(c, t, destroy);
        if (part == 0 || part == 2) RemoveTrainsOf(c, t);
        if (part == 0 || part == 3) RemoveStationsOf(c, t, destroy);
        if (part == 0 || part == 4) ReleaseIndustriesOf(c, t);
        break;
      }
      case 189:
        // Returns at once because the company in scope is gone. endsCompany tells RunEvent to
        // adjust its loop over the companies.
        if (v > 0 && GetLiveCompany(c)) {
          DissolveCompany(GetLiveCompany(c), 1);
          r.endsCompany = true;
          return r;
        }
        break;
      case 190:
        // Only an active computer player can be removed this way; for a human the slot does
        // nothing.
        if (v > 0 && player && !player->human && player->active) {
          RemovePlayer(player);
          r.endsPlayer = true;
          return r;
        }
        break;
      case 191:
        // Whom a machine plays is its own: a session keeps everyone's.
        if (player && !InSession()) SelectLocalPlayer(l);
        break;
      case 192:
        if (v >= 1 && player) TakePreset(player, v);
        break;
      case 233:
        if (level >= 1 && territory) FloodTerritory(territory, std::min(level, static_cast<i32>(FLOOD_RISE_MAX)));
        break;
      case 235:
        // The value is the train's number itself, so an effect can name trains 1..127 at most.
        if (v >= 1 && GetTrain(v)) RemoveTrain(v);
        break;
      case 236:
        for (const i32 k : {1, 0, 2, 3}) SetSwitch(t, k, v);
        break;
      case 237: SetSwitch(t, 1, v); break;
      case 238: SetSwitch(t, 0, v); break;
      case 239: SetSwitch(t, 2, v); break;
      case 240: SetSwitch(t, 3, v); break;
      case 297: case 298: {
        if (!company) break;
        // The stored value counts in thousands while the condition's value is taken unscaled: -20
        // gives -110, and a condition value of 50 gives 50.
        const i32 amount = v == EVENT_VALUE_IS_CONDITION ? conditionValue : MoneyStepAmount(v) / 1000;
        company->trackCellsRemaining = s == 297 ? Wrap(static_cast<i64>(company->trackCellsRemaining) + amount) : amount;
        break;
      }
      default: {
        // The variables: game, company, player, territory; := then += for each group of four.
        if (s < 241 || s > 272) break;
        // Slot 262 is offset 21: group 2 is the player, variable 1, and 21 % 8 = 5 makes it an
        // addition.
        SetVariable((s - 241) / 8, (s - 241) % 4, level, (s - 241) % 8 >= 4, company, player, territory);
      }
    }
  }
  return r;
}

// A reversal of the modifiers applied: trigger 2, dated the current month
// plus the duration, for the same scope, the applied values negated (0 where
// a slot is never reversed).
ScenarioEvent* MakeReversal(const ListResult& r, i32 duration, i32 l, i32 c, i32 t) {
  // The caller owns the record. RunEvent keeps it aside until its loops are over, then copies it
  // into the pool and destroys it.
  ScenarioEvent* reversal = new ScenarioEvent;
  InitEvent(reversal);
  // Counted from month 0 so that the division finds the year: November with a duration of 3 is 10
  // + 3 = 13, which is one year on and month 2.
  const i64 months = static_cast<i64>(gGameState.Date.month) - 1 + duration;
  // Rounds down for negative counts as well: -1 gives year -1 and month 12, where plain division
  // would give year 0 and month 0.
  const i64 years = months >= 0 ? months / 12 : -((11 - months) / 12);
  reversal->dateMode = 1;
  reversal->dateYear = static_cast<i32>(std::min<i64>(gGameState.Date.year + years, 9999));
  reversal->dateMonth = static_cast<i32>(months - years * 12 + 1);
  // RunEvent compares these ids with the scope it is visiting, so a dated event passes for this
  // one player and company and for no other.
  reversal->datePlayer = l;
  reversal->dateCompany = c;
  reversal->companyScope = c != 0;
  reversal->playerScope = l != 0;
  if (t) {
    reversal->territoryScope = 1;
    reversal->territoryFilter = static_cast<i16>(t);
  }
  // Each applied value is negated, so +25 is undone by -25. Once a modifier has been applied this
  // covers the other slots of the list too, unless the table marks them as not reversible.
  for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s)
    reversal->firstEffects[s] = gEffectSlotTable[s].notReversible ? 0 : static_cast<i8>(-r.applied[s]);
  return reversal;
}

}  // namespace

i32 IsCampaignGame() { return gScenarioSettings.campaignGame != 0; }

// Spreads a signed byte over a wide range in four bands: 10 is 10000, 11 is 20000, 59 is 500000,
// 60 is 600000, 104 is 5000000 and 105 is 6000000. Negative values mirror the positive ones.
i32 MoneyStepAmount(i32 value) {
  const i32 m = value < 0 ? -value : value, s = value < 0 ? -1 : 1;
  if (m <= 10) return s * 1000 * m;
  if (m <= 59) return s * 10000 * (m - 9);
  if (m <= 104) return s * 100000 * (m - 54);
  return s * 1000000 * (m - 99);
}

// Returns 0 only when a condition fails to evaluate, with the reason in message; an event that
// doesn't pass still returns 1. With apply 0 the conditions are evaluated in each scope, but
// nothing is shown, marked or changed. valueOut ends with the value of the last scope evaluated.
int RunEvent(ScenarioEvent* event, i32* valueOut, char* message, i32 capacity, i32 apply) {
  if (message && capacity > 0) message[0] = '\0';
  if (valueOut) *valueOut = 0;
  gRunAppliedOutcomeSlots = false;
  // Effects may fire other events (a dissolved company regroups the rail
  // networks, a box runs the clock) whose reversals grow the pool and move
  // its records: the run works on a copy and finds the record again by id.
  const int id = gScenarioEventPool ? gScenarioEventPool->GetIdOf(event) : 0;
  // An event outside the pool has no id, so the pointer passed in is used for it.
  auto live = [&]() { return id ? GetScenarioEvent(id) : event; };
  ScenarioEvent e;
  memcpy(static_cast<void*>(&e), event, sizeof e);
  // Taken before anything runs, since a message or an effect may move the record these texts
  // belong to.
  const std::string texts[3] = {GetEventText(event, EVENT_TEXT_MESSAGE), GetEventText(event, EVENT_TEXT_SECOND),
                                GetEventText(event, EVENT_TEXT_THIRD)};
  const i32 count = e.tokenCount > 0 && GetEventTokenIds(event) ? e.tokenCount : 0;
  const std::vector<i32> ids(GetEventTokenIds(event), GetEventTokenIds(event) + count);
  const std::vector<i32> values(GetEventTokenValues(event), GetEventTokenValues(event) + count);

  // Without a scope the loop makes one pass with id 0, which stands for no player; companies and
  // territories work alike.
  i32 players = e.playerScope ? CountActivePlayers() : 1;
  i32 companies = e.companyScope ? CountActiveCompanies() : 1;
  const i32 territories = e.territoryScope ? (gTerritoryPool ? gTerritoryPool->GetCount() : 0) : 1;
  if (!IsCampaignGame() && ((e.gameKind == GAME_KIND_SINGLE && gGameState.ScenarioStartValue) ||
                            (e.gameKind == GAME_KIND_MULTI && !gGameState.ScenarioStartValue)))
    return 1;
  gLastTerritoryLoads = 0;
  bool shown = false;
  // Briefing and report events are not stopped by runOnce, and their effect lists are not applied.
  const bool reusable = e.trigger == TRIGGER_BRIEFING || e.trigger == TRIGGER_REPORT;
  std::vector<ScenarioEvent*> reversals;
  bool appliedOutcome = false;
  int result = 1;
  WorkTexts work;
  for (i32 pi = 0; pi < players && result; ++pi) {
    i32 l = 0;
    if (e.playerScope) {
      const Player* player = GetActivePlayer(pi);
      if (!player) continue;
      l = player->id;
    }
    if (e.localPlayerOnly) {
      if (l != gLocalPlayerId) continue;
    } else if (const Player* player = GetPlayer(l)) {
      if (player->human ? !e.humanPlayers : !e.computerPlayers) continue;
    }
    bool nextPlayer = false;
    for (i32 ci = 0; ci < companies && !nextPlayer && result; ++ci) {
      i32 c = 0;
      if (e.companyScope) {
        const Company* company = GetActiveCompany(ci);
        if (!company) continue;
        c = company->id;
      }
      if (e.localCompanyOnly) {
        if (c != gLocalCompanyId) continue;
      } else if (const Company* company = GetCompany(c)) {
        if (IsCompanyHumanControlled(company) ? !e.humanCompanies : !e.computerCompanies) continue;
      }
      // With both scopes on, only pairs of a company and its own chairman are visited, not every
      // combination.
      if (e.playerScope && c && GetCompany(c)->chairman != l) continue;
      for (i32 ti = 0; ti < territories; ++ti) {
        i32 t = 0;
        if (e.territoryScope) {
          const Territory* territory = GetTerritoryByIndex(ti);
          if (!territory) continue;
          t = territory->id;
        }
        // Without a territory scope t is 0, so a positive filter then lets nothing through.
        if (e.territoryFilter > 0 && t != e.territoryFilter) continue;
        i32 value = 0;
        // A dated event has no condition to evaluate. It passes from its month onwards: one dated
        // month 11 of 1900 also passes in month 1 of 1901, because the later year is enough.
        if (e.dateMode) {
          const GameDate today = gGameState.Date;
          value = c == e.dateCompany && l == e.datePlayer &&
                  (today.year > e.dateYear || (today.year == e.dateYear && today.month >= e.dateMonth));
        } else {
          // EvaluateCondition gets writable arrays, so each scope starts from a fresh copy of the
          // tokens.
          std::vector<i32> idsCopy = ids, valuesCopy = values;
          // Ends all three loops. Effects already applied in earlier scopes stay, and their
          // reversals are still added below.
          if (!EvaluateCondition(&e, count, idsCopy.data(), valuesCopy.data(), c, l, t, message, capacity, &value)) {
            result = 0;
            break;
          }
        }
        if (valueOut) *valueOut = value;
        const bool passes = value != 0 || (e.reportWhenFalse && e.trigger == TRIGGER_REPORT);
        if (!passes || !apply) continue;
        // Tested in each scope, so a run-once event stops after the first one that passes. The
        // live record is asked too, as a nested run may have fired it in the meantime.
        if (e.runOnce && !reusable && (e.fired || (live() && live()->fired))) continue;

        FillPlaceholders(&work, texts, l, c, t, value);
        i32 choice = 1;
        // Limits only the message to the machine it concerns; the effects below are applied either
        // way.
        const bool concerns = (l && l == gLocalPlayerId) || (c && c == gLocalCompanyId) || (!l && !c) ||
                              e.trigger == TRIGGER_REPORT;
        // A text of fewer than 2 characters counts as no message.
        if (strlen(work.text[0]) >= 2 && !(e.messageOnce && shown) && concerns) {
          if (gEventReportBuffer) {
            AppendReport(work.text[0]);
          } else {
            shown = true;
            bool outcomeMessage = false;
            if (HoldsOutcomeSlots(e.firstEffects, true)) {
              const i32 target = OutcomeTarget(l, c);
              // A message that announces the end of the game is kept for gOutcomeText and not
              // shown as a box. The loss of another player is no such end here, so its message is
              // shown normally.
              outcomeMessage = target && (target == gLocalPlayerId || HoldsOutcomeSlots(e.firstEffects, false));
            }
            if (outcomeMessage) {
              if (gGameState.OutcomeLevel == 0) gOutcomeText = work.text[0];
            } else {
              gRunningEventId = id;
              ShowEventMessage(&e, work.text[0], work.text[1], work.text[2], &choice);
              gRunningEventId = 0;
            }
          }
        }
        // Marked before the effects are applied, so that a nested run of the same event already
        // finds it fired.
        e.fired = 1;
        if (ScenarioEvent* record = live()) record->fired = 1;

        // Local-only events stop after their message: the local player and company differ between
        // machines, and effects would then differ too.
        if (gSuppressEventEffects || e.localCompanyOnly || e.localPlayerOnly || reusable) continue;
        const bool second = choice == 2;
        const i8* list = second ? e.secondEffects : e.firstEffects;
        if (HoldsOutcomeSlots(list, true)) appliedOutcome = true;
        const ListResult applied = ApplyList(list, l, c, t, value, Outcome{&shown, work.text[0]});
        // A list without an applied modifier gets no reversal, whatever its duration.
        if (applied.modifierApplied && !(second ? e.secondPermanent : e.firstPermanent))
          reversals.push_back(MakeReversal(applied, second ? e.secondDuration : e.firstDuration, l, c, t));
        if (applied.endsCompany) {
          // The active companies have become one fewer, so the index steps back to visit the one
          // now in this place: after the loss at index 2 of 5, index 2 of 4 comes next. The
          // remaining territories are skipped for the lost company.
          --ci;
          companies = std::max(companies - 1, 1);
          break;
        }
        if (applied.endsPlayer) {
          // The same step back for the players; nextPlayer also ends the company loop, whose scope
          // included the removed player.
          --pi;
          players = std::max(players - 1, 1);
          nextPlayer = true;
          break;
        }
      }
    }
  }
  // The reversals join the pool last queued first.
  for (auto it = reversals.rbegin(); it != reversals.rend(); ++it) {
    // Adding may move the pool's records, so the new one is fetched by the id returned. The
    // temporary is destroyed whether or not a record was found.
    const int added = gScenarioEventPool ? gScenarioEventPool->Add(nullptr) : 0;
    if (ScenarioEvent* record = GetScenarioEvent(added)) CopyEvent(record, *it);
    DestroyEvent(*it, 1);
  }
  // Written last because nested runs overwrite the flag; FireEvents reads it straight after the
  // call.
  gRunAppliedOutcomeSlots = appliedOutcome;
  return result;
}

// Does nothing while the tools are enabled or a hold is set. Event pointers are fetched again by
// index for each step and not used after the run.
void FireEvents(i32 trigger) {
  if (gToolsEnabled || gEventHold > 0 || !gScenarioEventPool) return;
  const u8 level = gGameState.OutcomeLevel;
  char message[CONDITION_MESSAGE_BYTES];
  // The count is read again each time: events that a run adds run in this pass.
  for (i32 n = 0; gScenarioEventPool && n < gScenarioEventPool->GetCount(); ++n) {
    ScenarioEvent* event = GetScenarioEventByIndex(n);
    if (!event || event->trigger != trigger) continue;
    i32 value;
    // The result is not looked at: an event whose condition fails to evaluate is passed over and
    // the next one runs.
    RunEvent(event, &value, message, sizeof message, 1);
    // A changed level means this event decided the game here, so later events of the trigger are
    // left out.
    if (gGameState.OutcomeLevel != level) return;
    // Levels are each machine's own; in a session every machine stops alike.
    if (gRunAppliedOutcomeSlots && InSession()) return;
  }
}

void CollectEventReports(char* buffer, i32 capacity) {
  if (!buffer || capacity <= 0) return;
  buffer[0] = '\0';
  // The former buffer is put back afterwards, so a collection started inside another one doesn't
  // cut off the outer report.
  char* const outerBuffer = gEventReportBuffer;
  const i32 outerCapacity = gEventReportCapacity;
  gEventReportBuffer = buffer;
  gEventReportCapacity = capacity;
  FireEvents(TRIGGER_REPORT);
  gEventReportBuffer = outerBuffer;
  gEventReportCapacity = outerCapacity;
}

// Kind 0 queues a notification, kind 1 adds a news story, and other kinds ask for a choice between
// two buttons. choice becomes 1 unless the second answer is taken, also when nothing is shown.
void ShowEventMessage(const ScenarioEvent* event, const char* message, const char* second, const char* third,
                      i32* choice) {
  i32 taken = 1;
  const i32 kind = event->messageKind;
  // A choice is not offered in a session, where machines could answer differently; all of them
  // take the first list.
  if (message && strlen(message) >= 2 && !(kind != 0 && kind != 1 && InSession())) {
    if (gEventMessageHook) {
      const i32 answer = gEventMessageHook(gRunningEventId, event->trigger, kind, message, second ? second : "",
                                           third ? third : "");
      if (kind != 0 && kind != 1 && answer == 2) taken = 2;
    } else if (kind == 0) {
      QueueNotification(message, NOTIFY_MESSAGE_BOX, -1, -1, -1, -1);
    } else if (kind == 1) {
      AddNewsStory(message, second ? second : "", -1);
    } else {
      // The box callback receives no texts, so the captions pass through this shared array. They
      // point at the caller's strings, which have to last until the box closes.
      gChoiceCaptions[0] = second ? second : "";
      gChoiceCaptions[1] = third ? third : "";
      const int button = MessageBox(message, 3, -1, -1, nullptr, 0, -1, ChoiceButtonsCallback, nullptr, 0, 0);
      if (button == MB_BUTTON_SECOND) taken = 2;
    }
  }
  if (choice) *choice = taken;
}

// Warns about effects that need a scope the event lacks, one box per slot, and leaves the event
// unchanged. The second list counts only for message kind 2, the kind that offers a choice.
void CheckEventEffectScopes(const ScenarioEvent* event) {
  for (i32 list = 0; list < (event->messageKind == 2 ? 2 : 1); ++list) {
    const i8* slots = list ? event->secondEffects : event->firstEffects;
    for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s) {
      if (!slots[s]) continue;
      const EffectSlotInfo& info = gEffectSlotTable[s];
      // Only the first missing scope is reported, in the order company, player, territory.
      const i32 warningText = info.needsCompany && !event->companyScope       ? TEXT_SLOT_NEEDS_COMPANY
                              : info.needsPlayer && !event->playerScope       ? TEXT_SLOT_NEEDS_PLAYER
                              : info.needsTerritory && !event->territoryScope ? TEXT_SLOT_NEEDS_TERRITORY
                                                                              : 0;
      if (!warningText) continue;
      char value[256], line[512], warning[1024];
      // Copied out, as EffectSlotName returns a buffer that its next call overwrites.
      const std::string name = EffectSlotName(s);
      FormatEffectValue(value, sizeof value, s, slots[s]);
      FormatText(line, sizeof line, "%1  %2", name.c_str(), value);
      FormatText(warning, sizeof warning, GetText(warningText), line);
      MessageBox(warning, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    }
  }
}
