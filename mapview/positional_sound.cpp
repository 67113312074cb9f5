// Positional ambient sound: building loops, landscape channels and train engines near the main view.
#include "mapview/positional_sound.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>

#include "engine/platform.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "screens/screen_services.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "sim/train_costs.h"
#include "truncate.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

i32 gAmbientUpdatePending = 0;
i32 gFarmSoundVolume = 0;
i32 gJungleSoundVolume = 0;
i32 gAirportNearby = 0;
// Origin x, origin y, zoom and rotation at the last update. AMBIENT_STOPPED_ZOOM in the zoom slot
// means the ambient sounds are stopped, so a return to the main view counts as a change and
// restarts them.
i32 gAmbientView[4] = {0, 0, AMBIENT_STOPPED_ZOOM, 0};
// The playing voice of each channel, 0 when silent.
i32 gAmbientChannelVoice[AMBIENT_CHANNEL_COUNT] = {};
u32 gTrainSoundDue = 0;
i32 gTrainSoundsStopped = 0;
// Indexed by a cell's cover kind: the part of a probe's weight that counts towards the birds.
const f32 kCoverBirdWeight[16] = {0, 1.0f, 0.85f, 0.3f, 0.3f, 0, 0, 0, 0.3f, 0.3f, 0.7f, 0.5f, 0.2f, 0, 0, 0};
// The share of the probed weight a channel must exceed to be heard.
const f32 kAmbientChannelThreshold[AMBIENT_CHANNEL_COUNT] = {0.3f, 0.3f, 0.3f, 0.3f, 0.3f, 0.3f};

namespace {

enum : i32 {
  CHANNEL_BIRDS = 0,
  CHANNEL_WAVES = 1,
  CHANNEL_SWAMP = 2,
  CHANNEL_RIVER = 3,
  CHANNEL_BLIZZARD = 4,
  CHANNEL_JUNGLE = 5,
  JUNGLE_CHANNEL = CHANNEL_JUNGLE,
  COVER_JUNGLE = 8,
  COVER_SPARSE_JUNGLE = 9,
  CLASS_SWAMP = 7,
  CLASS_SNOW = 8,
  CLASS_TUNDRA = 12,
  KIND_FARM = 11,
  KIND_RANCH = 16,
  KIND_AIRPORT = 47,
  AIRPORT_HEARING = 99,
  INFO_PANEL_TRAIN = 2,
  RIVER_EDGE = 5,
};

// The nearest objects heard, by ascending distance; equal distances keep
// the order they were offered in. What falls out is handed back.
struct NearestList {
  i32 count = 0;
  i32 distance[AMBIENT_NEAREST] = {};
  void* item[AMBIENT_NEAREST] = {};

