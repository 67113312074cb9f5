// The scenario text export and import on the fixture game in the map editor:
// the file in the preferences folder, read back by number, and refused or
// skipped where it names nothing.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <fstream>
#include <sstream>
#include <string>

#include "engine/record_pool.h"
#include "engine/strings.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "input_event.h"
#include "scenario/editor_mode.h"
#include "scenario/scenario_event.h"
#include "scenario/scenario_text.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "support/screen_support.h"
#include "world/city.h"
#include "world/scenario_settings.h"
#include "world/world_pools.h"

namespace {

// Each test starts in editor mode with the fixture game loaded and the map named Green Valley,
// because the export and import refuse to work outside the editor and take the file name from the
// map name. The helpers put events and cities under chosen ids, so a test can work out the number
// a text gets in the file.
class ScenarioTextTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal failure here makes gtest skip the test body, but TearDown still runs.
    ASSERT_TRUE(LoadFixture());
    SetEditorMode(1);
    CopyTextBounded(gScenarioSettings.name, "Green Valley", 30);
    ClearJournals();
  }
  void TearDown() override {
    SetEditorMode(0);
    ScreenTest::TearDown();
  }
  static std::string PrefsPath(const std::string& name) { return std::string(getenv("HOME")) + "/.tarn/fvn/" + name; }
  static std::string Read(const std::string& path) {
    // Binary mode keeps the CR LF pairs and NULs that the tests compare. A file that cannot be
    // opened reads as an empty string, which the tests take as nothing written.
    std::ifstream in(path, std::ios::binary);
    std::stringstream bytes;
    bytes << in.rdbuf();
    return bytes.str();
  }
  static void Write(const std::string& path, const std::string& bytes) {
    // The temporary stream closes at the end of the statement, so the bytes are on file before a
    // following import opens it.
    std::ofstream(path, std::ios::binary) << bytes;
  }
  // An event in the pool with the message, under the id asked for (0: the
  // next free one); its id.
  static i32 AddEvent(const char* message, i32 wanted = 0) {
    const i32 id = wanted ? gScenarioEventPool->TakeId(wanted, nullptr) : gScenarioEventPool->Add(nullptr);
    // EXPECT rather than ASSERT, since gtest's fatal checks cannot be used in a function that
    // returns a value.
    EXPECT_NE(id, 0);
    ScenarioEvent* e = GetScenarioEvent(id);
    InitEvent(e);
    SetEventText(e, EVENT_TEXT_MESSAGE, message);
    return id;
  }
  // The city with that id, made when the fixture has none, named so.
  static City* CityWithId(i32 id, const char* name) {
    // A city the fixture already has under this id is kept and only renamed; the id is taken from
    // the pool only when free.
    if (!gCityPool->IsUsed(id)) {
      EXPECT_EQ(gCityPool->TakeId(id, nullptr), id);
    }
    City* city = GetCity(id);
    if (city) {
      city->placeKind = PLACE_KIND_CITY;
      CopyTextBounded(city->name, name, 20);
    }
    return city;
  }
  void Export() {
    // The answer is set up before the call that raises the box. Only the start of the message is
    // matched, up to the quote that opens the variable part.
    AnswerBoxStarting("Text has been successfully exported to '", MB_BUTTON_SINGLE);
    ExportScenarioText();
  }
};

