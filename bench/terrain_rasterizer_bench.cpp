// The terrain rasteriser: every span member at both depths over long runs
// (1024 pixels) and the short runs of zooms 2 to 4 (4, 8 and 16 pixels), the
// fillers over a flat and a sloped cell at zooms 7, 5 and 3, and a memcpy of
// the same target bytes in the same run as the baseline. Span figures are
// per pixel ("per_pixel"); filler figures per pixel and per cell.
#include <benchmark/benchmark.h>

#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "engine/palette_set.h"
#include "mapview/terrain_rasterizer.h"

namespace {

constexpr int kWidth = 1024, kRows = 64;

// A 64 x 64 texture drawn through 32 shade rows at the depth of P, and a target.
template <typename P>
struct Scene {
  ImageBank* bank = nullptr;
  PaletteSet set;
  std::vector<P> tables;
  std::vector<P> ramp;
  std::vector<P> target;

  Scene() {
    gEightBitMode = sizeof(P) == 1;
    std::mt19937 rng(11);
    std::vector<u8> texels(64 * 64);
    for (u8& t : texels) t = static_cast<u8>(1 + rng() % 255);
    std::vector<ImageEntrySource> entries(1);
    entries[0].flags = LAYER_BASE;
    entries[0].sequences.resize(1);
    entries[0].sequences[0].frames = {MakeRawFrame(texels.data(), 64, 64, 0, 0, false)};
    std::vector<u8> bytes;
    std::string error;
    if (!EncodeImageBank(entries, &bytes, &error)) abort();
    bank = ParseImageBank(bytes.data(), bytes.size(), nullptr, 0);
    tables.resize(32 * 256);
    for (size_t i = 0; i < tables.size(); ++i) tables[i] = static_cast<P>(1 + i * 7);
    for (int s = 0; s < 32; ++s) ramp.push_back(static_cast<P>(100 + s));
    set.tableCount = 32;
    for (int s = 0; s < PALETTE_SET_SLOTS; ++s) set.slotMap[s] = static_cast<i8>(s < 32 ? s : -1);
    set.tablePixelBytes = sizeof(P);
    set.tables = tables.data();
    bank->entries[0].paletteSet = &set;
    target.assign(static_cast<size_t>(kWidth) * kRows, 0);

    RasterState& rs = gRasterState;
    rs = RasterState{};
    rs.targetPixels = target.data();
    rs.targetWidth = kWidth;
    rs.clipLeft = 0;
    rs.clipTop = 0;
    rs.clipRight = kWidth - 1;
    rs.clipBottom = kRows - 1;
    rs.colourRamp = ramp.data();
    rs.flatColour = 77;
    rs.textureEntry = bank->GetEntry(0);
    rs.texLevel = 0;
    rs.texMax = 0x3FFFFF;
    rs.texMask = 0x3F0000;
    rs.texRowShift = 10;
  }
  ~Scene() {
    set.tables = nullptr;
    DestroyImageBank(bank);
  }
  Scene(const Scene&) = delete;
  Scene& operator=(const Scene&) = delete;
};

// Runs span member m over rows of `length` pixels laid end to end along each row.
template <typename P>
void SpanMember(benchmark::State& state) {
  Scene<P> scene;
  using S = SpanFiller<P>;
  const int member = static_cast<int>(state.range(0));
  const int length = static_cast<int>(state.range(1));
  const u8* texels = static_cast<const u8*>(GetTerrainTextureFrame(scene.bank->GetEntry(0), 0)->pixels);
  const P* block = scene.tables.data();
  const P* table = block + 16 * 256;
  const int perRow = kWidth / length;
  const i32 u = 3 << 16, v = 5 << 16, du = 40000, dv = -23000, s0 = 2 << 16, s1 = 29 << 16;
  for (auto _ : state) {
    for (int y = 0; y < kRows; ++y) {
      for (int k = 0; k < perRow; ++k) {
        const i32 a = k * length, b = a + length - 1;
        switch (member) {
          case 1: S::TexturedShadedEmpty(a, b, y, s0, s1, texels, block, u, v, du, dv, 0); break;
          case 2: S::TexturedEmpty(a, b, y, texels, table, u, v, du, dv, 0); break;
          case 3: S::TexturedShaded(a, b, y, s0, s1, texels, block, u, v, du, dv, 0); break;
          case 4: S::Textured(a, b, y, texels, table, u, v, du, dv, 0); break;
          case 5: S::TexturedShadedReverseEmpty(b, a, y, s0, s1, texels, block, u, v, du, dv, 0); break;
          case 6: S::TexturedReverseEmpty(b, a, y, texels, table, u, v, du, dv, 0); break;
          case 7: S::TexturedShadedReverse(b, a, y, s0, s1, texels, block, u, v, du, dv, 0); break;
          case 8: S::TexturedReverse(b, a, y, texels, table, u, v, du, dv, 0); break;
          case 9: S::FlatEmpty(a, b, y, 0); break;
          case 10: S::Flat(a, b, y, 0); break;
          case 11: S::Ramp(a, b, y, s0, s1, 0); break;
          default: S::RampEmpty(a, b, y, s0, s1, 0); break;
        }
      }
    }
    benchmark::DoNotOptimize(scene.target.data());
    benchmark::ClobberMemory();
  }
  const double pixels = static_cast<double>(perRow) * length * kRows;
  state.counters["per_pixel"] =
      benchmark::Counter(pixels, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void SpanArguments(benchmark::internal::Benchmark* b) {
  for (int member = 1; member <= 12; ++member) {
    for (int length : {1024, 16, 8, 4}) b->Args({member, length});
  }
}
BENCHMARK_TEMPLATE(SpanMember, u16)->Apply(SpanArguments);
BENCHMARK_TEMPLATE(SpanMember, u8)->Apply(SpanArguments);

// The fillers over one cell, flat (range 1 = 0) or sloped (1), at a zoom;
// range 0 picks the kind: 0 quad textured and shaded, 1 the two textured
// and shaded triangles, 2 quad flat colour, 3 the two ramp triangles.
template <typename P>
void CellFill(benchmark::State& state) {
  Scene<P> scene;
  RasterState& rs = gRasterState;
  const int kind = static_cast<int>(state.range(0));
  const bool sloped = state.range(1) != 0;
  const int zoom = static_cast<int>(state.range(2));
  rs.shift = 7 - zoom;
  const i32 s = rs.shift;
  // Full-scale corners: flat diamond, or one with its right corner raised and its bottom lowered.
  const i32 x[4] = {64, 128, 64, 0};
  const i32 y[4] = {0, sloped ? 12 : 32, sloped ? 80 : 64, sloped ? 40 : 32};
  const i32 shades[4] = {3, 9, 28, 17};
  const i32 originX = 2, originY = 0;
  auto place = [&](bool secondHalf) {
    for (int k = 0; k < 4; ++k) {
      rs.quad.x[k] = originX + (x[k] >> s);
      rs.quad.y[k] = originY + (y[k] >> s);
      rs.quad.u[k] = kQuadTexels[0][k][0];
      rs.quad.v[k] = kQuadTexels[0][k][1];
      rs.quad.shade[k] = shades[k];
    }
    const int corners[2][3] = {{0, 1, 2}, {0, 2, 3}};
    for (int k = 0; k < 3; ++k) {
      const int c = corners[secondHalf][k];
      rs.triangle.x[k] = rs.quad.x[c];
      rs.triangle.y[k] = rs.quad.y[c];
      rs.triangle.u[k] = kQuadTexels[0][c][0];
      rs.triangle.v[k] = kQuadTexels[0][c][1];
      rs.triangle.shade[k] = shades[c];
    }
    rs.secondHalf = secondHalf;
    rs.duDx = (511 << (s + 6));
    rs.dvDx = -(511 << (s + 6));
  };
  for (auto _ : state) {
    place(false);
    if (kind == 0) QuadFiller<P>::TexturedShaded();
    if (kind == 2) QuadFiller<P>::FlatColour();
    if (kind == 1 || kind == 3) {
      kind == 1 ? TriangleFiller<P>::TexturedShaded() : TriangleFiller<P>::ShadedColour();
      place(true);
      kind == 1 ? TriangleFiller<P>::TexturedShaded() : TriangleFiller<P>::ShadedColour();
    }
    benchmark::DoNotOptimize(scene.target.data());
    benchmark::ClobberMemory();
  }
  // Pixels one cell covers: count them once.
  size_t pixels = 0;
  for (P p : scene.target) pixels += p != 0;
  state.counters["per_pixel"] = benchmark::Counter(static_cast<double>(pixels),
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
  state.counters["per_cell"] =
      benchmark::Counter(1, benchmark::Counter::kIsIterationInvariantRate | benchmark::Counter::kInvert);
}

void CellArguments(benchmark::internal::Benchmark* b) {
  for (int kind = 0; kind < 4; ++kind) {
    for (int sloped : {0, 1}) {
      for (int zoom : {7, 5, 3}) b->Args({kind, sloped, zoom});
    }
  }
}
BENCHMARK_TEMPLATE(CellFill, u16)->Apply(CellArguments);
BENCHMARK_TEMPLATE(CellFill, u8)->Apply(CellArguments);

// The baseline: memcpy of the 16-bit target's bytes of one span benchmark
// pass, in runs of the same lengths.
void Memcpy(benchmark::State& state) {
  const int length = static_cast<int>(state.range(0));
  const size_t bytes = static_cast<size_t>(kWidth) * kRows * 2;
  std::vector<u8> from(bytes, 3), to(bytes);
  const size_t run = static_cast<size_t>(length) * 2;
  for (auto _ : state) {
    for (size_t at = 0; at + run <= bytes; at += run) memcpy(to.data() + at, from.data() + at, run);
    benchmark::DoNotOptimize(to.data());
    benchmark::ClobberMemory();
  }
  state.counters["per_pixel"] = benchmark::Counter(static_cast<double>(kWidth) * kRows,
                                                   benchmark::Counter::kIsIterationInvariantRate |
                                                       benchmark::Counter::kInvert);
}
BENCHMARK(Memcpy)->Arg(1024)->Arg(16)->Arg(8)->Arg(4);

}  // namespace
