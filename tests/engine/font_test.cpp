// Fonts: construction through the resource cache from their numbers, the
// metrics table, character widths and folding, and the glyph banks the
// project makes from its own font source.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/font.h"
#include "engine/font_source.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "engine/video.h"
#include "support/death_test.h"
#include "support/temp_dir.h"
#include "support/test_fonts.h"
#include "support/test_packs.h"

namespace {

class FontTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gPixelFormat = PIXFMT_565;
    gEightBitMode = 0;
  }
  void TearDown() override {
    CloseDataPacks();
    UnloadLanguage();
    gLanguage = LANGUAGE_ENGLISH;
    gPixelFormat = PIXFMT_INDEXED;
  }
  // A pack with the source's glyph banks of the fonts listed and the palette set.
  void OpenFonts(const std::vector<int>& fonts) {
    PackItems items = {{"PALT0000.PAL", GlyphPaletteSetItem()}};
    for (int n : fonts) items.push_back({GetFontMetrics(n)->glyphBank, SourceGlyphBank(n)});
    ASSERT_TRUE(OpenTestPack(folder, "fonts.pk2", items));
  }
  TempDir folder;
};

TEST_F(FontTest, EachNumberGetsItsMetricsAndGlyphBankWithoutAnyFontItem) {
  OpenFonts({1, 2, 3, 4, 5, 6, 7, 8, 9, 10});
  const i32 expected[10][8] = {
      // glyph height, lead, spacing, gap, underline offset, thickness, folding
      {6, 1, 1, 4, 1, 1, 0}, {8, 2, 2, 5, 1, 1, 0},  {14, 2, 3, 8, 2, 2, 0},  {24, 2, 4, 11, 2, 3, 0},
      {10, 2, 2, 6, 1, 1, 0}, {12, 2, 2, 7, 1, 1, 0}, {11, 0, 1, 8, 1, 1, 0},  {13, 2, 2, 8, 1, 1, 0},
      {46, 0, 3, 15, 3, 4, 1}, {46, 0, 3, 15, 3, 4, 1},
  };
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    Font* font = AcquireFont(n);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->number, n);
    const i32* e = expected[n - 1];
    EXPECT_EQ(font->glyphHeight, e[0]);
    EXPECT_EQ(font->lineLead, e[1]);
    EXPECT_EQ(font->letterSpacing, e[2]);
    EXPECT_EQ(font->lineGap, e[3]);
    EXPECT_EQ(font->underlineOffset, e[4]);
    EXPECT_EQ(font->underlineThickness, e[5]);
    EXPECT_EQ(font->accentFolding, e[6]);
    // The font holds the cached bank of its table row.
    ImageBank* bank = AcquireImageBank(GetFontMetrics(n)->glyphBank);
    EXPECT_EQ(font->glyphs, bank);
    EXPECT_EQ(GetResourceUseCount(bank), 2);
    ReleaseResource(bank);
    EXPECT_EQ(AcquireFont(n), font);  // shared
    ReleaseResource(font);
    ReleaseResource(font);
    EXPECT_EQ(GetResourceUseCount(bank), 0) << "the last release of the font releases its bank";
  }
}

TEST_F(FontTest, ItemsThatAreNoFontHaveNoGlyphsAndMeasureNothing) {
  OpenFonts({});
  for (int n : {0, 11}) {
    Font* font = AcquireFont(n);
    ASSERT_NE(font, nullptr);
    EXPECT_EQ(font->number, n == 0 ? 0 : -1);
    EXPECT_EQ(font->glyphs, nullptr);
    EXPECT_EQ(font->GetCharWidth('W', 0), 0);
    EXPECT_EQ(MeasureTextWidth(font, "Wide words"), 0);
    EXPECT_EQ(CountTextLines(font, "a\nb", 10, nullptr), 2);
    ReleaseResource(font);
  }
}

TEST_F(FontTest, AnAbsentGlyphBankEndsTheProgramNamingIt) {
  OpenFonts({1});
  std::string texts = "2937 \"Cannot find %1 (%2)\"\n";
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts.data()), texts.size());
  EXPECT_EXIT_PRINTING(AcquireFont(2), 1, "Cannot find copp8.imb");
}

