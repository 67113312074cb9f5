// The message record of the input queue and of the whole window toolkit.
//
// Input fills type, a, b, c, x and y; controls put their id in `id` and
// themselves in `source` when they report a result. Messages that carry a
// pointer (a text, a callback) carry it in `a` or `b`, so those two fields are
// wide enough for a pointer. The record exists only in memory.
#pragma once

#include "fvn_types.h"

class Control;

// Message codes that input produces (the rest of the family belongs to the
// window toolkit's message header).
enum : i32 {
  MSG_NONE = 0,
  MSG_SYSTEM = 1,
  MSG_LBUTTONDOWN = 2,
  MSG_LBUTTONUP = 3,
  MSG_RBUTTONDOWN = 4,
  MSG_RBUTTONUP = 5,
  MSG_MOUSEMOVE = 6,
  MSG_KEYDOWN = 7,
  MSG_KEYUP = 8,
};

struct InputEvent {
  i32 type;        // MSG_ code
  i32 id;          // control addressed or reporting; 0 for input
  intptr_t a;      // key events: key symbol; requests: a value or a pointer
  intptr_t b;      // key events: Unicode character; requests: a value or a pointer
  i32 c;           // state flags; button events also carry 256 (left) or 512 (right)
  i32 x;           // pointer x in drawing coordinates
  i32 y;           // pointer y in drawing coordinates
  // Pointer events: when input read them (the media library's milliseconds),
  // so that a slow frame between two clicks does not part a double click;
  // 0 for other messages. Also keeps the record free of padding, so it
  // compares bytewise.
  u32 time;
  Control* source; // control that produced a result message; null for input
};
static_assert(sizeof(InputEvent) == 48, "InputEvent has no padding");

// State flag bits of field c.
enum : i32 {
  INPUT_RIGHT_SHIFT = 1 << 0,
  INPUT_LEFT_SHIFT = 1 << 1,
  INPUT_CTRL = 1 << 2,
  INPUT_ALT = 1 << 5,
  INPUT_LEFT_BUTTON = 1 << 10,
  INPUT_RIGHT_BUTTON = 1 << 11,
  INPUT_BUTTON_LEFT_VALUE = 256,
  INPUT_BUTTON_RIGHT_VALUE = 512,
};
