// The in-game screen's small pieces of the sample set (see sample_main_pieces.h).
#include "tools/fvntool/sample_main_pieces.h"

#include <algorithm>
#include <cmath>

#include "tools/fvntool/sample_dialog_art.h"
#include "tools/fvntool/sample_painter.h"
#include "tools/fvntool/sample_tool_icons.h"

namespace {

constexpr float kPi = 3.14159265f;

const ArtColour kInk = ArtHex(0x1c140c), kBrass = ArtHex(0xd8b048), kBrassLight = ArtHex(0xe8cc80),
                kBrassDark = ArtHex(0x8a6420), kLeather = ArtHex(0x3a2414), kPaper = ArtHex(0xf0e6c8),
                kRed = ArtHex(0xc02818);

// Polished brass lit from the upper left of the box (u0, v0)..(u1, v1),
// with a soft glint high on it.
Shade Brass(float u0, float v0, float u1, float v1) {
  return [=](float u, float v) {
    const float s = (u - u0) / std::max(1.f, u1 - u0), t = (v - v0) / std::max(1.f, v1 - v0);
    const float glint = std::exp(-((t - 0.28f) * (t - 0.28f)) * 30.f) * (1.f - 0.6f * s);
    return ArtMix(kBrass * (1.12f - 0.35f * (0.4f * s + 0.6f * t)), kBrassLight, 0.45f * glint);
  };
}

// Dark leather with a fine grain, for plates that carry pieces.
ArtColour LeatherAt(int x, int y) {
  static const ArtField grain(0x1a3c, 64, 4, 3, 0.6f);
  return kLeather * (0.85f + 0.3f * (grain.At(x, y) - 0.5f) + 0.06f * (ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x77) - 0.5f));
}

// A letter N, E, S or W in strokes `stroke` wide in the box (x, y, w, h).
void Letter(Painter& p, char letter, float x, float y, float w, float h, float stroke, const Shade& shade) {
  const float r = x + w, b = y + h, m = y + h / 2;
  switch (letter) {
    case 'N':
      p.Line(x, b, x, y, stroke, shade);
      p.Line(x, y, r, b, stroke, shade);
      p.Line(r, b, r, y, stroke, shade);
      break;
    case 'E':
      p.Line(x, y, x, b, stroke, shade);
      p.Line(x, y, r, y, stroke, shade);
      p.Line(x, m, r - w * 0.2f, m, stroke, shade);
      p.Line(x, b, r, b, stroke, shade);
      break;
    case 'S': {
      // Two arcs, the upper open to the right, the lower to the left.
      const float rx = w / 2, ry = h / 4;
      p.Arc(x + rx, y + ry, std::min(rx, ry) * 1.f, kPi * 0.25f, kPi * 2.f, stroke, shade);
      p.Arc(x + rx, b - ry, std::min(rx, ry) * 1.f, -kPi * 0.75f, kPi, stroke, shade);
      break;
    }
    default:  // W
      p.Line(x, y, x + w * 0.25f, b, stroke, shade);
      p.Line(x + w * 0.25f, b, x + w * 0.5f, y + h * 0.35f, stroke, shade);
      p.Line(x + w * 0.5f, y + h * 0.35f, x + w * 0.75f, b, stroke, shade);
      p.Line(x + w * 0.75f, b, r, y, stroke, shade);
      break;
  }
}

// A ring of brass about (c, c) between radii r0 and r1, its upper left lit
// and its lower right in shade; `sunk` turns the light round (a rim that
// falls inwards).
void BrassRing(ArtImage* image, float c, float r0, float r1, bool sunk) {
  Painter p(image, 0, 0, 1);
  p.Fill(c - r1, c - r1, c + r1, c + r1,
         [=](float u, float v) {
           const float d = std::hypot(u - c, v - c);
           return d >= r0 && d <= r1;
         },
         [=](float u, float v) {
           const float d = std::max(0.5f, std::hypot(u - c, v - c));
           const float towardLight = -((u - c) + (v - c)) / (d * 1.4142f);  // 1 at the upper left
           const float across = (d - r0) / std::max(0.5f, r1 - r0);         // 0 inside, 1 outside
           const float slope = (across - 0.5f) * (sunk ? -1.f : 1.f);
           return ArtMix(kBrass * (1.f - 0.3f * slope * towardLight - 0.2f * std::fabs(slope)), kBrassLight,
                         ArtClamp01(0.5f * towardLight * (1 - across)));
         });
}

