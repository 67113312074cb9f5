// Charts, the high-score tables and the map size dialog on the game started
// over the sample set: the chart's round axis ranges, where a chart's grid,
// frame, ticks, labels and lines fall, the high-score file (defaults, ranking,
// the install folder's copy, damaged files, modes), the tables' window and
// its highlight, and the map size dialog driven by a script.
#include <gtest/gtest.h>

#include <SDL.h>
#include <sys/stat.h>

#include <cmath>
#include <cstdlib>
#include <cstring>
#include <limits>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/tarn/tarn.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/picture.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "screens/chart.h"
#include "screens/high_scores.h"
#include "screens/map_size_dialog.h"
#include "support/screen_support.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"
#include "world/map_cell.h"

namespace {

using screentest::Then;

// ---- Axis ranges.

TEST(ChartScale, RoundsOutToFourIntervalsOfARoundStep) {
  // A maximum that is itself a round top moves on to the next one: 10, 100 and 1000 expect 16, 160
  // and 1600, while 99.9 expects 100. A range on both sides of 0 comes out symmetric, set by the
  // larger side: -5..50 gives -60..60 in intervals of 30, so 0 is one of the axis values.
  const struct {
    f32 min, max, roundMin, roundMax;
  } kCases[] = {
      {0, 37, 0, 40},     {-5, 50, -60, 60},  {0, 100, 0, 160},  {0, 10, 0, 16},  {0, 1000, 0, 1600},
      {0, 99.9f, 0, 100}, {-37, 0, -40, 0},   {0, 0.37f, 0, 0.4f}, {-120, 30, -160, 160},
  };
  for (const auto& c : kCases) {
    // The call reads and rewrites the bounds in place, so each case works on copies and the
    // messages can still print the original range.
    f32 min = c.min, max = c.max;
    i32 intervals = 0;
    ChooseChartScale(&min, &max, &intervals);
    EXPECT_FLOAT_EQ(min, c.roundMin) << c.min << ".." << c.max;
    EXPECT_FLOAT_EQ(max, c.roundMax) << c.min << ".." << c.max;
    EXPECT_EQ(intervals, 4);
  }
}

TEST(ChartScale, ATinyRangeFollowsSinglePrecision) {
  // A hundredth each side of 0 (a narrow range widened), worked through the
  // steps in single precision: 0.01 times ten three times stays just under
  // 10, so a fourth time gives 99.99999 and the top is 100, not 16.
  volatile f32 c = 0.01f;
  i32 n = 0;
  // From 0.01 the products are about 0.1, 1, just under 10 and just under 100, so the loop ends
  // with n at 4. With exact arithmetic the third product would be 10, which still passes the test
  // here; the point is that the stored value stays below it.
  while (c <= 10.0f) {
    c = c * 10.0f;
    ++n;
  }
  // Guards the premise: if the fourth product reached 100 on this platform, the hand-worked
  // figures below would not apply.
  ASSERT_LT(c, 100.0f);
  // Four intervals span both sides of 0, so the step is a quarter of twice the top: 100 / 4 * 2 =
  // 50. Four divisions by ten bring it to 0.005, and two steps give the top, 0.01. The variable is
  // volatile so that each intermediate result is stored in single precision.
  volatile f32 step = 100.0f / 4.0f * 2.0f;
  for (i32 i = 0; i < n; ++i) step = step / 10.0f;
  const f32 expected = step * 2.0f;
  f32 min = -0.01f, max = 0.01f;
  i32 intervals = 0;
  ChooseChartScale(&min, &max, &intervals);
  // Compared exactly, not within a tolerance, because the order of the roundings is what is being
  // checked.
  EXPECT_EQ(max, expected);
  EXPECT_EQ(min, -expected);
  EXPECT_NEAR(max, 0.01, 1e-6);  // in double the steps give 0.016
}

TEST(ChartScale, RangesWithNothingToScaleAreLeftAlone) {
  const f32 inf = std::numeric_limits<f32>::infinity();
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const struct {
    f32 min, max;
  } kCases[] = {{0, 0}, {0, inf}, {-inf, 5}, {nan, 3}, {2, nan}};
  for (const auto& c : kCases) {
    f32 min = c.min, max = c.max;
    i32 intervals = 0;
    ChooseChartScale(&min, &max, &intervals);  // would never end on an infinity
    EXPECT_EQ(intervals, 4);
    // Just 0..0 passes this condition, so it is the one row whose bounds are compared. The others
    // check that the call returns with four intervals; a NaN would fail EXPECT_EQ even when
    // unchanged, since it is not equal to itself.
    if (std::isfinite(c.max) && std::isfinite(c.min)) {
      EXPECT_EQ(min, c.min);
      EXPECT_EQ(max, c.max);
    }
  }
}

// ---- The game started on the sample set.

class ChartsScoresTest : public screentest::ScreenTest {
 protected:
  // The base set-up comes first because the language and the font are taken from the started game.
  // The tests share this one font, both for drawing and for measuring what the chart should have
  // laid out.
  void SetUp() override {
    ScreenTest::SetUp();
    UseNumberedLanguage();
    font = AcquireFont(2);
    ASSERT_NE(font, nullptr);
  }
  // Undoes SetUp in reverse, giving the font back before the game is torn down. The font can be
  // null here: googletest still runs TearDown after a fatal failure in SetUp.
  void TearDown() override {
    screentest::EndScript();
    if (font) ReleaseResource(font);
    ScreenTest::TearDown();
  }
  Font* font = nullptr;
};

// Fills a canvas before drawing, so that a pixel still holding this value counts as untouched. A
// colour drawn by a test must differ from it.
constexpr u16 kCanary = 0xA5A5;

// The plot area as the chart lays it out for label columns of these widths.
ChartPlot ExpectedPlot(Font* font, i32 x, i32 y, i32 width, i32 height, i32 leftColumn, i32 rightColumn) {
  ChartPlot plot;
  plot.height = height - (GetTextHeight(font, 1) + 7);
  // With or without a left column, left + width comes to x + width - 1, so the frame's right side
  // falls on the last column of the given rectangle. For example, x 50, width 400 and a column of
  // 40 give left 96 and width 353, which meet at 449.
  plot.left = leftColumn ? x + leftColumn + 6 : x + 1;
  plot.top = y + 1;
  plot.width = leftColumn ? width - leftColumn - 7 : width - 2;
  // The right labels start 5 pixels past the frame's right side, so their column and that gap come
  // off the plot's width; the left edge stays put.
  if (rightColumn) plot.width -= rightColumn + 5;
  return plot;
}

// Gives 0 for an empty list, which ExpectedPlot takes as no label column on that side.
i32 WidestText(Font* font, std::vector<std::string> texts) {
  i32 widest = 0;
  for (const std::string& t : texts) widest = std::max(widest, MeasureTextWidth(font, t.c_str()));
  return widest;
}

// Maps a value to its pixel row. The minimum falls on the plot's last row and the maximum on the
// row above the plot, which is the frame. With top 41, height 200 and a range of 0..40, one row is
// 0.2, so 10 falls on 240 - 50 = 190.
i32 RowOf(const ChartPlot& plot, f32 value, f32 min, f32 max) {
  // The scale is single precision while the subtraction and division below are done in double, and
  // the result is truncated. Changing either precision can move a value by one row.
  const f32 scale = (max - min) / static_cast<f32>(plot.height);
  return static_cast<i32>((plot.top - 1 + plot.height) - (static_cast<f64>(value) - min) / scale);
}

// The x of each point of a series of n values, accumulated as the chart does.
std::vector<i32> PointColumns(const ChartPlot& plot, i32 n) {
  std::vector<i32> xs{plot.left};
  f64 at = plot.left;
  for (i32 k = 1; k < n; ++k) {
    // The last point falls on the plot's last column. Truncation applies to each stored x but not
    // to the running sum: left 10, width 12 and five points step by 2.75 and give 10, 12, 15, 18,
    // 21. With one value the loop is skipped, so there is no division by zero.
    at += static_cast<f64>(plot.width - 1) / (n - 1);
    xs.push_back(static_cast<i32>(at));
  }
  return xs;
}

// Whether the line of that colour reaches the point: the line drawer's
// fixed-point steps may end one row short of a far end point.
bool Reaches(const TestCanvas& canvas, i32 x, i32 y, u16 colour) {
  // Rows off the canvas are skipped, so a point on its first or last row can be asked for. The
  // column is not checked and has to lie inside.
  for (i32 dy = -1; dy <= 1; ++dy)
    if (y + dy >= 0 && y + dy < canvas.s.height && canvas.At(x, y + dy) == colour) return true;
  return false;
}

// All four bounds are inclusive, and a range that ends before it starts counts as 0. Nothing is
// clipped here, so callers pass ranges inside the canvas.
i32 CountInColumns(const TestCanvas& canvas, u16 value, i32 fromX, i32 toX, i32 top, i32 bottom) {
  i32 n = 0;
  for (i32 x = fromX; x <= toX; ++x)
    for (i32 y = top; y <= bottom; ++y) n += canvas.At(x, y) == value;
  return n;
}

// Draws two series on different axes over a canary-filled canvas, then works out each part's
// position independently and counts pixels there. Running it with two ratios changes the left axis
// and its labels while the right axis stays the same.
TEST_F(ChartsScoresTest, ChartPartsLieWhereTheLayoutPutsThem) {
  const f32 left[] = {0, 10, 37, 20, 5};
  const f32 right[] = {2, 5, 3, 1};
  const u16 red = RgbToPixel(31, 0, 0), blue = RgbToPixel(0, 0, 31);
  const ChartSeries series[] = {{5, red, 0, CHART_AXIS_LEFT, left}, {4, blue, 0, CHART_AXIS_RIGHT, right}};
  const u16 grid = RgbToPixel(24, 23, 20);
  const i32 x = 50, y = 40, width = 400, height = 200;
  // Ratio 0: the left axis 0..40 on its own. Ratio 0.1: the right maximum 5
  // lifts the left one to 50, rounded to 60. The right axis is 0..6 in steps
  // of 1.5 either way, so its labels take one decimal.
  const struct {
    f32 ratio;
    f32 leftMax;
    std::vector<std::string> leftLabels;
  } kCases[] = {{0.0f, 40, {"0", "10", "20", "30", "40"}}, {0.1f, 60, {"0", "15", "30", "45", "60"}}};
  const std::vector<std::string> rightLabels = {"0.0%", "1.5%", "3.0%", "4.5%", "6.0%"};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.ratio);
    TestCanvas canvas(500, 300);
    canvas.Clear(kCanary);
    // The sample text passed to DrawChart also takes part in the left column's width, so it is
    // measured along with the labels. The right column is sized by its labels alone.
    std::vector<std::string> leftTexts = c.leftLabels;
    leftTexts.push_back("00000");
    const i32 leftColumn = WidestText(font, leftTexts);
    const i32 rightColumn = WidestText(font, rightLabels);
    const ChartPlot plot = DrawChart(&canvas.s, x, y, width, height, 2, series, font, "00000", "", 1830, 5, 5,
                                     c.ratio, CHART_FORMAT_NUMBER, CHART_FORMAT_PERCENT);
    const ChartPlot expected = ExpectedPlot(font, x, y, width, height, leftColumn, rightColumn);
    ASSERT_EQ(plot.left, expected.left);
    ASSERT_EQ(plot.top, expected.top);
    ASSERT_EQ(plot.width, expected.width);
    ASSERT_EQ(plot.height, expected.height);
    // Both are one past the plot, which makes them the frame's right column and bottom row.
    const i32 right = plot.left + plot.width, bottom = plot.top + plot.height;

