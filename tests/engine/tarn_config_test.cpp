// The configuration store and the userprofile.txt files.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "engine/tarn/tarn.h"
#include "support/temp_dir.h"

namespace {

// Checks the key store first by direct calls and then through profile files in temporary folders.
// The store is shared by the whole process, so it is cleared before and after each test. Keys
// match without regard to case, and a key may exist with a null value, which differs from a
// missing key that yields the default. The profile tests build on this fixture: they redirect the
// environment, set up the folders, write files there and load them, so that later files override
// earlier ones.
struct ConfigFixture : ::testing::Test {
  void SetUp() override { tarn_clearconfig(); }
  void TearDown() override { tarn_clearconfig(); }
};

// Building a std::string from a null pointer is undefined, so null becomes a visible text that can
// be compared.
std::string Str(const char* s) { return s ? s : "<null>"; }

TEST_F(ConfigFixture, InsertReplaceRemove) {
  EXPECT_EQ(tarn_configvalue("a"), nullptr);  // no default before the profiles
  tarn_insertconfig("Alpha", "1");
  tarn_insertconfig("ALPHA", "2");
  tarn_insertconfig("beta", nullptr);
  EXPECT_EQ(Str(tarn_configvalue("alpha")), "2");
  // The starting text shows that the call itself stores null for a key without a value.
  const char* value = "x";
  EXPECT_EQ(tarn_getconfig("beta", &value), 1);
  EXPECT_EQ(value, nullptr);
  EXPECT_EQ(tarn_getconfig("gamma", &value), 0);
  tarn_setconfigdefault("dflt");
  EXPECT_EQ(Str(tarn_configvalue("gamma")), "dflt");
  EXPECT_EQ(tarn_configvalue("beta"), nullptr);  // exists without a value
  tarn_removeconfig("alpha");
  EXPECT_EQ(Str(tarn_configvalue("Alpha")), "dflt");
}

// Inserting either key removes the other, in both directions and in any letter case.
TEST_F(ConfigFixture, FullscreenAndWindowedExcludeEachOther) {
  tarn_insertconfig("fullscreen", "1");
  tarn_insertconfig("Windowed", "1");
  EXPECT_EQ(tarn_getconfig("fullscreen", nullptr), 0);
  tarn_insertconfig("FULLSCREEN", "1");
  EXPECT_EQ(tarn_getconfig("windowed", nullptr), 0);
  EXPECT_EQ(tarn_configbool("fullscreen"), 1);
}

TEST_F(ConfigFixture, Bool) {
  // Blanks around the word are ignored, but the whole word must match: "off\t" is false while
  // "nope" and "00" are true.
  struct Case {
    const char* value;
    int expected;
  } cases[] = {{"Off", 0}, {"FALSE", 0}, {"no", 0}, {"0", 0}, {"", 0},  {" no", 0}, {"off\t", 0},
               {"2", 1},   {"yes", 1},   {" yes", 1}, {"1", 1}, {"nope", 1}, {"00", 1}};
  for (const Case& c : cases) {
    tarn_insertconfig("k", c.value);
    EXPECT_EQ(tarn_configbool("k"), c.expected) << "'" << c.value << "'";
  }
  tarn_insertconfig("k", nullptr);
  EXPECT_EQ(tarn_configbool("k"), 0);
  EXPECT_EQ(tarn_configbool("missing"), 0);
  // An empty default reads as false, just as a missing key does without a default.
  tarn_setconfigdefault("");
  EXPECT_EQ(tarn_configbool("missing"), 0);
}

TEST_F(ConfigFixture, Numbers) {
  // Leading blanks are skipped and reading stops at the first character that is not a digit,
  // giving 42.
  tarn_insertconfig("n", " 42x");
  EXPECT_EQ(tarn_configint("n"), 42);
  tarn_insertconfig("n", "-7");
  EXPECT_EQ(tarn_configint("n"), -7);
  // Too large for an int, so the result is held at the largest one instead of wrapping.
  tarn_insertconfig("n", "99999999999");
  EXPECT_EQ(tarn_configint("n"), 2147483647);
  // Numbers are decimal: reading stops at the "x" and leaves 0.
  tarn_insertconfig("n", "0x10");
  EXPECT_EQ(tarn_configint("n"), 0);
  tarn_insertconfig("f", "2.5");
  EXPECT_DOUBLE_EQ(tarn_configfloat("f"), 2.5);
  EXPECT_EQ(tarn_configint("missing"), 0);
  EXPECT_DOUBLE_EQ(tarn_configfloat("missing"), 0.0);
}

// Three profile folders: ~/.tarn, the install folder, ~/.tarn/fvn.
struct ProfileFixture : ConfigFixture {
  TempDir home, install;
  std::string oldHome;

