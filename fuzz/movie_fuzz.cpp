// Movie files: MOTLEX_load on the fuzzer's bytes, then the whole movie read
// chunk by chunk into a target surface with its sound on, the audio device's
// callback emptying the ring, then a seek, a rewind and a second play.
//
// How it is played comes from the head's total length, which the reader only
// shows: bits 0-1 the target (5-6-5, 5-5-5, 24-bit, none), bit 2 doubling,
// bit 3 timed, bit 4 waiting for frames, bit 5 the caller turning sound off.
// The clock is the harness's own: sleeps advance it and play sound.
// Properties: frames touch only their area of the target (the surface has a
// border that must stay as it was), the update callback reports that area,
// and every call returns (no hang: a bounded number of calls ends the movie).
#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "motlex/motlex.h"
#include "support/fuzz_support.h"

namespace {

const int kMaxCalls = 2000;
const u32 kMaxSide = 256;
const u8 kBorder = 0xA5;

struct Area {
  int x, y;
  u32 w, h;
};

MovieRecord* gMovie = nullptr;
u32 gNow = 0;
Area gArea;

void PlaySome(int bytes) {
  if (!gMovie) return;
  static u8 stream[8192];
  MOTLEX_feedaudio(gMovie, stream, bytes);
}

u32 FakeTicks() { return gNow; }
void FakeDelay(u32 ms) {
  gNow += ms;
  PlaySome(static_cast<int>(ms % 7) * 1000 + 2048);
}
void NoLock() {}
const MotlexPlatform kFakePlatform = {FakeTicks, FakeDelay, NoLock, NoLock};

void CheckUpdate(SDL_Surface*, int32_t x, int32_t y, uint32_t w, uint32_t h) {
  FUZZ_CHECK(x == gArea.x && y == gArea.y && w == gArea.w && h == gArea.h);
}

// A surface of the chosen format with a border of two pixels around the area.
SDL_Surface* MakeTarget(int kind, u32 w, u32 h) {
  SDL_Surface* s = nullptr;
  int sw = static_cast<int>(w) + 4, sh = static_cast<int>(h) + 4;
  switch (kind) {
    case 0: s = SDL_CreateRGBSurface(SDL_SWSURFACE, sw, sh, 16, 0xF800, 0x07E0, 0x001F, 0); break;
    case 1: s = SDL_CreateRGBSurface(SDL_SWSURFACE, sw, sh, 15, 0x7C00, 0x03E0, 0x001F, 0); break;
    case 2: s = SDL_CreateRGBSurface(SDL_SWSURFACE, sw, sh, 24, 0xFF, 0xFF00, 0xFF0000, 0); break;
    default: return nullptr;
  }
  FUZZ_CHECK(s != nullptr);
  memset(s->pixels, kBorder, static_cast<size_t>(s->pitch) * static_cast<size_t>(s->h));
  return s;
}

// Every byte outside the area still holds the border pattern.
void CheckBorder(const SDL_Surface* s) {
  int bpp = s->format->BytesPerPixel;
  for (int y = 0; y < s->h; ++y) {
    const u8* row = static_cast<const u8*>(s->pixels) + static_cast<size_t>(y) * s->pitch;
    bool inside = y >= gArea.y && y < gArea.y + static_cast<int>(gArea.h);
    for (int x = 0; x < s->pitch; ++x) {
      bool inArea = inside && x >= gArea.x * bpp && x < (gArea.x + static_cast<int>(gArea.w)) * bpp;
      if (!inArea) FUZZ_CHECK(row[x] == kBorder);
    }
  }
}

// With wait set every call reads on, so a movie of fewer chunks than calls must end.
void Play(MovieRecord* movie, int timed, int wait, size_t fileSize) {
  MOTLEX_start(movie, timed);
  for (int calls = 0; calls < kMaxCalls && !movie->done; ++calls) {
    MOTLEX_advance(movie, 1 + calls % 3, wait);
    gNow += 7;  // a repaint later
    PlaySome(1000 + calls % 5 * 700);
  }
  FUZZ_CHECK(movie->done == 1 || !wait || fileSize > 12 * kMaxCalls);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  MOTLEX_setplatform(&kFakePlatform);
  std::string path = FuzzWriteFile("movie.mjpg", data, size);
  MovieRecord* movie = static_cast<MovieRecord*>(calloc(1, sizeof(MovieRecord)));
  if (MOTLEX_load(movie, path.c_str()) != 0) {
    FUZZ_CHECK(movie->file == nullptr && movie->status == -1);
    MOTLEX_free(movie);
    free(movie);
    return 0;
  }
  u32 config = movie->totalMs;
  int kind = config & 3;
  int doubling = (config >> 2) & 1;
  int timed = (config >> 3) & 1;
  int wait = (config >> 4) & 1;

  SDL_Surface* surface = nullptr;
  if (movie->videoOn && movie->width <= kMaxSide && movie->height <= kMaxSide) {
    u32 scale = doubling ? 2 : 1;
    gArea = {2, 2, movie->width * scale, movie->height * scale};
    surface = MakeTarget(kind, gArea.w, gArea.h);
    MOTLEX_double(movie, doubling);
    if (surface && MOTLEX_target(movie, nullptr, gArea.x, gArea.y, surface, CheckUpdate) != 0) {
      FUZZ_CHECK(kind == 2 && doubling);  // 24-bit targets refuse doubling
    }
  }
  if ((config >> 5) & 1) movie->audioOn = 0;
  gMovie = movie;
  gNow = 1000;

  Play(movie, timed, wait, size);
  FUZZ_CHECK(MOTLEX_seek(movie, config >> 6 & 0xFFF) == 0 && movie->done == 1);
  long at = MOTLEX_tell(movie);
  Play(movie, timed, wait, size);
  FUZZ_CHECK(MOTLEX_setpos(movie, at) == 0);
  Play(movie, 0, 1, size);
  FUZZ_CHECK(MOTLEX_rewind(movie) == 0);
  MOTLEX_stop(movie);
  FUZZ_CHECK(movie->audioOn == 0 || movie->ring.filledCount == 0);

  gMovie = nullptr;
  MOTLEX_free(movie);
  free(movie);
  if (surface) {
    CheckBorder(surface);
    SDL_FreeSurface(surface);
  }
  return 0;
}
