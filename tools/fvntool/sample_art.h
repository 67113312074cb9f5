// The picture kit of the sample art: one place for everything the art
// generators draw with, so that every picture of the sample set is made the
// same way and the same inputs always give the same bytes.
//
// Pictures are painted in true colour (ArtImage: a colour and a coverage per
// pixel), then quantised into the 256 colours of a palette (ArtPalette) as
// the 8-bit indices the banks hold, index 0 where nothing covers a pixel.
// Textures come from seeded value noise (ArtField) and gradients; scenery
// standing on the map comes from a few solids (ArtScene: box, wedge, prism,
// cylinder, cone, sphere) seen in the map's projection from any of the four
// view rotations, lit from one fixed direction and outlined. A picture made
// once at full scale is shrunk by averaging for each coarser zoom level, so
// that thin things (rails, wires, trunks) fade at a distance instead of
// breaking up. Nothing here reads the clock or any global state.
#pragma once

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "engine/image_encode.h"
#include "fvn_types.h"

// A colour with components 0..255 (values above 255 are cut when quantised).
struct ArtColour {
  float r = 0, g = 0, b = 0;
};
inline ArtColour operator+(ArtColour a, ArtColour b) { return {a.r + b.r, a.g + b.g, a.b + b.b}; }
inline ArtColour operator-(ArtColour a, ArtColour b) { return {a.r - b.r, a.g - b.g, a.b - b.b}; }
inline ArtColour operator*(ArtColour a, float k) { return {a.r * k, a.g * k, a.b * k}; }
// From a to b by t (0..1).
ArtColour ArtMix(ArtColour a, ArtColour b, float t);
// A colour from 0x rrggbb.
ArtColour ArtHex(u32 rgb);

// A well mixed 32-bit hash of up to four numbers; the kit's only source of chance.
u32 ArtHash(u32 a, u32 b = 0, u32 c = 0, u32 d = 0);
// The hash as a number in [0, 1).
float ArtUnit(u32 a, u32 b = 0, u32 c = 0, u32 d = 0);
// 0 below e0, 1 above e1, a smooth step between.
float ArtSmoothStep(float e0, float e1, float x);
float ArtClamp01(float x);

// A square field of values 0..1 that repeats every `size` texels in both
// directions: seeded value noise of `octaves` octaves, the first with a
// lattice of `cells` cells across the field, each next one twice as fine and
// `gain` times as strong. Sampling wraps, so a field tiles seamlessly.
class ArtField {
 public:
  ArtField(u32 seed, int size, int cells, int octaves, float gain);
  int size() const { return size_; }
  float At(int x, int y) const;           // wraps
  float Sample(float x, float y) const;   // bilinear, wraps
 private:
  int size_;
  std::vector<float> values_;
};

// A picture being painted: a colour and a coverage (0 nothing, 1 covered) per pixel.
struct ArtImage {
  ArtImage() = default;
  ArtImage(int w, int h) : width(w), height(h), colour(static_cast<size_t>(w * h)), cover(static_cast<size_t>(w * h), 0.f) {}
  int width = 0, height = 0;
  std::vector<ArtColour> colour;
  std::vector<float> cover;
  ArtColour& At(int x, int y) { return colour[static_cast<size_t>(y * width + x)]; }
  float& Cover(int x, int y) { return cover[static_cast<size_t>(y * width + x)]; }
  // Paints a covered pixel (inside the picture only).
  void Put(int x, int y, ArtColour c) {
    if (x < 0 || y < 0 || x >= width || y >= height) return;
    At(x, y) = c;
    Cover(x, y) = 1;
  }
};
// Half the size, each pixel the mean of a 2 x 2 block (colours weighted by
// their coverage); odd sizes round up, the missing pixels counting as empty.
ArtImage ArtShrink(const ArtImage& image);

// Runs job(0) .. job(count - 1), on a few threads when there is much to do.
// The jobs must write only their own results; the order they run in never
// shows in what they make.
void ArtParallel(int count, const std::function<void(int)>& job);

// The colours of a palette and the nearest of them to any colour. Index 0
// (transparent in pictures) and the reserved indices are never chosen. Safe
// to use from the jobs of ArtParallel.
class ArtPalette {
 public:
  ArtPalette(const u8 rgb[768], const std::vector<int>& reserved);
  // The nearest allowed index (squared distance of the components, the
  // lowest index among equals), of the colour rounded to 6 bits a component.
  u8 Nearest(ArtColour c) const;
  ArtColour Colour(int index) const;

 private:
  ArtColour colours_[256];
  bool allowed_[256] = {};
  std::unique_ptr<std::atomic<u8>[]> cache_;  // per 18-bit colour: 0 unknown, else the index
};

