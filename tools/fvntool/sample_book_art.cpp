// The books and faces of the sample set's screens (see sample_book_art.h).
#include "tools/fvntool/sample_book_art.h"

#include <algorithm>
#include <cmath>
#include <string>
#include <utility>
#include <vector>

#include "engine/text_layout.h"
#include "tools/fvntool/sample_lettering.h"

namespace {

constexpr float kPi = 3.14159265f;
const ArtColour kGold = ArtHex(0xd8b048), kGoldLight = ArtHex(0xf0e0a0), kGoldDark = ArtHex(0x6a4a12);
const ArtColour kLeaf = ArtHex(0xeee4c8), kLeafGap = ArtHex(0x9a8a6a);

bool In(const ArtImage& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

// The leather's grain: broad mottling and a fine pebbling, about 1.
float Grain(const ArtField& broad, const ArtField& pebble, int x, int y) {
  return 0.9f + 0.22f * (broad.Sample(x / 3.f, y / 3.f) - 0.5f) + 0.2f * (pebble.At(x, y) - 0.5f);
}

}  // namespace

void PaintBookBoard(ArtImage* image, BookBox box, ArtColour leather, int inset, u32 seed) {
  const ArtField broad(seed, 128, 6, 3, 0.55f), pebble(seed + 1, 64, 32, 2, 0.5f);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int l = x - box.x, t = y - box.y, r = box.x + box.w - 1 - x, b = box.y + box.h - 1 - y;
      const int d = std::min({l, t, r, b});
      float light = Grain(broad, pebble, x, y);
      if (d < 5) {  // the board's rounded edge
        const float round = 1.f - d / 5.f;
        light *= (d == l || d == t) ? 1.f + 0.45f * round : 1.f - 0.45f * round;
        if (d == 0) light *= 0.6f;
      }
      image->Put(x, y, leather * light);
    }
  if (inset <= 0) return;
  for (const int k : {inset, inset + 4}) {
    const BookBox in{box.x + k, box.y + k, box.w - 2 * k, box.h - 2 * k};
    if (in.w < 4 || in.h < 4) break;
    PaintGilt(image, {in.x, in.y, in.w, 1});
    PaintGilt(image, {in.x, in.y + in.h - 1, in.w, 1});
    PaintGilt(image, {in.x, in.y, 1, in.h});
    PaintGilt(image, {in.x + in.w - 1, in.y, 1, in.h});
  }
  // A leaf in each corner inside the rule: a small lozenge on a stem.
  const int s = inset + 8;
  if (box.w < 2 * s + 16 || box.h < 2 * s + 16) return;
  for (const int cx : {box.x + s + 5, box.x + box.w - 1 - s - 5})
    for (const int cy : {box.y + s + 5, box.y + box.h - 1 - s - 5})
      PaintGiltShape(image, {cx - 6, cy - 6, 13, 13}, [cx, cy](int x, int y) {
        const int dx = std::abs(x - cx), dy = std::abs(y - cy);
        return dx + dy <= 4 || (dx == dy && dx <= 6);
      });
}

void PaintGilt(ArtImage* image, BookBox box) {
  PaintGiltShape(image, {box.x - 1, box.y - 1, box.w + 2, box.h + 2},
                 [box](int x, int y) { return x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h; });
}

void PaintGiltShape(ArtImage* image, BookBox bounds, const std::function<bool(int x, int y)>& inside) {
  for (int y = bounds.y; y < bounds.y + bounds.h; ++y)
    for (int x = bounds.x; x < bounds.x + bounds.w; ++x) {
      if (!In(*image, x, y)) continue;
      if (inside(x, y)) {
        const bool lit = !inside(x - 1, y) || !inside(x, y - 1), shade = !inside(x + 1, y) || !inside(x, y + 1);
        const ArtColour c = lit && !shade ? kGoldLight : shade && !lit ? kGold * 0.8f : kGold;
        image->Put(x, y, c * (0.94f + 0.12f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x91d)));
      } else if (inside(x - 1, y - 1) && image->Cover(x, y) > 0) {
        image->At(x, y) = ArtMix(image->At(x, y), kGoldDark * 0.5f, 0.55f);  // the tool's impression
      }
    }
}

