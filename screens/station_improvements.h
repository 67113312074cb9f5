// The station improvements dialog: the modal window ("buildbuy.win") in
// which the player chooses improvements for a station of the local company.
//
// The list holds one row per improvement the station may buy now, in bit
// order; each shown row carries a tick box made while the row is shown. The
// selected row's picture, name, description and price show on the right. OK
// (or a double click in the list) takes the ticked rows, or the selected one
// when none is ticked, checks the local company's cash (not with the editing
// tools) and, for a bigger station building, that it fits; a refusal shows a
// box and the dialog stays open. The caller reads gChosenImprovements and
// posts the purchase itself.
//
// The world runs on under the dialog (the frame step runs on every message),
// so the dialog keeps the station's id and looks the record up again after
// every step; when the station or the local company is gone it ends with
// nothing chosen.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class ListBox;
class Window;

enum : i32 {
  IMPROVE_LIST = 3301,
  IMPROVE_OK = 3305,
  IMPROVE_CANCEL = 3306,
  IMPROVE_INFO = 3307,
  IMPROVE_PICTURE = 3308,
  IMPROVE_TICK_FIRST = 3340,  // tick box of improvement n: 3340 + n
  IMPROVE_WINDOW_X = 130,
  IMPROVE_WINDOW_Y = 98,
  IMPROVE_TICK_WIDTH = 21,
  IMPROVE_TICK_HEIGHT = 22,
  // Texts.
  TEXT_IMPROVEMENT_PRICE = 137,      // "%1" the price, "%2" the cash
  TEXT_IMPROVEMENT_NO_CASH = 345,
  TEXT_IMPROVEMENT_NO_FIT = 346,
  TEXT_IMPROVEMENT_NONE = 347,
  TEXT_IMPROVEMENT_TICK = 2260,       // the tick boxes' status text
  TEXT_IMPROVEMENT_PRICES = 2704,     // "%1" the price, "%2" the ticked sum, "%3" the cash
};

// The bits chosen when the dialog ended with OK (bit n: improvement type n);
// 0 after Cancel. The caller reads it.
extern u32 gChosenImprovements;
// The improvement whose picture and description show, -1 none.
extern i32 gShownImprovement;
// One tick flag per improvement type while the dialog is open.
extern u8 gImprovementTicks[30];

// Runs the dialog for the station; 1 when improvements were chosen
// (gChosenImprovements not 0), else 0. With nothing to offer it shows text
// 347 and answers 0 without opening; a station that does not exist answers 0.
i32 StationImprovementsDialog(i32 stationId);
// The modal loop's message callback.
int HandleStationImprovementsDialog(Window* window, InputEvent* msg);
// The cost of improvement n for the station as the dialog prices it: the
// row's price under the local company's, the local player's and the
// station's territory's station modifier, truncated.
i32 GetImprovementCost(i32 stationId, i32 n);

// The list's callbacks: the selection shows its improvement; the row's name;
// a shown row's tick box made and removed.
void ShowImprovement(i32 index, i32 value);
void DrawImprovementRow(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width, i32 height,
                        i32 selected);
void CreateImprovementTick(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 width, i32 height);
void RemoveImprovementTick(ListBox* list, i32 item, i32 value);
// The price text under the shown improvement's description (text 137, or
// 2704 while another box is ticked): prices rounded to thousands, the cash
// cut to them. 0 with out empty when none is drawn: no improvement shown, or
// sandbox play.
i32 FormatImprovementPrices(char* out, i32 capacity);
// Draw callback of picture 3307: the shown improvement's name, description and prices.
void DrawImprovementInfo(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
