// The draw queue: appending, the two depth sorts and the three paint passes.
#include "mapview/draw_queue.h"

#include <algorithm>
#include <cstdlib>
#include <utility>
#include <vector>

#include "engine/engine_state.h"
#include "engine/font.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/surface.h"
#include "engine/text_layout.h"
#include "gui/control.h"
#include "mapview/map_renderer.h"
#include "mapview/shown_labels.h"
#include "mapview/terrain_rasterizer.h"

DrawQueueEntry gDrawQueue[DRAW_QUEUE_CAPACITY];
i32 gDrawQueueCount = 0;
i32 gPickMode = 0;
void* gPickPixel = nullptr;
i32 gPickKind = 0;
i32 gPickId = 0;
DrawQueueCounters gDrawQueueCounters;
void (*gDrawQueueFlushObserver)() = nullptr;

namespace {

void SwapEntries(i32 a, i32 b) {
  std::swap(gDrawQueue[a], gDrawQueue[b]);
  ++gDrawQueueCounters.sortSwaps;
}

bool IsMoverKind(u8 kind) { return kind == OBJECT_BUILDING || kind == OBJECT_TRAIN_CAR || kind == OBJECT_PART; }

// The sorts only ever swap two entries that both take part (a key sort swaps
// two entries with keys, a mover sort two movers), so the positions of the
// entries that take part stay the same through a whole sort. Each sort
// therefore works on a compact list of those entries (slot a at queue
// position `position[a]`), with what it compares copied out. Entries keep an
// id that moves with them when two slots swap; a large list also gets an
// index of ids by depth cell, so an entry looks only at the 13 cells within
// reach instead of at the whole list.
constexpr i32 kIndexedFrom = 48;  // smaller lists are scanned whole
constexpr i32 kCellSlots = 4096;  // power of 2, at least twice the queue
static_assert(kCellSlots >= 2 * DRAW_QUEUE_CAPACITY && (kCellSlots & (kCellSlots - 1)) == 0);

struct SortItem {
  u32 key;
  i32 x, y;
  u8 kind;
};

struct SortList {
  i32 count = 0;
  i32 position[DRAW_QUEUE_CAPACITY];  // by slot: the queue position (fixed)
  i32 idAt[DRAW_QUEUE_CAPACITY];      // by slot: the id of the entry there
  i32 slotOf[DRAW_QUEUE_CAPACITY];    // by id
  SortItem item[DRAW_QUEUE_CAPACITY];  // by id
  // The cell index: open addressing from a cell to its first id, then a chain.
  bool indexed = false;
  i32 cellMask = 0;
  u64 cellKey[kCellSlots];  // (x << 16 | y) + 1, 0 = empty
  i32 cellFirst[kCellSlots];
  i32 nextInCell[DRAW_QUEUE_CAPACITY];

