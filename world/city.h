// Cities: their areas and yearly growth.
#pragma once

#include "fvn_types.h"

// Recounts every city's extent on the map.
void RecomputeCityAreas();
// Updates the cities (1 at a scenario start).
void UpdateCities(i32 flag);
