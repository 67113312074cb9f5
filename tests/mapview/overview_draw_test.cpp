// Overview maps on a world made through CreateWorld and a 16-bit screen:
// the pixel-to-cell mapping, the dither, track blocks and their colours,
// cities, the limits of a repaint, and pointing at stations and track.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <vector>

#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "gui/gui_fixture.h"
#include "gui/overview_map.h"
#include "input_event.h"
#include "mapview/overview_draw.h"
#include "mapview/terrain_cache.h"
#include "mapview/viewport.h"
#include "gui/gui_hooks.h"
#include "gui/map_view.h"
#include "world/world_engine.h"
#include "sim/station.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "support/map_world.h"
#include "world/city.h"
#include "world/colour_tables.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

using namespace mapworld;

enum : i32 { LOCAL = 1, OTHER = 2, SCALE_1 = 65536, SCALE_2_5 = 163840, SCALE_0_3 = 19660 };

class OverviewDrawTest : public guitest::GuiTest {
 protected:
  void SetUp() override {
    guitest::GuiTest::SetUp();
    // The world comes before the toolkit, so that no screen of the game holds a view of its own.
    ASSERT_TRUE(CreateMapWorld(20, 20));
    Start(0);
    savedVariants = gTerrainColourVariants;
    // Each entry is its own index: a pixel tells class, shade and variant.
    u16* table = static_cast<u16*>(malloc(TERRAIN_CLASS_COUNT * 1024 * sizeof(u16)));
    for (i32 i = 0; i < TERRAIN_CLASS_COUNT * 1024; ++i) table[i] = static_cast<u16>(i);
    gTerrainColourVariants = table;
    InitFixedColours();
    gLocalCompanyId = LOCAL;
    gInputFlags = 0;
  }
  void TearDown() override {
    free(gTerrainColourVariants);
    gTerrainColourVariants = savedVariants;
    gOverviewHover = {0, -1, -1};
    gScenarioSettings.travelledTrackRule = 0;
    gInputFlags = 0;
    CloseAll();
    DestroyMapWorld();
    guitest::GuiTest::TearDown();
  }
  // Cell (x, y) shows class y (mod 19) and its top-left corner shade x (mod 32).
  void MarkCells() {
    for (i32 y = 0; y < gMapHeight; ++y)
      for (i32 x = 0; x < gMapWidth; ++x) {
        const i32 tile = gTerrainClasses[y % TERRAIN_CLASS_COUNT].firstPlainTile;
        CellAt(x, y).terrain = static_cast<u16>(tile << TERRAIN_TILE_SHIFT);
        gHeightGrid[x + y * gVertexWidth].shade = static_cast<u8>(x % 32);
      }
  }
  u16 Pixel(i32 x, i32 y) { return static_cast<u16*>(gScreen.pixels)[x + y * gScreen.width]; }
  void Fill(u16 value) {
    u16* p = static_cast<u16*>(gScreen.pixels);
    for (i32 i = 0; i < gScreen.width * gScreen.height; ++i) p[i] = value;
  }
  void Area(i32 l, i32 t, i32 r, i32 b) { gChangedArea = ChangedArea{l, t, r, b}; }
  void Track(i32 x, i32 y, i32 owner, u8 flags = 0) {
    TrackPiece piece{};
    piece.laidBits = 0x11;
    piece.owner = static_cast<u8>(owner);
    piece.flags = flags;
    CellAt(x, y).trackPiece = static_cast<u16>(gTrackPiecePool->Add(&piece));
  }
  i32 AddStation(i32 x, i32 y, i32 owner, const char* name) {
    Station s{};
    const i32 id = gStationPool->PeekAddId();
    s.id = id;
    s.x = x;
    s.y = y;
    s.owner = owner;
    strncpy(s.name, name, sizeof s.name - 1);
    EXPECT_EQ(gStationPool->Add(&s), id);
    return id;
  }
  // The train detail overview: a control of size x size at (x, y), showing the map from (0, 0).
  OverviewMap* Overview(i32 id, i32 x, i32 y, i32 size) {
    Window* window = MakeWindow(1, 0, 0, 1024, 768);
    ControlRecord r{};
    r.id = static_cast<i16>(id);
    r.x = static_cast<i16>(x);
    r.y = static_cast<i16>(y);
    r.width = r.height = static_cast<i16>(size);
    r.imageColour = IMAGE_COLOUR_NONE;
    OverviewMapLayout layout{};
    layout.head = r;
    auto* control = new OverviewMap(layout, ControlTexts{});
    window->AddControl(control);
    control->ComputeScale();
    return control;
  }
  // The 9 x 9 pixels at (x, y), row by row.
  std::vector<u16> Block(i32 x, i32 y) {
    std::vector<u16> block;
    for (i32 j = 0; j < 9; ++j)
      for (i32 i = 0; i < 9; ++i) block.push_back(Pixel(x + i, y + j));
    return block;
  }
  // A frame of "statnsym.imb" drawn alone: its 9 x 9 pixels from its corner
  // (the small frames differ by a stop's figure, not in one pixel).
  std::vector<u16> FrameLook(i32 frame) {
    ImageEntry* entry = gSharedBanks[BANK_STATION_SYMBOLS]->GetEntry(frame);
    EXPECT_NE(entry, nullptr);
    Fill(0x1234);
    Area(0, 0, 1023, 767);
    DrawImage(entry, &gScreen, 0, 0, 1, 0, 0, 20, 20, 16, 0, LAYER_BASE | LAYER_TOP, ALPHA_NONE);
    return Block(0, 0);
  }
  void* savedVariants = nullptr;
};

