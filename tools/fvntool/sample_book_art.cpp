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
// ArtHex runs at start-up to fill these, so a static initialiser in another source file must not
// paint with them: they may still be unset.
const ArtColour kGold = ArtHex(0xd8b048), kGoldLight = ArtHex(0xf0e0a0), kGoldDark = ArtHex(0x6a4a12);
const ArtColour kLeaf = ArtHex(0xeee4c8), kLeafGap = ArtHex(0x9a8a6a);

// Needed before touching At or Cover directly, which index without a check; Put does its own
// clipping.
bool In(const ArtImage& image, int x, int y) { return x >= 0 && y >= 0 && x < image.width && y < image.height; }

// The leather's grain: broad mottling and a fine pebbling, about 1.
float Grain(const ArtField& broad, const ArtField& pebble, int x, int y) {
  // Runs from 0.69 to 1.11 around 0.9. Dividing by 3 stretches the broad field, so its 128 texels
  // repeat only every 384 pixels, while the pebbling repeats every 64.
  return 0.9f + 0.22f * (broad.Sample(x / 3.f, y / 3.f) - 0.5f) + 0.2f * (pebble.At(x, y) - 0.5f);
}

}  // namespace

// The leather goes on first, because the gilding darkens only pixels that are already covered.
// Grain is sampled at picture coordinates, not box coordinates, so moving the box changes its
// pattern.
void PaintBookBoard(ArtImage* image, BookBox box, ArtColour leather, int inset, u32 seed) {
  const ArtField broad(seed, 128, 6, 3, 0.55f), pebble(seed + 1, 64, 32, 2, 0.5f);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const int l = x - box.x, t = y - box.y, r = box.x + box.w - 1 - x, b = box.y + box.h - 1 - y;
      const int d = std::min({l, t, r, b});
      float light = Grain(broad, pebble, x, y);
      // A left or top edge goes from 1.09 at d = 4 up to 1.45 at d = 0, where the last line cuts
      // it to 0.87; a right or bottom edge ends at 0.33. On a tie in a corner the lit side wins.
      if (d < 5) {  // the board's rounded edge
        const float round = 1.f - d / 5.f;
        light *= (d == l || d == t) ? 1.f + 0.45f * round : 1.f - 0.45f * round;
        if (d == 0) light *= 0.6f;
      }
      image->Put(x, y, leather * light);
    }
  // An inset of 0 or less asks for plain leather, with neither rules nor corner leaves.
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
  // With inset 6 the rules lie at 6 and 10 and s is 14, so a leaf is centred 19 pixels in and
  // spans 13 to 25, clear of the inner rule. Boards too small for this keep just the rules.
  if (box.w < 2 * s + 16 || box.h < 2 * s + 16) return;
  for (const int cx : {box.x + s + 5, box.x + box.w - 1 - s - 5})
    for (const int cy : {box.y + s + 5, box.y + box.h - 1 - s - 5})
      PaintGiltShape(image, {cx - 6, cy - 6, 13, 13}, [cx, cy](int x, int y) {
        const int dx = std::abs(x - cx), dy = std::abs(y - cy);
        // The first test makes the lozenge, the second the diagonal arms that reach 2 pixels
        // beyond it in each direction.
        return dx + dy <= 4 || (dx == dy && dx <= 6);
      });
}

void PaintGilt(ArtImage* image, BookBox box) {
  // The bounds are a pixel larger than the box, since the impression falls one pixel right and
  // down of the gold and would otherwise be cut off.
  PaintGiltShape(image, {box.x - 1, box.y - 1, box.w + 2, box.h + 2},
                 [box](int x, int y) { return x >= box.x && y >= box.y && x < box.x + box.w && y < box.y + box.h; });
}

