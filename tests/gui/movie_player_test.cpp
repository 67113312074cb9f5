// The movie player control on movies made by the movie writer, on the fake
// clock, with a recording display and a recording audio device: windowed
// movies advance only when drawn or stepped and end once; a kept last frame;
// the looping entry; what ends a movie at once; the sound hand-over; and the
// full-screen loop ended by a key or a window close.
#include <gtest/gtest.h>

#include <cstring>
#include <vector>

#include "engine/engine_state.h"
#include "engine/sound.h"
#include "engine/tarn/tarn_config.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/tarn/tarn_startup.h"
#include "gui/gui_fixture.h"
#include "gui/messages.h"
#include "gui/movie_player.h"
#include "motlex/motlex.h"
#include "support/temp_dir.h"
#include "tools/movie_writer/movie_writer.h"

namespace {

using guitest::GuiTest;

// The recording audio device: what was opened and closed; an open device
// plays the movie's ring whenever the movie reader sleeps.
struct AudioLog {
  std::vector<SDL_AudioSpec> opens;
  int closes = 0;
  bool failOpen = false;
  bool open = false;
  SDL_AudioSpec wanted = {};
};
AudioLog* gAudio = nullptr;
FakePlatform* gClock = nullptr;

int AudioOpen(SDL_AudioSpec* desired) {
  gAudio->opens.push_back(*desired);
  if (gAudio->failOpen) return -1;
  gAudio->open = true;
  gAudio->wanted = *desired;
  return 0;
}
void AudioClose() {
  ++gAudio->closes;
  gAudio->open = false;
}
void AudioNothing() {}
void AudioPause(int) {}
const char* AudioError() { return "no device"; }
const SoundDeviceOps kAudio = {AudioOpen, AudioClose, AudioNothing, AudioNothing, AudioPause, AudioError};

u32 MovieTicks() { return gClock->now; }
void MovieDelay(u32 ms) {
  gClock->Advance(ms ? ms : 1);
  if (gAudio->open && gAudio->wanted.callback) {
    std::vector<u8> stream(4096);
    gAudio->wanted.callback(gAudio->wanted.userdata, stream.data(), static_cast<int>(stream.size()));
  }
}
const MotlexPlatform kMovieClock = {MovieTicks, MovieDelay, AudioNothing, AudioNothing};

int gEnds = 0;
void CountEnd() { ++gEnds; }

class MoviePlayerTest : public GuiTest {
 protected:
  TempDir data;
  AudioLog audio;

  void SetUp() override {
    GuiTest::SetUp();
    tarn_setgameinfo("fvn", "1.54c", "Ferrovane");
    setenv("FVN_DATA", data.path().c_str(), 1);
    tarn_initpaths("/nonexistent/fvn");
    gAudio = &audio;
    gClock = &platform;
    SetSoundDevice(&kAudio);
    MOTLEX_setplatform(&kMovieClock);
    gEnds = 0;
    Start(0);
  }
  void TearDown() override {
    CloseAll();
    MOTLEX_setplatform(nullptr);
    SetSoundDevice(nullptr);
    tarn_removeconfig("nosound");
    gEightBitMode = 0;
    unsetenv("FVN_DATA");
    GuiTest::TearDown();
  }

  // A movie of the writer's frames (and a tone) as the table row's file.
  void WriteMovie(const char* name, bool video, u16 w, u16 h, u32 frames, bool sound) {
    MovieBuild b;
    b.video = video;
    b.width = w;
    b.height = h;
    b.frames = frames;
    b.msPerFrame = 100;
    b.sound = sound;
    b.rate = 11025;
    b.bits = 16;
    if (sound) b.pcm = MakeTone(11025, 16, 1, frames * 100, 440);
    std::string bytes, error;
    ASSERT_TRUE(BuildMovie(b, &bytes, &error)) << error;
    data.WriteFile(std::string("anim/") + name + ".mjpg", bytes);
  }

  // A movie player of the size in a shown window at (x, y).
  MoviePlayer* MakePlayer(i32 x, i32 y, i32 w, i32 h, i32 soundOn = 0, i32 stayAtEnd = 0) {
    Window* win = MakeWindow(1, x, y, w, h);
    MoviePlayerLayout rec = {};
    rec.head.id = 4101;
    rec.head.width = static_cast<i16>(w);
    rec.head.height = static_cast<i16>(h);
    rec.soundOn = static_cast<u32>(soundOn);
    rec.stayAtEnd = static_cast<u32>(stayAtEnd);
    MoviePlayer* player = new MoviePlayer(rec, ControlTexts{});
    win->AddControl(player);
    player->endCallback = CountEnd;
    return player;
  }

