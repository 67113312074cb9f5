/*
 * Writes and reads 8-bit-per-plane PCX pictures. For writing, EncodePcx turns screen pixels into a
 * PcxImage of one or three planes, EncodePcxPicture compresses that into a complete file in
 * memory, and WritePcxScreenshot stores it. For reading, DecodePcx and ReadPcxImage check the
 * header and the least possible size, then share DecodeData, which differs only in where its bytes
 * come from. Both directions treat a line as the rows of its planes one after another, each
 * bytesPerLine long.
 */
#include "engine/pcx.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <vector>

#include "byte_order.h"
#include "engine/file_slot.h"
#include "engine/palette.h"
#include "engine/video.h"
#include "fvn_types.h"

namespace {

enum { PCX_MAX_RUN = 63 };

// Run-length encodes one line; returns the encoded length (at most twice the input).
size_t EncodeLine(const u8* in, size_t count, u8* out) {
  size_t n = 0;
  for (size_t i = 0; i < count;) {
    u8 value = in[i];
    size_t run = 1;
    while (run < PCX_MAX_RUN && i + run < count && in[i + run] == value) ++run;
    // Bytes from 0xC0 up would read back as run counts, so even a single one is written as a run:
    // 0xC5 becomes 0xC1 0xC5. Seventy bytes of 7 split into 63 and 7 and become 0xFF 0x07 0xC7
    // 0x07.
    if (run == 1 && (value & 0xC0) != 0xC0) {
      out[n++] = value;
    } else {
      out[n++] = static_cast<u8>(0xC0 | run);
      out[n++] = value;
    }
    i += run;
  }
  return n;
}

// The plane bytes of one row of the picture: plane k's bytes start at
// out + k x planeSize.
void BuildRow(const void* pixels, bool eightBit, bool trueColour, size_t rowStart, int width, size_t planeSize,
              u8* out) {
  for (int i = 0; i < width; ++i) {
    u16 p = eightBit ? static_cast<const u8*>(pixels)[rowStart + i] : static_cast<const u16*>(pixels)[rowStart + i];
    // Palette indices go out unchanged, to match the palette that EncodePcx takes from gPalette.
    if (eightBit && !trueColour) {
      out[i] = static_cast<u8>(p);
      continue;
    }
    int r, g, b;
    PixelToRgb(p, &r, &g, &b);
    if (trueColour) {
      u8 red = static_cast<u8>(r * 8), green = static_cast<u8>(g * 8), blue = static_cast<u8>(b * 8);
      // Components times 8 reach only 248, so this one colour (31, 16, 31) is raised by hand to
      // exactly 255, 128, 255.
      if (red == 248 && green == 128 && blue == 248) red = blue = 255;
      out[i] = red;
      out[planeSize + i] = green;
      out[2 * planeSize + i] = blue;
    } else {
      // The index packs 3 red, 3 green and 2 blue bits, the layout of the palette EncodePcx builds
      // for 16-bit screens. White would be 224 | 28 | 3 = 255 and is written as 254.
      int index = ((r >> 2) << 5) | ((g >> 2) << 2) | (b >> 3);
      out[i] = static_cast<u8>(index == 255 ? 254 : index);
    }
  }
}

// Where the bytes come from: a file in memory, or an open file read through a buffer.
struct MemorySource {
  // The two sources share only the shape of Next, which is what DecodeData relies on: it yields
  // one byte, or returns false when there are no more.
  const u8* p;
  size_t left;
  bool Next(u8* b) {
    if (!left) return false;
    *b = *p++;
    --left;
    return true;
  }
};

struct FileSource {
  FILE* file;
  std::vector<u8> buffer = std::vector<u8>(65536);
  size_t at = 0, filled = 0;
  bool Next(u8* b) {
    if (at == filled) {
      // A result of 0 means either the end of the file or a read error; ReadPcxImage tells them
      // apart afterwards with ferror.
      filled = fread(buffer.data(), 1, buffer.size(), file);
      at = 0;
      if (!filled) return false;
    }
    *b = buffer[at++];
    return true;
  }
};

// The sides when the reader can use the header; false otherwise.
bool IsUsableHeader(const PcxHeader& h, i32* width, i32* height) {
  if (h.bitsPerPixel != 8 || h.planes < 1 || h.planes > PCX_READ_MAX_PLANES) return false;
  // The maxima are inclusive, so 0 to 639 is 640 wide. Reversed corners give a side below 1 and
  // are refused. Since bytesPerLine must be at least the width, the row copies in DecodeData stay
  // within their plane.
  const i32 w = static_cast<i32>(h.xMax) - h.xMin + 1, ht = static_cast<i32>(h.yMax) - h.yMin + 1;
  if (w < 1 || w > PCX_READ_MAX_SIDE || ht < 1 || ht > PCX_READ_MAX_SIDE || h.bytesPerLine < w) return false;
  *width = w;
  *height = ht;
  return true;
}

// The fewest bytes after the header that a picture of this header can take
// (each line in runs of 63, or in literal bytes when fewer; the palette): a
// shorter file is cut, and is refused before the planes are allocated.
size_t FewestDataBytes(const PcxHeader& h, i32 height) {
  const size_t line = static_cast<size_t>(h.bytesPerLine) * h.planes;
  // A run takes two bytes for up to 63, so a line of 640 bytes needs at least 2 * 11 = 22. The
  // minimum with the line length covers very short lines, where literals are smaller.
  const size_t fewestPerLine = std::min(line, 2 * ((line + PCX_MAX_RUN - 1) / PCX_MAX_RUN));
  return fewestPerLine * height + (h.planes == 1 ? 1 + PCX_PALETTE_BYTES : 0);
}

// Decodes line by line into local buffers and fills the result only at the end, so a failure
// leaves it as the caller set it. The header must have passed IsUsableHeader, and the sides must
// be the ones it returned.
template <typename Source>
bool DecodeData(Source& in, const PcxHeader& h, i32 width, i32 height, PcxImage* out) {
  const size_t planeBytes = static_cast<size_t>(width) * height;
  const size_t lineBytes = static_cast<size_t>(h.bytesPerLine) * h.planes;
  std::vector<u8> planes(planeBytes * h.planes);
  // Room for a whole run past the line's end; what passes it is dropped.
  std::vector<u8> line(lineBytes + PCX_MAX_RUN);
  for (i32 row = 0; row < height; ++row) {
    // Runs may cross from one plane to the next, because the count covers the whole line and not a
    // single plane.
    for (size_t n = 0; n < lineBytes;) {
      u8 b, value;
      if (!in.Next(&b)) return false;
      if (b < 0xC0) {
        line[n++] = b;
        continue;
      }
      if (!in.Next(&value)) return false;
      // A write starts at lineBytes - 1 at the latest and covers at most 63 bytes, which the extra
      // room holds. A count byte of 0xC0 stores nothing, but it still uses up its value byte, so
      // the loop ends at the latest when the source runs out.
      memset(&line[n], value, b & PCX_MAX_RUN);
      n += b & PCX_MAX_RUN;
    }
    for (i32 k = 0; k < h.planes; ++k)
      memcpy(&planes[k * planeBytes + static_cast<size_t>(row) * width], &line[static_cast<size_t>(k) * h.bytesPerLine],
             static_cast<size_t>(width));
  }
  std::vector<u8> palette;
  if (h.planes == 1) {
    u8 marker;
    // The palette is expected directly after the last line; a different byte there makes the
    // picture unusable.
    if (!in.Next(&marker) || marker != PCX_PALETTE_MARKER) return false;
    palette.resize(PCX_PALETTE_BYTES);
    for (u8& b : palette)
      if (!in.Next(&b)) return false;
  }
  out->width = width;
  out->height = height;
  out->planeCount = h.planes;
  out->planes = std::move(planes);
  out->palette = std::move(palette);
  return true;
}

}  // namespace

