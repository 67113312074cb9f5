// The company book's pages: see company_book.h.
#include "screens/company_book.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "scenario/editor_services.h"
#include "scenario/event_text.h"
#include "screens/company_detail.h"
#include "screens/company_territories.h"
#include "screens/year_end_report.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/cost_modifier.h"
#include "sim/game_state.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/stock_trading.h"
#include "sim/territory_rights.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

// The header and logo positions are screen coordinates, so DrawBookPage subtracts the page's own x
// and y from them. The _AT values are offsets from a content top. With the top at 40, the
// manager's effects fill rows 290 to 389 and the chair buttons start at 395, so moving one block
// means checking its neighbours.
enum : i32 {
  BANK_CDMISC = 33,
  BANK_CLOGOM14 = 34,
  BANK_PORT_56 = 13,
  BANK_PORTMANG = 22,
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  INK = 3,              // the text colour of labels
  WHITE_INDEX = 255,    // the paper at 256 colours
  TEXT_TOP = 1,         // DrawText: any vertical alignment but 0 and 4 is the top
  LINE_BUFFER = 512,
  TEXT_FIELD_WIDTH = 11,  // characters of a number or money text before it shortens
  // Where the header band and the logo land on the screen, per page.
  LEFT_HEADER_X = 230,
  RIGHT_HEADER_X = 567,
  HEADER_Y = 117,
  LEFT_LOGO_X = 325,
  RIGHT_LOGO_X = 662,
  LOGO_Y = 111,
  LOGO_BOX = 40,
  TEXT_MARGIN = 6,       // the text blocks keep off the page's edges
  BUTTON_PITCH = 19,
  BUTTON_HEIGHT = 16,
  PAGE_TURN_FROM_BOTTOM = 25,
  CHAIRMAN_BLOCK = 110,
  MANAGER_BLOCK_AT = 165,
  EFFECTS_AT = 250,
  EFFECTS_BLOCK = 100,
  OVERVIEW_BUTTONS_AT = 355,
  FINANCE_BUTTONS_AT = 63,
  BOND_LIST_GAP = 44,
  GOALS_TEXT_AT = 30,
  GOALS_BOTTOM_GAP = 28,
  GOALS_PAGE_STEP = 34,
  CLIMATE_TRACK_DIVISOR = 100,
  MANAGER_FEE_MODIFIER = 16,
  TEXT_LIFETIME_INCOME = 2368,
};

// Indexed by income category, so the order must follow that enum. The text numbers do not run in
// step with it (index 3 is 971, index 4 is 964), which is why this is a table and not a base plus
// an index.
constexpr i32 kIncomeLabels[INCOME_CATEGORY_COUNT] = {961, 962, 963, 971, 964, 965, 966, 967, 968, 969, 970, 972, 973};
// Indexed by balance account. Index 5 holds 981, out of sequence, so the order here matters as
// well.
constexpr i32 kBalanceLabels[ACCT_COUNT] = {974, 975, 976, 977, 978, 981, 979, 980};
constexpr i32 kCreditRatingNames[12] = {1020, 1021, 1022, 1023, 1024, 1025, 1026, 1027, 1028, 1029, 1030, 1034};

i32 Clamp(i32 v, i32 lo, i32 hi) { return v < lo ? lo : v > hi ? hi : v; }

// The sign is read from the exact value and not from the formatted text, so -0.4 gets the negative
// colour whatever digits are printed.
const char* Ink(f64 value) { return value < 0 ? "[C5]" : "[C3]"; }

std::string Money(f64 value) { return MoneyText(value, MONEY_THOUSANDS); }
std::string Cents(f64 value) { return MoneyText(value, MONEY_CENTS); }
std::string Count(f64 value) { return CountText(value); }
std::string Percent(f64 value) { return PercentText(value); }

std::string Year(i32 year) { return std::to_string(year); }

std::string Filled(const char* format, const std::string& a = "", const std::string& b = "",
                   const std::string& c = "") {
  return FillText(format, a, b, c);
}

// A line of a block: the label left, the value right.
std::string Line(const char* label, const std::string& value) {
  return Filled("{[HJL]%s:}{[HJR]%s}\n", label, value);
}

// The same with the value coloured by its sign (the colour's own value may differ, as for negated accounts).
std::string Line(const char* label, const std::string& value, f64 signOf) {
  // Label, colour and value take up all three fill slots of FillText, so a further piece has to be
  // joined to one of them before the call.
  return Filled("{[HJL]%s:}{[HJR]%s%s}\n", label, Ink(signOf), value);
}

std::string Heading(const char* format, const char* text, const std::string& year) {
  return Filled(format, text, year);
}

