// A city. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

enum : i32 {
  CITY_NAME_BYTES = 22,
  PLACE_KIND_CITY = 0,  // place kind of a real city (1, 2: places that are not)
};

struct FVN_PACKED City {
  u16 id;
  u8 reserved2[14];  // fields come with the code that reads them
  u8 placeKind;      // PLACE_KIND_CITY, 1 area place, 2 place that never grows
  u8 reserved17[5];
  char name[CITY_NAME_BYTES];
  u8 reserved44[10];
  i32 stationReward;  // money offered for a rail connection, 0 = none pending
  u8 reserved58[122];
};
FVN_RECORD_SIZE(City, 180);
FVN_FIELD_AT(City, placeKind, 16);
FVN_FIELD_AT(City, name, 22);
FVN_FIELD_AT(City, stationReward, 54);

// Unlinks the city's buildings and takes its occupant node off the map.
void RemoveCityFromMap(City* city);
// After the game date was set: the city's offer and growth values reset,
// its next check 1,935,360 minutes (four years) ahead.
void ResetCityTimers(City* city);
// Recounts every city's extent on the map.
void RecomputeCityAreas();
// Updates the cities (1 at a scenario start).
void UpdateCities(i32 flag);
