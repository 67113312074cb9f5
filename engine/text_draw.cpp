// The drawing half of the text renderer: glyphs, underlines, the debug frame,
// the public drawing entries and rotated text.
#include <algorithm>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "engine/video.h"

namespace {

// Glyph slot and zoom of DrawImage.
constexpr int kGlyphPaletteSlot = 16;
constexpr int kGlyphZoom = 0;
// Positions further out than this are off every surface.
constexpr i64 kFarAway = 1 << 30;

// Callers test 64-bit positions here before narrowing them to int; the bound also leaves room for
// the small additions made after the cast.
bool OnPlane(i64 x, i64 y) { return x > -kFarAway && x < kFarAway && y > -kFarAway && y < kFarAway; }

// Text is never drawn sideways: the screen pixels under the box are copied, turned, into a
// temporary surface, RenderText draws over them as ordinary horizontal text, and the result is
// turned back. Pixels no glyph covers therefore return unchanged.
void RenderTextRotated(Font* font, const char* text, int x, int y, int width, int height, int colour,
                       int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop, int clipRight,
                       int clipBottom, int layerFlag, int direction) {
  if (gMeasureOnly || width <= 0 || height <= 0) return;
  if (!clipFlag) {
    clipLeft = gChangedArea.left;
    clipTop = gChangedArea.top;
    clipRight = gChangedArea.right;
    clipBottom = gChangedArea.bottom;
  }
  i64 right = static_cast<i64>(x) + width - 1, bottom = static_cast<i64>(y) + height - 1;
  // o, f, g and h become the inclusive left, top, right and bottom of the box's overlap with the
  // clip box.
  int o = std::max(clipLeft, x), f = std::max(clipTop, y);
  int g = static_cast<int>(std::min<i64>(clipRight, right)), h = static_cast<int>(std::min<i64>(clipBottom, bottom));
  if (g < o || h < f) return;
  // The whole box is read from the screen, not just the clipped part, so a box that crosses a
  // screen edge draws nothing.
  if (!gScreen.pixels || x < 0 || y < 0 || right >= gScreen.width || bottom >= gScreen.height) return;

  // The box turned a quarter the other way, so that the text lies flat in it.
  Surface turned = {};
  // Width and height swap places, because the text's line length runs along the box's height.
  InitSurface(&turned, SURF_RAW, height, width, (gScreen.flags & SURF_8BIT) ? 1 : 0);
  CopyRectRotated(&gScreen, &turned, x, y, 0, 0, width, height, direction == 1 ? 3 : 1);
  // The changed area is in screen coordinates, while the temporary surface starts at 0,0;
  // RenderText would clip against the wrong place if this stayed on.
  int clipToChanged = gClipToChangedArea;
  gClipToChangedArea = 0;
  RenderText(font, &turned, text, 0, 0, height, width, colour, justification, verticalAlign, 1, 0, 0, height - 1,
             width - 1, layerFlag);
  gClipToChangedArea = clipToChanged;
  // Only the part inside the clip box goes back, every pixel to its place.
  if (direction == 1) {
    // Text runs downwards with its top at the box's right edge. For a box at 100,50 of 20 by 200
    // and an overlap of 105..114 by 60..99, the source starts at 10,5 and is 40 by 10.
    CopyRectRotated(&turned, &gScreen, f - y, x + width - g - 1, o, f, h - f + 1, g - o + 1, direction);
  } else {
    // Text runs upwards with its top at the left edge, so the source column counts from the box's
    // bottom: the same box and overlap start at 150,5.
    CopyRectRotated(&turned, &gScreen, y + height - h - 1, o - x, o, f, h - f + 1, g - o + 1, direction);
  }
  FreeSurfacePixels(&turned);
}

}  // namespace

