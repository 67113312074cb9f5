// Track, roads, rivers and territory borders (see sample_ways.h). Every way
// is a set of centre lines across the cell (straights, curves, stubs), and a
// texel takes its look from its distance to the nearest line and how far
// along that line it lies: ballast, sleepers and rails; asphalt with kerbs;
// water between muddy banks, its ripples moving downstream from frame to
// frame. The pieces a picture shows are read from the game's own tables.
#include "tools/fvntool/sample_ways.h"

#include <algorithm>
#include <cmath>
#include <functional>
#include <set>

#include "world/route_search.h"
#include "world/track_pictures.h"

namespace {

constexpr int kN = kGroundTexels;
constexpr float kPi = 3.14159265f;
constexpr int kTrackImages = 69;         // pictures 0..64, ballast corners 65..68
constexpr int kRiverPictures = 18, kRiverFrames = 5;
constexpr int kRoadPictures = 15;
constexpr int kBorderPictures = 5;

struct Point {
  float x, y;
};
Point operator+(Point a, Point b) { return {a.x + b.x, a.y + b.y}; }
Point operator-(Point a, Point b) { return {a.x - b.x, a.y - b.y}; }
Point operator*(Point a, float k) { return {a.x * k, a.y * k}; }

// Where side d (direction 0 north .. 7 north-west) leaves the cell, and the
// way out through it.
Point SidePoint(int d) {
  static const Point kPoints[8] = {{32, 0}, {64, 0}, {64, 32}, {64, 64}, {32, 64}, {0, 64}, {0, 32}, {0, 0}};
  return kPoints[d & 7];
}
Point SideOut(int d) {
  static const float s = 0.70710678f;
  static const Point kOut[8] = {{0, -1}, {s, -s}, {1, 0}, {s, s}, {0, 1}, {-s, s}, {-1, 0}, {-s, -s}};
  return kOut[d & 7];
}

// A centre line sampled about every half texel.
using Line = std::vector<Point>;

Line Bezier(Point p0, Point p1, Point p2, Point p3) {
  Line line;
  const float length = std::hypot(p3.x - p0.x, p3.y - p0.y) + 8;
  const int n = std::max(8, static_cast<int>(length * 2));
  for (int i = 0; i <= n; ++i) {
    const float t = static_cast<float>(i) / n, a = 1 - t;
    line.push_back(p0 * (a * a * a) + p1 * (3 * a * a * t) + p2 * (3 * a * t * t) + p3 * (t * t * t));
  }
  return line;
}
Line Straight(Point a, Point b) { return Bezier(a, a + (b - a) * (1.f / 3), a + (b - a) * (2.f / 3), b); }
// From side a into the cell and out through side b: straight in and out
// (a long way along a diagonal, so that the curve meets a neighbour's
// straight diagonal track), a smooth bend between.
Line Curve(int a, int b, float pull) {
  auto run = [](int d) { return d % 2 ? 18.f : 4.f; };
  const Point p0 = SidePoint(a), p3 = SidePoint(b);
  const Point q0 = p0 - SideOut(a) * run(a), q3 = p3 - SideOut(b) * run(b);
  Line line = Straight(p0, q0);
  const Line bend = Bezier(q0, q0 - SideOut(a) * pull, q3 - SideOut(b) * pull, q3);
  line.insert(line.end(), bend.begin() + 1, bend.end());
  const Line out = Straight(q3, p3);
  line.insert(line.end(), out.begin() + 1, out.end());
  return line;
}

// The same line moved sideways by `offset` (to the right of its way).
Line Offset(const Line& line, float offset) {
  Line out;
  for (size_t i = 0; i < line.size(); ++i) {
    const Point a = line[i > 0 ? i - 1 : 0], b = line[std::min(i + 1, line.size() - 1)];
    const float dx = b.x - a.x, dy = b.y - a.y, l = std::hypot(dx, dy);
    out.push_back(l > 0 ? line[i] + Point{-dy / l, dx / l} * offset : line[i]);
  }
  return out;
}

// For every texel of an n x n picture, its nearest line: the distance to it
// (signed, to the right of the way positive), how far along it, and which
// line.
struct Nearest {
  int n;
  std::vector<float> distance, along;
  std::vector<int> line;
  explicit Nearest(float far, int side = kN)
      : n(side), distance(static_cast<size_t>(side * side), far), along(distance.size(), 0.f), line(distance.size(), -1) {}
};

// Marks the texels within `reach` of the line's points (taken a texel
// apart) that lie nearer to it than to the lines measured before.
void Measure(const Line& line, int id, float reach, Nearest* out) {
  const int n = out->n;
  std::vector<float> squared(out->distance.size());
  for (size_t i = 0; i < squared.size(); ++i) squared[i] = out->distance[i] * out->distance[i];
  float s = 0, sinceLast = 1;
  for (size_t i = 0; i < line.size(); ++i) {
    if (i > 0) {
      const float step = std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
      s += step;
      sinceLast += step;
      if (sinceLast < 0.9f && i + 1 < line.size()) continue;
    }
    sinceLast = 0;
    const Point a = line[i > 0 ? i - 1 : 0], b = line[std::min(i + 1, line.size() - 1)];
    const float dx = b.x - a.x, dy = b.y - a.y;
    const int u0 = std::max(0, static_cast<int>(line[i].x - reach)), u1 = std::min(n - 1, static_cast<int>(line[i].x + reach));
    const int v0 = std::max(0, static_cast<int>(line[i].y - reach)), v1 = std::min(n - 1, static_cast<int>(line[i].y + reach));
    for (int v = v0; v <= v1; ++v) {
      const float py = v + 0.5f - line[i].y;
      for (int u = u0; u <= u1; ++u) {
        const float px = u + 0.5f - line[i].x;
        const float d2 = px * px + py * py;
        const size_t at = static_cast<size_t>(v * n + u);
        if (d2 >= squared[at]) continue;
        squared[at] = d2;
        const float d = std::sqrt(d2);
        out->distance[at] = px * -dy + py * dx >= 0 ? d : -d;
        out->along[at] = s;
        out->line[at] = id;
      }
    }
  }
}

float Length(const Line& line) {
  float s = 0;
  for (size_t i = 1; i < line.size(); ++i) s += std::hypot(line[i].x - line[i - 1].x, line[i].y - line[i - 1].y);
  return s;
}

// --- Track -------------------------------------------------------------------

struct TrackPlan {
  std::vector<Line> lines;  // centre lines of the tracks (double track: both)
  std::vector<float> ends;  // where a line stops at buffers (its length), else a negative number
};

// The sides of a track picture (0 when it is a corner piece) and the corner mask of a corner piece.
void TrackPictureSides(int image, int* sides, int* corners) {
  *sides = *corners = 0;
  for (int set = 1; set < 256; ++set) {
    const i32 shape = GetJunctionShape(set, false);
    if (shape >= 0 && GetTrackPicture(shape / 4, shape % 4) == image) {
      *sides = set;
      return;
    }
  }
  for (int mask = 1; mask < 16; ++mask) {
    const i32 shape = GetTrackCornerShape(mask);
    if (shape >= 0 && GetTrackPicture(shape / 4, shape % 4) == image) {
      *corners = mask;
      return;
    }
  }
}

// The single-track centre lines of a set of sides: straight through where
// both sides of an axis are there, else a curve to the gentlest partner,
// else a stub ending at buffers in the middle.
void SideLines(int sides, std::vector<Line>* lines, std::vector<float>* ends) {
  std::set<std::pair<int, int>> curves;  // (lower side, higher side), each drawn once
  for (int d = 0; d < 8; ++d) {
    if (!(sides & (1 << d))) continue;
    const int opposite = (d + 4) & 7;
    if (sides & (1 << opposite)) {
      if (d < 4) lines->push_back(Straight(SidePoint(d), SidePoint(opposite))), ends->push_back(-1);
      continue;
    }
    bool joined = false;
    for (int turn = 1; turn <= 2 && !joined; ++turn)
      for (int e : {(opposite + turn) & 7, (opposite - turn) & 7})
        if (sides & (1 << e)) joined = true, curves.insert({std::min(d, e), std::max(d, e)});
    if (!joined) {
      lines->push_back(Straight(SidePoint(d), {32, 32}));
      ends->push_back(Length(lines->back()));
    }
  }
  for (const auto& [a, b] : curves) {
    // A gentle curve bends by an eighth of a turn, a sharp one by a quarter.
    const bool gentle = ((b - a) & 7) == 3 || ((b - a) & 7) == 5;
    lines->push_back(Curve(a, b, gentle ? 18.f : 14.f));
    ends->push_back(-1);
  }
}

// A neighbour's diagonal track through the cell's corner k (0 north-east,
// 1 south-east, 2 south-west, 3 north-west).
Line CornerLine(int k) {
  static const Point kCorner[4] = {{64, 0}, {64, 64}, {0, 64}, {0, 0}};
  const Point along = (k % 2 == 0) ? Point{1, 1} : Point{1, -1};
  return Straight(kCorner[k] - along * 30, kCorner[k] + along * 30);
}

TrackPlan PlanTrack(int image, bool doubleTrack) {
  TrackPlan plan;
  std::vector<Line> lines;
  std::vector<float> ends;
  if (image >= TRACK_BALLAST_FIRST_IMAGE) {
    lines.push_back(CornerLine(image - TRACK_BALLAST_FIRST_IMAGE));
    ends.push_back(-1);
  } else {
    int sides, corners;
    TrackPictureSides(image, &sides, &corners);
    if (sides) SideLines(sides, &lines, &ends);
    for (int k = 0; k < 4; ++k)
      if (corners & (1 << k)) lines.push_back(CornerLine(k)), ends.push_back(-1);
  }
  for (size_t i = 0; i < lines.size(); ++i) {
    if (!doubleTrack) {
      plan.lines.push_back(lines[i]);
      plan.ends.push_back(ends[i]);
      continue;
    }
    for (float side : {-kDoubleTrackOffset, kDoubleTrackOffset}) {
      plan.lines.push_back(Offset(lines[i], side));
      plan.ends.push_back(ends[i] < 0 ? -1 : Length(plan.lines.back()));
    }
  }
  return plan;
}

// The track's colours, the same at every level: warm brown ballast (a road
// is grey asphalt between pale kerbs), dark sleepers, steel rails with a
// polished top.
ArtColour BallastColour(const GroundFields& f, int u, int v, float fade) {
  const float stone = ArtUnit(u, v, 0x7A7C) * 0.5f + f.fine().At(u, v) * 0.5f;
  return ArtMix(ArtHex(0x7C5E42), ArtHex(0xB08E68), stone) * (1.0f - 0.12f * fade);
}
ArtColour SleeperColour(const GroundFields& f, int u, int v) { return ArtMix(ArtHex(0x34241A), ArtHex(0x54392A), f.fine().At(u, v)); }
const u32 kRailTop = 0xDCE0E4, kRailWeb = 0x8C9094, kBufferBeam = 0xC83C2C, kBufferFace = 0xE8E0D8;

// Ballast, sleepers across it, two rails on them; buffers where a line
// ends. Where lines meet, every line's rails lie over every line's sleepers
// and those over all the ballast, so that tracks cross unbroken. A ballast
// corner shows the ballast only, clear where the corner piece's sleepers and
// rails go.
ArtImage TrackPicture(const GroundFields& f, const TrackPlan& plan, bool ballastOnly) {
  std::vector<Nearest> near;
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    near.emplace_back(99.f);
    Measure(plan.lines[i], static_cast<int>(i), 11, &near.back());
  }
  ArtImage out(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const size_t at = static_cast<size_t>(v * kN + u);
      const float rough = (f.fine().At(u * 2, v * 2) - 0.5f) * 1.6f;
      // What each line puts here, the strongest winning: 3 rail, 2 buffer, 1 sleeper, 0 ballast.
      int part = -1;
      float ballastDistance = 99, railSide = 0, sleeperPhase = 0;
      for (size_t i = 0; i < near.size(); ++i) {
        if (near[i].line[at] < 0) continue;
        const float d = near[i].distance[at], ad = std::fabs(d), s = near[i].along[at], end = plan.ends[i];
        if (ad > 9.5f + rough || (end >= 0 && s > end + 6)) continue;
        ballastDistance = std::min(ballastDistance, ad);
        part = std::max(part, 0);
        const bool past = end >= 0 && s > end;
        const float phase = s / 5.33f - std::floor(s / 5.33f);
        if (end >= 0 && s > end - 2.5f && s <= end && ad < 6.5f) {
          if (part < 2) part = 2, sleeperPhase = s - end;
        } else if (std::fabs(ad - kTrackRailOffset) < 0.85f && !past) {
          if (part < 3) part = 3, railSide = (ad - kTrackRailOffset) * (d > 0 ? 1 : -1);
        } else if (ad < 7.2f && phase < 0.42f && !past && part < 1) {
          part = 1, sleeperPhase = phase;
        }
      }
      if (part < 0) continue;
      if (ballastOnly && part > 0) continue;
      ArtColour c = BallastColour(f, u, v, ballastDistance / 10);
      if (part == 2) {
        c = ArtHex(sleeperPhase > -1.2f ? kBufferBeam : kBufferFace);
      } else if (part == 3) {
        // Polished top on the side facing the light, darker web beside it.
        c = ArtHex(railSide < 0 ? kRailTop : kRailWeb);
      } else if (part == 1) {
        c = SleeperColour(f, u, v) * (sleeperPhase < 0.1f ? 0.8f : 1.f);
      }
      out.Put(u, v, c);
    }
  return out;
}

