// The scenery the map stands up, per view rotation, built from the picture
// kit's solids: trees and ground cover (the 13 cover stems), catenary masts,
// river bridges, the spans and ends of long bridges, and the editor's city
// markers. Each picture is drawn for its bank's rotation, so what has a
// direction (a bridge, a mast's arm, a garden gate) turns with the view.
//
//   sceneryart KIND ROTATION PALETTE   KIND a cover stem ("treoak_" ..
//                                      "city__") or masts, bridges, arches,
//                                      ends, markers; ROTATION the bank's
//                                      digit 1..4
#include <cmath>
#include <cstring>
#include <functional>

#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_building_art.h"
#include "tools/fvntool/sample_ways.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures
constexpr float kPi = 3.14159265f;
constexpr float kRoot2 = 1.41421356f;

const auto Make = ArtBlock;

ArtSolid Leafy(ArtSolid s, u32 seed) {
  s.texture = seed | 1;
  s.mottle = 0.45f;
  return s;
}

// A chance for detail k of picture `entry` of a model.
float Chance(u32 model, int entry, int k) { return ArtUnit(model, entry, k, 0x5CE7E); }

ArtColour Vary(ArtColour c, u32 model, int entry, float amount) {
  const float k = 1 + amount * (Chance(model, entry, 90) - 0.5f);
  const float warm = amount * (Chance(model, entry, 91) - 0.5f) * 0.5f;
  return {c.r * k * (1 + warm), c.g * k, c.b * k * (1 - warm)};
}

const ArtColour kBark = ArtHex(0x5E4430), kLeaves = ArtHex(0x467E2E), kDarkLeaves = ArtHex(0x2C5E36);

// --- Trees and ground cover --------------------------------------------------

void Oak(ArtScene* s, int e) {
  const float size = 0.8f + 0.45f * Chance(1, e, 0);
  const float trunk = (7 + 3 * Chance(1, e, 1)) * size;
  s->Add(Make(ArtShape::Cylinder, 0, 0, 0, 1.6f * size, 1.6f * size, trunk + 4, kBark));
  const ArtColour leaves = Vary(kLeaves, 1, e, 0.35f);
  const int blobs = 3 + static_cast<int>(Chance(1, e, 2) * 3);
  for (int k = 0; k < blobs; ++k) {
    const float a = 2 * kPi * k / blobs + Chance(1, e, 10 + k), r = 3.5f * size;
    const float rad = (5.5f + 2.5f * Chance(1, e, 20 + k)) * size;
    s->Add(Leafy(Make(ArtShape::Sphere, r * std::cos(a), r * std::sin(a), trunk - 2 + 3 * Chance(1, e, 30 + k), rad, rad, rad * 1.8f, leaves), 100 + e));
  }
  const float top = 6.5f * size;
  s->Add(Leafy(Make(ArtShape::Sphere, 0, 0, trunk + 2, top, top, top * 1.9f, leaves), 200 + e));
}

void Pine(ArtScene* s, int e) {
  const float size = 0.8f + 0.5f * Chance(2, e, 0);
  s->Add(Make(ArtShape::Cylinder, 0, 0, 0, 1.3f * size, 1.3f * size, 8 * size, kBark));
  const ArtColour needles = Vary(kDarkLeaves, 2, e, 0.3f);
  const int tiers = 3 + (e % 2);
  for (int k = 0; k < tiers; ++k) {
    const float r = (7.5f - 1.6f * k) * size;
    s->Add(Leafy(Make(ArtShape::Cone, 0, 0, (4 + 6.5f * k) * size, r, r, (11 - k) * size, needles), 300 + e * 7 + k));
  }
}

void RainForest(ArtScene* s, int e) {
  const float size = 0.9f + 0.5f * Chance(8, e, 0);
  const float trunk = (14 + 6 * Chance(8, e, 1)) * size;
  s->Add(Make(ArtShape::Cone, 0, 0, 0, 3.2f * size, 3.2f * size, 5, ArtHex(0x6A5A44)));
  s->Add(Make(ArtShape::Cylinder, 0, 0, 0, 1.8f * size, 1.8f * size, trunk, ArtHex(0x7A6C58)));
  const ArtColour leaves = Vary(ArtHex(0x2E6E2A), 8, e, 0.4f);
  for (int k = 0; k < 3; ++k) {
    const float a = 2.1f * k + Chance(8, e, 3), r = 4.5f * size, rad = (7 + 3 * Chance(8, e, 4 + k)) * size;
    s->Add(Leafy(Make(ArtShape::Sphere, r * std::cos(a), r * std::sin(a), trunk - 3, rad, rad, rad * 1.1f, leaves), 400 + e * 5 + k));
  }
}

