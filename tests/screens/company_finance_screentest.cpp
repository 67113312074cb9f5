// The company finance dialogs on the fixture game (1841, Tester_Lines the
// local company 1 shown on the company detail screen): the arithmetic of
// the offers, every refusal in its condition with and without the editing
// tools, the bytes of each command posted, the dividend and manager dialogs
// driven by scripted clicks, the territory rights dialog, and a company that
// stops being shown under a box. The share price, the unheld shares and the
// goodwill are wrapped (screens.cmake) so that a test can fix them.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstring>
#include <functional>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/input_queue.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/company_detail.h"
#include "screens/company_finance.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "support/screen_support.h"
#include "world/territory.h"
#include "world/world_pools.h"

// Fixed values of the wrapped operations; below 0 (NaN for the price) the real one answers.
f32 gFakePrice = -1;
i32 gFakeUnheld = -1;
i32 gFakeGoodwill = -1;

extern "C" f32 __real__Z13GetSharePriceP7Companyii(Company*, i32, i32);
extern "C" f32 __wrap__Z13GetSharePriceP7Companyii(Company* company, i32 trade, i32 commit) {
  return gFakePrice >= 0 ? gFakePrice : __real__Z13GetSharePriceP7Companyii(company, trade, commit);
}
extern "C" i32 __real__Z15GetUnheldSharesPK7Company(const Company*);
extern "C" i32 __wrap__Z15GetUnheldSharesPK7Company(const Company* company) {
  return gFakeUnheld >= 0 ? gFakeUnheld : __real__Z15GetUnheldSharesPK7Company(company);
}
extern "C" i32 __real__Z18GetCompanyGoodwillP7Companyi(Company*, i32);
extern "C" i32 __wrap__Z18GetCompanyGoodwillP7Companyi(Company* company, i32 territory) {
  return gFakeGoodwill >= 0 ? gFakeGoodwill : __real__Z18GetCompanyGoodwillP7Companyi(company, territory);
}

