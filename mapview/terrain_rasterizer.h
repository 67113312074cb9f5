// The terrain rasteriser: draws the ground of one map cell at a time into
// the pixels of the surface the map renderer paints.
//
// Everything goes through one module-wide record, gRasterState. The renderer
// fills its target and view fields once per view pass (SetRasterView derives
// the corner tables), its switches from the detail preferences, and its
// per-cell fields before each call of RasterizeCellQuad or
// RasterizeCellTriangle. Those project the cell's corners, pick shades,
// textures and texture coordinates for each layer (decorations, highest kind
// first, then the base terrain) and hand the layer to one filler, which walks
// the quad or triangle row by row and calls one span filler per row.
//
//   renderer -> gRasterState -> RasterizeCell* -> QuadFiller / TriangleFiller
//            -> SpanFiller (one horizontal run of target pixels)
//
// The first layer of a quad or triangle writes every pixel it covers, later
// ones only pixels still 0, so texel colours that map to 0 are transparent.
// Every filler and span exists for 16-bit targets (P = u16) and 256-colour
// ones (P = u8); gEightBitMode picks the depth. Nothing is reported: a layer
// whose picture, texture frame or colour table is missing or malformed is
// simply not drawn, and no filler writes outside the clip rectangle.
#pragma once

#include "fvn_types.h"
#include "mapview/viewport.h"

struct ImageEntry;
class ImageBank;
struct MapCell;
struct MapVertex;
struct Surface;

enum : i32 {
  TEXEL_BIAS = 0x7000,        // edge u, v start this far past a corner's whole texel
  RASTER_SHADE_LEVELS = 32,   // shade 0 brightest .. 31 darkest, 16 plain
};

// n / d (d not 0) truncated toward zero, exactly as the integer division
// gives it. For |n| < 2^52 the double quotient is off by less than 1/d, the
// least distance from a true quotient to an integer it is not, so its
// truncation is exact; and the fillers' several divisions per edge then run
// side by side instead of one after another.
inline i64 DivideTruncating(i64 n, i32 d) {
  constexpr i64 kExact = i64{1} << 52;
  if (n > -kExact && n < kExact) return static_cast<i64>(static_cast<f64>(n) / static_cast<f64>(d));
  return n / d;
}
// (n << shift) / d for a 32-bit n and shift at most 20, which always fits
// those 52 bits: the quotient in doubles, with no range test.
inline i64 DivideShiftedTruncating(i32 n, int shift, i32 d) {
  return static_cast<i64>(static_cast<f64>(n) * static_cast<f64>(i64{1} << shift) / static_cast<f64>(d));
}

struct RasterState {
  // Target (each view pass). The clip rectangle is inclusive on all sides.
  Surface* targetSurface;
  void* targetPixels;  // u16 pixels, or bytes in 8-bit mode; rows targetWidth apart
  i32 targetWidth;
  i32 clipLeft, clipRight, clipTop, clipBottom;
  i32 clipIsWholeView;  // the clip rectangle is the view's: fillers skip their rejection

  // View (each pass): shift = 7 - zoom; origin = where full-scale (0, 0) lands.
  i32 rotation;
  i32 shift;
  i32 originX, originY;
  i32 cornerOrder[4];        // map corner playing screen corner k
  i32 cornerCacheOffset[4];  // screen corner k's offset in the rotation's vertex cache
  i32 cornerHeightOffset[4];  // screen corner k's offset from map corner 0 in gHeightGrid

  // Switches (each pass).
  i32 smoothShading;
  i32 texturesOn;
  i32 flatFillOn;
  i32 rampNeeded;
  i32 animateTerrain;
  i32 markCells;
  i32 gridLinesOn, gridDiagonalsOn, gridOn;
  i32 gridColourFromTerrain;
  u8 hiddenDecorationKinds[8];  // non-zero: decorations of that kind are not drawn

  // Per cell.
  MapCell* cell;
  i32 cellIndex;                     // x + y * W
  const ProjectedVertex* cornerVertex;  // screen corner 0 in the rotation's vertex cache
  const MapVertex* cornerHeight;     // map corner 0 in gHeightGrid
  const CellGradient* gradient;
  i32 clipCell;  // the cell lies on the view's edge: clip every span

  // Working values of one entry-point call.
  struct {
    i32 x[4], y[4], u[4], v[4], shade[4];  // 0 top, 1 right, 2 bottom, 3 left
  } quad;
  struct {
    i32 x[3], y[3], u[3], v[3], shade[3];
  } triangle;
  i32 secondHalf;      // the triangle is screen corners 0, 2, 3
  i32 writeOnlyEmpty;  // spans write only pixels still 0
  ImageEntry* textureEntry;
  // The texture frame the cell set-up found for textureEntry at shift,
  // handed to the filler call that follows so that a layer's frame is looked
  // up once. Cleared by the filler that takes it and for every new cell or
  // pass; a filler called without the set-up looks the frame up itself.
  const Surface* textureFrame;
  ImageEntry* textureFrameEntry;
  i32 textureFrameShift;
  i32 texLevel;     // L: the frame is 64 >> L texels square
  i32 texMask;      // (0x3FFFFF >> L) without its low 16 bits
  i32 texMax;       // 0x3FFFFF >> L
  i32 texRowShift;  // 10 + L
  i32 duDx, dvDx;   // 16.16 texels per target pixel
  i32 clampLayer;   // a decoration is drawn: left-to-right spans keep u, v in 0..texMax
  u16 flatColour;   // low byte in 8-bit mode
  const void* colourRamp;  // the cell's 32 shades in the flat colour table, or null
};

extern RasterState gRasterState;
// The terrain texture bank ("ground.imb"); set by the main window, null while none.
extern ImageBank* gTerrainTextureBank;

