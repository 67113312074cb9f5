// The building type the buildings' tests place most: the sample's house, one
// cell whose centre is its anchor.
#pragma once

#include "fvn_types.h"

inline constexpr i32 kHouse = 25;
