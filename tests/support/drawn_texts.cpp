// The journal of drawn texts: see drawn_texts.h.
#include "support/drawn_texts.h"

#include "screens/company_detail.h"

class Font;
struct Surface;

std::vector<DrawnText> gDrawnTexts;

extern "C" void __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font*, Surface*, const char*, int, int, int, int,
                                                                    int, int, int, int, int, int, int, int, int);
extern "C" void __wrap__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font* font, Surface* target, const char* text,
                                                                    int x, int y, int w, int h, int colour,
                                                                    int justification, int vertical, int clip,
                                                                    int cl, int ct, int cr, int cb, int layer) {
  gDrawnTexts.push_back({text ? text : "", gTabButtonContext, x, y});
  __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(font, target, text, x, y, w, h, colour, justification, vertical,
                                                      clip, cl, ct, cr, cb, layer);
}
