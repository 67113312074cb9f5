// LZHUF: the fuzzer's bytes as a received stream (LzhufDecompress into a
// buffer of the announced length, as the file transfer receives a file), and
// as data to send (compressed and expanded again, which must give it back).
//
// The coder's adaptive tree is rebuilt only after 2^15 symbols, more than an
// input's bits hold: for an input whose first byte is 0xFF, the rest are the
// code bits of a stream that announces 90000 bytes (the missing bits read as
// zeros), so that the tree's rebuild runs on hostile bits. The round trip of
// data that long is the unit tests'.
#include <cstring>
#include <vector>

#include "engine/lzhuf.h"
#include "support/fuzz_support.h"

namespace {

// Larger announced lengths are refused here only to keep each run short; the
// expansion itself does not depend on the length.
const i32 kMaxExpanded = 1 << 16;
const i32 kLongStream = 90000;  // enough symbols (of 2.5 bytes on average) to pass the count limit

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

// Compresses and expands the data again.
void Send(const u8* data, size_t size) {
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
  if (packedSize > 4) {
    std::vector<u8> tight(static_cast<size_t>(packedSize - 1));
    FUZZ_CHECK(LzhufCompress(tight.data(), packedSize - 1, data, length) == -1);
  }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  Receive(data, static_cast<i32>(size), kMaxExpanded);
  Send(data, size);
  if (size == 0 || data[0] != 0xFF) return 0;
  std::vector<u8> stream(size + 3);
  for (int i = 0; i < 4; ++i) stream[i] = static_cast<u8>(kLongStream >> (8 * i));
  memcpy(stream.data() + 4, data + 1, size - 1);
  FUZZ_CHECK(Receive(stream.data(), static_cast<i32>(stream.size()), kLongStream) == kLongStream);
  return 0;
}
