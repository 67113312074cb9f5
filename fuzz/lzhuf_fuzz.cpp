// LZHUF: the fuzzer's bytes as a received stream (LzhufDecompress into a
// buffer of the announced length, as the file transfer receives a file), and
// as data to send (compressed and expanded again, which must give it back).
//
// The coder's adaptive tree is rebuilt only after 2^15 symbols, more than an
// input holds: an input whose first byte is 0xFF is stretched to 33000 bytes
// by a generator seeded with it (literals, nearly all), sent, and its stream
// is also damaged with the input's bytes and received.
#include <cstring>
#include <vector>

#include "engine/lzhuf.h"
#include "support/fuzz_support.h"

namespace {

// Larger announced lengths are refused here only to keep each run short; the
// expansion itself does not depend on the length.
const i32 kMaxExpanded = 1 << 16;
const size_t kStretched = 33000;  // more symbols than the tree's count limit

// Receives a stream as the file transfer does; returns the announced length (-1: refused).
i32 Receive(const u8* stream, i32 length, i32 maxExpanded) {
  i32 announced = LzhufExpandedSize(stream, length);
  if (announced < 0 || announced > maxExpanded) {
    u8 none[1];
    FUZZ_CHECK(LzhufDecompress(none, 0, stream, length) == -1);
    return -1;
  }
  // Exactly the announced size, so that any write past it is an overrun.
  std::vector<u8> out(static_cast<size_t>(announced));
  FUZZ_CHECK(LzhufDecompress(out.data(), announced, stream, length) == announced);
  if (announced > 0) FUZZ_CHECK(LzhufDecompress(out.data(), announced - 1, stream, length) == -1);
  return announced;
}

// Compresses and expands the data; returns the stream.
std::vector<u8> Send(const u8* data, size_t size, bool tightToo) {
  const i32 length = static_cast<i32>(size);
  std::vector<u8> packed(static_cast<size_t>(LzhufCompressBound(length)));
  i32 packedSize = LzhufCompress(packed.data(), static_cast<i32>(packed.size()), data, length);
  FUZZ_CHECK(packedSize >= 4);
  packed.resize(static_cast<size_t>(packedSize));
  FUZZ_CHECK(LzhufExpandedSize(packed.data(), packedSize) == length);
  std::vector<u8> back(size);
  FUZZ_CHECK(LzhufDecompress(back.data(), length, packed.data(), packedSize) == length);
  FUZZ_CHECK(size == 0 || memcmp(back.data(), data, size) == 0);
  // A destination one byte short is refused, never overrun.
  if (tightToo && packedSize > 4) {
    std::vector<u8> tight(static_cast<size_t>(packedSize - 1));
    FUZZ_CHECK(LzhufCompress(tight.data(), packedSize - 1, data, length) == -1);
  }
  return packed;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Receive(data, static_cast<i32>(size), kMaxExpanded);
  Send(data, size, true);
  if (size == 0 || data[0] != 0xFF) return 0;

  std::vector<u8> stretched(kStretched);
  u32 state = 1;
  for (size_t i = 0; i < kStretched; ++i) {
    state = state * 1103515245u + 12345u;
    stretched[i] = static_cast<u8>(data[i % size] ^ (state >> 24));
  }
  std::vector<u8> stream = Send(stretched.data(), stretched.size(), false);
  size_t codes = stream.size() - 4;
  for (size_t i = 1; i < size && codes > 0; ++i) {
    size_t at = 4 + (static_cast<size_t>(data[i - 1]) * 131 + i * 7919) % codes;
    stream[at] ^= data[i];
  }
  FUZZ_CHECK(Receive(stream.data(), static_cast<i32>(stream.size()), static_cast<i32>(kStretched)) ==
             static_cast<i32>(kStretched));
  return 0;
}
