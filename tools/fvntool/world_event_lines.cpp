// The runner's scenario event lines: add events, evaluate conditions, fire
// triggers, gather reports, read the outcome and answer two-button boxes.
//
//   event FIELD=VALUE ...   a new event (the record's field names, condition=,
//                           message=, second=, third=, note=,
//                           effects1=SLOT:VALUE,... and effects2=); compiled
//   eval "CONDITION" [company=C] [player=L] [territory=T]
//   events | fire TRIGGER | reports | outcome | choose 1|2
//   texts export|import     the scenario's texts to and from "<map name>.lng"
//                           in the preferences folder, as Ctrl+E and Ctrl+I
//
// A message an event shows prints as: message EVENT TRIGGER KIND "text"; what
// the texts export or import says prints as: texts "text".
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/random.h"
#include "scenario/condition.h"
#include "scenario/events.h"
#include "scenario/scenario_text.h"
#include "screens/year_end_report.h"
#include "sim/game_state.h"
#include "sim/synch.h"
#include "tools/fvntool/fvntool.h"
#include "truncate.h"
#include "tools/fvntool/world_script.h"
#include "world/world_pools.h"

namespace {

// The record's fields an event line may set, by their names.
struct EventField {
  // The key as written in a script line. RunEventLine uses the matching offset and width to store
  // a number without a separate case for each field.
  const char* name;
  size_t offset;
  i32 width;  // bytes: 1, 2 or 4
};
// Takes the name, place and size from one token, so they cannot disagree. FIELD(trigger) becomes
// the text "trigger", the offset of that member and its size in bytes.
#define FIELD(name) {#name, offsetof(ScenarioEvent, name), static_cast<i32>(sizeof(ScenarioEvent::name))}
// A member not listed here is refused as unknown. RunEventLine picks the number range from the
// width, so an added member must be an integer of 1, 2 or 4 bytes.
const EventField kFields[] = {
    FIELD(dateMode),         FIELD(dateYear),          FIELD(dateMonth),          FIELD(datePlayer),
    FIELD(dateCompany),      FIELD(companyScope),      FIELD(playerScope),        FIELD(trigger),
    FIELD(computerCompanies), FIELD(humanCompanies),   FIELD(computerPlayers),    FIELD(humanPlayers),
    FIELD(runOnce),          FIELD(fired),             FIELD(messageKind),        FIELD(territoryScope),
    FIELD(territoryFilter),  FIELD(reportWhenFalse),   FIELD(messageOnce),        FIELD(localCompanyOnly),
    FIELD(localPlayerOnly),  FIELD(gameKind),          FIELD(firstPermanent),     FIELD(secondPermanent),
    FIELD(firstDuration),    FIELD(secondDuration),
};
#undef FIELD
// Shared by RunEventLine and RunEvents, so the names printed for the texts are the ones an event
// line accepts.
const struct {
  const char* name;
  i32 text;
} kTexts[] = {{"condition", EVENT_TEXT_CONDITION}, {"message", EVENT_TEXT_MESSAGE}, {"second", EVENT_TEXT_SECOND},
              {"third", EVENT_TEXT_THIRD},         {"note", EVENT_TEXT_NOTE}};

// The answer the next two-button boxes get.
i32 gChoice = 1;

// The hook receives no output file, so it writes to gScriptOut, or to stdout when that is null.
// The last two texts are not printed.
i32 PrintEventMessage(i32 event, i32 trigger, i32 kind, const char* message, const char*, const char*) {
  fprintf(gScriptOut ? gScriptOut : stdout, "message %d %d %d %s\n", event, trigger, kind,
          QuotedScriptWord(message).c_str());
  // The same answer goes back for every kind of message and stays in force until a choose line
  // changes it.
  return gChoice;
}
// Headless, nothing can show a box: the runner prints what events show.
const bool kMessagesPrinted = (gEventMessageHook = PrintEventMessage, true);

// Checks the event pool as well as the map, because the handlers behind it add, list or run
// events.
bool NeedEvents(ScriptLine* line) {
  if (gMapCells && gScenarioEventPool) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

// SLOT:VALUE,SLOT:VALUE,... into a list of 350 values; "-" for none.
bool ParseEffects(ScriptLine* line, const std::string& text, i8* list) {
  // "-" leaves the list as it was. It is also what EffectsText prints for an empty list, so
  // printed output can be used as input.
  if (text == "-") return true;
  size_t at = 0;
  // For "3:10,7:-5" the first comma is at 4, giving "3:10" and at = 5; the second pair ends at 9,
  // so at = 10 passes the size and the loop stops. Because the test is <=, an empty text or a
  // trailing comma yields an empty pair, which is refused.
  while (at <= text.size()) {
    size_t end = text.find(',', at);
    if (end == std::string::npos) end = text.size();
    const std::string pair = text.substr(at, end - at);
    const size_t colon = pair.find(':');
    long slot, value;
    if (colon == std::string::npos || !ParseToolNumber(pair.substr(0, colon), 0, EFFECT_SLOT_COUNT - 1, &slot) ||
        !ParseToolNumber(pair.substr(colon + 1), -128, 127, &value))
      return line->Fail("'" + pair + "' is not SLOT:VALUE (slot 0..349, value -128..127)");
    // The range checks above keep both the index and the cast in bounds. A slot given twice keeps
    // its last value, and pairs before a bad one have already been written when the line fails.
    list[slot] = static_cast<i8>(value);
    at = end + 1;
  }
  return true;
}

// The reverse of ParseEffects. Zero slots are left out, so a slot explicitly set to 0 looks the
// same as one never given.
std::string EffectsText(const i8* list) {
  std::string text;
  for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s)
    if (list[s]) {
      // Appended piece by piece: GCC 12 warns falsely on "lit" + temporary.
      if (!text.empty()) text += ",";
      // Slots are visited in rising order, so the text is sorted by slot however the event line
      // listed them.
      text += std::to_string(s);
      text += ":";
      // An i8 is promoted to int by to_string, so the value appears as digits and not as a
      // character: -5 prints as "-5".
      text += std::to_string(list[s]);
    }
  return text.empty() ? "-" : text;
}

// event FIELD=VALUE ...
bool RunEventLine(ScriptLine* line, FILE* out) {
  // The fields are checked one by one below.
  if (line->words.size() > 1) return line->Fail("unexpected '" + line->words[1] + "'");
  if (!NeedEvents(line)) return false;
  // The event is built outside the pool and copied in only after its fields parse and its
  // condition compiles, so a refused line leaves no half-made event behind.
  ScenarioEvent* event = new ScenarioEvent;
  InitEvent(event);
  bool ok = true;
  for (const auto& [name, value] : line->fields) {
    bool known = false;
    // The break on a bad number leaves only this inner loop. The outer loop goes on to its own
    // test of ok, which then ends the scan.
    for (const EventField& f : kFields) {
      if (name != f.name) continue;
      known = true;
      long number;
      // One-byte fields are taken as unsigned and wider ones as signed, so -1 is refused for a
      // one-byte field but accepted for a two-byte one.
      const long low = f.width == 1 ? 0 : f.width == 2 ? INT16_MIN : INT32_MIN;
      const long high = f.width == 1 ? 255 : f.width == 2 ? INT16_MAX : INT32_MAX;
      if (!ParseToolNumber(value, low, high, &number)) {
        ok = line->Fail(name + "=" + value + " is not a number in " + std::to_string(low) + ".." + std::to_string(high));
        break;
      }
      const i32 v = static_cast<i32>(number);
      u8* at = reinterpret_cast<u8*>(event) + f.offset;
      // Stores the lowest byte first, the layout of an integer on a little-endian machine. For -2
      // in a two-byte field the bytes are FE and then FF.
      for (i32 b = 0; b < f.width; ++b) at[b] = static_cast<u8>(static_cast<u32>(v) >> (8 * b));
    }
    for (const auto& t : kTexts)
      if (name == t.name) known = true, SetEventText(event, t.text, value.c_str());
    // Once ok is false, ParseEffects is skipped, so an earlier error text is not overwritten.
    if (name == "effects1" || name == "effects2")
      known = true, ok = ok && ParseEffects(line, value, name == "effects1" ? event->firstEffects : event->secondEffects);
    if (!known) ok = line->Fail("unknown event field '" + name + "'");
    // Stops at the first bad field, so the line reports that one error.
    if (!ok) break;
  }
  char message[CONDITION_MESSAGE_BYTES];
  // Compiled after the loop, when every field is in place, so the position of condition= on the
  // line does not matter.
  if (ok && !CompileEventCondition(event, nullptr, message, sizeof message))
    ok = line->Fail("the condition does not compile: text " + std::to_string(gConditionFailureText) + " " +
                    QuotedScriptWord(message));
  int id = 0;
  // Add gives 0 when there is no room, so 0 is never used as an event id. It is tried only after
  // everything else has passed, so a bad line takes no place in the pool.
  if (ok && !(id = gScenarioEventPool->Add(nullptr))) ok = line->Fail("the event pool is full");
  if (ok) {
    CopyEvent(GetScenarioEvent(id), event);
    fprintf(out, "event %d\n", id);
  }
  // Reached on success and failure alike. The pool entry was filled by CopyEvent, and this call
  // disposes of the working event only.
  DestroyEvent(event, 1);
  return ok;
}

// eval "CONDITION" [company=C] [player=L] [territory=T]
bool RunEval(ScriptLine* line, FILE* out) {
  static const char* const kScopes[] = {"company", "player", "territory", nullptr};
  long c, l, t;
  if (!line->Expect(2, 2, kScopes) || !NeedEvents(line) || !line->FieldNumber("company", 0, 65535, 0, &c) ||
      !line->FieldNumber("player", 0, 65535, 0, &l) || !line->FieldNumber("territory", 0, 65535, 0, &t))
    return false;
  ScenarioEvent event;
  // A local object starts with indeterminate bytes, so it is cleared before InitEvent sets it up.
  // The evaluation needs an event, but this one never enters the pool.
  memset(static_cast<void*>(&event), 0, sizeof event);
  InitEvent(&event);
  char message[CONDITION_MESSAGE_BYTES];
  std::vector<i32> ids, values;
  i32 value = 0;
  // Evaluation runs only if the text was split into tokens. Both steps report through the same
  // message buffer, so whichever one failed has left its text there.
  const bool evaluated = TokenizeCondition(line->words[1].c_str(), &ids, &values, message, sizeof message) &&
                         EvaluateCondition(&event, static_cast<i32>(ids.size()), ids.data(), values.data(),
                                           static_cast<i32>(c), static_cast<i32>(l), static_cast<i32>(t), message,
                                           sizeof message, &value);
  ReleaseEvent(&event);
  // A condition that is refused is a result to print, not a failed line, so a script can test
  // refusals. The seed is printed either way and shows whether the evaluation drew random numbers.
  if (evaluated)
    fprintf(out, "eval %d seed=%08x\n", value, GetRandomSeed());
  else
    fprintf(out, "eval text %d %s seed=%08x\n", gConditionFailureText, QuotedScriptWord(message).c_str(),
            GetRandomSeed());
  return true;
}

// events
bool RunEvents(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedEvents(line)) return false;
  // Walks by position until the first null, and GetNthId turns the same position into the id that
  // is printed.
  for (i32 n = 0; const ScenarioEvent* e = GetScenarioEventByIndex(n); ++n) {
    fprintf(out, "event %d trigger=%d companyScope=%d playerScope=%d territoryScope=%d fired=%d",
            gScenarioEventPool->GetNthId(n), e->trigger, e->companyScope, e->playerScope, e->territoryScope, e->fired);
    for (const auto& t : kTexts) fprintf(out, " %s=%s", t.name, QuotedScriptWord(GetEventText(e, t.text)).c_str());
    fprintf(out, " effects1=%s effects2=%s\n", EffectsText(e->firstEffects).c_str(),
            EffectsText(e->secondEffects).c_str());
  }
  return true;
}

