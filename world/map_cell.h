// Map cells and the height grid.
//
// A world's map is W x H cells (1..500 a side), row-major in gMapCells, with
// (W+1) x (H+1) corner vertices in gHeightGrid that carry the ground heights.
// Cell (x, y) is gMapCells[x + y*W]; its corner c is vertex
// x + y*(W+1) + gCornerOffset[c] (0 top-left, 1 top-right, 2 bottom-right,
// 3 bottom-left); edge k runs from corner k to corner (k+1) mod 4.
// Direction 0 points to y-1 and the directions turn clockwise (gDirDX/DY).
//
// Bytes 0..9 of a cell are saved with games; bytes 10..14 (the decoration
// list and the face shade) are rebuilt after a load. Decorations (terrain
// overlays, borders, rivers, roads, track pictures) are nodes of one arena,
// named by u32 handles (0 = none), owned by the cell whose list holds them.
//
// Height changes made for a track preview are recorded (vertex and height
// before the first change) and restored from the record when the preview is
// cleared. Edits report the cells they change through InvalidateMapCells.
#pragma once

#include "fvn_types.h"

enum : i32 {
  MAP_MAX_SIDE = 500,
  HEIGHT_MIN = -255,
  HEIGHT_MAX = 510,
  TERRAIN_CLASS_COUNT = 19,
  TERRAIN_SHORE = 0,
  TERRAIN_WATER = 18,
  TILE_COUNT = 673,          // tiles the tables number
  TILE_NUMBER_LIMIT = 1024,  // what the cell's 10-bit field can name
};

// Byte 0-1 (u16 terrain).
enum : u16 {
  TERRAIN_RIVER = 0x0001,
  TERRAIN_FLOW_MASK = 0x0006,  // river flow 0..3: north, east, south, west
  TERRAIN_FLOW_SHIFT = 1,
  TERRAIN_RESERVED = 0x0008,   // building placement refused unless forced
  TERRAIN_ORIENT_MASK = 0x0030,  // quarter turns of a transition tile
  TERRAIN_ORIENT_SHIFT = 4,
  TERRAIN_TILE_SHIFT = 6,      // bits 6..15: tile number
};
// Byte 2 (ground).
enum : u8 {
  GROUND_COVER_MASK = 0x0F,      // cover kind 0..13
  GROUND_BUILDING = 0x10,        // a building occupant node is on the cell
  GROUND_TRACK = 0x20,           // track in the main direction set
  GROUND_NEEDS_OVERLAY = 0x40,   // decorations, or a tile outside its class's own
  GROUND_RIVER_CROSSING = 0x80,  // the track piece is a river crossing
};
// Byte 3 (cover).
enum : u8 {
  COVER_VARIANT_MASK = 0x1F,
  COVER_ROAD = 0x20,
  COVER_BRIDGE = 0x40,
  COVER_SPARE = 0x80,  // cleared when a world is created
};
// Byte 6 (flags).
enum : u8 {
  CELL_FLAT = 0x01,
  CELL_STATION = 0x02,
  CELL_VEGETATION = 0x04,       // cover shown: no-vegetation clear and kind not 0
  CELL_VEGETATION_EDGE = 0x08,  // the cover drawing checks the neighbours
  CELL_NO_VEGETATION = 0x10,
  CELL_UNIFORM_SHADE = 0x20,
  CELL_PREVIEW_TRACK = 0x40,
  CELL_DECORATED = 0x80,
};

struct FVN_PACKED MapCell {
  u16 terrain;     // river, flow, reserved, orientation, tile (bits above)
  u8 ground;       // cover kind and the GROUND_ bits
  u8 cover;        // cover variant and the COVER_ bits
  u16 occupants;   // first CellObjectNode, 0 = none
  u8 flags;        // the CELL_ bits
  u16 trackPiece;  // TrackPiece id, 0 = none
  u8 territory;    // 0..31
  u32 decorations; // first CellDecoration handle, 0 = none (memory only)
  u8 shade;        // 0..31, kept by the map display
};
FVN_RECORD_SIZE(MapCell, 15);
FVN_FIELD_AT(MapCell, terrain, 0);
FVN_FIELD_AT(MapCell, ground, 2);
FVN_FIELD_AT(MapCell, cover, 3);
FVN_FIELD_AT(MapCell, occupants, 4);
FVN_FIELD_AT(MapCell, flags, 6);
FVN_FIELD_AT(MapCell, trackPiece, 7);
FVN_FIELD_AT(MapCell, territory, 9);
FVN_FIELD_AT(MapCell, decorations, 10);
FVN_FIELD_AT(MapCell, shade, 14);

