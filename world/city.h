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
  u8 stationStyle;   // picture style 0..5 of station buildings near it
  u8 reserved18[4];
  char name[CITY_NAME_BYTES];
  u8 reserved44[10];
  i32 stationReward;  // money offered for a rail connection, 0 = none pending
  u8 reserved58[122];
};
FVN_RECORD_SIZE(City, 180);
FVN_FIELD_AT(City, placeKind, 16);
FVN_FIELD_AT(City, stationStyle, 17);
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

// Adds the building to the city's list of buildings; takes it out again.
struct Building;
void LinkBuildingToCity(i32 city, Building* building);
void UnlinkBuildingFromCity(i32 city, Building* building);

// The city (place kind 0) whose centre is nearest to the cell, -1 when none.
i32 FindNearestCity(i32 x, i32 y);
// The city whose area holds the cell (the nearest when several do), else the
// nearest other place holding it, else 0.
i32 FindCityAt(i32 x, i32 y, i32 ignoreArea);
// Deletes the city on the cell, if any (the bulldozer in the editor).
void RemoveCityAt(i32 x, i32 y);
// Stations within 9 cells of the city's centre: how many, and the id of the n-th (from 1; 0 past the end).
i32 CountStationsNearCity(i32 city);
i32 GetNthStationNearCity(i32 city, i32 n);
// An integer revenue estimate of serving the city (0 without rights or when a company station is near).
i32 EstimateCityRevenue(i32 city, i32 company);
// Nonzero when a free site near the city centre fits a station of a size in the range.
i32 FindStationSiteNearCity(i32 city, i32 company, i32 direction, i32 smallestSize, i32 largestSize, i32* outX,
                            i32* outY, i32* outOrientation, i32* outSize);
// Sets the minute of the city's next growth check.
void SetCityGrowthCheckMinute(i32 city, i32 minute);
// Writes into name (31 bytes) the name of a station at (x, y) after the city's next free district.
void MakeStationName(i32 city, char* name, i32 x, i32 y);

// A random city without a station near offers a reward for a new station.
void OfferCityStationReward();
