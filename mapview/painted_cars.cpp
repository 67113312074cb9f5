// The main view's painted train cars, for the pick.
#include "mapview/painted_cars.h"

#include <algorithm>
#include <vector>

#include "engine/geometry.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/surface.h"
#include "mapview/draw_queue.h"
#include "mapview/map_renderer.h"
#include "mapview/terrain_rasterizer.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "world/world_pools.h"

namespace {

// Screen position and box are kept with the raster origin taken off, so an entry still holds after
// the view scrolls. A car painted at target x 300 with originX 100 is stored at 200 and is queued
// at 180 once originX is -20.
struct PaintedCar {
  DrawQueueEntry entry;  // screenX, screenY in the view's pixel space
  i32 left, top, right, bottom;  // the image's box, same space
};

std::vector<PaintedCar> gPainted;
// -1 marks that no look is recorded; the first paint pass records one.
i32 gPaintedZoom = -1, gPaintedRotation = -1;

bool MainViewPass() { return gMapPass.mainView && gMapPass.view; }

// Measuring, animation, quick redraw and pick passes must leave the list as the last full paint
// left it.
bool PaintPass() {
  return MainViewPass() && !gMeasureOnly && !gAnimationPass && !gQuickMapRedraw && !gPickMode;
}

bool SameLook() { return gMapPass.zoom == gPaintedZoom && gRasterState.rotation == gPaintedRotation; }

}  // namespace

void BeginPaintedCarsPass() {
  if (!PaintPass()) return;
  // Boxes and images of another zoom or rotation can't be reused, so all go. The new look must be
  // recorded here, or NotePaintedCar would ignore the cars this pass paints.
  if (!SameLook()) {
    gPainted.clear();
    gPaintedZoom = gMapPass.zoom;
    gPaintedRotation = gRasterState.rotation;
    return;
  }
  const RasterState& rs = gRasterState;
  const i32 left = rs.clipLeft - rs.originX, top = rs.clipTop - rs.originY;
  const i32 right = rs.clipRight - rs.originX, bottom = rs.clipBottom - rs.originY;
  std::erase_if(gPainted, [&](const PaintedCar& p) {
    // Edges are inclusive: a box ending at 20 meets a clip starting at 20. A car only partly
    // covered is dropped whole.
    return p.left <= right && p.right >= left && p.top <= bottom && p.bottom >= top;
  });
}

void NotePaintedCar(const DrawQueueEntry& entry, i32 pickLayers) {
  if (!PaintPass() || !SameLook()) return;
  ImageEntry* image = entry.bank ? entry.bank->GetEntry(entry.entryIndex) : nullptr;
  if (!image) return;
  const RasterState& rs = gRasterState;
  // The box, measured as the paint will draw it.
  const i32 savedMeasure = gMeasureOnly, savedClip = gClipToChangedArea, savedTick = gAnimTick;
  // The measuring draw reports its extent through gChangedArea, which the running paint is also
  // using, so that area and the three flags are put back right after it.
  const ChangedArea savedArea = gChangedArea;
  gMeasureOnly = 1;
  // Without this the box would be cut to the repainted area instead of covering the whole image.
  gClipToChangedArea = 0;
  gAnimTick = entry.animTick;
  ResetChangedArea();
  DrawImage(image, rs.targetSurface, entry.screenX, entry.screenY, 0, 0, 0, 0, 0, entry.paletteSlot, rs.shift,
            entry.layerFlags | LAYER_BASE, static_cast<u16>(entry.remapColour & 0xFFFF));
  const ChangedArea box = gChangedArea;
  gChangedArea = savedArea;
  gMeasureOnly = savedMeasure;
  gClipToChangedArea = savedClip;
  gAnimTick = savedTick;
  // An inverted box means that the draw covered no pixels, so there is nothing to pick.
  if (box.left > box.right || box.top > box.bottom) return;
  PaintedCar car{entry, box.left - rs.originX, box.top - rs.originY, box.right - rs.originX, box.bottom - rs.originY};
  car.entry.screenX = static_cast<i16>(entry.screenX - rs.originX);
  car.entry.screenY = static_cast<i16>(entry.screenY - rs.originY);
  // Replaced only after measuring, which needs the flags the car is painted with.
  car.entry.layerFlags = static_cast<u8>(pickLayers);
  car.entry.text = nullptr;
  // One image a car: a later paint of the same car replaces the earlier.
  std::erase_if(gPainted, [&](const PaintedCar& p) { return p.entry.objectId == entry.objectId; });
  gPainted.push_back(car);
}

bool PicksPaintedCars() { return gPickMode && MainViewPass() && SameLook(); }

void QueuePaintedCars(i32 cellX, i32 cellY) {
  const RasterState& rs = gRasterState;
  std::vector<const PaintedCar*> cars;
  for (const PaintedCar& p : gPainted) {
    if (p.entry.depthCellX != cellX || p.entry.depthCellY != cellY) continue;
    // A car gone, or its pictures reloaded since, is not where it was painted.
    const TrainCar* car = GetTrainCar(p.entry.objectId);
    if (!car || gCarTypes[car->carType].images[rs.rotation & 3] != p.entry.bank) continue;
    // The box goes back to target pixels with the current origin, which may differ from the one it
    // was painted at.
    if (p.right + rs.originX < rs.clipLeft || p.left + rs.originX > rs.clipRight ||
        p.bottom + rs.originY < rs.clipTop || p.top + rs.originY > rs.clipBottom)
      continue;
    // Pointers into gPainted stay valid because nothing changes the list before they are used.
    cars.push_back(&p);
  }
  // As the paint queued them: the largest key first.
  std::stable_sort(cars.begin(), cars.end(),
                   [](const PaintedCar* a, const PaintedCar* b) { return a->entry.depthKey > b->entry.depthKey; });
  for (const PaintedCar* p : cars) {
    const DrawQueueEntry& e = p->entry;
    QueueMapDrawing(e.kind, nullptr, nullptr, e.textColour, e.entryIndex, e.animTick, e.animTickOther,
                    e.screenX + rs.originX, e.screenY + rs.originY, e.paletteSlot, e.bank, e.hasShadow, e.depthCellX,
                    e.depthCellY, e.depthKey, e.layerFlags, e.objectKind, e.objectId, e.remapColour);
  }
}

void ForgetPaintedCars() {
  gPainted.clear();
  // Resetting the look as well keeps PicksPaintedCars false until a paint pass records a new one.
  gPaintedZoom = gPaintedRotation = -1;
}
