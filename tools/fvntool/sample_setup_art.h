// The railway in the setup screen's landscape: the line on its ballast, a
// station with its platform, a steam train of coaches with its smoke, and
// telegraph poles with their wires, painted in true colour with the picture
// kit over the landscape, lit from the upper left like the rest of it.
#pragma once

#include "tools/fvntool/sample_art.h"

// Paints the railway over `image` with the rails' top at row `railY`: the
// station over x 560..800, the train from x 120 (`coaches` coaches, then the
// tender and the engine, `scale` pixels a unit), the poles every 110 pixels
// from x 30.
void PaintSetupRailway(ArtImage* image, int railY, int scale, int coaches);

// The ground an engine for sale stands on, `w` x `h`: a meadow seen from
// above in the map's view, and a line of track on its ballast running up
// the screen to the left (map east to west) through (anchorX, anchorY),
// where the engine's wheels are set on its rails.
ArtImage EngineStand(int w, int h, float anchorX, float anchorY);
