// The map tools' highlight: a shade offset per cell that the map display
// adds to the ground of the cells a tool would touch.
#pragma once

#include "fvn_types.h"

// W x H bytes, row-major (x + y * W), each at most 31; null while nothing is highlighted.
extern u8* gHighlightMask;
