// The companies' emblems of the sample set: each of the 42 logos a badge
// in the company's colour, of one of six shapes with one of seven marks,
// shaded as enamel on metal (lit from the upper left, a bevelled rim, the
// mark raised in cream, or in dark ink on the lightest colours), so that
// the colour reads first at every size the screens draw it and the mark
// tells two companies of like colour apart where there is room for it.
#pragma once

#include "tools/fvntool/sample_art.h"

// Logo `logo` (0..41) in `colour`, `width` x `height`, transparent round
// its shape.
ArtImage CompanyEmblem(int logo, int width, int height, ArtColour colour);
