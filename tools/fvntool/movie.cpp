// fvntool movie: builds movies and looks into them through the movie reader.
//
//   movie build OUT [options]   frames made by the tool, sound from a raw file or a tone
//   movie info FILE             the header and the list of data chunks
//   movie audio FILE OUT        the sound as the reader queues it for the device
//   movie frame FILE N OUT.ppm  frame N (from 0) as the reader decodes it in 5-6-5
#include <SDL.h>

#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/file_slot.h"
#include "motlex/motlex.h"
#include "motlex/movie_internal.h"
#include "tools/fvntool/fvntool.h"
#include "tools/movie_writer/movie_writer.h"

using motlex::ReadBytes;
using motlex::ReadU32;
using motlex::TagIs;

namespace {

// Builds a movie from command-line options, or loads one and reports its chunks, its sound or a
// single picture. The three reading commands share one path: load the file into a record, which
// leaves the file position at the data chunks, then either walk the chunk headers directly or let
// the reader play. Playing needs a start before the first advance, and sound must be drained from
// the ring between advances. The frame command does both, listing the chunks to find an offset and
// then seeking the reader back to it.
const char kUsage[] =
    "movie build OUT.mjpg [--size WxH] [--frames N] [--frame-ms MS] [--quality Q] [--no-video]"
    " [--sound FILE.raw | --tone HZ [--tone-ms MS]] [--rate HZ] [--bits 8|16] [--channels 1|2]"
    " [--apcm] | movie info FILE | movie audio FILE OUT | movie frame FILE N OUT.ppm";

constexpr size_t kMaxSoundFile = 256u << 20;

// A loaded movie, freed on every way out.
struct LoadedMovie {
  // The destructor's body runs before the members are destroyed, so MOTLEX_free still sees a live
  // record, also after a load that failed.
  std::unique_ptr<MovieRecord> record = std::make_unique<MovieRecord>();
  ~LoadedMovie() { MOTLEX_free(record.get()); }
  MovieRecord* operator->() { return record.get(); }
  MovieRecord* get() { return record.get(); }
};

// offset is where the tag starts, and length leaves out the 12 header bytes of tag, time and
// length. The tag has no terminating zero, so print it with %.4s.
struct ChunkEntry {
  long offset;
  char tag[4];
  u32 time;
  u32 length;
};

// The data chunks from the reader's position after loading; false when the
// file ends inside one (the ones before it are listed).
bool ListChunks(MovieRecord* movie, std::vector<ChunkEntry>* chunks, bool* done) {
  FILE* f = movie->file;
  *done = false;
  for (;;) {
    ChunkEntry c = {};
    c.offset = ftell(f);
    if (!ReadBytes(f, c.tag, 4)) return true;  // ends without "DONE"
    if (TagIs(c.tag, "DONE")) {
      *done = true;
      return true;
    }
    if (!ReadU32(f, &c.time) || !ReadU32(f, &c.length)) return false;
    // The next chunk starts after the 12-byte header and the data: a chunk at 100 with length 50
    // ends at 162.
    long end = c.offset + 12 + (long)c.length;
    // Seeking past the end of a file succeeds, so the end is compared with the real file size
    // before the chunk is accepted. This moves the position, which the next seek sets to the
    // following chunk.
    fseek(f, 0, SEEK_END);
    bool whole = ftell(f) >= end;
    fseek(f, end, SEEK_SET);
    if (!whole) return false;
    chunks->push_back(c);
  }
}

// Returns 0 when loaded; otherwise the error code, which callers return as their own exit status.
int LoadOrFail(LoadedMovie* movie, const char* path) {
  if (MOTLEX_load(movie->get(), path) != 0) return ToolError("%s", (*movie)->error);
  return 0;
}

// Collects all options first and makes the sound afterwards, so their order does not matter:
// --tone may stand before the --rate it depends on. argv[0] and argv[1] are "movie" and "build",
// so options start at 3.
int RunBuild(int argc, char** argv) {
  const char* out = argv[2];
  MovieBuild b;
  const char* soundFile = nullptr;
  // -1 means no --tone-ms was given, which keeps an explicit 0 distinct. A toneHz of 0 counts as
  // no tone.
  long toneHz = 0, toneMs = -1;
  for (int i = 3; i < argc; ++i) {
    std::string a = argv[i];
    // An option that needs a value but comes last matches no branch below and is reported as
    // unknown.
    bool hasValue = i + 1 < argc;
    long v = 0;
    if (a == "--no-video") {
      b.video = false;
    } else if (a == "--apcm") {
      b.apcm = true;
    } else if (a == "--size" && hasValue) {
      int w = 0, h = 0;
      if (sscanf(argv[++i], "%dx%d", &w, &h) != 2 || w < 1 || h < 1 || w > 4096 || h > 4096) {
        return ToolError("bad size '%s'", argv[i]);
      }
      b.width = (u16)w;
      b.height = (u16)h;
    } else if (a == "--sound" && hasValue) {
      soundFile = argv[++i];
    } else if (hasValue && (a == "--frames" || a == "--frame-ms" || a == "--quality" || a == "--tone" ||
                            a == "--tone-ms" || a == "--rate" || a == "--bits" || a == "--channels")) {
      const char* text = argv[++i];
      // The rate is stored in 16 bits, hence its limit of 65535.
      long max = a == "--quality" ? 100 : a == "--rate" ? 65535 : 10000000;
      if (!ParseToolNumber(text, a == "--quality" ? 1 : 0, max, &v)) return ToolError("bad %s '%s'", a.c_str(), text);
      if (a == "--frames") b.frames = (u32)v;
      if (a == "--frame-ms") b.msPerFrame = (u32)v;
      if (a == "--quality") b.quality = (int)v;
      if (a == "--tone") toneHz = v;
      if (a == "--tone-ms") toneMs = v;
      if (a == "--rate") b.rate = (u16)v;
      if (a == "--bits") b.bits = (u8)v;
      if (a == "--channels") b.channels = (u8)v;
    } else {
      return ToolError("unknown option '%s'\nusage: fvntool %s", a.c_str(), kUsage);
    }
  }
  if (soundFile && toneHz) return ToolError("--sound and --tone exclude each other");
  if (soundFile) {
    b.sound = true;
    size_t size = 0;
    u8* pcm = ReadWholeFile(soundFile, kMaxSoundFile, &size);
    if (!pcm) return ToolError("cannot read %s (or it is larger than 256 MB)", soundFile);
    b.pcm.assign(pcm, pcm + size);
    free(pcm);
  } else if (toneHz) {
    b.sound = true;
    // Without --tone-ms the tone lasts as long as the pictures: 20 frames of 50 ms give 1000 ms. A
    // movie without video gets one second.
    u32 ms = toneMs >= 0 ? (u32)toneMs : b.video ? b.frames * b.msPerFrame : 1000;
    b.pcm = MakeTone(b.rate, b.bits, b.channels, ms, (double)toneHz);
  }
  if (!b.video && !b.sound) return ToolError("a movie needs frames or sound");
  std::string bytes, error;
  if (!BuildMovie(b, &bytes, &error)) return ToolError("%s", error.c_str());
  if (!WriteWholeFile(out, bytes.data(), bytes.size())) return ToolError("cannot write %s", out);
  return 0;
}

int RunInfo(const char* path) {
  LoadedMovie movie;
  if (int rc = LoadOrFail(&movie, path)) return rc;
  printf("length %u ms\n", movie->totalMs);
  if (movie->error[0]) printf("%s", movie->error);  // a warning
  if (movie->rate || movie->bits || movie->channels) {
    printf("sound %d Hz, %d bits, %d channels, %.4s%s\n", movie->rate, movie->bits, movie->channels,
           movie->audioEncoding, movie->audioOn ? "" : " (not played)");
  }
  if (movie->width || movie->height || movie->frameCount) {
    printf("video %u frames, %ux%u, %.4s, %u ms a frame%s\n", movie->frameCount, movie->width,
           movie->height, movie->videoEncoding, movie->msPerFrame, movie->videoOn ? "" : " (not shown)");
  }
  std::vector<ChunkEntry> chunks;
  bool done = false;
  // The chunks found before a cut are still printed; the failure is reported after them.
  bool whole = ListChunks(movie.get(), &chunks, &done);
  printf("offset tag time length\n");
  for (const ChunkEntry& c : chunks) printf("%ld %.4s %u %u\n", c.offset, c.tag, c.time, c.length);
  if (done) printf("DONE\n");
  if (!whole) return ToolError("%s ends inside a chunk", path);
  return 0;
}

int RunAudio(const char* path, const char* outPath) {
  LoadedMovie movie;
  if (int rc = LoadOrFail(&movie, path)) return rc;
  if (!movie->audioOn) return ToolError("%s has no sound that plays", path);
  bool apcm = TagIs(movie->audioEncoding, "APCM");
  std::string out;
  std::vector<u8> buffer(MOTLEX_SLOT_BYTES);
  MOTLEX_start(movie.get(), 0);
  // Each advance may fill slots, and the inner loop empties them all before the next one. The
  // reader sets done at the end, and status tells afterwards whether it stopped on an error, in
  // which case no file is written.
  while (!movie->done) {
    MOTLEX_advance(movie.get(), 1, 0);
    // Played as the audio device would, one slot at a time.
    while (movie->ring.filledCount > 0) {
      // The length is taken before the feed call, since that call consumes the slot and may move
      // readIndex.
      u32 n = movie->ring.slots[movie->ring.readIndex].length;
      MOTLEX_feedaudio(movie.get(), buffer.data(), (int)n);
      if (!apcm) {
        out.append((const char*)buffer.data(), n);
        continue;
      }
      // APCM sound arrives here as 16-bit samples in the machine's byte order and is written low
      // byte first on any machine: -2, or 0xFFFE, becomes FE FF. Other sound is copied unchanged
      // above.
      for (u32 i = 0; i + 1 < n; i += 2) {
        i16 s;
        memcpy(&s, &buffer[i], 2);
        out.push_back((char)(s & 0xFF));
        out.push_back((char)((u16)s >> 8));
      }
    }
  }
  if (movie->status != 0) return ToolError("%s", movie->error);
  if (!WriteWholeFile(outPath, out.data(), out.size())) return ToolError("cannot write %s", outPath);
  return 0;
}

int RunFrame(const char* path, const char* number, const char* outPath) {
  long n = 0;
  if (!ParseToolNumber(number, 0, 0x7FFFFFFF, &n)) return ToolError("bad frame number '%s'", number);
  LoadedMovie movie;
  if (int rc = LoadOrFail(&movie, path)) return rc;
  if (!movie->videoOn) return ToolError("%s has no video", path);
  std::vector<ChunkEntry> chunks;
  bool done = false;
  // The result is ignored on purpose: a file cut short still yields the frames listed before the
  // cut.
  ListChunks(movie.get(), &chunks, &done);
  const ChunkEntry* frame = nullptr;
  long seen = 0;
  for (const ChunkEntry& c : chunks) {
    // The counter moves on "vidD" chunks alone, because && skips seen++ for other tags. The
    // pointer stays valid as chunks is not changed again.
    if (TagIs(c.tag, "vidD") && seen++ == n) frame = &c;
  }
  if (!frame) return ToolError("%s has no frame %ld", path, n);
  SDL_Surface* surface =
      SDL_CreateRGBSurface(SDL_SWSURFACE, (int)movie->width, (int)movie->height, 16, 0xF800, 0x07E0, 0x001F, 0);
  if (!surface) return ToolError("cannot make a %ux%u surface", movie->width, movie->height);
  std::unique_ptr<SDL_Surface, void (*)(SDL_Surface*)> owner(surface, SDL_FreeSurface);
  if (MOTLEX_target(movie.get(), nullptr, 0, 0, surface, nullptr) != 0) return ToolError("%s", movie->error);
  // With sound off, the single advance below deals with the picture and queues no audio.
  movie->audioOn = 0;
  // Listing the chunks moved the file position, so the reader is set back to the tag of the wanted
  // frame before it starts.
  MOTLEX_setpos(movie.get(), frame->offset);
  MOTLEX_start(movie.get(), 0);
  int shown = MOTLEX_advance(movie.get(), 1, 0);
  if (movie->status != 0) return ToolError("frame %ld: %s", n, movie->error);
  // A frame the reader skips lets it go on to the next one.
  if (!shown || MOTLEX_tell(movie.get()) != frame->offset + 12 + (long)frame->length) {
    return ToolError("frame %ld is not shown (its size differs from the header's)", n);
  }
  std::string ppm = "P6\n" + std::to_string(movie->width) + " " + std::to_string(movie->height) + "\n255\n";
  for (u32 y = 0; y < movie->height; ++y) {
    // Rows are pitch bytes apart, which can be more than width * 2.
    const u8* row = (const u8*)surface->pixels + (size_t)y * surface->pitch;
    for (u32 x = 0; x < movie->width; ++x) {
      u16 p;
      memcpy(&p, row + 2 * x, 2);
      u32 r = p >> 11, g = (p >> 5) & 63, b = p & 31;
      // The top bits are repeated in the low ones so that the full range is reached: red 31
      // becomes 248 | 7 = 255, and 16 becomes 128 | 4 = 132. Green has 6 bits, so 63 becomes 252 |
      // 3 = 255.
      ppm.push_back((char)(r << 3 | r >> 2));
      ppm.push_back((char)(g << 2 | g >> 4));
      ppm.push_back((char)(b << 3 | b >> 2));
    }
  }
  if (!WriteWholeFile(outPath, ppm.data(), ppm.size())) return ToolError("cannot write %s", outPath);
  return 0;
}

int RunMovie(int argc, char** argv) {
  std::string sub = argc > 1 ? argv[1] : "";
  if (sub == "build" && argc >= 3) return RunBuild(argc, argv);
  if (sub == "info" && argc == 3) return RunInfo(argv[2]);
  if (sub == "audio" && argc == 4) return RunAudio(argv[2], argv[3]);
  if (sub == "frame" && argc == 5) return RunFrame(argv[2], argv[3], argv[4]);
  return ToolError("usage: fvntool %s", kUsage);
}

}  // namespace

FVNTOOL_COMMAND(movie, kUsage, RunMovie);
