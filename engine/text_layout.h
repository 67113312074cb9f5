// The markup text renderer: every text on screen is laid out and drawn here
// with a font of font.h.
//
// Markup (tag letters in any case, digits decimal):
//   "{" "}"                    push and pop the style (at most 19 groups deep)
//   "[HJL]" "[HJC]" "[HJR]"    justify left, centre, right; realign the rest of the line
//   "[C" d "]", "[C" dd "]"    colour 0..13 (TEXT_COLOURS; other numbers are ignored)
//   "[ML" n "]", "[MR" n "]"   left or right margin in pixels; realign
//   "[N" d "]"                 numeric style off (0) or on: digits, space, "-",
//                              ".", "$" and "," take the tabular width; realign
//   "[U" d "]"                 underline 0 none, 1 every line, 2 the last line that fits
//   "(USEFONT" 0|1 and one more character, anywhere: the text is drawn in
//                              gUseFonts[0] or [1]; the tag is removed
// A "[" that starts no such tag is a character without width. A tag outside
// any group sets its field from the start of the line it stands in (so
// "[HJR]" anywhere right-justifies its whole line); groups confine them.
//
// Flow: a public entry copies the text (at most TEXT_COPY_MAX characters),
// applies the "(USEFONT" selection and calls RenderText. RenderText lays the
// text out line by line: a measuring pass finds where the line breaks (word
// wrap at spaces, after hyphens and after tags; a word wider than the box is
// cut), the line is copied (at most TEXT_LINE_MAX characters, an ellipsis
// added on the last line that fits when text was cut), and the line is then
// placed: justified, with tags applied as it goes, and drawn unless the font
// is measuring. Measuring (LayoutTextLines) is the same run without drawing,
// so measured and drawn layouts always agree: the widest line is the furthest
// pen position the placement reached.
//
// Not reentrant: the style stack is module state, valid during one call.
#pragma once

#include "fvn_types.h"
#include "surface_record.h"

class Font;

enum : i32 {
  TEXT_CENTRE = 0,  // justification codes (DrawText, TextStyle, markup)
  TEXT_LEFT = 2,
  TEXT_RIGHT = 3,
  TEXT_VALIGN_CENTRE = 0,  // DrawText's vertical alignment; any other value is top
  TEXT_VALIGN_BOTTOM = 4,
  TEXT_VALIGN_TOP = 1,
  TEXT_BOX_TOP = 1,        // AlignTextBox's vertical alignment: 1 top, 0 centre, other bottom
  TEXT_COLOURS = 14,
  TEXT_COPY_MAX = 5999,    // characters of a text that are rendered
  TEXT_LINE_MAX = 399,     // characters of one laid-out line
  TEXT_STYLE_STACK = 20,   // styles on the stack: 19 nested groups
  TEXT_ELLIPSIS = 6,       // language text appended to a line cut short
  TEXT_MEASURE_WIDTH = 99999,   // MeasureTextWidth's layout width
  TEXT_MEASURE_HEIGHT = 29999,  // LayoutTextLines' box height
  TEXT_DEBUG_FRAME_RED = 16,    // colour of the text-layout debug frame
  TEXT_DEBUG_FRAME_GREEN = 16,
  TEXT_DEBUG_FRAME_BLUE = 31,
};

// One entry of the style stack.
struct TextStyle {
  i32 justification;  // TEXT_CENTRE, TEXT_LEFT, TEXT_RIGHT
  i32 colour;         // a screen pixel
  i32 leftMargin;
  i32 rightMargin;
  i32 marginSum;      // left + right
  i32 layerFlag;      // glyphs with both image layers
  i32 underline;      // 0 none, 1 every line, 2 only the last line that fits
  i32 numeric;        // numeric characters at the tabular width
};

// ---- Public entries. The font is the default; null measures 0 and draws nothing.

// Draws the text in the box (x, y, width, height): justification TEXT_*,
// vertical alignment 0 centre, 4 bottom, other top; colour number 0..13 (any
// other counts as 0); with clipFlag the clip box left..right, top..bottom
// (edges included); layerFlag draws glyphs with both image layers.
void DrawText(Font* font, Surface* target, const char* text, int x, int y, int width, int height, int colour,
              int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop, int clipRight,
              int clipBottom, int layerFlag);
