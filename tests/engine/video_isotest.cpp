// The mode table and its fallbacks from recorded media-library answers;
// opening, changing and presenting the display through the fake media library.
#include <gtest/gtest.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "graphics_fakes.h"
#include "support/temp_dir.h"

namespace {

using gfx::DesktopAnswers;
using gfx::FakeVideo;

// Gives each test zeroed preferences and a saved 1024x768 display, with gfx::Reset on both sides
// so that no fake state leaks between tests. A test first sets gfx::windowed and the saved
// settings, then builds a FakeVideo from a set of desktop answers, and then calls Start, or
// LogDesktopInfo and InitDisplay by hand. The order matters because the start reads all of these.
// Results are read from the engine's globals, from the calls FakeVideo recorded and from the
// gfx::calls log.
class VideoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Reset();
    gDisplaySettings = static_cast<DisplaySettings*>(calloc(1, sizeof(DisplaySettings)));
    gDisplaySettings->valid = 1;
    gDisplaySettings->windowWidth = 1024;
    gDisplaySettings->windowHeight = 768;
    gDisplaySettings->screenMode = SCREEN_MODE_1024;
    gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
    // The hook just logs its name, which lets tests count its runs and see where they fall among
    // the other calls.
    gDisplayChangeHook = [] { gfx::calls.push_back("DisplayChangeHook"); };
  }
  void TearDown() override { gfx::Reset(); }

  // What ApplyDisplaySettings does at start.
  void Start(FakeVideo& video, int eightBit = 0) {
    (void)video;
    gEightBitMode = eightBit;
    // Entry 0 is the window's size, so it has to hold the saved size before InitDisplay opens
    // anything.
    gScreenSizes[0][0] = gDisplaySettings->windowWidth;
    gScreenSizes[0][1] = gDisplaySettings->windowHeight;
    LogDesktopInfo();
    InitDisplay(1);
  }

  // Writes one digit for each table entry, with a slash between the two depths. A desktop that
  // offers just the window at both depths gives "1000/1000".
  static std::string Available() {
    std::string out;
    for (int d = 0; d < 2; ++d) {
      for (int m = 0; m < 4; ++m) out += gModeTable[d][m].available ? '1' : '0';
      if (d == 0) out += '/';
    }
    return out;
  }

  // Makes a palette whose bytes tell where they came from: entry i is (i, 255 - i, number), so
  // entry 10 of palette 1 is (10, 245, 1). The blue byte shows which palette is in use. The table
  // has one byte for each 15-bit colour; its top five bits are red, so red 3 in table 1 gives 3 *
  // 8 + 1 = 25. The numbers must stay below 8, or two reds could share a value.
  static void AddPalette(int number) {
    std::vector<u8> palette(768), table(32768);
    for (int i = 0; i < 256; ++i) {
      palette[3 * i] = static_cast<u8>(i);
      palette[3 * i + 1] = static_cast<u8>(255 - i);
      palette[3 * i + 2] = static_cast<u8>(number);
    }
    for (int i = 0; i < 32768; ++i) table[i] = static_cast<u8>((i >> 10) * 8 + number);
    gfx::packItems["defaul" + std::to_string(number) + ".pal"] = palette;
    gfx::packItems["rgbto8" + std::to_string(number) + ".dat"] = table;
  }
};

// The 16-bit answers with the depth lowered to 8 and three full-screen sizes, for the tests where
// the desktop itself has a palette.
DesktopAnswers EightBitDesktop() {
  DesktopAnswers a = gfx::Xvfb16();
  a.bitsPerPixel = 8;
  a.fullSizes = {{1024, 768}, {800, 600}, {640, 480}};
  return a;
}

TEST_F(VideoTest, DesktopInfoComesFromTheWindowSystemOrTheMediaLibrary) {
  {
    // The inner block ends this fake before the next one is built, so the two sets of answers do
    // not mix.
    FakeVideo video(gfx::Xvfb24());
    LogDesktopInfo();
    EXPECT_EQ(gDesktopDepth, 32);
    EXPECT_EQ(gDesktopWidth, 1280);
    EXPECT_EQ(gDesktopHeight, 1024);
  }
  FakeVideo video(gfx::DummyDriver());
  LogDesktopInfo();
  EXPECT_EQ(gDesktopWidth, 1024);
  EXPECT_EQ(gDesktopHeight, 768);
}

