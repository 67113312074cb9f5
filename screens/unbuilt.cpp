// Placeholders for game screen operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
// Those the screen manager calls are weak, so that its tests may link a
// recording fake in place of one.
#include "screens/info_popups.h"
#include "screens/screen_services.h"
#include "screens/station_cargo_list.h"
#include "screens/train_detail.h"

#define PLACEHOLDER __attribute__((weak))

void ClearTicker() {}
void ShowStatusMessage(const char*) {}
void ExpireTickerLines(i32) {}
void ShowChatLine(i32, const char*) {}
