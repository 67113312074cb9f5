// The sketch of a campaign chapter's land (see sample_sketch.h).
#include "tools/fvntool/sample_sketch.h"

#include <algorithm>
#include <cmath>
#include <cstddef>
#include <cstring>
#include <vector>

#include "engine/random.h"
#include "screens/file_list.h"
#include "world/ground_cover.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"

namespace {

constexpr int kSide = HEADER_SKETCH_SIDE;
enum : u8 { EMPTY = 0, INK = 1, WATER = 2, LAND = 3 };

// Where the map lies on the sketch, as the save's own sketch places it:
// `scale` points a cell in 16.16, the map's corner at (left, top).
struct Frame {
  i64 scale = 0;
  int left = 0, top = 0, right = 0, bottom = 0;  // the map's points, right and bottom excluded

  Frame() {
    const i32 w = gMapWidth, h = gMapHeight, m = std::max(w, h);
    scale = (i64{kSide} << 16) / m;
    left = static_cast<int>((scale * ((m - w) / 2)) >> 16);
    top = static_cast<int>((scale * ((m - h) / 2)) >> 16);
    right = std::min(kSide, left + static_cast<int>((scale * w) >> 16));
    bottom = std::min(kSide, top + static_cast<int>((scale * h) >> 16));
  }
  bool Inside(int px, int py) const { return px >= left && py >= top && px < right && py < bottom; }
  // The cell under a point of the map, kept on the map.
  void Cell(int px, int py, i32* x, i32* y) const {
    *x = std::clamp(static_cast<i32>((static_cast<i64>(px - left) << 16) / scale), 0, gMapWidth - 1);
    *y = std::clamp(static_cast<i32>((static_cast<i64>(py - top) << 16) / scale), 0, gMapHeight - 1);
  }
  // A point's middle in cells (fractional).
  float CellX(int px) const { return (px + 0.5f - left) * 65536.f / scale; }
  float CellY(int py) const { return (py + 0.5f - top) * 65536.f / scale; }
  // A cell's middle in points.
  float PointX(float x) const { return left + x * scale / 65536.f; }
  float PointY(float y) const { return top + y * scale / 65536.f; }
};

float VertexHeight(i32 x, i32 y) {
  x = std::clamp(x, 0, gMapWidth);
  y = std::clamp(y, 0, gMapHeight);
  return gHeightGrid[x + y * gVertexWidth].height;
}

// The ground's height at a point of the map in cells, between its corners.
float GroundHeight(float x, float y) {
  const float fx = std::floor(x), fy = std::floor(y), tx = x - fx, ty = y - fy;
  const i32 ix = static_cast<i32>(fx), iy = static_cast<i32>(fy);
  const float top = VertexHeight(ix, iy) * (1 - tx) + VertexHeight(ix + 1, iy) * tx;
  const float bottom = VertexHeight(ix, iy + 1) * (1 - tx) + VertexHeight(ix + 1, iy + 1) * tx;
  return top * (1 - ty) + bottom * ty;
}

// Cover kinds of trees: oaks (1), pines (2), palms, rain forest (8), swamp
// cypress (9) and rubber (11); not scrub, brush, crops or town ground.
bool IsWoodCover(i32 kind) {
  return kind == 1 || kind == 2 || kind == COVER_PALMS || kind == 8 || kind == 9 || kind == 11;
}

class Sketch {
 public:
  explicit Sketch(u8* points) : points_(points) {}

  void Draw() {
    Ground();
    Rivers();
    Relief();
    Woods();
    Coasts();
    Borders();
    Ways();
    Buildings();
    Edge();
  }

 private:
  u8& At(int px, int py) { return points_[py * kSide + px]; }
  void Ink(int px, int py, u8 value = INK) {
    if (frame_.Inside(px, py)) At(px, py) = value;
  }
  const MapCell& CellAt(int px, int py) const {
    i32 x, y;
    frame_.Cell(px, py, &x, &y);
    return *GetMapCell(x, y);
  }

