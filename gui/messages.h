// Message routing: the road every InputEvent travels.
//
// A record goes to the capture control first, then to the windows from the
// top-most down (each offers it to its controls from the top-most down), then
// to the unhandled-message hook (GuiHooks entry 11, HandleHotKey), and last to
// the handler of the current screen (DispatchScreenMessage). Every handler
// returns 0 when it consumed the message and 1 to pass it on. A handler may
// rewrite the record in place (a press on a button becomes MSG_COMMAND with the
// control's id and source); the dispatchers notice by comparing the whole
// record with a copy and offer the rewritten record again from the top.
//
// Codes 0..8 are input (input_event.h), 101..164 requests to controls
// (addressed by `id`), 201..204 results that controls report.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Control;

enum : i32 {
  MSG_SET_FLAGS = 101,                  // id, a: state flags to set
  MSG_SELECT = 102,                     // id, a: list index or scroll position
  MSG_SET_TEXT_COLOUR = 103,            // id, a: text colour (low 8 bits)
  MSG_SET_X = 104,                      // id, a
  MSG_SET_Y = 105,                      // id, a
  MSG_SET_WIDTH = 106,                  // id, a
  MSG_SET_HEIGHT = 107,                 // id, a
  MSG_SET_EDITABLE = 108,               // id, a
  MSG_SELECT_VALUE = 109,               // id, a: the item whose value is a
  MSG_SET_FRAME = 110,                  // id, a: picture frame
  MSG_SHOW_GROUP = 111,                 // id = group, a: visibility bits to set
  MSG_SET_STATUS_TEXT = 112,            // id, a: text (first control only)
  MSG_SET_CAPTION = 113,                // id, a: text (first control only)
  MSG_SET_IMAGE = 114,                  // id, a: image bank name
  MSG_MOVE_TO = 115,                    // id, a, b
  MSG_SET_BUTTON_FRAME = 116,           // id, a
  MSG_SET_BUTTON_PRESSED_FRAME = 118,   // id, a
  MSG_SET_RANGE = 119,                  // id, a
  MSG_SELECT_VALUE_ALT = 120,           // id, a: as MSG_SELECT_VALUE
  MSG_SET_CHECK = 121,                  // id, a
  MSG_SET_IMAGE_IF_CHANGED = 122,       // id, a: image bank name
  MSG_RESIZE = 123,                     // id, a, b
  MSG_SET_CAPTION_ALL = 124,            // id, a: text (every control with the id)
  MSG_SET_STATUS_TEXT_ALL = 125,        // id, a: text (every control with the id)
  MSG_SET_FONT = 126,                   // id, a: font number
  MSG_SET_SELECT_CALLBACK = 127,        // id, a: function
  MSG_SET_CALLBACK = 128,               // id, a: the class's callback
  MSG_SET_HOVERSTATE_CALLBACK = 129,    // id, a: function
  MSG_SET_DRAGBEGIN_CALLBACK = 130,     // id, a: function
  MSG_SET_DROP_CALLBACK = 131,          // id, a: function
  MSG_SET_REPEAT_CALLBACK = 132,        // id, a: function
  MSG_SET_HOTSPOT_CLICK_CALLBACK = 133,  // id, a: function
  MSG_SET_ROWCREATE_CALLBACK = 134,     // id, a: function
  MSG_SET_ROWRELEASE_CALLBACK = 135,    // id, a: function
  MSG_SET_MOVIE_END_CALLBACK = 136,     // id, a: function
  MSG_SET_DRAW_CALLBACK = 137,          // id, a: function
  MSG_SET_CLICK_CALLBACK = 138,         // id, a: function
  MSG_SET_HOVER_CALLBACK = 139,         // id, a: function
  MSG_SET_SCROLL_CALLBACK = 140,        // id, a: function
  MSG_SET_CHANGE_CALLBACK = 141,        // id, a: function
  MSG_GET_TEXT = 142,                   // id; the text pointer comes back in a
  MSG_GET_SELECTION = 143,              // id; the selected index comes back in a
  MSG_HIDE_GROUP = 144,                 // id = group, a: visibility bits to clear
  MSG_CLEAR_FLAGS = 145,                // id, a: state flags to clear
  MSG_ADD_ITEM = 146,                   // id, a text, b value
  MSG_SET_ITEM = 147,                   // id, a text, b value, c index
  MSG_REMOVE_ITEM = 148,                // id, a index
  MSG_CLEAR_ITEMS = 149,                // id
  MSG_REDRAW = 150,                     // id
  MSG_PLAY_MOVIE = 151,                 // id, a: movie table row
  MSG_ADD_HOTKEY = 152,                 // id, a: key code
  MSG_SHOW_SELECTION = 153,             // id
  MSG_PIXEL_FORMAT_CHANGED = 154,       // broadcast after a pixel format change
  MSG_RECALC_OVERVIEW = 155,            // every overview map rescales
  MSG_GROUP_CLEAR_IDS = 156,            // id = group
  MSG_GROUP_RESTORE_IDS = 157,          // id = group
  MSG_MOVE_GROUP = 158,                 // id = group, a, b
  MSG_MOVE_BY = 159,                    // id = saved id, a, b
  MSG_AND_STYLE = 160,                  // id, a
  MSG_OR_STYLE = 161,                   // id, a
  MSG_TOGGLE_GROUP = 162,               // a: toggle group switched on
  MSG_ADD_ITEM_QUIET = 163,             // id, a text, b value
  MSG_REFRESH_LIST = 164,               // id
  MSG_END_MODAL = 201,                  // id = result of the innermost modal loop
  MSG_COMMAND = 202,                    // id, source: a control was activated
  MSG_CLICK = 203,                      // id, source: a pressed control was released
  MSG_ITEM_CLICK = 204,                 // id, source: a list item clicked again
};

