// The draw queue: appending, the two depth sorts and the three paint passes.
#include "mapview/draw_queue.h"

#include <cstdlib>
#include <utility>

#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_rasterizer.h"

DrawQueueEntry gDrawQueue[DRAW_QUEUE_CAPACITY];
i32 gDrawQueueCount = 0;
i32 gPickMode = 0;
void* gPickPixel = nullptr;
i32 gPickKind = 0;
i32 gPickId = 0;
DrawQueueCounters gDrawQueueCounters;

namespace {

bool WithinReach(const DrawQueueEntry& a, const DrawQueueEntry& b) {
  const i32 dx = std::abs(static_cast<i32>(a.depthCellX) - static_cast<i32>(b.depthCellX));
  const i32 dy = std::abs(static_cast<i32>(a.depthCellY) - static_cast<i32>(b.depthCellY));
  return dx + dy <= QUEUE_SORT_REACH;
}

// Whether entry k lies at the same depth as entry e or nearer the viewer.
bool SameDepthOrNearer(const DrawQueueEntry& k, const DrawQueueEntry& e, i32 rotation) {
  const i32 xk = k.depthCellX, yk = k.depthCellY, xe = e.depthCellX, ye = e.depthCellY;
  switch (rotation & 3) {
    case 0:
      return xk + yk >= xe + ye;
    case 1:
      return yk - xk >= ye - xe;
    case 2:
      return xk + yk <= xe + ye;
    default:
      return yk - xk <= ye - xe;
  }
}

void SwapEntries(i32 a, i32 b) {
  std::swap(gDrawQueue[a], gDrawQueue[b]);
  ++gDrawQueueCounters.sortSwaps;
}

// One pass of the key sort; true when it swapped.
bool KeySortPass() {
  bool swapped = false;
  for (i32 i = 0; i < gDrawQueueCount; ++i) {
    const DrawQueueEntry& e = gDrawQueue[i];
    if (e.depthKey == 0) continue;
    const bool fixedKind = e.objectKind == OBJECT_MAST || e.objectKind == OBJECT_BARRIER;
    i32 best = -1;
    u32 bestKey = e.depthKey;
    for (i32 j = i + 1; j < gDrawQueueCount; ++j) {
      const DrawQueueEntry& c = gDrawQueue[j];
      if (c.objectKind != OBJECT_TRAIN_CAR && fixedKind) continue;
      if (c.depthKey > bestKey && WithinReach(c, e)) {
        best = j;
        bestKey = c.depthKey;
      }
    }
    if (best >= 0) {
      SwapEntries(i, best);
      swapped = true;
    }
  }
  return swapped;
}

bool IsMoverKind(u8 kind) { return kind == OBJECT_BUILDING || kind == OBJECT_TRAIN_CAR || kind == OBJECT_PART; }

bool BarrierBetween(i32 k, i32 e) {
  for (i32 m = k + 1; m < e; ++m) {
    if (gDrawQueue[m].objectKind == OBJECT_BARRIER) return true;
  }
  return false;
}

bool MoverSortPass(i32 rotation) {
  bool swapped = false;
  for (i32 e = gDrawQueueCount - 1; e >= 0; --e) {
    if (gDrawQueue[e].objectKind != OBJECT_BUILDING) continue;
    for (i32 k = e - 1; k >= 0; --k) {
      const DrawQueueEntry& c = gDrawQueue[k];
      if (!IsMoverKind(c.objectKind) || !WithinReach(c, gDrawQueue[e]) ||
          !SameDepthOrNearer(c, gDrawQueue[e], rotation))
        continue;
      if (!(c.objectKind == OBJECT_TRAIN_CAR && BarrierBetween(k, e))) {
        SwapEntries(k, e);
        swapped = true;
      }
      break;
    }
  }
  return swapped;
}

u32 PickProbe() { return gEightBitMode ? HIT_PROBE_8BIT : HIT_PROBE_16BIT; }

u32 ReadPickPixel() {
  return gEightBitMode ? *static_cast<const u8*>(gPickPixel) : *static_cast<const u16*>(gPickPixel);
}

void WritePickPixel(u32 value) {
  if (gEightBitMode) {
    *static_cast<u8*>(gPickPixel) = static_cast<u8>(value);
  } else {
    *static_cast<u16*>(gPickPixel) = static_cast<u16>(value);
  }
}

void DrawEntryImage(const DrawQueueEntry& e, i32 layerFlags) {
  const RasterState& rs = gRasterState;
  ImageEntry* image = e.bank ? e.bank->GetEntry(e.entryIndex) : nullptr;
  if (!image || !rs.targetSurface) return;
  gAnimTick = e.animTick;
  ++gDrawQueueCounters.drawImageCalls;
  DrawImage(image, rs.targetSurface, e.screenX, e.screenY, 1, rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom,
            e.paletteSlot, rs.shift, layerFlags, static_cast<u16>(e.remapColour & 0xFFFF));
}

void DrawEntryLabel(const DrawQueueEntry& e) {
  const RasterState& rs = gRasterState;
  if (!e.text || !e.font || !rs.targetSurface) return;
  ++gDrawQueueCounters.labels;
  DrawText(e.font, rs.targetSurface, e.text, e.screenX - LABEL_BOX_WIDTH / 2, e.screenY - (e.font->glyphHeight + 50),
           LABEL_BOX_WIDTH, LABEL_BOX_HEIGHT, e.textColour, TEXT_CENTRE, TEXT_VALIGN_CENTRE, 1, rs.clipLeft, rs.clipTop,
           rs.clipRight, rs.clipBottom, 0);
}

}  // namespace

