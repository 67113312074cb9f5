// World creation, teardown and new-game set-up.
//
// A world is a map of W x H cells with its (W+1) x (H+1) corner heights and
// its 19 record pools. CreateWorld destroys the old world and makes a fresh
// one of a given size with default scenario settings and game state;
// DestroyWorld takes every object down pool by pool. The new-game functions
// seat the players and start a game or the editor on the world. Loading a
// file also starts with CreateWorld.
//
// Lifecycle: no world before the first CreateWorld; then exactly one until
// the next CreateWorld, a load or ShutdownWorld. DestroyWorld without a world
// only performs its clearing steps.
#pragma once

#include "fvn_types.h"

enum : i32 {
  WORLD_MIN_SIDE = 1,
  WORLD_MAX_SIDE = 500,  // the editor's range; the map display's 16-bit vertex cache holds no larger map
  WORLD_START_YEAR = 1830,
};

// Per zoom 2..7 and rotation 0..3: the view's pivot (-h/2, 0, w/2, k) for
// rotations 0 and 2, (-w/2, 0, h/2, k) for 1 and 3, w = W << zoom,
// h = H << zoom, k = ((w + h) / 2) x 0.5 truncated. Read by RotateViewport
// and ZoomViewport.
extern i32 gRotationPivots[6][4][4];
// The view rotation code's two 8-entry tables: {0, 0, 0, 0, 1, 1, 1, 1} and
// {W+2, H+2, W+2, H+2, W+1, H+1, W+1, H+1}.
extern i32 gRotationCornerStep[8];
extern i32 gRotationCornerStride[8];

// 1 when both sides lie in 1..500.
bool IsWorldSizeValid(i32 width, i32 height);
// Makes a fresh world of W x H cells. A side outside 1..500 is refused (-1)
// before anything is destroyed: the old world stays. Else the result of
// ChangeScreenMode (1, 0).
int CreateWorld(i32 width, i32 height);
// Deletes every record of the 19 world pools in their order, frees the pools,
// the decorations, the grids and the vertex caches, and closes the screen
// windows. Harmless without a world.
void DestroyWorld();
// Deletes every entry of the four command and packet buffer pools; pools
// that do not exist are skipped.
void ClearCommandBuffers();
// The editor's new map: editor mode, a world, its players and territory 1,
// with the height-map image applied when importFlag is set.
void CreateNewMap(i32 width, i32 height, i32 importFlag);
// Seats the players of a new map (editor) or game (the GameSetup seats);
// the result of RefreshGameView.
int InitNewGameWorld();
// Refreshes the main screen's lists, panel and map; UpdateScreen's result.
int RefreshGameView();
// The trading option bytes (MarginOption .. DifficultyLevel) from the
// setup's finance field (bits 3-5) and other difficulty field (bits 0-2).
void SetTradingOptions(i32 finance, i32 other);
// The same from the GameSetup's two fields.
void ApplySetupTradingOptions();
// Game-start settings after a scenario is loaded: difficulty flags, start
// year, the game-started flag, city and territory counts, production, and
// the computer players' timers.
void PrepareScenarioStart();
