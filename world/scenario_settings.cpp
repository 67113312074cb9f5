// The scenario header in memory: see scenario_settings.h.
#include "world/scenario_settings.h"

ScenarioSettings gScenarioSettings;
