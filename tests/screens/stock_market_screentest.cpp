// The stock market screen on the fixture game (1841): Tester (player 4, the
// local player) chairs Tester_Lines (company 1); Rival_Rail (2) and
// New_Venture (4, founded 1841) trade too; Old_Union (3) is dissolved.
// Texts are numbered ("T<n>"), boxes are answered by script, the trade
// tests can be answered per company and flag by the test (CanBuyShares and
// CanSellShares are wrapped, screens.cmake), and every text and chart the
// screen draws is recorded.
#include <gtest/gtest.h>

#include <functional>
#include <map>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "byte_order.h"
#include "engine/language.h"
#include "gui/control.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/chart.h"
#include "screens/company_detail.h"
#include "screens/info_popups.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "screens/stock_market.h"
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/world_pools.h"

class Font;

namespace {

// The trade tests' answers by (active index, margin or short flag); a pair
// not in the table asks the real test.
std::map<std::pair<i32, i32>, i32> gBuyAnswers, gSellAnswers;

struct ChartCall {
  std::vector<i32> axes;
  std::vector<std::vector<f32>> values;
  i32 firstLabel, labelCount;
  f32 ratio;
  i32 leftFormat, rightFormat;
};
std::vector<ChartCall> gCharts;

}  // namespace

extern "C" i32 __real__Z12CanBuySharesP6Playeriii(Player*, i32, i32, i32);
extern "C" i32 __wrap__Z12CanBuySharesP6Playeriii(Player* player, i32 i, i32 margin, i32 n) {
  const auto answer = gBuyAnswers.find({i, margin ? 1 : 0});
  return answer != gBuyAnswers.end() ? answer->second : __real__Z12CanBuySharesP6Playeriii(player, i, margin, n);
}
extern "C" i32 __real__Z13CanSellSharesP6Playeriiii(Player*, i32, i32, i32, i32);
extern "C" i32 __wrap__Z13CanSellSharesP6Playeriiii(Player* player, i32 i, i32 shortSale, i32 limit, i32 n) {
  const auto answer = gSellAnswers.find({i, shortSale ? 1 : 0});
  return answer != gSellAnswers.end() ? answer->second
                                      : __real__Z13CanSellSharesP6Playeriiii(player, i, shortSale, limit, n);
}
extern "C" ChartPlot __real__Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii(
    Surface*, i32, i32, i32, i32, i32, const ChartSeries*, Font*, const char*, const char*, i32, i32, i32, f32, i32,
    i32);
extern "C" ChartPlot __wrap__Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii(
    Surface* s, i32 x, i32 y, i32 w, i32 h, i32 count, const ChartSeries* series, Font* font, const char* left,
    const char* right, i32 first, i32 step, i32 labels, f32 ratio, i32 leftFormat, i32 rightFormat) {
  ChartCall call{{}, {}, first, labels, ratio, leftFormat, rightFormat};
  for (i32 i = 0; i < count; ++i) {
    call.axes.push_back(series[i].axis);
    call.values.emplace_back(series[i].values, series[i].values + series[i].count);
  }
  gCharts.push_back(call);
  return __real__Z9DrawChartP7SurfaceiiiiiPK11ChartSeriesP4FontPKcS7_iiifii(
      s, x, y, w, h, count, series, font, left, right, first, step, labels, ratio, leftFormat, rightFormat);
}

