// Scripted edits: keys from the fake platform run the edit loop to its end.
#include <deque>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/image_draw.h"
#include "engine/input_queue.h"
#include "engine/text_layout.h"
#include "engine/tarn/tarn_x11.h"
#include "gui/edit_field.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

using guitest::GuiTest;

// Keys wait here and reach the platform a few at a time whenever the input
// queue has been emptied (the edit loop repaints after every key, and
// repaints run the idle hook), so that long scripts fit the input queue.
std::deque<SDL_Event> script;
// Tick of the fake clock at which Feed presses Enter once; zero means that no such press is
// waiting.
u32 gPressEnterAfter = 0;

// Runs as the idle hook, so the edit loop itself calls it while it waits. A timed Enter goes
// straight to the platform, ahead of whatever the script still holds.
void Feed() {
  FakePlatform* p = FakePlatform::current;
  if (gPressEnterAfter && p->now >= gPressEnterAfter) {
    p->PushKey(true, SDLK_RETURN, 13);
    gPressEnterAfter = 0;
  }
  // Both stores must be empty: the events the platform has not handed over yet and the messages
  // already pumped into the input queue. Testing one alone would let batches pile up.
  if (!p->events.empty() || PeekEvent().type != MSG_NONE) return;
  for (int i = 0; i < 8 && !script.empty(); ++i) {
    p->Push(script.front());
    script.pop_front();
  }
}

class EditFieldTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    script.clear();
    gPressEnterAfter = 0;
    gIdleHook = Feed;
    window = new Window();
    window->rec.width = window->rec.currentWidth = 500;
    window->rec.height = window->rec.currentHeight = 300;
    ShowWindow(window, 1, 1, 0);
  }
  void TearDown() override {
    // With the hook gone first, clearing the queue and closing the window cannot feed more of the
    // script. The window must be closed before it is deleted.
    gIdleHook = nullptr;
    ClearEvents();
    CloseWindow(window);
    delete window;
    GuiTest::TearDown();
  }

  // The new field goes into the window at once with id 106 and covers x 10 to 338 and, at the
  // default height, y 10 to 34. With keep 1 the typing goes on at the end of the start text; with
  // keep 0 it replaces that text.
  EditField* Add(const char* text, i32 maxLength, i32 keep = 1, i32 fileNames = 0, u32 style = 0, i16 height = 25) {
    EditFieldLayout r{};
    r.head.id = 106;
    r.head.x = 10;
    r.head.y = 10;
    r.head.width = 329;
    r.head.height = height;
    r.head.fontNumber = 2;
    r.head.style = style;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    r.editable = 1;
    r.keepText = keep;
    r.maxLength = maxLength;
    r.fileNameFilter = fileNames;
    EditField* f = new EditField(r, ControlTexts{}, text);
    window->AddControl(f);
    return f;
  }

  // PushKey builds the SDL event at the back of the platform's queue; moving it into the script
  // leaves that queue as it was.
  void Push(bool down, SDLKey sym, Uint16 ch = 0) {
    platform.PushKey(down, sym, ch);
    script.push_back(platform.events.back());
    platform.events.pop_back();
  }
  // Newline and tab are mapped to their key symbols, and Enter carries character 13. Other
  // characters serve as their own symbol, since SDL numbers its plain keys by ASCII: '\b' is 8,
  // the same as SDLK_BACKSPACE.
  void Type(const std::string& keys) {
    for (char c : keys) {
      SDLKey sym = c == '\n' ? SDLK_RETURN : c == '\t' ? SDLK_TAB : static_cast<SDLKey>(c);
      Push(true, sym, static_cast<Uint16>(c == '\n' ? 13 : c));
      Push(false, sym);
    }
  }
  void Key(SDLKey sym, Uint16 ch = 0) {
    Push(true, sym, ch);
    Push(false, sym);
  }
  void Ctrl(char c) {
    Push(true, SDLK_LCTRL);
    Push(true, static_cast<SDLKey>(c), static_cast<Uint16>(c - 'a' + 1));
    Push(false, static_cast<SDLKey>(c));
    Push(false, SDLK_LCTRL);
  }

  Window* window = nullptr;
};