// The variant of pixel column px in the row whose dither word starts at w0 (column 0).
i32 Variant(i32 w0, i32 px) { return static_cast<i32>((static_cast<u32>(w0) - 25u * static_cast<u32>(px)) & 31); }

TEST_F(OverviewDrawTest, PixelsMapToCellsByTheScale) {
  MarkCells();
  struct Case {
    i32 scale;
    i32 cells[9];  // the cell of pixel offsets 0..8
  } cases[] = {
      {SCALE_0_3, {0, 3, 6, 10, 13, 16, -1, -1, -1}},  // 19 and beyond lie off the 20-cell map
      {SCALE_1, {0, 1, 2, 3, 4, 5, 6, 7, 8}},
      {SCALE_2_5, {0, 0, 0, 1, 1, 1, 2, 2, 3}},
  };
  const i32 x1 = 100, y1 = 50;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.scale);
    Area(x1, y1, x1 + 8, y1 + 8);
    DrawOverviewTerrain(&gScreen, x1, y1, x1 + 300, y1 + 300, 0, 0, c.scale, c.scale);
    const i32 w0 = 379 + 125;  // row 50: (50 x 5719271) mod 663 = 379
    for (i32 d = 0; d <= 8; ++d) {
      const i32 cell = c.cells[d];
      if (cell < 0) {
        EXPECT_EQ(Pixel(x1 + d, y1), 0);
        continue;
      }
      EXPECT_EQ(Pixel(x1 + d, y1), 0 * 1024 + cell * 32 + Variant(w0, x1 + d)) << "column " << d;
      EXPECT_EQ(Pixel(x1, y1 + d) / 1024, cell % TERRAIN_CLASS_COUNT) << "row " << d;
    }
  }
}

TEST_F(OverviewDrawTest, CellsOutsideAnOblongMapTakeTheOutsideColour) {
  ASSERT_TRUE(CreateMapWorld(20, 10));
  MarkCells();
  OverviewMap* control = Overview(269, 200, 100, 100);  // 5 x 5 pixels a cell, the map 5 cells down
  ASSERT_EQ(control->areaTop, -5.0f);
  Area(200, 100, 299, 199);
  Fill(0x1234);
  DrawOverviewMap(269, -1, 0, -1, 200, 100, 100, 100, 0);
  // Rows step by 13107 / 65536 cell from cell -5: row 26 reaches cell 0, row 31 cell 1, row 76 cell 10.
  EXPECT_EQ(Pixel(250, 100), 0);
  EXPECT_EQ(Pixel(250, 125), 0);
  EXPECT_EQ(Pixel(250, 126) / 1024, 0);
  EXPECT_NE(Pixel(250, 126), 0);
  EXPECT_EQ(Pixel(250, 130) / 1024, 0);
  EXPECT_EQ(Pixel(250, 131) / 1024, 1);
  EXPECT_EQ(Pixel(250, 175) / 1024, 9);
  EXPECT_EQ(Pixel(250, 176), 0);
}

