// The dialogs' pieces of the sample set (see sample_dialog_art.h).
#include "tools/fvntool/sample_dialog_art.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <sstream>

#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_emblems.h"
#include "tools/fvntool/sample_main_pieces.h"

namespace {

constexpr int kMaxSide = 4096;
constexpr int kRail = kDialogFrameWidth;

// The toolkit writes dialog texts in white and pale yellow, so the surface
// is dark: green leather in a walnut frame; button captions are dark, so
// the keys are brass. The controls' palette has no bright yellows (its top
// is greys), so the brass's light is a pale khaki, which the screens'
// 256-colour palette shows as pale sand: a brighter brass would turn orange
// or green there.
const ArtColour kWood = ArtHex(0x8c5a2c), kWoodDark = ArtHex(0x3c200c), kLeather = ArtHex(0x225018),
                kInk = ArtHex(0x0c1a10), kBrass = ArtHex(0xd8b048), kBrassDark = ArtHex(0x7a5a18),
                kBrassLight = ArtHex(0xdadaaa), kBrassShade = ArtHex(0x94701c);

struct Piece {
  std::string kind;
  int width = 0, height = 0;
  std::string sides = "ltrb";
  int period = 0, phase = 0, title = 0;  // period 0: none given
  int foot = 0;                           // first row of the wooden foot; 0: none
  bool tooled = false;                    // a gilt line tooled round the leather
  int tooledTop = 0;                      // its upper edge's row (above the piece: none)
  bool emblem = false;
  std::string sign;
  bool lit = false, on = false, pale = false;
  int fill = 0, rule = 0, logo = 0;
  int heading = 0;
  std::string role = "own";  // a station marker's: own, rival, special, way, point
  int stop = 0;
  std::string holds;  // what a tray holds: coins, hammer, notes or nothing
};

bool ParsePiece(const std::string& picture, Piece* piece, std::string* error) {
  std::vector<std::string> parts;
  std::stringstream in(picture);
  for (std::string part; std::getline(in, part, ':');) parts.push_back(part);
  const auto bad = [&](const std::string& why) {
    *error = "'" + picture + "': " + why;
    return false;
  };
  if (parts.size() < 3 || parts[0] != "art") return bad("not art:KIND:WxH[:OPTION]...");
  piece->kind = parts[1];
  static const char* const kKinds[] = {"panel", "button", "pressed", "well", "hollow", "rim", "rule",
                                       "stud",  "track",  "knob",    "sign", "lamp",   "wagon", "emblem", "engine",
                                       "station", "tray", "tick", "coin", "runmode", "gauge", "rows",
                                       "board", "warning", "silver"};
  if (std::find(std::begin(kKinds), std::end(kKinds), piece->kind) == std::end(kKinds)) return bad("no such piece");
  const size_t x = parts[2].find('x');
  char* end = nullptr;
  piece->width = x == std::string::npos ? 0 : static_cast<int>(std::strtol(parts[2].c_str(), &end, 10));
  if (x == std::string::npos || end != parts[2].c_str() + x) return bad("the size is not WxH");
  piece->height = static_cast<int>(std::strtol(parts[2].c_str() + x + 1, &end, 10));
  if (*end || piece->width < 1 || piece->height < 1 || piece->width > kMaxSide || piece->height > kMaxSide)
    return bad("the size is not WxH of 1.." + std::to_string(kMaxSide));
  for (size_t i = 3; i < parts.size(); ++i) {
    const std::string& o = parts[i];
    if (o == "emblem") {
      piece->emblem = true;
    } else if (o == "pale") {
      piece->pale = true;
    } else if (o == "lit") {
      piece->lit = true;
    } else if (o == "on") {
      piece->on = true;
    } else if (o == "coins" || o == "hammer" || o == "notes") {
      piece->holds = o;
    } else if (o == "own" || o == "rival" || o == "special" || o == "way" || o == "point") {
      piece->role = o;
    } else if (o.size() > 1 && o[0] == 's') {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < 0 || v > 10) return bad("option '" + o + "' is out of range");
      piece->stop = static_cast<int>(v);
    } else if (o == "up" || o == "down" || o == "left" || o == "right" || o == "plus" || o == "minus") {
      piece->sign = o;
    } else if (!o.empty() && o.find_first_not_of("ltrb") == std::string::npos) {
      piece->sides = o;
    } else if (o.size() > 1 && o[0] == 'n') {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < 0 || v > 41) return bad("option '" + o + "' is out of range");
      piece->logo = static_cast<int>(v);
    } else if (o.size() > 1 && o[0] == 'h') {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < 0 || v > 7) return bad("option '" + o + "' is out of range");
      piece->heading = static_cast<int>(v);
    } else if (o.size() > 1 && (o[0] == 'f' || o[0] == 'u')) {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < 0 || v > 4) return bad("option '" + o + "' is out of range");
      (o[0] == 'f' ? piece->fill : piece->rule) = static_cast<int>(v);
    } else if (o.size() > 1 && o[0] == 'g') {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < -kMaxSide || v > kMaxSide) return bad("option '" + o + "' is out of range");
      piece->tooled = true;
      piece->tooledTop = static_cast<int>(v);
    } else if (o.size() > 1 && o[0] == 'w') {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < 1 || v >= piece->height) return bad("option '" + o + "' is out of range");
      piece->foot = static_cast<int>(v);
    } else if (o.size() > 1 && (o[0] == 'p' || o[0] == 'y' || o[0] == 't')) {
      const long v = std::strtol(o.c_str() + 1, &end, 10);
      if (*end || v < (o[0] == 'y' ? -kMaxSide : 0) || v > kMaxSide || (o[0] == 'p' && v < 2))
        return bad("option '" + o + "' is out of range");
      (o[0] == 'p' ? piece->period : o[0] == 'y' ? piece->phase : piece->title) = static_cast<int>(v);
    } else {
      return bad("no option '" + o + "'");
    }
  }
  return true;
}

bool Has(const Piece& p, char side) { return p.sides.find(side) != std::string::npos; }

