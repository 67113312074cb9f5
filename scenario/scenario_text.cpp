/*
 * Turns the loaded scenario's names and messages into numbered, quoted lines and puts such lines
 * back into the records. Export collects the lines in BuildScenarioText and writes them in one go;
 * import loads the file, splits it with ReadTextLine and passes each entry to StoreScenarioText.
 * The two directions share only the number, which packs kind, pool id and text index, so the order
 * of lines and the headings mean nothing to the import. Both work directly on the global settings,
 * game state and pools, and both take the file name from the current map name.
 */
#include "scenario/scenario_text.h"

#include <cstring>
#include <vector>

#include "engine/file_slot.h"
#include "engine/record_pool.h"
#include "engine/search_roots.h"
#include "engine/strings.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "scenario/editor_mode.h"
#include "scenario/scenario_event.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"

namespace {

// The KIND values are the leading digits of the numbers in exported files, so changing one makes
// existing files land in the wrong place or nowhere.
enum : i32 {
  KIND_MAP_NAME = 1,
  KIND_DESCRIPTION = 2,
  KIND_CITY = 3,
  KIND_ROBBER = 4,
  KIND_EVENT = 5,
  KIND_TERRITORY = 6,
  KIND_COMPANY = 7,
  KIND_STATION = 8,
  // The KEPT limits are counted in bytes without the closing NUL; Put cuts further where a field
  // is smaller.
  MAP_NAME_KEPT = 30,
  DESCRIPTION_KEPT = 300,
  CITY_NAME_KEPT = 20,
  ROBBER_NAME_KEPT = 20,
  LONG_NAME_KEPT = 30,
  SCREEN_EDITOR_FILES = 11,
  SCREEN_EDITOR_SETTINGS = 12,
};

constexpr const char* kNotInEditor = "You must have a map loaded in map editor mode to use this function";

// ReadTextLine gives the semicolon no meaning. These lines are passed over because they hold no
// quoted text, so keep double quotes out of them and out of the headings.
constexpr const char* kHeaderLines[] = {
    "; ",
    "; Scenario Text File",
    "; ",
    "; All text that needs translation begins with a number (i.e. 140),",
    "; followed by the actual text, enclosed in quotes",
    "; ",
    "; DO NOT CHANGE THE NUMBERS!",
    "; ",
    "; Also, make sure not to erase the enclosing quotation marks for the text",
    "; You cannot use quotation marks in your text, they are used only to mark",
    "; the beginning and ending of text.",
    "; ",
    "; Most of this text goes into dialogs which are expandable,",
    "; so longer text is acceptable.  Longer text should never crash",
    "; the game - the worst result would be that some would be clipped off",
    "; ",
    "; As we continue to revise scenarios, there might be some text added.",
    "; If you get a newer version of a scenario that you've already translated,",
    "; Export your translated text, then load the newer version of the map, and",
    "; import your translated text back in.  Then export the text one more time, and",
    "; look through the .lng file to see if there is any new English text there that we've.",
    "; added since the previous translation.",
    "; ",
    "; Note: Only text that can show up in the game is included in this file",
    "; There are some spots in the editor where comments can be placed or other",
    "; information only for the person editing the map is placed.  This is not",
    "; included here, since the average user will not see it.",
    "; ",
    "; ",
    "; Also Note: Some text includes literals that will be translated automatically",
    "; by the game into various pieces of context appropriate text.  Therefore, the ",
    "; following items SHOULD NOT BE TRANSLATED, if they appear in the",
    "; format exactly as follows:",
    "; ",
    "; (PLAYER)",
    "; (COMPANY)",
    "; (TERRITORY)",
    "; (COMPANY_LOADS)",
    "; (COMPANY_T2T_LOADS)",
    "; (NUMBER_OF_STATIONS_VISITED)",
    "; (TRIGGER)",
    "; (TRIGGER_MONEY)",
    "; (TRIGGER_TF)",
    "; ",
    "; ",
};

constexpr const char* kEventsHeading =
    "\r\n\r\n; Events - \r\n"
    ";In general, one line by itself is a dialog.\r\n"
    ";            two lines is a newspaper headline followed by a subheader - keep them short.\r\n"
    ";            three lines is a dialog box with two possible choices.  The first line is the message,\r\n"
    ";               which can be long, but the two choices, which follow, must be very short.\r\n";

bool InEditor() { return gEditorMode && gScreenMode != SCREEN_EDITOR_FILES && gScreenMode != SCREEN_EDITOR_SETTINGS; }

void Tell(ScenarioTextTell tell, const char* text) {
  if (tell)
    tell(text);
  else
    MessageBox(text, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

// Every piece ends with the NUL of the buffer it was built in.
void Piece(std::string* out, const std::string& text) {
  out->append(text);
  out->push_back('\0');
}

// A fixed-size name of a record, which a file may have left unterminated.
std::string Bounded(const char* name, size_t size) { return std::string(name, strnlen(name, size)); }

// Compared as unsigned, so bytes from 128 up, such as accented letters, count as visible. Spaces,
// tabs and line ends alone do not.
bool Visible(const std::string& text) {
  for (unsigned char c : text)
    if (c > ' ') return true;
  return false;
}

// Event 12, text 2 gives 5 * 1000000 + 12 * 10 + 2 = 5000122. ApplyScenarioText divides it apart
// again, which works for ids below 100000 and an index of one digit.
i32 Number(i32 kind, i32 id, i32 index) { return kind * 1000000 + id * 10 + index; }

// Clears the whole field, then copies at most size - 1 bytes, so the result ends with a NUL and
// keeps no tail of a longer old name. The text must not lie inside dest, since that is wiped
// first.
void Put(char* dest, size_t size, i32 kept, const char* text) {
  memset(dest, 0, size);
  memcpy(dest, text, std::min<size_t>(strlen(text), std::min<size_t>(kept, size - 1)));
}

}  // namespace

// The name follows the map name of the moment: once an import has changed the map name, the next
// export or import uses a different file.
std::string ScenarioTextFileName() {
  return MakeSafeFileStem(Bounded(gScenarioSettings.name, sizeof gScenarioSettings.name).c_str(), MAP_NAME_KEPT) +
         ".lng";
}

// A line break inside the text becomes a backslash and an n, because ReadTextLine ends a text at a
// real line end.
void WriteScenarioTextLine(std::string* out, i32 number, const char* text) {
  if (!InEditor()) return;
  std::string line = std::to_string(number);
  line += "   \"";
  for (const char* c = text; *c; ++c) {
    if (*c == '\n')
      line += "\\n";
    else
      line += *c;
  }
  line += "\"\r\n";
  Piece(out, line);
}

std::string BuildScenarioText() {
  // Numbers carry the pool ids, by which the import finds the records again.
  const ScenarioSettings& h = gScenarioSettings;
  const std::string mapName = Bounded(h.name, sizeof h.name);
  std::string out;
  std::string header = "; ";
  header += mapName;
  header += "; \r\n";
  for (const char* line : kHeaderLines) {
    header += line;
    header += "\r\n";
  }
  Piece(&out, header);
  Piece(&out, "\r\n\r\n; Map Name\r\n");
  WriteScenarioTextLine(&out, Number(KIND_MAP_NAME, 0, 0), mapName.c_str());
  Piece(&out, "\r\n\r\n; Map Description\r\n");
  WriteScenarioTextLine(&out, Number(KIND_DESCRIPTION, 0, 0), Bounded(h.description, sizeof h.description).c_str());
  Piece(&out, "\r\n\r\n; Cities and Geographic Labels\r\n");
  // The index n also counts the skipped area places, so GetNthId(n) gives the id of the very
  // record just looked at.
  for (i32 n = 0; const City* city = GetCityByIndex(n); ++n)
    if (city->placeKind != PLACE_KIND_AREA)
      WriteScenarioTextLine(&out, Number(KIND_CITY, gCityPool->GetNthId(n), 0), Bounded(city->name, sizeof city->name).c_str());
  Piece(&out, "\r\n\r\n; Stations\r\n");
  for (i32 n = 0; const Station* station = GetStationByIndex(n); ++n)
    if (station->removed == 0)
      WriteScenarioTextLine(&out, Number(KIND_STATION, gStationPool->GetNthId(n), 0),
                            Bounded(station->name, sizeof station->name).c_str());
  Piece(&out, "\r\n\r\n; Robbers\r\n");
  // Robber gangs have no pool; their place in the array, 0 to 3, serves as the id.
  for (i32 r = 0; r < 4; ++r) {
    const std::string name = Bounded(gGameState.RobberGangs[r].name, sizeof gGameState.RobberGangs[r].name);
    if (Visible(name)) WriteScenarioTextLine(&out, Number(KIND_ROBBER, r, 0), name.c_str());
  }
  Piece(&out, "\r\n\r\n; Territories/Countries\r\n");
  for (i32 n = 0; const Territory* t = GetTerritoryByIndex(n); ++n)
    if (t->inUse && t->topLevel)
      WriteScenarioTextLine(&out, Number(KIND_TERRITORY, gTerritoryPool->GetNthId(n), 0), Bounded(t->name, sizeof t->name).c_str());
  Piece(&out, "\r\n\r\n; Companies\r\n");
  for (i32 n = 0; const Company* c = GetCompanyByIndex(n); ++n)
    if (c->active) WriteScenarioTextLine(&out, Number(KIND_COMPANY, gCompanyPool->GetNthId(n), 0), Bounded(c->name, sizeof c->name).c_str());
  Piece(&out, kEventsHeading);
  // Runs by count and steps over null entries, where the loops above stop at the first null
  // record.
  for (i32 n = 0; gScenarioEventPool && n < gScenarioEventPool->GetCount(); ++n) {
    const ScenarioEvent* e = GetScenarioEventByIndex(n);
    if (!e) continue;
    bool wrote = false;
    // Covers the message and the second and third text. The condition and the note are left out,
    // as players do not see them. The index becomes the last digit: event 7, third text, is
    // 5000073.
    for (i32 index = 1; index <= 3; ++index) {
      const char* text = GetEventText(e, EVENT_TEXT_MESSAGE + index - 1);
      if (!Visible(text)) continue;
      WriteScenarioTextLine(&out, Number(KIND_EVENT, gScenarioEventPool->GetNthId(n), index), text);
      wrote = true;
    }
    // The blank line sets one event's texts apart from the next, and is left out for events that
    // wrote nothing.
    if (wrote) Piece(&out, "\r\n");
  }
  return out;
}

void ExportScenarioText(ScenarioTextTell tell) {
  // Checked before building, because WriteScenarioTextLine adds nothing outside the editor and the
  // file would hold only headings.
  if (!InEditor()) {
    Tell(tell, kNotInEditor);
    return;
  }
  const std::string out = BuildScenarioText();
  const std::string fileName = ScenarioTextFileName();
  char text[512];
  // The length is passed along because the text contains a NUL after every piece; taken as a C
  // string it would end after the header.
  if (!WritePrefsFile(fileName.c_str(), out.data(), out.size(), 0644)) {
    Tell(tell, FormatText(text, sizeof text, "Unable to open file '%1'.", fileName.c_str()));
    return;
  }
  Tell(tell, FormatText(text, sizeof text, "Text has been successfully exported to '%1'.", fileName.c_str()));
}

// Goes line by line until one has both a number and a quoted text, and skips all others. The
// cursor is moved only on a find or at the end of the data, where number and text keep their old
// contents.
i32 ReadTextLine(const char** cursor, i32* number, std::string* text) {
  const char* p = *cursor;
  while (*p) {
    i64 value = -1;
    bool fits = true, quoted = false;
    std::string found;
    // Digits before the first quote make the number; a run beyond 32 bits names nothing.
    for (; *p && *p != '\r' && *p != '\n' && *p != '"'; ++p) {
      // Only the first run of digits counts, so 12 34 "Text" has the number 12.
      if (*p < '0' || *p > '9' || value >= 0) continue;
      value = 0;
      for (; *p >= '0' && *p <= '9'; ++p) {
        // Stops growing once past the 32-bit limit, so a digit run of any length cannot overflow
        // value; 2147483648 is the first number refused.
        if (value <= INT32_MAX) value = value * 10 + (*p - '0');
        if (value > INT32_MAX) fits = false;
      }
      // The outer loop steps forward again. Without this step back it would jump over the
      // character right after the number, which may be the opening quote, as in 140"Text", or the
      // line end.
      --p;
    }
    if (*p == '"') {
      quoted = true;
      // The text ends at the closing quote or, if that is missing, at the line end, so one
      // forgotten quote does not swallow the next line.
      for (++p; *p && *p != '"' && *p != '\r' && *p != '\n'; ++p) found += *p;
    }
    while (*p && *p != '\r' && *p != '\n') ++p;
    while (*p == '\r' || *p == '\n') ++p;
    // The length is tested before the escapes are resolved, so a backslash and n alone pass as 2
    // characters. An empty text is skipped and therefore cannot blank a name.
    if (value < 0 || !fits || !quoted || found.size() < 2) continue;
    *cursor = p;
    *number = static_cast<i32>(value);
    text->clear();
    for (size_t i = 0; i < found.size(); ++i) {
      char c = found[i];
      // Only a backslash followed by n is an escape; any other backslash stays as it is.
      if (c == '\\' && i + 1 < found.size() && found[i + 1] == 'n') {
        c = '\n';
        ++i;
      } else if (c == '{' || c == '[') {
        // Braces and brackets become parentheses, so {PLAYER} or [PLAYER] comes out as (PLAYER),
        // the form the file header lists.
        c = '(';
      } else if (c == '}' || c == ']') {
        c = ')';
      }
      *text += c;
    }
    return 1;
  }
  *cursor = p;
  return 0;
}

// The records are looked up by id again, so a line whose record no longer exists is dropped
// silently. The index matters only for events and for the map name and description, where it must
// be 0.
void StoreScenarioText(i32 kind, i32 id, i32 index, const char* text) {
  switch (kind) {
    case KIND_MAP_NAME:
      if (id == 0 && index == 0) Put(gScenarioSettings.name, sizeof gScenarioSettings.name, MAP_NAME_KEPT, text);
      break;
    case KIND_DESCRIPTION:
      if (id == 0 && index == 0)
        Put(gScenarioSettings.description, sizeof gScenarioSettings.description, DESCRIPTION_KEPT, text);
      break;
    case KIND_CITY:
      if (City* city = GetCity(id)) Put(city->name, sizeof city->name, CITY_NAME_KEPT, text);
      break;
    case KIND_ROBBER:
      if (id >= 0 && id <= 3)
        Put(gGameState.RobberGangs[id].name, sizeof gGameState.RobberGangs[id].name, ROBBER_NAME_KEPT, text);
      break;
    case KIND_EVENT:
      // Index 1 to 3 maps to the message, second and third text, the same shift as in
      // BuildScenarioText, so the condition and the note cannot be reached from a file.
      if (index >= 1 && index <= 3)
        if (ScenarioEvent* e = GetScenarioEvent(id)) SetEventText(e, EVENT_TEXT_MESSAGE + index - 1, text);
      break;
    case KIND_TERRITORY:
      if (Territory* t = GetTerritory(id)) Put(t->name, sizeof t->name, LONG_NAME_KEPT, text);
      break;
    case KIND_COMPANY:
      if (Company* c = GetCompany(id)) {
        // With the extra byte, Put's limit of size - 1 lets a text fill the whole name field. This
        // relies on nameEnd lying directly behind name in Company.
        Put(c->name, sizeof c->name + 1, LONG_NAME_KEPT, text);  // the name and its end byte
        c->nameEnd = 0;
      }
      break;
    case KIND_STATION:
      if (Station* s = GetStation(id)) Put(s->name, sizeof s->name, LONG_NAME_KEPT, text);
      break;
    default:
      break;
  }
}

// showMessage governs only the message of success; a file that cannot be opened is reported either
// way.
void ImportScenarioText(i32 showMessage, ScenarioTextTell tell) {
  const std::string fileName = ScenarioTextFileName();
  char message[512];
  const int slot = OpenFileSlot(fileName.c_str(), SLOT_WHOLE_FILE, 0, 0);
  u8* bytes = nullptr;
  int size = 0;
  if (slot < 0 || !GetFileSlotBuffer(slot, &bytes, &size) || size > SCENARIO_TEXT_IMPORT_LIMIT) {
    // The slot may be open although the buffer was refused or too large, so it is closed on this
    // path too.
    if (slot >= 0) CloseFileSlot(slot, 0);
    Tell(tell, FormatText(message, sizeof message, "Unable to open file '%1'.",
                    Bounded(gScenarioSettings.name, sizeof gScenarioSettings.name).c_str()));
    return;
  }
  // Copied before the slot is closed, so that nothing below depends on the slot's buffer.
  const std::string data(reinterpret_cast<const char*>(bytes), static_cast<size_t>(size));
  CloseFileSlot(slot, 0);
  ApplyScenarioText(data.data(), data.size());
  // Names on the screen may have changed, so it is redrawn before any message appears.
  InvalidateScreen();
  UpdateScreen(1, 0);
  if (showMessage) Tell(tell, "Text has been successfully imported.");
}

void ApplyScenarioText(const char* bytes, size_t size) {
  std::string data(bytes, size);
  // ReadTextLine takes a NUL for the end of the data, and an exported file has one after every
  // piece; left in place, they would end the import after the header.
  for (char& c : data)
    if (c == '\0') c = '\n';
  // Read whole first, stored after: no text's place sees half a file.
  struct Entry {
    i32 number;
    std::string text;
  };
  std::vector<Entry> entries;
  const char* cursor = data.c_str();
  Entry entry;
  while (ReadTextLine(&cursor, &entry.number, &entry.text)) entries.push_back(entry);
  // Entries are stored in file order, so the last of several lines with the same number wins.
  // 5000122 splits into kind 5, id 12 and index 2, while a small number such as 140 gives kind 0,
  // which StoreScenarioText ignores.
  for (const Entry& e : entries)
    StoreScenarioText(e.number / 1000000, (e.number % 1000000) / 10, e.number % 10, e.text.c_str());
}
