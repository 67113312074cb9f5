// fvntool lzhuf: compresses and expands files with the game's LZHUF coder.
#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/file_slot.h"
#include "engine/lzhuf.h"
#include "tools/fvntool/fvntool.h"

namespace {

// Compresses or expands one whole file in memory. Each direction reads its input under a size
// limit, sizes an output vector, runs the coder and writes the result after the coder has
// succeeded, so a coder failure leaves the output file untouched.
constexpr size_t kMaxInput = 512u << 20;   // keeps the compressed bound below 2 GB
constexpr i32 kMaxExpanded = 1 << 30;      // a larger announced length is refused

int Compress(const char* in, const char* out) {
  size_t size = 0;
  u8* data = ReadWholeFile(in, kMaxInput, &size);
  if (!data) return ToolError("cannot read '%s' (or it is larger than 512 MB)", in);
  // The compressed size is not known beforehand, so the buffer takes the bound for this input; the
  // write below keeps the first n bytes.
  std::vector<u8> stream(static_cast<size_t>(LzhufCompressBound(static_cast<i64>(size))));
  i32 n = LzhufCompress(stream.data(), static_cast<i32>(stream.size()), data, static_cast<i32>(size));
  free(data);
  if (n < 0) return ToolError("'%s' does not compress into its bound", in);
  if (!WriteWholeFile(out, stream.data(), static_cast<size_t>(n))) return ToolError("cannot write '%s'", out);
  return 0;
}

int Expand(const char* in, const char* out) {
  size_t size = 0;
  u8* stream = ReadWholeFile(in, kMaxInput * 3, &size);
  if (!stream) return ToolError("cannot read '%s' (or it is larger than 1.5 GB)", in);
  i32 length = LzhufExpandedSize(stream, static_cast<i32>(size));
  int status = 0;
  // The length comes from the stream itself, so it is tested before it sizes the vector: -1 cast
  // to size_t would ask for an enormous block.
  if (length < 0 || length > kMaxExpanded) {
    status = ToolError("'%s' is not an LZHUF stream of at most 1 GB", in);
  } else {
    std::vector<u8> data(static_cast<size_t>(length));
    if (LzhufDecompress(data.data(), length, stream, static_cast<i32>(size)) != length) {
      status = ToolError("'%s' does not expand", in);
    } else if (!WriteWholeFile(out, data.data(), data.size())) {
      status = ToolError("cannot write '%s'", out);
    }
  }
  // Failures after the read set status instead of returning, so the stream is freed here on each
  // of those paths.
  free(stream);
  return status;
}

int RunLzhuf(int argc, char** argv) {
  if (argc == 4 && !strcmp(argv[1], "compress")) return Compress(argv[2], argv[3]);
  if (argc == 4 && !strcmp(argv[1], "expand")) return Expand(argv[2], argv[3]);
  return ToolError("usage: fvntool lzhuf compress IN OUT | lzhuf expand IN OUT");
}

}  // namespace

FVNTOOL_COMMAND(lzhuf, "lzhuf compress IN OUT | lzhuf expand IN OUT", RunLzhuf);