    // The frame, one pixel outside the plot, in colour 0.
    for (i32 px = plot.left - 1; px <= right; ++px) {
      EXPECT_EQ(canvas.At(px, y), 0) << px;
      EXPECT_EQ(canvas.At(px, bottom), 0) << px;
    }
    for (i32 py = y; py <= bottom; ++py) {
      EXPECT_EQ(canvas.At(plot.left - 1, py), 0) << py;
      EXPECT_EQ(canvas.At(right, py), 0) << py;
    }
    // Grid rows at the ticks below the top one (which the frame covers), and none between them.
    for (i32 j = 0; j < 4; ++j) {
      // The integer division has to match the chart's own rounding: for a height of 170, tick 1
      // lies 42 rows above the last row, at top + 127. Tick 0 is the last plot row, and tick 4
      // would be the frame's top row.
      const i32 tickY = plot.top + plot.height - j * plot.height / 4 - 1;
      // Up to 19 pixels may be missing, because the two series' lines cross the grid rows and
      // cover part of them.
      EXPECT_GT(CountInColumns(canvas, grid, plot.left, right - 1, tickY, tickY), plot.width - 20) << "tick " << j;
      EXPECT_EQ(CountInColumns(canvas, grid, plot.left, right - 1, tickY - 1, tickY - 1), 0) << "tick " << j;
    }
    // Five tick marks under the plot, the first and last on the frame's sides.
    for (i32 j = 0; j < 5; ++j) {
      // Marks are spread over the frame's width, plot.width + 2 columns, rather than the plot's: j
      // = 0 gives left - 1 and j = 4 gives left + width. The count below then rules out further
      // marks on that row.
      const i32 at = plot.left + j * (plot.width + 1) / 4 - 1;
      EXPECT_EQ(canvas.At(at, bottom + 2), 0) << "mark " << j;
    }
    EXPECT_EQ(CountInColumns(canvas, 0, plot.left - 1, right, bottom + 2, bottom + 2), 5);
    // Label boxes: ink in each, none in the column between them.
    i32 previousTop = bottom + 100;
    for (i32 j = 0; j < 5; ++j) {
      const i32 tickY = plot.top + plot.height - j * plot.height / 4 - 1;
      // A label's box is 20 rows, from tickY - 16 to tickY + 3. Some canary has to remain, so the
      // box is not painted solid, and some has to be gone, so there is text in it.
      EXPECT_GT(CountInColumns(canvas, kCanary, x, x + leftColumn - 1, tickY - 16, tickY + 3), 0);
      EXPECT_LT(CountInColumns(canvas, kCanary, x, x + leftColumn - 1, tickY - 16, tickY + 3),
                leftColumn * 20) << "left label " << j;
      // Right labels sit two rows higher than the left ones, hence the box from tickY - 18 to
      // tickY + 1, again 20 rows.
      const i32 rightX = right + 5;
      EXPECT_LT(CountInColumns(canvas, kCanary, rightX, rightX + rightColumn - 1, tickY - 18, tickY + 1),
                rightColumn * 20) << "right label " << j;
      // Labels run upwards, so the gap lies between this box's bottom and the previous box's top.
      // Ticks 48 rows apart leave 28 rows between 20-row boxes; where boxes touch or overlap there
      // is no gap to check.
      if (j > 0 && tickY + 4 <= previousTop - 1) {
        const i32 rows = previousTop - 1 - (tickY + 4) + 1;
        EXPECT_EQ(CountInColumns(canvas, kCanary, x, x + leftColumn - 1, tickY + 4, previousTop - 1),
                  leftColumn * rows) << "between left labels " << j;
      }
      previousTop = tickY - 16;
    }
    // Nothing right of the right labels' column, above the year labels.
    EXPECT_EQ(CountInColumns(canvas, kCanary, right + 5 + rightColumn, 499, 0, bottom + 4),
              (495 - right - rightColumn) * (bottom + 5));
    // The lines' end points.
    const std::vector<i32> leftXs = PointColumns(plot, 5), rightXs = PointColumns(plot, 4);
    // The first point of each line is checked exactly, while later ones go through Reaches, which
    // allows for the line drawer's stepping.
    EXPECT_EQ(canvas.At(leftXs[0], RowOf(plot, 0, 0, c.leftMax)), red);
    EXPECT_EQ(canvas.At(rightXs[0], RowOf(plot, 2, 0, 6)), blue);
    EXPECT_TRUE(Reaches(canvas, leftXs[2], RowOf(plot, 37, 0, c.leftMax), red));
    EXPECT_TRUE(Reaches(canvas, leftXs[4], RowOf(plot, 5, 0, c.leftMax), red));
    EXPECT_TRUE(Reaches(canvas, rightXs[3], RowOf(plot, 1, 0, 6), blue));
    // Lines stay inside the plot.
    EXPECT_EQ(CountInColumns(canvas, red, 0, 499, 0, y), 0);
    EXPECT_EQ(CountInColumns(canvas, red, 0, 499, bottom, 299), 0);
  }
}

