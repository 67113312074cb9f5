// Whether two pictures, each after a few ImageMagick operations, are of
// one size and equal pixel for pixel:
//   png_alike A [OPERATION...] -- B [OPERATION...]
// The operations are those the scripts use: "-fill black", "-draw
// 'rectangle X0,Y0 X1,Y1'", "-crop WxH+X+Y +repage", "-colorspace Gray",
// "-channel R -separate +channel" (the red channel as grey), "-channel RGB
// -separate -evaluate-sequence max" (the brightest channel as grey), "(
// +clone -statistic Maximum 3x3 ) -compose DivideSrc -composite" (a grey
// picture over its brightest neighbour), "-threshold N%" (on grey),
// "-negate" and "-trim +repage". Ends with 0 when alike, 1
// when not. And where a picture PART stands in a picture FIELD:
//   png_alike --search FIELD [OPERATION...] -- PART [OPERATION...]
//   png_alike --search FIELD PART
// prints what "compare -metric AE -subimage-search" prints: the fewest
// pixels that differ and the first place with so few ("0 @ 12,5"), and
// ends with 0 (1 when PART is larger than FIELD). And what a picture holds:
//   png_alike --stats PICTURE [OPERATION...] X,Y
// prints the mean of its red, green and blue (0..1, as ImageMagick's
// "%[fx:mean.r]" and so on), the 8-bit colour of the pixel at X,Y, and the
// share of its pixels of another colour than that one. And its size, how
// many colours it has and the mean of its channels' standard deviations
// (0..1), as ImageMagick's "%wx%h %k %[fx:standard_deviation]":
//   png_alike --summary PICTURE
// And how many pixels
// differ, as "compare -metric AE [-fuzz N%]" counts them (a pixel differs
// where a channel differs by more than N % of one more than white):
//   png_alike --differ [--fuzz N%] A [OPERATION...] -- B [OPERATION...]
// prints the count, and ends with 0 (1 for pictures of two sizes). And a picture after
// the operations written as a PNG file, as "convert IN OPERATION... OUT"
// (where 8 bits a channel hold it):
//   png_alike --convert IN [OPERATION...] OUT.png
// And how many pixels meet every one of a few bounds on their channels, as
// "-fx 'r > 0.9 && g > 0.8 && b < 0.75' -format '%[fx:int(mean*w*h)]'"
// counts them:
//   png_alike --count PICTURE [OPERATION...] r>0.9,g>0.8,b<0.75
// Pictures are PNG files, or binary PGM and PPM files. Any ends with 2 when
// it cannot tell (another operation, a picture with transparency or
// interlace, an unreadable file): the scripts then ask ImageMagick. The
// screen waits compare many times a second, and ImageMagick's convert and
// compare cost ten to a hundred times as much.
#include <zlib.h>

#include "png_file.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

