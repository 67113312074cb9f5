/*
 * Picks tiles for map cells from the ranges of their terrain classes and dresses the lines where
 * classes meet. Painting writes plain tiles first, may then turn land near water into shore, and
 * blends last, because blending reads the classes of the finished neighbours. Blending drops a
 * cell's old overlays, then swaps its tile or adds new overlays by a shape read from a neighbour
 * mask. A PairMark carries what one neighbouring class did to the cell over to the next class.
 * Direction-bearing overlays are turned to the view at the end.
 */
#include "world/terrain.h"

#include <bit>
#include <vector>

#include "engine/random.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "world/map_cell.h"
#include "world/territory_borders.h"
#include "world/world_tables.h"

// The hash constant of the game generator, reused for the per-cell hashes
// that pick alternative tiles and water overlay variants.
static const u32 kHashMultiplier = 1103515245u;

static bool IsDirectionClass(i32 c) { return c == 9 || c == 10 || c == 11 || c == 17; }

static i32 CellOrientation(const MapCell& cell) {
  return (cell.terrain & TERRAIN_ORIENT_MASK) >> TERRAIN_ORIENT_SHIFT;
}
static void SetCellOrientation(MapCell* cell, i32 orientation) {
  cell->terrain = static_cast<u16>((cell->terrain & ~TERRAIN_ORIENT_MASK) | ((orientation & 3) << TERRAIN_ORIENT_SHIFT));
}
static void SetCellTile(MapCell* cell, i32 tile) {
  // Replaces only the tile number; the bits below TERRAIN_TILE_SHIFT survive, so callers that need
  // another orientation set it themselves.
  cell->terrain = static_cast<u16>((cell->terrain & ((1 << TERRAIN_TILE_SHIFT) - 1)) | (tile << TERRAIN_TILE_SHIFT));
}
static i32 CellClass(i32 x, i32 y) { return GetCellTerrainClass(*GetMapCell(x, y)); }

void PaintTerrain(i32 x, i32 y, i32 width, i32 height, i32 terrainClass, i32 blend, i32 useClass, i32 shore,
                  i32 force) {
  i32 x0 = x, y0 = y, x1 = x + width - 1, y1 = y + height - 1;
  if (!ClipRectToMap(x0, y0, x1, y1)) return;
  ++gScreenUpdateLock;
  bool changed = false;
  for (i32 cy = y0; cy <= y1; ++cy) {
    for (i32 cx = x0; cx <= x1; ++cx) {
      MapCell* cell = GetMapCell(cx, cy);
      i32 tile = GetCellTile(*cell);
      i32 c = useClass ? terrainClass : gTileTerrainClass[tile];
      const TerrainClass& tc = gTerrainClasses[c];
      // The hash depends on position alone, so repainting a cell with the same class makes the
      // same choice between plain and alternative tiles. The remainder is signed, so a hash that
      // turns negative never gives 1.
      u32 h = static_cast<u32>(cy + 256 * cx) * kHashMultiplier;
      i32 first = tc.firstPlainTile, count = tc.plainCount;
      if (tc.alternativeCount > 0 && static_cast<i32>(h) % 40 == 1) {
        first = tc.firstAlternativeTile;
        count = tc.alternativeCount;
      }
      // A tile already among the candidates is kept and costs no random draw, unless force is set.
      if (force || tile < first || tile > first + count - 1) {
        SetCellTile(cell, RandomRange(first, first + count - 1));
        changed = true;
      }
      SetCellOrientation(cell, 0);
    }
  }
  x = x0;
  y = y0;
  i32 s = 0;
  if (shore) {
    ConvertShoreCells(x - 1, y - 1, x + width + 1, y + height + 1);
    // Shore conversion can change cells just outside the painted area, so blending reaches one
    // cell further on each side: a single cell at x = 10 blends 9..11 without shore and 8..12 with
    // it.
    s = 1;
  }
  InvalidateMapCells(x0 - 1, y0 - 1, x1 + 1, y1 + 1);
  if (blend && changed) BlendTerrain(x - 1 - s, y - 1 - s, width + 2 + 2 * s, height + 2 + 2 * s);
  --gScreenUpdateLock;
}

