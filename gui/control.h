// The control base class: what every control of a window has and does.
//
// A control is described by a 53-byte ControlRecord, read from a ".win"
// layout (layout_file.h) or filled in by game code, which passes the three
// texts and the parent beside the record (ControlTexts): the record's four
// pointer slots stay 0 on every build. The base keeps identity, rectangle,
// texts, sounds, style, font, image bank, state flags, visibility and six
// callbacks, and implements what every class inherits: clicks that become
// MSG_COMMAND, hover with enter and leave sounds and status text, right-click
// help, drags, the requests of the MSG_ family that act on any control,
// repainting inside dirty rectangles and the pixel-exact hit test.
//
// Ownership: a control owns copies of its texts and one reference on its font
// and its image bank; its window owns it (Window::AddControl / RemoveControl).
#pragma once

#include "fvn_types.h"
#include "input_event.h"

class Font;
class ImageBank;
class Window;

// Class codes: single bits, so that a set of classes is a mask.
enum : u16 {
  CTRL_BUTTON = 1,
  CTRL_EDITFIELD = 2,
  CTRL_PICTURE = 4,
  CTRL_LISTBOX = 8,
  CTRL_MAPVIEW = 16,
  CTRL_OVERVIEWMAP = 32,
  CTRL_MOVIE = 64,
  CTRL_HOTSPOT = 128,
  CTRL_TOGGLE = 256,
  CTRL_SCROLLBAR = 512,
};

// Style bits of the base (the other bits belong to the classes).
enum : u32 {
  CTRL_STYLE_HOVER_LOOK = 0x1,    // repaint on enter and leave
  CTRL_STYLE_RECT_HIT = 0x2,      // hit test by rectangle only
  CTRL_STYLE_NO_CLICK = 0x10,
  CTRL_STYLE_NO_HOVER = 0x20,
  CTRL_STYLE_MODAL_TIMEOUT = 0x200,  // an edit field activated by a modal loop with a timeout
  CTRL_STYLE_NO_WINDOW_DRAG = 0x800,  // a picture that does not drag its window
};

// State flags.
enum : u16 {
  CTRLF_SHOWN = 1,
  CTRLF_ENABLED = 2,
  CTRLF_HOVER = 4,
  CTRLF_DROPTARGET = 8,  // accepts the pointer while a drag image is active
  CTRLF_PRESSED = 0x10,
  CTRLF_HIGHLIGHT = 0x20,
};

// The hit-test probe: a colour no control draws (also the map pick's probe).
enum : u16 {
  HIT_PROBE_8BIT = 254,
  HIT_PROBE_16BIT = 0xFE01,
};

// Run-time control ids: 60000 + n, n below 1000.
enum : u16 { CONTROL_ID_RUNTIME_FIRST = 60000, CONTROL_ID_RUNTIME_COUNT = 1000 };

enum : u16 { IMAGE_COLOUR_NONE = 253 };

