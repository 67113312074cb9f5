// Reads through the file slots: the fuzzer's bytes as a file in the
// preferences folder, plain or gzip, read whole (kind 5, as language files,
// the credits and saved games are read) and as a stream (kind 1).
// Property: when the whole-file read accepts the file, the stream reads the
// same bytes.
#include <string>

#include "engine/file_slot.h"
#include "support/fuzz_support.h"

namespace {

const char kName[] = "fuzzed.gz";

// Everything a stream slot yields, read in uneven pieces.
std::string ReadStream(int slot) {
  std::string out;
  char buffer[4099];
  int piece = 1;
  for (;;) {
    int n = ReadFileSlot(slot, buffer, piece);
    if (n <= 0) break;
    out.append(buffer, static_cast<size_t>(n));
    piece = piece * 3 % static_cast<int>(sizeof buffer) + 1;
  }
  return out;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzWriteFile(kName, data, size);

  std::string whole;
  bool wholeRead = false;
  RunUntilFatalExit([&] {
    int slot = OpenFileSlot(kName, SLOT_WHOLE_FILE, 0, 0);
    if (slot < 0) return;
    u8* buffer = nullptr;
    int length = 0;
    FUZZ_CHECK(GetFileSlotBuffer(slot, &buffer, &length) == 1 && length == GetFileSlotSize(slot));
    whole.assign(reinterpret_cast<const char*>(buffer), static_cast<size_t>(length));
    // Read back through the slot as the callers do: in pieces, to the end.
    std::string pieces;
    char chunk[777];
    for (int n; (n = ReadFileSlot(slot, chunk, sizeof chunk)) > 0;) pieces.append(chunk, static_cast<size_t>(n));
    FUZZ_CHECK(pieces == whole);
    FUZZ_CHECK(CloseFileSlot(slot, 0) == 0);
    wholeRead = true;
  });

  RunUntilFatalExit([&] {
    int slot = OpenFileSlot(kName, SLOT_READ_STREAM, 0, 0);
    if (slot < 0) return;
    std::string streamed = ReadStream(slot);
    CloseFileSlot(slot, 0);
    if (wholeRead) FUZZ_CHECK(streamed == whole);
  });
  CloseAllFileSlots();
  return 0;
}
