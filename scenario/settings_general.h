// The scenario settings dialog's pages of single header values: the general
// page (description, start year and the range a player may choose, the
// campaign flag), the economy page (starting price level and yearly
// inflation, with a 30-year projection) and the options page (ten rule flags
// and the day of the year). Each control is filled from the record when its
// page is built; the dialog's procedure passes the controls' reports here.
#pragma once

#include "fvn_types.h"

class ScrollBar;

enum : i32 {
  // General page.
  GENERAL_DESCRIPTION = 33506,
  GENERAL_START_YEAR = 33509,
  GENERAL_EARLIEST_YEAR = 33512,
  GENERAL_LATEST_YEAR = 33515,
  GENERAL_CAMPAIGN = 33596,
  // Economy page.
  ECONOMY_PRICE_LEVEL = 33535,
  ECONOMY_PRICE_LABEL = 33536,
  ECONOMY_INFLATION_LABEL = 33537,
  ECONOMY_INFLATION = 33538,
  ECONOMY_PROJECTION = 33539,
  ECONOMY_PRICE_TEXT = 33542,
  ECONOMY_INFLATION_TEXT = 33543,
  ECONOMY_LEVELS = 500,          // price levels 1..500
  ECONOMY_RATE_POSITIONS = 101,  // rates -0.050..+0.050 by 0.001
  ECONOMY_PROJECTION_YEARS = 30,
  // Options page.
  OPTIONS_DAY_OF_YEAR = 33697,
  OPTIONS_FLAG_COUNT = 10,
  // Limits.
  SCENARIO_FIRST_YEAR = 1800,
  SCENARIO_LAST_YEAR = 2100,
  SCENARIO_LAST_DAY = 364,
};

void BuildGeneralPage(i32 x, i32 y, i32 width, i32 height);
void BuildEconomyPage(i32 x, i32 y, i32 width, i32 height);
void BuildOptionsPage(i32 x, i32 y, i32 width, i32 height);
// Change callback of the two economy bars; with no bar it only fills the displays.
void OnEconomySliderChanged(ScrollBar* bar, i32 position);
// The price level after 30 years at the rate, to the nearest whole number.
i64 ProjectPriceLevel(i32 level, f32 rate);
// The inflation bar's position of a rate (0..100).
i32 InflationPosition(f32 rate);
// The options page's check boxes, in their order down the page, and the
// header byte each inverts.
struct OptionFlag {
  i32 id;
  i32 caption, status;
  i32 offset;
};
extern const OptionFlag kOptionFlags[OPTIONS_FLAG_COUNT];
// The action of a control of these pages (MSG_COMMAND); false for other ids.
bool OnGeneralPagesCommand(i32 id);
