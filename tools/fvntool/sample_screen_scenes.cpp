// The painted scenes of the game screens (see sample_screen_scenes.h).
#include "tools/fvntool/sample_screen_scenes.h"
#include "engine/text_layout.h"
#include "tools/fvntool/sample_lettering.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "screens/campaign.h"
#include "tools/fvntool/sample_ground.h"
#include "tools/fvntool/sample_setup_art.h"

namespace {

int WrapTexel(float t) {
  const int i = static_cast<int>(std::floor(t)) % kGroundTexels;
  return i < 0 ? i + kGroundTexels : i;
}

// A class's ground picture at a map position in texels, between texels
// mixed by their nearness.
ArtColour GroundAt(const GroundFields& fields, int terrainClass, float u, float v) {
  const float fu = std::floor(u), fv = std::floor(v), tu = u - fu, tv = v - fv;
  const auto at = [&](float du, float dv) { return fields.Plain(terrainClass, WrapTexel(fu + du), WrapTexel(fv + dv)); };
  return ArtMix(ArtMix(at(0, 0), at(1, 0), tu), ArtMix(at(0, 1), at(1, 1), tu), tv);
}

// The mean colour of a class's ground picture: what it looks like from far.
ArtColour GroundMean(const GroundFields& fields, int terrainClass) {
  ArtColour sum;
  for (int v = 0; v < kGroundTexels; v += 2)
    for (int u = 0; u < kGroundTexels; u += 2) sum = sum + fields.Plain(terrainClass, u, v);
  return sum * (4.f / (kGroundTexels * kGroundTexels));
}

// A sky: from `top` at the zenith (row `skyTop`) to `low` at the horizon,
// a sun that glows into the sky around it, and clouds lit from above.
struct Sky {
  ArtColour top, low, sun, cloud, cloudShade;
  float sunX, sunY, sunRadius;
  float cover;  // 0 clear .. 1 overcast
};

ArtColour SkyAt(const Sky& sky, const ArtField& noise, float x, float y, float skyTop, float horizon) {
  ArtColour c = ArtMix(sky.top, sky.low, ArtClamp01((y - skyTop) / std::max(1.f, horizon - skyTop)));
  const float sun = std::hypot(x - sky.sunX, y - sky.sunY);
  c = ArtMix(c, sky.sun, ArtClamp01(1.4f - sun / (3.f * sky.sunRadius)) * 0.7f);
  if (sun < sky.sunRadius) c = ArtMix(sky.sun, ArtHex(0xfffbe8), ArtClamp01(1 - sun / sky.sunRadius) * 0.8f);
  // Clouds: heaps of noise stretched along the horizon, thinner lower down.
  const float heap = noise.Sample(x / 9.f, y / 3.f) * 0.7f + noise.Sample(x / 3.f + 40, y / 1.5f) * 0.3f;
  const float edge = 0.62f - 0.2f * sky.cover + 0.1f * ArtClamp01((y - skyTop) / std::max(1.f, horizon - skyTop));
  const float amount = ArtSmoothStep(edge, edge + 0.08f, heap);
  if (amount > 0) {
    const float lit = ArtClamp01((noise.Sample(x / 9.f, (y + 4) / 3.f) - heap) * 8.f + 0.5f);
    c = ArtMix(c, ArtMix(sky.cloud, sky.cloudShade, lit), amount * 0.9f);
  }
  return c;
}

// The top row of a range along the horizon at column x: `base` less up to
// `amp` of noise, broad swells (`scale` pixels a texel of the field) with
// smaller bumps on them.
float RangeTop(const ArtField& noise, float x, float base, float amp, float scale, float row) {
  const float n = 0.85f * noise.Sample(x / scale, row) + 0.15f * noise.Sample(x / (scale / 2.5f), row + 50);
  return base - amp * ArtClamp01((n - 0.3f) * 2.5f);
}

// A range's colour: its body shaded by its slope (light from the left),
// hazed towards the sky's low colour with distance.
ArtColour RangeColour(ArtColour body, ArtColour haze, float hazeShare, float slope, float grain) {
  return ArtMix(body * (0.85f + 0.5f * std::clamp(slope, -0.6f, 0.6f) + 0.2f * (grain - 0.5f)), haze, hazeShare);
}

// What a station kind's land is made of (project data: the game only
// tells the kinds apart by what surrounds the station).
struct Land {
  int ground, patch;       // terrain classes of the ground and of its patches
  float farAmp, nearAmp;   // heights of the far range and of the near hills
  bool snow, mesas, forest, fields;
  int water;               // 0 none, 1 a lake or the sea, 2 a river, 3 swamp pools
  float seaShare;          // water: how much of the width the water reaches from the left
  Sky sky;
  ArtColour light = {1, 1, 1};  // the daylight on everything below the sky
};

ArtColour Lit(ArtColour c, ArtColour light) { return {c.r * light.r, c.g * light.g, c.b * light.b}; }

const Sky kDaySky = {ArtHex(0x2e64c8), ArtHex(0xbcd8f0), ArtHex(0xfff0b8), ArtHex(0xffffff), ArtHex(0x9aa4b8),
                     800, 120, 26, 0.4f};
const Sky kDesertSky = {ArtHex(0x4a86d8), ArtHex(0xf0e4c8), ArtHex(0xfff4c0), ArtHex(0xfffaf0), ArtHex(0xc8b8a8),
                        250, 110, 30, 0.1f};
const Sky kGreySky = {ArtHex(0x6a7a90), ArtHex(0xc8ccc0), ArtHex(0xf0e8c8), ArtHex(0xe8e8e8), ArtHex(0x8a8e98),
                      700, 140, 22, 0.8f};

Land StationLand(int kind) {
  switch (kind) {
    case 0: return {1, 13, 70, 0, false, true, false, false, 0, 0, kDesertSky};
    case 1: return {3, 5, 50, 70, false, false, true, false, 0, 0, kDaySky};
    case 2: return {15, 12, 190, 60, true, false, false, false, 0, 0, kDaySky};
    case 3: return {4, 3, 60, 90, false, false, false, false, 0, 0, kDaySky};
    case 4: return {3, 6, 40, 20, false, false, false, false, 2, 0, kDaySky};
    case 5: return {4, 0, 30, 0, false, false, false, false, 1, 1.f, kDaySky};
    case 6: return {3, 0, 40, 110, false, false, true, false, 1, 0.55f, kDaySky};
    case 7: return {2, 14, 35, 10, false, false, false, false, 0, 0, kDesertSky};
    case 9: return {4, 6, 45, 25, false, false, false, false, 2, 0, kDaySky};
    case 10: return {14, 12, 70, 30, false, true, false, false, 0, 0, kDesertSky};
    case 11: return {9, 10, 35, 0, false, false, false, true, 0, 0, kDaySky};
    case 12: return {7, 6, 20, 0, false, false, true, false, 3, 0, kGreySky};
    default: return {3, 4, 45, 25, false, false, false, false, 0, 0, kDaySky};
  }
}

// The ground at map position (u, v) texels from the viewer: the class's
// texture, patches of a second class, fields in a patchwork, water.
ArtColour LandAt(const GroundFields& fields, const Land& land, float u, float v, int kind) {
  const ArtField& broad = fields.broad();
  int terrain = broad.Sample(u / 60.f, v / 60.f) > 0.6f ? land.patch : land.ground;
  float shade = 0.92f + 0.2f * fields.medium().Sample(u / 16.f, v / 16.f);
  if (land.fields) {
    const int fx = static_cast<int>(std::floor(u / 160.f)), fy = static_cast<int>(std::floor(v / 120.f));
    static const int kCrops[4] = {9, 10, 11, 4};
    terrain = kCrops[ArtHash(fx, fy, 11) % 4];
    const float inU = u - fx * 160.f, inV = v - fy * 120.f;
    if (inU < 5 || inV < 4) return ArtHex(0x2e5a1e) * (0.8f + 0.4f * fields.fine().Sample(u / 3, v / 3));  // hedges
    if (terrain != 4) shade *= 0.86f + 0.14f * std::sin(inU * 1.2f);  // furrows towards the horizon
  }
  if (land.water == 2) {  // a river winding towards the viewer
    const float centre = (kind == 4 ? -110.f : 120.f) + 90.f * std::sin(v / 300.f) + 30.f * std::sin(v / 90.f);
    const float off = std::fabs(u - centre);
    if (off < 26) {
      const float sparkle = fields.fine().Sample(u / 3.f, v / 1.f);
      return ArtMix(ArtHex(0x2a5ca8), ArtHex(0xa8c8e8), 0.25f + 0.5f * sparkle * ArtClamp01(1 - off / 26.f));
    }
    if (off < 34) terrain = 0;  // its banks
  }
  if (land.water == 3 && broad.Sample(u / 22.f + 7, v / 22.f) > 0.62f)  // pools between the reeds
    return ArtMix(ArtHex(0x2a4a3a), ArtHex(0x8aa098), 0.3f * fields.fine().Sample(u / 2.f, v / 1.f));
  return GroundAt(fields, terrain, u, v) * shade;
}

ArtImage LandImage(const GroundFields& fields, const Land& land, int kind, int width, int height, int horizon, int skyTop) {
  const ArtField noise(ArtHash(0x57a7, kind), 256, 8, 4, 0.5f);
  const ArtColour near = GroundMean(fields, land.ground);
  const ArtColour rock = land.mesas ? ArtHex(0xb0603a) : land.snow ? ArtHex(0x6a6e7a) : ArtMix(near, ArtHex(0x4a6a8a), 0.5f);
  ArtImage image(width, height);
  for (int y = skyTop; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y), hz = static_cast<float>(horizon);
      const float grain = noise.At(x, y);
      float farTop = RangeTop(noise, fx, hz - 6, land.farAmp, 4.f, 3.5f);
      if (land.mesas) farTop = hz - 6 - land.farAmp * ArtSmoothStep(0.47f, 0.53f, noise.Sample(fx / 5.f, 3.5f));
      // The near hills rise from the land; by the sea only on its far side.
      const float nearAmp = land.nearAmp * (land.water == 1 ? ArtSmoothStep(land.seaShare - 0.1f, land.seaShare + 0.15f, fx / width) : 1.f);
      const float nearTop = RangeTop(noise, fx, hz + 4, nearAmp, 9.f, 9.5f);
      ArtColour c;
      if (fy < farTop && fy < nearTop) {
        c = SkyAt(land.sky, noise, fx, fy, static_cast<float>(skyTop), hz);
      } else if (fy < nearTop) {  // the far range, hazy
        const float slope = (RangeTop(noise, fx - 4, hz - 6, land.farAmp, 4.f, 3.5f) -
                             RangeTop(noise, fx + 4, hz - 6, land.farAmp, 4.f, 3.5f)) / 8.f;
        const float below = ArtClamp01((fy - farTop) / 60.f);  // the foot sinks into the haze
        c = RangeColour(rock, land.sky.low, 0.3f + 0.3f * below, slope * 0.8f, 0.5f + 0.4f * (grain - 0.5f));
        if (land.mesas) c = c * (0.9f + 0.1f * std::sin(fy * 0.7f));  // strata
        if (land.snow && fy < farTop + 22.f + 18.f * noise.Sample(fx / 3.f, fy / 3.f) && fy < hz - 70.f)  // caps on the summits
          c = ArtMix(ArtHex(0xf4f8ff), ArtHex(0x9aa8c0), ArtClamp01(0.45f - slope * 1.5f));
      } else if (fy < hz + 4) {  // the near hills' faces, wooded or bare
        const float slope = (RangeTop(noise, fx - 4, hz + 4, nearAmp, 9.f, 9.5f) -
                             RangeTop(noise, fx + 4, hz + 4, nearAmp, 9.f, 9.5f)) / 8.f;
        ArtColour body = ArtMix(near, land.sky.low, 0.25f);
        if (land.forest) body = ArtMix(ArtHex(0x1e4a1a), ArtHex(0x5a8a3a), noise.Sample(fx / 3.f, fy / 2.5f));
        c = RangeColour(body, land.sky.low, 0.1f, slope * 0.8f, grain);
      } else {
        // The ground in perspective: the row's distance, the column's offset.
        const float d = fy - hz + 1.f, depth = 40000.f / d;
        const float u = (fx - width / 2.f) * depth / 400.f, v = depth;
        // The near shore keeps clear of the rows the station layers stand on.
        const float shore = hz + 24.f + 6.f * std::sin(fx / 80.f);
        // The far shore bends towards the viewer.
        const float seaEdge = width * land.seaShare + 40.f * noise.Sample(fy / 2.f, 30.f) - 4.f * (fy - hz);
        if (land.water == 1 && fy < shore && fx < seaEdge) {
          const float glint = noise.Sample(fx / 40.f, fy * 1.5f);
          c = ArtMix(ArtMix(ArtHex(0x2a5a9a), land.sky.low, 0.55f - 0.008f * (fy - hz)), ArtHex(0xf0f4ff),
                     ArtSmoothStep(0.7f, 0.8f, glint) * 0.6f);
        } else {
          const ArtColour ground = LandAt(fields, land, u, v, kind);
          const float farness = ArtClamp01(1.f - d / 160.f);
          c = ArtMix(ArtMix(ground, near, farness * 0.6f), land.sky.low, farness * 0.3f);
        }
      }
      image.Put(x, y, fy < farTop && fy < nearTop ? c : Lit(c, land.light));
    }
  return image;
}

}  // namespace