namespace {

enum : i32 { LOCAL_PLAYER = 4, YEAR = 1841 };

// Run inside the next warning box, before its scripted answer is read.
std::function<void()> gInsideBox;
void (*gSupportObserver)(Window*, const char*, i32) = nullptr;
void ObserveBox(Window* box, const char* text, i32 style) {
  if (gInsideBox) {
    auto inside = std::move(gInsideBox);
    gInsideBox = nullptr;
    inside();
  }
  gSupportObserver(box, text, style);
}

class StockMarketTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    ASSERT_EQ(gGameState.Date.year, YEAR);
    ASSERT_EQ(gLocalPlayerId, LOCAL_PLAYER);
    gStockScreen = StockScreenState{};
    gGameState.RuleFlags[RULE_STOCK_MARKET] = 1;
    gGameState.MarginOption = 0;
    gBuyAnswers.clear();
    gSellAnswers.clear();
    gSupportObserver = gMessageBoxObserver;
    gMessageBoxObserver = ObserveBox;
    ChangeScreenMode(SCREEN_STOCK_DETAIL, 1);
    ASSERT_NE(Stock(), nullptr);
    Redraw();
    ClearJournals();
  }
  void TearDown() override {
    gMessageBoxObserver = gSupportObserver;
    gInsideBox = nullptr;
    gBuyAnswers.clear();
    gSellAnswers.clear();
    ScreenTest::TearDown();
  }

  static Window* Stock() { return GetScreenWindow(SCREEN_STOCK_DETAIL); }
  static Control* StockControl(i32 id) { return Stock() ? Stock()->FindControl(id) : nullptr; }

  static void Redraw() {
    gDrawnTexts.clear();
    gCharts.clear();
    InvalidateScreen();
    UpdateScreen(1, 0);
  }

  static int Handle(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandleStockDetailScreen(&msg);
  }

  static std::set<i32> Present(i32 first, i32 last) {
    std::set<i32> present;
    for (i32 id = first; id <= last; ++id)
      if (StockControl(id)) present.insert(id);
    return present;
  }

  static bool Drew(const std::string& text) {
    for (const DrawnText& d : gDrawnTexts)
      if (d.text.find(text) != std::string::npos) return true;
    return false;
  }

  static i32 IndexOf(i32 companyId) { return GetCompanyIndex(GetCompany(companyId)); }

  std::vector<std::vector<u8>> Trades() const {
    std::vector<std::vector<u8>> out;
    for (const auto& c : Commands())
      if (LoadLeI32(c.data()) == CMD_TRADE_STOCK) out.push_back(c);
    return out;
  }
  // The payload of trade n: player, company, direction, flag; the size must be 16.
  std::vector<u8> TradePayload(size_t n) const {
    const auto trades = Trades();
    if (n >= trades.size() || trades[n].size() != 16 || LoadLeI32(trades[n].data() + 4) != 16) return {};
    return std::vector<u8>(trades[n].begin() + 12, trades[n].end());
  }

};

TEST(StockMarketLayout, RowsAndHeaderFollowThePlayersAndMarginTrading) {
  const struct {
    i32 players, margin, rows, header;
  } kCases[] = {
      {1, 0, 6, 90},  {16, 0, 6, 90},  {16, 1, 5, 131}, {2, 1, 5, 131}, {17, 0, 5, 131},
      {24, 1, 5, 131}, {25, 0, 4, 172}, {32, 1, 4, 172},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(std::to_string(c.players) + " players, margin " + std::to_string(c.margin));
    EXPECT_EQ(StockRowsPerPage(c.players, c.margin), c.rows);
    EXPECT_EQ(StockHeaderHeight(c.players, c.margin), c.header);
  }
}

TEST(StockMarketLayout, PortraitsFillRowsOfEightOrFewer) {
  // Players in rows of at most eight, the block centred; eight or fewer lowered by 20.
  const struct {
    i32 i, n, x, y;
  } kCases[] = {
      {0, 17, 301, 8},  {5, 17, 486, 8},  {6, 17, 301, 48}, {16, 17, 449, 88},  // 3 rows of 6
      {0, 8, 264, 28},  {7, 8, 523, 28},                                        // one row of 8
      {0, 1, 393, 28},  {0, 32, 264, 8},  {31, 32, 523, 128},                   // one alone; 4 rows of 8
  };
  for (const auto& c : kCases) {
    i32 x = 0, y = 0;
    StockPortraitPlace(c.i, c.n, &x, &y);
    EXPECT_EQ(std::make_pair(x, y), std::make_pair(c.x, c.y)) << "player " << c.i << " of " << c.n;
  }
}