// Wood with its grain along a rail: streaks by the distance across the
// rail, waving slowly along it (not at all along the upright rails, which
// stack).
ArtColour Wood(float across, float along, u32 seed) {
  const float wave = std::sin(along * 0.021f + across * 0.3f) * 1.6f;
  const float streak = 0.5f + 0.5f * std::sin((across + wave) * 1.9f + ArtUnit(seed) * 6.f);
  const float fleck = ArtUnit(seed, static_cast<u32>(across * 7 + 1000), static_cast<u32>(along + 5000)) - 0.5f;
  return kWood * (0.82f + 0.22f * streak + 0.08f * fleck);
}

// The frame across its width (t = 0 at the outside): a dark outer edge, the
// rounded wood lit on the sides facing the light, a brass inlay and a
// shadow line where the leather starts.
ArtColour RailAt(int t, float along, char side) {
  const float light = side == 't' ? 1.12f : side == 'l' ? 1.02f : side == 'r' ? 0.84f : 0.74f;
  if (t == 0) return kWoodDark * 0.7f;
  if (t == kRail - 3) return kBrassDark;
  if (t == kRail - 2) return side == 't' || side == 'l' ? kBrass : kBrassLight * 0.85f;
  if (t == kRail - 1) return kWoodDark;
  const float round = std::sin(3.14159f * static_cast<float>(t) / (kRail - 3));  // 0 at the edges, 1 mid-rail
  const float across = static_cast<float>(t);
  return Wood(across, side == 't' || side == 'b' ? along : 0.f, side) * (light * (0.72f + 0.4f * round));
}

// The leather: mottled in both directions (repeating every `period` rows so
// that stacked pieces join), with a fine grain. A piece that stacks with
// none is mottled across its whole size, so that no blotch repeats on it.
int LeatherPeriod(const Piece& p) { return p.period ? p.period : std::max(p.width, p.height); }

class Leather {
 public:
  explicit Leather(const Piece& p)
      : field_(0x9a9e4, LeatherPeriod(p), std::max(1, LeatherPeriod(p) / 64), 3, 0.6f),
        wide_(0x51d3, p.period ? 256 : LeatherPeriod(p), p.period ? 4 : std::max(1, LeatherPeriod(p) / 256), 3, 0.5f),
        stacks_(p.period != 0),
        phase_(p.phase) {}
  ArtColour At(int x, int y) const {
    const int row = y + phase_;
    // Broad shading across a stacking piece, and across both ways of one that stacks with none.
    const float mottle = field_.At(x, row) - 0.5f, broad = wide_.At(x, stacks_ ? 0 : row) - 0.5f;
    const float grain = ArtUnit(static_cast<u32>(x), static_cast<u32>(((row % 1024) + 1024) % 1024), 77) - 0.5f;
    return kLeather * (1.f + 0.25f * mottle + 0.25f * broad + 0.08f * grain);
  }

 private:
  ArtField field_, wide_;
  bool stacks_;
  int phase_;
};

// The side of the frame a pixel lies on (mitred at the corners), and its
// distance in from the outside; 0 when it lies on the leather.
char FrameSide(const Piece& p, int x, int y, int* t) {
  const int d[4] = {Has(p, 'l') ? x : kMaxSide, Has(p, 't') ? y : kMaxSide,
                    Has(p, 'r') ? p.width - 1 - x : kMaxSide, Has(p, 'b') ? p.height - 1 - y : kMaxSide};
  const char names[4] = {'l', 't', 'r', 'b'};
  int best = 0;
  for (int i = 1; i < 4; ++i)
    if (d[i] < d[best]) best = i;
  *t = d[best];
  return d[best] < kRail ? names[best] : 0;
}

void Disc(ArtImage* image, float cx, float cy, float r, ArtColour c) {
  for (int y = static_cast<int>(cy - r) - 1; y <= static_cast<int>(cy + r) + 1; ++y)
    for (int x = static_cast<int>(cx - r) - 1; x <= static_cast<int>(cx + r) + 1; ++x)
      if ((x - cx) * (x - cx) + (y - cy) * (y - cy) <= r * r) image->Put(x, y, c);
}

// A thick line from (x0, y0) to (x1, y1).
void Stroke(ArtImage* image, float x0, float y0, float x1, float y1, float width, ArtColour c) {
  const float len = std::max(1.f, std::hypot(x1 - x0, y1 - y0));
  for (float s = 0; s <= len; s += 0.5f) Disc(image, x0 + (x1 - x0) * s / len, y0 + (y1 - y0) * s / len, width / 2, c);
}

// A brass disc lit from the upper left, with a dark rim.
void BrassDisc(ArtImage* image, float cx, float cy, float r) {
  Disc(image, cx, cy, r, kBrassDark * 0.8f);
  for (int y = static_cast<int>(cy - r); y <= static_cast<int>(cy + r); ++y)
    for (int x = static_cast<int>(cx - r); x <= static_cast<int>(cx + r); ++x) {
      const float dx = (x - cx) / r, dy = (y - cy) / r, d2 = dx * dx + dy * dy;
      if (d2 > 0.72f) continue;
      const float lit = ArtClamp01(0.6f - 0.5f * (dx + dy) - 0.2f * d2);
      image->Put(x, y, ArtMix(kBrass * 0.8f, kBrassLight, lit));
    }
}

// An engraved rule: a dark line over a light one, ending in small diamonds.
void Rule(ArtImage* image, int x0, int x1, int y) {
  for (int x = x0; x <= x1; ++x) {
    image->Put(x, y, kInk);
    image->Put(x, y + 1, kBrassDark);
  }
  for (int end : {x0, x1})
    for (int k = -3; k <= 3; ++k) Stroke(image, end - (3 - std::abs(k)), y + k, end + (3 - std::abs(k)), y + k, 1, kInk);
}

// The winged wheel of the railway: a spoked brass wheel with a wing on each side.
void Emblem(ArtImage* image, float cx, float cy, float r) {
  for (int side : {-1, 1})
    for (int f = 0; f < 5; ++f) {  // feathers, the upper ones longest
      const float len = r * (2.4f - 0.32f * f), y = cy - r * 0.55f + f * r * 0.3f;
      const float x0 = cx + side * r * 0.8f, x1 = cx + side * (r * 0.8f + len), lift = -r * (0.5f - 0.12f * f);
      Stroke(image, x0, y, x1, y + lift, r * 0.34f, kBrassDark);
      Stroke(image, x0, y - 1, x1, y + lift - 1, r * 0.2f, ArtMix(kBrass, kBrassLight, 0.3f - 0.05f * f));
    }
  BrassDisc(image, cx, cy, r);
  Disc(image, cx, cy, r * 0.72f, kWoodDark);
  for (int s = 0; s < 8; ++s) {
    const float a = s * 3.14159f / 4;
    Stroke(image, cx, cy, cx + std::cos(a) * r * 0.7f, cy + std::sin(a) * r * 0.7f, 2.2f, kBrass);
  }
  BrassDisc(image, cx, cy, r * 0.25f);
}

