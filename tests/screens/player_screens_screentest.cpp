// The player screens on the fixture game (1841): the local player Tester (4)
// chairs Tester_Lines (company 1); Rival (5), Partner (6) and Founder (7)
// play beside him. Texts are numbered ("T<n>"), boxes are answered by script,
// and every text and image the screens draw is recorded (DrawText and
// DrawImage are wrapped, screens.cmake) with the page it was drawn on. The
// count of human players is wrapped too, so that a test can play a session.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>
#include <set>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/tarn/tarn_paths.h"
#include "gui/edit_field.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "scenario/editor_services.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/player_detail.h"
#include "screens/player_list.h"
#include "screens/player_profile.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_value.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "engine/image_bank.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"

// Only pointers to this type are stored and compared here, so a declaration is enough.
struct ImageEntry;

namespace {

// The fixed underlying type lets the ids stand in i32 fields and case tables without casts. The
// later tests also count on these four being active and on 4, 5 and 6 following one another.
enum : i32 { LOCAL_PLAYER = 4, RIVAL = 5, PARTNER = 6, FOUNDER = 7 };

// Every image drawn: the entry and where, with the page context in force.
struct DrawnImage {
  // Kept as an identity: the card test compares it with the pointers a bank gives out for its
  // entries.
  ImageEntry* entry;
  // The context is the value of gTabButtonContext at the moment of the call, and x and y are the
  // position passed in, before any clipping.
  i32 context, x, y;
};
std::vector<DrawnImage> gDrawnImages;
i32 gHumanPlayers = 0;  // 0: the real count

}  // namespace

// The long names are the mangled form of DrawImage and its parameter list. A change to that
// signature changes the mangled name too, so the declarations here and the wrapped symbol have to
// follow it.
extern "C" void __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry*, Surface*, int, int, int, int, int,
                                                                      int, int, int, int, int, u16);
extern "C" void __wrap__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry* entry, Surface* target, int x, int y,
                                                                      int zoom, int cl, int ct, int cr, int cb,
                                                                      int slot, int flag, int layers, u16 key) {
  // Recorded before the real drawing and without looking at the clip box, so an image counts as
  // drawn even if none of its pixels reach the surface.
  gDrawnImages.push_back({entry, gTabButtonContext, x, y});
  __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(entry, target, x, y, zoom, cl, ct, cr, cb, slot, flag, layers,
                                                        key);
}
extern "C" i32 __real__Z17CountHumanPlayersv();
// Zero means "ask the real function", so a test can pretend to one or more humans but not to none.
extern "C" i32 __wrap__Z17CountHumanPlayersv() { return gHumanPlayers ? gHumanPlayers : __real__Z17CountHumanPlayersv(); }

