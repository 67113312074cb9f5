// The city settings dialog of the map editor ("cityset.win"): a place's
// name and kind, the settings of its kind and, on a second page, the share of
// each building kind the place grows. The dialog edits the City in place;
// Cancel restores all its bytes.
#pragma once

#include "fvn_types.h"

struct City;

// Runs the dialog modally: 1 when closed with OK, 0 with Cancel (the city
// then is exactly as before).
i32 OpenCitySettings(City* city);
