// Image drawing: every blitter against a slow reference renderer written
// pixel by pixel from the code table, DrawImage's passes, layers, modes and
// degenerate images, and malformed code streams drawn safely.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "world/world_engine.h"

namespace {

// ------------------------------------------------------------------ helpers

// A target surface with pixels of its own.
struct Canvas {
  Surface s = {};
  // The pixels are cleared because DrawImageTest reads 0 as untouched background, and its Rows
  // prints such a pixel as '.'.
  Canvas(int width, int height, bool eight) {
    InitSurface(&s, SURF_RAW, width, height, eight ? 1 : 0);
    memset(s.pixels, 0, s.dataSize);
  }
  ~Canvas() { FreeSurfacePixels(&s); }
  // A copy would hold the same pixel pointer, and both destructors would then release it.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  bool Eight() const { return s.flags & SURF_8BIT; }
  // Rows are packed, so a pixel sits at y * width + x, counted in pixels of the canvas's own size.
  // There is no bounds check; callers keep x and y on the canvas.
  u32 Get(int x, int y) const {
    return Eight() ? static_cast<const u8*>(s.pixels)[y * s.width + x] : static_cast<const u16*>(s.pixels)[y * s.width + x];
  }
  void Set(int x, int y, u32 v) {
    if (Eight()) {
      static_cast<u8*>(s.pixels)[y * s.width + x] = static_cast<u8>(v);
    } else {
      static_cast<u16*>(s.pixels)[y * s.width + x] = static_cast<u16>(v);
    }
  }
  std::vector<u32> All() const {
    std::vector<u32> v;
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) v.push_back(Get(x, y));
    }
    return v;
  }
  // Set keeps the low 8 or 16 bits of each random number. A noisy background makes a stray write,
  // or a shade or blend that read the wrong old pixel, very likely to show up in a comparison.
  void Fill(std::mt19937& rng) {
    for (int y = 0; y < s.height; ++y) {
      for (int x = 0; x < s.width; ++x) Set(x, y, rng());
    }
  }
  // Both canvases must have the same dimensions and pixel size, since the byte count comes from
  // this one alone.
  void CopyFrom(const Canvas& o) { memcpy(s.pixels, o.s.pixels, s.dataSize); }
};

// The colour state of one pixel size: format, palette, a colour table and four shade tables.
class Colours {
 public:
  // Besides filling its own tables this sets the global display state (mode, pixel format,
  // palette, shade tables) that the destructor resets. Two live objects would overwrite each
  // other's globals, so a test builds one at a time. The fixed default seed makes the tables the
  // same on each run.
  explicit Colours(bool eight, u32 seed = 7) : eight_(eight) {
    std::mt19937 rng(seed);
    gEightBitMode = eight ? 1 : 0;
    gPixelFormat = eight ? PIXFMT_INDEXED : PIXFMT_565;
    if (eight) {
      gPalette = static_cast<u8*>(malloc(768));
      gRgbToIndex = static_cast<u8*>(malloc(32768));
      for (int i = 0; i < 768; ++i) gPalette[i] = static_cast<u8>(rng());
      for (int i = 0; i < 32768; ++i) gRgbToIndex[i] = static_cast<u8>(rng());
    }
    table8.resize(256);
    table16.resize(256);
    for (int i = 0; i < 256; ++i) {
      table8[i] = static_cast<u8>(rng());
      table16[i] = static_cast<u16>(rng());
    }
    // A shade table is indexed by the pixel already on the target, so it needs an entry for each
    // value a pixel can take: 256 for 8-bit pixels, 65536 for 16-bit ones.
    for (int t = 0; t < 5; ++t) {
      if (eight) {
        shade8[t].resize(256);
        for (u8& v : shade8[t]) v = static_cast<u8>(rng());
        shadePointers[t] = shade8[t].data();
      } else {
        shade16[t].resize(65536);
        for (u16& v : shade16[t]) v = static_cast<u16>(rng());
        shadePointers[t] = shade16[t].data();
      }
    }
    gShadeTables = shadePointers;
  }
  ~Colours() {
    FreePaletteFiles();
    // The global points at this object's shadePointers array, so it must not outlive the object.
    gShadeTables = nullptr;
    gEightBitMode = 0;
    gPixelFormat = PIXFMT_INDEXED;
  }
  // shadePointers holds addresses inside this object's own vectors; a copy would point at the
  // tables of the object it was copied from.
  Colours(const Colours&) = delete;
  Colours& operator=(const Colours&) = delete;

  bool eight_;
  std::vector<u8> table8;
  std::vector<u16> table16;
  std::vector<u8> shade8[5];
  std::vector<u16> shade16[5];
  void* shadePointers[5] = {};

  u32 Table(u8 index) const { return eight_ ? table8[index] : table16[index]; }
  // The masks keep the index within the table of the current pixel size.
  u32 Shade(int t, u32 p) const { return eight_ ? shade8[t][p & 0xFF] : shade16[t][p & 0xFFFF]; }
  const void* TablePointer() const { return eight_ ? static_cast<const void*>(table8.data()) : table16.data(); }
};

// The blend of an alpha byte, straight from the formula.
u32 Blend(u32 old, u8 a, u32 colour) {
  // Alpha byte 0 is a special case that gives the exact colour. The formula below cannot: its
  // strongest byte, 255, turns a channel of 31 into (255 * 31) >> 8 = 30.
  if (a == 0) return colour;
  int o[3], c[3];
  PixelToRgb(static_cast<u16>(old), &o[0], &o[1], &o[2]);
  PixelToRgb(static_cast<u16>(colour), &c[0], &c[1], &c[2]);
  // Each channel is weighted by 255 - a and a but divided by 256, so results round down. With a =
  // 128, old 31 and colour 0, the channel becomes (127 * 31) >> 8 = 15.
  return RgbToPixel(((255 - a) * o[0] + a * c[0]) >> 8, ((255 - a) * o[1] + a * c[1]) >> 8,
                    ((255 - a) * o[2] + a * c[2]) >> 8);
}

