// The scenario header of the loaded world.
#include "world/scenario_settings.h"

ScenarioSettings gScenarioSettings;
