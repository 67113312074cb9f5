/*
 * Turns track presses, thumb drags, arrow clicks and messages into a position, and draws the track
 * and thumb for it. OnAttach measures the bank's entries and adds two arrow Buttons, whose clicks
 * come back to HandleMessage as MSG_CLICK. Presses, drags, clicks and MSG_SELECT all end in
 * SetPosition, which tells the parent list and the callback; MSG_SET_RANGE writes the fields
 * itself. Draw leaves the thumb's place in thumbX and thumbY, and HandleMouse reads it back, so a
 * press is judged against the thumb as last painted.
 */
#include "gui/scroll_bar.h"

#include <algorithm>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/sound.h"
#include "engine/surface.h"
#include "gui/button.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui/window_manager.h"

namespace {

enum : i32 {
  ENTRY_FIRST_ARROW = 0,
  ENTRY_SECOND_ARROW = 2,
  ENTRY_TRACK = 4,
  ENTRY_THUMB = 5,
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  KEY_UP = 273,
  KEY_DOWN = 274,
  KEY_RIGHT = 275,
  KEY_LEFT = 276,
};

// A missing bank or entry measures 0, so the sums in OnAttach need no checks of their own.
i32 EntryRight(ImageBank* bank, i32 n) {
  ImageEntry* entry = bank ? bank->GetEntry(n) : nullptr;
  return entry ? LayoutPixels(GetImageRight(entry, 0)) : 0;
}

i32 EntryBottom(ImageBank* bank, i32 n) {
  ImageEntry* entry = bank ? bank->GetEntry(n) : nullptr;
  return entry ? LayoutPixels(GetImageBottom(entry, 0)) : 0;
}

// Saturates where a plain cast would wrap: 40000 becomes 32767, not -25536.
i16 ClampI16(i64 v) { return static_cast<i16>(std::clamp<i64>(v, -0x8000, 0x7FFF)); }

}  // namespace

void RemoveChildControl(Window* owner, u32 ownerSerial, u16 id, const Control* parent) {
  if (id == 0) return;
  // The serial matters because a newer window may have been created at the address of a deleted
  // one.
  if (owner && Window::IsAlive(owner, ownerSerial)) {
    for (Control* c = owner->firstControl; c; c = c->next) {
      // The parent is compared too, so that an unrelated control with the same id stays.
      if (!c->removed && c->rec.id == id && c->parent == parent) {
        // Outside a routing walk this deletes c at once, so the loop must end here without reading
        // c->next.
        owner->RemoveControl(c);
        break;
      }
    }
  }
  // Reached also when the window is gone or no control matched, so the id is given back in either
  // case.
  FreeControlId(id);
}

ControlRecord HelperHead(const Control& owner, u16 id, u16 type, i64 x, i64 y) {
  ControlRecord head{};
  head.id = id;
  head.type = type;
  head.order = owner.rec.order;
  head.group = owner.rec.group;
  head.x = ClampI16(x);
  head.y = ClampI16(y);
  head.imageColour = IMAGE_COLOUR_NONE;
  return head;
}

void GetDrawClipBox(const Control& control, i32* left, i32* top, i32* right, i32* bottom) {
  if (gClipToChangedArea) {
    *left = gChangedArea.left;
    *top = gChangedArea.top;
    *right = gChangedArea.right;
    *bottom = gChangedArea.bottom;
    return;
  }
  *left = control.ScreenLeft();
  *top = control.ScreenTop();
  *right = *left + control.rec.width - 1;
  *bottom = *top + control.rec.height - 1;
}

ScrollBar::ScrollBar() { rec.type = CTRL_SCROLLBAR; }

ScrollBar::ScrollBar(const ScrollBarLayout& record, const ControlTexts& texts) : Control(record.head, texts) {
  ApplyClassFields(record);
  quiet = record.quiet;
}

ScrollBar* ScrollBar::LoadFromLayout(const LayoutEntry& entry) {
  const ScrollBarLayout record = LayoutRecordOf<ScrollBarLayout>(entry);
  ScrollBar* bar = new ScrollBar();
  bar->ApplyLayoutHead(record.head);
  bar->ApplyClassFields(record);
  return bar;
}

