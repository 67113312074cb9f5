/*
 * Fills the controls of three settings pages from the record the dialog is editing and writes
 * their changes back to it. OnGeneralPagesCommand routes a report by control id: text entries go
 * to a reader that parses, checks, stores and then rewrites the caption, so the entry ends up
 * showing what is stored. The two economy bars bypass that route and report to
 * OnEconomySliderChanged, which stores the value and refreshes the displays. The record can be
 * null, so the build functions and the two report handlers test it first; the readers and FlagByte
 * rely on that test.
 */
#include "scenario/settings_general.h"

#include <cmath>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "engine/strings.h"
#include "gui/control.h"
#include "gui/dialogs.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "scenario/settings_dialog.h"
#include "world/scenario_settings.h"

// Offsets are stored instead of pointers because the record is known only at run time. FlagByte
// reads and writes a single byte at the offset, so a field listed here must be one byte wide.
#define HEADER_BYTE(field) static_cast<i32>(offsetof(ScenarioSettings, field))
const OptionFlag kOptionFlags[OPTIONS_FLAG_COUNT] = {
    {33597, 2871, 2872, HEADER_BYTE(staticWorld)},
    {33598, 2873, 2874, HEADER_BYTE(byte34558)},
    {33599, 2875, 2876, HEADER_BYTE(listMode)},
    {33525, 2877, 2878, HEADER_BYTE(noCrossingDelay)},
    {33691, 3331, 3332, HEADER_BYTE(keepWaitingLoads)},
    {33692, 3333, 3334, HEADER_BYTE(travelledTrackRule)},
    {33693, 3335, 3336, HEADER_BYTE(specialDeliveryRule)},
    {33694, 3337, 3338, HEADER_BYTE(trackAllowanceRule)},
    {33695, 3339, 3340, HEADER_BYTE(territoryBalance)},
    {33699, 3341, 3342, HEADER_BYTE(recipeSet)},
};
#undef HEADER_BYTE

