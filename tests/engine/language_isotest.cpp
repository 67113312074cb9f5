// Language files: the loader's grammar, the table, GetText's fallbacks,
// FormatText's placeholders, and fvntool text on the same fixture.
#include <gtest/gtest.h>
#include <unistd.h>
#include <zlib.h>

#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "engine/language.h"
#include "support/temp_dir.h"
#include "texts_fakes.h"

namespace {

// CR, LF and CRLF line ends, comments, brackets, "\n", quotes inside a text,
// duplicates, numbers out of range and malformed entries.
std::string FixtureText() {
  std::string s;
  s += "; a comment\r\n";
  s += "// another comment\n";
  s += "   \t \n";
  s += "/ 30 \"commented out\"\n";
  // A lone CR ends this entry. The file holds a backslash and an n, which the parser turns into
  // one newline character.
  s += "12 \"Hello\\nworld\"\r";
  s += "13\"A [b] {c}\"   \r\n";
  // The text runs from the first quote to the last one on the line, so the inner quotes around Yes
  // stay and the trailing junk is dropped.
  s += "14 \"Press \"Yes\" now\" junk\n";
  s += "15 \"first\"\n";
  s += "15 \"second\"\r\n";
  s += "0 \"zero\"\n";
  s += "65535 \"too high\"\n";
  // A number with more digits than an i32 can hold must be rejected, not wrapped round into some
  // valid slot.
  s += "99999999999999999999999 \"far too high\"\n";
  s += "65534 \"last\"\r\n";
  s += "16 no quote\n";
  s += "17\n";
  s += "18 \"\n";
  s += "x19 \"not a number\"\n";
  s += "  20   \"indented\"  \r";
  // The literal is split after \xA0 because a hex escape takes every hex digit that follows, and
  // would swallow the 21.
  s += "\xA0" "21 \"after a Latin-1 blank\"\n";
  // Only backslash-n is an escape. The \t stays as two characters, and of the two backslashes
  // before the n the first is kept while the second forms the newline.
  s += "22 \"back\\tslash\\\\n\"\n";
  s += "23 \"\xE9t\xE9\"\n";
  s += "24 \"\"\n";
  s += "25 \"" + std::string(1994, 'a') + "\"\n";  // 1999 characters: stored
  s += "26 \"" + std::string(1995, 'b') + "\"\n";  // 2000 characters: skipped
  s += "27 \"no line end\"";
  return s;
}

struct Expected {
  i32 number;
  std::string text;
};

const std::vector<Expected>& FixtureTexts() {
  // Numbers 2938 and 2939 are not in the fixture: GetText supplies them from its built-in texts.
  // Entries with an empty string cover both absent numbers and the stored empty text 24, which
  // GetText does not tell apart.
  static const std::vector<Expected> texts = {
      {12, "Hello\nworld"},
      {13, "A (b) (c)"},
      {14, "Press \"Yes\" now"},
      {15, "second"},
      {65534, "last"},
      {16, ""},
      {17, ""},
      {18, ""},
      {19, ""},
      {20, "indented"},
      {21, "after a Latin-1 blank"},
      {22, "back\\tslash\\\n"},
      {23, "\xE9t\xE9"},
      {24, ""},
      {25, std::string(1994, 'a')},
      {26, ""},
      {27, "no line end"},
      {30, ""},
      {0, ""},
      {2938, "Fatal Error"},
      {2939, "Could not open file '%1'"},
  };
  return texts;
}

class LanguageTest : public ::testing::Test {
 protected:
  void SetUp() override {
    textfakes::Reset();
    textfakes::prefsDir = prefs.path();
    textfakes::installDir = install.path();
  }
  // Slots are closed here, before the members are destroyed, so no file is still open when the
  // temporary folders go away.
  void TearDown() override {
    CloseAllFileSlots();
    textfakes::Reset();
  }
  TempDir prefs, install;
};

// Writes data as a gzip file in dir and returns its path. The checks are EXPECT, since ASSERT
// cannot be used in a function that returns a value. The file is complete only after gzclose has
// flushed it.
std::string GzipOf(const TempDir& dir, const std::string& name, const std::string& data) {
  std::string path = dir.Join(name);
  gzFile gz = gzopen(path.c_str(), "wb");
  EXPECT_NE(gz, nullptr);
  EXPECT_EQ(gzwrite(gz, data.data(), static_cast<unsigned>(data.size())), static_cast<int>(data.size()));
  EXPECT_EQ(gzclose(gz), Z_OK);
  return path;
}

TEST_F(LanguageTest, FixtureLoadsAsTheGrammarSays) {
  std::string data = FixtureText();
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(data.data()), data.size());
  // The count is the highest stored number plus one: 65534 is the last number accepted, hence
  // 65535.
  EXPECT_EQ(gStringTable->count, 65535);
  for (const Expected& e : FixtureTexts()) EXPECT_EQ(GetText(e.number), e.text) << "text " << e.number;
  // Lines that were skipped leave no entry behind (the empty text 24 is an entry).
  EXPECT_EQ(gStringTable->texts[16], nullptr);
  EXPECT_EQ(gStringTable->texts[26], nullptr);
  ASSERT_NE(gStringTable->texts[24], nullptr);
  // Numbers below zero or past the end of the table give an empty string, never a null pointer.
  EXPECT_STREQ(GetText(-1), "");
  EXPECT_STREQ(GetText(70000), "");
}