void Write(const BookPage& page, const std::string& text, i32 x, i32 y, i32 width, i32 height,
           i32 justification = TEXT_LEFT) {
  // The width and height given here lay the text out, but the clip rectangle is the whole page.
  // Text too long for its block is therefore cut at the page's edge and not at the block's.
  DrawText(gReportFont, page.surface, text.c_str(), x, y, width, height, INK, justification, TEXT_TOP, 1, 0, 0,
           page.width - 1, page.height - 1, 0);
}

// A text block across the page from y to the bottom.
void WriteBlock(const BookPage& page, const std::string& text, i32 y) {
  Write(page, text, TEXT_MARGIN, y, page.width - 2 * TEXT_MARGIN, page.height - y);
}

ImageEntry* BankEntry(i32 slot, i32 index) {
  // A bank that is not loaded or a negative index gives null, which the drawing helpers below take
  // as nothing to draw. The upper end of the index is not checked here but left to GetEntry.
  ImageBank* bank = gSharedBanks[slot];
  return bank && index >= 0 ? bank->GetEntry(index) : nullptr;
}

void DrawEntry(ImageEntry* entry, const BookPage& page, i32 x, i32 y) {
  if (!entry) return;
  DrawImage(entry, page.surface, x, y, 1, 0, 0, page.width - 1, page.height - 1, PALETTE_NORMAL, 0,
            LAYERS_BASE_AND_TOP, ALPHA_NONE);
}

// The entry centred in a box, or right-aligned against the box's right edge
// and centred vertically.
void DrawCentred(ImageEntry* entry, const BookPage& page, i32 x, i32 y, i32 width, i32 height) {
  if (!entry) return;
  ImageBox box;
  GetImageBounds(&box, entry, 0);
  // The image's bounds may start inside its frame, so box.x and box.y are taken off to centre the
  // bounds and not the frame. For a 30 wide image with box.x 5 in a 40 wide box at 95, the entry
  // goes to 95 + 5 - 5 = 95 and its bounds begin at 100.
  DrawEntry(entry, page, x + (width - box.width) / 2 - box.x, y + (height - box.height) / 2 - box.y);
}

void DrawRightAligned(ImageEntry* entry, const BookPage& page, i32 right, i32 y, i32 height) {
  if (!entry) return;
  ImageBox box;
  GetImageBounds(&box, entry, 0);
  DrawEntry(entry, page, right - box.width - box.x, y + (height - box.height) / 2 - box.y);
}

// A page button across the page, its caption centred in a box 16 pixels high.
void Button(const BookPage& page, i32 y, i32 buttonCaption, i32 buttonStatus, i32 id) {
  DrawTabButton(gReportFont, page.surface, GetText(buttonCaption), page.screenX, page.screenY, 0, y, page.width,
                BUTTON_HEIGHT, 0, 0, GetText(buttonStatus), id);
}

// An empty chair is stored as an id of zero or less. The test on the local id keeps a missing
// local player from matching an empty chair.
bool IsLocalChairman(const Company* company) { return gLocalPlayerId > 0 && company->chairman == gLocalPlayerId; }

f64 TrackLength(Company* company, i32 year) {
  const f64 length = GetCompanyStatisticInYear(company, year, STAT_TRACK_LENGTH);
  // With a recipe set chosen the length is divided by 100 and cut to a whole number, so 1234 shows
  // as 12 and 80 as 0. Callers that divide by the result have to allow for that zero.
  return gScenarioSettings.recipeSet != 0 ? std::trunc(length / static_cast<f64>(CLIMATE_TRACK_DIVISOR)) : length;
}

std::string Speed(f64 speed) { return Filled(GetText(203), Count(ConvertSpeedForDisplay(speed))); }

void DrawChairman(const BookPage& page, Company* company, i32 top) {
  // From here on a null chairman stands for an empty chair, whether the company names nobody or
  // the lookup finds nobody.
  const Player* chairman = company->chairman > 0 ? GetPlayer(company->chairman) : nullptr;
  // The text column stops short of the page's right side to leave room for the portrait. Italian
  // gets 14 pixels more.
  const i32 textWidth = page.width - (gLanguage == LANGUAGE_ITALIAN ? 86 : 100);
  std::string text;
  // One byte longer than the player's field and zeroed first, so the copied name is terminated
  // even when it fills the field completely. The sizeof does not read through the pointer, so a
  // null chairman does no harm here.
  char name[sizeof chairman->name + 1] = "";
  if (chairman) {
    memcpy(name, chairman->name, sizeof chairman->name);
    // A portrait outside 1..40 names no picture.
    if (chairman->portrait >= 1 && chairman->portrait <= 40)
      DrawRightAligned(BankEntry(BANK_PORT_56, chairman->portrait), page, page.width - TEXT_MARGIN, top,
                       CHAIRMAN_BLOCK);
    text = std::string(GetText(112)) + GetText(1) + name + "\n" + Filled(GetText(113), Money(company->chairmanSalary));
  } else {
    // Entry 0 of the portrait bank is the picture for an empty chair.
    DrawRightAligned(BankEntry(BANK_PORT_56, 0), page, page.width - TEXT_MARGIN, top, CHAIRMAN_BLOCK);
    text = std::string(GetText(115)) + GetText(1);
  }
  Write(page, text, TEXT_MARGIN, top, textWidth, CHAIRMAN_BLOCK);
  std::string rating;
  // A chairman who owns all the shares gets a sentence with his name in place of a rating. An
  // empty chair still gets the rating sentence, since the level is worked out from the company.
  if (chairman && HoldsAllShares(chairman, company->id)) {
    rating = Filled(GetText(2364), name);
  } else {
    rating = Filled(GetText(172), GetText(ChairmanRatingText(GetChairmanRatingLevel(company))));
  }
  WriteBlock(page, rating, top + CHAIRMAN_BLOCK);
}

