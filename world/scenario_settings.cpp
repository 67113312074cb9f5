// The scenario header in memory: see scenario_settings.h.
#include "world/scenario_settings.h"

#include <cstring>

// Keeps the scenario header in memory, fills its building-kind table from old-layout rows and
// closes its texts.
ScenarioSettings gScenarioSettings;

namespace {

constexpr i32 kOldKindTable = 34197;

template <size_t N>
void TerminateText(char (&text)[N]) {
  // A text that fills its whole array loses its last character here.
  text[N - 1] = '\0';
}

}  // namespace

void ConvertOldKindSettings(ScenarioSettings* header) {
  const u8* bytes = reinterpret_cast<const u8*>(header);
  for (i32 k = 0; k < SCENARIO_BUILDING_KINDS; ++k) {
    BuildingKindSetting row = {1, 100, 2};
    // The old rows end at 34197 + 38 * 9 = 34539, below the new table at 34707, so no write hits a
    // row still to be read.
    if (k < HEADER_OLD_KIND_ENTRIES) memcpy(&row, bytes + kOldKindTable + sizeof row * k, sizeof row);
    header->kindSettings[k] = row;
  }
}

void TerminateHeaderTexts(ScenarioSettings* header) {
  TerminateText(header->name);
  TerminateText(header->startScenario);
  TerminateText(header->name2);
  TerminateText(header->description);
}