// `inside` is also asked about neighbours one pixel beyond `bounds` and beyond the picture, so it
// must answer for those too. The shape is read from it and not from the picture, so the scan order
// does not affect the result.
void PaintGiltShape(ArtImage* image, BookBox bounds, const std::function<bool(int x, int y)>& inside) {
  for (int y = bounds.y; y < bounds.y + bounds.h; ++y)
    for (int x = bounds.x; x < bounds.x + bounds.w; ++x) {
      if (!In(*image, x, y)) continue;
      if (inside(x, y)) {
        const bool lit = !inside(x - 1, y) || !inside(x, y - 1), shade = !inside(x + 1, y) || !inside(x, y + 1);
        // A pixel that is both lit and shaded is plain gold, as is one that is neither. A rule one
        // pixel thick is therefore plain gold along its whole length.
        const ArtColour c = lit && !shade ? kGoldLight : shade && !lit ? kGold * 0.8f : kGold;
        image->Put(x, y, c * (0.94f + 0.12f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x91d)));
      } else if (inside(x - 1, y - 1) && image->Cover(x, y) > 0) {
        // Written through At, so the coverage stays as it was; uncovered pixels take no
        // impression.
        image->At(x, y) = ArtMix(image->At(x, y), kGoldDark * 0.5f, 0.55f);  // the tool's impression
      }
    }
}

void PaintBookSpine(ArtImage* image, BookBox box, ArtColour leather, u32 seed) {
  const ArtField broad(seed, 128, 6, 3, 0.55f), pebble(seed + 1, 64, 32, 2, 0.5f);
  // A height of 400 gives 4 bands at a pitch of 80, starting at rows 80, 160, 240 and 320. The box
  // must be at least 3 rows high, so that the pitch used as a divisor below is not 0.
  const int bands = std::max(2, box.h / 90), pitch = box.h / (bands + 1);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      // Measured at pixel centres. Before the grain, the light goes from about 0.54 at the left
      // edge through 1.2 in the middle to 0.36 at the right.
      const float t = (x - box.x + 0.5f) / box.w;
      // Rounded across, the light from the left; its sides sink under the pages.
      float light = (0.45f + 0.75f * std::sin(kPi * t) + 0.18f * (0.5f - t)) * Grain(broad, pebble, x, y);
      const int fromBand = (y - box.y) % pitch, band = (y - box.y) / pitch;
      // Band 0 is the head of the spine and has no ridge. The upper limit refuses rows left over
      // by the division: at height 100 the pitch is 33, and row 99 would otherwise start a third
      // band.
      if (band >= 1 && band <= bands && fromBand < 7)  // a raised band: lit on top, shaded below
        light *= fromBand < 2 ? 1.35f : fromBand > 4 ? 0.62f : 1.12f;
      image->Put(x, y, leather * light);
    }
  for (int k = 1; k <= bands; ++k) {
    // The ridge fills rows y to y + 6, so both rules stand three rows clear of it.
    const int y = box.y + k * pitch;
    PaintGilt(image, {box.x + 3, y - 4, box.w - 6, 1});
    PaintGilt(image, {box.x + 3, y + 10, box.w - 6, 1});
  }
}

// `sides` is a string of letters, t, b and l for top, bottom and left; any other letter paints the
// right side. The lines lie outside `page`, which is itself left untouched.
void PaintPageEdges(ArtImage* image, BookBox page, int depth, const char* sides) {
  for (const char* s = sides; *s; ++s)
    for (int k = 0; k < depth; ++k) {
      // Line k out from the page: a leaf's edge or the shadow between two, darker further out.
      const ArtColour c = (k % 2 ? kLeafGap : kLeaf) * (1.f - 0.35f * k / std::max(1, depth));
      const bool across = *s == 't' || *s == 'b';
      // Each line is one pixel longer at both ends than the one inside it, so neighbouring sides
      // slope towards each other at the corners.
      const int length = across ? page.w + 2 * k : page.h + 2 * k;
      for (int i = 0; i < length; ++i) {
        const int x = across ? page.x - k + i : *s == 'l' ? page.x - 1 - k : page.x + page.w + k;
        const int y = across ? (*s == 't' ? page.y - 1 - k : page.y + page.h + k) : page.y - k + i;
        // Dividing i by 7 holds one tone for seven pixels, which gives streaks along the leaf
        // instead of speckle.
        if (In(*image, x, y)) image->Put(x, y, c * (0.96f + 0.08f * ArtUnit(static_cast<u32>(i / 7), static_cast<u32>(k), 0x3e)));
      }
    }
}