// The one-line check (the data tool's) takes and skips the lines the parser does.
TEST_F(LanguageTest, LineNumberAgreesWithTheParserLineByLine) {
  std::vector<std::string> lines;
  std::string data = FixtureText();
  // CR and LF each end a line here, so a CRLF yields an extra empty line, which both functions
  // must skip as well.
  for (size_t start = 0; start < data.size();) {
    size_t end = data.find_first_of("\r\n", start);
    if (end == std::string::npos) end = data.size();
    lines.push_back(data.substr(start, end - start));
    start = end + 1;
  }
  lines.push_back("7 \"" + std::string(LANGUAGE_LINE_MAX - 4, 'a') + "\"");  // the longest line kept
  lines.push_back("7 \"" + std::string(LANGUAGE_LINE_MAX - 3, 'a') + "\"");  // one byte too long
  for (const std::string& line : lines) {
    const u8* bytes = reinterpret_cast<const u8*>(line.data());
    StringTable* table = ParseLanguageText(bytes, line.size());
    // Zero stands for a skipped line, the value LanguageLineNumber has to return for one. A single
    // line stores at most one entry, so the scan finds its number.
    i32 stored = 0;
    for (i32 n = 0; n < table->count; ++n) {
      if (table->texts[n]) stored = n;
    }
    FreeStringTable(table);
    EXPECT_EQ(LanguageLineNumber(bytes, line.size()), stored) << "'" << line.substr(0, 40) << "'";
  }
}

TEST_F(LanguageTest, CountFollowsTheHighestNumberAndFallbacksWorkWithoutATable) {
  EXPECT_STREQ(GetText(2938), "Fatal Error");
  EXPECT_STREQ(GetText(2939), "Could not open file '%1'");
  EXPECT_STREQ(GetText(12), "");
  std::string data = "4000 \"four thousand\"\n2938 \"Fehler\"\n";
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(data.data()), data.size());
  // 4000 + 1, although the lower number 2938 comes later in the data: order in the file does not
  // matter.
  EXPECT_EQ(gStringTable->count, 4001);
  EXPECT_STREQ(GetText(4000), "four thousand");
  EXPECT_STREQ(GetText(5000), "");
  // A loaded text takes precedence over the built-in one, while 2939, absent from this table,
  // still falls back on its own.
  EXPECT_STREQ(GetText(2938), "Fehler");
  EXPECT_STREQ(GetText(2939), "Could not open file '%1'");
  UnloadLanguage();
  EXPECT_EQ(gStringTable, nullptr);
  EXPECT_STREQ(GetText(4000), "");
  // This table never becomes gStringTable, so UnloadLanguage would not reach it and it is freed
  // directly. Even empty input gives a table with one slot.
  StringTable* empty = ParseLanguageText(nullptr, 0);
  EXPECT_EQ(empty->count, 1);
  FreeStringTable(empty);
}

