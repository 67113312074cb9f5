// Placeholders for scenario operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "scenario/scenario_event.h"

void ReleaseEvent(ScenarioEvent*) {}