// A dark rim one pixel wide round everything covered, where it borders the empty.
void Outline(ArtImage* image) {
  const ArtImage in = *image;
  const auto covered = [&](int x, int y) {
    return x >= 0 && y >= 0 && x < in.width && y < in.height && in.cover[static_cast<size_t>(y * in.width + x)] >= 0.5f;
  };
  for (int y = 0; y < in.height; ++y)
    for (int x = 0; x < in.width; ++x)
      if (covered(x, y) && (!covered(x - 1, y) || !covered(x + 1, y) || !covered(x, y - 1) || !covered(x, y + 1)))
        image->Put(x, y, ArtMix(in.colour[static_cast<size_t>(y * in.width + x)], kInk, 0.6f));
}

}  // namespace

ArtImage SpeedSliderTrack() {
  ArtImage track = WoodPlate(24, 40);
  BrassFrame(&track, 1);
  Painter p(&track, 0, 0, 1);
  // The slot the knob runs in: sunk, its far wall lit.
  p.Box(10, 4, 14, 36, Flat(kInk));
  p.Box(13, 5, 14, 35, Flat(ArtHex(0x6a4a20)));
  // The scale: a mark for each speed where the knob's middle stands for it,
  // long ones at 10, 5 and 0.
  for (int k = 0; k <= 10; ++k) {
    const float y = 6.f + k * 2.6f, length = k % 5 == 0 ? 5.f : 3.f;
    p.Box(9 - length, y - 0.5f, 9, y + 0.5f, Flat(k % 5 == 0 ? kBrassLight : kBrass * 0.9f));
  }
  // The wedge: the more of it beside the knob, the faster.
  p.Poly({{15.5f, 5.f}, {21.f, 5.f}, {16.f, 33.f}}, Brass(15, 5, 21, 33));
  return track;
}

ArtImage SpeedSliderKnob() {
  ArtImage knob = PaintDialogKey(24, 8, false);
  Painter p(&knob, 0, 0, 1);
  p.Box(3, 3.5f, 21, 4.5f, Flat(kInk));  // the index line
  return knob;
}

ArtImage InfoPanelLock(int state) {
  ArtImage lock(18, 20);
  for (int y = 0; y < 20; ++y)
    for (int x = 0; x < 18; ++x) lock.Put(x, y, LeatherAt(x, y));
  BrassFrame(&lock, 1);
  if (state == 0) return lock;
  Painter p(&lock, 0, 0, 1);
  // The shackle: a steel loop, its legs in the body when shut; open, it
  // stands higher with one leg out of the body.
  const float lift = state == 2 ? 2.5f : 0.f;
  const Shade steel = Tube(ArtHex(0xb8bcc0), 2 - lift, 6 - lift);
  p.Arc(9, 7 - lift, 3.6f, kPi, 2 * kPi, 1.8f, steel);
  p.Line(5.4f, 7 - lift, 5.4f, 10, 1.8f, steel);
  p.Line(12.6f, 7 - lift, 12.6f, state == 2 ? 7 - lift + 0.8f : 10, 1.8f, steel);
  // The body: a rounded brass block with a keyhole.
  p.Fill(3.5f, 9.5f, 14.5f, 18, [](float u, float v) { return u >= 3.5f && u <= 14.5f && v >= 9.5f && v <= 18 && !((u < 4.5f || u > 13.5f) && (v < 10.5f || v > 17)); },
         Brass(3.5f, 9.5f, 14.5f, 18));
  p.Ellipse(9, 13, 1.3f, 1.3f, Flat(kInk));
  p.Poly({{8.4f, 13.5f}, {9.6f, 13.5f}, {10.f, 16.f}, {8.f, 16.f}}, Flat(kInk));
  return lock;
}