// The same track on level L's picture (64 >> L texels a side), each part
// laid on whole texels so that the rails stay two lines with sleepers
// between them instead of blurring into one pale strip: from the middle of
// a line outward, texels of sleeper (or ballast between sleepers), the
// rail, sleeper ends, ballast. On level 3 the rails take the two texels
// beside the middle and every other texel along the line a sleeper crosses
// them, a ladder of steel and timber on the ballast.
ArtImage CoarseTrackPicture(const GroundFields& f, const TrackPlan& plan, bool ballastOnly, int level) {
  struct Widths {
    float railFrom, railTo, sleeper, ballast;
    bool ladder;  // sleepers over the rails
  };
  static const Widths kWidths[4] = {{}, {1, 2, 3, 4.75f, false}, {1, 2, 2.6f, 3.1f, false}, {0, 1, 1.6f, 1.6f, true}};
  const Widths& w = kWidths[level];
  const int n = kN >> level;
  const float scale = 1.f / static_cast<float>(1 << level);
  std::vector<Nearest> near;
  for (size_t i = 0; i < plan.lines.size(); ++i) {
    Line line;
    for (const Point& p : plan.lines[i]) line.push_back(p * scale);
    near.emplace_back(99.f, n);
    Measure(line, static_cast<int>(i), w.ballast + 2, &near.back());
  }
  ArtImage out(n, n);
  for (int v = 0; v < n; ++v)
    for (int u = 0; u < n; ++u) {
      const size_t at = static_cast<size_t>(v * n + u);
      int part = -1;  // as on level 0
      float ballastDistance = 99;
      for (size_t i = 0; i < near.size(); ++i) {
        if (near[i].line[at] < 0) continue;
        const float ad = std::fabs(near[i].distance[at]), s = near[i].along[at];
        const float end = plan.ends[i] < 0 ? -1 : plan.ends[i] * scale;
        if (ad >= w.ballast || (end >= 0 && s > end + 6 * scale)) continue;
        ballastDistance = std::min(ballastDistance, ad);
        part = std::max(part, 0);
        const bool past = end >= 0 && s > end;
        const bool sleeperRow = s - 2 * std::floor(s / 2) < 1;  // every other texel along the line
        if (end >= 0 && s > end - 1 && s <= end && ad < w.railTo) {
          part = std::max(part, 2);
        } else if (ad >= w.railFrom && ad < w.railTo && !past) {
          part = w.ladder && sleeperRow ? std::max(part, 1) : 3;
        } else if (ad < w.sleeper && sleeperRow && !past) {
          part = std::max(part, 1);
        }
      }
      if (part < 0 || (ballastOnly && part > 0)) continue;
      // Colours from the level-0 texel under this one, so the grain matches.
      const int fu = u << level, fv = v << level;
      ArtColour c = BallastColour(f, fu, fv, ballastDistance / w.ballast);
      if (part == 3) c = ArtMix(ArtHex(kRailTop), ArtHex(kRailWeb), 0.25f);
      else if (part == 2) c = ArtHex(kBufferBeam);
      else if (part == 1) c = SleeperColour(f, fu, fv);
      out.Put(u, v, c);
    }
  return out;
}