TEST_F(FontTest, CharacterWidthsFollowGlyphsTablesAndTheNumericStyle) {
  OpenFonts({2, 3, 7});
  Font* f2 = AcquireFont(2);
  Font* f3 = AcquireFont(3);
  Font* f7 = AcquireFont(7);
  // A space is as wide as "1"; markup characters and control bytes have no width.
  EXPECT_EQ(f3->GetCharWidth(' ', 0), f3->GetCharWidth('1', 0));
  EXPECT_GT(f3->GetCharWidth(' ', 0), f3->letterSpacing);
  for (u8 c : std::string("[]{|}\t\n\1")) EXPECT_EQ(f2->GetCharWidth(c, 1), 0) << c;
  // Other fonts: the glyph's box plus the letter spacing.
  ImageBox box;
  GetImageBounds(&box, f2->glyphs->GetEntry('W' - 32), 0);
  EXPECT_EQ(f2->GetCharWidth('W', 0), box.width + std::min(box.x, 0) + 2);
  // Font 7: the fixed table plus its spacing of 1, "T" by the language at construction.
  EXPECT_EQ(f7->GetCharWidth('M', 0), 16);
  EXPECT_EQ(f7->GetCharWidth('i', 0), 5);
  EXPECT_EQ(f7->GetCharWidth('T', 0), 10);
  // Past the table the glyph's box measures, not memory beyond the table.
  GetImageBounds(&box, f7->glyphs->GetEntry(200 - 32), 0);
  ASSERT_GT(f7->glyphs->entryCount, 200 - 32);
  EXPECT_EQ(f7->GetCharWidth(200, 0), box.width + std::min(box.x, 0) + 1);
  ReleaseResource(f7);
  gLanguage = LANGUAGE_GERMAN;
  f7 = AcquireFont(7);
  EXPECT_EQ(f7->GetCharWidth('T', 0), 14);
  // The tabular width is the widest numeric character; numeric style widens to it.
  int widest = 0;
  for (u8 c : std::string("0123456789.$-, ")) widest = std::max(widest, f2->GetCharWidth(c, 0));
  EXPECT_EQ(f2->tabularWidth, widest);
  EXPECT_LT(f2->GetCharWidth('1', 0), widest);
  EXPECT_EQ(f2->GetCharWidth('1', 1), widest);
  EXPECT_EQ(f2->GetCharWidth('.', 1), widest);
  EXPECT_EQ(f2->GetCharWidth('W', 1), f2->GetCharWidth('W', 0)) << "letters keep their width";
  EXPECT_EQ(f2->ellipsisWidth, 3 * f2->GetCharWidth('.', 0));
  ReleaseResource(f2);
  ReleaseResource(f3);
  ReleaseResource(f7);
}

TEST_F(FontTest, HeadlineFontsFoldAccentsAndUpperCase) {
  OpenFonts({2, 9});
  Font* plain = AcquireFont(2);
  Font* folding = AcquireFont(9);
  struct Case {
    u8 c;
    int folded;  // glyph index in font 9
  } cases[] = {
      {233, 'E' - 32}, {'a', 'A' - 32}, {255, 'Y' - 32}, {199, 'C' - 32}, {241, 'N' - 32}, {197, 'A' - 32},
      {220, 'U' - 32}, {'z', 'Z' - 32}, {'5', '5' - 32}, {223, 0},        {247, 0},        {230, 0},
      {128, 0},        {31, 0},
  };
  for (const Case& k : cases) EXPECT_EQ(folding->GetGlyphIndex(k.c), k.folded) << int(k.c);
  EXPECT_EQ(plain->GetGlyphIndex(233), 233 - 32);
  EXPECT_EQ(plain->GetGlyphIndex('a'), 'a' - 32);
  EXPECT_EQ(plain->GetGlyphIndex(31), 0);
  ReleaseResource(plain);
  ReleaseResource(folding);
}

// The picture one character draws in a font: the rows from its first inked
// one to its last, each pixel as a letter of its coverage ('.' none), and
// where they lie.
struct Drawn {
  std::vector<std::string> rows;
  int top = 0, bottom = 0;  // first and last inked row, relative to the glyph line's top
  bool operator<(const Drawn& o) const { return top != o.top ? top < o.top : rows < o.rows; }
};