// A run-coded stream decoded pixel by pixel from the code table (well-formed streams only).
std::vector<CodedPixel> DecodeReference(const std::vector<u8>& stream, int width, int height) {
  // Starting from CODED_CLEAR means skip codes, and rows that end early, need no writes of their
  // own.
  std::vector<CodedPixel> map(static_cast<size_t>(width) * height, CodedPixel{CODED_CLEAR, 0});
  size_t p = 0;
  // Each row begins with a header of one byte, or two when the top bit of the first is set. In the
  // hand-written streams below it gives the row's length in bytes, itself and the closing 0x00
  // included. Decoding runs straight through, so the value is not needed here.
  auto skipHeader = [&] { p += (stream.at(p) & 0x80) ? 2 : 1; };
  // The expectations record an overrun but do not stop the decoder, so the store needs its own
  // bounds test. Without the column test an overlong row would spill into the next one.
  auto put = [&](int row, int column, CodedPixel px) {
    EXPECT_LT(column, width);
    EXPECT_LT(row, height);
    if (column < width && row < height) map[static_cast<size_t>(row) * width + column] = px;
  };
  skipHeader();
  int row = 0, column = 0;
  while (p < stream.size()) {
    u8 code = stream[p++];
    // End of row. Another header follows even after the last row, which is why the streams below
    // finish with 0x00, 1, 0xC0.
    if (code == 0x00) {
      ++row;
      column = 0;
      skipHeader();
    } else if (code == 0xC0) {
      break;
    } else if (code > 0xC0) {
      // Skip codes keep their count in the low six bits: 0xC2 leaves two columns clear, and 0xFF
      // the maximum of 63.
      column += code & 0x3F;
    } else if (code < 0x80) {
      // Codes 0x01 to 0x7F are their own count, followed by one colour index per pixel.
      for (int i = 0; i < code; ++i) put(row, column++, {CODED_INDEX, stream.at(p++)});
    } else if (code < 0xA0) {
      // For 0x80 to 0x9F the low three bits are the count, with 0 meaning that the next byte holds
      // it, and the two bits above pick the shade table. 0x98 is binary 10011000: count in the
      // next byte, table 3. No bytes per pixel follow.
      int n = code & 7;
      if (n == 0) n = stream.at(p++);
      for (int i = 0; i < n; ++i) put(row, column++, {CODED_SHADE, static_cast<u8>((code >> 3) & 3)});
    } else {
      // For 0xA0 to 0xBF the low five bits are the count, again with 0 moving it to the next byte,
      // and one alpha byte per pixel follows. 0xA2 therefore reads two alpha bytes.
      int n = code & 0x1F;
      if (n == 0) n = stream.at(p++);
      for (int i = 0; i < n; ++i) put(row, column++, {CODED_ALPHA, stream.at(p++)});
    }
  }
  // Each row, the last included, closes with 0x00, so the counter ends at the height and not at
  // height - 1.
  EXPECT_EQ(row, height) << "rows in the stream";
  return map;
}

// One blitter call.
struct Call {
  // The target position of the frame's origin; the frame's own offsets are added to it.
  int x, y;
  // The clip box includes all four edges, so left 5 and right 15 allow eleven columns. It is
  // ignored when clipOn is 0.
  int clipOn, left, top, right, bottom;
  // The frame is shrunk by 2 to this power in both directions; 0 draws it at full size.
  int shift;
  bool checker;
  // For 8-bit targets just the low byte is used.
  u16 alpha;
  // The target's own bounds apply even with clipping off. Coordinates are i64, matching the
  // arithmetic the references use to place a pixel.
  bool Inside(const Canvas& c, i64 X, i64 Y) const {
    if (X < 0 || Y < 0 || X >= c.s.width || Y >= c.s.height) return false;
    return !clipOn || (X >= left && X <= right && Y >= top && Y <= bottom);
  }
};

// What a run-coded frame should leave on the canvas (shrunk when call.shift > 0).
void ReferenceCoded(const Surface& frame, const std::vector<CodedPixel>& map, const Call& call, bool shrunk,
                    bool checkered, const Colours& colours, Canvas* canvas) {
  int s = shrunk ? call.shift : 0;
  // A shrunk coded frame keeps the last pixel of each block: at shift 2 the mask is 3, so columns
  // 3, 7, 11 and so on survive. An incomplete block at the right or bottom edge gives nothing, so
  // a row of 37 yields 9 pixels. Raw frames sample the first pixel instead, so the two references
  // cannot share this step.
  int mask = (1 << s) - 1;
  u32 alpha = canvas->Eight() ? (call.alpha & 0xFF) : call.alpha;
  for (int r = 0; r < frame.height; ++r) {
    for (int c = 0; c < frame.width; ++c) {
      const CodedPixel& px = map[static_cast<size_t>(r) * frame.width + c];
      if (px.kind == CODED_CLEAR || (c & mask) != mask || (r & mask) != mask) continue;
      i64 X, Y;
      if (shrunk) {
        // The offset and the column are shifted separately and then added, because shifting their
        // sum could round differently. A negative offset rounds down: -7 >> 1 is -4.
        X = call.x + (frame.xOffset >> s) + (c >> s);
        Y = call.y + (frame.yOffset >> s) + (r >> s);
        // Shrunk, the checker pattern is tied to the frame's own cells, moves with the frame, and
        // applies to shade and alpha pixels too. Cells with an odd column plus row are kept.
        if (checkered && (((c >> s) + (r >> s)) & 1) == 0) continue;
      } else {
        X = call.x + frame.xOffset + c;
        Y = call.y + frame.yOffset + r;
        // At full size the pattern is tied to the target position and thins out literal pixels
        // alone; shade and alpha runs are drawn solid.
        if (call.checker && px.kind == CODED_INDEX && ((X + Y) & 1) == 0) continue;
      }
      if (!call.Inside(*canvas, X, Y)) continue;
      u32 old = canvas->Get(static_cast<int>(X), static_cast<int>(Y));
      u32 now = old;
      if (px.kind == CODED_INDEX) now = colours.Table(px.value);
      if (px.kind == CODED_SHADE) now = colours.Shade(px.value, old);
      // Without an alpha colour the pixel keeps its old value, since now was set to old above.
      if (px.kind == CODED_ALPHA && alpha != ALPHA_NONE) now = Blend(old, px.value, alpha);
      canvas->Set(static_cast<int>(X), static_cast<int>(Y), now);
    }
  }
}

// What a raw frame should leave on the canvas.
void ReferenceRaw(const Surface& frame, const Call& call, const Colours& colours, Canvas* canvas) {
  int s = call.shift;
  const u8* src = static_cast<const u8*>(frame.pixels);
  // The top left corner uses the shifted offsets, and the size below is rounded up so that a
  // partial block still gets a pixel: 37 columns at shift 2 become (36 >> 2) + 1 = 10.
  i64 x0 = call.x + (frame.xOffset >> s), y0 = call.y + (frame.yOffset >> s);
  i64 w = ((frame.width - 1) >> s) + 1, h = ((frame.height - 1) >> s) + 1;
  for (i64 j = 0; j < h; ++j) {
    for (i64 i = 0; i < w; ++i) {
      // The checker test below counts rows up from the frame's bottom, so its phase follows the
      // frame vertically and the target horizontally. On the bottom row the even X are written, on
      // the row above it the odd ones.
      i64 X = x0 + i, Y = y0 + j;
      if (!call.Inside(*canvas, X, Y)) continue;
      // Written when (column + rows from it to the frame's bottom) is odd.
      if (call.checker && ((X + (y0 + h - 1) - Y + 1) & 1) == 0) continue;
      // This takes the first pixel of each block. The largest column read is ((width - 1) >> s) <<
      // s, which cannot pass width - 1, so partial blocks stay within the row.
      u8 index = src[(j << s) * frame.width + (i << s)];
      // Transparency is decided on the index, before the colour table; an opaque index may well
      // map to a pixel value of 0.
      if ((frame.flags & SURF_KEY_ZERO) && index == 0) continue;
      canvas->Set(static_cast<int>(X), static_cast<int>(Y), colours.Table(index));
    }
  }
}

// Random pixels in runs: every kind, short and long runs, all four shade tables.
std::vector<CodedPixel> RandomPixels(std::mt19937& rng, int width, int height) {
  std::vector<CodedPixel> px(static_cast<size_t>(width) * height);
  size_t i = 0;
  while (i < px.size()) {
    // The kind is used as a plain number, so the coded kinds need the values 0 to 3 for each of
    // them to turn up.
    u8 kind = static_cast<u8>(rng() % 4);
    // One run in four may reach 300 pixels, more than a single code can count (63 for skips, 127
    // for literals, 255 through a count byte), so the encoder has to split runs. The short ones go
    // up to 9 and so cross the 3-bit limit of shade codes. Runs take no notice of row ends.
    size_t n = rng() % 4 == 0 ? 1 + rng() % 300 : 1 + rng() % 9;
    u8 shade = static_cast<u8>(rng() % 4);
    for (size_t k = 0; k < n && i < px.size(); ++k, ++i) {
      px[i].kind = kind;
      // One table for the whole run lets it be coded as a shade run, while literal and alpha
      // pixels vary. Clear pixels get a random value as well, which a stream cannot carry.
      px[i].value = kind == CODED_SHADE ? shade : static_cast<u8>(rng());
    }
  }
  return px;
}

