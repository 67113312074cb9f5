// Video set-up: the mode table, opening and closing the display, depth and
// size changes, the 800x600 shrink and pan modes, presenting rectangles.
//
// The game draws into gScreen, a buffer of its own with room for 1024x768
// pixels and rows exactly `width` pixels apart. The display surface of the
// media library is written only by PresentRect, which copies rectangles into
// it honouring its row pitch: unchanged, shrunk from 1024x768 onto 800x600,
// or (panned 800x600) the part at the pan offset. Screen modes: 0 window,
// 1 full screen 1024x768, 2 full screen 800x600, 3 full screen 640x480.
// Depth index: 0 16-bit colour, 1 the 256-colour palette display.
//
// Every mode, depth, size or palette change raises gDisplayLock while it runs
// and ends with gDisplayChangeHook; the pixel format that follows is settled
// by SetPixelFormat (palette.h). The media-library calls the mode logic makes
// go through VideoOps, so tests can feed recorded answers.
#pragma once

#include <SDL.h>

#include "engine/engine_state.h"  // gEightBitMode, gDisplayLock
#include "fvn_types.h"

struct VideoModeEntry {
  i32 available;  // 1 when the mode can be set at this depth
  i32 format;     // pixel format code (palette.h)
  u16 redMask, greenMask, blueMask;  // 0 at the palette depth
};

extern i32 gScreenSizes[4][2];       // width and height of screen modes 0..3
extern VideoModeEntry gModeTable[2][4];  // by depth index and screen mode
extern SDL_Surface* gDisplaySurface; // the media library's display; null while closed
extern i32 gShrinkMode;              // 1 while 1024x768 is shown shrunk on 800x600
extern i32 gVideoOpen;               // 1 from SetVideoMode to ReleaseVideoMode
extern i32 gForceModeChange;         // ChangeDisplayMode reopens even an unchanged mode
extern i32 gDesktopDepth;            // desktop bits per pixel before any mode is set
extern i32 gDesktopWidth, gDesktopHeight;

// The media-library calls of the video module.
struct VideoOps {
  const SDL_VideoInfo* (*getVideoInfo)();
  SDL_Rect** (*listModes)(SDL_PixelFormat* format, Uint32 flags);  // null none, -1 any size
  int (*getDesktopSize)(int* width, int* height);                 // 0 without window-system information
  SDL_Surface* (*setVideoMode)(int width, int height, int bpp, Uint32 flags);
  void (*setCaption)(const char* title, const char* iconTitle);
  void (*setIcon)(SDL_Surface* icon);
  int (*setPalette)(SDL_Surface* display, SDL_Color* colours, int first, int count);
  void (*updateRect)(SDL_Surface* display, int x, int y, int width, int height);
  Uint8 (*getMouseState)(int* x, int* y);
  // Toggles the display between window and full screen: the display surface
  // afterwards, or null when the toggle failed.
  SDL_Surface* (*toggleFullScreen)(SDL_Surface* display);
  // The pointer's cursor: two 32x32 bit masks (data, mask), most significant bit first.
  SDL_Cursor* (*createCursor)(Uint8* data, Uint8* mask, int width, int height, int hotX, int hotY);
  void (*setCursor)(SDL_Cursor* cursor);
  void (*freeCursor)(SDL_Cursor* cursor);
  int (*showCursor)(int toggle);  // 1 show, 0 hide, -1 query; the state before
};
// Replaces the media-library calls; null restores the real ones.
void SetVideoOps(const VideoOps* ops);

// The game runs under X: before the media library starts, ends the program
// (FatalExit, status 1) when no X server answers at DISPLAY, or DISPLAY is
// unset, rather than let the library fall back on a display nobody sees.
// Nothing when the environment asks the library for another video driver
// (SDL_VIDEODRIVER, as the tests' dummy driver). The texts have their
// built-in English form: the language file is not read yet.
void RequireXDisplay();
// Records the desktop's depth and size (the media library's answer when the
// window system gives none).
void LogDesktopInfo();
// Builds the mode table and settles depth and mode (fatal, text 12, when none
// fits); with setMode also opens the display. Returns 1.
int InitDisplay(int setMode);
// Releases the video mode and drops the backdrop picture (backdrop.h).
void CloseDisplay();
// Fills the mode table from the media library's lists and picks the start mode.
void ListVideoModes();
// Marks the modes a listed size allows, in the desktop's pixel format, and
// the palette display beside a deeper desktop (the media library converts).
void NoteVideoMode(int width, int height, int window);
void SetModeAvailable(int mode, int depth, int format, u16 red, u16 green, u16 blue);
// Opens the current mode and depth (fatal, text 2933, when the media library refuses).
void SetVideoMode();
// Frees the drawing buffer and the palette; the media library's mode stays.
void ReleaseVideoMode();
// Hands a 768-byte palette to the display; only at 256 colours with the video open.
void ApplyScreenPalette(const u8* palette);
// 1 when the requested (or fallen-back) mode is in force, 0 when not available.
// -1 keeps the current depth or mode.
int ChangeDisplayMode(int depth, int mode, int fallBack);
// ChangeDisplayMode(depth, -1, 0).
int SetColourDepth(int depth);
// ChangeDisplayMode(the saved depth, mode, 1); 0 without display settings.
int ChangeScreenSize(int mode);
// Applies a new display size (stored as the window size in window mode).
void HandleResize(int width, int height);
// Alt+Return: toggles the open display between window and full screen. 1
// when it toggled, and the recorded screen mode then follows the real
// surface: 0 windowed, 2 only for an 800x600 surface, else 1 (so the pan of
// an 800x600 display never applies to a 1024x768 one); 0 when it failed or
// no display is open, the mode unchanged.
int ToggleFullScreen();
// The pan offset of the 800x600 view into the drawing surface.
void GetPanOffset(int* x, int* y);
// The pointer in drawing-surface pixels: the media library's position, times
// 1.28 (truncated) while shrunk, plus the pan offset while panned.
void GetPointerPosition(int* x, int* y);
// The media library's cursor calls, through VideoOps. CreateCursor returns
// null when refused; FreeCursor and SetCursor ignore null.
SDL_Cursor* CreateCursor(Uint8* data, Uint8* mask, int width, int height, int hotX, int hotY);
void SetCursor(SDL_Cursor* cursor);
void FreeCursor(SDL_Cursor* cursor);
int ShowCursor(int toggle);
// Shows a rectangle of the display surface as it stands (the movies draw
// into the display themselves). Fits the movie reader's update callback.
void UpdateDisplayRect(SDL_Surface* display, i32 x, i32 y, u32 width, u32 height);
// Shows a rectangle of the drawing surface on the display.
void PresentRect(int x, int y, int width, int height);
// Copies a display rectangle (edges included) from the drawing surface, shrinking 1024x768 to 800x600.
void ShrinkToScreen(int left, int top, int right, int bottom);
