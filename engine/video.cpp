/*
 * Keeps SDL's display open and moves finished pixels from gScreen onto it. LogDesktopInfo has to
 * run before ListVideoModes, which needs the desktop size when SDL accepts any size; InitDisplay
 * then checks the chosen pair of depth and mode and may call SetVideoMode, which opens the display
 * and allocates gScreen's buffer. Later changes go through ChangeDisplayMode, which releases,
 * stores the new pair and opens again. PresentRect turns logical rectangles into display ones and
 * copies, shrinks or pans them. The current pair lives in shared state (gEightBitMode and the
 * screen mode), so it must be stored before SetVideoMode is called.
 */
#include "engine/video.h"

#include <strings.h>

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "engine/backdrop.h"
#include "engine/engine_state.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/search_roots.h"
#include "engine/surface.h"
#include "engine/tarn/tarn.h"

// Row 0 is the live window size: SetVideoMode clamps it in place and HandleResize overwrites it.
// The full-screen rows are only read here.
i32 gScreenSizes[4][2] = {{640, 480}, {1024, 768}, {800, 600}, {640, 480}};
VideoModeEntry gModeTable[2][4] = {};
// SDL owns this surface, so it is replaced or forgotten here but never freed.
SDL_Surface* gDisplaySurface = nullptr;
i32 gShrinkMode = 0;
i32 gVideoOpen = 0;
// ChangeDisplayMode only reads this flag; whoever raises it must lower it again.
i32 gForceModeChange = 0;
i32 gDesktopDepth = 0;
i32 gDesktopWidth = 0;
i32 gDesktopHeight = 0;