// A frame record over bytes the caller keeps.
Surface FrameOver(std::vector<u8>& bytes, int kind, int width, int height, int xOffset, int yOffset, u8 flags) {
  Surface f = {};
  f.flags = flags;
  f.kind = kind;
  f.width = width;
  f.height = height;
  f.xOffset = xOffset;
  f.yOffset = yOffset;
  // The record borrows the vector's storage and takes its size now. After the vector grows, the
  // record must be built again.
  f.pixels = bytes.data();
  f.dataSize = static_cast<u32>(bytes.size());
  return f;
}

// The clip boxes tried around a frame's box on the target: none, containing
// it, cut on each side by an odd and an even amount, beside it, and the
// frame hanging off the target with no clip.
struct ClipCase {
  const char* name;
  // Positive dl and dt cut into the frame while positive dr and db widen the box, so a cut on the
  // right or bottom is negative: cutRight3 has dr = -3.
  int clipOn, dl, dt, dr, db;  // added to the frame box's edges
  // Replaces the left and right edges with a strip just past the frame's right side, where nothing
  // may be drawn.
  bool beside = false;
  // Moves the drawing position to negative coordinates, so the target's own edges do the cutting.
  bool offTarget = false;
};
// Cutting by both 2 and 3 on the left and top makes the first drawn pixel fall on either phase of
// the checker pattern.
const ClipCase kClipCases[] = {
    {"none", 0, 0, 0, 0, 0},          {"around", 1, -2, -2, 2, 2},     {"exact", 1, 0, 0, 0, 0},
    {"cutLeft3", 1, 3, -1, 1, 1},     {"cutLeft2", 1, 2, -1, 1, 1},    {"cutRight3", 1, -1, -1, -3, 1},
    {"cutTop3", 1, -1, 3, 1, 1},      {"cutTop2", 1, -1, 2, 1, 1},     {"cutBottom3", 1, -1, -1, 1, -3},
    {"cutAll", 1, 1, 1, -1, -1},      {"beside", 1, 0, 0, 0, 0, true}, {"offTarget", 0, 0, 0, 0, 0, false, true},
};

// These settings serve the failure message; the blitter itself is driven by Call.
struct BlitCase {
  bool eight;
  bool raw;
  int shift;
  bool checker;
  bool alphaNone;
  bool keyZero;  // raw frames: index 0 transparent
};

// Builds a label such as "16bit coded shift 2 checker clip cutLeft3", enough to find the failing
// combination inside the nested loops.
std::string CaseName(const BlitCase& c, const ClipCase& clip) {
  return std::string(c.eight ? "8bit" : "16bit") + (c.raw ? " raw" : " coded") + " shift " +
         std::to_string(c.shift) + (c.checker ? " checker" : "") + (c.alphaNone ? " alpha-none" : "") + (c.keyZero ? " key-zero" : "") + " clip " +
         clip.name;
}

// Calls the blitter DrawImage would pick for the case.
void CallBlitter(const Surface& frame, Canvas* canvas, const Call& call, const Colours& colours, bool raw,
                 bool checkeredMember) {
  const Surface* f = &frame;
  Surface* t = &canvas->s;
  // The blitters read this global, not an argument, so it is set around the call and cleared at
  // the end; left on, it would checker whatever is drawn next.
  gCheckerboard = call.checker ? 1 : 0;
  if (colours.eight_) {
    const u8* tb = colours.table8.data();
    u8 a = static_cast<u8>(call.alpha);
    // Exactly one of the five conditions holds for a given call. checkeredMember has no effect on
    // raw frames or at shift 0.
    if (raw && call.shift == 0) BlitRaw8(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb);
    if (raw && call.shift > 0)
      BlitRawShrunk8(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, call.shift);
    if (!raw && call.shift == 0)
      BlitCoded8(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, a);
    if (!raw && call.shift > 0 && checkeredMember)
      BlitCodedShrunkCheckered8(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, a,
                                call.shift);
    if (!raw && call.shift > 0 && !checkeredMember)
      BlitCodedShrunk8(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, a,
                       call.shift);
  } else {
    const u16* tb = colours.table16.data();
    u16 a = call.alpha;
    if (raw && call.shift == 0) BlitRaw16(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb);
    if (raw && call.shift > 0)
      BlitRawShrunk16(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, call.shift);
    if (!raw && call.shift == 0)
      BlitCoded16(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, a);
    if (!raw && call.shift > 0 && checkeredMember)
      BlitCodedShrunkCheckered16(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb,
                                 a, call.shift);
    if (!raw && call.shift > 0 && !checkeredMember)
      BlitCodedShrunk16(f, t, call.x, call.y, call.clipOn, call.left, call.top, call.right, call.bottom, tb, a,
                        call.shift);
  }
  gCheckerboard = 0;
}

// ------------------------------------------------------- blitters vs reference