ArtImage CompassRose(int rotation) {
  ArtImage rose(44, 44);
  const float c = 21.5f;
  // The card: paper, a faint ring and the star of eight points.
  Painter p(&rose, 0, 0, 1);
  p.Ellipse(c + 0.5f, c + 0.5f, 18, 18, [=](float u, float v) {
    return kPaper * (1.02f - 0.12f * ArtClamp01(std::hypot(u - c - 0.5f, v - c - 0.5f) / 18));
  });
  p.Arc(c + 0.5f, c + 0.5f, 14.5f, 0, 2 * kPi, 0.8f, Flat(ArtHex(0x8a7a5a)));
  const float north = -kPi / 2 - rotation * kPi / 2;  // where north lies on the card, turned with the view
  for (int k = 0; k < 8; ++k) {
    const float a = north + k * kPi / 4, length = k % 2 ? 9.f : 15.f, half = k % 2 ? 1.8f : 2.6f;
    const float tx = c + 0.5f + length * std::cos(a), ty = c + 0.5f + length * std::sin(a);
    const float sx = half * std::cos(a + kPi / 2), sy = half * std::sin(a + kPi / 2);
    // Each point in two halves, one light and one dark, as engraved cards have them.
    p.Poly({{c + 0.5f, c + 0.5f}, {tx, ty}, {c + 0.5f + sx, c + 0.5f + sy}}, Flat(k % 2 ? ArtHex(0x9a8a6a) : ArtHex(0x4a4238)));
    p.Poly({{c + 0.5f, c + 0.5f}, {tx, ty}, {c + 0.5f - sx, c + 0.5f - sy}}, Flat(k % 2 ? ArtHex(0xc8b890) : ArtHex(0x8a8070)));
  }
  // The needle: red to the north, blued steel to the south, on a brass pin.
  const float nx = std::cos(north), ny = std::sin(north), wx = -ny * 2.4f, wy = nx * 2.4f;
  const float m = c + 0.5f;
  p.Poly({{m + nx * 16, m + ny * 16}, {m + wx, m + wy}, {m - wx, m - wy}}, Lit(kRed, 8, 8, 36, 36));
  p.Poly({{m - nx * 13, m - ny * 13}, {m + wx, m + wy}, {m - wx, m - wy}}, Lit(ArtHex(0x384858), 8, 8, 36, 36));
  p.Ellipse(m, m, 2, 2, Ball(kBrass, m, m, 2));
  // The bezel.
  BrassRing(&rose, c + 0.5f, 17.5f, 21.8f, false);
  Outline(&rose);
  return rose;
}

ArtImage CompassPoint(char letter, bool current) {
  ArtImage key(44, 44);
  const float c = 22;
  Painter p(&key, 0, 0, 1);
  // The key's face, domed when up, dished and in shadow when pressed in.
  p.Ellipse(c, c, 17, 17, [=](float u, float v) {
    const float du = (u - c) / 17, dv = (v - c) / 17, dome = current ? -1.f : 1.f;
    const float lit = 0.5f - dome * 0.35f * (du + dv);
    const ArtColour face = ArtMix(kBrass * (0.72f + 0.5f * lit), kBrassLight, current ? 0.f : ArtClamp01(0.6f - 3.f * std::hypot(du + 0.35f, dv + 0.4f)));
    return current ? face * 0.8f : face;
  });
  BrassRing(&key, c, 16.5f, 21.5f, current);
  // The letter engraved: a light edge below and right, the cut dark (red
  // on the point the view faces).
  const float shift = current ? 1.f : 0.f;
  Letter(p, letter, 15 + shift + 0.8f, 12 + shift + 0.8f, 13, 19, 3.f, Flat(kBrassLight));
  Letter(p, letter, 15 + shift, 12 + shift, 13, 19, 3.f, Flat(current ? kRed * 0.9f : kInk));
  Outline(&key);
  return key;
}