namespace {

// The curvature runs of the player book (count x value), each page's from column 0.
const std::vector<std::pair<i32, i32>> kLeftRuns = {{33, 1},  {91, 0}, {24, 1}, {21, 2}, {17, 3},
                                                    {10, 4},  {18, 5}, {17, 6}, {35, 7}, {10, 6},
                                                    {7, 5},   {6, 4},  {3, 3},  {1, 2},  {27, 0}};
// Columns 0 to 69 climb from 5 to 10, the lift falls to 0 by column 194, and a second small rise
// reaches 3 at columns 285 to 292. The counts add up to 320, as do those of the left page.
const std::vector<std::pair<i32, i32>> kRightRuns = {
    {1, 5},  {5, 6},  {5, 7},  {5, 8},  {9, 9},   {45, 10}, {15, 9}, {12, 8}, {6, 7},  {14, 6},
    {10, 5}, {9, 4},  {16, 3}, {22, 2}, {20, 1},  {47, 0},  {26, 1}, {18, 2}, {8, 3},  {27, 0}};

// Turns the runs into one value per column: {33, 1}, {91, 0} gives ones at columns 0 to 32 and
// zeros at 33 to 123.
std::vector<i32> Expand(const std::vector<std::pair<i32, i32>>& runs) {
  std::vector<i32> table;
  for (const auto& [count, value] : runs) table.insert(table.end(), static_cast<size_t>(count), value);
  return table;
}

// Most tests here change game state directly, call Redraw, and then read the two recorded lists.
// The helpers are static because what they work on is global, which is also why SetUp and TearDown
// put the globals back.
class PlayerScreensTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    // A fatal failure leaves SetUp at once and the test body is skipped, but TearDown still runs,
    // so TearDown must cope with a half-made fixture.
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    ASSERT_EQ(gLocalPlayerId, LOCAL_PLAYER);
    gHumanPlayers = 0;
    // Page and selection are set before the screen opens, so that it opens on the first spread of
    // the local player whatever an earlier test left behind.
    gPlayerBookPage = 0;
    gSelectedPlayerId = LOCAL_PLAYER;
    ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
    ASSERT_NE(Detail(), nullptr);
    // Opening the screen may itself draw and make sounds. Emptying the journals and lists last
    // means a test finds only what it caused.
    ClearJournals();
    Forget();
  }
  void TearDown() override {
    screentest::EndScript();
    // The tools flag and the faked human count are globals that outlive the fixture. They go back
    // to 0 before the base class takes the game down, so that its code sees the real count.
    gToolsEnabled = 0;
    gHumanPlayers = 0;
    ScreenTest::TearDown();
  }

  static Window* Detail() { return GetScreenWindow(SCREEN_PLAYER_DETAIL); }
  // Null both when the screen has no window and when the window lacks the control, so a test can
  // ask for a button that may be gone.
  static Control* DetailControl(i32 id) { return Detail() ? Detail()->FindControl(id) : nullptr; }
  static void Forget() {
    gDrawnTexts.clear();
    gDrawnImages.clear();
  }
  // Everything drawn again now, after the journals are emptied.
  static void Redraw() {
    // The lists are emptied first, so that after the update they hold this one repaint and a text
    // drawn earlier cannot satisfy a check.
    Forget();
    InvalidateScreen();
    UpdateScreen(1, 0);
  }
  // The texts drawn on a page (a page's drawing context; -1 the screen's).
  static std::vector<std::string> TextsOn(i32 context) { return DrawnTextsOn(context); }
  static std::string JoinedOn(i32 context) { return JoinedDrawnTexts(context); }
  // Returns the ids that exist, so one comparison with the expected set finds a missing button as
  // well as one too many.
  static std::set<i32> Present(std::initializer_list<i32> ids) {
    std::set<i32> present;
    for (i32 id : ids)
      if (DetailControl(id)) present.insert(id);
    return present;
  }
  // Calls the screen's handler directly with an otherwise zeroed event, past the input queue, so
  // the effect is complete when it returns. The result is the handler's own, which some tests
  // check.
  static int Handle(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandlePlayerDetailScreen(&msg);
  }
  static Player* P(i32 id) { return GetPlayer(id); }

  // Companies up to `count` active, each named "Co<n>" after its index; every
  // company's last month's price 10, so that holdings rank by their size.
  static void ActiveCompanies(i32 count) {
    // The name uses the count before founding, so with three companies active the next is "Co3".
    while (CountActiveCompanies() < count) {
      const std::string name = "Co" + std::to_string(CountActiveCompanies());
      // The assertion also ends the loop: if founding failed, the count would stay put and the
      // loop would not finish. It leaves this helper only, and the calling test goes on.
      ASSERT_NE(FoundCompany(0, -1, name.c_str(), 500000), 0);
    }
    for (i32 i = 0; i < CountActiveCompanies(); ++i) GetActiveCompany(i)->lastMonthSharePrice = 10.0f;
  }
  // The length is bounded by the field, so a name that fills it without a terminator is not read
  // past its end.
  static std::string NameAt(i32 index) {
    const Company* c = GetActiveCompany(index);
    return std::string(c->name, strnlen(c->name, sizeof c->name));
  }
  // Holdings[i] = amounts[i] of the player, the rest none.
  static void Holdings(Player* player, std::initializer_list<i32> amounts) {
    // All 36 slots are cleared first, so that holdings from the fixture or an earlier step cannot
    // enter the ranking.
    for (i32 k = 0; k < 36; ++k) player->holdings[k] = 0;
    i32 i = 0;
    // Amounts go in by slot, zeros included: {0, 1000, -3000} leaves slot 0 empty, puts 1000 in
    // slot 1 and a short holding of 3000 in slot 2.
    for (i32 a : amounts) player->holdings[i++] = a;
  }
  // The company names drawn as holding rows on a page, in their order.
  static std::vector<std::string> RowNames(i32 context) {
    // Takes the texts at x 16 and passes over those beginning with {[HJR], the form in which a
    // row's value and percentage are drawn. What remains is the names, in drawing order.
    std::vector<std::string> names;
    for (const DrawnText& d : gDrawnTexts)
      if (d.context == context && d.x == 16 && d.text.rfind("{[HJR]", 0) != 0) names.push_back(d.text);
    return names;
  }
};

TEST(PlayerBookCurvature, TheTablesFollowTheirRunsAndStopAt320Columns) {
  const std::vector<i32> left = Expand(kLeftRuns), right = Expand(kRightRuns);
  // Fatal, because the loop below indexes both tables up to 319 and would read past a shorter one.
  ASSERT_EQ(left.size(), 320u);
  ASSERT_EQ(right.size(), 320u);
  for (i32 c = 0; c < 320; ++c) {
    EXPECT_EQ(PlayerPageLift(c, false), left[static_cast<size_t>(c)]) << "left column " << c;
    EXPECT_EQ(PlayerPageLift(c, true), right[static_cast<size_t>(c)]) << "right column " << c;
  }
  // Just before the table, just after it, and far out. The largest int shows that the range check
  // does not depend on arithmetic that could overflow.
  for (i32 c : {-1, 320, 400, INT_MAX}) {
    EXPECT_EQ(PlayerPageLift(c, false), 0) << c;
    EXPECT_EQ(PlayerPageLift(c, true), 0) << c;
  }
}

// One digit is padded with a zero (7 gives bigp07.imb). The refused cases sit directly outside the
// range at 0 and 41, and further out at 255 and -3.
TEST(PlayerBookCurvature, PortraitBanksAreNamedForPortraitsOneToForty) {
  char name[32];
  const struct {
    i32 portrait;
    const char* name;
  } kCases[] = {{1, "bigp01.imb"}, {7, "bigp07.imb"}, {10, "bigp10.imb"}, {40, "bigp40.imb"},
                {0, nullptr},      {41, nullptr},      {255, nullptr},      {-3, nullptr}};
  for (const auto& c : kCases) {
    const bool named = PlayerPortraitBankName(c.portrait, name, sizeof name);
    // The answer is checked apart from the text, because after a refusal the buffer is not
    // compared: it may hold anything, such as the name from the case before.
    EXPECT_EQ(named, c.name != nullptr) << c.portrait;
    if (c.name && named) {
      EXPECT_STREQ(name, c.name);
    }
  }
}

