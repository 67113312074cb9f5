// The rolling stock of the sample art (see sample_rolling_stock.h).
#include "tools/fvntool/sample_rolling_stock.h"

#include <algorithm>
#include <cctype>
#include <cmath>
#include <cstring>

#include "sim/rolling_stock.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kWheelY = 4.3f;  // the wheels run on the rails
constexpr float kDeck = 6.0f;    // top of a car's underframe
constexpr float kHalfWidth = 7.6f;
constexpr float kHeightScale = 1.22474487f;  // screen pixels per sub-unit of height

using C = ArtColour;
const C kBlack = ArtHex(0x2C2C30), kIron = ArtHex(0x3E3A38), kSteel = ArtHex(0x70747A), kGlass = ArtHex(0x263440),
        kBrass = ArtHex(0xC8A040), kRed = ArtHex(0xA83228), kWood = ArtHex(0x8A6240), kDarkWood = ArtHex(0x5E4430),
        kWhite = ArtHex(0xE4E4DC), kSilver = ArtHex(0xB4B8BC), kLamp = ArtHex(0xF4EEC0);

// A block from x0 to x1 along the car, `halfY` either side of y, z0 to z1 up.
ArtSolid Span(ArtShape shape, float x0, float x1, float y, float halfY, float z0, float z1, C colour) {
  return ArtBlock(shape, (x0 + x1) / 2, y, z0, (x1 - x0) / 2, halfY, z1 - z0, colour);
}
ArtSolid Slab(float x0, float x1, float halfY, float z0, float z1, C colour) {
  return Span(ArtShape::Box, x0, x1, 0, halfY, z0, z1, colour);
}
// A cylinder lying along the car from x0 to x1, of radius r, its axis at height zc.
ArtSolid Barrel(float x0, float x1, float y, float r, float zc, C colour) {
  ArtSolid s = Span(ArtShape::Cylinder, x0, x1, y, r, zc - r, zc + r, colour);
  s.axis = 0;
  return s;
}
ArtSolid Upright(ArtShape shape, float x, float y, float r, float z0, float z1, C colour) {
  return ArtBlock(shape, x, y, z0, r, r, z1 - z0, colour);
}
// Bands along the car: every `every` sub-units `share` of it in `colour`.
ArtSolid Banded(ArtSolid s, float every, float share, C colour) {
  s.stripe = every, s.stripeShare = share, s.stripeColour = colour;
  return s;
}
ArtSolid Turned(ArtSolid s, float turn) {
  s.turn = turn;
  return s;
}

C Shade(C c, float k) { return c * k; }

// A number 0..1 for detail k of a code, the same on every run.
float Pick(const char* code, int k) {
  u32 h = 0;
  for (int i = 0; i < 5 && code[i]; ++i) h = h * 131 + static_cast<u8>(code[i]);
  return ArtUnit(h, static_cast<u32>(k), 0x57C0C);
}
C PickColour(const char* code, int k, std::initializer_list<u32> choices) {
  const int n = static_cast<int>(choices.size());
  const int i = std::min(n - 1, static_cast<int>(Pick(code, k) * n));
  return ArtHex(*(choices.begin() + i));
}

// --- Running gear ------------------------------------------------------------

struct Gear {
  int frame = 0, frames = 2;
  float Phase() const { return 2 * kPi * frame / frames; }
};

// A pair of wheels on the rails at x, with a bright crank pin on each face
// that turns with the wheel frame.
void Wheelset(ArtScene* s, float x, float r, const Gear& g, C colour) {
  for (float side : {-1.f, 1.f}) {
    ArtSolid wheel = Span(ArtShape::Cylinder, x - r, x + r, side * kWheelY, 0.7f, 0, 2 * r, colour);
    wheel.axis = 1;
    s->Add(wheel);
    const float a = g.Phase() + (side > 0 ? 0 : kPi / 2);
    s->Add(ArtBlock(ArtShape::Sphere, x + 0.55f * r * std::cos(a), side * (kWheelY + 0.8f), r + 0.55f * r * std::sin(a) - 0.5f,
                    0.75f, 0.75f, 1.5f, kSilver));
  }
}

// A bogie: its axles `spacing` apart under a dark side frame.
void Bogie(ArtScene* s, float x, int axles, float r, const Gear& g) {
  const float spacing = 2 * r + 1.6f, half = spacing * (axles - 1) / 2;
  for (int a = 0; a < axles; ++a) Wheelset(s, x - half + a * spacing, r, g, kIron);
  // The side frames above the axles, the turning wheels below them in sight.
  for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, x - half - r, x + half + r, side * 5.4f, 0.45f, r * 1.35f, r * 1.9f, kBlack));
  s->Add(Slab(x - 2.5f, x + 2.5f, 5.2f, r * 1.5f, kDeck - 1, kBlack));  // bolster
}

// A car's running gear: two axles, or two bogies near its ends.
void Running(ArtScene* s, float length, bool bogies, const Gear& g, int axles = 2) {
  if (bogies) {
    const float at = length / 2 - std::max(8.f, length * 0.16f);
    Bogie(s, at, axles, 2.5f, g);
    Bogie(s, -at, axles, 2.5f, g);
  } else {
    const float at = std::max(5.f, length * 0.28f);
    Wheelset(s, at, 2.7f, g, kIron);
    Wheelset(s, -at, 2.7f, g, kIron);
    for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, -at - 3, at + 3, side * 5.6f, 0.4f, 2.6f, 4.2f, kDarkWood));
  }
  s->Add(Slab(-length / 2 + 1.5f, length / 2 - 1.5f, 7.2f, 4.2f, kDeck, kBlack));
  for (float end : {-1.f, 1.f}) s->Add(Slab(end * (length / 2 - 1.2f) - 1, end * (length / 2 - 1.2f) + 1, 1.2f, 3.8f, 5.4f, kIron));
}

// A brake wheel on a short staff at the car's back end, so that its two
// ends differ as a real car's do.
void BrakeWheel(ArtScene* s, float x, float z) {
  s->Add(Upright(ArtShape::Cylinder, x, 0, 0.5f, z - 3, z + 1, kIron));
  ArtSolid wheel = Span(ArtShape::Cylinder, x - 0.4f, x + 0.4f, 0, 2.2f, z - 1.2f, z + 3.2f, ArtHex(0x8A7A60));
  wheel.axis = 0;  // its face toward the car's end
  s->Add(wheel);
}

// --- Cars ---------------------------------------------------------------------

struct CarLook {
  const char* code;
  float length;
  int year;    // first year offered
  int cargo;
  bool early;  // wooden, on two axles
};

// A roof over a body from z, slightly wider, gently curved.
void Roof(ArtScene* s, float x0, float x1, float z, C colour, float rise = 2.2f) {
  ArtSolid roof = Span(ArtShape::Cylinder, x0, x1, 0, kHalfWidth + 0.4f, z - rise, z + rise, colour);
  roof.axis = 0;
  s->Add(roof);
}

// Windows along both sides of a body: dark glass between pillars of the body's colour.
void Windows(ArtScene* s, float x0, float x1, float z0, float z1, float pitch, float glass, C pillar) {
  s->Add(Banded(Slab(x0, x1, kHalfWidth + 0.25f, z0, z1, pillar), pitch, glass, kGlass));
}