void StorePcxHeader(const PcxHeader& h, u8 out[PCX_HEADER_BYTES]) {
  // Bytes without a field below, 16 to 64 and those from 70 on, stay 0. Fields are stored one at a
  // time at fixed offsets, so the layout of the struct in memory plays no part.
  memset(out, 0, PCX_HEADER_BYTES);
  out[0] = h.manufacturer;
  out[1] = h.version;
  out[2] = h.encoding;
  out[3] = h.bitsPerPixel;
  StoreLe16(out + 4, h.xMin);
  StoreLe16(out + 6, h.yMin);
  StoreLe16(out + 8, h.xMax);
  StoreLe16(out + 10, h.yMax);
  StoreLe16(out + 12, h.hDpi);
  StoreLe16(out + 14, h.vDpi);
  out[65] = h.planes;
  StoreLe16(out + 66, h.bytesPerLine);
  StoreLe16(out + 68, h.paletteInfo);
}

PcxHeader LoadPcxHeader(const u8 in[PCX_HEADER_BYTES]) {
  // The offsets mirror StorePcxHeader and must change together with it. Values are taken as found;
  // IsUsableHeader judges them.
  PcxHeader h;
  h.manufacturer = in[0];
  h.version = in[1];
  h.encoding = in[2];
  h.bitsPerPixel = in[3];
  h.xMin = LoadLe16(in + 4);
  h.yMin = LoadLe16(in + 6);
  h.xMax = LoadLe16(in + 8);
  h.yMax = LoadLe16(in + 10);
  h.hDpi = LoadLe16(in + 12);
  h.vDpi = LoadLe16(in + 14);
  h.planes = in[65];
  h.bytesPerLine = LoadLe16(in + 66);
  h.paletteInfo = LoadLe16(in + 68);
  return h;
}

