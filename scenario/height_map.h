// Height-map import: the land of a new editor map from a PCX picture.
//
// The setup screen asks PromptHeightMapImport for a file and a height scale
// when the map size dialog asks for an import; the picture is read then and
// held until CreateNewMap (world/world_create.h) has made the empty world
// and calls ApplyHeightMapImage, which resamples the picture's brightness
// onto every corner of the map (bilinear, in the picture's own scale), sets
// height = (brightness - 1) x scale, and gives the whole map terrain class 6.
// Brightness is a plane's byte, summed over the planes and divided by their
// number; a one-plane picture's bytes name palette entries, whose mean of
// red, green and blue is the brightness. One import is held at a time.
#pragma once

#include "fvn_types.h"

enum : i32 {
  HEIGHT_MAP_PATH_CHARS = 300,
  HEIGHT_MAP_SCALE_CHARS = 5,
  HEIGHT_MAP_SCALE_MIN = 1,     // percent
  HEIGHT_MAP_SCALE_MAX = 2000,  // percent
  HEIGHT_MAP_NO_FILE_TEXT = 7,           // "%1" the path: the file cannot be opened
  HEIGHT_MAP_UNUSABLE_TEXT = 4540,       // "%1" the path: not a picture the import can use
};

// Asks for the file (texts 248 to 251) and the scale (text 252), and reads
// the picture: 1 when an import is held, 0 when cancelled or refused (the
// refusal's text shown with the path).
i32 PromptHeightMapImport();
// Reads the picture at the path as typed and holds it at 100 percent: 0, or
// the refusal's text (HEIGHT_MAP_NO_FILE_TEXT or HEIGHT_MAP_UNUSABLE_TEXT),
// nothing held then.
i32 ReadHeightMapPicture(const char* path);
// The scale of the held picture from the scale prompt's entry: a decimal
// number of percent, 1..2000 (clamped; not a number: 1).
void SetHeightMapScale(const char* entry);
// True while a picture is held.
bool IsHeightMapImportHeld();
// Lets the held picture go without applying it.
void DropHeightMapImport();
// Applies the held picture to the current map's heights and terrain, then lets it go; nothing when none is held.
void ApplyHeightMapImage();
