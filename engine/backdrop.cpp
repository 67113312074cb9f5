#include "engine/backdrop.h"

#include <SDL.h>

#include <algorithm>
#include <cstring>

#include "engine/palette.h"
#include "engine/surface.h"
#include "engine/tarn/tarn_x11.h"
#include "engine/video.h"

namespace {

// The picture as 32-bit 8-8-8 pixels, whatever the file held; null when none.
SDL_Surface* gPicture = nullptr;

// The file's picture in the one layout DrawBackdrop reads; null when it cannot be loaded.
SDL_Surface* LoadPicture(const char* path) {
  SDL_Surface* loaded = tarn_loadbmp(path);
  if (!loaded) return nullptr;
  SDL_Surface* rgb = SDL_CreateRGBSurface(SDL_SWSURFACE, loaded->w, loaded->h, 32, 0xFF0000, 0xFF00, 0xFF, 0);
  // A file's alpha channel is copied, not blended.
  SDL_SetAlpha(loaded, 0, SDL_ALPHA_OPAQUE);
  if (rgb && SDL_BlitSurface(loaded, nullptr, rgb, nullptr) != 0) {
    SDL_FreeSurface(rgb);
    rgb = nullptr;
  }
  SDL_FreeSurface(loaded);
  return rgb;
}

// Row pixels left..right: the picture's colours over from..to, 0 elsewhere.
template <typename P>
void DrawRow(P* row, i32 left, i32 right, const u32* source, i32 from, i32 to) {
  for (i32 x = left; x < from; ++x) row[x] = 0;
  for (i32 x = from; x <= to; ++x) {
    u32 c = *source++;
    row[x] = static_cast<P>(RgbToPixel(static_cast<int>(c >> 19 & 31), static_cast<int>(c >> 11 & 31),
                                       static_cast<int>(c >> 3 & 31)));
  }
  for (i32 x = to + 1; x <= right; ++x) row[x] = 0;
}

}  // namespace

int ShowBackdrop(const char* path) {
  SDL_Surface* picture = LoadPicture(path);
  if (!picture) return 0;
  FreeBackdrop();
  gPicture = picture;
  DrawBackdrop(0, 0, gScreen.width - 1, gScreen.height - 1);
  PresentRect(0, 0, gScreen.width, gScreen.height);
  return 1;
}

void DrawBackdrop(i32 left, i32 top, i32 right, i32 bottom) {
  if (!gScreen.pixels) return;
  left = std::max(left, 0);
  top = std::max(top, 0);
  right = std::min(right, gScreen.width - 1);
  bottom = std::min(bottom, gScreen.height - 1);
  if (right < left || bottom < top) return;
  const bool locked = gPicture && (!SDL_MUSTLOCK(gPicture) || SDL_LockSurface(gPicture) == 0);
  const SDL_Surface* picture = locked ? gPicture : nullptr;
  // Centred; a picture larger than the surface gets negative offsets.
  const i32 pw = picture ? picture->w : 0, ph = picture ? picture->h : 0;
  const i32 px = (gScreen.width - pw) / 2, py = (gScreen.height - ph) / 2;
  const bool eightBit = SurfacePixelBytes(&gScreen) == 1;
  for (i32 y = top; y <= bottom; ++y) {
    // The columns the picture covers on this row; none leaves them all 0.
    i32 from = right + 1, to = right;
    const u32* source = nullptr;
    if (y >= py && y < py + ph && std::max(left, px) <= std::min(right, px + pw - 1)) {
      from = std::max(left, px);
      to = std::min(right, px + pw - 1);
      source = reinterpret_cast<const u32*>(static_cast<const u8*>(picture->pixels) +
                                            static_cast<size_t>(y - py) * picture->pitch) +
               (from - px);
    }
    size_t rowStart = static_cast<size_t>(y) * gScreen.width;
    if (eightBit) {
      DrawRow(static_cast<u8*>(gScreen.pixels) + rowStart, left, right, source, from, to);
    } else {
      DrawRow(static_cast<u16*>(gScreen.pixels) + rowStart, left, right, source, from, to);
    }
  }
  if (locked && SDL_MUSTLOCK(gPicture)) SDL_UnlockSurface(gPicture);
}

void FreeBackdrop() {
  if (gPicture) SDL_FreeSurface(gPicture);
  gPicture = nullptr;
}