void Palm(ArtScene* s, int e) {
  const float lean = 1.5f + 1.2f * e, height = 20 + 3 * e;
  const ArtColour trunk = ArtHex(0x8C7656);
  for (int k = 0; k < 5; ++k) {
    const float t = k / 5.f;
    s->Add(Make(ArtShape::Cylinder, lean * t * t * 4, 0, height * t, 1.3f - 0.15f * t, 1.3f - 0.15f * t, height / 5 + 0.5f, trunk));
  }
  const float tx = lean * 4, tz = height;
  const ArtColour fronds = Vary(ArtHex(0x4E8C30), 4, e, 0.3f);
  for (int k = 0; k < 7; ++k) {
    ArtSolid frond = Leafy(Make(ArtShape::Sphere, 0, 0, tz - 3.5f, 9, 2.2f, 4.5f, fronds), 500 + k);
    frond.turn = 2 * kPi * k / 7 + 0.3f * e;
    frond.x = tx + 6 * std::cos(frond.turn);
    frond.y = 6 * std::sin(frond.turn);
    s->Add(frond);
  }
  s->Add(Make(ArtShape::Sphere, tx, 0, tz - 2, 1.8f, 1.8f, 3.4f, ArtHex(0x6A4A2C)));  // coconuts
}

void Cactus(ArtScene* s, int e) {
  const ArtColour green = Vary(ArtHex(0x4E8444), 5, e, 0.25f);
  const float height = 10 + 3 * (e % 3) + 4 * Chance(5, e, 0);
  ArtSolid stem = Make(ArtShape::Cylinder, 0, 0, 0, 2.2f, 2.2f, height, green);
  stem.stripe = 1.4f, stem.stripeShare = 0.3f, stem.stripeColour = green * 0.78f;
  stem.turn = kPi / 2;  // ribs run up the stem
  s->Add(stem);
  s->Add(Make(ArtShape::Sphere, 0, 0, height - 2.2f, 2.2f, 2.2f, 4.4f, green));
  const int arms = e % 3;
  for (int k = 0; k < arms; ++k) {
    const float side = k == 0 ? 1.f : -1.f, at = height * (0.35f + 0.15f * k);
    s->Add(Make(ArtShape::Cylinder, side * 3, 0, at, 2.5f, 1.5f, 3, green));
    s->Add(Make(ArtShape::Cylinder, side * 4.8f, 0, at, 1.5f, 1.5f, 7 - k, green));
    s->Add(Make(ArtShape::Sphere, side * 4.8f, 0, at + 5.5f - k, 1.5f, 1.5f, 3, green));
  }
}

void Bushes(ArtScene* s, u32 model, int e, int count, float size, ArtColour colour, float spread) {
  for (int k = 0; k < count; ++k) {
    const float a = 2 * kPi * Chance(model, e, 10 + k), r = spread * Chance(model, e, 20 + k);
    const float rad = size * (0.7f + 0.5f * Chance(model, e, 30 + k));
    s->Add(Leafy(Make(ArtShape::Sphere, r * std::cos(a), r * std::sin(a), -0.5f, rad, rad, rad * 1.5f, Vary(colour, model, e * 8 + k, 0.25f)), model * 97 + e * 13 + k));
  }
}

// Brush: a dense shrub of small lobes, some taller than others.
void Brush(ArtScene* s, int e) {
  const ArtColour leaves = Vary(ArtHex(0x667836), 6, e, 0.3f);
  for (int k = 0; k < 6; ++k) {
    const float a = 1.1f * k + e, r = 2.6f * (k % 3) / 2.f;
    s->Add(Leafy(Make(ArtShape::Sphere, r * std::cos(a), r * std::sin(a), -0.5f + 1.2f * (k % 2), 2.8f, 2.8f, 4.6f, leaves), 600 + e * 7 + k));
  }
}

// A mesquite: a short twisted trunk under an open, layered olive crown.
void Mesquite(ArtScene* s, int e) {
  s->Add(Make(ArtShape::Cylinder, 0, 0, 0, 1.1f, 1.1f, 7, kBark));
  s->Add(Make(ArtShape::Cylinder, 1.6f, 0.4f, 3, 0.7f, 0.7f, 6, kBark));
  const ArtColour leaves = Vary(ArtHex(0x5E7434), 7, e, 0.3f);
  for (int k = 0; k < 5; ++k) {
    const float a = 1.3f * k + e, r = 2.5f + 1.5f * (k % 2);
    s->Add(Leafy(Make(ArtShape::Sphere, r * std::cos(a), r * std::sin(a), 5 + 1.5f * (k % 3), 4.2f, 4.2f, 4.5f, leaves), 700 + e * 5 + k));
  }
}

