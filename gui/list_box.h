// The list box: items (a text and a 32-bit value each) shown in a fixed
// number of rows, with a selection, keyboard navigation, double clicks,
// automatic scrolling while the button is held past the rows, an attached
// ScrollBar, per-row callbacks, and a drop-down mode.
//
// Game code fills a list with MSG_ADD_ITEM (or MSG_ADD_ITEM_QUIET and one
// MSG_REFRESH_LIST) and reads the choice from MSG_COMMAND (a double click
// within 700 ms, or Enter with style 0x80; c = 2), MSG_ITEM_CLICK (a later
// click on the selected item; c = 1) or the selection callback. topItem,
// itemCount and selection are public for game code to read.
//
// Row callbacks: before the shown rows change, rowReleaseCallback runs for
// each row shown so far; after, rowCreateCallback for each row now shown
// (window coordinates), so screens can keep controls on their rows.
//
// Drop-down mode: the list is a closed box showing its selection beside a
// drop button. Opening adds frame pictures and a temporary drop list below
// the box, which becomes the capture control; a choice closes it and the box
// reports MSG_COMMAND with its own id, b = the value and itself as source.
//
// Helpers the list adds to its window (scroll bar, drop button, frames, the
// drop list) have the list as parent and go when the list goes.
#pragma once

#include "gui/control.h"
#include "gui/layout_file.h"

class Button;
class ImageBank;
class ListBox;
class ScrollBar;

// Style bits of the class.
enum : u32 {
  LIST_STYLE_ENTER_COMMAND = 0x80,  // Enter reports MSG_COMMAND; presses do not select
  LIST_STYLE_FOLLOW_END = 0x100,    // a list at its end follows new items
};

enum : i32 {
  LIST_DOUBLE_CLICK_MS = 700,
  LIST_AUTOSCROLL_MS = 225,
};

typedef void (*ListSelectCallback)(i32 item, i32 value);
typedef void (*ListScrollCallback)(i32 topItem, i32 value);
typedef void (*ListRowDrawCallback)(i32 listId, i32 item, const char* text, i32 value, i32 x, i32 y, i32 width,
                                    i32 height, i32 selected);
typedef void (*ListRowCreateCallback)(ListBox* list, i32 item, i32 value, i32 x, i32 y, i32 width, i32 height);
typedef void (*ListRowReleaseCallback)(ListBox* list, i32 item, i32 value);

class ListBox : public Control {
 public:
  // The record's fields.
  i32 visibleRows = 0;
  i32 rowsLeft = 0, rowsTop = 0;
  i32 rowWidth = 0, rowHeight = 0, rowGap = 0;
  i32 scrollMarginX = 0, scrollMarginY = 0, scrollTrackInset = 0;
  i32 scrollBarX = 0, scrollBarY = 0;
  i32 itemAlign = 0, itemPlacement = 0;
  i32 keyboardNavigation = 0;
  i32 texturedRows = 0, rowTexture = 0;
  i32 textureExtraHeight = 0;
  i32 highlightByShade = 0;
  i32 rowSeparators = 0;
  i32 alwaysShowScrollBar = 0;
  i32 dropDown = 0;
  i32 isDropList = 0;

  // Run-time state.
  ImageBank* rowImageBank = nullptr;  // one reference held
  char** itemTexts = nullptr;         // itemCount owned strings
  i32* itemValues = nullptr;
  i32 itemCount = 0;
  i32 selection = -1;
  i32 topItem = 0;
  i32 maxTopItem = 0;
  i32 usedRows = 0;
  i32 tracking = 0;
  i32 lastClickedItem = -1;
  u32 lastClickTime = 0;
  u32 lastAutoScrollTime = 0;
  ScrollBar* scrollBar = nullptr;
  u16 scrollBarId = 0;
  i32 scrollBarShown = 1;
  Button* dropButton = nullptr;
  u16 dropButtonId = 0;
  ListBox* dropList = nullptr;
  u16 dropListId = 0;
  i32 dropOpen = 0;
  i32 dropButtonX = 0, dropButtonY = 0;
  i32 frameTopHeight = 0, frameRowHeight = 0, frameBottomHeight = 0, frameRowWidth = 0;
  i32 rowCallbacksSuspended = 0;
  i32* rowValues = nullptr;
  i32 rowValueCount = 0;
  i32 rowValuesFirstItem = 0;
  ListSelectCallback selectCallback = nullptr;
  ListScrollCallback scrollCallback = nullptr;
  ListRowDrawCallback rowDrawCallback = nullptr;
  ListRowCreateCallback rowCreateCallback = nullptr;
  ListRowReleaseCallback rowReleaseCallback = nullptr;
  Window* owner = nullptr;  // the window the helpers were added to
  u32 ownerSerial = 0;

  // Type 8, every field 0, no selection.
  ListBox();
  // From a record in memory; no own bank.
  ListBox(const ListBoxLayout& record, const ControlTexts& texts);
  // From a layout entry: block 3008 names the own bank, acquired with the
  // pack position kept.
  static ListBox* LoadFromLayout(const LayoutEntry& entry);
  // Closes an open drop list, removes the helpers, releases the shown rows,
  // frees the items and the own bank.
  ~ListBox() override;

  // The item's value; 0 for an index outside the items.
  i32 GetValue(i32 n) const;
  // The first item holding the value, or -1.
  i32 FindValue(i32 value) const;
  // Selects n (-1 none; clamped to -1..itemCount - 1), scrolling it into view.
  void Select(i32 n, bool update);
  void SelectAndUpdate(i32 n) { Select(n, true); }
  // Sets topItem (clamped to 0..maxTopItem); moves the bar quietly.
  void ScrollTo(i32 top, bool sound);
  // Appends an item (a null text is ""), without redrawing.
  void AddItem(const char* text, i32 value);
  // Removes item n; an index outside the items does nothing.
  void RemoveItem(i32 n);
  void Clear();
  // Releases the rows shown so far and creates the rows shown now.
  void RefreshRowControls();
  // Shows or hides the scroll bar by need and sets its range.
  void UpdateScrollBar();
  // Opens or closes the drop list.
  void ToggleDropDown();
  // Cursor keys, Enter; 0 when the list took the key.
  int HandleKey(InputEvent* msg);
  // Presses, moves and releases over the rows.
  int HandleMouse(InputEvent* msg);
  // Scrolls one row while the pointer is held past the rows (every 225 ms).
  void AutoScroll();
  // The item under a point relative to the control, or -1.
  i32 ItemAt(i32 x, i32 y) const;

  int HandleMessage(InputEvent* msg) override;
  void OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) override;
  void OnAttach() override;
  void Draw() override;
  bool HitTest(i32 x, i32 y, bool forClick) override;
  void ShowHelp(i32 x, i32 y, i32 c) override;

 private:
  void ApplyClassFields(const ListBoxLayout& record);
  i32 Pitch() const { return rowHeight + rowGap; }
  bool InRows(i32 x, i32 y) const;
  void Recount();
  void RepaintNow();
  void CloseDropList();
  void OpenDropList();
  void DrawRows();
  // Offers a drop list's input to the box's drop button, the box and the bar.
  int OfferToDropParents(InputEvent* msg);
  i32 refreshDepth = 0;    // RefreshRowControls running
  bool refreshAgain = false;  // a callback asked for another refresh meanwhile
};