// A track picture's levels: the fine one and those redrawn for their size.
std::vector<ArtImage> TrackPictureLevels(const GroundFields& f, int image, bool doubleTrack) {
  const TrackPlan plan = PlanTrack(image, doubleTrack);
  const bool ballastOnly = image >= TRACK_BALLAST_FIRST_IMAGE;
  std::vector<ArtImage> levels = {TrackPicture(f, plan, ballastOnly)};
  for (int level = 1; level <= 3; ++level) levels.push_back(CoarseTrackPicture(f, plan, ballastOnly, level));
  return levels;
}

// --- Roads -------------------------------------------------------------------

// Road pictures (types of the piece table, then variants): 0 straight north
// to south, 1 bend north to east, 2 junction north, east and south, 3
// crossing, 4 end toward the south, 5 the bend as a diagonal (both ends
// linked), 6 and 7 the bend linked at its north or its east end, 8..12
// straights and 13, 14 junctions with their own wear.
ArtImage RoadPicture(const GroundFields& f, int picture) {
  std::vector<Line> lines;
  bool deadEnd = false;
  const Point n = SidePoint(0), e = SidePoint(2), s = SidePoint(4), w = SidePoint(6);
  const float r = 0.70710678f;
  const Point diagonal = {r, r};
  int type = picture;
  if (picture >= 8 && picture <= 12) type = 0;
  if (picture >= 13) type = 2;
  switch (type) {
    case 0: lines.push_back(Straight(n, s)); break;
    case 1: lines.push_back(Bezier(n, n + Point{0, 17.7f}, e - Point{17.7f, 0}, e)); break;
    case 2: lines.push_back(Straight(n, s)); lines.push_back(Straight({32, 32}, e)); break;
    case 3: lines.push_back(Straight(n, s)); lines.push_back(Straight(w, e)); break;
    case 4: lines.push_back(Straight(s, {32, 30})); deadEnd = true; break;
    case 5: lines.push_back(Straight(n, e)); break;
    case 6: lines.push_back(Bezier(n, n + diagonal * 14, e - Point{14, 0}, e)); break;
    default: lines.push_back(Bezier(n, n + Point{0, 14}, e - diagonal * 14, e)); break;
  }
  Nearest near(99);
  for (size_t i = 0; i < lines.size(); ++i) Measure(lines[i], static_cast<int>(i), 14, &near);
  const u32 wear = ArtHash(picture, 0x40AD);
  ArtImage out(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const size_t at = static_cast<size_t>(v * kN + u);
      float d = std::fabs(near.distance[at]);
      if (deadEnd) d = std::min(d, std::hypot(u + 0.5f - 32, v + 0.5f - 30) - 2.f);  // a turning circle
      const float verge = 11.5f + (f.fine().At(u, v) - 0.5f) * 1.2f;
      if (d > verge) continue;
      ArtColour c = ArtMix(ArtHex(0x5E5C5A), ArtHex(0x7A7874), f.fine().At(u * 2, v) * 0.5f + ArtUnit(u, v, wear) * 0.5f);
      c = c * (0.96f + 0.08f * f.medium().At(u + picture * 7, v));
      if (d > verge - 2) c = ArtHex(0xB6B0A2) * (0.9f + 0.15f * f.fine().At(u, v));  // kerb and verge
      // Wear of the variants: a patch, cracks, a drain.
      if (picture >= 8 && ArtUnit(picture, 1) < 0.5f && f.medium().At(u + picture * 13, v) > 0.66f && d < 7) c = c * 0.82f;
      if (picture >= 8 && std::fabs(f.warp().At(u + picture * 5, v * 2) - 0.5f) < 0.012f && d < 8) c = ArtHex(0x3E3C3A);
      out.Put(u, v, c);
    }
  return out;
}