  // Water and land, every point of the map.
  void Ground() {
    for (int py = frame_.top; py < frame_.bottom; ++py)
      for (int px = frame_.left; px < frame_.right; ++px) At(px, py) = IsWaterCell(CellAt(px, py)) ? WATER : LAND;
  }

  // Rivers: a line of water from each river cell to its neighbours (the
  // coasts then ink its banks).
  void Rivers() {
    const auto river = [](const MapCell& c) { return (c.terrain & TERRAIN_RIVER) != 0; };
    Connect(river, WATER, false);
  }

  // The hills: contour lines every kContour units of height, and the
  // slopes turned from the light (which comes from the upper left) hatched
  // along the diagonal, the steeper the closer the lines.
  static constexpr float kContour = 12.f;
  void Relief() {
    const auto level = [&](int px, int py) {
      return static_cast<int>(std::floor(GroundHeight(frame_.CellX(px), frame_.CellY(py)) / kContour));
    };
    for (int py = frame_.top; py < frame_.bottom; ++py)
      for (int px = frame_.left; px < frame_.right; ++px) {
        if (At(px, py) != LAND) continue;
        const int here = level(px, py);
        if ((px + 1 < frame_.right && level(px + 1, py) != here) || (py + 1 < frame_.bottom && level(px, py + 1) != here)) {
          At(px, py) = INK;
          continue;
        }
        const float x = frame_.CellX(px), y = frame_.CellY(py);
        const float fall = (GroundHeight(x + 0.5f, y) - GroundHeight(x - 0.5f, y)) +
                           (GroundHeight(x, y + 0.5f) - GroundHeight(x, y - 0.5f));
        // A cell's height step is a few units: a slope away from the light
        // falls by more than 2 a cell.
        if (fall > -2.5f) continue;
        const int pitch = fall < -9.f ? 3 : 4;
        if ((px + py) % pitch == 0) At(px, py) = INK;
      }
  }

  // Woods: small dots in staggered rows.
  void Woods() {
    for (int py = frame_.top; py < frame_.bottom; ++py)
      for (int px = frame_.left; px < frame_.right; ++px)
        if (At(px, py) == LAND && IsWoodCover(GetCellCoverKind(CellAt(px, py))) && py % 3 == 1 &&
            (px + (py / 3) * 2) % 4 == 0)
          At(px, py) = INK;
  }

  // The coasts and the shores of lakes and rivers: the land's points beside
  // water inked, and a dotted ripple three points out in the water.
  void Coasts() {
    std::vector<u8> kind(static_cast<size_t>(kSide * kSide), EMPTY);
    for (int py = frame_.top; py < frame_.bottom; ++py)
      for (int px = frame_.left; px < frame_.right; ++px)
        kind[static_cast<size_t>(py * kSide + px)] = At(px, py) == WATER ? WATER : LAND;
    const auto is = [&](int px, int py, u8 what) {
      return frame_.Inside(px, py) && kind[static_cast<size_t>(py * kSide + px)] == what;
    };
    const auto beside = [&](int px, int py, int d, u8 what) {
      return is(px - d, py, what) || is(px + d, py, what) || is(px, py - d, what) || is(px, py + d, what);
    };
    for (int py = frame_.top; py < frame_.bottom; ++py)
      for (int px = frame_.left; px < frame_.right; ++px) {
        if (is(px, py, LAND) && beside(px, py, 1, WATER)) At(px, py) = INK;
        else if (is(px, py, WATER) && !beside(px, py, 1, LAND) && !beside(px, py, 2, LAND) && beside(px, py, 3, LAND) &&
                 (px + py) % 2 == 0)
          At(px, py) = INK;
      }
  }

  // Territory borders: a dashed line where the territory changes.
  void Borders() {
    for (int py = frame_.top; py < frame_.bottom; ++py)
      for (int px = frame_.left; px < frame_.right; ++px) {
        const u8 here = CellAt(px, py).territory;
        const bool edge = (px + 1 < frame_.right && CellAt(px + 1, py).territory != here) ||
                          (py + 1 < frame_.bottom && CellAt(px, py + 1).territory != here);
        if (edge && (px + py) % 6 < 4 && At(px, py) != WATER) At(px, py) = INK;
      }
  }