  u16 DisplayPixel(int x, int y) {
    return static_cast<const u16*>(gDisplaySurface->pixels)[y * gDisplaySurface->pitch / 2 + x];
  }
  u16 ScreenPixel(int x, int y) { return static_cast<const u16*>(gScreen.pixels)[y * gScreen.width + x]; }
};

TEST_F(MoviePlayerTest, AWindowedMovieAdvancesOnlyWhenDrawnOrSteppedAndEndsOnce) {
  WriteMovie("br_01", true, 128, 96, 5, false);
  MoviePlayer* player = MakePlayer(100, 50, 128, 96);
  player->Play(1);
  ASSERT_NE(player->movie, nullptr);
  platform.Advance(80);
  EXPECT_EQ(player->movie->framesSeen, 0u);  // time alone does nothing
  const u16 before = ScreenPixel(164, 98);
  for (int i = 0; i < 20 && player->movie; ++i) {
    platform.Advance(100);
    player->Step(1);
    UpdateScreen(1, 0);  // the repaint draws the decoded frame
  }
  EXPECT_EQ(player->movie, nullptr);
  EXPECT_EQ(gEnds, 1);
  EXPECT_NE(ScreenPixel(164, 98), before);
  for (int i = 0; i < 5; ++i) player->Step(1);
  EXPECT_EQ(gEnds, 1);
}

TEST_F(MoviePlayerTest, AMovieThatStaysAtItsEndKeepsItsLastFrame) {
  WriteMovie("br_01", true, 128, 96, 5, false);
  MoviePlayer* player = MakePlayer(0, 0, 128, 96, 0, 1);
  player->Play(1);
  for (int i = 0; i < 20; ++i) {
    platform.Advance(100);
    player->Step(1);
  }
  ASSERT_NE(player->movie, nullptr);
  EXPECT_EQ(player->movie->framesSeen, 5u);
  EXPECT_GE(gEnds, 1);
  // The kept frame is drawn again at the next repaint.
  InvalidateRect(0, 0, 127, 95);
  UpdateScreen(1, 0);
  const u16 kept = ScreenPixel(64, 48);
  InvalidateRect(0, 0, 1023, 767);
  UpdateScreen(1, 0);
  EXPECT_EQ(ScreenPixel(64, 48), kept);
}

TEST_F(MoviePlayerTest, TheLoopingEntryStartsAgainAtItsEnd) {
  WriteMovie("casnores", false, 0, 0, 5, true);
  MoviePlayer* player = MakePlayer(0, 0, 64, 64);
  player->Play(62);
  ASSERT_NE(player->movie, nullptr);
  int restarts = 0;
  u32 lastChunk = 0;
  for (int i = 0; i < 60; ++i) {
    platform.Advance(50);
    player->Step(1);
    ASSERT_NE(player->movie, nullptr);
    if (player->movie->chunkTime < lastChunk) ++restarts;
    lastChunk = player->movie->chunkTime;
  }
  EXPECT_GE(restarts, 2);
  EXPECT_EQ(gEnds, 0);
}

TEST_F(MoviePlayerTest, WhatCannotPlayEndsAtOnce) {
  struct Case {
    const char* what;
    bool eightBit, writeFile;
    i32 controlWidth;
  } cases[] = {
      {"a missing file", false, false, 128},
      {"a 256-colour display", true, true, 128},
      {"a frame larger than the control", false, true, 64},
  };
  for (const Case& c : cases) {
    gEnds = 0;
    gEightBitMode = c.eightBit ? 1 : 0;
    if (c.writeFile) WriteMovie("br_02", true, 128, 96, 5, false);
    MoviePlayer* player = MakePlayer(0, 0, c.controlWidth, 96);
    player->Play(2);
    EXPECT_EQ(gEnds, 1) << c.what;
    EXPECT_EQ(player->movie, nullptr) << c.what;
    player->Step(1);
    EXPECT_EQ(gEnds, 1) << c.what;
    gEightBitMode = 0;
    CloseAll();
  }
}

TEST_F(MoviePlayerTest, TheMovieTakesTheAudioDeviceOnlyWithSoundOn) {
  WriteMovie("br_03", true, 128, 96, 5, true);
  // "nosound": the layout's sound setting is overruled; the device is never touched.
  tarn_insertconfig("nosound", "1");
  Window* win = new Window(0, 0, "smackwi4.win");
  ShowWindow(win, 1, 1, 0);
  windows.push_back(win);
  MoviePlayer* fromLayout = dynamic_cast<MoviePlayer*>(win->FindControl(4101));
  ASSERT_NE(fromLayout, nullptr);
  EXPECT_EQ(fromLayout->soundOn, 0);
  fromLayout->Play(3);
  for (int i = 0; i < 20; ++i) {
    platform.Advance(100);
    fromLayout->Step(1);
  }
  fromLayout->Stop();
  EXPECT_TRUE(audio.opens.empty());
  EXPECT_EQ(audio.closes, 0);
  tarn_removeconfig("nosound");

  // With sound: the device opens in the movie's format and closes at the end.
  MoviePlayer* player = MakePlayer(300, 0, 128, 96, 1);
  player->Play(3);
  ASSERT_EQ(audio.opens.size(), 1u);
  EXPECT_EQ(audio.opens[0].freq, 11025);
  EXPECT_EQ(audio.opens[0].format, AUDIO_S16LSB);
  EXPECT_EQ(audio.opens[0].channels, 1);
  EXPECT_EQ(audio.opens[0].samples, 512);
  EXPECT_EQ(player->movie->audioOn, 1);
  player->Stop();
  EXPECT_EQ(audio.closes, 1);

  // A device that does not open: the movie plays silently and stops without waiting.
  audio.failOpen = true;
  player->Play(3);
  ASSERT_NE(player->movie, nullptr);
  EXPECT_EQ(player->movie->audioOn, 0);
  const u32 start = platform.now;
  player->Stop();
  EXPECT_EQ(platform.now, start);
  EXPECT_EQ(audio.closes, 1);
}

TEST_F(MoviePlayerTest, AKeyEndsAFullScreenMovieAndOnlyTheIntroStaysOnTheScreen) {
  WriteMovie("intro_01", true, 320, 240, 100, false);
  WriteMovie("cv01", true, 320, 240, 100, false);
  struct Case {
    i32 row;
    bool pictureStays;
  } cases[] = {{12, true}, {13, false}};
  for (const Case& c : cases) {
    gEnds = 0;
    MoviePlayer* player = MakePlayer(192, 144, 640, 480);
    platform.PushKey(true, SDLK_SPACE);
    const u32 start = platform.now;
    player->Play(c.row);
    EXPECT_EQ(gEnds, 1);
    EXPECT_EQ(player->movie, nullptr);
    EXPECT_LT(platform.now - start, 2000u) << "the key ended movie " << c.row;
    EXPECT_EQ(DisplayPixel(10, 10), 0);  // blanked around the movie
    EXPECT_EQ(DisplayPixel(512, 384) != 0, c.pictureStays) << c.row;
    CloseAll();
  }
}

TEST_F(MoviePlayerTest, AWindowCloseEndsTheMovieAndStaysPending) {
  WriteMovie("cv02", true, 320, 240, 100, false);
  MoviePlayer* player = MakePlayer(192, 144, 640, 480);
  SDL_Event quit = {};
  quit.type = SDL_QUIT;
  platform.Push(quit);
  player->Play(14);
  EXPECT_EQ(gEnds, 1);
  ASSERT_EQ(platform.events.size(), 1u);
  EXPECT_EQ(platform.events.front().type, SDL_QUIT);
}

TEST_F(MoviePlayerTest, PlayMessageAndEndCallbackMessage) {
  WriteMovie("br_04", true, 128, 96, 5, false);
  MoviePlayer* player = MakePlayer(0, 0, 128, 96);
  player->endCallback = nullptr;
  SendGuiMessage(MSG_SET_MOVIE_END_CALLBACK, 4101, reinterpret_cast<intptr_t>(&CountEnd), 0);
  EXPECT_EQ(player->endCallback, &CountEnd);
  EXPECT_EQ(SendGuiMessage(MSG_PLAY_MOVIE, 4101, 4, 0), 0);
  EXPECT_EQ(player->movieIndex, 4);
  ASSERT_NE(player->movie, nullptr);
  // Hiding the control stops the movie.
  player->ClearFlags(CTRLF_SHOWN);
  EXPECT_EQ(player->movie, nullptr);
}

}  // namespace
