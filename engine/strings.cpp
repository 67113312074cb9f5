/*
 * Keeps text as zero-terminated byte strings and handles case byte by byte with fixed ranges.
 * Number parsing, searching and formatting allocate nothing the caller must free; of these helpers
 * only AssignString hands over heap memory, which it or FreeAndNull later releases. ReplaceText
 * finds its matches through FindText and edits the caller's buffer in place, while FormatText
 * builds its result aside and copies it out at the end.
 */
#include "engine/strings.h"

#include <strings.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

int IsBlankString(const char* text) {
  if (!text) return 1;
  for (const char* p = text; *p; ++p) {
    // The signed view makes bytes 128 to 255 negative, so they count as blank too.
    if (static_cast<signed char>(*p) > 32) return 0;
  }
  return 1;
}

int ParseInteger(const char* text, i32* out) {
  // Accumulate unsigned: an overlong number wraps instead of overflowing.
  u32 value = 0;
  u32 base = 10;
  bool negative = false;
  for (const char* p = text; *p; ++p) {
    char c = *p;
    if (c == '-') {
      negative = true;
    } else if (c >= '0' && c <= '9') {
      value = value * base + static_cast<u32>(c - '0');
    } else if ((c == 'x' || c == 'X') && value == 0 && base == 10) {
      base = 16;
    } else if (base == 16 && c >= 'A' && c <= 'F') {
      value = value * 16 + static_cast<u32>(c - 'A' + 10);
    } else if (base == 16 && c >= 'a' && c <= 'f') {
      value = value * 16 + static_cast<u32>(c - 'a' + 10);
    } else {
      return 0;
    }
  }
  // The sign is applied last because '-' may stand anywhere: "12-" gives -12. Empty text reaches
  // this point as well and succeeds with 0.
  if (negative) value = 0u - value;
  *out = static_cast<i32>(value);
  return 1;
}

i64 ParseClampedInteger(const char* text, i64 low, i64 high) {
  i64 value = 0;
  if (text) {
    const char* p = text;
    while (*p == ' ' || *p == '\t') ++p;
    const bool negative = *p == '-';
    if (*p == '-' || *p == '+') ++p;
    for (; *p >= '0' && *p <= '9'; ++p) {
      // Negative numbers are built downwards from 0, so INT64_MIN is reached exactly without
      // negating a value that has no positive counterpart. Once saturated, further digits leave
      // the value where it is.
      const i64 digit = *p - '0';
      // Saturates instead of overflowing; the sign applies as digits come.
      if (negative)
        value = value < (INT64_MIN + digit) / 10 ? INT64_MIN : value * 10 - digit;
      else
        value = value > (INT64_MAX - digit) / 10 ? INT64_MAX : value * 10 + digit;
    }
  }
  return value < low ? low : value > high ? high : value;
}

int LessNoCase(const char* a, const char* b) { return strcasecmp(a, b) < 0 ? 1 : 0; }

static int LowerByte(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  return (u >= 'A' && u <= 'Z') ? u + 32 : u;
}

const char* FindText(const char* haystack, const char* needle, int caseSensitive) {
  if (!haystack || !needle) return nullptr;
  size_t hayLength = strlen(haystack);
  size_t needleLength = strlen(needle);
  if (needleLength > hayLength) return nullptr;
  // An empty needle matches at the first position, so the haystack itself is returned.
  for (size_t start = 0; start + needleLength <= hayLength; ++start) {
    size_t i = 0;
    for (; i < needleLength; ++i) {
      char h = haystack[start + i], n = needle[i];
      if (caseSensitive ? h != n : LowerByte(h) != LowerByte(n)) break;
    }
    if (i == needleLength) return haystack + start;
  }
  return nullptr;
}

char* FindText(char* haystack, const char* needle, int caseSensitive) {
  return const_cast<char*>(FindText(static_cast<const char*>(haystack), needle, caseSensitive));
}

