// The tests that look inside the sample data set the build made ("fvntool
// sample" into the build folder's "sample"): its pack opened for each test,
// its picture banks walked on a 16-bit screen, and pictures drawn alone so
// that a test can judge what a player would see of them.
//
// The tests read the set the build made rather than making one each (that
// would cost a sample set a test); the data tool's end-to-end test makes it
// again and finds the same bytes.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/palette.h"
#include "fvn_types.h"
#include "support/colour_measure.h"
#include "support/screen_format_guard.h"

struct LayoutFile;

class SamplePackTest : public ::testing::Test {
 protected:
  // Opens the set's "data/fvn.pk2"; the test fails when it cannot.
  void SetUp() override;
  void TearDown() override;

  // A file of the sample set by its path inside the set.
  static std::string Path(const std::string& relative);

  // Each bank is in the pack, loads on a 5-6-5 screen and holds at least its
  // entries; then `check` (name, bank) looks inside it. The screen format
  // comes back afterwards, also when an assertion ends the walk.
  template <class Check>
  static void WalkBanks(const std::vector<std::pair<std::string, int>>& banks, Check check) {
    ScreenFormatGuard screen;
    ASSERT_EQ(screen.SixteenBits(), 0);
    for (const auto& [name, entries] : banks) {
      SCOPED_TRACE(name);
      ASSERT_TRUE(PackItemExists(name.c_str()));
      ImageBank* bank = AcquireImageBank(name.c_str());
      ASSERT_NE(bank, nullptr);
      EXPECT_GE(bank->entryCount, entries);
      check(name, bank);
      ReleaseResource(bank);
    }
  }
};

// A colour no picture is painted in: what a drawing leaves alone.
constexpr u16 kUnpainted = 0xF81F;

// An entry drawn alone on a 16-bit surface of its bounds (into *box), row by
// row, kUnpainted where it paints nothing; empty when it has no area.
std::vector<u16> DrawnSurface(ImageEntry* entry, ImageBox* box);
// Its painted pixels, the unpainted ones left out.
std::vector<u16> DrawnPixels(ImageEntry* entry);
// The luminances of the pixels an entry paints inside the box (left, top,
// boxWidth x boxHeight) of a width x height picture it is drawn into at
// (0, 0), as a control draws its image: the ground a caption or label is
// written on. Pixels it leaves unpainted are not counted.
std::vector<double> PaintedLuminances(ImageEntry* entry, int width, int height, int left, int top, int boxWidth,
                                      int boxHeight);
// The middle value (the upper one of an even count); 0 for none.
double MedianOf(std::vector<double> values);
// A pixel of the screen format in force as hue, saturation and value of its
// 5-bit components, with its luminance when asked.
Hsv PixelHsv(u16 pixel, double* luminance = nullptr);
// The layout `name` as the opened pack holds it; false with the parser's fault.
bool ParsePackLayout(const char* name, LayoutFile* layout, std::string* fault);

// Runs check(depth) with the screen in a 5-6-5 16-bit format (depth 16),
// then at 256 colours with the screens' palette (depth 8); the guard keeps
// the format in force afterwards.
template <class Check>
void AtBothDepths(ScreenFormatGuard& screen, Check check) {
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  check(16);
  ASSERT_EQ(screen.EightBits(2), 1);
  check(8);
}
// A pixel drawn on the 5-6-5 screen as the screen of `depth` shows it (at 8
// its nearest colour of the palette in force).
u16 ShownAtDepth(int depth, u16 pixel565);