// A page whose only mark is one pixel in column c comes out with the mark
// raised by the table's entry for c, on both pages, past 320 columns not at all.
TEST_F(PlayerScreensTest, APageMarkIsRaisedByItsColumnsEntry) {
  const std::vector<i32> left = Expand(kLeftRuns), right = Expand(kRightRuns);
  // The largest lift is 10, so a mark at row 30 ends no higher than row 20 and stays on a page 40
  // rows high.
  const i32 width = 360, height = 40, markY = 30;
  for (bool onRight : {false, true}) {
    // Several of these lie at the edge of a run, where a table shifted by one column would show:
    // 32 and 33 around the first change on the left page, 319 and 320 around the end of the table.
    for (i32 c : {0, 32, 33, 124, 150, 200, 230, 265, 292, 300, 319, 320, 359}) {
      Surface page;
      InitSurface(&page, SURF_RAW, width, height, gEightBitMode);
      FillRect(&page, 0, 0, width, height, RgbToPixel(31, 31, 31), 0, 0, 0, 0, 0);
      const u32 ink = RgbToPixel(0, 0, 0);
      FillRect(&page, c, markY, 1, 1, ink, 0, 0, 0, 0, 0);
      BendPlayerPage(&page, onRight);
      // Column 150 falls in the left run of 2 and the right run of 3, so its mark is expected at
      // row 28 or 27. From column 320 on it stays at 30.
      const i32 want = c < 320 ? markY - (onRight ? right : left)[static_cast<size_t>(c)] : markY;
      i32 found = -1;
      for (i32 y = 0; y < height; ++y) {
        const size_t at = static_cast<size_t>(y * page.width + c);
        // Pixels are one byte wide in eight-bit mode and two bytes otherwise, so the index has to
        // be applied to the matching type.
        const u32 pixel = gEightBitMode ? static_cast<u8*>(page.pixels)[at] : static_cast<u16*>(page.pixels)[at];
        // The ink is masked to the pixel's width before comparing. The test on found keeps the
        // topmost match, so a mark smeared over several rows is reported at its highest one.
        if (pixel == (gEightBitMode ? (ink & 0xFF) : (ink & 0xFFFF)) && found < 0) found = y;
      }
      EXPECT_EQ(found, want) << (onRight ? "right" : "left") << " column " << c;
      // Each pass makes a fresh page, so its pixels are released here. The checks above are
      // non-fatal, so this line is reached even when one fails.
      FreeSurfacePixels(&page);
    }
  }
}

TEST_F(PlayerScreensTest, TheSecondSpreadShowsThe24LargestTwelveAPage) {
  ActiveCompanies(30);
  Player* local = P(LOCAL_PLAYER);
  Holdings(local, {});
  // With equal prices the rank follows the size: company 29 with 30000 is first and company 0 with
  // 1000 is last.
  for (i32 i = 0; i < 30; ++i) local->holdings[i] = 1000 * (i + 1);
  // The second spread is page 2, not 1, because the number counts single pages and a spread takes
  // two.
  SetPlayerBookPage(2);
  Redraw();
  std::vector<std::string> left, right;
  for (i32 i = 29; i >= 18; --i) left.push_back(NameAt(i));
  // The left page holds ranks 1 to 12 (companies 29 to 18) and the right page ranks 13 to 24 (17
  // to 6). Companies 5 to 0 fall off the end.
  for (i32 i = 17; i >= 6; --i) right.push_back(NameAt(i));
  EXPECT_EQ(RowNames(TAB_CONTEXT_PLAYER_LEFT), left);
  EXPECT_EQ(RowNames(TAB_CONTEXT_PLAYER_RIGHT), right);

  // With none, only the heads show on the second spread.
  Holdings(local, {});
  Redraw();
  // The whole list is compared, so an extra text such as an empty row would fail here too.
  EXPECT_EQ(TextsOn(TAB_CONTEXT_PLAYER_LEFT),
            (std::vector<std::string>{"{[HJC]T40}\n", "[U2]T227", "[U2]T228", "[U2]T229",
                                      "{[C7][U1]T303}"}));
  EXPECT_TRUE(TextsOn(TAB_CONTEXT_PLAYER_RIGHT).empty()) << JoinedOn(TAB_CONTEXT_PLAYER_RIGHT);
}

TEST_F(PlayerScreensTest, HoldingRowsShowValueAtTheSharePriceAndOneDecimalPercentages) {
  ActiveCompanies(3);
  Company* company = GetActiveCompany(1);
  // 1000 shares held out of 8000 make the 12.5% expected below, a figure that shows the decimal is
  // kept.
  company->shares = 8000;
  company->lastMonthSharePrice = 99.0f;  // the ranking's price, not the one shown
  Player* local = P(LOCAL_PLAYER);
  // One long and one short holding. At the ranking prices they are worth 99000 and -30000, so the
  // long one is expected first.
  Holdings(local, {0, 1000, -3000});
  SetPlayerBookPage(2);
  Redraw();
  // The expected value comes from the price function itself. Had the row used last month's 99, its
  // text would differ unless both prices came out alike.
  const f64 price = GetSharePrice(company, 0, 0);
  const Company* shorted = GetActiveCompany(2);
  const std::string row = "{[HJR][MR65][C3]" + MoneyText(1000 * price, MONEY_THOUSANDS) + "}{[HJR][MR0][C3]12.5%}";
  const std::vector<std::string> texts = TextsOn(TAB_CONTEXT_PLAYER_LEFT);
  EXPECT_NE(std::find(texts.begin(), texts.end(), row), texts.end()) << JoinedOn(TAB_CONTEXT_PLAYER_LEFT);
  // A short holding is below 1: its row is coloured 5.
  char percent[64];
  // The percentage is worked out from the company's own share count and formatted as the row does
  // it, so the expected text does not depend on the fixture's number of shares.
  FormatNumber(percent, sizeof percent, -3000.0 * 100.0 / shorted->shares, NUMBER_ONE_DECIMAL, 10, 1);
  const std::string shortRow = "{[HJR][MR65][C5]" +
                               MoneyText(-3000 * GetSharePrice(const_cast<Company*>(shorted), 0, 0), MONEY_THOUSANDS) +
                               "}{[HJR][MR0][C5]" + percent + "%}";
  EXPECT_NE(std::find(texts.begin(), texts.end(), shortRow), texts.end()) << JoinedOn(TAB_CONTEXT_PLAYER_LEFT);
  EXPECT_EQ(RowNames(TAB_CONTEXT_PLAYER_LEFT), (std::vector<std::string>{NameAt(1), NameAt(2)}));
}