void DrawManager(const BookPage& page, Company* company, i32 top) {
  // A manager number outside the table leaves both the manager block and the effects block blank.
  if (company->manager < 0 || company->manager >= MANAGER_ROWS) return;
  const ManagerRow& manager = gManagers[company->manager];
  DrawRightAligned(BankEntry(BANK_PORTMANG, manager.picture), page, page.width - TEXT_MARGIN, top, CHAIRMAN_BLOCK);
  // The manager's salary is scaled by the company's cost modifier before it is shown, while the
  // chairman's salary in DrawChairman is printed as stored.
  const f64 salary = manager.salary * GetCostModifier(MANAGER_FEE_MODIFIER, company->id, 0, 0);
  const std::string text = std::string(GetText(116)) + GetText(1) + GetText(manager.nameText) + "\n" +
                           Filled(GetText(113), Money(salary));
  Write(page, text, TEXT_MARGIN, top, page.width - 100, CHAIRMAN_BLOCK);
  const std::string effects =
      std::string(GetText(109)) + GetText(1) + FormatManagerEffects(gReportFont, manager, page.width - 2 * TEXT_MARGIN);
  // The effects hang from the page's content top and not from this block's own top, so shifting
  // the manager block does not move them.
  Write(page, effects, TEXT_MARGIN, page.top + EFFECTS_AT, page.width - 2 * TEXT_MARGIN, EFFECTS_BLOCK);
}

// The chairman's buttons, or the chair buttons of a shareholder who may take or bid for it.
void DrawChairButtons(const BookPage& page, Company* company) {
  i32 y = page.top + OVERVIEW_BUTTONS_AT;
  if (IsLocalChairman(company)) {
    Button(page, y, 325, 326, CD_HOT_MANAGER);
    if (gGameState.RuleFlags[RULE_RESIGN_CHAIR]) Button(page, y + BUTTON_PITCH, 327, 328, CD_HOT_RESIGN);
    return;
  }
  // Somebody who is not the chairman sees a chair button only when both the option and the
  // scenario rule allow it.
  if (!gGameState.ChairOption || !gGameState.RuleFlags[RULE_TAKE_CHAIR]) return;
  const f64 held = GetOwnershipFraction(GetPlayer(gLocalPlayerId), company);
  // More than half of the shares is needed to take the chair, so exactly 0.5 still leads to a bid.
  // From 0.1 upwards a bid is offered, and below that no button. With the tools on, the take
  // button appears whatever the holding.
  if (gToolsEnabled || held > 0.5) {
    Button(page, y, 329, 330, CD_HOT_TAKE_CHAIR);
  } else if (held >= 0.1) {
    Button(page, y, 331, 332, CD_HOT_BID);
  }
}

