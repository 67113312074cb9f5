// The railway in the setup screen's landscape (see sample_setup_art.h).
#include "tools/fvntool/sample_setup_art.h"

#include <algorithm>
#include <cmath>
#include <functional>

namespace {

bool In(const ArtImage& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

void Blend(ArtImage* image, int x, int y, ArtColour c, float a) {
  if (!In(*image, x, y) || a <= 0) return;
  image->At(x, y) = ArtMix(image->At(x, y), c, std::min(a, 1.f));
}

// A box lit as a cylinder lying along x (a boiler, a roof) or, `upright`,
// standing (a pole, a chimney): brightest a third of the way from the lit side.
void Cylinder(ArtImage* image, float x0, float y0, float x1, float y1, ArtColour c, bool upright) {
  for (int y = static_cast<int>(y0); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(std::ceil(x1)); ++x) {
      const float t = upright ? (x + 0.5f - x0) / (x1 - x0) : (y + 0.5f - y0) / (y1 - y0);
      const float light = 0.55f + 0.65f * std::exp(-std::pow((t - 0.3f) * 2.6f, 2.f)) - 0.15f * t;
      Blend(image, x, y, c * light, 1.f);
    }
}

// A flat face lit evenly, a little darker towards its foot.
void Face(ArtImage* image, float x0, float y0, float x1, float y1, ArtColour c) {
  for (int y = static_cast<int>(y0); y < static_cast<int>(std::ceil(y1)); ++y)
    for (int x = static_cast<int>(x0); x < static_cast<int>(std::ceil(x1)); ++x)
      Blend(image, x, y, c * (1.05f - 0.2f * (y - y0) / std::max(1.f, y1 - y0)), 1.f);
}

// A disc with a soft edge, lit from the upper left when `round`.
void Disc(ArtImage* image, float cx, float cy, float r, ArtColour c, bool round) {
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::hypot(dx, dy);
      const float light = round ? 1.f - 0.35f * (dx + dy) / (r + 1e-3f) : 1.f;
      Blend(image, x, y, c * light, r + 0.5f - d);
    }
}

// A wheel seen from the side: a dark tyre, a brighter rim, spokes and a boss.
void Wheel(ArtImage* image, float cx, float cy, float r) {
  const ArtColour iron = ArtHex(0x2a2622), rim = ArtHex(0x8a2a1c);
  for (int y = static_cast<int>(cy - r - 1); y <= static_cast<int>(cy + r + 1); ++y)
    for (int x = static_cast<int>(cx - r - 1); x <= static_cast<int>(cx + r + 1); ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, d = std::hypot(dx, dy);
      if (d > r + 0.5f) continue;
      const float a = std::atan2(dy, dx);
      ArtColour c = d > r * 0.8f ? iron * (1.2f - 0.4f * dy / r) : d < r * 0.22f ? rim * 1.3f
                    : std::fabs(std::sin(a * 5.f)) * d < 0.9f ? rim : ArtHex(0x1a1614);
      Blend(image, x, y, c, r + 0.5f - d);
    }
}

// A soft puff of smoke or steam, paler on top.
void Puff(ArtImage* image, float cx, float cy, float r, float strength) {
  const ArtField fluff(0x5a0c, 64, 8, 3, 0.6f);
  for (int y = static_cast<int>(cy - r - 2); y <= static_cast<int>(cy + r + 2); ++y)
    for (int x = static_cast<int>(cx - r * 1.4f - 2); x <= static_cast<int>(cx + r * 1.4f + 2); ++x) {
      const float d = std::hypot((x - cx) / 1.4f, y - cy) / r - 0.35f * (fluff.At(x, y) - 0.5f);
      const ArtColour c = ArtMix(ArtHex(0xf4f4f0), ArtHex(0x9a9a9c), ArtClamp01((y - cy + r) / (2 * r)));
      Blend(image, x, y, c, strength * ArtClamp01((1.f - d) * 3.f));
    }
}

}  // namespace