void ConvertShoreCells(i32 x0, i32 y0, i32 x1, i32 y1) {
  if (!ClipRectToMap(x0, y0, x1, y1)) return;
  i32 w = x1 - x0 + 1;
  // Count first, paint after: the counts see the rectangle as it was.
  std::vector<u8> wet(static_cast<size_t>(w) * (y1 - y0 + 1));
  for (i32 cy = y0; cy <= y1; ++cy) {
    for (i32 cx = x0; cx <= x1; ++cx) {
      for (i32 d = 0; d < 8; ++d) {
        i32 nx = cx + gDirDX[d], ny = cy + gDirDY[d];
        // Also keeps CellClass on the map, as it does no bounds check and the rectangle is already
        // clipped.
        if (nx < x0 || nx > x1 || ny < y0 || ny > y1) continue;
        if (CellClass(nx, ny) == TERRAIN_WATER) {
          wet[(cy - y0) * w + (cx - x0)] = 1;
          break;
        }
      }
    }
  }
  for (i32 cy = y0; cy <= y1; ++cy) {
    for (i32 cx = x0; cx <= x1; ++cx) {
      if (!wet[(cy - y0) * w + (cx - x0)]) continue;
      i32 c = CellClass(cx, cy);
      if (c == TERRAIN_WATER || c == TERRAIN_SHORE) continue;
      // Blend and shore are passed as 0, so this call does not come back here or blend
      // half-converted neighbours; PaintTerrain blends once afterwards.
      PaintTerrain(cx, cy, 1, 1, TERRAIN_SHORE, 0, 1, 0, 0);
      MapCell* cell = GetMapCell(cx, cy);
      cell->ground = static_cast<u8>(cell->ground & ~GROUND_COVER_MASK);
      cell->cover = static_cast<u8>(cell->cover & ~COVER_VARIANT_MASK);
    }
  }
}

// A set side bit first sets the corners on both ends, so each run has an odd length of 1, 3, 5 or
// 7, giving shapes 0 to 3. Mask 0x01 becomes 0x83, a run of three from bit 7: shape 1, orientation
// 1. Callers loop until 0 comes back, since separate runs take one call each.
int ShapeFromMask(u8* mask, i32* shape, i32* orientation) {
  u32 m = *mask;
  if (m & 0x05) m |= 0x02;
  if (m & 0x14) m |= 0x08;
  if (m & 0x50) m |= 0x20;
  if (m & 0x41) m |= 0x80;
  if (m == 0) {
    *mask = 0;
    return 0;
  }
  // A full ring has no clear bit, and the search below for one would not end.
  if (m == 0xff) {
    *shape = 4;
    *orientation = 0;
    *mask = 0;
    return 1;
  }
  i32 i = 0;
  while (m & (1u << i)) ++i;  // a clear bit exists below 7: bit 6 set would set bit 7
  // Starting just past a clear bit makes a run that wraps from bit 7 to bit 0 count as one.
  i32 c = (i + 1) & 7;
  while (!(m & (1u << c))) c = (c + 1) & 7;
  i32 k = 0;
  for (i32 b = c; m & (1u << b); b = (b + 1) & 7) {
    m &= ~(1u << b);
    ++k;
  }
  *shape = (k - 1) / 2;
  *orientation = (4 - c / 2) & 3;
  *mask = static_cast<u8>(m);
  return 1;
}

// A kind-0 overlay of the tile's picture; rotation is the state the picture is chosen for.
static void AddOverlay(i32 x, i32 y, i32 tile, i32 rotation) {
  CellDecoration node = {};
  node.picture = static_cast<u16>(gTileImageIndex[tile] << 6);  // kind 0, group 0
  node.rotation = static_cast<u8>(rotation & 3);
  AddCellDecoration(x, y, node);
}

static void EightNeighbourOverlays(i32 x, i32 y, i32 own, i32 other) {
  u8 mask = 0;
  for (i32 d = 0; d < 8; ++d) {
    i32 nx = x + gDirDX[d], ny = y + gDirDY[d];
    if (IsCellOnMap(nx, ny) && CellClass(nx, ny) == other) mask = static_cast<u8>(mask | (1 << d));
  }
  const TerrainClass& e = gTerrainClasses[other];
  i32 shape, o;
  while (ShapeFromMask(&mask, &shape, &o)) {
    // These classes have three pictures per orientation: shape 1 with orientation 2 is picture 7
    // of the range. Shapes 3 and 4 draw nothing.
    if (IsDirectionClass(other)) {
      // The orientation is baked into the picture: made for rotation state 0.
      if (shape <= 2) AddOverlay(x, y, e.firstBorderOverlayTile + shape + 3 * o, 0);
    } else if (own != TERRAIN_SHORE) {
      // About half the cells use a second picture set, 5 further on. The choice hangs on position,
      // so blending again keeps it: cell (0, 1) has low byte 109 and shifts, (0, 2) has 218 and
      // does not.
      u32 h = static_cast<u32>(19 * x + y) * kHashMultiplier;
      if (shape <= 2 && (h & 0xff) <= 127) shape += 5;
      AddOverlay(x, y, e.firstBorderOverlayTile + shape, o);
    } else if (shape == 2) {
      const TerrainClass& shoreClass = gTerrainClasses[TERRAIN_SHORE];
      // With the other class on two sides, the cell takes a transition tile for that class, and
      // shore itself becomes the overlay. BlendTerrain recognises such tiles and puts plain ones
      // back before its next pass.
      SetCellTile(GetMapCell(x, y), shoreClass.firstOwnTransitionTile + other);
      AddOverlay(x, y, shoreClass.firstEdgeOverlayTile, (o + 1) & 3);
    } else {
      AddOverlay(x, y, e.firstEdgeOverlayTile + shape, shape == 1 ? (o + 3) & 3 : o);
    }
  }
}

