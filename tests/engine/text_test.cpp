// The markup text renderer: measuring, line breaking, justification and
// placement, markup, drawing modes, rotated text, and hostile markup.
//
// Most cases draw with a font of solid glyphs (font 6's bank replaced): glyph
// c is a block of a width the test knows, so a drawn line can be read back as
// a string from the runs of its pixels.
#include <gtest/gtest.h>

#include <climits>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "engine/video.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"
#include "support/test_packs.h"

namespace {

// Solid glyph widths: "." 1, "-" 2, "a".."j" 3..12, digits 3..12, capitals 6, others 4.
int SolidWidth(u8 c) {
  if (c == '.') return 1;
  if (c == '-' || c == ',') return 2;
  if (c == '$') return 5;
  if (c >= 'a' && c <= 'z') return 3 + (c - 'a') % 10;
  if (c >= '0' && c <= '9') return 3 + (c - '0');
  if (c >= 'A' && c <= 'Z') return 6;
  return 4;
}

// The solid font's metrics (font 6): glyph height 12, lead 2, spacing 2, gap 7, underline 1 below, 1 thick.
constexpr int kH = 12, kGap = 7, kSpacing = 2, kLine = kH + kGap;

constexpr u16 kWhite = 0xFFDF, kRed = 0xF800, kGreen = 0x07C0;  // colours 0, 11, 9 in 5-6-5

class TextTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPixelFormat = PIXFMT_565;
    gEightBitMode = 0;
    std::string texts = "6 \"...\"\n";
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts.data()), texts.size());
    PackItems items = {{"PALT0000.PAL", GlyphPaletteSetItem()},
                       {"copp6.imb", SourceGlyphBank(1)},
                       {"copp8.imb", SourceGlyphBank(2)},
                       {"copp14.imb", SourceGlyphBank(3)},
                       {"scri11.imb", SourceGlyphBank(7)},
                       {"copp12.imb", SolidGlyphBank(SolidWidth, kH)}};
    ASSERT_TRUE(OpenTestPack(folder, "fonts.pk2", items));
    f1 = AcquireFont(1);
    f2 = AcquireFont(2);
    f3 = AcquireFont(3);
    solid = AcquireFont(6);
    f7 = AcquireFont(7);
    InitSurface(&gScreen, SURF_RAW, 640, 480, 0);
    memset(gScreen.pixels, 0, gScreen.dataSize);
    gChangedArea = {0, 0, 639, 479};
  }
  void TearDown() override {
    gUseFonts[0] = gUseFonts[1] = nullptr;
    gClipToChangedArea = gMeasureOnly = gAnimationPass = gShrinkMode = 0;
    gDisplaySettings = nullptr;
    FreeSurfacePixels(&gScreen);
    gScreen = Surface{};
    CloseDataPacks();
    UnloadLanguage();
    gPixelFormat = PIXFMT_INDEXED;
  }

  // The characters a row of the canvas shows, read from the runs of solid
  // glyphs from x0: a gap wider than the letter spacing is a space.
  std::string Read(const TestCanvas& c, int y, int x0 = 0) {
    std::string out;
    int x = x0, lastEnd = -1;
    while (x < c.s.width) {
      if (!c.At(x, y)) {
        ++x;
        continue;
      }
      int start = x;
      while (x < c.s.width && c.At(x, y)) ++x;
      if (lastEnd >= 0 && start - lastEnd > kSpacing) out += ' ';
      out += Decode(x - start);
      lastEnd = x;
    }
    return out;
  }
  static char Decode(int width) {
    if (width == 1) return '.';
    if (width == 2) return '-';
    return width >= 3 && width <= 12 ? static_cast<char>('a' + width - 3) : '?';
  }
  // Start of the first run at or after x0 in row y; -1 when none.
  static int FirstInk(const TestCanvas& c, int y, int x0 = 0) {
    for (int x = x0; x < c.s.width; ++x) {
      if (c.At(x, y)) return x;
    }
    return -1;
  }
  // Width a text measures to in the solid font (without wrapping).
  int W(const char* text) { return MeasureTextWidth(solid, text); }

  TempDir folder;
  Font *f1 = nullptr, *f2 = nullptr, *f3 = nullptr, *solid = nullptr, *f7 = nullptr;
};

// ------------------------------------------------------------ measuring