void Coach(ArtScene* s, const CarLook& c, const Gear& g) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  if (c.year < 1846) {
    // A coach of the first railways: a road coach's rounded body on a frame,
    // luggage on its roof.
    const C body = PickColour(c.code, 1, {0xC8A030, 0x7A2A28, 0x2E5A3A});
    Running(s, L, false, g);
    s->Add(Slab(x0 + 1, x1 - 1, kHalfWidth - 0.5f, kDeck, kDeck + 11, body));
    Windows(s, x0 + 3, x1 - 3, kDeck + 5, kDeck + 9, (x1 - x0 - 6) / 3, 0.55f, body);
    s->Add(Slab(x0 + 1.5f, x1 - 1.5f, kHalfWidth - 0.8f, kDeck + 11, kDeck + 12, kDarkWood));
    s->Add(Slab(x0 + 4, x1 - 4, 5, kDeck + 12, kDeck + 14.5f, ArtHex(0x6A5A48)));  // luggage
    s->Add(Slab(x1 - 1, x1 + 1, 4, kDeck + 11, kDeck + 15, kDarkWood));               // the guard's seat
    return;
  }
  const bool wooden = c.year < 1898, streamlined = c.year >= 1931 && c.year < 1961, modern = c.year >= 1961;
  C body = wooden ? PickColour(c.code, 1, {0x6E3026, 0x3A5A3A, 0x8A5A30})
                  : PickColour(c.code, 1, {0x2E5A36, 0x6A2A26, 0x2E4676});
  if (streamlined) body = kSilver;
  if (modern) body = ArtHex(0xD8D8D0);
  if (c.cargo == 32) body = ArtHex(0x5A6238);  // troops: olive
  const float top = kDeck + (wooden ? 14 : 15);
  Running(s, L, !wooden || L > 60, g);
  s->Add(Slab(x0, x1, kHalfWidth, kDeck, top, body));
  const float pitch = wooden ? 5.f : (streamlined ? 7.f : 6.f);
  // Windows along its length but at its back end, the guard's and luggage room.
  Windows(s, x0 + 14, x1 - 5, kDeck + 6, kDeck + 11, pitch, modern ? 0.85f : 0.62f, body);
  if (streamlined) s->Add(Banded(Slab(x0, x1, kHalfWidth + 0.15f, kDeck + 1, kDeck + 5, kSilver), 1.5f, 0.3f, Shade(kSilver, 0.8f)));
  if (modern) s->Add(Slab(x0, x1, kHalfWidth + 0.15f, kDeck + 2.5f, kDeck + 4.5f, ArtHex(0xB02A2A)));
  // Doors at the ends, one a little wider: the two ends differ.
  for (float end : {-1.f, 1.f}) {
    const float x = end * (L / 2 - 4.5f);
    s->Add(Slab(x - (end > 0 ? 1.4f : 1.0f), x + (end > 0 ? 1.4f : 1.0f), kHalfWidth + 0.3f, kDeck + 1, top - 2, Shade(body, 0.72f)));
  }
  Roof(s, x0, x1, top, streamlined ? kSilver : (modern ? ArtHex(0x9A9C9E) : kIron));
  if (wooden || (!streamlined && !modern)) s->Add(Slab(x0 + 6, x1 - 6, 3.2f, top + 1.5f, top + 4, kIron));  // clerestory
  BrakeWheel(s, x0 - 0.6f, kDeck + 6);
  if (modern && std::strcmp(c.code, "fpas4") == 0) {
    // A driving trailer: a cab with a windscreen at its front end.
    s->Add(Span(ArtShape::Wedge, x1 - 5, x1 + 1.5f, 0, kHalfWidth, kDeck, top, body));
    s->Add(Slab(x1 - 1.2f, x1 + 0.6f, kHalfWidth - 1.5f, kDeck + 8, top - 2, kGlass));
    s->Add(Upright(ArtShape::Sphere, x1 + 1.2f, 4.5f, 0.9f, kDeck + 2, kDeck + 3.8f, kLamp));
  }
}

void Dining(ArtScene* s, const CarLook& c, const Gear& g) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  const bool wooden = c.year < 1893;
  const C body = wooden ? ArtHex(0x6A3A22) : ArtHex(0x28406E), trim = ArtHex(0xD8C890);
  const float top = kDeck + 15;
  Running(s, L, !wooden, g);
  s->Add(Slab(x0, x1, kHalfWidth, kDeck, top, body));
  // Wide windows of the dining room, small ones of the kitchen at one end.
  Windows(s, x0 + 3, x1 - L * 0.3f, kDeck + 5.5f, kDeck + 11.5f, 7, 0.8f, body);
  Windows(s, x1 - L * 0.3f + 2, x1 - 3, kDeck + 9, kDeck + 11.5f, 4, 0.45f, body);
  s->Add(Slab(x0, x1, kHalfWidth + 0.15f, kDeck + 2, kDeck + 3.2f, trim));
  Roof(s, x0, x1, top, kIron);
  s->Add(Upright(ArtShape::Cylinder, x1 - 6, 2, 0.9f, top + 1, top + 4, kIron));  // the kitchen's stove pipe
  BrakeWheel(s, x0 - 0.6f, kDeck + 6);
}

void MailVan(ArtScene* s, const CarLook& c, const Gear& g) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  const bool wooden = c.year < 1898;
  const C body = wooden ? ArtHex(0x8A2A24) : PickColour(c.code, 2, {0x9A2A24, 0x2A4A32});
  const float top = kDeck + 15;
  Running(s, L, !wooden, g);
  s->Add(Slab(x0, x1, kHalfWidth, kDeck, top, body));
  s->Add(Slab(-3.5f, 3.5f, kHalfWidth + 0.35f, kDeck + 1, top - 2, Shade(body, 0.7f)));  // the sliding door
  Windows(s, x1 - 14, x1 - 4, kDeck + 9, kDeck + 12, 5, 0.5f, body);               // the sorting room's few windows
  s->Add(Slab(x0 + 3, x0 + 8, kHalfWidth + 0.3f, kDeck + 8, kDeck + 11, ArtHex(0xD8C060)));  // the mail crest
  Roof(s, x0, x1, top, kIron);
  BrakeWheel(s, x0 - 0.6f, kDeck + 6);
}

void Caboose(ArtScene* s, const CarLook& c, const Gear& g) {
  const float L = c.length, x0 = -L / 2 + 5, x1 = L / 2 - 5;
  const C body = ArtHex(0xA8302A);
  const float top = kDeck + 13;
  Running(s, L, true, g);
  s->Add(Slab(-L / 2 + 1, L / 2 - 1, kHalfWidth, kDeck - 0.5f, kDeck + 0.5f, kIron));  // the platforms
  s->Add(Slab(x0, x1, kHalfWidth - 0.6f, kDeck, top, body));
  Windows(s, x0 + 2, x1 - 2, kDeck + 7, kDeck + 10, 6, 0.4f, body);
  Roof(s, x0, x1, top, kIron, 1.6f);
  // The cupola toward the back end, with its windows.
  s->Add(Slab(x0 + 3, x0 + 11, 5.5f, top, top + 6, body));
  s->Add(Banded(Slab(x0 + 3.5f, x0 + 10.5f, 5.8f, top + 2, top + 4.5f, body), 3.5f, 0.6f, kGlass));
  s->Add(Slab(x0 + 2.5f, x0 + 11.5f, 6, top + 6, top + 7, kIron));
  for (float end : {-1.f, 1.f})
    for (float side : {-1.f, 1.f}) s->Add(Upright(ArtShape::Cylinder, end * (L / 2 - 1.8f), side * 6.5f, 0.35f, kDeck, kDeck + 7, ArtHex(0xE0C040)));
  s->Add(Upright(ArtShape::Cylinder, x1 - 3, 3, 0.8f, top + 1, top + 4, kBlack));  // the stove pipe
}

// A closed van: box car, refrigerated van, stock car, munitions van.
void Van(ArtScene* s, const CarLook& c, const Gear& g, C body, C door, bool slatted, bool iced) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  const float top = kDeck + (c.early ? 12.f : 15.f);
  Running(s, L, !c.early, g);
  if (slatted) {
    // Slats with gaps: the dark inside shows between them.
    s->Add(Slab(x0 + 0.5f, x1 - 0.5f, kHalfWidth - 0.5f, kDeck, top, ArtHex(0x2A2420)));
    for (int k = 0; k < 5; ++k) {
      const float z = kDeck + 0.5f + k * (top - kDeck - 1) / 5;
      s->Add(Slab(x0, x1, kHalfWidth, z, z + 1.6f, body));
    }
    for (float x : {x0 + 0.5f, x1 - 0.5f, 0.f}) s->Add(Slab(x - 0.6f, x + 0.6f, kHalfWidth + 0.15f, kDeck, top, Shade(body, 0.8f)));
  } else {
    s->Add(Banded(Slab(x0, x1, kHalfWidth, kDeck, top, body), c.early ? 2.f : 4.f, 0.12f, Shade(body, 0.82f)));
    s->Add(Slab(-4, 4, kHalfWidth + 0.35f, kDeck + 0.5f, top - 1, door));
  }
  Roof(s, x0 - 0.4f, x1 + 0.4f, top, Shade(body, 0.75f), 1.2f);
  if (iced)
    for (float end : {-1.f, 1.f}) s->Add(Slab(end * (L / 2 - 6) - 2, end * (L / 2 - 6) + 2, 2, top + 1, top + 2, Shade(body, 0.7f)));
  for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, x1 - 1.5f, x1 - 0.5f, side * (kHalfWidth + 0.3f), 0.3f, kDeck, top, kIron));  // ladders
  BrakeWheel(s, x0 - 0.6f, top - 2.5f);
}

// A heap of load on an open car, `rise` above its rim at z.
void Heap(ArtScene* s, float x0, float x1, float z, float rise, C load, u32 seed) {
  const int lumps = std::max(2, static_cast<int>((x1 - x0) / 9));
  const float pitch = (x1 - x0) / lumps;
  s->Add(Slab(x0, x1, kHalfWidth - 0.8f, z - 1.5f, z, load));
  for (int k = 0; k < lumps; ++k) {
    ArtSolid lump = ArtBlock(ArtShape::Sphere, x0 + pitch * (k + 0.5f), 0, z - rise * 0.9f, pitch * 0.62f, kHalfWidth - 1.2f, rise * 1.9f, load);
    lump.texture = seed + static_cast<u32>(k), lump.mottle = 0.5f;
    s->Add(lump);
  }
}

