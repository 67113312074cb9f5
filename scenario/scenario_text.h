// The scenario's texts for translation: every text a player can see (map
// name, description, city, station, territory and company names, robbers
// and event messages) written to a language file beside the preferences,
// "<map name>.lng", each as a number that says where it belongs and the text
// in double quotes; and read back by number. Only in the map editor.
#pragma once

#include <cstddef>
#include <string>

#include "fvn_types.h"

enum : i32 {
  SCENARIO_TEXT_IMPORT_LIMIT = 4 * 1024 * 1024,  // a larger file is refused
};

// The file name of the loaded scenario's texts: its map name made safe.
std::string ScenarioTextFileName();
// The file's bytes for the loaded scenario; outside the editor the numbered
// lines are left out, as each checks for the editor.
std::string BuildScenarioText();
// Where an export or import says what it did: a message box (style 1) when
// null, else the caller takes the text (the headless runner prints it).
using ScenarioTextTell = void (*)(const char* text);
// Writes the file; outside the editor (or on screens 11 and 12) only a message.
void ExportScenarioText(ScenarioTextTell tell = nullptr);
// Appends one numbered text line (and its NUL) to the file's bytes.
void WriteScenarioTextLine(std::string* out, i32 number, const char* text);
// Reads the file and puts every numbered text in its place; with showMessage it
// says it worked. A file that cannot be read changes nothing and is told.
void ImportScenarioText(i32 showMessage, ScenarioTextTell tell = nullptr);
// Puts every numbered text of a file's bytes in its place (NULs read as
// line ends); the whole file is read before anything is stored.
void ApplyScenarioText(const char* bytes, size_t size);
// Reads the next line with a number and a text of 2 or more characters from
// the cursor (moved past it); 1 with both, 0 at the end of the data.
i32 ReadTextLine(const char** cursor, i32* number, std::string* text);
// Puts one text in its place; nothing for a kind, id or index that names none.
void StoreScenarioText(i32 kind, i32 id, i32 index, const char* text);
