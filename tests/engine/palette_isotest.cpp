// Pixel formats and colour conversions: the exact layouts, the generic one
// with both overrides, marked pixels and masked components.
#include <gtest/gtest.h>

#include <cstdlib>

#include "engine/engine_core.h"
#include "engine/palette.h"
#include "engine/video.h"
#include "graphics_fakes.h"

namespace {

int gHookRuns = 0;

class PixelFormatTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Reset();
    gEightBitMode = 0;
    gDisplaySettings = static_cast<DisplaySettings*>(calloc(1, sizeof(DisplaySettings)));
    gHookRuns = 0;
    gPixelFormatHook = [] { ++gHookRuns; };
  }
  void TearDown() override { gfx::Reset(); }

  static void Override(int value) { gDisplaySettings->pixelFormatOverride = value; }
};

TEST_F(PixelFormatTest, KnownAnswers) {
  struct Case {
    int override;
    u16 red, green, blue;
    int code;
    u16 white;
  };
  const Case cases[] = {
      {0, 0xF800, 0x07E0, 0x001F, 0, 0xFFDF},       // green bit 5 stays clear
      {0, 0x7C00, 0x03E0, 0x001F, 1, 0x7FFF},
      {1, 0xF800, 0x07E0, 0x001F, 225119, 0x7FDF},  // forced 5-5-5 keeps four green bits
      {2, 0xF800, 0x07E0, 0x001F, 450399, 0xFFDF},  // forced 5-6-5: the exact path's pixel
      {0, 0x001F, 0x07E0, 0xF800, 7 * 31 + 3 * 0x07E0 + 0xF800, 0xFFDF},  // blue on top
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.code);
    gPixelFormat = PIXFMT_INDEXED;
    Override(c.override);
    EXPECT_EQ(SetPixelFormat(c.red, c.green, c.blue), c.code);
    EXPECT_EQ(gPixelFormat, c.code);
    EXPECT_EQ(RgbToPixel(31, 31, 31), c.white);
    // Every colour survives the way to a pixel and back, less the bits the layout drops.
    for (int v : {0, 1, 16, 30, 31}) {
      int r, g, b;
      PixelToRgb(RgbToPixel(v, 31 - v, v / 2), &r, &g, &b);
      EXPECT_EQ(r, v);
      EXPECT_EQ(g, c.override == 1 ? (31 - v) & 30 : 31 - v);
      EXPECT_EQ(b, v / 2);
    }
  }
}

TEST_F(PixelFormatTest, GenericLayoutWithNarrowAndLowComponents) {
  // Red in four low bits, green in three middle bits, blue in five top bits.
  EXPECT_EQ(SetPixelFormat(0x000F, 0x0070, 0xF800), 7 * 0x000F + 3 * 0x0070 + 0xF800);
  EXPECT_EQ(gPixelConvert.mask5[0], 30);
  EXPECT_EQ(gPixelConvert.packRight[0], 1);
  EXPECT_EQ(RgbToPixel(31, 31, 31), 0x000F | 0x0070 | 0xF800);
  EXPECT_EQ(RgbToPixel(2, 4, 1), (1 << 0) | (1 << 4) | (1 << 11));
  int r, g, b;
  PixelToRgb(0xFFFF, &r, &g, &b);
  EXPECT_EQ(r, 30);
  EXPECT_EQ(g, 28);
  EXPECT_EQ(b, 31);
  // A mask without bits drops its component.
  SetPixelFormat(0, 0x07E0, 0x001F);
  EXPECT_EQ(RgbToPixel(31, 0, 0), 0);
  PixelToRgb(0xFFFF, &r, &g, &b);
  EXPECT_EQ(r, 0);
}

TEST_F(PixelFormatTest, ChangeRunsTheRebuildOnce) {
  gfx::calls.clear();
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(gHookRuns, 1);
  EXPECT_EQ(gfx::calls, (std::vector<std::string>{"ReconvertPaletteSets"}));
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(gHookRuns, 1);
  // The palette display always classifies as indexed.
  gEightBitMode = 1;
  EXPECT_EQ(ClassifyPixelFormat(0xF800, 0x07E0, 0x001F), PIXFMT_INDEXED);
  EXPECT_EQ(SetPixelFormat(0, 0, 0), PIXFMT_INDEXED);
  EXPECT_EQ(gHookRuns, 2);
}

TEST_F(PixelFormatTest, MarkedPixels) {
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(RgbToMarkedPixel(0, 0, 0), 0x0020);
  EXPECT_EQ(RgbToMarkedPixel(31, 31, 31), 0xFFFF);
  SetPixelFormat(0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(RgbToMarkedPixel(1, 2, 3), 0x8443);
  Override(1);
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(RgbToMarkedPixel(31, 31, 31), 0x7FDF);
  gEightBitMode = 1;
  SetPixelFormat(0, 0, 0);
  EXPECT_EQ(RgbToMarkedPixel(0, 0, 0), 10);
  EXPECT_EQ(RgbToMarkedPixel(31, 31, 31), 245);
  EXPECT_EQ(RgbToMarkedPixel(16, 13, 9), 141);  // 4 << 5 | 12 | 1
}

TEST_F(PixelFormatTest, Rgb555Colours) {
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(Rgb555ToPixel(0x7FFF), 0xFFDF);
  EXPECT_EQ(Rgb555ToPixel(0x0421), (1 << 11) | (1 << 6) | 1);
  SetPixelFormat(0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(Rgb555ToPixel(0x7FFF), 0x7FFF);
  Override(1);
  SetPixelFormat(0x7C00, 0x03E0, 0x001F);
  EXPECT_EQ(Rgb555ToPixel(0x7FFF), 0x7FDF);
}

TEST_F(PixelFormatTest, ComponentsOutsideTheRangeAreMasked) {
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  EXPECT_EQ(RgbToPixel(32, -1, 33), RgbToPixel(0, 31, 1));
  // At 256 colours an out-of-range component must not index past the table.
  gEightBitMode = 1;
  SetPixelFormat(0, 0, 0);
  gRgbToIndex = static_cast<u8*>(calloc(32768, 1));
  gRgbToIndex[8456] = 201;   // (8, 8, 8): 1000 keeps its low five bits, 8
  gRgbToIndex[31744] = 77;   // (31, 0, 0): -1 keeps 31
  EXPECT_EQ(RgbToPixel(1000, 1000, 1000), 201);
  EXPECT_EQ(RgbToPixel(-1, 0, 0), 77);
  // Without a palette the conversions give black rather than fail.
  FreePaletteFiles();
  int r, g, b;
  PixelToRgb(77, &r, &g, &b);
  EXPECT_EQ(r + g + b, 0);
  EXPECT_EQ(RgbToPixel(5, 5, 5), 0);
}

}  // namespace
