// The campaign screen on the game started over the sample set, whose
// campaign maps it reads: the opening per campaign state, the narration
// timer on the fake clock (movies recorded through a wrapped PlayMovie), the
// glass pieces, the controls in view, keys and double clicks, the start of a
// chapter (StartScenario wrapped, the set-up it was given recorded), the
// scaled preview and the end on a missing chapter file.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <ostream>
#include <stdexcept>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "net/game_setup.h"
#include "screens/campaign.h"
#include "screens/campaign_table.h"
#include "screens/company_detail.h"
#include "screens/file_list.h"
#include "screens/movie_windows.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/personalities.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "world/shared_banks.h"
#include "support/screen_support.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"

namespace {

std::vector<i32> gMovies;       // every movie asked for, in order
i32 gMovieAnswer = 1;           // what the fake answers
std::vector<std::string> gStarted;  // StartScenario's names
// A by-value copy of gGameSetup from the moment of the start. Only the latest start is kept, while
// gStarted lists them all.
GameSetup gSetupAtStart;
std::vector<std::string> gCannotOpen;
std::string gUnreadable;  // a file name whose header cannot be read

}  // namespace

// The __real__/__wrap__ pairs rely on the linker's --wrap option: calls to the mangled symbol go
// to the __wrap_ function, and __real_ reaches the original. The mangled names spell out the
// parameter types, so a changed signature needs a new name here and in the link options.
extern "C" int __real__Z18ReadGameFileHeaderPKcP16ScenarioSettingsP14NewGameOptions(const char* name,
                                                                                    ScenarioSettings* header,
                                                                                    NewGameOptions* options);
extern "C" int __wrap__Z18ReadGameFileHeaderPKcP16ScenarioSettingsP14NewGameOptions(const char* name,
                                                                                    ScenarioSettings* header,
                                                                                    NewGameOptions* options) {
  // Answers failure without touching the header, so a caller sees the same 0 for this one name
  // while other names still go to the real reader.
  if (gUnreadable == name) return 0;
  return __real__Z18ReadGameFileHeaderPKcP16ScenarioSettingsP14NewGameOptions(name, header, options);
}

namespace {

}  // namespace

// What the chapter buttons drew: pictures by entry and place, texts by box.
struct Drawn {
  // Null for a text. For a picture the text stays empty and w is 0, because DrawImage is given no
  // width. Entries are compared by address, not by content.
  const void* entry;
  std::string text;
  i32 x, y, w;
  bool operator==(const Drawn&) const = default;
};
std::vector<Drawn> gDrawn;
bool gInText = false;  // the glyphs of a text are pictures too: not recorded
// gtest finds this printer by argument-dependent lookup, so it has to stay in the same namespace
// as Drawn. Without it a failed comparison would dump raw bytes.
void PrintTo(const Drawn& d, std::ostream* os) {
  *os << (d.entry ? "picture" : "text \"" + d.text + "\"") << " at " << d.x << "," << d.y << " width " << d.w;
}

extern "C" void __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry* entry, Surface* target, int x, int y,
                                                                   int clipOn, int clipLeft, int clipTop, int clipRight,
                                                                   int clipBottom, int slot, int zoom, int layers,
                                                                   u16 alpha);
extern "C" void __wrap__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry* entry, Surface* target, int x, int y,
                                                                   int clipOn, int clipLeft, int clipTop, int clipRight,
                                                                   int clipBottom, int slot, int zoom, int layers,
                                                                   u16 alpha) {
  // Records first and then draws for real, so gDrawn keeps the order of the calls and the drawing
  // itself is unchanged.
  if (!gInText) gDrawn.push_back({entry, "", x, y, 0});
  __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(entry, target, x, y, clipOn, clipLeft, clipTop, clipRight,
                                                       clipBottom, slot, zoom, layers, alpha);
}
extern "C" void __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font* font, Surface* target, const char* text, int x,
                                                                  int y, int w, int h, int colour, int justification,
                                                                  int valign, int clipFlag, int clipLeft, int clipTop,
                                                                  int clipRight, int clipBottom, int layerFlag);
extern "C" void __wrap__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font* font, Surface* target, const char* text, int x,
                                                                  int y, int w, int h, int colour, int justification,
                                                                  int valign, int clipFlag, int clipLeft, int clipTop,
                                                                  int clipRight, int clipBottom, int layerFlag) {
  // The text is copied into the record, with null kept as an empty string. It is recorded before
  // the flag goes up, and the glyph pictures drawn inside the real call are then left out.
  gDrawn.push_back({nullptr, text ? text : "", x, y, w});
  gInText = true;
  __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(font, target, text, x, y, w, h, colour, justification, valign,
                                                    clipFlag, clipLeft, clipTop, clipRight, clipBottom, layerFlag);
  gInText = false;
}

