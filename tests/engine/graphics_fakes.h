// Recording fakes for the video, palette, drawing and PCX modules linked alone:
// the media library's video calls (fed with recorded answers), the data packs,
// the engine core, the port library and the window toolkit calls they make.
#pragma once

#include <SDL.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "surface_record.h"

namespace gfx {

// Thrown by the fake FatalExit so a test can see where the program would end.
struct FatalExitCalled : std::runtime_error {
  explicit FatalExitCalled(const std::string& text) : std::runtime_error(text) {}
};

// What the media library answers about the desktop and its modes.
struct DesktopAnswers {
  int bitsPerPixel = 16;
  u32 red = 0xF800, green = 0x07E0, blue = 0x001F;
  int currentWidth = 1280, currentHeight = 1024;       // SDL_GetVideoInfo's current size
  int xWidth = 1280, xHeight = 1024;                   // tarn_getdesktopsize; 0 = no X information
  int windowList = -1;                                 // -1 any size, 0 none, 1 the sizes below
  int fullList = 1;
  std::vector<std::pair<int, int>> windowSizes, fullSizes;
};
// Recorded under Xvfb 1280x1024 at 16 bits, at 24 bits, and with the dummy driver.
DesktopAnswers Xvfb16();
DesktopAnswers Xvfb24();
DesktopAnswers DummyDriver();

struct UpdateCall {
  int x, y, w, h;
};

// The fake media library: installs itself as the video ops.
class FakeVideo {
 public:
  explicit FakeVideo(const DesktopAnswers& answers);
  ~FakeVideo();
  FakeVideo(const FakeVideo&) = delete;
  FakeVideo& operator=(const FakeVideo&) = delete;

  DesktopAnswers answers;
  int extraPitch = 0;          // bytes added to each display row beyond its width
  bool failSetMode = false;
  bool failToggle = false;     // the full-screen toggle fails
  int toggles = 0;             // full-screen toggles asked for
  int mouseX = 0, mouseY = 0;
  std::vector<std::string> captions;
  std::vector<std::pair<int, int>> icons;     // sizes of the icons handed over
  std::vector<std::vector<int>> setModeCalls; // width, height, bpp, flags
  std::vector<UpdateCall> updates;
  std::vector<std::vector<SDL_Color>> palettes;
  SDL_Surface* display = nullptr;             // the last display surface

  static FakeVideo* current;

  // Fills the desktop format from the answers.
  void Refresh();
  SDL_PixelFormat format = {};
  SDL_VideoInfo info = {};
  std::vector<SDL_Rect> windowRects, fullRects;
  std::vector<SDL_Rect*> windowPtrs, fullPtrs;
  std::vector<SDL_Surface*> surfaces;
  std::vector<std::vector<u8>> buffers;
};

extern std::vector<std::string> calls;          // names of recorded calls, in order
extern std::map<std::string, std::vector<u8>> packItems;
extern std::string prefsDir, installDir;
extern bool windowed;
extern bool xDisplayAnswers;                    // tarn_xdisplayanswers
extern std::vector<int> displayLockDuring;      // gDisplayLock seen by the recorded palette rebuild calls
extern std::vector<std::vector<u8>> flushedScreens;  // gScreen's pixels at each FlushScreenRect
extern std::vector<int> waitTargets;            // WaitUntil arguments
extern Surface* imageFrame;                     // what GetImageFrame answers
extern std::map<int, std::vector<u8>> paletteTables;  // slot -> table bytes for PaletteSet::GetTable

// Clears the log, every knob and the engine state the modules keep.
void Reset();

}  // namespace gfx