// Each case changes the human count, the tools flag or the player shown, and compares the full set
// of buttons.
TEST_F(PlayerScreensTest, PageButtonsFollowPlayToolsAndPlayer) {
  const struct {
    const char* name;
    i32 player, humans, tools;
    std::set<i32> buttons;
  } kCases[] = {
      {"the local player alone", LOCAL_PLAYER, 1, 0, {PD_HOT_PROFILE, PD_HOT_PAGE_ON}},
      {"the local player with the tools", LOCAL_PLAYER, 1, 1, {PD_HOT_PROFILE, PD_HOT_CASH, PD_HOT_PAGE_ON}},
      {"another player", RIVAL, 1, 0, {PD_HOT_PAGE_ON}},
      {"another player with the tools", RIVAL, 1, 1, {PD_HOT_CASH, PD_HOT_PAGE_ON}},
      {"a session of two", LOCAL_PLAYER, 2, 0, {PD_HOT_PAGE_ON}},
  };
  for (const auto& c : kCases) {
    gHumanPlayers = c.humans;
    gToolsEnabled = c.tools;
    SelectDetailPlayer(c.player);
    // The page buttons are made while the pages are drawn. Removing the old ones and then
    // repainting gives the set for this case alone, without leftovers from the case before.
    ClearPlayerPageControls();
    Redraw();
    EXPECT_EQ(Present({PD_HOT_PROFILE, PD_HOT_PAGE_BACK, PD_HOT_PAGE_ON, PD_HOT_CASH}), c.buttons) << c.name;
  }
  // The second spread has its turn-back button alone; the first spread's go.
  SetPlayerBookPage(2);
  // Checked before the repaint on purpose: turning the page takes the first spread's buttons away
  // at once, whereas the turn-back button is looked for after the redraw.
  EXPECT_TRUE(Present({PD_HOT_PROFILE, PD_HOT_PAGE_ON, PD_HOT_CASH}).empty());
  Redraw();
  EXPECT_EQ(Present({PD_HOT_PROFILE, PD_HOT_PAGE_BACK, PD_HOT_PAGE_ON, PD_HOT_CASH}), std::set<i32>{PD_HOT_PAGE_BACK});
  // This control is hidden on the second spread, not removed, so it can be asked for its state
  // here.
  EXPECT_FALSE(DetailControl(PD_FIRST_SPREAD_MARK)->IsShown());
  // Back on the first spread, with the page sound.
  ClearJournals();
  // The click can be handled now because the redraw above made the turn-back button.
  Handle(MSG_CLICK, PD_HOT_PAGE_BACK);
  EXPECT_EQ(gPlayerBookPage, 0);
  EXPECT_TRUE(DetailControl(PD_FIRST_SPREAD_MARK)->IsShown());
  ASSERT_FALSE(Sounds().empty());
  EXPECT_EQ(Sounds().back().name, "paget61m.raw");
}

TEST_F(PlayerScreensTest, TheFirstSpreadShowsPortraitNameFortuneAndBiography) {
  Player* local = P(LOCAL_PLAYER);
  local->portrait = 7;
  local->cash = -2500000;
  // The percent sign shows that a name is drawn as plain text: passed through a format string, it
  // would not come out unchanged.
  strcpy(local->name, "100% Tester");
  strcpy(local->biography, "Born by the line");
  gGameState.MarginOption = 0;
  // The portrait was changed after the screen had opened, so its bank has to be loaded again
  // before the redraw.
  LoadPlayerPortraitBank(0);
  Redraw();
  const std::vector<std::string> left = TextsOn(TAB_CONTEXT_PLAYER_LEFT);
  EXPECT_NE(std::find(left.begin(), left.end(), "100% Tester"), left.end()) << JoinedOn(TAB_CONTEXT_PLAYER_LEFT);
  const std::string right = JoinedOn(TAB_CONTEXT_PLAYER_RIGHT);
  EXPECT_NE(right.find("{[HJL]T31:}{[HJR][C5]" + MoneyText(-2500000, MONEY_THOUSANDS) + " }"), std::string::npos)
      << right;
  EXPECT_NE(right.find("{[HJC]Born by the line}"), std::string::npos) << right;
  EXPECT_NE(right.find("T212"), std::string::npos) << right;  // he chairs Tester_Lines
  EXPECT_EQ(right.find("T2261"), std::string::npos) << right;
  // T2261 depends on this option: it was absent with 0 just above and must appear with 1.
  gGameState.MarginOption = 1;
  Redraw();
  EXPECT_NE(JoinedOn(TAB_CONTEXT_PLAYER_RIGHT).find("T2261"), std::string::npos);

  // A portrait outside 1..40 names no bank and draws none: only the frame
  // stands where the portrait and its frame stood.
  auto atPortrait = [] {
    // Counts the images drawn at (9, 45) on the left page in the latest repaint, adding 1 for each
    // match.
    i32 n = 0;
    for (const DrawnImage& d : gDrawnImages) n += d.context == TAB_CONTEXT_PLAYER_LEFT && d.x == 9 && d.y == 45;
    return n;
  };
  // Two images share the spot while portrait 7 is valid. After the change to 77 one is left.
  EXPECT_EQ(atPortrait(), 2);
  local->portrait = 77;
  LoadPlayerPortraitBank(0);
  Redraw();
  EXPECT_EQ(atPortrait(), 1);
}