void ScrollBar::ApplyClassFields(const ScrollBarLayout& record) {
  rec.type = CTRL_SCROLLBAR;
  positionCount = record.positionCount;
  pageStep = record.pageStep;
  horizontal = record.horizontal;
  trackMarginX = LayoutPixels(record.trackMarginX);
  trackMarginY = LayoutPixels(record.trackMarginY);
  trackEndInset = LayoutPixels(record.trackEndInset);
  arrowKeys = record.arrowKeys;
}

// Uses owner, not window: Window::RemoveControl has already set window to null when it deletes the
// bar. While a window is being destroyed it is no longer on the live list, so only the ids are
// freed here and the window removes the arrows itself.
ScrollBar::~ScrollBar() {
  RemoveChildControl(owner, ownerSerial, firstArrowId, this);
  RemoveChildControl(owner, ownerSerial, secondArrowId, this);
}

Button* ScrollBar::AddArrow(u16* id, i32 x, i32 y, i16 normalFrame, i16 pressedFrame, i16 hotKey) {
  ButtonLayout record{};
  *id = AllocControlId();
  record.head = HelperHead(*this, *id, CTRL_BUTTON, x, y);
  record.normalFrame = normalFrame;
  record.pressedFrame = pressedFrame;
  if (arrowKeys) record.hotKeys[0] = hotKey;
  ControlTexts with;
  with.bankName = bankName;
  with.parent = this;
  // Both arrows say what the bar says, on the status line and as help.
  with.statusText = statusText;
  with.helpText = helpText;
  Button* arrow = new Button(record, with, nullptr);
  // From here the window's list holds the arrow and RemoveControl deletes it; the bar keeps just a
  // pointer and the id.
  window->AddControl(arrow);
  return arrow;
}

void ScrollBar::OnAttach() {
  owner = window;
  ownerSerial = window ? window->serial : 0;
  // Without a bank the bar keeps the size it was given.
  if (bank) {
    thumbWidth = EntryRight(bank, ENTRY_THUMB);
    thumbHeight = EntryBottom(bank, ENTRY_THUMB);
    const i32 arrowRight = EntryRight(bank, ENTRY_FIRST_ARROW), arrowBottom = EntryBottom(bank, ENTRY_FIRST_ARROW);
    const i32 trackRight = EntryRight(bank, ENTRY_TRACK), trackBottom = EntryBottom(bank, ENTRY_TRACK);
    if (horizontal) {
      // With arrows 16 wide, a track of 200, margins of 4, an end inset of 2 and a thumb of 20,
      // the second arrow starts at 216, the bar is 232 wide and the thumb can travel 200 - 10 - 20
      // = 170 pixels. The vertical case is the same sum over heights.
      trackX = arrowRight;
      trackY = 0;
      secondArrowX = trackRight + arrowRight;
      secondArrowY = 0;
      travel = trackRight - (2 * trackMarginX + trackEndInset) - thumbWidth;
      rec.width = ClampI16(static_cast<i64>(arrowRight) + trackRight + EntryRight(bank, ENTRY_SECOND_ARROW));
      rec.height = ClampI16(arrowBottom);
    } else {
      trackX = 0;
      trackY = arrowBottom;
      secondArrowX = 0;
      secondArrowY = trackBottom + arrowBottom;
      travel = trackBottom - (2 * trackMarginY + trackEndInset) - thumbHeight;
      rec.width = ClampI16(arrowRight);
      rec.height = ClampI16(static_cast<i64>(arrowBottom) + trackBottom + EntryBottom(bank, ENTRY_SECOND_ARROW));
    }
  }
  if (!window) return;
  firstArrow = AddArrow(&firstArrowId, rec.x, rec.y, 0, 1, horizontal ? KEY_LEFT : KEY_UP);
  secondArrow = AddArrow(&secondArrowId, rec.x + secondArrowX, rec.y + secondArrowY, 2, 3,
                         horizontal ? KEY_RIGHT : KEY_DOWN);
}

void ScrollBar::Repaint() {
  if (!IsShown()) return;
  Invalidate();
  UpdateScreen(1, 0);
}

void ScrollBar::SetRange(i32 count) {
  if (count == positionCount) return;
  positionCount = count;
  Invalidate();
  UpdateScreen(1, 0);
}

