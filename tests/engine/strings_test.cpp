// Text helpers as tables of cases.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "engine/strings.h"

namespace {

// A leading x or 0x switches to hexadecimal, also after a minus sign, and needs no digits behind
// it. A minus between digits still negates the whole number, so "1-2" gives -12. Too large a value
// keeps its low 32 bits: 99999999999 becomes 1215752191.
TEST(Strings, ParseInteger) {
  struct Case {
    const char* text;
    int ok;
    i32 value;
  } cases[] = {
      {"0x1F", 1, 31},   {"0X1f", 1, 31},     {"-12", 1, -12},        {"1-2", 1, -12},
      {"12a", 0, 777},   {"0x", 1, 0},        {"", 1, 0},             {"x", 1, 0},
      {"xface", 1, 64206}, {"42", 1, 42},     {"2147483647", 1, 2147483647},
      {"99999999999", 1, static_cast<i32>(static_cast<u32>(99999999999ULL))},
      {"1x2", 0, 777},   {" 1", 0, 777},      {"0xg", 0, 777},        {"-0x10", 1, -16},
  };
  for (const Case& c : cases) {
    // 777 is a marker: the cases that fail expect it back, which shows that a failed parse leaves
    // the output alone.
    i32 value = 777;
    EXPECT_EQ(ParseInteger(c.text, &value), c.ok) << c.text;
    EXPECT_EQ(value, c.value) << c.text;
  }
}

// Unlike ParseInteger, this one has no failure result. Reading stops at the first character that
// does not fit, so " +42x" gives 42, and text without leading digits, or null, counts as 0. The
// range is applied last, which turns "abc" into 1 for 1 to 2000.
TEST(Strings, ParseClampedInteger) {
  struct Case {
    const char* text;
    i64 low, high, value;
  } cases[] = {
      {"150", 1, 2000, 150},        {" +42x", -100, 100, 42},  {"-5", 1, 2000, 1},     {"abc", 1, 2000, 1},
      {"", -9, 9, 0},               {nullptr, -9, 9, 0},       {"x12", -9, 9, 0},      {"99999", 1, 2000, 2000},
      // Digits past 64 bits saturate instead of wrapping to a small number.
      {"18446744073709551617", INT64_MIN, INT64_MAX, INT64_MAX},
      {"-99999999999999999999999", INT64_MIN, INT64_MAX, INT64_MIN},
      {"-9223372036854775808", INT64_MIN, INT64_MAX, INT64_MIN},
      {"9223372036854775807", INT64_MIN, INT64_MAX, INT64_MAX},
  };
  for (const Case& c : cases)
    EXPECT_EQ(ParseClampedInteger(c.text, c.low, c.high), c.value) << (c.text ? c.text : "null");
}

// One visible ASCII character is enough to make a string non-blank.
TEST(Strings, IsBlankString) {
  EXPECT_EQ(IsBlankString(nullptr), 1);
  EXPECT_EQ(IsBlankString(""), 1);
  EXPECT_EQ(IsBlankString(" \t"), 1);
  EXPECT_EQ(IsBlankString("\xe9\xe8\xfc"), 1);  // accented letters are above 127
  EXPECT_EQ(IsBlankString(" a"), 0);
  EXPECT_EQ(IsBlankString("!"), 0);
}

TEST(Strings, ToUpper) {
  EXPECT_EQ(ToUpper('a'), 'A');
  EXPECT_EQ(ToUpper('z'), 'Z');
  EXPECT_EQ(ToUpper('A'), 'A');
  // Char may be signed, so codes above 127 are compared as u8. 240 and 255 drop by 32 like ASCII
  // letters, while 233 is left as it is.
  EXPECT_EQ(static_cast<u8>(ToUpper(static_cast<char>(233))), 233);  // é stays
  EXPECT_EQ(static_cast<u8>(ToUpper(static_cast<char>(240))), 208);
  EXPECT_EQ(static_cast<u8>(ToUpper(static_cast<char>(255))), 223);
  EXPECT_EQ(ToUpper('1'), '1');
  char c = 'q';
  UpperCaseChar(&c);
  EXPECT_EQ(c, 'Q');
}

// The last argument of FindText is 1 for an exact-case match. A hit is a pointer into the searched
// text, here offset 4, and an empty search text matches at the start.
TEST(Strings, FindTextAndLessNoCase) {
  const char* hay = "The Quick fox";
  EXPECT_EQ(FindText(hay, "quick", 0), hay + 4);
  EXPECT_EQ(FindText(hay, "quick", 1), nullptr);
  EXPECT_EQ(FindText(hay, "Quick", 1), hay + 4);
  EXPECT_EQ(FindText(hay, "fox!", 0), nullptr);
  EXPECT_EQ(FindText("ab", "abc", 0), nullptr);
  EXPECT_EQ(FindText(hay, "", 0), hay);
  // Plain byte order would put "Banana" first, since B is 66 and a is 97.
  EXPECT_EQ(LessNoCase("apple", "Banana"), 1);
  EXPECT_EQ(LessNoCase("Banana", "apple"), 0);
  // Strictly less: texts that differ only in case are equal, so the answer is 0, as a sort order
  // requires.
  EXPECT_EQ(LessNoCase("same", "SAME"), 0);
}

// The size includes the terminator, so 8 leaves room for seven characters: "01234" plus the "FI"
// of "FIVE". With all set, the search goes on behind the inserted text; otherwise replacing "a" by
// "aa" would never end.
TEST(Strings, ReplaceText) {
  struct Case {
    const char* start;
    int size;
    const char* text;
    const char* replacement;
    int all;
    const char* expected;
  } cases[] = {
      {"Hello NAME, NAME", 64, "name", "Bo", 0, "Hello Bo, NAME"},
      {"Hello NAME, NAME", 64, "name", "Bo", 1, "Hello Bo, Bo"},
      {"aaa", 64, "a", "aa", 1, "aaaaaa"},          // replacement holds the text: ends
      {"x-x-x", 64, "x", "xyx", 1, "xyx-xyx-xyx"},
      {"abc", 64, "zz", "q", 1, "abc"},
      {"0123456789", 8, "5", "FIVE", 0, "01234FI"},  // cut to size - 1
      {"ab", 4, "a", "aaaaaaaa", 1, "aaa"},
      {"KEEPtail", 6, "keep", "", 0, "tail"},
  };
  for (const Case& c : cases) {
    char buffer[64];
    // The fill makes stray writes visible, since snprintf touches only the text and its
    // terminator: "ab" leaves bytes 3 to 63 as '#'.
    memset(buffer, '#', sizeof buffer);
    snprintf(buffer, sizeof buffer, "%s", c.start);
    ReplaceText(buffer, c.size, c.text, c.replacement, c.all);
    EXPECT_STREQ(buffer, c.expected) << c.start << " / " << c.text;
    // Nothing is written past the buffer's size.
    for (int i = c.size; i < 64 && i > static_cast<int>(strlen(c.start)); ++i) EXPECT_EQ(buffer[i], '#');
  }
}

// All three helpers take the address of the pointer so that they can set it to null themselves,
// which leaves the caller no stale pointer.
TEST(Strings, AssignStringAndFreeAndNull) {
  char* s = nullptr;
  AssignString(&s, "one");
  ASSERT_NE(s, nullptr);
  EXPECT_STREQ(s, "one");
  AssignString(&s, "two");
  EXPECT_STREQ(s, "two");
  // Assigning null leaves the pointer null, so the test has no string left to free.
  AssignString(&s, nullptr);
  EXPECT_EQ(s, nullptr);
  void* block = malloc(10);
  FreeAndNull(&block);
  EXPECT_EQ(block, nullptr);
  FreeAndNull(&block);  // null stays null
  void* other = malloc(4);
  ReleaseBuffer(&other);
  EXPECT_EQ(other, nullptr);
}

}  // namespace
