// The INI library: parsing, errors, editing, iteration and writing.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <string>
#include <vector>

#include "engine/tarn/tarn_ini.h"
#include "support/temp_dir.h"

namespace {

// Feeds small texts to the INI library and checks what it finds, reports and writes back. Most
// tests open a text through the fixture, query or edit the resulting handle, compare the written
// file byte for byte and close the handle. The lenient flag changes the rules: a strict file must
// begin with a section and is created when missing, while a lenient one may begin with keys and
// its lookups ignore the section name. Edits stay in memory, marked by the modified flag, until a
// write succeeds.
struct IniFixture : ::testing::Test {
  TempDir dir;

  // Each call overwrites the same in.ini. Messages are captured even when the caller passes no
  // err, and are then dropped.
  IniFile* Open(const std::string& text, int lenient, std::string* err = nullptr) {
    std::string path = dir.WriteFile("in.ini", text);
    ::testing::internal::CaptureStderr();
    IniFile* f = ini_open(path.c_str(), lenient);
    std::string captured = ::testing::internal::GetCapturedStderr();
    if (err) *err = captured;
    return f;
  }

  std::string Written(IniFile* f) {
    std::string path = dir.Join("out.ini");
    EXPECT_EQ(ini_write(f, path.c_str()), 1);
    return TempDir::ReadFile(path);
  }
};

// Makes a null result comparable, since a std::string cannot be built from a null pointer.
std::string Str(const char* s) { return s ? s : "<null>"; }

TEST_F(IniFixture, KeyLinesKeepLeadingBlanksOfTheValue) {
  // Covers an indented key, trailing blanks with a carriage return, an empty value and a last line
  // without a newline. Blanks before the key and after the value go, the one after the equals sign
  // stays.
  IniFile* f = Open("; top\n\n[Game]\n  windowed = yes  \t\r\nempty=\nlast=x y", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Str(ini_getvalue(f, "game", "WINDOWED")), " yes");
  EXPECT_EQ(Str(ini_getvalue(f, "Game", "empty")), "");
  EXPECT_EQ(Str(ini_getvalue(f, "Game", "last")), "x y");  // completed at the end of the file
  EXPECT_EQ(ini_getvalue(f, nullptr, "windowed"), nullptr);  // a null name matches nothing
  EXPECT_EQ(ini_getvalue(f, "Other", "windowed"), nullptr);
  EXPECT_EQ(ini_ismodified(f), 0);
  ini_close(f);
}

TEST_F(IniFixture, ByteTwoFiftyFiveIsAByte) {
  // The literal is split because "\xffb" would be read as one longer hex escape. In a signed char
  // this byte equals -1, the usual end-of-file value, so the key after it shows that parsing goes
  // on.
  IniFile* f = Open("[s]\nk=a\xff" "b\nz=2\n", 0);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Str(ini_getvalue(f, "s", "k")), "a\xff" "b");
  EXPECT_EQ(Str(ini_getvalue(f, "s", "z")), "2");
  ini_close(f);
}

TEST_F(IniFixture, ParseErrors) {
  struct Case {
    const char* text;
    int lenient;
    const char* message;  // null: opens without a message
  } cases[] = {
      {"a=1\n", 0, "Parse error at beginning of %s INI file (line 1)!\n"},
      {";c\n\nkey=1\n", 0, "Parse error at beginning of %s INI file (line 3)!\n"},
      {"a=1\n", 1, nullptr},
      {"[s]\nk=1\nnovalue\n", 0, "Parse error in %s on line 3: end of line before rvalue\n"},
      {"novalue\n", 1, "Parse error in %s on line 1: end of line before rvalue\n"},
      {"[s]\nk=1\ncut", 1, "Parse error in %s on line 3: end of line before rvalue\n"},
  };
  for (const Case& c : cases) {
    std::string err;
    IniFile* f = Open(c.text, c.lenient, &err);
    if (!c.message) {
      EXPECT_NE(f, nullptr) << c.text;
      EXPECT_EQ(err, "") << c.text;
    } else {
      EXPECT_EQ(f, nullptr) << c.text;
      char expected[512];
      snprintf(expected, sizeof expected, c.message, dir.Join("in.ini").c_str());
      EXPECT_EQ(err, expected) << c.text;
    }
    // Also reached with a null handle after a failed open, which ini_close accepts.
    ini_close(f);
  }
}

