// The movie's sound: the reader queues one ring slot per sound chunk, PCM
// copied unchanged or IMA ADPCM decoded into signed 16-bit samples; the audio
// thread plays the slots through MOTLEX_feedaudio (motlex.h).
#pragma once

#include <cstdint>

#include "motlex.h"

namespace motlex {

enum : uint32_t {
  APCM_HEADER_BYTES = 4,       // i16 predictor, step index, one spare byte
  APCM_MAX_CODE_BYTES = 1024,  // two samples a byte: one full slot
};

// The decoder's running state: the predicted sample and the step index (0..88).
struct ImaState {
  int16_t predictor;
  uint8_t index;
};

// Decodes one 4-bit code and returns the new sample; updates the state.
int16_t DecodeImaNibble(ImaState* state, uint8_t code);
// Decodes `count` samples from codes (high nibble first) and leaves the final
// predictor and step index in the state.
void DecodeImaAdpcm(const uint8_t* codes, int16_t* out, int count, ImaState* state);
// The step size for a step index 0..88.
int32_t ImaStepSize(int index);

// After a "sndD" time stamp: queues the chunk's sound in the next slot (waiting
// while the ring is full and audioOn is set). 1 when a slot was filled; 0 when
// the chunk was skipped (no playable sound, nothing to play, or cut short).
int ReadAudioChunk(MovieRecord* movie);
// Empties the ring under the audio lock, so the audio thread is not inside it.
void ResetAudioRing(MovieRecord* movie);
// Filled slots, read atomically.
int32_t AudioRingFilled(MovieRecord* movie);

}  // namespace motlex
