// Recording fakes for the language texts, the number formats and the
// preferences, linked alone with them: the port library's folders, the
// engine's display settings, machine measure and fatal exit, the mixer's CD
// volume, and the screen operations a detail preset calls.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

namespace textfakes {

extern std::string prefsDir, installDir, cdDir;  // empty: unknown
extern int mhz, memoryMb;                         // what GetMachineInfo measures
extern int cdVolume;                              // what GetCdVolume reads
extern int hasMixer;                              // what HasMixerDevice answers
extern std::vector<std::string> calls;            // screen operations and mixer reads, in order

// Clears every knob and the log, and frees the records the tests load.
void Reset();

}  // namespace textfakes
