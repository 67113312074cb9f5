/*
 * Turns media-library events into entries of one fixed-size queue and hands them out from the
 * front. PumpInput drains the pending events through the mouse, key and active-state handlers,
 * which share gInputFlags and gHeldKeys; only then does it repeat held keys and decide whether to
 * sleep. The queue is a plain array with its front at index 0, so taking or inserting there shifts
 * the rest. Pointer moves are the expendable entries: neighbouring ones merge, and a full queue
 * gives them up first.
 */
#include "engine/input_queue.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/fatal_exit.h"
#include "engine/platform.h"
#include "engine/preferences.h"
#include "engine/tarn/tarn.h"
#include "engine/video.h"

i32 gInputFlags = 0;
InputEvent gInputQueue[INPUT_QUEUE_SIZE];
i32 gInputCount = 0;
HeldKey gHeldKeys[HELD_KEY_COUNT];
i32 gSpeedBeforeIconify = 0;
i32 gInputIdleCounter = 0;
InputHooks gInputHooks = {};

namespace {

i32 GameSpeed() { return gInputHooks.gameSpeed ? gInputHooks.gameSpeed() : 0; }
bool MoviePlaying() { return gInputHooks.moviePlaying && gInputHooks.moviePlaying(); }

// index must lie below gInputCount. With 5 events, removing index 1 shifts 3 down; removing the
// last shifts none.
void RemoveAt(i32 index) {
  memmove(&gInputQueue[index], &gInputQueue[index + 1],
          static_cast<size_t>(gInputCount - index - 1) * sizeof(InputEvent));
  --gInputCount;
}

InputEvent MakeEvent(i32 type) {
  InputEvent ev = {};
  ev.type = type;
  return ev;
}

// Makes a free slot in a full queue by dropping its oldest move: every later
// pointer event carries a newer position, and no press, release or key is
// lost to the moves of a slow frame. False when the queue holds no move.
bool DropOldestMove() {
  for (i32 i = 0; i < gInputCount; ++i) {
    if (gInputQueue[i].type == MSG_MOUSEMOVE) {
      RemoveAt(i);
      return true;
    }
  }
  return false;
}

}  // namespace

void PostEvent(const InputEvent* event) {
  // A move behind a move replaces it, as GetEvent would take them anyway:
  // a burst of moves holds one slot.
  if (event->type == MSG_MOUSEMOVE && gInputCount > 0 && gInputQueue[gInputCount - 1].type == MSG_MOUSEMOVE) {
    gInputQueue[gInputCount - 1] = *event;
    return;
  }
  if (gInputCount == INPUT_QUEUE_SIZE && !DropOldestMove()) {
    // Thirty presses, releases and keys: a move is the one to go; anything
    // else takes the last slot.
    if (event->type == MSG_MOUSEMOVE) return;
    --gInputCount;
  }
  gInputQueue[gInputCount++] = *event;
}

void PostEventFirst(const InputEvent* event) {
  // Either way at most 29 events remain, so the shift by one stays inside the array. event must
  // not point into the queue, which moves before the copy is taken.
  if (gInputCount == INPUT_QUEUE_SIZE && !DropOldestMove()) --gInputCount;
  memmove(&gInputQueue[1], &gInputQueue[0], static_cast<size_t>(gInputCount) * sizeof(InputEvent));
  gInputQueue[0] = *event;
  ++gInputCount;
}

InputEvent GetEvent() {
  if (gInputCount == 0) return MakeEvent(MSG_NONE);
  InputEvent ev = gInputQueue[0];
  RemoveAt(0);
  if (ev.type == MSG_MOUSEMOVE) {
    // PostEvent merges moves at the back, but a move put in front by PostEventFirst can still have
    // another behind it.
    while (gInputCount > 0 && gInputQueue[0].type == MSG_MOUSEMOVE) {
      ev = gInputQueue[0];
      RemoveAt(0);
    }
  }
  return ev;
}

InputEvent PeekEvent() { return gInputCount ? gInputQueue[0] : MakeEvent(MSG_NONE); }

void ClearEvents() { gInputCount = 0; }

// Compacts in place: kept never passes i, so no unread event is overwritten. Dropping the press
// from move, press, move brings the moves together, and only the later stays.
void DiscardEvents(i32 type) {
  i32 kept = 0;
  for (i32 i = 0; i < gInputCount; ++i) {
    const InputEvent& ev = gInputQueue[i];
    if (ev.type == type) continue;
    // Consecutive moves merge into the latest, as GetEvent would take them.
    if (ev.type == MSG_MOUSEMOVE && kept > 0 && gInputQueue[kept - 1].type == MSG_MOUSEMOVE) {
      gInputQueue[kept - 1] = ev;
      continue;
    }
    gInputQueue[kept++] = ev;
  }
  gInputCount = kept;
}

