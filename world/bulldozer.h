// The bulldozer and the map tool's highlight mask.
//
// BulldozeArea prices and clears the cells within a radius of a cell (track,
// buildings, ground cover) for a company; the clearing game command runs it,
// and the tools run it as an estimate that changes nothing.
#pragma once

#include "fvn_types.h"
#include "world/tool_highlight.h"

enum : i32 { BULLDOZE_MAX_RADIUS = 20 };  // the largest brush of the tools

// Clears (or, with estimate, only prices) the cells within radius of (cx,
// cy). True with the cost (whole thousands) when allowed; false with a reason
// 1..8 when refused, nothing changed (message: the reason's box is shown).
bool BulldozeArea(i32 company, i32 cx, i32 cy, i32 radius, i32 estimate, i32* outCost, i32* outReason,
                  i32 message, i32 keepHighlight);
// Removes the track of the cell with the cells a bridge or river crossing
// ties to it, one cell at a time (BulldozeTrackRect); with reason, a dry run
// that stops at the first refusal.
void BulldozeTrackAt(i32 x, i32 y, i32 company, i32* reason);
