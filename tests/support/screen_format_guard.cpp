/*
 * Records the global screen format at construction and writes it back at destruction, whatever
 * SixteenBits or EightBits changed between.
 */
#include "support/screen_format_guard.h"

#include "engine/data_pack.h"
#include "engine/engine_state.h"

ScreenFormatGuard::ScreenFormatGuard()
    : eightBit_(gEightBitMode), format_(gPixelFormat), loadedPalette_(gLoadedPalette), convert_(gPixelConvert) {}

ScreenFormatGuard::~ScreenFormatGuard() {
  // Compared before anything is put back, because the steps below overwrite these same globals.
  const bool changed = gEightBitMode != eightBit_ || gPixelFormat != format_ || gLoadedPalette != loadedPalette_;
  if (gLoadedPalette != loadedPalette_) {
    FreePaletteFiles();
    if (loadedPalette_ >= 0) {
      gEightBitMode = 1;
      LoadPalette(loadedPalette_);
    }
  }
  // Assigned after the palette reload, which switches to 8-bit mode for its own work. The globals
  // must hold the old format before the sets are reconverted.
  gEightBitMode = eightBit_;
  gPixelConvert = convert_;
  gPixelFormat = format_;
  // Sets converted for the test's format would be drawn from in the restored one.
  if (changed) {
    ReconvertPaletteSets();
    if (gPixelFormatHook) gPixelFormatHook();
  }
}

int ScreenFormatGuard::SixteenBits(u16 red, u16 green, u16 blue) {
  gEightBitMode = 0;
  return SetPixelFormat(red, green, blue);
}

int ScreenFormatGuard::EightBits(int number) {
  gEightBitMode = 1;
  const int loaded = LoadPalette(number);
  SetPixelFormat(0xF800, 0x07E0, 0x001F);  // the indexed format, whatever the masks
  return loaded;
}