// The three-neighbour masks 0..7 as (shape, orientation); mask 0 makes nothing.
static const i8 kThreeShape[8] = {-1, 0, 0, 1, 0, 0, 1, 2};
// Mask 5, both sides without the corner between them, holds only the entry of mask 1;
// ThreeNeighbourOverlays adds the entry of mask 4 in a second call.
static const i8 kThreeOrientation[8] = {0, 0, 1, 0, 2, 0, 1, 0};

// Remembers the shape that a pair tile took for one class, so that a second class meeting the same
// cell can have both drawn as overlays. BlendTerrain starts each cell with an empty one.
struct PairMark {
  bool placed;
  i32 shape, orientation, other;
};

static void EdgeOverlay(i32 x, i32 y, i32 shape, i32 o, i32 other) {
  MapCell* cell = GetMapCell(x, y);
  const TerrainClass& own = gTerrainClasses[GetCellTerrainClass(*cell)];
  if (shape == 2) {
    SetCellTile(cell, own.firstOwnTransitionTile + other);
    AddOverlay(x, y, own.firstEdgeOverlayTile, (o + 3) & 3);
  } else {
    AddOverlay(x, y, gTerrainClasses[other].firstEdgeOverlayTile + shape, o);
  }
}

static void ThreeNeighbourShape(i32 x, i32 y, i32 other, i32 shape, i32 o, PairMark* mark) {
  MapCell* cell = GetMapCell(x, y);
  i32 tile = GetCellTile(*cell);
  i32 c = gTileTerrainClass[tile];
  const TerrainClass& tc = gTerrainClasses[c];
  // A pair tile covers one neighbouring class only, so it needs a pair range, an undecorated cell
  // and no earlier pair on this cell.
  if (tc.pairTransitionBase[other] != 0 && !(cell->flags & CELL_DECORATED) && !mark->placed) {
    *mark = {true, shape, o, other};
    i32 s = shape;
    bool flip = false;
    if (s == 2) {
      s = 0;
      o += 1;
      flip = true;
    }
    // With a lower-numbered neighbour the pair picture is used the other way round: shape 0 takes
    // tile 2, and shape 1 makes a half turn. Shape 2 was entered as a turned shape 0 and is
    // mirrored back below, so shape 2, orientation 0 ends as tile 0, orientation 3.
    if (other < c) {
      if (s == 0)
        s = 2;
      else if (s == 1)
        o += 2;
    }
    if (flip) {
      s = 2 - s;
      o += 2;
    }
    o &= 3;
    i32 pairTile = tc.pairTransitionBase[other] + s;
    if (tile >= tc.firstPlainTile && tile <= tc.firstOwnTransitionTile) {
      SetCellTile(cell, pairTile);
      SetCellOrientation(cell, o);
      RefreshCellOverlayFlags(x, y);
      return;
    }
    if (tile == pairTile || CellOrientation(*cell) == o) return;
    // Not a tile the pair can replace: an overlay of the shape as it came.
    mark->placed = false;
    shape = mark->shape;
    o = mark->orientation;
  }
  EdgeOverlay(x, y, shape, o, other);
  if (mark->placed) {
    mark->placed = false;
    EdgeOverlay(x, y, mark->shape, mark->orientation, mark->other);
  }
}

// Looks only towards smaller x and y, so a shared side between two such classes is dressed from
// one of its cells, not twice.
static void ThreeNeighbourOverlays(i32 x, i32 y, i32 other, PairMark* mark) {
  i32 mask = 0;
  if (y > 0 && CellClass(x, y - 1) == other) mask |= 1;
  if (x > 0 && y > 0 && CellClass(x - 1, y - 1) == other) mask |= 2;
  if (x > 0 && CellClass(x - 1, y) == other) mask |= 4;
  if (mask == 0) return;
  ThreeNeighbourShape(x, y, other, kThreeShape[mask], kThreeOrientation[mask], mark);
  if (mask == 5) ThreeNeighbourShape(x, y, other, kThreeShape[4], kThreeOrientation[4], mark);
}

