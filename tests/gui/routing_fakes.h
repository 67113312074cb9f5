// Recording fakes of everything the toolkit's routing calls outside itself.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "input_event.h"

namespace fakes {

extern std::vector<std::string> calls;          // "MessageBox 2246", "SetColourDepth 0", ...
extern std::vector<InputEvent> screenMessages;  // what the screen handler received
extern int screenResult;                        // what the screen handler returns
extern std::vector<std::vector<u8>> posted;     // game commands
extern std::deque<InputEvent> queue;            // GetEvent's input
extern std::vector<std::string> savedGames;
extern std::string autosaveText;                // text 2901
extern int dirtyCount;                          // InvalidateRect calls
extern std::vector<std::string> dirtyRects;     // each call's "left,top-right,bottom"

// Clears the records and the toolkit's globals; makes a 16-bit 200x200 screen.
void Reset();
bool Called(const std::string& call);

}  // namespace fakes
