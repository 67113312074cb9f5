// The game's table of sounds: the rows that controls, buildings, trains and
// screens name by number. Row 0 (and row 114) is empty and means no sound.
#pragma once

#include "engine/sound.h"

enum : int { SOUND_TABLE_ROWS = 125 };

extern const SoundDesc gSoundTable[SOUND_TABLE_ROWS];

// The row's sound, or null for an empty row or a number outside the table.
const SoundDesc* GetSoundTableRow(int row);
