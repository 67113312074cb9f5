// The company screens on the fixture game (1841): Tester_Lines (company 1,
// the local company, founded 1830, twenty bonds, chaired by the local
// player 4), Rival_Rail (2, chaired by the computer player 5), Old_Union
// (3, dissolved by a merger) and New_Venture (4, founded 1841, chaired by
// the computer player 7). Texts are numbered ("T<n>"), boxes are answered by
// script, and every text the screens draw is recorded (DrawText is wrapped,
// screens.cmake) with the page it was drawn on.
#include <gtest/gtest.h>

#include <algorithm>
#include <climits>
#include <regex>
#include <set>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/hot_spot.h"
#include "gui/list_box.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/company_list.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

// Every text drawn, with the drawing context of the page it went to (-1 for
// the screen's other drawing) and its box.
using Drawn = DrawnText;
static std::vector<Drawn>& gDrawn = gDrawnTexts;

namespace {

enum : i32 { LOCAL_PLAYER = 4, YEAR = 1841 };

class CompanyScreensTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    ASSERT_EQ(gGameState.Date.year, YEAR);
    ASSERT_EQ(gLocalPlayerId, LOCAL_PLAYER);
    ASSERT_EQ(gLocalCompanyId, 1);
    gSelectedCompanyId = 1;
    gCompanyScreenTab = 0;
    gCompanyScreenPage = 0;
    ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
    ASSERT_NE(Detail(), nullptr);
    ClearJournals();
    gDrawn.clear();
  }
  void TearDown() override {
    gToolsEnabled = 0;
    ScreenTest::TearDown();
  }

  static Window* Detail() { return GetScreenWindow(SCREEN_COMPANY_DETAIL); }
  static Control* DetailControl(i32 id) { return Detail() ? Detail()->FindControl(id) : nullptr; }

  // Everything drawn again now.
  static void Redraw() {
    InvalidateScreen();
    UpdateScreen(1, 0);
  }

  // The book on a company, tab and spread, drawn.
  static void Show(i32 company, i32 tab, i32 page) {
    SelectCompanyForDetail(company);
    SetCompanyScreenTab(tab, 0);
    SetCompanyScreenPage(page, 1);
    gDrawn.clear();
    Redraw();
  }

  // Which of the ids are page controls now.
  static std::set<i32> Present(std::initializer_list<i32> ids) {
    std::set<i32> present;
    for (i32 id : ids)
      if (DetailControl(id)) present.insert(id);
    return present;
  }

  static std::set<i32> RepayHotSpots() {
    std::set<i32> present;
    for (i32 id = CD_HOT_REPAY; id < CD_HOT_REPAY + static_cast<i32>(MAX_COMPANY_BONDS); ++id)
      if (DetailControl(id)) present.insert(id - CD_HOT_REPAY);
    return present;
  }

  // The texts drawn on a page (a page's drawing context; -1 the screen's).
  static std::vector<std::string> TextsOn(i32 context) { return DrawnTextsOn(context); }
  static std::string JoinedOn(i32 context) { return JoinedDrawnTexts(context); }

  static int Handle(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandleCompanyDetailScreen(&msg);
  }

  // The commands of one type the executor saw.
  std::vector<std::vector<u8>> CommandsOfType(i32 type) const {
    std::vector<std::vector<u8>> out;
    for (const auto& c : Commands())
      if (LoadLeI32(c.data()) == type) out.push_back(c);
    return out;
  }

  static void Hold(i32 player, Company* company, f64 fraction) {
    Player* p = GetPlayer(player);
    p->holdings[GetCompanyIndex(company)] = static_cast<i32>(company->shares * fraction);
  }
};

TEST_F(CompanyScreensTest, TabsMoveButtonsAndCaptionsByTheTabTable) {
  // Open tab, tab, and where its entry stands: tabs before the open one at the book's left edge.
  const struct {
    i32 open, tab, x, y;
  } kTable[] = {
      {0, 0, 830, 115}, {0, 1, 831, 207}, {0, 2, 832, 299}, {0, 3, 833, 391}, {0, 4, 834, 483},
      {1, 0, 167, 116}, {1, 1, 831, 207}, {1, 2, 832, 299}, {1, 3, 833, 391}, {1, 4, 834, 483},
      {2, 0, 167, 117}, {2, 1, 168, 209}, {2, 2, 832, 299}, {2, 3, 833, 391}, {2, 4, 834, 483},
      {3, 0, 167, 118}, {3, 1, 168, 210}, {3, 2, 169, 301}, {3, 3, 833, 391}, {3, 4, 834, 483},
      {4, 0, 167, 119}, {4, 1, 168, 211}, {4, 2, 169, 302}, {4, 3, 170, 394}, {4, 4, 834, 483},
  };
  for (const auto& row : kTable) {
    SCOPED_TRACE("open tab " + std::to_string(row.open) + ", tab " + std::to_string(row.tab));
    SetCompanyScreenTab((row.open + 1) % COMPANY_TAB_COUNT, 0);
    SetCompanyScreenTab(row.open, 0);
    const Control* button = DetailControl(CD_FIRST_TAB + row.tab);
    const Control* caption = DetailControl(CD_FIRST_CAPTION + row.tab);
    ASSERT_NE(button, nullptr);
    ASSERT_NE(caption, nullptr);
    EXPECT_EQ(button->ScreenLeft(), row.x - 3);
    EXPECT_EQ(button->ScreenTop(), row.y - 5);
    EXPECT_EQ(caption->ScreenLeft(), row.x);
    EXPECT_EQ(caption->ScreenTop(), row.open <= row.tab ? row.y + 1 : row.y - 1);
    EXPECT_EQ(dynamic_cast<Picture*>(DetailControl(CD_TAB_STRIP))->frame, row.open + 3);
    for (i32 id : {CD_CHAIRMAN_AREA, CD_MANAGER_AREA}) EXPECT_EQ(DetailControl(id)->IsShown(), row.open == 0) << id;
    EXPECT_EQ(gCompanyScreenPage, 0);
  }
  // Turning tabs and pages leaves the screen's other controls.
  SetCompanyScreenTab(COMPANY_TAB_FINANCE, 1);
  SetCompanyScreenPage(2, 0);
  Redraw();
  for (i32 id : {CD_STATION, CD_TRAIN, CD_PLAYER_TOO, CD_PREVIOUS, CD_NEXT, CD_MAIN, CD_LIST})
    EXPECT_TRUE(DetailControl(id) && DetailControl(id)->IsShown()) << id;
  // A tab click turns with the page sound; the open tab again does nothing.
  ClearJournals();
  EXPECT_EQ(Handle(MSG_COMMAND, CD_FIRST_TAB + 1), 1);
  EXPECT_EQ(gCompanyScreenTab, 1);
  EXPECT_EQ(Handle(MSG_COMMAND, CD_FIRST_TAB + 1), 1);
  EXPECT_EQ(Sounds(), (std::vector<screentest::Sound>{{"paget61m.raw", 0, 100, false}}));
}

