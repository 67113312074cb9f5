// The engine core: counted start and stop, fatal exit, display settings,
// machine information and waits.
#include <gtest/gtest.h>
#include <sys/sysinfo.h>
#include <unistd.h>

#include <cstdio>
#include <cstring>
#include <set>
#include <string>

#include "engine/engine_core.h"
#include "engine/language.h"
#include "game/game_main.h"
#include "startup_fakes.h"
#include "support/death_test.h"
#include "support/fake_platform.h"

namespace {

class EngineCoreTest : public ::testing::Test {
 protected:
  void SetUp() override { fakes::Reset(); }
  void TearDown() override { fakes::Reset(); }
};

// Only the first of three starts and the last of three stops may log work. Whole lists are
// compared, so a repeated, missing or reordered step fails too.
TEST_F(EngineCoreTest, FirstStartAndLastStopDoTheWork) {
  EngineInit();
  EngineInit();
  EngineInit();
  EXPECT_EQ(gEngineCount, 3);
  EXPECT_EQ(gExitHook, &EngineShutdown);
  ASSERT_NE(gDisplaySettings, nullptr);
  std::vector<std::string> starts = {"OpenDataPacks", "LogDesktopInfo", "InitDisplay(1)", "OpenCdAudio", "OpenSound"};
  EXPECT_EQ(fakes::calls, starts);

  // Clearing the log leaves it to the stops alone. Two of them take the count from 3 to 1, which
  // must keep the display settings.
  fakes::calls.clear();
  EngineShutdown();
  EngineShutdown();
  EXPECT_TRUE(fakes::calls.empty());
  EXPECT_NE(gDisplaySettings, nullptr);
  EngineShutdown();
  std::vector<std::string> stops = {"CloseDisplay", "CloseCdAudio", "CloseSound", "CloseDataPacks", "CloseAllFileSlots"};
  EXPECT_EQ(fakes::calls, stops);
  EXPECT_EQ(gDisplaySettings, nullptr);
  EXPECT_EQ(gEngineCount, 0);
  fakes::calls.clear();
  EngineShutdown();  // an unpaired stop does nothing
  EXPECT_TRUE(fakes::calls.empty());
}

// Each pass resets the settings and copies them out. A constant id would leave the set with one
// entry instead of 50.
TEST_F(EngineCoreTest, DisplaySettingsDefaultsAndInstallationIds) {
  std::set<u32> ids;
  for (int i = 0; i < 50; ++i) {
    ResetDisplaySettings();
    DisplaySettings d = *gDisplaySettings;
    EXPECT_EQ(d.valid, 1);
    EXPECT_EQ(d.flags, 1);
    EXPECT_EQ(d.windowX, 10);
    EXPECT_EQ(d.windowY, 10);
    EXPECT_EQ(d.windowWidth, 1024);
    EXPECT_EQ(d.windowHeight, 768);
    EXPECT_EQ(d.screenMode, 1);
    EXPECT_EQ(d.eightBit, 0);
    EXPECT_EQ(d.debugSwitch | d.debugTextLayout | d.debugNoTimeouts | d.debugSynch, 0);
    EXPECT_EQ(d.cdVolume, -1);
    EXPECT_EQ(d.effectsVolume, 50);
    EXPECT_EQ(d.pixelFormatOverride, 0);
    EXPECT_NE(d.installationId, 0u);
    ids.insert(d.installationId);
  }
  // Ids from the system's random source do not repeat.
  EXPECT_EQ(ids.size(), 50u);
}

// If the nested call ended the process, the second line would be missing; if it ran the hook
// again, the first would appear twice.
void CountingExitHook() {
  fprintf(stderr, "[exit hook]\n");
  FatalExit("nested");  // a fatal exit raised by the shutdown returns to it
  fprintf(stderr, "[hook done]\n");
}

// The pattern is anchored at both ends, so the text of the hook's own nested call must not be
// printed.
TEST_F(EngineCoreTest, FatalExitWithATextPrintsOneLineRunsTheHookOnceAndFails) {
  EXPECT_EXIT_PRINTING(
      {
        gExitHook = CountingExitHook;
        FatalExit("boom");
      },
      1, "^Fatal Error: boom\n\\[exit hook\\]\n\\[hook done\\]\n$");
}

// A null text means a normal quit: status 0 and no heading, yet the hook still runs.
TEST_F(EngineCoreTest, QuittingPrintsNothingAndSucceeds) {
  EXPECT_EXIT_PRINTING(
      {
        gExitHook = CountingExitHook;
        FatalExit(nullptr);
      },
      0, "^\\[exit hook\\]\n\\[hook done\\]\n$");
}

TEST_F(EngineCoreTest, FatalExitUsesTheLanguageHeadingAndCutsLongTexts) {
  fakes::texts[2938] = "Schwerer Fehler";
  // Of 2000 characters 767 must survive. The heading does not count towards them, and the newline
  // expected after the last x makes a 768th fail the match.
  std::string longText(2000, 'x');
  std::string expected = "^Schwerer Fehler: " + std::string(767, 'x') + "\n$";
  EXPECT_EXIT_PRINTING(FatalExit(longText.c_str()), 1, expected);
}

// Before the language module installs its lookup the fatal exit prints its
// own English texts.
TEST_F(EngineCoreTest, WithoutTheTextLookupTheBuiltInTextsArePrinted) {
  // Both texts are set first, so the English output shows that a null hook bypasses them rather
  // than finding nothing.
  fakes::texts[2938] = "Schwerer Fehler";
  fakes::texts[2939] = "Datei %1 fehlt";
  gFatalTextHook = nullptr;
  EXPECT_EXIT_PRINTING(FatalCannotOpen("/no/such/file"), 1, "^Fatal Error: Could not open file '/no/such/file'\n$");
  gFatalTextHook = GetText;
  EXPECT_EXIT_PRINTING(FatalCannotOpen("/no/such/file"), 1, "^Schwerer Fehler: Datei /no/such/file fehlt\n$");
}

TEST_F(EngineCoreTest, FatalCannotOpenNamesThePath) {
  fakes::texts[2939] = "Could not open file '%1'";
  EXPECT_EXIT_PRINTING(FatalCannotOpen("/no/such/file"), 1, "^Fatal Error: Could not open file '/no/such/file'\n$");
}

TEST_F(EngineCoreTest, MachineInformationComesFromTheKernel) {
  int mhz = 0, mb = 0;
  GetMachineInfo(&mhz, &mb);
  EXPECT_GT(mhz, 0);
  struct sysinfo info;
  ASSERT_EQ(sysinfo(&info), 0);
  // The kernel counts RAM in units of mem_unit bytes. Widening before the multiplication avoids
  // overflow where totalram is 32 bits wide; 2097152 units of 4096 bytes, for example, give 8192
  // MB.
  long long expected = (static_cast<long long>(info.totalram) * info.mem_unit) >> 20;
  EXPECT_EQ(mb, expected);
  EXPECT_EQ(GetMemorySizeMb(), expected);
  EXPECT_GT(mb, 64);  // not the size of some file
}

int gIdleCalls = 0;
void CountIdle() { ++gIdleCalls; }

TEST_F(EngineCoreTest, WaitUntilRunsTheIdleHookAndPumpsUntilTheTick) {
  FakePlatform platform;
  platform.appState = 0;  // an inactive window sleeps 100 ms per idle pump
  gIdleHook = CountIdle;
  gIdleCalls = 0;
  // With 100 ms sleeps the clock moves on by 100, 200 and then 300 ms, so a target 250 ms ahead
  // takes three idle calls and is overshot by 50 ms.
  int target = static_cast<int>(platform.now + 250);
  int end = WaitUntil(target);
  EXPECT_GE(end, target);
  EXPECT_EQ(gIdleCalls, 3);
  EXPECT_EQ(platform.slept, 300u);
  // A tick in the past returns at once.
  gIdleCalls = 0;
  EXPECT_EQ(WaitUntil(target), static_cast<int>(platform.now));
  EXPECT_EQ(gIdleCalls, 0);
}

}  // namespace