TEST_F(ScenarioTextTest, TheFileHoldsTheFixedHeaderAndEachTextAsANumberedLine) {
  ASSERT_EQ(AddEvent("Floods!\nThe valley is under water", 12), 12);
  ASSERT_NE(CityWithId(5, "Millbrook"), nullptr);
  Export();
  const std::string file = Read(PrefsPath("Green Valley.lng"));
  ASSERT_FALSE(file.empty());
  const std::string start = "; Green Valley; \r\n; \r\n; Scenario Text File\r\n; \r\n";
  EXPECT_EQ(file.substr(0, start.size()), start);
  // The header is one piece: its end is the two "; " lines and one NUL.
  const std::string mapName = std::string("; \r\n; \r\n", 8) + '\0' + "\r\n\r\n; Map Name\r\n" + '\0' +
                              "1000000   \"Green Valley\"\r\n" + '\0' + "\r\n\r\n; Map Description\r\n" + '\0';
  EXPECT_NE(file.find("; (TRIGGER_TF)\r\n" + mapName), std::string::npos);
  // Event 12's message of two lines.
  const std::string line = std::string("5000121   \"Floods!\\nThe valley is under water\"\r\n") + '\0' + "\r\n" + '\0';
  EXPECT_NE(file.find(line), std::string::npos);
  EXPECT_NE(file.find(std::string("\r\n") + '\0' + "3000050   \"Millbrook\"\r\n"), std::string::npos);
  EXPECT_EQ(file.back(), '\0');
}

TEST_F(ScenarioTextTest, ExportThenImportChangesNothing) {
  const i32 id = AddEvent("Two\nlines");
  ScenarioEvent* e = GetScenarioEvent(id);
  SetEventText(e, EVENT_TEXT_THIRD, "No");
  const ScenarioSettings header = gScenarioSettings;
  std::vector<std::string> cities;
  // The names are copied out, since the import writes to the cities themselves. The later walk
  // must meet the same cities in the same order.
  for (i32 n = 0; const City* c = GetCityByIndex(n); ++n) cities.push_back(c->name);
  Export();
  // The message a file cannot shorten: it is written back as exported.
  AnswerBox("Text has been successfully imported.", MB_BUTTON_SINGLE);
  ImportScenarioText(1);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(memcmp(&header, &gScenarioSettings, sizeof header), 0);
  for (i32 n = 0; const City* c = GetCityByIndex(n); ++n) EXPECT_EQ(cities[n], c->name);
  EXPECT_STREQ(GetEventText(e, EVENT_TEXT_MESSAGE), "Two\nlines");
  EXPECT_STREQ(GetEventText(e, EVENT_TEXT_THIRD), "No");
}

