// The company book's territory pages on the fixture game, its map replaced
// by a small one of 24 x 16 cells cut into 4 x 4 territories of 6 x 4 cells
// (the second a part of the first), a strip of water along the bottom and a
// border mark; the texts drawn are recorded through a wrapped DrawText.
// Pixels are checked against the hatching rules worked out here: the map of
// 24 x 16 cells in a 48 x 48 room takes 2 pixels a cell and stands 8 pixels
// down, centred.
#include <gtest/gtest.h>

#include <climits>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "engine/engine_state.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "gui/window.h"
#include "screens/company_book.h"
#include "screens/company_detail.h"
#include "screens/company_territories.h"
#include "screens/screen_manager.h"
#include "screens/screen_services.h"
#include "sim/company.h"
#include "sim/game_state.h"
#include "support/drawn_texts.h"
#include "support/screen_support.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/territory.h"
#include "world/world_pools.h"

// The texts drawn, in order.
static std::vector<std::string> Texts() {
  std::vector<std::string> texts;
  for (const DrawnText& d : gDrawnTexts) texts.push_back(d.text);
  return texts;
}

// The goodwill the wrapped GetCompanyGoodwill gives (company_finance_screentest.cpp); below 0 the real one.
extern i32 gFakeGoodwill;

namespace {

constexpr i32 kShownCompany = 1;
constexpr i32 kMapW = 24, kMapH = 16, kCellsX = 6, kCellsY = 4;
// The area handed to the map: a 48 x 48 room inside its one-pixel frame.
constexpr i32 kAreaX = 10, kAreaY = 20, kArea = 50;
constexpr i32 kMapX = kAreaX + 1, kMapY = kAreaY + 1 + 8, kMapPixelsW = 48, kMapPixelsH = 32;
constexpr u32 kUntouched = 0x1234;
constexpr i32 kBorderCellX = 13, kBorderCellY = 5;
constexpr i32 kWaterRow = kMapH - 1;

// The hatch patterns, as the rules word them.
bool Hatch(i32 pattern, i32 j, i32 i) {
  auto m = [](i32 v, i32 n) { return ((v % n) + n) % n; };
  switch (pattern) {
    case 0: return j % 2 == 0 && i % 2 == 0;
    case 1: return m(i + j, 4) == 0;
    case 2: return m(j - i, 4) == 0;
    case 3: return m(i, 4) == 0;
    case 4: return m(j, 4) == 0;
    case 5: return m(j, 6) == 0 || m(i, 6) == 0;
    case 6: return m(i + j, 8) == 0 || m(j - i, 8) == 0;
    default: {
      const std::pair<i32, i32> at{m(j, 8), m(i, 8)};
      for (auto [cj, ci] : {std::pair{0, 0}, {4, 4}})
        for (auto [dj, di] : {std::pair{0, 0}, {1, 0}, {-1, 0}, {0, 1}, {0, -1}})
          if (at == std::pair{m(cj + dj, 8), m(ci + di, 8)}) return true;
      return false;
    }
  }
}

class TerritoryPagesTest : public screentest::ScreenTest {
 protected:
  void SetUp() override {
    ScreenTest::SetUp();
    ASSERT_TRUE(LoadFixture());
    UseNumberedLanguage();
    gSelectedCompanyId = kShownCompany;
    ChangeScreenMode(SCREEN_COMPANY_DETAIL, 1);
    ASSERT_NE(GetShownCompany(), nullptr);
    gScenarioSettings.territoryBalance = 0;
    // Sixteen territories, each a block of 6 x 4 cells; ids in block order.
    for (i32 id = 1; id < 32; ++id)
      if (GetTerritory(id)) DeleteTerritory(id);
    for (i32 n = 0; n < 16; ++n) {
      ids[n] = CreateTerritory();
      ASSERT_GT(ids[n], 0);
      ASSERT_LT(ids[n], COMPANY_TERRITORY_BLOCKS);
    }
    Territory* child = GetTerritory(ids[1]);
    child->topLevel = 0;
    child->childOption = 1;
    child->parentId = static_cast<u8>(ids[0]);
    FreeMapGrids();
    ASSERT_TRUE(AllocateMapGrids(kMapW, kMapH));
    const i32 land = gTerrainClasses[0].firstPlainTile, water = gTerrainClasses[TERRAIN_WATER].firstPlainTile;
    for (i32 y = 0; y < kMapH; ++y) {
      for (i32 x = 0; x < kMapW; ++x) {
        MapCell* cell = GetMapCell(x, y);
        cell->terrain = static_cast<u16>((y == kWaterRow ? water : land) << TERRAIN_TILE_SHIFT);
        cell->territory = static_cast<u8>(ids[(y / kCellsY) * 4 + x / kCellsX]);
      }
    }
    ASSERT_TRUE(IsWaterCell(*GetMapCell(0, kWaterRow)));
    ASSERT_FALSE(IsWaterCell(*GetMapCell(0, 0)));
    AddCellDecoration(kBorderCellX, kBorderCellY, CellDecoration{1, 0, 0, 0});  // a territory border
    AddCellDecoration(3, kWaterRow, CellDecoration{0, 0, 0, 0});               // water's own overlay
    AddCellDecoration(5, 2, CellDecoration{0, 0, 0, 0});                        // on land: no border
    ClearCompanyPageControls();
    InitSurface(&page, SURF_RAW, 275, 450, gEightBitMode);
    gDrawnTexts.clear();
  }
  void TearDown() override {
    FreeSurfacePixels(&page);
    gTabButtonContext = TAB_CONTEXT_NONE;
    gGameState.TerritoryViewMode = 0;
    ScreenTest::TearDown();
  }

