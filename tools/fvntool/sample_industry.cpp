// The industries of the sample art, each as what it is: farms and
// plantations, ranches, mines with headframes and heaps, quarries, mills
// and factories with sheds and chimneys, oil wells, refineries, power
// stations, ports, the military's buildings, a geyser park and airports
// (see sample_building_art.h). Fields are not drawn here: the world paints
// them on the ground of the footprint's field cells.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "tools/fvntool/sample_building_art.h"
#include "world/world_tables.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kCell = 64;

using C = ArtColour;
const C kBrick = ArtHex(0xA4503A), kRoofGrey = ArtHex(0x5A5E64), kSteel = ArtHex(0x8A9096), kConcrete = ArtHex(0xB8B4AC),
        kGlass = ArtHex(0x2A3644), kRust = ArtHex(0x8A4A2E), kWhite = ArtHex(0xE8E6DE), kDark = ArtHex(0x3A3A3C),
        kBarnRed = ArtHex(0xA83A2A), kWood = ArtHex(0x8A6A44), kGrass = ArtHex(0x5E8A3E);

ArtSolid Block(float x0, float x1, float y0, float y1, float z0, float z1, C colour) {
  return BuildingBlock(ArtShape::Box, x0, x1, y0, y1, z0, z1, colour);
}
ArtSolid Round(ArtShape shape, float x, float y, float r, float z0, float z1, C colour) {
  return ArtBlock(shape, x, y, z0, r, r, z1 - z0, colour);
}
ArtSolid Textured(ArtSolid s, u32 seed, float mottle) {
  s.texture = seed, s.mottle = mottle;
  return s;
}
ArtSolid Striped(ArtSolid s, float every, float share, C colour) {
  s.stripe = every, s.stripeShare = share, s.stripeColour = colour;
  return s;
}

using Lot = BuildingLot;

Lot LotOf(const BuildingType& t) { return LotOfCells(t, FOOT_BUILDING); }

enum class Roof { Gable, Flat, Saw, Arched, Gambrel };

// A shed or hall from x0..x1, y0..y1, `h` to its eaves, its roof running along
// the longer side.
void Shed(ArtScene* s, float x0, float x1, float y0, float y1, float h, Roof roof, C walls, C roofColour,
          bool windows = true) {
  const ArtSolid body = Block(x0, x1, y0, y1, 0, h, walls);
  s->Add(windows ? Paned(body, h * 0.45f, h * 0.35f, h, 7, 0.45f) : body);
  const bool alongX = x1 - x0 >= y1 - y0;
  const float span = alongX ? y1 - y0 : x1 - x0;
  switch (roof) {
    case Roof::Gable:
      s->Add(PitchedRoof(x0, x1, y0, y1, h, std::min(span * 0.35f, 12.f), alongX ? 0 : 1, roofColour));
      break;
    case Roof::Flat:
      s->Add(Block(x0 - 0.5f, x1 + 0.5f, y0 - 0.5f, y1 + 0.5f, h, h + 1.5f, roofColour));
      break;
    case Roof::Gambrel:
      s->Add(Block(x0 - 0.8f, x1 + 0.8f, y0 - 0.8f, y1 + 0.8f, h, h + 5, roofColour));
      s->Add(PitchedRoof(x0 + (alongX ? 0 : 3), x1 - (alongX ? 0 : 3), y0 + (alongX ? 3 : 0), y1 - (alongX ? 3 : 0), h + 5,
                         span * 0.25f, alongX ? 0 : 1, roofColour * 0.9f));
      break;
    case Roof::Arched: {
      ArtSolid arch = BuildingBlock(ArtShape::Cylinder, x0 - 0.5f, x1 + 0.5f, y0 - 0.5f, y1 + 0.5f, h - span * 0.3f, h + span * 0.3f, roofColour);
      arch.axis = alongX ? 0 : 1;
      s->Add(arch);
      break;
    }
    case Roof::Saw: {
      // Teeth across the long side, glazed on their steep faces.
      const float length = alongX ? x1 - x0 : y1 - y0;
      const int teeth = std::max(2, static_cast<int>(length / 12));
      for (int k = 0; k < teeth; ++k) {
        const float a = (alongX ? x0 : y0) + length * k / teeth, b = a + length / teeth;
        ArtSolid tooth = alongX ? BuildingBlock(ArtShape::Wedge, a, b, y0, y1, h, h + 6, roofColour)
                                : BuildingBlock(ArtShape::Wedge, x0, x1, a, b, h, h + 6, roofColour);
        tooth.top = 0.05f;
        if (!alongX) tooth.turn = kPi / 2, std::swap(tooth.halfX, tooth.halfY);
        s->Add(tooth);
        s->Add(alongX ? Block(a - 0.3f, a + 0.3f, y0, y1, h, h + 5.6f, ArtHex(0x7A9AB0)) : Block(x0, x1, a - 0.3f, a + 0.3f, h, h + 5.6f, ArtHex(0x7A9AB0)));
      }
      break;
    }
  }
}

// A chimney of brick or concrete, banded, smoking from its top.
void Stack(BuildingArt* a, float x, float y, float r, float h, C colour, int entry = PART_SMOKE, int grey = 3) {
  ArtSolid stack = Round(ArtShape::Cone, x, y, r, 0, h, colour);
  stack.top = 0.72f;
  a->scene.Add(Striped(stack, h / 5, 0.06f, colour * 0.7f));
  a->scene.Add(Round(ArtShape::Cylinder, x, y, r * 0.78f, h - 1.2f, h, colour * 0.55f));
  a->parts.push_back({entry, grey, x, y, h});
}

void Tank(ArtScene* s, float x, float y, float r, float h, C colour) {
  s->Add(Striped(Round(ArtShape::Cylinder, x, y, r, 0, h, colour), r * 0.7f, 0.08f, colour * 0.8f));
  ArtSolid cap = Round(ArtShape::Cone, x, y, r, h, h + r * 0.25f, colour * 1.05f);
  cap.top = 0.15f;
  s->Add(cap);
}

void Silo(ArtScene* s, float x, float y, float r, float h, C colour, bool dome = true) {
  s->Add(Round(ArtShape::Cylinder, x, y, r, 0, h, colour));
  if (dome) s->Add(Round(ArtShape::Sphere, x, y, r, h - r * 0.8f, h + r * 0.8f, colour * 0.9f));
  else s->Add(Round(ArtShape::Cone, x, y, r, h, h + r * 0.7f, colour * 0.85f));
}

void Heap(ArtScene* s, float x, float y, float r, float h, C colour, u32 seed) {
  ArtSolid heap = Round(ArtShape::Cone, x, y, r, 0, h, colour);
  heap.top = 0.12f;
  s->Add(Textured(heap, seed, 0.4f));
}

