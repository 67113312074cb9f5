// The file options dialog on the real game and the fixture game, run by
// scripted clicks on the fake clock. The requester, the loaders and savers,
// the screen changes, the quit and the events are wrapped: they record their
// calls while the test fakes them and run for real otherwise, so that the
// refusals are those of the real loader.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/language.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/preferences.h"
#include "gui/button.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "scenario/events.h"
#include "screens/file_list.h"
#include "screens/file_options.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "support/screen_support.h"
#include "support/temp_dir.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

// Opens the file options dialog, or calls its load and save prompts directly, and checks which
// loaders, savers and screen changes follow. The linker sends those calls to the __wrap_ functions
// below, which note them in gCalls; four of them hand over to the real code while gFake is false.
// SetUp loads the fixture, clears the journals and then turns gFake on, and the requester answers
// with gChosen. Choose queues a click before it opens the modal dialog, and the tests compare
// gCalls and the message boxes with what they expect.
bool gFake = false;                 // the wrapped calls record instead of running
std::vector<std::string> gCalls;    // what the wrapped calls were asked
// The kinds asked for, in call order; it stays empty when a prompt is refused before the requester
// opens.
std::vector<i32> gRequesterKinds;
std::string gChosen;                // the requester's answer; "" cancels
// What the faked LoadGame returns: 1 for a loaded game, 0 to play a refusal.
i32 gLoadResult = 1;
i32 gSessionPlayers = 0;
i32 gHumans = -1;                   // -1: the real count
// Copied during the call, since the prompt may put the options back before the test can look.
NewGameOptions gOptionsAtLoad;      // the options when LoadGame was called

void Call(const std::string& call) { gCalls.push_back(call); }

}  // namespace

extern "C" {
// The names are the mangled forms of C++ functions, such as LoadGame(const char*, int), behind the
// linker's wrap prefixes. A changed parameter list changes the symbol, and the wrapper has to be
// renamed with it to go on catching the calls.
int __real__Z8LoadGamePKci(const char* name, int transfer);
int __real__Z8SaveGamePKci(const char* name, int inMemory);
int __real__Z16ChangeScreenModeii(int mode, int repaint);
void __real__Z9FatalExitPKc(const char* text);
int __real__Z17CountHumanPlayersv();

// The name is written in either case: an empty gChosen empties it and returns 0 for a cancel.
// gFake plays no part, so tests on the real loader choose their file here too.
int __wrap__Z16RunFileRequesteriPcS_(int kind, char* name, char*) {
  gRequesterKinds.push_back(kind);
  snprintf(name, FILE_LIST_NAME_SIZE, "%s", gChosen.c_str());
  return gChosen.empty() ? 0 : 1;
}
int __wrap__Z8LoadGamePKci(const char* name, int transfer) {
  if (!gFake) return __real__Z8LoadGamePKci(name, transfer);
  Call(std::string("LoadGame ") + name);
  gOptionsAtLoad = gNewGameOptions;
  return gLoadResult;
}
// The savers report success with 0, the loaders with 1.
int __wrap__Z8SaveGamePKci(const char* name, int inMemory) {
  if (!gFake) return __real__Z8SaveGamePKci(name, inMemory);
  Call(std::string("SaveGame ") + name);
  return 0;
}
int __wrap__Z12SaveScenarioPKc(const char* name) {
  Call(std::string("SaveScenario ") + name);
  return 0;
}
// Records whatever gFake says, as do the other wrappers that have no __real_ call.
int __wrap__Z12LoadScenarioPKc(const char* name) {
  Call(std::string("LoadScenario ") + name);
  return 1;
}
int __wrap__Z13StartScenarioPKc(const char* name) {
  Call(std::string("StartScenario ") + name);
  return 1;
}
void __wrap__Z15ShowSetupScreenv() { Call("ShowSetupScreen"); }
void __wrap__Z17StopAmbientSoundsv() { Call("StopAmbientSounds"); }
// Faked, this returns to its caller, so the dialog's code runs on after a quit. A null text is
// noted as a bare "FatalExit".
void __wrap__Z9FatalExitPKc(const char* text) {
  if (!gFake) return __real__Z9FatalExitPKc(text);
  Call(text ? std::string("FatalExit ") + text : "FatalExit");
}
// The suppress flag is noted along with the call, because it is back at 0 once the dialog has
// closed.
void __wrap__Z10FireEventsi(int trigger) {
  Call("FireEvents " + std::to_string(trigger) + " suppressed " + std::to_string(gSuppressEventEffects));
}
int __wrap__Z16ChangeScreenModeii(int mode, int repaint) {
  if (!gFake) return __real__Z16ChangeScreenModeii(mode, repaint);
  Call("ChangeScreenMode " + std::to_string(mode));
  return 0;
}
i32 __wrap__Z21GetSessionPlayerCountv() { return gSessionPlayers; }
// A negative gHumans asks for the real count, so that 0 can be faked as well.
i32 __wrap__Z17CountHumanPlayersv() { return gHumans >= 0 ? gHumans : __real__Z17CountHumanPlayersv(); }
}