// Each axis' five labels read as different values, lowest first. A year
// of nothing but 0 (a company's first year without revenue) starts its
// axis at 0, with no label below it; ranges of a few units keep theirs.
TEST_F(ChartsScoresTest, EveryAxisLabelReadsAsAValueOfItsOwn) {
  const f32 zeros[] = {0, 0, 0, 0};
  const f32 small[] = {0, 1, 3, 2};
  const f32 shares[] = {10.5f, 11, 12, 11.5f};
  const struct {
    const char* name;
    const f32* values;
    i32 format;
    bool fromZero;
  } kCases[] = {{"an all-zero year in money", zeros, CHART_FORMAT_MONEY, true},
                {"an all-zero year in percent", zeros, CHART_FORMAT_PERCENT, true},
                {"an all-zero year in numbers", zeros, CHART_FORMAT_NUMBER, true},
                {"a few units", small, CHART_FORMAT_NUMBER, false},
                {"share prices", shares, CHART_FORMAT_MONEY, false}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    const ChartSeries line = {4, 0, 0, CHART_AXIS_LEFT, c.values};
    const std::vector<std::string> labels = ChartAxisLabels(1, &line, 0, CHART_AXIS_LEFT, c.format);
    ASSERT_EQ(labels.size(), 5u);
    for (size_t j = 0; j < labels.size(); ++j) {
      // Every pair is compared, which catches a format with too few decimals: steps smaller than
      // one unit printed in whole units would repeat a label.
      for (size_t k = 0; k < j; ++k) EXPECT_NE(labels[j], labels[k]) << "labels " << k << " and " << j;
    }
    if (c.fromZero) {
      for (const std::string& label : labels) EXPECT_NE(label[0], '-') << label;
      char zero[32];
      // The lowest money label is compared with FormatMoney's own text for 0, so the check does
      // not depend on the currency's spelling.
      if (c.format == CHART_FORMAT_MONEY) {
        FormatMoney(zero, sizeof zero, 0, MONEY_WHOLE, 11);
        EXPECT_EQ(labels[0], zero);
      }
    }
  }
  // An axis no series uses has no labels.
  const ChartSeries line = {4, 0, 0, CHART_AXIS_LEFT, zeros};
  EXPECT_TRUE(ChartAxisLabels(1, &line, 0, CHART_AXIS_RIGHT, CHART_FORMAT_MONEY).empty());
}

