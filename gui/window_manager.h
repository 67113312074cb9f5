// The window manager: shown windows, dirty rectangles, screen updates,
// modal loops, the status line, and the toolkit's options record.
#pragma once

#include "fvn_types.h"

class Control;
class Window;
struct Viewport;

// The toolkit's options: the second record of the preferences file.
struct FVN_PACKED GuiOptions {
  i32 valid;                // 1 after reset
  i32 outlineTypeMask;      // control types that draw a diagnostic outline
  i32 outlineDirtyRects;
  i32 outlineWindowFrames;
  i32 reserved;
  i32 softwarePointer;      // copied into gSoftwarePointer when preferences load
};
FVN_RECORD_SIZE(GuiOptions, 24);

extern GuiOptions* gGuiOptions;
extern i32 gSoftwarePointer;
extern i32 gScreenUpdateLock;   // while above 0, UpdateScreen neither repaints nor presents
extern i32 gMainMapViewId;      // 253
extern i32 gPaintingDepth;      // raised around repaints
extern i32 gModalDepth;
extern i32 gRedrawPending[2];   // [0] a screen update at the next flush; [1] a game step with render instead

// Allocates the options once, clears them, marks them valid; clears gSoftwarePointer.
void ResetGuiOptions();

void InitWindowManager();
void ShutdownWindowManager();
// Applies a pending pointer shape and pending redraws.
void FlushPendingRedraw();
// Repaints and presents the dirty rectangles. Result not used by the engine.
int UpdateScreen(i32 present, i32 markAll);
// Hands the palette to the display at the next screen update and repaints everything.
void RequestPaletteRefresh();
// Sets the status line's text.
int SetStatusText(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner);
// The main map view control, or null.
Control* FindMainMapView();
// The main map view's viewport, or null.
Viewport* GetMainMapViewState();
void RedrawControlsOfType(i32 typeMask, i32 left, i32 top, i32 right, i32 bottom);
// Whether InitWindowManager has run (and ShutdownWindowManager not yet).
bool IsWindowManagerRunning();
// Adds a dirty rectangle (inclusive); nothing when right < left or bottom < top.
void InvalidateRect(i32 left, i32 top, i32 right, i32 bottom);
// Whether one dirty rectangle contains the given one.
bool IsRectDirty(i32 left, i32 top, i32 right, i32 bottom);
// The n-th (from 1) part of the dirty list inside the rectangle, less the
// frames of the windows above `window`; false when there is none.
bool NextClipRect(i32 left, i32 top, i32 right, i32 bottom, i32* outLeft, i32* outTop, i32* outRight,
                  i32* outBottom, i32 n, Window* window);
// The first control with the id, windows from the top down; null when none.
Control* FindControl(i32 id);
// Shows a centre message for timeoutMs; an empty text clears it.
void SetCentreMessage(const char* text, i32 update, i32 timeoutMs);
// Writes the next numbered screenshot into the preferences folder.
void SaveNumberedScreenshot();
