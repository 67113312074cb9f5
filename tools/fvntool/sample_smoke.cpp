// The smoke of the sample art: "SMOKE.imb", the puffs that engines and
// trains in trouble leave (entries 0..8, eight frames each: a puff grows and
// fades, its body in the entry's shades of white, grey or black, its rim a
// haze through the shade tables; entry 8 sparks that burn in the colour the
// map gives them), and "smoke2.imb", the parts the map animates over
// buildings (chimney and stack smoke in the grey of their row, a flare's
// flame, a blinking warning lamp, steam puffs and a tall white plume; see
// BuildingPartEntry).
//
// The game draws a sequence's frame 0 and then the tick's frame over it:
// every later frame covers frame 0's pixels (a puff's middle stays dense
// while its rim fades), and a lamp is dark in frame 0 and lit in frame 1.
//
//   smokeart puffs|parts PALETTE
#include <algorithm>
#include <cmath>
#include <functional>

#include "engine/image_encode.h"
#include "tools/fvntool/sample.h"
#include "tools/fvntool/sample_art.h"
#include "tools/fvntool/sample_building_art.h"

namespace {

constexpr int kMapPaletteSet = 1;  // "PALT0001.PAL": map pictures
constexpr int kDrawnLevels = 3;    // zooms 7, 6 and 5; the coarser ones shrink zoom 5's frames
constexpr int kPuffFrames = 8;

enum : u8 {
  SHADE_DARK = 0,   // darkens strongly
  SHADE_DIM = 1,    // darkens lightly
  SHADE_HAZE = 2,   // hazes toward a light grey
  SHADE_MURK = 3,   // hazes toward a darker grey
};

// What one pixel of a smoke picture does, and how dense it is there (0..1).
struct SmokeCanvas {
  SmokeCanvas(int w, int h, int ax, int ay) : width(w), height(h), anchorX(ax), anchorY(ay), pixels(static_cast<size_t>(w * h)) {}
  int width, height, anchorX, anchorY;
  std::vector<CodedPixel> pixels;
  CodedPixel& At(int x, int y) { return pixels[static_cast<size_t>(y * width + x)]; }
};

// A cloud of `lumps` soft round lumps filling a box of radius r about (cx, cy)
// (pixels from the anchor): its density at a point, 0 outside.
float CloudDensity(float x, float y, float cx, float cy, float r, u32 seed, int lumps) {
  float density = 0;
  for (int k = 0; k < lumps; ++k) {
    const float a = 6.2831853f * ArtUnit(seed, k, 1), d = r * 0.45f * ArtUnit(seed, k, 2);
    const float lx = cx + d * std::cos(a), ly = cy + d * std::sin(a) * 0.8f, lr = r * (0.55f + 0.25f * ArtUnit(seed, k, 3));
    const float q = ((x - lx) * (x - lx) + (y - ly) * (y - ly)) / (lr * lr);
    density = std::max(density, 1 - q);
  }
  return density;
}

// A frame from a painter of one pixel (x, y from the anchor) at a zoom level
// (a pixel of level L stands for 2^L full-scale pixels); the frame holds the
// box of what the painter marks, around the anchor.
ImageFrameSource PaintFrame(int level, int half, int up, int down, const std::function<CodedPixel(float, float)>& paint) {
  const int scale = 1 << level;
  const int w = (2 * half) / scale + 1, h = (up + down) / scale + 1, ax = half / scale, ay = up / scale;
  SmokeCanvas c(w, h, ax, ay);
  int x0 = w, y0 = h, x1 = -1, y1 = -1;
  for (int y = 0; y < h; ++y)
    for (int x = 0; x < w; ++x) {
      const CodedPixel p = paint((x - ax + 0.5f) * scale, (y - ay + 0.5f) * scale);
      c.At(x, y) = p;
      if (p.kind != CODED_CLEAR) x0 = std::min(x0, x), x1 = std::max(x1, x), y0 = std::min(y0, y), y1 = std::max(y1, y);
    }
  ImageFrameSource frame;
  if (x1 < 0) {
    const CodedPixel clear{CODED_CLEAR, 0};
    MakeCodedFrame(&clear, 1, 1, 0, 0, level, &frame);
    return frame;
  }
  std::vector<CodedPixel> box;
  for (int y = y0; y <= y1; ++y)
    for (int x = x0; x <= x1; ++x) box.push_back(c.At(x, y));
  MakeCodedFrame(box.data(), x1 - x0 + 1, y1 - y0 + 1, x0 - ax, y0 - ay, level, &frame);
  return frame;
}

// An entry of one sequence of frames per drawn level.
ImageEntrySource SequenceEntry(int frames, const std::vector<u8>& ticks,
                               const std::function<ImageFrameSource(int frame, int level)>& make) {
  ImageEntrySource entry;
  entry.flags = LAYER_BASE | LAYER_TOP;
  entry.paletteNumber = kMapPaletteSet;
  for (int z = 0; z < kDrawnLevels; ++z) {
    ImageSequenceSource sequence;
    sequence.ticks = ticks;
    for (int f = 0; f < frames; ++f) sequence.frames.push_back(make(f, z));
    entry.sequences.push_back(sequence);
  }
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) entry.sequenceIndex[z][0] = entry.sequenceIndex[z][1] = std::min(z, kDrawnLevels - 1);
  return entry;
}