// A segment needs both its end points, so one unusable value in the middle removes two segments.
// Infinities and NaN also stay out of the range: 10, 20, 30 and 5 still give an axis of 0..40.
TEST_F(ChartsScoresTest, MissingAndNonFiniteValuesLeaveTheirSegmentsOut) {
  const f32 inf = std::numeric_limits<f32>::infinity();
  const f32 nan = std::numeric_limits<f32>::quiet_NaN();
  const u16 green = RgbToPixel(0, 31, 0);
  const struct {
    const char* name;
    std::vector<f32> values;
    f32 axisMax;               // the left axis' rounded maximum
    std::vector<bool> drawn;   // segment k joins point k to point k + 1
  } kCases[] = {
      // 12343 takes part in the range: 0..16000.
      {"missing", {10, 20, CHART_MISSING, 30, 40}, 16000, {true, false, false, true}},
      {"infinite and NaN", {10, inf, 20, 30, nan, 5}, 40, {false, false, true, false, false}},
      {"negative infinity", {-inf, 10, 12, 3}, 16, {false, true, true}},
  };
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.name);
    TestCanvas canvas(500, 300);
    canvas.Clear(kCanary);
    const i32 n = static_cast<i32>(c.values.size());
    const ChartSeries line = {n, green, 0, CHART_AXIS_LEFT, c.values.data()};
    const ChartPlot plot =
        DrawChart(&canvas.s, 20, 20, 400, 200, 1, &line, font, "", "", 0, 0, 0, 0, CHART_FORMAT_NUMBER, 0);
    const std::vector<i32> xs = PointColumns(plot, n);
    const i32 bottom = plot.top + plot.height;
    for (i32 k = 0; k + 1 < n; ++k) {
      // The end columns are left out because neighbouring segments share them; ink there could
      // belong to the segment next door.
      const i32 inside = CountInColumns(canvas, green, xs[k] + 1, xs[k + 1] - 1, plot.top, bottom - 1);
      EXPECT_EQ(inside > 0, c.drawn[k]) << "segment " << k;
    }
    for (i32 k = 0; k < n; ++k) {
      const f32 v = c.values[k];
      // Points with no drawn segment beside them are skipped, as the final 5 is after a NaN. This
      // also keeps infinite and NaN values out of RowOf, where the conversion to an integer would
      // be undefined.
      const bool touches = (k > 0 && c.drawn[k - 1]) || (k + 1 < n && c.drawn[k]);
      if (touches) {
        EXPECT_TRUE(Reaches(canvas, xs[k], RowOf(plot, v, 0, c.axisMax), green)) << "point " << k;
      }
    }
  }
}

TEST_F(ChartsScoresTest, APlotWithNoRoomGetsItsFrameOnly) {
  const f32 values[] = {1, 5, 3};
  const ChartSeries line = {3, RgbToPixel(31, 0, 0), 0, CHART_AXIS_LEFT, values};
  // No room under the x labels' line, and (with a wide label column) too narrow.
  const i32 height = GetTextHeight(font, 1) + 7;
  // The first two cases give plot heights of 0 and -3. In the third the label column takes all but
  // 8 pixels of the width, and 8 - 7 leaves a plot 1 pixel wide, too narrow for a line.
  const struct {
    i32 width, height;
    const char* sample;
  } kCases[] = {{400, height, "00000"}, {400, height - 3, "00000"}, {MeasureTextWidth(font, "0000000000") + 8, 200, "0000000000"}};
  for (const auto& c : kCases) {
    TestCanvas canvas(500, 300);
    canvas.Clear(kCanary);
    const ChartPlot plot =
        DrawChart(&canvas.s, 30, 30, c.width, c.height, 1, &line, font, c.sample, "", 1900, 1, 3, 0, 2, 2);
    ASSERT_TRUE(plot.height < 1 || plot.width < 2);
    i32 ink = 0;
    for (i32 py = 0; py < 300; ++py) {
      for (i32 px = 0; px < 500; ++px) {
        if (canvas.At(px, py) == kCanary) continue;
        ++ink;
        const bool onFrame = (px == plot.left - 1 || px == plot.left + plot.width || py == 30 ||
                              py == 30 + plot.height + 1) &&
                             px >= plot.left - 1 && px <= plot.left + plot.width && py >= 30 &&
                             py <= 30 + plot.height + 1;
        EXPECT_TRUE(onFrame) << px << "," << py;
        // Stops at the first stray pixel, since a wrongly drawn chart would otherwise report
        // thousands of them.
        if (!onFrame) return;
      }
    }
    // The frame is two pixels larger than the plot each way, so a plot height of 0 still has a
    // frame of two rows, while -3 leaves nothing to draw and no ink is required.
    if (plot.height + 2 > 0 && plot.width + 2 > 0) {
      EXPECT_GT(ink, 0);
    }
  }
}

