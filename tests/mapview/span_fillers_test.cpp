// The span fillers: stepping order, clipping, wrap and the decoration step
// limit, shade steps, the empty-pixels-only members, reversed runs, and the
// two depths drawing the same runs.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <tuple>
#include <utility>
#include <vector>

#include "mapview/terrain_rasterizer.h"
#include "raster_fixture.h"

namespace {

using raster_test::Target;

enum : i32 { CLIP_LEFT = 10, CLIP_RIGHT = 69, CLIP_TOP = 1, CLIP_BOTTOM = 4, ROW = 2 };
constexpr i32 kOne = 1 << 16;

// Texel coordinate t (whole texels) as the fillers start it.
constexpr i32 At(i32 t) { return (t << 16) + TEXEL_BIAS; }

struct SpanRun {
  i32 x0, x1, y, s0, s1, u, v, du, dv, clip;
};

// 8-bit colour of 16-bit colour p = (shade << 8) | texel: never 0 and never the 8-bit canary.
u8 EightBitOf(u16 p) { return static_cast<u8>(1 + (p * 37u) % 253); }

template <typename P>
struct Colours {
  std::vector<P> block;  // 32 rows of 256
  std::vector<P> ramp;
};

class SpanTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gRasterState = RasterState{};
    for (int s = 0; s < 32; ++s) {
      for (int t = 0; t < 256; ++t) {
        const u16 p = static_cast<u16>((s << 8) | t);
        c16.block.push_back(p);
        c8.block.push_back(EightBitOf(p));
      }
      c16.ramp.push_back(static_cast<u16>((s << 8) | 0xAA));
      c8.ramp.push_back(EightBitOf(static_cast<u16>((s << 8) | 0xAA)));
    }
    UseLevel(0);
    columns = raster_test::MakeTexels(0, raster_test::ColumnTexel);
    rows = raster_test::MakeTexels(0, raster_test::RowTexel);
  }
  static void UseLevel(i32 level) {
    RasterState& rs = gRasterState;
    rs.texLevel = level;
    rs.texMax = 0x3FFFFF >> level;
    rs.texMask = rs.texMax & ~0xFFFF;
    rs.texRowShift = 10 + level;
  }
  // Runs member m (1..12) of depth P on the target.
  template <typename P>
  void Draw(int m, Target<P>* target, const SpanRun& r, const u8* texels, const Colours<P>& c) {
    using S = SpanFiller<P>;
    target->Bind(CLIP_LEFT, CLIP_TOP, CLIP_RIGHT, CLIP_BOTTOM);
    gRasterState.colourRamp = c.ramp.data();
    const P* block = c.block.data();
    const P* table = c.block.data() + 7 * 256;  // shade row 7
    switch (m) {
      case 1: S::TexturedShadedEmpty(r.x0, r.x1, r.y, r.s0, r.s1, texels, block, r.u, r.v, r.du, r.dv, r.clip); break;
      case 2: S::TexturedEmpty(r.x0, r.x1, r.y, texels, table, r.u, r.v, r.du, r.dv, r.clip); break;
      case 3: S::TexturedShaded(r.x0, r.x1, r.y, r.s0, r.s1, texels, block, r.u, r.v, r.du, r.dv, r.clip); break;
      case 4: S::Textured(r.x0, r.x1, r.y, texels, table, r.u, r.v, r.du, r.dv, r.clip); break;
      case 5:
        S::TexturedShadedReverseEmpty(r.x0, r.x1, r.y, r.s0, r.s1, texels, block, r.u, r.v, r.du, r.dv, r.clip);
        break;
      case 6: S::TexturedReverseEmpty(r.x0, r.x1, r.y, texels, table, r.u, r.v, r.du, r.dv, r.clip); break;
      case 7: S::TexturedShadedReverse(r.x0, r.x1, r.y, r.s0, r.s1, texels, block, r.u, r.v, r.du, r.dv, r.clip); break;
      case 8: S::TexturedReverse(r.x0, r.x1, r.y, texels, table, r.u, r.v, r.du, r.dv, r.clip); break;
      case 9: S::FlatEmpty(r.x0, r.x1, r.y, r.clip); break;
      case 10: S::Flat(r.x0, r.x1, r.y, r.clip); break;
      case 11: S::Ramp(r.x0, r.x1, r.y, r.s0, r.s1, r.clip); break;
      default: S::RampEmpty(r.x0, r.x1, r.y, r.s0, r.s1, r.clip); break;
    }
  }
  void Draw16(int m, const SpanRun& r, const std::vector<u8>& texels) { Draw<u16>(m, &t16, r, texels.data(), c16); }

  static bool Reverse(int m) { return m >= 5 && m <= 8; }
  static bool Textured(int m) { return m <= 8; }

  Colours<u16> c16;
  Colours<u8> c8;
  Target<u16> t16{80, 6, 0xFFFF};
  Target<u8> t8{80, 6, 0xFF};
  std::vector<u8> columns, rows;
};

