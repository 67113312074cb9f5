// The campaign screen's furniture, laid into its panorama where the
// screen's layout puts its controls (the screen draws its labels over the
// panorama and nothing under them): for each column the sunk well the
// chapter's sketch lies in, the small brass plate under it that the start
// year is written on and the brass key that "Play" is written on; the
// brass keys of the back labels. The pieces are the dialogs' own (their
// picture kit), so that the page's keys look like every other key.
#pragma once

#include <string>

#include "tools/fvntool/sample_art.h"

// Paints the furniture of `layout` (0 the first campaign's, 1 the second's)
// into the panorama, in true colour; false with a reason.
bool PaintCampaignFurniture(ArtImage* panorama, int layout, std::string* error);

// The first campaign's stained-glass window, `width` x `height`, whose
// panes (cols x rows of them) the player uncovers one by one: under a round
// arch of stone a steam engine on its rails in green land, the sun and its
// rays in a blue sky, in a ruby border set with gold; the glass mottled and
// lit from behind, lead round every colour and every pane.
ArtImage StainedGlassWindow(int width, int height, int cols, int rows);