  // Inserts the item; returns the item that no longer fits (maybe itself), or null.
  void* Insert(i32 d, void* object) {
    // Stepping past equal distances puts a newcomer behind them: 5 offered to 3, 5, 5 goes to
    // index 3, if there is room.
    i32 at = 0;
    while (at < count && distance[at] <= d) ++at;
    if (at == AMBIENT_NEAREST) return object;
    void* dropped = count == AMBIENT_NEAREST ? item[AMBIENT_NEAREST - 1] : nullptr;
    // A full list reuses its last slot, whose item is already held in dropped; otherwise the list
    // grows by one.
    const i32 last = count == AMBIENT_NEAREST ? AMBIENT_NEAREST - 1 : count++;
    for (i32 i = last; i > at; --i) {
      distance[i] = distance[i - 1];
      item[i] = item[i - 1];
    }
    distance[at] = d;
    item[at] = object;
    return dropped;
  }
};

// The falling-off volume at distance d (float arithmetic, truncated).
i32 FalloffVolume(f32 d, i32 radius, i32 maxVolume) {
  if (radius <= 0) return 0;
  return TruncateToI32(static_cast<f32>(maxVolume) * (1.0f - d / static_cast<f32>(radius)));
}

bool Quiet() { return gQuietCount != 0 || gAmbientSoundDeadline > PlatformTicks(); }

// The distance a train is heard at: its head car's, 0 for the incident the
// info panel shows, 999 while deleted; -1 when its head is off the map.
i32 TrainDistance(const Train* train, i32 lx, i32 ly) {
  // This distance lies beyond the largest listening radius, 10 << 5 = 320, so UpdateTrainSounds
  // stops the train's sound.
  if (train->deleting) return TRAIN_SOUND_DELETING;
  const TrainCar* head = GetTrainHead(train);
  if (!head || !head->onMap) return -1;
  // Distance 0 gives the incident full volume wherever the view is, as long as the train's head is
  // on the map.
  if (gInfoPanelMode == INFO_PANEL_TRAIN && gInfoPanelObject == train->id && (train->brokenDown || train->wrecked))
    return 0;
  const f64 dx = head->cellX - lx, dy = head->cellY - ly;
  return TruncateToI32(std::sqrt(dx * dx + dy * dy));
}

// The first pass stops whatever is out of hearing or pushed out of the nearest list; only then are
// the survivors played, so no more than AMBIENT_NEAREST buildings keep sounding. Distance here is
// the sum of the x and y offsets, not the straight line used for trains.
void UpdateBuildingLoops(i32 lx, i32 ly, i32 radius, i32 maxVolume) {
  NearestList nearest;
  for (i32 n = 0; Building* b = GetBuildingByIndex(n); ++n) {
    if (b->removed) continue;
    const i32 d = std::abs(b->centreX - lx) + std::abs(b->centreY - ly);
    // Tested before the radius and loop checks, so an airport counts at any zoom and even if it
    // has no loop of its own.
    if (b->kind == KIND_AIRPORT && d <= AIRPORT_HEARING) gAirportNearby = 1;
    const bool loops = b->kind < kBuildingKindCount && gBuildingKinds[b->kind].sound != 0;
    if (d >= radius || !loops || b->previewState != 0) {
      StopBuildingSound(b);
      continue;
    }
    if (b->kind == KIND_FARM || b->kind == KIND_RANCH) {
      const i32 v = FalloffVolume(static_cast<f32>(d), radius, maxVolume);
      // Keeps the loudest farm or ranch, even one that the nearest list later drops. The caller
      // must clear the value first.
      if (v >= gFarmSoundVolume) gFarmSoundVolume = v;
    }
    if (void* dropped = nearest.Insert(d, b)) StopBuildingSound(static_cast<Building*>(dropped));
  }
  for (i32 i = 0; i < nearest.count; ++i)
    PlayBuildingSound(static_cast<Building*>(nearest.item[i]),
                      FalloffVolume(static_cast<f32>(nearest.distance[i]), radius, maxVolume));
}

// Samples up to twelve cells, four on each of three rings around the listener, and adds each
// cell's weight to the channels it feeds. A channel's sum divided by the total weight is its
// share, which decides whether it plays and how loudly.
void UpdateLandscapeChannels(i32 lx, i32 ly, i32 zoom, i32 maxVolume) {
  i32 sum[AMBIENT_CHANNEL_COUNT] = {};
  i32 total = 0;
  bool jungleSeen = false;
  // The rings widen as the view zooms out: radii 1, 2 and 3 at zoom 8, but 64, 128 and 192 at zoom
  // 2.
  const i32 shift = std::clamp(8 - zoom, 0, 6);
  for (i32 k = 1; k <= 3; ++k) {
    const i32 w = 40 - 8 * k;  // 32, 24, 16
    const i32 r = k << shift;
    const i32 probe[4][2] = {{lx - r, ly}, {lx, ly + r}, {lx + r, ly}, {lx, ly - r}};
    for (const auto& p : probe) {
      if (!IsCellOnMap(p[0], p[1])) continue;
      const MapCell& cell = *GetMapCell(p[0], p[1]);
      // Only probes on the map count, so shares near an edge aren't diluted by the missing ones.
      total += w;
      if (cell.flags & CELL_VEGETATION) {
        const i32 cover = GetCellCoverKind(cell);
        // The sum is truncated at every step: weight 32 at 0.85 adds 27, not 27.2.
        sum[CHANNEL_BIRDS] = TruncateToI32(sum[CHANNEL_BIRDS] + w * static_cast<f64>(kCoverBirdWeight[cover]));
        if (cover == COVER_JUNGLE) {
          sum[CHANNEL_JUNGLE] += w;
          jungleSeen = true;
        } else if (cover == COVER_SPARSE_JUNGLE) {
          sum[CHANNEL_JUNGLE] = TruncateToI32(sum[CHANNEL_JUNGLE] + 0.5 * w);
        }
      }
      switch (GetCellTerrainClass(cell)) {
        case TERRAIN_WATER: sum[CHANNEL_WAVES] += w; break;
        case CLASS_SWAMP: sum[CHANNEL_SWAMP] += w; break;
        // Snow counts double and tundra half, so the blizzard's share can reach 2; the volume
        // clamp below absorbs that.
        case CLASS_SNOW: sum[CHANNEL_BLIZZARD] += 2 * w; break;
        case CLASS_TUNDRA: sum[CHANNEL_BLIZZARD] += w >> 1; break;
        default: break;
      }
    }
  }
  // No probe on the map: nothing to compare with, every channel stops.
  if (total == 0) {
    for (i32 c = 0; c < AMBIENT_CHANNEL_COUNT; ++c) StopAmbientChannel(c);
    return;
  }
  // Sparse jungle only adds to real jungle; without at least one full jungle probe the channel
  // stays silent.
  if (!jungleSeen) sum[CHANNEL_JUNGLE] = 0;
  // The diagonals reach four cells out and are read without a map check, so the listener must be
  // at least that far from every edge.
  if (lx >= RIVER_EDGE && lx <= gMapWidth - 1 - RIVER_EDGE && ly >= RIVER_EDGE && ly <= gMapHeight - 1 - RIVER_EDGE) {
    for (i32 i = 1; i <= 4; ++i) {
      const i32 diagonal[4][2] = {{lx + i, ly + i}, {lx + i, ly - i}, {lx - i, ly + i}, {lx - i, ly - i}};
      bool river = false;
      for (const auto& c : diagonal) river = river || (GetMapCell(c[0], c[1])->terrain & TERRAIN_RIVER);
      if (river) {
        // The nearest river cell sets the share, from about 1.0 one step away down to about 0.4 at
        // four steps.
        sum[CHANNEL_RIVER] = TruncateToI32(total * 0.2 * (6 - i));
        break;
      }
    }
  }
  const f32 ftotal = static_cast<f32>(total);
  // An audible jungle silences the swamp and is raised by half. This must come before the loop
  // below, which turns the sums into volumes.
  if (static_cast<f32>(sum[CHANNEL_JUNGLE]) / ftotal > kAmbientChannelThreshold[JUNGLE_CHANNEL]) {
    sum[CHANNEL_SWAMP] = 0;
    sum[CHANNEL_JUNGLE] = TruncateToI32(sum[CHANNEL_JUNGLE] * 1.5);
  }
  for (i32 c = 0; c < AMBIENT_CHANNEL_COUNT; ++c) {
    const f32 ratio = static_cast<f32>(sum[c]) / ftotal;
    const f32 threshold = kAmbientChannelThreshold[c];
    if (ratio > threshold) {
      // Volume rises from the threshold, not from zero: share 0.7 over threshold 0.3 with
      // maxVolume 80 gives 45. The lower bound keeps a channel just over its threshold from
      // playing at 0.
      const i32 volume = std::clamp(TruncateToI32((ratio - threshold) / (1.0f - threshold) * maxVolume), 1, 100);
      PlayAmbientChannel(c, volume);
      if (c == CHANNEL_JUNGLE) gJungleSoundVolume = volume;
    } else {
      StopAmbientChannel(c);
    }
  }
}

}  // namespace

