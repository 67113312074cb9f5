// The sound on the media library's real audio device (its dummy driver), in
// child processes that start and stop it the game's way and then end: by the
// game's quit (the mixer closed, the media library shut down, exit), or with
// the device still open (a fatal error before the engine's last stop, a
// program that ends without the game's shutdown). Whichever way, no audio
// thread may be left when the exit handlers are done: the libraries are
// unloaded after them, and a thread still running calls into an unloaded one.
#include <gtest/gtest.h>

#include <SDL.h>
#include <dirent.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/sound.h"
#include "sound_fakes.h"

namespace {

enum ExitWay { kGameQuit, kDeviceLeftOpen };

// A child's status when it could not play its part, and when a thread was left.
enum : int { kNoMediaLibrary = 10, kNoDevice = 11, kNeverMixed = 12, kThreadLeft = 13 };

constexpr int kRuns = 12;    // children per way of ending
constexpr int kCycles = 3;   // the sound opened and closed in each, as around movies

int ThreadCount() {
  int count = 0;
  if (DIR* tasks = opendir("/proc/self/task")) {
    while (dirent* entry = readdir(tasks)) count += entry->d_name[0] != '.';
    closedir(tasks);
  }
  return count;
}

int gThreadsBeforeSound = 0;

// Registered before the sound opens, so it runs after the sound's own exit handler.
void CheckNoThreadLeft() {
  if (ThreadCount() > gThreadsBeforeSound) _exit(kThreadLeft);
}

[[noreturn]] void PlayAndEnd(ExitWay way) {
  setenv("SDL_VIDEODRIVER", "dummy", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  if (SDL_Init(SDL_INIT_VIDEO) < 0) _exit(kNoMediaLibrary);
  gThreadsBeforeSound = ThreadCount();
  atexit(CheckNoThreadLeft);
  soundfakes::Reset();
  SetSoundDevice(nullptr);
  soundfakes::AddItem("hum.raw", soundfakes::Samples16(std::vector<i16>(4000, 3000)));
  soundfakes::AddItem("tick.raw", soundfakes::Samples16(std::vector<i16>(40, 9000)));
  const SoundDesc hum = soundfakes::Desc16("hum.raw"), tick = soundfakes::Desc16("tick.raw");
  for (int cycle = 0; cycle < kCycles; ++cycle) {
    OpenSound();
    if (PlaySound(&hum, 1, 100, -1, 0) < 0 || PlaySound(&tick, 0, 100, -1, 0) < 0) _exit(kNoDevice);
    // The audio thread runs once the short sound has left its slot.
    int waits = 0;
    while (GetSoundMixerStats().slotsInUse > 1) {
      if (++waits > 60000) _exit(kNeverMixed);
      SDL_Delay(1);
    }
    if (cycle + 1 < kCycles) CloseSound();
  }
  if (way == kGameQuit) {
    CloseSound();
    SDL_Quit();
  }
  exit(0);
}

std::string Describe(int status) {
  if (WIFSIGNALED(status)) return "ended by signal " + std::to_string(WTERMSIG(status));
  switch (WEXITSTATUS(status)) {
    case kNoMediaLibrary: return "the media library did not start";
    case kNoDevice: return "the sound did not start";
    case kNeverMixed: return "the audio thread never mixed";
    case kThreadLeft: return "an audio thread was still running after the exit handlers";
    default: return "ended with status " + std::to_string(WEXITSTATUS(status));  // 0: as it should
  }
}

TEST(SoundExitTest, NoAudioThreadOutlivesTheExitHandlers) {
  const struct {
    ExitWay way;
    const char* name;
  } ways[] = {{kGameQuit, "the game's quit"}, {kDeviceLeftOpen, "an end with the device open"}};
  for (const auto& w : ways) {
    for (int run = 0; run < kRuns; ++run) {
      fflush(nullptr);
      const pid_t child = fork();
      ASSERT_GE(child, 0);
      if (child == 0) PlayAndEnd(w.way);
      int status = 0;
      ASSERT_EQ(waitpid(child, &status, 0), child);
      ASSERT_EQ(Describe(status), "ended with status 0") << w.name << ", run " << run;
    }
  }
}

}  // namespace