TEST_F(IniFixture, UnfinishedSectionNameIsReportedButKept) {
  std::string err;
  // The name is cut off by the end of the file; unlike the errors above, the open still succeeds
  // and "half" becomes a section.
  IniFile* f = Open("[a]\nk=1\n[half", 0, &err);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(err, "Parse error in " + dir.Join("in.ini") + ": end of file reached while in section name.\n");
  EXPECT_EQ(Str(ini_firstsection(f)), "a");
  EXPECT_EQ(Str(ini_nextsection(f)), "half");
  EXPECT_EQ(ini_nextsection(f), nullptr);
  ini_close(f);
}

TEST_F(IniFixture, MissingFile) {
  std::string path = dir.Join("missing.ini");
  // A lenient open of a missing file fails and leaves nothing on disk.
  EXPECT_EQ(ini_open(path.c_str(), 1), nullptr);
  struct stat st;
  EXPECT_NE(stat(path.c_str(), &st), 0);
  IniFile* f = ini_open(path.c_str(), 0);  // a strict open creates it
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_size, 0);
  ini_close(f);
  // Creating the file needs its folder, so even a strict open fails here.
  EXPECT_EQ(ini_open(dir.Join("no/such/folder.ini").c_str(), 0), nullptr);
  EXPECT_EQ(ini_close(nullptr), 0);
}

TEST_F(IniFixture, WritingIsStableAfterOneRead) {
  const char* text =
      "\n; comment one\n# hash comment\n[Alpha] ; after the name\n  key = value with  blanks \t\n"
      "x=\n\n[beta]\nk2=v2\r\n;tail";
  IniFile* f = Open(text, 0);
  ASSERT_NE(f, nullptr);
  std::string first = Written(f);
  // The first write brings the text to a fixed form: comments start with " ;" on a line of their
  // own, blanks around keys go, each value gets one trailing blank and line ends become plain
  // newlines. Empty lines stay.
  EXPECT_EQ(first,
            "\n ; comment one\n ; hash comment\n[Alpha]\n ; after the name\nkey= value with  blanks \nx= \n\n"
            "[beta]\nk2=v2 \n ;tail\n");
  ini_close(f);
  IniFile* again = Open(first, 0);
  ASSERT_NE(again, nullptr);
  // The added blank is trimmed again on reading, so a second round changes nothing.
  EXPECT_EQ(Written(again), first);
  EXPECT_EQ(Str(ini_getvalue(again, "alpha", "key")), " value with  blanks");
  ini_close(again);
}

TEST_F(IniFixture, LenientFilesUseTheFirstSection) {
  // The key before the first header forms an unnamed section, which is the first one here.
  IniFile* f = Open("a=1\n[two]\nb=2\n", 1);
  ASSERT_NE(f, nullptr);
  EXPECT_EQ(Str(ini_getvalue(f, "nothing", "b")), "2");  // every section is searched
  EXPECT_EQ(ini_setvalue(f, "two", "c", "3"), 1);          // goes to the first section
  EXPECT_EQ(ini_removevalue(f, "two", "b"), 0);            // b is not in the first section
  EXPECT_EQ(Written(f), "a=1 \nc=3 \n[two]\nb=2 \n");
  ini_close(f);
  // A file that starts with a section line has that section first.
  IniFile* g = Open("[first]\nx=1\n[second]\ny=2\n", 1);
  // The name "second" is ignored, so the iterator walks the first section, which holds just x.
  IniIterator* it = ini_iterate(g, "second");
  const char *key, *value;
  ASSERT_EQ(ini_iteratorget(it, &key, &value), 1);
  EXPECT_EQ(Str(key), "x");
  EXPECT_EQ(ini_iteratornext(it), 0);
  ini_close(g);
}

TEST_F(IniFixture, SetAndRemove) {
  IniFile* f = ini_new(dir.Join("new.ini").c_str());
  EXPECT_EQ(ini_setvalue(f, "S", "k", "1"), 1);
  EXPECT_EQ(ini_ismodified(f), 1);
  // The name is matched without regard to case, but the file keeps the spelling of the first
  // insertion, "[S]" and "k".
  ini_setvalue(f, "s", "K", "2");  // same section, same key
  ini_setvalue(f, "t", "k", nullptr);
  ini_setvalue(f, nullptr, "top", "x");
  EXPECT_EQ(Str(ini_getvalue(f, "s", "k")), "2");
  EXPECT_EQ(ini_getvalue(f, "t", "k"), nullptr);
  // A null path writes to the name given to ini_new, and success clears the modified flag.
  EXPECT_EQ(ini_write(f, nullptr), 1);
  EXPECT_EQ(ini_ismodified(f), 0);
  EXPECT_EQ(TempDir::ReadFile(dir.Join("new.ini")), "[S]\nk=2 \n[t]\nk= \ntop=x \n");
  EXPECT_EQ(ini_removevalue(f, "t", "k"), 1);  // its section goes with it
  EXPECT_EQ(ini_removevalue(f, "t", "k"), 0);
  EXPECT_EQ(Str(ini_firstsection(f)), "S");
  EXPECT_EQ(ini_nextsection(f), nullptr);
  ini_close(f);
}

