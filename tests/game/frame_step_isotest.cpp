// The frame step on the fake clock: how real time becomes game minutes, when
// a step runs, when the clock stands still, the client's pacing against the
// grant, the measuring passes, the redraw hold, the bells and the timed
// ambient sounds.
#include <gtest/gtest.h>

#include "engine/image_draw.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "frame_step_fakes.h"
#include "game/frame_step.h"
#include "gui/window_manager.h"
#include "mapview/map_renderer.h"
#include "mapview/viewport.h"
#include "screens/screen_services.h"
#include "sim/command_batch.h"
#include "sim/game_state.h"
#include "support/fake_platform.h"

using namespace stepfakes;

namespace {

class FrameStep : public ::testing::Test {
 protected:
  FakePlatform platform;
  void SetUp() override { Reset(); }
  // The last step and the last clock step both now.
  void MarkStepped() { gLastStepTime = gClockStepTime = platform.now; }
  std::vector<PlayedSound> SoundsNamed(const std::string& prefix) {
    std::vector<PlayedSound> out;
    for (const PlayedSound& s : gLog.sounds)
      if (s.name.rfind(prefix, 0) == 0) out.push_back(s);
    return out;
  }
};

TEST_F(FrameStep, MillisecondsBecomeMinutesAtTheGameSpeed) {
  struct Case {
    i32 speed, ms;
    u32 minutes;
  } cases[] = {{3, 100, 320}, {5, 100, 671}, {1, 2000, 1920}, {10, 1000, 57600}};
  for (const Case& c : cases) {
    Reset();
    gGameState.Speed = c.speed;
    ProcessElapsedTime(c.ms, 0);
    EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{c.minutes}) << "speed " << c.speed << ", " << c.ms << " ms";
  }
  // A paused game animates but gets no minutes; the keep-clock flag keeps it too.
  Reset();
  gGameState.Speed = 0;
  ProcessElapsedTime(100, 0);
  gGameState.Speed = 3;
  ProcessElapsedTime(100, 1);
  EXPECT_TRUE(gLog.clockAdvances.empty());
  EXPECT_EQ(gLog.calendarWalks, 2);
}

TEST_F(FrameStep, AStallCountsOneSecondAndWithoutAGameATenth) {
  MarkStepped();
  platform.Advance(5000);
  GameStep();
  EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{3200});
  EXPECT_EQ(gGameState.FrameMs, 1000);
  EXPECT_EQ(gGameState.ElapsedMs, 1000);

  Reset();
  gGameState.GameExists = 0;
  gScreenMode = SCREEN_SETUP;  // steps run there without a game
  MarkStepped();
  platform.Advance(5000);
  GameStep();
  EXPECT_EQ(gGameState.FrameMs, 100);
  EXPECT_TRUE(gLog.clockAdvances.empty());
}

TEST_F(FrameStep, AStepRunsOnlyWhenMoreThanTheIntervalPassed) {
  MarkStepped();
  platform.Advance(100);
  GameStep();
  EXPECT_EQ(gLog.calendarWalks, 0);
  EXPECT_EQ(gGameState.FrameMs, 0);
  platform.Advance(1);
  GameStep();
  EXPECT_EQ(gLog.calendarWalks, 1);
  EXPECT_EQ(gGameState.FrameMs, 101);
  EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{323});
  // A forced step runs at once; a held one never.
  gForceStep = 1;
  GameStep();
  EXPECT_EQ(gLog.calendarWalks, 2);
  EXPECT_EQ(gForceStep, 0);
  gHoldSteps = 1;
  platform.Advance(500);
  GameStep();
  EXPECT_EQ(gLog.calendarWalks, 2);
}

TEST_F(FrameStep, AModalBoxStopsTheClockInSinglePlayUnlessThePreferenceKeepsItRunning) {
  gModalDepth = 1;
  ProcessElapsedTime(100, 0);
  EXPECT_TRUE(gLog.clockAdvances.empty());
  gPreferences->clockRunsUnderDialogs = 1;
  ProcessElapsedTime(100, 0);
  EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{320});
  // In a session the box does not stop it.
  Reset();
  gModalDepth = 1;
  gHumans = 2;
  gGrant = gGameState.Minute + 1000;
  ProcessElapsedTime(100, 0);
  EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{320});
}

