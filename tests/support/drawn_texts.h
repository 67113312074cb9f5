// A journal of every text drawn, for programs that link drawn_texts.cpp and
// wrap DrawText (-Wl,--wrap=_Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii):
// each DrawText call is recorded with the page-button drawing context in
// force (gTabButtonContext, -1 outside a page) and its box's corner, then
// drawn as usual.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct DrawnText {
  std::string text;
  i32 context;
  i32 x, y;
};

extern std::vector<DrawnText> gDrawnTexts;

// The texts drawn in a drawing context (-1 outside a page), in their order,
// and the same joined, each followed by "|".
std::vector<std::string> DrawnTextsOn(i32 context);
std::string JoinedDrawnTexts(i32 context);