void DrawSummary(const BookPage& page, Company* company) {
  char name[sizeof company->name + 1] = "";
  memcpy(name, company->name, sizeof company->name);
  const f64 revenue = GetIncome(company, INCOME_REVENUE), net = GetIncome(company, INCOME_NET);
  const f64 cash = company->accounts[ACCT_CASH], bonds = company->accounts[ACCT_BONDS];
  const i32 year = gGameState.Date.year;
  // A step for each 1000 points, held to 0..9: 4500 gives level 4 and so text 2493, anything from
  // 9000 up gives 9, and negative goodwill gives 0.
  const i32 goodwill = Clamp(GetCompanyGoodwill(company, 0) / 1000, 0, 9);
  // The founding year is filled into its sentence, as the company's pop-up shows it.
  std::string text = std::string(name) + "\n\n" + FillText(GetText(213), Year(company->foundingYear)) + "\n" +
                     GetText(2) + Line(GetText(33), Money(revenue), revenue) + Line(GetText(36), Money(net), net) +
                     GetText(1) +
                     Line(GetText(31), Money(cash), cash) + Line(GetText(32), Money(bonds), bonds) + GetText(1) +
                     Line(GetText(214), Count(TrackLength(company, year))) +
                     Line(GetText(215), Speed(GetCompanyStatisticInYear(company, year, STAT_AVERAGE_SPEED))) +
                     GetText(1) + Line(GetText(2365), GetText(GoodwillLevelText(goodwill)));
  if (gScenarioSettings.trackAllowanceRule) text += Line(GetText(3322), Count(company->trackCellsRemaining));
  WriteBlock(page, text, page.top);

  // The editing buttons, at the page's foot above the page-turning button.
  struct EditButton {
    // A status of 0 means the button has no status text, and the loop below then passes an empty
    // string.
    i32 caption, status, id;
  };
  std::vector<EditButton> buttons;
  // The summary is already drawn for everybody by now. The buttons are for the local chairman or
  // for play with the tools on, and with the tools on they appear for other companies too.
  if (!IsLocalChairman(company) && !gToolsEnabled) return;
  buttons.push_back({2895, 0, CD_HOT_NAME});
  if (gToolsEnabled) {
    if (gScenarioSettings.trackAllowanceRule) buttons.push_back({3323, 3324, CD_HOT_ALLOWANCE});
    buttons.push_back({298, 300, CD_HOT_CASH});
    buttons.push_back({2366, 2367, CD_HOT_DISSOLVE});
  }
  // The stack is measured up from the foot, so its lowest button keeps its place however many
  // there are. Four buttons start at height - 107 and the last at height - 50. That one ends 9
  // pixels above the page-turning button.
  i32 y = page.height - PAGE_TURN_FROM_BOTTOM - 6 - BUTTON_PITCH * static_cast<i32>(buttons.size());
  for (const EditButton& b : buttons) {
    const char* caption = GetText(b.caption);
    // Falls back to a built-in caption when the language's texts have none for this button, which
    // would otherwise be drawn blank.
    if (b.id == CD_HOT_NAME && !*caption) caption = "Change Company Name / Logo";
    DrawTabButton(gReportFont, page.surface, caption, page.screenX, page.screenY, 0, y, page.width, BUTTON_HEIGHT, 0,
                  0, b.status ? GetText(b.status) : "", b.id);
    y += BUTTON_PITCH;
  }
}

void DrawFinanceSummary(const BookPage& page, Company* company) {
  const f64 cash = company->accounts[ACCT_CASH], bonds = company->accounts[ACCT_BONDS];
  const f64 cashRate = GetCashInterestRate(company);
  // Cash below zero gives interest below zero, and the page then labels the rate with text 270 in
  // place of 269.
  const f64 cashInterest = cash * cashRate;
  const f64 bondRate = GetAverageBondRate(company);
  const f64 bondInterest = bonds * bondRate;
  // Dividends are money going out, so they are made negative to add straight into the total. The
  // cast comes first so that the whole product is worked in floating point.
  const f64 dividends = -static_cast<f64>(company->shares) * company->dividend;
  // Just the cash interest is cut to a whole number before the sum. With 120.9 of cash interest,
  // -50.5 of bond interest and -30 of dividends the total is 120 - 50.5 - 30 = 39.5.
  const f64 total = std::trunc(cashInterest) + bondInterest + dividends;
  const i32 rating = Clamp(static_cast<i32>(GetCreditRating(company, 0)), 0, 11);
  const std::string text =
      std::string(GetText(111)) + "\n\n" + Line(GetText(265), Percent(GetInterestRate(company->id))) +
      Line(GetText(266), GetText(CreditRatingText(rating))) +
      Line(GetText(267), Money(GetSharePrice(company, 0, 0))) + GetText(1) + Line(GetText(268), Money(cash), cash) +
      Line(GetText(cashInterest < 0 ? 270 : 269), Percent(cashRate)) +
      Line(GetText(271), Money(cashInterest), cashInterest) + GetText(1) + Line(GetText(57), Money(bonds), bonds) +
      Line(GetText(272), Percent(bondRate)) + Line(GetText(271), Money(bondInterest), bondInterest) + GetText(1) +
      Line(GetText(162), Count(company->shares)) + Line(GetText(273), Cents(company->dividend)) +
      Line(GetText(271), Money(dividends), dividends) + GetText(1) + Line(GetText(274), Money(total), total);
  WriteBlock(page, text, page.top);
}

