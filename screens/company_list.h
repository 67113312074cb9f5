// The company list screen (screen mode 8, "compnlst.win"): every active
// company as a card in list 1401 (item value = company id) in the order of
// the active company list: its logo and name, five years of revenue and net
// income, and its balance sheet. Activating a card opens the company detail
// screen; the list writes gSelectedCompanyId as a card is selected. The four
// card backgrounds behind the rows (1483..1486) turn with the scroll so that
// every company keeps its own.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

enum : i32 {
  CL_LIST = 1401,
  CL_STATIONS = 1472,
  CL_TRAINS = 1473,
  CL_COMPANIES = 1474,
  CL_PLAYERS = 1475,
  CL_MAIN = 1478,
  CL_DETAIL = 1482,
  CL_FIRST_CARD = 1483,  // 1483..1486
  CL_CARD_ROWS = 4,
  CL_FIRST_CARD_FRAME = 2,
};

// The screen's fill step: the list's callbacks, one item per active company,
// the selected company's card selected (quietly) and scrolled into view.
// Nothing without the window.
void FillCompanyListWindow();
// Row draw callback of the list: the card of the company `value` (on the
// company detail screen, of the selected company) in the row's rectangle of
// the screen; nothing for -1 or a company that is not in use.
void DrawCompanyCard(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                     i32 selected);
// Selection callback: the selected company is the row's value (0 for a negative one).
void SelectCompanyCard(i32 item, i32 value);
// Scroll callback: card background 1483 + i shows frame ((top + i) mod 4) + 2.
void RotateCompanyCardFrames(i32 topItem, i32 value);
