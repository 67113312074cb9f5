// X window services behind the media library: the desktop size, the input
// grab, a clipboard shared with other X programs, and showing a BMP picture.
//
// Each X service asks the media library for its window-manager information
// and acts only on X11, on the library's own display connection and window;
// without X11 they do nothing (the clipboard then only keeps its text).
// Copy stores the text in the root window's CUT_BUFFER0 and takes the PRIMARY
// selection; the event filter answers other programs' requests from that cut
// buffer. Paste asks PRIMARY's owner for STRING into the "SDL_SELECTION"
// property and waits about a second for the answer, else reads CUT_BUFFER0.
// tarn_xdisplayanswers alone opens a connection of its own, before the media
// library starts.
#pragma once

#include <SDL.h>

enum { TARN_CLIPBOARD_MAX = 65536 };  // bytes copied to or taken from X at most
enum { TARN_BMP_MAX_SIDE = 4096 };    // pixels a side of a BMP picture at most

// 1 when the X display DISPLAY names accepts a connection (opened and closed
// again at once), 0 when DISPLAY is unset or no X server answers there.
int tarn_xdisplayanswers();
// 1 and the size of the display's default screen; 0 without X11.
int tarn_getdesktopsize(int* width, int* height);
// Switches the media library's input grab on when off, off when on.
void tarn_togglegrab();
// Enables window-manager events and installs tarn_clipboardfilter (X11 only).
void tarn_installclipboardfilter();
// Answers X selection requests; keeps every event (returns 1).
int tarn_clipboardfilter(const SDL_Event* event);
// Copy: keeps a copy of the text and offers it to other X programs.
void tarn_setclipboard(const char* text);
// Paste: the selection owner's or the cut buffer's text, else the text kept
// last. Never null; owned by the library, valid until the next copy or paste.
const char* tarn_getclipboard();
// Frees the kept clipboard text.
void tarn_freeclipboard();
// Loads a BMP file of at most TARN_BMP_MAX_SIDE pixels a side; the caller
// frees it. Null when the file cannot be loaded or is larger: its header is
// read first, so that a short file cannot make the media library clear a
// huge picture.
SDL_Surface* tarn_loadbmp(const char* path);
// Loads a BMP file (tarn_loadbmp) and draws it centred on the surface,
// updating only the part drawn. 1 when shown, 0 when the file could not be
// loaded.
int tarn_showbmp(const char* path, SDL_Surface* surface);
