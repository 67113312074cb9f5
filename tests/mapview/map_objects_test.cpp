// The objects on map cells and their labels: train cars' depth keys, order,
// frames and layers, production labels of buildings and town stations, city
// names, grade numbers and the track tool's labels. Trains, cars, buildings,
// stations and cities are records filled in their pools on a world made by
// CreateWorld; each cell is drawn the way a DrawViewport pass draws it.
#include "mapview/map_objects.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstring>
#include <iterator>
#include <list>
#include <string>
#include <vector>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_encode.h"
#include "engine/palette_set.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/data_pack.h"
#include "engine/surface.h"
#include "gui/gui_fixture.h"
#include "mapview/draw_queue.h"
#include "mapview/map_labels.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_cache.h"
#include "mapview/terrain_rasterizer.h"
#include "raster_fixture.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/station.h"
#include "sim/train.h"
#include "support/map_world.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/production_recipes.h"
#include "world/projection.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

using namespace mapworld;

class MapObjectsTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    ResetPreferences();
    ApplyDetailPreset(5);
    ASSERT_TRUE(CreateMapWorld(8, 8));
    LoadWorldImages();
    gTerrainTextureBank = gTerrainBanks[0];
    for (i32 bank : kBanks) AcquireSharedImageBank(bank);
    for (i32 r = 0; r < 4; ++r) {
      views.push_back(MakeView(7, r, 320, 240));
      RegisterViewport(&views.back());
      UpdateViewportVisibility(&views.back());
    }
    savedTexts = gStringTable;
    const std::string path = std::string(FVN_BINARY_DIR) + "/sample/default2.lng";
    FILE* f = fopen(path.c_str(), "rb");
    ASSERT_TRUE(f) << path;
    std::vector<u8> bytes(1 << 20);
    const size_t n = fread(bytes.data(), 1, bytes.size(), f);
    fclose(f);
    gStringTable = ParseLanguageText(bytes.data(), n);
    font = AcquireFont(1);
    ASSERT_TRUE(font);
    gMapDetail = MapDetailSwitches{};
    gGameState.Date.year = 1900;
  }
  void TearDown() override {
    DiscardDrawQueue();
    for (TrainCar* car : acquiredCars) ReleaseCarTypeImages(car);
    for (Viewport& view : views) UnregisterViewport(&view);
    for (i32 bank : kBanks) ReleaseSharedImageBank(bank);
    ReleaseResource(font);
    FreeStringTable(gStringTable);
    gStringTable = savedTexts;
    ReleaseWorldImages();
    gTerrainTextureBank = nullptr;
    DestroyMapWorld();
    DeriveWorldTables();  // tests change the live recipe and cargo rows
    FreePreferences();
    gMapDetail = MapDetailSwitches{};
    gMapPass = MapRenderPass{};
    gEditorMode = gToolsEnabled = gPickMode = 0;
    gScenarioSettings.listMode = 0;
    guitest::GuiTest::TearDown();
  }

  // The pass state of drawing cell (x, y) of a view at the rotation and zoom.
  void AtCell(i32 x, i32 y, i32 rotation, i32 zoom = 7) {
    SetRasterView(rotation, zoom, 0, 0);
    ASSERT_TRUE(SetRasterCell(x, y, 0));
    gMapDrawState.rotation = rotation;
    gMapDrawState.zoom = zoom;
    gMapDrawState.cellX = x;
    gMapDrawState.cellY = y;
    gMapDrawState.cell = GetMapCell(x, y);
    gMapDetail.zoomSix = zoom == 6;
    gMapDetail.unstyledPaletteSlot = 16;
    gMapPass.labelFont = font;
    gMapPass.smallLabelFont = font;
  }

  // Queued pictures and labels paint into the whole of this surface.
  static void PaintInto(Surface* target) {
    RasterState& rs = gRasterState;
    rs.targetSurface = target;
    rs.targetPixels = target->pixels;
    rs.targetWidth = target->width;
    rs.clipLeft = rs.clipTop = 0;
    rs.clipRight = target->width - 1, rs.clipBottom = target->height - 1;
  }

  // View r of the fixture with the top corner of cell (4, 4) at (160, top)
  // of it, its cells to be walked again.
  Viewport& ViewOn(i32 r, i32 top) {
    Viewport& view = *std::next(views.begin(), r);
    i32 px, py;
    ProjectVertex(r, 4, 4, 0, &px, &py);
    view.originX = px - 160, view.originY = py - top;
    AddViewportDirtyCells(&view, 0, 0, 7, 7);
    return view;
  }
  // How many pixels differ between two 16-bit pictures of one size, and how
  // many of those lie outside the area.
  static std::pair<i32, i32> Differing(const Surface& before, const Surface& after, const ChangedArea& area) {
    const u16* a = static_cast<const u16*>(before.pixels);
    const u16* b = static_cast<const u16*>(after.pixels);
    i32 differ = 0, outside = 0;
    for (i32 y = 0; y < before.height; ++y)
      for (i32 x = 0; x < before.width; ++x) {
        if (a[y * before.width + x] == b[y * before.width + x]) continue;
        ++differ;
        outside += x < area.left || x > area.right || y < area.top || y > area.bottom;
      }
    return {differ, outside};
  }

  i32 AddTrain(i32 company = 0) {
    const i32 id = gTrainPool->Add(nullptr);
    Train* t = GetTrain(id);
    t->id = id;
    t->company = company;
    return id;
  }
  // A car of the train at the cell's sub-point, linked behind the train's last car.
  TrainCar* AddCar(i32 train, i32 x, i32 y, i32 subX, i32 subY, i32 carType = 12) {
    const i32 id = gTrainCarPool->Add(nullptr);
    TrainCar* car = GetTrainCar(id);
    Train* t = GetTrain(train);
    car->id = static_cast<i16>(id);
    car->train = static_cast<i16>(train);
    car->carType = static_cast<u8>(carType);
    car->cellX = static_cast<i16>(x), car->cellY = static_cast<i16>(y);
    car->prevCellX = car->prevCellY = -1;
    car->subX = subX, car->subY = subY;
    if (t->lastCar) {
      GetTrainCar(t->lastCar)->nextCar = static_cast<i16>(id);
      car->prevCar = static_cast<i16>(t->lastCar);
    } else {
      t->firstCar = id;
    }
    t->lastCar = id;
    AddCellObject(GetMapCell(x, y), CELL_OBJECT_CAR, static_cast<u32>(id));
    AcquireCarTypeImages(car);
    acquiredCars.push_back(car);
    return car;
  }

  std::vector<const DrawQueueEntry*> Entries(i32 objectKind) {
    std::vector<const DrawQueueEntry*> out;
    for (i32 i = 0; i < gDrawQueueCount; ++i)
      if (gDrawQueue[i].kind == DRAW_QUEUE_IMAGE && gDrawQueue[i].objectKind == objectKind) out.push_back(&gDrawQueue[i]);
    return out;
  }
  std::vector<std::string> Labels() {
    std::vector<std::string> out;
    for (i32 i = 0; i < gDrawQueueCount; ++i)
      if (gDrawQueue[i].kind != DRAW_QUEUE_IMAGE) out.push_back(gDrawQueue[i].text ? gDrawQueue[i].text : "(null)");
    return out;
  }

  static constexpr i32 kBanks[3] = {1, 12, 24};
  std::list<Viewport> views;
  std::vector<TrainCar*> acquiredCars;
  StringTable* savedTexts = nullptr;
  Font* font = nullptr;
};

