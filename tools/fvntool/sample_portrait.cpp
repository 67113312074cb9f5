// The portraits of the sample set (see sample_portrait.h).
#include "tools/fvntool/sample_portrait.h"

#include <algorithm>
#include <cmath>

namespace {

const ArtColour kGoldLight = ArtHex(0xf0e0a0), kGoldDark = ArtHex(0x6a4a12);

// What portrait n looks like, all from its number.
struct Face {
  ArtColour skin, hair, coat, shirt, tie, backdrop, iris, lips;
  int style;      // 0 short, 1 parted, 2 balding, 3 long, 4 a bun, 5 curls
  int whiskers;   // 0 none, 1 a moustache, 2 a beard, 3 side whiskers
  int hat;        // 0 none, 1 a bowler, 2 a top hat
  bool spectacles, lady, old;
  float headW, headH, jaw, parting;
};

Face FaceOf(int n, bool hat) {
  static const u32 kSkins[] = {0xf0c8a0, 0xe0b088, 0xc89068, 0xa06a44, 0x7a4a2c, 0xf4d0b4};
  static const u32 kHairs[] = {0x1c1410, 0x3c2414, 0x6a4424, 0x8a3a18, 0xc8a060, 0x8a8680, 0xd8d4cc, 0x2a1c14};
  static const u32 kCoats[] = {0x202028, 0x1c2a4a, 0x4a3020, 0x505458, 0x244a30, 0x5a1c24, 0x3a3048};
  static const u32 kTies[] = {0x8a1c1c, 0x1c3a7a, 0x2a5a2a, 0x6a4a1a, 0x4a1a4a};
  static const u32 kBackdrops[] = {0x4a5a6a, 0x5a4a3a, 0x3a5a4a, 0x6a5a4a, 0x4a4a5e};
  static const u32 kIrises[] = {0x5a3a1e, 0x3a5a8a, 0x4a6a3a, 0x7a5a2a, 0x2a1a12};
  Face f;
  const auto pick = [n](u32 salt, int count) { return static_cast<int>(ArtHash(static_cast<u32>(n), salt) % static_cast<u32>(count)); };
  f.skin = ArtHex(kSkins[pick(1, 6)]);
  f.style = pick(2, 6);
  f.old = pick(3, 4) == 0;
  f.hair = ArtHex(f.old ? kHairs[5 + pick(4, 2)] : kHairs[pick(4, 5) == 4 ? 7 : pick(4, 5)]);
  f.coat = ArtHex(kCoats[pick(5, 7)]);
  f.lady = f.style == 3 || f.style == 4;
  f.shirt = f.lady ? ArtHex(pick(6, 2) ? 0xf0ece0 : 0xd8c8e0) : ArtHex(0xf4f0e4);
  f.tie = ArtHex(kTies[pick(7, 5)]);
  f.backdrop = ArtHex(kBackdrops[pick(8, 5)]);
  f.whiskers = f.lady ? 0 : pick(9, 5) % 4;
  f.hat = hat ? 1 + pick(10, 2) : 0;
  f.spectacles = pick(11, 5) == 0;
  f.headW = 0.19f + 0.025f * ArtUnit(static_cast<u32>(n), 12);
  f.headH = 0.26f + 0.025f * ArtUnit(static_cast<u32>(n), 13);
  f.jaw = (f.lady ? 0.32f : 0.2f) + 0.12f * ArtUnit(static_cast<u32>(n), 14);
  f.parting = ArtUnit(static_cast<u32>(n), 15) < 0.5f ? -0.35f : 0.35f;
  f.iris = ArtHex(kIrises[pick(16, 5)]);
  f.lips = f.lady ? ArtHex(0xb04848) : ArtHex(0xa05a50);
  return f;
}

float Smooth(float e0, float e1, float x) { return ArtSmoothStep(e0, e1, x); }
ArtColour Tint(ArtColour c, ArtColour by) { return {c.r * by.r / 255, c.g * by.g / 255, c.b * by.b / 255}; }
bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.f;
}
// The light on a surface of normal (nx, ny down, nz toward the viewer),
// from the upper left and a little in front.
float Lit(float nx, float ny, float nz) { return std::max(0.f, -0.52f * nx - 0.55f * ny + 0.65f * nz); }

