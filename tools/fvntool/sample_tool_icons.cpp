// The map tools' marks of the sample set (see sample_tool_icons.h).
#include "tools/fvntool/sample_tool_icons.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "tools/fvntool/sample_dialog_art.h"

namespace {

constexpr float kPi = 3.14159265f;
// Marks are drawn on a grid of this many units a side, scaled to the picture.
constexpr float kGrid = 32;

const ArtColour kInk = ArtHex(0x1c140c), kGrass = ArtHex(0x5c9e34), kLeaf = ArtHex(0x2f7a28), kSoil = ArtHex(0x8a5a2c),
                kSteel = ArtHex(0x9aa2aa), kIron = ArtHex(0x4a4e54), kWood = ArtHex(0xa8703a), kWater = ArtHex(0x3a7ac8),
                kRoof = ArtHex(0xb43c26), kCream = ArtHex(0xf2e6c4), kPaper = ArtHex(0xf0e8d0), kGold = ArtHex(0xe0b040),
                kEnamel = ArtHex(0xb8321e), kSky = ArtHex(0x9cc8ec), kEngine = ArtHex(0x2c7a3c), kStone = ArtHex(0xa8a090),
                kYellow = ArtHex(0xf0b818), kManila = ArtHex(0xdcb070), kSkin = ArtHex(0xe8b890), kCoat = ArtHex(0x34405a);

// A colour at a point of the grid.
using Shade = std::function<ArtColour(float u, float v)>;

Shade Flat(ArtColour c) {
  return [c](float, float) { return c; };
}
// Lit from the upper left of the box (u0, v0)..(u1, v1): light there, in
// shade at the opposite corner.
Shade Lit(ArtColour c, float u0, float v0, float u1, float v1) {
  return [=](float u, float v) {
    const float t = ArtClamp01(0.5f * ((u - u0) / std::max(1.f, u1 - u0) + (v - v0) / std::max(1.f, v1 - v0)));
    return c * (1.25f - 0.55f * t);
  };
}
// A ball of radius r about (cu, cv), lit from the upper left with a glint.
Shade Ball(ArtColour c, float cu, float cv, float r) {
  return [=](float u, float v) {
    const float du = (u - cu) / r, dv = (v - cv) / r;
    const float lit = ArtClamp01(0.55f - 0.5f * (du + dv) * 0.7f - 0.25f * (du * du + dv * dv));
    ArtColour out = c * (0.6f + 0.75f * lit);
    const float glint = std::hypot(du + 0.4f, dv + 0.45f);
    return glint < 0.22f ? ArtMix(out, ArtHex(0xffffff), 0.55f * (1 - glint / 0.22f)) : out;
  };
}
// Round across v (a boiler, a handle lying along u): light above its middle.
Shade Tube(ArtColour c, float v0, float v1) {
  return [=](float, float v) {
    const float t = (v - v0) / std::max(0.5f, v1 - v0);
    return c * (0.7f + 0.6f * std::exp(-(t - 0.3f) * (t - 0.3f) * 9.f));
  };
}

// Paints shapes given in grid units onto a picture, each pixel covered by
// the share of its 4 x 4 samples inside the shape.
class Painter {
 public:
  Painter(ArtImage* image, float left, float top, float scale) : image_(image), left_(left), top_(top), scale_(scale) {}

