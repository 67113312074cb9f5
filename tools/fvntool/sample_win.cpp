// fvntool sample: window layouts from their text sources, and image banks
// from their bank sources, with the same code as "fvntool win" and "imb".
#include "engine/search_roots.h"
#include "gui/layout_source.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_dialog_art.h"

bool MakeLayout(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  std::string text;
  if (!context.ReadRowSource(row, &text, error)) return false;
  LayoutSource source;
  if (!CompileLayoutSource(text, &source, error)) {
    *error = row.args[0] + ": " + *error;
    return false;
  }
  std::vector<u8> layout = EncodeLayout(source.file);
  bytes->assign(layout.begin(), layout.end());
  return true;
}

bool MakeImageBank(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 1, 2, "SOURCE [PALETTE]", error)) return false;
  if (!IsSafeRelativeName(row.args[0].c_str())) {
    *error = "'" + row.args[0] + "' is not a path inside the data folder";
    return false;
  }
  // With a palette, the source's "art:" pieces are painted in it.
  ImbPainter painter;
  if (row.args.size() == 2) {
    const ArtPalette* palette;
    if (!LoadArtPalette(context, row.args[1], &palette, error)) return false;
    painter = [palette](const std::string& picture, int* w, int* h, std::vector<u8>* values, std::string* why) {
      return PaintDialogArt(*palette, picture, w, h, values, why);
    };
  }
  std::vector<u8> bank;
  if (!BuildImageBankFromSource(context.dataDir() + "/" + row.args[0], &bank, error, painter)) return false;
  bytes->assign(bank.begin(), bank.end());
  return true;
}
