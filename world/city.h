// A city. Saved whole with a game, so its layout is a file format.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED City {
  u8 bytes[180];  // fields come with the code that reads them
};
FVN_RECORD_SIZE(City, 180);

// Unlinks the city's buildings and takes its occupant node off the map.
void RemoveCityFromMap(City* city);
// After the game date was set: the city's offer and growth values reset,
// its next check 1,935,360 minutes (four years) ahead.
void ResetCityTimers(City* city);
// Recounts every city's extent on the map.
void RecomputeCityAreas();
// Updates the cities (1 at a scenario start).
void UpdateCities(i32 flag);

// The city (place kind 0) whose centre is nearest to the cell, -1 when none.
i32 FindNearestCity(i32 x, i32 y);
// The city whose area holds the cell (the nearest when several do), else the
// nearest other place holding it, else 0.
i32 FindCityAt(i32 x, i32 y, i32 ignoreArea);
// Stations within 9 cells of the city's centre: how many, and the id of the n-th (from 1; 0 past the end).
i32 CountStationsNearCity(i32 city);
i32 GetNthStationNearCity(i32 city, i32 n);
// An integer revenue estimate of serving the city (0 without rights or when a company station is near).
i32 EstimateCityRevenue(i32 city, i32 company);
// Nonzero when a free site near the city centre fits a station of a size in the range.
i32 FindStationSiteNearCity(i32 city, i32 company, i32 direction, i32 smallestSize, i32 largestSize, i32* outX,
                            i32* outY, i32* outOrientation, i32* outSize);
// Writes into name (31 bytes) the name of a station at (x, y) after the city's next free district.
void MakeStationName(i32 city, char* name, i32 x, i32 y);

// A random city without a station near offers a reward for a new station.
void OfferCityStationReward();
