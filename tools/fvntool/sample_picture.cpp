// Pictures ("icon.bmp", "splash.bmp"): flat shapes drawn from a small source
// (see data/pictures/splash.txt for its rows), written as 24-bit BMP files.
#include <algorithm>
#include <cmath>

#include "byte_order.h"
#include "engine/font_source.h"
#include "tools/fvntool/sample.h"

namespace {

// Turns a row-by-row drawing source into one RGB canvas and then into BMP bytes. MakePicture takes
// the rows in order, so a later shape covers an earlier one; text rows go to DrawCanvasText once
// the canvas has a size, and the others go through DrawRow to DrawShape. The shapes end in
// Canvas::Span and Plot, which clip to the picture, so they may lie partly or wholly outside it.
// Each colour passes through SnapColour before it is painted, and the text step relies on that.
// The first bad row ends the work with an error.
constexpr long kMaxSide = 4096;
// Together with the limit of 10000 copies this keeps a repeated shape's offset within 32 bits:
// 9999 * 100000 is 999900000.
constexpr long kMaxCoordinate = 100000;

// A width of 0 means that no "size" row has been read; DrawRow and MakePicture both test for it.
struct Canvas {
  long width = 0, height = 0;
  std::vector<u8> rgb;  // top row first

  void Plot(long x, long y, const u8* c) {
    // The only check on y, as Span clamps just the columns.
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    std::copy(c, c + 3, &rgb[static_cast<size_t>((y * width + x) * 3)]);
  }
  void Span(long y, long x0, long x1, const u8* c) {  // x0..x1 - 1
    for (long x = std::max(x0, 0L); x < std::min(x1, width); ++x) Plot(x, y, c);
  }
};

// A colour as a 16-bit (5-6-5) display shows it, so the picture is the same
// at every depth.
void SnapColour(u8* c) {
  // The top bits fill the low ones, so full brightness stays 255: a red of 200 becomes 200 | 6 =
  // 206. Snapping 206 again gives 206.
  c[0] = static_cast<u8>((c[0] & 0xF8) | (c[0] >> 5));
  c[1] = static_cast<u8>((c[1] & 0xFC) | (c[1] >> 6));
  c[2] = static_cast<u8>((c[2] & 0xF8) | (c[2] >> 5));
}

// Reads `count` numbers from word `from` on into `out`, which must have room for them. Surplus
// words pass here; callers that allow none call Exact first.
bool Numbers(const std::vector<std::string>& w, size_t from, size_t count, long min, long max, long* out,
             std::string* error) {
  if (w.size() < from + count) {
    *error = "'" + w[0] + "' needs more numbers";
    return false;
  }
  for (size_t i = 0; i < count; ++i) {
    if (!ParseSampleNumber(w[from + i], min, max, "number", &out[i], error)) return false;
  }
  return true;
}

bool Colour(const std::vector<std::string>& w, size_t from, u8* c, std::string* error) {
  long v[3];
  if (!Numbers(w, from, 3, 0, 255, v, error)) return false;
  for (int i = 0; i < 3; ++i) c[i] = static_cast<u8>(v[i]);
  SnapColour(c);
  return true;
}

// `count` includes the row's first word, which is why the message names one fewer.
bool Exact(const std::vector<std::string>& w, size_t count, std::string* error) {
  if (w.size() == count) return true;
  *error = "'" + w[0] + "' takes " + std::to_string(count - 1) + " numbers";
  return false;
}

// Even-odd scanline fill: for each pixel row, the crossings with all edges are sorted and the
// spans between pairs are painted. The last corner joins the first.
void FillPolygon(Canvas* canvas, const std::vector<long>& xy, const u8* c) {
  size_t n = xy.size() / 2;
  for (long y = 0; y < canvas->height; ++y) {
    // Corners are whole numbers, so a row's centre never passes through one, and the crossings of
    // a closed outline come in pairs.
    double yc = y + 0.5;  // pixel centres
    std::vector<double> cuts;
    for (size_t i = 0; i < n; ++i) {
      double x1 = xy[2 * i], y1 = xy[2 * i + 1];
      double x2 = xy[2 * ((i + 1) % n)], y2 = xy[2 * ((i + 1) % n) + 1];
      // A level edge has both ends on the same side and is skipped, which also keeps the division
      // from meeting a zero height.
      if ((y1 <= yc) != (y2 <= yc)) cuts.push_back(x1 + (yc - y1) * (x2 - x1) / (y2 - y1));
    }
    std::sort(cuts.begin(), cuts.end());
    // Cuts at 2.0 and 5.0 become ceil(1.5) = 2 and ceil(4.5) = 5, painting columns 2, 3 and 4.
    for (size_t i = 0; i + 1 < cuts.size(); i += 2) {
      // Columns whose centre lies between the two cuts.
      canvas->Span(y, static_cast<long>(std::ceil(cuts[i] - 0.5)), static_cast<long>(std::ceil(cuts[i + 1] - 0.5)), c);
    }
  }
}

// One shape moved by (dx, dy).
bool DrawShape(Canvas* canvas, const std::vector<std::string>& w, long dx, long dy, std::string* error) {
  // Each branch checks all its words before it paints, so a rejected shape leaves the canvas as it
  // was. "fill" ignores the offset.
  const std::string& verb = w[0];
  long v[4];
  u8 c[3];
  if (verb == "fill") {
    if (!Exact(w, 4, error) || !Colour(w, 1, c, error)) return false;
    for (long y = 0; y < canvas->height; ++y) canvas->Span(y, 0, canvas->width, c);
  } else if (verb == "rect") {
    // The position may be negative but the size may not; a width or height of 0 paints nothing.
    if (!Exact(w, 8, error) || !Numbers(w, 1, 2, -kMaxCoordinate, kMaxCoordinate, v, error) ||
        !Numbers(w, 3, 2, 0, kMaxCoordinate, v + 2, error) || !Colour(w, 5, c, error)) {
      return false;
    }
    for (long y = v[1] + dy; y < v[1] + dy + v[3]; ++y) canvas->Span(y, v[0] + dx, v[0] + dx + v[2], c);
  } else if (verb == "disc") {
    if (!Exact(w, 7, error) || !Numbers(w, 1, 2, -kMaxCoordinate, kMaxCoordinate, v, error) ||
        !Numbers(w, 3, 1, 0, kMaxCoordinate, v + 2, error) || !Colour(w, 4, c, error)) {
      return false;
    }
    long cx = v[0] + dx, cy = v[1] + dy, r = v[2];
    for (long y = cy - r; y <= cy + r; ++y) {
      // Finds the widest half-row by counting up. With r = 2 the limit is 6, so the rows are 3, 5,
      // 5, 5 and 3 pixels wide; r = 0 gives a single pixel.
      long half = 0;
      // Pixels within r + 1/2 of the centre, which keeps small discs round.
      while ((half + 1) * (half + 1) + (y - cy) * (y - cy) <= r * r + r) ++half;
      canvas->Span(y, cx - half, cx + half + 1, c);
    }
  } else if (verb == "poly") {
    // The verb and three colour words come before the corners, so the smallest polygon has 4 + 3 *
    // 2 = 10 words.
    if (w.size() < 10 || (w.size() - 4) % 2 != 0) {
      *error = "'poly' takes a colour and at least three corners";
      return false;
    }
    if (!Colour(w, 1, c, error)) return false;
    size_t corners = (w.size() - 4) / 2;
    std::vector<long> xy(2 * corners);
    if (!Numbers(w, 4, xy.size(), -kMaxCoordinate, kMaxCoordinate, xy.data(), error)) return false;
    for (size_t i = 0; i < corners; ++i) {
      xy[2 * i] += dx;
      xy[2 * i + 1] += dy;
    }
    FillPolygon(canvas, xy, c);
  } else {
    *error = "no shape '" + verb + "' (size, fill, rect, disc, poly, text, repeat)";
    return false;
  }
  return true;
}

bool DrawRow(Canvas* canvas, const std::vector<std::string>& w, std::string* error) {
  if (w[0] == "size") {
    long v[2];
    if (canvas->width) {
      *error = "'size' is given once, first";
      return false;
    }
    if (!Exact(w, 3, error) || !Numbers(w, 1, 2, 1, kMaxSide, v, error)) return false;
    canvas->width = v[0];
    canvas->height = v[1];
    // Starts out black, which SnapColour would leave unchanged.
    canvas->rgb.assign(static_cast<size_t>(v[0] * v[1] * 3), 0);
    return true;
  }
  if (!canvas->width) {
    *error = "the first row is 'size W H'";
    return false;
  }
  if (w[0] != "repeat") return DrawShape(canvas, w, 0, 0, error);
  long v[3];
  // N counts the unmoved first copy too: "repeat 3 10 0" with a rect at x = 5 draws at 5, 15 and
  // 25.
  if (!Numbers(w, 1, 1, 1, 10000, v, error) || !Numbers(w, 2, 2, -kMaxCoordinate, kMaxCoordinate, v + 1, error)) {
    return false;
  }
  if (w.size() < 5 || w[4] == "repeat" || w[4] == "size") {
    *error = "'repeat N DX DY' is followed by one shape";
    return false;
  }
  std::vector<std::string> shape(w.begin() + 4, w.end());
  for (long i = 0; i < v[0]; ++i) {
    // The words are the same for each copy, so a bad shape already fails at the first, before
    // anything is painted.
    if (!DrawShape(canvas, shape, i * v[1], i * v[2], error)) return false;
  }
  return true;
}

// "text X Y W H FONT COLOUR TEXT": a marked-up text drawn by the game's own
// renderer in font 1..10 and text colour 0..13, centred in the box. The
// picture goes through a 16-bit 5-6-5 surface, which holds its snapped colours exactly.
bool DrawCanvasText(const SampleContext& context, Canvas* canvas, const std::vector<std::string>& w,
                    std::string* error) {
  long v[6];
  // The text must arrive as a single word, the eighth of the row.
  if (!Exact(w, 8, error) || !Numbers(w, 1, 2, -kMaxCoordinate, kMaxCoordinate, v, error) ||
      !Numbers(w, 3, 2, 0, kMaxCoordinate, v + 2, error) || !Numbers(w, 5, 1, 1, 10, v + 4, error) ||
      !Numbers(w, 6, 1, 0, 13, v + 5, error)) {
    return false;
  }
  std::vector<u16> pixels(static_cast<size_t>(canvas->width * canvas->height));
  for (size_t i = 0; i < pixels.size(); ++i) {
    const u8* c = &canvas->rgb[3 * i];
    pixels[i] = static_cast<u16>(((c[0] >> 3) << 11) | ((c[1] >> 2) << 5) | (c[2] >> 3));
  }
  Surface surface = {};
  surface.kind = SURF_RAW;
  surface.width = static_cast<i32>(canvas->width);
  surface.height = static_cast<i32>(canvas->height);
  // The surface borrows the vector's memory, so `pixels` must outlive the drawing call.
  surface.pixels = pixels.data();
  if (!DrawTitleText(&surface, context.dataDir() + "/fonts", static_cast<int>(v[4]), w[7].c_str(),
                     static_cast<int>(v[0]), static_cast<int>(v[1]), static_cast<int>(v[2]), static_cast<int>(v[3]),
                     static_cast<int>(v[5]), 0, 0, error)) {
    return false;
  }
  // Copied back only after the drawing succeeded. Pixels the text left alone return unchanged: a
  // red of 206 is packed as 25, unpacks to 200 and snaps to 206 again.
  for (size_t i = 0; i < pixels.size(); ++i) {
    u8* c = &canvas->rgb[3 * i];
    c[0] = static_cast<u8>((pixels[i] >> 11) << 3);
    c[1] = static_cast<u8>(((pixels[i] >> 5) & 63) << 2);
    c[2] = static_cast<u8>((pixels[i] & 31) << 3);
    SnapColour(c);
  }
  return true;
}

// A 24-bit uncompressed BMP, rows bottom-up, each padded to 4 bytes.
std::string EncodeBmp(const Canvas& canvas) {
  // Rounds up to a multiple of 4: a width of 5 needs 15 bytes and takes 16.
  u32 rowBytes = static_cast<u32>((canvas.width * 3 + 3) & ~3L);
  u32 imageBytes = rowBytes * static_cast<u32>(canvas.height);
  std::string out = "BM";
  // The pixels follow 54 bytes of headers, 14 for the file and 40 for the image. At the largest
  // size the total is 50331702, well within 32 bits.
  AppendLe32(&out, 54 + imageBytes);
  AppendLe32(&out, 0);
  AppendLe32(&out, 54);
  AppendLe32(&out, 40);
  AppendLe32(&out, static_cast<u32>(canvas.width));
  // A positive height tells readers that the bottom row comes first, matching the loop below.
  AppendLe32(&out, static_cast<u32>(canvas.height));
  AppendLe16(&out, 1);
  AppendLe16(&out, 24);
  AppendLe32(&out, 0);  // no compression
  AppendLe32(&out, imageBytes);
  AppendLe32(&out, 2835);  // 72 dots per inch
  AppendLe32(&out, 2835);
  AppendLe32(&out, 0);
  AppendLe32(&out, 0);
  for (long y = canvas.height - 1; y >= 0; --y) {
    const u8* row = &canvas.rgb[static_cast<size_t>(y * canvas.width * 3)];
    for (long x = 0; x < canvas.width; ++x) {
      // BMP stores blue, green, red, the reverse of the canvas.
      out.push_back(static_cast<char>(row[3 * x + 2]));
      out.push_back(static_cast<char>(row[3 * x + 1]));
      out.push_back(static_cast<char>(row[3 * x]));
    }
    out.append(rowBytes - static_cast<u32>(canvas.width * 3), '\0');
  }
  return out;
}

}  // namespace

// picture SOURCE: the shapes of the source as a BMP file.
bool MakePicture(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  std::string text;
  if (!context.ReadRowSource(row, &text, error)) return false;
  Canvas canvas;
  for (const SampleLine& line : SplitSampleLines(text)) {
    // A text row before "size" falls through to DrawRow, which reports the missing size.
    bool drawn = (line.words[0] == "text" && canvas.width) ? DrawCanvasText(context, &canvas, line.words, error)
                                                           : DrawRow(&canvas, line.words, error);
    if (!drawn) {
      *error = row.args[0] + ":" + std::to_string(line.number) + ": " + *error;
      return false;
    }
  }
  // Reached without a size when the source has no rows at all. `bytes` is written only after this
  // check, so a failure leaves it untouched.
  if (!canvas.width) {
    *error = row.args[0] + ": no 'size' row";
    return false;
  }
  *bytes = EncodeBmp(canvas);
  return true;
}