TEST_F(MapObjectsTest, CarKeysFollowRotationLaneEntryHaltAndTheHeadsCell) {
  const i32 train = AddTrain();
  ASSERT_EQ(train, 1);  // the per-train value is 1 << 16
  TrainCar* head = AddCar(train, 5, 5, 32, 32);
  head->prevCellX = 5, head->prevCellY = 6;
  TrainCar* car = AddCar(train, 3, 2, 10, 20);  // X 202, Y 148
  struct Case {
    i32 rotation, lane, entry, halted, fromHeadsCell;
    u32 key;
  };
  // Depths: 0x1FFFF - 350, 54 + 0x1FFFF, 350 + 0x1FFFF, 0x1FFFF - 54, each + 0x10000.
  const Case cases[] = {
      {0, 0, 1, 0, 0, 0x4002FEA1},  {0, 1, 1, 0, 0, 0x8002FEA1},  {0, 2, 1, 0, 0, 0x0002FEA1},
      {0, 1, 3, 0, 0, 0x4002FEA1},  {0, 2, 3, 0, 0, 0x4002FEA1},  {1, 1, 1, 0, 0, 0x40030035},
      {1, 2, 0, 0, 0, 0x00030035},  {1, 1, 0, 0, 0, 0x80030035},  {2, 1, 0, 0, 0, 0x8003015D},
      {2, 2, 1, 0, 0, 0x8003015D},  {2, 1, 3, 0, 0, 0x4003015D},  {3, 1, 0, 0, 0, 0x0002FFC9},
      {3, 2, 0, 0, 0, 0x8002FFC9},  {3, 1, 1, 0, 0, 0x4002FFC9},  {0, 0, 1, 1, 0, 0x6002FEA1},
      {0, 0, 1, 0, 1, 0x4002FDA1},  {2, 2, 1, 1, 1, 0xA003005D},  {3, 0, 6, 1, 0, 0x6002FFC9},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << "rotation " << c.rotation << " lane " << c.lane << " entry " << c.entry
                                    << " halted " << c.halted << " from the head's cell " << c.fromHeadsCell);
    car->lane = static_cast<u8>(c.lane);
    car->entryDir = static_cast<u8>(c.entry);
    GetTrain(train)->halted = static_cast<u8>(c.halted);
    car->prevCellX = c.fromHeadsCell ? 5 : 3;
    car->prevCellY = c.fromHeadsCell ? 6 : 1;
    EXPECT_EQ(GetCarDepthKey(car, c.rotation), c.key);
  }
}

TEST_F(MapObjectsTest, FramesFollowHeadingAndRotationAndLoadFramesShareOpposites) {
  const i32 train = AddTrain();
  TrainCar* car = AddCar(train, 2, 2, 32, 32);
  i32 plain = -1, halved = -1;
  for (i32 t = 0; t < kCarTypeCount && (plain < 0 || halved < 0); ++t) {
    if (gCarTypes[t].loadFrames && halved < 0) halved = t;
    if (!gCarTypes[t].loadFrames && plain < 0) plain = t;
  }
  ASSERT_GE(plain, 0);
  ASSERT_GE(halved, 0);
  struct Case {
    i32 heading, rotation, plainFrame, halvedFrame;
  };
  const Case cases[] = {{0, 0, 1, 1}, {3, 1, 2, 2}, {7, 3, 2, 2}, {6, 2, 3, 3},
                        {5, 0, 6, 2}, {4, 0, 5, 1}, {0, 1, 7, 3}, {2, 3, 5, 1}};
  for (const Case& c : cases) {
    car->heading = c.heading;
    car->carType = static_cast<u8>(plain);
    EXPECT_EQ(GetCarFrame(car, c.rotation), c.plainFrame) << "heading " << c.heading << " rotation " << c.rotation;
    car->carType = static_cast<u8>(halved);
    EXPECT_EQ(GetCarFrame(car, c.rotation), c.halvedFrame) << "heading " << c.heading << " rotation " << c.rotation;
  }
}

