// The file requester on the real game, run by scripted clicks and keys on
// the fake clock: preselection, the default name, typed names, the accept
// buttons, the start year's steps on the setup screen, the size text and
// the preview.
#include <SDL.h>

#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "game_files.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "net/session.h"
#include "net/setup_screen.h"
#include "screens/file_list.h"
#include "screens/file_requester.h"
#include "screens/screen_services.h"
#include "support/screen_support.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

// Screen points of the requester's controls at (215, 78).
constexpr int kLeft = 215, kTop = 78;

class FileRequesterTest : public screentest::ScreenTest {
 protected:
  // The writer's stream is made once, before the game starts.
  static void SetUpTestSuite() { MakeGameFileBytes(GameFileFields{}); }
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    // A requester still open after its script is cancelled.
    screentest::UseScript(5000, [] {
      ADD_FAILURE() << "the requester is still open after its script";
      Post(MSG_CLICK, FILEREQ_CANCEL);
    });
    prefs = tarn_prefsdir();
    gPreferences->showHints = 0;  // the setup screen's welcome hint stays away
  }
  static std::string Format(i32 text, const char* a, const char* b = nullptr) {
    char line[512];
    return FormatText(line, sizeof line, GetText(text), a, b);
  }

  void Put(const std::string& relative, GameFileFields fields) {
    WriteGameFile(prefs + "/" + relative, MakeGameFileBytes(fields), false);
  }
  static GameFileFields Titled(const std::string& title) {
    GameFileFields fields;
    fields.title = title;
    return fields;
  }
  // Runs the requester; the name it gave (or "-" when cancelled) and the title.
  std::string Run(i32 kind, std::string* title = nullptr) {
    char name[FILE_LIST_NAME_SIZE] = "";
    char entryTitle[31] = "";
    const int accepted = RunFileRequester(kind, name, entryTitle);
    if (title) *title = entryTitle;
    return accepted ? name : "-";
  }
  void Then(std::function<void()> action) { screentest::Then(std::move(action)); }

  void Click(int x, int y) {
    platform.PushMouseButton(true, SDL_BUTTON_LEFT, static_cast<Uint16>(x), static_cast<Uint16>(y));
    platform.PushMouseButton(false, SDL_BUTTON_LEFT, static_cast<Uint16>(x), static_cast<Uint16>(y));
  }
  void ClickRow(int row) { Click(kLeft + 40, kTop + 52 + 4 + 22 * row + 10); }
  void ClickAccept() { Click(kLeft + 175, kTop + 574); }
  void ClickCancel() { Click(kLeft + 419, kTop + 574); }
  void Key(SDLKey sym, Uint16 ch) {
    platform.PushKey(true, sym, ch);
    platform.PushKey(false, sym, 0);
  }
  // A click on the name field, the text typed and Enter, queued at once (the
  // field's edit loop reads them itself).
  void Type(const std::string& text) {
    Click(kLeft + 100, kTop + 520);
    for (char c : text) Key(static_cast<SDLKey>(c), static_cast<Uint16>(c));
    Key(SDLK_RETURN, 13);
  }
  static void Post(i32 type, i32 id) {
    InputEvent ev{};
    ev.type = type;
    ev.id = id;
    PostEvent(&ev);
  }

  static Control* Find(i32 id) { return FindControl(id); }
  static bool AcceptEnabled() {
    return (Find(FILEREQ_ACCEPT)->flags & CTRLF_ENABLED) && (Find(FILEREQ_ACCEPT_ALT)->flags & CTRLF_ENABLED);
  }
  static bool AcceptDisabled() {
    return !(Find(FILEREQ_ACCEPT)->flags & CTRLF_ENABLED) && !(Find(FILEREQ_ACCEPT_ALT)->flags & CTRLF_ENABLED);
  }
  static std::string Text(i32 id) { return static_cast<EditField*>(Find(id))->text; }
  static i32 Selected() { return static_cast<ListBox*>(Find(FILEREQ_LIST))->selection; }

  std::string prefs;
};

TEST_F(FileRequesterTest, ASaveWhoseTitleMatchesPreselectsTheLastMatchAndKeepsAnOuterHold) {
  Put("games/one.gm2", Titled("Home"));
  Put("games/two.gm2", Titled("Home"));
  Put("games/three.gm2", Titled("Other"));
  snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", "HOME");  // the loaded game's title
  gScreenUpdateLock = 1;
  Then([&] {
    ASSERT_NE(gFileRequesterWindow, nullptr);
    EXPECT_EQ(static_cast<i32>(gFileRequesterWindow->rec.x), 215);
    EXPECT_EQ(gFileRequesterWindow->rec.y, 78);
    EXPECT_EQ(gScreenUpdateLock, 1);  // raised by one while it filled, lowered by one
    EXPECT_EQ(Selected(), 1);
    EXPECT_EQ(Text(FILEREQ_NAME), "Home");
    EXPECT_EQ(gNameTyped, 0);
    EXPECT_TRUE(AcceptEnabled());
    ClickAccept();
  });
  EXPECT_EQ(Run(FILEREQ_SAVE_GAME), "two");
  EXPECT_EQ(gScreenUpdateLock, 1);
  EXPECT_EQ(gFileRequesterWindow, nullptr);
  EXPECT_EQ(gTypedFileName, nullptr);
  EXPECT_EQ(gFileList, nullptr);
}