namespace {

using Calls = std::vector<std::string>;

std::string ReadBytes(const std::string& path) { return TempDir::ReadFile(path); }

class FileOptionsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    fixture_ = ReadBytes(Games() + "/fixture.gm2");
    // CampaignFile writes into the options block, 134 bytes from byte 35214, so a shorter fixture
    // would be indexed past its end.
    ASSERT_GT(fixture_.size(), 35214u + 134u);
    ClearJournals();
    gCalls.clear();
    gRequesterKinds.clear();
    gChosen.clear();
    gLoadResult = 1;
    gSessionPlayers = 0;
    gHumans = -1;
    // Turned on after LoadFixture, so that whatever the loading of the fixture calls runs for
    // real.
    gFake = true;
    // The fallback clicks Resume, which closes the dialog without any other action, so the test
    // fails instead of waiting in the modal call.
    screentest::UseScript(5000, [this] {
      ADD_FAILURE() << "the dialog is still open after its script";
      ClickControl(FILEOPT_RESUME);
    });
  }
  void TearDown() override {
    // These globals outlive the test, so they are put back before the base class tears down.
    gFake = false;
    gEditorMode = 0;
    gHumans = -1;
    gSessionPlayers = 0;
    screentest::EndScript();
    ScreenTest::TearDown();
  }

  static std::string Games() { return std::string(tarn_prefsdir()) + "/games"; }
  static void Write(const std::string& name, const std::string& bytes) {
    FILE* out = fopen((Games() + "/" + name).c_str(), "wb");
    ASSERT_NE(out, nullptr);
    fwrite(bytes.data(), 1, bytes.size(), out);
    fclose(out);
  }
  // The fixture's bytes with the campaign flag and the given options fields.
  std::string CampaignFile(i32 chapter, i32 saved, u8 variant) const {
    std::string b = fixture_;
    // Byte 34556 is the campaign flag. The options start at 35214, with the chapter index at 22,
    // its saved flag at 26 and the campaign number at 61. CampaignFile(5, 1, 1) thus gives chapter
    // index 5, already saved, of campaign 1.
    b[34556] = 1;
    memcpy(&b[35214 + 22], &chapter, 4);
    memcpy(&b[35214 + 26], &saved, 4);
    b[35214 + 61] = static_cast<char>(variant);
    return b;
  }

  // Opens the dialog and clicks the button once it shows; the dialog's result.
  i32 Choose(i32 button, std::function<void()> whileOpen = nullptr) {
    // Queued first, because ShowFileOptions returns only after the dialog has ended. whileOpen is
    // copied into the step and runs before the click, while the controls still exist.
    screentest::Then([=, this] {
      if (whileOpen) whileOpen();
      ClickControl(button);
    });
    const i32 result = ShowFileOptions();
    EXPECT_TRUE(screentest::ScriptDone());
    return result;
  }
  // The cast is unchecked, so the id must be a button's. A missing control and a null caption both
  // give "".
  static std::string Caption(i32 id) {
    const auto* button = static_cast<const Button*>(FindControl(id));
    return button && button->caption ? button->caption : "";
  }
  static std::string Status(i32 id) {
    const Control* control = FindControl(id);
    return control && control->statusText ? control->statusText : "";
  }

  std::string fixture_;
};