// A swamp cypress: a buttressed trunk and a narrow pointed crown, moss hanging below it.
void Cypress(ArtScene* s, int e) {
  const float height = 16 + 3 * (e % 3);
  s->Add(Make(ArtShape::Cone, 0, 0, 0, 3, 3, 5, ArtHex(0x6A5A44)));
  s->Add(Make(ArtShape::Cylinder, 0, 0, 0, 1.2f, 1.2f, height * 0.6f, ArtHex(0x6A5A44)));
  const ArtColour leaves = Vary(ArtHex(0x3E6E34), 9, e, 0.3f);
  s->Add(Leafy(Make(ArtShape::Cone, 0, 0, height * 0.3f, 4.8f, 4.8f, height * 0.8f, leaves), 900 + e));
  s->Add(Leafy(Make(ArtShape::Sphere, 2.2f, 1, height * 0.35f, 2, 2, 5, ArtHex(0x8A9A78)), 910 + e));  // moss
}

void Produce(ArtScene* s) {
  for (int row = 0; row < 2; ++row)
    for (int k = 0; k < 3; ++k)
      s->Add(Leafy(Make(ArtShape::Sphere, (k - 1) * 5.f, (row - 0.5f) * 6, -0.5f, 2.4f, 2.4f, 3.6f, ArtHex(0x6AA03E)), 1000 + row * 3 + k));
}

// A rubber tree: a tall pale trunk and a dense crown of dark leaves.
void Rubber(ArtScene* s, int e) {
  const float trunk = 11 + 2 * e;
  s->Add(Make(ArtShape::Cylinder, 0, 0, 0, 1.1f, 1.1f, trunk, ArtHex(0x8A8478)));
  const ArtColour leaves = Vary(ArtHex(0x2E6430), 11, e, 0.3f);
  for (int k = 0; k < 3; ++k)
    s->Add(Leafy(Make(ArtShape::Sphere, 1.5f * std::cos(2.1f * k), 1.5f * std::sin(2.1f * k), trunk - 4 + 2.5f * k, 5 - k, 5 - k, 8 - k, leaves), 1100 + e * 3 + k));
}

void Coffee(ArtScene* s, int e) {
  Bushes(s, 12, e, 2, 4.2f, ArtHex(0x2C5A2A), 2);
  for (int k = 0; k < 4; ++k)
    s->Add(Make(ArtShape::Sphere, 3 * std::cos(1.6f * k + e), 3 * std::sin(1.6f * k + e), 2 + k, 0.8f, 0.8f, 1.6f, ArtHex(0xB83028)));
}

// Scrub, by its 32 variants: reeds, green bushes, stones, dry bushes,
// flowering shrubs, tufts of grass, desert scrub.
void Scrub(ArtScene* s, int e) {
  if (e < 5) {
    const ArtColour reed = ArtHex(0x8E9A48);
    for (int k = 0; k < 7; ++k) {
      const float a = 2 * kPi * Chance(3, e, k), r = 3.5f * Chance(3, e, 10 + k);
      s->Add(Make(ArtShape::Cone, r * std::cos(a), r * std::sin(a), 0, 0.7f, 0.7f, 6 + 4 * Chance(3, e, 20 + k), Vary(reed, 3, e * 7 + k, 0.3f)));
    }
  } else if (e < 11) {
    Bushes(s, 3, e, 2 + e % 3, 3.2f, ArtHex(0x4A7A32), 3);
  } else if (e < 15) {
    for (int k = 0; k < 2 + e % 2; ++k) {
      ArtSolid stone = Make(ArtShape::Sphere, 3 * std::cos(2.3f * k + e), 3 * std::sin(2.3f * k + e), -0.8f, 2.6f - 0.5f * k, 2, 3 - 0.5f * k, ArtHex(0x8A8680));
      stone.turn = k + e;
      stone.texture = 77 + k, stone.mottle = 0.3f;
      s->Add(stone);
    }
  } else if (e < 20) {
    Bushes(s, 3, e, 3, 2.6f, ArtHex(0x7C7C40), 3.5f);
  } else if (e < 25) {
    Bushes(s, 3, e, 2, 3, ArtHex(0x3E7030), 2.5f);
    static const u32 kBlossom[] = {0xE0D040, 0xE8E8E0, 0xC060C0, 0xE05030};
    for (int k = 0; k < 5; ++k)
      s->Add(Make(ArtShape::Sphere, 3 * std::cos(1.3f * k + e), 3 * std::sin(1.3f * k + e), 2 + (k % 3), 0.9f, 0.9f, 1.8f, ArtHex(kBlossom[e % 4])));
  } else if (e < 29) {
    for (int k = 0; k < 5; ++k) {
      const float a = 2 * kPi * Chance(3, e, k), r = 3.5f * Chance(3, e, 10 + k);
      s->Add(Make(ArtShape::Cone, r * std::cos(a), r * std::sin(a), 0, 1.6f, 1.6f, 3.5f, Vary(ArtHex(0x6A8A38), 3, e * 5 + k, 0.3f)));
    }
  } else {
    Bushes(s, 3, e, 3, 2.2f, ArtHex(0x8A7650), 3);
    s->Add(Make(ArtShape::Cone, 0, 0, 0, 0.5f, 0.5f, 5, ArtHex(0x6A5238)));
  }
}