TEST_F(SpanTest, ClippedRunsStartAsManyStepsInAsPixelsWereCut) {
  // Left to right, 5 pixels left of clipLeft: the first written pixel samples u + 6 du.
  // Right to left, 5 pixels right of clipRight: it samples u + 5 du.
  for (int m = 1; m <= 8; ++m) {
    SCOPED_TRACE(m);
    t16.Fill(0);
    const bool back = Reverse(m);
    SpanRun r{back ? CLIP_RIGHT + 5 : CLIP_LEFT - 5, back ? CLIP_RIGHT - 20 : CLIP_LEFT + 20, ROW, 3 * kOne, 3 * kOne,
          At(3), At(40), kOne, -kOne, 1};
    Draw16(m, r, columns);
    const int first = back ? CLIP_RIGHT : CLIP_LEFT;
    const int outside = back ? CLIP_RIGHT + 1 : CLIP_LEFT - 1;
    EXPECT_EQ(raster_test::TexelOf(t16.At(first, ROW)), back ? 8 : 9);
    EXPECT_EQ(t16.At(outside, ROW), 0);
    t16.Fill(0);
    Draw16(m, r, rows);
    EXPECT_EQ(raster_test::TexelOf(t16.At(first, ROW)), back ? 35 : 34);
  }
}

TEST_F(SpanTest, OnePixelRunsUseShadeStepZero) {
  struct Case {
    int member;
    int texel;  // sampled column
    int shade;
  };
  // Left to right samples u + du, right to left u; both with s0.
  const Case cases[] = {{1, 4, 5}, {2, 4, 7}, {3, 4, 5}, {4, 4, 7}, {5, 3, 5}, {6, 3, 7}, {7, 3, 5}, {8, 3, 7}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.member);
    t16.Fill(0);
    Draw16(c.member, {20, 20, ROW, 5 * kOne, 20 * kOne, At(3), At(0), kOne, 0, 1}, columns);
    EXPECT_EQ(raster_test::TexelOf(t16.At(20, ROW)), c.texel);
    EXPECT_EQ(raster_test::ShadeOf(t16.At(20, ROW)), c.shade);
    EXPECT_EQ(t16.At(19, ROW), 0);
    EXPECT_EQ(t16.At(21, ROW), 0);
  }
  for (int m : {11, 12}) {
    t16.Fill(0);
    Draw16(m, {20, 20, ROW, 5 * kOne, 20 * kOne, 0, 0, 0, 0, 1}, columns);
    EXPECT_EQ(t16.At(20, ROW), c16.ramp[5]);
  }
}

