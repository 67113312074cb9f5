// The effect slots' names and value texts with the sample language file: all
// 350 slots at both ends of their ranges, the built names, and each row of
// the value table.
#include <gtest/gtest.h>

#include <cctype>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "scenario/event_text.h"
#include "scenario/events.h"
#include "sim/managers.h"
#include "sim/personalities.h"
#include "sim/rolling_stock.h"
#include "support/sample_texts.h"

namespace {

class EffectSlotTexts : public ::testing::Test {
 protected:
  // Loaded once for all tests of the suite. A test that changes a text must put it back, or the
  // later ones see the change.
  static void SetUpTestSuite() { LoadSampleTexts(); }
  static void TearDownTestSuite() { UnloadSampleTexts(); }
};

std::string Value(i32 slot, i32 value) {
  char text[256];
  // The filler would show up in the result if the formatter left its text without a terminator.
  memset(text, '#', sizeof text);
  return FormatEffectValue(text, sizeof text, slot, value);
}

TEST_F(EffectSlotTexts, EveryShownSlotHasANameAndEveryValueItTakesATerminatedText) {
  for (i32 s = 0; s < EFFECT_SLOT_COUNT; ++s) {
    const EffectSlotInfo& info = gEffectSlotTable[s];
    const std::string name = EffectSlotName(s);
    if (info.shown) {
      EXPECT_FALSE(name.empty()) << "slot " << s;
    }
    // The two ends of the range stand for the whole of it; the casts give the list one element
    // type.
    for (const i32 value : {static_cast<i32>(info.minimum), static_cast<i32>(info.maximum)}) {
      // Six bytes leave room for five characters, so a text like "25% dearer" has to be cut.
      char small[6];
      memset(small, '#', sizeof small);
      FormatEffectValue(small, sizeof small, s, value);
      // strnlen returns the full size when it finds no terminator, so a smaller result proves
      // there is one inside the buffer.
      EXPECT_LT(strnlen(small, sizeof small), sizeof small) << "slot " << s << " value " << value;
      // A value a slot takes shows a text, except where the table shows none.
      const bool blank = (s >= 55 && s <= 59 && value <= 0) || (s == 233 && value > -100 && value <= 0) ||
                         ((s == 192 || s == 235) && value <= 0) || s == 0;
      // Value has 256 bytes, so an empty text here comes from the slot's rule and not from
      // cutting. Slot 233, for instance, is blank from -99 to 0 but has a text at -100.
      EXPECT_EQ(Value(s, value).empty(), blank) << "slot " << s << " value " << value;
    }
  }
  // Both ids lie just outside the valid range of 0 to 349 and must give an empty string, not a
  // null pointer.
  EXPECT_STREQ(EffectSlotName(-1), "");
  EXPECT_STREQ(EffectSlotName(350), "");
}

TEST_F(EffectSlotTexts, NamesComeFromTheTableOrAreBuiltWithACapital) {
  // Many rows take the ends of a run of built names, where a wrong offset shows first. Slot 193 is
  // manager 0 and slot 232 is manager 39, as 232 - 193 = 39.
  const struct {
    i32 slot;
    std::string name;
  } names[] = {
      {1, "Win, third class"},
      {4, "Lose"},
      {5, "Company money"},
      {13, "Industry prices"},
      {33, "Robberies"},
      {34, "Merger prices"},
      {61, "Revenue"},
      {62, "Passenger car revenue"},
      {93, "Rubber car revenue"},
      {94, "Production"},
      {95, "Passenger car production"},
      {273, "Troop car revenue"},
      {296, "Fleece car production"},
      {127, std::string(GetText(gEngineNameTexts[0])) + " offered"},
      {130, std::string(GetText(3050)) + " offered"},
      {308, std::string(GetText(gEngineNameTexts[65])) + " offered"},
      {193, "Hire " + std::string(GetText(gManagers[0].nameText))},
      {232, "Hire " + std::string(GetText(gManagers[39].nameText))},
      {233, "Flood the territory"},
      {241, "Set game variable 1"},
      {303, "Destroy industries"},
      {304, "Building costs"},
      {320, "Add to territory variable 4"},
      {0, ""},
      {234, ""},
  };
  for (const auto& n : names) EXPECT_EQ(EffectSlotName(n.slot), n.name) << "slot " << n.slot;
  // A built name whose first text starts in lower case gets a capital.
  char* const saved = gStringTable->texts[812];
  char lower[] = "coal hopper";
  gStringTable->texts[812] = lower;
  EXPECT_STREQ(EffectSlotName(62), "Coal hopper revenue");
  gStringTable->texts[812] = saved;
}

TEST_F(EffectSlotTexts, EachRowOfTheValueTableFormatsItsValues) {
  // The same number reads differently by slot. In the variable slots -100 means the condition's
  // value. Slots 297 and 298 follow the money steps in thousands: -11 becomes -20 and 100 becomes
  // 4,600, while 10 stays 10. Slots that ask for a plain yes accept -1 as well as 1.
  const struct {
    i32 slot, value;
    std::string text;
  } rows[] = {
      {1, 1, "yes"},
      {4, -1, "yes"},
      {2, 0, ""},
      {5, 11, "+$20,000"},
      {6, 127, "+$28,000,000"},
      {6, -127, "-$28,000K"},  // the sign leaves the amount ten characters of its eleven
      {7, 2, "+2"},
      {7, -3, "-3"},
      {8, 25, "25% dearer"},
      {29, -99, "99% cheaper"},
      {304, 100, "100% dearer"},
      {31, 10, "10 steps better"},
      {31, -10, "10 steps worse"},
      {32, 5, "5 points more"},
      {32, -5, "5 points less"},
      {33, 50, "50% more often"},
      {33, -99, "99% less often"},
      {35, 10, "10% faster"},
      {41, -20, "20% slower"},
      {49, 100, "100% faster"},
      {39, 30, "30% more often"},
      {39, -30, "30% less often"},
      {42, 10, "10% stronger"},
      {45, -10, "10% weaker"},
      {30, 10, "10% more"},
      {34, -5, "5% less"},
      {40, 1, "1% more"},
      {126, -50, "50% less"},
      {234, 1, "1% more"},
      {285, 100, "100% more"},
      {349, -99, "99% less"},
      {50, 1, "granted"},
      {54, -1, "refused"},
      {52, 0, "granted"},
      {55, 1, "yes"},
      {59, -1, ""},
      {127, 1, "offered"},
      {308, -1, "withdrawn"},
      {188, 0, ""},
      {189, 1, "yes"},
      {191, -1, "yes"},
      {232, 1, "yes"},
      {303, 1, "yes"},
      {299, 0, ""},
      {192, 5, GetText(gPersonalities[5].nameText)},
      {192, 40, GetText(gPersonalities[40].nameText)},
      {192, -40, ""},
      {233, 100, "+100"},
      {233, -100, "becomes the condition's value"},
      {233, -5, ""},
      {235, 127, "Train 127"},
      {235, -1, ""},
      {236, 1, "on"},
      {240, -1, "off"},
      {237, 0, "on"},
      {241, 100, "becomes 100"},
      {244, -100, "becomes the condition's value"},
      {252, -5, "becomes -5"},
      {268, 7, "becomes 7"},
      {245, 5, "add 5"},
      {272, -100, "add the condition's value"},
      {261, -7, "add -7"},
      {298, 10, "becomes 10"},
      {298, 100, "becomes 4,600"},
      {297, -100, "add the condition's value"},
      {297, -11, "add -20"},
      {0, 5, ""},
  };
  // The slot and value are printed on failure because many rows share the same text.
  for (const auto& r : rows) EXPECT_EQ(Value(r.slot, r.value), r.text) << "slot " << r.slot << " value " << r.value;
}

}  // namespace