TEST_F(FileRequesterTest, WithoutAMatchTheSaveNameIsText29AndAcceptSavesUnderIt) {
  Put("games/one.gm2", Titled("Alpha"));
  snprintf(gScenarioSettings.name, sizeof gScenarioSettings.name, "%s", "Zeta");
  Then([&] {
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(Text(FILEREQ_NAME), "T29");
    EXPECT_EQ(gNameTyped, 1);
    EXPECT_TRUE(AcceptEnabled());
    ClickAccept();
  });
  EXPECT_EQ(Run(FILEREQ_SAVE_GAME), "T29");
}

TEST_F(FileRequesterTest, AnEmptyLoadListKeepsAcceptDisabledAndEnterOrAListCommandDoNothing) {
  Then([&] {
    EXPECT_TRUE(AcceptDisabled());
    Key(SDLK_RETURN, 13);
    ClickAccept();
  });
  Then([&] { Post(MSG_COMMAND, FILEREQ_LIST); });
  Then([&] {
    EXPECT_TRUE(AcceptDisabled());
    ClickCancel();
  });
  EXPECT_EQ(Run(FILEREQ_LOAD_GAME), "-");
  EXPECT_TRUE(screentest::ScriptDone());
}

TEST_F(FileRequesterTest, TypingThenEnterDeselectsAndChoosingDropsTheTypedName) {
  Put("games/one.gm2", Titled("Alpha"));
  Put("games/two.gm2", Titled("Beta"));
  Then([&] { ClickRow(0); });
  Then([&] {
    EXPECT_EQ(Selected(), 0);
    EXPECT_EQ(gNameTyped, 0);
    EXPECT_EQ(gTypedFileName, nullptr);
    EXPECT_EQ(Text(FILEREQ_NAME), "Alpha");
    Type("mine");
  });
  Then([&] {
    EXPECT_EQ(Selected(), -1);
    EXPECT_EQ(gNameTyped, 1);
    EXPECT_STREQ(gTypedFileName, "mine");
    EXPECT_EQ(Text(FILEREQ_NAME), "mine");
    EXPECT_TRUE(AcceptEnabled());
    ClickRow(1);
  });
  Then([&] {
    EXPECT_EQ(gNameTyped, 0);
    EXPECT_EQ(Text(FILEREQ_NAME), "Beta");
    Type("yours");
  });
  Then([&] { ClickAccept(); });
  EXPECT_EQ(Run(FILEREQ_SAVE_GAME), "yours");
}

TEST_F(FileRequesterTest, NamesThatCannotBecomeFilesSayWhyWhenAccepted) {
  struct Case {
    std::string name;
    bool accepted;
  } cases[] = {{"", false},  {"../x", false}, {"a/b", false}, {std::string(31, 'n'), false},
               {"mine", true}, {std::string(30, 'n'), true}};
  std::vector<std::string> refusals;
  for (const Case& c : cases) {
    if (!c.accepted) {
      refusals.push_back(Format(TEXT_BAD_NAME, c.name.c_str()));
      AnswerBox(refusals.back(), MB_BUTTON_SINGLE);
    }
    Then([&] {
      gFileRequesterWindow->Send(MSG_SET_CAPTION, FILEREQ_NAME, reinterpret_cast<intptr_t>(c.name.c_str()), 0);
      Post(MSG_COMMAND, FILEREQ_NAME);
    });
    Then([&] {
      EXPECT_EQ(gNameTyped, 1) << c.name;
      EXPECT_STREQ(gTypedFileName, c.name.c_str());
      // Enabled: an accept that cannot be carried out tells why.
      EXPECT_TRUE(AcceptEnabled()) << c.name;
      if (!c.accepted) {
        // Neither accept nor a list command takes it; accept shows the box.
        Post(MSG_CLICK, FILEREQ_ACCEPT);
        Post(MSG_COMMAND, FILEREQ_LIST);
      }
    });
  }
  Then([&] { ClickAccept(); });
  EXPECT_EQ(Run(FILEREQ_SAVE_SCENARIO), std::string(30, 'n'));
  ASSERT_EQ(Boxes().size(), refusals.size());
  for (size_t i = 0; i < refusals.size(); ++i) EXPECT_EQ(Boxes()[i].text, refusals[i]);
}

