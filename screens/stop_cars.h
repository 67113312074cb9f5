// The stop car page of the train detail screen (page 1, group 792): the
// cars the train takes on at the selected stop, edited in a buffer from a
// grid of the cargo types offered there and posted as one command when the
// page is left, another stop is selected or the screen is left.
#pragma once

#include <vector>

#include "fvn_types.h"
#include "input_event.h"
#include "sim/train.h"

enum : i32 {
  SC_EDITED_PICTURE = 881,  // + car, the edited list's pictures
  SC_EDITED_SPOT = 891,     // + car
  SC_CHOICE_PICTURE = 801,  // + slot
  SC_CHOICE_LABEL = 901,    // + slot
  SC_CHOICE_SPOT = 35701,   // + slot
  SC_SLOTS = 99,
  SC_MOST_CARS = 6,
  SC_ALL_STOPS = 255,
};

extern TrainStop gStopEditBuffer;
extern i32 gApplyCarsToAllStops;
extern i32 gCarChoiceCargo[SC_SLOTS];
extern i32 gHoverCarChoice;   // -1 none
extern i32 gHoverConsistCar;  // -1 none
// Raised while the page switches: the consist spread then leaves the page alone.
extern i32 gPageSwitchDepth;

void SetTrainDetailPage(i32 page, i32 force);
void LoadStopIntoEditBuffer();
void BuildConsistEditRow();
void PostStopCars();
void SetApplyCarsToAllStops(i32 on, i32 update, i32 withSound);
void HoverCarChoice(i32 id, i32 alreadyHover, i32 entering, i32 x, i32 y, i32 row, i32 column);
void HoverConsistCar(i32 id, i32 alreadyHover, i32 entering, i32 x, i32 y, i32 row, i32 column);

// The car choice grid's cargoes in placing order, the station-supplied group
// first: what the stop (a station, or null for a waypoint) is offered now.
struct CarChoiceGrid {
  std::vector<i32> groupA, groupB;
};
CarChoiceGrid OfferedCargoes(const struct Station* station);
// The grid's top and row height for R rows in all.
void CarChoiceRows(i32 rows, i32* top, i32* height);
// Adds a car of the cargo to the edit buffer under the car rules; false when refused.
bool AddEditedCar(i32 cargo);
// The page's editing messages; true when taken, with the handler's result.
bool HandleStopCarMessage(InputEvent* msg, int* result);
