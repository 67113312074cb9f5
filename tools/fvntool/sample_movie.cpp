// Movies ("anim/<name>.mjpg"): generated frames and a tone, made by the movie
// writer that "fvntool movie build" uses, checked against the game's movie
// table so that every file plays the way its row says. A row may name a
// film of the sample's own (the intro, the scenario's end won or lost, see
// sample_films.h) to give the frames.
#include <cstdio>

#include "gui/movie_table.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_films.h"
#include "tools/fvntool/sample_sound.h"
#include "tools/movie_writer/movie_writer.h"

namespace {

constexpr int kSoundRate = 11025;
constexpr int kFullScreenMaxWidth = 320;  // shown doubled on a 640x480 area
constexpr int kFullScreenMaxHeight = 240;

const MovieEntry* FindMovieEntry(const std::string& file) {
  for (int r = 1; r < MOVIE_TABLE_ROWS; ++r) {
    const MovieEntry* m = GetMovieEntry(r);
    if (file == std::string("anim/") + m->name + ".mjpg") return m;
  }
  return nullptr;
}

}  // namespace

// movie video WxH FRAMES FRAME_MS [tone HZ] [FILM] | movie sound MS HZ [apcm]
bool MakeMovie(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  static const char kUsage[] = "video WxH FRAMES FRAME_MS [tone HZ] [FILM] | sound MS HZ [apcm]";
  const std::vector<std::string>& a = row.args;
  const MovieEntry* entry = FindMovieEntry(row.name);
  if (!entry) {
    *error = "'" + row.name + "' is no movie of the game's movie table (anim/NAME.mjpg)";
    return false;
  }
  MovieBuild b;
  b.rate = kSoundRate;
  b.bits = 16;
  b.channels = 1;
  long hz = 0, ms = 0;
  if (!a.empty() && a[0] == "video") {
    if (!CheckSampleArgCount(row, 4, 7, kUsage, error)) return false;
    // A last word after the timing or the tone names the film.
    const bool named = a.size() == 5 || a.size() == 7;
    std::vector<std::string> rest(a.begin(), a.end() - (named ? 1 : 0));
    int w = 0, h = 0;
    char end = 0;
    if (sscanf(rest[1].c_str(), "%dx%d%c", &w, &h, &end) != 2 || w < 2 || h < 2 || w > 1024 || h > 768 || w % 2 ||
        h % 2) {
      *error = "the size '" + rest[1] + "' is not WxH with even sides up to 1024x768";
      return false;
    }
    long frames = 0, frameMs = 0;
    if (!ParseSampleNumber(rest[2], 1, 1000, "frame count", &frames, error) ||
        !ParseSampleNumber(rest[3], 1, 10000, "frame time", &frameMs, error)) {
      return false;
    }
    if (rest.size() != 4 && (rest.size() != 6 || rest[4] != "tone")) return CheckSampleArgCount(row, 99, 99, kUsage, error);
    if (rest.size() == 6 && !ParseSampleNumber(rest[5], 1, 20000, "frequency", &hz, error)) return false;
    if (!entry->hasVideo) {
      *error = "the movie table plays '" + row.name + "' as sound only";
      return false;
    }
    if (entry->fullScreen && (w > kFullScreenMaxWidth || h > kFullScreenMaxHeight)) {
      *error = "a full-screen movie is shown doubled, so it is at most 320x240";
      return false;
    }
    b.width = static_cast<u16>(w);
    b.height = static_cast<u16>(h);
    b.frames = static_cast<u32>(frames);
    b.msPerFrame = static_cast<u32>(frameMs);
    ms = frames * frameMs;
    if (named) {
      b.picture = MakeSampleFilm(a.back(), w, h, static_cast<int>(frames));
      if (!b.picture) {
        *error = "'" + a.back() + "' is no film (train, won, lost, chapter:.., tool:.. or engine:..)";
        return false;
      }
    }
  } else if (!a.empty() && a[0] == "sound") {
    if (!CheckSampleArgCount(row, 3, 4, kUsage, error)) return false;
    if (!ParseSampleNumber(a[1], 1, 60000, "length in ms", &ms, error) ||
        !ParseSampleNumber(a[2], 1, 20000, "frequency", &hz, error)) {
      return false;
    }
    if (a.size() == 4 && a[3] != "apcm") return CheckSampleArgCount(row, 99, 99, kUsage, error);
    if (entry->hasVideo) {
      *error = "the movie table shows '" + row.name + "' with video";
      return false;
    }
    b.video = false;
    b.apcm = a.size() == 4;
  } else {
    *error = std::string("usage: movie ") + kUsage;
    return false;
  }
  if (context.checkOnly) return true;
  if (hz) {
    SoundShape tone;
    tone.kind = "tone";
    tone.hz1 = tone.hz2 = static_cast<double>(hz);
    tone.ms = ms;
    std::string pcm = EncodePcm(RenderSoundShape(tone, kSoundRate, 0), 16);
    b.sound = true;
    b.pcm.assign(pcm.begin(), pcm.end());
  }
  return BuildMovie(b, bytes, error);
}