TEST(Blitters, MatchTheReferenceRenderer) {
  // The fixed seed makes a failure repeatable.
  std::mt19937 rng(1234);
  struct Shape {
    int width, height, xOffset, yOffset;
  };
  // A wide frame whose rows need two-byte headers and long runs; a small odd one.
  const Shape shapes[] = {{260, 11, -7, 3}, {37, 23, 5, -6}};
  int compared = 0;
  for (bool eight : {false, true}) {
    // Built anew for each pixel size because its constructor switches the global pixel format,
    // which blending depends on.
    Colours colours(eight);
    for (const Shape& shape : shapes) {
      std::vector<CodedPixel> source = RandomPixels(rng, shape.width, shape.height);
      std::vector<u8> stream;
      ASSERT_TRUE(EncodeRunCodedFrame(source.data(), shape.width, shape.height, &stream));
      // The round trip is checked first. The blitters read the stream while ReferenceCoded reads
      // source, so a later mismatch can be laid on the blitter and not on the encoder.
      std::vector<CodedPixel> decoded = DecodeReference(stream, shape.width, shape.height);
      for (size_t i = 0; i < source.size(); ++i) {
        ASSERT_EQ(decoded[i].kind, source[i].kind) << "pixel " << i;
        // The value of a clear pixel is not part of the stream, so it is left out of the
        // comparison.
        if (source[i].kind != CODED_CLEAR) {
          ASSERT_EQ(decoded[i].value, source[i].value) << "pixel " << i;
        }
      }
      std::vector<u8> raw(static_cast<size_t>(shape.width) * shape.height);
      // About a fifth of the pixels are forced to index 0, to give the transparent-zero case
      // something to leave out.
      for (u8& v : raw) v = static_cast<u8>(rng() % 5 == 0 ? 0 : rng());
      for (bool isRaw : {false, true}) {
        for (int shift = 0; shift <= 3; ++shift) {
          for (bool checker : {false, true}) {
            // Raw frames take the second choice as index 0 transparent or not; the alpha colour is not theirs.
            for (bool second : {false, true}) {
              const bool alphaNone = !isRaw && second, keyZero = isRaw && second;
              BlitCase bc = {eight, isRaw, shift, checker, alphaNone, keyZero};
              u8 flags = static_cast<u8>(SURF_8BIT | (keyZero ? SURF_KEY_ZERO : 0));
              Surface frame = isRaw ? FrameOver(raw, SURF_RAW, shape.width, shape.height, shape.xOffset,
                                                shape.yOffset, flags)
                                    : FrameOver(stream, 1, shape.width, shape.height, shape.xOffset,
                                                shape.yOffset, flags);
              for (const ClipCase& cc : kClipCases) {
                // The target is large enough that at the position 20, 10 both shapes fit whole:
                // the wide one covers columns 13 to 272 at full size.
                Canvas before(300, 40, eight);
                before.Fill(rng);
                Call call = {};
                call.x = 20;
                call.y = 10;
                if (cc.offTarget) call.x = -11, call.y = -4;
                call.shift = shift;
                call.checker = checker;
                call.alpha = alphaNone ? ALPHA_NONE : static_cast<u16>(eight ? 77 : 0x1234);
                // The frame's box on the target, then the clip box around it.
                i64 left = call.x + (shape.xOffset >> shift), top = call.y + (shape.yOffset >> shift);
                // The box uses the same rounding up as ReferenceRaw. For the wide shape at shift
                // 3, left is 20 + (-7 >> 3) = 19 and right is 19 + (259 >> 3) = 51.
                i64 right = left + ((shape.width - 1) >> shift), bottom = top + ((shape.height - 1) >> shift);
                call.clipOn = cc.clipOn;
                call.left = static_cast<int>(left + cc.dl);
                call.top = static_cast<int>(top + cc.dt);
                call.right = static_cast<int>(right + cc.dr);
                call.bottom = static_cast<int>(bottom + cc.db);
                if (cc.beside) {
                  // Six columns, starting one past the frame's last.
                  call.left = static_cast<int>(right + 1);
                  call.right = call.left + 5;
                }
                for (bool checkeredMember : {false, true}) {
                  // The separate checkered blitters exist for shrunk coded frames alone; for the
                  // rest a second round would repeat the first.
                  if (checkeredMember && (isRaw || shift == 0)) continue;
                  Canvas got(300, 40, eight), want(300, 40, eight);
                  // Both canvases start from the same noise, since shade and alpha results depend
                  // on the old pixels.
                  got.CopyFrom(before);
                  want.CopyFrom(before);
                  CallBlitter(frame, &got, call, colours, isRaw, checkeredMember);
                  if (isRaw) {
                    ReferenceRaw(frame, call, colours, &want);
                  } else {
                    // The shrunk member hands over to the checkered one under gCheckerboard.
                    ReferenceCoded(frame, source, call, shift > 0, checkeredMember || call.checker, colours, &want);
                  }
                  // The whole canvas is compared, so a write outside the frame or the clip box
                  // fails as well as a wrong colour inside.
                  ASSERT_EQ(got.All(), want.All()) << CaseName(bc, cc) << (checkeredMember ? " (checkered member)" : "");
                  ++compared;
                }
              }
            }
          }
        }
      }
    }
  }
  // Guards against loops that quietly stop covering cases. As they stand they make 2112
  // comparisons: 192 raw and 336 coded for each of the two shapes and two pixel sizes.
  EXPECT_GT(compared, 500);
}

// ------------------------------------------------------- codes by hand

class HandStreams : public ::testing::Test {
 protected:
  HandStreams() : colours(false) {}
  Colours colours;
  Canvas canvas{16, 4, false};
  void SetUp() override {
    for (int y = 0; y < 4; ++y) {
      // Each column gets its own value, the same in all rows and at most 0x8410, so a test can
      // tell a pixel left alone from one shaded or written in the wrong column.
      for (int x = 0; x < 16; ++x) canvas.Set(x, y, 0x0841 * (x + 1));
    }
  }
  // The stream is taken by value, so it stays alive for the frame record that points into it. The
  // frame is drawn at 0, 0 with no offsets, which makes stream columns equal canvas columns.
  void Blit(std::vector<u8> stream, int width, int height, int clipOn, int left, int top, int right, int bottom,
            u16 alpha = ALPHA_NONE) {
    Surface f = FrameOver(stream, 1, width, height, 0, 0, SURF_8BIT);
    BlitCoded16(&f, &canvas.s, 0, 0, clipOn, left, top, right, bottom, colours.table16.data(), alpha);
  }
};

TEST_F(HandStreams, LiteralRunCutAtTheClipLeftSkipsItsFirstBytes) {
  // Skip 2, then a literal run of 6 starting 3 pixels left of clipLeft = 5.
  Blit({10, 0xC2, 6, 10, 11, 12, 13, 14, 15, 0x00, 1, 0xC0}, 8, 1, 1, 5, 0, 15, 3);
  for (int x = 0; x < 16; ++x) {
    // The literals 10 to 15 belong to columns 2 to 7. Clipping at 5 must drop three bytes as well
    // as three pixels, so column 5 shows index 13; a blitter that forgot the bytes would show 10
    // there.
    u32 want = (x >= 5 && x <= 7) ? colours.table16[10 + x - 2] : 0x0841u * (x + 1);
    EXPECT_EQ(canvas.Get(x, 0), want) << x;
  }
}

TEST_F(HandStreams, ShadeCodeWithItsCountInTheNextByte) {
  // 0x98: shade table 3, count in the next byte (4).
  Blit({4, 0x98, 4, 0x00, 1, 0xC0}, 4, 1, 0, 0, 0, 0, 0);
  for (int x = 0; x < 16; ++x) {
    u32 old = 0x0841u * (x + 1);
    // The result depends on the old pixel: column 1 held 0x1082 and becomes entry 0x1082 of table
    // 3.
    EXPECT_EQ(canvas.Get(x, 0), x < 4 ? colours.shade16[3][old] : old) << x;
  }
}

TEST_F(HandStreams, AlphaBytesZeroAndFull) {
  // The old pixels are pure green and the alpha colour is pure red, so any share of the old pixel
  // left behind would show in the green channel.
  canvas.Set(0, 0, RgbToPixel(0, 31, 0));
  canvas.Set(1, 0, RgbToPixel(0, 31, 0));
  u16 red = RgbToPixel(31, 0, 0);
  Blit({5, 0xA2, 0, 255, 0x00, 1, 0xC0}, 2, 1, 0, 0, 0, 0, 0, red);
  EXPECT_EQ(canvas.Get(0, 0), red);                    // 0: exactly the colour
  EXPECT_EQ(canvas.Get(1, 0), RgbToPixel(30, 0, 0));   // 255: 255/256 of the colour, nothing of the old
}

TEST_F(HandStreams, AlphaRunsWithoutAColourLeaveThePixels) {
  std::vector<u32> before = canvas.All();
  Blit({5, 0xA2, 0, 255, 0x00, 1, 0xC0}, 2, 1, 0, 0, 0, 0, 0, ALPHA_NONE);
  EXPECT_EQ(canvas.All(), before);
}

