// The sample movies' films (see sample_films.h).
#include "tools/fvntool/sample_films.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <utility>

#include "sim/rolling_stock.h"
#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_film_kit.h"
#include "tools/fvntool/sample_rolling_stock.h"

int FilmSteamEngine() {
  for (int pass = 0; pass < 2; ++pass)
    for (int t = 0; t < kCarTypeCount; ++t) {
      const CarType& c = kCarTypesSource[t];
      const EngineModel& m = kEngineModelsSource[c.engineModel];
      if (c.carClass != CAR_ENGINE || m.powerKind != POWER_STEAM || (pass == 0 && m.firstYear < 1850)) continue;
      for (int u = 0; u < kCarTypeCount; ++u)
        if (kCarTypesSource[u].carClass == CAR_TENDER && kCarTypesSource[u].engineModel == c.engineModel) return t;
    }
  return -1;
}

int FilmEngineOf(int year, int kind) {
  int best = -1;
  for (int t = 0; t < kCarTypeCount; ++t) {
    const CarType& c = kCarTypesSource[t];
    if (c.carClass != CAR_ENGINE) continue;
    const EngineModel& m = kEngineModelsSource[c.engineModel];
    if (!m.enabled || m.firstYear > year || (kind >= 0 && m.powerKind != kind)) continue;
    if (best < 0 || m.firstYear > kEngineModelsSource[kCarTypesSource[best].engineModel].firstYear) best = t;
  }
  return best;
}

