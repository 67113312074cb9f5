#include "engine/surface.h"

Surface gScreen = {};
ChangedArea gChangedArea = {10000, 10000, -1, -1};
i32 gMeasureOnly = 0;
i32 gClipToChangedArea = 0;
i32 gAnimationPass = 0;