// Draws one page of the book; the context says which side.
void DrawBookPage(bool right, i32 x, i32 y, i32 width, i32 height) {
  if (gMeasureOnly || gAnimationPass || width <= 0 || height <= 0) return;
  // Nothing has been changed before this point, so the return above needs no clean-up. After it
  // the clip flag, the changed area and the button context are put back at the very end, so a
  // return added in between would leave them wrong and leak the page's pixels.
  const i32 clipWas = gClipToChangedArea;
  const ChangedArea area = gChangedArea;
  // The changed area is in screen coordinates, while the page is drawn from its own 0, 0. Clipping
  // has to be off until the copy or it would cut the wrong part of the page.
  gClipToChangedArea = 0;
  gTabButtonContext = right ? TAB_CONTEXT_COMPANY_RIGHT : TAB_CONTEXT_COMPANY_LEFT;
  Surface surface;
  InitSurface(&surface, SURF_RAW, width, height, gEightBitMode);
  const u32 white = gEightBitMode ? static_cast<u32>(WHITE_INDEX) : RgbToPixel(31, 31, 31);
  FillRect(&surface, 0, 0, width, height, white, 0, 0, 0, 0, 0);
  // The content top starts at 40 for both sides. The income and balance tabs lower it to 50 on the
  // right page.
  BookPage page{&surface, x, y, width, height, BOOK_LEFT_TOP};
  DrawEntry(BankEntry(BANK_CDMISC, BOOK_HEADER_FRAME), page, (right ? RIGHT_HEADER_X : LEFT_HEADER_X) - x,
            HEADER_Y - y);
  Company* company = GetShownCompany();
  if (company && company->logo < COMPANY_LOGOS)
    DrawCentred(BankEntry(BANK_CLOGOM14, company->logo), page, (right ? RIGHT_LOGO_X : LEFT_LOGO_X) - x, LOGO_Y - y,
                LOGO_BOX, LOGO_BOX);
  const i32 spread = gCompanyScreenPage;
  const i32 number = spread + (right ? 1 : 0);
  const i32 tab = gCompanyScreenTab;
  const i32 year = gGameState.Date.year;
  // The right page is one past the spread, so it can lie beyond the tab's last page. With 3 pages
  // and the spread at 2, the left side shows page 2 and the right side, number 3, stays blank
  // paper with its header and logo.
  if (company && (number < CountCompanyPages() || tab == COMPANY_TAB_TERRITORIES)) {
    switch (tab) {
      case COMPANY_TAB_OVERVIEW: {
        // The local company has two goals pages between the overview and the year reports, so its
        // reports start at page 4 and those of others at page 2. Page 5 of the local company and
        // page 3 of another both give index 1, last year. CountCompanyPages has to agree with this
        // layout.
        const bool local = company->id == gLocalCompanyId;
        if (number < 2) {
          DrawCompanyOverviewPage(page, company, number);
        } else if (local && number < 4) {
          DrawCompanyGoalsPage(page, company, number - 2);
        } else {
          DrawCompanyYearReportPage(page, company, number - (local ? 4 : 2));
        }
        break;
      }
      case COMPANY_TAB_INCOME:
        page.top = right ? BOOK_RIGHT_TOP : BOOK_LEFT_TOP;
        // The lifetime statement takes the first left page, which pushes the years on by one. In
        // 1850, spread 0 shows the lifetime and 1850, and spread 2 shows 1849 and 1848.
        DrawCompanyIncomePage(page, company,
                              right ? year - spread : spread == 0 ? INCOME_LIFETIME_YEAR : year - spread + 1);
        break;
      case COMPANY_TAB_BALANCE:
        page.top = right ? BOOK_RIGHT_TOP : BOOK_LEFT_TOP;
        // There is no lifetime sheet here, so the year is the current one less the page number: in
        // 1850, spread 0 shows 1850 and 1849.
        DrawCompanyBalancePage(page, company, right ? year - spread - 1 : year - spread);
        break;
      case COMPANY_TAB_TERRITORIES:
        DrawCompanyTerritoryPage(&surface, x, y, number, 0, page.top, width, height - page.top);
        break;
      case COMPANY_TAB_FINANCE:
        DrawCompanyFinancePage(page, company, number);
        break;
      default:
        break;
    }
  }
  if (company) {
    // Turning back belongs to the left page and turning on to the right. The button goes on before
    // the columns are lifted, so it bends with the paper.
    if (!right && HasPreviousCompanyPage()) {
      DrawTabButton(gReportFont, &surface, GetText(303), x, y, 0, height - PAGE_TURN_FROM_BOTTOM, width, BUTTON_PITCH,
                    0, 0, GetText(304), CD_HOT_PAGE_BACK);
    } else if (right && HasNextCompanyPage()) {
      DrawTabButton(gReportFont, &surface, GetText(301), x, y, 0, height - PAGE_TURN_FROM_BOTTOM, width, BUTTON_PITCH,
                    0, 0, GetText(302), CD_HOT_PAGE_ON);
    }
  }
  // One lift per column, looked up by the column's screen position and not its place in the page,
  // so the curve stays fixed to the screen. On the left page, screen column 200 reads entry 650.
  std::vector<u8> lift(static_cast<size_t>(width));
  for (i32 c = 0; c < width; ++c)
    lift[static_cast<size_t>(c)] =
        static_cast<u8>(PageBendAt(x + c, right ? BOOK_RIGHT_BEND_OFFSET : BOOK_LEFT_BEND_OFFSET));
  // This has to come after all drawing on the surface, since anything added later would lie flat
  // on the bent page.
  ShiftColumnsUp(&surface, 0, 0, width - 1, height - 1, lift.data());
  // The copy keeps to the area being repainted, as the other controls' drawing does.
  i32 left = x, top = y, rightEdge = x + width - 1, bottom = y + height - 1;
  // The edges are inclusive, so the larger left and top and the smaller right and bottom give the
  // overlap of the page and the changed area.
  if (clipWas) {
    left = std::max(left, area.left);
    top = std::max(top, area.top);
    rightEdge = std::min(rightEdge, area.right);
    bottom = std::min(bottom, area.bottom);
  }
  // No overlap leaves left past rightEdge or top past bottom, and nothing is copied. Otherwise the
  // source starts as far into the page as the target does: a page at x 100 with a changed area
  // from 130 is read from column 30. The + 1 turns inclusive edges into sizes.
  if (left <= rightEdge && top <= bottom)
    CopyRect(&surface, &gScreen, left - x, top - y, left, top, rightEdge - left + 1, bottom - top + 1);
  FreeSurfacePixels(&surface);
  gTabButtonContext = TAB_CONTEXT_NONE;
  gClipToChangedArea = clipWas;
  gChangedArea = area;
}

}  // namespace