// A mine's headframe: four legs braced together, the winding wheel on top.
void Headframe(BuildingArt* a, float x, float y, float h, C colour) {
  ArtScene& s = a->scene;
  for (float dx : {-4.f, 4.f})
    for (float dy : {-4.f, 4.f}) s.Add(Block(x + dx - 0.7f, x + dx + 0.7f, y + dy - 0.7f, y + dy + 0.7f, 0, h, colour));
  for (float z = 8; z < h; z += 9) s.Add(Block(x - 4.7f, x + 4.7f, y - 4.7f, y + 4.7f, z, z + 0.9f, colour));
  s.Add(Block(x - 5, x + 5, y - 5, y + 5, h, h + 1.2f, colour * 0.9f));
  ArtSolid wheel = BuildingBlock(ArtShape::Cylinder, x - 4.5f, x + 4.5f, y - 0.5f, y + 0.5f, h + 1.2f, h + 10, ArtHex(0x2A2A2C));
  wheel.axis = 1;
  s.Add(wheel);
  // The back leg braced down to the ground.
  ArtSolid brace = BuildingBlock(ArtShape::Wedge, x + 4, x + 16, y - 1, y + 1, 0, h * 0.8f, colour);
  brace.top = 0.05f, brace.slab = 2;
  s.Add(brace);
}

// An oil derrick: a tapering lattice tower.
void Derrick(ArtScene* s, float x, float y, float h) {
  ArtSolid tower = Round(ArtShape::Cone, x, y, 6, 0, h, ArtHex(0x6A6E72));
  tower.top = 0.18f;
  s->Add(Striped(tower, 3, 0.45f, ArtHex(0x3A3C3E)));
  s->Add(Block(x - 7, x + 7, y - 7, y + 7, 0, 1.5f, ArtHex(0x5A4A3A)));
}

// A nodding pump: a beam on a post over a box.
void Pumpjack(ArtScene* s, float x, float y, float turn) {
  ArtScene pump;
  pump.Add(Block(-8, 6, -2.5f, 2.5f, 0, 2, kDark));
  pump.Add(Block(-1, 1, -1.5f, 1.5f, 2, 9, ArtHex(0x7A2A24)));
  pump.Add(Block(-9, 7, -0.8f, 0.8f, 8.5f, 10.5f, ArtHex(0x2A2A2C)));
  pump.Add(Block(5.5f, 8, -1.4f, 1.4f, 6, 11, ArtHex(0x2A2A2C)));
  s->Merge(pump.Placed({x, y, turn}));
}

// Animals grazing in an area: small bodies with heads.
void Herd(ArtScene* s, float x0, float x1, float y0, float y1, int count, C colour, C spots, float size, u32 seed) {
  for (int k = 0; k < count; ++k) {
    const float x = x0 + (x1 - x0) * ArtUnit(seed, k, 1), y = y0 + (y1 - y0) * ArtUnit(seed, k, 2);
    const float turn = 2 * kPi * ArtUnit(seed, k, 3);
    ArtScene animal;
    animal.Add(ArtBlock(ArtShape::Sphere, 0, 0, size * 0.9f, size * 1.5f, size * 0.8f, size * 1.6f, k % 3 == 2 ? spots : colour));
    animal.Add(ArtBlock(ArtShape::Sphere, size * 1.6f, 0, size * 1.6f, size * 0.6f, size * 0.5f, size, colour * 0.8f));
    s->Merge(animal.Placed({x, y, turn}));
  }
}

void Fence(ArtScene* s, float x0, float x1, float y0, float y1, C colour) {
  s->Add(Block(x0, x1, y0 - 0.3f, y0 + 0.3f, 0, 3.5f, colour));
  s->Add(Block(x0, x1, y1 - 0.3f, y1 + 0.3f, 0, 3.5f, colour));
  s->Add(Block(x0 - 0.3f, x0 + 0.3f, y0, y1, 0, 3.5f, colour));
  s->Add(Block(x1 - 0.3f, x1 + 0.3f, y0, y1, 0, 3.5f, colour));
}

// A farmhouse with its pitched roof and chimney.
void Farmhouse(ArtScene* s, float x, float y, C walls, C roof) {
  s->Add(Paned(Block(x - 15, x + 15, y - 11, y + 11, 0, 18, walls), 4, 4.5f, 8, 7, 0.45f));
  s->Add(PitchedRoof(x - 15, x + 15, y - 11, y + 11, 18, 10, 0, roof));
  s->Add(Block(x + 8, x + 11.5f, y - 2, y + 1.5f, 18, 31, ArtHex(0x8A4A38)));
}

void Barn(ArtScene* s, float x, float y, float w, float d, C walls) {
  Shed(s, x - w / 2, x + w / 2, y - d / 2, y + d / 2, 14, Roof::Gambrel, walls, ArtHex(0x4A4A4E), false);
  s->Add(Block(x - 5, x + 5, y + d / 2 - 0.2f, y + d / 2 + 0.4f, 0, 11, ArtHex(0xE8E4D8)));  // the doors' white frame
  s->Add(Block(x - 4, x + 4, y + d / 2, y + d / 2 + 0.6f, 0, 10, walls * 0.7f));
}

// A pile of logs lying along x.
void Logs(ArtScene* s, float x, float y, float length, int rows) {
  for (int row = 0; row < rows; ++row)
    for (int k = 0; k < rows - row + 1; ++k) {
      ArtSolid log = BuildingBlock(ArtShape::Cylinder, x - length / 2, x + length / 2, y + (k - (rows - row) / 2.f) * 4.4f - 2.2f,
                                   y + (k - (rows - row) / 2.f) * 4.4f + 2.2f, row * 3.8f, row * 3.8f + 4.4f, ArtHex(row % 2 ? 0x7A5838 : 0x6A4A30));
      log.axis = 0;
      s->Add(log);
    }
}

void Crates(ArtScene* s, float x, float y, int count, u32 seed) {
  for (int k = 0; k < count; ++k) {
    const float cx = x + (k % 3) * 7, cy = y + (k / 3) * 7, size = 2.6f + ArtUnit(seed, k) * 0.8f;
    s->Add(Block(cx - size, cx + size, cy - size, cy + size, 0, size * 1.8f, ArtHex(k % 2 ? 0x9A7A4A : 0x7A6A48)));
  }
}

// --- The kinds ------------------------------------------------------------------

