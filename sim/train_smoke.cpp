// Smoke puffs of trains by time and by distance, and car type image banks.
#include "sim/train_smoke.h"

#include <algorithm>
#include <cstdio>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/random.h"
#include "sim/game_state.h"
#include "sim/rolling_stock.h"
#include "sim/smoke_puff.h"
#include "sim/train.h"
#include "sim/train_movement.h"
#include "truncate.h"
#include "world/cell_objects.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/track_lay.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

namespace {

// Builds smoke puffs for train cars and counts the references to the images of car types. A timed
// call works out how many minutes lie between puffs, then emits those that have fallen due one by
// one, each dated with its own minute. A puff is placed from the car's position on its track
// segment, given random drift, size and life, and entered both in the puff pool and in a map cell;
// if the cell cannot take it, the pool entry is removed again. Separately, the first car of a type
// loads its image banks and the last one releases them.
enum : i32 {
  STYLE_SMOKE = 1,
  STYLE_FLAMES = 2,
  CELL_SUB_UNITS = 64,
  MIN_INCIDENT_INTERVAL = 30,
};

const CarType* TypeOf(const TrainCar* car) { return car->carType < kCarTypeCount ? &gCarTypes[car->carType] : nullptr; }

// Null when the type has no engine model in range; a puff then uses picture 0.
const EngineModel* ModelOf(const CarType& type) {
  return type.engineModel < kEngineModelCount ? &gEngineModels[type.engineModel] : nullptr;
}

// A sub-cell coordinate beyond 0..63 moves the point into the neighbour
// cell (step dx, dy) when that cell is on the map.
void Spill(i32* sub, i32* cellX, i32* cellY, i32 dx, i32 dy) {
  // Moves by one cell at most: 70 becomes 6 in the next cell, and -3 becomes 61 in the one before.
  // At the map edge the value stays out of range, which is why ToSubCell clamps it to what a
  // signed byte holds.
  const i32 step = *sub < 0 ? -1 : *sub >= CELL_SUB_UNITS ? 1 : 0;
  if (step == 0 || !IsCellOnMap(*cellX + step * dx, *cellY + step * dy)) return;
  *sub -= step * CELL_SUB_UNITS;
  *cellX += step * dx;
  *cellY += step * dy;
}

i8 ToSubCell(i32 v) { return static_cast<i8>(std::clamp(v, -128, 127)); }

}  // namespace

void EmitSmoke(TrainCar* car, i32 minute) {
  if (!car || !gSmokePuffPool) return;
  // Both marks are set before the checks below can drop the puff, so the loop in EmitTimedSmokeOf
  // still moves on when the pool or the cell is full.
  car->smokeDistance = SMOKE_SPACING;
  car->lastSmokeMinute = minute;
  const CarType* type = TypeOf(car);
  if (!type) return;
  const Train* train = TrainAt(car->train);
  const bool brokenDown = train && train->brokenDown, wrecked = train && train->wrecked;
  const EngineModel* model = ModelOf(*type);

  SmokePuff puff = {};
  puff.style = STYLE_SMOKE;
  puff.frame = -1;  // 255: not animated yet
  puff.picture = model ? model->smokeColour : 0;
  i32 offset = type->smokeOffset;
  // Trouble smoke rises anywhere along the middle 70 percent of the car instead of at its chimney
  // offset: a length of 20 gives offsets from -7 to 7.
  if (brokenDown || wrecked)
    offset = TruncateToI32(0.7 * (LocalRandomRange(0, type->length) - type->length / 2.0));
  i32 x = 0, y = 0, heading = 0;
  GetTrackSegmentPoint(car->entryDir, car->exitDir, (car->progress >> 16) + type->drawOffset + offset, car->lane, &x, &y,
                       &heading);
  i32 cellX = car->cellX, cellY = car->cellY;
  Spill(&x, &cellX, &cellY, 1, 0);
  Spill(&y, &cellX, &cellY, 0, 1);
  puff.cellX = static_cast<u16>(cellX);
  puff.cellY = static_cast<u16>(cellY);
  puff.subX = puff.startSubX = ToSubCell(x);
  puff.subY = puff.startSubY = ToSubCell(y);
  i32 height = brokenDown ? 0 : type->smokeHeight;
  puff.birthMinute = minute;
  f32 driftX = static_cast<f32>(LocalRandomRange(-2000, 2000) / 1000.0);
  f32 driftY = static_cast<f32>(LocalRandomRange(-2000, 2000) / 1000.0);
  f32 size = static_cast<f32>(2 * LocalRandomRange(25, 35));
  f32 life = static_cast<f32>(LocalRandomRange(3500, 5000) / 1000.0);
  // Tested before wrecked, so a train that is both smokes as a broken-down one.
  if (brokenDown) {
    puff.picture = SMOKE_BREAKDOWN_PICTURE;
    size *= 0.8f;
    life *= 0.8f;
  } else if (wrecked) {
    // About three puffs in ten of a wreck are flames, which stay in place, are a fifth of the size
    // and keep their full life. The rest are dark smoke from higher up.
    if (LocalRandomRange(0, 100) >= 30) {
      puff.picture = SMOKE_BREAKDOWN_PICTURE;
      size *= 0.8f;
      life *= 0.8f;
      height = LocalRandomRange(8, 16);
    } else {
      driftX = driftY = 0;
      puff.style = STYLE_FLAMES;
      puff.picture = SMOKE_WRECK_PICTURE;
      size *= 0.2f;
      height = LocalRandomRange(0, 8);
    }
  }
  puff.height = puff.startHeight = static_cast<u16>(height);
  puff.driftX = driftX;
  puff.driftY = driftY;
  puff.size = size;
  puff.life = life;
  // Checked before the pool is touched, so a puff off the map needs no clean-up.
  if (!IsCellOnMap(cellX, cellY)) return;
  const int id = gSmokePuffPool->Add(&puff);
  if (id <= 0) return;
  MapCell* cell = GetMapCell(cellX, cellY);
  // A puff its first animation would delete (no smoke pictures held, or born
  // long ago) leaves the pools as adding and deleting it would, without
  // linking it in and out of the cell.
  if (SmokePuffEndsNow(puff) && PassCellObject(cell, CELL_OBJECT_SMOKE, static_cast<u32>(id))) {
    gSmokePuffPool->Remove(id);
    return;
  }
  if (!AddCellObject(cell, CELL_OBJECT_SMOKE, static_cast<u32>(id))) {
    gSmokePuffPool->Remove(id);  // no free occupant node: no puff
    return;
  }
  AnimateSmokePuff(id);
}

