// The companies' emblems of the sample set: each of the 42 logos a badge
// in the company's colour, of one of six shapes with one of seven marks,
// shaded as enamel on metal (lit from the upper left, a bevelled rim, the
// mark raised in cream, or in dark ink on the lightest colours), so that
// the colour reads first at every size the screens draw it and the mark
// tells two companies of like colour apart where there is room for it.
#pragma once

#include "tools/fvntool/sample_art.h"

// A logo's colour: the 3-3-2 cube colour 20 + 5 x logo of the standard
// palette, the colour the company is known by.
ArtColour CompanyColour(int logo);
// Logo `logo` (0..41) in its colour, `width` x `height`, transparent round
// its shape.
ArtImage CompanyEmblem(int logo, int width, int height);