// A farm on its row of cells, its fields painted on the ground beyond.
void Farm(BuildingArt* a, const Lot& l, int kind) {
  ArtScene& s = a->scene;
  Farmhouse(&s, l.X(0.18f), l.Y(0.55f), ArtHex(kind == 10 || kind == 33 ? 0xF0ECE0 : 0xE8DCC0), ArtHex(kind == 10 ? 0xB05A3A : 0x8A3A2A));
  switch (kind) {
    case 16:  // grain: a red barn and tall silos
      Barn(&s, l.X(0.52f), l.Y(0.5f), 30, 24, kBarnRed);
      Silo(&s, l.X(0.82f), l.Y(0.35f), 6, 34, ArtHex(0xB8BCC0));
      Silo(&s, l.X(0.9f), l.Y(0.65f), 5, 28, ArtHex(0xB8BCC0));
      break;
    case 10: case 33:  // coffee and sugar: a drying shed, and the sugar mill's chimney
      Shed(&s, l.X(0.45f), l.X(0.8f), l.Y(0.3f), l.Y(0.75f), 10, Roof::Gable, ArtHex(0xD8C8A0), ArtHex(0x8A5A3A));
      if (kind == 33) Stack(a, l.X(0.9f), l.Y(0.4f), 3.2f, 40, kBrick);
      else s.Add(Block(l.X(0.42f), l.X(0.95f), l.Y(0.8f), l.Y(0.95f), 0, 0.8f, ArtHex(0xC8A070)));  // beans drying
      break;
    case 11:  // cotton: the gin and bales
      Shed(&s, l.X(0.45f), l.X(0.78f), l.Y(0.3f), l.Y(0.75f), 12, Roof::Gable, ArtHex(0xA8A8A0), ArtHex(0x6A6E72));
      for (int k = 0; k < 4; ++k) s.Add(Striped(Block(l.X(0.82f) + (k % 2) * 6, l.X(0.82f) + (k % 2) * 6 + 5, l.Y(0.35f) + (k / 2) * 7, l.Y(0.35f) + (k / 2) * 7 + 6, 0, 5, kWhite), 2, 0.2f, ArtHex(0x8A7A60)));
      break;
    case 29:  // produce: greenhouses and a packing shed
      for (int k = 0; k < 2; ++k) {
        const float x = l.X(0.45f + 0.22f * k);
        Shed(&s, x - 8, x + 8, l.Y(0.25f), l.Y(0.8f), 5, Roof::Gable, ArtHex(0xC8DCE0), ArtHex(0xD8E8EC), false);
      }
      Shed(&s, l.X(0.85f), l.X(0.97f), l.Y(0.3f), l.Y(0.7f), 9, Roof::Flat, ArtHex(0xC8B090), kRoofGrey);
      break;
    default:  // rubber: tapping sheds and latex vats
      Shed(&s, l.X(0.45f), l.X(0.75f), l.Y(0.3f), l.Y(0.75f), 9, Roof::Gable, kWood, ArtHex(0x6A5038));
      Tank(&s, l.X(0.85f), l.Y(0.4f), 5, 9, ArtHex(0xD8D0B8));
      Tank(&s, l.X(0.85f), l.Y(0.72f), 5, 9, ArtHex(0xD8D0B8));
      break;
  }
}

void Ranch(BuildingArt* a, const Lot& l, int kind) {
  ArtScene& s = a->scene;
  Farmhouse(&s, l.X(0.25f), l.Y(0.25f), ArtHex(0xE0D4B8), ArtHex(0x6A4A30));
  if (kind == 12) {  // dairy: a barn and silos, black and white cows
    Barn(&s, l.X(0.7f), l.Y(0.28f), 34, 26, kBarnRed);
    Silo(&s, l.X(0.93f), l.Y(0.12f), 5, 30, ArtHex(0x4A6A8A));
    Fence(&s, l.X(0.08f), l.X(0.92f), l.Y(0.55f), l.Y(0.95f), kWhite);
    Herd(&s, l.X(0.12f), l.X(0.88f), l.Y(0.6f), l.Y(0.9f), 7, kWhite, ArtHex(0x2A2A2A), 2.4f, 12);
  } else if (kind == 31) {  // sheep: a shearing shed and a flock
    Shed(&s, l.X(0.55f), l.X(0.92f), l.Y(0.12f), l.Y(0.4f), 10, Roof::Gable, ArtHex(0x9A9488), ArtHex(0x6E7276));
    Fence(&s, l.X(0.06f), l.X(0.94f), l.Y(0.52f), l.Y(0.95f), kWood);
    Herd(&s, l.X(0.1f), l.X(0.9f), l.Y(0.56f), l.Y(0.9f), 11, ArtHex(0xECE8DC), ArtHex(0xD8D0C0), 1.9f, 31);
  } else {  // cattle: a barn, pens and brown cattle
    Barn(&s, l.X(0.72f), l.Y(0.25f), 30, 22, ArtHex(0x8A5A3A));
    Fence(&s, l.X(0.06f), l.X(0.94f), l.Y(0.5f), l.Y(0.95f), kWood);
    s.Add(Block(l.X(0.5f) - 0.3f, l.X(0.5f) + 0.3f, l.Y(0.5f), l.Y(0.95f), 0, 3.5f, kWood));
    Herd(&s, l.X(0.1f), l.X(0.9f), l.Y(0.56f), l.Y(0.9f), 8, ArtHex(0x7A4A2A), ArtHex(0xE8E0D0), 2.6f, 6);
  }
}

// A mine: a headframe over the shaft, its winding house, the heap of what it
// brings up; an open pit for bauxite and gravel.
void Mine(BuildingArt* a, const Lot& l, int kind) {
  ArtScene& s = a->scene;
  const C ore = kind == 9 ? ArtHex(0x242426) : (kind == 19 ? ArtHex(0x7A3A2A) : (kind == 37 ? ArtHex(0xB8A838) : ArtHex(0xA8522E)));
  if (kind == 4 || kind == 17) {
    // Heaps, a crusher on legs and its conveyor.
    const C heap = kind == 17 ? ArtHex(0x9A968E) : ArtHex(0xA8522E);
    Heap(&s, l.X(0.3f), l.Y(0.35f), 22, 20, heap, 0x4E1);
    Heap(&s, l.X(0.28f), l.Y(0.78f), 16, 13, heap * 0.9f, 0x4E2);
    s.Add(Block(l.X(0.65f), l.X(0.85f), l.Y(0.3f), l.Y(0.55f), 14, 28, kRust));
    for (float dx : {0.66f, 0.84f})
      for (float dy : {0.32f, 0.53f}) s.Add(Block(l.X(dx) - 0.8f, l.X(dx) + 0.8f, l.Y(dy) - 0.8f, l.Y(dy) + 0.8f, 0, 14, kDark));
    ArtSolid belt = BuildingBlock(ArtShape::Wedge, l.X(0.4f), l.X(0.66f), l.Y(0.4f) - 1.5f, l.Y(0.4f) + 1.5f, 0, 24, ArtHex(0x4A4A4C));
    belt.top = 0.25f, belt.slab = 2, belt.turn = kPi;
    s.Add(belt);
    Shed(&s, l.X(0.6f), l.X(0.92f), l.Y(0.68f), l.Y(0.92f), 9, Roof::Flat, ArtHex(0xB0A898), kRoofGrey);
    return;
  }
  Headframe(a, l.X(0.62f), l.Y(0.42f), 36, kind == 37 ? ArtHex(0x5A6A5A) : kRust);
  Shed(&s, l.X(0.72f), l.X(0.95f), l.Y(0.6f), l.Y(0.92f), 12, Roof::Gable, kBrick, kRoofGrey);
  Stack(a, l.X(0.9f), l.Y(0.65f), 2, 26, kBrick, PART_SMOKE, 4);  // the winding engine's chimney
  a->parts.pop_back();  // smokeless: the table's 33 part rows go to the mills and works
  Heap(&s, l.X(0.25f), l.Y(0.4f), 20, 18, ore, 0x4E3);
  Heap(&s, l.X(0.32f), l.Y(0.8f), 13, 10, ore * 1.1f, 0x4E4);
  if (kind == 37) Fence(&s, l.x0 + 3, l.x1 - 3, l.y0 + 3, l.y1 - 3, ArtHex(0xB8B8B0));
}