// Town ground: picture D x 4 + side, something beside the road on that side
// of the cell: D 0 a lawn with a flower bed behind a hedge, 1 a paved yard
// with a bench, 2 a vegetable plot, 4 a lawn with a small tree, 5 paving with
// a lamp post.
void TownGround(ArtScene* s, int e) {
  const int kind = (e / 4) % 6, side = e % 4;
  const float turn = -side * kPi / 2;  // the picture's front faces side `side`
  auto put = [&](ArtSolid solid, float ax, float ay) {  // ax along the side, ay toward the cell's middle
    const float c = std::cos(turn), n = std::sin(turn);
    // Side 0 is toward y - 1: "along" is +x, "inward" is +y.
    solid.x = ax * c - ay * n;
    solid.y = ax * n + ay * c;
    solid.turn += turn;
    s->Add(solid);
  };
  const ArtColour lawn = ArtHex(0x5E9A3E), paving = ArtHex(0xA6A096);
  switch (kind) {
    case 0:
      put(Leafy(Make(ArtShape::Box, 0, 0, 0, 10, 6, 0.6f, lawn), 1300 + e), 0, 0);
      put(Leafy(Make(ArtShape::Box, 0, 0, 0, 10, 1.4f, 3, ArtHex(0x2E5A26)), 1310 + e), 0, -6);
      for (int k = 0; k < 4; ++k)
        put(Make(ArtShape::Sphere, 0, 0, 0.4f, 1.2f, 1.2f, 2, ArtHex(k % 2 ? 0xE05040 : 0xF0D050)), -6 + 4.f * k, 3);
      break;
    case 1: {
      ArtSolid yard = Make(ArtShape::Box, 0, 0, 0, 10, 6, 0.6f, paving);
      yard.stripe = 3, yard.stripeShare = 0.12f, yard.stripeColour = paving * 0.8f;
      put(yard, 0, 0);
      put(Make(ArtShape::Box, 0, 0, 0.6f, 3.5f, 1, 1.6f, ArtHex(0x7A5638)), 2, -2);
      break;
    }
    case 2: {
      ArtSolid plot = Make(ArtShape::Box, 0, 0, 0, 9, 6, 0.8f, ArtHex(0x6E5236));
      plot.stripe = 3, plot.stripeShare = 0.5f, plot.stripeColour = ArtHex(0x5E9A38);
      put(plot, 0, 0);
      break;
    }
    case 4:
      put(Leafy(Make(ArtShape::Box, 0, 0, 0, 10, 6, 0.6f, lawn), 1330 + e), 0, 0);
      put(Make(ArtShape::Cylinder, 0, 0, 0, 1, 1, 7, kBark), 3, 1);
      put(Leafy(Make(ArtShape::Sphere, 0, 0, 5, 4.5f, 4.5f, 8, kLeaves), 1340 + e), 3, 1);
      break;
    default: {
      ArtSolid yard = Make(ArtShape::Box, 0, 0, 0, 10, 6, 0.6f, paving * 0.92f);
      yard.stripe = 4, yard.stripeShare = 0.1f, yard.stripeColour = paving * 0.72f;
      put(yard, 0, 0);
      put(Make(ArtShape::Cylinder, 0, 0, 0, 0.6f, 0.6f, 15, ArtHex(0x3C3E42)), -6, -3);
      put(Make(ArtShape::Sphere, 0, 0, 14, 1.5f, 1.5f, 2.6f, ArtHex(0xF4E8A0)), -6, -3);
      break;
    }
  }
}

struct CoverStem {
  const char* stem;
  int entries;
  std::function<void(ArtScene*, int)> draw;
};

