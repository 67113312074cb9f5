// Toggle buttons, scroll bars and list boxes in a shown window on the fake
// clock, driven through the toolkit's own routing, with the sounds heard
// through a spy on PlaySound (one-shot sounds are refused while gQuietCount
// is raised, as the mixer does).
#include <string>
#include <vector>

#include "engine/input_queue.h"
#include "engine/sound.h"
#include "gui/button.h"
#include "gui/gui_hooks.h"
#include "gui/list_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/scroll_bar.h"
#include "gui/toggle_button.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

// One record per PlaySound call that the spy below lets through. Inside the fixture this name is
// hidden by the counting method Heard().
struct Heard {
  std::string name;
  int volume;
};
std::vector<Heard> gHeard;

}  // namespace

// Stands in for PlaySound through the linker's --wrap option, so the name carries PlaySound's
// mangled parameter list. If those parameters change, the name must change with them or calls are
// no longer caught. A null sound is recorded with an empty name, and looping sounds are recorded
// even while gQuietCount is raised.
extern "C" int __wrap__Z9PlaySoundPK9SoundDesciiij(const SoundDesc* sound, int loop, int volume, int, u32) {
  if (gQuietCount > 0 && !loop) return -1;
  gHeard.push_back({sound ? sound->name : "", volume});
  return -1;
}

namespace {

using guitest::GuiTest;

// What the callbacks saw.
std::vector<std::pair<i32, i32>> gSelected;  // (item, value)
// Filled by OnBarChange, one entry per callback, so its length shows whether a press that moved
// nothing stayed unreported.
std::vector<i32> gBarPositions;
void OnSelect(i32 item, i32 value) { gSelected.emplace_back(item, value); }
void OnBarChange(ScrollBar*, i32 position) { gBarPositions.push_back(position); }

// Shared fixture: one 600 x 500 window whose top left corner is at screen (100, 50). Controls are
// placed relative to the window while Route() takes screen points, so the tests add 100 and 50 to
// a control's position.
class ListControlsTest : public GuiTest {
 protected:
  // The base is set up first because the window is shown on what it prepares. The recordings are
  // globals that outlive a test, so they are emptied here or one test would count another's sounds
  // and callbacks.
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    gHeard.clear();
    gSelected.clear();
    gBarPositions.clear();
    gInputFlags = 0;
    window = new Window();
    window->rec.width = window->rec.currentWidth = 600;
    window->rec.height = window->rec.currentHeight = 500;
    window->rec.originX = 100;
    window->rec.originY = 50;
    ShowWindow(window, 1, 1, 0);
  }
  // Undoes SetUp in reverse: the window is closed and deleted while the base fixture still stands.
  // Tests do not delete the controls they add; these go with the window or with RemoveControl.
  void TearDown() override {
    CloseWindow(window);
    delete window;
    gInputFlags = 0;
    GuiTest::TearDown();
  }

  // Counts exact name matches among the sounds since gHeard was last cleared, adding each
  // comparison as 0 or 1.
  int Heard(const char* name) const {
    int n = 0;
    for (const auto& h : gHeard) n += h.name == name;
    return n;
  }

  // Routes one message the way the toolkit does; the message as it left.
  InputEvent Route(i32 type, i32 x = 0, i32 y = 0, intptr_t a = 0, i32 c = 0, int* result = nullptr) {
    // Fields not given here stay zero, among them id, source and time. The toolkit fills in id and
    // source when it turns the message into a report.
    InputEvent msg{};
    msg.type = type;
    msg.x = x;
    msg.y = y;
    msg.a = a;
    msg.c = c;
    // Dispatching rewrites msg in place, so the caller can compare the type that went in with the
    // one that came out. The separate return value is 0 for a consumed message and 1 for one
    // passed on.
    int r = DispatchGuiMessage(&msg);
    if (result) *result = r;
    return msg;
  }
  InputEvent Key(i32 key, int* result = nullptr) { return Route(MSG_KEYDOWN, 0, 0, key, 0, result); }

  // Puts a 30 x 30 toggle at window (x, 10), which is screen y 60 to 89; that is why the tests
  // press at y 65. With x 20 it covers screen x 120 to 149. Group 0 makes the toggle independent,
  // other groups act as radio buttons.
  ToggleButton* AddToggle(i32 id, i32 group, i32 x, u8 pressSound = 37) {
    ToggleButtonLayout r{};
    r.head.id = static_cast<u16>(id);
    r.head.x = static_cast<i16>(x);
    r.head.y = 10;
    r.head.width = 30;
    r.head.height = 30;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    r.head.pressSound = pressSound;
    r.offFrame = 2;
    r.onFrame = 3;
    r.toggleGroup = group;
    ToggleButton* t = new ToggleButton(r, ControlTexts{nullptr, nullptr, "eagled.imb", nullptr}, "On");
    window->AddControl(t);
    return t;
  }

  // A list of "tbbuillb.imb" at (20, 40) in the window: rows at (2, 2),
  // 180 x 20 with gap 2, the scroll bar at x 190.
  ListBox* AddList(i32 id, i32 rows, u32 style = 0, i32 alwaysBar = 0, i32 dropDown = 0) {
    // The row pitch is rowHeight + rowGap = 22, so 7 rows give a height of 4 + 7 * 22 = 158.
    // RowY() relies on the same 22 and must follow if either value changes. A drop-down is a
    // single 24 pixel box, and its visibleRows applies to the list it opens.
    ListBoxLayout r{};
    r.head.id = static_cast<u16>(id);
    r.head.x = 20;
    r.head.y = 40;
    r.head.width = dropDown ? 224 : 210;
    r.head.height = dropDown ? 24 : static_cast<i16>(4 + rows * 22);
    r.head.style = style;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    r.visibleRows = rows;
    r.rowsLeft = 2;
    r.rowsTop = 2;
    r.rowWidth = 180;
    r.rowHeight = 20;
    r.rowGap = 2;
    r.scrollBarX = 190;
    r.keyboardNavigation = 1;
    r.alwaysShowScrollBar = alwaysBar;
    r.dropDown = dropDown;
    ListBox* list = new ListBox(r, ControlTexts{nullptr, nullptr, "tbbuillb.imb", nullptr});
    window->AddControl(list);
    list->selectCallback = OnSelect;
    return list;
  }