TEST(StockMarketLayout, ChartSeriesTakeTheirAxesByGroup) {
  const struct {
    i32 toggles[STOCK_CHART_SERIES];
    i32 axis[STOCK_CHART_SERIES];
    f32 ratio;
    i32 left, right;
  } kCases[] = {
      {{1, 0, 0, 1, 0, 0}, {0, -1, -1, 1, -1, -1}, 0.1f, 0, 0},   // the defaults: groups 0 and 1 tied
      {{1, 1, 1, 1, 1, 1}, {0, 0, 1, 1, 2, 2}, 0.1f, 0, 0},       // groups 2 and 3 on their own scales
      {{0, 0, 1, 0, 1, 1}, {-1, -1, 0, -1, 1, 2}, 0.0f, 0, 0},    // group 1 first: nothing tied
      {{0, 0, 0, 0, 1, 1}, {-1, -1, -1, -1, 0, 1}, 0.0f, 0, 1},   // the percentage on the right
      {{0, 0, 0, 0, 0, 1}, {-1, -1, -1, -1, -1, 0}, 0.0f, 1, -1}, // alone on the left
      {{1, 0, 0, 0, 0, 1}, {0, -1, -1, -1, -1, 1}, 0.0f, 0, 1},
      {{0, 1, 0, 0, 0, 0}, {-1, 0, -1, -1, -1, -1}, 0.0f, 0, -1},
      {{0, 0, 0, 0, 0, 0}, {-1, -1, -1, -1, -1, -1}, 0.0f, -1, -1},
  };
  for (const auto& c : kCases) {
    const StockChartPlan plan = PlanStockChart(c.toggles);
    std::string name;
    for (i32 t : c.toggles) name += std::to_string(t);
    SCOPED_TRACE("toggles " + name);
    EXPECT_EQ(std::vector<i32>(plan.axis, plan.axis + STOCK_CHART_SERIES),
              std::vector<i32>(c.axis, c.axis + STOCK_CHART_SERIES));
    EXPECT_EQ(plan.ratio, c.ratio);
    EXPECT_EQ(plan.leftFormat, c.left);
    EXPECT_EQ(plan.rightFormat, c.right);
  }
  // Years charted: at least 2, at most 10.
  EXPECT_EQ(StockChartYears(1841, 1841), 2);
  EXPECT_EQ(StockChartYears(1839, 1841), 3);
  EXPECT_EQ(StockChartYears(1830, 1841), 10);
}

TEST_F(StockMarketTest, ShowsTheLocalPlayersPageWithItsPortraitsAndSubPages) {
  EXPECT_EQ(gStockScreen.shownPlayer, LOCAL_PLAYER);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_PLAYER_PAGE);
  EXPECT_EQ(gStockScreen.rowsPerPage, StockRowsPerPage(CountActivePlayers(), 0));
  EXPECT_EQ(dynamic_cast<Picture*>(StockControl(SM_TAB_HEADER))->frame, 3);
  EXPECT_TRUE(StockControl(SM_PLAYER_PAGE_MARK)->IsShown());
  // Every active player's portrait, tagged with him; the frame on the local one.
  const i32 players = CountActivePlayers();
  ASSERT_GE(players, 4);
  const Control* page = StockControl(SM_PAGE);
  for (i32 i = 0; i < players; ++i) {
    const Player* player = GetActivePlayer(i);
    const auto* portrait = dynamic_cast<Picture*>(StockControl(SM_PORTRAIT + i));
    ASSERT_NE(portrait, nullptr) << i;
    EXPECT_EQ(static_cast<u16>(portrait->rec.objectKind), INFO_PLAYER);
    EXPECT_EQ(portrait->rec.objectId, player->id);
    EXPECT_EQ(portrait->frame, player->portrait >= 1 && player->portrait <= 40 ? player->portrait : -1);
    EXPECT_EQ(std::string(portrait->statusText ? portrait->statusText : ""), "T234 " + std::string(player->name));
    i32 x = 0, y = 0;
    StockPortraitPlace(i, players, &x, &y);
    EXPECT_EQ(portrait->ScreenLeft(), page->ScreenLeft() + x);
    EXPECT_EQ(portrait->ScreenTop(), page->ScreenTop() + y);
    if (player->id == LOCAL_PLAYER) {
      const Control* frame = StockControl(SM_SHOWN_FRAME);
      ASSERT_NE(frame, nullptr);
      EXPECT_EQ(frame->ScreenLeft(), portrait->ScreenLeft() - 1);
      EXPECT_EQ(frame->ScreenTop(), portrait->ScreenTop() - 3);
      // The frame is drawn first: the portrait lies on its mount.
      bool under = false;
      for (const Control* c = frame->next; c; c = c->next) under = under || c == portrait;
      EXPECT_TRUE(under);
    }
  }
  EXPECT_EQ(StockControl(SM_PORTRAIT + players), nullptr);
  // The rows: the three active companies, each with a company hot spot tagged with it.
  ASSERT_EQ(CountActiveCompanies(), 3);
  for (i32 k = 0; k < 3; ++k) {
    const Control* spot = StockControl(SM_COMPANY_SPOT + k);
    ASSERT_NE(spot, nullptr);
    EXPECT_EQ(spot->rec.objectKind, INFO_COMPANY);
    EXPECT_EQ(spot->rec.objectId, GetActiveCompany(k)->id);
    EXPECT_NE(StockControl(SM_COMPANY + k), nullptr);
    EXPECT_TRUE(Drew(std::string(GetActiveCompany(k)->name)));
  }
  EXPECT_EQ(StockControl(SM_COMPANY_SPOT + 3), nullptr);
  // Sub-pages by rows per page: one page of three rows, then fewer rows a page.
  const struct {
    i32 rows, pages;
  } kPages[] = {{6, 1}, {3, 1}, {2, 2}, {1, 3}};
  for (const auto& c : kPages) {
    gStockScreen.rowsPerPage = c.rows;
    EXPECT_EQ(CountStockSubPages(), c.pages) << c.rows << " rows";
  }
  gStockScreen.pageKind = STOCK_COMPANY_PAGE;
  EXPECT_EQ(CountStockSubPages(), 3);
}

