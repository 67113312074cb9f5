// The terrain rasteriser's cell set-up: projection, shades, the layers of a
// cell (decorations, then the base texture or colour fill), the editor's
// marker cross and the grid.
#include "mapview/terrain_rasterizer.h"

#include <algorithm>
#include <iterator>

#include "engine/engine_state.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/surface.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/tool_highlight.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

RasterState gRasterState;
ImageBank* gTerrainTextureBank = nullptr;

namespace {

constexpr i32 kSquare[4][2] = {{0, 0}, {64, 0}, {64, 64}, {0, 64}};

struct TexelTables {
  i32 quad[8][4][2];
  i32 first[8][3][2];
  i32 second[8][3][2];
};

constexpr TexelTables MakeTexelTables() {
  TexelTables t{};
  for (int row = 0; row < 8; ++row) {
    for (int k = 0; k < 4; ++k) {
      for (int axis = 0; axis < 2; ++axis) {
        const i32 value = kSquare[(k + row) % 4][axis];
        t.quad[row][k][axis] = row >= 4 && value == 64 ? 63 : value;
      }
    }
    constexpr int kFirst[3] = {0, 1, 2};
    constexpr int kSecond[3] = {0, 2, 3};
    for (int k = 0; k < 3; ++k) {
      for (int axis = 0; axis < 2; ++axis) {
        t.first[row][k][axis] = t.quad[row][kFirst[k]][axis];
        t.second[row][k][axis] = t.quad[row][kSecond[k]][axis];
      }
    }
  }
  return t;
}
constexpr TexelTables kTexelTables = MakeTexelTables();

i32 ClampShade(i32 s) { return std::clamp(s, 0, RASTER_SHADE_LEVELS - 1); }

// The shape whose layers are being drawn: the quad, or one triangle half.
struct LayerShape {
  bool quad;
  int corners;
  i32* u;
  i32* v;
  i32* shade;
  const i32 (*texels)[8][4][2];  // quad rows, or null for a triangle
  const i32 (*halfTexels)[8][3][2];
  i32 gradientU, gradientV;  // the CellGradient pair, unscaled
};

// One shade for the whole shape: asked for, or (triangles) all three equal.
bool UsesOneShade(const LayerShape& shape, bool flat) {
  if (flat) return true;
  if (shape.quad) return false;
  return shape.shade[0] == shape.shade[1] && shape.shade[0] == shape.shade[2];
}

template <typename P>
void CallFillerOf(const LayerShape& shape, bool textured, bool oneShade) {
  if (shape.quad) {
    if (textured) {
      oneShade ? QuadFiller<P>::Textured() : QuadFiller<P>::TexturedShaded();
    } else {
      oneShade ? QuadFiller<P>::FlatColour() : QuadFiller<P>::ShadedColour();
    }
  } else if (textured) {
    oneShade ? TriangleFiller<P>::Textured() : TriangleFiller<P>::TexturedShaded();
  } else {
    oneShade ? TriangleFiller<P>::FlatColour() : TriangleFiller<P>::ShadedColour();
  }
}

[[gnu::always_inline]] inline void CallFiller(const LayerShape& shape, bool textured, bool flat) {
  const bool oneShade = UsesOneShade(shape, flat);
  if (gEightBitMode) {
    CallFillerOf<u8>(shape, textured, oneShade);
  } else {
    CallFillerOf<u16>(shape, textured, oneShade);
  }
}

// The texture fields of the layer from its image; false when the image has
// no usable texture frame (the layer is then not drawn).
bool SetUpTexture(ImageEntry* entry) {
  RasterState& rs = gRasterState;
  const Surface* frame = GetTerrainTextureFrame(entry, rs.shift);
  if (!frame) return false;
  rs.textureEntry = entry;
  rs.textureFrame = frame;
  rs.textureFrameEntry = entry;
  rs.textureFrameShift = rs.shift;
  rs.texLevel = frame->zoom;
  rs.texMax = 0x3FFFFF >> rs.texLevel;
  rs.texMask = rs.texMax & ~0xFFFF;
  rs.texRowShift = 10 + rs.texLevel;
  return true;
}

// A CellGradient step at the view's zoom and the texture's level, 16.16.
i32 ScaleGradient(i32 g) {
  const RasterState& rs = gRasterState;
  return static_cast<i32>(static_cast<u32>(g) << (rs.shift + 6)) >> rs.texLevel;
}

void SetShapeTexels(const LayerShape& shape, int row) {
  const i32 level = gRasterState.texLevel;
  for (int k = 0; k < shape.corners; ++k) {
    const i32* uv = shape.quad ? (*shape.texels)[row][k] : (*shape.halfTexels)[row][k];
    shape.u[k] = uv[0] >> level;
    shape.v[k] = uv[1] >> level;
  }
}

i32 CellTile() { return GetCellTile(*gRasterState.cell); }
i32 CellVariant() { return (gRasterState.cell->terrain & TERRAIN_ORIENT_MASK) >> TERRAIN_ORIENT_SHIFT; }

// The cell's row of the flat colour table, or -1 when its tile has none.
i32 CellColourRow() {
  const i32 tile = CellTile();
  if (tile >= kTerrainTileCount) return -1;
  const i32 row = gTileImageIndex[tile];
  return row >= 0 && row < kFlatColourPictures ? row : -1;
}

const void* FlatColourEntry(i32 row, i32 shade) {
  if (!gFlatColourTable || row < 0) return nullptr;
  const size_t bytes = gEightBitMode ? 1 : 2;
  return static_cast<const u8*>(gFlatColourTable) + (static_cast<size_t>(row) * RASTER_SHADE_LEVELS + shade) * bytes;
}

ImageEntry* BankEntry(ImageBank* bank, i32 number) { return bank ? bank->GetEntry(number) : nullptr; }

ImageEntry* DecorationImage(const CellDecoration& d) {
  const i32 kind = d.picture & 7;
  i32 bank = (d.picture >> 3) & 7;
  i32 number = d.picture >> 6;
  if (gRasterState.animateTerrain) {
    if (kind == 2) {
      bank = 2;
      number += (gAnimTick % 5) * 18;
    } else if (kind == 0 && number >= 5 && number <= 12) {
      bank = 7;
      number = number - 5 + (gAnimTick % 32) * 8;
    }
  }
  return BankEntry(gTerrainBanks[bank], number);
}

ImageEntry* BaseImage() {
  const i32 tile = CellTile();
  if (tile >= kTerrainTileCount) return nullptr;
  i32 number = gTileImageIndex[tile];
  if (gTileTerrainClass[tile] != TERRAIN_WATER) return BankEntry(gTerrainTextureBank, number);
  number += gWaterPictureOffset;
  if (gRasterState.animateTerrain) number += (gAnimTick % 16) * 4;
  return BankEntry(gTerrainBanks[6], number);
}

// Whether the base under the decorations is a colour fill.
bool ColourBase() {
  const RasterState& rs = gRasterState;
  return !rs.texturesOn && rs.flatFillOn;
}

// The last decoration of a triangle half over a colour base, drawn with the
// base in one walk.
template <typename P>
void DrawDecorationWithBase(const LayerShape& shape, bool flat, const i32 baseShade[3]) {
  const bool baseOneShade = flat || (baseShade[0] == baseShade[1] && baseShade[0] == baseShade[2]);
  TriangleFiller<P>::DecorationOverColour(baseShade, UsesOneShade(shape, flat), baseOneShade);
}

// Decorations in list order (highest kind first); each drawn one makes the
// later layers write only empty pixels. True when the last one was drawn
// together with the base.
bool DrawDecorationList(const LayerShape& shape, bool flat) {
  RasterState& rs = gRasterState;
  for (u32 handle = rs.cell->decorations; handle;) {
    const CellDecoration* node = GetCellDecoration(handle);
    if (!node) break;
    const CellDecoration d = *node;
    handle = d.next;
    const i32 kind = d.picture & 7;
    if (rs.hiddenDecorationKinds[kind]) continue;
    ImageEntry* entry = DecorationImage(d);
    if (!entry || !SetUpTexture(entry)) continue;

    i32 saved[4];
    const int tinted = flat ? 1 : shape.corners;
    for (int k = 0; k < shape.corners; ++k) saved[k] = shape.shade[k];
    if (d.tint) {
      for (int k = 0; k < tinted; ++k) shape.shade[k] = ClampShade(shape.shade[k] + d.tint);
    }
    int row = (d.rotation + rs.rotation) & 3;
    const i32 gu = ScaleGradient(shape.gradientU);
    const i32 gv = ScaleGradient(shape.gradientV);
    switch ((d.rotation - CellVariant()) & 3) {
      case 0: rs.duDx = gu, rs.dvDx = gv; break;
      case 1: rs.duDx = -gv, rs.dvDx = gu; break;
      case 2: rs.duDx = -gu, rs.dvDx = -gv; break;
      default: rs.duDx = gv, rs.dvDx = -gu; break;
    }
    if (kind == 0 || kind == 2 || kind == 3) {
      rs.duDx -= rs.duDx >> 5;
      rs.dvDx -= rs.dvDx >> 5;
      row += 4;
    }
    SetShapeTexels(shape, row);
    rs.clampLayer = 1;
    const bool withBase = !handle && !shape.quad && ColourBase();
    if (!withBase) {
      CallFiller(shape, true, flat);
    } else if (gEightBitMode) {
      DrawDecorationWithBase<u8>(shape, flat, saved);
    } else {
      DrawDecorationWithBase<u16>(shape, flat, saved);
    }
    rs.writeOnlyEmpty = 1;
    rs.clampLayer = 0;
    for (int k = 0; k < shape.corners; ++k) shape.shade[k] = saved[k];
    if (withBase) return true;
  }
  return false;
}

// Most cells have none: the test is made before the call. True when the base
// was drawn with the decorations.
[[gnu::always_inline]] inline bool DrawDecorations(const LayerShape& shape, bool flat) {
  return gRasterState.cell->decorations && DrawDecorationList(shape, flat);
}

// The base terrain: its texture, else a colour fill, else nothing.
[[gnu::always_inline]] inline void DrawBase(const LayerShape& shape, bool flat) {
  RasterState& rs = gRasterState;
  if (rs.texturesOn) {
    ImageEntry* entry = BaseImage();
    if (!entry || !SetUpTexture(entry)) return;
    int row = (CellVariant() + rs.rotation) & 3;
    rs.duDx = ScaleGradient(shape.gradientU);
    rs.dvDx = ScaleGradient(shape.gradientV);
    if (rs.cell->flags & CELL_DECORATED) {
      rs.duDx -= rs.duDx >> 4;
      rs.dvDx -= rs.dvDx >> 4;
      row += 4;
    }
    SetShapeTexels(shape, row);
    CallFiller(shape, true, flat);
  } else if (rs.flatFillOn) {
    CallFiller(shape, false, flat);
  }
}

// Target positions of the cell's four screen corners.
void ProjectCorners(i32 x[4], i32 y[4]) {
  // Read once: the stores to x and y could otherwise alias the state.
  const RasterState& rs = gRasterState;
  const ProjectedVertex* vertex = rs.cornerVertex;
  const i32 shift = rs.shift, originX = rs.originX, originY = rs.originY;
  i32 offset[4];
  for (int k = 0; k < 4; ++k) offset[k] = rs.cornerCacheOffset[k];
  for (int k = 0; k < 4; ++k) {
    const ProjectedVertex p = vertex[offset[k]];
    x[k] = originX + (p.x >> shift);
    y[k] = originY + (p.y >> shift);
  }
}

// Projects the cell's corners; in measure-only mode only grows the changed
// area to their box and gives false.
[[gnu::always_inline]] inline bool ProjectCell(i32 x[4], i32 y[4]) {
  ProjectCorners(x, y);
  if (!gMeasureOnly) return true;
  GrowChangedArea(*std::min_element(x, x + 4), *std::min_element(y, y + 4), *std::max_element(x, x + 4),
                  *std::max_element(y, y + 4));
  return false;
}

// Shade byte of the vertex at screen corner k.
i32 CornerShade(int k) {
  const RasterState& rs = gRasterState;
  return rs.cornerHeight[rs.cornerHeightOffset[k]].shade;
}

// One shade for the cell: its own, or the mean of its corners when vertex
// shading is off and the corners differ.
i32 FlatCellShade() {
  const RasterState& rs = gRasterState;
  if (rs.smoothShading || (rs.cell->flags & CELL_UNIFORM_SHADE)) return rs.cell->shade;
  return (CornerShade(0) + CornerShade(1) + CornerShade(2) + CornerShade(3)) >> 2;
}

i32 HighlightOffset() { return gHighlightMask ? gHighlightMask[gRasterState.cellIndex] : 0; }

// The shade a shape starts with at screen corner k: the cell's one shade
// (flatShade, from FlatCellShade) when flat, else the corner's, with the
// highlight added.
i32 StartShade(int flat, i32 flatShade, int k, i32 h) {
  const i32 shade = flat ? flatShade : CornerShade(k);
  return h ? ClampShade(shade + h) : shade;
}

// StartShade of the four corners, read before the shape's fields are set.
void StartShades(int flat, i32 flatShade, i32 h, i32 shade[4]) {
  for (int k = 0; k < 4; ++k) shade[k] = StartShade(flat, flatShade, k, h);
}

void SetUpColourRamp() {
  RasterState& rs = gRasterState;
  if (rs.rampNeeded) rs.colourRamp = FlatColourEntry(CellColourRow(), 0);
}

void DrawCellLine(i32 x0, i32 y0, i32 x1, i32 y1, u32 colour) {
  const RasterState& rs = gRasterState;
  if (!rs.targetSurface) return;
  DrawLine(rs.targetSurface, x0, y0, x1, y1, colour, 1, rs.clipLeft, rs.clipTop, rs.clipRight - rs.clipLeft + 1,
           rs.clipBottom - rs.clipTop + 1, 0);
}

// The editor's marker cross and the grid's back edges (and diagonal).
void DrawCellLineSet(const i32 x[4], const i32 y[4], i32 shade0, bool diagonal) {
  const RasterState& rs = gRasterState;
  if (rs.markCells && (rs.cell->terrain & TERRAIN_RESERVED)) {
    DrawCellLine(x[0], y[0], x[2], y[2], gCellEdgeColour);
    DrawCellLine(x[3], y[3], x[1], y[1], gCellEdgeColour);
  }
  if (!rs.gridOn) return;
  u32 colour = gCellHighlightColour;
  if (rs.gridColourFromTerrain) {
    const void* entry = FlatColourEntry(CellColourRow(), ClampShade(shade0));
    if (!entry) return;
    colour = gEightBitMode ? *static_cast<const u8*>(entry) : *static_cast<const u16*>(entry);
  }
  DrawCellLine(x[0], y[0], x[1], y[1], colour);
  DrawCellLine(x[3], y[3], x[0], y[0], colour);
  if (diagonal && rs.gridDiagonalsOn) DrawCellLine(x[0], y[0], x[2], y[2], colour);
}

// The set-up both cell shapes start with: the projected corners (false in
// measure-only mode) and their start shades, copied into the shape's
// corners, then the first half and the colour ramp.
template <typename Shape>
[[gnu::always_inline]] inline bool StartCell(int flat, i32 x[4], i32 y[4], i32 shade[4], Shape& shape) {
  if (!ProjectCell(x, y)) return false;
  const i32 h = HighlightOffset();
  const i32 flatShade = flat ? FlatCellShade() : 0;
  StartShades(flat, flatShade, h, shade);
  for (size_t k = 0; k < std::size(shape.x); ++k) {
    shape.x[k] = x[k];
    shape.y[k] = y[k];
    shape.shade[k] = shade[k];
  }
  gRasterState.secondHalf = 0;
  SetUpColourRamp();
  return true;
}

// The marker cross is the editor's and the grid a detail option, both usually
// off: the test is made before the call.
[[gnu::always_inline]] inline void DrawCellLines(const i32 x[4], const i32 y[4], i32 shade0, bool diagonal) {
  const RasterState& rs = gRasterState;
  if (rs.markCells || rs.gridOn) DrawCellLineSet(x, y, shade0, diagonal);
}

// The gradient pair of the quad and the second triangle, or of the first
// triangle. Only textured layers step texels: a colour-filled cell without
// decorations leaves the record unread.
void GradientPair(bool firstHalf, i32* gu, i32* gv) {
  const RasterState& rs = gRasterState;
  const CellGradient* g = rs.gradient;
  if (!g || (!rs.texturesOn && !rs.cell->decorations)) {
    *gu = *gv = 0;
    return;
  }
  const CellGradient copy = *g;
  *gu = firstHalf ? copy.duDxFirst : copy.duDxSecond;
  *gv = firstHalf ? copy.dvDxFirst : copy.dvDxSecond;
}

}  // namespace