namespace {

constexpr i32 kCompany = 1;
using screentest::Then;

// ---- The arithmetic, as pure cases.

TEST(FinanceArithmetic, BlocksProceedsAndRounding) {
  Company company{};
  for (auto [shares, block] : {std::pair{19999, 1000}, {39999, 1000}, {40000, 2000}, {100000, 5000}}) {
    company.shares = shares;
    EXPECT_EQ(GetShareIssueBlock(&company), block) << shares << " shares";
  }
  EXPECT_EQ(StockIssueProceeds(22, 1000), 21000);  // 20900 rounds up
  EXPECT_EQ(StockIssueProceeds(22, 2000), 42000);  // 41800
  EXPECT_EQ(StockIssueProceeds(5, 1000), 5000);    // 4750 rounds up
  EXPECT_EQ(RoundToThousand(113299), 113000);
  EXPECT_EQ(RoundToThousand(113500), 114000);
  EXPECT_EQ(RoundToThousand(499), 0);
}

TEST(FinanceArithmetic, DividendStepsAboutASixthInFiveCentSteps) {
  const struct {
    f32 from;
    bool up;
    f64 maximum;
    f32 to;
  } kCases[] = {
      {0.00f, true, 10, 0.05f},  {1.00f, true, 10, 1.15f},  {3.00f, true, 10, 3.50f},
      {0.85f, true, 10, 1.00f},  {1.00f, true, 1.10, 1.10f}, {1.00f, false, 0, 0.85f},
      {3.00f, false, 0, 2.50f},  {2.50f, false, 0, 2.10f},  {0.03f, false, 0, 0.00f},
      {0.00f, false, 0, 0.00f},
  };
  for (const auto& c : kCases) {
    EXPECT_NEAR(StepDividend(c.from, c.up, c.maximum), c.to, 1e-6)
        << c.from << (c.up ? " raised" : " lowered");
  }
  EXPECT_TRUE(IsDividendAtMaximum(0.995f, 1.0));
  EXPECT_TRUE(IsDividendAtMaximum(1.0f, 1.0));
  EXPECT_FALSE(IsDividendAtMaximum(0.98f, 1.0));
}

TEST(FinanceArithmetic, HiringFeeIsHalfTheSalaryDownToAThousand) {
  for (auto [salary, fee] : {std::pair{75000, 37000}, {100000, 50000}, {1999, 0}, {2000, 1000}, {0, 0}})
    EXPECT_EQ(ManagerHiringFee(salary), fee) << salary;
}

TEST(FinanceArithmetic, RightsFactorIsSquaredNotCubed) {
  EXPECT_FLOAT_EQ(TerritoryRightsFactor(0), 4.75f);  // x 1.5: (2.25 - 1) x 3 + 1; cubed it would be 8.125
  EXPECT_FLOAT_EQ(TerritoryRightsFactor(5000), 1.0f);
  EXPECT_FLOAT_EQ(TerritoryRightsFactor(10000), 0.25f);
  EXPECT_FLOAT_EQ(TerritoryRightsFactor(7500), 0.5625f);
}

// ---- The dialogs on the fixture game.

void (*gSupportObserver)(Window*, const char*, i32) = nullptr;
i32 gCustomDialogs = 0;
bool gLeaveBoxesOpen = false;

// The custom dialogs (an empty text) and, when asked, every box are left to the script's clicks.
void ObserveBox(Window* box, const char* text, i32 style) {
  if (!*text || gLeaveBoxesOpen) {
    ++gCustomDialogs;
    return;
  }
  gSupportObserver(box, text, style);
}

class FinanceDialogTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    ASSERT_EQ(gLocalCompanyId, kCompany);
    gSelectedCompanyId = kCompany;
    ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
    ASSERT_NE(GetShownCompany(), nullptr);
    gSupportObserver = gMessageBoxObserver;
    gMessageBoxObserver = ObserveBox;
    Reset();
    ClearJournals();
    screentest::UseScript(5000, [this] {
      ADD_FAILURE() << "a dialog is still open after its script";
      ClickControl(MB_BUTTON_SINGLE);
    });
  }
  void TearDown() override {
    screentest::EndScript();
    gMessageBoxObserver = gSupportObserver;
    gToolsEnabled = 0;
    gFakePrice = -1;
    gFakeUnheld = gFakeGoodwill = -1;
    ScreenTest::TearDown();
  }

  // A company that may do everything, unless a case says otherwise; the journals empty.
  void Reset() {
    gCustomDialogs = 0;
    gLeaveBoxesOpen = false;
    gToolsEnabled = 0;
    for (i32 rule : {RULE_ISSUE_STOCK, RULE_BUY_BACK_STOCK, RULE_ISSUE_BONDS, RULE_REPAY_BONDS, RULE_SET_DIVIDEND})
      gGameState.RuleFlags[rule] = 1;
    gGameState.MinBondRating = 0;
    Company* c = GetCompany(kCompany);
    c->shares = 40000;
    c->accounts[ACCT_CASH] = 10000000;
    c->bondCount = 5;
    c->lastStockIssueDate = gGameState.Date;
    c->lastStockIssueDate.year = static_cast<u16>(gGameState.Date.year - 2);
    gFakePrice = 22;
    gFakeUnheld = 20000;
    gFakeGoodwill = 5000;
    ClearJournals();
  }

  static Company* Tester() { return GetCompany(kCompany); }

  // A box button's release, as the box's own buttons report it.
  static void Press(i32 id) {
    InputEvent event{};
    event.type = MSG_CLICK;
    event.id = id;
    PostEvent(&event);
  }
  static std::string TextOf(i32 id) {
    auto* field = static_cast<EditField*>(FindControl(id));
    return field && field->text ? field->text : "";
  }

  // The commands of one type the executor saw.
  std::vector<std::vector<u8>> CommandsOfType(i32 type) const {
    std::vector<std::vector<u8>> found;
    for (const auto& c : Commands())
      if (LoadLeI32(c.data()) == type) found.push_back(c);
    return found;
  }
};