namespace {

// The drawing surface's own buffer holds the largest logical screen.
enum { SCREEN_MAX_WIDTH = 1024, SCREEN_MAX_HEIGHT = 768 };
// The refusal on a desktop where the media library opens no window at all.
constexpr int TEXT_NO_WINDOW_ON_DESKTOP = 4908;
// A window smaller than this cannot show the game's screens.
enum { WINDOW_MIN_WIDTH = 640, WINDOW_MIN_HEIGHT = 480 };

const char kCaption[] = "Ferrovane - Quillon Edition";

i32 gPanMode = 0;                    // 1 while the 1024x768 surface is panned on 800x600
// Source position for each display position: entry 0 is 0 and entry i + 1 is i x 1.28 cut to an
// integer. ShrinkRows reads entry r + 1 for rows but entry c for columns, so display row 10 comes
// from source row 12 and display column 10 from source column 11.
i32 gShrinkColumnMap[801];
bool gShrinkColumnMapBuilt = false;
// Written along with the settings, so the mode is still known if the settings go away.
i32 gModeWithoutSettings = SCREEN_MODE_1024;  // screen mode while no DisplaySettings exist

void SdlSetCaption(const char* title, const char* icon) { SDL_WM_SetCaption(title, icon); }
void SdlSetIcon(SDL_Surface* icon) { SDL_WM_SetIcon(icon, nullptr); }
int SdlSetPalette(SDL_Surface* display, SDL_Color* colours, int first, int count) {
  // Both palettes are set: the logical one SDL uses for blits and the physical one the screen
  // shows.
  return SDL_SetPalette(display, SDL_LOGPAL | SDL_PHYSPAL, colours, first, count);
}
void SdlUpdateRect(SDL_Surface* display, int x, int y, int w, int h) { SDL_UpdateRect(display, x, y, w, h); }
SDL_Surface* SdlToggleFullScreen(SDL_Surface* display) {
  // The surface is asked for again after a successful toggle, so the caller gets the one now in
  // force.
  return SDL_WM_ToggleFullScreen(display) ? SDL_GetVideoSurface() : nullptr;
}

// The entries are positional and must follow the field order of VideoOps. setCursor and freeCursor
// have the same type, so the compiler would not notice those two being swapped.
const VideoOps kSdlVideo = {SDL_GetVideoInfo,  SDL_ListModes,       tarn_getdesktopsize, SDL_SetVideoMode,
                            SdlSetCaption,     SdlSetIcon,          SdlSetPalette,       SdlUpdateRect,
                            SDL_GetMouseState, SdlToggleFullScreen, SDL_CreateCursor,    SDL_SetCursor,
                            SDL_FreeCursor,    SDL_ShowCursor};
// Called without null checks throughout; SetVideoOps keeps it from becoming null.
const VideoOps* gVideo = &kSdlVideo;

i32 CurrentScreenMode() { return gDisplaySettings ? gDisplaySettings->screenMode : gModeWithoutSettings; }

void SetCurrentScreenMode(i32 mode) {
  if (gDisplaySettings) gDisplaySettings->screenMode = mode;
  gModeWithoutSettings = mode;
}

// Does no range check: depth must be 0 or 1 and mode 0 to 3 before the call.
bool Available(int depth, int mode) { return gModeTable[depth][mode].available != 0; }

// The full-screen mode the player chose: 800x600 with Preferences byte 580, else 1024x768.
int FullScreenMode() { return (gPreferences && gPreferences->fullScreen800) ? SCREEN_MODE_800 : SCREEN_MODE_1024; }

// The upper limit is the size of the drawing buffer. A request for 500x900 becomes 640x768.
void ClampWindowSize(i32* width, i32* height) {
  *width = std::clamp<i32>(*width, WINDOW_MIN_WIDTH, SCREEN_MAX_WIDTH);
  *height = std::clamp<i32>(*height, WINDOW_MIN_HEIGHT, SCREEN_MAX_HEIGHT);
}

void BuildShrinkColumnMap() {
  if (gShrinkColumnMapBuilt) return;
  gShrinkColumnMap[0] = 0;
  for (int i = 0; i < 800; ++i) gShrinkColumnMap[i + 1] = static_cast<i32>(i * 1.28);
  gShrinkColumnMapBuilt = true;
}

// The display's pixels, locked when the media library asks for it; null when
// its pixel size is not the drawing surface's.
u8* LockDisplay(SDL_Surface* display) {
  if (!display || !gScreen.pixels) return nullptr;
  // The copies move raw pixels without conversion, so both sides must use the same number of bytes
  // per pixel.
  if (display->format->BytesPerPixel != SurfacePixelBytes(&gScreen)) return nullptr;
  // A non-null result may hold a lock, so it must be paired with UnlockDisplay; after null there
  // is nothing to unlock.
  if (SDL_MUSTLOCK(display) && SDL_LockSurface(display) < 0) return nullptr;
  return static_cast<u8*>(display->pixels);
}

void UnlockDisplay(SDL_Surface* display) {
  if (SDL_MUSTLOCK(display)) SDL_UnlockSurface(display);
}

// Copies display rectangle (x, y, w, h) from drawing pixel (x + offsetX, y + offsetY) on.
// The rectangle must lie inside both surfaces.
void CopyToDisplay(SDL_Surface* display, int x, int y, int w, int h, int offsetX, int offsetY) {
  u8* out = LockDisplay(display);
  if (!out) return;
  int bytes = SurfacePixelBytes(&gScreen);
  const u8* in = static_cast<const u8*>(gScreen.pixels);
  for (int row = 0; row < h; ++row) {
    // gScreen rows are width pixels apart, while display rows are pitch bytes apart. With 16-bit
    // pixels, width 1024, x 10, y 20 and offsets 5 and 3, the first row starts at byte (23 x 1024
    // + 15) x 2 = 47134.
    const u8* from = in + (static_cast<size_t>(y + offsetY + row) * gScreen.width + x + offsetX) * bytes;
    memcpy(out + static_cast<size_t>(y + row) * display->pitch + static_cast<size_t>(x) * bytes, from,
           static_cast<size_t>(w) * bytes);
  }
  UnlockDisplay(display);
}

// P is the pixel type, u8 or u16, and must match both surfaces. All four edges are included.
template <typename P>
void ShrinkRows(const u8* in, u8* out, int pitch, int left, int top, int right, int bottom) {
  for (int r = bottom; r >= top; --r) {
    const P* from = reinterpret_cast<const P*>(in) + static_cast<size_t>(gShrinkColumnMap[r + 1]) * gScreen.width;
    P* to = reinterpret_cast<P*>(out + static_cast<size_t>(r) * pitch);
    for (int c = left; c <= right; ++c) to[c] = from[gShrinkColumnMap[c]];
  }
}

}  // namespace