// --- Rivers ------------------------------------------------------------------

// The lines of a river picture, each from where its water comes in to where
// it flows out (types of the river table: 0 north to south, 1 north to
// east, 2 east to north, 3 north and east into south, 4 north and south
// into east, 5 east and south into north, 6 a spring flowing south, 7 a
// mouth flowing north into open water, 8 a mouth flowing north onto land;
// the variants of types 0..2 meander by their own measure).
std::vector<Line> RiverLines(int type, int variant, bool* mouth) {
  std::vector<Line> lines;
  static const float kSway[6] = {0, 3, -3, 5, -5, 2};
  const float sway = kSway[variant % 6];
  *mouth = type == 7;
  switch (type) {
    case 0: lines.push_back(Bezier(SidePoint(0), {32 + sway, 22}, {32 - sway, 42}, SidePoint(4))); break;
    case 1: lines.push_back(Curve(0, 2, 15 + sway * 0.5f)); break;
    case 2: lines.push_back(Curve(2, 0, 15 + sway * 0.5f)); break;
    case 3: lines.push_back(Straight(SidePoint(0), SidePoint(4))); lines.push_back(Curve(2, 4, 15)); break;
    case 4: lines.push_back(Curve(0, 2, 15)); lines.push_back(Curve(4, 2, 15)); break;
    case 5: lines.push_back(Straight(SidePoint(4), SidePoint(0))); lines.push_back(Curve(2, 0, 15)); break;
    case 6: lines.push_back(Straight({32, 30}, SidePoint(4))); break;
    default: lines.push_back(Straight(SidePoint(4), SidePoint(0))); break;
  }
  return lines;
}

