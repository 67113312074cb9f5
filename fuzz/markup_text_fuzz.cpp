// Markup text: the fuzzer's bytes are draw parameters (the first
// kParamBytes) and a marked-up text. The ten fonts are the game's own: their
// glyph banks are made once from the project's font source and put in a data
// pack with a palette set, and AcquireFont loads them as the game does; the
// English language file gives the ellipsis. The text is measured
// (CountTextLines, MeasureTextHeight, MeasureTextWidth, AlignTextBox,
// LayoutTextLines) and drawn with DrawText, and DrawTextRotated when asked,
// at 8 or 16 bits into a target fenced by guard bytes, with the box, clip
// box, changed area, colour, justification, alignment, font tags and modes
// of the parameters.
// Properties:
//   - drawing changes only pixels of the target inside the clip box (and the
//     changed area while clipping to it; the box too for rotated text), and
//     drawing again from the same pixels gives the same pixels;
//   - the measures agree with each other as their contracts say;
//   - measuring and drawing agree: drawn left-justified in a box as tall as
//     the measuring run's, the text reaches no further down than its counted
//     lines and no further right than its widest line (allowing for what the
//     font's glyphs reach past their width and below their line).
#include <algorithm>
#include <array>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "display_settings.h"
#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/file_slot.h"
#include "engine/font.h"
#include "engine/font_source.h"
#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "engine/language.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "engine/video.h"
#include "support/fuzz_picture.h"
#include "support/fuzz_support.h"

namespace {

const size_t kParamBytes = 29;
const int kMaxTargetWidth = 160;
const int kMaxTargetHeight = 100;

enum : u8 {
  OPT_EIGHT_BIT = 1,
  OPT_CLIP = 2,
  OPT_CLIP_TO_CHANGED = 4,
  OPT_SHRINK = 8,  // the display shrinks 1024x768 to 800x600
  OPT_LAYER = 16,
  OPT_DEBUG_FRAME = 32,
  OPT_ROTATED = 64,
  OPT_MEASURE_ONLY = 128,
};

// How far a font's glyphs reach beyond what measuring counts.
struct Reach {
  i64 right;   // columns past the last one of a character's width
  i64 bottom;  // rows below a line's first row, underline included
};

Font* gFonts[FONT_COUNT + 1];
Reach gReach[FONT_COUNT + 1];
DisplaySettings gSettings;
int gPixelSizeNow = -1;

struct Params {
  u8 options;
  int font, useFont[2];
  int justification, verticalAlign, colour, direction;
  bool animationPass;
  int x, y, width, height;
  int clipLeft, clipTop, clipRight, clipBottom;
  ChangedArea changed;
  int targetWidth, targetHeight;