// Runs the after procedure before returning, so whatever follows a movie has already happened when
// the sending call comes back. With gMovieAnswer 0 the movie is still recorded but the procedure
// is not run, which leaves it to the caller to go on.
extern "C" int __wrap__Z9PlayMovieiPFvvE(i32 movie, MovieAfterProc after) {
  gMovies.push_back(movie);
  if (gMovieAnswer && after) after();  // a full-screen movie ends before PlayMovie returns
  return gMovieAnswer;
}
extern "C" int __wrap__Z13StartScenarioPKc(const char* name) {
  gStarted.push_back(name);
  // Taken here because later code may change gGameSetup; the tests check what was in force at the
  // start.
  gSetupAtStart = gGameSetup;
  return 1;
}
// Declared noreturn, so it must not come back to its caller. The exception stands in for the end
// of the program and unwinds to the test's EXPECT_THROW.
extern "C" [[noreturn]] void __wrap__Z15FatalCannotOpenPKc(const char* path) {
  gCannotOpen.push_back(path);
  throw std::runtime_error("fatal");
}

namespace {

// Drives the campaign screen by handing messages straight to HandleCampaignScreen, with time moved
// only through the fake platform clock. A test opens a state with Open, sends input or idles, and
// then reads the recording globals above and the screen's own state in gCampaign.
class CampaignScreenTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    gMovies.clear();
    gStarted.clear();
    gCannotOpen.clear();
    gMovieAnswer = 1;
    // These flags outlive a showing of the screen, since a cue plays once per run. Left set by an
    // earlier test, they would silence cues this test waits for.
    gCampaignScrollCuePlayed = gCampaignEarlyCuePlayed = gCampaignRandomCuePlayed = 0;
  }
  void TearDown() override {
    // A test may have pointed this at a Window on its own stack and left early through a failed
    // ASSERT. It is cleared before the screen change, so nothing there can follow a dead pointer.
    gMovieWindow = nullptr;
    ChangeScreenMode(SCREEN_SETUP, 0);
    ScreenTest::TearDown();
  }
  // Opens the screen for a campaign state (chapter at offset 22).
  void Open(i32 campaign, i32 chapter, i32 outcome = 0, i32 sandbox = 0) {
    // Comes first so that it cannot overwrite the fields set below. A chapter of -1 stands for a
    // campaign not begun; otherwise it is the last chapter played, and the screen opens on the
    // next one.
    InitNewGameOptions(0, campaign);
    gNewGameOptions.currentChapter = chapter;
    gNewGameOptions.lastOutcomeLevel = outcome;
    gNewGameOptions.sandbox = static_cast<u8>(sandbox);
    Reopen();
  }
  // Goes through the set-up screen so that the campaign screen is opened anew even if it is
  // showing. The options are kept, unlike in Open. Movies asked for while opening are dropped. A
  // failed ASSERT here leaves only this helper, not the test that called it.
  void Reopen() {
    ChangeScreenMode(SCREEN_SETUP, 0);
    ChangeScreenMode(SCREEN_CAMPAIGN, 0);
    ASSERT_EQ(gScreenMode, SCREEN_CAMPAIGN);
    gMovies.clear();
  }
  // time: when input read the click the message came of (0: none).
  static int Send(i32 type, i32 id, intptr_t a = 0, u32 time = 0) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    msg.a = a;
    msg.time = time;
    return HandleCampaignScreen(&msg);
  }
  // An empty message gives the handler its chance to look at the clock; advancing the clock alone
  // plays nothing.
  static void Idle() { Send(MSG_NONE, 0); }
  // Idles at every step of `ms` milliseconds for `total` ms.
  void IdleFor(u32 total, u32 step = 100) {
    // Whole steps only: a total that is no multiple of the step is overshot, so 250 ms in steps of
    // 100 would advance 300.
    for (u32 t = 0; t < total; t += step) {
      platform.Advance(step);
      Idle();
    }
  }
  // Idles in steps of at most 100 ms until the clock reads `from` + ms
  // (a scroll's frame steps may have moved the clock already).
  void IdleUntil(u32 from, u32 ms) {
    const u32 target = from + ms;
    // The signed difference stays right when the 32-bit clock wraps. A clock already past the
    // target must stop here, as the loop below ends only on an exact match.
    ASSERT_LE(static_cast<i32>(platform.now - target), 0) << "the clock passed the moment to check";
    while (platform.now != target) {
      // The last step is cut to what is left, so the clock lands on the target to the millisecond.
      platform.Advance(std::min<u32>(100, target - platform.now));
      Idle();
    }
  }
  static bool Exists(i32 id) { return GetScreenWindow(SCREEN_CAMPAIGN)->FindControl(id) != nullptr; }
  // The selected row of each column, numbered through the whole campaign: column 0 holds rows 0 to
  // 5, column 1 rows 6 to 11 and column 2 rows 12 to 17.
  static std::vector<i32> Selections() {
    return {gCampaign.selection[0], gCampaign.selection[1], gCampaign.selection[2]};
  }
};

