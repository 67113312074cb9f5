// The station screen's improvement layers (see sample_station_layers.h).
#include "tools/fvntool/sample_station_layers.h"

#include <algorithm>
#include <cmath>
#include <string>

#include "tools/fvntool/sample_building_art.h"
#include "tools/fvntool/sample_screen_scenes.h"

namespace {

using C = ArtColour;

constexpr float kPi = 3.14159265f;
constexpr float kStorey = 10.5f;
// Seen a little from the right: the fronts turn to the viewer and their
// right sides show in shade.
constexpr float kTurn = -kPi / 4 + 0.2f;
// The station faces the viewer squarely, its platform along the tracks.
constexpr float kSquare = -kPi / 4;

// The two rows things stand on, by their distance below the horizon, and
// the size of a sub-unit on the nearer one.
constexpr int kNearRow = 116, kFarRow = 36;
// The row where a track's ballast is 18 pixels deep (the tracks, wires and
// roads widen in proportion below the horizon).
constexpr float kWayRow = 128;
constexpr float kNearScale = 1.75f;
// A squarely seen point `depth` sub-units before a front lies depth / sqrt 2
// full-scale rows below it.
constexpr float kRowsPerDepth = 0.70710678f;
// The tracks' middles, below the horizon: the first where the station
// scene's track runs before its platform (StationFrontScene; two rows
// lower, which keep the platform's outline off the ballast), the second
// beside it; the roundhouse's turntable, on the far row.
constexpr float kStationTrackDepth = 31;
constexpr int kStationTrackRow = kNearRow + static_cast<int>(kStationTrackDepth * kRowsPerDepth * kNearScale + 0.5f) + 2;
constexpr int kTrackRow[2] = {kStationTrackRow, kStationTrackRow + 35};
constexpr float kRoundhouseX = 940;

struct Canvas {
  ArtImage* image;
  int horizon;
  bool Free(int x, int y) const {
    return x >= 0 && y >= 0 && x < image->width && y < image->height && image->Cover(x, y) == 0;
  }
};

ArtSolid Box(float x0, float x1, float y0, float y1, float z0, float z1, C colour) {
  return BuildingBlock(ArtShape::Box, x0, x1, y0, y1, z0, z1, colour);
}
ArtSolid Upright(ArtShape shape, float x, float y, float z, float r, float height, C colour) {
  return ArtBlock(shape, x, y, z, r, r, height, colour);
}
ArtSolid Textured(ArtSolid s, u32 seed, float mottle) {
  s.texture = seed | 1;
  s.mottle = mottle;
  return s;
}
ArtSolid Banded(ArtSolid s, float stripe, float share, C colour) {
  s.stripe = stripe, s.stripeShare = share, s.stripeColour = colour;
  return s;
}
// A wall of rows of windows, `storey` apart.
ArtSolid Windowed(ArtSolid s, float pitch) { return Paned(s, 3.5f, 5, kStorey, pitch, 0.45f); }
// A door in the front (y = 0) at x.
void Door(ArtScene* s, float x, float width, float height, C colour = ArtHex(0x3A2418)) {
  s->Add(Box(x - width / 2, x + width / 2, -0.4f, 0.5f, 0, height, colour));
}

// ---- The buildings, each in its own frame: x along its front, the front
// at y = 0 facing +y, standing on z = 0 ----

void Restaurant(ArtScene* s, bool big, bool modern) {
  const float w = big ? 50 : 36, d = big ? 28 : 22, h = (big ? 2 : 1) * kStorey + 3;
  const C walls = modern ? ArtHex(0xD8D4C8) : ArtHex(0xE8D49C), trim = modern ? ArtHex(0x3A5A7A) : ArtHex(0x6A3A24);
  s->Add(Textured(Windowed(Box(-w / 2, w / 2, -d, 0, 0, h, walls), 7), 0x4e57, 0.15f));
  if (modern) s->Add(Box(-w / 2 - 0.6f, w / 2 + 0.6f, -d - 0.6f, 0.6f, h, h + 1.6f, trim));
  else s->Add(PitchedRoof(-w / 2, w / 2, -d, 0, h, d * 0.38f, 0, ArtHex(0x8A3A2A)));
  // A striped awning along the front and the name board over the door.
  s->Add(Banded(Box(-w / 2 + 2, w / 2 - 2, 0, 5, 8.5f, 9.5f, ArtHex(0xC83A2A)), 4, 0.5f, ArtHex(0xF4EEE0)));
  s->Add(Box(-9, 9, 0.2f, 1, h - 5.5f, h - 1, trim));
  Door(s, 0, 5, 8);
  if (big) s->Add(Box(w / 2 - 8, w / 2 - 4, -d / 2 - 2, -d / 2 + 2, h, h + 14, ArtHex(0x8A4A38)));
}

void Saloon(ArtScene* s) {
  const C boards = ArtHex(0x9A6A3A);
  s->Add(Textured(Box(-15, 15, -26, -2, 0, 16, boards * 0.9f), 0x5a10, 0.2f));
  s->Add(PitchedRoof(-15, 15, -26, -2, 16, 7, 1, ArtHex(0x5A4A3A)));
  // The tall false front with its cornice, and a board across it.
  s->Add(Textured(Banded(Box(-17, 17, -2, 0, 0, 27, boards), 2, 0.12f, boards * 0.7f), 0x5a11, 0.15f));
  s->Add(Box(-18, 18, -2.5f, 0.8f, 27, 28.5f, ArtHex(0x6A4424)));
  s->Add(Box(-12, 12, 0, 0.6f, 19, 24.5f, ArtHex(0xE8D8A0)));
  // The porch: posts and a roof over the boardwalk.
  s->Add(Box(-18, 18, 0, 8, 0, 1.2f, ArtHex(0x7A5A38)));
  for (float x : {-16.f, -5.5f, 5.5f, 16.f}) s->Add(Upright(ArtShape::Cylinder, x, 7, 1.2f, 0.6f, 10.5f, ArtHex(0x6A4424)));
  s->Add(Box(-18, 18, -0.5f, 8.5f, 11.5f, 12.5f, ArtHex(0x6A5A4A)));
  Door(s, 0, 6, 8, ArtHex(0x4A2A18));
  s->Add(Windowed(Box(-15, -6, -0.1f, 0.3f, 0, 14, boards), 5));
  s->Add(Windowed(Box(6, 15, -0.1f, 0.3f, 0, 14, boards), 5));
}

void PostOffice(ArtScene* s) {
  const C brick = ArtHex(0xA4503A);
  const float h = 2 * kStorey + 3;
  s->Add(Textured(Windowed(Box(-18, 18, -24, 0, 0, h, brick), 6), 0x9057, 0.18f));
  s->Add(PitchedRoof(-18, 18, -24, 0, h, 9, 0, ArtHex(0x4A5058)));
  s->Add(Box(-8, 8, 0, 0.6f, 9.5f, 13.5f, ArtHex(0x2E4A8A)));  // the board in the post's blue
  Door(s, 0, 5, 8.5f);
  // A flag on its pole at the corner.
  s->Add(Upright(ArtShape::Cylinder, 21, -2, 0, 0.5f, 40, ArtHex(0xD0D0C8)));
  s->Add(Banded(Box(21.5f, 31, -2.3f, -1.7f, 32, 38.5f, ArtHex(0xB02A2A)), 3, 0.5f, ArtHex(0xF0F0F0)));
}

void CustomsHouse(ArtScene* s) {
  const C stone = ArtHex(0xD8D0B8);
  const float h = 2 * kStorey + 4;
  s->Add(Textured(Windowed(Box(-17, 17, -26, -3, 0, h, stone), 6), 0xc057, 0.12f));
  s->Add(PitchedRoof(-17, 17, -26, -3, h, 7, 0, ArtHex(0x5E7A6A)));
  // The portico: steps, four columns, the beam and the pediment over them.
  s->Add(Box(-12, 12, -3, 4, 0, 1.5f, stone * 0.85f));
  for (float x : {-9.f, -3.f, 3.f, 9.f}) s->Add(Upright(ArtShape::Cylinder, x, 2, 1.5f, 1.3f, 15, ArtHex(0xF0ECE0)));
  s->Add(Box(-12, 12, -3, 4, 16.5f, 19, stone));
  ArtSolid pediment = BuildingBlock(ArtShape::Prism, -12, 12, -3, 4, 19, 25, stone * 0.95f);
  pediment.axis = 1;
  s->Add(pediment);
  Door(s, 0, 5, 11);
}

// The sanding tower: a tall boarded tower with the dry-sand bin at its top
// and the spout hanging out over the track.
void SandTower(ArtScene* s) {
  const C boards = ArtHex(0x6E7A5E);
  s->Add(Textured(Banded(Box(-5, 5, -14, -4, 0, 42, boards), 2.2f, 0.12f, boards * 0.7f), 0x5a7d, 0.2f));
  s->Add(PitchedRoof(-5, 5, -14, -4, 42, 5, 0, ArtHex(0x4A3A30)));
  s->Add(Box(-6, 6, -15, -3, 30, 34, boards * 1.1f));  // the bin's band
  // The spout: an arm out over the track and the pipe hanging from it.
  s->Add(Box(-0.8f, 0.8f, -4, 12, 32, 33.6f, ArtHex(0x2E2E30)));
  s->Add(Box(-0.7f, 0.7f, 10.6f, 12, 20, 32, ArtHex(0x2E2E30)));
}

void WaterTower(ArtScene* s) {
  const C iron = ArtHex(0x3A3A3C);
  for (float x : {-7.f, 7.f})
    for (float y : {-17.f, -3.f}) s->Add(Upright(ArtShape::Cylinder, x, y, 0, 0.9f, 27, iron));
  s->Add(Box(-7, 7, -17.4f, -16.6f, 12, 13, iron));
  s->Add(Box(-7, 7, -3.4f, -2.6f, 12, 13, iron));
  // The wooden tank with its iron hoops, its roof and the swinging spout.
  s->Add(Textured(Banded(Upright(ArtShape::Cylinder, 0, -10, 27, 10.5f, 17, ArtHex(0x8A5A30)), 2.2f, 0.18f, ArtHex(0x6A4222)),
                  0x7a7e, 0.15f));
  for (float z : {29.5f, 35.5f, 41.f}) s->Add(Upright(ArtShape::Cylinder, 0, -10, z, 10.8f, 0.8f, iron));
  s->Add(ArtBlock(ArtShape::Cone, 0, -10, 44, 11.5f, 11.5f, 7, ArtHex(0x4A4A50)));
  s->Add(Box(-0.9f, 0.9f, -1, 9, 31, 32.8f, iron));
  s->Add(Box(-0.9f, 0.9f, 8, 9.8f, 24, 32, iron));
}

void Turntable(ArtScene* s) {
  s->Add(Upright(ArtShape::Cylinder, 0, 0, 0, 24, 1.2f, ArtHex(0xA09A8A)));
  s->Add(Textured(Upright(ArtShape::Cylinder, 0, 0, 0, 22, 1.4f, ArtHex(0x4A4640)), 0x7777, 0.3f));
  s->Add(Banded(Box(-23, 23, -3.2f, 3.2f, 1.4f, 3.2f, ArtHex(0x4A3422)), 2.5f, 0.4f, ArtHex(0x2A1C12)));
  for (float y : {-1.5f, 1.5f}) s->Add(Box(-23, 23, y - 0.3f, y + 0.3f, 3.2f, 3.8f, ArtHex(0xB8B8C0)));
  s->Add(Upright(ArtShape::Cylinder, 0, 0, 3.2f, 2, 2, ArtHex(0x3A3A3C)));
}

void Hotel(ArtScene* s, bool large) {
  const float w = large ? 52 : 36, d = large ? 30 : 24, storeys = large ? 4 : 3, h = storeys * kStorey + 3;
  const C walls = large ? ArtHex(0xB86A4A) : ArtHex(0xE4D090);
  s->Add(Textured(Windowed(Box(-w / 2, w / 2, -d, 0, 0, h, walls), 6), 0x4073, 0.15f));
  s->Add(Box(-w / 2 - 0.6f, w / 2 + 0.6f, -d - 0.6f, 0.6f, h - 1.6f, h, ArtHex(0xE8E0C8)));
  s->Add(PitchedRoof(-w / 2, w / 2, -d, 0, h, large ? 12 : 9, 0, ArtHex(0x3E4650)));
  for (float x : {-w / 2 + 6, w / 2 - 6}) s->Add(Box(x - 2, x + 2, -d / 2 - 2, -d / 2 + 2, h, h + 15, ArtHex(0x8A4A38)));
  s->Add(Box(-8, 8, 0, 6, 9.5f, 10.5f, ArtHex(0x2E5A3A)));  // the canopy over the entrance
  for (float x : {-7.f, 7.f}) s->Add(Upright(ArtShape::Cylinder, x, 5.5f, 0, 0.5f, 9.5f, ArtHex(0xE8E0C8)));
  Door(s, 0, 6, 8.5f);
}

void LiquidTanks(ArtScene* s) {
  const C steel = ArtHex(0xA8ACB0);
  for (float x : {-10.f, 10.f}) {
    s->Add(Textured(Banded(Upright(ArtShape::Cylinder, x, -10, 0, 8.5f, 22, steel), 5.5f, 0.08f, steel * 0.75f), 0x1a7, 0.1f));
    s->Add(ArtBlock(ArtShape::Cone, x, -10, 22, 8.5f, 8.5f, 3.5f, steel * 0.9f));
    s->Add(Box(x + 6.5f, x + 7.5f, -3.5f, -2.5f, 0, 22, ArtHex(0x3A3A3C)));  // a ladder
  }
  s->Add(Box(-18, 18, -1, 1, 2, 4, ArtHex(0x3A3A3C)));  // the pipe to the loading arm
  s->Add(Box(16, 18, -1, 1, 2, 14, ArtHex(0x3A3A3C)));
}

void ColdStorage(ArtScene* s) {
  const C white = ArtHex(0xECECE4);
  s->Add(Textured(Paned(Box(-20, 20, -26, 0, 0, 17, white), 11, 3, 20, 10, 0.3f), 0xce1d, 0.08f));
  s->Add(PitchedRoof(-20, 20, -26, 0, 17, 6, 0, ArtHex(0x6A7A8A)));
  s->Add(Box(-3, 3, -16, -10, 22, 26, white * 0.95f));  // the vent on the ridge
  s->Add(PitchedRoof(-3, 3, -16, -10, 26, 2.5f, 0, ArtHex(0x6A7A8A)));
  s->Add(Box(-20, 20, 0, 5, 0, 4, ArtHex(0x8A8A84)));  // the loading dock
  Door(s, -9, 7, 12, ArtHex(0x5A6A78));
  Door(s, 9, 7, 12, ArtHex(0x5A6A78));
}

void GrainElevator(ArtScene* s) {
  const C wood = ArtHex(0xB8A070), concrete = ArtHex(0xCCC4AC);
  s->Add(Textured(Banded(Box(-20, -6, -18, -4, 0, 46, wood), 3, 0.1f, wood * 0.8f), 0x9a1, 0.15f));
  s->Add(PitchedRoof(-20, -6, -18, -4, 46, 6, 1, ArtHex(0x6A5040)));
  for (float x : {4.f, 18.f}) {
    s->Add(Textured(Upright(ArtShape::Cylinder, x, -11, 0, 7, 36, concrete), 0x9a2, 0.1f));
    s->Add(ArtBlock(ArtShape::Cone, x, -11, 36, 7, 7, 4, concrete * 0.85f));
  }
  s->Add(Box(-6, 18, -12, -10, 40, 42, ArtHex(0x6A5040)));  // the conveyor to the bins
  Door(s, -13, 5, 8);
}

void Warehouse(ArtScene* s) {
  const C brick = ArtHex(0x9A5A3A);
  s->Add(Textured(Paned(Box(-34, 34, -30, 0, 0, 20, brick), 14, 3.5f, 20, 8, 0.5f), 0x3a4e, 0.18f));
  s->Add(PitchedRoof(-34, 34, -30, 0, 20, 10, 0, ArtHex(0x5A5A5C)));
  s->Add(Box(-34, 34, 0, 6, 0, 4, ArtHex(0x8A8A84)));  // the loading dock
  for (float x : {-20.f, 0.f, 20.f}) Door(s, x, 10, 13, ArtHex(0x4A3222));
}

void EngineShop(ArtScene* s) {
  const C brick = ArtHex(0x8A4A34);
  s->Add(Textured(Paned(Box(-24, 24, -40, 0, 0, 28, brick), 22, 4, 28, 7, 0.5f), 0xe9a, 0.18f));
  s->Add(PitchedRoof(-24, 24, -40, 0, 28, 8, 1, ArtHex(0x4A4A4E)));
  s->Add(Box(-5, 5, -40, 0, 32, 37, brick * 0.95f));  // the lantern along the ridge
  s->Add(PitchedRoof(-5, 5, -40, 0, 37, 3, 1, ArtHex(0x4A4A4E)));
  for (float x : {-11.f, 11.f}) Door(s, x, 14, 21, ArtHex(0x2A2A2C));
  s->Add(Upright(ArtShape::Cylinder, 19, -34, 0, 2.4f, 58, ArtHex(0x6A3A2A)));
}

// The roundhouse: its stalls in a fan around the turntable in front of it,
// their doors to the table.
void Roundhouse(ArtScene* s) {
  const C brick = ArtHex(0x9A4A32);
  for (int k = 0; k < 5; ++k) {
    const float a = -kPi / 2 + (k - 2) * 0.36f;
    ArtScene stall;
    stall.Add(Textured(Paned(Box(0, 30, -7.5f, 7.5f, 0, 15, brick), 4, 4, 15, 8, 0.4f), 0x7011 + k, 0.18f));
    stall.Add(PitchedRoof(0, 30, -7.5f, 7.5f, 15, 4.5f, 0, ArtHex(0x4E4A48)));
    stall.Add(Box(-0.5f, 0.4f, -5, 5, 0, 12.5f, ArtHex(0x2A2A2C)));  // the door to the table
    s->Merge(stall.Placed({28 * std::cos(a), 28 * std::sin(a), -a}));
  }
}

// The station's poles by its front: a telephone pole (two arms) or a telegraph pole (one).
void Pole(ArtScene* s, bool telephone) {
  const C wood = ArtHex(0x6A4A2A);
  s->Add(Textured(Upright(ArtShape::Cylinder, 0, 0, 0, 1.1f, 46, wood), 0x901e, 0.2f));
  for (int arm = 0; arm < (telephone ? 2 : 1); ++arm) {
    const float z = 42 - 6 * arm;
    s->Add(Box(-8, 8, -0.7f, 0.7f, z, z + 1.4f, wood));
    for (float x : {-7.f, -3.f, 3.f, 7.f}) s->Add(ArtBlock(ArtShape::Sphere, x, 0, z + 1.4f, 0.7f, 0.7f, 1.6f, ArtHex(0xE8ECF0)));
  }
}

// ---- Drawing on the layer ----

// A scene standing on the ground at (x, row below the horizon), `scale`
// pixels a sub-unit, turned by `turn`; with `shadow`, its shadow falls on
// the ground as a dither.
void Stand(Canvas& c, const ArtScene& model, float x, int row, float scale, bool shadow = true, float turn = kTurn) {
  const ArtScene scene = model.Placed({0, 0, turn}).Scaled(scale);
  const int base = c.horizon + row;
  int ax = 0, ay = 0;
  const ArtImage drawn = scene.Draw(0, &ax, &ay);
  for (int py = 0; py < drawn.height; ++py)
    for (int px = 0; px < drawn.width; ++px) {
      const float cover = drawn.cover[static_cast<size_t>(py * drawn.width + px)];
      const int sx = static_cast<int>(x) + px - ax, sy = base + py - ay;
      if (cover >= 0.5f && c.Free(sx, sy)) c.image->Put(sx, sy, drawn.colour[static_cast<size_t>(py * drawn.width + px)]);
    }
  if (!shadow) return;
  const ArtPicture cast = scene.Shadow(0);
  for (int py = 0; py < cast.image.height; ++py)
    for (int px = 0; px < cast.image.width; ++px) {
      const int sx = static_cast<int>(x) + px - cast.anchorX, sy = base + py - cast.anchorY;
      if (cast.image.cover[static_cast<size_t>(py * cast.image.width + px)] >= 0.5f && ((sx + sy) & 1) == 0 && c.Free(sx, sy))
        c.image->Put(sx, sy, ArtHex(0x141a10));
    }
}

// The size of a sub-unit on a row below the horizon.
float ScaleAt(int row) { return kNearScale * static_cast<float>(row) / kNearRow; }

void Near(Canvas& c, const ArtScene& model, float x) { Stand(c, model, x, kNearRow, ScaleAt(kNearRow)); }
void Far(Canvas& c, const ArtScene& model, float x) { Stand(c, model, x, kFarRow, ScaleAt(kFarRow)); }

void Fill(Canvas& c, int x, int y, C colour) {
  if (c.Free(x, y)) c.image->Put(x, y, colour);
}

// A line `width` pixels thick.
void Wire(Canvas& c, float x0, float y0, float x1, float y1, float width, C colour) {
  const float len = std::max(1.f, std::hypot(x1 - x0, y1 - y0));
  for (float t = 0; t <= len; t += 0.5f) {
    const float x = x0 + (x1 - x0) * t / len, y = y0 + (y1 - y0) * t / len;
    for (int dy = 0; dy < static_cast<int>(std::ceil(width)); ++dy) Fill(c, static_cast<int>(x), static_cast<int>(y) + dy, colour);
  }
}

// A wire hanging between two points, sagging `sag` pixels in the middle.
void Sagging(Canvas& c, float x0, float y0, float x1, float y1, float sag, C colour) {
  const int steps = static_cast<int>(std::fabs(x1 - x0)) + 1;
  for (int k = 0; k <= steps; ++k) {
    const float t = static_cast<float>(k) / steps;
    Fill(c, static_cast<int>(x0 + (x1 - x0) * t), static_cast<int>(y0 + (y1 - y0) * t + sag * 4 * t * (1 - t)), colour);
  }
}

// A track across the picture: ballast, sleepers and two rails, at the size
// `s` its row gives it (1 on kWayRow).
void Track(Canvas& c, int row, float s) {
  const int mid = c.horizon + row;
  const int half = static_cast<int>(9 * s), sleeper = std::max(2, static_cast<int>(3 * s)), pitch = static_cast<int>(12 * s);
  const ArtField grit(0xba11a57, 128, 32, 3, 0.6f);
  const int farRail = mid - static_cast<int>(3 * s), nearRail = mid + static_cast<int>(4 * s);
  for (int y = mid - half; y <= mid + half; ++y)
    for (int x = 0; x < c.image->width; ++x) {
      const float edge = static_cast<float>(std::abs(y - mid)) / half;
      C col = ArtHex(0x8A8478) * (0.75f + 0.45f * grit.At(x, y * 3) - 0.25f * edge * edge);
      // The sleepers lean a little, as seen from the left of the middle.
      const int lean = (y - mid) / 4;
      const bool onSleeper = ((x + lean) % pitch + pitch) % pitch < sleeper && y > farRail - s * 3 && y < nearRail + s * 3;
      if (onSleeper) col = ArtMix(col, ArtHex(0x5A4030) * (0.8f + 0.3f * grit.At(x * 2, y)), 0.75f);
      Fill(c, x, y, col);
    }
  for (int rail : {farRail, nearRail})
    for (int x = 0; x < c.image->width; ++x) {
      Fill(c, x, rail - 1, ArtHex(0xD8DCE0));
      Fill(c, x, rail, ArtHex(0x6A6460));
      if (s > 1.2f) Fill(c, x, rail + 1, ArtHex(0x3A3430));
    }
}

// The wires over a track: masts behind it, their arms and the hanging
// wires over its middle.
void Catenary(Canvas& c, int row, int firstMast) {
  const int mid = c.horizon + row;
  const float s = static_cast<float>(row) / kWayRow;
  const int foot = mid - static_cast<int>(9 * s), top = mid - static_cast<int>(62 * s), wire = mid - static_cast<int>(50 * s);
  const int pitch = static_cast<int>(150 * s), width = std::max(3, static_cast<int>(3 * s));
  for (int x = firstMast; x < c.image->width + pitch; x += pitch) {
    Sagging(c, static_cast<float>(x), static_cast<float>(top + 3), static_cast<float>(x + pitch), static_cast<float>(top + 3), 10 * s, ArtHex(0x2A2A2C));
    Sagging(c, static_cast<float>(x), static_cast<float>(wire), static_cast<float>(x + pitch), static_cast<float>(wire), 1, ArtHex(0x3A3430));
    for (int k = 1; k < 5; ++k) {  // the droppers
      const float t = k / 5.f, dx = x + pitch * t, sag = 10 * s * 4 * t * (1 - t);
      Wire(c, dx, top + 3 + sag, dx, static_cast<float>(wire), 1, ArtHex(0x4A4A4C));
    }
    for (int y = top; y < foot; ++y)
      for (int k = 0; k < width; ++k) Fill(c, x + k, y, ArtHex(0x5A6068) * (1.2f - 0.5f * k / width));
    Wire(c, static_cast<float>(x), static_cast<float>(top + 2), static_cast<float>(x + 20 * s), static_cast<float>(top + 2), 2, ArtHex(0x4A5058));
  }
}

// A dirt road on a row below the horizon from x0 to x1, its ruts darker.
void Road(Canvas& c, int row, int x0, int x1) {
  const int mid = c.horizon + row;
  const float s = static_cast<float>(row) / kWayRow;
  const int half = static_cast<int>(10 * s);
  const ArtField dirt(0x70ad, 128, 16, 3, 0.6f);
  for (int y = mid - half; y <= mid + half; ++y)
    for (int x = x0; x < x1; ++x) {
      const int from = y - mid;
      const bool rut = std::abs(std::abs(from) - half / 2) < std::max(1.f, s);
      // Its edges are ragged where the grass grows in.
      const float edge = static_cast<float>(std::abs(from)) / half;
      const float end = ArtClamp01(1.f - (x1 - x) / 24.f);  // and where it ends in the grass
      if (ArtUnit(static_cast<u32>(x), static_cast<u32>(y), 0x70ad) < std::max((edge - 0.8f) * 4.f, end)) continue;
      Fill(c, x, y, ArtHex(0xA89468) * ((rut ? 0.7f : 1.f) * (0.78f + 0.4f * dirt.At(x, y * 2))));
    }
}

// Birds in the sky: small dark wings.
void Birds(Canvas& c) {
  const float kBirds[][2] = {{120, -190}, {148, -176}, {170, -198}, {420, -150}, {446, -160}};
  for (const auto& b : kBirds) {
    const float x = b[0], y = static_cast<float>(c.horizon) + b[1];
    Wire(c, x - 6, y - 3, x, y, 1.5f, ArtHex(0x2A2A2A));
    Wire(c, x, y, x + 6, y - 3, 1.5f, ArtHex(0x2A2A2A));
  }
}

// Trees along the horizon behind the station, where nothing the screen
// draws before them rises so high.
void Treeline(Canvas& c) {
  for (int k = 0; k < 14; ++k) {
    const float x = 272.f + k * 36.f + 12.f * ArtUnit(k, 0x7ee);
    const ArtScene tree = CoverScene(k % 3 == 0 ? "trepine" : "treoak_", k);
    Stand(c, tree, x, 1 + static_cast<int>(3 * ArtUnit(k, 0x7ef)), 0.55f, false);
  }
}

// The model of the building or equipment of bit `bit` in the style letter,
// in its own frame; empty for the bits drawn as ways, wires and trees.
ArtScene ImprovementModel(int bit, char letter) {
  ArtScene s;
  const int style = static_cast<int>(std::string("VCMTBK").find(letter));
  switch (bit) {
    case 0: case 1: case 2: return StationFrontScene(bit, style < 0 ? 0 : style);
    case 3: case 4: Pole(&s, bit == 3); break;
    case 5: case 6: Restaurant(&s, bit == 6, letter == 'M'); break;
    case 7: Saloon(&s); break;
    case 8: PostOffice(&s); break;
    case 9: CustomsHouse(&s); break;
    case 10: SandTower(&s); break;
    case 11: WaterTower(&s); break;
    case 12: Turntable(&s); break;
    case 15: case 16: Hotel(&s, bit == 15); break;
    case 17: LiquidTanks(&s); break;
    case 18: ColdStorage(&s); break;
    case 19: GrainElevator(&s); break;
    case 20: Warehouse(&s); break;
    case 21: Roundhouse(&s); break;
    case 22: EngineShop(&s); break;
    default: break;
  }
  return s;
}

// A line of poles running away to the left from the right foreground, the
// wires hanging from pole to pole; `front` the foot of the first, below the
// horizon.
void PoleLine(Canvas& c, bool telephone, int front, float scale) {
  ArtScene pole;
  Pole(&pole, telephone);
  constexpr float kAway = 0.6f, kPoleTop = 42 * 1.2247f;
  const float vanishX = c.image->width * 0.06f, x0 = c.image->width * 0.8f;
  float tops[5][2];
  for (int k = 0; k < 5; ++k) {
    const float f = std::pow(kAway, static_cast<float>(k));
    const float x = vanishX + (x0 - vanishX) * f;
    const int row = static_cast<int>(front * f);
    Stand(c, pole, x, row, scale * f);
    tops[k][0] = x, tops[k][1] = c.horizon + row - kPoleTop * scale * f;
  }
  const int wires = telephone ? 4 : 2;
  for (int k = 0; k < 5; ++k)
    for (int w = 0; w < wires; ++w) {
      const float f = std::pow(kAway, static_cast<float>(k)), spread = (w % 2 ? 5.f : -5.f) * scale * f;
      const float drop = (2 + 6.f * (w / 2)) * 1.2247f * scale * f;
      // From this pole back to the next, or from the picture's right edge to the first.
      const float fromX = k == 0 ? static_cast<float>(c.image->width) : tops[k - 1][0] + spread / kAway;
      const float fromY = k == 0 ? tops[0][1] + drop - 12 * scale : tops[k - 1][1] + drop / kAway;
      Sagging(c, tops[k][0] + spread, tops[k][1] + drop, fromX, fromY, 6 * scale * f, ArtHex(0x2A2A2C));
    }
}

}  // namespace

