// A city. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED City {
  u8 bytes[180];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(City, 180);

// Unlinks the city's buildings and takes its occupant node off the map.
void RemoveCityFromMap(City* city);
// Recounts every city's extent on the map.
void RecomputeCityAreas();
// Updates the cities (1 at a scenario start).
void UpdateCities(i32 flag);