void PaintSetupRailway(ArtImage* image, int railY, int scale, int coaches) {
  const int w = image->width;
  // The telegraph: poles beyond the line and two wires sagging between them.
  const ArtColour wood = ArtHex(0x6a4a2a), wire = ArtHex(0x2a2a2a);
  for (int x = 30; x < w; x += 110) {
    Cylinder(image, x - 1.5f, railY - 66.f, x + 2.5f, railY - 4.f, wood, true);
    Face(image, x - 9.f, railY - 60.f, x + 10.f, railY - 57.f, wood * 0.9f);
    for (const int dx : {-7, 7}) Disc(image, x + dx + 0.5f, railY - 61.f, 1.6f, ArtHex(0xe8e8e0), true);
  }
  for (int x0 = 30 - 110; x0 < w; x0 += 110)
    for (const int dx : {-7, 7})
      for (int i = 0; i <= 110; ++i) {
        const float t = i / 110.f, sag = 7.f * 4.f * t * (1.f - t);
        Blend(image, x0 + dx + i, static_cast<int>(railY - 62.5f + sag), wire, 0.75f);
      }
  // The station: a stone building under a tiled hipped roof, a chimney, tall
  // windows in white frames, a door, and the platform before it.
  const ArtColour stone = ArtHex(0xd8c8a0), tile = ArtHex(0xa8442a);
  const int bx0 = 600, bx1 = 750, by0 = railY - 56, by1 = railY - 16;
  Cylinder(image, 662.f, by0 - 42.f, 672.f, by0 - 18.f, ArtHex(0x8a4a34), true);  // the chimney
  Face(image, 660.f, by0 - 45.f, 674.f, by0 - 42.f, ArtHex(0x5a3020));
  for (int y = by0; y < by1; ++y)
    for (int x = bx0; x < bx1; ++x) {
      const bool mortar = (y - by0) % 6 == 5 || ((x - bx0 + ((y - by0) / 6) % 2 * 7) % 14 == 0);
      Blend(image, x, y, stone * ((mortar ? 0.78f : 1.f) * (0.95f + 0.1f * ArtUnit(static_cast<u32>(x / 14), static_cast<u32>(y / 6), 9))), 1.f);
    }
  for (int y = by0 - 36; y < by0 + 2; ++y) {  // the roof: rows of tiles, its ends hipped
    const float t = (y - (by0 - 36)) / 38.f;
    const float half = 32.f + t * 55.f;
    for (int x = static_cast<int>(675 - half); x < static_cast<int>(675 + half); ++x) {
      const bool hip = x < 675 - half + 30.f * t + 2 || x > 675 + half - 30.f * t - 2;
      const float rowShade = (y - by0) % 5 == 0 ? 0.7f : 1.f;
      Blend(image, x, y, tile * (rowShade * (hip ? (x < 675 ? 1.12f : 0.72f) : 0.95f + 0.1f * t)), 1.f);
    }
  }
  for (int k = 0; k < 5; ++k) {
    const float wx = 612.f + k * 28.f;
    if (k == 2) {  // the door
      Face(image, wx - 1, by0 + 10.f, wx + 13, by1, ArtHex(0xf0ece0));
      Face(image, wx + 1, by0 + 12.f, wx + 11, by1, ArtHex(0x5a3420));
      continue;
    }
    Face(image, wx - 1, by0 + 9.f, wx + 13, by0 + 29.f, ArtHex(0xf0ece0));
    for (int y = by0 + 11; y < by0 + 27; ++y)
      for (int x = static_cast<int>(wx + 1); x < static_cast<int>(wx + 11); ++x)
        Blend(image, x, y, ArtMix(ArtHex(0x2a3a5a), ArtHex(0x9ab8d8), ArtClamp01(1.f - (x - wx + y - by0 - 11) / 14.f)), 1.f);
    Face(image, wx + 5.5f, by0 + 11.f, wx + 6.5f, by0 + 27.f, ArtHex(0xf0ece0));
  }
  Face(image, 560.f, by1, 800.f, by1 + 8.f, ArtHex(0xb0aca0));  // the platform, its edge stones lit
  Face(image, 560.f, by1, 800.f, by1 + 2.f, ArtHex(0xe0dcd0));
  Face(image, 560.f, by1 + 7.f, 800.f, by1 + 9.f, ArtHex(0x5a5650));
  // The line: a bed of ballast, sleepers on it, the rail's lit head.
  const ArtField gravel(0xba11, 64, 32, 2, 0.6f);
  for (int y = railY - 2; y < railY + 8; ++y)
    for (int x = 0; x < w; ++x) {
      const float slope = std::min(1.f, (railY + 8 - y) / 4.f);
      Blend(image, x, y, ArtHex(0x8a8274) * (0.75f + 0.4f * gravel.At(x, y)), slope);
    }
  for (int x = 0; x < w; x += 9) Face(image, x, railY + 1.f, x + 5.f, railY + 4.f, ArtHex(0x4a3424));
  Face(image, 0.f, railY - 1.f, static_cast<float>(w), railY + 0.f, ArtHex(0xd8dce0));
  Face(image, 0.f, railY, static_cast<float>(w), railY + 2.f, ArtHex(0x5a5654));
  PaintSteamTrain(image, 120.f, railY, scale, coaches);
}

