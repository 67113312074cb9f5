// The runner's scenario settings lines: "header NAME=VALUE ..." sets fields
// of the scenario header, "state NAME[INDEX][.FIELD]=VALUE ..." the game-state
// tables the scenario settings editor keeps beside it; both by name, within
// the limits the editor keeps. "fvntool world info" prints the header fields
// from the same table.
#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstdlib>
#include <cstring>
#include <string>

#include "sim/game_state.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/world_script.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"

namespace {

// Two tables describe bytes inside ScenarioSettings and GameState by name, offset, stride, kind
// and range, so that one setter and one printer serve both structs without code for each field.
// RunHeader and RunState copy the live struct, have SetField split each key, find its row and
// write the checked value into the copy, and assign the copy back once everything has passed. A
// refused value therefore leaves the live struct as it was. Without fields both print their whole
// table through PrintFields. A new setting needs a table row, and new code just when its kind or a
// rule between fields is new.
enum FieldKind { FIELD_U8, FIELD_U16, FIELD_I32, FIELD_F32, FIELD_TEXT };

// One named field, or a table of them (count entries, stride bytes apart);
// member names a field of each entry. A value must lie in min..max or be
// alsoAllowed (0 for "no bound", 127 for "no cargo").
struct SettingField {
  const char* name;
  const char* member;
  size_t offset;
  i32 count, stride;
  FieldKind kind;
  // Read for FIELD_TEXT alone. A number's width follows from kind, so when a struct member changes
  // its type, the row's kind must change with it.
  i32 size;  // bytes of a text, with its NUL
  // Doubles, so that one pair holds both i32 and fractional bounds exactly. A text is never
  // checked against them.
  double min, max;
  i32 alsoAllowed;
};

// Marks a row without an extra value in alsoAllowed, so -1 itself can't be such an extra value.
constexpr i32 kNone = -1;
constexpr i32 kCargoLast = 44;

#define HEADER_AT(field) offsetof(ScenarioSettings, field)
// Gives the member's place in entry 0; the row's stride leads from there to the later entries.
#define KIND_AT(member) HEADER_AT(kindSettings) + offsetof(BuildingKindSetting, member)
#define RECIPE_AT(member) HEADER_AT(recipe) + offsetof(RecipeRow, member)
// The name is made from the member itself, so renaming the struct member also renames the setting
// that scripts use.
#define FLAG(field) {#field, nullptr, HEADER_AT(field), 1, 1, FIELD_U8, 1, 0, 1, kNone}

// Row order is print order. A table of structs has one row for each settable member, all sharing a
// name, and SetField tells them apart by member.
const SettingField kHeaderFields[] = {
    {"description", nullptr, HEADER_AT(description), 1, 1, FIELD_TEXT, sizeof ScenarioSettings::description, 0, 0, kNone},
    // Indexed by personality, 1..40; entry 0 is not used.
    {"personalityAvailable", nullptr, HEADER_AT(personalityAvailable), SCENARIO_PERSONALITIES + 1, 1, FIELD_U8, 1, 0,
     1, kNone},
    {"runningCostLevel", nullptr, HEADER_AT(runningCostLevel), 3, 1, FIELD_U8, 1, 0, 2, kNone},
    {"houseRateLevel", nullptr, HEADER_AT(houseRateLevel), 1, 1, FIELD_U8, 1, 0, 2, kNone},
    {"startYear", nullptr, HEADER_AT(startYear), 1, 4, FIELD_I32, 4, 1800, 2100, kNone},
    {"earliestStartYear", nullptr, HEADER_AT(earliestStartYear), 1, 4, FIELD_I32, 4, 1800, 2100, 0},
    {"latestStartYear", nullptr, HEADER_AT(latestStartYear), 1, 4, FIELD_I32, 4, 1800, 2100, 0},
    {"priceLevel", nullptr, HEADER_AT(priceLevel), 1, 4, FIELD_I32, 4, 1, 500, kNone},
    FLAG(keepWaitingLoads),
    FLAG(travelledTrackRule),
    FLAG(specialDeliveryRule),
    FLAG(trackAllowanceRule),
    {"inflationRate", nullptr, HEADER_AT(inflationRate), 1, 4, FIELD_F32, 4, -0.05, 0.05, kNone},
    FLAG(campaignGame),
    FLAG(byte34558),
    FLAG(staticWorld),
    FLAG(listMode),
    FLAG(noCrossingDelay),
    FLAG(territoryBalance),
    {"recipe", "mode", RECIPE_AT(mode), 4, sizeof(RecipeRow), FIELD_U8, 1, 0, 1, kNone},
    {"recipe", "product", RECIPE_AT(product), 4, sizeof(RecipeRow), FIELD_U8, 1, 0, kCargoLast, kRecipeNone},
    {"recipe", "rate", RECIPE_AT(rate), 4, sizeof(RecipeRow), FIELD_F32, 4, 0, 7, kNone},
    {"recipe", "in1Cargo", RECIPE_AT(in1Cargo), 4, sizeof(RecipeRow), FIELD_U8, 1, 0, kCargoLast, kRecipeNone},
    {"recipe", "in1Need", RECIPE_AT(in1Need), 4, sizeof(RecipeRow), FIELD_U8, 1, 0, 1, kNone},
    {"kindSettings", "disabled", KIND_AT(disabled), SCENARIO_BUILDING_KINDS, sizeof(BuildingKindSetting), FIELD_U8, 1,
     0, 1, kNone},
    // The cities' yearly update keeps a weight within 0..500; the level picks one of ten texts.
    {"kindSettings", "weight", KIND_AT(weight), SCENARIO_BUILDING_KINDS, sizeof(BuildingKindSetting), FIELD_I32, 4, 0,
     500, kNone},
    {"kindSettings", "level", KIND_AT(level), SCENARIO_BUILDING_KINDS, sizeof(BuildingKindSetting), FIELD_I32, 4, 0, 9,
     kNone},
    {"dayOfYear", nullptr, HEADER_AT(dayOfYear), 1, 4, FIELD_I32, 4, 0, 364, kNone},
    FLAG(recipeSet),
    {"expansionLevel", nullptr, HEADER_AT(expansionLevel), 1, 1, FIELD_U8, 1, 0, 2, kNone},
    {"financeLevel", nullptr, HEADER_AT(financeLevel), 1, 1, FIELD_U8, 1, 0, 2, kNone},
};

#define STATE_AT(field) offsetof(GameState, field)
// As with KIND_AT, this is the place in gang 0, and a stride of sizeof(RobberGang) reaches the
// others.
#define GANG_AT(member) STATE_AT(RobberGangs) + offsetof(RobberGang, member)

// The manager and feature tables hold spare entries past the ones the editor offers.
const SettingField kStateFields[] = {
    {"ManagerAvailable", nullptr, STATE_AT(ManagerAvailable), 40, 1, FIELD_U8, 1, 0, 1, kNone},
    {"EngineEnabled", nullptr, STATE_AT(EngineEnabled), sizeof GameState::EngineEnabled, 1, FIELD_U8, 1, 0, 1, kNone},
    {"RuleFlags", nullptr, STATE_AT(RuleFlags), 28, 1, FIELD_U8, 1, 0, 1, kNone},
    {"RobberyLevelTarget", nullptr, STATE_AT(RobberyLevelTarget), 1, 4, FIELD_I32, 4, 0, 400, kNone},
    {"RobberGangs", "name", GANG_AT(name), 4, sizeof(RobberGang), FIELD_TEXT, sizeof RobberGang::name, 0, 0, kNone},
    {"RobberGangs", "firstYear", GANG_AT(firstYear), 4, sizeof(RobberGang), FIELD_U16, 2, 1800, 2100, 0},
};

// Splits "NAME[INDEX].MEMBER" (index and member optional); false when malformed.
bool SplitFieldName(const std::string& key, std::string* name, long* index, std::string* member) {
  // The dot is looked for from the bracket onwards. "RobberGangs[2].name" has its bracket at 11
  // and its dot at 14, giving name "RobberGangs", index 2 and member "name". A missing mark is
  // npos, the largest size_t, so the min below takes whichever mark exists, or the whole key.
  const size_t open = key.find('['), dot = key.find('.', open == std::string::npos ? 0 : open);
  *index = -1;
  *name = key.substr(0, std::min(open, dot));
  *member = dot == std::string::npos ? "" : key.substr(dot + 1);
  if (open != std::string::npos) {
    const size_t close = key.find(']', open);
    // The closing bracket must be followed at once by the dot or the end of the key, so "X[1]Y"
    // and "X[1.5]" are both malformed.
    if (close == std::string::npos || (dot != std::string::npos ? close + 1 != dot : close + 1 != key.size()))
      return false;
    // The upper limit here is just a coarse cap; SetField compares the index with the row's count.
    // Refusing negatives keeps -1 free to mean that no index was given.
    if (!ParseToolNumber(key.substr(open + 1, close - open - 1), 0, 1 << 20, index)) return false;
  }
  return !name->empty();
}

// For earliestStartYear this gives "0 or 1800..2100". Whole-number bounds go through long because
// to_string on a double would add six decimals.
std::string RangeText(const SettingField& f) {
  std::string text;
  if (f.alsoAllowed != kNone) text = std::to_string(f.alsoAllowed) + " or ";
  if (f.kind == FIELD_F32) {
    char range[64];
    snprintf(range, sizeof range, "%g..%g", f.min, f.max);
    return text + range;
  }
  return text + std::to_string(static_cast<long>(f.min)) + ".." + std::to_string(static_cast<long>(f.max));
}

// Writes one value into block; false with line failed when the name or the value is refused.
bool SetField(const SettingField* table, size_t tableSize, const char* what, u8* block, const std::string& key,
              const std::string& value, ScriptLine* line) {
  std::string name, member;
  long index;
  if (!SplitFieldName(key, &name, &index, &member)) return line->Fail("'" + key + "' is no field name");
  const SettingField* f = nullptr;
  // A row without a member matches an empty member text, so "recipe[0]" alone finds no row.
  for (size_t i = 0; i < tableSize && !f; ++i)
    if (name == table[i].name && member == (table[i].member ? table[i].member : "")) f = &table[i];
  if (!f) return line->Fail(std::string("no ") + what + " field '" + key + "'");
  // A table must have an index and a single field must not; with this settled, a negative index
  // below can just mean a single field.
  if ((f->count > 1) != (index >= 0)) return line->Fail("'" + key + "' needs " + (f->count > 1 ? "an index" : "no index"));
  if (index >= f->count) return line->Fail("'" + key + "': index above " + std::to_string(f->count - 1));
  // For "recipe[2].rate" this is the offset of rate in entry 0 plus two RecipeRow sizes.
  u8* at = block + f->offset + static_cast<size_t>(f->stride) * (index < 0 ? 0 : index);
  const std::string refused = key + "=" + value + " is not in " + RangeText(*f);
  if (f->kind == FIELD_TEXT) {
    // Cut to the field, always ended.
    memset(at, 0, f->size);
    // At most size - 1 bytes are copied, so the last zero from the memset stays as the end mark: a
    // field of 4 keeps "abc" of "abcdef". The memset also removes the tail of a longer earlier
    // text.
    memcpy(at, value.data(), std::min(value.size(), static_cast<size_t>(f->size - 1)));
    return true;
  }
  if (f->kind == FIELD_F32) {
    char* end = nullptr;
    const double v = strtod(value.c_str(), &end);
    // An empty value needs its own test, since strtod then leaves end on the closing NUL, as after
    // a full parse. NaN passes both range comparisons, hence isfinite. The 1e-9 admits rounding at
    // the bounds. alsoAllowed isn't looked at here, and the float rows have none.
    if (value.empty() || *end || !std::isfinite(v) || v < f->min - 1e-9 || v > f->max + 1e-9) return line->Fail(refused);
    const f32 x = static_cast<f32>(v);
    // Copied as bytes, as the other wide kinds are, because the block is addressed through a plain
    // u8 pointer.
    memcpy(at, &x, sizeof x);
    return true;
  }
  long v;
  // Parsing within the i32 range comes first, and v is read only if that succeeded.
  const bool ok = ParseToolNumber(value, -(1L << 31), (1L << 31) - 1, &v) &&
                  ((v >= f->min && v <= f->max) || (f->alsoAllowed != kNone && v == f->alsoAllowed));
  if (!ok) return line->Fail(refused);
  // The casts below don't check anything: a row's max and alsoAllowed must fit its kind, or the
  // stored value would be cut.
  if (f->kind == FIELD_U8) {
    *at = static_cast<u8>(v);
  } else if (f->kind == FIELD_U16) {
    const u16 x = static_cast<u16>(v);
    memcpy(at, &x, sizeof x);
  } else {
    const i32 x = static_cast<i32>(v);
    memcpy(at, &x, sizeof x);
  }
  return true;
}

std::string FieldValueText(const SettingField& f, const u8* at) {
  switch (f.kind) {
    case FIELD_U8: return std::to_string(*at);
    case FIELD_U16: {
      u16 x;
      memcpy(&x, at, sizeof x);
      return std::to_string(x);
    }
    case FIELD_I32: {
      i32 x;
      memcpy(&x, at, sizeof x);
      return std::to_string(x);
    }
    case FIELD_F32: {
      f32 x;
      memcpy(&x, at, sizeof x);
      char text[32];
      // %g shows six significant digits, so a stored 0.05f prints as 0.05 and not as its longer
      // exact value.
      snprintf(text, sizeof text, "%g", static_cast<double>(x));
      return text;
    }
    case FIELD_TEXT: {
      std::string text = "\"";
      // strnlen stops at the field's size, so a text that fills its field without a NUL isn't read
      // past its end.
      text.append(reinterpret_cast<const char*>(at), strnlen(reinterpret_cast<const char*>(at), f.size));
      return text += '"';
    }
  }
  return "";
}

void PrintFields(const SettingField* table, size_t tableSize, const char* what, const u8* block, FILE* out) {
  for (size_t i = 0; i < tableSize; ++i) {
    const SettingField& f = table[i];
    std::string name = f.name;
    // The empty brackets show that setting this field takes an index; the values follow in index
    // order, as in "recipe[].mode=0,0,1,0".
    if (f.count > 1) name += "[]";
    if (f.member) name += std::string(".") + f.member;
    std::string values;
    for (i32 k = 0; k < f.count; ++k) {
      if (k) values += ',';
      values += FieldValueText(f, block + f.offset + static_cast<size_t>(f.stride) * k);
    }
    fprintf(out, "%s %s=%s\n", what, name.c_str(), values.c_str());
  }
}

// header NAME=VALUE ...: every value is checked before any is set; with none, prints them all.
bool RunHeader(ScriptLine* line, FILE* out) {
  if (line->words.size() != 1) return line->Fail("unexpected '" + line->words[1] + "'");
  if (line->fields.empty()) {
    PrintHeaderFields(gScenarioSettings, out);
    return true;
  }
  // Edits go to a copy, since a later pair may still be refused after earlier ones were written.
  ScenarioSettings edited = gScenarioSettings;
  u8* block = reinterpret_cast<u8*>(&edited);
  for (const auto& [key, value] : line->fields)
    if (!SetField(kHeaderFields, std::size(kHeaderFields), "header", block, key, value, line)) return false;
  // The start-year bounds hold around the start year, as the editor keeps them.
  if (edited.earliestStartYear != 0 && edited.earliestStartYear > edited.startYear)
    return line->Fail(std::string("earliestStartYear ") += std::to_string(edited.earliestStartYear) += " is after the start year");
  // Both year checks run after all pairs are in, so their order on the line doesn't matter. They
  // also cover stored values: with latestStartYear at 1850, startYear=1900 alone is refused, while
  // giving both on one line can pass.
  if (edited.latestStartYear != 0 && edited.latestStartYear < edited.startYear)
    return line->Fail(std::string("latestStartYear ") += std::to_string(edited.latestStartYear) += " is before the start year");
  gScenarioSettings = edited;
  // Echoes the values as typed, not as read back from the struct.
  for (const auto& [key, value] : line->fields) fprintf(out, "header %s=%s\n", key.c_str(), value.c_str());
  return true;
}

// state NAME[INDEX][.FIELD]=VALUE ...
bool RunState(ScriptLine* line, FILE* out) {
  if (line->words.size() != 1) return line->Fail("unexpected '" + line->words[1] + "'");
  if (line->fields.empty()) {
    PrintFields(kStateFields, std::size(kStateFields), "state", reinterpret_cast<const u8*>(&gGameState), out);
    return true;
  }
  // The same copy and commit as in RunHeader, but with no rule between fields to check afterwards.
  GameState edited = gGameState;
  u8* block = reinterpret_cast<u8*>(&edited);
  for (const auto& [key, value] : line->fields)
    if (!SetField(kStateFields, std::size(kStateFields), "state", block, key, value, line)) return false;
  gGameState = edited;
  for (const auto& [key, value] : line->fields) fprintf(out, "state %s=%s\n", key.c_str(), value.c_str());
  return true;
}

}  // namespace

// Takes the header as an argument, so a caller can print one that isn't the live
// gScenarioSettings.
void PrintHeaderFields(const ScenarioSettings& header, FILE* out) {
  PrintFields(kHeaderFields, std::size(kHeaderFields), "header", reinterpret_cast<const u8*>(&header), out);
}

WORLD_SCRIPT_LINE(header,
                  "header [NAME=VALUE ...]   without fields prints them; sets scenario header fields by name (NAME, NAME[I] or NAME[I].FIELD, as "
                  "'fvntool world info' lists them) within the editor's limits; texts are cut to their fields",
                  RunHeader);
// The index ranges in this help text are written by hand and must follow the counts in
// kStateFields.
WORLD_SCRIPT_LINE(state,
                  "state [NAME[INDEX][.FIELD]=VALUE ...]   without fields prints them; sets the game-state tables the scenario settings keep: "
                  "ManagerAvailable[0..39], EngineEnabled[0..65], RuleFlags[0..27], RobberyLevelTarget, "
                  "RobberGangs[0..3].name and .firstYear",
                  RunState);