void PaintBookSpine(ArtImage* image, BookBox box, ArtColour leather, u32 seed) {
  const ArtField broad(seed, 128, 6, 3, 0.55f), pebble(seed + 1, 64, 32, 2, 0.5f);
  const int bands = std::max(2, box.h / 90), pitch = box.h / (bands + 1);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const float t = (x - box.x + 0.5f) / box.w;
      // Rounded across, the light from the left; its sides sink under the pages.
      float light = (0.45f + 0.75f * std::sin(kPi * t) + 0.18f * (0.5f - t)) * Grain(broad, pebble, x, y);
      const int fromBand = (y - box.y) % pitch, band = (y - box.y) / pitch;
      if (band >= 1 && band <= bands && fromBand < 7)  // a raised band: lit on top, shaded below
        light *= fromBand < 2 ? 1.35f : fromBand > 4 ? 0.62f : 1.12f;
      image->Put(x, y, leather * light);
    }
  for (int k = 1; k <= bands; ++k) {
    const int y = box.y + k * pitch;
    PaintGilt(image, {box.x + 3, y - 4, box.w - 6, 1});
    PaintGilt(image, {box.x + 3, y + 10, box.w - 6, 1});
  }
}

void PaintPageEdges(ArtImage* image, BookBox page, int depth, const char* sides) {
  for (const char* s = sides; *s; ++s)
    for (int k = 0; k < depth; ++k) {
      // Line k out from the page: a leaf's edge or the shadow between two, darker further out.
      const ArtColour c = (k % 2 ? kLeafGap : kLeaf) * (1.f - 0.35f * k / std::max(1, depth));
      const bool across = *s == 't' || *s == 'b';
      const int length = across ? page.w + 2 * k : page.h + 2 * k;
      for (int i = 0; i < length; ++i) {
        const int x = across ? page.x - k + i : *s == 'l' ? page.x - 1 - k : page.x + page.w + k;
        const int y = across ? (*s == 't' ? page.y - 1 - k : page.y + page.h + k) : page.y - k + i;
        if (In(*image, x, y)) image->Put(x, y, c * (0.96f + 0.08f * ArtUnit(static_cast<u32>(i / 7), static_cast<u32>(k), 0x3e)));
      }
    }
}

void PaintPaper(ArtImage* image, BookBox box, ArtColour paper, u32 seed) {
  const ArtField tooth(seed, 64, 16, 3, 0.6f), cloud(seed + 7, 128, 4, 3, 0.5f);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x)
      image->Put(x, y, paper * (0.97f + 0.05f * (tooth.At(x, y) - 0.5f) + 0.05f * (cloud.Sample(x / 4.f, y / 4.f) - 0.5f)));
}

void PaintLedgerPaper(ArtImage* image, BookBox box, int first, int pitch, int margin, u32 seed) {
  PaintPaper(image, box, ArtHex(0xf2ead0), seed);
  const ArtColour blue = ArtHex(0x7890c0), red = ArtHex(0xc04838);
  for (int y = box.y + first; y < box.y + box.h && pitch > 0; y += pitch)
    for (int x = box.x + 4; x < box.x + box.w - 4; ++x) image->At(x, y) = ArtMix(image->At(x, y), blue, 0.7f);
  if (margin < 0) return;
  for (const int dx : {margin, margin + 3})
    for (int y = box.y; y < box.y + box.h; ++y) image->At(box.x + dx, y) = ArtMix(image->At(box.x + dx, y), red, 0.75f);
}