void ScrollBar::SetPosition(i32 newPosition, bool sound) {
  // The upper bound is applied last, so an empty range gives position -1.
  newPosition = std::min(std::max(newPosition, 0), positionCount - 1);
  if (newPosition == position) return;
  if (quiet) sound = false;
  // Stored before anyone is told: if the list or the callback calls back with the same position,
  // the test above ends the recursion.
  position = newPosition;
  ++gScreenUpdateLock;
  if (parent && parent->rec.type == CTRL_LISTBOX) {
    ListBox* list = static_cast<ListBox*>(parent);
    // A list box may be the parent of more than one control; only the bar whose id it holds
    // scrolls it.
    if (list->scrollBarId == rec.id) list->ScrollTo(position, false);
  }
  if (changeCallback) changeCallback(this, position);
  if (sound) Control::PlayControlSound(SOUND_SCROLL);
  // Released before Repaint, so that the bar's own screen update does not run under the lock.
  --gScreenUpdateLock;
  Repaint();
}

// Puts the middle of the thumb under the pointer. With trackX 16, margin 4, thumb 20, travel 170
// and 10 positions, a pointer at 115 gives (115 - 16 - 4 - 10) * 10 / 170 = 5. At the far end of
// the travel the result is 10, one past the last position, so callers must clamp it.
i32 ScrollBar::PositionAt(i32 along) const {
  // A track too short for its thumb has no positions to map to.
  if (travel <= 0) return position;
  const i32 origin = horizontal ? trackX : trackY;
  const i32 margin = horizontal ? trackMarginX : trackMarginY;
  const i32 thumb = horizontal ? thumbWidth : thumbHeight;
  return static_cast<i32>(static_cast<i64>(along - origin - margin - thumb / 2) * positionCount / travel);
}

int ScrollBar::HandleMouse(InputEvent* msg) {
  const i32 along = horizontal ? msg->x - ScreenLeft() : msg->y - ScreenTop();
  switch (msg->type) {
    case MSG_LBUTTONDOWN: {
      const i32 origin = horizontal ? trackX : trackY;
      const i32 end = horizontal ? secondArrowX : secondArrowY;
      // Presses outside the track are left to the arrow buttons, and with one position or none
      // there is nothing to move.
      if (positionCount <= 1 || along < origin || along >= end) return 1;
      const i32 thumbAt = horizontal ? thumbX : thumbY;
      const i32 thumb = horizontal ? thumbWidth : thumbHeight;
      if (along >= thumbAt && along < thumbAt + thumb) {
        dragging = 1;
        // Taking hold of the thumb can already change the position, because its middle jumps to
        // the pointer.
        SetPosition(PositionAt(along), true);
      } else if (pageStep != 0) {
        // A page overlaps the old one by one: with pageStep 10, position 20 goes to 11 or 29. The
        // sum is made in 64 bits and clamped before the cast; SetPosition then does the exact
        // clamping.
        const i64 paged = along < thumbAt ? static_cast<i64>(position) + 1 - pageStep
                                          : static_cast<i64>(position) - 1 + pageStep;
        SetPosition(static_cast<i32>(std::clamp<i64>(paged, -1, positionCount)), true);
      } else {
        SetPosition(PositionAt(along), true);
      }
      Repaint();
      return 0;
    }
    case MSG_MOUSEMOVE: {
      if (!dragging) return 1;
      // The release may never have reached the bar, so the button state is checked as well and
      // ends the drag.
      if (!(gInputFlags & INPUT_LEFT_BUTTON)) {
        dragging = 0;
        return 1;
      }
      // Clamped before the comparison, so dragging on beyond an end causes no further repaints.
      const i32 wanted = std::min(std::max(PositionAt(along), 0), positionCount - 1);
      if (wanted != position) {
        SetPosition(wanted, true);
        Repaint();
      }
      return 0;
    }
    case MSG_LBUTTONUP:
      if (!dragging) return 1;
      dragging = 0;
      Repaint();
      return 0;
    default:
      return 1;
  }
}

