// The personalities of the players: 41 rows of program data (never saved).
// Row 0 is the plain player; rows 1..40 are the characters the setup screen,
// the scenario editor and the computer players use. Only the taken flags
// change while the program runs.
#pragma once

#include "fvn_types.h"

enum : i32 {
  PERSONALITY_COUNT = 41,
  PERSONALITY_TRAITS = 7,
};

// Trait order: competition, margin buying, short selling, loyalty, cash,
// expansion, industry; percentages, 100 neutral.
struct FVN_PACKED PersonalityProfile {
  u8 taken;
  u8 portrait;
  u8 category;  // 0..2
  i32 traits[PERSONALITY_TRAITS];
  u16 nameText;
  u16 biographyText;
};
FVN_RECORD_SIZE(PersonalityProfile, 35);
FVN_FIELD_AT(PersonalityProfile, traits, 3);
FVN_FIELD_AT(PersonalityProfile, nameText, 31);
FVN_FIELD_AT(PersonalityProfile, biographyText, 33);

extern PersonalityProfile gPersonalities[PERSONALITY_COUNT];
