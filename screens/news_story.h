// A newspaper story waiting to be shown or kept for the history. Lives only
// in memory: a saved game does not keep the stories.
#pragma once

#include "fvn_types.h"
#include "game_date.h"

enum : i32 {
  NEWS_HEADLINE_MAX = 120,
  NEWS_TEXT_MAX = 240,
};

struct FVN_PACKED NewsStory {
  u16 pictureSeed;  // 0..10000, drawn when the story is added
  GameDate date;    // when it was added
  i32 serial;       // the order of adding
  u8 read;          // 1 once shown
  char headline[NEWS_HEADLINE_MAX + 1];
  char text[NEWS_TEXT_MAX + 1];
  i16 picture;      // entry of the picture bank, -1 none
};
FVN_RECORD_SIZE(NewsStory, 377);
FVN_FIELD_AT(NewsStory, pictureSeed, 0);
FVN_FIELD_AT(NewsStory, date, 2);
FVN_FIELD_AT(NewsStory, serial, 8);
FVN_FIELD_AT(NewsStory, read, 12);
FVN_FIELD_AT(NewsStory, headline, 13);
FVN_FIELD_AT(NewsStory, text, 134);
FVN_FIELD_AT(NewsStory, picture, 375);