// The foot a box's keys stand on: walnut boards lying along it, below a
// brass inlay that parts them from the leather; `row` counts from the
// foot's first row. Each board is lit along its upper edge.
constexpr int kBoard = 34;
ArtColour FootAt(int x, int row) {
  if (row == 0) return kWoodDark * 0.7f;
  if (row == 1) return kBrass;
  if (row == 2) return kBrassDark;
  if (row == 3) return kWoodDark;
  const int board = (row - 4) / kBoard, within = (row - 4) % kBoard;
  if (within == kBoard - 1) return kWoodDark * 0.8f;  // the joint between two boards
  const float light = within == 0 ? 1.25f : within == kBoard - 2 ? 0.8f : 1.f;
  // Broad grain: the streaks wave along the board, each board its own.
  const float across = within * 0.45f + std::sin(x * 0.013f + board * 2.1f) * 2.2f;
  return Wood(across, static_cast<float>(x), static_cast<u32>(11 + board)) * (0.95f * light);
}

// The gilt line tooled into the leather a little inside the frame: along
// the top from row `tooledTop`, and down both sides from there (or from the
// piece's top when the line starts above it), pressed in: gilt with a
// shadow on its inner side.
constexpr int kTooledInset = kRail + 9;
ArtColour Tooled(const Piece& p, int x, int y, ArtColour leather) {
  const int top = p.tooledTop, left = kTooledInset, right = p.width - 1 - kTooledInset;
  // A piece that closes the box below without a foot closes the line too.
  const int bottom = Has(p, 'b') && !p.foot ? p.height - 1 - kTooledInset : kMaxSide;
  if (y < top || y > bottom || x < left || x > right) return leather;
  if (y == top || y == bottom || x == left || x == right) return ArtMix(leather, kBrass, 0.6f);
  if ((top >= 0 && y == top + 1) || y == bottom - 1 || x == left + 1 || x == right - 1) return leather * 0.72f;
  return leather;
}

ArtImage PaintPanel(const Piece& p) {
  ArtImage image(p.width, p.height);
  const Leather leather(p);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      int t;
      const char side = FrameSide(p, x, y, &t);
      if (side) {
        image.Put(x, y, RailAt(t, static_cast<float>(side == 't' || side == 'b' ? x : y), side));
        continue;
      }
      if (p.foot > 0 && y >= p.foot) {
        ArtColour c = FootAt(x, y - p.foot);
        if (Has(p, 'l') && x < kRail + 3) c = c * 0.85f;  // the left rail's shadow
        image.Put(x, y, c);
        continue;
      }
      ArtColour c = leather.At(x, y);
      // The frame's shadow falls on the leather below and right of the top and left rails.
      if ((Has(p, 't') && y < kRail + 3) || (Has(p, 'l') && x < kRail + 3)) c = c * 0.9f;
      if (p.title > 0 && y < p.title && y >= (Has(p, 't') ? kRail : 0)) c = ArtMix(c, kWood, 0.22f);
      if (p.tooled) c = Tooled(p, x, y, c);
      image.Put(x, y, c);
    }
  const int inner0 = Has(p, 'l') ? kRail + 8 : 8, inner1 = p.width - 1 - (Has(p, 'r') ? kRail + 8 : 8);
  if (p.title > 0) Rule(&image, inner0, inner1, p.title);
  if (p.tooled && p.tooledTop >= 0 && p.tooledTop < p.height) {
    // Small gilt lozenges where the line turns down.
    for (int corner : {kTooledInset, p.width - 1 - kTooledInset}) {
      for (int k = -3; k <= 3; ++k) {
        const int half = 3 - std::abs(k);
        for (int x = corner - half; x <= corner + half; ++x) image.Put(x, p.tooledTop + k, ArtMix(kBrass, kBrassLight, 0.3f));
      }
    }
  }
  if (p.emblem) {
    const float r = std::min(22.f, p.width * 0.045f);
    const float cy = (Has(p, 't') ? kRail : 0) + r * 2.2f;
    Emblem(&image, p.width / 2.f, cy, r);
    Rule(&image, inner0 + 8, static_cast<int>(p.width / 2.f - r * 3.4f), static_cast<int>(cy));
    Rule(&image, static_cast<int>(p.width / 2.f + r * 3.4f), inner1 - 8, static_cast<int>(cy));
    // Under the emblem a rule, unless the tooled line closes the head there.
    if (!p.tooled) Rule(&image, inner0 + 28, inner1 - 28, static_cast<int>(cy + r * 2.1f));
  }
  return image;
}

