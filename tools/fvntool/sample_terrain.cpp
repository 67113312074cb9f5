// The terrain banks of the sample set, painted with the picture kit: the
// ground pictures ("ground.imb") walked from the game's own tile numbering,
// water and beach with their animation frames, the map-edge walls and the
// station-board fill; and the flat colour tables "FLATC16.DAT" and
// "FLATC8<n>.DAT" derived from the ground pictures. The ways over the ground
// (track, roads, rivers, borders) are in sample_ways.cpp.
//
//   terrainart KIND PALETTE [N]   a terrain bank quantised into the palette source
//   flatcolours 16|8 PALETTE      236 x 32 entries after a 4-byte header
#include <cmath>
#include <functional>

#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_ground.h"
#include "tools/fvntool/sample_terrain.h"
#include "tools/fvntool/sample_ways.h"
#include "world/map_cell.h"
#include "world/world_tables.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures, shade 0 brightest
constexpr float kPi = 3.14159265f;
constexpr int kN = kGroundTexels;
constexpr int kOceanPictures = 4, kOceanFrames = 16;
constexpr int kBeachPictures = 8, kBeachFrames = 32;
constexpr int kWallSide = 128;

const GroundFields& Fields(SampleContext& context) {
  auto found = context.shared.find("ground fields");
  if (found == context.shared.end()) found = context.shared.emplace("ground fields", std::make_shared<GroundFields>()).first;
  return *static_cast<const GroundFields*>(found->second.get());
}

// The beach a water cell shows beside the shore: sand along the shape's
// sides, wet sand, then a line of foam that runs in and out with the frame
// (0..31), then clear water. The sand and the distances are made once per
// picture for all its frames.
struct BeachShape {
  std::vector<float> distance;
  std::vector<ArtColour> sand;
  float width;
};

BeachShape MeasureBeach(const GroundFields& f, int shape, int variant) {
  BeachShape b;
  b.width = variant ? 15.f : 12.f;
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const float d = BorderDistance(f, shape, u, v, variant + 1);
      b.distance.push_back(d);
      ArtColour sand = d < b.width ? f.Plain(TERRAIN_SHORE, u, v) : ArtColour{};
      if (d > b.width - 4) sand = sand * 0.82f;  // wet
      b.sand.push_back(sand);
    }
  return b;
}

ArtImage BeachPicture(const GroundFields& f, const BeachShape& b, int frame) {
  ArtImage image(kN, kN);
  frame = frame <= kBeachFrames / 2 ? frame : kBeachFrames - frame;  // in, then back out the same way
  const float wave = 2.5f * std::sin(2 * kPi * frame / kBeachFrames);
  float swell[32];
  for (int k = 0; k < 32; ++k) swell[k] = 1.5f * std::sin(2 * kPi * k / 32.f);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const size_t at = static_cast<size_t>(v * kN + u);
      const float d = b.distance[at];
      if (d > b.width + 8) continue;
      const float foam = b.width + 3 + wave + swell[(u + v + 2 * frame) & 31];
      if (d < b.width) {
        image.Put(u, v, b.sand[at]);
      } else if (d < foam) {
        image.Put(u, v, ArtMix(ArtHex(0x9CB4B4), ArtHex(0xB4C8C4), f.fine().At(u + frame, v)));
      } else if (d < foam + 2.2f) {
        image.Put(u, v, ArtMix(ArtHex(0xE6F0F4), ArtHex(0xFFFFFF), f.fine().At(u, v + frame)));
      }
    }
  return image;
}

BeachShape BeachOfPicture(const GroundFields& f, int picture) {
  return MeasureBeach(f, picture < 5 ? picture : picture - 5, picture < 5 ? 0 : 1);
}

