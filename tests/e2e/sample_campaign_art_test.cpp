// The sample data set's pictures of the campaign screen: each chapter's
// preview sketch shows its own map's land and water, the words the screen
// writes straight on its panorama (the start years, the play and back
// labels) stand on brass they can be read on at both colour depths, an
// option's lamp is lit only when the option is chosen, and the broken
// window's panes are stained glass set in lead.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/text_layout.h"
#include "screens/campaign.h"
#include "screens/campaign_table.h"
#include "screens/file_list.h"
#include "support/colour_measure.h"
#include "support/sample_pack.h"
#include "support/screen_format_guard.h"
#include "support/temp_dir.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/scenario_settings.h"
#include "world/world_tables.h"

namespace {

class CampaignArtTest : public SamplePackTest {};

constexpr int kSide = HEADER_SKETCH_SIDE;
enum : u8 { SKETCH_EMPTY = 0, SKETCH_INK = 1, SKETCH_WATER = 2, SKETCH_LAND = 3 };

// Every chapter's file carries a sketch (the campaign screen's preview),
// which shows the chapter's own map: the map fills its place (the longer
// side across the whole sketch, the other centred, as a save places it)
// with land and water and nothing outside it; the middle of each water cell
// of the map is drawn as water and the land's cells are not (a river may
// cross a few); some, not most, is inked (coasts, borders, towns); and the
// three lands the chapters are played on are told apart.
TEST_F(CampaignArtTest, EveryChaptersSketchDrawsItsOwnMapsLandAndWater) {
  DeriveWorldTables();  // the terrain class of every tile
  std::set<std::string> sketches;
  for (int campaign = 0; campaign < CAMPAIGN_COUNT; ++campaign)
    for (int row = 0; row < CAMPAIGN_SCENARIOS; ++row) {
      const std::string path = CampaignScenarioPath(campaign, row);
      SCOPED_TRACE(path);
      const std::string file = TempDir::ReadFile(Path(path));
      const u8* bytes = reinterpret_cast<const u8*>(file.data());
      SavedGameSummary s;
      ASSERT_EQ(SummariseSavedGame(bytes, static_cast<i32>(file.size()), &s), 0);
      ASSERT_EQ(bytes[offsetof(ScenarioSettings, previewKind)], 1) << "no sketch";
      const u8* sketch = bytes + offsetof(ScenarioSettings, preview);
      const i32 w = s.width, h = s.height, longer = std::max(w, h);
      const i64 scale = (i64{kSide} << 16) / longer;
      const int left = static_cast<int>((scale * ((longer - w) / 2)) >> 16);
      const int top = static_cast<int>((scale * ((longer - h) / 2)) >> 16);
      const int right = left + static_cast<int>((scale * w) >> 16), bottom = top + static_cast<int>((scale * h) >> 16);
      int outside = 0, unpainted = 0, inked = 0, inside = 0;
      for (int y = 0; y < kSide; ++y)
        for (int x = 0; x < kSide; ++x) {
          const u8 point = sketch[y * kSide + x];
          if (x < left || x >= right || y < top || y >= bottom) {
            outside += point != SKETCH_EMPTY;
            continue;
          }
          ++inside;
          unpainted += point == SKETCH_EMPTY || point > SKETCH_LAND;
          inked += point == SKETCH_INK;
        }
      EXPECT_EQ(outside, 0) << "points drawn outside the map";
      EXPECT_EQ(unpainted, 0) << "points of the map left empty";
      EXPECT_GT(inked * 50, inside) << "nothing is inked";
      EXPECT_LT(inked * 100, inside * 40) << "the map is mostly ink";
      int water = 0, waterDrawn = 0, land = 0, landAsWater = 0;
      for (i32 cy = 0; cy < h; ++cy)
        for (i32 cx = 0; cx < w; ++cx) {
          const u16 terrain = LoadLe16(bytes + s.cells + SAVE_CELL_BYTES * (cx + cy * w));
          const bool wet = gTileTerrainClass[terrain >> TERRAIN_TILE_SHIFT] == TERRAIN_WATER;
          const int x = left + static_cast<int>(((2 * cx + 1) * scale) >> 17);
          const int y = top + static_cast<int>(((2 * cy + 1) * scale) >> 17);
          const bool drawnWet = sketch[y * kSide + x] == SKETCH_WATER;
          (wet ? water : land) += 1;
          (wet ? waterDrawn : landAsWater) += drawnWet;
        }
      ASSERT_GT(water, 0) << "every land of the chapters has water";
      EXPECT_GE(waterDrawn * 10, water * 8) << waterDrawn << " of " << water << " water cells drawn as water";
      EXPECT_LE(landAsWater * 20, land) << landAsWater << " of " << land << " land cells drawn as water";
      sketches.insert(std::string(reinterpret_cast<const char*>(sketch), kSide * kSide));
    }
  EXPECT_GE(sketches.size(), 3u) << "the lands' sketches look alike";
}

// The panorama of a campaign (48 strips 128 x 384, the upper half's first)
// drawn whole on the 16-bit screen, 5-6-5.
std::vector<u16> DrawnPanorama(ImageBank* bank) {
  constexpr int kWidth = 3072, kStrip = 128, kHalf = 384;
  std::vector<u16> panorama(static_cast<size_t>(kWidth * 2 * kHalf), kUnpainted);
  for (int e = 0; e < 48; ++e) {
    ImageBox box;
    const std::vector<u16> strip = DrawnSurface(bank->GetEntry(e), &box);
    const int left = (e % 24) * kStrip + box.x, top = (e / 24) * kHalf + box.y;
    for (int y = 0; y < box.height; ++y)
      for (int x = 0; x < box.width; ++x)
        panorama[static_cast<size_t>((top + y) * kWidth + left + x)] = strip[static_cast<size_t>(y * box.width + x)];
  }
  return panorama;
}

// The screen writes the start year (text colour 3) under each column's
// preview, "Play" (colour 12 in the first campaign's layout, 3 in the
// second's) under its options and "Back" (7 or 3) at the back labels,
// straight on the panorama. Under the middle of each, where the words go,
// the panorama holds brass (a key, a plate) that stands at least 3 : 1 from
// the words' colour, on a 16-bit screen and at 256 colours.
TEST_F(CampaignArtTest, TheWordsOnThePanoramaStandOnBrass) {
  struct Place {
    const char* what;
    CampaignRect box;
    int ink;
  };
  std::vector<u16> panoramas[2];
  WalkBanks({{"campaign.imb", 48}, {"campaig2.imb", 48}}, [&](const std::string& name, ImageBank* bank) {
    panoramas[name == "campaig2.imb"] = DrawnPanorama(bank);
  });
  const double brass = ToHsv(216, 176, 72).hue;
  ScreenFormatGuard screen;
  AtBothDepths(screen, [&](int depth) {
    for (int layout = 0; layout < 2; ++layout) {
      std::vector<Place> places;
      for (int c = 0; c < CAMPAIGN_COLUMNS; ++c) {
        const int x = kCampaignColumnX[layout][c], y = kCampaignColumnY[layout];
        places.push_back({"year", {x + 14, y + 207, 170, 12}, 3});
        places.push_back({"play", {x, y + 327, CAMPAIGN_COLUMN_WIDTH, 40}, layout == 0 ? 12 : 3});
        places.push_back({"back", kCampaignBackLabels[layout][c], layout == 0 ? 7 : 3});
      }
      for (const Place& p : places) {
        SCOPED_TRACE(std::string(p.what) + " at " + std::to_string(p.box.x) + " in layout " + std::to_string(layout) +
                     " at " + std::to_string(depth) + " bits");
        // The middle third across and half down, where the words are written.
        double r = 0, g = 0, b = 0;
        int n = 0;
        for (int y = p.box.y + p.box.h / 4; y < p.box.y + p.box.h * 3 / 4; ++y)
          for (int x = p.box.x + p.box.w / 3; x < p.box.x + p.box.w * 2 / 3; ++x) {
            const u16 pixel = panoramas[layout][static_cast<size_t>(y * 3072 + x)];
            ASSERT_NE(pixel, kUnpainted);
            int pr, pg, pb;
            PixelToRgb(ShownAtDepth(depth, pixel), &pr, &pg, &pb);
            r += pr, g += pg, b += pb, ++n;
          }
        ASSERT_GT(n, 0);
        r /= n, g /= n, b /= n;
        const Hsv ground = ToHsv(r, g, b);
        EXPECT_GE(ground.saturation, 0.25) << "a grey ground, not brass";
        EXPECT_LE(HueDistance(ground.hue, brass), 15) << "a ground of hue " << ground.hue;
        int inkR, inkG, inkB;
        PixelToRgb(TextColourPixel(p.ink), &inkR, &inkG, &inkB);
        const double face = Luminance(static_cast<int>(r + 0.5), static_cast<int>(g + 0.5), static_cast<int>(b + 0.5));
        const double ink = Luminance(inkR, inkG, inkB);
        EXPECT_GE(Contrast(face, ink), 3.0);
      }
    }
  });
}

// An option's bar ("campmisc.imb" 0 not chosen, 1 chosen) carries a signal
// lamp left of its words (which start 33 pixels in): lit green on the
// chosen bar, dark green glass on the other, and no lit pixel there.
TEST_F(CampaignArtTest, AnOptionsLampIsLitOnlyWhenItIsChosen) {
  WalkBanks({{"campmisc.imb", 6}}, [&](const std::string&, ImageBank* bank) {
    for (int chosen = 0; chosen < 2; ++chosen) {
      SCOPED_TRACE(chosen ? "chosen" : "not chosen");
      ImageBox box;
      const std::vector<u16> bar = DrawnSurface(bank->GetEntry(chosen), &box);
      int lit = 0, dark = 0;
      for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < std::min(33 - box.x, box.width); ++x) {
          const u16 pixel = bar[static_cast<size_t>(y * box.width + x)];
          if (pixel == kUnpainted) continue;
          const Hsv c = PixelHsv(pixel);
          if (c.saturation < 0.3 || HueDistance(c.hue, 125) > 35) continue;  // not green
          (c.value >= 20 ? lit : dark) += 1;
        }
      if (chosen) {
        EXPECT_GE(lit, 60) << "the chosen option's lamp is not lit";
      } else {
        EXPECT_EQ(lit, 0) << "a lamp shines on an option not chosen";
        EXPECT_GE(dark, 60) << "no lamp on the option";
      }
    }
  });
}

