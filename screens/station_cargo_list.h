// A station's cargo list: what it offers and wants, as small stacks of car
// pictures with the cargo's name (or text lines when there are too many),
// and two rows of symbols for its revenue this year. It is the draw callback
// of a picture or the row draw callback of a list (its signature is a list
// row's), in three layouts chosen by the two flags below.
//
// Drawing is two steps: LayOutStationCargoList turns the station into a list
// of drawing operations (the whole layout arithmetic, no drawing), and
// DrawStationCargoList runs them on the screen surface.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct Station;

// Raised around a call for the pop-up layout; else gCargoListCompact for
// the compact one of the main screen's station rows; else the detail layout.
extern i32 gCargoListPopup;
extern i32 gCargoListCompact;
// The station the train detail screen's cargo picture shows; its -1 station
// argument stands for this one.
extern i32 gCargoListStation;

enum : i32 {
  CARGO_LAYOUT_POPUP = 0,
  CARGO_LAYOUT_COMPACT = 1,
  CARGO_LAYOUT_DETAIL = 2,
  // The station pop-up draws its list on its picture widened by these.
  CARGO_POPUP_MARGIN_X = 10,
  CARGO_POPUP_MARGIN_Y = 5,
};

// One row of the layouts' parameter table.
struct CargoListLayout {
  i32 titleFont;         // gUseFonts index, -1 none
  i32 headingFont;
  i32 titleY;            // from the box's top
  i32 sectionTop;        // T, from the box's top
  i32 firstColumnX;      // from the box's left
  i32 sectionWidth;      // d; -1: the box's width - 20
  i32 mostPictured;      // P
  i32 linesPerColumn;    // E
  i32 columnWidthExtra;
  i32 columnTop;         // from T
  i32 textShift;
  i32 nameY;             // from T
  i32 firstCarY;         // from T
  i32 stackBaseY;        // from T
  i32 stackStep;
  i32 mostCars;
  i32 symbolRowY;        // from T
  i32 mostSymbols;
  i32 bigBank, smallBank;  // shared image bank slots
  i32 sections;          // 1 supplies only, 2 supplies and demands
};
extern const CargoListLayout kCargoListLayouts[3];

// The columns of one section of n items: u pictured places of which the
// first `pictured` get pictures, `textColumns` (i) columns of text lines,
// column width A and centring offset o.
struct CargoSection {
  i32 places;       // u
  i32 textColumns;  // i
  i32 pictured;     // items with pictures: u - i on overflow, else n
  i32 columnWidth;  // A
  i32 offset;       // o
};
CargoSection LayOutCargoSection(i32 layout, i32 sectionWidth, i32 n);

// The revenue symbols of an amount: `count` symbols, the last one showing
// `sixths` sixths of its height when not 0; none for 0, a negative amount or
// while the scenario hides money. At most `most` symbols (then no part).
struct RevenueSymbols {
  i32 count;
  i32 sixths;
};
RevenueSymbols CountRevenueSymbols(i32 revenue, i32 most);

// One drawing operation: a text in a box (font index, colour, justification)
// or entry `frame` of a shared bank at (x, y), clipped to the box
// (clipLeft, clipTop)-(clipRight, clipBottom).
struct CargoListOp {
  enum Kind { TEXT, IMAGE } kind;
  i32 x, y, w, h;  // w and h: the text's box
  std::string text;
  i32 font, colour, justification;
  i32 bank, frame;
  i32 clipLeft, clipTop, clipRight, clipBottom;
  i32 valign = 1;  // DrawText's vertical alignment in the box: 1 top, 0 centred
};
// The list of the station in a layout in the box (x, y, w, h). sectionWidth
// is the detail layout's d (405, or 385 on the station list screen);
// withTitle false leaves the title out. Appends to ops; nothing for null.
void LayOutStationCargoList(const Station* station, i32 layout, i32 sectionWidth, bool withTitle, i32 x, i32 y,
                            i32 w, i32 h, std::vector<CargoListOp>* ops);

// Draws the list of the station into the box (x, y, w, h) on the screen. On
// the station detail screen the station is gSelectedStationId; on the train
// detail screen -1 is gCargoListStation; a station not in use or removed
// draws nothing.
void DrawStationCargoList(i32 listId, i32 item, const char* text, i32 station, i32 x, i32 y, i32 w, i32 h,
                          i32 selected);

// The same list drawn by a picture, whose callback passes a number where a
// list passes its row's text.
void DrawStationCargoPicture(i32 id, i32 v1, i32 v2, i32 station, i32 x, i32 y, i32 w, i32 h, i32 v8);