TEST_F(CompanyScreensTest, PageCountsFollowTheTabTheYearsTheTerritoriesAndTheBonds) {
  Company* young = GetCompany(4);
  const struct {
    i32 company, local, tab, pages;
  } kCases[] = {
      {1, 1, 0, 15}, {1, 1, 1, 12}, {1, 1, 2, 11},  // eleven years
      {4, 0, 0, 3},  {4, 4, 0, 5},  {4, 0, 1, 2},  {4, 0, 2, 1},  // founded this year
      {1, 1, 4, 4},  {4, 0, 4, 2},                                // 20 bonds, none
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("company " + std::to_string(c.company) + " tab " + std::to_string(c.tab));
    gLocalCompanyId = c.local;
    gSelectedCompanyId = c.company;
    gCompanyScreenTab = c.tab;
    EXPECT_EQ(CountCompanyPages(), c.pages);
  }
  gLocalCompanyId = 1;
  gSelectedCompanyId = 4;
  gCompanyScreenTab = COMPANY_TAB_FINANCE;
  for (auto [bonds, pages] : {std::pair{5, 2}, {6, 3}, {17, 3}, {18, 4}, {20, 4}}) {
    young->bondCount = bonds;
    EXPECT_EQ(CountCompanyPages(), pages) << bonds << " bonds";
  }
  young->bondCount = 0;
  // Territories: ten a spread, at least one spread; the maps have one spread.
  gCompanyScreenTab = COMPANY_TAB_TERRITORIES;
  while (CountTopTerritories() < 25) ASSERT_NE(CreateTerritory(), 0);
  EXPECT_EQ(CountCompanyPages(), 6);
  gCompanyScreenPage = 4;
  EXPECT_TRUE(HasPreviousCompanyPage());
  EXPECT_FALSE(HasNextCompanyPage());
  gGameState.TerritoryViewMode = 1;
  EXPECT_EQ(CountCompanyPages(), 2);
  EXPECT_FALSE(HasPreviousCompanyPage());
  gGameState.TerritoryViewMode = 0;
  // No company shown: no pages.
  gSelectedCompanyId = 3;
  EXPECT_EQ(CountCompanyPages(), 0);
}

TEST_F(CompanyScreensTest, TwentyBondsSpreadOverThreePagesWithRepayButtonsForTheChairmanOnly) {
  Show(1, COMPANY_TAB_FINANCE, 0);
  auto rows = [](i32 context) {
    i32 n = 0;
    for (const std::string& t : TextsOn(context)) n += t.find("[MR210]") != std::string::npos;
    return n;
  };
  EXPECT_EQ(rows(0), 0);
  EXPECT_EQ(rows(1), 5);
  EXPECT_EQ(RepayHotSpots(), (std::set<i32>{0, 1, 2, 3, 4}));
  Show(1, COMPANY_TAB_FINANCE, 2);
  EXPECT_EQ(rows(0), 12);
  EXPECT_EQ(rows(1), 3);
  std::set<i32> later;
  for (i32 n = 5; n <= 19; ++n) later.insert(n);
  EXPECT_EQ(RepayHotSpots(), later);
  // The company's finance buttons and repay buttons are the chairman's.
  GetCompany(1)->chairman = 0;
  Show(1, COMPANY_TAB_FINANCE, 0);
  EXPECT_EQ(rows(1), 5);
  EXPECT_TRUE(RepayHotSpots().empty());
  EXPECT_TRUE(Present({CD_HOT_ISSUE_BOND, CD_HOT_ISSUE_STOCK, CD_HOT_BANKRUPTCY}).empty());
}

