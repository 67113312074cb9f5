// The scenario text file of a small scenario, byte for byte as its layout
// stands: the fixed header, the sections in their order with a NUL after
// every piece, and only the records a player sees.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/record_pool.h"
#include "engine/strings.h"
#include "scenario/editor_mode.h"
#include "scenario/scenario_event.h"
#include "scenario/scenario_text.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "small_world.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// The first piece of the expected file. The comparison is byte for byte, so every space and odd
// full stop in it counts. Its first line carries the map name, so it holds only while the test
// names the scenario "Tiny".
const char kHeader[] =
    "; Tiny; \r\n; \r\n; Scenario Text File\r\n; \r\n"
    "; All text that needs translation begins with a number (i.e. 140),\r\n"
    "; followed by the actual text, enclosed in quotes\r\n; \r\n; DO NOT CHANGE THE NUMBERS!\r\n; \r\n"
    "; Also, make sure not to erase the enclosing quotation marks for the text\r\n"
    "; You cannot use quotation marks in your text, they are used only to mark\r\n"
    "; the beginning and ending of text.\r\n; \r\n"
    "; Most of this text goes into dialogs which are expandable,\r\n"
    "; so longer text is acceptable.  Longer text should never crash\r\n"
    "; the game - the worst result would be that some would be clipped off\r\n; \r\n"
    "; As we continue to revise scenarios, there might be some text added.\r\n"
    "; If you get a newer version of a scenario that you've already translated,\r\n"
    "; Export your translated text, then load the newer version of the map, and\r\n"
    "; import your translated text back in.  Then export the text one more time, and\r\n"
    "; look through the .lng file to see if there is any new English text there that we've.\r\n"
    "; added since the previous translation.\r\n; \r\n"
    "; Note: Only text that can show up in the game is included in this file\r\n"
    "; There are some spots in the editor where comments can be placed or other\r\n"
    "; information only for the person editing the map is placed.  This is not\r\n"
    "; included here, since the average user will not see it.\r\n; \r\n; \r\n"
    "; Also Note: Some text includes literals that will be translated automatically\r\n"
    "; by the game into various pieces of context appropriate text.  Therefore, the \r\n"
    "; following items SHOULD NOT BE TRANSLATED, if they appear in the\r\n"
    "; format exactly as follows:\r\n; \r\n"
    "; (PLAYER)\r\n; (COMPANY)\r\n; (TERRITORY)\r\n; (COMPANY_LOADS)\r\n; (COMPANY_T2T_LOADS)\r\n"
    "; (NUMBER_OF_STATIONS_VISITED)\r\n; (TRIGGER)\r\n; (TRIGGER_MONEY)\r\n; (TRIGGER_TF)\r\n; \r\n; \r\n";

// Each piece of the file ends with a NUL.
std::string Pieces(std::initializer_list<std::string> pieces) {
  std::string out;
  for (const std::string& p : pieces) {
    out += p;
    // The NUL is pushed as a character, since appending the literal "\0" would read as an empty C
    // string and add nothing.
    out.push_back('\0');
  }
  return out;
}

class ScenarioTextFile : public ::testing::Test {
 protected:
  void SetUp() override {
    DeriveWorldTables();
    world = BuildSmallWorld({.width = 8, .height = 8, .players = 2, .companies = 2, .trainsPerCompany = 0});
    // With this at 0 the numbered lines are left out, and those lines are what the test is about.
    gEditorMode = 1;
  }
  void TearDown() override {
    // The mode is a global, so it is put back here for whichever test runs next.
    gEditorMode = 0;
    EndSmallWorldGame();
  }
  SmallWorld world;
};

