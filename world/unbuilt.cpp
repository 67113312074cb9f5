// Placeholders for world model operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "world/track_piece.h"

// The count of electrified track pieces is not kept yet: no masts are drawn.
i32 gElectrifiedPieceCount = 0;