TEST_F(MapObjectsTest, TwentyFiveCarsOnACellQueueTheFirstTwentyInKeyOrder) {
  gMapDetail.vehiclesOn = 1;
  std::vector<i32> listed;
  const i32 trains[3] = {AddTrain(), AddTrain(), AddTrain()};
  for (i32 i = 0; i < 25; ++i) {
    TrainCar* car = AddCar(trains[i % 3], 4, 4, (i * 7) % 64, (i * 13) % 64);
    car->lane = static_cast<u8>(i % 3);
    car->entryDir = static_cast<u8>(i % 8);
    listed.push_back(car->id);
  }
  for (i32 r = 0; r < 4; ++r) {
    SCOPED_TRACE(testing::Message() << "rotation " << r);
    AtCell(4, 4, r);
    DiscardDrawQueue();
    DrawCellObjects();
    const auto cars = Entries(OBJECT_TRAIN_CAR);
    ASSERT_EQ(cars.size(), 20u);
    std::vector<i32> drawn, first(listed.begin(), listed.begin() + 20);
    for (size_t k = 0; k < cars.size(); ++k) {
      drawn.push_back(cars[k]->objectId);
      EXPECT_EQ(cars[k]->depthKey, GetCarDepthKey(GetTrainCar(cars[k]->objectId), r));
      if (k) {
        EXPECT_GE(cars[k - 1]->depthKey, cars[k]->depthKey);
      }
    }
    std::sort(drawn.begin(), drawn.end());
    EXPECT_EQ(drawn, first);
  }
}

TEST_F(MapObjectsTest, HaltedCarsDrawCheckeredAndBehindMovingCarsAtTheSamePlace) {
  gMapDetail.vehiclesOn = 1;
  const i32 moving = AddTrain(), halted = AddTrain();
  GetTrain(halted)->halted = 1;
  TrainCar* a = AddCar(halted, 3, 3, 32, 32);
  TrainCar* b = AddCar(moving, 3, 3, 32, 32);
  for (TrainCar* car : {a, b}) car->lane = 1, car->entryDir = 2, car->heading = 2;
  for (i32 r = 0; r < 4; ++r) {
    AtCell(3, 3, r);
    DiscardDrawQueue();
    DrawCellObjects();
    const auto cars = Entries(OBJECT_TRAIN_CAR);
    ASSERT_EQ(cars.size(), 2u);
    EXPECT_EQ(static_cast<i16>(cars[0]->objectId), a->id) << "the halted car first, behind";
    EXPECT_EQ(cars[0]->layerFlags, 4);
    EXPECT_EQ(cars[1]->layerFlags, 0);
  }
  // Painted alone, the halted car leaves every other pixel of its picture untouched.
  Surface target{};
  InitSurface(&target, SURF_RAW, 200, 200, 0);
  auto paint = [&](const TrainCar* car) {
    u16* px = static_cast<u16*>(target.pixels);
    std::fill(px, px + 200 * 200, 0xBEEF);
    AtCell(3, 3, 0);
    DiscardDrawQueue();
    DrawCellObjects();
    for (i32 i = 0; i < gDrawQueueCount; ++i) {
      if (gDrawQueue[i].objectId != car->id || gDrawQueue[i].objectKind != OBJECT_TRAIN_CAR) gDrawQueue[i].bank = nullptr;
      gDrawQueue[i].screenX = 100, gDrawQueue[i].screenY = 100;
    }
    PaintInto(&target);
    FlushDrawQueue();
    i32 drawn = 0, alternate = 0;
    for (i32 y = 0; y < 200; ++y)
      for (i32 x = 1; x < 200; ++x) {
        const bool here = px[y * 200 + x] != 0xBEEF, left = px[y * 200 + x - 1] != 0xBEEF;
        drawn += here;
        alternate += here && !left;
      }
    gRasterState.targetSurface = nullptr;
    return std::pair<i32, i32>(drawn, alternate);
  };
  const auto [haltedDrawn, haltedAlternate] = paint(a);
  const auto [movingDrawn, movingAlternate] = paint(b);
  EXPECT_GT(movingDrawn, 20);
  EXPECT_LT(movingAlternate * 4, movingDrawn) << "a running car is solid";
  EXPECT_GT(haltedAlternate * 10, haltedDrawn * 8) << "a halted car is checkered";
  FreeSurfacePixels(&target);
}

