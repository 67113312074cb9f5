// The objects standing on a map cell: smoke puffs, train cars, buildings with
// their animated parts and company flags, and city markers. Labels of the
// same objects are made in map_labels.cpp.
#include <algorithm>
#include <vector>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "mapview/draw_queue.h"
#include "mapview/map_labels.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/painted_cars.h"
#include "mapview/terrain_rasterizer.h"
#include "scenario/editor_services.h"
#include "sim/company.h"
#include "sim/rolling_stock.h"
#include "sim/smoke_puff.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/cell_objects.h"
#include "world/city.h"
#include "world/colour_tables.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/shared_banks.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

enum : i32 {
  SMOKE_BANK = 1,
  FLAG_BANK = 12,
  CITY_MARKER_BANK = 18,  // + rotation
  PART_BANK = 24,
  FLAG_LEFT = 19,
  FLAG_UP = 69,
  IMAGE_DROP = 32,  // images stand 32 below the cell's top corner
  SMOKE_STYLE_SPARKS = 2,
  LAYER_HALTED = 4,  // checkered: the base layer is added when drawn
  STATION_FOUR_FIRST = 16,
  STATION_FOUR_LAST = 23,
  PLAIN_SLOT = 16,
};

// Palette slots of Building byte 46 values 0..8; larger values take slot 16.
constexpr u8 kPreviewSlots[9] = {16, 33, 34, 32, 1, 2, 5, 11, 20};

// Depth-cell steps of a station's four images, by rotation and column (type - 16) >> 1.
constexpr i32 kStationPartSteps[4][4][2] = {
    {{-1, 0}, {0, -1}, {-1, 0}, {0, -1}},
    {{1, 0}, {0, -1}, {1, 0}, {0, -1}},
    {{1, 0}, {0, 1}, {1, 0}, {0, 1}},
    {{-1, 0}, {0, 1}, {-1, 0}, {0, 1}},
};

// Car key lane table T[rotation][entry direction].
constexpr u32 kLaneOrder[4][8] = {
    {0, 2, 2, 1, 0, 2, 2, 1},
    {2, 1, 2, 2, 2, 1, 2, 2},
    {2, 0, 0, 1, 2, 0, 0, 1},
    {0, 1, 0, 0, 0, 1, 0, 0},
};

i32 Rotation() { return gRasterState.rotation & 3; }

// Full-scale top corner of the cell being drawn.
void CellTop(i32* x, i32* y) {
  const ProjectedVertex c0 = gRasterState.cornerVertex[0];
  *x = c0.x;
  *y = c0.y;
}

// A sub-cell point of the cell being drawn, over its quad or its bridge span.
void ProjectCellSubPoint(i32 u, i32 v, i32* x, i32* y) {
  const MapDrawState& draw = gMapDrawState;
  // On a bridge cell the point follows the span, not the ground quad below it.
  if (draw.cell && (draw.cell->cover & COVER_BRIDGE)) {
    ProjectBridgePoint(u, v, x, y, 1);
    return;
  }
  ProjectedQuad quad = {};
  GetCellQuad(Rotation(), draw.cellX, draw.cellY, &quad);
  ProjectRotatedQuadPoint(Rotation(), &quad, u, v, x, y);
}

struct ImageDraw {
  ImageBank* bank = nullptr;
  i32 entry = 0;
  i32 x = 0, y = 0;  // full scale
  i32 animTick = 0, animTickOther = 0;  // the tick and the animation pass's other tick
  i32 paletteSlot = PLAIN_SLOT;
  i32 hasShadow = 0;
  i32 depthX = 0, depthY = 0;
  u32 depthKey = 0;
  i32 layerFlags = 0;
  i32 objectKind = OBJECT_NONE;
  i32 objectId = 0;
  u32 remapColour = 253;
};

ImageDraw AtCell() {
  ImageDraw d;
  d.animTick = gAnimTick;
  d.animTickOther = gPrevAnimTick;
  d.depthX = gMapDrawState.cellX;
  d.depthY = gMapDrawState.cellY;
  return d;
}

