#include "engine/language.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/file_slot.h"

i32 gLanguage = LANGUAGE_ENGLISH;
StringTable* gStringTable = nullptr;

namespace {

// Blank for the language file: control characters, space and every byte of 128 and above.
bool IsLanguageBlank(u8 c) { return (c >= 1 && c <= 32) || c >= 128; }

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// One line of a language file; anything that is not a well-formed entry is skipped.
void HandleLanguageLine(StringTable* table, const u8* line, size_t length, i32* highest) {
  const u8* p = line;
  const u8* end = line + length;
  while (p < end && IsLanguageBlank(*p)) ++p;
  if (p == end || !IsDigit(static_cast<char>(*p))) return;  // blank, comment or not an entry
  // The number saturates above the highest allowed one, so no length of digits overflows it.
  u32 number = 0;
  for (; p < end && IsDigit(static_cast<char>(*p)); ++p) {
    if (number <= LANGUAGE_TEXT_LAST) number = number * 10 + static_cast<u32>(*p - '0');
  }
  if (number < 1 || number > LANGUAGE_TEXT_LAST) return;
  while (p < end && IsLanguageBlank(*p)) ++p;
  if (p == end || *p != '"') return;
  const u8* open = p++;
  // The last quote closes the text, so texts may hold quotes; what follows it is dropped.
  const u8* close = end;
  while (close > open + 1 && close[-1] != '"') --close;
  if (close == open + 1) return;  // only the opening quote
  --close;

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
  UnloadLanguage();
  gStringTable = ParseLanguageFile("default2.lng");
}

void UnloadLanguage() {
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
}

const char* GetText(i32 number) {
  const StringTable* t = gStringTable;
  if (t && number >= 0 && number < t->count && t->texts[number]) return t->texts[number];
  // These two must exist even without a table: they report that it could not be loaded.
  switch (number) {
    case 2938: return "Fatal Error";
    case 2939: return "Could not open file '%1'";
    default: return "";
  }
}

char* FormatText(char* dest, int capacity, const char* format, const char* a1, const char* a2, const char* a3,
                 const char* a4, const char* a5, const char* a6, const char* a7, const char* a8) {
  const char* args[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  std::string out;
  int placeholders = 0;
  for (const char* p = format ? format : ""; *p;) {
    int argument = 0;  // 1..8, or 0 for a "%s" past the last argument
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'S')) {
      ++placeholders;
      argument = placeholders <= 8 ? placeholders : 0;
      p += 2;
    } else if (p[0] == '%' && IsDigit(p[1])) {
      ++placeholders;
      int number = p[1] - '0';
      p += 2;
      // A second digit belongs to the placeholder only when it makes 10 or more ("%05" is "%0" and "5").
      if (IsDigit(*p) && number > 0) {
        number = number * 10 + (*p - '0');
        ++p;
      }
      argument = number >= 1 && number <= 7 ? number : 8;
    } else {
      out += *p++;
      continue;
    }
    if (argument > 0 && args[argument - 1]) out += args[argument - 1];
  }
  if (dest && capacity > 0) snprintf(dest, static_cast<size_t>(capacity), "%s", out.c_str());
  return dest;
}

char* CopyTextBounded(char* dest, const char* source, int n) {
  if (!dest || n < 0) return dest;
  size_t length = source ? strnlen(source, static_cast<size_t>(n)) : 0;
  if (length) memcpy(dest, source, length);
  memset(dest + length, 0, static_cast<size_t>(n) - length + 1);
  return dest;
}