  // Sends one MSG_ADD_ITEM per item, so item 3 of a fresh list gets the text "item 3" and the
  // value 103. The text lives only for one turn of the loop, so the list has to copy it. Calling
  // this again appends, with the texts starting over at "item 0".
  void Fill(ListBox* list, int n, int valueBase = 100) {
    for (int i = 0; i < n; ++i) {
      std::string text = "item " + std::to_string(i);
      window->Send(MSG_ADD_ITEM, list->rec.id, reinterpret_cast<intptr_t>(text.c_str()), valueBase + i);
    }
  }

  // Screen point of a list's row.
  static i32 RowX(const ListBox* l) { return 100 + l->rec.x + l->rowsLeft + 10; }
  // For a list from AddList, row 3 gives 50 + 40 + 2 + 66 + 5 = 163, five pixels into the row.
  // Rows count from the top of the view, not from item 0, and a row past the last visible one
  // gives a point below the list.
  static i32 RowY(const ListBox* l, i32 row) { return 50 + l->rec.y + l->rowsTop + row * 22 + 5; }

  Window* window = nullptr;
};

// ---- Toggle buttons

TEST_F(ListControlsTest, IndependentToggleFlipsAndReportsEachState) {
  // With x 20 in a window at 100, the press at (135, 65) lands 15 pixels into the toggle.
  ToggleButton* t = AddToggle(7, 0, 20);
  // The press itself leaves as the command: its type is replaced, id and source name the toggle,
  // and a holds the new state.
  InputEvent first = Route(MSG_LBUTTONDOWN, 135, 65);
  EXPECT_EQ(first.type, MSG_COMMAND);
  EXPECT_EQ(first.id, 7);
  EXPECT_EQ(first.a, 1);
  EXPECT_EQ(first.source, t);
  InputEvent second = Route(MSG_LBUTTONDOWN, 135, 65);
  EXPECT_EQ(second.type, MSG_COMMAND);
  EXPECT_EQ(second.a, 0);
  EXPECT_EQ(t->isOn, 0);
  EXPECT_EQ(Heard("radio61m.raw"), 2);
}

TEST_F(ListControlsTest, AnonymousRadioGroupKeepsExactlyOneOn) {
  // All four toggles have id 0, so only toggleGroup can tell the radio group from its neighbour.
  ToggleButton* members[3] = {AddToggle(0, 4, 20), AddToggle(0, 4, 60), AddToggle(0, 4, 100)};
  ToggleButton* other = AddToggle(0, 5, 140);
  // Set directly, without a click, so that the other group has an on member that a wrongly wide
  // clearing would switch off.
  other->isOn = 1;
  for (int k = 0; k < 3; ++k) {
    Route(MSG_LBUTTONDOWN, 100 + members[k]->rec.x + 5, 65);
    for (int j = 0; j < 3; ++j) EXPECT_EQ(members[j]->isOn, j == k ? 1 : 0) << "after clicking " << k;
    EXPECT_EQ(other->isOn, 1);  // another group is left alone
  }
  // The on member ignores clicks: consumed, nothing reported.
  int result = -1;
  InputEvent again = Route(MSG_LBUTTONDOWN, 100 + members[2]->rec.x + 5, 65, 0, 0, &result);
  EXPECT_EQ(result, 0);
  EXPECT_EQ(again.type, MSG_LBUTTONDOWN);
  EXPECT_EQ(members[2]->isOn, 1);
}

TEST_F(ListControlsTest, SetCheckRedrawsOnlyOnChangeAndClearsTheGroup) {
  // The two share group 3, so switching one on by message has to switch the other off, as a click
  // would.
  ToggleButton* a = AddToggle(11, 3, 20);
  ToggleButton* b = AddToggle(12, 3, 60);
  Route(MSG_LBUTTONDOWN, 125, 65);
  ASSERT_EQ(a->isOn, 1);
  // Drawing and then freeing the dirty lists removes what the click invalidated. Any rectangle
  // found after this comes from the MSG_SET_CHECK under test.
  UpdateScreen(1, 1);
  FreeDirtyLists();
  EXPECT_EQ(window->Send(MSG_SET_CHECK, 11, 1, 0), 0);
  EXPECT_TRUE(GetDirtyRects().empty());
  window->Send(MSG_SET_CHECK, 12, 1, 0);
  EXPECT_EQ(a->isOn, 0);
  EXPECT_EQ(b->isOn, 1);
  EXPECT_FALSE(GetDirtyRects().empty());
  // Unchecking by message can leave a radio group with no member on, which clicking the on member
  // does not do.
  window->Send(MSG_SET_CHECK, 12, 0, 0);
  EXPECT_EQ(a->isOn, 0);
  EXPECT_EQ(b->isOn, 0);
}

TEST_F(ListControlsTest, ToggleCaptionFromLayoutAndUnchangedCaptionKept) {
  LayoutEntry entry;
  entry.type = CTRL_TOGGLE;
  ToggleButtonLayout r{};
  r.head.id = 9;
  r.toggleGroup = 2;
  r.isOn = 1;
  // A layout entry holds its record as raw bytes, so the struct is copied in byte for byte. No
  // caption text is supplied, and the loaded toggle must still have an empty string there and not
  // a null pointer.
  entry.record.assign(reinterpret_cast<const u8*>(&r), reinterpret_cast<const u8*>(&r) + sizeof r);
  ToggleButton* t = ToggleButton::LoadFromLayout(entry);
  ASSERT_NE(t->caption, nullptr);
  EXPECT_STREQ(t->caption, "");
  EXPECT_EQ(t->toggleGroup, 2);
  EXPECT_EQ(t->isOn, 1);
  window->AddControl(t);
  // The pointer is kept, not the text: comparing addresses later shows whether setting an equal
  // caption allocated a new copy.
  const char* before = t->caption;
  InputEvent msg{};
  msg.type = MSG_SET_CAPTION;
  msg.id = 9;
  msg.a = reinterpret_cast<intptr_t>("");
  t->HandleMessage(&msg);
  EXPECT_EQ(t->caption, before);  // not copied again
  msg.a = reinterpret_cast<intptr_t>("Fast");
  EXPECT_EQ(t->HandleMessage(&msg), 0);
  EXPECT_STREQ(t->caption, "Fast");
}

