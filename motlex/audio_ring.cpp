// The audio ring and IMA ADPCM.
//
// The reader fills the slot at writeIndex and then raises filledCount
// (release); the audio thread sees the count (acquire), plays the slot at
// readIndex and then lowers the count (release). A slot is touched only by
// the side that owns it at that moment, so the count is the only shared value.
#include <atomic>
#include <cstring>

#include "audio_ring.h"
#include "movie_internal.h"

namespace motlex {
namespace {

const int8_t kIndexSteps[8] = {-1, -1, -1, -1, 2, 4, 6, 8};

const int16_t kStepSizes[89] = {
    7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,
    25,    28,    31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,
    88,    97,    107,   118,   130,   143,   157,   173,   190,   209,   230,   253,   279,
    307,   337,   371,   408,   449,   494,   544,   598,   658,   724,   796,   876,   963,
    1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,  2272,  2499,  2749,  3024,  3327,
    3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,  9493,  10442, 11487,
    12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};

std::atomic_ref<int32_t> Filled(MovieRecord* movie) {
  return std::atomic_ref<int32_t>(movie->ring.filledCount);
}

// The sound the device can take: PCM, or APCM as 16-bit mono.
bool SoundPlayable(const MovieRecord* movie) {
  if (!movie->audioOn) return false;
  if (TagIs(movie->audioEncoding, "NONE")) return true;
  return TagIs(movie->audioEncoding, "APCM") && movie->bits == 16 && movie->channels == 1;
}

// Decodes an APCM payload of `length` bytes into the slot; false when the
// chunk holds no sound or is cut short. Codes beyond one slot are passed.
bool QueueApcm(FILE* file, uint32_t length, AudioSlot* slot) {
  unsigned char head[APCM_HEADER_BYTES];
  if (length < APCM_HEADER_BYTES) {
    SkipBytes(file, length);
    return false;
  }
  if (!ReadBytes(file, head, sizeof head)) return false;
  uint32_t codes = length - APCM_HEADER_BYTES;
  uint32_t used = codes < APCM_MAX_CODE_BYTES ? codes : APCM_MAX_CODE_BYTES;
  uint8_t code[APCM_MAX_CODE_BYTES];
  if (!ReadBytes(file, code, used)) return false;
  SkipBytes(file, codes - used);
  if (used == 0) return false;
  ImaState state = {(int16_t)BigU16(head), head[2]};
  if (state.index > 88) state.index = 88;
  int16_t samples[2 * APCM_MAX_CODE_BYTES];
  DecodeImaAdpcm(code, samples, (int)(2 * used), &state);
  memcpy(slot->data, samples, 4 * used);
  slot->length = 4 * used;
  return true;
}

// Copies a PCM payload (its first slot's worth) into the slot.
bool QueuePcm(FILE* file, uint32_t length, AudioSlot* slot) {
  uint32_t used = length < (uint32_t)MOTLEX_SLOT_BYTES ? length : (uint32_t)MOTLEX_SLOT_BYTES;
  if (!ReadBytes(file, slot->data, used)) return false;
  SkipBytes(file, length - used);
  slot->length = used;
  return used > 0;
}

}  // namespace

int32_t ImaStepSize(int index) { return kStepSizes[index]; }

int16_t DecodeImaNibble(ImaState* state, uint8_t code) {
  int32_t step = kStepSizes[state->index];
  int index = state->index + kIndexSteps[code & 7];
  state->index = (uint8_t)(index < 0 ? 0 : index > 88 ? 88 : index);
  int32_t diff = step >> 3;
  if (code & 4) diff += step;
  if (code & 2) diff += step >> 1;
  if (code & 1) diff += step >> 2;
  int32_t sample = state->predictor + ((code & 8) ? -diff : diff);
  state->predictor = (int16_t)(sample < -32768 ? -32768 : sample > 32767 ? 32767 : sample);
  return state->predictor;
}

void DecodeImaAdpcm(const uint8_t* codes, int16_t* out, int count, ImaState* state) {
  for (int i = 0; i < count; ++i) {
    uint8_t byte = codes[i / 2];
    out[i] = DecodeImaNibble(state, (i & 1) ? byte & 0x0F : byte >> 4);
  }
}

int ReadAudioChunk(MovieRecord* movie) {
  FILE* file = movie->file;
  uint32_t length;
  if (!ReadU32(file, &length)) return 0;
  if (!SoundPlayable(movie)) {  // no device to play it: never queued
    SkipBytes(file, length);
    return 0;
  }
  while (Filled(movie).load(std::memory_order_acquire) >= MOTLEX_RING_SLOTS && movie->audioOn) {
    MotlexHost().delay(10);
  }
  AudioRing& ring = movie->ring;
  AudioSlot* slot = &ring.slots[ring.writeIndex];
  bool queued = TagIs(movie->audioEncoding, "APCM") ? QueueApcm(file, length, slot)
                                                     : QueuePcm(file, length, slot);
  if (!queued) return 0;
  ring.writeIndex = (ring.writeIndex + 1) % MOTLEX_RING_SLOTS;
  Filled(movie).fetch_add(1, std::memory_order_release);
  return 1;
}

void ResetAudioRing(MovieRecord* movie) {
  MotlexHost().lockAudio();
  movie->ring.readIndex = 0;
  movie->ring.writeIndex = 0;
  Filled(movie).store(0, std::memory_order_release);
  MotlexHost().unlockAudio();
}

int32_t AudioRingFilled(MovieRecord* movie) {
  return Filled(movie).load(std::memory_order_acquire);
}

}  // namespace motlex

using namespace motlex;

void MOTLEX_feedaudio(void* data, uint8_t* stream, int length) {
  MovieRecord* movie = (MovieRecord*)data;
  if (!movie->audioOn || length <= 0) return;
  AudioRing& ring = movie->ring;
  uint32_t wanted = (uint32_t)length;
  while (wanted > 0 && Filled(movie).load(std::memory_order_acquire) > 0) {
    AudioSlot* slot = &ring.slots[ring.readIndex];
    if (slot->length <= wanted) {
      memcpy(stream, slot->data, slot->length);
      stream += slot->length;
      wanted -= slot->length;
      ring.readIndex = (ring.readIndex + 1) % MOTLEX_RING_SLOTS;
      Filled(movie).fetch_sub(1, std::memory_order_release);
    } else {
      memcpy(stream, slot->data, wanted);
      slot->length -= wanted;
      memmove(slot->data, slot->data + wanted, slot->length);
      wanted = 0;
    }
  }
}