ArtImage ListPanelPlate(int width, int height, bool header, bool bottomEdge) {
  static const ArtField grain(0x5e3e, 64, 2, 3, 0.55f);
  ArtImage plate(width, height);
  constexpr int kFrame = 4, kHeader = 26;
  const int well = header ? kHeader : 0;
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x) {
      // The distances to the frame's outer edges; an open side is far.
      const int dx = std::min(x, width - 1 - x), dy = std::min(header ? y : height, bottomEdge ? height - 1 - y : height);
      const int d = std::min(dx, dy);
      ArtColour c;
      if (d < kFrame) {  // the walnut frame, rounded and lit, brass on its outer edge
        const bool lit = dx < dy ? x < width / 2 : y < height / 2;
        const float streak = grain.Sample(dx < dy ? y * 0.3f : x * 0.3f, static_cast<float>(d) * 2.f) - 0.5f;
        c = ArtHex(0x6a3e1c) * (1.f + 0.25f * streak + (lit ? 0.15f : -0.2f));
        if (d == 0) c = kInk;
        else if (d == 1) c = lit ? kBrassLight : kBrassDark;
      } else if (y < well) {  // the header: leather under a brass rule
        c = LeatherAt(x, y) * (y == kFrame ? 0.6f : 1.1f);
        if (y >= well - 2) c = y == well - 2 ? kBrassLight : kBrassDark;
      } else {  // the rows' well, sunk below the frame: shadowed above and left
        c = LeatherAt(x, y) * 0.7f;
        if (x == kFrame || (header && y == well)) c = kInk;
        else if (x == kFrame + 1 || (header && y == well + 1)) c = c * 0.6f;
      }
      plate.Put(x, y, c);
    }
  if (header) {  // brass studs along the band, clear of the size button
    Painter p(&plate, 0, 0, 1);
    const float cy = (kFrame + well - 2) / 2.f;
    for (int x = 110; x + 6 < width; x += 24) p.Ellipse(x + 3.f, cy, 2.4f, 2.4f, Ball(kBrass, x + 3.f, cy, 2.4f));
  }
  return plate;
}

// A coin of the metal, 10 x 10, seen a little from above.
ArtImage Coin(ArtColour metal) {
  ArtImage coin(10, 10);
  Painter p(&coin, 0, 0, 1);
  p.Ellipse(5, 5.6f, 4.6f, 4.1f, Flat(metal * 0.55f));  // the edge, seen below the face
  p.Ellipse(5, 4.8f, 4.4f, 3.9f, Ball(metal, 5, 4.8f, 4.4f));
  p.Arc(5, 4.8f, 2.6f, 0, 2 * kPi, 0.8f, Flat(metal * 0.7f));  // the struck ring
  Outline(&coin);
  return coin;
}

ArtImage RevenueCoin() { return Coin(ArtHex(0xe0b030)); }

ArtImage SilverCoin() { return Coin(ArtHex(0xb8bcc4)); }