TEST_F(MapObjectsTest, ProductionLabelsListStocksUnderlinedCargosAndLeaveOutRatelessRepeats) {
  const i32 kind = 5;
  KindRecipe& recipe = gProductionRecipes[gScenarioSettings.recipeSet][kind];
  recipe = KindRecipe{};
  for (u8& c : recipe.slotCargo) c = kRecipeNone;
  for (RecipeRow& row : recipe.rows) row.product = kRecipeNone;
  recipe.slotCargo[0] = 3;  // logs, with a stock
  recipe.slotCargo[2] = 6;  // steel, underlined
  recipe.slotCargo[4] = 9;  // cement, not in use
  auto row = [](i16 first, i16 last, u8 mode, u8 product, f32 rate) {
    RecipeRow r = {};
    r.firstYear = first, r.lastYear = last, r.mode = mode, r.product = product, r.rate = rate;
    return r;
  };
  recipe.rows[0] = row(1850, 1950, RECIPE_TIMED, 7, 3.0f);
  recipe.rows[1] = row(1850, 1950, RECIPE_CONVERSION, 7, 1.0f);  // repeats goods without a rate
  recipe.rows[2] = row(1850, 1950, RECIPE_CONVERSION, 16, 1.0f);
  recipe.rows[3] = row(1800, 1900, RECIPE_TIMED, 0, 0.5f);
  memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
  for (i32 c : {0, 3, 6, 7, 16}) gGameState.CargoInUse[c] = 1;
  memset(gGameState.CargoOverlayShown, 0, sizeof gGameState.CargoOverlayShown);
  gGameState.CargoOverlayShown[6] = 1;  // in the overlay
  gGameState.CargoOverlayShown[0] = 2;  // under the pointer
  gGameState.CargoOverlayShown[5] = 1;  // not in use: no line
  const i32 id = gBuildingPool->Add(nullptr);
  Building* b = GetBuilding(id);
  b->id = static_cast<u16>(id);
  b->type = 0;
  b->kind = static_cast<u8>(kind);
  b->mainX = 2, b->mainY = 3;
  for (i32 r = 0; r < 4; ++r) b->depthX[r] = 2, b->depthY[r] = 4;
  b->stock[0] = 2.4f;
  b->stock[2] = 0.9f;
  AddCellObject(GetMapCell(2, 3), CELL_OBJECT_BUILDING, static_cast<u32>(id));
  AddCellObject(GetMapCell(2, 4), CELL_OBJECT_BUILDING, static_cast<u32>(id));

  gMapDetail.productionLabels = 1;
  const std::string longNames =
      "{[C10]Logs (2) }\n{[u1][C10]Steel}\nGoods x 3\n(Fertilizer)\n{[u1]Passengers x 0.5}";
  const std::string shortNames = "{[C10]Logs (2) }\n{[u1][C10]Steel}\nGoods x 3\n(Fert.)\n{[u1]Pass. x 0.5}";
  for (i32 shortCargoNames : {0, 1}) {
    gMapDetail.shortCargoNames = shortCargoNames;
    AtCell(2, 3, 0);
    DiscardDrawQueue();
    DrawCellObjects();
    EXPECT_EQ(Labels(), std::vector<std::string>{shortCargoNames ? shortNames : longNames});
  }
  AtCell(2, 4, 0);  // not the anchor cell
  DiscardDrawQueue();
  DrawCellObjects();
  EXPECT_TRUE(Labels().empty());
  gGameState.Date.year = 1951;  // every row out of date, the stocks stay
  AtCell(2, 3, 0);
  DiscardDrawQueue();
  DrawCellObjects();
  EXPECT_EQ(Labels(), std::vector<std::string>{"{[C10]Logs (2) }\n{[u1][C10]Steel}"});
}

TEST_F(MapObjectsTest, TownStationsListTheCargosTheirHousesAskFor) {
  memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
  for (i32 c : {0, 1, 2}) gGameState.CargoInUse[c] = 1;
  memset(gGameState.CargoOverlayShown, 0, sizeof gGameState.CargoOverlayShown);
  gGameState.CargoOverlayShown[1] = 1;
  gCargoTypes[0].townUntil = 2000, gCargoTypes[0].largeTownUntil = 2000;
  gCargoTypes[1].townUntil = 1850, gCargoTypes[1].largeTownUntil = 1950;
  gCargoTypes[2].townUntil = 1800, gCargoTypes[2].largeTownUntil = 1800;
  const i32 id = gStationPool->Add(nullptr);
  Station* s = GetStation(id);
  s->id = id;
  s->x = 5, s->y = 1;
  AddCellObject(GetMapCell(5, 1), CELL_OBJECT_STATION, static_cast<u32>(id));
  gMapDetail.productionLabels = 1;
  struct Case {
    u8 town, largeTown;
    std::vector<std::string> labels;
  };
  const Case cases[] = {{0, 0, {}},
                        {0, 1, {}},
                        {1, 0, {"{[C10]Passengers}"}},
                        {1, 1, {"{[C10]Passengers}\n{[u1][C10]Mail}"}}};
  for (const Case& c : cases) {
    s->town = c.town, s->largeTown = c.largeTown;
    AtCell(5, 1, 0);
    DiscardDrawQueue();
    DrawCellObjects();
    EXPECT_EQ(Labels(), c.labels) << "town " << int(c.town) << " large " << int(c.largeTown);
  }
}

TEST_F(MapObjectsTest, GradeNumbersTakeTheirColourAtNineteenTwentyThirtyNineAndForty) {
  const i32 id = gTrackPiecePool->Add(nullptr);
  GetMapCell(1, 1)->trackPiece = static_cast<u16>(id);
  TrackPiece* piece = GetTrackPiece(id);
  struct Case {
    i8 grade;
    const char* text;
    u8 colour;
  };
  const Case cases[] = {{19, "1.9", 9}, {20, "2.0", 10}, {39, "3.9", 10}, {40, "4.0", 11}, {-25, "-2.5", 9}};
  for (const Case& c : cases) {
    piece->grade = c.grade;
    AtCell(1, 1, 0);
    DiscardDrawQueue();
    QueueGradeLabel();
    ASSERT_EQ(gDrawQueueCount, 1);
    EXPECT_STREQ(gDrawQueue[0].text, c.text);
    EXPECT_EQ(gDrawQueue[0].textColour, c.colour);
  }
  gMapPass.smallLabelFont = nullptr;  // no font: nothing queued
  DiscardDrawQueue();
  QueueGradeLabel();
  QueueTrackInfoLabel();
  EXPECT_EQ(gDrawQueueCount, 0);
}