// Only the pointer is kept, so the table passed in must outlive its use.
void SetVideoOps(const VideoOps* ops) { gVideo = ops ? ops : &kSdlVideo; }

void RequireXDisplay() {
  const char* driver = getenv("SDL_VIDEODRIVER");
  // An empty SDL_VIDEODRIVER counts as unset, and the driver name is compared without regard to
  // case.
  if (driver && *driver && strcasecmp(driver, "x11") != 0) return;
  if (tarn_xdisplayanswers()) return;
  const char* display = getenv("DISPLAY");
  if (!display || !*display) {
    FatalExit(GetText(TEXT_NO_DISPLAY_SET));
    // Should FatalExit return, this keeps a null display name away from the formatting below.
    return;
  }
  char text[1024];
  FatalExit(FormatText(text, sizeof text, GetText(TEXT_NO_DISPLAY_ANSWERS), display));
}

// SDL describes the desktop's format only until the first mode is set; afterwards the same query
// describes the current mode.
void LogDesktopInfo() {
  const SDL_VideoInfo* info = gVideo->getVideoInfo();
  gDesktopDepth = (info && info->vfmt) ? info->vfmt->BitsPerPixel : 0;
  int width = 0, height = 0;
  if (!gVideo->getDesktopSize(&width, &height)) {
    // No window-system information (the dummy driver): the media library's own answer.
    width = info ? info->current_w : 0;
    height = info ? info->current_h : 0;
  }
  gDesktopWidth = width;
  gDesktopHeight = height;
}

// The mode comes before the depth here, while gModeTable is indexed by depth first. Both are ints,
// so swapped arguments would compile.
void SetModeAvailable(int mode, int depth, int format, u16 red, u16 green, u16 blue) {
  VideoModeEntry& e = gModeTable[depth][mode];
  e.available = 1;
  e.format = format;
  e.redMask = red;
  e.greenMask = green;
  e.blueMask = blue;
}

void NoteVideoMode(int width, int height, int window) {
  const SDL_VideoInfo* info = gVideo->getVideoInfo();
  const SDL_PixelFormat* f = info ? info->vfmt : nullptr;
  int bytes = f ? f->BytesPerPixel : 0;
  int depth = 0;
  // These 5-6-5 masks stay in use when the desktop has neither 1 nor 2 bytes per pixel: the masks
  // of a 32-bit desktop would not fit in a u16, and the display is asked for at 16 bits anyway.
  // SetVideoMode later puts the real masks in their place.
  u16 red = 0xF800, green = 0x07E0, blue = 0x001F;
  if (bytes == 1) {
    depth = 1;
    red = green = blue = 0;
  } else if (bytes == 2) {
    red = static_cast<u16>(f->Rmask);
    green = static_cast<u16>(f->Gmask);
    blue = static_cast<u16>(f->Bmask);
  }
  // A 16-bit entry gets its layout's code even while the palette display is the one asked for.
  int format = depth == 1 ? PIXFMT_INDEXED : ClassifyMasks(red, green, blue);
  // The media library converts an 8-bit surface for a display of any depth,
  // so the palette display is there beside a deeper desktop's own.
  for (int d = depth; d <= 1; ++d) {
    const int f = d == 1 ? PIXFMT_INDEXED : format;
    // Only the desktop's own row gets masks. A 16-bit desktop fills row 0 with its masks and row 1
    // with zeros; an 8-bit desktop starts the loop at 1 and leaves row 0 untouched.
    const u16 r = d == depth ? red : 0, g = d == depth ? green : 0, b = d == depth ? blue : 0;
    if (window) {
      SetModeAvailable(SCREEN_MODE_WINDOW, d, f, r, g, b);
      continue;
    }
    // A listed size also vouches for the smaller modes that fit inside it, and both sides must
    // fit: 1280x720 marks 640x480 and 800x600 but not 1024x768.
    if (width >= 640 && height >= 480) SetModeAvailable(SCREEN_MODE_640, d, f, r, g, b);
    if (width >= 800 && height >= 600) SetModeAvailable(SCREEN_MODE_800, d, f, r, g, b);
    if (width >= 1024 && height >= 768) SetModeAvailable(SCREEN_MODE_1024, d, f, r, g, b);
  }
}

