// Placeholders for engine operations that are not built yet: neutral values,
// no behaviour. Each is deleted by the change that builds the real operation.
#include "engine/font.h"
#include "engine/frame_step.h"

// Fonts (built by the resource cache).
Font* CreateFont(u32) { return nullptr; }
void DestroyFont(Font*) {}

// Frame step.
void GameStep() {}