TEST_F(HandStreams, AStreamSaysMoreThanTheFrameHolds) {
  std::vector<u32> before = canvas.All();
  // A 3 x 2 frame whose first row holds 8 pixels and whose stream has a third row.
  Blit({11, 8, 1, 2, 3, 4, 5, 6, 7, 8, 0x00, 4, 0x01, 9, 0x00, 4, 0x01, 7, 0x00, 1, 0xC0}, 3, 2, 0, 0, 0, 0, 0);
  // A literal run of 127 with one byte left in the stream.
  Blit({2, 0x7F, 4}, 3, 2, 0, 0, 0, 0, 0);
  for (int y = 0; y < 4; ++y) {
    for (int x = 0; x < 16; ++x) {
      u32 want = before[y * 16 + x];
      // The first stream's row of eight is cut at the frame width, leaving indexes 1 to 3 in row
      // 0.
      if (y == 0 && x < 3) want = colours.table16[x + 1];
      // The second stream is drawn later and overwrites one pixel: its run claims 127 literals,
      // but the single byte present is used and the run ends there. This line has to follow the
      // one above to replace its value.
      if (y == 0 && x == 0) want = colours.table16[4];
      // The 9 lands on row 1 because the surplus pixels of row 0 were dropped and not carried
      // over. The third row, with its 7, lies below the frame and must not appear.
      if (y == 1 && x == 0) want = colours.table16[9];
      EXPECT_EQ(canvas.Get(x, y), want) << x << "," << y;
    }
  }
}

// ------------------------------------------------------- malformed streams

TEST(Blitters, MalformedStreamsStayInsideTheFrameAndTheirBytes) {
  std::mt19937 rng(99);
  for (bool eight : {false, true}) {
    Colours colours(eight);
    for (int iteration = 0; iteration < 3000; ++iteration) {
      int width = 1 + rng() % 40, height = 1 + rng() % 20;
      std::vector<u8> bytes;
      if (iteration % 2 == 0) {
        // Random bytes, biased toward codes that matter.
        size_t n = rng() % 120;
        for (size_t i = 0; i < n; ++i) {
          static const u8 kCommon[] = {0x00, 0x01, 0x7F, 0x80, 0x98, 0xA0, 0xBF, 0xC0, 0xFF, 0x81, 0x3F};
          // One byte in three comes from the list of run limits, count-in-next-byte codes and
          // terminators.
          bytes.push_back(rng() % 3 ? static_cast<u8>(rng()) : kCommon[rng() % sizeof kCommon]);
        }
      } else {
        // A valid stream of another size, cut and with bytes changed.
        int w2 = 1 + rng() % 60, h2 = 1 + rng() % 25;
        // The stream's size is chosen apart from the frame's, so rows may be too long or too short
        // and there may be too many or too few of them.
        std::vector<CodedPixel> px = RandomPixels(rng, w2, h2);
        ASSERT_TRUE(EncodeRunCodedFrame(px.data(), w2, h2, &bytes));
        for (int k = rng() % 4; k > 0 && !bytes.empty(); --k) bytes[rng() % bytes.size()] = static_cast<u8>(rng());
        // Cuts the stream anywhere, from nothing at all to its full length.
        bytes.resize(rng() % (bytes.size() + 1));
      }
      // The stream sits in a block of exactly its size, so a read past it is caught.
      std::unique_ptr<u8[]> exact(new u8[bytes.size()]);
      // An empty vector may give a null data pointer, which memcpy must not be handed even for
      // zero bytes. The checks below look at written pixels alone, so a read past the block shows
      // only under a memory checker.
      if (!bytes.empty()) memcpy(exact.get(), bytes.data(), bytes.size());
      Surface frame = {};
      frame.flags = SURF_8BIT;
      frame.kind = 1;
      frame.width = width;
      frame.height = height;
      frame.xOffset = static_cast<int>(rng() % 21) - 10;
      frame.yOffset = static_cast<int>(rng() % 21) - 10;
      frame.pixels = exact.get();
      frame.dataSize = static_cast<u32>(bytes.size());
      int shift = rng() % 4;
      Call call = {};
      call.x = static_cast<int>(rng() % 50) - 10;
      call.y = static_cast<int>(rng() % 30) - 10;
      call.clipOn = rng() % 2;
      call.left = static_cast<int>(rng() % 40) - 5;
      call.top = static_cast<int>(rng() % 30) - 5;
      // The right and bottom edges are never before the left and top, so the box holds at least
      // one pixel, though it may lie partly or wholly off the canvas.
      call.right = call.left + static_cast<int>(rng() % 40);
      call.bottom = call.top + static_cast<int>(rng() % 30);
      call.shift = shift;
      call.checker = rng() % 2;
      call.alpha = static_cast<u16>(rng());
      Canvas canvas(48, 32, eight);
      canvas.Fill(rng);
      std::vector<u32> before = canvas.All();
      CallBlitter(frame, &canvas, call, colours, false, rng() % 2);
      // A damaged stream has no defined picture, so pixels inside the shrunk and clipped frame may
      // hold anything. The rule tested is that all others keep their old value.
      i64 left = call.x + (frame.xOffset >> shift), top = call.y + (frame.yOffset >> shift);
      i64 right = left + ((width - 1) >> shift), bottom = top + ((height - 1) >> shift);
      for (int y = 0; y < 32; ++y) {
        for (int x = 0; x < 48; ++x) {
          bool inFrame = x >= left && x <= right && y >= top && y <= bottom && call.Inside(canvas, x, y);
          if (!inFrame) {
            ASSERT_EQ(canvas.Get(x, y), before[y * 48 + x]) << "iteration " << iteration << " at " << x << "," << y;
          }
        }
      }
    }
  }
}

TEST(Blitters, RawFramesShorterThanTheirSizeDrawNothing) {
  Colours colours(false);
  // A 4 x 3 frame needs 12 bytes. With 11 the whole frame is refused; it is not drawn up to the
  // missing pixel.
  std::vector<u8> bytes(11, 5);
  Surface frame = FrameOver(bytes, SURF_RAW, 4, 3, 0, 0, SURF_8BIT);
  Canvas canvas(8, 8, false);
  std::vector<u32> before = canvas.All();
  BlitRaw16(&frame, &canvas.s, 0, 0, 0, 0, 0, 0, 0, colours.table16.data());
  EXPECT_EQ(canvas.All(), before);
  bytes.push_back(5);
  // push_back may move the storage, and the old record still holds the size 11, so the frame is
  // built again.
  frame = FrameOver(bytes, SURF_RAW, 4, 3, 0, 0, SURF_8BIT);
  BlitRaw16(&frame, &canvas.s, 0, 0, 0, 0, 0, 0, 0, colours.table16.data());
  // The last pixel proves that the complete frame was drawn.
  EXPECT_EQ(canvas.Get(3, 2), colours.table16[5]);
}

TEST(Blitters, TargetsOfTheOtherPixelSizeAreLeftAlone) {
  Colours colours(false);
  std::vector<u8> bytes(4, 5);
  Surface frame = FrameOver(bytes, SURF_RAW, 2, 2, 0, 0, SURF_8BIT);
  // Writing 16-bit pixels here would run past the end of a buffer with one byte per pixel, so the
  // blitter has to check the target's pixel size before drawing.
  Canvas eight(4, 4, true);
  std::vector<u32> before = eight.All();
  BlitRaw16(&frame, &eight.s, 0, 0, 0, 0, 0, 0, 0, colours.table16.data());
  EXPECT_EQ(eight.All(), before);
}

// ------------------------------------------------------- DrawImage

