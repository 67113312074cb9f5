/*
 * Keeps a window's rectangle and its controls, sorted by order: painting walks the list from first
 * to last, routing from last to first, so the control drawn on top is asked first. Handlers may
 * remove controls or delete the window during a walk. For that, gRouteDepth counts the running
 * walks, RemoveControl defers deletion while it is above 0, and Route checks the window's serial
 * before it touches members again.
 */
#include "gui/window.h"

#include <cstdlib>
#include <unordered_map>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/input_queue.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "gui/messages.h"
#include "gui/window_manager.h"

Window* gWindowList = nullptr;

namespace {

enum : u32 { DEBUG_OUTLINE_COLOUR = 0x2222 };
enum : i32 { ONLY_LOW_ID = 0xFFF0 };

// Every window that exists, with its serial: routing walks keep (address,
// serial) pairs and skip a window that was deleted meanwhile.
std::unordered_map<const Window*, u32>& LiveWindows() {
  // A function-local static is built on first use, so windows made during static initialisation
  // find it ready.
  static std::unordered_map<const Window*, u32> live;
  return live;
}
// Starts at 1, so that a serial of 0 can stand for no window.
u32 gNextSerial = 1;

}  // namespace

// The pointer serves only as a key and is never followed, so the address of a deleted window may
// be passed.
bool Window::IsAlive(const Window* window, u32 serial) {
  auto it = LiveWindows().find(window);
  return it != LiveWindows().end() && it->second == serial;
}

Window::Window() {
  serial = gNextSerial++;
  LiveWindows()[this] = serial;
  Reset();
}

Window::~Window() {
  // Comes first, so that a control's destructor asking IsAlive does not search the list being
  // taken apart.
  LiveWindows().erase(this);
  // Controls left behind would point at a dead window.
  if (firstControl) {
    // The raised count makes RemoveControl defer each deletion while the loop empties the list.
    ++gRouteDepth;
    while (lastControl) RemoveControl(lastControl);
    --gRouteDepth;
    EndRouteWalk();
  }
  for (Window** at = &gWindowList; *at; at = &(*at)->next) {
    if (*at == this) {
      *at = next;
      if (next) next->prev = prev;
      break;
    }
  }
  free(bankName);
  if (bank) ReleaseResource(bank);
}

// Clears the list links and control pointers without unlinking or deleting anything, so the window
// must be in no list and hold no controls.
void Window::Reset() {
  rec = WindowRecord{};
  free(bankName);
  bankName = nullptr;
  if (bank) ReleaseResource(bank);
  bank = nullptr;
  layer = 1;
  shown = 0;
  next = prev = nullptr;
  userValue = 0;
  firstControl = lastControl = nullptr;
  StoreRect();
  loadWidth = rec.currentWidth;
  loadHeight = rec.currentHeight;
}

void Window::SetShown(i32 value) {
  if (value == shown) return;
  shown = value;
  // A hidden window must not keep a control in its hover look.
  if (!value && gHoverControl && gHoverControl->window == this) gHoverControl->ClearFlags(CTRLF_HOVER);
  Invalidate();
}

void Window::Invalidate() {
  InvalidateRect(rec.x, rec.y, rec.x + rec.currentWidth - 1, rec.y + rec.currentHeight - 1);
}

void Window::SetLayer(i32 newLayer, i32 show, i32 value) {
  layer = newLayer;
  userValue = value;
  // show 0 leaves the window as it is; it does not hide it.
  if (show) SetShown(1);
}

void Window::StoreRect() {
  rec.originX = rec.x;
  rec.originY = rec.y;
  rec.currentWidth = rec.width;
  rec.currentHeight = rec.height;
}

void Window::Move(i32 x, i32 y, i32 update) { MoveResize(x, y, rec.currentWidth, rec.currentHeight, update); }

void Window::MoveResize(i32 x, i32 y, i32 width, i32 height, i32 update) {
  // -1 means keep the present value, for each of the four numbers.
  if (x == -1) x = rec.x;
  if (y == -1) y = rec.y;
  if (width == -1) width = rec.width;
  if (height == -1) height = rec.height;
  // Must be worked out before StoreRect overwrites the current size.
  bool resized = width != rec.currentWidth || height != rec.currentHeight;
  // Marks the old rectangle; the second call, after the change, marks the new one.
  Invalidate();
  rec.x = x;
  rec.y = y;
  rec.width = width;
  rec.height = height;
  StoreRect();
  Invalidate();
  if (resized) {
    for (Control* c = firstControl; c; c = c->next) c->OnWindowResized(loadWidth, loadHeight, width, height);
  }
  if (update) UpdateScreen(1, 0);
}

Control* Window::FindControl(i32 id) {
  // If ids repeat, the lowest control in the order is found.
  for (Control* c = firstControl; c; c = c->next) {
    if (c->rec.id == id) return c;
  }
  return nullptr;
}

void Window::AddControl(Control* control) {
  control->AttachToWindow(this);
  // Paint skips a control whose number equals the running walk, so one added by another's Draw
  // waits for the next paint.
  control->joinedInWalk = painting ? paintWalk : 0;
  // Equal orders go after those already there: adding 5 to 3, 5, 8 puts it just before the 8. The
  // search starts after AttachToWindow, so controls added during that call are taken into account.
  Control* above = firstControl;
  while (above && above->rec.order <= control->rec.order) above = above->next;
  control->next = above;
  control->prev = above ? above->prev : lastControl;
  if (control->prev) {
    control->prev->next = control;
  } else {
    firstControl = control;
  }
  if (above) {
    above->prev = control;
  } else {
    lastControl = control;
  }
}