void ListVideoModes() {
  for (auto& depthRow : gModeTable) {
    for (VideoModeEntry& e : depthRow) e.available = 0;
  }
  for (int window = 1; window >= 0; --window) {
    SDL_Rect** modes = gVideo->listModes(nullptr, window ? 0 : SDL_FULLSCREEN);
    // SDL's answer of -1 is a marker and not a list, so it has to be tested before anything is
    // indexed.
    if (modes == reinterpret_cast<SDL_Rect**>(-1)) {
      // Any size: only the window entry is marked.
      if (gDesktopWidth >= 800 && gDesktopHeight >= 600) NoteVideoMode(800, 600, 1);
      if (gDesktopWidth >= 640 && gDesktopHeight >= 480) NoteVideoMode(640, 480, 1);
    } else if (modes) {
      for (int i = 0; modes[i]; ++i) NoteVideoMode(modes[i]->w, modes[i]->h, window);
    }
  }

  int m = tarn_configbool("windowed") ? SCREEN_MODE_WINDOW : SCREEN_MODE_1024;
  int d = gEightBitMode ? 1 : 0;
  if (!Available(d, m)) {
    int full = SCREEN_MODE_1024;
    int other = m == SCREEN_MODE_WINDOW ? full : SCREEN_MODE_WINDOW;
    // The wanted mode outranks the wanted depth. If a window at 16 bits is wanted but only a
    // 256-colour window and a 16-bit full screen exist, the window at 256 colours is taken.
    if (Available(1 - d, m)) {
      d = 1 - d;
    } else if (Available(d, other)) {
      m = other;
    } else if (Available(1 - d, other)) {
      m = other;
      d = 1 - d;
    }
  }
  if (!Available(d, m)) {
    // Last resort: full screen 1024x768, then 800x600, at either depth.
    const int order[4][2] = {{d, SCREEN_MODE_1024}, {1 - d, SCREEN_MODE_1024}, {d, SCREEN_MODE_800},
                             {1 - d, SCREEN_MODE_800}};
    for (const auto& choice : order) {
      if (Available(choice[0], choice[1])) {
        d = choice[0];
        m = choice[1];
        break;
      }
    }
  }
  SetCurrentScreenMode(m);
  gEightBitMode = d;
  if (!Available(d, m)) FatalExit(GetText(12));
}

int InitDisplay(int setMode) {
  ListVideoModes();
  int m = CurrentScreenMode();
  if (m < SCREEN_MODE_WINDOW || m > SCREEN_MODE_640) return 0;
  if (!Available(gEightBitMode, m)) {
    if (!Available(1 - gEightBitMode, m)) {
      FatalExit(GetText(12));
      return 0;
    }
    gEightBitMode = 1 - gEightBitMode;
  }
  // Without setMode only the table and the choice are made; PresentRect does nothing until
  // SetVideoMode has run.
  if (setMode) SetVideoMode();
  return 1;
}

