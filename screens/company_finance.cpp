// The company finance dialogs: see company_finance.h.
#include "screens/company_finance.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "engine/font.h"
#include "engine/language.h"
#include "gui/button.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/editor_services.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/game_time.h"
#include "sim/managers.h"
#include "sim/territory_rights.h"
#include "sim/votes.h"
#include "truncate.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"

// Offers stock, bond, dividend, manager and territory deals for the selected company and posts the
// chosen one as a game command. The stock and bond functions check, quote and ask in one pass; the
// dividend, manager and rights dialogs are opened with a build function that adds controls and a
// handler for their clicks. These callbacks get no company passed in: they find it through
// gDialogCompany, which must be set before the box opens and is cleared after it closes. The
// working dividend, the manager fees and the chosen territory are globals for the same reason, so
// one dialog of a kind can be open at a time.
f32 gDividendWorking = 0;
// One fee per candidate slot, written when the dialog is built and read when a hire button is
// clicked, so the check against cash uses the very fee that was shown.
i32 gManagerFees[2] = {0, 0};
// Set before the rights box opens, for its build function and its handler; it keeps its value
// after the box has closed.
i32 gChosenTerritory = 0;

namespace {

enum : i32 {
  BOX_TELL = 1,
  BOX_ASK = 2,
  TEXT_NOT_ALLOWED = 23,
  TEXT_PRICE_TOO_LOW = 276,
  TEXT_ISSUED_THIS_YEAR = 278,
  TEXT_ISSUE_OFFER = 279,
  TEXT_SHARES = 280,
  TEXT_PRICE = 281,
  TEXT_FEE = 282,
  TEXT_PROCEEDS = 283,
  TEXT_NOTHING_TO_BUY_BACK = 284,
  TEXT_BUY_BACK_OFFER = 285,
  TEXT_STOCK_FEE = 286,
  TEXT_COST = 287,
  TEXT_REPAY_OFFER = 288,
  TEXT_TWENTY_BONDS = 289,
  TEXT_RATING_TOO_LOW = 290,
  TEXT_BOND_OFFER = 291,
  TEXT_BOND_AMOUNT = 292,
  TEXT_FEE_ABOVE_CASH = 293,
  TEXT_DIVIDEND_PER_SHARE = 294,
  TEXT_DIVIDEND_TOTAL = 295,
  TEXT_DIVIDEND_TITLE = 296,
  TEXT_INTEREST = 60,
  TEXT_SALARY = 113,
  TEXT_SHARES_OUTSTANDING = 162,
  TEXT_HIRING_FEE = 224,
  TEXT_HIRE = 458,
  TEXT_BUY_BACK_CASH = 360,
  TEXT_REPAY_CASH = 361,
  TEXT_BLOCK_TOO_BIG = 2705,
  TEXT_DIVIDEND_AT_MAXIMUM = 2370,
  TEXT_ISSUE_QUESTION = 119,
  TEXT_BUY_BACK_QUESTION = 120,
  TEXT_BOND_QUESTION = 121,
  TEXT_SINGLE_RIGHT_PRICE = 2349,
  TEXT_BUY_RIGHTS = 2350,
  TEXT_RIGHTS_TITLE = 2351,
  TEXT_GOODWILL = 2352,
  TEXT_SINGLE_RIGHT = 2353,
  TEXT_RIGHT0 = 2452,
  TEXT_RIGHT1 = 2453,
  TEXT_RIGHT0_PRICE = 2459,
  TEXT_RIGHT1_PRICE = 2460,
  TEXT_HELD = 452,
  TEXT_NOT_HELD = 453,
  TEXT_SECOND_COUNTER = 3346,
  TEXT_FIRST_COUNTER = 3347,
  SHARES_PER_BLOCK = 20000,
  BOND_AMOUNT = 500000,
  BOND_YEARS = 30,
  // Compared with "more than", so a company with 19 bonds may still issue one and a company with
  // 20 is refused.
  MAX_BONDS_BEFORE_REFUSAL = 19,
  DIVIDEND_EXTRA_HEIGHT = 170,
  MANAGER_EXTRA_HEIGHT = 450,
  MANAGER_BLOCK_PITCH = 220,
  MANAGER_PORTRAIT_X = 268,
  MANAGER_FEE_MODIFIER = 16,
  BIG_BUTTON_WIDTH = 110,
  BIG_BUTTON_HEIGHT = 54,
  BIG_BUTTON_UP = 7,
  BIG_BUTTON_DOWN = 8,
  STEP_BUTTON_WIDTH = 34,
  STEP_BUTTON_HEIGHT = 18,
  RAISE_UP = 10,
  RAISE_DOWN = 11,
  LOWER_UP = 12,
  LOWER_DOWN = 13,
  RIGHTS_ROW_PITCH = 64,
  RIGHTS_ROW_GAP = 10,
  LINE_HEIGHT = 20,
  LABEL_FONT = 2,
  TEXT_BUFFER = 2048,
  // The sizes are 12 bytes ahead of the payload, one company byte, and then the value: 4 bytes
  // give 17, 2 bytes give 15, and a bond's amount with its byte of years gives 18.
  SHARES_COMMAND_BYTES = 17,
  DIVIDEND_COMMAND_BYTES = 17,
  BOND_COMMAND_BYTES = 18,
  REPAY_COMMAND_BYTES = 15,
  HIRE_COMMAND_BYTES = 15,
};

constexpr f64 kIssueFee = 0.05;
constexpr f64 kBondFee = 0.02;
constexpr f64 kBuyBackMargin = 1.2;  // cash kept for the price moving under the purchase
// The part of a block that is passed to the share price as the size of the trade.
constexpr f64 kTradePressure = 0.7;
constexpr const char* kDialogBank = "eagled.imb";
constexpr const char* kManagerPortraits = "portmang.imb";

// The company a dialog acts for, by id (G1-5).
i32 gDialogCompany = 0;

std::string Money(f64 value, i32 kind = MONEY_WHOLE) { return MoneyText(value, kind); }

// A row of an offer: label and value, each in half of the box.
std::string OfferLine(i32 offerLabel, const std::string& value) {
  char text[TEXT_BUFFER];
  snprintf(text, sizeof text, "{[HJL][ML50]%s:}{[HJR][MR50]%s}\n", GetText(offerLabel), value.c_str());
  return text;
}

// A row with the label left and the value right across the box.
std::string ValueLine(const char* label, const std::string& value) {
  char text[TEXT_BUFFER];
  snprintf(text, sizeof text, "{[HJL]%s:}{[HJR]%s}", label, value.c_str());
  return text;
}

int Tell(const std::string& text) {
  return MessageBox(text.c_str(), BOX_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}
int Tell(i32 financeRefusal) { return Tell(std::string(GetText(financeRefusal))); }

bool Ask(const std::string& text) {
  return MessageBox(text.c_str(), BOX_ASK, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0) == MB_BUTTON_FIRST;
}

// An offer's closing: text 1 and the question.
std::string Closing(i32 offerQuestion) { return std::string(GetText(1)) + GetText(offerQuestion); }

bool Rule(i32 rule) { return gGameState.RuleFlags[rule] != 0; }

// The sign of trade tells the direction: the issue passes a negative number of shares, the
// buy-back a positive one. The price is cut to a whole number, and the offers calculate with that.
i32 SharePrice(Company* company, i32 trade) { return TruncateToI32(GetSharePrice(company, trade, 0)); }

// Writes the value little-endian into bytes 13 to 16. The buffer has 17 bytes, so size must not be
// larger.
void PostCompanyI32(i32 type, i32 size, i32 companyId, i32 value) {
  u8 command[SHARES_COMMAND_BYTES] = {};
  InitGameCommand(command, type, size);
  command[12] = static_cast<u8>(companyId);
  StoreLe32(command + 13, static_cast<u32>(value));
  PostGameCommand(command);
}

// Serves hiring and bond repayment, whose commands both have 15 bytes with a 16-bit value at 13.
// The buffer's size is HIRE_COMMAND_BYTES, so a change to one of the two sizes has to be matched
// here.
void PostCompanyI16(i32 type, i32 companyId, i32 value) {
  u8 command[HIRE_COMMAND_BYTES] = {};
  InitGameCommand(command, type, sizeof command);
  command[12] = static_cast<u8>(companyId);
  StoreLe16(command + 13, static_cast<u16>(value));
  PostGameCommand(command);
}

// One command covers both directions: a positive count issues shares, a negative one buys them
// back.
void PostShares(i32 companyId, i32 count) {
  PostCompanyI32(CMD_ISSUE_STOCK, SHARES_COMMAND_BYTES, companyId, count);
}

void PostDividend(i32 companyId, f32 value) {
  u32 bits = 0;
  // Copies the bits of the float, so that the fraction travels in the 32-bit field; a plain
  // conversion would turn 0.35 into 0.
  memcpy(&bits, &value, sizeof bits);
  PostCompanyI32(CMD_SET_DIVIDEND, DIVIDEND_COMMAND_BYTES, companyId, static_cast<i32>(bits));
}

void PostBond(i32 companyId) {
  u8 command[BOND_COMMAND_BYTES] = {};
  InitGameCommand(command, CMD_ISSUE_BOND, sizeof command);
  command[12] = static_cast<u8>(companyId);
  StoreLe32(command + 13, static_cast<u32>(BOND_AMOUNT));
  // The years take the single byte after the amount, which fills bytes 13 to 16.
  command[17] = static_cast<u8>(BOND_YEARS);
  PostGameCommand(command);
}

// A text control of the dialogs (not editable), in font 2.
void AddLabel(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, const std::string& text) {
  EditFieldLayout record{};
  record.head = ControlAt(id, x, y, width, height);
  record.head.type = CTRL_EDITFIELD;
  record.head.fontNumber = LABEL_FONT;
  record.maxLength = EDIT_MAX_LENGTH;
  window->AddControl(new EditField(record, ControlTexts{}, text.c_str()));
}

// The caption may be null, as it is for the two dividend arrows, which show just their frames.
void AddImageButton(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, i32 upFrame, i32 downFrame,
                    const char* caption) {
  ButtonLayout record{};
  record.head = ControlAt(id, x, y, width, height);
  record.head.type = CTRL_BUTTON;
  record.head.textStyle1 = LABEL_FONT;
  record.normalFrame = static_cast<i16>(upFrame);
  record.pressedFrame = static_cast<i16>(downFrame);
  ControlTexts texts;
  texts.bankName = kDialogBank;
  window->AddControl(new Button(record, texts, caption));
}

void AddPortrait(Window* window, i32 x, i32 y, i32 frame) {
  PictureLayout record{};
  record.head = ControlAt(0, x, y, 0, 0);
  record.head.type = CTRL_PICTURE;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = 3;
  ControlTexts texts;
  texts.bankName = kManagerPortraits;
  window->AddControl(new Picture(record, texts));
}

// The room under the text that the box's button leaves free (the box grows by
// a bounded number of strips, and its button stands in the lower part).
i32 RoomAboveButton(Window* window, i32 top, i32 height) {
  const Control* button = window->FindControl(MB_BUTTON_SINGLE);
  // Measured from top down to the button, and never more than the height given; without a button
  // the whole height is free.
  return button ? std::min<i32>(height, button->rec.y - top) : height;
}

// The dividend's two lines as controls 1685 and 1686 show them.
std::string DividendValueText() {
  return ValueLine(GetText(TEXT_DIVIDEND_PER_SHARE), Money(gDividendWorking, MONEY_CENTS));
}
std::string DividendTotalText(const Company* company) {
  // Held as a double so that shares times dividend is not calculated in the precision of a float.
  const f64 shares = company ? company->shares : 0;
  return ValueLine(GetText(TEXT_DIVIDEND_TOTAL), Money(shares * gDividendWorking));
}

// Turns a candidate slot into an index for gManagers, or -1 when the slot holds no valid row.
// Callers must test for -1 before they use it as an index.
i32 ManagerOf(const Company* company, i32 candidate) {
  const i32 manager = candidate == 0 ? company->managerCandidate1 : company->managerCandidate2;
  return manager >= 0 && manager < MANAGER_ROWS ? manager : -1;
}

// A territory outside the company's table counts as one without rights.
i32 AccessBits(const Company* company, i32 territory) {
  return territory >= 0 && territory < COMPANY_TERRITORY_BLOCKS ? company->territories[territory].rights : 0;
}

}  // namespace

// --- arithmetic ---

f64 RoundToThousand(f64 amount) { return std::trunc((amount + 500) / 1000) * 1000; }

// What is left after the 5 percent fee, to the nearest thousand: 1000 shares at 33 bring 33000,
// less the fee 31350, shown as 31000.
f64 StockIssueProceeds(i32 price, i32 block) {
  return RoundToThousand(std::trunc(static_cast<f64>(price) * block * (1 - kIssueFee)));
}

// Works in cents. A step is a sixth of the dividend rounded to a multiple of 5 cents: at 1.20 a
// sixth is 20 cents, so raising gives 1.40 and lowering gives 1.00.
f32 StepDividend(f32 working, bool up, f64 maximum) {
  const f64 hundredths = static_cast<f64>(working) * 100;
  i32 step = 5 * TruncateToI32((hundredths / 6 + 2.5) / 5);
  // Small dividends round to a step of 0, which would leave the buttons without effect: at 0.10
  // the step becomes 5 cents.
  if (step < 5) step = 5;
  // The added half rounds to a whole cent, which removes the small error of the float.
  f64 next = std::trunc(hundredths + (up ? step : -step) + 0.5) / 100;
  // The limit holds for raising alone, so a caller that lowers may pass 0 for it. Lowering stops
  // at 0: from 0.03 the step of 5 cents gives -0.02, which becomes 0.
  if (up && next > maximum) next = maximum;
  if (next < 0) next = 0;
  return static_cast<f32>(next);
}

// The margin of just under one cent treats 1.40 as the maximum when the limit is 1.405, and also
// absorbs the loss when the limit has been stored as a float.
bool IsDividendAtMaximum(f32 working, f64 maximum) { return working + 0.0099 >= maximum; }

// Half the salary, cut down to whole thousands by the integer division: 75000 gives 37 * 1000 =
// 37000.
i32 ManagerHiringFee(i32 salary) { return salary / 2000 * 1000; }

// Goodwill of 5000 gives x = 1 and the plain price. More goodwill lowers it with the square, so
// 10000 gives 0.25; less raises it three times as steeply, so 0 gives x = 1.5 and (2.25 - 1) * 3 +
// 1 = 4.75. Both formulas give 1 at x = 1, so the price does not jump there.
f32 TerritoryRightsFactor(i32 goodwill) {
  const f32 x = static_cast<f32>(15000 - goodwill) / 10000.0f;
  return x <= 1 ? x * x : (x * x - 1) * 3 + 1;
}

f64 GetTerritoryRightsPrice(Company* company, i32 territory, i32 right) {
  const Territory* t = GetTerritory(territory);
  if (!company || !t || right < 0 || right > 3) return 0;
  // The stored price is in thousands.
  const f64 base = static_cast<f64>(t->rightPrice[right]) * 1000;
  const f32 factor = TerritoryRightsFactor(GetCompanyGoodwill(company, territory));
  // Cut down to whole thousands: a base of 101000 with a factor of 0.25 is 25250 and costs 25000.
  return static_cast<f64>(TruncateToI32(base * factor) / 1000) * 1000;
}

// Only rights 0 and 1 can be bought, and only where the territory has the option for them.
bool IsTerritoryRightBuyable(Company* company, i32 territory, i32 right) {
  const Territory* t = GetTerritory(territory);
  if (!company || !t || right < 0 || right > 1 || !t->rightOptions[right]) return false;
  const i32 access = AccessBits(company, territory);
  // With rightSettings the two rights are separate, and holding bit 1 does not prevent buying bit
  // 2. Without it there is a single right, number 0, which is closed as soon as one of the low
  // four bits is held.
  if (t->rightSettings) return (access & (1 << right)) == 0;
  return right == 0 && (access & 15) == 0;
}

// Uses the same test as BuildTerritoryRightsDialog, so the height reserved for the box matches the
// rows put into it.
i32 CountBuyableTerritoryRights(Company* company, i32 territory) {
  return (IsTerritoryRightBuyable(company, territory, 1) ? 1 : 0) +
         (IsTerritoryRightBuyable(company, territory, 0) ? 1 : 0);
}

// --- stock ---

void ShowIssueStockDialog() {
  // Kept for the check after the question, because the selection can change while the box is open.
  const i32 id = gSelectedCompanyId;
  Company* company = GetShownCompany();
  if (!company) return;
  const i32 block = GetShareIssueBlock(company);
  // Quotes the price as if about 70 percent of the block were being sold: a block of 10000 is
  // priced with a trade of -7000.
  const i32 price = SharePrice(company, -TruncateToI32(kTradePressure * block));
  if (!Rule(RULE_ISSUE_STOCK)) {
    Tell(TEXT_NOT_ALLOWED);
    return;
  }
  // The editing tools lift this limit and the waiting time below, but not the rule above.
  if (price <= ISSUE_MIN_PRICE && !gToolsEnabled) {
    Tell(FillText(GetText(TEXT_PRICE_TOO_LOW), Money(price)));
    return;
  }
  if (MinutesBetweenDates(gGameState.Date, company->lastStockIssueDate) < MERGER_RETRY_MINUTES && !gToolsEnabled) {
    Tell(TEXT_ISSUED_THIS_YEAR);
    return;
  }
  const std::string offer = std::string(GetText(TEXT_ISSUE_OFFER)) + "\n\n" + GetText(2) +
                            OfferLine(TEXT_SHARES, CountText(block)) + OfferLine(TEXT_PRICE, Money(price)) +
                            OfferLine(TEXT_FEE, PercentText(kIssueFee)) + "\n" +
                            OfferLine(TEXT_PROCEEDS, Money(StockIssueProceeds(price, block))) +
                            Closing(TEXT_ISSUE_QUESTION);
  // Only the number of shares is posted; the price and the proceeds in the text are not part of
  // the command.
  if (Ask(offer) && GetStillShownCompany(id)) PostShares(id, block);
}

void ShowBuyBackStockDialog() {
  const i32 id = gSelectedCompanyId;
  Company* company = GetShownCompany();
  if (!company) return;
  if (!Rule(RULE_BUY_BACK_STOCK)) {
    Tell(TEXT_NOT_ALLOWED);
    return;
  }
  // A twentieth of the shares in whole thousands: 250000 / 20000 gives 12, so 12000 shares.
  i32 block = company->shares / SHARES_PER_BLOCK * 1000;
  i32 price = SharePrice(company, TruncateToI32(kTradePressure * block));
  // Below a price of 1 the affordable count would divide by zero.
  if (price < 1) {
    Tell(TEXT_NOTHING_TO_BUY_BACK);
    return;
  }
  const f64 cash = company->accounts[ACCT_CASH];
  // Shares that the cash covers with a fifth to spare: 1000000 in cash at a price of 100 gives
  // 1000000 / 120 = 8333, and the block is then cut to 8000.
  const i32 affordable = TruncateToI32(cash / (price * kBuyBackMargin));
  if (affordable < block) block = affordable / 1000 * 1000;
  // Raised to 1000 even when the cash does not reach that far; the comparison with the cost below
  // then refuses it.
  if (block < 1000) block = 1000;
  const i32 unheld = GetUnheldShares(company);
  // Comes after the minimum on purpose of the limit: shares that are held cannot be bought, so the
  // block may fall below 1000, or to 0 when there are none.
  if (unheld < block) block = unheld;
  if (block <= 0) {
    Tell(TEXT_NOTHING_TO_BUY_BACK);
    return;
  }
  // At least one share has to remain, so a block as large as the whole company is refused.
  if (block >= company->shares) {
    Tell(FillText(GetText(TEXT_BLOCK_TOO_BIG), CountText(company->shares)));
    return;
  }
  // Asked again because the block may have shrunk since the first price, and the size of the trade
  // goes into the price.
  price = SharePrice(company, TruncateToI32(kTradePressure * block));
  const f64 value = static_cast<f64>(price) * block;
  const f64 cost = value + value * gGameState.StockFee;
  if (cash < cost && !gToolsEnabled) {
    Tell(TEXT_BUY_BACK_CASH);
    return;
  }
  const std::string offer = std::string(GetText(TEXT_BUY_BACK_OFFER)) + GetText(2) +
                            OfferLine(TEXT_SHARES, CountText(block)) + OfferLine(TEXT_PRICE, Money(price)) +
                            OfferLine(TEXT_STOCK_FEE, PercentText(gGameState.StockFee)) + "\n" +
                            OfferLine(TEXT_COST, Money(RoundToThousand(cost))) + Closing(TEXT_BUY_BACK_QUESTION);
  // The minus sign makes it a purchase; see PostShares.
  if (Ask(offer) && GetStillShownCompany(id)) PostShares(id, -block);
}

// --- bonds ---

void ShowIssueBondDialog() {
  const i32 id = gSelectedCompanyId;
  Company* company = GetShownCompany();
  if (!company) return;
  if (!Rule(RULE_ISSUE_BONDS)) {
    Tell(TEXT_NOT_ALLOWED);
    return;
  }
  if (company->bondCount > MAX_BONDS_BEFORE_REFUSAL) {
    Tell(FillText(GetText(TEXT_TWENTY_BONDS), CountText(MAX_COMPANY_BONDS)));
    return;
  }
  // Cut to a whole grade before the comparison, so the number tested is also the one whose name
  // the refusal shows.
  const i32 rating = TruncateToI32(GetCreditRating(company, 0));
  if (rating < gGameState.MinBondRating && !gToolsEnabled) {
    const i32 minimum = TruncateToI32(gGameState.MinBondRating);
    Tell(FillText(GetText(TEXT_RATING_TOO_LOW), GetText(CreditRatingText(rating)),
                  GetText(CreditRatingText(minimum))));
    return;
  }
  // The rate is for the text alone; PostBond sends the amount and the years.
  const f32 rate = GetBondInterestRate(company, BOND_AMOUNT, BOND_YEARS);
  const std::string offer = std::string(GetText(TEXT_BOND_OFFER)) + GetText(2) +
                            OfferLine(TEXT_BOND_AMOUNT, Money(BOND_AMOUNT)) + OfferLine(TEXT_INTEREST, PercentText(rate)) +
                            OfferLine(TEXT_FEE, PercentText(kBondFee)) + Closing(TEXT_BOND_QUESTION);
  if (Ask(offer) && GetStillShownCompany(id)) PostBond(id);
}

void ShowRepayBondDialog(i32 index) {
  const i32 id = gSelectedCompanyId;
  Company* company = GetShownCompany();
  // Held against the array's size as well as the count, so that the index stays inside the bonds
  // array whatever the count says.
  if (!company || index < 0 || index >= company->bondCount || index >= MAX_COMPANY_BONDS) return;
  if (!Rule(RULE_REPAY_BONDS)) {
    Tell(TEXT_NOT_ALLOWED);
    return;
  }
  const i32 amount = company->bonds[index].amount;
  // The fee must be covered too: a bond of 500000 needs 510000 in cash.
  if (amount * (1 + kBondFee) > company->accounts[ACCT_CASH]) {
    Tell(TEXT_REPAY_CASH);
    return;
  }
  // The command carries the position of the bond and not its amount.
  if (Ask(FillText(GetText(TEXT_REPAY_OFFER), PercentText(kBondFee), Money(amount))) && GetStillShownCompany(id))
    PostCompanyI16(CMD_REPAY_BOND, id, index);
}

// --- dividend ---

void ShowDividendDialog() {
  const i32 id = gSelectedCompanyId;
  if (!GetShownCompany()) return;
  if (!Rule(RULE_SET_DIVIDEND)) {
    Tell(TEXT_NOT_ALLOWED);
    return;
  }
  gDialogCompany = id;
  // Returns when the box has closed; the build function and the handler run inside this call,
  // which is why gDialogCompany is set around it.
  ShowCustomDialog(BOX_TELL, DIVIDEND_EXTRA_HEIGHT, BuildDividendDialog, HandleDividendDialog);
  gDialogCompany = 0;
  // However the dialog closed: the working value, changed or not.
  if (GetStillShownCompany(id)) PostDividend(id, gDividendWorking);
}

void BuildDividendDialog(Window* window, i32 left, i32 top, i32 width, i32 height) {
  // Five rows spread over the room.
  const i32 row = std::min<i32>(30, RoomAboveButton(window, top, height) / 5);
  const Company* company = GetLiveCompany(gDialogCompany);
  // Starts from the current dividend, so closing the box without a change posts the same value
  // again.
  gDividendWorking = company ? company->dividend : 0;
  const i32 shares = company ? company->shares : 0;
  AddLabel(window, 0, left, top, width, LINE_HEIGHT, std::string("{[HJC]") + GetText(TEXT_DIVIDEND_TITLE) + "}");
  AddLabel(window, 0, left, top + row, width, LINE_HEIGHT, ValueLine(GetText(TEXT_SHARES_OUTSTANDING), CountText(shares)));
  AddLabel(window, DIVIDEND_VALUE, left, top + 2 * row, width, LINE_HEIGHT, DividendValueText());
  // Centres the two arrows with a gap of 10: in a width of 300 they start (300 - 68 - 10) / 2 =
  // 111 from the left.
  const i32 buttonsX = left + (width - 2 * STEP_BUTTON_WIDTH - 10) / 2;
  AddImageButton(window, DIVIDEND_RAISE, buttonsX, top + 3 * row, STEP_BUTTON_WIDTH, STEP_BUTTON_HEIGHT, RAISE_UP,
                 RAISE_DOWN, nullptr);
  AddImageButton(window, DIVIDEND_LOWER, buttonsX + STEP_BUTTON_WIDTH + 10, top + 3 * row, STEP_BUTTON_WIDTH,
                 STEP_BUTTON_HEIGHT, LOWER_UP, LOWER_DOWN, nullptr);
  AddLabel(window, DIVIDEND_TOTAL, left, top + 4 * row, width, LINE_HEIGHT, DividendTotalText(company));
}

void RefreshDividendDialog(Window* window) {
  if (!window) return;
  // The texts are kept in named strings because the messages carry bare pointers to their
  // characters, which must stay valid during the calls.
  const std::string value = DividendValueText();
  const std::string total = DividendTotalText(GetLiveCompany(gDialogCompany));
  window->Send(MSG_SET_CAPTION, DIVIDEND_VALUE, reinterpret_cast<intptr_t>(value.c_str()), 0);
  window->Send(MSG_SET_CAPTION, DIVIDEND_TOTAL, reinterpret_cast<intptr_t>(total.c_str()), 0);
  for (i32 id : {DIVIDEND_VALUE, DIVIDEND_TOTAL})
    if (Control* control = window->FindControl(id)) control->Invalidate();
  UpdateScreen(1, 0);
}

// The arrows change only gDividendWorking and the two lines that show it; the company's own
// dividend is not touched here. Clicks on the arrows give 0, other messages give 1 and are left to
// the box.
int HandleDividendDialog(Window* window, InputEvent* msg) {
  if (msg->type != MSG_CLICK || (msg->id != DIVIDEND_RAISE && msg->id != DIVIDEND_LOWER)) return 1;
  Company* company = GetLiveCompany(gDialogCompany);
  if (!company) return 0;
  if (msg->id == DIVIDEND_RAISE) {
    // A dividend already above the present limit counts as the limit, so that pressing raise does
    // not lower it.
    const f64 maximum = std::max(GetMaxDividend(company), static_cast<f64>(company->dividend));
    if (IsDividendAtMaximum(gDividendWorking, maximum)) {
      Tell(TEXT_DIVIDEND_AT_MAXIMUM);
      return 0;
    }
    gDividendWorking = StepDividend(gDividendWorking, true, maximum);
  } else {
    gDividendWorking = StepDividend(gDividendWorking, false, 0);
  }
  RefreshDividendDialog(window);
  return 0;
}

// --- managers ---

void ShowManagerDialog() {
  const i32 id = gSelectedCompanyId;
  if (!GetShownCompany()) return;
  gDialogCompany = id;
  // Nothing is posted after the box closes, unlike the dividend: hiring is done by the handler
  // while it is open.
  ShowCustomDialog(BOX_TELL, MANAGER_EXTRA_HEIGHT, BuildManagerDialog, HandleManagerDialog);
  gDialogCompany = 0;
}

void BuildManagerDialog(Window* window, i32 left, i32 top, i32 width, i32 height) {
  const Company* company = GetLiveCompany(gDialogCompany);
  // Cleared before the first return, so that fees of an earlier dialog are not left for a slot
  // that stays empty.
  gManagerFees[0] = gManagerFees[1] = 0;
  if (!company) return;
  height = RoomAboveButton(window, top, height);
  // The two candidates share the room equally, with at most 220 pixels each.
  const i32 pitch = std::min<i32>(MANAGER_BLOCK_PITCH, height / 2);
  for (i32 candidate = 0; candidate < 2; ++candidate) {
    const i32 index = ManagerOf(company, candidate);
    // An empty slot keeps its half of the box, so the second candidate stands in the lower half
    // even when there is no first.
    if (index < 0) continue;
    const ManagerRow& manager = gManagers[index];
    const i32 y = top + candidate * pitch;
    const i32 salary = TruncateToI32(manager.salary * GetCostModifier(MANAGER_FEE_MODIFIER, company->id, 0, 0));
    // Taken from the adjusted salary that the text shows, not from the one in the table.
    gManagerFees[candidate] = ManagerHiringFee(salary);
    AddImageButton(window, MANAGER_HIRE_FIRST + candidate, left, y, BIG_BUTTON_WIDTH, BIG_BUTTON_HEIGHT,
                   BIG_BUTTON_UP, BIG_BUTTON_DOWN, GetText(TEXT_HIRE));
    const std::string facts = std::string(GetText(manager.nameText)) + GetText(1) +
                              FillText(GetText(TEXT_SALARY), Money(salary)) + GetText(1) +
                              FillText(GetText(TEXT_HIRING_FEE), Money(gManagerFees[candidate]));
    // The label runs from 8 pixels right of the button to 8 pixels left of the portrait, so it
    // ends at x 260 whatever left is.
    AddLabel(window, 0, left + BIG_BUTTON_WIDTH + 8, y, MANAGER_PORTRAIT_X - left - BIG_BUTTON_WIDTH - 16, 80, facts);
    const std::string effects = FormatManagerEffects(gUseFonts[1], manager, width - 20) + GetText(1) +
                                GetText(manager.descriptionText);
    // When the room is tight, one line of height is kept, so the size cannot become zero or
    // negative.
    AddLabel(window, 0, left, y + 86, width - 20, std::max<i32>(pitch - 90, LINE_HEIGHT), effects);
    AddPortrait(window, MANAGER_PORTRAIT_X, y, manager.picture);
  }
}

int HandleManagerDialog(Window*, InputEvent* msg) {
  if (msg->type != MSG_CLICK || (msg->id != MANAGER_HIRE_FIRST && msg->id != MANAGER_HIRE_FIRST + 1)) return 1;
  const i32 candidate = msg->id - MANAGER_HIRE_FIRST;
  // Goes by the id the dialog was opened for; once the book shows something else the click does
  // nothing.
  Company* company = GetStillShownCompany(gDialogCompany);
  if (!company) return 1;
  const i32 manager = ManagerOf(company, candidate);
  if (manager < 0) return 1;
  // Too little cash gives a message and leaves the box open, so the other candidate can still be
  // tried.
  if (gManagerFees[candidate] > company->accounts[ACCT_CASH]) {
    Tell(TEXT_FEE_ABOVE_CASH);
    return 1;
  }
  PostCompanyI16(CMD_HIRE_MANAGER, company->id, manager);
  // Rewrites the message that is being handled, which makes the modal box close.
  msg->type = MSG_END_MODAL;
  return 1;
}

// --- territory rights ---

void ShowTerritoryRightsDialog(i32 row) {
  const i32 id = gSelectedCompanyId;
  Company* company = GetShownCompany();
  // Rows count from 0 and top territories from 1.
  const Territory* t = GetTopTerritory(row + 1);
  if (!company || !t) return;
  const i32 territory = t->id;
  gChosenTerritory = territory;
  // Makes a level from 0 to 9 out of the goodwill: 4700 gives 4, 12345 gives 12 and is held to 9,
  // and a negative value gives 0.
  i32 goodwill = GetCompanyGoodwill(company, territory) / 1000;
  goodwill = goodwill < 0 ? 0 : goodwill > 9 ? 9 : goodwill;
  char name[sizeof t->name + 1] = "";
  // The field is copied whole into a zeroed array one character longer, so the name is terminated
  // even when it fills the field.
  memcpy(name, t->name, sizeof t->name);
  char head[TEXT_BUFFER];
  FormatText(head, sizeof head, "%1\n\n%2\n\n{[HJL]%3:}{[HJR]%4}\n\n", GetText(TEXT_RIGHTS_TITLE), name,
             GetText(TEXT_GOODWILL), GetText(GoodwillLevelText(goodwill)));
  std::string text = head;
  const i32 access = AccessBits(company, territory);
  auto right = [&](i32 rightLabel, i32 bit) {
    // The bit is the right's place in the company's access bits: 1 for right 0, 2 for right 1.
    text += ValueLine(GetText(rightLabel), GetText(access & bit ? TEXT_HELD : TEXT_NOT_HELD)) + "\n";
  };
  if (t->rightSettings) {
    right(TEXT_RIGHT0, 1);
    right(TEXT_RIGHT1, 2);
  } else {
    right(TEXT_SINGLE_RIGHT, 1);
  }
  if (gScenarioSettings.territoryBalance) {
    text += ValueLine(GetText(TEXT_SECOND_COUNTER), CountText(t->gameCounters[1])) + "\n";
    text += ValueLine(GetText(TEXT_FIRST_COUNTER), CountText(t->gameCounters[0])) + "\n";
  }
  const i32 n = CountBuyableTerritoryRights(company, territory);
  // Room for the buy buttons: one right needs 54 pixels, two need 2 * 54 + 10 = 118, and none
  // needs 0.
  const i32 extra = n * BIG_BUTTON_HEIGHT + (n > 1 ? (n - 1) * RIGHTS_ROW_GAP : 0);
  gDialogCompany = id;
  MessageBox(text.c_str(), BOX_TELL, -1, -1, nullptr, 0, extra, BuildTerritoryRightsDialog,
             HandleTerritoryRightsDialog, 0, 0);
  gDialogCompany = 0;
}

void BuildTerritoryRightsDialog(Window* window, i32 left, i32 top, i32 width, i32 height) {
  Company* company = GetLiveCompany(gDialogCompany);
  const Territory* t = GetTerritory(gChosenTerritory);
  if (!company || !t) return;
  // Starts at the bottom of the free room and works upwards, so a single row stands directly above
  // the box's button.
  i32 y = top + RoomAboveButton(window, top, height) - BIG_BUTTON_HEIGHT;
  // Right 1 goes first and therefore lowest, which leaves right 0 on top. A right that cannot be
  // bought takes no row, because y moves only after one has been placed.
  for (i32 right = 1; right >= 0; --right) {
    if (!IsTerritoryRightBuyable(company, gChosenTerritory, right)) continue;
    const i32 priceLabel =
        !t->rightSettings ? TEXT_SINGLE_RIGHT_PRICE : right == 0 ? TEXT_RIGHT0_PRICE : TEXT_RIGHT1_PRICE;
    const std::string price = FillText(GetText(priceLabel), Money(GetTerritoryRightsPrice(company, gChosenTerritory, right)));
    // The label is 20 high beside a button of 54, so it is lowered by 17 to stand at the button's
    // middle.
    AddLabel(window, RIGHTS_PRICE_FIRST + right, left, y + (BIG_BUTTON_HEIGHT - LINE_HEIGHT) / 2,
             width - BIG_BUTTON_WIDTH - 10, LINE_HEIGHT, price);
    AddImageButton(window, RIGHTS_BUY_FIRST + right, left + width - BIG_BUTTON_WIDTH, y, BIG_BUTTON_WIDTH,
                   BIG_BUTTON_HEIGHT, BIG_BUTTON_UP, BIG_BUTTON_DOWN, GetText(TEXT_BUY_RIGHTS));
    y -= RIGHTS_ROW_PITCH;
  }
}

int HandleTerritoryRightsDialog(Window*, InputEvent* msg) {
  if (msg->type != MSG_CLICK || msg->id < RIGHTS_BUY_FIRST || msg->id > RIGHTS_BUY_FIRST + 3) return 1;
  Company* company = GetStillShownCompany(gDialogCompany);
  // The box closes only when the purchase has been accepted for posting; otherwise it stays open.
  if (company && PostBuyTerritoryRights(company, gChosenTerritory, msg->id - RIGHTS_BUY_FIRST))
    msg->type = MSG_END_MODAL;
  return 1;
}