TEST_F(CompanyScreensTest, TheOverviewButtonsFollowTheChairTheToolsTheRulesAndTheHolding) {
  Company* company = GetCompany(1);
  gScenarioSettings.trackAllowanceRule = 1;
  const struct {
    bool chairman, tools, rule18, rule19, option;
    f64 held;
    std::set<i32> ids;
  } kCases[] = {
      {true, false, true, true, true, 0.2, {2702, 2709, 2712}},
      {true, false, true, false, true, 0.2, {2702, 2712}},
      {true, true, true, true, true, 0.2, {2702, 2709, 2712, 2718, 2711, 2713}},
      {false, false, true, true, true, 0.6, {2710}},
      {false, false, true, true, true, 0.2, {2717}},
      {false, false, true, true, true, 0.05, {}},
      {false, true, true, true, true, 0.05, {2710, 2712, 2718, 2711, 2713}},
      {false, false, true, true, false, 0.6, {}},
      {false, false, false, true, true, 0.6, {}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE("chairman " + std::to_string(c.chairman) + " tools " + std::to_string(c.tools) + " rules " +
                 std::to_string(c.rule18) + std::to_string(c.rule19) + " option " + std::to_string(c.option) +
                 " holding " + std::to_string(c.held));
    company->chairman = c.chairman ? LOCAL_PLAYER : 0;
    gToolsEnabled = c.tools;
    gGameState.RuleFlags[RULE_TAKE_CHAIR] = c.rule18;
    gGameState.RuleFlags[RULE_RESIGN_CHAIR] = c.rule19;
    gGameState.ChairOption = c.option;
    Hold(LOCAL_PLAYER, company, c.held);
    ClearCompanyPageControls();
    Show(1, COMPANY_TAB_OVERVIEW, 0);
    EXPECT_EQ(Present({2702, 2709, 2710, 2717, 2712, 2718, 2711, 2713}), c.ids);
  }
}

TEST_F(CompanyScreensTest, APageButtonCoversItsCaptionAndComesBackAfterATurn) {
  Show(1, COMPANY_TAB_INCOME, 0);
  const Control* on = DetailControl(CD_HOT_PAGE_ON);
  ASSERT_NE(on, nullptr);
  EXPECT_EQ(on->statusText, std::string("T302"));
  const Control* page = DetailControl(CD_RIGHT_PAGE);
  i32 x, y, w, h;
  AlignTextBox(gReportFont, "{[C7][U1]T301}", 0, 0, 0, page->rec.height - 25, page->rec.width, 19, &x, &y, &w, &h);
  EXPECT_EQ(on->ScreenLeft(), page->ScreenLeft() + x - 4);
  EXPECT_EQ(on->ScreenTop(), page->ScreenTop() + y - 4);
  EXPECT_EQ(static_cast<i16>(on->rec.width), w + 8);
  EXPECT_EQ(on->rec.height, h + 8);
  EXPECT_EQ(on->hoverStateCallback, &HoverCompanyPageButton);
  // Spread 0 has no way back.
  EXPECT_EQ(DetailControl(CD_HOT_PAGE_BACK), nullptr);
  // A turn removes the page controls; the next drawing makes them again.
  ++gScreenUpdateLock;
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_PAGE_ON), 1);
  EXPECT_EQ(gCompanyScreenPage, 2);
  EXPECT_EQ(DetailControl(CD_HOT_PAGE_ON), nullptr);
  --gScreenUpdateLock;
  Redraw();
  EXPECT_NE(DetailControl(CD_HOT_PAGE_ON), nullptr);
  EXPECT_NE(DetailControl(CD_HOT_PAGE_BACK), nullptr);
}

TEST_F(CompanyScreensTest, HoveringAPageButtonRedrawsItsCaptionHighlighted) {
  Show(1, COMPANY_TAB_INCOME, 0);
  const Control* on = DetailControl(CD_HOT_PAGE_ON);
  ASSERT_NE(on, nullptr);
  auto caption = [] {
    for (const Drawn& d : gDrawn)
      if (d.context == 1 && d.text.find("T301") != std::string::npos) return d.text;
    return std::string();
  };
  EXPECT_EQ(caption(), "{[C7][U1]T301}");
  FreeDirtyLists();
  HoverCompanyPageButton(CD_HOT_PAGE_ON, 0, 1, 0, 0, -1, -1);
  EXPECT_EQ(gHoveredTabButton, CD_HOT_PAGE_ON);
  const Control* right = DetailControl(CD_RIGHT_PAGE);
  EXPECT_TRUE(IsRectDirty(right->ScreenLeft(), right->ScreenTop(), right->ScreenLeft() + right->rec.width - 1,
                          right->ScreenTop() + right->rec.height - 1));
  gDrawn.clear();
  UpdateScreen(1, 0);
  EXPECT_EQ(caption(), "{[C8][U1]T301}");
  // Leaving another button changes nothing; leaving this one clears the highlight.
  FreeDirtyLists();
  HoverCompanyPageButton(CD_HOT_PAGE_BACK, 1, 0, 0, 0, -1, -1);
  EXPECT_EQ(gHoveredTabButton, CD_HOT_PAGE_ON);
  EXPECT_TRUE(GetDirtyRects().empty());
  HoverCompanyPageButton(CD_HOT_PAGE_ON, 1, 0, 0, 0, -1, -1);
  EXPECT_EQ(gHoveredTabButton, -1);
  EXPECT_FALSE(GetDirtyRects().empty());
}

// The other book-like screens register where their page buttons go: the
// hot spot joins that window at the page's origin with that hover callback;
// outside a drawing context only the caption is drawn.
Window* gOtherBook = nullptr;
Window* OtherBook() { return gOtherBook; }
void OtherHover(i32, i32, i32, i32, i32, i32, i32) {}

TEST_F(CompanyScreensTest, APageButtonGoesToTheWindowOfItsDrawingContext) {
  gOtherBook = MakeWindow(1, 100, 50, 600, 400);
  SetTabButtonTarget(TAB_CONTEXT_STOCK, OtherBook, OtherHover);
  Surface page;
  InitSurface(&page, SURF_RAW, 200, 100, 0);
  gTabButtonContext = TAB_CONTEXT_NONE;
  DrawTabButton(gReportFont, &page, "Sell", 300, 200, 0, 10, 200, 20, 0, 0, "status", 2950);
  EXPECT_EQ(gOtherBook->FindControl(2950), nullptr);
  gTabButtonContext = TAB_CONTEXT_STOCK;
  DrawTabButton(gReportFont, &page, "Sell", 300, 200, 0, 10, 200, 20, 3, 4, "status", 2950);
  gTabButtonContext = TAB_CONTEXT_NONE;
  const Control* spot = gOtherBook->FindControl(2950);
  ASSERT_NE(spot, nullptr);
  i32 x, y, w, h;
  AlignTextBox(gReportFont, "{[C7][U1]Sell}", 1, 2, 0, 10, 200, 20, &x, &y, &w, &h);  // right, bottom
  EXPECT_EQ(spot->ScreenLeft(), 300 + x - 4);
  EXPECT_EQ(spot->ScreenTop(), 200 + y - 4);
  EXPECT_EQ(spot->hoverStateCallback, &OtherHover);
  EXPECT_EQ(spot->statusText, std::string("status"));
  EXPECT_EQ(DetailControl(2950), nullptr);
  FreeSurfacePixels(&page);
  SetTabButtonTarget(TAB_CONTEXT_STOCK, nullptr, nullptr);
  CloseAll();
}

