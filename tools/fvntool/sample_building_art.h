// The buildings of the sample art, built from the picture kit's solids:
// houses of several sizes with pitched roofs, terraces, shops and offices
// along their road, stations by size and style with platforms and canopies
// beside their track, and each industry as what it makes (farms, mines with
// headframes, mills and factories with chimneys and sheds, oil wells,
// refineries, ports with cranes, power stations, airports and the rest).
//
// A scene is given in the frame of the building's footprint: x east and y
// south in sub-units from the middle of its anchor cell (the footprint cell
// dx columns west and dy rows north of it lies at (-64 dx, -64 dy)), z up
// from the ground. Its animated parts (chimney smoke, flames, beacons) are
// points of the same frame, drawn by the map from "smoke2.imb".
#pragma once

#include <string>
#include <vector>

#include "tools/fvntool/sample_art.h"
#include "world/world_tables.h"

// Entries of "smoke2.imb", the building parts the map animates.
enum BuildingPartEntry {
  PART_SMOKE = 0,        // chimney smoke in the grey of its row
  PART_STACK_SMOKE = 1,  // a tall stack's heavier smoke
  PART_FLAME = 2,        // a flare's flame (its own colours)
  PART_BEACON = 3,       // a red warning lamp that blinks (its own colours)
  PART_STEAM = 4,        // white steam puffs (its own colours)
  PART_PLUME = 5,        // a cooling tower's or geyser's plume
  kBuildingPartEntries = 6,
};

struct BuildingPart {
  int entry;    // BuildingPartEntry
  int grey;     // grey-ramp colour 0..8 (smoke entries)
  float x, y, z;
};

struct BuildingArt {
  ArtScene scene;
  std::vector<BuildingPart> parts;
};

// The scene of a building type; `style` 0..5 for station types (their
// picture sets "VCMTBK"), else 0.
BuildingArt BuildingScene(int type, int style);

// The pieces the two art files share: the scene of a station type's
// footprint, and of the other types by kind (sample_town.cpp and
// sample_industry.cpp).
BuildingArt StationScene(int type, int style);
// Station styles of one family have the same shapes in other colours.
int StationFamily(int style);
BuildingArt TownScene(int type);
// A station's buildings of size 0..2 in a style 0..5 as the station screen
// shows them: the hall (with wings as it grows) along x, its front to +y
// at y = 0, the platform and its canopy before it.
ArtScene StationFrontScene(int size, int style);
BuildingArt IndustryScene(int type);

// A tree or patch of ground cover of the scenery (sample_scenery.cpp): the
// cover stem's ("treoak_" .. "city__") picture `entry`, standing on (0, 0);
// empty for an unknown stem.
ArtScene CoverScene(const std::string& stem, int entry);

// The middle of the cell a view rotation draws the type at (its depth
// cell), in the footprint frame: where its pictures stand.
void BuildingDepthCellMiddle(int type, int rotation, float* x, float* y);
// The full-scale screen offset of a point of the footprint frame from the
// picture's anchor (the middle of the depth cell of the view rotation).
void BuildingPointOffset(int type, float x, float y, float z, int rotation, int* dx, int* dy);

// The box of a footprint's cells that have any of `flags`, in the footprint
// frame, and points in it by fractions of its sides (u west to east, v
// north to south).
struct BuildingLot {
  float x0, x1, y0, y1;
  float X(float u) const { return x0 + (x1 - x0) * u; }
  float Y(float v) const { return y0 + (y1 - y0) * v; }
  float W() const { return x1 - x0; }
  float D() const { return y1 - y0; }
  float Mx() const { return (x0 + x1) / 2; }
  float My() const { return (y0 + y1) / 2; }
};
BuildingLot LotOfCells(const BuildingType& type, u16 flags);

// Helpers the art files share: a solid from x0..x1, y0..y1 and z0..z1 of the frame.
ArtSolid BuildingBlock(ArtShape shape, float x0, float x1, float y0, float y1, float z0, float z1, ArtColour colour);
// A pitched roof over a box from z with its ridge along x (axis 0) or y
// (axis 1), `rise` high, overhanging a little.
ArtSolid PitchedRoof(float x0, float x1, float y0, float y1, float z, float rise, int axis, ArtColour colour);
// A wall with windows on its four sides: rows of panes `height` high from
// z0 above its base, one row every `storey`, a pane every `pitch`, `share`
// of it wide.
ArtSolid Paned(ArtSolid wall, float z0, float height, float storey, float pitch, float share);
