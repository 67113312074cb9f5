/*
 * Keeps a scrolling list of texts, each with a number as its value, and draws it either as rows,
 * as a closed drop-down box, or as the list such a box opens below itself. Attaching builds the
 * helper scroll bar or drop button as separate controls of the same window. Input arrives in
 * HandleMessage, goes on to the key or mouse handler and ends in Select and ScrollTo. A user's
 * choice is reported by rewriting the incoming message in place and letting it travel on. The item
 * count drives the scroll limit and the used rows, so Recount must follow each change of it.
 */
#include "gui/list_box.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/platform.h"
#include "engine/data_pack.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/button.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/window.h"
#include "gui/window_manager.h"

namespace {

// The FRAME_ numbers are entries of the control's own bank; the row texture comes from the
// separate row image bank. The KEY_ codes are compared with the `a` field of a key message.
enum : i32 {
  FRAME_BOX = 6,
  FRAME_DROP_BUTTON = 7,
  FRAME_DROP_BUTTON_PRESSED = 8,
  FRAME_OPEN_TOP = 9,
  FRAME_OPEN_ROW = 10,
  FRAME_OPEN_BOTTOM = 11,
  PALETTE_NORMAL = 16,
  LAYERS_BASE_AND_TOP = 3,
  SOUND_SELECT = 4,  // "scro261m.raw"
  SELECT_VOLUME = 90,
  KEY_ENTER = 13,
  KEY_UP = 273,
  KEY_DOWN = 274,
  KEY_HOME = 278,
  KEY_END = 279,
  KEY_PAGE_UP = 280,
  KEY_PAGE_DOWN = 281,
};

// Saturates instead of wrapping, so a height of 40000 becomes 32767 and not a negative number.
i16 ClampI16(i64 v) { return static_cast<i16>(std::clamp<i64>(v, -0x8000, 0x7FFF)); }

// realloc takes a null array, so the first item needs no special case. The elements are moved as
// raw bytes, so T must be a plain type. A failed allocation ends the program, so callers do not
// check the result.
template <typename T>
T* Grow(T* array, i32 count) {
  T* grown = static_cast<T*>(realloc(array, sizeof(T) * static_cast<size_t>(count)));
  if (!grown) abort();
  return grown;
}

// The right and bottom edges of an entry, 0 when the bank lacks it.
void EntryEdges(ImageBank* bank, i32 n, i32* right, i32* bottom) {
  ImageEntry* entry = bank ? bank->GetEntry(n) : nullptr;
  *right = entry ? LayoutPixels(GetImageRight(entry, 0)) : 0;
  *bottom = entry ? LayoutPixels(GetImageBottom(entry, 0)) : 0;
}

void PlaySelectSound() {
  const SoundDesc* sound = GetSoundTableRow(SOUND_SELECT);
  if (sound) PlaySound(sound, 0, SELECT_VOLUME, 0, 0);
}

}  // namespace

ListBox::ListBox() { rec.type = CTRL_LISTBOX; }

// Serves lists built in code, such as the drop list. It acquires no row image bank; only
// LoadFromLayout does that.
ListBox::ListBox(const ListBoxLayout& record, const ControlTexts& texts) : Control(record.head, texts) {
  ApplyClassFields(record);
}

// Fills a default list in the same steps as the record constructor, then takes the row texture
// bank named by the class text. The caller receives the new list.
ListBox* ListBox::LoadFromLayout(const LayoutEntry& entry) {
  const ListBoxLayout record = LayoutRecordOf<ListBoxLayout>(entry);
  ListBox* list = new ListBox();
  list->ApplyLayoutHead(record.head);
  list->ApplyClassFields(record);
  // The layout is read whole before its controls are built, so acquiring the
  // bank cannot move a reader that the layout still needs.
  if (entry.classText.present && !entry.classText.text.empty()) {
    // This reference is given back in the destructor.
    list->rowImageBank = AcquireImageBank(entry.classText.text.c_str());
  }
  return list;
}

// Shared by both ways of building a list. It sets the type again, so the control ends as a list
// box whatever type the record's head carried.
void ListBox::ApplyClassFields(const ListBoxLayout& record) {
  rec.type = CTRL_LISTBOX;
  visibleRows = std::clamp(static_cast<i32>(record.visibleRows), 0, 0x3FFF);  // row offsets stay far inside i32
  rowsLeft = LayoutPixels(record.rowsLeft);
  rowsTop = LayoutPixels(record.rowsTop);
  rowWidth = LayoutPixels(record.rowWidth);
  rowHeight = LayoutPixels(record.rowHeight);
  rowGap = LayoutPixels(record.rowGap);
  scrollMarginX = LayoutPixels(record.scrollMarginX);
  scrollMarginY = LayoutPixels(record.scrollMarginY);
  scrollTrackInset = LayoutPixels(record.scrollTrackInset);
  scrollBarX = LayoutPixels(record.scrollBarX);
  scrollBarY = LayoutPixels(record.scrollBarY);
  itemAlign = record.itemAlign;
  itemPlacement = record.itemPlacement;
  keyboardNavigation = record.keyboardNavigation;
  texturedRows = record.texturedRows;
  rowTexture = record.rowTexture;
  textureExtraHeight = LayoutPixels(record.textureExtraHeight);
  highlightByShade = record.highlightByShade;
  rowSeparators = record.rowSeparators;
  alwaysShowScrollBar = record.alwaysShowScrollBar;
  dropDown = record.dropDown;
  isDropList = record.isDropList;
}