TEST_F(OverviewDrawTest, DitherFollowsTheRowAndWrapsFromRow376) {
  // w of column 0 by row: ((row x 5719271) wrapped to 32 bits, mod max(713 - row, 1)) + 125.
  struct Case {
    i32 row, w0;
  } cases[] = {{0, 125}, {1, 612}, {2, 810}, {375, 140}, {376, -207}, {377, -52}, {500, -73}, {712, 125}, {767, 125}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.row);
    for (i32 first : {0, 7}) {
      Area(first, c.row, first + 40, c.row);
      DrawOverviewTerrain(&gScreen, 0, c.row, 1023, c.row, 0, 0, 25 * SCALE_1, 25 * SCALE_1);
      for (i32 px = first; px <= first + 40; ++px) EXPECT_EQ(Pixel(px, c.row) & 31, Variant(c.w0, px)) << px;
    }
  }
}

TEST_F(OverviewDrawTest, TrackBlocksByScaleAndNeverTheOuterRing) {
  Track(4, 6, LOCAL);
  Track(0, 6, LOCAL);   // outer column
  Track(19, 7, LOCAL);  // outer column
  Track(5, 0, LOCAL);   // outer row
  const u16 black = RgbToPixel(0, 0, 0);
  const i32 x1 = 300, y1 = 300;
  Area(x1, y1, x1 + 99, y1 + 99);

  Fill(0x1234);
  DrawOverviewTrack(&gScreen, x1, y1, x1 + 99, y1 + 99, 0, 0, SCALE_1, SCALE_1, 0);
  i32 drawn = 0;
  for (i32 y = y1; y < y1 + 100; ++y)
    for (i32 x = x1; x < x1 + 100; ++x) drawn += Pixel(x, y) != 0x1234;
  EXPECT_EQ(drawn, 1);
  EXPECT_EQ(Pixel(x1 + 4, y1 + 6), black);

  // At 2.5 a 3 x 3 block: left = x1 + 1 + trunc(4 x 2.5), top = y1 + 1 + trunc(6 x 2.5).
  Fill(0x1234);
  DrawOverviewTrack(&gScreen, x1, y1, x1 + 99, y1 + 99, 0, 0, SCALE_2_5, SCALE_2_5, 0);
  drawn = 0;
  for (i32 y = y1; y < y1 + 100; ++y)
    for (i32 x = x1; x < x1 + 100; ++x) drawn += Pixel(x, y) != 0x1234;
  EXPECT_EQ(drawn, 9);
  for (i32 dy = 0; dy < 3; ++dy)
    for (i32 dx = 0; dx < 3; ++dx) EXPECT_EQ(Pixel(x1 + 11 + dx, y1 + 16 + dy), black);

  // An origin of 2 cells moves it by trunc(2 x 2.5) = 5 pixels.
  Fill(0x1234);
  DrawOverviewTrack(&gScreen, x1, y1, x1 + 99, y1 + 99, 2, 2, SCALE_2_5, SCALE_2_5, 0);
  EXPECT_EQ(Pixel(x1 + 6, y1 + 11), black);
  EXPECT_EQ(Pixel(x1 + 8, y1 + 13), black);
  EXPECT_EQ(Pixel(x1 + 9, y1 + 13), 0x1234);
}

