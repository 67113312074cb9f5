/*
 * Converts between 5-bit colour components and screen pixels, and holds the palette tables this
 * needs at 256 colours. The conversions branch on gPixelFormat, so a change of format or palette
 * makes earlier results stale. SetPixelFormat and ChangePalette deal with that in the same order:
 * new state first, then ReconvertPaletteSets, then gPixelFormatHook. LoadPalette by itself only
 * swaps the two tables and leaves earlier conversions alone.
 */
#include "engine/palette.h"

#include <cstdio>
#include <cstdlib>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/language.h"

i32 gPixelFormat = PIXFMT_INDEXED;
PixelConvert gPixelConvert = {};
i32 gPaletteNumber = 0;
void (*gPaletteChangeObserver)(int number) = nullptr;
i32 gLoadedPalette = -1;
u8* gPalette = nullptr;
u8* gRgbToIndex = nullptr;

enum { PALETTE_BYTES = 768, RGB_TO_INDEX_BYTES = 32768 };

int ClassifyPixelFormat(u16 red, u16 green, u16 blue) {
  if (gEightBitMode) return PIXFMT_INDEXED;
  return ClassifyMasks(red, green, blue);
}

int ClassifyMasks(u16 red, u16 green, u16 blue) {
  if (red == 0x7C00 && green == 0x03E0 && blue == 0x001F) return PIXFMT_555;
  if (red == 0xF800 && green == 0x07E0 && blue == 0x001F) return PIXFMT_565;
  // Masks 0x7C00, 0x03C0 and 0x001F give 222208 + 2880 + 31 = 225119, a code that takes the
  // default case in the conversion switches.
  return 7 * red + 3 * green + blue;
}

void PixelToRgb(u16 p, int* red, int* green, int* blue) {
  int c[3] = {0, 0, 0};
  switch (gPixelFormat) {
    case PIXFMT_555:
      c[0] = (p >> 10) & 31;
      c[1] = (p >> 5) & 31;
      c[2] = p & 31;
      break;
    case PIXFMT_565:
      c[0] = (p >> 11) & 31;
      c[1] = (p >> 6) & 31;  // the upper five of the six green bits
      c[2] = p & 31;
      break;
    case PIXFMT_INDEXED:
      // With no palette loaded the components stay 0, so the pixel reads as black. Entries lose
      // their low three bits: 255 becomes 31.
      if (gPalette) {
        const u8* entry = gPalette + 3 * (p & 0xFF);
        c[0] = entry[0] >> 3;
        c[1] = entry[1] >> 3;
        c[2] = entry[2] >> 3;
      }
      break;
    default:
      for (int i = 0; i < 3; ++i) {
        c[i] = ((p >> gPixelConvert.unpackRight[i]) << gPixelConvert.unpackLeft[i]) & gPixelConvert.mask5[i];
      }
      break;
  }
  *red = c[0];
  *green = c[1];
  *blue = c[2];
}

u16 RgbToPixel(int red, int green, int blue) {
  // The masks wrap instead of saturating, so 32 becomes 0. They also bound the table lookup below:
  // 31 * 1024 + 31 * 32 + 31 = 32767, the last entry.
  red &= 31;
  green &= 31;
  blue &= 31;
  switch (gPixelFormat) {
    // Green is shifted by 6, which leaves pixel bit 5 clear for RgbToMarkedPixel to set.
    case PIXFMT_565: return static_cast<u16>(red << 11 | green << 6 | blue);
    case PIXFMT_555: return static_cast<u16>(red << 10 | green << 5 | blue);
    case PIXFMT_INDEXED: return gRgbToIndex ? gRgbToIndex[red * 1024 + green * 32 + blue] : 0;
    default: {
      const int c[3] = {red, green, blue};
      u32 pixel = 0;
      for (int i = 0; i < 3; ++i) {
        pixel |= static_cast<u32>((c[i] & gPixelConvert.mask5[i]) >> gPixelConvert.packRight[i])
                 << gPixelConvert.packLeft[i];
      }
      return static_cast<u16>(pixel);
    }
  }
}

u16 RgbToMarkedPixel(int red, int green, int blue) {
  red &= 31;
  green &= 31;
  blue &= 31;
  switch (gPixelFormat) {
    case PIXFMT_555: return static_cast<u16>(RgbToPixel(red, green, blue) | 0x8000);
    case PIXFMT_565: return static_cast<u16>(RgbToPixel(red, green, blue) | 0x0020);  // the free green bit
    case PIXFMT_INDEXED: {
      // The index is built from 3 red, 3 green and 2 blue bits without gRgbToIndex, then held
      // within 10..245. White gives 224 | 28 | 3 = 255 and ends as 245; black gives 0 and ends as
      // 10.
      int index = ((red >> 2) << 5) | (green & ~3) | (blue >> 3);
      if (index < 10) index = 10;
      if (index > 245) index = 245;
      return static_cast<u16>(index);
    }
    // A generic layout has no marker bit here; the result is the plain pixel.
    default: return RgbToPixel(red, green, blue);
  }
}

