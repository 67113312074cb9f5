// The start-up picture: shown as the screen's backdrop, held until a key or
// mouse button or 5000 ms on the fake clock.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>

#include "engine/sound.h"
#include "sound_fakes.h"
#include "support/fake_platform.h"

namespace {

// Each test gets a fresh FakePlatform, so the queue and the slept total start empty. Events must
// be queued before ShowSplash is called, because it returns only once its wait is over.
class SplashTest : public ::testing::Test {
 protected:
  void SetUp() override {
    soundfakes::Reset();
    // SDL picks its video driver inside SDL_Init, so the variable has to be set first; the dummy
    // driver needs no display.
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
  }
  void TearDown() override { SDL_Quit(); }
  FakePlatform platform;
};

TEST_F(SplashTest, ShowsThePictureFromTheDataFolder) {
  platform.PushKey(true, SDLK_SPACE);
  ShowSplash();
  ASSERT_EQ(soundfakes::shownBackdrops.size(), 1u);
  EXPECT_EQ(soundfakes::shownBackdrops[0], "/install/splash.bmp");
}

TEST_F(SplashTest, WithoutThePictureReturnsAtOnce) {
  // The backdrop call is still recorded when it answers 0, hence one entry below but no sleep.
  soundfakes::backdropResult = 0;
  ShowSplash();
  EXPECT_EQ(platform.slept, 0u);
  EXPECT_EQ(soundfakes::shownBackdrops.size(), 1u);
}

TEST_F(SplashTest, WaitsFiveSecondsInTenMillisecondSteps) {
  ShowSplash();
  EXPECT_EQ(platform.slept, 5000u);
  // 5000 ms in steps of 10 ms makes 500 sleeps.
  EXPECT_EQ(platform.sleeps, 500);
  EXPECT_EQ(platform.lastSleep, 10u);
}

TEST_F(SplashTest, KeyOrButtonPressEndsItOtherEventsDoNot) {
  struct Case {
    const char* what;
    void (*push)(FakePlatform&);
    bool ends;
  } cases[] = {
      {"key down", [](FakePlatform& p) { p.PushKey(true, SDLK_a); }, true},
      {"button down", [](FakePlatform& p) { p.PushMouseButton(true, 1, 5, 5); }, true},
      {"key up", [](FakePlatform& p) { p.PushKey(false, SDLK_a); }, false},
      {"button up", [](FakePlatform& p) { p.PushMouseButton(false, 1, 5, 5); }, false},
      {"motion", [](FakePlatform& p) { p.PushMotion(3, 4); }, false},
  };
  for (const Case& c : cases) {
    // The slept total adds up across calls, and releases and motion stay queued after a run, so
    // both are cleared before each case.
    platform.slept = 0;
    platform.events.clear();
    c.push(platform);
    ShowSplash();
    EXPECT_EQ(platform.slept, c.ends ? 0u : 5000u) << c.what;
  }
}

TEST_F(SplashTest, EventsOtherThanPressesStayQueuedForTheMainLoop) {
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  platform.PushMotion(3, 4);
  platform.Push(quit);
  platform.PushKey(false, SDLK_a);
  ShowSplash();  // runs its five seconds
  // The whole queue was read during the wait and put back in its old order.
  ASSERT_EQ(platform.events.size(), 3u);
  EXPECT_EQ(platform.events[0].type, SDL_MOUSEMOTION);
  EXPECT_EQ(platform.events[1].type, SDL_QUIT);
  EXPECT_EQ(platform.events[2].type, SDL_KEYUP);

  // A press ends it; what came before the press is kept, what follows is not read.
  platform.events.clear();
  platform.Push(quit);
  platform.PushKey(true, SDLK_a);
  platform.PushMotion(5, 6);
  ShowSplash();
  EXPECT_EQ(platform.slept, 5000u);  // only the first call slept
  ASSERT_EQ(platform.events.size(), 2u);
  // The motion was never read and stays at the front; the quit event was read before the press and
  // went back behind it, so the two swap places.
  EXPECT_EQ(platform.events[0].type, SDL_MOUSEMOTION);
  EXPECT_EQ(platform.events[1].type, SDL_QUIT);
}

}  // namespace