TEST_F(EditFieldTest, TypingKeepsToTheFiltersAndTheMaximumLength) {
  // The slash is refused only with the file name filter on; '[' is refused with and without it. In
  // the last row two backspaces cut "old" to "o" before "n" makes "on".
  struct Case {
    const char* start;
    i32 maxLength, fileNames;
    const char* typed;
    const char* result;
  } cases[] = {
      {"", 5, 0, "abcdefg\n", "abcde"},
      {"", 20, 1, "a/b\n", "ab"},
      {"", 20, 0, "a/b\n", "a/b"},
      {"", 20, 0, "x[y]{z}|\n", "xyz"},
      {"", 20, 1, "q[r\n", "qr"},
      {"old", 20, 0, "\b\bn\n", "on"},
  };
  for (const Case& c : cases) {
    EditField* f = Add(c.start, c.maxLength, 1, c.fileNames);
    // The keys must be scripted before Activate, which returns only when the edit is over, here
    // through the Enter at the end of the string.
    Type(c.typed);
    InputEvent msg{};
    f->Activate(&msg);
    EXPECT_STREQ(f->text, c.result) << c.typed;
    EXPECT_EQ(msg.type, MSG_COMMAND);
    EXPECT_EQ(msg.id, 106);
    window->RemoveControl(f);
  }
}

TEST_F(EditFieldTest, APasteMustLeaveTheTextShorterThanTheMaximum) {
  EditField* f = Add("abcd", 5);
  // Four characters and three more would make 7 against a maximum of 5, and the paste is refused
  // as a whole: the text does not become "abcdx".
  tarn_setclipboard("xyz");
  Ctrl('v');
  Type("\n");
  f->EditLoop();
  EXPECT_STREQ(f->text, "abcd");

  EditField* g = Add("abc", 5);
  tarn_setclipboard("x");
  Ctrl('v');
  Type("\n");
  g->EditLoop();
  EXPECT_STREQ(g->text, "abcx");

  // Control characters and refused characters of the clipboard are left out.
  EditField* h = Add("", 20, 1, 1);
  // The slash goes because this field has the file name filter. The hex escape ends at '[' since
  // that is no hex digit.
  tarn_setclipboard("a\tb/c\x01[d");
  Ctrl('v');
  Type("\n");
  h->EditLoop();
  EXPECT_STREQ(h->text, "abcd");
}

TEST_F(EditFieldTest, EscRestoresCtrlUEmptiesAndCtrlKeysMoveTheCaret) {
  EditField* f = Add("old", 20, 0);
  Type("new");
  Key(SDLK_ESCAPE, 27);
  f->EditLoop();
  EXPECT_STREQ(f->text, "old");

  EditField* g = Add("hello", 20);
  Key(SDLK_LEFT);
  Key(SDLK_LEFT);
  Ctrl('u');
  Type("\n");
  g->EditLoop();
  EXPECT_STREQ(g->text, "");

  EditField* h = Add("bcd", 20);
  // The text goes from "bcd" to "abcd" at the start, then to "abcde" at the end, and Home with
  // Delete takes the "a" off again.
  Ctrl('a');
  Type("a");
  Ctrl('e');
  Type("e");
  Key(SDLK_HOME);
  Key(SDLK_DELETE, 127);
  Type("\n");
  h->EditLoop();
  EXPECT_STREQ(h->text, "bcde");
}