ArtImage StationBoardFrame() {
  static const ArtField grain(0x7b0a, 64, 2, 3, 0.55f);
  constexpr int kW = 152, kH = 86, kBoard = 24, kFoot = 74;
  ArtImage frame(kW, kH);
  const ArtColour walnut = ArtHex(0x6a3e1c);
  const auto wood = [&](int x, int y, bool along) {
    const float streak = grain.Sample(along ? x * 0.3f : x * 2.f, along ? y * 2.f : y * 0.3f) - 0.5f;
    return walnut * (1.f + 0.25f * streak);
  };
  // The wing: a walnut stile the board's height, its grain upright, lit on its left.
  Painter p(&frame, 0, 0, 1);
  for (int y = 0; y < kH; ++y)
    for (int x = 0; x < kBoard + 3; ++x)
      frame.Put(x, y, wood(x, y, false) * ((x < 2 ? 1.15f : 1.f) - 0.2f * y / kH));
  Outline(&frame);
  // Its clock: a paper face in a brass bezel, the hands at ten past ten.
  const float cx = 12.5f, cy = 22.5f;
  p.Ellipse(cx, cy, 8.5f, 8.5f, Brass(cx - 8.5f, cy - 8.5f, cx + 8.5f, cy + 8.5f));
  p.Ellipse(cx, cy, 6.6f, 6.6f, [=](float u, float v) { return kPaper * (1.f - 0.1f * ArtClamp01(std::hypot(u - cx, v - cy) / 6.6f)); });
  for (int h = 0; h < 12; ++h) {
    const float a = h * kPi / 6, c = std::cos(a), s = std::sin(a), in = h % 3 ? 5.2f : 4.3f;
    p.Line(cx + in * c, cy + in * s, cx + 6.f * c, cy + 6.f * s, 0.7f, Flat(kInk));
  }
  p.Line(cx, cy, cx - 2.9f, cy - 1.9f, 1.1f, Flat(kInk));
  p.Line(cx, cy, cx + 3.6f, cy - 3.1f, 0.8f, Flat(kInk));
  p.Ellipse(cx, cy, 0.9f, 0.9f, Flat(kRed));
  // Its lantern: a brass cap and base round a lit glass.
  const float lx = 12.5f;
  p.Poly({{lx - 3.5f, 44}, {lx + 3.5f, 44}, {lx + 1.5f, 41}, {lx - 1.5f, 41}}, Brass(lx - 3.5f, 41, lx + 3.5f, 44));
  p.Box(lx - 3, 44, lx + 3, 53, [=](float u, float v) {
    return ArtMix(ArtHex(0xffe890), ArtHex(0xd88a20), ArtClamp01(std::hypot(u - lx, v - 48.f) / 4.5f));
  });
  p.Box(lx - 3.4f, 44, lx - 2.4f, 53, Brass(lx - 3.4f, 44, lx - 2.4f, 53));
  p.Box(lx + 2.4f, 44, lx + 3.4f, 53, Flat(kBrassDark));
  p.Box(lx - 4, 53, lx + 4, 55.5f, Brass(lx - 4, 53, lx + 4, 55.5f));
  p.Ellipse(lx, 39.8f, 1.3f, 1.3f, Ball(kBrass, lx, 39.8f, 1.3f));  // the ring it hangs by
  // Two studs fix the wing to the board.
  for (const float sy : {66.f, 74.f}) p.Ellipse(12.5f, sy, 2.f, 2.f, Ball(kBrass, 12.5f, sy, 2.f));
  // The board's frame: the rails lit on their upper and left faces, a brass
  // inlay along the slate, the foot a deeper rail under the gauges.
  for (int y = 0; y < kH; ++y)
    for (int x = kBoard; x < kW; ++x) {
      const int left = x - kBoard, right = kW - 1 - x, top = y, bottom = kH - 1 - y;
      const int d = std::min({left, right, top, bottom});
      const bool foot = y >= kFoot;
      if (!foot && left >= 3 && right >= 4 && top >= 3) {  // the slate's place, under the board's own texture
        frame.Put(x, y, ArtHex(0x28322f) * (0.95f + 0.1f * grain.At(x, y)));
        continue;
      }
      const bool lit = d == top || d == left;
      ArtColour c = wood(x, y, foot || top < 3) * (lit ? 1.12f : 0.88f);
      if (foot) c = c * (1.05f - 0.3f * (y - kFoot) / (kH - kFoot));
      if (d == 0) c = kInk;
      else if ((left == 2 || top == 2) && y < kFoot && right >= 3) c = kBrassDark;  // the inlay, sunk on the lit sides
      else if ((right == 3 || y == kFoot) && left >= 2 && top >= 2) c = y == kFoot ? kBrassLight : kBrass;
      frame.Put(x, y, c);
    }
  for (const float sx : {kBoard + 6.f, kW - 7.f}) p.Ellipse(sx, 80, 2.2f, 2.2f, Ball(kBrass, sx, 80, 2.2f));
  return frame;
}