// A sign engraved in a key: an arrow, plus or minus, dark with a light edge
// below and right.
void Sign(ArtImage* image, const std::string& sign, float cx, float cy, float s, ArtColour edge, ArtColour face) {
  const auto tri = [&](float ax, float ay, float bx, float by, float qx, float qy, ArtColour c) {
    const int y0 = static_cast<int>(std::floor(std::min({ay, by, qy}))), y1 = static_cast<int>(std::ceil(std::max({ay, by, qy})));
    const int x0 = static_cast<int>(std::floor(std::min({ax, bx, qx}))), x1 = static_cast<int>(std::ceil(std::max({ax, bx, qx})));
    const auto edge = [](float px, float py, float qx2, float qy2, float x, float y) { return (qx2 - px) * (y - py) - (qy2 - py) * (x - px); };
    for (int y = y0; y <= y1; ++y)
      for (int x = x0; x <= x1; ++x) {
        const float fx = x + 0.5f, fy = y + 0.5f;
        const float e1 = edge(ax, ay, bx, by, fx, fy), e2 = edge(bx, by, qx, qy, fx, fy), e3 = edge(qx, qy, ax, ay, fx, fy);
        if ((e1 >= 0 && e2 >= 0 && e3 >= 0) || (e1 <= 0 && e2 <= 0 && e3 <= 0)) image->Put(x, y, c);
      }
  };
  for (int pass = 0; pass < 2; ++pass) {
    const float o = pass == 0 ? 1.f : 0.f;
    const ArtColour c = pass == 0 ? edge : face;
    const float x = cx + o, y = cy + o;
    if (sign == "plus" || sign == "minus") {
      Stroke(image, x - s * 0.6f, y, x + s * 0.6f, y, s * 0.32f, c);
      if (sign == "plus") Stroke(image, x, y - s * 0.6f, x, y + s * 0.6f, s * 0.32f, c);
    } else if (sign == "up") {
      tri(x, y - s * 0.7f, x - s * 0.7f, y + s * 0.1f, x + s * 0.7f, y + s * 0.1f, c);
      Stroke(image, x, y, x, y + s * 0.65f, s * 0.34f, c);
    } else if (sign == "down") {
      tri(x, y + s * 0.7f, x - s * 0.7f, y - s * 0.1f, x + s * 0.7f, y - s * 0.1f, c);
      Stroke(image, x, y, x, y - s * 0.65f, s * 0.34f, c);
    } else if (sign == "left") {
      tri(x - s * 0.7f, y, x + s * 0.1f, y - s * 0.7f, x + s * 0.1f, y + s * 0.7f, c);
      Stroke(image, x, y, x + s * 0.65f, y, s * 0.34f, c);
    } else if (sign == "right") {
      tri(x + s * 0.7f, y, x - s * 0.1f, y - s * 0.7f, x - s * 0.1f, y + s * 0.7f, c);
      Stroke(image, x, y, x - s * 0.65f, y, s * 0.34f, c);
    }
  }
}

// A key: a polished brass plate (light, for the dark ink the toolkit
// writes every caption in), raised (light upper and left bevel, dark lower
// and right) or pressed (the bevel swapped, the face and its engraving in
// shadow, its sign one pixel down and right, as a pressed key moves).
ArtImage PaintPlate(const Piece& p, bool pressed) {
  ArtImage image(p.width, p.height);
  const int bevel = std::max(1, std::min({2, p.width / 6, p.height / 6}));
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const float v = p.height > 1 ? static_cast<float>(y) / (p.height - 1) : 0.f;
      // Polished: a soft reflection high up (towards the light, not brighter
      // brass), darker towards the bottom; pressed, sunk into the shadow of
      // the frame.
      const float lit = pressed ? 0.98f + 0.04f * v : 1.03f - 0.08f * v;
      const float brush = 0.03f * (ArtUnit(static_cast<u32>(y), 91) - 0.5f);  // brushed along its length
      const float glint = pressed ? 0.f : 0.3f * std::exp(-((v - 0.25f) * (v - 0.25f)) * 40.f);
      const ArtColour face = p.pale ? ArtMix(kBrass, kBrassLight, 0.6f) : kBrass;
      ArtColour c = ArtMix((pressed ? kBrassShade : face) * (lit + brush), kBrassLight, glint);
      const int d = std::min({x, y, p.width - 1 - x, p.height - 1 - y});
      // The upper and left bevel, cut diagonally at the other two corners.
      const bool upperLeft = (y <= d && x < p.width - 1 - y) || (x <= d && y < p.height - 1 - x);
      if (d == 0) c = kWoodDark * 0.5f;
      else if (d <= bevel) c = (upperLeft != pressed) ? kBrassLight : kBrassDark;
      image.Put(x, y, c);
    }
  if (p.width > 20 && p.height > 20 && p.sign.empty()) {  // an engraved line round the face
    // Pressed, it moves a pixel down and to the right with the face.
    const int in = bevel + 3, s = pressed ? 1 : 0;
    for (int x = in; x < p.width - in; ++x)
      image.Put(x + s, in + s, kBrassDark), image.Put(x + s, p.height - 1 - in + s, kBrassDark);
    for (int y = in; y < p.height - in; ++y)
      image.Put(in + s, y + s, kBrassDark), image.Put(p.width - 1 - in + s, y + s, kBrassDark);
  }
  if (!p.sign.empty()) {
    const float shift = pressed ? 1.f : 0.f;
    Sign(&image, p.sign, p.width / 2.f - 0.5f + shift, p.height / 2.f - 0.5f + shift, std::min(p.width, p.height) * 0.36f,
         kBrassLight, kInk);
  }
  return image;
}

// A field sunk into the surface: a shadowed upper and left edge, a light
// lower and right one, dark leather inside, so that light text stands out.
ArtImage PaintWell(const Piece& p) {
  ArtImage image(p.width, p.height);
  Piece flat = p;
  flat.period = 64;
  const Leather leather(flat);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      ArtColour c = leather.At(x, y) * 0.55f;
      if (x == 0 || y == 0) c = kInk;
      else if (x == p.width - 1 || y == p.height - 1) c = kBrass * 0.8f;
      else if (x == 1 || y == 1) c = kInk * 1.5f;
      else if (x == 2 || y == 2) c = c * 0.7f;
      image.Put(x, y, c);
    }
  return image;
}

// A tick box: a small well; lit (pointed at), its rim glows brass and its
// leather brightens; on, a brass tick with a dark edge stands in it.
ArtImage PaintTick(const Piece& p) {
  ArtImage image = PaintWell(p);
  const float w = static_cast<float>(p.width), h = static_cast<float>(p.height);
  if (p.lit)
    for (int y = 1; y < p.height - 1; ++y)
      for (int x = 1; x < p.width - 1; ++x) {
        const bool rim = x == 1 || y == 1 || x == p.width - 2 || y == p.height - 2;
        image.Put(x, y, rim ? kBrass : ArtMix(image.At(x, y), kLeather, 0.6f));
      }
  if (p.on) {
    const float x0 = w * 0.22f, y0 = h * 0.5f, x1 = w * 0.42f, y1 = h * 0.72f, x2 = w * 0.8f, y2 = h * 0.22f;
    const float stroke = std::max(1.f, std::min(w, h) * 0.13f);
    for (int pass = 0; pass < 2; ++pass) {
      const ArtColour c = pass ? (p.lit ? kBrassLight : kBrass) : kInk;
      const float width = pass ? stroke : stroke + 1.6f;
      Stroke(&image, x0, y0, x1, y1, width, c);
      Stroke(&image, x1, y1, x2, y2, width, c);
    }
  }
  return image;
}

