/*
 * Keeps an on/off flag and draws one of two bank frames for it, with a caption. A press flips the
 * flag, sends word to the group through the window's Route, and turns the event itself into
 * MSG_COMMAND, which the rest of the running walk then sees. Other members of the group clear
 * their own flags in HandleMessage. State changes only mark the area and set gRedrawPending;
 * nothing is drawn until the window paints.
 */
#include "gui/toggle_button.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/messages.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"

namespace {

enum : i32 { PALETTE_NORMAL = 16, PALETTE_HOVER = 20, LAYERS_BASE_AND_TOP = 3 };

}  // namespace

// A new state shows at the next screen update, which the main loop runs.
void ToggleButton::ShowState() {
  Invalidate();
  gRedrawPending[0] = 1;
}

ToggleButton::ToggleButton() { rec.type = CTRL_TOGGLE; }

ToggleButton::ToggleButton(const ToggleButtonLayout& record, const ControlTexts& texts, const char* text)
    : Control(record.head, texts) {
  ApplyClassFields(record);
  ReplaceText(&caption, text);
}

ToggleButton* ToggleButton::LoadFromLayout(const LayoutEntry& entry) {
  const ToggleButtonLayout record = LayoutRecordOf<ToggleButtonLayout>(entry);
  ToggleButton* toggle = new ToggleButton();
  toggle->ApplyLayoutHead(record.head);
  toggle->ApplyClassFields(record);
  ReplaceText(&toggle->caption, entry.classText.present ? entry.classText.text.c_str() : "");
  return toggle;
}

void ToggleButton::ApplyClassFields(const ToggleButtonLayout& record) {
  rec.type = CTRL_TOGGLE;
  imageX = LayoutPixels(record.imageX);
  imageY = LayoutPixels(record.imageY);
  offFrame = record.offFrame;
  onFrame = record.onFrame;
  textX = LayoutPixels(record.textX);
  textY = LayoutPixels(record.textY);
  textMaxWidth = LayoutPixels(record.textMaxWidth);
  textMaxHeight = LayoutPixels(record.textMaxHeight);
  toggleGroup = record.toggleGroup;
  isOn = record.isOn;
}

// Released with free, so whatever sets caption must allocate it with malloc or its relatives, not
// new.
ToggleButton::~ToggleButton() { free(caption); }

void ToggleButton::OnAttach() {}

void ToggleButton::SwitchGroupOff() {
  if (!window) return;
  // The sender rides along in source: members that share an id, or have
  // none, still tell the sender from the others.
  InputEvent group{};
  group.type = MSG_TOGGLE_GROUP;
  group.id = rec.id;
  group.a = toggleGroup;
  group.source = this;
  // This starts a second walk over all the window's controls, usually from inside the walk that
  // delivered the press. Route's depth count keeps controls removed meanwhile from being deleted
  // under the outer walk.
  window->Route(&group);
}

int ToggleButton::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_LBUTTONDOWN:
      if (!CanClick() || !HitTest(msg->x, msg->y, true)) break;
      // Returning 0 ends the walk, so no sound is played and no command sent for a member that is
      // already on.
      if (toggleGroup != 0 && isOn) return 0;
      isOn = 1 - isOn;
      // The others go off before the command travels on, so its receivers find the group settled.
      if (isOn && toggleGroup != 0) SwitchGroupOff();
      if (rec.pressSound != 0) PlayControlSound(rec.pressSound);
      ShowState();
      msg->type = MSG_COMMAND;
      msg->id = rec.id;
      msg->a = isOn;
      // With a toggle as source, Route's test for a background picture fails and the press does
      // not start a window drag.
      msg->source = this;
      return 1;
    // Unlike a press, this plays no sound and makes no MSG_COMMAND, so code that sets the state
    // does not trigger its own command handling.
    case MSG_SET_CHECK:
      if (!mine) break;
      if (msg->a != isOn) {
        isOn = static_cast<i32>(msg->a);
        ShowState();
        if (toggleGroup != 0) SwitchGroupOff();
      }
      return 0;
    case MSG_TOGGLE_GROUP:
      // Leaving through break lets the message travel on to the remaining members.
      if (msg->a != toggleGroup || toggleGroup == 0 || msg->source == this) break;
      if (isOn) {
        isOn = 0;
        ShowState();
      }
      break;
    case MSG_SET_CAPTION:
    case MSG_SET_CAPTION_ALL: {
      if (!mine) break;
      const char* text = reinterpret_cast<const char*>(msg->a);
      // Two nulls count as equal, and strcmp runs only when both texts exist.
      const bool same = (!text && !caption) || (text && caption && !strcmp(text, caption));
      if (same) break;
      ReplaceText(&caption, text);
      Invalidate();
      // The plain form stops at the first control that takes a new text; the ALL form goes on to
      // others with the same id.
      return msg->type == MSG_SET_CAPTION ? 0 : 1;
    }
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void ToggleButton::Draw() {
  if (!IsShown()) return;
  const i32 left = ScreenLeft(), top = ScreenTop();
  ImageEntry* entry = bank ? bank->GetEntry(isOn ? onFrame : offFrame) : nullptr;
  if (entry) {
    const bool hoverLook = (rec.style & TOGGLE_STYLE_HOVER_PALETTE) ||
                           ((rec.style & CTRL_STYLE_HOVER_LOOK) && (flags & CTRLF_HOVER));
    // The no-colour mark is passed on as it is; only a real colour is converted to the screen's
    // pixel format.
    const u16 alpha =
        rec.imageColour == IMAGE_COLOUR_NONE ? static_cast<u16>(IMAGE_COLOUR_NONE) : Rgb555ToPixel(rec.imageColour);
    DrawImage(entry, &gScreen, left + imageX, top + imageY, 0, 0, 0, 0, 0, hoverLook ? PALETTE_HOVER : PALETTE_NORMAL,
              0, LAYERS_BASE_AND_TOP, alpha);
  }
  if (caption && *caption) {
    // The caption box never reaches past the window's right and bottom edges.
    const i32 windowWidth = window ? window->rec.currentWidth : 0;
    const i32 windowHeight = window ? window->rec.currentHeight : 0;
    // With a window 300 wide, the control at 200, textX 20 and textMaxWidth 150, the caption gets
    // min(150, 80) = 80 pixels.
    const i32 width = std::min(textMaxWidth, windowWidth - rec.x - textX);
    const i32 height = std::min(textMaxHeight, windowHeight - rec.y - textY);
    DrawText(font, &gScreen, caption, left + textX, top + textY, width, height, rec.textColour, rec.textStyle1,
             rec.textStyle2, 0, 0, 0, 0, 0, (rec.style & TOGGLE_STYLE_BASE_GLYPHS) ? 0 : 1);
  }
  if (WantsOutline()) DrawOutline(left, top, rec.width, rec.height);
}