  u32 Pixel(i32 x, i32 y) const {
    const size_t at = static_cast<size_t>(y) * static_cast<size_t>(page.width) + static_cast<size_t>(x);
    return SurfacePixelBytes(&page) == 1 ? static_cast<const u8*>(page.pixels)[at]
                                         : static_cast<const u16*>(page.pixels)[at];
  }
  void Clear(u32 value) { FillRect(&page, 0, 0, page.width, page.height, value, 0, 0, 0, 0, 0); }
  static u32 White() { return gEightBitMode ? 255u : RgbToPixel(31, 31, 31); }
  static u32 Mask(u32 v) { return gEightBitMode ? (v & 0xFF) : (v & 0xFFFF); }

  // The territory a top territory's list colour belongs to: its place among them.
  static i32 TopIndex(i32 id) {
    for (i32 n = 1; n <= CountTopTerritories(); ++n)
      if (GetTopTerritory(n)->id == id) return n - 1;
    return -1;
  }

  // Every pixel of the map against the rules: frame colour on border cells,
  // white on water, else the territory's colour where its hatch paints and
  // the page untouched elsewhere; the frame around.
  void ExpectMap(const std::function<std::pair<u32, i32>(i32 shownId)>& look, const std::string& where) {
    i32 wrong = 0;
    for (i32 py = 0; py < kMapPixelsH; ++py) {
      for (i32 px = 0; px < kMapPixelsW; ++px) {
        const i32 cx = px / 2, cy = py / 2;
        const MapCell& cell = *GetMapCell(cx, cy);
        u32 expected;
        if (cx == kBorderCellX && cy == kBorderCellY) {
          expected = gFrameColour;
        } else if (cy == kWaterRow) {
          expected = cx == 3 ? gFrameColour : White();
        } else {
          i32 id = cell.territory;
          if (id == ids[1]) id = ids[0];  // shown as part of its parent
          const auto [colour, pattern] = look(id);
          expected = Hatch(pattern, px, py) ? colour : kUntouched;
        }
        if (Mask(Pixel(kMapX + px, kMapY + py)) != Mask(expected) && ++wrong <= 5)
          ADD_FAILURE() << where << ": pixel " << px << "," << py << " (cell " << cx << "," << cy << ") is "
                        << Pixel(kMapX + px, kMapY + py) << ", not " << expected;
      }
    }
    for (i32 x = kMapX - 1; x <= kMapX + kMapPixelsW; ++x) {
      EXPECT_EQ(Mask(Pixel(x, kMapY - 1)), Mask(gFrameColour)) << where << " frame top " << x;
      EXPECT_EQ(Mask(Pixel(x, kMapY + kMapPixelsH)), Mask(gFrameColour)) << where << " frame bottom " << x;
    }
    // Nothing drawn above the frame, where the centred map leaves room.
    EXPECT_EQ(Mask(Pixel(kMapX + 5, kMapY - 3)), Mask(kUntouched)) << where;
  }