void PaintBookTab(ArtImage* image, BookBox box, ArtColour colour, char outward, bool open) {
  const ArtField weave(0x7ab, 64, 32, 2, 0.5f);
  constexpr int kRound = 7;
  const bool upright = outward == 'l' || outward == 'r';
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      // along: 0 where the tab leaves the book, 1 at its free end; across: 0..1 over its width.
      const float along = upright ? (outward == 'r' ? x - box.x : box.x + box.w - 1 - x) / float(box.w - 1)
                                  : (y - box.y) / float(box.h - 1);
      const int len = upright ? box.w : box.h, wid = upright ? box.h : box.w;
      const int a = static_cast<int>(std::lround(along * (len - 1))), c = upright ? y - box.y : x - box.x;
      // The free end's corners are rounded.
      const int fromEnd = len - 1 - a, fromSide = std::min(c, wid - 1 - c);
      if (fromEnd < kRound && fromSide < kRound) {
        const float dx = kRound - fromEnd - 0.5f, dy = kRound - fromSide - 0.5f;
        if (dx * dx + dy * dy > kRound * kRound) continue;
      }
      const float across = (c + 0.5f) / wid;
      float light = 1.08f - 0.3f * across + 0.06f * (weave.At(x, y) - 0.5f);
      light *= 1.f - 0.3f * ArtClamp01(1.f - along * 6.f);  // in the shadow of the book's edge
      ArtColour col = colour * (open ? light * 1.08f : light * 0.86f);
      const int edge = std::min(fromEnd, fromSide);
      if (edge == 0) col = open ? kGold : colour * 0.45f;
      else if (edge == 1 && open) col = kGoldDark;
      else if (edge == 3 && (a / 3 + c / 3) % 2 == 0) col = col * 0.72f;  // the stitching round it
      image->Put(x, y, col);
    }
}

