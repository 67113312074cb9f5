// The year-end book on the fixture game (1841, started 1830; Tester_Lines,
// company 1, is the local company of player 4): when it refuses to open,
// its pages, tabs and keys driven by a script, its sub-pages, what its pages
// draw (texts recorded through a wrapped DrawText, the darkened row, the
// colour boxes and the chart through wrapped RemapRect, FillRect and
// DrawChart) and its timeout.
#include <gtest/gtest.h>

#include <SDL/SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/picture.h"
#include "gui/window_manager.h"
#include "screens/chart.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/screen_services.h"
#include "screens/year_end_book.h"
#include "screens/year_end_report.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/scenario_settings.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

class Font;

namespace {

// Both recorders store corners, not sizes. RemapRect already takes left, top, right and bottom, so
// its arguments are kept as they come, while the fill recorder has to convert. The defaulted
// comparison lets a whole rectangle be checked with one EXPECT_EQ.
struct Rect {
  i32 left, top, right, bottom;
  bool operator==(const Rect&) const = default;
};
// One recorded chart. The points and colours are copied out of the series at the time of the call,
// so a test can still read them after the page drawer has returned and its own series are gone.
struct ChartCall {
  i32 series, firstLabel, labelCount;
  std::vector<std::vector<f32>> values;
  std::vector<u32> colours;
};
// Recording is on only while DrawnBy runs its drawer. The wrappers below stand in for the real
// functions throughout the test program, so without this switch the lists would also fill up
// whenever a whole book is drawn.
bool gRecord = false;
std::vector<Rect> gRemaps;
std::vector<Rect> gSmallFills;  // 6 x 6 fills
std::vector<ChartCall> gCharts;

}  // namespace

extern "C" void __real__Z9RemapRectP7SurfacePKviiii(Surface*, const void*, int, int, int, int);
// The names follow the linker's wrap option: calls to RemapRect arrive here, and the __real_ name
// reaches the function itself. The mangled name spells out the parameter types, so a change to
// RemapRect's signature needs both names changed, and the build must name the same symbol in its
// wrap option.
extern "C" void __wrap__Z9RemapRectP7SurfacePKviiii(Surface* s, const void* table, int l, int t, int r, int b) {
  if (gRecord) gRemaps.push_back({l, t, r, b});
  __real__Z9RemapRectP7SurfacePKviiii(s, table, l, t, r, b);
}
extern "C" void __real__Z8FillRectP7Surfaceiiiijiiiii(Surface*, int, int, int, int, u32, int, int, int, int, int);
extern "C" void __wrap__Z8FillRectP7Surfaceiiiijiiiii(Surface* s, int x, int y, int w, int h, u32 v, int c, int cx,
                                                       int cy, int cw, int ch) {
  // Other sizes pass through unrecorded, which leaves the colour boxes beside the ranking rows.
  // The right and bottom edges are inclusive: a box at x = 707 with width 6 is stored with right =
  // 712.
  if (gRecord && w == 6 && h == 6) gSmallFills.push_back({x, y, x + w - 1, y + h - 1});
  __real__Z8FillRectP7Surfaceiiiijiiiii(s, x, y, w, h, v, c, cx, cy, cw, ch);
}
extern "C" ChartPlot __real__Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii(
    Surface*, i32, i32, i32, i32, i32, const ChartSeries*, Font*, const char*, const char*, i32, i32, i32, f32, i32,
    i32);
extern "C" ChartPlot __wrap__Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii(
    Surface* s, i32 x, i32 y, i32 w, i32 h, i32 count, const ChartSeries* series, Font* font, const char* left,
    const char* right, i32 first, i32 step, i32 labels, f32 ratio, i32 leftFormat, i32 rightFormat) {
  // The call is noted before it is passed on, and the real plot is returned unchanged, so the
  // drawer behaves the same whether or not recording is on.
  if (gRecord) {
    ChartCall call{count, first, labels, {}, {}};
    for (i32 i = 0; i < count; ++i) {
      // The two pointers bound the series' own count of points, so series of different lengths in
      // one chart are each copied in full.
      call.values.emplace_back(series[i].values, series[i].values + series[i].count);
      call.colours.push_back(series[i].colour);
    }
    gCharts.push_back(call);
  }
  return __real__Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii(
      s, x, y, w, h, count, series, font, left, right, first, step, labels, ratio, leftFormat, rightFormat);
}

