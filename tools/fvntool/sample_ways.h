// The ways over the ground in the terrain banks: track ("tracks.imb",
// "trackd.imb"), roads ("road.imb"), rivers ("riveran.imb", "rivernan.imb")
// and territory borders ("territor.imb"). Each picture is a decoration:
// what it covers hides the ground, the rest is clear.
#pragma once

#include <string>
#include <vector>

#include "tools/fvntool/sample_ground.h"

// The entries of way bank KIND ("track", "track-double", "road", "river",
// "river-still", "borders"); false with a reason for any other kind.
bool MakeWayEntries(const GroundFields& fields, const std::string& kind, const ArtPalette& palette, int paletteSet,
                    std::vector<ImageEntrySource>* entries, std::string* error);

// Where a track picture's rails run: the centre lines (in texels of the
// 64-texel picture, map space) that its rails lie beside, and the gauge.
// Image 0..64 of the track banks; double track has two lines for each of
// single track's. Used by the tests too.
struct TrackLine {
  std::vector<std::pair<float, float>> points;  // along the line, about a texel apart
};
constexpr float kTrackRailOffset = 4.0f;     // each rail's distance from its line
constexpr float kDoubleTrackOffset = 10.0f;  // each line of double track from the piece's middle
std::vector<TrackLine> TrackPictureLines(int image, bool doubleTrack);
