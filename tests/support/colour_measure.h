// Colours as a viewer names them, for the tests that measure pictures: hue
// (degrees round the colour circle), saturation and value (brightness),
// luminance and the contrast of two.
#pragma once

#include <algorithm>
#include <cmath>

struct Hsv {
  double hue, saturation, value;  // 0..360, 0..1, components' scale
};

// Of red, green and blue on any one scale (0..1, 0..31 ...); a grey has hue 0.
inline Hsv ToHsv(double r, double g, double b) {
  const double hi = std::max({r, g, b}), lo = std::min({r, g, b});
  Hsv c{0, hi > 0 ? (hi - lo) / hi : 0, hi};
  if (hi > lo) {
    if (hi == r) c.hue = 60 * (g - b) / (hi - lo);
    else if (hi == g) c.hue = 60 * (b - r) / (hi - lo) + 120;
    else c.hue = 60 * (r - g) / (hi - lo) + 240;
    if (c.hue < 0) c.hue += 360;
  }
  return c;
}

// The relative luminance of 5-bit components, 0 (black) .. 1 (white).
inline double Luminance(int r, int g, int b) {
  auto linear = [](int c) {
    const double v = c / 31.0;
    return v <= 0.04045 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4);
  };
  return 0.2126 * linear(r) + 0.7152 * linear(g) + 0.0722 * linear(b);
}

// The contrast of two luminances, 1 (alike) .. 21 (black on white): text
// reads against a ground from about 3.
inline double Contrast(double a, double b) { return (std::max(a, b) + 0.05) / (std::min(a, b) + 0.05); }

// The angle between two hues, 0..180.
inline double HueDistance(double a, double b) {
  const double d = std::fabs(a - b);
  return std::min(d, 360 - d);
}