const CoverStem* FindCover(const std::string& stem) {
  static const CoverStem kStems[] = {
      {"treoak_", 8, Oak},
      {"trepine", 8, Pine},
      {"scrub__", 32, Scrub},
      {"trepalm", 3, Palm},
      {"trecact", 6, Cactus},
      {"trebrus", 4, Brush},
      {"tremesq", 4, Mesquite},
      {"trerfor", 8, RainForest},
      {"treswam", 6, Cypress},
      {"treprod", 1, [](ArtScene* s, int) { Produce(s); }},
      {"trerubb", 3, Rubber},
      {"trecoff", 3, Coffee},
      {"city__", 32, TownGround},
  };
  for (const CoverStem& c : kStems)
    if (stem == c.stem) return &c;
  return nullptr;
}

// --- Masts -------------------------------------------------------------------

// Map direction of a catenary axis: 0 north-south, 1 north-east, 2 east-west, 3 south-east.
void AxisOf(int m, float* ax, float* ay) {
  static const float r = 0.70710678f;
  static const float kAxis[4][2] = {{0, 1}, {r, -r}, {1, 0}, {r, r}};
  *ax = kAxis[m & 3][0], *ay = kAxis[m & 3][1];
}

// A side of a track (+1 or -1) that lies toward the back of the view, or
// toward the front, in the rotation: the map's side unit vector is (-ay, ax).
float SideFacing(int rotation, float ax, float ay, bool front) {
  float px = -ay, py = ax;
  float u, v;
  switch (rotation & 3) {
    case 0: u = px, v = py; break;
    case 1: u = py, v = -px; break;
    case 2: u = -px, v = -py; break;
    default: u = -py, v = px; break;
  }
  const float depth = u + v;  // toward the viewer when positive
  if (std::fabs(depth) < 1e-3f) return (u - v) > 0 ? 1 : -1;  // level with the rails: the right-hand side
  return (depth > 0) == front ? 1 : -1;
}

void MastPole(ArtScene* s, float px, float py, float armX, float armY) {
  const ArtColour steel = ArtHex(0x6C7074);
  s->Add(Make(ArtShape::Cylinder, px, py, 0, 1.1f, 1.1f, 40, steel));
  // The arm reaches over the rails at the height of the wire.
  const float mx = (px + armX) / 2, my = (py + armY) / 2, len = std::hypot(armX - px, armY - py) / 2;
  ArtSolid arm = Make(ArtShape::Box, mx, my, 36, len, 0.6f, 1.2f, steel);
  arm.turn = std::atan2(armY - py, armX - px);
  s->Add(arm);
}

void Wire(ArtScene* s, float cx, float cy, float ax, float ay, float length) {
  ArtSolid wire = Make(ArtShape::Box, cx, cy, 34, length / 2, 0.45f, 0.9f, ArtHex(0x34383C));
  wire.turn = std::atan2(ay, ax);
  s->Add(wire);
}

// Entry m: a single mast for axis m, on the side the rotation's depth
// order puts it; entries 2m + 4 and 2m + 5: the front and back poles of a
// portal over double track, the wires with the back one.
ArtScene MastScene(int rotation, int entry) {
  static constexpr bool kFront[4][4] = {
      {false, false, false, true}, {true, true, false, false}, {true, true, true, true}, {true, true, false, true}};
  ArtScene s;
  const bool single = entry < 4;
  const int m = single ? entry : (entry - 4) / 2;
  float ax, ay;
  AxisOf(m, &ax, &ay);
  const float length = (m % 2) ? 90.f : 64.f;
  if (single) {
    const float side = SideFacing(rotation, ax, ay, kFront[rotation & 3][m]) * 13;
    MastPole(&s, -ay * side, ax * side, 0, 0);
    Wire(&s, 0, 0, ax, ay, length);
    return s;
  }
  const bool back = (entry - 4) % 2 == 1;
  const float side = SideFacing(rotation, ax, ay, !back) * 22;
  MastPole(&s, -ay * side, ax * side, -ay * side * -0.45f, ax * side * -0.45f);
  if (back)
    for (float t : {-kDoubleTrackOffset, kDoubleTrackOffset}) Wire(&s, -ay * t, ax * t, ax, ay, length);
  return s;
}

// --- Bridges ----------------------------------------------------------------