namespace {

// What portrait n looks like, all from its number.
struct Face {
  ArtColour skin, hair, coat, shirt, tie, backdrop;
  int style;      // 0 short, 1 parted, 2 balding, 3 long, 4 a bun, 5 curls
  int whiskers;   // 0 none, 1 a moustache, 2 a beard, 3 side whiskers
  int hat;        // 0 none, 1 a bowler, 2 a top hat
  bool spectacles;
  float headW, headH;
};

Face FaceOf(int n, bool hat) {
  static const u32 kSkins[] = {0xf0c8a0, 0xe0b088, 0xc89068, 0xa06a44, 0x7a4a2c, 0xf4d0b4};
  static const u32 kHairs[] = {0x1c1410, 0x3c2414, 0x6a4424, 0x8a3a18, 0xc8a060, 0x8a8680, 0xd8d4cc, 0x2a1c14};
  static const u32 kCoats[] = {0x202028, 0x1c2a4a, 0x4a3020, 0x505458, 0x244a30, 0x5a1c24, 0x3a3048};
  static const u32 kTies[] = {0x8a1c1c, 0x1c3a7a, 0x2a5a2a, 0x6a4a1a, 0x4a1a4a};
  static const u32 kBackdrops[] = {0x4a5a6a, 0x5a4a3a, 0x3a5a4a, 0x6a5a4a, 0x4a4a5e};
  Face f;
  const auto pick = [n](u32 salt, int count) { return static_cast<int>(ArtHash(static_cast<u32>(n), salt) % static_cast<u32>(count)); };
  f.skin = ArtHex(kSkins[pick(1, 6)]);
  f.style = pick(2, 6);
  const bool old = pick(3, 4) == 0;
  f.hair = ArtHex(old ? kHairs[5 + pick(4, 2)] : kHairs[pick(4, 5) == 4 ? 7 : pick(4, 5)]);
  f.coat = ArtHex(kCoats[pick(5, 7)]);
  const bool lady = f.style == 3 || f.style == 4;
  f.shirt = lady ? ArtHex(pick(6, 2) ? 0xf0ece0 : 0xd8c8e0) : ArtHex(0xf4f0e4);
  f.tie = ArtHex(kTies[pick(7, 5)]);
  f.backdrop = ArtHex(kBackdrops[pick(8, 5)]);
  f.whiskers = lady ? 0 : pick(9, 5) % 4;
  f.hat = hat ? 1 + pick(10, 2) : 0;
  f.spectacles = pick(11, 5) == 0;
  f.headW = 0.17f + 0.03f * ArtUnit(static_cast<u32>(n), 12);
  f.headH = 0.23f + 0.03f * ArtUnit(static_cast<u32>(n), 13);
  return f;
}

bool InEllipse(float x, float y, float cx, float cy, float rx, float ry) {
  const float dx = (x - cx) / rx, dy = (y - cy) / ry;
  return dx * dx + dy * dy <= 1.f;
}

// The portrait's colour at (x, y): x across from the middle, y down from the
// top, both in heights of the picture; n = 0 the empty chair.
ArtColour FaceAt(const Face& f, bool empty, float x, float y) {
  // The backdrop: a studio's cloth, lighter behind the head.
  ArtColour c = f.backdrop * (1.15f - 0.6f * std::min(1.f, std::hypot(x + 0.1f, y - 0.35f)));
  const float cx = 0.f, cy = 0.43f, rx = f.headW, ry = f.headH;
  if (empty) {  // a chair's back: two posts and a rounded top rail, the seat's edge below
    const bool post = std::fabs(std::fabs(x) - 0.24f) < 0.035f && y > 0.22f;
    const bool rail = InEllipse(x, y, 0.f, 0.3f, 0.3f, 0.11f) && !InEllipse(x, y, 0.f, 0.33f, 0.23f, 0.07f) && y < 0.36f;
    const bool slat = std::fabs(x) < 0.05f && y > 0.3f && y < 0.78f;
    const bool seat = y > 0.78f && y < 0.86f && std::fabs(x) < 0.36f;
    if (post || rail || slat || seat) c = ArtHex(0x6a3a1a) * (1.1f - 0.4f * (x + 0.3f) + (seat && y < 0.8f ? 0.3f : 0.f));
    return c;
  }
  const bool lady = f.style == 3 || f.style == 4;
  // Long hair falls behind the shoulders.
  if (f.style == 3 && InEllipse(x, y, cx, cy + 0.12f, rx + 0.07f, ry + 0.2f) && y < 0.86f) c = f.hair * (0.75f - 0.3f * x);
  // Shoulders in a coat, lit from the left, with the collar and tie in its opening.
  if (InEllipse(x, y, 0.f, 1.14f, 0.52f, 0.4f)) {
    c = f.coat * (1.05f - 0.7f * x - 0.3f * (y - 0.8f));
    const float open = (y - 0.76f) * (lady ? 0.3f : 0.42f);
    if (std::fabs(x) < open) {
      c = f.shirt * (0.95f - 0.4f * x);
      if (!lady && std::fabs(x) < 0.025f + (y - 0.82f) * 0.08f && y > 0.8f) c = f.tie * (1.f - 0.6f * x);
    }
    if (std::fabs(std::fabs(x) - open) < 0.012f && y > 0.78f) c = c * 0.6f;  // the lapels' edge
  }
  // The neck, shaded under the chin.
  if (std::fabs(x) < rx * 0.58f && y > cy && y < 0.84f && !InEllipse(x, y, 0.f, 1.14f, 0.52f, 0.4f))
    c = f.skin * (0.72f - 0.3f * x);
  if (lady && std::fabs(x) < rx * 0.62f && y > 0.74f && y < 0.8f) c = f.shirt * (0.9f - 0.3f * x);  // a high collar
  // Ears.
  for (const float side : {-1.f, 1.f})
    if (InEllipse(x, y, side * rx, cy + 0.01f, 0.032f, 0.055f)) c = f.skin * (side < 0 ? 0.9f : 0.78f);
  // The head: an egg lit from the upper left.
  const float dx = (x - cx) / rx, dy = (y - cy) / (y > cy ? ry * 0.96f : ry);
  const float r2 = dx * dx + dy * dy;
  if (r2 <= 1.f) {
    const float nz = std::sqrt(1.f - r2), lit = std::max(0.f, -0.45f * dx - 0.4f * dy + 0.8f * nz);
    c = f.skin * (0.5f + 0.6f * lit);
    const float ey = cy - 0.02f * ry / 0.25f;
    for (const float side : {-1.f, 1.f}) {
      const float ex = side * rx * 0.42f;
      if (InEllipse(x, y, ex, ey - 0.05f, rx * 0.3f, 0.012f) && y < ey - 0.045f) c = f.hair * 0.9f;  // the brow
      if (InEllipse(x, y, ex, ey, rx * 0.2f, 0.018f)) {
        c = ArtHex(0xf0ece4);
        if (InEllipse(x, y, ex + 0.004f, ey, 0.014f, 0.016f)) c = ArtHex(0x2a2018);
      }
      if (f.spectacles && std::fabs(std::hypot((x - ex) / 1.f, (y - ey) * 1.1f) - rx * 0.28f) < 0.006f) c = ArtHex(0x30281c);
    }
    if (f.spectacles && std::fabs(x) < rx * 0.16f && std::fabs(y - ey) < 0.004f) c = ArtHex(0x30281c);
    // The nose: its shaded side and its tip.
    if (x > 0.004f && x < 0.02f && y > ey + 0.01f && y < ey + 0.085f) c = c * 0.82f;
    if (InEllipse(x, y, 0.f, ey + 0.09f, 0.03f, 0.014f) && y > ey + 0.092f) c = c * 0.75f;
    // The mouth.
    const float my = ey + 0.145f;
    if (InEllipse(x, y, 0.f, my, rx * 0.36f, 0.012f)) c = ArtMix(f.skin, ArtHex(0x9a3a34), 0.6f) * (y < my ? 0.8f : 1.f);
    // Whiskers.
    if (f.whiskers == 1 && InEllipse(x, y, 0.f, my - 0.02f, rx * 0.48f, 0.016f)) c = f.hair * (0.9f - 0.5f * x);
    if (f.whiskers == 2 && y > my - 0.03f && !InEllipse(x, y, 0.f, my, rx * 0.32f, 0.013f)) c = f.hair * (0.85f - 0.6f * x);
    if (f.whiskers == 3 && std::fabs(dx) > 0.72f && y > cy - 0.04f && y < cy + ry * 0.7f) c = f.hair * (0.8f - 0.5f * x);
  }
  // Beards reach below the chin.
  if (f.whiskers == 2 && InEllipse(x, y, 0.f, cy + ry * 0.85f, rx * 0.7f, ry * 0.35f) && y > cy + ry * 0.6f)
    c = f.hair * (0.85f - 0.6f * x);
  // The hair over the head.
  const float hx = x / (rx + 0.02f), hy = (y - cy) / (ry + 0.025f);
  const float wave = f.style == 5 ? 0.06f * std::sin(std::atan2(hy, hx) * 11.f) : 0.f;
  const bool cap = hx * hx + hy * hy <= 1.f + wave;
  const float hairline = f.style == 2 ? -0.55f : f.style == 1 ? -0.42f + 0.25f * std::max(0.f, x / rx - 0.2f) : -0.48f + 0.18f * hx * hx;
  bool hair = cap && hy < hairline;
  if (f.style == 2) hair = cap && std::fabs(hx) > 0.82f && hy > -0.5f && hy < 0.15f;  // only over the ears
  if (lady || f.style == 5) hair = hair || (cap && std::fabs(hx) > 0.8f && hy < 0.45f);
  if (f.style == 4 && InEllipse(x, y, 0.f, cy - ry - 0.05f, rx * 0.5f, 0.06f)) hair = true;  // the bun
  if (hair) {
    const float shine = std::max(0.f, 1.f - std::hypot(hx + 0.35f, hy + 0.6f) * 1.6f);
    c = f.hair * (0.7f - 0.35f * hx + 0.6f * shine + 0.06f * std::sin((x * 3 + y) * 180.f));
  }
  // A manager's hat.
  if (f.hat == 1) {
    const float top = cy - ry * 0.55f;
    if ((InEllipse(x, y, 0.f, top, rx + 0.015f, ry * 0.62f) && y < top) ||
        InEllipse(x, y, 0.f, top + 0.005f, rx + 0.08f, 0.024f))
      c = ArtHex(0x28241e) * (1.2f - 0.8f * x);
    if (std::fabs(y - top + 0.02f) < 0.012f && std::fabs(x) < rx + 0.012f) c = ArtHex(0x4a3a28);  // the band
  } else if (f.hat == 2) {
    const float top = cy - ry * 0.5f;
    if ((std::fabs(x) < rx * 0.92f && y > top - 0.26f && y < top) || InEllipse(x, y, 0.f, top, rx + 0.09f, 0.024f))
      c = ArtHex(0x1e1c1c) * (1.3f - 1.2f * x);
    if (std::fabs(x) < rx * 0.92f && y > top - 0.06f && y < top - 0.025f) c = ArtHex(0x5a2a20);  // the band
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
          sum = sum + FaceAt(face, n == 0, (px - w / 2.f) / h, py / h);
        }
      image.Put(x, y, sum * (1.f / (ss * ss)));
    }
  return image;
}