ArtImage StationLayerPicture(int bit, char letter, int width, int height, int horizon) {
  ArtImage image(width, height);
  Canvas c{&image, horizon};
  const ArtScene s = ImprovementModel(bit, letter);
  switch (bit) {
    case 0: case 1: case 2: Stand(c, s, 470, kNearRow, ScaleAt(kNearRow), true, kSquare); break;
    case 3: case 4: {
      Near(c, s, 282);
      // The wires run to the left along the station's front.
      const float top = horizon + kNearRow - 42 * 1.2247f * kNearScale;
      for (int k = 0; k < (bit == 3 ? 4 : 2); ++k)
        Sagging(c, 14, top + 6 + 5 * k, 270, top + 3 + 4 * (k / 2) * 6.f * 1.2247f, 14, ArtHex(0x2A2A2C));
      break;
    }
    case 5: case 6: Near(c, s, 88); break;
    case 7: Near(c, s, 210); break;
    case 8: Near(c, s, 858); break;
    case 9: Near(c, s, 960); break;
    case 10: Near(c, s, 790); break;
    case 11: Near(c, s, 728); break;
    case 12: Far(c, s, kRoundhouseX); break;
    case 13: case 14: {
      const int row = kTrackRow[bit == 14 ? 0 : 1];
      Track(c, row, static_cast<float>(row) / kWayRow);
      break;
    }
    case 15: case 16: Far(c, s, 40); break;
    case 17: Far(c, s, 150); break;
    case 18: Far(c, s, 188); break;
    case 19: Far(c, s, 228); break;
    case 20: Far(c, s, 96); break;
    case 21: Far(c, s, kRoundhouseX); break;
    case 22: Far(c, s, 836); break;
    case 23: case 24: Catenary(c, kTrackRow[bit - 23], bit == 23 ? 40 : 110); break;
    case 25: {  // the wire on to the roundhouse's table
      const float y = static_cast<float>(horizon + kFarRow) - 30.f;
      Sagging(c, kRoundhouseX - 240, static_cast<float>(horizon + kTrackRow[0]) - 80.f, kRoundhouseX - 20, y, 12, ArtHex(0x2A2A2C));
      Wire(c, kRoundhouseX - 22, y, kRoundhouseX - 22, static_cast<float>(horizon + kFarRow) + 2, 2, ArtHex(0x5A6068));
      break;
    }
    case 26: Road(c, kNearRow + 10, 0, width); break;
    case 27: Road(c, kFarRow + 8, 0, 320); break;
    case 28: Treeline(c); break;
    default: Birds(c); break;
  }
  return image;
}

