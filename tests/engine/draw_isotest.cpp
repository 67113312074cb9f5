// Every drawing primitive at both pixel sizes against small expected pixel
// arrays: '.' is the background, '#' the drawn value, other letters as noted.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <functional>
#include <map>
#include <string>
#include <vector>

#include "engine/image_bank.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "graphics_fakes.h"

namespace {

using Rows = std::vector<std::string>;

// A surface the test owns.
struct Canvas {
  Surface s = {};
  // Allocates the pixels and sets them one by one, so that no drawing function under test is
  // needed to prepare a canvas.
  Canvas(int w, int h, int eightBit, u32 fill) {
    InitSurface(&s, SURF_RAW, w, h, eightBit);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) Set(x, y, fill);
    }
  }
  ~Canvas() { FreeSurfacePixels(&s); }
  // The destructor frees the pixels, so a copy would free them a second time.
  Canvas(const Canvas&) = delete;
  Canvas& operator=(const Canvas&) = delete;
  // Lets a test write &canvas where a drawing function wants a Surface*. The address of the Canvas
  // itself cannot be had with a plain & any more.
  Surface* operator&() { return &s; }
  u32 Get(int x, int y) const { return Get(&s, x, y); }
  void Set(int x, int y, u32 v) { Set(&s, x, y, v); }
  // Rows follow each other without padding, so pixel (x, y) is element y * width + x, of one or
  // two bytes by the surface's flag. There is no range check: the caller keeps x and y inside the
  // surface.
  static u32 Get(const Surface* s, int x, int y) {
    return (s->flags & SURF_8BIT) ? static_cast<u8*>(s->pixels)[y * s->width + x]
                                  : static_cast<u16*>(s->pixels)[y * s->width + x];
  }
  static void Set(Surface* s, int x, int y, u32 v) {
    if (s->flags & SURF_8BIT) {
      static_cast<u8*>(s->pixels)[y * s->width + x] = static_cast<u8>(v);
    } else {
      static_cast<u16*>(s->pixels)[y * s->width + x] = static_cast<u16>(v);
    }
  }
};

// Runs each drawing test at both pixel sizes. The parameter is the number of bytes per pixel, 1 or
// 2, and is also used as a factor when buffers are cleared.
class DrawTest : public ::testing::TestWithParam<int> {
 protected:
  void SetUp() override {
    // The drawing code works from global modes, palette and screen. They are reset before and
    // after each test so that nothing carries over into the next one.
    gfx::Reset();
    eight = GetParam() == 1;
    gEightBitMode = eight;
    if (eight) {
      // Grey palette: index g (0..31) shows grey g; every colour maps to the index of its red.
      gPalette = static_cast<u8*>(calloc(768, 1));
      gRgbToIndex = static_cast<u8*>(malloc(32768));
      for (int g = 0; g < 32; ++g) memset(gPalette + 3 * g, g * 8, 3);
      // The table is indexed by a 15-bit colour with red in the top five bits, so i >> 10 is the
      // red level from 0 to 31. Grey(g) thus becomes index g, and PixelToRgb can turn it back.
      for (int i = 0; i < 32768; ++i) gRgbToIndex[i] = static_cast<u8>(i >> 10);
      gPixelFormat = PIXFMT_INDEXED;
    } else {
      gPixelFormat = PIXFMT_565;
    }
    background = V(0x11, 0x1111);
    colour = V(0x2A, 0xABCD);
  }
  void TearDown() override { gfx::Reset(); }

  // Picks the value for the pixel size being tested, so one expected picture serves both sizes.
  u32 V(u32 at8, u32 at16) const { return eight ? at8 : at16; }
  u32 Grey(int g) const { return RgbToPixel(g, g, g); }

  // The surface drawn as rows of legend characters ('?' for anything else).
  Rows Render(const Surface* s, std::map<u32, char> legend = {}) const {
    // emplace leaves an entry alone that is already there, so a test's own letter for one of these
    // two values takes precedence over '.' or '#'.
    legend.emplace(background, '.');
    legend.emplace(colour, '#');
    Rows out;
    for (int y = 0; y < s->height; ++y) {
      std::string row;
      for (int x = 0; x < s->width; ++x) {
        // Values missing from the legend appear as '?', so a wrong pixel spoils the picture
        // instead of passing for background.
        auto it = legend.find(Canvas::Get(s, x, y));
        row += it == legend.end() ? '?' : it->second;
      }
      out.push_back(row);
    }
    return out;
  }
  // Grey levels (the red component) of every pixel.
  std::vector<std::vector<int>> Greys(const Surface* s) const {
    // Red alone is enough because the antialiasing tests draw grey on grey.
    std::vector<std::vector<int>> out(s->height, std::vector<int>(s->width));
    for (int y = 0; y < s->height; ++y) {
      for (int x = 0; x < s->width; ++x) {
        int r, g, b;
        PixelToRgb(static_cast<u16>(Canvas::Get(s, x, y)), &r, &g, &b);
        out[y][x] = r;
      }
    }
    return out;
  }

  bool eight = false;
  u32 background = 0, colour = 0;
};

INSTANTIATE_TEST_SUITE_P(PixelSizes, DrawTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           // Gives the two runs readable names in place of the parameter's number.
                           return info.param == 1 ? std::string("Bits8") : std::string("Bits16");
                         });