TEST_F(CompanyScreensTest, TheMoreButtonsOfTheBook) {
  // The manager's candidates are picked again in the editor before the dialog.
  Company* company = GetCompany(1);
  const i32 first = company->managerCandidate1, second = company->managerCandidate2;
  gEditorMode = 1;
  AnswerBox("", MB_BUTTON_SINGLE);  // the hiring dialog, closed
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_MANAGER), 1);
  gEditorMode = 0;
  // The first new candidate is neither of the old ones; the second is not the first new one.
  EXPECT_NE(static_cast<i32>(company->managerCandidate1), first);
  EXPECT_NE(company->managerCandidate1, second);
  EXPECT_NE(company->managerCandidate2, company->managerCandidate1);
  EXPECT_NE(company->managerCandidate2, second);
  // The territory views: a change turns the page, the view open again does nothing.
  Show(1, COMPANY_TAB_TERRITORIES, 0);
  ClearJournals();
  Handle(MSG_CLICK, CD_HOT_VIEW_LIST + 2);
  EXPECT_EQ(gGameState.TerritoryViewMode, 2);
  Handle(MSG_CLICK, CD_HOT_VIEW_LIST + 2);
  EXPECT_EQ(Sounds().size(), 1u);
  EXPECT_EQ(CountCompanyPages(), 2);
  // The overview names the founding year in its sentence, then the goals of
  // the local company's second spread, then its year reports.
  Show(1, COMPANY_TAB_OVERVIEW, 0);
  EXPECT_NE(JoinedOn(1).find("T213 " + std::to_string(company->foundingYear) + "\n"), std::string::npos)
      << JoinedOn(1);
  Show(1, COMPANY_TAB_OVERVIEW, 2);
  EXPECT_NE(JoinedOn(0).find("T3326"), std::string::npos);
  EXPECT_NE(JoinedOn(1).find("T3326"), std::string::npos);
  Show(1, COMPANY_TAB_OVERVIEW, 4);
  EXPECT_NE(JoinedOn(0).find("T399 - 1841\n"), std::string::npos);
  EXPECT_NE(JoinedOn(1).find("T399 - 1840\n"), std::string::npos);
  // A merger offer the rules forbid is refused, and the handler is done.
  gGameState.RuleFlags[RULE_COMPANY_MANAGEMENT] = 0;
  AnswerBox("T23", MB_BUTTON_SINGLE);
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_MERGER), 0);
  // Dissolving with the editing tools ends the company and leaves the screen.
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_DISSOLVE), 0);
  EXPECT_EQ(GetCompany(1)->active, 0);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
}

TEST_F(CompanyScreensTest, BankruptcyIsRefusedAskedAndPostedOnlyOnYes) {
  Company* company = GetCompany(1);
  company->lastBankruptcyYear = 0;
  gGameState.RuleFlags[RULE_BANKRUPTCY] = 0;
  AnswerBox("T23", MB_BUTTON_SINGLE);
  AnswerBox("T297 1837 1842", MB_BUTTON_SINGLE);
  AnswerBox("T3412", MB_BUTTON_SINGLE);
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_BANKRUPTCY), 1);
  gGameState.RuleFlags[RULE_BANKRUPTCY] = 1;
  company->lastBankruptcyYear = YEAR - 4;
  Handle(MSG_CLICK, CD_HOT_BANKRUPTCY);
  company->lastBankruptcyYear = YEAR - 5;
  const f64 loss = company->incomeHistory[0][INCOME_OTHER];
  company->incomeHistory[0][INCOME_OTHER] = 1e9;  // a profit last year
  Handle(MSG_CLICK, CD_HOT_BANKRUPTCY);
  company->incomeHistory[0][INCOME_OTHER] = loss;
  AnswerBox("T366", MB_BUTTON_SECOND);
  Handle(MSG_CLICK, CD_HOT_BANKRUPTCY);
  EXPECT_TRUE(CommandsOfType(CMD_DECLARE_BANKRUPTCY).empty());
  AnswerBox("T366", MB_BUTTON_FIRST);
  Handle(MSG_CLICK, CD_HOT_BANKRUPTCY);
  std::vector<std::string> texts;
  for (const auto& box : Boxes()) texts.push_back(box.text);
  EXPECT_EQ(texts, (std::vector<std::string>{"T23", "T297 1837 1842", "T3412", "T366", "T366"}));
  const auto posted = CommandsOfType(CMD_DECLARE_BANKRUPTCY);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].size(), 13u);
  EXPECT_EQ(posted[0][12], 1);
  EXPECT_EQ(GetCompany(1)->lastBankruptcyYear, YEAR);
}

// A command run under the question can dissolve the company: nothing is posted then.
void (*gAnswerBoxes)(Window*, const char*, i32) = nullptr;
void DissolveUnderTheBox(Window* box, const char* text, i32 style) {
  if (GetCompany(1)->active) DissolveCompany(GetCompany(1), 0);
  gAnswerBoxes(box, text, style);
}

TEST_F(CompanyScreensTest, AQuestionWhoseCompanyIsDissolvedUnderItPostsNothing) {
  GetCompany(1)->lastBankruptcyYear = 0;
  gGameState.RuleFlags[RULE_BANKRUPTCY] = 1;
  gAnswerBoxes = gMessageBoxObserver;
  gMessageBoxObserver = DissolveUnderTheBox;
  AnswerBox("T366", MB_BUTTON_FIRST);
  Handle(MSG_CLICK, CD_HOT_BANKRUPTCY);
  gMessageBoxObserver = gAnswerBoxes;
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(CommandsOfType(CMD_DECLARE_BANKRUPTCY).empty());
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
}

TEST_F(CompanyScreensTest, ABidAYearAfterTheLastIsAskedAndOneMinuteSoonerIsRefused) {
  Player* local = GetPlayer(LOCAL_PLAYER);
  SelectCompanyForDetail(2);
  local->failedBidMinute = gGameState.Minute - (MERGER_RETRY_MINUTES - 1);
  AnswerBox("T364", MB_BUTTON_SINGLE);
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_BID), 0);
  local->failedBidMinute = gGameState.Minute - MERGER_RETRY_MINUTES;
  AnswerBox("T365", MB_BUTTON_SECOND);
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_BID), 1);
  local->failedBidMinute = 0;
  AnswerBox("T365", MB_BUTTON_FIRST);
  EXPECT_EQ(Handle(MSG_CLICK, CD_HOT_BID), 1);
  ASSERT_EQ(Boxes().size(), 3u);
  EXPECT_EQ(Boxes()[0].text, "T364");
  EXPECT_EQ(Boxes()[1].text, "T365");
  const auto bids = CommandsOfType(CMD_CHAIRMAN_BID);
  ASSERT_EQ(bids.size(), 1u);
  EXPECT_EQ(bids[0][12], 2);
  EXPECT_EQ(bids[0][13], LOCAL_PLAYER);
}