// The sunk edge of a well with its middle left open, laid over a picture
// that stands sunk in the leather: shadowed above and left, lit below and right.
ArtImage PaintRim(const Piece& p) {
  ArtImage image(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const bool lower = x == p.width - 1 || y == p.height - 1;
      if (x == 0 || y == 0) image.Put(x, y, kInk);
      else if (lower) image.Put(x, y, kBrass * 0.8f);
      else if (x == 1 || y == 1) image.Put(x, y, kInk * 1.5f);
    }
  return image;
}

ArtImage PaintHollow(const Piece& p) {
  ArtImage image(p.width, p.height);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const int d = std::min({x, y, p.width - 1 - x, p.height - 1 - y});
      if (d == 0 || d == 3) image.Put(x, y, kBrassDark);
      else if (d < 3) image.Put(x, y, d == 1 ? kBrassLight : kBrass);
    }
  return image;
}

ArtImage PaintSmall(const Piece& p) {
  ArtImage image(p.width, p.height);
  if (p.kind == "rule") {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) image.Put(x, y, y < p.height / 2 ? kInk : kBrass);
  } else if (p.kind == "stud") {
    BrassDisc(&image, p.width / 2.f - 0.5f, p.height / 2.f - 0.5f, std::min(p.width, p.height) / 2.f - 0.5f);
  } else if (p.kind == "sign") {  // brass with a dark edge, to stand on the leather
    Sign(&image, p.sign.empty() ? "right" : p.sign, p.width / 2.f - 1, p.height / 2.f - 1, std::min(p.width, p.height) * 0.45f,
         kInk, kBrass);
  } else if (p.kind == "track") {
    for (int y = 0; y < p.height; ++y)
      for (int x = 0; x < p.width; ++x) {
        ArtColour c = ArtMix(kWoodDark, kWood, 0.35f);
        if (y == 0 || x == 0) c = kWoodDark * 0.6f;
        else if (y == p.height - 1 || x == p.width - 1) c = kBrass * 0.8f;
        else if (p.width >= p.height ? std::abs(2 * y - p.height + 1) <= 1 : std::abs(2 * x - p.width + 1) <= 1)
          c = kWoodDark * 0.7f;  // the slot the knob runs in
        image.Put(x, y, c);
      }
  }
  return image;
}

// A train on the overview, seen from above: an engine with a pointed nose
// towards map direction `heading` (0 up the screen, clockwise by eighths),
// outlined in ink; the selected train (lit) in brass, the others in an
// engine's maroon, their noses lighter.
ArtImage PaintEngine(const Piece& p) {
  ArtImage image(p.width, p.height);
  const float a = p.heading * 3.14159265f / 4, fx = std::sin(a), fy = -std::cos(a);
  const float cx = p.width / 2.f, cy = p.height / 2.f, r = std::min(p.width, p.height) / 2.f;
  const ArtColour body = p.lit ? kBrass : ArtHex(0x922a1c), nose = p.lit ? kBrassLight : ArtHex(0xe0a070);
  // How far inside the shape a point lies (below 0 outside), in pixels.
  const auto inside = [&](float x, float y) {
    const float along = (x - cx) * fx + (y - cy) * fy, side = std::fabs((x - cx) * -fy + (y - cy) * fx);
    const float halfWidth = 0.55f * r * std::min(1.f, (0.98f * r - along) / (0.75f * r));
    return std::min({halfWidth - side, along + 0.9f * r, 0.98f * r - along});
  };
  constexpr int kSub = 4;
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      int in = 0, edge = 0;
      float along = 0;
      for (int j = 0; j < kSub; ++j)
        for (int i = 0; i < kSub; ++i) {
          const float sx = x + (i + 0.5f) / kSub, sy = y + (j + 0.5f) / kSub, d = inside(sx, sy);
          if (d >= -1.f) ++edge;
          if (d >= 0.f) ++in, along += ((sx - cx) * fx + (sy - cy) * fy) / r;
        }
      if (2 * edge < kSub * kSub) continue;
      // Lit at the nose, the cab's roof dark across the back; the ink outline round it.
      const float at = in ? along / in : 0.f;
      const ArtColour paint = at > -0.5f && at < -0.2f ? body * 0.5f : ArtMix(body, nose, ArtClamp01(at));
      image.Put(x, y, 2 * in < kSub * kSub ? kInk : paint);
    }
  return image;
}

// Figures 0..9 of three by five pixels, a row to a number (bit 2 leftmost).
constexpr u8 kFigures[10][5] = {{7, 5, 5, 5, 7}, {2, 6, 2, 2, 7}, {7, 1, 7, 4, 7}, {7, 1, 3, 1, 7}, {5, 5, 7, 1, 1},
                                {7, 4, 7, 1, 7}, {7, 4, 7, 5, 7}, {7, 1, 1, 2, 2}, {7, 5, 7, 5, 7}, {7, 5, 7, 1, 7}};

// A stop number centred on (cx, cy); 10 is a narrow one before a nought.
void Figure(ArtImage* image, int number, int cx, int cy, ArtColour c) {
  const int w = number >= 10 ? 5 : 3, x0 = cx - w / 2, y0 = cy - 2;
  if (number >= 10)
    for (int y = 0; y < 5; ++y) image->Put(x0, y0 + y, c);
  for (int y = 0; y < 5; ++y)
    for (int x = 0; x < 3; ++x)
      if (kFigures[number % 10][y] & (4 >> x)) image->Put(x0 + w - 3 + x, y0 + y, c);
}

