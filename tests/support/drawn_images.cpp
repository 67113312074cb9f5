// The journal of drawn pictures: see drawn_images.h.
#include "support/drawn_images.h"

struct Surface;

std::vector<DrawnImage> gDrawnImages;

// With --wrap the linker sends DrawImage calls to the __wrap_ name and resolves the __real_ name
// to the genuine function. The mangled name encodes the parameter types, so both must change
// together.
extern "C" void __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry*, Surface*, int, int, int, int, int,
                                                                     int, int, int, int, int, u16);
extern "C" void __wrap__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(ImageEntry* entry, Surface* target, int x,
                                                                     int y, int clip, int l, int t, int r, int b,
                                                                     int slot, int zoom, int layers, u16 alpha) {
  // Only the entry's pointer is kept, not its picture.
  gDrawnImages.push_back({entry, x, y, layers});
  __real__Z9DrawImageP10ImageEntryP7Surfaceiiiiiiiiiit(entry, target, x, y, clip, l, t, r, b, slot, zoom, layers,
                                                       alpha);
}