struct PuffLook {
  u32 body;   // the colour of the dense middle (lit side)
  u8 rim;     // the shade table of its thin rim
};

const PuffLook kPuffs[9] = {
    {0xF4F4F0, SHADE_HAZE},  // 0 white steam
    {0xD8D8D4, SHADE_HAZE},  // 1 light grey
    {0xA8A8A6, SHADE_MURK},  // 2 grey
    {0x707072, SHADE_DIM},   // 3 dark grey
    {0xE8E4D8, SHADE_HAZE},  // 4 cream
    {0x908C88, SHADE_MURK},  // 5 brownish grey
    {0x5A5450, SHADE_DIM},   // 6 a broken-down engine's dirty smoke
    {0x2E2E30, SHADE_DARK},  // 7 coal smoke
    {0, 0},                  // 8 sparks (alpha toward the map's colour)
};

// Frame f of a puff: it grows from the anchor (its foot) upward and thins:
// the dense middle shrinks while the hazy rim spreads.
CodedPixel PuffPixel(const ArtPalette& palette, int entry, int f, float x, float y) {
  const float r = 2.6f + 1.55f * f, cy = -r;
  const float d = CloudDensity(x, y, 0, cy, r, 0x5A0 + static_cast<u32>(entry), 4);
  if (d <= 0) return {CODED_CLEAR, 0};
  const float core = 0.28f + 0.07f * f;  // density above which the middle is drawn
  // The middle always covers frame 0's puff (radius 2.6 about its own middle).
  const bool middle = d > core || (x * x + (y + 2.6f) * (y + 2.6f)) < 2.6f * 2.6f;
  if (!middle) return d > 0.04f ? CodedPixel{CODED_SHADE, kPuffs[entry].rim} : CodedPixel{CODED_CLEAR, 0};
  // Lit from the upper left, paler as it thins.
  const float lit = 0.86f + 0.22f * ArtClamp01(0.5f - (x + (y - cy)) / (3 * r));
  const ArtColour body = ArtMix(ArtHex(kPuffs[entry].body), ArtHex(0xE0E0DC), 0.05f * f) * lit;
  return {CODED_INDEX, palette.Nearest(body)};
}

// Sparks of a burning wreck: hot dots thrown out and up, in the map's spark
// colour (alpha 0 is the colour itself, higher values let more through).
CodedPixel SparkPixel(int f, float x, float y) {
  for (int k = 0; k < 7; ++k) {
    const float a = 3.1415926f * (0.15f + 0.7f * ArtUnit(0x5BA, k, 1)), speed = 1.2f + 1.6f * ArtUnit(0x5BA, k, 2);
    const float sx = std::cos(a) * speed * (f + 1) * (ArtUnit(0x5BA, k, 3) < 0.5f ? -1.f : 1.f);
    const float sy = -std::sin(a) * speed * (f + 1) + 0.12f * f * f;
    const float q = (x - sx) * (x - sx) + (y - sy) * (y - sy);
    if (q < 0.8f) return {CODED_ALPHA, 0};
    if (q < 2.2f) return {CODED_ALPHA, 150};
  }
  if (x * x + (y + 1) * (y + 1) < 2.2f && f < 4) return {CODED_ALPHA, 0};  // the fire's glow
  return {CODED_CLEAR, 0};
}

ImageEntrySource PuffEntry(const ArtPalette& palette, int entry) {
  std::vector<u8> ticks;
  for (int f = 0; f < kPuffFrames; ++f) ticks.push_back(static_cast<u8>(f));
  return SequenceEntry(kPuffFrames, ticks, [&](int f, int level) {
    if (entry == 8) return PaintFrame(level, 22, 34, 4, [&](float x, float y) { return SparkPixel(f, x, y); });
    return PaintFrame(level, 22, 42, 2, [&](float x, float y) { return PuffPixel(palette, entry, f, x, y); });
  });
}

// A building's smoke: puffs leaving the chimney top (the anchor) and rising
// as the frames go, in the row's grey (alpha toward the map's colour). The
// wisp at the mouth is in every frame.
CodedPixel ChimneyPixel(int f, int frames, float size, float x, float y) {
  float best = 0;
  for (int k = 0; k < 3; ++k) {
    const float t = std::fmod(f / static_cast<float>(frames) + k / 3.f, 1.f);
    const float r = size * (0.35f + 0.65f * t), cy = -(2 + 30 * size / 6 * t), cx = 4 * size / 6 * t;
    best = std::max(best, CloudDensity(x, y, cx, cy, r, 0x2C0 + static_cast<u32>(k), 3) * (1.1f - 0.9f * t));
  }
  best = std::max(best, CloudDensity(x, y, 0, -1.5f, size * 0.35f, 0x2CF, 2));
  if (best <= 0.05f) return {CODED_CLEAR, 0};
  return {CODED_ALPHA, static_cast<u8>(best > 0.5f ? 0 : 60 + 300 * best)};
}