void PaintRibbon(ArtImage* image, BookBox box, ArtColour silk, int tail) {
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const float t = (x - box.x + 0.5f) / box.w;
      const int fromEnd = box.y + box.h - 1 - y;
      if (fromEnd < tail && std::fabs(t - 0.5f) < 0.5f * (1.f - fromEnd / static_cast<float>(tail))) continue;  // the cut
      const float sheen = 0.72f + 0.45f * std::exp(-std::pow((t - 0.38f) * 5.f, 2.f)) - 0.2f * t;
      const float fold = 0.04f * std::sin((y - box.y) * 0.3f + t * 2.f);
      image->Put(x, y, silk * (sheen + fold));
    }
}

void PaintGiltFrame(ArtImage* image, BookBox box, int width) {
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int l = x - box.x, t = y - box.y, r = box.x + box.w - 1 - x, b = box.y + box.h - 1 - y;
      const int d = std::min({l, t, r, b});
      if (d >= width) continue;
      // Across the moulding: a rounded bead, lit on the sides facing the upper left.
      const float across = (d + 0.5f) / width, bead = std::sin(kPi * across);
      const bool litSide = d == l || d == t;
      float light = 0.55f + 0.55f * bead * (litSide ? 1.f : 0.7f) + (litSide ? 0.1f : -0.1f);
      if (d == 0 || d == width - 1) light *= 0.55f;
      if (width >= 6 && d == width / 2 && ((x + y) / 2) % 3 == 0) light *= 0.75f;  // a twist along the bead
      image->Put(x, y, ArtMix(kGold, kGoldLight, ArtClamp01(light - 0.8f)) * std::min(light, 1.15f));
    }
}