Drawn DrawChar(Font* font, u8 c) {
  const int margin = 60;
  TestCanvas canvas(120, 180);
  char text[2] = {static_cast<char>(c), 0};
  DrawText(font, &canvas.s, text, margin, margin, 60, 60, 0, TEXT_LEFT, 1, 0, 0, 0, 0, 0, 1);
  Drawn d;
  int left, right;
  if (!canvas.InkBox(&left, &d.top, &right, &d.bottom)) return d;
  for (int y = d.top; y <= d.bottom; ++y) {
    std::string row;
    for (int x = 0; x < canvas.s.width; ++x) {
      int green = (canvas.At(x, y) >> 5) & 63;  // white ink over black: the coverage
      row += green ? static_cast<char>('A' + green / 4) : '.';
    }
    d.rows.push_back(row);
  }
  d.top -= margin;
  d.bottom -= margin;
  return d;
}

TEST_F(FontTest, SourceGlyphsAreInkedStandOnTheBottomRowAndDifferFromEachOther) {
  for (int n = 1; n <= 10; ++n) {
    SCOPED_TRACE(n);
    std::string error;
    std::unique_ptr<Font, void (*)(Font*)> font(CreateSourceFont(FontSourceFolder(), n, &error), DestroyFont);
    ASSERT_TRUE(font) << error;
    ASSERT_EQ(font->glyphs->entryCount, 224);
    const int h = font->glyphHeight;
    // Capitals stand on the line's bottom row and fit in the glyph height;
    // descenders hang below it, accents rise above the plain letter.
    Drawn capital = DrawChar(font.get(), 'H');
    EXPECT_EQ(capital.bottom, h - 1);
    EXPECT_GE(capital.top, 0);
    EXPECT_GT(DrawChar(font.get(), ',').bottom, h - 1);
    Drawn accented = DrawChar(font.get(), 201);  // E acute (folded to E in fonts 9 and 10)
    if (font->accentFolding) {
      EXPECT_EQ(accented.rows, DrawChar(font.get(), 'E').rows);
    } else {
      EXPECT_LT(accented.top, DrawChar(font.get(), 'E').top);
    }
    // Every printable character draws something, and no two printable ASCII
    // characters draw the same picture.
    std::set<Drawn> seen;
    for (int c = 33; c <= 255; ++c) {
      if ((c >= 127 && c < 161) || font->GetCharWidth(static_cast<u8>(c), 0) == 0) continue;
      Drawn d = DrawChar(font.get(), static_cast<u8>(c));
      if (font->accentFolding && font->GetGlyphIndex(static_cast<u8>(c)) == 0) continue;
      EXPECT_FALSE(d.rows.empty()) << "character " << c;
      if (c <= 126 && !(font->accentFolding && c >= 'a' && c <= 'z')) {
        EXPECT_TRUE(seen.insert(d).second) << "character " << c << " looks like another";
      }
    }
  }
}

TEST_F(FontTest, GlyphFramesAreRunCodedAlphaInPaletteSetZero) {
  std::string error;
  std::vector<std::pair<std::string, std::vector<u8>>> banks;
  ASSERT_TRUE(BuildGlyphBanks(FontSourceFolder(), &banks, &error)) << error;
  ASSERT_EQ(banks.size(), 10u);
  for (int n = 1; n <= 10; ++n) {
    EXPECT_EQ(banks[n - 1].first, GetFontMetrics(n)->glyphBank);
    EXPECT_EQ(banks[n - 1].second, SourceGlyphBank(n)) << "the same source makes the same bank";
    char fault[200] = "";
    std::unique_ptr<ImageBank> bank(ParseImageBank(banks[n - 1].second.data(), banks[n - 1].second.size(), fault,
                                                   sizeof fault));
    ASSERT_TRUE(bank) << fault;
    for (int e = 0; e < bank->entryCount; ++e) {
      ImageEntry* entry = bank->GetEntry(e);
      EXPECT_EQ(entry->flags, LAYER_BASE | LAYER_TOP);
      EXPECT_EQ(entry->paletteNumber, 0);
      Surface* frame = GetImageFrame(entry, 0, 0, 0);
      ASSERT_NE(frame, nullptr);
      EXPECT_NE(frame->kind, SURF_RAW);
      EXPECT_TRUE(frame->flags & SURF_8BIT);
    }
  }
}