ArtImage TrainWarningSymbol(int warning) {
  // The badges' enamels, as the lists have always shown them: dark grey
  // green, dark green, pale grey, dark grey, deep blue, green and slate.
  static const ArtColour kEnamel[8] = {ArtHex(0), ArtHex(0x2d3b28), ArtHex(0x132c18), ArtHex(0xdcdcdc), ArtHex(0x262626),
                                       ArtHex(0x131e50), ArtHex(0x548c32), ArtHex(0x1e2026)};
  const int n = std::clamp(warning, 1, 7);
  const ArtColour enamel = kEnamel[n];
  ArtImage badge(12, 12);
  Painter p(&badge, 0, 0, 1);
  const bool round = n <= 3;
  const auto plate = [round](float inset) {
    return [round, inset](float u, float v) {
      if (round) return std::hypot(u - 6, v - 6) <= 6 - inset;
      const float r = 2.5f, lo = inset + r, hi = 12 - inset - r;
      return std::hypot(u - std::clamp(u, lo, hi), v - std::clamp(v, lo, hi)) <= r;
    };
  };
  p.Fill(0, 0, 12, 12, plate(0), Brass(0, 0, 12, 12));
  p.Fill(0, 0, 12, 12, plate(1.2f), Lit(enamel * 0.95f, 1, 1, 11, 11));
  // The sign, first as its shadow a little below and right, then itself.
  const bool pale = n == 3;
  const auto draw = [&](const Shade& sign, float o, bool shadow) {
    const auto P = [o](std::vector<std::pair<float, float>> points) {
      for (auto& q : points) q.first += o, q.second += o;
      return points;
    };
    switch (n) {
      case 1:  // water: a drop
        p.Poly(P({{6, 2.f}, {3.6f, 6.6f}, {8.4f, 6.6f}}), sign);
        p.Ellipse(6 + o, 7.3f + o, 2.6f, 2.5f, sign);
        if (!shadow) p.Ellipse(5.1f, 7.4f, 0.6f, 1.f, Flat(ArtHex(0x8ab8e8)));
        break;
      case 2:  // sand: an hourglass
        p.Box(2.8f + o, 2.f + o, 9.2f + o, 3.2f + o, sign);
        p.Box(2.8f + o, 8.8f + o, 9.2f + o, 10.f + o, sign);
        p.Poly(P({{3.6f, 3.f}, {8.4f, 3.f}, {6.f, 6.f}}), sign);
        p.Poly(P({{6.f, 6.f}, {3.6f, 9.f}, {8.4f, 9.f}}), sign);
        if (!shadow) p.Poly({{6.f, 7.f}, {4.5f, 9.f}, {7.5f, 9.f}}, Flat(ArtHex(0xe0a848)));  // the sand run through
        break;
      case 3:  // oil: an oil can, its spout up to the right
        p.Box(2.4f + o, 6.f + o, 7.6f + o, 10.f + o, sign);
        p.Poly(P({{2.8f, 6.2f}, {7.2f, 6.2f}, {5.9f, 4.2f}, {4.1f, 4.2f}}), sign);
        p.Line(6.6f + o, 7.f + o, 10.f + o, 3.2f + o, 1.4f, sign);
        if (!shadow) p.Box(3.2f, 7.6f, 6.8f, 8.4f, Flat(ArtHex(0xc09030)));  // a brass band
        break;
      case 4:  // broken down: a spanner
        p.Line(3.f + o, 9.f + o, 6.8f + o, 5.2f + o, 2.f, sign);
        p.Ellipse(7.7f + o, 4.3f + o, 2.6f, 2.6f, sign);
        if (!shadow) p.Poly({{8.f, 4.f}, {9.2f, 1.4f}, {11.f, 3.f}}, Flat(enamel));  // the jaws' opening
        break;
      case 5: {  // wrecked: a burst
        std::vector<std::pair<float, float>> star;
        for (int k = 0; k < 16; ++k) {
          const float a = k * kPi / 8 + 0.2f, r = k % 2 ? 2.f : (k % 4 ? 4.f : 5.f);
          star.push_back({6 + r * std::cos(a), 6 + r * std::sin(a)});
        }
        p.Poly(P(star), sign);
        if (!shadow) p.Ellipse(6, 6, 1.5f, 1.5f, Flat(ArtHex(0xf0a030)));
        break;
      }
      case 6:  // no power: a lightning bolt
        p.Poly(P({{7.4f, 1.6f}, {3.2f, 7.f}, {5.8f, 7.f}, {4.4f, 10.6f}, {8.8f, 5.f}, {6.2f, 5.f}}), sign);
        break;
      default:  // robbed: a money bag tied at its neck
        p.Ellipse(6 + o, 7.4f + o, 3.4f, 3.f, sign);
        p.Poly(P({{4.8f, 5.2f}, {7.2f, 5.2f}, {6.6f, 3.8f}, {5.4f, 3.8f}}), sign);
        p.Poly(P({{3.8f, 1.9f}, {8.2f, 1.9f}, {6.6f, 3.9f}, {5.4f, 3.9f}}), sign);
        if (!shadow) p.Box(4.6f, 4.f, 7.4f, 4.8f, Flat(ArtHex(0xc08030)));  // the cord
        break;
    }
  };
  draw(Flat(pale ? ArtHex(0x8a8a8a) : kInk), 0.7f, true);
  draw(Flat(pale ? kInk : ArtHex(0xfaf2dc)), 0.f, false);
  return badge;
}

