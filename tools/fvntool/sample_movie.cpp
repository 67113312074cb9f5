// Movies ("anim/<name>.mjpg"): generated frames and a tone, made by the movie
// writer that "fvntool movie build" uses, checked against the game's movie
// table so that every file plays the way its row says. The intro is a film
// of its own: a steam train with its coaches crossing a landscape, drawn
// with the sample art's picture kit.
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <memory>

#include "gui/movie_table.h"
#include "sim/rolling_stock.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_rolling_stock.h"
#include "tools/fvntool/sample_sound.h"
#include "tools/movie_writer/movie_writer.h"

namespace {

// A picture in true colour, row by row.
struct Rgb {
  int width, height;
  std::vector<ArtColour> pixels;
  Rgb(int w, int h) : width(w), height(h), pixels(static_cast<size_t>(w * h)) {}
  ArtColour& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
  // Lays colour c over the pixel by `share` (0..1).
  void Blend(int x, int y, ArtColour c, float share) {
    if (x < 0 || y < 0 || x >= width || y >= height || share <= 0) return;
    ArtColour& p = At(x, y);
    p = ArtMix(p, c, std::min(share, 1.f));
  }
  // A kit picture over this one with its pixel (ax, ay) at (x, y).
  void Lay(const ArtImage& image, int ax, int ay, int x, int y) {
    for (int j = 0; j < image.height; ++j)
      for (int i = 0; i < image.width; ++i) {
        const size_t at = static_cast<size_t>(j * image.width + i);
        Blend(x - ax + i, y - ay + j, image.colour[at], image.cover[at]);
      }
  }
  std::vector<u8> Bytes() const {
    std::vector<u8> out;
    out.reserve(pixels.size() * 3);
    for (const ArtColour& c : pixels)
      for (float v : {c.r, c.g, c.b}) out.push_back(static_cast<u8>(std::lround(std::clamp(v, 0.f, 255.f))));
    return out;
  }
};

// The intro: a steam engine, its tender and three coaches run from the right
// edge to the left across meadows under hills and a cloudy sky, their wheels
// turning and the engine's smoke left behind in puffs that rise, grow and
// fade.
class IntroFilm {
 public:
  IntroFilm(int width, int height, int frames);
  std::vector<u8> Frame(int index) const;

