// What the pointer points at on a map view: the building, train car or city
// drawn over one pixel, found by redrawing the view clipped to that pixel.
//
// The pixel under the pointer gets the toolkit's probe value; the view's
// Draw then runs in the renderer's pick mode, where the draw queue notes the
// kind and id of every object image that paints over the probe and paints
// the probe back, so the object drawn last over the point wins. The pixel
// and the drawing switches are restored afterwards. The right-click help and
// the map tools call it.
#pragma once

#include "fvn_types.h"

struct InputEvent;

enum : i32 {
  PICKED_NOTHING = 0,
  PICKED_BUILDING = 1,
  PICKED_TRAIN_CAR = 2,
  PICKED_CITY = 3,
};

// Picks at the message's point (screen coordinates) on its source control,
// a map view; (cellX, cellY) is the cell under the point, whose building is
// taken when nothing was drawn over the point and the cell is farmland,
// plantation or orchard ground (terrain classes 9..11) or the building is a
// coffee, produce or rubber plantation. Leaves the result in gPickKind and
// gPickId (0, 0 for nothing; a message without a source, or a point off the
// screen, picks nothing) and returns the kind.
i32 PickMapObject(const InputEvent* msg, i32 cellX, i32 cellY);