TEST_F(SpanTest, EmptyPixelMembersWriteOnlyZeroPixelsAndStillStep) {
  // (empty-only member, write-all member of the same kind)
  const std::pair<int, int> pairs[] = {{1, 3}, {2, 4}, {5, 7}, {6, 8}, {9, 10}, {12, 11}};
  for (auto [empty, all] : pairs) {
    SCOPED_TRACE(empty);
    const bool back = Reverse(empty);
    const SpanRun r{back ? 60 : 15, back ? 15 : 60, ROW, 2 * kOne, 29 * kOne, At(5), At(9), kOne / 3, kOne / 2, 1};
    t16.Fill(0);
    Draw16(all, r, columns);
    const std::vector<u16> full = t16.pixels;
    // Every third pixel empty.
    for (int x = 0; x < t16.width; ++x) t16.At(x, ROW) = x % 3 == 0 ? 0 : 0x1234;
    Draw16(empty, r, columns);
    for (int x = 15; x <= 60; ++x) {
      EXPECT_EQ(t16.At(x, ROW), x % 3 == 0 ? full[ROW * t16.width + x] : 0x1234) << x;
    }
    // Over non-zero pixels only: nothing changes.
    t16.Fill(0x1234);
    Draw16(empty, r, columns);
    EXPECT_EQ(std::count(t16.pixels.begin(), t16.pixels.end(), 0x1234), t16.width * t16.height);
  }
}

TEST_F(SpanTest, TexturesWrapAndDecorationStepsStayInsideTheTexture) {
  struct Case {
    int member;
    i32 level, u, du, clampLayer;
    std::vector<int> texels;  // columns sampled by the six pixels 20..25
  };
  const std::vector<Case> cases = {
      // 16-texel texture: columns wrap modulo 16.
      {4, 2, At(14), kOne, 0, {15, 0, 1, 2, 3, 4}},
      {8, 2, At(14), kOne, 0, {14, 15, 0, 1, 2, 3}},
      // A decoration near the far edge: members 3 and 4 shrink du, the others wrap.
      {4, 0, At(60), kOne, 1, {61, 61, 62, 62, 63, 63}},
      {3, 0, At(60), kOne, 1, {61, 61, 62, 62, 63, 63}},
      {2, 0, At(60), kOne, 1, {61, 62, 63, 0, 1, 2}},
      {8, 0, At(60), kOne, 1, {60, 61, 62, 63, 0, 1}},
      // Toward the near edge: du grows to -(u / n).
      {4, 0, At(2), -kOne, 1, {2, 1, 1, 0, 0, 0}},
      {4, 0, At(2), -kOne, 0, {1, 0, 63, 62, 61, 60}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.member << " level " << c.level << " clamp " << c.clampLayer);
    UseLevel(c.level);
    gRasterState.clampLayer = c.clampLayer;
    const std::vector<u8> texels = raster_test::MakeTexels(c.level, raster_test::ColumnTexel);
    t16.Fill(0);
    const bool back = Reverse(c.member);
    Draw16(c.member, {back ? 25 : 20, back ? 20 : 25, ROW, 0, 0, c.u, At(0), c.du, 0, 1}, texels);
    std::vector<int> got;
    for (int k = 0; k < 6; ++k) got.push_back(raster_test::TexelOf(t16.At(back ? 25 - k : 20 + k, ROW)));
    EXPECT_EQ(got, c.texels);
  }
}

TEST_F(SpanTest, ShadesStepMonotonicallyBetweenTheirEnds) {
  struct Case {
    i32 s0, s1, x0, x1;
    int lastShade;  // of the last pixel written
  };
  const Case cases[] = {
      {0, 31 * kOne, 11, 41, 31},                     // exact: ends at s1
      {31 * kOne, 0, 11, 50, 0},                      // (s1 - s0) / 40 truncated: ends 16 above 0
      {10 * kOne, 10 * kOne + 5, 30, 32, 10},         // below one step per pixel
      {5 * kOne + 0x8000, 6 * kOne, 11, 68, 5},
      {31 * kOne, 0, 50, 11, 0},                      // right to left: s0 first, s0 + 39 ds last
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.s0 << ".." << c.s1);
    const bool back = c.x0 > c.x1;
    for (int m : back ? std::vector<int>{5, 7} : std::vector<int>{1, 3, 11, 12}) {
      t16.Fill(0);
      Draw16(m, {c.x0, c.x1, ROW, c.s0, c.s1, At(0), At(0), kOne, 0, 1}, columns);
      const int step = back ? -1 : 1;
      const int lo = std::min(c.s0, c.s1) >> 16, hi = std::max(c.s0, c.s1) >> 16;
      int previous = raster_test::ShadeOf(t16.At(c.x0, ROW));
      for (int x = c.x0; x != c.x1 + step; x += step) {
        const int s = raster_test::ShadeOf(t16.At(x, ROW));
        EXPECT_GE(s, lo);
        EXPECT_LE(s, hi);
        EXPECT_TRUE(c.s1 >= c.s0 ? s >= previous : s <= previous) << x;
        previous = s;
      }
      EXPECT_EQ(previous, c.lastShade) << m;
    }
  }
}