// The brightness stays between 0.92 and 1.02 of the paper colour, so lettering keeps its contrast.
void PaintPaper(ArtImage* image, BookBox box, ArtColour paper, u32 seed) {
  const ArtField tooth(seed, 64, 16, 3, 0.6f), cloud(seed + 7, 128, 4, 3, 0.5f);
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x)
      image->Put(x, y, paper * (0.97f + 0.05f * (tooth.At(x, y) - 0.5f) + 0.05f * (cloud.Sample(x / 4.f, y / 4.f) - 0.5f)));
}

// The rules are mixed in through At, which does not clip as Put does, so the box and both margin
// lines must lie inside the picture. A pitch of 0 or less leaves out the rules, a negative margin
// the red lines.
void PaintLedgerPaper(ArtImage* image, BookBox box, int first, int pitch, int margin, u32 seed) {
  PaintPaper(image, box, ArtHex(0xf2ead0), seed);
  const ArtColour blue = ArtHex(0x7890c0), red = ArtHex(0xc04838);
  for (int y = box.y + first; y < box.y + box.h && pitch > 0; y += pitch)
    for (int x = box.x + 4; x < box.x + box.w - 4; ++x) image->At(x, y) = ArtMix(image->At(x, y), blue, 0.7f);
  if (margin < 0) return;
  for (const int dx : {margin, margin + 3})
    for (int y = box.y; y < box.y + box.h; ++y) image->At(box.x + dx, y) = ArtMix(image->At(box.x + dx, y), red, 0.75f);
}

// Any `outward` other than l or r makes a tab that hangs down. The box must be at least 2 pixels
// long in the outward direction, as its length less one is a divisor.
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
        // In the outermost row, fromSide 3 gives 42.25 + 12.25 = 54.5, above 49, and is cut;
        // fromSide 4 gives 48.5 and stays. Cut pixels keep what was painted beneath.
        if (dx * dx + dy * dy > kRound * kRound) continue;
      }
      const float across = (c + 0.5f) / wid;
      float light = 1.08f - 0.3f * across + 0.06f * (weave.At(x, y) - 0.5f);
      // Starts at 0.7 where the tab leaves the book and is back to full light a sixth of the way
      // out.
      light *= 1.f - 0.3f * ArtClamp01(1.f - along * 6.f);  // in the shadow of the book's edge
      ArtColour col = colour * (open ? light * 1.08f : light * 0.86f);
      // The end at the book is not counted, so no border or stitching is drawn across it.
      const int edge = std::min(fromEnd, fromSide);
      if (edge == 0) col = open ? kGold : colour * 0.45f;
      else if (edge == 1 && open) col = kGoldDark;
      else if (edge == 3 && (a / 3 + c / 3) % 2 == 0) col = col * 0.72f;  // the stitching round it
      image->Put(x, y, col);
    }
}