void PaintSteamTrain(ArtImage* image, float x0, int railY, int scale, int coaches) {
  const float base = static_cast<float>(railY - 1), u = static_cast<float>(scale);
  const ArtColour maroon = ArtHex(0x7a2a22), green = ArtHex(0x2a5a32), black = ArtHex(0x24221e), brass = ArtHex(0xd8b048);
  for (int k = 0; k < coaches; ++k) {
    const float cx = x0 + k * 22 * u;
    Cylinder(image, cx - u * 0.3f, base - 14 * u, cx + 20.3f * u, base - 11.5f * u, ArtHex(0x7a7a80), false);  // the roof
    Face(image, cx, base - 11.5f * u, cx + 20 * u, base - 3.5f * u, maroon);
    Face(image, cx, base - 11.5f * u, cx + 20 * u, base - 11 * u, ArtHex(0xd8b880));  // the lining
    Face(image, cx, base - 5 * u, cx + 20 * u, base - 4.6f * u, ArtHex(0xd8b880));
    for (float wx = cx + 1.5f * u; wx + 3 * u < cx + 19.5f * u; wx += 4 * u)
      for (int y = static_cast<int>(base - 10 * u); y < base - 6.5f * u; ++y)
        for (int x = static_cast<int>(wx); x < wx + 2.5f * u; ++x)
          Blend(image, x, y, ArtMix(ArtHex(0xf8e8a0), ArtHex(0xb89a50), (y - (base - 10 * u)) / (3.5f * u)), 1.f);
    Face(image, cx + u, base - 3.5f * u, cx + 19 * u, base - 2.5f * u, black);
    for (const float at : {3.f, 6.5f, 13.5f, 17.f}) Wheel(image, cx + at * u, base - 1.6f * u, 1.6f * u);
    if (k > 0) Face(image, cx - 2 * u, base - 4 * u, cx, base - 3 * u, black);  // the coupling
  }
  const float tx = x0 + coaches * 22 * u, ex = tx + 11 * u;
  Face(image, tx - 2 * u, base - 4 * u, tx, base - 3 * u, black);
  Face(image, tx, base - 9 * u, tx + 10 * u, base - 3 * u, green);  // the tender
  for (int k = 0; k < 8; ++k) Disc(image, tx + (1.5f + k * 1.0f) * u, base - 9.3f * u + (k % 3) * 0.3f * u, 0.9f * u, ArtHex(0x1a1a1a), true);
  Wheel(image, tx + 2.8f * u, base - 1.6f * u, 1.6f * u);
  Wheel(image, tx + 7.2f * u, base - 1.6f * u, 1.6f * u);
  Cylinder(image, ex - u, base - 15.5f * u, ex + 8 * u, base - 14 * u, black, false);  // the cab's roof
  Face(image, ex, base - 14 * u, ex + 7 * u, base - 3 * u, green);
  Face(image, ex + 1.2f * u, base - 12.5f * u, ex + 5 * u, base - 9.5f * u, ArtHex(0xe8d890));
  Cylinder(image, ex + 7 * u, base - 11 * u, ex + 19 * u, base - 4 * u, green, false);  // the boiler
  Cylinder(image, ex + 19 * u, base - 11.5f * u, ex + 22 * u, base - 3.5f * u, black, false);  // the smokebox
  for (const float bx : {ex + 10 * u, ex + 15 * u}) Face(image, bx, base - 11 * u, bx + 0.6f * u, base - 4 * u, brass);  // bands
  Cylinder(image, ex + 12 * u, base - 13 * u, ex + 14.5f * u, base - 11 * u, brass, true);  // the dome
  Cylinder(image, ex + 19.5f * u, base - 16 * u, ex + 21.5f * u, base - 11.5f * u, black, true);  // the chimney
  Cylinder(image, ex + 19 * u, base - 16.8f * u, ex + 22 * u, base - 15.8f * u, black, true);
  Face(image, ex + 7 * u, base - 4 * u, ex + 22 * u, base - 3 * u, black);  // the running plate
  Face(image, ex + 22 * u, base - 5 * u, ex + 23 * u, base - 2.5f * u, ArtHex(0xa02418));  // the buffer beam
  for (int y = static_cast<int>(base - 3 * u); y <= base; ++y)  // the cowcatcher
    for (int x = static_cast<int>(ex + 21 * u); x < ex + 21 * u + (y - (base - 3 * u)) * 1.1f + 2; ++x) Blend(image, x, y, black, 1.f);
  for (int k = 0; k < 3; ++k) Wheel(image, ex + (3 + 5.5f * k) * u, base - 2.6f * u, 2.6f * u);
  Face(image, ex + 3 * u, base - 2.9f * u, ex + 14 * u, base - 2.3f * u, ArtHex(0xb0b0a8));  // the coupling rod
  Disc(image, ex + 22.3f * u, base - 8 * u, 0.9f * u, ArtHex(0xf8f0c0), true);  // the lamp
  // Smoke from the chimney, trailing back and thinning.
  for (int k = 0; k < 6; ++k)
    Puff(image, ex + (20.5f - 5.5f * k) * u, base - (19.f + 2.2f * k) * u, (2.2f + 0.9f * k) * u, 0.95f - 0.1f * k);
}

