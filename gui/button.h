// The push button: an image of the control's bank, a caption over it, up to
// four hot keys, click sounds and an optional latching mode.
//
// Input becomes results: a press (mouse or hot key) rewrites the message into
// MSG_COMMAND, the release over the button into MSG_CLICK, and both travel on
// to the window's owner. A mouse press tracks the pointer itself until the
// left button is released (moving out releases the button, moving back in
// presses it again), so an ordinary click yields exactly one MSG_CLICK and
// nothing leaves the loop but it. A latching button toggles CTRLF_HIGHLIGHT
// at each release and sends its MSG_CLICK with the next button release,
// wherever the pointer is.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

// Sound-table rows of every button.
enum : i32 { SOUND_BUTTON_PRESS = 1, SOUND_BUTTON_RELEASE = 2 };  // "buttu61m.raw", "buttd61m.raw"
// Style bit of the class: no sounds.
enum : u32 { BUTTON_STYLE_SILENT = 0x400 };
enum : i32 { BUTTON_HOTKEYS = 4, BUTTON_DEFAULT_SHIFT = 2 };

class Button : public Control {
 public:
  i16 normalFrame = 0;
  i16 unreadWord = 0;
  i16 pressedFrame = 0;
  i16 hotKeys[BUTTON_HOTKEYS] = {};  // key codes; 0 = none
  i16 captionMarginX = 0;
  i16 captionMarginY = 0;
  i16 captionWidth = 0;   // 0 = width - 2 x captionMarginX
  i16 captionHeight = 0;  // 0 = height - 2 x captionMarginY
  u8 latching = 0;
  u8 pressedShiftDown = BUTTON_DEFAULT_SHIFT;
  u8 pressedShiftLeft = BUTTON_DEFAULT_SHIFT;
  char* caption = nullptr;  // owned; null = none

  // Type 1, every field 0, both shifts 2, no caption.
  Button();
  // From a record in memory: its hot keys are key codes; the caption (may be
  // null) is copied; zero shifts become 2.
  Button(const ButtonLayout& record, const ControlTexts& texts, const char* caption);
  // From a layout entry: the head applied, the hot keys translated from layout
  // key codes (unknown codes become 0), the caption from the class block.
  static Button* LoadFromLayout(const LayoutEntry& entry);
  ~Button() override;

  // Presses: CTRLF_PRESSED, msg becomes MSG_COMMAND from this button, the
  // press sound unless silent, a repaint. Returns 1.
  int Press(InputEvent* msg);
  // Clears CTRLF_PRESSED, toggles the highlight of a latching button, plays
  // the release sound unless silent, repaints.
  void Release();
  // When pressed: Release and msg becomes MSG_CLICK from this button. Returns 1.
  int FinishClick(InputEvent* msg);
  // Clears CTRLF_HIGHLIGHT with a repaint when set.
  void Unhighlight();

  int HandleMessage(InputEvent* msg) override;
  void OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) override;
  void OnMouseLeave() override;
  // Width or height 0 with a bank: the normal frame's right and bottom edges.
  void OnAttach() override;
  void Draw() override;

 private:
  void ApplyClassFields(const ButtonLayout& record);
  // The mouse press: a click callback, a latching press, or the tracking loop.
  int TrackPress(InputEvent* msg);
  // Draws the frame and caption; the screen is updated by the caller.
  void Repaint();
  bool MatchesHotKey(intptr_t key) const;
};