std::string MoneyText(f64 value, i32 kind) {
  char text[64];
  return FormatMoney(text, sizeof text, value, kind, TEXT_FIELD_WIDTH);
}

std::string CountText(f64 value) {
  char text[64];
  return FormatNumber(text, sizeof text, value, NUMBER_WHOLE, TEXT_FIELD_WIDTH, 1);
}

std::string PercentText(f64 value) {
  char text[64];
  return FormatNumber(text, sizeof text, value, NUMBER_PERCENT_ONE, TEXT_FIELD_WIDTH, 1);
}

std::string FillText(const char* format, const std::string& a, const std::string& b, const std::string& c) {
  // One fill has this fixed buffer to work in, so the pages join their text from many short lines
  // instead of filling one long format. The returned string is a copy that outlives the buffer.
  char text[LINE_BUFFER];
  return FormatText(text, sizeof text, format, a.c_str(), b.c_str(), c.c_str());
}

std::string FormatManagerEffects(Font* font, const ManagerRow& manager, i32 width) {
  std::string text;
  for (const ManagerModifier& pair : manager.modifiers) {
    // Index 0 marks an unused pair. It is skipped and does not end the loop, so pairs after a gap
    // are still listed.
    if (!pair.index) continue;
    const std::string name = EffectSlotName(pair.index);
    char value[LINE_BUFFER];
    FormatEffectValue(value, sizeof value, pair.index, pair.percent);
    const std::string together = Filled("%s:  %s", name, value);
    // The pair is measured as plain text with two spaces as the smallest gap. The real line pushes
    // name and value to opposite sides, where a measurement would not show whether they fit
    // together.
    const bool wraps = CountTextLines(font, together.c_str(), width, nullptr) >= 2;
    text += Filled("{[HJL]%s:}%s{[HJR]%s}\n", name, wraps ? GetText(1) : "", value);
  }
  return text;
}

i32 PageBendAt(i32 x, i32 offset) {
  // The sum is made in 64 bits so that an extreme x cannot overflow before the range check.
  const i64 index = static_cast<i64>(x) + offset;
  return index >= 0 && index < PAGE_BEND_ENTRIES ? gPageBendTable[index] : 0;
}

i32 IncomeLabelText(i32 category) { return kIncomeLabels[Clamp(category, 0, INCOME_CATEGORY_COUNT - 1)]; }
i32 BalanceLabelText(i32 account) { return kBalanceLabels[Clamp(account, 0, ACCT_COUNT - 1)]; }
// This relies on ten texts in a row, 2489 to 2498. A level of 12 is clamped to 9 and gives 2498.
i32 GoodwillLevelText(i32 level) { return 2489 + Clamp(level, 0, 9); }
i32 CreditRatingText(i32 rating) { return kCreditRatingNames[Clamp(rating, 0, 11)]; }
// Thirteen texts in a row are needed here, 1223 to 1235.
i32 ChairmanRatingText(i32 level) { return 1223 + Clamp(level, 0, 12); }

// Only the rectangle is used. The unnamed parameters are there to match the callback's signature.
void DrawCompanyBookLeftPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  DrawBookPage(false, x, y, width, height);
}

void DrawCompanyBookRightPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  DrawBookPage(true, x, y, width, height);
}

