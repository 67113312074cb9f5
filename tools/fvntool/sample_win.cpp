// fvntool sample: window layouts from their text sources, and image banks
// from their bank sources, with the same code as "fvntool win" and "imb".
#include "engine/search_roots.h"
#include "gui/layout_source.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/sample.h"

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
  if (!CheckSampleArgCount(row, 1, 1, "SOURCE", error)) return false;
  if (!IsSafeRelativeName(row.args[0].c_str())) {
    *error = "'" + row.args[0] + "' is not a path inside the data folder";
    return false;
  }
  std::vector<u8> bank;
  if (!BuildImageBankFromSource(context.dataDir() + "/" + row.args[0], &bank, error)) return false;
  bytes->assign(bank.begin(), bank.end());
  return true;
}