TEST_F(EditFieldTest, APressOutsideTheFieldEndsTheEditAsEnterAndWaitsForItsTurn) {
  // The third press hits the field's last pixel, 10 + 329 - 1 = 338 and 10 + 25 - 1 = 34, and the
  // fourth its first; (20, 36) lies two rows below the field.
  struct Case {
    Uint8 button;
    Uint16 x, y;
    bool ends;  // outside the field (10, 10, 329 x 25)
  } cases[] = {
      {SDL_BUTTON_LEFT, 400, 200, true},
      {SDL_BUTTON_RIGHT, 20, 36, true},
      {SDL_BUTTON_LEFT, 338, 34, false},
      {SDL_BUTTON_RIGHT, 10, 10, false},
  };
  for (const Case& c : cases) {
    EditField* f = Add("old", 20, 0);
    Type("trial");
    platform.PushMouseButton(true, c.button, c.x, c.y);
    platform.PushMouseButton(false, c.button, c.x, c.y);
    for (int i = 0; i < 2; ++i) {
      script.push_back(platform.events.front());
      platform.events.pop_front();
    }
    if (!c.ends) Type("s\n");
    InputEvent msg{};
    f->Activate(&msg);
    EXPECT_STREQ(f->text, c.ends ? "trial" : "trials") << c.x << "," << c.y;
    EXPECT_EQ(msg.type, MSG_COMMAND);
    EXPECT_EQ(msg.id, 106);
    if (c.ends) {
      // The press is the next message, its release behind it.
      PumpInput();
      InputEvent press = GetEvent();
      EXPECT_EQ(press.type, c.button == SDL_BUTTON_LEFT ? MSG_LBUTTONDOWN : MSG_RBUTTONDOWN);
      EXPECT_EQ(press.x, c.x);
      EXPECT_EQ(press.y, c.y);
      EXPECT_EQ(GetEvent().type, c.button == SDL_BUTTON_LEFT ? MSG_LBUTTONUP : MSG_RBUTTONUP);
    }
    ClearEvents();
    window->RemoveControl(f);
  }
}

// Closing the window while a game asks before it quits: the typing ends as
// Enter ends it, and the close's request is the next message, so that the
// field's owner has the text before the question comes.
TEST_F(EditFieldTest, TheWindowsCloseEndsTheEditAsEnterAndComesNext) {
  const InputHooks hooks = gInputHooks;
  gInputHooks.asksBeforeQuit = [] { return 1; };
  EditField* f = Add("old", 20, 0);
  Type("trial");
  SDL_Event close{};
  close.type = SDL_QUIT;
  script.push_back(close);
  // These keys wait behind the close and must not reach the text. The script's 15 events are fed
  // as 8 and 7, so they arrive in the same batch as the close.
  Type("s\n");
  InputEvent msg{};
  f->Activate(&msg);
  EXPECT_STREQ(f->text, "trial");
  EXPECT_EQ(msg.type, MSG_COMMAND);
  EXPECT_EQ(msg.id, 106);
  const InputEvent next = GetEvent();
  EXPECT_EQ(next.type, MSG_SYSTEM);
  EXPECT_EQ(next.a, SYSTEM_QUIT_REQUEST);
  gInputHooks = hooks;
  script.clear();
  ClearEvents();
  window->RemoveControl(f);
}

TEST_F(EditFieldTest, TabBreaksTheLineUnlessItActsAsEnter) {
  EditField* f = Add("", 20, 1, 0, 0, 120);
  EXPECT_GT(f->visibleLines, 2);
  Type("a\tb\n");
  f->EditLoop();
  EXPECT_STREQ(f->text, "a\nb");

  EditField* g = Add("", 20, 1, 0, EDIT_STYLE_TAB_ENDS, 120);
  Type("a\t");
  g->EditLoop();
  EXPECT_STREQ(g->text, "a");
}

TEST_F(EditFieldTest, ALineThatNoLongerFitsRefusesTheCharacter) {
  // With a maximum of 1999, the 200 characters are stopped by the width of the single line. Their
  // number depends on the font, so the test only sets bounds.
  EditField* f = Add("", 1999, 1, 0, 0, 12);
  EXPECT_EQ(f->visibleLines, 1);
  Type(std::string(200, 'w') + "\n");
  f->EditLoop();
  size_t kept = strlen(f->text);
  EXPECT_GT(kept, 5u);
  EXPECT_LT(kept, 200u);
}

TEST_F(EditFieldTest, TheModalTimeoutEndsAnUntouchedEditAndOneKeyCancelsIt) {
  EditField* f = Add("start", 20, 1, 0, CTRL_STYLE_MODAL_TIMEOUT);
  u32 begin = platform.now;
  f->EditLoop();
  EXPECT_STREQ(f->text, "start");
  EXPECT_GE(platform.now - begin, 4000u);
  EXPECT_LT(platform.now - begin, 4100u);

  // One key: the edit goes on past 4000 ms until Enter.
  EditField* g = Add("", 20, 1, 0, CTRL_STYLE_MODAL_TIMEOUT);
  Type("k");
  begin = platform.now;
  // Enter comes by the clock, 2000 ms after the timeout would have struck. An edit that still
  // timed out would return too early for the check of 6000.
  gPressEnterAfter = begin + 6000;
  g->EditLoop();
  EXPECT_STREQ(g->text, "k");
  EXPECT_GE(platform.now - begin, 6000u);
}

