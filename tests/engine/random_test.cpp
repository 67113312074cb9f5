// The game generator, the seeded and local generators and the checksum.
#include <gtest/gtest.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "engine/random.h"

namespace {

class RandomTest : public ::testing::Test {
 protected:
  void SetUp() override { saved_ = GetRandomSeed(); }
  void TearDown() override { SetRandomSeed(saved_); }
  u32 saved_ = 0;
};

TEST_F(RandomTest, KnownSequenceFromSeedOne) {
  SetRandomSeed(1);
  EXPECT_EQ(RandomRange(0, 99), 38);
  EXPECT_EQ(RandomRange(0, 99), 58);
  EXPECT_EQ(RandomRange(0, 99), 13);
  EXPECT_EQ(GetRandomSeed(), 662824084u);
}

TEST_F(RandomTest, WideRangeTakesTwoSteps) {
  SetRandomSeed(1);
  EXPECT_EQ(RandomRange(0, 99999), 53342);
  u32 afterWide = GetRandomSeed();
  SetRandomSeed(1);
  RandomRange(0, 32767);
  RandomRange(0, 32767);
  EXPECT_EQ(afterWide, GetRandomSeed());
}

TEST_F(RandomTest, EmptyAndReversedRanges) {
  SetRandomSeed(1);
  EXPECT_EQ(RandomRange(5, 5), 5);
  EXPECT_EQ(GetRandomSeed(), 1u);
  // A reversed range takes its one step and gives the low end.
  EXPECT_EQ(RandomRange(0, -1), 0);
  EXPECT_EQ(GetRandomSeed(), 1u * 1103515245u + 12345u);
  EXPECT_EQ(RandomRange(10, -10), 10);
  EXPECT_EQ(RandomRange(INT_MAX, INT_MIN), INT_MAX);
}

TEST_F(RandomTest, FullIntRangeIsDefined) {
  // hi - lo does not fit 32 bits: no division by zero, no overflow, and a
  // result that depends only on the seed.
  // From seed 1 the two draws are 16838 and 5758: INT_MIN + (16838 << 15 | 5758).
  SetRandomSeed(1);
  EXPECT_EQ(RandomRange(INT_MIN, INT_MAX), -1595730306);
  SetRandomSeed(99);
  for (int i = 0; i < 1000; ++i) {
    i32 v = RandomRange(-2000000000, 2000000000);
    EXPECT_GE(v, -2000000000);
    EXPECT_LE(v, 2000000000);
  }
}

TEST_F(RandomTest, ResultsStayInRange) {
  SetRandomSeed(12345);
  struct Range {
    i32 lo, hi;
  } ranges[] = {{0, 1}, {-5, 5}, {100, 32867}, {0, 32768}, {-70000, 70000}, {1, 1000000000}};
  for (const Range& r : ranges) {
    for (int i = 0; i < 500; ++i) {
      i32 v = RandomRange(r.lo, r.hi);
      ASSERT_GE(v, r.lo);
      ASSERT_LE(v, r.hi);
    }
  }
}

TEST_F(RandomTest, SeededGeneratorIsPureAndLeavesTheGameSeed) {
  SetRandomSeed(4242);
  // One step from seed 1 gives 16838, as the game generator does.
  EXPECT_EQ(SeededRandomRange(1, 0, 32767), 16838);
  EXPECT_EQ(SeededRandomRange(1, 0, 99), 38);
  EXPECT_EQ(SeededRandomRange(1, 0, 99), 38);
  EXPECT_EQ(SeededRandomRange(1, 7, 7), 7);
  EXPECT_EQ(SeededRandomRange(1, 9, 3), 9);
  // A wide range combines the draws of seed and seed + 7: 16838 from seed 1
  // and 3634 from seed 8 make (16838 << 15 | 3634) mod (2^30 + 1).
  EXPECT_EQ(SeededRandomRange(8, 0, 32767), 3634);
  EXPECT_EQ(SeededRandomRange(1, 0, 1 << 30), 551751218);
  EXPECT_EQ(SeededRandomRange(INT_MAX, INT_MIN, INT_MAX), SeededRandomRange(INT_MAX, INT_MIN, INT_MAX));
  EXPECT_EQ(GetRandomSeed(), 4242u);
}

TEST_F(RandomTest, LocalGeneratorFollowsRand) {
  srand(77);
  int expected = rand();
  srand(77);
  EXPECT_EQ(LocalRandomRange(10, 10 + 999), 10 + expected % 1000);
  EXPECT_EQ(LocalRandomRange(5, 5), 5);
  EXPECT_EQ(LocalRandomRange(5, -5), 5);
  // Every range, the widest too, gives lo + rand() % (hi - lo + 1) worked out wide.
  const i32 ranges[][2] = {{-2000, 2000}, {INT_MIN, INT_MAX}, {INT_MIN, INT_MAX - 1}, {INT_MIN + 5, 7}, {-7, INT_MAX}, {0, INT_MAX}};
  for (const auto& range : ranges) {
    for (unsigned seed = 1000; seed < 1050; ++seed) {
      srand(seed);
      const i64 r = rand();
      srand(seed);
      const i64 wide = range[0] + r % (static_cast<i64>(range[1]) - range[0] + 1);
      ASSERT_EQ(LocalRandomRange(range[0], range[1]), static_cast<i32>(wide)) << range[0] << ".." << range[1] << " seed " << seed;
    }
  }
}

TEST(Checksum32, KnownValues) {
  EXPECT_EQ(Checksum32("abc", 3), 0x067C0A55u);
  EXPECT_EQ(Checksum32("a", 1), 0x012301E5u);
  EXPECT_EQ(Checksum32("", 0), 0u);
  EXPECT_EQ(Checksum32("abc", -1), 0u);
}

TEST(Checksum32, HighBytesAndLongInputs) {
  // Bytes above 127 count as 0..255, and the top byte of the accumulator
  // feeds back: a change early in a long buffer changes the sum.
  unsigned char high[4] = {0xff, 0x80, 0x00, 0xfe};
  EXPECT_NE(Checksum32(high, 4), Checksum32("\x7f\x80\x00\xfe", 4));
  static unsigned char big[100000];
  memset(big, 0x5a, sizeof big);
  u32 before = Checksum32(big, sizeof big);
  big[3] ^= 1;
  EXPECT_NE(Checksum32(big, sizeof big), before);
}

}  // namespace