TEST_F(ScenarioTextFile, ASmallScenarioIsWrittenByteForByteAsTheLayoutStands) {
  ScenarioSettings& h = gScenarioSettings;
  CopyTextBounded(h.name, "Tiny", 30);
  CopyTextBounded(h.description, "Two towns\nand a river", 300);
  const char* cityNames[] = {"Millbrook", "Upper Meadow", "Eastfield"};
  // Only the first and last kinds come back in the expected text. The area, "Upper Meadow", has a
  // name but must get no line.
  const u8 kinds[] = {PLACE_KIND_CITY, PLACE_KIND_AREA, PLACE_KIND_FIXED};
  i32 cities[3];
  for (i32 k = 0; k < 3; ++k) {
    cities[k] = gCityPool->Add(nullptr);
    City* city = GetCity(cities[k]);
    CopyTextBounded(city->name, cityNames[k], 20);
    city->placeKind = kinds[k];
  }
  i32 stations[2];
  for (i32 k = 0; k < 2; ++k) {
    stations[k] = gStationPool->Add(nullptr);
    CopyTextBounded(GetStation(stations[k])->name, k ? "Old Halt" : "Millbrook Halt", 30);
  }
  // The removed flag is all that keeps "Old Halt" out of the expected stations, as it has a valid
  // name.
  GetStation(stations[1])->removed = 1;
  // A gang's number comes from its slot: slot 2 gives 4000000 + 2 * 10 = 4000020. Slot 0 holds
  // only spaces and must count as unnamed, so no 4000000 line is expected.
  CopyTextBounded(gGameState.RobberGangs[2].name, "Jesse", 20);
  CopyTextBounded(gGameState.RobberGangs[0].name, "  ", 20);
  const i32 north = CreateTerritory(), south = CreateTerritory();
  for (i32 t : {north, south}) {
    GetTerritory(t)->inUse = 1;
    // Both territories are in use and named, but only North is top level, and only North is
    // expected in the file.
    GetTerritory(t)->topLevel = t == north;
    CopyTextBounded(GetTerritory(t)->name, t == north ? "North" : "South", 30);
  }
  for (i32 k = 0; k < 2; ++k) CopyTextBounded(GetCompany(world.companies[k])->name, k ? "Hill Rail" : "Valley Lines", 29);
  i32 events[3];
  // The loop takes each element by reference, so the pool's ids land in the array for the texts,
  // the expected numbers and the deletion at the end.
  for (i32& id : events) {
    id = gScenarioEventPool->Add(nullptr);
    InitEvent(GetScenarioEvent(id));
  }
  // Event 0 gets a first and a third text but no second, so its line numbers must skip from ...1
  // to ...3 and not close up. Event 1 has only a note and must leave no trace, not even the blank
  // piece that ends an event. Event 2 shows that a lone second text keeps its own digit.
  SetEventText(GetScenarioEvent(events[0]), EVENT_TEXT_MESSAGE, "Floods!\nThe river rises");
  SetEventText(GetScenarioEvent(events[0]), EVENT_TEXT_THIRD, "Pay");
  SetEventText(GetScenarioEvent(events[1]), EVENT_TEXT_NOTE, "only a note");
  SetEventText(GetScenarioEvent(events[2]), EVENT_TEXT_SECOND, "Boom");

  // One numbered line: the number, three spaces, the quoted text and CR LF, so 1000000 and Tiny
  // give 1000000   "Tiny".
  auto line = [](i32 number, const std::string& text) { return std::to_string(number) + "   \"" + text + "\"\r\n"; };
  // Numbers are a section base plus ten times the pool id, which leaves the last digit to tell an
  // event's texts apart: event id 3 would have 5000031 for its message and 5000033 for its third
  // text. The ids are read from the pools, so the test does not depend on where they start. A
  // newline inside a text is expected as a backslash and an n, which keeps each text on one line.
  const std::string expected = Pieces({
      kHeader,
      "\r\n\r\n; Map Name\r\n", line(1000000, "Tiny"),
      "\r\n\r\n; Map Description\r\n", line(2000000, "Two towns\\nand a river"),
      "\r\n\r\n; Cities and Geographic Labels\r\n", line(3000000 + cities[0] * 10, "Millbrook"),
      line(3000000 + cities[2] * 10, "Eastfield"),
      "\r\n\r\n; Stations\r\n", line(8000000 + stations[0] * 10, "Millbrook Halt"),
      "\r\n\r\n; Robbers\r\n", line(4000020, "Jesse"),
      "\r\n\r\n; Territories/Countries\r\n", line(6000000 + north * 10, "North"),
      "\r\n\r\n; Companies\r\n", line(7000000 + world.companies[0] * 10, "Valley Lines"),
      line(7000000 + world.companies[1] * 10, "Hill Rail"),
      "\r\n\r\n; Events - \r\n;In general, one line by itself is a dialog.\r\n"
      ";            two lines is a newspaper headline followed by a subheader - keep them short.\r\n"
      ";            three lines is a dialog box with two possible choices.  The first line is the message,\r\n"
      ";               which can be long, but the two choices, which follow, must be very short.\r\n",
      line(5000001 + events[0] * 10, "Floods!\\nThe river rises"), line(5000003 + events[0] * 10, "Pay"), "\r\n",
      line(5000002 + events[2] * 10, "Boom"), "\r\n",
  });
  // Both sides are std::string, so the comparison runs through the embedded NULs to the full
  // length.
  EXPECT_EQ(BuildScenarioText(), expected);

  // Outside the editor no numbered line is written.
  gEditorMode = 0;
  EXPECT_EQ(BuildScenarioText().find("1000000"), std::string::npos);
  // The checks above are EXPECTs, so a mismatch still reaches this loop, and the events go while
  // the world they belong to still stands.
  for (i32 id : events) DeleteScenarioEvent(id);
}

}  // namespace
