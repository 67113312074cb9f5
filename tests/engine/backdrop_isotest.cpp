// The backdrop: the start-up picture centred in the drawing surface, its
// colours made screen pixels of the format in force, pixel 0 around it and
// without it; any rectangle drawn again alone; shown whole and presented.
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "engine/backdrop.h"
#include "engine/palette.h"
#include "engine/preferences.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "graphics_fakes.h"
#include "support/temp_dir.h"

namespace {

constexpr u16 kUntouched = 0x1234;

struct PictureRgb {
  u8 r, g, b;
};

// A picture whose pixel (x, y) has a colour of its own.
PictureRgb Colour(int x, int y) {
  return {static_cast<u8>(x * 12), static_cast<u8>(y * 20), static_cast<u8>(255 - x * 12)};
}

class BackdropTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Reset();
    gEightBitMode = 0;
    SetPixelFormat(0xF800, 0x07E0, 0x001F);
    MakeScreen(16, 8, 0);
  }
  void TearDown() override { gfx::Reset(); }  // closing the display frees the backdrop

  // A drawing surface of the size, every pixel kUntouched (its low byte at 8 bits).
  static void MakeScreen(int w, int h, int eightBit) {
    FreeSurfacePixels(&gScreen);
    InitSurface(&gScreen, SURF_RAW, w, h, eightBit);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) Put(x, y, kUntouched);
    }
  }
  static void Put(int x, int y, u16 v) {
    size_t i = static_cast<size_t>(y) * gScreen.width + x;
    if (SurfacePixelBytes(&gScreen) == 1) {
      static_cast<u8*>(gScreen.pixels)[i] = static_cast<u8>(v);
    } else {
      static_cast<u16*>(gScreen.pixels)[i] = v;
    }
  }
  static u16 At(int x, int y) {
    size_t i = static_cast<size_t>(y) * gScreen.width + x;
    return SurfacePixelBytes(&gScreen) == 1 ? static_cast<u8*>(gScreen.pixels)[i] : static_cast<u16*>(gScreen.pixels)[i];
  }

  // A BMP written by the media library, 24-bit or 8-bit with a palette of
  // the picture's colours, pixel (x, y) coloured `colour(x, y)`.
  std::string Picture(int w, int h, int bits = 24, PictureRgb (*colour)(int, int) = Colour) {
    SDL_Surface* s = bits == 8 ? SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 8, 0, 0, 0, 0)
                               : SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 24, 0xFF0000, 0xFF00, 0xFF, 0);
    EXPECT_NE(s, nullptr);
    std::vector<SDL_Color> palette;
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) {
        PictureRgb c = colour(x, y);
        u8* p = static_cast<u8*>(s->pixels) + y * s->pitch + x * s->format->BytesPerPixel;
        if (bits == 8) {
          *p = static_cast<u8>(palette.size());
          palette.push_back({c.r, c.g, c.b, 0});
        } else {
          Uint32 v = SDL_MapRGB(s->format, c.r, c.g, c.b);
          memcpy(p, &v, 3);  // little-endian: the three colour bytes
        }
      }
    }
    if (bits == 8) SDL_SetColors(s, palette.data(), 0, static_cast<int>(palette.size()));
    std::string path = dir.Join("picture" + std::to_string(files++) + ".bmp");
    EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
  }

  // The screen pixel of a picture colour in the format in force.
  static u16 Pixel(PictureRgb c) { return RgbToPixel(c.r >> 3, c.g >> 3, c.b >> 3); }

  TempDir dir;
  int files = 0;
};

TEST_F(BackdropTest, ColoursBecomePixelsOfTheFormatInForceFromEitherKindOfFile) {
  static const PictureRgb kColours[4] = {{255, 0, 0}, {0, 255, 0}, {0, 0, 255}, {128, 128, 128}};
  auto row = [](int x, int) { return kColours[x]; };
  struct Case {
    const char* format;
    u16 red, green, blue, grey;
  } cases[] = {
      {"5-6-5", 0xF800, 0x07C0, 0x001F, 0x8410},
      {"5-5-5", 0x7C00, 0x03E0, 0x001F, 0x4210},
      {"256 colours", 248, 231, 31, 148},  // through the colour-to-index table below
  };
  for (const Case& c : cases) {
    std::string what = c.format;
    if (what == "5-6-5") SetPixelFormat(0xF800, 0x07E0, 0x001F);
    if (what == "5-5-5") SetPixelFormat(0x7C00, 0x03E0, 0x001F);
    if (what == "256 colours") {
      gEightBitMode = 1;
      gPixelFormat = PIXFMT_INDEXED;
      gRgbToIndex = static_cast<u8*>(malloc(32768));
      for (int i = 0; i < 32768; ++i) gRgbToIndex[i] = static_cast<u8>(i ^ (i >> 7));
    }
    for (int bits : {24, 8}) {
      MakeScreen(4, 1, gEightBitMode);
      ASSERT_EQ(ShowBackdrop(Picture(4, 1, bits, row).c_str()), 1);
      EXPECT_EQ(At(0, 0), c.red) << what << ", " << bits << "-bit file";
      EXPECT_EQ(At(1, 0), c.green) << what << ", " << bits << "-bit file";
      EXPECT_EQ(At(2, 0), c.blue) << what << ", " << bits << "-bit file";
      EXPECT_EQ(At(3, 0), c.grey) << what << ", " << bits << "-bit file";
    }
  }
}

