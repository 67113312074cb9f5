// The scenario header in memory: see scenario_settings.h.
#include "world/scenario_settings.h"

#include <cstring>

ScenarioSettings gScenarioSettings;

namespace {

constexpr i32 kKindRowBytes = 9;
constexpr i32 kOldKindTable = 34197;

template <size_t N>
void TerminateText(char (&text)[N]) {
  text[N - 1] = '\0';
}

}  // namespace

void ConvertOldKindSettings(ScenarioSettings* header) {
  const u8* bytes = reinterpret_cast<const u8*>(header);
  for (i32 k = 0; k < 53; ++k) {
    u8* row = header->kindSettings + kKindRowBytes * k;
    if (k < HEADER_OLD_KIND_ENTRIES) {
      memcpy(row, bytes + kOldKindTable + kKindRowBytes * k, kKindRowBytes);
    } else {
      const i32 values[2] = {100, 2};
      row[0] = 1;
      memcpy(row + 1, values, 8);
    }
  }
}

void TerminateHeaderTexts(ScenarioSettings* header) {
  TerminateText(header->name);
  TerminateText(header->startScenario);
  TerminateText(header->name2);
  TerminateText(header->description);
}