void HandleMouseEvent(const SDL_Event* ev) {
  i32 x, y;
  if (ev->type == SDL_MOUSEMOTION) {
    x = ev->motion.x;
    y = ev->motion.y;
  } else {
    x = ev->button.x;
    y = ev->button.y;
  }
  if (gPreferences && gPreferences->pan800 && gDisplaySettings &&
      gDisplaySettings->screenMode == SCREEN_MODE_800) {
    int panX = 0, panY = 0;
    GetPanOffset(&panX, &panY);
    x += panX;
    y += panY;
  }
  // 1.28 is both 1024/800 and 768/600: a pointer at 799, 599 becomes 1022, 766 after the fraction
  // is cut.
  if (gShrinkMode) {
    x = static_cast<i32>(x * 1.28);
    y = static_cast<i32>(y * 1.28);
  }

  InputEvent out = {};
  out.x = x;
  out.y = y;
  i32 button = 0;
  switch (ev->type) {
    case SDL_MOUSEMOTION:
      if ((ev->motion.state & SDL_BUTTON(SDL_BUTTON_MIDDLE)) && gInputHooks.dragMapView) gInputHooks.dragMapView(x, y);
      out.type = MSG_MOUSEMOVE;
      break;
    case SDL_MOUSEBUTTONDOWN:
      if (ev->button.button == SDL_BUTTON_LEFT) {
        out.type = MSG_LBUTTONDOWN;
        button = INPUT_BUTTON_LEFT_VALUE;
        gInputFlags |= INPUT_LEFT_BUTTON;
      } else if (ev->button.button == SDL_BUTTON_RIGHT) {
        out.type = MSG_RBUTTONDOWN;
        button = INPUT_BUTTON_RIGHT_VALUE;
        gInputFlags |= INPUT_RIGHT_BUTTON;
      } else {
        // Other buttons leave here without a queued event; the middle one only drives the map
        // drag.
        if (ev->button.button == SDL_BUTTON_MIDDLE && gInputHooks.beginMapDrag) gInputHooks.beginMapDrag(x, y);
        return;
      }
      break;
    case SDL_MOUSEBUTTONUP:
      if (ev->button.button == SDL_BUTTON_LEFT) {
        out.type = MSG_LBUTTONUP;
        button = INPUT_BUTTON_LEFT_VALUE;
        // Cleared before c is built, so the release tells its button through `button` and no
        // longer through the flags.
        gInputFlags &= ~INPUT_LEFT_BUTTON;
      } else if (ev->button.button == SDL_BUTTON_RIGHT) {
        out.type = MSG_RBUTTONUP;
        button = INPUT_BUTTON_RIGHT_VALUE;
        gInputFlags &= ~INPUT_RIGHT_BUTTON;
      } else {
        if (ev->button.button == SDL_BUTTON_MIDDLE && gInputHooks.endMapDrag) gInputHooks.endMapDrag();
        return;
      }
      break;
    default:
      return;
  }
  out.c = button | gInputFlags;
  out.time = PlatformTicks();
  PostEvent(&out);
}

// Flag bit of a modifier key symbol, 0 for other keys.
static i32 ModifierBit(i32 sym) {
  switch (sym) {
    case SDLK_RSHIFT: return INPUT_RIGHT_SHIFT;
    case SDLK_LSHIFT: return INPUT_LEFT_SHIFT;
    case SDLK_RCTRL:
    case SDLK_LCTRL: return INPUT_CTRL;
    case SDLK_RALT:
    case SDLK_LALT: return INPUT_ALT;
    default: return 0;
  }
}

// Alt+Return, Ctrl+g, Ctrl+z: handled here and never seen by the game.
static bool HandleWindowHotKey(i32 sym) {
  if (sym == SDLK_RETURN && (gInputFlags & INPUT_ALT) && !MoviePlaying()) {
    ToggleFullScreen();  // consumed even when the toggle fails
    return true;
  }
  if (sym == 'g' && (gInputFlags & INPUT_CTRL)) {
    tarn_togglegrab();
    return true;
  }
  if (sym == 'z' && (gInputFlags & INPUT_CTRL)) {
    SDL_WM_IconifyWindow();
    return true;
  }
  return false;
}