TEST_F(FontTest, AFaultySourceIsRefusedNamingWhere) {
  const std::string source = FontSourceFolder();
  auto copy = [&](const std::string& name) {
    std::filesystem::copy_file(source + "/" + name, folder.Join(name));
  };
  struct Case {
    const char* regular;
    const char* latin1;  // null: the project's own
    const char* fault;
  } cases[] = {
      {"caps 7\nglyph 65\n##\n#\n", nullptr, "regular.txt:4: rows of different widths"},
      {"caps 7\nsize 9\n", nullptr, "regular.txt:2: unknown statement 'size'"},
      {"caps 7\n##\n", nullptr, "regular.txt:2: pixels outside a picture"},
      {"glyph 65\n#\n", nullptr, "no caps statement"},
      {"caps 7\nglyph 65\n#\n", nullptr, "no glyph '32'"},
      {"caps 7\n\t\nglyph 65\n#\n \t \n", nullptr, "no glyph '32'"},  // lines of blanks are blank lines
      {"caps 7\nglyph 65\n#\n", "compose 192 65 swirl\n", "latin1.txt:1: no mark 'swirl'"},
      {"caps 7\nglyph 65\n#\n", "\n", "regular.txt has no glyph for character 32"},
  };
  for (const Case& k : cases) {
    SCOPED_TRACE(k.fault);
    folder.WriteFile("regular.txt", k.regular);
    std::filesystem::remove(folder.Join("latin1.txt"));
    if (k.latin1) {
      folder.WriteFile("latin1.txt", k.latin1);
    } else {
      copy("latin1.txt");
    }
    std::vector<u8> bank;
    std::string error;
    EXPECT_FALSE(BuildGlyphBank(folder.path(), 2, &bank, &error));
    EXPECT_NE(error.find(k.fault), std::string::npos) << error;
  }
  std::vector<u8> bank;
  std::string error;
  EXPECT_FALSE(BuildGlyphBank(folder.path() + "/nowhere", 2, &bank, &error));
  EXPECT_NE(error.find("cannot read"), std::string::npos);
  EXPECT_FALSE(BuildGlyphBank(source, 11, &bank, &error));
}

TEST_F(FontTest, TitlesAreDrawnByTheRendererIntoSixteenBitSurfaces) {
  gPixelFormat = PIXFMT_INDEXED;
  TestCanvas canvas(300, 100);
  std::string error;
  ASSERT_TRUE(DrawTitleText(&canvas.s, FontSourceFolder(), 4, "[C9]Title", 20, 30, 260, 40, 0, TEXT_CENTRE,
                            TEXT_VALIGN_CENTRE, &error))
      << error;
  EXPECT_EQ(gPixelFormat, PIXFMT_INDEXED) << "the pixel format is restored";
  int left, top, right, bottom;
  ASSERT_TRUE(canvas.InkBox(&left, &top, &right, &bottom));
  EXPECT_GE(left, 20);
  EXPECT_LE(right, 279);
  EXPECT_GE(top, 30);
  EXPECT_LE(bottom, 69);
  EXPECT_NEAR((left + right) / 2, 150, 4) << "centred (the last letter spacing is part of the width)";
  bool green = false;  // colour 9 in 5-6-5: full green only
  for (int y = top; y <= bottom; ++y) {
    for (int x = left; x <= right; ++x) green = green || canvas.At(x, y) == 0x07C0;
  }
  EXPECT_TRUE(green);
  Surface eight = {};
  InitSurface(&eight, SURF_RAW, 10, 10, 1);
  EXPECT_FALSE(DrawTitleText(&eight, FontSourceFolder(), 4, "x", 0, 0, 10, 10, 0, 0, 0, &error));
  FreeSurfacePixels(&eight);
}

}  // namespace
