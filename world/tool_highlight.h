// The map tools' highlight: a shade offset per cell that the map display
// adds to the ground of the cells the current tool would touch, the hovered
// station's catchment or city's area, the entrances of the player's
// stations while the track or station tool is chosen, and the overlay
// preference's marks.
//
// UpdateHighlightMask recomputes the mask from the tool state (gMapTool), the
// hover highlights of the main view and the preference, and frees it when
// nothing is to be shown. The highlighted station's reach also marks the
// buildings it would serve through their highlight byte (Building byte 70,
// 34 or 0), which the renderer reads as the building's palette slot.
#pragma once

#include "fvn_types.h"

// W x H bytes, row-major (x + y * W), each at most 31; null while nothing is highlighted.
extern u8* gHighlightMask;

// Recomputes the mask; clear (or nothing to show) frees it and the buildings' highlight bytes.
void UpdateHighlightMask(i32 clear);
// When some building may carry a highlight byte: clears every one and redraws around them.
void RefreshBuildingHighlights();
