#include "engine/pcx.h"

#include <utility>
#include <vector>

#include "byte_order.h"
#include "engine/file_slot.h"
#include "engine/palette.h"
#include "engine/video.h"
#include "fvn_types.h"

namespace {

enum { PCX_HEADER_BYTES = 128, PCX_MAX_RUN = 63 };

// Run-length encodes one line; returns the encoded length (at most twice the input).
size_t EncodeLine(const u8* in, size_t count, u8* out) {
  size_t n = 0;
  for (size_t i = 0; i < count;) {
    u8 value = in[i];
    size_t run = 1;
    while (run < PCX_MAX_RUN && i + run < count && in[i + run] == value) ++run;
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

// The plane bytes of one line of the picture.
void BuildLine(const void* pixels, bool eightBit, bool trueColour, size_t rowStart, int width, int bytesPerLine,
               u8* line) {
  for (int i = 0; i < width; ++i) {
    u16 p = eightBit ? static_cast<const u8*>(pixels)[rowStart + i] : static_cast<const u16*>(pixels)[rowStart + i];
    if (eightBit && !trueColour) {
      line[i] = static_cast<u8>(p);
      continue;
    }
    int r, g, b;
    PixelToRgb(p, &r, &g, &b);
    if (trueColour) {
      u8 red = static_cast<u8>(r * 8), green = static_cast<u8>(g * 8), blue = static_cast<u8>(b * 8);
      if (red == 248 && green == 128 && blue == 248) red = blue = 255;
      line[i] = red;
      line[bytesPerLine + i] = green;
      line[2 * bytesPerLine + i] = blue;
    } else {
      int index = ((r >> 2) << 5) | ((g >> 2) << 2) | (b >> 3);
      line[i] = static_cast<u8>(index == 255 ? 254 : index);
    }
  }
}

}  // namespace

int WritePcxScreenshot(const char* fileName, const void* pixels, int trueColour, int x, int y, int width,
                       int height) {
  std::vector<u8> file;
  if (!fileName || !EncodePcxPicture(pixels, trueColour, x, y, width, height, &file)) return 1;
  // Under a temporary name, renamed once whole; readable by the player alone.
  return WritePrefsFile(fileName, file.data(), file.size(), 0600) ? 0 : 1;
}

bool EncodePcxPicture(const void* pixels, int trueColour, int x, int y, int width, int height, std::vector<u8>* out) {
  if (!pixels || x < 0 || y < 0 || width <= 0 || height <= 0 || width > 65534 || height > 65536) {
    return false;
  }
  bool eightBit = gEightBitMode != 0;
  int planes = trueColour ? 3 : 1;
  int bytesPerLine = (width + 1) & ~1;
  size_t lineBytes = static_cast<size_t>(planes) * bytesPerLine;
  std::vector<u8> line(lineBytes, 0);
  std::vector<u8> encoded(2 * lineBytes);

  std::vector<u8> file(PCX_HEADER_BYTES, 0);
  u8* header = file.data();
  header[0] = 10;
  header[1] = 5;
  header[2] = 1;
  header[3] = 8;
  StoreLe16(header + 8, static_cast<u16>(width - 1));
  StoreLe16(header + 10, static_cast<u16>(height - 1));
  StoreLe16(header + 12, 105);
  StoreLe16(header + 14, 105);
  header[65] = static_cast<u8>(planes);
  StoreLe16(header + 66, static_cast<u16>(bytesPerLine));
  StoreLe16(header + 68, 1);

  for (int row = 0; row < height; ++row) {
    size_t rowStart = (static_cast<size_t>(y) + row) * width + x;
    BuildLine(pixels, eightBit, trueColour != 0, rowStart, width, bytesPerLine, line.data());
    file.insert(file.end(), encoded.data(), encoded.data() + EncodeLine(line.data(), lineBytes, encoded.data()));
  }
  if (!trueColour) {
    file.push_back(12);
    for (int i = 0; i < 256; ++i) {
      u8 entry[3];
      if (eightBit) {
        for (int c = 0; c < 3; ++c) entry[c] = gPalette ? static_cast<u8>(gPalette[3 * i + c] & 0xFC) : 0;
      } else {
        entry[0] = static_cast<u8>(((i >> 5) & 7) * 32);
        entry[1] = static_cast<u8>(((i >> 2) & 7) * 32);
        entry[2] = static_cast<u8>((i & 3) * 64);
      }
      file.insert(file.end(), entry, entry + 3);
    }
  }
  *out = std::move(file);
  return true;
}
