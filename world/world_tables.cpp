// Start-up derivation of the constant tables: the fields the sources leave
// empty, the turned point tables, and the numbering of terrain tiles and
// their pictures.
#include "world/world_tables.h"

#include <cstring>

#include "sim/cargo_types.h"
#include "sim/rolling_stock.h"
#include "truncate.h"
#include "world/production_recipes.h"

// Copies constant source rows over the live tables and computes the values the rows lack, so a
// repeat run starts from the sources and does not compound. DeriveWorldTables drives one helper
// per table group. Tile numbering is the involved one: it lays out tile ranges class by class,
// sums where each class's pictures start, then maps tiles to pictures, letting transition tiles
// share pictures. The border and water values are read from that finished map, so they come last.
i32 gTileImageIndex[kTerrainTileCount];
i32 gWaterPictureOffset = 0;
u16 gBorderPictureTable[4 * 192];
u16 gBorderPictureFirst[4];
u16 gBorderPictureLast[4];
u8 gScatterBlockMask[kScatterPointCount];

namespace {

// The position in this list, not the class number, selects the block in the border tables: class
// 17 is block 3, starting at entry 576.
constexpr int kBorderClasses[4] = {9, 10, 11, 17};

void DeriveCargo() {
  memcpy(gCargoTypes, kCargoTypesSource, sizeof gCargoTypes);
  for (int c = 0; c < kCargoTypeCount; ++c) {
    CargoType& row = gCargoTypes[c];
    const i32 rate = row.baseRate;
    // The fraction is dropped: a source rate of 3 gives 4.2, stored as 4. The fresh copy above
    // keeps a second run from scaling it again.
    row.baseRate = TruncateToI32(rate * 1.4);
    // A life of 3 gives 4320. Rows from 44 on keep the lifeMinutes of their source row.
    if (c < 44) row.lifeMinutes = 1440 * row.life;
  }
}

void DeriveVegetation() {
  memcpy(gVegetationTable, kVegetationSource, sizeof gVegetationTable);
  for (VegetationRow& row : gVegetationTable) {
    int sum = 0;
    for (i8 w : row.weight) sum += w;
    // Scales a row's weights to total 10000 whatever their sum: with a sum of 50 the scale is 200,
    // so a weight of 5 counts 1000.
    row.scale = 10000.0f / static_cast<f32>(sum);
  }
}

void DeriveBuildings() {
  memcpy(gBuildingTypes, kBuildingTypesSource, sizeof gBuildingTypes);
  for (BuildingType& type : gBuildingTypes) {
    const FootprintShape shape = DeriveFootprintShape(type.footprint);
    type.width = shape.width;
    type.depth = shape.depth;
    type.mainColumn = shape.mainColumn;
    type.mainRow = shape.mainRow;
    type.animRowCount = 0;
    memset(type.animRows, 0, sizeof type.animRows);
    // Counts and bank pointers are only zeroed, nothing is released, so run this while no type
    // holds loaded banks.
    memset(type.imageRefs, 0, sizeof type.imageRefs);
    memset(type.imageBanks, 0, sizeof type.imageBanks);
  }
  // Inverts the row-to-type link so that a building finds its rows directly, in table order.
  // kNoBuildingType (255) fails the range test and is skipped.
  for (int r = 0; r < kBuildingAnimRowCount; ++r) {
    const u8 t = gBuildingAnimRows[r].buildingType;
    if (t >= kBuildingTypeCount) continue;
    BuildingType& type = gBuildingTypes[t];
    // A fifth row would write past the four slots: ignored (the table check refuses it).
    if (type.animRowCount >= 4) continue;
    type.animRows[type.animRowCount++] = static_cast<u8>(r);
  }
}

// The rotation-0 points turned for view rotations 0..3.
template <typename Point, int N>
void TurnPoints(Point (&table)[4][N], const Point (&source)[N]) {
  for (int i = 0; i < N; ++i) {
    const auto x = source[i].x, y = source[i].y;
    // Each rotation is a further quarter turn within the 64-unit cell: (10, 20) becomes (20, 54),
    // then (54, 44), then (44, 10).
    table[0][i] = {x, y};
    table[1][i] = {y, 64 - x};
    table[2][i] = {64 - x, 64 - y};
    table[3][i] = {64 - y, x};
  }
}

void DerivePoints() {
  TurnPoints(gScatterPoints, kScatterPointsSource);
  TurnPoints(gTownGroundPoints, kTownGroundPointsSource);
  for (int i = 0; i < kScatterPointCount; ++i) {
    const f32 x = kScatterPointsSource[i].x, y = kScatterPointsSource[i].y;
    // Bits run round the cell from the low-y side, sides and corners alternating. A point at (50,
    // 10) gets 0x01, 0x02 and 0x04, so 0x07; one with both coordinates in 20..44 gets 0. The flags
    // describe the unturned points.
    u8 flags = 0;
    if (y < 20) flags |= 0x01;
    if (x > 44 && y < 20) flags |= 0x02;
    if (x > 44) flags |= 0x04;
    if (x > 44 && y > 44) flags |= 0x08;
    if (y > 44) flags |= 0x10;
    if (x < 20 && y > 44) flags |= 0x20;
    if (x < 20) flags |= 0x40;
    if (x < 20 && y < 20) flags |= 0x80;
    gScatterBlockMask[i] = flags;
  }
}

void DeriveRollingStock() {
  memcpy(gEngineModels, kEngineModelsSource, sizeof gEngineModels);
  memcpy(gCarTypes, kCarTypesSource, sizeof gCarTypes);
  for (int t = 0; t < kCarTypeCount; ++t) {
    CarType& car = gCarTypes[t];
    car.imageRefs = 0;
    memset(car.images, 0, sizeof car.images);
    // Other cars keep the years of their own row; engines and tenders take their model's, and the
    // model learns their type numbers.
    if (car.carClass != CAR_ENGINE && car.carClass != CAR_TENDER) continue;
    EngineModel& model = gEngineModels[car.engineModel];
    if (car.carClass == CAR_ENGINE) {
      model.engineCarType = static_cast<u8>(t);
    } else {
      model.tenderCarType = static_cast<u8>(t);
      model.hasTender = 1;
    }
    car.firstYear = model.firstYear;
    car.lastYear = model.lastYear;
  }
  // Needs a second pass, since a model's engine and tender rows may come in any order in the car
  // table.
  for (EngineModel& model : gEngineModels) {
    model.engineWeight = gCarTypes[model.engineCarType].loadedWeight;
    if (model.hasTender) model.engineWeight += gCarTypes[model.tenderCarType].loadedWeight;
  }
}

i32 OwnTiles(const TerrainClass& c) { return c.plainCount + c.alternativeCount + c.edgeOverlayCount + c.borderOverlayCount; }

// Tiles of pair (c, e): held in the row of the lower class.
i32 PairCount(int c, int e) {
  // Makes the half-filled count table symmetric, so callers may pass the two classes in either
  // order.
  return c < e ? gTerrainClasses[c].pairTransitionCounts[e] : gTerrainClasses[e].pairTransitionCounts[c];
}

void NumberTiles() {
  memcpy(gTerrainClasses, kTerrainClassesSource, sizeof gTerrainClasses);
  memset(gTileTerrainClass, 0, sizeof gTileTerrainClass);
  memset(gTileImageIndex, 0, sizeof gTileImageIndex);
  // Tiles of each class: own tiles, 19 own transitions, then the pair tiles.
  i32 t = 0;
  for (int c = 0; c < kTerrainClassCount; ++c) {
    TerrainClass& k = gTerrainClasses[c];
    k.firstPlainTile = t;
    k.firstAlternativeTile = t + k.plainCount;
    k.firstEdgeOverlayTile = k.firstAlternativeTile + k.alternativeCount;
    k.firstBorderOverlayTile = k.firstEdgeOverlayTile + k.edgeOverlayCount;
    k.firstOwnTransitionTile = k.firstBorderOverlayTile + k.borderOverlayCount;
    i32 pairTiles = 0;
    for (int e = 0; e < kTerrainClassCount; ++e) {
      const i32 count = e == c ? 0 : PairCount(c, e);
      // 0 can mean "no tiles" because a real base lies past at least the 19 own transitions. Both
      // classes of a pair reserve a tile range for it.
      k.pairTransitionBase[e] = count ? k.firstOwnTransitionTile + kTerrainClassCount + pairTiles : 0;
      pairTiles += count;
    }
    const i32 n = OwnTiles(k) + kTerrainClassCount + pairTiles;
    // Water's numbering runs on past its tiles to 673; the rest stay class 0.
    for (i32 i = t; i < t + n && i < kTerrainTileCount; ++i) gTileTerrainClass[i] = c;
    t = c == kTerrainClassCount - 1 ? t + 16 * n - 285 : t + n;
  }
  // First picture of each class: its own tiles and its pairs with higher classes.
  i32 firstPicture[kTerrainClassCount + 1] = {};
  // Running sums in which a pair counts once, under its lower class: 10 own tiles and 4 pair tiles
  // in class 0 put class 1's first picture at 14.
  for (int c = 0; c < kTerrainClassCount; ++c) {
    i32 n = OwnTiles(gTerrainClasses[c]);
    for (int e = c + 1; e < kTerrainClassCount; ++e) n += PairCount(c, e);
    firstPicture[c + 1] = firstPicture[c] + n;
  }
  i32 f = 0;
  int c = 0;
  for (i32 tile = 0; tile < kTerrainTileCount; ++tile) {
    // One step is enough, as every class spans at least 19 tiles.
    if (c + 1 < kTerrainClassCount && tile == gTerrainClasses[c + 1].firstPlainTile) ++c;
    const TerrainClass& k = gTerrainClasses[c];
    const i32 own = tile - k.firstOwnTransitionTile;
    if (own >= 0 && own < kTerrainClassCount) {
      // An own transition tile adds no picture: it reuses the first picture of the class its
      // offset names.
      gTileImageIndex[tile] = firstPicture[own];
      continue;
    }
    if (c == kTerrainClassCount - 1 && tile >= k.firstPlainTile + 4) continue;  // past water's pictures
    int pair = -1;
    i32 index = 0;
    for (int e = 0; e < kTerrainClassCount && own >= kTerrainClassCount; ++e) {
      const i32 base = k.pairTransitionBase[e];
      if (base != 0 && tile >= base && tile < base + PairCount(c, e)) {
        pair = e;
        index = tile - base;
      }
    }
    if (pair < 0) {
      gTileImageIndex[tile] = f++;
      continue;
    }
    // Both classes' tiles for a pair resolve to the same picture. With lo 2, hi 5, firstPicture
    // 100, 20 own tiles and 4 tiles for pair (2, 3) but none for (2, 4), index 3 gives 127 from
    // either side.
    const int lo = c < pair ? c : pair, hi = c < pair ? pair : c;
    i32 picture = firstPicture[lo] + OwnTiles(gTerrainClasses[lo]);
    for (int e = lo + 1; e < hi; ++e) picture += PairCount(lo, e);
    gTileImageIndex[tile] = picture + index;
    // Counting only on the lower side keeps f equal to firstPicture at each class start, which the
    // own tiles above rely on.
    if (c == lo) ++f;
  }
  for (int a = 0; a < 4; ++a) {
    const i32 base = gTileImageIndex[gTerrainClasses[kBorderClasses[a]].firstBorderOverlayTile];
    gBorderPictureFirst[a] = static_cast<u16>(base);
    gBorderPictureLast[a] = static_cast<u16>(base + 11);
    // b and v each shift by three pictures, wrapping within the 12: p 10, b 1, v 2 gives 19 % 12,
    // so base + 7. This relies on 12 consecutive border pictures per class.
    for (int b = 0; b < 4; ++b)
      for (int p = 0; p < 12; ++p)
        for (int v = 0; v < 4; ++v)
          gBorderPictureTable[192 * a + 48 * b + 4 * p + v] = static_cast<u16>(base + (p + 3 * (b + v)) % 12);
  }
  // Added to a water picture number, this makes it count from 0: a first picture of 500 gives
  // -500, so 502 becomes 2.
  gWaterPictureOffset = -gTileImageIndex[gTerrainClasses[kTerrainClassCount - 1].firstPlainTile];
}

}  // namespace

void DeriveWorldTables() {
  memcpy(gProductionRecipes, kProductionRecipesSource, sizeof gProductionRecipes);
  gElectrificationPrice = 6000;
  DeriveCargo();
  DeriveVegetation();
  DeriveBuildings();
  DerivePoints();
  DeriveRollingStock();
  NumberTiles();
}
