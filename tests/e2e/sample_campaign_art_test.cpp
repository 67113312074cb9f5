// The sample data set's pictures of the campaign screen: each chapter's
// preview sketch shows its own map's land and water.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstddef>
#include <set>
#include <string>
#include <vector>

#include "byte_order.h"
#include "screens/campaign_table.h"
#include "screens/file_list.h"
#include "support/sample_pack.h"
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

}  // namespace
