// What a player reads on the sample data set: its texts call the trade by
// one word, the buildings' names stand alone as names do, and the
// campaign's chapter options stand out from the bars they are written on.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/palette.h"
#include "engine/text_layout.h"
#include "screens/screen_services.h"
#include "support/colour_measure.h"
#include "support/sample_pack.h"
#include "world/world_tables.h"

namespace {

std::string Lower(std::string text) {
  std::transform(text.begin(), text.end(), text.begin(), [](char c) { return static_cast<char>(tolower(c)); });
  return text;
}

class SampleReadingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    std::ifstream in(std::string(FVN_BINARY_DIR) + "/sample/default2.lng", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    table = ParseLanguageText(reinterpret_cast<const u8*>(bytes.data()), bytes.size());
    ASSERT_NE(table, nullptr);
    outer = gStringTable;
    gStringTable = table;
  }
  void TearDown() override {
    gStringTable = outer;
    FreeStringTable(table);
  }
  StringTable* table = nullptr;
  StringTable* outer = nullptr;
};

// The trade is the railway, in every text: a player does not read of a
// railroad in one box and a railway in the next.
TEST_F(SampleReadingTest, TheTextsCallItARailway) {
  i32 railway = 0;
  for (i32 n = 0; n < table->count; ++n) {
    if (!table->texts[n]) continue;
    const std::string text = Lower(table->texts[n]);
    for (const char* other : {"railroad", "rail road", "rail-road"})
      EXPECT_EQ(text.find(other), std::string::npos) << "text " << n << ": " << table->texts[n];
    railway += text.find("railway") != std::string::npos;
  }
  EXPECT_GT(railway, 10) << "the walk found too few texts of the trade";
}

// The building kinds' names stand alone (the status line under the
// pointer, the build tool's and the city dialog's lists): each begins as a
// name does, with a capital.
TEST_F(SampleReadingTest, EveryBuildingKindsNameBeginsWithACapital) {
  for (i32 kind = 0; kind < kBuildingKindCount; ++kind) {
    const char* name = GetBuildingKindName(kind);
    ASSERT_TRUE(name && *name) << "kind " << kind;
    EXPECT_TRUE(isupper(static_cast<unsigned char>(name[0]))) << "kind " << kind << ": " << name;
  }
}

// A chapter's options are written in text colour 3 on their bar
// ("campmisc.imb" 0 off, 1 on), in the 370 x 30 box 33 pixels in and 1
// down: the bar under the words contrasts with them as a key's face does
// with its caption.
class SampleBarsTest : public SamplePackTest {};

TEST_F(SampleBarsTest, TheCampaignOptionsWordsStandOutFromTheirBars) {
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  int r, g, b;
  PixelToRgb(TextColourPixel(3), &r, &g, &b);
  const double ink = Luminance(r, g, b);
  WalkBanks({{"campmisc.imb", 2}}, [&](const std::string&, ImageBank* bank) {
    constexpr i32 kWidth = 403, kHeight = 31, kLeft = 33, kTop = 1, kBoxWidth = 370, kBoxHeight = 30;
    for (const i32 frame : {0, 1}) {
      SCOPED_TRACE(frame);
      const std::vector<double> ground =
          PaintedLuminances(bank->GetEntry(frame), kWidth, kHeight, kLeft, kTop, kBoxWidth, kBoxHeight);
      ASSERT_GT(ground.size(), static_cast<size_t>(kBoxWidth * kBoxHeight / 2)) << "the bar leaves the words no ground";
      EXPECT_GE(Contrast(MedianOf(ground), ink), 3.0);
    }
  });
}

}  // namespace
