// The sample art measured on the banks of the built sample data set: each
// terrain class's ground pictures keep the colours of what the class is
// (kSampleTerrainLooks), no ground, way or water picture carries lettering,
// every track picture has its rails where its sides say, and the animated
// water, river and beach frames move.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cmath>
#include <cstring>
#include <map>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "support/colour_measure.h"
#include "support/test_packs.h"
#include "tools/fvntool/sample_terrain.h"
#include "world/map_cell.h"
#include "world/route_search.h"
#include "world/track_pictures.h"
#include "world/world_tables.h"

namespace {

// A bank read from the pack, freed with the test.
struct Bank {
  explicit Bank(const char* name) {
    const std::vector<u8> bytes = ReadPackItem(name);
    char error[128] = "";
    bank = ParseImageBank(bytes.data(), bytes.size(), error, sizeof error);
    EXPECT_NE(bank, nullptr) << name << ": " << error;
  }
  ~Bank() {
    if (bank) DestroyImageBank(bank);
  }
  // The full-scale frame of an entry: its colour indices, row by row.
  std::vector<u8> Texels(int entry, int* side) const {
    const Surface* frame = GetImageFrame(bank->GetEntry(entry), 0, 0, 0);
    *side = frame->width;
    const u8* p = static_cast<const u8*>(frame->pixels);
    return std::vector<u8>(p, p + frame->width * frame->height);
  }
  ImageBank* bank = nullptr;
};

class SampleArtTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_EQ(OpenDataPackFile(pack.c_str()), 1) << pack;
    // The map palette set's plain shade, as a 5-5-5 screen shows it.
    savedEightBit_ = gEightBitMode;
    savedFormat_ = gPixelFormat;
    gEightBitMode = 0;
    ASSERT_EQ(SetPixelFormat(0x7C00, 0x03E0, 0x001F), PIXFMT_555);
    PaletteSet* set = AcquirePaletteSet("PALT0001.PAL");
    ASSERT_NE(set, nullptr);
    const u16* table = static_cast<const u16*>(set->GetTable(16));
    for (int i = 0; i < 256; ++i)
      colours_[i] = {((table[i] >> 10) & 31) / 31.0, ((table[i] >> 5) & 31) / 31.0, (table[i] & 31) / 31.0};
    ReleaseResource(set);
    DeriveWorldTables();
  }
  void TearDown() override {
    gEightBitMode = savedEightBit_;
    gPixelFormat = savedFormat_;
    CloseDataPacks();
  }
  // The mean colour of texels, transparent ones left out.
  Hsv MeanOf(const std::vector<u8>& texels) const {
    double sum[3] = {0, 0, 0};
    int n = 0;
    for (u8 t : texels) {
      if (!t) continue;
      for (int k = 0; k < 3; ++k) sum[k] += colours_[t][k];
      ++n;
    }
    return n ? ToHsv(sum[0] / n, sum[1] / n, sum[2] / n) : Hsv{0, 0, 0};
  }
  std::array<double, 3> colours_[256];
  i32 savedEightBit_ = 0, savedFormat_ = 0;
};

// What each colour family allows of a mean colour.
bool InFamily(SampleColourFamily family, const Hsv& c, std::string* why) {
  char text[160];
  snprintf(text, sizeof text, "hue %.0f, saturation %.2f, value %.2f", c.hue, c.saturation, c.value);
  *why = text;
  switch (family) {
    case FAMILY_GREEN: return c.hue >= 50 && c.hue <= 150 && c.saturation >= 0.25;
    case FAMILY_SAND: return c.hue >= 15 && c.hue <= 60 && c.saturation >= 0.2 && c.saturation <= 0.75;
    case FAMILY_ROCK: return c.saturation <= 0.2 && c.value >= 0.25 && c.value <= 0.8;
    case FAMILY_SNOW: return c.saturation <= 0.15 && c.value >= 0.85;
    case FAMILY_WATER: return c.hue >= 190 && c.hue <= 250 && c.saturation >= 0.3;
  }
  return false;
}

