// The file options dialog ("fileopt.win"): load, save, quit to the setup
// screen, quit the program, resume, restart the scenario or give up the
// campaign chapter, and show the start events' messages again.
//
// The dialog is modal and steps the game on every message; it only picks a
// button, and ShowFileOptions carries the button out once the window is
// gone. In the map editor load and save work on scenarios, in a campaign game
// on campaign games. A load reads the file's header and options first and
// changes nothing when the file is missing, unreadable or refused: the
// options are copied only from a header that was read and put back when the
// loader refuses the file.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;

enum : i32 {
  FILEOPT_LOAD = 501,
  FILEOPT_SAVE = 502,
  FILEOPT_SETUP = 503,
  FILEOPT_QUIT = 504,
  FILEOPT_RESUME = 505,
  FILEOPT_RESTART = 506,  // gives up the chapter in a campaign game
  FILEOPT_BRIEFING = 507,
  FILEOPT_HALF_WIDTH = 228,   // the window sits at (W / 2 - 228, H / 2 - 324)
  FILEOPT_HALF_HEIGHT = 324,
  FILEOPT_CHAPTER_PREFIX = 6,  // characters of the chapter save name's text
  // Texts.
  TEXT_ASK_QUIT_TO_SETUP = 357,
  TEXT_ASK_QUIT = 358,
  TEXT_EDITOR_LOAD = 439,
  TEXT_EDITOR_SAVE = 440,
  TEXT_CHAPTER_SAVE_NAME = 2690,
  TEXT_NO_LOAD_IN_SESSION = 2738,
  TEXT_CAMPAIGN_LOAD = 2739,
  TEXT_CAMPAIGN_SAVE = 2740,
  TEXT_CAMPAIGN_DONE = 2741,       // button 506 after an outcome, and its status text 2742
  TEXT_CAMPAIGN_DONE_STATUS = 2742,
  TEXT_GIVE_UP = 2743,             // button 506 before an outcome, and its status text 2744
  TEXT_GIVE_UP_STATUS = 2744,
  TEXT_NO_RESTART_IN_SESSION = 2745,
  TEXT_NO_RESTART_UNNAMED = 2746,
  TEXT_CHAPTER_SAVE_NAME_2 = 3312,  // the second campaign's
  TEXT_REPLACE_GAME = 4600,         // "%1": the name; Yes saves over the file
  TEXT_REPLACE_SCENARIO = 4601,
};

// Runs the dialog and carries out the chosen button; returns the button.
i32 ShowFileOptions();
// The dialog's message procedure: a click on 501..507 ends it with that button.
int HandleFileOptions(Window* window, InputEvent* msg);
// Asks for a name and saves the scenario (editor) or the game; a save over a
// file of the preferences folder asks first (No saves nothing). 1 when saved.
// Campaign chapters save through SaveGame and do not ask.
i32 PromptSaveGame();
// Whether saving under the name (plain, without extension) would write over
// a saved game, or a scenario, that the preferences folder holds.
bool SaveWouldReplace(const char* name, bool scenario);
// Asks for a name and loads the scenario (editor) or the game, or goes to the
// campaign screen for a campaign chapter not yet saved; 1 when a file was
// loaded, 0 when nothing was (a refusal has shown its box and changed nothing).
i32 PromptLoadGame();
// The name a campaign chapter (0..17) is saved under: the first 6 bytes of
// text 3312 (second campaign) or 2690, then chapter + 1 in two digits.
// name holds at least 32 bytes.
void MakeChapterSaveName(i32 chapter, i32 campaignVariant, char* name);