TEST_F(CampaignScreenTest, OpensOnTheChapterAfterTheLastAndSpeaksItsIntroOnTime) {
  struct Case {
    const char* name;
    i32 campaign, chapter;
    i32 scroll;
    std::vector<i32> rows;
    u32 wait;  // the last ms without the cue
    i32 cue;
  };
  // The next chapter fixes column and scroll: after 6 comes row 7, column 7 / 6 = 1, scroll 1024.
  // After 11 comes row 12 in column 2, where 2048 is cut to 2047. Columns to the left stand on
  // their last row and columns to the right on their first. After 17 there is no next chapter, so
  // row 17 stays. In the first campaign the cue is 32 plus the row.
  const Case cases[] = {
      {"a new first campaign", 0, -1, 0, {0, 6, 12}, 1199, 32},
      {"a new second campaign", 1, -1, 0, {0, 6, 12}, 1199, 83},
      {"after chapter 4", 0, 4, 0, {5, 6, 12}, 499, 37},
      {"after chapter 6", 0, 6, 1024, {5, 7, 12}, 499, 39},
      {"after chapter 11", 0, 11, 2047, {5, 11, 12}, 499, 44},
      {"after the last chapter", 1, 17, 2047, {5, 11, 17}, 499, 101},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.campaign, c.chapter);
    EXPECT_EQ(gCampaignScroll, c.scroll);
    EXPECT_EQ(Selections(), c.rows);
    // Silence up to the last millisecond and the cue one later pin the delay exactly: 1200 ms for
    // a new campaign, 500 ms after a chapter.
    IdleUntil(gCampaign.openedAt, c.wait);
    EXPECT_TRUE(gMovies.empty());
    platform.Advance(1);
    Idle();
    EXPECT_EQ(gMovies, std::vector<i32>{c.cue});
  }
}

TEST_F(CampaignScreenTest, AfterALossTheConsolationAlternatesAndIsKept) {
  Open(0, 3, 4);
  std::vector<i32> cues;
  for (int showing = 0; showing < 3; ++showing) {
    // Reopen and not Open, because the alternation depends on lastCue in gNewGameOptions, which
    // must survive from one showing to the next.
    if (showing) Reopen();
    IdleFor(600);
    ASSERT_EQ(gMovies.size(), 1u);
    cues.push_back(gMovies[0]);
    EXPECT_EQ(static_cast<i32>(gNewGameOptions.lastCue), gMovies[0]);
  }
  EXPECT_EQ(cues, (std::vector<i32>{59, 60, 59}));
}

TEST_F(CampaignScreenTest, SandboxPlayHasNoNarration) {
  Open(0, -1, 0, 1);
  // Longer than the 45 seconds after which the last idle cue would be due, once before and once
  // after a scroll that would otherwise earn its own cue.
  IdleFor(50000, 500);
  ScrollCampaignTo(2047);
  IdleFor(50000, 500);
  EXPECT_TRUE(gMovies.empty());
}

TEST_F(CampaignScreenTest, IdleCuesPlayOncePerRunAndTheSnoreWakesOnInput) {
  Open(0, -1);
  IdleFor(1300);
  ASSERT_EQ(gMovies, std::vector<i32>{32});
  gMovies.clear();
  ScrollCampaignTo(1024);  // more than 500 to the right, an input
  // The idle cues count from the last input, not from the opening. At exactly 3000 ms there is
  // still silence; the scroll cue needs one more.
  IdleUntil(gCampaign.lastInputAt, 3000);
  EXPECT_TRUE(gMovies.empty());
  IdleFor(1, 1);
  EXPECT_EQ(gMovies, std::vector<i32>{57});
  gMovies.clear();
  // Nothing while a narration window is open.
  Window narration;
  // Only the pointer being set matters here; the window itself is never opened. It must be cleared
  // again before the local goes out of scope.
  gMovieWindow = &narration;
  IdleFor(60000, 500);
  EXPECT_TRUE(gMovies.empty());
  gMovieWindow = nullptr;
  // An input restarts the idle time, so the minute spent under the narration does not count
  // towards the cues that follow.
  Send(MSG_CLICK, 0);
  const u32 input = gCampaign.lastInputAt;
  IdleUntil(input, 11500);
  EXPECT_TRUE(gMovies.empty());
  IdleFor(1, 1);
  EXPECT_EQ(gMovies, std::vector<i32>{56});
  IdleUntil(input, 20500);
  EXPECT_EQ(gMovies.size(), 1u);
  IdleFor(1, 1);
  ASSERT_EQ(gMovies.size(), 2u);
  // One of four cues is picked at random, so only the range can be checked.
  EXPECT_GE(gMovies[1], 101);
  EXPECT_LE(gMovies[1], 104);
  IdleUntil(input, 45000);
  EXPECT_EQ(gMovies.size(), 2u);
  IdleFor(1, 1);
  ASSERT_EQ(gMovies.size(), 3u);
  EXPECT_EQ(gMovies[2], 62);
  // Any input after the long idle cue 62 is answered at once by 61, without waiting for an idle
  // message.
  Send(MSG_KEYDOWN, 0, 'a');
  ASSERT_EQ(gMovies.size(), 4u);
  EXPECT_EQ(gMovies[3], 61);
  // A second showing in the same run: only the intro and the long idle cue again.
  ScrollCampaignTo(0);
  // The once-per-run flags are still set, so cues 57, 56 and the random one stay away although 46
  // seconds pass their times.
  Reopen();
  IdleFor(46000, 500);
  EXPECT_EQ(gMovies, (std::vector<i32>{32, 62}));
  // Left after opening at the far end: the scroll cue was played in this run already.
  gCampaignScrollCuePlayed = 0;
  Open(0, 11);
  // From 2047 back to 0 is a move of more than 500 to the left, which has cue 58 where a move to
  // the right has 57. The intro 44, due after 500 ms, comes first.
  ScrollCampaignTo(0);
  IdleUntil(gCampaign.lastInputAt, 3001);
  EXPECT_EQ(gMovies, (std::vector<i32>{44, 58}));
}

