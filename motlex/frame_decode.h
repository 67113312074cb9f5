// Video frames: each "vidD" chunk is one baseline JPEG read straight from the
// movie file through a 4096-byte chunk source. For 24-bit targets libjpeg
// writes RGB rows into the target; for 15/16-bit targets the decoder hands
// over its raw YCbCr planes and the reader upsamples them (2:1 chroma in both
// directions, no smoothing) and converts them into 5-5-5 or 5-6-5, optionally
// doubled: each block's chroma offsets from the JFIF tables, then sixteen
// pixels at a time with SSE2 (a row's last few through the pixel tables).
#pragma once

#include "motlex.h"

namespace motlex {

// Creates the decoder with its chunk source; false (nothing allocated) on failure.
bool CreateDecoder(MovieRecord* movie);
// Destroys the decoder when there is one.
void DestroyDecoder(MovieRecord* movie);
// After a "vidD" time stamp: reads the chunk length and decodes the frame into
// the target. 1 when shown; 0 when skipped (no video, no target, a size other
// than the header's, a sampling the target cannot take); -1 when the frame
// failed (status -1 and the text set, done 1).
int DecodeVideoChunk(MovieRecord* movie);

}  // namespace motlex