// The cloth behind the sitter and the hair's strands: fine value noise.
const ArtField& Cloth() {
  static const ArtField field(0x9047, 64, 6, 3, 0.55f);
  return field;
}

// The parts of the head in its own units: u across (-1..1 its half width),
// t down (-1..1 its half height) from its middle.
struct Head {
  const Face& f;
  float cx = 0, cy, rx, ry;
  // A top hat's crown needs room above the head.
  explicit Head(const Face& face) : f(face), cy(face.hat == 2 ? 0.47f : 0.4f), rx(face.headW), ry(face.headH) {}
  // Where the neck meets the shoulders.
  float NeckBase() const { return cy + ry + 0.055f; }
  float U(float x) const { return (x - cx) / rx; }
  float T(float y) const { return (y - cy) / ry; }
  // The half width at t: full above the middle, narrowing to the chin.
  float Width(float t) const { return t > 0 ? 1 - f.jaw * t * t : 1.f; }
  bool Inside(float u, float t) const {
    const float w = Width(t);
    return (u / w) * (u / w) + t * t <= 1;
  }
  // The jaw's lowest point below u (in t).
  float Chin(float u) const {
    float lo = 0, hi = 1;
    for (int k = 0; k < 12; ++k) {
      const float mid = (lo + hi) / 2;
      (Inside(u, mid) ? lo : hi) = mid;
    }
    return lo;
  }
};

ArtColour Backdrop(const Face& f, float x, float y) {
  const float glow = 1.18f - 0.65f * std::min(1.f, std::hypot(x + 0.12f, (y - 0.38f) * 0.9f));
  return f.backdrop * (glow * (0.92f + 0.16f * Cloth().Sample(x * 48 + 64, y * 48)));
}

// Hair at a point of its mass: lit as a rounded volume of normal (nx, ny,
// nz), in strands running along `along` (radians) with a sheen.
ArtColour HairAt(const Face& f, float x, float y, float nx, float ny, float nz, float along) {
  const float across = x * std::sin(along) - y * std::cos(along), down = x * std::cos(along) + y * std::sin(along);
  const float locks = Cloth().Sample(across * 160 + 7, down * 20);  // locks of a few strands, each its own shade
  const float strands = 0.8f + 0.08f * std::sin(across * 700.f + 9.f * locks) + 0.2f * locks;
  const float light = Lit(nx, ny, nz), sheen = std::pow(light, 8.f) * (0.5f + 0.6f * locks);
  return f.hair * ((0.36f + 0.8f * light) * strands) + ArtColour{200, 190, 175} * (sheen * 0.45f);
}

// The mass of hair over the skull (and for long hair down the sides):
// whether (u, t) of the head is under hair, and its colour there.
bool HairCap(const Head& h, float x, float y, ArtColour* c) {
  const Face& f = h.f;
  const float u = h.U(x), t = h.T(y);
  const float wave = f.style == 5 ? 0.07f * std::sin(std::atan2(t, u) * 13.f) : 0.f;
  const float hu = u / 1.1f, ht = (t + 0.04f) / 1.12f;
  const float r2 = hu * hu + ht * ht;
  if (r2 > 1 + wave) return false;
  // Down the temples the hairline comes lower, to just above the ears.
  const float au = std::fabs(u), temples = 0.16f * Smooth(0.7f, 0.95f, au);
  bool hair;
  switch (f.style) {
    case 1:  // parted: a line off the middle, swept away from it
      hair = t < -0.58f + 0.3f * (u - f.parting) * (u - f.parting) + temples;
      break;
    case 2: {  // balding: a fringe round the back and sides, thinning toward the crown
      const float cu = u / 0.84f, ct = (t - 0.1f) / 0.58f;
      hair = cu * cu + ct * ct > 1 && t < 0.16f && t + 0.55f > 0.9f * (1.1f - au);
      break;
    }
    case 3:  // long: the face framed down to the shoulders
      hair = t < -0.6f + 0.3f * u * u || au > 0.84f;
      break;
    case 4:  // a bun: drawn back smoothly from the brow
      hair = t < -0.62f + 0.3f * u * u + temples;
      break;
    default:  // short, or curls; a little peak in the middle of the brow
      hair = t < -0.56f + 0.28f * u * u + 0.05f * std::exp(-u * u / 0.02f) - (f.style == 5 ? 0.04f * std::sin(u * 14.f) : 0.f) + temples;
      break;
  }
  if (!hair) return false;
  const float nz = std::sqrt(std::max(0.f, 1 - std::min(1.f, r2)));
  const float along = f.style == 1 ? (u < f.parting ? -0.6f : 0.6f) + 0.5f * u : std::atan2(ht + 1.2f, hu) - 1.57f;
  *c = HairAt(f, x, y, hu, ht, nz, along);
  if (f.style == 1 && std::fabs(u - f.parting) < 0.035f && t < -0.3f) *c = *c * 0.55f;  // the parting
  if (f.style == 5) *c = *c * (0.8f + 0.3f * std::fabs(std::sin(x * 260.f) * std::sin(y * 260.f)));  // curls
  return true;
}