// Open water: ripples of two patterns drifting apart, lit crests; the same
// ground for every picture so that neighbours meet without a seam, and a
// frame (0..15) moves the patterns a sixteenth of a cell. The pictures
// differ by their glints.
ArtImage WaterPicture(const GroundFields& f, int frame) {
  ArtImage image(kN, kN);
  const int step = kN / kOceanFrames * frame;
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const float a = f.medium().At(u + step, v + step / 2), b = f.medium().At(u - step + 31, v + step + 17);
      const float w = a * 0.5f + b * 0.5f;
      ArtColour c = ArtMix(ArtHex(0x27588C), ArtHex(0x3A76AA), ArtSmoothStep(0.25f, 0.75f, f.fine().At(u + step, v) * 0.3f + w * 0.7f));
      if (w > 0.62f) c = ArtMix(c, ArtHex(0x6C9CC4), (w - 0.62f) * 4);
      if (std::fabs(a - b) < 0.02f && w > 0.5f) c = ArtHex(0xC8DCEC);  // where the patterns cross
      image.Put(u, v, c);
    }
  return image;
}

ArtImage WithGlints(ArtImage image, int picture, int frame) {
  for (int k = 0; k < 24; ++k) {
    const int u = static_cast<int>(ArtHash(picture, frame, k, 1) % kN), v = static_cast<int>(ArtHash(picture, frame, k, 2) % kN);
    image.At(u, v) = ArtHex(0xE0ECF6);
  }
  return image;
}

// A class's edge reaching into a neighbour: 0 a patch at the north-east
// corner, 1 a strip along the north side.
ArtImage EdgeOverlay(const GroundFields& f, int terrainClass, int shape) {
  ArtImage image(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const float ragged = (f.warp().At(u + terrainClass * 9, v) - 0.5f) * 14 + (f.fine().At(u, v) - 0.5f) * 4;
      const float d = shape == 0 ? std::sqrt((kN - u - 0.5f) * (kN - u - 0.5f) + (v + 0.5f) * (v + 0.5f)) - 30 : v + 0.5f - 18;
      if (d + ragged < 0) image.Put(u, v, f.Plain(terrainClass, u, v));
    }
  return image;
}

// The picture turned as a decoration of rotation q shows it: texel corner j
// of the result shows corner j + q of the picture.
ArtImage Turned(const ArtImage& picture, int q) {
  ArtImage out(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      int su = u, sv = v;
      for (int k = 0; k < (q & 3); ++k) {
        const int t = su;
        su = kN - 1 - sv;
        sv = t;
      }
      out.At(u, v) = picture.colour[static_cast<size_t>(sv * kN + su)];
      out.Cover(u, v) = picture.cover[static_cast<size_t>(sv * kN + su)];
    }
  return out;
}

// The border of a field (a hedge) or of town ground (a kerb and a strip of
// paving) on a neighbour's cell, for a shape of the neighbour-mask walk.
ArtImage FenceOverlay(const GroundFields& f, int terrainClass, int shape) {
  ArtImage image(kN, kN);
  const bool town = terrainClass == 17;
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const float d = BorderDistance(f, shape, u, v, terrainClass) * 0.35f + BorderDistance(f, shape, u, v, 0) * 0.65f;
      if (town) {
        if (d < 2.5f) image.Put(u, v, ArtHex(0xB4B0A6) * (0.9f + 0.2f * f.fine().At(u, v)));
        else if (d < 9) image.Put(u, v, f.Plain(17, u, v));
      } else if (d < 7) {
        const float leaf = f.fine().At(u * 2, v * 2) * 0.6f + f.medium().At(u, v) * 0.4f;
        ArtColour c = ArtMix(ArtHex(0x23401A), ArtHex(0x4E7A2E), ArtSmoothStep(0.3f, 0.75f, leaf));
        if (d > 5) c = c * 0.75f;
        image.Put(u, v, c);
      }
    }
  return image;
}

// Two classes meeting inside one cell: 0 the higher class at the north-east
// corner, 1 over the north half, 2 everywhere but the north-east corner.
ArtImage PairPicture(const GroundFields& f, int low, int high, int shape) {
  ArtImage image(kN, kN);
  for (int v = 0; v < kN; ++v)
    for (int u = 0; u < kN; ++u) {
      const float ragged = (f.warp().At(u + low * 5, v + high * 3) - 0.5f) * 14 + (f.fine().At(u, v) - 0.5f) * 3;
      float d;  // below 0: the higher class
      if (shape == 1) d = v + 0.5f - 32;
      else d = std::sqrt((kN - u - 0.5f) * (kN - u - 0.5f) + (v + 0.5f) * (v + 0.5f)) - 36;
      if (shape == 2) d = -d;
      const float t = ArtSmoothStep(-2.5f, 2.5f, d + ragged);
      image.Put(u, v, ArtMix(f.Plain(high, u, v), f.Plain(low, u, v), t));
    }
  return image;
}