TEST_P(DrawTest, FillRectClipsAndModes) {
  struct Case {
    const char* name;
    std::function<void()> modes;
    int x, y, w, h, clipOn, cx, cy, cw, ch;
    Rows expected;
  };
  // FillRect takes a width and a height. In the first case x = -2 with w = 4 covers columns -2 to
  // 1, of which 0 and 1 are on the surface. The huge cases test the arithmetic: INT_MIN + INT_MAX
  // is -1, so that rectangle ends before column 0, and a clip box from row 3 with height INT_MAX
  // has an end that no 32-bit integer can hold.
  const Case cases[] = {
      {"sticks out: cut to the surface", [] {}, -2, -1, 4, 3, 0, 0, 0, 0, 0, {"##....", "##....", "......", "......"}},
      {"clip box", [] {}, 0, 0, 6, 4, 1, 1, 1, 3, 2, {"......", ".###..", ".###..", "......"}},
      {"clip box and changed area",
       [] {
         gClipToChangedArea = 1;
         // A changed area is left, top, right, bottom, with the last two included. Columns 2 to 5
         // and rows 0 to 1 meet the clip box, columns 1 to 3 and rows 1 to 2, in columns 2 and 3
         // of row 1.
         gChangedArea = {2, 0, 5, 1};
       },
       0, 0, 6, 4, 1, 1, 1, 3, 2, {"......", "..##..", "......", "......"}},
      {"changed area alone",
       [] {
         gClipToChangedArea = 1;
         gChangedArea = {2, 0, 9, 1};
       },
       0, 0, 6, 4, 0, 0, 0, 0, 0, {"..####", "..####", "......", "......"}},
      {"animation pass", [] { gAnimationPass = 1; }, 0, 0, 6, 4, 0, 0, 0, 0, 0, {"......", "......", "......", "......"}},
      {"measure-only still draws", [] { gMeasureOnly = 1; }, 4, 2, 1, 1, 0, 0, 0, 0, 0, {"......", "......", "....#.", "......"}},
      {"empty width", [] {}, 1, 1, 0, 2, 0, 0, 0, 0, 0, {"......", "......", "......", "......"}},
      {"huge arguments", [] {}, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, {"......", "......", "......", "......"}},
      {"huge clip box", [] {}, -5, 2, INT_MAX, 9, 1, INT_MIN / 2, 3, INT_MAX, INT_MAX, {"......", "......", "......", "######"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The cases share global modes, so each starts from cleared ones and then applies its own.
    // modes() must come after the two resets.
    gClipToChangedArea = gMeasureOnly = gAnimationPass = 0;
    // An empty area: its left and top are beyond its right and bottom, so the first rectangle
    // added to it sets all four sides.
    gChangedArea = {10000, 10000, -1, -1};
    c.modes();
    Canvas canvas(6, 4, eight, background);
    FillRect(&canvas, c.x, c.y, c.w, c.h, colour, c.clipOn, c.cx, c.cy, c.cw, c.ch);
    EXPECT_EQ(Render(&canvas), c.expected);
    // FillRect draws even in measure-only mode and leaves the changed area empty, so its right
    // side is still -1.
    if (gMeasureOnly) {
      EXPECT_EQ(gChangedArea.right, -1);
    }
  }
}

TEST_P(DrawTest, RectFrameBandsAndValueCut) {
  Canvas canvas(7, 6, eight, background);
  // The extra bit 16 lies above both pixel sizes and must be cut off, or the value would not match
  // the plain colour.
  DrawRectFrame(&canvas, 1, 1, 5, 4, 1, colour | 0x10000, 0, 0, 0, 0, 0);
  EXPECT_EQ(Render(&canvas), (Rows{".......", ".#####.", ".#...#.", ".#...#.", ".#####.", "......."}));
  Canvas thick(6, 6, eight, background);
  // The bottom band covers rows 4 and 5. The clip box is five rows high, so row 4 is drawn and row
  // 5 is not.
  DrawRectFrame(&thick, 0, 0, 6, 6, 2, colour, 1, 0, 0, 6, 5);
  EXPECT_EQ(Render(&thick), (Rows{"######", "######", "##..##", "##..##", "######", "......"}));
}

TEST_P(DrawTest, PlainLines) {
  Canvas canvas(6, 5, eight, background);
  // The steps are truncated, so the far end point is not always reached.
  DrawLine(&canvas, 1, 1, 4, 3, colour, 0, 0, 0, 0, 0, 0);
  // x advances by 1 and y by two thirds: 1, 1.67, 2.33 and just under 3, cut to 1, 1, 2 and 2. The
  // line therefore ends at (4, 2) and not at (4, 3).
  EXPECT_EQ(Render(&canvas), (Rows{"......", ".##...", "...##.", "......", "......"}));
  Canvas point(3, 3, eight, background);
  // Equal ends leave no length to divide the step by, and one pixel must still be set.
  DrawLine(&point, 1, 1, 1, 1, colour, 0, 0, 0, 0, 0, 0);
  EXPECT_EQ(Render(&point), (Rows{"...", ".#.", "..."}));
  Canvas back(5, 3, eight, background);
  DrawLine(&back, 4, 2, 0, 0, colour, 0, 0, 0, 0, 0, 0);
  // Here y falls by exactly one half per column: 2, 1.5, 1, 0.5, 0, cut to 2, 1, 1, 0, 0. A half
  // has no rounding error, so this line does reach its end.
  EXPECT_EQ(Render(&back), (Rows{"##...", "..##.", "....#"}));
}

TEST_P(DrawTest, LineClipping) {
  struct Case {
    const char* name;
    std::function<void()> modes;
    int x0, y0, x1, y1, clipOn, cx, cy, cw, ch;
    Rows expected;
  };
  // Clipping must not bend a line: what remains of a diagonal that starts off the surface still
  // lies where the whole line would run. The long cases make the difference of the ends too large
  // for 32 bits; from INT_MIN to INT_MAX it is 2^32 - 1.
  const Case cases[] = {
      {"clip box", [] {}, 0, 2, 5, 2, 1, 1, 0, 3, 5, {"......", "......", ".###..", "......"}},
      {"beyond one edge: nothing", [] {}, 0, 0, 5, 0, 1, 0, 1, 6, 3, {"......", "......", "......", "......"}},
      {"leaves the surface", [] {}, -3, -3, 8, 8, 0, 0, 0, 0, 0, {"#.....", ".#....", "..#...", "...#.."}},
      {"changed area", [] {
         gClipToChangedArea = 1;
         gChangedArea = {2, 0, 3, 3};
       }, 0, 1, 5, 1, 0, 0, 0, 0, 0, {"......", "..##..", "......", "......"}},
      {"measure-only draws and leaves the box", [] { gMeasureOnly = 1; }, 0, 3, 2, 3, 0, 0, 0, 0, 0, {"......", "......", "......", "###..."}},
      {"animation pass", [] { gAnimationPass = 1; }, 0, 0, 5, 3, 0, 0, 0, 0, 0, {"......", "......", "......", "......"}},
      {"very long horizontal", [] {}, -2000000000, 2, 2000000000, 2, 0, 0, 0, 0, 0, {"......", "......", "######", "......"}},
      {"very long diagonal", [] {}, -1000000000, -1000000000, 1000000000, 1000000000, 1, -5, -5, 100, 100, {"#.....", ".#....", "..#...", "...#.."}},
      {"extreme ends", [] {}, INT_MIN, INT_MIN, INT_MAX, INT_MAX, 0, 0, 0, 0, 0, {"#.....", ".#....", "..#...", "...#.."}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gClipToChangedArea = gMeasureOnly = gAnimationPass = 0;
    gChangedArea = {10000, 10000, -1, -1};
    c.modes();
    // Kept for comparison after the call, because DrawLine may not touch the changed area in any
    // of these modes, measure-only included.
    ChangedArea before = gChangedArea;
    Canvas canvas(6, 4, eight, background);
    DrawLine(&canvas, c.x0, c.y0, c.x1, c.y1, colour, c.clipOn, c.cx, c.cy, c.cw, c.ch, 0);
    EXPECT_EQ(Render(&canvas), c.expected);
    EXPECT_EQ(gChangedArea.left, before.left);
    EXPECT_EQ(gChangedArea.right, before.right);
  }
}

TEST_P(DrawTest, AntialiasedLineWeights) {
  using Grid = std::vector<std::vector<int>>;
  // The brightest level, so that on black a weight w gives w * 31 / 256, cut to a whole number.
  u32 white = Grey(31);
  {
    // A shallow line: weights 127, 191, 255, 191, 127 along it.
    Canvas canvas(8, 4, eight, Grey(0));
    DrawLine(&canvas, 1, 1, 5, 2, white, 0, 0, 0, 0, 0, 1);
    // Weights 127, 191 and 255 give levels 15, 23 and 30 on the line. The neighbouring pixel gets
    // 256 less the weight: 129 gives 15, 65 gives 7 and 1 gives 0. It lies above the line in the
    // first half and below it in the second.
    EXPECT_EQ(Greys(&canvas), (Grid{{0, 15, 7, 0, 0, 0, 0, 0},
                                    {0, 15, 23, 30, 23, 15, 0, 0},
                                    {0, 0, 0, 0, 7, 15, 0, 0},
                                    {0, 0, 0, 0, 0, 0, 0, 0}}));
  }
  {
    // The same line one row up: the second pixel of the first point would be above the surface.
    Canvas canvas(8, 3, eight, Grey(0));
    DrawLine(&canvas, 1, 0, 5, 1, white, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(Greys(&canvas), (Grid{{0, 15, 23, 30, 23, 15, 0, 0}, {0, 0, 0, 0, 7, 15, 0, 0}, {0, 0, 0, 0, 0, 0, 0, 0}}));
  }
  {
    // 45 degrees: fraction 0, weight 127 on the point and the neighbour one row back.
    Canvas canvas(5, 5, eight, Grey(8));
    DrawLine(&canvas, 1, 1, 3, 3, white, 0, 0, 0, 0, 0, 1);
    // Over grey 8 the old pixel shares in the result. The point is (1032 + 3937) >> 8 = 19, and
    // the side pixel with weight 129 is (1016 + 3999) >> 8 = 19 too. They are computed apart
    // because their weights differ.
    int point = (129 * 8 + 127 * 31) >> 8, side = (127 * 8 + 129 * 31) >> 8;
    EXPECT_EQ(Greys(&canvas), (Grid{{8, side, 8, 8, 8},
                                    {8, point, side, 8, 8},
                                    {8, 8, point, side, 8},
                                    {8, 8, 8, point, 8},
                                    {8, 8, 8, 8, 8}}));
  }
  {
    // Steep: the minor axis is x.
    Canvas canvas(4, 6, eight, Grey(0));
    DrawLine(&canvas, 2, 1, 1, 5, white, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(Greys(&canvas), (Grid{{0, 0, 0, 0},
                                    {0, 15, 15, 0},
                                    {0, 23, 7, 0},
                                    {0, 30, 0, 0},
                                    {7, 23, 0, 0},
                                    {15, 15, 0, 0}}));
  }
  {
    // Horizontal and vertical antialiased lines are drawn plain.
    Canvas canvas(4, 3, eight, Grey(0));
    DrawLine(&canvas, 0, 1, 3, 1, white, 0, 0, 0, 0, 0, 1);
    DrawLine(&canvas, 0, 0, 0, 2, white, 0, 0, 0, 0, 0, 1);
    // The full level 31 shows that the plain path was taken, since the largest weight of 255 would
    // give 30.
    EXPECT_EQ(Greys(&canvas), (Grid{{31, 0, 0, 0}, {31, 31, 31, 31}, {31, 0, 0, 0}}));
  }
}

TEST_P(DrawTest, RemapRect) {
  std::vector<u8> table8(256);
  std::vector<u16> table16(65536);
  // Both tables leave a value as it is, except that the background becomes the drawn colour.
  // Pixels that were remapped thus show as '#'.
  for (int i = 0; i < 256; ++i) table8[i] = static_cast<u8>(i == 0x11 ? 0x2A : i);
  for (int i = 0; i < 65536; ++i) table16[i] = static_cast<u16>(i == 0x1111 ? 0xABCD : i);
  // The table is passed without a type, so its entries must have the size of the surface's pixels:
  // 256 bytes or 65536 words.
  const void* table = eight ? static_cast<const void*>(table8.data()) : table16.data();
  Canvas canvas(6, 4, eight, background);
  // A pixel of a third value shows that the table is looked up per pixel and the rectangle is not
  // simply filled.
  canvas.Set(2, 1, V(0x40, 0x4000));
  // The last four numbers are left, top, right and bottom, with right and bottom included: columns
  // 1 to 3 of rows 1 and 2.
  RemapRect(&canvas, table, 1, 1, 3, 2);
  EXPECT_EQ(Render(&canvas, {{V(0x40, 0x4000), 'o'}}), (Rows{"......", ".#o#..", ".###..", "......"}));
  // Clipped to the changed area and to the surface.
  gClipToChangedArea = 1;
  // Together with the rectangle from -10 to 10 this leaves columns 4 to 10 of rows -5 to 0, of
  // which columns 4 and 5 of row 0 are on the surface.
  gChangedArea = {4, -5, 20, 0};
  RemapRect(&canvas, table, -10, -10, 10, 10);
  EXPECT_EQ(Render(&canvas, {{V(0x40, 0x4000), 'o'}}), (Rows{"....##", ".#o#..", ".###..", "......"}));
  // Measure-only grows the box and draws nothing.
  gClipToChangedArea = 0;
  gChangedArea = {10000, 10000, -1, -1};
  gMeasureOnly = 1;
  RemapRect(&canvas, table, 0, 3, 2, 3);
  EXPECT_EQ(Render(&canvas, {{V(0x40, 0x4000), 'o'}})[3], "......");
  EXPECT_EQ(gChangedArea.left, 0);
  EXPECT_EQ(gChangedArea.bottom, 3);
  gMeasureOnly = 0;
  gAnimationPass = 1;
  RemapRect(&canvas, table, 0, 3, 2, 3);
  EXPECT_EQ(Render(&canvas, {{V(0x40, 0x4000), 'o'}})[3], "......");
}

TEST_P(DrawTest, ClearRect) {
  gBlackIndex = 0x05;
  // ClearRect writes gBlackIndex to 8-bit pixels and 0 to 16-bit ones.
  u32 black = V(0x05, 0);
  Canvas canvas(5, 4, eight, colour);
  ClearRect(&canvas, 1, 1, 2, 2);
  EXPECT_EQ(Render(&canvas, {{black, 'k'}}), (Rows{"#####", "#kk##", "#kk##", "#####"}));
  ClearRect(&canvas, 0, 3, 4, 9);  // whole rows, cut at the bottom
  EXPECT_EQ(Render(&canvas, {{black, 'k'}}), (Rows{"#####", "#kk##", "#kk##", "kkkkk"}));
  gMeasureOnly = 1;
  ClearRect(&canvas, 0, 0, 4, 0);
  EXPECT_EQ(Render(&canvas, {{black, 'k'}})[0], "#####");
  EXPECT_EQ(gChangedArea.right, 4);
  gMeasureOnly = 0;
  gClipToChangedArea = 1;
  // Just column 3 of row 0 may change, although the call names the whole row.
  gChangedArea = {3, 0, 3, 0};
  ClearRect(&canvas, 0, 0, 4, 0);
  EXPECT_EQ(Render(&canvas, {{black, 'k'}})[0], "###k#");
}

TEST_P(DrawTest, ClearTrapezoid) {
  gBlackIndex = 0x05;
  // ClearTrapezoid puts the index byte into both halves of a 16-bit pixel, so its black is 0x0505
  // there and not the 0 of ClearRect.
  u32 black = V(0x05, 0x0505);
  Canvas canvas(8, 6, eight, colour);
  // Bounds converging by two pixels a row: the crossing rows are dropped.
  ClearTrapezoid(&canvas, 0, 1, 7, -1, 1, 6);
  // The left bound starts at 0 and gains 1 per row, the right one starts at 7 and loses 1. Rows 1
  // to 4 run 0-7, 1-6, 2-5 and 3-4; the next would be 4-3 and is not drawn.
  EXPECT_EQ(Render(&canvas, {{black, 'k'}}),
            (Rows{"########", "kkkkkkkk", "#kkkkkk#", "##kkkk##", "###kk###", "########"}));
  // Bounds converging by four pixels a row lose a row that does not cross yet: the count is cut first.
  Canvas fast(16, 5, eight, colour);
  ClearTrapezoid(&fast, 0, 2, 15, -2, 0, 6);
  // Row 3 would still run from 6 to 9, yet the expected picture stops after row 2.
  EXPECT_EQ(Render(&fast, {{black, 'k'}}),
            (Rows{"kkkkkkkkkkkkkkkk", "##kkkkkkkkkkkk##", "####kkkkkkkk####", "################",
                  "################"}));
  // Rows and columns off the surface are skipped.
  Canvas edge(4, 3, eight, colour);
  ClearTrapezoid(&edge, -2, 1, 10, 0, -1, 40);
  // The bounds also advance on the row above the surface. The left one is -2 at row -1, -1 at row
  // 0, 0 at row 1 and 1 at row 2, where the first untouched pixel appears.
  EXPECT_EQ(Render(&edge, {{black, 'k'}}), (Rows{"kkkk", "kkkk", "#kkk"}));
  // Always drawn, whatever the modes.
  gAnimationPass = 1;
  gMeasureOnly = 1;
  Canvas modes(3, 1, eight, colour);
  ClearTrapezoid(&modes, 0, 0, 1, 0, 0, 1);
  EXPECT_EQ(Render(&modes, {{black, 'k'}}), (Rows{"kk#"}));
}

// Adds a 128 x 128 texture, a colour table in slot 16 and a screen to the drawing fixture. The
// texture's pixels stay in the vector texels; frame merely points to them, so the vector must not
// be resized after SetUp.
class TextureTest : public DrawTest {
 protected:
  void SetUp() override {
    // Must run first: it resets the fakes that are filled below and sets eight, on which the table
    // depends.
    DrawTest::SetUp();
    texels.resize(128 * 128);
    for (int y = 0; y < 128; ++y) {
      // The value grows by 1 per column and 2 per row, modulo 256, so a shift by one pixel in
      // either direction changes what is drawn.
      for (int x = 0; x < 128; ++x) texels[y * 128 + x] = static_cast<u8>(x + 2 * y);
    }
    frame.flags = SURF_8BIT;
    frame.kind = SURF_RAW;
    frame.width = 128;
    frame.height = 128;
    frame.pixels = texels.data();
    gfx::imageFrame = &frame;
    std::vector<u8> table(eight ? 256 : 512);
    // Neither formula maps an index to itself, so texels copied without going through the table
    // would be noticed.
    for (int i = 0; i < 256; ++i) {
      if (eight) {
        table[i] = static_cast<u8>(i ^ 0x80);
      } else {
        u16 v = static_cast<u16>(i * 257 + 1);
        memcpy(&table[2 * i], &v, 2);
      }
    }
    gfx::paletteTables[16] = table;
    set.tablePixelBytes = GetParam();
    entry.paletteSet = &set;
    // The screen is 300 pixels wide, more than two tiles of 128, so a row has to wrap more than
    // once.
    InitSurface(&gScreen, SURF_RAW, 300, 5, eight);
    memset(gScreen.pixels, 0, 300 * 5 * GetParam());
  }
  u32 Texel(int x, int y) const {
    // The mask wraps coordinates into the tile, negative ones as well: -3 & 127 is 125.
    u8 t = texels[(y & 127) * 128 + (x & 127)];
    return eight ? (t ^ 0x80) : static_cast<u16>(t * 257 + 1);
  }
  std::vector<u8> texels;
  Surface frame = {};
  PaletteSet set;
  ImageEntry entry = {};
};

// A derived fixture is a suite of its own for the test framework, so the parameters of DrawTest
// have to be given again here.
INSTANTIATE_TEST_SUITE_P(PixelSizes, TextureTest, ::testing::Values(1, 2),
                         [](const ::testing::TestParamInfo<int>& info) {
                           return info.param == 1 ? std::string("Bits8") : std::string("Bits16");
                         });

TEST_P(TextureTest, TilesThroughSlot16) {
  FillRectWithTexture(&gScreen, &entry, 5, 126, 2, 1, 290, 3);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 300; ++x) {
      // Texel (5, 126) belongs to the rectangle's corner at (2, 1), hence the subtraction of 2 and
      // 1. Outside the rectangle, whose right and bottom are included, the screen keeps its 0.
      u32 want = (x >= 2 && x <= 290 && y >= 1 && y <= 3) ? Texel(5 + x - 2, 126 + y - 1) : 0;
      ASSERT_EQ(Canvas::Get(&gScreen, x, y), want) << x << "," << y;
    }
  }
  // A few by hand: texel (5, 126) at the corner, the wrap to row 0 two rows down.
  EXPECT_EQ(Canvas::Get(&gScreen, 2, 1), eight ? ((5 + 252) & 255) ^ 0x80 : ((5 + 252) & 255) * 257 + 1);
  EXPECT_EQ(Canvas::Get(&gScreen, 2, 3), eight ? 5u ^ 0x80 : 5u * 257 + 1);
}

TEST_P(TextureTest, ChangedAreaShiftsTheTexture) {
  gClipToChangedArea = 1;
  gChangedArea = {10, 2, 12, 2};
  FillRectWithTexture(&gScreen, &entry, -3, 0, 0, 0, 20, 4);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 20; ++x) {
      // Cutting the left edge must move the start within the texture as well: column 10 shows
      // texel -3 + 10 = 7 and not texel -3.
      u32 want = (x >= 10 && x <= 12 && y == 2) ? Texel(-3 + x, y) : 0;
      EXPECT_EQ(Canvas::Get(&gScreen, x, y), want) << x << "," << y;
    }
  }
}

TEST_P(TextureTest, DrawsNothingWithoutAUsableFrameOrPlace) {
  // Looking at row 1 is enough, because the rectangles in this test cover no other row.
  auto untouched = [&] {
    for (int x = 0; x < 300; ++x) {
      if (Canvas::Get(&gScreen, x, 1) != 0) return false;
    }
    return true;
  };
  FillRectWithTexture(&gScreen, &entry, 0, 0, -1, 1, 10, 1);  // not wholly on the screen
  EXPECT_TRUE(untouched());
  // Column 300 is one past the last. Where the other fills cut such a rectangle, this one is
  // dropped whole.
  FillRectWithTexture(&gScreen, &entry, 0, 0, 290, 1, 300, 1);
  EXPECT_TRUE(untouched());
  frame.width = 64;  // too small a tile
  FillRectWithTexture(&gScreen, &entry, 0, 0, 0, 1, 10, 1);
  EXPECT_TRUE(untouched());
  // Each fault is undone before the next one is set, so a call is refused for one reason at a
  // time.
  frame.width = 128;
  frame.flags = 0;  // 16-bit frame
  FillRectWithTexture(&gScreen, &entry, 0, 0, 0, 1, 10, 1);
  EXPECT_TRUE(untouched());
  frame.flags = SURF_8BIT;
  frame.kind = 1;  // run-coded
  FillRectWithTexture(&gScreen, &entry, 0, 0, 0, 1, 10, 1);
  EXPECT_TRUE(untouched());
  frame.kind = SURF_RAW;
  // 3 less the parameter swaps 1 and 2.
  set.tablePixelBytes = 3 - GetParam();  // a table made for the other pixel size
  FillRectWithTexture(&gScreen, &entry, 0, 0, 0, 1, 10, 1);
  EXPECT_TRUE(untouched());
  set.tablePixelBytes = GetParam();
  gfx::paletteTables.clear();  // no table in slot 16
  FillRectWithTexture(&gScreen, &entry, 0, 0, 0, 1, 10, 1);
  EXPECT_TRUE(untouched());
  gMeasureOnly = 1;
  // Slot 16 is still empty here, so the changed area grows without any colour table being present.
  FillRectWithTexture(&gScreen, &entry, 0, 0, 4, 1, 10, 1);
  EXPECT_TRUE(untouched());
  EXPECT_EQ(gChangedArea.left, 4);
  EXPECT_EQ(gChangedArea.right, 10);
}

TEST_P(DrawTest, CopyRectClipsToBothSurfaces) {
  Canvas source(4, 3, eight, background);
  for (int y = 0; y < 3; ++y) {
    // Gives each pixel a value of its own, shown as the letters a to l row by row, so the picture
    // tells where a pixel came from.
    for (int x = 0; x < 4; ++x) source.Set(x, y, V(0x30 + y * 4 + x, 0x3000 + y * 4 + x));
  }
  std::map<u32, char> legend;
  for (int i = 0; i < 12; ++i) legend[V(0x30 + i, 0x3000 + i)] = static_cast<char>('a' + i);
  Canvas target(5, 3, eight, background);
  // The numbers are source position (1, 0), target position (2, 1) and size 3 x 2, so b, c, d and
  // f, g, h are copied.
  CopyRect(&source, &target, 1, 0, 2, 1, 3, 2);
  EXPECT_EQ(Render(&target, legend), (Rows{".....", "..bcd", "..fgh"}));
  Canvas clipped(5, 3, eight, background);
  // A cut on one surface moves the start on the other. Source column -1 is dropped, which moves
  // the target from column 3 to 4; target row -1 is dropped, which moves the source from row 1 to
  // 2. What is left is source pixel (0, 2), the letter i.
  CopyRect(&source, &clipped, -1, 1, 3, -1, 10, 10);  // negative source and target, far too large
  EXPECT_EQ(Render(&clipped, legend), (Rows{"....i", ".....", "....."}));
  CopyRect(&source, &clipped, 0, 0, 0, 0, 0, 5);
  EXPECT_EQ(Render(&clipped, legend), (Rows{"....i", ".....", "....."}));
}

TEST_P(DrawTest, CopyRectKeyedSkipsWhite) {
  // The key is compared as a pixel value: the palette index found for white at 8 bits, 0xFFFF at
  // 16.
  u32 white = eight ? RgbToPixel(31, 31, 31) : 0xFFFF;
  u32 almost = V(30, 0x7FFF);  // white in 5-5-5 is no key at 16 bits
  Canvas source(3, 1, eight, colour);
  source.Set(0, 0, white);
  source.Set(2, 0, almost);
  Canvas target(4, 2, eight, background);
  CopyRectKeyed(&source, &target, 0, 0, 1, 1, 3, 1);
  EXPECT_EQ(Render(&target, {{almost, 'a'}}), (Rows{"....", "..#a"}));
  // The changed area cuts only copies onto the screen.
  gClipToChangedArea = 1;
  // The same area gives two results: the copy to the canvas ignores it and keeps its third pixel,
  // while the copy to gScreen stops after column 1.
  gChangedArea = {0, 0, 1, 0};
  CopyRectKeyed(&source, &target, 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(Render(&target, {{almost, 'a'}}), (Rows{".#a.", "..#a"}));
  InitSurface(&gScreen, SURF_RAW, 4, 1, eight);
  for (int x = 0; x < 4; ++x) Canvas::Set(&gScreen, x, 0, background);
  CopyRectKeyed(&source, &gScreen, 0, 0, 0, 0, 3, 1);
  EXPECT_EQ(Render(&gScreen, {{almost, 'a'}}), (Rows{".#.."}));
}

TEST_P(DrawTest, ShiftColumnsUp) {
  Canvas canvas(4, 5, eight, background);
  for (int y = 0; y < 5; ++y) {
    for (int x = 0; x < 4; ++x) canvas.Set(x, y, V(0x40 + y, 0x4000 + y));
  }
  std::map<u32, char> legend;
  for (int y = 0; y < 5; ++y) legend[V(0x40 + y, 0x4000 + y)] = static_cast<char>('0' + y);
  // One shift per column. Column 2 moves up by 3, so rows 0 and 1 take the values 3 and 4 and the
  // rows below keep theirs. A shift of 9 exceeds the five rows and leaves column 3 as it was.
  const u8 shifts[] = {0, 1, 3, 9};
  ShiftColumnsUp(&canvas, 0, 0, 3, 4, shifts);
  EXPECT_EQ(Render(&canvas, legend), (Rows{"0130", "1241", "2322", "3433", "4444"}));
  // A rectangle reaching past the surface moves only the pixels inside it.
  const u8 one[] = {1, 1, 1, 1, 1, 1};
  // The shifts are counted from the rectangle's left edge, even when it is off the surface, so
  // columns -2 to 3 need six of them. Row 4 has nothing below it to take and stays.
  ShiftColumnsUp(&canvas, -2, 2, 3, 40, one);
  EXPECT_EQ(Render(&canvas, legend), (Rows{"0130", "1241", "3433", "4444", "4444"}));
}

TEST_P(DrawTest, CopyRectRotated) {
  Canvas source(3, 2, eight, background);
  std::map<u32, char> legend;
  for (int i = 0; i < 6; ++i) {
    source.Set(i % 3, i / 3, V(0x50 + i, 0x5000 + i));
    legend[V(0x50 + i, 0x5000 + i)] = static_cast<char>('a' + i);
  }
  // abc       clockwise: da     anticlockwise: cf
  // def                  eb                    be
  //                      fc                    ad
  Canvas cw(3, 3, eight, background);
  // The size 3 x 2 is that of the source; the turned picture is 2 wide and 3 high. The last
  // argument is 1 for clockwise and 3 for anticlockwise.
  CopyRectRotated(&source, &cw, 0, 0, 1, 0, 3, 2, 1);
  EXPECT_EQ(Render(&cw, legend), (Rows{".da", ".eb", ".fc"}));
  Canvas acw(3, 3, eight, background);
  CopyRectRotated(&source, &acw, 0, 0, 0, 0, 3, 2, 3);
  EXPECT_EQ(Render(&acw, legend), (Rows{"cf.", "be.", "ad."}));
  // Cut at the target's edges.
  Canvas cut(2, 2, eight, background);
  CopyRectRotated(&source, &cut, 0, 0, 1, -1, 3, 2, 1);
  // The turned picture starts at column 1, row -1. Its top row and its right column fall off the
  // target, which leaves e and f.
  EXPECT_EQ(Render(&cut, legend), (Rows{".e", ".f"}));
  Canvas measured(3, 3, eight, background);
  gMeasureOnly = 1;
  CopyRectRotated(&source, &measured, 0, 0, 0, 0, 3, 2, 1);
  EXPECT_EQ(Render(&measured, legend), (Rows{"...", "...", "..."}));
  // In measure-only mode this function neither draws nor grows the changed area.
  EXPECT_EQ(gChangedArea.right, -1);
}

TEST_P(DrawTest, ShadePatterns) {
  struct Case {
    bool dark;
    int left;
    Rows expected;
  };
  // The pattern is fixed to the screen and not to the rectangle: moving the left edge from 0 to 1
  // removes column 0 and shifts nothing. Light shading sets a pixel in four, two columns further
  // on in odd rows; dark shading sets those where x + y is even.
  const Case cases[] = {
      {false, 1, {"....k...", "..k...k.", "....k...", "..k...k."}},
      {false, 0, {"k...k...", "..k...k.", "k...k...", "..k...k."}},
      {true, 1, {"..k.k.k.", ".k.k.k.k", "..k.k.k.", ".k.k.k.k"}},
      {true, 0, {"k.k.k.k.", ".k.k.k.k", "k.k.k.k.", ".k.k.k.k"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.dark) + "/" + std::to_string(c.left));
    // The screen of the case before is freed first, because InitSurface gives the surface new
    // pixels.
    FreeSurfacePixels(&gScreen);
    InitSurface(&gScreen, SURF_RAW, 8, 4, eight);
    for (int y = 0; y < 4; ++y) {
      for (int x = 0; x < 8; ++x) Canvas::Set(&gScreen, x, y, background);
    }
    if (c.dark) {
      ShadeRectDark(c.left, 0, 7, 3);
    } else {
      ShadeRectLight(c.left, 0, 7, 3);
    }
    EXPECT_EQ(Render(&gScreen, {{0, 'k'}}), c.expected);
  }
  // Clipped to the changed area and the screen; measure-only grows the box.
  gClipToChangedArea = 1;
  gChangedArea = {0, 1, 3, 1};
  for (int x = 0; x < 8; ++x) Canvas::Set(&gScreen, x, 1, background);
  ShadeRectDark(-9, -9, 90, 90);
  // Row 1 has its dark pixels at odd columns, and columns 1 and 3 are the ones inside the area.
  EXPECT_EQ(Render(&gScreen, {{0, 'k'}})[1], ".k.k....");
  gClipToChangedArea = 0;
  gMeasureOnly = 1;
  gChangedArea = {10000, 10000, -1, -1};
  ShadeRectLight(2, 2, 3, 3);
  EXPECT_EQ(gChangedArea.left, 2);
  EXPECT_EQ(gChangedArea.bottom, 3);
}

TEST_P(DrawTest, FindChangedArea) {
  Canvas a(6, 5, eight, background), b(6, 5, eight, background);
  int l = -1, t = -1, r = -1, bt = -1;
  EXPECT_EQ(FindChangedArea(&a, &b, &l, &t, &r, &bt), 0);
  // The two changed pixels lie on different corners of the box: the first sets left and bottom,
  // the second sets right and top.
  b.Set(1, 3, colour);
  b.Set(4, 2, colour);
  ASSERT_EQ(FindChangedArea(&a, &b, &l, &t, &r, &bt), 1);
  EXPECT_EQ(l, 1);
  EXPECT_EQ(t, 2);
  EXPECT_EQ(r, 4);
  EXPECT_EQ(bt, 3);
  Canvas other(5, 5, eight, background);
  // Surfaces of different sizes cannot be compared pixel by pixel, and the function reports no
  // change.
  EXPECT_EQ(FindChangedArea(&a, &other, &l, &t, &r, &bt), 0);
}

TEST_P(DrawTest, DissolveChangesEachPixelInItsStep) {
  InitSurface(&gScreen, SURF_RAW, 10, 6, eight);
  for (int y = 0; y < 6; ++y) {
    for (int x = 0; x < 10; ++x) Canvas::Set(&gScreen, x, y, background);
  }
  // The order matters: snapshot, drawing, second snapshot, then the dissolve between them. The
  // changed box is columns 2 to 8 and rows 1 to 4, which appears below as (2,1,7,4), position and
  // size.
  CaptureScreenBefore();
  for (int y = 1; y <= 4; ++y) {
    for (int x = 2; x <= 8; ++x) Canvas::Set(&gScreen, x, y, colour);
  }
  CaptureScreenAfter();
  for (int x = 0; x < 10; ++x) Canvas::Set(&gScreen, x, 0, V(0x77, 0x7777));  // redrawn from the snapshot
  gfx::calls.clear();
  DissolveScreen(1000);
  EXPECT_EQ(gDissolveBefore, nullptr);
  EXPECT_EQ(gDissolveAfter, nullptr);
  ASSERT_EQ(gfx::flushedScreens.size(), 16u);
  EXPECT_EQ(gfx::calls.front(), "FlushScreenRect(2,1,7,4)");
  ASSERT_EQ(gfx::waitTargets.size(), 16u);
  // 1000 split over 16 steps is 62.5, cut to 62.
  EXPECT_EQ(gfx::waitTargets[1] - gfx::waitTargets[0], 62);
  // The step of each pixel follows from the seed 13 * left + top.
  u32 s = 13 * 2 + 1;
  for (int y = 1; y <= 4; ++y) {
    for (int x = 2; x <= 8; ++x) {
      // The generator advances once per pixel, row by row through the box. Visiting pixels in
      // another order would give them other steps.
      s = s * 1103515245u + 12345u;
      // The upper half of s, taken as a signed number, is negated and brought into 0 to 15. The
      // second % is needed because the first may give a negative result. For pixel (2, 1) s goes
      // from 27 to 4025120184, whose upper half is -4118, and 4118 % 16 is step 6.
      int step = ((-(static_cast<i32>(s) >> 16)) % 16 + 16) % 16;
      for (int i = 0; i < 16; ++i) {
        // A copy for the size and flags alone, its pixels replaced by those saved at flush i. It
        // owns nothing and must not be freed.
        Surface shot = gScreen;
        shot.pixels = gfx::flushedScreens[i].data();
        // A pixel shows the old picture in the flushes before its step and the new one from then
        // on, so with step 6 the first six still show the background.
        EXPECT_EQ(Canvas::Get(&shot, x, y), i >= step ? colour : background) << x << "," << y << " step " << i;
      }
    }
  }
  EXPECT_EQ(Canvas::Get(&gScreen, 0, 0), V(0x77, 0x7777));  // outside the box: untouched
}

TEST_P(DrawTest, DissolveOfEqualSnapshotsOnlyFreesThem) {
  InitSurface(&gScreen, SURF_RAW, 4, 4, eight);
  memset(gScreen.pixels, 0, 16 * GetParam());
  CaptureScreenBefore();
  CaptureScreenAfter();
  DissolveScreen(1000);
  // With no difference there is nothing to show, so the function returns without waiting or
  // flushing, but both snapshots still have to be released.
  EXPECT_TRUE(gfx::waitTargets.empty());
  EXPECT_TRUE(gfx::flushedScreens.empty());
  EXPECT_EQ(gDissolveBefore, nullptr);
  EXPECT_EQ(gDissolveAfter, nullptr);
  // A snapshot from another screen size is dropped too.
  CaptureScreenBefore();
  // The first snapshot was taken at 4 x 4 and the second will be 5 x 4, so the two cannot be
  // matched.
  FreeSurfacePixels(&gScreen);
  InitSurface(&gScreen, SURF_RAW, 5, 4, eight);
  memset(gScreen.pixels, 1, 20 * GetParam());
  CaptureScreenAfter();
  DissolveScreen(1000);
  EXPECT_TRUE(gfx::flushedScreens.empty());
  EXPECT_EQ(gDissolveAfter, nullptr);
}

}  // namespace