TEST_F(CampaignScreenTest, GlassPiecesExistAboveScroll1050AndEachSpeaksItsCue) {
  Open(0, 5);
  // Lets the chapter's intro play out, so that it cannot be taken for the cue of a piece.
  IdleFor(600);
  gMovies.clear();
  ScrollCampaignTo(1050);
  EXPECT_FALSE(Exists(CAMPAIGN_GLASS_SPOT));
  ScrollCampaignTo(1051);
  ASSERT_TRUE(Exists(CAMPAIGN_GLASS_SPOT));
  // Pieces 0, 5, 9, 12 and 14 start uncovered in a new campaign.
  for (i32 i = 0; i < CAMPAIGN_GLASS_PIECES; ++i) {
    const Control* piece = GetScreenWindow(SCREEN_CAMPAIGN)->FindControl(CAMPAIGN_GLASS_PIECE + i);
    ASSERT_NE(piece, nullptr);
    EXPECT_EQ((piece->flags & CTRLF_SHOWN) != 0, gNewGameOptions.glassPieces[i] != 0) << i;
  }
  std::vector<i32> cues;
  for (i32 i = 0; i < CAMPAIGN_GLASS_PIECES; ++i) {
    // Read before the click, since the click on a covered piece sets this entry to 1.
    if (gNewGameOptions.glassPieces[i]) {
      gMovies.clear();
      EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_GLASS_SPOT + i), 0);
      IdleFor(800);
      EXPECT_TRUE(gMovies.empty()) << "an uncovered piece " << i;
      continue;
    }
    gMovies.clear();
    EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_GLASS_SPOT + i), 0);
    EXPECT_EQ(gNewGameOptions.glassPieces[i], 1);
    EXPECT_TRUE(GetScreenWindow(SCREEN_CAMPAIGN)->FindControl(CAMPAIGN_GLASS_PIECE + i)->flags & CTRLF_SHOWN);
    // Clicking uncovers the piece at once, but its cue waits: nothing by 600 ms, one movie by 700
    // ms.
    IdleFor(600);
    EXPECT_TRUE(gMovies.empty());
    IdleFor(100);
    ASSERT_EQ(gMovies.size(), 1u) << i;
    cues.push_back(gMovies[0]);
  }
  // The covered pieces are clicked in the order 1, 2, 3, 4, 6, 7, 8, 10, 11, 13. Cue 50 is heard
  // once; after 55 the row goes on from 51, so piece 8 gets 51 and piece 13 gets 54.
  EXPECT_EQ(cues, (std::vector<i32>{50, 51, 52, 53, 54, 55, 51, 52, 53, 54}));
  // The second campaign has no glass.
  Open(1, 5);
  // Well past 1050, so the missing spot is due to the campaign and not to the scroll.
  ScrollCampaignTo(2047);
  EXPECT_FALSE(Exists(CAMPAIGN_GLASS_SPOT));
}

TEST_F(CampaignScreenTest, OnlyTheColumnsInViewHaveControls) {
  Open(0, 6);
  ASSERT_EQ(gCampaignScroll, 1024);
  for (i32 c = 0; c < CAMPAIGN_COLUMNS; ++c) {
    SCOPED_TRACE(c);
    const bool built = c == 1;
    // Row ids advance by 6 per column, so + 6 * c is a column's first row and + 5 more its last.
    // Option ids advance by 3 per option, which makes + 6 the third option of the same column.
    for (i32 id : {CAMPAIGN_PREVIEW + c, CAMPAIGN_OPTION + c, CAMPAIGN_OPTION + c + 6, CAMPAIGN_PLAY_LABEL + c,
                   CAMPAIGN_PLAY_SPOT + c, CAMPAIGN_GLASS_FRAME + c, CAMPAIGN_YEAR + c, CAMPAIGN_ROW_SPOT + 6 * c,
                   CAMPAIGN_ROW_BUTTON + 6 * c + 5})
      EXPECT_EQ(Exists(id), built) << id;
    // The back controls are the exception: they exist for each column whatever the scroll.
    EXPECT_TRUE(Exists(CAMPAIGN_BACK_LABEL + c));
    EXPECT_TRUE(Exists(CAMPAIGN_BACK_SPOT + c));
  }
  EXPECT_TRUE(Exists(CAMPAIGN_BANNER));
  // The controls stand at their world place minus the scroll.
  const Control* play = GetScreenWindow(SCREEN_CAMPAIGN)->FindControl(CAMPAIGN_PLAY_SPOT + 1);
  // The scroll moves only x: 1290 - 1024 puts the spot at 266, while y stays at 520.
  EXPECT_EQ(play->rec.x, 1290 - 1024);
  EXPECT_EQ(play->rec.y, 193 + 327);
  // The second campaign's layout has no banner and no glass frames.
  Open(1, 6);
  EXPECT_FALSE(Exists(CAMPAIGN_BANNER));
  EXPECT_FALSE(Exists(CAMPAIGN_GLASS_FRAME + 1));
  EXPECT_TRUE(Exists(CAMPAIGN_PLAY_SPOT + 1));
}