// Skin, eyes, nose and mouth at (u, t) inside the head.
ArtColour FaceSkin(const Head& h, float x, float y) {
  const Face& f = h.f;
  const float u = h.U(x), t = h.T(y);
  const float w = h.Width(t), nu = u / w, nt = t;
  const float nz = std::sqrt(std::max(0.f, 1 - nu * nu - nt * nt));
  ArtColour c = f.skin * (0.42f + 0.72f * Lit(nu, nt, nz));
  c = ArtMix(c, Tint(f.skin, {200, 120, 100}) * 0.75f, 0.55f * std::pow(1 - nz, 3.f));  // warm at the turning edge
  // Cheeks flushed, temples and the jaw's underside in shade.
  for (const float side : {-1.f, 1.f}) {
    const float blush = std::exp(-((u - side * 0.52f) * (u - side * 0.52f) + (t - 0.3f) * (t - 0.3f)) / 0.05f);
    c = ArtMix(c, Tint(c, {255, 170, 160}), 0.2f * blush);
  }
  c = c * (1 - 0.18f * Smooth(0.7f, 0.98f, t));
  if (f.old) {  // lines from the nose to the mouth's corners, and across the brow
    for (const float side : {-1.f, 1.f}) {
      const float s = (t - 0.38f) / 0.26f, lineU = side * (0.2f + 0.16f * s);
      if (s > 0 && s < 1 && std::fabs(u - lineU) < 0.025f) c = c * 0.86f;
    }
    for (const float line : {-0.5f, -0.6f})
      if (std::fabs(t - line - 0.02f * std::cos(u * 3)) < 0.012f && std::fabs(u) < 0.45f) c = c * 0.9f;
  }
  // The eyes, a little above the middle.
  const float et = -0.04f;
  for (const float side : {-1.f, 1.f}) {
    const float eu = side * 0.4f, a = (u - eu) / 0.21f;
    // The socket's shade round the eye.
    const float socket = ((u - eu) / 0.34f) * ((u - eu) / 0.34f) + ((t - et + 0.02f) / 0.17f) * ((t - et + 0.02f) / 0.17f);
    if (socket < 1) c = c * (0.86f + 0.14f * socket);
    if (std::fabs(a) < 1) {
      const float open = 1 - a * a, top = et - 0.07f * std::pow(open, 0.7f), bottom = et + 0.042f * std::pow(open, 0.8f);
      if (t > top - 0.1f && t < top - 0.075f && std::fabs(a) < 0.9f) c = c * 0.86f;  // the lid's crease
      if (t >= top && t <= bottom) {
        // The white, shaded under the lid and toward the corners.
        ArtColour eye = ArtHex(0xece8e2) * (0.78f + 0.2f * open - 0.25f * Smooth(0.4f, 0.f, (t - top) / (bottom - top)));
        const float ix = x - (h.cx + eu * h.rx), iy = y - (h.cy + et * h.ry), ir = h.rx * 0.09f;  // the lids hide its top and foot
        const float d = std::hypot(ix, iy);
        if (d < ir) {
          eye = f.iris * (0.7f + 0.6f * (d / ir)) * (1.1f - 0.3f * Smooth(-ir, ir, iy));
          if (d < ir * 0.45f) eye = ArtHex(0x100c0a);
          if (std::hypot(ix + ir * 0.35f, iy + ir * 0.35f) < ir * 0.28f) eye = ArtHex(0xfcfcfc);  // the glint
        }
        c = eye;
      } else if (t < top && t > top - 0.03f) {
        c = ArtMix(c, ArtHex(0x2a1c14), 0.8f * Smooth(1.f, 0.6f, std::fabs(a)));  // the upper lid and its lashes
      } else if (t > bottom && t < bottom + 0.015f) {
        c = c * 0.82f;
      }
    }
    // The brow: an arch, thicker toward the nose.
    const float b = (u - side * 0.42f) / 0.32f;
    if (std::fabs(b) < 1) {
      const float arch = -0.27f - 0.06f * (1 - b * b), thick = 0.03f + 0.025f * Smooth(0.8f, -0.6f, b * side);
      if (t < arch + thick && t > arch - thick * 0.3f)
        c = ArtMix(c, f.hair * (0.55f + 0.4f * Lit(nu, nt, nz)), f.old ? 0.6f : 0.85f);
    }
  }
  // The nose: its shaded right flank, the lit bridge, the rounded tip and wings, the nostrils.
  if (t > 0.02f && t < 0.34f) {
    if (u > 0.05f && u < 0.2f) c = c * (0.8f + 0.2f * Smooth(0.05f, 0.2f, u));
    if (u > -0.07f && u < 0.f) c = c * 1.06f;
  }
  {
    // The tip and the wings, rounded: lit on the left, in shade below.
    const float du = u / 0.12f, dt = (t - 0.32f) / 0.08f, r2 = du * du + dt * dt;
    if (r2 < 1) c = ArtMix(c, c * (0.8f + 0.45f * Lit(du, dt, std::sqrt(1 - r2))), 0.7f);
    for (const float side : {-1.f, 1.f}) {
      const float wu = (u - side * 0.13f) / 0.07f, wt = (t - 0.365f) / 0.05f, w2 = wu * wu + wt * wt;
      if (w2 < 1) c = c * (0.86f + 0.2f * Lit(wu, wt, std::sqrt(1 - w2)));
      if (w2 > 0.7f && w2 < 1.1f && wt > -0.2f && wu * side > -0.3f) c = c * 0.85f;  // the crease round the wing
      if (InEllipse(u, t, side * 0.07f, 0.4f, 0.04f, 0.018f)) c = Tint(c, {150, 100, 90});
    }
    if (t > 0.41f && t < 0.47f && std::fabs(u) < 0.16f) c = c * (0.86f + 0.14f * Smooth(0.41f, 0.47f, t));  // the shade under it
  }
  // The mouth: the upper lip in shade, the lower lit, the line between.
  const float mt = 0.6f;
  if (std::fabs(u) < 0.32f) {
    const float s = u / 0.32f, line = mt + 0.015f * s * s;
    const float upper = line - 0.055f * std::sqrt(1 - s * s) * (1 - 0.3f * std::exp(-s * s / 0.02f));
    const float lower = line + 0.07f * std::sqrt(std::max(0.f, 1 - (u / 0.28f) * (u / 0.28f)));
    const ArtColour lip = ArtMix(f.skin, f.lips, f.lady ? 0.65f : 0.45f);
    if (t > upper && t < line) c = lip * (0.72f + 0.12f * (t - upper) / (line - upper));
    if (t >= line && t < lower) c = lip * (0.95f + 0.25f * Smooth(lower, line, t) * (1 - std::fabs(s)));
    if (std::fabs(t - line) < 0.011f) c = Tint(f.lips, {110, 80, 80}) * 0.6f;
    if (t >= lower && t < lower + 0.05f) c = c * 0.9f;
  }
  return c;
}