TEST_F(TextTest, LineHeightsFollowTheFontMetrics) {
  EXPECT_EQ(MeasureTextHeight(f2, "One line", 500, nullptr), 10);
  EXPECT_EQ(MeasureTextHeight(f2, "One\nTwo", 500, nullptr), 25);
  EXPECT_EQ(MeasureTextHeight(f2, "", 500, nullptr), 0);
  struct {
    Font* font;
    int lines, height;
  } cases[] = {{f2, 3, 40}, {f1, 1, 7}, {f1, 2, 18}, {f7, 1, 11}, {f7, 2, 30}, {f3, 2, 40}, {solid, 2, 35}};
  for (const auto& k : cases) EXPECT_EQ(GetTextHeight(k.font, k.lines), k.height) << k.font->number;
  int widest = -1;
  EXPECT_EQ(MeasureTextHeight(f2, "Width", 500, &widest), 10);
  EXPECT_EQ(widest, MeasureTextWidth(f2, "Width"));
  EXPECT_EQ(CountTextLines(f2, "abc\n", 500, nullptr), 1) << "a final line feed opens no line";
  EXPECT_EQ(CountTextLines(f2, "abc\n\nd", 500, nullptr), 3);
}

TEST_F(TextTest, AWordWiderThanTheBoxIsCutWhereItStopsFitting) {
  // Advances a..j: 5..14; "abcde" is 35 wide, "fgh" 33, "ij" 27.
  int widest = 0;
  EXPECT_EQ(CountTextLines(solid, "abcdefghij", 40, &widest), 3);
  EXPECT_EQ(widest, 35);
  TestCanvas c(100, 80);
  DrawText(solid, &c.s, "abcdefghij", 0, 0, 40, 80, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, 0), "abcde");
  EXPECT_EQ(Read(c, kLine), "fgh");
  EXPECT_EQ(Read(c, 2 * kLine), "ij");
  // A box narrower than one character still shows one per line.
  EXPECT_EQ(CountTextLines(solid, "jjj", 3, nullptr), 3);
}

TEST_F(TextTest, LinesBreakAfterAHyphenAndAtSpaces) {
  TestCanvas c(100, 80);
  DrawText(solid, &c.s, "ab-cd", 0, 0, 20, 80, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, 0), "ab-");
  EXPECT_EQ(Read(c, kLine), "cd");
  c.Clear();
  DrawText(solid, &c.s, "abcd ab", 0, 0, 30, 80, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, 0), "abcd");
  EXPECT_EQ(Read(c, kLine), "ab");
  int widest = 0;
  EXPECT_EQ(CountTextLines(solid, "abcd ab", 30, &widest), 2);
  EXPECT_EQ(widest, W("abcd")) << "the space the line broke at is not part of it";
  // The game's own font: "a-b" in a box one pixel too narrow for it.
  EXPECT_EQ(CountTextLines(f2, "a-b", MeasureTextWidth(f2, "a-b") - 1, &widest), 2);
  EXPECT_EQ(widest, MeasureTextWidth(f2, "a-"));
}

TEST_F(TextTest, TheLastLineThatFitsEndsInTheEllipsisWhenTextWasCut) {
  // Room for two lines of the solid font (12 + 7 + 12 rows), not three.
  TestCanvas c(100, 100);
  DrawText(solid, &c.s, "aaa bbb ccc ddd eee", 0, 0, 40, 35, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, 0), "aaa bbb");
  EXPECT_EQ(Read(c, kLine), "ccc...");
  EXPECT_EQ(Read(c, 2 * kLine), "");
  // Without room for the ellipsis the line gives up characters for it.
  c.Clear();
  DrawText(solid, &c.s, "aaaaaaa bb", 0, 0, 40, 20, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, 0), "aaaaaa...");
  // A line that ends at a line feed, and text that fits, get none.
  c.Clear();
  DrawText(solid, &c.s, "aaa\nbbb\nccc", 0, 0, 40, 35, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, kLine), "bbb");
  c.Clear();
  DrawText(solid, &c.s, "aaa bbb ccc", 0, 0, 40, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, kLine), "ccc");
}

