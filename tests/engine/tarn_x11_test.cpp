// The X services without X (the dummy video driver): the clipboard only keeps
// its text, and the BMP picture is drawn centred and clipped.
#include <SDL.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "byte_order.h"
#include "engine/tarn/tarn_x11.h"
#include "support/temp_dir.h"

// The media library keeps a few blocks for the whole run (its own, not the game's).
extern "C" const char* __lsan_default_suppressions() { return "leak:libSDL\n"; }

namespace {

struct DummyVideo : ::testing::Test {
  SDL_Surface* screen = nullptr;
  TempDir dir;

  void SetUp() override {
    setenv("SDL_VIDEODRIVER", "dummy", 1);
    ASSERT_EQ(SDL_Init(SDL_INIT_VIDEO), 0) << SDL_GetError();
    screen = SDL_SetVideoMode(64, 48, 32, SDL_SWSURFACE);
    ASSERT_NE(screen, nullptr) << SDL_GetError();
  }
  void TearDown() override {
    tarn_freeclipboard();
    SDL_Quit();
  }

  static Uint32 Colour(const SDL_PixelFormat* f, int x, int y) { return SDL_MapRGB(f, x * 2, y * 2, 77); }

  // A BMP whose pixel (x, y) has the colour Colour(x, y).
  std::string MakeBmp(const char* name, int w, int h) {
    SDL_Surface* s = SDL_CreateRGBSurface(SDL_SWSURFACE, w, h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
    for (int y = 0; y < h; ++y) {
      for (int x = 0; x < w; ++x) static_cast<Uint32*>(s->pixels)[y * s->pitch / 4 + x] = Colour(s->format, x, y);
    }
    std::string path = dir.Join(name);
    EXPECT_EQ(SDL_SaveBMP(s, path.c_str()), 0);
    SDL_FreeSurface(s);
    return path;
  }

  // The colour bits of a screen pixel (a blit from 24 bits leaves the unused byte).
  Uint32 Pixel(int x, int y) {
    const SDL_PixelFormat* f = screen->format;
    return static_cast<Uint32*>(screen->pixels)[y * screen->pitch / 4 + x] & (f->Rmask | f->Gmask | f->Bmask);
  }
};

TEST_F(DummyVideo, ClipboardKeepsItsTextWithoutX) {
  int w = -1, h = -1;
  EXPECT_EQ(tarn_getdesktopsize(&w, &h), 0);
  const char* empty = tarn_getclipboard();
  ASSERT_NE(empty, nullptr);
  EXPECT_STREQ(empty, "");
  tarn_setclipboard("route 66");
  EXPECT_STREQ(tarn_getclipboard(), "route 66");
  EXPECT_STREQ(tarn_getclipboard(), "route 66");
  tarn_installclipboardfilter();  // nothing to install without X
  tarn_togglegrab();
}

TEST_F(DummyVideo, SmallPictureIsCentred) {
  SDL_FillRect(screen, nullptr, SDL_MapRGB(screen->format, 1, 2, 3));
  Uint32 background = Pixel(0, 0);
  EXPECT_EQ(tarn_showbmp(MakeBmp("small.bmp", 20, 10).c_str(), screen), 1);
  // Placed at ((64 - 20) / 2, (48 - 10) / 2) = (22, 19).
  EXPECT_EQ(Pixel(22, 19), Colour(screen->format, 0, 0));
  EXPECT_EQ(Pixel(41, 28), Colour(screen->format, 19, 9));
  EXPECT_EQ(Pixel(21, 19), background);
  EXPECT_EQ(Pixel(42, 28), background);
  EXPECT_EQ(Pixel(22, 29), background);
}

TEST_F(DummyVideo, LargePictureIsClipped) {
  EXPECT_EQ(tarn_showbmp(MakeBmp("large.bmp", 100, 80).c_str(), screen), 1);
  // Offsets (64 - 100) / 2 = -18 and (48 - 80) / 2 = -16.
  EXPECT_EQ(Pixel(0, 0), Colour(screen->format, 18, 16));
  EXPECT_EQ(Pixel(63, 47), Colour(screen->format, 81, 63));
}

// A whole 24-bit BMP of grey pixels with the given picture header size
// (12, the old header, or 40) and sides; a negative height stores rows top
// down.
std::string GreyBmp(u32 headerSize, i32 width, i32 height) {
  const u32 row = (static_cast<u32>(width) * 3 + 3) & ~3u;
  const u32 pixels = row * static_cast<u32>(height < 0 ? -height : height);
  std::string b = "BM";
  AppendLe32(&b, 14 + headerSize + pixels);
  AppendLe32(&b, 0);
  AppendLe32(&b, 14 + headerSize);
  AppendLe32(&b, headerSize);
  if (headerSize == 12) {
    AppendLe16(&b, static_cast<u32>(width));
    AppendLe16(&b, static_cast<u32>(height));
  } else {
    AppendLe32(&b, static_cast<u32>(width));
    AppendLe32(&b, static_cast<u32>(height));
  }
  AppendLe16(&b, 1);
  AppendLe16(&b, 24);
  b.append(headerSize - (headerSize == 12 ? 12 : 16), '\0');
  b.append(pixels, '\x40');
  return b;
}

TEST_F(DummyVideo, UnreadablePictures) {
  EXPECT_EQ(tarn_showbmp(dir.Join("missing.bmp").c_str(), screen), 0);
  EXPECT_EQ(tarn_showbmp(dir.WriteFile("text.bmp", "BM not really a picture").c_str(), screen), 0);
  EXPECT_EQ(tarn_showbmp(dir.WriteFile("empty.bmp", "").c_str(), screen), 0);
}

TEST_F(DummyVideo, PicturesLargerThanTheBoundAreRefusedFromTheirHeader) {
  // Refused by the header alone, before the media library allocates and
  // clears the picture: otherwise a short file asking for 30000 x 30000
  // pixels would clear gigabytes before its read fails.
  const int over = TARN_BMP_MAX_SIDE + 1, at = TARN_BMP_MAX_SIDE;
  struct Case {
    const char* what;
    u32 headerSize;
    i32 width, height;
    bool loads;
  } cases[] = {
      {"wide", 40, over, 1, false},          {"tall", 40, 1, over, false},
      {"tall, top down", 40, 1, -over, false}, {"wide, old header", 12, over, 1, false},
      {"tall, old header", 12, 1, over, false}, {"at the bound", 40, at, 1, true},
      {"at the bound, top down", 40, 1, -at, true}, {"at the bound, old header", 12, at, 1, true},
  };
  for (const Case& c : cases) {
    std::string path = dir.WriteFile("grey.bmp", GreyBmp(c.headerSize, c.width, c.height));
    SDL_Surface* picture = tarn_loadbmp(path.c_str());
    EXPECT_EQ(picture != nullptr, c.loads) << c.what << ": " << SDL_GetError();
    if (picture) {
      EXPECT_EQ(picture->w, c.width) << c.what;
      EXPECT_EQ(picture->h, c.height < 0 ? -c.height : c.height) << c.what;
      SDL_FreeSurface(picture);
    }
    EXPECT_EQ(tarn_showbmp(path.c_str(), screen), c.loads ? 1 : 0) << c.what;
  }
}

}  // namespace