TEST_F(OverviewDrawTest, TrackColoursByOwnerElectrificationAndUse) {
  struct Case {
    i32 owner;
    u8 flags;
    u8 travelledRule;
    i32 r, g, b;
  } cases[] = {
      {LOCAL, 0, 0, 0, 0, 0},
      {OTHER, 0, 0, 31, 0, 0},
      {LOCAL, TRACK_ELECTRIC, 0, 16, 0, 0},
      {OTHER, TRACK_ELECTRIC, 0, 31, 16, 16},
      {LOCAL, TRACK_TRAVELLED, 1, 31, 16, 16},
      {LOCAL, TRACK_TRAVELLED, 0, 0, 0, 0},
  };
  i32 x = 1;
  for (const Case& c : cases) {
    Track(x, 1, c.owner, c.flags);
    gScenarioSettings.travelledTrackRule = c.travelledRule;
    Area(0, 0, 50, 50);
    DrawOverviewTrack(&gScreen, 0, 0, 50, 50, 0, 0, SCALE_1, SCALE_1, 0);
    EXPECT_EQ(Pixel(x, 1), RgbToPixel(c.r, c.g, c.b)) << "case " << x;
    ++x;
  }
  // Without track: river, then road; with territory marks only the marks.
  CellAt(2, 3).terrain |= TERRAIN_RIVER;
  CellAt(2, 3).cover |= COVER_ROAD;
  CellAt(3, 3).cover |= COVER_ROAD;
  Fill(0x1234);
  DrawOverviewTrack(&gScreen, 0, 0, 50, 50, 0, 0, SCALE_1, SCALE_1, 0);
  EXPECT_EQ(Pixel(2, 3), RgbToPixel(4, 10, 12));
  EXPECT_EQ(Pixel(3, 3), RgbToPixel(9, 9, 10));
  Fill(0x1234);
  DrawOverviewTrack(&gScreen, 0, 0, 50, 50, 0, 0, SCALE_1, SCALE_1, 1);
  EXPECT_EQ(Pixel(2, 3), 0x1234);
}

TEST_F(OverviewDrawTest, ARepaintWritesOnlyItsChangedArea) {
  MarkCells();
  Track(5, 5, LOCAL);
  ASSERT_NE(CreateCity(10, 10), 0);
  OverviewMap* control = Overview(269, 100, 100, 200);  // 10 pixels a cell
  control->drawCallback = DrawOverviewMap;
  Fill(0x1234);
  Area(150, 150, 160, 158);  // cell (5, 5) and a little more
  control->Draw();
  for (i32 y = 90; y < 320; ++y)
    for (i32 x = 90; x < 320; ++x) {
      const bool inside = x >= 150 && x <= 160 && y >= 150 && y <= 158;
      if (!inside) ASSERT_EQ(Pixel(x, y), 0x1234) << x << "," << y;
      else ASSERT_NE(Pixel(x, y), 0x1234) << x << "," << y;
    }
  EXPECT_EQ(Pixel(155, 155), RgbToPixel(0, 0, 0));
}

TEST_F(OverviewDrawTest, ACityPlusIsDrawnWithinTheChangedAreaWidenedByOne) {
  ASSERT_NE(CreateCity(10, 10), 0);
  Overview(269, 100, 100, 200);  // the city's point: (200, 200)
  const u16 grey = RgbToPixel(26, 26, 26);
  Fill(0x1234);
  Area(201, 190, 210, 210);  // the point lies one pixel outside: its right arm is drawn
  DrawOverviewCities(269);
  EXPECT_EQ(Pixel(201, 200), grey);
  EXPECT_EQ(Pixel(200, 200), 0x1234);
  Fill(0x1234);
  Area(202, 190, 210, 210);  // two pixels outside: nothing
  DrawOverviewCities(269);
  EXPECT_EQ(Pixel(202, 200), 0x1234);
  EXPECT_EQ(Pixel(201, 200), 0x1234);
}

TEST_F(OverviewDrawTest, NoScaleDrawsAndPicksNothing) {
  Track(5, 5, LOCAL);
  Fill(0x1234);
  Area(0, 0, 100, 100);
  DrawOverviewTerrain(&gScreen, 0, 0, 100, 100, 0, 0, 0, 0);
  DrawOverviewTrack(&gScreen, 0, 0, 100, 100, 0, 0, -5, SCALE_1, 0);
  EXPECT_EQ(Pixel(5, 5), 0x1234);
  DestroyMapWorld();
  Overview(OVERVIEW_TRAIN_DETAIL_ID, 0, 0, 100);
  const OverviewObject none = FindOverviewObject(OVERVIEW_TRAIN_DETAIL_ID, 50, 50);
  EXPECT_EQ(none.object, 0);
}

