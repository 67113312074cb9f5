// The movie windows on the game started over the sample set, whose movies the
// project's movie writer made: windowed movies and their closing, the loop
// movie, refusals, full-screen movies on a windowed and on a full-screen
// display (the mode changes recorded through a wrapped ChangeDisplayMode),
// and the border around a full-screen movie.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "display_settings.h"
#include "engine/engine_state.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "gui/movie_player.h"
#include "gui/window_manager.h"
#include "motlex/motlex.h"
#include "screens/movie_windows.h"
#include "support/screen_support.h"

static std::vector<std::string> gModeCalls;
extern "C" int __wrap__Z17ChangeDisplayModeiii(int depth, int mode, int fallBack) {
  gModeCalls.push_back(std::to_string(depth) + " " + std::to_string(mode) + " " + std::to_string(fallBack));
  return 1;
}

namespace {

FakePlatform* gClock = nullptr;
u32 MovieTicks() { return gClock->now; }
void MovieDelay(u32 ms) { gClock->Advance(ms ? ms : 1); }
void Nothing() {}
const MotlexPlatform kMovieClock = {MovieTicks, MovieDelay, Nothing, Nothing};

// What the `after` procedure saw: how often it ran and whether the movie's window was still there.
i32 gAfterCalls = 0;
bool gWindowAtAfter = false;
void After() {
  ++gAfterCalls;
  gWindowAtAfter = gMovieWindow != nullptr && FindControl(MOVIE_PLAYER_CONTROL) != nullptr;
}

class MovieWindowsTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    gClock = &platform;
    MOTLEX_setplatform(&kMovieClock);
    gModeCalls.clear();
    gAfterCalls = 0;
    gWindowAtAfter = false;
    savedMode = gDisplaySettings ? gDisplaySettings->screenMode : 0;
  }
  void TearDown() override {
    if (gMovieWindow) {
      gMovieFinished = 1;
      CloseFinishedMovieWindow();
    }
    if (gDisplaySettings) gDisplaySettings->screenMode = savedMode;
    MOTLEX_setplatform(nullptr);
    ScreenTest::TearDown();
  }
  static MoviePlayer* Player() { return dynamic_cast<MoviePlayer*>(FindControl(MOVIE_PLAYER_CONTROL)); }
  // Steps the windowed movie until it reports its end; false when it never does.
  bool PlayToTheEnd(i32 mostSteps) {
    for (i32 k = 0; k < mostSteps && !gMovieFinished; ++k) {
      MoviePlayer* player = Player();
      if (!player) return false;
      lastStep = platform.now;
      player->Step(1);
      platform.Advance(50);
    }
    return gMovieFinished != 0;
  }
  i32 savedMode = 0;
  u32 lastStep = 0;  // the clock at the last step
};

TEST_F(MovieWindowsTest, AWindowedMoviePlaysUnderTheGameAndItsWindowGoesAfterItsEnd) {
  ASSERT_EQ(gMovieActive, 0);
  EXPECT_EQ(PlayMovie(10, nullptr), 1);
  EXPECT_EQ(gMovieActive, 1);
  EXPECT_EQ(gMovieNumber, 10);
  ASSERT_NE(gMovieWindow, nullptr);
  ASSERT_NE(Player(), nullptr);
  EXPECT_NE(Player()->movie, nullptr);
  Window* window = gMovieWindow;
  // A second movie is refused and changes nothing.
  EXPECT_EQ(PlayMovie(11, nullptr), 0);
  EXPECT_EQ(gMovieNumber, 10);
  EXPECT_EQ(gMovieActive, 1);
  EXPECT_EQ(gMovieWindow, window);
  CloseFinishedMovieWindow();
  EXPECT_EQ(gMovieWindow, window);  // still playing
  ASSERT_TRUE(PlayToTheEnd(1000));
  EXPECT_EQ(gMovieEndTime, lastStep);
  EXPECT_EQ(gMovieWindow, window);  // until the next message
  CloseFinishedMovieWindow();
  EXPECT_EQ(gMovieWindow, nullptr);
  EXPECT_EQ(Player(), nullptr);
  EXPECT_EQ(gMovieActive, 0);
  EXPECT_EQ(gMovieNumber, -1);
  EXPECT_EQ(PlayMovie(11, nullptr), 1);  // the next one may play
}

