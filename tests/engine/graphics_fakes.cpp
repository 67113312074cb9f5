/*
 * Answers the video calls that the engine routes through VideoOps, and defines the engine, pack,
 * toolkit and port functions that the modules under test link against. A test scripts the answers
 * through a FakeVideo and the gfx globals, runs engine code, then reads back what was recorded;
 * the shared calls log keeps one order across both groups. The video callbacks take no context
 * argument, so they reach their state through FakeVideo::current, and a FakeVideo has to be alive
 * while they are installed. Everything else lives in globals that outlast a test, which is why
 * Reset exists.
 */
#include "graphics_fakes.h"

#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/image_bank.h"
#include "engine/language.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/tarn/tarn.h"
#include "engine/video.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"

namespace gfx {

std::vector<std::string> calls;
std::map<std::string, std::vector<u8>> packItems;
std::string prefsDir, installDir;
bool windowed = false;
bool xDisplayAnswers = true;
std::vector<int> displayLockDuring;
std::vector<std::vector<u8>> flushedScreens;
std::vector<int> waitTargets;
Surface* imageFrame = nullptr;
std::map<int, std::vector<u8>> paletteTables;

// Largest first, the order in which SDL_ListModes returns its modes.
static const std::vector<std::pair<int, int>> kXvfbFullSizes = {
    {1280, 1024}, {1280, 960}, {1280, 800}, {1280, 720}, {1152, 864},
    {1024, 768},  {864, 486},  {800, 600},  {720, 480},  {640, 480}};

DesktopAnswers Xvfb16() {
  DesktopAnswers a;
  a.fullSizes = kXvfbFullSizes;
  return a;
}

// Differs from Xvfb16 only in the pixel layout: 24 colour bits, but 32 bits per pixel because each
// pixel fills four bytes.
DesktopAnswers Xvfb24() {
  DesktopAnswers a = Xvfb16();
  a.bitsPerPixel = 32;
  a.red = 0xFF0000;
  a.green = 0x00FF00;
  a.blue = 0x0000FF;
  return a;
}

// xWidth 0 makes FakeDesktopSize report failure, and fullList -1 makes FakeListModes answer "any
// size", so the emptied fullSizes is not consulted.
DesktopAnswers DummyDriver() {
  DesktopAnswers a = Xvfb24();
  a.currentWidth = 1024;
  a.currentHeight = 768;
  a.xWidth = a.xHeight = 0;
  a.fullList = -1;
  a.fullSizes.clear();
  return a;
}

FakeVideo* FakeVideo::current = nullptr;

namespace {

const SDL_VideoInfo* FakeGetVideoInfo() { return &FakeVideo::current->info; }

// Follows SDL 1.2's convention: the pointer value -1 means any size, null means no mode, and
// anything else is a null-terminated array. The array belongs to the FakeVideo and is rebuilt by
// Refresh.
SDL_Rect** FakeListModes(SDL_PixelFormat*, Uint32 flags) {
  FakeVideo* v = FakeVideo::current;
  bool full = (flags & SDL_FULLSCREEN) != 0;
  int kind = full ? v->answers.fullList : v->answers.windowList;
  if (kind < 0) return reinterpret_cast<SDL_Rect**>(-1);
  if (kind == 0) return nullptr;
  return full ? v->fullPtrs.data() : v->windowPtrs.data();
}

// On failure *w and *h stay untouched, so the caller must look at the result first. Only xWidth
// decides.
int FakeDesktopSize(int* w, int* h) {
  FakeVideo* v = FakeVideo::current;
  if (v->answers.xWidth <= 0) return 0;
  *w = v->answers.xWidth;
  *h = v->answers.xHeight;
  return 1;
}

SDL_Surface* FakeSetVideoMode(int w, int h, int bpp, Uint32 flags) {
  FakeVideo* v = FakeVideo::current;
  // Recorded before the failure knob is checked, so a refused attempt still shows up; display then
  // keeps its previous surface.
  v->setModeCalls.push_back({w, h, bpp, static_cast<int>(flags)});
  calls.push_back("SDL_SetVideoMode");
  if (v->failSetMode) return nullptr;
  int bytes = bpp / 8;
  int pitch = w * bytes + v->extraPitch;
  // SDL_CreateRGBSurfaceFrom neither copies nor owns its pixels, so the buffer is kept for the
  // FakeVideo's lifetime. Growing the outer vector moves the inner ones without relocating their
  // bytes, so earlier surfaces stay valid. The 0xEE fill makes pixels and row padding that nobody
  // wrote recognisable. At 640 x 480, 16 bits and no extra pitch it holds 1280 * 480 = 614400
  // bytes.
  v->buffers.emplace_back(static_cast<size_t>(pitch) * h, 0xEE);
  SDL_Surface* s = bpp == 8 ? SDL_CreateRGBSurfaceFrom(v->buffers.back().data(), w, h, 8, pitch, 0, 0, 0, 0)
                            : SDL_CreateRGBSurfaceFrom(v->buffers.back().data(), w, h, 16, pitch, 0xF800,
                                                       0x07E0, 0x001F, 0);
  // A surface made from memory does not carry this flag by itself; FakeToggleFullScreen later
  // flips the same bit.
  if (flags & SDL_FULLSCREEN) s->flags |= SDL_FULLSCREEN;
  v->surfaces.push_back(s);
  v->display = s;
  return s;
}

void FakeSetCaption(const char* title, const char* icon) {
  FakeVideo::current->captions.push_back(std::string(title) + "|" + icon);
}

void FakeSetIcon(SDL_Surface* icon) { FakeVideo::current->icons.emplace_back(icon->w, icon->h); }

int FakeSetPalette(SDL_Surface*, SDL_Color* colours, int first, int count) {
  // Copies the colours, so the caller may reuse its array afterwards.
  FakeVideo::current->palettes.emplace_back(colours, colours + count);
  calls.push_back("SetPalette(" + std::to_string(first) + "," + std::to_string(count) + ")");
  return 1;
}

void FakeUpdateRect(SDL_Surface*, int x, int y, int w, int h) {
  FakeVideo::current->updates.push_back({x, y, w, h});
}

Uint8 FakeMouseState(int* x, int* y) {
  *x = FakeVideo::current->mouseX;
  *y = FakeVideo::current->mouseY;
  return 0;
}

// Null is enough here, because the other cursor fakes only log their names and never touch the
// cursor.
SDL_Cursor* FakeCreateCursor(Uint8*, Uint8*, int, int, int, int) {
  calls.push_back("SDL_CreateCursor");
  return nullptr;
}
void FakeSetCursor(SDL_Cursor*) { calls.push_back("SDL_SetCursor"); }
void FakeFreeCursor(SDL_Cursor*) { calls.push_back("SDL_FreeCursor"); }
int FakeShowCursor(int toggle) {
  calls.push_back("SDL_ShowCursor(" + std::to_string(toggle) + ")");
  return 1;
}

// A toggle that works flips the display's full-screen flag in place, as the
// media library does; a failing one changes nothing.
SDL_Surface* FakeToggleFullScreen(SDL_Surface* display) {
  FakeVideo* v = FakeVideo::current;
  // Counted before the failure check, so toggles holds attempts, not successes.
  ++v->toggles;
  if (v->failToggle) return nullptr;
  display->flags ^= SDL_FULLSCREEN;
  return display;
}

// Filled by position: the order must match the members of VideoOps.
const VideoOps kFakeVideoOps = {FakeGetVideoInfo, FakeListModes,        FakeDesktopSize,  FakeSetVideoMode,
                                FakeSetCaption,   FakeSetIcon,          FakeSetPalette,   FakeUpdateRect,
                                FakeMouseState,   FakeToggleFullScreen, FakeCreateCursor, FakeSetCursor,
                                FakeFreeCursor,   FakeShowCursor};

}  // namespace

// current and the desktop info are ready before the ops are installed, since every callback
// dereferences current.
FakeVideo::FakeVideo(const DesktopAnswers& a) : answers(a) {
  current = this;
  Refresh();
  SetVideoOps(&kFakeVideoOps);
}

// The display is closed while the ops and surfaces still exist. Freeing the surfaces leaves their
// pixels alone; those go with the buffers member afterwards.
FakeVideo::~FakeVideo() {
  CloseDisplay();
  for (SDL_Surface* s : surfaces) SDL_FreeSurface(s);
  SetVideoOps(nullptr);
  current = nullptr;
}

// Call it again after changing answers in a live FakeVideo, otherwise the format, sizes and mode
// lists keep their old values.
void FakeVideo::Refresh() {
  format = SDL_PixelFormat{};
  format.BitsPerPixel = static_cast<Uint8>(answers.bitsPerPixel);
  // Rounds up to whole bytes: 15 and 16 bits give 2, 8 bits give 1.
  format.BytesPerPixel = static_cast<Uint8>((answers.bitsPerPixel + 7) / 8);
  // An indexed desktop has no colour masks, so they stay zero.
  if (answers.bitsPerPixel > 8) {
    format.Rmask = answers.red;
    format.Gmask = answers.green;
    format.Bmask = answers.blue;
  }
  info = SDL_VideoInfo{};
  info.vfmt = &format;
  info.current_w = answers.currentWidth;
  info.current_h = answers.currentHeight;
  auto build = [](const std::vector<std::pair<int, int>>& sizes, std::vector<SDL_Rect>& rects,
                  std::vector<SDL_Rect*>& ptrs) {
    rects.clear();
    for (auto [w, h] : sizes) rects.push_back(SDL_Rect{0, 0, static_cast<Uint16>(w), static_cast<Uint16>(h)});
    ptrs.clear();
    // Pointers are taken only once rects is complete, because push_back may reallocate and leave
    // earlier ones dangling. The closing null ends the list for its reader.
    for (SDL_Rect& r : rects) ptrs.push_back(&r);
    ptrs.push_back(nullptr);
  };
  build(answers.windowSizes, windowRects, windowPtrs);
  build(answers.fullSizes, fullRects, fullPtrs);
}

void Reset() {
  calls.clear();
  packItems.clear();
  prefsDir.clear();
  installDir.clear();
  windowed = false;
  xDisplayAnswers = true;
  displayLockDuring.clear();
  flushedScreens.clear();
  waitTargets.clear();
  imageFrame = nullptr;
  paletteTables.clear();
  CloseDisplay();
  gEightBitMode = 1;
  gScreenSizes[0][0] = 640;
  gScreenSizes[0][1] = 480;
  for (auto& row : gModeTable) {
    for (VideoModeEntry& e : row) e = VideoModeEntry{};
  }
  gDisplayLock = 0;
  gForceModeChange = 0;
  gDesktopDepth = gDesktopWidth = gDesktopHeight = 0;
  gScreen = Surface{};
  // The empty area, inside out so that the first rectangle merged in sets all four edges;
  // ResetChangedArea leaves the same values.
  gChangedArea = {10000, 10000, -1, -1};
  gMeasureOnly = gClipToChangedArea = gAnimationPass = 0;
  gBlackIndex = 0;
  DeleteSurface(gDissolveBefore);
  DeleteSurface(gDissolveAfter);
  // Cleared so that the next Reset does not delete the same surfaces twice.
  gDissolveBefore = gDissolveAfter = nullptr;
  gPixelFormat = PIXFMT_INDEXED;
  gPixelConvert = PixelConvert{};
  gPaletteNumber = 0;
  FreePaletteFiles();
  gInFatalExit = 0;
  gPixelFormatHook = gDisplayChangeHook = nullptr;
  // The toolkit's screen services, as GameInit installs them.
  gPaletteRefreshHook = RequestPaletteRefresh;
  gFlushScreenRectHook = FlushScreenRect;
  // Released with free, so a test that fills these two must allocate them with malloc or calloc.
  // Null is accepted.
  free(gPreferences);
  gPreferences = nullptr;
  free(gDisplaySettings);
  gDisplaySettings = nullptr;
}

}  // namespace gfx