void DrawCompanyOverviewPage(const BookPage& page, Company* company, i32 number) {
  if (number == 0) {
    // With the content top at 40 the chairman's block starts at 45, his rating at 155 and the
    // manager's block at 210.
    const i32 top = page.top + 5;
    DrawChairman(page, company, top);
    DrawManager(page, company, top + MANAGER_BLOCK_AT);
    DrawChairButtons(page, company);
  } else {
    DrawSummary(page, company);
  }
}

void DrawCompanyGoalsPage(const BookPage& page, Company*, i32 part) {
  WriteBlock(page, GetText(3326), page.top);
  std::vector<char> reports(EVENT_REPORT_BYTES, '\0');
  CollectEventReports(reports.data(), EVENT_REPORT_BYTES);
  // The last byte is forced to zero, so the text handed on is terminated even if the reports fill
  // the buffer.
  reports.back() = '\0';
  const i32 height = page.height - page.top;
  // Both parts lay out the same whole text. Part 1 starts it higher by the content height less 34,
  // so with 400 rows of content it moves up 366.
  const i32 y = page.top + GOALS_TEXT_AT - part * (height - GOALS_PAGE_STEP);
  // DrawText is called directly because Write clips to the whole page. Here the clip starts below
  // the heading, which hides the lines that part 1 has moved up, and ends 28 pixels above the foot
  // to keep the page-turning button clear.
  DrawText(gReportFont, page.surface, GoalsPageText(reports.data()), TEXT_MARGIN, y, page.width - 2 * TEXT_MARGIN,
           page.height - y, INK, TEXT_LEFT, TEXT_TOP, 1, 0, page.top + GOALS_TEXT_AT, page.width - 1,
           page.height - 1 - GOALS_BOTTOM_GAP, 0);
}

void DrawCompanyYearReportPage(const BookPage& page, Company* company, i32 index) {
  const i32 year = gGameState.Date.year - index;
  const f64 loads = GetCompanyStatisticInYear(company, year, STAT_LOADS);
  const f64 distance = GetCompanyStatisticInYear(company, year, STAT_LOAD_DISTANCE);
  const f64 track = TrackLength(company, year);
  const f64 revenue = GetIncomeInYear(company, year, INCOME_TRAIN_REVENUE) +
                      GetIncomeInYear(company, year, INCOME_TRAIN_REVENUE_OTHER);
  // Costs are booked as negative income, so the sign is turned to show them as a positive amount.
  const f64 cost = -GetIncomeInYear(company, year, INCOME_TRAIN_COSTS_3);
  // A year with little or no traffic divides by 1, so the amounts per unit then equal the full
  // revenue and cost instead of dividing by zero.
  const f64 perUnit = distance >= 1 ? distance : 1;
  // Distance per track is guarded in the same way: with less than 1 of track, the distance is
  // printed undivided. TrackLength may already have cut a short network down to 0.
  const std::string text =
      Heading("%s - %s\n", GetText(399), Year(year)) + "\n" + Line(GetText(400), Count(loads)) +
      Line(GetText(401), Count(distance)) + Line(GetText(402), Money(revenue), revenue) +
      Line(GetText(403), Cents(revenue / perUnit), revenue) + Line(GetText(404), Money(cost), cost) +
      Line(GetText(405), Cents(cost / perUnit), cost) + Line(GetText(214), Count(track)) +
      Line(GetText(275), Count(track < 1 ? distance : distance / track)) +
      Line(GetText(215), Speed(GetCompanyStatisticInYear(company, year, STAT_AVERAGE_SPEED)));
  WriteBlock(page, text, page.top);
}

void DrawCompanyIncomePage(const BookPage& page, Company* company, i32 year) {
  // The lifetime value changes only the heading here. Further down it is passed to GetIncomeInYear
  // like a normal year.
  std::string text = year == INCOME_LIFETIME_YEAR ? std::string(GetText(TEXT_LIFETIME_INCOME)) + "\n"
                                                  : Heading("%1 - %2\n", GetText(118), Year(year));
  text += "\n";
  // The two group headings are put in front of the category that opens each group, so they depend
  // on the order of the categories.
  for (i32 category = 0; category < INCOME_CATEGORY_COUNT; ++category) {
    if (category == INCOME_TRAIN_REVENUE) text += std::string(GetText(34)) + "\n";
    if (category == INCOME_TRACK_AND_STATIONS) text += std::string(GetText(35)) + "\n";
    const f64 amount = GetIncomeInYear(company, year, category);
    text += Line(GetText(IncomeLabelText(category)), Money(amount), amount);
  }
  // The net figure is read from its own category and not added up from the lines above.
  const f64 net = GetIncomeInYear(company, year, INCOME_NET);
  text += "\n";  // appended apart: GCC 12 warns falsely on "lit" + temporary
  text += Line(GetText(139), Money(net), net);
  WriteBlock(page, text, page.top);
}