TEST_F(PlayerScreensTest, WithoutASelectedPlayerThePagesGetNoCallbacks) {
  // The screen is left first, so that it is opened anew after the players are gone and has to
  // choose a selection from nothing.
  ChangeScreenMode(SCREEN_MAIN, 1);
  for (i32 n = 0; Player* p = GetPlayerByIndex(n); ++n) p->active = 0;
  // The players' own flags and the count of the active list are separate, so both are cleared to
  // leave a consistent game without players.
  gGameState.gActivePlayers.count = 0;
  ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
  EXPECT_EQ(gSelectedPlayerId, 0);
  for (i32 id : {PD_LEFT_PAGE, PD_RIGHT_PAGE})
    EXPECT_EQ(static_cast<Picture*>(DetailControl(id))->drawCallback, nullptr) << id;
  // And the list is empty with nothing selected.
  ChangeScreenMode(SCREEN_PLAYER_LIST, 1);
  auto* list = static_cast<ListBox*>(GetScreenWindow(SCREEN_PLAYER_LIST)->FindControl(PL_LIST));
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(list->itemCount, 0);
  EXPECT_EQ(list->selection, -1);
  EXPECT_EQ(gSelectedPlayerId, 0);
}

TEST_F(PlayerScreensTest, PreviousAndNextSkipInactivePlayersAndWrap) {
  // Collected in index order before anyone is taken out, so it still lists Rival afterwards.
  std::vector<i32> active;
  for (i32 n = 0; Player* p = GetPlayerByIndex(n); ++n)
    if (p->active) active.push_back(static_cast<i32>(p->id));
  ASSERT_GE(active.size(), 4u);
  // Leaves a gap between 4 and 6: next from the local player must reach Partner, and previous from
  // Partner must come back to 4.
  P(RIVAL)->active = 0;
  // Both ends are taken from the list made before Rival left, so the wrapping steps hold as long
  // as he stands at neither end.
  const i32 last = active.back(), first = active.front();
  const struct {
    i32 from, button, to;
  } kSteps[] = {{LOCAL_PLAYER, PD_NEXT, PARTNER}, {PARTNER, PD_PREVIOUS, LOCAL_PLAYER}, {last, PD_NEXT, first},
                {first, PD_PREVIOUS, last}};
  for (const auto& s : kSteps) {
    SelectDetailPlayer(s.from);
    Handle(MSG_CLICK, s.button);
    EXPECT_EQ(gSelectedPlayerId, s.to) << s.from << " " << s.button;
  }
  // One player alone steps to himself; none at all finds nobody.
  for (i32 id : active)
    if (id != PARTNER) P(id)->active = 0;
  // With a single active player the search goes all the way round and returns where it started.
  EXPECT_EQ(StepPlayer(PARTNER, 1), PARTNER);
  P(PARTNER)->active = 0;
  // With nobody active the answer is 0, which also shows that the search ends.
  EXPECT_EQ(StepPlayer(PARTNER, -1), 0);
}

TEST_F(PlayerScreensTest, ButtonsToOtherScreensExplainWhatIsMissing) {
  gGameState.RuleFlags[RULE_STOCK_MARKET] = 0;
  // Answers are queued before the command that opens the box, because the command does not return
  // until its box has been answered.
  AnswerBox("T23", MB_BUTTON_SINGLE);
  Handle(MSG_COMMAND, PD_STOCK);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes().back().text, "T23");
  EXPECT_EQ(gScreenMode, SCREEN_PLAYER_DETAIL);

  // A station of another company gives way to the local company's first.
  const Company* local = GetLocalCompany();
  ASSERT_NE(local, nullptr);
  gSelectedStationId = 5;  // Rivalton
  Handle(MSG_COMMAND, PD_STATION);
  EXPECT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  // Starting the search from 0 gives the company's first station, which is what replaces the
  // foreign one.
  EXPECT_EQ(gSelectedStationId, GetNextCompanyStation(local, 0));
  // The command has left the player screen, so it is opened again before the next one is sent.
  ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
  gSelectedStationId = 3;  // Eastfield, the local company's: kept
  Handle(MSG_COMMAND, PD_STATION);
  EXPECT_EQ(gSelectedStationId, 3);
  ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
  gSelectedTrainId = 1;  // Rival_Rail's
  Handle(MSG_COMMAND, PD_TRAIN);
  EXPECT_EQ(gScreenMode, SCREEN_TRAIN_DETAIL);
  EXPECT_EQ(gSelectedTrainId, GetNextCompanyTrain(local, 0));
  ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);

  // Without a local company there is nothing of its own to show.
  ClearJournals();
  gLocalCompanyId = 0;
  // Two answers are queued for two commands, and the boxes are then checked in the order in which
  // they opened.
  AnswerBox("T348", MB_BUTTON_SINGLE);
  AnswerBox("T349", MB_BUTTON_SINGLE);
  Handle(MSG_COMMAND, PD_STATION);
  Handle(MSG_COMMAND, PD_TRAIN);
  ASSERT_EQ(Boxes().size(), 2u);
  EXPECT_EQ(Boxes()[0].text, "T348");
  EXPECT_EQ(Boxes()[1].text, "T349");
  EXPECT_EQ(gScreenMode, SCREEN_PLAYER_DETAIL);
  // The company is put back before the remaining steps, which open other screens.
  gLocalCompanyId = 1;

  EXPECT_EQ(Handle(MSG_CLICK, PD_LIST), 1);
  EXPECT_EQ(gScreenMode, SCREEN_PLAYER_LIST);
  ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1);
  EXPECT_EQ(Handle(MSG_CLICK, PD_MAIN), 0);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
}

