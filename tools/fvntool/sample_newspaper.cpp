// The newspaper of the sample set: its page, nameplates and printed
// pictures, and columns of articles under their headlines, lettered from
// the news list.
#include <cstring>

#include "engine/text_layout.h"
#include "sim/rolling_stock.h"
#include "tools/fvntool/sample_film_kit.h"
#include "tools/fvntool/sample_lettering.h"
#include "tools/fvntool/sample_screen_canvas.h"

namespace screen_art {

namespace {

constexpr int kColumnWidth = 110, kColumnHeight = 560;
// The page draws a filler's first column 11 pixels left of the filler's box
// and clips it there: an opening column (always the first) keeps them blank.
constexpr int kOpeningMargin = 11;
// The page takes a bank's columns in turn from one the story's seed picks:
// more columns, fewer pages that show one twice (the two fillers' seeds
// differ least often by a multiple of seven).
constexpr int kOpeningColumns = 7, kPlainColumns = 7, kColumns = kOpeningColumns + kPlainColumns;
constexpr int kFontHeadline = 6, kFontSubhead = 5, kFontPrint = 1;
constexpr float kInked = 0.5f;  // coverage from which a pixel of the palette picture takes the ink

// A lettered text laid on the canvas with its top-left corner at (x, y),
// clipped to the canvas; its height.
int Print(Canvas& c, const LetterMask& mask, int x, int y, u8 ink) {
  for (int j = 0; j < mask.height; ++j)
    for (int i = 0; i < mask.width; ++i)
      if (mask.At(i, j) >= kInked) c.Set(x + i, y + j, ink);
  return mask.height;
}

// Column `index` of the paper: articles of the news list, each a headline
// over its text, down to the column's foot (the last runs on below it). It
// takes every kColumns-th article from its index on: with three columns'
// worth of articles (a column holds three), no two columns share one. An
// opening column begins with a rule and its first headline large.
bool NewsColumn(Lettering& lettering, Canvas& column, size_t index, bool open, u8 ink, u8 grey, std::string* error) {
  const int left = open ? kOpeningMargin : 0, width = kColumnWidth - left;
  int y = 0;
  if (open) {
    column.Rect(left, 0, width, 2, ink);
    y = 6;
  }
  const size_t articles = lettering.Entries("news").size();
  for (size_t n = 0; y < kColumnHeight && articles > 0; ++n) {
    const size_t k = (index + n * kColumns) % articles;
    std::string headline, text;
    LetterMask mask;
    const bool large = open && n == 0;
    if (!lettering.Field("news", k, 0, &headline, error) || !lettering.Field("news", k, 1, &text, error) ||
        !lettering.Letter(headline, large ? kFontHeadline : kFontSubhead, width, TEXT_CENTRE, 80, &mask, error))
      return false;
    y += Print(column, mask, left, y, ink) + 3;
    column.Rect(left + width / 2 - 20, y, 40, 1, ink);  // a short rule under the headline
    y += 5;
    if (!lettering.Letter(text, kFontPrint, width, TEXT_LEFT, kColumnHeight, &mask, error)) return false;
    y += Print(column, mask, left, y, grey) + 10;
  }
  return true;
}

// A car type of the table by its code; -1 when none.
int CarTypeByCode(const char* code) {
  for (int t = 0; t < kCarTypeCount; ++t)
    if (std::strncmp(kCarTypesSource[t].code, code, 5) == 0) return t;
  return -1;
}

// A scene in true colour printed as the newspaper prints its pictures, in
// one black ink on the sheet: its brightness in the greys of the controls'
// palette, dithered, stretched from the scene's darkest to the sheet's own
// grey, so that a dark engine still shows its form and what is lightest is
// the bare sheet; `mirror` turns it to face the other way.
Canvas Printed(const Rgb& scene, const ArtPalette& palette, u8 sheet, bool mirror) {
  std::vector<float> light(scene.pixels.size());
  float lo = 1e9f, hi = -1e9f;
  for (size_t i = 0; i < light.size(); ++i) {
    const ArtColour c = scene.pixels[i];
    light[i] = 0.3f * c.r + 0.59f * c.g + 0.11f * c.b;
    lo = std::min(lo, light[i]), hi = std::max(hi, light[i]);
  }
  const float paper = palette.Colour(sheet).r, darkest = 12;
  ArtImage grey(scene.width, scene.height);
  std::vector<bool> bare(scene.pixels.size());
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) {
      const int at = y * scene.width + (mirror ? scene.width - 1 - x : x);
      const float v = (light[static_cast<size_t>(y * scene.width + x)] - lo) / std::max(1.f, hi - lo);
      const float g = darkest + (paper - darkest) * std::pow(v, 0.85f);
      grey.Put(at % scene.width, y, {g, g, g});
      bare[static_cast<size_t>(at)] = v > 0.96f;
    }
  Canvas c = Quantised(grey, palette);
  for (size_t i = 0; i < bare.size(); ++i)
    if (bare[i]) c.pixels[i] = sheet;  // undithered, as the sheet round it
  return c;
}

// A line of track along row `railY` of a scene: sleepers on ballast under a
// rail lit on its head.
void SceneRails(Rgb& scene, int railY, float pitch) {
  for (int x = 0; x < scene.width; ++x) {
    scene.Blend(x, railY + 2, ArtHex(0xb0a898), 1);  // the ballast
    scene.Blend(x, railY + 3, ArtHex(0xc8c0b0), 1);
    if (std::fmod(static_cast<float>(x), pitch) < pitch * 0.45f) scene.Blend(x, railY + 1, ArtHex(0x4a3626), 1);  // sleepers
    scene.Blend(x, railY, ArtHex(0x383a3e), 1);
    scene.Blend(x, railY - 1, ArtHex(0xe8ecf0), 1);
  }
}

// Puffs of smoke drifting back from a chimney at (x, y): each a round cloud,
// shaded below and edged.
void ScenePuffs(Rgb& scene, float x, float y, float size, float drift) {
  for (int k = 0; k < 4; ++k) {
    const float cx = x + drift * k * size * 1.1f, cy = y - size * (0.6f + 0.9f * k), r = size * (0.55f + 0.25f * k);
    scene.Disc(cx, cy, r + 0.8f, ArtHex(0x707070));
    scene.Disc(cx - r * 0.15f, cy - r * 0.2f, r * 0.85f, ArtHex(0xc8c8c8));
    scene.Disc(cx - r * 0.3f, cy - r * 0.35f, r * 0.45f, ArtHex(0xf4f4f4));
  }
}

}  // namespace

