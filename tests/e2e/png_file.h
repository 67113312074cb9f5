// An RGB PNG file made of its rows, and a file written whole: shared by
// the grab program and the picture comparer, which write the same form.
#ifndef FVN_TESTS_E2E_PNG_FILE_H
#define FVN_TESTS_E2E_PNG_FILE_H

#include <zlib.h>

#include <cstdint>
#include <cstdio>
#include <memory>
#include <string>

namespace png_file {

// A 16-bit quantum as 8 bits, rounded as ImageMagick rounds it.
inline uint8_t To8(unsigned long q) { return static_cast<uint8_t>(((q + 128) - ((q + 128) >> 8)) >> 8); }

inline void Be32(std::string* out, uint32_t v) {
  for (int s = 24; s >= 0; s -= 8) out->push_back(static_cast<char>((v >> s) & 0xff));
}

inline void Chunk(std::string* out, const char* type, const uint8_t* data, size_t size) {
  Be32(out, static_cast<uint32_t>(size));
  out->append(type, 4);
  out->append(reinterpret_cast<const char*>(data), size);
  uLong crc = crc32(0, reinterpret_cast<const Bytef*>(type), 4);
  if (size > 0) crc = crc32(crc, data, static_cast<uInt>(size));  // (no data would restart it)
  Be32(out, static_cast<uint32_t>(crc));
}

// The PNG file of RGB rows of DEPTH (8 or 16) bits a channel, each row led
// by its filter byte (0: none); empty when the rows cannot be compressed.
// Fast compression: the same rows always give the same bytes.
inline std::string Rgb(int width, int height, int depth, const std::string& rows) {
  // Left unzeroed: fresh memory costs more than the compression.
  uLongf packedSize = compressBound(static_cast<uLong>(rows.size()));
  std::unique_ptr<uint8_t[]> packed(new uint8_t[packedSize]);
  if (compress2(packed.get(), &packedSize, reinterpret_cast<const Bytef*>(rows.data()), static_cast<uLong>(rows.size()),
                1) != Z_OK)
    return "";
  std::string png = "\x89PNG\r\n\x1a\n";
  png.reserve(packedSize + 64);
  std::string header;
  Be32(&header, static_cast<uint32_t>(width));
  Be32(&header, static_cast<uint32_t>(height));
  header.push_back(static_cast<char>(depth));
  header += std::string("\x02\x00\x00\x00", 4);  // RGB, deflate, no filter, no interlace
  Chunk(&png, "IHDR", reinterpret_cast<const uint8_t*>(header.data()), header.size());
  Chunk(&png, "IDAT", packed.get(), packedSize);
  Chunk(&png, "IEND", nullptr, 0);
  return png;
}

// BYTES into the file NAME, written under another name and moved: a reader
// never sees half a file.
inline bool WriteWhole(const std::string& name, const std::string& bytes) {
  const std::string temp = name + ".part";
  FILE* f = fopen(temp.c_str(), "wb");
  bool written = f && fwrite(bytes.data(), 1, bytes.size(), f) == bytes.size();
  if (f && fclose(f) != 0) written = false;
  if (!written || rename(temp.c_str(), name.c_str()) != 0) {
    remove(temp.c_str());
    return false;
  }
  return true;
}

}  // namespace png_file

#endif
