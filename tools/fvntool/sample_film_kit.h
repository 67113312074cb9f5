// The painting kit of the sample movies' films: a true-colour frame with
// soft-edged shapes, shaded ones lit from the upper left (balls, rods,
// blocks) and the shade they cast, a train seen broadside and the smoke of
// its chimney.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <utility>
#include <vector>

#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_films.h"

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
  // A kit picture over this one with its pixel (ax, ay) at (x, y), its
  // colours multiplied by `light`.
  void Lay(const ArtImage& image, int ax, int ay, int x, int y, ArtColour light = {1, 1, 1}) {
    for (int j = 0; j < image.height; ++j)
      for (int i = 0; i < image.width; ++i) {
        const size_t at = static_cast<size_t>(j * image.width + i);
        const ArtColour c = image.colour[at];
        Blend(x - ax + i, y - ay + j, {c.r * light.r, c.g * light.g, c.b * light.b}, image.cover[at]);
      }
  }
  // The pixels whose centres lie in [x0, x1) x [y0, y1).
  void Box(float x0, float y0, float x1, float y1, ArtColour c, float share = 1) {
    for (int y = static_cast<int>(std::ceil(y0 - 0.5f)); y + 0.5f < y1; ++y)
      for (int x = static_cast<int>(std::ceil(x0 - 0.5f)); x + 0.5f < x1; ++x) Blend(x, y, c, share);
  }
  // A round spot with a soft edge a pixel wide.
  void Disc(float cx, float cy, float r, ArtColour c, float share = 1) {
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
        const float d = std::hypot(x + 0.5f - cx, y + 0.5f - cy);
        Blend(x, y, c, share * ArtClamp01(r + 0.5f - d));
      }
  }
  // A stroke from (x0, y0) to (x1, y1), `thick` pixels across, soft-edged.
  void Stroke(float x0, float y0, float x1, float y1, float thick, ArtColour c, float share = 1) {
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f);
    for (int y = static_cast<int>(std::min(y0, y1) - thick - 1); y <= std::max(y0, y1) + thick + 1; ++y)
      for (int x = static_cast<int>(std::min(x0, x1) - thick - 1); x <= std::max(x0, x1) + thick + 1; ++x) {
        const float px = x + 0.5f, py = y + 0.5f;
        const float t = ArtClamp01(((px - x0) * dx + (py - y0) * dy) / len2);
        const float d = std::hypot(px - x0 - t * dx, py - y0 - t * dy);
        Blend(x, y, c, share * ArtClamp01(thick / 2 + 0.5f - d));
      }
  }
  // A filled triangle, each pixel covered by the share of its 4 x 4 samples inside.
  void Triangle(float ax, float ay, float bx, float by, float cx, float cy, ArtColour c, float share = 1) {
    auto side = [](float x0, float y0, float x1, float y1, float px, float py) {
      return (x1 - x0) * (py - y0) - (y1 - y0) * (px - x0);
    };
    const float turn = side(ax, ay, bx, by, cx, cy) < 0 ? -1.f : 1.f;
    for (int y = static_cast<int>(std::min({ay, by, cy})) - 1; y <= std::max({ay, by, cy}) + 1; ++y)
      for (int x = static_cast<int>(std::min({ax, bx, cx})) - 1; x <= std::max({ax, bx, cx}) + 1; ++x) {
        int inside = 0;
        for (int s = 0; s < 16; ++s) {
          const float px = x + (s % 4 + 0.5f) / 4, py = y + (s / 4 + 0.5f) / 4;
          inside += turn * side(ax, ay, bx, by, px, py) >= 0 && turn * side(bx, by, cx, cy, px, py) >= 0 &&
                    turn * side(cx, cy, ax, ay, px, py) >= 0;
        }
        Blend(x, y, c, share * inside / 16.f);
      }
  }
  // A ball lit from the upper left (a sphere's shading), soft-edged.
  void Ball(float cx, float cy, float r, ArtColour c, float share = 1) {
    if (!(r > 0)) return;
    for (int y = static_cast<int>(cy - r - 1); y <= cy + r + 1; ++y)
      for (int x = static_cast<int>(cx - r - 1); x <= cx + r + 1; ++x) {
        const float nx = (x + 0.5f - cx) / r, ny = (y + 0.5f - cy) / r, d = std::hypot(nx, ny);
        const float cover = ArtClamp01(r * (1 - d) + 0.5f);
        if (cover <= 0) continue;
        const float nz = std::sqrt(std::max(0.f, 1 - d * d)), lit = std::max(0.f, -0.5f * nx - 0.55f * ny + 0.67f * nz);
        Blend(x, y, c * (0.45f + 0.75f * lit), share * cover);
      }
  }
  // A stroke rounded across its width (a trunk, a pole, an arm, a rail),
  // lit on the side toward the upper left.
  void Rod(float x0, float y0, float x1, float y1, float thick, ArtColour c, float share = 1) {
    const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(dx * dx + dy * dy, 1e-6f), len = std::sqrt(len2), r = thick / 2;
    const float px = -dy / len, py = dx / len;  // across the rod
    const float toLight = -0.6f * px - 0.8f * py;
    for (int y = static_cast<int>(std::min(y0, y1) - r - 1); y <= std::max(y0, y1) + r + 1; ++y)
      for (int x = static_cast<int>(std::min(x0, x1) - r - 1); x <= std::max(x0, x1) + r + 1; ++x) {
        const float qx = x + 0.5f, qy = y + 0.5f;
        const float t = ArtClamp01(((qx - x0) * dx + (qy - y0) * dy) / len2);
        const float ox = qx - x0 - t * dx, oy = qy - y0 - t * dy, d = std::hypot(ox, oy);
        const float cover = ArtClamp01(r + 0.5f - d);
        if (cover <= 0) continue;
        const float across = std::clamp((ox * px + oy * py) / std::max(r, 0.5f), -1.f, 1.f);
        const float lit = std::max(0.f, across * toLight * 0.8f + 0.6f * std::sqrt(1 - across * across));
        Blend(x, y, c * (0.5f + 0.7f * lit), share * cover);
      }
  }
  // A block lit from the upper left: lighter toward its top left, its top
  // and left edges caught by the light, its bottom and right in shade.
  void Block(float x0, float y0, float x1, float y1, ArtColour c, float share = 1) {
    const float w = std::max(1.f, x1 - x0), h = std::max(1.f, y1 - y0);
    for (int y = static_cast<int>(std::ceil(y0 - 0.5f)); y + 0.5f < y1; ++y)
      for (int x = static_cast<int>(std::ceil(x0 - 0.5f)); x + 0.5f < x1; ++x) {
        const float u = (x + 0.5f - x0) / w, v = (y + 0.5f - y0) / h;
        float k = 1.12f - 0.25f * (u + v) / 2;
        if (x + 0.5f - x0 < 1 || y + 0.5f - y0 < 1) k *= 1.2f;
        else if (x1 - x - 0.5f < 1 || y1 - y - 0.5f < 1) k *= 0.6f;
        Blend(x, y, c * k, share);
      }
  }
  // The soft shade a thing casts on the ground under it: an ellipse darkened.
  void Shadow(float cx, float cy, float rx, float ry, float share) {
    for (int y = static_cast<int>(cy - ry - 1); y <= cy + ry + 1; ++y)
      for (int x = static_cast<int>(cx - rx - 1); x <= cx + rx + 1; ++x) {
        const float d = std::hypot((x + 0.5f - cx) / rx, (y + 0.5f - cy) / ry);
        if (d < 1) Blend(x, y, ArtColour{20, 30, 10}, share * ArtSmoothStep(1.f, 0.4f, d));
      }
  }
  std::vector<u8> Bytes() const {
    static_assert(sizeof(ArtColour) == 3 * sizeof(float));
    std::vector<u8> out(pixels.size() * 3);
    // One flat pass, rounded by hand: a library call per component is most of a film's cost.
    const float* in = &pixels.data()->r;
    for (size_t i = 0; i < out.size(); ++i) {
      const float v = in[i];
      out[i] = static_cast<u8>((v < 0 ? 0 : v > 255 ? 255 : v) + 0.5f);
    }
    return out;
  }
};