// Takes the drop list and helpers out of the window first, while this object is still whole,
// because they name it as their parent. Rows still on show are then handed to the release callback
// before their values are freed.
ListBox::~ListBox() {
  if (dropList) CloseDropList();
  RemoveChildControl(owner, ownerSerial, scrollBarId, this);
  RemoveChildControl(owner, ownerSerial, dropButtonId, this);
  scrollBar = nullptr;
  dropButton = nullptr;
  // The window may have gone before the list, so the stored pointer is used only after its serial
  // confirms that it is still the same living window.
  if (owner && Window::IsAlive(owner, ownerSerial)) {
    for (Control* c = owner->lastControl; c;) {
      // The neighbour is read first because removing the control may unlink it from the chain.
      Control* below = c->prev;
      if (!c->removed && c->parent == this) owner->RemoveControl(c);
      c = below;
    }
  }
  if (rowReleaseCallback) {
    for (i32 i = 0; i < rowValueCount; ++i) rowReleaseCallback(this, rowValuesFirstItem + i, rowValues[i]);
  }
  free(rowValues);
  for (i32 i = 0; i < itemCount; ++i) free(itemTexts[i]);
  free(itemTexts);
  free(itemValues);
  if (rowImageBank) ReleaseResource(rowImageBank);
  // A capture left pointing here would send later input to a freed control.
  if (gCaptureControl == this) gCaptureControl = nullptr;
}

// Gives 0 for an index out of range, which a caller cannot tell from an item whose value is 0.
i32 ListBox::GetValue(i32 n) const { return n >= 0 && n < itemCount ? itemValues[n] : 0; }

// Returns the first match, while MSG_SELECT_VALUE searches from the end: with values 5, 7, 5 a
// search for 5 gives 0 here and 2 there.
i32 ListBox::FindValue(i32 value) const {
  for (i32 i = 0; i < itemCount; ++i) {
    if (itemValues[i] == value) return i;
  }
  return -1;
}

// With 10 items and 4 visible rows the last allowed top item is 6 and 4 rows are used; with 3
// items these are 0 and 3. topItem is not touched, so a caller that shortens the list must clamp
// it through ScrollTo.
void ListBox::Recount() {
  maxTopItem = std::max(0, itemCount - visibleRows);
  usedRows = std::min(visibleRows, itemCount);
}

void ListBox::RepaintNow() {
  if (!IsShown()) return;
  Invalidate();
  UpdateScreen(1, 0);
}

// Index -1 means no selection, and the clamp forces it on an empty list. Choosing the current item
// again does nothing: no sound, no callback. An item out of view is scrolled to the nearest edge:
// with top item 2 and 4 rows, item 7 moves the top to 4.
void ListBox::Select(i32 n, bool update) {
  n = std::clamp(n, -1, itemCount - 1);
  if (n == selection) return;
  bool scrolled = false;
  if (n != -1) {
    const i32 before = topItem;
    ++gScreenUpdateLock;
    if (n < topItem) {
      ScrollTo(n, true);
    } else if (n >= topItem + visibleRows) {
      ScrollTo(n - visibleRows + 1, true);
    }
    --gScreenUpdateLock;
    scrolled = topItem != before;
  }
  // Set only after the scroll, so a scroll callback that runs above still sees the old selection.
  selection = n;
  // ScrollTo has already played its own sound if the list moved, so one step makes one sound.
  if (!scrolled && n != -1) PlaySelectSound();
  if (selectCallback) selectCallback(selection, selection >= 0 ? itemValues[selection] : -1);
  if (IsShown()) {
    Invalidate();
    if (update) UpdateScreen(1, 0);
  }
}

// Every change of the top item in this class passes through here, which keeps the scroll bar, the
// callback and the row controls in step. topItem is stored first because the later steps read it.
void ListBox::ScrollTo(i32 top, bool sound) {
  top = std::clamp(top, 0, maxTopItem);
  if (top == topItem) return;
  topItem = top;
  if (scrollBar) scrollBar->SetPosition(topItem, false);
  if (sound) PlayControlSound(SOUND_SCROLL);
  // The bound check covers an empty list, where top item 0 has no value and -1 is reported.
  if (scrollCallback) scrollCallback(topItem, topItem < itemCount ? itemValues[topItem] : -1);
  RefreshRowControls();
  RepaintNow();
}