TEST_F(FileOptionsTest, CaptionsAndRequesterKindsFollowPlayEditorAndCampaign) {
  // Outcome 0 is an undecided chapter and gives the restart button T2743; 4 (lost) and 1 (won)
  // both give T2741. Editor mode and the campaign flag choose the pair of requester kinds.
  const struct {
    const char* name;
    i32 editor, campaign, outcome;
    const char *load, *save, *restart, *restartStatus;
    i32 loadKind, saveKind;
  } kCases[] = {
      {"play", 0, 0, 0, "Load a game", "Save the game", "Restart the scenario", "", FILEREQ_LOAD_GAME,
       FILEREQ_SAVE_GAME},
      {"editor", 1, 0, 0, "T439", "T440", "Restart the scenario", "", FILEREQ_LOAD_SCENARIO, FILEREQ_SAVE_SCENARIO},
      {"campaign", 0, 1, 0, "T2739", "T2740", "T2743", "T2744", FILEREQ_CAMPAIGN_LOAD, FILEREQ_CAMPAIGN_SAVE},
      {"campaign lost", 0, 1, 4, "T2739", "T2740", "T2741", "T2742", FILEREQ_CAMPAIGN_LOAD, FILEREQ_CAMPAIGN_SAVE},
      {"campaign won", 0, 1, 1, "T2739", "T2740", "T2741", "T2742", FILEREQ_CAMPAIGN_LOAD, FILEREQ_CAMPAIGN_SAVE},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gEditorMode = c.editor;
    gScenarioSettings.campaignGame = static_cast<u8>(c.campaign);
    gGameState.OutcomeLevel = static_cast<u8>(c.outcome);
    gRequesterKinds.clear();
    std::string load, save, restart, status;
    EXPECT_EQ(Choose(FILEOPT_LOAD,
                     [&] {
                       load = Caption(FILEOPT_LOAD);
                       save = Caption(FILEOPT_SAVE);
                       restart = Caption(FILEOPT_RESTART);
                       status = Status(FILEOPT_RESTART);
                     }),
              FILEOPT_LOAD);
    EXPECT_EQ(load, c.load);
    EXPECT_EQ(save, c.save);
    EXPECT_EQ(restart, c.restart);
    // The play and editor rows leave this empty to skip the check, not to demand an empty status.
    if (*c.restartStatus) {
      EXPECT_EQ(status, c.restartStatus);
    }
    EXPECT_EQ(Choose(FILEOPT_SAVE), FILEOPT_SAVE);
    EXPECT_EQ(gRequesterKinds, (std::vector<i32>{c.loadKind, c.saveKind}));
    EXPECT_EQ(FindControl(FILEOPT_LOAD), nullptr);  // the window is gone
  }
  // A cancelled requester loads and saves nothing.
  EXPECT_EQ(gCalls, Calls{});
  // A chosen name goes to the editor's or the game's saver.
  gChosen = "mine";
  // The last case left the campaign flag on, which would lead to the campaign's prompts.
  gScenarioSettings.campaignGame = 0;
  gEditorMode = 1;
  // The saver's 0 for success becomes the prompt's 1.
  EXPECT_EQ(PromptSaveGame(), 1);
  EXPECT_EQ(PromptLoadGame(), 1);
  gEditorMode = 0;
  EXPECT_EQ(PromptSaveGame(), 1);
  EXPECT_EQ(gCalls, (Calls{"SaveScenario mine", "LoadScenario mine", "SaveGame mine"}));
}