  void Fill(float u0, float v0, float u1, float v1, const std::function<bool(float, float)>& inside, const Shade& shade) {
    const int x0 = static_cast<int>(std::floor(left_ + u0 * scale_)) - 1, x1 = static_cast<int>(std::ceil(left_ + u1 * scale_)) + 1;
    const int y0 = static_cast<int>(std::floor(top_ + v0 * scale_)) - 1, y1 = static_cast<int>(std::ceil(top_ + v1 * scale_)) + 1;
    for (int y = std::max(0, y0); y <= std::min(image_->height - 1, y1); ++y)
      for (int x = std::max(0, x0); x <= std::min(image_->width - 1, x1); ++x) {
        int in = 0;
        for (int s = 0; s < 16; ++s) {
          const float u = (x + (s % 4 + 0.5f) / 4 - left_) / scale_, v = (y + (s / 4 + 0.5f) / 4 - top_) / scale_;
          in += inside(u, v);
        }
        if (!in) continue;
        const float share = in / 16.f, u = (x + 0.5f - left_) / scale_, v = (y + 0.5f - top_) / scale_;
        float& cover = image_->Cover(x, y);
        image_->At(x, y) = cover > 0 ? ArtMix(image_->At(x, y), shade(u, v), share) : shade(u, v);
        cover += share * (1 - cover);
      }
  }
  void Box(float u0, float v0, float u1, float v1, const Shade& shade) {
    Fill(u0, v0, u1, v1, [=](float u, float v) { return u >= u0 && u < u1 && v >= v0 && v < v1; }, shade);
  }
  void Ellipse(float cu, float cv, float ru, float rv, const Shade& shade) {
    Fill(cu - ru, cv - rv, cu + ru, cv + rv,
         [=](float u, float v) { return (u - cu) * (u - cu) / (ru * ru) + (v - cv) * (v - cv) / (rv * rv) <= 1; }, shade);
  }
  // A polygon (even-odd rule).
  void Poly(const std::vector<std::pair<float, float>>& points, const Shade& shade) {
    float u0 = 1e9f, v0 = 1e9f, u1 = -1e9f, v1 = -1e9f;
    for (const auto& p : points) u0 = std::min(u0, p.first), v0 = std::min(v0, p.second), u1 = std::max(u1, p.first), v1 = std::max(v1, p.second);
    Fill(u0, v0, u1, v1,
         [&points](float u, float v) {
           bool in = false;
           for (size_t i = 0, j = points.size() - 1; i < points.size(); j = i++) {
             const auto& a = points[i];
             const auto& b = points[j];
             if ((a.second > v) != (b.second > v) && u < (b.first - a.first) * (v - a.second) / (b.second - a.second) + a.first) in = !in;
           }
           return in;
         },
         shade);
  }
  // A stroke with round ends, `width` units across.
  void Line(float u0, float v0, float u1, float v1, float width, const Shade& shade) {
    const float du = u1 - u0, dv = v1 - v0, len2 = std::max(du * du + dv * dv, 1e-6f), r = width / 2;
    Fill(std::min(u0, u1) - r, std::min(v0, v1) - r, std::max(u0, u1) + r, std::max(v0, v1) + r,
         [=](float u, float v) {
           const float t = ArtClamp01(((u - u0) * du + (v - v0) * dv) / len2);
           return std::hypot(u - u0 - t * du, v - v0 - t * dv) <= r;
         },
         shade);
  }
  // An arc about (cu, cv) of radius r from angle a0 to a1 (radians, y down: clockwise on the screen).
  void Arc(float cu, float cv, float r, float a0, float a1, float width, const Shade& shade) {
    const float lo = std::min(a0, a1), hi = std::max(a0, a1), half = width / 2;
    Fill(cu - r - half, cv - r - half, cu + r + half, cv + r + half,
         [=](float u, float v) {
           if (std::fabs(std::hypot(u - cu, v - cv) - r) > half) return false;
           float a = std::atan2(v - cv, u - cu);
           while (a < lo) a += 2 * kPi;
           return a <= hi;
         },
         shade);
  }