// Stores the text in the list's own slot, with a null text kept as an empty one. The scroll bar
// and row controls are not updated here; callers do that, so many items can be added at the cost
// of one refresh.
void ListBox::AddItem(const char* text, i32 value) {
  itemTexts = Grow(itemTexts, itemCount + 1);
  itemValues = Grow(itemValues, itemCount + 1);
  // realloc leaves the new slot undefined, and ReplaceText is given its address, so it must hold
  // null first.
  itemTexts[itemCount] = nullptr;
  ReplaceText(&itemTexts[itemCount], text ? text : "");
  itemValues[itemCount] = value;
  ++itemCount;
  Recount();
}

// Removes the item, then shifts each stored index that lay behind it. Scroll position, last click
// and selection are corrected under the update lock, and the row controls, scroll bar and screen
// follow once the state is consistent.
void ListBox::RemoveItem(i32 n) {
  if (n < 0 || n >= itemCount) return;
  ++gScreenUpdateLock;
  // Otherwise the next click on the item that slides into this index could count as the second
  // click on the removed one.
  if (n == selection) lastClickedItem = -1;
  if (n == topItem && maxTopItem <= n) ScrollTo(topItem - 1, true);
  free(itemTexts[n]);
  memmove(itemTexts + n, itemTexts + n + 1, sizeof(char*) * static_cast<size_t>(itemCount - n - 1));
  memmove(itemValues + n, itemValues + n + 1, sizeof(i32) * static_cast<size_t>(itemCount - n - 1));
  --itemCount;
  if (itemCount == 0) {
    free(itemTexts);
    free(itemValues);
    itemTexts = nullptr;
    itemValues = nullptr;
  }
  Recount();
  // Must come after Recount, which sets the new limit. With 10 items, 4 rows and top item 6, one
  // removal lowers the limit to 5 and the top follows.
  ScrollTo(topItem, false);  // clamped again to the shorter list
  if (lastClickedItem > n) {
    --lastClickedItem;
  } else if (lastClickedItem == n) {
    lastClickedItem = -1;
  }
  // A selection behind the removed item moves down with it. If the selected item itself goes, the
  // index stays and now means the following item; at the end of the list it falls back to the new
  // last item without a select callback.
  if (selection > n && selection > 0) {
    --selection;
  } else if (selection == n) {
    if (itemCount == 0) {
      SelectAndUpdate(-1);
    } else if (n >= itemCount) {
      selection = itemCount - 1;
    }
  }
  --gScreenUpdateLock;
  RefreshRowControls();
  UpdateScrollBar();
  RepaintNow();
}

void ListBox::Clear() {
  // Holds back the row callbacks during the loop. The single refresh at the end releases the old
  // rows and creates none, since no rows are used any more.
  ++rowCallbacksSuspended;
  while (itemCount > 0) RemoveItem(0);
  --rowCallbacksSuspended;
  RefreshRowControls();
}

// Releases all rows of the last refresh, then creates one for each used row. Does nothing while
// suspended or when neither callback is set.
void ListBox::RefreshRowControls() {
  if (rowCallbacksSuspended || (!rowCreateCallback && !rowReleaseCallback)) return;
  // A callback may change the list (add, remove, scroll): the refresh then
  // runs again once the current one is done, never inside it.
  if (refreshDepth > 0) {
    refreshAgain = true;
    return;
  }
  ++refreshDepth;
  ++gScreenUpdateLock;
  do {
    refreshAgain = false;
    // The old rows are detached from the members before the callbacks run, so each is released
    // from a private array that nothing else changes.
    i32* shown = rowValues;
    const i32 shownCount = rowValueCount, shownFirst = rowValuesFirstItem;
    rowValues = nullptr;
    rowValueCount = 0;
    if (rowReleaseCallback) {
      for (i32 i = 0; i < shownCount; ++i) rowReleaseCallback(this, shownFirst + i, shown[i]);
    }
    free(shown);
    // Both are copied because a callback may change the list during the loop, while the new array
    // keeps this size.
    const i32 count = usedRows, first = topItem;
    if (count > 0) {
      rowValues = static_cast<i32*>(malloc(sizeof(i32) * static_cast<size_t>(count)));
      if (!rowValues) abort();
      // The values are kept apart from the items so that a row is later released with the value it
      // was created with, even if the item has since changed or gone.
      for (i32 i = 0; i < count; ++i) rowValues[i] = itemValues[first + i];
    }
    rowValueCount = count;
    rowValuesFirstItem = first;
    if (rowCreateCallback) {
      // Stops as soon as a callback has asked for another refresh, since the remaining rows would
      // be out of date. Positions are based on rec.x and rec.y, not on screen coordinates as in
      // drawing.
      for (i32 i = 0; i < count && !refreshAgain; ++i) {
        rowCreateCallback(this, first + i, rowValues[i], rec.x + rowsLeft, rec.y + rowsTop + i * Pitch(), rowWidth,
                          rowHeight);
      }
    }
  } while (refreshAgain);
  --gScreenUpdateLock;
  --refreshDepth;
}

