// The sample's terrain art, shared by its generators and the tests that
// recompute the flat colour tables from the ground pictures.
#pragma once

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