// Queues the image unless its entry lies outside its bank.
void QueueImage(const ImageDraw& d) {
  // Callers rely on this check: they pass entry numbers straight from records, so a bad one draws
  // nothing.
  if (!d.bank || d.entry < 0 || d.entry >= d.bank->entryCount) return;
  const RasterState& rs = gRasterState;
  // Only the offset is scaled by the shift; the origin is added afterwards, unscaled. With shift
  // 1, a full-scale x of 100 lands 50 right of originX.
  QueueMapDrawing(DRAW_QUEUE_IMAGE, nullptr, nullptr, 0, d.entry, d.animTick, d.animTickOther,
                  rs.originX + (d.x >> rs.shift), rs.originY + (d.y >> rs.shift), d.paletteSlot, d.bank, d.hasShadow,
                  d.depthX, d.depthY, d.depthKey, d.layerFlags, d.objectKind, d.objectId, d.remapColour);
}

ImageBank* SharedBank(i32 number) { return gSharedBanks[number]; }

// The company's flag at a full-scale point.
void QueueFlag(i32 company, i32 x, i32 y, i32 objectKind) {
  const Company* owner = GetCompany(company);
  if (!owner) return;
  ImageDraw d = AtCell();
  d.bank = SharedBank(FLAG_BANK);
  d.entry = owner->logo;
  d.x = x;
  d.y = y;
  // The same value for both ticks holds the flag on one frame.
  d.animTick = d.animTickOther = 0;
  d.depthKey = 1;
  d.objectKind = objectKind;
  QueueImage(d);
}

void DrawSmokePuff(i32 id) {
  if (gAnimationPass || !gMapDetail.vehiclesOn) return;
  const SmokePuff* puff = GetSmokePuff(id);
  if (!puff) return;
  ImageDraw d = AtCell();
  ProjectCellSubPoint(puff->subX, puff->subY, &d.x, &d.y);
  // Height counts half on screen: a puff at height 10 is drawn 5 full-scale units higher.
  d.y -= puff->height >> 1;
  d.bank = SharedBank(SMOKE_BANK);
  d.entry = puff->picture;
  d.animTick = d.animTickOther = puff->frame;
  d.paletteSlot = gMapDetail.unstyledPaletteSlot;
  d.depthKey = 2;
  d.objectKind = OBJECT_PART;
  d.remapColour = 0;
  const i32 frame = puff->frame;
  // Only this style takes a colour from the table, and only for frames 0..10; any other puff keeps
  // remap colour 0.
  if (puff->style == SMOKE_STYLE_SPARKS && frame >= 0 && frame < 11) d.remapColour = gLabelColours[frame];
  QueueImage(d);
}

// The car's drawing point, full scale.
void CarPoint(const TrainCar* car, i32* x, i32* y) { ProjectCellSubPoint(car->subX, car->subY, x, y); }

// Step 2: the owner's flag over a head car.
void DrawCarFlag(const TrainCar* car) {
  const i32 flags = gMapDetail.flagMarkers;
  // Only a car with no car before it carries the flag, so a train shows one. Mode 0 shows no
  // flags, mode 1 leaves out the local company's trains, and other modes show every company's.
  if (!flags || car->prevCar != 0) return;
  const Train* train = GetTrain(car->train);
  if (!train || train->company == 0) return;
  if (flags == 1 && train->company == gLocalCompanyId) return;
  i32 x, y;
  CarPoint(car, &x, &y);
  QueueFlag(train->company, x - FLAG_LEFT, y - FLAG_UP, OBJECT_NONE);
}