ArtImage SteamTrainAlone(int w, int h, float x0, int railY, int scale, int coaches) {
  // Painted over black and over white: where the two differ the ground
  // showed through, which gives the cover; over black the colour is
  // already weighted by it.
  ArtImage onBlack(w, h), onWhite(w, h);
  for (ArtColour& c : onWhite.colour) c = {255, 255, 255};
  for (ArtImage* ground : {&onBlack, &onWhite}) PaintSteamTrain(ground, x0, railY, scale, coaches);
  ArtImage train(w, h);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const ArtColour b = onBlack.At(x, y), c = onWhite.At(x, y);
      const float cover = ArtClamp01(1.f - ((c.r - b.r) + (c.g - b.g) + (c.b - b.b)) / (3.f * 255.f));
      if (cover <= 0.f) continue;
      train.At(x, y) = b * (1.f / cover);
      train.Cover(x, y) = cover;
    }
  return train;
}

ArtImage EngineStand(int w, int h, float anchorX, float anchorY) {
  ArtImage image(w, h);
  const ArtField meadow(0xe57a, 128, 8, 4, 0.55f), tufts(0xe57b, 64, 32, 2, 0.6f), gravel(0xe57c, 64, 32, 2, 0.6f);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      // Map sub-units from the anchor: along the track and across it.
      const float sx = x + 0.5f - anchorX, sy = y + 0.5f - anchorY;
      const float along = sy + sx / 2, across = sy - sx / 2;
      const float grass = 0.95f + 0.24f * (meadow.Sample(x / 2.f, y / 2.f) - 0.5f) + 0.14f * (tufts.At(x, y) - 0.5f);
      ArtColour c = ArtMix(ArtHex(0x5a9030), ArtHex(0x84a840), meadow.At(x / 3, y / 3)) * grass;
      const float a = std::fabs(across);
      if (a < 9.f) {
        c = ArtHex(0x8a8274) * (0.7f + 0.45f * gravel.At(x, y)) * (a > 7.5f ? 0.8f : 1.f);  // the ballast
        const float phase = std::fmod(along + 1000.f, 5.f);
        if (a < 7.f && phase < 2.f) c = ArtHex(0x5a4030) * (phase < 0.6f ? 0.75f : 1.f);  // a sleeper
        if (std::fabs(a - 4.f) < 0.85f) c = ArtHex(across < 0 ? 0xdce0e4 : 0x8c9094);  // a rail
      }
      image.Put(x, y, c);
    }
  return image;
}

