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
// The train alone: `coaches` coaches from x0, then the tender and the
// engine facing right, its wheels on the rail whose top is row `railY`,
// `scale` pixels a unit; its smoke trails back over it.
void PaintSteamTrain(ArtImage* image, float x0, int railY, int scale, int coaches);
// The same train alone on a `w` x `h` picture: each pixel's colour and how
// much of it the train covers (its smoke's edges partly), for laying it
// into a scene in that scene's light.
ArtImage SteamTrainAlone(int w, int h, float x0, int railY, int scale, int coaches);

// The ground an engine for sale stands on, `w` x `h`: a meadow seen from
// above in the map's view, and a line of track on its ballast running up
// the screen to the left (map east to west) through (anchorX, anchorY),
// where the engine's wheels are set on its rails.
ArtImage EngineStand(int w, int h, float anchorX, float anchorY);

// A plate of the setup screen, `w` x `h`: polished wood with its grain
// along it (`wood`) or grained dark leather, bevelled `edge` pixels in brass,
// lit along its top and left and shaded along its bottom and right. The
// wood is never lighter than `surface`, so that the dim lines written on it
// stay the brightest thing there.
ArtImage SetupPlate(int w, int h, ArtColour surface, bool wood, int edge);

// The seat list's small pictures on a clear ground, lit from the upper left
// and edged in a dark line so that they read on the wood and the leather:
// a desk computer with its screen alight (a computer's seat); a person's
// head and shoulders in a dark coat (a human's); the chosen file's sheet,
// its corner folded, with its mark (`mark` 0 here: a green tick, 1 not yet
// known: an amber ring, 2 missing: a red cross).
ArtImage SeatComputer(int w, int h);
ArtImage SeatPerson(int w, int h);
ArtImage FileSheet(int w, int h, int mark);

// A brass cogwheel of eight teeth round a hub, `size` pixels across.
ArtImage Cogwheel(int size);
