// Image banks made from bank sources in the data folder (the form `fvntool imb build` reads).
#include "engine/image_encode.h"
#include "tools/fvntool/fvntool.h"
#include "tools/fvntool/sample.h"

// imb SOURCE: the bank of a bank source, its pictures beside it.
bool MakeImageBank(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  std::string probe;
  if (!context.ReadRowSource(row, &probe, error)) return false;
  std::vector<ImageEntrySource> entries;
  std::vector<u8> bank;
  if (!ReadImageBankSource(context.dataDir() + "/" + row.args[0], &entries, error) ||
      !EncodeImageBank(entries, &bank, error)) {
    return false;
  }
  bytes->assign(bank.begin(), bank.end());
  return true;
}
