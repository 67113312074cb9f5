// Image banks: the numbered pictures of an ".imb" pack item, shared through
// the resource cache (AcquireImageBank in data_pack.h). Each image has up to
// two layers of animation sequences per zoom level; frames are Surface records.
// Only what the cache and the drawing primitives use is declared so far.
#pragma once

#include "fvn_types.h"
#include "surface_record.h"

class ImageBank;
class PaletteSet;
struct ImageSequence;

// One image of a bank (in-memory form; the file holds 68 bytes with two unused pointer slots).
struct ImageEntry {
  i32 flags;                  // bit 0 layer 0 present, bit 1 layer 1 present
  i32 paletteNumber;          // n of "PALT%04d.PAL" for 8-bit frames
  PaletteSet* paletteSet;     // acquired set, or null
  i32 sequenceIndex[6][2];    // by zoom level and layer
  ImageSequence* sequences;
  i32 sequenceCount;
};

// Builds the bank from the pack item of that name hash; a missing item is fatal.
ImageBank* CreateImageBank(u32 nameHash);
// Frees the bank's frames and releases the palette sets it acquired; null does nothing.
void DestroyImageBank(ImageBank* bank);
// The frame shown at an animation tick (tick never negative).
Surface* GetImageFrame(ImageEntry* entry, i32 zoom, i32 layer, i32 tick);