TEST_F(SampleArtTest, EveryTerrainClassKeepsTheColoursOfWhatItIs) {
  Bank ground("ground.imb");
  ASSERT_NE(ground.bank, nullptr);
  for (int c = 0; c < TERRAIN_CLASS_COUNT; ++c) {
    const TerrainClass& t = gTerrainClasses[c];
    SCOPED_TRACE(std::string("class ") + std::to_string(c) + " " + kSampleTerrainLooks[c].name);
    // The plain and alternative pictures, one by one.
    for (int tile = t.firstPlainTile; tile < t.firstEdgeOverlayTile; ++tile) {
      int side;
      const Hsv mean = MeanOf(ground.Texels(gTileImageIndex[tile], &side));
      std::string why;
      EXPECT_TRUE(InFamily(kSampleTerrainLooks[c].family, mean, &why)) << "tile " << tile << ": " << why;
    }
  }
  // Water is drawn from the ocean banks: every picture and frame is blue.
  for (const char* name : {"groceana.imb", "groceann.imb"}) {
    Bank ocean(name);
    ASSERT_NE(ocean.bank, nullptr);
    for (int e = 0; e < ocean.bank->entryCount; ++e) {
      int side;
      std::string why;
      EXPECT_TRUE(InFamily(FAMILY_WATER, MeanOf(ocean.Texels(e, &side)), &why)) << name << " " << e << ": " << why;
    }
  }
}

TEST_F(SampleArtTest, TheAnimatedWaterMovesFromFrameToFrame) {
  struct Case {
    const char* bank;
    int pictures, frames;
  };
  for (const Case& c : {Case{"groceana.imb", 4, 16}, Case{"riveran.imb", 18, 5}, Case{"grbeacha.imb", 8, 32}}) {
    Bank bank(c.bank);
    ASSERT_NE(bank.bank, nullptr);
    ASSERT_EQ(bank.bank->entryCount, c.pictures * c.frames) << c.bank;
    for (int p = 0; p < c.pictures; ++p)
      for (int f = 0; f < c.frames; ++f) {
        int side;
        const std::vector<u8> a = bank.Texels(p + f * c.pictures, &side);
        const std::vector<u8> b = bank.Texels(p + (f + 1) % c.frames * c.pictures, &side);
        int covered = 0, moved = 0;
        for (size_t i = 0; i < a.size(); ++i) {
          covered += a[i] != 0;
          moved += a[i] != b[i];
        }
        // Beach pictures hold mostly clear water; what they hold must move.
        EXPECT_GT(moved, std::max(8, covered / 50)) << c.bank << " picture " << p << " frame " << f;
      }
  }
}

// A glyph as a mask of ink pixels.
struct Glyph {
  int width = 0, height = 0;
  std::vector<bool> ink;
  std::string name;
};

// The digit and letter glyphs of the ten fonts, drawn by the game's own
// image drawing, and those of the small lettering the sample tool once
// wrote on its placeholder pictures.
std::vector<Glyph> Glyphs() {
  std::vector<Glyph> glyphs;
  const char* const fonts[] = {"copp6.imb", "copp8.imb", "copp14.imb", "copp24.imb", "copp10.imb",
                               "copp12.imb", "scri11.imb", "fran13.imb", "haet46.imb", "htra46.imb"};
  const std::string characters = "0123456789ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz";
  for (const char* font : fonts) {
    ImageBank* bank = AcquireImageBank(font);
    for (char ch : characters) {
      const int entry = ch - 32;
      if (!bank || entry >= bank->entryCount) continue;
      ImageEntry* image = bank->GetEntry(entry);
      ImageBox box = {0, 0, 0, 0};
      GetImageBounds(&box, image, 0);
      if (box.width <= 0 || box.height <= 0) continue;
      Surface target{};
      InitSurface(&target, SURF_RAW, box.width, box.height, 0);
      memset(target.pixels, 0, static_cast<size_t>(box.width * box.height) * 2);
      DrawImage(image, &target, -box.x, -box.y, 1, 0, 0, box.width - 1, box.height - 1, 16, 0, LAYER_BASE | LAYER_TOP,
                0xFFFF);
      Glyph g;
      g.width = box.width, g.height = box.height, g.name = std::string(font) + " '" + ch + "'";
      const u16* p = static_cast<const u16*>(target.pixels);
      for (int i = 0; i < box.width * box.height; ++i) g.ink.push_back(p[i] != 0);
      FreeSurfacePixels(&target);
      glyphs.push_back(g);
    }
    if (bank) ReleaseResource(bank);
  }
  for (char ch : characters) {
    for (int scale = 1; scale <= 2; ++scale) {
      Glyph g;
      g.width = 3 * scale, g.height = 5 * scale, g.name = std::string("placeholder '") + ch + "'";
      const u8* rows = SampleGlyph(ch);
      for (int y = 0; y < g.height; ++y)
        for (int x = 0; x < g.width; ++x) g.ink.push_back(rows[y / scale] & (4 >> (x / scale)));
      glyphs.push_back(g);
    }
  }
  return glyphs;
}