TEST_F(FrameStep, AClientPacesItselfAgainstTheGrant) {
  const i32 second = 3200;  // minutes of one second at speed 3
  struct Case {
    const char* what;
    i32 grantAhead, catchUpAhead;
    u32 minutes;
  } cases[] = {
      {"eleven seconds ahead: jump to the grant", 11 * second, 0, 11 * second},
      {"five seconds ahead: 5/3 of the step", 5 * second - 320, 0, 533},
      {"3.5 seconds ahead: 3.5/3 of the step", 7 * second / 2 - 320, 0, 373},
      {"three seconds ahead: the step as it is", 3 * second - 320, 0, 320},
      {"the catch-up minute holds", 1000, 800, 800},
      {"never past the grant", 100, 0, 100},
      {"never past the grant, catching up either", 400, 500, 400},
  };
  for (const Case& c : cases) {
    Reset();
    gHumans = 2;
    gGameState.Minute = 100000;
    gGrant = 100000 + c.grantAhead;
    gCommandCatchUpMinute = c.catchUpAhead ? 100000 + c.catchUpAhead : 0;
    ProcessElapsedTime(100, 0);
    EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{c.minutes}) << c.what;
    EXPECT_LE(gGameState.Minute, gGrant) << c.what;
  }
  // At the grant a client waits.
  Reset();
  gHumans = 2;
  gGrant = gGameState.Minute = 5000;
  ProcessElapsedTime(100, 0);
  EXPECT_TRUE(gLog.clockAdvances.empty());
}

TEST_F(FrameStep, TheMeasuringPassesFindOnlyImagesWhoseFrameChanged) {
  gImages = {{true, 1, 10, 10}, {false, 1, 100, 100}, {true, 50, 200, 200}};
  ProcessElapsedTime(100, 0);
  EXPECT_EQ(gLog.repaints, 2);
  ASSERT_EQ(gLog.invalidated.size(), 1u);
  EXPECT_EQ(gLog.invalidated[0], (std::vector<i32>{10, 10, 19, 19}));
  EXPECT_EQ(gAnimTick, 1);
  EXPECT_EQ(gPrevAnimTick, 0);
  EXPECT_EQ(gAnimationPass, 0);
  // Less than a tick: no passes; the milliseconds wait for the next tick.
  gLog = Log{};
  ProcessElapsedTime(60, 0);
  EXPECT_EQ(gLog.repaints, 0);
  ProcessElapsedTime(60, 0);
  EXPECT_EQ(gLog.repaints, 2);
  EXPECT_EQ(gAnimTick, 2);
  EXPECT_EQ(gScreenUpdateLock, 0);
}

TEST_F(FrameStep, TheMapTickAdvancesEvery600GameMinutes) {
  gGameState.Minute = 599 - 320;  // the step's 320 minutes cross 600
  ProcessElapsedTime(100, 0);
  EXPECT_EQ(gMapAnimTick, 0);
  ProcessElapsedTime(100, 0);
  EXPECT_EQ(gMapAnimTick, 1);
}

TEST_F(FrameStep, ARedrawHoldKeepsTheClockStillForItsTime) {
  MarkStepped();
  StepForRedraw(3000);
  for (int t = 500; t <= 3000; t += 500) {
    platform.Advance(500);
    GameStep();
  }
  EXPECT_EQ(gLog.calendarWalks, 6);  // the steps ran and animated
  EXPECT_TRUE(gLog.clockAdvances.empty());
  platform.Advance(500);
  GameStep();
  EXPECT_EQ(gLog.clockAdvances.size(), 1u);
}

TEST_F(FrameStep, DialogBellsRingAtTicks15And35OfEvery40) {
  struct Case {
    bool modal, control;
    size_t rings;
  } cases[] = {{true, true, 4}, {false, true, 0}, {true, false, 0}};
  for (const Case& c : cases) {
    Reset();
    gModalDepth = c.modal ? 1 : 0;
    if (c.control) gPresentControls = {505};
    MarkStepped();
    for (int i = 0; i < 80; ++i) {
      platform.Advance(101);
      GameStep();
    }
    const std::vector<PlayedSound> bells = SoundsNamed("bell");
    ASSERT_EQ(bells.size(), c.rings);
    if (c.rings == 4) {
      const char* order[] = {"bella61m.raw", "bellb61m.raw", "bella61m.raw", "bellb61m.raw"};
      for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(bells[i].name, order[i]);
        EXPECT_EQ(bells[i].volume, 70);
      }
    }
  }
}

TEST_F(FrameStep, NoAmbientSoundWithin35SecondsOfAScreenChange) {
  ResetAmbientSoundTimer();
  for (int second = 1; second <= 35; ++second) {
    platform.Advance(1000);
    PlayAmbientSounds();
  }
  EXPECT_TRUE(gLog.sounds.empty());
  platform.Advance(1000);
  PlayAmbientSounds();
  ASSERT_EQ(gLog.sounds.size(), 1u);
  EXPECT_EQ(gLog.sounds[0].name, "hawk_61m.raw");  // zoom 5, January
  EXPECT_EQ(gLog.sounds[0].volume, 40);
}