const i32 (&kQuadTexels)[8][4][2] = kTexelTables.quad;
const i32 (&kFirstHalfTexels)[8][3][2] = kTexelTables.first;
const i32 (&kSecondHalfTexels)[8][3][2] = kTexelTables.second;

void SetRasterView(i32 rotation, i32 zoom, i32 originX, i32 originY) {
  RasterState& rs = gRasterState;
  rs.rotation = rotation & 3;
  rs.shift = 7 - std::clamp(zoom, 2, 7);
  rs.textureFrame = nullptr;
  rs.textureFrameEntry = nullptr;
  rs.originX = originX;
  rs.originY = originY;
  const i32 row = (rs.rotation & 1) ? gMapHeight + 1 : gMapWidth + 1;
  const i32 offsets[4] = {0, 1, row + 1, row};
  for (int k = 0; k < 4; ++k) {
    rs.cornerOrder[k] = (rs.rotation + k) & 3;
    rs.cornerCacheOffset[k] = offsets[k];
    rs.cornerHeightOffset[k] = gCornerOffset[rs.cornerOrder[k]];
  }
}

bool SetRasterCell(i32 x, i32 y, i32 clipCell) {
  RasterState& rs = gRasterState;
  if (!gMapCells || !IsCellOnMap(x, y)) return false;
  const auto* vertices = static_cast<const ProjectedVertex*>(gVertexCache[rs.rotation]);
  const auto* gradients = static_cast<const CellGradient*>(gCellGradientCache[rs.rotation]);
  if (!vertices || !gradients) return false;
  rs.cell = GetMapCell(x, y);
  rs.textureFrame = nullptr;
  rs.textureFrameEntry = nullptr;
  rs.cellIndex = x + y * gMapWidth;
  rs.cornerVertex = vertices + GetRotatedVertexIndex(x, y, rs.rotation);
  rs.cornerHeight = gHeightGrid + x + y * gVertexWidth;
  rs.gradient = gradients + rs.cellIndex;
  rs.clipCell = clipCell;
  return true;
}