TEST_F(ListControlsTest, ToggleCaptionIsCutAtTheWindowsEdges) {
  // A toggle near the right and bottom edges of the 600 x 500 window at
  // (100, 50) with a caption box far larger than the room left.
  ToggleButtonLayout r{};
  r.head.id = 21;
  r.head.x = 560;
  r.head.y = 470;
  r.head.width = 40;
  r.head.height = 30;
  r.head.imageColour = IMAGE_COLOUR_NONE;
  r.head.textColour = 1;
  // From (560, 470) a 300 x 200 caption box would reach (860, 670), while the window ends at (600,
  // 500) in its own coordinates.
  r.textMaxWidth = 300;
  r.textMaxHeight = 200;
  // The screen without the toggle first: the backdrop around the window.
  InvalidateScreen();
  UpdateScreen(1, 0);
  window->AddControl(new ToggleButton(r, ControlTexts{}, "WWWWWWWWWWWWWWWWWWWWWWWWWWWWWWWW\nWWWWWWWWWWWW\nWWWWWWWWW"));
  // Hashes the screen pixels to the right of and below the window, row by row. Each pixel is mixed
  // in before the multiplication, so the order of the pixels counts as well as their values.
  auto outside = [] {
    u64 h = 1469598103934665603ull;
    const u16* px = static_cast<const u16*>(gScreen.pixels);
    for (int y = 0; y < gScreen.height; ++y) {
      for (int x = 0; x < gScreen.width; ++x) {
        // The window's right edge is 100 + 600 = 700 and its bottom edge 50 + 500 = 550, both
        // exclusive.
        if (x < 700 && y < 550) continue;
        h = (h ^ px[y * gScreen.width + x]) * 1099511628211ull;
      }
    }
    return h;
  };
  const u64 before = outside();
  // Taken before the toggle is drawn. Without the check that the whole screen changed, the test
  // would also pass if the caption were never drawn at all.
  const u64 whole = HashScreen();
  InvalidateScreen();
  UpdateScreen(1, 0);
  EXPECT_NE(HashScreen(), whole);  // the caption was drawn
  EXPECT_EQ(outside(), before);    // and nothing past the window's edges
}

// ---- Scroll bars

class ScrollBarTest : public ListControlsTest {
 protected:
  // A vertical bar of "tbbuillb.imb" at (300, 20): arrows 16 x 16, track
  // 16 x 161 and thumb 16 x 20, so the travel is 161 - (2 x 5 + 1) - 20 = 130.
  ScrollBar* AddBar(i32 count, i32 pageStep, i32 quiet = 0) {
    // The bar's width and height are left at zero because it takes its size from its images. Every
    // bar gets id 40, so a test that needs a second one removes the first before calling this
    // again.
    ScrollBarLayout r{};
    r.head.id = 40;
    r.head.x = 300;
    r.head.y = 20;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    r.positionCount = count;
    r.pageStep = pageStep;
    r.trackMarginY = 5;
    r.trackEndInset = 1;
    r.quiet = quiet;
    ScrollBar* bar = new ScrollBar(r, ControlTexts{"bar status", nullptr, "tbbuillb.imb", nullptr});
    window->AddControl(bar);
    bar->changeCallback = OnBarChange;
    // Drawn once before the test touches the bar, so the tests start from a bar that has been on
    // screen.
    UpdateScreen(1, 1);
    return bar;
  }
  // Screen y of a point along the bar.
  static i32 At(i32 along) { return 50 + 20 + along; }
};

TEST_F(ScrollBarTest, SizesItselfAndAddsTwoArrows) {
  ScrollBar* bar = AddBar(10, 0);
  EXPECT_EQ(bar->rec.width, 16);
  EXPECT_EQ(bar->rec.height, 16 + 161 + 16);
  EXPECT_EQ(bar->travel, 130);
  ASSERT_NE(bar->firstArrow, nullptr);
  ASSERT_NE(bar->secondArrow, nullptr);
  EXPECT_GE(bar->firstArrowId, CONTROL_ID_RUNTIME_FIRST);
  // The second arrow follows the first arrow and the track: 16 + 161 = 177 below the bar's top.
  EXPECT_EQ(bar->secondArrow->rec.y, 20 + 177);
  EXPECT_EQ(bar->secondArrow->parent, bar);
  EXPECT_EQ(window->FindControl(bar->secondArrowId), bar->secondArrow);
  // Both arrows say what the bar says, also a status text the bar gets
  // later (a layout's patch); another control's text stays its own.
  for (Button* arrow : {bar->firstArrow, bar->secondArrow}) EXPECT_STREQ(arrow->statusText, "bar status");
  window->Send(MSG_SET_STATUS_TEXT_ALL, bar->rec.id, reinterpret_cast<intptr_t>("patched"), 0);
  for (Button* arrow : {bar->firstArrow, bar->secondArrow}) EXPECT_STREQ(arrow->statusText, "patched");
  // The plain message reaches only the control with that id. Sent to an arrow, it changes neither
  // the bar nor the other arrow.
  window->Send(MSG_SET_STATUS_TEXT, bar->firstArrowId, reinterpret_cast<intptr_t>("own"), 0);
  EXPECT_STREQ(bar->statusText, "patched");
  EXPECT_STREQ(bar->secondArrow->statusText, "patched");
}