namespace {

using screentest::Then;

// Where the drawing tests place the page. Its right edge is 240 + 499 = 739 and its bottom edge 40
// + 500 = 540; the expected coordinates further down are worked out from these.
enum : i32 { PAGE_X = 240, PAGE_Y = 40, PAGE_W = 499, PAGE_H = 500 };

class YearEndBookTest : public screentest::ScreenTest {
 protected:
  // The order matters: the numbered language makes text n read as "Tn", which the expected strings
  // rely on, and the report can only be built once the fixture game is loaded. The journals are
  // cleared last, so that sounds and boxes from the setup are not counted in a test.
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    ASSERT_TRUE(LoadFixture());
    ASSERT_EQ(gLocalCompanyId, 1);
    ASSERT_EQ(gLocalPlayerId, 4);
    BuildYearEndReport(gGameState.YearEndReport);
    ClearJournals();
    overran = false;
    // ShowYearEndReport returns only once the book is closed, so a test whose steps fail to close
    // it would hang. When the script runs out after 3000 steps, this closes the book and sets
    // overran, which the tests then check.
    screentest::UseScript(3000, [this] {
      overran = true;
      ClickControl(YEAR_END_CLOSE);
    });
  }
  // These globals outlive a test, so whatever a case switched on is put back here even when an
  // ASSERT left the test early. The script ends before the base class takes down the screen it
  // acts on.
  void TearDown() override {
    gRecord = false;
    gScenarioSettings.staticWorld = 0;
    if (gPreferences) gPreferences->clockRunsUnderDialogs = 0;
    screentest::EndScript();
    ScreenTest::TearDown();
  }

 public:
  // A key pressed and let go; a click on a control (for the cases' steps).
  void Key(SDLKey sym, Uint16 ch) {
    // The press carries the character and the release carries 0, so one call yields a single typed
    // character.
    platform.PushKey(true, sym, ch);
    platform.PushKey(false, sym, 0);
  }
  void Press(i32 id) { ClickControl(id); }

 protected:
  // Report returns an unpacked copy of the bytes in the game state. Changing that copy affects a
  // drawer it is passed to, but the book opened by ShowYearEndReport sees the change only after
  // Store has written it back.
  static YearEndReport Report() { return ReadYearEndReport(gGameState.YearEndReport); }
  static void Store(const YearEndReport& r) { WriteYearEndReport(r, gGameState.YearEndReport); }
  static i32 FrameOf(i32 id) {
    // The cast is unchecked, so the id must name a Picture. A missing control stays null through
    // the cast and gives -1, which no expected frame equals.
    auto* picture = static_cast<Picture*>(FindControl(id));
    return picture ? picture->frame : -1;
  }
  static bool Shown(i32 id) {
    const Control* control = FindControl(id);
    return control && control->IsShown();
  }
  // What the open book shows, noted from within the script.
  struct Look {
    i32 page, header, edge;
    bool leaf;
    std::vector<YearEndTabPlace> labels, buttons;
  };
  static Look Note() {
    // This must run from within a script step, while the book's controls exist. A missing control
    // is noted as frame -1 or place (-1, -1), so it shows up as a failed comparison later rather
    // than as a crash inside the book's loop.
    Look look{YearEndPage(), FrameOf(YEAR_END_HEADER), FrameOf(YEAR_END_EDGE), Shown(YEAR_END_LEAF), {}, {}};
    for (i32 i = 0; i < YEAR_END_TABS; ++i) {
      const Control* label = FindControl(YEAR_END_FIRST_LABEL + i);
      const Control* button = FindControl(YEAR_END_FIRST_TAB + i);
      look.labels.push_back(label ? YearEndTabPlace{label->rec.x, label->rec.y} : YearEndTabPlace{-1, -1});
      look.buttons.push_back(button ? YearEndTabPlace{button->rec.x, button->rec.y} : YearEndTabPlace{-1, -1});
    }
    return look;
  }
  static void ExpectLooksOf(const std::vector<Look>& looks, const std::vector<i32>& pages) {
    // A different count stops the comparison here, before pages is indexed past its end. It leaves
    // only this helper, though; the calling test runs on.
    ASSERT_EQ(looks.size(), pages.size());
    for (size_t n = 0; n < looks.size(); ++n) {
      const Look& look = looks[n];
      const i32 page = pages[n];
      SCOPED_TRACE("page " + std::to_string(page));
      EXPECT_EQ(look.page, page);
      EXPECT_EQ(look.header, page);
      // Even pages use edge frame 6 and odd pages frame 7: page 3 gives (3 & 1) | 6 = 7, page 4
      // gives 0 | 6 = 6.
      EXPECT_EQ(look.edge, (page & 1) | 6);
      EXPECT_EQ(look.leaf, page != 0);
      for (i32 i = 0; i < YEAR_END_TABS; ++i) {
        const YearEndTabPlace at = gYearEndTabTable[page][i];
        EXPECT_EQ(look.labels[i].x, at.x) << i;
        EXPECT_EQ(look.labels[i].y, at.y) << i;
        EXPECT_EQ(look.buttons[i].x, at.x) << i;
        EXPECT_EQ(look.buttons[i].y, at.y) << i;
      }
    }
  }
  // The texts a page drawer drew, in one string.
  template <typename Draw>
  static std::string DrawnBy(Draw draw) {
    // The old records go first, so each call's lists hold one drawer's output. They stay filled
    // after the return, and tests read gRemaps, gSmallFills, gCharts and gDrawnTexts for the
    // positions that the joined string leaves out. Each text ends in "|", so an exact comparison
    // also fixes the order and the number of texts.
    gDrawnTexts.clear();
    gRemaps.clear();
    gSmallFills.clear();
    gCharts.clear();
    gRecord = true;
    draw();
    gRecord = false;
    std::string all;
    for (const DrawnText& t : gDrawnTexts) all += t.text + "|";
    return all;
  }
  // Set only by the action at the script's end, so true means that the book was still open when
  // the steps ran out.
  bool overran = false;
};