ArtImage StationImprovementOffer(const GroundFields& fields, int bit, int width, int height) {
  // What serves the trains stands by the track, which runs before it.
  const bool byTrack = bit <= 2 || (bit >= 9 && bit <= 11) || (bit >= 17 && bit <= 20);
  const int horizon = height * 2 / 5;
  ArtImage image = StationLandscape(fields, bit == 7 ? 0 : 8, width, height, horizon, 0);
  ArtImage layer(width, height);
  Canvas c{&layer, horizon};
  const float trackScale = height / 180.f;
  const int foot = height - (byTrack ? static_cast<int>(25 * trackScale) : height / 12);
  const int trackRow = height - static_cast<int>(14 * trackScale) - horizon;
  if (bit == 3 || bit == 4) {
    PoleLine(c, bit == 3, foot - horizon, (foot - height / 20.f) / (47 * 1.2247f));
  } else {
    ArtScene model = ImprovementModel(bit, 'V');
    if (bit == 21) model.Merge(ImprovementModel(12, 'V'));  // the stalls round their turntable
    // A station faces its track squarely, the track running along its
    // platform's edge; the rest stand turned a little.
    const bool station = bit <= 2;
    const float turn = station ? kSquare : kTurn;
    int ax = 0, ay = 0;
    const ArtImage seen = model.Placed({0, 0, turn}).Draw(0, &ax, &ay);
    const float scale = std::min(width * 0.66f / seen.width, (foot - height / 25.f) / seen.height);
    const int row = station ? trackRow - static_cast<int>(kStationTrackDepth * kRowsPerDepth * scale + 0.5f)
                            : foot - static_cast<int>((seen.height - ay) * scale) - horizon;
    Stand(c, model, width / 2.f + (ax - seen.width / 2.f) * scale, row, scale, true, turn);
  }
  if (byTrack) Track(c, trackRow, trackScale);
  for (int y = 0; y < height; ++y)
    for (int x = 0; x < width; ++x)
      if (layer.Cover(x, y) > 0) image.Put(x, y, layer.At(x, y));
  return image;
}
