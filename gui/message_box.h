// The modal message box of the whole game: it tells, asks, takes a short
// text, shows a help pop-up or hosts a small custom panel.
//
// MessageBox builds a window from "eagled.win" (or "helpd.win" for the help
// style 4), grows it by extension strips to fit the text (at most eight; a
// longer text is split at a line break into two pages with page buttons),
// shows and captions the buttons of the style, adds an edit field when asked,
// places the box, runs it with RunModal and returns the id of the button that
// ended it. A draw callback adds controls when the box is built; a message
// callback sees every message first, returns 0 to stop the box's own
// handling, and ends the box by turning a message into MSG_END_MODAL. The
// box's shared state (pages, window, callback) is saved and restored around
// every call, so a box may be opened from a callback of another one.
//
// Texts and pages are copied with a bound: at most MB_TEXT_MAX characters
// (longer texts are cut), whatever their source.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Font;
class Window;

// The message callback: 0 stops the box's own handling of the message.
typedef int (*MessageBoxCallback)(Window* window, InputEvent* msg);
// The draw callback, once the box is built: the room left under the text.
typedef void (*MessageBoxDrawCallback)(Window* window, i32 left, i32 top, i32 width, i32 height);

enum : i32 {
  MB_BUTTON_FIRST = 102,
  MB_BUTTON_SECOND = 103,
  MB_BUTTON_SINGLE = 104,
  MB_TEXT_CONTROL = 101,
  MB_EDIT_FIELD = 106,
  MB_LOWER_GROUP = 108,
  MB_PAGE_BACK = 133,
  MB_PAGE_ON = 134,
  MB_STYLE_HELP = 4,
  MB_STYLE_EDIT = 5,
  MB_TEXT_MAX = 2003,  // characters of a text or page; longer ones are cut
  MB_MAX_STRIPS = 8,
};

// The font boxes measure and show their texts with: the second current font,
// or font 2 (held for the object's life) before the world engine sets it.
struct MessageFont {
  Font* own = nullptr;
  Font* font = nullptr;
  MessageFont();
  ~MessageFont();
  MessageFont(const MessageFont&) = delete;
  MessageFont& operator=(const MessageFont&) = delete;
};

// Shows the box and returns 102, 103 or 104 for the button that ended it, 0
// when its timeout (or a style-5 edit) ended it, the right-button message's
// id for style 4, or what a message callback put into MSG_END_MODAL.
//   x, y: screen position, -1 centres that axis; with placeNearPoint the
//     point to place the box beside.
//   editBuffer, editMaxLength: with editMaxLength above 0, edit field 106
//     starts from the buffer and, unless 103 ended the box, the edited text
//     comes back in it; the buffer holds editMaxLength + 1 bytes.
//   extraHeight: -1 none, else pixels kept under the text for the draw callback.
//   timeoutMs: 0 none; applies only when the timed-boxes preference is on
//     or more than one human plays, and only until a key or button is pressed.
int MessageBox(const char* text, i32 style, i32 x, i32 y, char* editBuffer, i32 editMaxLength, i32 extraHeight,
               MessageBoxDrawCallback drawCallback, MessageBoxCallback messageCallback, i32 placeNearPoint,
               i32 timeoutMs);
// Told of every box once it is built and before it runs, with its whole
// text and its style (tests answer boxes through it); null: none.
extern void (*gMessageBoxObserver)(Window* box, const char* text, i32 style);
// A centred box without callbacks; true unless the second button (103) ended it.
bool AskYesNo(const char* text, i32 style, char* editBuffer, i32 editMaxLength, i32 timeoutMs);
// A style-1 box with an empty text that hosts the draw callback's panel.
int ShowCustomDialog(i32 style, i32 extraHeight, MessageBoxDrawCallback drawCallback,
                     MessageBoxCallback messageCallback);
// Places a width x height box beside the point (*x, *y) without leaving the
// screen: on return the box's top-left corner.
void PlaceDialogNear(i32* x, i32* y, i32 width, i32 height);
// The modal procedures: style 4 (the right button closes) and the others
// (buttons end the box, page buttons turn pages). 0 when consumed.
int MessageBoxFilter(Window* window, InputEvent* msg);
int MessageBoxPagedFilter(Window* window, InputEvent* msg);

// Where a long text splits into two pages: the line break closest to its
// middle (the earliest on a tie), never one at index 0; -1 when none.
i32 FindPageBreak(const char* text);

// What the box arithmetic decides before the window is built.
struct MessageBoxPlan {
  i32 strips = 0;
  i32 stripsHeight = 0;
  i32 boxWidth = 0;
  i32 boxHeight = 0;
  i32 x = 0, y = 0;         // the window's position
  i32 textHeight = 0;
  i32 bottomExtra = 0;
  i32 shrunk = 0;           // the help box without its lower part
  i32 twoPages = 0;
  i32 splitAt = -1;         // index of the line break the text splits at
  i32 page2Start = 0;       // index where page 2 starts
};

// The strips, pages and placement of a box (steps that need no window).
MessageBoxPlan PlanMessageBox(Font* font, const char* text, i32 style, i32 x, i32 y, i32 editMaxLength,
                              i32 extraHeight, i32 placeNearPoint);
