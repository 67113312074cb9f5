// Placeholders for map display operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "mapview/map_objects.h"
#include "mapview/viewport.h"

// Map objects and labels: nothing is queued.
void DrawCellObjects() {}
void QueueGradeLabel() {}
void QueueTrackInfoLabel() {}
i32 gProductionLabelMode = 0;
