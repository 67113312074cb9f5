// The rolling stock of the sample art: every row of the car type table
// built from the picture kit's solids, by what it is. Engines by power kind
// and era (steam with boiler, chimney, cab, driving wheels and rods, a tender
// where the model has one; diesel cab and hood units; electric box, steeple,
// crocodile and high-speed units with pantographs), cars by cargo (coaches,
// mail and dining cars, box cars, stock cars, refrigerated vans, tank cars,
// open wagons and hoppers with their load, flat cars with lumber, logs or
// steel, the caboose), early ones small, wooden and on two axles.
//
// A scene is given in the car's own frame: x along the car, its front (the
// way it runs) toward +x; y across; z up from the rail tops; the anchor is
// the car's drawing point on the track, between the rails. Its length is
// the row's. Wheel frames turn the wheels (and a steam engine's rods) a
// step each.
#pragma once

#include "tools/fvntool/sample_art.h"

// The wheel frames of a car type's pictures (two or more).
int RollingStockFrameCount(int carType);
// The car type in its frame at wheel frame 0 .. RollingStockFrameCount - 1.
ArtScene RollingStockScene(int carType, int frame);
// The car type at a wheel frame seen broadside from a little above: heading
// south-west on the map, which runs straight to the left of the screen,
// drawn `scale` times the map's full scale; (anchorX, anchorY) receives the
// pixel of its drawing point.
ArtImage RollingStockBroadside(int carType, int frame, float scale, int* anchorX, int* anchorY);
// The same seen square-on from its side (ArtScene::DrawSide), its front to
// the left: the side views of the screens' lists and data sheets.
ArtImage RollingStockSide(int carType, int frame, float scale, int* anchorX, int* anchorY);