TEST_F(IniFixture, IteratorsSkipCommentsAndEdit) {
  IniFile* f = Open("[s]\n;c\na=1\n\nb=2\n;d\nc=3\n", 0);
  IniIterator* it = ini_iterate(f, "S");
  ASSERT_NE(it, nullptr);
  EXPECT_EQ(ini_iterate(f, "none"), nullptr);
  std::vector<std::string> seen;
  const char *key, *value;
  // Stepping and reading are separate calls, so each turn steps first and reads when there was a
  // next key. After "c" the step gives 0 and the loop ends.
  for (int on = ini_iteratorget(it, &key, &value); on; on = ini_iteratornext(it) && ini_iteratorget(it, &key, &value)) {
    seen.push_back(std::string(key) + "=" + value);
  }
  EXPECT_EQ(seen, (std::vector<std::string>{"a=1", "b=2", "c=3"}));
  // Past the last key the read fails and also resets the key pointer.
  EXPECT_EQ(ini_iteratorget(it, &key, &value), 0);
  EXPECT_EQ(key, nullptr);

  IniIterator* edit = ini_iterate(f, "s");
  ini_iteratorsetkey(edit, "renamed");
  EXPECT_EQ(ini_iteratornext(edit), 1);
  // Removing moves the iterator on by itself; a further ini_iteratornext would skip c.
  EXPECT_EQ(ini_iteratorremove(edit), 1);  // b goes, c is next
  ini_iteratorget(edit, &key, &value);
  EXPECT_EQ(Str(key), "c");
  // The result tells whether a key follows, so 0 here still means that c was removed.
  EXPECT_EQ(ini_iteratorremove(edit), 0);
  // Comments and empty lines around the removed keys stay where they were.
  EXPECT_EQ(Written(f), "[s]\n ;c\nrenamed=1 \n\n ;d\n");
  ini_close(f);
}

TEST_F(IniFixture, ForEachSumsTheCallbacks) {
  IniFile* f = Open("[a]\nx=1\n;c\ny=2\n[b]\nz=40\n", 0);
  // Without captures the lambda converts to a plain function pointer, so the list travels through
  // the user pointer. The returned numbers are added up: 1 + 2 gives 3 for section "a".
  auto add = [](IniFile*, const char* section, const char*, const char* value, void* user) {
    static_cast<std::vector<std::string>*>(user)->push_back(section ? section : "<unnamed>");
    return atoi(value);
  };
  std::vector<std::string> sections;
  EXPECT_EQ(ini_foreach(f, "A", add, &sections), 3);
  EXPECT_EQ(sections, (std::vector<std::string>{"a", "a"}));
  ini_close(f);
  IniFile* lenient = Open("w=1\n[b]\nz=40\n", 1);
  sections.clear();
  // In a lenient file all sections are visited, 1 + 40, and the unnamed one is passed as null.
  EXPECT_EQ(ini_foreach(lenient, "ignored", add, &sections), 41);
  EXPECT_EQ(sections, (std::vector<std::string>{"<unnamed>", "b"}));
  ini_close(lenient);
}

TEST_F(IniFixture, FailedWriteKeepsTheOldFile) {
  IniFile* f = ini_new(dir.Join("absent/x.ini").c_str());
  ini_setvalue(f, "s", "k", "v");
  ::testing::internal::CaptureStderr();
  EXPECT_EQ(ini_write(f, nullptr), 0);
  // Searching at position 0 tests the prefix alone, as the rest is the system's error text.
  EXPECT_EQ(::testing::internal::GetCapturedStderr().rfind("INI fopen(wb): ", 0), 0u);
  // The flag stays set after a failed write, so the changes still count as unsaved.
  EXPECT_EQ(ini_ismodified(f), 1);
  ini_close(f);

  std::string path = dir.WriteFile("keep.ini", "[old]\nk=1 \n");
  // A mode unlike the usual default for new files, so a write that lost it would show.
  chmod(path.c_str(), 0600);
  IniFile* g = ini_open(path.c_str(), 0);
  ini_setvalue(g, "old", "k", "2");
  EXPECT_EQ(ini_write(g, nullptr), 1);
  EXPECT_EQ(TempDir::ReadFile(path), "[old]\nk=2 \n");
  struct stat st;
  ASSERT_EQ(stat(path.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);  // the mode stays
  ini_close(g);
}

}  // namespace
