// The mouse pointer: software-drawn or a hardware cursor, with shapes, a
// hide count and a save-under buffer.
#pragma once

#include "fvn_types.h"

class MousePointer {
 public:
  i32 shape = -1;      // current shape; -1 none
  i32 hideCount = 1;   // drawn while 0
  i32 dragMode = 0;       // 1 while a control's drag image is shown
  i32 dragControlId = 0;  // the control that began the drag
  i32 dragValue = 0;

  // Raises the hide count; `quiet` leaves the system cursor alone.
  void Hide(i32 quiet);
  // Lowers the hide count; `quiet` 0 also shows the system cursor.
  void Show(i32 quiet);
  // Changes the shape; the current shape does nothing.
  void SetShape(i32 newShape);
  // Redraws the pointer at its position.
  void Update(i32 force);
  // Rebuilds the save-under buffer after a pixel format change.
  void ResetSaveBuffer();
  // Drag image on (drawn by the control's CustomDraw) or off.
  void SetDragImage(i32 on, i32 controlId, i32 value, i32 width, i32 height, i32 hotX, i32 hotY);
  // Windowed mode: notices the pointer entering and leaving the window.
  void TrackPointerInWindow();
};

extern MousePointer* gMousePointer;  // null until the window manager starts

// Puts a rectangle of the drawing surface on the display, with the software pointer drawn in.
void FlushScreenRect(i32 x, i32 y, i32 width, i32 height);
