// The company book: what the two page controls of the company detail screen
// (1601 left, 1602 right) draw for each tab and page.
//
// Each page callback draws into an off-screen page of its control's size:
// white paper, the header band ("cdmisc.imb" frame 0) and the company's
// logo ("clogom14.imb"), then the content that the tab and the page number
// choose, then the page-turning button, and last every column lifted by the
// page-bend table before the page is copied to the screen. The left page
// shows the open spread's page p, the right page p + 1; content is drawn
// only for a page below the tab's page count (the territory tab always).
//
// Texts are markup in gReportFont (font 7): labels left, values right,
// values at or above zero "[C3]", below zero "[C5]". The buttons on a page
// are made by DrawTabButton (company_detail.h) while the page is drawn, with
// the drawing context set to the left (0) or right (1) page.
#pragma once

#include <string>

#include "fvn_types.h"

class Font;
struct Company;
struct ManagerRow;
struct Surface;

enum : i32 {
  PAGE_BEND_ENTRIES = 1264,
  BOOK_LEFT_BEND_OFFSET = 450,   // the left page's column at screen x reads entry x + 450
  BOOK_RIGHT_BEND_OFFSET = 436,  // the right page's, x + 436
  BOOK_HEADER_FRAME = 0,         // "cdmisc.imb"
  BOOK_LEFT_TOP = 40,            // content top of a left page
  BOOK_RIGHT_TOP = 50,           // of a right page where the tab says so
  EVENT_REPORT_BYTES = 10000,    // the goals page's report buffer
  BOND_LIST_FIRST_PAGE_BONDS = 5,
  BOND_LIST_PAGE_BONDS = 12,
};

// The page-bend table (data/tables/page_bend.txt): how many pixels each
// screen column of an open book's page is lifted.
extern const u8 gPageBendTable[PAGE_BEND_ENTRIES];
// Entry x + offset of the table; 0 for an index outside it.
i32 PageBendAt(i32 x, i32 offset);

// Income category labels 0..12, balance account labels 0..7, goodwill
// levels 0..9, credit rating names 0..11, chairman rating levels 0..12 (text
// numbers). Each lookup clamps its index to the table.
i32 IncomeLabelText(i32 category);
i32 BalanceLabelText(i32 account);
i32 GoodwillLevelText(i32 level);
i32 CreditRatingText(i32 rating);
i32 ChairmanRatingText(i32 level);

// The texts of the book and its dialogs, within 11 characters: money of a
// kind (MONEY_*), whole counts with separators, rates as percentages with
// one decimal; and a text's %1..%3 filled in.
std::string MoneyText(f64 value, i32 kind);
std::string CountText(f64 value);
std::string PercentText(f64 value);
std::string FillText(const char* format, const std::string& a = "", const std::string& b = "",
                     const std::string& c = "");

// The manager's effect pairs, a line each: name and value on one line, or
// the value on the next when together they would take two lines of `width`
// in the font.
std::string FormatManagerEffects(Font* font, const ManagerRow& manager, i32 width);

// A page being drawn: its off-screen surface, where it lies on the screen
// (page buttons are made in screen coordinates), and the content box (top
// 40 or 50 down to the page's bottom) inside it.
struct BookPage {
  Surface* surface;
  i32 screenX, screenY;
  i32 width, height;
  i32 top;  // content top
};

// Draw callbacks of controls 1601 and 1602 (picture draw callbacks, given
// the control's screen rectangle). Nothing in a measuring or animation pass.
void DrawCompanyBookLeftPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
void DrawCompanyBookRightPage(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);

// The page renderers. Each draws one page of the company into the page's
// content box; the company is never null.
// Pages 0 (chairman, manager, their buttons) and 1 (the summary and the
// editing buttons) of the first tab.
void DrawCompanyOverviewPage(const BookPage& page, Company* company, i32 number);
// The local company's goals: the scenario's report texts over two pages (part 0 and 1).
void DrawCompanyGoalsPage(const BookPage& page, Company* company, i32 part);
// The year report of the year `index` years before the current one.
void DrawCompanyYearReportPage(const BookPage& page, Company* company, i32 index);
// The income statement of a year, or of the company's lifetime for year 9001.
void DrawCompanyIncomePage(const BookPage& page, Company* company, i32 year);
// The balance sheet at the end of a year.
void DrawCompanyBalancePage(const BookPage& page, Company* company, i32 year);
// The finance tab: page 0 the monthly summary, page 1 the chairman's
// buttons and bonds 0..4, pages 2 and up twelve bonds each.
void DrawCompanyFinancePage(const BookPage& page, Company* company, i32 number);
// Bonds first..last (clamped to the company's bonds) with their repay
// buttons for the local chairman; the list's heading at `top`.
void DrawCompanyBondList(const BookPage& page, Company* company, i32 first, i32 last, i32 top);
