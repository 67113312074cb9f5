// Cargo types: the constant table of what trains carry.
//
// The rows come from data/tables/cargo_types.txt, compiled in by the table
// generator. Start-up (DeriveWorldTables, world/world_tables.h) scales the
// base rates and fills the life in minutes in place; the table is never saved.
#pragma once

#include "fvn_types.h"

constexpr int kCargoTypeCount = 46;  // rows 44 (dining car) and 45 (caboose) carry no loads
constexpr int kCargoNone = 127;
constexpr int CARGO_DINING = 44;   // dining car
constexpr int CARGO_CABOOSE = 45;  // caboose

// One 33-byte row.
struct FVN_PACKED CargoType {
  u8 group;                // 1 for the grouped cargo types 36..42, else 0
  i32 baseRate;            // revenue of one load; x 1.4 (truncated) at start-up
  i32 life;                // days until a load's value has decayed to 30 %
  i32 lifeMinutes;         // life x 1440, filled at start-up (rows 0..43)
  f32 distanceWeight;      // weight of the distance in the revenue formula
  u16 firstYear;
  u16 unused;              // 0 in every row
  i16 townUntil;           // last year houses demand it at stations with > 3 house units
  i16 largeTownUntil;      // the same for > 7 house units
  f32 perHouseUnit;        // demand added per house unit share
  i32 halvingImprovement;  // improvement bit halving its waiting time at the source; 0 = none
};
FVN_RECORD_SIZE(CargoType, 33);
FVN_FIELD_AT(CargoType, lifeMinutes, 9);
FVN_FIELD_AT(CargoType, firstYear, 17);
FVN_FIELD_AT(CargoType, halvingImprovement, 29);

// Live rows (derived fields filled by start-up) and the rows as compiled in.
extern CargoType gCargoTypes[kCargoTypeCount];
extern const CargoType kCargoTypesSource[kCargoTypeCount];
// Language text of each cargo type's name.
extern const u16 gCargoNameTexts[kCargoTypeCount];

// The language text of cargo c's short name (0..43; -1 for any other).
i32 GetCargoShortNameText(i32 cargo);
// The cargo a list shows for c: 42 for every cargo of the grouped types, else c.
i32 GetCargoDisplayType(i32 cargo);
// The base type of a grouped cargo 36..42 (37 and 38 stay, 39 and 40 give 39,
// 36, 41 and 42 give 36); any other cargo unchanged.
i32 GetCargoBaseType(i32 cargo);