// A station on the overview, seen from above: a pitched roof (its upper
// slope lit, the lower one in shade, a light ridge between), red for the
// company's own, slate for a rival's, gold for one marked for a special
// delivery; pointed at, its outline turns light and the roof brightens. A
// stop of the selected train's schedule carries its number on the roof. A
// waypoint is a white milestone with its number, the pointed track cell a
// signal's lamp. Large, the roof stands on a stone platform.
ArtImage PaintStation(const Piece& p) {
  ArtImage image(p.width, p.height);
  const int w = p.width, h = p.height;
  const ArtColour cream = ArtHex(0xf4ecd0), outline = p.lit ? cream : kInk;
  if (p.role == "way" || p.role == "point") {
    const float cx = (w - 1) / 2.f, cy = (h - 1) / 2.f, r = std::min(w, h) / 2.f;
    for (int y = 0; y < h; ++y)
      for (int x = 0; x < w; ++x) {
        const float dx = x - cx, dy = y - cy;
        const float d = std::hypot(dx, dy);
        if (d > r) continue;
        if (d > r - 1.2f) image.Put(x, y, kInk);
        else if (p.role == "way") image.Put(x, y, cream * (dx + dy < 0 ? 1.f : 0.82f));
        else image.Put(x, y, d < r * 0.55f ? ArtMix(ArtHex(0xffd040), ArtHex(0xfff4c0), ArtClamp01(-0.3f * (dx + dy))) : kBrassDark);
      }
    if (p.role == "way" && p.stop > 0) Figure(&image, p.stop, w / 2, h / 2, kInk);
    return image;
  }
  const ArtColour roof = (p.role == "rival" ? ArtHex(0x52709a) : p.role == "special" ? kBrass : ArtHex(0xb03a24)) *
                         (p.lit ? 1.25f : 1.f);
  const int stone = w >= 15 ? 3 : 0;  // the platform round a large roof
  const int ridge = h / 2;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      ArtColour c;
      if (d == 0 && (x == 0 || x == w - 1) && (y == 0 || y == h - 1)) continue;  // rounded corners
      if (d == 0) c = outline;
      else if (d < stone) c = ArtHex(0xa8a090) * (1.05f - 0.2f * y / h) * (0.95f + 0.1f * ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 5));
      else if (d == stone && stone) c = kInk;
      else if (y == ridge) c = ArtMix(roof, cream, 0.45f);
      else {
        // The tiles' rows, darker at each course, the slope away from the light in shade.
        const bool course = stone && (std::abs(y - ridge) % 3 == 0);
        c = roof * ((y < ridge ? 1.05f : 0.7f) * (course ? 0.82f : 1.f));
      }
      image.Put(x, y, c);
    }
  if (p.stop > 0) Figure(&image, p.stop, w / 2, h / 2, p.role == "special" ? kInk : cream);
  return image;
}

// A coin lying flat, seen from a little above: its milled edge below, the
// face an ellipse lit from the upper left like the keys, a raised rim.
void Coin(ArtImage* image, float cx, float cy, float rx, float ry, float thick) {
  const auto inEllipse = [&](float x, float y, float oy, float grow) {
    const float dx = (x - cx) / (rx + grow), dy = (y - cy - oy) / (ry + grow);
    return dx * dx + dy * dy;
  };
  for (int y = static_cast<int>(cy - ry) - 2; y <= static_cast<int>(cy + ry + thick) + 2; ++y)
    for (int x = static_cast<int>(cx - rx) - 2; x <= static_cast<int>(cx + rx) + 2; ++x) {
      const float top = inEllipse(x, y, 0, 0), bottom = inEllipse(x, y, thick, 0);
      const bool side = y >= cy && std::fabs(x - cx) <= rx && bottom <= 1.f;
      if (top > 1.f && !side) {
        if (inEllipse(x, y, 0, 1) <= 1.f || (y >= cy && inEllipse(x, y, thick, 1) <= 1.f)) image->Put(x, y, kWoodDark * 0.5f);
        continue;
      }
      if (top > 1.f) {  // the edge, milled, darker away from the light
        const float u = (x - cx) / rx;
        image->Put(x, y, (x % 2 ? kBrassDark : kBrassShade) * (1.05f - 0.3f * u));
        continue;
      }
      const float dx = (x - cx) / rx, dy = (y - cy) / ry;
      const float lit = ArtClamp01(0.55f - 0.45f * (dx + dy));
      ArtColour c = ArtMix(kBrass * 0.85f, kBrassLight, lit);
      if (top > 0.62f) c = top > 0.8f ? (dx + dy < 0 ? kBrassLight : kBrassDark) : kBrass * 0.8f;  // the rim
      image->Put(x, y, c);
    }
}