TEST_F(OverviewDrawTest, PointingFindsStationsThenTheNearestTrackCell) {
  ASSERT_NE(AcquireSharedImageBank(BANK_STATION_SYMBOLS), nullptr);
  Overview(OVERVIEW_TRAIN_DETAIL_ID, 100, 100, 200);  // 10 pixels a cell
  // Track one cell from cell (8, 8) twice: the one in the earlier row wins.
  Track(9, 8, LOCAL);
  Track(8, 7, LOCAL);
  Track(14, 14, LOCAL);
  OverviewObject o = FindOverviewObject(OVERVIEW_TRAIN_DETAIL_ID, 85, 85);
  EXPECT_EQ(o.object, OVERVIEW_TRACK_POINT);
  EXPECT_EQ(o.x, 8);
  EXPECT_EQ(o.y, 7);
  // Beyond t = 16 / 10 = 1 cell: nothing.
  o = FindOverviewObject(OVERVIEW_TRAIN_DETAIL_ID, 125, 25);
  EXPECT_EQ(o.object, 0);

  // A station whose marker centre lies within 20 pixels wins, unless Ctrl is held.
  const i32 station = AddStation(8, 9, OTHER, "Hill End");
  o = FindOverviewObject(OVERVIEW_TRAIN_DETAIL_ID, 85, 85);
  EXPECT_EQ(o.object, station);
  EXPECT_EQ(o.x, -1);
  gInputFlags = INPUT_CTRL;
  o = FindOverviewObject(OVERVIEW_TRAIN_DETAIL_ID, 85, 85);
  EXPECT_EQ(o.object, OVERVIEW_TRACK_POINT);
  gInputFlags = 0;
  ReleaseSharedImageBank(BANK_STATION_SYMBOLS);
}

TEST_F(OverviewDrawTest, HoverStoresThePointedObjectAndRepaintsOnlyOnChange) {
  ASSERT_NE(AcquireSharedImageBank(BANK_STATION_SYMBOLS), nullptr);
  OverviewMap* control = Overview(OVERVIEW_TRAIN_DETAIL_ID, 100, 100, 200);
  const i32 station = AddStation(8, 9, LOCAL, "Hill End");
  Track(3, 3, LOCAL);
  gRedrawPending[0] = 0;
  HoverOverviewMap(OVERVIEW_TRAIN_DETAIL_ID, 85, 95);
  EXPECT_EQ(gOverviewHover.object, station);
  EXPECT_EQ(control->pointedId, station);
  EXPECT_EQ(gRedrawPending[0], 1);
  gRedrawPending[0] = 0;
  HoverOverviewMap(OVERVIEW_TRAIN_DETAIL_ID, 86, 95);  // the same station again
  EXPECT_EQ(gRedrawPending[0], 0);
  HoverOverviewMap(OVERVIEW_TRAIN_DETAIL_ID, 35, 35);
  EXPECT_EQ(gOverviewHover.object, OVERVIEW_TRACK_POINT);
  EXPECT_EQ(control->pointedId, OVERVIEW_TRACK_POINT);
  EXPECT_EQ(control->pointedX, 3);
  EXPECT_EQ(control->pointedY, 3);
  HoverOverviewMap(OVERVIEW_TRAIN_DETAIL_ID, 190, 190);
  EXPECT_EQ(control->pointedId, -1);
  ReleaseSharedImageBank(BANK_STATION_SYMBOLS);
}

