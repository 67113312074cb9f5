// Command-line options: keys, usage, version, errors and the update tool.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <sys/wait.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/tarn/tarn.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// Drives the command-line parser with made-up command lines and checks the configuration keys,
// output and exit codes that result. Options must be registered before parsing; each one found
// becomes a key of the same name, and the words left over remain available. Options that end the
// process or start a tool are run in a child, so the test program survives and can compare the
// child's output and status. This text is the full help output for the options the fixture
// registers, in order of registration.
const char kUsage[] =
    "\n"
    "Usage: fvn [options]\n"
    "     [-h | --help]           Display this help message\n"
    "     [-v | --version]        Display the game version\n"
    "     [-f | --fullscreen]     Run the game fullscreen\n"
    "     [-w | --windowed]       Run the game in a window\n"
    "     [-s | --nosound]        Do not access the soundcard\n"
    "     [-c | --nocdrom]        Do not access the CD-ROM\n"
    "     [-u | --update]         Run the Tarn auto-update tool\n"
    "     [-q | --tellus]         Run the Tarn Tellus support tool\n"
    "     [-z | --compress]       Compress save games and scenarios\n"
    "\n";

struct OptionsFixture : ::testing::Test {
  // Options and keys are process-wide, so leftovers of an earlier test are cleared first. The game
  // name and version are set here because the version output and the tool arguments contain them.
  void SetUp() override {
    tarn_clearconfig();
    tarn_clearoptions();
    tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
    tarn_registeroptions();
    // The game's own option is added after the common ones, which puts it in the last row of the
    // help text.
    tarn_addoption("compress", 'z', "Compress save games and scenarios", TARN_ARG_NONE);
  }
  void TearDown() override {
    tarn_clearoptions();
    tarn_clearconfig();
  }

  // Parses a command line given as words (the first is the program path).
  void Parse(std::vector<std::string> words, const char* extra = "") {
    // The words are kept in the fixture because argv points into them, and the remaining arguments
    // are read after this function has returned.
    args = std::move(words);
    argv.clear();
    for (std::string& w : args) argv.push_back(w.data());
    // The vector ends with a null pointer as a real argv does, and the count passed on leaves it
    // out.
    argv.push_back(nullptr);
    tarn_parseoptions(static_cast<int>(args.size()), argv.data(), extra);
  }

  std::vector<std::string> args;
  std::vector<char*> argv;
};

TEST_F(OptionsFixture, EveryFormOfWindowedSetsTheKey) {
  for (const char* form : {"-w", "-windowed", "--windowed"}) {
    tarn_clearconfig();
    // Set before each form, to show that the option replaces the opposite key as a direct
    // insertion does.
    tarn_insertconfig("fullscreen", "1");
    Parse({"/games/fvn", form});
    EXPECT_STREQ(tarn_configvalue("windowed"), "1") << form;
    EXPECT_EQ(tarn_getconfig("fullscreen", nullptr), 0) << form;
  }
}

TEST_F(OptionsFixture, OptionsBecomeKeysAndTheRestRemains) {
  // A long name works with one dash too, so "-fullscreen" is a single option and not a group of
  // letters. An option without an argument stores "1".
  Parse({"fvn", "-c", "--nosound", "-z", "-fullscreen", "file1", "file2"});
  EXPECT_STREQ(tarn_configvalue("nocdrom"), "1");  // -c is nocdrom, not a prefix of compress
  EXPECT_STREQ(tarn_configvalue("nosound"), "1");
  EXPECT_STREQ(tarn_configvalue("compress"), "1");
  EXPECT_STREQ(tarn_configvalue("fullscreen"), "1");
  char** rest = tarn_remainingargs();
  ASSERT_NE(rest, nullptr);
  EXPECT_STREQ(rest[0], "file1");
  EXPECT_STREQ(rest[1], "file2");
  // The list is null-terminated and does not begin with the program name.
  EXPECT_EQ(rest[2], nullptr);
}

TEST_F(OptionsFixture, Arguments) {
  tarn_addoption("players", 'p', "Number of players", TARN_ARG_REQUIRED);
  tarn_addoption("name", 'n', "Name", TARN_ARG_OPTIONAL);
  // An argument may be the next word or follow an equals sign.
  Parse({"fvn", "-p", "4", "--name=Ada"});
  EXPECT_STREQ(tarn_configvalue("players"), "4");
  EXPECT_STREQ(tarn_configvalue("name"), "Ada");
  ::testing::internal::CaptureStderr();
  Parse({"fvn", "--name", "-w", "-p"});
  // --name takes "-w" as its argument; -p lacks one.
  EXPECT_EQ(::testing::internal::GetCapturedStderr(), "ERROR: Missing argument for option -p\n");
  EXPECT_STREQ(tarn_configvalue("name"), "-w");
  Parse({"fvn", "-n"});
  // The starting text shows that null is really stored by the call.
  const char* value = "x";
  EXPECT_EQ(tarn_getconfig("name", &value), 1);
  EXPECT_EQ(value, nullptr);  // an optional argument left out clears the key
}

