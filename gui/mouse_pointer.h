// The mouse pointer: a hardware cursor of the media library, built from the
// two-colour banks "mousbw01.imb".."mousbw24.imb", or a software pointer the
// toolkit draws itself from "mousco.imb".
//
// The software pointer never stays in gScreen. When it moves, the pixels under
// its new box are saved, the pointer is drawn, the union of its old and new
// boxes is presented, and the saved pixels are put back; when the window
// manager presents a rectangle the pointer overlaps (FlushScreenRect), the
// same save, draw, present and restore happens around it. Repaints therefore
// never have to erase the pointer.
//
// Shapes are rows of kPointerShapes: 0 the arrow, 1..8 the scroll arrows of
// the eight edge directions, 18 the busy pointer (19 and 20 its overlays), the
// others tool pointers. A busy count keeps shape 18 while work runs; a hide
// count above 0 hides the pointer; drag mode lets a control draw the dragged
// object at the pointer (Control::CustomDraw) instead of a shape.
#pragma once

#include <SDL.h>

#include "fvn_types.h"
#include "surface_record.h"

class ImageBank;

enum : i32 {
  POINTER_SHAPE_COUNT = 24,
  POINTER_ARROW = 0,
  POINTER_BUSY = 18,
  POINTER_BUSY_OVERLAY_TOP = 19,     // drawn last over the busy pointer
  POINTER_BUSY_OVERLAY_TINTED = 20,  // drawn with a near-white alpha colour
  POINTER_DEFAULT = 0x7FFF,          // SetShape: the default shape
  POINTER_SAVE_SIZE = 100,           // side of the save-under surface outside drag mode
  CURSOR_SIDE = 32,                  // hardware cursors are 32 x 32
  CURSOR_MASK_BYTES = CURSOR_SIDE * CURSOR_SIDE / 8,
};

// A row of the shape table (5 bytes each in the original table).
struct PointerShape {
  u8 becomesDefault;  // showing the shape makes it the default shape
  u8 width, height;   // the software pointer's box
  i8 hotX, hotY;      // its hot spot
};
extern const PointerShape kPointerShapes[POINTER_SHAPE_COUNT];
// Hot spots of the hardware cursors, x then y.
extern const u8 kCursorHotSpots[POINTER_SHAPE_COUNT][2];

// What the pointer covers on the display; saved and restored as one block in measure-only drawing.
struct PointerDrawnState {
  i32 drawnTick;    // animation tick of the last complete drawing
  i32 drawnShape;   // -1 = never drawn
  i32 drawnLeft, drawnTop, drawnRight, drawnBottom;  // edges included, clipped to the screen
  i32 drawX, drawY; // top-left corner: position minus hot spot
};

class MousePointer {
 public:
  MousePointer();
  ~MousePointer();
  MousePointer(const MousePointer&) = delete;
  MousePointer& operator=(const MousePointer&) = delete;

  i32 initialised = 0;
  i32 shape = -1;  // current shape; -1 none
  i32 width = 0, height = 0, hotX = 0, hotY = 0;  // size and hot spot in use
  i32 saveWidth = 0, saveHeight = 0;              // size of the save-under surface
  i32 x = 0, y = 0;                               // the position last read
  PointerDrawnState drawn = {};
  i32 busyCount = 0, shapeBeforeBusy = 0;
  i32 hideCount = 1;  // drawn while 0
  i32 dragMode = 0, dragControlId = 0, dragValue = 0;
  ImageBank* bank = nullptr;      // "mousco.imb" while the software pointer is in use
  Surface* saveUnder = nullptr;   // the pixels under the pointer while it is drawn
  SDL_Cursor* cursors[POINTER_SHAPE_COUNT] = {};  // hardware cursors, built on first use

  // Save-under surface 100 x 100, nothing drawn yet; with the software
  // pointer the system cursor is hidden and "mousco.imb" loaded.
  void Init();
  // Releases the bank, the save-under surface and the cursors (when initialised).
  void Shutdown();
  // Changes the shape (POINTER_DEFAULT for the default one). Ignored before
  // Init, for a negative shape, a shape above 23 (but POINTER_DEFAULT) and the
  // current shape; while busy only noted for PopBusy.
  void SetShape(i32 newShape);
  // Busy nesting: the first PushBusy shows shape 18, the last PopBusy
  // restores the shape asked for last.
  void PushBusy();
  void PopBusy();
  // Raises the hide count; `quiet` leaves the system cursor alone.
  void Hide(i32 quiet);
  // Lowers the hide count (not below 0); `quiet` 0 also shows the system cursor.
  void Show(i32 quiet);
  // Redraws the software pointer at its position (only when it moved, unless forced).
  void Update(i32 force);
  // Draws the pointer into gScreen at drawX, drawY (nothing while hidden).
  void Draw();
  // The pointer's position in drawing-surface pixels.
  void GetPosition(i32* outX, i32* outY);
  // Drag mode on: control controlId draws value at the pointer in a box of
  // the given size and hot spot; off: back to the current shape.
  void SetDragImage(i32 on, i32 controlId, i32 value, i32 dragWidth, i32 dragHeight, i32 dragHotX, i32 dragHotY);
  // Leaves drag mode (nothing outside it); with update the pointer is redrawn.
  void EndDragMode(i32 update);
  // Switches between the software pointer (on) and the hardware cursor.
  void SetSoftware(i32 on);
  // Keeps the save-under surface when it has this size and the screen's
  // depth; otherwise makes a new one.
  void AllocSaveBuffer(i32 saveW, i32 saveH);
  // Rebuilds the save-under surface at its size after a pixel format change.
  void ResetSaveBuffer();
  // Presents a rectangle with the software pointer drawn in when it overlaps.
  void FlushRect(i32 rx, i32 ry, i32 rw, i32 rh);
};

extern MousePointer* gMousePointer;  // null until the window manager starts
extern i32 gDefaultPointerShape;     // the shape POINTER_DEFAULT stands for
extern i32 gPendingPointerShape;     // applied by FlushPendingRedraw; -1 none
extern i32 gPointerInsideWindow;     // the pointer was last seen inside the game's area

// Puts a rectangle of gScreen on the display, clipped to the screen, with the
// software pointer drawn in.
void FlushScreenRect(i32 x, i32 y, i32 width, i32 height);
// Windowed: the software pointer (when GuiOptions asks for it) inside the
// game's area, the system cursor outside.
void TrackPointerInWindow();
// The two 128-byte masks of a hardware cursor from a raw 8-bit frame of at
// least 32 x 32 (its top-left 32 x 32 pixels: 0 transparent, 1 white, 2 and
// more black); false, masks untouched, for any other frame.
bool BuildCursorMasks(const Surface* frame, u8 data[CURSOR_MASK_BYTES], u8 mask[CURSOR_MASK_BYTES]);
// The hardware cursor of a shape from "mousbw%02d.imb" (shape + 1); null when
// the bank's first frame is no such frame or the media library refuses.
SDL_Cursor* BuildHardwareCursor(i32 shape);
