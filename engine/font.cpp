/*
 * Turns a font number into metrics, a glyph bank and the character widths that text is measured
 * with. Both ways of building a font, from a pack key through the resource cache or from bank
 * bytes in memory, fill in the metrics, attach the glyphs and then measure them, in an order that
 * matters because the derived widths depend on the other two. Destruction follows the route taken:
 * a cached font gives back a shared bank, one made from bytes frees its own.
 */
#include "engine/font.h"

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/palette_set.h"
#include "engine/strings.h"

Font* gUseFonts[2] = {nullptr, nullptr};

namespace {

// Row n - 1 is font n. The columns follow FontMetrics, so the third number is the letter spacing
// and the fourth the line gap: font 7 has spacing 1 and gap 8.
const FontMetrics kFonts[FONT_COUNT] = {
    {"copp6.imb", 6, 1, 1, 4, 1, 1, 0},     {"copp8.imb", 8, 2, 2, 5, 1, 1, 0},
    {"copp14.imb", 14, 2, 3, 8, 2, 2, 0},   {"copp24.imb", 24, 2, 4, 11, 2, 3, 0},
    {"copp10.imb", 10, 2, 2, 6, 1, 1, 0},   {"copp12.imb", 12, 2, 2, 7, 1, 1, 0},
    {"scri11.imb", 11, 0, 1, 8, 1, 1, 0},   {"fran13.imb", 13, 2, 2, 8, 1, 1, 0},
    {"haet46.imb", 46, 0, 3, 15, 3, 4, 1},  {"htra46.imb", 46, 0, 3, 15, 3, 4, 1},
};

// Font 7's widths of characters 32..127.
u8 gFixedWidths[FONT_FIXED_WIDTHS] = {
    0,  3,  4,  9,  6,  10, 11, 2,  2, 7, 6, 8,  3, 5, 3,  7,  8,  4, 7,  6, 7, 7, 7,  5,  7, 7, 4, 4, 8, 9, 8, 7,
    12, 9,  11, 9,  13, 11, 9,  10, 11, 6, 8, 9,  10, 15, 12, 10, 11, 10, 10, 9, 9, 13, 11, 16, 8, 9, 10, 4, 5, 6, 6, 10,
    2,  8,  7,  7,  8,  6,  6,  8,  7, 4, 4, 8,  4, 10, 8,  7,  8,  7, 6,  7, 5, 8, 9,  13, 9, 7, 8, 4, 2, 5, 9, 1,
};

// The base letter of a folded Latin-1 byte, or the byte itself.
u8 FoldAccent(u8 c) {
  // Both cases fold to the capital. Codes left out of the ranges, such as 215 and 216, come back
  // unchanged.
  if ((c >= 192 && c <= 197) || (c >= 224 && c <= 229)) return 'A';
  if (c == 199 || c == 231) return 'C';
  if ((c >= 200 && c <= 203) || (c >= 232 && c <= 235)) return 'E';
  if ((c >= 204 && c <= 207) || (c >= 236 && c <= 239)) return 'I';
  if (c == 209 || c == 241) return 'N';
  if ((c >= 210 && c <= 214) || (c >= 242 && c <= 246)) return 'O';
  if ((c >= 217 && c <= 220) || (c >= 249 && c <= 252)) return 'U';
  if (c == 221 || c == 253 || c == 255) return 'Y';
  return c;
}

const char kNumericChars[] = "0123456789.$-, ";

// Metrics, ellipsis and tabular widths of font `number` over its glyph bank.
void SetMetrics(Font* font, int number) {
  const FontMetrics& m = kFonts[number - 1];
  font->number = number;
  font->glyphHeight = m.glyphHeight;
  font->lineLead = m.lineLead;
  font->letterSpacing = m.letterSpacing;
  font->lineGap = m.lineGap;
  font->underlineOffset = m.underlineOffset;
  font->underlineThickness = m.underlineThickness;
  font->accentFolding = m.folding;
}

// Needs number, letterSpacing and glyphs set already, since GetCharWidth reads all three. The
// results therefore include the letter spacing.
void SetDerivedWidths(Font* font) {
  font->ellipsisWidth = 3 * font->GetCharWidth('.', 0);
  font->tabularWidth = 0;
  for (const char* c = kNumericChars; *c; ++c) {
    font->tabularWidth = std::max(font->tabularWidth, font->GetCharWidth(static_cast<u8>(*c), 0));
  }
}

}  // namespace

const FontMetrics* GetFontMetrics(int number) {
  if (number < 1 || number > FONT_COUNT) return nullptr;
  return &kFonts[number - 1];
}

const u8* GetFixedWidthTable() { return gFixedWidths; }

// The zero test is needed because strchr also finds the terminator of the string.
int IsNumericChar(u8 c) { return c != 0 && strchr(kNumericChars, c) != nullptr; }

