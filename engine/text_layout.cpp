#include "engine/text_layout.h"

#include <algorithm>
#include <cctype>
#include <cstring>

#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/surface.h"

namespace {

// The text colours, red, green, blue 0..31.
const u8 kTextColours[TEXT_COLOURS][3] = {
    {31, 31, 31}, {31, 31, 16}, {24, 24, 24}, {0, 0, 1},  {31, 31, 16}, {24, 0, 0},  {31, 16, 12},
    {14, 14, 4},  {18, 18, 6},  {0, 31, 0},   {31, 31, 0}, {31, 0, 0},  {5, 5, 2},   {11, 12, 4},
};

// Bounds that keep pen arithmetic far from overflow: no box and no margin of
// the game comes near them, but widths and margins can come from files.
constexpr i64 kMaxBoxSide = 1 << 24;
constexpr i32 kMaxMargin = 30000;
// A tag longer than this is not markup the program writes; its "[" is then a plain character.
constexpr int kMaxTagLength = 40;
// Characters of the ellipsis text that are kept.
constexpr int kMaxEllipsis = 16;

TextStyle gStyles[TEXT_STYLE_STACK];
int gStyleDepth = 0;

TextStyle& Current() { return gStyles[gStyleDepth]; }

// The whole stack, saved at a line start.
struct StyleState {
  TextStyle styles[TEXT_STYLE_STACK];
  int depth;
};

void SaveStyles(StyleState* s) {
  memcpy(s->styles, gStyles, sizeof gStyles);
  s->depth = gStyleDepth;
}

void RestoreStyles(const StyleState& s) {
  memcpy(gStyles, s.styles, sizeof gStyles);
  gStyleDepth = s.depth;
}

// "{": a copy of the current style on top; ignored at the deepest level.
void PushTextStyle() {
  if (gStyleDepth + 1 >= TEXT_STYLE_STACK) return;
  gStyles[gStyleDepth + 1] = gStyles[gStyleDepth];
  ++gStyleDepth;
}

// "}": back to the style below; whether justification or a margin differs
// from the popped one. A closer without its opener is ignored.
bool PopTextStyle() {
  if (gStyleDepth == 0) return false;
  const TextStyle& popped = gStyles[gStyleDepth];
  --gStyleDepth;
  const TextStyle& now = gStyles[gStyleDepth];
  return popped.justification != now.justification || popped.leftMargin != now.leftMargin ||
         popped.rightMargin != now.rightMargin;
}

int Upper(char c) { return toupper(static_cast<unsigned char>(c)); }
bool Digit(char c) { return c >= '0' && c <= '9'; }

// Sets the current style's field of a tag (the colour only when asked), and
// realigns the pen for the text after the tag when the tag moves it.
void ApplyTextTag(Font* font, const TextTag& tag, bool setColour, int boxWidth, i64* pen, const char* after) {
  TextStyle& s = Current();
  bool realign = true;
  switch (tag.kind) {
    case TAG_JUSTIFY: s.justification = tag.value; break;
    case TAG_LEFT_MARGIN:
      s.leftMargin = tag.value;
      s.marginSum = s.leftMargin + s.rightMargin;
      break;
    case TAG_RIGHT_MARGIN:
      s.rightMargin = tag.value;
      s.marginSum = s.leftMargin + s.rightMargin;
      break;
    case TAG_NUMERIC: s.numeric = tag.value != 0; break;
    case TAG_COLOUR:
      if (setColour && tag.value < TEXT_COLOURS) s.colour = TextColourPixel(tag.value);
      realign = false;
      break;
    case TAG_UNDERLINE:
      s.underline = tag.value;
      realign = false;
      break;
  }
  if (realign) *pen = AlignTextLine(font, after, boxWidth);
}

// Copies at most TEXT_COPY_MAX characters of a text.
void CopyText(char* dest, const char* text) {
  size_t n = text ? strnlen(text, TEXT_COPY_MAX) : 0;
  if (n) memcpy(dest, text, n);
  dest[n] = 0;
}

// ------------------------------------------------------------- line breaking

enum TokenKind : u8 { TOKEN_CHAR, TOKEN_SPACE, TOKEN_HYPHEN, TOKEN_OPEN, TOKEN_CLOSE, TOKEN_TAG };

// One character or tag of the measuring pass.
struct Token {
  i32 start, end;  // offsets in the text
  i64 penAfter;
  i32 width;
  TokenKind kind;
};

// Where a line ends: its characters are [start, end), the next line starts at `next`.
struct LineBreak {
  i32 end, next;
  i32 ellipsisEnd;  // where the line ends when an ellipsis follows: before a space or hyphen broken at
  bool ellipsis;
};

// The measuring pass of one line from `start`: tokens until a line feed, the
// end of the text, the line limit or the first token that takes the pen past
// the box width; tags that move the pen move it to the left margin. Leaves
// the style stack as the pass left it.
int MeasureLine(Font* font, const char* text, i32 start, int boxWidth, Token* tokens, bool* overflow) {
  i64 pen = Current().leftMargin;
  int n = 0;
  i32 i = start;
  *overflow = false;
  while (text[i] && text[i] != '\n') {
    Token t = {i, i, 0, 0, TOKEN_CHAR};
    char c = text[i];
    TextTag tag;
    if (c == '{') {
      PushTextStyle();
      t.kind = TOKEN_OPEN;
      t.end = i + 1;
    } else if (c == '}') {
      if (PopTextStyle()) pen = AlignTextLine(font, text + i + 1, 0);
      t.kind = TOKEN_CLOSE;
      t.end = i + 1;
    } else if (c == '[' && ParseTextTag(text + i, &tag)) {
      t.kind = TOKEN_TAG;
      t.end = i + tag.length;
    } else {
      t.width = font->GetCharWidth(static_cast<u8>(c), Current().numeric);
      t.kind = c == ' ' ? TOKEN_SPACE : c == '-' ? TOKEN_HYPHEN : TOKEN_CHAR;
      t.end = i + 1;
    }
    if (t.end - start > TEXT_LINE_MAX) break;  // the line is full
    // Lines break where they stop fitting from the left margin, whatever the
    // justification: measuring (always left-justified) and drawing then find
    // the same lines.
    if (t.kind == TOKEN_TAG) ApplyTextTag(font, tag, false, 0, &pen, text + t.end);
    pen += t.width;
    t.penAfter = pen;
    tokens[n++] = t;
    i = t.end;
    if (pen > boxWidth) {
      *overflow = true;
      break;
    }
  }
  return n;
}

// The break of a line whose tokens did not all fit (or filled the line):
// the last break opportunity at which the line fits the limit: before a
// space, after a hyphen, after a tag or a group's end; never before the
// line's first visible character. Without one, the longest run of tokens
// that fits, and at least one visible character.
LineBreak WrapLine(const Token* tokens, int n, i64 startPen, i64 limit, bool allowEmpty, i64* width) {
  int firstVisible = n;
  for (int k = 0; k < n; ++k) {
    if (tokens[k].width > 0) {
      firstVisible = k;
      break;
    }
  }
  for (int k = n - 1; k > firstVisible; --k) {
    const Token& t = tokens[k];
    i64 before = tokens[k - 1].penAfter;
    if (t.kind == TOKEN_SPACE && before <= limit) {
      *width = before;
      return {t.start, t.end, t.start, false};
    }
    bool afterTag = t.kind == TOKEN_TAG || t.kind == TOKEN_CLOSE;
    if ((t.kind == TOKEN_HYPHEN || afterTag) && t.penAfter <= limit) {
      *width = t.penAfter;
      return {t.end, t.end, afterTag ? t.end : t.start, false};
    }
  }
  int m = 0;
  while (m < n && tokens[m].penAfter <= limit) ++m;
  bool visible = false;
  for (int k = 0; k < m; ++k) visible = visible || tokens[k].width > 0;
  if (!visible && !allowEmpty) m = firstVisible < n ? firstVisible + 1 : std::min(n, std::max(m, 1));
  *width = m ? tokens[m - 1].penAfter : startPen;
  i32 end = m ? tokens[m - 1].end : (n ? tokens[0].start : 0);
  return {end, end, end, false};
}

// Finds the line starting at `start`; the style stack is back at its state
// from the line start when it returns.
LineBreak FindLineBreak(Font* font, const char* text, i32 start, int boxWidth, bool lastLine) {
  StyleState saved;
  SaveStyles(&saved);
  i64 startPen = Current().leftMargin;
  static Token tokens[TEXT_LINE_MAX + 1];
  bool overflow = false;
  int n = MeasureLine(font, text, start, boxWidth, tokens, &overflow);
  RestoreStyles(saved);
  i32 stop = n ? tokens[n - 1].end : start;
  if (!overflow && (text[stop] == 0 || text[stop] == '\n')) {
    return {stop, text[stop] ? stop + 1 : stop, stop, false};
  }
  // The box width or the line limit ended the pass: wrap.
  i64 width = 0;
  LineBreak b = WrapLine(tokens, n, startPen, boxWidth, false, &width);
  if (lastLine) {
    i64 ellipsis = font->ellipsisWidth;
    if (width + ellipsis > boxWidth) b = WrapLine(tokens, n, startPen, boxWidth - ellipsis, true, &width);
    // The ellipsis takes the place of a space or hyphen the line broke at.
    b.end = b.ellipsisEnd;
    if (b.next == start && n) b.next = tokens[0].end;  // always make progress
    b.ellipsis = true;
  }
  return b;
}

// Applies the groups and tags of the line's characters to the stack, then
// returns to the line start's depth: the fields the tags changed stay
// changed, so a tag governs its line from the line's start.
void ApplyLineTags(Font* font, const char* line) {
  int depth = gStyleDepth;
  i64 pen = 0;
  for (const char* p = line; *p;) {
    TextTag tag;
    if (*p == '{') {
      PushTextStyle();
    } else if (*p == '}') {
      PopTextStyle();
    } else if (*p == '[' && ParseTextTag(p, &tag)) {
      ApplyTextTag(font, tag, false, 0, &pen, p + tag.length);
      p += tag.length;
      continue;
    }
    ++p;
  }
  gStyleDepth = depth;
}

// Places (and unless measuring, draws) one line at row y; returns the
// furthest pen position a character with width reached, 0 when none.
i64 PlaceLine(Font* font, Surface* target, const char* line, i64 x, i64 y, int boxWidth, bool lastLine,
              bool drawing, const int clip[4]) {
  i64 pen = AlignTextLine(font, line, boxWidth);
  i64 furthest = 0;
  for (const char* p = line; *p;) {
    TextTag tag;
    char c = *p;
    if (c == '{') {
      PushTextStyle();
    } else if (c == '}') {
      if (PopTextStyle()) pen = AlignTextLine(font, p + 1, boxWidth);
    } else if (c == '[' && ParseTextTag(p, &tag)) {
      p += tag.length;
      ApplyTextTag(font, tag, true, boxWidth, &pen, p);
      continue;
    } else {
      u8 u = static_cast<u8>(c);
      const TextStyle& s = Current();
      int width = font->GetCharWidth(u, s.numeric);
      if (drawing && width > 0) {
        if (font->GetGlyphIndex(u) != 0) DrawTextGlyph(font, target, u, x + pen, y, s, clip[0], clip[1], clip[2], clip[3]);
        if (s.underline == 1 || (s.underline == 2 && lastLine)) {
          DrawTextUnderline(font, target, x + pen, y, width, static_cast<u32>(s.colour), clip[0], clip[1], clip[2],
                            clip[3]);
        }
      }
      pen += width;
      if (width > 0) furthest = std::max(furthest, pen);
    }
    ++p;
  }
  return furthest;
}

// The draw clip box of RenderText: false when nothing is to be drawn.
bool ComputeClip(Surface* target, int x, int y, int width, int height, int clipFlag, int* clip) {
  if (!target || !target->pixels || target->width <= 0 || target->height <= 0) return false;
  bool on = clipFlag != 0;
  if (gClipToChangedArea) {
    if (on) {
      clip[0] = std::max(clip[0], gChangedArea.left);
      clip[1] = std::max(clip[1], gChangedArea.top);
      clip[2] = std::min(clip[2], gChangedArea.right);
      clip[3] = std::min(clip[3], gChangedArea.bottom);
    } else {
      clip[0] = gChangedArea.left;
      clip[1] = gChangedArea.top;
      clip[2] = gChangedArea.right;
      clip[3] = gChangedArea.bottom;
      on = true;
    }
  }
  i64 right = static_cast<i64>(x) + width - 1, bottom = static_cast<i64>(y) + height - 1;
  if (on && (x > clip[2] || right < clip[0] || y > clip[3] || bottom < clip[1])) return false;
  if (right < 0 || bottom < 0 || x >= target->width || y >= target->height) return false;
  if (!on) {
    clip[0] = 0, clip[1] = 0, clip[2] = target->width - 1, clip[3] = target->height - 1;
  } else {
    clip[0] = std::max(clip[0], 0);
    clip[1] = std::max(clip[1], 0);
    clip[2] = std::min(clip[2], target->width - 1);
    clip[3] = std::min(clip[3], target->height - 1);
  }
  return clip[0] <= clip[2] && clip[1] <= clip[3];
}

}  // namespace