TEST_F(SpanTest, ReversedRunsAndRowsOutsideTheClipDrawNothing) {
  gRasterState.flatColour = 0x0101;
  auto drawn = [&] { return t16.width * t16.height - static_cast<int>(std::count(t16.pixels.begin(), t16.pixels.end(), 0)); };
  for (int m = 1; m <= 12; ++m) {
    SCOPED_TRACE(m);
    t16.Fill(0);
    const bool back = Reverse(m);
    const i32 a = back ? 9 : 2, b = back ? 2 : 9;  // a run left of the clip rectangle
    Draw16(m, {b + 20, a + 20, ROW, 4 * kOne, 4 * kOne, At(0), At(0), kOne, 0, 0}, columns);
    EXPECT_EQ(drawn(), 0) << "reversed";
    const SpanRun outside[] = {{a + 20, b + 20, CLIP_TOP - 1, 0, 0, 0, 0, 0, 0, 1},
                           {a + 20, b + 20, CLIP_BOTTOM + 1, 0, 0, 0, 0, 0, 0, 1},
                           {a, b, ROW, 0, 0, 0, 0, 0, 0, 1},
                           {a + 68, b + 68, ROW, 0, 0, 0, 0, 0, 0, 1}};
    for (const SpanRun& r : outside) Draw16(m, r, columns);
    EXPECT_EQ(drawn(), 0) << "outside";
    // Without the clip flag the run is drawn as given.
    Draw16(m, {a, b, CLIP_TOP - 1, 4 * kOne, 4 * kOne, At(0), At(0), kOne, 0, 0}, columns);
    EXPECT_EQ(drawn(), 8);
    for (int x = 2; x <= 9; ++x) EXPECT_NE(t16.At(x, CLIP_TOP - 1), 0) << x;
  }
}

TEST_F(SpanTest, EightBitFlatRunFillsItsBytes) {
  gRasterState.flatColour = 0x1C3;
  Draw<u8>(10, &t8, {13, 66, ROW, 0, 0, 0, 0, 0, 0, 0}, columns.data(), c8);
  EXPECT_EQ(t8.Extent(ROW), std::make_pair(13, 66));
  for (int x = 13; x <= 66; ++x) EXPECT_EQ(t8.At(x, ROW), 0xC3);
  EXPECT_EQ(t8.Changed(), 66 - 13 + 1);
}

