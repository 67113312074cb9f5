// Delivery revenue: what one load earns where a train puts it down.
//
// The unloading code (and its price previews) hands a station and a load to
// ComputeDeliveryRevenue. The price comes from the cargo's base rate, the
// straight distance between the load's first station and this one, the era,
// the days the load waited and travelled, the demand at the station, the
// cost modifiers, the difficulty and revenue levels, the economy and a
// diminishing return on very large amounts. A real delivery then also feeds
// the building that takes the load, counts it at both stations and their
// cities, removes (or returns) the load and pays the station owner's
// service income. The caller books the revenue to the train's company.
#pragma once

#include "fvn_types.h"

struct Station;

enum : i32 {
  DELIVERY_NO_DEMAND_DIFFICULTY = 1,  // above it, short hauls without demand shrink further
  DELIVERY_SHORT_HAUL = 19,           // distances up to it earn (R + 1) / 21
  DELIVERY_STATION_FEE_CATEGORY = 2,  // income category of the station owner's service income
};

// What a delivery (not a price) was, for the headless runner's listing.
struct DeliveryRecord {
  i32 minute;
  i32 train;       // 0 when the load was in no train's car
  i32 company;
  i32 cargo;
  i32 from, to;    // stations
  i32 distance;    // R
  i32 waitedDays;  // before halving
  i32 travelDays;
  i32 demanded;    // 1 when a building or the town took it
  i32 building;    // the building that took it, 0 none
  i32 revenue;
};
// Told of every delivery; null in the game.
extern void (*gDeliveryObserver)(const DeliveryRecord& record);

// Prices the load (id) delivered at the station. revenue: whole money units;
// decayed: always 1; building: the building that took the load, 0 when none.
// With priceOnly nothing in the world changes and no random number is drawn.
// A load or station that does not exist prices 0.
void ComputeDeliveryRevenue(Station* station, i32 load, i32* revenue, i32* decayed, i32* building, i32 priceOnly);

// The era's year as the cargo life sees it: 3y - 3700 up to 1849, the year
// itself to 1920, then half the years past 1920; from 2000 on it is 1960.
i32 GetDeliveryEraYear(i32 year);
// Step 13's diminishing returns on a revenue.
i32 ApplyDiminishingReturns(i32 revenue);
