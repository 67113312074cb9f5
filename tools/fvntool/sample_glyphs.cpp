// Glyph banks of the ten fonts, made from the project's own pixel font source.
#include "engine/font_source.h"
#include "tools/fvntool/sample.h"

// glyphs SOURCE_FOLDER FONT: the glyph bank of font 1..10.
bool MakeGlyphBank(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 2, 2, "SOURCE_FOLDER FONT", error)) return false;
  long font = 0;
  if (!ParseSampleNumber(row.args[1], 1, 10, "font", &font, error)) return false;
  std::string probe;
  // The folder must lie inside the data folder, like every other source.
  if (!context.ReadSource(row.args[0] + "/regular.txt", &probe, error)) return false;
  std::vector<u8> bank;
  if (!BuildGlyphBank(context.dataDir() + "/" + row.args[0], static_cast<int>(font), &bank, error)) return false;
  bytes->assign(bank.begin(), bank.end());
  return true;
}