TEST_F(FinanceDialogTest, EveryRefusalInItsConditionAndWhatTheToolsLift) {
  struct Case {
    const char* name;
    std::function<void()> setUp;
    std::function<void()> open;
    const char* refusal;  // the start of the refusal's text
    const char* offer;    // the offer shown instead with the tools on; null: refused with them too
  };
  const Case kCases[] = {
      {"stock issue against the rule", [] { gGameState.RuleFlags[RULE_ISSUE_STOCK] = 0; }, ShowIssueStockDialog,
       "T23", nullptr},
      {"stock issue at a price of 4", [] { gFakePrice = 4.9f; }, ShowIssueStockDialog, "T276 ", "T279"},
      {"stock issue within the year",
       [] {
         Tester()->lastStockIssueDate = gGameState.Date;
         Tester()->lastStockIssueDate.month = static_cast<u8>(gGameState.Date.month > 1 ? gGameState.Date.month - 1 : 1);
       },
       ShowIssueStockDialog, "T278", "T279"},
      {"buy-back against the rule", [] { gGameState.RuleFlags[RULE_BUY_BACK_STOCK] = 0; }, ShowBuyBackStockDialog,
       "T23", nullptr},
      {"buy-back below a price of 1", [] { gFakePrice = 0.5f; }, ShowBuyBackStockDialog, "T284", nullptr},
      {"buy-back with every share held", [] { gFakeUnheld = 0; }, ShowBuyBackStockDialog, "T284", nullptr},
      {"buy-back of every share",
       [] {
         Tester()->shares = 1000;
         gFakeUnheld = 1000;
       },
       ShowBuyBackStockDialog, "T2705 ", nullptr},
      // 20000 cannot pay 757 shares at 22 x 1.2: the block of 1000 is still offered, and costs 22660.
      {"buy-back without the cash for a block",
       [] {
         Tester()->shares = 100000;
         Tester()->accounts[ACCT_CASH] = 20000;
       },
       ShowBuyBackStockDialog, "T360", "T285"},
      {"bond against the rule", [] { gGameState.RuleFlags[RULE_ISSUE_BONDS] = 0; }, ShowIssueBondDialog, "T23",
       nullptr},
      {"a twenty-first bond", [] { Tester()->bondCount = 20; }, ShowIssueBondDialog, "T289 ", nullptr},
      {"bond below the rating", [] { gGameState.MinBondRating = 11; }, ShowIssueBondDialog, "T290 ", "T291"},
      {"repayment against the rule", [] { gGameState.RuleFlags[RULE_REPAY_BONDS] = 0; },
       [] { ShowRepayBondDialog(2); }, "T23", nullptr},
      {"repayment without the cash",
       [] {
         Tester()->bonds[2].amount = 500000;
         Tester()->accounts[ACCT_CASH] = 509999;  // 510000 needed
       },
       [] { ShowRepayBondDialog(2); }, "T361", nullptr},
      {"dividend against the rule", [] { gGameState.RuleFlags[RULE_SET_DIVIDEND] = 0; }, ShowDividendDialog, "T23",
       nullptr},
  };
  for (const Case& c : kCases) {
    for (i32 tools : {0, 1}) {
      const std::string where = std::string(c.name) + (tools ? " (tools on)" : "");
      Reset();
      gToolsEnabled = tools;
      c.setUp();
      const bool lifted = tools && c.offer;
      const std::string expected = lifted ? c.offer : c.refusal;
      AnswerBoxStarting(expected, lifted ? MB_BUTTON_SECOND : MB_BUTTON_SINGLE);
      c.open();
      ASSERT_EQ(Boxes().size(), 1u) << where;
      EXPECT_EQ(Boxes()[0].text.rfind(expected, 0), 0u) << where << ": " << Boxes()[0].text;
      EXPECT_EQ(Boxes()[0].style, lifted ? 2 : 1) << where;
      EXPECT_TRUE(Commands().empty()) << where << ": nothing is posted";
    }
  }
}

