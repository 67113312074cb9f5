// The small dialogs built on the message box: the list chooser, the
// map-point message, the start-up tips and the tutorial hints.
//
// Each is one MessageBox with a draw callback that adds its controls under
// the text and, for the tips and hints, a message callback that keeps the
// box's on/off toggle in the Preferences. The tips and hints keep their state
// in the Preferences record (show the tips 455, next tip 459, show the hints
// 463, hints shown 502..520) and save it at once after every change; the two
// run-time flags below are not saved.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class ScrollBar;
struct ControlRecord;
struct ListBoxLayout;
class Window;

// Adds a picture control of a bank's frame at (x, y) of the window, sized by
// its frame, with the style and image colour given.
void AddPicture(Window* window, i32 id, i32 x, i32 y, const char* bank, i32 frame, u32 style, u16 colour);
// Adds a text of the dialogs in font 2 (justified TEXT_LEFT, TEXT_CENTRE or
// TEXT_RIGHT): an edit field of at most maxLength characters that starts
// from its text, or with maxLength 0 a label.
void AddDialogText(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height, const char* text, i32 maxLength,
                   i32 justification);
// Adds a 34 x 18 step button of the dialogs ("eagled.imb") at (x, y) with
// its normal and pressed frames; it reports the click when released.
void AddStepButton(Window* window, i32 id, i32 x, i32 y, i32 normalFrame, i32 pressedFrame);
// Sets the row fields of the editor dialogs' scrolling lists: `rows` rows
// from rowsTop down, 4 pixels in from the left, leaving the scroll bar its
// 20 pixels at the right of the list's width; keyboard navigation on.
void SetDialogListRows(ListBoxLayout* list, i32 rows, i32 rowsTop, i32 rowHeight, i32 rowGap);
// Adds a drop-down list of the editor dialogs ("trainbdl.imb") at the head's
// place, opening `rows` rows; no items yet.
void AddDialogDropDown(Window* window, const ControlRecord& head, i32 rows);
// Adds a horizontal slider of the dialogs ("horsb_2.imb", 16 high) with its
// change callback (a ScrollBarChangeCallback; null none).
void AddSlider(Window* window, i32 id, i32 x, i32 y, i32 width, i32 positions, i32 pageStep,
               void (*changeCallback)(ScrollBar* bar, i32 position));

// The tips box was offered in this run (also set when a hint shows); the main screen reads it.
extern i32 gTipsShown;
// The tick count (ms) when the last hint box closed; the main screen reads it.
extern u32 gLastHintTicks;

enum : i32 {
  CHOOSER_TITLE_ID = 115,
  CHOOSER_LIST_ID = 116,
  MAP_POINT_OVERVIEW_ID = 120,
  MAP_POINT_FRAME_ID = 121,
  MAP_POINT_CORNER_ID = 122,
  MAP_POINT_MARKER_ID = 123,
  TIPS_TOGGLE_ID = 127,
  HINTS_TOGGLE_ID = 128,
  MAP_POINT_SIDE = 150,    // the overview's width and height
  MAP_POINT_MARKER_HALF = 9,  // the marker stands this far up and left of the cell's pixel
  TIP_COUNT = 9,
  TUTORIAL_HINT_COUNT = 19,
};

// A modal list of `count` texts under a title, in the given order or, with
// `sorted`, case-insensitively sorted (the earlier text first on ties). Every
// change of the selection stores the chosen item's index in `texts` into
// *result (result may be null); the first row, or the item whose index is
// initialValue when it is 0 or more, is chosen before the player acts.
// Returns the message box's result (the button that ended it).
int ChooseFromList(const char* title, i32 style, i32 count, const char* const* texts, i32 initialValue,
                   i32* result, i32 sorted);
// The text with a 150 x 150 overview of the world below it and a marker on
// the cell; closes itself after 4 s where the message box's timeout applies.
// The message box's result.
int ShowMapPointMessage(const char* text, i32 cellX, i32 cellY);
// The tips box, once per run: nothing while the screen update lock is raised
// or once offered; nothing more when the tips are off. Each tip shown moves
// the counter on (saved at once); the second button shows the next tip.
void ShowStartupTips();
// Hint n (0..18) once, while the hints are on, in the tutorial game or on
// the setup screen. Recording it (and turning the hints off after the last
// one) is saved before the box shows.
void ShowTutorialHint(i32 n);
// Records hint n as shown without showing it, while the hints are on and it
// is not recorded yet; then saves the Preferences.
void MarkTutorialHintSeen(i32 n);

// The message box callbacks of these dialogs.
void BuildListChooser(Window* window, i32 left, i32 top, i32 width, i32 height);
// The list's selection callback: the item's value into the chooser's result.
void SetListChoice(i32 item, i32 value);
void BuildMapPointPanel(Window* window, i32 left, i32 top, i32 width, i32 height);
void BuildTipsDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
// The tips toggle's MSG_COMMAND turns the tips on or off (saved): 0; else 1.
int TipsDialogFilter(Window* window, InputEvent* msg);
void BuildHintDialog(Window* window, i32 left, i32 top, i32 width, i32 height);
// The hints toggle's MSG_COMMAND turns the hints on or off (saved): 0; else 1.
int HintDialogFilter(Window* window, InputEvent* msg);