using gfx::calls;

// The error exit.
EngineHook gExitHook = nullptr;
i32 gInFatalExit = 0;
// Throws because callers count on it not returning. The flag stays set until Reset.
void FatalExit(const char* text) {
  calls.push_back(std::string("FatalExit:") + (text ? text : ""));
  gInFatalExit = 1;
  throw gfx::FatalExitCalled(text ? text : "");
}
void FatalCannotOpen(const char* path) { FatalExit((std::string("Could not open file '") + path + "'").c_str()); }
// Returns at once as if the tick had come, so timed effects run without delay.
int WaitUntil(int tick) {
  gfx::waitTargets.push_back(tick);
  return tick;
}

// Preferences.
Preferences* gPreferences = nullptr;

// Language.
const char* GetText(i32 number) {
  // One string per number, so texts for different numbers can be held at the same time; a single
  // shared buffer would let the second call overwrite the first.
  static std::map<i32, std::string> texts;
  std::string& t = texts[number];
  t = "text " + std::to_string(number);
  if (number == 2937) t = "missing %1 (%2)";
  if (number == TEXT_NO_DISPLAY_ANSWERS) t = "no X server at %1";
  return t.c_str();
}
char* FormatText(char* dest, int capacity, const char* format, const char* a1, const char* a2, const char*,
                 const char*, const char*, const char*, const char*, const char*) {
  std::string out;
  // Only %1 and %2 are replaced, and a null argument becomes nothing: "missing %1 (%2)" with "a"
  // and "b" gives "missing a (b)". Any other percent sequence is copied as it stands.
  for (const char* p = format; *p; ++p) {
    if (p[0] == '%' && p[1] == '1') {
      out += a1 ? a1 : "";
      ++p;
    } else if (p[0] == '%' && p[1] == '2') {
      out += a2 ? a2 : "";
      ++p;
    } else {
      out += *p;
    }
  }
  // Passing the text through "%s" keeps percent signs in it from being read as formats; output
  // longer than capacity - 1 is cut.
  snprintf(dest, static_cast<size_t>(capacity), "%s", out.c_str());
  return dest;
}

