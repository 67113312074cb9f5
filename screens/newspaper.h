// The newspaper: stories of the game's happenings kept in gNewsStoryPool
// (at most 51, oldest pushed out), shown one at a time as a front page in a
// modal window ("paper.win") that steps to older and newer stories.
// Stories are per machine: they are not saved and no peer sees them.
#pragma once

#include <cstddef>

#include "fvn_types.h"
#include "input_event.h"

class Window;

enum : i32 {
  NEWS_STORY_KEEP = 50,  // more than this many are pruned before an addition
  PAPER_WINDOW_X = 112,
  PAPER_WINDOW_Y = 8,
  PAPER_NAMEPLATE = 4201,
  PAPER_NEWER = 4202,
  PAPER_OLDER = 4203,
  PAPER_CLOSE = 4204,
  PAPER_PAGE = 4206,
  PAPER_MASTHEAD = 4207,
  PAPER_DATE = 4208,
  PAPER_HEADLINE_FONT = 9,
  PAPER_TEXT_FONT = 8,
  PAPER_SIDE_FONT = 3,
  PAPER_BANK_NAMEPLATES = 35,
  PAPER_BANK_OPENING_FILLERS = 36,
  PAPER_BANK_FILLERS = 37,
  PAPER_BANK_PICTURES = 38,
  PAPER_COLUMN_PITCH = 133,  // filler columns
  PAPER_TIMEOUT_MS = 6000,
};

// Stores a story (headline transliterated, both cut to their fields), sets
// NewsPending and returns the story's id. picture: entry of the picture
// bank, -1 for none.
i32 AddNewsStory(const char* headline, const char* text, i32 picture);
// Copies the headline into `to` (capacity bytes, NUL included), writing
// each Latin-1 umlaut and sharp s as two capitals; stops when full.
void TransliterateHeadline(const char* from, char* to, size_t capacity);
// The story with the largest (newest) or smallest serial, skipping read ones
// with onlyUnread; 0 when none.
i32 FindEndNewsStory(i32 newest, i32 onlyUnread);
i32 FindOldestNewsStory(i32 onlyUnread);
i32 FindNewestNewsStory();
// The story whose serial is nearest above (newer) or below the story's; 0 when none.
i32 FindAdjacentNewsStory(i32 storyId, i32 newer);

// Opens the newspaper modally on the story and returns when it closes.
// Nothing while one is open, or for no story.
void ShowNewspaper(i32 storyId);
// Fills the open newspaper with the story and marks it read.
void ShowNewspaperStory(i32 storyId);
int HandleNewspaper(Window* window, InputEvent* msg);
// Draw callback of the page area: the current story as a front page.
void DrawNewspaperStory(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// Filler columns, PAPER_COLUMN_PITCH apart, in the rectangle; with `open`
// column 0 comes from the opening filler bank.
void DrawNewspaperFiller(i32 x, i32 y, i32 width, i32 height, i32 open, i32 seed);
// The story the open newspaper shows; 0 while it is shut.
i32 NewspaperStory();
