// An independent X client for the clipboard tests, on its own connection.
//   get          asks PRIMARY's owner for STRING and prints the text
//   own TEXT     owns PRIMARY, prints "ready", answers STRING requests with TEXT
//   own-silent   owns PRIMARY, prints "ready", never answers
//   cut TEXT     stores TEXT in the root window's CUT_BUFFER0
//   vanish       asks PRIMARY's owner and destroys its window before the answer
#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <poll.h>

#include <cstdio>
#include <cstring>
#include <ctime>

namespace {

Window MakeWindow(Display* d) { return XCreateSimpleWindow(d, DefaultRootWindow(d), 0, 0, 1, 1, 0, 0, 0); }

// Waits up to ms for an event; false on timeout.
bool NextEvent(Display* d, XEvent* ev, int ms) {
  timespec start;
  clock_gettime(CLOCK_MONOTONIC, &start);
  for (;;) {
    if (XPending(d)) {
      XNextEvent(d, ev);
      return true;
    }
    timespec now;
    clock_gettime(CLOCK_MONOTONIC, &now);
    long left = ms - ((now.tv_sec - start.tv_sec) * 1000 + (now.tv_nsec - start.tv_nsec) / 1000000);
    if (left <= 0) return false;
    pollfd fd = {ConnectionNumber(d), POLLIN, 0};
    poll(&fd, 1, static_cast<int>(left));
  }
}

int Get(Display* d) {
  Window w = MakeWindow(d);
  Atom property = XInternAtom(d, "PEER_PASTE", False);
  XConvertSelection(d, XA_PRIMARY, XA_STRING, property, w, CurrentTime);
  XFlush(d);
  XEvent ev;
  while (NextEvent(d, &ev, 5000)) {
    if (ev.type != SelectionNotify) continue;
    if (ev.xselection.property == None) return 3;
    Atom type;
    int format;
    unsigned long count, after;
    unsigned char* data = nullptr;
    XGetWindowProperty(d, w, property, 0, 65536, True, AnyPropertyType, &type, &format, &count, &after, &data);
    if (type != XA_STRING) return 4;
    fwrite(data, 1, count, stdout);
    XFree(data);
    return 0;
  }
  return 2;
}

int Own(Display* d, const char* text) {
  Window w = MakeWindow(d);
  XSetSelectionOwner(d, XA_PRIMARY, w, CurrentTime);
  if (XGetSelectionOwner(d, XA_PRIMARY) != w) return 5;
  printf("ready\n");
  fflush(stdout);
  for (;;) {
    XEvent ev;
    XNextEvent(d, &ev);
    if (ev.type == SelectionClear) return 0;
    if (ev.type != SelectionRequest || !text) continue;
    const XSelectionRequestEvent& req = ev.xselectionrequest;
    XEvent reply;
    memset(&reply, 0, sizeof reply);
    reply.xselection.type = SelectionNotify;
    reply.xselection.requestor = req.requestor;
    reply.xselection.selection = req.selection;
    reply.xselection.target = req.target;
    reply.xselection.time = req.time;
    if (req.target == XA_STRING) {
      XChangeProperty(d, req.requestor, req.property, XA_STRING, 8, PropModeReplace,
                      reinterpret_cast<const unsigned char*>(text), static_cast<int>(strlen(text)));
      reply.xselection.property = req.property;
    }
    XSendEvent(d, req.requestor, False, 0, &reply);
    XFlush(d);
  }
}

}  // namespace

int main(int argc, char** argv) {
  Display* d = XOpenDisplay(nullptr);
  if (!d || argc < 2) return 1;
  int status = 1;
  if (strcmp(argv[1], "get") == 0) {
    status = Get(d);
  } else if (strcmp(argv[1], "own") == 0 && argc > 2) {
    status = Own(d, argv[2]);
  } else if (strcmp(argv[1], "own-silent") == 0) {
    status = Own(d, nullptr);
  } else if (strcmp(argv[1], "cut") == 0 && argc > 2) {
    XStoreBytes(d, argv[2], static_cast<int>(strlen(argv[2])));
    XSync(d, False);
    status = 0;
  } else if (strcmp(argv[1], "vanish") == 0) {
    Window w = MakeWindow(d);
    XConvertSelection(d, XA_PRIMARY, XA_STRING, XInternAtom(d, "PEER_PASTE", False), w, CurrentTime);
    XDestroyWindow(d, w);
    XSync(d, False);
    status = 0;
  }
  XCloseDisplay(d);
  return status;
}