// An open car with sloping hopper bays under it, loaded.
void Hopper(ArtScene* s, const CarLook& c, const Gear& g, C body, C load, float height) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  const float top = kDeck + height;
  Running(s, L, !c.early, g);
  s->Add(Banded(Slab(x0, x1, kHalfWidth, kDeck, top, body), 5, 0.14f, Shade(body, 0.78f)));
  if (!c.early) {
    const int bays = L > 50 ? 3 : 2;
    for (int b = 0; b < bays; ++b) {
      const float x = x0 + (x1 - x0) * (b + 0.5f) / bays;
      s->Add(Span(ArtShape::Prism, x - 4, x + 4, 0, 4.5f, 3.2f, kDeck, Shade(body, 0.7f)));
    }
  }
  Heap(s, x0 + 1, x1 - 1, top, 2.6f, load, 0xC0A1);
  BrakeWheel(s, x0 - 0.6f, top - 2.5f);
}

void CoveredHopper(ArtScene* s, const CarLook& c, const Gear& g, C body) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  const float top = kDeck + 12;
  Running(s, L, true, g);
  s->Add(Banded(Slab(x0, x1, kHalfWidth, kDeck - 1, top, body), 6, 0.12f, Shade(body, 0.8f)));
  Roof(s, x0, x1, top, body, 3.5f);
  s->Add(Slab(x0 + 3, x1 - 3, 1.4f, top + 3, top + 4, Shade(body, 0.7f)));  // the hatch walk
  for (int b = 0; b < 3; ++b) {
    const float x = x0 + (x1 - x0) * (b + 0.5f) / 3;
    s->Add(Span(ArtShape::Prism, x - 4, x + 4, 0, 4.5f, 3.2f, kDeck - 1, Shade(body, 0.72f)));
  }
  BrakeWheel(s, x0 - 0.6f, top - 1);
}

void TankCar(ArtScene* s, const CarLook& c, const Gear& g, C body, C band) {
  const float L = c.length, x0 = -L / 2 + 3, x1 = L / 2 - 3;
  if (c.early) {
    // The first tank cars: two wooden tubs on a flat car.
    Running(s, L, false, g);
    s->Add(Slab(-L / 2 + 1, L / 2 - 1, kHalfWidth, kDeck, kDeck + 1.2f, kWood));
    for (float x : {-L / 4, L / 4}) {
      ArtSolid tub = Upright(ArtShape::Cylinder, x, 0, std::min(6.5f, L / 4 - 1), kDeck + 1.2f, kDeck + 12, kWood);
      s->Add(Banded(Turned(tub, kPi / 2), 3, 0.2f, kDarkWood));
      s->Add(Upright(ArtShape::Cylinder, x, 0, std::min(6.8f, L / 4 - 0.8f), kDeck + 12, kDeck + 12.8f, kDarkWood));
    }
    BrakeWheel(s, -L / 2 + 1.4f, kDeck + 1.2f);
    return;
  }
  Running(s, L, true, g);
  s->Add(Slab(-L / 2 + 1, L / 2 - 1, 3.5f, kDeck - 1.5f, kDeck, kBlack));
  const float r = 6.8f, zc = kDeck + r - 0.5f;
  s->Add(Barrel(x0 + 2, x1 - 2, 0, r, zc, body));
  for (float end : {-1.f, 1.f}) s->Add(ArtBlock(ArtShape::Sphere, end * (x1 - 2), 0, zc - r, 2.5f, r, 2 * r, body));
  s->Add(Barrel(-L / 8, L / 8, 0, r + 0.3f, zc, band));  // a band round its middle
  s->Add(Upright(ArtShape::Cylinder, 0, 0, 2.6f, zc + r - 1, zc + r + 2.2f, Shade(body, 0.85f)));  // the dome
  s->Add(Slab(-2.5f, 2.5f, 4, zc + r - 0.6f, zc + r + 0.2f, kIron));  // its walk
  for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, x1 - 1, x1, side * (r + 0.3f), 0.3f, kDeck, zc + r, kIron));  // a ladder
  BrakeWheel(s, -L / 2 + 1.4f, kDeck + 4);
}

// A flat car, and what it carries.
enum class FlatLoad { Lumber, Logs, Steel, Ingots, Bales, Casks, Tank, Autos };

void FlatCar(ArtScene* s, const CarLook& c, const Gear& g, FlatLoad load) {
  const float L = c.length, x0 = -L / 2 + 2, x1 = L / 2 - 2;
  const bool bogies = !c.early;
  Running(s, L, bogies, g);
  s->Add(Banded(Slab(-L / 2 + 1, L / 2 - 1, kHalfWidth, kDeck, kDeck + 1.4f, c.early ? kWood : kIron), 3, 0.15f, Shade(c.early ? kWood : kIron, 0.75f)));
  const float z = kDeck + 1.4f;
  switch (load) {
    case FlatLoad::Lumber: {
      const int stacks = L > 55 ? 2 : 1;
      for (int k = 0; k < stacks; ++k) {
        const float a = x0 + 1 + (x1 - x0 - 2) * k / stacks, b = x0 + 1 + (x1 - x0 - 2) * (k + 1) / stacks - 1;
        ArtSolid planks = Slab(a, b, kHalfWidth - 0.8f, z, z + 9, ArtHex(0xD2B078));
        planks.texture = 0x7A1 + static_cast<u32>(k), planks.mottle = 0.25f;
        s->Add(planks);
        for (float x : {a + 2, b - 2}) s->Add(Slab(x - 0.4f, x + 0.4f, kHalfWidth - 0.6f, z, z + 9.4f, kIron));  // straps
      }
      break;
    }
    case FlatLoad::Logs:
      for (int row = 0; row < 3; ++row)
        for (int k = 0; k < 3 - row; ++k) {
          const float y = (k - (2 - row) / 2.f) * 4.6f, zc = z + 2.3f + row * 3.9f;
          s->Add(Barrel(x0 + 0.5f + 0.7f * k, x1 - 0.5f - 0.5f * row, y, 2.3f, zc, ArtHex(row == 1 ? 0x6E4E32 : 0x7A5838)));
        }
      for (float x : {x0 + 1.5f, x1 - 1.5f})
        for (float side : {-1.f, 1.f}) s->Add(Upright(ArtShape::Cylinder, x, side * 7, 0.5f, z, z + 10, kIron));  // stakes
      break;
    case FlatLoad::Steel:
      for (int k = 0; k < 3; ++k)
        for (int row = 0; row < 2; ++row)
          s->Add(Span(ArtShape::Box, x0 + 1, x1 - 1, (k - 1) * 4.6f, 1.8f, z + row * 2.4f, z + row * 2.4f + 2.2f, Shade(ArtHex(0x5E6E80), 1 - 0.1f * row)));
      for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, x0, x1, side * (kHalfWidth - 0.3f), 0.3f, z, z + 3, kIron));
      break;
    case FlatLoad::Ingots:
      for (int k = 0; k < 4; ++k) {
        const float x = x0 + 3 + (x1 - x0 - 6) * (k + 0.5f) / 4;
        s->Add(Banded(Slab(x - 4, x + 4, 5, z, z + 4, ArtHex(0xC4C8CC)), 2, 0.3f, ArtHex(0x9A9EA4)));
      }
      break;
    case FlatLoad::Bales:
      for (int k = 0; k < 5; ++k)
        for (int row = 0; row < 2; ++row) {
          const float x = x0 + 2 + (x1 - x0 - 4) * (k + 0.5f) / 5;
          ArtSolid bale = Slab(x - 2.6f, x + 2.6f, 6.4f, z + row * 5, z + row * 5 + 4.8f, ArtHex(0xEAE6D8));
          s->Add(Banded(bale, 1.8f, 0.2f, ArtHex(0x8A7A60)));
        }
      break;
    case FlatLoad::Casks:
      for (float x : {-L / 5, L / 5}) {
        ArtSolid cask = Barrel(x - L / 7, x + L / 7, 0, 5, z + 5, ArtHex(0xE0C030));
        s->Add(Banded(cask, 4, 0.3f, kBlack));
      }
      break;
    case FlatLoad::Tank: {
      // A tank on its tracks, its gun toward the front: the car's two ends differ.
      const C olive = ArtHex(0x5A6238);
      s->Add(Slab(x0 + 6, x1 - 6, 6.6f, z, z + 4, ArtHex(0x3A3A34)));
      s->Add(Slab(x0 + 5, x1 - 5, 6, z + 2, z + 7, olive));
      s->Add(Upright(ArtShape::Cylinder, -2, 0, 4.6f, z + 7, z + 10.5f, olive));
      s->Add(Barrel(1, x1 + 2, 0, 0.9f, z + 9, Shade(olive, 0.8f)));
      break;
    }
    case FlatLoad::Autos: {
      // A rack of two decks of motor cars in many colours.
      static const u32 kPaint[] = {0xB03028, 0x2E5AA0, 0xE0D0A0, 0x2E6A3A, 0xE0B030, 0x404048};
      for (int deck = 0; deck < 2; ++deck) {
        const float zd = z + deck * 8;
        if (deck) s->Add(Slab(x0, x1, kHalfWidth, zd - 0.8f, zd, kIron));
        const int cars = std::max(2, static_cast<int>((x1 - x0) / 17));
        for (int k = 0; k < cars; ++k) {
          const float x = x0 + (x1 - x0) * (k + 0.5f) / cars;
          const C paint = ArtHex(kPaint[(k * 3 + deck * 2) % 6]);
          s->Add(Slab(x - 6.5f, x + 6.5f, 4.2f, zd + 0.8f, zd + 3.6f, paint));
          s->Add(Slab(x - 3.2f, x + 2.6f, 3.9f, zd + 3.6f, zd + 6, Shade(paint, 0.6f)));
        }
      }
      for (float x : {x0 + 0.5f, 0.f, x1 - 0.5f})
        for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, x - 0.6f, x + 0.6f, side * (kHalfWidth - 0.2f), 0.3f, z, z + 16, kSteel));
      s->Add(Slab(x0, x1, kHalfWidth, z + 16, z + 17, kSteel));
      break;
    }
  }
  BrakeWheel(s, -L / 2 + 1.4f, z);
}