// Solid frames told apart by their colour index; shade table 0 adds one to a pixel.
class DrawImageTest : public ::testing::Test {
 protected:
  DrawImageTest() : colours(false) {}
  void SetUp() override {
    // Index i draws as 0x100 + i, which is never the background's 0 and which Rows can turn back
    // into a digit.
    for (int i = 0; i < 256; ++i) colours.table16[i] = static_cast<u16>(0x100 + i);
    for (int p = 0; p < 65536; ++p) colours.shade16[0][p] = static_cast<u16>(p + 1);
    set.tableCount = 1;
    // Filling with 0xFF bytes makes each slot -1, meaning no table; the next line then gives slot
    // 16, the default of Draw, table 0.
    memset(set.slotMap, -1, sizeof set.slotMap);
    set.slotMap[16] = 0;
    set.tablePixelBytes = 2;
    // The set borrows the vector's storage, and TearDown takes the pointer away before either of
    // them is destroyed.
    set.tables = colours.table16.data();
    // Ticks, pass flags, hit-test depth and changed area are globals, so each test starts from
    // known values and TearDown switches the modes off again.
    gAnimTick = gPrevAnimTick = 0;
    gAnimationPass = gMeasureOnly = gClipToChangedArea = 0;
    gHitTestDepth = 0;
    // An empty area is written inside out, with left and top large and right and bottom -1, so the
    // first box measured replaces all four edges.
    gChangedArea = {10000, 10000, -1, -1};
  }
  void TearDown() override {
    set.tables = nullptr;
    DestroyImageBank(bank);
    gAnimTick = gPrevAnimTick = 0;
    gAnimationPass = gMeasureOnly = gClipToChangedArea = 0;
    gHitTestDepth = 0;
  }

  static ImageFrameSource Solid(int width, int height, u8 index, int x = 0, int y = 0, int zoom = 0, bool raw = true) {
    std::vector<u8> pixels(static_cast<size_t>(width) * height, index);
    // The raw form ends here. Otherwise the same picture is built as literal pixels of a run-coded
    // frame.
    if (raw) return MakeRawFrame(pixels.data(), width, height, x, y, false, zoom);
    ImageFrameSource f;
    std::vector<CodedPixel> px(pixels.size(), CodedPixel{CODED_INDEX, index});
    EXPECT_TRUE(MakeCodedFrame(px.data(), width, height, x, y, zoom, &f));
    return f;
  }
  static ImageFrameSource Coded(const std::vector<CodedPixel>& px, int width, int height) {
    ImageFrameSource f;
    EXPECT_TRUE(MakeCodedFrame(px.data(), width, height, 0, 0, 0, &f));
    return f;
  }
  // An entry whose every zoom level uses sequence `base` for layer 0 and `top` for layer 1.
  static ImageEntrySource Entry(int flags, std::vector<ImageSequenceSource> sequences, int base = 0, int top = 0) {
    ImageEntrySource e;
    e.flags = flags;
    e.sequences = std::move(sequences);
    for (auto& z : e.sequenceIndex) {
      z[0] = base;
      z[1] = top;
    }
    return e;
  }
  // Entries go through the encoder and the parser, so the tests draw from a bank made of file
  // bytes. The bank is kept for TearDown to destroy, which allows one Load per test; the result is
  // entry 0, and tests fetch the others from bank.
  ImageEntry* Load(std::vector<ImageEntrySource> entries) {
    std::vector<u8> bytes;
    std::string error;
    EXPECT_TRUE(EncodeImageBank(entries, &bytes, &error)) << error;
    char fault[200];
    bank = ParseImageBank(bytes.data(), bytes.size(), fault, sizeof fault);
    EXPECT_NE(bank, nullptr) << fault;
    // Every entry shares the fixture's palette set, so a test that changes set affects all of
    // them.
    for (int e = 0; e < bank->entryCount; ++e) bank->entries[e].paletteSet = &set;
    return bank->GetEntry(0);
  }
  void Draw(ImageEntry* e, int x, int y, int layerMask, int zoom = 0, u16 alpha = ALPHA_NONE, int slot = 16) {
    // The clip box covers the whole 40 x 20 canvas, with its last column and row included.
    DrawImage(e, &canvas.s, x, y, 1, 0, 0, 39, 19, slot, zoom, layerMask, alpha);
  }
  // The rows of the canvas as text: '.' background, else the drawn value - 0x100 as a digit or letter.
  std::vector<std::string> Rows(int width = 12, int height = 6) {
    std::vector<std::string> rows;
    for (int y = 0; y < height; ++y) {
      std::string row;
      for (int x = 0; x < width; ++x) {
        u32 v = canvas.Get(x, y);
        // Values 0x100 to 0x109 print as the digits 0 to 9, and any other value but 0 prints as
        // '?'. The tests therefore use small colour indexes.
        row += v == 0 ? '.' : v >= 0x100 && v < 0x10A ? static_cast<char>('0' + v - 0x100) : '?';
      }
      rows.push_back(row);
    }
    return rows;
  }
  using Rows_ = std::vector<std::string>;

  Colours colours;
  PaletteSet set;
  ImageBank* bank = nullptr;
  Canvas canvas{40, 20, false};
};

TEST_F(DrawImageTest, AnimatedSequencesDrawTheTickFrameOverFrameZero) {
  ImageSequenceSource seq;
  seq.frames = {Solid(4, 2, 1), Solid(2, 1, 2), Solid(3, 1, 3)};
  // Four ticks map to frames 0, 0, 1 and 2. At tick 3 frame 2 covers three pixels of the top row,
  // and the rest of frame 0 shows around it.
  seq.ticks = {0, 0, 1, 2};
  ImageEntry* e = Load({Entry(LAYER_BASE, {seq})});
  gAnimTick = 3;
  Draw(e, 0, 0, 3);
  EXPECT_EQ(Rows(5, 3), (Rows_{"3331.", "1111.", "....."}));
  memset(canvas.s.pixels, 0, canvas.s.dataSize);
  gAnimTick = 9;  // 9 mod 4 = 1: frame 0
  Draw(e, 0, 0, 3);
  EXPECT_EQ(Rows(5, 3), (Rows_{"1111.", "1111.", "....."}));
  EXPECT_EQ(GetImageFrame(e, 0, 0, 9)->width, 4);
  EXPECT_EQ(GetImageFrame(e, 0, 0, 3)->width, 3);
}

TEST_F(DrawImageTest, TheAnimationPassDrawsOnlyChangedFrames) {
  ImageSequenceSource anim, still;
  anim.frames = {Solid(4, 2, 1), Solid(2, 1, 2), Solid(3, 1, 3)};
  anim.ticks = {0, 0, 1, 2};
  still.frames = {Solid(2, 2, 4)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {anim}), Entry(LAYER_BASE, {still})});
  gAnimationPass = 1;
  // Tick 2 shows frame 1 and tick 3 frame 2, so the image has changed. The pass draws the new
  // frame alone, without frame 0 under it, which is why the second row stays empty.
  gPrevAnimTick = 2;
  gAnimTick = 3;
  Draw(e, 0, 0, 3);
  EXPECT_EQ(Rows(5, 2), (Rows_{"333..", "....."}));
  memset(canvas.s.pixels, 0, canvas.s.dataSize);
  gPrevAnimTick = 4;  // frame 0 at both ticks
  gAnimTick = 5;
  Draw(e, 0, 0, 3);
  Draw(bank->GetEntry(1), 6, 0, 3);  // one frame: never animated
  EXPECT_EQ(Rows(8, 2), (Rows_{"........", "........"}));
}