void HandleKeyEvent(const SDL_Event* ev) {
  bool down = ev->type == SDL_KEYDOWN;
  i32 sym = ev->key.keysym.sym;
  // Updated before the hot-key test and before c is filled, so a modifier's own press carries its
  // bit and its release does not. The modifier is queued as a key too.
  if (i32 bit = ModifierBit(sym)) {
    if (down) {
      gInputFlags |= bit;
    } else {
      gInputFlags &= ~bit;
    }
  }
  // Leaving here keeps a hot key out of gHeldKeys, so it does not repeat. Its release is still
  // queued.
  if (down && HandleWindowHotKey(sym)) return;

  InputEvent out = {};
  out.type = down ? MSG_KEYDOWN : MSG_KEYUP;
  out.a = sym;
  out.b = ev->key.keysym.unicode;
  out.c = gInputFlags;
  if (sym >= 0 && sym < HELD_KEY_COUNT) {
    if (down) {
      // RepeatHeldKeys waits until more than 200 ticks past due: a press at 1000 sets 1200 and
      // first repeats at 1401 or later, then more than 200 ticks after the previous repeat.
      gHeldKeys[sym].due = static_cast<i32>(PlatformTicks() + 200);
      gHeldKeys[sym].event = out;
    } else {
      gHeldKeys[sym].due = 0;
    }
  }
  PostEvent(&out);
}

int RepeatHeldKeys() {
  // Repeats wait while 15 or more events are queued, leaving room for real input.
  if (gInputCount > 14) return 0;
  u32 now = PlatformTicks();
  int posted = 0;
  for (HeldKey& key : gHeldKeys) {
    if (key.due == 0) continue;
    // The unsigned difference survives tick wraparound, and the signed view makes a future due
    // negative: 1100 - 1200 is -100, not a huge count that would fire at once.
    if (static_cast<i32>(now - static_cast<u32>(key.due)) > 200) {
      key.due = static_cast<i32>(now);
      PostEvent(&key.event);
      ++posted;
    }
  }
  return posted;
}

void HandleActiveEvent(const SDL_Event* ev) {
  const SDL_ActiveEvent& active = ev->active;
  if (!active.gain && (active.state & (SDL_APPMOUSEFOCUS | SDL_APPINPUTFOCUS))) {
    // The release of a key let go in another window may never arrive, and without this the key
    // would go on repeating.
    for (HeldKey& key : gHeldKeys) key.due = 0;
  }
  if (active.state & SDL_APPACTIVE) {
    i32 step;
    if (!active.gain) {
      gSpeedBeforeIconify = GameSpeed();
      step = -gSpeedBeforeIconify;
    } else {
      step = gSpeedBeforeIconify;
    }
    // The step is relative: speed 3 posts -3 on iconify and 3 on return. A game already paused has
    // 0 noted, posts nothing and stays paused.
    if (gSpeedBeforeIconify > 0 && gInputHooks.postSpeedStep) gInputHooks.postSpeedStep(step);
  }
}

void PumpInput() {
  SDL_Event ev;
  bool polled = false;
  while (PlatformPollEvent(&ev)) {
    polled = true;
    switch (ev.type) {
      case SDL_ACTIVEEVENT:
        HandleActiveEvent(&ev);
        break;
      case SDL_KEYDOWN:
      case SDL_KEYUP:
        HandleKeyEvent(&ev);
        break;
      case SDL_MOUSEMOTION:
        if (gPreferences && gPreferences->pan800 && gDisplaySettings &&
            gDisplaySettings->screenMode == SCREEN_MODE_800) {
          PresentRect(0, 0, 1024, 768);
        }
        HandleMouseEvent(&ev);
        break;
      case SDL_MOUSEBUTTONDOWN:
      case SDL_MOUSEBUTTONUP:
        HandleMouseEvent(&ev);
        break;
      case SDL_QUIT:
        if (gInputHooks.asksBeforeQuit && gInputHooks.asksBeforeQuit()) {
          InputEvent request{};
          request.type = MSG_SYSTEM;
          request.a = SYSTEM_QUIT_REQUEST;
          PostEvent(&request);
        } else {
          FatalExit(nullptr);
        }
        break;
      default:
        break;
    }
  }
  // Comes after the loop, so a release in the same batch ends the repeat first.
  RepeatHeldKeys();
  if (!polled) {
    if (GameSpeed() > 0 || (PlatformAppState() & SDL_APPACTIVE)) {
      if (++gInputIdleCounter % 32 == 0) PlatformDelay(1);
    } else {
      PlatformDelay(100);
    }
  }
}
