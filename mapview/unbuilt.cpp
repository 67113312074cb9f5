// Placeholders for map display operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "mapview/map_objects.h"
#include "mapview/viewport.h"

// Station boards: nothing is drawn.
void DrawStationBoards() {}
i32 gStationBoardsMode = 0;