namespace {

// Every picture is read as 16-bit RGB, as ImageMagick's 16-bit quanta hold
// it: two pictures of one look compare equal whatever their PNG form.
struct Picture {
  int width = 0, height = 0;
  std::vector<uint16_t> samples;  // rows of R, G, B
};

// Where pixel (x, y)'s red sample stands in the samples of a picture w wide.
size_t SampleIndex(int w, int x, int y) {
  return (static_cast<size_t>(y) * static_cast<size_t>(w) + static_cast<size_t>(x)) * 3;
}

uint32_t Be32(const uint8_t* p) {
  return static_cast<uint32_t>(p[0]) << 24 | static_cast<uint32_t>(p[1]) << 16 | static_cast<uint32_t>(p[2]) << 8 | p[3];
}

bool ReadFile(const char* name, std::vector<uint8_t>* bytes) {
  FILE* f = fopen(name, "rb");
  if (!f) return false;
  uint8_t buffer[65536];
  size_t got;
  if (fseek(f, 0, SEEK_END) == 0) {
    const long size = ftell(f);
    if (size > 0) bytes->reserve(static_cast<size_t>(size));
    rewind(f);
  }
  while ((got = fread(buffer, 1, sizeof buffer, f)) > 0) bytes->insert(bytes->end(), buffer, buffer + got);
  const bool ok = !ferror(f);
  fclose(f);
  return ok;
}

int Paeth(int a, int b, int c) {
  const int p = a + b - c, pa = abs(p - a), pb = abs(p - b), pc = abs(p - c);
  if (pa <= pb && pa <= pc) return a;
  return pb <= pc ? b : c;
}

// A binary PGM ("P5") or PPM ("P6") file of 8 or 16 bits a sample; false
// for anything else or a damaged file.
bool LoadPnm(const std::vector<uint8_t>& file, Picture* out) {
  const size_t channels = file[1] == '6' ? 3 : 1;
  size_t at = 2;
  long fields[3];
  for (long& field : fields) {
    // Blanks and comments, then a decimal number.
    for (;;) {
      while (at < file.size() && isspace(file[at])) ++at;
      if (at < file.size() && file[at] == '#') {
        while (at < file.size() && file[at] != '\n') ++at;
      } else {
        break;
      }
    }
    field = 0;
    const size_t start = at;
    while (at < file.size() && isdigit(file[at]) && at - start < 6) field = field * 10 + (file[at++] - '0');
    if (at == start || at >= file.size() || !isspace(file[at])) return false;
  }
  ++at;  // the one blank before the samples
  const long w = fields[0], h = fields[1], maxValue = fields[2];
  if (w <= 0 || h <= 0 || w > 16384 || h > 16384 || maxValue <= 0 || maxValue > 65535) return false;
  const size_t bytes = maxValue > 255 ? 2 : 1;
  const size_t count = static_cast<size_t>(w) * static_cast<size_t>(h);
  if (file.size() - at < count * channels * bytes) return false;
  out->width = static_cast<int>(w);
  out->height = static_cast<int>(h);
  out->samples.assign(count * 3, 0);
  const uint8_t* from = &file[at];
  for (size_t i = 0; i < count; ++i) {
    for (size_t ch = 0; ch < channels; ++ch) {
      unsigned v = bytes == 2 ? static_cast<unsigned>(from[0] << 8 | from[1]) : from[0];
      from += bytes;
      if (v > static_cast<unsigned>(maxValue)) return false;
      // Scaled to a 16-bit quantum, rounded.
      const uint16_t q = static_cast<uint16_t>((v * 65535u + static_cast<unsigned>(maxValue) / 2) / static_cast<unsigned>(maxValue));
      if (channels == 1) {
        for (int k = 0; k < 3; ++k) out->samples[i * 3 + static_cast<size_t>(k)] = q;
      } else {
        out->samples[i * 3 + ch] = q;
      }
    }
  }
  return true;
}

// Reads a grey, RGB or palette PNG without transparency or interlace, or a
// binary PGM or PPM; false for anything else or a damaged file.
bool Load(const char* name, Picture* out) {
  std::vector<uint8_t> file;
  if (!ReadFile(name, &file) || file.size() < 8) return false;
  if (file[0] == 'P' && (file[1] == '5' || file[1] == '6')) return LoadPnm(file, out);
  if (memcmp(file.data(), "\x89PNG\r\n\x1a\n", 8) != 0) return false;
  std::string packed;
  std::vector<uint16_t> palette;
  bool header = false;
  int depth = 0, colourType = 0;
  for (size_t at = 8; at + 12 <= file.size();) {
    const uint32_t length = Be32(&file[at]);
    if (length > file.size() - at - 12) return false;
    const uint8_t* type = &file[at + 4];
    const uint8_t* data = &file[at + 8];
    if (!memcmp(type, "IHDR", 4)) {
      if (length != 13) return false;
      const uint32_t w = Be32(data), h = Be32(data + 4);
      depth = data[8];
      colourType = data[9];
      const bool depthFits = colourType == 0   ? (depth == 1 || depth == 2 || depth == 4 || depth == 8 || depth == 16)
                             : colourType == 2 ? (depth == 8 || depth == 16)
                             : colourType == 3 ? (depth == 1 || depth == 2 || depth == 4 || depth == 8)
                                               : false;
      // Deflate, the standard filters, no interlace.
      if (w == 0 || h == 0 || w > 16384 || h > 16384 || !depthFits || data[10] != 0 || data[11] != 0 || data[12] != 0)
        return false;
      out->width = static_cast<int>(w);
      out->height = static_cast<int>(h);
      header = true;
    } else if (!memcmp(type, "PLTE", 4)) {
      if (length % 3 != 0) return false;
      palette.clear();
      for (uint32_t i = 0; i < length; ++i) palette.push_back(static_cast<uint16_t>(data[i] * 257));
    } else if (!memcmp(type, "IDAT", 4)) {
      packed.append(reinterpret_cast<const char*>(data), length);
    } else if (!memcmp(type, "IEND", 4)) {
      break;
    } else if (!(type[0] & 0x20) || !memcmp(type, "tRNS", 4)) {
      return false;  // a critical chunk of another kind, or a colour standing for transparency
    }
    at += 12 + length;
  }
  if (!header) return false;
  const size_t channels = colourType == 2 ? 3 : 1;
  const size_t bitsPerPixel = channels * static_cast<size_t>(depth);
  const size_t stride = (static_cast<size_t>(out->width) * bitsPerPixel + 7) / 8;
  const size_t bpp = (bitsPerPixel + 7) / 8;  // the filters' byte distance
  // Left as they come (no zeroing) and unfiltered in place: fresh memory
  // costs more than the work on it.
  const size_t rawCount = static_cast<size_t>(out->height) * (stride + 1);
  std::unique_ptr<uint8_t[]> raw(new uint8_t[rawCount]);
  uLongf rawSize = static_cast<uLongf>(rawCount);
  if (uncompress(raw.get(), &rawSize, reinterpret_cast<const Bytef*>(packed.data()), static_cast<uLong>(packed.size())) !=
          Z_OK ||
      rawSize != rawCount)
    return false;
  for (size_t row = 0; row < static_cast<size_t>(out->height); ++row) {
    uint8_t* line = &raw[row * (stride + 1) + 1];
    const uint8_t filter = line[-1];
    const uint8_t* up = row ? line - stride - 1 : nullptr;
    if (filter == 0) continue;  // the grabs' rows
    for (size_t i = 0; i < stride; ++i) {
      const int a = i >= bpp ? line[i - bpp] : 0, b = up ? up[i] : 0, c = up && i >= bpp ? up[i - bpp] : 0;
      int predicted;
      switch (filter) {
        case 1: predicted = a; break;
        case 2: predicted = b; break;
        case 3: predicted = (a + b) / 2; break;
        case 4: predicted = Paeth(a, b, c); break;
        default: return false;
      }
      line[i] = static_cast<uint8_t>(line[i] + predicted);
    }
  }
  // Every sample as a 16-bit quantum: a grey of D bits scaled to 65535, a palette index looked up.
  out->samples.assign(static_cast<size_t>(out->width) * static_cast<size_t>(out->height) * 3, 0);
  const unsigned maxValue = (1u << depth) - 1;
  uint16_t* to = out->samples.data();
  for (size_t row = 0; row < static_cast<size_t>(out->height); ++row) {
    const uint8_t* line = &raw[row * (stride + 1) + 1];
    if (colourType == 2 && depth == 8) {  // the grabs' form, scaled at once
      for (size_t i = 0; i < stride; ++i) *to++ = static_cast<uint16_t>(line[i] * 257u);
      continue;
    }
    for (size_t col = 0; col < static_cast<size_t>(out->width); ++col) {
      for (size_t ch = 0; ch < channels; ++ch) {
        const size_t bit = (col * channels + ch) * static_cast<size_t>(depth);
        unsigned v;
        if (depth == 16) {
          v = static_cast<unsigned>(line[bit / 8] << 8 | line[bit / 8 + 1]);
        } else {
          v = (line[bit / 8] >> (8 - depth - bit % 8)) & maxValue;
        }
        if (colourType == 3) {
          if (3 * v + 2 >= palette.size()) return false;
          for (size_t k = 0; k < 3; ++k) *to++ = palette[3 * v + k];
        } else {
          const uint16_t q = static_cast<uint16_t>(v * 65535u / maxValue);
          for (int k = colourType == 0 ? 0 : 2; k < 3; ++k) *to++ = q;
        }
      }
    }
  }
  return true;
}

bool Number(const char** text, int* value) {
  char* end;
  const long v = strtol(*text, &end, 10);
  if (end == *text || v < -100000 || v > 100000) return false;
  *value = static_cast<int>(v);
  *text = end;
  return true;
}

// "rectangle X0,Y0 X1,Y1" filled black: the pixels from X0 to X1 and Y0 to Y1, both included.
bool FillRectangle(const char* text, Picture* p) {
  int x0, y0, x1, y1;
  if (strncmp(text, "rectangle ", 10) != 0) return false;
  text += 10;
  if (!Number(&text, &x0) || *text++ != ',' || !Number(&text, &y0) || *text++ != ' ' || !Number(&text, &x1) ||
      *text++ != ',' || !Number(&text, &y1) || *text != '\0' || x0 > x1 || y0 > y1)
    return false;
  x0 = x0 < 0 ? 0 : x0;
  y0 = y0 < 0 ? 0 : y0;
  x1 = x1 >= p->width ? p->width - 1 : x1;
  y1 = y1 >= p->height ? p->height - 1 : y1;
  if (x0 > x1 || y0 > y1) return true;  // wholly outside: nothing drawn
  for (int y = y0; y <= y1; ++y) {
    uint16_t* row = &p->samples[SampleIndex(p->width, x0, y)];
    std::fill(row, row + static_cast<size_t>(x1 - x0 + 1) * 3, 0);
  }
  return true;
}

// "WxH+X+Y": the part of the picture inside it (cut where it reaches out);
// false where none of it is inside (ImageMagick then warns and keeps a pixel).
bool Crop(const char* text, Picture* p) {
  int w, h, x, y;
  if (!Number(&text, &w) || *text++ != 'x' || !Number(&text, &h) || *text++ != '+' || !Number(&text, &x) ||
      *text++ != '+' || !Number(&text, &y) || *text != '\0' || w <= 0 || h <= 0 || x < 0 || y < 0 || x >= p->width ||
      y >= p->height)
    return false;
  w = x + w > p->width ? p->width - x : w;
  h = y + h > p->height ? p->height - y : h;
  std::vector<uint16_t> cut;
  cut.reserve(static_cast<size_t>(w) * static_cast<size_t>(h) * 3);
  for (int row = y; row < y + h; ++row) {
    const uint16_t* from = &p->samples[(static_cast<size_t>(row) * static_cast<size_t>(p->width) + static_cast<size_t>(x)) * 3];
    cut.insert(cut.end(), from, from + static_cast<size_t>(w) * 3);
  }
  p->samples.swap(cut);
  p->width = w;
  p->height = h;
  return true;
}

// Every pixel as grey, of the luma weights ImageMagick's "-colorspace
// Gray" takes, rounded to a quantum.
void Grey(Picture* p) {
  for (size_t i = 0; i < p->samples.size(); i += 3) {
    uint16_t* q = &p->samples[i];
    const double luma = 0.212656 * q[0] + 0.715158 * q[1] + 0.072186 * q[2];
    const uint16_t v = static_cast<uint16_t>(std::min(65535.0, luma + 0.5));
    q[0] = q[1] = q[2] = v;
  }
}

// The red channel as grey.
void RedAsGrey(Picture* p) {
  for (size_t i = 0; i < p->samples.size(); i += 3) p->samples[i + 1] = p->samples[i + 2] = p->samples[i];
}

// The brightest channel as grey.
void BrightestAsGrey(Picture* p) {
  for (size_t i = 0; i < p->samples.size(); i += 3) {
    uint16_t* q = &p->samples[i];
    q[0] = q[1] = q[2] = std::max({q[0], q[1], q[2]});
  }
}

bool IsGrey(const Picture& p) {
  for (size_t i = 0; i < p.samples.size(); i += 3)
    if (p.samples[i] != p.samples[i + 1] || p.samples[i] != p.samples[i + 2]) return false;
  return true;
}

// A grey picture's every pixel over the brightest of the 3 x 3 around it (the
// edges repeated outwards), rounded to a quantum; black where that is black.
// The text waits find ink this way on any ground. False for a picture in colour.
bool OverBrightestNeighbour(Picture* p) {
  if (!IsGrey(*p)) return false;
  const int w = p->width, h = p->height;
  const std::vector<uint16_t> grey = p->samples;
  auto at = [&](int x, int y) {
    x = std::clamp(x, 0, w - 1), y = std::clamp(y, 0, h - 1);
    return grey[SampleIndex(w, x, y)];
  };
  for (int y = 0; y < h; ++y) {
    for (int x = 0; x < w; ++x) {
      uint16_t most = 0;
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) most = std::max(most, at(x + dx, y + dy));
      const uint16_t v = at(x, y);
      const uint16_t out = most == 0 ? 0 : static_cast<uint16_t>(std::min(65535.0, 65535.0 * v / most + 0.5));
      uint16_t* q = &p->samples[SampleIndex(w, x, y)];
      q[0] = q[1] = q[2] = out;
    }
  }
  return true;
}