ArtImage StationLandscape(const GroundFields& fields, int kind, int width, int height, int horizon, int skyTop) {
  Land land = StationLand(kind);
  land.sky.sunX = 120.f + (kind * 173) % 760;
  return LandImage(fields, land, kind, width, height, horizon, skyTop);
}

namespace {

// A painter of shaded shapes over a scene.
struct Painter {
  ArtImage& image;
  ArtColour light = {1, 1, 1};
  // A pixel in the scene's light; a lamp keeps its own.
  void Put(int x, int y, ArtColour c, bool lamp = false) { image.Put(x, y, lamp ? c : Lit(c, light)); }
  // A sphere-lit round crown (a tree, a puff of smoke): light from the upper left.
  void Blob(float cx, float cy, float rx, float ry, ArtColour colour, const ArtField& noise, float rough) {
    for (int y = static_cast<int>(cy - ry - 2); y <= static_cast<int>(cy + ry + 2); ++y)
      for (int x = static_cast<int>(cx - rx - 2); x <= static_cast<int>(cx + rx + 2); ++x) {
        const float dx = (x - cx) / rx, dy = (y - cy) / ry, n = noise.Sample(x / 4.f, y / 4.f);
        const float r = dx * dx + dy * dy;
        if (r > 1.f - rough * (n - 0.5f)) continue;
        const float lit = ArtClamp01(0.55f - 0.45f * (dx + dy) * 0.7f + 0.3f * (n - 0.5f));
        Put(x, y, colour * (0.45f + 0.9f * lit));
      }
  }
  // A box lit from the left: `face` with a grain, darker to its right edge.
  void Block(int x0, int y0, int x1, int y1, ArtColour face, const ArtField& noise, float grain, bool lamp = false) {
    for (int y = y0; y < y1; ++y)
      for (int x = x0; x < x1; ++x) {
        const float across = static_cast<float>(x - x0) / std::max(1, x1 - x0);
        Put(x, y, face * (1.05f - 0.25f * across + grain * (noise.At(x, y) - 0.5f)), lamp);
      }
  }
  // A roof over [x0, x1) from its eaves at `eaves` up to its ridge `rise`
  // higher: tiles in rows, lighter on the slope facing the light.
  void Roof(int x0, int x1, int eaves, int rise, ArtColour tile, const ArtField& noise) {
    const float mid = (x0 + x1) / 2.f, half = (x1 - x0) / 2.f;
    for (int y = eaves - rise; y < eaves; ++y)
      for (int x = x0; x < x1; ++x) {
        const float top = eaves - rise * (1.f - std::fabs(x - mid) / half);
        if (y < top) continue;
        const float row = std::fmod(static_cast<float>(eaves - y), 4.f) < 1.f ? 0.75f : 1.f;
        Put(x, y, tile * ((x < mid ? 1.1f : 0.78f) * row + 0.15f * (noise.At(x, y) - 0.5f)));
      }
  }
};

}  // namespace