TEST_F(FileRequesterTest, AcceptPressedWhileTheNameIsEditedTakesTheTypedName) {
  Put("games/one.gm2", Titled("Alpha"));
  for (i32 kind : {FILEREQ_SAVE_GAME, FILEREQ_SAVE_SCENARIO, FILEREQ_CAMPAIGN_SAVE}) {
    Then([&] {
      // The field, the name, and accept at once: no Enter ends the edit.
      Click(kLeft + 100, kTop + 520);
      for (char c : std::string("trial")) Key(static_cast<SDLKey>(c), static_cast<Uint16>(c));
      ClickAccept();
    });
    EXPECT_EQ(Run(kind), "trial") << kind;
  }
}

TEST_F(FileRequesterTest, StartYearsStepByFiveWithinTheEntrysBoundsAnd1800To2100) {
  GameFileFields bounded = Titled("Bounded");
  bounded.startYear = 1860;
  bounded.earliestYear = 1850;
  bounded.latestYear = 1870;
  GameFileFields free = Titled("Free");
  free.startYear = 2093;
  // Titled to sort before the install folder's sample scenario, Green Valley.
  GameFileFields low = Titled("Gap");
  low.startYear = 1803;
  Put("maps/a.mp2", bounded);
  Put("maps/b.mp2", free);
  Put("maps/c.mp2", low);
  // The setup screen's list of scenarios for a new game, on the left of its
  // page 14 beside the game page with the start year.
  ChangeScreenMode(SCREEN_SETUP, 1);
  UseSetupListGroup(SETUP_GROUP_SCENARIO_LIST);
  SetSetupPage(14);
  // The screen's build read the default scenario's header, whose title the
  // list would preselect: the first entry is preselected instead.
  gScenarioSettings.name[0] = '\0';
  auto clickRow = [this](int row) { Click(60, 214 + 4 + 22 * row + 10); };
  auto clickLater = [this] { Click(790, 269); };
  auto clickEarlier = [this] { Click(745, 269); };
  for (const auto& [text, year] : {std::pair{TEXT_LATEST_START_YEAR, "1870"}, {TEXT_EARLIEST_START_YEAR, "1850"},
                                   {TEXT_LATEST_START_YEAR, "2100"}, {TEXT_EARLIEST_START_YEAR, "1800"}})
    AnswerBox(Format(text, year), MB_BUTTON_SINGLE);
  gRequesterStartYear = 0;
  std::vector<std::string> years;  // the year and what 3238 shows
  auto note = [&] { years.push_back(std::to_string(gRequesterStartYear) + "=" + Text(FILEREQ_START_YEAR)); };
  auto press = [&](std::function<void()> click, int times) {
    for (int i = 0; i < times; ++i) {
      Then(click);
      Then(note);
    }
  };
  Then(note);
  press(clickLater, 3);
  press(clickEarlier, 5);
  Then([&] { clickRow(1); });
  Then(note);
  press(clickLater, 3);
  Then([&] { clickRow(2); });
  press(clickEarlier, 2);
  Then([] { SendGuiMessage(MSG_SELECT, FILEREQ_LIST, -1, 0); });
  press(clickLater, 1);
  Then([] { Post(MSG_CLICK, FILEREQ_ACCEPT); });
  Then([this] { Click(440, 560); });  // cancel
  std::string title;
  EXPECT_EQ(Run(FILEREQ_SETUP_SCENARIO, &title), "-");
  const char* expected[] = {"1860=1860", "1865=1865", "1870=1870", "1870=1870", "1865=1865", "1860=1860",
                            "1855=1855", "1850=1850", "1850=1850", "2093=2093", "2098=2098", "2100=2100",
                            "2100=2100", "1800=1800", "1800=1800", "1800=1800"};
  EXPECT_EQ(years, std::vector<std::string>(std::begin(expected), std::end(expected)));
  ASSERT_EQ(Boxes().size(), 4u);
  EXPECT_EQ(Boxes()[0].text, Format(TEXT_LATEST_START_YEAR, "1870"));
  EXPECT_EQ(Boxes()[3].text, Format(TEXT_EARLIEST_START_YEAR, "1800"));
  EXPECT_EQ(Boxes()[3].style, 1);
}