// "N%" (or "0"): a grey picture's pixels above N % of one more than white
// made white, the others black; false for a picture in colour, whose channels ImageMagick
// may weigh otherwise.
bool Threshold(const char* text, Picture* p) {
  char* end;
  const double share = strtod(text, &end);
  // A share of one more than white; a bare number only as 0.
  if (end == text || (*end == '\0' ? share != 0 : strcmp(end, "%") != 0) || share < 0 || share > 100 || !IsGrey(*p))
    return false;
  const double level = share / 100.0 * 65536.0;
  for (uint16_t& v : p->samples) v = v > level ? 65535 : 0;
  return true;
}

void Negate(Picture* p) {
  for (uint16_t& v : p->samples) v = static_cast<uint16_t>(65535 - v);
}

// The picture cut to the box of the pixels of another colour than its
// corners; false where the corners differ or every pixel is theirs.
bool Trim(Picture* p) {
  const size_t w = static_cast<size_t>(p->width), h = static_cast<size_t>(p->height);
  const uint16_t* corner = p->samples.data();
  auto same = [&](size_t x, size_t y) { return std::equal(corner, corner + 3, &p->samples[(y * w + x) * 3]); };
  if (!same(w - 1, 0) || !same(0, h - 1) || !same(w - 1, h - 1)) return false;
  size_t left = w, right = 0, top = h, bottom = 0;
  for (size_t y = 0; y < h; ++y) {
    for (size_t x = 0; x < w; ++x) {
      if (same(x, y)) continue;
      left = std::min(left, x), right = std::max(right, x);
      top = std::min(top, y), bottom = std::max(bottom, y);
    }
  }
  if (left > right) return false;
  const std::string box = std::to_string(right - left + 1) + "x" + std::to_string(bottom - top + 1) + "+" +
                          std::to_string(left) + "+" + std::to_string(top);
  return Crop(box.c_str(), p);
}