// How to paint every picture of "ground.imb", walked from the tile numbering.
std::vector<std::function<ArtImage()>> GroundPainters(const GroundFields& f) {
  DeriveWorldTables();
  std::vector<std::function<ArtImage()>> painters(kSampleGroundPictures);
  auto put = [&](int tile, std::function<ArtImage()> paint) {
    const int picture = gTileImageIndex[tile];
    if (picture < 0 || picture >= kSampleGroundPictures || painters[static_cast<size_t>(picture)]) return;
    painters[static_cast<size_t>(picture)] = std::move(paint);
  };
  for (int c = 0; c < TERRAIN_CLASS_COUNT; ++c) {
    const TerrainClass& t = gTerrainClasses[c];
    for (int tile = t.firstPlainTile; tile < t.firstOwnTransitionTile; ++tile) {
      if (tile < t.firstAlternativeTile) {
        const int variant = tile - t.firstPlainTile;
        put(tile, [&f, c, variant] {
          return c == TERRAIN_WATER ? WithGlints(WaterPicture(f, 0), variant, 0) : GroundPicture(f, c, variant, false);
        });
      } else if (tile < t.firstEdgeOverlayTile) {
        put(tile, [&f, c, variant = tile - t.firstAlternativeTile] { return GroundPicture(f, c, variant, true); });
      } else if (tile < t.firstBorderOverlayTile) {
        put(tile, [&f, c, shape = tile - t.firstEdgeOverlayTile] { return EdgeOverlay(f, c, shape); });
      } else if (c == TERRAIN_SHORE) {
        // Shapes 0..4, then variants of 0..2.
        put(tile, [&f, index = tile - t.firstBorderOverlayTile] { return BeachPicture(f, BeachOfPicture(f, index), 0); });
      } else {
        // Shape + 3 x orientation, turned already.
        put(tile, [&f, c, index = tile - t.firstBorderOverlayTile] { return Turned(FenceOverlay(f, c, index % 3), index / 3); });
      }
    }
    for (int e = c + 1; e < TERRAIN_CLASS_COUNT; ++e)
      for (int i = 0; i < t.pairTransitionCounts[e]; ++i)
        put(t.pairTransitionBase[e] + i, [&f, c, e, i] { return PairPicture(f, c, e, i); });
  }
  for (auto& painter : painters)
    if (!painter) painter = [&f] { return GroundPicture(f, 3, 0, false); };
  return painters;
}

struct GroundBank {
  std::vector<ImageEntrySource> entries;
};

const GroundBank& Ground(SampleContext& context, const ArtPalette& palette) {
  auto found = context.shared.find("ground bank");
  if (found == context.shared.end()) {
    auto bank = std::make_shared<GroundBank>();
    const std::vector<std::function<ArtImage()>> painters = GroundPainters(Fields(context));
    bank->entries.resize(painters.size());
    ArtParallel(static_cast<int>(painters.size()), [&](int p) {
      bank->entries[static_cast<size_t>(p)] = ArtTextureEntry(painters[static_cast<size_t>(p)](), palette, kMapPaletteSet);
    });
    found = context.shared.emplace("ground bank", bank).first;
  }
  return *static_cast<const GroundBank*>(found->second.get());
}

