// Saved games and scenarios.
#pragma once

// Tells the players a loaded game starts paused.
void AnnouncePausedGame();
