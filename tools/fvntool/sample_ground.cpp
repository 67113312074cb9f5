// The ground's materials (see sample_ground.h): what each terrain class looks
// like. The classes' names and colour families are in sample_terrain.cpp's
// kSampleTerrainLooks; the colours below keep to those families.
#include "tools/fvntool/sample_ground.h"

#include <algorithm>
#include <cmath>

namespace {

constexpr float kPi = 3.14159265f;
constexpr int kN = kGroundTexels;

int Wrap(int t) { return ((t % kN) + kN) % kN; }

// Cellular noise on a grid of `cell` texels that tiles the picture: the
// distance to the nearest and second nearest feature point and the
// nearest's cell number.
void Cells(float u, float v, int cell, u32 seed, float* f1, float* f2, int* id) {
  const int n = kN / cell;
  const int ci = static_cast<int>(std::floor(u / cell)), cj = static_cast<int>(std::floor(v / cell));
  *f1 = *f2 = 1e9f;
  *id = 0;
  for (int dj = -1; dj <= 1; ++dj)
    for (int di = -1; di <= 1; ++di) {
      const int i = ci + di, j = cj + dj;
      const int wi = ((i % n) + n) % n, wj = ((j % n) + n) % n;
      const float px = i * cell + cell * (0.15f + 0.7f * ArtUnit(seed, wi, wj, 1));
      const float py = j * cell + cell * (0.15f + 0.7f * ArtUnit(seed, wi, wj, 2));
      const float d = std::sqrt((u + 0.5f - px) * (u + 0.5f - px) + (v + 0.5f - py) * (v + 0.5f - py));
      if (d < *f1) {
        *f2 = *f1;
        *f1 = d;
        *id = wj * n + wi;
      } else if (d < *f2) {
        *f2 = d;
      }
    }
}

// Which of `count` round details (radius r, kept `margin` texels from the
// edges) covers the texel: 0 none, else its number from 1; *depth says how
// far inside (0 at the rim, 1 at the centre). The details of the last few
// sets asked for are kept, as a picture asks for the same ones at every texel.
int Detail(int u, int v, u32 seed, int count, float r, float margin, float* depth) {
  struct Set {
    u32 seed = 0;
    int count = -1;
    float r = 0, margin = 0;
    float x[16], y[16], radius[16];
  };
  thread_local Set sets[8];
  thread_local int next = 0;
  count = std::min(count, 16);
  Set* set = nullptr;
  for (Set& s : sets)
    if (s.seed == seed && s.count == count && s.r == r && s.margin == margin) set = &s;
  if (!set) {
    set = &sets[next++ % 8];
    *set = Set{};
    set->seed = seed, set->count = count, set->r = r, set->margin = margin;
    for (int k = 0; k < count; ++k) {
      set->x[k] = margin + (kN - 2 * margin) * ArtUnit(seed, k, 11);
      set->y[k] = margin + (kN - 2 * margin) * ArtUnit(seed, k, 12);
      set->radius[k] = r * (0.7f + 0.6f * ArtUnit(seed, k, 13));
    }
  }
  for (int k = 0; k < count; ++k) {
    const float dx = u + 0.5f - set->x[k], dy = v + 0.5f - set->y[k];
    const float d2 = dx * dx + dy * dy, rk = set->radius[k];
    if (d2 < rk * rk) {
      *depth = 1 - std::sqrt(d2) / rk;
      return k + 1;
    }
  }
  return 0;
}

// A few texels' worth of chance per texel, the same in every picture.
float Grain(int u, int v, u32 salt) { return ArtUnit(Wrap(u), Wrap(v), salt); }

ArtColour Shade(ArtColour c, float k) { return c * k; }

// Rows of a field: 8 rows a cell along one axis, a furrow between them.
float Rows(int across, float wobble) {
  const float phase = (across + 0.5f + wobble) / 8.0f;
  const float f = phase - std::floor(phase);
  return std::fabs(f - 0.5f) * 2;  // 1 at the furrows, 0 mid-row
}

ArtColour Sand(const GroundFields& f, int u, int v, ArtColour base, float ripples) {
  const float warp = f.warp().At(u, v) * 6;
  const float ripple = 0.5f + 0.5f * std::sin(2 * kPi * (3 * u + 2 * v + warp * 4) / kN);
  float k = 0.9f + 0.16f * f.broad().At(u + 17, v + 5) + 0.1f * (f.fine().At(u, v) - 0.5f);
  k += ripples * (ripple - 0.5f) * 0.16f;
  k += 0.06f * (Grain(u, v, 7) - 0.5f);
  return Shade(base, k);
}

ArtColour Grassy(const GroundFields& f, int u, int v, ArtColour dark, ArtColour mid, ArtColour light, u32 salt) {
  // Mostly small patches: a broad blotch would repeat from cell to cell.
  const float blotch = f.broad().At(u + salt * 13, v + salt * 7);
  const float patch = f.medium().At(u + salt * 5, v + salt * 3);
  ArtColour c = ArtMix(dark, mid, ArtSmoothStep(0.15f, 0.75f, blotch * 0.2f + patch * 0.8f));
  const float blade = Grain(u, v, salt) * 0.6f + f.fine().At(u + salt, v) * 0.4f;
  if (blade > 0.7f) c = ArtMix(c, light, (blade - 0.7f) * 2.5f);
  if (blade < 0.22f) c = Shade(c, 0.85f);
  return c;
}

ArtColour Flowers(ArtColour c, int u, int v, u32 seed, int count) {
  float depth;
  const int k = Detail(u, v, seed, count, 1.6f, 3, &depth);
  if (!k) return c;
  static const u32 kColours[] = {0xF2E65A, 0xF4F4F0, 0xC070D8, 0xE8503C, 0xF0B040};
  return ArtHex(kColours[ArtHash(seed, k) % 5]);
}

// Field rows along u (alongU) or v.
ArtColour Field(const GroundFields& f, int u, int v, bool alongU, ArtColour crop, ArtColour furrow, float cropShare) {
  const int across = alongU ? v : u;
  const float wobble = (f.warp().At(u, v) - 0.5f) * 1.2f;
  const float r = Rows(across, wobble);
  const float plant = f.fine().At(alongU ? u : v * 3, alongU ? v * 3 : u) * 0.5f + Grain(u, v, 31) * 0.5f;
  const float crops = ArtSmoothStep(cropShare - 0.1f, cropShare + 0.1f, 1 - r + (plant - 0.5f) * 0.4f);
  ArtColour c = ArtMix(furrow, crop, crops);
  return Shade(c, 0.92f + 0.14f * f.broad().At(u + 9, v + 21) + 0.08f * (plant - 0.5f));
}

ArtColour Stones(const GroundFields& f, int u, int v, int cell, u32 seed, ArtColour stone, ArtColour gap, float gapWidth) {
  float f1, f2;
  int id;
  Cells(u, v, cell, seed, &f1, &f2, &id);
  const float edge = f2 - f1;
  ArtColour c = Shade(stone, 0.82f + 0.3f * ArtUnit(seed, id, 5));
  c = Shade(c, 1.08f - 0.1f * std::min(1.f, f1 / cell));  // rounded, lit from above
  if (edge < gapWidth) c = ArtMix(gap, c, edge / gapWidth * 0.5f);
  return Shade(c, 0.95f + 0.1f * f.fine().At(u, v));
}

}  // namespace

