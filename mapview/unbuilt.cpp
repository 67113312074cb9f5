// Placeholders for map display operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "mapview/map_objects.h"
#include "mapview/overview_draw.h"
#include "mapview/positional_sound.h"
#include "mapview/viewport.h"

// Map objects, labels and station boards: nothing is queued or drawn.
void DrawCellObjects() {}
void QueueGradeLabel() {}
void QueueTrackInfoLabel() {}
void DrawVegetation() {}
void DrawTrackMasts() {}
void DrawBridge() {}
void DrawStationBoards() {}
i32 gProductionLabelMode = 0;
i32 gStationBoardsMode = 0;
void UpdateAmbientSounds(i32, i32) {}
void UpdateTrainSounds(i32, i32) {}
i32 gAmbientUpdatePending = 0;
i32 gFarmSoundVolume = 0;
i32 gJungleSoundVolume = 0;
i32 gAirportNearby = 0;
// Positional sound: nothing is heard.
i32 GetPositionalVolume(i32, i32) { return 0; }
// Overview maps: nothing is drawn.
void DrawOverviewMap(i32, i32, i32, i32, i32, i32, i32, i32, i32) {}
