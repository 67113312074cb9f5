// The saved-game stream of the current world, made through a memory file
// slot, for tests that save, load and compare worlds.
#pragma once

#include <vector>

#include "fvn_types.h"

// SaveGameFile into a memory slot; the bytes written (the test fails when the save does).
std::vector<u8> SaveWorldBytes();