TEST_F(CampaignScreenTest, HoveringAPlayOrBackSpotRecoloursItsLabel) {
  struct Case {
    i32 campaign, spot, label, normal, hovered;
  };
  const Case cases[] = {
      {0, CAMPAIGN_PLAY_SPOT, CAMPAIGN_PLAY_LABEL, 12, 8},
      {0, CAMPAIGN_BACK_SPOT + 1, CAMPAIGN_BACK_LABEL + 1, 7, 8},
      {1, CAMPAIGN_PLAY_SPOT, CAMPAIGN_PLAY_LABEL, 3, 12},
      {1, CAMPAIGN_BACK_SPOT + 2, CAMPAIGN_BACK_LABEL + 2, 3, 12},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.spot);
    Open(c.campaign, -1);
    // The pointer is kept through both hover calls, so this also relies on the label being
    // recoloured in place and not built again.
    const Control* label = GetScreenWindow(SCREEN_CAMPAIGN)->FindControl(c.label);
    ASSERT_NE(label, nullptr);
    EXPECT_EQ(label->rec.textColour, c.normal);
    // This call stands for the pointer coming onto the spot and the one below for its leaving,
    // which also resets gHoveredTabButton to -1.
    HoverCampaignLabel(c.spot, 0, 1, 0, 0, -1, -1);
    EXPECT_EQ(label->rec.textColour, c.hovered);
    EXPECT_EQ(gHoveredTabButton, c.spot);
    HoverCampaignLabel(c.spot, 1, 0, -1, -1, -1, -1);
    EXPECT_EQ(label->rec.textColour, c.normal);
    EXPECT_EQ(gHoveredTabButton, -1);
  }
}

TEST_F(CampaignScreenTest, TheEdgeSpotsScrollByAColumnStepAndTheScrollStaysOnThePanorama) {
  Open(0, -1);
  // The second argument gives the direction: 2 goes right and 1 goes left, 128 at a time. The
  // second step to the left starts at 0 and must not go below it.
  CampaignScrollRepeat(0, 2, 1);
  EXPECT_EQ(gCampaignScroll, 128);
  CampaignScrollRepeat(0, 1, 2);
  CampaignScrollRepeat(0, 1, 3);
  EXPECT_EQ(gCampaignScroll, 0);
  ScrollCampaignTo(5000);
  EXPECT_EQ(gCampaignScroll, CAMPAIGN_SCROLL_MAX);
  ScrollCampaignBy(-3000);
  EXPECT_EQ(gCampaignScroll, 0);
}

TEST_F(CampaignScreenTest, AChapterButtonShowsItsPortraitLabelAndMedal) {
  for (i32 campaign : {0, 1}) {
    SCOPED_TRACE(campaign);
    Open(campaign, -1);
    // Level 3 shows as medal 3, entry 4 of the bank. Row 3 keeps its level from the new campaign
    // and shows no medal.
    gNewGameOptions.chapterLevels[1] = 3;
    gNewGameOptions.chapterLevels[2] = 9;  // out of range: the lost chapter's mark
    for (i32 row : {1, 2, 3}) {
      SCOPED_TRACE(row);
      gDrawn.clear();
      DrawCampaignScenarioButton(CAMPAIGN_ROW_BUTTON + row, -1, 0, -1, 100, 200, 230, 36, 0);
      const CampaignScenario& chapter = CampaignScenarioTable[campaign][row];
      std::vector<Drawn> want;
      // Only the first campaign has portraits. Without one the label starts further left, at 109
      // instead of 137, and is 207 wide instead of 161.
      if (campaign == 0)
        want.push_back({gSharedBanks[14]->GetEntry(gPersonalities[chapter.personality].portrait), "", 102, 202, 0});
      want.push_back({nullptr, GetText(chapter.labelText), campaign == 0 ? 137 : 109, 202, campaign == 0 ? 161 : 207});
      const i32 medal = row == 1 ? 3 : row == 2 ? 4 : 0;
      if (medal) want.push_back({gSharedBanks[47]->GetEntry(medal + 1), "", 295, 200, 0});
      // Compares the order as well as the contents: portrait, label, then medal on top.
      EXPECT_EQ(gDrawn, want);
    }
  }
}