TEST_F(ScrollBarTest, OneOrNoPositionsCentreTheThumbAndIgnorePresses) {
  for (i32 count : {0, 1}) {
    ScrollBar* bar = AddBar(count, 5);
    // The margin of 5, the arrow's 16 and half of the 130 travel put the thumb at 86. With fewer
    // than two positions there is nothing to divide the travel by, so the middle is used.
    EXPECT_EQ(bar->thumbY, 5 + 16 + 65);
    int result = -1;
    Route(MSG_LBUTTONDOWN, 405, At(150), 0, 0, &result);
    EXPECT_EQ(bar->position, 0);
    EXPECT_TRUE(gBarPositions.empty());
    window->RemoveControl(bar);
  }
}

TEST_F(ScrollBarTest, RangeZeroLeavesPositionMinusOne) {
  ScrollBar* bar = AddBar(10, 0);
  window->Send(MSG_SELECT, 40, 4, 0);
  EXPECT_EQ(bar->position, 4);
  EXPECT_EQ(Heard("scrol61m.raw"), 0);  // MSG_SELECT is silent
  // Three positions run from 0 to 2, so the 4 chosen before is pulled back to 2. With a range of 0
  // the same rule, count - 1, gives -1.
  window->Send(MSG_SET_RANGE, 40, 3, 0);
  EXPECT_EQ(bar->position, 2);
  window->Send(MSG_SET_RANGE, 40, 0, 0);
  EXPECT_EQ(bar->position, -1);
  UpdateScreen(1, 1);  // draws with no positions
}

TEST_F(ScrollBarTest, TrackPressesPageAndSoundUnlessQuiet) {
  // A page moves by pageStep - 1, here 5 - 1 = 4, so one line of the old page stays in view.
  ScrollBar* bar = AddBar(20, 5);
  // The thumb is at 21..40 for position 0; a press below it pages by 4.
  Route(MSG_LBUTTONDOWN, 405, At(120));
  EXPECT_EQ(bar->position, 4);
  EXPECT_EQ(gBarPositions, std::vector<i32>({4}));
  EXPECT_EQ(Heard("scrol61m.raw"), 1);
  UpdateScreen(1, 0);
  // Offset 18 lies past the first arrow, which ends at 15, and above the thumb, so this is a page
  // back and not an arrow press.
  Route(MSG_LBUTTONDOWN, 405, At(18));
  EXPECT_EQ(bar->position, 0);
  window->RemoveControl(bar);
  gHeard.clear();
  ScrollBar* quiet = AddBar(20, 5, 1);
  Route(MSG_LBUTTONDOWN, 405, At(120));
  EXPECT_EQ(quiet->position, 4);
  EXPECT_EQ(Heard("scrol61m.raw"), 0);
}

TEST_F(ScrollBarTest, DraggingToTheEndGivesTheLastPosition) {
  ScrollBar* bar = AddBar(12, 3);
  // Takes hold of the thumb in its middle, 10 pixels into its 20. thumbY is measured from the
  // bar's top, so At() turns it into a screen point.
  Route(MSG_LBUTTONDOWN, 405, At(bar->thumbY + 10));
  EXPECT_EQ(bar->dragging, 1);
  gInputFlags = INPUT_LEFT_BUTTON;
  Route(MSG_MOUSEMOVE, 405, At(90), 0, INPUT_LEFT_BUTTON);
  const i32 middle = bar->position;
  EXPECT_GT(middle, 0);
  EXPECT_LT(middle, 11);
  // Offset 400 is far beyond the bar's length of 193. The position stops at the last one, 12 - 1 =
  // 11.
  Route(MSG_MOUSEMOVE, 405, At(400), 0, INPUT_LEFT_BUTTON);
  EXPECT_EQ(bar->position, 11);
  // A move after the button went up elsewhere ends the drag.
  gInputFlags = 0;
  // The drag ends before the move is applied: offset 30 would be near the first position, yet the
  // bar stays at 11.
  Route(MSG_MOUSEMOVE, 405, At(30));
  EXPECT_EQ(bar->dragging, 0);
  EXPECT_EQ(bar->position, 11);
}

TEST_F(ScrollBarTest, ArrowClicksStepWithoutTheScrollSound) {
  // Three positions allow two steps down. The third click finds the bar at its end and must not
  // call the change callback again.
  ScrollBar* bar = AddBar(3, 0);
  InputEvent click{};
  click.type = MSG_CLICK;
  click.id = bar->secondArrowId;
  click.source = bar->secondArrow;
  for (int i = 0; i < 3; ++i) {
    // Dispatching may rewrite the message, so each click starts from a fresh copy.
    InputEvent msg = click;
    EXPECT_EQ(DispatchGuiMessage(&msg), 0);
  }
  EXPECT_EQ(bar->position, 2);
  EXPECT_EQ(gBarPositions, std::vector<i32>({1, 2}));
  EXPECT_EQ(Heard("scrol61m.raw"), 0);
  // The arrow's id from another control is not the arrow.
  InputEvent forged = click;
  forged.type = MSG_CLICK;
  forged.id = bar->firstArrowId;
  // The id says first arrow and the source says second. If the bar looked at the id alone, the
  // position would step back to 1.
  forged.source = bar->secondArrow;
  DispatchGuiMessage(&forged);
  EXPECT_EQ(bar->position, 2);
}

TEST_F(ScrollBarTest, NoTravelLeavesTheThumbWhereItIs) {
  ScrollBar* bar = AddBar(10, 0);
  // Travel is set by hand to zero and then below it. PositionAt() must return the current position
  // in both cases, neither dividing by zero nor calculating with a negative length.
  bar->travel = 0;
  bar->position = 3;
  EXPECT_EQ(bar->PositionAt(100), 3);
  bar->travel = -7;
  EXPECT_EQ(bar->PositionAt(0), 3);
}

// ---- List boxes