void ReplaceText(char* buffer, int size, const char* text, const char* replacement, int all) {
  // Empty text is refused because FindText would match it everywhere, and with an empty
  // replacement the loop would never advance.
  if (!buffer || size <= 0 || !text || !*text) return;
  if (!replacement) replacement = "";
  size_t textLength = strlen(text);
  size_t replacementLength = strlen(replacement);
  size_t capacity = static_cast<size_t>(size) - 1;  // characters the result may hold
  // Searching resumes after each inserted replacement, so a replacement that
  // contains the searched text cannot make the loop run forever.
  size_t searchFrom = 0;
  for (;;) {
    size_t length = strlen(buffer);
    if (searchFrom > length) break;
    char* hit = FindText(buffer + searchFrom, text, 0);
    if (!hit) break;
    size_t at = static_cast<size_t>(hit - buffer);
    size_t tailStart = at + textLength;
    size_t tailLength = length - tailStart;
    // Result: buffer[0..at) + replacement + tail, cut to capacity.
    size_t keepReplacement = replacementLength;
    // Relies on the buffer holding at most capacity characters, so that capacity - at cannot wrap.
    // With size 8, replacing "cd" in "abcdef" by "WXYZ" keeps the whole replacement but one tail
    // character: "abWXYZe".
    if (at + keepReplacement > capacity) keepReplacement = capacity - at;
    size_t keepTail = tailLength;
    if (at + keepReplacement + keepTail > capacity) keepTail = capacity - at - keepReplacement;
    // The tail moves before the replacement is written, since a longer replacement would overwrite
    // it; the two ranges may overlap, hence memmove.
    memmove(buffer + at + keepReplacement, buffer + tailStart, keepTail);
    memcpy(buffer + at, replacement, keepReplacement);
    buffer[at + keepReplacement + keepTail] = '\0';
    searchFrom = at + keepReplacement;
    if (!all) break;
  }
}

// The old string is freed before the copy is made, so text must not point into it.
void AssignString(char** variable, const char* text) {
  free(*variable);
  *variable = nullptr;
  if (text) {
    *variable = strdup(text);
    if (!*variable) abort();
  }
}

void FreeAndNull(void** variable) {
  if (*variable) {
    free(*variable);
    *variable = nullptr;
  }
}

void ReleaseBuffer(void** variable) { FreeAndNull(variable); }

char* CopyTextBounded(char* dest, const char* source, int n) {
  if (!dest || n < 0) return dest;
  // The bounded length lets source be an unterminated field of n bytes.
  size_t length = source ? strnlen(source, static_cast<size_t>(n)) : 0;
  if (length) memcpy(dest, source, length);
  // For n = 5 and "ab" this clears dest[2] to dest[5], the terminator included.
  memset(dest + length, 0, static_cast<size_t>(n) - length + 1);
  return dest;
}

char ToUpper(char c) {
  unsigned char u = static_cast<unsigned char>(c);
  if ((u >= 'a' && u <= 'z') || u >= 240) return static_cast<char>(u - 32);
  return c;
}

void UpperCaseChar(char* c) { *c = ToUpper(*c); }

static bool IsDigit(char c) { return c >= '0' && c <= '9'; }

char* FormatText(char* dest, int capacity, const char* format, const char* a1, const char* a2, const char* a3,
                 const char* a4, const char* a5, const char* a6, const char* a7, const char* a8) {
  const char* args[8] = {a1, a2, a3, a4, a5, a6, a7, a8};
  std::string out;
  int placeholders = 0;
  for (const char* p = format ? format : ""; *p;) {
    int argument = 0;  // 1..8, or 0 for a "%s" past the last argument
    if (p[0] == '%' && (p[1] == 's' || p[1] == 'S')) {
      ++placeholders;
      // Numbered placeholders count too: in "%3 %s" the "%s" is the second placeholder and takes
      // a2.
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
      // "%12" therefore takes a8, not a1 followed by "2".
      argument = number >= 1 && number <= 7 ? number : 8;
    } else {
      // A '%' that starts no placeholder is copied alone and scanning resumes at the next
      // character, so "%%1" gives '%' and then a1.
      out += *p++;
      continue;
    }
    if (argument > 0 && args[argument - 1]) out += args[argument - 1];
  }
  // Writing only now lets an argument point into dest; the result is cut to capacity - 1
  // characters.
  if (dest && capacity > 0) snprintf(dest, static_cast<size_t>(capacity), "%s", out.c_str());
  return dest;
}
