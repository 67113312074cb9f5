// The ground's materials, shared by the art generators of the terrain banks:
// the texture of each terrain class, painted into 64 x 64 map-space texels
// (u east, v south; texel (0, 0) the cell's north-west corner), tiling
// seamlessly with itself, and the masks that cut a class's edge into a
// neighbour's cell.
#pragma once

#include <memory>
#include <mutex>
#include <vector>

#include "tools/fvntool/sample_art.h"

constexpr int kGroundTexels = 64;

// The noise fields every material samples, made once.
class GroundFields {
 public:
  GroundFields();
  const ArtField& broad() const { return broad_; }    // soft blotches, a few a cell
  const ArtField& medium() const { return medium_; }  // patches of a few texels
  const ArtField& fine() const { return fine_; }      // grain of one or two texels
  const ArtField& warp() const { return warp_; }      // bends stripes and edges
  // Texel (u, v) of a class's first plain picture, painted once (safe from
  // several threads).
  ArtColour Plain(int terrainClass, int u, int v) const;

 private:
  ArtField broad_, medium_, fine_, warp_;
  mutable ArtImage plain_[19];
  mutable std::once_flag plainMade_[19];
};

// The colour of texel (u, v) of terrain class 0..18. `variant` picks one of
// the class's pictures: the common ground is the same for all of them (so
// that any two meet without a seam); a variant adds its own details away
// from the edges, an alternative picture more of them.
ArtColour GroundTexel(const GroundFields& fields, int terrainClass, int u, int v, int variant, bool alternative);

// A whole picture of a class.
ArtImage GroundPicture(const GroundFields& fields, int terrainClass, int variant, bool alternative);

// Rough distance (texels) of a texel from the edge a shape cuts in, with a
// ragged line: shapes of the neighbour-mask walk, seen in orientation 0
// (0 the north-east corner, 1 the east side, 2 the east and south sides,
// 3 east, south and west, 4 all four).
float BorderDistance(const GroundFields& fields, int shape, int u, int v, int seed);
