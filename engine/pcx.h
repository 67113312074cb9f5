// PCX screenshots (ZSoft version 5, run-length encoded) in the preferences folder.
//
// The picture is a pixel buffer of the current display's pixel size (bytes at
// the 256-colour display, 16-bit screen pixels else). It is written either as
// three 8-bit colour planes or as one 8-bit plane with a 256-colour palette
// (the display palette at 256 colours, a 3-3-2 colour cube at 16 bits).
#pragma once

#include <vector>

#include "fvn_types.h"

// Writes the rectangle (x, y, width, height) of a buffer whose rows are
// `width` pixels apart to the preferences folder under fileName, through
// WritePrefsFile (folders made, mode 0600, a temporary name renamed once the
// file is whole). 0 when written; 1 on any failure (no folder, an unusable
// name or size, a failed write or close).
int WritePcxScreenshot(const char* fileName, const void* pixels, int trueColour, int x, int y, int width,
                       int height);
// The same picture as the bytes of a PCX file; false (out untouched) for an
// unusable rectangle or a null buffer.
bool EncodePcxPicture(const void* pixels, int trueColour, int x, int y, int width, int height, std::vector<u8>* out);