TEST_F(SpanTest, BothDepthsDrawTheSameRuns) {
  gRasterState.flatColour = 0x0305;
  const u16 flat16 = 0x0305;
  const SpanRun runs[] = {
      {3, 75, ROW, 0, 31 * kOne, At(7), At(60), 40000, -30000, 1},
      {12, 12, ROW, 9 * kOne, 9 * kOne, At(7), At(3), kOne, kOne, 0},
      {40, 11, ROW, 20 * kOne, 2 * kOne, At(1), At(2), -70000, 20000, 0},
      {72, 5, CLIP_BOTTOM, 31 * kOne, 0, At(30), At(30), kOne / 2, kOne / 2, 1},
  };
  for (int m = 1; m <= 12; ++m) {
    for (const SpanRun& given : runs) {
      SpanRun r = given;
      if (Reverse(m) != (r.x0 > r.x1)) std::swap(r.x0, r.x1);
      SCOPED_TRACE(testing::Message() << "member " << m << " run " << r.x0 << ".." << r.x1);
      for (int x = 0; x < t16.width; ++x) {
        const bool zero = x % 4 == 1;
        t16.At(x, r.y) = zero ? 0 : t16.canary;
        t8.At(x, r.y) = zero ? 0 : t8.canary;
      }
      std::vector<u8> texels(4096);
      for (size_t i = 0; i < texels.size(); ++i) texels[i] = static_cast<u8>(i * 7 + (i >> 6));
      Draw<u16>(m, &t16, r, texels.data(), c16);
      Draw<u8>(m, &t8, r, texels.data(), c8);
      for (int x = 0; x < t16.width; ++x) {
        const u16 p = t16.At(x, r.y);
        const bool flat = m == 9 || m == 10;
        const u8 expected = p == t16.canary ? t8.canary : p == 0 ? 0 : flat && p == flat16 ? 0x05 : EightBitOf(p);
        ASSERT_EQ(t8.At(x, r.y), expected) << x;
      }
    }
  }
}

// Edge and shade steps divide in floating point: the result must be the
// integer division's, also next to exact multiples and at the extremes.
TEST(DivideTruncatingTest, EqualsTheIntegerDivision) {
  std::mt19937_64 random(50);
  std::vector<std::pair<i64, i32>> cases = {{0, 1},           {-1, 2},          {1, 2},       {7, -2},
                                            {-7, 2},          {-7, -2},         {0x7FFFFFFF, 1}, {-0x80000000LL, 1},
                                            {-0x80000000LL, -1}, {(1LL << 52) - 1, 3}, {-(1LL << 52) + 1, 7},
                                            {1LL << 52, 3},   {(1LL << 62) + 5, 0x7FFFFFFF}};
  for (int n = 0; n < 200000; ++n) {
    const i32 d = static_cast<i32>(random() % 5000) + 1;
    const i64 q = static_cast<i64>(random() % (1LL << 32)) - (1LL << 31);
    const i64 around = q * d + static_cast<i64>(random() % 3) - 1;  // a multiple or one either side
    const i64 wide = static_cast<i64>(random() % (1LL << 49)) - (1LL << 48);
    cases.push_back({around, random() % 2 ? d : -d});
    cases.push_back({wide, d});
  }
  for (const auto& [n, d] : cases) ASSERT_EQ(DivideTruncating(n, d), n / d) << n << " / " << d;
}

// The shifted form skips the range test: every 32-bit numerator shifted by up
// to 20 must still give the integer division's quotient.
TEST(DivideTruncatingTest, ShiftedEqualsTheIntegerDivision) {
  std::mt19937_64 random(51);
  std::vector<std::tuple<i32, int, i32>> cases = {{0, 16, 1},          {-1, 16, 3},         {0x7FFFFFFF, 20, 1},
                                                  {-0x7FFFFFFF - 1, 20, 1}, {-0x7FFFFFFF - 1, 16, -1}, {5, 0, -2},
                                                  {-5, 0, 2},          {0x7FFFFFFF, 16, 0x7FFFFFFF}};
  for (int n = 0; n < 200000; ++n) {
    const int shift = random() % 2 ? 16 : static_cast<int>(random() % 21);
    const i32 d = (static_cast<i32>(random() % 3000) + 1) * (random() % 2 ? 1 : -1);
    // A multiple of d or one either side, or any 32-bit value.
    const i64 near = (static_cast<i64>(random() % 4001) - 2000) * d + static_cast<i64>(random() % 3) - 1;
    cases.push_back({static_cast<i32>(near), shift, d});
    cases.push_back({static_cast<i32>(static_cast<u32>(random())), shift, d});
  }
  for (const auto& [n, shift, d] : cases) {
    ASSERT_EQ(DivideShiftedTruncating(n, shift, d), (static_cast<i64>(n) * (i64{1} << shift)) / d)
        << n << " << " << shift << " / " << d;
  }
}

}  // namespace