ArtImage CampaignPanorama(const GroundFields& fields, bool dusk, bool panes) {
  constexpr int kW = 3072, kH = 768, kHorizon = 330, kRail = 426;
  Land land = StationLand(8);
  land.nearAmp = 70;
  if (dusk) {
    land.sky = {ArtHex(0x2a2450), ArtHex(0xf09050), ArtHex(0xffb060), ArtHex(0xf0a070), ArtHex(0x6a3a50),
                2300, 270, 45, 0.5f};
  } else {
    land.sky.sunX = 700, land.sky.sunY = 90, land.sky.sunRadius = 40;
  }
  // The land first, as a station's landscape of the plains, then the river,
  // the line, the viaduct, the town and the trees on it; at dusk everything
  // below the sky in the evening light, and the windows lit.
  if (dusk) land.light = ArtHex(0xb08a94) * (1.f / 255.f);
  ArtImage image = LandImage(fields, land, 8, kW, kH, kHorizon, 0);
  const ArtField noise(0xca4a, 256, 16, 4, 0.5f);
  Painter paint{image, land.light};
  const ArtColour lamp = ArtHex(0xffd870);
  const ArtColour stone = ArtHex(0xa89478), wall = ArtHex(0xe0cca0), roof = ArtHex(0xa8442a);
  const ArtColour water = ArtHex(0x3a6ab0);
  for (int y = 452; y < kH; ++y) {  // the river winding down from under the viaduct
    const float centre = 1510.f + 60.f * std::sin(y / 40.f), half = 40.f + (y - 452) / 5.f;
    for (int x = static_cast<int>(centre - half); x < static_cast<int>(centre + half); ++x) {
      const float edge = std::fabs(x - centre) / half;
      paint.Put(x, y, ArtMix(ArtMix(water, ArtHex(0xa8c8e8), 0.4f * noise.Sample(x / 30.f, y / 3.f)), ArtHex(0x6a5a3a),
                             ArtSmoothStep(0.85f, 1.f, edge)));
    }
  }
  for (int y = kRail + 4; y < 520; ++y)  // the viaduct: courses of stone over five arches
    for (int x = 1300; x < 1720; ++x) {
      const float ax = std::fmod(static_cast<float>(x - 1300), 84.f) - 52.f, ay = static_cast<float>(y - 520);
      if (y > kRail + 26 && ax * ax / (32.f * 32.f) + ay * ay / (64.f * 64.f) < 1.f) continue;  // an arch
      const bool joint = std::fmod(static_cast<float>(y), 8.f) < 1.f || std::fmod(x + (y / 8 % 2) * 9.f, 18.f) < 1.f;
      paint.Put(x, y, stone * ((joint ? 0.65f : 1.f) + 0.2f * (noise.At(x, y) - 0.5f)) * (y < kRail + 10 ? 0.8f : 1.f));
    }
  for (int x = 0; x < kW; ++x) {  // the line: ballast, sleepers and two rails
    for (int y = kRail - 2; y < kRail + 5; ++y) paint.Put(x, y, ArtHex(0x8a8274) * (0.8f + 0.3f * noise.At(x, y)));
    if (x % 9 < 5) paint.Put(x, kRail + 1, ArtHex(0x5a3a22)), paint.Put(x, kRail + 2, ArtHex(0x4a2e1a));
    paint.Put(x, kRail - 1, ArtHex(0x4a4e56));
    paint.Put(x, kRail, ArtHex(0xb8c0c8));
  }
  for (int h = 0; h < 7; ++h) {  // the town's houses
    const int x = 2420 + h * 70, top = 360 - (h % 3) * 12, w = 56;
    paint.Block(x, top, x + w, kRail - 2, ArtMix(wall, ArtHex(0xc8a080), (h % 3) * 0.3f), noise, 0.15f);
    paint.Roof(x - 5, x + w + 5, top + 1, 26, ArtMix(roof, ArtHex(0x5a5a6a), h % 2 * 0.6f), noise);
    paint.Block(x + 38, top - 30, x + 44, top - 8, ArtHex(0x8a5a4a), noise, 0.1f);  // a chimney
    for (int row = 0; row < 2; ++row)
      for (int k = 0; k < 2; ++k)
        paint.Block(x + 10 + 24 * k, top + 12 + 22 * row, x + 20 + 24 * k, top + 26 + 22 * row,
                    dusk ? lamp : ArtHex(0x3a4a5a), noise, 0.1f, dusk);
  }
  paint.Block(2500, 398, 2660, kRail - 2, wall, noise, 0.15f);  // the station, its roof and platform
  paint.Roof(2488, 2672, 399, 30, roof, noise);
  paint.Block(2470, kRail - 6, 2690, kRail - 2, stone, noise, 0.2f);
  for (int k = 0; k < 5; ++k)
    paint.Block(2512 + 30 * k, 404, 2526 + 30 * k, 418, dusk ? lamp : ArtHex(0x2a3a4a), noise, 0.1f, dusk);
  for (int t = 0; t < 48; ++t) {  // trees in the fields and along the hedges
    const float x = 40.f + t * 64.f + (t % 4) * 11.f, y = 470.f + (t * 53) % 260;
    if (std::fabs(x - 1510.f) < 140.f) continue;
    const float k = 0.7f + 0.5f * (y - 470.f) / 260.f;
    paint.Block(static_cast<int>(x - 2 * k), static_cast<int>(y), static_cast<int>(x + 3 * k), static_cast<int>(y + 22 * k),
                ArtHex(0x4a3020), noise, 0.2f);
    paint.Blob(x, y - 4 * k, 15 * k, 19 * k, ArtMix(ArtHex(0x2e6a22), ArtHex(0x5a8a2a), (t % 3) / 2.f), noise, 0.5f);
  }
  // The train, the setup screen's, between the first columns of both
  // layouts, in the scene's light.
  {
    constexpr int kLeft = 760, kTop = 300, kTrainX = 770, kScale = 3, kCoaches = 2;
    const ArtImage train = SteamTrainAlone(kW - kLeft, kRail + 12 - kTop, kTrainX - kLeft, kRail - kTop, kScale, kCoaches);
    for (int y = 0; y < train.height; ++y)
      for (int x = 0; x < train.width; ++x) {
        const float cover = train.cover[static_cast<size_t>(y * train.width + x)];
        if (cover <= 0.f) continue;
        ArtColour& under = image.At(kLeft + x, kTop + y);
        under = ArtMix(under, Lit(train.colour[static_cast<size_t>(y * train.width + x)], land.light), cover);
      }
  }
  if (panes) {
    // Panes of frosted glass behind the columns of the campaign's layout,
    // so that their dark writing keeps its contrast on any part of the land.
    // The first campaign's columns have frames of their own, which the
    // pane's edge stays inside.
    const int layout = dusk ? 1 : 0, margin = layout == 0 ? 0 : 6;
    std::vector<CampaignRect> rects;
    for (int c = 0; c < CAMPAIGN_COLUMNS; ++c) {
      rects.push_back({kCampaignColumnX[layout][c] - margin, kCampaignColumnY[layout] - margin,
                       CAMPAIGN_COLUMN_WIDTH + 2 * margin, CAMPAIGN_COLUMN_HEIGHT + 2 * margin});
    }
    const ArtColour mist = dusk ? ArtHex(0xf0dcc8) : ArtHex(0xf4f2ea);
    for (const CampaignRect& r : rects)
      for (int y = std::max(0, r.y); y < std::min(kH, r.y + r.h); ++y)
        for (int x = std::max(0, r.x); x < std::min(kW, r.x + r.w); ++x) {
          const float inset = static_cast<float>(std::min({x - r.x, y - r.y, r.x + r.w - 1 - x, r.y + r.h - 1 - y}));
          ArtColour& c = image.At(x, y);
          c = ArtMix(c, mist, (dusk ? 0.62f : 0.5f) * ArtSmoothStep(0.f, 6.f, inset));
          if (inset == 6.f) c = x - r.x == 6 || y - r.y == 6 ? ArtMix(c, ArtHex(0xffffff), 0.6f) : c * 0.7f;  // the glass's edge
        }
  }
  return image;
}

