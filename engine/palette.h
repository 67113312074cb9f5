// Pixel formats and the 256-colour palette.
//
// Colours are computed as three 5-bit components (red, green, blue, 0..31)
// and turned into screen pixels here: 16-bit pixels in the layout the display
// decides (5-6-5, 5-5-5 or a generic mask layout), or 8-bit palette indices
// through the loaded palette's colour-to-index table. SetVideoMode settles the
// format with SetPixelFormat; a change reconverts the cached palette sets and
// runs gPixelFormatHook so the game rebuilds its colour tables (ChangePalette
// at 256 colours takes the same route). At the
// 256-colour display, LoadPalette reads "defaul<n>.pal" (gPalette) and
// "rgbto8<n>.dat" (gRgbToIndex) from the data packs; ReleaseVideoMode frees them.
#pragma once

#include "fvn_types.h"

enum : i32 {
  PIXFMT_565 = 0,      // red 11-15, green 5-10, blue 0-4
  PIXFMT_555 = 1,      // red 10-14, green 5-9, blue 0-4
  PIXFMT_INDEXED = 6,  // palette indices; any other code is a generic layout
};

// Conversion parameters of a generic 16-bit layout, per component (0 red, 1 green, 2 blue).
struct PixelConvert {
  i32 mask5[3];       // which bits of a 5-bit component the layout keeps
  i32 packRight[3];   // component -> pixel: ((c & mask5) >> packRight) << packLeft
  i32 packLeft[3];
  i32 unpackRight[3]; // pixel -> component: ((p >> unpackRight) << unpackLeft) & mask5
  i32 unpackLeft[3];
};

extern i32 gPixelFormat;          // format code in force; starts at PIXFMT_INDEXED
extern PixelConvert gPixelConvert;
extern i32 gPaletteNumber;        // the palette the game asks for; starts at 0
extern i32 gLoadedPalette;        // the palette whose files are loaded; -1 when none
extern u8* gPalette;              // 256 x (red, green, blue) 0..255; null unless 256 colours
extern u8* gRgbToIndex;           // 32768 indices by r*1024 + g*32 + b; null unless 256 colours

// Makes `number` the wanted palette; at the 256-colour display loads it and
// rebuilds what depends on it (nothing when it is the loaded one).
void ChangePalette(int number);
// Told of every ChangePalette call first (tests journal them); null: none.
extern void (*gPaletteChangeObserver)(int number);
// Loads the two palette items of `number`; 0 and nothing done unless the
// 256-colour display is in use, else 1. A missing item is fatal (text 2937).
int LoadPalette(int number);
// Frees gPalette and gRgbToIndex and marks no palette loaded.
void FreePaletteFiles();
// Settles the 16-bit layout from the display's masks (the DisplaySettings
// override replaces them); returns the format code. A new code reconverts the
// palette sets and runs gPixelFormatHook.
int SetPixelFormat(u16 red, u16 green, u16 blue);
// 6 at the 256-colour display; 1 exact 5-5-5; 0 exact 5-6-5; else 7r + 3g + b.
int ClassifyPixelFormat(u16 red, u16 green, u16 blue);
// The code of a 16-bit layout, whatever the display in use (the last three cases above).
int ClassifyMasks(u16 red, u16 green, u16 blue);

// The 5-bit components of a screen pixel (a palette index at 256 colours).
void PixelToRgb(u16 pixel, int* red, int* green, int* blue);
// The screen pixel of 5-bit components; each component is masked to 0..31.
u16 RgbToPixel(int red, int green, int blue);
// A pixel carrying the marker bit the shade tables look for.
u16 RgbToMarkedPixel(int red, int green, int blue);
// A packed 15-bit colour (red 10-14, green 5-9, blue 0-4) as a screen pixel.
u16 Rgb555ToPixel(u16 colour);