// The strata of the map's edge, foot to top: bedrock, a bed of rubble, grey
// clay bearing water, sandy sediment, dark topsoil. Bank k holds one
// stratum; entry e holds columns 128 e .. of a picture that repeats every
// 128 columns, and every stratum repeats every 128 rows (the topsoil is
// stacked up to the ground on high land). Layers run level, gently waved.
ArtImage WallPicture(int bank, int entry) {
  static const ArtField shape(0x7E11, kWallSide, 4, 3, 0.5f), grit(0x7E13, kWallSide, 32, 2, 0.5f);
  ArtImage image(kWallSide, kWallSide);
  for (int y = 0; y < kWallSide; ++y)
    for (int x = 0; x < kWallSide; ++x) {
      const int cx = x + entry * kWallSide;
      const float wave = shape.At(cx, bank * 37) * 10;  // the bands bend along the wall
      const float bandPhase = (y + wave) * 2 * kPi / 16;
      const float band = 0.5f + 0.5f * std::sin(bandPhase + 0.6f * std::sin(bandPhase * 0.37f + bank));
      const float speck = ArtUnit(cx % kWallSide, y, bank, 0x7E12), g = grit.At(cx, y);
      ArtColour c;
      switch (bank) {
        case 4:  // topsoil with roots
          c = ArtMix(ArtHex(0x3E2C1C), ArtHex(0x5E4428), band * 0.4f + g * 0.6f);
          if (speck > 0.96f) c = ArtHex(0x8A6E4A);
          break;
        case 3:  // sandy sediment in thin bands
          c = ArtMix(ArtHex(0x8C6E46), ArtHex(0xB89A68), band * 0.7f + g * 0.3f);
          if (speck > 0.97f) c = ArtHex(0x6E6860);
          break;
        case 2:  // grey clay, wet seams
          c = ArtMix(ArtHex(0x565E62), ArtHex(0x7A8284), band * 0.6f + g * 0.4f);
          if (std::fabs(std::sin(bandPhase * 0.5f)) < 0.06f) c = ArtHex(0x3E4C56);
          break;
        case 1:  // rubble: stones in grit
          c = ArtMix(ArtHex(0x5E564C), ArtHex(0x8E8576), g);
          if (speck > 0.75f) c = ArtMix(ArtHex(0x8A8682), ArtHex(0xA8A49E), speck);
          break;
        default:  // bedrock in thick courses with cracks
          c = ArtMix(ArtHex(0x454345), ArtHex(0x636062), band * 0.5f + g * 0.5f);
          if (std::fabs(std::sin((cx * 0.09f + y * 0.05f + wave) * 1.3f)) < 0.04f) c = c * 0.7f;
          break;
      }
      image.Put(x, y, c * (0.94f + 0.08f * speck));
    }
  return image;
}

// The station board's background: a slate, dark so that the board's white
// and pale yellow letters read on it, clouded with old chalk.
ArtImage BoardPicture() {
  static const ArtField grain(0xB0A8, kWallSide, 16, 3, 0.5f);
  ArtImage image(kWallSide, kWallSide);
  for (int y = 0; y < kWallSide; ++y)
    for (int x = 0; x < kWallSide; ++x)
      image.Put(x, y, ArtMix(ArtHex(0x1E2826), ArtHex(0x34403C), grain.At(x, y)) * (0.96f + 0.08f * ArtUnit(x, y, 0xB0A9)));
  return image;
}

// One raw frame at level 0 (the station board reads that one only).
ImageEntrySource PlainEntry(const ArtImage& picture, const ArtPalette& palette) {
  ImageEntrySource entry;
  entry.flags = LAYER_BASE | LAYER_TOP;
  entry.paletteNumber = kMapPaletteSet;
  const std::vector<u8> indices = ArtQuantise(picture, palette);
  entry.sequences.push_back({{}, {MakeRawFrame(indices.data(), picture.width, picture.height, 0, 0, false)}});
  return entry;
}

}  // namespace

