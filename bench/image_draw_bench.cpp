// Image drawing: DrawImage of 64 x 64 8-bit sprites, raw and run-coded, tiled
// over a 1024 x 768 16-bit surface at full size and shrunk to half, beside a
// plain memcpy of the same number of target bytes. Every case writes each
// target pixel once per iteration, so the bytes per second compare directly.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "engine/video.h"

namespace {

constexpr int kWidth = 1024, kHeight = 768, kSprite = 64;
constexpr i64 kTargetBytes = static_cast<i64>(kWidth) * kHeight * 2;

// A bank of two images (raw and run-coded) of the same textured picture,
// with a 16-bit palette table and a target surface.
struct Scene {
  ImageBank* bank = nullptr;
  PaletteSet set;
  std::vector<u16> table;
  Surface screen = {};

  Scene() {
    gEightBitMode = 0;
    gPixelFormat = PIXFMT_565;
    std::mt19937 rng(5);
    std::vector<u8> picture(kSprite * kSprite);
    // Colour indices 1..255 (no transparent pixels): rows of short textured stretches.
    for (u8& p : picture) p = static_cast<u8>(1 + rng() % 255);
    std::vector<ImageEntrySource> entries(2);
    for (ImageEntrySource& e : entries) {
      e.flags = LAYER_BASE;
      e.sequences.resize(1);
    }
    entries[0].sequences[0].frames = {MakeRawFrame(picture.data(), kSprite, kSprite, 0, 0, false)};
    ImageFrameSource coded;
    coded.kind = RUN_CODED_KIND;
    coded.width = coded.height = kSprite;
    EncodeRunCodedIndices(picture.data(), kSprite, kSprite, &coded.data);
    entries[1].sequences[0].frames = {coded};
    std::vector<u8> bytes;
    std::string error;
    if (!EncodeImageBank(entries, &bytes, &error)) abort();
    bank = ParseImageBank(bytes.data(), bytes.size(), nullptr, 0);
    table.resize(256);
    for (int i = 0; i < 256; ++i) table[i] = static_cast<u16>(i * 257);
    set.tableCount = 1;
    memset(set.slotMap, 0, sizeof set.slotMap);
    set.tablePixelBytes = 2;
    set.tables = table.data();
    for (int e = 0; e < 2; ++e) bank->entries[e].paletteSet = &set;
    InitSurface(&screen, SURF_RAW, kWidth, kHeight, 0);
    memset(screen.pixels, 0, screen.dataSize);
  }
  ~Scene() {
    set.tables = nullptr;
    DestroyImageBank(bank);
    FreeSurfacePixels(&screen);
  }
};

Scene& TheScene() {
  static Scene scene;
  return scene;
}

// Tiles the screen with image `entry` drawn at `zoom` (sprites of zoom 0, so shrunk by 2^zoom).
void DrawTiled(benchmark::State& state, int entry, int zoom) {
  Scene& s = TheScene();
  ImageEntry* image = s.bank->GetEntry(entry);
  int step = kSprite >> zoom;
  for (auto _ : state) {
    for (int y = 0; y < kHeight; y += step) {
      for (int x = 0; x < kWidth; x += step) {
        DrawImage(image, &s.screen, x, y, 1, 0, 0, kWidth - 1, kHeight - 1, 16, zoom, LAYER_BASE, ALPHA_NONE);
      }
    }
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kTargetBytes);
}

void BM_Memcpy(benchmark::State& state) {
  std::vector<u8> from(kTargetBytes, 1), to(kTargetBytes);
  for (auto _ : state) {
    memcpy(to.data(), from.data(), kTargetBytes);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.SetBytesProcessed(state.iterations() * kTargetBytes);
}

void BM_DrawRaw(benchmark::State& state) { DrawTiled(state, 0, 0); }
void BM_DrawRawShrunk(benchmark::State& state) { DrawTiled(state, 0, 1); }
void BM_DrawCoded(benchmark::State& state) { DrawTiled(state, 1, 0); }
void BM_DrawCodedShrunk(benchmark::State& state) { DrawTiled(state, 1, 1); }

BENCHMARK(BM_Memcpy);
BENCHMARK(BM_DrawRaw);
BENCHMARK(BM_DrawRawShrunk);
BENCHMARK(BM_DrawCoded);
BENCHMARK(BM_DrawCodedShrunk);

}  // namespace