// The money panel and its neighbour on the station and train screens: a
// tray sunk into the wall, rimmed in brass, holding a bundle of bank notes
// (the money panel), a stack of coins (money) or, in sandbox play, a
// hammer (the editing tools).
ArtImage PaintTray(const Piece& p) {
  ArtImage image(p.width, p.height);
  const int w = p.width, h = p.height;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const int d = std::min({x, y, w - 1 - x, h - 1 - y});
      const bool upperLeft = (y <= d && x < w - 1 - y) || (x <= d && y < h - 1 - x);
      ArtColour c;
      if (d == 0) c = kWoodDark * 0.5f;
      else if (d <= 2) c = upperLeft ? ArtMix(kBrass, kBrassLight, 0.5f) : kBrassDark;  // the raised brass rim
      else if (d == 3) c = upperLeft ? kInk : kBrassShade;                                 // the tray's sunk edge
      else {
        // Green baize, in the shadow of the rim above and left.
        const float shade = 0.55f + 0.06f * std::min(d - 3, 5) + 0.06f * (ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 31) - 0.5f);
        c = kLeather * (shade + 0.5f);
      }
      image.Put(x, y, c);
    }
  const float cx = w / 2.f, cy = h / 2.f;
  if (p.holds == "coins") {
    for (int k = 0; k < 4; ++k) Coin(&image, cx - 4 + (k % 2), cy + 6 - 5.f * k, w * 0.2f, h * 0.12f, 3.f);
    Coin(&image, cx + w * 0.24f, cy + 9, w * 0.13f, h * 0.08f, 2.f);
  } else if (p.holds == "hammer") {
    // The handle, round wood lit along its upper side, then the iron head across it.
    Stroke(&image, cx - w * 0.22f + 1, cy + h * 0.3f + 1, cx + w * 0.12f + 1, cy - h * 0.22f + 1, 5.f, kWoodDark * 0.5f);
    Stroke(&image, cx - w * 0.22f, cy + h * 0.3f, cx + w * 0.12f, cy - h * 0.22f, 4.f, kWood);
    Stroke(&image, cx - w * 0.22f - 1, cy + h * 0.3f - 1, cx + w * 0.12f - 1, cy - h * 0.22f - 1, 1.2f, ArtMix(kWood, kBrassLight, 0.5f));
    const float hx = cx + w * 0.12f, hy = cy - h * 0.22f, ux = 0.83f, uy = 0.55f;  // across the handle
    const ArtColour iron = ArtHex(0x6a6e74);
    Stroke(&image, hx - ux * 11 + 1, hy - uy * 11 + 1, hx + ux * 9 + 1, hy + uy * 9 + 1, 7.f, kInk);
    Stroke(&image, hx - ux * 11, hy - uy * 11, hx + ux * 9, hy + uy * 9, 6.f, iron);
    Stroke(&image, hx - ux * 11 - 1, hy - uy * 11 - 1.5f, hx + ux * 9 - 1, hy + uy * 9 - 1.5f, 1.5f, iron * 1.7f);
    BrassDisc(&image, hx, hy, 2.2f);  // the wedge through the head
  } else if (p.holds == "notes") {
    // Two notes, the lower askew, and a paper band round the bundle.
    const ArtColour paper = ArtHex(0xb8d890), ink = ArtHex(0x24502c);
    for (int n = 1; n >= 0; --n) {  // the lower note first
      const float ox = n ? -2.f : 1.f, oy = n ? 2.f : -1.f;
      const int x0 = static_cast<int>(cx - w * 0.32f + ox), x1 = static_cast<int>(cx + w * 0.32f + ox);
      const int y0 = static_cast<int>(cy - h * 0.24f + oy), y1 = static_cast<int>(cy + h * 0.24f + oy);
      for (int y = y0; y <= y1; ++y)
        for (int x = x0; x <= x1; ++x) {
          const int e = std::min({x - x0, y - y0, x1 - x, y1 - y});
          ArtColour c = paper * (n ? 0.8f : 1.f - 0.1f * (y - y0) / std::max(1, y1 - y0));
          if (e == 0) c = ink * 0.7f;
          else if (e == 2 && !n) c = ArtMix(paper, ink, 0.5f);  // the printed border
          image.Put(x, y, c);
        }
      if (!n) {  // the portrait's oval
        for (int y = y0 + 4; y <= y1 - 4; ++y)
          for (int x = x0 + 4; x <= x1 - 4; ++x) {
            const float dx = (x - (x0 + x1) / 2.f) / 6.f, dy = (y - (y0 + y1) / 2.f) / 5.f, d2 = dx * dx + dy * dy;
            if (d2 <= 1.f) image.Put(x, y, d2 > 0.6f ? ink : ArtMix(paper, ink, 0.25f + 0.2f * dy));
          }
      }
    }
    for (int y = static_cast<int>(cy - h * 0.24f) - 2; y <= static_cast<int>(cy + h * 0.24f) + 3; ++y)
      for (int x = static_cast<int>(cx) - 11; x <= static_cast<int>(cx) - 7; ++x)
        image.Put(x, y, ArtHex(0xe8dcb8) * (x == static_cast<int>(cx) - 7 ? 0.7f : 1.f));
  }
  return image;
}

// A signal lamp: a lens in a brass bezel, lit green or dark; round in a
// square, a long bar (a capsule) in a wide piece.
ArtImage PaintLamp(const Piece& p) {
  ArtImage image(p.width, p.height);
  const float r = std::min(p.width, p.height) / 2.f - 0.5f, cy = p.height / 2.f - 0.5f;
  const float x0 = r, x1 = p.width - 1 - r;  // the ends of the lens's middle line
  const ArtColour bezel = ArtMix(ArtHex(0x6a6258), kBrass, 0.5f), glow = ArtHex(0x60ff70), glass = ArtHex(0x2e5a3a);
  for (int y = 0; y < p.height; ++y)
    for (int x = 0; x < p.width; ++x) {
      const float dx = (x - std::clamp(static_cast<float>(x), x0, x1)) / r, dy = (y - cy) / r, d = std::sqrt(dx * dx + dy * dy);
      if (d > 1.f) continue;
      // A thin piece keeps a one-pixel bezel.
      const float rim = std::min(0.34f, 1.2f / r);
      if (d > 1.f - rim) {  // lit on its upper left
        image.Put(x, y, d > 1.f - rim / 3 ? kInk : bezel * (1.f - 0.45f * (dx + dy)));
        continue;
      }
      // The lens: brightest off its middle towards the light, a glint.
      const float spot = ArtClamp01(1.f - std::hypot(dx + 0.2f, dy + 0.2f) / (1.f - rim));
      ArtColour c = p.lit ? ArtMix(glow * 0.55f, ArtMix(glow, ArtHex(0xf0fff0), 0.5f), spot) : glass * (0.8f + 0.5f * spot);
      if (std::hypot(dx + 0.3f, dy + 0.3f) < 0.16f || (dy < -0.2f && p.width > 2 * p.height && x > x0 && x < x1 && (x / 2) % 3 == 0))
        c = ArtMix(c, ArtHex(0xffffff), p.lit ? 0.8f : 0.45f);
      image.Put(x, y, c);
    }
  return image;
}

