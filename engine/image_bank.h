// Image banks: every picture of the game comes from an ".imb" pack item.
//
// A bank holds numbered images (ImageEntry). An image has up to two layers
// (0 drawn behind, 1 in front of other things) and, for each of six zoom
// levels (0 the largest) and each layer, an index into its own array of
// animation sequences (ImageSequence). A sequence is a list of frames and a
// tick table choosing the frame shown at each animation tick. A frame is a
// Surface: raw pixels or a run-coded stream (image_draw.h). Images whose first
// frame holds 8-bit colour indices are drawn through the palette set
// "PALT%04d.PAL" of their palette number, which the bank acquires when it loads.
//
// File layout (little-endian, read in this order):
//   u16 entry count N, u16 unused;
//   N x { the 68-byte ImageEntryRecord; its sequence count S of sequences:
//         { i32 tick count T; u16 frame count F; T bytes of tick table when T > 1;
//           F x { the 29-byte Surface record; u32 byte count B; B bytes } } }
// Raw frame bytes are width x height pixels (bytes for 8-bit frames, u16 for
// 16-bit ones); run-coded frames hold the code stream. Pointer slots in the
// file are ignored.
//
// Loading checks the counts, sequence indexes, tick-table entries and frame
// sizes against each other and against the item's bytes; a bank that fails is
// refused with a fatal message naming the fault. Banks are shared through the
// resource cache (AcquireImageBank), which builds them with
// CreateImageBank; every frame stays in memory while the bank lives.
#pragma once

#include <vector>

#include "fvn_types.h"
#include "surface_record.h"

class PaletteSet;

enum : i32 {
  IMAGE_ZOOM_LEVELS = 6,
  IMAGE_LAYERS = 2,
  IMAGE_ENTRY_FILE_SIZE = 68,
  IMAGE_BANK_HEADER_SIZE = 4,
};
// Entry flags and layer masks (image_draw.h adds DRAW_CHECKERED to the masks).
constexpr i32 LAYER_BASE = 1;  // layer 0
constexpr i32 LAYER_TOP = 2;   // layer 1

// The entry record as it lies in ".imb" files (pointer slots are u32 0).
struct FVN_PACKED ImageEntryRecord {
  i32 flags;
  i32 paletteNumber;
  u32 paletteSetSlot;
  i32 sequenceIndex[IMAGE_ZOOM_LEVELS][IMAGE_LAYERS];
  u32 sequencesSlot;
  i32 sequenceCount;
};
FVN_RECORD_SIZE(ImageEntryRecord, 68);
FVN_FIELD_AT(ImageEntryRecord, paletteSetSlot, 8);
FVN_FIELD_AT(ImageEntryRecord, sequenceIndex, 12);
FVN_FIELD_AT(ImageEntryRecord, sequencesSlot, 60);
FVN_FIELD_AT(ImageEntryRecord, sequenceCount, 64);

// Byte offsets of the Surface record inside a bank file (29 bytes).
enum : i32 {
  SURFACE_AT_FLAGS = 0,
  SURFACE_AT_ZOOM = 1,
  SURFACE_AT_KIND = 5,
  SURFACE_AT_X_OFFSET = 9,
  SURFACE_AT_Y_OFFSET = 13,
  SURFACE_AT_WIDTH = 17,
  SURFACE_AT_HEIGHT = 21,
  SURFACE_AT_PIXELS = 25,
};

// One animation sequence (in memory).
struct ImageSequence {
  i32 tickCount;     // T: length of the tick table; at most 1 means no table
  u16 frameCount;    // F
  const u8* ticks;   // T frame numbers (each below F); null when T <= 1
  Surface* frames;   // F frames
};

// One image (in memory; the file form is ImageEntryRecord).
struct ImageEntry {
  i32 flags;                  // LAYER_BASE, LAYER_TOP
  i32 paletteNumber;          // n of "PALT%04d.PAL" for 8-bit frames
  PaletteSet* paletteSet;     // acquired set, or null
  i32 sequenceIndex[IMAGE_ZOOM_LEVELS][IMAGE_LAYERS];  // -1: none (only for absent layers)
  ImageSequence* sequences;
  i32 sequenceCount;
};

// A box of four i32: x, y, width, height.
struct ImageBox {
  i32 x, y, width, height;
};

class ImageBank {
 public:
  // The index-th image; null outside 0 .. entryCount - 1.
  ImageEntry* GetEntry(int index);

  u16 entryCount = 0;
  ImageEntry* entries = nullptr;
  // Storage the entries point into; owned by the bank.
  std::vector<ImageEntry> entryStore;
  std::vector<ImageSequence> sequenceStore;
  std::vector<Surface> frameStore;
  std::vector<u8> bytes;  // the item: tick tables and pixels point into it
};

// The shared bank of that item name from the resource cache, built on first
// use; counts a reference (ReleaseResource drops it).
ImageBank* AcquireImageBank(const char* name);
// Builds the bank from the pack item of that name hash and acquires the
// palette set of every 8-bit image. A missing item is fatal (text 2937), a
// malformed one too (text 2935 with the fault).
ImageBank* CreateImageBank(u32 nameHash);
// Frees the bank's frames and releases the palette sets it acquired; null does nothing.
void DestroyImageBank(ImageBank* bank);
// Builds a bank from the bytes of an ".imb" item without acquiring palette
// sets (the tools and tests); null with the fault in `error` when malformed.
ImageBank* ParseImageBank(const u8* data, size_t size, char* error, size_t errorSize);

// The sequence of an image at a zoom level (0..5) and layer (0, 1); null when there is none.
ImageSequence* GetImageSequence(ImageEntry* entry, i32 zoom, i32 layer);
// The frame of a sequence shown at an animation tick: the first frame when the
// tick table has at most one entry, else frame table[tick mod T]; null without frames.
Surface* GetSequenceFrame(ImageSequence* sequence, i32 tick);
// GetSequenceFrame of GetImageSequence; null when there is none.
Surface* GetImageFrame(ImageEntry* entry, i32 zoom, i32 layer, i32 tick);
// The union of the boxes (x offset, y offset, width, height) of every frame of
// the image's sequence at the zoom: layer 0 for images with layer 0, else
// layer 1; (0, 0, 0, 0) for an image with neither or without frames. A
// width or height beyond the i32 range (frames offset far apart) is INT32_MAX.
void GetImageBounds(ImageBox* box, ImageEntry* entry, i32 zoom);
// x + width and y + height of GetImageBounds, at most INT32_MAX.
int GetImageRight(ImageEntry* entry, i32 zoom);
int GetImageBottom(ImageEntry* entry, i32 zoom);
