// The journal of drawn texts: see drawn_texts.h.
#include "support/drawn_texts.h"

#include "screens/company_detail.h"

class Font;
struct Surface;

std::vector<DrawnText> gDrawnTexts;

// Both names carry DrawText's mangled signature, and extern "C" stops the compiler from mangling
// them again, so they match what the linker's --wrap looks for.
extern "C" void __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font*, Surface*, const char*, int, int, int, int,
                                                                    int, int, int, int, int, int, int, int, int);
extern "C" void __wrap__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(Font* font, Surface* target, const char* text,
                                                                    int x, int y, int w, int h, int colour,
                                                                    int justification, int vertical, int clip,
                                                                    int cl, int ct, int cr, int cb, int layer) {
  // A std::string cannot be built from a null pointer, so null is recorded as empty text; the real
  // function still receives the original pointer. The context is read now, since it may differ by
  // the next call.
  gDrawnTexts.push_back({text ? text : "", gTabButtonContext, x, y});
  __real__Z8DrawTextP4FontP7SurfacePKciiiiiiiiiiiii(font, target, text, x, y, w, h, colour, justification, vertical,
                                                      clip, cl, ct, cr, cb, layer);
}

std::vector<std::string> DrawnTextsOn(i32 context) {
  std::vector<std::string> texts;
  for (const DrawnText& d : gDrawnTexts)
    if (d.context == context) texts.push_back(d.text);
  return texts;
}

// Texts "A" and "B" give "A|B|"; a context without texts gives an empty string.
std::string JoinedDrawnTexts(i32 context) {
  std::string all;
  for (const std::string& t : DrawnTextsOn(context)) all += t + "|";
  return all;
}
