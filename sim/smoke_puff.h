// A smoke puff or a wreck's flame: a short-lived object standing on one
// cell's occupant list (kind 1). Saved with the world pools.
#pragma once

#include "fvn_types.h"

struct FVN_PACKED SmokePuff {
  u8 style;    // 1 smoke, 2 wreck flames
  i8 frame;    // animation frame
  u8 picture;  // entry of the smoke bank
  u16 cellX;
  u16 cellY;
  i8 subX;     // current sub-cell point
  i8 subY;
  u16 height;  // current height
  i8 startSubX;
  i8 startSubY;
  u16 startHeight;
  i32 birthMinute;
  f32 driftX;
  f32 driftY;
  f32 size;
  f32 life;
};
FVN_RECORD_SIZE(SmokePuff, 35);
FVN_FIELD_AT(SmokePuff, frame, 1);
FVN_FIELD_AT(SmokePuff, picture, 2);
FVN_FIELD_AT(SmokePuff, cellX, 3);
FVN_FIELD_AT(SmokePuff, cellY, 5);
FVN_FIELD_AT(SmokePuff, subX, 7);
FVN_FIELD_AT(SmokePuff, height, 9);
FVN_FIELD_AT(SmokePuff, startSubX, 11);
FVN_FIELD_AT(SmokePuff, startSubY, 12);
FVN_FIELD_AT(SmokePuff, startHeight, 13);
FVN_FIELD_AT(SmokePuff, birthMinute, 15);
FVN_FIELD_AT(SmokePuff, driftX, 19);
FVN_FIELD_AT(SmokePuff, driftY, 23);
FVN_FIELD_AT(SmokePuff, size, 27);
FVN_FIELD_AT(SmokePuff, life, 31);