TEST_F(PlayerScreensTest, TheCashButtonTakesWholeNumbersWithinRange) {
  Player* local = P(LOCAL_PLAYER);
  // Spaces around the number are accepted, but trailing letters, an empty text and anything
  // outside 32 bits are refused. The limits are exact: 2147483648 is one too many, while
  // -2147483648 is still taken.
  const struct {
    const char* typed;
    bool taken;
    f64 cash;
  } kCases[] = {{"1234567", true, 1234567}, {" -250 ", true, -250},        {"12x", false, 0},
                {"", false, 0},             {"99999999999", false, 0},    {"2147483648", false, 0},
                {"-2147483648", true, -2147483648.0}};
  for (const auto& c : kCases) {
    // Starting each case from 500 lets a refusal show as an unchanged amount. The value listed for
    // a refused case is not used.
    local->cash = 500;
    EXPECT_EQ(SetPlayerCashFromText(local, c.typed), c.taken) << c.typed;
    EXPECT_EQ(local->cash, c.taken ? c.cash : 500) << c.typed;
  }
  // Through the box of the editing tools' button.
  gToolsEnabled = 1;
  local->cash = 100000;
  AnswerBox("T230", MB_BUTTON_FIRST, "1234567");
  Handle(MSG_CLICK, PD_HOT_CASH);
  EXPECT_EQ(local->cash, 1234567);
  // The box is confirmed but its text is refused, so the cash keeps the amount from the first box.
  AnswerBox("T230", MB_BUTTON_FIRST, "12x");
  Handle(MSG_CLICK, PD_HOT_CASH);
  EXPECT_EQ(local->cash, 1234567);
  gToolsEnabled = 0;
  Handle(MSG_CLICK, PD_HOT_CASH);
  // Still the two boxes from before: without the tools the last click opens none, even though the
  // event is sent directly to the handler.
  EXPECT_EQ(Boxes().size(), 2u);
}

TEST_F(PlayerScreensTest, PageTurnsThatMakeAndRemoveButtonsInsideRepaintsRunClean) {
  gToolsEnabled = 1;
  for (i32 turn = 0; turn < 6; ++turn) {
    Redraw();
    // Page 0 offers the button forward and page 2 the button back, so six turns go there and back
    // three times.
    const i32 button = gPlayerBookPage == 0 ? PD_HOT_PAGE_ON : PD_HOT_PAGE_BACK;
    Control* hot = DetailControl(button);
    ASSERT_NE(hot, nullptr) << turn;
    // Marks the button as hovered, so that the click removes a control which is still highlighted.
    // A stale id would otherwise outlive its button.
    OnPlayerTextButtonHover(button, 0, 1, 0, 0, 0, 0);
    EXPECT_EQ(gHoveredTabButton, button);
    UpdateScreen(1, 0);
    Handle(MSG_CLICK, button);
    // The button went with its page, and its highlight with it.
    EXPECT_EQ(DetailControl(button), nullptr);
    EXPECT_EQ(gHoveredTabButton, -1);
    Redraw();
    // A highlighted text carries [C8], so finding it after the turn would mean that the highlight
    // had passed to the new page.
    for (const DrawnText& d : gDrawnTexts) EXPECT_EQ(d.text.find("[C8]"), std::string::npos) << d.text;
    EXPECT_EQ(gPlayerBookPage, turn % 2 == 0 ? 2 : 0) << turn;
    // Changing the player does not turn the page back: turn 1 starts on page 2 with Partner shown
    // and ends on page 0.
    SelectDetailPlayer(turn % 2 ? LOCAL_PLAYER : PARTNER);
  }
}

// ---- The player list.

class PlayerListTest : public PlayerScreensTest {
 protected:
  // The base opens the player's book first and the list then replaces it, so the lists are emptied
  // once more afterwards.
  void SetUp() override {
    PlayerScreensTest::SetUp();
    ChangeScreenMode(SCREEN_PLAYER_LIST, 1);
    ASSERT_NE(List(), nullptr);
    Forget();
  }
  static ListBox* List() {
    Window* w = GetScreenWindow(SCREEN_PLAYER_LIST);
    return w ? static_cast<ListBox*>(w->FindControl(PL_LIST)) : nullptr;
  }
  // The card of a player drawn alone into a row at (40, 80).
  static void Card(i32 player) {
    // The row's drawing function is called directly, without a repaint, so the lists hold one card
    // and nothing of the window around it.
    Forget();
    DrawPlayerCard(PL_LIST, 0, "", player, 40, 80, 920, 146, 0);
  }
  // The bar between texts keeps a search from matching across the end of one text and the start of
  // the next.
  static std::string Drawn() {
    std::string all;
    for (const DrawnText& d : gDrawnTexts) all += d.text + "|";
    return all;
  }
};

