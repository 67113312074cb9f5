// Fonts: glyph metrics and the glyph image bank of "font%d.dat", shared
// through the resource cache (AcquireFont in data_pack.h).
#pragma once

#include "fvn_types.h"

class Font;

// Builds the font whose item name has that pack hash, keeping the pack cursor.
Font* CreateFont(u32 key);
// Frees the font and releases its glyph bank; null does nothing.
void DestroyFont(Font* font);
