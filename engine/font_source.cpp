#include "engine/font_source.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <sstream>

#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"

namespace {

constexpr int kFirstCode = FONT_GLYPH_FIRST;
constexpr int kGlyphCount = 256 - FONT_GLYPH_FIRST;
constexpr size_t kMaxSourceBytes = 1 << 20;
constexpr int kMaxCaps = 32;
constexpr int kMaxSide = 64;  // rows and columns of one picture
constexpr int kSubsamples = 4;  // per pixel side when tracing

// One picture of a design: rows top to bottom, `top` the row of the first
// one counted from the top of a capital.
struct Picture {
  bool defined = false;
  int width = 0, top = 0, rows = 0;
  std::vector<u8> ink;

  bool At(int column, int row) const {
    return column >= 0 && column < width && row >= 0 && row < rows && ink[static_cast<size_t>(row) * width + column];
  }
};

struct Design {
  int caps = 0;
  Picture glyphs[256];
  std::map<std::string, Picture> named, marks;
};

// How each font draws the design.
struct Recipe {
  int capPixels;  // rows of a capital letter
  double weight;  // pen width in design pixels
  double slant;   // columns leaned right per row up
};
const Recipe kRecipes[FONT_COUNT] = {
    {6, 1.0, 0.0},  {7, 1.0, 0.0},   {14, 1.0, 0.0},  {21, 1.0, 0.0}, {9, 1.2, 0.0},
    {11, 1.0, 0.0}, {10, 0.9, 0.25}, {12, 0.9, 0.0},  {42, 1.0, 0.0}, {42, 1.5, 0.0},
};

bool ReadSourceFile(const std::string& folder, const std::string& name, std::string* text, std::string* error) {
  std::string path = folder + "/" + name;
  size_t size = 0;
  u8* data = ReadWholeFile(path.c_str(), kMaxSourceBytes, &size);
  if (!data) {
    *error = "cannot read '" + path + "'";
    return false;
  }
  text->assign(reinterpret_cast<char*>(data), size);
  free(data);
  return true;
}

bool IsPixelRow(const std::string& line) {
  return !line.empty() && line.find_first_not_of("#.") == std::string::npos;
}

std::vector<std::string> Words(const std::string& line) {
  std::stringstream in(line);
  std::vector<std::string> words;
  for (std::string w; in >> w;) words.push_back(w);
  return words;
}

// A decimal number in lo..hi.
bool Number(const std::string& s, int lo, int hi, int* out) {
  size_t digits = s.size() - (!s.empty() && s[0] == '-');
  if (digits == 0 || digits > 8 || s.find_first_not_of("0123456789", s.size() - digits) != std::string::npos) {
    return false;
  }
  int v = atoi(s.c_str());
  if (v < lo || v > hi) return false;
  *out = v;
  return true;
}

bool ParseDesign(const std::string& text, const std::string& label, Design* design, std::string* error) {
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  Picture* open = nullptr;
  auto fail = [&](const std::string& what) {
    *error = label + ":" + std::to_string(number) + ": " + what;
    return false;
  };
  auto close = [&]() {
    if (open && open->rows == 0) return fail("a picture without rows");
    open = nullptr;
    return true;
  };
  while (std::getline(lines, line)) {
    ++number;
    while (!line.empty() && (line.back() == '\r' || line.back() == ' ')) line.pop_back();
    if (open && IsPixelRow(line)) {
      if (open->rows && static_cast<int>(line.size()) != open->width) return fail("rows of different widths");
      if (open->rows >= kMaxSide || static_cast<int>(line.size()) > kMaxSide) return fail("a picture too large");
      open->width = static_cast<int>(line.size());
      for (char c : line) open->ink.push_back(c == '#');
      ++open->rows;
      continue;
    }
    if (!close()) return false;
    if (line.empty() || (line[0] == '#' && !IsPixelRow(line))) continue;
    std::vector<std::string> w = Words(line);
    if (w.empty()) continue;  // a line of blanks and tabs is a blank line
    if (IsPixelRow(line)) return fail("pixels outside a picture");
    if (w[0] == "caps") {
      if (w.size() != 2 || !Number(w[1], 1, kMaxCaps, &design->caps)) return fail("caps needs a row count");
    } else if (w[0] == "glyph" || w[0] == "mark") {
      if (w.size() < 2) return fail(w[0] + " needs a name");
      int code = 0;
      if (w[0] == "mark") {
        open = &design->marks[w[1]];
      } else if (Number(w[1], 0, 255, &code)) {
        open = &design->glyphs[code];
      } else {
        open = &design->named[w[1]];
      }
      *open = Picture{};
      open->defined = true;
      for (size_t i = 2; i < w.size(); ++i) {
        if (w[i].rfind("top=", 0) == 0 && !Number(w[i].substr(4), -kMaxSide, kMaxSide, &open->top)) {
          return fail("bad top row");
        }
      }
    } else {
      return fail("unknown statement '" + w[0] + "'");
    }
  }
  if (!close()) return false;
  if (design->caps == 0) return fail("no caps statement");
  return true;
}

// The first and last rows holding ink (counted like `top`); false for a blank picture.
bool InkRows(const Picture& p, int* first, int* last) {
  *first = INT32_MAX, *last = INT32_MIN;
  for (int r = 0; r < p.rows; ++r) {
    for (int c = 0; c < p.width; ++c) {
      if (!p.At(c, r)) continue;
      *first = std::min(*first, p.top + r);
      *last = std::max(*last, p.top + r);
    }
  }
  return *first <= *last;
}

// The base with the mark set over it (one blank row between) or, for a cedilla, under it.
Picture Compose(const Picture& base, const Picture& mark, bool below) {
  int first = 0, last = 0;
  if (!InkRows(base, &first, &last)) first = last = base.top;
  int markTop = below ? last + 1 : first - 1 - mark.rows;
  int markLeft = (base.width - mark.width) / 2;
  int shift = std::max(0, -markLeft);  // a mark wider than its letter widens the glyph
  Picture out;
  out.defined = true;
  out.top = std::min(base.top, markTop);
  out.width = std::max(base.width + shift, markLeft + shift + mark.width);
  out.rows = std::max(base.top + base.rows, markTop + mark.rows) - out.top;
  out.ink.assign(static_cast<size_t>(out.width) * out.rows, 0);
  auto put = [&](const Picture& p, int left, int top) {
    for (int r = 0; r < p.rows; ++r) {
      for (int c = 0; c < p.width; ++c) {
        if (p.At(c, r)) out.ink[static_cast<size_t>(top + r - out.top) * out.width + left + c] = 1;
      }
    }
  };
  put(base, shift, base.top);
  put(mark, markLeft + shift, markTop);
  return out;
}

// Applies latin1.txt's rules to a design.
bool ApplyLatin1Rules(const std::string& text, Design* design, const std::string& designLabel, std::string* error) {
  std::stringstream lines(text);
  std::string line;
  int number = 0;
  auto fail = [&](const std::string& what) {
    *error = "latin1.txt:" + std::to_string(number) + ": " + what + " (" + designLabel + ")";
    return false;
  };
  auto find = [&](const std::string& name) -> const Picture* {
    int code = 0;
    const Picture* p = nullptr;
    if (Number(name, 0, 255, &code)) {
      p = &design->glyphs[code];
    } else if (design->named.count(name)) {
      p = &design->named[name];
    }
    return p && p->defined ? p : nullptr;
  };
  while (std::getline(lines, line)) {
    ++number;
    std::vector<std::string> w = Words(line);
    if (w.empty() || w[0][0] == '#') continue;
    int code = 0;
    if (w.size() < 3 || !Number(w[1], 0, 255, &code)) return fail("a rule needs a character code and its source");
    if (design->glyphs[code].defined) continue;
    const Picture* base = find(w[2]);
    if (!base) return fail("no glyph '" + w[2] + "'");
    if (w[0] == "alias" && w.size() == 3) {
      design->glyphs[code] = *base;
    } else if (w[0] == "compose" && w.size() == 4) {
      if (!design->marks.count(w[3])) return fail("no mark '" + w[3] + "'");
      design->glyphs[code] = Compose(*base, design->marks[w[3]], w[3] == "cedilla");
    } else {
      return fail("unknown rule '" + w[0] + "'");
    }
  }
  return true;
}

bool LoadDesign(const std::string& folder, const std::string& name, const std::string& rules, Design* design,
                std::string* error) {
  std::string text;
  if (!ReadSourceFile(folder, name + ".txt", &text, error)) return false;
  if (!ParseDesign(text, name + ".txt", design, error)) return false;
  if (!ApplyLatin1Rules(rules, design, name + ".txt", error)) return false;
  for (int code = kFirstCode; code < 256; ++code) {
    bool wanted = code < 127 || code >= 160;
    if (wanted && !design->glyphs[code].defined) {
      *error = name + ".txt has no glyph for character " + std::to_string(code);
      return false;
    }
  }
  return true;
}

// The design of a source folder, with its Latin-1 rules applied.
bool LoadSourceDesign(const std::string& folder, Design* design, std::string* error) {
  std::string rules;
  return ReadSourceFile(folder, "latin1.txt", &rules, error) && LoadDesign(folder, "regular", rules, design, error);
}

// A glyph drawn at a font's size: coverage 0..255, rows top to bottom.
struct GlyphFrame {
  int xOffset = 0, yOffset = 0, width = 0, height = 0;
  std::vector<u8> coverage;
};

// The design's own pixels, the baseline on the frame's anchor row.
GlyphFrame CopyPixels(const Picture& p, int caps) {
  GlyphFrame f;
  f.width = p.width;
  f.height = p.rows;
  f.yOffset = p.top - (caps - 1);
  for (u8 ink : p.ink) f.coverage.push_back(ink ? 255 : 0);
  return f;
}

// A picture of the design one row shorter, for a font a pixel smaller than
// it. A capital, a digit or a letter that rises above the lower case loses
// one row, the one that repeats its neighbour or differs least from it (the
// higher of equals); the lower case, the marks and the descenders keep every
// row and stand on the baseline as before, so the lower case keeps its
// height and the capitals lose theirs.
Picture DropRow(const Picture& p, int caps) {
  const int lowerCaseTop = caps - 5;  // the first row of the lower case (the design's x-height is 5)
  auto differs = [&](int a, int b) {   // pixels of design rows a and b (counted like `top`) that differ
    int n = 0;
    for (int c = 0; c < p.width; ++c) n += p.At(c, a - p.top) != p.At(c, b - p.top);
    return n;
  };
  int drop = -1, best = INT32_MAX;
  if (p.top < lowerCaseTop) {
    // Never the picture's first or last row, nor the baseline.
    for (int a = p.top + 1; a <= std::min(caps - 2, p.top + p.rows - 2); ++a) {
      const int cost = std::min(differs(a, a - 1), differs(a, a + 1)) * caps + a;
      if (cost < best) best = cost, drop = a;
    }
  }
  Picture out;
  out.defined = true;
  out.width = p.width;
  // Rows above the dropped one keep their place; those below, and every row
  // of a picture that lost none below the capitals' top, move up one.
  out.top = drop >= 0 || p.top < lowerCaseTop - 1 ? p.top : p.top - 1;
  for (int r = 0; r < p.rows; ++r) {
    if (p.top + r == drop) continue;
    out.ink.insert(out.ink.end(), p.ink.begin() + static_cast<long>(r) * p.width,
                   p.ink.begin() + static_cast<long>(r + 1) * p.width);
    ++out.rows;
  }
  return out;
}

struct Stroke {
  double x0, y0, x1, y1;
};

// Squared distance from a point to a stroke.
double Distance2(const Stroke& s, double x, double y) {
  double dx = s.x1 - s.x0, dy = s.y1 - s.y0;
  double length2 = dx * dx + dy * dy;
  double t = length2 > 0 ? std::clamp(((x - s.x0) * dx + (y - s.y0) * dy) / length2, 0.0, 1.0) : 0.0;
  double ex = s.x0 + t * dx - x, ey = s.y0 + t * dy - y;
  return ex * ex + ey * ey;
}

// The design traced as strokes between neighbouring pixel centres: right,
// down, and diagonal where no pixel beside makes the corner already. The
// centres are spread so that the pen's outer edge meets the glyph's box: the
// capitals' first and last rows, and the first and last columns of its width.
// In an upright font each centre is then moved to where the pen's edges fall
// on whole pixels, so that stems and bars come out as solid rows and columns
// of ink instead of grey smears between two.
std::vector<Stroke> TraceStrokes(const Picture& p, int caps, double capPixels, double advance, double radius,
                                 double slant) {
  double rowStep = caps > 1 ? (capPixels - 2 * radius) / (caps - 1) : 0;
  double columnStep = p.width > 1 ? (advance - 2 * radius) / (p.width - 1) : 0;
  // A leaning font keeps its smooth edges: fitted, its slant would step.
  auto fit = [&](double centre) { return slant != 0 ? centre : std::floor(centre - radius + 0.5) + radius; };
  auto point = [&](int c, int r, double* x, double* y) {
    int row = p.top + r;
    *y = fit(radius + row * rowStep);
    *x = (p.width > 1 ? fit(radius + c * columnStep) : fit(advance / 2.0)) + slant * (capPixels - *y);
  };
  std::vector<Stroke> strokes;
  auto add = [&](int c0, int r0, int c1, int r1) {
    Stroke s;
    point(c0, r0, &s.x0, &s.y0);
    point(c1, r1, &s.x1, &s.y1);
    strokes.push_back(s);
  };
  for (int r = 0; r < p.rows; ++r) {
    for (int c = 0; c < p.width; ++c) {
      if (!p.At(c, r)) continue;
      add(c, r, c, r);
      if (p.At(c + 1, r)) add(c, r, c + 1, r);
      if (p.At(c, r + 1)) add(c, r, c, r + 1);
      if (p.At(c + 1, r + 1) && !p.At(c + 1, r) && !p.At(c, r + 1)) add(c, r, c + 1, r + 1);
      if (p.At(c - 1, r + 1) && !p.At(c - 1, r) && !p.At(c, r + 1)) add(c, r, c - 1, r + 1);
    }
  }
  return strokes;
}

// The design drawn by a round pen along its strokes, as the area covered;
// `sx` is the width of a design column in pixels.
GlyphFrame TracePixels(const Picture& p, int caps, int capPixels, double sx, double weight, double slant) {
  // An upright font's pen is a whole number of pixels wide, so both of its
  // edges fit the grid.
  double pen = weight * capPixels / caps;
  double radius = (slant != 0 ? pen : std::max(1.0, std::floor(pen + 0.5))) / 2;
  int advance = static_cast<int>(std::lround(p.width * sx));
  std::vector<Stroke> strokes = TraceStrokes(p, caps, capPixels, advance, radius, slant);
  GlyphFrame f;
  if (strokes.empty()) {
    f.width = advance;
    f.height = 1;
    f.coverage.assign(static_cast<size_t>(f.width), 0);
    return f;
  }
  double minX = 1e9, maxX = -1e9, minY = 1e9, maxY = -1e9;
  for (const Stroke& s : strokes) {
    minX = std::min({minX, s.x0, s.x1});
    maxX = std::max({maxX, s.x0, s.x1});
    minY = std::min({minY, s.y0, s.y1});
    maxY = std::max({maxY, s.y0, s.y1});
  }
  int left = std::min(0, static_cast<int>(std::floor(minX - radius)));
  int right = std::max(advance, static_cast<int>(std::ceil(maxX + radius)));
  int top = static_cast<int>(std::floor(minY - radius)), bottom = static_cast<int>(std::ceil(maxY + radius));
  f.xOffset = left;
  f.yOffset = top - (capPixels - 1);
  f.width = right - left;
  f.height = bottom - top;
  const int n = kSubsamples;
  int sw = f.width * n, sh = f.height * n;
  std::vector<u8> hit(static_cast<size_t>(sw) * sh, 0);
  double r2 = radius * radius;
  for (const Stroke& s : strokes) {
    int i0 = std::max(0, static_cast<int>(std::floor((std::min(s.x0, s.x1) - radius - left) * n)));
    int i1 = std::min(sw - 1, static_cast<int>(std::ceil((std::max(s.x0, s.x1) + radius - left) * n)));
    int j0 = std::max(0, static_cast<int>(std::floor((std::min(s.y0, s.y1) - radius - top) * n)));
    int j1 = std::min(sh - 1, static_cast<int>(std::ceil((std::max(s.y0, s.y1) + radius - top) * n)));
    for (int j = j0; j <= j1; ++j) {
      for (int i = i0; i <= i1; ++i) {
        u8& h = hit[static_cast<size_t>(j) * sw + i];
        if (!h && Distance2(s, left + (i + 0.5) / n, top + (j + 0.5) / n) <= r2) h = 1;
      }
    }
  }
  f.coverage.assign(static_cast<size_t>(f.width) * f.height, 0);
  for (int y = 0; y < f.height; ++y) {
    for (int x = 0; x < f.width; ++x) {
      int count = 0;
      for (int j = 0; j < n; ++j) {
        for (int i = 0; i < n; ++i) count += hit[static_cast<size_t>(y * n + j) * sw + x * n + i];
      }
      f.coverage[static_cast<size_t>(y) * f.width + x] = static_cast<u8>((count * 255 + n * n / 2) / (n * n));
    }
  }
  return f;
}

bool BuildBank(const Design& design, int fontNumber, std::vector<u8>* bank, std::string* error) {
  if (!GetFontMetrics(fontNumber)) {
    *error = "no font numbered " + std::to_string(fontNumber);
    return false;
  }
  const Recipe& recipe = kRecipes[fontNumber - 1];
  bool plain = recipe.weight == 1.0 && recipe.slant == 0.0;
  bool copy = plain && recipe.capPixels == design.caps;
  // A font a pixel smaller than the design keeps the design's pixels, one row less.
  bool shorter = plain && recipe.capPixels == design.caps - 1;
  double scale = static_cast<double>(recipe.capPixels) / design.caps;
  std::vector<ImageEntrySource> entries(kGlyphCount);
  for (int i = 0; i < kGlyphCount; ++i) {
    int code = kFirstCode + i;
    const Picture& p = design.glyphs[code];
    GlyphFrame g;
    if (!p.defined) {
      // Control characters: an empty glyph.
    } else if (copy) {
      g = CopyPixels(p, design.caps);
    } else if (shorter) {
      g = CopyPixels(DropRow(p, design.caps), recipe.capPixels);
    } else {
      double sx = scale;
      // Font 7's letters fill the widths of its fixed table.
      int fixed = code - kFirstCode < FONT_FIXED_WIDTHS ? GetFixedWidthTable()[code - kFirstCode] : 0;
      if (fontNumber == FONT_FIXED_WIDTH_FONT && fixed > 0 && p.width > 0) sx = static_cast<double>(fixed) / p.width;
      g = TracePixels(p, design.caps, recipe.capPixels, sx, recipe.weight, recipe.slant);
    }
    ImageFrameSource frame;
    frame.kind = RUN_CODED_KIND;
    frame.xOffset = g.xOffset;
    frame.yOffset = g.yOffset;
    frame.width = g.width;
    frame.height = g.height;
    if (!EncodeRunCodedAlpha(g.coverage.data(), g.width, g.height, &frame.data)) {
      *error = "glyph " + std::to_string(code) + " does not fit a run-coded frame";
      return false;
    }
    ImageEntrySource& e = entries[static_cast<size_t>(i)];
    e.flags = LAYER_BASE | LAYER_TOP;
    e.paletteNumber = 0;
    e.sequences.resize(1);
    e.sequences[0].frames.push_back(std::move(frame));
  }
  return EncodeImageBank(entries, bank, error);
}

}  // namespace