void QueueCar(const TrainCar* car, u32 key) {
  if (PicksPaintedCars()) return;
  const i32 rotation = Rotation();
  const i32 d = GetCarFrame(car, rotation);
  // An unknown car type stops here, before its number is used to index gCarTypes below.
  if (d < 0) return;
  const Train* train = GetTrain(car->train);
  ImageDraw draw = AtCell();
  CarPoint(car, &draw.x, &draw.y);
  const i32 side = d % 4;
  // Small nudges for the view, by the frame's remainder mod 4. Frame 5 has side 1: at rotation 2
  // it drops 5, or 6 with zoomSix. Side 0 never drops, so zoomSix leaves it alone, but at
  // rotations 2 and 3 it moves one unit left.
  if ((rotation == 2 || rotation == 3) && side == 0) draw.x -= 1;
  i32 drop = 0;
  if (side == 2) drop = 3;
  if (side == 1 || side == 3) drop = rotation == 2 ? 5 : 4;
  if (drop && gMapDetail.zoomSix) drop += 1;
  draw.y += drop;
  draw.bank = gCarTypes[car->carType].images[rotation];
  draw.entry = d;
  draw.animTick = draw.animTickOther = car->wheelFrame;
  draw.hasShadow = 1;
  draw.depthKey = key;
  const bool halted = train && train->halted;
  // A halted train is checkered in every mode, a car at a platform only outside pick mode. The
  // note taken below carries the halted flag alone, not the platform one.
  draw.layerFlags = halted || (!gPickMode && car->atPlatform) ? LAYER_HALTED : 0;
  draw.objectKind = OBJECT_TRAIN_CAR;
  draw.objectId = car->id;
  QueueImage(draw);
  // QueueImage may have queued nothing, so the last entry is checked to be this very car before it
  // is noted; otherwise another object's entry would be recorded for it.
  const DrawQueueEntry* queued = gDrawQueueCount > 0 ? &gDrawQueue[gDrawQueueCount - 1] : nullptr;
  if (queued && queued->objectKind == OBJECT_TRAIN_CAR && queued->objectId == car->id)
    NotePaintedCar(*queued, halted ? LAYER_HALTED : 0);
}

// Step 7: the collected cars from the largest key down, the later one first on a tie.
void EmitCars(const std::vector<i32>& cars) {
  const i32 rotation = Rotation();
  struct Keyed {
    const TrainCar* car;
    u32 key;
  };
  std::vector<Keyed> keyed;
  for (i32 id : cars) {
    const TrainCar* car = GetTrainCar(id);
    if (car) keyed.push_back({car, GetCarDepthKey(car, rotation)});
  }
  // A selection pass: each round takes the largest key not yet done, and `>=` lets a later car win
  // a tie. Keys 5, 9, 9 come out as indexes 2, 1, 0. There are as many rounds as cars, so `best`
  // is a valid index in each. The cost is quadratic, but the caller collects at most
  // CELL_CAR_LIMIT cars.
  std::vector<bool> done(keyed.size(), false);
  for (size_t n = 0; n < keyed.size(); ++n) {
    size_t best = keyed.size();
    for (size_t i = 0; i < keyed.size(); ++i) {
      if (!done[i] && (best == keyed.size() || keyed[i].key >= keyed[best].key)) best = i;
    }
    done[best] = true;
    QueueCar(keyed[best].car, keyed[best].key);
  }
}

// Building byte 70 when it is a palette slot, else 0.
i32 HighlightSlot(const Building* b) {
  const i32 slot = b->highlight;
  return slot > 0 && slot < PALETTE_SET_SLOTS ? slot : 0;
}

// The table holds values 0..8 only: 8 gives slot 20, while 9 and above fall back to slot 16
// instead of reading past its end.
i32 PreviewSlot(const Building* b) { return b->previewState <= 8 ? static_cast<i32>(kPreviewSlots[b->previewState]) : static_cast<i32>(PLAIN_SLOT); }

i32 BuildingSlot(const Building* b) {
  // A highlight wins over the preview colour.
  const i32 highlight = HighlightSlot(b);
  return highlight ? highlight : PreviewSlot(b);
}

i32 PartSlot(const Building* b, i32 entry) {
  // Entries 2..4 keep the plain slot even while the building is highlighted. For the others the
  // order is highlight, then preview, then the pass's unstyled slot; that last step differs from
  // BuildingSlot, which gives slot 16 for preview state 0.
  if (entry >= 2 && entry <= 4) return PLAIN_SLOT;
  if (const i32 highlight = HighlightSlot(b)) return highlight;
  if (b->previewState) return PreviewSlot(b);
  return gMapDetail.unstyledPaletteSlot;
}

