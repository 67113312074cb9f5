// The end of a scenario on the game started over the sample set: every path
// of the outcome sequence, with the autosave, the high-score entry and
// window, the campaign-end movie, the screen changes, the count of humans,
// the difficulty rating and the ambient sounds wrapped by recording fakes;
// the win/lose window itself is the real one, closed by a scripted click on
// its button, and the play-on question a real box answered by script.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/movie_player.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/file_options.h"
#include "screens/high_scores.h"
#include "screens/scenario_outcome.h"
#include "screens/screen_services.h"
#include "sim/game_state.h"
#include "sim/synch.h"
#include "support/screen_support.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

// Off while the base fixture starts and ends the game, so that those phases run the real
// functions.
bool gFake = false;               // the wrapped calls record instead of running
std::vector<std::string> gCalls;  // what the wrapped calls and the window showed, in order
i32 gHumans = 1;
// Places count from 1 and 0 means not ranked. The table is opened on the row one lower, so place 3
// shows row 2.
i32 gPlace = 0;  // InsertHighScore's answer
// Handed back by the wrapped rating function. The single-play test expects it again as the score
// entry's b.
i32 gRating = 0;

void Call(const std::string& call) { gCalls.push_back(call); }
// Building a std::string from a null pointer is undefined, so a missing name is written out as a
// word.
std::string Str(const char* s) { return s ? s : "(none)"; }

}  // namespace

extern "C" {
// These names are the mangled forms of the wrapped functions, parameters included, so a changed
// signature needs a new name here and in the list of wrapped symbols.
int __real__Z8SaveGamePKci(const char* name, int inMemory);
int __real__Z15InsertHighScoreP14HighScoreTableiPKcS2_iiiii(HighScoreTable* scores, int table, const char* name,
                                                            const char* secondName, int b, int c, int d, int e,
                                                            int f);
void __real__Z14ShowHighScoresiiii(int keepLock, int highlight, int table, int row);
int __real__Z9PlayMovieiPFvvE(int movie, void (*after)());
int __real__Z16ChangeScreenModeii(int mode, int repaint);
void __real__Z15ShowSetupScreenv();
i32 __real__Z17CountHumanPlayersv();
i32 __real__Z19GetDifficultyRatingv();
void __real__Z19UpdateAmbientSoundsii(int force, int stop);

int __wrap__Z8SaveGamePKci(const char* name, int inMemory) {
  if (!gFake) return __real__Z8SaveGamePKci(name, inMemory);
  // The chapterSaved flag is read at the moment of saving. This lets a test see that it is 0 while
  // the file is written and 1 afterwards.
  Call("SaveGame " + Str(name) + " memory " + std::to_string(inMemory) + " chapter-saved " +
       std::to_string(gNewGameOptions.chapterSaved));
  return 0;
}
int __wrap__Z15InsertHighScoreP14HighScoreTableiPKcS2_iiiii(HighScoreTable* scores, int table, const char* name,
                                                            const char* secondName, int b, int c, int d, int e,
                                                            int f) {
  if (!gFake) return __real__Z15InsertHighScoreP14HighScoreTableiPKcS2_iiiii(scores, table, name, secondName, b, c, d, e, f);
  // Shows whether a table was passed in or a null pointer, which is recorded as "file".
  Call("InsertHighScore " + std::string(scores ? "record" : "file") + " table " + std::to_string(table) + " name " +
       Str(name) + " second " + Str(secondName) + " b " + std::to_string(b) + " c " + std::to_string(c) + " d " +
       std::to_string(d) + " e " + std::to_string(e) + " f " + std::to_string(f));
  return gPlace;
}
void __wrap__Z14ShowHighScoresiiii(int keepLock, int highlight, int table, int row) {
  if (!gFake) return __real__Z14ShowHighScoresiiii(keepLock, highlight, table, row);
  Call("ShowHighScores keep " + std::to_string(keepLock) + " highlight " + std::to_string(highlight) + " table " +
       std::to_string(table) + " row " + std::to_string(row));
  // The caller has to release this extra lock, and Run checks that the count ends where it began.
  if (keepLock) ++gScreenUpdateLock;  // as the real window leaves it
}
int __wrap__Z9PlayMovieiPFvvE(int movie, void (*after)()) {
  if (!gFake) return __real__Z9PlayMovieiPFvvE(movie, after);
  // The callback given for the end of the movie is not run here, so what follows in the record
  // comes from the sequence itself.
  Call("PlayMovie " + std::to_string(movie));
  return 1;
}
int __wrap__Z16ChangeScreenModeii(int mode, int repaint) {
  if (!gFake) return __real__Z16ChangeScreenModeii(mode, repaint);
  // The mode itself stays as it was. Tests therefore look for the recorded call and not for a new
  // screen.
  Call("ChangeScreenMode " + std::to_string(mode) + " " + std::to_string(repaint));
  return 0;
}
void __wrap__Z15ShowSetupScreenv() {
  if (!gFake) return __real__Z15ShowSetupScreenv();
  Call("ShowSetupScreen");
}
i32 __wrap__Z17CountHumanPlayersv() { return gFake ? gHumans : __real__Z17CountHumanPlayersv(); }
i32 __wrap__Z19GetDifficultyRatingv() { return gFake ? gRating : __real__Z19GetDifficultyRatingv(); }
void __wrap__Z19UpdateAmbientSoundsii(int force, int stop) {
  if (!gFake) return __real__Z19UpdateAmbientSoundsii(force, stop);
  Call("UpdateAmbientSounds " + std::to_string(force) + " " + std::to_string(stop));
}
}

