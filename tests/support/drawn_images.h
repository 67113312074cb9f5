// A journal of every picture drawn, for programs that link drawn_images.cpp
// and wrap DrawImage (-Wl,--wrap=_Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit):
// each DrawImage call is recorded with its image, its point and its layer
// mask, then drawn as usual.
#pragma once

#include <vector>

#include "fvn_types.h"

struct ImageEntry;

struct DrawnImage {
  ImageEntry* entry;
  i32 x, y, layers;
};

extern std::vector<DrawnImage> gDrawnImages;
