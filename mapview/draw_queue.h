// The map renderer's draw queue: object images and labels are not painted
// the moment a cell pass meets them but appended here, and painted in
// batches after a local depth sort that fixes the order of objects that
// overlap across neighbouring cells.
//
//   cell passes -> QueueMapDrawing -> gDrawQueue (2000 entries)
//   FlushDrawQueue: SortQueueByKey, SortQueueMovers (when depthSort),
//                   shadow pass, image pass (with the pick test), label pass
//
// The queue lives for one DrawViewport pass (map_renderer.h) and draws on
// that pass's target and clip rectangle (gRasterState). In pick mode every
// image is tested against one probe pixel; the last image of kind 1..3 that
// covers it names the object under the pointer.
#pragma once

#include "fvn_types.h"

class Font;
class ImageBank;

struct DrawQueueEntry {
  i16 screenX, screenY;  // the image's hot spot, or the label's anchor
  u8 kind;               // 1 image, anything else a label
  char* text;            // a label's text (malloc'd); the queue frees it
  Font* font;
  u8 textColour;
  u8 hasShadow;  // 1: the shadow layer is drawn in the shadow pass
  ImageBank* bank;
  u8 entryIndex;
  i32 animTick;  // gAnimTick while the image is drawn
  // gPrevAnimTick then: during the animation pass the image's frames are
  // compared at its own pair of ticks, which a building's phase moves apart
  // from the pass's pair.
  i32 animTickOther;
  u8 paletteSlot;
  u16 depthCellX, depthCellY;
  u32 depthKey;   // 0: no mover of the first sort; larger keys draw earlier
  u8 layerFlags;  // added to the base layer
  u8 objectKind;  // 0 none, 1 building, 2 train car, 3 city, 4 scrub, 5 smoke or part, 6 mast, 7 barrier
  i32 objectId;     // a label's: which label of its cell it is (LABEL_, shown_labels.h)
  u32 remapColour;  // low 16 bits go to DrawImage
  // A label that keeps clear of the others so marked: it is left out where its
  // letters would meet those of one queued before it in the pass, drawn or not
  // (a town's houses would pile their production labels into one heap).
  u8 spaced;
};

enum : i32 {
  DRAW_QUEUE_CAPACITY = 2000,
  DRAW_QUEUE_IMAGE = 1,
  DRAW_QUEUE_LABEL = 2,
  QUEUE_SORT_PASSES = 4,
  QUEUE_SORT_REACH = 2,  // Manhattan distance of depth cells that may swap
  LABEL_BOX_WIDTH = 400,
  LABEL_BOX_HEIGHT = 100,
};
enum : u8 {
  OBJECT_NONE = 0,
  OBJECT_BUILDING = 1,
  OBJECT_TRAIN_CAR = 2,
  OBJECT_CITY = 3,
  OBJECT_SCRUB = 4,  // ground cover other than trees
  OBJECT_PART = 5,
  OBJECT_MAST = 6,
  OBJECT_BARRIER = 7,  // no mover is sorted across it
};

extern DrawQueueEntry gDrawQueue[DRAW_QUEUE_CAPACITY];
extern i32 gDrawQueueCount;

// Pick state, set by the screens' picking code around a pick pass: the
// target pixel under the pointer holds the probe colour (HIT_PROBE_8BIT or
// HIT_PROBE_16BIT by gEightBitMode); the pass leaves the picked object's
// kind (1..3) and id in gPickKind and gPickId, which it never clears.
extern i32 gPickMode;
extern void* gPickPixel;
extern i32 gPickKind;
extern i32 gPickId;

// Work done, for the benchmark and the tests.
struct DrawQueueCounters {
  u64 entries;     // entries queued
  u64 flushes;     // FlushDrawQueue calls
  u64 sortPasses;  // passes of both sorts
  u64 sortSwaps;
  u64 drawImageCalls;  // shadow and image passes
  u64 labels;          // labels drawn
};
extern DrawQueueCounters gDrawQueueCounters;
// Called at the start of every FlushDrawQueue, before the sorts (the
// benchmark keeps the queues to time the sorts alone); null normally.
extern void (*gDrawQueueFlushObserver)();

// Appends an entry (not spaced); a full queue is flushed first, so the entry becomes entry 0.
void QueueMapDrawing(i32 kind, Font* font, char* text, i32 textColour, i32 entryIndex, i32 animTick,
                     i32 animTickOther, i32 screenX, i32 screenY, i32 paletteSlot, ImageBank* bank, i32 hasShadow,
                     i32 depthCellX, i32 depthCellY, u32 depthKey, i32 layerFlags, i32 objectKind, i32 objectId,
                     u32 remapColour);
// Sorts (when the depthSort switch is on), paints and empties the queue;
// every label's text is freed, drawn or not. A spaced label is drawn only
// when gMapPass.spacedLabels places it (label_spacing.h).
void FlushDrawQueue();
// The two sorts of a flush, in this order; each runs at most four passes and
// stops after a pass without a swap. SortQueueMovers reads the view rotation
// (gRasterState).
void SortQueueByKey();
void SortQueueMovers();
// Frees the label texts and empties the queue without drawing.
void DiscardDrawQueue();
// A label entry's text, centred in its box (LABEL_BOX_WIDTH x
// LABEL_BOX_HEIGHT over its anchor), on the pass's target inside the clip
// box given; measured only in measure-only mode.
void DrawQueuedLabelText(const DrawQueueEntry& entry, i32 clipLeft, i32 clipTop, i32 clipRight, i32 clipBottom);
