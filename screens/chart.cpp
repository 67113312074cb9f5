// Line charts: see chart.h.
#include "screens/chart.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <string>
#include <vector>

#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "surface_record.h"

namespace {

constexpr i32 kLabelWidth = 11;
constexpr i32 kLabelColour = 3;
constexpr u32 kFrameColour = 0;
constexpr i32 kLabelBoxHeight = 20;
constexpr i32 kYearBoxWidth = 60;
constexpr i32 kYearBoxHeight = 15;
// Points further off the plot than this are drawn at it; the plot clips them.
constexpr f64 kFarOff = 1.0e6;

// One value axis. The range starts at 0..0 and only widens, so 0 always lies on the axis: values
// 30 to 50 give 0..50 before rounding.
struct ChartAxis {
  bool used = false;
  f32 minimum = 0, maximum = 0;
  f32 step = 0;
  f32 scale = 0;  // value units per pixel
  // 0 means no label column; a label sample or the measured tick labels raise it.
  i32 columnWidth = 0;
  i32 format = 0;
  // Set when one tick needs a decimal, so that the whole axis is labelled alike.
  bool decimal = false;
};

// Red, green and blue in 0..31.
constexpr u8 kSeriesRgb[CHART_SERIES_COLOURS][3] = {{0, 0, 16}, {0, 16, 0}, {20, 0, 0},
                                                     {18, 12, 0}, {16, 0, 16}, {0, 24, 14}};

bool IsGap(f32 value) { return value == CHART_MISSING || !std::isfinite(value); }

// An infinite value would swallow the range, so values that are not finite are passed over. The
// else is enough because minimum never exceeds maximum here.
void WidenRange(f32 value, f32* minimum, f32* maximum) {
  if (!std::isfinite(value)) return;
  if (value < *minimum) {
    *minimum = value;
  } else if (value > *maximum) {
    *maximum = value;
  }
}

void FormatTick(char* text, int capacity, const ChartAxis& axis, f32 value) {
  if (axis.format == CHART_FORMAT_MONEY) {
    FormatMoney(text, capacity, value, axis.decimal ? MONEY_CENTS : MONEY_WHOLE, kLabelWidth);
    return;
  }
  if (axis.decimal) {
    FormatNumber(text, capacity, value, NUMBER_ONE_DECIMAL, kLabelWidth, 1);
  } else {
    FormatNumber(text, capacity, std::trunc(value), NUMBER_PLAIN, kLabelWidth, 1);
  }
  // The bound leaves room for the terminating zero.
  if (axis.format == CHART_FORMAT_PERCENT) strncat(text, "%", capacity - strlen(text) - 1);
}

// The value axes of the series, as the plot's height scales them: their
// use, rounded ranges, steps, scales and whether labels take a decimal. An
// axis whose values are all 0 (or that has none) runs from 0 to 4, one
// unit a tick: widened by a hundredth on each side, as a narrow range is,
// its labels would all read 0 in the money and plain formats.
void ComputeAxes(i32 seriesCount, const ChartSeries* series, f32 axisRatio, i32 plotHeight, ChartAxis axes[2]) {
  for (i32 s = 0; s < seriesCount; ++s) {
    const ChartSeries& line = series[s];
    if (line.axis != CHART_AXIS_LEFT && line.axis != CHART_AXIS_RIGHT) continue;
    ChartAxis& axis = axes[line.axis];
    axis.used = true;
    for (i32 k = 0; k < line.count; ++k) WidenRange(line.values[k], &axis.minimum, &axis.maximum);
  }
  // Ties the raw ranges before either is rounded: whichever side falls short is stretched until
  // right = ratio * left. With ratio 2, a left maximum of 10 and a right one of 30, left becomes
  // 15; had left been 20, right would become 40. The minima follow the same rule downwards.
  if (axisRatio != 0) {
    ChartAxis& left = axes[0];
    ChartAxis& right = axes[1];
    if (left.maximum < right.maximum / axisRatio) {
      left.maximum = right.maximum / axisRatio;
    } else {
      right.maximum = axisRatio * left.maximum;
    }
    if (left.minimum > right.minimum / axisRatio) {
      left.minimum = right.minimum / axisRatio;
    } else {
      right.minimum = axisRatio * left.minimum;
    }
  }
  for (i32 side = 0; side < 2; ++side) {
    ChartAxis& axis = axes[side];
    if (!axis.used) continue;
    if (axis.minimum == 0 && axis.maximum == 0) {
      axis.maximum = static_cast<f32>(CHART_INTERVALS);
    } else if (axis.maximum - axis.minimum < 4.0f) {
      axis.minimum -= 0.01f;
      axis.maximum += 0.01f;
    }
    i32 intervals = 0;
    ChooseChartScale(&axis.minimum, &axis.maximum, &intervals);
    axis.step = (axis.maximum - axis.minimum) / 4.0f;
    // A height of 0 comes from ChartAxisLabels, which needs no scale; the test keeps the division
    // valid.
    axis.scale = plotHeight > 0 ? (axis.maximum - axis.minimum) / static_cast<f32>(plotHeight) : 0.0f;
    for (i32 j = 0; j < CHART_TICKS; ++j) {
      const f32 value = axis.minimum + static_cast<f32>(j) * axis.step;
      const f32 fraction = value - std::trunc(value);
      // The tolerance of a tenth keeps single-precision noise from forcing decimals. Steps of 0.8
      // set the flag, steps of 20 do not.
      if (fraction >= 0.1f && fraction <= 0.9f) axis.decimal = true;
    }
  }
}

// The screen row of a value, far-off values held near the plot.
i32 RowOf(f64 bottom, f32 value, f32 minimum, f32 scale) {
  // Rows grow downwards, so the offset is taken from the bottom row. With 0..40 over 200 pixels
  // the scale is 0.2, and the value 10 lies 50 rows up. A scale of 0 puts every value on the
  // bottom row.
  f64 offset = scale != 0 ? (static_cast<f64>(value) - minimum) / scale : 0.0;
  if (!std::isfinite(offset)) offset = 0.0;
  // Clamped before the cast, since converting a double outside the integer's range is undefined.
  return static_cast<i32>(std::clamp(bottom - offset, -kFarOff, kFarOff));
}

}  // namespace

