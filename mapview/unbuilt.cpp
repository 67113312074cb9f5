// Placeholders for map display operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "mapview/map_objects.h"
#include "mapview/viewport.h"

// Map objects, labels and station boards: nothing is queued or drawn.
void DrawCellObjects() {}
void QueueGradeLabel() {}
void QueueTrackInfoLabel() {}
void DrawStationBoards() {}
i32 gProductionLabelMode = 0;
i32 gStationBoardsMode = 0;