namespace {

enum : i32 {
  FIELD_FRAME_LONG = 11,
  FIELD_FRAME_SHORT = 20,
  DESCRIPTION_FRAME = 17,
  DESCRIPTION_FRAME_WIDTH = 267,
  YEAR_FIELD_WIDTH = 248,  // the frame's distance from the page's right edge
  BAR_WIDTH = 232,
};

ScenarioSettings* Record() { return gSettingsEditor.record; }
// Needs a record: the offset is added to its address without a null test.
u8* FlagByte(const OptionFlag& flag) { return reinterpret_cast<u8*>(Record()) + flag.offset; }

// A year or day as an entry shows it: empty for 0 where 0 means none.
std::string EntryText(i32 value, bool emptyForZero) {
  return emptyForZero && value == 0 ? std::string() : std::to_string(value);
}

// An entry that stands for a year bound: its label, frame and field.
void AddYearEntry(i32 x, i32 y, i32 width, i32 row, i32 labelId, const char* label, i32 id, i32 value,
                  bool emptyForZero, const char* statusText) {
  AddPageLabel(labelId, x + 20, y + row, 115, 31, label);
  // The frame is placed from the page's right edge: a page 400 wide puts it 152 from the left. It
  // takes id + 1, so the start year's entry 33509 also uses up 33510.
  const i32 frameX = x + width - YEAR_FIELD_WIDTH, frameY = y + row;
  AddPageEntry(id, id + 1, FIELD_FRAME_LONG, frameX, frameY, frameX + 4, frameY + 3, 221, 27, 4,
               EntryText(value, emptyForZero).c_str(), statusText);
}

// Start year: refused with a box outside 1800..2100, the year kept.
void ReadStartYear() {
  ScenarioSettings* h = Record();
  // Read with the limits of i32 and not with 1800..2100, so that a year out of range reaches the
  // test below instead of being moved to the nearest limit.
  const i32 v = static_cast<i32>(ReadPageEntry(GENERAL_START_YEAR, INT32_MIN, INT32_MAX));
  if (v >= SCENARIO_FIRST_YEAR && v <= SCENARIO_LAST_YEAR) {
    h->startYear = v;
  } else {
    char text[MB_TEXT_MAX + 1];
    FormatText(text, sizeof text, GetText(254), "1800", "2100");
    ShowPageRefusal(text);
  }
  // Runs after a refusal too, which replaces the refused text with the stored year.
  SetPageCaption(GENERAL_START_YEAR, std::to_string(h->startYear).c_str());
}

// Earliest or latest start year: empty clears the bound; a year outside
// 1800..2100 or on the wrong side of the start year leaves it.
void ReadYearBound(i32 id) {
  ScenarioSettings* h = Record();
  const bool earliest = id == GENERAL_EARLIEST_YEAR;
  // Starting from the stored bound means that a refused year needs no branch of its own: the old
  // value is simply written back.
  i32 bound = earliest ? h->earliestStartYear : h->latestStartYear;
  if (IsBlankString(GetPageEntryText(id))) {
    bound = 0;
  } else {
    i32 v = static_cast<i32>(ReadPageEntry(id, INT32_MIN, INT32_MAX));
    // A year on the wrong side becomes 0, which the range test below then refuses. With a start
    // year of 1850, an earliest year of 1860 leaves the bound alone, while 1850 itself is
    // accepted.
    if ((earliest && v > h->startYear) || (!earliest && v < h->startYear)) v = 0;
    if (v >= SCENARIO_FIRST_YEAR && v <= SCENARIO_LAST_YEAR) bound = v;
  }
  if (earliest)
    h->earliestStartYear = bound;
  else
    h->latestStartYear = bound;
  SetPageCaption(id, EntryText(bound, true).c_str());
}

void ReadDayOfYear() {
  ScenarioSettings* h = Record();
  // The value is held to 0..364, so 400 is stored as 364. A stored 0 is shown as an empty entry.
  h->dayOfYear = static_cast<i32>(ReadPageEntry(OPTIONS_DAY_OF_YEAR, 0, SCENARIO_LAST_DAY));
  SetPageCaption(OPTIONS_DAY_OF_YEAR, EntryText(h->dayOfYear, true).c_str());
}

// Takes a bar position counted from 0, not the stored value; callers convert first.
void SetBar(i32 id, i32 position) {
  if (Window* w = gSettingsEditor.window) w->Send(MSG_SELECT, id, position, 0);
}

}  // namespace

void BuildGeneralPage(i32 x, i32 y, i32 width, i32) {
  const ScenarioSettings* h = Record();
  if (!h) return;
  AddPageLabel(SCENSET_HEADING, x, y + 15, width, 16, GetText(474));
  AddPageLabel(33505, x, y + 50, width, 16, GetText(475));
  const i32 frameX = x + (width - DESCRIPTION_FRAME_WIDTH) / 2, frameY = y + 72;
  // The length is bounded because the stored text may fill its array without a terminator; the
  // string supplies the one that c_str needs.
  const std::string description(h->description, strnlen(h->description, sizeof h->description - 1));
  AddPageEntry(GENERAL_DESCRIPTION, 33507, DESCRIPTION_FRAME, frameX, frameY, frameX + 16, frameY + 14, 238, 111,
               sizeof h->description - 1, description.c_str(), nullptr);
  AddYearEntry(x, y, width, 242, 33511, GetText(2295), GENERAL_EARLIEST_YEAR, h->earliestStartYear, true,
               GetText(2297));
  AddYearEntry(x, y, width, 284, 33508, GetText(476), GENERAL_START_YEAR, h->startYear, false, nullptr);
  AddYearEntry(x, y, width, 326, 33514, GetText(2296), GENERAL_LATEST_YEAR, h->latestStartYear, true,
               GetText(2298));
  AddPageCheckBox(GENERAL_CAMPAIGN, x + 61, y + 368, 223, 31, GetText(2712), nullptr, h->campaignGame != 0);
}