void Logging(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  Logs(&s, l.X(0.35f), l.Y(0.3f), 38, 3);
  Logs(&s, l.X(0.35f), l.Y(0.7f), 34, 2);
  Shed(&s, l.X(0.65f), l.X(0.9f), l.Y(0.2f), l.Y(0.45f), 9, Roof::Gable, ArtHex(0x7A5A38), ArtHex(0x5A4A3A), false);
  Shed(&s, l.X(0.68f), l.X(0.92f), l.Y(0.62f), l.Y(0.85f), 8, Roof::Gable, ArtHex(0x7A5A38), ArtHex(0x5A4A3A), false);
  for (int k = 0; k < 3; ++k)  // stumps and a standing pine
    s.Add(Round(ArtShape::Cylinder, l.X(0.58f + 0.1f * k), l.Y(0.93f), 1.6f, 0, 2, ArtHex(0x8A6A48)));
  s.Add(Round(ArtShape::Cone, l.X(0.94f), l.Y(0.08f), 6, 3, 26, ArtHex(0x2E5A36)));
}

void Sawmill(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  Shed(&s, l.X(0.1f), l.X(0.7f), l.Y(0.15f), l.Y(0.45f), 12, Roof::Gable, kWood, kRoofGrey);
  Stack(a, l.X(0.75f), l.Y(0.25f), 2.5f, 34, kBrick);
  Logs(&s, l.X(0.3f), l.Y(0.75f), 40, 3);
  for (int k = 0; k < 3; ++k) {
    const float x = l.X(0.65f + 0.11f * k);
    s.Add(Striped(Block(x - 4, x + 4, l.Y(0.6f), l.Y(0.9f), 0, 8, ArtHex(0xD2B078)), 1.6f, 0.2f, ArtHex(0xA88858)));
  }
}

void Oilfield(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  Derrick(&s, l.X(0.28f), l.Y(0.28f), 42);
  Derrick(&s, l.X(0.7f), l.Y(0.62f), 36);
  Pumpjack(&s, l.X(0.3f), l.Y(0.75f), 0.4f);
  Tank(&s, l.X(0.78f), l.Y(0.2f), 6, 10, ArtHex(0x4A4A4C));
  Tank(&s, l.X(0.9f), l.Y(0.32f), 5, 9, ArtHex(0x4A4A4C));
}

void Refinery(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  for (int k = 0; k < 3; ++k) Tank(&s, l.X(0.15f + 0.2f * k), l.Y(0.78f), 9, 12, k == 1 ? kWhite : ArtHex(0xC8C8C0));
  s.Add(Round(ArtShape::Sphere, l.X(0.85f), l.Y(0.78f), 9, 0, 18, kWhite));
  for (int k = 0; k < 3; ++k) {
    const float x = l.X(0.3f + 0.13f * k), y = l.Y(0.35f);
    s.Add(Striped(Round(ArtShape::Cylinder, x, y, 3.2f - 0.4f * k, 0, 48 - 8 * k, kSteel), 7, 0.12f, ArtHex(0x5A6068)));
  }
  Shed(&s, l.X(0.6f), l.X(0.85f), l.Y(0.2f), l.Y(0.5f), 12, Roof::Flat, kConcrete, kRoofGrey);
  s.Add(Block(l.X(0.25f), l.X(0.6f), l.Y(0.5f) - 1, l.Y(0.5f) + 1, 8, 10, ArtHex(0x7A7E84)));  // a pipe rack
  // The flare stack and its flame.
  s.Add(Round(ArtShape::Cylinder, l.X(0.1f), l.Y(0.15f), 1.4f, 0, 56, ArtHex(0x9A3A2A)));
  a->parts.push_back({PART_FLAME, 0, l.X(0.1f), l.Y(0.15f), 56});
  Stack(a, l.X(0.9f), l.Y(0.18f), 2.8f, 44, kConcrete, PART_SMOKE, 5);
}

void PowerStation(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  Shed(&s, l.X(0.1f), l.X(0.62f), l.Y(0.18f), l.Y(0.55f), 34, Roof::Flat, kBrick, kRoofGrey);
  Shed(&s, l.X(0.62f), l.X(0.85f), l.Y(0.2f), l.Y(0.5f), 44, Roof::Flat, ArtHex(0x8A4A38), kRoofGrey, false);
  Stack(a, l.X(0.72f), l.Y(0.7f), 5, 88, kConcrete, PART_STACK_SMOKE, 5);
  Stack(a, l.X(0.88f), l.Y(0.7f), 5, 88, kConcrete, PART_STACK_SMOKE, 5);
  Heap(&s, l.X(0.3f), l.Y(0.8f), 16, 12, ArtHex(0x242426), 0x5EC);
  s.Add(Block(l.X(0.05f), l.X(0.2f), l.Y(0.6f), l.Y(0.95f), 0, 6, ArtHex(0x6A6A6C)));  // a transformer yard
}

void Nuclear(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  // A cooling tower, the containment dome and the turbine hall.
  ArtSolid tower = Round(ArtShape::Cone, l.X(0.7f), l.Y(0.35f), 30, 0, 72, ArtHex(0xC8C4BC));
  tower.top = 0.62f;
  s.Add(Striped(tower, 12, 0.05f, ArtHex(0xA8A49C)));
  a->parts.push_back({PART_PLUME, 0, l.X(0.7f), l.Y(0.35f), 72});
  s.Add(Round(ArtShape::Cylinder, l.X(0.25f), l.Y(0.7f), 17, 0, 26, ArtHex(0xD8D4CC)));
  s.Add(Round(ArtShape::Sphere, l.X(0.25f), l.Y(0.7f), 17, 12, 46, ArtHex(0xE0DCD4)));
  Shed(&s, l.X(0.45f), l.X(0.92f), l.Y(0.72f), l.Y(0.95f), 18, Roof::Flat, ArtHex(0xB8BCC0), kRoofGrey);
}

