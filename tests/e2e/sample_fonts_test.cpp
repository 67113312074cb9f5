// The sample data set's fonts and the colours everything is shown in: every
// font loads and measures text; the palettes of the 256-colour display with
// their shading ranges; the palette sets glyphs, controls and map pictures
// are drawn through, each with the shade order of what it serves.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/text_layout.h"
#include "support/colour_measure.h"
#include "support/sample_pack.h"
#include "support/screen_format_guard.h"

namespace {

class FontsAndPalettesTest : public SamplePackTest {};

// Palettes the screens ask for (256-colour display).
constexpr int kPaletteCount = 9;

// The 5-bit components of every colour of one slot's table, read on a 5-5-5
// screen (where the stored colours are the pixels).
std::vector<std::array<int, 3>> SlotColours(PaletteSet* set, int slot) {
  std::vector<std::array<int, 3>> colours;
  const u16* table = static_cast<const u16*>(set->GetTable(slot));
  if (!table) return colours;
  for (int i = 0; i < 256; ++i) {
    std::array<int, 3> c{};
    PixelToRgb(table[i], &c[0], &c[1], &c[2]);
    colours.push_back(c);
  }
  return colours;
}

// True when every colour of `bright` is, component by component, at least as
// bright as the same colour of `dim`; `where` names the first one that is not.
bool AtLeastAsBright(const std::vector<std::array<int, 3>>& bright, const std::vector<std::array<int, 3>>& dim,
                     std::string* where) {
  if (bright.size() != 256 || dim.size() != 256) {
    *where = "a missing table";
    return false;
  }
  for (int i = 0; i < 256; ++i) {
    for (int k = 0; k < 3; ++k) {
      if (bright[i][k] < dim[i][k]) {
        *where = "colour " + std::to_string(i) + " component " + std::to_string(k);
        return false;
      }
    }
  }
  return true;
}

// Every font loads its glyphs: a word is wider than a letter and a line as
// high as the font says.
TEST_F(FontsAndPalettesTest, EveryFontLoadsItsGlyphsAndMeasuresText) {
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(), PIXFMT_565);
  for (int n = 1; n <= FONT_COUNT; ++n) {
    SCOPED_TRACE("font " + std::to_string(n));
    ASSERT_TRUE(PackItemExists(GetFontMetrics(n)->glyphBank));
    Font* font = AcquireFont(n);  // a missing or malformed bank would end the program here
    ASSERT_NE(font, nullptr);
    EXPECT_GT(MeasureTextWidth(font, "Ferrovane"), MeasureTextWidth(font, "F"));
    int widest = 0;
    EXPECT_GE(MeasureTextHeight(font, "Ferrovane", 1000, &widest), GetFontMetrics(n)->glyphHeight);
    EXPECT_EQ(widest, MeasureTextWidth(font, "Ferrovane"));
    ReleaseResource(font);
  }
}