namespace {

const ArtColour kBrass = ArtHex(0xc8a040), kBrassLight = ArtHex(0xf8e08a), kBrassDark = ArtHex(0x6a4a10);
// The centre of the builder's plate on the front window's picture.
constexpr float kCabPlateX = 105.f, kCabPlateY = 226.f;

// Runs paint(x, y) over every pixel of the picture.
template <typename Paint>
void EachPixel(ArtImage& image, Paint paint) {
  for (int y = 0; y < image.height; ++y)
    for (int x = 0; x < image.width; ++x) paint(x, y);
}

// A ring or disc about (cx, cy) from radius r0 to r1, lit from the upper
// left: `raised` rings bright above and dark below, sunk ones the other way.
void Ring(ArtImage& image, float cx, float cy, float r0, float r1, ArtColour colour, float raised) {
  for (int y = static_cast<int>(cy - r1 - 1); y <= static_cast<int>(cy + r1 + 1); ++y)
    for (int x = static_cast<int>(cx - r1 - 1); x <= static_cast<int>(cx + r1 + 1); ++x) {
      const float dx = x - cx, dy = y - cy, r = std::hypot(dx, dy);
      if (r < r0 || r > r1) continue;
      const float light = r > 0 ? -(dx + dy) / (r * 1.414f) : 0.f;
      image.Put(x, y, colour * (1.f + raised * 0.45f * light));
    }
}

// A thick line from (x0, y0) to (x1, y1), rounded at its ends.
void Stroke(ArtImage& image, float x0, float y0, float x1, float y1, float width, ArtColour colour) {
  const float lx = x1 - x0, ly = y1 - y0, len2 = std::max(1e-3f, lx * lx + ly * ly);
  for (int y = static_cast<int>(std::min(y0, y1) - width); y <= static_cast<int>(std::max(y0, y1) + width); ++y)
    for (int x = static_cast<int>(std::min(x0, x1) - width); x <= static_cast<int>(std::max(x0, x1) + width); ++x) {
      const float t = ArtClamp01(((x - x0) * lx + (y - y0) * ly) / len2);
      if (std::hypot(x - (x0 + t * lx), y - (y0 + t * ly)) <= width / 2) image.Put(x, y, colour);
    }
}

// A plate from (x0, y0) to (x1, y1): `face` with a grain, its edge bevelled
// `edge` pixels (raised: light top and left).
void Plate(ArtImage& image, int x0, int y0, int x1, int y1, ArtColour face, int edge, const ArtField& grain, float raised) {
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const int inset = std::min({x - x0, y - y0, x1 - 1 - x, y1 - 1 - y});
      float k = 1.f + 0.16f * (grain.At(x, y) - 0.5f);
      if (inset < edge) k += (x - x0 == inset || y - y0 == inset ? 0.35f : -0.35f) * raised;
      image.Put(x, y, face * k);
    }
}