TEST_F(ListControlsTest, AListsLaterStatusTextReachesItsBarAndArrows) {
  // Two levels are checked here: the list hands the text to its scroll bar, and the bar hands it
  // on to both arrows.
  ListBox* list = AddList(32, 7);
  Fill(list, 12);
  ASSERT_NE(list->scrollBar, nullptr);
  window->Send(MSG_SET_STATUS_TEXT_ALL, list->rec.id, reinterpret_cast<intptr_t>("the list"), 0);
  EXPECT_STREQ(list->scrollBar->statusText, "the list");
  for (u16 arrow : {list->scrollBar->firstArrowId, list->scrollBar->secondArrowId}) {
    ASSERT_NE(window->FindControl(arrow), nullptr);
    EXPECT_STREQ(window->FindControl(arrow)->statusText, "the list");
  }
}

TEST_F(ListControlsTest, KeysFromNoSelection) {
  ListBox* list = AddList(30, 7);
  Fill(list, 12);
  int result = -1;
  Key(273, &result);  // Up
  EXPECT_EQ(result, 1);
  EXPECT_EQ(list->selection, -1);
  Key('q', &result);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(list->selection, -1);
  gHeard.clear();
  // Down from no selection lands on item 1, not item 0, and is reported once with the value 100 +
  // 1.
  Key(274, &result);  // Down
  EXPECT_EQ(result, 0);
  EXPECT_EQ(list->selection, 1);
  ASSERT_EQ(gSelected.size(), 1u);
  EXPECT_EQ(gSelected[0], std::make_pair(1, 101));
  ASSERT_EQ(gHeard.size(), 1u);
  EXPECT_EQ(gHeard[0].name, "scro261m.raw");
  EXPECT_EQ(gHeard[0].volume, 90);
  Key(278);  // Home
  EXPECT_EQ(list->selection, 0);
  // A page ends on the last visible row: 0 + 7 - 1 = 6, so nothing scrolls. The next Down needs
  // item 7 and moves the top to 1, and End shows the last 7 of 12 items from 12 - 7 = 5.
  Key(281);  // Page Down
  EXPECT_EQ(list->selection, 6);
  EXPECT_EQ(list->topItem, 0);
  Key(274);
  EXPECT_EQ(list->selection, 7);
  EXPECT_EQ(list->topItem, 1);
  Key(279);  // End
  EXPECT_EQ(list->selection, 11);
  EXPECT_EQ(list->topItem, 5);
}

TEST_F(ListControlsTest, EnterReportsTheSelectionWithStyle0x80EvenItemZero) {
  ListBox* list = AddList(31, 7, LIST_STYLE_ENTER_COMMAND);
  Fill(list, 3);
  InputEvent none = Key(13);
  EXPECT_EQ(none.type, MSG_KEYDOWN);  // no selection: passed on unchanged
  // Index 0 is a real selection and only -1 means none, so a test for a non-zero selection would
  // lose this command.
  window->Send(MSG_SELECT, 31, 0, 0);
  InputEvent enter = Key(13);
  EXPECT_EQ(enter.type, MSG_COMMAND);
  EXPECT_EQ(enter.id, 31);
  EXPECT_EQ(enter.a, 0);
  EXPECT_EQ(enter.b, 100);
  EXPECT_EQ(enter.c, 2);
  EXPECT_EQ(enter.source, list);
  // Presses on a 0x80 list do not select.
  Route(MSG_LBUTTONDOWN, RowX(list), RowY(list, 2));
  EXPECT_EQ(list->selection, 0);
}

TEST_F(ListControlsTest, DoubleClickTimingOnTheClock) {
  ListBox* list = AddList(32, 7);
  Fill(list, 12);
  // Returns the release and not the press, because it is the release that becomes a click or
  // double click report.
  auto click = [&](i32 row) {
    Route(MSG_LBUTTONDOWN, RowX(list), RowY(list, row));
    return Route(MSG_LBUTTONUP, RowX(list), RowY(list, row));
  };
  int result = -1;
  Route(MSG_LBUTTONDOWN, RowX(list), RowY(list, 3));
  InputEvent first = Route(MSG_LBUTTONUP, RowX(list), RowY(list, 3), 0, 0, &result);
  EXPECT_EQ(result, 0);  // the first release on a new item reports nothing
  EXPECT_EQ(first.type, MSG_LBUTTONUP);
  EXPECT_EQ(list->selection, 3);
  // The second release on item 3 comes 600 ms after the first and counts as a double click:
  // MSG_COMMAND with c 2. The one 800 ms later is a single click, MSG_ITEM_CLICK with c 1, so the
  // limit lies between the two.
  platform.Advance(600);
  InputEvent twice = click(3);
  EXPECT_EQ(twice.type, MSG_COMMAND);
  EXPECT_EQ(twice.c, 2);
  EXPECT_EQ(twice.a, 3);
  EXPECT_EQ(twice.b, 103);
  EXPECT_EQ(twice.id, 32);
  platform.Advance(800);
  InputEvent later = click(3);
  EXPECT_EQ(later.type, MSG_ITEM_CLICK);
  EXPECT_EQ(later.c, 1);
  EXPECT_EQ(later.b, 103);

  // Releases that input read carry their time: the clock at their handling
  // does not count. Read 100 ms apart, handled 1500 ms apart: a double click;
  // read 800 ms apart, handled at once: not.
  auto read = [&](i32 row, u32 time) {
    // Press and release get the same time stamp, so only the gap between two calls matters.
    InputEvent down{}, up{};
    down.type = MSG_LBUTTONDOWN, up.type = MSG_LBUTTONUP;
    down.x = up.x = RowX(list);
    down.y = up.y = RowY(list, row);
    down.time = up.time = time;
    DispatchGuiMessage(&down);
    DispatchGuiMessage(&up);
    return up;
  };
  const u32 now = PlatformTicks();
  EXPECT_EQ(read(5, now).type, MSG_LBUTTONUP);
  platform.Advance(1500);
  EXPECT_EQ(read(5, now + 100).type, MSG_COMMAND);
  // Item 1 is new to the selection, so its first release reports nothing. The next is stamped 2400
  // - 1600 = 800 ms later, too late for a double click.
  EXPECT_EQ(read(1, now + 1600).type, MSG_LBUTTONUP);
  EXPECT_EQ(read(1, now + 2400).type, MSG_ITEM_CLICK);
}

