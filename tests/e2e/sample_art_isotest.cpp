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
#include <set>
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
#include "sim/rolling_stock.h"
#include "tools/fvntool/sample_building_art.h"
#include "tools/fvntool/sample_terrain.h"
#include "world/footprint.h"
#include "world/projection.h"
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
  // The frame of an entry at a zoom level (0 full scale): its colour indices, row by row.
  std::vector<u8> Texels(int entry, int* side, int level = 0) const {
    const Surface* frame = GetImageFrame(bank->GetEntry(entry), level, 0, 0);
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
std::string FindGlyph(const std::vector<u8>& texels, int side, int rows, const std::multimap<std::pair<int, int>, const Glyph*>& bySize) {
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
          if (x < 0 || y < 0 || x >= side || y >= rows) continue;
          const int n = y * side + x;
          if (label[n] < 0 && texels[n] == texels[start]) label[n] = start, stack.push_back(n);
        }
    }
    int x0 = side, y0 = rows, x1 = -1, y1 = -1;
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
      for (int y = std::max(0, y0 - 1); y <= std::min(rows - 1, y1 + 1) && same; ++y)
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

// The glyphs by their size, those of four ink pixels or more.
std::multimap<std::pair<int, int>, const Glyph*> GlyphsBySize(const std::vector<Glyph>& glyphs) {
  std::multimap<std::pair<int, int>, const Glyph*> bySize;
  for (const Glyph& g : glyphs)
    if (std::count(g.ink.begin(), g.ink.end(), true) >= 4) bySize.insert({{g.width, g.height}, &g});
  return bySize;
}

