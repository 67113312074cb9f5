#include "engine/video.h"

i32 gEightBitMode = 1;
i32 gScreenSizes[4][2] = {{640, 480}, {1024, 768}, {800, 600}, {640, 480}};
i32 gShrinkMode = 0;
i32 gDisplayLock = 0;
