// The company detail screen (screen mode 4, "compndtl.win"): the selected
// company (gSelectedCompanyId) as an open book of five tabbed sections:
// 0 the company, 1 income statements, 2 balance sheets, 3 territories,
// 4 finance.
//
// The book's state is a tab and the left page of the open spread (pages
// are even; the right page shows page + 1). Turning a tab moves the five
// tab buttons and their rotated captions by the tab table, shows the tab
// strip's frame tab + 3 and opens the spread 0; turning a page, a tab or
// the territory view, or showing another company, removes the page
// controls (hot spots 1621 and 2700..2799), which the next drawing of the
// pages makes again. The pages themselves are drawn by company_book.h and
// the territory pages; the dialogs behind the page buttons are
// company_finance.h. The tab, page and territory view (a byte of the game
// state, so saved) outlive the window.
//
// DrawTabButton is the page button of every book-like screen: a screen sets
// the drawing context around the drawing of its pages, and each context
// says which window gets the button's hot spot and which hover callback it
// has. gHoveredTabButton, the highlighted button, is one value for them all.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Font;
class RecordPool;
class Window;
struct Company;
struct Surface;

enum : i32 {
  COMPANY_TAB_COUNT = 5,
  COMPANY_TAB_OVERVIEW = 0,
  COMPANY_TAB_INCOME = 1,
  COMPANY_TAB_BALANCE = 2,
  COMPANY_TAB_TERRITORIES = 3,
  COMPANY_TAB_FINANCE = 4,
};

// Controls of "compndtl.win" and the page controls made at run time.
enum : i32 {
  CD_LEFT_PAGE = 1601,
  CD_RIGHT_PAGE = 1602,
  CD_TAB_STRIP = 1603,     // frame tab + 3
  CD_FIRST_TAB = 1604,     // 1604..1608
  CD_FIRST_CAPTION = 1609, // 1609..1613
  CD_PAGE_BACK = 1614,
  CD_PAGE_ON = 1615,
  CD_PLAYER = 1617,
  CD_STOCK = 1618,
  CD_CHAIRMAN_AREA = 1619,  // shown on tab 0 only
  CD_MANAGER_AREA = 1620,
  CD_TERRITORY_MAP = 1621,  // run time, over the territory map
  CD_STATION = 1672,
  CD_TRAIN = 1673,
  CD_PLAYER_TOO = 1675,
  CD_PREVIOUS = 1676,
  CD_NEXT = 1677,
  CD_MAIN = 1678,
  CD_LIST = 1679,
  CD_HOT_PAGE_BACK = 2700,
  CD_HOT_PAGE_ON = 2701,
  CD_HOT_MANAGER = 2702,
  CD_HOT_DIVIDEND = 2703,
  CD_HOT_MERGER = 2704,
  CD_HOT_ISSUE_STOCK = 2705,
  CD_HOT_BUY_BACK = 2706,
  CD_HOT_ISSUE_BOND = 2707,
  CD_HOT_BANKRUPTCY = 2708,
  CD_HOT_RESIGN = 2709,
  CD_HOT_TAKE_CHAIR = 2710,
  CD_HOT_CASH = 2711,
  CD_HOT_NAME = 2712,
  CD_HOT_DISSOLVE = 2713,
  CD_HOT_VIEW_LIST = 2714,  // 2714..2716: territory views 0..2
  CD_HOT_BID = 2717,
  CD_HOT_ALLOWANCE = 2718,
  CD_HOT_RIGHTS = 2738,     // 2738..2769: the rights of top territory row id - 2738
  CD_HOT_REPAY = 2770,      // 2770..2789: repay bond id - 2770
  CD_HOT_LAST = 2799,
};

// The drawing contexts of DrawTabButton.
enum : i32 {
  TAB_CONTEXT_NONE = -1,
  TAB_CONTEXT_COMPANY_LEFT = 0,
  TAB_CONTEXT_COMPANY_RIGHT = 1,
  TAB_CONTEXT_PLAYER_LEFT = 2,
  TAB_CONTEXT_PLAYER_RIGHT = 3,
  TAB_CONTEXT_STOCK = 4,
  TAB_CONTEXT_YEAR_END = 5,
  TAB_CONTEXT_CAMPAIGN = 6,
  TAB_CONTEXT_COUNT = 7,
};

// Where the tab buttons stand, by open tab (row) and tab (column), in
// screen pixels: button i at (x - 3, y - 5), its caption at (x, y + 1)
// while the open tab is at most i, else at (x, y - 1). The tabs before the
// open one stand at the book's left edge, the others at its right edge.
struct CompanyTabPlace {
  i16 x, y;
};
extern const CompanyTabPlace gCompanyTabTable[COMPANY_TAB_COUNT][COMPANY_TAB_COUNT];