// ---- High scores.

std::string PrefsFile() { return std::string(tarn_prefsdir()) + "/hiscore.dat"; }

// A table as the file holds it, written byte by byte from the layout.
struct ScoreBytes {
  // The 1704 bytes are two 4-byte counts followed by two tables of eight 106-byte rows: 8 + 2 * 8
  // * 106. Bytes that nothing sets stay zero, including the last 20 of each row.
  std::string bytes = std::string(1704, '\0');
  void Count(i32 table, i32 n) { Put(4 * table, n); }
  // In the file f comes second among the numbers, right after b, whereas HighScoreOf and
  // InsertHighScore take it last.
  void Row(i32 table, i32 row, const char* name, const char* second, i32 b, i32 f, i32 c, i32 d, i32 e, i32 score) {
    // For example, row 1 of table 1 starts at 8 + 848 + 106 = 962.
    const size_t at = 8 + 848 * table + 106 * row;
    // No terminator is copied; the zeros of the initial fill end the text. Each text field is 31
    // bytes, so a text may have at most 30 characters.
    memcpy(&bytes[at], name, strlen(name));
    memcpy(&bytes[at + 31], second, strlen(second));
    const i32 values[] = {b, f, c, d, e, score};
    for (i32 k = 0; k < 6; ++k) Put(at + 62 + 4 * k, values[k]);
  }
  void Put(size_t at, i32 v) {
    // Writes the lowest byte first, so 180 becomes B4 00 00 00. The cast to u32 makes the shifts
    // work on the bit pattern, and -1 becomes four FF bytes.
    for (i32 k = 0; k < 4; ++k) bytes[at + k] = static_cast<char>(static_cast<u32>(v) >> (8 * k));
  }
};

// The expected default file, built without calling the code under test. Rows within a table go
// from the highest score down, and each count matches the rows filled in.
ScoreBytes DefaultBytes() {
  ScoreBytes s;
  s.Count(0, 3);
  s.Count(1, 2);
  s.Row(1, 0, "T1541", "T2763", 1, 1, 4, 5, 9, 82);
  s.Row(1, 1, "T1543", "T2763", 0, 1, 5, 6, 7, 38);
  s.Row(0, 0, "T1547", "T2797", 60, 2, 1, 3, 13, 180);
  s.Row(0, 1, "T1545", "T3104", 45, 1, 1, 3, 13, 90);
  s.Row(0, 2, "T1549", "T2809", 13, 0, 1, 3, 13, 13);
  return s;
}

// Returns 07777 when the file can't be examined. Masking with 0777 can't produce that value, so it
// serves as a distinct mark for a missing file.
mode_t ModeOf(const std::string& path) {
  struct stat info;
  return stat(path.c_str(), &info) == 0 ? info.st_mode & 0777 : 07777;
}

void WritePrefs(const std::string& bytes) {
  FILE* f = fopen(PrefsFile().c_str(), "wb");
  ASSERT_NE(f, nullptr);
  fwrite(bytes.data(), 1, bytes.size(), f);
  fclose(f);
}

TEST_F(ChartsScoresTest, AMissingFileIsMadeOfTheDefaultRowsPrivately) {
  // The test means nothing if a file is already there, because then no defaults would be written.
  ASSERT_EQ(ModeOf(PrefsFile()), 07777u) << "the preferences folder already holds high scores";
  HighScoreTable scores;
  LoadHighScores(&scores);
  const std::string written = TempDir::ReadFile(PrefsFile());
  EXPECT_EQ(written.size(), 1704u);
  EXPECT_TRUE(written == DefaultBytes().bytes) << "the file differs from the default rows";
  // The loaded structure is compared as raw bytes, so its layout in memory has to equal the
  // file's, with no padding between fields.
  EXPECT_EQ(memcmp(&scores, DefaultBytes().bytes.data(), 1704), 0);
  EXPECT_EQ(ModeOf(PrefsFile()), 0600u);
}

// In the scenario rows the score is b times f + 1: 60 * 3 = 180 and 13 * 1 = 13. The last row's 9s
// show that c, d and e don't count in that table.
TEST(HighScoreOf, BothScores) {
  const struct {
    i32 table, b, c, d, e, f, score;
  } kCases[] = {
      {HIGH_SCORE_CAMPAIGNS, 2, 6, 6, 6, 0, 108}, {HIGH_SCORE_CAMPAIGNS, 1, 4, 5, 9, 1, 82},
      {HIGH_SCORE_CAMPAIGNS, 0, 5, 6, 7, 1, 38},  {HIGH_SCORE_SCENARIOS, 60, 1, 3, 13, 2, 180},
      {HIGH_SCORE_SCENARIOS, 13, 9, 9, 9, 0, 13},
  };
  for (const auto& c : kCases) EXPECT_EQ(HighScoreOf(c.table, c.b, c.c, c.d, c.e, c.f), c.score);
}