TEST_F(ListControlsTest, HoldingBelowTheRowsScrollsOneRowPer225ms) {
  ListBox* list = AddList(33, 7);
  Fill(list, 12);
  Route(MSG_LBUTTONDOWN, RowX(list), RowY(list, 6));
  ASSERT_EQ(list->tracking, 1);
  // The pointer is moved in the fake platform and no move message is sent. Scrolling while held is
  // driven by the idle MSG_NONE, which has to look up the pointer itself.
  log.mouseX = RowX(list);
  log.mouseY = RowY(list, 9);
  // A full second covers four periods of 225 ms, yet one idle message scrolls one row only. The
  // selection goes along to the last visible row, 1 + 6 = 7.
  platform.Advance(1000);
  Route(MSG_NONE);
  EXPECT_EQ(list->topItem, 1);
  EXPECT_EQ(list->selection, 7);
  platform.Advance(100);
  Route(MSG_NONE);
  EXPECT_EQ(list->topItem, 1);
  // 100 + 125 ms completes exactly 225 ms since the last step, so the limit itself already
  // scrolls.
  platform.Advance(125);
  Route(MSG_NONE);
  EXPECT_EQ(list->topItem, 2);
  EXPECT_EQ(list->selection, 8);
  Route(MSG_LBUTTONUP, RowX(list), RowY(list, 9));
  platform.Advance(1000);
  Route(MSG_NONE);
  EXPECT_EQ(list->topItem, 2);
}

TEST_F(ListControlsTest, ValuesSelectTheLaterItemAndFindTheEarlier) {
  ListBox* list = AddList(34, 7);
  Fill(list, 4);
  // The value 101 now belongs to items 1 and 4. Selecting by value takes the last match,
  // FindValue() the first, and a value no item has clears the selection.
  window->Send(MSG_ADD_ITEM, 34, reinterpret_cast<intptr_t>("again"), 101);
  window->Send(MSG_SELECT_VALUE, 34, 101, 0);
  EXPECT_EQ(list->selection, 4);
  EXPECT_EQ(list->FindValue(101), 1);
  EXPECT_EQ(list->FindValue(7), -1);
  window->Send(MSG_SELECT_VALUE_ALT, 34, 7, 0);
  EXPECT_EQ(list->selection, -1);
}

TEST_F(ListControlsTest, RemovingSelectedItems) {
  ListBox* list = AddList(35, 7);
  Fill(list, 3);
  window->Send(MSG_SELECT, 35, 2, 0);
  // Dropped so that only the callbacks caused by the removals are seen.
  gSelected.clear();
  window->Send(MSG_REMOVE_ITEM, 35, 2, 0);
  EXPECT_EQ(list->selection, 1);
  EXPECT_TRUE(gSelected.empty());
  // Removing an item before the selected one moves the selection from 1 to 0, so it stays on the
  // same item, "item 1". The callback stays silent until the list is empty, and then reports -1
  // for both item and value.
  window->Send(MSG_REMOVE_ITEM, 35, 0, 0);
  EXPECT_EQ(list->selection, 0);
  EXPECT_STREQ(list->itemTexts[0], "item 1");
  EXPECT_TRUE(gSelected.empty());
  window->Send(MSG_REMOVE_ITEM, 35, 0, 0);
  EXPECT_EQ(list->itemCount, 0);
  EXPECT_EQ(list->selection, -1);
  ASSERT_EQ(gSelected.size(), 1u);
  EXPECT_EQ(gSelected[0], std::make_pair(-1, -1));
}

TEST_F(ListControlsTest, IndexesFromMessagesAreChecked) {
  ListBox* list = AddList(36, 7);
  Fill(list, 3);
  // Two negative indexes, the first one past the end of three items, and one far beyond it.
  const intptr_t bad[] = {-1, -200, 3, 99};
  for (intptr_t n : bad) {
    window->Send(MSG_REMOVE_ITEM, 36, n, 0);
    // MSG_SET_ITEM takes its index in c, which Send() has no argument for, so the message is built
    // by hand.
    InputEvent set{};
    set.type = MSG_SET_ITEM;
    set.id = 36;
    set.a = reinterpret_cast<intptr_t>("x");
    set.b = 5;
    set.c = static_cast<i32>(n);
    DispatchGuiMessage(&set);
    EXPECT_EQ(list->GetValue(static_cast<i32>(n)), 0);
  }
  EXPECT_EQ(list->itemCount, 3);
  EXPECT_STREQ(list->itemTexts[2], "item 2");
  // Selecting is more lenient than removing or setting: an index too high becomes the last item,
  // and a negative one clears the selection.
  window->Send(MSG_SELECT, 36, 99, 0);
  EXPECT_EQ(list->selection, 2);
  window->Send(MSG_SELECT, 36, -7, 0);
  EXPECT_EQ(list->selection, -1);
}

TEST_F(ListControlsTest, ScrollBarShowsWhenItemsOverflow) {
  for (i32 always : {0, 1}) {
    ListBox* list = AddList(37, 9, 0, always);
    ASSERT_NE(list->scrollBar, nullptr);
    Fill(list, 9);
    EXPECT_EQ(list->scrollBarShown, always);
    // The tenth item no longer fits nine rows. The top can now be item 0 or 1, which gives the bar
    // 10 - 9 + 1 = 2 positions.
    Fill(list, 1, 500);
    EXPECT_EQ(list->scrollBarShown, 1);
    EXPECT_EQ(list->scrollBar->positionCount, 2);
    EXPECT_TRUE(list->scrollBar->flags & CTRLF_SHOWN);
    window->Send(MSG_REMOVE_ITEM, 37, 9, 0);
    EXPECT_EQ(list->scrollBarShown, always);
    EXPECT_EQ(static_cast<bool>(list->scrollBar->flags & CTRLF_SHOWN), always == 1);
    window->RemoveControl(list);
  }
}