bool DecodePcx(const u8* data, size_t size, PcxImage* out) {
  *out = PcxImage{};
  if (!data || size < PCX_HEADER_BYTES) return false;
  const PcxHeader h = LoadPcxHeader(data);
  i32 width, height;
  // The order matters: height is set only once the header is accepted, and the size was already
  // tested above, so the subtraction cannot wrap.
  if (!IsUsableHeader(h, &width, &height) || size - PCX_HEADER_BYTES < FewestDataBytes(h, height)) return false;
  MemorySource in{data + PCX_HEADER_BYTES, size - PCX_HEADER_BYTES};
  return DecodeData(in, h, width, height, out);
}

i32 ReadPcxImage(const char* path, PcxImage* out) {
  *out = PcxImage{};
  if (!path) return PCX_READ_CANNOT_OPEN;
  // Opened without waiting, and read only when it is a plain file: a pipe
  // or a device named by mistake would never end.
  const int fd = open(path, O_RDONLY | O_NONBLOCK | O_CLOEXEC);
  if (fd < 0) return PCX_READ_CANNOT_OPEN;
  struct stat st;
  if (fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    close(fd);
    return PCX_READ_CANNOT_OPEN;
  }
  // From here the stream owns the descriptor, so fclose releases both; the exits up to this point
  // close the descriptor themselves.
  FILE* f = fdopen(fd, "rb");
  if (!f) {
    close(fd);
    return PCX_READ_CANNOT_OPEN;
  }
  i32 result = PCX_READ_UNUSABLE;
  u8 header[PCX_HEADER_BYTES];
  const size_t got = fread(header, 1, sizeof header, f);
  i32 width, height;
  if (got < sizeof header) {
    // A file too short for a header is unusable, but a failed read is reported like a file that
    // cannot be opened. The same split applies after decoding.
    if (ferror(f)) result = PCX_READ_CANNOT_OPEN;
  } else if (const PcxHeader h = LoadPcxHeader(header);
             IsUsableHeader(h, &width, &height) &&
             static_cast<u64>(st.st_size) - PCX_HEADER_BYTES >= FewestDataBytes(h, height)) {
    FileSource in{f};
    if (DecodeData(in, h, width, height, out))
      result = PCX_READ_OK;
    else if (ferror(f))
      result = PCX_READ_CANNOT_OPEN;
  }
  fclose(f);
  if (result != PCX_READ_OK) *out = PcxImage{};
  return result;
}