void DrawBuildingImages(const Building* b, const BuildingType& type) {
  const i32 r = Rotation();
  // An unknown style falls back to style 0, so the bank lookup stays inside the table.
  const i32 style = b->style < kBuildingStyleCount ? b->style : 0;
  ImageDraw d = AtCell();
  CellTop(&d.x, &d.y);
  const i32 topX = d.x, topY = d.y;
  d.bank = type.imageBanks[r][style];
  d.hasShadow = 1;
  d.objectKind = OBJECT_BUILDING;
  d.objectId = b->id;
  d.paletteSlot = BuildingSlot(b);
  // Neighbours animate out of step, at both ticks alike.
  const i32 phase = 8 * gMapDrawState.cellX + 32 * gMapDrawState.cellY;
  d.animTick = phase + gAnimTick;
  d.animTickOther = phase + gPrevAnimTick;
  const i32 t = b->type;
  const i32 entries = d.bank ? d.bank->entryCount : 0;
  // The orientation counts from 1, so 0 means no port layout and row 0 belongs to orientation 1.
  if (type.portOrientation >= 1 && type.portOrientation <= kPortLayoutCount) {
    const PortLayoutRow& layout = gPortLayouts[type.portOrientation - 1];
    for (i32 part = 0; part < 2; ++part) {
      const PortLayoutPart& p = layout.parts[r][part];
      d.entry = p.entry;
      d.x = topX + p.dx;
      d.y = topY + p.dy + IMAGE_DROP;
      QueueImage(d);
    }
  } else if (b->kind != 0 || entries < 2 || t < STATION_FOUR_FIRST || t > STATION_FOUR_LAST) {
    // Everything else is one picture, and so is a large station whose bank has fewer than two
    // entries.
    d.entry = 0;
    d.y = topY + IMAGE_DROP;
    QueueImage(d);
  } else {
    i32 stepX, stepY;
    GetStationPartStep(r, t, &stepX, &stepY);
    d.y = topY + IMAGE_DROP;
    // The four images share one screen point and differ only in the cell they are sorted at, so
    // objects between those cells can be layered correctly. At rotation 0, type 17 steps by (-1,
    // 0): from cell (10, 10) the parts sort at (10, 10), (9, 10), (8, 10) and (7, 10).
    for (i32 i = 0; i < 4; ++i) {
      d.entry = i;
      d.depthX = gMapDrawState.cellX + i * stepX;
      d.depthY = gMapDrawState.cellY + i * stepY;
      QueueImage(d);
    }
  }
  for (i32 p = 0; p < type.animRowCount && p < 4; ++p) {
    const i32 rowIndex = type.animRows[p];
    if (rowIndex >= kBuildingAnimRowCount) continue;
    const BuildingAnimRow& row = gBuildingAnimRows[rowIndex];
    // A part missing at this rotation is marked in its offsets; either one is enough to skip it.
    if (row.dx[r] == kAnimAbsent || row.dy[r] == kAnimAbsent) continue;
    ImageDraw part = AtCell();
    part.bank = SharedBank(PART_BANK);
    part.entry = row.entry;
    part.x = topX + row.dx[r];
    part.y = topY + row.dy[r] + IMAGE_DROP;
    part.paletteSlot = PartSlot(b, row.entry);
    // The row number and building id shift the phase, so the parts of one building, and equal
    // buildings side by side, do not move in step. Both ticks get the same shift.
    part.animTick = 8 * p + gAnimTick + b->id;
    part.animTickOther = 8 * p + gPrevAnimTick + b->id;
    part.depthKey = 2;
    part.objectKind = OBJECT_PART;
    part.objectId = b->id;
    part.remapColour = row.greyIndex < 9 ? static_cast<u32>(gLabelGreys[row.greyIndex]) : 0;
    QueueImage(part);
  }
}

