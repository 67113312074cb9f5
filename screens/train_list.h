// The train list screen (screen mode 7, "trainlst.win"): every train of the
// local company as one train row of list 1301, in pool order (item value =
// train id). The list writes gSelectedTrainId as a row is selected;
// activating a row or the detail button opens the train detail screen. The
// four row backgrounds 1383..1386 turn with the scroll.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

enum : i32 {
  TL_LIST = 1301,
  TL_STATIONS = 1372,
  TL_COMPANIES = 1374,
  TL_PLAYERS = 1375,
  TL_MAIN = 1378,
  TL_DETAIL = 1382,
  TL_FIRST_CARD = 1383,  // 1383..1386
};

// The screen's fill step: the list's callbacks, one item per train of the
// local company, the selected train selected (quietly) and scrolled into
// view. Nothing without the window.
void FillTrainListWindow();
// Selection callback: the selected train is the row's value (0 for a negative one).
void OnTrainListSelect(i32 item, i32 value);
// Scroll callback: row background 1383 + i shows frame ((top + i) mod 4) + 2.
void OnTrainRowsScrolled(i32 topItem, i32 value);
// Invalidates the screen; with rows, the rows' controls are made again; with
// update, updates it. Nothing while another screen shows.
void RefreshTrainListScreen(i32 update, i32 rows);
// The screen's message handler: 0 when it consumed the message.
int HandleTrainListScreen(InputEvent* msg);
