// Start-up: the crash handler and the support tool, privileges, game
// information and the configured own address.
#include <arpa/inet.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <sstream>
#include <string>

#include "engine/tarn/tarn.h"
#include "support/child_process.h"
#include "support/temp_dir.h"

namespace {

// The text expected ahead of the stack dump; its second line joins the name and version that
// Crash() passes to tarn_setgameinfo, so these must change together.
const char kCrashHead[] = "\nBUG! (Segmentation Fault)  Going down hard...\nFerrovane 1.54c\nBuilt with glibc-2.1 on x86\n";
const char kAbortText[] = "\nBUG!  Exception triggered, cleaning up.\nFerrovane 1.54c\nBuilt with glibc-2.1 on x86\n";

// The head lines, "Stack dump:", "{", one "\t0x<hex>" line per frame, "}".
bool IsCrashTrace(const std::string& trace) {
  std::string head = std::string(kCrashHead) + "Stack dump:\n{\n";
  // The two extra characters are the closing "}\n". Without this check a trace that ends right
  // after the head would make the frame length below wrap around.
  if (trace.compare(0, head.size(), head) != 0 || trace.size() < head.size() + 2) return false;
  if (trace.compare(trace.size() - 2, 2, "}\n") != 0) return false;
  std::istringstream frames(trace.substr(head.size(), trace.size() - head.size() - 2));
  std::string line;
  int count = 0;
  while (std::getline(frames, line)) {
    // Four characters are the prefix plus at least one digit: "\t0x8048abc" passes, a bare "\t0x"
    // does not.
    if (line.size() < 4 || line.compare(0, 3, "\t0x") != 0) return false;
    if (line.find_first_not_of("0123456789abcdef", 3) != std::string::npos) return false;
    ++count;
  }
  // A dump with no frames between its braces fails.
  return count > 0;
}

struct CrashFixture : ::testing::Test {
  TempDir home, install;
  std::string record;

  // Installs a shell script in place of the support tool, which writes each argument on a line of
  // its own. The record path becomes part of the script's text, so it must be set first.
  void AddTellus() {
    record = install.Join("tellus-args.txt");
    std::string tool = install.WriteFile("tarn_tellus", "#!/bin/sh\nprintf '%s\\n' \"$@\" > " + record + "\n");
    chmod(tool.c_str(), 0755);
  }

  // Starts a child that runs the start-up and waits; sends it the signal.
  int Crash(int sig, std::string* err) {
    ChildProcess child([&] {
      // Fixes the mask so that the 0644 check on the trace file does not depend on the tester's
      // shell.
      umask(022);
      setenv("HOME", home.path().c_str(), 1);
      setenv("FVN_DATA", install.path().c_str(), 1);
      tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
      char program[] = "/games/fvn";
      char* argv[] = {program, nullptr};
      tarn_startup(1, argv);
      // Comes after the start-up, because a signal sent before the handler is in place would kill
      // the child by its default action.
      ChildProcess::SignalReady();
      // pause() returns once a handler has returned, so the loop leaves it to the crash handler to
      // end the child.
      for (;;) pause();
    });
    EXPECT_TRUE(child.WaitReady());
    kill(child.pid(), sig);
    int status = child.Wait();
    *err = child.err;
    return status;
  }