FilmTrain::FilmTrain(int engine, int coaches, float fit, float least, float most, bool side) {
  if (engine < 0 || kCarTypesSource[engine].carClass != CAR_ENGINE) return;
  int tender = -1, coach = -1;
  for (int t = 0; t < kCarTypeCount; ++t) {
    const CarType& c = kCarTypesSource[t];
    if (tender < 0 && c.carClass == CAR_TENDER && c.engineModel == kCarTypesSource[engine].engineModel) tender = t;
    if (coach < 0 && c.carClass == CAR_CARGO && c.cargo == 0) coach = t;
  }
  if (coaches > 0 && coach < 0) return;
  steam_ = kEngineModelsSource[kCarTypesSource[engine].engineModel].powerKind == POWER_STEAM;
  std::vector<int> types = {engine};
  if (tender >= 0) types.push_back(tender);
  types.insert(types.end(), static_cast<size_t>(coaches), coach);
  // A sub-unit along the car is a pixel from the side, a diagonal's pixels from the map's height.
  const float along = side ? 1.f : 1.41421356f;
  float length = 0;
  for (int t : types) length += kCarTypesSource[t].length * along;
  const float scale = std::clamp(fit / length, least, most);
  float at = 0;
  for (size_t k = 0; k < types.size(); ++k) {
    const int t = types[k];
    const float half = kCarTypesSource[t].length * along * scale / 2;
    Car car;
    at += k ? half : 0;
    car.offset = at;
    at += half;
    for (int f = 0; f < RollingStockFrameCount(t); ++f) {
      int ax = 0, ay = 0;
      car.wheelFrames.push_back(side ? RollingStockSide(t, f, scale, &ax, &ay) : RollingStockBroadside(t, f, scale, &ax, &ay));
      car.anchors.push_back({ax, ay});
    }
    cars_.push_back(std::move(car));
  }
  front_ = kCarTypesSource[engine].length * along * scale / 2;
  length_ = at + front_;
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

void FilmTrain::Draw(Rgb& frame, float engineX, int trackY, int wheelFrame, ArtColour light) const {
  for (const Car& car : cars_) {
    const size_t f = static_cast<size_t>(wheelFrame) % car.wheelFrames.size();
    frame.Lay(car.wheelFrames[f], car.anchors[f].first, car.anchors[f].second,
              static_cast<int>(std::lround(engineX + car.offset)), trackY, light);
  }
}

// The puffs alive at frame `index`, each starting where chimney(born) put
// the chimney's top when it was born; a chimney gone (false) leaves none.
void DrawSmoke(Rgb& frame, int index, const Smoke& s, const std::function<bool(int born, float* x, float* y)>& chimney) {
  for (int born = std::max(0, index - s.life); born <= index; born += 1) {
    if (born % 2) continue;
    float x, y;
    if (!chimney(born, &x, &y)) continue;
    const float age = static_cast<float>(index - born);
    const float cx = x + age * s.drift + s.jitter * (ArtUnit(41, born) - 0.5f);
    const float cy = y - age * s.rise;
    const float r = s.size + age * s.growth, fade = std::max(0.f, 0.85f - age / (s.life + 4));
    const ArtColour puff = ArtMix(s.light, s.dark, ArtUnit(42, born) * 0.5f + age / (s.life * 2.5f));
    for (int j = static_cast<int>(-r) - 1; j <= r + 1; ++j)
      for (int i = static_cast<int>(-r) - 1; i <= r + 1; ++i) {
        const float d = std::sqrt(static_cast<float>(i * i + j * j)) / r;
        frame.Blend(static_cast<int>(cx) + i, static_cast<int>(cy) + j, puff, fade * ArtSmoothStep(1.f, 0.6f, d));
      }
  }
}

namespace {

// The intro: the train runs from the right edge to the left across meadows
// under hills and a cloudy sky, its wheels turning.
class IntroFilm {
 public:
  IntroFilm(int width, int height, int frames);
  std::vector<u8> Frame(int index) const;

 private:
  int width_, height_, frames_, trackY_;
  Rgb land_;
  FilmTrain train_;
  float EngineX(float t) const { return width_ + 8 - t * (width_ + train_.Length() + 16); }
};

IntroFilm::IntroFilm(int width, int height, int frames)
    : width_(width), height_(height), frames_(frames), trackY_(height * 4 / 5), land_(width, height),
      train_(FilmSteamEngine(), 3, 0.9f * width, 0.5f, 3.f) {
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
  if (train_.Empty()) return frame.Bytes();
  train_.Draw(frame, EngineX(t), trackY_, index);
  // The smoke stays where the chimney was, rising, growing and fading.
  DrawSmoke(frame, index, Smoke{}, [&](int born, float* x, float* y) {
    const float bornT = frames_ > 1 ? static_cast<float>(born) / (frames_ - 1) : 0;
    *x = EngineX(bornT) + train_.ChimneyX();
    *y = trackY_ + train_.ChimneyY() - 2;
    return true;
  });
  return frame.Bytes();
}

// The end of a scenario: a country station seen from across the line, with
// the station house behind the track and a platform in front of it. Won: at
// sunrise under a warm sky a train pulls in and stops, bunting sways over
// the house, the flag flies from its gable and a crowd on the platform
// waves. Lost: at dusk the last train pulls out and is gone, stars come out,
// the flag hangs at half mast, a lamp flickers over a bench and a newspaper
// blows along the empty platform. Drawn on a 128 x 96 plan scaled to the
// picture.
class StationFilm {
 public:
  StationFilm(int width, int height, int frames, bool won);
  std::vector<u8> Frame(int index) const;

 private:
  int width_, height_, frames_;
  bool won_;
  float sx_, sy_;
  int trackY_;
  ArtColour light_;  // what the low sun leaves of the day's colours
  FilmTrain train_;
  float X(float x) const { return x * sx_; }
  float Y(float y) const { return y * sy_; }
  ArtColour Lit(u32 rgb) const { return Times(ArtHex(rgb), light_); }
  float T(int index) const { return frames_ > 1 ? static_cast<float>(index) / (frames_ - 1) : 1; }
  // Where the engine's anchor is at time t; false when the train is out of sight.
  bool EngineAt(float t, float* x) const;
  void Sky(Rgb& f, int index) const;
  void House(Rgb& f, int index) const;
  void Bunting(Rgb& f, int index) const;
  void Flag(Rgb& f, int index) const;
  void Line(Rgb& f) const;
  void Platform(Rgb& f, int index) const;
  void Person(Rgb& f, int k, int index) const;
};

StationFilm::StationFilm(int width, int height, int frames, bool won)
    : width_(width), height_(height), frames_(frames), won_(won), sx_(width / 128.f), sy_(height / 96.f),
      trackY_(static_cast<int>(std::lround(74 * height / 96.f))),
      light_(won ? ArtColour{1.04f, 0.97f, 0.9f} : ArtColour{0.42f, 0.38f, 0.56f}),
      train_(FilmSteamEngine(), 2, 0.78f * width, 0.15f, 3.f) {}

bool StationFilm::EngineAt(float t, float* x) const {
  const float stop = X(5) + train_.Front();  // the engine's front by the platform's end
  if (won_) {
    // In from beyond the right edge, braking to a stand by three quarters of the film.
    const float start = width_ + 2 + train_.Front(), s = 1 - ArtClamp01(t / 0.75f);
    *x = stop + (start - stop) * s * s;
    return true;
  }
  // Out to the left, gathering speed, gone by two thirds of the film.
  const float s = ArtClamp01(t / 0.66f);
  *x = stop - (stop + train_.Rear() + 4) * s * s;
  return s < 1;
}

void StationFilm::Sky(Rgb& f, int index) const {
  const float t = T(index), horizon = Y(58);
  const ArtColour top = ArtHex(won_ ? 0x4A6FB0 : 0x1B1A3C), middle = ArtHex(won_ ? 0xE9B7A0 : 0x5B3F6E),
                  low = ArtHex(won_ ? 0xFFD48A : 0xC0603A);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float v = ArtClamp01(y / horizon);
      f.At(x, y) = v < 0.6f ? ArtMix(top, middle, v / 0.6f) : ArtMix(middle, low, (v - 0.6f) / 0.4f);
    }
  // Stars come out over the dusk, some twinkling.
  if (!won_)
    for (int k = 0; k < 18; ++k) {
      const float x = ArtUnit(61, k) * width_, y = ArtUnit(62, k) * Y(30);
      const float shine = ArtClamp01(t * 1.6f - ArtUnit(63, k) * 0.6f) * (0.6f + 0.4f * ArtUnit(64, k, index / 3));
      f.Blend(static_cast<int>(x), static_cast<int>(y), ArtHex(0xFFF6D8), shine);
    }
  // The sun, rising or setting at the horizon, in its glow.
  const float sunX = X(won_ ? 110 : 24), sunY = won_ ? Y(43) - Y(12) * t : Y(43) + Y(13) * t, r = X(6);
  const ArtColour sun = ArtHex(won_ ? 0xFFD848 : 0xF05A28), glow = ArtHex(won_ ? 0xFFD070 : 0xE0603A);
  for (int y = 0; y < height_; ++y)
    for (int x = 0; x < width_; ++x) {
      const float d = std::hypot(x + 0.5f - sunX, (y + 0.5f - sunY) * 1.3f) / X(40);
      f.Blend(x, y, glow, (won_ ? 0.55f : 0.4f) * std::exp(-d * d * 3));
    }
  f.Disc(sunX, sunY, r, sun);
  if (won_) f.Disc(sunX, sunY, r * 0.6f, ArtHex(0xFFF6D0));
  // Clouds drift to the right: lit pink from below in the morning, dark with a glowing rim at dusk.
  const ArtField clouds(71, 64, 4, 4, 0.5f);
  for (int y = 0; y < static_cast<int>(Y(44)); ++y)
    for (int x = 0; x < width_; ++x) {
      const float v = clouds.Sample((x / sx_ + index * 0.35f) * 0.22f, y / sy_ * 0.55f);
      const float body = ArtSmoothStep(0.56f, 0.7f, v) * ArtSmoothStep(0, Y(8), static_cast<float>(y));
      const ArtColour c = ArtMix(ArtHex(won_ ? 0xFFE6EC : 0x2C2440), ArtHex(won_ ? 0xF2A98A : 0x8A4A52), y / Y(44));
      f.Blend(x, y, c, body * 0.85f);
    }
  // Far hills in the haze, then nearer ones with trees.
  const ArtField far(72, 64, 4, 3, 0.5f), near(73, 64, 3, 3, 0.55f);
  for (int x = 0; x < width_; ++x) {
    const float u = 64.f * x / width_;
    const float farTop = Y(58) - Y(14) * far.Sample(u * 0.5f, 3), nearTop = Y(64) - Y(7) * near.Sample(u * 0.8f, 7);
    for (int y = static_cast<int>(farTop); y < height_; ++y)
      f.Blend(x, y, ArtMix(ArtHex(won_ ? 0x9A8FB4 : 0x3A3050), ArtHex(won_ ? 0x7F8FA0 : 0x2A2638), (y - farTop) / Y(10)),
              ArtClamp01(y + 1 - farTop));
    for (int y = static_cast<int>(nearTop); y < height_; ++y)
      f.Blend(x, y, Lit(0x5E8A3A) * (0.85f + 0.15f * near.Sample(u, y * 0.5f)), ArtClamp01(y + 1 - nearTop));
  }
  for (int k = 0; k < 7; ++k) {
    const float x = X(4 + 18 * k + 8 * ArtUnit(74, k)), r = X(3.2f + 2.2f * ArtUnit(75, k)), foot = Y(66);
    f.Box(x - X(0.6f), foot - Y(3), x + X(0.6f), foot, Lit(0x4A3422));
    f.Disc(x, foot - Y(3) - r * 0.8f, r, Lit(0x2F5A24));
    f.Disc(x - r * 0.3f, foot - Y(3) - r * 1.1f, r * 0.5f, Lit(0x487A30), 0.7f);
  }
}

void StationFilm::House(Rgb& f, int index) const {
  const float wallTop = Y(50), wallFoot = Y(70), left = X(58), right = X(122), mid = X(90);
  // The roof over the long house, the gable over its door, then the walls.
  f.Triangle(left - X(3), wallTop, left + X(6), Y(41), right + X(3), wallTop, Lit(0x5E4A5A));
  f.Triangle(left + X(6), Y(41), right - X(6), Y(41), right + X(3), wallTop, Lit(0x5E4A5A));
  f.Box(left, wallTop, right, wallFoot, Lit(0xD8C39A));
  f.Box(left, wallTop, right, wallTop + Y(1.5f), Lit(0x7A5A48));
  f.Triangle(mid - X(12), wallTop, mid, Y(35), mid + X(12), wallTop, Lit(0xE2CFA8));
  f.Stroke(mid - X(13), wallTop + Y(0.5f), mid, Y(34.5f), Y(1.6f), Lit(0x4E3C4A));
  f.Stroke(mid, Y(34.5f), mid + X(13), wallTop + Y(0.5f), Y(1.6f), Lit(0x4E3C4A));
  // The clock in the gable.
  f.Disc(mid, Y(44), X(3), Lit(0xF4EEDC));
  f.Stroke(mid, Y(44), mid, Y(42), X(0.6f), Lit(0x2A2020));
  f.Stroke(mid, Y(44), mid + X(1.4f), Y(44.6f), X(0.6f), Lit(0x2A2020));
  // Arched windows, warm with lamplight at dusk, bright sky in them at sunrise; the door.
  for (float x = left + X(5); x + X(4) < right - X(3); x += X(8)) {
    if (std::fabs(x + X(2) - mid) < X(5)) continue;
    const ArtColour pane = won_ ? ArtHex(0x9FC4E8) : ArtHex(0x3A3448) * (index % 7 == 3 ? 1.f : 1.05f);
    f.Box(x, Y(56), x + X(4), Y(63), pane);
    f.Disc(x + X(2), Y(56), X(2), pane);
    f.Box(x + X(1.7f), Y(54), x + X(2.3f), Y(63), Lit(0x6A4A3A));
    f.Box(x - X(0.5f), Y(63), x + X(4.5f), Y(64), Lit(0xF0E4C8));
  }
  f.Box(mid - X(3), Y(58), mid + X(3), wallFoot, Lit(0x5A3A28));
  f.Disc(mid, Y(58), X(3), Lit(0x5A3A28));
  // The back platform along the house.
  f.Box(X(40), wallFoot, width_, trackY_ - Y(1), Lit(0xB8AE9C));
  f.Box(X(40), wallFoot, width_, wallFoot + Y(0.8f), Lit(0xE8E0D0));
}

void StationFilm::Flag(Rgb& f, int index) const {
  const float poleX = X(90), poleTop = Y(20), foot = Y(35);
  f.Stroke(poleX, foot, poleX, poleTop, X(0.8f), Lit(0xE8E4DC));
  f.Disc(poleX, poleTop, X(0.8f), Lit(0xE8C040));
  // Won: the line's flag flies out at the top, rippling. Lost:
  // a dark one hangs at half mast, stirring a little.
  const float top = won_ ? poleTop + Y(0.5f) : Y(26.5f), length = won_ ? X(14) : X(6), depth = won_ ? Y(8) : Y(7);
  const int columns = static_cast<int>(std::ceil(length));
  for (int i = 0; i < columns; ++i) {
    const float u = (i + 0.5f) / columns;
    float dx = i, dy = 0;
    if (won_) {
      dy = Y(1.3f) * std::sin(u * 5.5f - index * 0.9f) * u;
    } else {
      dx = i * 0.5f + X(0.6f) * std::sin(index * 0.4f) * u;  // hanging in folds by the pole
      dy = u * depth * 0.25f;
    }
    for (int j = 0; j < static_cast<int>(depth); ++j) {
      const float v = (j + 0.5f) / depth;
      // The line's colours, a gold wheel on blue; at dusk a grey cloth that the last light still finds.
      const float wheel = std::hypot((u - 0.5f) * length, (v - 0.5f) * depth);
      const ArtColour cloth = !won_ ? ArtHex(0xA8A0B0) : wheel < X(2.6f) && wheel > X(1.2f) ? ArtHex(0xF4C430)
                                                                                            : ArtHex(0x1E3C9A);
      const float shade = won_ ? 0.85f + 0.15f * std::cos(u * 5.5f - index * 0.9f) : 0.9f - 0.2f * v;
      f.Blend(static_cast<int>(poleX + X(0.5f) + dx), static_cast<int>(top + j + dy),
              won_ ? Times(cloth * shade, light_) : cloth * shade, 1);
    }
  }
}

void StationFilm::Bunting(Rgb& f, int index) const {
  const ArtColour colours[] = {ArtHex(0xD62A2A), ArtHex(0xF4C430), ArtHex(0x2A5AD6), ArtHex(0xF6F6F0), ArtHex(0x2A9A4A)};
  // Two strings: from a mast at the platform's left end to the house's
  // corner, and from the gable to the house's right end.
  const float strings[2][5] = {{X(8), Y(36), X(58), Y(46), Y(6)}, {X(90), Y(36), X(124), Y(46), Y(4)}};
  f.Stroke(X(8), trackY_ - Y(1), X(8), Y(35), X(1), Lit(0x6A5040));
  int k = 0;
  for (const auto& s : strings) {
    const float x0 = s[0], y0 = s[1], x1 = s[2], y1 = s[3], sag = s[4];
    auto at = [&](float u, float* x, float* y) {
      *x = x0 + (x1 - x0) * u;
      *y = y0 + (y1 - y0) * u + sag * 4 * u * (1 - u);
    };
    for (int n = 0; n < 24; ++n) {
      float ax, ay, bx, by;
      at(n / 24.f, &ax, &ay);
      at((n + 1) / 24.f, &bx, &by);
      f.Stroke(ax, ay, bx, by, X(0.5f), Lit(0x4A3A30), 0.8f);
    }
    const int pennants = static_cast<int>((x1 - x0) / X(4.5f));
    for (int p = 1; p < pennants; ++p, ++k) {
      float ax, ay, bx, by;
      at((p - 0.35f) / pennants, &ax, &ay);
      at((p + 0.35f) / pennants, &bx, &by);
      const float sway = X(0.9f) * std::sin(index * 0.8f + k * 1.3f);
      f.Triangle(ax, ay, bx, by, (ax + bx) / 2 + sway, (ay + by) / 2 + Y(3.5f), Times(colours[k % 5], light_));
    }
  }
}

void StationFilm::Line(Rgb& f) const {
  for (int x = 0; x < width_; ++x) {
    for (int y = trackY_ - 1; y < trackY_ + static_cast<int>(Y(5)); ++y)
      f.Blend(x, y, Lit(0x8C8172) * (1.f - 0.04f * (y - trackY_)), 1);
    if (x % 4 < 2) f.Blend(x, trackY_ + 1, Lit(0x5A3E28), 1);
    f.Blend(x, trackY_, Lit(0xD0D0D0), 1);
  }
}

// A figure on the platform in a coat of its own colour, waving both arms at sunrise.
void StationFilm::Person(Rgb& f, int k, int index) const {
  const ArtColour coats[] = {ArtHex(0x8A2A2A), ArtHex(0x2A3A7A), ArtHex(0x3A6A3A), ArtHex(0x6A4A8A),
                             ArtHex(0xA0702A), ArtHex(0x304050), ArtHex(0x8A5A3A)};
  const float x = X(14 + 12.5f * k + 3 * ArtUnit(81, k)), foot = Y(84), h = Y(10 + 2 * ArtUnit(82, k));
  const ArtColour coat = Times(coats[k % 7], light_), skin = Lit(0xE8B890), dark = Lit(0x2A2228);
  f.Stroke(x - X(0.8f), foot, x - X(0.6f), foot - h * 0.4f, X(1), dark);
  f.Stroke(x + X(0.8f), foot, x + X(0.6f), foot - h * 0.4f, X(1), dark);
  f.Box(x - X(1.6f), foot - h * 0.8f, x + X(1.6f), foot - h * 0.35f, coat);
  const float shoulder = foot - h * 0.75f;
  for (int side = -1; side <= 1; side += 2) {
    // Up and down out of step with the others; some wave one arm only.
    const float phase = index * 1.1f + k * 2.1f + (side > 0 ? 0.8f : 0);
    const bool waving = side > 0 || k % 3 != 1;
    const float a = waving ? 2.2f + 0.45f * std::sin(phase) : 0.2f;  // from straight down, radians
    const float hx = x + side * (X(1.4f) + std::sin(a) * h * 0.4f), hy = shoulder - std::cos(a) * h * 0.4f;
    f.Stroke(x + side * X(1.4f), shoulder, hx, hy, X(0.9f), coat);
    f.Disc(hx, hy, X(0.6f), skin);
  }
  f.Disc(x, foot - h * 0.9f, X(1.3f), skin);
  if (k % 2 == 0) {
    // A hat, tossed up and caught by every second one.
    const float lift = k == 2 ? Y(4) * std::fabs(std::sin(index * 0.35f)) : 0;
    f.Box(x - X(1.6f), foot - h - Y(0.3f) - lift, x + X(1.6f), foot - h + Y(0.4f) - lift, dark);
    f.Box(x - X(1), foot - h - Y(1.6f) - lift, x + X(1), foot - h - Y(0.3f) - lift, dark);
  }
}

void StationFilm::Platform(Rgb& f, int index) const {
  const float top = trackY_ + Y(6), edge = Y(84), face = Y(89);
  // Ground between the line and the platform, the platform's top, its edge and its face.
  f.Box(0, trackY_ + Y(5), width_, height_, Lit(0x4E7A30));
  f.Box(0, top, width_, edge, Lit(0xC4B9A4));
  for (float x = 0; x < width_; x += X(9)) f.Box(x, top, x + X(0.5f), edge, Lit(0xA89C88));
  f.Box(0, top, width_, top + Y(0.8f), Lit(0xEDE6D6));
  f.Box(0, edge, width_, face, Lit(0x8E7E6A));
  f.Box(0, face, width_, height_, Lit(0x3E6A28));
  if (won_) {
    for (int k = 0; k < 7; ++k) Person(f, k, index);
  } else {
    // An empty bench under the lamp, and a newspaper tumbling along the platform in the wind.
    const ArtColour wood = ArtHex(0x6A4A34);
    f.Box(X(95), edge - Y(5), X(111), edge - Y(3.5f), wood);
    f.Box(X(95), edge - Y(9), X(111), edge - Y(7), wood);
    for (float x : {X(97.5f), X(108.5f)}) f.Box(x - X(0.6f), edge - Y(8), x + X(0.6f), edge, Lit(0x3A3434));
    const float t = T(index), px = X(132) - t * X(150), py = edge - Y(2) - Y(4) * std::fabs(std::sin(t * 11));
    const float turn = t * 19, w = X(3) * std::fabs(std::cos(turn)) + X(0.6f), h = Y(2.4f);
    f.Box(px - w, py - h, px + w, py, Lit(0xE4E0D4));
    f.Box(px - w * 0.7f, py - h * 0.6f, px + w * 0.7f, py - h * 0.45f, Lit(0x888480));
  }
  // The lamp post at the right end: dark by day, at dusk lit and flickering.
  const float lampX = X(116), lampY = Y(62);
  f.Stroke(lampX, edge - Y(1), lampX, lampY, X(1), Lit(0x2E2A30));
  f.Box(lampX - X(2), lampY - Y(3), lampX + X(2), lampY + Y(1), Lit(0x2E2A30));
  if (!won_) {
    const float flicker = 0.8f + 0.2f * ArtUnit(91, index / 2);
    for (int y = 0; y < height_; ++y)
      for (int x = 0; x < width_; ++x) {
        const float d = std::hypot(x + 0.5f - lampX, y + 0.5f - lampY) / X(14);
        f.Blend(x, y, ArtHex(0xFFC060), 0.45f * flicker * std::exp(-d * d * 2.5f));
      }
    f.Box(lampX - X(1.3f), lampY - Y(2.4f), lampX + X(1.3f), lampY + Y(0.4f), ArtHex(0xFFE7A0) * flicker);
  } else {
    f.Box(lampX - X(1.3f), lampY - Y(2.4f), lampX + X(1.3f), lampY + Y(0.4f), Lit(0xA8B8C8));
  }
}

std::vector<u8> StationFilm::Frame(int index) const {
  Rgb f(width_, height_);
  Sky(f, index);
  House(f, index);
  Flag(f, index);
  if (won_) Bunting(f, index);
  Line(f);
  const float t = T(index);
  float engineX = 0;
  if (!train_.Empty() && EngineAt(t, &engineX)) {
    // The wheels turn a frame for every 2 pixels run.
    float first = 0;
    EngineAt(0, &first);
    train_.Draw(f, engineX, trackY_, static_cast<int>(std::fabs(engineX - first) / X(2)), light_);
    if (!won_) {
      const float tail = engineX + train_.Rear() - X(1);
      f.Disc(tail, trackY_ - Y(6), X(1.4f), ArtHex(0xFF3020));
      f.Disc(tail, trackY_ - Y(6), X(4), ArtHex(0xFF4020), 0.25f);
    }
  }
  if (!train_.Empty()) {
    Smoke smoke;
    smoke.life = 20;
    smoke.drift = won_ ? 0.35f * sx_ : 0.6f * sx_;
    smoke.rise = 0.6f * sy_;
    smoke.size = 1.1f * sx_;
    smoke.growth = 0.22f * sx_;
    smoke.jitter = 1.5f * sx_;
    smoke.light = Times(ArtHex(0xF2F0EC), light_) + (won_ ? ArtHex(0x201008) : ArtColour{});
    smoke.dark = Times(ArtHex(0x9A9898), light_);
    DrawSmoke(f, index, smoke, [&](int born, float* x, float* y) {
      float at;
      if (!EngineAt(T(born), &at)) return false;
      *x = at + train_.ChimneyX();
      *y = trackY_ + train_.ChimneyY() - 1;
      return true;
    });
  }
  Platform(f, index);
  return f.Bytes();
}

}  // namespace

SampleFilm MakeSampleFilm(const std::string& scene, int width, int height, int frames) {
  if (scene == "train") return LazyFilm<IntroFilm>(width, height, frames);
  if (scene == "won" || scene == "lost") return LazyFilm<StationFilm>(width, height, frames, scene == "won");
  return MakeSceneFilm(scene, width, height, frames);
}
