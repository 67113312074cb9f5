// The newspaper of the sample set: its page, masthead and columns of small
// print under headlines.
#include "tools/fvntool/sample_print.h"
#include "tools/fvntool/sample_screen_canvas.h"

namespace screen_art {

// A letter shape at (x, y) (its top row), each dot a `scale` square; its width.
int PrintLetter(Canvas& c, const char* const (&rows)[print_letters::kRows], int x, int y, int scale, u8 ink) {
  return print_letters::PlotLetter(rows, x, y, scale, [&](int px, int py, int side) { c.Rect(px, py, side, side, ink); });
}

// Lines of small print in the box from (x, y) to the bottom: words of
// letter shapes, 8 pixels a line, paragraphs that open indented and end on
// a short line.
void PrintLines(Canvas& c, int x, int y, int w, int bottom, int seed, u8 ink) {
  using print_letters::kSmall;
  constexpr int kLetters = print_letters::kSmallCount;
  int line = 0;
  for (int ly = y; ly + 7 <= bottom; ly += 8, ++line) {
    const int k = static_cast<int>(ArtHash(static_cast<u32>(seed), static_cast<u32>(line)) % 9);
    const int indent = (k == 1) ? 6 : 0;
    const int length = (k == 0) ? w / 3 + static_cast<int>(ArtHash(static_cast<u32>(seed), static_cast<u32>(line), 1) % static_cast<u32>(w / 2)) : w;
    for (int wx = x + indent, n = 0; wx + 4 <= x + length; ++n) {
      const int letters = 2 + static_cast<int>(ArtHash(static_cast<u32>(seed), static_cast<u32>(line), static_cast<u32>(n)) % 7);
      if (wx + letters * 4 > x + length) break;
      for (int l = 0; l < letters; ++l)
        wx += PrintLetter(c, kSmall[ArtHash(static_cast<u32>(seed), static_cast<u32>(line), static_cast<u32>(n), static_cast<u32>(l)) % kLetters], wx, ly, 1, ink) + 1;
      wx += 3;
    }
  }
}

// A headline of capitals, `scale` pixels a dot, centred in the width; its height.
int PrintHeadline(Canvas& c, int x, int y, int w, int scale, int seed, u8 ink) {
  constexpr int kCapitals = print_letters::kCapitalCount;
  const int pitch = 6 * scale, space = 3 * scale;
  std::vector<int> word;
  int width = -scale, words = 0;
  for (int n = 0; n < 3; ++n) {
    const int letters = 3 + static_cast<int>(ArtHash(static_cast<u32>(seed), 99, static_cast<u32>(n)) % 4);
    if (width + (n ? space : 0) + letters * pitch > w) break;
    width += (n ? space : 0) + letters * pitch;
    word.push_back(letters);
    ++words;
  }
  int px = x + (w - width) / 2;
  for (int n = 0; n < words; ++n) {
    for (int l = 0; l < word[static_cast<size_t>(n)]; ++l)
      px += PrintLetter(c, print_letters::kCapitals[ArtHash(static_cast<u32>(seed), 98, static_cast<u32>(n), static_cast<u32>(l)) % kCapitals], px, y, scale, ink) + scale;
    px += space;
  }
  return 7 * scale;
}

// Newsprint: "paperbg.imb" the sheet (0) with a fold across its middle and
// the button plate up (1) and pressed (2); "papern.imb" the nameplates, a
// ruled band with a locomotive in each ear and the middle left for the
// masthead; "paperth.imb" filler columns that open with a small headline;
// "papertb.imb" plain columns of small print; "paperp.imb" the pictures,
// engravings of the line. Columns are 110 pixels of print in a 133 pitch.
bool NewspaperBanks(std::vector<SampleItem>* items, std::string* error) {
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
    for (int seed = 0; seed < 3; ++seed) {
      Canvas column(110, 560);
      int y = 0;
      if (open) {  // a rule, a headline of two lines and a short rule under it
        column.Rect(0, 0, 110, 2, ink);
        PrintHeadline(column, 0, 7, 110, 2, seed * 2, ink);
        PrintHeadline(column, 0, 24, 110, 1, seed * 2 + 1, ink);
        column.Rect(30, 35, 50, 1, ink);
        y = 40;
      }
      PrintLines(column, 0, y, 110, 560, seed + 4 * open, grey);
      if (!bank.Add(column, 0, 0, error)) return false;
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
