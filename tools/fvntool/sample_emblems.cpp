// The companies' emblems of the sample set (see sample_emblems.h).
#include "tools/fvntool/sample_emblems.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kShapes = 6;

// Whether the point (u, v) of the badge's box (-1..1 both ways) lies inside
// shape `shape`: a shield, a roundel, a lozenge, an oval, an octagon, a
// rounded square.
bool Inside(int shape, float u, float v) {
  const float au = std::fabs(u), av = std::fabs(v);
  switch (shape) {
    case 0: return au <= 0.9f && v >= -0.92f && (v <= 0.1f || au * au + (v - 0.1f) * (v - 0.1f) * 0.75f <= 0.81f - 0.1f);
    case 1: return u * u + v * v <= 0.92f;
    case 2: return au / 0.98f + av / 0.96f <= 1.f;
    case 3: return u * u / 0.96f + v * v / 0.74f <= 1.f;
    case 4: return au <= 0.92f && av <= 0.92f && au + av <= 1.32f;
    default: {
      const float r = 0.3f, qu = std::max(0.f, au - (0.9f - r)), qv = std::max(0.f, av - (0.9f - r));
      return au <= 0.9f && av <= 0.9f && qu * qu + qv * qv <= r * r;
    }
  }
}

// Whether (u, v) lies on mark `mark`: a star, a wheel, a band across, a
// chevron, a band aslant, a cross, a ring round a boss.
bool OnMark(int mark, float u, float v) {
  const float r = std::hypot(u, v);
  switch (mark) {
    case 0: {  // five points: the radius of the star's outline at this angle
      const float a = std::atan2(u, -v), sector = std::fmod(a + 2 * kPi, 2 * kPi / 5) - kPi / 5;
      const float edge = 0.22f / std::cos(kPi / 5 - std::fabs(sector)) * (1.f + 1.5f * (kPi / 5 - std::fabs(sector)));
      return r <= std::min(0.56f, edge);
    }
    case 1: {  // a wheel: rim, spokes, hub
      if (r > 0.5f) return false;
      if (r > 0.4f || r < 0.12f) return true;
      const float a = std::atan2(v, u);
      return std::fabs(std::sin(3 * a)) * r < 0.045f;
    }
    case 2: return std::fabs(v) < 0.17f;
    case 3: return std::fabs(v - 0.45f * std::fabs(u) + 0.1f) < 0.15f;
    case 4: return std::fabs(u + v) < 0.24f;
    case 5: return std::fabs(u) < 0.14f || std::fabs(v) < 0.14f;
    default: return (r > 0.32f && r < 0.48f) || r < 0.14f;
  }
}

float Luma(ArtColour c) { return (0.3f * c.r + 0.59f * c.g + 0.11f * c.b) / 255.f; }

}  // namespace

ArtColour CompanyColour(int logo) {
  const int i = 20 + 5 * logo;
  return {(i >> 5) * 255.f / 7, ((i >> 2) & 7) * 255.f / 7, (i & 3) * 255.f / 3};
}

ArtImage CompanyEmblem(int logo, int width, int height) {
  ArtImage image(width, height);
  const ArtColour colour = CompanyColour(logo);
  const int shape = logo % kShapes, mark = logo / kShapes;
  const float sx = 2.f / width, sy = 2.f / height;
  const float aspectX = static_cast<float>(width) / std::min(width, height), aspectY = static_cast<float>(height) / std::min(width, height);
  // The rim's width in the box's units: about a pixel and a half, at least a twelfth.
  const float rim = std::max(1.5f * std::max(sx, sy), 0.08f);
  const bool darkInk = Luma(colour) > 0.62f;
  const ArtColour ink = darkInk ? ArtHex(0x1a1e2a) : ArtHex(0xf6ecc4), inkShade = darkInk ? ArtHex(0x8a8a80) : ArtHex(0x201a10);
  const ArtColour metal = ArtHex(0xc8a048);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // Coverage by four samples a pixel, so the outline is smooth.
      int hits = 0;
      for (int k = 0; k < 4; ++k)
        hits += Inside(shape, (x + 0.25f + 0.5f * (k & 1)) * sx - 1, (y + 0.25f + 0.5f * (k >> 1)) * sy - 1);
      if (hits < 2) continue;
      const float u = (x + 0.5f) * sx - 1, v = (y + 0.5f) * sy - 1;
      ArtColour c;
      if (!Inside(shape, u + rim, v + rim) || !Inside(shape, u - rim, v - rim) || !Inside(shape, u + rim, v - rim) ||
          !Inside(shape, u - rim, v + rim)) {
        // The metal rim, lit on its upper left.
        const float lit = ArtClamp01(0.55f - 0.45f * (u + v));
        c = ArtMix(metal * 0.45f, ArtMix(metal, ArtHex(0xfff4c0), 0.4f), lit);
      } else {
        // The enamel: lighter towards the upper left, a soft sheen.
        const float lit = 1.08f - 0.22f * (u + v) * 0.5f - 0.12f * (u * u + v * v);
        c = colour * lit;
        c = ArtMix(c, ArtHex(0xffffff), 0.18f * ArtClamp01(1.f - std::hypot(u + 0.4f, v + 0.45f) / 0.35f));
        // The mark, raised: its shade below and right of it. Its units are
        // the box's shorter side, so that it keeps its shape in a wide box.
        const float mu = u * aspectX, mv = v * aspectY, step = 2.f / std::min(width, height);
        if (OnMark(mark, mu, mv)) c = ArtMix(ink, ArtHex(0xffffff), darkInk ? 0.f : 0.15f * ArtClamp01(-(u + v)));
        else if (OnMark(mark, mu - step, mv - step)) c = ArtMix(c, inkShade, 0.6f);
      }
      image.Put(x, y, c);
    }
  return image;
}
