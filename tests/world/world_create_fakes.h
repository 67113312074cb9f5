// Recording fakes of the services world creation and teardown call in other
// subsystems.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

namespace worldfakes {

// Every fake call in order, as "Name" or "Name:argument".
extern std::vector<std::string> calls;
// For each release call of a deleted record: the world pools still made at that moment.
extern std::vector<std::pair<std::string, std::vector<std::string>>> poolsAtRelease;
// Knobs: this machine's session index, the session players' ids (index 1..)
// and their name texts (name at 0, portrait byte at 31, biography at 33).
extern i32 ownSessionIndex;
extern std::vector<i32> sessionPlayerIds;
extern std::vector<std::string> sessionPlayerNames;

// Clears the records and the knobs.
void Reset();
// The calls whose names start with the prefix, in order.
std::vector<std::string> CallsStarting(const std::string& prefix);

}  // namespace worldfakes
