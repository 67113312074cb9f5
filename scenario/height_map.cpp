// Height-map import (declared in scenario/height_map.h).
#include "scenario/height_map.h"

#include <string>
#include <utility>

#include "engine/language.h"
#include "engine/pcx.h"
#include "engine/strings.h"
#include "gui/message_box.h"
#include "gui/window_manager.h"
#include "mapview/terrain_cache.h"
#include "mapview/viewport.h"
#include "truncate.h"
#include "world/map_cell.h"
#include "world/terrain.h"

namespace {

enum : i32 {
  kImportPromptText = 248,  // 248..251 joined
  kImportPromptParts = 4,
  kImportScaleText = 252,
  kImportedClass = 6,
  kMessageChars = 2048,
};

constexpr char kDefaultFile[] = "EXAMPLE.PCX";

struct HeldImport {
  bool held = false;
  PcxImage picture;
  f64 scale = 1.0;  // percent / 100
};
HeldImport gImport;

void ShowRefusal(i32 importRefusal, const char* path) {
  char message[kMessageChars];
  FormatText(message, sizeof message, GetText(importRefusal), path);
  MessageBox(message, 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
}

// The brightness of each byte value of a plane: the byte itself, or for a
// one-plane picture the mean of its palette entry's red, green and blue.
void BrightnessTable(const PcxImage& picture, f64 table[256]) {
  for (i32 b = 0; b < 256; ++b) {
    if (picture.planeCount != 1) {
      table[b] = b;
      continue;
    }
    const u8* rgb = &picture.palette[3 * b];
    table[b] = (rgb[0] + rgb[1] + rgb[2]) / 3.0;
  }
}

// The height of vertex (j, i): the picture's brightness there, resampled
// bilinearly with the weights' single-precision steps, less one, scaled and
// divided by the number of planes.
i32 VertexHeight(const PcxImage& picture, const f64 brightness[256], f32 sx, f32 sy, f64 scale, i32 j, i32 i) {
  const i32 pw = picture.width, ph = picture.height;
  f64 x = j * static_cast<f64>(sx), y = i * static_cast<f64>(sy);
  if (x > pw - 1) x = pw - 1;
  if (y > ph - 1) y = ph - 1;
  const i32 gx = static_cast<i32>(x), gy = static_cast<i32>(y);
  f64 wx = 1 - (x - gx), wy = 1 - (y - gy);
  if (wx > 0.99) wx = 1;
  if (wy > 0.99) wy = 1;
  // A weight below 1 means x (or y) lies short of the last column (row).
  const i32 nx = gx + 1 < pw ? gx + 1 : gx, ny = gy + 1 < ph ? gy + 1 : gy;
  f32 sum = 0;
  for (i32 k = 0; k < picture.planeCount; ++k) {
    const u8* plane = picture.Plane(k);
    auto v = [&](i32 px, i32 py) { return brightness[plane[px + static_cast<size_t>(py) * pw]]; };
    sum = static_cast<f32>(sum + v(gx, gy) * wx * wy);
    if (wy < 1) sum = static_cast<f32>(sum + v(gx, ny) * wx * (1 - wy));
    if (wx < 1) sum = static_cast<f32>(sum + v(nx, gy) * (1 - wx) * wy);
    if (wx < 1 && wy < 1) sum = static_cast<f32>(sum + v(nx, ny) * (1 - wx) * (1 - wy));
  }
  return TruncateToI32((sum - 1.0) * scale / picture.planeCount);
}

}  // namespace

i32 ReadHeightMapPicture(const char* path) {
  DropHeightMapImport();
  PcxImage picture;
  const i32 result = ReadPcxImage(path, &picture);
  if (result == PCX_READ_CANNOT_OPEN) return HEIGHT_MAP_NO_FILE_TEXT;
  if (result != PCX_READ_OK) return HEIGHT_MAP_UNUSABLE_TEXT;
  gImport.picture = std::move(picture);
  gImport.scale = 1.0;
  gImport.held = true;
  return 0;
}

void SetHeightMapScale(const char* entry) {
  gImport.scale = static_cast<f64>(ParseClampedInteger(entry, HEIGHT_MAP_SCALE_MIN, HEIGHT_MAP_SCALE_MAX)) / 100;
}

bool IsHeightMapImportHeld() { return gImport.held; }

void DropHeightMapImport() { gImport = HeldImport{}; }

i32 PromptHeightMapImport() {
  std::string prompt;
  for (i32 n = 0; n < kImportPromptParts; ++n) prompt += GetText(kImportPromptText + n);
  char path[HEIGHT_MAP_PATH_CHARS + 1];
  CopyTextBounded(path, kDefaultFile, HEIGHT_MAP_PATH_CHARS);
  // OK and Cancel: the second button leaves the new map flat.
  if (!AskYesNo(prompt.c_str(), 2, path, HEIGHT_MAP_PATH_CHARS, 0)) return 0;
  if (const i32 refusal = ReadHeightMapPicture(path)) {
    ShowRefusal(refusal, path);
    return 0;
  }
  char scale[HEIGHT_MAP_SCALE_CHARS + 1] = "100";
  char message[kMessageChars];
  FormatText(message, sizeof message, GetText(kImportScaleText), path);
  AskYesNo(message, 1, scale, HEIGHT_MAP_SCALE_CHARS, 0);  // whichever button closes it
  SetHeightMapScale(scale);
  return 1;
}

void ApplyHeightMapImage() {
  if (!gImport.held) return;
  if (gMapCells) {
    ++gScreenUpdateLock;
    const PcxImage& picture = gImport.picture;
    f64 brightness[256];
    BrightnessTable(picture, brightness);
    const i32 w = gMapWidth, h = gMapHeight;
    const f32 sx = static_cast<f32>(static_cast<f64>(picture.width) / (w + 1));
    const f32 sy = static_cast<f32>(static_cast<f64>(picture.height) / (h + 1));
    for (i32 i = 0; i <= h; ++i)
      for (i32 j = 0; j <= w; ++j) {
        const i32 corner = j < w ? (i < h ? 0 : 3) : (i < h ? 1 : 2);
        SetCornerHeight(j < w ? j : w - 1, i < h ? i : h - 1, corner,
                        VertexHeight(picture, brightness, sx, sy, gImport.scale, j, i), false);
      }
    InvalidateMapCells(0, 0, w - 1, h - 1);
    UpdateChangedTerrain();
    PaintTerrain(0, 0, w, h, kImportedClass, 0, 1, 0, 0);
    --gScreenUpdateLock;
  }
  DropHeightMapImport();
  UpdateScreen(1, 1);
}