// The picture argv[0] after its operations, up to "--" or the end; false
// where this program cannot do them.
bool Apply(char** argv, int count, Picture* p) {
  if (count < 1 || !Load(argv[0], p)) return false;
  bool black = false;
  for (int i = 1; i < count; ++i) {
    const std::string op = argv[i];
    auto next = [&](const char* word) { return i + 1 < count && !strcmp(argv[i + 1], word); };
    if (op == "-fill" && i + 1 < count) {
      black = !strcmp(argv[++i], "black");
      if (!black) return false;
    } else if (op == "-draw" && i + 1 < count) {
      if (!black || !FillRectangle(argv[++i], p)) return false;
    } else if (op == "-crop" && i + 2 < count && !strcmp(argv[i + 2], "+repage")) {
      if (!Crop(argv[++i], p)) return false;
      ++i;
    } else if (op == "-colorspace" && (next("Gray") || next("gray"))) {
      Grey(p);
      ++i;
    } else if (op == "-channel" && i + 3 < count && !strcmp(argv[i + 1], "R") && !strcmp(argv[i + 2], "-separate") &&
               !strcmp(argv[i + 3], "+channel")) {
      RedAsGrey(p);
      i += 3;
    } else if (op == "-channel" && i + 4 < count && !strcmp(argv[i + 1], "RGB") && !strcmp(argv[i + 2], "-separate") &&
               !strcmp(argv[i + 3], "-evaluate-sequence") && !strcmp(argv[i + 4], "max")) {
      BrightestAsGrey(p);
      i += 4;
    } else if (op == "(" && i + 8 < count && !strcmp(argv[i + 1], "+clone") && !strcmp(argv[i + 2], "-statistic") &&
               !strcmp(argv[i + 3], "Maximum") && !strcmp(argv[i + 4], "3x3") && !strcmp(argv[i + 5], ")") &&
               !strcmp(argv[i + 6], "-compose") && !strcmp(argv[i + 7], "DivideSrc") && !strcmp(argv[i + 8], "-composite")) {
      if (!OverBrightestNeighbour(p)) return false;
      i += 8;
    } else if (op == "-threshold" && i + 1 < count) {
      if (!Threshold(argv[++i], p)) return false;
    } else if (op == "-negate") {
      Negate(p);
    } else if (op == "-trim" && next("+repage")) {
      if (!Trim(p)) return false;
      ++i;
    } else {
      return false;
    }
  }
  return true;
}