// The indices of a picture: the nearest colour of every pixel whose coverage
// is at least `cut`, 0 elsewhere.
std::vector<u8> ArtQuantise(const ArtImage& image, const ArtPalette& palette, float cut = 0.5f);
// The same with an ordered dither of about one step of the controls'
// palette cube (a third of it in red and green, a quarter in blue), so that
// shading and grain show as fine mixtures instead of blotches; the dither's
// rows count from `rowPhase` (pieces that stack keep it in step).
std::vector<u8> ArtQuantiseDithered(const ArtImage& image, const ArtPalette& palette, int rowPhase = 0);

// A texture entry of the map's terrain banks: one raw square frame per zoom
// level 0..5 (64 >> L texels for a 64-texel picture), each level the one
// before shrunk, in the map palette set.
ImageEntrySource ArtTextureEntry(const ArtImage& picture, const ArtPalette& palette, int paletteSet);
// The same with the first levels painted for their own size: levels[L]
// (64 >> L texels a side for a 64-texel picture) stands in for the shrunk
// picture, and the levels past the last one given shrink from it.
ImageEntrySource ArtTextureEntry(const std::vector<ArtImage>& levels, const ArtPalette& palette, int paletteSet);
// A picture and the pixel of its anchor.
struct ArtPicture {
  ArtImage image;
  int anchorX = 0, anchorY = 0;
};

// What a sprite entry shows. The game draws frame 0 and then the frame of
// the animation tick over it, so every later frame keeps only the pixels
// where it differs from frame 0 (what frame 0 covers and a later frame
// does not stays drawn). `ticks` is the frame of each animation tick (empty
// with one frame). The shadow, when its image is not empty, is the ground
// the entry darkens: layer 1, which the map's shadow pass draws under every
// object; it leaves out what the picture itself covers.
struct ArtSprite {
  std::vector<ArtPicture> frames;
  std::vector<u8> ticks;
  ArtPicture shadow;
  // Zoom levels drawn (1..6); the coarser ones show the last drawn level's
  // frames, which the game shrinks as it draws them.
  int levels = IMAGE_ZOOM_LEVELS;
};
// A sprite entry standing on its anchor: run-coded frames per zoom level
// with index 0 transparent, each level the one before shrunk; the shadow as
// runs of shade table 1.
ImageEntrySource ArtSpriteEntry(ArtSprite sprite, const ArtPalette& palette, int paletteSet);
// One still picture; (anchorX, anchorY) is the anchor's pixel in it.
ImageEntrySource ArtSpriteEntry(const ArtImage& picture, int anchorX, int anchorY, const ArtPalette& palette,
                                int paletteSet);
// The bytes of a bank of entries; false with a reason.
bool ArtEncodeBank(const std::vector<ImageEntrySource>& entries, std::string* bytes, std::string* error);

// Solids seen in the map's projection. Positions are map sub-units (64 a
// cell): x east, y south, z up, relative to the picture's anchor on the
// ground. At full scale a sub-unit along x or y is one pixel across and half
// a pixel down the screen, and a sub-unit of height 1.2247 pixels up: a
// 2:1 isometric view from 30 degrees above the ground.
enum class ArtShape { Box, Wedge, Prism, Cylinder, Cone, Sphere };

struct ArtSolid {
  ArtShape shape = ArtShape::Box;
  // Centre of the base and the half extents along the solid's own x and y
  // axes; the solid rises `height` from its base.
  float x = 0, y = 0, z = 0;
  float halfX = 8, halfY = 8, height = 16;
  float turn = 0;        // about the vertical axis through (x, y), radians, counterclockwise seen from above
  float top = 0;         // cone: the top's radius as a share of the base's (0 a point); wedge: its low end's height share
  float slab = 0;        // wedge: when above 0, only this thickness under its sloping top (a ramp's deck)
  bool dome = false;     // sphere: only its upper half, its middle on the base, `height` high (a rounded nose)
  int axis = 2;          // cylinders and prisms: 0 along x, 1 along y, 2 upright (prisms: the ridge's axis, 0 or 1)
  ArtColour colour;
  u32 texture = 0;       // seed of a mottled surface (0 plain)
  float mottle = 0;      // how strongly the mottling changes the brightness
  // Bands across the solid's own x axis: every `stripe` sub-units a band of
  // `stripeShare` of that width in `stripeColour` (sleepers, planks, courses).
  float stripe = 0;
  float stripeShare = 0.5f;
  ArtColour stripeColour;
  // Windows on the upright faces: rows `paneHeight` high from `paneZ` above
  // the base, one every `paneStorey` while a whole row fits below the top;
  // along a face one pane every `panePitch`, `paneShare` of it wide, none
  // at the corners. No panes while panePitch is 0.
  float panePitch = 0, paneShare = 0.5f, paneZ = 3, paneHeight = 5, paneStorey = 10;
  ArtColour paneColour;
};