bool ParseTextTag(const char* text, TextTag* tag) {
  if (!text || text[0] != '[') return false;
  switch (Upper(text[1])) {
    case 'H': {
      if (Upper(text[2]) != 'J' || text[4] != ']') return false;
      int j = Upper(text[3]);
      if (j != 'L' && j != 'C' && j != 'R') return false;
      *tag = {TAG_JUSTIFY, j == 'L' ? TEXT_LEFT : j == 'C' ? TEXT_CENTRE : TEXT_RIGHT, 5};
      return true;
    }
    case 'C':
      if (!Digit(text[2])) return false;
      if (Digit(text[3]) && text[4] == ']') {
        *tag = {TAG_COLOUR, (text[2] - '0') * 10 + (text[3] - '0'), 5};
        return true;
      }
      if (text[3] != ']') return false;
      *tag = {TAG_COLOUR, text[2] - '0', 4};
      return true;
    case 'M': {
      int side = Upper(text[2]);
      if (side != 'L' && side != 'R') return false;
      i32 value = 0;
      int i = 3;
      for (; Digit(text[i]) && i < kMaxTagLength; ++i) value = std::min(value * 10 + (text[i] - '0'), kMaxMargin);
      if (text[i] != ']') return false;
      *tag = {side == 'L' ? TAG_LEFT_MARGIN : TAG_RIGHT_MARGIN, value, i + 1};
      return true;
    }
    case 'N':
    case 'U':
      if (!Digit(text[2]) || text[3] != ']') return false;
      *tag = {Upper(text[1]) == 'N' ? TAG_NUMERIC : TAG_UNDERLINE, text[2] - '0', 4};
      return true;
    default: return false;
  }
}