// The fewest differing pixels of PART over any place of FIELD, and the first
// such place, row by row; a place is left as soon as it differs more than
// the best so far.
void Search(const Picture& field, const Picture& part) {
  long best = -1;
  int bestX = 0, bestY = 0;
  const size_t fw = static_cast<size_t>(field.width), pw = static_cast<size_t>(part.width);
  for (int y = 0; y + part.height <= field.height; ++y) {
    for (int x = 0; x + part.width <= field.width; ++x) {
      long differ = 0;
      for (int row = 0; row < part.height && (best < 0 || differ <= best); ++row) {
        const uint16_t* f = &field.samples[((static_cast<size_t>(y + row)) * fw + static_cast<size_t>(x)) * 3];
        const uint16_t* q = &part.samples[static_cast<size_t>(row) * pw * 3];
        for (size_t i = 0; i < pw; ++i)
          differ += f[3 * i] != q[3 * i] || f[3 * i + 1] != q[3 * i + 1] || f[3 * i + 2] != q[3 * i + 2];
      }
      if (best < 0 || differ < best) best = differ, bestX = x, bestY = y;
      if (best == 0) break;
    }
    if (best == 0) break;
  }
  printf("%ld @ %d,%d\n", best, bestX, bestY);
}

// The means, the colour at x,y and the share of pixels of other colours.
void Stats(const Picture& p, int x, int y) {
  const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
  const uint16_t* at = &p.samples[SampleIndex(p.width, x, y)];
  double sum[3] = {0, 0, 0};
  size_t other = 0;
  for (size_t i = 0; i < count; ++i) {
    const uint16_t* q = &p.samples[i * 3];
    for (int c = 0; c < 3; ++c) sum[c] += q[c];
    other += q[0] != at[0] || q[1] != at[1] || q[2] != at[2];
  }
  const double n = static_cast<double>(count) * 65535.0;
  printf("%.6f %.6f %.6f %d %d %d %.6f\n", sum[0] / n, sum[1] / n, sum[2] / n, at[0] / 257, at[1] / 257, at[2] / 257,
         static_cast<double>(other) / static_cast<double>(count));
}