TEST_F(StockMarketTest, GermanTextsMoveTheirColumns) {
  // Where the column heads start on the page, in English and in German.
  const struct {
    const char* head;
    i32 english, german;
  } kHeads[] = {{"T41", 20, 20}, {"T43", 208, 180}, {"T44", 269, 233}, {"T45", 340, 328}, {"T46", 448, 448}};
  const i32 left = StockControl(SM_PAGE)->ScreenLeft();
  for (i32 language : {0, 1}) {
    gLanguage = language;
    Redraw();
    for (const auto& h : kHeads) {
      i32 x = -1;
      for (const DrawnText& d : gDrawnTexts)
        if (d.text == std::string("[U2]") + h.head) x = d.x - left;
      EXPECT_EQ(x, language ? h.german : h.english) << h.head << " in language " << language;
    }
  }
  gLanguage = 0;
}

TEST_F(StockMarketTest, TradeButtonsStandWhereTheTestsPass) {
  const i32 a = 0, b = 1, c = 2;
  gBuyAnswers = {{{a, 0}, 1}, {{a, 1}, 1}, {{b, 0}, 0}, {{b, 1}, 1}, {{c, 0}, 0}, {{c, 1}, 0}};
  gSellAnswers = {{{a, 0}, 0}, {{a, 1}, 0}, {{b, 0}, 1}, {{b, 1}, 1}, {{c, 0}, 0}, {{c, 1}, 1}};
  gGameState.MarginOption = gGameState.ShortOption = 1;
  ClearStockPageControls();
  Redraw();
  EXPECT_EQ(Present(SM_BUY, SM_BUY + 7), (std::set<i32>{SM_BUY + a, SM_BUY + b}));
  EXPECT_EQ(Present(SM_SELL, SM_SELL + 7), (std::set<i32>{SM_SELL + b, SM_SELL + c}));
  EXPECT_EQ(Present(SM_COMPANY, SM_COMPANY + 7), (std::set<i32>{SM_COMPANY, SM_COMPANY + 1, SM_COMPANY + 2}));
  // Plain trades read plainly; a margin buy and a short sale in brackets, with their own status texts.
  auto status = [](i32 id) {
    const Control* control = StockControl(id);
    return std::string(control && control->statusText ? control->statusText : "");
  };
  EXPECT_EQ(status(SM_BUY + a), "T306");
  EXPECT_EQ(status(SM_BUY + b), "T2160");
  EXPECT_EQ(status(SM_SELL + b), "T308");
  EXPECT_EQ(status(SM_SELL + c), "T2161");
  EXPECT_TRUE(Drew("(T305)"));
  EXPECT_TRUE(Drew("(T307)"));
  // Another player's page has no trade buttons.
  const Player* other = GetActivePlayer(0)->id == LOCAL_PLAYER ? GetActivePlayer(1) : GetActivePlayer(0);
  gStockScreen.shownPlayer = other->id;
  ClearStockPageControls();
  Redraw();
  EXPECT_TRUE(Present(SM_BUY, SM_SELL + 7).empty());
  EXPECT_EQ(Present(SM_COMPANY, SM_COMPANY + 7).size(), 3u);
  // The button under the pointer is drawn highlighted; leaving another one changes nothing.
  OnStockTextButtonHover(SM_COMPANY + 1, 0, 1, 0, 0, 0, 0);
  OnStockTextButtonHover(SM_COMPANY, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(gHoveredTabButton, SM_COMPANY + 1);
  Redraw();
  EXPECT_TRUE(Drew("{[C8][U1]T309}"));
  OnStockTextButtonHover(SM_COMPANY + 1, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(gHoveredTabButton, -1);
  Redraw();
  EXPECT_FALSE(Drew("[C8]"));
}

TEST_F(StockMarketTest, MarginAndShortTradesAskOncePerRunAndPostTheirBytes) {
  const i32 second = GetActiveCompany(1)->id;
  gBuyAnswers = {{{1, 0}, 0}, {{1, 1}, 1}, {{0, 0}, 1}};
  gSellAnswers = {{{1, 0}, 0}, {{1, 1}, 1}};
  // The warning's second button posts nothing; the warning is not asked again.
  AnswerBox("T2262", MB_BUTTON_SECOND);
  BuyStockLot(1);
  EXPECT_TRUE(Trades().empty());
  BuyStockLot(1);
  ASSERT_EQ(Trades().size(), 1u);
  EXPECT_EQ(TradePayload(0), (std::vector<u8>{LOCAL_PLAYER, static_cast<u8>(second), 1, 1}));
  // A short sale asks with its own text; the first button sells.
  AnswerBox("T2263", MB_BUTTON_FIRST);
  SellStockLot(1);
  ASSERT_EQ(Trades().size(), 2u);
  EXPECT_EQ(TradePayload(1), (std::vector<u8>{LOCAL_PLAYER, static_cast<u8>(second), 0xFF, 1}));
  SellStockLot(1);
  ASSERT_EQ(Trades().size(), 3u);
  EXPECT_EQ(Boxes().size(), 2u);
  // A plain buy asks nothing and posts flag 0, with its sound after stopping both trade sounds.
  ClearJournals();
  BuyStockLot(0);
  ASSERT_EQ(Trades().size(), 1u);
  EXPECT_EQ(TradePayload(0), (std::vector<u8>{LOCAL_PLAYER, static_cast<u8>(GetActiveCompany(0)->id), 1, 0}));
  EXPECT_EQ(Sounds(), (std::vector<screentest::Sound>{{"STOCS61m.raw", 0, 0, true},
                                                       {"stock61m.raw", 0, 0, true},
                                                       {"STOCS61m.raw", 0, 82, false}}));
  EXPECT_TRUE(Boxes().empty());
  // The warnings stay shown when the screen is left and shown again.
  ChangeScreenMode(SCREEN_MAIN, 1);
  ChangeScreenMode(SCREEN_STOCK_DETAIL, 1);
  EXPECT_EQ(gStockScreen.marginWarningShown, 1);
  EXPECT_EQ(gStockScreen.shortWarningShown, 1);
}

TEST_F(StockMarketTest, AClickWhoseTradeNoLongerPassesPostsNothing) {
  // No longer possible at the click.
  gBuyAnswers = {{{0, 0}, 0}, {{0, 1}, 0}};
  gSellAnswers = {{{0, 0}, 0}, {{0, 1}, 0}};
  EXPECT_EQ(Handle(MSG_CLICK, SM_BUY), 1);
  EXPECT_EQ(Handle(MSG_CLICK, SM_SELL), 1);
  EXPECT_TRUE(Trades().empty());
  // The company dissolved while the warning box is open: its id names nothing active after.
  Company* second = GetActiveCompany(1);
  gBuyAnswers = {{{1, 0}, 0}, {{1, 1}, 1}};
  gInsideBox = [second] { DissolveCompany(second, 0); };
  AnswerBox("T2262", MB_BUTTON_FIRST);
  BuyStockLot(1);
  EXPECT_EQ(Boxes().size(), 1u);
  EXPECT_FALSE(second->active);
  EXPECT_TRUE(Trades().empty());
}

TEST_F(StockMarketTest, TradesAndDissolutionsReachTheScreenOnlyWhileItShows) {
  // A real trade: Tester buys a lot of his own company.
  Player* tester = GetPlayer(LOCAL_PLAYER);
  tester->cash = 1.0e9;
  const i32 index = IndexOf(1);
  ClearStockPageControls();
  Redraw();
  ASSERT_NE(StockControl(SM_BUY + index), nullptr);
  const i32 before = tester->holdings[index];
  EXPECT_EQ(Handle(MSG_CLICK, SM_BUY + index), 1);
  EXPECT_GT(tester->holdings[index], before);
  EXPECT_TRUE(Present(SM_PREVIOUS, SM_PAGE_CONTROLS_LAST).empty());
  Redraw();
  EXPECT_NE(StockControl(SM_BUY + index), nullptr);
  char shares[32];
  FormatNumber(shares, sizeof shares, tester->holdings[index], NUMBER_WHOLE, 7, 1);
  EXPECT_TRUE(Drew(shares));
  // A company dissolved while its page shows sends the screen to the player page.
  SetStockPage(STOCK_COMPANY_PAGE, 0);
  SetStockSubPage(2);
  Redraw();
  ASSERT_NE(StockControl(SM_TOGGLE), nullptr);
  DissolveCompany(GetActiveCompany(2), 0);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_PLAYER_PAGE);
  EXPECT_EQ(gStockScreen.subPage, 0);
  EXPECT_EQ(dynamic_cast<Picture*>(StockControl(SM_TAB_HEADER))->frame, 3);
  // Elsewhere neither call-back touches the screen's state.
  SetStockPage(STOCK_COMPANY_PAGE, 0);
  SetStockSubPage(1);
  ChangeScreenMode(SCREEN_MAIN, 1);
  RefreshStockMarketPage();
  DissolveCompany(GetActiveCompany(1), 0);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_COMPANY_PAGE);
  EXPECT_EQ(gStockScreen.subPage, 1);
}