TEST_F(FileOptionsTest, QuittingActsOnlyOnTheFirstButtonAndResumeDoesNothing) {
  const struct {
    i32 button;
    const char* text;
    i32 answer;
    Calls calls;
  } kCases[] = {
      {FILEOPT_SETUP, "T357", MB_BUTTON_FIRST, {"ShowSetupScreen"}},
      {FILEOPT_SETUP, "T357", MB_BUTTON_SECOND, {}},
      {FILEOPT_QUIT, "T358", MB_BUTTON_FIRST, {"StopAmbientSounds", "FatalExit"}},
      {FILEOPT_QUIT, "T358", MB_BUTTON_SECOND, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.button) + " " + std::to_string(c.answer));
    gCalls.clear();
    ClearJournals();
    AnswerBox(c.text, c.answer);
    // The dialog returns the clicked button even when its question is answered with the second
    // one.
    EXPECT_EQ(Choose(c.button), c.button);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style, 3);
    // The order counts: the sounds stop before the exit, which is called with a null text.
    EXPECT_EQ(gCalls, c.calls);
  }
  gCalls.clear();
  ClearJournals();
  EXPECT_EQ(Choose(FILEOPT_RESUME), FILEOPT_RESUME);
  EXPECT_EQ(gCalls, Calls{});
  EXPECT_TRUE(Boxes().empty());
}

TEST_F(FileOptionsTest, EveryMessageStepsTheGameAndOnlyTheSevenButtonsEndIt) {
  // The handler is called directly, without a window, so the script from SetUp has nothing to
  // watch.
  screentest::EndScript();
  // Static, so that the lambda can use it without a capture.
  static i32 steps = 0;
  gGameStepHook = [] { ++steps; };
  // The seven buttons are 501 to 507; two ids on either side test the edges of that range.
  for (i32 id = 499; id <= 509; ++id) {
    for (i32 type : {MSG_CLICK, MSG_COMMAND}) {
      InputEvent msg{};
      msg.type = type;
      msg.id = id;
      const i32 before = steps;
      const bool ends = type == MSG_CLICK && id >= 501 && id <= 507;
      EXPECT_EQ(HandleFileOptions(nullptr, &msg), ends ? 1 : 0) << id;
      // An ending click is rewritten in place: the type becomes MSG_END_MODAL while the id stays,
      // so it still names the button.
      EXPECT_EQ(msg.type, ends ? MSG_END_MODAL : type) << id;
      EXPECT_EQ(msg.id, id);
      EXPECT_EQ(steps, before + 1);
    }
  }
  // The hook is global and would go on counting in later tests.
  gGameStepHook = nullptr;
}