// The first campaign's broken window ("campbrok.imb", 3 across and 5 down)
// comes back pane by pane: each pane is glass painted whole (no hole, many
// colours, not a flat fill), set in lead all round its edge, and no two
// panes alike.
TEST_F(CampaignArtTest, EachWindowPaneIsStainedGlassSetInLead) {
  WalkBanks({{"campbrok.imb", CAMPAIGN_GLASS_PIECES}}, [&](const std::string&, ImageBank* bank) {
    std::set<std::vector<u16>> panes;
    for (int i = 0; i < CAMPAIGN_GLASS_PIECES; ++i) {
      SCOPED_TRACE("pane " + std::to_string(i));
      ImageBox box;
      const std::vector<u16> pane = DrawnSurface(bank->GetEntry(i), &box);
      ASSERT_GT(box.width, 8);
      ASSERT_GT(box.height, 8);
      EXPECT_EQ(std::count(pane.begin(), pane.end(), kUnpainted), 0);
      EXPECT_GE(std::set<u16>(pane.begin(), pane.end()).size(), 12u);
      int edge = 0, lead = 0;
      for (int y = 0; y < box.height; ++y)
        for (int x = 0; x < box.width; ++x) {
          if (x > 0 && y > 0 && x < box.width - 1 && y < box.height - 1) continue;
          double luminance;
          PixelHsv(pane[static_cast<size_t>(y * box.width + x)], &luminance);
          ++edge;
          lead += luminance < 0.2;
        }
      EXPECT_GE(lead * 10, edge * 8) << lead << " of " << edge << " edge pixels are lead";
      panes.insert(pane);
    }
    EXPECT_EQ(panes.size(), static_cast<size_t>(CAMPAIGN_GLASS_PIECES));
  });
}

}  // namespace
