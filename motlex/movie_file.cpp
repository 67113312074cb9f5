// The movie file: head and header chunks, the data chunk reader with its
// pacing, seeking, and the record's life cycle.
#include <SDL.h>

#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <cstring>

#include "audio_ring.h"
#include "frame_decode.h"
#include "movie_internal.h"

namespace motlex {
namespace {

const unsigned char kMagic[8] = {0x00, 0x0A, 'M', 'O', 'T', 'L', 'E', 'X'};
const uint32_t kHeadBytes = 16;
const uint32_t kLateMs = 90;       // a chunk further behind the clock is dropped
const uint32_t kWakeEarlyMs = 10;  // a waiting player wakes this much before a frame

uint32_t SdlTicks() { return SDL_GetTicks(); }
void SdlDelay(uint32_t ms) { SDL_Delay(ms); }
void SdlLockAudio() { SDL_LockAudio(); }
void SdlUnlockAudio() { SDL_UnlockAudio(); }

const MotlexPlatform kSdlPlatform = {SdlTicks, SdlDelay, SdlLockAudio, SdlUnlockAudio};
const MotlexPlatform* gPlatform = &kSdlPlatform;

void CloseMovieFile(MovieRecord* movie) {
  if (movie->file) fclose(movie->file);
  movie->file = nullptr;
}

// The payload of a known header chunk, the rest of the chunk passed; false
// (the chunk passed whole) when it is shorter than the payload.
bool ReadHeaderPayload(FILE* file, uint32_t length, void* out, uint32_t want) {
  if (length < want) {
    SkipBytes(file, length);
    return false;
  }
  if (!ReadBytes(file, out, want)) return false;
  SkipBytes(file, length - want);
  return true;
}

void SoundHeader(MovieRecord* movie, uint32_t length) {
  unsigned char p[8];
  if (!ReadHeaderPayload(movie->file, length, p, sizeof p)) return;
  movie->audioOn = 1;
  movie->rate = BigU16(p);
  movie->bits = p[2];
  movie->channels = p[3];
  memcpy(movie->audioEncoding, p + 4, 4);
  if (!TagIs(movie->audioEncoding, "NONE") && !TagIs(movie->audioEncoding, "APCM")) {
    SetMovieError(movie, 0, "Warning: Unknown audio encoding (%c%c%c%c)\n", p[4], p[5], p[6], p[7]);
    movie->audioOn = 0;
  } else if (TagIs(movie->audioEncoding, "APCM") && (movie->bits != 16 || movie->channels != 1)) {
    movie->audioOn = 0;  // APCM decodes to 16-bit mono only; anything else plays silently
  }
}

// false only when the row array cannot be allocated.
bool VideoHeader(MovieRecord* movie, uint32_t length) {
  unsigned char p[12];
  if (!ReadHeaderPayload(movie->file, length, p, sizeof p)) return true;
  movie->videoOn = 1;
  movie->frameCount = BigU32(p);
  movie->msPerFrame = movie->frameCount ? movie->totalMs / movie->frameCount : 0;
  movie->width = BigU16(p + 4);
  movie->height = BigU16(p + 6);
  movie->framesSeen = 0;
  memcpy(movie->videoEncoding, p + 8, 4);
  if (!TagIs(movie->videoEncoding, "JFIF")) {
    SetMovieError(movie, 0, "Warning: Unknown video encoding (%c%c%c%c)\n", p[8], p[9], p[10], p[11]);
    movie->videoOn = 0;
  }
  free(movie->rows);  // a second video header replaces the first
  movie->rows = (uint8_t**)calloc(movie->height ? movie->height : 1, sizeof(uint8_t*));
  return movie->rows != nullptr;
}

int FailLoad(MovieRecord* movie) {
  movie->status = -1;
  DestroyDecoder(movie);
  free(movie->rows);
  movie->rows = nullptr;
  CloseMovieFile(movie);
  return -1;
}

// The clock of timed playback.
uint32_t MovieNow(MovieRecord* movie) { return MotlexHost().ticks() - movie->startTick; }

// Reads one data chunk. 1 for every frame and sound chunk consumed in time,
// whether it was shown or queued or not (no target, another size, video or
// sound off), so that MOTLEX_advance counts frames even where nothing is
// drawn; 0 when the chunk was late or of another kind and skipped; -1 at the
// end of the movie, when a frame failed, or (wait 0) when the next frame is
// not yet due.
int ReadNextChunk(MovieRecord* movie, int wait) {
  FILE* file = movie->file;
  char tag[4];
  if (!ReadBytes(file, tag, 4)) {
    movie->done = 1;
    return -1;
  }
  if (TagIs(tag, "DONE")) {
    movie->done = 1;
    fseek(file, -4, SEEK_CUR);  // met again by the next read
    return -1;
  }
  bool video = TagIs(tag, "vidD");
  uint32_t stamp;
  if (!ReadU32(file, &stamp)) {
    movie->done = 1;
    return -1;
  }
  uint32_t now = 0;
  if (movie->timed) {
    now = MovieNow(movie);
    if (now > stamp + kLateMs) {
      if (video) ++movie->framesSeen;
      SkipChunk(file);
      return 0;
    }
  }
  movie->chunkTime = stamp;
  if (TagIs(tag, "sndD")) {
    ReadAudioChunk(movie);
    return 1;
  }
  if (!video) {
    SkipChunk(file);
    return 0;
  }
  if (movie->timed && now < stamp) {
    if (!wait) {
      fseek(file, -8, SEEK_CUR);  // the frame is read again on the next call
      return -1;
    }
    if (stamp - now > kWakeEarlyMs) MotlexHost().delay(stamp - now - kWakeEarlyMs);
  }
  ++movie->framesSeen;
  return DecodeVideoChunk(movie) < 0 ? -1 : 1;
}

}  // namespace

const MotlexPlatform& MotlexHost() { return *gPlatform; }

void SetMovieError(MovieRecord* movie, int status, const char* format, ...) {
  movie->status = status;
  va_list args;
  va_start(args, format);
  vsnprintf(movie->error, sizeof movie->error, format, args);
  va_end(args);
}

bool ReadBytes(FILE* file, void* out, size_t n) { return fread(out, 1, n, file) == n; }

bool ReadU32(FILE* file, uint32_t* out) {
  unsigned char p[4];
  if (!ReadBytes(file, p, 4)) return false;
  *out = BigU32(p);
  return true;
}

void SkipBytes(FILE* file, uint64_t n) {
  if (n) fseeko(file, (off_t)n, SEEK_CUR);
}

void SkipChunk(FILE* file) {
  uint32_t length;
  if (ReadU32(file, &length)) SkipBytes(file, length);
}

bool TagIs(const char tag[4], const char* name) { return memcmp(tag, name, 4) == 0; }

}  // namespace motlex