namespace {

using screentest::Then;
using Calls = std::vector<std::string>;

class ScenarioOutcomeTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ClearJournals();
    gCalls.clear();
    gHumans = 1;
    gPlace = 0;
    gRating = 0;
    // The sequence and the tests write into both structures, so whole copies are kept and put back
    // in TearDown.
    savedHeader_ = gScenarioSettings;
    savedOptions_ = gNewGameOptions;
    // Switched on last, after the base has started the game through the real functions.
    gFake = true;
  }
  void TearDown() override {
    // Switched off first, so that nothing in the rest of the clean-up is recorded or answered by a
    // fake.
    gFake = false;
    screentest::EndScript();
    gScenarioSettings = savedHeader_;
    gNewGameOptions = savedOptions_;
    // A decided outcome left behind could set off the sequence in a later test.
    gGameState.OutcomeLevel = 0;
    gGameState.OutcomeHandled = 0;
    gOutcomeText.clear();
    ScreenTest::TearDown();
  }

  // The window as it showed: its place, its picture's frame, the movie it
  // plays and its text; then a click on its button closes it.
  void CloseWindowWhenShown() {
    // Two separate steps: the first records the window while it is open, the second clicks. Both
    // run inside the call that shows the window, which returns once it is closed.
    Then([] {
      const auto* picture = dynamic_cast<Picture*>(FindControl(OUTCOME_PICTURE));
      const auto* movie = dynamic_cast<MoviePlayer*>(FindControl(OUTCOME_MOVIE));
      const auto* text = dynamic_cast<EditField*>(FindControl(OUTCOME_TEXT));
      // A missing control, or one of another type, comes out of the casts as null. It is recorded
      // as a line of its own, so the comparison of calls fails with a readable reason instead of a
      // crash.
      if (!picture || !movie || !text || !picture->window) {
        Call("no outcome window");
        return;
      }
      const WindowRecord& w = picture->window->rec;
      Call("Window at " + std::to_string(w.x) + "," + std::to_string(w.y) + " frame " +
           std::to_string(picture->frame) + " movie " + std::to_string(movie->movieIndex) +
           (movie->movie ? " playing" : " stopped") + " text " + text->text);
    });
    // Through the fake platform, as a player clicks.
    Then([this] { ClickControl(OUTCOME_CONTINUE); });
  }

  // Runs the sequence for a decided outcome; the lock as it was before.
  void Run(i32 level, const std::string& text) {
    gGameState.OutcomeLevel = static_cast<u8>(level);
    gGameState.OutcomeHandled = 0;
    gOutcomeText = text;
    // If the steps do not finish in time, a line is added to the record, which then no longer
    // matches the expected calls.
    screentest::UseScript(5000, [] { Call("the window outlived its script"); });
    CloseWindowWhenShown();
    // Compared afterwards, because both the window and the high-score table touch the lock, and
    // one left over would keep the screen from updating.
    const i32 lock = gScreenUpdateLock;
    HandleScenarioOutcome();
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_EQ(gScreenUpdateLock, lock) << "the lock as found";
    EXPECT_EQ(gGameState.OutcomeHandled, 1);
    EXPECT_EQ(gGameState.OutcomeLevel, level) << "the outcome stays set";
    EXPECT_TRUE(gOutcomeText.empty()) << "the text is freed after the window";
    EXPECT_EQ(FindControl(OUTCOME_CONTINUE), nullptr) << "the window is gone";
    // Ends the script here, so that the next case in a loop can start its own.
    screentest::EndScript();
  }

  static std::string WindowLine(i32 level, const std::string& text) {
    // The picture's frame equals the level, while the movie depends just on win or loss. Level 2
    // thus shows frame 2 with the winning movie, and level 4 frame 4 with the losing one.
    return "Window at 198,11 frame " + std::to_string(level) + " movie " +
           std::to_string(level == OUTCOME_LOST ? OUTCOME_MOVIE_LOST : OUTCOME_MOVIE_WON) + " playing text " + text;
  }
  void Campaign(i32 chapter, i32 variant, i32 startKind) {
    gScenarioSettings.campaignGame = 1;
    gNewGameOptions.currentChapter = chapter;
    gNewGameOptions.campaignNumber = static_cast<u8>(variant);
    gNewGameOptions.startKind = startKind;
    // Set to 1 so that the 0 recorded during the autosave proves that the sequence lowered it.
    gNewGameOptions.chapterSaved = 1;
    // Clears every chapter's result, so a test has to fill in its stored levels after calling
    // this.
    memset(gNewGameOptions.chapterLevels, 0, sizeof gNewGameOptions.chapterLevels);
  }
  void Scenario(const char* name) {
    gScenarioSettings.campaignGame = 0;
    memset(gScenarioSettings.name2, 0, sizeof gScenarioSettings.name2);
    // One byte less than the field is copied into cleared memory, so the name is terminated even
    // if it is too long.
    strncpy(gScenarioSettings.name2, name, sizeof gScenarioSettings.name2 - 1);
  }
  // The chapter autosave's name in the sample's language.
  static std::string ChapterName(i32 textNumber, const char* digits) {
    // The first six characters of the text followed by the chapter's two digits. The digits count
    // from 1, so chapter index 8 is saved as "09".
    return std::string(GetText(textNumber)).substr(0, 6) + digits;
  }

  ScenarioSettings savedHeader_{};
  NewGameOptions savedOptions_{};
};