void SetVideoMode() {
  int mode = CurrentScreenMode();
  if (mode < SCREEN_MODE_WINDOW || mode > SCREEN_MODE_640) {
    mode = SCREEN_MODE_1024;
    SetCurrentScreenMode(mode);
  }
  int eight = gEightBitMode ? 1 : 0;
  if (eight) LoadPalette(gPaletteNumber);

  gVideo->setCaption(kCaption, "FVN");
  char iconPath[4096];
  if (JoinRootPath(iconPath, sizeof iconPath, tarn_installdir(), "icon.bmp")) {
    if (SDL_Surface* icon = tarn_loadbmp(iconPath)) {
      // SDL wants the icon before the first window opens, so this block stands ahead of
      // setVideoMode. If the path or bitmap cannot be had, the start goes on without an icon.
      gVideo->setIcon(icon);
      SDL_FreeSurface(icon);
    }
  }
  // Makes SDL fill in the translated character of key presses, which is off by default.
  SDL_EnableUNICODE(1);
  setenv("SDL_VIDEO_X11_DGAMOUSE", "0", 1);

  if (mode == SCREEN_MODE_WINDOW) ClampWindowSize(&gScreenSizes[0][0], &gScreenSizes[0][1]);
  Uint32 flags = SDL_HWPALETTE | (mode != SCREEN_MODE_WINDOW ? SDL_FULLSCREEN : 0);
  // SDL_ANYFORMAT is not among the flags, so SDL provides the depth asked for and converts when
  // the desktop differs. LockDisplay's test of the pixel size depends on this.
  SDL_Surface* display = gVideo->setVideoMode(gScreenSizes[mode][0], gScreenSizes[mode][1], eight ? 8 : 16, flags);
  if (!display) {
    // A desktop of 8 bits or less: the media library cannot open a window
    // there at all, at either depth; say so plainly, with its own reason.
    if (gDesktopDepth <= 8) {
      char text[1024];
      FatalExit(FormatText(text, sizeof text, GetText(TEXT_NO_WINDOW_ON_DESKTOP), SDL_GetError()));
      return;
    }
    FatalExit(GetText(2933));
    return;
  }
  gDisplaySurface = display;
  // The opened surface gives the masks really in use. They replace what NoteVideoMode recorded and
  // reach SetPixelFormat at the end.
  if (!eight) {
    VideoModeEntry& e = gModeTable[0][mode];
    e.redMask = static_cast<u16>(display->format->Rmask);
    e.greenMask = static_cast<u16>(display->format->Gmask);
    e.blueMask = static_cast<u16>(display->format->Bmask);
    e.format = ClassifyPixelFormat(e.redMask, e.greenMask, e.blueMask);
  }

  // The drawing surface always has its own buffer, large enough for 1024x768.
  free(gScreen.pixels);
  // The full 1024x768 is allocated whatever the mode: 1572864 bytes at 16 bits, 786432 at 8. Each
  // call replaces the buffer, so pointers into the old one become invalid and its picture is lost.
  gScreen.pixels = calloc(static_cast<size_t>(SCREEN_MAX_WIDTH) * SCREEN_MAX_HEIGHT, eight ? 1 : 2);
  if (!gScreen.pixels) abort();
  bool pan = gPreferences && gPreferences->pan800;
  // Shrinking and panning exclude each other, and both are off outside the 800x600 mode.
  gShrinkMode = (mode == SCREEN_MODE_800 && !pan) ? 1 : 0;
  gPanMode = (mode == SCREEN_MODE_800 && pan) ? 1 : 0;
  if (gShrinkMode) BuildShrinkColumnMap();
  // At 800x600 the game still draws a 1024x768 picture; only presenting makes it fit.
  if (mode == SCREEN_MODE_800) {
    gScreen.width = SCREEN_MAX_WIDTH;
    gScreen.height = SCREEN_MAX_HEIGHT;
  } else {
    gScreen.width = std::min(display->w, static_cast<int>(SCREEN_MAX_WIDTH));
    gScreen.height = std::min(display->h, static_cast<int>(SCREEN_MAX_HEIGHT));
  }
  gScreen.kind = SURF_RAW;
  gScreen.flags = static_cast<u8>((gScreen.flags & ~SURF_8BIT) | (eight ? SURF_8BIT : 0));

  // Must be set before the next call, because ApplyScreenPalette returns at once while the video
  // counts as closed.
  gVideoOpen = 1;
  ApplyScreenPalette(gPalette);
  const VideoModeEntry& e = gModeTable[eight][mode];
  SetPixelFormat(e.redMask, e.greenMask, e.blueMask);
}