TEST_F(OverviewDrawTest, LabelsGoWhereTheyFitFirst) {
  // A 9 x 9 marker at (100, 100) in the control (0, 0)-(299, 299); a 40 x 10 label.
  const OverviewRect below{84, 112, 40, 10}, above{84, 87, 40, 10}, right{112, 99, 40, 10}, left{57, 99, 40, 10};
  struct Case {
    const char* what;
    i32 x1, y1, x2, y2;
    std::vector<OverviewRect> avoided;
    OverviewRect expected;
  } cases[] = {
      {"clear below", 0, 0, 299, 299, {}, below},
      {"below taken", 0, 0, 299, 299, {{100, 115, 5, 5}}, above},
      {"below and above taken", 0, 0, 299, 299, {{100, 115, 5, 5}, {100, 90, 5, 5}}, right},
      {"only left clear", 0, 0, 299, 299, {{100, 115, 5, 5}, {100, 90, 5, 5}, {130, 100, 5, 5}}, left},
      {"nothing clear: the first inside", 0, 0, 299, 299, {{0, 0, 300, 300}}, below},
      {"nothing clear, below outside", 0, 0, 299, 120, {{0, 0, 300, 300}}, above},
      {"nothing inside: below", 95, 95, 115, 115, {}, below},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const OverviewRect r = PlaceOverviewLabel(100, 100, 9, 9, 40, 10, c.x1, c.y1, c.x2, c.y2, c.avoided);
    EXPECT_EQ(r.x, c.expected.x);
    EXPECT_EQ(r.y, c.expected.y);
    EXPECT_EQ(r.width, 40);
    EXPECT_EQ(r.height, 10);
  }
}

TEST_F(OverviewDrawTest, StationMarkersShowOwnerHoverAndStops) {
  ASSERT_NE(AcquireSharedImageBank(BANK_STATION_SYMBOLS), nullptr);
  Overview(OVERVIEW_TRAIN_DETAIL_ID, 100, 100, 200);  // 10 pixels a cell
  const i32 own = AddStation(2, 2, LOCAL, "Ash");
  const i32 other = AddStation(6, 2, OTHER, "Birch");
  const i32 special = AddStation(10, 2, OTHER, "Cedar");
  GetStation(special)->marked = 1;
  const i32 stops = AddStation(14, 2, LOCAL, "Dale");
  Train t{};
  const i32 trainId = gTrainPool->PeekAddId();
  t.id = trainId;
  ASSERT_EQ(gTrainPool->Add(&t), trainId);
  Train* train = GetTrain(trainId);
  // Stops 0..2 at Dale, Ash, Dale: Dale's last stop is 2, Ash's 1.
  ASSERT_EQ(InsertStop(train, 0, nullptr, stops, 0, 0, 0), 1);
  ASSERT_EQ(InsertStop(train, 1, nullptr, own, 0, 0, 0), 1);
  ASSERT_EQ(InsertStop(train, 2, nullptr, stops, 0, 0, 0), 1);
  gScenarioSettings.specialDeliveryRule = 1;
  gOverviewHover = {other, -1, -1};
  struct Case {
    i32 cellX, frame;
  } cases[] = {{2, 0 + 2}, {6, 22 + 11}, {10, 44}, {14, 0 + 3}};
  std::vector<std::vector<u16>> expected;
  for (const Case& c : cases) expected.push_back(FrameLook(c.frame));
  Fill(0x1234);
  Area(100, 100, 299, 299);
  DrawOverviewMarkers(100, 100, 299, 299, 0, 0, SCALE_1 * 10, SCALE_1 * 10, 0, trainId);
  for (size_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(cases[i].frame);
    // The marker's corner: 100 + (x + 0.5) x 10 - 4; its centre 4 further.
    const i32 centreX = 100 + cases[i].cellX * 10 + 5, centreY = 100 + 25;
    EXPECT_EQ(Block(centreX - 4, centreY - 4), expected[i]);
    EXPECT_NE(expected[i][40], 0x1234);
  }
  EXPECT_NE(expected[0], FrameLook(0));
  gScenarioSettings.specialDeliveryRule = 0;
  SetTrainStops(trainId, nullptr, 0);
  ReleaseSharedImageBank(BANK_STATION_SYMBOLS);
}

