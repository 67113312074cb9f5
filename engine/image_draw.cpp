#include "engine/image_draw.h"

#include <algorithm>

#include "engine/image_bank.h"
#include "engine/palette_set.h"
#include "engine/surface.h"

i32 gCheckerboard = 0;
i32 gAnimTick = 0;
i32 gPrevAnimTick = 0;
i32 gHitTestDepth = 0;

namespace {

// Frames are at most 65535 pixels a side, so a larger shift changes nothing.
constexpr int kMaxShift = 16;

i32 ClampToInt(i64 v) { return static_cast<i32>(std::clamp<i64>(v, INT32_MIN, INT32_MAX)); }

i32 TickFrame(const ImageSequence* seq, i32 tick) {
  i32 t = tick % seq->tickCount;
  if (t < 0) t += seq->tickCount;
  return seq->ticks[t];
}

// One DrawImage call: its arguments after clipping, and the colour table once looked up.
struct ImageDraw {
  ImageEntry* entry;
  Surface* target;
  int x, y;
  int clipOn, clipLeft, clipTop, clipRight, clipBottom;
  int paletteSlot, zoom;
  u16 alphaColour;
  bool tableLooked = false;
  const void* table = nullptr;

  // The palette table, when it fits the target's pixel size.
  const void* Table() {
    if (tableLooked) return table;
    tableLooked = true;
    PaletteSet* set = entry->paletteSet;
    if (!set) return nullptr;
    const void* t = set->GetTable(paletteSlot);
    if (t && set->GetTablePixelBytes() == SurfacePixelBytes(target)) table = t;
    return table;
  }

  void Frame(const Surface* frame) {
    if (!frame || frame->width <= 0 || frame->height <= 0) return;
    // A frame's zoom level comes from the file and may be any i32.
    int shift = static_cast<int>(std::clamp<i64>(static_cast<i64>(zoom) - frame->zoom, 0, kMaxShift));
    if (gMeasureOnly) {
      i64 left = x + static_cast<i64>(frame->xOffset >> shift), top = y + static_cast<i64>(frame->yOffset >> shift);
      GrowChangedArea(ClampToInt(left), ClampToInt(top), ClampToInt(left + ((frame->width - 1) >> shift)),
                      ClampToInt(top + ((frame->height - 1) >> shift)));
      return;
    }
    // The blitters read 8-bit indices only: other frames are measured but never drawn.
    if (!(frame->flags & SURF_8BIT)) return;
    if (!target || !Table()) return;
    bool raw = frame->kind == SURF_RAW;
    if (SurfacePixelBytes(target) == 2) {
      const u16* t = static_cast<const u16*>(table);
      if (raw && shift == 0) {
        BlitRaw16(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t);
      } else if (raw) {
        BlitRawShrunk16(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t, shift);
      } else if (shift == 0) {
        BlitCoded16(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t, alphaColour);
      } else {
        BlitCodedShrunk16(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t, alphaColour,
                          shift);
      }
    } else {
      const u8* t = static_cast<const u8*>(table);
      u8 alpha = static_cast<u8>(alphaColour);
      if (raw && shift == 0) {
        BlitRaw8(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t);
      } else if (raw) {
        BlitRawShrunk8(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t, shift);
      } else if (shift == 0) {
        BlitCoded8(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t, alpha);
      } else {
        BlitCodedShrunk8(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, t, alpha, shift);
      }
    }
  }
};

}  // namespace

void DrawImage(ImageEntry* entry, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
               int clipRight, int clipBottom, int paletteSlot, int zoom, int layerMask, u16 alphaColour) {
  if (!entry || zoom < 0 || zoom >= IMAGE_ZOOM_LEVELS) return;
  if (gClipToChangedArea) {
    if (clipOn) {
      clipLeft = std::max(clipLeft, gChangedArea.left);
      clipTop = std::max(clipTop, gChangedArea.top);
      clipRight = std::min(clipRight, gChangedArea.right);
      clipBottom = std::min(clipBottom, gChangedArea.bottom);
    } else {
      clipLeft = gChangedArea.left;
      clipTop = gChangedArea.top;
      clipRight = gChangedArea.right;
      clipBottom = gChangedArea.bottom;
      clipOn = 1;
    }
  }
  if (clipRight < clipLeft || clipBottom < clipTop) return;
  gCheckerboard = (layerMask & DRAW_CHECKERED) && gHitTestDepth == 0 ? 1 : 0;
  ImageDraw draw = {entry, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, paletteSlot, zoom,
                    alphaColour};
  // Pass 0 draws every sequence's first frame, pass 1 the tick's frame of
  // animated sequences over it; the animation pass draws only frames that changed.
  for (int pass = 0; pass < 2; ++pass) {
    if (pass == 0 && gAnimationPass) continue;
    bool baseTaken = false;
    for (int layer = 0; layer < IMAGE_LAYERS; ++layer) {
      int bit = 1 << layer;
      if (!(layerMask & bit) || !(entry->flags & bit)) continue;
      // A top layer that shares the base layer's sequence is drawn once.
      if (layer == 1 && baseTaken && entry->sequenceIndex[zoom][1] == entry->sequenceIndex[zoom][0]) continue;
      if (layer == 0) baseTaken = true;
      ImageSequence* seq = GetImageSequence(entry, zoom, layer);
      if (!seq || seq->frameCount == 0 || !seq->frames) continue;
      if (pass == 0) {
        draw.Frame(&seq->frames[0]);
        continue;
      }
      // Sequences without a tick table always show their first frame.
      if (seq->frameCount == 1 || seq->tickCount <= 1 || !seq->ticks) continue;
      i32 frame = TickFrame(seq, gAnimTick);
      if (gAnimationPass && frame == TickFrame(seq, gPrevAnimTick)) continue;
      if (frame < seq->frameCount) draw.Frame(&seq->frames[frame]);
    }
  }
  gCheckerboard = 0;
}