TEST_F(SampleArtTest, NoGroundWayOrWaterPictureCarriesLettering) {
  const std::vector<Glyph> glyphs = Glyphs();
  ASSERT_GT(glyphs.size(), 600u);
  const auto bySize = GlyphsBySize(glyphs);
  // The search finds a placeholder digit written on a picture.
  std::vector<u8> written(64 * 64, 7);
  DrawSampleText(written, 64, 20, 20, 2, "4", 9);
  EXPECT_EQ(FindGlyph(written, 64, 64, bySize), "placeholder '4'");
  for (const char* name : {"ground.imb", "territor.imb", "riveran.imb", "rivernan.imb", "road.imb", "tracks.imb",
                           "trackd.imb", "groceana.imb", "groceann.imb", "grbeacha.imb"}) {
    Bank bank(name);
    ASSERT_NE(bank.bank, nullptr);
    for (int e = 0; e < bank.bank->entryCount; ++e) {
      int side;
      const std::vector<u8> texels = bank.Texels(e, &side);
      EXPECT_EQ(FindGlyph(texels, side, side, bySize), "") << name << " picture " << e;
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

// Where the view is out too far for the fine picture, the track is redrawn
// for the texels it has: two rails with timber between them (a ladder of
// rails and sleepers on the coarsest), on ballast of a brown unlike the
// grey of a road's asphalt.
TEST_F(SampleArtTest, TrackStaysRailsAndSleepersOnBrownBallastAtTheMiddleZooms) {
  const i32 shape = GetJunctionShape((1 << 0) | (1 << 4), false);  // north to south
  ASSERT_GE(shape, 0);
  const int straight = GetTrackPicture(shape / 4, shape % 4);
  Bank track("tracks.imb"), road("road.imb");
  ASSERT_NE(track.bank, nullptr);
  ASSERT_NE(road.bank, nullptr);
  auto dark = [&](u8 t) { return t && ToHsv(colours_[t][0], colours_[t][1], colours_[t][2]).value < 0.37; };
  auto rail = [&](u8 t) { return t && IsRail(colours_[t]); };
  for (int level = 1; level <= 3; ++level) {
    SCOPED_TRACE("level " + std::to_string(level));
    int n;
    const std::vector<u8> texels = track.Texels(straight, &n, level);
    ASSERT_EQ(n, 64 >> level);
    // Across the track: the rails either side of the middle, and (where
    // two lines fit) no rail on the middle itself.
    int railRows = 0, sleeperRows = 0;
    for (int v = 0; v < n; ++v) {
      const u8* row = &texels[static_cast<size_t>(v * n)];
      std::vector<int> rails;
      for (int u = 0; u < n; ++u)
        if (rail(row[u])) rails.push_back(u);
      if (rails.size() == 2 && rails[0] + rails[1] == n - 1) ++railRows;
      if (level < 3) {
        EXPECT_TRUE(rails.size() == 2 && rails[1] - rails[0] >= 3) << "row " << v << ": rails not two apart";
      }
      if (dark(row[n / 2 - 1]) && dark(row[n / 2])) ++sleeperRows;
    }
    EXPECT_GE(railRows, n / 3);
    EXPECT_GE(sleeperRows, n / 4);
    // The ballast beside the rails against the road's surface.
    int roadSide;
    const std::vector<u8> asphalt = road.Texels(0, &roadSide, level);
    std::vector<u8> ballast;
    for (u8 t : texels)
      if (t && !rail(t) && !dark(t)) ballast.push_back(t);
    const Hsv b = MeanOf(ballast), a = MeanOf(asphalt);
    EXPECT_TRUE(b.hue >= 15 && b.hue <= 50 && b.saturation >= 0.25) << "ballast " << b.hue << " " << b.saturation;
    EXPECT_LE(a.saturation, 0.12) << "asphalt";
  }
}

// The plain pictures of a growing class differ in a soft patch of their own,
// so that a plain of them is mottled, and share every texel of their edges,
// so that any two meet without a seam.
TEST_F(SampleArtTest, PlainGroundVariantsMottleAPlainAndMeetWithoutASeam) {
  Bank ground("ground.imb");
  ASSERT_NE(ground.bank, nullptr);
  for (int terrainClass : {2, 3, 4, 6}) {
    const TerrainClass& c = gTerrainClasses[terrainClass];
    ASSERT_GE(c.plainCount, 4);
    int side, coarse;
    const std::vector<u8> first = ground.Texels(gTileImageIndex[c.firstPlainTile], &side);
    const std::vector<u8> base = ground.Texels(gTileImageIndex[c.firstPlainTile], &coarse, 2);
    int patched = 0;
    for (int variant = 1; variant < c.plainCount; ++variant) {
      SCOPED_TRACE("class " + std::to_string(terrainClass) + " variant " + std::to_string(variant));
      const int picture = gTileImageIndex[c.firstPlainTile + variant];
      const std::vector<u8> texels = ground.Texels(picture, &side);
      for (int k = 0; k < side; ++k)
        for (const int at : {k, (side - 1) * side + k, k * side, k * side + side - 1})
          EXPECT_EQ(texels[static_cast<size_t>(at)], first[static_cast<size_t>(at)]) << "edge texel " << at;
      // The patch: a sixteenth of the coarse picture clearly lighter, darker or yellower.
      const std::vector<u8> own = ground.Texels(picture, &coarse, 2);
      int differing = 0;
      for (size_t t = 0; t < own.size(); ++t) {
        const Hsv a = ToHsv(colours_[own[t]][0], colours_[own[t]][1], colours_[own[t]][2]);
        const Hsv b = ToHsv(colours_[base[t]][0], colours_[base[t]][1], colours_[base[t]][2]);
        differing += std::fabs(a.value - b.value) >= 0.05 || HueDistance(a.hue, b.hue) >= 8;
      }
      if (differing >= 16) ++patched;
    }
    EXPECT_GE(patched, 3) << "class " << terrainClass;
  }
}

// --- Rolling stock, buildings and smoke ---------------------------------------

// A frame as colour indices in its box round the anchor: the picture's
// pixels (a raw frame's, or the literal runs of a run-coded one; skips,
// shade and alpha runs stay clear).
struct Picture {
  int x = 0, y = 0, width = 0, height = 0;
  std::vector<u8> index;
  bool At(int px, int py) const {
    px -= x, py -= y;
    return px >= 0 && py >= 0 && px < width && py < height && index[static_cast<size_t>(py * width + px)];
  }
  int Covered() const { return static_cast<int>(index.size() - std::count(index.begin(), index.end(), 0)); }
  // The box of the drawn pixels, relative to the anchor: left, right, bottom (exclusive).
  std::array<int, 3> Drawn() const {
    std::array<int, 3> box = {x + width, x, y};
    for (int py = 0; py < height; ++py)
      for (int px = 0; px < width; ++px)
        if (index[static_cast<size_t>(py * width + px)])
          box = {std::min(box[0], x + px), std::max(box[1], x + px + 1), std::max(box[2], y + py + 1)};
    return box;
  }
  bool operator==(const Picture& o) const { return x == o.x && y == o.y && width == o.width && height == o.height && index == o.index; }
};

Picture Decode(const Surface* frame) {
  Picture p;
  if (!frame) return p;
  p.x = frame->xOffset, p.y = frame->yOffset, p.width = frame->width, p.height = frame->height;
  p.index.assign(static_cast<size_t>(std::max(0, p.width * p.height)), 0);
  const u8* code = static_cast<const u8*>(frame->pixels);
  if (frame->kind == SURF_RAW) {
    if (!(frame->flags & SURF_KEY_ZERO) || !code) return p;
    std::copy(code, code + p.index.size(), p.index.begin());
    return p;
  }
  size_t i = 0;
  int row = 0, column = 0;
  bool rowStart = true;
  while (code && i < frame->dataSize && row < p.height) {
    if (rowStart) {
      i += (code[i] & 0x80) ? 2 : 1;
      rowStart = false;
      column = 0;
      continue;
    }
    const u8 c = code[i++];
    if (c == 0xC0) break;
    if (c == 0x00) {
      rowStart = true;
      ++row;
    } else if (c < 0x80) {
      for (int k = 0; k < c && i < frame->dataSize; ++k, ++column, ++i)
        if (column < p.width) p.index[static_cast<size_t>(row * p.width + column)] = code[i];
    } else if (c < 0xA0) {
      column += (c & 7) ? (c & 7) : code[i++];
    } else if (c < 0xC0) {
      const int n = (c & 0x1F) ? (c & 0x1F) : code[i++];
      column += n;
      i += static_cast<size_t>(n);
    } else {
      column += c & 0x3F;
    }
  }
  return p;
}

// Frame `frame` of layer 0 of an entry at a zoom level.
Picture FrameOf(ImageEntry* entry, int zoom, int frame) {
  ImageSequence* sequence = GetImageSequence(entry, zoom, 0);
  if (!sequence || frame >= sequence->frameCount) return Picture{};
  return Decode(&sequence->frames[frame]);
}

// How much of two silhouettes is shared (0..1, of their union), the second
// one mirrored left to right about its anchor when asked.
double Overlap(const Picture& a, const Picture& b, bool mirror) {
  const int x0 = std::min(a.x, mirror ? -b.x - b.width : b.x), x1 = std::max(a.x + a.width, mirror ? -b.x : b.x + b.width);
  const int y0 = std::min(a.y, b.y), y1 = std::max(a.y + a.height, b.y + b.height);
  int both = 0, either = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) {
      const bool inA = a.At(x, y), inB = b.At(mirror ? -x - 1 : x, y);
      both += inA && inB;
      either += inA || inB;
    }
  return either ? static_cast<double>(both) / either : 1;
}

// The distinct car codes of the table: the first row of each.
std::vector<int> CarCodeRows() {
  std::vector<int> rows;
  std::set<std::string> codes;
  for (int t = 0; t < kCarTypeCount; ++t)
    if (codes.insert(kCarTypesSource[t].code).second) rows.push_back(t);
  return rows;
}

std::string CarBankName(int rotation, int row) {
  char name[32];
  snprintf(name, sizeof name, "cr%d%s.imb", rotation + 1, kCarTypesSource[row].code);
  return name;
}

// Every car bank shows eight headings, entry d the car running in direction
// d + 7 of the view (north first, clockwise): eight different pictures (the
// two ends of a car differ), the same in every rotation's bank. The
// projection mirrors a silhouette left to right between headings h and
// 6 - h (entries d and 8 - d), and a car or tender, alike at both ends, shows
// the same silhouette turned half round (entries d and d + 4).
TEST_F(SampleArtTest, EveryCarBankShowsEightHeadingsThatTurnAsTheViewDoes) {
  for (int row : CarCodeRows()) {
    const std::string name = CarBankName(0, row);
    SCOPED_TRACE(name);
    for (int r = 1; r < 4; ++r) EXPECT_EQ(ReadPackItem(CarBankName(r, row).c_str()), ReadPackItem(name.c_str())) << "rotation " << r;
    Bank bank(name.c_str());
    ASSERT_NE(bank.bank, nullptr);
    ASSERT_EQ(bank.bank->entryCount, 8);
    std::vector<Picture> pictures;
    for (int d = 0; d < 8; ++d) pictures.push_back(FrameOf(bank.bank->GetEntry(d), 0, 0));
    for (int d = 0; d < 8; ++d) {
      const Picture& p = pictures[static_cast<size_t>(d)];
      EXPECT_GT(p.Covered(), 100) << "entry " << d;
      for (int e = d + 1; e < 8; ++e) EXPECT_FALSE(p == pictures[static_cast<size_t>(e)]) << "entries " << d << " and " << e;
      EXPECT_GE(Overlap(p, pictures[static_cast<size_t>((8 - d) % 8)], true), 0.8) << "entry " << d << " mirrored";
      if (kCarTypesSource[row].carClass != CAR_ENGINE) {
        EXPECT_GE(Overlap(p, pictures[static_cast<size_t>((d + 4) % 8)], false), 0.8) << "entry " << d << " turned";
      }
    }
  }
}

// Steam, diesel and electric engines differ in shape: seen side on (entry
// 2), no engine's silhouette is nearly another power kind's.
TEST_F(SampleArtTest, EnginesOfDifferentPowerKindsDifferInShape) {
  std::vector<std::pair<int, Picture>> engines;  // power kind, silhouette
  std::vector<std::string> codes;
  for (int row : CarCodeRows()) {
    if (kCarTypesSource[row].carClass != CAR_ENGINE) continue;
    Bank bank(CarBankName(0, row).c_str());
    ASSERT_NE(bank.bank, nullptr);
    engines.push_back({kEngineModelsSource[kCarTypesSource[row].engineModel].powerKind, FrameOf(bank.bank->GetEntry(2), 0, 0)});
    codes.push_back(kCarTypesSource[row].code);
  }
  ASSERT_EQ(engines.size(), 66u);
  double closest = 0;
  for (size_t a = 0; a < engines.size(); ++a)
    for (size_t b = a + 1; b < engines.size(); ++b) {
      if (engines[a].first == engines[b].first) continue;
      const double overlap = Overlap(engines[a].second, engines[b].second, false);
      closest = std::max(closest, overlap);
      EXPECT_LT(overlap, 0.9) << "engines " << codes[a] << " and " << codes[b];
    }
  RecordProperty("closest", std::to_string(closest));
}

// A car stands on its rails: the lowest pixels of every heading's picture
// lie a little above the lowest point of the rails under its length (round
// the anchor, its point on the track, the picture raised by the map's drop
// for its heading: its wheels stand a little inside its ends), and the
// anchor lies within the picture; the engines' wheels and rods move from
// frame to frame.
TEST_F(SampleArtTest, CarsStandOnTheirRailsAndEnginesTurnTheirWheels) {
  for (int row : CarCodeRows()) {
    const std::string name = CarBankName(0, row);
    SCOPED_TRACE(name);
    Bank bank(name.c_str());
    ASSERT_NE(bank.bank, nullptr);
    for (int d = 0; d < 8; ++d) {
      const Picture p = FrameOf(bank.bank->GetEntry(d), 0, 0);
      static const float kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
      const int h = (d + 7) % 8;
      const float len = std::hypot(kDirX[h], kDirY[h]), ux = kDirX[h] / len, uy = kDirY[h] / len;
      float lowest = -1e9f;
      for (float along : {-0.5f, 0.5f})
        for (float across : {-4.3f, 4.3f}) {  // the rails
          const float u = ux * along * kCarTypesSource[row].length - uy * across, v = uy * along * kCarTypesSource[row].length + ux * across;
          lowest = std::max(lowest, (u + v) / 2);
        }
      const int drop = d % 4 == 2 ? 3 : (d % 4 ? 4 : 0);
      // The wheels stand inside the car's length, the ends overhang them.
      EXPECT_GE(p.y + p.height, lowest - drop - 12) << "entry " << d;
      EXPECT_LE(p.y + p.height, lowest - drop + 3) << "entry " << d;
      EXPECT_TRUE(p.x <= 0 && p.x + p.width > 0) << "entry " << d;
    }
    ImageSequence* running = GetImageSequence(bank.bank->GetEntry(3), 0, 0);
    ASSERT_NE(running, nullptr);
    EXPECT_GE(running->frameCount, 2);
    if (kCarTypesSource[row].carClass == CAR_ENGINE && running->frameCount >= 2) {
      EXPECT_GT(FrameOf(bank.bank->GetEntry(3), 0, 1).Covered(), 4) << "the wheels do not move";
    }
  }
}

// The level-0 pictures of every entry of a bank, each shown once.
std::vector<Picture> BankPictures(const char* name) {
  std::vector<Picture> pictures;
  Bank bank(name);
  if (!bank.bank) return pictures;
  for (int e = 0; e < bank.bank->entryCount; ++e) {
    ImageSequence* sequence = GetImageSequence(bank.bank->GetEntry(e), 0, 0);
    for (int f = 0; sequence && f < sequence->frameCount; ++f) pictures.push_back(Decode(&sequence->frames[f]));
  }
  return pictures;
}

std::string BuildingBankName(int rotation, int type, int style) {
  char name[32];
  FormatBuildingBankName(name, sizeof name, 'l', rotation, type, style);
  return name;
}

// A station of each size seen from every rotation, in every style and
// orientation, covers more than the one size smaller; every building stands
// on its footprint: each picture of its bank lies within the screen box of
// the footprint's cells round the cell the map draws it at.
TEST_F(SampleArtTest, StationsGrowWithTheirSizeAndBuildingsStandOnTheirCells) {
  for (int style = 0; style < kBuildingStyleCount; ++style)
    for (int o = 0; o < 8; ++o)
      for (int r = 0; r < 4; ++r) {
        int area[3];
        for (int size = 0; size < 3; ++size) {
          area[size] = 0;
          for (const Picture& p : BankPictures(BuildingBankName(r, size * 8 + o, style).c_str())) area[size] += p.Covered();
        }
        EXPECT_LT(area[0], area[1]) << "style " << style << " orientation " << o << " rotation " << r;
        EXPECT_LT(area[1], area[2]) << "style " << style << " orientation " << o << " rotation " << r;
      }
  std::set<std::string> seen;
  for (int type = 0; type < kBuildingTypeCount; ++type)
    for (int r = 0; r < 4; ++r) {
      const std::string name = BuildingBankName(r, type, 0);
      if (!seen.insert(name).second) continue;
      SCOPED_TRACE(name);
      const BuildingType& t = gBuildingTypes[type];
      // The footprint's cells on the screen, from the depth cell's middle;
      // a station's also the cells of its track stub, along which its platform runs.
      int cx = 0, cy = 0;
      ASSERT_TRUE(FindFootprintDepthCell(t.footprint, r, 250, 250, 500, 500, &cx, &cy));
      std::vector<std::pair<int, int>> cells;  // dx, dy from the anchor
      for (int dy = 0; dy < 10; ++dy)
        for (int dx = 0; dx < 10; ++dx) {
          const u16 flags = FootprintCell(t.footprint, dx, dy);
          if (flags) cells.push_back({dx, dy});
          static const int kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
          if (flags & FOOT_ENTRANCE)
            for (int side : {(t.stationOrientation + 2) & 7, (t.stationOrientation + 6) & 7}) cells.push_back({dx - kDirX[side], dy - kDirY[side]});
        }
      float left = 1e9f, right = -1e9f, bottom = -1e9f;
      for (const auto& [dx, dy] : cells) {
          for (int k = 0; k < 4; ++k) {
            float u = (250 - dx - cx) * 64.f + ((k & 1) ? 32.f : -32.f), v = (250 - dy - cy) * 64.f + ((k & 2) ? 32.f : -32.f);
            for (int q = 0; q < r; ++q) {
              const float turned = -u;
              u = v;
              v = turned;
            }
            left = std::min(left, u - v), right = std::max(right, u - v), bottom = std::max(bottom, (u + v) / 2);
          }
      }
      std::vector<Picture> pictures = BankPictures(name.c_str());
      if (t.portOrientation) pictures.clear();  // the ports' banks hold all four orientations
      for (const Picture& p : pictures) {
        const auto [drawnLeft, drawnRight, drawnBottom] = p.Drawn();
        EXPECT_GE(drawnLeft, left - 12);
        EXPECT_LE(drawnRight, right + 12);
        EXPECT_LE(drawnBottom, bottom + 12);
      }
    }
}

TEST_F(SampleArtTest, NoRollingStockBuildingOrSmokePictureCarriesLettering) {
  const std::vector<Glyph> glyphs = Glyphs();
  const auto bySize = GlyphsBySize(glyphs);
  std::set<std::string> names = {"SMOKE.imb", "smoke2.imb"};
  for (int row : CarCodeRows()) names.insert(CarBankName(0, row));
  for (int type = 0; type < kBuildingTypeCount; ++type)
    for (int style = 0; style < (type < 24 ? kBuildingStyleCount : 1); ++style)
      for (int r = 0; r < 4; ++r) names.insert(BuildingBankName(r, type, style));
  std::set<std::vector<u8>> checked;
  for (const std::string& name : names) {
    if (!checked.insert(ReadPackItem(name.c_str())).second) continue;  // an equal bank is looked at once
    for (const Picture& p : BankPictures(name.c_str())) EXPECT_EQ(FindGlyph(p.index, p.width, p.height, bySize), "") << name;
  }
}

// The side views of engines, which the lists draw on dark
// plates (the buy window's rows at 28 pixels): light bodies inside a dark
// outline, so that the shape reads rather than a dark box.
TEST_F(SampleArtTest, EngineSideViewsAreLightBodiesInADarkOutline) {
  PaletteSet* set = AcquirePaletteSet("PALT0000.PAL");
  ASSERT_NE(set, nullptr);
  const u16* table = static_cast<const u16*>(set->GetTable(16));
  auto value = [&](u8 i) { return std::max({(table[i] >> 10) & 31, (table[i] >> 5) & 31, table[i] & 31}) / 31.0; };
  for (const char* name : {"side11_8.imb", "side15_1.imb"}) {
    Bank bank(name);
    ASSERT_NE(bank.bank, nullptr);
    std::set<int> done;
    for (const CarType& t : kCarTypesSource) {
      if (t.carClass != CAR_ENGINE || !done.insert(t.picture).second) continue;
      SCOPED_TRACE(std::string(name) + " " + t.code);
      const Picture p = FrameOf(bank.bank->GetEntry(t.picture), 0, 0);
      double edge = 0, inside = 0;
      int edges = 0, insides = 0;
      for (int y = 0; y < p.height; ++y)
        for (int x = 0; x < p.width; ++x) {
          const u8 i = p.index[static_cast<size_t>(y * p.width + x)];
          if (!i) continue;
          const int ax = p.x + x, ay = p.y + y;
          const bool onEdge = !p.At(ax - 1, ay) || !p.At(ax + 1, ay) || !p.At(ax, ay - 1) || !p.At(ax, ay + 1);
          (onEdge ? edge : inside) += value(i);
          (onEdge ? edges : insides) += 1;
        }
      ASSERT_GT(edges, 0);
      ASSERT_GT(insides, edges) << "hardly a body";
      edge /= edges, inside /= insides;
      EXPECT_GE(inside, 0.42) << "a dark body";
      EXPECT_LT(edge, 0.6 * inside) << "no darker outline";
    }
    EXPECT_GT(done.size(), 60u);
  }
  ReleaseResource(set);
}

// The animated parts of buildings stand where the art puts its chimneys,
// flares, lamps and plumes: the rows of the building animation table are the
// art's parts, type by type (four at most a type), their offsets the points'
// in each rotation. On a mismatch the rows the art wants are printed, to be
// written into data/tables/building_animation.txt.
TEST_F(SampleArtTest, BuildingPartsStandWhereTheArtPutsThem) {
  std::vector<BuildingAnimRow> want;
  for (int type = 24; type < kBuildingTypeCount; ++type) {
    const BuildingArt art = BuildingScene(type, 0);
    for (size_t k = 0; k < art.parts.size() && k < 4; ++k) {
      const BuildingPart& part = art.parts[k];
      BuildingAnimRow row{};
      row.buildingType = static_cast<u8>(type);
      row.entry = static_cast<u8>(part.entry);
      row.greyIndex = static_cast<u8>(part.grey);
      for (int r = 0; r < 4; ++r) {
        int dx, dy;
        BuildingPointOffset(type, part.x, part.y, part.z, r, &dx, &dy);
        row.dx[r] = static_cast<i16>(dx), row.dy[r] = static_cast<i16>(dy);
      }
      want.push_back(row);
    }
  }
  ASSERT_LE(want.size(), static_cast<size_t>(kBuildingAnimRowCount)) << "the art has more parts than the table has rows";
  std::string rows;
  bool same = true;
  for (int n = 0; n < kBuildingAnimRowCount; ++n) {
    BuildingAnimRow row{};
    row.buildingType = kNoBuildingType;
    for (int r = 0; r < 4; ++r) row.dx[r] = row.dy[r] = kAnimAbsent;
    if (static_cast<size_t>(n) < want.size()) row = want[static_cast<size_t>(n)];
    const BuildingAnimRow& have = gBuildingAnimRows[n];
    same = same && have.buildingType == row.buildingType && have.entry == row.entry && have.greyIndex == row.greyIndex &&
           std::equal(have.dx, have.dx + 4, row.dx) && std::equal(have.dy, have.dy + 4, row.dy);
    char line[160];
    snprintf(line, sizeof line, "%d %d %d %d %d %d %d %d %d %d %d %d\n", n, row.buildingType, row.entry, row.greyIndex, row.dx[0],
             row.dy[0], row.dx[1], row.dy[1], row.dx[2], row.dy[2], row.dx[3], row.dy[3]);
    rows += line;
  }
  EXPECT_TRUE(same) << "the rows the art wants:\n" << rows;
}

// The port banks hold the four port orientations as the view sees them, the
// same in every rotation; the layout rows name for orientation p and view
// rotation r the pair of orientation p - r.
TEST_F(SampleArtTest, PortLayoutsNameThePortPicturesAsTheViewSeesThem) {
  for (int r = 1; r < 4; ++r) EXPECT_EQ(ReadPackItem(BuildingBankName(r, 84, 0).c_str()), ReadPackItem("bl1port_.imb"));
  Bank bank("bl1port_.imb");
  ASSERT_NE(bank.bank, nullptr);
  EXPECT_EQ(bank.bank->entryCount, 8);
  for (int p = 1; p <= kPortLayoutCount; ++p)
    for (int r = 0; r < 4; ++r)
      for (int part = 0; part < 2; ++part) {
        const PortLayoutPart& have = gPortLayouts[p - 1].parts[r][part];
        EXPECT_EQ(have.entry, 2 * ((p - 1 - r + 8) % 4) + part) << "orientation " << p << " rotation " << r;
        EXPECT_EQ(have.dx, 0);
        EXPECT_EQ(have.dy, 0);
      }
}

}  // namespace
