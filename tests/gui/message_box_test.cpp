// The message box: its arithmetic worked out by hand on 1024 x 768, and real
// boxes run by scripted input on the fake clock.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <deque>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/input_queue.h"
#include "engine/preferences.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "gui/edit_field.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

using guitest::GuiTest;

// Input that reaches the platform only once the queue is empty (the modal
// loop and a held button run the idle hook on every pass); an Esc once the
// clock passes a time.
std::deque<SDL_Event> script;
u32 gEscAfter = 0;

void Feed() {
  FakePlatform* p = FakePlatform::current;
  if (gEscAfter && p->now >= gEscAfter) {
    p->PushKey(true, SDLK_ESCAPE, 27);
    p->PushKey(false, SDLK_ESCAPE, 0);
    gEscAfter = 0;
  }
  if (p->events.empty() && PeekEvent().type == MSG_NONE && !script.empty()) {
    p->Push(script.front());
    script.pop_front();
  }
  PumpInput();  // as the game's idle pump does
}

// A long text of numbered lines.
std::string Lines(int n) {
  std::string s;
  for (int i = 0; i < n; ++i) s += "Line " + std::to_string(i) + " of the message\n";
  return s;
}

class MessageBoxTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    ResetPreferences();
    script.clear();
    gEscAfter = 0;
    gIdleHook = Feed;
    font = AcquireFont(2);
  }
  void TearDown() override {
    gIdleHook = nullptr;
    ReleaseResource(font);
    ClearEvents();
    GuiTest::TearDown();
  }
  void Key(SDLKey sym, Uint16 ch) {
    platform.PushKey(true, sym, ch);
    script.push_back(platform.events.back());
    platform.PushKey(false, sym, 0);
    script.push_back(platform.events.back());
    platform.events.clear();
  }
  void Click(bool right, int x, int y) {
    Uint8 b = right ? SDL_BUTTON_RIGHT : SDL_BUTTON_LEFT;
    platform.PushMouseButton(true, b, static_cast<Uint16>(x), static_cast<Uint16>(y));
    script.push_back(platform.events.back());
    platform.PushMouseButton(false, b, static_cast<Uint16>(x), static_cast<Uint16>(y));
    script.push_back(platform.events.back());
    platform.events.clear();
  }

  Font* font = nullptr;
};

TEST_F(MessageBoxTest, TheLayoutsMatchTheMetrics) {
  struct Row {
    const char* layout;
    const char* bank;
    i32 width, baseA, baseB, stripHeight, textLeft, textTop, textWidth, textHeight;
  };
  for (Row r : {Row{"eagled.win", "eagled.imb", 489, 137, 244, 46, 79, 120, 379, 226},
                Row{"helpd.win", "helpd.imb", 355, 161, 132, 58, 85, 101, 246, 127}}) {
    Window w(0, 0, r.layout);
    EXPECT_EQ(w.rec.width, r.width) << r.layout;
    EXPECT_EQ(w.rec.height, r.baseA + r.baseB) << r.layout;
    for (i32 id : {101, 102, 103, 104, 109, 110, 117, 118, 119, 133, 134}) {
      EXPECT_NE(w.FindControl(id), nullptr) << r.layout << " has no control " << id;
    }
    Control* text = w.FindControl(MB_TEXT_CONTROL);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(text->rec.type, CTRL_EDITFIELD);
    EXPECT_EQ(text->rec.x, r.textLeft);
    EXPECT_EQ(text->rec.y, r.textTop);
    EXPECT_EQ(text->rec.width, r.textWidth);
    EXPECT_EQ(text->rec.height, r.textHeight);
    for (i32 id : {102, 103, 104, 109, 110, 117, 118, 119, 133, 134}) {
      EXPECT_EQ(w.FindControl(id)->rec.group, MB_LOWER_GROUP) << r.layout << " control " << id;
    }
    // The extension strip is as wide as the box and one strip high.
    ImageBank* bank = AcquireImageBank(r.bank);
    ImageBox box;
    GetImageBounds(&box, bank->GetEntry(1), 0);
    EXPECT_EQ(box.width, r.width);
    EXPECT_EQ(box.height, r.stripHeight);
    ReleaseResource(bank);
    w.DestroyControls(0);
  }
}

