// The project's own font source and the glyph banks made from it.
//
// The game's ten fonts (font.h) draw their glyphs from image banks. The
// project draws those glyphs itself, as pixel designs in a text form
// (data/fonts), and this module turns them into the banks: once per font,
// the design is drawn at the font's size, as alpha coverage, and each glyph
// becomes a run-coded alpha frame standing on the line's bottom row.
//
// Source folder:
//   regular.txt  the design of every font (capitals 7 rows tall, the
//                lower case 5)
//   latin1.txt   rules that make Latin-1 characters from others
// A design file holds, one statement a line (a line starting with "#" that
// is not a row of pixels is a comment; a blank line ends a picture):
//   caps N                  rows of a capital letter; the last is the baseline
//   glyph CODE|NAME [text] [top=R]
//                           the picture of character CODE (decimal), or of a
//                           named helper (such as "dotlessi"), in the rows
//                           that follow: "#" ink, "." blank, all rows as wide
//                           as the glyph; R is the row of its first line
//                           counted from the top of a capital (default 0,
//                           negative above it; rows from N on hang below the
//                           baseline)
//   mark NAME               an accent picture, for latin1.txt's rules
// latin1.txt holds "compose CODE BASE MARK" (the mark set over the base
// glyph with one blank row between, or for "cedilla" under it) and
// "alias CODE OTHER" (CODE drawn as OTHER); a glyph the design draws itself
// wins over both.
//
// Fonts at the design's own size copy its pixels; font 1, a row smaller,
// copies them less one row of each capital and tall letter (the lower case
// keeps its height, so the smallest font reads by its large lower case);
// larger ones trace the design's pixel centres as strokes of a round pen
// (the font's weight, rounded to whole pixels) and take the area the pen
// covers; the centres are fitted to the pixel grid, so every size has solid,
// even stems and bars.
// Font 7 leans and takes its letters' widths from its fixed width table.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fvn_types.h"
#include "surface_record.h"

class Font;

// Default folder of the font source, relative to the source tree.
constexpr const char* kFontSourceFolder = "data/fonts";

// The ".imb" bytes of the glyph bank of font 1..10 (224 glyphs, characters
// 32 to 255, palette set 0); false with the fault in `error` when the source
// cannot be read or misses a character.
bool BuildGlyphBank(const std::string& sourceFolder, int fontNumber, std::vector<u8>* bank, std::string* error);
// The ten glyph banks, each as (item name, bytes) in font order; false with
// the fault in `error`.
bool BuildGlyphBanks(const std::string& sourceFolder, std::vector<std::pair<std::string, std::vector<u8>>>* banks,
                     std::string* error);

// Font 1..10 over glyphs made from the source on the spot, outside the
// resource cache, for 16-bit targets (CreateFontFromBankBytes, font.h); null
// with the fault in `error`. Free it with DestroyFont.
Font* CreateSourceFont(const std::string& sourceFolder, int fontNumber, std::string* error);
// DrawText in a font CreateSourceFont made, into a 16-bit 5-6-5 surface
// whatever the display's pixel format (restored after the call); false with
// the fault in `error` when the surface is 8-bit.
bool DrawSourceText(Font* font, Surface* target, const char* text, int x, int y, int width, int height, int colour,
                    int justification, int verticalAlign, std::string* error);
// Draws a marked-up text with the game's renderer (DrawText, text_layout.h)
// in font 1..10, whose glyphs are made from the source on the spot, into a
// 16-bit 5-6-5 surface: in the box (x, y, width, height), colour number,
// justification and vertical alignment as DrawText takes them. The pixel
// format is 5-6-5 during the call and restored after it. False with the
// fault in `error` when the font cannot be made or the surface is not 16-bit.
bool DrawTitleText(Surface* target, const std::string& sourceFolder, int fontNumber, const char* text, int x, int y,
                   int width, int height, int colour, int justification, int verticalAlign, std::string* error);
