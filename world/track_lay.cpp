#include "world/track_lay.h"

#include "truncate.h"

namespace {

// Unit vector of travel per entry side.
const double kTravelX[8] = {0, -0.7071, -1, -0.7071, 0, 0.7071, 1, 0.7071};
const double kTravelY[8] = {1, 0.7071, 0, -0.7071, -1, -0.7071, 0, 0.7071};

// Start point of straight track per entry side and lane.
const i32 kStartX[8][3] = {{32, 44, 19}, {63, 54, 72}, {63, 63, 63}, {63, 72, 54},
                           {32, 44, 19}, {0, -9, 9},   {0, 0, 0},    {0, 9, -9}};
const i32 kStartY[8][3] = {{0, 0, 0},    {0, -9, 9},   {32, 19, 44}, {63, 54, 72},
                           {63, 63, 63}, {63, 54, 72}, {32, 19, 44}, {0, -9, 9}};

struct BendProfile {
  const u8* lateral;
  i32 range;
  i32 length;
  i32 switchPoint;
};

const u8 kCentreProfile[64] = {32, 32, 32, 32, 32, 33, 33, 33, 33, 33, 33, 33, 34, 34, 34, 34, 35, 35, 35, 36, 36, 36,
                               37, 37, 38, 38, 38, 39, 39, 40, 40, 41, 41, 42, 42, 42, 43, 43, 44, 44, 45, 46, 46, 47,
                               48, 48, 49, 50, 50, 51, 52, 52, 53, 54, 55, 55, 56, 57, 58, 59, 60, 61, 62, 63};
const u8 kOuterProfile[73] = {19, 19, 20, 20, 20, 20, 20, 20, 20, 21, 21, 21, 21, 21, 21, 22, 22, 22, 22,
                              22, 22, 23, 23, 23, 23, 23, 24, 24, 24, 24, 25, 25, 25, 26, 26, 27, 27, 28,
                              28, 29, 29, 30, 30, 31, 31, 32, 32, 33, 34, 34, 35, 36, 37, 37, 38, 39, 40,
                              40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55};
const u8 kInnerProfile[56] = {44, 44, 44, 44, 45, 45, 45, 45, 45, 45, 45, 46, 46, 46, 46, 46, 46, 47, 47,
                              47, 47, 48, 48, 48, 49, 49, 50, 50, 51, 51, 52, 52, 53, 54, 54, 55, 55, 56,
                              57, 57, 58, 59, 60, 60, 61, 62, 63, 64, 65, 66, 67, 68, 69, 70, 71, 72};

const BendProfile kCentre = {kCentreProfile, 64, 80, 30};
const BendProfile kOuter = {kOuterProfile, 73, 91, 35};
const BendProfile kInner = {kInnerProfile, 56, 69, 25};

bool IsStraight(i32 entry, i32 exit) {
  const i32 turn = (entry - exit) & 7;
  return turn != 3 && turn != 5;
}

// Which side of the bend lane 1 runs on: 1 outer, 0 inner (lane 2 the other).
i32 GetBendSide(i32 entry, i32 exit) {
  switch (entry & 7) {
    case 0: return exit == 5 ? 1 : 0;
    case 1: return exit == 4 ? 1 : 0;
    case 2: return exit == 5 ? 1 : 0;
    case 3: return exit == 6 ? 1 : 0;
    case 4: return exit == 7 ? 1 : 0;
    case 5: return exit == 2 ? 1 : 0;
    case 6: return exit == 3 ? 1 : 0;
    default: return exit == 4 ? 1 : 0;
  }
}

const BendProfile& GetBendProfile(i32 entry, i32 exit, i32 lane) {
  if (lane == 1) return GetBendSide(entry, exit) == 1 ? kOuter : kInner;
  if (lane == 2) return GetBendSide(entry, exit) == 0 ? kOuter : kInner;
  return kCentre;
}

}  // namespace

i32 GetTrackSegmentLength(i32 entry, i32 exit, i32 lane) {
  entry &= 7;
  exit &= 7;
  if (IsStraight(entry, exit)) return (entry & 1) ? 90 : 64;
  return GetBendProfile(entry, exit, lane).length;
}

void GetTrackSegmentPoint(i32 entry, i32 exit, i32 distance, i32 lane, i32* outX, i32* outY, i32* outHeading) {
  const i32 e = entry & 7;
  const i32 x = exit & 7;
  const i32 l = lane >= 0 && lane <= 2 ? lane : 0;
  if (IsStraight(e, x)) {
    *outX = TruncateToI32(kStartX[e][l] + distance * kTravelX[e]);
    *outY = TruncateToI32(kStartY[e][l] + distance * kTravelY[e]);
    *outHeading = x;
    return;
  }
  const BendProfile& profile = GetBendProfile(e, x, l);
  const i32 g = profile.range;
  const i32 n = profile.length;
  double extraX = 0;
  double extraY = 0;
  i32 d = distance;
  if (d > n - 1) {
    const i32 ahead = (x + 4) & 7;
    extraX = (d - (n - 1)) * kTravelX[ahead];
    extraY = (d - (n - 1)) * kTravelY[ahead];
    d = n - 1;
  } else if (d < 0) {
    extraX = d * kTravelX[e];
    extraY = d * kTravelY[e];
    d = 0;
  }
  const i32 s = d * g / n;
  const i32 f = profile.switchPoint;
  if (e & 1) {
    *outHeading = g - s > f ? (e + 4) & 7 : x;
  } else {
    *outHeading = s <= f ? (e + 4) & 7 : x;
  }
  const i32 a = profile.lateral[s];
  const i32 b = profile.lateral[g - 1 - s];
  const i32 last = g - 1;
  i32 px = 0;
  i32 py = 0;
  switch (e) {
    case 0:
      py = s;
      px = x == 3 ? a : 63 - a;
      break;
    case 2:
      px = 63 - s;
      py = x == 5 ? a : 63 - a;
      break;
    case 4:
      py = 63 - s;
      px = x == 1 ? a : 63 - a;
      break;
    case 6:
      px = s;
      py = x == 3 ? a : 63 - a;
      break;
    case 1:
      if (x == 6) {
        px = last - s;
        py = 63 - b;
      } else {
        px = b;
        py = s - last + 63;
      }
      break;
    case 3:
      if (x == 6) {
        px = last - s;
        py = b;
      } else {
        px = b;
        py = last - s;
      }
      break;
    case 5:
      if (x == 2) {
        px = s - last + 63;
        py = b;
      } else {
        px = 63 - b;
        py = last - s;
      }
      break;
    default:
      if (x == 2) {
        px = s - last + 63;
        py = 63 - b;
      } else {
        px = 63 - b;
        py = s - last + 63;
      }
      break;
  }
  // The overshoot is added before truncation, as on straight track.
  *outX = TruncateToI32(px + extraX);
  *outY = TruncateToI32(py + extraY);
}