// Palettes 1 and 2 (the in-game map and the train screen) are the map
// palette, the others the standard one, whose shading range is the 3-3-2
// cube. Either way no colour is drawn as the transparent index or the
// hit-test sentinel.
TEST_F(FontsAndPalettesTest, ThePalettesLoadWithTheirShadingRanges) {
  ScreenFormatGuard screen;
  for (int n = 0; n < kPaletteCount; ++n) {
    SCOPED_TRACE("palette " + std::to_string(n));
    const bool map = n == 1 || n == 2;
    std::string pal = "defaul" + std::to_string(n) + ".pal", table = "rgbto8" + std::to_string(n) + ".dat";
    ASSERT_TRUE(PackItemExists(pal.c_str()));
    ASSERT_TRUE(PackItemExists(table.c_str()));
    EXPECT_EQ(GetPackItemSize(PackItemHash(pal.c_str())), 768u);
    EXPECT_EQ(GetPackItemSize(PackItemHash(table.c_str())), 32768u);
    ASSERT_EQ(screen.EightBits(n), 1);
    int r, g, b;
    if (!map) {
      // The shading range is the 3-3-2 cube the marked pixels index.
      for (int i = 10; i <= 245; ++i) {
        PixelToRgb(static_cast<u16>(i), &r, &g, &b);
        EXPECT_EQ(RgbToMarkedPixel(r, g, b), i) << "index " << i;
        EXPECT_EQ(RgbToPixel(r, g, b), i) << "index " << i << " is not its own colour's nearest";
      }
    }
    int worst = 0;
    for (int c = 0; c < 32768; ++c) {
      int want[3] = {c >> 10, (c >> 5) & 31, c & 31};
      u16 index = RgbToPixel(want[0], want[1], want[2]);
      ASSERT_NE(index, 0) << "colour " << c;
      ASSERT_NE(index, 254) << "colour " << c;
      PixelToRgb(index, &r, &g, &b);
      int d = (r - want[0]) * (r - want[0]) + (g - want[1]) * (g - want[1]) + (b - want[2]) * (b - want[2]);
      worst = std::max(worst, d);
    }
    // The map palette spends its colours on the hues of the map, so a rare
    // colour may be shown farther from itself than the cube shows it.
    EXPECT_LE(worst, map ? 11 * 11 + 3 * 3 : 3 * 3 + 3 * 3 + 6 * 6) << "a colour is shown far from itself";
    if (!map) continue;
    // Shading keeps the hue: a coloured entry made darker or lighter (as
    // the map's shades scale it) is shown by an entry of nearly its hue, so
    // a green slope stays green at every shade.
    int shaded = 0, changed = 0;
    for (int i = 10; i <= 245; ++i) {
      PixelToRgb(static_cast<u16>(i), &r, &g, &b);
      // Entries whose brightest component is cut at full are left out: made
      // darker, they are no longer of one hue's run.
      if (ToHsv(r, g, b).saturation < 0.35 || std::max({r, g, b}) < 8 || std::max({r, g, b}) == 31) continue;
      for (double f : {0.4, 0.6, 0.8, 1.25, 1.6}) {
        const int sr = std::min(31, static_cast<int>(r * f)), sg = std::min(31, static_cast<int>(g * f)),
                  sb = std::min(31, static_cast<int>(b * f));
        const Hsv want = ToHsv(sr, sg, sb);
        if (want.saturation < 0.35 || std::max({sr, sg, sb}) < 6) continue;
        int nr, ng, nb;
        PixelToRgb(RgbToPixel(sr, sg, sb), &nr, &ng, &nb);
        ++shaded;
        if (HueDistance(ToHsv(nr, ng, nb).hue, want.hue) > 20) {
          ++changed;
          ADD_FAILURE() << "index " << i << " x " << f << " (" << sr << "," << sg << "," << sb << ") is shown as (" << nr
                        << "," << ng << "," << nb << ")";
        }
      }
    }
    EXPECT_GT(shaded, 200);
    EXPECT_EQ(changed, 0);
  }
}

// Set 0 serves glyphs and controls (20 lit, 11 dimmed); set 1 serves map
// pictures, whose shade s is slot s with shade 0 the brightest. Both have a
// table in every slot, 16 being the palette itself.
TEST_F(FontsAndPalettesTest, PaletteSetsHaveTheShadeOrderOfWhatTheyServe) {
  ScreenFormatGuard screen;
  ASSERT_EQ(screen.SixteenBits(0x7C00, 0x03E0, 0x001F), PIXFMT_555);
  struct Order {
    int brighter, dimmer;
  };
  struct Case {
    const char* name;
    std::vector<Order> orders;  // slot pairs, the first at least as bright for every colour
  };
  std::vector<Order> mapOrder;
  for (int s = 0; s < 31; ++s) mapOrder.push_back({s, s + 1});
  const Case cases[] = {
      {"PALT0000.PAL", {{20, 16}, {16, 11}, {31, 20}, {11, 0}}},
      {"PALT0001.PAL", mapOrder},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_TRUE(PackItemExists(c.name));
    PaletteSet* set = AcquirePaletteSet(c.name);
    ASSERT_NE(set, nullptr);
    for (int slot = 0; slot < 35; ++slot) EXPECT_NE(set->GetTable(slot), nullptr) << "slot " << slot;
    // Slot 16 is the palette itself: white stays white, black stays black.
    const u16* normal = static_cast<const u16*>(set->GetTable(16));
    ASSERT_NE(normal, nullptr);
    EXPECT_EQ(normal[255], RgbToPixel(31, 31, 31));
    EXPECT_EQ(normal[0], RgbToPixel(0, 0, 0));
    for (const Order& o : c.orders) {
      std::string where;
      EXPECT_TRUE(AtLeastAsBright(SlotColours(set, o.brighter), SlotColours(set, o.dimmer), &where))
          << "slot " << o.brighter << " is darker than slot " << o.dimmer << " at " << where;
    }
    ReleaseResource(set);
  }
  // The map set's ends really differ: its brightest shade lights a mid grey
  // that its darkest one nearly blackens.
  PaletteSet* map = AcquirePaletteSet("PALT0001.PAL");
  std::vector<std::array<int, 3>> brightest = SlotColours(map, 0), darkest = SlotColours(map, 31);
  ASSERT_EQ(brightest.size(), 256u);
  ASSERT_EQ(darkest.size(), 256u);
  const int grey = 5;  // a mid grey of the palette's low ramp
  EXPECT_GT(brightest[grey][0], SlotColours(map, 16)[grey][0]);
  EXPECT_LT(darkest[grey][0], SlotColours(map, 16)[grey][0]);
  ReleaseResource(map);
}

}  // namespace