// Runs the same ComputeAxes and FormatTick as DrawChart, so the texts agree with the drawn ones
// for equal series, ratio and format. The side is checked before it indexes the axes.
std::vector<std::string> ChartAxisLabels(i32 seriesCount, const ChartSeries* series, f32 axisRatio, i32 side,
                                         i32 format) {
  ChartAxis axes[2];
  axes[0].format = axes[1].format = format;
  ComputeAxes(seriesCount, series, axisRatio, 0, axes);
  std::vector<std::string> labels;
  if (side != CHART_AXIS_LEFT && side != CHART_AXIS_RIGHT) return labels;
  const ChartAxis& axis = axes[side];
  if (!axis.used) return labels;
  char text[64];
  for (i32 j = 0; j < CHART_TICKS; ++j) {
    FormatTick(text, sizeof text, axis, axis.minimum + static_cast<f32>(j) * axis.step);
    labels.push_back(text);
  }
  return labels;
}

u32 ChartSeriesColour(i32 series) {
  // The second modulo brings negative numbers into range: -1 gives -1, then 5, so the last colour.
  const u8* rgb = kSeriesRgb[((series % CHART_SERIES_COLOURS) + CHART_SERIES_COLOURS) % CHART_SERIES_COLOURS];
  return RgbToPixel(rgb[0], rgb[1], rgb[2]);
}

// Scales the larger magnitude into 10..100, picks the round top there and scales the step back.
// The signs of the bounds are not compared, so the range must contain 0, as the ranges built by
// ComputeAxes do.
void ChooseChartScale(f32* minimum, f32* maximum, i32* intervals) {
  *intervals = CHART_INTERVALS;
  const f32 a = std::fabs(*minimum), b = std::fabs(*maximum);
  f32 c = std::max(a, b), d = std::min(a, b);
  // Neither loop below would end for these.
  if (!(c > 0) || !std::isfinite(c)) return;
  i32 down = 0, up = 0;
  // Both magnitudes move together, and at most one of the two loops runs; its count is undone on
  // the step below. 2500 becomes 25 with up = 2.
  while (c <= 10.0f) {
    c *= 10.0f;
    d *= 10.0f;
    ++down;
  }
  while (c >= 100.0f) {
    c /= 10.0f;
    d /= 10.0f;
    ++up;
  }
  // The smallest listed top that holds the larger magnitude: 25 takes 40, so the step is 10, and
  // 1000 once scaled back, giving 0..4000 for 0..2500.
  const f32 top = c > 80.0f ? 100.0f : c > 60.0f ? 80.0f : c > 40.0f ? 60.0f : c > 20.0f ? 40.0f
                : c > 16.0f ? 20.0f : 16.0f;
  f32 step = top / 4.0f;
  i32 larger = 4, smaller = 0;
  // With values on both sides of 0, two double steps go each way and 0 stays a tick: -5..37
  // becomes -40..40 in steps of 20.
  if (d > 0) {
    step *= 2.0f;
    larger = smaller = 2;
  }
  for (i32 i = 0; i < down; ++i) step /= 10.0f;
  for (i32 i = 0; i < up; ++i) step *= 10.0f;
  // The four intervals of a one-sided range go to the side with the larger magnitude: -37..0
  // becomes -40..0.
  if (a > b) {
    *maximum = step * static_cast<f32>(smaller);
    *minimum = -(step * static_cast<f32>(larger));
  } else {
    *maximum = step * static_cast<f32>(larger);
    *minimum = -(step * static_cast<f32>(smaller));
  }
}

