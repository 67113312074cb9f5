// The scroll bar: one of positionCount positions, chosen with a thumb that
// slides along a track between two arrow buttons.
//
// Six entries of the bar's image bank draw it: 0 and 1 the first arrow
// (normal, pressed), 2 and 3 the second, 4 the track, 5 the thumb. The bar
// sizes itself from them when it joins a window and adds its two arrow
// Buttons (run-time ids, the bar as parent) to the window. Every change of
// position calls changeCallback and, for the bar of a list box, scrolls that
// list. Arrow clicks change the position under gQuietCount (only the button
// sounds are heard); presses on the track play the scroll sound unless quiet.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

class Button;
class ScrollBar;
class Window;

// Sound-table row played when a scroll bar or a list box scrolls.
enum : i32 { SOUND_SCROLL = 3 };  // "scrol61m.raw"

// Removes the control of that id whose parent is `parent` from the window,
// when the window still exists (the serial tells), and frees a run-time id.
// Helpers that a control added to its window go with it this way, also when
// the control itself is released after its window's walk.
void RemoveChildControl(Window* owner, u32 ownerSerial, u16 id, const Control* parent);
// A pixel offset or size read from a layout, kept to the screen's 16-bit range
// so that sums and products of a few of them cannot overflow.
inline i32 LayoutPixels(i32 v) { return v < -0x8000 ? -0x8000 : (v > 0x7FFF ? 0x7FFF : v); }
// The head of a helper control that `owner` adds to its window: the given id
// and type, the owner's order and group, at (x, y) in the window, no image colour.
ControlRecord HelperHead(const Control& owner, u16 id, u16 type, i64 x, i64 y);
// The clip box of a draw (edges included): the changed area while drawing is
// clipped to it, else the control's screen box.
void GetDrawClipBox(const Control& control, i32* left, i32* top, i32* right, i32* bottom);

typedef void (*ScrollBarChangeCallback)(ScrollBar* bar, i32 position);

class ScrollBar : public Control {
 public:
  i32 positionCount = 0;
  i32 pageStep = 0;  // a track press moves pageStep - 1; 0 = the thumb jumps there
  i32 horizontal = 0;
  i32 trackMarginX = 0, trackMarginY = 0;
  i32 trackEndInset = 0;
  i32 arrowKeys = 0;  // the arrows take the cursor keys as hot keys
  i32 quiet = 0;      // no sounds; never read from a layout
  i32 position = 0;
  i32 thumbX = 0, thumbY = 0;  // inside the control, from the last draw
  i32 thumbWidth = 0, thumbHeight = 0;
  i32 travel = 0;  // pixels the thumb can move
  i32 trackX = 0, trackY = 0;
  i32 secondArrowX = 0, secondArrowY = 0;
  i32 dragging = 0;
  Button* firstArrow = nullptr;
  Button* secondArrow = nullptr;
  u16 firstArrowId = 0, secondArrowId = 0;
  ScrollBarChangeCallback changeCallback = nullptr;
  Window* owner = nullptr;  // the window the arrows were added to
  u32 ownerSerial = 0;

  // Type 512, every field 0.
  ScrollBar();
  // From a record in memory, quiet included.
  ScrollBar(const ScrollBarLayout& record, const ControlTexts& texts);
  // From a layout entry; quiet stays 0.
  static ScrollBar* LoadFromLayout(const LayoutEntry& entry);
  // Removes both arrows from the owner window and frees their ids.
  ~ScrollBar() override;

  // A new range repaints; the position is kept.
  void SetRange(i32 count);
  // Clamped to 0..positionCount - 1; nothing when unchanged. Tells the parent
  // list (without sound) and changeCallback, plays the scroll sound when
  // `sound` is set and the bar is not quiet, repaints.
  void SetPosition(i32 newPosition, bool sound);
  // Track presses, thumb drags and releases (the pointer relative to the bar).
  int HandleMouse(InputEvent* msg);
  // The position a pointer coordinate along the axis stands for (unclamped).
  i32 PositionAt(i32 along) const;

  int HandleMessage(InputEvent* msg) override;
  // Sizes the bar from its entries and adds the two arrow buttons.
  void OnAttach() override;
  void Draw() override;

 private:
  void ApplyClassFields(const ScrollBarLayout& record);
  void Repaint();
  Button* AddArrow(u16* id, i32 x, i32 y, i16 normalFrame, i16 pressedFrame, i16 hotKey);
};
