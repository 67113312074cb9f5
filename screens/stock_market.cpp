// The stock market screen: see stock_market.h.
#include "screens/stock_market.h"

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <string>
#include <tuple>
#include <vector>

#include "engine/frame_pacing.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/hot_spot.h"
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
#include "sim/company.h"
#include "sim/company_ledger.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/player.h"
#include "sim/screen_helpers.h"
#include "sim/stock_trading.h"
#include "world/shared_banks.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

// Holds what the stock screen shows, a player's holdings or one company's figures, and is read by
// the drawing and written by the clicks. BuildStockDetailWindow installs DrawStockPage as the
// page's callback, and painting the page also makes its buttons, portraits, hot spots and chart
// toggles. Their clicks come back through HandleStockDetailScreen, which changes this state or
// posts a trade as a game command. Painting adds several kinds of control only when they are
// missing, so a change of page, sub-page or player must remove the old ones and invalidate the
// page.
StockScreenState gStockScreen;

namespace {

enum : i32 {
  SOUND_TAB_TURN = 13,  // "page261m.raw"
  SOUND_TRADE = 97,     // "stock61m.raw"
  SOUND_BUY = 115,      // "STOCS61m.raw"
  TAB_TURN_VOLUME = 100,
  BUY_VOLUME = 82,
  SELL_VOLUME = 100,
  BANK_LOGO = 34,       // "clogom14.imb"
  BANK_PORTRAIT_SMALL = 14,
  BANK_PORTRAIT_LARGE = 13,
  COMPANY_LOGOS = 42,
  PORTRAITS = 40,
  PALETTE_SLOT = 16,
  LAYERS = 3,
  INK = 3,
  SHORT_INK = 5,
  HINT_STOCK_SCREEN = 11,
  BOX_STYLE_TELL = 1,
  BOX_STYLE_ASK = 3,
  SHOWN_FRAME_ENTRY = 8,
  TAB_HEADER_FIRST_FRAME = 2,
  BUTTON_HEIGHT = 19,
  ROW_PITCH = 41,
  TRADE_COMMAND_BYTES = 16,
  TEXT_BUFFER = 512,
  ONE_ID = 0xFFF0,  // RemoveControls: the first id alone
  TEXT_HOLDERS_LEFT = 19,
  TEXT_CASH = 31,
  TEXT_COMPANY_HEAD = 41,
  TEXT_HOLDINGS = 42,
  TEXT_PRICE_HEAD = 43,
  TEXT_SHARES_HEAD = 44,
  TEXT_VALUE_HEAD = 45,
  TEXT_TRADE_HEAD = 46,
  TEXT_NET_WORTH = 139,
  TEXT_STATISTICS = 231,
  TEXT_CHART = 232,
  TEXT_HOLDERS = 233,
  TEXT_PORTRAIT_STATUS = 234,
  TEXT_NEXT = 301,
  TEXT_NEXT_STATUS = 302,
  TEXT_PREVIOUS = 303,
  TEXT_PREVIOUS_STATUS = 304,
  TEXT_BUY = 305,
  TEXT_BUY_STATUS = 306,
  TEXT_SELL = 307,
  TEXT_SELL_STATUS = 308,
  TEXT_COMPANY = 309,
  TEXT_COMPANY_STATUS = 310,
  TEXT_NO_MARKET = 351,
  TEXT_TOGGLE_STATUS = 421,
  TEXT_STATISTIC_LABELS = 1005,
  TEXT_MARGIN_BUY_STATUS = 2160,
  TEXT_SHORT_SELL_STATUS = 2161,
  TEXT_MARGIN = 2261,
  TEXT_ASK_MARGIN = 2262,
  TEXT_ASK_SHORT = 2263,
};

// The chart: series n belongs to axis group kSeriesGroup[n], whose label format is kGroupFormat[group].
constexpr i32 kSeriesGroup[STOCK_CHART_SERIES] = {0, 0, 1, 1, 2, 3};
// Only group 3, which holds series 5, is a percentage; DrawCompanyChart multiplies that series by
// 100 to match.
constexpr i32 kGroupFormat[4] = {CHART_FORMAT_MONEY, CHART_FORMAT_MONEY, CHART_FORMAT_MONEY, CHART_FORMAT_PERCENT};
// Series 0 and 3 start switched on. They belong to groups 0 and 1, so the first chart uses both
// axes with the tied ratio.
constexpr i32 kDefaultToggles[STOCK_CHART_SERIES] = {1, 0, 0, 1, 0, 0};
// Used only when group 0 has the left axis and group 1 the right; any other pairing passes a ratio
// of 0.
constexpr f32 kTiedAxisRatio = 0.1f;
constexpr f64 kPercent = 100.0;

// Column positions of the player page: English, then German.
struct Columns {
  i32 priceX, holdingX, holdingWidth, valueX, nameX, nameWidth, lineX;
  i32 buyX, buyWidth, sellX, sellWidth, companyX, companyWidth;
};
constexpr Columns kColumns[2] = {
    {208, 269, 68, 340, 54, 160, 54, 140, 45, 97, 45, 50, 45},
    {180, 233, 96, 328, 47, 140, 26, 173, 53, 127, 80, 53, 56},
};
// Language 1 takes the second row; every other language takes the first.
const Columns& ColumnsInUse() { return kColumns[gLanguage == 1 ? 1 : 0]; }

Window* StockWindow() { return GetScreenWindow(SCREEN_STOCK_DETAIL); }

// Both tests are needed by callers that can run while another screen is up or after a message box.
bool ScreenShows() { return gScreenMode == SCREEN_STOCK_DETAIL && StockWindow(); }

void PlayTabTurn() { PlaySound(&gSoundTable[SOUND_TAB_TURN], 0, TAB_TURN_VOLUME, 0, 0); }

// The page drawn again at the next screen update.
void RedrawPage() {
  if (Window* window = StockWindow())
    if (Control* page = window->FindControl(SM_PAGE)) page->Invalidate();
  gRedrawPending[0] = 1;
}

// The company hot spots have an id range of their own, which ClearStockPageControls does not
// cover. A step that changes which companies are shown must call both.
void RemoveCompanySpots() {
  if (Window* window = StockWindow()) window->RemoveControls(SM_COMPANY_SPOT, SM_COMPANY_SPOTS_LAST, nullptr);
}

// Reads at most size characters, so a name that fills its array without a terminator is not read
// past the end.
std::string Name(const char* text, size_t size) { return std::string(text, strnlen(text, size)); }

std::string Money(f64 value, i32 kind, i32 width) {
  char text[64];
  FormatMoney(text, sizeof text, value, kind, width);
  return text;
}

// Zero counts as positive here and takes the same ink as a gain.
const char* Ink(f64 value) { return value < 0 ? "[C5]" : "[C3]"; }

// Entry n of a shared bank centred in a box on the screen, clipped to the page.
struct Clip {
  i32 left, top, right, bottom;
};
void DrawCentredEntry(const Clip& clip, i32 bank, i32 n, i32 x, i32 y, i32 width, i32 height) {
  DrawSharedEntryCentred(bank, n, x, y, width, height, clip.left, clip.top, clip.right, clip.bottom);
}

void Write(const Clip& clip, const std::string& text, i32 x, i32 y, i32 width, i32 height, i32 colour = INK,
           i32 justification = TEXT_LEFT, i32 verticalAlign = TEXT_VALIGN_TOP) {
  DrawText(gReportFont, &gScreen, text.c_str(), x, y, width, height, colour, justification, verticalAlign, 1,
           clip.left, clip.top, clip.right, clip.bottom, 0);
}

// The position comes in screen coordinates, as the page is painted, and is turned into a window
// position by taking off the window's origin. Kind and object id are stored in 16 bits.
void AddHotSpot(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, i32 kind, i32 object) {
  HotSpotLayout record = {};
  record.head = ControlAt(id, x - window->rec.originX, y - window->rec.originY, width, height);
  record.head.type = CTRL_HOTSPOT;
  record.head.objectKind = static_cast<u16>(kind);
  record.head.objectId = static_cast<u16>(object);
  record.repeatInterval = HOTSPOT_DEFAULT_INTERVAL;
  window->AddControl(new HotSpot(record, ControlTexts{}));
}

// Takes screen coordinates like AddHotSpot. The picture is returned so that the caller can finish
// it: portraits get their player's id, chart toggles a draw callback in place of an image bank.
Picture* AddPicture(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, const char* bank, i32 frame,
                    const char* status) {
  PictureLayout record{};
  record.head = ControlAt(id, x - window->rec.originX, y - window->rec.originY, width, height);
  record.head.type = CTRL_PICTURE;
  record.frame = static_cast<i16>(frame);
  record.imageFlags = 3;
  Picture* picture = new Picture(record, ControlTexts{status, nullptr, bank, nullptr});
  window->AddControl(picture);
  // Made while the page is painted, it is drawn from the next update on.
  picture->InvalidateArea();
  gRedrawPending[0] = 1;
  return picture;
}

Player* ShownPlayer() { return GetLivePlayer(gStockScreen.shownPlayer); }

// ---- the player page ----

void DrawMoneyBlock(const Clip& clip, Player* player, i32 x, i32 y) {
  // A portrait number outside 1 to 40 draws no picture; the text beside it keeps its place.
  if (player->portrait >= 1 && player->portrait <= PORTRAITS)
    DrawCentredEntry(clip, BANK_PORTRAIT_LARGE, player->portrait, x + 15, y, 60, 110);
  const f64 stock = GetStockHoldingsValue(player, 1);
  // Net worth is the stock value plus cash, and either may be negative: holdings of 500 with cash
  // of -200 give 300.
  const f64 worth = stock + player->cash;
  // The name is text between fixed markup, never a format.
  std::string text = "{[HJC]" + Name(player->name, sizeof player->name) + "}\n";
  text += std::string("{[HJL]") + GetText(TEXT_CASH) + ":}{[HJR]" + Ink(player->cash) +
          Money(player->cash, MONEY_THOUSANDS, 11) + " }\n";
  text += std::string("{[HJL]") + GetText(TEXT_HOLDINGS) + ":}{[U1][HJR]" + Ink(stock) + "   " +
          Money(stock, MONEY_THOUSANDS, 11) + " }\n";
  text += std::string("{[HJL]") + GetText(TEXT_NET_WORTH) + ":}{[HJR]" + Ink(worth) +
          Money(worth, MONEY_THOUSANDS, 11) + " }\n";
  Write(clip, text, x + 100, y + 5, 130, 90);
  // The margin line ends at y + 130, inside the 131 pixels that StockHeaderHeight gives at least
  // when the option is on.
  if (!gGameState.MarginOption) return;
  char label[TEXT_BUFFER];
  FormatText(label, sizeof label, "%1:", GetText(TEXT_MARGIN));
  Write(clip, label, x + 5, y + 105, 148, 25);
  Write(clip, Money(GetMarginValue(player) + player->cash, MONEY_THOUSANDS, 8) + " ", x + 159, y + 105, 71, 25, INK,
        TEXT_RIGHT);
}

void AddPortraits(Window* window, i32 x, i32 y) {
  // The first portrait stands for the whole strip: while it exists nothing is added, so repainting
  // does not pile up copies. Showing another player therefore needs the strip removed first, or
  // the frame would stay on the old portrait.
  if (window->FindControl(SM_PORTRAIT)) return;
  // Limited to the ids set aside for portraits, so that no portrait runs into the next range of
  // controls.
  const i32 n = std::min<i32>(CountActivePlayers(), SM_PORTRAITS);
  for (i32 i = 0; i < n; ++i) {
    const Player* player = GetActivePlayer(i);
    if (!player) continue;
    i32 px = 0, py = 0;
    StockPortraitPlace(i, n, &px, &py);
    char status[TEXT_BUFFER];
    FormatText(status, sizeof status, GetText(TEXT_PORTRAIT_STATUS), Name(player->name, sizeof player->name).c_str());
    // The frame goes first, so that a portrait lies on its mount.
    if (player->id == gStockScreen.shownPlayer)
      AddPicture(window, SM_SHOWN_FRAME, x + px - 1, y + py - 3, 32, 40, "stockdtl.imb", SHOWN_FRAME_ENTRY, nullptr);
    // A portrait outside 1..40 names no picture.
    const i32 frame = player->portrait >= 1 && player->portrait <= PORTRAITS ? player->portrait : -1;
    Picture* picture = AddPicture(window, SM_PORTRAIT + i, x + px, y + py, 30, 35, "port_14.imb", frame, status);
    // ShowPlayerOf reads this kind and id when the portrait is clicked, so the click does not
    // depend on the player's position in the strip.
    picture->rec.objectKind = INFO_PLAYER;
    picture->rec.objectId = static_cast<u16>(player->id);
  }
}

void ColumnHeads(const Clip& clip, i32 x, i32 top) {
  const Columns& c = ColumnsInUse();
  const struct {
    i32 text, x, width;
  } heads[] = {{TEXT_COMPANY_HEAD, 20, 180},
               {TEXT_PRICE_HEAD, c.priceX, 60},
               {TEXT_SHARES_HEAD, c.holdingX, c.holdingWidth},
               {TEXT_VALUE_HEAD, c.valueX, 95},
               {TEXT_TRADE_HEAD, 448, 118}};
  // Aligned to the bottom of a 40-pixel box, so heads of one line and of two end at the same
  // height.
  for (const auto& head : heads)
    Write(clip, std::string("[U2]") + GetText(head.text), x + head.x, top, head.width, 40, INK, TEXT_LEFT,
          TEXT_VALIGN_BOTTOM);
}

// A row's trade button: its caption in brackets when the trade needs margin or is a short sale.
void TradeButton(i32 id, i32 x, i32 y, i32 width, i32 captionText, i32 statusText, i32 bracketStatusText,
                 bool bracketed) {
  // Brackets tell the player before the click that the trade needs the extra permission; the
  // status text changes with them.
  char caption[TEXT_BUFFER];
  if (bracketed) {
    FormatText(caption, sizeof caption, "(%1)", GetText(captionText));
  } else {
    snprintf(caption, sizeof caption, "%s", GetText(captionText));
  }
  DrawTabButton(gReportFont, &gScreen, caption, 0, 0, x, y, width, BUTTON_HEIGHT, 0, TEXT_VALIGN_CENTRE,
                GetText(bracketed ? bracketStatusText : statusText), id);
}

void DrawHoldingRow(const Clip& clip, Window* window, Player* player, i32 index, i32 k, i32 x, i32 y, i32 width,
                    i32 header) {
  // index is the company's place among the active companies, k the row on this page. Holdings and
  // trades go by the first, positions and control ids by the second.
  Company* company = GetActiveCompany(index);
  if (!company) return;
  const Columns& c = ColumnsInUse();
  // Rows lie 41 pixels apart below the header and the column heads. With a header of 90, row 2
  // starts at y + 90 + 42 + 82 = y + 214, and its figures and buttons lie 12 pixels lower.
  const i32 top = y + header + 42 + ROW_PITCH * k;
  const i32 line = y + header + 54 + ROW_PITCH * k;
  // The rule separates a row from the one above, so the first row has none.
  if (k > 0) DrawLine(&gScreen, x + 10, top, x + width - 10, top, RgbToPixel(12, 10, 6), 0, 0, 0, 0, 0, 0);
  if (company->logo < COMPANY_LOGOS) DrawCentredEntry(clip, BANK_LOGO, company->logo, x + 6, top + 1, 40, 40);
  Write(clip, Name(company->name, sizeof company->name), x + c.nameX, top + 2, c.nameWidth, 39);
  const f32 price = GetSharePrice(company, 0, 0);
  // The holdings are indexed by active company index, not by company id. A negative count is a
  // short position, and its value below comes out negative too.
  const i32 holding = player->holdings[index];
  char shares[32];
  FormatNumber(shares, sizeof shares, holding, NUMBER_WHOLE, 7, 1);
  const char* ink = holding < 0 ? "[C5]" : "[C3]";
  // All three figures are right-aligned in one box and differ only in their right margin, so the
  // price, shares and value columns stay straight whatever their length.
  const std::string figures = "{[HJR][N1][MR279]" + Money(price, MONEY_WHOLE, 5) + "}{[HJR][N1][MR202]" + ink +
                              shares + "}{[HJR][N1][MR100]" + ink +
                              Money(static_cast<f64>(holding) * price, MONEY_WHOLE, 11) + "}";
  // The box ends 38 pixels inside the page, so that the margins put the figures under their heads.
  Write(clip, figures, x + c.lineX, line, width - 38 - c.lineX, 20);
  const i32 right = x + width;
  // Only the local player's own page offers trades; another player's rows carry just the company
  // button.
  if (player->id == gLocalPlayerId) {
    // Asked twice: the first test, with the game's margin option, decides whether there is a
    // button at all, the second, without margin, whether it stands in brackets.
    if (CanBuyShares(player, index, gGameState.MarginOption, 0))
      TradeButton(SM_BUY + k, right - c.buyX, line, c.buyWidth, TEXT_BUY, TEXT_BUY_STATUS, TEXT_MARGIN_BUY_STATUS,
                  !CanBuyShares(player, index, 0, 0));
    // Works as for buying, with the short option: the brackets mean that the sale passes only as a
    // short one.
    if (CanSellShares(player, index, gGameState.ShortOption, 0, 0))
      TradeButton(SM_SELL + k, right - c.sellX, line, c.sellWidth, TEXT_SELL, TEXT_SELL_STATUS,
                  TEXT_SHORT_SELL_STATUS, !CanSellShares(player, index, 0, 0, 0));
  }
  DrawTabButton(gReportFont, &gScreen, GetText(TEXT_COMPANY), 0, 0, right - c.companyX, line, c.companyWidth,
                BUTTON_HEIGHT, 0, TEXT_VALIGN_CENTRE, GetText(TEXT_COMPANY_STATUS), SM_COMPANY + k);
  // Looked up first because this runs on every paint, and each paint would otherwise add another
  // spot with the same id.
  if (!window->FindControl(SM_COMPANY_SPOT + k))
    AddHotSpot(window, SM_COMPANY_SPOT + k, x + 11, top - 3, 185, 40, INFO_COMPANY, company->id);
}

void DrawPlayerPage(const Clip& clip, Window* window, i32 x, i32 y, i32 width) {
  Player* player = ShownPlayer();
  if (!player) return;
  const i32 players = CountActivePlayers();
  // Taken from the same player count and margin option as the portrait strip and the margin line,
  // so the rows start below both.
  const i32 header = StockHeaderHeight(players, gGameState.MarginOption);
  DrawMoneyBlock(clip, player, x, y);
  AddPortraits(window, x, y);
  ColumnHeads(clip, x, y + header);
  // With 6 rows per page and 9 companies, sub-page 1 starts at index 6 and ends at min(11, 8) = 8,
  // so three rows are drawn.
  const i32 first = gStockScreen.subPage * gStockScreen.rowsPerPage;
  const i32 last = std::min(first + gStockScreen.rowsPerPage - 1, CountActiveCompanies() - 1);
  for (i32 index = first; index <= last; ++index)
    DrawHoldingRow(clip, window, player, index, index - first, x, y, width, header);
}

// ---- the company page ----

void DrawStatistics(const Clip& clip, Company* company, i32 x, i32 y) {
  Write(clip, std::string("[U2]") + GetText(TEXT_STATISTICS), x + 10, y + 60, 240, 30);
  Write(clip, std::string("[U2]") + GetText(TEXT_CHART), x + 224, y + 60, 80, 30);
  for (i32 n = 0; n < STOCK_CHART_SERIES; ++n) {
    char value[TEXT_BUFFER];
    FormatCompanyStatistic(company, value, sizeof value, gGameState.Date.year, n);
    const std::string text =
        std::string("{[HJL]") + GetText(TEXT_STATISTIC_LABELS + n) + ":}{[HJR][N1]" + value + "}";
    // The labels come out 24 pixels apart: 104, 128, 152 and so on to 224 for the last. The
    // toggles in DrawCompanyPage start at 103 with the same step, so each one stands beside its
    // own statistic.
    Write(clip, text, x + 10, y + (n % 2 ? 128 : 104) + 48 * (n / 2), 240, 20);
  }
}

void DrawHolders(const Clip& clip, Window* window, Company* company, i32 x, i32 y) {
  Write(clip, std::string("[U2]") + GetText(TEXT_HOLDERS), x + 344, y + 60, 140, 30);
  Write(clip, std::string("[U2]") + GetText(TEXT_SHARES_HEAD), x + 489, y + 60, 100, 30);
  // The index finds the company's entry in each player's holdings; a negative one skips all holder
  // rows.
  const i32 index = GetCompanyIndex(company);
  const i32 count = std::min(CountShareholders(company, 1), 3);
  // Starts at all the company's shares and loses what the listed holders own. Short positions are
  // left out, since subtracting a negative count would raise the rest: with 1000 shares and
  // holders of 400, 300 and -100, the last line shows 300.
  i32 unlisted = company->shares;
  for (i32 i = 0; i < count; ++i) {
    // The rank counts from 1, and the answer is a place among the active players, not a player id.
    const Player* holder = GetActivePlayer(GetNthLargestShareholder(company, i + 1, 1));
    if (!holder || index < 0) continue;
    const i32 holding = holder->holdings[index];
    if (holding > 0) unlisted -= holding;
    const i32 top = y + 105 + 40 * i;
    if (holder->portrait >= 1 && holder->portrait <= PORTRAITS)
      DrawCentredEntry(clip, BANK_PORTRAIT_SMALL, holder->portrait, x + 317, top - 10, 40, 40);
    Write(clip, Name(holder->name, sizeof holder->name), x + 357, top - 8, 135, 36);
    char shares[32];
    FormatNumber(shares, sizeof shares, holding, NUMBER_WHOLE, 10, 1);
    Write(clip, shares, x + 502, top - 8, 60, 36, holding < 0 ? SHORT_INK : INK);
    // Only the largest holder can be clicked. The spot borrows the first portrait's id, so
    // HandleClick passes it to ShowPlayerOf like a portrait of the player page.
    if (i == 0 && !window->FindControl(SM_PORTRAIT))
      AddHotSpot(window, SM_PORTRAIT, x + 317, y + 95, 250, 40, INFO_PLAYER, holder->id);
  }
  char left[32];
  FormatNumber(left, sizeof left, unlisted, NUMBER_WHOLE, 10, 1);
  Write(clip, std::string("{[HJL]") + GetText(TEXT_HOLDERS_LEFT) + "}{[HJR]" + left + "}", x + 357, y + 225, 205, 20);
  // Entry 0 stands beside the line for the remaining shares, where a holder's portrait would be.
  DrawCentredEntry(clip, BANK_PORTRAIT_SMALL, 0, x + 317, y + 215, 40, 40);
}

void DrawCompanyChart(Company* company, i32 x, i32 y, i32 width, i32 height) {
  const StockChartPlan plan = PlanStockChart(gStockScreen.chartToggles);
  // A company founded this year still gets two years, so its chart begins the year before it was
  // founded. One founded ten years ago gets 11, if the maximum allows, and begins in its founding
  // year.
  const i32 years = StockChartYears(company->foundingYear, gGameState.Date.year);
  const i32 firstYear = gGameState.Date.year - years + 1;
  // The series hold pointers into these rows, so the rows must stay alive and unchanged until
  // DrawChart returns.
  std::vector<std::vector<f32>> values;
  std::vector<ChartSeries> series;
  values.reserve(STOCK_CHART_SERIES);
  for (i32 n = 0; n < STOCK_CHART_SERIES; ++n) {
    // A series that is switched off has no axis and is left out, so the chart's series need not be
    // numbered as the statistics are.
    if (plan.axis[n] < 0) continue;
    std::vector<f32> row;
    for (i32 k = 0; k < years; ++k) {
      f64 value = GetCompanyStatisticInYear(company, firstYear + k, n);
      // Series 5 is a fraction and its axis is labelled in percent: 0.25 is plotted as 25.
      if (n == 5) value *= kPercent;
      row.push_back(static_cast<f32>(value));
    }
    values.push_back(std::move(row));
    series.push_back({years, ChartSeriesColour(n), 0, plan.axis[n], values.back().data()});
  }
  DrawChart(&gScreen, x + 20, y + height - 170, width - 40, 120, static_cast<i32>(series.size()), series.data(),
            gReportFont, "00000", "00000", firstYear, 1, years, plan.ratio, plan.leftFormat, plan.rightFormat);
}

void DrawCompanyPage(const Clip& clip, Window* window, i32 x, i32 y, i32 width, i32 height) {
  // A company dissolved meanwhile: nothing until the player page is forced.
  Company* company = GetActiveCompany(gStockScreen.subPage);
  // On this page the sub-page is the active company index, so it can point past the end once
  // companies are gone.
  if (!company || !company->active) return;
  if (!window->FindControl(SM_COMPANY_SPOT))
    AddHotSpot(window, SM_COMPANY_SPOT, x + 95, y + 2, width - 190, 45, INFO_COMPANY, company->id);
  // The first toggle stands for all six, which are made together and removed together. They
  // persist across repaints; only their drawing changes with a click.
  if (!window->FindControl(SM_TOGGLE)) {
    for (i32 i = 0; i < STOCK_CHART_SERIES; ++i) {
      Picture* toggle =
          AddPicture(window, SM_TOGGLE + i, x + 256, y + 103 + 24 * i, 19, 19, nullptr, 0, GetText(TEXT_TOGGLE_STATUS));
      // These pictures have no image bank, so the callback paints the whole box.
      toggle->drawCallback = DrawChartToggle;
    }
  }
  if (company->logo < COMPANY_LOGOS) {
    DrawCentredEntry(clip, BANK_LOGO, company->logo, x + 140, y + 5, 40, 40);
    DrawCentredEntry(clip, BANK_LOGO, company->logo, x + width - 180, y + 5, 40, 40);
  }
  Write(clip, Name(company->name, sizeof company->name), x + 190, y + 10, width - 380, 30, INK, TEXT_CENTRE,
        TEXT_VALIGN_CENTRE);
  DrawStatistics(clip, company, x, y);
  DrawHolders(clip, window, company, x, y);
  DrawCompanyChart(company, x, y, width, height);
}

// ---- trades ----

void PostTrade(i32 companyId, i32 direction, i32 flag) {
  u8 command[TRADE_COMMAND_BYTES];
  // The call sets up the command's head; the four bytes from 12 on are the trade's own: player,
  // company, direction and flag. Both ids must fit in a byte.
  InitGameCommand(command, CMD_TRADE_STOCK, sizeof command);
  command[12] = static_cast<u8>(gLocalPlayerId);
  command[13] = static_cast<u8>(companyId);
  // Passing through a signed byte keeps the sign: -1 is stored as 255 and reads back as -1 from a
  // signed byte.
  command[14] = static_cast<u8>(static_cast<i8>(direction));
  command[15] = static_cast<u8>(flag);
  PostGameCommand(command);
}

// The trade's test now, by the company's id: the active index may have moved under a box.
enum class Trade { NONE, PLAIN, EXTENDED };
// The plain trade is tried first, so EXTENDED means that the trade passes only with margin or as a
// short sale. A player or company that is no longer live gives NONE.
Trade TestTrade(i32 companyId, bool buying) {
  Player* player = GetLivePlayer(gLocalPlayerId);
  const i32 index = GetCompanyIndex(GetLiveCompany(companyId));
  if (!player || index < 0) return Trade::NONE;
  if (buying) {
    if (CanBuyShares(player, index, 0, 0)) return Trade::PLAIN;
    return CanBuyShares(player, index, 1, 0) ? Trade::EXTENDED : Trade::NONE;
  }
  if (CanSellShares(player, index, 0, 0, 0)) return Trade::PLAIN;
  return CanSellShares(player, index, 1, 0, 0) ? Trade::EXTENDED : Trade::NONE;
}

void TradeLot(i32 index, bool buying) {
  const Company* company = GetActiveCompany(index);
  if (!company) return;
  // The id is kept instead of the index because the list of active companies can shift while the
  // box below is open.
  const i32 companyId = company->id;
  Trade trade = TestTrade(companyId, buying);
  if (trade == Trade::NONE) return;
  if (trade == Trade::EXTENDED) {
    // A reference to the kind's own flag, so the warning about margin does not use up the one
    // about short sales.
    i32& warned = buying ? gStockScreen.marginWarningShown : gStockScreen.shortWarningShown;
    if (!warned) {
      // Set before the question is asked, so even a refusal counts: the next trade of this kind
      // goes through without a box while the flag stays set.
      warned = 1;
      const int answer = MessageBox(GetText(buying ? TEXT_ASK_MARGIN : TEXT_ASK_SHORT), BOX_STYLE_ASK, -1, -1,
                                    nullptr, 0, -1, nullptr, nullptr, 0, 0);
      if (answer != MB_BUTTON_FIRST) return;
      // The box ran the game: the screen, the company and the trade may have changed.
      if (!ScreenShows() || TestTrade(companyId, buying) != Trade::EXTENDED) return;
    }
  }
  // Both sounds are stopped first, so in quick trading the last trade is the one heard, whichever
  // way it went.
  StopSound(&gSoundTable[SOUND_BUY]);
  StopSound(&gSoundTable[SOUND_TRADE]);
  if (buying) {
    PlaySound(&gSoundTable[SOUND_BUY], 0, BUY_VOLUME, 0, 0);
  } else {
    PlaySound(&gSoundTable[SOUND_TRADE], 0, SELL_VOLUME, 0, 0);
  }
  // The last argument tells the command that margin or a short sale was needed, so it must come
  // from the test and not from the options.
  PostTrade(companyId, buying ? 1 : -1, trade == Trade::EXTENDED ? 1 : 0);
}

// The active index of a row button of the player page.
i32 RowIndex(i32 id, i32 first) { return id - first + gStockScreen.subPage * gStockScreen.rowsPerPage; }

// Serves the portrait strip and the largest holder's hot spot alike, because both carry the
// player's id in their record.
void ShowPlayerOf(i32 id) {
  Window* window = StockWindow();
  const Control* portrait = window ? window->FindControl(id) : nullptr;
  // The control may outlast its player, so the player is looked up again before the page turns to
  // him.
  if (!portrait || portrait->rec.objectKind != INFO_PLAYER || !GetLivePlayer(portrait->rec.objectId)) return;
  // Copied out now, because both ways on from here remove the control that portrait points to.
  gStockScreen.shownPlayer = portrait->rec.objectId;
  // The largest holder of the company page is shown on his player page.
  if (gStockScreen.pageKind != STOCK_PLAYER_PAGE) {
    // Does the clearing and redrawing itself, which is why the steps below are skipped.
    SetStockPage(STOCK_PLAYER_PAGE, 0);
    return;
  }
  ClearStockPageControls();
  RemoveCompanySpots();
  RedrawPage();
}

// The index is checked here because SetStockSubPage takes its number as it comes.
void OpenCompanyPage(i32 index) {
  if (index < 0 || index >= CountActiveCompanies()) return;
  // Held over both steps, so that the first company's page does not flash up before the wanted
  // one.
  ++gScreenUpdateLock;
  SetStockPage(STOCK_COMPANY_PAGE, 0);
  // SetStockPage may have refused and left the old page standing, where the index would be taken
  // for a page of rows. Index 0 needs no further step, as the page already starts there.
  if (gStockScreen.pageKind == STOCK_COMPANY_PAGE) SetStockSubPage(index);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

int HandleCommand(i32 id) {
  switch (id) {
    case SM_PLAYER_TAB: SetStockPage(STOCK_PLAYER_PAGE, 0); break;
    case SM_COMPANY_TAB: SetStockPage(STOCK_COMPANY_PAGE, 0); break;
    case SM_COMPANY_DETAIL: ShowSelectedCompanyDetail(); break;
    case SM_PLAYER_DETAIL: ChangeScreenMode(SCREEN_PLAYER_DETAIL, 1); break;
    default: break;
  }
  return 1;
}

// Answers 0 only for the button that leaves for the main screen, and 1 for everything else,
// handled or not.
int HandleClick(i32 id) {
  if (id == SM_MAIN) {
    ChangeScreenMode(SCREEN_MAIN, 1);
    return 0;
  }
  if (id == SM_REFRESH) {
    // The hook takes the place of the plain screen update when one is set.
    if (gStepForRedrawHook) {
      gStepForRedrawHook(0);
    } else {
      UpdateScreen(1, 0);
    }
  } else if (id == SM_PREVIOUS) {
    // Tested again at the click, since the button dates from an earlier paint and the number of
    // sub-pages may have changed.
    if (HasPreviousStockSubPage()) SetStockSubPage(gStockScreen.subPage - 1);
  } else if (id == SM_NEXT) {
    if (HasNextStockSubPage()) SetStockSubPage(gStockScreen.subPage + 1);
  } else if (id >= SM_PORTRAIT && id < SM_PORTRAIT + SM_PORTRAITS) {
    ShowPlayerOf(id);
  } else if (id >= SM_BUY && id < SM_BUY + SM_ROW_BUTTONS) {
    BuyStockLot(RowIndex(id, SM_BUY));
  } else if (id >= SM_SELL && id < SM_SELL + SM_ROW_BUTTONS) {
    SellStockLot(RowIndex(id, SM_SELL));
  } else if (id >= SM_COMPANY && id < SM_COMPANY + SM_ROW_BUTTONS) {
    // Row buttons are numbered from the top of the page, so RowIndex adds the rows before it: row
    // 2 of sub-page 1 with 6 rows is company 8.
    OpenCompanyPage(RowIndex(id, SM_COMPANY));
  } else if (id >= SM_TOGGLE && id < SM_TOGGLE + i32{STOCK_CHART_SERIES}) {
    i32& toggle = gStockScreen.chartToggles[id - SM_TOGGLE];
    // Flips between 0 and 1. The box is invalidated for its mark, and the whole page because the
    // chart is painted as part of it.
    toggle = !toggle;
    if (Window* window = StockWindow())
      if (Control* picture = window->FindControl(id)) picture->Invalidate();
    RedrawPage();
  }
  return 1;
}

}  // namespace

// Goes with StockHeaderHeight: each step there adds 41 pixels, the height of one row, and takes
// one row away here. Header, heads and rows add up to 378 in every case: 90 + 42 + 6 x 41, 131 +
// 42 + 5 x 41 and 172 + 42 + 4 x 41. A change to one function needs the same change in the other.
i32 StockRowsPerPage(i32 activePlayers, i32 margin) {
  if (activePlayers > 24) return 4;
  if (activePlayers > 16) return 5;
  return margin ? 5 : 6;
}

// The limits of 16 and 24 players are where the portraits go from two lines to three and from
// three to four. The margin option adds nothing once there are more than 16 players.
i32 StockHeaderHeight(i32 activePlayers, i32 margin) {
  if (activePlayers > 24) return 172;
  return activePlayers > 16 || margin ? 131 : 90;
}

void StockPortraitPlace(i32 i, i32 n, i32* x, i32* y) {
  // Without this, n = 0 would give 0 columns and a division by zero below.
  if (n < 1) n = 1;
  // Up to eight portraits go on a line, and several lines share them evenly. For n = 20 there are
  // 3 lines of up to 7; portrait 9 is third on the second line, at x = 18 + 264 + 74 = 356 and y =
  // 8 + 40 = 48.
  const i32 rows = (n - 1) / 8 + 1;
  const i32 columns = (n - 1) / rows + 1;
  *x = (8 - columns) * 37 / 2 + 264 + (i % columns) * 37;
  *y = (n <= 8 ? 28 : 8) + (i / columns) * 40;
}

// Hands out the two axes in series order: the first group switched on takes the left, the second
// the right, and series of further groups are scaled on their own. With everything on, series 0
// and 1 go left, 2 and 3 right, and 4 and 5 get their own scale.
StockChartPlan PlanStockChart(const i32 toggles[STOCK_CHART_SERIES]) {
  StockChartPlan plan{};
  i32 groupOnAxis[2] = {-1, -1};
  for (i32 n = 0; n < STOCK_CHART_SERIES; ++n) {
    plan.axis[n] = -1;
    if (!toggles[n]) continue;
    const i32 group = kSeriesGroup[n];
    if (groupOnAxis[0] < 0 || group == groupOnAxis[0]) {
      groupOnAxis[0] = group;
      plan.axis[n] = CHART_AXIS_LEFT;
    } else if (groupOnAxis[1] < 0 || group == groupOnAxis[1]) {
      groupOnAxis[1] = group;
      plan.axis[n] = CHART_AXIS_RIGHT;
    } else {
      plan.axis[n] = CHART_AXIS_OWN;
    }
  }
  // Series 0 and 1 are walked first, so when both groups are on, group 0 is the one on the left;
  // the reverse order need not be tested.
  plan.ratio = groupOnAxis[0] == 0 && groupOnAxis[1] == 1 ? kTiedAxisRatio : 0.0f;
  // -1 marks an axis that no group uses.
  plan.leftFormat = groupOnAxis[0] < 0 ? -1 : kGroupFormat[groupOnAxis[0]];
  plan.rightFormat = groupOnAxis[1] < 0 ? -1 : kGroupFormat[groupOnAxis[1]];
  return plan;
}

i32 StockChartYears(i32 foundingYear, i32 currentYear) {
  // Worked out in 64 bits, so extreme years cannot overflow before the result is clamped.
  const i64 years = static_cast<i64>(currentYear) - foundingYear + 1;
  return static_cast<i32>(std::clamp<i64>(years, 2, STOCK_CHART_MAX_YEARS));
}

void BuildStockDetailWindow() {
  Window* window = StockWindow();
  if (!window) return;
  // The screen opens on the local player each time, while the page kind and sub-page are
  // remembered from the last visit.
  gStockScreen.shownPlayer = gLocalPlayerId;
  gStockScreen.rowsPerPage = StockRowsPerPage(CountActivePlayers(), gGameState.MarginOption);
  // Done once, so the player's own choice of series survives leaving the screen and coming back.
  if (!gStockScreen.togglesSet) {
    std::copy(std::begin(kDefaultToggles), std::end(kDefaultToggles), gStockScreen.chartToggles);
    gStockScreen.togglesSet = 1;
  }
  SetTabButtonTarget(TAB_CONTEXT_STOCK, StockWindow, OnStockTextButtonHover);
  // The hovered button belonged to controls that are about to be replaced.
  gHoveredTabButton = -1;
  ++gScreenUpdateLock;
  InvalidateScreen();
  window->Send(MSG_SET_CALLBACK, SM_PAGE, reinterpret_cast<intptr_t>(&DrawStockPage), 0);
  ++gQuietCount;
  // Saved because SetStockPage puts the sub-page back to 0.
  const i32 subPage = gStockScreen.subPage;
  // A company page without companies falls back to the player page.
  const i32 kind = gStockScreen.pageKind == STOCK_COMPANY_PAGE && CountActiveCompanies() == 0 ? STOCK_PLAYER_PAGE
                                                                                              : gStockScreen.pageKind;
  // Forced, because the kind is usually the remembered one and the call would otherwise return
  // without setting up the new window.
  SetStockPage(kind, 1);
  // The remembered sub-page counts as changed, so its controls are made for it.
  gStockScreen.subPage = -1;
  // Checked only after the page kind is set, since the number of sub-pages depends on it. A
  // remembered page that no longer exists becomes page 0.
  SetStockSubPage(subPage >= 0 && subPage < CountStockSubPages() ? subPage : 0);
  --gQuietCount;
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// Rounds up: 9 companies at 6 rows give 8 / 6 + 1 = 2. With no company, -1 / 6 is cut to 0, which
// still leaves one empty page. The lower limit of 1 avoids dividing by zero before the rows per
// page are set.
i32 CountStockSubPages() {
  if (gStockScreen.pageKind == STOCK_PLAYER_PAGE)
    return (CountActiveCompanies() - 1) / std::max(1, gStockScreen.rowsPerPage) + 1;
  if (gStockScreen.pageKind == STOCK_COMPANY_PAGE) return CountActiveCompanies();
  return 1;
}

i32 HasNextStockSubPage() { return gStockScreen.subPage + 1 < CountStockSubPages(); }
i32 HasPreviousStockSubPage() { return gStockScreen.subPage > 0; }

void SetStockPage(i32 kind, i32 force) {
  // Clicking the tab already open neither plays the sound nor loses the sub-page, unless the call
  // is forced.
  if (kind == gStockScreen.pageKind && !force) return;
  // Refused before any state changes, so the current page stays as it was.
  if (kind == STOCK_COMPANY_PAGE && CountActiveCompanies() == 0) {
    MessageBox(GetText(TEXT_NO_MARKET), BOX_STYLE_TELL, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return;
  }
  PlayTabTurn();
  gStockScreen.pageKind = kind;
  gStockScreen.subPage = 0;
  ClearStockPageControls();
  Window* window = StockWindow();
  // The kind and sub-page are set by now even without a window, and the next build of the window
  // takes them up.
  if (!window) return;
  ++gScreenUpdateLock;
  RemoveCompanySpots();
  const bool players = kind == STOCK_PLAYER_PAGE;
  window->Send(MSG_SET_FRAME, SM_TAB_HEADER, kind + TAB_HEADER_FIRST_FRAME, 0);
  // The open page's tab sits one pixel higher than the other, at 538 against 539, so the two swap
  // heights when the page changes.
  for (const auto& [id, x, y] : {std::tuple{SM_PLAYER_TAB_PICTURE, 431, players ? 538 : 539},
                                 std::tuple{SM_COMPANY_TAB_PICTURE, 522, players ? 539 : 538}}) {
    Control* tab = window->FindControl(id);
    if (!tab) continue;
    // Invalidated on both sides of the move, so that the place the tab leaves is repainted as well
    // as the one it reaches.
    tab->InvalidateArea();
    window->Send(MSG_MOVE_TO, id, x, y);
    tab->InvalidateArea();
  }
  window->Send(players ? MSG_SET_FLAGS : MSG_CLEAR_FLAGS, SM_PLAYER_PAGE_MARK, CTRLF_SHOWN, 0);
  RedrawPage();
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// Does no range check; callers test the number first. BuildStockDetailWindow sets the current
// sub-page to -1 beforehand, so that even page 0 counts as a change.
void SetStockSubPage(i32 n) {
  if (n == gStockScreen.subPage) return;
  PlayTabTurn();
  gStockScreen.subPage = n;
  RedrawPage();
  ClearStockPageControls();
  RemoveCompanySpots();
  UpdateScreen(1, 0);
}

void ClearStockPageControls() {
  if (Window* window = StockWindow()) window->RemoveControls(SM_PREVIOUS, SM_PAGE_CONTROLS_LAST, nullptr);
}

void DrawStockPage(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  // The measuring pass must not go on, since painting this page adds controls to the window.
  if (gMeasureOnly) return;
  Window* window = StockWindow();
  if (!window) return;
  const Clip clip{x, y, x + width - 1, y + height - 1};
  // The context is shared by all text buttons drawn this way, so the previous value is put back at
  // the end; a return added in between would leave the stock screen's context set.
  const i32 context = gTabButtonContext;
  gTabButtonContext = TAB_CONTEXT_STOCK;
  if (gStockScreen.pageKind == STOCK_COMPANY_PAGE) {
    DrawCompanyPage(clip, window, x, y, width, height);
  } else {
    DrawPlayerPage(clip, window, x, y, width);
  }
  // A button is made only when there is a page to turn to, so the first and last pages lack one
  // each.
  if (HasPreviousStockSubPage())
    DrawTabButton(gReportFont, &gScreen, GetText(TEXT_PREVIOUS), 0, 0, x + 24, y + height - 30, width / 2 - 50,
                  BUTTON_HEIGHT, 0, TEXT_VALIGN_CENTRE, GetText(TEXT_PREVIOUS_STATUS), SM_PREVIOUS);
  if (HasNextStockSubPage())
    DrawTabButton(gReportFont, &gScreen, GetText(TEXT_NEXT), 0, 0, x + width / 2 + 54, y + height - 30,
                  width / 2 - 50, BUTTON_HEIGHT, 0, TEXT_VALIGN_CENTRE, GetText(TEXT_NEXT_STATUS), SM_NEXT);
  gTabButtonContext = context;
}

void DrawChartToggle(i32 id, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  // The series follows from the control's id, so the toggles' ids must stay consecutive and in
  // series order.
  const i32 series = id - SM_TOGGLE;
  if (series < 0 || series >= STOCK_CHART_SERIES) return;
  // A box of paper inside the frame: the toggle is hit anywhere inside, also in the measuring pass.
  FillRect(&gScreen, x + 1, y + 1, width - 2, height - 2, RgbToPixel(27, 27, 21), 0, 0, 0, 0, 0);
  DrawRectFrame(&gScreen, x, y, width, height, 1, RgbToPixel(0, 0, 0), 0, 0, 0, 0, 0);
  if (!gStockScreen.chartToggles[series]) return;
  // The mark has the colour of the series' line in the chart, so the switched-on boxes also serve
  // as its legend.
  const u32 colour = ChartSeriesColour(series);
  const i32 middle = y + height / 2;
  DrawLine(&gScreen, x + 1, middle, x + width - 2, middle, colour, 0, 0, 0, 0, 0, 0);
  DrawDot(&gScreen, x + width / 2, middle, colour);
}

void BuyStockLot(i32 index) { TradeLot(index, true); }
void SellStockLot(i32 index) { TradeLot(index, false); }

void OnStockTextButtonHover(i32 id, i32, i32 entering, i32, i32, i32, i32) {
  // The page is redrawn only when SetHoveredTabButton answers with a nonzero value, not on every
  // hover message.
  if (SetHoveredTabButton(id, entering)) RedrawPage();
}

// For changed figures with the same companies: buttons and portraits are made afresh by the next
// paint, while the company hot spots and the page stay.
void RefreshStockMarketPage() {
  if (!ScreenShows()) return;
  ClearStockPageControls();
  RedrawPage();
}

// For a changed set of companies: the hot spots go too, since they carry company ids. A company
// page is left for the player page because its sub-page is an active index that may now stand for
// another company.
void ResetStockMarketPage() {
  if (!ScreenShows()) return;
  ClearStockPageControls();
  RemoveCompanySpots();
  if (gStockScreen.pageKind == STOCK_COMPANY_PAGE) {
    SetStockPage(STOCK_PLAYER_PAGE, 1);
  } else {
    RedrawPage();
  }
}

int HandleStockDetailScreen(InputEvent* msg) {
  switch (msg->type) {
    case MSG_NONE:
      // An empty message is the moment to offer the tutorial hint for this screen.
      ShowTutorialHint(HINT_STOCK_SCREEN);
      return 1;
    case MSG_COMMAND:
      return HandleCommand(msg->id);
    case MSG_CLICK:
      return HandleClick(msg->id);
    default:
      return 1;
  }
}
