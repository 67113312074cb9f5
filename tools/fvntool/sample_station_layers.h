// The station screen's improvement layers: each improvement a station can
// have, painted where it stands in the screen's landscape (see
// StationLandscape), for the screen to lay over it one by one.
//
// The picture is the screen's whole area; the landscape's horizon is at row
// `horizon`. Things stand on two rows of the ground, each drawn at the size
// its distance gives it: the station, its services and stores nearer, the
// hotels, the engine houses and the other stores farther back, where the
// nearer row leaves them in sight. Buildings are the picture kit's solids
// (the station building is the map's, in its style), seen a little from
// the right and above and lit from the upper left, with their shadows on
// the ground as a dither; the station itself faces the viewer squarely,
// its platform's edge along the first track. The tracks, wires and roads
// across the picture are painted flat in perspective. Every layer is drawn
// at the place the screen's order of layers lets it be seen: what the
// screen draws later never covers what stands before it.
#pragma once

#include "tools/fvntool/sample_art.h"

class GroundFields;

// The layer of improvement bit `bit` (0..29) in the style letter `letter`
// ("VCMTBK"), `width` x `height`, the landscape's horizon at `horizon`.
ArtImage StationLayerPicture(int bit, char letter, int width, int height, int horizon);
// The improvements dialog's picture of improvement bit `bit`, `width` x
// `height`: the building or equipment the layer shows, near and large on a
// bit of the plains' ground (a saloon's in the desert), the track before it
// where it serves the trains (a station's platform along it); the wires'
// poles in a line running away.
ArtImage StationImprovementOffer(const GroundFields& fields, int bit, int width, int height);
