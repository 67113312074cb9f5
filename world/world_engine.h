// World engine start and stop, colour tables, and the projection hooks.
#pragma once

#include "engine/image_draw.h"  // gShadeTables, which the colour tables define
#include "fvn_types.h"

struct Viewport;

// Called once by GameInit; result of ResetBatchSequences.
int InitWorldEngine();
// Called first by GameShutdown.
void ShutdownWorld();

// Colour tables rebuilt after a pixel format change, in this order.
void RefreshTerrainBankColours();
void LoadTerrainColours();
void BuildShadeTables();
void InitGradeColourRamps();
void InitFixedColours();

// The toolkit's screen-to-cell pick and cell projection.
bool PickCellAtScreen(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY, i32 exact);
i32 ProjectCellPoint(Viewport* view, i32 cellX, i32 cellY, i32 u, i32 v, i32* x, i32* y);