TEST_F(MessageBoxTest, AnEmptyTextHasNoStripsAndIsCentredFortyPixelsUp) {
  // Height: 0 - (G + I - H - J) = -(137 + 268 - 120 - 226) = -59: no strips;
  // box 137 + 244 = 381 high; x = (1024 - 489) / 2 - 24 = 243;
  // y = (768 - 381) / 2 - 0 = 193, above 50 so 40 up: 153.
  MessageBoxPlan plan = PlanMessageBox(font, "", 1, -1, -1, 0, -1, 0);
  EXPECT_EQ(plan.strips, 0);
  EXPECT_EQ(plan.boxHeight, 381);
  EXPECT_EQ(plan.x, 243);
  EXPECT_EQ(plan.y, 153);
  // y 60 opens at 20, y 50 stays.
  EXPECT_EQ(PlanMessageBox(font, "", 1, 10, 60, 0, -1, 0).y, 20);
  EXPECT_EQ(PlanMessageBox(font, "", 1, 10, 50, 0, -1, 0).y, 50);
  // Near (500, 400): the first tries keep 100 pixels from the edges and fail;
  // try 5 (right-above) gives (505, 14); then x - 24 and y - N (0).
  MessageBoxPlan near = PlanMessageBox(font, "", 1, 500, 400, 0, -1, 1);
  EXPECT_EQ(near.x, 481);
  EXPECT_EQ(near.y, 14);
}

TEST_F(MessageBoxTest, TextHeightGrowsTheBoxByWholeStrips) {
  // One strip per 46 pixels of text beyond the 59 the base box holds.
  std::string text = Lines(8);
  i32 h = MeasureTextHeight(font, text.c_str(), 379, nullptr);
  MessageBoxPlan plan = PlanMessageBox(font, text.c_str(), 1, -1, -1, 0, -1, 0);
  i32 height = h - 59;
  EXPECT_EQ(plan.strips, height > 0 ? height / 46 + 1 : 0);
  EXPECT_EQ(plan.boxHeight, 381 + 46 * plan.strips);
  EXPECT_EQ(plan.twoPages, 0);
  // An edit field adds 39 pixels.
  MessageBoxPlan edit = PlanMessageBox(font, text.c_str(), 1, -1, -1, 20, -1, 0);
  i32 editHeight = h - 59 + 39;
  EXPECT_EQ(edit.strips, editHeight > 0 ? editHeight / 46 + 1 : 0);
}

TEST_F(MessageBoxTest, ANoticeIsAsTallAsItsLinesNeed) {
  // One line fits the base box; five lines add the strips their height
  // beyond the base box's 59 pixels needs, so the two boxes differ by them.
  struct Case {
    int lines;
    i32 height, strips, boxHeight;
  } cases[] = {{1, 0, 0, 0}, {5, 0, 0, 0}};
  for (Case& c : cases) {
    std::string text = Lines(c.lines);
    text.pop_back();  // no break after the last line
    c.height = MeasureTextHeight(font, text.c_str(), 379, nullptr);
    MessageBoxPlan plan = PlanMessageBox(font, text.c_str(), 1, -1, -1, 0, -1, 0);
    c.strips = plan.strips;
    c.boxHeight = plan.boxHeight;
    const i32 beyond = c.height - 59;
    EXPECT_EQ(plan.strips, beyond > 0 ? beyond / 46 + 1 : 0) << c.lines << " lines";
    EXPECT_EQ(plan.boxHeight, 381 + 46 * plan.strips) << c.lines << " lines";
  }
  EXPECT_LT(cases[0].height, cases[1].height);
  EXPECT_EQ(cases[0].strips, 0);
  EXPECT_EQ(cases[1].boxHeight - cases[0].boxHeight, 46 * (cases[1].strips - cases[0].strips));
}

TEST_F(MessageBoxTest, NineStripsBecomeEightAndTwoPagesUnlessRoomIsKept) {
  std::string text = Lines(60);
  MessageBoxPlan plan = PlanMessageBox(font, text.c_str(), 1, -1, -1, 0, -1, 0);
  EXPECT_EQ(plan.strips, 8);
  EXPECT_EQ(plan.twoPages, 1);
  EXPECT_EQ(plan.boxHeight, 381 + 8 * 46);
  EXPECT_EQ(text[static_cast<size_t>(plan.splitAt)], '\n');
  MessageBoxPlan kept = PlanMessageBox(font, text.c_str(), 1, -1, -1, 0, 10, 0);
  EXPECT_EQ(kept.strips, 8);
  EXPECT_EQ(kept.twoPages, 0);

  EXPECT_EQ(FindPageBreak("aaa\nb\nccc"), 3);  // 3 and 5 lie 1 from the middle (4): the earlier
  EXPECT_EQ(FindPageBreak("\nabcdef"), -1);    // a break at the start does not count
  EXPECT_EQ(FindPageBreak("abcdef"), -1);
}

Window* gSeen = nullptr;
i32 gSeenX, gSeenY, gSeenW, gSeenH, gPageButton, gCalls;
std::string gTextShown;