// Two upright vats of spirits on a flat car.
void VatCar(ArtScene* s, const CarLook& c, const Gear& g) {
  const float L = c.length;
  Running(s, L, true, g);
  s->Add(Slab(-L / 2 + 1, L / 2 - 1, kHalfWidth, kDeck, kDeck + 1.2f, kIron));
  for (int k = 0; k < 3; ++k) {
    const float x = -L / 2 + L * (k + 0.5f) / 3;
    ArtSolid vat = Upright(ArtShape::Cylinder, x, 0, std::min(6.8f, L / 6.5f), kDeck + 1.2f, kDeck + 13, kWood);
    s->Add(Banded(Turned(vat, kPi / 2), 3.5f, 0.18f, kIron));
    s->Add(Upright(ArtShape::Cone, x, 0, std::min(6.8f, L / 6.5f), kDeck + 13, kDeck + 14.5f, kDarkWood));
  }
  BrakeWheel(s, -L / 2 + 1.4f, kDeck + 1.2f);
}

// The ore of the metal cars by the code's last letter.
C MetalOre(const char* code) {
  switch (code[4]) {
    case 'g': return ArtHex(0xC8A838);  // gold or tin
    case 'r': return ArtHex(0xB05A30);  // copper
    case 'y': return ArtHex(0xB8B8B0);  // silver or nickel
    default: return ArtHex(0x6A7484);   // lead or zinc
  }
}

void Car(ArtScene* s, const CarLook& c, const Gear& g) {
  const C boxBrown = PickColour(c.code, 3, {0x7E3A28, 0x6A3426, 0x8A4A2E});
  switch (c.cargo) {
    case 0: case 32: return Coach(s, c, g);
    case 44: return Dining(s, c, g);
    case 1: return MailVan(s, c, g);
    case 45: return Caboose(s, c, g);
    case 5: return Van(s, c, g, ArtHex(0x8A5A34), kDarkWood, true, false);             // cattle
    case 12: case 43: return Van(s, c, g, ArtHex(0xB89A68), ArtHex(0x8A7048), true, false);  // wool
    case 10: return Van(s, c, g, ArtHex(0xE2DCC8), ArtHex(0xB8B0A0), false, true);     // food
    case 28: return Van(s, c, g, ArtHex(0xD88A30), ArtHex(0xA86A28), false, true);     // produce
    case 33: return Van(s, c, g, ArtHex(0x5A6238), ArtHex(0xA83228), false, false);    // munitions
    case 13: return Van(s, c, g, ArtHex(0x3A5A7E), Shade(ArtHex(0x3A5A7E), 0.75f), false, false);  // paper
    case 7: case 21: case 22: return Van(s, c, g, boxBrown, Shade(boxBrown, 0.7f), false, false);
    case 19: return c.early ? Van(s, c, g, boxBrown, Shade(boxBrown, 0.7f), false, false) : CoveredHopper(s, c, g, ArtHex(0xC8B070));
    case 9: return CoveredHopper(s, c, g, ArtHex(0x9A9C9A));
    case 16: return CoveredHopper(s, c, g, ArtHex(0x6E8A5A));
    case 23: return CoveredHopper(s, c, g, ArtHex(0xE4E2DA));
    case 14: return TankCar(s, c, g, kBlack, ArtHex(0x50504E));
    case 30: return TankCar(s, c, g, ArtHex(0x4A4C50), ArtHex(0xC8A030));
    case 15: return TankCar(s, c, g, kSilver, ArtHex(0x3A70A8));
    case 4: return TankCar(s, c, g, kWhite, ArtHex(0x3A70A8));
    case 17: return TankCar(s, c, g, ArtHex(0xE0C030), kBlack);
    case 31: return TankCar(s, c, g, ArtHex(0x8A6A48), ArtHex(0xD8D0B8));
    case 35: return VatCar(s, c, g);
    case 18: return Hopper(s, c, g, ArtHex(0x303034), ArtHex(0x1E1E22), 11);          // coal
    case 26: return Hopper(s, c, g, ArtHex(0x5A5A5E), ArtHex(0x9A968E), 10);          // gravel
    case 27: return Hopper(s, c, g, ArtHex(0x6A3A2A), ArtHex(0x5A2A22), 8);           // iron ore
    case 29: return Hopper(s, c, g, ArtHex(0x5A4A40), ArtHex(0xA8522E), 10);          // bauxite
    case 25: return Hopper(s, c, g, ArtHex(0x4A5A4A), ArtHex(0xC8A070), 15);          // pulp
    case 36: case 37: case 38: case 39: case 40: case 41: case 42:
      return Hopper(s, c, g, ArtHex(0x4A4C52), MetalOre(c.code), 9);
    case 2: return FlatCar(s, c, g, FlatLoad::Lumber);
    case 3: return FlatCar(s, c, g, FlatLoad::Logs);
    case 6: return FlatCar(s, c, g, FlatLoad::Steel);
    case 20: return FlatCar(s, c, g, FlatLoad::Ingots);
    case 11: return FlatCar(s, c, g, FlatLoad::Bales);
    case 24: return FlatCar(s, c, g, FlatLoad::Casks);
    case 34: return FlatCar(s, c, g, FlatLoad::Tank);
    case 8: return FlatCar(s, c, g, FlatLoad::Autos);
    default: return Van(s, c, g, boxBrown, Shade(boxBrown, 0.7f), false, false);
  }
}

// --- Engines --------------------------------------------------------------------

struct EngineLook {
  const char* code;
  float length;
  int year;
  int topSpeed;
  int power;
  float chimneyX, chimneyTop;  // steam: where the smoke leaves (from the car type's smoke columns)
  bool hasTender;
};

// Axles of a steam engine by its wheel arrangement: leading, driving (in
// one or two groups) and trailing.
struct Wheels {
  int leading, driving, driving2, trailing;
};

Wheels SteamWheels(const char* code) {
  struct Named {
    const char* code;
    Wheels wheels;
  };
  static const Named kNamed[] = {
      {"sroc_", {0, 1, 0, 1}}, {"sbul_", {1, 2, 0, 0}}, {"sdew_", {0, 2, 0, 0}}, {"spru_", {1, 2, 0, 0}},
      {"sshay", {0, 0, 0, 0}}, {"sb12_", {2, 3, 0, 0}}, {"sc13h", {1, 3, 0, 1}}, {"sc57_", {2, 3, 0, 1}},
      {"small", {2, 3, 0, 1}}, {"strev", {0, 2, 0, 0}}, {"svulc", {0, 2, 0, 0}}, {"sdbag", {2, 3, 0, 1}},
      {"s4444", {2, 2, 2, 2}}, {"s4884", {2, 4, 4, 2}},
  };
  for (const Named& n : kNamed)
    if (std::strncmp(code, n.code, 5) == 0) return n.wheels;
  // The Whyte numbers of the code: "s262_" leads on 2 wheels, drives on 6, trails on 2.
  Wheels w = {0, 2, 0, 0};
  int digits[3] = {0, 0, 0}, n = 0;
  for (int i = 1; i < 5 && n < 3 && std::isdigit(static_cast<unsigned char>(code[i])); ++i) digits[n++] = code[i] - '0';
  if (n == 3) w = {digits[0] / 2, digits[1] / 2, 0, digits[2] / 2};
  return w;
}