TEST_F(FinanceDialogTest, OffersPostTheirCommandsBytesAndAllPlayersSeeTheFigures) {
  // Stock issue: 2000 of 40000 shares at 22, 41800 after the fee.
  AnswerBoxStarting("T279", MB_BUTTON_FIRST);
  ShowIssueStockDialog();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("42,000"), std::string::npos) << Boxes()[0].text;
  EXPECT_NE(Boxes()[0].text.find("2,000"), std::string::npos);
  auto issued = CommandsOfType(CMD_ISSUE_STOCK);
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(issued[0].size(), 17u);
  EXPECT_EQ(issued[0][12], kCompany);
  EXPECT_EQ(LoadLeI32(issued[0].data() + 13), 2000);
  EXPECT_EQ(static_cast<i32>(Tester()->shares), 42000) << "the issue was carried out";

  // Buy-back: 5000 of 100000 shares at 22 with the 3 % fee: 113300, shown as 113,000.
  ClearJournals();
  Tester()->shares = 100000;
  AnswerBoxStarting("T285", MB_BUTTON_FIRST);
  ShowBuyBackStockDialog();
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_NE(Boxes()[0].text.find("113,000"), std::string::npos) << Boxes()[0].text;
  issued = CommandsOfType(CMD_ISSUE_STOCK);
  ASSERT_EQ(issued.size(), 1u);
  EXPECT_EQ(LoadLeI32(issued[0].data() + 13), -5000);

  // Bond issue: 500000 for 30 years.
  ClearJournals();
  AnswerBoxStarting("T291", MB_BUTTON_FIRST);
  ShowIssueBondDialog();
  const auto bonds = CommandsOfType(CMD_ISSUE_BOND);
  ASSERT_EQ(bonds.size(), 1u);
  EXPECT_EQ(bonds[0].size(), 18u);
  EXPECT_EQ(bonds[0][12], kCompany);
  EXPECT_EQ(LoadLeI32(bonds[0].data() + 13), 500000);
  EXPECT_EQ(bonds[0][17], 30);
  EXPECT_EQ(Tester()->bondCount, 6);

  // Repayment of bond 2.
  ClearJournals();
  const i32 amount = Tester()->bonds[2].amount;
  AnswerBoxStarting("T288 ", MB_BUTTON_FIRST);
  ShowRepayBondDialog(2);
  const auto repaid = CommandsOfType(CMD_REPAY_BOND);
  ASSERT_EQ(repaid.size(), 1u);
  EXPECT_EQ(repaid[0].size(), 15u);
  EXPECT_EQ(repaid[0][12], kCompany);
  EXPECT_EQ(static_cast<i16>(LoadLe16(repaid[0].data() + 13)), 2);
  EXPECT_EQ(Tester()->bondCount, 5);
  EXPECT_NE(Boxes()[0].text.find(std::to_string(amount / 1000)), std::string::npos) << Boxes()[0].text;

  // Declining an offer posts nothing.
  ClearJournals();
  AnswerBoxStarting("T291", MB_BUTTON_SECOND);
  ShowIssueBondDialog();
  EXPECT_TRUE(Commands().empty());
}

TEST_F(FinanceDialogTest, AnOfferAcceptedAfterTheCompanyStoppedShowingPostsNothing) {
  gLeaveBoxesOpen = true;
  for (auto open : {ShowIssueStockDialog, ShowIssueBondDialog}) {
    gSelectedCompanyId = kCompany;
    Then([this] {
      gSelectedCompanyId = 2;
      ClickControl(MB_BUTTON_FIRST);
    });
    open();
    EXPECT_TRUE(screentest::ScriptDone());
  }
  // The dividend dialog closes with the company gone from the screen.
  gSelectedCompanyId = kCompany;
  Then([this] {
    ChangeScreenMode(SCREEN_MAIN, 1);
    ClickControl(MB_BUTTON_SINGLE);
  });
  ShowDividendDialog();
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_TRUE(Commands().empty());
}