ArtImage RunningModeKey(int mode) {
  const bool stopped = mode == 0;
  ArtImage key = WoodPlate(20, 12, stopped ? ArtHex(0x3a2010) : ArtHex(0x5a3418));
  Painter p(&key, 0, 0, 1);
  // The edge: lit on the top and left when up, on the bottom and right when pressed in.
  const ArtColour lit = kBrassLight, shade = kBrassDark * 0.8f;
  p.Box(0, 0, 20, 1, Flat(stopped ? shade : lit));
  p.Box(0, 0, 1, 12, Flat(stopped ? shade : lit));
  p.Box(0, 11, 20, 12, Flat(stopped ? lit : shade));
  p.Box(19, 0, 20, 12, Flat(stopped ? lit : shade));
  if (stopped) {
    p.Box(1, 1, 19, 2, Flat(kInk));  // the shadow of the sunk face
    p.Ellipse(10.5f, 6.5f, 3.2f, 3.2f, Flat(kInk));
    p.Ellipse(10.5f, 6.5f, 2.5f, 2.5f, Ball(ArtHex(0xe03020), 10.5f, 6.5f, 2.5f));
    return key;
  }
  const float width = 4.5f, first = 10.f - mode * width / 2;
  for (int k = 0; k < mode; ++k) {
    const float x = first + k * width;
    p.Poly({{x, 2.5f}, {x + 2.f, 2.5f}, {x + 4.5f, 6.f}, {x + 2.f, 9.5f}, {x, 9.5f}, {x + 2.5f, 6.f}}, Brass(x, 2.5f, x + 4.5f, 9.5f));
  }
  return key;
}

ArtImage GaugeBlock() {
  ArtImage block(3, 4);
  const ArtColour gold = ArtHex(0xe0b030);
  for (int y = 0; y < 4; ++y)
    for (int x = 0; x < 3; ++x) block.Put(x, y, y == 0 ? kBrassLight : x == 2 || y == 3 ? gold * 0.55f : gold);
  return block;
}

ArtImage SpeedDial(int step) {
  ArtImage dial(42, 28);
  const float cx = 21, cy = 24.f;  // the hub, above the foot so that the needle shows at either stop
  Painter p(&dial, 0, 0, 1);
  const auto half = [=](float r) {
    return [=](float u, float v) { return v <= cy + 2.5f && std::hypot(u - cx, v - cy) <= r; };
  };
  // The bezel and the face inside it, the foot a straight brass rim.
  p.Fill(0, 0, 42, 28, half(20.5f), Brass(0, 0, 42, 28));
  p.Fill(0, 0, 42, 28, half(18.f), [=](float u, float v) {
    return kPaper * (1.02f - 0.14f * ArtClamp01(std::hypot(u - cx, v - cy) / 18.f) - 0.05f * ArtClamp01((u - cx) / 18 + 0.5f));
  });
  p.Box(0.5f, 26, 41.5f, 28, Brass(0, 26, 42, 28));
  // The scale: a mark for each tenth, long at the ends and the middle, the last fifth red.
  for (int m = 0; m <= 10; ++m) {
    const float a = kPi - kPi * m / 10, c = std::cos(a), s = std::sin(a);
    const float inner = m % 5 == 0 ? 12.f : 14.5f;
    p.Line(cx + inner * c, cy - inner * s, cx + 17.f * c, cy - 17.f * s, m % 5 == 0 ? 1.3f : 1.f, Flat(m >= 8 ? kRed : kInk));
  }
  // The needle on its hub.
  const float a = kPi - kPi * step / 49, c = std::cos(a), s = std::sin(a);
  p.Line(cx - 3 * c, cy + 3 * s, cx + 15.5f * c, cy - 15.5f * s, 1.4f, Flat(ArtHex(0x202830)));
  p.Ellipse(cx, cy, 2.4f, 2.4f, Ball(kBrass, cx, cy, 2.4f));
  Outline(&dial);
  return dial;
}

ArtImage ListRowTexture() {
  static const ArtField mottle(0x2b71, 128, 4, 3, 0.55f), grain(0x6d13, 128, 32, 2, 0.5f);
  ArtImage texture(128, 128);
  const ArtColour leather = ArtHex(0x1c4014);
  for (int y = 0; y < 128; ++y)
    for (int x = 0; x < 128; ++x)
      texture.Put(x, y, leather * (0.92f + 0.3f * (mottle.At(x, y) - 0.5f) + 0.16f * (grain.At(x, y) - 0.5f)));
  return texture;
}