// fire TRIGGER
bool RunFire(ScriptLine* line, FILE* out) {
  long trigger;
  if (!line->Expect(2, 2, nullptr) || !NeedEvents(line) || !line->Number(1, 0, EVENT_TRIGGER_COUNT - 1, &trigger))
    return false;
  // Printed before the events run, so the message lines they produce through the hook come after
  // this one.
  fprintf(out, "fire %ld\n", trigger);
  FireEvents(static_cast<i32>(trigger));
  return true;
}

// reports
bool RunReports(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedEvents(line)) return false;
  // Static, so the 10000 bytes stay off the stack; the buffer is reused by each reports line.
  static char report[10000];
  CollectEventReports(report, sizeof report);
  fprintf(out, "reports %s\n", QuotedScriptWord(report).c_str());
  return true;
}

// yearend: the stored year-end report, the rankings as id:value (this year's, truncated)
bool RunYearEnd(ScriptLine* line, FILE* out) {
  // No world check here, since the report is read from gGameState and not from the pools.
  if (!line->Expect(1, 1, nullptr)) return false;
  const YearEndReport r = ReadYearEndReport(gGameState.YearEndReport);
  fprintf(out, "yearend valid=%d year=%d years=%d company=%d economy=%d companies=%d players=%d", r.valid, r.year,
          r.years, r.companyId, r.economicState, r.companyCount, r.playerCount);
  // The counts bound the loops below, which index fixed lists, so they are used only once the
  // report passes this test. The header is printed first, so the figures of an unsound report can
  // still be seen.
  if (!IsYearEndReportSound(r)) {
    fprintf(out, " unsound\n");
    return true;
  }
  // The order matters: entry 0 names the first ranking in companyIds and companyValues, entry 1
  // the second.
  static const char* const kLists[] = {"revenue", "net"};
  for (i32 list = 0; list < 2; ++list) {
    fprintf(out, " %s=", kLists[list]);
    // Places run from the top of the ranking. Company 3 with 120.7 ahead of company 1 with 95.2
    // prints as "3:120,1:95".
    for (i32 place = 0; place < r.companyCount; ++place)
      fprintf(out, "%s%d:%d", place ? "," : "", r.companyIds[list][place],
              TruncateToI32(r.companyValues[list][place][0]));
  }
  fprintf(out, " worth=");
  for (i32 place = 0; place < r.playerCount; ++place)
    fprintf(out, "%s%d:%d", place ? "," : "", r.playerIds[place], TruncateToI32(r.playerWorth[place][0]));
  fprintf(out, "\n");
  return true;
}

