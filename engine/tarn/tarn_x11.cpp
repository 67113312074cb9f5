/*
 * Reaches X11 through the display and window that SDL opened, for the clipboard, input grab and
 * desktop size, and also loads and shows BMP pictures. Setting the clipboard keeps a copy in
 * gClipboardText, writes CUT_BUFFER0 on the root window and claims the primary selection; the
 * event filter answers other programs from that cut buffer. Reading asks a foreign owner first and
 * otherwise takes the cut buffer. Without X11 the kept copy alone serves the game.
 */
#include "engine/tarn/tarn_x11.h"

#include <SDL_syswm.h>
#include <poll.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>

#include "byte_order.h"

namespace {

// Allocated with malloc and owned here; the pointer handed out by tarn_getclipboard is valid until
// the text is replaced or freed.
char* gClipboardText = nullptr;

const int kPasteWaitMs = 1000;

struct XServices {
  Display* display;
  Window window;  // 0 until the media library has opened its window
  void (*lock)();
  void (*unlock)();
};

bool GetX11(XServices* x) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  if (SDL_GetWMInfo(&info) != 1 || info.subsystem != SDL_SYSWM_X11 || !info.info.x11.display) return false;
  x->display = info.info.x11.display;
  x->window = info.info.x11.window;
  x->lock = info.info.x11.lock_func;
  x->unlock = info.info.x11.unlock_func;
  return true;
}

// Keeps a reference, so the XServices must outlive the lock; callers declare it first.
class DisplayLock {
 public:
  explicit DisplayLock(const XServices& x) : x_(x) {
    if (x_.lock) x_.lock();
  }
  ~DisplayLock() {
    if (x_.unlock) x_.unlock();
  }

 private:
  const XServices& x_;
};

// While alive, X errors (a requestor window that went away) are noted
// instead of ending the program.
class XErrorTrap {
 public:
  explicit XErrorTrap(Display* d) : display_(d) {
    // Errors of earlier requests must still reach the previous handler. The XSync in the
    // destructor likewise brings in the errors of requests made meanwhile, before Ignore is taken
    // out.
    XSync(display_, False);
    previous_ = XSetErrorHandler(Ignore);
  }
  ~XErrorTrap() {
    XSync(display_, False);
    XSetErrorHandler(previous_);
  }

 private:
  static int Ignore(Display*, XErrorEvent*) { return 0; }
  Display* display_;
  int (*previous_)(Display*, XErrorEvent*);
};

void KeepText(const char* text, size_t length) {
  // The old text is freed only once the copy exists, so a failed allocation leaves it in place.
  char* copy = static_cast<char*>(malloc(length + 1));
  if (!copy) return;
  memcpy(copy, text, length);
  copy[length] = '\0';
  free(gClipboardText);
  gClipboardText = copy;
}

// Keeps the property's text when it is a STRING; the property may be deleted.
void TakeStringProperty(Display* d, Window w, Atom property, Bool remove) {
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // X counts this length in 32-bit units, hence the division by 4.
  if (XGetWindowProperty(d, w, property, 0, TARN_CLIPBOARD_MAX / 4, remove, XA_STRING, &type, &format, &count,
                         &after, &data) != Success) {
    return;
  }
  if (type == XA_STRING && format == 8) KeepText(data ? reinterpret_cast<char*>(data) : "", count);
  if (data) XFree(data);
  // The server deletes only a property that was read to its end; this removes one with a rest
  // still unread.
  if (remove && after) XDeleteProperty(d, w, property);
}

long ElapsedMs(const timespec& start) {
  timespec now;
  clock_gettime(CLOCK_MONOTONIC, &now);
  // The nanosecond part may be negative: from 1.9 s to 3.1 s the sum is 2000 - 800 = 1200 ms.
  return (now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000;
}

// Waits for the answer to a selection request, a bounded time: an owner that
// never answers must not hang the game.
bool WaitForSelectionNotify(Display* d, Window w) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    XEvent ev;
    if (XCheckTypedWindowEvent(d, w, SelectionNotify, &ev) && ev.xselection.selection == XA_PRIMARY) return true;
    long left = kPasteWaitMs - ElapsedMs(start);
    if (left <= 0) return false;
    pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    // Waits in steps of at most 50 ms, since an event already read into Xlib's queue would not
    // wake poll.
    poll(&fd, 1, static_cast<int>(std::min(left, 50L)));
  }
}

}  // namespace

