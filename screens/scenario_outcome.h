// The end of a scenario: once the state block's OutcomeLevel is decided (by
// a scenario event or a chat code) the screen dispatcher runs
// HandleScenarioOutcome in place of the screen handler, which acknowledges
// the outcome (OutcomeHandled), records a campaign chapter's result and
// autosaves it, shows the win/lose window ("winlose.win") with its movie and
// gOutcomeText, asks whether to play on, enters a high score and, unless
// play goes on, returns to the campaign screen or the setup screen.
//
// The outcome bytes and text are this machine's own: in a session every
// machine shows its own verdict, plays on, and enters no high score.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;

enum : i32 {
  OUTCOME_WINDOW_X = 198,
  OUTCOME_WINDOW_Y = 11,
  OUTCOME_CONTINUE = 4801,  // the button that closes the window
  OUTCOME_MOVIE = 4802,     // movie player
  OUTCOME_TEXT = 4803,      // the outcome text
  OUTCOME_PICTURE = 4804,   // frame = level
  OUTCOME_NONE = 0,
  OUTCOME_WON_LEAST = 1,
  OUTCOME_WON_BEST = 3,
  OUTCOME_LOST = 4,
  OUTCOME_MOVIE_WON = 10,   // "scenwin"
  OUTCOME_MOVIE_LOST = 11,  // "scenlose"
  CAMPAIGN_END_MOVIE = 31,      // "cvwin", the first campaign finished
  CAMPAIGN_END_MOVIE_2 = 82,    // "cvewin", the second
  TEXT_PLAY_ON = 2207,          // yes / no: play on after the verdict
  TEXT_PLAY_ON_SESSION = 2862,  // several humans: the game goes on
  TEXT_CAMPAIGN_TABLE_LABEL = 2711,
};

// Settles the decided outcome once (see above); every path leaves
// gScreenUpdateLock as it found it.
void HandleScenarioOutcome();
// The stored level of a chapter after an outcome: a chapter not yet decided
// (0) or lost (4) takes the new level; a loss keeps a stored win; a win keeps
// the better of the two.
u8 MergeChapterLevel(u8 stored, u8 level);
// The modal win/lose window at (198, 11): picture frame = level, movie 11
// for a loss else 10, the text (null: empty) as its caption.
void ShowOutcomeWindow(const char* text, i32 level);
// Its procedure: a game step per message; a click on 4801 ends it.
int HandleOutcomeWindow(Window* window, InputEvent* msg);