u16 TextColourPixel(int number) {
  if (number < 0 || number >= TEXT_COLOURS) number = 0;
  const u8* c = kTextColours[number];
  return Rgb555ToPixel(static_cast<u16>((c[0] << 10) | (c[1] << 5) | c[2]));
}

int MeasureLineWidth(Font* font, const char* text, int limit) {
  // The numeric style of every group, so that a closer restores it as drawing will.
  int numeric[TEXT_STYLE_STACK];
  for (int d = 0; d <= gStyleDepth; ++d) numeric[d] = gStyles[d].numeric;
  int depth = gStyleDepth;
  i64 total = 0, beforeSpace = 0;
  for (const char* p = text; *p && *p != '\n';) {
    if (*p == '{' && depth + 1 < TEXT_STYLE_STACK) {
      numeric[depth + 1] = numeric[depth];
      ++depth;
    } else if (*p == '}' && depth > 0) {
      --depth;
    } else if (*p == '[') {
      int next = Upper(p[1]);
      if (next == 'H' || next == 'M') break;
      TextTag tag;
      if (ParseTextTag(p, &tag)) {
        if (tag.kind == TAG_NUMERIC) numeric[depth] = tag.value != 0;
        p += tag.length;
        continue;
      }
    }
    int w = font->GetCharWidth(static_cast<u8>(*p), numeric[depth]);
    if (total + w > limit) return static_cast<int>(beforeSpace);
    if (*p == ' ') beforeSpace = total;
    total += w;
    ++p;
  }
  return static_cast<int>(total);
}

