// What a player reads on the sample data set: its texts call the trade by
// one word.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <fstream>
#include <iterator>
#include <string>

#include "engine/language.h"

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

}  // namespace
