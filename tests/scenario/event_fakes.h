// What the scenario event tests put in place of the screens and the session:
// the message boxes and newspaper stories they record, the answer a box
// takes, and the number of humans in the session.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

namespace eventfakes {
struct Box {
  std::string text;
  i32 style;
  std::string first, second;  // the captions a build callback put on buttons 102 and 103
};
extern std::vector<Box> boxes;
extern std::vector<std::string> stories;  // "headline|body"
extern i32 answer;                       // the button every box returns
extern i32 sessionPlayers;               // GetSessionPlayerCount
void Reset();
}  // namespace eventfakes
