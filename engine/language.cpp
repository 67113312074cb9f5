#include "engine/language.h"

#include <cstdio>
#include <cstdlib>
#include <string>

#include "engine/fatal_exit.h"
#include "engine/file_slot.h"
#include "engine/search_roots.h"
#include "engine/strings.h"
#include "engine/tarn/tarn_paths.h"

i32 gLanguage = LANGUAGE_ENGLISH;
StringTable* gStringTable = nullptr;

namespace {

constexpr const char* kLanguageFile = "default2.lng";

// Blank for the language file: control characters, space and every byte of 128 and above.
bool IsLanguageBlank(u8 c) { return (c >= 1 && c <= 32) || c >= 128; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One line of a language file: its number and the text between the first
// quote and the last; 0 when it is not a well-formed entry.
u32 SplitLanguageLine(const u8* line, size_t length, const u8** textBegin, const u8** textEnd) {
  const u8* p = line;
  const u8* end = line + length;
  while (p < end && IsLanguageBlank(*p)) ++p;
  if (p == end || !IsDigit(static_cast<char>(*p))) return 0;  // blank, comment or not an entry
  // The number saturates above the highest allowed one, so no length of digits overflows it.
  u32 number = 0;
  for (; p < end && IsDigit(static_cast<char>(*p)); ++p) {
    if (number <= LANGUAGE_TEXT_LAST) number = number * 10 + static_cast<u32>(*p - '0');
  }
  if (number < 1 || number > LANGUAGE_TEXT_LAST) return 0;
  while (p < end && IsLanguageBlank(*p)) ++p;
  if (p == end || *p != '"') return 0;
  const u8* open = p++;
  // The last quote closes the text, so texts may hold quotes; what follows it is dropped.
  const u8* close = end;
  while (close > open + 1 && close[-1] != '"') --close;
  if (close == open + 1) return 0;  // only the opening quote
  *textBegin = p;
  *textEnd = close - 1;
  return number;
}

// One line of a language file; anything that is not a well-formed entry is skipped.
void HandleLanguageLine(StringTable* table, const u8* line, size_t length, i32* highest) {
  const u8* p = nullptr;
  const u8* close = nullptr;
  u32 number = SplitLanguageLine(line, length, &p, &close);
  if (number == 0) return;

  char* text = static_cast<char*>(malloc(static_cast<size_t>(close - p) + 1));
  if (!text) abort();
  size_t n = 0;
  for (; p < close; ++p) {
    char c = static_cast<char>(*p);
    if (c == '{' || c == '[') {
      c = '(';
    } else if (c == '}' || c == ']') {
      c = ')';
    } else if (c == '\\' && p + 1 < close && p[1] == 'n') {
      c = '\n';
      ++p;
    }
    text[n++] = c;
  }
  text[n] = '\0';
  free(table->texts[number]);
  table->texts[number] = text;
  if (static_cast<i32>(number) > *highest) *highest = static_cast<i32>(number);
}

}  // namespace

StringTable* ParseLanguageText(const u8* data, size_t size) {
  StringTable* table = static_cast<StringTable*>(malloc(sizeof(StringTable)));
  char** texts = static_cast<char**>(calloc(LANGUAGE_TEXT_LAST + 1, sizeof(char*)));
  if (!table || !texts) abort();
  table->texts = texts;
  i32 highest = 0;
  u8 line[LANGUAGE_LINE_MAX];
  size_t length = 0;
  bool tooLong = false;
  for (size_t i = 0; i <= size; ++i) {
    if (i == size || data[i] == '\r' || data[i] == '\n') {
      if (!tooLong) HandleLanguageLine(table, line, length, &highest);
      length = 0;
      tooLong = false;
      // A carriage return followed by a line feed ends one line, not two.
      if (i < size && data[i] == '\r' && i + 1 < size && data[i + 1] == '\n') ++i;
    } else if (length < sizeof line) {
      line[length++] = data[i];
    } else {
      tooLong = true;  // skipped whole rather than stored cut
    }
  }
  table->count = highest + 1;
  char** exact = static_cast<char**>(realloc(table->texts, static_cast<size_t>(table->count) * sizeof(char*)));
  if (exact) table->texts = exact;
  return table;
}

i32 LanguageLineNumber(const u8* line, size_t length) {
  const u8* begin = nullptr;
  const u8* end = nullptr;
  // ParseLanguageText keeps a line of up to LANGUAGE_LINE_MAX bytes and skips a longer one.
  if (length > LANGUAGE_LINE_MAX) return 0;
  return static_cast<i32>(SplitLanguageLine(line, length, &begin, &end));
}

StringTable* ParseLanguageFile(const char* name) {
  int slot = OpenFileSlot(name, SLOT_WHOLE_FILE, 0, 1);
  u8* buffer = nullptr;
  int size = 0;
  if (slot < 0 || !GetFileSlotBuffer(slot, &buffer, &size)) return ParseLanguageText(nullptr, 0);
  StringTable* table = ParseLanguageText(buffer, static_cast<size_t>(size));
  CloseFileSlot(slot, 0);
  return table;
}

void FreeStringTable(StringTable* table) {
  if (!table) return;
  for (i32 i = 0; i < table->count; ++i) free(table->texts[i]);
  free(table->texts);
  free(table);
}

void LoadLanguage() {
  gFatalTextHook = GetText;
  UnloadLanguage();
  if (!OpensUnderSearchRoots(kLanguageFile)) {
    // Nothing else can be said without texts: the line tells where the data was looked for.
    char cannot[512], missing[1024];
    FormatText(cannot, sizeof cannot, GetText(TEXT_CANNOT_OPEN), kLanguageFile);
    FormatText(missing, sizeof missing, GetText(TEXT_NO_LANGUAGE_DATA), tarn_installdir());
    FatalExit((std::string(cannot) + ". " + missing).c_str());
  }
  gStringTable = ParseLanguageFile(kLanguageFile);
}

void UnloadLanguage() {
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
}

const char* GetText(i32 number) {
  const StringTable* t = gStringTable;
  if (t && number >= 0 && number < t->count && t->texts[number]) return t->texts[number];
  // The fatal exit's texts exist even without a table: they report that it could not be loaded.
  const char* builtin = FatalBuiltinText(number);
  return builtin ? builtin : "";
}