using namespace motlex;

void MOTLEX_setplatform(const MotlexPlatform* platform) {
  gPlatform = platform ? platform : &kSdlPlatform;
}

int MOTLEX_load(MovieRecord* movie, const char* path) {
  memset(movie, 0, sizeof *movie);
  movie->file = fopen(path, "rb");
  if (!movie->file) {
    SetMovieError(movie, -1, "Couldn't open %s: %s", path, strerror(errno));
    return -1;
  }
  unsigned char magic[8];
  if (!ReadBytes(movie->file, magic, 8) || memcmp(magic, kMagic, 8) != 0) {
    SetMovieError(movie, -1, "%s is not an MOTLEX animation", path);
    return FailLoad(movie);
  }
  uint32_t version;
  if (!ReadU32(movie->file, &version) || !ReadU32(movie->file, &movie->totalMs)) {
    SetMovieError(movie, -1, "Short read while loading header");
    return FailLoad(movie);
  }
  if (version != 0) {
    SetMovieError(movie, -1, "Unknown MOTLEX file version (%d)", (int)version);
    return FailLoad(movie);
  }
  for (;;) {
    char tag[4];
    uint32_t length;
    if (!ReadBytes(movie->file, tag, 4)) {
      SetMovieError(movie, -1, "Short read while loading header");
      return FailLoad(movie);
    }
    if (TagIs(tag, "HEND")) break;
    if (!ReadU32(movie->file, &length)) {
      SetMovieError(movie, -1, "Short read while loading header");
      return FailLoad(movie);
    }
    if (TagIs(tag, "_SND")) {
      SoundHeader(movie, length);
    } else if (TagIs(tag, "_VID")) {
      if (!VideoHeader(movie, length)) {
        SetMovieError(movie, -1, "Out of memory");
        return FailLoad(movie);
      }
    } else {
      SkipBytes(movie->file, length);
    }
  }
  if (MOTLEX_rewind(movie) != 0) {
    SetMovieError(movie, -1, "Couldn't open %s: %s", path, strerror(errno));
    return FailLoad(movie);
  }
  if (!CreateDecoder(movie)) {
    SetMovieError(movie, -1, "Out of memory");
    return FailLoad(movie);
  }
  return 0;
}

