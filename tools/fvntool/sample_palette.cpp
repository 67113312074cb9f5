// The 256-colour display's palettes ("defaul%s.pal") and colour-to-index
// tables ("rgbto8%s.dat"), both made from one palette source (see
// data/palettes/standard.txt for its rows).
#include <cstring>

#include "tools/fvntool/sample.h"

namespace {

struct PaletteSource {
  u8 rgb[768] = {};
  bool reserved[256] = {};
};

bool ParseColour(const std::vector<std::string>& w, size_t at, u8* rgb, std::string* error) {
  for (int c = 0; c < 3; ++c) {
    long v = 0;
    if (!ParseSampleNumber(w[at + c], 0, 255, "colour", &v, error)) return false;
    rgb[c] = static_cast<u8>(v);
  }
  return true;
}

// One row: "reserved INDEX..." or "FIRST LAST RULE ...".
bool ParsePaletteRow(const std::vector<std::string>& w, PaletteSource* p, std::string* error) {
  if (w[0] == "reserved") {
    for (size_t i = 1; i < w.size(); ++i) {
      long index = 0;
      if (!ParseSampleNumber(w[i], 0, 255, "index", &index, error)) return false;
      p->reserved[index] = true;
    }
    return true;
  }
  if (w.size() < 3) {
    *error = "a row is FIRST LAST RULE ... or reserved INDEX...";
    return false;
  }
  long first = 0, last = 0;
  if (!ParseSampleNumber(w[0], 0, 255, "first index", &first, error) ||
      !ParseSampleNumber(w[1], first, 255, "last index", &last, error)) {
    return false;
  }
  if (w[2] == "cube332" && w.size() == 3) {
    for (long i = first; i <= last; ++i) {
      p->rgb[3 * i] = static_cast<u8>(((i >> 5) & 7) * 255 / 7);
      p->rgb[3 * i + 1] = static_cast<u8>(((i >> 2) & 7) * 255 / 7);
      p->rgb[3 * i + 2] = static_cast<u8>((i & 3) * 255 / 3);
    }
    return true;
  }
  if (w[2] == "ramp" && w.size() == 9) {
    u8 from[3], to[3];
    if (!ParseColour(w, 3, from, error) || !ParseColour(w, 6, to, error)) return false;
    long span = last - first;
    for (long i = first; i <= last; ++i) {
      for (int c = 0; c < 3; ++c) {
        // Rounded to the nearest level.
        long delta = (to[c] - from[c]) * (i - first);
        long v = span ? from[c] + (delta + (delta >= 0 ? span / 2 : -span / 2)) / span : from[c];
        p->rgb[3 * i + c] = static_cast<u8>(v);
      }
    }
    return true;
  }
  *error = "the rule is 'cube332' or 'ramp R1 G1 B1 R2 G2 B2'";
  return false;
}

bool ParsePaletteSource(const std::string& text, const std::string& name, PaletteSource* p, std::string* error) {
  for (const SampleLine& line : SplitSampleLines(text)) {
    if (!ParsePaletteRow(line.words, p, error)) {
      *error = name + ":" + std::to_string(line.number) + ": " + *error;
      return false;
    }
  }
  for (bool r : p->reserved) {
    if (!r) return true;
  }
  *error = name + ": every index is reserved";
  return false;
}

bool LoadPaletteSource(SampleContext& context, const SampleRow& row, PaletteSource* p, std::string* error) {
  std::string text;
  return context.ReadRowSource(row, &text, error) && ParsePaletteSource(text, row.args[0], p, error);
}

}  // namespace

bool LoadSamplePalette(SampleContext& context, const std::string& source, u8 rgb[768], std::string* error) {
  std::string text;
  PaletteSource p;
  if (!context.ReadSource(source, &text, error) || !ParsePaletteSource(text, source, &p, error)) return false;
  memcpy(rgb, p.rgb, sizeof p.rgb);
  return true;
}

// palette SOURCE: 256 x (red, green, blue).
bool MakePalette(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  PaletteSource p;
  if (!LoadPaletteSource(context, row, &p, error)) return false;
  bytes->assign(reinterpret_cast<const char*>(p.rgb), sizeof p.rgb);
  return true;
}

// rgbto8 SOURCE: for each 15-bit colour r * 1024 + g * 32 + b the nearest
// index that is not reserved (squared distance of the 8-bit components; the
// lowest index among equals). Made once per source.
bool MakeRgbToIndex(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 1, 1, "SOURCE", error)) return false;
  std::string key = "rgbto8 " + row.args[0];
  if (context.cache.count(key)) {
    *bytes = context.cache[key];
    return true;
  }
  PaletteSource p;
  if (!LoadPaletteSource(context, row, &p, error)) return false;
  bytes->assign(32768, '\0');
  for (int colour = 0; colour < 32768; ++colour) {
    int want[3] = {(colour >> 10) & 31, (colour >> 5) & 31, colour & 31};
    for (int& c : want) c = (c << 3) | (c >> 2);
    long best = -1;
    int bestIndex = 0;
    for (int i = 0; i < 256; ++i) {
      if (p.reserved[i]) continue;
      long d = 0;
      for (int c = 0; c < 3; ++c) {
        long diff = want[c] - p.rgb[3 * i + c];
        d += diff * diff;
      }
      if (best < 0 || d < best) {
        best = d;
        bestIndex = i;
      }
    }
    (*bytes)[static_cast<size_t>(colour)] = static_cast<char>(bestIndex);
  }
  context.cache[key] = *bytes;
  return true;
}
