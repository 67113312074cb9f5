// The 256-colour display's palettes ("defaul%s.pal") and colour-to-index
// tables ("rgbto8%s.dat"), both made from one palette source (see
// data/palettes/standard.txt for its rows).
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_art.h"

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
  if (w[2] == "shades" && w.size() == 8) {
    // One hue from dark to bright: the colour scaled by LOW percent at FIRST
    // up to HIGH percent at LAST in even ratios, each component cut at 255,
    // so that a shaded colour of the hue finds a neighbour of the same hue.
    u8 colour[3];
    long low = 0, high = 0;
    if (!ParseColour(w, 3, colour, error) || !ParseSampleNumber(w[6], 1, 1000, "low percent", &low, error) ||
        !ParseSampleNumber(w[7], low, 1000, "high percent", &high, error)) {
      return false;
    }
    const long span = last - first;
    for (long i = first; i <= last; ++i) {
      const double t = low / 100.0 * std::pow(static_cast<double>(high) / low, span ? double(i - first) / span : 0.0);
      for (int c = 0; c < 3; ++c) p->rgb[3 * i + c] = static_cast<u8>(std::min(255L, std::lround(colour[c] * t)));
    }
    return true;
  }
  *error = "the rule is 'cube332', 'ramp R1 G1 B1 R2 G2 B2' or 'shades R G B LOW HIGH'";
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

bool LoadSamplePalette(SampleContext& context, const std::string& source, u8 rgb[768], std::string* error,
                       std::vector<int>* reserved) {
  std::string text;
  PaletteSource p;
  if (!context.ReadSource(source, &text, error) || !ParsePaletteSource(text, source, &p, error)) return false;
  memcpy(rgb, p.rgb, sizeof p.rgb);
  if (reserved) {
    reserved->clear();
    for (int i = 0; i < 256; ++i)
      if (p.reserved[i]) reserved->push_back(i);
  }
  return true;
}

bool LoadArtPalette(SampleContext& context, const std::string& source, const ArtPalette** palette,
                    std::string* error) {
  const std::string key = "art palette " + source;
  auto found = context.shared.find(key);
  if (found == context.shared.end()) {
    u8 rgb[768];
    std::vector<int> reserved;
    if (!LoadSamplePalette(context, source, rgb, error, &reserved)) return false;
    found = context.shared.emplace(key, std::make_shared<ArtPalette>(rgb, reserved)).first;
  }
  *palette = static_cast<const ArtPalette*>(found->second.get());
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
  // The candidates in order of red: a search walks out from the wanted red
  // and stops once red alone is farther than the best found.
  struct Candidate {
    int r, g, b, index;
  };
  std::vector<Candidate> byRed;
  for (int i = 0; i < 256; ++i)
    if (!p.reserved[i]) byRed.push_back({p.rgb[3 * i], p.rgb[3 * i + 1], p.rgb[3 * i + 2], i});
  std::stable_sort(byRed.begin(), byRed.end(), [](const Candidate& a, const Candidate& b) { return a.r < b.r; });
  const int n = static_cast<int>(byRed.size());
  bytes->assign(32768, '\0');
  for (int colour = 0; colour < 32768; ++colour) {
    int want[3] = {(colour >> 10) & 31, (colour >> 5) & 31, colour & 31};
    for (int& c : want) c = (c << 3) | (c >> 2);
    int start = 0;
    while (start < n && byRed[start].r < want[0]) ++start;
    long best = -1;
    int bestIndex = 0;
    auto consider = [&](const Candidate& c) {
      const long dr = want[0] - c.r, dg = want[1] - c.g, db = want[2] - c.b;
      const long d = dr * dr + dg * dg + db * db;
      if (best < 0 || d < best || (d == best && c.index < bestIndex)) best = d, bestIndex = c.index;
    };
    for (int up = start, down = start - 1; up < n || down >= 0;) {
      const long upGap = up < n ? byRed[up].r - want[0] : -1, downGap = down >= 0 ? want[0] - byRed[down].r : -1;
      const bool upOpen = up < n && (best < 0 || upGap * upGap <= best);
      const bool downOpen = down >= 0 && (best < 0 || downGap * downGap <= best);
      if (!upOpen && !downOpen) break;
      if (upOpen) consider(byRed[up++]);
      if (downOpen) consider(byRed[down--]);
    }
    (*bytes)[static_cast<size_t>(colour)] = static_cast<char>(bestIndex);
  }
  context.cache[key] = *bytes;
  return true;
}