void DrawBuildingFlag(const Building* b, const BuildingType& type, bool atDepthCell) {
  const i32 flags = gMapDetail.flagMarkers;
  if (!flags || b->owner == 0) return;
  const MapDrawState& draw = gMapDrawState;
  if (b->kind == 0) {
    const Station* station = GetStation(b->station);
    // A station's flag stands at its entrance cell, whatever the depth cell is; other buildings
    // use the depth cell. Either way, one cell of the building queues it.
    if (!station || station->entranceX != draw.cellX || station->entranceY != draw.cellY || station->owner == 0) return;
    if (flags != 2 && station->owner == gLocalCompanyId) return;
  } else if (!atDepthCell) {
    return;
  }
  i32 x, y;
  CellTop(&x, &y);
  // The building's labelHeight lifts the flag further: a height of 30 puts it 69 + 30 = 99 above
  // the cell's top corner.
  QueueFlag(b->owner, x - FLAG_LEFT, y - (FLAG_UP + type.labelHeight), OBJECT_PART);
}

void DrawBuilding(i32 id) {
  const MapDetailSwitches& sw = gMapDetail;
  if (!sw.buildingsOn && !sw.productionLabels) return;
  const Building* b = GetBuilding(id);
  if (!b || b->type >= kBuildingTypeCount) return;
  const MapDrawState& draw = gMapDrawState;
  // Only the main cell queues the label, so a building met on several cells gets one. Buildings
  // that belong to a station get none here; town stations are labelled by DrawStation.
  if (sw.productionLabels && b->mainX == draw.cellX && b->mainY == draw.cellY && b->station == 0) {
    QueueProductionLabel(MakeBuildingProductionText(b, sw.shortCargoNames));
  }
  // The quick pass sees only what moves, and the labels (whether they changed).
  if (!sw.buildingsOn || gQuickMapRedraw) return;
  const BuildingType& type = gBuildingTypes[b->type];
  const i32 r = Rotation();
  const bool atDepthCell = b->depthX[r] == draw.cellX && b->depthY[r] == draw.cellY;
  // The depth cell depends on the rotation, and the pictures are queued from that cell alone.
  if (atDepthCell) DrawBuildingImages(b, type);
  DrawBuildingFlag(b, type, atDepthCell);
}

void DrawStation(i32 id) {
  if (!gMapDetail.productionLabels) return;
  const Station* station = GetStation(id);
  if (!station || !station->town) return;
  if (station->x != gMapDrawState.cellX || station->y != gMapDrawState.cellY) return;
  QueueProductionLabel(MakeStationProductionText(station, gMapDetail.shortCargoNames));
}

void DrawCity(i32 id) {
  const City* city = GetCity(id);
  if (!city) return;
  // The marker is for the editor's full passes only; the name label below does not depend on it
  // and is queued in quick passes too.
  if (gEditorMode && !gQuickMapRedraw) {
    ImageDraw d = AtCell();
    CellTop(&d.x, &d.y);
    d.y += IMAGE_DROP;
    d.bank = SharedBank(CITY_MARKER_BANK + Rotation());
    d.entry = city->placeKind;
    d.hasShadow = 1;
    d.objectKind = OBJECT_CITY;
    d.objectId = city->id;
    QueueImage(d);
  }
  if (gMapDetail.labelsOn) QueueCityLabel(city);
}

}  // namespace

void GetStationPartStep(i32 rotation, i32 type, i32* dx, i32* dy) {
  *dx = *dy = 0;
  if (type < STATION_FOUR_FIRST || type > STATION_FOUR_LAST) return;
  // Types go in pairs: 16 and 17 use column 0, 18 and 19 column 1. Type 18 at rotation 1 gives (0,
  // -1).
  const i32* step = kStationPartSteps[rotation & 3][(type - STATION_FOUR_FIRST) >> 1];
  *dx = step[0];
  *dy = step[1];
}