inline ArtColour Times(ArtColour c, ArtColour light) { return {c.r * light.r, c.g * light.g, c.b * light.b}; }

// The car type of the intro's engine: a steam engine with a tender (the
// first from 1850 on, a bright engine of the American era, else the first);
// -1 when the table has none.
int FilmSteamEngine();
// The engine of the car table newest in `year` (the latest first year not
// after it), of power kind `kind` or of any kind when kind < 0; -1 for none.
int FilmEngineOf(int year, int kind);

// An engine of the car table, its tender if it has one and `coaches`
// passenger coaches seen broadside, running to the left; each car's wheel frames ready drawn. Positions are of the
// engine's anchor (the middle of the engine on the rail tops).
class FilmTrain {
 public:
  // Scaled so the train is `fit` pixels long, within [least, most] times
  // the map's scale; `side`: seen square-on from the side
  // (RollingStockSide) rather than from the map's height.
  FilmTrain(int engine, int coaches, float fit, float least, float most, bool side = false);
  bool Steam() const { return steam_; }
  bool Empty() const { return cars_.empty(); }
  // From the engine's front (left) to the last coach's end.
  float Length() const { return length_; }
  float Front() const { return front_; }  // the engine's front, left of its anchor
  float Rear() const { return length_ - front_; }
  float ChimneyX() const { return chimneyX_; }
  float ChimneyY() const { return chimneyY_; }
  void Draw(Rgb& frame, float engineX, int trackY, int wheelFrame, ArtColour light = {1, 1, 1}) const;