TEST_F(ChartsScoresTest, ResultsRankTiesAboveAndTheEighthRowDrops) {
  HighScoreTable scores;
  // Starts from the default rows, three of them in the scenario table. InsertHighScore returns the
  // place counted from 1, or 0 when the result is not entered.
  InitHighScores(&scores);
  // A level-3 win at rating 60 ties the 180 row and goes above it.
  EXPECT_EQ(InsertHighScore(&scores, HIGH_SCORE_SCENARIOS, "Ada", "Coal", 60, 0, 0, 0, 2), 1);
  EXPECT_STREQ(scores.rows[0][0].name, "Ada");
  EXPECT_STREQ(scores.rows[0][1].name, "T1547");
  EXPECT_EQ(scores.count[0], 4);
  // A 6/6/6 campaign from start kind 2: 108, above 82.
  EXPECT_EQ(InsertHighScore(&scores, HIGH_SCORE_CAMPAIGNS, "Bea", "T2763", 2, 6, 6, 6, 0), 1);
  EXPECT_EQ(static_cast<i32>(scores.rows[1][0].score), 108);
  EXPECT_EQ(scores.rows[1][1].score, 82);
  // Fill the scenario table to eight, then push further rows in.
  const i32 fill[] = {50, 40, 30, 20};
  // These four land between 90 and 13, so the scenario scores become 180, 180, 90, 50, 40, 30, 20,
  // 13.
  for (i32 b : fill) EXPECT_GT(InsertHighScore(&scores, HIGH_SCORE_SCENARIOS, "Fill", "M", b, 0, 0, 0, 0), 0);
  ASSERT_EQ(scores.count[0], 8);
  EXPECT_EQ(scores.rows[0][7].score, 13);
  // A score of 100 goes below the two 180s and above 90, hence place 3.
  EXPECT_EQ(InsertHighScore(&scores, HIGH_SCORE_SCENARIOS, "Ninth", "M", 100, 0, 0, 0, 0), 3);
  EXPECT_EQ(scores.count[0], 8);
  EXPECT_EQ(scores.rows[0][7].score, 20) << "the lowest row, 13, is dropped";
  EXPECT_STREQ(scores.rows[0][2].name, "Ninth");
  // Worse than all eight: not entered, and no name asked (an unanswered box fails the test).
  EXPECT_EQ(InsertHighScore(&scores, HIGH_SCORE_SCENARIOS, nullptr, "M", 5, 0, 0, 0, 0), 0);
  EXPECT_TRUE(Boxes().empty());
  EXPECT_EQ(scores.rows[0][7].score, 20);
  // Every insertion saved: the file is the record.
  EXPECT_EQ(TempDir::ReadFile(PrefsFile()), std::string(reinterpret_cast<const char*>(&scores), 1704));
  EXPECT_EQ(ModeOf(PrefsFile()), 0600u);
}

TEST_F(ChartsScoresTest, WithoutANameThePlayerTypesOneOfAtMostThirtyCharacters) {
  // The answer is set up before the insertion, because the box opens and has to be answered inside
  // that call.
  AnswerBox("T2762", MB_BUTTON_FIRST, "Ada Lovelace of the Northern Railway Company");
  // With no table passed, the insertion works on the stored one, which is why the test loads the
  // file afterwards to see the row. The score is 50 * 2 = 100, between 180 and 90.
  EXPECT_EQ(InsertHighScore(nullptr, HIGH_SCORE_SCENARIOS, nullptr, "Harbour", 50, 0, 0, 0, 1), 2);
  ASSERT_EQ(Boxes().size(), 1u);
  EXPECT_EQ(Boxes()[0].style, MB_STYLE_EDIT);
  HighScoreTable scores;
  LoadHighScores(&scores);
  EXPECT_STREQ(scores.rows[0][1].name, "Ada Lovelace of the Northern R");
  EXPECT_STREQ(scores.rows[0][1].secondName, "Harbour");
  EXPECT_EQ(scores.rows[0][1].score, 100);
}

TEST_F(ChartsScoresTest, TheInstallFoldersCopyIsReadAndTheChangeWrittenToThePreferences) {
  TempDir install;
  ScoreBytes shipped = DefaultBytes();
  shipped.Row(0, 0, "Shipped", "Map", 99, 1, 0, 0, 0, 198);
  install.WriteFile("hiscore.dat", shipped.bytes);
  // The folder variable is set before the paths are worked out again, so that the lookup sees the
  // temporary install.
  setenv("FVN_DATA", install.path().c_str(), 1);
  tarn_initpaths("/proc/self/exe");
  HighScoreTable scores;
  LoadHighScores(&scores);
  EXPECT_STREQ(scores.rows[0][0].name, "Shipped");
  // The score of 1 ranks below the shipped table's lowest, 13, so the new row is fourth; its name
  // is looked for at 8 + 3 * 106 below.
  EXPECT_EQ(InsertHighScore(nullptr, HIGH_SCORE_SCENARIOS, "Local", "Map", 1, 0, 0, 0, 0), 4);
  const std::string prefs = TempDir::ReadFile(PrefsFile());
  const std::string installed = TempDir::ReadFile(install.Join("hiscore.dat"));
  // Both files are read first and the sample install is put back before the size assertion, which
  // can leave the test early. Later tests therefore don't inherit the temporary folder.
  UseSampleInstall();
  tarn_initpaths("/proc/self/exe");
  EXPECT_EQ(installed, shipped.bytes) << "the install folder's copy changed";
  ASSERT_EQ(prefs.size(), 1704u);
  EXPECT_EQ(prefs.substr(8, 7), "Shipped");
  EXPECT_EQ(prefs.substr(8 + 3 * 106, 5), "Local");
  EXPECT_EQ(ModeOf(PrefsFile()), 0600u);
}

