// What the simulation needs of scenarios and the map editor: firing the
// scenario events of a trigger, and the editor flags.
#pragma once

#include "fvn_types.h"

// The moments at which scenario events are fired (EventTrigger).
enum : i32 {
  TRIGGER_NEW_YEAR = 0,
  TRIGGER_YEAR_END = 1,
  TRIGGER_MONTH_END_LAST = 2,
  TRIGGER_MONTH_END_START = 3,
  TRIGGER_NETWORKS = 4,   // with the rail networks at the month end
  TRIGGER_AI_FOUNDED = 5, // a computer player founded a company
};

extern i32 gEditorMode;    // nonzero in the map editor
extern i32 gToolsEnabled;  // the editor, or the sandbox tools option (as SetEditorMode last set it)

// Runs the scenario events of one trigger.
void FireEvents(i32 trigger);
