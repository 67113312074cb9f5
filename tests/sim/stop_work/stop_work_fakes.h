// Recording fakes for the stop-work tests (stop_work_fakes.cpp), beside the
// train fakes: the delivery price, the ledger's income, the train income,
// the loads at stations, the message history, sounds, the number formats
// and the movement's station-at-head and claim update. Calls go to trainfakes::calls.
#pragma once

#include <map>
#include <vector>

#include "fvn_types.h"
#include "sim/message_history.h"

namespace stopfakes {

struct Price {
  i32 revenue = 0;
  i32 building = 0;  // the building said to take the load
};
extern std::map<i32, Price> prices;       // ComputeDeliveryRevenue by load id (0 and no building when absent)
extern i32 stationAtHead;                 // StationAtHead's station id, 0 none
extern i32 volume;                        // GetPositionalVolume
extern std::vector<TripReport> reports;   // PostTripReport
struct Income {
  i32 company, category;
  f64 amount;
};
extern std::vector<Income> income;        // PostIncome

void Reset();

}  // namespace stopfakes