TEST_F(LanguageTest, LoadsPlainOrGzipFromTheFoldersInOrder) {
  install.WriteFile("default2.lng", "1 \"install\"\n2 \"only here\"\n");
  LoadLanguage();
  EXPECT_STREQ(GetText(1), "install");
  // The preferences folder now has the file too, and it wins over the install folder.
  GzipOf(prefs, "default2.lng", FixtureText());
  LoadLanguage();  // replaces the table
  EXPECT_STREQ(GetText(1), "");
  // Text 2 exists only in the install folder's file. Getting nothing shows that the first file
  // found is used alone, without merging the two.
  EXPECT_STREQ(GetText(2), "");
  for (const Expected& e : FixtureTexts()) EXPECT_EQ(GetText(e.number), e.text) << "text " << e.number;
  for (int i = 0; i < FILE_SLOT_COUNT; ++i) EXPECT_EQ(gFileSlots[i].allocated, 0);
}

TEST_F(LanguageTest, MissingFileIsFatal) {
  // Both folders are empty here. The statement runs in a child process whose stderr is matched, so
  // stdout is redirected there first and the message is found on either stream. The wording is
  // built-in text 2938, then 2939 with %1 filled in.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        LoadLanguage();
      },
      ::testing::ExitedWithCode(1), "Fatal Error: Could not open file 'default2.lng'");
}

TEST_F(LanguageTest, FormatTextFillsPlaceholders) {
  struct Case {
    const char* format;
    std::vector<const char*> args;
    const char* expected;
  };
  const char* n = nullptr;
  // A numbered placeholder picks its argument, and %s takes the argument at its own position among
  // all placeholders: in "%3 %s %s %s" the %3 counts as the first, so the rest give b, c and d.
  // Zero and numbers above 8 mean the eighth argument. A leading 0 ends the number, so "%05" is
  // the eighth argument followed by a 5. Other percent signs are copied, and null or surplus
  // arguments give nothing.
  const std::vector<Case> cases = {
      {"%2 and %1", {"a", "b"}, "b and a"},
      {"%s-%s", {"a", "b"}, "a-b"},
      {"%1 %s", {"a", "b"}, "a b"},
      {"%S and %s", {"a", "b"}, "a and b"},
      {"100%", {}, "100%"},
      {"100%%", {}, "100%%"},
      {"%%s", {"a"}, "%a"},
      {"%x %", {"a"}, "%x %"},
      {"%1%2%3%4%5%6%7", {"1", "2", "3", "4", "5", "6", "7", "8"}, "1234567"},
      {"%8 %9 %0", {"1", "2", "3", "4", "5", "6", "7", "eight"}, "eight eight eight"},
      {"%10|%12|%99", {"1", "2", "3", "4", "5", "6", "7", "eight"}, "eight|eight|eight"},
      {"%05", {"1", "2", "3", "4", "5", "6", "7", "eight"}, "eight5"},
      {"[%1]", {n}, "[]"},
      {"%s%s%s%s%s%s%s%s%s|%s", {"1", "2", "3", "4", "5", "6", "7", "8"}, "12345678|"},
      {"%3 %s %s %s", {"a", "b", "c", "d"}, "c b c d"},
      {"%1", {"{[C1]x}"}, "{[C1]x}"},
  };
  for (const Case& c : cases) {
    // Arguments a case leaves out are passed as null, so every call has the full eight.
    const char* a[8] = {};
    for (size_t i = 0; i < c.args.size(); ++i) a[i] = c.args[i];
    char out[64];
    memset(out, '#', sizeof out);
    EXPECT_STREQ(FormatText(out, sizeof out, c.format, a[0], a[1], a[2], a[3], a[4], a[5], a[6], a[7]), c.expected)
        << c.format;
  }
  char out[64] = "keep";
  EXPECT_STREQ(FormatText(out, sizeof out, nullptr), "");
}