// The picture as an 8-bit PNG file; false where a sample needs more bits
// (ImageMagick would write it at a depth of its own choice).
bool Save(const Picture& p, const char* name) {
  if (std::any_of(p.samples.begin(), p.samples.end(), [](uint16_t v) { return v % 257 != 0; })) return false;
  std::string rows;
  rows.reserve(static_cast<size_t>(p.height) * (1 + static_cast<size_t>(p.width) * 3));
  const uint16_t* from = p.samples.data();
  for (int row = 0; row < p.height; ++row) {
    rows.push_back(0);  // no filter
    for (size_t i = 0; i < static_cast<size_t>(p.width) * 3; ++i) rows.push_back(static_cast<char>(*from++ / 257));
  }
  const std::string png = png_file::Rgb(p.width, p.height, 8, rows);
  return !png.empty() && png_file::WriteWhole(name, png);
}

// "WxH COLOURS DEVIATION" of the picture.
void Summary(const Picture& p) {
  const size_t count = static_cast<size_t>(p.width) * static_cast<size_t>(p.height);
  std::vector<uint64_t> colours(count);
  double mean[3] = {0, 0, 0}, spread[3] = {0, 0, 0};
  for (size_t i = 0; i < count; ++i) {
    const uint16_t* q = &p.samples[i * 3];
    colours[i] = static_cast<uint64_t>(q[0]) << 32 | static_cast<uint64_t>(q[1]) << 16 | q[2];
    for (int c = 0; c < 3; ++c) mean[c] += q[c];
  }
  const double n = static_cast<double>(count);
  for (double& m : mean) m /= n;
  for (size_t i = 0; i < count; ++i)
    for (int c = 0; c < 3; ++c) spread[c] += (p.samples[i * 3 + static_cast<size_t>(c)] - mean[c]) * (p.samples[i * 3 + static_cast<size_t>(c)] - mean[c]);
  std::sort(colours.begin(), colours.end());
  const size_t distinct = static_cast<size_t>(std::unique(colours.begin(), colours.end()) - colours.begin());
  // Each channel's deviation as a sample's (over n - 1), in quanta.
  double deviation = 0;
  for (double s : spread) deviation += count > 1 ? std::sqrt(s / (n - 1)) : 0;
  printf("%dx%d %zu %.6f\n", p.width, p.height, distinct, deviation / 3 / 65535.0);
}