const Surface* GetTerrainTextureFrame(ImageEntry* entry, i32 shift) { return GetSquareTextureFrame(entry, shift, 64); }

const Surface* GetSquareTextureFrame(ImageEntry* entry, i32 shift, i32 fullSide) {
  if (!entry || shift < 0 || shift >= IMAGE_ZOOM_LEVELS) return nullptr;
  ImageSequence* sequence = GetImageSequence(entry, shift, 0);
  if (!sequence || sequence->frameCount == 0 || !sequence->frames) return nullptr;
  const Surface* frame = &sequence->frames[0];
  if (frame->kind != SURF_RAW || !(frame->flags & SURF_8BIT) || !frame->pixels) return nullptr;
  if (frame->zoom < 0 || frame->zoom >= IMAGE_ZOOM_LEVELS) return nullptr;
  const i32 side = fullSide >> frame->zoom;
  if (side <= 0 || frame->width != side || frame->height != side) return nullptr;
  if (frame->dataSize < static_cast<u32>(side * side)) return nullptr;
  return frame;
}

void RasterizeCellQuad(int flat, int writeOnlyEmpty) {
  RasterState& rs = gRasterState;
  i32 x[4], y[4], shade[4];
  auto& q = rs.quad;
  if (!StartCell(flat, x, y, shade, q)) return;
  rs.writeOnlyEmpty = writeOnlyEmpty;

  LayerShape shape{true, 4, q.u, q.v, q.shade, &kTexelTables.quad, nullptr, 0, 0};
  GradientPair(false, &shape.gradientU, &shape.gradientV);
  if (!DrawDecorations(shape, flat != 0)) DrawBase(shape, flat != 0);
  DrawCellLines(x, y, q.shade[0], false);
}