extern i32 gCompanyScreenTab;   // 0..4; -1 only while a fill forces the rebuild
extern i32 gCompanyScreenPage;  // left page of the open spread: 0, 2, 4 ...
extern i32 gHoveredTabButton;   // the page button under the pointer, -1 none
extern i32 gTabButtonContext;   // TAB_CONTEXT_*, set around the drawing of a page

// What a hover callback of a page button is given (the toolkit's hover-state callback).
typedef void (*TabButtonHover)(i32 id, i32 alreadyHovered, i32 entering, i32 x, i32 y, i32 row, i32 column);
// Where the page buttons of a drawing context go: the window that gets
// their hot spots (null while it does not exist) and the hover callback
// registered on them. The company book's two contexts are this screen's;
// the player book (2, 3), the stock screen (4), the year-end report (5)
// and the campaign screen (6) register theirs; a context without a window
// draws its captions and makes no hot spots.
void SetTabButtonTarget(i32 context, Window* (*window)(), TabButtonHover hover);

// Draws a page button's caption as "{[C7][U1]caption}" ("[C8]" while it is
// gHoveredTabButton) into the box (horizontal 0 centre, 3 right, else left;
// vertical 0 centre, 4 bottom, else top) of the target, and, when the
// context's window has no control with the id yet, adds a HotSpot there
// over the measured caption enlarged by 4 pixels each way, moved by the
// page's screen origin (pageX, pageY), with the status text and the
// context's hover callback. Outside a context it draws the caption only.
void DrawTabButton(Font* font, Surface* target, const char* caption, i32 pageX, i32 pageY, i32 boxX, i32 boxY,
                   i32 boxWidth, i32 boxHeight, i32 horizontalAlign, i32 verticalAlign, const char* statusText, i32 id);

// The screen's fill step (the screen manager calls it on every show):
// re-applies the tab without a sound, picks the first active company when
// none is selected, reopens the remembered spread while the company has
// it (else spread 0) and registers the page and caption callbacks.
// Nothing without the window.
void FillCompanyDetailWindow();
// Turns to a tab (sound "paget61m.raw" when asked) and its spread 0; the
// tab that is open already changes nothing.
void SetCompanyScreenTab(i32 tab, i32 withSound);
// Opens the spread of `page` (a sound when it differs); the open one again
// only with force.
void SetCompanyScreenPage(i32 page, i32 force);
// Removes the page controls: hot spot 1621 and 2700..2799.
void ClearCompanyPageControls();
// Both pages are drawn again (and the screen updated with update).
void InvalidateCompanyPages(i32 update);
// Shows another company on the book's tab and spread; the shown one again changes nothing.
void SelectCompanyForDetail(i32 companyId);
// The tab's page count for the selected company; 0 without one.
i32 CountCompanyPages();
i32 HasNextCompanyPage();
// Spread 0 has none, and neither have the territory maps (views 1 and 2).
i32 HasPreviousCompanyPage();
// The detail screens' walk through their records: the next (previous) id
// after `from` in the pool's order, wrapping, whose record `live` accepts;
// `from` itself when it is the only one; 0 when none is found within 1001 steps.
i32 StepLiveRecord(RecordPool* pool, i32 from, bool forward, bool (*live)(i32 id));
// The hover state of page buttons: entering makes the button gHoveredTabButton,
// leaving the one it holds clears it to -1; true when it changed (the page
// that draws the button is then drawn again), false for entering the
// highlighted one again or leaving another.
bool SetHoveredTabButton(i32 id, i32 entering);
// Hover callback of the book's page buttons: entering makes the button the
// highlighted one, leaving it clears the highlight, and either redraws both
// pages; leaving another button does nothing.
void HoverCompanyPageButton(i32 id, i32 alreadyHovered, i32 entering, i32 x, i32 y, i32 row, i32 column);
// The territory id under a screen point of hot spot 1621 (the point's
// column lifted as the left page is), -1 off the map, on water or on a
// territory that neither shows itself nor has a parent.
i32 PickCompanyMapTerritory(i32 x, i32 y);
// Draw callback of the tab captions 1609..1613: text 433, 434, 435, 2369,
// 437 turned along the tab in font 1, downward while the tab stands at or
// right of the open one, upward once it has moved to the book's left edge.
void DrawCompanyTabCaption(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// The selected company while it is active; null otherwise.
Company* GetShownCompany();
// After a modal box: the company while the screen still shows it (a command
// run under the box can dissolve it and change the screen); null otherwise.
Company* GetStillShownCompany(i32 companyId);

// Parses a decimal whole number (blanks around it allowed) into *out;
// false, *out unchanged, for anything else or a value beyond 64 bits.
bool ParseWholeNumber(const char* text, i64* out);