TEST_F(CampaignScreenTest, KeysMoveTheSelectionAndTheViewAndClicksSelectOrPlay) {
  Open(0, -1);
  const size_t sounds = Sounds().size();
  // Codes 273 and 274 move the selection up and down, 275 and 276 scroll right and left. A key
  // that cannot move the selection makes no sound either.
  Send(MSG_KEYDOWN, 0, 273);  // Up on the column's first row
  EXPECT_EQ(gCampaign.selection[0], 0);
  EXPECT_EQ(Sounds().size(), sounds);
  for (int k = 0; k < 5; ++k) Send(MSG_KEYDOWN, 0, 274);
  EXPECT_EQ(gCampaign.selection[0], 5);
  EXPECT_EQ(Sounds().size(), sounds + 5);
  Send(MSG_KEYDOWN, 0, 274);  // Down on the last
  EXPECT_EQ(gCampaign.selection[0], 5);
  EXPECT_EQ(Sounds().size(), sounds + 5);
  EXPECT_EQ(Sounds().back().name, "scrol61m.raw");
  Send(MSG_KEYDOWN, 0, 275);
  EXPECT_EQ(gCampaignScroll, 128);
  Send(MSG_KEYDOWN, 0, 276);
  Send(MSG_KEYDOWN, 0, 276);
  EXPECT_EQ(gCampaignScroll, 0);
  // Twenty steps of 128 would reach 2560, so the view has to stop at the end of the panorama.
  for (int k = 0; k < 20; ++k) Send(MSG_KEYDOWN, 0, 275);
  EXPECT_EQ(gCampaignScroll, 2047);
  Send(MSG_KEYDOWN, 0, 273);  // the column under the view is 2
  EXPECT_EQ(gCampaign.selection[2], 12);
  Send(MSG_KEYDOWN, 0, 274);
  EXPECT_EQ(gCampaign.selection[2], 13);
  // Clicks: 400 ms apart select, 399 ms apart play.
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 14), 0);
  EXPECT_EQ(gCampaign.selection[2], 14);
  platform.Advance(400);
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 14), 0);
  EXPECT_TRUE(gStarted.empty());
  // Counted from the second click, not the first: a click that came too late to play becomes the
  // start of the next pair.
  platform.Advance(399);
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 14), 0);
  EXPECT_EQ(gStarted, std::vector<std::string>{CampaignScenarioTable[0][14].fileName});
}

// Clicks are timed by when input read them, not by when a slow frame let
// the screen handle them.
TEST_F(CampaignScreenTest, ClicksAreTimedByTheirInputNotByTheirHandling) {
  Open(0, -1);
  const u32 read = PlatformTicks();
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 2, 0, read), 0);
  platform.Advance(1500);  // handled late, read 80 ms after the first
  // By the clock these clicks are 1500 ms apart and would only select; by their own times they are
  // 80 ms apart and play.
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 2, 0, read + 80), 0);
  EXPECT_EQ(gStarted, std::vector<std::string>{CampaignScenarioTable[0][2].fileName});
  Open(0, -1);
  gStarted.clear();
  const u32 later = PlatformTicks();
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 2, 0, later), 0);
  EXPECT_EQ(Send(MSG_COMMAND, CAMPAIGN_ROW_SPOT + 2, 0, later + 400), 0);  // handled at once, read 400 ms apart
  EXPECT_TRUE(gStarted.empty());
}

TEST_F(CampaignScreenTest, PlayingAChapterFillsTheSetupAndStartsIt) {
  struct Case {
    const char* name;
    i32 campaign, sandbox, movieAnswer, row, option;
    std::vector<i32> movies;
  };
  // The intro movie follows the row: 13 + row in the first campaign (4 gives 17, 12 gives 25), and
  // row 9 of the second gives 73. Sandbox play asks for none. A refused movie is asked for and the
  // chapter still starts, exactly once.
  const Case cases[] = {
      {"the first campaign", 0, 0, 1, 4, 2, {17}},
      {"the second campaign", 1, 0, 1, 9, 1, {73}},
      {"sandbox play", 0, 1, 1, 0, 0, {}},
      {"a refused intro movie", 0, 0, 0, 12, 0, {25}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.campaign, -1, 0, c.sandbox);
    gStarted.clear();
    gMovieAnswer = c.movieAnswer;
    const i32 column = c.row / 6;
    if (gCampaign.selection[column] != c.row) SelectCampaignScenario(column, c.row);
    // Option ids run over the columns first: row 9 lies in column 1, so its option 1 has offset 1
    // + 3 * 1 = 4.
    Send(MSG_COMMAND, CAMPAIGN_OPTION + column + 3 * c.option);
    Send(MSG_COMMAND, CAMPAIGN_PLAY_SPOT + column);
    EXPECT_EQ(gMovies, c.movies);
    ASSERT_EQ(gStarted, std::vector<std::string>{CampaignScenarioTable[c.campaign][c.row].fileName});
    ScenarioSettings header;
    // The path without its first five characters is the name the header reader takes. The header
    // is read afresh here to compare with what the screen put into the set-up.
    ASSERT_EQ(ReadGameFileHeader(CampaignScenarioPath(c.campaign, c.row).substr(5).c_str(), &header, nullptr), 1);
    const u8* setup = reinterpret_cast<const u8*>(&gSetupAtStart);
    EXPECT_EQ(setup[0], reinterpret_cast<const u8*>(&header)[356]);
    EXPECT_EQ(setup[1], 0);
    const i32 setupYear = gSetupAtStart.startYear, headerYear = header.startYear;
    EXPECT_EQ(setupYear, headerYear);
    // The two values differ in one bit, 0x40, which is set for sandbox play.
    EXPECT_EQ(setup[50], c.sandbox ? 0x52 : 0x12);
    EXPECT_EQ(setup[52], 5);
    EXPECT_EQ(setup[53], 5);
    EXPECT_EQ(static_cast<i32>(gNewGameOptions.campaignChoice), c.option);
    EXPECT_EQ(gNewGameOptions.currentChapter, c.row);
    EXPECT_EQ(gNewGameOptions.chapterSaved, 1);
    EXPECT_EQ(gScenarioSettings.campaignGame, 1);
    EXPECT_EQ(gCampaign.pendingScenario, -1);
  }
  // Play with nothing selected does nothing.
  Open(0, -1);
  gStarted.clear();
  SelectCampaignScenario(1, -1);
  Send(MSG_COMMAND, CAMPAIGN_PLAY_SPOT + 1);
  EXPECT_TRUE(gStarted.empty());
  // No movie either: play stops before the intro and not merely before the start.
  EXPECT_TRUE(gMovies.empty());
}

