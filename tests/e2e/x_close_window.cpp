// Asks an X window to close the way a window manager's close button does:
// a WM_DELETE_WINDOW client message, sent only when the window takes part in
// that protocol (a window manager would kill a client that does not).
//   x_close_window WINDOW_ID
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdio>
#include <cstdlib>

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: x_close_window WINDOW_ID\n");
    return 2;
  }
  Display* d = XOpenDisplay(nullptr);
  if (!d) {
    fprintf(stderr, "x_close_window: no X display\n");
    return 2;
  }
  Window w = strtoul(argv[1], nullptr, 0);
  Atom protocols = XInternAtom(d, "WM_PROTOCOLS", False);
  Atom deleteWindow = XInternAtom(d, "WM_DELETE_WINDOW", False);
  Atom* list = nullptr;
  int count = 0;
  bool takesPart = false;
  if (XGetWMProtocols(d, w, &list, &count)) {
    for (int i = 0; i < count; ++i) takesPart = takesPart || list[i] == deleteWindow;
    XFree(list);
  }
  if (!takesPart) {
    fprintf(stderr, "x_close_window: window %s does not take WM_DELETE_WINDOW\n", argv[1]);
    XCloseDisplay(d);
    return 1;
  }
  XEvent ev = {};
  ev.xclient.type = ClientMessage;
  ev.xclient.window = w;
  ev.xclient.message_type = protocols;
  ev.xclient.format = 32;
  ev.xclient.data.l[0] = static_cast<long>(deleteWindow);
  ev.xclient.data.l[1] = CurrentTime;
  XSendEvent(d, w, False, NoEventMask, &ev);
  XSync(d, False);
  XCloseDisplay(d);
  return 0;
}
