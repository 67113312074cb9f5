// Saved games and scenarios.
#pragma once

#include "fvn_types.h"

// Tells the players a loaded game starts paused.
void AnnouncePausedGame();
// The scenario's rule that marks travelled track (drawn darker).
i32 IsTravelledTrackRuleOn();
// The scenario's track allowance rule (laying uses up a company's allowance).
i32 IsTrackAllowanceRuleOn();