// A steam engine: boiler, smokebox and chimney, dome, cab, the driving wheels
// coupled by rods that move with the frame, leading and trailing wheels.
void Steam(ArtScene* s, const EngineLook& e, const Gear& g) {
  const float L = e.length, front = L / 2 - 1, back = -L / 2 + 1;
  const bool first = e.year < 1850, american = e.year >= 1850 && e.year < 1900, streamlined = e.year >= 1935 && e.topSpeed >= 90;
  const Wheels w = SteamWheels(e.code);
  const bool shay = std::strncmp(e.code, "sshay", 5) == 0;
  // Livery: the first engines bright, the American era in colours with
  // brass, later ones black; streamliners in their own colours.
  C boiler = kBlack, cab = kBlack, wheel = kIron;
  if (first) boiler = PickColour(e.code, 1, {0x2E6A3A, 0xC8A030, 0x3A5A8A}), cab = ArtHex(0x7A5A38), wheel = ArtHex(0xA83228);
  if (american) boiler = PickColour(e.code, 1, {0x2E4A3A, 0x404858, 0x5A2A24}), cab = ArtHex(0x8A3A24), wheel = ArtHex(0x9A2E26);
  if (streamlined) boiler = cab = PickColour(e.code, 1, {0x2E5A9A, 0x2E5A36, 0x606468});
  // Wheels: big drivers on fast engines, small on strong ones.
  const float driverR = first ? 4.2f : std::clamp(3.4f + e.topSpeed / 40.f, 3.8f, 6.0f), smallR = 2.2f;
  const int drivers = shay ? 0 : w.driving + w.driving2;
  const float pitch = 2 * driverR + 0.8f;
  const float cabLength = first ? 0 : std::clamp(L * 0.2f, 7.f, 13.f);
  const float cabFront = back + cabLength;
  // The driving wheels from behind the cab's front toward the front.
  float driveBack = cabFront - (w.trailing ? 2 * smallR + 3 : driverR * 0.3f);
  if (first) driveBack = back + driverR + 2;
  const float span = pitch * std::max(0, drivers - 1);
  float driveFront = driveBack + span;
  if (w.leading == 0 && !first) {  // no leading truck: the drivers reach to the front
    const float room = front - 3 - driverR - driveFront;
    if (room > 0) driveBack += room * 0.5f, driveFront += room * 0.5f;
  }
  const float boilerR = first ? 3.6f : std::clamp(3.4f + L / 30, 4.2f, 6.8f);
  const float boilerZ = std::max(kDeck + 0.5f, (first ? 2 * driverR - 2.5f : 2 * driverR - 0.8f));
  const float zc = boilerZ + boilerR;
  // Frame and running board.
  s->Add(Slab(back + 1, front - 1, 3.2f, 2.2f, boilerZ - 0.5f, kIron));
  if (!first) s->Add(Slab(cabFront, front - 2, kHalfWidth - 0.4f, boilerZ - 0.8f, boilerZ - 0.2f, kBlack));
  // Wheels.
  for (int k = 0; k < drivers; ++k) {
    const float x = k < w.driving ? driveBack + k * pitch : driveBack + k * pitch + 2;
    Wheelset(s, x, driverR, g, wheel);
  }
  if (drivers > 1 && !first) {
    // Coupling rods outside the wheels, moving round with the crank pins.
    for (float side : {-1.f, 1.f}) {
      const float a = g.Phase() + (side > 0 ? 0 : kPi / 2);
      const float dx = 0.5f * driverR * std::cos(a), dz = 0.5f * driverR * std::sin(a);
      s->Add(Span(ArtShape::Box, driveBack + dx - 0.8f, driveBack + span + dx + 0.8f, side * (kWheelY + 1.6f), 0.35f,
                  driverR + dz - 0.5f, driverR + dz + 0.5f, kSilver));
      // The main rod from the cylinder back to the pin.
      s->Add(Span(ArtShape::Box, driveBack + span * 0.5f + dx, std::min(front - 6, driveFront + driverR + 5), side * (kWheelY + 2.2f), 0.35f,
                  driverR + dz * 0.5f - 0.4f, driverR + dz * 0.5f + 0.5f, kSilver));
    }
  }
  if (shay) {
    // A geared engine: small wheels on two trucks, the cylinders upright on its side.
    Bogie(s, back + 10, 2, 2.4f, g);
    Bogie(s, front - 10, 2, 2.4f, g);
    s->Add(Span(ArtShape::Box, -6, 6, 5.6f, 1.4f, 5, 15, kSteel));
    s->Add(Span(ArtShape::Box, back + 6, front - 6, 6.6f, 0.4f, 5.2f, 6, kSilver));  // the line shaft
    // The upright cylinders' piston rods, up and down with the frame.
    for (int k = 0; k < 3; ++k) {
      const float lift = 2 * std::sin(g.Phase() + k * 2.1f);
      s->Add(Span(ArtShape::Box, -4.5f + 4 * k, -3.5f + 4 * k, 7.2f, 0.4f, 8 + lift, 12 + lift, kSilver));
    }
  }
  for (int k = 0; k < w.leading; ++k) Wheelset(s, front - 4 - smallR - k * (2 * smallR + 1.2f), smallR, g, wheel);
  for (int k = 0; k < w.trailing; ++k) Wheelset(s, back + 3 + smallR + k * (2 * smallR + 1.2f), smallR, g, wheel);
  // Cylinders at the front, over the leading wheels.
  const float cylX = std::max(driveFront + driverR + 3, front - 9);
  for (float side : {-1.f, 1.f}) s->Add(Barrel(cylX - 3.5f, cylX + 3.5f, side * 5.2f, 1.9f, driverR + 0.8f, Shade(boiler, 0.9f)));
  // The boiler, its smokebox and the firebox before the cab.
  const float smokeFront = front - (american ? 3.5f : 2.f);
  s->Add(Barrel(cabFront - 1, smokeFront - 5, 0, boilerR, zc, boiler));
  if (first || american)
    for (float x = cabFront + 9; x < smokeFront - 8; x += 12) s->Add(Barrel(x - 0.4f, x + 0.4f, 0, boilerR + 0.15f, zc, kBrass));  // bands
  s->Add(Barrel(smokeFront - 5, smokeFront, 0, boilerR + 0.3f, zc, Shade(kBlack, 0.85f)));
  s->Add(Barrel(smokeFront, smokeFront + 0.5f, 0, boilerR * 0.75f, zc, Shade(kBlack, 1.3f)));  // the smokebox door
  // The chimney where the table's smoke comes from.
  const float chimneyTop = std::max(e.chimneyTop, zc + boilerR + 2);
  const float chimneyX = std::clamp(e.chimneyX, back + 4, front - 1.5f);
  if (first) {
    s->Add(Upright(ArtShape::Cylinder, chimneyX, 0, 1.3f, zc, chimneyTop - 1.2f, kBlack));
    s->Add(ArtBlock(ArtShape::Cylinder, chimneyX, 0, chimneyTop - 1.2f, 2.2f, 2.2f, 1.2f, kBrass));
  } else if (american) {
    // A diamond stack: narrow below, wide above.
    s->Add(Upright(ArtShape::Cylinder, chimneyX, 0, 1.2f, zc + boilerR - 1, chimneyTop - 4, kBlack));
    ArtSolid stack = Upright(ArtShape::Cone, chimneyX, 0, 1.3f, chimneyTop - 4.5f, chimneyTop, kBlack);
    stack.top = 2.4f;
    s->Add(stack);
  } else if (!streamlined) {
    s->Add(Upright(ArtShape::Cylinder, chimneyX, 0, 1.6f, zc + boilerR - 1, chimneyTop, Shade(kBlack, 0.9f)));
  }
  // Domes: steam, and sand on later engines.
  const float domeX = (cabFront + smokeFront) / 2;
  if (!streamlined) {
    s->Add(Upright(ArtShape::Cylinder, domeX, 0, first ? 1.8f : 2.2f, zc + boilerR - 1, zc + boilerR + 1.6f, american || first ? kBrass : boiler));
    s->Add(ArtBlock(ArtShape::Sphere, domeX, 0, zc + boilerR, first ? 1.8f : 2.2f, first ? 1.8f : 2.2f, 3.2f, american || first ? kBrass : boiler));
    if (!first) s->Add(ArtBlock(ArtShape::Sphere, domeX + 6, 0, zc + boilerR - 0.5f, 1.8f, 1.8f, 2.8f, boiler));
  }
  // Cab with its windows and roof; the first engines had only a footplate.
  if (first) {
    s->Add(Slab(back, back + 5, kHalfWidth - 1.5f, kDeck - 1, kDeck, kDarkWood));
    s->Add(Upright(ArtShape::Cylinder, back + 2.5f, 0, 2.4f, zc - 2, zc + 3.5f, ArtHex(0x7A5A38)));  // the firebox
  } else {
    const float cabTop = std::max(zc + boilerR + 3, kDeck + 16);
    s->Add(Slab(back, cabFront, kHalfWidth, boilerZ - 0.8f, cabTop, cab));
    s->Add(Banded(Slab(back + 1.5f, cabFront - 1, kHalfWidth + 0.2f, cabTop - 6, cabTop - 2, cab), (cabFront - back - 2.5f) / 2, 0.7f, kGlass));
    s->Add(Slab(cabFront - 0.2f, cabFront + 0.3f, kHalfWidth - 2, cabTop - 6, cabTop - 2.5f, kGlass));
    Roof(s, back - 0.8f, cabFront + 0.8f, cabTop, american ? ArtHex(0x5A3A28) : kBlack, 1.4f);
  }
  // Front: a cowcatcher and a big lamp in America, buffers and a red beam elsewhere.
  if (american) {
    ArtSolid pilot = Span(ArtShape::Wedge, front - 3.5f, front + 1.5f, 0, 6.5f, 0.3f, 6, ArtHex(0x8A3A24));
    pilot.top = 0.1f;
    s->Add(pilot);
    s->Add(Slab(smokeFront - 2.5f, smokeFront + 0.5f, 1.6f, zc + boilerR - 0.5f, zc + boilerR + 3.5f, kBrass));
    s->Add(Slab(smokeFront + 0.3f, smokeFront + 0.7f, 1.0f, zc + boilerR, zc + boilerR + 2.8f, kLamp));
    s->Add(Upright(ArtShape::Cone, domeX - 5, 0, 1.2f, zc + boilerR - 0.5f, zc + boilerR + 2.2f, kBrass));  // the bell
  } else if (!first && !streamlined) {
    s->Add(Slab(front - 1.5f, front, kHalfWidth - 0.5f, 3.5f, 7.5f, kRed));
    for (float side : {-1.f, 1.f}) s->Add(Barrel(front, front + 1.5f, side * 4.5f, 0.9f, 5.5f, kIron));
    s->Add(Upright(ArtShape::Sphere, smokeFront + 0.5f, 0, 0.9f, zc + boilerR - 2, zc + boilerR - 0.2f, kLamp));
  }
  if (streamlined) {
    // A casing over boiler and smokebox, wedge-nosed, with a skirt over the wheels.
    const float top = zc + boilerR + 1.5f;
    s->Add(Barrel(cabFront - 1, front - 8, 0, kHalfWidth - 0.8f, zc, boiler));
    s->Add(Slab(cabFront - 1, front - 8, kHalfWidth - 0.8f, driverR + 1.5f, zc, boiler));
    ArtSolid nose = Span(ArtShape::Wedge, front - 8, front + 0.5f, 0, kHalfWidth - 0.8f, driverR + 1.5f, top, boiler);
    nose.top = 0.35f;
    s->Add(nose);
    s->Add(Slab(cabFront - 1, front - 2, kHalfWidth - 0.6f, driverR + 1.5f, driverR + 2.5f, ArtHex(0xC8C8C0)));  // the valance line
    s->Add(Upright(ArtShape::Cylinder, chimneyX, 0, 1.4f, top - 2, chimneyTop, Shade(boiler, 0.6f)));
  }
  if (first && w.driving == 1) {
    // The Rocket's slanting cylinders and its white chimney top.
    for (float side : {-1.f, 1.f}) s->Add(Barrel(back + 2, back + 9, side * 5, 1.3f, zc - 1, ArtHex(0x7A7C80)));
  }
}

