// Placeholders for map display operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "mapview/viewport.h"

int DrawViewport(Viewport*, Surface*, i32, i32, i32, i32, i32, i32) { return 0; }
