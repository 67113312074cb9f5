// Recording fakes for the executor tests: each operation the executor hands
// a command to, and each local effect, appends "Name(args)" to the log.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

namespace execfakes {

extern std::vector<std::string> log;
extern i32 newTrain;        // BuyTrain's answer
extern bool atStation;      // IsTrainAtStation's answer
extern i32 placeAnswer;     // CanPlaceBuilding's answer
extern i32 createdBuilding; // CreateBuilding's answer

void Reset();
std::string Joined();  // the log joined by blanks

}  // namespace execfakes
