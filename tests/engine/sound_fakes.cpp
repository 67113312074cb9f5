/*
 * Keeps in memory the data the sound code asks for and records the calls it makes, so that a test
 * can set an answer beforehand and count the calls afterwards. The pack functions share one
 * cursor: a seek points it at an item, a read advances it, and push and pop save and restore it.
 * The audio and CD functions are reached through two tables of function pointers, while the others
 * are linked in under the names their callers use. All of this state is global, so Reset comes
 * first in a test and items are added after it.
 */
#include "sound_fakes.h"

#include <cctype>
#include <cstring>
#include <random>

#include "engine/backdrop.h"
#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/random.h"
#include "engine/tarn/tarn.h"
#include "game/game_main.h"

namespace soundfakes {

namespace {

struct Item {
  std::string bytes;
};
// Map elements stay put when others are added, so gCurrent and the saved cursors may point into
// it. Clearing it ends those pointers, which is why Reset drops them too.
std::map<u32, Item> gItems;
const Item* gCurrent = nullptr;
size_t gCursor = 0;
std::vector<std::pair<const Item*, size_t>> gCursorStack;
std::mt19937 gRandom(1);

// Letters are folded to upper case, so names differing only in case are one item. The inner cast
// keeps negative chars out of toupper, where they are undefined.
u32 HashWithSeed(const char* name, u32 seed) {
  u32 h = seed;
  for (const char* p = name; *p; ++p) h = (h ^ static_cast<u8>(toupper(static_cast<u8>(*p)))) * 16777619u;
  return h;
}

}  // namespace

int reads = 0;
int pushes = 0;
int pops = 0;
std::vector<u32> missing;
std::set<std::string> trueKeys;
bool hasCdFolder = true;
std::string dataFolder = "/install";
int backdropResult = 1;
std::vector<std::string> shownBackdrops;
FakeAudio audio;
FakeCd cd;
DisplaySettings settings;

void AddItem(const std::string& name, const std::string& bytes, bool alternateHash) {
  u32 hash = alternateHash ? PackNameHashAlt(name.c_str()) : PackNameHash(name.c_str());
  gItems[hash] = Item{bytes};
}

// Going through u16 keeps the sign out of the shift: -200 is 0xff38 and is stored as 38 ff,
// whatever the host's byte order.
std::string Samples16(const std::vector<i16>& samples) {
  std::string bytes;
  for (i16 s : samples) {
    u16 u = static_cast<u16>(s);
    bytes.push_back(static_cast<char>(u & 0xff));
    bytes.push_back(static_cast<char>(u >> 8));
  }
  return bytes;
}

SoundDesc Desc16(const char* name) {
  SoundDesc d = {};
  snprintf(d.name, sizeof d.name, "%s", name);
  d.channels = 1;
  d.bits = 16;
  d.rate = 11025;
  return d;
}

void SeedRandom(u32 seed) { gRandom.seed(seed); }

void Reset() {
  gItems.clear();
  gCurrent = nullptr;
  gCursor = 0;
  gCursorStack.clear();
  reads = pushes = pops = 0;
  missing.clear();
  trueKeys.clear();
  hasCdFolder = true;
  dataFolder = "/install";
  backdropResult = 1;
  shownBackdrops.clear();
  // Reset field by field because the mutex makes FakeAudio unassignable; cd has none and is
  // replaced whole.
  audio.open = false;
  audio.paused = true;
  audio.failOpen = false;
  audio.opens = audio.closes = audio.locks = 0;
  audio.opened = {};
  cd = FakeCd();
  settings = {};
  settings.effectsVolume = 100;
  settings.cdVolume = 100;
  gDisplaySettings = &settings;
  gCdDriveIndex = 0;
  gQuietCount = 0;
  SeedRandom(1);
}

// Audio device.
namespace {
// Failed attempts count as opens too. The mutex is not recursive, so open, close and pause must
// not be called between AudioLock and AudioUnlock.
int AudioOpen(SDL_AudioSpec* desired) {
  std::lock_guard<std::mutex> hold(audio.lock);
  ++audio.opens;
  if (audio.failOpen) {
    SDL_SetError("no device here");
    return -1;
  }
  audio.opened = *desired;
  audio.open = true;
  audio.paused = true;
  return 0;
}
void AudioClose() {
  std::lock_guard<std::mutex> hold(audio.lock);
  ++audio.closes;
  audio.open = false;
}
void AudioLock() {
  audio.lock.lock();
  ++audio.locks;
}
void AudioUnlock() { audio.lock.unlock(); }
void AudioPause(int pauseOn) {
  std::lock_guard<std::mutex> hold(audio.lock);
  audio.paused = pauseOn != 0;
}
const char* AudioError() { return SDL_GetError(); }
}  // namespace
const SoundDeviceOps kFakeAudioOps = {AudioOpen, AudioClose, AudioLock, AudioUnlock, AudioPause, AudioError};

// CD drive and mixer device.
namespace {
int gDriveToken = 0;
// The token's address only serves as a non-null handle; the other drive functions ignore it.
void* CdOpenDrive(int drive) {
  ++cd.driveOpens;
  cd.openedIndex = drive;
  if (!cd.drivePresent) return nullptr;
  cd.driveOpen = true;
  return &gDriveToken;
}
void CdCloseDrive(void*) {
  ++cd.driveCloses;
  cd.driveOpen = false;
}
int CdStatus(void*, int* trackCount) {
  *trackCount = cd.trackCount;
  return cd.status;
}
int CdPlay(void*, int track) {
  cd.plays.push_back(track);
  cd.status = CD_PLAYING;
  return 0;
}
void CdStop(void*) {
  ++cd.stops;
  cd.status = CD_STOPPED;
}
int MixerOpen() {
  ++cd.mixerOpens;
  if (!cd.mixerPresent) return -1;
  cd.mixerOpen = true;
  return 7;
}
void MixerClose(int) { cd.mixerOpen = false; }
int MixerRead(int, int* value) {
  *value = cd.mixerValue;
  return 0;
}
int MixerWrite(int, int value) {
  cd.mixerValue = value;
  cd.volumeWrites.push_back(value);
  return 0;
}
}  // namespace
const CdPlatformOps kFakeCdOps = {CdOpenDrive, CdCloseDrive, CdStatus,  CdPlay,    CdStop,
                                  MixerOpen,   MixerClose,   MixerRead, MixerWrite};

}  // namespace soundfakes