void ReleaseVideoMode() {
  free(gScreen.pixels);
  // With pixels null and gVideoOpen at 0, PresentRect and LockDisplay refuse to work until the
  // next SetVideoMode.
  gScreen.pixels = nullptr;
  gShrinkMode = 0;
  gPanMode = 0;
  gVideoOpen = 0;
  FreePaletteFiles();
}

void CloseDisplay() {
  ReleaseVideoMode();
  FreeBackdrop();
  gDisplaySurface = nullptr;
}

void ApplyScreenPalette(const u8* palette) {
  if (!gEightBitMode || !gVideoOpen || !palette || !gDisplaySurface) return;
  SDL_Color colours[256];
  for (int i = 0; i < 256; ++i) {
    // The palette is 256 packed triples of red, green and blue; colour 2 is bytes 6, 7 and 8.
    colours[i].r = palette[3 * i];
    colours[i].g = palette[3 * i + 1];
    colours[i].b = palette[3 * i + 2];
    colours[i].unused = 0;
  }
  gVideo->setPalette(gDisplaySurface, colours, 0, 256);
}

int ChangeDisplayMode(int depth, int mode, int fallBack) {
  // Runs at most twice, since the fallback switches itself off after trying the other depth.
  for (;;) {
    if (depth == -1) depth = gEightBitMode;
    if (mode == -1) mode = CurrentScreenMode();
    if (depth < 0 || depth > 1 || mode < SCREEN_MODE_WINDOW || mode > SCREEN_MODE_640) return 0;
    // This also ends a fallback that lands on the current state. With 16-bit colour running and
    // 256 colours asked for but not available, the second pass finds nothing to change and returns
    // 1 without reopening.
    if (!gForceModeChange && depth == gEightBitMode && mode == CurrentScreenMode()) return 1;
    int full = FullScreenMode();
    // Even a window needs the player's full-screen mode to exist at this depth, besides the window
    // entry itself.
    bool ok = Available(depth, full) && (mode != SCREEN_MODE_WINDOW || Available(depth, SCREEN_MODE_WINDOW));
    if (ok) break;
    if (!fallBack) return 0;
    depth = 1 - depth;
    fallBack = 0;
  }

  int oldMode = CurrentScreenMode();
  bool oldValid = oldMode >= SCREEN_MODE_WINDOW && oldMode <= SCREEN_MODE_640;
  // The old size is copied before SetVideoMode runs, because that call may clamp the window's row
  // in place.
  int oldWidth = oldValid ? gScreenSizes[oldMode][0] : 0, oldHeight = oldValid ? gScreenSizes[oldMode][1] : 0;
  ++gDisplayLock;
  ReleaseVideoMode();
  // Mode and depth are both stored before SetVideoMode, which takes no arguments and reads them
  // from the shared state.
  SetCurrentScreenMode(mode);
  // A depth forced by the hardware is not saved as the player's choice.
  if (gDisplaySettings && Available(1 - depth, FullScreenMode())) gDisplaySettings->eightBit = depth;
  gEightBitMode = depth;
  SetVideoMode();
  if (!gInFatalExit && (gScreenSizes[mode][0] != oldWidth || gScreenSizes[mode][1] != oldHeight)) {
    HandleResize(gScreenSizes[mode][0], gScreenSizes[mode][1]);
  }
  --gDisplayLock;
  // After a size change the hook has already run once inside HandleResize, with gDisplayLock still
  // raised, so it must cope with both calls.
  if (gDisplayChangeHook) gDisplayChangeHook();
  return 1;
}