bool PaintShareCertificate(ArtImage* image, BookBox box, u32 seed, Lettering& lettering, std::string* error) {
  PaintPaper(image, box, ArtHex(0xf0e6c4), seed);
  const ArtColour ink = ArtHex(0x2c5a3c);
  const auto inked = [&](int x, int y, float k) {
    if (x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h)
      image->At(x, y) = ArtMix(image->At(x, y), ink, k);
  };
  // The border: a band between fine rules, two waves interlaced along it.
  constexpr int kOut = 5, kBand = 12;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int l = x - box.x, t = y - box.y, r = box.x + box.w - 1 - x, b = box.y + box.h - 1 - y;
      const int d = std::min({l, t, r, b});
      if (d == kOut || d == kOut + kBand) {
        inked(x, y, 0.85f);
        continue;
      }
      if (d < kOut || d > kOut + kBand) continue;
      const float along = static_cast<float>(d == t || d == b ? x - box.x : y - box.y), mid = kOut + kBand / 2.f;
      for (const float phase : {0.f, kPi}) {
        const float wave = mid + (kBand / 2.f - 1.5f) * std::sin(along * 0.42f + phase);
        if (std::fabs(d - wave) < 0.7f) inked(x, y, 0.8f);
      }
    }
  // A rosette in each corner: rings of petals over the border.
  for (const int cx : {box.x + kOut + kBand / 2, box.x + box.w - 1 - kOut - kBand / 2})
    for (const int cy : {box.y + kOut + kBand / 2, box.y + box.h - 1 - kOut - kBand / 2})
      for (int y = cy - 10; y <= cy + 10; ++y)
        for (int x = cx - 10; x <= cx + 10; ++x) {
          const float dx = x - cx + 0.f, dy = y - cy + 0.f, rr = std::hypot(dx, dy), a = std::atan2(dy, dx);
          if (rr > 9.5f) continue;
          image->Put(x, y, ArtMix(ArtHex(0xf0e6c4), ink, 0.08f));
          const float petal = 4.5f + 3.f * std::fabs(std::cos(a * 3.f));
          if (rr > 8.6f || std::fabs(rr - petal) < 0.6f || rr < 1.5f) inked(x, y, 0.85f);
        }
  // The wording, centred: field n of the list's entry in `font`, in a box of
  // `width` whose top is `y`; inked in the banknote's green.
  const auto words = [&](size_t field, int font, int x, int y, int width, int maxHeight) {
    std::string text;
    LetterMask mask;
    if (!lettering.Field("certificate", 0, field, &text, error) ||
        !lettering.Letter(text, font, width, TEXT_CENTRE, maxHeight, &mask, error))
      return -1;
    for (int j = 0; j < mask.height; ++j)
      for (int i = 0; i < mask.width; ++i)
        if (mask.At(i, j) > 0.f) inked(x + i, y + j, 0.95f * mask.At(i, j));
    return mask.height;
  };
  const int inner = kOut + kBand + 8;
  const int textWidth = box.w - 2 * inner;
  int y = box.y + inner;
  for (const auto& [field, font] : {std::pair<size_t, int>{0, 5}, {1, 2}, {2, 1}}) {
    const int margin = field == 2 ? 10 : 0;  // the wording a little narrower than the title
    const int height = words(field, font, box.x + inner + margin, y, textWidth - 2 * margin, box.h / 3);
    if (height < 0) return false;
    y += height + 6;
  }
  // Two lines to sign on, each office's name under it, and the seal on its
  // ribbon between them.
  const int signY = box.y + box.h - inner - 10;
  size_t office = 3;
  for (const int x0 : {box.x + inner, box.x + box.w - inner - box.w / 4}) {
    for (int x = x0; x < x0 + box.w / 4; ++x) inked(x, signY, 0.7f);
    if (words(office++, 1, x0, signY + 2, box.w / 4, 9) < 0) return false;
  }
  const int sealX = box.x + box.w / 2, sealY = signY - 12;
  PaintRibbon(image, {sealX - 14, sealY, 10, 26}, ArtHex(0x3050a0), 4);
  PaintRibbon(image, {sealX + 4, sealY, 10, 26}, ArtHex(0x3050a0), 4);
  PaintSeal(image, {sealX - 15, sealY - 15, 30, 30}, ArtHex(0xa82018));
  return true;
}

