// Language files: ParseLanguageText on the fuzzer's bytes, then the texts as
// the game uses them: fetched by number and filled in with FormatText, with
// other texts as arguments (texts reach FormatText both as formats and as
// arguments, and a long one must be cut, never overrun).
// Properties: every stored text is within the count, free of the renderer's
// brackets, and a filled text fits its destination.
#include <cstring>

#include "engine/language.h"
#include "support/fuzz_support.h"

namespace {

const int kTextsFilled = 40;

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  StringTable* table = ParseLanguageText(data, size);
  FUZZ_CHECK(table && table->count >= 1 && table->count <= LANGUAGE_TEXT_LAST + 1);
  FUZZ_CHECK(table->texts[0] == nullptr);
  gStringTable = table;

  int filled = 0;
  const char* previous = GetText(2939);
  for (i32 n = 1; n < table->count && filled < kTextsFilled; ++n) {
    if (!table->texts[n]) continue;
    const char* text = GetText(n);
    FUZZ_CHECK(text == table->texts[n] && strpbrk(text, "{}[]") == nullptr);
    char small[16], large[1024];
    for (char* dest : {small, large}) {
      int capacity = dest == small ? static_cast<int>(sizeof small) : static_cast<int>(sizeof large);
      FormatText(dest, capacity, text, previous, text, "x", nullptr, previous, "", text, previous);
      FUZZ_CHECK(strlen(dest) < static_cast<size_t>(capacity));
    }
    previous = text;
    ++filled;
  }
  UnloadLanguage();
  return 0;
}
