// City growth: cities and area places add houses and businesses when their
// demand and the activity around them call for them, and lose the least
// productive ones when they decline.
//
// UpdateCities runs at the start of a game and from the year end; for each
// city GrowCity takes two passes (other buildings, then houses): a demand from
// the size class and the economy, a growth percent from the city's share of
// recent activity, and a pressure that AddCityBuilding or
// DemolishCityBuilding answers one building at a time. Every draw comes from
// the synchronised game generator.
#pragma once

#include "fvn_types.h"

struct City;

enum : i32 {
  CITY_HOUSE_KIND = 18,
  CITY_PORT_KIND = 28,
};

// Multiplies every city's demand (1 in a normal game).
extern f32 gCityGrowthFactor;

// Roughness classes 0..2 of the ground around the cell: tree cover and slope.
void GetCellRoughness(i32 x, i32 y, i32* outCoverClass, i32* outSlopeClass);
// Whether the cell's roughness and terrain class suit the kind (a class-8
// cell also needs a draw); kinds whose limits take in every class pass at once.
bool IsCitySiteSuitable(i32 x, i32 y, i32 kind);
// A pass's demand: houses or other buildings the city wants before the
// growth percent (an area place's step outside 0..6 is reset to 0 first).
i32 GetCityDemand(City* city, i32 housesPass);
// The growth percent 50..300 from the city's share (counted of the game's
// buildings) and its share of recent activity, eased in over the first 12 years.
i32 GetCityGrowthPercent(const City* city, i32 counted);
// Tries to put one building of the kind near the city; true when one was made.
bool PlaceCityBuilding(i32 city, i32 kind);
// Grows the city by one building (a house with the flag); true on success.
bool AddCityBuilding(i32 city, i32 houses);
// Demolishes the city's least productive free house (flag) or other
// building; true when one went. Only under recipe set 0.
bool DemolishCityBuilding(i32 city, i32 houses);
// Counts the city's houses and others, the size-weighted others, and
// recomputes its supply and served supply and its house count.
void TallyCityBuildings(City* city, i32* outHouses, i32* outOthers, i32* outWeighted);
// One growth step of the city over the elapsed minutes (start: a new game).
void GrowCity(i32 city, i32 elapsedMinutes, i32 start);
// Grows every city (start: the first pass of a new game).
void UpdateCities(i32 start);
// After the game date was set: growth values reset, no decline for four years.
void ResetCityTimers(City* city);
