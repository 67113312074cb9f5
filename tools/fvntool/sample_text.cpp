// The sample's language file: the project's texts, checked with the game's
// own parser so that no line the author meant is silently skipped.
#include <cstring>
#include <set>

#include "engine/language.h"
#include "tools/fvntool/sample.h"

namespace {

// Whether the line is one the parser reads as an entry (its first non-blank
// character is a digit); blank bytes as the parser counts them.
bool IsEntryLine(const std::string& line) {
  for (unsigned char c : line) {
    if ((c >= 1 && c <= 32) || c >= 128) continue;
    return c >= '0' && c <= '9';
  }
  return false;
}

}  // namespace

// text SOURCE: the file as it stands, once every entry line parses to exactly
// one text, no number repeats and no markup bracket appears.
bool MakeLanguageFile(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  std::string text;
  if (!context.ReadRowSource(row, &text, error)) return false;
  std::set<i32> numbers;
  size_t start = 0;
  for (int line = 1; start < text.size(); ++line) {
    size_t end = text.find_first_of("\r\n", start);
    if (end == std::string::npos) end = text.size();
    std::string content = text.substr(start, end - start);
    start = end + (text.compare(end, 2, "\r\n") == 0 ? 2 : 1);
    if (!IsEntryLine(content)) continue;
    std::string where = row.args[0] + ":" + std::to_string(line) + ": ";
    if (content.find_first_of("[]{}") != std::string::npos) {
      *error = where + "the brackets [ ] { } cannot come from a language file";
      return false;
    }
    i32 stored = LanguageLineNumber(reinterpret_cast<const u8*>(content.data()), content.size());
    if (stored == 0) {
      *error = where + "not a text line (NUMBER \"TEXT\")";
      return false;
    }
    if (!numbers.insert(stored).second) {
      *error = where + "text " + std::to_string(stored) + " is given twice";
      return false;
    }
  }
  *bytes = std::move(text);
  return true;
}

// crlftext SOURCE: a plain text whose lines end in CR LF, as the credits file's
// do; the source's own line ends may be either.
bool MakeCrlfText(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  std::string text;
  if (!context.ReadRowSource(row, &text, error)) return false;
  bytes->clear();
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r') continue;
    if (text[i] == '\n') bytes->push_back('\r');
    bytes->push_back(text[i]);
  }
  return true;
}