void MOTLEX_free(MovieRecord* movie) {
  CloseMovieFile(movie);
  free(movie->rows);
  movie->rows = nullptr;
  movie->target = nullptr;
  DestroyDecoder(movie);
}

void MOTLEX_double(MovieRecord* movie, int on) { movie->doubling = on; }

void MOTLEX_start(MovieRecord* movie, int timed) {
  movie->timed = timed;
  if (timed) movie->startTick = MotlexHost().ticks();
  movie->done = 0;
}

int MOTLEX_advance(MovieRecord* movie, int n, int wait) {
  if (!movie->file) {  // nothing loaded: a caller waiting for the end gets it
    movie->done = 1;
    return 0;
  }
  int last = 0;
  while (n > 0 && !movie->done) {
    last = ReadNextChunk(movie, wait);
    if (last == 1) --n;
    if (last == -1) n = 0;
  }
  return last == 1;
}

void MOTLEX_stop(MovieRecord* movie) {
  while (movie->audioOn && AudioRingFilled(movie) > 0) MotlexHost().delay(10);
  movie->done = 1;
}

int MOTLEX_rewind(MovieRecord* movie) { return MOTLEX_seek(movie, 0); }

int MOTLEX_seek(MovieRecord* movie, uint32_t ms) {
  ResetAudioRing(movie);
  MOTLEX_stop(movie);
  FILE* file = movie->file;
  if (!file || fseek(file, 0, SEEK_SET) != 0) return -1;
  movie->chunkTime = 0;
  movie->framesSeen = 0;
  SkipBytes(file, kHeadBytes);
  char tag[4];
  while (ReadBytes(file, tag, 4) && !TagIs(tag, "HEND")) SkipChunk(file);
  for (;;) {
    uint32_t stamp, length;
    if (!ReadBytes(file, tag, 4)) break;
    if (TagIs(tag, "DONE")) {
      fseek(file, -4, SEEK_CUR);
      break;
    }
    if (!ReadU32(file, &stamp) || !ReadU32(file, &length)) break;
    movie->chunkTime = stamp;
    if (stamp >= ms) {
      fseek(file, -12, SEEK_CUR);  // the chunk is read again when playing
      break;
    }
    if (TagIs(tag, "vidD")) ++movie->framesSeen;
    SkipBytes(file, length);
  }
  movie->done = 1;
  return 0;
}

long MOTLEX_tell(MovieRecord* movie) { return movie->file ? ftell(movie->file) : -1; }

int MOTLEX_setpos(MovieRecord* movie, long position) {
  if (!movie->file) return -1;
  int result = fseek(movie->file, position, SEEK_SET);
  movie->done = 0;
  return result;
}
