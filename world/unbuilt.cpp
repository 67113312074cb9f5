// Placeholders for world model operations that are not built yet: neutral
// values, no behaviour. Each is deleted by the change that builds the real one.
#include "world/building.h"
#include "world/bulldozer.h"
#include "world/city.h"
#include "world/track_piece.h"
#include "world/saved_game.h"
#include "world/territory.h"
#include "world/terrain.h"
#include "world/territory_borders.h"
#include "world/tool_highlight.h"
#include "world/world_engine.h"

u8* gHighlightMask = nullptr;
void AnimateSmokePuff(int) {}
void UpdateHighlightMask(i32) {}
