// The station list screen (screen mode 6, "statnlst.win"): every station of
// the local company in list 1201, in pool order without removed ones (item
// value = station id), each row drawn as the station's cargo list in the
// detail layout. The list writes gSelectedStationId as a row is selected;
// activating a row or the detail button opens the station detail screen.
// The four row backgrounds 1283..1286 turn with the scroll.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

enum : i32 {
  SL_LIST = 1201,
  SL_TRAINS = 1273,
  SL_COMPANIES = 1274,
  SL_PLAYERS = 1275,
  SL_MAIN = 1278,
  SL_DETAIL = 1282,
  SL_FIRST_CARD = 1283,  // 1283..1286
  SL_CARD_ROWS = 4,
};

// The screen's fill step: the list's callbacks, one item per station of the
// local company, the selected station selected (quietly) and scrolled into
// view. Nothing without the window.
void FillStationListWindow();
// Selection callback: the selected station is the row's value (0 for a negative one).
void OnStationListSelect(i32 item, i32 value);
// Scroll callback: row background 1283 + i shows frame ((top + i) mod 4) + 2.
void OnStationRowsScrolled(i32 topItem, i32 value);
// Invalidates the screen; with update, updates it.
void RefreshStationList(i32 update);
// The screen's message handler: 0 when it consumed the message.
int HandleStationListScreen(InputEvent* msg);