void Window::RemoveControl(Control* control) {
  control->Detach();
  if (control->prev) {
    control->prev->next = control->next;
  } else if (firstControl == control) {
    firstControl = control->next;
  }
  if (control->next) {
    control->next->prev = control->prev;
  } else if (lastControl == control) {
    lastControl = control->prev;
  }
  // The control's own links stay as they were, so that a walk standing on it
  // goes on to what lay below it.
  if (control->IsShown()) control->InvalidateArea();
  control->window = nullptr;
  // A running walk may be standing on this control and still needs its links, so it is only marked
  // and queued.
  if (gRouteDepth > 0) {
    control->removed = true;
    DeferControlRelease(control);
  } else {
    delete control;
  }
}

void Window::RemoveControls(i32 low, i32 high, Control* parent) {
  // This value of high is a mark, not an id: just the one id low is removed.
  if (high == ONLY_LOW_ID) high = low;
  ++gRouteDepth;  // a class may remove its own helpers while it goes
  for (Control* c = lastControl; c;) {
    Control* below = c->prev;
    if (!c->removed && c->window == this && c->rec.id >= low && c->rec.id <= high && c->parent == parent) {
      RemoveControl(c);
    }
    // Removing c may have removed its helpers too, below among them. They are still readable
    // because the raised depth defers their deletion.
    c = below;
    while (c && c->removed) c = c->prev;
  }
  --gRouteDepth;
  EndRouteWalk();
}

void Window::DestroyControls(i32 update) {
  Invalidate();
  // Matches only controls without a parent; a scroll bar's arrows, for example, go when the bar's
  // destructor removes them.
  RemoveControls(0, 0xFFFF, nullptr);
  if (update) UpdateScreen(1, 0);
}

void Window::Paint() {
  if (!shown) return;
  if (gIdleHook) gIdleHook();
  const u32 walk = ++paintWalk;
  painting = true;
  for (Control* c = firstControl; c; c = c->next)
    if (c->joinedInWalk != walk) c->Draw();
  painting = false;
  DrawDebugOutline();
}

void Window::PaintDirty() {
  if (!shown) return;
  if (gIdleHook) gIdleHook();
  const u32 walk = ++paintWalk;
  painting = true;
  for (Control* c = firstControl; c; c = c->next)
    if (c->joinedInWalk != walk) c->DrawClipped();
  painting = false;
  DrawDebugOutline();
}

void Window::DrawDebugOutline() {
  if (!gGuiOptions || !gGuiOptions->outlineWindowFrames || !gScreen.pixels) return;
  DrawRectFrame(&gScreen, rec.x + rec.frameX, rec.y + rec.frameY, rec.frameWidth, rec.frameHeight, 1,
                DEBUG_OUTLINE_COLOUR, 0, 0, 0, 0, 0);
}

int Window::Send(i32 type, i32 id, intptr_t a, intptr_t b) {
  InputEvent msg{};
  msg.type = type;
  msg.id = id;
  msg.a = a;
  msg.b = b;
  return Route(&msg);
}

int Window::Route(InputEvent* msg) {
  // Copied because handlers rewrite the event in place, as a toggle does when it turns a press
  // into MSG_COMMAND.
  const i32 entryType = msg->type;
  const i32 pressX = msg->x, pressY = msg->y;
  const u32 mySerial = serial;
  ++gRouteDepth;
  int result = 1;
  if (!(gControlKeyBlock > 0 && (entryType == MSG_KEYDOWN || entryType == MSG_KEYUP))) {
    for (Control* c = lastControl; c; c = c->prev) {
      if (c->removed) continue;
      if (c->HandleMessage(msg) == 0) {
        result = 0;
        break;
      }
    }
  }
  --gRouteDepth;
  bool alive = IsAlive(this, mySerial);
  if (result == 0 || !alive) {
    EndRouteWalk();
    return result;
  }
  // A press on a background picture drags a draggable window.
  Control* source = msg->source;
  // Decided before EndRouteWalk, since source may be a removed control whose deletion was waiting
  // for the walk to end.
  bool drag = entryType == MSG_LBUTTONDOWN && shown && rec.draggable && pressX - rec.x > 0 &&
              pressX - rec.x < rec.currentWidth && pressY - rec.y > 0 && pressY - rec.y < rec.currentHeight &&
              source && source->window == this && source->rec.type == CTRL_PICTURE &&
              !(source->rec.style & CTRL_STYLE_NO_WINDOW_DRAG);
  EndRouteWalk();
  if (!drag) return 1;
  if (msg->type == MSG_LBUTTONUP) return 0;
  const i32 startX = rec.x, startY = rec.y;
  // Holds the caller in its own message loop until the button is released or the window is gone.
  do {
    if (gIdleHook) gIdleHook();
    GetGuiMessage(msg);
    if (msg->type == MSG_MOUSEMOVE) {
      i32 px = msg->x < 0 ? 0 : (msg->x > gScreen.width - 1 ? gScreen.width - 1 : msg->x);
      i32 py = msg->y < 0 ? 0 : (msg->y > gScreen.height - 1 ? gScreen.height - 1 : msg->y);
      if (!IsAlive(this, mySerial)) return 0;
      // Keeps the grabbed point under the pointer: a window at 100 pressed at 120 moves to 130
      // when the pointer reaches 150.
      Move(startX + px - pressX, startY + py - pressY, 1);
    }
    PumpInput();
  } while (msg->type != MSG_LBUTTONUP && IsAlive(this, mySerial));
  return 0;
}