void DrawCompanyBalancePage(const BookPage& page, Company* company, i32 year) {
  std::string text = Heading("%1 - %2\n", GetText(117), Year(year)) + "\n" + GetText(38) + "\n";
  // The assets are taken as one unbroken run of account numbers, so an account placed between
  // these two would show up in this group.
  for (i32 account = ACCT_CASH; account <= ACCT_INDUSTRIES; ++account) {
    const f64 value = GetLedgerValueInYear(company, year, account);
    text += Line(GetText(BalanceLabelText(account)), Money(value), value);
  }
  text += std::string("\n") + GetText(39) + "\n";
  // These accounts are held with the opposite sign to the assets. Both the printed value and the
  // one that picks the colour are negated, so a normal debt reads as a positive amount.
  for (i32 account : {ACCT_BONDS, ACCT_EQUITY}) {
    const f64 value = GetLedgerValueInYear(company, year, account);
    text += Line(GetText(BalanceLabelText(account)), Money(-value), -value);
  }
  WriteBlock(page, text, page.top);
}

void DrawCompanyFinancePage(const BookPage& page, Company* company, i32 number) {
  // Without bonds the last index becomes -1, so the list draws its headings and no rows.
  const i32 bonds = std::min(i32{company->bondCount}, static_cast<i32>(MAX_COMPANY_BONDS));
  if (number == 0) {
    DrawFinanceSummary(page, company);
    return;
  }
  if (number == 1) {
    // The list follows whatever buttons were drawn. With the content top at 40, its heading is at
    // 261 after six buttons, at 242 when the merger button is left out, and at 147 for somebody
    // who is not the chairman.
    i32 y = page.top + FINANCE_BUTTONS_AT;
    if (IsLocalChairman(company)) {
      const struct {
        i32 caption, status, id;
      } kButtons[] = {{313, 314, CD_HOT_ISSUE_BOND}, {315, 316, CD_HOT_ISSUE_STOCK}, {317, 318, CD_HOT_BUY_BACK},
                      {319, 320, CD_HOT_DIVIDEND},   {321, 322, CD_HOT_MERGER},      {323, 324, CD_HOT_BANKRUPTCY}};
      for (const auto& b : kButtons) {
        if (b.id == CD_HOT_MERGER && !gGameState.ChairOption) continue;
        Button(page, y, b.caption, b.status, b.id);
        y += BUTTON_PITCH;
      }
    }
    DrawCompanyBondList(page, company, 0, std::min(BOND_LIST_FIRST_PAGE_BONDS - 1, bonds - 1), y + BOND_LIST_GAP);
    return;
  }
  // The 19 and the 8 follow from five bonds on page 1 and twelve on later pages: page 2 shows
  // bonds 5 to 16 and page 3 shows 17 to 28. Changing either page size means working both numbers
  // out again.
  const i32 first = BOND_LIST_PAGE_BONDS * number - 19;
  DrawCompanyBondList(page, company, first, std::min(BOND_LIST_PAGE_BONDS * number - 8, bonds - 1), page.top);
}

void DrawCompanyBondList(const BookPage& page, Company* company, i32 first, i32 last, i32 top) {
  first = std::max(first, 0);
  // The range is clamped again because this function can be called with any range. If last ends up
  // below first, no rows are drawn.
  last = std::min({last, company->bondCount - 1, static_cast<i32>(MAX_COMPANY_BONDS) - 1});
  Write(page, std::string(GetText(57)) + GetText(1), 0, top, page.width, page.height - top);
  const struct {
    i32 text, x;
  } kColumns[] = {{58, 2}, {59, 86}, {60, 158}};
  for (const auto& column : kColumns)
    Write(page, std::string("[U1]") + GetText(column.text), column.x, top + 38, 70, 35);
  const bool chairman = IsLocalChairman(company);
  for (i32 n = first; n <= last; ++n) {
    // Rows are placed by their position on this page, so the first one is at top + 80 whichever
    // bond it shows.
    const i32 y = top + 80 + (n - first) * BUTTON_PITCH;
    const CompanyBond bond = company->bonds[n];
    const std::string row = Filled("{[N1][MR210]%s}{[N1][MR118]%s}{[N1][MR60]%s}", Year(bond.maturityYear),
                                   Money(bond.amount), Percent(bond.rate));
    Write(page, row, 0, y, page.width, BUTTON_PITCH, TEXT_RIGHT);
    // The button's id carries the bond's index in the company and not its row, so the first row of
    // page 2 is CD_HOT_REPAY + 5. The ids from CD_HOT_REPAY up through MAX_COMPANY_BONDS - 1 more
    // must stay free for this.
    if (chairman)
      DrawTabButton(gReportFont, page.surface, GetText(311), page.screenX, page.screenY, 0, y,
                    page.width - TEXT_MARGIN, BUTTON_PITCH, TEXT_RIGHT, 0, GetText(312), CD_HOT_REPAY + n);
  }
}
