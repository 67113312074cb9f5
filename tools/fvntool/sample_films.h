// The films of the sample movies: pictures that move, painted frame by frame
// in true colour with the sample art's picture kit and the rolling stock's
// broadside pictures, for the movie writer to encode.
//
//   "train"  the intro: a steam train with its coaches crossing meadows
//            under hills and a cloudy sky, its smoke left behind in puffs;
//   "won"    a scenario won: at sunrise a train pulls in at a station
//            decked with bunting, its flag flying, a crowd on the platform
//            waving;
//   "lost"   a scenario lost: at dusk the last train leaves the station,
//            its tail lamp fading away, and the empty platform stays under
//            a flag at half mast, one lamp lit, a newspaper blowing past.
//
// The same scene, size and frame count always give the same bytes.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fvn_types.h"

// Frame `index` (0 .. frames - 1) as RGB, width x height.
using SampleFilm = std::function<std::vector<u8>(int index)>;
// The film of a scene word above; an empty function for any other word.
SampleFilm MakeSampleFilm(const std::string& scene, int width, int height, int frames);