ArtImage SetupPlate(int w, int h, ArtColour surface, bool wood, int edge) {
  ArtImage image(w, h);
  const ArtField grain(0x5e70, 256, 4, 3, 0.6f), pebble(0x5e71, 64, 32, 2, 0.5f);
  const ArtColour brass = ArtHex(0xd8b048), brassDark = ArtHex(0x4a3410);
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      ArtColour c;
      if (d < edge) {
        c = (d == x || d == y) ? brass * (1.1f - 0.15f * d) : brassDark * (1.2f - 0.1f * d);
      } else if (wood) {
        // Streaks along the plate, waving slowly, and fine flecks.
        const float wave = 3.f * std::sin(x * 0.013f + grain.Sample(x / 8.f, 0.f) * 4.f);
        const float streak = 0.5f + 0.5f * std::sin((y + wave) * 0.9f + grain.Sample(x / 16.f, y / 2.f) * 6.f);
        c = surface * (0.8f + 0.18f * streak + 0.04f * (pebble.At(x, y) - 0.5f));
      } else {
        c = surface * (0.92f + 0.18f * (grain.Sample(x / 3.f, y / 3.f) - 0.5f) + 0.16f * (pebble.At(x, y) - 0.5f));
      }
      if (d >= edge && d < edge + 2) c = c * 0.8f;  // the plate sinks inside its bevel
      image.Put(x, y, c);
    }
  return image;
}

namespace {

constexpr ArtColour kOutline = {26, 22, 18};

// Lays `c` over a pixel at coverage `a`, keeping what lies beneath.
void Lay(ArtImage* image, int x, int y, ArtColour c, float a) {
  if (!In(*image, x, y) || a <= 0) return;
  a = std::min(a, 1.f);
  float& cover = image->Cover(x, y);
  image->At(x, y) = cover > 0 ? ArtMix(image->At(x, y), c, a) : c;
  cover += a * (1.f - cover);
}

// Fills the shape `inside` (a point in pixels, true within) with the colour
// `shade` gives at each pixel's middle, its edge smoothed by 4 x 4 samples;
// with `edge`, a dark line a pixel wide goes round it first.
void Shape(ArtImage* image, const std::function<bool(float, float)>& inside,
           const std::function<ArtColour(float, float)>& shade, bool edge) {
  const auto coverage = [&](int x, int y, float grow) {
    int n = 0;
    for (int j = 0; j < 4; ++j)
      for (int i = 0; i < 4; ++i) {
        const float px = x + (i + 0.5f) / 4, py = y + (j + 0.5f) / 4;
        bool in = inside(px, py);
        for (int k = 0; !in && grow > 0 && k < 8; ++k) {
          const float a = k * 0.7853982f;
          in = inside(px + grow * std::cos(a), py + grow * std::sin(a));
        }
        n += in;
      }
    return n / 16.f;
  };
  for (int y = 0; y < image->height; ++y)
    for (int x = 0; x < image->width; ++x) {
      if (edge) Lay(image, x, y, kOutline, coverage(x, y, 1.f) * 0.9f);
      Lay(image, x, y, shade(x + 0.5f, y + 0.5f), coverage(x, y, 0.f));
    }
}

// A rounded box from (x0, y0) to (x1, y1), its corners of radius r.
std::function<bool(float, float)> RoundBox(float x0, float y0, float x1, float y1, float r) {
  return [=](float x, float y) {
    const float dx = std::max({x0 + r - x, 0.f, x - (x1 - r)}), dy = std::max({y0 + r - y, 0.f, y - (y1 - r)});
    return x >= x0 && x <= x1 && y >= y0 && y <= y1 && dx * dx + dy * dy <= r * r;
  };
}

// A colour lit from the upper left across the box (x0, y0)..(x1, y1).
std::function<ArtColour(float, float)> Lit(ArtColour c, float x0, float y0, float x1, float y1, float spread) {
  return [=](float x, float y) {
    const float t = ((x - x0) / std::max(1.f, x1 - x0) + (y - y0) / std::max(1.f, y1 - y0)) / 2;
    return c * (1.f + spread * (0.5f - t));
  };
}

// A stroke from (x0, y0) to (x1, y1), `width` wide, with round ends.
void Line(ArtImage* image, float x0, float y0, float x1, float y1, float width, ArtColour c) {
  const float dx = x1 - x0, dy = y1 - y0, len2 = std::max(1e-4f, dx * dx + dy * dy);
  Shape(image, [=](float x, float y) {
    const float t = ArtClamp01(((x - x0) * dx + (y - y0) * dy) / len2);
    return std::hypot(x - x0 - t * dx, y - y0 - t * dy) <= width / 2;
  }, [=](float, float) { return c; }, false);
}

}  // namespace