// A small open wagon seen from the side, its load heaped to `fill`
// quarters; with an unloading rule (`rule` 1..4) signs right of it: an
// arrow down (delivered where demanded), with an arrow on (the rest left
// for transfer), two arrows down (every car unloaded), or a list (by the
// car list).
ArtImage PaintWagon(const Piece& p) {
  ArtImage image(p.width, p.height);
  const int bodyW = p.rule ? std::min(p.width, p.height + 2) : p.width;
  const int wheel = std::max(2, p.height / 5), bottom = p.height - 1 - wheel, top = std::max(1, p.height / 5);
  const ArtColour load = ArtHex(0x6a4a2a), loadLit = ArtHex(0xb08a4a);
  for (int y = top; y <= bottom; ++y)
    for (int x = 0; x < bodyW; ++x) {
      const bool rim = x == 0 || x == bodyW - 1 || y == top || y == bottom;
      // The sides: planks, lit from above.
      ArtColour c = rim ? kBrass * (y == top ? 1.1f : 0.75f) : ArtMix(kWoodDark, kWood, 0.55f - 0.3f * (y - top) / (bottom - top + 1));
      if (!rim && (y - top) % 3 == 0) c = c * 0.75f;
      image.Put(x, y, c);
    }
  // The load shows above the sides as a heap.
  if (p.fill > 0) {
    const float heap = (top + 1) * 1.f, full = p.fill / 4.f;
    for (int x = 1; x < bodyW - 1; ++x) {
      const float u = (x - (bodyW - 1) / 2.f) / ((bodyW - 2) / 2.f);
      const float h = full * (heap + 1.5f) * (1.f - 0.6f * u * u);
      for (int y = static_cast<int>(std::lround(top - h)); y < top; ++y)
        image.Put(x, y, ArtMix(load, loadLit, ArtClamp01(0.6f - 0.5f * u - 0.15f * (y - top + h))));
    }
  }
  for (float wx : {bodyW * 0.25f, bodyW * 0.75f - 1.f}) {
    Disc(&image, wx, static_cast<float>(bottom + 1), static_cast<float>(wheel), kInk);
    Disc(&image, wx - 0.3f, bottom + 0.7f, wheel * 0.45f, kBrassDark);
  }
  if (p.rule) {
    const float x0 = bodyW + 1.f, w = static_cast<float>(p.width) - x0, cy = p.height / 2.f - 0.5f;
    const float s = std::min(w, static_cast<float>(p.height)) * 0.5f;
    switch (p.rule) {
      case 1: Sign(&image, "down", x0 + w / 2, cy, s * 1.4f, kInk, kBrass); break;
      case 2:
        Sign(&image, "down", x0 + w * 0.3f, cy, s * 1.1f, kInk, kBrass);
        Sign(&image, "right", x0 + w * 0.72f, cy, s * 1.0f, kInk, kBrassLight);
        break;
      case 3:
        Sign(&image, "down", x0 + w * 0.28f, cy, s * 1.1f, kInk, kBrass);
        Sign(&image, "down", x0 + w * 0.72f, cy, s * 1.1f, kInk, kBrass);
        break;
      default:
        for (int k = 0; k < 3; ++k) {
          const float y = cy - s * 0.8f + k * s * 0.8f;
          BrassDisc(&image, x0 + 2.f, y, 1.2f);
          Stroke(&image, x0 + 4.5f, y, x0 + w - 2.f, y, 1.4f, kBrass);
        }
        break;
    }
  }
  return image;
}

}  // namespace

namespace {

// The piece in true colour.
ArtImage PaintPiece(const Piece& p) {
  if (p.kind == "panel") return PaintPanel(p);
  if (p.kind == "button" || p.kind == "knob") return PaintPlate(p, false);
  if (p.kind == "pressed") return PaintPlate(p, true);
  if (p.kind == "well") return PaintWell(p);
  if (p.kind == "hollow") return PaintHollow(p);
  if (p.kind == "rim") return PaintRim(p);
  if (p.kind == "tick") return PaintTick(p);
  if (p.kind == "lamp") return PaintLamp(p);
  if (p.kind == "wagon") return PaintWagon(p);
  if (p.kind == "emblem") return CompanyEmblem(p.logo, p.width, p.height);
  if (p.kind == "engine") return PaintEngine(p);
  if (p.kind == "station") return PaintStation(p);
  if (p.kind == "tray") return PaintTray(p);
  // The main view's own pictures and the lists' row texture have sizes of their own.
  if (p.kind == "coin") return RevenueCoin();
  if (p.kind == "runmode") return RunningModeKey(std::min(p.heading, 3));
  if (p.kind == "gauge") return GaugeBlock();
  if (p.kind == "board") return StationBoardFrame();
  if (p.kind == "warning") return TrainWarningSymbol(p.heading);
  if (p.kind == "silver") return SilverCoin();
  if (p.kind == "rows") return ListRowTexture();
  return PaintSmall(p);
}

// Reads the picture word and paints its piece; false with a reason.
bool PaintPictureWord(const std::string& picture, Piece* p, ArtImage* image, std::string* error) {
  if (!ParsePiece(picture, p, error)) return false;
  *image = PaintPiece(*p);
  if (image->width != p->width || image->height != p->height) {
    *error = "'" + picture + "': the piece is " + std::to_string(image->width) + "x" + std::to_string(image->height);
    return false;
  }
  return true;
}

}  // namespace

ArtImage PaintDialogKey(int width, int height, bool pressed) {
  Piece p;
  p.kind = pressed ? "pressed" : "button";
  p.width = std::clamp(width, 1, kMaxSide);
  p.height = std::clamp(height, 1, kMaxSide);
  return PaintPlate(p, pressed);
}

bool PaintDialogImage(const std::string& picture, ArtImage* image, std::string* error) {
  Piece p;
  return PaintPictureWord(picture, &p, image, error);
}

bool PaintDialogArt(const ArtPalette& palette, const std::string& picture, int* width, int* height,
                    std::vector<u8>* values, std::string* error) {
  Piece p;
  ArtImage image;
  if (!PaintPictureWord(picture, &p, &image, error)) return false;
  *width = p.width;
  *height = p.height;
  // Keys are not dithered: a caption's dark strokes stay the only dark
  // pixels on their light face; nor are the small emblems and engines, whose marks stay crisp.
  const bool key =
      p.kind == "button" || p.kind == "pressed" || p.kind == "knob" || p.kind == "emblem" || p.kind == "engine" ||
                   p.kind == "station" || p.kind == "tick" || p.kind == "coin" || p.kind == "runmode" || p.kind == "gauge" ||
                   p.kind == "warning" || p.kind == "silver";
  *values = key ? ArtQuantise(image, palette) : ArtQuantiseDithered(image, palette, p.phase);
  if (p.kind == "board") {  // its wood grained, its dark edge all one colour
    const std::vector<u8> crisp = ArtQuantise(image, palette);
    for (size_t i = 0; i < values->size(); ++i) {
      const ArtColour& c = image.colour[i];
      if (image.cover[i] >= 0.5f && c.r + c.g + c.b < 64) (*values)[i] = crisp[i];
    }
  }
  return true;
}