TEST_F(OptionsFixture, HelpVersionAndUnknownOptions) {
  struct Case {
    const char* option;
    int status;
    std::string out;
  } cases[] = {
      {"--help", 0, kUsage},
      {"-h", 0, kUsage},
      {"-help", 0, kUsage},
      {"--version", 0, "Ferrovane 1.54c\nBuilt with glibc-2.1 on x86\n"},
      {"-v", 0, "Ferrovane 1.54c\nBuilt with glibc-2.1 on x86\n"},
      {"--bogus", 1, kUsage},
      {"-x", 1, kUsage},
  };
  // Help, version and unknown options all end the process. An unknown option prints the usage on
  // standard output as well, and differs from a help request by exit status 1.
  for (const Case& c : cases) {
    ChildResult r = RunInChild([&] { Parse({"/usr/games/fvn", c.option}); });
    ASSERT_TRUE(WIFEXITED(r.status)) << c.option;
    EXPECT_EQ(WEXITSTATUS(r.status), c.status) << c.option;
    EXPECT_EQ(r.out, c.out) << c.option;
    EXPECT_EQ(r.err, "") << c.option;
  }
}

TEST_F(OptionsFixture, UsageColumnsAndExtraText) {
  // Removes the common options, so the column width depends on the three added here.
  tarn_clearoptions();
  tarn_addoption("a", 'a', "First", TARN_ARG_NONE);
  // Without a letter the space for it is left blank, so the long names stay aligned.
  tarn_addoption("long-only", 0, "Second", TARN_ARG_NONE);
  // Without a description the line ends right after the bracket, with no padding.
  tarn_addoption("quiet", 'x', nullptr, TARN_ARG_NONE);
  ::testing::internal::CaptureStdout();
  tarn_usage("prog", "Extra words");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(),
            "\nUsage: prog [options]\n"
            "     [-a | --a]             First\n"
            "     [     --long-only]     Second\n"
            "     [-x | --quiet]\n"
            "Extra words\n");
}

TEST_F(OptionsFixture, RegistrationLimits) {
  tarn_registeroptions();  // not twice
  ::testing::internal::CaptureStdout();
  tarn_usage("fvn", "");
  EXPECT_EQ(::testing::internal::GetCapturedStdout(), kUsage);
  // The nine options of the fixture plus o0 to o245 make 255, the most that are kept; o246 and
  // later ones are dropped.
  for (int i = 0; i < 300; ++i) tarn_addoption(("o" + std::to_string(i)).c_str(), 0, nullptr, TARN_ARG_NONE);
  Parse({"fvn", "--o245"});
  EXPECT_STREQ(tarn_configvalue("o245"), "1");
  // A dropped option is unknown to the parser, which ends the process with status 1.
  ChildResult r = RunInChild([&] { Parse({"fvn", "--o246"}); });  // the 256th is not registered
  EXPECT_EQ(WEXITSTATUS(r.status), 1);
}

// The update tool gets the product arguments and the command line without -u.
TEST_F(OptionsFixture, UpdateToolFromTheInstallFolder) {
  TempDir home, install;
  std::string record = install.Join("args.txt");
  std::string tool = install.WriteFile("tarn_update", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + record + "\n");
  chmod(tool.c_str(), 0755);
  ChildResult r = RunInChild([&] {
    setenv("HOME", home.path().c_str(), 1);
    setenv("FVN_DATA", install.path().c_str(), 1);
    // Must follow the two variables, since the install folder found here is where the tool is
    // looked up.
    tarn_initpaths("fvn");
    // All three spellings of the update option are given, because each must be left out of the
    // command line handed to the tool.
    Parse({"/games/fvn", "-w", "-u", "--update", "-update", "--nosound", "map"});
  });
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 0) << r.err;
  std::string prefs = home.Join(".tarn/fvn");
  // The words after "--" are the original command line, program path included. The CD-ROM argument
  // is empty because no such folder was set.
  EXPECT_EQ(TempDir::ReadFile(record), "--product_name\nfvn\n--product_version\n1.54c\n--product_desc\nFerrovane 1.54c\n"
                                       "--product_path\n" + install.path() + "\n--product_prefs\n" + prefs +
                                           "\n--product_cdrom\n\n--\n/games/fvn\n-w\n--nosound\nmap\n");
}

TEST_F(OptionsFixture, ToolsAreNeverSearchedInPath) {
  TempDir home, install, bin;
  std::string marker = bin.Join("ran.txt");
  for (const char* name : {"tarn_update", "tarn_tellus"}) {
    // The tools exist in the PATH folder alone and leave a marker file when run; the install
    // folder stays empty.
    std::string tool = bin.WriteFile(name, "#!/bin/sh\ntouch " + marker + "\n");
    chmod(tool.c_str(), 0755);
  }
  for (const char* option : {"-u", "-q"}) {
    ChildResult r = RunInChild([&] {
      setenv("HOME", home.path().c_str(), 1);
      setenv("FVN_DATA", install.path().c_str(), 1);
      // The folder with the tools comes first in PATH, so a search there would find them. The
      // system folders stay in so that their script could run touch.
      setenv("PATH", (bin.path() + ":/usr/bin:/bin").c_str(), 1);
      tarn_initpaths("fvn");
      Parse({"fvn", option});
    });
    ASSERT_TRUE(WIFEXITED(r.status));
    // Failing to start the tool ends the game with 255 instead of going on without it.
    EXPECT_EQ(WEXITSTATUS(r.status), 255) << option;
    std::string tool = option[1] == 'u' ? "tarn_update" : "tarn_tellus";
    EXPECT_EQ(r.err, "Unable to execute " + tool + " - exiting\n");
  }
  struct stat st;
  // The missing marker shows that neither script ran, whatever the messages say.
  EXPECT_NE(stat(marker.c_str(), &st), 0);
}

}  // namespace