void PaintSeal(ArtImage* image, BookBox box, ArtColour wax) {
  const float cx = box.x + box.w / 2.f, cy = box.y + box.h / 2.f, R = std::min(box.w, box.h) / 2.f;
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const float dx = x + 0.5f - cx, dy = y + 0.5f - cy, r = std::hypot(dx, dy), a = std::atan2(dy, dx);
      const float edge = R * (0.93f + 0.06f * std::sin(a * 5.f + 1.f) + 0.03f * std::sin(a * 11.f));
      if (r > edge) continue;
      // The raised rim, the pressed middle and a crossed mark in it, lit from the upper left.
      const float u = r / edge;
      float light = 1.f;
      if (u > 0.78f) light = 1.f + 0.5f * (-dx - dy) / (r + 1e-3f) * std::sin(kPi * (u - 0.78f) / 0.22f);
      else if (u > 0.7f) light = 1.f - 0.45f * (-dx - dy) / (r + 1e-3f);
      const float ax = std::fabs(dx - dy), bx = std::fabs(dx + dy);
      if (u < 0.55f && (ax < R * 0.16f || bx < R * 0.16f)) light *= (ax < R * 0.08f || bx < R * 0.08f) ? 1.3f : 0.7f;
      image->Put(x, y, wax * (light * (0.9f + 0.1f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x5ea1))));
    }
}
