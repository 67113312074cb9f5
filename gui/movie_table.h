// The game's table of movies: the rows that the intro, the info panel, the
// scenario outcome window and the campaign screen play by number. A row names
// the file "anim/<name>.mjpg" and says how it plays: full screen in a loop of
// its own, or inside its control; looping; with video or sound only.
#pragma once

#include "fvn_types.h"

struct MovieEntry {
  const char* name;  // base name of the movie file; "" for the empty row 0
  u8 fullScreen;     // 1: plays doubled over the whole display until it ends or a key is pressed
  u8 loop;           // 1: starts again at its end
  u8 hasVideo;       // 0: sound only (campaign narration)
};

enum : int { MOVIE_TABLE_ROWS = 105 };

extern const MovieEntry gMovieTable[MOVIE_TABLE_ROWS];

// The row, or null for row 0 and numbers outside the table.
const MovieEntry* GetMovieEntry(int row);