void ListBox::UpdateScrollBar() {
  const i32 needed = itemCount > visibleRows || alwaysShowScrollBar == 1;
  // The range counts scroll positions, not items: 10 items in 4 rows give 7 positions, top items 0
  // to 6. A list that fits has one.
  if (scrollBar) scrollBar->SetRange(itemCount > visibleRows ? itemCount - visibleRows + 1 : 1);
  if (needed != scrollBarShown) {
    scrollBarShown = needed;
    if (scrollBar) {
      if (needed) {
        scrollBar->SetFlags(CTRLF_SHOWN, 0, 0);
      } else {
        scrollBar->ClearFlags(CTRLF_SHOWN);
      }
    }
    Invalidate();
  }
  UpdateScreen(1, 0);
}

// Remembers the window with its serial for later clean-up, measures the drop-down frames and adds
// the helpers. A drop-down gets a button and no scroll bar; other lists get a scroll bar, even if
// it is hidden for now.
void ListBox::OnAttach() {
  owner = window;
  ownerSerial = window ? window->serial : 0;
  if (dropDown && bank) {
    i32 unused;
    EntryEdges(bank, FRAME_OPEN_ROW, &frameRowWidth, &frameRowHeight);
    EntryEdges(bank, FRAME_OPEN_TOP, &unused, &frameTopHeight);
    EntryEdges(bank, FRAME_OPEN_BOTTOM, &unused, &frameBottomHeight);
    // The right edge of the box image is where the button starts, and later also the limit between
    // clicks on the box and clicks on the button.
    EntryEdges(bank, FRAME_BOX, &dropButtonX, &unused);
    dropButtonY = 0;
  }
  Recount();
  if (!window) return;
  if (dropDown) {
    ButtonLayout record{};
    // The id is kept because button messages are matched against it and the destructor removes the
    // button by it.
    dropButtonId = AllocControlId();
    record.head = HelperHead(*this, dropButtonId, CTRL_BUTTON, static_cast<i64>(rec.x) + dropButtonX,
                             static_cast<i64>(rec.y) + dropButtonY);
    record.normalFrame = FRAME_DROP_BUTTON;
    record.pressedFrame = FRAME_DROP_BUTTON_PRESSED;
    ControlTexts texts{statusText, helpText, bankName, this};
    dropButton = new Button(record, texts, nullptr);
    window->AddControl(dropButton);
  } else {
    ScrollBarLayout record{};
    scrollBarId = AllocControlId();
    record.head = HelperHead(*this, scrollBarId, CTRL_SCROLLBAR, static_cast<i64>(rec.x) + scrollBarX,
                             static_cast<i64>(rec.y) + scrollBarY);
    // A page step equals one full view of rows.
    record.pageStep = visibleRows;
    record.trackMarginX = scrollMarginX;
    record.trackMarginY = scrollMarginY;
    record.trackEndInset = scrollTrackInset;
    ControlTexts texts{statusText, helpText, bankName, this};
    scrollBar = new ScrollBar(record, texts);
    window->AddControl(scrollBar);
  }
  UpdateScrollBar();
}

// Also runs from the destructor, so it works through the checked owner and not through the window
// member. Capture is dropped before the list is removed, so it never points at a removed control.
void ListBox::CloseDropList() {
  if (gCaptureControl == dropList) gCaptureControl = nullptr;
  RemoveChildControl(owner, ownerSerial, dropListId, this);
  if (owner && Window::IsAlive(owner, ownerSerial)) {
    for (Control* c = owner->lastControl; c;) {
      Control* below = c->prev;
      // The frame pictures were all made with id 0, so they can only be found by parent and type.
      if (!c->removed && c->parent == this && c->rec.type == CTRL_PICTURE) owner->RemoveControl(c);
      c = below;
    }
  }
  dropList = nullptr;
  dropListId = 0;
  dropOpen = 0;
  Invalidate();
  UpdateScreen(1, 0);
}

