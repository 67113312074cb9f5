// What the notification queue and the calendar walk need of the game
// screens: the newspaper's oldest story, the information pop-ups, the
// buy-train window and the info panel's movies.
#pragma once

#include "fvn_types.h"

// The oldest stored story, only those not yet shown with onlyUnread; 0 when none.
i32 FindOldestNewsStory(i32 onlyUnread);
// Information pop-ups (modal): a building's with a text; a car type's with a text.
int ShowBuildingInfo(i32 x, i32 y, i32 building, i32 a, const char* text, i32 b);
int ShowCarTypeInfo(i32 x, i32 y, i32 carType, i32 a, const char* text);
// The buy-train window; nonzero when a train was bought, whose engine's
// power kind (0 steam, 1 diesel, 2 electric) it then leaves in gLastBoughtPowerKind.
i32 ShowBuyTrainWindow(i32 a, i32 value);
extern i32 gLastBoughtPowerKind;
// Plays a movie in the info panel's movie control (when the preference is on).
void PlayPanelMovie(i32 movie);
