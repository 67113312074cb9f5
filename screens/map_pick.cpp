// Picking the object under a point of a map view.
#include "screens/map_pick.h"

#include <cstring>

#include "engine/engine_state.h"
#include "engine/surface.h"
#include "gui/control.h"
#include "input_event.h"
#include "mapview/draw_queue.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Kinds of the plantations, whose pictures leave their ground showing.
bool IsPlantationKind(i32 kind) {
  // The comparison stops at the size of the code field, so a code that fills its field without a
  // terminating zero is not read past its end.
  static const char* const kCodes[] = {"coffe", "prodc", "rubbr"};
  for (const BuildingType& type : gBuildingTypes)
    for (const char* code : kCodes)
      if (type.kind == kind && strncmp(type.code, code, sizeof type.code) == 0) return true;
  return false;
}

// The building on the cell when the cell's ground shows through its picture.
i32 BuildingThroughGround(i32 cellX, i32 cellY) {
  // Cells off the map, or a map without cells, end here with 0, before GetMapCell would index with
  // them.
  if (cellX < 0 || cellY < 0 || cellX >= gMapWidth || cellY >= gMapHeight || !gMapCells) return 0;
  const MapCell* cell = GetMapCell(cellX, cellY);
  if (!(cell->ground & GROUND_BUILDING)) return 0;
  Building* building = GetBuildingAtCell(cellX, cellY);
  if (!building) return 0;
  // Either condition is enough: class 10 ground gives the id of whatever building stands there,
  // class 8 ground only that of a plantation.
  const i32 terrainClass = GetCellTerrainClass(*cell);
  if ((terrainClass >= 9 && terrainClass <= 11) || IsPlantationKind(building->kind)) return building->id;
  return 0;
}

}  // namespace

i32 PickMapObject(const InputEvent* msg, i32 cellX, i32 cellY) {
  gPickKind = PICKED_NOTHING;
  gPickId = 0;
  Control* view = msg ? msg->source : nullptr;
  const i32 x = msg ? msg->x : -1, y = msg ? msg->y : -1;
  if (view && gScreen.pixels && x >= 0 && y >= 0 && x < gScreen.width && y < gScreen.height) {
    // The index counts pixels, so it serves both depths: on a 1024-wide screen the point (10, 2)
    // is pixel 2058, which is byte 2058 in 8-bit mode and byte 4116 in 16-bit mode.
    const size_t at = static_cast<size_t>(y) * gScreen.width + x;
    u8* p8 = static_cast<u8*>(gScreen.pixels) + at;
    u16* p16 = static_cast<u16*>(gScreen.pixels) + at;
    const bool eightBit = gEightBitMode != 0;
    const u16 savedPixel = eightBit ? *p8 : *p16;
    if (eightBit)
      *p8 = HIT_PROBE_8BIT;
    else
      *p16 = HIT_PROBE_16BIT;

    // These switches are shared by all drawing, so they are kept before the pick overwrites them;
    // a value left changed would clip or suppress the next ordinary redraw.
    const i32 savedAnimation = gAnimationPass, savedMeasure = gMeasureOnly, savedClip = gClipToChangedArea;
    const ChangedArea savedArea = gChangedArea;
    void* const savedPickPixel = gPickPixel;
    gAnimationPass = 0;
    gMeasureOnly = 0;
    gChangedArea = ChangedArea{x, y, x, y};
    gClipToChangedArea = 1;
    gPickPixel = eightBit ? static_cast<void*>(p8) : static_cast<void*>(p16);
    gPickMode = 1;
    gPickKind = PICKED_NOTHING;
    gPickId = 0;

    view->Draw();

    // The probe value must not stay visible, so the pixel gets its old colour back whatever the
    // draw did to it.
    if (eightBit)
      *p8 = static_cast<u8>(savedPixel);
    else
      *p16 = savedPixel;
    gPickMode = 0;
    gPickPixel = savedPickPixel;
    gChangedArea = savedArea;
    gClipToChangedArea = savedClip;
    gAnimationPass = savedAnimation;
    gMeasureOnly = savedMeasure;
  }
  // This test also runs when the drawing above was skipped, and then the cell alone decides the
  // result.
  if (gPickKind == PICKED_NOTHING) {
    if (const i32 building = BuildingThroughGround(cellX, cellY)) {
      gPickKind = PICKED_BUILDING;
      gPickId = building;
    }
  }
  return gPickKind;
}