TEST_F(OverviewDrawTest, DragImageHoldsMarkerAndLabelAtTheirOffsets) {
  ASSERT_NE(AcquireSharedImageBank(BANK_STATION_SYMBOLS), nullptr);
  Font* font = AcquireFont(2);
  ASSERT_NE(font, nullptr);
  Font* savedFont = gUseFonts[1];
  gUseFonts[1] = font;
  OverviewMap* control = Overview(OVERVIEW_TRAIN_DETAIL_ID, 100, 100, 200);
  control->customDrawCallback = DrawOverviewDragImage;
  const i32 station = AddStation(8, 9, OTHER, "Hill End");
  DragOverviewObject(OVERVIEW_TRAIN_DETAIL_ID, 85, 95);
  const OverviewRect m = gOverviewPick.dragMarker, l = gOverviewPick.dragLabel;
  EXPECT_EQ(gOverviewPick.dragObject, station);
  EXPECT_EQ(m.width, 9);
  EXPECT_EQ(m.height, 9);
  EXPECT_GT(l.width, 0);
  // The label goes below the marker, centred: the image's corner is the label's x and the marker's y.
  EXPECT_EQ(m.y, 0);
  EXPECT_EQ(l.y, 9 + 3);
  EXPECT_EQ(l.x, 0);
  EXPECT_EQ(m.x, l.width / 2 - 4);
  ASSERT_NE(gMousePointer, nullptr);
  EXPECT_EQ(gMousePointer->dragMode, 1);
  EXPECT_EQ(gMousePointer->dragValue, station);

  Fill(0x1234);
  Area(0, 0, 1023, 767);
  DrawOverviewDragImage(OVERVIEW_TRAIN_DETAIL_ID, station, 500, 400, 1, 0, 0, 1023, 767);
  const std::vector<u16> foreign = FrameLook(33);
  Fill(0x1234);
  DrawOverviewDragImage(OVERVIEW_TRAIN_DETAIL_ID, station, 500, 400, 1, 0, 0, 1023, 767);
  EXPECT_EQ(Block(500 + m.x, 400 + m.y), foreign);
  i32 ink = 0;
  for (i32 y = 380; y < 460; ++y)
    for (i32 x = 400; x < 700; ++x) {
      if (Pixel(x, y) == 0x1234) continue;
      const bool inMarker = x >= 500 + m.x && x < 500 + m.x + m.width && y >= 400 + m.y && y < 400 + m.y + m.height;
      const bool inLabel = x >= 500 + l.x && x < 500 + l.x + l.width + 2 && y >= 400 + l.y && y < 400 + l.y + l.height;
      EXPECT_TRUE(inMarker || inLabel) << x << "," << y;
      ink += inLabel;
    }
  EXPECT_GT(ink, 0) << "the label is drawn";
  gMousePointer->SetDragImage(0, 0, 0, 0, 0, 0, 0);
  gUseFonts[1] = savedFont;
  ReleaseResource(font);
  ReleaseSharedImageBank(BANK_STATION_SYMBOLS);
}

TEST_F(OverviewDrawTest, TheViewFramesNearEdgeIsThickenedByRotation) {
  const GuiHooks savedHooks = gGuiHooks;
  gGuiHooks.pickCellAtScreen = PickCellAtScreen;
  gGuiHooks.registerViewport = RegisterViewport;
  gGuiHooks.unregisterViewport = UnregisterViewport;
  OverviewMap* overview = Overview(269, 700, 100, 200);
  ControlRecord r{};
  r.id = MAIN_VIEW_CONTROL;
  r.width = 320;
  r.height = 240;
  r.imageColour = IMAGE_COLOUR_NONE;
  auto* mapView = new MapView(r, ControlTexts{});
  windows.back()->AddControl(mapView);
  gMainMapViewId = MAIN_VIEW_CONTROL;
  Viewport* view = &mapView->view;
  view->zoom = 5;
  view->width = 320;
  view->height = 240;
  RegisterViewport(view);
  const u16 white = RgbToPixel(31, 31, 31);
  // The two extra lines start beside the bottom-left corner: above it, right of it, below it, left of it.
  const i32 step[4][2] = {{0, -1}, {1, 0}, {0, 1}, {-1, 0}};
  for (i32 rotation = 0; rotation < 4; ++rotation) {
    SCOPED_TRACE(rotation);
    view->rotation = rotation;
    SetViewportOrigin(view, GetMapExtentLeft(5, rotation) + 40, GetMapExtentTop(5, rotation) + 30);
    i32 x[4], y[4];
    ASSERT_TRUE(overview->GetViewCorners(&x[0], &y[0], &x[1], &y[1], &x[2], &y[2], &x[3], &y[3]));
    Fill(0x1234);
    Area(0, 0, 1023, 767);
    DrawOverviewViewFrame(269);
    EXPECT_EQ(Pixel(x[3], y[3]), white);
    for (i32 k = 1; k <= 2; ++k)
      EXPECT_EQ(Pixel(x[3] + k * step[rotation][0], y[3] + k * step[rotation][1]), white) << k;
  }
  UnregisterViewport(view);
  gMainMapViewId = 0;
  gGuiHooks = savedHooks;
}

