// The sketch of a campaign chapter's land, which the campaign screen shows
// as the chapter's preview: the 170 x 170 points of a scenario header's
// sketch (0 empty, 1 ink, 2 water, 3 land), drawn from the world now loaded
// as a pen sketch of a map: the land and the water filled, the coasts, the
// map's edge, the territory borders, the towns' and industries' buildings,
// roads and track inked, the rivers drawn in water, woods dotted and the
// slopes turned from the light hatched, denser where they are steeper.
//
// The map sits where the save's own sketch puts it: the larger side fills
// the 170 points and the other is centred; the points outside the map stay
// empty.
#pragma once

#include <string>

#include "fvn_types.h"

// Draws the sketch of the loaded world into `points` (170 x 170, row by row).
// Nothing but empty points without a world.
void DrawLandSketch(u8* points);

// Puts the sketch of the loaded world into a saved scenario's bytes (its
// header's preview), when the header asks for a sketch, and seals the
// header's checksum again. False when the bytes hold no whole header.
bool ReplaceSavedSketch(std::string* bytes);