TEST_F(MovieWindowsTest, TheLoopMovieStaysUntilACallerStopsIt) {
  EXPECT_EQ(PlayMovie(62, nullptr), 1);
  EXPECT_FALSE(PlayToTheEnd(400));  // 20 s of a half-second movie
  CloseFinishedMovieWindow();
  ASSERT_NE(gMovieWindow, nullptr);
  gMovieFinished = 1;
  CloseFinishedMovieWindow();
  EXPECT_EQ(gMovieWindow, nullptr);
  EXPECT_EQ(gMovieActive, 0);
}

TEST_F(MovieWindowsTest, ANumberOutsideTheTableChangesNothing) {
  for (const i32 n : {-1, 0, 105, 100000}) {
    EXPECT_EQ(PlayMovie(n, &After), 0) << n;
    EXPECT_EQ(gMovieActive, 0);
    EXPECT_EQ(gMovieNumber, -1);
    EXPECT_EQ(gMovieWindow, nullptr);
  }
  EXPECT_EQ(gAfterCalls, 0);
}

TEST_F(MovieWindowsTest, AFullScreenMovieEndsOnAKeyCallsAfterOnceAndSwitchesAFullScreenDisplay) {
  const struct {
    i32 screenMode;
    std::vector<std::string> modeCalls;
  } kCases[] = {{SCREEN_MODE_WINDOW, {}}, {SCREEN_MODE_1024, {"1 3 1", "0 1 1"}}};
  for (const auto& c : kCases) {
    SCOPED_TRACE(c.screenMode);
    gDisplaySettings->screenMode = c.screenMode;
    gDisplaySettings->eightBit = 0;
    gModeCalls.clear();
    gAfterCalls = 0;
    const i32 lock = gScreenUpdateLock;
    platform.PushKey(true, SDLK_SPACE);
    EXPECT_EQ(PlayMovie(12, &After), 1);
    EXPECT_EQ(gAfterCalls, 1);
    EXPECT_TRUE(gWindowAtAfter);
    EXPECT_EQ(gModeCalls, c.modeCalls);
    EXPECT_EQ(gMovieActive, 0);
    EXPECT_EQ(gMovieNumber, -1);
    EXPECT_EQ(gMovieFinished, 1);
    EXPECT_EQ(gMovieWindow, nullptr);
    EXPECT_EQ(gScreenUpdateLock, lock);
  }
}

TEST_F(MovieWindowsTest, TheBorderClearsAroundTheMovieOnlyOnAWideScreenAndNotWhenMeasuring) {
  ASSERT_EQ(gScreen.width, 1024);
  auto fill = [] {
    auto* pixels = static_cast<u16*>(gScreen.pixels);
    for (i32 i = 0; i < gScreen.width * gScreen.height; ++i) pixels[i] = 0x1234;
  };
  auto at = [](i32 x, i32 y) { return static_cast<const u16*>(gScreen.pixels)[y * gScreen.width + x]; };
  const struct {
    i32 x, y;
    bool cleared;
  } kPoints[] = {{0, 0, true},      {1023, 143, true}, {0, 767, true},      {1023, 623, true},   {191, 300, true},
                 {831, 300, true},  {512, 384, false}, {192, 144, false},   {830, 622, false}};
  fill();
  PaintMovieBorder(MOVIE_BORDER_CONTROL, -1, 0, -1, 0, 0, 1024, 768, 0);
  for (const auto& p : kPoints) EXPECT_EQ(at(p.x, p.y) == 0, p.cleared) << p.x << "," << p.y;

  fill();
  gMeasureOnly = 1;
  PaintMovieBorder(MOVIE_BORDER_CONTROL, -1, 0, -1, 0, 0, 1024, 768, 0);
  gMeasureOnly = 0;
  gAnimationPass = 1;
  PaintMovieBorder(MOVIE_BORDER_CONTROL, -1, 0, -1, 0, 0, 1024, 768, 0);
  gAnimationPass = 0;
  const i32 width = gScreen.width;
  gScreen.width = 800;
  PaintMovieBorder(MOVIE_BORDER_CONTROL, -1, 0, -1, 0, 0, 1024, 768, 0);
  gScreen.width = width;
  EXPECT_EQ(at(0, 0), 0x1234);
  EXPECT_EQ(at(900, 300), 0x1234);
}

}  // namespace