// Builds the open list below the box from frame pictures and a second ListBox on top of them. It
// shows no more rows than there are items: 5 visible rows and 3 items give 3. ToggleDropDown makes
// sure that none is open yet and that there are items.
void ListBox::OpenDropList() {
  if (!window) return;
  const i32 n = std::min(visibleRows, itemCount);
  const i32 below = rec.y + rec.height;
  auto addFrame = [&](i32 frame, i32 y) {
    PictureLayout record{};
    record.head = HelperHead(*this, 0, CTRL_PICTURE, rec.x, y);
    record.frame = static_cast<i16>(frame);
    window->AddControl(new Picture(record, ControlTexts{nullptr, nullptr, bankName, this}));
  };
  // The pictures are added before the list so that they lie beneath its texts.
  addFrame(FRAME_OPEN_TOP, below);
  for (i32 i = 0; i < n; ++i) addFrame(FRAME_OPEN_ROW, below + frameTopHeight + i * frameRowHeight);
  addFrame(FRAME_OPEN_BOTTOM, below + frameTopHeight + n * frameRowHeight);

  ListBoxLayout record{};
  dropListId = AllocControlId();
  record.head = HelperHead(*this, dropListId, CTRL_LISTBOX, rec.x, below);
  record.head.width = rec.width;
  record.head.height = ClampI16(static_cast<i64>(frameTopHeight) + static_cast<i64>(n) * frameRowHeight +
                                frameBottomHeight);
  record.head.fontNumber = rec.fontNumber;
  record.head.textColour = rec.textColour;
  record.visibleRows = n;
  record.rowsLeft = rowsLeft;
  record.rowWidth = rowWidth;
  // Row offset and height are those of the frame pictures, with no gap, so each text lies exactly
  // on its row picture.
  record.rowsTop = frameTopHeight;
  record.rowHeight = frameRowHeight;
  record.rowGap = 0;
  record.itemAlign = itemAlign;
  record.itemPlacement = itemPlacement;
  record.scrollMarginX = scrollMarginX;
  record.scrollMarginY = scrollMarginY;
  record.scrollTrackInset = scrollTrackInset;
  record.scrollBarX = frameRowWidth;
  record.keyboardNavigation = 1;
  record.highlightByShade = 1;
  record.alwaysShowScrollBar = 1;
  record.isDropList = 1;
  dropList = new ListBox(record, ControlTexts{nullptr, nullptr, bankName, this});
  window->AddControl(dropList);
  gCaptureControl = dropList;
  // The drop list gets its own copies. AddItem leaves the scroll bar alone, so its range is set
  // after the loop.
  for (i32 i = 0; i < itemCount; ++i) dropList->AddItem(itemTexts[i], itemValues[i]);
  dropList->UpdateScrollBar();
  // With nothing chosen the first item is highlighted, but the box's own selection stays -1 until
  // a choice is reported.
  dropList->Select(std::max(selection, 0), true);
  dropOpen = 1;
  Invalidate();
  UpdateScreen(1, 0);
}

void ListBox::ToggleDropDown() {
  if (dropList) {
    CloseDropList();
  } else if (itemCount > 0) {
    OpenDropList();
  }
}

// Takes coordinates relative to the list and covers all visible rows, including blank ones and the
// gaps between rows.
bool ListBox::InRows(i32 x, i32 y) const {
  return x >= rowsLeft && x < rowsLeft + rowWidth && y >= rowsTop && y < rowsTop + visibleRows * Pitch();
}

// With rows starting at 10, a pitch of 20 and top item 3, y 55 gives row 2 and so item 5. A gap
// counts to the row above it; a blank row gives -1.
i32 ListBox::ItemAt(i32 x, i32 y) const {
  if (!InRows(x, y) || Pitch() <= 0) return -1;
  const i32 item = topItem + (y - rowsTop) / Pitch();
  return item < itemCount ? item : -1;
}

// Returns 0 when the key was used and 1 when it should go on. Enter also returns 1, after turning
// the message into a command that travels on.
int ListBox::HandleKey(InputEvent* msg) {
  if (!keyboardNavigation || itemCount == 0) return 1;
  const i32 base = selection >= 0 ? selection : 0;
  i32 wanted;
  switch (msg->a) {
    case KEY_UP: wanted = base - 1; break;
    case KEY_DOWN: wanted = base + 1; break;
    case KEY_HOME: wanted = 0; break;
    case KEY_END: wanted = itemCount - 1; break;
    // A page keeps one row in common: with 5 rows, Page Up from item 10 goes to 6 and Page Down to
    // 14.
    case KEY_PAGE_UP: wanted = base + 1 - visibleRows; break;
    case KEY_PAGE_DOWN: wanted = base - 1 + visibleRows; break;
    case KEY_ENTER:
      if ((rec.style & LIST_STYLE_ENTER_COMMAND) && selection >= 0) {
        msg->type = MSG_COMMAND;
        msg->id = rec.id;
        msg->source = this;
        msg->a = selection;
        msg->b = itemValues[selection];
        msg->c = 2;
      }
      return 1;
    default:
      return 1;
  }
  // Without a selection a step outside the list is ignored; with one it is clamped, so Up on the
  // first item is used up without effect.
  if (selection < 0 && (wanted < 0 || wanted >= itemCount)) return 1;
  wanted = std::clamp(wanted, 0, itemCount - 1);
  if (selection >= 0 && selection == wanted) return 0;
  ++gScreenUpdateLock;
  Select(wanted, false);
  --gScreenUpdateLock;
  // Select has normally brought the item into view already, so these branches matter only if a
  // callback moved the list in between.
  if (wanted < topItem) {
    ScrollTo(wanted, true);
  } else if (wanted >= topItem + visibleRows) {
    ScrollTo(wanted - visibleRows + 1, true);
  } else if (IsShown()) {
    UpdateScreen(1, 0);
  }
  return 0;
}

