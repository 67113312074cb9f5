#include "engine/pcx.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/palette.h"
#include "engine/tarn/tarn.h"
#include "engine/video.h"
#include "fvn_types.h"

namespace {

enum { PCX_HEADER_BYTES = 128, PCX_MAX_RUN = 63 };

// Creates every missing folder of the path before its last '/': those inside
// the preferences folder itself with mode 0700, those below it 0755.
bool MakeFolders(const std::string& path, size_t prefsLength) {
  for (size_t slash = path.find('/', 1); slash != std::string::npos; slash = path.find('/', slash + 1)) {
    std::string folder = path.substr(0, slash);
    struct stat st;
    if (stat(folder.c_str(), &st) == 0 && S_ISDIR(st.st_mode)) continue;
    if (mkdir(folder.c_str(), slash <= prefsLength ? 0700 : 0755) != 0) {
      fputs("Warning: Unable to create directory!\n", stderr);
      perror(folder.c_str());
      return false;
    }
  }
  return true;
}

// A name may hold folders but never climb out of the preferences folder.
bool NameStaysInside(const char* name) {
  std::string rest = name;
  size_t start = 0;
  while (start <= rest.size()) {
    size_t end = rest.find('/', start);
    if (end == std::string::npos) end = rest.size();
    if (rest.compare(start, end - start, "..") == 0) return false;
    start = end + 1;
  }
  return !rest.empty() && rest.back() != '/';
}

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

bool WriteAll(FILE* f, const void* data, size_t size) { return fwrite(data, 1, size, f) == size; }

}  // namespace

int WritePcxScreenshot(const char* fileName, const void* pixels, int trueColour, int x, int y, int width,
                       int height) {
  if (!fileName || !pixels || x < 0 || y < 0 || width <= 0 || height <= 0 || width > 65534 || height > 65536) {
    return 1;
  }
  const char* prefs = tarn_prefsdir();
  if (!prefs || !*prefs || !NameStaysInside(fileName)) return 1;
  std::string path = std::string(prefs) + "/" + fileName;
  if (!MakeFolders(path, strlen(prefs))) return 1;

  bool eightBit = gEightBitMode != 0;
  int planes = trueColour ? 3 : 1;
  int bytesPerLine = (width + 1) & ~1;
  size_t lineBytes = static_cast<size_t>(planes) * bytesPerLine;
  std::vector<u8> line(lineBytes, 0);
  std::vector<u8> encoded(2 * lineBytes);

  u8 header[PCX_HEADER_BYTES] = {};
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

  // Written under a temporary name and renamed once whole.
  std::string temporary = path + ".XXXXXX";
  int fd = mkstemp(temporary.data());
  if (fd < 0) return 1;
  FILE* f = fdopen(fd, "wb");
  if (!f) {
    close(fd);
    unlink(temporary.c_str());
    return 1;
  }
  bool ok = WriteAll(f, header, sizeof header);
  for (int row = 0; ok && row < height; ++row) {
    size_t rowStart = (static_cast<size_t>(y) + row) * width + x;
    BuildLine(pixels, eightBit, trueColour != 0, rowStart, width, bytesPerLine, line.data());
    ok = WriteAll(f, encoded.data(), EncodeLine(line.data(), lineBytes, encoded.data()));
  }
  if (ok && !trueColour) {
    u8 palette[1 + 768];
    palette[0] = 12;
    for (int i = 0; i < 256; ++i) {
      u8* entry = palette + 1 + 3 * i;
      if (eightBit) {
        for (int c = 0; c < 3; ++c) entry[c] = gPalette ? static_cast<u8>(gPalette[3 * i + c] & 0xFC) : 0;
      } else {
        entry[0] = static_cast<u8>(((i >> 5) & 7) * 32);
        entry[1] = static_cast<u8>(((i >> 2) & 7) * 32);
        entry[2] = static_cast<u8>((i & 3) * 64);
      }
    }
    ok = WriteAll(f, palette, sizeof palette);
  }
  if (fclose(f) != 0) ok = false;
  if (ok && rename(temporary.c_str(), path.c_str()) != 0) ok = false;
  if (!ok) {
    unlink(temporary.c_str());
    return 1;
  }
  return 0;
}