TEST_F(FileRequesterTest, TheSetupListsShowTheTitleAndDescriptionAndReturnTheTitle) {
  GameFileFields described = Titled("Described");
  described.description = "Rivers and hills";
  described.startYear = 1875;
  Put("maps/scene.mp2", described);
  // The map editor's list of scenarios, at its place on the right (page 13).
  ChangeScreenMode(SCREEN_SETUP, 1);
  UseSetupListGroup(SETUP_GROUP_SCENARIO_LIST);
  SetSetupPage(13);
  gRequesterStartYear = 1900;  // a year the setup screen holds stays until the player chooses
  Then([&] {
    EXPECT_EQ(Text(FILEREQ_TITLE), "Described");
    EXPECT_EQ(Text(FILEREQ_DESCRIPTION), "Rivers and hills");
    EXPECT_EQ(Text(FILEREQ_START_YEAR), "1900");
    EXPECT_EQ(Text(FILEREQ_NAME), "Described");
    Click(843, 560);  // accept
  });
  std::string title;
  EXPECT_EQ(Run(FILEREQ_SETUP_EDITOR_SCENARIO, &title), "scene");
  EXPECT_EQ(title, "Described");
  EXPECT_EQ(gRequesterStartYear, 1900);
}

TEST_F(FileRequesterTest, TheSizeTextNotesLargeMapsAndThePreviewShowsTheSelection) {
  GameFileFields big = Titled("Big");
  big.width = 400;
  big.height = 320;
  big.previewColour = 0x7C00;  // red
  GameFileFields edge = Titled("Edge");
  edge.width = 400;
  edge.height = 319;
  edge.previewColour = 0x001F;  // blue
  GameFileFields huge = Titled("Huge");  // no file of the game is this large; its size text still holds
  huge.width = huge.height = 65535;
  Put("games/big.gm2", big);
  Put("games/edge.gm2", edge);
  Put("games/huge.gm2", huge);
  char sized[256], note[256];
  FormatText(sized, sizeof sized, GetText(TEXT_MAP_SIZE), "400", "320");
  FormatText(note, sizeof note, GetText(TEXT_LARGE_MAP), "24");
  const std::string bigText = std::string(sized) + note;
  FormatText(sized, sizeof sized, GetText(TEXT_MAP_SIZE), "400", "319");
  const std::string edgeText = sized;
  auto previewPixel = [] { return static_cast<const u16*>(gScreen.pixels)[(kTop + 60) * gScreen.width + kLeft + 370]; };
  Then([&] {
    EXPECT_EQ(Text(FILEREQ_SIZE), bigText);
    EXPECT_EQ(previewPixel(), Rgb555ToPixel(0x7C00));
    ClickRow(1);
  });
  Then([&] {
    EXPECT_EQ(Text(FILEREQ_SIZE), edgeText);
    UpdateScreen(1, 0);
    EXPECT_EQ(previewPixel(), Rgb555ToPixel(0x001F));
    ClickRow(2);
  });
  Then([&] {
    char huge[256];
    FormatText(huge, sizeof huge, GetText(TEXT_MAP_SIZE), "65,535", "65,535");
    EXPECT_EQ(Text(FILEREQ_SIZE), huge + std::string(note));
    ClickRow(1);
  });
  Then([&] { ClickAccept(); });
  std::string title;
  EXPECT_EQ(Run(FILEREQ_LOAD_GAME, &title), "edge");
  EXPECT_EQ(title, "");  // load games return no title
}

TEST_F(FileRequesterTest, ThePreviewIsClippedToTheScreenAndASketchIsNotDrawn) {
  ScenarioSettings header{};
  for (i32 i = 0; i < 117 * 117; ++i) {
    header.preview[2 * i] = 0x1F;  // 5-5-5 blue, little-endian
    header.preview[2 * i + 1] = 0x00;
  }
  u16* px = static_cast<u16*>(gScreen.pixels);
  const u16 before = px[700 * 1024 + 999];
  DrawHeaderPreview(&header, 1000, 700, 117, 117);
  for (int y = 700; y < 768; ++y)
    for (int x = 1000; x < 1024; ++x) ASSERT_EQ(px[y * 1024 + x], Rgb555ToPixel(0x001F)) << x << "," << y;
  EXPECT_EQ(px[700 * 1024 + 999], before);
  DrawHeaderPreview(&header, -100, -100, 117, 117);
  EXPECT_EQ(px[0], Rgb555ToPixel(0x001F));
  EXPECT_EQ(px[16 * 1024 + 16], Rgb555ToPixel(0x001F));
  EXPECT_NE(px[16 * 1024 + 17], Rgb555ToPixel(0x001F));
  // A sketch, and no header, clear the rectangle.
  header.previewKind = 1;
  DrawHeaderPreview(&header, 1000, 700, 24, 68);
  EXPECT_EQ(px[767 * 1024 + 1023], 0);
  DrawHeaderPreview(nullptr, 0, 0, 18, 18);
  EXPECT_EQ(px[17 * 1024 + 17], 0);
}

}  // namespace
