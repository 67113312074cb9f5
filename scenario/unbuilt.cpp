// Placeholders for scenario and editor operations that are not built yet:
// neutral values, no behaviour. Each is deleted by the change that builds the
// real one.
#include "scenario/scenario_services.h"

i32 gEditorMode = 0;
i32 gToolsEnabled = 0;

void FireEvents(i32) {}