// Works in coordinates relative to the list. A result of 0 ends the message; 1 lets it go on,
// either unused or rewritten into a report.
int ListBox::HandleMouse(InputEvent* msg) {
  const i32 x = msg->x - ScreenLeft(), y = msg->y - ScreenTop();
  switch (msg->type) {
    case MSG_LBUTTONDOWN: {
      if (!HitTest(msg->x, msg->y, true)) return 1;
      if (dropDown) {
        if (x >= dropButtonX) return 1;
        ToggleDropDown();
        return 0;
      }
      // A click callback replaces the normal handling entirely: nothing is selected and no
      // tracking starts.
      if (clickCallback) {
        clickCallback(rec.id, x, y);
        return 0;
      }
      if (itemCount == 0 || (scrollBar && scrollBarShown && x >= scrollBarX) || !InRows(x, y) ||
          (rec.style & LIST_STYLE_ENTER_COMMAND)) {
        return 1;
      }
      const i32 item = ItemAt(x, y);
      if (item < 0) return 1;
      tracking = 1;
      Select(item, true);
      return 0;
    }
    case MSG_MOUSEMOVE: {
      const bool inside = x >= 0 && y >= 0 && x < rec.width && y < rec.height;
      // An ordinary list follows the pointer only while the button that started tracking is held;
      // an open drop list follows it without a button.
      const bool follow = (tracking && (msg->c & INPUT_LEFT_BUTTON)) || (isDropList && x < scrollBarX && inside);
      if (!follow || usedRows == 0) return 1;
      // Positions beyond the rows stick to the nearest used one: with rows from 10, a pitch of 20
      // and 4 used rows, y 200 gives row 3.
      const i32 row = Pitch() > 0 ? std::clamp((y - rowsTop) / Pitch(), 0, usedRows - 1) : 0;
      Select(topItem + row, true);
      return 0;
    }
    case MSG_LBUTTONUP: {
      if (isDropList) {
        const bool inside = x >= 0 && y >= 0 && x < rec.width && y < rec.height;
        // The release that ends the opening click falls on the box, outside this rectangle, so the
        // drop list stays open.
        if (inside && selection >= 0) {
          msg->type = MSG_COMMAND;
          msg->id = rec.id;
          msg->source = this;
          msg->a = selection;
          msg->b = itemValues[selection];
        }
        return 1;
      }
      if (!tracking) return 1;
      tracking = 0;
      const u32 now = InputTime(msg);
      // The first click on an item is only remembered and reports nothing. The next one on the
      // same item reports a command if it is quick enough, otherwise an item click.
      if (selection != lastClickedItem) {
        lastClickedItem = selection;
        lastClickTime = now;
        return 0;
      }
      // The unsigned difference stays right when the clock wraps: from 0xFFFFFFFB to 5 is 10.
      const bool doubleClick = now - lastClickTime <= static_cast<u32>(LIST_DOUBLE_CLICK_MS);
      msg->type = doubleClick ? MSG_COMMAND : MSG_ITEM_CLICK;
      msg->id = rec.id;
      msg->source = this;
      msg->a = selection;
      msg->b = selection >= 0 ? itemValues[selection] : -1;
      msg->c = doubleClick ? 2 : 1;
      lastClickTime = now;
      return 1;
    }
    default:
      return 1;
  }
}

// Runs on MSG_NONE while tracking, and asks the mouse pointer for its position because no mouse
// message is at hand. The time check limits it to one step per interval.
void ListBox::AutoScroll() {
  const u32 now = PlatformTicks();
  if (now - lastAutoScrollTime < static_cast<u32>(LIST_AUTOSCROLL_MS)) return;
  lastAutoScrollTime = now;
  i32 px = 0, py = 0;
  if (gMousePointer) gMousePointer->GetPosition(&px, &py);
  const i32 y = py - ScreenTop();
  if (y < rowsTop) {
    if (topItem > 0) {
      ScrollTo(topItem - 1, true);
      RefreshRowControls();
      Select(topItem, true);
    }
  } else if (y >= rowsTop + visibleRows * Pitch() - rowGap) {
    if (topItem < maxTopItem) {
      ScrollTo(topItem + 1, true);
      Select(selection + 1, true);
    }
  }
}

// The open drop list holds the capture, so it passes input to the drop button, the box and its own
// scroll bar before using it. Returns 0 once one of them has taken it.
int ListBox::OfferToDropParents(InputEvent* msg) {
  if (!parent || parent->rec.type != CTRL_LISTBOX) return 1;
  ListBox* box = static_cast<ListBox*>(parent);
  if (box->dropButton && box->dropButton->HandleMessage(msg) != 1) return 0;
  if (box->HandleMessage(msg) != 1) return 0;
  if (scrollBar && scrollBar->HandleMessage(msg) != 1) return 0;
  return 1;
}