// Round bolt heads along a row.
void Bolts(ArtImage& image, int x0, int x1, int y, int pitch, ArtColour colour) {
  for (int x = x0; x <= x1; x += pitch) Ring(image, static_cast<float>(x), static_cast<float>(y), 0, 2.6f, colour, 1.f);
}

}  // namespace

ArtImage CabWindowView(const GroundFields& fields, int width, int height) {
  Land land = StationLand(8);
  land.farAmp = 10, land.nearAmp = 0;
  const int horizon = height * 2 / 5;
  ArtImage image = LandImage(fields, land, 8, width, height, horizon, 0);
  for (int y = horizon + 2; y < height; ++y) {  // the line running away to the horizon
    const float t = static_cast<float>(y - horizon) / (height - horizon), mid = width / 2.f;
    for (int side = -1; side <= 1; side += 2) {
      const float x = mid + side * (1.5f + 26.f * t), rail = mid + side * (1.f + 16.f * t);
      for (float b = std::min(x, mid); b <= std::max(x, mid); b += 1.f) image.Put(static_cast<int>(b), y, ArtHex(0x8a8274));
      image.Put(static_cast<int>(rail), y, ArtHex(0xc0c8d0));
    }
  }
  return image;
}

ArtImage SheetBackdrop(int width, int height, float anchorX, float anchorY) {
  ArtImage image = EngineStand(width, height, anchorX, anchorY);
  const ArtField noise(0xca7b, 256, 8, 4, 0.5f);
  Sky sky = kDaySky;
  sky.sunX = width * 0.3f, sky.sunY = height * 0.06f, sky.sunRadius = 4.f, sky.cover = 0.25f;
  // Two ranges behind the brow: far blue hills in the haze, and nearer
  // wooded ones, their clumps of trees lit from the left.
  const ArtColour far = ArtHex(0x5a7a96), woodDark = ArtHex(0x24481e), woodLight = ArtHex(0x6a9240);
  const float amp = height * 0.26f;
  // Broad swells with smaller bumps on them, so each range has a shape.
  const auto farTop = [&](float x, float brow) {
    const float swell = 0.55f + 0.3f * std::sin(x / 21.f + 0.7f) + 0.15f * std::sin(x / 8.3f + 2.f);
    return brow - 3.f - amp * swell * (0.8f + 0.4f * noise.Sample(x / 6.f, 3.5f));
  };
  const auto nearTop = [&](float x, float brow) {
    const float hump = 0.5f + 0.5f * std::sin(x / 15.f + 2.2f) + 0.2f * (noise.Sample(x / 4.f, 9.5f) - 0.5f);
    return brow + 1.f - amp * 0.6f * ArtClamp01(hump);
  };
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      const float fx = static_cast<float>(x), fy = static_cast<float>(y);
      // The brow: high on the left, where the line climbs over it.
      const float brow = height * 0.25f + 0.07f * fx + 3.f * (noise.Sample(fx / 7.f, 20.f) - 0.5f);
      if (fy >= brow) {  // the ground turns away towards the brow: darker, hazed
        const float near = ArtClamp01((fy - brow) / 12.f);
        image.At(x, y) = ArtMix(ArtMix(image.At(x, y) * 0.8f, sky.low, 0.2f), image.At(x, y), near);
        continue;
      }
      const float farRow = farTop(fx, brow), nearRow = nearTop(fx, brow);
      if (fy < farRow && fy < nearRow) {
        image.Put(x, y, SkyAt(sky, noise, fx, fy, 0.f, brow));
      } else if (fy < nearRow) {  // the far range: its foot sinks into the haze
        const float slope = (farTop(fx - 3, brow) - farTop(fx + 3, brow)) / 6.f;
        image.Put(x, y, RangeColour(far, sky.low, 0.2f + 0.35f * ArtClamp01((fy - farRow) / 20.f), slope, noise.At(x, y)));
      } else {  // the wooded hills: clumps of trees, darker where they turn from the light
        const float slope = (nearTop(fx - 3, brow) - nearTop(fx + 3, brow)) / 6.f;
        const float clumps = noise.Sample(fx / 1.6f, fy / 1.3f + 40.f);
        const ArtColour wood = ArtMix(woodDark, woodLight, ArtSmoothStep(0.35f, 0.75f, clumps));
        image.Put(x, y, RangeColour(wood, sky.low, 0.12f + 0.1f * ArtClamp01((brow - fy) / 10.f), slope, noise.At(x, y)));
      }
    }
  return image;
}