TEST_F(FileOptionsTest, LoadingReadsTheFileFirstAndTakesItsOptions) {
  // In a session only the refusal shows.
  gSessionPlayers = 2;
  AnswerBox("T2738", MB_BUTTON_FIRST);
  EXPECT_EQ(Choose(FILEOPT_LOAD), FILEOPT_LOAD);
  // The session is refused before the requester opens.
  EXPECT_EQ(gRequesterKinds, std::vector<i32>{});
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, 1);
  gSessionPlayers = 1;

  // Only "x.gam": its header is read and the game loaded under the name.
  Write("x.gam", fixture_);
  gChosen = "x";
  EXPECT_EQ(PromptLoadGame(), 1);
  EXPECT_EQ(gCalls, Calls{"LoadGame x"});
  EXPECT_EQ(Boxes().size(), 1u);

  // A campaign file asks for its campaign's disc; a cancel stops there.
  static std::vector<i32> discs;
  // At 0 the disc hook reports a cancel, at 1 that the disc is there.
  static i32 discAnswer = 0;
  gScreenHooks.requireScenarioDisc = [](int disc) {
    discs.push_back(disc);
    return discAnswer;
  };
  const NewGameOptions before = gNewGameOptions;
  Write("camp.gm2", CampaignFile(5, 1, 1));
  gChosen = "camp";
  gCalls.clear();
  EXPECT_EQ(PromptLoadGame(), 0);
  // The disc asked for is the campaign number from byte 61 of the options, not the chapter index
  // 5.
  EXPECT_EQ(discs, std::vector<i32>{1});
  EXPECT_EQ(gCalls, Calls{});
  // After the cancel nothing of the file's options may remain in the current ones.
  EXPECT_EQ(memcmp(&before, &gNewGameOptions, sizeof before), 0);
  // With the disc a saved chapter loads with the file's options in place.
  discAnswer = 1;
  EXPECT_EQ(PromptLoadGame(), 1);
  EXPECT_EQ(gCalls, Calls{"LoadGame camp"});
  EXPECT_EQ(static_cast<i32>(gOptionsAtLoad.currentChapter), 5);
  EXPECT_EQ(gOptionsAtLoad.campaignNumber, 1);
  // A chapter not yet saved goes to the campaign screen with them instead.
  Write("fresh.gm2", CampaignFile(3, 0, 0));
  gChosen = "fresh";
  gCalls.clear();
  // The result is 0 although the campaign screen follows, because no game was loaded.
  EXPECT_EQ(PromptLoadGame(), 0);
  EXPECT_EQ(gCalls, Calls{"ChangeScreenMode 12"});
  EXPECT_EQ(gNewGameOptions.currentChapter, 3);
  // Two requests for "camp" and one for "fresh", whose campaign is 0; the plain game "x" asked for
  // none.
  EXPECT_EQ(discs, (std::vector<i32>{1, 1, 0}));
  gScreenHooks.requireScenarioDisc = nullptr;

  // A refused load puts the options back.
  gNewGameOptions = before;
  gLoadResult = 0;
  gChosen = "x";
  gCalls.clear();
  EXPECT_EQ(PromptLoadGame(), 0);
  EXPECT_EQ(gCalls, Calls{"LoadGame x"});
  // The options are compared whole, so a field left over from the refused file would show.
  EXPECT_EQ(memcmp(&before, &gNewGameOptions, sizeof before), 0);

  // A name found under neither extension shows the loader's text.
  gChosen = "nothere";
  gCalls.clear();
  ClearJournals();
  // With neither file there, the text names the ".gam" one.
  AnswerBox("T2939 games/nothere.gam", MB_BUTTON_FIRST);
  EXPECT_EQ(PromptLoadGame(), 0);
  EXPECT_EQ(gCalls, Calls{});
  EXPECT_EQ(Boxes().size(), 1u);
}

TEST_F(FileOptionsTest, RefusedFilesChosenInTheDialogLeaveTheGameWhole) {
  gFake = false;  // the real loader and saver
  gNewGameOptions.currentChapter = 2;
  gNewGameOptions.chapterLevels[1] = 3;
  ASSERT_EQ(SaveGame("snapshot", 0), 0);
  const std::string saved = ReadBytes(Games() + "/snapshot.gm2");
  // Taken after the snapshot was saved; each refusal below must leave the globals equal to these
  // copies byte for byte.
  const GameState state = gGameState;
  const NewGameOptions options = gNewGameOptions;
  const std::string fileName = gGameFileName;

  std::string chapter40 = fixture_;
  chapter40[35214 + 22] = 40;
  std::string newer = fixture_;
  // 9033 & 255 = 73. Just the low byte is replaced, so the fixture's version must already have 35
  // in the next byte: 35 * 256 + 73 = 9033.
  newer[0] = static_cast<char>(9033 & 255);
  // "damaged" keeps 60000 bytes, more than header and options together (35214 + 134 = 35348), so
  // its refusal has to come from the data after them. "chapter40" keeps its full length and
  // differs in one options byte.
  const struct {
    const char* name;
    std::string bytes;
    const char* text;
  } kCases[] = {
      {"damaged", fixture_.substr(0, 60000), "T4500"},
      {"chapter40", chapter40, "T4500"},
      {"newer", newer, "T4501"},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    Write(std::string(c.name) + ".gm2", c.bytes);
    gChosen = c.name;
    ClearJournals();
    AnswerBoxStarting(std::string(c.text) + " ", MB_BUTTON_FIRST);
    EXPECT_EQ(Choose(FILEOPT_LOAD), FILEOPT_LOAD);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_NE(Boxes()[0].text.find(std::string(c.name) + ".gm2"), std::string::npos) << Boxes()[0].text;
    EXPECT_EQ(memcmp(&state, &gGameState, sizeof state), 0);
    EXPECT_EQ(memcmp(&options, &gNewGameOptions, sizeof options), 0);
    EXPECT_EQ(fileName, gGameFileName);
  }
  // Saving again must give the same bytes, which also catches a change in saved data outside the
  // records compared above.
  ASSERT_EQ(SaveGame("snapshot", 0), 0);
  EXPECT_EQ(ReadBytes(Games() + "/snapshot.gm2"), saved);
}

