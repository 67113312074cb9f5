// The window manager: the layered list of shown windows, the dirty
// rectangles, screen updates, modal loops, the status line, the centre
// message, the diagnostic text strip, numbered screenshots and the toolkit's
// options record.
//
// Drawing is retained. Whatever changes marks its screen area dirty
// (InvalidateRect); the areas are kept as a short list of disjoint rectangles
// (MergeDirtyRects trims or unites overlaps). UpdateScreen repaints the dirty
// parts from the windows' controls into gScreen, bottom window first, draws
// the text overlays and presents exactly the dirty rectangles, and those
// whose pixels were moved on gScreen (MarkMovedRect), through the pointer's
// FlushScreenRect; then the lists are empty. Nothing is painted or
// presented while gScreenUpdateLock or gDisplayLock is above 0; rectangles
// that arrive while a repaint runs wait in a deferred list for the next one.
// Rectangles here have all four edges included.
#pragma once

#include <vector>

#include "fvn_types.h"
#include "gui_options.h"  // the toolkit's options record
#include "input_event.h"

class Control;
class Window;
struct Viewport;

struct DirtyRect {
  i32 left, top, right, bottom;
  bool operator==(const DirtyRect&) const = default;
};

extern GuiOptions* gGuiOptions;
extern i32 gSoftwarePointer;    // 1: the toolkit draws the pointer; one more while a drag image shows
extern i32 gScreenUpdateLock;   // while above 0, UpdateScreen neither repaints nor presents
extern i32 gMainMapViewId;      // 253
extern i32 gPaintingDepth;      // raised around repaints; the pointer waits while above 0
extern i32 gModalDepth;         // RunModal loops running
extern i32 gRedrawPending[2];   // [0] an update is wanted, [1] a game step with map render instead
extern Window* gWindowList;     // the bottom window; `next` leads upwards
extern i32 gStatusLockCount;

// Allocates the options once, clears them, marks them valid; clears gSoftwarePointer.
void ResetGuiOptions();

// Reference-counted start and stop. The first start brings up the engine,
// the pointer, font 2 and sets gScreenUpdateLock to 1; the last stop closes
// every window and frees what the manager holds.
void InitWindowManager();
void ShutdownWindowManager();
// Whether InitWindowManager has run (and ShutdownWindowManager not yet).
bool IsWindowManagerRunning();

// Adds a rectangle to the dirty list (clipped to the screen; ignored when
// empty, outside or inside a listed one); while painting, to the deferred list.
void InvalidateRect(i32 left, i32 top, i32 right, i32 bottom);
void InvalidateScreen();
// Marks a rectangle of gScreen whose pixels were moved there (a scrolled
// map view) to be presented by the next UpdateScreen without repainting it.
void MarkMovedRect(i32 left, i32 top, i32 right, i32 bottom);
// Trims or unites the newest rectangle with the others so the list stays disjoint.
void MergeDirtyRects();
// Whether one dirty rectangle contains the given one.
bool IsRectDirty(i32 left, i32 top, i32 right, i32 bottom);
// Empties the lists (dirty, deferred, moved) and clears gRedrawPending[0].
void FreeDirtyLists();
// The dirty list, newest first.
const std::vector<DirtyRect>& GetDirtyRects();
// The n-th (from 1) part of the dirty list inside the given rectangle, less
// the opaque frames of the windows above `window` (null: none); parts wholly
// under a frame are not counted. False when there is no n-th part.
bool NextClipRect(i32 left, i32 top, i32 right, i32 bottom, i32* outLeft, i32* outTop, i32* outRight,
                  i32* outBottom, i32 n, Window* window);

// The screen boxes of what the screen update paints over the control: the
// frames of the shown windows above its window, the shown controls after it
// in its window, and the text overlays; false when the screen under the
// control cannot be moved (while painting, or with the debug outlines on).
bool BoxesPaintedOver(const Control* control, std::vector<DirtyRect>* boxes);

// Repaints the dirty rectangles (and presents them with `present`); with
// markAll the whole screen first. Returns 0.
int UpdateScreen(i32 present, i32 markAll);
// Paint on every window, bottom up (the measuring passes of the game step).
void RepaintAllWindows();
// Renders the whole view of every shown map view.
void RedrawMapViews();
// Invalidates every shown control whose type is in the mask; a map view renders the given cells.
void RedrawControlsOfType(i32 typeMask, i32 left, i32 top, i32 right, i32 bottom);
// Applies a pending pointer shape and pending redraws.
void FlushPendingRedraw();
// Hands the palette to the display at the next screen update and repaints everything.
void RequestPaletteRefresh();

// Puts the window in the list above every window of its layer or below; a window is shown once.
void ShowWindow(Window* window, i32 layer, i32 show, i32 userValue);
// Removes the window's controls, takes it out of the list and updates the
// screen (null: only the update). The caller deletes the window.
void CloseWindow(Window* window);
// The first control with the id, windows searched from the top down; null when none.
Control* FindControl(i32 id);
// The main map view control (cached until destroyed), or null.
Control* FindMainMapView();
// Forgets the cached main map view when it is this control.
void ForgetMainMapView(const Control* control);
// 1 when the whole main map view lies inside one dirty rectangle.
i32 InvalidateMapViewRect();
// The main map view's viewport, or null.
Viewport* GetMainMapViewState();

// A dialog procedure: 0 consumed, 1 passed on; it may rewrite the message.
typedef int (*ModalProc)(Window* window, InputEvent* msg);
// Runs a modal loop until a MSG_END_MODAL (its id is the result) or the
// timeout (result 0). The window is shown on layer 1 and stays shown.
int RunModal(Window* window, ModalProc procedure, i32 userValue, i32 editFieldId, i32 keepLock, i32 timeoutMs);

// The status line: the text goes to the status control of the top-most
// window that has one. 1 when deferred (the caller schedules a redraw), else 0.
int SetStatusText(const char* text, i32 priority, i32 defer, i32 sticky, i32 owner);
// Lets the entry of this owner expire now.
void ExpireStatusText(i32 owner);
// Blanks the status line and ignores new texts until UnlockStatusText.
void LockStatusText();
void UnlockStatusText();
// The centre message in the box (100, 214)-(923, 343); a text shorter than 2
// characters removes it; timeoutMs 0 keeps it until replaced.
void SetCentreMessage(const char* text, i32 update, i32 timeoutMs);
// The diagnostic text strip at the bottom of the screen.
void SetDebugText(const char* text, i32 update);
// Draws the centre message and the diagnostic text into their dirty parts.
void DrawTextOverlays();
// Writes the screen to the next free numbered PCX file in the preferences
// folder; 0 when written, 1 on failure.
int SaveNumberedScreenshot();