int AlignTextLine(Font* font, const char* text, int boxWidth) {
  const TextStyle& s = Current();
  if (boxWidth == 0 || s.justification == TEXT_LEFT) return s.leftMargin;
  i64 w = MeasureLineWidth(font, text, boxWidth);
  i64 pen;
  if (s.justification == TEXT_CENTRE) {
    i64 room = static_cast<i64>(boxWidth) - s.leftMargin - s.rightMargin - w;
    pen = s.leftMargin + (room >= 0 ? room / 2 : -((1 - room) / 2));  // halved, rounded down
  } else {
    pen = static_cast<i64>(boxWidth) - s.rightMargin - w;
  }
  return static_cast<int>(pen);
}

int GetTextHeight(const Font* font, int lines) {
  if (!font || lines <= 0) return 0;
  return lines * (font->lineLead + font->glyphHeight) + (lines - 1) * font->lineGap;
}

Font* SelectMarkupFont(Font* font, char* text) {
  static const char kTag[] = "(USEFONT";
  const size_t tagLength = 10;
  Font* chosen = font;
  while (char* p = strstr(text, kTag)) {
    char which = p[sizeof kTag - 1];
    if ((which == '0' || which == '1') && gUseFonts[which - '0']) chosen = gUseFonts[which - '0'];
    size_t left = strlen(p);
    size_t cut = std::min(left, tagLength);  // a tag cut short by the text's end removes only what is there
    memmove(p, p + cut, left - cut + 1);
  }
  return chosen;
}