TEST_F(FinanceDialogTest, TheDividendStepsRefusesAboveTheMaximumAndIsPostedOnEveryClose) {
  // Closed untouched: the dividend as it was.
  Tester()->dividend = 0.4f;
  Then([this] { ClickControl(MB_BUTTON_SINGLE); });
  ShowDividendDialog();
  EXPECT_EQ(gCustomDialogs, 1);
  auto posted = CommandsOfType(CMD_SET_DIVIDEND);
  ASSERT_EQ(posted.size(), 1u);
  EXPECT_EQ(posted[0].size(), 17u);
  EXPECT_EQ(posted[0][12], kCompany);
  f32 value = 0;
  u32 bits = LoadLe32(posted[0].data() + 13);
  memcpy(&value, &bits, sizeof value);
  EXPECT_FLOAT_EQ(value, 0.4f);

  // From 1.00 (the maximum, the company's own dividend being above what it
  // may pay): lower to 0.85, raise back to 1.00, the next raise is refused.
  ASSERT_LT(GetMaxDividend(Tester()), 1.0) << "the fixture company pays more than it may";
  ClearJournals();
  Tester()->dividend = 1.0f;
  std::vector<std::string> shown;
  Then([this] { ClickControl(DIVIDEND_LOWER); });
  Then([&, this] {
    shown.push_back(TextOf(DIVIDEND_VALUE));
    ClickControl(DIVIDEND_RAISE);
  });
  Then([&, this] {
    shown.push_back(TextOf(DIVIDEND_VALUE));
    AnswerBox("T2370", MB_BUTTON_SINGLE);
    ClickControl(DIVIDEND_RAISE);
  });
  // A press right after the refusal's box closed is not taken for the
  // button (the toolkit's doing), so the close is posted as the button's release.
  Then([] { Press(MB_BUTTON_SINGLE); });
  ShowDividendDialog();
  EXPECT_TRUE(screentest::ScriptDone());
  ASSERT_EQ(shown.size(), 2u);
  EXPECT_NE(shown[0].find("0.85"), std::string::npos) << shown[0];
  EXPECT_NE(shown[1].find("1.00"), std::string::npos) << shown[1];
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].text, "T2370");
  posted = CommandsOfType(CMD_SET_DIVIDEND);
  ASSERT_EQ(posted.size(), 1u);
  bits = LoadLe32(posted[0].data() + 13);
  memcpy(&value, &bits, sizeof value);
  EXPECT_FLOAT_EQ(value, 1.0f);
}

TEST_F(FinanceDialogTest, HiringEndsTheDialogUnlessTheFeeIsAboveTheCash) {
  Tester()->managerCandidate1 = 3;
  Tester()->managerCandidate2 = 7;
  // Too little cash for either fee: refused, the dialog stays until closed.
  Tester()->accounts[ACCT_CASH] = 0;
  Then([this] {
    ASSERT_NE(FindControl(MANAGER_HIRE_FIRST), nullptr);
    ASSERT_NE(FindControl(MANAGER_HIRE_FIRST + 1), nullptr);
    EXPECT_GT(gManagerFees[1], 0);
    EXPECT_EQ(gManagerFees[1] % 1000, 0);
    AnswerBox("T293", MB_BUTTON_SINGLE);
    ClickControl(MANAGER_HIRE_FIRST + 1);
  });
  Then([] { Press(MB_BUTTON_SINGLE); });
  ShowManagerDialog();
  EXPECT_TRUE(screentest::ScriptDone());
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_TRUE(Commands().empty());

  // With the cash: candidate 1 is hired and the dialog ends by itself.
  ClearJournals();
  Tester()->accounts[ACCT_CASH] = 10000000;
  Then([this] { ClickControl(MANAGER_HIRE_FIRST + 1); });
  ShowManagerDialog();
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(FindControl(MANAGER_HIRE_FIRST), nullptr);
  const auto hired = CommandsOfType(CMD_HIRE_MANAGER);
  ASSERT_EQ(hired.size(), 1u);
  EXPECT_EQ(hired[0].size(), 15u);
  EXPECT_EQ(hired[0][12], kCompany);
  EXPECT_EQ(static_cast<i16>(LoadLe16(hired[0].data() + 13)), 7);
}

// ---- Territory rights.

class RightsTest : public FinanceDialogTest {
 protected:
  void SetUp() override {
    FinanceDialogTest::SetUp();
    Territory* t = GetTopTerritory(1);
    ASSERT_NE(t, nullptr);
    territory = t->id;
    ASSERT_LT(territory, COMPANY_TERRITORY_BLOCKS);
  }
  // The territory sells rights one by one (two) or together (single), offering each of the flags.
  void Offer(bool two, bool right0, bool right1, u8 access) {
    Territory* t = GetTerritory(territory);
    t->rightSettings = two ? 1 : 0;
    t->rightOptions[0] = right0 ? 1 : 0;
    t->rightOptions[1] = right1 ? 1 : 0;
    Tester()->territories[territory].rights = access;
  }
  i32 territory = 0;
};

