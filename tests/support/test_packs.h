// Data packs for tests: items written with the game's own pack writer into a
// temporary folder and opened after any packs already open.
#pragma once

#include <string>
#include <utility>
#include <vector>

#include "fvn_types.h"
#include "support/temp_dir.h"

using PackItems = std::vector<std::pair<std::string, std::vector<u8>>>;  // name, bytes

// Writes the items (under their names' primary hashes) into `file` inside the
// folder and opens the pack; false when it cannot be written or opened.
bool OpenTestPack(const TempDir& folder, const std::string& file, const PackItems& items);
// The bytes of an item of the open packs (a missing item ends the program,
// as the game's pack reader does).
std::vector<u8> ReadPackItem(const char* name);