TEST_F(ListControlsTest, FollowEndStyleAndRefreshDoesNotScroll) {
  ListBox* follow = AddList(38, 7, LIST_STYLE_FOLLOW_END);
  Fill(follow, 9);
  EXPECT_EQ(follow->topItem, 2);
  EXPECT_EQ(follow->scrollBar->position, 2);
  // The list follows new items only while it shows the end. Once scrolled up to item 0, an added
  // item leaves it there.
  follow->ScrollTo(0, false);
  Fill(follow, 1, 900);
  EXPECT_EQ(follow->topItem, 0);
  // Quiet additions and a refresh leave the rows where they are.
  follow->ScrollTo(follow->maxTopItem, false);
  const i32 top = follow->topItem;
  window->Send(MSG_ADD_ITEM_QUIET, 38, reinterpret_cast<intptr_t>("q"), 1);
  window->Send(MSG_REFRESH_LIST, 38, 0, 0);
  EXPECT_EQ(follow->topItem, top);
  EXPECT_EQ(follow->scrollBar->positionCount, follow->itemCount - 7 + 1);
}

TEST_F(ListControlsTest, BarAndListMoveEachOtherAndTheListMovesItsBarSilently) {
  ListBox* list = AddList(39, 7);
  Fill(list, 20);
  gHeard.clear();
  // The second argument asks for the scroll sound. Each side moves the other, and even with the
  // sound on, a single scroll must be heard once and not once per side.
  list->scrollBar->SetPosition(5, false);
  EXPECT_EQ(list->topItem, 5);
  list->ScrollTo(9, false);
  EXPECT_EQ(list->scrollBar->position, 9);
  EXPECT_TRUE(gHeard.empty());
  list->ScrollTo(2, true);
  EXPECT_EQ(Heard("scrol61m.raw"), 1);
}

// Row callbacks that add a picture per shown row and remove it when the row goes.
Window* gRowWindow = nullptr;
// Rows created minus rows released. A missed release leaves it too high and a double release too
// low.
int gLiveRows = 0;
// The id is built from the item index, so a test can tell by FindControl(1000 + item) which items
// have a row. The callback is given no window, hence the global.
void CreateRow(ListBox*, i32 item, i32, i32 x, i32 y, i32 width, i32 height) {
  PictureLayout r{};
  r.head.id = static_cast<u16>(1000 + item);
  r.head.x = static_cast<i16>(x);
  r.head.y = static_cast<i16>(y);
  r.head.width = static_cast<i16>(width);
  r.head.height = static_cast<i16>(height);
  r.head.order = 5;
  gRowWindow->AddControl(new Picture(r, ControlTexts{}));
  ++gLiveRows;
}
void ReleaseRow(ListBox*, i32 item, i32) {
  gRowWindow->RemoveControls(1000 + item, 0xFFF0, nullptr);
  --gLiveRows;
}

TEST_F(ListControlsTest, RowCallbacksFollowTheShownRows) {
  gRowWindow = window;
  gLiveRows = 0;
  ListBox* list = AddList(41, 5);
  // Both callbacks are in place before the first item arrives, so creations and releases are
  // counted from the start.
  window->Send(MSG_SET_ROWCREATE_CALLBACK, 41, reinterpret_cast<intptr_t>(CreateRow), 0);
  window->Send(MSG_SET_ROWRELEASE_CALLBACK, 41, reinterpret_cast<intptr_t>(ReleaseRow), 0);
  Fill(list, 12);
  EXPECT_EQ(gLiveRows, 5);
  // The first Down goes to item 1 and the eleventh reaches item 11, where the last one has no
  // further to go. Five rows then show items 7 to 11.
  for (int i = 0; i < 12; ++i) Key(274);
  EXPECT_EQ(list->topItem, 7);
  EXPECT_EQ(list->rowValuesFirstItem, 7);
  EXPECT_NE(window->FindControl(1011), nullptr);
  EXPECT_EQ(window->FindControl(1006), nullptr);
  list->scrollBar->SetPosition(2, false);
  EXPECT_NE(window->FindControl(1002), nullptr);
  // Item 3 is among the shown rows 2 to 6. Whatever rows are rebuilt for its removal, five must be
  // left in the end.
  window->Send(MSG_REMOVE_ITEM, 41, 3, 0);
  EXPECT_EQ(gLiveRows, 5);
  window->Send(MSG_CLEAR_ITEMS, 41, 0, 0);
  EXPECT_EQ(gLiveRows, 0);
  Fill(list, 2);
  EXPECT_EQ(gLiveRows, 2);
  window->RemoveControl(list);  // the destructor releases the rows still shown
  EXPECT_EQ(gLiveRows, 0);
}

