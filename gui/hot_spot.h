// The hot spot: an invisible rectangle of a window.
//
// While the pointer is over it, a hot spot can show its own pointer shape
// (through the window manager's pending shape, restored on leaving) and
// repeat an action: a repeat callback at every idle pass, or the OnRepeat of
// a target control (an overview map, a map view at a screen edge) at a fixed
// interval with a rising count. Repeats are driven by the MSG_NONE that the
// main and modal loops route to every control, so the interval is a lower
// bound. A click can be forwarded to a click target and still becomes
// MSG_COMMAND; up to four hot keys become MSG_COMMAND. It draws only the
// diagnostic outline. Its object tag (ControlRecord bytes 25..28) is carried
// unchanged for the information pop-ups.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

enum : i32 { HOTSPOT_HOTKEYS = 4, HOTSPOT_DEFAULT_INTERVAL = 500 };

typedef void (*RepeatCallback)(i32 value1, i32 value2, i32 count);
typedef void (*HotSpotClickCallback)(i32 value1, i32 value2);

class HotSpot : public Control {
 public:
  i16 pointerShape = 0;    // shown while the pointer is over it; 0 = unchanged
  i32 repeatDelay = 0;     // ms from entering to the first repeat
  i32 repeatInterval = HOTSPOT_DEFAULT_INTERVAL;
  i16 repeatTargetId = 0;  // receives OnRepeat; 0 = none
  i16 clickTargetId = 0;   // receives OnHotSpotClick; 0 = none
  i16 targetValue1 = 0;
  i16 targetValue2 = 0;
  i16 hotKeys[HOTSPOT_HOTKEYS] = {};  // key codes; 0 = none
  u32 nextRepeatTime = 0;
  i32 repeatCount = 0;
  i32 savedPointerShape = 0;
  RepeatCallback repeatCallback = nullptr;
  HotSpotClickCallback hotSpotClickCallback = nullptr;

  // Type 128, every field 0 but the interval (500).
  HotSpot();
  // From a record in memory: its hot keys are key codes.
  HotSpot(const HotSpotLayout& record, const ControlTexts& texts);
  // From a layout entry: the hot keys translated from layout key codes.
  static HotSpot* LoadFromLayout(const LayoutEntry& entry);

  // One repeat step, when due and the pointer is over the hot spot.
  void Repeat();

  int HandleMessage(InputEvent* msg) override;
  void OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) override;
  void OnMouseLeave() override;
  void Draw() override;

 private:
  void ApplyClassFields(const HotSpotLayout& record);
  // A shape the pointer would take: 1..23 or the default's 0x7FFF.
  bool HasPointerShape() const;
};