int tarn_xdisplayanswers() {
  Display* display = XOpenDisplay(nullptr);
  if (!display) return 0;
  XCloseDisplay(display);
  return 1;
}

int tarn_getdesktopsize(int* width, int* height) {
  XServices x;
  if (!GetX11(&x)) return 0;
  DisplayLock lock(x);
  int screen = DefaultScreen(x.display);
  if (width) *width = DisplayWidth(x.display, screen);
  if (height) *height = DisplayHeight(x.display, screen);
  return 1;
}

void tarn_togglegrab() {
  XServices x;
  if (!GetX11(&x)) return;
  SDL_WM_GrabInput(SDL_WM_GrabInput(SDL_GRAB_QUERY) == SDL_GRAB_ON ? SDL_GRAB_OFF : SDL_GRAB_ON);
}

void tarn_installclipboardfilter() {
  XServices x;
  if (!GetX11(&x)) return;
  // SDL does not deliver window system events by default; without this the filter would see no
  // selection requests.
  SDL_EventState(SDL_SYSWMEVENT, SDL_ENABLE);
  SDL_SetEventFilter(tarn_clipboardfilter);
}

// Returns 1 on every path, so the filter keeps no event from the queue.
int tarn_clipboardfilter(const SDL_Event* event) {
  if (!event || event->type != SDL_SYSWMEVENT || !event->syswm.msg) return 1;
  const XEvent& xe = event->syswm.msg->event.xevent;
  if (xe.type != SelectionRequest) return 1;
  const XSelectionRequestEvent& req = xe.xselectionrequest;
  Display* d = req.display;
  XErrorTrap trap(d);

  XEvent reply;
  memset(&reply, 0, sizeof reply);
  reply.xselection.type = SelectionNotify;
  reply.xselection.display = d;
  reply.xselection.requestor = req.requestor;
  reply.xselection.selection = req.selection;
  reply.xselection.target = None;
  // None means a refusal; it is replaced only after the text has been written to the requestor's
  // window.
  reply.xselection.property = None;
  reply.xselection.time = req.time;

  // Old clients name no property: the target then serves as one.
  Atom property = req.property != None ? req.property : req.target;
  Atom type = None;
  int format = 0;
  unsigned long count = 0, after = 0;
  unsigned char* data = nullptr;
  // Passing the wanted target as the type makes the server return data only when the buffer has
  // that type; otherwise it just names the actual one.
  if (XGetWindowProperty(d, DefaultRootWindow(d), XA_CUT_BUFFER0, 0, TARN_CLIPBOARD_MAX / 4, False, req.target,
                         &type, &format, &count, &after, &data) == Success) {
    reply.xselection.target = type;
    if (type == req.target && type != None) {
      // A closing null counted as text is dropped: "abc" stored with 4 bytes is sent with 3.
      if (type == XA_STRING && format == 8 && count > 0 && data[count - 1] == 0) --count;
      XChangeProperty(d, req.requestor, property, type, format, PropModeReplace, data, static_cast<int>(count));
      reply.xselection.property = property;
    }
    if (data) XFree(data);
  }
  // Sent for a refusal too, as the requestor waits for an answer. The trap's destructor then
  // syncs, which pushes it out and absorbs the error of a vanished window.
  XSendEvent(d, req.requestor, False, 0, &reply);
  return 1;
}

void tarn_setclipboard(const char* text) {
  if (!text) text = "";
  KeepText(text, strlen(text));
  XServices x;
  if (!GetX11(&x)) return;
  DisplayLock lock(x);
  Display* d = x.display;
  int length = static_cast<int>(std::min(strlen(text), static_cast<size_t>(TARN_CLIPBOARD_MAX)));
  XChangeProperty(d, DefaultRootWindow(d), XA_CUT_BUFFER0, XA_STRING, 8, PropModeReplace,
                  reinterpret_cast<const unsigned char*>(text), length);
  // Claimed only when not already held; without a window there is nothing that could own the
  // selection.
  if (x.window && XGetSelectionOwner(d, XA_PRIMARY) != x.window) XSetSelectionOwner(d, XA_PRIMARY, x.window, CurrentTime);
  XFlush(d);
}