struct FVN_PACKED MapVertex {
  i16 height;  // HEIGHT_MIN..HEIGHT_MAX
  u8 shade;    // mean shade of the cells sharing the vertex
};
FVN_RECORD_SIZE(MapVertex, 3);

inline i32 GetCellTile(const MapCell& cell) { return cell.terrain >> TERRAIN_TILE_SHIFT; }
inline i32 GetCellCoverKind(const MapCell& cell) { return cell.ground & GROUND_COVER_MASK; }
inline i32 GetCellCoverVariant(const MapCell& cell) { return cell.cover & COVER_VARIANT_MASK; }

extern i32 gMapWidth;        // W
extern i32 gMapHeight;       // H
extern i32 gVertexWidth;     // W+1
extern i32 gVertexDiagonal;  // W+2: corner 0 to corner 2
extern i32 gVertexHeight;    // H+1
extern i32 gMapLastColumn;   // W-1
extern i32 gMapLastRow;      // H-1
extern MapCell* gMapCells;   // null while no world exists
extern MapVertex* gHeightGrid;
extern i32 gCornerOffset[4];  // {0, 1, W+2, W+1}
extern const i32 gDirDX[8];   // {0, 1, 1, 1, 0, -1, -1, -1}
extern const i32 gDirDY[8];   // {-1, -1, 0, 1, 1, 1, 0, -1}

inline bool IsCellOnMap(i32 x, i32 y) { return x >= 0 && y >= 0 && x < gMapWidth && y < gMapHeight; }
// The cell at (x, y); the caller keeps (x, y) on the map.
inline MapCell* GetMapCell(i32 x, i32 y) { return &gMapCells[x + y * gMapWidth]; }

// Terrain class descriptor. The counts and the factor are constant data; the
// tile numbers are computed at start-up with the tile numbering.
struct TerrainClass {
  f32 trackCostFactor;
  i32 firstPlainTile;
  i32 firstAlternativeTile;
  i32 firstEdgeOverlayTile;
  i32 firstBorderOverlayTile;
  i32 firstOwnTransitionTile;  // tile first + e shows the class turned toward class e
  i32 pairTransitionBase[TERRAIN_CLASS_COUNT];  // 0 when the pair has none
  i32 plainCount;
  i32 alternativeCount;
  i32 edgeOverlayCount;
  i32 borderOverlayCount;
  i32 pairTransitionCounts[TERRAIN_CLASS_COUNT];  // row c holds pairs (c, e > c)
};

extern TerrainClass gTerrainClasses[TERRAIN_CLASS_COUNT];
// Terrain class of every tile number; tiles past the numbered ones are 0.
extern i32 gTileTerrainClass[TILE_NUMBER_LIMIT];

inline i32 GetCellTerrainClass(const MapCell& cell) { return gTileTerrainClass[GetCellTile(cell)]; }
inline bool IsWaterCell(const MapCell& cell) { return GetCellTerrainClass(cell) == TERRAIN_WATER; }
// True when the tile lies from its class's first plain tile up to its first own transition tile.
bool IsOwnClassTile(i32 tile);

// Makes both grids for a new W x H map: every cell and vertex zero, the
// decoration arena empty, the map globals set. Refuses a side outside
// 1..MAP_MAX_SIDE (false) and then changes nothing.
bool AllocateMapGrids(i32 width, i32 height);
// Frees both grids and every decoration; the globals describe an empty map.
void FreeMapGrids();

