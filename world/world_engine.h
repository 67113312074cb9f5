// World engine start and stop, colour tables, and the projection hooks.
#pragma once

#include "engine/image_draw.h"  // gShadeTables, which the colour tables define
#include "fvn_types.h"

struct Viewport;
struct SmokePuff;
class ImageBank;
class Font;

// The terrain renderer's banks: 0 ground, 1 territories, 2 river, 3 road,
// 4 single and 5 double track, 6 ocean, 7 beach (none with still water).
extern ImageBank* gTerrainBanks[8];
extern i32 gTerrainBanksLoaded;   // 1 while gTerrainBanks are held
extern ImageBank* gTemBanks[5];    // map-edge walls, foot to top
extern Font* gReportFont;          // font 7: company book, stock and year-end pages
extern ImageBank* gCoverBanks[14][4];  // ground cover pictures per kind and view rotation

// Called once by GameInit; result of ResetBatchSequences. A second call is
// refused with -1 and changes nothing (the tables would be derived twice).
// A missing bank or font is fatal (text 2937).
int InitWorldEngine();
// Called first by GameShutdown: undoes InitWorldEngine (which may run again after).
void ShutdownWorld();
// The pictures, colour tables and fonts InitWorldEngine loads (a missing bank
// or font is fatal), and their release; for headless tools that prepare the
// world's tables themselves.
void LoadWorldImages();
void ReleaseWorldImages();
// Whether InitWorldEngine ran and ShutdownWorld has not.
bool WorldEngineStarted();
// Swaps the water banks after the animated-water preference changed.
void LoadWaterImageBanks();

// Colour tables rebuilt after a pixel format change, in this order.
void RefreshTerrainBankColours();
void LoadTerrainColours();
void BuildShadeTables();
void InitGradeColourRamps();
void InitFixedColours();

// The toolkit's screen-to-cell pick and cell projection.
bool PickCellAtScreen(Viewport* view, i32 x, i32 y, i32* cellX, i32* cellY, i32 exact);
i32 ProjectCellPoint(Viewport* view, i32 cellX, i32 cellY, i32 u, i32 v, i32* x, i32* y);

// Advances the smoke puff's animation from its age; deletes it when its life
// has run out.
void AnimateSmokePuff(int id);
// AnimateSmokePuff of every puff, with the same outcome as one by one in
// the pool's order.
void AnimateSmokePuffs();
// Whether the puff's next animation would delete it: its age is past the
// frames of its picture.
bool SmokePuffEndsNow(const SmokePuff& puff);