// The 53 bytes that head every control, in memory and in ".win" files.
struct FVN_PACKED ControlRecord {
  u16 id;           // 0 = anonymous
  u16 type;         // CTRL_ code
  i8 order;         // stacking order, signed (255 in a file lies below 0)
  u16 group;        // group messages and toggle groups
  i16 x;            // relative to the window's origin
  i16 y;
  i16 width;
  i16 height;
  u8 reserved15;
  u8 textStyle1;    // passed to DrawText after the colour
  u8 textStyle2;
  u16 imageColour;  // 253 = none, else a 5-5-5 colour for DrawImage
  u8 reserved20;
  u8 pressSound;    // sound table rows (0 = none)
  u8 releaseSound;
  u8 enterSound;
  u8 leaveSound;
  u16 objectKind;   // object tag, carried unchanged for the info pop-ups
  u16 objectId;
  u16 reserved29;
  u32 style;
  u8 fontNumber;    // 0 = font 2
  u8 textColour;
  u32 statusTextSlot;  // pointer slots of the original layout: always 0
  u32 helpTextSlot;
  u32 bankNameSlot;
  u32 parentSlot;  // ends the record (53 bytes)
};
FVN_RECORD_SIZE(ControlRecord, 53);
FVN_FIELD_AT(ControlRecord, id, 0);
FVN_FIELD_AT(ControlRecord, type, 2);
FVN_FIELD_AT(ControlRecord, order, 4);
FVN_FIELD_AT(ControlRecord, group, 5);
FVN_FIELD_AT(ControlRecord, x, 7);
FVN_FIELD_AT(ControlRecord, y, 9);
FVN_FIELD_AT(ControlRecord, width, 11);
FVN_FIELD_AT(ControlRecord, height, 13);
FVN_FIELD_AT(ControlRecord, reserved15, 15);
FVN_FIELD_AT(ControlRecord, textStyle1, 16);
FVN_FIELD_AT(ControlRecord, textStyle2, 17);
FVN_FIELD_AT(ControlRecord, imageColour, 18);
FVN_FIELD_AT(ControlRecord, reserved20, 20);
FVN_FIELD_AT(ControlRecord, pressSound, 21);
FVN_FIELD_AT(ControlRecord, releaseSound, 22);
FVN_FIELD_AT(ControlRecord, enterSound, 23);
FVN_FIELD_AT(ControlRecord, leaveSound, 24);
FVN_FIELD_AT(ControlRecord, objectKind, 25);
FVN_FIELD_AT(ControlRecord, objectId, 27);
FVN_FIELD_AT(ControlRecord, reserved29, 29);
FVN_FIELD_AT(ControlRecord, style, 31);
FVN_FIELD_AT(ControlRecord, fontNumber, 35);
FVN_FIELD_AT(ControlRecord, textColour, 36);
FVN_FIELD_AT(ControlRecord, statusTextSlot, 37);
FVN_FIELD_AT(ControlRecord, helpTextSlot, 41);
FVN_FIELD_AT(ControlRecord, bankNameSlot, 45);
FVN_FIELD_AT(ControlRecord, parentSlot, 49);

class Control;

// What a run-time builder passes beside the record (any may be null).
struct ControlTexts {
  const char* statusText = nullptr;
  const char* helpText = nullptr;
  const char* bankName = nullptr;
  Control* parent = nullptr;
};

// A record for a control built in code: id, place and size, no image colour, the rest 0.
ControlRecord ControlAt(i32 id, i32 x, i32 y, i32 width, i32 height);
typedef void (*HoverStateCallback)(i32 id, i32 alreadyHover, i32 state, i32 x, i32 y, i32 row, i32 column);
typedef void (*DragBeginCallback)(i32 id, i32 value);
typedef void (*DropCallback)(i32 id);
typedef void (*ClickCallback)(i32 id, i32 x, i32 y);
typedef void (*HoverCallback)(i32 id, i32 x, i32 y);
typedef void (*CustomDrawCallback)(i32 id, i32 v1, i32 v2, i32 v3, i32 v4, i32 v5, i32 v6, i32 v7, i32 v8);

class Control {
 public:
  ControlRecord rec;
  Font* font = nullptr;
  u16 visibility = 1;
  u16 flags = CTRLF_SHOWN | CTRLF_ENABLED;
  i16 savedX = 0, savedY = 0, savedWidth = 0, savedHeight = 0;
  u16 savedId = 0;
  i16 hoverRow = 0, hoverColumn = 0;
  Window* window = nullptr;
  Control* prev = nullptr;  // lower neighbour in the window's list
  Control* next = nullptr;  // upper neighbour
  ImageBank* bank = nullptr;
  char* statusText = nullptr;  // owned copies; null = none
  char* helpText = nullptr;
  char* bankName = nullptr;
  Control* parent = nullptr;
  HoverStateCallback hoverStateCallback = nullptr;
  DragBeginCallback dragBeginCallback = nullptr;
  DropCallback dropCallback = nullptr;
  ClickCallback clickCallback = nullptr;
  HoverCallback hoverCallback = nullptr;
  CustomDrawCallback customDrawCallback = nullptr;
  bool removed = false;  // taken out of its window during a walk; freed after it
  u32 joinedInWalk = 0;  // the window's paint walk it joined during (0: none); skipped by that walk