TEST_F(FileOptionsTest, SavingOverAFileOfThePreferencesFolderAsksFirst) {
  const std::string maps = std::string(tarn_prefsdir()) + "/maps";
  mkdir(maps.c_str(), 0755);
  Write("taken.gm2", fixture_);
  // An empty file is enough, since the question depends on the name being there and not on the
  // contents.
  FILE* scenario = fopen((maps + "/drawn.mp2").c_str(), "wb");
  ASSERT_NE(scenario, nullptr);
  fclose(scenario);
  // The question looks among files of the sort being saved: "taken" is a game, so it is asked
  // about in play and not in the editor, and "drawn" is a scenario, so the other way round. A name
  // that is no plain file name goes to the saver unasked.
  const struct {
    const char* name;
    i32 editor;
    const char* chosen;
    i32 answer;          // 0: no question
    const char* asked;   // the question's text
    Calls calls;
    i32 result;
  } kCases[] = {
      {"a new game's name", 0, "fresh", 0, "", {"SaveGame fresh"}, 1},
      {"a saved game's name, No", 0, "taken", MB_BUTTON_SECOND, "T4600 taken", {}, 0},
      {"a saved game's name, Yes", 0, "taken", MB_BUTTON_FIRST, "T4600 taken", {"SaveGame taken"}, 1},
      {"a scenario's name, Yes", 1, "drawn", MB_BUTTON_FIRST, "T4601 drawn", {"SaveScenario drawn"}, 1},
      {"a scenario's name, No", 1, "drawn", MB_BUTTON_SECOND, "T4601 drawn", {}, 0},
      {"a saved game's name in the editor", 1, "taken", 0, "", {"SaveScenario taken"}, 1},
      {"a scenario's name in play", 0, "drawn", 0, "", {"SaveGame drawn"}, 1},
      {"a name that is no file name", 0, "../taken", 0, "", {"SaveGame ../taken"}, 1},
  };
  // The journal is not cleared between the cases, so each one is measured against the count before
  // it.
  size_t boxes = Boxes().size();
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gEditorMode = c.editor;
    gChosen = c.chosen;
    gCalls.clear();
    if (c.answer) AnswerBox(c.asked, c.answer);
    EXPECT_EQ(PromptSaveGame(), c.result);
    EXPECT_EQ(gCalls, c.calls);
    // A fatal check, because back() on an empty vector is undefined.
    ASSERT_EQ(Boxes().size(), boxes + (c.answer ? 1 : 0));
    if (c.answer) {
      EXPECT_EQ(Boxes().back().text, c.asked);
      EXPECT_EQ(Boxes().back().style, 3);  // Yes and No
    }
    boxes = Boxes().size();
  }

  // A chapter given up is saved over its earlier save without a question.
  gEditorMode = 0;
  gScenarioSettings.campaignGame = 1;
  // Called before the chapter and its saved flag are set, since it fills the options anew.
  InitNewGameOptions(0, 0);
  gNewGameOptions.currentChapter = 9;
  gNewGameOptions.chapterSaved = 1;
  Write("T269010.gm2", fixture_);
  gCalls.clear();
  EXPECT_EQ(Choose(FILEOPT_RESTART), FILEOPT_RESTART);
  EXPECT_EQ(gCalls, (Calls{"SaveGame T269010", "ChangeScreenMode 12"}));
  EXPECT_EQ(Boxes().size(), boxes);
}

