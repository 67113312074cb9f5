/*
 * Gives a rectangle of a window its own pointer shape, a repeated action while the pointer rests
 * on it, and clicks and hot keys that become commands. OnMouseEnter saves the old shape and starts
 * the repeat clock, MSG_NONE then drives Repeat, and OnMouseLeave restores the shape and clears
 * the count. Repeats and forwarded clicks go to a callback if one is set and otherwise to the
 * control found by its target id.
 */
#include "gui/hot_spot.h"

#include "engine/platform.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

HotSpot::HotSpot() { rec.type = CTRL_HOTSPOT; }

HotSpot::HotSpot(const HotSpotLayout& record, const ControlTexts& texts) : Control(record.head, texts) {
  ApplyClassFields(record);
  for (int i = 0; i < HOTSPOT_HOTKEYS; ++i) hotKeys[i] = record.hotKeys[i];
}

HotSpot* HotSpot::LoadFromLayout(const LayoutEntry& entry) {
  const HotSpotLayout record = LayoutRecordOf<HotSpotLayout>(entry);
  HotSpot* spot = new HotSpot();
  spot->ApplyLayoutHead(record.head);
  spot->ApplyClassFields(record);
  LayoutHotKeysToKeyCodes(record, spot->hotKeys);
  return spot;
}

// The hot keys are left to the callers, because a record in memory and a file code them
// differently.
void HotSpot::ApplyClassFields(const HotSpotLayout& record) {
  rec.type = CTRL_HOTSPOT;
  pointerShape = record.pointerShape;
  repeatDelay = record.repeatDelay;
  repeatInterval = record.repeatInterval;
  repeatTargetId = record.repeatTargetId;
  clickTargetId = record.clickTargetId;
  targetValue1 = record.targetValue1;
  targetValue2 = record.targetValue2;
}

bool HotSpot::HasPointerShape() const {
  return (pointerShape > 0 && pointerShape < POINTER_SHAPE_COUNT) || pointerShape == POINTER_DEFAULT;
}

void HotSpot::Repeat() {
  if (!CanHover() || (!repeatTargetId && !repeatCallback)) return;
  const u32 now = PlatformTicks();
  if (static_cast<i32>(now - nextRepeatTime) < 0) return;
  i32 x = 0, y = 0;
  if (gMousePointer) gMousePointer->GetPosition(&x, &y);
  if (!HitTest(x, y, false)) return;
  ++repeatCount;
  if (repeatCallback) {
    // The time is not moved: the callback runs at every idle pass.
    repeatCallback(targetValue1, targetValue2, repeatCount);
    return;
  }
  if (Control* target = FindControl(repeatTargetId)) target->OnRepeat(targetValue1, targetValue2, repeatCount);
  // Counted from now and not from the due time, so late passes are not caught up: due at 1000 and
  // run at 1030 with an interval of 500, the next is at 1530.
  nextRepeatTime = now + static_cast<u32>(repeatInterval);
}

int HotSpot::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_NONE:
      if (IsEnabled() && (flags & CTRLF_HOVER)) Repeat();
      break;
    case MSG_KEYDOWN:
      if (!CanClick() || (msg->c & INPUT_CTRL)) break;
      for (i16 key : hotKeys) {
        // Unused entries are 0 and must not match a message whose code is 0.
        if (key == 0 || key != msg->a) continue;
        PlayControlSound(rec.pressSound);
        msg->type = MSG_COMMAND;
        msg->id = rec.id;
        msg->source = this;
        break;
      }
      return 1;
    case MSG_LBUTTONDOWN:
      if (!CanClick() || (!clickTargetId && !hotSpotClickCallback) || !HitTest(msg->x, msg->y, true)) break;
      if (hotSpotClickCallback) {
        hotSpotClickCallback(targetValue1, targetValue2);
      } else if (Control* target = FindControl(clickTargetId)) {
        target->OnHotSpotClick(targetValue1, targetValue2);
      }
      break;
    case MSG_SET_REPEAT_CALLBACK:
      if (mine) repeatCallback = reinterpret_cast<RepeatCallback>(msg->a);
      break;
    case MSG_SET_HOTSPOT_CLICK_CALLBACK:
      if (mine) hotSpotClickCallback = reinterpret_cast<HotSpotClickCallback>(msg->a);
      break;
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void HotSpot::OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) {
  if (reportMove && hoverCallback) hoverCallback(rec.id, x - ScreenLeft(), y - ScreenTop());
  if (gHoverControl != this) {
    if (HasPointerShape()) {
      // A pending shape is about to replace the shown one, so it is the one to save; this covers
      // moving straight from one hot spot to another.
      if (gPendingPointerShape >= 0) {
        savedPointerShape = gPendingPointerShape;
      } else {
        // A pointer that has no shape yet comes back as the default one.
        i32 shown = gMousePointer ? gMousePointer->shape : -1;
        savedPointerShape = shown >= 0 ? shown : POINTER_DEFAULT;
      }
      gPendingPointerShape = pointerShape;
    }
    // With a delay of 0 the first repeat falls due in the call below.
    nextRepeatTime = PlatformTicks() + static_cast<u32>(repeatDelay);
    Repeat();
  }
  // Passes 0 for reportMove because the hover callback has had its call above.
  Control::OnMouseEnter(x, y, 0, reportState);
}

void HotSpot::OnMouseLeave() {
  // If another shape is shown and none is pending, something else has set the pointer and it is
  // left alone.
  if (HasPointerShape() && (gPendingPointerShape >= 0 || (gMousePointer && gMousePointer->shape == pointerShape))) {
    gPendingPointerShape = savedPointerShape;
  }
  repeatCount = 0;
  Control::OnMouseLeave();
}

void HotSpot::Draw() {
  if (IsShown() && WantsOutline()) DrawOutline(ScreenLeft(), ScreenTop(), rec.width, rec.height);
}