bool LetterCabPlate(ArtImage* window, int kind, Lettering& lettering, std::string* error) {
  // The plate's three lines, each raised: lit above, its shadow to the lower right.
  constexpr int kLines = 3, kPitch = 14, kWidth = 120, kFont = 2;
  for (int line = 0; line < kLines; ++line) {
    std::string words;
    LetterMask mask;
    if (!lettering.Field("plate", static_cast<size_t>(kind), static_cast<size_t>(line), &words, error) ||
        !lettering.Letter(words, kFont, kWidth, TEXT_CENTRE, kPitch, &mask, error))
      return false;
    const int x0 = static_cast<int>(kCabPlateX) - kWidth / 2, y0 = static_cast<int>(kCabPlateY) - 21 + kPitch * line;
    for (const int shadow : {1, 0})
      for (int y = 0; y < mask.height; ++y)
        for (int x = 0; x < mask.width; ++x) {
          const int px = x0 + x + shadow, py = y0 + y + shadow;
          if (mask.At(x, y) > 0.f && px >= 0 && py >= 0 && px < window->width && py < window->height)
            window->At(px, py) = ArtMix(window->At(px, py), shadow ? kBrassDark : kBrassLight, mask.At(x, y));
        }
  }
  return true;
}

ArtImage CabPart(const GroundFields& fields, int kind, int part) {
  const ArtField grain(ArtHash(0xcab, kind, part), 128, 32, 3, 0.6f), planks(0x91a, 128, 4, 3, 0.5f);
  const ArtColour metal[3] = {ArtHex(0x3a3e36), ArtHex(0x5e7264), ArtHex(0x4e5e78)};
  const ArtColour wood = ArtHex(0x6a4026);
  // The lower parts reach down to the train's row: the cab goes on below the
  // dials as far as the screen's left half has room.
  constexpr int kLowerHeight = 322;
  const auto bevel = [](ArtImage& image, int edge) {
    EachPixel(image, [&](int x, int y) {
      const int inset = std::min({x, y, image.width - 1 - x, image.height - 1 - y});
      if (inset < edge) image.At(x, y) = image.At(x, y) * (x == inset || y == inset ? 1.4f : 0.6f);
    });
  };
  if (part == 2) {  // the front window, the view ahead through glass, over the cab's front wall
    constexpr int kW = 210, kWindow = 150;
    ArtImage image(kW, kLowerHeight);
    EachPixel(image, [&](int x, int y) {
      if (kind == 0) {
        const float seam = std::fmod(static_cast<float>(x), 42.f) < 1.5f ? 0.5f : 1.f;
        image.Put(x, y, wood * (seam * (0.75f + 0.5f * planks.Sample(x / 1.5f, y / 14.f))));
      } else {
        image.Put(x, y, metal[kind] * (0.9f + 0.12f * (grain.At(x, y) - 0.5f)));
      }
    });
    const ArtImage view = CabWindowView(fields, kW - 16, kWindow - 16);
    for (int y = 0; y < view.height; ++y)
      for (int x = 0; x < view.width; ++x) {
        const bool glint = (x + y) % 40 < 6 && x > 110;
        image.Put(x + 8, y + 8, glint ? ArtMix(view.colour[static_cast<size_t>(y * view.width + x)], ArtHex(0xffffff), 0.25f)
                                      : view.colour[static_cast<size_t>(y * view.width + x)]);
      }
    EachPixel(image, [&](int x, int y) {  // the window's frame, sunk round the glass
      const int inset = std::min({x, y, kW - 1 - x, kWindow - 1 - y});
      if (y < kWindow && inset < 8) image.Put(x, y, metal[kind] * (inset == 0 || inset == 7 ? 0.6f : 1.1f));
    });
    // The builder's plate below it: an oval of brass with a raised rim
    // (LetterCabPlate letters it).
    const float cx = kCabPlateX, cy = kCabPlateY, rx = 78.f, ry = 44.f;
    EachPixel(image, [&](int x, int y) {
      const float u = std::hypot((x + 0.5f - cx) / rx, (y + 0.5f - cy) / ry);
      if (u > 1.f) return;
      const float light = 1.f + (u > 0.86f ? 0.45f * ((cy - y) / ry - (x - cx) / rx * 0.3f) : 0.f);
      image.Put(x, y, kBrass * (light * (0.92f + 0.12f * grain.At(x * 3, y * 3))));
    });
    Bolts(image, 14, kW - 14, kWindow + 14, 36, kind == 0 ? kBrass : ArtHex(0x8a9098));
    Bolts(image, 14, kW - 14, kLowerHeight - 12, 36, kind == 0 ? kBrass : ArtHex(0x8a9098));
    bevel(image, 3);
    return image;
  }
  if (part == 1) {  // the lower panel: the footplate by the fire and the coal, or the console's cabinet
    constexpr int kW = 280;
    ArtImage image(kW, kLowerHeight);
    EachPixel(image, [&](int x, int y) {
      if (kind == 0) {
        const float board = std::fmod(static_cast<float>(y), 12.f) < 1.f ? 0.55f : 1.f;
        const float glow = ArtClamp01(1.f - std::hypot(x - 240.f, y + 10.f) / 160.f);
        image.Put(x, y, ArtMix(wood * (board * (0.8f + 0.4f * planks.Sample(x / 12.f, y / 1.5f))), ArtHex(0xff9a40), glow * 0.35f));
      } else {
        const bool vent = x > 190 && x < 270 && y > 12 && y < 50 && y % 6 < 3;
        image.Put(x, y, metal[kind] * ((vent ? 0.45f : 0.95f) + 0.15f * (grain.At(x, y) - 0.5f)));
      }
    });
    if (kind == 0) {
      // The tender's coal spilling onto the boards: a heap of lumps, each
      // lit on its side towards the fire, the cracks between them black.
      constexpr int kLump = 13;
      const auto heapTop = [](float x) { return 150.f + 0.0022f * (x - 150.f) * (x - 150.f) + 6.f * std::sin(x / 9.f); };
      EachPixel(image, [&](int x, int y) {
        if (y < heapTop(static_cast<float>(x))) return;
        float best = 1e9f, second = 1e9f, bx = 0, by = 0;
        u32 lump = 0;
        for (int gy = y / kLump - 1; gy <= y / kLump + 1; ++gy)
          for (int gx = x / kLump - 1; gx <= x / kLump + 1; ++gx) {
            const u32 h = ArtHash(0xc0a1, static_cast<u32>(gx + 64), static_cast<u32>(gy + 64));
            const float cx = (gx + 0.2f + 0.6f * (h % 97) / 96.f) * kLump, cy = (gy + 0.2f + 0.6f * (h / 97 % 89) / 88.f) * kLump;
            const float d = std::hypot(x - cx, y - cy);
            if (d < best) second = best, best = d, bx = x - cx, by = y - cy, lump = h;
            else if (d < second) second = d;
          }
        const float crack = ArtSmoothStep(0.f, 2.2f, second - best);
        const float facet = 0.5f + 0.5f * std::sin(std::atan2(by, bx) * 2.f + (lump % 7));
        const float lit = ArtClamp01(0.2f + 0.35f * (bx - by) / (best + 4.f) + 0.3f * facet);
        image.Put(x, y, ArtMix(ArtHex(0x101012), ArtHex(0x767a84), lit * lit * crack) * (0.55f + 0.45f * crack));
      });
      // The shovel leaning on the heap.
      Stroke(image, 40.f, 150.f, 110.f, 250.f, 6.f, ArtHex(0x7a5230));
      for (int y = 240; y < 290; ++y)
        for (int x = 96; x < 150; ++x) {
          const float u = (x - 96.f) / 54.f, v = (y - 240.f) / 50.f;
          if (std::fabs(u - 0.5f) > 0.5f - 0.25f * v * v) continue;
          image.Put(x, y, ArtHex(0x5a6068) * (0.8f + 0.4f * (1.f - u) - 0.2f * v));
        }
    } else {
      // The cabinet's doors below the vents: louvres and a latch each.
      for (int d = 0; d < 2; ++d) {
        const int x0 = 14 + 130 * d, x1 = x0 + 122;
        Plate(image, x0, 70, x1, kLowerHeight - 14, metal[kind] * 0.85f, 3, grain, 1.f);
        for (int y = 96; y < 150; y += 8)
          for (int x = x0 + 16; x < x1 - 16; ++x) image.At(x, y) = image.At(x, y) * 0.45f, image.At(x, y + 1) = image.At(x, y + 1) * 1.3f;
        Stroke(image, x1 - 20.f, 180.f, x1 - 20.f, 220.f, 6.f, ArtHex(0xd8d8d0));  // the latch
        Bolts(image, x0 + 8, x1 - 8, 78, 28, ArtHex(0x8a9098));
        Bolts(image, x0 + 8, x1 - 8, kLowerHeight - 22, 28, ArtHex(0x8a9098));
      }
    }
    bevel(image, 3);
    return image;
  }
  ArtImage image(500, 235);
  // The cab's wall: planks of varnished wood, or the console's painted steel.
  EachPixel(image, [&](int x, int y) {
    if (kind == 0) {
      const float seam = std::fmod(static_cast<float>(x), 42.f) < 1.5f ? 0.5f : 1.f;
      image.Put(x, y, wood * (seam * (0.75f + 0.5f * planks.Sample(x / 1.5f, y / 14.f))));
    } else {
      image.Put(x, y, metal[kind] * (0.95f + 0.12f * (grain.At(x, y) - 0.5f) - 0.15f * y / 235.f));
    }
  });
  if (kind == 0) {
    // The boiler's backhead: polished black iron, a ring of rivets.
    EachPixel(image, [&](int x, int y) {
      const float dx = x - 230.f, dy = y - 330.f, r = std::hypot(dx, dy);
      if (r > 330.f) return;
      const float sheen = ArtClamp01(1.f - std::hypot(x - 150.f, y - 60.f) / 200.f);
      image.Put(x, y, ArtMix(ArtHex(0x24282a), ArtHex(0x8a9498), sheen * sheen * 0.6f) * (r > 322.f ? 0.6f : 1.f));
    });
    for (int k = 0; k < 40; ++k) {
      const float a = 3.1416f * (1.05f + k * 0.9f / 39.f);
      Ring(image, 230.f + 312.f * std::cos(a), 330.f + 312.f * std::sin(a), 0, 3.f, ArtHex(0x5a6064), 1.f);
    }
    // A brass steam pipe across, the firebox door with the fire through its slot.
    for (int x = 0; x < 430; ++x)
      for (int y = 114; y < 124; ++y) image.Put(x, y, ArtMix(kBrassLight, kBrassDark, std::fabs(y - 117.f) / 7.f));
    Plate(image, 110, 166, 260, 232, ArtHex(0x2a2a28), 3, grain, 1.f);
    EachPixel(image, [&](int x, int y) {
      if (x < 130 || x >= 240 || y < 182 || y >= 196) return;
      image.Put(x, y, ArtMix(ArtHex(0xffe070), ArtHex(0xc02a00), ArtClamp01((y - 182) / 14.f + 0.3f * grain.At(x * 2, y))));
    });
    Stroke(image, 232, 212, 250, 212, 5, kBrass);  // the door's handle
    // The regulator's rack stands on an iron plate, bolted on.
    Plate(image, 430, 0, 490, 162, ArtHex(0x30302c), 3, grain, 1.f);
    Bolts(image, 440, 480, 8, 40, kBrass);
    Bolts(image, 440, 480, 152, 40, kBrass);
  } else {
    // The console's desk: a darker sloping face with its rows of switches
    // and lamps below the dials, and the seams of its panels.
    Plate(image, 0, 150, 500, 235, metal[kind] * 0.8f, 3, grain, 1.f);
    for (int k = 0; k < (kind == 1 ? 6 : 9); ++k) {  // left of the name plate, above the throttle's slot
      const int x = 30 + k * (kind == 1 ? 40 : 26);
      Plate(image, x, 156, x + 18, 184, ArtHex(0x2a2a2a), 2, grain, 1.f);
      Stroke(image, x + 9.f, 170.f, x + 9.f + (k % 2 ? 6.f : -6.f), 160.f, 4, ArtHex(0xd8d8d0));  // a switch's lever
      Ring(image, x + 9.f, 193.f, 0, 4.f, k % 3 == 0 ? ArtHex(0xe84a2a) : ArtHex(0x6ad84a), 1.f);
    }
    for (int x = 125; x < 500; x += 125)
      for (int y = 0; y < 150; ++y) image.At(x, y) = image.At(x, y) * 0.6f;
  }
  // The bezels the dials sit in, the name plate under the lamps.
  const ArtColour bezel = kind == 0 ? kBrass : kind == 1 ? ArtHex(0x2a2a2a) : ArtHex(0xb8c0c8);
  for (int k = 0; k < (kind == 0 ? 3 : 2); ++k) Ring(image, 65.f + 110.f * k, 65.f, 43.f, 51.f, bezel, 1.f);
  Plate(image, 268, 172, 368, 206, ArtHex(0xeae2c8), 3, grain, 1.f);
  for (int x = 268; x < 368; ++x) image.At(x, 172) = kBrassLight, image.At(x, 205) = kBrassDark;
  return image;
}