TEST_F(FileOptionsTest, GivingUpAChapterMarksItLostAndSavesItUnderItsName) {
  gScenarioSettings.campaignGame = 1;
  // A save name is the campaign's text followed by the chapter number, index + 1, in two digits:
  // T2690 with index 9 gives T269010, and index 0 gives T269001. Campaign 1 takes T3312 instead.
  const struct {
    const char* name;
    i32 chapter;
    u8 level, variant;
    Calls calls;
  } kCases[] = {
      {"chapter index 9", 9, 0, 0, {"SaveGame T269010", "ChangeScreenMode 12"}},
      {"the second campaign", 9, 0, 1, {"SaveGame T331210", "ChangeScreenMode 12"}},
      {"the first chapter", 0, 0, 0, {"SaveGame T269001", "ChangeScreenMode 12"}},
      {"a decided chapter", 4, 2, 0, {"ChangeScreenMode 12"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    InitNewGameOptions(0, c.variant);
    gNewGameOptions.currentChapter = c.chapter;
    gNewGameOptions.chapterLevels[c.chapter] = c.level;
    gNewGameOptions.chapterSaved = 1;
    gNewGameOptions.lastOutcomeLevel = c.level;
    gCalls.clear();
    EXPECT_EQ(Choose(FILEOPT_RESTART), FILEOPT_RESTART);
    EXPECT_EQ(gCalls, c.calls);
    // Level 0 is an undecided chapter: giving it up sets both levels to 4 and clears the saved
    // flag. A chapter already at level 2 keeps all three fields and is not saved again.
    const bool open = c.level == 0;
    EXPECT_EQ(gNewGameOptions.chapterLevels[c.chapter], open ? 4 : c.level);
    EXPECT_EQ(gNewGameOptions.lastOutcomeLevel, open ? 4 : c.level);
    EXPECT_EQ(gNewGameOptions.chapterSaved, open ? 0 : 1);
  }
  // The name takes at most six bytes of its text, all of a shorter one.
  char name[32];
  // "Campaign" is cut to "Campai", "Ab" stays whole, and index 17 becomes chapter 18.
  for (const auto& [text, expected] : {std::pair{"Campaign", "Campai18"}, std::pair{"Ab", "Ab18"}}) {
    char*& slot = gStringTable->texts[TEXT_CHAPTER_SAVE_NAME];
    char* kept = slot;
    slot = const_cast<char*>(text);
    MakeChapterSaveName(17, 0, name);
    // Put back before the check, so that the string table does not keep a pointer to a literal.
    slot = kept;
    EXPECT_STREQ(name, expected);
  }
}

TEST_F(FileOptionsTest, RestartingNeedsOneHumanAndANamedScenario) {
  // The first row has a scenario name, so its refusal comes from the two humans alone. Spaces by
  // themselves count as no name.
  const struct {
    const char* name;
    i32 humans;
    const char* scenario;
    const char* box;
    Calls calls;
  } kCases[] = {
      {"two humans", 2, "Alpha", "T2745", {}},
      {"no scenario", 1, "", "T2746", {}},
      {"a blank scenario name", 1, "   ", "T2746", {}},
      {"started from Alpha", 1, "Alpha", nullptr, {"StartScenario Alpha"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gHumans = c.humans;
    snprintf(gScenarioSettings.startScenario, sizeof gScenarioSettings.startScenario, "%s", c.scenario);
    gCalls.clear();
    ClearJournals();
    if (c.box) AnswerBox(c.box, MB_BUTTON_FIRST);
    EXPECT_EQ(Choose(FILEOPT_RESTART), FILEOPT_RESTART);
    EXPECT_EQ(gCalls, c.calls);
    EXPECT_EQ(Boxes().size(), c.box ? 1u : 0u);
  }
}

TEST_F(FileOptionsTest, TheBriefingFiresTheStartEventsWithoutEffects) {
  ASSERT_EQ(gSuppressEventEffects, 0);
  EXPECT_EQ(Choose(FILEOPT_BRIEFING), FILEOPT_BRIEFING);
  // The flag is 1 during the call and 0 before and after it, so events fired later have their
  // effects again.
  EXPECT_EQ(gCalls, Calls{"FireEvents 6 suppressed 1"});
  EXPECT_EQ(gSuppressEventEffects, 0);
}

}  // namespace