// Messages for one list are checked against its id, while input is judged by position and state. A
// case that breaks still reaches the base class; one that returns does not.
int ListBox::HandleMessage(InputEvent* msg) {
  const bool mine = msg->id == rec.id;
  switch (msg->type) {
    case MSG_SET_STATUS_TEXT:
    case MSG_SET_STATUS_TEXT_ALL:
      // A status text the layout's patches give the list after its bar was made.
      if (mine && window)
        for (const u16 helper : {scrollBarId, dropButtonId})
          if (helper) window->Send(MSG_SET_STATUS_TEXT, helper, msg->a, 0);
      break;
    case MSG_NONE:
      if (tracking && IsEnabled()) AutoScroll();
      break;
    case MSG_LBUTTONDOWN:
    case MSG_LBUTTONUP:
    case MSG_MOUSEMOVE:
    case MSG_KEYDOWN: {
      if (!CanClick()) break;
      if (isDropList && OfferToDropParents(msg) == 0) return 0;
      const int result = msg->type == MSG_KEYDOWN ? HandleKey(msg) : HandleMouse(msg);
      if (result != 1) return result;
      break;
    }
    case MSG_SELECT:
      if (!mine) break;
      SelectAndUpdate(static_cast<i32>(std::clamp<intptr_t>(msg->a, -1, itemCount - 1)));
      return 0;
    case MSG_SELECT_VALUE:
    case MSG_SELECT_VALUE_ALT: {
      if (!mine) break;
      i32 found = -1;
      // Rewritten into MSG_SELECT and handled again by this method. A value that is not found
      // gives -1 and so clears the selection.
      for (i32 i = itemCount - 1; i >= 0; --i) {
        if (itemValues[i] == msg->a) {
          found = i;
          break;
        }
      }
      msg->type = MSG_SELECT;
      msg->a = found;
      return HandleMessage(msg);
    }
    case MSG_GET_SELECTION:
      if (!mine) break;
      msg->a = selection;
      return 0;
    case MSG_ADD_ITEM: {
      if (!mine) break;
      // Must be read before the item is added, because that raises the limit. With 10 items, 4
      // rows and top item 6, the limit becomes 7 and a list that follows its end scrolls there.
      const bool atEnd = topItem >= maxTopItem;
      AddItem(reinterpret_cast<const char*>(msg->a), static_cast<i32>(msg->b));
      UpdateScrollBar();
      if ((rec.style & LIST_STYLE_FOLLOW_END) && atEnd && topItem != maxTopItem) {
        ScrollTo(maxTopItem, false);
      } else {
        RefreshRowControls();
      }
      RepaintNow();
      break;
    }
    // Leaves rows, scroll bar and screen as they are; MSG_REFRESH_LIST, which is not checked
    // against the id, brings them up to date after a batch.
    case MSG_ADD_ITEM_QUIET:
      if (mine) AddItem(reinterpret_cast<const char*>(msg->a), static_cast<i32>(msg->b));
      break;
    case MSG_REFRESH_LIST:
      RefreshRowControls();
      UpdateScrollBar();
      RepaintNow();
      break;
    // Changes the stored item only; row controls keep the old value until the next refresh.
    case MSG_SET_ITEM:
      if (!mine || msg->c < 0 || msg->c >= itemCount) break;
      ReplaceText(&itemTexts[msg->c], msg->a ? reinterpret_cast<const char*>(msg->a) : "");
      itemValues[msg->c] = static_cast<i32>(msg->b);
      break;
    case MSG_REMOVE_ITEM:
      if (mine && msg->a >= 0 && msg->a < itemCount) RemoveItem(static_cast<i32>(msg->a));
      break;
    case MSG_CLEAR_ITEMS:
      if (mine) Clear();
      break;
    case MSG_SHOW_SELECTION:
      if (mine && selection >= 0) ScrollTo(std::min(maxTopItem, selection), true);
      break;
    case MSG_SET_SELECT_CALLBACK:
      if (mine) selectCallback = reinterpret_cast<ListSelectCallback>(msg->a);
      break;
    case MSG_SET_CALLBACK:
      if (mine) rowDrawCallback = reinterpret_cast<ListRowDrawCallback>(msg->a);
      break;
    // Setting the callback creates no rows by itself; they appear with the next refresh.
    case MSG_SET_ROWCREATE_CALLBACK:
      if (mine) rowCreateCallback = reinterpret_cast<ListRowCreateCallback>(msg->a);
      break;
    case MSG_SET_ROWRELEASE_CALLBACK:
      if (mine) rowReleaseCallback = reinterpret_cast<ListRowReleaseCallback>(msg->a);
      break;
    case MSG_SET_SCROLL_CALLBACK:
      if (mine) scrollCallback = reinterpret_cast<ListScrollCallback>(msg->a);
      break;
    case MSG_COMMAND:
      if (!dropDown || !dropList || msg->id != dropListId || msg->source != dropList) break;
      // The drop list goes now; the report comes from the box itself.
      selection = static_cast<i32>(std::clamp<intptr_t>(msg->a, -1, itemCount - 1));
      CloseDropList();
      msg->id = rec.id;
      msg->source = this;
      msg->a = selection;
      msg->b = GetValue(selection);
      return 1;
    case MSG_CLICK:
      if (!dropDown || itemCount == 0 || !dropButton || msg->id != dropButtonId || msg->source != dropButton) break;
      ++gQuietCount;
      ToggleDropDown();
      --gQuietCount;
      return 0;
    default:
      break;
  }
  return Control::HandleMessage(msg);
}

