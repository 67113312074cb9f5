// A newspaper story waiting to be shown or kept for the history. Lives only
// in memory: a saved game does not keep the stories.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED NewsStory {
  u8 bytes[377];  // laid out by the newspaper screen
};
FVN_RECORD_SIZE(NewsStory, 377);