// Newsprint: "paperbg.imb" the sheet (0) with a fold across its middle and
// the buttons' keys up (1) and pressed (2), the dialogs' brass keys;
// "papern.imb" the nameplates, a ruled band with a printed locomotive
// and its tender in each ear, steaming towards the middle left for the
// masthead (two engines of the American kind); "paperth.imb" filler
// columns that open with a large headline; "papertb.imb" plain columns of
// articles; "paperp.imb" the pictures, printed views of the line: a train
// with its coaches crossing the country. Columns are 110 pixels of print
// in a 133 pitch.
bool NewspaperBanks(const ArtPalette& palette, Lettering& lettering, std::vector<SampleItem>* items,
                    std::string* error) {
  // Newsprint: the light greys above the cube (the cube's pale yellows lose
  // their blue and turn orange).
  const u8 sheet = kWhite - 2, shade = kWhite - 5, ink = kBlack, grey = Colour(3, 3, 1);
  {
    BankWriter bank;
    Canvas page(800, 752, sheet);
    page.Panel(0, 0, 800, 752, sheet, shade, 3);
    page.Rect(3, 375, 794, 2, shade);  // where the sheet was folded
    page.Rect(40, 692, 720, 2, ink);
    if (!bank.Add(page, 0, 0, error)) return false;
    for (int pressed = 0; pressed < 2; ++pressed)
      if (!bank.Add(ButtonFace(palette, 200, 36, pressed), 0, 0, error)) return false;
    if (!bank.Finish("paperbg.imb", items, error)) return false;
  }
  {
    BankWriter bank;
    const char* const kEngines[2] = {"s440x", "s280_"};  // the American kinds, with their tenders
    for (int style = 0; style < 2; ++style) {
      Canvas plate(720, 84);
      plate.Rect(0, 0, 720, 3, ink);
      plate.Rect(0, 5, 720, 1, ink);
      plate.Rect(0, 78, 720, 1, ink);
      plate.Rect(0, 80, 720, 3, ink);
      // The ear's engraving: the engine (and tender) on its rails under a plume of smoke.
      Rgb scene(98, 58);
      for (ArtColour& p : scene.pixels) p = ArtHex(0xfafafa);
      const FilmTrain train(CarTypeByCode(kEngines[style]), 0, 84, 0.2f, 2.f, true);
      constexpr int kRailY = 50;
      SceneRails(scene, kRailY, 4);
      if (!train.Empty()) {
        const float engineX = 7 + train.Front();
        train.Draw(scene, engineX, kRailY - 1, 0);
        ScenePuffs(scene, engineX + train.ChimneyX() + 2, kRailY - 1 + train.ChimneyY(), 4.5f, 1.4f);
      }
      for (int side = 0; side < 2; ++side) {
        const int ex = side ? 610 : 10;
        plate.Panel(ex, 12, 100, 60, sheet, ink, 1);
        plate.Paste(Printed(scene, palette, sheet, side == 0), ex + 1, 13);  // the left one faces right
      }
      if (style) {  // the later plate: stars along the rules
        for (int sx = 130; sx < 600; sx += 40) plate.Triangle(sx, 76, sx + 4, 68, sx + 8, 76, ink);
      }
      if (!bank.Add(plate, 0, 0, error)) return false;
    }
    if (!bank.Finish("papern.imb", items, error)) return false;
  }
  for (int open = 1; open >= 0; --open) {
    BankWriter bank;
    for (int n = 0; n < (open ? kOpeningColumns : kPlainColumns); ++n) {
      Canvas column(kColumnWidth, kColumnHeight);
      if (!NewsColumn(lettering, column, static_cast<size_t>((open ? 0 : kOpeningColumns) + n), open != 0, ink, grey,
                      error) ||
          !bank.Add(column, 0, 0, error))
        return false;
    }
    if (!bank.Finish(open ? "paperth.imb" : "papertb.imb", items, error)) return false;
  }
  // The picture: a train of the American years with two coaches crossing
  // the country under a sky of ruled lines, hills behind, a plume of smoke.
  Rgb scene(236, 146);
  for (int y = 0; y < scene.height; ++y)
    for (int x = 0; x < scene.width; ++x) scene.At(x, y) = ArtMix(ArtHex(0xa8b0b8), ArtHex(0xf4f4f4), ArtClamp01(y / 90.f));
  for (int x = 0; x < scene.width; ++x) {
    const float far = 78 - 14 * std::sin(x * 0.025f + 0.6f) - 6 * std::sin(x * 0.07f), near = 104 - 10 * std::sin(x * 0.018f + 2.f);
    for (int y = static_cast<int>(far); y < scene.height; ++y) scene.At(x, y) = ArtHex(0xb8b8b0) * (1.f - 0.1f * ArtClamp01((y - far) / 20));
    for (int y = static_cast<int>(near); y < scene.height; ++y) scene.At(x, y) = ArtHex(0x90968a) * (0.95f + 0.1f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y)));
  }
  constexpr int kPictureRail = 126;
  SceneRails(scene, kPictureRail, 6);
  const FilmTrain train(CarTypeByCode("s460_"), 2, 200, 0.2f, 3.f, true);
  if (!train.Empty()) {
    const float engineX = 14 + train.Front();
    train.Draw(scene, engineX, kPictureRail - 1, 0);
    ScenePuffs(scene, engineX + train.ChimneyX() + 3, kPictureRail - 1 + train.ChimneyY(), 8, 1.5f);
  }
  Canvas picture(240, 150, sheet);
  picture.Panel(0, 0, 240, 150, sheet, ink, 2);
  picture.Paste(Printed(scene, palette, sheet, false), 2, 2);
  BankWriter pictures;
  if (!pictures.Add(picture, 0, 0, error)) return false;
  return pictures.Finish("paperp.imb", items, error);
}

}  // namespace screen_art
