// PCX pictures (ZSoft version 5, run-length encoded): the screenshots the
// game writes into the preferences folder, and the pictures it reads for the
// editor's height-map import.
//
// Writing: the picture is a pixel buffer of the current display's pixel size
// (bytes at the 256-colour display, 16-bit screen pixels else). It is written
// either as three 8-bit colour planes or as one 8-bit plane with a 256-colour
// palette (the display palette at 256 colours, a 3-3-2 colour cube at 16 bits).
//
// Reading: 8 bits per pixel in 1 to 4 planes, XMax - XMin + 1 by
// YMax - YMin + 1 pixels (each side 1..4096). A line holds BytesPerLine bytes
// per plane (at least the width; the bytes past the width are padding and are
// dropped). Each line is decoded on its own: a byte of 192 or more repeats the
// next byte (its low 6 bits) times, a run that passes the line's end is cut
// there. A one-plane picture is followed by the marker 12 and a 768-byte
// palette. Anything else, or data that ends early, is refused; the reader
// never reads past its input and holds nothing of a refused picture.
#pragma once

#include <vector>

#include "fvn_types.h"

enum : i32 {
  PCX_HEADER_BYTES = 128,
  PCX_PALETTE_MARKER = 12,
  PCX_PALETTE_BYTES = 768,
  PCX_READ_MAX_SIDE = 4096,
  PCX_READ_MAX_PLANES = 4,
};

// The fields of the 128-byte header (little-endian at the offsets of the
// format); the bytes between them are written as 0.
struct PcxHeader {
  u8 manufacturer = 10;   // 0
  u8 version = 5;         // 1
  u8 encoding = 1;        // 2: run-length
  u8 bitsPerPixel = 8;    // 3, per plane
  u16 xMin = 0, yMin = 0, xMax = 0, yMax = 0;  // 4, 6, 8, 10
  u16 hDpi = 0, vDpi = 0;                      // 12, 14
  u8 planes = 1;          // 65
  u16 bytesPerLine = 0;   // 66, per plane
  u16 paletteInfo = 1;    // 68
};
void StorePcxHeader(const PcxHeader& header, u8 out[PCX_HEADER_BYTES]);
PcxHeader LoadPcxHeader(const u8 in[PCX_HEADER_BYTES]);

// A picture read from a file: planeCount planes of width x height bytes,
// rows top to bottom; a one-plane picture's 256 RGB palette entries.
struct PcxImage {
  i32 width = 0;
  i32 height = 0;
  i32 planeCount = 0;
  std::vector<u8> planes;   // plane k starts at k x width x height
  std::vector<u8> palette;  // 768 bytes for one plane, else empty
  const u8* Plane(i32 k) const { return planes.data() + static_cast<size_t>(k) * width * height; }
};

enum : i32 {
  PCX_READ_OK = 0,
  PCX_READ_CANNOT_OPEN = 1,  // the file cannot be opened or read
  PCX_READ_UNUSABLE = 2,     // not a picture this reader can use, or cut short
};

// Decodes a whole file held in memory; false (out emptied) when refused.
bool DecodePcx(const u8* data, size_t size, PcxImage* out);
// Reads the file at the path as given, as far as its header says it reaches
// (a longer file's rest is not read); PCX_READ_OK, or why not (out emptied).
i32 ReadPcxImage(const char* path, PcxImage* out);

// The whole PCX file of a picture, each plane's lines bytesPerLine long (at
// least the width; the rest 0); empty for an unusable picture (a side or
// bytesPerLine outside 1..65535, planes outside 1..255, a one-plane picture
// without its 768-byte palette).
std::vector<u8> EncodePcxPicture(const PcxImage& picture, i32 bytesPerLine);
// The whole PCX file of the rectangle (x, y, width, height) of a buffer whose
// rows are `width` pixels apart; empty for an unusable size.
std::vector<u8> EncodePcx(const void* pixels, int trueColour, int x, int y, int width, int height);

// Writes the rectangle (x, y, width, height) of a buffer whose rows are
// `width` pixels apart to the preferences folder under fileName, through
// WritePrefsFile (folders made, mode 0600, a temporary name renamed once the
// file is whole). 0 when written; 1 on any failure (no folder, an unusable
// name or size, a failed write or close).
int WritePcxScreenshot(const char* fileName, const void* pixels, int trueColour, int x, int y, int width,
                       int height);