void PaintRibbon(ArtImage* image, BookBox box, ArtColour silk, int tail) {
  for (int y = box.y; y < box.y + box.h; ++y)
    for (int x = box.x; x < box.x + box.w; ++x) {
      const float t = (x - box.x + 0.5f) / box.w;
      const int fromEnd = box.y + box.h - 1 - y;
      // With width 10 and tail 4 the last row goes entirely and the row above keeps one pixel at
      // each side, the notch closing upwards. A tail of 0 ends the ribbon straight and skips the
      // division.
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
      // Only the moulding is painted; whatever is inside it stays.
      if (d >= width) continue;
      // Across the moulding: a rounded bead, lit on the sides facing the upper left.
      const float across = (d + 0.5f) / width, bead = std::sin(kPi * across);
      const bool litSide = d == l || d == t;
      float light = 0.55f + 0.55f * bead * (litSide ? 1.f : 0.7f) + (litSide ? 0.1f : -0.1f);
      if (d == 0 || d == width - 1) light *= 0.55f;
      if (width >= 6 && d == width / 2 && ((x + y) / 2) % 3 == 0) light *= 0.75f;  // a twist along the bead
      // The pale gold comes in only above a light of 0.8, which the shaded sides barely reach (at
      // most 0.835).
      image->Put(x, y, ArtMix(kGold, kGoldLight, ArtClamp01(light - 0.8f)) * std::min(light, 1.15f));
    }
}

// On failure the picture is left partly painted, with the reason from the lettering in `error`.
bool PaintShareCertificate(ArtImage* image, BookBox box, u32 seed, Lettering& lettering, std::string* error) {
  PaintPaper(image, box, ArtHex(0xf0e6c4), seed);
  const ArtColour ink = ArtHex(0x2c5a3c);
  // Clips to the certificate's box and not to the picture, so the box must lie wholly inside the
  // picture.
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
        // The middle is at depth 11 and the swing 4.5, so the waves stay between 6.5 and 15.5,
        // clear of the rules at 5 and 17. Half a turn apart, they mirror each other and cross at
        // the middle.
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
          // Wipes out the border beneath first, so the rules and waves do not show through the
          // petals.
          image->Put(x, y, ArtMix(ArtHex(0xf0e6c4), ink, 0.08f));
          // The absolute cosine of three times the angle peaks six times a turn, giving six petals
          // between radius 4.5 and 7.5.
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
    // Each text starts below the real height of the one before, so a title that wraps pushes the
    // rest down.
    y += height + 6;
  }
  // Two lines to sign on, each office's name under it, and the seal on its
  // ribbon between them.
  const int signY = box.y + box.h - inner - 10;
  // Fields 3 and 4 of the entry are the office names, left then right.
  size_t office = 3;
  for (const int x0 : {box.x + inner, box.x + box.w - inner - box.w / 4}) {
    for (int x = x0; x < x0 + box.w / 4; ++x) inked(x, signY, 0.7f);
    if (words(office++, 1, x0, signY + 2, box.w / 4, 9) < 0) return false;
  }
  const int sealX = box.x + box.w / 2, sealY = signY - 12;
  // The ribbons start at the seal's centre and are painted before it, so the wax hides their tops
  // and only the ends hang out below.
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
      // The rim wavers between 0.84 and 1.02 of R, five broad lobes with finer ones on top, so
      // that it looks poured.
      const float edge = R * (0.93f + 0.06f * std::sin(a * 5.f + 1.f) + 0.03f * std::sin(a * 11.f));
      if (r > edge) continue;
      // The raised rim, the pressed middle and a crossed mark in it, lit from the upper left.
      const float u = r / edge;
      float light = 1.f;
      // The sine is 0 at both sides of the rim and 1 along its crest. The ring just inside takes
      // the opposite sign, so it reads as a groove.
      if (u > 0.78f) light = 1.f + 0.5f * (-dx - dy) / (r + 1e-3f) * std::sin(kPi * (u - 0.78f) / 0.22f);
      else if (u > 0.7f) light = 1.f - 0.45f * (-dx - dy) / (r + 1e-3f);
      const float ax = std::fabs(dx - dy), bx = std::fabs(dx + dy);
      // Two diagonal bars: for R = 15 the ridge is lit where the sum or difference of dx and dy is
      // under 1.2, with darker flanks out to 2.4.
      if (u < 0.55f && (ax < R * 0.16f || bx < R * 0.16f)) light *= (ax < R * 0.08f || bx < R * 0.08f) ? 1.3f : 0.7f;
      image->Put(x, y, wax * (light * (0.9f + 0.1f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x5ea1))));
    }
}
