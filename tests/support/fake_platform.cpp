/*
 * Stands in for the real platform by routing its calls to the one live FakePlatform, found through
 * the static current pointer. Pushed events wait in a queue that polling empties from the front,
 * whether a test or the code under test pushed them. Time moves only when a test advances the
 * clock or the code sleeps.
 */
#include "support/fake_platform.h"

FakePlatform* FakePlatform::current = nullptr;

namespace {

u32 FakeTicks() { return FakePlatform::current->now; }
// Moves the clock instead of waiting, so a sleep takes no real time.
void FakeDelay(u32 ms) {
  FakePlatform* p = FakePlatform::current;
  p->now += ms;
  p->slept += ms;
  p->lastSleep = ms;
  ++p->sleeps;
}
int FakePoll(SDL_Event* ev) {
  FakePlatform* p = FakePlatform::current;
  // With an empty queue the caller's event is left untouched.
  if (p->events.empty()) return 0;
  *ev = p->events.front();
  p->events.pop_front();
  return 1;
}
u8 FakeAppState() { return FakePlatform::current->appState; }
int FakePush(SDL_Event* ev) {
  FakePlatform::current->events.push_back(*ev);
  return 0;
}

// Positional, so the order must follow the fields of PlatformOps.
const PlatformOps kFakeOps = {FakeTicks, FakeDelay, FakePoll, FakeAppState, FakePush};

}  // namespace

FakePlatform::FakePlatform() {
  // Set before the table is installed, because its functions dereference current.
  current = this;
  SetPlatform(&kFakeOps);
}

FakePlatform::~FakePlatform() {
  SetPlatform(nullptr);
  current = nullptr;
}

void FakePlatform::PushKey(bool down, SDLKey sym, Uint16 unicode) {
  SDL_Event ev = {};
  ev.type = down ? SDL_KEYDOWN : SDL_KEYUP;
  ev.key.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.key.keysym.sym = sym;
  ev.key.keysym.unicode = unicode;
  Push(ev);
}

void FakePlatform::PushMouseButton(bool down, Uint8 button, Uint16 x, Uint16 y) {
  SDL_Event ev = {};
  ev.type = down ? SDL_MOUSEBUTTONDOWN : SDL_MOUSEBUTTONUP;
  ev.button.button = button;
  ev.button.state = down ? SDL_PRESSED : SDL_RELEASED;
  ev.button.x = x;
  ev.button.y = y;
  Push(ev);
}

void FakePlatform::PushMotion(Uint16 x, Uint16 y, Uint8 buttons) {
  SDL_Event ev = {};
  ev.type = SDL_MOUSEMOTION;
  ev.motion.x = x;
  ev.motion.y = y;
  ev.motion.state = buttons;
  Push(ev);
}

void FakePlatform::PushActive(bool gain, Uint8 state) {
  SDL_Event ev = {};
  ev.type = SDL_ACTIVEEVENT;
  ev.active.gain = gain ? 1 : 0;
  ev.active.state = state;
  Push(ev);
}