TEST_F(CompanyScreensTest, TheChairQuestionsPostForTheLocalPlayer) {
  const struct {
    i32 id;
    const char* question;
    i32 type;
  } kCases[] = {{CD_HOT_RESIGN, "T362", CMD_RESIGN_CHAIRMAN}, {CD_HOT_TAKE_CHAIR, "T363", CMD_INSTALL_CHAIRMAN}};
  for (const auto& c : kCases) {
    ClearJournals();
    AnswerBox(c.question, MB_BUTTON_SECOND);
    Handle(MSG_CLICK, c.id);
    AnswerBox(c.question, MB_BUTTON_FIRST);
    Handle(MSG_CLICK, c.id);
    const auto posted = CommandsOfType(c.type);
    ASSERT_EQ(posted.size(), 1u) << c.question;
    EXPECT_EQ(posted[0][12], LOCAL_PLAYER);
    EXPECT_EQ(posted[0][13], 1);
  }
}

TEST_F(CompanyScreensTest, SteppingSkipsDissolvedCompaniesWrapsAndReturnsToAnOnlyOne) {
  const struct {
    i32 from, button, to;
  } kSteps[] = {{1, CD_NEXT, 2}, {2, CD_NEXT, 4}, {4, CD_NEXT, 1}, {1, CD_PREVIOUS, 4}, {4, CD_PREVIOUS, 2}};
  for (const auto& s : kSteps) {
    SelectCompanyForDetail(s.from);
    Handle(MSG_CLICK, s.button);
    EXPECT_EQ(gSelectedCompanyId, s.to) << "from " << s.from << " by " << s.button;
  }
  SelectCompanyForDetail(1);
  DissolveCompany(GetCompany(2), 0);
  DissolveCompany(GetCompany(4), 0);
  for (i32 button : {CD_NEXT, CD_PREVIOUS}) {
    Handle(MSG_CLICK, button);
    EXPECT_EQ(gSelectedCompanyId, 1);
  }
}

TEST_F(CompanyScreensTest, TheScreenButtonsOpenTheirScreensOrSayWhyNot) {
  gGameState.RuleFlags[RULE_STOCK_MARKET] = 0;
  for (const char* text : {"T23", "T348", "T349"}) AnswerBox(text, MB_BUTTON_SINGLE);
  Handle(MSG_COMMAND, CD_STOCK);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_DETAIL);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T23");
  // A station of another company gives way to the local company's first.
  gSelectedStationId = 1;
  Handle(MSG_COMMAND, CD_STATION);
  EXPECT_EQ(gScreenMode, SCREEN_STATION_DETAIL);
  EXPECT_EQ(gSelectedStationId, 2);
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  gSelectedTrainId = 1;  // Rival_Rail's
  Handle(MSG_COMMAND, CD_TRAIN);
  EXPECT_EQ(gScreenMode, SCREEN_TRAIN_DETAIL);
  EXPECT_EQ(gSelectedTrainId, 2);
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  // Without a local company there is neither.
  gLocalCompanyId = 0;
  Handle(MSG_COMMAND, CD_STATION);
  Handle(MSG_COMMAND, CD_TRAIN);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(Boxes().back().text, "T349");
  EXPECT_EQ(Boxes()[Boxes().size() - 2].text, "T348");
  gLocalCompanyId = 1;
  EXPECT_EQ(Handle(MSG_CLICK, CD_LIST), 1);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_LIST);
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  EXPECT_EQ(Handle(MSG_CLICK, CD_MAIN), 0);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
}

TEST_F(CompanyScreensTest, TheEditingFieldsTakeOnlyWholeNumbers) {
  gToolsEnabled = 1;
  Company* company = GetCompany(1);
  const struct {
    const char* typed;
    f64 cash;
  } kCash[] = {{"12345", 12345}, {" -500 ", -500}, {"12x", -500}, {"", -500}, {"99999999999999999999", -500},
               {"+7", 7}};
  // The text left as shown keeps the cents the box does not show.
  company->accounts[ACCT_CASH] = 250.75;
  AnswerBox("T230", MB_BUTTON_FIRST, "250");
  Handle(MSG_CLICK, CD_HOT_CASH);
  EXPECT_EQ(company->accounts[ACCT_CASH], 250.75);
  for (const auto& c : kCash) {
    AnswerBox("T230", MB_BUTTON_FIRST, c.typed);
    Handle(MSG_CLICK, CD_HOT_CASH);
    EXPECT_EQ(company->accounts[ACCT_CASH], c.cash) << "'" << c.typed << "'";
  }
  const struct {
    const char* typed;
    i32 allowance;
  } kAllowance[] = {{"300", 300}, {"5000000000", INT32_MAX}, {"-5000000000", INT32_MIN}, {"abc", INT32_MIN}};
  for (const auto& c : kAllowance) {
    AnswerBox("T230", MB_BUTTON_FIRST, c.typed);
    Handle(MSG_CLICK, CD_HOT_ALLOWANCE);
    EXPECT_EQ(company->trackCellsRemaining, c.allowance) << "'" << c.typed << "'";
  }
}