ArtImage CabDial(int kind, int frame, int frames, ArtColour band) {
  constexpr float kC = 44.5f, kPi = 3.14159265f;
  ArtImage image(90, 90);
  const ArtColour rim = kind == 0 ? kBrass : kind == 1 ? ArtHex(0x3a3a3a) : ArtHex(0xc8d0d8);
  Ring(image, kC, kC, 0, 44.5f, rim, 1.f);
  EachPixel(image, [&](int x, int y) {  // the face, white enamel, a shadow under the rim
    const float r = std::hypot(x - kC, y - kC);
    if (r > 39.f) return;
    image.Put(x, y, ArtHex(0xf4efe0) * (1.f - 0.25f * ArtSmoothStep(30.f, 39.f, r) * ArtClamp01((kC - y) / 40.f + 0.5f)));
  });
  for (int k = 0; k < 31; ++k) {  // the scale, the band of what it measures along it
    const float a = kPi * 1.25f - 1.5f * kPi * k / 30.f, c = std::cos(a), s = std::sin(a);
    const float inner = k % 5 == 0 ? 27.f : 31.f;
    Stroke(image, kC + inner * c, kC - inner * s, kC + 35.f * c, kC - 35.f * s, k % 5 == 0 ? 2.2f : 1.2f, ArtHex(0x1a1a1a));
    if (k < 30) Stroke(image, kC + 22.f * c, kC - 22.f * s, kC + 24.f * c, kC - 24.f * s, 3.f, band);
  }
  const float a = kPi * 1.25f - 1.5f * kPi * frame / std::max(1, frames - 1);
  Stroke(image, kC - 6.f * std::cos(a), kC + 6.f * std::sin(a), kC + 30.f * std::cos(a), kC - 30.f * std::sin(a), 2.5f,
         ArtHex(0xb01a10));
  Ring(image, kC, kC, 0, 4.5f, ArtHex(0x2a2a2a), 1.f);
  EachPixel(image, [&](int x, int y) {  // the glass's glint
    const float r = std::hypot(x - 32.f, y - 30.f);
    if (r > 15.f && r < 19.f && x < 36 && y < 34 && image.Cover(x, y) > 0)
      image.At(x, y) = ArtMix(image.At(x, y), ArtHex(0xffffff), 0.45f);
  });
  return image;
}

