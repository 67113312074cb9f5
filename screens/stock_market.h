// The stock market screen (screen mode 10, "stockdtl.win"): a book with two
// kinds of page drawn into picture 1900 by DrawStockPage.
//
// The player page shows one player's money and his holding in every active
// company, a sub-page of rows at a time, with the portraits of all active
// players above (a click shows that player's page) and, on the local
// player's own page, buy, sell and company buttons per row. The company page
// shows one active company (the sub-page is its index in the active list):
// its statistics, its three largest holders and a chart of the statistics
// the six toggles choose, over up to ten years.
//
// Trades are never done here: a click tests the trade again and posts
// CMD_TRADE_STOCK; the share code calls RefreshStockMarketPage after every
// trade and ResetStockMarketPage when a company leaves the market.
//
// Page controls (2900..2999) are made while the page draws and removed on
// every page, sub-page or shown player change, so that the next drawing
// makes them for what it shows; the company hot spots (3020..3055) likewise.
// The state (gStockScreen) outlives the window for the whole run.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

// Controls of "stockdtl.win" and those the pages make.
enum : i32 {
  SM_PAGE = 1900,            // the page, drawn by DrawStockPage
  SM_TAB_HEADER = 1901,      // frame page kind + 2
  SM_PLAYER_TAB_PICTURE = 1902,
  SM_COMPANY_TAB_PICTURE = 1903,
  SM_PLAYER_TAB = 1904,
  SM_COMPANY_TAB = 1905,
  SM_COMPANY_DETAIL = 1906,
  SM_PLAYER_DETAIL = 1907,
  SM_PLAYER_PAGE_MARK = 1908,  // shown on the player page only
  SM_REFRESH = 1976,
  SM_MAIN = 1978,
  SM_PREVIOUS = 2900,
  SM_NEXT = 2901,
  SM_SHOWN_FRAME = 2902,     // the frame around the shown player's portrait
  SM_BUY = 2910,             // + row
  SM_SELL = 2920,            // + row
  SM_COMPANY = 2930,         // + row
  SM_TOGGLE = 2940,          // + series
  SM_PORTRAIT = 2950,        // + active player index; the largest holder on the company page
  SM_PAGE_CONTROLS_LAST = 2999,
  SM_COMPANY_SPOT = 3020,    // + row; 3020 alone on the company page
  SM_COMPANY_SPOTS_LAST = 3055,
  SM_ROW_BUTTONS = 8,        // ids per kind of row button
  SM_PORTRAITS = 32,
};

enum : i32 {
  STOCK_PLAYER_PAGE = 1,
  STOCK_COMPANY_PAGE = 2,
  STOCK_CHART_SERIES = 6,
  STOCK_CHART_MAX_YEARS = 10,
};

struct StockScreenState {
  i32 shownPlayer = -1;
  i32 pageKind = STOCK_PLAYER_PAGE;
  i32 subPage = 0;
  i32 marginWarningShown = 0;
  i32 shortWarningShown = 0;
  u8 togglesSet = 0;
  i32 rowsPerPage = 6;
  i32 chartToggles[STOCK_CHART_SERIES] = {};
};
extern StockScreenState gStockScreen;

// Holdings rows on a player page and the height of its header, by the
// number of active players and whether margin trading is allowed.
i32 StockRowsPerPage(i32 activePlayers, i32 margin);
i32 StockHeaderHeight(i32 activePlayers, i32 margin);
// Where portrait i of n sits, relative to the page's top left corner.
void StockPortraitPlace(i32 i, i32 n, i32* x, i32* y);

// How the company chart draws a set of toggles: the axis of each series
// (-1 when it is not shown), the axis ratio and the label formats of the
// left and right axes (-1 for an axis that carries no series).
struct StockChartPlan {
  i32 axis[STOCK_CHART_SERIES];
  f32 ratio;
  i32 leftFormat, rightFormat;
};
StockChartPlan PlanStockChart(const i32 toggles[STOCK_CHART_SERIES]);
// The chart's number of years for a company founded in that year: this
// year's age + 1, within 2..10.
i32 StockChartYears(i32 foundingYear, i32 currentYear);

// The screen manager's fill on every show: the local player's page, the
// rows per page, the toggles' defaults the first time in the run, then the
// remembered page kind and sub-page (sub-page 0 when it is gone). Nothing
// without the window.
void BuildStockDetailWindow();
i32 CountStockSubPages();
i32 HasNextStockSubPage();
i32 HasPreviousStockSubPage();
// Shows a kind of page (STOCK_*_PAGE) from its first sub-page; the shown
// kind again only with force. The company page without an active company
// is refused with text 351.
void SetStockPage(i32 kind, i32 force);
void SetStockSubPage(i32 n);
// Removes the page controls 2900..2999.
void ClearStockPageControls();
// Draw callback of 1900; of the chart toggles 2940..2945.
void DrawStockPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void DrawChartToggle(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// A lot of the company at that active index for the local player: tested
// again (a margin purchase or short sale asks once per run), then posted.
// Nothing is posted when the company is gone or the trade no longer passes
// after the question.
void BuyStockLot(i32 index);
void SellStockLot(i32 index);
// Hover callback of the page's text buttons.
void OnStockTextButtonHover(i32 id, i32 alreadyHovered, i32 entering, i32 x, i32 y, i32 row, i32 column);