bool BuildGlyphBank(const std::string& sourceFolder, int fontNumber, std::vector<u8>* bank, std::string* error) {
  std::unique_ptr<Design> design(new Design);
  return LoadSourceDesign(sourceFolder, design.get(), error) && BuildBank(*design, fontNumber, bank, error);
}

bool BuildGlyphBanks(const std::string& sourceFolder, std::vector<std::pair<std::string, std::vector<u8>>>* banks,
                     std::string* error) {
  std::unique_ptr<Design> design(new Design);
  if (!LoadSourceDesign(sourceFolder, design.get(), error)) return false;
  banks->clear();
  for (int n = 1; n <= FONT_COUNT; ++n) {
    std::vector<u8> bytes;
    if (!BuildBank(*design, n, &bytes, error)) return false;
    banks->emplace_back(GetFontMetrics(n)->glyphBank, std::move(bytes));
  }
  return true;
}

Font* CreateSourceFont(const std::string& sourceFolder, int fontNumber, std::string* error) {
  std::vector<u8> bank;
  if (!BuildGlyphBank(sourceFolder, fontNumber, &bank, error)) return nullptr;
  return CreateFontFromBankBytes(fontNumber, bank.data(), bank.size(), 0, error);
}

bool DrawSourceText(Font* font, Surface* target, const char* text, int x, int y, int width, int height, int colour,
                    int justification, int verticalAlign, std::string* error) {
  if (!font || !target || (target->flags & SURF_8BIT)) {
    *error = "source fonts draw into 16-bit surfaces";
    return false;
  }
  i32 format = gPixelFormat, clipToChanged = gClipToChangedArea, measureOnly = gMeasureOnly;
  gPixelFormat = PIXFMT_565;
  gClipToChangedArea = 0;
  gMeasureOnly = 0;
  DrawText(font, target, text, x, y, width, height, colour, justification, verticalAlign, 0, 0, 0, 0, 0, 1);
  gPixelFormat = format;
  gClipToChangedArea = clipToChanged;
  gMeasureOnly = measureOnly;
  return true;
}

bool DrawTitleText(Surface* target, const std::string& sourceFolder, int fontNumber, const char* text, int x, int y,
                   int width, int height, int colour, int justification, int verticalAlign, std::string* error) {
  if (!target || (target->flags & SURF_8BIT)) {
    *error = "titles are drawn into 16-bit surfaces";
    return false;
  }
  Font* font = CreateSourceFont(sourceFolder, fontNumber, error);
  if (!font) return false;
  const bool drawn = DrawSourceText(font, target, text, x, y, width, height, colour, justification, verticalAlign, error);
  DestroyFont(font);
  return drawn;
}
