// The in-game screen's list panel: one of four lists at a time, the local
// company's stations (list 313), its trains (317), the active companies
// (321) or the active players (325).
//
// Each list exists twice in "mainwin.win": a small set of 4 rows and a large
// set of more, of which one is shown. The shown set always carries the ids
// 313, 317, 321 and 325 and the hidden one 339, 343, 347 and 351;
// SetMainListSize exchanges them, so every other module addresses the shown
// lists by 313..325. Groups 297, 301, 305 and 309 are the pages of the four
// lists (SetMainListMode shows one); the tab picture 256 shows which.
//
// Every item has an empty text and an id for its value; the company list
// may end with the found-company row (-1), the editor's player list with the
// add-player row (-1) and the next-local-player row (-2). A list keeps its
// selection only as the value in gMainList...: refills clear the list boxes'
// own selections. The rows are drawn by callbacks (main_list_rows.cpp), and
// each visible row of the train lists carries a running-mode button, a
// picture with the id 7000 + item index.
//
// The fills, the selections and the list mode are declared in
// screen_services.h, where the simulation and the world call them.
#pragma once

#include "fvn_types.h"
#include "screens/screen_services.h"

struct Train;

enum : i32 {
  MAIN_LIST_STATIONS = 313,
  MAIN_LIST_TRAINS = 317,
  MAIN_LIST_COMPANIES = 321,
  MAIN_LIST_PLAYERS = 325,
  MAIN_LIST_LARGE_OFFSET = 26,  // the hidden twin of list n is n + 26
  MAIN_LIST_SMALL_ROWS = 4,     // the row count of the small set's layout
  RUN_MODE_BUTTON_FIRST = 7000,  // + item index: a train row's running-mode button
  FOUND_COMPANY_ROW = -1,
  ADD_PLAYER_ROW = -1,
  NEXT_LOCAL_PLAYER_ROW = -2,
};

// The value selected in each list (an id, or a special row of the player
// list); not saved.
extern i32 gMainListStation;
extern i32 gMainListTrain;
extern i32 gMainListCompany;
extern i32 gMainListPlayer;
// Set while the large set shows.
extern i32 gMainListLarge;

// Selects, quietly, the row with that value in the list of gMainListMode.
void SelectMainListRow(i32 value);
// The overview tool panel's company list (3605): the overview shows the
// chosen company's track (the found-company row chooses nothing).
void SelectOverviewCompany(i32 item, i32 value);
// The running-mode button's status text of mode 0..3: the mode's name and
// the hint how to change it, into out (capacity bytes, always terminated).
void FormatRunModeStatus(i32 mode, char* out, i32 capacity);

// ---- The rows (main_list_rows.cpp) ----

// The coins of a train row: n = revenue / 10000 + 1 coins of "mwlist.imb"
// entry 0, in rows of 46 from the row's right end, at most three rows; the
// last coin shows only the part its thousands digit earns.
struct TrainRowCoins {
  i32 count;        // coins drawn (at most 138)
  i32 rows;         // coin rows the row makes room for: min(n / 46 + 1, 3)
  i32 captionRight; // where the row's caption must end
};
struct CoinPlace {
  i32 x, y;
  i32 clipLeft;  // pixels hidden at the coin's left
};
// The coins of a row (x, y, w, h) for an expected revenue; places (may be
// null) receives the first `count` coins.
TrainRowCoins LayOutTrainRowCoins(i32 revenue, i32 x, i32 y, i32 w, i32 h, CoinPlace* places);
// How much of its route to the next stop a train has run, 0..1, from the
// route's step count n, the current step k and the head car's position P and
// segment length L (16.16) in its cell; 0 when L is not above 0.
f64 GetTrainRouteProgress(i32 n, i32 k, i32 position, i32 length);
// The length of the progress line of a row w wide: min(trunc(t x w), w).
i32 GetTrainProgressLength(f64 progress, i32 w);
// The entry of "speed.imb" the row's dial shows at a speed: trunc(min(speed, 80) / 80 x 49).
i32 GetSpeedDialEntry(f64 speed);
// The warning symbols of a train, right to left from x as they are drawn:
// water (steam only), sand and oil at or below 1, a breakdown, a wreck, no
// power and a robbery. Writes at most 7; returns how many.
struct WarningSymbol {
  i32 entry;  // of "mwmisc.imb"
  i32 x, y;
};
i32 ListTrainWarningSymbols(const Train* train, i32 x, i32 y, WarningSymbol* out);
// Draws them; also the train rows of the train screens use it.
void DrawTrainWarningSymbols(const Train* train, i32 x, i32 y);
