// Recording fakes of every module that start-up, the main loop, the engine
// core and the input queue call, for tests that link those files alone.
#pragma once

#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "fvn_types.h"

namespace fakes {

extern std::vector<std::string> calls;      // names of the calls, in order
extern std::map<int, std::string> texts;    // language texts GetText answers
extern std::set<std::string> packItems;     // items PackItemExists finds
extern std::string prefsDir, installDir, cdDir;
extern std::vector<std::vector<u8>> postedCommands;
extern std::vector<std::pair<i32, i32>> viewportOrigins;  // SetViewportOrigin calls
extern int panX, panY;
extern bool hasMainView;
extern int messageBoxResult;
extern std::function<void()> onPollNetwork;  // runs inside PollNetwork
extern bool preferenceHooksAtLoad;           // LoadPreferences found the preferences hooks set
extern bool quitAsksFirst;                   // what QuitAsksFirst answers (a game runs)

// Clears the log and every knob, and the engine state the tests touch.
void Reset();
// The calls whose names start with one of the prefixes, in order.
std::vector<std::string> CallsMatching(std::initializer_list<const char*> prefixes);

}  // namespace fakes