 private:
  ArtImage* image_;
  float left_, top_, scale_;
};

// An arrow head at (u, v) pointing along angle a, `size` units long.
void Head(Painter& p, float u, float v, float a, float size, const Shade& shade) {
  const float cu = std::cos(a), cv = std::sin(a);
  p.Poly({{u + cu * size * 0.6f, v + cv * size * 0.6f},
          {u - cu * size * 0.4f - cv * size * 0.55f, v - cv * size * 0.4f + cu * size * 0.55f},
          {u - cu * size * 0.4f + cv * size * 0.55f, v - cv * size * 0.4f - cu * size * 0.55f}},
         shade);
}

// A small steam engine broadside, facing left, in the box from (u, v) `w` units wide.
void SteamEngine(Painter& p, float u, float v, float w) {
  const float k = w / 26;
  const auto U = [&](float x) { return u + x * k; };
  const auto V = [&](float y) { return v + y * k; };
  const auto box = [&](float x0, float y0, float x1, float y1, const Shade& s) { p.Box(U(x0), V(y0), U(x1), V(y1), s); };
  box(0, 6, 16, 14, Tube(kEngine, V(6), V(14)));  // the boiler
  box(15, 0, 25, 15, Lit(kEngine * 0.8f, U(15), V(0), U(25), V(15)));  // the cab
  box(17, 2, 23, 7, Flat(kSky));  // its window
  box(14, -1, 26, 1, Flat(kIron));  // its roof
  box(2, 0, 6, 6, Lit(kIron * 1.4f, U(2), V(0), U(6), V(6)));  // the chimney
  p.Ellipse(U(10), V(5.5f), 2.2f * k, 1.6f * k, Flat(kGold));  // the dome
  box(-1, 14, 26, 16, Flat(kIron));  // the frame
  for (float wx : {4.f, 11.f, 19.f}) {
    const float r = (wx > 15 ? 3.2f : 4.f) * k, cy = V(wx > 15 ? 18.2f : 19);
    p.Ellipse(U(wx), cy, r, r, Ball(kEnamel, U(wx), cy, r));
    p.Ellipse(U(wx), cy, r * 0.3f, r * 0.3f, Flat(kIron));
  }
}

void StationBuilding(Painter& p) {
  p.Box(1, 25, 31, 30, Lit(kStone, 1, 25, 31, 30));  // the platform
  p.Box(5, 13, 27, 25, Lit(kCream, 5, 13, 27, 25));
  p.Poly({{1, 15}, {7, 6}, {25, 6}, {31, 15}}, Lit(kRoof, 1, 6, 31, 15));
  p.Box(14, 17, 18, 25, Flat(ArtHex(0x4a2c18)));  // the door
  for (float x : {7.5f, 20.5f}) p.Box(x, 17, x + 4, 21.5f, Lit(kSky, x, 17, x + 4, 21.5f));
  p.Ellipse(16, 10.5f, 2.3f, 2.3f, Flat(kCream));  // the clock
  p.Line(16, 10.5f, 16, 9, 0.7f, Flat(kInk));
}

void Flag(Painter& p, ArtColour cloth, bool stakes) {
  p.Line(8, 4, 8, 30, 2.2f, Tube(kWood, 7, 9));
  p.Ellipse(8, 3, 1.8f, 1.8f, Ball(kGold, 8, 3, 1.8f));
  p.Poly({{9, 5}, {18, 4}, {27, 6}, {24, 10}, {28, 15}, {18, 13}, {9, 15}}, [cloth](float u, float v) {
    return cloth * (1.15f - 0.35f * ArtClamp01((v - 4) / 11) + 0.12f * std::sin(u * 0.7f));  // folds in the cloth
  });
  if (!stakes) return;
  // The boundary: stakes with a rope between them.
  p.Line(3, 24, 31, 27, 0.9f, Flat(kCream));
  for (float x : {4.f, 17.f, 29.f}) p.Line(x, 21.5f + x * 0.1f, x, 30, 1.6f, Tube(kWood, x - 1, x + 1));
}

// The hooked arrow of undo, pointing back (left); mirrored for redo.
void UndoArrow(Painter& p, bool redo) {
  const auto m = [redo](float u) { return redo ? kGrid - u : u; };
  const Shade enamel = Lit(kEnamel, 4, 4, 28, 28);
  p.Line(m(10), 10, m(18), 10, 4.2f, enamel);
  p.Arc(m(18), 17, 7, redo ? kPi / 2 : -kPi / 2, redo ? 3 * kPi / 2 : kPi / 2, 4.2f, enamel);
  p.Line(m(18), 24, m(12), 24, 4.2f, enamel);
  Head(p, m(6), 10, redo ? 0 : kPi, 10, enamel);
}

void Magnifier(Painter& p, bool plus) {
  p.Line(19, 19, 29, 29, 4.5f, Lit(kWood * 0.7f, 19, 19, 29, 29));
  p.Ellipse(13, 13, 11, 11, Ball(kGold, 13, 13, 11));
  p.Ellipse(13, 13, 8, 8, Ball(kSky, 13, 13, 8));
  p.Box(8.5f, 12, 17.5f, 14.5f, Flat(kInk));
  if (plus) p.Box(11.75f, 8.5f, 14.25f, 17.5f, Flat(kInk));
}

void Globe(Painter& p, float cu, float cv, float r) {
  static const ArtField land(0x61b3, 64, 4, 3, 0.5f);
  p.Ellipse(cu, cv, r, r, Ball(kWater, cu, cv, r));
  p.Fill(cu - r, cv - r, cu + r, cv + r,
         [=](float u, float v) {
           return std::hypot(u - cu, v - cv) < r - 0.5f && land.Sample((u - cu + r) * 2.f, (v - cv + r) * 2.f) > 0.54f;
         },
         Ball(kGrass, cu, cv, r));
  for (float a : {-0.5f, 0.f, 0.5f})  // meridians
    p.Fill(cu - r, cv - r, cu + r, cv + r,
           [=](float u, float v) {
             const float du = u - cu, dv = v - cv;
             if (du * du + dv * dv > r * r) return false;
             const float width = std::sqrt(std::max(0.f, r * r - dv * dv));
             return std::fabs(du - a * width) < 0.35f;
           },
           Flat(ArtHex(0xd8e8f0) * 0.8f));
}

void PaintMark(Painter& p, ToolMark mark) {
  switch (mark) {
    case ToolMark::Land:
      p.Poly({{1, 27}, {9, 15}, {13, 18}, {20, 8}, {31, 27}}, Lit(kGrass, 4, 8, 28, 27));
      p.Poly({{17.5f, 11.5f}, {20, 8}, {22.6f, 11.6f}, {20.5f, 12.8f}}, Flat(kCream));  // snow on the top
      p.Box(1, 27, 31, 31, Lit(kSoil, 1, 27, 31, 31));
      p.Line(5, 4, 5, 11, 2.4f, Flat(kCream)), Head(p, 5, 3.5f, -kPi / 2, 6, Flat(kCream));
      p.Line(27, 3, 27, 11, 2.4f, Flat(kCream)), Head(p, 27, 12, kPi / 2, 6, Flat(kCream));
      break;
    case ToolMark::Paint:
      p.Ellipse(10, 26, 8, 4, Lit(kGrass, 2, 22, 18, 30));
      p.Line(17, 15, 29, 3, 3.6f, Lit(kWood, 17, 3, 29, 15));
      p.Line(13.5f, 18.5f, 17.5f, 14.5f, 4.6f, Lit(kSteel, 13, 14, 18, 19));
      p.Poly({{11, 17}, {15, 21}, {9, 26}, {6, 24}}, Lit(kGrass * 0.8f, 6, 17, 15, 26));  // the bristles, wet with paint
      break;
    case ToolMark::Fill:
      p.Ellipse(21, 27, 10, 4, Lit(kGrass, 11, 23, 31, 31));
      p.Poly({{20, 12}, {24, 14}, {23, 24}, {21, 26}}, Lit(kGrass * 1.1f, 20, 12, 24, 26));  // the pour
      p.Poly({{3, 9}, {17, 3}, {23, 13}, {11, 20}}, Lit(kSteel, 3, 3, 23, 20));            // the tipped bucket
      p.Poly({{14.5f, 4.2f}, {17, 3}, {23, 13}, {20.5f, 14.4f}}, Flat(kGrass * 0.7f));      // paint inside its mouth
      p.Arc(11, 10, 8, -kPi * 0.95f, -kPi * 0.3f, 1.2f, Flat(kIron));                       // the handle
      break;
    case ToolMark::Trees:
      p.Line(23, 20, 23, 29, 2.2f, Tube(kSoil, 22, 24));
      p.Poly({{23, 2}, {30, 15}, {26, 14}, {31, 22}, {15, 22}, {20, 14}, {16, 15}}, Lit(kLeaf * 0.8f, 15, 2, 31, 22));
      p.Box(9, 18, 13, 30, Tube(kSoil, 9, 13));
      p.Ellipse(11, 12, 9.5f, 9, Ball(kGrass, 11, 12, 9.5f));
      p.Ellipse(6, 15, 5, 4.5f, Ball(kGrass * 0.9f, 6, 15, 5));
      p.Ellipse(15, 7.5f, 4.5f, 4, Ball(kGrass * 1.08f, 15, 7.5f, 4.5f));
      break;
    case ToolMark::Territory: Flag(p, kEnamel, true); break;
    case ToolMark::Company: Flag(p, kWater, false); break;
    case ToolMark::Track: {
      p.Poly({{11, 2}, {21, 2}, {31, 31}, {1, 31}}, Lit(kStone * 0.85f, 1, 2, 31, 31));  // the ballast
      for (float t = 0.04f; t < 1.f; t += 0.02f + 0.1f * t) {
        const float v = 2 + 29 * t, half = 4 + 12 * t;
        p.Box(16 - half, v, 16 + half, v + 0.6f + 2.2f * t, Flat(kSoil * (0.8f + 0.3f * t)));
      }
      p.Line(13, 2, 6, 31, 1.4f, Flat(kSteel * 1.2f));
      p.Line(19, 2, 26, 31, 1.4f, Flat(kSteel * 1.2f));
      break;
    }
    case ToolMark::Bulldozer:
      p.Box(2, 22, 25, 30, Lit(kIron, 2, 22, 25, 30));  // the tracks
      for (float x : {6.f, 13.5f, 21.f}) p.Ellipse(x, 26, 2.6f, 2.6f, Ball(kSteel, x, 26, 2.6f));
      p.Box(4, 14, 24, 22, Lit(kYellow, 4, 14, 24, 22));
      p.Box(13, 4, 23, 14, Lit(kYellow, 13, 4, 23, 14));
      p.Box(15, 6, 21, 11, Flat(kSky));  // the cab's window
      p.Box(7, 7, 9, 14, Tube(kIron, 7, 9));  // the exhaust
      p.Line(24, 19, 28, 15, 2, Flat(kIron));  // the arm
      p.Poly({{26, 11}, {31, 12}, {31, 30}, {25, 30}, {27.5f, 21}}, Lit(kSteel, 25, 11, 31, 30));  // the blade
      break;
    case ToolMark::Station:
      StationBuilding(p);
      break;
    case ToolMark::River: {
      static const ArtField grain(0x7e11, 64, 8, 2, 0.5f);
      const auto centre = [](float v) { return 16 + 6 * std::sin(v * 0.22f); };
      p.Fill(1, 2, 31, 30, [](float, float) { return true; },
             [](float u, float v) { return kGrass * (0.85f + 0.3f * grain.Sample(u * 2, v * 2) - 0.15f * v / 30); });
      p.Fill(1, 2, 31, 30, [&](float u, float v) { return std::fabs(u - centre(v)) < 3 + v * 0.12f; },
             [&](float u, float v) {
               const float ripple = std::sin((v + 0.6f * (u - centre(v))) * 1.4f);
               return kWater * (0.9f + 0.15f * ripple + 0.2f * (centre(v) - u) / 6);
             });
      break;
    }
    case ToolMark::Undo: UndoArrow(p, false); break;
    case ToolMark::Redo: UndoArrow(p, true); break;
    case ToolMark::Scenario:
      p.Box(7, 5, 25, 27, Lit(kPaper, 7, 5, 25, 27));
      p.Ellipse(16, 5, 10, 2.4f, Tube(kManila, 2.6f, 7.4f)), p.Ellipse(16, 27, 10, 2.4f, Tube(kManila, 24.6f, 29.4f));
      for (float v = 9; v < 22; v += 3) p.Box(10, v, v > 17 ? 17 : 22, v + 0.9f, Flat(kInk * 2.f));
      p.Ellipse(21.5f, 22, 3.3f, 3.3f, Ball(kEnamel, 21.5f, 22, 3.3f));  // the seal
      break;
    case ToolMark::BuyTrain:
      SteamEngine(p, 2, 9, 24);
      // A price tag hung on the cab by its string.
      p.Line(21, 9, 24, 4, 0.8f, Flat(kEnamel));
      p.Poly({{22, 3}, {26, 0.5f}, {31.5f, 6}, {27, 10.5f}}, Lit(kPaper, 22, 0, 31, 10));
      p.Ellipse(24.3f, 3.3f, 0.9f, 0.9f, Flat(kInk));
      p.Line(26, 6, 28.5f, 3.5f, 0.9f, Flat(kEnamel)), p.Line(27, 7.5f, 29.5f, 5, 0.9f, Flat(kEnamel));
      break;
    case ToolMark::Engine: SteamEngine(p, 2, 7, 28); break;
    case ToolMark::Stocks: {
      p.Box(3, 3, 29, 29, Lit(kPaper, 3, 3, 29, 29));
      for (float v = 8; v < 28; v += 5) p.Box(4, v, 28, v + 0.5f, Flat(kSky * 0.9f));
      const float bars[4] = {8, 12, 10, 17};
      for (int k = 0; k < 4; ++k) p.Box(6 + k * 5.5f, 27 - bars[k], 9.5f + k * 5.5f, 27, Lit(kLeaf, 6 + k * 5.5f, 10, 9.5f + k * 5.5f, 27));
      const float line[5][2] = {{5, 22}, {11, 17}, {16, 19}, {22, 11}, {26, 7}};
      for (int k = 0; k < 4; ++k) p.Line(line[k][0], line[k][1], line[k + 1][0], line[k + 1][1], 1.8f, Flat(kEnamel));
      Head(p, 26.5f, 6.3f, -0.9f, 6, Flat(kEnamel));
      break;
    }
    case ToolMark::Settings:
      p.Fill(2, 2, 30, 30,
             [](float u, float v) {
               const float r = std::hypot(u - 16, v - 16), a = std::atan2(v - 16, u - 16);
               return r > 4.5f && r < (std::cos(a * 8) > 0.1f ? 13.5f : 10.5f);
             },
             Ball(kSteel, 16, 16, 13.5f));
      p.Arc(16, 16, 7.5f, -kPi, kPi, 1, Flat(kIron));
      break;
    case ToolMark::File:
      p.Poly({{3, 8}, {12, 8}, {14, 10}, {29, 10}, {29, 27}, {3, 27}}, Lit(kManila * 0.8f, 3, 8, 29, 27));
      p.Box(6, 5, 26, 18, Lit(kPaper, 6, 5, 26, 18));
      for (float v = 8; v < 16; v += 2.5f) p.Box(9, v, 23, v + 0.8f, Flat(kInk * 2.f));
      p.Poly({{2, 14}, {30, 14}, {28, 29}, {4, 29}}, Lit(kManila, 2, 14, 30, 29));
      break;
    case ToolMark::TurnClockwise:
    case ToolMark::TurnAnticlockwise: {
      const bool cw = mark == ToolMark::TurnClockwise;
      p.Poly({{16, 10}, {28, 17}, {16, 24}, {4, 17}}, Lit(kGrass, 4, 10, 28, 24));  // the map, seen as a cell
      p.Poly({{16, 24}, {28, 17}, {28, 19}, {16, 26}}, Flat(kSoil * 0.8f));
      p.Poly({{16, 24}, {4, 17}, {4, 19}, {16, 26}}, Flat(kSoil));
      const auto m = [cw](float u) { return cw ? u : kGrid - u; };
      p.Arc(16, 16, 12.5f, cw ? -kPi * 0.95f : -kPi * 0.95f, -kPi * 0.15f, 2.6f, Lit(kEnamel, 3, 3, 29, 16));
      Head(p, m(27.5f), 11, cw ? kPi * 0.45f : kPi * 0.55f, 8, Flat(kEnamel));
      break;
    }
    case ToolMark::ZoomOut: Magnifier(p, false); break;
    case ToolMark::ZoomIn: Magnifier(p, true); break;
    case ToolMark::Lists:
      p.Box(5, 2, 27, 30, Lit(kPaper, 5, 2, 27, 30));
      p.Box(5, 2, 27, 7, Flat(kEnamel));
      for (int k = 0; k < 5; ++k) {
        const float v = 10 + k * 4;
        p.Box(8, v, 11, v + 2.4f, Flat(k % 2 ? kWater : kGrass));
        p.Box(13, v + 0.6f, k % 3 ? 24 : 21, v + 1.6f, Flat(kInk * 2.f));
      }
      break;
    case ToolMark::Overview: Globe(p, 16, 16, 14); break;
    case ToolMark::Player:
      p.Poly({{4, 31}, {6, 23}, {12, 20}, {20, 20}, {26, 23}, {28, 31}}, Lit(kCoat, 4, 20, 28, 31));
      p.Poly({{13, 20}, {19, 20}, {16, 25}}, Flat(kPaper));  // the collar
      p.Ellipse(16, 14, 5.5f, 6, Ball(kSkin, 16, 14, 6));
      p.Box(8, 7, 24, 9, Flat(kInk * 1.5f));  // a top hat's brim and crown
      p.Box(11, 0.5f, 21, 8, Lit(kInk * 2.f, 11, 0, 21, 8));
      break;
    case ToolMark::Count: break;
  }
}

// The pixels of a picture covered at least half.
bool Covered(const ArtImage& image, int x, int y) {
  return x >= 0 && y >= 0 && x < image.width && y < image.height && image.cover[static_cast<size_t>(y * image.width + x)] >= 0.5f;
}

}  // namespace