TEST_F(CampaignScreenTest, EveryChapterCanBeSelectedAndPlayedWhateverTheMedals) {
  for (i32 campaign : {0, 1}) {
    Open(campaign, -1);
    // Spreads the levels 0 to 4 over the rows, so that no level can lock a chapter.
    for (i32 row = 0; row < CAMPAIGN_SCENARIOS; ++row) gNewGameOptions.chapterLevels[row] = static_cast<u8>(row % 5);
    for (i32 row = 0; row < CAMPAIGN_SCENARIOS; ++row) {
      SCOPED_TRACE(CampaignScenarioPath(campaign, row));
      const i32 column = row / 6;
      // The year field exists only while its column is in view. For column 2 the 2048 asked for is
      // cut to the scroll's maximum.
      ScrollCampaignTo(1024 * column);
      SelectCampaignScenario(column, row);
      const Control* field = GetScreenWindow(SCREEN_CAMPAIGN)->FindControl(CAMPAIGN_YEAR + column);
      const auto* year = dynamic_cast<const EditField*>(field);
      ASSERT_NE(year, nullptr);
      const i32 shown = atoi(year->text), start = gCampaign.header[column]->startYear;
      EXPECT_EQ(shown, start);
      EXPECT_GE(shown, 1800);
      gStarted.clear();
      PlayCampaignScenario(row);
      EXPECT_EQ(gStarted, std::vector<std::string>{CampaignScenarioTable[campaign][row].fileName});
    }
  }
}

TEST_F(CampaignScreenTest, BackAndEscapeReturnToTheSetupScreen) {
  for (bool escape : {false, true}) {
    Open(0, -1);
    if (escape)
      Send(MSG_KEYDOWN, 0, 27);
    else
      Send(MSG_COMMAND, CAMPAIGN_BACK_SPOT + 2);
    EXPECT_EQ(gScreenMode, SCREEN_SETUP);
  }
}

TEST_F(CampaignScreenTest, AnUnreadableChapterFileEndsTheProgramWithItsName) {
  Open(0, -1);
  // The wrapped reader compares the short name, while the fatal call is expected to get the full
  // path.
  gUnreadable = CampaignScenarioPath(0, 7).substr(5);
  EXPECT_THROW(SelectCampaignScenario(1, 7), std::runtime_error);
  // Cleared straight after the throw, because the name is a global and would make this chapter
  // unreadable for later tests too.
  gUnreadable.clear();
  EXPECT_EQ(gCannotOpen, std::vector<std::string>{CampaignScenarioPath(0, 7)});
}

// The preview into a 16-bit 5-5-5 screen of its own, each picture pixel
// telling its source column and row (row * 128 + column).
class ScaledPreviewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    saved = gScreen;
    savedFormat = gPixelFormat;
    savedClip = gClipToChangedArea;
    gScreen.flags = 0;
    gScreen.width = kSide;
    gScreen.height = kSide;
    gScreen.pixels = screen.data();
    gPixelFormat = PIXFMT_555;
    gClipToChangedArea = 0;
    // Assigning the same size keeps the vector's storage, so gScreen.pixels stays valid here and
    // when a test clears the screen again.
    screen.assign(screen.size(), kUntouched);
    for (i32 row = 0; row < HEADER_PICTURE_SIDE; ++row)
      for (i32 column = 0; column < HEADER_PICTURE_SIDE; ++column) {
        // With 117 columns, 128 per row keeps the two parts apart: % 128 gives the column. The
        // largest value is 116 * 128 + 116 = 14964, below both kUntouched (31775) and white. It is
        // stored low byte first.
        const u16 v = static_cast<u16>(row * 128 + column);
        header.preview[2 * (row * HEADER_PICTURE_SIDE + column)] = static_cast<u8>(v);
        header.preview[2 * (row * HEADER_PICTURE_SIDE + column) + 1] = static_cast<u8>(v >> 8);
      }
  }
  void TearDown() override {
    gScreen = saved;
    gPixelFormat = savedFormat;
    gClipToChangedArea = savedClip;
  }
  u16 At(i32 x, i32 y) const { return screen[static_cast<size_t>(y * kSide + x)]; }
  static constexpr i32 kSide = 200;
  static constexpr u16 kUntouched = 0x7C1F;
  std::vector<u16> screen = std::vector<u16>(kSide * kSide);
  ScenarioSettings header{};
  Surface saved{};
  i32 savedFormat = 0, savedClip = 0;
};

