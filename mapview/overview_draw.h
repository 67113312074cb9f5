// Drawing of overview maps: the draw callback the small overview, the train
// detail overview and the map-point chooser hand to their OverviewMap.
#pragma once

#include "fvn_types.h"

// The OverviewMap's draw callback: (id, -1, 0, -1, left, top, width, height, 0).
void DrawOverviewMap(i32 id, i32 v1, i32 v2, i32 v3, i32 left, i32 top, i32 width, i32 height, i32 v8);