int SetColourDepth(int depth) { return ChangeDisplayMode(depth, -1, 0); }

int ChangeScreenSize(int mode) {
  if (!gDisplaySettings) return 0;
  // Uses the saved depth and not the current one, so a depth once forced by the hardware gives way
  // to the player's choice when that is available.
  return ChangeDisplayMode(gDisplaySettings->eightBit, mode, 1);
}

// Records the size and runs the hook, but neither reopens the display nor changes gScreen. In full
// screen the size is ignored and only the hook runs.
void HandleResize(int width, int height) {
  bool window = CurrentScreenMode() == SCREEN_MODE_WINDOW;
  if (window) ClampWindowSize(&width, &height);
  ++gDisplayLock;
  if (window) {
    gScreenSizes[0][0] = width;
    gScreenSizes[0][1] = height;
  }
  --gDisplayLock;
  if (gDisplayChangeHook) gDisplayChangeHook();
  if (window && gDisplaySettings) {
    gDisplaySettings->windowWidth = width;
    gDisplaySettings->windowHeight = height;
  }
}

int ToggleFullScreen() {
  if (!gDisplaySurface) return 0;
  SDL_Surface* display = gVideo->toggleFullScreen(gDisplaySurface);
  if (!display) return 0;
  gDisplaySurface = display;
  i32 mode = SCREEN_MODE_WINDOW;
  if (display->flags & SDL_FULLSCREEN) {
    mode = (display->w == 800 && display->h == 600) ? SCREEN_MODE_800 : SCREEN_MODE_1024;
  }
  SetCurrentScreenMode(mode);
  return 1;
}

// The view follows the mouse at a third of its position, up to 223 and 167, so 800x600 pixels from
// there stay inside 1024x768. A mouse at (300, 150) gives (100, 50), and the right limit is
// reached from x = 669.
void GetPanOffset(int* x, int* y) {
  int px = 0, py = 0;
  gVideo->getMouseState(&px, &py);
  *x = std::clamp(static_cast<int>(px * 0.33334), 0, 223);
  *y = std::clamp(static_cast<int>(py * 0.33334), 0, 167);
}

void GetPointerPosition(int* x, int* y) {
  int px = 0, py = 0;
  gVideo->getMouseState(&px, &py);
  if (gShrinkMode) {
    // The last display column, 799, maps to 1022, so the result stays inside the logical screen.
    px = static_cast<int>(px * 1.28);
    py = static_cast<int>(py * 1.28);
  } else if (gPanMode) {
    int panX = 0, panY = 0;
    // The offset comes from the mouse too, so the pointer moves faster than the hand: display x
    // 300 gives logical x 400.
    GetPanOffset(&panX, &panY);
    px += panX;
    py += panY;
  }
  *x = px;
  *y = py;
}

SDL_Cursor* CreateCursor(Uint8* data, Uint8* mask, int width, int height, int hotX, int hotY) {
  return gVideo->createCursor(data, mask, width, height, hotX, hotY);
}

void SetCursor(SDL_Cursor* cursor) {
  if (cursor) gVideo->setCursor(cursor);
}

void FreeCursor(SDL_Cursor* cursor) {
  if (cursor) gVideo->freeCursor(cursor);
}

int ShowCursor(int toggle) { return gVideo->showCursor(toggle); }

