// The screen format a test draws in, put back when the test's scope ends.
//
// Tests that draw pictures choose a depth and a pixel layout (palette.h) for
// the whole process. Restored by hand at a test's end, an assertion that ends
// the test early leaves its format behind for the next test of the process;
// this guard restores it on every way out: the depth, the 16-bit layout and
// its conversion, the cached palette sets converted back, and the palette
// files freed when the test loaded them.
#pragma once

#include "fvn_types.h"
#include "engine/palette.h"

class ScreenFormatGuard {
 public:
  ScreenFormatGuard();
  ~ScreenFormatGuard();
  ScreenFormatGuard(const ScreenFormatGuard&) = delete;
  ScreenFormatGuard& operator=(const ScreenFormatGuard&) = delete;

  // A 16-bit screen of the masks: SetPixelFormat's format code.
  int SixteenBits(u16 red = 0xF800, u16 green = 0x07E0, u16 blue = 0x001F);
  // The 256-colour screen with palette `number` loaded: LoadPalette's result.
  int EightBits(int number);

 private:
  i32 eightBit_, format_, loadedPalette_;
  PixelConvert convert_;
};