  bool Has(u8 o) const { return (options & o) != 0; }
};

Params ReadParams(FuzzParams* in) {
  Params p;
  p.font = 1 + in->U8() % FONT_COUNT;
  u8 use = in->U8();
  p.useFont[0] = (use & 15) % (FONT_COUNT + 1);  // 0: no font
  p.useFont[1] = (use >> 4) % (FONT_COUNT + 1);
  p.options = in->U8();
  p.justification = in->U8() % 5;
  p.verticalAlign = in->U8() % 6;
  p.colour = static_cast<int>(in->U8() % 18) - 2;
  u8 d = in->U8();
  p.direction = d & 3;
  p.animationPass = d & 0x80;
  p.x = in->I16();
  p.y = in->I16();
  p.width = in->I16();
  p.height = in->I16();
  p.clipLeft = in->I16();
  p.clipTop = in->I16();
  p.clipRight = in->I16();
  p.clipBottom = in->I16();
  p.changed.left = static_cast<i8>(in->U8());
  p.changed.top = static_cast<i8>(in->U8());
  p.changed.right = static_cast<i8>(in->U8());
  p.changed.bottom = static_cast<i8>(in->U8());
  p.targetWidth = 1 + in->U8() % kMaxTargetWidth;
  p.targetHeight = 1 + in->U8() % kMaxTargetHeight;
  return p;
}

Reach MeasureReach(Font* font) {
  Reach r = {0, 0};
  i64 lowest = 0;
  for (int c = FONT_GLYPH_FIRST; c < 256; ++c) {
    int index = font->GetGlyphIndex(static_cast<u8>(c));
    ImageEntry* entry = index ? font->glyphs->GetEntry(index) : nullptr;
    if (!entry) continue;
    int width = font->GetCharWidth(static_cast<u8>(c), 0);
    for (int layer = 0; layer < IMAGE_LAYERS; ++layer) {
      ImageSequence* seq = GetImageSequence(entry, 0, layer);
      for (int f = 0; seq && f < seq->frameCount; ++f) {
        const Surface& s = seq->frames[f];
        r.right = std::max<i64>(r.right, static_cast<i64>(s.xOffset) + s.width - width);
        lowest = std::max<i64>(lowest, static_cast<i64>(s.yOffset) + s.height - 1);
      }
    }
  }
  // Glyphs stand on the line's last row; the underline lies below it.
  r.bottom = std::max<i64>(font->glyphHeight - 1 + lowest,
                           font->glyphHeight + font->underlineOffset + font->underlineThickness - 1);
  // Fonts 1 and 7 are drawn a second time, a row lower or a column further, on a shrunk display.
  if (font->number == 1) ++r.bottom;
  if (font->number == FONT_FIXED_WIDTH_FONT) ++r.right;
  return r;
}

// The fonts through a pack of glyph banks made from the font source.
void LoadFonts() {
  std::vector<std::pair<std::string, std::vector<u8>>> banks;
  std::string error;
  if (!BuildGlyphBanks(std::string(FVN_SOURCE_DIR) + "/" + kFontSourceFolder, &banks, &error)) {
    fprintf(stderr, "markup_text_fuzz: %s\n", error.c_str());
    abort();
  }
  std::vector<std::array<u16, 256>> tables(1);
  for (int c = 0; c < 256; ++c) tables[0][c] = static_cast<u16>(c * 97);
  i8 slots[PALETTE_SET_SLOTS];
  memset(slots, 0, sizeof slots);
  std::vector<u8> set = EncodePaletteSet(tables, slots);
  std::vector<DataPackItem> items = {{PackNameHash("PALT0000.PAL"), set.data(), static_cast<u32>(set.size())}};
  for (const auto& [name, bytes] : banks) {
    items.push_back({PackNameHash(name.c_str()), bytes.data(), static_cast<u32>(bytes.size())});
  }
  std::string path = FuzzInstallDir() + "/data/fonts.pk2";
  FUZZ_CHECK(WriteDataPackFile(path.c_str(), items.data(), static_cast<int>(items.size())) == 1);
  OpenDataPacks();
  SetFuzzPixelSize(false, true);
  gPixelSizeNow = 2;
  for (int n = 1; n <= FONT_COUNT; ++n) {
    gFonts[n] = AcquireFont(n);
    FUZZ_CHECK(gFonts[n] && gFonts[n]->number == n && gFonts[n]->glyphs);
    gReach[n] = MeasureReach(gFonts[n]);
  }
  std::string lng = std::string(FVN_SOURCE_DIR) + "/data/texts/english.lng";
  size_t size = 0;
  u8* bytes = ReadWholeFile(lng.c_str(), 1 << 20, &size);
  FUZZ_CHECK(bytes != nullptr);
  gStringTable = ParseLanguageText(bytes, size);
  free(bytes);
  gDisplaySettings = &gSettings;
}

// The display's pixel size; the cached palette sets convert as they do after a mode change.
void SetPixelSize(bool eightBit) {
  int size = eightBit ? 1 : 2;
  if (size == gPixelSizeNow) return;
  SetFuzzPixelSize(eightBit, true);
  ReconvertPaletteSets();
  gPixelSizeNow = size;
}

FuzzBox ClipOf(const Params& p) {
  FuzzBox box = p.Has(OPT_CLIP) ? FuzzBox{p.clipLeft, p.clipTop, p.clipRight, p.clipBottom} : kFuzzAnywhere;
  if (p.Has(OPT_CLIP_TO_CHANGED)) {
    box = IntersectFuzzBoxes(box, {p.changed.left, p.changed.top, p.changed.right, p.changed.bottom});
  }
  return box;
}

void CheckMeasures(Font* font, const char* text, const Params& p) {
  char copy[TEXT_COPY_MAX + 1];
  Font* chosen = PrepareMarkupText(font, text, copy);
  int widest = -1, widest2 = -1;
  int lines = CountTextLines(font, text, p.width, &widest);
  FUZZ_CHECK(lines >= 0 && widest >= 0);
  if (p.width <= 0) FUZZ_CHECK(lines == 0 && widest == 0);
  FUZZ_CHECK(MeasureTextHeight(font, text, p.width, &widest2) == GetTextHeight(chosen, lines) && widest2 == widest);
  // The measuring run itself, on a text without font tags, is what the entries report.
  if (!strstr(text, "(USEFONT")) {
    LayoutTextLines(font, text, p.width);
    FUZZ_CHECK(font->measuredLines == lines && font->measuredWidth == widest);
  }
  int wide = -1;
  CountTextLines(font, text, TEXT_MEASURE_WIDTH, &wide);
  FUZZ_CHECK(MeasureTextWidth(font, text) == wide);
  int ax, ay, aw, ah;
  AlignTextBox(font, text, p.justification, p.verticalAlign, p.x, p.y, p.width, p.height, &ax, &ay, &aw, &ah);
  i64 w = widest, h = std::min(GetTextHeight(chosen, lines), p.height);
  i64 left = p.justification == TEXT_LEFT ? p.x : p.justification == TEXT_CENTRE ? p.x + (p.width - w) / 2 : p.x + p.width - w;
  i64 top = p.verticalAlign == TEXT_BOX_TOP ? p.y : p.verticalAlign == 0 ? p.y + (p.height - h) / 2 : p.y + p.height - h;
  FUZZ_CHECK(aw == w && ah == h && ax == left && ay == top);
}

void Draw(Font* font, GuardedSurface* target, const char* text, const Params& p) {
  DrawText(font, &target->surface, text, p.x, p.y, p.width, p.height, p.colour, p.justification, p.verticalAlign,
           p.Has(OPT_CLIP) ? 1 : 0, p.clipLeft, p.clipTop, p.clipRight, p.clipBottom, p.Has(OPT_LAYER) ? 1 : 0);
}

void DrawRotated(Font* font, GuardedSurface* target, const char* text, const Params& p) {
  gScreen = target->surface;
  DrawTextRotated(font, nullptr, text, p.x, p.y, p.width, p.height, p.colour, p.justification, p.verticalAlign,
                  p.Has(OPT_CLIP) ? 1 : 0, p.clipLeft, p.clipTop, p.clipRight, p.clipBottom,
                  p.Has(OPT_LAYER) ? 1 : 0, p.direction);
  gScreen = Surface{};
}

// Drawn left-justified and top-aligned in a box as tall as the measuring
// run's, the text lays out exactly as measured.
void CheckAgreement(Font* font, GuardedSurface* target, const char* text, const Params& p) {
  char copy[TEXT_COPY_MAX + 1];
  Font* chosen = PrepareMarkupText(font, text, copy);
  int widest = 0;
  int lines = CountTextLines(font, text, p.width, &widest);
  target->Restore();
  gClipToChangedArea = 0;
  gMeasureOnly = 0;
  gAnimationPass = 0;
  gSettings.debugTextLayout = 0;
  DrawText(font, &target->surface, text, p.x, p.y, p.width, TEXT_MEASURE_HEIGHT, p.colour, TEXT_LEFT, TEXT_BOX_TOP, 0,
           0, 0, 0, 0, p.Has(OPT_LAYER) ? 1 : 0);
  FuzzBox changed = target->ChangedBox();
  if (FuzzBoxEmpty(changed)) return;
  FUZZ_CHECK(lines > 0);
  const Reach& reach = gReach[chosen->number];
  i64 lastLineTop = p.y + static_cast<i64>(lines - 1) * (chosen->glyphHeight + chosen->lineGap);
  FUZZ_CHECK(changed.bottom <= lastLineTop + reach.bottom);
  FUZZ_CHECK(changed.right <= p.x + static_cast<i64>(widest) - 1 + reach.right);
}

// Texts with every kind of markup, in boxes that wrap, cut and clip them.
void WriteSeeds(const std::string& dir) {
  const char* texts[] = {
      "Hello, world",
      ("{[HJR]Right}[HJC]centre [C11]red[C3] text with [U1]underlined[U0] words and a long word "
       "Supercalifragilistic-hyphenated[U2] to the end of the box"),
      "[N1]12.50 $1,234.00 -7\n[N0]plain 12.50\n[ML20]margin left [MR15]right margin[HJR] right",
      "(USEFONT1xStation name (USEFONT0y and the rest",
      "{{{{{{{{{{{{{{{{{{{{{{deep}}}}}}}}}}}}}}}}}}}}}}} }} [X] [H] [HJQ] [C99] [ML] [ [C1",
      "\xC9t\xE9 \xE0 la gare \xFC\xF1 \xFF\xE7 \xA9 end",
      "\n\nthree lines\n",
  };
  // font, fonts of the tags, options, justification, alignment, colour, direction,
  // x, y, width, height, clip box, changed area, target width, height
  const u8 params[][kParamBytes] = {
      {1, 0x21, 0, 2, 1, 3, 0, 4, 0, 4, 0, 150, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 120, 80, 159, 99},
      {8, 0x93, OPT_EIGHT_BIT | OPT_CLIP, 0, 0, 1, 1, 10, 0, 5, 0, 60, 0, 40, 0, 12, 0, 8, 0, 50, 0, 30, 0, 0, 0, 0, 0, 80, 60},
      {6, 0x10, OPT_ROTATED | OPT_CLIP_TO_CHANGED, 3, 4, 11, 1, 2, 0, 2, 0, 30, 0, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 40, 95, 50, 99},
      {0, 0x00, OPT_SHRINK | OPT_LAYER | OPT_DEBUG_FRAME, 2, 2, 0, 0, 0xFB, 0xFF, 3, 0, 25, 0, 22, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 60, 40},
      {6, 0x01, OPT_ROTATED | OPT_CLIP, 2, 1, 5, 2, 20, 0, 1, 0, 40, 0, 90, 0, 22, 0, 0, 0, 50, 0, 80, 0, 0, 0, 0, 0, 70, 95},
  };
  for (size_t t = 0; t < sizeof texts / sizeof texts[0]; ++t) {
    std::string text = texts[t];
    for (size_t k = 0; k < sizeof params / sizeof params[0]; ++k) {
      if ((t + k) % 2) continue;
      std::string seed(reinterpret_cast<const char*>(params[k]), kParamBytes);
      seed += text;
      FuzzWriteSeed(dir, "text_" + std::to_string(t) + "_" + std::to_string(k), seed.data(), seed.size());
    }
  }
  // Past the line limit and the copy limit: a word of 450 letters in a box as
  // wide as can be, then more words than a text may hold.
  const u8 wide[kParamBytes] = {2, 0, 0, 2, 1, 3, 0, 0, 0, 0, 0, 0xFF, 0x7F, 90, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 0, 159, 99};
  std::string seed(reinterpret_cast<const char*>(wide), kParamBytes);
  seed += std::string(450, 'm') + " ";
  for (int i = 0; i < 1200; ++i) seed += i % 50 ? "word " : "word\n";
  FuzzWriteSeed(dir, "text_long", seed.data(), seed.size());
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  static bool loaded = (LoadFonts(), true);
  (void)loaded;
  FuzzParams in = {data, std::min(size, kParamBytes)};
  Params p = ReadParams(&in);
  std::string text;
  if (size > kParamBytes) text.assign(reinterpret_cast<const char*>(data) + kParamBytes, size - kParamBytes);
  const char* t = text.c_str();  // a 0 byte ends the text

  bool eight = p.Has(OPT_EIGHT_BIT);
  SetPixelSize(eight);
  Font* font = gFonts[p.font];
  gUseFonts[0] = p.useFont[0] ? gFonts[p.useFont[0]] : nullptr;
  gUseFonts[1] = p.useFont[1] ? gFonts[p.useFont[1]] : nullptr;
  gShrinkMode = p.Has(OPT_SHRINK) ? 1 : 0;
  gSettings.debugTextLayout = p.Has(OPT_DEBUG_FRAME) ? 1 : 0;

  CheckMeasures(font, t, p);

  GuardedSurface target(p.targetWidth, p.targetHeight, eight);
  target.Paint(static_cast<u32>(size) * 2654435761u);
  gChangedArea = p.changed;
  gClipToChangedArea = p.Has(OPT_CLIP_TO_CHANGED) ? 1 : 0;
  gMeasureOnly = p.Has(OPT_MEASURE_ONLY) ? 1 : 0;
  gAnimationPass = p.animationPass ? 1 : 0;
  Draw(font, &target, t, p);
  target.CheckChangesInside(IntersectFuzzBoxes(target.Whole(), ClipOf(p)));
  // Again from the same pixels: nothing of the first call may linger.
  GuardedSurface again(p.targetWidth, p.targetHeight, eight);
  again.Paint(static_cast<u32>(size) * 2654435761u);
  gChangedArea = p.changed;
  Draw(font, &again, t, p);
  FUZZ_CHECK(again.SamePixels(target));

  if (p.Has(OPT_ROTATED)) {
    target.Restore();
    gChangedArea = p.changed;
    DrawRotated(font, &target, t, p);
    FuzzBox clip = p.Has(OPT_CLIP) ? FuzzBox{p.clipLeft, p.clipTop, p.clipRight, p.clipBottom}
                                   : FuzzBox{p.changed.left, p.changed.top, p.changed.right, p.changed.bottom};
    FuzzBox box = {p.x, p.y, static_cast<i64>(p.x) + p.width - 1, static_cast<i64>(p.y) + p.height - 1};
    target.CheckChangesInside(IntersectFuzzBoxes(IntersectFuzzBoxes(target.Whole(), clip), box));
  }

  CheckAgreement(font, &target, t, p);
  gClipToChangedArea = gMeasureOnly = gAnimationPass = gShrinkMode = 0;
  gUseFonts[0] = gUseFonts[1] = nullptr;
  return 0;
}