i32 GetListenerPosition(i32* x, i32* y, i32* radius, i32* maxVolume) {
  Viewport* view = GetMainMapViewState();
  // With no main view the radius and volume are 0, which callers take as silence.
  if (!view) {
    *x = *y = -1;
    *radius = *maxVolume = 0;
    return 0;
  }
  // Zooming in narrows the hearing and makes it louder: zoom 3 gives radius 160 and volume 23,
  // zoom 7 radius 10 and volume 100.
  static const i32 kZoomVolume[8] = {13, 13, 13, 23, 35, 50, 70, 100};
  const i32 zoom = view->zoom;
  *radius = 10 << std::clamp(7 - zoom, 0, 5);
  *maxVolume = zoom >= 0 && zoom <= 7 ? kZoomVolume[zoom] : 13;
  i32 wc = 0, hc = 0;
  GetViewCentre(view, &wc, &hc);
  // The flat pick is tried only when the exact one finds no cell. Radius and volume are already
  // set even if both fail.
  if (PickCellAtScreenExact(view, wc, hc, x, y)) return 1;
  return PickCellAtScreenFlat(view, wc, hc, x, y) ? 1 : 0;
}

// Uses straight-line distance, and returns 0 when there is no main view because the radius is then
// 0.
i32 GetPositionalVolume(i32 x, i32 y) {
  i32 lx = 0, ly = 0, radius = 0, maxVolume = 0;
  GetListenerPosition(&lx, &ly, &radius, &maxVolume);
  const f32 dx = static_cast<f32>(x - lx), dy = static_cast<f32>(y - ly);
  return FalloffVolume(std::sqrt(dx * dx + dy * dy), radius, maxVolume);
}