TEST_F(ListControlsTest, DropDownOpensCapturesAndReportsTheChoiceAsTheList) {
  ListBox* box = AddList(42, 4, 0, 0, 1);
  Fill(box, 6, 70);
  UpdateScreen(1, 1);
  EXPECT_EQ(box->dropButtonX, 200);
  ASSERT_NE(box->dropButton, nullptr);
  EXPECT_EQ(static_cast<i16>(box->dropButton->rec.x), 20 + 200);
  // A press on the box opens it.
  Route(MSG_LBUTTONDOWN, 100 + 20 + 50, 50 + 40 + 10);
  ASSERT_NE(box->dropList, nullptr);
  EXPECT_EQ(box->dropOpen, 1);
  EXPECT_EQ(gCaptureControl, box->dropList);
  int frames = 0;
  // Counts the pictures that belong to the box: one for each of the four visible rows and two
  // more.
  for (Control* c = window->firstControl; c; c = c->next) frames += c->rec.type == CTRL_PICTURE && c->parent == box;
  EXPECT_EQ(frames, 4 + 2);
  ListBox* drop = box->dropList;
  EXPECT_EQ(drop->visibleRows, 4);
  EXPECT_EQ(drop->itemCount, 6);
  EXPECT_EQ(drop->selection, 0);
  EXPECT_EQ(drop->rowsTop, 4);
  EXPECT_EQ(drop->rowHeight, 20);
  UpdateScreen(1, 0);
  // Hover over the third row, release there.
  const i32 dropTop = 50 + drop->rec.y;
  Route(MSG_MOUSEMOVE, 100 + 30, dropTop + 4 + 2 * 20 + 5);
  EXPECT_EQ(drop->selection, 2);
  // The choice is reported in the box's name, with its id and source, since the opened list is
  // gone by then. The value is 70 + 2 = 72.
  InputEvent chosen = Route(MSG_LBUTTONUP, 100 + 30, dropTop + 4 + 2 * 20 + 5);
  EXPECT_EQ(chosen.type, MSG_COMMAND);
  EXPECT_EQ(chosen.id, 42);
  EXPECT_EQ(chosen.b, 72);
  EXPECT_EQ(chosen.source, box);
  EXPECT_EQ(box->selection, 2);
  EXPECT_EQ(box->dropList, nullptr);
  EXPECT_EQ(gCaptureControl, nullptr);
  frames = 0;
  // The drop button is also a child of the box and stays, so buttons are left out of the count.
  for (Control* c = window->firstControl; c; c = c->next) frames += c->parent == box && c->rec.type != CTRL_BUTTON;
  EXPECT_EQ(frames, 0);
  UpdateScreen(1, 1);
  // The drop button's click opens it again, quietly; the list goes with its window.
  InputEvent click{};
  click.type = MSG_CLICK;
  click.id = box->dropButtonId;
  click.source = box->dropButton;
  gHeard.clear();
  EXPECT_EQ(DispatchGuiMessage(&click), 0);
  EXPECT_NE(box->dropList, nullptr);
  EXPECT_EQ(box->dropList->selection, 2);
  EXPECT_TRUE(gHeard.empty());
}

std::vector<std::vector<i32>> gHoverStates;
// Keeps every argument in order, so in the checks index 1 is already, 5 the row and 6 the half.
void OnHoverState(i32 id, i32 already, i32 state, i32 x, i32 y, i32 row, i32 half) {
  gHoverStates.push_back({id, already, state, x, y, row, half});
}
std::vector<i32> gHelpRows;
// Packs control and row into one number: row 3 of list 44 gives 44003, and -1 for no item gives
// 43999.
int OnInfoPopup(i32, i32, i32 id, i32 c) {
  gHelpRows.push_back(id * 1000 + c);
  return 1;
}

TEST_F(ListControlsTest, HoverStateAndHelpKnowTheRow) {
  ListBox* list = AddList(44, 7);
  Fill(list, 4);
  gHoverStates.clear();
  gHelpRows.clear();
  window->Send(MSG_SET_HOVERSTATE_CALLBACK, 44, reinterpret_cast<intptr_t>(OnHoverState), 0);
  // Takes back the 5 that RowY() adds. Of the row's 22 pixels, offset 15 is in the lower half,
  // reported as 1, and offset 4 in the upper half, reported as 0.
  const i32 rowTop = RowY(list, 2) - 5;  // row 2 spans 22 pixels from here
  Route(MSG_MOUSEMOVE, RowX(list), rowTop + 15);
  Route(MSG_MOUSEMOVE, RowX(list) + 3, rowTop + 16);  // same row and half: not reported again
  Route(MSG_MOUSEMOVE, RowX(list), rowTop + 4);
  ASSERT_EQ(gHoverStates.size(), 2u);
  EXPECT_EQ(gHoverStates[0][0], 44);
  EXPECT_EQ(gHoverStates[0][1], 0);
  EXPECT_EQ(gHoverStates[0][5], 2);
  EXPECT_EQ(gHoverStates[0][6], 1);
  EXPECT_EQ(gHoverStates[1][1], 1);
  EXPECT_EQ(gHoverStates[1][5], 2);
  EXPECT_EQ(gHoverStates[1][6], 0);
  // The hook is global, so it is taken out again after the two presses or later tests would still
  // call it.
  gGuiHooks.showInfoPopup = OnInfoPopup;
  Route(MSG_RBUTTONDOWN, RowX(list), RowY(list, 3));
  Route(MSG_RBUTTONDOWN, RowX(list), RowY(list, 6));  // a row without an item
  gGuiHooks.showInfoPopup = nullptr;
  EXPECT_EQ(gHelpRows, std::vector<i32>({44003, 44000 - 1}));
}

TEST_F(ListControlsTest, ListWithoutBankDrawsNothingAndKeepsItsSize) {
  ListBoxLayout r{};
  r.head.id = 43;
  r.head.x = 10;
  r.head.y = 10;
  r.head.width = 120;
  r.head.height = 90;
  r.visibleRows = 3;
  r.rowHeight = 0;  // a zero pitch is not divided by
  // No image bank is named and rowGap is zero as well, so the row pitch is zero. Drawing, ItemAt()
  // and the press and drag at the end all have to cope with that.
  ListBox* list = new ListBox(r, ControlTexts{});
  window->AddControl(list);
  Fill(list, 5);
  UpdateScreen(1, 1);
  // Compared with the hash after a forced redraw of the list alone: equal hashes mean the list
  // left no pixel changed.
  const u64 before = HashScreen();
  list->Invalidate();
  UpdateScreen(1, 0);
  EXPECT_EQ(HashScreen(), before);
  EXPECT_EQ(list->rec.width, 120);
  EXPECT_EQ(list->ItemAt(5, 5), -1);
  Route(MSG_LBUTTONDOWN, 100 + 15, 50 + 15);
  Route(MSG_MOUSEMOVE, 100 + 15, 50 + 30, 0, INPUT_LEFT_BUTTON);
}

}  // namespace