// Works in a fixed order: axis ranges, label widths, plot box, then grid and labels, frame, x
// labels and series. The plot box depends on the widest label, so nothing can be drawn before the
// measuring pass.
ChartPlot DrawChart(Surface* surface, i32 x, i32 y, i32 width, i32 height, i32 seriesCount, const ChartSeries* series,
               Font* font, const char* leftSample, const char* rightSample, i32 firstXLabel, i32 xLabelStep,
               i32 xLabelCount, f32 axisRatio, i32 leftFormat, i32 rightFormat) {
  const u32 grid = RgbToPixel(24, 23, 20);
  // One text line and 7 pixels stay free under the plot for the x labels.
  const i32 plotHeight = height - (GetTextHeight(font, 1) + 7);
  ChartAxis axes[2];
  axes[0].format = leftFormat;
  axes[1].format = rightFormat;
  const char* samples[2] = {leftSample, rightSample};
  for (i32 i = 0; i < 2; ++i) {
    // A sample reserves its column even when no series uses that axis.
    if (samples[i] && samples[i][0]) axes[i].columnWidth = MeasureTextWidth(font, samples[i]);
  }
  ComputeAxes(seriesCount, series, axisRatio, plotHeight, axes);
  char text[64];
  // The measuring pass: each used axis' column holds its widest label.
  for (ChartAxis& axis : axes) {
    if (!axis.used) continue;
    for (i32 j = 0; j < CHART_TICKS; ++j) {
      FormatTick(text, sizeof text, axis, axis.minimum + static_cast<f32>(j) * axis.step);
      axis.columnWidth = std::max(axis.columnWidth, MeasureTextWidth(font, text));
    }
  }
  const ChartAxis& left = axes[0];
  const ChartAxis& right = axes[1];
  // The frame takes one pixel on each side of the plot. In a box 400 wide with a left column of
  // 30, the plot starts at x + 36 and is 363 wide, so the right frame line falls on x + 399, the
  // last pixel of the box.
  const i32 plotLeft = left.columnWidth != 0 ? x + left.columnWidth + 6 : x + 1;
  const i32 plotTop = y + 1;
  i32 plotWidth = left.columnWidth != 0 ? width - left.columnWidth - 7 : width - 2;
  // The 5 pixels are the gap between the plot and the right labels, used again when these are
  // drawn.
  if (right.columnWidth != 0) plotWidth -= right.columnWidth + 5;
  const bool room = plotHeight >= 1 && plotWidth >= 2;
  const i32 plotBottom = plotTop + plotHeight;

  if (room) {
    for (i32 side = 0; side < 2; ++side) {
      const ChartAxis& axis = axes[side];
      if (!axis.used) continue;
      for (i32 j = 0; j < CHART_TICKS; ++j) {
        // Multiplying before dividing spreads the rounding over the ticks. At height 200 they fall
        // on plot rows 199, 149, 99, 49 and -1, the rows RowOf gives for the same values.
        const i32 tickY = plotTop + plotHeight - j * plotHeight / 4 - 1;
        FormatTick(text, sizeof text, axis, axis.minimum + static_cast<f32>(j) * axis.step);
        if (side == 0) {
          DrawText(font, surface, text, x, tickY - 16, axis.columnWidth, kLabelBoxHeight, kLabelColour, TEXT_RIGHT,
                   TEXT_VALIGN_BOTTOM, 0, 0, 0, 0, 0, 0);
          // Only the left axis draws grid lines; tick rows depend on the plot height alone, so
          // right labels stand at the same heights.
          DrawLine(surface, plotLeft - 1, tickY, plotLeft + plotWidth, tickY, grid, 0, 0, 0, 0, 0, 0);
        } else {
          DrawText(font, surface, text, plotLeft + plotWidth + 5, tickY - 18, axis.columnWidth, kLabelBoxHeight,
                   kLabelColour, TEXT_LEFT, TEXT_VALIGN_BOTTOM, 0, 0, 0, 0, 0, 0);
        }
      }
    }
  }
  // A frame of no size draws nothing (the fill would take a negative size as another box).
  if (plotWidth + 2 > 0 && plotHeight + 2 > 0) {
    // Drawn after the grid lines, whose ends reach into the frame's columns.
    DrawRectFrame(surface, plotLeft - 1, y, plotWidth + 2, plotHeight + 2, 1, kFrameColour, 0, 0, 0, 0, 0);
  }
  const ChartPlot plot = {plotLeft, plotTop, plotWidth, plotHeight};
  // The series below divide by the plot height, so a plot without room ends here.
  if (!room) return plot;

  // The spacing divides by the count less one, so a single label cannot be placed.
  if (xLabelCount >= 2) {
    for (i32 j = 0; j < xLabelCount; ++j) {
      // The first and last marks fall on the frame's side lines: with width 399 and 5 labels they
      // stand at -1, 99, 199, 299 and 399 from plotLeft.
      const i32 at = plotLeft + j * (plotWidth + 1) / (xLabelCount - 1) - 1;
      DrawLine(surface, at, plotBottom - 2, at, plotBottom + 2, kFrameColour, 0, 0, 0, 0, 0, 0);
      // Computed in double, so a large step cannot overflow an integer.
      FormatNumber(text, sizeof text, firstXLabel + static_cast<f64>(j) * xLabelStep, NUMBER_PLAIN, kLabelWidth, 1);
      DrawText(font, surface, text, at - kYearBoxWidth / 2, plotBottom + 5, kYearBoxWidth, kYearBoxHeight,
               kLabelColour, TEXT_CENTRE, TEXT_VALIGN_CENTRE, 0, 0, 0, 0, 0, 0);
    }
  }

  // The last row inside the plot, where an axis minimum lies.
  const f64 bottom = plotTop - 1 + plotHeight;
  for (i32 s = 0; s < seriesCount; ++s) {
    const ChartSeries& line = series[s];
    // One value makes no segment, and the x step divides by count - 1.
    if (line.count < 2 || !line.values) continue;
    f32 minimum = 0, scale = 0;
    if (line.axis == CHART_AXIS_LEFT || line.axis == CHART_AXIS_RIGHT) {
      minimum = axes[line.axis].minimum;
      scale = axes[line.axis].scale;
    } else {
      // A series on neither labelled axis is scaled to its own unrounded range, which also
      // includes 0. If it is all zeros, the scale is 0 and the line runs along the bottom.
      f32 maximum = 0;
      for (i32 k = 0; k < line.count; ++k) WidenRange(line.values[k], &minimum, &maximum);
      scale = (maximum - minimum) / static_cast<f32>(plotHeight);
    }
    // Spans plotWidth - 1, so the last value lands on the last plot column: 3 values over 363
    // pixels stand at 0, 181 and 362.
    const f64 xStep = static_cast<f64>(plotWidth - 1) / (line.count - 1);
    f64 pointX = plotLeft;
    i32 lastX = plotLeft, lastY = RowOf(bottom, line.values[0], minimum, scale);
    for (i32 k = 1; k < line.count; ++k) {
      pointX += xStep;
      // Truncates a copy; pointX keeps its fraction, so rounding does not add up along the line.
      const i32 nowX = static_cast<i32>(pointX);
      const i32 nowY = RowOf(bottom, line.values[k], minimum, scale);
      // A gap removes the segments on both its sides: of 5, missing, 7, 8 only 7 to 8 is drawn.
      if (!IsGap(line.values[k - 1]) && !IsGap(line.values[k])) {
        DrawLine(surface, lastX, lastY, nowX, nowY, line.colour, 1, plotLeft, plotTop, plotWidth, plotHeight, 0);
      }
      // Moves on across a gap too, so that the next segment starts at its own first point.
      lastX = nowX;
      lastY = nowY;
    }
  }
  return plot;
}
