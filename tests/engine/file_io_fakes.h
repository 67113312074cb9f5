// Recording fakes for the file slots and data packs, linked alone with them:
// the folders and the "compress" key of the port library, the fatal exit and
// the language texts it prints, and the resource constructors of the cache.
#pragma once

#include <map>
#include <string>
#include <vector>

#include "fvn_types.h"

namespace iofakes {

extern std::string prefsDir, installDir, cdDir;  // empty: unknown
extern bool compress;                            // the "compress" key
extern std::map<int, std::string> texts;         // texts GetText answers
extern std::vector<std::string> calls;           // resource constructors and destructors, in order
extern i32 eightBitMode;

// Clears every knob and the log.
void Reset();

}  // namespace iofakes
