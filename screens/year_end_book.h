// The year-end book: the stored year-end report (year_end_report.h) shown
// as a modal book ("yearend.win") of five pages: the cover, the local
// company's report, the scenario's report texts, the company rankings and
// the player rankings. Pages with more than fits run over sub-pages, turned
// by the text buttons at the page's foot (DrawTabButton, context
// TAB_CONTEXT_YEAR_END). The book always opens on the cover; its page and
// sub-page last only while it is open.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;
struct YearEndReport;

// Controls of "yearend.win" and the page controls made while a page draws.
enum : i32 {
  YEAR_END_WINDOW_X = 232,
  YEAR_END_WINDOW_Y = 31,
  YEAR_END_HEADER = 34701,       // frame = page
  YEAR_END_PAGE = 34702,         // drawn by DrawYearEndPage
  YEAR_END_CLOSE = 34706,
  YEAR_END_EDGE = 34710,         // frame (page & 1) | 6
  YEAR_END_LEAF = 34711,         // shown on pages 1 to 4
  YEAR_END_FIRST_LABEL = 34730,  // 34730..34733, drawn by DrawYearEndTabLabel
  YEAR_END_FIRST_TAB = 34740,    // 34740..34743: pages 1 to 4
  YEAR_END_NEXT = 34800,         // text buttons, made while the page draws
  YEAR_END_PREVIOUS = 34801,
  YEAR_END_PAGE_CONTROLS_LAST = 34899,
  YEAR_END_TABS = 4,
  YEAR_END_PAGES = 5,
  YEAR_END_COVER = 0,
  YEAR_END_COMPANY_PAGE = 1,
  YEAR_END_EVENTS_PAGE = 2,
  YEAR_END_COMPANY_RANKING = 3,
  YEAR_END_PLAYER_RANKING = 4,
  YEAR_END_FONT = 3,              // the cover's
  YEAR_END_RANKING_ROWS = 6,      // rows on a ranking sub-page
  YEAR_END_EVENT_MEASURE_WIDTH = 404,
  YEAR_END_EVENT_PAGE_HEIGHT = 399,
  YEAR_END_TIMEOUT_MS = 7000,
};

// Where the four tabs (label and button together) stand on each page,
// relative to the window.
struct YearEndTabPlace {
  i16 x, y;
};
extern const YearEndTabPlace gYearEndTabTable[YEAR_END_PAGES][YEAR_END_TABS];

// ShowYearEndReport (screen_services.h) opens the book modally and returns
// when it closes. Without a report, or in the game's start year, it shows
// text 389 in a box instead; nothing while the book is open. The book
// closes by itself after 7000 ms only while the clock runs under dialogs.
// Whether the book is open, its page and sub-page (0 while shut).
bool IsYearEndBookOpen();
i32 YearEndPage();
i32 YearEndSubPage();

// Turns to a page (the open one again only with force): its header frame,
// sub-page 0, the edge and leaf pictures and the tabs at the page's places.
void SetYearEndPage(i32 page, i32 force);
// Turns to a sub-page (the shown one again only with force): the page
// controls removed and the page drawn again.
void SetYearEndSubPage(i32 subPage, i32 force);
// The sub-pages of the page shown, for the report.
i32 CountYearEndSubPages(const YearEndReport& report, i32 page);
// Removes the page controls (34800..34899).
void ClearYearEndPageControls();
int HandleYearEndBook(Window* window, InputEvent* msg);

// Draw callbacks (given the control's screen rectangle).
void DrawYearEndPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void DrawYearEndTabLabel(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// Hover callback of the text buttons: entering highlights the button,
// leaving the highlighted one clears it; either draws the page again.
void OnYearEndTextButtonHover(i32 id, i32 alreadyHovered, i32 entering, i32 x, i32 y, i32 row, i32 column);

// The page drawers, into the page's screen rectangle, clipped to it.
void DrawYearEndCover(const YearEndReport& report, i32 x, i32 y, i32 width, i32 height);
void DrawYearEndCompanyPage(const YearEndReport& report, i32 x, i32 y, i32 width, i32 height);
void DrawYearEndEvents(const YearEndReport& report, i32 subPage, i32 x, i32 y, i32 width, i32 height);
void DrawYearEndCompanyRanking(const YearEndReport& report, i32 subPage, i32 x, i32 y, i32 width, i32 height);
void DrawYearEndPlayerRanking(const YearEndReport& report, i32 subPage, i32 x, i32 y, i32 width, i32 height);