TEST_F(DrawImageTest, LayersByMaskAndFlags) {
  ImageSequenceSource base, top;
  base.frames = {Solid(3, 1, 1)};
  // The offset of 1 puts the top layer in the second column, so the two layers can be told apart
  // in one row.
  top.frames = {Solid(1, 1, 2, 1)};
  ImageEntry* e = Load({Entry(LAYER_BASE | LAYER_TOP, {base, top}, 0, 1)});
  Draw(e, 0, 0, LAYER_BASE);
  Draw(e, 0, 1, LAYER_TOP);
  Draw(e, 0, 2, LAYER_BASE | LAYER_TOP);
  EXPECT_EQ(Rows(4, 3), (Rows_{"111.", ".2..", "121."}));
  memset(canvas.s.pixels, 0, canvas.s.dataSize);
  e->flags = LAYER_TOP;  // layer 0 absent from the image: the mask alone does not draw it
  Draw(e, 0, 0, LAYER_BASE | LAYER_TOP);
  EXPECT_EQ(Rows(4, 1), (Rows_{".2.."}));
}

TEST_F(DrawImageTest, ATopLayerSharingTheBaseSequenceIsDrawnOnce) {
  ImageSequenceSource shade;
  // Shading is used because drawing it twice can be seen: the background 0 would become 2. A solid
  // frame would look the same either way.
  shade.frames = {Coded({{CODED_SHADE, 0}, {CODED_SHADE, 0}}, 2, 1)};
  ImageEntry* e = Load({Entry(LAYER_BASE | LAYER_TOP, {shade}, 0, 0)});
  Draw(e, 0, 0, LAYER_BASE | LAYER_TOP);
  EXPECT_EQ(canvas.Get(0, 0), 1u);  // shaded once: 0 + 1
  EXPECT_EQ(canvas.Get(1, 0), 1u);
  Draw(e, 0, 1, LAYER_TOP);  // asked alone, the top layer draws
  EXPECT_EQ(canvas.Get(0, 1), 1u);
}

TEST_F(DrawImageTest, CheckerboardUnlessHitTesting) {
  ImageSequenceSource seq;
  // A coded frame of literal pixels, so the full-size rule applies: positions with an even X + Y
  // are left out, starting with 0, 0.
  seq.frames = {Solid(4, 2, 1, 0, 0, 0, false)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {seq})});
  Draw(e, 0, 0, LAYER_BASE | DRAW_CHECKERED);
  EXPECT_EQ(Rows(5, 2), (Rows_{".1.1.", "1.1.."}));
  EXPECT_EQ(gCheckerboard, 0) << "holds for one call only";
  // While a hit test is under way the frame is drawn solid, so no covered pixel falls into a gap
  // of the pattern.
  gHitTestDepth = 1;
  Draw(e, 0, 2, 7);
  EXPECT_EQ(Rows(5, 4)[2], "1111.");
}

TEST_F(DrawImageTest, FinerFramesShrinkAndCoarserOnesDoNot) {
  std::vector<u8> pixels(8 * 4);
  // Numbers the 2 x 2 blocks 1 to 8, so halving yields each number once. Column 5 of row 2 gives 1
  // + 2 + 4 = 7.
  for (int i = 0; i < 32; ++i) pixels[i] = static_cast<u8>(1 + (i % 8) / 2 + (i / 8) / 2 * 4);
  ImageSequenceSource fine, coarse;
  fine.frames = {MakeRawFrame(pixels.data(), 8, 4, 0, 0, false, 0)};
  coarse.frames = {MakeRawFrame(pixels.data(), 8, 4, 0, 0, false, 3)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {fine}), Entry(LAYER_BASE, {coarse})});
  Draw(e, 0, 0, 1, 1);  // zoom 1 of a zoom-0 frame: half size, the first pixel of each block
  EXPECT_EQ(Rows(9, 2), (Rows_{"1234.....", "5678....."}));
  memset(canvas.s.pixels, 0, canvas.s.dataSize);
  Draw(bank->GetEntry(1), 0, 0, 1, 1);  // a frame of zoom 3 at zoom 1: drawn as it is
  EXPECT_EQ(Rows(9, 4)[0], "11223344.");
  EXPECT_EQ(Rows(9, 4)[3], "55667788.");
}

TEST_F(DrawImageTest, MeasureOnlyGrowsTheChangedAreaByTheShrunkBox) {
  ImageSequenceSource seq;
  seq.frames = {Solid(10, 6, 1, -5, 2)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {seq})});
  gMeasureOnly = 1;
  DrawImage(e, &canvas.s, 100, 50, 0, 0, 0, 0, 0, 16, 1, 3, ALPHA_NONE);
  // At zoom 1 the zoom-0 frame is halved. Left is 100 + (-5 >> 1) = 97 and ten columns become
  // five, ending at 101; top is 50 + 1 = 51 and six rows become three, ending at 53.
  EXPECT_EQ(gChangedArea.left, 97);
  EXPECT_EQ(gChangedArea.right, 101);
  EXPECT_EQ(gChangedArea.top, 51);
  EXPECT_EQ(gChangedArea.bottom, 53);
  EXPECT_EQ(Rows(), Rows_(6, "............"));
}

TEST_F(DrawImageTest, FrameZoomLevelsFarFromTheRequestedOne) {
  // Zoom levels are i32 in the file: a frame "drawn for" level -2^31 is
  // shrunk as far as a frame can be, one of level 2^31 - 1 not at all.
  ImageSequenceSource far, coarse;
  far.frames = {Solid(8, 4, 1, 0, 0, INT32_MIN)};
  coarse.frames = {Solid(3, 1, 2, 0, 0, INT32_MAX)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {far}), Entry(LAYER_BASE, {coarse})});
  // The difference between 5 and -2^31 does not fit in 32 bits, so the shrink must be worked out
  // without overflow and held to a limit. The 8 x 4 frame ends up as a single pixel at 1, 1.
  Draw(e, 1, 1, 1, 5);
  Draw(bank->GetEntry(1), 0, 3, 1, 5);
  EXPECT_EQ(Rows(4, 4), (Rows_{"....", ".1..", "....", "222."}));
  gMeasureOnly = 1;
  DrawImage(e, &canvas.s, 10, 10, 0, 0, 0, 0, 0, 16, 2, 3, ALPHA_NONE);
  EXPECT_EQ(gChangedArea.left, 10);
  EXPECT_EQ(gChangedArea.right, 10);
}