TEST_F(BackdropTest, ThePictureIsCentredAndClippedWithZeroAroundIt) {
  struct Case {
    int screenW, screenH, w, h, x, y;
  } cases[] = {
      {16, 8, 4, 2, 6, 3},     // smaller
      {16, 8, 5, 3, 5, 2},     // odd difference: rounded towards the top left
      {16, 8, 20, 10, -2, -1}, // larger: negative offsets, clipped
      {16, 8, 16, 8, 0, 0},    // the surface's size
      {10, 6, 4, 2, 3, 2},     // another surface (a new display mode) centres anew
  };
  for (const Case& c : cases) {
    MakeScreen(c.screenW, c.screenH, 0);
    ASSERT_EQ(ShowBackdrop(Picture(c.w, c.h).c_str()), 1);
    for (int y = 0; y < c.screenH; ++y) {
      for (int x = 0; x < c.screenW; ++x) {
        int px = x - c.x, py = y - c.y;
        bool inside = px >= 0 && px < c.w && py >= 0 && py < c.h;
        ASSERT_EQ(At(x, y), inside ? Pixel(Colour(px, py)) : 0)
            << c.w << "x" << c.h << " on " << c.screenW << "x" << c.screenH << " at (" << x << ", " << y << ")";
      }
    }
  }
}

TEST_F(BackdropTest, ARectangleIsDrawnAgainAloneAndClippedToTheSurface) {
  ASSERT_EQ(ShowBackdrop(Picture(4, 2).c_str()), 1);  // at (6, 3)
  MakeScreen(16, 8, 0);
  DrawBackdrop(7, -5, 40, 3);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) {
      u16 want = kUntouched;
      if (x >= 7 && y <= 3) want = (y == 3 && x <= 9) ? Pixel(Colour(x - 6, 0)) : 0;
      ASSERT_EQ(At(x, y), want) << "(" << x << ", " << y << ")";
    }
  }
  // Rectangles outside the surface or empty draw nothing.
  MakeScreen(16, 8, 0);
  DrawBackdrop(16, 0, 30, 7);
  DrawBackdrop(0, 8, 15, 9);
  DrawBackdrop(9, 4, 8, 5);
  for (int y = 0; y < 8; ++y) {
    for (int x = 0; x < 16; ++x) ASSERT_EQ(At(x, y), kUntouched) << "(" << x << ", " << y << ")";
  }
}

TEST_F(BackdropTest, AFileThatIsNoPictureKeepsTheBackdropAsItWas) {
  // None yet: pixel 0 everywhere.
  EXPECT_EQ(ShowBackdrop(dir.Join("missing.bmp").c_str()), 0);
  DrawBackdrop(0, 0, 15, 7);
  EXPECT_EQ(At(0, 0), 0);
  EXPECT_EQ(At(7, 3), 0);

  ASSERT_EQ(ShowBackdrop(Picture(4, 2).c_str()), 1);
  for (const char* bytes : {"", "BM not really a picture", "GIF89a"}) {
    MakeScreen(16, 8, 0);
    EXPECT_EQ(ShowBackdrop(dir.WriteFile("broken.bmp", bytes).c_str()), 0) << bytes;
    EXPECT_EQ(At(6, 3), kUntouched) << "a refused file draws nothing: " << bytes;
    DrawBackdrop(0, 0, 15, 7);
    EXPECT_EQ(At(6, 3), Pixel(Colour(0, 0))) << bytes;
    EXPECT_EQ(At(0, 0), 0) << bytes;
  }

  // Dropped: the backdrop is pixel 0 again.
  FreeBackdrop();
  DrawBackdrop(0, 0, 15, 7);
  EXPECT_EQ(At(6, 3), 0);
}

TEST_F(BackdropTest, ShowingDrawsTheWholeScreenAndPresentsIt) {
  gDisplaySettings = static_cast<DisplaySettings*>(calloc(1, sizeof(DisplaySettings)));
  gDisplaySettings->screenMode = SCREEN_MODE_1024;
  gPreferences = static_cast<Preferences*>(calloc(1, sizeof(Preferences)));
  gfx::FakeVideo video(gfx::Xvfb16());
  gEightBitMode = 0;
  LogDesktopInfo();
  InitDisplay(1);
  ASSERT_EQ(gScreen.width, 1024);
  for (int i = 0; i < 1024 * 768; ++i) static_cast<u16*>(gScreen.pixels)[i] = kUntouched;
  video.updates.clear();

  ASSERT_EQ(ShowBackdrop(Picture(20, 10).c_str()), 1);  // at (502, 379)
  ASSERT_EQ(video.updates.size(), 1u);
  EXPECT_EQ(video.updates[0].x, 0);
  EXPECT_EQ(video.updates[0].y, 0);
  EXPECT_EQ(video.updates[0].w, 1024);
  EXPECT_EQ(video.updates[0].h, 768);
  const SDL_Surface* display = video.display;
  auto shown = [&](int x, int y) {
    return *reinterpret_cast<const u16*>(static_cast<const u8*>(display->pixels) + y * display->pitch + x * 2);
  };
  EXPECT_EQ(shown(0, 0), 0);
  EXPECT_EQ(shown(1023, 767), 0);
  EXPECT_EQ(shown(502, 379), Pixel(Colour(0, 0)));
  EXPECT_EQ(shown(521, 388), Pixel(Colour(19, 9)));
  EXPECT_EQ(shown(522, 388), 0);
}

}  // namespace