void StopAmbientChannel(i32 channel) {
  if (channel < 0 || channel >= AMBIENT_CHANNEL_COUNT) return;
  if (gAmbientChannelVoice[channel]) StopVoice(gAmbientChannelVoice[channel]);
  // Clearing the voice makes the next PlayAmbientChannel start a new one instead of adjusting a
  // stopped one.
  gAmbientChannelVoice[channel] = 0;
}

void PlayAmbientChannel(i32 channel, i32 volume) {
  if (channel < 0 || channel >= AMBIENT_CHANNEL_COUNT) return;
  // A channel already sounding only changes volume, so its loop isn't restarted at each update.
  if (gAmbientChannelVoice[channel]) {
    SetVoiceVolume(gAmbientChannelVoice[channel], volume);
    return;
  }
  const int voice = PlaySound(GetSoundTableRow(AMBIENT_CHANNEL_SOUND + channel), 1, volume, -1, 0);
  // A failed start is stored as 0, so the next update tries again.
  gAmbientChannelVoice[channel] = voice > 0 ? voice : 0;
}

void StopAmbientSounds() {
  for (i32 n = 0; Building* b = GetBuildingByIndex(n); ++n) StopBuildingSound(b);
  for (i32 c = 0; c < AMBIENT_CHANNEL_COUNT; ++c) StopAmbientChannel(c);
}

void StopAllTrainSounds() {
  // Saves walking all the trains on repeated calls; UpdateTrainSounds clears the flag before it
  // sounds any train.
  if (gTrainSoundsStopped) return;
  gTrainSoundsStopped = 1;
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) StopTrainSound(train);
}

i32 GetTrainSoundRate(i32 speed, i32 topSpeed) {
  if (topSpeed <= 0) return ENGINE_SOUND_RATE;
  // speed is in 1/65536 units of topSpeed. A standing train gets half the normal rate, half speed
  // the normal rate and top speed one and a half times it; within 3 percent of normal it snaps to
  // the normal rate.
  const f32 f = static_cast<f32>(speed / (topSpeed * 65536.0) + 0.5);
  if (f >= 0.97f && f <= 1.03f) return ENGINE_SOUND_RATE;
  return TruncateToI32(static_cast<f64>(f) * static_cast<f64>(ENGINE_SOUND_RATE));
}