const char* tarn_getclipboard() {
  XServices x;
  if (GetX11(&x)) {
    DisplayLock lock(x);
    Display* d = x.display;
    Window owner = XGetSelectionOwner(d, XA_PRIMARY);
    bool fromCutBuffer = true;
    // Our own requests are answered by the filter only when events are handled, so waiting here
    // for ourselves could time out; own text comes from the cut buffer instead.
    if (x.window && owner != None && owner != x.window) {
      Atom target = XInternAtom(d, "SDL_SELECTION", False);
      // Clears an old answer so that it cannot be taken for the new one.
      XDeleteProperty(d, x.window, target);
      XConvertSelection(d, XA_PRIMARY, XA_STRING, target, x.window, CurrentTime);
      XFlush(d);
      if (WaitForSelectionNotify(d, x.window)) {
        TakeStringProperty(d, x.window, target, True);
        fromCutBuffer = false;
      }
    }
    if (fromCutBuffer) TakeStringProperty(d, DefaultRootWindow(d), XA_CUT_BUFFER0, False);
  }
  if (!gClipboardText) KeepText("", 0);
  return gClipboardText ? gClipboardText : "";
}

void tarn_freeclipboard() {
  free(gClipboardText);
  gClipboardText = nullptr;
}

SDL_Surface* tarn_loadbmp(const char* path) {
  // The file header (14 bytes), then the picture header's size and the sides:
  // u16 at 18 and 20 in the old 12-byte header, else i32 at 18 and 22 (a
  // negative height for rows stored top down).
  u8 head[26];
  FILE* file = fopen(path, "rb");
  if (!file) return nullptr;
  size_t got = fread(head, 1, sizeof head, file);
  fclose(file);
  if (got != sizeof head || head[0] != 'B' || head[1] != 'M') return nullptr;
  i64 width, height;
  if (LoadLe32(head + 14) == 12) {
    width = LoadLe16(head + 18);
    height = LoadLe16(head + 20);
  } else {
    width = LoadLeI32(head + 18);
    height = LoadLeI32(head + 22);
  }
  // Checked before SDL reads the picture. A top-down picture of 480 rows has the height -480, so
  // both signs are limited.
  if (width > TARN_BMP_MAX_SIDE || height > TARN_BMP_MAX_SIDE || height < -TARN_BMP_MAX_SIDE) return nullptr;
  SDL_RWops* source = SDL_RWFromFile(path, "rb");
  // The 1 makes SDL close source, also when loading fails; the caller owns the returned surface.
  return source ? SDL_LoadBMP_RW(source, 1) : nullptr;
}

// Returns 1 once the picture has loaded, even without a surface to draw on or when none of it is
// visible.
int tarn_showbmp(const char* path, SDL_Surface* surface) {
  SDL_Surface* picture = tarn_loadbmp(path);
  if (!picture) return 0;
  if (surface) {
    SDL_Rect place;
    // Centres the picture: 200 by 100 on 640 by 480 goes to 220, 190, and 800 by 600 goes to -80,
    // -60, where the blit cuts the edges. The clamp keeps the values within the 16-bit fields.
    place.x = static_cast<Sint16>(std::clamp((surface->w - picture->w) / 2, -32768, 32767));
    place.y = static_cast<Sint16>(std::clamp((surface->h - picture->h) / 2, -32768, 32767));
    place.w = 0;
    place.h = 0;
    // The blit clips the rectangle to what it drew; only that is shown.
    if (SDL_BlitSurface(picture, nullptr, surface, &place) == 0 && place.w > 0 && place.h > 0) {
      SDL_UpdateRects(surface, 1, &place);
    }
  }
  SDL_FreeSurface(picture);
  return 1;
}