Font* PrepareMarkupText(Font* font, const char* text, char* copy) {
  CopyText(copy, text);
  return SelectMarkupFont(font, copy);
}

void RenderText(Font* font, Surface* target, const char* text, int x, int y, int width, int height, int colour,
                int justification, int verticalAlign, int clipFlag, int clipLeft, int clipTop, int clipRight,
                int clipBottom, int layerFlag) {
  if (!font || !text) return;
  bool measuring = font->measuring != 0;
  if (measuring) font->measuredLines = font->measuredWidth = 0;
  if (width <= 0 || height <= 0) return;
  if (!measuring && gAnimationPass) return;
  width = static_cast<int>(std::min<i64>(width, kMaxBoxSide));
  height = static_cast<int>(std::min<i64>(height, kMaxBoxSide));
  int clip[4] = {clipLeft, clipTop, clipRight, clipBottom};
  if (!measuring && !ComputeClip(target, x, y, width, height, clipFlag, clip)) return;

  char buffer[TEXT_COPY_MAX + 1];
  CopyText(buffer, text);

  const i64 h = font->glyphHeight, p = font->lineLead, g = font->lineGap;
  i64 offset = 0;
  if (!measuring && (verticalAlign == TEXT_VALIGN_CENTRE || verticalAlign == TEXT_VALIGN_BOTTOM)) {
    LayoutTextLines(font, buffer, width);
    i64 t = font->measuredLines;
    if (t > 0) {
      auto block = [&](i64 lines) { return lines * (h + p) + (lines - 1) * (g - p); };
      if (block(t) > height) t = (height - h) / (h + g) + 1;
      i64 used = block(t);
      if (used < height) offset = verticalAlign == TEXT_VALIGN_CENTRE ? (height - used) / 2 : height - used;
    }
  }

  gStyleDepth = 0;
  gStyles[0] = TextStyle{justification, TextColourPixel(colour), 0, 0, 0, layerFlag, 0, 0};

  char ellipsis[kMaxEllipsis + 1] = "";
  strncat(ellipsis, GetText(TEXT_ELLIPSIS), kMaxEllipsis);

  i64 widest = 0;
  i32 lines = 0, pos = 0;
  const i32 length = static_cast<i32>(strlen(buffer));
  while (pos < length && (offset + h <= height || offset == 0)) {
    // The last line that fits: the next one would pass the box's bottom.
    bool last = offset + h + g + h > height;
    LineBreak b = FindLineBreak(font, buffer, pos, width, last);
    char line[TEXT_LINE_MAX + kMaxEllipsis + 1];
    i32 count = std::clamp(b.end - pos, 0, static_cast<i32>(TEXT_LINE_MAX));
    memcpy(line, buffer + pos, static_cast<size_t>(count));
    line[count] = 0;
    ApplyLineTags(font, line);
    if (b.ellipsis) strcat(line, ellipsis);
    i64 furthest = PlaceLine(font, target, line, x, y + offset, width, last, !measuring, clip);
    widest = std::max(widest, furthest);
    offset += h + g;
    ++lines;
    pos = std::max(b.next, pos + 1);
  }
  gStyleDepth = 0;
  if (measuring) {
    font->measuredLines = lines;
    font->measuredWidth = static_cast<i32>(std::min<i64>(widest, INT32_MAX));
    return;
  }
  if (gDisplaySettings && gDisplaySettings->debugTextLayout && !gMeasureOnly) {
    DrawTextDebugFrame(target, x, y, width, height, clip[0], clip[1], clip[2], clip[3]);
  }
}