TEST_F(StockMarketTest, CompanyHotSpotsFollowTheRowsShown) {
  gStockScreen.rowsPerPage = 1;
  SetStockSubPage(1);
  Redraw();
  ASSERT_NE(StockControl(SM_COMPANY_SPOT), nullptr);
  EXPECT_EQ(StockControl(SM_COMPANY_SPOT)->rec.objectId, GetActiveCompany(1)->id);
  EXPECT_EQ(Present(SM_COMPANY_SPOT, SM_COMPANY_SPOTS_LAST), (std::set<i32>{SM_COMPANY_SPOT}));
  // Another player's page: made again, for the same rows.
  const Player* other = GetActivePlayer(0)->id == LOCAL_PLAYER ? GetActivePlayer(1) : GetActivePlayer(0);
  const i32 n = GetPlayerIndex(other);
  EXPECT_EQ(Handle(MSG_CLICK, SM_PORTRAIT + n), 1);
  EXPECT_EQ(gStockScreen.shownPlayer, other->id);
  EXPECT_TRUE(Present(SM_COMPANY_SPOT, SM_COMPANY_SPOTS_LAST).empty());
  Redraw();
  EXPECT_EQ(StockControl(SM_COMPANY_SPOT)->rec.objectId, GetActiveCompany(1)->id);
  EXPECT_NE(StockControl(SM_PORTRAIT + n), nullptr);
  EXPECT_EQ(StockControl(SM_SHOWN_FRAME)->ScreenLeft(), StockControl(SM_PORTRAIT + n)->ScreenLeft() - 1);
}

