// The sample's terrain art, shared by its generators and the tests that
// recompute the flat colour tables from the ground pictures.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

constexpr int kSampleGroundPictures = 225;
constexpr int kSampleFlatPictures = 236;

// The 8-bit indices of a size x size texture showing the picture number.
std::vector<u8> SampleTexture(int picture, int size);
// The mean 8-bit colour of the 64 x 64 texture of a picture under a palette.
void SampleTextureMean(const u8 rgb[768], int picture, u8 mean[3]);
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
