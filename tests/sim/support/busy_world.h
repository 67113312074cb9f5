// The busy world of the map renderer's benchmark and the map display's
// tests: a 256 x 256 map made with the world's own operations (heights over
// the whole range, every terrain class, rivers, roads, laid track with
// bridges and electrified double track, every ground cover kind, about 500
// buildings with every station type) and, in a band across its middle, the
// rail network of the train benchmark with steam trains of six cars run for
// some game days (their smoke stays). The same world in every run.
#pragma once

#include "fvn_types.h"
#include "rail_world.h"

constexpr i32 kBusyWorldSide = 256;

struct BusyWorldCensus {
  i32 buildings = 0, stationTypes = 0, trainsOnMap = 0, carsOnMap = 0, smokePuffs = 0, coverKinds = 0;
};

struct BusyWorld {
  RailNetwork network;
  BusyWorldCensus census;
};

// Makes the world with that many trains run for that many days, on the
// world pools and the data pack the caller opened; DestroySmallWorld ends it.
BusyWorld BuildBusyWorld(i32 trains, i32 days);