TEST_F(TextTest, TabularDigitsTakeOneWidthAndAreCentredInIt) {
  const int tab = solid->tabularWidth;
  ASSERT_EQ(tab, 14);  // "9": 12 + 2
  EXPECT_EQ(W("[N1]1.5"), 3 * tab);
  EXPECT_EQ(W("1.5"), 6 + 3 + 10);
  EXPECT_EQ(W("[N1]ab"), W("ab")) << "letters keep their widths";
  EXPECT_EQ(MeasureTextWidth(f2, "[N1]1111"), 4 * f2->tabularWidth);
  TestCanvas c(300, 60);
  DrawText(solid, &c.s, "[N1]1.5", 0, 0, 300, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(FirstInk(c, 0), (tab - 6) / 2);             // "1": 4 wide, 6 with spacing
  EXPECT_EQ(FirstInk(c, 0, tab), tab + (tab - 3) / 2);  // "."
  EXPECT_EQ(FirstInk(c, 0, tab + 7), 2 * tab + 2);      // "5": 8 wide, 10 with spacing
  // A right-justified column of numbers lines up on its decimal points.
  c.Clear();
  DrawText(solid, &c.s, "[HJR][N1]1,234.50\n987.65", 0, 0, 300, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  int point = 300 - 3 * tab + (tab - 3) / 2;
  EXPECT_TRUE(c.At(point, 0) && !c.At(point - 1, 0) && !c.At(point + 1, 0));
  EXPECT_TRUE(c.At(point, kLine) && !c.At(point - 1, kLine) && !c.At(point + 1, kLine));
}

// ------------------------------------------------------------ placement

TEST_F(TextTest, JustificationAndMarginsPlaceThePen) {
  const int x = 50, box = 200;
  const int abc = W("abc");  // 18
  struct Case {
    const char* text;
    int justification;
    int first;  // x of the first ink
  } cases[] = {
      {"[HJR]abc", TEXT_LEFT, x + box - abc},
      {"[HJC]abc", TEXT_LEFT, x + (box - abc) / 2},
      {"[HJC]ab", TEXT_LEFT, x + (box - W("ab")) / 2},  // remainder halved downwards
      {"abc", TEXT_RIGHT, x + box - abc},
      {"abc", TEXT_CENTRE, x + (box - abc) / 2},
      {"abc", TEXT_LEFT, x},
      {"abc", 7, x + box - abc},  // other codes justify right, as AlignTextBox places them
      {"[ML10]abc", TEXT_LEFT, x + 10},
      {"[MR10][HJR]abc", TEXT_LEFT, x + box - 10 - abc},
      {"[ML10][MR30][HJC]abc", TEXT_LEFT, x + 10 + (box - 40 - abc) / 2},
      {"[hjr]abc", TEXT_LEFT, x + box - abc},
  };
  for (const Case& k : cases) {
    TestCanvas c(300, 40);
    DrawText(solid, &c.s, k.text, x, 0, box, 40, 0, k.justification, 1, 0, 0, 0, 0, 0, 1);
    EXPECT_EQ(FirstInk(c, 0), k.first) << k.text;
    EXPECT_EQ(Read(c, 0), strstr(k.text, "abc") ? "abc" : "ab") << k.text;
  }
  // Groups: a name on the left and a value on the right of one line.
  TestCanvas c(300, 40);
  DrawText(solid, &c.s, "{[HJL]ab}{[HJR]cd}", x, 0, box, 40, 0, TEXT_CENTRE, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(FirstInk(c, 0), x);
  EXPECT_EQ(FirstInk(c, 0, x + W("ab")), x + box - W("cd"));
  // A left margin holds for the wrapped lines too, and they stay in the box.
  TestCanvas m(100, 100);
  EXPECT_EQ(CountTextLines(solid, "[ML20]aaa bbb ccc ddd", 50, nullptr), 4);
  DrawText(solid, &m.s, "[ML20]aaa bbb ccc ddd", 0, 0, 50, 100, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  int left, top, right, bottom;
  ASSERT_TRUE(m.InkBox(&left, &top, &right, &bottom));
  EXPECT_EQ(left, 20);
  EXPECT_LT(right, 50);
  EXPECT_EQ(Read(m, 3 * kLine), "ddd");
}

TEST_F(TextTest, VerticalAlignmentUsesTheBlockOfTheLinesThatFit) {
  struct Case {
    const char* text;
    int height, align, top;
  } cases[] = {
      {"ab", 100, TEXT_VALIGN_CENTRE, 43},    // block 14
      {"ab", 100, TEXT_VALIGN_BOTTOM, 86},
      {"ab", 100, 1, 0},
      {"ab", 100, 2, 0},
      {"ab\ncd", 100, TEXT_VALIGN_CENTRE, 33},  // block 2 x 14 + 5
      {"ab\ncd", 100, TEXT_VALIGN_BOTTOM, 67},
      {"a\nb\nc\nd\ne\nf\ng", 40, TEXT_VALIGN_CENTRE, 3},  // two lines fit: block 33
  };
  for (const Case& k : cases) {
    TestCanvas c(100, 120);
    DrawText(solid, &c.s, k.text, 0, 0, 100, k.height, 0, TEXT_LEFT, k.align, 0, 0, 0, 0, 0, 1);
    int left, top, right, bottom;
    ASSERT_TRUE(c.InkBox(&left, &top, &right, &bottom)) << k.text;
    EXPECT_EQ(top, k.top) << k.text << " " << k.align;
    EXPECT_LT(bottom, k.height) << k.text;
  }
  // AlignTextBox: text height 2 x 14 + 7 = 35, widest line 18.
  struct Box {
    int h, v, x, y, width, height;
  } boxes[] = {{TEXT_LEFT, TEXT_BOX_TOP, 10, 20, 18, 35}, {TEXT_CENTRE, 0, 51, 32, 18, 35},
               {TEXT_RIGHT, 4, 92, 45, 18, 35},         {5, 2, 92, 45, 18, 35}};
  for (const Box& b : boxes) {
    int x, y, width, height;
    AlignTextBox(solid, "abc\nab", b.h, b.v, 10, 20, 100, 60, &x, &y, &width, &height);
    EXPECT_EQ(std::vector<int>({x, y, width, height}), std::vector<int>({b.x, b.y, b.width, b.height}));
  }
  int x, y, width, height;
  AlignTextBox(solid, "abc\nab", TEXT_LEFT, 0, 10, 20, 100, 20, &x, &y, &width, &height);
  EXPECT_EQ(height, 20) << "no taller than the box";
  EXPECT_EQ(y, 20);
}

// Random texts of words, hyphens, line feeds, colours, groups and numeric
// paragraphs, with every line underlined so that the ink shows the pen's reach.
std::string RandomMarkup(std::mt19937& rng) {
  auto pick = [&](int n) { return static_cast<int>(rng() % static_cast<unsigned>(n)); };
  std::string text = "[U1]";
  int words = 1 + pick(12);
  for (int w = 0; w < words; ++w) {
    if (w) text += pick(8) == 0 ? "\n" : " ";
    if ((w == 0 || text.back() == '\n') && pick(3) == 0) text += pick(2) ? "[N1]" : "[N0]";
    if (pick(4) == 0) text += "[C" + std::to_string(pick(14)) + "]";
    if (pick(5) == 0) text += pick(2) ? "{" : "}";
    int letters = 1 + (pick(6) == 0 ? pick(30) : pick(8));
    for (int i = 0; i < letters; ++i) {
      text += i && i + 1 < letters && pick(12) == 0 ? '-' : static_cast<char>(pick(2) ? 'a' + pick(10) : '0' + pick(10));
    }
  }
  return text;
}

TEST_F(TextTest, DrawingAgreesWithMeasuring) {
  std::mt19937 rng(1148);
  for (int round = 0; round < 300; ++round) {
    std::string text = RandomMarkup(rng);
    Font* font = round % 3 == 0 ? f2 : solid;
    int width = 40 + static_cast<int>(rng() % 240);
    int justification = std::vector<int>{TEXT_LEFT, TEXT_CENTRE, TEXT_RIGHT}[rng() % 3];
    SCOPED_TRACE(text + " width " + std::to_string(width) + " justification " + std::to_string(justification));
    const int x = 10, y = 20, height = 960;
    TestCanvas c(width + 20, 1000);
    DrawText(font, &c.s, text.c_str(), x, y, width, height, 0, justification, 1, 0, 0, 0, 0, 0, 1);
    int bx, by, bw, bh;
    AlignTextBox(font, text.c_str(), justification, TEXT_BOX_TOP, x, y, width, height, &bx, &by, &bw, &bh);
    int lines = CountTextLines(font, text.c_str(), width, nullptr);
    ASSERT_LE(GetTextHeight(font, lines), height);
    int left, top, right, bottom;
    ASSERT_TRUE(c.InkBox(&left, &top, &right, &bottom));
    EXPECT_EQ(left, bx);
    EXPECT_EQ(right, bx + bw - 1);
    EXPECT_EQ(bh, GetTextHeight(font, lines));
    // Every line is underlined on its own row, and there are as many as measured.
    const int step = font->glyphHeight + font->lineGap, under = font->glyphHeight + font->underlineOffset;
    EXPECT_EQ(bottom, y + (lines - 1) * step + under + font->underlineThickness - 1);
    for (int line = 0; line < lines; ++line) EXPECT_GE(FirstInk(c, y + line * step + under), 0) << line;
    if (font == solid) {
      EXPECT_EQ(top, y);
    }
  }
}

// ------------------------------------------------------------ markup

TEST_F(TextTest, ColoursUnderlinesAndGroupsStayInTheirBounds) {
  TestCanvas c(400, 60);
  DrawText(solid, &c.s, "a[C11]b[C99]c{[C9]d}e[C14]f", 0, 0, 400, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  std::vector<u16> colours;
  for (int x = 0; x < 400; ++x) {
    if (c.At(x, 0) && (x == 0 || !c.At(x - 1, 0))) colours.push_back(c.At(x, 0));
  }
  EXPECT_EQ(colours, std::vector<u16>({kWhite, kRed, kRed, kGreen, kRed, kRed})) << "colours past 13 are ignored";
  EXPECT_EQ(Read(c, 0), "abcdef");
  // A colour number outside the table draws in colour 0.
  c.Clear();
  DrawText(solid, &c.s, "a", 0, 0, 400, 60, 99, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(c.At(0, 0), kWhite);
  // Deep nesting keeps to the stack; stray closers are ignored.
  std::string deep = std::string(30, '{') + "[C11]a" + std::string(45, '}') + "b}}";
  c.Clear();
  DrawText(solid, &c.s, deep.c_str(), 0, 0, 400, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(c, 0), "ab");
  EXPECT_EQ(c.At(0, 0), kRed);
  EXPECT_EQ(c.At(W("a"), 0), kWhite);
  // Underline 1: every character's width, spacing included, under each line.
  c.Clear();
  DrawText(solid, &c.s, "[U1]ab cd", 0, 0, 400, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  int row = kH + 1;
  EXPECT_EQ(FirstInk(c, row), 0);
  EXPECT_TRUE(c.At(W("ab cd") - 1, row));
  EXPECT_FALSE(c.At(W("ab cd"), row));
  EXPECT_FALSE(c.At(0, row - 1));
  EXPECT_FALSE(c.At(0, row + 1));
  // Underline 2: only the last line that fits the box.
  TestCanvas u(100, 100);
  DrawText(solid, &u.s, "[U2]aa bb cc", 0, 0, 20, 35, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(FirstInk(u, row), -1);
  EXPECT_EQ(FirstInk(u, kLine + row), 0);
  // A "[" that starts no tag is a character without width; the rest is text.
  EXPECT_EQ(W("[X]ab"), W("Xab"));
  EXPECT_EQ(W("[HJ]ab"), W("HJab"));
  EXPECT_EQ(W("[C]ab"), W("Cab"));
  EXPECT_EQ(W("[C1ab"), W("C1ab"));
  EXPECT_EQ(W("[ab"), W("ab"));
}

TEST_F(TextTest, UseFontTagsChooseOneOfTheTwoCurrentFonts) {
  gUseFonts[0] = f1;
  gUseFonts[1] = solid;
  struct Case {
    const char* text;
    Font* font;
    const char* left;
  } cases[] = {
      {"(USEFONT1xName", solid, "Name"},  {"(USEFONT0xName", f1, "Name"},   {"ab(USEFONT1", solid, "ab"},
      {"ab(USEFONT", f2, "ab"},           {"ab(USEF", f2, "ab(USEF"},       {"(USEFONT7xab", f2, "ab"},
      {"(usefont1xab", f2, "(usefont1xab"}, {"(USEFONT1x(USEFONT0yab", f1, "ab"}, {"a(USEFONT1-b", solid, "ab"},
  };
  for (const Case& k : cases) {
    char copy[64];
    strcpy(copy, k.text);
    EXPECT_EQ(SelectMarkupFont(f2, copy), k.font) << k.text;
    EXPECT_STREQ(copy, k.left) << k.text;
  }
  gUseFonts[0] = nullptr;
  char copy[64] = "(USEFONT1x(USEFONT0yab";
  EXPECT_EQ(SelectMarkupFont(f2, copy), solid) << "the last tag whose font exists wins";
  // Measuring and drawing take the tag's font and show only the rest.
  EXPECT_EQ(MeasureTextWidth(f2, "(USEFONT1xbad"), W("bad"));
  EXPECT_EQ(CountTextLines(f2, "(USEFONT1xabc def", 30, nullptr), 2);
  TestCanvas a(100, 40), b(100, 40);
  DrawText(f2, &a.s, "(USEFONT1xbad", 0, 0, 100, 40, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  DrawText(solid, &b.s, "bad", 0, 0, 100, 40, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_EQ(Read(a, 0), "bad");
  EXPECT_EQ(memcmp(a.s.pixels, b.s.pixels, a.s.dataSize), 0);
  DrawTextRotated(f2, nullptr, "(USEFONT1xbad", 100, 100, 40, 100, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1, 1);
  TestCanvas turned(100, 40);
  CopyRectRotated(&gScreen, &turned.s, 100, 100, 0, 0, 40, 100, 3);
  EXPECT_EQ(Read(turned, 0), "bad");
}

// ------------------------------------------------------------ drawing

TEST_F(TextTest, RotatedTextIsTheFlatDrawingTurned) {
  const int x = 100, y = 50, width = 60, height = 200;
  const char* text = "Rotated [C9]text[C0] runs along the box";
  TestCanvas flat(height, width);
  DrawText(f3, &flat.s, text, 0, 0, height, width, 0, TEXT_LEFT, TEXT_VALIGN_CENTRE, 0, 0, 0, 0, 0, 1);
  for (int direction : {1, 3, 0}) {
    SCOPED_TRACE(direction);
    for (bool clipped : {false, true}) {
      memset(gScreen.pixels, 0, gScreen.dataSize);
      int cl = clipped ? 120 : 0, ct = clipped ? 100 : 0, cr = clipped ? 140 : 639, cb = clipped ? 180 : 479;
      DrawTextRotated(f3, nullptr, text, x, y, width, height, 0, TEXT_LEFT, TEXT_VALIGN_CENTRE, clipped, cl, ct, cr,
                      cb, 1, direction);
      int differ = 0, inked = 0;
      const u16* screen = static_cast<const u16*>(gScreen.pixels);
      for (int sy = 0; sy < gScreen.height; ++sy) {
        for (int sx = 0; sx < gScreen.width; ++sx) {
          u16 want = 0;
          bool inside = sx >= x && sx < x + width && sy >= y && sy < y + height && sx >= cl && sx <= cr &&
                        sy >= ct && sy <= cb;
          if (inside) {
            // Direction 1: the text runs downwards, letter tops to the right.
            int u = direction == 1 ? sy - y : y + height - 1 - sy;
            int v = direction == 1 ? x + width - 1 - sx : sx - x;
            want = flat.At(u, v);
          }
          differ += screen[sy * gScreen.width + sx] != want;
          inked += want != 0;
        }
      }
      EXPECT_EQ(differ, 0);
      EXPECT_GT(inked, 50);
    }
  }
  // Nothing in measure-only mode, nor for a box not wholly on the screen.
  memset(gScreen.pixels, 0, gScreen.dataSize);
  gMeasureOnly = 1;
  DrawTextRotated(f3, nullptr, text, x, y, width, height, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1, 1);
  gMeasureOnly = 0;
  DrawTextRotated(f3, nullptr, text, 600, y, width, height, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1, 1);
  DrawTextRotated(f3, nullptr, text, -1, y, width, height, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1, 1);
  for (size_t i = 0; i < gScreen.dataSize / 2; ++i) ASSERT_EQ(static_cast<const u16*>(gScreen.pixels)[i], 0);
}

TEST_F(TextTest, DrawingHonoursTheModesAndClipBoxes) {
  TestCanvas c(200, 60);
  int left, top, right, bottom;
  // The animation pass draws no text, but measuring still works.
  gAnimationPass = 1;
  DrawText(solid, &c.s, "abc", 0, 0, 200, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_FALSE(c.InkBox(&left, &top, &right, &bottom));
  EXPECT_EQ(MeasureTextWidth(solid, "abc"), 18);
  gAnimationPass = 0;
  // Measure-only: the glyphs only grow the changed area.
  gMeasureOnly = 1;
  gChangedArea = {10000, 10000, -1, -1};
  DrawText(solid, &c.s, "abc", 5, 7, 200, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_FALSE(c.InkBox(&left, &top, &right, &bottom));
  EXPECT_EQ(gChangedArea.left, 5);
  EXPECT_EQ(gChangedArea.top, 7);
  EXPECT_EQ(gChangedArea.right, 5 + 18 - kSpacing - 1);
  EXPECT_EQ(gChangedArea.bottom, 7 + kH - 1);
  gMeasureOnly = 0;
  // Clipping to the changed area, to the clip box, and nothing for a box outside the clip.
  gClipToChangedArea = 1;
  gChangedArea = {6, 0, 12, 100};
  DrawText(solid, &c.s, "jjj", 0, 0, 200, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  ASSERT_TRUE(c.InkBox(&left, &top, &right, &bottom));
  EXPECT_EQ(std::vector<int>({left, right}), std::vector<int>({6, 11}));
  gClipToChangedArea = 0;
  c.Clear();
  DrawText(solid, &c.s, "jjj", 0, 0, 200, 60, 0, TEXT_LEFT, 1, 1, 3, 2, 20, 5, 1);
  ASSERT_TRUE(c.InkBox(&left, &top, &right, &bottom));
  EXPECT_EQ(std::vector<int>({left, top, right, bottom}), std::vector<int>({3, 2, 20, 5}));
  c.Clear();
  DrawText(solid, &c.s, "jjj", 0, 0, 50, 20, 0, TEXT_LEFT, 1, 1, 100, 0, 150, 50, 1);
  DrawText(solid, &c.s, "jjj", -60, 0, 50, 20, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  DrawText(solid, &c.s, "jjj", 0, 0, 0, 20, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  EXPECT_FALSE(c.InkBox(&left, &top, &right, &bottom));
  // The text-layout debug switch frames the box, except in measure-only mode.
  DisplaySettings settings = {};
  settings.debugTextLayout = 1;
  gDisplaySettings = &settings;
  DrawText(solid, &c.s, "", 20, 10, 100, 30, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  const u16 frame = RgbToPixel(16, 16, 31);
  EXPECT_EQ(c.At(20, 10), frame);
  EXPECT_EQ(c.At(119, 39), frame);
  EXPECT_EQ(c.At(21, 11), 0);
  c.Clear();
  gMeasureOnly = 1;
  DrawText(solid, &c.s, "", 20, 10, 100, 30, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  gMeasureOnly = 0;
  EXPECT_FALSE(c.InkBox(&left, &top, &right, &bottom));
}

// Which pixels of a canvas hold ink.
std::vector<bool> Mask(const TestCanvas& c, int dx = 0, int dy = 0) {
  std::vector<bool> m(static_cast<size_t>(c.s.width) * c.s.height);
  for (int y = 0; y < c.s.height; ++y) {
    for (int x = 0; x < c.s.width; ++x) {
      int sx = x - dx, sy = y - dy;
      if (sx >= 0 && sy >= 0 && sx < c.s.width && sy < c.s.height && c.At(sx, sy)) m[y * c.s.width + x] = true;
    }
  }
  return m;
}

TEST_F(TextTest, ShrunkDisplaysDrawThinFontsTwice) {
  struct Case {
    Font* font;
    int dx, dy;
  } cases[] = {{f1, 0, 1}, {f7, 1, 0}, {f2, 0, 0}};
  for (const Case& k : cases) {
    TestCanvas once(200, 40), twice(200, 40);
    DrawText(k.font, &once.s, "Double 123", 5, 5, 190, 30, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
    gShrinkMode = 1;
    DrawText(k.font, &twice.s, "Double 123", 5, 5, 190, 30, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
    gShrinkMode = 0;
    std::vector<bool> want = Mask(once), shifted = Mask(once, k.dx, k.dy);
    for (size_t i = 0; i < want.size(); ++i) want[i] = want[i] || shifted[i];
    EXPECT_EQ(Mask(twice), want) << k.font->number;
  }
}

// ------------------------------------------------------------ hostile markup

TEST_F(TextTest, LimitsOfCopiesAndLinesHold) {
  // 5999 characters are rendered: 16 lines of at most 399, and the line feed
  // and "b" past the limit are not.
  std::string cut = std::string(5998, 'a') + "\n\nb";
  EXPECT_EQ(CountTextLines(solid, cut.c_str(), TEXT_MEASURE_WIDTH, nullptr), 16);
  // Measuring takes the lines that fit a height of 29999.
  std::string pairs;
  for (int i = 0; i < 2900; ++i) pairs += "a\n";
  EXPECT_EQ(CountTextLines(f1, pairs.c_str(), 100, nullptr), 2900);
  EXPECT_EQ(CountTextLines(solid, pairs.c_str(), 100, nullptr), (TEXT_MEASURE_HEIGHT - kH) / kLine + 1);
  std::string word(1000, 'a');
  int widest = 0;
  EXPECT_EQ(CountTextLines(solid, word.c_str(), TEXT_MEASURE_WIDTH, &widest), 3) << "lines of 399 characters";
  EXPECT_EQ(widest, 399 * W("a"));
  EXPECT_EQ(MeasureTextWidth(solid, word.c_str()), 399 * W("a"));
  // A margin of any number of digits stays bounded.
  EXPECT_EQ(MeasureTextWidth(solid, "[ML99999999999999]a"), 30000 + W("a"));
  // A tag of more digits than markup ever has is text.
  std::string longTag = "[ML" + std::string(60, '1') + "]";
  EXPECT_EQ(MeasureTextWidth(solid, longTag.c_str()), W(longTag.substr(1).c_str()));
}

TEST_F(TextTest, HostileMarkupEndsAndStaysInsideItsBuffers) {
  gUseFonts[0] = f1;
  gUseFonts[1] = f7;
  Font* none = AcquireFont(0);
  const std::vector<std::string> pieces = {
      "{", "}", "[", "]", "[C", "[C1", "[C99]", "[C5]", "[C13]", "[ML", "[ML999999999999]", "[MR40]", "[MR",
      "[HJR]", "[HJC]", "[HJL]", "[HJ", "[N1]", "[N0]", "[N", "[U1]", "[U2]", "[U9]", "(USEFONT", "(USEFONT1",
      "(USEFONT0x", "(USEFONT1-", "-", " ", "  ", "\n", "\t", "a", "Wide", "\xE9", "\xFF", "\x80", "\x01",
      std::string(450, 'm'), std::string(200, '{'), std::string(100, '}'), std::string(120, '-'), "|",
  };
  std::mt19937 rng(4242);
  Font* fonts[] = {f1, f2, f3, f7, solid, none};
  const int sizes[] = {-5, 0, 1, 2, 3, 7, 40, 333, 99999, INT_MAX};
  TestCanvas c(320, 240);
  for (int round = 0; round < 1000; ++round) {
    std::string text;
    size_t target = rng() % 9000;
    while (text.size() < target) text += pieces[rng() % pieces.size()];
    Font* font = fonts[rng() % 6];
    int width = sizes[rng() % 10], height = sizes[rng() % 10];
    int x = static_cast<int>(rng() % 400) - 40, y = static_cast<int>(rng() % 300) - 30;
    int widest = -1;
    int lines = CountTextLines(font, text.c_str(), width, &widest);
    EXPECT_GE(lines, 0);
    EXPECT_LE(lines, std::min<int>(static_cast<int>(text.size()), TEXT_COPY_MAX) + 1);
    EXPECT_GE(widest, 0);
    EXPECT_GE(MeasureTextHeight(font, text.c_str(), width, nullptr), 0);
    EXPECT_GE(MeasureTextWidth(font, text.c_str()), 0);
    int bx, by, bw, bh;
    AlignTextBox(font, text.c_str(), rng() % 4, rng() % 5, x, y, width, height, &bx, &by, &bw, &bh);
    DrawText(font, &c.s, text.c_str(), x, y, width, height, static_cast<int>(rng() % 20) - 3,
             static_cast<int>(rng() % 5), static_cast<int>(rng() % 5), static_cast<int>(rng() % 2),
             static_cast<int>(rng() % 320), static_cast<int>(rng() % 240), static_cast<int>(rng() % 320),
             static_cast<int>(rng() % 240), static_cast<int>(rng() % 2));
    if (round % 10 == 0) {
      DrawTextRotated(font, nullptr, text.c_str(), std::abs(x), std::abs(y), std::min(width, 200),
                      std::min(height, 200), 1, 0, 1, 0, 0, 0, 0, 0, 1, static_cast<int>(rng() % 4));
    }
  }
  ReleaseResource(none);
}

}  // namespace