// Diesel: streamlined cab units with a rounded nose, hood units with a
// narrow hood and a cab near one end, and full-width double-ended units.
void Diesel(ArtScene* s, const EngineLook& e, const Gear& g, bool bUnit) {
  const float L = e.length, front = L / 2 - 1, back = -L / 2 + 1;
  const bool cabUnit = e.year < 1952 || bUnit;
  const bool doubleEnded = std::strncmp(e.code, "dv200", 5) == 0 || std::strncmp(e.code, "d232_", 5) == 0;
  const bool cowl = std::strncmp(e.code, "dfp45", 5) == 0 || std::strncmp(e.code, "damd1", 5) == 0;
  const int axles = L > 84 ? 3 : 2;
  C body = PickColour(e.code, 1, {0xB8302A, 0x2E4A8A, 0xD8802A, 0x2E5A3A, 0x505458});
  const C stripe = PickColour(e.code, 2, {0xE0C040, 0xE4E4DC, 0xB8302A});
  const float at = L / 2 - std::max(10.f, L * 0.18f);
  Bogie(s, at, axles, 2.4f, g);
  Bogie(s, -at, axles, 2.4f, g);
  const float top = kDeck + 16.5f;
  if (cabUnit) {
    // A full-width body; an A unit has a bulldog nose, windscreen and lamp.
    const float noseStart = bUnit ? front - 2 : front - 12;
    s->Add(Slab(back + 1, noseStart, kHalfWidth, kDeck, top, body));
    Roof(s, back + 1, noseStart, top, body, 1.6f);
    s->Add(Slab(back + 1, noseStart, kHalfWidth + 0.2f, kDeck + 4, kDeck + 6, stripe));
    s->Add(Banded(Slab(back + 8, noseStart - 6, kHalfWidth + 0.25f, kDeck + 10, kDeck + 12.5f, body), 7, 0.35f, kGlass));  // portholes
    if (bUnit) {
      s->Add(ArtBlock(ArtShape::Sphere, noseStart, 0, kDeck, 2.2f, kHalfWidth, top - kDeck, body));
    } else {
      // The nose: a quarter of an egg from the roof down to the front's foot.
      ArtSolid nose = ArtBlock(ArtShape::Sphere, noseStart, 0, kDeck, 12.5f, kHalfWidth, top - kDeck, body);
      nose.dome = true;
      s->Add(nose);
      ArtSolid screen = ArtBlock(ArtShape::Box, noseStart + 2.2f, 0, top - 5.5f, 1.4f, 5.2f, 3.2f, kGlass);
      s->Add(screen);
      s->Add(ArtBlock(ArtShape::Sphere, noseStart + 9.6f, 0, kDeck + 7.5f, 1.0f, 1.4f, 2.2f, kLamp));
      ArtSolid wing = Span(ArtShape::Wedge, noseStart - 6, noseStart + 9, 0, kHalfWidth + 0.3f, kDeck + 4, kDeck + 6, stripe);
      wing.top = 0.3f;
      s->Add(wing);
    }
    for (float x = back + 10; x < noseStart - 8; x += 12) s->Add(Upright(ArtShape::Cylinder, x, 0, 2.2f, top + 1, top + 2, kIron));  // fans
    return;
  }
  // A walkway deck at frame height.
  s->Add(Slab(back, front, kHalfWidth, kDeck, kDeck + 1.6f, kBlack));
  if (doubleEnded || cowl) {
    const float bodyFront = doubleEnded ? front - 4 : front - 1;
    s->Add(Slab(back + (doubleEnded ? 4 : 1), bodyFront, kHalfWidth - 0.4f, kDeck + 1.6f, top, body));
    Roof(s, back + (doubleEnded ? 4 : 1), bodyFront, top, Shade(body, 0.8f), 1.2f);
    s->Add(Slab(back + 1, front - 1, kHalfWidth - 0.2f, kDeck + 4, kDeck + 6, stripe));
    for (float end : {-1.f, 1.f}) {
      if (end < 0 && !doubleEnded) continue;
      const float x = end > 0 ? bodyFront : back + 4;
      ArtSolid nose = Span(ArtShape::Wedge, x - 2, x + 4, 0, kHalfWidth - 0.4f, kDeck + 1.6f, top - 1, body);
      nose.top = 0.55f;
      if (end < 0) nose.turn = kPi, nose.x = x - 2;
      if (end > 0) nose.x = x + 1;
      s->Add(nose);
      s->Add(ArtBlock(ArtShape::Box, end > 0 ? x + 0.8f : x - 0.8f, 0, top - 5.5f, 0.8f, 5.5f, 3.2f, kGlass));
      s->Add(Upright(ArtShape::Sphere, end > 0 ? x + 3.2f : x - 3.2f, 4.6f, 0.8f, kDeck + 4, kDeck + 5.6f, kLamp));
    }
    s->Add(Banded(Slab(back + 12, front - 14, kHalfWidth - 0.2f, kDeck + 9, kDeck + 12, body), 6, 0.3f, Shade(body, 0.65f)));  // louvres
    // On the roof: the radiator's fans in a raised housing, two exhaust stacks.
    s->Add(Slab(back + 6, back + L * 0.35f, kHalfWidth - 2.5f, top, top + 3, Shade(body, 0.85f)));
    for (float x = back + 9; x < back + L * 0.35f - 2; x += 7) s->Add(Upright(ArtShape::Cylinder, x, 0, 2.3f, top + 3, top + 3.6f, kIron));
    for (float x : {-2.5f, 2.5f}) s->Add(Upright(ArtShape::Cylinder, x, 0, 1.1f, top, top + 3.5f, kIron));
    return;
  }
  // Hood unit: a long narrow hood behind the cab, a short one before it.
  const float cabBack = front - std::max(14.f, L * 0.22f), cabFront = cabBack + 9;
  s->Add(Slab(back + 2, cabBack, 4.6f, kDeck + 1.6f, top - 2.5f, body));
  s->Add(Banded(Slab(back + 3, cabBack - 1, 4.8f, kDeck + 5, top - 4, body), 3.5f, 0.3f, Shade(body, 0.65f)));  // louvres
  for (float x = back + 8; x < cabBack - 4; x += 10) s->Add(Upright(ArtShape::Cylinder, x, 0, 2, top - 2.5f, top - 1.5f, kIron));
  s->Add(Slab(cabBack, cabFront, kHalfWidth - 0.6f, kDeck + 1.6f, top + 0.5f, body));
  s->Add(Banded(Slab(cabBack + 1, cabFront - 1, kHalfWidth - 0.35f, top - 5, top - 1.5f, body), 3.5f, 0.75f, kGlass));
  s->Add(Slab(cabFront - 0.2f, cabFront + 0.2f, kHalfWidth - 1.4f, top - 5, top - 1.5f, kGlass));
  Roof(s, cabBack - 0.4f, cabFront + 0.4f, top + 0.5f, Shade(body, 0.8f), 1);
  s->Add(Slab(cabFront, front - 2, 4.4f, kDeck + 1.6f, top - 6, body));
  s->Add(Slab(back, front, kHalfWidth + 0.1f, kDeck + 0.4f, kDeck + 1.4f, stripe));  // the frame's stripe
  for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, back + 1, front - 1, side * (kHalfWidth - 0.3f), 0.25f, kDeck + 4.5f, kDeck + 5.2f, ArtHex(0xE0C040)));  // rails
  s->Add(Upright(ArtShape::Sphere, front - 2.4f, 0, 0.9f, top - 6.5f, top - 4.8f, kLamp));
}