TEST_F(CompanyScreensTest, ParseWholeNumberTakesDecimalsInSixtyFourBitsAndNothingElse) {
  const struct {
    const char* text;
    bool ok;
    i64 value;
  } kCases[] = {{"0", true, 0},          {"  42  ", true, 42},     {"-9223372036854775808", true, INT64_MIN},
                {"9223372036854775807", true, INT64_MAX},          {"9223372036854775808", false, 0},
                {"4 2", false, 0},       {"0x10", false, 0},       {"", false, 0},
                {"   ", false, 0},       {"1e3", false, 0},        {"-", false, 0}};
  for (const auto& c : kCases) {
    i64 value = 77;
    EXPECT_EQ(ParseWholeNumber(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.ok ? c.value : 77) << c.text;
  }
}

TEST_F(CompanyScreensTest, IncomePagesShowTheLifetimeThenTheYearsWithLabelsInTheTablesOrder) {
  Show(1, COMPANY_TAB_INCOME, 0);
  const std::string left = JoinedOn(0), right = JoinedOn(1);
  EXPECT_NE(left.find("T2368\n"), std::string::npos);
  EXPECT_NE(right.find("T118 - 1841\n"), std::string::npos);
  std::vector<i32> labels;
  const std::regex label(R"(\{\[HJL\]T(9\d\d):\})");
  for (std::sregex_iterator it(right.begin(), right.end(), label), end; it != end; ++it)
    labels.push_back(std::stoi((*it)[1]));
  EXPECT_EQ(labels, (std::vector<i32>{961, 962, 963, 971, 964, 965, 966, 967, 968, 969, 970, 972, 973}));
  // This year's loss: net income red, with its sign.
  EXPECT_NE(right.find("{[HJL]T139:}{[HJR][C5]-$"), std::string::npos);
  Show(1, COMPANY_TAB_INCOME, 2);
  EXPECT_NE(JoinedOn(0).find("T118 - 1840\n"), std::string::npos);
  EXPECT_NE(JoinedOn(1).find("T118 - 1839\n"), std::string::npos);
}

TEST_F(CompanyScreensTest, TheBalanceShowsTheBondsPositiveAndBlack) {
  Show(1, COMPANY_TAB_BALANCE, 0);
  const std::string left = JoinedOn(0);
  EXPECT_NE(left.find("T117 - 1841\n"), std::string::npos);
  EXPECT_NE(left.find("{[HJL]T979:}{[HJR][C3]$10,000K}"), std::string::npos) << left;
  EXPECT_NE(JoinedOn(1).find("T117 - 1840\n"), std::string::npos);
}

TEST_F(CompanyScreensTest, EveryPageOfEveryTabDrawsForThreeKindsOfCompany) {
  gToolsEnabled = 1;
  gScenarioSettings.trackAllowanceRule = 1;
  for (i32 company : {1, 2, 4}) {
    for (i32 tab = 0; tab < COMPANY_TAB_COUNT; ++tab) {
      SelectCompanyForDetail(company);
      SetCompanyScreenTab(tab, 0);
      const i32 pages = CountCompanyPages();
      for (i32 page = 0; page < pages; page += 2) {
        SCOPED_TRACE("company " + std::to_string(company) + " tab " + std::to_string(tab) + " page " +
                     std::to_string(page));
        Show(company, tab, page);
        EXPECT_EQ(gTabButtonContext, TAB_CONTEXT_NONE);
        // Content on every page below the count (the territory pages are not built yet).
        if (tab != COMPANY_TAB_TERRITORIES) {
          EXPECT_FALSE(TextsOn(0).empty());
        }
        EXPECT_EQ(DetailControl(CD_HOT_PAGE_ON) != nullptr, page + 2 < pages);
        EXPECT_EQ(DetailControl(CD_HOT_PAGE_BACK) != nullptr, page > 0);
      }
    }
  }
  // A spread past the count shows the frames and the way back only.
  Show(4, COMPANY_TAB_BALANCE, 4);
  EXPECT_EQ(TextsOn(0), std::vector<std::string>{"{[C7][U1]T303}"});
  EXPECT_TRUE(TextsOn(1).empty());
}

TEST_F(CompanyScreensTest, WithoutAnActiveCompanyTheBookShowsItsFrameOnly) {
  ChangeScreenMode(SCREEN_MAIN, 1);
  for (i32 id : {1, 2, 4}) DissolveCompany(GetCompany(id), 0);
  gSelectedCompanyId = 0;
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  gDrawn.clear();
  Redraw();
  auto* left = dynamic_cast<Picture*>(DetailControl(CD_LEFT_PAGE));
  ASSERT_NE(left, nullptr);
  EXPECT_EQ(left->drawCallback, &DrawCompanyBookLeftPage);
  EXPECT_TRUE(TextsOn(0).empty());
  EXPECT_TRUE(TextsOn(1).empty());
  EXPECT_EQ(DetailControl(CD_HOT_PAGE_ON), nullptr);
  EXPECT_EQ(CountCompanyPages(), 0);
}

TEST_F(CompanyScreensTest, TheScreenReopensTheRememberedTabAndASpreadTheCompanyHas) {
  Show(1, COMPANY_TAB_INCOME, 6);
  ChangeScreenMode(SCREEN_MAIN, 1);
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  EXPECT_EQ(gCompanyScreenTab, COMPANY_TAB_INCOME);
  EXPECT_EQ(gCompanyScreenPage, 6);
  // The new company has two pages on this tab: back to spread 0.
  ChangeScreenMode(SCREEN_MAIN, 1);
  gSelectedCompanyId = 4;
  ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
  EXPECT_EQ(gCompanyScreenPage, 0);
  EXPECT_EQ(dynamic_cast<Picture*>(DetailControl(CD_TAB_STRIP))->frame, COMPANY_TAB_INCOME + 3);
}

TEST_F(CompanyScreensTest, TheFinancePageIsRefreshedAndRebuiltForTheCompanyItShows) {
  Show(1, COMPANY_TAB_FINANCE, 2);
  std::set<i32> bonds;
  for (i32 n = 5; n <= 19; ++n) bonds.insert(n);
  ASSERT_EQ(RepayHotSpots(), bonds);
  // Another company's change leaves the book alone.
  FreeDirtyLists();
  RefreshCompanyFinancePage(2, 1);
  EXPECT_TRUE(GetDirtyRects().empty());
  EXPECT_EQ(RepayHotSpots(), bonds);
  // A repayment clears the page controls first: the last bond's button goes.
  RepayBond(GetCompany(1), 0, 1);
  bonds.erase(19);
  EXPECT_EQ(RepayHotSpots(), bonds);
  // The first page is rebuilt only while the overview's first spread shows.
  gDrawn.clear();
  RebuildCompanyScreenPage(1, 1);
  EXPECT_TRUE(gDrawn.empty());
  Show(1, COMPANY_TAB_OVERVIEW, 0);
  gDrawn.clear();
  RebuildCompanyScreenPage(2, 1);
  EXPECT_TRUE(gDrawn.empty());
  RebuildCompanyScreenPage(1, 1);
  EXPECT_FALSE(TextsOn(0).empty());
  EXPECT_NE(DetailControl(CD_HOT_MANAGER), nullptr);
}

TEST_F(CompanyScreensTest, ThePageBendTableHoldsThePartsRuns) {
  // A few entries of the runs: 1 x33, 0 x91, ... 10 x27, ... 0 x127.
  EXPECT_EQ(gPageBendTable[0], 1);
  EXPECT_EQ(gPageBendTable[32], 1);
  EXPECT_EQ(gPageBendTable[33], 0);
  EXPECT_EQ(gPageBendTable[124], 1);
  EXPECT_EQ(gPageBendTable[PAGE_BEND_ENTRIES - 128], 1);
  EXPECT_EQ(gPageBendTable[PAGE_BEND_ENTRIES - 127], 0);
  i32 tens = 0;
  for (i32 k = 0; k < PAGE_BEND_ENTRIES; ++k) tens += gPageBendTable[k] == 10;
  EXPECT_EQ(tens, 45 + 27);
  // Past the table's ends a column is not lifted.
  EXPECT_EQ(PageBendAt(1000, 264), 0);
  EXPECT_EQ(PageBendAt(-500, 0), 0);
  EXPECT_EQ(PageBendAt(0, 0), 1);
}

TEST_F(CompanyScreensTest, TheTerritoryUnderThePointerIsPickedThroughTheLiftedColumn) {
  // A stand-in for the territory map's hot spot: the whole map at one pixel a
  // cell, over columns the left page lifts by 2 pixels (x 340 reads entry 790).
  constexpr i32 kLeft = 330, kTop = 200, kX = 340;
  Window* window = Detail();
  HotSpotLayout record = {};
  record.head = ControlAt(CD_TERRITORY_MAP, kLeft, kTop, gMapWidth, gMapHeight);
  record.head.type = CTRL_HOTSPOT;
  window->AddControl(new HotSpot(record, ControlTexts{}));
  const i32 lift = PageBendAt(kX, BOOK_LEFT_BEND_OFFSET);
  ASSERT_EQ(lift, 2);
  const i32 column = kX - kLeft;
  // A land cell of the column whose territory exists.
  i32 row = -1;
  for (i32 r = 0; r + lift < gMapHeight && row < 0; ++r) {
    const MapCell& cell = gMapCells[column + (r + lift) * gMapWidth];
    if (!IsWaterCell(cell) && GetTerritory(cell.territory)) row = r;
  }
  ASSERT_GE(row, 0);
  const i32 id = GetTerritory(gMapCells[column + (row + lift) * gMapWidth].territory)->id;
  EXPECT_EQ(PickCompanyMapTerritory(kX, kTop + row), id);
  // A territory shown as part of its parent gives the parent.
  const i32 other = CreateTerritory();
  Territory* territory = GetTerritory(id);  // the pool may have moved
  territory->topLevel = 0;
  territory->childOption = 1;
  territory->parentId = static_cast<u8>(other);
  EXPECT_EQ(PickCompanyMapTerritory(kX, kTop + row), other);
  // The pointer over the map names the territory in the status line and
  // tags the hot spot for its pop-up; off the map the tag is cleared.
  Control* spot = window->FindControl(CD_TERRITORY_MAP);
  InputEvent move{};
  move.type = MSG_MOUSEMOVE;
  move.id = CD_TERRITORY_MAP;
  move.source = spot;
  move.x = kX;
  move.y = kTop + row;
  EXPECT_EQ(HandleCompanyDetailScreen(&move), 1);
  EXPECT_EQ(spot->rec.objectKind, 8);
  EXPECT_EQ(spot->rec.objectId, other);
  move.y = kTop + gMapHeight;
  HandleCompanyDetailScreen(&move);
  EXPECT_EQ(spot->rec.objectKind, 0);
  EXPECT_EQ(spot->rec.objectId, 0);
  // Outside the map, and without the hot spot.
  EXPECT_EQ(PickCompanyMapTerritory(kX, kTop + gMapHeight), -1);
  EXPECT_EQ(PickCompanyMapTerritory(kLeft - 1, kTop + 10), -1);
  ClearCompanyPageControls();
  EXPECT_EQ(PickCompanyMapTerritory(kX, kTop + row), -1);
}

// ---- The company list.

class CompanyListTest : public CompanyScreensTest {
 protected:
  void SetUp() override {
    CompanyScreensTest::SetUp();
    ChangeScreenMode(SCREEN_COMPANY_LIST, 1);
    ASSERT_NE(List(), nullptr);
    ClearJournals();
  }
  static ListBox* List() {
    Window* window = GetScreenWindow(SCREEN_COMPANY_LIST);
    return window ? dynamic_cast<ListBox*>(window->FindControl(CL_LIST)) : nullptr;
  }
  static std::vector<i32> CardFrames() {
    std::vector<i32> frames;
    Window* window = GetScreenWindow(SCREEN_COMPANY_LIST);
    for (i32 i = 0; i < CL_CARD_ROWS; ++i)
      frames.push_back(dynamic_cast<Picture*>(window->FindControl(CL_FIRST_CARD + i))->frame);
    return frames;
  }
  static int Handle(i32 type, i32 id) {
    InputEvent msg{};
    msg.type = type;
    msg.id = id;
    return HandleCompanyListScreen(&msg);
  }
};

TEST_F(CompanyListTest, TheCardsAreTheActiveCompaniesInListOrder) {
  ListBox* list = List();
  ASSERT_EQ(list->itemCount, 3);
  EXPECT_EQ(std::vector<i32>(list->itemValues, list->itemValues + list->itemCount), (std::vector<i32>{1, 2, 4}));
  EXPECT_EQ(list->selection, 0);
  EXPECT_EQ(list->rowDrawCallback, &DrawCompanyCard);
  // Selecting a card selects its company.
  list->Select(2, false);
  EXPECT_EQ(gSelectedCompanyId, 4);
  // A double click (MSG_COMMAND from the list) opens it.
  Handle(MSG_COMMAND, CL_LIST);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(gSelectedCompanyId, 4);
}

TEST_F(CompanyListTest, ScrollingOneRowTurnsTheCardBackgrounds) {
  ChangeScreenMode(SCREEN_MAIN, 1);
  for (int k = 0; k < 3; ++k) ASSERT_NE(FoundCompany(0, -1, nullptr, -1), 0);
  ChangeScreenMode(SCREEN_COMPANY_LIST, 1);
  EXPECT_EQ(CardFrames(), (std::vector<i32>{2, 3, 4, 5}));
  List()->ScrollTo(1, false);
  EXPECT_EQ(CardFrames(), (std::vector<i32>{3, 4, 5, 2}));
  List()->ScrollTo(2, false);
  EXPECT_EQ(CardFrames(), (std::vector<i32>{4, 5, 2, 3}));
}

// A card lies under every row that holds a company and under no other: a
// card with nothing on it would read as a company with nothing to show.
TEST_F(CompanyListTest, OnlyRowsThatHoldACompanyShowTheirCard) {
  const auto shown = [] {
    std::vector<bool> cards;
    Window* window = GetScreenWindow(SCREEN_COMPANY_LIST);
    for (i32 i = 0; i < CL_CARD_ROWS; ++i) cards.push_back(window->FindControl(CL_FIRST_CARD + i)->flags & CTRLF_SHOWN);
    return cards;
  };
  ASSERT_EQ(List()->itemCount, 3);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, false})) << "three companies";
  ChangeScreenMode(SCREEN_MAIN, 1);
  for (int k = 0; k < 3; ++k) ASSERT_NE(FoundCompany(0, -1, nullptr, -1), 0);
  ChangeScreenMode(SCREEN_COMPANY_LIST, 1);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true})) << "six companies";
  List()->ScrollTo(2, false);
  EXPECT_EQ(shown(), (std::vector<bool>{true, true, true, true})) << "six companies from the third";
  for (i32 n = CountActiveCompanies(); n > 1; --n) DissolveCompany(GetActiveCompany(n - 1), 0);
  FillCompanyListWindow();
  EXPECT_EQ(shown(), (std::vector<bool>{true, false, false, false})) << "one company";
  DissolveCompany(GetActiveCompany(0), 0);
  FillCompanyListWindow();
  EXPECT_EQ(shown(), (std::vector<bool>{false, false, false, false})) << "no company";
}