TEST_F(OverviewDrawTest, ThePreviewIsTheOverviewsTerrainAndTrackIn555) {
  MarkCells();
  Track(10, 10, LOCAL);
  // 117 / 20 = 5.85 pixels a cell, blocks of 6: cell 10's block starts at 2 + trunc(58.5) = 60.
  std::vector<u16> preview(OVERVIEW_PREVIEW_SIDE * OVERVIEW_PREVIEW_SIDE, 0x1234);
  BuildOverviewPreview(preview.data());
  EXPECT_EQ(preview[60 * 117 + 60], 0);
  EXPECT_EQ(preview[65 * 117 + 65], 0);
  // Elsewhere the terrain pixel of the screen format, packed 5-5-5.
  Area(0, 0, 116, 116);
  DrawOverviewTerrain(&gScreen, 0, 0, 116, 116, 0, 0, 117 * 65536 / 20, 117 * 65536 / 20);
  int r, g, b;
  PixelToRgb(Pixel(30, 40), &r, &g, &b);
  EXPECT_EQ(preview[40 * 117 + 30], (r << 10) | (g << 5) | b);
  EXPECT_NE(preview[40 * 117 + 30], 0);

  // Without the colour tables: zeros.
  void* table = gTerrainColourVariants;
  gTerrainColourVariants = nullptr;
  BuildOverviewPreview(preview.data());
  for (u16 p : preview) ASSERT_EQ(p, 0);
  gTerrainColourVariants = table;
}

// A world loaded or made and saved before any view has drawn it has no
// shades yet: the preview brings them up to date as the display would, so
// it is not drawn in the brightest row. Hills, so that the shades differ.
TEST_F(OverviewDrawTest, ThePreviewShadesAWorldNoViewHasDrawn) {
  for (i32 y = 0; y < gMapHeight; ++y)
    for (i32 x = 0; x < gMapWidth; ++x)
      CellAt(x, y).terrain = static_cast<u16>(gTerrainClasses[0].firstPlainTile << TERRAIN_TILE_SHIFT);
  SetHeights([](i32 vx, i32 vy) { return ((vx * 7 + vy * 3) % 5) * 8; });
  RefreshAll();
  const size_t side = OVERVIEW_PREVIEW_SIDE * OVERVIEW_PREVIEW_SIDE;
  std::vector<u16> shaded(side), unshaded(side), stale(side);
  BuildOverviewPreview(shaded.data());
  auto forgetShades = [] {
    for (i32 i = 0; i < gMapWidth * gMapHeight; ++i) gMapCells[i].shade = 0;
    for (i32 i = 0; i < gVertexWidth * (gMapHeight + 1); ++i) gHeightGrid[i].shade = 0;
  };
  forgetShades();
  BuildOverviewPreview(unshaded.data());
  ASSERT_NE(shaded, unshaded) << "the hills' shades do not show";
  // As a load leaves them: shades cleared, the whole map marked for shading.
  forgetShades();
  AddShadeDirtyCells(0, 0, gMapWidth - 1, gMapHeight - 1);
  BuildOverviewPreview(stale.data());
  EXPECT_EQ(stale, shaded);
  EXPECT_FALSE(gShadeRect.marked);
}

}  // namespace
