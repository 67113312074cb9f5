// Recording fakes of the simulation services that territories and cities
// call, linked ahead of the game library's placeholders.
#pragma once

#include <string>
#include <vector>

#include "fvn_types.h"

// Every fake call in order: "Summary:company", "Validate", "Reroute", "Notify:type:a:b:text",
// "Fill:x,y:class:mode:preview:height", "Centre:text:ms", "Update".
extern std::vector<std::string> gCityFakeCalls;
// Stations that CanCompanyUseStation answers true for (any company).
extern std::vector<i32> gUsableStations;
void ResetCityFakes();
// Installs a language table holding the given "number \"text\"" lines.
void UseTexts(const std::string& lines);