// Each case gives a desktop and a wish, and expects the offered modes and the mode and depth
// finally taken. The last two show the wish giving way: the dummy driver has no full-screen entry,
// so mode 0 is taken, and the 8-bit desktop has no 16-bit entry, so the depth becomes 1.
TEST_F(VideoTest, ModeTableOfRecordedDesktops) {
  struct Case {
    const char* name;
    DesktopAnswers answers;
    int eightBit;
    bool windowed;
    const char* table;  // depth 0 modes 0..3 / depth 1 modes 0..3
    int mode, depth;
  };
  const Case cases[] = {
      // The media library converts an 8-bit surface: a deeper desktop offers the palette display too.
      {"xvfb16", gfx::Xvfb16(), 0, false, "1111/1111", 1, 0},
      {"xvfb16 windowed", gfx::Xvfb16(), 0, true, "1111/1111", 0, 0},
      {"xvfb24 asks 256 colours", gfx::Xvfb24(), 1, false, "1111/1111", 1, 1},
      {"dummy: any size, only the window", gfx::DummyDriver(), 0, false, "1000/1000", 0, 0},
      {"8-bit desktop asked 16-bit", EightBitDesktop(), 0, false, "0000/1111", 1, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gfx::windowed = c.windowed;
    // No case expects mode 2, so a start that kept the saved mode would fail in every one of them.
    gDisplaySettings->screenMode = 2;  // the saved mode is overridden at every start
    FakeVideo video(c.answers);
    // Set anew for each case, since InitDisplay may change it, as the last case expects.
    gEightBitMode = c.eightBit;
    LogDesktopInfo();
    EXPECT_EQ(InitDisplay(0), 1);
    EXPECT_EQ(Available(), c.table);
    EXPECT_EQ(gDisplaySettings->screenMode, c.mode);
    EXPECT_EQ(gEightBitMode, c.depth);
  }
}

TEST_F(VideoTest, NotedModesUseTheDesktopFormat) {
  FakeVideo video(gfx::Xvfb24());
  gEightBitMode = 1;  // asked for 256 colours: the 16-bit entries still carry their own code
  LogDesktopInfo();
  InitDisplay(0);
  const VideoModeEntry& e = gModeTable[0][1];
  EXPECT_EQ(e.format, PIXFMT_565);
  // The 565 layout: five bits of red at the top, six of green, five of blue at the bottom.
  EXPECT_EQ(e.redMask, 0xF800);
  EXPECT_EQ(e.greenMask, 0x07E0);
  EXPECT_EQ(e.blueMask, 0x001F);
  EXPECT_EQ(gModeTable[1][1].format, PIXFMT_INDEXED);
  // Indexed pixels are palette positions and have no colour bits, so their masks are zero.
  EXPECT_EQ(gModeTable[1][1].redMask, 0);

  FakeVideo eight(EightBitDesktop());
  LogDesktopInfo();
  InitDisplay(0);
  EXPECT_EQ(gModeTable[1][2].format, PIXFMT_INDEXED);
  EXPECT_EQ(gModeTable[1][2].redMask, 0);
}

TEST_F(VideoTest, FallbacksWhenTheWantedModeIsMissing) {
  // "windowed" on a desktop without a window entry: full screen at the same depth.
  DesktopAnswers noWindow = gfx::Xvfb16();
  // Takes away the window entry while the full-screen sizes stay, so the wish for a window cannot
  // be met.
  noWindow.windowList = 0;
  gfx::windowed = true;
  {
    FakeVideo video(noWindow);
    Start(video);
    EXPECT_EQ(gDisplaySettings->screenMode, SCREEN_MODE_1024);
    EXPECT_EQ(gEightBitMode, 0);
  }
  // Only 800x600 full screen exists: the last resort picks it.
  DesktopAnswers small = gfx::Xvfb16();
  small.windowList = 0;
  small.fullSizes = {{800, 600}};
  gfx::windowed = false;
  FakeVideo video(small);
  // Set by hand because this part calls InitDisplay directly instead of going through Start.
  gEightBitMode = 0;
  LogDesktopInfo();
  InitDisplay(0);
  EXPECT_EQ(gDisplaySettings->screenMode, SCREEN_MODE_800);
}

TEST_F(VideoTest, NoModeAtAllEndsWithText12) {
  DesktopAnswers none = gfx::Xvfb16();
  // With neither a window nor a full-screen list, the table has no entry left to fall back on.
  none.windowList = 0;
  none.fullList = 0;
  FakeVideo video(none);
  LogDesktopInfo();
  // The fake fatal exit throws, so InitDisplay is left at the point where the real program would
  // end.
  EXPECT_THROW(InitDisplay(1), gfx::FatalExitCalled);
  EXPECT_EQ(gfx::calls.back(), "FatalExit:text 12");
  // The end comes from the empty table, before any attempt to open a display.
  EXPECT_TRUE(video.setModeCalls.empty());
}

TEST_F(VideoTest, DummyDriverWithoutAnyDesktopSizeEndsWithText12) {
  DesktopAnswers dummy = gfx::DummyDriver();
  // The same driver offers the window when it reports a size. With a size of zero even that entry
  // is gone, and the start ends as if there were no modes.
  dummy.currentWidth = dummy.currentHeight = 0;
  FakeVideo video(dummy);
  LogDesktopInfo();
  EXPECT_THROW(InitDisplay(1), gfx::FatalExitCalled);
  EXPECT_EQ(gfx::calls.back(), "FatalExit:text 12");
}

TEST_F(VideoTest, OpensAWindowWithCaptionIconAndOwnBuffer) {
  TempDir install;
  gfx::installDir = install.path();
  // A real 32x32 bitmap is written to the install folder, so the start loads it from disk and the
  // fake can record its size.
  SDL_Surface* icon = SDL_CreateRGBSurface(0, 32, 32, 24, 0xFF0000, 0x00FF00, 0x0000FF, 0);
  ASSERT_EQ(SDL_SaveBMP(icon, install.Join("icon.bmp").c_str()), 0);
  SDL_FreeSurface(icon);
  gfx::windowed = true;
  FakeVideo video(gfx::Xvfb16());
  Start(video);

  ASSERT_EQ(video.setModeCalls.size(), 1u);
  // The numbers are width, height, bits per pixel and flags. SDL_FULLSCREEN is absent from the
  // flags, which makes this a window.
  EXPECT_EQ(video.setModeCalls[0], (std::vector<int>{1024, 768, 16, static_cast<int>(SDL_HWPALETTE)}));
  EXPECT_EQ(video.captions, (std::vector<std::string>{"Ferrovane - Quillon Edition|FVN"}));
  EXPECT_EQ(video.icons, (std::vector<std::pair<int, int>>{{32, 32}}));
  EXPECT_STREQ(getenv("SDL_VIDEO_X11_DGAMOUSE"), "0");
  EXPECT_EQ(gVideoOpen, 1);
  EXPECT_EQ(gScreen.width, 1024);
  EXPECT_EQ(gScreen.height, 768);
  EXPECT_EQ(gScreen.kind, SURF_RAW);
  EXPECT_EQ(gScreen.flags & SURF_8BIT, 0);
  EXPECT_NE(gScreen.pixels, nullptr);
  // Drawing goes to the engine's own buffer, and a present copies it to the display surface. If
  // both were the same memory, the present tests would prove nothing.
  EXPECT_NE(gScreen.pixels, video.display->pixels);
  EXPECT_EQ(gPixelFormat, PIXFMT_565);
  EXPECT_EQ(gModeTable[0][0].format, PIXFMT_565);
}

TEST_F(VideoTest, AMissingOrBrokenIconIsSkipped) {
  TempDir install;
  gfx::installDir = install.path();
  // The file is found but is not a bitmap, so loading fails. The start must go on without an icon
  // and still open the display.
  install.WriteFile("icon.bmp", "not a picture");
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  EXPECT_TRUE(video.icons.empty());
  EXPECT_EQ(gVideoOpen, 1);
}

TEST_F(VideoTest, AWindowSizeFromThePreferencesIsClamped) {
  gfx::windowed = true;
  // One side is too large and the other negative: 5000 comes down to 1024 and -3 goes up to 480.
  // The drawing buffer must take the same clamped size as the display.
  gDisplaySettings->windowWidth = 5000;
  gDisplaySettings->windowHeight = -3;
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  EXPECT_EQ(video.setModeCalls.back()[0], 1024);
  EXPECT_EQ(video.setModeCalls.back()[1], 480);
  EXPECT_EQ(gScreen.width, 1024);
  EXPECT_EQ(gScreen.height, 480);
}

TEST_F(VideoTest, SetVideoModeFailureEndsWithText2933) {
  FakeVideo video(gfx::Xvfb16());
  // Set before Start, so the first attempt to open the display is the one that fails.
  video.failSetMode = true;
  EXPECT_THROW(Start(video), gfx::FatalExitCalled);
  EXPECT_EQ(gfx::calls.back(), "FatalExit:text 2933");
}

TEST_F(VideoTest, NoWindowOnAnEightBitDesktopSaysSoPlainly) {
  // The media library opens no window on a screen of 8 bits or less, at either depth.
  AddPalette(0);
  FakeVideo video(EightBitDesktop());
  // The same failure as in the test above, but on an 8-bit desktop it must end with its own text,
  // 4908 instead of 2933. Palette 0 is supplied so that a missing item cannot be what ends the
  // start.
  video.failSetMode = true;
  EXPECT_THROW(Start(video, 1), gfx::FatalExitCalled);
  EXPECT_EQ(gfx::calls.back(), "FatalExit:text 4908");
}

// The check before the media library starts: the X display or a driver the
// environment names, else the end with a line that names DISPLAY.
TEST_F(VideoTest, WithoutAnXDisplayTheStartEndsNamingDisplay) {
  // The driver counts before the display: "dummy" needs no X server at all, an empty driver is
  // treated as unset, and "X11" in capitals still asks for a server. An empty DISPLAY gets the
  // same text as an unset one, while a name that does not answer is quoted in the line.
  struct Case {
    const char* driver;   // SDL_VIDEODRIVER, null unset
    const char* display;  // DISPLAY, null unset
    bool answers;         // an X server answers there
    const char* fatal;    // the fatal line's text, null when the start goes on
  } cases[] = {
      {nullptr, ":0", true, nullptr},
      {nullptr, nullptr, false, "text 4909"},
      {nullptr, "", false, "text 4909"},
      {"", nullptr, false, "text 4909"},
      {nullptr, ":97", false, "no X server at :97"},
      {"X11", ":97", false, "no X server at :97"},
      {"dummy", nullptr, false, nullptr},
  };
  const char* names[] = {"SDL_VIDEODRIVER", "DISPLAY"};
  auto put = [](const char* name, const char* value) {
    if (value) {
      setenv(name, value, 1);
    } else {
      unsetenv(name);
    }
  };
  // Two arrays are needed because an unset variable and an empty one are different states, and
  // both must come back as they were.
  std::string saved[2];
  bool had[2];
  for (int i = 0; i < 2; ++i) {
    const char* value = getenv(names[i]);
    had[i] = value != nullptr;
    saved[i] = value ? value : "";
  }
  // The checks inside are EXPECT, not ASSERT: a failed case then goes on to the next, and the loop
  // that restores the environment is still reached.
  for (const Case& c : cases) {
    put(names[0], c.driver);
    put(names[1], c.display);
    gfx::xDisplayAnswers = c.answers;
    gfx::calls.clear();
    // Cleared so that a fatal end in one case does not make the next one look like an end within
    // an end.
    gInFatalExit = 0;
    const std::string where = std::string("driver ") + (c.driver ? c.driver : "unset") + ", DISPLAY " +
                              (c.display ? c.display : "unset");
    if (c.fatal) {
      EXPECT_THROW(RequireXDisplay(), gfx::FatalExitCalled) << where;
      EXPECT_EQ(gfx::calls, (std::vector<std::string>{std::string("FatalExit:") + c.fatal})) << where;
    } else {
      EXPECT_NO_THROW(RequireXDisplay()) << where;
      EXPECT_TRUE(gfx::calls.empty()) << where;
    }
  }
  for (int i = 0; i < 2; ++i) put(names[i], had[i] ? saved[i].c_str() : nullptr);
}

// A picture whose pixel (x, y) tells its position.
u16 Pattern(int x, int y) { return static_cast<u16>(x * 61 + y * 7); }

// Rows are addressed by width alone, since the engine's buffer has no padding, and pixels as 16
// bits, so this suits 16-bit displays. Call it after the mode is set, because a change of mode can
// replace the buffer. Values wrap at 65536: pixel (1023, 767) is 67772 and is stored as 2236,
// which does no harm as the expected value wraps too.
void FillPattern() {
  u16* p = static_cast<u16*>(gScreen.pixels);
  for (int y = 0; y < gScreen.height; ++y) {
    for (int x = 0; x < gScreen.width; ++x) p[y * gScreen.width + x] = Pattern(x, y);
  }
}

// The single update rectangle the last present asked for.
void ExpectOneUpdate(FakeVideo& video, int x, int y, int w, int h) {
  // ASSERT leaves just this helper, not the calling test. The list is emptied at the end so that
  // the next present is counted by itself.
  ASSERT_EQ(video.updates.size(), 1u);
  EXPECT_EQ(video.updates[0].x, x);
  EXPECT_EQ(video.updates[0].y, y);
  EXPECT_EQ(video.updates[0].w, w);
  EXPECT_EQ(video.updates[0].h, h);
  video.updates.clear();
}

// The pitch is in bytes and may exceed the width, so the row is found in bytes and each pixel
// takes two of them.
u16 DisplayPixel(SDL_Surface* s, int x, int y) {
  u16 v;
  memcpy(&v, static_cast<u8*>(s->pixels) + y * s->pitch + x * 2, 2);
  return v;
}

TEST_F(VideoTest, PresentCopiesRowsHonouringThePitch) {
  gfx::windowed = true;
  gDisplaySettings->windowWidth = 700;
  gDisplaySettings->windowHeight = 500;
  FakeVideo video(gfx::Xvfb16());
  // Makes each display row 36 bytes longer than its pixels, so a copy that took the pitch for the
  // width would slant the picture.
  video.extraPitch = 36;
  Start(video);
  ASSERT_EQ(gScreen.width, 700);
  FillPattern();
  // Ten of the twenty columns lie left of the screen, so the rectangle is cut to x 0 and width 10,
  // over rows 5 to 7.
  PresentRect(-10, 5, 20, 3);
  ASSERT_EQ(video.updates.size(), 1u);
  EXPECT_EQ(video.updates[0].x, 0);
  EXPECT_EQ(video.updates[0].w, 10);
  for (int y = 5; y < 8; ++y) {
    for (int x = 0; x < 10; ++x) EXPECT_EQ(DisplayPixel(video.display, x, y), Pattern(x, y));
    // Display bytes that nobody has written read 0xEE in the fake, so this value proves that
    // column 10 was left alone.
    EXPECT_EQ(DisplayPixel(video.display, 10, y), 0xEEEE);  // outside the rectangle
  }
  // The padding at the end of each row is never written.
  const u8* row = static_cast<const u8*>(video.display->pixels) + 5 * video.display->pitch;
  PresentRect(0, 0, 5000, 5000);
  // A row holds 700 pixels of two bytes, so byte 1400 is the first one of the padding.
  EXPECT_EQ(row[700 * 2], 0xEE);
  EXPECT_EQ(video.updates.back().w, 700);
  EXPECT_EQ(video.updates.back().h, 500);
  EXPECT_EQ(DisplayPixel(video.display, 699, 499), Pattern(699, 499));
}

TEST_F(VideoTest, Shrink800x600) {
  // With this set and panning off, the display opens at 800x600 while the engine still draws
  // 1024x768, and each present scales the picture down.
  gPreferences->fullScreen800 = 1;
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  ASSERT_EQ(ChangeScreenSize(SCREEN_MODE_800), 1);
  EXPECT_EQ(video.setModeCalls.back(), (std::vector<int>{800, 600, 16, static_cast<int>(SDL_HWPALETTE | SDL_FULLSCREEN)}));
  EXPECT_EQ(gShrinkMode, 1);
  EXPECT_EQ(gScreen.width, 1024);
  EXPECT_EQ(gScreen.height, 768);
  FillPattern();
  video.updates.clear();
  PresentRect(0, 0, 1024, 768);
  ExpectOneUpdate(video, 0, 0, 800, 600);
  // 1024 / 800 is 1.28, so display row 599 shows source row 766. Columns lag by one: columns 0 and
  // 1 both show source column 0, and column 799 shows 1021, taken from 798 * 1.28.
  auto m = [](int i) { return i < 0 ? 0 : static_cast<int>(i * 1.28); };
  for (int r : {0, 1, 2, 100, 599}) {
    for (int c : {0, 1, 2, 3, 401, 799}) EXPECT_EQ(DisplayPixel(video.display, c, r), Pattern(m(c - 1), m(r)));
  }
  // A small rectangle becomes its scaled box with a margin.
  PresentRect(100, 200, 10, 10);
  // 100 / 1.28 is 78.1 and 200 / 1.28 is 156.2, so the box starts one pixel earlier at (77, 155).
  // Its scaled side of 7.8 grows to 10, so the edges are covered too.
  ExpectOneUpdate(video, 77, 155, 10, 10);
}

TEST_F(VideoTest, Pan800x600ShowsThePartAtThePanOffset) {
  gPreferences->fullScreen800 = 1;
  gPreferences->pan800 = 1;
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  ASSERT_EQ(ChangeScreenSize(SCREEN_MODE_800), 1);
  EXPECT_EQ(gShrinkMode, 0);
  EXPECT_EQ(gScreen.width, 1024);
  EXPECT_EQ(gScreen.height, 768);
  video.mouseX = 700;
  video.mouseY = 300;
  int px, py;
  GetPanOffset(&px, &py);
  // The picture is 224 columns wider and 168 rows higher than the display. The offset stops one
  // short of that, at 223 and 167, so the last column shown is 799 + 223 = 1022.
  EXPECT_EQ(px, 223);
  EXPECT_EQ(py, 100);
  FillPattern();
  video.updates.clear();
  PresentRect(0, 0, 1024, 768);
  ExpectOneUpdate(video, 0, 0, 800, 600);
  for (int r : {0, 333, 599}) {
    for (int c : {0, 500, 799}) EXPECT_EQ(DisplayPixel(video.display, c, r), Pattern(c + 223, r + 100));
  }
  // A pointer far below the screen must not push the view past the picture's lower edge.
  video.mouseY = 5000;
  GetPanOffset(&px, &py);
  EXPECT_EQ(py, 167);
}

TEST_F(VideoTest, FullScreen640KeepsItsOwnSize) {
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  // The first argument is the depth, and -1 keeps it. Unlike 800x600 with its preference set, this
  // mode has a drawing buffer of the display's own size.
  ASSERT_EQ(ChangeDisplayMode(-1, SCREEN_MODE_640, 0), 1);
  EXPECT_EQ(gScreen.width, 640);
  EXPECT_EQ(gScreen.height, 480);
  EXPECT_EQ(gShrinkMode, 0);
}

TEST_F(VideoTest, ChangeDisplayModeHooksAndForcing) {
  gfx::windowed = true;
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  // Drops the calls made by the start, so each check below sees just its own step.
  gfx::calls.clear();
  // Unchanged mode and depth: nothing happens unless forced.
  EXPECT_EQ(ChangeDisplayMode(-1, -1, 0), 1);
  EXPECT_TRUE(gfx::calls.empty());
  gForceModeChange = 1;
  EXPECT_EQ(ChangeDisplayMode(-1, -1, 0), 1);
  EXPECT_EQ(gfx::calls, (std::vector<std::string>{"SDL_SetVideoMode", "DisplayChangeHook"}));
  // Must be off again, or the steps below would not show the ordinary path.
  gForceModeChange = 0;
  // Window 1024x768 to full screen 1024x768: same size, the hook runs once.
  gfx::calls.clear();
  EXPECT_EQ(ChangeScreenSize(SCREEN_MODE_1024), 1);
  EXPECT_EQ(gfx::calls, (std::vector<std::string>{"SDL_SetVideoMode", "DisplayChangeHook"}));
  EXPECT_EQ(gDisplaySettings->screenMode, SCREEN_MODE_1024);
  // To 640x480: the size changes, the hook runs twice.
  gfx::calls.clear();
  EXPECT_EQ(ChangeScreenSize(SCREEN_MODE_640), 1);
  EXPECT_EQ(gfx::calls,
            (std::vector<std::string>{"SDL_SetVideoMode", "DisplayChangeHook", "DisplayChangeHook"}));
  // Every change that took the display lock has also given it back.
  EXPECT_EQ(gDisplayLock, 0);
}

// Alt+Return: the recorded mode follows the surface the toggle leaves: 0 in
// a window, 2 only for an 800x600 full-screen surface, else 1, even when the
// preferences ask for full screen at 800x600 and for panning.
TEST_F(VideoTest, ToggleFullScreenRecordsTheModeOfTheRealSurface) {
  gPreferences->fullScreen800 = 1;
  gPreferences->pan800 = 1;
  gfx::windowed = true;
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  ASSERT_EQ(gDisplaySettings->screenMode, SCREEN_MODE_WINDOW);
  ASSERT_EQ(video.display->w, 1024);
  struct Step {
    const char* name;
    int openMode;  // -1: keep the display as it is
    bool fail;
    int result, mode;
  };
  // The steps form a chain: each starts from the display the one before it left, so their order
  // cannot change. The last one reaches 800x600 full screen because the window kept that size from
  // the step before.
  const Step steps[] = {
      {"window to full 1024x768", -1, false, 1, SCREEN_MODE_1024},
      {"full 1024x768 to window", -1, false, 1, SCREEN_MODE_WINDOW},
      {"a failed toggle keeps the mode", -1, true, 0, SCREEN_MODE_WINDOW},
      {"full 800x600 to window", SCREEN_MODE_800, false, 1, SCREEN_MODE_WINDOW},
      {"window 800x600 to full 800x600", -1, false, 1, SCREEN_MODE_800},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    if (step.openMode >= 0) {
      ASSERT_EQ(ChangeScreenSize(step.openMode), 1);
      // The surface is 800 wide although the drawing buffer stays at 1024, and the recorded mode
      // has to follow the surface.
      ASSERT_EQ(video.display->w, 800);
    }
    // Written at every step, so the one failure does not carry over to the next.
    video.failToggle = step.fail;
    int before = video.toggles;
    EXPECT_EQ(ToggleFullScreen(), step.result);
    // The count rises even when the toggle fails, which shows that the media library was really
    // asked.
    EXPECT_EQ(video.toggles, before + 1);
    EXPECT_EQ(gDisplaySettings->screenMode, step.mode);
  }
  // Without an open display nothing is toggled.
  CloseDisplay();
  int before = video.toggles;
  // The unchanged count tells this refusal apart from a failed toggle, which also returns 0.
  EXPECT_EQ(ToggleFullScreen(), 0);
  EXPECT_EQ(video.toggles, before);
}

TEST_F(VideoTest, ResizeInWindowModeIsStoredAndClamped) {
  gfx::windowed = true;
  FakeVideo video(gfx::Xvfb16());
  Start(video);
  // 800 is kept and 100 is raised to 480. Both the live window size and the saved settings must
  // take the clamped values, or the next start would open another size.
  HandleResize(800, 100);
  EXPECT_EQ(gScreenSizes[0][0], 800);
  EXPECT_EQ(gScreenSizes[0][1], 480);
  EXPECT_EQ(gDisplaySettings->windowWidth, 800);
  EXPECT_EQ(gDisplaySettings->windowHeight, 480);
}

TEST_F(VideoTest, TwoHundredFiftySixColoursOnADeepDesktopOpenAnEightBitSurfaceAndBack) {
  // The media library converts the 8-bit surface for the deeper display.
  AddPalette(0);
  FakeVideo video(gfx::Xvfb24());
  Start(video);
  // Opening at 8 bits loads palette 0, which is why it was added before the start.
  EXPECT_EQ(SetColourDepth(1), 1);
  EXPECT_EQ(gEightBitMode, 1);
  EXPECT_EQ(video.setModeCalls.back()[2], 8);
  EXPECT_EQ(gPixelFormat, PIXFMT_INDEXED);
  EXPECT_EQ(gVideoOpen, 1);
  EXPECT_EQ(SetColourDepth(0), 1);
  EXPECT_EQ(gEightBitMode, 0);
  // The way back asks for 16 bits, not for the depth of the desktop.
  EXPECT_EQ(video.setModeCalls.back()[2], 16);
  EXPECT_EQ(gPixelFormat, PIXFMT_565);
}

TEST_F(VideoTest, PaletteDisplayLoadsAndAppliesThePalette) {
  AddPalette(0);
  AddPalette(1);
  FakeVideo video(EightBitDesktop());
  Start(video, 1);
  EXPECT_EQ(video.setModeCalls.back()[2], 8);
  EXPECT_EQ(gScreen.flags & SURF_8BIT, SURF_8BIT);
  EXPECT_EQ(gPixelFormat, PIXFMT_INDEXED);
  EXPECT_EQ(gLoadedPalette, 0);
  ASSERT_EQ(video.palettes.size(), 1u);
  EXPECT_EQ(video.palettes[0][10].r, 10);
  EXPECT_EQ(video.palettes[0][10].g, 245);
  int r, g, b;
  PixelToRgb(200, &r, &g, &b);
  // Components come back as five-bit values: entry 200 is red 200 and green 55, which become 25
  // and 6.
  EXPECT_EQ(r, 200 >> 3);
  EXPECT_EQ(g, 55 >> 3);

  // A palette change reloads, rebuilds the colour tables through the one
  // hook the game fills, under the display lock, and asks for a refresh.
  gPixelFormatHook = [] { gfx::calls.push_back("PixelFormatHook"); };
  gfx::calls.clear();
  gfx::displayLockDuring.clear();
  ChangePalette(1);
  // The order is part of the check: both items are read before anything is converted, the game's
  // hook runs after the palette sets, and the refresh comes last, once all tables agree.
  EXPECT_EQ(gfx::calls,
            (std::vector<std::string>{"SeekPackItem:defaul1.pal", "SeekPackItem:rgbto81.dat", "ReconvertPaletteSets",
                                      "PixelFormatHook", "RequestPaletteRefresh"}));
  EXPECT_EQ(gfx::displayLockDuring, (std::vector<int>{1, 1}));
  EXPECT_EQ(gDisplayLock, 0);
  // 25 can come only from table 1; table 0 would give 24.
  EXPECT_EQ(RgbToPixel(3, 0, 0), 3 * 8 + 1);
  gfx::calls.clear();
  // The palette already in use is asked for again, so nothing is read or rebuilt.
  ChangePalette(1);
  EXPECT_TRUE(gfx::calls.empty());

  // Handing the palette over to the display.
  ApplyScreenPalette(gPalette);
  // Blue holds the palette number, so 1 shows that the new palette reached the display.
  EXPECT_EQ(video.palettes.back()[0].b, 1);
  CloseDisplay();
  EXPECT_EQ(gPalette, nullptr);
  EXPECT_EQ(gRgbToIndex, nullptr);
  // Back to -1 together with the freed tables, so no palette counts as loaded once they are gone.
  EXPECT_EQ(gLoadedPalette, -1);
  EXPECT_EQ(gScreen.pixels, nullptr);
}

TEST_F(VideoTest, PaletteChangeAtSixteenBitsOnlyRecordsTheNumber) {
  AddPalette(1);
  DesktopAnswers both = gfx::Xvfb16();
  FakeVideo video(both);
  Start(video);
  gfx::calls.clear();
  ChangePalette(1);
  EXPECT_TRUE(gfx::calls.empty());
  // The number is kept for a later palette display, but neither item is read while pixels are 16
  // bits.
  EXPECT_EQ(gPaletteNumber, 1);
  EXPECT_EQ(gPalette, nullptr);
  ApplyScreenPalette(gfx::packItems["defaul1.pal"].data());
  EXPECT_TRUE(video.palettes.empty());
  // A later 256-colour display loads palette 1 (as on an 8-bit desktop).
  CloseDisplay();
  FakeVideo eight(EightBitDesktop());
  gfx::calls.clear();
  // The pack holds just palette 1 here, so a start that forgot the recorded number and went for
  // palette 0 would end as in the next test.
  Start(eight, 1);
  EXPECT_EQ(gfx::calls[0], "SeekPackItem:defaul1.pal");
  EXPECT_EQ(gfx::calls[1], "SeekPackItem:rgbto81.dat");
}

TEST_F(VideoTest, AMissingPaletteItemIsFatal) {
  FakeVideo video(EightBitDesktop());
  // No palette was added, so the start ends at the first item it needs, and the line names that
  // item.
  EXPECT_THROW(Start(video, 1), gfx::FatalExitCalled);
  EXPECT_EQ(gfx::calls.back(), "FatalExit:missing defaul0.pal (1234)");
}

}  // namespace
