/*
 * Turns mouse and key messages into presses and clicks, and paints the button to match.
 * HandleMessage sorts the input: a hot key reaches Press and FinishClick through two separate
 * messages, while a mouse press goes to TrackPress, which runs its own message loop. Both routes
 * meet in the CTRLF_PRESSED and CTRLF_HIGHLIGHT flags, which Draw reads to choose the frame and
 * shift the caption. Messages the button does not use go on to Control::HandleMessage.
 */
#include "gui/button.h"

#include <cstdlib>
#include <cstring>

#include "engine/engine_core.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"

namespace {

enum : i32 {
  PALETTE_DISABLED = 11,
  PALETTE_HOVER = 20,
  PALETTE_NORMAL = 16,
  CAPTION_COLOUR = 3,
  LAYERS_BASE_AND_TOP = 3,
};

}  // namespace

Button::Button() { rec.type = CTRL_BUTTON; }

Button::Button(const ButtonLayout& record, const ControlTexts& texts, const char* text)
    : Control(record.head, texts) {
  ApplyClassFields(record);
  for (int i = 0; i < BUTTON_HOTKEYS; ++i) hotKeys[i] = record.hotKeys[i];
  ReplaceText(&caption, text);
}

// The caller owns the new button. ApplyLayoutHead gives it the default font and no image bank, so
// the record's font number and bank are not loaded here.
Button* Button::LoadFromLayout(const LayoutEntry& entry) {
  const ButtonLayout record = LayoutRecordOf<ButtonLayout>(entry);
  Button* button = new Button();
  button->ApplyLayoutHead(record.head);
  button->ApplyClassFields(record);
  LayoutHotKeysToKeyCodes(record, button->hotKeys);
  ReplaceText(&button->caption, entry.classText.present ? entry.classText.text.c_str() : nullptr);
  return button;
}

void Button::ApplyClassFields(const ButtonLayout& record) {
  // The head copied into rec brings its own type along, so this has to run after that copy.
  rec.type = CTRL_BUTTON;
  normalFrame = record.normalFrame;
  unreadWord = 0;
  pressedFrame = record.pressedFrame;
  captionMarginX = record.captionMarginX;
  captionMarginY = record.captionMarginY;
  captionWidth = record.captionWidth;
  captionHeight = record.captionHeight;
  latching = record.latching;
  // A stored 0 counts as unset and becomes 2, so a record cannot ask for a caption that stays put
  // when pressed.
  pressedShiftDown = record.pressedShiftDown ? record.pressedShiftDown : static_cast<u8>(BUTTON_DEFAULT_SHIFT);
  pressedShiftLeft = record.pressedShiftLeft ? record.pressedShiftLeft : static_cast<u8>(BUTTON_DEFAULT_SHIFT);
}

Button::~Button() { free(caption); }

// Updates the screen at once instead of leaving the redraw pending, because TrackPress keeps
// control for as long as the mouse button is held.
void Button::Repaint() {
  Invalidate();
  UpdateScreen(1, 0);
}

int Button::Press(InputEvent* msg) {
  // SetFlags also takes CTRLF_PRESSED away from another control that holds it, without a click for
  // that one.
  SetFlags(CTRLF_PRESSED, msg->x, msg->y);
  msg->type = MSG_COMMAND;
  msg->id = rec.id;
  msg->source = this;
  if (!(rec.style & BUTTON_STYLE_SILENT)) PlayControlSound(SOUND_BUTTON_PRESS);
  Repaint();
  return 1;
}

void Button::Release() {
  ClearFlags(CTRLF_PRESSED);
  // The first release sets the highlight and the second clears it; Draw shows the pressed frame
  // while it is set.
  if (latching) {
    if (flags & CTRLF_HIGHLIGHT) {
      ClearFlags(CTRLF_HIGHLIGHT);
    } else {
      SetFlags(CTRLF_HIGHLIGHT, 0, 0);
    }
  }
  if (!(rec.style & BUTTON_STYLE_SILENT)) PlayControlSound(SOUND_BUTTON_RELEASE);
  Repaint();
}

int Button::FinishClick(InputEvent* msg) {
  if (flags & CTRLF_PRESSED) {
    Release();
    msg->type = MSG_CLICK;
    msg->id = rec.id;
    msg->source = this;
  }
  return 1;
}

void Button::Unhighlight() {
  if (!(flags & CTRLF_HIGHLIGHT)) return;
  ClearFlags(CTRLF_HIGHLIGHT);
  Repaint();
}

bool Button::MatchesHotKey(intptr_t key) const {
  for (int i = 0; i < BUTTON_HOTKEYS; ++i) {
    if (hotKeys[i] != 0 && hotKeys[i] == key) return true;
  }
  return false;
}

int Button::TrackPress(InputEvent* msg) {
  // Already down, from a held hot key or from a latching press whose release has not come yet.
  if (flags & CTRLF_PRESSED) return 0;
  if (clickCallback) {
    clickCallback(rec.id, msg->x - ScreenLeft(), msg->y - ScreenTop());
    return 0;
  }
  Press(msg);
  // The button stays pressed after this return; a later MSG_LBUTTONUP reaches HandleMessage, which
  // finishes the click.
  if (latching) return 0;
  // Every message until the release is the button's: nothing of the drag
  // leaves this loop.
  for (;;) {
    if (gIdleHook) gIdleHook();
    InputEvent in;
    GetGuiMessage(&in);
    if (in.type == MSG_MOUSEMOVE) {
      bool inside = HitTest(in.x, in.y, true);
      if (inside && !(flags & CTRLF_PRESSED)) {
        // Press rewrites the message it gets, so a press on re-entry works on a copy.
        InputEvent scratch = in;
        Press(&scratch);
      } else if (!inside && (flags & CTRLF_PRESSED)) {
        Release();
      }
    } else if (in.type == MSG_LBUTTONUP) {
      // Let go outside the button: Release has already cleared the flag on the way out, so no
      // MSG_CLICK is made.
      if (!(flags & CTRLF_PRESSED)) return 0;
      // The click reports where the mouse button was released, not where it was pressed.
      msg->x = in.x;
      msg->y = in.y;
      msg->c = in.c;
      FinishClick(msg);
      return 1;
    }
  }
}

