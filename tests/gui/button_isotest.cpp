// Buttons driven through the input queue on the fake clock: the press and
// its tracking loop, hot keys, latching, captions and the layout key table,
// with the sounds heard through a spy on PlaySound.
#include <deque>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/input_queue.h"
#include "engine/sound.h"
#include "gui/button.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "gui_fixture.h"

namespace {

// Runs buttons in a shown window on scripted platform events and checks the messages that come
// out, the sounds, the flags and the pixels. Tests fill script through Scripter, RouteAll
// dispatches messages until it runs dry, and FeedOne hands over the events. FeedOne is also the
// idle hook, because a press is followed in a tracking loop that must receive its moves and
// release while RouteAll waits for it to return. The spy on PlaySound fills gSounds. Both lists
// outlive a test, so SetUp empties them.
std::vector<std::string> gSounds;
// Scripted input, handed to the platform one event at a time, when the input
// queue is empty, so that moves do not merge (screen updates run the idle hook too).
std::deque<SDL_Event> script;

void FeedOne() {
  // An event is handed over only when the platform and the input queue are both empty, so each one
  // is handled before the next arrives.
  if (!script.empty() && FakePlatform::current->events.empty() && PeekEvent().type == MSG_NONE) {
    FakePlatform::current->Push(script.front());
    script.pop_front();
  }
  // Pumped even when nothing was handed over, so events already waiting at the platform still
  // reach the input queue.
  PumpInput();
}

}  // namespace

// PlaySound(const SoundDesc*, int, int, int, u32) by its linker name.
extern "C" int __wrap__Z9PlaySoundPK9SoundDesciiij(const SoundDesc* sound, int, int, int, u32) {
  // A null sound is noted as an empty string, since building a std::string from a null pointer is
  // undefined. The wrapper's name encodes PlaySound's parameter types, so a change of signature
  // needs a new name here.
  gSounds.push_back(sound ? sound->name : "");
  return -1;
}

namespace {

using guitest::GuiTest;


class ButtonTest : public GuiTest {
 protected:
  void SetUp() override {
    GuiTest::SetUp();
    Start(0);
    // Cleared after Start, so that sounds played while starting up do not count.
    gSounds.clear();
    gIdleHook = FeedOne;
    script.clear();
    window = new Window();
    window->rec.width = window->rec.currentWidth = 400;
    window->rec.height = window->rec.currentHeight = 300;
    window->rec.originX = 100;
    window->rec.originY = 50;
    ShowWindow(window, 1, 1, 0);
  }
  void TearDown() override {
    // The hook goes first, so that closing the window cannot feed what is left of the script. The
    // window is then closed before it is deleted, and both happen before the base fixture is torn
    // down.
    gIdleHook = nullptr;
    CloseWindow(window);
    delete window;
    GuiTest::TearDown();
  }

  // A 110x36 button of "eagled.imb" at (20, 30) in the window, so at (120, 80) on the screen.
  Button* AddButton(i32 id, u8 latching = 0, u32 style = 0) {
    // Zeroed, so width and height stay 0 and the button takes its size from the image when it is
    // attached.
    ButtonLayout r{};
    r.head.id = static_cast<u16>(id);
    r.head.x = 20;
    r.head.y = 30;
    r.head.style = style;
    r.head.imageColour = IMAGE_COLOUR_NONE;
    // Two different frames, so that a pixel can tell the normal state from the pressed one.
    r.normalFrame = 2;
    r.pressedFrame = 3;
    r.latching = latching;
    ControlTexts texts;
    texts.bankName = "eagled.imb";
    Button* b = new Button(r, texts, "OK");
    window->AddControl(b);
    return b;
  }

  // Routes the scripted input; the messages that leave the windows unconsumed.
  std::vector<InputEvent> RouteAll() {
    std::vector<InputEvent> out;
    // At most 50 passes, so a stream of messages that never dries up fails a test instead of
    // hanging it.
    for (int guard = 0; guard < 50; ++guard) {
      FeedOne();
      InputEvent msg;
      GetGuiMessage(&msg);
      // An empty queue alone is not the end: events may still be waiting in the script.
      if (msg.type == MSG_NONE && script.empty()) break;
      // A nonzero result means that no window consumed the message.
      if (DispatchGuiMessage(&msg)) out.push_back(msg);
    }
    return out;
  }