TEST_F(ChartsScoresTest, DamagedFilesLoadSaneAndRankSanely) {
  ScoreBytes full = DefaultBytes();
  // Fills the scenario table to eight rows, so that a cut anywhere in it goes through a row the
  // count claims to hold.
  for (i32 r = 3; r < 8; ++r) full.Row(0, r, "Extra", "Map", 1, 0, 0, 0, 0, 1);
  full.Count(0, 8);
  std::vector<std::pair<std::string, std::string>> files;
  // Covers every shorter length, from an empty file to one missing its last byte, including cuts
  // inside the counts and inside numbers.
  for (size_t length = 0; length < 1704; ++length) files.push_back({"cut", full.bytes.substr(0, length)});
  ScoreBytes nine = DefaultBytes(), negative = DefaultBytes(), unterminated = DefaultBytes();
  nine.Count(0, 9);
  nine.Count(1, 0x7fffffff);
  negative.Count(0, -1);
  negative.Count(1, INT32_MIN);
  // Overwrites everything after the two counts, so no name has a terminating zero and the scores
  // are large positive numbers.
  for (size_t at = 8; at < 1704; ++at) unterminated.bytes[at] = 'A';
  unterminated.Count(0, 8);
  files.push_back({"count 9", nine.bytes});
  files.push_back({"count -1", negative.bytes});
  files.push_back({"no zeros", unterminated.bytes});
  files.push_back({"too long", full.bytes + std::string(500, 'x')});
  for (const auto& [what, bytes] : files) {
    SCOPED_TRACE(what + " " + std::to_string(bytes.size()));
    // The file is written afresh for each case, since the insertion at the end of the previous
    // case has saved over it.
    WritePrefs(bytes);
    HighScoreTable scores;
    // A non-zero fill beforehand shows up any byte the load leaves unset; without it, leftover
    // zeros on the stack could pass for cleared ones.
    memset(&scores, 0x5a, sizeof scores);
    LoadHighScores(&scores);
    for (i32 t = 0; t < 2; ++t) {
      ASSERT_GE(scores.count[t], 0);
      ASSERT_LE(scores.count[t], 8);
      for (const HighScoreEntry& e : scores.rows[t]) {
        // A result of 31 would mean no terminator within the field, so at most 30 shows that the
        // text ends inside it.
        ASSERT_LE(strnlen(e.name, 31), 30u);
        ASSERT_LE(strnlen(e.secondName, 31), 30u);
      }
    }
    // What the file did not hold is clear.
    const u8* raw = reinterpret_cast<const u8*>(&scores);
    for (size_t at = bytes.size(); at < 1704; ++at) ASSERT_EQ(raw[at], 0) << at;
    const i32 before = scores.count[0];
    // With f at 0 the score is INT32_MAX itself, without overflow, so it ranks first whatever
    // scores the damaged file supplied.
    ASSERT_EQ(InsertHighScore(&scores, HIGH_SCORE_SCENARIOS, "Top", "Map", INT32_MAX, 0, 0, 0, 0), 1);
    EXPECT_EQ(scores.count[0], std::min(before + 1, 8));
    EXPECT_STREQ(scores.rows[0][0].name, "Top");
  }
}

TEST_F(ChartsScoresTest, AFileThatIsNoPlainFileGivesEmptyTables) {
  // A folder (and a pipe, which would block a plain read) in its place.
  ASSERT_EQ(mkdir(PrefsFile().c_str(), 0700), 0);
  HighScoreTable scores;
  LoadHighScores(&scores);
  EXPECT_EQ(scores.count[0], 0);
  EXPECT_EQ(scores.count[1], 0);
  // The folder has to go before the pipe is made under the same name, as mkfifo fails on a path
  // that exists.
  ASSERT_EQ(rmdir(PrefsFile().c_str()), 0);
  ASSERT_EQ(mkfifo(PrefsFile().c_str(), 0600), 0);
  LoadHighScores(&scores);
  EXPECT_EQ(scores.count[0], 0);
  unlink(PrefsFile().c_str());
}

// The screen rectangle's outline holds only this pixel value.
bool FramedWith(i32 left, i32 top, i32 width, i32 height, u16 value) {
  // Reads the screen as 16-bit pixels with rows gScreen.width apart. No bounds are checked, so the
  // rectangle has to lie on the screen.
  const u16* px = static_cast<const u16*>(gScreen.pixels);
  auto at = [&](i32 x, i32 y) { return px[y * gScreen.width + x]; };
  for (i32 x = left; x < left + width; ++x)
    if (at(x, top) != value || at(x, top + height - 1) != value) return false;
  for (i32 y = top; y < top + height; ++y)
    if (at(left, y) != value || at(left + width - 1, y) != value) return false;
  return true;
}

TEST_F(ChartsScoresTest, TheTablesShowTheHighlightedRowFramedAndAKeyClosesThem) {
  WritePrefs(DefaultBytes().bytes);
  // Scenario row r's line lies at 410 + 40 + 30 (r + 1); campaign row r's at 40 + 40 + 30 (r + 1).
  const struct {
    i32 table, row, lineY, otherLineY;
  } kCases[] = {{HIGH_SCORE_SCENARIOS, 0, 480, 510}, {HIGH_SCORE_SCENARIOS, 2, 540, 480},
                {HIGH_SCORE_CAMPAIGNS, 1, 140, 110}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.lineY);
    // Both start at the failing value, so a script step that never ran can't pass for a correct
    // picture.
    bool framed = false, otherFramed = true;
    screentest::UseScript(2000, [this] { platform.PushKey(true, SDLK_ESCAPE, 27); });
    Then([&, this] {
      // The frame starts 3 pixels above the row's line and is 26 high: for a line at 480 it covers
      // rows 477 to 502. A second row is probed to show that the highlight is not on every row.
      framed = FramedWith(10, c.lineY - 3, 1004, 26, kHighScoreFrame);
      otherFramed = FramedWith(10, c.otherLineY - 3, 1004, 26, kHighScoreFrame);
      platform.PushKey(true, SDLK_SPACE, ' ');
      platform.PushKey(false, SDLK_SPACE, 0);
    });
    // This call leaves the update lock one higher, so the old value is kept and put back
    // afterwards; otherwise each case would start with a higher lock.
    const i32 lock = gScreenUpdateLock;
    ShowHighScores(1, 1, c.table, c.row);
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_TRUE(framed);
    EXPECT_FALSE(otherFramed);
    EXPECT_EQ(gScreenUpdateLock, lock + 1) << "keep lock raises the lock once";
    gScreenUpdateLock = lock;
    EXPECT_EQ(FindControl(HIGH_SCORE_CONTROL), nullptr) << "the window stays open";
    screentest::EndScript();
  }
}

