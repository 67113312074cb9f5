// A platform for tests: a tick clock advanced by hand (and by sleeps), a
// scripted queue of media-library events and a settable application state.
#pragma once

#include <SDL.h>

#include <deque>

#include "engine/platform.h"

class FakePlatform {
 public:
  // Installs itself as the platform; the destructor restores the real one.
  FakePlatform();
  ~FakePlatform();
  FakePlatform(const FakePlatform&) = delete;
  FakePlatform& operator=(const FakePlatform&) = delete;

  u32 now = 1000;           // the tick clock
  u32 slept = 0;            // total milliseconds slept
  int sleeps = 0;           // number of sleeps
  u32 lastSleep = 0;        // length of the last sleep
  u8 appState = SDL_APPACTIVE | SDL_APPINPUTFOCUS | SDL_APPMOUSEFOCUS;
  std::deque<SDL_Event> events;

  void Advance(u32 ms) { now += ms; }
  void Push(const SDL_Event& ev) { events.push_back(ev); }
  void PushKey(bool down, SDLKey sym, Uint16 unicode = 0);
  void PushMouseButton(bool down, Uint8 button, Uint16 x, Uint16 y);
  void PushMotion(Uint16 x, Uint16 y, Uint8 buttons = 0);
  void PushActive(bool gain, Uint8 state);

  static FakePlatform* current;
};