using namespace soundfakes;

// Engine state the modules read.
DisplaySettings* gDisplaySettings = nullptr;

// Data packs.
u32 PackNameHash(const char* name) { return HashWithSeed(name, 2166136261u); }
u32 PackNameHashAlt(const char* name) { return HashWithSeed(name, 0x9e3779b9u); }
int PackHashExists(u32 hash) { return gItems.count(hash) ? 1 : 0; }
// A miss is recorded and leaves no current item, so a read after it copies nothing.
void SeekPackHash(u32 hash) {
  auto it = gItems.find(hash);
  if (it == gItems.end()) {
    missing.push_back(hash);
    gCurrent = nullptr;
    return;
  }
  gCurrent = &it->second;
  gCursor = 0;
}
u32 GetPackItemSize(u32 hash) {
  auto it = gItems.find(hash);
  if (it == gItems.end()) {
    missing.push_back(hash);
    return 0;
  }
  return static_cast<i32>(it->second.bytes.size());
}
// Copies no more than the item has left but still returns the count asked for: with 2 bytes left
// and a count of 10, 2 are copied, the rest of dest is untouched and 10 is returned.
i32 ReadPack(void* dest, i32 count) {
  ++reads;
  size_t have = gCurrent ? gCurrent->bytes.size() - gCursor : 0;
  size_t n = static_cast<size_t>(count) < have ? static_cast<size_t>(count) : have;
  if (n > 0) memcpy(dest, gCurrent->bytes.data() + gCursor, n);
  gCursor += n;
  return count;
}
void PushPackPosition() {
  ++pushes;
  gCursorStack.emplace_back(gCurrent, gCursor);
}
void PopPackPosition() {
  ++pops;
  if (gCursorStack.empty()) return;
  gCurrent = gCursorStack.back().first;
  gCursor = gCursorStack.back().second;
  gCursorStack.pop_back();
}

// Port library.
int tarn_configbool(const char* key) { return trueKeys.count(key) ? 1 : 0; }
int tarn_hascdromdir() { return hasCdFolder ? 1 : 0; }
char* tarn_finddatafile(const char* name, char* buffer, int size) {
  snprintf(buffer, static_cast<size_t>(size), "%s/%s", dataFolder.c_str(), name);
  return buffer;
}

// The screen's backdrop.
int ShowBackdrop(const char* path) {
  shownBackdrops.push_back(path);
  return backdropResult;
}

// The splash and the folder-backed drive start the media library, whose own
// allocations live until the process ends.
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL\n"; }
extern "C" const char* __lsan_default_options() { return "print_suppressions=0"; }

// Random numbers.
i32 LocalRandomRange(i32 lo, i32 hi) {
  // Both ends are included: 3 to 7 takes the remainder by 5 and adds 3. An empty or reversed range
  // gives lo without drawing a number.
  if (hi <= lo) return lo;
  return lo + static_cast<i32>(gRandom() % static_cast<u32>(hi - lo + 1));
}