TEST_F(RightsTest, BuyableRightsForEveryMixOfOffersAndAccessBits) {
  const struct {
    bool two, right0, right1;
    u8 access;
    i32 count;
  } kCases[] = {
      {true, true, true, 0, 2},   {true, true, true, 1, 1},   {true, true, true, 2, 1},
      {true, true, true, 3, 0},   {true, true, false, 0, 1},  {true, false, true, 0, 1},
      {true, false, false, 0, 0}, {true, true, false, 1, 0},  {true, false, true, 2, 0},
      {true, true, true, 12, 2},  {false, true, true, 0, 1},  {false, true, false, 0, 1},
      {false, false, true, 0, 0}, {false, true, true, 1, 0},  {false, true, true, 2, 0},
      {false, true, true, 4, 0},  {false, true, true, 8, 0},
  };
  for (const auto& c : kCases) {
    Offer(c.two, c.right0, c.right1, c.access);
    EXPECT_EQ(CountBuyableTerritoryRights(Tester(), territory), c.count)
        << (c.two ? "two rights" : "one right") << ", offered " << c.right0 << c.right1 << ", access " << +c.access;
  }
  EXPECT_EQ(CountBuyableTerritoryRights(nullptr, territory), 0);
  EXPECT_EQ(CountBuyableTerritoryRights(Tester(), 999), 0);
}

TEST_F(RightsTest, ThePriceFollowsTheGoodwillCutToThousands) {
  GetTerritory(territory)->rightPrice[0] = 50;
  GetTerritory(territory)->rightPrice[1] = 33;
  const struct {
    i32 goodwill, right;
    f64 price;
  } kCases[] = {
      {0, 0, 237000},     // 237500
      {5000, 0, 50000},   {10000, 0, 12000},  // 12500
      {0, 1, 156000},     // 156750
      {7500, 1, 18000},   // 18562.5
  };
  for (const auto& c : kCases) {
    gFakeGoodwill = c.goodwill;
    EXPECT_EQ(GetTerritoryRightsPrice(Tester(), territory, c.right), c.price) << c.goodwill << " right " << c.right;
  }
}

TEST_F(RightsTest, TheDialogOffersTheBuyableRightsAndBuyingOneEndsIt) {
  GetTerritory(territory)->rightPrice[1] = 80;
  Offer(true, true, true, 1);  // right 0 held
  std::string text;
  gLeaveBoxesOpen = true;
  Then([&, this] {
    EXPECT_EQ(FindControl(RIGHTS_BUY_FIRST), nullptr) << "right 0 is held";
    EXPECT_EQ(FindControl(RIGHTS_PRICE_FIRST), nullptr);
    ASSERT_NE(FindControl(RIGHTS_BUY_FIRST + 1), nullptr);
    text = TextOf(RIGHTS_PRICE_FIRST + 1);
    ClickControl(RIGHTS_BUY_FIRST + 1);
  });
  ShowTerritoryRightsDialog(0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_EQ(gChosenTerritory, territory);
  EXPECT_EQ(text.rfind("T2460 ", 0), 0u) << text;
  EXPECT_NE(text.find("80,000"), std::string::npos) << text;
  const auto bought = CommandsOfType(CMD_BUY_TERRITORY_RIGHTS);
  ASSERT_EQ(bought.size(), 1u);
  EXPECT_EQ(bought[0][12], kCompany);
  EXPECT_EQ(bought[0][13], territory);
  EXPECT_EQ(bought[0][14], 2) << "right 1 alone";
  EXPECT_EQ(LoadLeI32(bought[0].data() + 15), 80000);
  EXPECT_EQ(Tester()->territories[territory].rights & 3, 3);

  // A single-right territory where the company holds a low bit: nothing to buy.
  ClearJournals();
  Offer(false, true, true, 4);
  Then([this] {
    EXPECT_EQ(FindControl(RIGHTS_BUY_FIRST), nullptr);
    EXPECT_EQ(FindControl(RIGHTS_BUY_FIRST + 1), nullptr);
    ClickControl(MB_BUTTON_SINGLE);
  });
  ShowTerritoryRightsDialog(0);
  EXPECT_TRUE(screentest::ScriptDone());
  EXPECT_TRUE(Commands().empty());
}

}  // namespace