// How many pixels of two pictures of one size differ by more than FUZZ in a channel.
long Differing(const Picture& a, const Picture& b, double fuzz) {
  long count = 0;
  for (size_t i = 0; i < a.samples.size(); i += 3) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(static_cast<int>(a.samples[i + c]) - static_cast<int>(b.samples[i + c])) > fuzz) {
        ++count;
        break;
      }
    }
  }
  return count;
}

// How many pixels meet every bound of BOUNDS ("r>0.9,g>0.8,b<0.75": a
// channel, < or >, a share of white); -1 for bounds it cannot read.
long CountWithin(const Picture& p, const char* bounds) {
  struct Bound {
    size_t channel;
    bool above;
    double level;
  };
  std::vector<Bound> all;
  for (const char* at = bounds;;) {
    const char* channels = "rgb";
    const char* channel = *at ? strchr(channels, *at) : nullptr;
    if (!channel || (at[1] != '<' && at[1] != '>')) return -1;
    char* end;
    const double share = strtod(at + 2, &end);
    if (end == at + 2 || share < 0 || share > 1) return -1;
    all.push_back({static_cast<size_t>(channel - channels), at[1] == '>', share * 65535.0});
    if (*end == '\0') break;
    if (*end != ',') return -1;
    at = end + 1;
  }
  long count = 0;
  for (size_t i = 0; i < p.samples.size(); i += 3)
    count += std::all_of(all.begin(), all.end(), [&](const Bound& b) {
      const double v = p.samples[i + b.channel];
      return b.above ? v > b.level : v < b.level;
    });
  return count;
}

// The index of "--" among argv[from..argc), else argc.
int Split(int argc, char** argv, int from) {
  while (from < argc && strcmp(argv[from], "--") != 0) ++from;
  return from;
}

