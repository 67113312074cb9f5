// Station boards (DrawStationBoards, map_objects.h): what a board says and
// how many boards a pass painted.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

struct Station;

// Boards painted since the caller last cleared it (those the view's clip
// rectangle culled are not counted).
extern u64 gStationBoardsPainted;

// The board's waiting-cargo lines: one per supplied cargo, at most seven,
// each the cargo's short name (first letter upper case) and its waiting
// amount right-aligned, a space before amounts of 9 or less.
std::vector<std::string> GetStationBoardLines(const Station* station);