TEST_F(ScaledPreviewTest, APictureIsScaledBySixteenSixteenSteps) {
  DrawScaledHeaderPreview(&header, 10, 20, 170, 170, 0);
  // 117 << 16 over 170 is 45104: destination 3 takes source 2 (135312 >> 16),
  // 114 takes 78 (5141856 >> 16) and 169 takes 116 (7622576 >> 16).
  const i32 step = (117 << 16) / 170;
  ASSERT_EQ(step, 45104);
  struct Case {
    i32 dest, source;
  };
  for (const Case& c : {Case{0, 0}, Case{1, 0}, Case{2, 1}, Case{3, 2}, Case{114, 78}, Case{169, 116}}) {
    EXPECT_EQ(At(10 + c.dest, 20), c.source) << c.dest;
    EXPECT_EQ(At(10, 20 + c.dest), c.source * 128) << c.dest;
  }
  std::vector<bool> used(HEADER_PICTURE_SIDE);
  // Walks the diagonal, where % 128 leaves the source column. The step is below one source pixel,
  // so no column is skipped when enlarging.
  for (i32 i = 0; i < 170; ++i) used[At(10 + i, 20 + i) % 128] = true;
  EXPECT_EQ(std::count(used.begin(), used.end(), true), HEADER_PICTURE_SIDE);  // every column shows
  EXPECT_EQ(At(9, 20), kUntouched);
  EXPECT_EQ(At(180, 20), kUntouched);
  EXPECT_EQ(At(10, 190), kUntouched);
}

TEST_F(ScaledPreviewTest, WhiteLeavesThePixelAndEmptyBoxesDrawNothing) {
  header.preview[0] = header.preview[1] = 0xFF;
  // A box of 117 is the picture's own size, so destination and source pixels match one to one.
  DrawScaledHeaderPreview(&header, 0, 0, 117, 117, 0);
  EXPECT_EQ(At(0, 0), kUntouched);
  EXPECT_EQ(At(1, 0), 1);
  screen.assign(screen.size(), kUntouched);
  DrawScaledHeaderPreview(&header, 5, 5, 0, 117, 0);
  DrawScaledHeaderPreview(&header, 5, 5, 117, 0, 0);
  DrawScaledHeaderPreview(&header, 5, 5, -3, -3, 0);
  EXPECT_EQ(std::count(screen.begin(), screen.end(), kUntouched), static_cast<long>(screen.size()));
  // A box reaching past the screen draws only what is on it.
  DrawScaledHeaderPreview(&header, 150, 150, 170, 170, 0);
  // The screen's last pixel is number 49 of the box: 49 * 45104 >> 16 is 33, so the value is 33 *
  // 128 + 33 = 4257. The scale comes from the full box, not from the part on the screen.
  EXPECT_EQ(At(199, 199), ((49 * 45104) >> 16) * 128 + ((49 * 45104) >> 16));
}

TEST_F(ScaledPreviewTest, At256ColoursEveryPictureValueIsConverted) {
  std::vector<u8> indexed(kSide * kSide, 7);
  // Flag, buffer and format change together, because the drawing then writes one byte per pixel.
  // TearDown restores gScreen before anyone can use the local buffer again.
  gScreen.flags = SURF_8BIT;
  gScreen.pixels = indexed.data();
  gPixelFormat = PIXFMT_INDEXED;
  header.preview[0] = header.preview[1] = 0xFF;
  DrawScaledHeaderPreview(&header, 0, 0, 117, 117, 0);
  EXPECT_EQ(indexed[0], static_cast<u8>(Rgb555ToPixel(0xFFFF)));  // white is drawn too
  EXPECT_EQ(indexed[1], static_cast<u8>(Rgb555ToPixel(1)));
  // The first pixel right of the box keeps its filling.
  EXPECT_EQ(indexed[117], 7);
}

TEST_F(ScaledPreviewTest, ASketchIsDrawnUnscaledInItsThreeColours) {
  memset(header.preview, 0, sizeof header.preview);
  header.preview[0] = 1;
  header.preview[1] = 2;
  header.preview[2] = 3;
  header.preview[3] = 7;  // not a point value: nothing
  // A sketch holds one byte per point in rows of 170, so this is its last point, at byte 28899.
  header.preview[169 * 170 + 169] = 2;
  DrawScaledHeaderPreview(&header, 4, 4, 60, 60, 1);
  EXPECT_EQ(At(4, 4), RgbToPixel(5, 4, 2));
  EXPECT_EQ(At(5, 4), RgbToPixel(18, 20, 23));
  EXPECT_EQ(At(6, 4), RgbToPixel(21, 20, 17));
  EXPECT_EQ(At(7, 4), kUntouched);
  EXPECT_EQ(At(8, 4), kUntouched);  // point 0 leaves the pixel
  EXPECT_EQ(At(4 + 169, 4 + 169), kUntouched);  // outside the 60 x 60 box
  // The box cuts a sketch off instead of scaling it, so the corner point appears only once the box
  // is 170 wide and high.
  DrawScaledHeaderPreview(&header, 4, 4, 170, 170, 1);
  EXPECT_EQ(At(4 + 169, 4 + 169), RgbToPixel(18, 20, 23));
  // Without a header a sketch box is left and a picture box cleared.
  screen.assign(screen.size(), kUntouched);
  DrawScaledHeaderPreview(nullptr, 0, 0, 10, 10, 1);
  EXPECT_EQ(At(0, 0), kUntouched);
  DrawScaledHeaderPreview(nullptr, 0, 0, 10, 10, 0);
  EXPECT_NE(At(0, 0), kUntouched);
  EXPECT_EQ(At(10, 0), kUntouched);
}

}  // namespace