TEST_F(MapObjectsTest, TrackInfoLabelsShowTheCostUnlessMoneyIsHidden) {
  const i32 id = gTrackPiecePool->Add(nullptr);
  GetMapCell(1, 1)->trackPiece = static_cast<u16>(id);
  TrackPiece* piece = GetTrackPiece(id);
  piece->grade = 25;
  piece->previewCost = 1000;  // $8,000
  struct Case {
    i32 tools, hidden, marked;
    const char* text;
  };
  const Case cases[] = {{0, 0, 0, "$8K   [C10]2.5"},
                        {0, 0, 1, "$8K\n[C10]2.5"},
                        {1, 0, 0, "   [C10]2.5"},
                        {0, 1, 1, "\n[C10]2.5"}};
  for (const Case& c : cases) {
    gToolsEnabled = c.tools;
    gScenarioSettings.listMode = static_cast<u8>(c.hidden);
    piece->flags = c.marked ? TRACK_DIAGONAL_PREVIEW_HINT : 0;
    AtCell(1, 1, 0);
    DiscardDrawQueue();
    QueueTrackInfoLabel();
    ASSERT_EQ(gDrawQueueCount, 1);
    EXPECT_STREQ(gDrawQueue[0].text, c.text);
    EXPECT_EQ(gDrawQueue[0].textColour, 0);
  }
}

// Long scenario and language texts: every label grows to fit and draws inside its target.
TEST_F(MapObjectsTest, LongCargoAndCityNamesDrawWithoutOverrun) {
  const std::string longName(200, 'w');
  memset(gGameState.CargoInUse, 0, sizeof gGameState.CargoInUse);
  for (i32 c = 0; c < 14; ++c) {
    free(gStringTable->texts[848 + c]);
    gStringTable->texts[848 + c] = strdup(longName.c_str());
    gGameState.CargoInUse[c] = 1;
    gCargoTypes[c].townUntil = 2000;
  }
  free(gStringTable->texts[2916]);
  gStringTable->texts[2916] = strdup((" - " + longName).c_str());
  const i32 sid = gStationPool->Add(nullptr);
  Station* s = GetStation(sid);
  s->id = sid, s->x = 3, s->y = 3, s->town = 1;
  AddCellObject(GetMapCell(3, 3), CELL_OBJECT_STATION, static_cast<u32>(sid));
  const i32 cid = gCityPool->Add(nullptr);
  City* city = GetCity(cid);
  city->id = static_cast<u16>(cid);
  memset(city->name, 'N', sizeof city->name);  // no terminator
  city->stationReward = 250000;
  s->city = cid;
  const i32 bid = gBuildingPool->Add(nullptr);
  GetBuilding(bid)->station = static_cast<u16>(sid);
  gHoverStationBuilding = bid;
  AddCellObject(GetMapCell(3, 3), CELL_OBJECT_CITY, static_cast<u32>(cid));

  Surface target{};
  InitSurface(&target, SURF_RAW, 300, 200, 0);
  gMapDetail.productionLabels = 1;
  gMapDetail.labelsOn = 1;
  AtCell(3, 3, 0);
  PaintInto(&target);
  DiscardDrawQueue();
  DrawCellObjects();
  const auto labels = Labels();
  ASSERT_EQ(labels.size(), 2u);
  EXPECT_EQ(labels[0], "NNNNNNNNNNNNNNNNNNNNNN ($250K) - " + longName) << "the city's colour is 0 while marked";
  EXPECT_EQ(labels[1].size(), 14 * (8 + longName.size()) - 1);  // "{[C10]", the name, "}\n"
  for (i32 i = 0; i < gDrawQueueCount; ++i) gDrawQueue[i].screenX = 150, gDrawQueue[i].screenY = 100;
  const u64 drawn = gDrawQueueCounters.labels;
  FlushDrawQueue();
  EXPECT_EQ(gDrawQueueCounters.labels - drawn, 2u);
  gRasterState.targetSurface = nullptr;
  gHoverStationBuilding = 0;
  FreeSurfacePixels(&target);
}

TEST_F(MapObjectsTest, CitiesOfKindOneShowMarkerAndNameOnlyInTheEditor) {
  const i32 cid = gCityPool->Add(nullptr);
  City* city = GetCity(cid);
  city->id = static_cast<u16>(cid);
  strcpy(city->name, "Brookhaven");
  AddCellObject(GetMapCell(6, 2), CELL_OBJECT_CITY, static_cast<u32>(cid));
  gMapDetail.labelsOn = 1;
  struct Case {
    u8 kind;
    i32 editor;
    size_t markers;
    std::vector<std::string> labels;
    u8 colour;
  };
  const Case cases[] = {{0, 0, 0, {"Brookhaven"}, 4}, {1, 0, 0, {}, 0},           {1, 1, 1, {"Brookhaven"}, 6},
                        {2, 0, 0, {"Brookhaven"}, 0}, {0, 1, 1, {"Brookhaven"}, 4}};
  for (const Case& c : cases) {
    city->placeKind = c.kind;
    gEditorMode = c.editor;
    AtCell(6, 2, 1);
    DiscardDrawQueue();
    DrawCellObjects();
    EXPECT_EQ(Entries(OBJECT_CITY).size(), c.markers) << "kind " << int(c.kind) << " editor " << c.editor;
    EXPECT_EQ(Labels(), c.labels) << "kind " << int(c.kind) << " editor " << c.editor;
    for (i32 i = 0; i < gDrawQueueCount; ++i) {
      if (gDrawQueue[i].kind != DRAW_QUEUE_IMAGE) {
        EXPECT_EQ(gDrawQueue[i].textColour, c.colour);
      }
    }
  }
}

