// Helpers of the movie reader's tests: a fixture that puts the reader on the
// fake clock (with a fake audio device that plays the ring while the reader
// sleeps), movie records freed on every way out, SDL surfaces, and small
// movies made with the movie writer.
#pragma once

#include <SDL.h>
#include <dirent.h>
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "motlex/motlex.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"
#include "tools/movie_writer/movie_writer.h"

// A movie record, freed (MOTLEX_free) with the handle.
struct MovieHandle {
  std::unique_ptr<MovieRecord> record = std::make_unique<MovieRecord>();
  ~MovieHandle() { MOTLEX_free(record.get()); }
  MovieRecord* get() { return record.get(); }
  MovieRecord* operator->() { return record.get(); }
};

using SurfacePtr = std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)>;

inline SurfacePtr MakeSurface(int w, int h, int bpp, u32 r, u32 g, u32 b) {
  return SurfacePtr(SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, bpp, r, g, b, 0), SDL_FreeSurface);
}
inline SurfacePtr Make555(int w, int h) { return MakeSurface(w, h, 15, 0x7C00, 0x03E0, 0x001F); }
inline SurfacePtr Make565(int w, int h) { return MakeSurface(w, h, 16, 0xF800, 0x07E0, 0x001F); }
inline SurfacePtr Make24(int w, int h) { return MakeSurface(w, h, 24, 0xFF, 0xFF00, 0xFF0000); }

// Open file descriptors of the process.
inline int OpenFileCount() {
  int n = 0;
  DIR* d = opendir("/proc/self/fd");
  while (readdir(d)) ++n;
  closedir(d);
  return n;
}

// A JPEG frame of the tool's pictures.
inline std::string ToolJpeg(int w, int h, int index, int quality = 85) {
  std::vector<u8> rgb = MakeToolFrame(w, h, index);
  return EncodeJpeg(rgb.data(), w, h, quality);
}

inline std::string Pcm(size_t n, u8 first) {
  std::string s(n, '\0');
  for (size_t i = 0; i < n; ++i) s[i] = (char)(first + i);
  return s;
}

// The "audio device" of the fake clock: every reader sleep plays this many bytes.
struct FakeAudioDevice {
  MovieRecord* movie = nullptr;
  int bytesPerSleep = 0;
};
inline FakeAudioDevice gFakeAudio;

inline u32 FakeMotlexTicks() { return PlatformTicks(); }
inline void FakeMotlexDelay(u32 ms) {
  PlatformDelay(ms);
  if (gFakeAudio.movie && gFakeAudio.bytesPerSleep > 0) {
    std::vector<u8> stream(gFakeAudio.bytesPerSleep);
    MOTLEX_feedaudio(gFakeAudio.movie, stream.data(), (int)stream.size());
  }
}
inline void NoAudioLock() {}
inline const MotlexPlatform kFakeMotlexPlatform = {FakeMotlexTicks, FakeMotlexDelay, NoAudioLock,
                                                    NoAudioLock};

// The last frame update a movie reported.
struct UpdateLog {
  int calls = 0;
  SDL_Surface* surface = nullptr;
  i32 x = 0, y = 0;
  u32 w = 0, h = 0;
};
inline UpdateLog gUpdates;
inline void RecordUpdate(SDL_Surface* s, i32 x, i32 y, u32 w, u32 h) {
  gUpdates.calls++;
  gUpdates.surface = s;
  gUpdates.x = x;
  gUpdates.y = y;
  gUpdates.w = w;
  gUpdates.h = h;
}

class MotlexTest : public ::testing::Test {
 protected:
  MotlexTest() {
    MOTLEX_setplatform(&kFakeMotlexPlatform);
    gFakeAudio = FakeAudioDevice();
    gUpdates = UpdateLog();
  }
  ~MotlexTest() override {
    gFakeAudio = FakeAudioDevice();
    MOTLEX_setplatform(nullptr);
  }

  std::string Write(const std::string& name, const std::string& bytes) { return dir.WriteFile(name, bytes); }

  // Loads and expects success.
  void Load(MovieHandle* movie, const std::string& path) {
    ASSERT_EQ(MOTLEX_load(movie->get(), path.c_str()), 0) << (*movie)->error;
  }

  FakePlatform clock;
  TempDir dir;
};
