// The buildings of the sample art: what the art files share (see
// sample_building_art.h).
#include <algorithm>
#include <cmath>

#include "tools/fvntool/sample_building_art.h"

namespace {

constexpr int kMapMiddle = 250;  // a footprint anchored here lies well inside a 500-cell map
constexpr float kCell = 64;
constexpr float kHeightScale = 1.22474487f;

}  // namespace

// Searches with the anchor at the map's middle, then takes the anchor off again, so only the cell
// offset remains: a depth cell found at (249, 250) gives x = -64, y = 0.
void BuildingDepthCellMiddle(int type, int rotation, float* x, float* y) {
  int cx = kMapMiddle, cy = kMapMiddle;
  FindFootprintDepthCell(kBuildingTypesSource[type].footprint, rotation, kMapMiddle, kMapMiddle, 2 * kMapMiddle, 2 * kMapMiddle, &cx, &cy);
  *x = (cx - kMapMiddle) * kCell;
  *y = (cy - kMapMiddle) * kCell;
}

// Cells run west and north of the anchor, hence the negated offsets: cells dx 0 and 1 in row dy 0
// give x -96..32 and y -32..32. When no cell has any of the flags the box stays inside out (x0
// above x1), so callers need a match.
BuildingLot LotOfCells(const BuildingType& t, u16 flags) {
  BuildingLot lot = {1e9f, -1e9f, 1e9f, -1e9f};
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx)
      if (FootprintCell(t.footprint, dx, dy) & flags) {
        lot.x0 = std::min(lot.x0, -dx * kCell - kCell / 2), lot.x1 = std::max(lot.x1, -dx * kCell + kCell / 2);
        lot.y0 = std::min(lot.y0, -dy * kCell - kCell / 2), lot.y1 = std::max(lot.y1, -dy * kCell + kCell / 2);
      }
  return lot;
}

ArtSolid BuildingBlock(ArtShape shape, float x0, float x1, float y0, float y1, float z0, float z1, ArtColour colour) {
  // The block is passed as its middle and half widths across the ground, but as its base and full
  // height in z.
  return ArtBlock(shape, (x0 + x1) / 2, (y0 + y1) / 2, z0, (x1 - x0) / 2, (y1 - y0) / 2, z1 - z0, colour);
}

ArtSolid PitchedRoof(float x0, float x1, float y0, float y1, float z, float rise, int axis, ArtColour colour) {
  const float eave = 1.2f;
  ArtSolid roof = BuildingBlock(ArtShape::Prism, x0 - eave, x1 + eave, y0 - eave, y1 + eave, z, z + rise, colour);
  roof.axis = axis;
  return roof;
}

// `wall` is a copy, so the caller's solid keeps its plain sides.
ArtSolid Paned(ArtSolid wall, float z0, float height, float storey, float pitch, float share) {
  wall.panePitch = pitch, wall.paneShare = share;
  wall.paneZ = z0, wall.paneHeight = height, wall.paneStorey = storey;
  wall.paneColour = ArtHex(0x2A3644);
  return wall;
}

BuildingArt BuildingScene(int type, int style) {
  const BuildingType& t = kBuildingTypesSource[type];
  if (t.kind == 0) return StationScene(type, style);
  if (t.kind == 18 || t.kind == 39 || t.kind == 40 || t.kind == 41) return TownScene(type);
  return IndustryScene(type);
}

// In rotation 0, a ground point 64 east of the depth cell's middle lands at (64, 32); in rotation
// 1, at (64, -32). Height only lowers dy, moving the point up the screen.
void BuildingPointOffset(int type, float x, float y, float z, int rotation, int* dx, int* dy) {
  float mx, my;
  BuildingDepthCellMiddle(type, rotation, &mx, &my);
  float u = x - mx, v = y - my;
  for (int r = 0; r < (rotation & 3); ++r) {  // the view turns the map a quarter each rotation
    // Held aside because u is overwritten before v takes its negated old value.
    const float turned = -u;
    u = v;
    v = turned;
  }
  *dx = static_cast<int>(std::lround(u - v));
  *dy = static_cast<int>(std::lround((u + v) / 2 - kHeightScale * z));
}

