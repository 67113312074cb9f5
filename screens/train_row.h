// The train row shared by the train detail screen (list 780, one row) and the
// train list screen (list 1301, one row per train): the train's car pictures,
// its description and earnings columns, the frame picture, the sell and
// replace-engine buttons and, on the detail screen or the list's top row, the
// buttons stepping the two year columns.
#pragma once

#include "fvn_types.h"

class ListBox;
class Picture;
struct Train;

enum : i32 {
  TR_SELL_BASE = 9000,      // + row
  TR_SELL_LAST = 10999,
  TR_REPLACE_BASE = 11000,  // + row
  TR_REPLACE_LAST = 12999,
  TR_FRAME_BASE = 13000,    // + row
  TR_CAR_BASE = 15000,      // + row + TR_CAR_STEP x car
  TR_CAR_STEP = 2000,
  TR_MOST_CARS = 8,         // engine, tender and six cars
  TR_NEWER_YEAR = 736,
  TR_OLDER_YEAR = 737,
  TR_DETAIL_LIST = 780,
  TR_LIST_SCREEN_LIST = 1301,
  TR_TOP_ROW_BELOW = 100,   // the list's top row lies above this y
  TR_NO_LOAD_LAYERS = 7,    // an empty cargo car: drawn with its extra layer
  TR_PLAIN_LAYERS = 3,
};

// Row-create callback: the controls of row `row` for the train (ids below 1
// make none), placed from the row's window rectangle.
void CreateTrainRowControls(ListBox* list, i32 row, i32 train, i32 x, i32 y, i32 w, i32 h);
// Row-release callback: removes the row's controls and forces the detail
// screen's next periodic rebuild.
void ReleaseTrainRowControls(ListBox* list, i32 row, i32 train = 0);
// Row-draw callback: warning symbols, description and, unless the tools or
// the scenario hide money, the earnings labels, lifetime and two year columns.
void DrawTrainListEntry(i32 listId, i32 item, const char* text, i32 train, i32 x, i32 y, i32 w, i32 h,
                        i32 selected);
// A picture control of a list row: frame `frame` of `bank` at (x, y) with the
// image layer flags and the status text, owned by the list.
Picture* NewPicture(ListBox* list, i32 id, i32 x, i32 y, const char* bank, i32 frame, i32 layers,
                    const char* status);
// The picture's image layer flags for a car of the type with the load.
i32 TrainCarLayerFlags(i32 carType, i32 load);
// The status text of a car of the type (the engine's model name, else its
// title by cargo) into out.
void FormatTrainCarStatus(i32 carType, char* out, i32 capacity);
