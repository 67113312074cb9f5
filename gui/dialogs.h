// The small dialogs built on the message box: the list chooser, the
// map-point message, the start-up tips and the tutorial hints.
#pragma once

#include "fvn_types.h"

// The text with a 150 x 150 overview of the world below it and a marker on
// the cell; the message box's result.
int ShowMapPointMessage(const char* text, i32 cellX, i32 cellY);