TEST_F(FrameStep, TheMainScreensAmbientSoundFollowsTheMapAndTheSeason) {
  struct Case {
    i32 zoom, month, farm, jungle, airport;
    const char* name;
    int volume;
  } cases[] = {
      {5, 1, 55, 0, 0, "roost61m.raw", 55},  {4, 1, 55, 0, 0, "hawk_61m.raw", 70},
      {4, 1, 0, 66, 0, "AFRIC61m.raw", 66},  {3, 4, 0, 0, 0, "GEESE61m.raw", 100},
      {3, 10, 0, 0, 1, "flyby61m.raw", 100}, {2, 7, 0, 0, 0, "hawk_61m.raw", 30},
  };
  for (const Case& c : cases) {
    Reset();
    gMainZoom = c.zoom;
    gGameState.Date.month = static_cast<u8>(c.month);
    gFarmSoundVolume = c.farm;
    gJungleSoundVolume = c.jungle;
    gAirportNearby = c.airport;
    ResetAmbientSoundTimer();
    platform.Advance(36000);
    PlayAmbientSounds();
    ASSERT_EQ(gLog.sounds.size(), 1u) << c.name;
    EXPECT_EQ(gLog.sounds[0].name, c.name);
    EXPECT_EQ(gLog.sounds[0].volume, c.volume) << c.name;
  }
  // Zoomed out to the far levels nothing plays.
  Reset();
  gMainZoom = 7;
  ResetAmbientSoundTimer();
  platform.Advance(36000);
  PlayAmbientSounds();
  EXPECT_TRUE(gLog.sounds.empty());
}

TEST_F(FrameStep, TheCampaignPigeonFadesWithTheScrollDistance) {
  struct Case {
    i32 scroll;
    int volume;
  } cases[] = {{701, 100}, {701 + 512, 90}, {701 - 513, 80}, {2047, 64}, {701 + 20000, 25}};
  for (const Case& c : cases) {
    Reset();
    gScreenMode = SCREEN_CAMPAIGN;
    gCampaignScroll = c.scroll;
    ResetAmbientSoundTimer();
    platform.Advance(36000);
    PlayAmbientSounds();
    ASSERT_EQ(gLog.sounds.size(), 1u) << c.scroll;
    EXPECT_EQ(gLog.sounds[0].name, "pigeo61m.raw");
    EXPECT_EQ(gLog.sounds[0].volume, c.volume) << c.scroll;
    // The next one waits 30 s longer.
    platform.Advance(65000);
    PlayAmbientSounds();
    EXPECT_EQ(gLog.sounds.size(), 1u);
  }
  Reset();
  gScreenMode = SCREEN_CAMPAIGN;
  gCampaignState = 1;
  ResetAmbientSoundTimer();
  platform.Advance(36000);
  PlayAmbientSounds();
  EXPECT_TRUE(gLog.sounds.empty());
}

TEST_F(FrameStep, TheFrameRateShowsNothingUntilTimeHasPassed) {
  gPreferences->showFrameRate = 1;
  for (int i = 0; i < 40; ++i) UpdateFrameRate();
  gLog.debugTexts.clear();
  for (int i = 0; i < 40; ++i) UpdateFrameRate();
  EXPECT_TRUE(gLog.debugTexts.empty());
  platform.Advance(1000);
  gGameState.ElapsedMs += 500;
  for (int i = 0; i < 10; ++i) UpdateFrameRate();
  ASSERT_EQ(gLog.debugTexts.size(), 1u);
  EXPECT_EQ(gLog.debugTexts[0], "30.0 frames, 500.0 ms");
}

}  // namespace

TEST_F(FrameStep, TheClockRunsDayEndByDayEndAndAWaitingPressStopsIt) {
  // A second at full speed, from 10:00: to the first midnight, whole days,
  // the rest; the same minutes as one call.
  Reset();
  gGameState.Speed = 10;
  gGameState.Date.hour = 10;
  ProcessElapsedTime(1000, 0);
  ASSERT_EQ(gLog.clockSlices.size(), 41u);
  EXPECT_EQ(gLog.clockSlices.front(), 840u);
  for (size_t i = 1; i + 1 < gLog.clockSlices.size(); ++i) EXPECT_EQ(gLog.clockSlices[i], 1440u) << i;
  EXPECT_EQ(gLog.clockSlices.back(), 600u);
  EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{57600});
  EXPECT_EQ(gLog.screenUpdates, 1);
  // A press (or a speed key) that comes before the third slice ends the
  // step's clock there, and the screen keeps the frame the press answers.
  Reset();
  gGameState.Speed = 10;
  gGameState.Date.hour = 10;
  gPressBeforeSlice = 2;
  ProcessElapsedTime(1000, 0);
  EXPECT_EQ(gLog.clockSlices, (std::vector<u32>{840, 1440}));
  EXPECT_EQ(gLog.screenUpdates, 0);
  // One waiting before the step: no minute at all.
  Reset();
  gPressBeforeSlice = 0;
  ProcessElapsedTime(100, 0);
  EXPECT_TRUE(gLog.clockSlices.empty());
  // In a session the host's grants pace the clock: no press stops it.
  Reset();
  gHumans = 2;
  gGrant = gGameState.Minute + 320;
  gPressBeforeSlice = 0;
  ProcessElapsedTime(100, 0);
  EXPECT_EQ(gLog.clockAdvances, std::vector<u32>{320});
}