bool Holds(const std::string& all, const std::string& part) { return all.find(part) != std::string::npos; }

// ---- Opening and closing.

TEST_F(YearEndBookTest, WithoutAReportOrInTheStartYearTheBookIsRefusedWithText389) {
  const struct {
    const char* name;
    i32 valid;
    bool startYear;
  } kCases[] = {{"no report", 0, false}, {"the start year", 1, true}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    YearEndReport r = Report();
    r.valid = c.valid;
    Store(r);
    const i32 startWas = gGameState.StartDate.year;
    // Making the start year equal to the current year puts the game in its first year. The old
    // value is restored straight after the call, ahead of the assertions, so a failure cannot
    // leave the wrong year behind.
    if (c.startYear) gGameState.StartDate.year = gGameState.Date.year;
    ClearJournals();
    // The answer has to be queued before the call, since the refusal box waits for it inside
    // ShowYearEndReport.
    AnswerBox("T389", MB_BUTTON_FIRST);
    ShowYearEndReport();
    gGameState.StartDate.year = static_cast<u16>(startWas);
    ASSERT_EQ(Boxes().size(), 1u);
    EXPECT_EQ(Boxes()[0].text, "T389");
    EXPECT_FALSE(IsYearEndBookOpen());
    // A refused book must stay silent: the checks come before any of the page or opening sounds.
    EXPECT_TRUE(Sounds().empty());
    r.valid = 1;
    Store(r);
  }
}

TEST_F(YearEndBookTest, TabWalksCoverAndFourPagesThenClosesWithTheTabsAtTheTablesPlaces) {
  std::vector<Look> looks;
  bool nestedOpened = false;
  constexpr i32 kBanks[3] = {11, 12, 14};  // "clogo_56", "clogo_14", "port_14"
  i32 banksBefore[3], banksOpen[3];
  // The test compares differences against these counts, because other screens may already hold the
  // same banks. An open book adds one hold to each, and closing it has to take exactly that one
  // away.
  for (i32 n = 0; n < 3; ++n) banksBefore[n] = BankCount(kBanks[n]);
  // Five steps for five pages: each notes the page and then presses Tab, so the fifth press, made
  // on page 4, is the one that closes. The steps run later, inside ShowYearEndReport, when the
  // loop variable is gone; that is why k is captured by value.
  for (i32 k = 0; k < 5; ++k)
    Then([&, k] {
      looks.push_back(Note());
      if (k == 0)
        for (i32 n = 0; n < 3; ++n) banksOpen[n] = BankCount(kBanks[n]);
      if (k == 2) {
        // The hot key while the book is open does nothing.
        ShowYearEndReport();
        nestedOpened = !Boxes().empty();
      }
      Key(SDLK_TAB, 9);
    });
  ShowYearEndReport();
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_FALSE(overran);
  EXPECT_FALSE(nestedOpened);
  EXPECT_FALSE(IsYearEndBookOpen());
  EXPECT_EQ(FindControl(YEAR_END_PAGE), nullptr);
  ExpectLooksOf(looks, {0, 1, 2, 3, 4});
  std::vector<std::string> sounds;
  for (const auto& s : Sounds()) sounds.push_back(s.name);
  // The cover's turn and first sub-page are quiet under the opening; each
  // later turn asks for both, the sub-page's quietly.
  const std::vector<std::string> turn = {"page261m.raw", "paget61m.raw"};
  // The expected list is one turn, the opening sound, then four more turns: 2 + 1 + 4 * 2 = 11
  // names. The fifth Tab closes the book and adds no page sound.
  std::vector<std::string> expected = turn;
  expected.push_back("book_61m.raw");
  for (i32 k = 0; k < 4; ++k) expected.insert(expected.end(), turn.begin(), turn.end());
  EXPECT_EQ(sounds, expected);
  // The book's banks are let go; the main screen keeps its own hold on two of them.
  for (i32 n = 0; n < 3; ++n) {
    EXPECT_EQ(banksOpen[n], banksBefore[n] + 1) << kBanks[n];
    EXPECT_EQ(BankCount(kBanks[n]), banksBefore[n]) << kBanks[n];
  }
}