TEST_F(StockMarketTest, TheCompanyPageChartsTheToggledStatistics) {
  // The company button of row 2 opens that company's page.
  EXPECT_EQ(Handle(MSG_CLICK, SM_COMPANY + 2), 1);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_COMPANY_PAGE);
  EXPECT_EQ(gStockScreen.subPage, 2);
  EXPECT_EQ(dynamic_cast<Picture*>(StockControl(SM_TAB_HEADER))->frame, 4);
  EXPECT_FALSE(StockControl(SM_PLAYER_PAGE_MARK)->IsShown());
  Company* young = GetActiveCompany(2);
  ASSERT_EQ(young->foundingYear, YEAR);
  Redraw();
  ASSERT_EQ(gCharts.size(), 1u);
  // The defaults (series 0 and 3); a company founded this year charts 2 points.
  EXPECT_EQ(gCharts[0].axes, (std::vector<i32>{0, 1}));
  EXPECT_EQ(gCharts[0].firstLabel, YEAR - 1);
  EXPECT_EQ(gCharts[0].labelCount, 2);
  EXPECT_EQ(gCharts[0].ratio, 0.1f);
  for (const auto& values : gCharts[0].values) EXPECT_EQ(values.size(), 2u);
  EXPECT_EQ(StockControl(SM_COMPANY_SPOT)->rec.objectId, young->id);
  for (i32 i = 0; i < STOCK_CHART_SERIES; ++i) EXPECT_NE(StockControl(SM_TOGGLE + i), nullptr);
  // Every toggle on, then the percentage alone (scaled by 100), then none.
  for (i32 i : {1, 2, 4, 5}) Handle(MSG_CLICK, SM_TOGGLE + i);
  SetStockSubPage(0);
  Redraw();
  Company* old = GetActiveCompany(0);
  ASSERT_EQ(gCharts.size(), 1u);
  EXPECT_EQ(gCharts[0].axes, (std::vector<i32>{0, 0, 1, 1, 2, 2}));
  EXPECT_EQ(gCharts[0].labelCount, 10);
  EXPECT_EQ(gCharts[0].firstLabel, YEAR - 9);
  for (i32 i : {0, 1, 2, 3, 4}) Handle(MSG_CLICK, SM_TOGGLE + i);
  Redraw();
  ASSERT_EQ(gCharts.size(), 1u);
  ASSERT_EQ(gCharts[0].values.size(), 1u);
  EXPECT_EQ(gCharts[0].leftFormat, CHART_FORMAT_PERCENT);
  EXPECT_EQ(gCharts[0].values[0].back(), static_cast<f32>(GetCompanyStatisticInYear(old, YEAR, 5) * 100.0));
  Handle(MSG_CLICK, SM_TOGGLE + 5);
  Redraw();
  ASSERT_EQ(gCharts.size(), 1u);
  EXPECT_TRUE(gCharts[0].axes.empty());
  EXPECT_EQ(gCharts[0].leftFormat, -1);
  // The largest holder's hot spot shows his player page.
  const Control* holder = StockControl(SM_PORTRAIT);
  ASSERT_NE(holder, nullptr);
  EXPECT_EQ(holder->rec.objectKind, INFO_PLAYER);
  const i32 holderId = holder->rec.objectId;
  EXPECT_EQ(Handle(MSG_CLICK, SM_PORTRAIT), 1);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_PLAYER_PAGE);
  EXPECT_EQ(gStockScreen.shownPlayer, holderId);
}

