// Fonts: the ten bitmap fonts of the text renderer (text_layout.h).
//
// A font is a cached resource (AcquireFont). Its key is a pack
// hash of the name "font<n>.dat"; the item itself is never read (it need not
// exist): the number n picks a row of the fixed metrics table below and the
// glyph bank named there, an image bank whose entry i is the glyph of
// character 32 + i. Glyphs are run-coded alpha frames drawn in the text
// colour, standing on the bottom row of the line (frame y offsets are
// negative above it). Character widths come from the glyphs' bounding boxes,
// or for font 7 from a fixed table, plus the font's letter spacing.
//
// Fonts 9 and 10 fold accented Latin-1 letters to their base letters and
// upper-case everything. Outside the cache, a font can also be made over a
// bank held in memory (the tools and the sample data set).
#pragma once

#include <cstddef>
#include <string>

#include "fvn_types.h"

class ImageBank;
class PaletteSet;

enum : i32 {
  FONT_COUNT = 10,
  FONT_GLYPH_FIRST = 32,   // character of glyph entry 0
  FONT_FIXED_WIDTHS = 96,  // characters 32..127 of font 7's width table
  FONT_FIXED_WIDTH_FONT = 7,
  FONT_MAX_CHAR_WIDTH = 4096,  // a glyph box wider than this counts as this wide
};

// One row of the font table.
struct FontMetrics {
  const char* glyphBank;  // image bank of the glyphs
  i32 glyphHeight;        // rows of a line of glyphs
  i32 lineLead;           // extra height of a line in height calculations
  i32 letterSpacing;      // added to every character's width
  i32 lineGap;            // space between lines
  i32 underlineOffset;    // rows from the glyph height down to the underline
  i32 underlineThickness;
  i32 folding;            // accented letters folded, all letters upper-cased
};

class Font {
 public:
  // The glyph entry of a byte: with folding, Latin-1 letters fold to their
  // base letters and everything is upper-cased, other bytes above 127 having
  // no glyph; c - 32 when that is an entry of the bank, else 0 (no glyph).
  int GetGlyphIndex(u8 c) const;
  // The width of a character: 0 for "[", "]", "{", "|", "}" and bytes below
  // 32; a space is as wide as "1"; font 7 takes its fixed table (glyphs past
  // the table their bounding box), others the glyph's bounding box (plus a
  // negative x offset); then the letter spacing. With `numeric` a numeric
  // character is at least the tabular width.
  int GetCharWidth(u8 c, int numeric) const;

  i32 number = -1;  // 1..10; 0 or -1 for an item that is no font (no glyphs, no metrics)
  i32 lineLead = 0;
  i32 glyphHeight = 0;
  i32 letterSpacing = 0;
  i32 lineGap = 0;
  i32 ellipsisWidth = 0;  // 3 x the width of "."
  i32 underlineOffset = 0;
  i32 underlineThickness = 0;
  i32 measuring = 0;       // nonzero while the renderer only measures
  i32 measuredLines = 0;   // results of the last measuring run
  i32 measuredWidth = 0;
  i32 tabularWidth = 0;    // widest of the numeric characters
  i32 accentFolding = 0;
  ImageBank* glyphs = nullptr;  // null for no font

  // A font made over a bank in memory owns the bank and a palette set of its own.
  PaletteSet* ownPaletteSet = nullptr;
};

// The two current fonts of "(USEFONT0" and "(USEFONT1"; set by the world
// engine's start-up, null until then.
extern Font* gUseFonts[2];

// The table row of font 1..10; null for any other number.
const FontMetrics* GetFontMetrics(int number);
// Font 7's fixed widths of characters 32..127 (the "T" entry follows the
// language as of the last font construction).
const u8* GetFixedWidthTable();
// Whether c is drawn at the tabular width in numeric style: digits, space, "-", ".", "$", ",".
int IsNumericChar(u8 c);

// Font n from "font<n>.dat" through the resource cache, built on first use;
// counts a reference (ReleaseResource drops it).
Font* AcquireFont(int number);
// Builds the font whose item name "font<n>.dat" (n 0..10) has that pack hash
// (primary or alternate), acquiring its glyph bank (a missing bank is fatal,
// text 2937); keeps the pack cursor. An unknown key gives a font numbered -1.
Font* CreateFont(u32 key);
// Frees the font and releases its glyph bank (a font over a bank in memory
// frees its bank and palette set); null does nothing.
void DestroyFont(Font* font);
// A font of number 1..10 over glyph-bank bytes in memory, outside the cache:
// its glyphs get a palette set of their own whose tables suit 16-bit targets
// (8-bit ones with eightBit set). Null with the fault in `error` for a bad
// number or bank. Free it with DestroyFont.
Font* CreateFontFromBankBytes(int number, const u8* bytes, size_t size, int eightBit, std::string* error);