ArtImage SeatComputer(int w, int h) {
  ArtImage image(w, h);
  const float W = static_cast<float>(w), H = static_cast<float>(h);
  const ArtColour casing = ArtHex(0xd8ccaa);
  // The keyboard at its foot, then the stand, then the monitor over them.
  Shape(&image, RoundBox(1.5f, H * 0.8f, W - 1.5f, H - 0.5f, 1.f), Lit(casing * 0.92f, 0, H * 0.8f, W, H, 0.5f), true);
  for (int k = 0; k < 5; ++k)
    Lay(&image, static_cast<int>(3.5f + k * (W - 7) / 4.f), static_cast<int>(H * 0.8f + 1.5f), casing * 0.55f, 1.f);
  Shape(&image, RoundBox(W * 0.38f, H * 0.6f, W * 0.62f, H * 0.82f, 0.f), Lit(casing * 0.75f, W * 0.38f, 0, W * 0.62f, H, 0.6f), true);
  Shape(&image, RoundBox(1.f, 0.5f, W - 1.f, H * 0.7f, 2.f), Lit(casing, 1.f, 0.5f, W - 1.f, H * 0.7f, 0.6f), true);
  // The glass: dark green, alight with lines of text, a gleam at its corner.
  const float gx0 = 3.5f, gy0 = 2.5f, gx1 = W - 3.5f, gy1 = H * 0.7f - 2.5f;
  Shape(&image, RoundBox(gx0, gy0, gx1, gy1, 1.f), [=](float x, float y) {
    const bool text = static_cast<int>(y - gy0) % 2 == 1 && x > gx0 + 1.5f && x < gx1 - 1.5f - 3.f * (static_cast<int>(y) % 3);
    return text ? ArtHex(0x7ee890) : ArtMix(ArtHex(0x1c4a34), ArtHex(0x0c1a14), ArtClamp01((y - gy0) / (gy1 - gy0)));
  }, false);
  Line(&image, gx0 + 1.5f, gy0 + 3.f, gx0 + 3.f, gy0 + 1.5f, 1.f, ArtHex(0xd0f0e0));
  return image;
}

ArtImage SeatPerson(int w, int h) {
  ArtImage image(w, h);
  const float W = static_cast<float>(w), H = static_cast<float>(h), cx = W / 2;
  // The shoulders in a dark coat, the collar and tie, then the head.
  const float sy = H + 1.f, srx = W / 2 - 1.f, sry = H * 0.48f;
  Shape(&image, [=](float x, float y) { return std::pow((x - cx) / srx, 2.f) + std::pow((y - sy) / sry, 2.f) <= 1; },
        Lit(ArtHex(0x34467a), cx - srx, sy - sry, cx + srx, H, 0.9f), true);
  Shape(&image, [=](float x, float y) {
    return y >= H * 0.55f && std::fabs(x - cx) <= (y - H * 0.55f) * 0.2f + 2.2f - (y - H * 0.55f) * 0.45f;
  }, [](float, float) { return ArtHex(0xf4f0e8); }, false);
  Shape(&image, [=](float x, float y) { return y >= H * 0.62f && y < H && std::fabs(x - cx) <= 0.9f; },
        [](float, float) { return ArtHex(0xa82a20); }, false);
  const float hy = H * 0.33f, r = std::min(W, H) * 0.27f;
  Shape(&image, [=](float x, float y) { return std::hypot(x - cx, (y - hy) * 0.92f) <= r; }, [=](float x, float y) {
    // The hair over the top of the head, the face lit from the upper left.
    if (y < hy - r * 0.35f + 0.25f * std::fabs(x - cx)) return ArtHex(0x5a3418) * (1.15f - 0.3f * (x - cx + r) / (2 * r));
    const float light = 1.1f - 0.35f * ((x - cx) + (y - hy)) / (2 * r);
    return ArtHex(0xeab88a) * light;
  }, true);
  return image;
}