void UpdateTrainSounds(i32 force, i32 stop) {
  if (Quiet()) return;
  const u32 now = PlatformTicks();
  // force and stop skip the wait between updates, but not the quiet check above.
  if (gTrainSoundDue > now && !force && !stop) return;
  if (gScreenMode != SCREEN_MAIN || stop) {
    StopAllTrainSounds();
    return;
  }
  gTrainSoundDue = now + TRAIN_SOUND_PERIOD;
  i32 lx = 0, ly = 0, radius = 0, maxVolume = 0;
  GetListenerPosition(&lx, &ly, &radius, &maxVolume);
  if (maxVolume == 0) {
    StopAllTrainSounds();
    return;
  }
  NearestList nearest;
  for (i32 n = 0; Train* train = GetTrainByIndex(n); ++n) {
    const i32 d = TrainDistance(train, lx, ly);
    if (d < 0 || d >= radius) {
      StopTrainSound(train);
      continue;
    }
    if (void* dropped = nearest.Insert(d, train)) StopTrainSound(static_cast<Train*>(dropped));
  }
  // No train is in hearing and the loop has stopped them all, so the stopped flag can stay as it
  // is.
  if (nearest.count == 0) return;
  gTrainSoundsStopped = 0;
  for (i32 i = 0; i < nearest.count; ++i) {
    Train* train = static_cast<Train*>(nearest.item[i]);
    const i32 model = GetTrainEngineModel(train);
    // An unknown engine model gives top speed 0, for which GetTrainSoundRate returns the normal
    // rate.
    const i32 top = model >= 0 && model < kEngineModelCount ? gEngineModels[model].topSpeed : 0;
    UpdateTrainSound(train, FalloffVolume(static_cast<f32>(nearest.distance[i]), radius, maxVolume),
                     GetTrainSoundRate(train->speed, top));
  }
}

void UpdateAmbientSounds(i32 force, i32 stop) {
  if (gQuietCount != 0) return;
  if (gAmbientSoundDeadline > PlatformTicks()) {
    // Remembers that an update was held back; the flag is cleared once one gets past the deadline.
    gAmbientUpdatePending = 1;
    return;
  }
  // Runs before the view comparison because trains move while the view stands still; it has its
  // own timer.
  UpdateTrainSounds(force, stop);
  gAmbientUpdatePending = 0;
  if (gScreenMode != SCREEN_MAIN || stop) {
    // Already stopped, so the buildings needn't be walked again.
    if (gAmbientView[2] == AMBIENT_STOPPED_ZOOM) return;
    gAmbientView[2] = AMBIENT_STOPPED_ZOOM;
    StopAmbientSounds();
    return;
  }
  const Viewport* view = GetMainMapViewState();
  const i32 now[4] = {view ? view->originX : 0, view ? view->originY : 0, view ? view->zoom : AMBIENT_STOPPED_ZOOM,
                      view ? view->rotation : 0};
  // Buildings and landscape are heard from the view alone, so an unchanged view needs no work
  // unless forced.
  if (!force && now[0] == gAmbientView[0] && now[1] == gAmbientView[1] && now[2] == gAmbientView[2] &&
      now[3] == gAmbientView[3])
    return;
  for (i32 i = 0; i < 4; ++i) gAmbientView[i] = now[i];
  i32 lx = 0, ly = 0, radius = 0, maxVolume = 0;
  GetListenerPosition(&lx, &ly, &radius, &maxVolume);
  // Buildings and landscape play at four fifths of the train volume: 23 becomes 18.
  maxVolume = TruncateToI32(0.8 * maxVolume);
  if (maxVolume == 0) {
    StopAmbientSounds();
    return;
  }
  // Cleared here because the two updates below only set these when something is heard; otherwise
  // old values would remain.
  gFarmSoundVolume = gJungleSoundVolume = gAirportNearby = 0;
  UpdateBuildingLoops(lx, ly, radius, maxVolume);
  UpdateLandscapeChannels(lx, ly, now[2], maxVolume);
}
