// Station improvement types: one 27-byte row per bit of a station's
// improvement set (the three sizes, services, storage, the roundhouse). A
// constant table, generated from data/tables/station_improvements.txt.
#pragma once

#include "fvn_types.h"

constexpr int kStationImprovementTypeCount = 30;

// Row n's name is text TEXT_IMPROVEMENT_NAMES + n, its description text
// TEXT_IMPROVEMENT_DESCRIPTIONS + n.
enum : i32 { TEXT_IMPROVEMENT_NAMES = 1043, TEXT_IMPROVEMENT_DESCRIPTIONS = 1076 };

struct FVN_PACKED StationImprovementType {
  char code[7];  // zero-terminated; names the image bank "bm%s.imb"; six spaces on a blank row
  i32 price;     // before modifiers
  i32 firstYear;
  i32 lastYear;
  i32 enabled;     // 0: never available
  i32 excludedBy;  // bits of the improvements whose possession rules this one out
};
FVN_RECORD_SIZE(StationImprovementType, 27);
FVN_FIELD_AT(StationImprovementType, price, 7);
FVN_FIELD_AT(StationImprovementType, excludedBy, 23);

extern const StationImprovementType gStationImprovementTypes[kStationImprovementTypeCount];

// Row n, or null outside 0..29.
inline const StationImprovementType* GetStationImprovementType(i32 n) {
  return n >= 0 && n < kStationImprovementTypeCount ? &gStationImprovementTypes[n] : nullptr;
}

// The price of improvement type n under the station modifier (index 8) of the
// company, the player (0: the company's chairman) and the territory,
// truncated; 0 for a type outside the rows. The purchase charges it and the
// purchase dialog quotes it.
i32 GetStationImprovementCost(i32 n, i32 company, i32 player, i32 territory);
// Buys the improvements of the bits for the station's owner (the improvement
// set's bits 0..29). A size bit is taken only as a real upgrade: bit 1
// (medium) on a small station, bit 2 (large) on a small or medium one, never
// both; any other size bit, a bit beyond the table's rows or a station
// without its building changes nothing. A size upgrade moves the building to
// the bigger type of the same facing and rebuilds its catchment. The owner
// pays the modified price of every bit less the old size's price, which comes
// back as income; the building's value grows by the same.
void BuyStationImprovements(i32 stationId, i32 bits);
// The purchase's refusal rule alone: true when the bits may be bought for a
// station of the size class.
bool IsStationImprovementPurchaseValid(i32 sizeClass, i32 bits);
