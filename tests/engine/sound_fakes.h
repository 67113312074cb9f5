// Recording fakes of what the sound mixer, the splash and CD music call: data
// packs holding items in memory, the port library's few calls, the screen's
// backdrop, the local random generator, an audio device that never starts a
// thread of its own, and a CD drive with a mixer device.
#pragma once

#include <SDL.h>

#include <map>
#include <mutex>
#include <set>
#include <string>
#include <vector>

#include "engine/cd_platform.h"
#include "display_settings.h"
#include "engine/sound.h"
#include "fvn_types.h"

namespace soundfakes {

// Data packs: items by hash; each is stored under its name's primary hash
// unless asked for the alternate one.
void AddItem(const std::string& name, const std::string& bytes, bool alternateHash = false);
std::string Samples16(const std::vector<i16>& samples);  // little-endian bytes
SoundDesc Desc16(const char* name);                      // mono, 16-bit, 11025 Hz
extern int reads;                 // ReadPack calls
extern int pushes, pops;          // cursor saves and restores
extern std::vector<u32> missing;  // hashes asked for that no item has (fatal in the game)

// Port library.
extern std::set<std::string> trueKeys;   // tarn_configbool answers 1 for these
extern bool hasCdFolder;                 // tarn_hascdromdir
extern std::string dataFolder;           // tarn_finddatafile joins names to it

// The screen's backdrop.
extern int backdropResult;               // what ShowBackdrop answers
extern std::vector<std::string> shownBackdrops;

// Random numbers: a fixed-seed generator behind LocalRandomRange.
void SeedRandom(u32 seed);

// The audio device: MixSound is only ever called by the test, under `lock`.
struct FakeAudio {
  std::mutex lock;
  bool open = false;
  bool paused = true;
  bool failOpen = false;
  int opens = 0;
  int closes = 0;
  int locks = 0;
  SDL_AudioSpec opened = {};
};
extern FakeAudio audio;
extern const SoundDeviceOps kFakeAudioOps;

// A CD drive and the mixer device.
struct FakeCd {
  bool drivePresent = true;
  bool mixerPresent = true;
  int trackCount = 6;
  int status = CD_STOPPED;
  int driveOpens = 0;
  int driveCloses = 0;
  bool driveOpen = false;
  int openedIndex = -1;
  std::vector<int> plays;          // 0-based track numbers, in order
  int stops = 0;
  int mixerValue = 0x3232;         // both channels at 50
  int mixerOpens = 0;
  bool mixerOpen = false;
  std::vector<int> volumeWrites;   // values written, both channels
};
extern FakeCd cd;
extern const CdPlatformOps kFakeCdOps;

// The display settings record the modules read.
extern DisplaySettings settings;

// Clears every knob and record, and points gDisplaySettings at `settings`
// (effects volume 100, CD volume 100).
void Reset();

}  // namespace soundfakes
