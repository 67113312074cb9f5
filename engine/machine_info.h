// Machine measurement: the processor clock and the memory size, reported to
// other players and kept in the preferences.
#pragma once

#include "fvn_types.h"

extern i32 gMemorySizeMb;  // last measured, 0 until measured

// Processor clock in MHz (200 when unknown) and memory size in MB.
void GetMachineInfo(int* mhz, int* mb);
// Total memory in MB from the kernel; the last measured value when unknown.
int GetMemorySizeMb();