  // Init, then the record, copies of the texts, the bank (when named), the
  // font (number 0 is font 2) and the saved rectangle and id.
  Control(const ControlRecord& record, const ControlTexts& texts);
  // Init only; a layout loader follows with ApplyLayoutHead.
  Control();
  Control(const Control&) = delete;
  Control& operator=(const Control&) = delete;

  // Every field to its default (image colour 253, shown and enabled, mask 1).
  void Init();
  // Takes over 53 bytes read from a layout: the pointer slots cleared, font 2
  // loaded when none is, rectangle and id saved, state reset.
  void ApplyLayoutHead(const ControlRecord& record);
  // Replaces a text (copied; null clears).
  static void ReplaceText(char** field, const char* text);
  // Replaces the bank name and loads its bank (null or "" = none).
  void SetImageBank(const char* name);
  // Loads font `number` (0 or out of 1..10 = 2) in place of the current one.
  void LoadFont(i32 number);

  // The 17 operations of every class.
  virtual ~Control();
  virtual int HandleMessage(InputEvent* msg) = 0;
  virtual void Invalidate();
  virtual void OnWindowResized(i32 loadWidth, i32 loadHeight, i32 width, i32 height);
  virtual void OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState);
  virtual void OnMouseLeave();
  virtual void OnAttach();
  virtual void Draw() = 0;
  virtual void OnStateChanged();
  virtual bool HitTest(i32 x, i32 y, bool forClick);
  virtual void OnRepeat(i32 phase, i32 direction, i32 count);
  virtual void OnHotSpotClick(i32 value1, i32 value2);
  virtual bool CanHover();
  virtual bool CanClick();
  virtual void OnImageChanged();
  virtual void CustomDraw(i32 v1, i32 v2, i32 v3, i32 v4, i32 v5, i32 v6, i32 v7, i32 v8);
  virtual void ShowHelp(i32 x, i32 y, i32 c);

  void AttachToWindow(Window* owner);
  // Clears the hover flag (with leave handling) and releases the font.
  void Detach();
  bool IsShown() const;
  bool IsEnabled() const;
  // Screen rectangle: the record's offset by the owner window's origin.
  i32 ScreenLeft() const;
  i32 ScreenTop() const;
  // Whether the screen point lies inside that rectangle.
  bool Covers(i32 x, i32 y) const;
  // Adds the screen rectangle to the dirty list whatever the state.
  void InvalidateArea();
  // Moves the record's rectangle; a shown control is drawn again at both places.
  void MoveBy(intptr_t dx, intptr_t dy);
  // Draw once per dirty part inside the control (clipped to it).
  void DrawClipped();
  bool IsWhollyDirty();
  void SetFlags(u16 bits, i32 x, i32 y);
  void ClearFlags(u16 bits);
  void SetVisibilityBits(u16 bits);
  void ClearVisibilityBits(u16 bits);
  void SetTextColour(u8 colour);
  // Whether Draw changes the screen pixel at (x, y); screen and drawing modes are restored.
  bool IsOpaqueAt(i32 x, i32 y);
  void BeginDrag(i32 value, i32 width, i32 height, i32 hotX, i32 hotY);
  void EndDrag();
  // Plays sound-table row `row` (0 or outside the table: nothing).
  static void PlayControlSound(i32 row);
  // Whether the toolkit's outline mask holds this control's class.
  bool WantsOutline() const;
  // The one-pixel diagnostic frame in gControlOutlineColour (the world's
  // colour tables; 0 until they are built) around a screen box.
  static void DrawOutline(i32 left, i32 top, i32 width, i32 height);
};


// ClearFlags on every control of every window.
void ClearFlagsInAllControls(u16 bits);
// The lowest free run-time id (60000 + n), or 0 when all 1000 are in use.
u16 AllocControlId();
// Frees a run-time id; ids outside 60000..60999 are ignored.
void FreeControlId(u16 id);
// Marks every run-time id free (the window manager's start).
void ResetControlIds();