void BuildEconomyPage(i32 x, i32 y, i32 width, i32) {
  const ScenarioSettings* h = Record();
  Window* w = gSettingsEditor.window;
  if (!h || !w) return;
  AddPageLabel(SCENSET_HEADING, x, y + 15, width, 16, GetText(471));
  // Ids in the page range, so that switching pages removes these labels too.
  AddPageLabel(ECONOMY_PRICE_LABEL, x, y + 50, width, 16, GetText(472));
  AddPageLabel(ECONOMY_INFLATION_LABEL, x, y + 115, width, 16, GetText(2293));
  // The displays lie under the bars: their texts end right of them.
  AddPageLabel(ECONOMY_PRICE_TEXT, x + 15, y + 70, width - 50, 32, "", TEXT_RIGHT);
  AddPageLabel(ECONOMY_INFLATION_TEXT, x + 15, y + 135, width - 50, 32, "", TEXT_RIGHT);
  AddPageLabel(ECONOMY_PROJECTION, x + 15, y + 205, width - 30, 48, "");
  AddPageLabel(33540, x + 15, y + 250, width - 30, 30, GetText(2294));
  AddPageLabel(33541, x + 150, y + 285, width - 300, 70,
               "{[hjl]1830}{[hjr]60}\n{[hjl]1880}{[hjr]80}\n{[hjl]1930}{[hjr]100}\n{[hjl]1980}{[hjr]125}");
  // Positions first, then the callbacks: showing the page stores nothing.
  AddSlider(w, ECONOMY_PRICE_LEVEL, x + 35, y + 70, BAR_WIDTH, ECONOMY_LEVELS, 0, nullptr);
  AddSlider(w, ECONOMY_INFLATION, x + 35, y + 135, BAR_WIDTH, ECONOMY_RATE_POSITIONS, 0, nullptr);
  char status[MB_TEXT_MAX + 1];
  FormatText(status, sizeof status, GetText(259), std::to_string(h->startYear).c_str());
  w->Send(MSG_SET_STATUS_TEXT, ECONOMY_PRICE_LEVEL, reinterpret_cast<intptr_t>(status), 0);
  // Positions start at 0 and price levels at 1, so level 1 is position 0 and level 500 is position
  // 499.
  SetBar(ECONOMY_PRICE_LEVEL, h->priceLevel - 1);
  SetBar(ECONOMY_INFLATION, InflationPosition(h->inflationRate));
  for (i32 id : {ECONOMY_PRICE_LEVEL, ECONOMY_INFLATION})
    w->Send(MSG_SET_CHANGE_CALLBACK, id, reinterpret_cast<intptr_t>(&OnEconomySliderChanged), 0);
  // With no bar the id is 0, which matches neither slider, so this call just fills the three
  // labels created empty above.
  OnEconomySliderChanged(nullptr, 0);
}

void BuildOptionsPage(i32 x, i32 y, i32 width, i32) {
  const ScenarioSettings* h = Record();
  if (!h) return;
  AddPageLabel(SCENSET_HEADING, x, y + 9, width, 16, GetText(2870));
  for (i32 i = 0; i < OPTIONS_FLAG_COUNT; ++i) {
    const OptionFlag& flag = kOptionFlags[i];
    // Rows are 37 apart and follow the table order: the first box is at y + 37, the tenth at y +
    // 370.
    AddPageCheckBox(flag.id, x + 61, y + 37 + 37 * i, 223, 31, GetText(flag.caption), GetText(flag.status),
                    *FlagByte(flag) != 0);
  }
  AddPageLabel(33696, x + 210, y + 32, 95, 43, GetText(3329));
  AddPageEntry(OPTIONS_DAY_OF_YEAR, 33698, FIELD_FRAME_SHORT, x + 310, y + 37, x + 314, y + 40, 60, 27, 4,
               EntryText(h->dayOfYear, true).c_str(), GetText(3330));
}