TEST_F(LanguageTest, FormatTextCutsToTheCapacity) {
  std::string longName(500, 'n');
  char out[16];
  memset(out, '#', sizeof out);
  char guard = '#';
  // Ten bytes hold "Hello " (6), three n and the terminator; the byte after them must keep its
  // '#'.
  FormatText(out, 10, "Hello %1!", longName.c_str());
  EXPECT_STREQ(out, "Hello nnn");
  EXPECT_EQ(out[10], '#');
  EXPECT_EQ(guard, '#');
  FormatText(out, 1, "abc");
  EXPECT_STREQ(out, "");
  out[0] = 'x';
  // With no room even for a terminator, nothing may be written.
  FormatText(out, 0, "abc");
  EXPECT_EQ(out[0], 'x');
  // The destination may also be an argument.
  strcpy(out, "ab");
  // Written straight into out, the "-" would replace the terminator of "ab" before the second %1
  // is read, so the arguments must survive until the result is complete.
  FormatText(out, sizeof out, "%1-%1", out);
  EXPECT_STREQ(out, "ab-ab");
}

// The destination starts with a text shorter than the size and sentinel bytes
// after it: exactly the first n + 1 bytes are written, whatever was there.
TEST_F(LanguageTest, CopyTextBoundedTerminatesAndClearsTheRest) {
  struct Case {
    const char* source;
    int n;
    std::string written;  // the first n + 1 bytes afterwards; empty: nothing written
  };
  // The expected bytes are built with explicit lengths because a string made from a bare literal
  // would stop at its first zero byte. Here n does not count the terminator, so the buffer needs n
  // + 1 bytes.
  const Case cases[] = {
      {"abcdefghij", 5, std::string("abcde\0", 6)},
      {"ab", 5, std::string("ab\0\0\0\0", 6)},
      {"abc", 3, std::string("abc\0", 4)},
      {"", 3, std::string(4, '\0')},
      {nullptr, 3, std::string(4, '\0')},
      {"abc", 0, std::string(1, '\0')},
      {"ab", -1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.source ? c.source : "(null)") + " " + std::to_string(c.n));
    std::string start = std::string("x\0", 2) + std::string(14, '#');
    char out[16];
    memcpy(out, start.data(), sizeof out);
    EXPECT_EQ(CopyTextBounded(out, c.source, c.n), out);
    // Bytes past the written part must equal the starting ones: for "ab" with n = 5, six written
    // bytes and then ten '#'.
    std::string expected = c.written + start.substr(c.written.size());
    // All 16 bytes are compared, since a C string comparison would stop at the first terminator
    // and miss the padding.
    EXPECT_EQ(std::string(out, sizeof out), expected);
  }
}

// The data tool prints the texts through the same loader, one a line.
TEST_F(LanguageTest, FvntoolTextPrintsTextsOfAPlainOrGzipFile) {
  std::string plain = install.WriteFile("plain.lng", FixtureText());
  std::string gzip = GzipOf(install, "packed.lng", FixtureText());
  for (const std::string& path : {plain, gzip}) {
    // Text 16 is absent and must still print an empty line, so that output lines keep matching the
    // arguments; 2938 comes from the built-in texts.
    std::string command = std::string(FVN_BINARY_DIR) + "/fvntool text " + path + " 12 13 14 15 65534 16 2938 27";
    FILE* pipe = popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[256];
    size_t got;
    while ((got = fread(buffer, 1, sizeof buffer, pipe)) > 0) output.append(buffer, got);
    // Output is read to its end before this call, so the tool cannot block on a full pipe. Zero
    // means a normal exit with status 0.
    EXPECT_EQ(pclose(pipe), 0);
    EXPECT_EQ(output,
              "Hello\\nworld\nA (b) (c)\nPress \"Yes\" now\nsecond\nlast\n\nFatal Error\nno line end\n");
  }
  std::string command = std::string(FVN_BINARY_DIR) + "/fvntool text " + install.Join("missing.lng") + " 1 2>/dev/null";
  EXPECT_NE(system(command.c_str()), 0);
  // An argument that is not a number must make the tool fail, even though the file itself is good.
  command = std::string(FVN_BINARY_DIR) + "/fvntool text " + plain + " twelve 2>/dev/null";
  EXPECT_NE(system(command.c_str()), 0);
}

}  // namespace