bool EndsWith(const std::string& text, const std::string& end) {
  return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 4 && !strcmp(argv[1], "--search")) {
    // FIELD PART, or FIELD [OPERATION...] -- PART [OPERATION...].
    const int split = Split(argc, argv, 2);
    Picture field, part;
    if (split == argc ? argc != 4 || !Load(argv[2], &field) || !Load(argv[3], &part)
                      : !Apply(argv + 2, split - 2, &field) || !Apply(argv + split + 1, argc - split - 1, &part))
      return 2;
    const char* partName = split == argc ? argv[3] : argv[split + 1];
    if (part.width > field.width || part.height > field.height) {
      printf("none: %s is larger than %s\n", partName, argv[2]);
      return 1;
    }
    Search(field, part);
    return 0;
  }
  if (argc >= 4 && !strcmp(argv[1], "--stats")) {
    Picture p;
    const char* place = argv[argc - 1];
    int x, y;
    if (!Apply(argv + 2, argc - 3, &p)) return 2;
    if (!Number(&place, &x) || *place++ != ',' || !Number(&place, &y) || *place != '\0' || x < 0 || y < 0 ||
        x >= p.width || y >= p.height) {
      fprintf(stderr, "png_alike: %s is no place in %s\n", argv[argc - 1], argv[2]);
      return 2;
    }
    Stats(p, x, y);
    return 0;
  }
  if (argc == 3 && !strcmp(argv[1], "--summary")) {
    Picture p;
    if (!Load(argv[2], &p)) return 2;
    Summary(p);
    return 0;
  }
  if (argc >= 4 && !strcmp(argv[1], "--differ")) {
    int first = 2;
    double fuzz = 0;
    if (!strcmp(argv[2], "--fuzz")) {
      char* end;
      const double share = argc > 3 ? strtod(argv[3], &end) : -1;
      if (share < 0 || share > 100 || end == argv[3] || strcmp(end, "%") != 0) return 2;
      fuzz = share / 100.0 * 65536.0;
      first = 4;
    }
    const int split = Split(argc, argv, first);
    Picture a, b;
    if (split == argc || !Apply(argv + first, split - first, &a) || !Apply(argv + split + 1, argc - split - 1, &b))
      return 2;
    if (a.width != b.width || a.height != b.height) {
      printf("sizes differ: %dx%d and %dx%d\n", a.width, a.height, b.width, b.height);
      return 1;
    }
    printf("%ld\n", Differing(a, b, fuzz));
    return 0;
  }
  if (argc >= 4 && !strcmp(argv[1], "--count")) {
    Picture p;
    if (!Apply(argv + 2, argc - 3, &p)) return 2;
    const long count = CountWithin(p, argv[argc - 1]);
    if (count < 0) {
      fprintf(stderr, "png_alike: no bounds in %s\n", argv[argc - 1]);
      return 2;
    }
    printf("%ld\n", count);
    return 0;
  }
  if (argc >= 4 && !strcmp(argv[1], "--convert")) {
    Picture p;
    return EndsWith(argv[argc - 1], ".png") && Apply(argv + 2, argc - 3, &p) && Save(p, argv[argc - 1]) ? 0 : 2;
  }
  const int split = Split(argc, argv, 1);
  if (split == argc) {
    fprintf(stderr,
            "usage: png_alike A [OPERATION...] -- B [OPERATION...] | png_alike --search FIELD [OPERATION...] -- PART "
            "[OPERATION...] | png_alike --stats PICTURE [OPERATION...] X,Y | png_alike --summary PICTURE | png_alike --differ [--fuzz N%%] A "
            "[OPERATION...] -- B [OPERATION...] | png_alike --convert IN [OPERATION...] "
            "OUT.png | png_alike --count PICTURE [OPERATION...] r>0.9,g>0.8,b<0.75\n");
    return 2;
  }
  Picture a, b;
  if (!Apply(argv + 1, split - 1, &a) || !Apply(argv + split + 1, argc - split - 1, &b)) return 2;
  return a.width == b.width && a.height == b.height && a.samples == b.samples ? 0 : 1;
}