void ListBox::OnMouseEnter(i32 x, i32 y, i32 reportMove, i32 reportState) {
  const i32 rx = x - ScreenLeft(), ry = y - ScreenTop();
  if (reportMove && hoverCallback) hoverCallback(rec.id, rx, ry);
  i32 row = -1, half = -1;
  if (InRows(rx, ry) && Pitch() > 0) {
    row = (ry - rowsTop) / Pitch();
    // The half is 0 for the upper and 1 for the lower part of a row: with a pitch of 20, offset 10
    // gives 0 and 11 gives 1.
    half = (ry - rowsTop) % Pitch() > Pitch() / 2 ? 1 : 0;
  }
  if (reportState && hoverStateCallback) {
    const bool already = gHoverControl == this;
    // Reports only on entry or when the row or half changes. The row counts from the top of the
    // view, so it is not an item index.
    if (!(already && row == hoverRow && half == hoverColumn)) {
      const i32 originX = window ? window->rec.originX : 0, originY = window ? window->rec.originY : 0;
      hoverStateCallback(rec.id, already, 1, x - originX + rec.x, y - originY + rec.y, row, half);
    }
  }
  hoverRow = static_cast<i16>(row);
  hoverColumn = static_cast<i16>(half);
  Control::OnMouseEnter(x, y, 0, 0);
}

// Leaves the helper's area to the helper. The column exactly at its edge still hits the list, but
// HandleMouse turns presses there away.
bool ListBox::HitTest(i32 x, i32 y, bool forClick) {
  if (!Control::HitTest(x, y, forClick)) return false;
  const i32 rx = x - ScreenLeft();
  if (scrollBar && scrollBarShown && rx > scrollBarX) return false;
  if (dropDown && rx > dropButtonX) return false;
  return true;
}

void ListBox::ShowHelp(i32 x, i32 y, i32 c) {
  const i32 item = ItemAt(x - ScreenLeft(), y - ScreenTop());
  Control::ShowHelp(x, y, item >= 0 ? item : c);
}

void ListBox::DrawRows() {
  if (!IsShown() || gAnimationPass || !bank) return;
  const i32 left = ScreenLeft(), top = ScreenTop();
  i32 clipLeft, clipTop, clipRight, clipBottom;
  GetDrawClipBox(*this, &clipLeft, &clipTop, &clipRight, &clipBottom);
  if (dropDown) {
    ImageEntry* box = bank->GetEntry(FRAME_BOX);
    if (box) {
      DrawImage(box, &gScreen, left, top, 1, clipLeft, clipTop, clipRight, clipBottom, PALETTE_NORMAL, 0,
                LAYERS_BASE_AND_TOP, IMAGE_COLOUR_NONE);
    }
    if (selection >= 0) {
      DrawText(font, &gScreen, itemTexts[selection], left + rowsLeft, top, rowWidth, rec.height, rec.textColour,
               itemAlign, itemPlacement, 1, clipLeft, clipTop, clipRight, clipBottom, 1);
    }
    return;
  }
  ImageEntry* texture = texturedRows && rowImageBank ? rowImageBank->GetEntry(rowTexture) : nullptr;
  void* shade = gShadeTables ? gShadeTables[1] : nullptr;
  const i32 pitch = Pitch();
  // Runs over all visible rows, not just the used ones, so the texture also covers the blank rows
  // of a short list.
  for (i32 r = 0; r < visibleRows; ++r) {
    const i32 rowX = left + rowsLeft, rowY = top + rowsTop + r * pitch;
    if (texture) {
      // Without separators the texture fills the gap too; with them the gap is left for the
      // cleared line drawn between used rows.
      const i32 extra = textureExtraHeight + (rowSeparators ? 0 : rowGap);
      // The texture repeats every 128 rows of pixels: only the offset's remainder matters.
      const i32 textureY = static_cast<i32>(static_cast<i64>(r + topItem) * pitch % 128);
      FillRectWithTexture(&gScreen, texture, 0, textureY, rowX, rowY, rowX + rowWidth - 1,
                          rowY + rowHeight - 1 + extra);
    }
    const i32 item = topItem + r;
    if (r >= usedRows || item >= itemCount) continue;
    if (rowSeparators && r + 1 < usedRows && rowGap > 0) {
      ClearRect(&gScreen, rowX, rowY + rowHeight, rowX + rowWidth - 1, rowY + pitch - 1);
    }
    const bool selected = item == selection;
    if (rowDrawCallback) {
      rowDrawCallback(rec.id, item, itemTexts[item], itemValues[item], rowX, rowY, rowWidth, rowHeight, selected);
    } else {
      // The text colour marks the selected row only; other rows, and a selection shown by shading,
      // use colour 0.
      const i32 colour = selected && !highlightByShade ? rec.textColour : 0;
      DrawText(font, &gScreen, itemTexts[item], rowX, rowY, rowWidth, rowHeight, colour, itemAlign, itemPlacement, 1,
               clipLeft, clipTop, clipRight, clipBottom, 1);
    }
    // Before the world engine builds the shade tables nothing is shaded.
    if (selected && highlightByShade && shade) RemapRect(&gScreen, shade, rowX, rowY, rowX + rowWidth - 1, rowY + pitch - 1);
  }
}

void ListBox::Draw() {
  DrawRows();
  if (IsShown() && WantsOutline()) DrawOutline(ScreenLeft(), ScreenTop(), rec.width, rec.height);
}
