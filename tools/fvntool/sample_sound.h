// Generated sounds, shared by the sound items and the movies' sound tracks.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

// How a sound sounds (see data/sample/sounds.txt for the words).
struct SoundShape {
  std::string kind;  // tone, bell, sweep, warble, noise, pulse
  double hz1 = 0, hz2 = 0;
  long rate = 0;     // warble changes and noise bursts a second
  long ms = 0;
  int smooth = 0;    // noise: 0 (white) .. 9 (dull)
};

// Parses "KIND NUMBERS..."; false with a reason.
bool ParseSoundShape(const std::vector<std::string>& words, SoundShape* shape, std::string* error);
// The samples at a rate, -1..1, peaking at a fixed level, faded in and out;
// the seed chooses the noise.
std::vector<double> RenderSoundShape(const SoundShape& shape, int rate, u32 seed);
// Unsigned 8-bit or signed 16-bit little-endian samples.
std::string EncodePcm(const std::vector<double>& samples, int bits);