// The clothes: the coat over round shoulders, its lapels, the shirt, collar and tie, or a blouse.
bool Clothes(const Face& f, float nb, float x, float y, ArtColour* c) {
  const float ax = std::fabs(x);
  // Round shoulders falling away from the neck.
  const float shoulder = nb + 0.5f * std::pow(std::max(0.f, ax - 0.1f), 1.5f) - 0.02f * Smooth(0.1f, 0.02f, ax);
  if (y < shoulder) return false;
  // The coat: lit along the shoulders' tops and from the left, soft folds.
  const float top = std::exp(-(y - shoulder) / 0.035f);
  float light = 0.6f + 0.32f * top - 0.32f * x + 0.06f * std::sin(x * 40.f + y * 9.f) * Smooth(nb + 0.06f, nb + 0.25f, y);
  if (std::fabs(ax - 0.34f - (y - nb) * 0.2f) < 0.006f && y > nb + 0.07f) light *= 0.7f;  // the sleeves' seams
  *c = f.coat * std::max(0.25f, light);
  const float v = y - nb + 0.02f;
  const float open = v * (f.lady ? 0.34f : 0.5f);
  if (ax < open) {
    // The shirt in the coat's opening, in its shade near the edges.
    *c = f.shirt * (0.92f - 0.3f * x - 0.25f * Smooth(open * 0.5f, open, ax));
    if (!f.lady) {
      // The collar's two points, then the tie's knot and its blade.
      const float n = y - nb;  // below the neck's base
      const bool point = n < 0.09f && ax > 0.012f && ax < 0.1f - (n + 0.02f) * 0.6f;
      if (point) *c = f.shirt * (1.02f - 0.35f * x) * (n > 0.075f ? 0.8f : 1.f);
      const float knot = n > 0.f && n < 0.04f ? 0.022f - n * 0.15f : 0.f;
      const float blade = n >= 0.04f ? 0.014f + (n - 0.04f) * 0.2f : 0.f;
      const float half = std::max(knot, blade);
      if (ax < half) {
        const float across = x / half;
        *c = f.tie * (1.05f - 0.4f * across - 0.15f * std::fabs(across)) *
             (0.9f + 0.12f * (std::fmod((x + y) * 160.f + 100.f, 2.f) < 0.5f ? 1.f : 0.f));
        if (std::fabs(n - 0.04f) < 0.004f) *c = *c * 0.6f;
      }
    } else if (InEllipse(x, y, 0, nb + 0.035f, 0.02f, 0.018f)) {
      *c = ArtHex(0xd8b048) * (0.6f + 0.8f * Lit(x / 0.02f, (y - nb - 0.035f) / 0.018f, 0.6f));  // a brooch
    }
  } else if (ax < open + 0.03f + v * 0.16f) {
    // The lapel, turned toward the light, its edge dark.
    *c = f.coat * (0.85f + 0.35f * (x < 0 ? 1.f : 0.4f) + 0.1f * top);
    if (ax < open + 0.006f) *c = f.coat * 0.4f;
  }
  return true;
}

