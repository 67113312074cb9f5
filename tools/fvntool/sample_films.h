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
//            a flag at half mast, one lamp lit, a newspaper blowing past;
//   "chapter:LAND:YEAR:SEASON:HOUR:LANDMARK"
//            a campaign chapter: the engine of YEAR pulling coaches across
//            meadows, coast or highlands in spring, summer, autumn or
//            winter (snow falling), in the morning, at noon, in the evening
//            or at night, by a landmark at work: a windmill turning, a ship
//            sailing, a river under a bridge, a mine's winding wheel, a
//            lighthouse's beam, a town with birds, a factory smoking, or
//            fireworks over a town;
//   "tool:plant|fell|land|bulldoze|track|build", "engine:steam|diesel|electric"
//            the info panel's close-ups of a tool at work (trees planted or
//            felled, a hill raised, a house knocked down, track laid, a
//            station built) or of an engine of that power just bought.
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