int Font::GetGlyphIndex(u8 byte) const {
  int c = byte;
  // The signed cast makes a byte still above 127 negative, so it fails the range test below and
  // gets entry 0. Byte 233 folds to "E" (69) and gives entry 37.
  if (accentFolding) c = static_cast<signed char>(ToUpper(static_cast<char>(FoldAccent(byte))));
  int entries = glyphs ? glyphs->entryCount : 0;
  if (c >= FONT_GLYPH_FIRST && c - FONT_GLYPH_FIRST < entries) return c - FONT_GLYPH_FIRST;
  return 0;
}

int Font::GetCharWidth(u8 c, int numeric) const {
  // These return before the letter spacing is added, so they take no room at all.
  if (c < 32 || c == '[' || c == ']' || c == '{' || c == '|' || c == '}') return 0;
  int index = GetGlyphIndex(c == ' ' ? '1' : c);
  int width;
  if (number == FONT_FIXED_WIDTH_FONT && index < FONT_FIXED_WIDTHS) {
    width = gFixedWidths[index];
  } else {
    // Glyphs past the fixed table, and every glyph of the other fonts, measure by their box.
    ImageBox box;
    GetImageBounds(&box, glyphs ? glyphs->GetEntry(index) : nullptr, 0);
    // Summed in 64 bits so extreme box values cannot overflow before the clamp. A box 9 wide at x
    // -2 measures 7.
    i64 w = static_cast<i64>(box.width) + std::min(box.x, 0);
    width = static_cast<int>(std::clamp<i64>(w, 0, FONT_MAX_CHAR_WIDTH));
  }
  width += letterSpacing;
  // In font 7 "1" is 4 + 1 = 5 wide, but "0" makes the tabular width 8 + 1 = 9, so a numeric "1"
  // takes 9.
  if (numeric && IsNumericChar(c)) width = std::max(width, static_cast<int>(tabularWidth));
  return width;
}

Font* CreateFont(u32 key) {
  // The table is shared, so building a font of any number also changes the "T" of a font 7 already
  // in use.
  gFixedWidths['T' - FONT_GLYPH_FIRST] = gLanguage == LANGUAGE_GERMAN ? 13 : 9;
  Font* font = new Font;
  int number = -1;
  // The key is a hash and can't be turned back into a number, so each possible name is hashed and
  // compared.
  for (int n = 0; n <= FONT_COUNT; ++n) {
    char name[32];
    snprintf(name, sizeof name, "font%d.dat", n);
    if (PackNameHash(name) == key || PackNameHashAlt(name) == key) number = n;
  }
  font->number = number;
  if (number < 1) return font;
  PushPackPosition();
  SetMetrics(font, number);
  font->glyphs = AcquireImageBank(kFonts[number - 1].glyphBank);
  SetDerivedWidths(font);
  PopPackPosition();
  return font;
}

void DestroyFont(Font* font) {
  if (!font) return;
  // A palette set of its own marks a font made from bytes, whose bank never came from the cache
  // and must not be released to it.
  if (font->ownPaletteSet) {
    DestroyImageBank(font->glyphs);
    DestroyPaletteSet(font->ownPaletteSet);
  } else {
    ReleaseResource(font->glyphs);
  }
  delete font;
}

Font* CreateFontFromBankBytes(int number, const u8* bytes, size_t size, int eightBit, std::string* error) {
  if (!GetFontMetrics(number)) {
    if (error) *error = "no font numbered " + std::to_string(number);
    return nullptr;
  }
  char fault[256] = "";
  ImageBank* bank = ParseImageBank(bytes, size, fault, sizeof fault);
  if (!bank) {
    if (error) *error = fault;
    return nullptr;
  }
  // Glyphs are alpha runs in the caller's colour: the table only has to exist.
  PaletteSet* set = new PaletteSet;
  // Filling with 0xFF bytes makes the entries -1; slot 16 alone is then mapped, to table 0.
  memset(set->slotMap, -1, sizeof set->slotMap);
  set->slotMap[16] = 0;
  set->tableCount = 1;
  set->tablePixelBytes = eightBit ? 1 : 2;
  set->tables = calloc(PALETTE_TABLE_COLOURS, static_cast<size_t>(set->tablePixelBytes));
  if (!set->tables) abort();
  // All entries share this one set, which DestroyFont frees once, after the bank.
  for (int e = 0; e < bank->entryCount; ++e) bank->entries[e].paletteSet = set;
  Font* font = new Font;
  font->ownPaletteSet = set;
  font->glyphs = bank;
  SetMetrics(font, number);
  SetDerivedWidths(font);
  return font;
}

namespace {

void* CreateFontObject(u32 key) { return CreateFont(key); }
void DestroyFontObject(void* object) { DestroyFont(static_cast<Font*>(object)); }

}  // namespace

Font* AcquireFont(int number) {
  // Registered before acquiring, so the cache knows how to build and destroy fonts.
  RegisterResourceKind(RESOURCE_FONT, ResourceKind{CreateFontObject, DestroyFontObject, nullptr});
  char name[32];
  // Must match the name pattern CreateFont hashes, or the number would not be found.
  snprintf(name, sizeof name, "font%d.dat", number);
  return static_cast<Font*>(AcquireResource(RESOURCE_FONT, name));
}