void SteelMill(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  // The blast furnace with its stoves, long rolling sheds, stacks and ore.
  s.Add(Round(ArtShape::Cylinder, l.X(0.3f), l.Y(0.3f), 10, 0, 30, kRust));
  ArtSolid top = Round(ArtShape::Cone, l.X(0.3f), l.Y(0.3f), 10, 30, 52, kRust * 0.85f);
  top.top = 0.35f;
  s.Add(top);
  for (int k = 0; k < 3; ++k) Silo(&s, l.X(0.1f), l.Y(0.18f + 0.16f * k), 5, 40, ArtHex(0x6A6E72));
  Shed(&s, l.X(0.45f), l.X(0.95f), l.Y(0.12f), l.Y(0.4f), 22, Roof::Gable, ArtHex(0x6E747A), ArtHex(0x4A4E54));
  Shed(&s, l.X(0.45f), l.X(0.95f), l.Y(0.5f), l.Y(0.75f), 18, Roof::Saw, ArtHex(0x7A7E84), ArtHex(0x4A4E54));
  Stack(a, l.X(0.55f), l.Y(0.88f), 4, 70, kBrick, PART_STACK_SMOKE, 6);
  Stack(a, l.X(0.75f), l.Y(0.88f), 4, 70, kBrick, PART_STACK_SMOKE, 6);
  Heap(&s, l.X(0.22f), l.Y(0.78f), 16, 11, ArtHex(0x6A3A2A), 0x57E);
}

// A factory: halls of a colour and roof, a chimney, and what it keeps in its yard.
void Factory(BuildingArt* a, const Lot& l, int kind) {
  ArtScene& s = a->scene;
  switch (kind) {
    case 1:  // aluminium: long potrooms with roof vents
      for (int k = 0; k < 2; ++k) {
        Shed(&s, l.X(0.05f), l.X(0.75f), l.Y(0.1f + 0.42f * k), l.Y(0.38f + 0.42f * k), 14, Roof::Gable, ArtHex(0xC8CCD0), kRoofGrey);
        s.Add(Block(l.X(0.08f), l.X(0.72f), l.Y(0.23f + 0.42f * k), l.Y(0.25f + 0.42f * k), 14, 23, ArtHex(0x9A9EA4)));
      }
      Silo(&s, l.X(0.88f), l.Y(0.3f), 7, 30, kWhite);
      Stack(a, l.X(0.88f), l.Y(0.78f), 3, 56, kConcrete, PART_SMOKE, 1);
      break;
    case 2: {  // autos: a great sawtooth hall and new cars in rows
      Shed(&s, l.X(0.05f), l.X(0.7f), l.Y(0.08f), l.Y(0.6f), 18, Roof::Saw, ArtHex(0xD8D4CC), ArtHex(0x8A8E94));
      Shed(&s, l.X(0.75f), l.X(0.95f), l.Y(0.08f), l.Y(0.35f), 26, Roof::Flat, ArtHex(0xC8B898), kRoofGrey);
      Stack(a, l.X(0.85f), l.Y(0.48f), 3, 52, kBrick);
      static const u32 kPaint[] = {0xB03028, 0x2E5AA0, 0xE0D0A0, 0x2E6A3A, 0xE0B030};
      for (int row = 0; row < 2; ++row)
        for (int k = 0; k < 7; ++k) {
          const float x = l.X(0.1f + 0.12f * k), y = l.Y(0.74f + 0.14f * row);
          const C paint = ArtHex(kPaint[(k + row * 2) % 5]);
          s.Add(Block(x - 3.5f, x + 3.5f, y - 6, y + 6, 0, 3, paint));
          s.Add(Block(x - 3.2f, x + 3.2f, y - 3, y + 2, 3, 5.5f, paint * 0.6f));
        }
      break;
    }
    case 3:  // bakery: a brick bakehouse, its chimney and a flour silo
      Shed(&s, l.X(0.1f), l.X(0.65f), l.Y(0.2f), l.Y(0.65f), 16, Roof::Gable, ArtHex(0xC8A078), ArtHex(0x8A3A2A));
      Stack(a, l.X(0.55f), l.Y(0.42f), 2.5f, 38, kBrick, PART_SMOKE, 1);
      Silo(&s, l.X(0.82f), l.Y(0.3f), 6, 28, kWhite);
      Crates(&s, l.X(0.72f), l.Y(0.7f), 5, 3);
      break;
    case 5:  // cannery: tin-roofed sheds and crates
      Shed(&s, l.X(0.08f), l.X(0.7f), l.Y(0.15f), l.Y(0.55f), 13, Roof::Arched, ArtHex(0xA8A49C), ArtHex(0x8A9298));
      Stack(a, l.X(0.8f), l.Y(0.28f), 2.5f, 40, kBrick);
      Crates(&s, l.X(0.15f), l.Y(0.7f), 6, 5);
      Crates(&s, l.X(0.75f), l.Y(0.65f), 4, 6);
      break;
    case 7:  // cement: silos, the long kiln on its piers, a chimney, grey heaps
      for (int k = 0; k < 4; ++k) Silo(&s, l.X(0.12f + 0.13f * k), l.Y(0.22f), 7, 40, kConcrete, false);
      {
        ArtSolid kiln = BuildingBlock(ArtShape::Cylinder, l.X(0.1f), l.X(0.75f), l.Y(0.6f) - 4.5f, l.Y(0.6f) + 4.5f, 5, 14, ArtHex(0x8A8E92));
        kiln.axis = 0;
        s.Add(Striped(kiln, 10, 0.1f, ArtHex(0x6A6E72)));
        for (int k = 0; k < 3; ++k) s.Add(Block(l.X(0.18f + 0.22f * k) - 2, l.X(0.18f + 0.22f * k) + 2, l.Y(0.6f) - 4, l.Y(0.6f) + 4, 0, 6, kConcrete));
      }
      Stack(a, l.X(0.85f), l.Y(0.55f), 3.5f, 60, kConcrete, PART_SMOKE, 2);
      Heap(&s, l.X(0.8f), l.Y(0.22f), 12, 9, ArtHex(0xB8B4AA), 0xCE3);
      break;
    case 8:  // chemicals: tanks, spheres, columns and a stack
      Tank(&s, l.X(0.15f), l.Y(0.25f), 8, 14, kWhite);
      Tank(&s, l.X(0.15f), l.Y(0.7f), 8, 14, kWhite);
      s.Add(Round(ArtShape::Sphere, l.X(0.4f), l.Y(0.3f), 8, 0, 16, ArtHex(0xD8DCE0)));
      for (int k = 0; k < 2; ++k) s.Add(Striped(Round(ArtShape::Cylinder, l.X(0.45f + 0.1f * k), l.Y(0.7f), 3, 0, 40 - 6 * k, kSteel), 6, 0.1f, ArtHex(0x4A6A8A)));
      Shed(&s, l.X(0.65f), l.X(0.95f), l.Y(0.15f), l.Y(0.5f), 14, Roof::Flat, ArtHex(0xE0DCD0), kRoofGrey);
      Stack(a, l.X(0.82f), l.Y(0.72f), 2.5f, 46, kSteel, PART_SMOKE, 2);
      break;
    case 13:  // dairy: white buildings and steel milk tanks
      Shed(&s, l.X(0.05f), l.X(0.55f), l.Y(0.15f), l.Y(0.6f), 14, Roof::Flat, kWhite, kRoofGrey);
      for (int k = 0; k < 3; ++k) Tank(&s, l.X(0.65f + 0.12f * k), l.Y(0.3f), 5, 22, ArtHex(0xC8CCD0));
      Stack(a, l.X(0.45f), l.Y(0.8f), 2, 32, kBrick, PART_SMOKE, 0);
      break;
    case 15:  // fertilizer: a prilling tower, sheds and silos
      s.Add(Block(l.X(0.12f), l.X(0.26f), l.Y(0.2f), l.Y(0.45f), 0, 58, ArtHex(0xC8C4B4)));
      Shed(&s, l.X(0.35f), l.X(0.95f), l.Y(0.15f), l.Y(0.45f), 12, Roof::Arched, ArtHex(0x6E8A5A), ArtHex(0x8A9A80));
      for (int k = 0; k < 3; ++k) Silo(&s, l.X(0.2f + 0.2f * k), l.Y(0.75f), 6, 26, ArtHex(0xB8C0A8));
      Stack(a, l.X(0.85f), l.Y(0.75f), 2.5f, 44, kConcrete, PART_SMOKE, 3);
      break;
    case 23:  // meat: the packing house, pens of cattle
      Shed(&s, l.X(0.05f), l.X(0.6f), l.Y(0.12f), l.Y(0.55f), 18, Roof::Gable, kBrick, kRoofGrey);
      Stack(a, l.X(0.5f), l.Y(0.7f), 2.5f, 40, kBrick);
      Fence(&s, l.X(0.65f), l.X(0.95f), l.Y(0.15f), l.Y(0.9f), kWood);
      Herd(&s, l.X(0.68f), l.X(0.92f), l.Y(0.2f), l.Y(0.85f), 6, ArtHex(0x7A4A2A), ArtHex(0xE8E0D0), 2.4f, 23);
      break;
    case 27:  // paper: a long mill, a tall chimney, logs for pulp
      Shed(&s, l.X(0.05f), l.X(0.7f), l.Y(0.12f), l.Y(0.5f), 20, Roof::Gable, ArtHex(0xB8AC98), kRoofGrey);
      Stack(a, l.X(0.8f), l.Y(0.3f), 3.5f, 62, kBrick, PART_SMOKE, 2);
      Logs(&s, l.X(0.35f), l.Y(0.78f), 40, 2);
      Tank(&s, l.X(0.85f), l.Y(0.75f), 7, 18, ArtHex(0xD8D4CC));
      break;
    case 34:  // textiles: a tall brick mill of many windows, a water tower
      Shed(&s, l.X(0.05f), l.X(0.75f), l.Y(0.15f), l.Y(0.5f), 34, Roof::Gable, kBrick, kRoofGrey, false);
      s.Add(Paned(Block(l.X(0.05f) - 0.1f, l.X(0.75f) + 0.1f, l.Y(0.15f) - 0.1f, l.Y(0.5f) + 0.1f, 0, 34, kBrick), 4, 5, 8, 6, 0.5f));
      Stack(a, l.X(0.85f), l.Y(0.3f), 3, 58, kBrick);
      s.Add(Round(ArtShape::Cylinder, l.X(0.3f), l.Y(0.78f), 5, 14, 22, ArtHex(0x7A5A3A)));
      for (float dx : {-3.f, 3.f}) s.Add(Block(l.X(0.3f) + dx - 0.5f, l.X(0.3f) + dx + 0.5f, l.Y(0.78f) - 0.5f, l.Y(0.78f) + 0.5f, 0, 14, kDark));
      break;
    case 35:  // tires: sawtooth sheds, stacks of black tires
      Shed(&s, l.X(0.05f), l.X(0.7f), l.Y(0.1f), l.Y(0.55f), 15, Roof::Saw, ArtHex(0xC8C0B0), ArtHex(0x6A6E72));
      Stack(a, l.X(0.82f), l.Y(0.25f), 2.8f, 48, kBrick, PART_SMOKE, 6);
      for (int k = 0; k < 6; ++k)
        for (int h = 0; h < 3; ++h)
          s.Add(Round(ArtShape::Cylinder, l.X(0.15f + 0.1f * k), l.Y(0.78f), 3.2f, h * 1.8f, h * 1.8f + 1.6f, ArtHex(0x1E1E20)));
      break;
    case 36:  // tools: sawtooth sheds and a gantry crane
      Shed(&s, l.X(0.05f), l.X(0.75f), l.Y(0.1f), l.Y(0.55f), 14, Roof::Saw, ArtHex(0x8A9AAA), ArtHex(0x5A6470));
      for (float x : {l.X(0.1f), l.X(0.6f)}) s.Add(Block(x - 1, x + 1, l.Y(0.65f), l.Y(0.95f), 0, 18, ArtHex(0xD0A030)));
      s.Add(Block(l.X(0.1f) - 1, l.X(0.6f) + 1, l.Y(0.78f) - 1.2f, l.Y(0.78f) + 1.2f, 17, 19.5f, ArtHex(0xD0A030)));
      Stack(a, l.X(0.85f), l.Y(0.35f), 2.5f, 40, kBrick);
      break;
    default:  // a plain works
      Shed(&s, l.X(0.1f), l.X(0.7f), l.Y(0.15f), l.Y(0.6f), 15, Roof::Gable, kBrick, kRoofGrey);
      Stack(a, l.X(0.82f), l.Y(0.35f), 2.5f, 40, kBrick);
      break;
  }
}