TEST(MergeChapterLevel, AStoredZeroOrLossTakesTheNewLevelAWinKeepsTheBetter) {
  // Wins are 1 to 3 with 3 the best, and 4 is a loss. A plain maximum would therefore be wrong: 3
  // then 4 must stay 3, and 4 then 1 must become 1.
  const struct {
    u8 stored, level, merged;
  } kCases[] = {
      {0, 2, 2}, {0, 4, 4}, {4, 1, 1}, {4, 3, 3}, {4, 4, 4},  // nothing or a loss stored: the new level
      {3, 2, 3}, {1, 3, 3}, {2, 2, 2},                        // a win keeps the better
      {3, 4, 3}, {1, 4, 1},                                   // a loss keeps a stored win
  };
  for (const auto& c : kCases)
    EXPECT_EQ(MergeChapterLevel(c.stored, c.level), c.merged) << int(c.stored) << " then " << int(c.level);
}

TEST_F(ScenarioOutcomeTest, SinglePlayScenarioEndsAsThePlayerAnswers) {
  const std::string play = GetText(TEXT_PLAY_ON);
  ASSERT_GT(play.size(), 1u) << "the sample holds the play-on question";
  // The last value of the score entry is the level less one: level 3 gives f 2 and level 1 gives f
  // 0. The two losses carry place 5, so a score entered by mistake would also bring up the table.
  const struct {
    const char* name;
    i32 level, answer, place;
    Calls after;  // what follows the window
  } kCases[] = {
      {"a win that ranks, back to the setup screen", 2, MB_BUTTON_SECOND, 3,
       {"InsertHighScore file table 0 name (none) second Harbour Hills b 150 c 0 d 0 e 0 f 1",
        "UpdateAmbientSounds 0 1", "ShowHighScores keep 1 highlight 1 table 0 row 2", "ShowSetupScreen"}},
      {"a win that ranks, played on: the sounds come back", 3, MB_BUTTON_FIRST, 1,
       {"InsertHighScore file table 0 name (none) second Harbour Hills b 150 c 0 d 0 e 0 f 2",
        "UpdateAmbientSounds 0 1", "ShowHighScores keep 1 highlight 1 table 0 row 0", "UpdateAmbientSounds 1 0"}},
      {"a win below eight better rows shows no table", 1, MB_BUTTON_SECOND, 0,
       {"InsertHighScore file table 0 name (none) second Harbour Hills b 150 c 0 d 0 e 0 f 0", "ShowSetupScreen"}},
      {"a loss enters nothing", 4, MB_BUTTON_SECOND, 5, {"ShowSetupScreen"}},
      {"a loss played on", 4, MB_BUTTON_FIRST, 5, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearJournals();
    gCalls.clear();
    gPlace = c.place;
    gRating = 150;
    Scenario("Harbour Hills");
    // Queued before the run, since the question opens and is answered inside it.
    AnswerBox(play, c.answer);
    Run(c.level, "The verdict");
    // The window comes first in every case. What follows depends on the level, the place and the
    // answer.
    Calls expected = {WindowLine(c.level, "The verdict")};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(gCalls, expected);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style, 3);
  }
}