// Water between muddy banks; ripples drift downstream a fifth of their
// spacing each frame, so five frames loop.
struct RiverShape {
  int type;
  bool mouth;
  Nearest near{99};
};

RiverShape MeasureRiver(int picture) {
  static const int kVariantOf[kRiverPictures] = {0, 0, 0, 0, 0, 0, 0, 0, 0, 1, 1, 1, 2, 2, 2, 3, 4, 5};
  static const int kTypeOf[kRiverPictures] = {0, 1, 2, 3, 4, 5, 6, 7, 8, 0, 1, 2, 0, 1, 2, 0, 0, 0};
  RiverShape shape;
  shape.type = kTypeOf[picture];
  const std::vector<Line> lines = RiverLines(shape.type, kVariantOf[picture], &shape.mouth);
  for (size_t i = 0; i < lines.size(); ++i) Measure(lines[i], static_cast<int>(i), 14, &shape.near);
  return shape;
}

ArtImage RiverPicture(const GroundFields& f, int picture, const RiverShape& shape, int frame) {
  const int type = shape.type;
  const bool mouth = shape.mouth;
  const Nearest& near = shape.near;
  ArtImage out(kN, kN);
  const float spacing = 10;
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const size_t at = static_cast<size_t>(v * kN + u);
      float d = std::fabs(near.distance[at]);
      if (type == 6) d = std::min(d, std::hypot(u + 0.5f - 32, v + 0.5f - 30) - 3);  // the spring's pool
      float half = 8.5f + (f.warp().At(u + picture * 3, v) - 0.5f) * 3;
      if (mouth) half += std::max(0.f, 40.f - v) * 0.5f;  // widening into the open water
      if (d > half + 2.5f) continue;
      if (d > half) {
        if (mouth && v < 36) continue;  // no banks where it opens out
        out.Put(u, v, ArtMix(ArtHex(0x5E5634), ArtHex(0x7C7046), f.fine().At(u, v)));
        continue;
      }
      const float s = near.along[at];
      ArtColour c = ArtMix(ArtHex(0x2C6488), ArtHex(0x22506E), ArtSmoothStep(0.4f, 1.f, d / half));
      const float ripple = std::sin(2 * kPi * (s - frame * spacing / kRiverFrames) / spacing + near.distance[at] * 0.5f +
                                    f.fine().At(u, v) * 2);
      if (ripple > 0.78f) c = ArtMix(c, ArtHex(0x8CBCD8), (ripple - 0.78f) * 4);
      out.Put(u, v, c);
    }
  return out;
}

