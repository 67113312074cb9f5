// Saved games and scenarios.
#pragma once

#include "fvn_types.h"

enum : i32 { GAME_FILE_NAME_SIZE = 400, SAVE_NAME_MAX = 30 };

extern char gGameFileName[GAME_FILE_NAME_SIZE];  // the current game's file name

// Saves the game as "games/<name>.gm2" (name: at most 30 characters, no
// folder, no extension); nonzero on success.
int SaveGame(const char* name, i32 inMemory);
// Tells the players a loaded game starts paused.
void AnnouncePausedGame();