TEST_F(ScenarioOutcomeTest, SeveralHumansAreToldThatPlayGoesOnAndEnterNoScore) {
  for (const i32 level : {2, 4}) {
    SCOPED_TRACE(level);
    ClearJournals();
    gCalls.clear();
    gHumans = 2;
    // A place that would rank, so a score entered by mistake would show both the entry and the
    // table in the record.
    gPlace = 1;
    Scenario("Harbour Hills");
    AnswerBox(GetText(TEXT_PLAY_ON_SESSION), MB_BUTTON_SINGLE);
    Run(level, "Over");
    EXPECT_EQ(gCalls, Calls{WindowLine(level, "Over")}) << "no score, no screen change";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, GetText(TEXT_PLAY_ON_SESSION));
    EXPECT_EQ(Boxes()[0].style, 1);
  }
}

TEST_F(ScenarioOutcomeTest, ACampaignChapterIsRecordedAndAutosavedBeforeTheWindow) {
  const std::string chapterText = GetText(TEXT_CHAPTER_SAVE_NAME);
  ASSERT_GT(chapterText.size(), 6u) << "the sample's chapter text is cut to six characters";
  // The digits are the chapter index plus one, and the text number follows the variant. In each
  // case merged is what the chapter must hold after the stored and the new level are combined.
  const struct {
    const char* name;
    i32 chapter, variant, stored, level, answer;
    const char* digits;
    i32 textNumber;
    u8 merged;
    Calls after;
  } kCases[] = {
      {"chapter 9 won, back to the campaign", 8, 0, 0, 2, MB_BUTTON_SECOND, "09", TEXT_CHAPTER_SAVE_NAME, 2,
       {"ChangeScreenMode 12 0"}},
      {"a worse win keeps the better", 2, 0, 3, 2, MB_BUTTON_SECOND, "03", TEXT_CHAPTER_SAVE_NAME, 3,
       {"ChangeScreenMode 12 0"}},
      {"a loss keeps a stored win, played on", 2, 0, 3, 4, MB_BUTTON_FIRST, "03", TEXT_CHAPTER_SAVE_NAME, 3, {}},
      {"the second campaign's name, chapter 10", 9, 1, 4, 1, MB_BUTTON_SECOND, "10", TEXT_CHAPTER_SAVE_NAME_2, 1,
       {"ChangeScreenMode 12 0"}},
      {"the last chapter lost goes to the campaign", 17, 0, 0, 4, MB_BUTTON_SECOND, "18", TEXT_CHAPTER_SAVE_NAME, 4,
       {"ChangeScreenMode 12 0"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    ClearJournals();
    gCalls.clear();
    // A ranking place again, so that a score wrongly entered for a chapter would not go unnoticed.
    gPlace = 1;
    Campaign(c.chapter, c.variant, 1);
    // Has to come after Campaign, which clears all the levels.
    gNewGameOptions.chapterLevels[c.chapter] = static_cast<u8>(c.stored);
    gNewGameOptions.lastOutcomeLevel = 0;
    AnswerBox(GetText(TEXT_PLAY_ON), c.answer);
    Run(c.level, "Chapter done");
    // The save stands before the window, so the result is on disk before the player sees the
    // verdict.
    Calls expected = {"SaveGame " + ChapterName(c.textNumber, c.digits) + " memory 0 chapter-saved 0",
                      WindowLine(c.level, "Chapter done")};
    expected.insert(expected.end(), c.after.begin(), c.after.end());
    EXPECT_EQ(gCalls, expected) << "no high score for a chapter";
    EXPECT_EQ(gNewGameOptions.chapterLevels[c.chapter], c.merged);
    // The last outcome keeps the level just reached, while the chapter keeps the merged one: a
    // loss after a stored 3 leaves 4 here and 3 there.
    EXPECT_EQ(static_cast<i32>(gNewGameOptions.lastOutcomeLevel), c.level);
    EXPECT_EQ(gNewGameOptions.chapterSaved, 1) << "saved after the autosave";
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].style, 3);
  }
}