ArtImage FileSheet(int w, int h, int mark) {
  ArtImage image(w, h);
  const float W = static_cast<float>(w), H = static_cast<float>(h), fold = W * 0.3f;
  // The sheet, its upper right corner folded down.
  Shape(&image, [=](float x, float y) { return x >= 0.5f && x <= W - 1.f && y >= 0.5f && y <= H - 0.5f && x - (W - 1.f - fold) <= y - 0.5f; },
        Lit(ArtHex(0xf4efe0), 0, 0, W, H, 0.25f), true);
  Shape(&image, [=](float x, float y) { return x >= W - 1.f - fold && y <= 0.5f + fold && x - (W - 1.f - fold) >= y - 0.5f - 0.01f; },
        [](float, float) { return ArtHex(0xc4b898); }, false);
  for (float y = 3.5f; y < H * 0.55f; y += 2.5f)
    Line(&image, 2.5f, y, W * (y < 4 ? 0.45f : 0.7f), y, 0.8f, ArtHex(0x7c8898));
  // The mark in a round seal at its foot.
  const float mx = W * 0.62f, my = H * 0.74f, mr = std::min(W, H) * 0.3f;
  const ArtColour seal = mark == 0 ? ArtHex(0x2a9a3a) : mark == 1 ? ArtHex(0xd09a30) : ArtHex(0xc02418);
  Shape(&image, [=](float x, float y) { return std::hypot(x - mx, y - my) <= mr; }, [=](float x, float y) {
    return seal * (1.15f - 0.4f * ((x - mx) + (y - my)) / (2 * mr));
  }, true);
  const ArtColour white = ArtHex(0xfcfcf4);
  if (mark == 0) {
    Line(&image, mx - mr * 0.5f, my, mx - mr * 0.1f, my + mr * 0.45f, 1.1f, white);
    Line(&image, mx - mr * 0.1f, my + mr * 0.45f, mx + mr * 0.55f, my - mr * 0.5f, 1.1f, white);
  } else if (mark == 1) {
    Shape(&image, [=](float x, float y) { return std::hypot(x - mx, y - my) <= mr * 0.4f; }, [=](float, float) { return white; },
          false);
  } else {
    Line(&image, mx - mr * 0.45f, my - mr * 0.45f, mx + mr * 0.45f, my + mr * 0.45f, 1.1f, white);
    Line(&image, mx - mr * 0.45f, my + mr * 0.45f, mx + mr * 0.45f, my - mr * 0.45f, 1.1f, white);
  }
  return image;
}

ArtImage Cogwheel(int size) {
  ArtImage image(size, size);
  const float c = size / 2.f, outer = c - 1.f, root = outer * 0.74f, hub = outer * 0.3f;
  const ArtColour brass = ArtHex(0xd8b048);
  Shape(&image, [=](float x, float y) {
    const float r = std::hypot(x - c, y - c);
    if (r < hub) return false;
    // Eight teeth, each a little narrower at its tip than at its root.
    const float a = std::atan2(y - c, x - c) * 8.f / 6.2831853f, f = std::fabs(a - std::round(a));
    return r <= root || (r <= outer && f < 0.26f - 0.08f * (r - root) / (outer - root));
  }, [=](float x, float y) {
    const float r = std::hypot(x - c, y - c), lit = 1.f - 0.45f * ((x - c) + (y - c)) / (2 * outer);
    // A sunk ring between the hub and the teeth.
    const float ring = std::fabs(r - (hub + root) / 2) < 0.8f ? 0.7f : 1.f;
    return brass * (lit * ring);
  }, true);
  return image;
}