void Landfill(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  ArtSolid mound = BuildingBlock(ArtShape::Sphere, l.X(0.08f), l.X(0.72f), l.Y(0.1f), l.Y(0.9f), -10, 28, ArtHex(0x7A6A50));
  s.Add(Textured(mound, 0x1A4D, 0.8f));
  Shed(&s, l.X(0.8f), l.X(0.95f), l.Y(0.2f), l.Y(0.45f), 8, Roof::Flat, ArtHex(0xA8A090), kRoofGrey);
  s.Add(Block(l.X(0.78f), l.X(0.92f), l.Y(0.6f), l.Y(0.8f), 0, 6, ArtHex(0xC8A030)));  // a bulldozer's bulk
  Fence(&s, l.x0 + 2, l.x1 - 2, l.y0 + 2, l.y1 - 2, ArtHex(0x8A8A84));
}

void Distillery(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  Shed(&s, l.X(0.05f), l.X(0.5f), l.Y(0.15f), l.Y(0.6f), 18, Roof::Gable, ArtHex(0xD8C8A8), ArtHex(0x4A4E56));
  for (int k = 0; k < 2; ++k) {
    const float x = l.X(0.62f + 0.14f * k), y = l.Y(0.3f);
    s.Add(Round(ArtShape::Sphere, x, y, 6, 0, 14, ArtHex(0xC87A3A)));  // copper stills
    s.Add(Round(ArtShape::Cone, x, y, 2.4f, 12, 24, ArtHex(0xB06A30)));
  }
  Shed(&s, l.X(0.55f), l.X(0.95f), l.Y(0.55f), l.Y(0.92f), 12, Roof::Gable, kBrick, kRoofGrey);
  Stack(a, l.X(0.2f), l.Y(0.8f), 2.5f, 40, kBrick, PART_SMOKE, 1);
}