// Electric: the pantograph, a hinged frame with a bow on top.
void Pantograph(ArtScene* s, float x, float z, bool raised) {
  s->Add(Slab(x - 3, x + 3, 4, z, z + 1.2f, kIron));
  for (float side : {-1.f, 1.f}) s->Add(Upright(ArtShape::Cylinder, x + side * 2.5f, side * 2.5f, 0.7f, z - 0.5f, z + 0.5f, ArtHex(0xB8A890)));  // insulators
  const float h = raised ? 9.f : 2.5f;
  s->Add(Span(ArtShape::Prism, x - 4, x + 4, 0, 0.35f, z + 1.2f, z + 1.2f + h, ArtHex(0x4A4A4C)));
  s->Add(Slab(x - 0.7f, x + 0.7f, 6, z + 1.2f + h, z + 2 + h, ArtHex(0x2A2A2C)));
}

void Electric(ArtScene* s, const EngineLook& e, const Gear& g, bool second) {
  const float L = e.length, front = L / 2 - 1, back = -L / 2 + 1;
  const bool fast = e.topSpeed >= 150 || std::strncmp(e.code, "eshin", 5) == 0;
  const bool maglev = std::strncmp(e.code, "emag_", 5) == 0;
  const bool steeple = e.year < 1900;
  const bool crocodile = std::strncmp(e.code, "e1020", 5) == 0 || std::strncmp(e.code, "ebe46", 5) == 0;
  const bool ggOne = std::strncmp(e.code, "egg1_", 5) == 0;
  const bool boxcab = !fast && !steeple && !crocodile && !ggOne && e.year < 1955;
  C body = PickColour(e.code, 1, {0x2E5A3A, 0x5A3A2A, 0x2E4676});
  C stripe = ArtHex(0xE0C040);
  if (e.year >= 1955) body = PickColour(e.code, 1, {0xB8302A, 0x2E5A9A, 0xD87A2A, 0x2E6A4A}), stripe = kWhite;
  if (fast) {
    body = kWhite;
    stripe = PickColour(e.code, 2, {0x2E4E9A, 0xB02A2A, 0xD8802A});
    if (std::strncmp(e.code, "ethal", 5) == 0) body = ArtHex(0xA82A2A), stripe = kSilver;
  }
  if (ggOne) body = ArtHex(0x24402C), stripe = kBrass;
  const float top = kDeck + (fast ? 14.5f : 18.f);  // taller than a diesel's body, its pantographs higher still
  if (maglev) {
    // Carried above its guideway: a skirt down to the rails, no wheels; its
    // marker lamps flash as it runs.
    s->Add(Slab(back + 2, front - 10, kHalfWidth, 1, kDeck + 1, ArtHex(0x5A5E64)));
    for (float side : {-1.f, 1.f})
      s->Add(Upright(ArtShape::Sphere, back + 4 + g.frame * 3.f, side * (kHalfWidth + 0.2f), 0.9f, kDeck - 2, kDeck, kLamp));
  } else if (crocodile) {
    for (int k = 0; k < 3; ++k) Wheelset(s, back + 8 + k * 9, 4, g, kIron);
    for (int k = 0; k < 3; ++k) Wheelset(s, front - 8 - k * 9, 4, g, kIron);
    for (float side : {-1.f, 1.f}) {
      const float a = g.Phase() + (side > 0 ? 0 : kPi / 2), dx = 2 * std::cos(a), dz = 2 * std::sin(a);
      for (float end : {-1.f, 1.f})
        s->Add(Span(ArtShape::Box, end * (L / 2 - 26) + dx, end * (L / 2 - 7) + dx, side * (kWheelY + 1.6f), 0.35f, 4 + dz - 0.5f, 4 + dz + 0.5f, kSilver));
    }
  } else {
    const int axles = (L > 90 && !fast) ? 3 : 2;
    const float at = L / 2 - std::max(10.f, L * 0.18f);
    Bogie(s, at, axles, 2.5f, g);
    Bogie(s, -at, axles, 2.5f, g);
  }
  if (steeple || crocodile || ggOne) {
    // A middle cab between long, lower hoods at both ends.
    const float cab = ggOne ? 9 : 8, hoodTop = top - (ggOne ? 3 : 5);
    s->Add(Slab(back, front, kHalfWidth, kDeck - 0.5f, kDeck + 1, kBlack));
    s->Add(Slab(-cab, cab, kHalfWidth, kDeck + 1, top, body));
    s->Add(Banded(Slab(-cab + 1.5f, cab - 1.5f, kHalfWidth + 0.2f, top - 6, top - 2, body), 4, 0.6f, kGlass));
    Roof(s, -cab - 0.5f, cab + 0.5f, top, Shade(body, 0.8f), 1.2f);
    for (float end : {-1.f, 1.f}) {
      ArtSolid hood = Span(ggOne ? ArtShape::Wedge : ArtShape::Box, 0, L / 2 - cab - 2, 0, 4.8f, kDeck + 1, hoodTop, body);
      hood.x = end * (cab + (L / 2 - cab - 2) / 2);
      if (ggOne) hood.top = 0.45f, hood.halfY = kHalfWidth - 0.6f;
      if (end < 0) hood.turn = kPi;
      s->Add(hood);
      s->Add(Upright(ArtShape::Sphere, end * (L / 2 - 2.5f), 0, 0.9f, hoodTop - 3 - (ggOne ? 2 : 0), hoodTop - 1.2f - (ggOne ? 2 : 0), kLamp));
    }
    if (ggOne)
      for (float side : {-1.f, 1.f}) s->Add(Span(ArtShape::Box, back + 4, front - 4, side * (kHalfWidth - 0.4f), 0.25f, kDeck + 6, kDeck + 6.6f, stripe));
    Pantograph(s, -cab + 3, top + 1, true);
    Pantograph(s, cab - 3, top + 1, false);
    return;
  }
  if (fast) {
    // A long streamlined nose ahead, the body low; its second unit
    // (e.g. a rear power car) the same.
    const float noseLength = std::min(L * 0.32f, 30.f);
    const float bodyFront = front - noseLength;
    s->Add(Slab(back + 2, bodyFront, kHalfWidth, kDeck - 1, top, body));
    Roof(s, back + 2, bodyFront, top, body, 1.6f);
    ArtSolid nose = ArtBlock(ArtShape::Sphere, bodyFront, 0, kDeck - 1, noseLength + 1, kHalfWidth, top - kDeck + 1, body);
    nose.dome = true;
    s->Add(nose);
    s->Add(Slab(back + 2, bodyFront + noseLength * 0.6f, kHalfWidth + 0.25f, kDeck + 2, kDeck + 5, stripe));
    s->Add(Banded(Slab(back + 6, bodyFront - 4, kHalfWidth + 0.25f, kDeck + 7.5f, kDeck + 11, body), 5, 0.65f, kGlass));
    ArtSolid screen = ArtBlock(ArtShape::Box, bodyFront + noseLength * 0.35f, 0, top - 5, noseLength * 0.14f, 5.2f, 2.6f, kGlass);
    s->Add(screen);
    if (!maglev) Pantograph(s, back + 10, top + 0.6f, !second);
    return;
  }
  // A box body with cabs at both ends: flat-ended with end platforms before
  // 1955, with sloping windscreens after.
  const float x0 = back + (boxcab ? 3 : 1), x1 = front - (boxcab ? 3 : 1);
  s->Add(Slab(back, front, kHalfWidth, kDeck - 0.5f, kDeck + 0.8f, kBlack));
  if (!boxcab) {
    // Skirts hang between the bogies, over the transformer and batteries.
    const float gap = L / 2 - std::max(10.f, L * 0.18f) - 7;
    s->Add(Slab(-gap, gap, kHalfWidth - 0.4f, 2.5f, kDeck - 0.5f, Shade(body, 0.5f)));
  }
  s->Add(Slab(x0, x1, kHalfWidth - 0.2f, kDeck + 0.8f, top, body));
  Roof(s, x0, x1, top, Shade(body, 0.78f), 1.2f);
  s->Add(Banded(Slab(x0 + 8, x1 - 8, kHalfWidth + 0.05f, kDeck + 8, kDeck + 12, body), 4, 0.35f, Shade(body, 0.62f)));  // grilles
  if (!boxcab) s->Add(Slab(x0, x1, kHalfWidth + 0.1f, kDeck + 3, kDeck + 5, stripe));
  for (float end : {-1.f, 1.f}) {
    const float x = end > 0 ? x1 : x0;
    if (boxcab) {
      s->Add(Slab(x - 0.3f, x + 0.3f, kHalfWidth - 2, top - 6, top - 2.5f, kGlass));
      for (float side : {-1.f, 1.f}) s->Add(Upright(ArtShape::Cylinder, x + end * 2, side * 6, 0.35f, kDeck + 0.8f, kDeck + 6, kIron));
    } else {
      ArtSolid nose = Span(ArtShape::Wedge, 0, 3.5f, 0, kHalfWidth - 0.2f, top - 7, top, body);
      nose.x = x + end * 1.75f;
      nose.top = 0.15f;
      if (end < 0) nose.turn = kPi;
      s->Add(nose);
      s->Add(ArtBlock(ArtShape::Box, x + end * 1.2f, 0, top - 6, 0.8f, 5.5f, 3.5f, kGlass));
      s->Add(Span(ArtShape::Box, x - 0.5f, x + 0.5f, 0, kHalfWidth - 0.2f, kDeck + 0.8f, top - 7, body));
    }
    s->Add(Upright(ArtShape::Sphere, x + end * (boxcab ? 0.5f : 1.0f), 4.2f, 0.8f, kDeck + 3, kDeck + 4.6f, kLamp));
  }
  // Both pantographs up, the mark of an electric unit from afar.
  Pantograph(s, x0 + 8, top + 1, true);
  Pantograph(s, x1 - 8, top + 1, true);
}

