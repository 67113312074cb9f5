// The buy train window: the local company chooses an engine model, for a
// new train or as the new engine of one of its trains. The window lists the
// models it may buy in the order they came into service, shows the
// highlighted one's data sheet (DrawEngineSpecs, shared with the engine
// pop-up), checks the price against the company's cash and posts
// CMD_BUY_TRAIN or CMD_REPLACE_ENGINE; it changes nothing itself.
//
// ShowBuyTrainWindow (declared in screens/notice_services.h, which the
// notifications' train offer includes) runs it modally; the list's row
// callbacks and the modal procedure are below. Only ids are held across the
// frame step that runs under the window: a train or the company may go.
#pragma once

#include <vector>

#include "fvn_types.h"
#include "screens/notice_services.h"  // ShowBuyTrainWindow, gLastBoughtPowerKind

class Window;
struct InputEvent;

enum : i32 {
  BUY_TRAIN_LIST = 1701,
  BUY_TRAIN_BUY = 1705,
  BUY_TRAIN_CANCEL = 1706,
  BUY_TRAIN_WEIGHT_UP = 131,
  BUY_TRAIN_WEIGHT_DOWN = 132,
  BUY_TRAIN_WINDOW_X = 130,
  BUY_TRAIN_WINDOW_Y = 98,
  BUY_TRAIN_VISIBLE_ROWS = 7,
  BUY_TRAIN_EMPTY_ITEM = -1,  // the last item of a list longer than the window
  BUY_TRAIN_COMMAND_BYTES = 18,
  REPLACE_ENGINE_COMMAND_BYTES = 15,
};

// The open window, null when closed.
extern Window* gBuyTrainWindow;
// The model of the highlighted row, -1 none.
extern i32 gBuyTrainSelectedModel;
// The model chosen when the window ended, -1 when cancelled.
extern i32 gBuyTrainChosenModel;

// The engine models the window lists for the company, in order of their
// engine car type's first year (equal years in model order); models whose
// first year is 9999 or later never.
std::vector<i32> OfferedEngineModels(i32 company);
// The modal loop's procedure: runs the frame step first.
int HandleBuyTrainWindow(Window* window, InputEvent* msg);
// List 1701's selection callback: highlights the model (the empty item
// selects the previous model again) and loads its sheet's pictures.
void HandleEngineRowClick(i32 item, i32 model);
// List 1701's row draw callback: the engine's picture and the model's name.
void DrawEngineRow(i32 listId, i32 item, const char* text, i32 model, i32 x, i32 y, i32 width, i32 height,
                   i32 selected);
// The price check of the buy button: the model's price with the company's
// train purchase and power-kind modifiers.
f64 EngineModelPrice(i32 model, i32 company);
