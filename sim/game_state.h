// The parts of the game state that the toolkit's shortcuts read.
#pragma once

#include "fvn_types.h"

extern i32 gAutosaveDue;      // set by the month end when the autosave option is on
extern i32 gResumeSpeedStep;  // the speed step that resumes a paused game
extern i32 gOutcomeLevel;     // scenario outcome: 0 none, 1..3 win, 4 loss
extern u8 gOutcomeHandled;    // 0 until the outcome has been shown