void EmitTimedSmoke(TrainCar* car) {
  if (car) EmitTimedSmokeOf(TrainAt(car->train), car);
}

void EmitTimedSmokeOf(const Train* train, TrainCar* car) {
  const CarType* type = TypeOf(car);
  if (!type || !train) return;
  i64 interval = 0;
  if (train->brokenDown || train->wrecked) {
    // One car smokes for the whole train; otherwise each car would add its own puffs.
    if (car->prevCar != 0 || train->firstCar != car->id) return;  // the head only
    // Longer cars puff more often, down to 30 minutes: length 20 gives 250, and length 200 gives
    // 25, raised to 30. The factor for a wreck comes after that limit, so it can go down to 21.
    interval = std::max(TruncateToI32(50.0 / type->length * 100), static_cast<i32>(MIN_INCIDENT_INTERVAL));
    if (train->wrecked) interval = TruncateToI32(interval * 0.7);
  } else if (IsSteamEngineCar(*type)) {
    // IsSteamEngineCar has already checked the model's range, so ModelOf is not null here.
    interval = ModelOf(*type)->smokeInterval;
  }
  // The loop below advances by the interval, so 0 would keep it from ending.
  if (interval <= 0) return;
  const i64 now = gGameState.Minute;
  // Limits the puffs made after a long gap. With now 10000, last smoke at 2000 and interval 250,
  // the mark moves to 7000 and 11 puffs follow, at 7250 to 9750.
  if (car->lastSmokeMinute < now - SMOKE_CATCH_UP_MINUTES)
    car->lastSmokeMinute = static_cast<i32>(now - SMOKE_CATCH_UP_MINUTES);
  while (static_cast<i64>(car->lastSmokeMinute) + interval < now)
    EmitSmoke(car, static_cast<i32>(car->lastSmokeMinute + interval));
}

// ---- Car type images ------------------------------------------------------

void FormatCarBankName(char* out, i32 capacity, i32 rotation, i32 carType) {
  if (!out || capacity <= 0) return;
  // A type out of range gives an empty code, so rotation 0 yields "cr1.imb".
  const char* code = carType >= 0 && carType < kCarTypeCount ? gCarTypes[carType].code : "";
  snprintf(out, static_cast<size_t>(capacity), "cr%d%.5s.imb", rotation + 1, code);
}

void AcquireCarTypeImages(TrainCar* car) {
  if (!car || car->carType >= kCarTypeCount) return;
  CarType& type = gCarTypes[car->carType];
  if (type.imageRefs <= 0) {
    type.imageRefs = 0;
    for (i32 r = 0; r < 4; ++r) {
      // Banks already held are skipped, so none is acquired twice for one release.
      if (!IsRotationInUse(r) || type.images[r]) continue;
      char name[32];
      FormatCarBankName(name, sizeof name, r, car->carType);
      type.images[r] = AcquireImageBank(name);
    }
  }
  // Counted even when no bank was loaded, so each call needs its matching ReleaseCarTypeImages.
  ++type.imageRefs;
}

void ReleaseCarTypeImages(TrainCar* car) {
  if (!car || car->carType >= kCarTypeCount) return;
  CarType& type = gCarTypes[car->carType];
  if (type.imageRefs <= 0) return;  // never below 0
  if (--type.imageRefs != 0) return;
  for (ImageBank*& bank : type.images) {
    if (bank) ReleaseResource(bank);
    // Cleared so that the next first reference loads the bank again instead of skipping it as
    // held.
    bank = nullptr;
  }
}