int ScrollBar::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    // Each arrow gets the text under its own id, and the message itself still goes on to Control.
    case MSG_SET_STATUS_TEXT:
    case MSG_SET_STATUS_TEXT_ALL:
      // A status text the layout's patches give the bar after it was made.
      if (mine && window)
        for (const u16 arrow : {firstArrowId, secondArrowId})
          if (arrow) window->Send(MSG_SET_STATUS_TEXT, arrow, msg->a, 0);
      break;
    case MSG_SELECT:
      if (mine) SetPosition(static_cast<i32>(msg->a), false);
      break;
    case MSG_SET_RANGE:
      if (!mine) break;
      positionCount = static_cast<i32>(msg->a);
      // Position 9 with a new count of 5 becomes 4. The list and changeCallback are not told of
      // this change.
      position = std::min(position, positionCount - 1);
      Repaint();
      break;
    case MSG_SET_CHANGE_CALLBACK:
      if (mine) changeCallback = reinterpret_cast<ScrollBarChangeCallback>(msg->a);
      break;
    case MSG_CLICK: {
      // Both id and sender must match, so another control's click with an equal id does not scroll
      // the bar.
      const bool first = firstArrowId != 0 && msg->id == firstArrowId && msg->source == firstArrow;
      const bool second = secondArrowId != 0 && msg->id == secondArrowId && msg->source == secondArrow;
      if ((!first && !second) || positionCount == 0) break;
      const i32 wanted = std::min(std::max(static_cast<i32>(std::clamp<i64>(static_cast<i64>(position) + (first ? -1 : 1),
                                                                            0, positionCount)), 0),
                                  positionCount - 1);
      if (wanted != position) {
        // Only the arrow's own click sound is heard.
        ++gQuietCount;
        SetPosition(wanted, true);
        --gQuietCount;
      }
      // The click is used up even at an end of the range, where the position stays.
      return 0;
    }
    case MSG_LBUTTONDOWN:
      if (!CanClick()) break;
      // A press that misses returns 1 directly: the next control sees it, but Control's own
      // handling does not.
      return HitTest(msg->x, msg->y, true) ? HandleMouse(msg) : 1;
    case MSG_MOUSEMOVE:
      if (!dragging || !CanClick()) break;
      return HandleMouse(msg);
    // Like a move during a drag, a release is not hit-tested, so a drag can continue and end with
    // the pointer off the bar.
    case MSG_LBUTTONUP:
      if (!CanClick()) break;
      return HandleMouse(msg);
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void ScrollBar::Draw() {
  if (!IsShown() || gAnimationPass || !bank) return;
  const i32 left = ScreenLeft(), top = ScreenTop();
  i32 clipLeft, clipTop, clipRight, clipBottom;
  GetDrawClipBox(*this, &clipLeft, &clipTop, &clipRight, &clipBottom);
  ImageEntry* track = bank->GetEntry(ENTRY_TRACK);
  if (track) {
    DrawImage(track, &gScreen, left + trackX, top + trackY, 1, clipLeft, clipTop, clipRight, clipBottom,
              PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP, IMAGE_COLOUR_NONE);
  }
  const i32 origin = horizontal ? trackX : trackY;
  const i32 margin = horizontal ? trackMarginX : trackMarginY;
  i32 along = margin + origin;
  if (positionCount > 1) {
    // Dividing by positionCount - 1 puts the last position exactly at the end: with travel 170 and
    // 5 positions, position 2 lies at 85 and position 4 at 170. A single position is centred
    // instead.
    along += static_cast<i32>(static_cast<i64>(travel) * position / (positionCount - 1));
  } else {
    along += travel / 2;
  }
  const i32 across = horizontal ? trackMarginY + trackY : trackMarginX + trackX;
  // Kept relative to the bar, like the pointer coordinate HandleMouse compares them with.
  thumbX = horizontal ? along : across;
  thumbY = horizontal ? across : along;
  ImageEntry* thumb = bank->GetEntry(ENTRY_THUMB);
  if (thumb) {
    DrawImage(thumb, &gScreen, left + thumbX, top + thumbY, 1, clipLeft, clipTop, clipRight, clipBottom,
              PALETTE_NORMAL, 0, LAYERS_BASE_AND_TOP, IMAGE_COLOUR_NONE);
  }
  if (WantsOutline()) DrawOutline(left, top, rec.width, rec.height);
}