 private:
  struct Car {
    std::vector<ArtImage> wheelFrames;
    std::vector<std::pair<int, int>> anchors;
    float offset;  // of its anchor from the engine's, in pixels along the train
  };
  int width_, height_, frames_, trackY_;
  float trainLength_ = 0, chimneyX_ = 0, chimneyY_ = 0;  // the chimney's top from the engine's anchor
  Rgb land_;
  std::vector<Car> cars_;
  float EngineX(float t) const { return width_ + 8 - t * (width_ + trainLength_ + 16); }
};

// A steam engine of the car table that has a tender (the first from 1850 on,
// a bright engine of the American era, else the first), its tender, and the
// first passenger coach; false when the table has none.
bool IntroConsist(int* engine, int* tender, int* coach) {
  *engine = *tender = *coach = -1;
  for (int pass = 0; pass < 2 && *tender < 0; ++pass)
  for (int t = 0; t < kCarTypeCount && *tender < 0; ++t) {
    const CarType& c = kCarTypesSource[t];
    const EngineModel& m = kEngineModelsSource[c.engineModel];
    if (c.carClass != CAR_ENGINE || m.powerKind != POWER_STEAM || (pass == 0 && m.firstYear < 1850)) continue;
    for (int u = 0; u < kCarTypeCount; ++u)
      if (kCarTypesSource[u].carClass == CAR_TENDER && kCarTypesSource[u].engineModel == c.engineModel) *engine = t, *tender = u;
  }
  for (int t = 0; t < kCarTypeCount && *coach < 0; ++t)
    if (kCarTypesSource[t].carClass == CAR_CARGO && kCarTypesSource[t].cargo == 0) *coach = t;
  return *tender >= 0 && *coach >= 0;
}

IntroFilm::IntroFilm(int width, int height, int frames)
    : width_(width), height_(height), frames_(frames), trackY_(height * 4 / 5), land_(width, height) {
  // The sky, lighter toward the horizon, with drifting clouds drawn per frame.
  const int horizon = height * 11 / 20;
  const ArtField far(11, 64, 4, 3, 0.5f), near(12, 64, 3, 3, 0.55f), grass(13, 64, 16, 3, 0.6f);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      land_.At(x, y) = ArtMix(ArtHex(0x5E9ED8), ArtHex(0xCFE6F2), ArtClamp01(static_cast<float>(y) / horizon));
  for (int x = 0; x < width; ++x) {
    const float u = 64.f * x / width;
    // Far hills, blue in the haze; nearer ones green.
    const int farTop = horizon - static_cast<int>(height * 0.16f * far.Sample(u * 0.5f, 3));
    const int nearTop = height * 13 / 20 - static_cast<int>(height * 0.09f * near.Sample(u * 0.7f, 9));
    for (int y = std::max(0, farTop); y < height; ++y)
      land_.At(x, y) = ArtMix(ArtHex(0x7D9CA8), ArtHex(0x6E9470), ArtClamp01((y - farTop) / (0.2f * height)));
    for (int y = std::max(0, nearTop); y < height; ++y) {
      const float g = grass.Sample(u, 64.f * y / height);
      land_.At(x, y) = ArtMix(ArtHex(0x5C8F34), ArtHex(0x3F6E26), g) * (0.9f + 0.2f * ArtClamp01((y - nearTop) / 30.f));
    }
  }
  // Trees along the nearer hills: round crowns on short trunks.
  for (int k = 0; k < 9; ++k) {
    const int x = static_cast<int>(ArtUnit(21, k) * width), r = 4 + static_cast<int>(ArtUnit(22, k) * 5);
    const int foot = height * 13 / 20 + static_cast<int>(ArtUnit(23, k) * (trackY_ - height * 13 / 20 - 10));
    for (int y = foot - 4; y <= foot; ++y) land_.Blend(x, y, ArtHex(0x4A3422), 1);
    for (int j = -r; j <= r; ++j)
      for (int i = -r; i <= r; ++i) {
        const float d = std::sqrt(static_cast<float>(i * i + j * j)) / r;
        const float light = 1.1f - 0.35f * (i + j) / (2.f * r);  // lit from the upper left
        land_.Blend(x + i, foot - 4 - r + j, ArtHex(0x2F5A24) * light, ArtSmoothStep(1.05f, 0.85f, d));
      }
  }
  // The line on its embankment: ballast, sleepers and the rails' bright tops.
  for (int x = 0; x < width; ++x) {
    for (int y = trackY_ - 1; y < trackY_ + 6; ++y) land_.Blend(x, y, ArtHex(0x8C8172) * (1.f - 0.04f * (y - trackY_)), 1);
    for (int y = trackY_ + 6; y < trackY_ + 10; ++y) land_.Blend(x, y, ArtHex(0x6F7A3A), 0.6f);
    if (x % 5 < 2) land_.Blend(x, trackY_ + 1, ArtHex(0x5A3E28), 1);
    land_.Blend(x, trackY_, ArtHex(0xC8C8C8), 1);
  }
  // The train, about as long as the picture is wide.
  int engine, tender, coach;
  if (!IntroConsist(&engine, &tender, &coach)) return;
  const int types[] = {engine, tender, coach, coach, coach};
  float length = 0;
  for (int t : types) length += kCarTypesSource[t].length * 1.41421356f;
  const float scale = std::clamp(0.9f * width / length, 0.5f, 3.f);
  float at = 0;
  for (size_t k = 0; k < std::size(types); ++k) {
    const int t = types[k];
    const float half = kCarTypesSource[t].length * 1.41421356f * scale / 2;
    Car car;
    at += k ? half : 0;
    car.offset = at;
    at += half;
    for (int f = 0; f < RollingStockFrameCount(t); ++f) {
      int ax = 0, ay = 0;
      car.wheelFrames.push_back(RollingStockBroadside(t, f, scale, &ax, &ay));
      car.anchors.push_back({ax, ay});
    }
    cars_.push_back(std::move(car));
  }
  trainLength_ = at + kCarTypesSource[engine].length * 1.41421356f * scale / 2;
  // The chimney: the engine's highest pixel in its front half.
  const ArtImage& e = cars_[0].wheelFrames[0];
  for (int y = 0; y < e.height && chimneyY_ == 0; ++y)
    for (int x = 0; x < cars_[0].anchors[0].first; ++x)
      if (e.cover[static_cast<size_t>(y * e.width + x)] > 0.5f) {
        chimneyX_ = static_cast<float>(x - cars_[0].anchors[0].first);
        chimneyY_ = static_cast<float>(y - cars_[0].anchors[0].second);
        break;
      }
}

std::vector<u8> IntroFilm::Frame(int index) const {
  Rgb frame = land_;
  const float t = frames_ > 1 ? static_cast<float>(index) / (frames_ - 1) : 0;
  // Clouds drift slowly to the right.
  const ArtField clouds(31, 64, 4, 4, 0.5f);
  for (int y = 0; y < height_ * 2 / 5; ++y)
    for (int x = 0; x < width_; ++x) {
      const float v = clouds.Sample((x - index * 0.6f) * 0.12f, y * 0.3f);
      frame.Blend(x, y, ArtHex(0xF6F8FA), ArtSmoothStep(0.55f, 0.72f, v) * (1 - static_cast<float>(y) / (height_ * 0.4f)));
    }
  if (cars_.empty()) return frame.Bytes();
  const float engineX = EngineX(t);
  for (const Car& car : cars_) {
    const size_t f = static_cast<size_t>(index) % car.wheelFrames.size();
    frame.Lay(car.wheelFrames[f], car.anchors[f].first, car.anchors[f].second, static_cast<int>(std::lround(engineX + car.offset)),
              trackY_);
  }
  // Smoke: a puff every second frame from where the chimney was, rising,
  // growing and fading as it ages.
  for (int born = std::max(0, index - 24); born <= index; born += 1) {
    if (born % 2) continue;
    const float age = static_cast<float>(index - born);
    const float bornT = frames_ > 1 ? static_cast<float>(born) / (frames_ - 1) : 0;
    const float cx = EngineX(bornT) + chimneyX_ + age * 0.8f + 3 * (ArtUnit(41, born) - 0.5f);
    const float cy = trackY_ + chimneyY_ - 2 - age * 1.1f;
    const float r = 2.5f + age * 0.45f, fade = std::max(0.f, 0.85f - age / 28);
    const ArtColour puff = ArtMix(ArtHex(0xE8E8E8), ArtHex(0xA8A8A8), ArtUnit(42, born) * 0.5f + age / 60);
    for (int j = static_cast<int>(-r) - 1; j <= r + 1; ++j)
      for (int i = static_cast<int>(-r) - 1; i <= r + 1; ++i) {
        const float d = std::sqrt(static_cast<float>(i * i + j * j)) / r;
        frame.Blend(static_cast<int>(cx) + i, static_cast<int>(cy) + j, puff, fade * ArtSmoothStep(1.f, 0.6f, d));
      }
  }
  return frame.Bytes();
}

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

// movie video WxH FRAMES FRAME_MS [tone HZ] [train] | movie sound MS HZ [apcm]
bool MakeMovie(SampleContext&, const SampleRow& row, std::string* bytes, std::string* error) {
  static const char kUsage[] = "video WxH FRAMES FRAME_MS [tone HZ] [train] | sound MS HZ [apcm]";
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
  std::shared_ptr<IntroFilm> film;
  if (!a.empty() && a[0] == "video") {
    if (!CheckSampleArgCount(row, 4, 7, kUsage, error)) return false;
    const bool train = a.back() == "train" && a.size() != 6;
    std::vector<std::string> rest(a.begin(), a.end() - (train ? 1 : 0));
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
    if (train) {
      film = std::make_shared<IntroFilm>(w, h, static_cast<int>(frames));
      b.picture = [film](int index) { return film->Frame(index); };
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
