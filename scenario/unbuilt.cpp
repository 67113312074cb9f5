// Placeholders for scenario and editor operations that are not built yet:
// neutral values, no behaviour. Each is deleted by the change that builds the real one.
#include "scenario/city_settings.h"

i32 OpenCitySettings(City*) { return 1; }