// The first glyph that a run of one colour (8-connected) of the picture has
// the exact shape of while it stands on a plain ground (every other pixel of
// its box, and of a pixel's margin round it, of one colour): lettering as a
// picture would carry it. "" when there is none.
std::string FindGlyph(const std::vector<u8>& texels, int side, const std::multimap<std::pair<int, int>, const Glyph*>& bySize) {
  std::vector<int> label(texels.size(), -1);
  std::vector<int> stack;
  for (int start = 0; start < static_cast<int>(texels.size()); ++start) {
    if (label[start] >= 0 || !texels[start]) continue;
    std::vector<int> members;
    stack.push_back(start);
    label[start] = start;
    while (!stack.empty()) {
      const int at = stack.back();
      stack.pop_back();
      members.push_back(at);
      for (int dy = -1; dy <= 1; ++dy)
        for (int dx = -1; dx <= 1; ++dx) {
          const int x = at % side + dx, y = at / side + dy;
          if (x < 0 || y < 0 || x >= side || y >= side) continue;
          const int n = y * side + x;
          if (label[n] < 0 && texels[n] == texels[start]) label[n] = start, stack.push_back(n);
        }
    }
    int x0 = side, y0 = side, x1 = -1, y1 = -1;
    for (int m : members) x0 = std::min(x0, m % side), x1 = std::max(x1, m % side), y0 = std::min(y0, m / side), y1 = std::max(y1, m / side);
    const int w = x1 - x0 + 1, h = y1 - y0 + 1;
    auto [from, to] = bySize.equal_range({w, h});
    for (auto it = from; it != to; ++it) {
      const Glyph& g = *it->second;
      bool same = true;
      for (int y = 0; y < h && same; ++y)
        for (int x = 0; x < w && same; ++x) same = g.ink[y * w + x] == (label[(y + y0) * side + x + x0] == start);
      if (!same) continue;
      int ground = -1;
      for (int y = std::max(0, y0 - 1); y <= std::min(side - 1, y1 + 1) && same; ++y)
        for (int x = std::max(0, x0 - 1); x <= std::min(side - 1, x1 + 1) && same; ++x) {
          if (label[y * side + x] == start) continue;
          if (ground < 0) ground = texels[y * side + x];
          same = texels[y * side + x] == ground;
        }
      if (same) return g.name;
    }
  }
  return "";
}

TEST_F(SampleArtTest, NoGroundWayOrWaterPictureCarriesLettering) {
  const std::vector<Glyph> glyphs = Glyphs();
  ASSERT_GT(glyphs.size(), 600u);
  std::multimap<std::pair<int, int>, const Glyph*> bySize;
  for (const Glyph& g : glyphs)
    if (std::count(g.ink.begin(), g.ink.end(), true) >= 4) bySize.insert({{g.width, g.height}, &g});
  // The search finds a placeholder digit written on a picture.
  std::vector<u8> written(64 * 64, 7);
  DrawSampleText(written, 64, 20, 20, 2, "4", 9);
  EXPECT_EQ(FindGlyph(written, 64, bySize), "placeholder '4'");
  for (const char* name : {"ground.imb", "territor.imb", "riveran.imb", "rivernan.imb", "road.imb", "tracks.imb",
                           "trackd.imb", "groceana.imb", "groceann.imb", "grbeacha.imb"}) {
    Bank bank(name);
    ASSERT_NE(bank.bank, nullptr);
    for (int e = 0; e < bank.bank->entryCount; ++e) {
      int side;
      const std::vector<u8> texels = bank.Texels(e, &side);
      EXPECT_EQ(FindGlyph(texels, side, bySize), "") << name << " picture " << e;
    }
  }
}

// Light steel: the polished tops of rails.
bool IsRail(const std::array<double, 3>& c) {
  const Hsv h = ToHsv(c[0], c[1], c[2]);
  return h.value >= 0.75 && h.saturation <= 0.15;
}