// Media-library key codes the toolkit itself looks at.
enum : i32 {
  KEY_TAB = 9,
  KEY_RETURN = 13,
  KEY_PAUSE = 19,
  KEY_MINUS = 45,
  KEY_EQUALS = 61,
  KEY_A = 97,
  KEY_D = 100,
  KEY_N = 110,
  KEY_KP_MINUS = 269,
  KEY_KP_PLUS = 270,
  KEY_F3 = 284,
  KEY_F4 = 285,
  KEY_PRINT = 316,
};

extern Control* gCaptureControl;  // sees every message first; null but while a list tracks the pointer
extern Control* gHoverControl;    // the one control holding CTRLF_HOVER, or null
extern Control* gPressedControl;  // the one control holding CTRLF_PRESSED, or null
extern i32 gControlKeyBlock;      // while above 0 key messages bypass every control

// When the message's input came: a pointer event's own time, else now.
u32 InputTime(const InputEvent* msg);
// The full road: the toolkit's, then the current screen's. Result 0 or 1.
int DispatchMessage(InputEvent* msg);
// Capture control, windows from the top, the unhandled-message hook; never
// the screen handler. 0 when consumed.
int DispatchGuiMessage(InputEvent* msg);
// A zeroed record with the four fields, dispatched by DispatchGuiMessage.
int SendGuiMessage(i32 type, i32 id, intptr_t a, intptr_t b);
// Takes the next record of the input queue (MSG_NONE when empty; never
// blocks), lets HandleSystemKey take system keys while the window manager
// runs, and tracks the pointer on moves.
void GetGuiMessage(InputEvent* msg);
// F3 (colour depth), F4 (window or full screen) and Print (screenshot), on
// key release; 0 when it took the key.
int HandleSystemKey(InputEvent* msg);
// The unhandled-message hook: the pending autosave on MSG_NONE, and the
// game-wide keys (Tab, speed keys, "a", Ctrl+"d", "n"); 0 when consumed.
int HandleHotKey(InputEvent* msg);
// The screen's road: scenario outcome, finished movie windows, the frame step
// on MSG_NONE, then the handler of gScreenMode (1 for modes outside 1..12).
int DispatchScreenMessage(InputEvent* msg);
// The screen dispatcher's handler for MSG_SYSTEM; does nothing.
int IgnoreMessage(intptr_t value);

// Routing depth, for deferring the release of controls and windows removed
// while a message is on the road (see Window::RemoveControl).
extern i32 gRouteDepth;
// Keeps a control removed during a walk until the outermost walk has ended.
void DeferControlRelease(Control* control);
// Frees what was removed during the walk once the outermost walk has ended
// (nothing while gRouteDepth is above 0).
void EndRouteWalk();
