// Placeholders for map display operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "mapview/positional_sound.h"
#include "mapview/viewport.h"

int DrawViewport(Viewport*, Surface*, i32, i32, i32, i32, i32, i32) { return 0; }
void RegisterViewport(Viewport*) {}
void UnregisterViewport(Viewport*) {}
void ScrollViewport(Viewport*, i32, i32) {}
void SetViewportOrigin(Viewport*, i32, i32) {}
void AddViewportDirtyCells(Viewport*, i32, i32, i32, i32) {}
void InvalidateMapCells(i32, i32, i32, i32) {}

void* gVertexCache[4] = {};
Viewport* gViewportList = nullptr;
i32 GetMainViewRotation() { return 0; }
MapDrawState gMapDrawState = {};
void* gCellGradientCache[4] = {};
void AddRotationDirtyCells(i32, i32, i32, i32, i32) {}
void AddShadeDirtyCells(i32, i32, i32, i32) {}
void RequestViewportRedraw() {}
void UpdateAmbientSounds(i32, i32) {}
// Positional sound: nothing is heard.
i32 GetPositionalVolume(i32, i32) { return 0; }
