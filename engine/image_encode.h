// Writers of the picture formats: the run-coded frame encoder, ".imb" image
// banks and "PALT%04d.PAL" palette sets, as bytes in memory.
//
// The data tool, the sample data set and the tests make their banks here, so
// every bank the project ships goes through the one encoder and is checked by
// the game's own loader before it is handed out. Frames are described per
// pixel (CodedPixel) or as plain index and coverage pictures; a bank is a list
// of ImageEntrySource, each with its sequences and frames. Formats are in
// image_bank.h, image_draw.h and palette_set.h.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "engine/image_bank.h"
#include "fvn_types.h"

// What one pixel of a run-coded frame does.
enum : u8 {
  CODED_CLEAR = 0,  // transparent (skipped)
  CODED_INDEX = 1,  // colour index `value`, looked up in the palette table (0 is drawn too)
  CODED_SHADE = 2,  // the target pixel through shade table `value` (0..3)
  CODED_ALPHA = 3,  // alpha byte `value` toward the caller's colour (0: the colour itself)
};
struct CodedPixel {
  u8 kind;
  u8 value;
};

// Longest row a run-coded frame can hold, header and end code included.
enum : i32 { RUN_ROW_MAX_BYTES = 0x3FFF };

// Encodes width x height pixels (rows top to bottom) into a code stream: runs
// of each kind split at their longest codes, trailing clear pixels of a row
// dropped, and the stream closed by a one-byte row header of 1 and the end
// code. False when a row needs more than RUN_ROW_MAX_BYTES, a size is negative
// or a shade table is above 3.
bool EncodeRunCodedFrame(const CodedPixel* pixels, int width, int height, std::vector<u8>* out);
// Colour indices, 0 transparent.
bool EncodeRunCodedIndices(const u8* indices, int width, int height, std::vector<u8>* out);
// Coverage 0..255 toward the alpha colour given at draw time (the glyphs of
// fonts): 0 transparent, 255 exactly the colour, v between them the alpha byte v.
bool EncodeRunCodedAlpha(const u8* coverage, int width, int height, std::vector<u8>* out);

// One frame of a bank being written (the Surface record and its bytes).
struct ImageFrameSource {
  u8 flags = SURF_8BIT;
  i32 zoom = 0;           // zoom level the frame is drawn for
  i32 kind = SURF_RAW;    // SURF_RAW, or RUN_CODED_KIND
  i32 xOffset = 0, yOffset = 0;
  i32 width = 0, height = 0;
  std::vector<u8> data;   // raw pixels or the code stream
};

// The kind written for run-coded frames (any kind but SURF_RAW reads as run-coded).
enum : i32 { RUN_CODED_KIND = 1 };

// A raw 8-bit frame of width x height indices; keyZero makes index 0 transparent.
ImageFrameSource MakeRawFrame(const u8* indices, int width, int height, int xOffset, int yOffset, bool keyZero,
                              int zoom = 0);
// A run-coded 8-bit frame; false when the encoder refuses the pixels.
bool MakeCodedFrame(const CodedPixel* pixels, int width, int height, int xOffset, int yOffset, int zoom,
                    ImageFrameSource* out);

struct ImageSequenceSource {
  std::vector<u8> ticks;  // frame number per animation tick; with at most one entry no table is written
  std::vector<ImageFrameSource> frames;
};

struct ImageEntrySource {
  i32 flags = 0;          // LAYER_BASE, LAYER_TOP
  i32 paletteNumber = 0;  // "PALT%04d.PAL" for 8-bit images
  i32 sequenceIndex[IMAGE_ZOOM_LEVELS][IMAGE_LAYERS] = {};
  std::vector<ImageSequenceSource> sequences;
};

// The bytes of an ".imb" item holding the entries; checked with the game's
// loader. False with the loader's message in `error` when it would refuse them.
bool EncodeImageBank(const std::vector<ImageEntrySource>& entries, std::vector<u8>* out, std::string* error);

// The bytes of a palette set: tables of 256 colours in 5-5-5 (red 10-14,
// green 5-9, blue 0-4) and the slot map (slot -> table index, -1 none).
std::vector<u8> EncodePaletteSet(const std::vector<std::array<u16, 256>>& tables, const i8 slotMap[35]);