  void SetUp() override {
    // The override hides the base version, so the store is cleared by an explicit call.
    ConfigFixture::SetUp();
    const char* h = getenv("HOME");
    oldHome = h ? h : "";
    // Both variables must be set before tarn_initpaths works out the folders from them.
    setenv("HOME", home.path().c_str(), 1);
    setenv("FVN_DATA", install.path().c_str(), 1);
    tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
    ::testing::internal::CaptureStdout();
    // The program path does not exist, so the install folder has to come from FVN_DATA. The
    // messages about newly created folders are captured to keep them out of the test log.
    tarn_initpaths("/nonexistent/fvn");
    ::testing::internal::GetCapturedStdout();
  }
  void TearDown() override {
    // HOME is put back before the temporary folder members are destroyed.
    setenv("HOME", oldHome.c_str(), 1);
    unsetenv("FVN_DATA");
    ConfigFixture::TearDown();
  }
};

TEST_F(ProfileFixture, LaterProfilesWin) {
  // Each key shows how far it gets: "a" is set here alone, "b" is replaced by the install folder
  // and "c" by the last file.
  home.WriteFile(".tarn/userprofile.txt", "a=home\nb=home\nc=home\nwindowed = yes\n");
  install.WriteFile("userprofile.txt", "b=install\nc=install\n[more]\nd=install\n");
  home.WriteFile(".tarn/fvn/userprofile.txt", "c=prefs\nfullscreen=1\n");
  tarn_loadprofile();
  EXPECT_EQ(Str(tarn_configvalue("a")), "home");
  EXPECT_EQ(Str(tarn_configvalue("b")), "install");
  EXPECT_EQ(Str(tarn_configvalue("c")), "prefs");
  EXPECT_EQ(tarn_getconfig("d", nullptr), 0);         // a later section is not read
  EXPECT_EQ(tarn_getconfig("windowed", nullptr), 0);  // fullscreen removed it
  EXPECT_EQ(Str(tarn_configvalue("missing")), "");    // the default is now empty
}

TEST_F(ProfileFixture, LeadingBlankOfAValueStays) {
  home.WriteFile(".tarn/userprofile.txt", "windowed = yes\n");
  tarn_loadprofile();
  // The value starts right after the equals sign, so the blank belongs to it; the boolean reading
  // skips it.
  EXPECT_EQ(Str(tarn_configvalue("windowed")), " yes");
  EXPECT_EQ(tarn_configbool("windowed"), 1);
}

TEST_F(ProfileFixture, MalformedProfileIsRejectedAlone) {
  home.WriteFile(".tarn/userprofile.txt", "a=home\n");
  // The good line before the broken one shows that a file is taken whole or not at all.
  std::string bad = install.WriteFile("userprofile.txt", "b=install\nbroken line\nc=install\n");
  home.WriteFile(".tarn/fvn/userprofile.txt", "e=prefs\n");
  ::testing::internal::CaptureStderr();
  tarn_loadprofile();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(),
            "Parse error in " + bad + " on line 2: end of line before rvalue\n");
  EXPECT_EQ(Str(tarn_configvalue("a")), "home");
  EXPECT_EQ(tarn_getconfig("b", nullptr), 0);  // nothing of the bad file is taken
  EXPECT_EQ(Str(tarn_configvalue("e")), "prefs");
}

TEST_F(ProfileFixture, MissingProfilesAreSkipped) {
  EXPECT_EQ(tarn_readprofilefile(home.Join("none.txt").c_str()), 0);
  ::testing::internal::CaptureStderr();
  tarn_loadprofile();
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "");
}

TEST_F(ProfileFixture, SaveAndReadBack) {
  tarn_insertconfig("nosound", "1");
  tarn_insertconfig("ipaddress", "10.0.0.5");
  tarn_insertconfig("empty", nullptr);
  // A null path stands for the profile in the preferences folder.
  EXPECT_EQ(tarn_saveprofile(nullptr), 1);
  std::string path = home.Join(".tarn/fvn/userprofile.txt");
  // Keys keep their order of insertion and each value is followed by a blank. That blank is
  // trimmed on reading, so the null value comes back as an empty text.
  EXPECT_EQ(TempDir::ReadFile(path), "nosound=1 \nipaddress=10.0.0.5 \nempty= \n");
  // Emptied first, so that the values checked below can come from the file alone.
  tarn_clearconfig();
  EXPECT_EQ(tarn_readprofilefile(path.c_str()), 1);
  EXPECT_EQ(Str(tarn_configvalue("ipaddress")), "10.0.0.5");
  EXPECT_EQ(Str(tarn_configvalue("empty")), "");
}

}  // namespace
