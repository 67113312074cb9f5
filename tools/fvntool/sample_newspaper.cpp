// The newspaper of the sample set: its page, masthead and columns of
// articles under their headlines, lettered from the news list.
#include "engine/text_layout.h"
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

}  // namespace

// Newsprint: "paperbg.imb" the sheet (0) with a fold across its middle and
// the button plate up (1) and pressed (2); "papern.imb" the nameplates, a
// ruled band with a locomotive in each ear and the middle left for the
// masthead; "paperth.imb" filler columns that open with a large headline;
// "papertb.imb" plain columns of articles; "paperp.imb" the pictures,
// engravings of the line. Columns are 110 pixels of print in a 133 pitch.
bool NewspaperBanks(Lettering& lettering, std::vector<SampleItem>* items, std::string* error) {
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
    for (int pressed = 0; pressed < 2; ++pressed) {  // a raised card of newsprint, sunk when pressed
      Canvas plate(200, 36, ink);
      if (pressed)
        Plate(plate, 1, 1, 198, 34, shade, grey, sheet, 2);
      else
        Plate(plate, 1, 1, 198, 34, sheet, kWhite, grey, 2);
      if (!bank.Add(plate, 0, 0, error)) return false;
    }
    if (!bank.Finish("paperbg.imb", items, error)) return false;
  }
  {
    BankWriter bank;
    for (int style = 0; style < 2; ++style) {
      Canvas plate(720, 84);
      plate.Rect(0, 0, 720, 3, ink);
      plate.Rect(0, 5, 720, 1, ink);
      plate.Rect(0, 78, 720, 1, ink);
      plate.Rect(0, 80, 720, 3, ink);
      for (int side = 0; side < 2; ++side) {
        const int ex = side ? 610 : 10;
        plate.Panel(ex, 12, 100, 60, sheet, ink, 1);
        Canvas engine(100, 60);
        SteamTrain(engine, 8, 52, 2, 0, style ? grey : ink);
        Rails(engine, 2, 98, 53, 1);
        plate.Paste(engine, ex, 12);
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
  BankWriter pictures;
  Canvas train(240, 150, sheet);
  train.Panel(0, 0, 240, 150, sheet, ink, 2);
  for (int y = 4; y < 70; y += 4) train.Rect(4, y, 232, 1, shade);  // an engraved sky
  train.Triangle(4, 110, 90, 60, 176, 110, grey);                  // a hill
  SteamTrain(train, 20, 128, 3, 1, ink);
  Rails(train, 4, 236, 129, 2);
  if (!pictures.Add(train, 0, 0, error)) return false;
  return pictures.Finish("paperp.imb", items, error);
}

}  // namespace screen_art