TEST_F(StockMarketTest, LeavingAndComingBackKeepsTheBookButShowsTheLocalPlayer) {
  Handle(MSG_COMMAND, SM_COMPANY_TAB);
  SetStockSubPage(1);
  Handle(MSG_CLICK, SM_TOGGLE + 2);
  gStockScreen.shownPlayer = 5;
  EXPECT_EQ(Handle(MSG_CLICK, SM_MAIN), 0);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
  ChangeScreenMode(SCREEN_STOCK_DETAIL, 1);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_COMPANY_PAGE);
  EXPECT_EQ(gStockScreen.subPage, 1);
  EXPECT_EQ(std::vector<i32>(gStockScreen.chartToggles, gStockScreen.chartToggles + 6),
            (std::vector<i32>{1, 0, 1, 1, 0, 0}));
  EXPECT_EQ(gStockScreen.shownPlayer, LOCAL_PLAYER);
  EXPECT_EQ(dynamic_cast<Picture*>(StockControl(SM_TAB_HEADER))->frame, 4);
  // Without active companies the company tab is refused with text 351.
  Handle(MSG_COMMAND, SM_PLAYER_TAB);
  while (CountActiveCompanies() > 0) DissolveCompany(GetActiveCompany(0), 0);
  AnswerBox("T351", MB_BUTTON_SINGLE);
  Handle(MSG_COMMAND, SM_COMPANY_TAB);
  EXPECT_EQ(gStockScreen.pageKind, STOCK_PLAYER_PAGE);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, 1);
}

}  // namespace