// Data packs: items by name; the cursor is the last seeked item.
namespace {
std::string gCurrentItem;
size_t gItemOffset = 0;
}  // namespace
int PackItemExists(const char* name) { return gfx::packItems.count(name) ? 1 : 0; }
// Every name gets the same hash, so no test here can tell items apart by key.
u32 PackNameHash(const char*) { return 1234; }
void SeekPackItem(const char* name) {
  calls.push_back(std::string("SeekPackItem:") + name);
  gCurrentItem = name;
  gItemOffset = 0;
}
int ReadPack(void* destination, int count) {
  const std::vector<u8>& item = gfx::packItems.at(gCurrentItem);
  // A read past the end throws without logging a FatalExit and without moving the offset: in a
  // 768-byte item, 700 bytes succeed and 100 more are refused.
  if (gItemOffset + static_cast<size_t>(count) > item.size()) throw gfx::FatalExitCalled("short read");
  memcpy(destination, item.data() + gItemOffset, static_cast<size_t>(count));
  gItemOffset += static_cast<size_t>(count);
  return count;
}
void ReconvertPaletteSets() {
  calls.push_back("ReconvertPaletteSets");
  gfx::displayLockDuring.push_back(gDisplayLock);
}

// Window toolkit.
void RequestPaletteRefresh() {
  calls.push_back("RequestPaletteRefresh");
  gfx::displayLockDuring.push_back(gDisplayLock);
}
void FlushScreenRect(i32 x, i32 y, i32 w, i32 h) {
  calls.push_back("FlushScreenRect(" + std::to_string(x) + "," + std::to_string(y) + "," + std::to_string(w) +
                  "," + std::to_string(h) + ")");
  // Takes the whole screen whatever rectangle was asked for, assuming rows without padding.
  size_t bytes = static_cast<size_t>(gScreen.width) * gScreen.height * SurfacePixelBytes(&gScreen);
  const u8* p = static_cast<const u8*>(gScreen.pixels);
  gfx::flushedScreens.emplace_back(p, p + bytes);
}

// Port library.
int tarn_configbool(const char* key) { return std::string(key) == "windowed" && gfx::windowed ? 1 : 0; }
const char* tarn_prefsdir() { return gfx::prefsDir.c_str(); }
const char* tarn_installdir() { return gfx::installDir.c_str(); }
const char* tarn_cdromdir() { return ""; }
int tarn_hascdromdir() { return 0; }
int tarn_getdesktopsize(int*, int*) { return 0; }
int tarn_xdisplayanswers() { return gfx::xDisplayAnswers ? 1 : 0; }
SDL_Surface* tarn_loadbmp(const char* path) { return SDL_LoadBMP(path); }

// Image banks and palette sets.
Surface* GetImageFrame(ImageEntry*, i32 zoom, i32 layer, i32 tick) {
  return (zoom == 0 && layer == 0 && tick == 0) ? gfx::imageFrame : nullptr;
}
void* PaletteSet::GetTable(i32 slot) {
  // Uses find, since operator[] would add an empty table for an unknown slot instead of answering
  // null.
  auto it = gfx::paletteTables.find(slot);
  return it == gfx::paletteTables.end() ? nullptr : it->second.data();
}