TEST_F(SampleArtTest, EveryTrackPictureHasItsRailsWhereItsSidesSay) {
  static const float s = 0.70710678f;
  // Where side d meets the cell's edge and the way into the cell from there.
  const float sideX[8] = {32, 64, 64, 64, 32, 0, 0, 0}, sideY[8] = {0, 0, 32, 64, 64, 64, 32, 0};
  const float inX[8] = {0, -s, -1, -s, 0, s, 1, s}, inY[8] = {1, s, 0, -s, -1, -s, 0, s};
  for (const bool twin : {false, true}) {
    Bank bank(twin ? "trackd.imb" : "tracks.imb");
    ASSERT_NE(bank.bank, nullptr);
    ASSERT_EQ(bank.bank->entryCount, 69);
    // Rails lie 4 texels either side of a track's middle; double track has two tracks 10 either side of the piece's.
    const std::vector<float> rails = twin ? std::vector<float>{-14, -6, 6, 14} : std::vector<float>{-4, 4};
    const std::vector<float> between = twin ? std::vector<float>{-10, 0, 10} : std::vector<float>{0};
    for (int image = 0; image < 69; ++image) {
      SCOPED_TRACE(std::string(twin ? "double" : "single") + " track picture " + std::to_string(image));
      int side;
      const std::vector<u8> texels = bank.Texels(image, &side);
      ASSERT_EQ(side, 64);
      // Rail within a texel and a half of a point.
      auto railNear = [&](float x, float y) {
        for (int dy = -1; dy <= 1; ++dy)
          for (int dx = -1; dx <= 1; ++dx) {
            const int u = static_cast<int>(std::floor(x)) + dx, v = static_cast<int>(std::floor(y)) + dy;
            if (u >= 0 && v >= 0 && u < 64 && v < 64 && texels[v * 64 + u] && IsRail(colours_[texels[v * 64 + u]])) return true;
          }
        return false;
      };
      auto railAt = [&](float x, float y) {
        const int u = static_cast<int>(std::floor(x)), v = static_cast<int>(std::floor(y));
        return u >= 0 && v >= 0 && u < 64 && v < 64 && texels[v * 64 + u] && IsRail(colours_[texels[v * 64 + u]]);
      };
      if (image >= TRACK_BALLAST_FIRST_IMAGE) {
        // Ballast corners carry no rails.
        for (int t = 0; t < 64 * 64; ++t) EXPECT_FALSE(texels[t] && IsRail(colours_[texels[t]])) << "texel " << t;
        continue;
      }
      int sides = 0, corners = 0;
      for (int set = 1; set < 256 && !sides; ++set) {
        const i32 shape = GetJunctionShape(set, false);
        if (shape >= 0 && GetTrackPicture(shape / 4, shape % 4) == image) sides = set;
      }
      for (int mask = 1; mask < 16 && !sides && !corners; ++mask) {
        const i32 shape = GetTrackCornerShape(mask);
        if (shape >= 0 && GetTrackPicture(shape / 4, shape % 4) == image) corners = mask;
      }
      ASSERT_TRUE(sides || corners);
      for (int d = 0; d < 8; ++d) {
        // A few texels in from the side, across the way in; far enough along
        // a diagonal for double track's outer rails to lie inside the cell.
        const float depth = d % 2 ? 20 : 3;
        const float x = sideX[d] + inX[d] * depth, y = sideY[d] + inY[d] * depth;
        const float acrossX = -inY[d], acrossY = inX[d];
        if (sides & (1 << d)) {
          for (float r : rails)
            EXPECT_TRUE(railNear(x + acrossX * r, y + acrossY * r)) << "side " << d << ": no rail " << r << " across";
          // Between the rails, where no other way runs close by.
          for (float m : between) {
            if (__builtin_popcount(sides) > 2) break;
            EXPECT_FALSE(railAt(x + acrossX * m, y + acrossY * m)) << "side " << d << ": a rail " << m << " across";
          }
        } else if (d % 2 == 0 && !twin) {
          // No track leaves through a side the piece does not have: no pair
          // of rails either side of its middle. (Double track on its way to
          // a corner may pass close by.)
          const float inner = rails[rails.size() / 2];
          EXPECT_FALSE(railNear(x + acrossX * inner, y + acrossY * inner) && railNear(x - acrossX * inner, y - acrossY * inner))
              << "side " << d << ": a track leaves through it";
        }
      }
      // A corner piece: the rails of a neighbour's diagonal track through the corner, inside the cell.
      const float cornerX[4] = {64, 64, 0, 0}, cornerY[4] = {0, 64, 64, 0};
      for (int k = 0; k < 4; ++k) {
        if (!(corners & (1 << k))) continue;
        const float inwardX = cornerX[k] ? -s : s, inwardY = cornerY[k] ? -s : s;
        for (float r : rails) {
          if (r < 0) continue;  // outside the cell
          EXPECT_TRUE(railNear(cornerX[k] + inwardX * r, cornerY[k] + inwardY * r)) << "corner " << k << " rail " << r;
        }
      }
    }
  }
}

}  // namespace
