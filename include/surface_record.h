// A bitmap: the drawing surface, off-screen copies and image-bank frames.
//
// In files (the frame header of ".imb" banks) the record is 29 packed bytes
// with a 4-byte pixel slot that is always 0; it is read and written field by
// field. In memory the pixel pointer is a real pointer, and the size of the
// pixel block travels with it so that readers of a run-coded stream know
// where it ends.
#pragma once

#include "fvn_types.h"

enum : u8 {
  SURF_KEY_ZERO = 1,  // raw frame: colour index 0 is transparent
  SURF_8BIT = 2,      // pixels are 8-bit indices, else 16-bit screen pixels
};

enum : i32 {
  SURF_RAW = 2,  // raw pixels; any other kind is a run-coded frame
};

enum : i32 { SURFACE_FILE_SIZE = 29 };

struct Surface {
  u8 flags;
  i32 zoom;     // image frames: the zoom level drawn for
  i32 kind;     // SURF_RAW or run-coded
  i32 xOffset;  // image frames: added to the draw position
  i32 yOffset;
  i32 width;    // pixels per row
  i32 height;
  void* pixels; // owned by the record (image frames: by their bank)
  u32 dataSize; // bytes at `pixels`: raw pixels or a run-coded frame's code stream
};