ArtColour PortraitAt(const Face& f, bool empty, float x, float y) {
  ArtColour c = Backdrop(f, x, y);
  if (empty) {  // a chair's back: two turned posts and a carved top rail, the seat's edge below
    const ArtColour wood = ArtHex(0x6a3a1a);
    for (const float side : {-1.f, 1.f}) {
      const float d = (x - side * 0.24f) / 0.035f;
      if (std::fabs(d) < 1 && y > 0.22f) c = wood * (0.55f + 0.7f * Lit(d, 0, std::sqrt(1 - d * d)));
    }
    if (InEllipse(x, y, 0.f, 0.3f, 0.3f, 0.11f) && !InEllipse(x, y, 0.f, 0.33f, 0.23f, 0.07f) && y < 0.36f)
      c = wood * (1.1f - 0.5f * (x + 0.3f));
    if (std::fabs(x) < 0.05f && y > 0.3f && y < 0.78f) c = wood * (1.f - 3.f * x);
    if (y > 0.78f && y < 0.86f && std::fabs(x) < 0.36f) c = wood * (y < 0.8f ? 1.3f : 0.8f);
    return c;
  }
  const Head h(f);
  const float u = h.U(x), t = h.T(y);
  // Long hair falls behind the shoulders; a bun sits behind the crown.
  if (f.style == 3) {
    // Round over the crown, then falling straight to the shoulders, the ends curled under.
    const float lu = u / 1.3f, lt = (t + 0.05f) / 1.12f;
    const float end = h.NeckBase() + 0.1f - 0.04f * lu * lu;
    if ((lt < 0 && lu * lu + lt * lt < 1) || (lt >= 0 && std::fabs(lu) < 1 && y < end)) {
      const float nt = lt < 0 ? lt : 0.2f, nz = std::sqrt(std::max(0.f, 1 - lu * lu - nt * nt));
      c = HairAt(f, x, y, lu, nt, nz, 0.08f * u) * (0.85f - 0.25f * Smooth(end - 0.06f, end, y));
    }
  }
  if (f.style == 4) {
    const float bu = x / 0.09f, bt = (y - (h.cy - h.ry - 0.04f)) / 0.07f;
    if (bu * bu + bt * bt < 1) c = HairAt(f, x, y, bu, bt, std::sqrt(1 - bu * bu - bt * bt), std::atan2(bt, bu));
  }
  ArtColour worn;
  const float nb = h.NeckBase();
  if (Clothes(f, nb, x, y, &worn)) c = worn;
  // The neck, round and in the head's shadow under the jaw.
  const float neck = h.rx * 0.6f;
  if (std::fabs(x) < neck && y > h.cy && y < nb + 0.025f * std::fabs(x) / neck) {
    const float across = x / neck, jaw = h.cy + h.Chin(u) * h.ry;
    c = f.skin * ((0.42f + 0.55f * Lit(across, 0, std::sqrt(std::max(0.f, 1 - across * across)))) * (0.55f + 0.45f * Smooth(jaw, jaw + 0.06f, y)));
    if (f.lady && y > nb - 0.04f) {  // a high collar of lace
      c = f.shirt * (0.95f - 0.3f * across);
      if (y < nb - 0.03f + 0.006f * std::sin(x * 300.f)) c = c * 0.8f;
    }
  }
  // The ears, half hidden by the head.
  for (const float side : {-1.f, 1.f}) {
    const float eu = (u - side * 0.97f) / 0.15f, et = (t - 0.08f) / 0.26f;
    if (eu * eu + et * et < 1) {
      c = f.skin * ((side < 0 ? 0.85f : 0.62f) + 0.15f * eu * -side);
      if (InEllipse(eu, et, side * 0.25f, 0.05f, 0.45f, 0.6f)) c = c * 0.72f;
    }
  }
  if (h.Inside(u, t)) c = FaceSkin(h, x, y);
  // Whiskers over the face.
  // A moustache over the upper lip (beards have one too), drooping at its ends.
  const bool moustache = t > 0.45f + 0.04f * u * u && t < 0.55f + 0.12f * u * u && std::fabs(u) < 0.36f + 0.04f * t;
  if ((f.whiskers == 1 || f.whiskers == 2) && moustache)
    c = HairAt(f, x, y, u * 0.6f, 0.35f + (t - 0.5f) * 2.f, 0.75f, 1.2f * u);
  if (f.whiskers == 2) {
    // Over the cheeks below a line from the ears to the mouth's corners and
    // round the chin, rounded below it; the lower lip shows.
    const bool lip = std::fabs(u) < 0.28f && t > 0.57f && t < 0.67f;
    const bool cheeks = h.Inside(u, t) && t > 0.3f + 0.35f * (1 - std::fabs(u)) && !lip;
    const bool chin = h.Inside(u, t) && t > 0.67f;
    const float bu = u / 0.8f, bt = (t - 0.8f) / 0.42f;
    if (cheeks || chin || (bu * bu + bt * bt < 1 && t > 0.6f && !lip))
      c = HairAt(f, x, y, bu, std::max(bt, 0.f) * 0.6f + 0.15f, std::sqrt(std::max(0.f, 1 - bu * bu)), 0.25f * u);
  }
  if (f.whiskers == 3 && h.Inside(u, t))  // side whiskers down the cheeks, rounded below
    for (const float side : {-1.f, 1.f}) {
      const float wu = (u - side * 0.92f) / 0.32f, wt = (t - 0.22f) / 0.42f;
      if (wu * wu + wt * wt < 1) {
        const float nu = u / h.Width(t);
        c = HairAt(f, x, y, nu, t, std::sqrt(std::max(0.f, 1 - nu * nu - t * t)), 1.57f);
      }
    }
  // The hair, under a hat only below its brim.
  ArtColour hair;
  if ((!f.hat || y > h.cy - h.ry * 0.5f) && HairCap(h, x, y, &hair)) c = hair;
  if (f.spectacles) {
    const ArtColour rim = ArtHex(0x3a2e20);
    for (const float side : {-1.f, 1.f}) {
      const float d = std::hypot(x - (h.cx + side * 0.4f * h.rx), (y - (h.cy - 0.04f * h.ry)) * 1.1f);
      if (std::fabs(d - h.rx * 0.27f) < h.rx * 0.03f) c = rim * (side < 0 ? 1.6f : 1.f);
      if (std::fabs(u - side * 0.82f) < 0.15f && std::fabs(t + 0.06f) < 0.025f) c = rim;  // the sides toward the ears
    }
    if (std::fabs(u) < 0.14f && std::fabs(t + 0.08f) < 0.025f) c = rim;  // the bridge
  }
  if (f.hat == 1) {  // a bowler: a dome on a curled brim
    const float du = x / (h.rx * 1.05f), dt = (y - (h.cy - h.ry * 0.5f)) / (h.ry * 0.62f);
    if (dt < 0 && du * du + dt * dt < 1) c = ArtHex(0x2a2622) * (0.5f + 1.1f * Lit(du, dt, std::sqrt(1 - du * du - dt * dt)));
    if (std::fabs(dt) < 0.09f && std::fabs(du) < 1.2f) c = ArtHex(0x3a3026) * (1.2f - 0.5f * du);
    if (dt > -0.22f && dt < -0.1f && std::fabs(du) < 0.98f) c = ArtHex(0x4a3828) * (1.1f - 0.4f * du);  // the band
  } else if (f.hat == 2) {  // a top hat: a tall crown with a sheen, a band, a brim
    const float brim = h.cy - h.ry * 0.5f, crown = brim - h.ry * 1.1f, du = x / (h.rx * 0.9f);
    if (std::fabs(du) < 1 && y > crown && y < brim) {
      c = ArtHex(0x1e1c1c) * (0.7f + 1.2f * std::exp(-(du + 0.45f) * (du + 0.45f) / 0.03f) - 0.3f * du);
      if (y > brim - h.ry * 0.2f) c = ArtHex(0x5a2a20) * (1.1f - 0.4f * du);
    }
    if (std::fabs(y - brim) < h.ry * 0.05f && std::fabs(x) < h.rx * 1.3f) c = ArtHex(0x262222) * (1.3f - x / h.rx * 0.4f);
  }
  return c;
}

}  // namespace

ArtImage PaintPortrait(int n, int w, int h, bool hat) {
  ArtImage image(w, h);
  const Face face = FaceOf(n, hat);
  const int frame = std::max(1, w / 24);
  // Tiny portraits average more samples a pixel; large ones fewer.
  const int ss = w <= 20 ? 4 : w <= 64 ? 3 : 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      if (d < frame) {  // a gilt frame, lit on its upper left
        image.Put(x, y, (d == x || d == y ? kGoldLight : kGoldDark) * (d == 0 && frame > 1 ? 0.7f : 1.f));
        continue;
      }
      ArtColour sum;
      for (int j = 0; j < ss; ++j)
        for (int i = 0; i < ss; ++i) {
          const float px = x + (i + 0.5f) / ss, py = y + (j + 0.5f) / ss;
          sum = sum + PortraitAt(face, n == 0, (px - w / 2.f) / h, py / h);
        }
      image.Put(x, y, sum * (1.f / (ss * ss)));
    }
  return image;
}
