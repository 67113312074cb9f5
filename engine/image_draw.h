// Image drawing: DrawImage and the ten blitters behind it.
//
// DrawImage draws one image of a bank (image_bank.h) at a position: it picks
// the layers asked for, the frame of the animation tick, shrinks frames made
// for a finer zoom level by powers of two, clips, looks the frame's 8-bit
// indices up in the image's palette set, and hands the frame to a blitter
// chosen by frame kind (raw or run-coded), the target's pixel size (8 or 16
// bits) and whether it shrinks. It serves the modes of surface.h: in
// measure-only mode it only grows gChangedArea by the box it would cover
// (frames without SURF_8BIT included, though they are never drawn); in
// the animation pass it draws only animation frames that changed since the
// previous tick; with gClipToChangedArea it clips to the changed area.
//
// Run-coded frames (the pixel data of a frame whose kind is not SURF_RAW):
// rows top to bottom; each row starts with a header giving the row's length
// in bytes from the header to the next row's header: one byte below 0x80, or
// two bytes ((first & 0x7F) << 8 | second, at most 0x3FFF) when the first has
// bit 7 set (a first byte with bits 7 and 6 set is never a header). Codes follow:
//   0x00        end of row
//   0x01..0x7F  literal run of n = code pixels: n colour indices follow
//   0x80..0x9F  shade run: shade table (code >> 3) & 3 applied to n = code & 7
//               target pixels, n in the next byte when that is 0
//   0xA0..0xBF  alpha run: n = code & 0x1F (next byte when 0), then n alpha
//               bytes a: 0 paints the alpha colour, else each 5-bit component
//               becomes ((255 - a) * old + a * colour) >> 8
//   0xC0        end of the frame (also where a row header is expected)
//   0xC1..0xFF  skip code & 0x3F transparent pixels
// Decoding never reads past the frame's bytes nor writes outside its box or
// the target, whatever the stream says. Encoding is in image_encode.h.
//
// The blitters take the image position (the frame's offsets are added inside)
// and an inclusive clip box used when clipOn is set; they always clip to the
// target too. They draw nothing for a frame without SURF_8BIT, a table that
// is null, or a target whose pixel size is not theirs.
//
// The checkerboard (gCheckerboard) writes every second pixel, in a pattern
// that does not depend on the clip box, so that a partial redraw matches a
// whole one: run-coded frames at full size write the pixels of literal runs
// whose (column + row) on the target is odd; raw frames those whose (column +
// the rows from there to the frame's bottom row, itself included) is odd;
// shrunk run-coded frames those of every run whose (row + column), counted
// from the frame's shrunk origin, is odd.
#pragma once

#include "fvn_types.h"
#include "surface_record.h"

struct ImageEntry;

constexpr i32 DRAW_CHECKERED = 4;  // layer mask bit: every second pixel only (the dimmed look)
constexpr u16 ALPHA_NONE = 253;    // alpha colour meaning none: alpha runs leave pixels unchanged

// Run-code bytes.
enum : u8 {
  RUN_END_ROW = 0x00,
  RUN_LITERAL_MAX = 0x7F,
  RUN_SHADE = 0x80,      // | table << 3 | n (1..7), or n in the next byte
  RUN_ALPHA = 0xA0,      // | n (1..31), or n in the next byte
  RUN_END_FRAME = 0xC0,
  RUN_SKIP = 0xC0,       // | n (1..63)
};

// The shade tables (shade runs use tables 0 to 3), each mapping a target pixel
// to its shaded pixel: 256 bytes at 8 bits, 65536 u16 at 16 bits. The world
// model's colour tables define and build them; null while not built (shade
// runs then leave the target unchanged).
extern void** gShadeTables;

extern i32 gCheckerboard;   // set by DrawImage for one call when the checkerboard is wanted
extern i32 gAnimTick;       // the current animation tick (100 ms ticks)
extern i32 gPrevAnimTick;   // the previous one, during the animation pass
extern i32 gHitTestDepth;   // raised by the control hit test: no checkerboard then

// Draws the image: layers by layerMask (LAYER_BASE, LAYER_TOP, DRAW_CHECKERED)
// and the image's flags, the frame of gAnimTick over frame 0 for animated
// sequences, through table paletteSlot of the image's palette set, shrinking
// frames made for a finer zoom level than `zoom` (0..5). The clip box has its
// edges included; a box with right < left or bottom < top draws nothing, even
// with clipOn clear. alphaColour is a screen pixel (its low byte at 8 bits) or
// ALPHA_NONE. Draws nothing for an image without a usable palette table.
void DrawImage(ImageEntry* entry, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
               int clipRight, int clipBottom, int paletteSlot, int zoom, int layerMask, u16 alphaColour);

// Raw frames, every pixel (index 0 not drawn with SURF_KEY_ZERO).
void BlitRaw16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
               int clipRight, int clipBottom, const u16* table);
void BlitRaw8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
              int clipRight, int clipBottom, const u8* table);
// Raw frames at 1/2^shift: target pixel (i, j) takes source (i << shift, j << shift).
void BlitRawShrunk16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                     int clipRight, int clipBottom, const u16* table, int shift);
void BlitRawShrunk8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                    int clipRight, int clipBottom, const u8* table, int shift);
// Run-coded frames at full size.
void BlitCoded16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                 int clipRight, int clipBottom, const u16* table, u16 alphaColour);
void BlitCoded8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                int clipRight, int clipBottom, const u8* table, u8 alphaColour);
// Run-coded frames at 1/2^shift: the last pixel of each 2^shift block is
// drawn; rows not drawn are jumped over by their lengths. With gCheckerboard
// set they hand over to the checkered members.
void BlitCodedShrunk16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                       int clipRight, int clipBottom, const u16* table, u16 alphaColour, int shift);
void BlitCodedShrunk8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                      int clipRight, int clipBottom, const u8* table, u8 alphaColour, int shift);
// As the shrunk members, writing only pixels whose (row + column), counted
// from the frame's shrunk origin, is odd.
void BlitCodedShrunkCheckered16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft,
                                int clipTop, int clipRight, int clipBottom, const u16* table, u16 alphaColour,
                                int shift);
void BlitCodedShrunkCheckered8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft,
                               int clipTop, int clipRight, int clipBottom, const u8* table, u8 alphaColour,
                               int shift);