// Texel corners (u, v) of a 64-texel square per texture row: rows 0..3 turn
// the square's corners (0,0), (64,0), (64,64), (0,64) on by the row, rows
// 4..7 are the same with 63 for 64 (inset). The halves keep corners 0, 1, 2
// and 0, 2, 3.
extern const i32 (&kQuadTexels)[8][4][2];
extern const i32 (&kFirstHalfTexels)[8][3][2];
extern const i32 (&kSecondHalfTexels)[8][3][2];

// InitTerrainRasterizer and ShutdownTerrainRasterizer (viewport.h) are the
// module's counted start and stop; a stop without a start does nothing.

// Sets the view fields for a pass: rotation (used mod 4), shift = 7 - zoom,
// the origin, and the corner tables for the current map size.
void SetRasterView(i32 rotation, i32 zoom, i32 originX, i32 originY);
// Sets the per-cell fields for cell (x, y) from the map and the view
// rotation's caches; false (fields untouched) when the cell is off the map
// or the rotation has no caches yet.
bool SetRasterCell(i32 x, i32 y, i32 clipCell);

// Draw the current cell (gRasterState's per-cell fields) as one quad or as two
// triangles split along the vertical diagonal from screen corner 0 to 2.
// flat asks for one shade over the whole cell. In measure-only mode both only
// grow gChangedArea to the projected corners' box.
void RasterizeCellQuad(int flat, int writeOnlyEmpty);
void RasterizeCellTriangle(int flat);

// The texture frame of an image at a view shift: the first frame of its
// layer-0 sequence at zoom level `shift`, when it is a raw 8-bit square of
// 64 >> L texels (L its level field, 0..5) with all its bytes; else null.
const Surface* GetTerrainTextureFrame(ImageEntry* entry, i32 shift);
// The same for squares of fullSide >> L texels (the map-edge walls: 128).
const Surface* GetSquareTextureFrame(ImageEntry* entry, i32 shift, i32 fullSide);

// The fillers of one depth. They read everything from gRasterState (the
// quad or triangle corners and the layer), return at once when the shape lies
// outside the clip rectangle and clip their spans when it crosses it. The
// textured triangle members negate duDx and dvDx for a second half.
template <typename P>
struct QuadFiller {
  static void FlatColour();      // colourRamp[shade[0]] everywhere
  static void Textured();        // texture through the table of slot shade[0]
  static void ShadedColour();    // colour ramp by the interpolated shade
  static void TexturedShaded();  // texture through the shade rows of slot 0
};
template <typename P>
struct TriangleFiller {
  static void FlatColour();
  static void Textured();
  static void ShadedColour();
  static void TexturedShaded();
  // The decoration layer set up in gRasterState and the colour fill under
  // it in one walk, with the pixels of Textured or TexturedShaded followed
  // by FlatColour or ShadedColour writing only empty pixels. baseShade holds
  // the fill's corner shades (the triangle's shades are the decoration's).
  static void DecorationOverColour(const i32 baseShade[3], bool decorationOneShade, bool baseOneShade);
  // Both halves of the cell with screen corners x, y and shades (0 top, 1
  // right, 2 bottom, 3 left) filled from colourRamp: the pixels of
  // FlatColour or ShadedColour (as the half's shades are equal or not) on
  // the first half and then on the second.
  static void ColourCell(const i32 x[4], const i32 y[4], const i32 shade[4]);
};
extern template struct QuadFiller<u16>;
extern template struct QuadFiller<u8>;
extern template struct TriangleFiller<u16>;
extern template struct TriangleFiller<u8>;

// The span fillers of one depth: one run of row y, x0 and x1 inclusive.
// Left-to-right members take x0 <= x1 and step u, v, s before each pixel;
// right-to-left ones take x0 >= x1 and step after it. A reversed run draws
// nothing. u, v, du, dv are 16.16 texels, s0 and s1 16.16 shades; shades
// step by (s1 - s0) over the run, computed before clipping. With clip set the
// run is cut to the clip rectangle, its values advanced past the cut pixels.
// "Empty" members write only pixels that are 0 but step for every pixel.
// Textured: colour = table[texel]; shaded: block[(s >> 16) * 256 + texel];
// ramp: colourRamp[s >> 16]; flat: flatColour.
template <typename P>
struct SpanFiller {
  static void TexturedShadedEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block, i32 u,
                                  i32 v, i32 du, i32 dv, i32 clip);
  static void TexturedEmpty(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv,
                            i32 clip);
  // These two limit du, dv while clampLayer is set, so that u + n du and
  // v + n dv (n pixels) stay within 0..texMax.
  static void TexturedShaded(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block, i32 u, i32 v,
                             i32 du, i32 dv, i32 clip);
  static void Textured(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv,
                       i32 clip);
  static void TexturedShadedReverseEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block,
                                         i32 u, i32 v, i32 du, i32 dv, i32 clip);
  static void TexturedReverseEmpty(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du,
                                   i32 dv, i32 clip);
  static void TexturedShadedReverse(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, const u8* texels, const P* block, i32 u,
                                    i32 v, i32 du, i32 dv, i32 clip);
  static void TexturedReverse(i32 x0, i32 x1, i32 y, const u8* texels, const P* table, i32 u, i32 v, i32 du, i32 dv,
                              i32 clip);
  static void FlatEmpty(i32 x0, i32 x1, i32 y, i32 clip);
  static void Flat(i32 x0, i32 x1, i32 y, i32 clip);
  static void Ramp(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip);
  static void RampEmpty(i32 x0, i32 x1, i32 y, i32 s0, i32 s1, i32 clip);
};
extern template struct SpanFiller<u16>;
extern template struct SpanFiller<u8>;