int EndAtOnce(Window* window, InputEvent* msg) {
  if (!gSeen) {
    gSeen = window;
    gSeenX = window->rec.x;
    gSeenY = window->rec.y;
    gSeenW = window->rec.width;
    gSeenH = window->rec.height;
    Control* pageOn = window->FindControl(MB_PAGE_ON);
    gPageButton = pageOn && (pageOn->flags & CTRLF_SHOWN);
    gTextShown = static_cast<EditField*>(window->FindControl(MB_TEXT_CONTROL))->text;
  }
  msg->type = MSG_END_MODAL;
  msg->id = 77;
  return 1;
}

TEST_F(MessageBoxTest, TheBuiltWindowFollowsThePlanAndTwoPagesShowThePageButton) {
  gSeen = nullptr;
  EXPECT_EQ(MessageBox("", 1, -1, -1, nullptr, 0, -1, nullptr, EndAtOnce, 0, 0), 77);
  EXPECT_EQ(gSeenX, 243);
  EXPECT_EQ(gSeenY, 153);
  EXPECT_EQ(gSeenW, 489);
  EXPECT_EQ(gSeenH, 381);
  EXPECT_EQ(gPageButton, 0);
  EXPECT_EQ(gWindowList, nullptr);  // closed again

  std::string text = Lines(60);
  gSeen = nullptr;
  MessageBox(text.c_str(), 1, -1, -1, nullptr, 0, -1, nullptr, EndAtOnce, 0, 0);
  EXPECT_EQ(gSeenH, 381 + 8 * 46);
  EXPECT_EQ(gPageButton, 1);
  EXPECT_LT(gTextShown.size(), text.size());
  EXPECT_EQ(text.compare(0, gTextShown.size(), gTextShown), 0);
}

TEST_F(MessageBoxTest, AskYesNoIsTrueUnlessTheSecondButtonEndedIt) {
  Key(SDLK_RETURN, 13);
  EXPECT_TRUE(AskYesNo("Go on?", 3, nullptr, 0, 0));  // Enter is 102
  Key(SDLK_ESCAPE, 27);
  EXPECT_FALSE(AskYesNo("Go on?", 3, nullptr, 0, 0));  // Esc is 103
  Key(static_cast<SDLKey>('n'), 'n');
  EXPECT_FALSE(AskYesNo("Go on?", 3, nullptr, 0, 0));
  Key(SDLK_RETURN, 13);
  EXPECT_EQ(MessageBox("Note", 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0), 104);

  // A timeout counts as yes, with timed boxes on.
  gPreferences->timedBoxes = 1;
  u32 start = platform.now;
  EXPECT_TRUE(AskYesNo("Go on?", 3, nullptr, 0, 1000));
  EXPECT_GE(platform.now - start, 1000u);
  // In single play without the option the timeout has no effect.
  gPreferences->timedBoxes = 0;
  start = platform.now;
  gEscAfter = start + 3000;
  EXPECT_FALSE(AskYesNo("Go on?", 3, nullptr, 0, 1000));
  EXPECT_GE(platform.now - start, 3000u);
}

TEST_F(MessageBoxTest, AButtonClickEndsTheBoxAndACallbackCanKeepItOpen) {
  // Button 104 of the centred empty box: group 108 at (190, 320) in the window.
  Click(false, 243 + 200, 153 + 330);
  EXPECT_EQ(MessageBox("", 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0), 104);

  gCalls = 0;
  auto keepFirst = [](Window*, InputEvent* msg) -> int {
    if (msg->type == MSG_CLICK && msg->id == MB_BUTTON_FIRST) return ++gCalls == 1 ? 0 : 1;
    return 1;
  };
  Key(SDLK_RETURN, 13);
  Key(SDLK_RETURN, 13);
  EXPECT_EQ(MessageBox("Sure?", 2, -1, -1, nullptr, 0, -1, nullptr, keepFirst, 0, 0), 102);
  EXPECT_EQ(gCalls, 2);
}

TEST_F(MessageBoxTest, TheHelpBoxHasNoButtonsAndClosesOnTheRightRelease) {
  gSeen = nullptr;
  auto look = [](Window* window, InputEvent*) -> int {
    if (!gSeen) {
      gSeen = window;
      gCalls = 0;
      for (i32 id : {102, 103, 104}) gCalls += (window->FindControl(id)->flags & CTRLF_SHOWN) != 0;
    }
    return 0;
  };
  Click(true, 5, 5);
  EXPECT_EQ(MessageBox("Help", MB_STYLE_HELP, -1, -1, nullptr, 0, -1, nullptr, look, 0, 0), 0);
  EXPECT_NE(gSeen, nullptr);
  EXPECT_EQ(gCalls, 0);
}

