// The sample's terrain art, shared by its generators and the tests that
// measure it: what each terrain class shows, and the flat colours derived
// from the ground pictures.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

constexpr int kSampleGroundPictures = 225;
constexpr int kSampleFlatPictures = 236;

// The colour families the ground pictures of a class keep (project data).
enum SampleColourFamily {
  FAMILY_GREEN,  // grass, meadow, forest floor, swamp, farmland: green to yellow green
  FAMILY_SAND,   // beach, desert, dry land: yellow to brown
  FAMILY_ROCK,   // rock, gravel, paving: grey, little colour
  FAMILY_SNOW,   // snow: near white
  FAMILY_WATER,  // water: blue
};

// What the sample shows for each terrain class 0..18 (project data: the
// game leaves the pictures to its data set).
struct SampleTerrainLook {
  const char* name;
  SampleColourFamily family;
};
extern const SampleTerrainLook kSampleTerrainLooks[19];

// The 5-5-5 flat colour of a mean colour at a shade 0..31.
u16 SampleFlatColour(const u8 mean[3], int shade);

// A 3-3-2 cube index (10..245 keep their cube colours in the standard palette).
u8 CubeIndex(int r, int g, int b);
// The colour index of entry e of a sprite bank: 1..253, a different one for each of 253 entries.
inline u8 SampleSpriteColour(int e) { return static_cast<u8>(1 + (e * 37) % 253); }
// The 3 x 5 shape of a digit, letter or "_" (blank for others): five rows,
// bit 2 the left column.
const u8* SampleGlyph(char c);
// Draws the text in 3 x 5 glyphs scaled by scale, 4 x scale apart, from
// (x0, y0) into an 8-bit picture width pixels wide; pixels outside are left.
void DrawSampleText(std::vector<u8>& pixels, int width, int x0, int y0, int scale, const std::string& text, u8 ink);
