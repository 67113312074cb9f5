// A station's cargo list: what it offers and wants, as small stacks of car
// pictures with the cargo's name (or text lines when there are too many),
// and two rows of symbols for its revenue this year. It is the draw callback
// of a picture or the row draw callback of a list (its signature is a list
// row's), in three layouts chosen by the two flags below.
#pragma once

#include "fvn_types.h"

// Raised around a call for the pop-up layout; else gCargoListCompact for
// the compact one of the main screen's station rows; else the detail layout.
extern i32 gCargoListPopup;
extern i32 gCargoListCompact;

// Draws the list of the station into the box (x, y, w, h) on the screen.
void DrawStationCargoList(i32 listId, i32 item, const char* text, i32 station, i32 x, i32 y, i32 w, i32 h,
                          i32 selected);