u32 GetCarDepthKey(const TrainCar* car, i32 rotation) {
  const Train* train = car ? GetTrain(car->train) : nullptr;
  if (!train) return 0;
  // Position in 64ths of a cell. Cell (10, 20) with sub-point (32, 16) gives X = 672 and Y = 1296,
  // so the key starts at 131071 - 1968 = 129103 at rotation 0 and at 131071 + 1968 = 133039 at
  // rotation 2. The constant keeps the differences from wrapping below zero.
  const u32 X = static_cast<u32>(car->cellX * 64 + car->subX);
  const u32 Y = static_cast<u32>(car->cellY * 64 + car->subY);
  u32 key;
  switch (rotation & 3) {
    case 0: key = 0x1FFFFu - X - Y; break;
    case 1: key = X - Y + 0x1FFFFu; break;
    case 2: key = X + Y + 0x1FFFFu; break;
    default: key = Y - X + 0x1FFFFu; break;
  }
  // The remainder keeps this term below bit 24, clear of the flag bits set further down. Train 259
  // adds 3 << 16.
  key += (static_cast<u32>(train->id) % 256u) << 16;
  // The top two bits outweigh everything else, so lanes are drawn in turn. Lane 0 has the middle
  // value 1, while lanes 1 and 2 mirror each other. At rotation 0 with entry direction 1 the order
  // is 2: lane 1 gets 2, lane 0 gets 1, lane 2 gets 0, and EmitCars queues them in that sequence.
  const u32 order = kLaneOrder[rotation & 3][car->entryDir & 7];
  if (car->lane == 0) key |= 1u << 30;
  if (car->lane == 1) key |= order << 30;
  if (car->lane == 2) key |= (2u - order) << 30;
  if (train->halted) key |= 1u << 29;
  const TrainCar* head = GetTrainHead(train);
  // The head car itself passes this test too.
  if (head && head->prevCellX == car->prevCellX && head->prevCellY == car->prevCellY) key -= 256;
  return key;
}

i32 GetCarFrame(const TrainCar* car, i32 rotation) {
  if (!car || car->carType >= kCarTypeCount) return -1;
  // The added 8 and second remainder bring a negative value back into 0..7. Heading 3 at rotation
  // 1 gives 10 % 8 = 2. With load frames, opposite headings share a picture: 6 becomes 2.
  i32 d = ((car->heading + 9 - 2 * (rotation & 3)) % 8 + 8) % 8;
  if (gCarTypes[car->carType].loadFrames) d %= 4;
  return d;
}

void DrawCellObjects() {
  const MapCell* cell = gMapDrawState.cell;
  // The drawing helpers read the corner vertices without checking them, so a cell without any is
  // left here.
  if (!cell || !gRasterState.cornerVertex) return;
  std::vector<i32> cars;
  i32 carsSeen = 0;
  // A broken list never loops: at most as many nodes as the pool holds.
  const i32 limit = gCellObjectPool ? static_cast<i32>(gCellObjectPool->GetCapacity()) : 0;
  i32 steps = 0;
  // Walks the occupant list once. Smoke, buildings, stations and cities are queued as they are
  // met; cars are only collected, since their order is known once all of them are. Without a pool
  // the limit is 0 and nothing is drawn.
  for (const CellObjectNode* node = GetCellObjectNode(cell->occupants); node && steps < limit;
       node = GetCellObjectNode(node->next), ++steps) {
    const i32 id = static_cast<i32>(node->object);
    switch (node->kind) {
      case CELL_OBJECT_SMOKE:
        DrawSmokePuff(id);
        break;
      case CELL_OBJECT_CAR: {
        // The count rises before the car is looked up, so an id without a car still uses up one of
        // the CELL_CAR_LIMIT places.
        if (gAnimationPass || !gMapDetail.vehiclesOn || ++carsSeen > CELL_CAR_LIMIT) break;
        const TrainCar* car = GetTrainCar(id);
        if (!car) break;
        cars.push_back(id);
        // The flag is queued during the walk, ahead of the cars themselves.
        DrawCarFlag(car);
        break;
      }
      case CELL_OBJECT_BUILDING:
        DrawBuilding(id);
        break;
      case CELL_OBJECT_STATION:
        DrawStation(id);
        break;
      case CELL_OBJECT_CITY:
        DrawCity(id);
        break;
      default:
        break;
    }
  }
  EmitCars(cars);
}
