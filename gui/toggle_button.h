// The two-state control: a check box when it stands alone, a radio button
// when it belongs to a group (toggleGroup not 0).
//
// A click flips the state and travels on as MSG_COMMAND with a = the new
// state. Switching a group member on sends MSG_TOGGLE_GROUP to the owner
// window, carrying the group in a and the member in id and source; every
// other member of that group switches off. The on member of a group ignores
// clicks, so a group keeps at most one member on; MSG_SET_CHECK 0 may leave
// none on.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

// Style bits of the class: the hover palette always (0x40); 0x1000 draws the
// caption's glyphs with their base layer only.
enum : u32 { TOGGLE_STYLE_HOVER_PALETTE = 0x40, TOGGLE_STYLE_BASE_GLYPHS = 0x1000 };

// The check box that the game's own dialogs build: its bank and its off and on frames.
constexpr const char* kCheckBoxBank = "eventset.imb";
enum : i32 { CHECK_BOX_OFF_FRAME = 2, CHECK_BOX_ON_FRAME = 3 };

class ToggleButton : public Control {
 public:
  i32 imageX = 0, imageY = 0;
  i32 offFrame = 0, onFrame = 0;
  char* caption = nullptr;  // owned; null = none
  i32 textX = 0, textY = 0;
  i32 textMaxWidth = 0, textMaxHeight = 0;
  i32 toggleGroup = 0;  // 0 = independent
  i32 isOn = 0;

  // Type 256, every field 0.
  ToggleButton();
  // From a record in memory; the caption (may be null) is copied.
  ToggleButton(const ToggleButtonLayout& record, const ControlTexts& texts, const char* caption);
  // From a layout entry: the caption is the class block ("" when absent).
  static ToggleButton* LoadFromLayout(const LayoutEntry& entry);
  ~ToggleButton() override;

  int HandleMessage(InputEvent* msg) override;
  // Nothing: a toggle keeps its rectangle.
  void OnAttach() override;
  void Draw() override;

 private:
  void ApplyClassFields(const ToggleButtonLayout& record);
  // Repaints at the next screen update.
  void ShowState();
  // MSG_TOGGLE_GROUP to the owner window from this member.
  void SwitchGroupOff();
};