// --- Territory borders ---------------------------------------------------------

// A thin dashed line just inside the sides the shape names (0 the
// north-east corner, 1 east, 2 east and south, 3 east, south and west, 4
// every side).
ArtImage BorderPicture(int shape) {
  ArtImage out(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const float x = u + 0.5f, y = v + 0.5f;
      float d = 99, along = 0;
      auto side = [&](float dist, float at) {
        if (dist < d) d = dist, along = at;
      };
      if (shape == 0) {
        side(std::fabs(std::hypot(kN - x, y) - 5), x - y);
      } else {
        side(std::fabs(kN - x - 3), y);
        if (shape >= 2) side(std::fabs(kN - y - 3), x);
        if (shape >= 3) side(std::fabs(x - 3), y);
        if (shape >= 4) side(std::fabs(y - 3), x);
      }
      const float dash = along / 8 - std::floor(along / 8);
      if (d < 0.9f && dash < 0.6f) out.Put(u, v, ArtHex(0xD8384C));
      else if (d < 1.6f && dash < 0.6f) out.Put(u, v, ArtHex(0xF4E8E0));
    }
  return out;
}

}  // namespace

std::vector<TrackLine> TrackPictureLines(int image, bool doubleTrack) {
  std::vector<TrackLine> out;
  for (const Line& line : PlanTrack(image, doubleTrack).lines) {
    TrackLine t;
    for (const Point& p : line) t.points.push_back({p.x, p.y});
    out.push_back(t);
  }
  return out;
}