// Raises 1 + rate to the 30th power by repeated squaring. 30 is 11110 in binary, so the powers 2,
// 4, 8 and 16 are multiplied together in five passes. Level 100 at a rate of 0.02 gives 100 *
// 1.8114, returned as 181.
i64 ProjectPriceLevel(i32 level, f32 rate) {
  f64 base = 1.0 + static_cast<f64>(rate), power = 1.0;
  for (u32 n = ECONOMY_PROJECTION_YEARS; n; n >>= 1) {
    if (n & 1) power *= base;
    base *= base;
  }
  return std::llround(level * power);
}

i32 InflationPosition(f32 rate) {
  // Rounding matters because an f32 rate is inexact: 0.02 comes out just under 70, and cutting off
  // the fraction would give 69. A rate beyond the bar is held at its end, so 0.08 gives 130 and
  // then 100.
  const long position = std::lround(static_cast<f64>(rate) * 1000 + 50);
  return static_cast<i32>(position < 0 ? 0 : position > 100 ? 100 : position);
}

void OnEconomySliderChanged(ScrollBar* bar, i32 position) {
  ScenarioSettings* h = Record();
  if (!h) return;
  ++gScreenUpdateLock;
  const i32 id = bar ? bar->rec.id : 0;
  // This and the next line undo the conversions made when the page was built: price position 124
  // stores level 125, and inflation position 70 stores 0.020.
  if (id == ECONOMY_PRICE_LEVEL) h->priceLevel = position + 1;
  if (id == ECONOMY_INFLATION) h->inflationRate = static_cast<f32>((position - 50) / 1000.0);
  char number[32], text[MB_TEXT_MAX + 1];
  // The projection depends on both bars, so it is worked out again whichever one moved.
  FormatNumber(number, sizeof number, static_cast<f64>(ProjectPriceLevel(h->priceLevel, h->inflationRate)),
               NUMBER_WHOLE, sizeof number - 1, 1);
  FormatText(text, sizeof text, GetText(2292), number, "%");
  SetPageCaption(ECONOMY_PROJECTION, text);
  // The percent formats get a fraction: level 125 is passed as 1.25. The inflation rate is stored
  // as a fraction already and needs no division.
  FormatNumber(number, sizeof number, h->priceLevel / 100.0, NUMBER_PERCENT, 0, 1);
  SetPageCaption(ECONOMY_PRICE_TEXT, number);
  FormatNumber(number, sizeof number, h->inflationRate, NUMBER_PERCENT_ONE, 0, 1);
  SetPageCaption(ECONOMY_INFLATION_TEXT, number);
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}

// True means that the id belongs to these pages, even when the entered value was refused. Without
// a record the answer is false for every id.
bool OnGeneralPagesCommand(i32 id) {
  ScenarioSettings* h = Record();
  if (!h) return false;
  switch (id) {
    case GENERAL_DESCRIPTION:
      // The limit is the same as the entry's maximum length on the general page and leaves the
      // array's last byte for the terminator.
      CopyTextBounded(h->description, GetPageEntryText(id), sizeof h->description - 1);
      return true;
    case GENERAL_START_YEAR:
      ReadStartYear();
      return true;
    case GENERAL_EARLIEST_YEAR:
    case GENERAL_LATEST_YEAR:
      ReadYearBound(id);
      return true;
    case GENERAL_CAMPAIGN:
      // The stored flag is inverted without asking the control for its state, so one report must
      // stand for one change of the box.
      h->campaignGame = h->campaignGame ? 0 : 1;
      return true;
    case OPTIONS_DAY_OF_YEAR:
      ReadDayOfYear();
      return true;
    default:
      break;
  }
  for (const OptionFlag& f : kOptionFlags) {
    if (f.id != id) continue;
    // Any value other than 0 counts as set, so a stored 5 becomes 0 and the next click makes it 1.
    u8* flag = FlagByte(f);
    *flag = *flag ? 0 : 1;
    return true;
  }
  return false;
}