// terrainart KIND PALETTE [N]: one of the terrain banks.
bool MakeTerrainArt(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 2, 3, "KIND PALETTE [N]", error)) return false;
  const ArtPalette* palette;
  if (!LoadArtPalette(context, row.args[1], &palette, error)) return false;
  const std::string& kind = row.args[0];
  const GroundFields& f = Fields(context);
  std::vector<ImageEntrySource> entries;
  if (kind == "ground") {
    entries = Ground(context, *palette).entries;
  } else if (kind == "water" || kind == "water-still") {
    const int frames = kind == "water" ? kOceanFrames : 1;
    entries.resize(static_cast<size_t>(frames * kOceanPictures));
    ArtParallel(frames, [&](int frame) {
      const ArtImage water = WaterPicture(f, frame);
      for (int p = 0; p < kOceanPictures; ++p)
        entries[static_cast<size_t>(frame * kOceanPictures + p)] = ArtTextureEntry(WithGlints(water, p, frame), *palette, kMapPaletteSet);
    });
  } else if (kind == "beach") {
    std::vector<BeachShape> shapes(kBeachPictures);
    ArtParallel(kBeachPictures, [&](int p) { shapes[static_cast<size_t>(p)] = BeachOfPicture(f, p); });
    // The waves run in and back out: frame f shows what frame 32 - f does.
    const int made = (kBeachFrames / 2 + 1) * kBeachPictures;
    entries.resize(kBeachFrames * kBeachPictures);
    ArtParallel(made, [&](int e) {
      entries[static_cast<size_t>(e)] = ArtTextureEntry(BeachPicture(f, shapes[static_cast<size_t>(e % kBeachPictures)], e / kBeachPictures), *palette, kMapPaletteSet);
    });
    for (int e = made; e < kBeachFrames * kBeachPictures; ++e)
      entries[static_cast<size_t>(e)] = entries[static_cast<size_t>((kBeachFrames - e / kBeachPictures) * kBeachPictures + e % kBeachPictures)];
  } else if (kind == "wall") {
    long bank = 0;
    if (row.args.size() != 3 || !ParseSampleNumber(row.args[2], 0, 4, "N", &bank, error)) {
      if (error->empty()) *error = "a wall bank is 'wall PALETTE N' with N 0 (foot) .. 4 (top)";
      return false;
    }
    for (int e = 0; e < 2; ++e) entries.push_back(ArtTextureEntry(WallPicture(static_cast<int>(bank), e), *palette, kMapPaletteSet));
  } else if (kind == "board") {
    entries.push_back(PlainEntry(BoardPicture(), *palette));
  } else if (!MakeWayEntries(f, kind, *palette, kMapPaletteSet, &entries, error)) {
    return false;
  }
  return ArtEncodeBank(entries, bytes, error);
}

// flatcolours 16|8 PALETTE: 236 pictures x 32 shades after a 4-byte header.
// Pictures 0..224 are their ground picture's mean colour at shade 16, lighter
// at lower shades and darker at higher ones; 225..235 are one grey. At 8 bits
// each colour becomes its nearest palette index.
bool MakeFlatColours(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 2, 2, "16|8 PALETTE", error)) return false;
  if (row.args[0] != "16" && row.args[0] != "8") {
    *error = "depth '" + row.args[0] + "' is not 16 or 8";
    return false;
  }
  const bool eightBit = row.args[0] == "8";
  u8 rgb[768];
  const ArtPalette* palette;
  if (!LoadSamplePalette(context, row.args[1], rgb, error) || !LoadArtPalette(context, row.args[1], &palette, error))
    return false;
  std::string nearest;
  if (eightBit) {
    SampleRow sourceRow = row;
    sourceRow.args = {row.args[1]};
    if (!MakeRgbToIndex(context, sourceRow, &nearest, error)) return false;
  }
  const GroundBank& ground = Ground(context, *palette);
  bytes->assign(4, '\0');
  for (int picture = 0; picture < kSampleFlatPictures; ++picture) {
    u8 mean[3] = {128, 128, 128};
    if (picture < kSampleGroundPictures) {
      const std::vector<u8>& pixels = ground.entries[static_cast<size_t>(picture)].sequences[0].frames[0].data;
      long sum[3] = {0, 0, 0};
      for (u8 p : pixels)
        for (int k = 0; k < 3; ++k) sum[k] += rgb[3 * p + k];
      for (int k = 0; k < 3; ++k) mean[k] = static_cast<u8>(sum[k] / static_cast<long>(pixels.size()));
    }
    for (int shade = 0; shade < 32; ++shade) {
      const u16 colour = SampleFlatColour(mean, shade);
      if (eightBit) {
        bytes->push_back(nearest[colour]);
      } else {
        bytes->push_back(static_cast<char>(colour & 0xFF));
        bytes->push_back(static_cast<char>(colour >> 8));
      }
    }
  }
  return true;
}