TEST_F(YearEndBookTest, EachWayOfClosingEndsTheBookWhereItStands) {
  // Each case pairs its steps with the page seen just before each one, so both lists have the same
  // length and the last step is the one that closes the book. Tab button i leads to page i + 1:
  // YEAR_END_FIRST_TAB + 3 opens page 4. With the day calendar the keys lead from any page other
  // than 2 to page 2, and from there they close the book.
  const struct {
    const char* name;
    bool dayCalendar;
    std::vector<std::function<void(YearEndBookTest*)>> steps;
    std::vector<i32> pages;  // seen before each step
  } kCases[] = {
      {"Enter and space as Tab", false,
       {[](YearEndBookTest* t) { t->Key(SDLK_RETURN, 13); }, [](YearEndBookTest* t) { t->Key(SDLK_SPACE, ' '); },
        [](YearEndBookTest* t) { t->Key(SDLK_ESCAPE, 27); }},
       {0, 1, 2}},
      {"the seal", false, {[](YearEndBookTest* t) { t->Press(YEAR_END_CLOSE); }}, {0}},
      {"tab buttons, then the seal", false,
       {[](YearEndBookTest* t) { t->Press(YEAR_END_FIRST_TAB + 3); },
        [](YearEndBookTest* t) { t->Press(YEAR_END_FIRST_TAB + 1); },
        [](YearEndBookTest* t) { t->Press(YEAR_END_CLOSE); }},
       {0, 4, 2}},
      {"the day calendar: cover, events, closed", true,
       {[](YearEndBookTest* t) { t->Key(SDLK_TAB, 9); }, [](YearEndBookTest* t) { t->Key(SDLK_TAB, 9); }}, {0, 2}},
      {"the day calendar from another page", true,
       {[](YearEndBookTest* t) { t->Press(YEAR_END_FIRST_TAB + 2); },
        [](YearEndBookTest* t) { t->Key(SDLK_SPACE, ' '); }, [](YearEndBookTest* t) { t->Key(SDLK_RETURN, 13); }},
       {0, 3, 2}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    gScenarioSettings.staticWorld = c.dayCalendar ? 1 : 0;
    overran = false;
    // Each case needs a script of its own, set before its steps are added with Then. The one from
    // SetUp would serve only the first opening.
    screentest::UseScript(3000, [this] {
      overran = true;
      ClickControl(YEAR_END_CLOSE);
    });
    std::vector<Look> looks;
    for (const auto& step : c.steps)
      Then([&, step] {
        looks.push_back(Note());
        step(this);
      });
    ShowYearEndReport();
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_FALSE(overran);
    EXPECT_FALSE(IsYearEndBookOpen());
    ExpectLooksOf(looks, c.pages);
  }
}

// With the setting at 0 the book has to last until the script's end closes it, so overran is
// expected to be true. With 1 it has to be gone earlier, and overran stays false.
TEST_F(YearEndBookTest, ItClosesByItselfOnlyWhenTheClockRunsUnderDialogs) {
  for (const i32 clockRuns : {0, 1}) {
    SCOPED_TRACE(clockRuns);
    gPreferences->clockRunsUnderDialogs = clockRuns;
    overran = false;
    // No actions: only the script's end (3000 steps of 10 ms) closes it otherwise.
    screentest::UseScript(3000, [this] {
      overran = true;
      ClickControl(YEAR_END_CLOSE);
    });
    ShowYearEndReport();
    EXPECT_EQ(overran, clockRuns == 0);
    EXPECT_FALSE(IsYearEndBookOpen());
  }
}

// ---- Sub-pages.

TEST_F(YearEndBookTest, SubPagesFollowTheCountsOfEachPage) {
  // The rankings show six rows to a sub-page, and companies have two lists, each rounded up on its
  // own: 13 companies take 3 sub-pages per list, 6 in all, and 7 take 2 * 2 = 4. Players have a
  // single list, so 32 take 6. An empty ranking still counts as one, and the cover and company
  // page ignore the counts.
  const struct {
    i32 page, companies, players, subPages;
  } kCases[] = {
      {YEAR_END_COVER, 36, 32, 1},          {YEAR_END_COMPANY_PAGE, 36, 32, 1},
      {YEAR_END_COMPANY_RANKING, 13, 5, 6}, {YEAR_END_COMPANY_RANKING, 1, 5, 2},
      {YEAR_END_COMPANY_RANKING, 6, 5, 2},  {YEAR_END_COMPANY_RANKING, 7, 5, 4},
      {YEAR_END_COMPANY_RANKING, 0, 5, 1},  {YEAR_END_PLAYER_RANKING, 3, 0, 1},
      {YEAR_END_PLAYER_RANKING, 3, 6, 1},   {YEAR_END_PLAYER_RANKING, 3, 7, 2},
      {YEAR_END_PLAYER_RANKING, 3, 32, 6},
  };
  YearEndReport r = Report();
  for (const auto& c : kCases) {
    r.companyCount = c.companies;
    r.playerCount = c.players;
    EXPECT_EQ(CountYearEndSubPages(r, c.page), c.subPages) << c.page << " " << c.companies << " " << c.players;
  }
  // Events: one page while the text (and one pixel) fits 399 pixels, two once it does not.
  std::string text;
  // The loop looks for the longest text that still fits instead of assuming a line height, so the
  // test holds for another font. A measured height of 398 already counts as too much, because 398
  // + 1 reaches 399. If no length is too tall, fits stays -1 and the assertion below stops the
  // test.
  i32 fits = -1;
  for (i32 lines = 1; lines < 200; ++lines) {
    const std::string more = text + "A line of the report\n";
    if (MeasureTextHeight(gReportFont, more.c_str(), YEAR_END_EVENT_MEASURE_WIDTH, nullptr) + 1 >= 399) {
      fits = lines - 1;
      break;
    }
    text = more;
  }
  ASSERT_GT(fits, 0);
  for (const bool over : {false, true}) {
    const std::string events = over ? text + "A line of the report\n" : text;
    // The copy brings no terminator of its own; the zeros written first end the text and clear
    // whatever a longer text left behind.
    memset(r.eventText, 0, sizeof r.eventText);
    memcpy(r.eventText, events.data(), events.size());
    EXPECT_EQ(CountYearEndSubPages(r, YEAR_END_EVENTS_PAGE), over ? 2 : 1);
  }
  // An empty text still counts as one sub-page, not zero, so the events page can always be shown.
  memset(r.eventText, 0, sizeof r.eventText);
  EXPECT_EQ(CountYearEndSubPages(r, YEAR_END_EVENTS_PAGE), 1);
}

TEST_F(YearEndBookTest, TheTextButtonsTurnThirteenCompaniesOverSixSubPagesAndStopAtTheEnds) {
  // Thirteen places, taken by the fixture's three companies in turn.
  YearEndReport r = Report();
  // Thirteen companies in two lists of three sub-pages give sub-pages 0 to 5. The ids repeat
  // because the fixture has only three companies and every place should name a real one: place 12
  // gets ids[0], company 1.
  r.companyCount = 13;
  const i32 ids[3] = {1, 2, 4};
  for (i32 list = 0; list < 2; ++list)
    for (i32 place = 0; place < 13; ++place) r.companyIds[list][place] = ids[place % 3];
  Store(r);
  struct Seen {
    i32 subPage;
    bool next, previous;
  };
  std::vector<Seen> seen;
  // At either end the button that leads nowhere is absent altogether, not just hidden, so a null
  // from FindControl is what counts.
  auto look = [&] { seen.push_back({YearEndSubPage(), FindControl(YEAR_END_NEXT) != nullptr,
                                    FindControl(YEAR_END_PREVIOUS) != nullptr}); };
  Then([&] { ClickControl(YEAR_END_FIRST_TAB + 2); });
  // The five rounds see sub-pages 0 to 4 and click on from each. The steps after them see 5, then
  // 4 after going back, then 5 again after asking for 9.
  for (i32 k = 0; k < 5; ++k)
    Then([&] {
      look();
      ClickControl(YEAR_END_NEXT);
    });
  Then([&] {
    look();
    ClickControl(YEAR_END_PREVIOUS);
  });
  Then([&] {
    look();
    // A sub-page past the last stays on the last.
    SetYearEndSubPage(9, 0);
  });
  Then([&] {
    look();
    ClickControl(YEAR_END_CLOSE);
  });
  ShowYearEndReport();
  EXPECT_FALSE(overran);
  const std::vector<std::tuple<i32, bool, bool>> expected = {{0, true, false}, {1, true, true}, {2, true, true},
                                                             {3, true, true},  {4, true, true}, {5, false, true},
                                                             {4, true, true},  {5, false, true}};
  ASSERT_EQ(seen.size(), expected.size());
  for (size_t n = 0; n < seen.size(); ++n) {
    EXPECT_EQ(seen[n].subPage, std::get<0>(expected[n])) << n;
    EXPECT_EQ(seen[n].next, std::get<1>(expected[n])) << n;
    EXPECT_EQ(seen[n].previous, std::get<2>(expected[n])) << n;
  }
}

// Leaving a button clears the highlight only if that button holds it. The second step leaves
// YEAR_END_PREVIOUS while YEAR_END_NEXT is lit, and the highlight has to stay on YEAR_END_NEXT, so
// a late leave event cannot put out the button just entered.
TEST_F(YearEndBookTest, TheTextButtonsHoverHighlight) {
  gHoveredTabButton = -1;
  const struct {
    i32 id, entering, hovered;
  } kSteps[] = {{YEAR_END_NEXT, 1, YEAR_END_NEXT},     {YEAR_END_PREVIOUS, 0, YEAR_END_NEXT},
                {YEAR_END_NEXT, 1, YEAR_END_NEXT},     {YEAR_END_NEXT, 0, -1},
                {YEAR_END_PREVIOUS, 1, YEAR_END_PREVIOUS}, {YEAR_END_PREVIOUS, 0, -1}};
  for (const auto& s : kSteps) {
    OnYearEndTextButtonHover(s.id, 0, s.entering, 0, 0, 0, 0);
    EXPECT_EQ(gHoveredTabButton, s.hovered) << s.id << " " << s.entering;
  }
}

// ---- The pages.

TEST_F(YearEndBookTest, TheCoverShowsTheReportsYearOrWithTheDayCalendarTheDay) {
  YearEndReport r = Report();
  r.year = 1840;  // the report's own year, not the clock's
  char day[64];
  const GameState& g = gGameState;
  // The expected day is formatted from the same dates and setting, so the case does not depend on
  // the language's date format. The check below makes sure that the comparison is not made with an
  // empty day.
  FormatGameTime(day, sizeof day, g.StartDate.year, g.StartDate.month, g.StartDate.day, g.Date, 3,
                 gScenarioSettings.dayOfYear);
  ASSERT_STRNE(day, "");
  const struct {
    i32 dayCalendar;
    std::string drawn;
  } kCases[] = {{0, "1840|T170|"}, {1, std::string(day) + "|T3391|"}};
  for (const auto& c : kCases) {
    gScenarioSettings.staticWorld = static_cast<u8>(c.dayCalendar);
    EXPECT_EQ(DrawnBy([&] { DrawYearEndCover(r, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); }), c.drawn) << c.dayCalendar;
  }
}

TEST_F(YearEndBookTest, TheCompanyPageSaysWhatTheReportHolds) {
  const Company* company = GetCompany(1);
  ASSERT_NE(company, nullptr);
  const std::string salary = MoneyText(25000, MONEY_WHOLE);
  const std::string m5 = GetText(gManagers[5].nameText), m17 = GetText(gManagers[17].nameText);
  // Each case lists texts that must appear and texts that must not. Amounts are cut to whole units
  // and a fall is shown without its sign: -3000.7 reads as 3000 under T2375. The rating text is
  // 1223 plus the level, so level 5 gives T1228; holding all shares replaces it with T2374. The
  // last case has only one candidate, and then the candidates' line is left out.
  const struct {
    const char* name;
    u8 allShares;
    i32 rating;
    f64 change, payment;
    i8 first, second;
    std::vector<std::string> holds, lacks;
  } kCases[] = {
      {"all shares, a raise, a bonus, candidates", 1, 4, 500.9, 7000, 5, 17,
       {"T2374", "T2376 " + MoneyText(500, MONEY_WHOLE) + " " + salary, "T174 " + MoneyText(7000, MONEY_WHOLE),
        "T2377 " + m5 + " " + m17},
       {"T172", "T2375", "T173"}},
      {"a rating, a cut, nothing paid", 0, 5, -3000.7, 0, -1, -1,
       {"T172 T1228", "T2375 " + MoneyText(3000, MONEY_WHOLE) + " " + salary},
       {"T2374", "T2376", "T173", "T174", "T2377"}},
      {"the salary kept", 0, 12, 0, 0, -1, 4, {"T172 T1235", "T173 " + salary}, {"T2375", "T2376", "T2377"}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    YearEndReport r = Report();
    r.holdsAllShares = c.allShares;
    r.ratingLevel = c.rating;
    r.salary = 25000;
    r.salaryChange = c.change;
    r.chairmanPayment = c.payment;
    r.candidates[0] = c.first;
    r.candidates[1] = c.second;
    r.economicState = 3;
    const std::string all = DrawnBy([&] { DrawYearEndCompanyPage(r, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); });
    for (const std::string& part : c.holds) EXPECT_TRUE(Holds(all, part)) << part << " in " << all;
    for (const std::string& part : c.lacks) EXPECT_FALSE(Holds(all, part)) << part << " in " << all;
    EXPECT_TRUE(Holds(all, "T171|"));
    // The average speed with its unit.
    EXPECT_TRUE(Holds(all, "{[HJL]T215}{[HJR]T203 ")) << all;
    // The economy's text is 1215 plus the state: state 3 gives T1218, and state 0 in the case
    // without a company gives T1215.
    EXPECT_TRUE(Holds(all, "T2378 T1218|"));
    EXPECT_FALSE(Holds(all, "T62|"));
  }
  // Without a company: text 62 and the economy, nothing of a company.
  YearEndReport none = Report();
  none.companyId = 0;
  none.economicState = 0;
  const std::string all = DrawnBy([&] { DrawYearEndCompanyPage(none, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); });
  // This compares the whole page, not parts of it, so any leftover company text would fail the
  // test.
  EXPECT_EQ(all, "T171|T62|T2378 T1215|");
}

TEST_F(YearEndBookTest, RankingsDarkenTheLocalRowAndChartOnlyOverMoreThanOneYear) {
  const YearEndReport built = Report();
  ASSERT_EQ(built.companyCount, 3);
  ASSERT_EQ(built.playerCount, 5);
  i32 localPlace = -1, localPlayerPlace = -1;
  // The local places are searched for, since the ranking depends on the fixture's figures. The
  // counts asserted above also matter later, where three rows stand for companies and five for
  // players.
  for (i32 p = 0; p < 3; ++p)
    if (built.companyIds[0][p] == 1) localPlace = p;
  for (i32 p = 0; p < 5; ++p)
    if (built.playerIds[p] == 4) localPlayerPlace = p;
  ASSERT_GE(localPlace, 0);
  ASSERT_GE(localPlayerPlace, 0);
  for (const i32 years : {1, 9}) {
    SCOPED_TRACE(years);
    YearEndReport r = built;
    r.years = years;
    const bool chart = years > 1;
    // Without a chart the darkened row ends at 739 - 27 = 712, with one at 739 - 21 = 718.
    const i32 right = PAGE_X + PAGE_W - (chart ? 21 : 27);
    struct {
      const char* name;
      std::function<void()> draw;
      i32 localRow, rows;
      const char* heads;
    } pages[] = {
        {"companies", [&] { DrawYearEndCompanyRanking(r, 0, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); }, localPlace, 3,
         "{[HJL][U1]T178}{[HJR][U1]T1246}|"},
        {"players", [&] { DrawYearEndPlayerRanking(r, 0, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); }, localPlayerPlace, 5,
         "{[HJL][U1]T180}{[HJR][U1]T181}|"},
    };
    for (const auto& page : pages) {
      SCOPED_TRACE(page.name);
      const std::string all = DrawnBy(page.draw);
      EXPECT_TRUE(Holds(all, page.heads)) << all;
      // Rows are 40 pixels apart from y = 40 + 74 = 114. For place 1 the top is 154, so the
      // darkened band runs from 147 to 184. Exactly one band is allowed.
      const i32 top = PAGE_Y + 74 + 40 * page.localRow;
      ASSERT_EQ(gRemaps.size(), 1u);
      EXPECT_EQ(gRemaps[0], (Rect{PAGE_X, top - 7, right, top + 30}));
      EXPECT_EQ(gSmallFills.size(), chart ? static_cast<size_t>(page.rows) : 0u);
      ASSERT_EQ(gCharts.size(), chart ? 1u : 0u);
      if (!chart) continue;
      const ChartCall& call = gCharts[0];
      EXPECT_EQ(call.series, page.rows);
      // In 1841 the first label is 1832, whatever the founding years of the companies shown.
      EXPECT_EQ(call.firstLabel, gGameState.Date.year - 9);
      EXPECT_EQ(call.labelCount, 9);
      for (i32 i = 0; i < page.rows; ++i) {
        EXPECT_EQ(call.colours[i], ChartSeriesColour(i)) << i;
        // The colour box has its left edge at 739 - 32 = 707 and sits 7 pixels below the row's
        // top, so that each chart line's colour stands beside its name.
        EXPECT_EQ(gSmallFills[i].left, PAGE_X + PAGE_W - 32) << i;
        EXPECT_EQ(gSmallFills[i].top, PAGE_Y + 74 + 40 * i + 7) << i;
        // Oldest first: the last point is this year's.
        const f64 now = page.rows == 3 ? r.companyValues[0][i][0] : r.playerWorth[i][0];
        const f64 eightYearsAgo = page.rows == 3 ? r.companyValues[0][i][8] : r.playerWorth[i][8];
        EXPECT_EQ(call.values[i].back(), static_cast<f32>(now)) << i;
        EXPECT_EQ(call.values[i].front(), static_cast<f32>(eightYearsAgo)) << i;
      }
    }
  }
  // New_Venture, founded this year, has no earlier point.
  YearEndReport r = built;
  i32 venture = -1;
  for (i32 p = 0; p < 3; ++p)
    if (r.companyIds[0][p] == 4) venture = p;
  ASSERT_GE(venture, 0);
  // The returned texts are not needed here; the call is made for the chart it records. The year
  // missing from the record has to reach the chart as CHART_MISSING rather than as a plain zero.
  DrawnBy([&] { DrawYearEndCompanyRanking(r, 0, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); });
  ASSERT_EQ(gCharts.size(), 1u);
  EXPECT_EQ(gCharts[0].values[venture].front(), CHART_MISSING);
}

TEST_F(YearEndBookTest, TheEventTextMovesUpAPageHeightForEachSubPage) {
  YearEndReport r = Report();
  const std::string events = "Reach Eastfield by 1850.\nCarry coal to the works.";
  memset(r.eventText, 0, sizeof r.eventText);
  memcpy(r.eventText, events.data(), events.size());
  for (const i32 subPage : {0, 1, 2}) {
    const std::string all = DrawnBy([&] { DrawYearEndEvents(r, subPage, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); });
    EXPECT_EQ(all, "T3326|" + events + "|");
    ASSERT_EQ(gDrawnTexts.size(), 2u);
    EXPECT_EQ(gDrawnTexts[1].x, PAGE_X + 47);
    // One sub-page is 500 - 101 = 399 pixels, the same limit the page count uses. The whole text
    // is drawn each time, only higher up: y is 98, then -301, then -700. If the two heights
    // differed, lines would be lost or repeated between sub-pages.
    EXPECT_EQ(gDrawnTexts[1].y, PAGE_Y + 58 - (PAGE_H - 101) * subPage) << subPage;
  }
}

TEST_F(YearEndBookTest, AScenarioWithoutGoalsSaysSoOnTheGoalsPage) {
  YearEndReport r = Report();
  memset(r.eventText, 0, sizeof r.eventText);
  const std::string all = DrawnBy([&] { DrawYearEndEvents(r, 0, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); });
  EXPECT_EQ(all, "T3326|T4900|");
  EXPECT_EQ(CountYearEndSubPages(r, YEAR_END_EVENTS_PAGE), 1);
}

// An id without a company leaves a gap in the ranking; the rows below do not move up. With three
// companies each list fills one sub-page, so the net income list starts at sub-page 1.
TEST_F(YearEndBookTest, ARankedIdThatNamesNoCompanyIsLeftOutAndNoCompanySaysSo) {
  YearEndReport r = Report();
  const i32 kept = r.companyIds[1][2];
  r.companyIds[1][1] = 99;
  r.years = 1;
  // Sub-page 1 is the first of the net income list.
  const std::string all = DrawnBy([&] { DrawYearEndCompanyRanking(r, 1, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); });
  EXPECT_TRUE(Holds(all, "T1247")) << all;
  const Company* third = GetCompany(kept);
  ASSERT_NE(third, nullptr);
  i32 names = 0;
  for (const DrawnText& t : gDrawnTexts)
    if (t.text.rfind("{[HJL]", 0) == 0 && t.text.find("[U1]") == std::string::npos) {
      ++names;
      // The name is read with a length limit, so one that fills its whole array without a
      // terminator is not read past its end.
      if (t.text.find(std::string(third->name, strnlen(third->name, sizeof third->name))) != std::string::npos) {
        // Place 2 belongs at 40 + 74 + 80 + 1 = 195, even though place 1 above it is empty.
        EXPECT_EQ(t.y, PAGE_Y + 74 + 40 * 2 + 1);  // it keeps its place
      }
    }
  EXPECT_EQ(names, 2);

  r.companyCount = 0;
  EXPECT_EQ(DrawnBy([&] { DrawYearEndCompanyRanking(r, 0, PAGE_X, PAGE_Y, PAGE_W, PAGE_H); }), "T176|");
}

}  // namespace
