// Fakes of the drawing state the geometry helpers share with the engine.
#include "engine/surface.h"

ChangedArea gChangedArea = {10000, 10000, -1, -1};