// A small block of the map with two cars, a building, a catenary mast and a
// bridge arch, queued by the real cell passes in the walk's order and painted
// as solid sprites of unique colours over one another. Worked by hand for
// rotation 0 (walk d = 4: (1,3), (2,2), (3,1); keys: car M 0x4003FDBF, car K
// 0x4002FDBF, mast and arch behind 0xFEFFFFFF, building 0):
//   queued:    mast T(1,3), car M(1,3), car K(2,2), arch A(3,1), building H(3,1)
//   key sort:  K meets the arch within two cells and is moved behind it:
//              T, M, A, K, H (M lies four cells from the arch and stays)
//   movers:    H finds K at its own depth and goes behind it: T, M, A, H, K
// so the car in front covers the building, the building covers the arch and
// the car behind the mast covers the mast.
TEST_F(MapObjectsTest, SolidSpritesOfABlockOverlapInTheOrderOfBothSorts) {
  gMapDetail.vehiclesOn = gMapDetail.buildingsOn = gMapDetail.mastsOn = gMapDetail.depthSort = 1;
  const i32 trainK = AddTrain(), trainM = AddTrain();
  ASSERT_EQ(trainK, 1);
  TrainCar* k = AddCar(trainK, 2, 2, 32, 32);
  TrainCar* m = AddCar(trainM, 1, 3, 32, 32);
  auto piece = [](i32 x, i32 y, u8 flags) {
    TrackPiece p = {};
    p.laidBits = 0x11;
    p.flags = flags;
    p.owner = 1;
    GetMapCell(x, y)->trackPiece = static_cast<u16>(gTrackPiecePool->Add(&p));
    return GetCellTrackPiece(GetMapCell(x, y));
  };
  piece(1, 3, TRACK_CATENARY)->catenaryAxis = 0;  // behind the rails in rotation 0
  piece(3, 1, 0);
  GetMapCell(3, 1)->cover |= COVER_BRIDGE;
  const i32 hid = gBuildingPool->Add(nullptr);
  Building* h = GetBuilding(hid);
  h->id = static_cast<u16>(hid);
  h->type = 25;  // a house
  h->kind = gBuildingTypes[25].kind;
  for (i32 r = 0; r < 4; ++r) h->depthX[r] = 3, h->depthY[r] = 1;
  LoadBuildingImages(h);
  AddCellObject(GetMapCell(3, 1), CELL_OBJECT_BUILDING, static_cast<u32>(hid));

  DiscardDrawQueue();
  WalkCellDiagonals(0, 0, 7, 7, 0, [&](i32 x, i32 y) {
    AtCell(x, y, 0);
    const MapCell& cell = *GetMapCell(x, y);
    if (cell.trackPiece) DrawTrackMasts();
    if ((cell.ground & GROUND_RIVER_CROSSING) || (cell.cover & COVER_BRIDGE)) DrawBridge();
    if (cell.occupants) DrawCellObjects();
  });
  // What each entry is, by kind and object (masts and arches name no object).
  auto name = [&](const DrawQueueEntry& e) -> char {
    if (e.objectKind == OBJECT_MAST) return 'T';
    if (e.objectKind == OBJECT_BARRIER) return 'A';
    if (e.objectKind == OBJECT_BUILDING) return 'H';
    if (e.objectKind == OBJECT_TRAIN_CAR) return e.objectId == k->id ? 'K' : e.objectId == m->id ? 'M' : '?';
    return '?';
  };
  std::string queued;
  for (i32 i = 0; i < gDrawQueueCount; ++i) queued += name(gDrawQueue[i]);
  ASSERT_EQ(queued, "TMKAH");
  EXPECT_EQ(gDrawQueue[1].depthKey, 0x4003FDBFu);
  EXPECT_EQ(gDrawQueue[2].depthKey, 0x4002FDBFu);

  // Solid sprites, one colour each, every one overlapping the next two.
  PaletteSet* set = AcquirePaletteSet("PALT0001.PAL");
  std::vector<ImageFrameSource> frames;
  for (i32 i = 0; i < 5; ++i) {
    std::vector<u8> texels(12 * 12, static_cast<u8>(40 + 37 * i));
    frames.push_back(MakeRawFrame(texels.data(), 12, 12, 0, 0, false));
  }
  raster_test::TextureBank solid(frames, set);
  Surface target{};
  InitSurface(&target, SURF_RAW, 64, 48, 0);
  u16* px = static_cast<u16*>(target.pixels);
  std::fill(px, px + 64 * 48, 0);
  const std::string letters = "TMKAH";
  for (i32 i = 0; i < gDrawQueueCount; ++i) {
    DrawQueueEntry& e = gDrawQueue[i];
    const i32 n = static_cast<i32>(letters.find(name(e)));
    e.bank = solid.bank;
    e.entryIndex = static_cast<u8>(n);
    e.screenX = static_cast<i16>(4 + 5 * n), e.screenY = static_cast<i16>(4 + 4 * n);
    e.hasShadow = 0, e.layerFlags = 0, e.paletteSlot = 16;
  }
  PaintInto(&target);
  FlushDrawQueue();
  // The colour each sprite paints alone, then the top one over every covered pixel.
  std::vector<u16> alone;
  for (i32 n = 0; n < 5; ++n) {
    std::vector<u16> one(64 * 48, 0);
    Surface single = target;
    single.pixels = one.data();
    PaintInto(&single);
    QueueMapDrawing(DRAW_QUEUE_IMAGE, nullptr, nullptr, 0, n, 0, 0, 0, 0, 16, solid.bank, 0, 0, 0, 0, 0, 0, 0, 253);
    FlushDrawQueue();
    alone.push_back(one[5 * 64 + 5]);
  }
  gRasterState.targetSurface = nullptr;
  for (i32 a = 0; a < 5; ++a)
    for (i32 b = a + 1; b < 5; ++b) ASSERT_NE(alone[a], alone[b]);
  const std::string order = "TMAHK";  // worked by hand above
  i32 checked = 0;
  for (i32 y = 0; y < 48; ++y)
    for (i32 x = 0; x < 64; ++x) {
      char top = 0;
      for (char c : order) {
        const i32 n = static_cast<i32>(letters.find(c));
        if (x >= 4 + 5 * n && x < 16 + 5 * n && y >= 4 + 4 * n && y < 16 + 4 * n) top = c;
      }
      if (!top) continue;
      ++checked;
      ASSERT_EQ(px[y * 64 + x], alone[letters.find(top)]) << "at " << x << "," << y << " " << top << " shows";
    }
  EXPECT_GT(checked, 300);
  FreeSurfacePixels(&target);
  ReleaseResource(set);
}