 private:
  struct Car {
    std::vector<ArtImage> wheelFrames;
    std::vector<std::pair<int, int>> anchors;
    float offset;  // of its anchor from the engine's, in pixels along the train
  };
  std::vector<Car> cars_;
  float length_ = 0, front_ = 0, chimneyX_ = 0, chimneyY_ = 0;
  bool steam_ = false;
};

// How a chimney's smoke looks: a puff every second frame that lives `life`
// frames, moving `drift` pixels right and `rise` up a frame, growing from
// `size` by `growth` a frame, shifted up to `jitter` pixels at its birth.
struct Smoke {
  int life = 24;
  float drift = 0.8f, rise = 1.1f, size = 2.5f, growth = 0.45f, jitter = 3;
  ArtColour light = ArtHex(0xE8E8E8), dark = ArtHex(0xA8A8A8);
};

// The puffs alive at frame `index`, each starting where chimney(born) put
// the chimney's top when it was born; a chimney gone (false) leaves none.
void DrawSmoke(Rgb& frame, int index, const Smoke& s, const std::function<bool(int born, float* x, float* y)>& chimney);

// A film painted when its first frame is asked for, as Film(args...): a run
// that only checks the sources names its films without painting their
// scenery, which takes seconds each.
template <class Film, class... Args>
SampleFilm LazyFilm(Args... args) {
  struct Held {
    std::once_flag made;
    std::unique_ptr<Film> film;
  };
  auto held = std::make_shared<Held>();
  return [held, args...](int index) {
    std::call_once(held->made, [&] { held->film = std::make_unique<Film>(args...); });
    return held->film->Frame(index);
  };
}

// The films of the campaign chapters and the info panel (the words
// "chapter:..", "tool:.." and "engine:.." of sample_films.h).
SampleFilm MakeSceneFilm(const std::string& word, int width, int height, int frames);
