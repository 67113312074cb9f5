#include "net/game_setup.h"

// Zero until the setup screen fills it; a game started without one (the
// editor, a headless run) sees no seats and no start year.
GameSetup gGameSetup = {};