u16 Rgb555ToPixel(u16 c) {
  switch (gPixelFormat) {
    case PIXFMT_555: return c;
    // Red and green move up one bit and the lowest green bit stays 0, so 0x7FFF becomes 0xFFDF.
    // Input bit 15 is dropped here, while the 5-5-5 case passes it through.
    case PIXFMT_565: return static_cast<u16>(((c & 0x7FE0) << 1) | (c & 0x1F));
    default: return RgbToPixel((c >> 10) & 31, (c >> 5) & 31, c & 31);
  }
}

// Generic conversion parameters of one component mask.
static void ComputeComponent(PixelConvert* pc, int i, u16 mask) {
  int first = -1, last = -1;  // positions counted from bit 15 as 0
  for (int bit = 15; bit >= 0; --bit) {
    if (mask & (1u << bit)) {
      if (first < 0) first = 15 - bit;
      last = 15 - bit;
    }
  }
  pc->mask5[i] = pc->packRight[i] = pc->packLeft[i] = pc->unpackRight[i] = pc->unpackLeft[i] = 0;
  if (first < 0) return;  // no bits: the layout drops the component
  int width = last - first + 1;
  // A wider mask uses only its top five bits. A narrower one keeps the high bits of the component:
  // 0x03C0 has width 4, so mask5 is 15 << 1 = 30.
  if (width > 5) width = 5;
  pc->mask5[i] = (0xFFFF >> (16 - width)) << (5 - width);
  // A 5-bit value has its top bit at position 11, so the distance from 11 is the shift. Mask
  // 0x03C0 starts at 6 and packs 5 to the left; 0x000F starts at 12 and packs 1 to the right.
  if (first <= 11) {
    pc->packLeft[i] = pc->unpackRight[i] = 11 - first;
  } else {
    pc->packRight[i] = pc->unpackLeft[i] = first - 11;
  }
}

int SetPixelFormat(u16 red, u16 green, u16 blue) {
  i32 override = gDisplaySettings ? gDisplaySettings->pixelFormatOverride : 0;
  // Neither override matches the exact masks in ClassifyMasks, so on a 16-bit display both run
  // through the generic conversion.
  if (override == 1) {
    red = 0x7C00;
    green = 0x03C0;
    blue = 0x001F;
  } else if (override == 2) {
    red = 0xF800;
    green = 0x07C0;
    blue = 0x001F;
  }
  int code = ClassifyPixelFormat(red, green, blue);
  // gPixelFormat starts as PIXFMT_INDEXED, so a first call at 256 colours returns here without
  // running the hook.
  if (code == gPixelFormat) return code;
  if (gEightBitMode) {
    gPixelFormat = code;
  } else {
    PixelConvert pc = {};
    ComputeComponent(&pc, 0, red);
    ComputeComponent(&pc, 1, green);
    ComputeComponent(&pc, 2, blue);
    // The parameters must be in place before ReconvertPaletteSets, which on a 16-bit display
    // converts through them at once.
    gPixelConvert = pc;
    gPixelFormat = code;
  }
  ReconvertPaletteSets();
  if (gPixelFormatHook) gPixelFormatHook();
  return code;
}

void FreePaletteFiles() {
  free(gPalette);
  gPalette = nullptr;
  free(gRgbToIndex);
  gRgbToIndex = nullptr;
  gLoadedPalette = -1;
}

// Reads a whole pack item of the palette `number` into a new block.
static u8* ReadPaletteItem(const char* pattern, int number, int size) {
  char name[32];
  snprintf(name, sizeof name, pattern, number);
  if (!PackItemExists(name)) {
    char hash[16];
    snprintf(hash, sizeof hash, "%d", static_cast<i32>(PackNameHash(name)));
    char message[512];
    FatalExit(FormatText(message, sizeof message, GetText(2937), name, hash));
    return nullptr;
  }
  // The block comes from calloc because its owners release it with free.
  u8* block = static_cast<u8*>(calloc(1, static_cast<size_t>(size)));
  if (!block) abort();
  SeekPackItem(name);
  ReadPack(block, size);
  return block;
}

int LoadPalette(int number) {
  if (!gEightBitMode) return 0;
  gLoadedPalette = number;
  free(gPalette);
  gPalette = ReadPaletteItem("defaul%d.pal", number, PALETTE_BYTES);
  free(gRgbToIndex);
  gRgbToIndex = ReadPaletteItem("rgbto8%d.dat", number, RGB_TO_INDEX_BYTES);
  return 1;
}

void ChangePalette(int number) {
  // The observer runs before gPaletteNumber changes, so it can still read the previous number
  // there.
  if (gPaletteChangeObserver) gPaletteChangeObserver(number);
  gPaletteNumber = number;
  if (!gEightBitMode || number == gLoadedPalette) return;
  // The count is held up while the tables are replaced; a return added below must lower it again.
  ++gDisplayLock;
  FreePaletteFiles();
  LoadPalette(number);
  ReconvertPaletteSets();
  // The colour tables follow the new palette by the same one route as after a
  // pixel-format change.
  if (gPixelFormatHook) gPixelFormatHook();
  if (gPaletteRefreshHook) gPaletteRefreshHook();
  --gDisplayLock;
}