// A cell whose ground faces away flushes the queue right after its objects:
// its car is painted alone, so it is never sorted against the car of the
// next cell, which it would be on flat ground (the later car's key is larger).
TEST_F(MapObjectsTest, ACellFacingAwayFlushesTheQueueAfterItsObjects) {
  Viewport& view = views.front();  // rotation 0
  for (const bool steep : {true, false}) {
    SCOPED_TRACE(steep ? "facing away" : "flat");
    SetHeights([&](i32 vx, i32 vy) {
      if (!steep) return 0;
      return vx == 2 && vy == 2 ? 200 : vx == 3 && vy == 3 ? 0 : vx == 4 && vy == 2 ? 150 : 0;
    });
    RefreshAll();
    AddRotationDirtyCells(0, 0, 7, 7, 0);
    i32 px, py;
    ProjectVertex(0, 4, 4, 0, &px, &py);
    view.originX = px - 160, view.originY = py - 120;
    AddViewportDirtyCells(&view, 0, 0, 7, 7);
    Surface target{};
    InitSurface(&target, SURF_RAW, 320, 240, 0);
    DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);  // the caches and the mask
    // The first cell of the walk whose ground faces away, or (2, 2) on flat ground.
    i32 fx = 2, fy = 2;
    if (steep) {
      fx = -1;
      const auto* g = static_cast<const CellGradient*>(gCellGradientCache[0]);
      WalkCellDiagonals(0, 0, 6, 7, 0, [&](i32 x, i32 y) {
        const CellGradient cell = g[x + y * 8];
        if (fx < 0 && (cell.flags & CELL_GRADIENT_SKIP) && (view.visibleMask[x + y * 8] & VIS_GROUND)) fx = x, fy = y;
      });
      ASSERT_GE(fx, 0) << "no cell faces away";
    }
    TrainCar* behind = AddCar(AddTrain(), fx, fy, 32, 32);
    TrainCar* front = AddCar(AddTrain(), fx + 1, fy, 2, 32);
    behind->lane = 2, behind->entryDir = 1;  // no lane bits
    front->lane = 1, front->entryDir = 1;    // bit 31
    ASSERT_GT(GetCarDepthKey(front, 0), GetCarDepthKey(behind, 0));
    const DrawQueueCounters before = gDrawQueueCounters;
    DrawViewport(&view, &target, 0, 0, 0, 0, 9999, 9999);
    const u64 images = gDrawQueueCounters.drawImageCalls - before.drawImageCalls;
    EXPECT_GE(images, 2u) << "both cars are painted";
    EXPECT_EQ(gDrawQueueCounters.sortSwaps - before.sortSwaps, steep ? 0u : 1u);
    for (TrainCar* car : {behind, front}) RemoveCellObject(GetMapCell(car->cellX, car->cellY), CELL_OBJECT_CAR,
                                                           static_cast<u32>(car->id));
    FreeSurfacePixels(&target);
  }
}