// ---- The map size dialog.

class MapSizeTest : public ChartsScoresTest {
 protected:
  // The map size is global, so it is saved before the test sizes go in and restored in TearDown.
  // 300 by 500 gives the two bars different opening positions, which would expose a mix-up of
  // width and height.
  void SetUp() override {
    ChartsScoresTest::SetUp();
    savedWidth = gMapWidth;
    savedHeight = gMapHeight;
    gMapWidth = 300;
    gMapHeight = 500;
    gMessageBoxObserver = nullptr;  // the script works the box
    screentest::UseScript(3000, [this] { ClickControl(MB_BUTTON_SECOND); });
  }
  void TearDown() override {
    gMapWidth = savedWidth;
    gMapHeight = savedHeight;
    ChartsScoresTest::TearDown();
  }
  // A missing control gives -1, which is outside the bar's positions, so the comparison fails
  // instead of a null pointer being followed.
  static i32 Position(i32 id) {
    auto* bar = static_cast<ScrollBar*>(FindControl(id));
    return bar ? bar->position : -1;
  }
  static std::string TextOf(i32 id) {
    auto* field = static_cast<EditField*>(FindControl(id));
    return field && field->text ? field->text : "";
  }
  // Sends the selection to the bar's window, as a message with the bar's id and the new position,
  // so that the dialog's own handling updates the value shown.
  static void Select(i32 id, i32 position) {
    Control* bar = FindControl(id);
    ASSERT_NE(bar, nullptr);
    bar->window->Send(MSG_SELECT, id, position, 0);
  }
  i32 savedWidth = 0, savedHeight = 0;
};

// A position is the size minus 50: 300 opens at 250, and selecting 137 shows 187. Sizes therefore
// run from 50 at position 0 to 500 at position 450.
TEST_F(MapSizeTest, OpensAtTheMapsSizeAndEitherButtonWritesTheShownValues) {
  const struct {
    i32 widthPosition, heightPosition, button;
    i32 width, height;
    std::string widthText, heightText;
  } kCases[] = {{0, 450, MB_BUTTON_SECOND, 50, 500, "50", "500"}, {450, 0, MB_BUTTON_FIRST, 500, 50, "500", "50"},
                {137, 201, MB_BUTTON_FIRST, 187, 251, "187", "251"}};
  for (const auto& c : kCases) {
    i32 openWidth = -1, openHeight = -1;
    std::string shownWidth, shownHeight, openText;
    // The opening state is recorded before either bar is moved, and the texts are read straight
    // after the selections, before a button is clicked. The steps write to locals by reference,
    // which works because AskMapSize runs them while this scope is alive.
    Then([&] {
      openWidth = Position(MAP_SIZE_WIDTH_BAR);
      openHeight = Position(MAP_SIZE_HEIGHT_BAR);
      openText = TextOf(MAP_SIZE_WIDTH_VALUE) + "x" + TextOf(MAP_SIZE_HEIGHT_VALUE);
      Select(MAP_SIZE_WIDTH_BAR, c.widthPosition);
      Select(MAP_SIZE_HEIGHT_BAR, c.heightPosition);
      shownWidth = TextOf(MAP_SIZE_WIDTH_VALUE);
      shownHeight = TextOf(MAP_SIZE_HEIGHT_VALUE);
    });
    // The click is a step of its own, after the readings, because the dialog's controls can't be
    // read once it has closed.
    Then([&, this] { ClickControl(c.button); });
    i32 width = 0, height = 0;
    EXPECT_EQ(AskMapSize(&width, &height), c.button);
    EXPECT_TRUE(screentest::ScriptDone());
    EXPECT_EQ(openWidth, 250);
    EXPECT_EQ(openHeight, 450);
    EXPECT_EQ(openText, "300x500");
    EXPECT_EQ(shownWidth, c.widthText);
    EXPECT_EQ(shownHeight, c.heightText);
    EXPECT_EQ(width, c.width);
    EXPECT_EQ(height, c.height);
  }
}

// The button is clicked without moving a bar, so the values written are the limited ones: 20
// becomes 50 at position 0, and 9999 becomes 500 at position 450.
TEST_F(MapSizeTest, ASizeOutsideTheDialogsRangeOpensAtTheNearestEnd) {
  gMapWidth = 20;
  gMapHeight = 9999;
  i32 openWidth = -1, openHeight = -1;
  Then([&] {
    openWidth = Position(MAP_SIZE_WIDTH_BAR);
    openHeight = Position(MAP_SIZE_HEIGHT_BAR);
  });
  Then([this] { ClickControl(MB_BUTTON_FIRST); });
  i32 width = 0, height = 0;
  EXPECT_EQ(AskMapSize(&width, &height), MB_BUTTON_FIRST);
  EXPECT_EQ(openWidth, 0);
  EXPECT_EQ(openHeight, 450);
  EXPECT_EQ(width, 50);
  EXPECT_EQ(height, 500);
}

}  // namespace