// Clips the rectangle to the map; true when something is left.
bool ClipRectToMap(i32& x0, i32& y0, i32& x1, i32& y1);
// Index of the vertex that is corner 0 of cell (x, y) once the map is turned
// by the rotation (rows W+1 long for rotations 0 and 2, H+1 for 1 and 3).
inline i32 GetRotatedVertexIndex(i32 x, i32 y, i32 rotation) {
  const i32 w = gMapWidth;
  const i32 h = gMapHeight;
  switch (rotation & 3) {
    case 0:
      return x + y * (w + 1);
    case 1:
      return y + ((w - 1) - x) * (h + 1);
    case 2:
      return ((w - 1) - x) + ((h - 1) - y) * (w + 1);
    default:
      return ((h - 1) - y) + x * (h + 1);
  }
}
// Clamps and stores a vertex height, recording the vertex while the height
// record is on; with redraw, reports the cells around it when it changed.
void SetVertexHeight(i32 vertex, i32 height, bool redraw);
// SetVertexHeight on corner 0..3 of cell (x, y).
void SetCornerHeight(i32 x, i32 y, i32 corner, i32 height, bool redraw);

// The height change record: vertex indices with their heights before the
// first change. It grows as needed, so every change made while recording is
// restored.
void BeginHeightRecord();
void RecordVertexHeight(i32 vertex);
void PauseHeightRecord();
// Writes the recorded heights back in recording order (no redraw), then discards the record.
void RestoreRecordedHeights();
void DiscardHeightRecord();
// Vertices recorded so far; whether recording is on.
i32 GetHeightRecordCount();
// Entry i of the record: its vertex and the height before the first change;
// false past the end.
bool GetRecordedVertex(i32 index, i32* vertex, i32* oldHeight);
bool IsHeightRecordOn();

// Recomputes the vegetation bits of byte 6 and clears stale tree cover over the clipped rectangle.
void RefreshCellFlags(i32 x0, i32 y0, i32 x1, i32 y1);

// A picture drawn over a cell. Kinds: 0 terrain overlay, 1 territory border,
// 2 river, 3 road, 4-5 laid track, 6-7 preview track. A cell's list runs by
// descending kind, the newest first among equals.
struct CellDecoration {
  u16 picture;  // bits 0-2 kind, 3-5 picture group, 6-15 picture number
  u8 rotation;  // the rotation state the picture was chosen for
  i8 tint;      // brightness offset of track pictures, 0 for the others
  u32 next;     // handle, 0 = end
};
inline i32 GetDecorationKind(const CellDecoration& node) { return node.picture & 7; }

// The node of a handle; null for 0 and for handles not in use.
CellDecoration* GetCellDecoration(u32 handle);
// Adds a copy of the template's picture, rotation and tint to the cell's list
// in kind order and refreshes the overlay flags. Off-map cells are ignored.
void AddCellDecoration(i32 x, i32 y, const CellDecoration& templ);
// Frees the nodes of the kind (every node with all). For kind 0 or all, a
// tile outside its class's own tiles becomes a random plain tile of the class
// (one RandomRange draw, orientation kept) and the result is false; otherwise
// the result is whether a node went. Refreshes the overlay flags on true.
// A cell without nodes is passed over inline: whole-map rebuilds ask often.
bool RemoveCellDecorationsOf(MapCell* cell, i32 x, i32 y, i32 kind, bool all);  // the cell of (x, y)
inline bool RemoveCellDecorations(i32 x, i32 y, i32 kind, bool all) {
  if (!gMapCells || !IsCellOnMap(x, y)) return false;
  MapCell* cell = GetMapCell(x, y);
  if (cell->decorations == 0 && kind != 0 && !all) return false;  // nothing to remove, no tile to renew
  return RemoveCellDecorationsOf(cell, x, y, kind, all);
}
// Byte 6 bit 7 from the list; byte 2 bit 6 from that or an outside tile.
void RefreshCellOverlayFlags(i32 x, i32 y);

// Grade between two of the eight border points of the cell whose corner 0 is
// the vertex: point 2k the middle of edge k, point 2k+1 corner k+1 (mod 4).
f32 GetCellEdgeGrade(i32 vertex, i32 a, i32 b);
// Bumped by every change of what a train reads under its cars for its speed:
// heights, river crossing and bridge marks, bridge kinds, the grids themselves;
// also by every change of a piece's laid sides or double track, which the
// holding test reads.
extern u32 gCellShapeSerial;

// Sets the reserved bit on the square of the radius around (x, y), cells with
// 0 <= x < W-1 and 0 <= y < H-1 only.
void SetReservedCells(i32 x, i32 y, i32 radius);
// Flips the reserved bit on the square; cells off the map are skipped.
void ToggleReservedCells(i32 x, i32 y, i32 radius);