bool MakeWayEntries(const GroundFields& fields, const std::string& kind, const ArtPalette& palette, int paletteSet,
                    std::vector<ImageEntrySource>* entries, std::string* error) {
  // One picture a job; each writes its own entry.
  auto paint = [&](int count, const std::function<ArtImage(int)>& picture) {
    entries->resize(static_cast<size_t>(count));
    ArtParallel(count, [&](int e) { (*entries)[static_cast<size_t>(e)] = ArtTextureEntry(picture(e), palette, paletteSet); });
  };
  if (kind == "track" || kind == "track-double") {
    entries->resize(kTrackImages);
    ArtParallel(kTrackImages, [&](int image) {
      (*entries)[static_cast<size_t>(image)] =
          ArtTextureEntry(TrackPictureLevels(fields, image, kind == "track-double"), palette, paletteSet);
    });
  } else if (kind == "road") {
    paint(kRoadPictures, [&](int p) { return RoadPicture(fields, p); });
  } else if (kind == "river" || kind == "river-still") {
    const int frames = kind == "river" ? kRiverFrames : 1;
    std::vector<RiverShape> shapes(kRiverPictures);
    ArtParallel(kRiverPictures, [&](int p) { shapes[static_cast<size_t>(p)] = MeasureRiver(p); });
    paint(frames * kRiverPictures, [&](int e) {
      return RiverPicture(fields, e % kRiverPictures, shapes[static_cast<size_t>(e % kRiverPictures)], e / kRiverPictures);
    });
  } else if (kind == "borders") {
    paint(kBorderPictures, [](int shape) { return BorderPicture(shape); });
  } else {
    *error = "unknown terrain bank '" + kind + "'";
    return false;
  }
  return true;
}