// The same turned by 90 degrees on gScreen (the target is ignored), running
// along the box's height: downwards with letter tops to the right for
// direction 1, upwards with tops to the left for any other. Without a clip
// box the changed area clips. Nothing in measure-only mode.
void DrawTextRotated(Font* font, Surface* ignored, const char* text, int x, int y, int width, int height,
                     int colour, int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop,
                     int clipRight, int clipBottom, int layerFlag, int direction);
// Height of the text wrapped to the width (GetTextHeight); the widest line through `widest` when not null.
int MeasureTextHeight(Font* font, const char* text, int width, int* widest);
// Lines of the text wrapped to the width; the widest line through `widest` when not null.
int CountTextLines(Font* font, const char* text, int width, int* widest);
// Widest line when laid out in a width of TEXT_MEASURE_WIDTH.
int MeasureTextWidth(Font* font, const char* text);
// Places the measured text in the box: width = widest line, height =
// min(text height, box height), moved by the horizontal alignment (2 left,
// 0 centre, other right) and the vertical one (1 top, 0 centre, other
// bottom); centring takes integer halves.
void AlignTextBox(Font* font, const char* text, int horizontalAlign, int verticalAlign, int boxX, int boxY,
                  int boxWidth, int boxHeight, int* x, int* y, int* width, int* height);

// ---- The renderer.

// lines x (line lead + glyph height) + (lines - 1) x line gap; 0 for no lines or no font.
int GetTextHeight(const Font* font, int lines);
// Measuring run at the width: font->measuredLines and measuredWidth get the
// line count and the widest line (both 0 for a width of 0 or less).
void LayoutTextLines(Font* font, const char* text, int width);
// Applies every "(USEFONT" tag to the text in place (removing it) and returns
// the font to use: the last tag naming a set gUseFonts entry, else `font`.
Font* SelectMarkupFont(Font* font, char* text);
// Copies the text (at most TEXT_COPY_MAX characters) into `copy`, which has
// room for TEXT_COPY_MAX + 1, and applies SelectMarkupFont to the copy.
Font* PrepareMarkupText(Font* font, const char* text, char* copy);
// The renderer behind DrawText with the font already chosen; in measuring
// mode (font->measuring) nothing is drawn and the results are stored in the font.
void RenderText(Font* font, Surface* target, const char* text, int x, int y, int width, int height, int colour,
                int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop, int clipRight,
                int clipBottom, int layerFlag);
// The screen pixel of a text colour number (0 for numbers outside the table).
u16 TextColourPixel(int number);
// Width of the text up to its end, a line feed or a "[H"/"[M" tag, in the
// current style (the numeric style follows "[N" tags and groups as drawing
// will): when a character would pass the limit, the width before the last
// space (0 when none).
int MeasureLineWidth(Font* font, const char* text, int limit);
// Where a line (or the rest of one) starts in the current style: the left
// margin for left justification or a box width of 0, else the segment up to
// the next "[HJ"/"[M" tag placed right or centred between the margins.
int AlignTextLine(Font* font, const char* text, int boxWidth);

// What one markup tag at the start of a text is: its kind, value and length
// in characters; false for text that is no tag.
enum TextTagKind : i32 { TAG_JUSTIFY, TAG_COLOUR, TAG_LEFT_MARGIN, TAG_RIGHT_MARGIN, TAG_NUMERIC, TAG_UNDERLINE };
struct TextTag {
  TextTagKind kind;
  i32 value;
  i32 length;
};
bool ParseTextTag(const char* text, TextTag* tag);

// ---- The drawing half (text_draw.cpp), called by RenderText.

// Draws the glyph of c with its left edge at x on the line whose glyph rows
// start at y, in the style, inside the clip box (edges included); font 1 and
// font 7 twice while the display shrinks to 800x600.
void DrawTextGlyph(Font* font, Surface* target, u8 c, i64 x, i64 y, const TextStyle& style, int clipLeft,
                   int clipTop, int clipRight, int clipBottom);
// Underlines `width` pixels from x below the line whose glyph rows start at y.
void DrawTextUnderline(Font* font, Surface* target, i64 x, i64 y, int width, u32 colour, int clipLeft, int clipTop,
                       int clipRight, int clipBottom);
// The one-pixel frame of the text-layout debug switch around a box.
void DrawTextDebugFrame(Surface* target, int x, int y, int width, int height, int clipLeft, int clipTop,
                        int clipRight, int clipBottom);