void DrawTextGlyph(Font* font, Surface* target, u8 c, i64 x, i64 y, const TextStyle& style, int clipLeft,
                   int clipTop, int clipRight, int clipBottom) {
  ImageEntry* entry = font->glyphs ? font->glyphs->GetEntry(font->GetGlyphIndex(c)) : nullptr;
  if (!entry) return;
  // Centres a narrow numeric character in its fixed-width cell: a width of 7 in a cell of 10 moves
  // it right by 1. Wider ones are not moved.
  if (style.numeric && IsNumericChar(c)) x += std::max(0, (font->tabularWidth - font->GetCharWidth(c, 0)) / 2);
  y += font->glyphHeight - 1;  // glyphs stand on the line's bottom row
  if (!OnPlane(x, y)) return;
  int layers = style.layerFlag ? LAYER_BASE | LAYER_TOP : LAYER_BASE;
  u16 colour = static_cast<u16>(style.colour);
  int gx = static_cast<int>(x), gy = static_cast<int>(y);
  DrawImage(entry, target, gx, gy, 1, clipLeft, clipTop, clipRight, clipBottom, kGlyphPaletteSlot, kGlyphZoom,
            layers, colour);
  // Thin fonts would lose strokes when 1024x768 is shrunk to 800x600.
  if (gShrinkMode && font->number == 1) {
    // The second copy, one row lower, thickens horizontal strokes.
    DrawImage(entry, target, gx, gy + 1, 1, clipLeft, clipTop, clipRight, clipBottom, kGlyphPaletteSlot, kGlyphZoom,
              layers, colour);
  } else if (gShrinkMode && font->number == FONT_FIXED_WIDTH_FONT) {
    // Here the copy goes one column right, which thickens vertical strokes instead.
    DrawImage(entry, target, gx + 1, gy, 1, clipLeft, clipTop, clipRight, clipBottom, kGlyphPaletteSlot, kGlyphZoom,
              layers, colour);
  }
}

// PlaceLine calls this once per character with that character's advance, so the pieces join into
// one continuous line.
void DrawTextUnderline(Font* font, Surface* target, i64 x, i64 y, int width, u32 colour, int clipLeft, int clipTop,
                       int clipRight, int clipBottom) {
  i64 row = y + font->glyphHeight + font->underlineOffset;
  if (width <= 0 || !OnPlane(x, row) || !OnPlane(x + width, row + font->underlineThickness)) return;
  for (int r = 0; r < font->underlineThickness; ++r) {
    // The end column is inclusive, and the inclusive clip edges are converted to a width and
    // height.
    DrawLine(target, static_cast<int>(x), static_cast<int>(row + r), static_cast<int>(x + width - 1),
             static_cast<int>(row + r), colour, 1, clipLeft, clipTop, clipRight - clipLeft + 1,
             clipBottom - clipTop + 1, 0);
  }
}

void DrawTextDebugFrame(Surface* target, int x, int y, int width, int height, int clipLeft, int clipTop,
                        int clipRight, int clipBottom) {
  u16 colour = RgbToPixel(TEXT_DEBUG_FRAME_RED, TEXT_DEBUG_FRAME_GREEN, TEXT_DEBUG_FRAME_BLUE);
  DrawRectFrame(target, x, y, width, height, 1, colour, 1, clipLeft, clipTop, clipRight - clipLeft + 1,
                clipBottom - clipTop + 1);
}

void DrawText(Font* font, Surface* target, const char* text, int x, int y, int width, int height, int colour,
              int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop, int clipRight,
              int clipBottom, int layerFlag) {
  if (!font || !text) return;
  char copy[TEXT_COPY_MAX + 1];
  // The markup's font tags are cut out of the text, so this needs a writable copy; text beyond
  // TEXT_COPY_MAX is dropped.
  Font* chosen = PrepareMarkupText(font, text, copy);
  RenderText(chosen, target, copy, x, y, width, height, colour, justification, verticalAlign, clipFlag, clipLeft,
             clipTop, clipRight, clipBottom, layerFlag);
}

// The surface argument is ignored: rotated text always goes to gScreen. Without a clip flag it is
// limited to gChangedArea.
void DrawTextRotated(Font* font, Surface*, const char* text, int x, int y, int width, int height, int colour,
                     int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop, int clipRight,
                     int clipBottom, int layerFlag, int direction) {
  if (!font || !text) return;
  char copy[TEXT_COPY_MAX + 1];
  Font* chosen = PrepareMarkupText(font, text, copy);
  RenderTextRotated(chosen, copy, x, y, width, height, colour, justification, verticalAlign, clipFlag, clipLeft,
                    clipTop, clipRight, clipBottom, layerFlag, direction);
}