ArtImage CabThrottle(int kind, int frame, int frames, int w, int h) {
  const ArtField grain(ArtHash(0x7407, kind), 64, 16, 2, 0.5f);
  const float t = static_cast<float>(frame) / std::max(1, frames - 1);
  ArtImage image(w, h);
  if (kind == 0) {
    // The rack: a notched brass bar; the handle: a steel arm with a
    // wooden grip, from its pivot below to the notch of the setting.
    Plate(image, w / 2 - 6, 4, w / 2 + 6, h - 4, kBrass, 2, grain, 1.f);
    for (int y = 10; y < h - 8; y += 9) Stroke(image, w / 2 - 6.f, static_cast<float>(y), w / 2 + 6.f, static_cast<float>(y), 1.5f, kBrassDark);
    const float y = 10.f + (1.f - t) * (h - 20.f);
    Stroke(image, 6.f, y, w - 6.f, y, 7.f, ArtHex(0x9aa4aa));
    Stroke(image, 6.f, y - 1.f, w - 6.f, y - 1.f, 2.f, ArtHex(0xe0e8ec));
    Plate(image, 2, static_cast<int>(y) - 6, 16, static_cast<int>(y) + 7, ArtHex(0x8a2a1a), 2, grain, 1.f);
    return image;
  }
  // The slot plate with its notches, the handle standing in the slot.
  Plate(image, 0, h / 2 - 9, w, h / 2 + 9, ArtHex(0x3a3c3e), 3, grain, 1.f);
  for (int x = 6; x < w - 6; ++x) image.Put(x, h / 2, ArtHex(0x0a0a0a)), image.Put(x, h / 2 + 1, ArtHex(0x141414));
  for (int k = 0; k <= 10; ++k) {
    const float x = 10.f + k * (w - 20.f) / 10.f;
    Stroke(image, x, h / 2 - 14.f, x, h / 2 - 10.f, 1.5f, ArtHex(0xe8e8e0));
  }
  const int x = 10 + static_cast<int>(t * (w - 20)) - 8;
  Plate(image, x, 2, x + 16, h - 2, kind == 1 ? ArtHex(0xd8a820) : ArtHex(0x3a6ad8), 3, grain, 1.f);
  return image;
}

ArtImage CabLamps(int frame, ArtColour lit) {
  const ArtField grain(0x1a4b, 64, 16, 2, 0.5f);
  ArtImage image(200, 30);
  Plate(image, 0, 0, 200, 30, ArtHex(0x202224), 3, grain, -1.f);
  for (int k = 0; k < 10; ++k) {
    const float cx = 13.f + 19.5f * k;
    if (k <= frame) {
      Ring(image, cx, 15.f, 0, 9.f, ArtMix(lit, ArtHex(0x202224), 0.55f), 0.f);  // the glow around it
      Ring(image, cx, 15.f, 0, 6.f, lit, 0.3f);
      Ring(image, cx - 1.5f, 13.5f, 0, 2.f, ArtMix(lit, ArtHex(0xffffff), 0.7f), 0.f);
    } else {
      Ring(image, cx, 15.f, 0, 6.f, ArtMix(lit, ArtHex(0x101010), 0.8f), -0.6f);
    }
  }
  return image;
}