TEST_F(ScenarioOutcomeTest, TheLastChapterWonEndsTheCampaignWithItsMovieAndTable) {
  const struct {
    i32 variant, movie, place;
    Calls table;
  } kCases[] = {
      {0, CAMPAIGN_END_MOVIE, 2,
       {"UpdateAmbientSounds 0 1", "ShowHighScores keep 1 highlight 1 table 1 row 1"}},
      {1, CAMPAIGN_END_MOVIE_2, 1,
       {"UpdateAmbientSounds 0 1", "ShowHighScores keep 1 highlight 1 table 1 row 0"}},
      {0, CAMPAIGN_END_MOVIE, 0, {}},  // not ranked: no table
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.movie);
    ClearJournals();
    gCalls.clear();
    gPlace = c.place;
    Campaign(17, c.variant, 2);
    // Earlier chapters: two at level 1, one at 2, three at 3, a loss and
    // some unplayed; the last one is won at 3.
    const u8 earlier[] = {1, 1, 2, 3, 3, 3, 4};
    // Copied after Campaign has cleared the array, so the chapters between these seven and the
    // last one count as unplayed.
    memcpy(gNewGameOptions.chapterLevels, earlier, sizeof earlier);
    Run(3, "The line is finished");
    // In the score entry c, d and e are the chapters won at levels 1, 2 and 3: two, one, and three
    // plus the last one. The loss and the unplayed chapters are left out. The last win is
    // included, so it has to be recorded before the counting.
    Calls expected = {
        "SaveGame " + ChapterName(c.variant ? TEXT_CHAPTER_SAVE_NAME_2 : TEXT_CHAPTER_SAVE_NAME, "18") +
            " memory 0 chapter-saved 0",
        WindowLine(3, "The line is finished"), "PlayMovie " + std::to_string(c.movie),
        "InsertHighScore file table 1 name (none) second " + std::string(GetText(TEXT_CAMPAIGN_TABLE_LABEL)) +
            " b 2 c 2 d 1 e 4 f 0"};
    expected.insert(expected.end(), c.table.begin(), c.table.end());
    // Expected whether or not the result ranked, and so added after the optional table.
    expected.push_back("ShowSetupScreen");
    EXPECT_EQ(gCalls, expected);
    EXPECT_TRUE(Boxes().empty()) << "no play-on question after the last chapter won";
    EXPECT_EQ(gNewGameOptions.chapterLevels[17], 3);
  }
}

TEST_F(ScenarioOutcomeTest, TheWindowShowsAMissingTextEmptyAndAnUnendedNameCut) {
  // No outcome text: an empty caption.
  screentest::UseScript(5000, [] { Call("the window outlived its script"); });
  CloseWindowWhenShown();
  // The window is called directly here and not through Run, so the lock has to be compared by
  // hand.
  const i32 lock = gScreenUpdateLock;
  ShowOutcomeWindow(nullptr, 4);
  EXPECT_EQ(gScreenUpdateLock, lock);
  EXPECT_EQ(gCalls, Calls{WindowLine(4, "")});
  // Ended before Run below, which starts a script of its own.
  screentest::EndScript();
  // A header name that fills its 31 bytes without an end reaches the table
  // cut at the field's end.
  gCalls.clear();
  gPlace = 0;
  Scenario("");
  // Overwrites the terminator as well, so a reader that does not stop at the field's size would
  // run on into whatever follows.
  memset(gScenarioSettings.name2, 'N', sizeof gScenarioSettings.name2);
  AnswerBox(GetText(TEXT_PLAY_ON), MB_BUTTON_FIRST);
  Run(1, "x");
  // Fatal, because the next line reads the second entry. Playing on after a win that does not rank
  // adds nothing beyond the window and the score entry.
  ASSERT_EQ(gCalls.size(), 2u);
  EXPECT_EQ(gCalls[1], "InsertHighScore file table 0 name (none) second " + std::string(31, 'N') +
                           " b 0 c 0 d 0 e 0 f 0");
}

}  // namespace
