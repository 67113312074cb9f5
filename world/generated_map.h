// A generated map for tests, benchmarks and the headless runner: from a seed,
// a size and a city count, land from flat to hilly, cities with houses and
// industries, and one territory over the whole map whose rights are free.
// Everything is made by the world model's own operations (CreateWorld, the
// height brush, cities and their growth, territories), so the same seed
// gives the same world.
#pragma once

#include <vector>

#include "fvn_types.h"

enum : i32 {
  GENERATED_MIN_SIDE = 32,
  GENERATED_MAX_CITIES = 64,
};

struct GeneratedMap {
  std::vector<i32> cities;  // city ids in pool order
  i32 territory = 0;        // the territory over the whole map
};

// Makes the world (the game generator seeded with `seed`); false when the
// size is below GENERATED_MIN_SIDE or above the world's largest side, the
// city count outside 1..GENERATED_MAX_CITIES, or the world was not made.
// Fewer cities than asked are made when no room is left for them.
bool GenerateMap(u32 seed, i32 width, i32 height, i32 cities, GeneratedMap* out);
