// A painter of small shaded pictures: shapes given in the units of a grid
// (a square of so many units a side, scaled onto the picture) filled with a
// shade, each pixel covered by the share of its samples inside the shape,
// so that edges are smooth at any size. The tool marks, the main window's
// small pieces and the pop-ups' pictures are painted with it.
#pragma once

#include <algorithm>
#include <cmath>
#include <functional>
#include <utility>
#include <vector>

#include "tools/fvntool/sample_art.h"

// A colour at a point of the grid.
using Shade = std::function<ArtColour(float u, float v)>;

inline Shade Flat(ArtColour c) {
  return [c](float, float) { return c; };
}
// Lit from the upper left of the box (u0, v0)..(u1, v1): light there, in
// shade at the opposite corner.
inline Shade Lit(ArtColour c, float u0, float v0, float u1, float v1) {
  return [=](float u, float v) {
    const float t = ArtClamp01(0.5f * ((u - u0) / std::max(1.f, u1 - u0) + (v - v0) / std::max(1.f, v1 - v0)));
    return c * (1.25f - 0.55f * t);
  };
}
// A ball of radius r about (cu, cv), lit from the upper left with a glint.
inline Shade Ball(ArtColour c, float cu, float cv, float r) {
  return [=](float u, float v) {
    const float du = (u - cu) / r, dv = (v - cv) / r;
    const float lit = ArtClamp01(0.55f - 0.5f * (du + dv) * 0.7f - 0.25f * (du * du + dv * dv));
    ArtColour out = c * (0.6f + 0.75f * lit);
    const float glint = std::hypot(du + 0.4f, dv + 0.45f);
    return glint < 0.22f ? ArtMix(out, ArtHex(0xffffff), 0.55f * (1 - glint / 0.22f)) : out;
  };
}
// Round across v (a boiler, a handle lying along u): light above its middle.
inline Shade Tube(ArtColour c, float v0, float v1) {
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
  // The grid units that show left and right of the grid's square, and above and below it.
  float Wide() const { return left_ / scale_; }
  float Tall() const { return top_ / scale_; }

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
           while (a < lo) a += 2 * 3.14159265f;
           return a <= hi;
         },
         shade);
  }

 private:
  ArtImage* image_;
  float left_, top_, scale_;
};
