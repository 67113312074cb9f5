// Fakes of the drawing state the geometry helpers share with the engine.
#include "engine/surface.h"
#include "mapview/viewport.h"

ChangedArea gChangedArea = {10000, 10000, -1, -1};

void* gVertexCache[4] = {};
Viewport* gViewportList = nullptr;
MapDrawState gMapDrawState = {};