TEST_F(EditFieldTest, LongTextsAreCutAndTheMaximumIsBounded) {
  std::string huge(5000, 'z');
  EditField* f = Add(huge.c_str(), 100000);
  EXPECT_EQ(f->maxLength, 1999);
  f->rec.height = 2000;  // room for every line
  // The field was attached with its old height, so OnAttach runs again to take up the new one
  // before the edit.
  f->OnAttach();
  Type("\n");
  f->EditLoop();
  EXPECT_EQ(strlen(f->text), 1999u);

  // The message requests: the text comes back, a new one replaces it.
  window->Send(MSG_SET_CAPTION, 106, reinterpret_cast<intptr_t>("fresh"), 0);
  InputEvent get{};
  get.type = MSG_GET_TEXT;
  get.id = 106;
  EXPECT_EQ(window->Route(&get), 0);
  EXPECT_STREQ(reinterpret_cast<const char*>(get.a), "fresh");
  window->Send(MSG_SET_CAPTION, 106, 0, 0);
  EXPECT_STREQ(f->text, "");
}

TEST_F(EditFieldTest, TheBoxAndTheTextOfAFieldPlacedAtTheTopBothStandAtTheTop) {
  // Shade table 0 turns every pixel into one marker colour.
  std::vector<u16> marker(65536, 0x1234);
  void* tables[4] = {marker.data(), nullptr, nullptr, nullptr};
  void** savedTables = gShadeTables;
  gShadeTables = tables;
  EditField* f = Add("Hi", 20, 1, 0, EDIT_STYLE_BOX, 100);
  f->rec.textStyle2 = 2;  // DrawText: top
  UpdateScreen(1, 1);
  auto pixel = [](int x, int y) { return static_cast<u16*>(gScreen.pixels)[y * gScreen.width + x]; };
  int x, y, w, h;
  AlignTextBox(f->font, "Hi", 0, TEXT_BOX_TOP, 10, 10, 329, 100, &x, &y, &w, &h);
  EXPECT_EQ(y, 10);
  EXPECT_EQ(pixel(x - 4, 10), 0x1234);          // the box stands at the field's top, left of the text
  EXPECT_NE(pixel(x - 4, 10 + h + 10), 0x1234);  // and ends below the text, not at the field's bottom
  EXPECT_NE(pixel(x - 12, 10), 0x1234);         // 8 pixels left of the text at most
  // Put back while marker and tables still exist: both are locals, and a later repaint through the
  // global would read memory that is gone.
  gShadeTables = savedTables;
}

TEST_F(EditFieldTest, AShowingFieldHasNoBoxWhileEmptyAndAnEditableOneAlwaysHas) {
  std::vector<u16> marker(65536, 0x1234);
  void* tables[4] = {marker.data(), nullptr, nullptr, nullptr};
  void** savedTables = gShadeTables;
  gShadeTables = tables;
  auto pixel = [](int x, int y) { return static_cast<u16*>(gScreen.pixels)[y * gScreen.width + x]; };
  struct Case {
    const char* text;
    i32 editable;
    bool box;
  };
  const Case cases[] = {{"", 0, false}, {"Hi", 0, true}, {"", 1, true}};
  for (const Case& c : cases) {
    EditField* f = Add(c.text, 20, 1, 0, EDIT_STYLE_BOX, 100);
    f->editable = c.editable;
    f->rec.textStyle2 = 2;  // DrawText: top
    UpdateScreen(1, 1);
    int x, y, w, h;
    AlignTextBox(f->font, c.text, 0, TEXT_BOX_TOP, 10, 10, 329, 100, &x, &y, &w, &h);
    EXPECT_EQ(pixel(x - 2, 10) == 0x1234, c.box) << "'" << c.text << "' editable " << c.editable;
    window->RemoveControl(f);
    // Repainting without the field is there so that the box of "Hi" cannot pass for the box of the
    // empty editable field after it.
    UpdateScreen(1, 1);
  }
  gShadeTables = savedTables;
}

}  // namespace