// Whether any of the cell's decorations is of a shown kind (it may then be
// drawn; one of a hidden kind never is).
[[gnu::noinline]] bool ShowsDecoration() {
  const RasterState& rs = gRasterState;
  for (u32 handle = rs.cell->decorations; handle;) {
    const CellDecoration* node = GetCellDecoration(handle);
    if (!node) return false;
    if (!rs.hiddenDecorationKinds[node->picture & 7]) return true;
    handle = node->next;
  }
  return false;
}

// A cell with no decoration shown over a colour base: both halves in one
// filler call. A cell of one shade with decorations is left to the layers'
// own walk without a look at its list: at the farthest zoom every cell has
// one shade and most decorations are shown.
[[gnu::always_inline]] inline bool DrawColourCell(const i32 x[4], const i32 y[4], const i32 shade[4]) {
  if (!ColourBase()) return false;
  const bool oneShade = shade[1] == shade[0] && shade[2] == shade[0] && shade[3] == shade[0];
  if (gRasterState.cell->decorations && (oneShade || ShowsDecoration())) return false;
  if (gEightBitMode) {
    TriangleFiller<u8>::ColourCell(x, y, shade);
  } else {
    TriangleFiller<u16>::ColourCell(x, y, shade);
  }
  return true;
}

void RasterizeCellTriangle(int flat) {
  RasterState& rs = gRasterState;
  i32 x[4], y[4], shade[4];
  auto& t = rs.triangle;
  if (!StartCell(flat, x, y, shade, t)) return;
  const i32 shade0 = t.shade[0];

  rs.writeOnlyEmpty = 0;
  const bool drawn = DrawColourCell(x, y, shade);
  LayerShape shape{false, 3, t.u, t.v, t.shade, nullptr, &kTexelTables.first, 0, 0};
  if (!drawn) {
    GradientPair(true, &shape.gradientU, &shape.gradientV);
    if (!DrawDecorations(shape, flat != 0)) DrawBase(shape, flat != 0);
  }

  t.x[1] = x[2];
  t.y[1] = y[2];
  t.shade[1] = shade[2];
  t.x[2] = x[3];
  t.y[2] = y[3];
  t.shade[2] = shade[3];
  rs.secondHalf = 1;
  rs.writeOnlyEmpty = 0;
  if (!drawn) {
    shape.halfTexels = &kTexelTables.second;
    GradientPair(false, &shape.gradientU, &shape.gradientV);
    if (!DrawDecorations(shape, flat != 0)) DrawBase(shape, flat != 0);
  }

  DrawCellLines(x, y, shade0, true);
}