  // Pushes into a scratch platform queue and moves the events to the script.
  struct Scripter {
    FakePlatform* p;
    void PushMouseButton(bool down, Uint8 b, Uint16 x, Uint16 y) { Take([&] { p->PushMouseButton(down, b, x, y); }); }
    void PushMotion(Uint16 x, Uint16 y, Uint8 buttons = 0) { Take([&] { p->PushMotion(x, y, buttons); }); }
    void PushKey(bool down, SDLKey sym, Uint16 unicode = 0) { Take([&] { p->PushKey(down, sym, unicode); }); }
    template <typename F>
    void Take(F push) {
      push();
      // Takes back the event just pushed, which leaves the platform queue as it was. This relies
      // on push adding exactly one event.
      script.push_back(p->events.back());
      p->events.pop_back();
    }
  };
  Scripter Script() { return Scripter{&platform}; }

  static int Count(const std::vector<InputEvent>& v, i32 type, i32 id) {
    int n = 0;
    for (const InputEvent& m : v) n += m.type == type && m.id == id;
    return n;
  }

  Window* window = nullptr;
};

TEST_F(ButtonTest, AClickThatLeavesAndComesBackGivesOneClickAndFourSounds) {
  Button* b = AddButton(104);
  EXPECT_EQ(static_cast<i16>(b->rec.width), 110);  // taken from the image when attached
  EXPECT_EQ(b->rec.height, 36);
  Script().PushMouseButton(true, SDL_BUTTON_LEFT, 130, 90);
  // The button covers x 120 to 229 and y 80 to 115, so this move leaves it and the next one comes
  // back.
  Script().PushMotion(400, 250, SDL_BUTTON(1));
  Script().PushMotion(140, 95, SDL_BUTTON(1));
  Script().PushMouseButton(false, SDL_BUTTON_LEFT, 140, 95);
  std::vector<InputEvent> out = RouteAll();
  EXPECT_EQ(Count(out, MSG_CLICK, 104), 1);
  EXPECT_EQ(Count(out, MSG_COMMAND, 104), 0);  // the press's command stays inside the tracking loop
  // One sound for each change, in order: press, leaving, coming back, release inside.
  EXPECT_EQ(gSounds, (std::vector<std::string>{"buttu61m.raw", "buttd61m.raw", "buttu61m.raw", "buttd61m.raw"}));
  EXPECT_FALSE(b->flags & CTRLF_PRESSED);
}

TEST_F(ButtonTest, AReleaseOutsideGivesNoClick) {
  AddButton(104);
  Script().PushMouseButton(true, SDL_BUTTON_LEFT, 130, 90);
  Script().PushMotion(400, 250, SDL_BUTTON(1));
  Script().PushMouseButton(false, SDL_BUTTON_LEFT, 400, 250);
  std::vector<InputEvent> out = RouteAll();
  EXPECT_EQ(Count(out, MSG_CLICK, 104), 0);
  // The press and the leaving are heard; the release outside adds no third sound.
  EXPECT_EQ(gSounds, (std::vector<std::string>{"buttu61m.raw", "buttd61m.raw"}));
}

TEST_F(ButtonTest, HotKeysCommandAtKeyDownAndClickAtKeyUpButNotWithCtrl) {
  AddButton(104);
  window->Send(MSG_ADD_HOTKEY, 104, 13, 0);
  Script().PushKey(true, SDLK_RETURN, 13);
  Script().PushKey(false, SDLK_RETURN, 13);
  std::vector<InputEvent> out = RouteAll();
  ASSERT_EQ(out.size(), 2u);
  EXPECT_EQ(out[0].type, MSG_COMMAND);
  EXPECT_EQ(out[0].id, 104);
  EXPECT_EQ(out[1].type, MSG_CLICK);
  EXPECT_EQ(out[1].id, 104);

  // Ctrl goes down before Return and comes up after it, so it is held for both the key down and
  // the key up.
  Script().PushKey(true, SDLK_LCTRL);
  Script().PushKey(true, SDLK_RETURN, 13);
  Script().PushKey(false, SDLK_RETURN, 13);
  Script().PushKey(false, SDLK_LCTRL);
  out = RouteAll();
  EXPECT_EQ(Count(out, MSG_COMMAND, 104) + Count(out, MSG_CLICK, 104), 0);
}

TEST_F(ButtonTest, AFifthHotKeyIsIgnored) {
  Button* b = AddButton(104);
  // There are four slots, so 'd' fills the last, index 3, and 'e' finds none free.
  for (int key : {'a', 'b', 'c', 'd', 'e'}) window->Send(MSG_ADD_HOTKEY, 104, key, 0);
  EXPECT_EQ(b->hotKeys[3], 'd');
  Script().PushKey(true, static_cast<SDLKey>('e'), 'e');
  std::vector<InputEvent> out = RouteAll();
  EXPECT_EQ(Count(out, MSG_COMMAND, 104), 0);
  Script().PushKey(true, static_cast<SDLKey>('d'), 'd');
  out = RouteAll();
  EXPECT_EQ(Count(out, MSG_COMMAND, 104), 1);
}

TEST_F(ButtonTest, ALatchingButtonTogglesItsHighlightAndDrawsThePressedFrame) {
  Button* b = AddButton(104, 1);
  for (int round = 0; round < 2; ++round) {
    Script().PushMouseButton(true, SDL_BUTTON_LEFT, 130, 90);
    Script().PushMouseButton(false, SDL_BUTTON_LEFT, 600, 600);  // the click comes wherever the pointer is
    std::vector<InputEvent> out = RouteAll();
    EXPECT_EQ(Count(out, MSG_CLICK, 104), 1);
    EXPECT_EQ(Count(out, MSG_COMMAND, 104), 0);
    // The first click turns the highlight on, the second turns it off again.
    EXPECT_EQ(static_cast<bool>(b->flags & CTRLF_HIGHLIGHT), round == 0);
  }
  // Highlighted, it draws the pressed frame (colour of frame 3, not frame 2).
  b->SetFlags(CTRLF_HIGHLIGHT, 0, 0);
  UpdateScreen(1, 1);
  // The pixel at x 125, y 100, which is 5 right of and 20 below the button's corner; a screen row
  // is 1024 pixels. It is copied now because the next update draws over it.
  u16 highlighted = static_cast<u16*>(gScreen.pixels)[100 * 1024 + 125];
  b->Unhighlight();
  UpdateScreen(1, 1);
  u16 normal = static_cast<u16*>(gScreen.pixels)[100 * 1024 + 125];
  EXPECT_NE(highlighted, normal);
  EXPECT_FALSE(b->flags & CTRLF_HIGHLIGHT);
}

TEST_F(ButtonTest, SilentAndNoClickStyles) {
  AddButton(104, 0, BUTTON_STYLE_SILENT);
  Script().PushMouseButton(true, SDL_BUTTON_LEFT, 130, 90);
  Script().PushMouseButton(false, SDL_BUTTON_LEFT, 130, 90);
  std::vector<InputEvent> out = RouteAll();
  EXPECT_EQ(Count(out, MSG_CLICK, 104), 1);
  EXPECT_TRUE(gSounds.empty());

  Button* dead = AddButton(105, 0, CTRL_STYLE_NO_CLICK);
  // Moves the button to x 300 on the screen, away from button 104 at the same layout position, so
  // the press at 310 can only meet this one.
  dead->rec.x = 200;
  window->Send(MSG_ADD_HOTKEY, 105, 'x', 0);
  Script().PushMouseButton(true, SDL_BUTTON_LEFT, 310, 90);
  Script().PushMouseButton(false, SDL_BUTTON_LEFT, 310, 90);
  Script().PushKey(true, static_cast<SDLKey>('x'), 'x');
  out = RouteAll();
  EXPECT_EQ(Count(out, MSG_CLICK, 105) + Count(out, MSG_COMMAND, 105), 0);
}

TEST_F(ButtonTest, ANullCaptionClearsItAndTheImageStillDraws) {
  Button* b = AddButton(104);
  window->Send(MSG_SET_CAPTION, 104, 0, 0);
  EXPECT_EQ(b->caption, nullptr);
  // Taken before the update, so a changed hash shows that something was drawn without the caption.
  u64 before = HashScreen();
  UpdateScreen(1, 1);
  EXPECT_NE(HashScreen(), before);
}

TEST_F(ButtonTest, LayoutKeyCodesTranslateAndUnknownCodesBecomeZero) {
  struct Row {
    i32 layout, key;
  };
  // Letters move up by 32 (65 to 97, 90 to 122) and codes 112 to 123 by 170 (112 to 282). 64 lies
  // just below the letters and gives 0.
  for (Row r : {Row{65, 97}, Row{90, 122}, Row{112, 282}, Row{123, 293}, Row{187, 61}, Row{189, 45}, Row{13, 13},
                Row{37, 276}, Row{46, 127}, Row{104, 264}, Row{200, 0}, Row{64, 0}, Row{0, 0}}) {
    LayoutEntry e;
    e.type = CTRL_BUTTON;
    ButtonLayout rec{};
    rec.head.type = CTRL_BUTTON;
    rec.hotKeys[2] = static_cast<i16>(r.layout);
    // The layout entry carries the record as raw bytes, so the structure is copied byte for byte.
    e.record.assign(reinterpret_cast<u8*>(&rec), reinterpret_cast<u8*>(&rec) + sizeof rec);
    Button* b = Button::LoadFromLayout(e);
    EXPECT_EQ(b->hotKeys[2], r.key) << "layout code " << r.layout;
    EXPECT_EQ(b->pressedShiftDown, 2);  // zero shifts become 2
    EXPECT_EQ(b->pressedShiftLeft, 2);
    // This button was never added to a window, so the test has to delete it.
    delete b;
  }
}

}  // namespace