void Military(BuildingArt* a, const Lot& l, int kind) {
  ArtScene& s = a->scene;
  const C olive = ArtHex(0x6A7048);
  if (kind == 43) {  // barracks: rows of huts, a flagpole
    for (int k = 0; k < 3; ++k) Shed(&s, l.X(0.08f), l.X(0.62f), l.Y(0.08f + 0.3f * k), l.Y(0.26f + 0.3f * k), 9, Roof::Gable, ArtHex(0xC8C0A0), ArtHex(0x5A6048));
    s.Add(Round(ArtShape::Cylinder, l.X(0.8f), l.Y(0.5f), 0.6f, 0, 40, kWhite));
    s.Add(Block(l.X(0.8f), l.X(0.8f) + 10, l.Y(0.5f) - 0.3f, l.Y(0.5f) + 0.3f, 32, 39, ArtHex(0xB02A2A)));
  } else if (kind == 44) {  // depot: warehouses and stacked crates
    Shed(&s, l.X(0.05f), l.X(0.5f), l.Y(0.1f), l.Y(0.5f), 14, Roof::Arched, olive, olive * 0.85f, false);
    Shed(&s, l.X(0.55f), l.X(0.95f), l.Y(0.1f), l.Y(0.5f), 14, Roof::Arched, olive, olive * 0.85f, false);
    Crates(&s, l.X(0.15f), l.Y(0.65f), 9, 44);
    Crates(&s, l.X(0.6f), l.Y(0.7f), 6, 45);
  } else if (kind == 45) {  // munitions: earth-covered bunkers, a works and its chimney
    for (int k = 0; k < 3; ++k) {
      ArtSolid bunker = BuildingBlock(ArtShape::Cylinder, l.X(0.08f + 0.22f * k), l.X(0.26f + 0.22f * k), l.Y(0.55f), l.Y(0.92f), -8, 16, kGrass);
      bunker.axis = 1;
      s.Add(Textured(bunker, 0xB0 + static_cast<u32>(k), 0.3f));
    }
    Shed(&s, l.X(0.1f), l.X(0.6f), l.Y(0.1f), l.Y(0.4f), 12, Roof::Flat, ArtHex(0xB8B0A0), kRoofGrey);
    Stack(a, l.X(0.8f), l.Y(0.25f), 2.5f, 40, kConcrete);
    Fence(&s, l.x0 + 2, l.x1 - 2, l.y0 + 2, l.y1 - 2, ArtHex(0x9A9A94));
  } else {  // weapons: sheds and a tank on its tracks before them
    Shed(&s, l.X(0.05f), l.X(0.7f), l.Y(0.1f), l.Y(0.5f), 16, Roof::Saw, ArtHex(0x8A9080), ArtHex(0x5A6050));
    Stack(a, l.X(0.85f), l.Y(0.3f), 2.5f, 44, kBrick);
    const float x = l.X(0.35f), y = l.Y(0.75f);
    s.Add(Block(x - 12, x + 12, y - 7, y + 7, 0, 4, ArtHex(0x3A3A34)));
    s.Add(Block(x - 11, x + 11, y - 6, y + 6, 2, 8, olive));
    s.Add(Round(ArtShape::Cylinder, x - 2, y, 5, 8, 12, olive));
    ArtSolid gun = BuildingBlock(ArtShape::Cylinder, x, x + 20, y - 1, y + 1, 9, 11, olive * 0.8f);
    gun.axis = 0;
    s.Add(gun);
  }
}

// A grand lodge beside a steaming pool: the sight the tourists come for.
void GeyserPark(BuildingArt* a, const Lot& l) {
  ArtScene& s = a->scene;
  Shed(&s, l.X(0.08f), l.X(0.55f), l.Y(0.1f), l.Y(0.4f), 24, Roof::Gable, ArtHex(0x8A6A44), ArtHex(0x4A5A4A));
  s.Add(Block(l.X(0.25f), l.X(0.38f), l.Y(0.06f), l.Y(0.44f), 0, 34, ArtHex(0x7A5A3A)));  // its tower
  s.Add(PitchedRoof(l.X(0.25f), l.X(0.38f), l.Y(0.06f), l.Y(0.44f), 34, 10, 1, ArtHex(0x4A5A4A)));
  s.Add(Round(ArtShape::Cylinder, l.X(0.7f), l.Y(0.68f), 22, 0, 1.2f, ArtHex(0xD8D0B8)));  // the sinter mound
  s.Add(Round(ArtShape::Cylinder, l.X(0.7f), l.Y(0.68f), 12, 1.2f, 2, ArtHex(0x4AA8C8)));  // the hot pool
  Heap(&s, l.X(0.74f), l.Y(0.62f), 5, 5, ArtHex(0xE0D8C0), 0x9E0);
  a->parts.push_back({PART_PLUME, 0, l.X(0.74f), l.Y(0.62f), 5});
  for (int k = 0; k < 4; ++k)  // visitors' benches
    s.Add(Block(l.X(0.3f + 0.1f * k) - 3, l.X(0.3f + 0.1f * k) + 3, l.Y(0.9f) - 1, l.Y(0.9f) + 1, 0, 2.5f, kWood));
}