// A solid of a shape with its base centre at (x, y, z), its half extents and
// height, in one colour.
ArtSolid ArtBlock(ArtShape shape, float x, float y, float z, float halfX, float halfY, float height, ArtColour colour);

// A frame on the map for a group of solids: a solid given in the frame (x
// along its axis, y across, turn relative to it) is put turned by `turn`
// about the frame's origin (x, y).
struct ArtPlace {
  float x = 0, y = 0, turn = 0;
  ArtSolid Put(ArtSolid solid) const;
};

class ArtScene;
struct ArtCamera;  // how a drawing sees a scene

// A drawing kept with what it saw at each pixel, so that it can be
// coloured again: the scene it was drawn from, with its solids in other
// colours (the same solids, in the same order, nothing else changed), gives
// its drawing at once, and the drawing can be cut by where each point seen
// lies on the map.
class ArtSight {
 public:
  ArtPicture picture;  // as drawn
  ArtPicture Recoloured(const ArtScene& scene) const;
  // A picture cut into `count` by region(x, y) (sub-units from the anchor,
  // 0 .. count - 1), as ArtScene::DrawRegions does.
  std::vector<ArtPicture> Regions(const ArtPicture& drawing, int count, const std::function<int(float x, float y)>& region) const;

 private:
  friend class ArtScene;
  std::vector<int> owner;                   // the solid seen, -1 none
  std::vector<u8> which;                    // its colour: 0 body, 1 stripe, 2 pane
  std::vector<float> shade;                 // light and outline together
  std::vector<std::array<float, 2>> hits;   // the map point seen
};

// A group of solids, drawn for a view rotation and lit from the upper left of
// the screen (the same side in every rotation), with a dark outline around
// the group and where one solid stands before another.
class ArtScene {
 public:
  void Add(const ArtSolid& solid) { solids_.push_back(solid); }
  bool Empty() const { return solids_.empty(); }
  // Every solid put through the frame.
  ArtScene Placed(const ArtPlace& place) const;
  // Every solid and its bands and panes `k` times as large about the anchor
  // (pictures drawn larger than the map's full scale).
  ArtScene Scaled(float k) const;
  // Every solid of the other scene added to this one.
  void Merge(const ArtScene& other) { solids_.insert(solids_.end(), other.solids_.begin(), other.solids_.end()); }
  // Draws the scene as seen in view rotation 0..3; the anchor's pixel in the
  // result is returned.
  ArtImage Draw(int rotation, int* anchorX, int* anchorY) const;
  // Draws the scene square-on from its side, one sub-unit a pixel both
  // ways: its x axis runs to the left of the picture and z up, seen from
  // -y and a little above, lit from the upper left and outlined as in the
  // map's views.
  ArtImage DrawSide(int* anchorX, int* anchorY) const;
  ArtPicture Picture(int rotation) const;
  // The drawing with what it saw (see ArtSight).
  ArtSight See(int rotation) const;
  // The scene drawn as a later frame of `base`, the picture of `baseScene`
  // in the same rotation: the scenes have the same solids, some of them
  // moved, and only around those is anything drawn again (on base's canvas,
  // with base's anchor). Scenes of other solids are drawn whole.
  ArtPicture PictureOver(const ArtScene& baseScene, const ArtPicture& base, int rotation) const;
  // The same drawing cut into `count` pictures by where each point seen lies
  // on the map: region(x, y) (sub-units from the anchor, 0 .. count - 1)
  // names the picture a pixel goes to. All share the anchor.
  std::vector<ArtPicture> DrawRegions(int rotation, int count, const std::function<int(float x, float y)>& region) const;
  // The ground (the plane through the anchor) that the solids keep the light
  // from, as covered pixels: each solid's shadow is the outline of its
  // corners (of its rims, for round solids) cast along the light.
  ArtPicture Shadow(int rotation) const;
  // The same drawing split in two: what is seen at points farther from the
  // viewer than `frontCut` (a depth along the view's ground axes, u + v in
  // sub-units from the anchor) and what is seen nearer, so that a train
  // can pass between the two parts of a bridge.
  void DrawSplit(int rotation, float frontCut, ArtImage* back, ArtImage* front, int* anchorX, int* anchorY) const;

 private:
  friend class ArtSight;
  // Where Render draws: a canvas (its left and top in pixels from the
  // anchor) and the pixels of it drawn (1), the rest left empty.
  struct Limits {
    int left, top, width, height;
    const std::vector<u8>* only;
  };
  // `sight`, when given, receives what is seen at each pixel.
  ArtImage Render(const ArtCamera& camera, ArtSight* sight, int* anchorX, int* anchorY, const Limits* limits = nullptr) const;
  std::vector<ArtSolid> solids_;
};