int Button::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_KEYDOWN:
      // Ctrl blocks only the press. The key-up case has no such test, so a button already down is
      // still released with Ctrl held.
      if (!CanClick() || (msg->c & INPUT_CTRL)) break;
      if (MatchesHotKey(msg->a)) Press(msg);
      return 1;
    case MSG_KEYUP:
      if (!CanClick()) break;
      if (MatchesHotKey(msg->a)) FinishClick(msg);
      return 1;
    case MSG_LBUTTONDOWN:
      if (!CanClick() || !HitTest(msg->x, msg->y, true)) break;
      return TrackPress(msg);
    case MSG_LBUTTONUP:
      if (!CanClick() || !(flags & CTRLF_PRESSED)) break;
      return FinishClick(msg);
    case MSG_SET_CAPTION:
    case MSG_SET_CAPTION_ALL:
      if (!mine) break;
      ReplaceText(&caption, reinterpret_cast<const char*>(msg->a));
      Invalidate();
      // The _ALL form returns 1, the same answer as for a message meant for another control.
      return msg->type == MSG_SET_CAPTION ? 0 : 1;
    case MSG_SET_BUTTON_FRAME:
      if (!mine) break;
      normalFrame = static_cast<i16>(msg->a);
      Invalidate();
      return 0;
    case MSG_SET_BUTTON_PRESSED_FRAME:
      if (!mine) break;
      pressedFrame = static_cast<i16>(msg->a);
      Invalidate();
      return 0;
    case MSG_ADD_HOTKEY:
      if (!mine) break;
      // Takes the first empty slot; with all four in use the new key is dropped. The inner break
      // leaves only the loop.
      for (int i = 0; i < BUTTON_HOTKEYS; ++i) {
        if (hotKeys[i] == 0) {
          hotKeys[i] = static_cast<i16>(msg->a);
          break;
        }
      }
      break;
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void Button::OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) {
  // Tested before the base call, which makes this control gHoverControl. The redraw is needed even
  // without CTRL_STYLE_HOVER_LOOK, since Draw changes palette on hover.
  if (gHoverControl != this) {
    Invalidate();
    gRedrawPending[0] = 1;
  }
  Control::OnMouseEnter(x, y, reportMove, reportState);
}

void Button::OnMouseLeave() {
  Invalidate();
  gRedrawPending[0] = 1;
  Control::OnMouseLeave();
}

void Button::OnAttach() {
  // One missing dimension is enough to replace both. The edges are capped to fit an i16: 40000
  // becomes 32767, where a plain cast would give -25536.
  if ((rec.width == 0 || rec.height == 0) && bank) {
    ImageEntry* entry = bank->GetEntry(normalFrame);
    if (entry) {
      rec.width = static_cast<i16>(std::min(GetImageRight(entry, 0), 0x7FFF));
      rec.height = static_cast<i16>(std::min(GetImageBottom(entry, 0), 0x7FFF));
    }
  }
}

void Button::Draw() {
  if (!IsShown()) return;
  const bool down = flags & (CTRLF_PRESSED | CTRLF_HIGHLIGHT);
  i32 slot = PALETTE_NORMAL;
  // Disabled wins over hover, and a pressed button drops the hover palette; a highlighted one that
  // is not pressed keeps it.
  if (!IsEnabled()) {
    slot = PALETTE_DISABLED;
  } else if ((flags & CTRLF_HOVER) && !(flags & CTRLF_PRESSED)) {
    slot = PALETTE_HOVER;
  }
  const i32 left = ScreenLeft(), top = ScreenTop();
  ImageEntry* entry = bank ? bank->GetEntry(down ? pressedFrame : normalFrame) : nullptr;
  if (entry) DrawImage(entry, &gScreen, left, top, 0, 0, 0, 0, 0, slot, 0, LAYERS_BASE_AND_TOP, IMAGE_COLOUR_NONE);
  i32 boxLeft = left + captionMarginX, boxTop = top + captionMarginY;
  // With a width of 100 and a margin of 8 the box is 84 wide. The pressed shift below moves the
  // box without resizing it.
  i32 boxWidth = captionWidth ? captionWidth : rec.width - 2 * captionMarginX;
  i32 boxHeight = captionHeight ? captionHeight : rec.height - 2 * captionMarginY;
  if (down) {
    boxTop += pressedShiftDown;
    boxLeft -= pressedShiftLeft;
  }
  const bool hasCaption = caption && *caption;
  if (hasCaption) {
    DrawText(font, &gScreen, caption, boxLeft, boxTop, boxWidth, boxHeight, CAPTION_COLOUR, TEXT_CENTRE,
             TEXT_VALIGN_CENTRE, 0, 0, 0, 0, 0, 0);
  }
  if (WantsOutline()) {
    DrawOutline(left, top, rec.width, rec.height);
    if (hasCaption) DrawOutline(boxLeft, boxTop, boxWidth, boxHeight);
  }
}