ImageEntrySource PartEntry(const ArtPalette& palette, int entry) {
  switch (entry) {
    case PART_FLAME: {
      std::vector<u8> ticks = {0, 1, 2, 3};
      return SequenceEntry(4, ticks, [&](int f, int level) {
        return PaintFrame(level, 8, 14, 2, [&](float x, float y) -> CodedPixel {
          const float h = 8 + 2.5f * std::sin(f * 1.9f), wob = 0.9f * std::sin(f * 2.3f - y * 0.5f);
          const float w = 2.6f * (1 + y / h);
          if (y > 0.5f || y < -h || std::fabs(x - wob * (-y / h)) > w + 0.5f) return {CODED_CLEAR, 0};
          const float heat = ArtClamp01(1 + y / h);
          return {CODED_INDEX, palette.Nearest(ArtMix(ArtHex(0xE04818), ArtHex(0xFFE060), heat))};
        });
      });
    }
    case PART_BEACON: {
      // Dark in frame 0, lit in frame 1: lit every other second tick.
      std::vector<u8> ticks = {0, 0, 0, 1, 1, 1};
      return SequenceEntry(2, ticks, [&](int f, int level) {
        return PaintFrame(level, 5, 6, 2, [&](float x, float y) -> CodedPixel {
          const float q = x * x + (y + 2) * (y + 2);
          if (f == 0) return q < 2.5f ? CodedPixel{CODED_INDEX, palette.Nearest(ArtHex(0x5A1A16))} : CodedPixel{CODED_CLEAR, 0};
          if (q < 2.5f) return {CODED_INDEX, palette.Nearest(ArtHex(0xFF3A2A))};
          return q < 9 ? CodedPixel{CODED_SHADE, SHADE_HAZE} : CodedPixel{CODED_CLEAR, 0};
        });
      });
    }
    case PART_STEAM: {
      std::vector<u8> ticks = {0, 1, 2, 3, 4, 5};
      return SequenceEntry(6, ticks, [&](int f, int level) {
        return PaintFrame(level, 14, 30, 2, [&](float x, float y) -> CodedPixel {
          const CodedPixel p = ChimneyPixel(f, 6, 5, x, y);
          return p.kind == CODED_CLEAR ? p : CodedPixel{CODED_SHADE, SHADE_HAZE};
        });
      });
    }
    case PART_PLUME: {
      std::vector<u8> ticks = {0, 1, 2, 3, 4, 5, 6, 7};
      return SequenceEntry(8, ticks, [&](int f, int level) {
        return PaintFrame(level, 40, 70, 4, [&](float x, float y) -> CodedPixel {
          // A broad column of white over the mouth, its billows rolling up.
          float d = CloudDensity(x, y, 0, -14, 16, 0x91, 4);
          for (int k = 0; k < 3; ++k) {
            const float t = std::fmod(f / 8.f + k / 3.f, 1.f);
            d = std::max(d, CloudDensity(x, y, 6 * t, -20 - 40 * t, 14 + 10 * t, 0x92 + static_cast<u32>(k), 4) * (1.2f - t));
          }
          if (d <= 0.03f) return {CODED_CLEAR, 0};
          if (d < 0.35f) return {CODED_SHADE, SHADE_HAZE};
          const float lit = 0.9f + 0.15f * ArtClamp01(-x / 20);
          return {CODED_INDEX, palette.Nearest(ArtHex(0xF0F0EC) * lit)};
        });
      });
    }
    default: {
      const float size = entry == PART_STACK_SMOKE ? 9.f : 5.5f;
      std::vector<u8> ticks = {0, 1, 2, 3, 4, 5, 6, 7};
      return SequenceEntry(8, ticks, [&](int f, int level) {
        return PaintFrame(level, static_cast<int>(size * 3), static_cast<int>(size * 7), 2,
                          [&](float x, float y) { return ChimneyPixel(f, 8, size, x, y); });
      });
    }
  }
}

}  // namespace

// smokeart puffs|parts PALETTE: "SMOKE.imb" or "smoke2.imb".
bool MakeSmokeArt(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error) {
  if (!CheckSampleArgCount(row, 2, 2, "puffs|parts PALETTE", error)) return false;
  const ArtPalette* palette;
  if (!LoadArtPalette(context, row.args[1], &palette, error)) return false;
  std::vector<ImageEntrySource> entries;
  if (row.args[0] == "puffs") {
    for (int e = 0; e < 9; ++e) entries.push_back(PuffEntry(*palette, e));
  } else if (row.args[0] == "parts") {
    for (int e = 0; e < kBuildingPartEntries; ++e) entries.push_back(PartEntry(*palette, e));
  } else {
    *error = "unknown smoke '" + row.args[0] + "' (puffs, parts)";
    return false;
  }
  return ArtEncodeBank(entries, bytes, error);
}