  // A line between two cells' middles, `dotted` leaving every other point.
  void Line(float x0, float y0, float x1, float y1, u8 value, bool dotted) {
    const float ax = frame_.PointX(x0 + 0.5f), ay = frame_.PointY(y0 + 0.5f);
    const float bx = frame_.PointX(x1 + 0.5f), by = frame_.PointY(y1 + 0.5f);
    const int steps = std::max(1, static_cast<int>(std::ceil(std::max(std::fabs(bx - ax), std::fabs(by - ay)))));
    for (int k = 0; k <= steps; ++k) {
      const int px = static_cast<int>(ax + (bx - ax) * k / steps), py = static_cast<int>(ay + (by - ay) * k / steps);
      if (!dotted || (px + py) % 2 == 0) Ink(px, py, value);
    }
  }

  // The cells that carry something joined by lines between their middles,
  // each to its neighbours that carry it too (a lone one a point).
  template <class Carries>
  void Connect(Carries carries, u8 value, bool dotted) {
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        if (!carries(*GetMapCell(x, y))) continue;
        const float fx = static_cast<float>(x), fy = static_cast<float>(y);
        bool alone = true;
        for (int d = 0; d < 8; d += 2) {
          const i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
          if (!IsCellOnMap(nx, ny) || !carries(*GetMapCell(nx, ny))) continue;
          alone = false;
          if (d < 4) Line(fx, fy, static_cast<float>(nx), static_cast<float>(ny), value, dotted);
        }
        if (alone) Line(fx, fy, fx, fy, value, false);
      }
  }

  // Roads dotted and track in ink.
  void Ways() {
    Connect([](const MapCell& c) { return (c.cover & COVER_ROAD) != 0; }, INK, true);
    Connect([](const MapCell& c) { return c.trackPiece != 0; }, INK, false);
  }

  // Every building as a small block: a town shows as a cluster of them.
  void Buildings() {
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        if (!(GetMapCell(x, y)->ground & GROUND_BUILDING)) continue;
        const int px0 = static_cast<int>(frame_.PointX(static_cast<float>(x))), py0 = static_cast<int>(frame_.PointY(static_cast<float>(y)));
        const int px1 = std::max(px0 + 1, static_cast<int>(frame_.PointX(x + 1.f)) - 1);
        const int py1 = std::max(py0 + 1, static_cast<int>(frame_.PointY(y + 1.f)) - 1);
        for (int py = py0; py < py1; ++py)
          for (int px = px0; px < px1; ++px) Ink(px, py);
      }
  }

  // The map's edge.
  void Edge() {
    for (int px = frame_.left; px < frame_.right; ++px) At(px, frame_.top) = At(px, frame_.bottom - 1) = INK;
    for (int py = frame_.top; py < frame_.bottom; ++py) At(frame_.left, py) = At(frame_.right - 1, py) = INK;
  }

  u8* points_;
  Frame frame_;
};

}  // namespace

void DrawLandSketch(u8* points) {
  memset(points, 0, static_cast<size_t>(kSide * kSide));
  if (!gMapCells || !gHeightGrid || gMapWidth < 1 || gMapHeight < 1) return;
  Sketch(points).Draw();
}

bool ReplaceSavedSketch(std::string* bytes) {
  if (bytes->size() < sizeof(ScenarioSettings)) return false;
  u8* data = reinterpret_cast<u8*>(bytes->data());
  if (data[offsetof(ScenarioSettings, previewKind)] != 1) return true;
  DrawLandSketch(data + offsetof(ScenarioSettings, preview));
  memset(data + offsetof(ScenarioSettings, checksum), 0, 4);
  const u32 sum = Checksum32(data, static_cast<i32>(bytes->size()));
  memcpy(data + offsetof(ScenarioSettings, checksum), &sum, 4);
  return true;
}