  i32 ids[16] = {};
  Surface page{};
};

TEST_F(TerritoryPagesTest, EveryMapPixelFollowsTheViewsColourAndHatch) {
  Company* company = GetCompany(kShownCompany);
  // View 0: the n-th top territory in territory colour n and pattern n mod 8.
  gGameState.TerritoryViewMode = 0;
  Clear(kUntouched);
  DrawCompanyTerritoryMap(&page, kAreaX, kAreaY, kArea, kArea);
  ExpectMap([](i32 id) { return std::pair<u32, i32>{gTerritoryColours[TopIndex(id)], TopIndex(id) % 8}; }, "list");
  // View 1: the access state's colour and pattern.
  for (i32 n = 0; n < 16; ++n) company->territories[ids[n]].rights = static_cast<u8>(n % 4 | (n & 4 ? 8 : 0));
  gGameState.TerritoryViewMode = 1;
  Clear(kUntouched);
  DrawCompanyTerritoryMap(&page, kAreaX, kAreaY, kArea, kArea);
  ExpectMap(
      [company](i32 id) {
        const i32 state = company->territories[id].rights % 4;
        return std::pair<u32, i32>{static_cast<u32>(gChartColours[gAccessStateColours[state]]), state};
      },
      "access");
}

TEST_F(TerritoryPagesTest, TheGoodwillRampKeepsToItsStepsAtTheEnds) {
  gGameState.TerritoryViewMode = 2;
  // Goodwill 10000 would be step 64 of a 64-step ramp.
  for (auto [goodwill, step] : {std::pair{10000, 63}, {0, 0}, {5000, 32}, {-300, 0}, {9999, 63}}) {
    EXPECT_EQ(GoodwillRampIndex(goodwill), step) << goodwill;
  }
  gFakeGoodwill = 10000;
  Clear(kUntouched);
  DrawCompanyTerritoryMap(&page, kAreaX, kAreaY, kArea, kArea);
  ExpectMap([](i32) { return std::pair<u32, i32>{gGradeRamp[63], 0}; }, "goodwill 10000");
  gFakeGoodwill = -1;
  // The balance: (first - second) x 32 / 11, clamped; 0 in the frame colour.
  gScenarioSettings.territoryBalance = 1;
  for (auto [first, second, step] : {std::tuple{INT_MAX, INT_MIN, 63}, {INT_MIN, INT_MAX, 0}, {11, 0, 32},
                                     {1, 0, 2}, {0, 5, 0}, {22, 0, 63}}) {
    EXPECT_EQ(BalanceRampIndex(first, second), step) << first << " - " << second;
  }
  for (i32 n = 0; n < 16; ++n) {
    Territory* t = GetTerritory(ids[n]);
    t->gameCounters[0] = n % 2 ? INT_MAX : 3;
    t->gameCounters[1] = n % 2 ? INT_MIN : 3;
  }
  Clear(kUntouched);
  DrawCompanyTerritoryMap(&page, kAreaX, kAreaY, kArea, kArea);
  ExpectMap(
      [](i32 id) {
        const bool far = GetTerritory(id)->gameCounters[0] == INT_MAX;
        return std::pair<u32, i32>{far ? gGradeRamp[63] : gFrameColour, 0};
      },
      "balance");
}

TEST_F(TerritoryPagesTest, SwatchesCarryEachPatternInsideTheirOutline) {
  for (i32 pattern = 0; pattern < 8; ++pattern) {
    const i32 x = 7 + pattern * 25, y = 13 + pattern;  // odd places: the patterns run in page coordinates
    Clear(kUntouched);
    DrawTerritorySwatch(&page, x, y, 0x0421, pattern);
    i32 wrong = 0;
    for (i32 i = y; i < y + 20; ++i) {
      for (i32 j = x; j < x + 20; ++j) {
        const bool outline = i == y || i == y + 19 || j == x || j == x + 19;
        const bool inner = i > y && i <= y + 17 && j > x && j <= x + 17;
        const u32 expected = outline ? gFrameColour : inner && Hatch(pattern, j, i) ? 0x0421 : kUntouched;
        if (Mask(Pixel(j, i)) != Mask(expected) && ++wrong <= 3)
          ADD_FAILURE() << "pattern " << pattern << " at " << j << "," << i;
      }
    }
  }
}

TEST_F(TerritoryPagesTest, TheHotSpotCoversTheDrawnMapAndPicksParentsAndNotWater) {
  gTabButtonContext = TAB_CONTEXT_COMPANY_LEFT;
  Clear(White());
  DrawCompanyTerritoryMap(&page, kAreaX, kAreaY, kArea, kArea);
  Control* spot = GetScreenWindow(SCREEN_COMPANY_DETAIL)->FindControl(CD_TERRITORY_MAP);
  ASSERT_NE(spot, nullptr);
  EXPECT_EQ(spot->ScreenLeft(), COMPANY_LEFT_PAGE_X + kMapX);
  EXPECT_EQ(spot->ScreenTop(), COMPANY_LEFT_PAGE_Y + kMapY);
  EXPECT_EQ(spot->rec.width, kMapPixelsW);
  EXPECT_EQ(spot->rec.height, kMapPixelsH);
  // A second drawing keeps the one hot spot.
  DrawCompanyTerritoryMap(&page, kAreaX, kAreaY, kArea, kArea);
  EXPECT_EQ(GetScreenWindow(SCREEN_COMPANY_DETAIL)->FindControl(CD_TERRITORY_MAP), spot);
  // The pick at map pixel (px, py): the screen row is lifted as the left page's column is.
  auto pick = [](i32 px, i32 py) {
    const i32 x = COMPANY_LEFT_PAGE_X + kMapX + px;
    return PickCompanyMapTerritory(x, COMPANY_LEFT_PAGE_Y + kMapY + py - PageBendAt(x, BOOK_LEFT_BEND_OFFSET));
  };
  EXPECT_EQ(pick(0, 0), ids[0]);
  EXPECT_EQ(pick(2 * kCellsX, 0), ids[0]) << "the child shows as its parent";
  EXPECT_EQ(pick(2 * 2 * kCellsX, 0), ids[2]);
  EXPECT_EQ(pick(kMapPixelsW - 1, kMapPixelsH - 3), ids[15]) << "the last column";
  EXPECT_EQ(pick(kMapPixelsW - 1, kMapPixelsH - 1), -1) << "the last row is water";
  EXPECT_EQ(pick(kMapPixelsW, 0), -1) << "past the map";
}

TEST_F(TerritoryPagesTest, ListPagesAndTheMapViewsOnEverySpread) {
  gTabButtonContext = TAB_CONTEXT_COMPANY_RIGHT;
  Window* window = GetScreenWindow(SCREEN_COMPANY_DETAIL);
  // The 15 top territories (the child is not listed by itself): the second spread lists 10 to 14.
  ASSERT_EQ(CountTopTerritories(), 15);
  gGameState.TerritoryViewMode = 0;
  DrawCompanyTerritoryPage(&page, 553, 110, 3, 0, 40, 275, 450);
  for (i32 row = 9; row <= 15; ++row)
    EXPECT_EQ(window->FindControl(CD_HOT_RIGHTS + row) != nullptr, row >= 10 && row <= 14) << row;
  ClearCompanyPageControls();
  // 25 top territories: page 5, the third spread's right page, lists 20 to 24.
  for (i32 n = 0; n < 10; ++n) ASSERT_GT(CreateTerritory(), 0);
  ASSERT_EQ(CountTopTerritories(), 25);
  gDrawnTexts.clear();
  DrawCompanyTerritoryPage(&page, 553, 110, 5, 0, 40, 275, 450);
  for (i32 row = 19; row <= 25; ++row)
    EXPECT_EQ(window->FindControl(CD_HOT_RIGHTS + row) != nullptr, row >= 20 && row <= 24) << row;
  EXPECT_EQ(Texts().front(), "T2523");
  ClearCompanyPageControls();
  // Held rights are marked: right 0 of the first territory.
  GetCompany(kShownCompany)->territories[GetTopTerritory(1)->id].rights = 1;
  gDrawnTexts.clear();
  DrawCompanyTerritoryPage(&page, 553, 110, 1, 0, 40, 275, 450);
  ASSERT_GE(Texts().size(), 4u);
  EXPECT_EQ(Texts()[2], "T2360");
  EXPECT_EQ(Texts()[3], "T2361");

  // Views 1 and 2: whatever the page number, the left page the map and the
  // buttons (the current view's caption marked), the right page the legend.
  for (i32 view : {1, 2}) {
    gGameState.TerritoryViewMode = static_cast<u8>(view);
    for (i32 number : {2, 4}) {
      ClearCompanyPageControls();
      gDrawnTexts.clear();
      gTabButtonContext = TAB_CONTEXT_COMPANY_LEFT;
      DrawCompanyTerritoryPage(&page, 216, 110, number, 0, 40, 275, 450);
      EXPECT_NE(window->FindControl(CD_TERRITORY_MAP), nullptr) << view << " page " << number;
      for (i32 id = CD_HOT_VIEW_LIST; id <= CD_HOT_VIEW_LIST + 2; ++id)
        EXPECT_NE(window->FindControl(id), nullptr) << id;
      const std::string marked = "< T" + std::to_string(2354 + view) + " >";
      bool found = false;
      for (const std::string& t : Texts()) found = found || t.find(marked) != std::string::npos;
      EXPECT_TRUE(found) << marked;
      gDrawnTexts.clear();
      gTabButtonContext = TAB_CONTEXT_COMPANY_RIGHT;
      DrawCompanyTerritoryPage(&page, 553, 110, number + 1, 0, 40, 275, 450);
      ASSERT_FALSE(Texts().empty());
      EXPECT_EQ(Texts().front(), view == 1 ? "T2524" : "T2525") << "page " << number + 1;
    }
  }
}

TEST_F(TerritoryPagesTest, TheLegendsShowTheHeldStatesAndTheRampSteps) {
  Company* company = GetCompany(kShownCompany);
  auto legend = [this] {
    gDrawnTexts.clear();
    DrawCompanyTerritoryPage(&page, 553, 110, 1, 0, 40, 275, 450);
    const std::vector<std::string> texts = Texts();
    return std::vector<std::string>(texts.begin() + 1, texts.end());
  };
  gGameState.TerritoryViewMode = 1;
  for (i32 n = 0; n < 16; ++n) company->territories[ids[n]].rights = 0;
  EXPECT_EQ(legend(), (std::vector<std::string>{"T2516", "T2519"}));
  company->territories[ids[4]].rights = 2;  // state 2, label 2517
  EXPECT_EQ(legend(), (std::vector<std::string>{"T2516", "T2517", "T2519"}));
  company->territories[ids[5]].rights = 1 | 4;  // state 1, label 2518
  EXPECT_EQ(legend(), (std::vector<std::string>{"T2516", "T2518", "T2517", "T2519"}));
  company->territories[ids[5]].rights = 0;
  company->territories[ids[1]].rights = 1;  // the child is no top territory
  EXPECT_EQ(legend(), (std::vector<std::string>{"T2516", "T2517", "T2519"}));

  gGameState.TerritoryViewMode = 2;
  std::vector<std::string> levels;
  for (i32 i = 0; i < 10; ++i) levels.push_back("T" + std::to_string(2489 + i));
  EXPECT_EQ(legend(), levels);
  gScenarioSettings.territoryBalance = 1;
  std::vector<std::string> steps;
  for (i32 i = 0; i < 13; ++i) steps.push_back("T" + std::to_string(3354 + i));
  gDrawnTexts.clear();
  DrawCompanyTerritoryPage(&page, 553, 110, 1, 0, 40, 275, 450);
  const std::vector<std::string> texts = Texts();
  ASSERT_FALSE(texts.empty());
  EXPECT_EQ(texts.front(), "T3390");
  EXPECT_EQ(std::vector<std::string>(texts.begin() + 1, texts.end()), steps);
}

}  // namespace