TEST_F(PlayerListTest, RowsAreTheActivePlayersWithTheSelectedOneShown) {
  std::vector<i32> ids;
  for (i32 n = 0; n < CountActivePlayers(); ++n) ids.push_back(GetActivePlayer(n)->id);
  ASSERT_EQ(List()->itemCount, static_cast<i32>(ids.size()));
  for (i32 n = 0; n < List()->itemCount; ++n) EXPECT_EQ(List()->GetValue(n), ids[static_cast<size_t>(n)]);
  EXPECT_EQ(List()->GetValue(List()->selection), LOCAL_PLAYER);
  // Selecting a row selects its player; activating it opens his book.
  OnPlayerListSelect(0, PARTNER);
  EXPECT_EQ(gSelectedPlayerId, PARTNER);
  // A value of -1 stands for no row and clears the selection to 0.
  OnPlayerListSelect(0, -1);
  EXPECT_EQ(gSelectedPlayerId, 0);
  // The four cards take frames 2 to 5 in turn. With row 3 on top they show 5, 2, 3 and 4.
  OnPlayerRowsScrolled(3, 0);
  for (i32 i = 0; i < 4; ++i)
    EXPECT_EQ(static_cast<Picture*>(GetScreenWindow(SCREEN_PLAYER_LIST)->FindControl(PL_FIRST_CARD + i))->frame,
              (3 + i) % 4 + 2);
  // Selected again, because the step with -1 cleared it and the book opens on the selected player.
  gSelectedPlayerId = PARTNER;
  // The event is built here because the Handle helper sends to the book's handler, not to the
  // list's.
  InputEvent msg{};
  msg.type = MSG_COMMAND;
  msg.id = PL_LIST;
  HandlePlayerListScreen(&msg);
  EXPECT_EQ(gScreenMode, SCREEN_PLAYER_DETAIL);
  EXPECT_EQ(gSelectedPlayerId, PARTNER);
}

TEST_F(PlayerListTest, ACardShowsTheFourLargestHoldingsAndColoursNegativeCash) {
  ActiveCompanies(6);
  Player* rival = P(RIVAL);
  // The order by size is 2, 0, 4, 5, and then 3 and 1, which must not appear. The slots are
  // unsorted so that a card listing them in slot order would fail.
  Holdings(rival, {5000, 1000, 6000, 2000, 4000, 3000});
  for (i32 i = 0; i < 6; ++i) GetActiveCompany(i)->shares = 20000;
  rival->cash = -12000;
  rival->portrait = 12;
  gGameState.MarginOption = 0;
  Card(RIVAL);
  std::vector<std::string> rows;
  for (const DrawnText& d : gDrawnTexts)
    if (d.text.rfind("{[HJL]", 0) == 0 && d.x == 40 + 540) rows.push_back(d.text);
  EXPECT_EQ(rows, (std::vector<std::string>{"{[HJL]" + NameAt(2) + "}", "{[HJL]" + NameAt(0) + "}",
                                            "{[HJL]" + NameAt(4) + "}", "{[HJL]" + NameAt(5) + "}"}));
  const std::string drawn = Drawn();
  EXPECT_NE(drawn.find("{[HJR]30%}"), std::string::npos) << drawn;  // 6000 of 20000
  EXPECT_NE(drawn.find("{[HJL]T31:}{[HJR][C6]" + MoneyText(-12000, MONEY_THOUSANDS) + "}"), std::string::npos)
      << drawn;
  EXPECT_EQ(drawn.find("T2261"), std::string::npos) << drawn;
  // The portrait, from the small portraits' bank.
  ImageBank* portraits = gSharedBanks[13];
  ASSERT_NE(portraits, nullptr);
  // Matches each drawn image against entries 0 to 40 of the bank by pointer, so other images on
  // the card are ignored.
  auto portraitsDrawn = [portraits] {
    std::vector<ImageEntry*> drawn;
    for (const DrawnImage& d : gDrawnImages)
      for (i32 n = 0; n <= 40; ++n)
        if (d.entry == portraits->GetEntry(n)) drawn.push_back(d.entry);
    return drawn;
  };
  EXPECT_EQ(portraitsDrawn(), std::vector<ImageEntry*>{portraits->GetEntry(12)});
  gGameState.MarginOption = 1;
  rival->cash = 12000;
  Card(RIVAL);
  EXPECT_NE(Drawn().find("T2261"), std::string::npos) << Drawn();
  EXPECT_NE(Drawn().find("{[HJL]T31:}{[HJR][C0]" + MoneyText(12000, MONEY_THOUSANDS) + "}"), std::string::npos);
  // Nothing for -1, a player who has left, or a portrait outside 1..40.
  Card(-1);
  EXPECT_TRUE(gDrawnTexts.empty());
  // An invalid portrait suppresses the picture alone, whereas a player who has left, tested next,
  // leaves the card without any text.
  rival->portrait = 0;
  Card(RIVAL);
  EXPECT_TRUE(portraitsDrawn().empty());
  rival->active = 0;
  Card(RIVAL);
  EXPECT_TRUE(gDrawnTexts.empty());
}

// ---- The profile editor.

