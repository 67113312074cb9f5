// Surfaces and the drawing primitives.
//
// Everything the program shows is drawn into Surface records: the drawing
// surface gScreen (owned by the video module, rows exactly `width` pixels
// apart), off-screen copies and image-bank frames. A surface's pixel size is
// its SURF_8BIT flag: palette indices, else 16-bit screen pixels (the two
// agree with gEightBitMode for every surface the game draws into). A pixel
// value argument is such a pixel: its low byte at 8 bits, low 16 bits else.
//
// Repaints run inside dirty rectangles under three modes: gClipToChangedArea
// (primitives clip to gChangedArea), gMeasureOnly (primitives only grow
// gChangedArea to cover what they would draw) and gAnimationPass (primitives
// draw nothing; only changed animation frames are drawn). Which primitive
// honours which mode is noted on each. Every primitive clips its writes and
// reads to the surfaces it is given, whatever its arguments.
//
// Rectangles are x, y, width, height, or left, top, right, bottom with all
// four edges included, as each declaration says.
#pragma once

#include "fvn_types.h"
#include "surface_record.h"

struct ImageEntry;

// A box with all four edges included; empty is (10000, 10000, -1, -1).
struct ChangedArea {
  i32 left, top, right, bottom;
};

extern Surface gScreen;            // the drawing surface (1024x768 logical screen)
extern ChangedArea gChangedArea;   // what the current repaint changes
extern i32 gMeasureOnly;           // primitives only grow gChangedArea
extern i32 gClipToChangedArea;     // primitives clip to gChangedArea
extern i32 gAnimationPass;         // only animated images draw
extern u8 gBlackIndex;             // low byte of black; set with the fixed colours
extern Surface* gDissolveBefore;   // dissolve snapshots; null when none
extern Surface* gDissolveAfter;

// Bytes per pixel of a surface: 1 with SURF_8BIT, else 2.
inline int SurfacePixelBytes(const Surface* s) { return (s->flags & SURF_8BIT) ? 1 : 2; }

// Clears the record, sets kind, size and SURF_8BIT (bit 0 of eightBit) and
// allocates a pixel block cleared to 0, which it returns; the caller owns it.
void* InitSurface(Surface* s, int kind, int width, int height, int eightBit);
// Frees the pixel block, if any, and clears the pointer.
void FreeSurfacePixels(Surface* s);
// A new raw surface holding a copy of gScreen (delete with DeleteSurface); null without a screen.
Surface* CopyScreen();
// Frees a surface made by CopyScreen, pixels and record; null does nothing.
void DeleteSurface(Surface* s);
// Grows gChangedArea to cover the box.
void GrowChangedArea(int left, int top, int right, int bottom);

// Block copy; source and target may be one surface, the boxes overlapping. No modes.
void CopyRect(const Surface* source, Surface* target, int sourceX, int sourceY, int targetX, int targetY,
              int width, int height);
// Fills a rectangle. Skipped in the animation pass; clipped to the changed
// area when that mode is on, to the clip box when clipOn is set, and always to the surface.
void FillRect(Surface* s, int x, int y, int width, int height, u32 value, int clipOn, int clipX, int clipY,
              int clipWidth, int clipHeight);
// Four bands of `thickness` pixels inside the rectangle, through FillRect.
void DrawRectFrame(Surface* s, int x, int y, int width, int height, int thickness, u32 value, int clipOn,
                   int clipX, int clipY, int clipWidth, int clipHeight);
// A line, both end points included; antialias non-zero blends two pixels per
// step. Skipped in the animation pass; draws even in measure-only mode; clipped
// to the changed area when that mode is on and to the clip box when clipOn is set.
void DrawLine(Surface* s, int x0, int y0, int x1, int y1, u32 value, int clipOn, int clipX, int clipY,
              int clipWidth, int clipHeight, int antialias);
// Every pixel p becomes table[p] (256 bytes at 8 bits, 65536 u16 at 16). All three modes.
void RemapRect(Surface* s, const void* table, int left, int top, int right, int bottom);
// Black (gBlackIndex at 8 bits, 0 at 16). All three modes.
void ClearRect(Surface* s, int left, int top, int right, int bottom);
// Row k (0..rows-1) at top + k cleared from left + k*leftStep to right + k*rightStep
// with the byte gBlackIndex; for bounds converging by two pixels a row. No modes.
void ClearTrapezoid(Surface* s, int left, int leftStep, int right, int rightStep, int top, int rows);
// Tiles the 128x128 raw 8-bit frame 0 of the entry through its palette slot 16,
// texel (textureX, textureY) at (left, top). All three modes; a rectangle not
// wholly on the screen, or an entry without such a frame or table, draws nothing.
void FillRectWithTexture(Surface* s, ImageEntry* entry, int textureX, int textureY, int left, int top, int right,
                         int bottom);
// Copy skipping the key (white: the low byte of RgbToPixel(31,31,31) at 8 bits,
// 0xFFFF at 16). Clipped to the changed area when that mode is on and the target is gScreen.
// A surface filled with CopyKeyColour (its depth's key) leaves out all it was not drawn over.
void CopyRectKeyed(const Surface* source, Surface* target, int sourceX, int sourceY, int targetX, int targetY,
                   int width, int height);
// The key CopyRectKeyed leaves out, as a pixel of the surface's depth.
u16 CopyKeyColour(const Surface* s);
// Column x moves up by shifts[x - left] rows within top..bottom; the bottom rows keep their pixels. No modes.
void ShiftColumnsUp(Surface* s, int left, int top, int right, int bottom, const u8* shifts);
// Quarter turn of a source rectangle: direction 1 clockwise, any other anticlockwise.
// Skipped in the animation pass and in measure-only mode.
void CopyRectRotated(const Surface* source, Surface* target, int sourceX, int sourceY, int targetX, int targetY,
                     int width, int height, int direction);
// Dot patterns of pixel 0 on gScreen: every fourth pixel (light) or a checkerboard (dark). All three modes.
void ShadeRectLight(int left, int top, int right, int bottom);
void ShadeRectDark(int left, int top, int right, int bottom);
// 1 and the box of differing pixels, 0 when the surfaces are equal (or not comparable).
int FindChangedArea(const Surface* a, const Surface* b, int* left, int* top, int* right, int* bottom);

// Snapshots of gScreen before and after a change.
void CaptureScreenBefore();
void CaptureScreenAfter();
// Dissolves from the before to the after snapshot in 16 steps over durationMs,
// presenting each step; frees both snapshots.
void DissolveScreen(int durationMs);