// A run of track on a deck from x0 to x1 of a local frame along the track
// (y across, z up), at heights z0 and z1 at its ends (a ramp when they
// differ), one or two tracks; the frame is turned by `turn` about (ox, oy).
void DeckTrack(ArtScene* s, float x0, float x1, float z0, float z1, bool twin, float turn, float ox, float oy) {
  const float half = (x1 - x0) / 2, mid = (x0 + x1) / 2;
  const float c = std::cos(turn), n = std::sin(turn);
  const bool flat = std::fabs(z1 - z0) < 0.01f;
  const float lo = std::min(z0, z1), hi = std::max(z0, z1);
  // A flat piece lies on the deck; a sloping one is a wedge from the ground
  // up, high at the end that is higher.
  auto piece = [&](float halfWidth, float thick, ArtColour colour) {
    ArtSolid p = Make(flat ? ArtShape::Box : ArtShape::Wedge, 0, 0, flat ? lo : 0, half, halfWidth, flat ? thick : hi + thick, colour);
    if (!flat) {
      p.top = (lo + thick) / (hi + thick);
      p.slab = thick;
      if (z1 > z0) p.turn = kPi;
    }
    return p;
  };
  auto put = [&](ArtSolid solid, float along, float across) {
    solid.x = ox + along * c - across * n;
    solid.y = oy + along * n + across * c;
    solid.turn += turn;
    s->Add(solid);
  };
  for (float t : twin ? std::vector<float>{-kDoubleTrackOffset, kDoubleTrackOffset} : std::vector<float>{0}) {
    ArtSolid bed = piece(7, 0.6f, ArtHex(0x8A7E70));
    bed.stripe = 5.33f, bed.stripeShare = 0.42f, bed.stripeColour = ArtHex(0x4E3624);
    put(bed, mid, t);
    for (float r : {-kTrackRailOffset, kTrackRailOffset}) put(piece(0.6f, 1.4f, ArtHex(0xB8BCC0)), mid, t + r);
  }
}

// A short bridge of type 1..4 carrying track over a river cell: ramps up
// from both banks, the span over the river. Axis a is in the view of rotation
// 0: 0 along v, 1 across the screen, 2 along u, 3 up and down the screen.
// The anchor is the middle of the river cell.
ArtScene CrossingScene(int type, bool twin, int a) {
  ArtScene s;
  float ax, ay;
  AxisOf(a, &ax, &ay);
  const float turn = std::atan2(ay, ax);
  const float cell = (a % 2) ? 64 * kRoot2 : 64, half = cell / 2;
  const float width = twin ? 24 : 13, height = type == 2 ? 13 : 10;
  const float c = std::cos(turn), n = std::sin(turn);
  auto put = [&](ArtSolid solid, float along, float across) {
    solid.x = along * c - across * n;
    solid.y = along * n + across * c;
    solid.turn += turn;
    s.Add(solid);
  };
  static const u32 kStone = 0x82786A, kWood = 0x6E5036, kSteel = 0x7E3A30, kTruss = 0x6E7680;
  const ArtColour body = ArtHex(type == 1 ? kWood : type == 2 ? kStone : type == 3 ? kSteel : kTruss);
  // Ramps of earth faced with stone on the two bank cells.
  for (int end : {-1, 1}) {
    ArtSolid ramp = Make(ArtShape::Wedge, 0, 0, 0, half, width, height - 1, ArtHex(kStone));
    ramp.top = 0.02f;
    ramp.texture = 0xB41D, ramp.mottle = 0.3f;
    if (end < 0) ramp.turn = kPi;  // high toward the river
    put(ramp, end * cell, 0);
  }
  // The deck over the river.
  ArtSolid deck = Make(ArtShape::Box, 0, 0, height - 3, half, width, 2, body * 0.8f);
  put(deck, 0, 0);
  switch (type) {
    case 1:  // a timber trestle: rows of posts, a plank deck and a rail
      for (float x : {-half * 0.5f, half * 0.5f})
        for (float y : {-width + 2, 0.f, width - 2}) put(Make(ArtShape::Cylinder, 0, 0, -1, 1.2f, 1.2f, height - 2, body), x, y);
      for (float y : {-width, width}) put(Make(ArtShape::Box, 0, 0, height + 2, half, 0.5f, 0.8f, body), 0, y);
      break;
    case 2:  // a stone arch: the wall over the river follows the arch's curve
      for (int k = 0; k < 8; ++k) {
        const float x0 = -half + cell * k / 8, x1 = x0 + cell / 8, xm = (x0 + x1) / 2;
        const float t = xm / half, bottom = (height - 5) * std::sqrt(std::max(0.f, 1 - t * t));
        ArtSolid slice = Make(ArtShape::Box, 0, 0, bottom, (x1 - x0) / 2 + 0.05f, width, height - bottom, body);
        slice.texture = 0xA2C4, slice.mottle = 0.35f;
        put(slice, xm, 0);
      }
      for (float y : {-width, width}) put(Make(ArtShape::Box, 0, 0, height, half, 0.9f, 2.5f, body * 1.05f), 0, y);
      break;
    case 3:  // steel plate girders along both sides, on stone piers
      for (float y : {-width, width}) {
        ArtSolid girder = Make(ArtShape::Box, 0, 0, height - 6, half + 2, 0.9f, 11, body);
        girder.stripe = 8, girder.stripeShare = 0.08f, girder.stripeColour = body * 0.7f;
        put(girder, 0, y);
      }
      for (float x : {-half, half}) put(Make(ArtShape::Box, 0, 0, -1, 3, width, height - 5, ArtHex(kStone)), x, 0);
      break;
    default:  // a steel truss: chords, posts and the portals at each end
      for (float y : {-width, width}) {
        put(Make(ArtShape::Box, 0, 0, height + 11, half + 1, 0.8f, 1.5f, body), 0, y);
        for (int k = 0; k <= 6; ++k) put(Make(ArtShape::Box, 0, 0, height - 1, 0.7f, 0.7f, 13, body), -half + cell * k / 6, y);
      }
      for (float x : {-half, half}) put(Make(ArtShape::Box, 0, 0, height + 10, 0.8f, width, 1.5f, body), x, 0);
      for (float x : {-half, half}) put(Make(ArtShape::Box, 0, 0, -1, 3, width, height - 5, ArtHex(kStone)), x, 0);
      break;
  }
  // The track: up the near ramp, over the span, down the far ramp.
  DeckTrack(&s, -cell - half, -half, 0, height - 1, twin, turn, 0, 0);
  DeckTrack(&s, -half, half, height - 1, height - 1, twin, turn, 0, 0);
  DeckTrack(&s, half, cell + half, height - 1, 0, twin, turn, 0, 0);
  return s;
}