class ProfileTest : public PlayerScreensTest {
 protected:
  // The script works the box; a box that outlives it is cancelled.
  void Script() {
    // The observer is taken off, so the steps queued with Then have to work the box themselves.
    gMessageBoxObserver = nullptr;
    // If the steps run out of time, the fallback presses the second button. The editor then
    // returns, and the test fails on its checks instead of hanging.
    screentest::UseScript(3000, [this] { ClickControl(MB_BUTTON_SECOND); });
  }
  // Sets the caption and then posts a command carrying the field's id. The command goes through
  // the event queue, so it is handled after this step.
  static void Type(i32 field, const char* text) {
    SendGuiMessage(MSG_SET_CAPTION, field, reinterpret_cast<intptr_t>(text), 0);
    InputEvent event{};
    event.type = MSG_COMMAND;
    event.id = field;
    PostEvent(&event);
  }
  // Gives -1 when no portrait control is found, so a step that runs without an open box shows in
  // the list of frames.
  static i32 Frame() {
    auto* picture = static_cast<Picture*>(FindControl(PROFILE_PORTRAIT));
    return picture ? picture->frame : -1;
  }
  // Read in binary, so that two copies can be compared byte for byte. A missing file gives an
  // empty string, which the cancelling test rules out before it compares.
  static std::string PrefsFile() {
    std::ifstream in(std::string(tarn_prefsdir()) + "/fvn_zqc.cfg", std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
  }
};

TEST_F(ProfileTest, PortraitsWrapAroundBothWays) {
  P(LOCAL_PLAYER)->portrait = 1;
  Script();
  // Filled by steps that run inside EditPlayerProfile. The lambdas hold it by reference, so it has
  // to live until that call returns.
  std::vector<i32> frames;
  screentest::Then([&] { frames.push_back(Frame()); });
  screentest::Then([this] { ClickControl(PROFILE_PREVIOUS); });
  screentest::Then([&] { frames.push_back(Frame()); });
  screentest::Then([this] { ClickControl(PROFILE_NEXT); });
  screentest::Then([&] { frames.push_back(Frame()); });
  screentest::Then([this] { ClickControl(PROFILE_PREVIOUS); });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  // The call does not return until a button closes the box, which is why all its steps are queued
  // beforehand. The last step back goes from 1 to 40 again, and 40 is what gets stored.
  EXPECT_EQ(EditPlayerProfile(LOCAL_PLAYER), 1);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(frames, (std::vector<i32>{1, 40, 1}));
  EXPECT_EQ(P(LOCAL_PLAYER)->portrait, 40);

  // A portrait outside 1..40 opens as portrait 1.
  P(LOCAL_PLAYER)->portrait = 200;
  Script();
  frames.clear();
  screentest::Then([&] { frames.push_back(Frame()); });
  screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
  EXPECT_EQ(EditPlayerProfile(LOCAL_PLAYER), 0);
  EXPECT_EQ(frames, std::vector<i32>{1});
  // The box showed 1 in place of the invalid 200, but that correction must not reach the player
  // when the box is cancelled.
  EXPECT_EQ(P(LOCAL_PLAYER)->portrait, 200);
}

TEST_F(ProfileTest, CancellingChangesNothingWhateverWasTyped) {
  // A copy of the whole record, so that the comparison at the end notices a change to any field
  // and not just to those edited.
  const Player before = *P(LOCAL_PLAYER);
  // Written first, so that the file exists and matches the preferences in memory before the box is
  // opened.
  SavePreferences();
  const std::string prefsBefore = PrefsFile();
  ASSERT_FALSE(prefsBefore.empty());
  // The cast gives both list elements one type, as a braced list in a loop requires. Player 0
  // stands for the default profile.
  for (i32 player : {static_cast<i32>(LOCAL_PLAYER), 0}) {
    Script();
    screentest::Then([] { Type(PROFILE_NAME_FIELD, "Somebody Else"); });
    screentest::Then([] { Type(PROFILE_BIOGRAPHY_FIELD, "A new life"); });
    screentest::Then([this] { ClickControl(PROFILE_NEXT); });
    screentest::Then([this] { ClickControl(MB_BUTTON_SECOND); });
    EXPECT_EQ(EditPlayerProfile(player), 0) << player;
    EXPECT_TRUE(screentest::ScriptDone());
  }
  EXPECT_EQ(memcmp(&before, P(LOCAL_PLAYER), sizeof before), 0);
  EXPECT_EQ(PrefsFile(), prefsBefore);
}

TEST_F(ProfileTest, ConfirmingWritesThePlayerOrTheDefaultProfileAtOnce) {
  Script();
  screentest::Then([] { Type(PROFILE_NAME_FIELD, "Ada Tester"); });
  screentest::Then([] { Type(PROFILE_BIOGRAPHY_FIELD, "Laid the first mile"); });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  // The script is already queued, but its steps wait for the box, so this portrait is in place
  // when the box opens.
  P(LOCAL_PLAYER)->portrait = 3;
  EXPECT_EQ(EditPlayerProfile(LOCAL_PLAYER), 1);
  EXPECT_STREQ(P(LOCAL_PLAYER)->name, "Ada Tester");
  EXPECT_STREQ(P(LOCAL_PLAYER)->biography, "Laid the first mile");
  EXPECT_EQ(P(LOCAL_PLAYER)->portrait, 3);

  // A name of 40 characters keeps 30 in the default profile, and the file is written.
  gPreferences->portrait = 40;
  const std::string before = PrefsFile();
  Script();
  screentest::Then([] { Type(PROFILE_NAME_FIELD, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789abcd"); });
  screentest::Then([this] { ClickControl(PROFILE_NEXT); });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  EXPECT_EQ(EditPlayerProfile(0), 1);
  // The 26 letters and the digits 0 to 3 make the 30 characters that are kept.
  EXPECT_STREQ(gPreferences->playerName, "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123");
  EXPECT_EQ(gPreferences->portrait, 1);
  const std::string after = PrefsFile();
  EXPECT_NE(after, before);
  EXPECT_NE(after.find("ABCDEFGHIJKLMNOPQRSTUVWXYZ0123"), std::string::npos);

  // A player who left the game while the box was open is not written.
  Script();
  screentest::Then([] { Type(PROFILE_NAME_FIELD, "Ghost"); });
  // Runs between typing and confirming. The editor therefore has to look at the player again after
  // the box closes, and it answers 0 although the first button was pressed.
  screentest::Then([] { P(RIVAL)->active = 0; });
  screentest::Then([this] { ClickControl(MB_BUTTON_FIRST); });
  EXPECT_EQ(EditPlayerProfile(RIVAL), 0);
  EXPECT_STRNE(P(RIVAL)->name, "Ghost");
}

}  // namespace