// A tender: a water tank on wheels with coal heaped at its front.
void Tender(ArtScene* s, const EngineLook& e, const Gear& g) {
  const float L = e.length, front = L / 2 - 1, back = -L / 2 + 1;
  const bool first = e.year < 1850, american = e.year >= 1850 && e.year < 1900, streamlined = e.year >= 1935 && e.topSpeed >= 90;
  C body = kBlack;
  if (first) body = kWood;
  if (american) body = PickColour(e.code, 1, {0x2E4A3A, 0x404858, 0x5A2A24});
  if (streamlined) body = PickColour(e.code, 1, {0x2E5A9A, 0x2E5A36, 0x606468});
  if (first) {
    // A wagon with a water barrel and a pile of wood or coke.
    Running(s, L, false, g);
    s->Add(Slab(back, front, kHalfWidth - 1, kDeck, kDeck + 3.5f, kWood));
    s->Add(Barrel(back + 1, back + L * 0.55f, 0, 3.4f, kDeck + 6.5f, ArtHex(0x6E4E30)));
    Heap(s, back + L * 0.6f, front - 0.5f, kDeck + 3.5f, 2, ArtHex(0x3A302A), 0x7E0);
    return;
  }
  Running(s, L, L > 40, g, L > 60 ? 3 : 2);
  const float top = kDeck + (american ? 10.f : 13.f);
  s->Add(Slab(back, front, kHalfWidth, kDeck, top, body));
  if (streamlined) {
    Roof(s, back, front, top, body, 2);
    s->Add(Slab(back, front, kHalfWidth + 0.2f, kDeck + 1, kDeck + 2, ArtHex(0xC8C8C0)));
    s->Add(Upright(ArtShape::Cylinder, back + 4, 0, 1.6f, top + 1.5f, top + 2.6f, kIron));  // the water hatch
    return;
  }
  s->Add(Slab(back + 0.5f, front - 0.5f, kHalfWidth + 0.2f, top - 1, top, Shade(body, 1.25f)));  // the coping
  Heap(s, front - L * 0.55f, front - 1.5f, top, 2.2f, ArtHex(0x1C1C20), 0x7E1);
  s->Add(Upright(ArtShape::Cylinder, back + 4, 0, 1.6f, top, top + 0.8f, kIron));  // the water hatch
  if (american) s->Add(Slab(back, back + 0.6f, 2, kDeck + 3, kDeck + 7, kBrass));
}

// --- The table ------------------------------------------------------------------

EngineLook EngineLookOf(const CarType& t) {
  const EngineModel& m = kEngineModelsSource[t.engineModel];
  EngineLook e;
  // A tender or second unit takes the colours of its engine's code.
  e.code = t.code;
  for (int row = 0; row < kCarTypeCount; ++row)
    if (kCarTypesSource[row].carClass == CAR_ENGINE && kCarTypesSource[row].engineModel == t.engineModel) e.code = kCarTypesSource[row].code;
  e.length = t.length;
  e.year = m.firstYear;
  e.topSpeed = m.topSpeed;
  e.power = m.power;
  e.chimneyX = t.smokeOffset;
  e.chimneyTop = t.smokeHeight / (2 * kHeightScale);
  return e;
}

}  // namespace

int RollingStockFrameCount(int carType) {
  const CarType& t = kCarTypesSource[carType];
  return t.carClass == CAR_ENGINE ? 4 : 2;
}

ArtScene RollingStockScene(int carType, int frame) {
  const CarType& t = kCarTypesSource[carType];
  ArtScene s;
  Gear g;
  g.frames = RollingStockFrameCount(carType);
  g.frame = frame % g.frames;
  if (t.carClass == CAR_CARGO) {
    CarLook c;
    c.code = t.code;
    c.length = t.length;
    c.year = t.firstYear;
    c.cargo = t.cargo;
    c.early = t.firstYear < 1900 && t.lastYear < 1950;
    Car(&s, c, g);
    return s;
  }
  const EngineLook e = EngineLookOf(t);
  switch (kEngineModelsSource[t.engineModel].powerKind) {
    case POWER_STEAM:
      if (t.carClass == CAR_ENGINE) Steam(&s, e, g);
      else Tender(&s, e, g);
      break;
    case POWER_DIESEL:
      Diesel(&s, e, g, t.carClass == CAR_TENDER);
      break;
    default:
      Electric(&s, e, g, t.carClass == CAR_TENDER);
      break;
  }
  return s;
}

ArtImage RollingStockBroadside(int carType, int frame, float scale, int* anchorX, int* anchorY) {
  const ArtPlace southWest{0, 0, std::atan2(1.f, -1.f)};
  return RollingStockScene(carType, frame).Placed(southWest).Scaled(scale).Draw(0, anchorX, anchorY);
}

ArtImage RollingStockSide(int carType, int frame, float scale, int* anchorX, int* anchorY) {
  return RollingStockScene(carType, frame).Scaled(scale).DrawSide(anchorX, anchorY);
}