// What a moving car changes on the screen lies inside the area the two
// measuring passes of moving objects report, before and after the move.
TEST_F(MapObjectsTest, PixelsThatDifferAfterASpriteMovesLieInsideTheMeasuredArea) {
  const i32 train = AddTrain();
  TrainCar* car = AddCar(train, 4, 4, 40, 20);
  car->heading = 3;
  for (i32 r = 0; r < 4; ++r) {
    SCOPED_TRACE(testing::Message() << "rotation " << r);
    Viewport& view = ViewOn(r, 120);
    const i32 w = view.width, h = view.height;
    Surface before{}, after{}, measured{};
    for (Surface* s : {&before, &after, &measured}) {
      InitSurface(s, SURF_RAW, w, h, 0);
      memset(s->pixels, 0, static_cast<size_t>(w) * h * 2);
    }
    auto draw = [&](Surface* s) { DrawViewport(&view, s, 0, 0, 0, 0, 9999, 9999); };
    auto measure = [&]() {
      gMeasureOnly = gQuickMapRedraw = 1;
      draw(&measured);
      gMeasureOnly = gQuickMapRedraw = 0;
    };
    draw(&before);
    gChangedArea = {10000, 10000, -1, -1};
    measure();
    RemoveCellObject(GetMapCell(car->cellX, car->cellY), CELL_OBJECT_CAR, static_cast<u32>(car->id));
    car->cellX = 5, car->subX = 8, car->subY = 50, car->heading = 5;
    AddCellObject(GetMapCell(5, 4), CELL_OBJECT_CAR, static_cast<u32>(car->id));
    measure();
    const ChangedArea area = gChangedArea;
    draw(&after);
    const auto [differ, outside] = Differing(before, after, area);
    EXPECT_GT(differ, 0) << "the car moved on the screen";
    EXPECT_EQ(outside, 0);
    const u16* m = static_cast<const u16*>(measured.pixels);
    EXPECT_EQ(std::count(m, m + w * h, 0), w * h) << "measuring draws nothing";
    for (Surface* s : {&before, &after, &measured}) FreeSurfacePixels(s);
    // Back where it started for the next rotation.
    RemoveCellObject(GetMapCell(car->cellX, car->cellY), CELL_OBJECT_CAR, static_cast<u32>(car->id));
    car->cellX = 4, car->subX = 40, car->subY = 20, car->heading = 3;
    AddCellObject(GetMapCell(4, 4), CELL_OBJECT_CAR, static_cast<u32>(car->id));
  }
}

}  // namespace

// Buildings and their animated parts are drawn at the map's tick moved by
// their place and id, so that neighbours animate out of step: the animation
// pass must compare each one's frames at its own pair of ticks. Several
// buildings with parts (each a different step out of phase), the map's tick
// run on one at a time; whatever the next tick changes lies inside what the
// two measuring passes found.
TEST_F(MapObjectsTest, WhatTheNextMapTickChangesOfBuildingsLiesInsideTheMeasuredArea) {
  gMapDetail = MapDetailSwitches{};
  i32 type = -1;
  for (i32 t = 0; t < kBuildingTypeCount && type < 0; ++t) {
    if (gBuildingTypes[t].animRowCount > 0 && gBuildingTypes[t].portOrientation == 0) type = t;
  }
  ASSERT_GE(type, 0) << "no building type has animated parts";
  const std::pair<i32, i32> cells[] = {{2, 5}, {3, 4}, {4, 3}, {5, 2}, {3, 3}, {4, 4}, {5, 5}, {2, 2}};
  for (auto [x, y] : cells) {
    const i32 id = gBuildingPool->Add(nullptr);
    Building* b = GetBuilding(id);
    b->id = static_cast<u16>(id);
    b->type = static_cast<u8>(type);
    b->kind = gBuildingTypes[type].kind;
    b->mainX = static_cast<u16>(x), b->mainY = static_cast<u16>(y);
    for (i32 r = 0; r < 4; ++r) b->depthX[r] = static_cast<u16>(x), b->depthY[r] = static_cast<u16>(y);
    LoadBuildingImages(b);
    AddCellObject(GetMapCell(x, y), CELL_OBJECT_BUILDING, static_cast<u32>(id));
  }
  for (i32 r = 0; r < 4; ++r) {
    SCOPED_TRACE(testing::Message() << "rotation " << r);
    Viewport& view = ViewOn(r, 160);
    const i32 w = view.width, h = view.height;
    Surface before{}, after{}, measured{};
    for (Surface* s : {&before, &after, &measured}) InitSurface(s, SURF_RAW, w, h, 0);
    auto draw = [&](Surface* s, i32 tick) {
      memset(s->pixels, 0, static_cast<size_t>(w) * h * 2);
      gMapAnimTick = tick;
      DrawViewport(&view, s, 0, 0, 0, 0, 9999, 9999);
    };
    i32 changedTicks = 0, outside = 0;
    for (i32 tick = 0; tick < 24; ++tick) {
      draw(&before, tick);
      // The frame step's two passes: what the old tick shows that the new
      // one changes, then what the new one shows that changed.
      gMeasureOnly = gAnimationPass = 1;
      gChangedArea = {10000, 10000, -1, -1};
      gMapAnimTick = tick, gPrevMapAnimTick = tick + 1;
      DrawViewport(&view, &measured, 0, 0, 0, 0, 9999, 9999);
      gMapAnimTick = tick + 1, gPrevMapAnimTick = tick;
      DrawViewport(&view, &measured, 0, 0, 0, 0, 9999, 9999);
      gMeasureOnly = gAnimationPass = 0;
      gPrevMapAnimTick = 0;
      const ChangedArea area = gChangedArea;
      draw(&after, tick + 1);
      const auto [differ, unmeasured] = Differing(before, after, area);
      changedTicks += differ > 0;
      outside += unmeasured;
    }
    EXPECT_GT(changedTicks, 12) << "the parts animate";
    EXPECT_EQ(outside, 0) << "pixels of a changed frame were left unmeasured";
    for (Surface* s : {&before, &after, &measured}) FreeSurfacePixels(s);
  }
  gMapAnimTick = gPrevMapAnimTick = 0;
}