GroundFields::GroundFields()
    : broad_(0x5EED01, kN, 2, 3, 0.5f),
      medium_(0x5EED02, kN, 8, 3, 0.55f),
      fine_(0x5EED03, kN, 32, 1, 0.5f),
      warp_(0x5EED04, kN, 4, 2, 0.5f) {}

ArtColour GroundFields::Plain(int terrainClass, int u, int v) const {
  const size_t c = static_cast<size_t>(terrainClass);
  std::call_once(plainMade_[c], [&] { plain_[c] = GroundPicture(*this, terrainClass, 0, false); });
  return plain_[c].colour[static_cast<size_t>(v * kN + u)];
}

namespace {

ArtColour ClassTexel(const GroundFields& f, int terrainClass, int u, int v, int variant, bool alternative) {
  const u32 seed = ArtHash(terrainClass, variant, alternative ? 1 : 0);
  float depth = 0;
  switch (terrainClass) {
    case 0: {  // shore: pale beach sand, shells and pebbles
      ArtColour c = Sand(f, u, v, ArtHex(0xDCCB98), 0.4f);
      if (Detail(u, v, seed, 5, 1.3f, 3, &depth)) c = ArtHex(variant % 2 ? 0xA8A498 : 0xEEE8DC);
      return c;
    }
    case 1:  // desert sand: golden dunes with ripples
      return Sand(f, u, v, ArtHex(0xD4AE6A), 1.0f);
    case 2: {  // prairie: straw grass with greener hollows
      ArtColour c = Grassy(f, u, v, ArtHex(0x9C9050), ArtHex(0xC0AC62), ArtHex(0xDCC884), 2);
      const float green = f.broad().At(u + 31, v + 11);
      c = ArtMix(c, ArtHex(0x8C9A52), ArtSmoothStep(0.55f, 0.8f, green) * 0.6f);
      if (Detail(u, v, seed, alternative ? 6 : 2, 2.2f, 4, &depth)) c = Shade(ArtHex(0x8A7C46), 0.9f + depth * 0.2f);
      return c;
    }
    case 3: {  // grass
      ArtColour c = Grassy(f, u, v, ArtHex(0x44752E), ArtHex(0x5C9238), ArtHex(0x86B850), 3);
      if (alternative && Detail(u, v, seed, 3, 2.5f, 5, &depth)) c = Shade(ArtHex(0x8E8A80), 0.85f + depth * 0.35f);
      if (alternative) c = Flowers(c, u, v, seed + 1, 4);
      if (Detail(u, v, seed + 7, 3, 2.8f, 5, &depth)) c = Shade(c, 0.82f);  // darker tufts
      return c;
    }
    case 4: {  // meadow: lighter grass full of flowers
      ArtColour c = Grassy(f, u, v, ArtHex(0x5A8C38), ArtHex(0x74A646), ArtHex(0xA2CA64), 4);
      return Flowers(c, u, v, seed, alternative ? 14 : 6);
    }
    case 5: {  // forest floor: dark moss and fallen leaves
      ArtColour c = Grassy(f, u, v, ArtHex(0x34481E), ArtHex(0x4A6428), ArtHex(0x6E8436), 5);
      const float leaf = Grain(u, v, 55);
      if (leaf > 0.78f) c = ArtMix(c, ArtHex(0x8A6434), 0.75f);
      if (leaf < 0.08f) c = ArtHex(0x9A7A3E);
      if (alternative && Detail(u, v, seed, 2, 3.5f, 6, &depth)) c = Shade(ArtHex(0x6A4C2C), 0.8f + 0.4f * depth);
      return c;
    }
    case 6: {  // wet meadow: blue green grass with damp hollows
      ArtColour c = Grassy(f, u, v, ArtHex(0x3C6840), ArtHex(0x508850), ArtHex(0x76AC6C), 6);
      c = ArtMix(c, ArtHex(0x355A48), ArtSmoothStep(0.62f, 0.78f, f.broad().At(u + 40, v + 3)) * 0.7f);
      if (alternative && Detail(u, v, seed, 2, 5.0f, 9, &depth)) c = ArtMix(ArtHex(0x3E6A70), ArtHex(0x5A8C92), depth);
      return c;
    }
    case 7: {  // swamp: olive mud, dark pools, reeds
      ArtColour c = Grassy(f, u, v, ArtHex(0x4A5028), ArtHex(0x646C36), ArtHex(0x8C9048), 7);
      const float pool = f.medium().At(u + 23, v + 41) * 0.6f + f.broad().At(u + 7, v + 50) * 0.4f;
      if (pool > (alternative ? 0.52f : 0.6f)) c = ArtMix(ArtHex(0x2E4A44), ArtHex(0x46665C), f.fine().At(u, v));
      else if (Grain(u, v, 77) > 0.86f) c = ArtHex(0x9EA052);  // reeds
      return c;
    }
    case 8: {  // snow: white with blue shadows in its drifts
      const float drift = 0.5f + 0.5f * std::sin(2 * kPi * (u + 2 * v + f.warp().At(u, v) * 20) / kN);
      ArtColour c = ArtMix(ArtHex(0xCAD6EA), ArtHex(0xF4F6FA), ArtSmoothStep(0.2f, 0.7f, drift * 0.5f + f.broad().At(u, v) * 0.5f));
      if (Grain(u, v, 88) > 0.9f) c = ArtHex(0xFFFFFF);
      if (alternative && Detail(u, v, seed, 2, 2.2f, 5, &depth)) c = ArtHex(0x7A7A78);  // a stone
      return c;
    }
    case 9:  // wheat field: golden rows along the east-west axis
      return Field(f, u, v, true, ArtHex(0xD4C460), ArtHex(0x978A44), 0.62f);
    case 10:  // crop field: green rows along the north-south axis on brown earth
      return Field(f, u, v, false, ArtHex(0x5C9A36), ArtHex(0x7E6A3E), 0.58f);
    case 11:  // young crops: light green rows on pale earth
      return Field(f, u, v, true, ArtHex(0x9CB854), ArtHex(0x9A8A5A), 0.5f);
    case 12: {  // rock: broken faces lit from the north-west, thin cracks, lichen
      float f1, f2, g1, g2;
      int id, fine;
      const float bendU = f.warp().At(u, v + 17) * 9, bendV = f.warp().At(u + 29, v) * 9;
      Cells(u + bendU, v + bendV, 16, 1212, &f1, &f2, &id);
      Cells(u + bendV, v + bendU, 8, 1213, &g1, &g2, &fine);
      const float nx = ArtUnit(1212, id, 1) - 0.5f, ny = ArtUnit(1212, id, 2) - 0.5f;
      const float lit = 0.88f - 0.5f * nx - 0.25f * ny + 0.12f * (ArtUnit(1213, fine, 3) - 0.5f);
      ArtColour c = ArtMix(ArtHex(0x8C8880), ArtHex(0x94867A), f.medium().At(u + 12, v + 4)) * lit;
      c = c * (0.94f + 0.1f * f.fine().At(u, v));
      if (f2 - f1 < 0.8f) c = c * 0.7f;  // a crack between faces
      else if (f2 - f1 < 1.6f) c = c * 0.88f;
      if (f.fine().At(u + 3, v + 9) > 0.84f) c = ArtMix(c, ArtHex(0x9A9A64), 0.45f);
      if (Grain(u, v, 12) > 0.95f) c = c * 1.18f;
      return c;
    }
    case 13: {  // red desert: layered red sand and stones
      ArtColour c = Sand(f, u, v, ArtHex(0xB87A52), 0.5f);
      const float band = 0.5f + 0.5f * std::sin(2 * kPi * (2 * u - v + f.warp().At(u, v) * 24) / kN);
      c = Shade(c, 0.93f + band * 0.1f);
      if (Detail(u, v, seed, alternative ? 5 : 2, 1.8f, 4, &depth)) c = Shade(ArtHex(0x7E5A44), 0.8f + 0.4f * depth);
      return c;
    }
    case 14: {  // dry scrub land: dusty earth with tufts of dry grass
      const float bare = f.broad().At(u + 50, v + 30) * 0.6f + f.medium().At(u, v + 19) * 0.4f;
      ArtColour c = ArtMix(ArtHex(0x9C8A52), ArtHex(0xAE8E60), ArtSmoothStep(0.4f, 0.65f, bare));
      c = Shade(c, 0.92f + 0.16f * f.fine().At(u, v));
      if (Grain(u, v, 141) > 0.8f) c = ArtHex(0x8A8646);
      if (Detail(u, v, seed, alternative ? 5 : 2, 2.0f, 4, &depth)) c = Shade(ArtHex(0x74703E), 0.85f + depth * 0.3f);
      return c;
    }
    case 15:  // gravel hills: grey brown stones
      return Stones(f, u, v, 8, 1515 + (alternative ? 1 : 0), ArtHex(0x968C7E), ArtHex(0x5E5850), 1.6f);
    case 16: {  // jungle floor: deep green, leaves of every shade
      ArtColour c = Grassy(f, u, v, ArtHex(0x24461E), ArtHex(0x305C26), ArtHex(0x4E8032), 16);
      const float leaf = Grain(u, v, 161);
      if (leaf > 0.84f) c = ArtHex(0x5E9436);
      if (leaf < 0.06f) c = ArtHex(0x6A5A30);
      return c;
    }
    case 17: {  // paving: cobbles in rows, a gutter of darker mortar between
      const int row = v / 8;
      const int shifted = u + (row % 2) * 4;
      const int col = Wrap(shifted) / 8;
      const float du = Wrap(shifted) % 8 + 0.5f, dv = v % 8 + 0.5f;
      const float edge = std::min(std::min(du, 8 - du), std::min(dv, 8 - dv));
      ArtColour c = Shade(ArtHex(0x9A968E), 0.85f + 0.25f * ArtUnit(1717, col, row) + 0.08f * (f.fine().At(u, v) - 0.5f));
      c = Shade(c, 1.05f - 0.06f * (dv / 8));
      if (edge < 1.1f) c = ArtHex(0x6A6862);
      return c;
    }
    default: {  // water
      const float w = f.medium().At(u, v) * 0.7f + f.fine().At(u + 9, v) * 0.3f;
      ArtColour c = ArtMix(ArtHex(0x2A5C8E), ArtHex(0x3A74A6), ArtSmoothStep(0.3f, 0.7f, w));
      if (f.fine().At(u + 5, v) > 0.8f) c = ArtMix(c, ArtHex(0x8CB8DA), 0.6f);
      return c;
    }
  }
}

// A plain variant's own soft patch of lighter, darker or drier growth,
// faded out toward the edges so that any two variants still meet without
// a seam: a plain of cells of mixed variants is mottled instead of one
// flat colour when the view is too far out for the grain.
ArtColour VariantPatch(const GroundFields& f, ArtColour c, int terrainClass, int u, int v, int variant) {
  static const bool kGrowing[19] = {false, false, true, true, true, true, true, false, false, false,
                                    false, false, false, false, true, false, true, false, false};
  if (variant == 0 || variant > 3 || !kGrowing[terrainClass]) return c;  // half the cells keep the plain ground
  const u32 seed = ArtHash(terrainClass, variant, 0x9A7C);
  const float cx = 20 + 24 * ArtUnit(seed, 1), cy = 20 + 24 * ArtUnit(seed, 2), r = 28 + 8 * ArtUnit(seed, 3);
  const float ragged = (f.broad().At(u + static_cast<int>(seed % 31), v + static_cast<int>(seed % 17)) - 0.5f) * 16 +
                       (f.medium().At(u, v + static_cast<int>(seed % 13)) - 0.5f) * 8;
  const float d = std::hypot(u + 0.5f - cx, v + 0.5f - cy) + ragged;
  const float edge = std::min(std::min(u + 0.5f, kN - u - 0.5f), std::min(v + 0.5f, kN - v - 0.5f));
  const float k = (1 - ArtSmoothStep(r * 0.3f, r, d)) * ArtSmoothStep(1, 9, edge);
  switch (variant) {
    case 1: return ArtMix(c, c * 1.1f + ArtHex(0x080600), k);         // lighter, sunlit
    case 2: return ArtMix(c, c * 0.87f, k);                           // darker, lusher
    default: return ArtMix(c, ArtMix(c, ArtHex(0xB4AC5A), 0.22f), k);  // drier, yellowing
  }
}

}  // namespace

ArtColour GroundTexel(const GroundFields& f, int terrainClass, int u, int v, int variant, bool alternative) {
  return VariantPatch(f, ClassTexel(f, terrainClass, u, v, variant, alternative), terrainClass, u, v, variant);
}

ArtImage GroundPicture(const GroundFields& fields, int terrainClass, int variant, bool alternative) {
  ArtImage image(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) image.Put(u, v, GroundTexel(fields, terrainClass, u, v, variant, alternative));
  return image;
}

float BorderDistance(const GroundFields& f, int shape, int u, int v, int seed) {
  const float x = u + 0.5f, y = v + 0.5f;
  float d;
  switch (shape) {
    case 0: d = std::sqrt((kN - x) * (kN - x) + y * y) - 8; break;
    case 1: d = kN - x; break;
    case 2: d = std::min(kN - x, kN - y); break;
    case 3: d = std::min(std::min(kN - x, kN - y), x); break;
    default: d = std::min(std::min(kN - x, kN - y), std::min(x, y)); break;
  }
  return d + (f.warp().At(u + seed * 19, v + seed * 7) - 0.5f) * 9 + (f.fine().At(u, v + seed) - 0.5f) * 2;
}