TEST_F(MessageBoxTest, TheEditBoxReturnsTheTextWithinTheBuffer) {
  char buffer[6] = "ab";
  Key(static_cast<SDLKey>('c'), 'c');
  Key(static_cast<SDLKey>('d'), 'd');
  Key(static_cast<SDLKey>('e'), 'e');
  Key(static_cast<SDLKey>('f'), 'f');
  Key(SDLK_RETURN, 13);
  EXPECT_TRUE(AskYesNo("Name?", MB_STYLE_EDIT, buffer, 5, 0));
  EXPECT_STREQ(buffer, "abcde");

  // An unterminated buffer is read only up to its length.
  char raw[4] = {'x', 'y', 'z', 'w'};
  Key(SDLK_RETURN, 13);
  AskYesNo("Name?", MB_STYLE_EDIT, raw, 3, 0);
  EXPECT_EQ(std::string(raw, 3), "xyz");
  EXPECT_EQ(raw[3], 0);
}

// The lowest row the shown pictures of a box paint, each its frame's
// height below its top, and the box's own height.
i32 gPaintedBottom = 0, gBoxHeight = 0;
int LookAtPictures(Window* window, InputEvent* msg) {
  gPaintedBottom = 0;
  gBoxHeight = window->rec.height;
  for (Control* c = window->firstControl; c; c = c->next) {
    if (c->rec.type != CTRL_PICTURE || !(c->flags & CTRLF_SHOWN) || !c->bankName) continue;
    ImageBank* bank = AcquireImageBank(c->bankName);
    ImageBox box;
    GetImageBounds(&box, bank->GetEntry(static_cast<Picture*>(c)->frame), 0);
    gPaintedBottom = std::max(gPaintedBottom, c->rec.y + box.y + box.height);
    ReleaseResource(bank);
  }
  msg->type = MSG_END_MODAL;
  msg->id = 77;
  return 1;
}

// A help box short enough to shrink ends under its shrunk lower part (row
// 161 + 59): nothing it shows paints lower, so no bare leather shows under
// its closed gilt line; one that does not shrink is closed at its height.
TEST_F(MessageBoxTest, AShrunkHelpBoxPaintsNothingBelowItsLowerPart) {
  const std::string tall = Lines(20);
  MessageBox("Help", MB_STYLE_HELP, -1, -1, nullptr, 0, -1, nullptr, LookAtPictures, 0, 0);
  EXPECT_EQ(PlanMessageBox(font, "Help", MB_STYLE_HELP, -1, -1, 0, -1, 0).shrunk, 1);
  EXPECT_EQ(gPaintedBottom, 161 + 59);
  const MessageBoxPlan plan = PlanMessageBox(font, tall.c_str(), MB_STYLE_HELP, -1, -1, 0, -1, 0);
  ASSERT_EQ(plan.shrunk, 0);
  MessageBox(tall.c_str(), MB_STYLE_HELP, -1, -1, nullptr, 0, -1, nullptr, LookAtPictures, 0, 0);
  EXPECT_EQ(gBoxHeight, 293 + plan.stripsHeight);
  EXPECT_EQ(gPaintedBottom, gBoxHeight);
}

std::string gOuterPage;
int OpenInnerThenTurnPage(Window* window, InputEvent* msg) {
  if (gCalls++ == 0) {
    FakePlatform::current->PushKey(true, SDLK_RETURN, 13);
    FakePlatform::current->PushKey(false, SDLK_RETURN, 0);
    MessageBox("inner", 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    msg->type = MSG_CLICK;
    msg->id = MB_PAGE_ON;
    return 1;
  }
  if (gCalls == 2) {
    gOuterPage = static_cast<EditField*>(window->FindControl(MB_TEXT_CONTROL))->text;
    msg->type = MSG_END_MODAL;
    msg->id = 5;
  }
  return 1;
}

TEST_F(MessageBoxTest, ABoxOpenedFromACallbackRestoresTheOuterPages) {
  std::string text = Lines(60);
  gCalls = 0;
  EXPECT_EQ(MessageBox(text.c_str(), 1, -1, -1, nullptr, 0, -1, nullptr, OpenInnerThenTurnPage, 0, 0), 5);
  MessageBoxPlan plan = PlanMessageBox(font, text.c_str(), 1, -1, -1, 0, -1, 0);
  EXPECT_EQ(gOuterPage, text.substr(static_cast<size_t>(plan.page2Start)));
}

TEST_F(MessageBoxTest, LongTextsAreCut) {
  std::string text(5000, 'a');
  gSeen = nullptr;
  MessageBox(text.c_str(), 1, -1, -1, nullptr, 0, -1, nullptr, EndAtOnce, 0, 0);
  EXPECT_EQ(gTextShown.size(), static_cast<size_t>(MB_TEXT_MAX));
}

}  // namespace