// A span of a long bridge (arches bank, axis 0..3) or its end (ends bank,
// the way toward land 0..7), over a valley: the deck level with the anchor,
// the cell's bottom corner on the screen; stone piers reach down at the
// cell's sides, an arch between them.
ArtScene SpanScene(int direction, bool end) {
  ArtScene s;
  const int dir = end ? direction : direction % 4;
  static const float kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  const float len = std::hypot(kDirX[dir], kDirY[dir]);
  const float ax = kDirX[dir] / len, ay = kDirY[dir] / len, turn = std::atan2(ay, ax);
  const float cell = (dir % 2) ? 64 * kRoot2 : 64, half = cell / 2, width = 13;
  const float ox = -32, oy = -32;  // the cell's middle, from its bottom corner
  const float c = std::cos(turn), n = std::sin(turn);
  const ArtColour stone = ArtHex(0x857B6D);
  auto put = [&](ArtSolid solid, float along, float across) {
    solid.x = ox + along * c - across * n;
    solid.y = oy + along * n + across * c;
    solid.turn += turn;
    solid.texture = 0x5BA2, solid.mottle = 0.3f;
    s.Add(solid);
  };
  const float depth = 56;
  for (int k = 0; k < 8; ++k) {
    const float x0 = -half + cell * k / 8, x1 = x0 + cell / 8, xm = (x0 + x1) / 2;
    const float t = xm / half;
    const float bottom = end && xm > 0 ? -depth : -8 - (depth - 14) * std::sqrt(std::max(0.f, 1 - t * t));
    put(Make(ArtShape::Box, 0, 0, bottom, (x1 - x0) / 2 + 0.05f, width, -2 - bottom, stone), xm, 0);
  }
  for (float x : {-half, half})
    if (!(end && x > 0)) put(Make(ArtShape::Box, 0, 0, -depth, 4, width + 1.5f, depth - 2, stone * 0.95f), x, 0);
  for (float y : {-width, width}) put(Make(ArtShape::Box, 0, 0, -2, half, 0.9f, 4, stone * 1.05f), 0, y);
  DeckTrack(&s, -half, half, -1.4f, -1.4f, false, turn, ox, oy);
  return s;
}

// A city marker of the editor: a flag on a pole, red, blue or yellow by kind.
ArtScene MarkerScene(int kind) {
  static const u32 kFlag[3] = {0xC83830, 0x3858C0, 0xE0C040};
  ArtScene s;
  s.Add(Make(ArtShape::Cylinder, 0, 0, 0, 0.8f, 0.8f, 26, ArtHex(0xDCDCD8)));
  s.Add(Make(ArtShape::Box, 5, 0, 18, 5, 0.4f, 7, ArtHex(kFlag[kind % 3])));
  return s;
}

// The pictures of bridges as rotation 0 shows them, made once for all four banks.
struct BridgePictures {
  ImageEntrySource parts[4][2][4][2];  // type - 1, double, axis, behind / before
  ImageEntrySource arches[4];
  ImageEntrySource ends[8];
};

ImageEntrySource SceneEntry(const ArtScene& scene, int rotation, const ArtPalette& palette);

