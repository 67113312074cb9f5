// The scenario header (ScenarioSettings): the first record of every saved
// game and scenario file, kept in memory as gScenarioSettings. Header byte N
// is byte N of the record; fields come with the code that reads them.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED ScenarioSettings {
  u8 bytes[35214];
};
FVN_RECORD_SIZE(ScenarioSettings, 35214);

// Header bytes the simulation reads.
enum : i32 {
  SCENARIO_STATIC_WORLD = 34559,       // nothing in the world changes by itself
  SCENARIO_HIDES_MONEY = 34560,        // the scenario hides money
  SCENARIO_TERRITORY_BALANCE = 34562,  // the territory-balance flag
};

extern ScenarioSettings gScenarioSettings;

// Byte `offset` (0..35213) of the header.
inline u8 ScenarioHeaderByte(i32 offset) { return reinterpret_cast<const u8*>(&gScenarioSettings)[offset]; }