  std::string TracePath() const { return home.Join(".tarn/fvn/stack-trace.txt"); }
  // The empty line after --product_cdrom is an empty argument, which the script still prints as a
  // line.
  std::string ToolArgs() const {
    return "--product_name\nfvn\n--product_version\n1.54c\n--product_desc\nFerrovane 1.54c\n--product_path\n" +
           install.path() + "\n--product_prefs\n" + home.Join(".tarn/fvn") + "\n--product_cdrom\n\n--stack_trace\n" +
           TracePath() + "\n";
  }
};

TEST_F(CrashFixture, SegmentationFaultHandsTheTraceToTheSupportTool) {
  AddTellus();
  std::string err;
  int status = Crash(SIGSEGV, &err);
  ASSERT_TRUE(WIFEXITED(status));
  EXPECT_EQ(WEXITSTATUS(status), 0);  // the tool's own status: it replaced the process
  std::string trace = TempDir::ReadFile(TracePath());
  EXPECT_TRUE(IsCrashTrace(trace)) << trace;
  EXPECT_EQ(err, trace);  // the same lines on stderr
  struct stat st;
  ASSERT_EQ(stat(TracePath().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0644u);
  EXPECT_EQ(TempDir::ReadFile(record), ToolArgs());
}

TEST_F(CrashFixture, OtherSignals) {
  // SIGHUP and SIGQUIT end with their own numbers, 1 and 3, even with the tool installed. SIGABRT
  // hands over to it: status 0 from the script, or 255 and an extra line on stderr when there is
  // none.
  struct Case {
    int sig;
    bool tool;
    int status;
    std::string trace;
    std::string err;  // after the trace lines
  } cases[] = {
      {SIGHUP, true, 1, "\nHangup signal caught, cleaning up.\n", ""},
      {SIGQUIT, true, 3, "\nInterrupt signal caught, cleaning up.\n", ""},
      {SIGABRT, true, 0, kAbortText, ""},
      {SIGABRT, false, 255, kAbortText, "Unable to execute tarn_tellus - exiting\n"},
  };
  for (const Case& c : cases) {
    // The cases share both folders, so the previous tool and its record must go before this case
    // decides whether to install one.
    unlink(install.Join("tarn_tellus").c_str());
    unlink(install.Join("tellus-args.txt").c_str());
    if (c.tool) AddTellus();
    std::string err;
    int status = Crash(c.sig, &err);
    ASSERT_TRUE(WIFEXITED(status)) << c.sig;
    EXPECT_EQ(WEXITSTATUS(status), c.status) << c.sig;
    // The trace file is not removed between cases, so an exact match also shows that the earlier
    // text was replaced.
    EXPECT_EQ(TempDir::ReadFile(TracePath()), c.trace) << c.sig;
    EXPECT_EQ(err, c.trace + c.err) << c.sig;
    bool toolRan = !TempDir::ReadFile(install.Join("tellus-args.txt")).empty();
    EXPECT_EQ(toolRan, c.tool && c.sig == SIGABRT) << c.sig;
  }
}

TEST_F(CrashFixture, UnknownSignalAndNoPreferencesFolder) {
  // Before the folders are known the report goes to stderr only.
  ChildResult r = RunInChild([] {
    // tarn_startup is left out on purpose: it is the handler's state without folders that is
    // tested.
    tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
    tarn_installcrashhandler();
    tarn_crashhandler(SIGUSR1);
  });
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), SIGUSR1);
  EXPECT_EQ(r.err, "\nUnknown signal (" + std::to_string(SIGUSR1) + ") caught, cleaning up.\n");
}

// A set-user-id start: real user 65534, effective and saved root.
TEST(TarnPrivileges, DroppedForGood) {
  if (geteuid() != 0) GTEST_SKIP() << "needs root to play a set-user-id start";
  ChildResult r = RunInChild([] {
    // Status 3 tells a failed set-up apart from the 0 expected below.
    if (setresgid(65534, 0, 0) != 0 || setresuid(65534, 0, 0) != 0) _exit(3);
    tarn_dropprivileges();
    uid_t ru, eu, su;
    gid_t rg, eg, sg;
    getresuid(&ru, &eu, &su);
    getresgid(&rg, &eg, &sg);
    fprintf(stderr, "%u %u %u %u %u %u|", ru, eu, su, rg, eg, sg);
    tarn_regainprivileges();
    // A process without privileges can switch only to its real or saved id, so the -1 shows that
    // the saved root id is gone too.
    fprintf(stderr, "%u %d|", geteuid(), setuid(0));
    tarn_dropprivileges();
    fprintf(stderr, "%u", geteuid());
  });
  ASSERT_TRUE(WIFEXITED(r.status));
  EXPECT_EQ(WEXITSTATUS(r.status), 0);
  EXPECT_EQ(r.err, "65534 65534 65534 65534 65534 65534|65534 -1|65534");
}

TEST(TarnGameInfo, Texts) {
  tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
  EXPECT_STREQ(tarn_getshortname(), "fvn");
  EXPECT_STREQ(tarn_getversion(), "1.54c");
  EXPECT_STREQ(tarn_getdescription(), "Ferrovane 1.54c");
  EXPECT_STREQ(tarn_getarch(), "x86");
  std::string longName(300, 'n');
  tarn_setgameinfo(longName.c_str(), "1", "D");
  EXPECT_EQ(strlen(tarn_getshortname()), 100u);
}

TEST(TarnIpAddress, ConfiguredKeyWins) {
  // The configuration outlives a test, so it is cleared both before and after.
  tarn_clearconfig();
  tarn_insertconfig("ipaddress", " 10.0.0.5");  // as a profile line "ipaddress = 10.0.0.5" gives it
  EXPECT_EQ(tarn_ipaddress(), inet_addr("10.0.0.5"));
  tarn_insertconfig("ipaddress", "not an address");
  u32 found = tarn_ipaddress();
  // All bits set means no address was found, which is accepted because the test machine may have
  // no network.
  if (found != 0xFFFFFFFFu) {
    u32 host = ntohl(found);
    EXPECT_NE(host >> 24, 127u);
    EXPECT_NE(host, 0u);
  }
  u32 listed = tarn_scanifconfig();
  if (listed != 0xFFFFFFFFu) {
    EXPECT_NE(ntohl(listed) >> 24, 127u);
  }
  tarn_clearconfig();
}

}  // namespace