TEST_F(CompanyListTest, TheDetailButtonFindsAnActiveCompanyOrSaysThereIsNone) {
  gSelectedCompanyId = 2;
  DissolveCompany(GetCompany(2), 0);
  EXPECT_EQ(Handle(MSG_CLICK, CL_DETAIL), 1);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_DETAIL);
  EXPECT_EQ(gSelectedCompanyId, 1);
  ChangeScreenMode(SCREEN_COMPANY_LIST, 1);
  for (i32 id : {1, 4}) DissolveCompany(GetCompany(id), 0);
  FillCompanyListWindow();
  EXPECT_EQ(List()->itemCount, 0);
  AnswerBox("T336", MB_BUTTON_SINGLE);
  Handle(MSG_CLICK, CL_DETAIL);
  EXPECT_EQ(gScreenMode, SCREEN_COMPANY_LIST);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T336");
  EXPECT_EQ(gSelectedCompanyId, 0);
  EXPECT_EQ(Handle(MSG_CLICK, CL_MAIN), 0);
  EXPECT_EQ(gScreenMode, SCREEN_MAIN);
}

TEST_F(CompanyListTest, TheListButtonsOpenTheOtherListScreens) {
  const struct {
    i32 id, mode;
  } kButtons[] = {{CL_STATIONS, SCREEN_STATION_LIST}, {CL_TRAINS, SCREEN_TRAIN_LIST}, {CL_PLAYERS, SCREEN_PLAYER_LIST},
                  {CL_COMPANIES, SCREEN_COMPANY_LIST}};
  for (const auto& b : kButtons) {
    ChangeScreenMode(SCREEN_COMPANY_LIST, 1);
    Handle(MSG_COMMAND, b.id);
    EXPECT_EQ(gScreenMode, b.mode) << b.id;
  }
}