// outcome
bool RunOutcome(ScriptLine* line, FILE* out) {
  if (!line->Expect(1, 1, nullptr) || !NeedEvents(line)) return false;
  fprintf(out, "outcome level=%d handled=%d %s\n", gGameState.OutcomeLevel, gGameState.OutcomeHandled,
          QuotedScriptWord(gOutcomeText).c_str());
  return true;
}

// choose 1|2
bool RunChoose(ScriptLine* line, FILE* out) {
  long choice;
  if (!line->Expect(2, 2, nullptr) || !line->Number(1, 1, 2, &choice)) return false;
  // Kept across lines and not reset after a box, so one choose line answers all later boxes until
  // the next. No world is needed, so it may come first in a script.
  gChoice = static_cast<i32>(choice);
  fprintf(out, "choose %ld\n", choice);
  return true;
}

void PrintTextsMessage(const char* text) {
  fprintf(gScriptOut ? gScriptOut : stdout, "texts %s\n", QuotedScriptWord(text).c_str());
}

// texts export|import: the game's own export and import, which check the
// editor themselves; their message is printed where the game shows a box.
bool RunTexts(ScriptLine* line, FILE*) {
  if (!line->Expect(2, 2, nullptr) || !NeedEvents(line)) return false;
  const std::string& word = line->words[1];
  // The word is checked before the folders are looked up, so a mistyped line does no file work.
  if (word != "export" && word != "import") return line->Fail("texts takes export or import, not " + word);
  FindGameFolders();  // the file sits in the preferences folder
  if (word == "export")
    ExportScenarioText(PrintTextsMessage);
  else
    ImportScenarioText(1, PrintTextsMessage);
  return true;
}

}  // namespace

