// Movie windows: a movie of the movie table played full screen, as a modal
// window that ends with the movie, a key or a button, or in a small window
// that plays while the game goes on and closes once the movie has finished.
// Only one movie plays at a time.
#pragma once

#include "fvn_types.h"
#include "input_event.h"
#include "screens/screen_services.h"

class Window;

enum : i32 {
  MOVIE_PLAYER_CONTROL = 4101,
  MOVIE_BORDER_CONTROL = 4103,
};

extern i32 gMovieNumber;    // the movie playing, -1 none
extern i32 gMovieFinished;  // set when it ended, or by a caller to stop a windowed movie
extern Window* gMovieWindow;
extern u32 gMovieEndTime;   // tick at which the last movie ended

// PlayMovie (screen_services.h) returns 0 also for a number outside the
// table; 1 for a full-screen movie after its end, for a windowed one at once.
i32 IsMoviePlaying();
// The full-screen loop's callback: ends it on a key, a button or the movie's end.
int HandleMovieInput(Window* window, InputEvent* msg);
// The movie player's end callback.
void OnMovieEnded();
// Draw callback of the border picture: clears the screen around the centred
// 640 x 480 movie of a 1024-wide display.
void PaintMovieBorder(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
