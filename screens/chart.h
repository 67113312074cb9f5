// Line charts: a framed plot with value labels and grid lines for a left and
// a right value axis, year labels along the bottom and one polyline per
// series. The stock market and the year-end report draw through DrawChart.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

class Font;
struct Surface;

enum : i32 {
  CHART_AXIS_LEFT = 0,
  CHART_AXIS_RIGHT = 1,
  CHART_AXIS_OWN = 2,  // scaled to its own range, without labels
  CHART_FORMAT_MONEY = 0,
  CHART_FORMAT_PERCENT = 1,
  CHART_FORMAT_NUMBER = 2,  // any other format is a plain number
  CHART_TICKS = 5,
  CHART_INTERVALS = 4,
};

// A value that was not recorded: no segment reaches it, yet it takes part in
// the axis ranges.
constexpr f32 CHART_MISSING = 12343.0f;

// One line of a chart.
struct ChartSeries {
  i32 count;          // number of values
  u32 colour;         // a screen pixel value
  i32 spare;          // not read by the chart
  i32 axis;           // CHART_AXIS_*
  const f32* values;  // count values
};

// The series colours of the company charts (the stock market's company
// page, the year-end rankings' rows), as screen pixels; the series number
// is taken modulo their count.
enum : i32 { CHART_SERIES_COLOURS = 6 };
u32 ChartSeriesColour(i32 series);

// Rounds the range out to one of 16, 20, 40, 60, 80, 100 times a power of
// ten with four intervals, in single precision throughout. A range whose
// larger bound is 0 or not finite is left as it is.
void ChooseChartScale(f32* minimum, f32* maximum, i32* intervals);

// The labels DrawChart writes on one value axis (CHART_AXIS_LEFT or RIGHT),
// lowest first, for these series in that format; none for an axis no
// series uses. Their values: the axis' round range in four steps.
std::vector<std::string> ChartAxisLabels(i32 seriesCount, const ChartSeries* series, f32 axisRatio, i32 side,
                                         i32 format);

// Where a chart's plot area lies: the frame runs one pixel outside it.
struct ChartPlot {
  i32 left, top, width, height;
};

// Draws the chart into the surface's box (x, y, width, height). The label
// samples (null or empty: nothing) reserve room for the axis labels; a
// non-zero axis ratio ties the right axis to the left one; the x labels are
// first, first + step, ... (count of them, none below 2); the formats are
// CHART_FORMAT_*. Values that are not finite count as missing; an axis whose
// values are all 0 runs from 0 to 4; a plot under 1 pixel high or 2 wide
// gets its frame only. Returns the plot area.
ChartPlot DrawChart(Surface* surface, i32 x, i32 y, i32 width, i32 height, i32 seriesCount, const ChartSeries* series,
               Font* font, const char* leftSample, const char* rightSample, i32 firstXLabel, i32 xLabelStep,
               i32 xLabelCount, f32 axisRatio, i32 leftFormat, i32 rightFormat);