void LayoutTextLines(Font* font, const char* text, int width) {
  if (!font) return;
  int clipToChanged = gClipToChangedArea;
  gClipToChangedArea = 0;
  font->measuring = 1;
  RenderText(font, &gScreen, text, 0, 0, width, TEXT_MEASURE_HEIGHT, 0, TEXT_LEFT, TEXT_BOX_TOP, 0, 0, 0, 0, 0, 0);
  font->measuring = 0;
  gClipToChangedArea = clipToChanged;
}

// Lays the text out at the width in the font its markup chooses; that font, or null.
static Font* LayoutMarkup(Font* font, const char* text, int width, int* widest) {
  if (widest) *widest = 0;
  if (!font || !text) return nullptr;
  char copy[TEXT_COPY_MAX + 1];
  Font* chosen = PrepareMarkupText(font, text, copy);
  LayoutTextLines(chosen, copy, width);
  if (widest) *widest = chosen->measuredWidth;
  return chosen;
}

int CountTextLines(Font* font, const char* text, int width, int* widest) {
  Font* chosen = LayoutMarkup(font, text, width, widest);
  return chosen ? chosen->measuredLines : 0;
}

int MeasureTextHeight(Font* font, const char* text, int width, int* widest) {
  Font* chosen = LayoutMarkup(font, text, width, widest);
  return chosen ? GetTextHeight(chosen, chosen->measuredLines) : 0;
}

int MeasureTextWidth(Font* font, const char* text) {
  int widest = 0;
  LayoutMarkup(font, text, TEXT_MEASURE_WIDTH, &widest);
  return widest;
}

void AlignTextBox(Font* font, const char* text, int horizontalAlign, int verticalAlign, int boxX, int boxY,
                  int boxWidth, int boxHeight, int* x, int* y, int* width, int* height) {
  int widest = 0;
  Font* chosen = LayoutMarkup(font, text, boxWidth, &widest);
  int textHeight = chosen ? GetTextHeight(chosen, chosen->measuredLines) : 0;
  i64 w = widest, h = std::min(textHeight, boxHeight);
  i64 left = horizontalAlign == TEXT_LEFT     ? boxX
             : horizontalAlign == TEXT_CENTRE ? boxX + (boxWidth - w) / 2
                                              : static_cast<i64>(boxX) + boxWidth - w;
  i64 top = verticalAlign == TEXT_BOX_TOP ? boxY
            : verticalAlign == 0          ? boxY + (boxHeight - h) / 2
                                          : static_cast<i64>(boxY) + boxHeight - h;
  *width = static_cast<int>(w);
  *height = static_cast<int>(h);
  *x = static_cast<int>(std::clamp<i64>(left, INT32_MIN, INT32_MAX));
  *y = static_cast<int>(std::clamp<i64>(top, INT32_MIN, INT32_MAX));
}