const BridgePictures& Bridges(SampleContext& context, const ArtPalette& palette) {
  auto found = context.shared.find("bridge pictures");
  if (found == context.shared.end()) {
    auto b = std::make_shared<BridgePictures>();
    // Jobs 0..31 the river bridges (type, double, axis), 32..35 the arches, 36..43 the ends.
    ArtParallel(44, [&](int job) {
      if (job < 32) {
        const int type = job / 8 + 1, twin = job / 4 % 2, a = job % 4;
        ArtImage back, front;
        int x, y;
        CrossingScene(type, twin, a).DrawSplit(0, 0, &back, &front, &x, &y);
        b->parts[type - 1][twin][a][0] = ArtSpriteEntry(back, x, y, palette, kMapPaletteSet);
        b->parts[type - 1][twin][a][1] = ArtSpriteEntry(front, x, y, palette, kMapPaletteSet);
      } else if (job < 36) {
        b->arches[job - 32] = SceneEntry(SpanScene(job - 32, false), 0, palette);
      } else {
        b->ends[job - 36] = SceneEntry(SpanScene(job - 36, true), 0, palette);
      }
    });
    found = context.shared.emplace("bridge pictures", b).first;
  }
  return *static_cast<const BridgePictures*>(found->second.get());
}

ImageEntrySource SceneEntry(const ArtScene& scene, int rotation, const ArtPalette& palette) {
  int ax, ay;
  const ArtImage image = scene.Draw(rotation, &ax, &ay);
  return ArtSpriteEntry(image, ax, ay, palette, kMapPaletteSet);
}

}  // namespace

ArtScene CoverScene(const std::string& stem, int entry) {
  ArtScene scene;
  if (const CoverStem* cover = FindCover(stem)) cover->draw(&scene, entry % cover->entries);
  return scene;
}

// sceneryart KIND ROTATION PALETTE: one rotation's bank of scenery.
bool MakeSceneryArt(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 3, 3, "KIND ROTATION PALETTE", error)) return false;
  long digit;
  if (!ParseSampleNumber(row.args[1], 1, 4, "ROTATION", &digit, error)) return false;
  const ArtPalette* palette;
  if (!LoadArtPalette(context, row.args[2], &palette, error)) return false;
  const int r = static_cast<int>(digit) - 1;
  const std::string& kind = row.args[0];
  std::vector<ImageEntrySource> entries;
  // One picture a job; each writes its own entry.
  auto draw = [&](int count, const std::function<ArtScene(int)>& scene) {
    entries.resize(static_cast<size_t>(count));
    ArtParallel(count, [&](int e) { entries[static_cast<size_t>(e)] = SceneEntry(scene(e), r, *palette); });
  };
  if (const CoverStem* cover = FindCover(kind)) {
    draw(cover->entries, [&](int e) {
      ArtScene scene;
      cover->draw(&scene, e);
      return scene;
    });
  } else if (kind == "masts") {
    draw(12, [&](int e) { return MastScene(r, e); });
  } else if (kind == "markers") {
    draw(3, [](int e) { return MarkerScene(e); });
  } else if (kind == "bridges") {
    // Entry (type - 1) x 32 + 2c + 16 (double) holds the part behind the
    // track, the next one the part before it; c names the axis (0 north,
    // 1 and 5 north-east, 2 east, 3 and 7 south-east; 4 and 6 never come).
    // Seen from rotation r, axis m looks as axis m + 2r does from rotation 0,
    // so the four banks share their pictures.
    static const int kAxisOfCode[8] = {0, 1, 2, 3, 0, 1, 2, 3};
    const BridgePictures& pictures = Bridges(context, *palette);
    entries.resize(128);
    for (int type = 1; type <= 4; ++type)
      for (int twin = 0; twin < 2; ++twin)
        for (int c = 0; c < 8; ++c) {
          const int e = (type - 1) * 32 + 2 * c + 16 * twin;
          const int shown = (kAxisOfCode[c] + 2 * r) % 4;
          for (int part = 0; part < 2; ++part)
            entries[static_cast<size_t>(e + part)] = pictures.parts[type - 1][twin][shown][part];
        }
  } else if (kind == "arches" || kind == "ends") {
    const bool end = kind == "ends";
    const BridgePictures& pictures = Bridges(context, *palette);
    for (int e = 0; e < 8; ++e) {
      // Seen from rotation r, direction d looks as d - 2r does from rotation 0.
      entries.push_back(end ? pictures.ends[(e + 6 * r) % 8] : pictures.arches[(e + 2 * r) % 4]);
    }
  } else {
    *error = "unknown scenery '" + kind + "'";
    return false;
  }
  return ArtEncodeBank(entries, bytes, error);
}
