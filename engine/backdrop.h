// The backdrop: what the screen shows where no window lies.
//
// The start-up picture stays on the screen until a screen covers it. It is
// kept here in its own colours and drawn into the drawing surface gScreen
// (centred, clipped) wherever the window manager repaints a part that no
// window hides: after a display change, whose new mode starts from an empty
// surface, and under a box that closed. Since it lives in the drawing
// surface, the screenshot holds it too. Around the picture, and while there
// is none, the backdrop is the empty surface: pixel 0.
#pragma once

#include "fvn_types.h"

// Loads the BMP file as the backdrop, draws the whole surface from it and
// presents it. 0 when the file cannot be loaded; the backdrop then stays as
// it was.
int ShowBackdrop(const char* path);
// Draws the backdrop into gScreen over the rectangle (edges included),
// clipped to the surface, its colours made screen pixels by RgbToPixel.
void DrawBackdrop(i32 left, i32 top, i32 right, i32 bottom);
// Frees the picture; the backdrop becomes pixel 0 (CloseDisplay).
void FreeBackdrop();