TEST_F(DrawImageTest, ClipsToTheChangedAreaAndRefusesEmptyBoxes) {
  ImageSequenceSource seq;
  seq.frames = {Solid(6, 3, 1)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {seq})});
  gClipToChangedArea = 1;
  // The edges are left, top, right and bottom, all included: columns 2 to 4 and rows 1 to 5.
  gChangedArea = {2, 1, 4, 5};
  DrawImage(e, &canvas.s, 0, 0, 0, 0, 0, 0, 0, 16, 0, 1, ALPHA_NONE);  // no clip of its own
  EXPECT_EQ(Rows(7, 3), (Rows_{".......", "..111..", "..111.."}));
  memset(canvas.s.pixels, 0, canvas.s.dataSize);
  // The two boxes are intersected, columns 3 to 9 with 2 to 4, which leaves 3 and 4.
  DrawImage(e, &canvas.s, 0, 0, 1, 3, 0, 9, 9, 16, 0, 1, ALPHA_NONE);  // both boxes
  EXPECT_EQ(Rows(7, 3), (Rows_{".......", "...11..", "...11.."}));
  gClipToChangedArea = 0;
  memset(canvas.s.pixels, 0, canvas.s.dataSize);
  DrawImage(e, &canvas.s, 0, 0, 0, 5, 0, 4, 9, 16, 0, 1, ALPHA_NONE);  // right < left, clipping off
  // The same inside-out box is tried while measuring, and the changed area has to stay empty.
  gMeasureOnly = 1;
  gChangedArea = {10000, 10000, -1, -1};
  DrawImage(e, &canvas.s, 0, 0, 0, 5, 0, 4, 9, 16, 0, 1, ALPHA_NONE);
  EXPECT_EQ(Rows(7, 3), Rows_(3, "......."));
  EXPECT_EQ(gChangedArea.right, -1);
}

TEST_F(DrawImageTest, DegenerateImagesDrawSafely) {
  ImageSequenceSource noTicks, empty, wide;
  // The widths 2, 3 and 4 reveal which frame was picked.
  noTicks.frames = {Solid(2, 1, 1), Solid(3, 1, 2), Solid(4, 1, 3)};
  noTicks.ticks = {2};  // three frames, one tick: no table
  ImageFrameSource sixteen = Solid(2, 1, 5);
  sixteen.flags = 0;  // 16-bit pixels
  // Two pixels of two bytes each, to agree with the 16-bit flag setting.
  sixteen.data.resize(4);
  wide.frames = {sixteen};
  std::vector<ImageEntrySource> entries = {Entry(LAYER_BASE, {noTicks}), Entry(LAYER_BASE, {empty}),
                                           Entry(LAYER_BASE, {wide})};
  ImageEntry* e = Load(entries);
  for (int tick : {0, 1, 2, 7}) {
    gAnimTick = tick;
    Draw(e, 0, 0, 3);
    EXPECT_EQ(Rows(5, 1)[0], "11...") << tick;
    EXPECT_EQ(GetImageFrame(e, 0, 0, tick)->width, 2);
  }
  // Ticks 0 and 1 both give frame 0, so the pass finds no change to draw. This call and the
  // refused ones after it all aim at row 1, so one look at that row covers them.
  gAnimationPass = 1;
  gPrevAnimTick = 0;
  gAnimTick = 1;
  Draw(e, 0, 1, 3);
  gAnimationPass = 0;
  Draw(bank->GetEntry(1), 0, 1, 3);       // no frames
  Draw(bank->GetEntry(2), 0, 1, 3);       // 16-bit frame: never drawn
  Draw(e, 0, 1, 3, 6);                    // no such zoom level
  Draw(e, 0, 1, 3, 0, ALPHA_NONE, 17);    // slot without a table
  EXPECT_EQ(Rows(5, 2)[1], ".....");
  EXPECT_EQ(GetImageFrame(bank->GetEntry(1), 0, 0, 0), nullptr);
  // A 16-bit frame is never drawn, but measured like any other.
  gChangedArea = {10000, 10000, -1, -1};
  gMeasureOnly = 1;
  Draw(bank->GetEntry(2), 4, 1, 3);
  EXPECT_EQ(gChangedArea.left, 4);
  EXPECT_EQ(gChangedArea.right, 5);
  EXPECT_EQ(gChangedArea.top, 1);
  EXPECT_EQ(gChangedArea.bottom, 1);
  EXPECT_EQ(Rows(7, 2)[1], ".......");
}

TEST_F(DrawImageTest, NoPaletteTableNoDrawing) {
  ImageSequenceSource seq;
  seq.frames = {Solid(2, 1, 1)};
  ImageEntry* e = Load({Entry(LAYER_BASE, {seq})});
  e->paletteSet = nullptr;
  Draw(e, 0, 0, 3);
  e->paletteSet = &set;
  // Reading byte entries as 16-bit ones would give wrong colours and run past the table, so the
  // entry size has to match the display.
  set.tablePixelBytes = 1;  // a table converted for the 256-colour display
  Draw(e, 0, 0, 3);
  EXPECT_EQ(Rows(3, 1)[0], "...");
  set.tablePixelBytes = 2;
  // The slot is mapped, but to table 3 of a set that has one; the index must be checked against
  // tableCount before use.
  set.slotMap[16] = 3;  // mapped past the table count
  Draw(e, 0, 0, 3);
  EXPECT_EQ(Rows(3, 1)[0], "...");
}

TEST_F(DrawImageTest, AlphaColourOfTheCaller) {
  ImageSequenceSource glyph;
  // Coverage runs the other way from what the stream holds at its ends: 0 is transparent and 255
  // is solid colour.
  std::vector<u8> coverage = {255, 0, 255};
  ImageFrameSource f;
  f.kind = RUN_CODED_KIND;
  f.width = 3;
  f.height = 1;
  ASSERT_TRUE(EncodeRunCodedAlpha(coverage.data(), 3, 1, &f.data));
  glyph.frames = {f};
  ImageEntry* e = Load({Entry(LAYER_BASE, {glyph})});
  Draw(e, 0, 0, 1, 0, 0x0105);
  // The colour comes back exactly. Through alpha byte 255 its blue of 5 would have become (255 *
  // 5) >> 8 = 4, so full coverage must be stored as alpha byte 0.
  EXPECT_EQ(Rows(4, 1)[0], "5.5.");
  Draw(e, 0, 1, 1, 0, ALPHA_NONE);
  EXPECT_EQ(Rows(4, 2)[1], "....");
}

TEST(DrawImage8, DrawsThroughByteTables) {
  Colours colours(true);
  PaletteSet set;
  set.tableCount = 1;
  // All slots lead to table 0, so the slot passed below does not matter.
  memset(set.slotMap, 0, sizeof set.slotMap);
  // One byte per entry, to match the 8-bit display state that Colours has set.
  set.tablePixelBytes = 1;
  set.tables = colours.table8.data();
  std::vector<u8> pixels = {1, 2, 3, 4};
  ImageEntrySource e;
  e.flags = LAYER_BASE;
  e.sequences.resize(1);
  e.sequences[0].frames = {MakeRawFrame(pixels.data(), 4, 1, 0, 0, false)};
  std::vector<u8> bytes;
  std::string error;
  ASSERT_TRUE(EncodeImageBank({e}, &bytes, &error)) << error;
  ImageBank* bank = ParseImageBank(bytes.data(), bytes.size(), nullptr, 0);
  ASSERT_NE(bank, nullptr);
  bank->entries[0].paletteSet = &set;
  Canvas canvas(6, 1, true);
  memset(canvas.s.pixels, 0, 6);
  // Drawn at x = 1 so that column 0 can show nothing was written to the left of the frame.
  DrawImage(bank->GetEntry(0), &canvas.s, 1, 0, 0, 0, 0, 0, 0, 16, 0, 3, ALPHA_NONE);
  for (int x = 1; x <= 4; ++x) EXPECT_EQ(canvas.Get(x, 0), colours.table8[pixels[x - 1]]);
  EXPECT_EQ(canvas.Get(0, 0), 0u);
  // The table belongs to colours, so the set gives up the pointer before it goes out of scope.
  set.tables = nullptr;
  DestroyImageBank(bank);
}

}  // namespace
