// The file requester: the modal dialog in which the player picks a saved
// game or scenario from a list of titles, or types a name to save under.
//
// Kinds 0..3, 9 and 10 run in their own window "filerq.win", centred on the
// screen; kinds 4..8 drive the list, name, preview and detail controls of the
// setup screen's window and hand every message they do not use to the setup
// screen's handler. The first message of the modal loop builds the list
// (file_list.h) and fills the controls; selecting an entry shows its title,
// size, preview and, on the setup lists, its description and a start year the
// player moves in steps of five. Accepting needs a selected entry or a typed
// name that can become a file name (1..30 plain characters); accepting any
// other typed name tells the player why and leaves the requester open.
//
// While the controls fill, the screen update lock is raised by one; the
// world runs on under the dialog (the frame step runs on every message).
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Window;
struct ScenarioSettings;

enum : i32 {
  FILEREQ_LIST = 401,
  FILEREQ_NAME = 405,
  FILEREQ_ACCEPT = 406,
  FILEREQ_CANCEL = 407,
  FILEREQ_PREVIEW = 408,
  FILEREQ_DESCRIPTION = 409,
  FILEREQ_ACCEPT_ALT = 410,
  FILEREQ_CANCEL_ALT = 411,
  FILEREQ_SIZE = 412,
  FILEREQ_TITLE = 3234,
  FILEREQ_START_YEAR = 3238,
  FILEREQ_YEAR_LATER = 3239,
  FILEREQ_YEAR_EARLIER = 3240,
  FILEREQ_WINDOW_WIDTH = 562,   // the centring arithmetic's width and height
  FILEREQ_WINDOW_HEIGHT = 572,
  FILEREQ_FIRST_YEAR = 1800,
  FILEREQ_LAST_YEAR = 2100,
  FILEREQ_YEAR_STEP = 5,
  FILEREQ_LARGE_MAP_CELLS = 127999,  // larger maps carry the memory note
  FILEREQ_LARGE_MAP_MEGABYTES = 24,
  // Texts.
  TEXT_DEFAULT_SAVE_NAME = 29,
  TEXT_MAP_SIZE = 2343,
  TEXT_LARGE_MAP = 2344,
  TEXT_NAME_GAME_STATUS = 2345,
  TEXT_NAME_SCENARIO_STATUS = 2346,
  TEXT_LATEST_START_YEAR = 2347,
  TEXT_EARLIEST_START_YEAR = 2348,
  TEXT_NO_SAVED_GAMES = 4765,  // the notes of an empty list
  TEXT_NO_CAMPAIGN_GAMES = 4766,
  TEXT_NO_SCENARIOS = 4767,
  TEXT_NO_GAMES_SAVE_ONE = 4768,
  TEXT_NO_SCENARIOS_SAVE_ONE = 4769,
};

extern char* gTypedFileName;           // the typed or default name (heap), or null
extern Window* gFileRequesterWindow;   // "filerq.win" while it is open
extern i32 gFileRequesterFilled;       // 0 until the first message filled the controls
extern i32 gFileRequesterFilling;      // above 0 while the controls fill
extern i32 gRequesterStartYear;        // the setup lists' start year; the setup screen sets and reads it

// Runs the requester of a kind; 1 when the player accepted, 0 when cancelled.
// On acceptance name (301 characters of room) gets the selected entry's file
// name without extension, or the typed name when none is selected; for kinds
// 3..8 title (31 characters of room), when given, gets the entry's title.
// The caller adds the extension.
int RunFileRequester(i32 kind, char* name, char* title);
// Builds the list and fills the controls (the first message does it).
void FillFileRequester();
// The modal loop's message callback.
int HandleFileRequester(Window* window, InputEvent* msg);
// The list's selection callback (index -1: none).
void ShowFileRequesterSelection(i32 index, i32 value);
// The start year after a click on FILEREQ_YEAR_LATER or FILEREQ_YEAR_EARLIER
// (button): five years on, within the bounds (0: none) and 1800..2100; when
// that leaves it where it was, a box says the year is the latest or earliest.
i32 StepStartYearWithin(i32 year, i32 earliest, i32 latest, i32 button);
// Enables the accept buttons while an entry is selected or a name is typed,
// disables them otherwise.
void UpdateFileRequesterButtons();
// Draw callback of the preview picture 408: the selected entry's preview;
// while the list has no entries at all, the kind's note of why
// (GetEmptyFileListText) in the list's font over the box's own surface.
void DrawFileRequesterPreview(i32 id, i32 v1, i32 v2, i32 v3, i32 x, i32 y, i32 width, i32 height, i32 v8);
// The text that says why a list of the kind has no entries: no saved games
// yet, none of a campaign, no scenarios, or, for the save kinds, that a
// typed name saves one.
i32 GetEmptyFileListText(i32 kind);
// Draws a header's 117 x 117 picture with its top-left corner at (x, y),
// clipped to the screen; a missing header or a sketch clears the rectangle.
void DrawHeaderPreview(const ScenarioSettings* header, i32 x, i32 y, i32 width, i32 height);