WORLD_SCRIPT_LINE(texts,
                  "texts export|import   the scenario's texts written to, or read from, \"<map name>.lng\" in the "
                  "preferences folder (as the editor's Ctrl+E and Ctrl+I); prints the message the game shows",
                  RunTexts);
WORLD_SCRIPT_LINE(event,
                  "event FIELD=VALUE ...   add a scenario event: the record's fields by name, condition=, message=, "
                  "second=, third=, note=, effects1=SLOT:VALUE,... and effects2=; it must compile",
                  RunEventLine);
WORLD_SCRIPT_LINE(eval,
                  "eval \"CONDITION\" [company=C] [player=L] [territory=T]   its value (or the refusal's text number "
                  "and text) and the seed after it",
                  RunEval);
// Slots holding 0 do not appear in the effects lists, and a list with none in use prints as "-".
WORLD_SCRIPT_LINE(events, "events                every event: id, trigger, scopes, fired, texts, used slots of both lists",
                  RunEvents);
WORLD_SCRIPT_LINE(fire, "fire TRIGGER          run the events of the trigger (0..7)", RunFire);
WORLD_SCRIPT_LINE(reports, "reports               the report events' texts (trigger 7)", RunReports);
WORLD_SCRIPT_LINE(yearend, "yearend               the stored year-end report and its rankings", RunYearEnd);
WORLD_SCRIPT_LINE(outcome, "outcome               the scenario outcome: level, handled flag and text", RunOutcome);
WORLD_SCRIPT_LINE(choose, "choose 1|2            the button the next two-button event boxes take", RunChoose);
