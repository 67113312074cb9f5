// A started window manager for tests: the sample data set's pack, a 16-bit
// drawing surface, a display surface whose presents, cursor calls and pointer
// position are recorded or scripted through the video calls, and the fake
// tick clock. The engine itself is not opened: its count is raised so that
// InitWindowManager and ShutdownWindowManager leave it alone.
#pragma once

#include <SDL.h>
#include <gtest/gtest.h>
#include <stdlib.h>

#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/tarn/tarn_paths.h"
#include "engine/video.h"
#include "gui/mouse_pointer.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace guitest {

struct Present {
  int x, y, w, h;
  bool operator==(const Present& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};

struct CursorMade {
  std::vector<u8> data, mask;
  int hotX, hotY;
};

// What the fake media library saw.
struct VideoLog {
  std::vector<Present> presents;
  std::vector<CursorMade> cursorsMade;
  std::vector<SDL_Cursor*> cursorsSet;
  std::vector<int> showCursor;
  int mouseX = 0, mouseY = 0;
  int nextCursor = 1;
};
inline VideoLog* gLog = nullptr;

inline const SDL_VideoInfo* NoInfo() { return nullptr; }
inline SDL_Rect** NoModes(SDL_PixelFormat*, Uint32) { return nullptr; }
inline int NoDesktop(int*, int*) { return 0; }
inline SDL_Surface* NoMode(int, int, int, Uint32) { return nullptr; }
inline void NoCaption(const char*, const char*) {}
inline void NoIcon(SDL_Surface*) {}
inline int NoPalette(SDL_Surface*, SDL_Color*, int, int) { return 1; }
inline void RecordUpdate(SDL_Surface*, int x, int y, int w, int h) { gLog->presents.push_back({x, y, w, h}); }
inline Uint8 ScriptedMouse(int* x, int* y) {
  *x = gLog->mouseX;
  *y = gLog->mouseY;
  return 0;
}
inline SDL_Surface* NoToggle(SDL_Surface*) { return nullptr; }
inline SDL_Cursor* RecordCreateCursor(Uint8* data, Uint8* mask, int w, int h, int hx, int hy) {
  size_t n = static_cast<size_t>(w) * h / 8;
  gLog->cursorsMade.push_back({std::vector<u8>(data, data + n), std::vector<u8>(mask, mask + n), hx, hy});
  // A distinct address per cursor, never dereferenced by the fakes.
  return reinterpret_cast<SDL_Cursor*>(static_cast<uintptr_t>(0x1000 * gLog->nextCursor++));
}
inline void RecordSetCursor(SDL_Cursor* c) { gLog->cursorsSet.push_back(c); }
inline void NoFreeCursor(SDL_Cursor*) {}
inline int RecordShowCursor(int toggle) {
  gLog->showCursor.push_back(toggle);
  return 1;
}
inline const VideoOps kRecordingVideo = {NoInfo,          NoModes,      NoDesktop,    NoMode,
                                         NoCaption,       NoIcon,       NoPalette,    RecordUpdate,
                                         ScriptedMouse,   NoToggle,     RecordCreateCursor, RecordSetCursor,
                                         NoFreeCursor,    RecordShowCursor};

class GuiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gLog = &log;
    SetVideoOps(&kRecordingVideo);
    setenv("HOME", home.path().c_str(), 1);
    tarn_initpaths("/nonexistent/fvn");
    gEightBitMode = 0;
    SetPixelFormat(0xF800, 0x07E0, 0x001F);
    std::string pack = std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2";
    ASSERT_TRUE(OpenDataPackFile(pack.c_str())) << pack;
    MakeScreen(1024, 768);
    gEngineCount = 2;
  }

  void TearDown() override {
    ShutdownWindowManager();
    gEngineCount = 0;
    gExitHook = nullptr;
    gSoftwarePointer = 0;
    gPointerInsideWindow = 0;
    gDefaultPointerShape = 0;
    gPendingPointerShape = -1;
    gScreenUpdateLock = 0;
    gShrinkMode = 0;
    FreeDirtyLists();
    CloseDataPacks();
    FreeScreen();
    SetVideoOps(nullptr);
    gLog = nullptr;
  }

  // A drawing surface and a display of the same size, the video open.
  void MakeScreen(int w, int h) {
    FreeScreen();
    InitSurface(&gScreen, SURF_RAW, w, h, 0);
    u16* px = static_cast<u16*>(gScreen.pixels);
    for (int i = 0; i < w * h; ++i) px[i] = static_cast<u16>(i * 2654435761u >> 16);
    gDisplaySurface = SDL_CreateRGBSurface(0, w, h, 16, 0xF800, 0x07E0, 0x001F, 0);
    gVideoOpen = 1;
  }

  void FreeScreen() {
    FreeSurfacePixels(&gScreen);
    gScreen = Surface{};
    if (gDisplaySurface) SDL_FreeSurface(gDisplaySurface);
    gDisplaySurface = nullptr;
    gVideoOpen = 0;
  }

  // Starts the manager with the lock released (as the game does after its first screen).
  void Start(int software) {
    ResetGuiOptions();
    gGuiOptions->softwarePointer = software;  // as the preferences load it
    gSoftwarePointer = software;
    InitWindowManager();
    gScreenUpdateLock = 0;
  }

  static u64 HashScreen() {
    const u8* p = static_cast<const u8*>(gScreen.pixels);
    u64 h = 1469598103934665603ull;
    for (size_t i = 0; i < static_cast<size_t>(gScreen.width) * gScreen.height * 2; ++i) h = (h ^ p[i]) * 1099511628211ull;
    return h;
  }

  // A shown window at (x, y) of the size, its opaque frame the whole window;
  // CloseAll closes and deletes them, the last made first.
  Window* MakeWindow(i32 layer, i32 x, i32 y, i32 w, i32 h) {
    Window* win = new Window();
    win->rec.x = x;
    win->rec.y = y;
    win->rec.width = w;
    win->rec.height = h;
    win->rec.frameWidth = w;
    win->rec.frameHeight = h;
    win->StoreRect();
    ShowWindow(win, layer, 1, 0);
    windows.push_back(win);
    return win;
  }

  void CloseAll() {
    for (auto it = windows.rbegin(); it != windows.rend(); ++it) {
      CloseWindow(*it);
      delete *it;
    }
    windows.clear();
  }

  std::vector<Window*> windows;
  FakePlatform platform;
  TempDir home;
  VideoLog log;
};

}  // namespace guitest
