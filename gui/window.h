// Windows: rectangles of the logical screen that own a list of controls
// ordered by their signed order byte (lowest first, the top-most last).
//
// A window is built from a ".win" layout of the data packs (Window::Window,
// layout_file.cpp) or empty, and filled with controls built at run time. The
// window manager puts it into the layered window list (gWindowList, bottom
// first) when it is shown. Routing inside a window offers a message to its
// controls from the top-most down and, for a press on a background picture of
// a draggable window, drags the window with the pointer.
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Control;
class ImageBank;

// The first 65 bytes of a window and of a ".win" file after its first tag.
struct FVN_PACKED WindowRecord {
  u8 reserved0;
  i32 x;              // replaced by the constructor's argument
  i32 y;
  i32 width;
  i32 height;
  i32 originX;        // replaced at load by x; controls are placed relative to it
  i32 originY;
  i32 currentWidth;   // replaced at load by width
  i32 currentHeight;
  i32 frameX;         // the opaque frame, relative to the window
  i32 frameY;
  i32 frameWidth;
  i32 frameHeight;
  i32 draggable;      // nonzero: a background picture drags the window
  i32 statusControlId;  // the control showing the status line (0 or less = none)
  u32 bankNameSlot;   // pointer slot of the original layout: always 0
  i32 reserved61;
};
FVN_RECORD_SIZE(WindowRecord, 65);
FVN_FIELD_AT(WindowRecord, x, 1);
FVN_FIELD_AT(WindowRecord, y, 5);
FVN_FIELD_AT(WindowRecord, width, 9);
FVN_FIELD_AT(WindowRecord, height, 13);
FVN_FIELD_AT(WindowRecord, originX, 17);
FVN_FIELD_AT(WindowRecord, originY, 21);
FVN_FIELD_AT(WindowRecord, currentWidth, 25);
FVN_FIELD_AT(WindowRecord, currentHeight, 29);
FVN_FIELD_AT(WindowRecord, frameX, 33);
FVN_FIELD_AT(WindowRecord, frameY, 37);
FVN_FIELD_AT(WindowRecord, frameWidth, 41);
FVN_FIELD_AT(WindowRecord, frameHeight, 45);
FVN_FIELD_AT(WindowRecord, draggable, 49);
FVN_FIELD_AT(WindowRecord, statusControlId, 53);
FVN_FIELD_AT(WindowRecord, bankNameSlot, 57);
FVN_FIELD_AT(WindowRecord, reserved61, 61);

class Window {
 public:
  WindowRecord rec;
  char* bankName = nullptr;   // owned
  ImageBank* bank = nullptr;  // one reference held
  i32 layer = 1;
  i32 shown = 0;
  Window* next = nullptr;     // the window above in the window list
  Window* prev = nullptr;     // the window below
  i32 loadWidth = 0, loadHeight = 0;
  i32 userValue = 0;
  Control* firstControl = nullptr;  // lowest order
  Control* lastControl = nullptr;   // highest order, top-most
  u32 serial = 0;             // unique per window made in this run
  u32 paintWalk = 0;          // counts the walks that paint the controls
  bool painting = false;      // a walk paints the controls now

  // An empty window (Reset).
  Window();
  // Builds the window from the named layout at (x, y): not shown, not in the
  // window list. A missing or malformed layout ends the program (2937, 2935).
  Window(i32 x, i32 y, const char* layoutName);
  // Frees the bank name and releases the bank; controls must be gone already.
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  void Reset();
  void SetShown(i32 shown);
  void Invalidate();
  void SetLayer(i32 layer, i32 show, i32 userValue);
  // origin := (x, y); current size := (width, height).
  void StoreRect();
  void Move(i32 x, i32 y, i32 update);
  // -1 keeps a value; tells every control when the size changed.
  void MoveResize(i32 x, i32 y, i32 width, i32 height, i32 update);
  // The first control (lowest order first) with the id, or null.
  Control* FindControl(i32 id);
  // Attaches and inserts above every control of lower or equal order. One
  // added while the window is painted joins without disturbing the walk and
  // is drawn from the next walk on.
  void AddControl(Control* control);
  // Detaches, unlinks and deletes (deferred while a message is routed).
  void RemoveControl(Control* control);
  // Every control with low <= id <= high (only low when high is 0xFFF0) whose
  // parent is the given one, from the top-most down.
  void RemoveControls(i32 low, i32 high, Control* parent);
  void DestroyControls(i32 update);
  void Paint();
  void PaintDirty();
  void DrawDebugOutline();
  int Send(i32 type, i32 id, intptr_t a, intptr_t b);
  // Offers the message to the controls from the top-most down; 0 when one
  // consumed it. A press on a background picture of a draggable window drags
  // the window until the button is released.
  int Route(InputEvent* msg);

  // Whether a window of that address and serial still exists.
  static bool IsAlive(const Window* window, u32 serial);
};

// The window list, bottom first (kept by the window manager).
extern Window* gWindowList;