TEST_F(CompanyListTest, CardsShowFiveYearsAndTheBooksWithLossesInTheirColour) {
  gDrawn.clear();
  Redraw();
  std::string card;
  for (const Drawn& d : gDrawn) card += d.text + "|";
  EXPECT_NE(card.find("{[C0]Tester_Lines}"), std::string::npos);
  EXPECT_NE(card.find("{[HJR][C0]1837}"), std::string::npos);
  EXPECT_EQ(card.find("{[HJR][C0]1836}"), std::string::npos);
  // Tester_Lines' net for 1841, the twenty bonds' interest far above the
  // line's first fares: a loss.
  EXPECT_NE(card.find("{[HJR][C0]T37}\n{[HJR][C6]-$1,234,286}"), std::string::npos) << card;
  // Bonds and equity are shown negated: the bonds as a positive amount.
  EXPECT_NE(card.find("{[HJL]T979:}{[HJR][C0]$10,000,000}"), std::string::npos);
  EXPECT_NE(card.find("{[HJL]T190:}"), std::string::npos);
  EXPECT_NE(card.find("{[HJL]T2891:}"), std::string::npos);
  // A row naming no company in use draws nothing.
  gDrawn.clear();
  DrawCompanyCard(CL_LIST, 0, "", -1, 40, 80, 920, 146, 0);
  DrawCompanyCard(CL_LIST, 0, "", 99, 40, 80, 920, 146, 0);
  EXPECT_TRUE(gDrawn.empty());
}

}  // namespace