std::vector<u8> EncodePcxPicture(const PcxImage& picture, i32 bytesPerLine) {
  const i32 w = picture.width, h = picture.height, planes = picture.planeCount;
  // An empty result means the picture was refused. Height may reach 65536 because the header
  // stores height - 1; width is held to 65535 by bytesPerLine, which is stored as it is.
  if (w < 1 || h < 1 || w > 65535 || h > 65536 || planes < 1 || planes > 255 || bytesPerLine < w ||
      bytesPerLine > 65535 || picture.planes.size() != static_cast<size_t>(w) * h * planes ||
      (planes == 1 && picture.palette.size() != PCX_PALETTE_BYTES))
    return {};
  std::vector<u8> file(PCX_HEADER_BYTES, 0);
  PcxHeader header;
  header.xMax = static_cast<u16>(w - 1);
  header.yMax = static_cast<u16>(h - 1);
  header.hDpi = header.vDpi = 105;
  header.planes = static_cast<u8>(planes);
  header.bytesPerLine = static_cast<u16>(bytesPerLine);
  StorePcxHeader(header, file.data());

  const size_t lineBytes = static_cast<size_t>(planes) * bytesPerLine;
  std::vector<u8> line(lineBytes, 0);  // the padding past the width stays 0
  // Twice the line is the worst case of EncodeLine, when each byte needs a count of its own.
  std::vector<u8> encoded(2 * lineBytes);
  for (i32 row = 0; row < h; ++row) {
    for (i32 k = 0; k < planes; ++k)
      memcpy(&line[static_cast<size_t>(k) * bytesPerLine], picture.Plane(k) + static_cast<size_t>(row) * w,
             static_cast<size_t>(w));
    file.insert(file.end(), encoded.data(), encoded.data() + EncodeLine(line.data(), lineBytes, encoded.data()));
  }
  if (planes == 1) {
    file.push_back(PCX_PALETTE_MARKER);
    file.insert(file.end(), picture.palette.begin(), picture.palette.end());
  }
  return file;
}

std::vector<u8> EncodePcx(const void* pixels, int trueColour, int x, int y, int width, int height) {
  // Width stops at 65534 because the line length is rounded up to even below: 65535 would become
  // 65536, which the header field cannot hold.
  if (!pixels || x < 0 || y < 0 || width <= 0 || height <= 0 || width > 65534 || height > 65536) return {};
  const bool eightBit = gEightBitMode != 0;
  PcxImage picture;
  picture.width = width;
  picture.height = height;
  picture.planeCount = trueColour ? 3 : 1;
  const size_t planeSize = static_cast<size_t>(width) * height;
  picture.planes.resize(planeSize * picture.planeCount);
  for (int row = 0; row < height; ++row)
    BuildRow(pixels, eightBit, trueColour != 0, (static_cast<size_t>(y) + row) * width + x, width, planeSize,
             picture.planes.data() + static_cast<size_t>(row) * width);
  if (!trueColour) {
    picture.palette.resize(PCX_PALETTE_BYTES);
    for (int i = 0; i < 256; ++i) {
      u8* entry = &picture.palette[3 * i];
      if (eightBit) {
        // The low two bits of each palette byte are dropped, so 255 is written as 252. Without a
        // loaded palette the entries are black.
        for (int c = 0; c < 3; ++c) entry[c] = gPalette ? static_cast<u8>(gPalette[3 * i + c] & 0xFC) : 0;
      } else {
        // These entries undo the bit packing of BuildRow: index 227 (0xE3) becomes red 7 * 32 =
        // 224, green 0 and blue 3 * 64 = 192.
        entry[0] = static_cast<u8>(((i >> 5) & 7) * 32);
        entry[1] = static_cast<u8>(((i >> 2) & 7) * 32);
        entry[2] = static_cast<u8>((i & 3) * 64);
      }
    }
  }
  // Lines are padded to an even length, so a width of 5 is stored as 6 bytes per plane.
  return EncodePcxPicture(picture, (width + 1) & ~1);
}

int WritePcxScreenshot(const char* fileName, const void* pixels, int trueColour, int x, int y, int width,
                       int height) {
  if (!fileName) return 1;
  const std::vector<u8> file = EncodePcx(pixels, trueColour, x, y, width, height);
  // Refused arguments give an empty file image, and returning here keeps an existing file of that
  // name from being replaced. The result is 0 on success and 1 on failure.
  if (file.empty()) return 1;
  // Under a temporary name, renamed once whole; readable by the player alone.
  return WritePrefsFile(fileName, file.data(), file.size(), 0600) ? 0 : 1;
}