  template <typename Takes>
  void Collect(Takes takes) {
    count = 0;
    for (i32 i = 0; i < gDrawQueueCount; ++i) {
      const DrawQueueEntry& e = gDrawQueue[i];
      if (!takes(e)) continue;
      position[count] = i;
      idAt[count] = slotOf[count] = count;
      item[count] = {e.depthKey, e.depthCellX, e.depthCellY, e.objectKind};
      ++count;
    }
    indexed = count >= kIndexedFrom;
    if (indexed) BuildIndex();
  }
  static u64 CellKey(i32 x, i32 y) { return ((static_cast<u64>(x) << 16) | static_cast<u64>(y)) + 1; }
  static u32 CellHash(u64 key) { return static_cast<u32>((key * 0x9E3779B97F4A7C15ull) >> 52); }
  void BuildIndex() {
    cellMask = kCellSlots - 1;
    while (cellMask > 63 && (cellMask + 1) / 2 >= 2 * count) cellMask >>= 1;
    std::fill(cellKey, cellKey + cellMask + 1, u64{0});
    for (i32 id = count - 1; id >= 0; --id) {
      const u64 key = CellKey(item[id].x, item[id].y);
      u32 h = CellHash(key) & static_cast<u32>(cellMask);
      while (cellKey[h] != 0 && cellKey[h] != key) h = (h + 1) & static_cast<u32>(cellMask);
      nextInCell[id] = cellKey[h] ? cellFirst[h] : -1;
      cellKey[h] = key;
      cellFirst[h] = id;
    }
  }
  // Calls visit(id) for every id whose depth cell lies within reach of (x, y).
  template <typename Visit>
  void ForEachWithinReach(i32 x, i32 y, Visit visit) const {
    for (i32 dy = -QUEUE_SORT_REACH; dy <= QUEUE_SORT_REACH; ++dy) {
      const i32 cy = y + dy, spread = QUEUE_SORT_REACH - std::abs(dy);
      if (cy < 0 || cy > 0xFFFF) continue;
      for (i32 cx = std::max(x - spread, 0); cx <= std::min(x + spread, 0xFFFF); ++cx) {
        const u64 key = CellKey(cx, cy);
        u32 h = CellHash(key) & static_cast<u32>(cellMask);
        while (cellKey[h] != 0 && cellKey[h] != key) h = (h + 1) & static_cast<u32>(cellMask);
        if (cellKey[h] == 0) continue;
        for (i32 id = cellFirst[h]; id >= 0; id = nextInCell[id]) visit(id);
      }
    }
  }
  const SortItem& At(i32 slot) const { return item[idAt[slot]]; }
  void Swap(i32 a, i32 b) {
    SwapEntries(position[a], position[b]);
    std::swap(idAt[a], idAt[b]);
    slotOf[idAt[a]] = a;
    slotOf[idAt[b]] = b;
  }
};

SortList gSortList;

bool WithinReach(const SortItem& a, const SortItem& b) {
  return std::abs(a.x - b.x) + std::abs(a.y - b.y) <= QUEUE_SORT_REACH;
}

// Whether item k lies at the same depth as item e or nearer the viewer.
bool SameDepthOrNearer(const SortItem& k, const SortItem& e, i32 rotation) {
  switch (rotation & 3) {
    case 0:
      return k.x + k.y >= e.x + e.y;
    case 1:
      return k.y - k.x >= e.y - e.x;
    case 2:
      return k.x + k.y <= e.x + e.y;
    default:
      return k.y - k.x <= e.y - e.x;
  }
}

// One pass of the key sort over the entries with keys; true when it swapped.
// Entry a moves behind the later entry within reach with the largest key
// above its own (the first such on a tie); a mast or a barrier only behind
// a train car.
bool KeySortPass(SortList& list) {
  bool swapped = false;
  for (i32 a = 0; a < list.count; ++a) {
    const SortItem& e = list.At(a);
    const bool fixedKind = e.kind == OBJECT_MAST || e.kind == OBJECT_BARRIER;
    i32 best = -1;
    u32 bestKey = e.key;
    auto consider = [&](i32 b, const SortItem& c) {
      if (fixedKind && c.kind != OBJECT_TRAIN_CAR) return;
      if (c.key > bestKey || (c.key == bestKey && best > b)) {
        best = b;
        bestKey = c.key;
      }
    };
    if (list.indexed) {
      list.ForEachWithinReach(e.x, e.y, [&](i32 id) {
        const i32 b = list.slotOf[id];
        if (b > a) consider(b, list.item[id]);
      });
    } else {
      for (i32 b = a + 1; b < list.count; ++b) {
        const SortItem& c = list.At(b);
        if (WithinReach(c, e)) consider(b, c);
      }
    }
    if (best >= 0) {
      list.Swap(a, best);
      swapped = true;
    }
  }
  return swapped;
}

// One pass of the mover sort over the movers: each building, from the back,
// swaps with the nearest earlier mover within reach that is at least as near
// the viewer, unless that is a car with a barrier between them.
bool MoverSortPass(SortList& list, const std::vector<i32>& barriersBefore, i32 rotation) {
  bool swapped = false;
  for (i32 a = list.count - 1; a >= 0; --a) {
    const SortItem& e = list.At(a);
    if (e.kind != OBJECT_BUILDING) continue;
    i32 found = -1;
    if (list.indexed) {
      list.ForEachWithinReach(e.x, e.y, [&](i32 id) {
        const i32 b = list.slotOf[id];
        if (b < a && b > found && SameDepthOrNearer(list.item[id], e, rotation)) found = b;
      });
    } else {
      for (i32 b = a - 1; b >= 0 && found < 0; --b) {
        const SortItem& c = list.At(b);
        if (WithinReach(c, e) && SameDepthOrNearer(c, e, rotation)) found = b;
      }
    }
    if (found < 0) continue;
    const i32 k = list.position[found], at = list.position[a];
    const bool barrier = barriersBefore[static_cast<size_t>(at)] - barriersBefore[static_cast<size_t>(k) + 1] > 0;
    if (!(list.At(found).kind == OBJECT_TRAIN_CAR && barrier)) {
      list.Swap(found, a);
      swapped = true;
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
  gPrevAnimTick = e.animTickOther;
  ++gDrawQueueCounters.drawImageCalls;
  DrawImage(image, rs.targetSurface, e.screenX, e.screenY, 1, rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom,
            e.paletteSlot, rs.shift, layerFlags, static_cast<u16>(e.remapColour & 0xFFFF));
}

// The top left corner of a label entry's box (LABEL_BOX_WIDTH x LABEL_BOX_HEIGHT over its anchor).
i32 LabelBoxX(const DrawQueueEntry& e) { return e.screenX - LABEL_BOX_WIDTH / 2; }
i32 LabelBoxY(const DrawQueueEntry& e) { return e.screenY - (e.font->glyphHeight + 50); }

// Whether a spaced label may be drawn: its letters (at *ink) meet none of
// the pass's spaced labels before it (which it joins).
bool PlaceSpacedLabel(const DrawQueueEntry& e, LabelInk* ink) {
  i32 x, y, w, h;
  AlignTextBox(e.font, e.text, TEXT_CENTRE, TEXT_VALIGN_CENTRE, LabelBoxX(e), LabelBoxY(e), LABEL_BOX_WIDTH,
               LABEL_BOX_HEIGHT, &x, &y, &w, &h);
  *ink = LabelInk{x, y, x + w - 1, y + h - 1, false};
  return gMapPass.spacedLabels.Place(*ink);
}

void DrawEntryLabel(const DrawQueueEntry& e) {
  const RasterState& rs = gRasterState;
  if (!e.text || !e.font || !rs.targetSurface) return;
  LabelInk ink{};
  const bool drawn = !e.spaced || PlaceSpacedLabel(e, &ink);
  // The frame step's quick pass measures only the labels that changed (NoteLabel).
  if (drawn && !(gMeasureOnly && gQuickMapRedraw)) {
    ++gDrawQueueCounters.labels;
    DrawQueuedLabelText(e, rs.clipLeft, rs.clipTop, rs.clipRight, rs.clipBottom);
  }
  // A repaint of part of the view meets every label that a spaced label
  // meeting its clip keeps clear of (map_renderer.cpp), but not all those of
  // one beyond the clip: its fate is unknown here, and as its pixels are
  // left as they were, so is its record. (A measuring pass over some cells
  // may find a label drawn that is not: the repaint it asks for settles it.)
  const bool known = !e.spaced || (ink.left <= rs.clipRight && ink.right >= rs.clipLeft && ink.top <= rs.clipBottom &&
                                   ink.bottom >= rs.clipTop);
  if (known) NoteLabel(e, drawn);
}

}  // namespace

void DrawQueuedLabelText(const DrawQueueEntry& e, i32 clipLeft, i32 clipTop, i32 clipRight, i32 clipBottom) {
  const RasterState& rs = gRasterState;
  if (!e.text || !e.font || !rs.targetSurface) return;
  DrawText(e.font, rs.targetSurface, e.text, LabelBoxX(e), LabelBoxY(e), LABEL_BOX_WIDTH, LABEL_BOX_HEIGHT,
           e.textColour, TEXT_CENTRE, TEXT_VALIGN_CENTRE, 1, clipLeft, clipTop, clipRight, clipBottom, 0);
}

void QueueMapDrawing(i32 kind, Font* font, char* text, i32 textColour, i32 entryIndex, i32 animTick,
                     i32 animTickOther, i32 screenX, i32 screenY, i32 paletteSlot, ImageBank* bank, i32 hasShadow,
                     i32 depthCellX, i32 depthCellY, u32 depthKey, i32 layerFlags, i32 objectKind, i32 objectId,
                     u32 remapColour) {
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
  e.animTickOther = animTickOther;
  e.paletteSlot = static_cast<u8>(paletteSlot);
  e.depthCellX = static_cast<u16>(depthCellX);
  e.depthCellY = static_cast<u16>(depthCellY);
  e.depthKey = depthKey;
  e.layerFlags = static_cast<u8>(layerFlags);
  e.objectKind = static_cast<u8>(objectKind);
  e.objectId = objectId;
  e.remapColour = remapColour;
  e.spaced = 0;
  ++gDrawQueueCounters.entries;
}

void SortQueueByKey() {
  SortList& list = gSortList;
  list.Collect([](const DrawQueueEntry& e) { return e.depthKey != 0; });
  for (i32 pass = 0; pass < QUEUE_SORT_PASSES; ++pass) {
    ++gDrawQueueCounters.sortPasses;
    if (!KeySortPass(list)) break;
  }
}

void SortQueueMovers() {
  SortList& list = gSortList;
  list.Collect([](const DrawQueueEntry& e) { return IsMoverKind(e.objectKind); });
  // Barriers never move in this sort: count them once by position.
  static std::vector<i32> barriersBefore;
  barriersBefore.assign(static_cast<size_t>(gDrawQueueCount) + 1, 0);
  for (i32 i = 0; i < gDrawQueueCount; ++i)
    barriersBefore[static_cast<size_t>(i) + 1] = barriersBefore[static_cast<size_t>(i)] + (gDrawQueue[i].objectKind == OBJECT_BARRIER);
  for (i32 pass = 0; pass < QUEUE_SORT_PASSES; ++pass) {
    ++gDrawQueueCounters.sortPasses;
    if (!MoverSortPass(list, barriersBefore, gRasterState.rotation)) break;
  }
}

void FlushDrawQueue() {
  ++gDrawQueueCounters.flushes;
  if (gDrawQueueFlushObserver) gDrawQueueFlushObserver();
  if (gMapDetail.depthSort) {
    SortQueueByKey();
    SortQueueMovers();
  }
  const i32 savedTick = gAnimTick, savedOther = gPrevAnimTick;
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
  gPrevAnimTick = savedOther;
  DiscardDrawQueue();
}

void DiscardDrawQueue() {
  for (i32 i = 0; i < gDrawQueueCount; ++i) {
    free(gDrawQueue[i].text);
    gDrawQueue[i].text = nullptr;
  }
  gDrawQueueCount = 0;
}