// Takes display coordinates and only writes the pixels; the caller still has to have SDL show
// them, as PresentRect does.
void ShrinkToScreen(int left, int top, int right, int bottom) {
  SDL_Surface* display = gDisplaySurface;
  // The map reaches source column 1022 and row 766, so a smaller drawing surface would be read
  // past its end.
  if (!gShrinkMode || !display || gScreen.width < SCREEN_MAX_WIDTH || gScreen.height < SCREEN_MAX_HEIGHT) return;
  BuildShrinkColumnMap();
  left = std::max(left, 0);
  top = std::max(top, 0);
  // The fixed limits of 799 and 599 also keep the indexes into the 801-entry map in range.
  right = std::min({right, 799, display->w - 1});
  bottom = std::min({bottom, 599, display->h - 1});
  if (right < left || bottom < top) return;
  u8* out = LockDisplay(display);
  if (!out) return;
  const u8* in = static_cast<const u8*>(gScreen.pixels);
  if (SurfacePixelBytes(&gScreen) == 1) {
    ShrinkRows<u8>(in, out, display->pitch, left, top, right, bottom);
  } else {
    ShrinkRows<u16>(in, out, display->pitch, left, top, right, bottom);
  }
  UnlockDisplay(display);
}

void PresentRect(int x, int y, int width, int height) {
  SDL_Surface* display = gDisplaySurface;
  if (!gVideoOpen || !display || !gScreen.pixels) return;
  // 64-bit values keep the sums of position and size below from overflowing.
  i64 rx = x, ry = y, rw = width, rh = height;
  int panX = 0, panY = 0;
  if (gShrinkMode) {
    // 0.78125 is 800 / 1024. Starting one pixel early and adding three to the size covers what
    // truncation loses: x 100 and width 50 give display columns 77 to 118.
    rx = std::max<i64>(static_cast<i64>(0.78125 * x) - 1, 0);
    ry = std::max<i64>(static_cast<i64>(0.78125 * y) - 1, 0);
    rw = std::min<i64>(static_cast<i64>(0.78125 * width) + 3, 800 - rx);
    rh = std::min<i64>(static_cast<i64>(0.78125 * height) + 3, 600 - ry);
  } else if (gPanMode) {
    GetPanOffset(&panX, &panY);
    rx = std::max<i64>(rx - panX, 0);
    ry = std::max<i64>(ry - panY, 0);
    rw = std::min<i64>(rw, 1024 - rx);
    rh = std::min<i64>(rh, 768 - ry);
  }
  // What the display can show: its own size, and the drawing surface seen through the pan offset.
  i64 right = std::min<i64>({rx + rw, display->w, gShrinkMode ? display->w : gScreen.width - panX});
  i64 bottom = std::min<i64>({ry + rh, display->h, gShrinkMode ? display->h : gScreen.height - panY});
  // The right and bottom edges were worked out before this, so a negative start loses only its
  // hidden part: unscaled, x -10 and width 30 leave columns 0 to 19.
  rx = std::max<i64>(rx, 0);
  ry = std::max<i64>(ry, 0);
  // Besides skipping empty work, this keeps four zeros from SDL_UpdateRect, which would take them
  // to mean the whole screen.
  if (right <= rx || bottom <= ry) return;
  int cx = static_cast<int>(rx), cy = static_cast<int>(ry);
  int cw = static_cast<int>(right - rx), ch = static_cast<int>(bottom - ry);
  if (gShrinkMode) {
    // ShrinkToScreen includes its right and bottom edges, hence the - 1.
    ShrinkToScreen(cx, cy, cx + cw - 1, cy + ch - 1);
  } else {
    CopyToDisplay(display, cx, cy, cw, ch, panX, panY);
  }
  // SDL must not be asked to update a locked surface; both copying routines have unlocked it by
  // now.
  gVideo->updateRect(display, cx, cy, cw, ch);
}

void UpdateDisplayRect(SDL_Surface* display, i32 x, i32 y, u32 width, u32 height) {
  // Nothing is clipped here, so the rectangle must lie inside the display; four zeros refresh all
  // of it.
  if (display) gVideo->updateRect(display, x, y, static_cast<int>(width), static_cast<int>(height));
}