// A port: a warehouse and a crane on the land cell, the quay along the pier
// cells with a ship moored at it.
void Port(BuildingArt* a, const BuildingType& t) {
  ArtScene& s = a->scene;
  float px0 = 1e9f, px1 = -1e9f, py0 = 1e9f, py1 = -1e9f, bx = 0, by = 0, wx = 0, wy = 0;
  int waters = 0;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx) {
      const u16 f = FootprintCell(t.footprint, dx, dy);
      const float x = -dx * kCell, y = -dy * kCell;
      if (f & FOOT_PIER) px0 = std::min(px0, x - 32), px1 = std::max(px1, x + 32), py0 = std::min(py0, y - 32), py1 = std::max(py1, y + 32);
      if (f & FOOT_BUILDING) bx = x, by = y;
      if (f & FOOT_WATER) wx += x, wy += y, ++waters;
    }
  wx /= std::max(1, waters), wy /= std::max(1, waters);
  // Toward the water from the land.
  const float tx = wx - bx, ty = wy - by, len = std::hypot(tx, ty);
  const float turn = std::atan2(ty / len, tx / len);
  ArtScene land;  // x toward the water
  Shed(&land, -26, 8, -24, 24, 16, Roof::Gable, ArtHex(0xA86A4A), kRoofGrey);
  land.Add(Block(-30, 30, -30, 30, 0, 0.8f, ArtHex(0x9A948A)));
  s.Merge(land.Placed({bx, by, turn}));
  // The quay: a deck on piles at the water's edge, a crane, a ship beside it.
  ArtScene quay;  // x toward the water from the pier row's middle, y along it
  const float length = (std::abs(std::cos(turn)) > 0.5f ? py1 - py0 : px1 - px0) - 4;
  quay.Add(Block(-30, 26, -length / 2, length / 2, 0, 3, ArtHex(0x8A7A64)));
  for (float y = -length / 2 + 4; y < length / 2; y += 16) quay.Add(ArtBlock(ArtShape::Cylinder, 25, y, -6, 1.2f, 1.2f, 9, ArtHex(0x5A4A3A)));
  quay.Add(Block(-4, 4, -10, 10, 3, 30, ArtHex(0xD0A030)));  // the crane's tower
  quay.Add(Block(-6, 40, -1.5f, 1.5f, 30, 33, ArtHex(0xD0A030)));  // its jib out over the water
  quay.Add(Block(-8, 2, -5, 5, 33, 39, ArtHex(0xB88A28)));
  for (int k = 0; k < 3; ++k) quay.Add(Block(-24 + 8 * k, -18 + 8 * k, length / 2 - 16, length / 2 - 6, 3, 9, ArtHex(k == 1 ? 0x2E5A9A : 0xB03A2A)));  // containers
  // The ship: a hull, its deckhouse and funnel.
  ArtScene ship;
  ship.Add(BuildingBlock(ArtShape::Box, -60, 50, -12, 12, -3, 9, ArtHex(0x2A2A30)));
  ship.Add(BuildingBlock(ArtShape::Wedge, 50, 66, -12, 12, -3, 9, ArtHex(0x2A2A30)));
  ship.Add(BuildingBlock(ArtShape::Box, -60, 50, -12.3f, 12.3f, 6, 9, ArtHex(0xB03A2A)));
  ship.Add(Block(-50, -28, -9, 9, 9, 24, kWhite));
  ship.Add(Round(ArtShape::Cylinder, -38, 0, 3.5f, 24, 34, ArtHex(0xC83A2A)));
  quay.Merge(ship.Placed({52, 0, kPi / 2}));
  s.Merge(quay.Placed({(px0 + px1) / 2, (py0 + py1) / 2, turn}));
}

// An airport in the middle of its ground: a runway, a terminal with its
// control tower, a hangar and aircraft before them. The large airport has
// a long paved runway and two aircraft; the small fields a grass strip, one
// aircraft, and their runway the other way.
void Airport(BuildingArt* a, const Lot& l, int type) {
  ArtScene& s = a->scene;
  const bool large = type == 119, alongX = type != 120;
  ArtScene field;  // x along the runway, from the lot's middle; y toward the terminal
  const float length = large ? 300 : 220;
  ArtSolid runway = BuildingBlock(ArtShape::Box, -length / 2, length / 2, -70, -50, 0, 0.5f, ArtHex(large ? 0x5A5C60 : 0x6E9A4A));
  field.Add(Striped(runway, 30, 0.08f, ArtHex(large ? 0xE8E8E0 : 0x8AB05E)));
  // The terminal, its control tower and a hangar.
  field.Add(Paned(BuildingBlock(ArtShape::Box, -70, large ? 10 : -30, 20, 44, 0, 16, ArtHex(0xD8D4CC)), 4, 8, 20, 5, 0.7f));
  field.Add(BuildingBlock(ArtShape::Box, -71, large ? 11 : -29, 19, 45, 16, 17.5f, kRoofGrey));
  const float tx = large ? 24 : -18, ty = 32;
  field.Add(ArtBlock(ArtShape::Cylinder, tx, ty, 0, 4, 4, 46, ArtHex(0xE0DCD4)));
  field.Add(ArtBlock(ArtShape::Cylinder, tx, ty, 46, 7, 7, 8, kGlass));
  field.Add(ArtBlock(ArtShape::Cylinder, tx, ty, 54, 7.5f, 7.5f, 1.5f, kRoofGrey));
  Shed(&field, 40, 90, 4, 46, 18, Roof::Arched, ArtHex(0xB8BCC0), ArtHex(0x9AA0A6), false);
  // Aircraft: a fuselage, wings and a tail.
  for (int k = 0; k < (large ? 2 : 1); ++k) {
    ArtScene plane;  // nose toward +x
    ArtSolid body = ArtBlock(ArtShape::Cylinder, 0, 0, 3, 26, 3.6f, 7.2f, kWhite);
    body.axis = 0;
    plane.Add(body);
    plane.Add(BuildingBlock(ArtShape::Box, -8, 6, -26, 26, 6, 7.2f, ArtHex(0xC8CCD0)));
    plane.Add(BuildingBlock(ArtShape::Box, -26, -19, -1, 1, 8, 18, ArtHex(k ? 0xB02A2A : 0x2E4E9A)));
    plane.Add(BuildingBlock(ArtShape::Box, -26, -20, -10, 10, 9, 10, ArtHex(0xC8CCD0)));
    field.Merge(plane.Placed({-40.f + 55.f * k, -10, -kPi / 2 + 0.3f * k}));
  }
  s.Merge(field.Placed({(l.x0 + l.x1) / 2, (l.y0 + l.y1) / 2, alongX ? 0 : kPi / 2}));
  a->parts.push_back({PART_BEACON, 0, (l.x0 + l.x1) / 2 + (alongX ? tx : -ty), (l.y0 + l.y1) / 2 + (alongX ? ty : tx), 56});
}

}  // namespace

BuildingArt IndustryScene(int type) {
  const BuildingType& t = kBuildingTypesSource[type];
  BuildingArt art;
  const Lot l = LotOf(t);
  switch (t.kind) {
    case 10: case 11: case 16: case 29: case 30: case 33: Farm(&art, l, t.kind); break;
    case 6: case 12: case 31: Ranch(&art, l, t.kind); break;
    case 4: case 9: case 17: case 19: case 37: Mine(&art, l, t.kind); break;
    case 21: Logging(&art, l); break;
    case 22: Sawmill(&art, l); break;
    case 26: Oilfield(&art, l); break;
    case 25: Refinery(&art, l); break;
    case 14: PowerStation(&art, l); break;
    case 24: Nuclear(&art, l); break;
    case 32: SteelMill(&art, l); break;
    case 20: Landfill(&art, l); break;
    case 42: Distillery(&art, l); break;
    case 43: case 44: case 45: case 46: Military(&art, l, t.kind); break;
    case 38: GeyserPark(&art, l); break;
    case 28: Port(&art, t); break;
    case 47: case 48: Airport(&art, l, type); break;
    default: Factory(&art, l, t.kind); break;
  }
  return art;
}