ArtImage ToolMarkPicture(ToolMark mark, int width, int height) {
  // Painted inside a pixel of margin for the outline, centred.
  ArtImage layer(width, height);
  const float scale = (std::min(width, height) - 2) / kGrid;
  Painter painter(&layer, (width - kGrid * scale) / 2, (height - kGrid * scale) / 2, scale);
  PaintMark(painter, mark);
  ArtImage out = layer;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      if (Covered(layer, x, y)) continue;
      bool edge = false;
      for (int k = 0; k < 9 && !edge; ++k) edge = k != 4 && Covered(layer, x + k % 3 - 1, y + k / 3 - 1);
      if (edge) out.Put(x, y, kInk);
    }
  return out;
}

void LayToolMark(ArtImage* onto, const ArtImage& mark, int x, int y) {
  for (int j = 0; j < mark.height; ++j)
    for (int i = 0; i < mark.width; ++i) {
      const int tx = x + i, ty = y + j;
      if (tx < 0 || ty < 0 || tx >= onto->width || ty >= onto->height) continue;
      if (Covered(mark, i, j)) onto->Put(tx, ty, mark.colour[static_cast<size_t>(j * mark.width + i)]);
      else if (Covered(mark, i - 1, j - 1) && onto->Cover(tx, ty) > 0) onto->At(tx, ty) = onto->At(tx, ty) * 0.62f;
    }
}

ArtImage ToolKey(ToolMark mark, int width, int height, bool pressed) {
  ArtImage key = PaintDialogKey(width, height, pressed);
  // The engraved line round the face lies 5 pixels in; the mark fills it.
  const int in = 6, shift = pressed ? 1 : 0;
  LayToolMark(&key, ToolMarkPicture(mark, width - 2 * in + 2, height - 2 * in + 2), in - 1 + shift, in - 1 + shift);
  return key;
}

ArtImage ToolGlow(int size, int inset) {
  ArtImage glow(size, size);
  for (int y = 0; y < size; ++y)
    for (int x = 0; x < size; ++x) {
      const int d = std::min({x, y, size - 1 - x, size - 1 - y});
      if (d >= inset) continue;
      // Warm lamp light, strongest against the key, fading outwards.
      const float t = static_cast<float>(d + 1) / inset;
      glow.Put(x, y, ArtMix(ArtHex(0xc87818), ArtHex(0xfff0a0), t * t));
    }
  return glow;
}