void BlendTerrain(i32 x, i32 y, i32 width, i32 height) {
  i32 x0 = x, y0 = y, x1 = x + width - 1, y1 = y + height - 1;
  if (!ClipRectToMap(x0, y0, x1, y1)) return;
  for (i32 cy = y0; cy <= y1; ++cy) {
    for (i32 cx = x0; cx <= x1; ++cx) {
      // Old overlays must go first, or each blend would pile new ones on top.
      RemoveCellDecorations(cx, cy, 0, false);
      MapCell* cell = GetMapCell(cx, cy);
      i32 tile = GetCellTile(*cell);
      i32 own = gTileTerrainClass[tile];
      const TerrainClass& tc = gTerrainClasses[own];
      if (tile >= tc.firstOwnTransitionTile && tile < tc.firstOwnTransitionTile + TERRAIN_CLASS_COUNT) {
        SetCellTile(cell, tc.firstPlainTile + RandomRange(0, tc.plainCount - 1));
        SetCellOrientation(cell, 0);
      }
      // Cells of these classes get no overlays of their own; their neighbours draw the border.
      if (IsDirectionClass(own)) continue;
      // Classes among the eight neighbours: a class not there makes no mask,
      // so its methods would find nothing.
      u32 near = 0;
      for (i32 d = 0; d < 8; ++d) {
        i32 nx = cx + gDirDX[d], ny = cy + gDirDY[d];
        if (IsCellOnMap(nx, ny)) near |= 1u << CellClass(nx, ny);
      }
      PairMark mark = {};
      // Takes the lowest set bit each time, so classes are handled in ascending number; the order
      // matters because the first may claim the pair tile.
      for (u32 rest = near; rest; rest &= rest - 1) {
        const i32 other = std::countr_zero(rest);
        if (other == own || other == TERRAIN_WATER) continue;
        // Land leaves its border with shore to the shore cell, which draws it through
        // EightNeighbourOverlays.
        if (other == TERRAIN_SHORE && own != TERRAIN_WATER) continue;
        if (IsDirectionClass(other) || own == TERRAIN_SHORE || (own == TERRAIN_WATER && other == TERRAIN_SHORE))
          EightNeighbourOverlays(cx, cy, own, other);
        else
          ThreeNeighbourOverlays(cx, cy, other, &mark);
      }
    }
  }
  // Must follow the loop, which lays the direction-bearing overlays for rotation 0.
  RotateDecorationImages(x0, y0, x1, y1);
  RefreshCellFlags(x - 1, y - 1, x + width + 1, y + height + 1);
  InvalidateMapCells(x0, y0, x1, y1);
  UpdateTerritoryBorders(x - 1, y - 1, x + width + 1, y + height + 1);
}

void TurnDecorationImages(i32 x0, i32 y0, i32 x1, i32 y1, i32 rotation) {
  if (!ClipRectToMap(x0, y0, x1, y1)) return;
  rotation &= 3;
  for (i32 cy = y0; cy <= y1; ++cy) {
    for (i32 cx = x0; cx <= x1; ++cx) {
      for (CellDecoration* node = GetCellDecoration(GetMapCell(cx, cy)->decorations); node;
           node = GetCellDecoration(node->next)) {
        if ((node->picture & 7) != 0) continue;
        i32 picture = node->picture >> 6;
        for (i32 a = 0; a < 4; ++a) {
          if (picture < gBorderPictureFirst[a] || picture > gBorderPictureLast[a]) continue;
          i32 p = picture - gBorderPictureFirst[a];
          i32 b = node->rotation & 3;
          // Each range holds 4 rotation states of 12 pictures, each with 4 view rotations: a = 1,
          // b = 2, p = 5, rotation 3 reads entry 192 + 96 + 20 + 3 = 311.
          picture = gBorderPictureTable[192 * a + 48 * b + 4 * p + rotation];
          node->picture = static_cast<u16>((node->picture & 0x3f) | (picture << 6));
          // Records the state of the new picture, so a later turn starts from there and not from
          // state 0.
          node->rotation = static_cast<u8>((4 - rotation) & 3);
          break;
        }
      }
    }
  }
}

void RotateDecorationImages(i32 x0, i32 y0, i32 x1, i32 y1) {
  Viewport* view = GetMainMapViewState();
  TurnDecorationImages(x0, y0, x1, y1, view ? view->rotation : 0);
}