TEST_F(ScenarioTextTest, ImportedLinesGoToTheirPlacesByNumber) {
  City* city = CityWithId(5, "Millbrook");
  ASSERT_NE(city, nullptr);
  ASSERT_NE(CityWithId(6, "Eastfield"), nullptr);
  const i32 id = AddEvent("Old message", 12);
  ASSERT_EQ(id, 12);
  SetEventText(GetScenarioEvent(id), EVENT_TEXT_THIRD, "Keep");
  std::string file = "; comment (i.e. 140), no quote\r\n";
  // 3000000 + 5 * 10 gives city 5. The text ends at the second quote, so the rest of the line is
  // dropped.
  file += "3000050   \"A very long city name indeed\" trailing \"ignored\"\r\n";
  // The escaped break becomes a real one, and square and curly brackets come back as round ones. A
  // bare LF ends this line as well as CR LF does.
  file += "5000121   \"Line one\\nline [C1] {two}\"\n";
  file += "5000123   \"x\"\r\n";  // one character: ignored
  file += "5000124   \"Beyond the three texts\"\r\n";
  file += "99999999999   \"Too long a number\"\r\n";  // beyond 32 bits: names nothing
  file += "4000009   \"Robber ten\"\r\n";            // robber number above 3
  file += "9000000   \"No such kind\"\r\n";
  // A NUL between two records does not end the reading, and the last record needs no line end.
  // 4000010 is gang 1 and 4000000 is gang 0.
  file += std::string("4000010   \"Jesse\"") + '\0' + "4000000   \"Black Bart\"";
  Write(PrefsPath("Green Valley.lng"), file);
  // With 0 the import shows no box; the tests that pass 1 expect one for success or failure.
  ImportScenarioText(0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(std::string(city->name), "A very long city nam") << "cut to 20";
  EXPECT_STREQ(GetCity(6)->name, "Eastfield") << "only city 5 is renamed";
  EXPECT_STREQ(GetEventText(GetScenarioEvent(id), EVENT_TEXT_MESSAGE), "Line one\nline (C1) (two)");
  EXPECT_STREQ(GetEventText(GetScenarioEvent(id), EVENT_TEXT_THIRD), "Keep");
  EXPECT_STREQ(gGameState.RobberGangs[1].name, "Jesse");
  EXPECT_STREQ(gGameState.RobberGangs[0].name, "Black Bart");
  // Digits after the quote do not count: a line that starts with its text names nothing.
  const char* cursor = "\"Text\" 3000050\r\n12 \"ok\"";
  i32 number = 0;
  std::string text;
  // The first call passes over the line without a leading number and returns 12 with "ok". The
  // cursor moves on with each call, so the next one finds the end and returns 0.
  ASSERT_EQ(ReadTextLine(&cursor, &number, &text), 1);
  EXPECT_EQ(number, 12);
  EXPECT_EQ(text, "ok");
  EXPECT_EQ(ReadTextLine(&cursor, &number, &text), 0);
}

TEST_F(ScenarioTextTest, OutsideTheEditorNothingIsWrittenAndAMissingFileIsRefused) {
  SetEditorMode(0);
  AnswerBox("You must have a map loaded in map editor mode to use this function", MB_BUTTON_SINGLE);
  ExportScenarioText();
  EXPECT_TRUE(Read(PrefsPath("Green Valley.lng")).empty());
  SetEditorMode(1);
  // This relies on the refused export having left no file behind. The message gives the map name
  // without the .lng ending.
  AnswerBox("Unable to open file 'Green Valley'.", MB_BUTTON_SINGLE);
  ImportScenarioText(1);
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(ScenarioTextTest, CtrlEAndCtrlIWorkInTheEditorOnly) {
  // Sends Ctrl with the key through the screen's own dispatch. The result is 0 when the key was
  // acted on and 1 when it was not.
  auto key = [](i32 k) {
    InputEvent msg{};
    msg.type = MSG_KEYDOWN;
    msg.a = k;
    msg.b = k;
    msg.c = INPUT_CTRL;
    return DispatchScreenMessage(&msg);
  };
  const i32 id = AddEvent("Old message");
  SetEditorMode(0);
  EXPECT_EQ(key('e'), 1);
  EXPECT_EQ(key('i'), 1);
  EXPECT_TRUE(Read(PrefsPath("Green Valley.lng")).empty());
  SetEditorMode(1);
  AnswerBoxStarting("Text has been successfully exported to '", MB_BUTTON_SINGLE);
  EXPECT_EQ(key('e'), 0);
  std::string file = Read(PrefsPath("Green Valley.lng"));
  const size_t at = file.find("Old message");
  ASSERT_NE(at, std::string::npos);
  // 11 is the length of "Old message"; the number before it and all other records stay as
  // exported, so only this text can change.
  file.replace(at, 11, "New message");
  Write(PrefsPath("Green Valley.lng"), file);
  AnswerBox("Text has been successfully imported.", MB_BUTTON_SINGLE);
  EXPECT_EQ(key('i'), 0);
  EXPECT_EQ(Boxes().size(), 2u);
  EXPECT_STREQ(GetEventText(GetScenarioEvent(id), EVENT_TEXT_MESSAGE), "New message");
}

TEST_F(ScenarioTextTest, AMapNameCannotPickThePath) {
  // Both dots and the slash each become an underscore, giving ___x.lng. Left as they were, they
  // would lead to the folder above the preferences folder.
  CopyTextBounded(gScenarioSettings.name, "../x", 30);
  Export();
  EXPECT_FALSE(Read(PrefsPath("___x.lng")).empty());
  EXPECT_EQ(ScenarioTextFileName(), "___x.lng");
}

}  // namespace