void QueueMapDrawing(i32 kind, Font* font, char* text, i32 textColour, i32 entryIndex, i32 animTick, i32 screenX,
                     i32 screenY, i32 paletteSlot, ImageBank* bank, i32 hasShadow, i32 depthCellX, i32 depthCellY,
                     u32 depthKey, i32 layerFlags, i32 objectKind, i32 objectId, u32 remapColour) {
  if (gDrawQueueCount >= DRAW_QUEUE_CAPACITY) FlushDrawQueue();
  DrawQueueEntry& e = gDrawQueue[gDrawQueueCount++];
  e.screenX = static_cast<i16>(screenX);
  e.screenY = static_cast<i16>(screenY);
  e.kind = static_cast<u8>(kind);
  e.text = text;
  e.font = font;
  e.textColour = static_cast<u8>(textColour);
  e.hasShadow = static_cast<u8>(hasShadow);
  e.bank = bank;
  e.entryIndex = static_cast<u8>(entryIndex);
  e.animTick = animTick;
  e.paletteSlot = static_cast<u8>(paletteSlot);
  e.depthCellX = static_cast<u16>(depthCellX);
  e.depthCellY = static_cast<u16>(depthCellY);
  e.depthKey = depthKey;
  e.layerFlags = static_cast<u8>(layerFlags);
  e.objectKind = static_cast<u8>(objectKind);
  e.objectId = objectId;
  e.remapColour = remapColour;
  ++gDrawQueueCounters.entries;
}

void SortQueueByKey() {
  for (i32 pass = 0; pass < QUEUE_SORT_PASSES; ++pass) {
    ++gDrawQueueCounters.sortPasses;
    if (!KeySortPass()) break;
  }
}

void SortQueueMovers() {
  for (i32 pass = 0; pass < QUEUE_SORT_PASSES; ++pass) {
    ++gDrawQueueCounters.sortPasses;
    if (!MoverSortPass(gRasterState.rotation)) break;
  }
}

void FlushDrawQueue() {
  ++gDrawQueueCounters.flushes;
  if (gMapDetail.depthSort) {
    SortQueueByKey();
    SortQueueMovers();
  }
  const i32 savedTick = gAnimTick;
  if (gMapDetail.shadowsOn) {
    for (i32 i = 0; i < gDrawQueueCount; ++i) {
      const DrawQueueEntry& e = gDrawQueue[i];
      if (e.kind == DRAW_QUEUE_IMAGE && e.hasShadow) DrawEntryImage(e, LAYER_TOP);
    }
  }
  const bool picking = gPickMode && gPickPixel;
  for (i32 i = 0; i < gDrawQueueCount; ++i) {
    const DrawQueueEntry& e = gDrawQueue[i];
    if (e.kind != DRAW_QUEUE_IMAGE) continue;
    DrawEntryImage(e, e.layerFlags | LAYER_BASE);
    if (picking && ReadPickPixel() != PickProbe()) {
      WritePickPixel(PickProbe());
      // Only buildings, cars and cities are picked: a mast over a car leaves the car pickable.
      if (e.objectKind >= OBJECT_BUILDING && e.objectKind <= OBJECT_CITY) {
        gPickKind = e.objectKind;
        gPickId = e.objectId;
      }
    }
  }
  if (gMapDetail.labelsOn || gMapDetail.productionLabels) {
    for (i32 i = 0; i < gDrawQueueCount; ++i) {
      if (gDrawQueue[i].kind != DRAW_QUEUE_IMAGE) DrawEntryLabel(gDrawQueue[i]);
    }
  }
  gAnimTick = savedTick;
  DiscardDrawQueue();
}

void DiscardDrawQueue() {
  for (i32 i = 0; i < gDrawQueueCount; ++i) {
    free(gDrawQueue[i].text);
    gDrawQueue[i].text = nullptr;
  }
  gDrawQueueCount = 0;
}
