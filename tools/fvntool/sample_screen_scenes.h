// The painted scenes of the game screens' banks: the station screen's
// landscapes, the campaign's panorama and the view from an engine's cab.
// Each is painted in true colour with the picture kit (skies that pale to
// the horizon, clouds, hazy ranges shaded by their slopes, ground that
// carries the map's own textures in perspective), for the caller to
// quantise into the controls' palette.
#pragma once

#include <string>

#include "tools/fvntool/sample_art.h"

class GroundFields;
class Lettering;

// The station screen's landscape of a station kind (0..12, what surrounds
// the station: desert, wooded hills, mountains, a river, a lake, farmland,
// a swamp ...), `width` x `height`, its horizon at row `horizon` and its
// sky from row `skyTop` (rows above it are left uncovered).
ArtImage StationLandscape(const GroundFields& fields, int kind, int width, int height, int horizon, int skyTop);

// The campaign's panorama, 3072 x 768: a valley with a railway on a stone
// viaduct over a river, a steam train on the line between the first two
// columns, a town and fields, by day (the first campaign's) or (`dusk`) at
// sunset (the second's); with `panes`, pale mist behind the places where
// the campaign's columns stand.
ArtImage CampaignPanorama(const GroundFields& fields, bool dusk, bool panes);

// The view ahead through a cab's front window, `width` x `height`: sky,
// hazy hills and the track running away to the horizon.
ArtImage CabWindowView(const GroundFields& fields, int width, int height);

// The backdrop of the engine and car sheet, `width` x `height`: the
// meadow seen from above in the map's view with the line of track through
// (anchorX, anchorY), where the pictures stand (EngineStand's ground), up
// to the meadow's brow, over which the line runs on under hazy hills and
// the sky.
ArtImage SheetBackdrop(int width, int height, float anchorX, float anchorY);

// The cab of an engine of power kind `kind` (0 steam, 1 diesel, 2 electric),
// part 0 the back plate the gauges sit on (500 x 235: a steam boiler's
// backhead by its firebox, a diesel's console, an electric's switch panel),
// 1 the cab's lower panel (280 x 322), 2 the view through the front window
// over the cab's front wall (210 x 322), with the builder's brass plate
// below the window, blank until LetterCabPlate letters it. Places on part 0,
// from its top left: the dials' bezels centred at (65, 65), (175, 65) and
// (285, 65); the steam lever's rack in x 430..490; the enamel name plate
// for the kind's name (dark ink) in (268, 172)..(368, 206).
ArtImage CabPart(const GroundFields& fields, int kind, int part);
// Letters the builder's plate on part 2 of the kind's cab with the kind's
// entry of the lettering's plate list (works, what it builds, town and
// year), in raised brass; false with the fault in `error`.
bool LetterCabPlate(ArtImage* window, int kind, Lettering& lettering, std::string* error);
// A dial 90 x 90 of power kind `kind` at `frame` of `frames`, its needle
// from the left stop to the right, a band of `band` round the scale.
ArtImage CabDial(int kind, int frame, int frames, ArtColour band);
// The throttle at notch `frame` of `frames`, `w` x `h`: a steam regulator's
// handle up its rack (the top full), or a diesel's or electric's handle
// sliding along its slot (the right end full).
ArtImage CabThrottle(int kind, int frame, int frames, int w, int h);
// The throttle display, 200 x 30: ten lamps, `frame` + 1 of them lit.
ArtImage CabLamps(int frame, ArtColour lit);
