// Positional sound against recording fakes on the fake clock: the hearing
// radius and volumes by zoom, the four nearest buildings, the landscape
// channels from the twelve probes, the river and jungle rules, the deadline,
// and the engines of the nearest trains.
#include <gtest/gtest.h>

#include "mapview/positional_sound.h"
#include "engine/sound.h"
#include "positional_sound_fakes.h"
#include "screens/screen_services.h"
#include "sim/rolling_stock.h"
#include "support/fake_platform.h"

namespace {

using namespace soundfakes;

// The kinds index entries of the fake kind table that have a loop; SetUp assigns the two classes
// to tiles 1 and 2.
enum : i32 { KIND_LOOP = 5, KIND_FARM = 11, KIND_AIRPORT = 47, CLASS_WATER = 18, CLASS_SWAMP = 7 };

// Puts the listener at the middle of a 64 x 64 map at zoom 7, where the hearing radius is 10 cells
// and the loudest volume 100. Tests add objects or terrain, run an update and read the call log.
class PositionalSoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    Reset(64, 64);
    listenerX = listenerY = 32;
    gScreenMode = 1;
    gQuietCount = 0;
    gInfoPanelMode = gInfoPanelObject = 0;
    gAmbientSoundDeadline = 0;
    gAmbientUpdatePending = 0;
    // The stopped marker differs from a real zoom, so no view left by an earlier test can pass for
    // the current one.
    gAmbientView[2] = AMBIENT_STOPPED_ZOOM;
    for (i32& v : gAmbientChannelVoice) v = 0;
    gTrainSoundDue = 0;
    gTrainSoundsStopped = 0;
    gTileTerrainClass[1] = CLASS_WATER;
    gTileTerrainClass[2] = CLASS_SWAMP;
    gEngineModels[0].topSpeed = 100;
  }
  // Ids count from 1 in the order of adding, so they also tell the pool order; the pool index is
  // one less.
  i32 AddBuilding(i32 kind, i32 x, i32 y) {
    Building b{};
    b.id = static_cast<u16>(buildings.size() + 1);
    b.kind = static_cast<u8>(kind);
    b.centreX = static_cast<i16>(x);
    b.centreY = static_cast<i16>(y);
    buildings.push_back(b);
    return b.id;
  }
  // Train and head are pushed together because the fake lookup pairs them by index. Speed is 16.16
  // fixed point, so 100 is passed as 100 << 16.
  i32 AddTrain(i32 x, i32 y, i32 speed = 0) {
    Train t{};
    t.id = static_cast<i32>(trains.size() + 1);
    t.speed = speed;
    t.onMap = 1;
    trains.push_back(t);
    TrainCar head{};
    head.cellX = static_cast<i16>(x);
    head.cellY = static_cast<i16>(y);
    head.onMap = 1;
    heads.push_back(head);
    return t.id;
  }
  // Replaces the whole terrain word, so a river flag must be set after this call, not before.
  void SetTile(i32 x, i32 y, i32 tile) { cells[x + y * gMapWidth].terrain = static_cast<u16>(tile << TERRAIN_TILE_SHIFT); }
  // The volume the channel's sound last started or was set at, 0 when stopped.
  i32 ChannelPlays(i32 channel) {
    i32 volume = 0;
    // Matching on the current voice leaves out plays of other channels, and the last match wins.
    for (const Call& c : calls)
      if (c.what == "play" && c.id == gAmbientChannelVoice[channel]) volume = c.volume;
    return gAmbientChannelVoice[channel] ? volume : 0;
  }
  FakePlatform platform;
};

TEST_F(PositionalSoundTest, RadiusAndLoudestVolumeFollowTheZoom) {
  struct Case {
    i32 zoom, radius, maxVolume, buildingCap;
  };
  // The radius halves with each zoom step, 1280 >> zoom: 320 at zoom 2 and 10 at zoom 7. Buildings
  // are capped at 80% of the loudest volume, fraction dropped, so 23 gives 18.
  for (const Case c : {Case{2, 320, 13, 10}, Case{3, 160, 23, 18}, Case{6, 20, 70, 56}, Case{7, 10, 100, 80}}) {
    SCOPED_TRACE(c.zoom);
    Reset(64, 64);
    // Has to follow Reset, which puts the zoom back to 7.
    view.zoom = c.zoom;
    i32 x, y, radius, maxVolume;
    EXPECT_EQ(GetListenerPosition(&x, &y, &radius, &maxVolume), 1);
    EXPECT_EQ(radius, c.radius);
    EXPECT_EQ(maxVolume, c.maxVolume);
    EXPECT_EQ(GetPositionalVolume(32, 32), c.maxVolume);
    AddBuilding(KIND_LOOP, 32, 32);
    UpdateAmbientSounds(1, 0);
    ASSERT_EQ(Only("building").size(), 1u);
    EXPECT_EQ(Only("building")[0].volume, c.buildingCap);
  }
}

TEST_F(PositionalSoundTest, PositionalVolumeFallsOffToTheRadius) {
  EXPECT_EQ(GetPositionalVolume(32 + 5, 32), 50);
  // Straight-line distance counts here: 3 and 4 cells make 5, half the radius, hence 50. Manhattan
  // distance would be 7 and give 30.
  EXPECT_EQ(GetPositionalVolume(32 + 3, 32 + 4), 50);
  EXPECT_EQ(GetPositionalVolume(32 + 10, 32), 0);
  // The result is not clamped, so callers must expect negative values beyond the radius: 15 cells
  // give (1 - 15/10) x 100 = -50.
  EXPECT_LT(GetPositionalVolume(32 + 15, 32), 0);
  haveView = false;
  EXPECT_EQ(GetPositionalVolume(32, 32), 0);
}

TEST_F(PositionalSoundTest, BuildingAtTheRadiusIsSilenced) {
  // In a straight line this building is about 7.2 cells away and would be heard; the Manhattan
  // measure used for buildings puts it exactly on the radius, which already counts as silent.
  const i32 atRadius = AddBuilding(KIND_LOOP, 32 + 6, 32 + 4);  // Manhattan 10 = radius at zoom 7
  const i32 inside = AddBuilding(KIND_LOOP, 32 + 9, 32);
  UpdateAmbientSounds(1, 0);
  ASSERT_EQ(Only("building").size(), 1u);
  EXPECT_EQ(Only("building")[0].id, inside);
  EXPECT_EQ(Only("building")[0].volume, 8);  // (1 - 9/10) x 80
  ASSERT_EQ(Only("unbuilding").size(), 1u);
  EXPECT_EQ(Only("unbuilding")[0].id, atRadius);
}

TEST_F(PositionalSoundTest, FourNearestBuildingsPlayInDistanceOrder) {
  // Ids 1 to 5 get distances 3, 1, 4, 2 and 5, so the nearest four are ids 2, 4, 1 and 3. Id 5
  // lies within the radius but loses its place and is stopped explicitly.
  for (i32 d : {3, 1, 4, 2, 5}) AddBuilding(KIND_LOOP, 32 + d, 32);
  UpdateAmbientSounds(1, 0);
  const auto played = Only("building");
  ASSERT_EQ(played.size(), 4u);
  const i32 order[4] = {2, 4, 1, 3};
  for (size_t i = 0; i < 4; ++i) EXPECT_EQ(played[i].id, order[i]);
  ASSERT_EQ(Only("unbuilding").size(), 1u);
  EXPECT_EQ(Only("unbuilding")[0].id, 5);
}

TEST_F(PositionalSoundTest, EqualDistancesKeepPoolOrderAndRemovedOrEditorBuildingsAreSkipped) {
  const i32 a = AddBuilding(KIND_LOOP, 34, 32);
  const i32 b = AddBuilding(KIND_LOOP, 32, 30);
  // A removed building gets neither a play nor a stop, although this one sits right at the
  // listener. The preview and the kind without a loop are stopped instead.
  AddBuilding(KIND_LOOP, 32, 32);
  buildings.back().removed = 1;
  const i32 preview = AddBuilding(KIND_LOOP, 32, 33);
  buildings.back().previewState = 1;
  const i32 silent = AddBuilding(0, 32, 32);  // a kind without a loop
  UpdateAmbientSounds(1, 0);
  const auto played = Only("building");
  ASSERT_EQ(played.size(), 2u);
  EXPECT_EQ(played[0].id, a);
  EXPECT_EQ(played[1].id, b);
  const auto stopped = Only("unbuilding");
  ASSERT_EQ(stopped.size(), 2u);
  EXPECT_EQ(stopped[0].id, preview);
  EXPECT_EQ(stopped[1].id, silent);
}

TEST_F(PositionalSoundTest, FarmAndAirportValuesArePublished) {
  AddBuilding(KIND_FARM, 32 + 5, 32);   // (1 - 5/10) x 80
  AddBuilding(KIND_FARM, 32 + 8, 32);   // quieter: the loudest stays
  // Airport presence has its own reach, far beyond the hearing radius of 10: 99 cells still count,
  // 100 do not.
  AddBuilding(KIND_AIRPORT, 32 + 99, 32);
  // Stale values show that the update overwrites both, and that jungle drops to 0 when none is
  // found.
  gFarmSoundVolume = gJungleSoundVolume = 77;
  UpdateAmbientSounds(1, 0);
  EXPECT_EQ(gFarmSoundVolume, 40);
  EXPECT_EQ(gAirportNearby, 1);
  EXPECT_EQ(gJungleSoundVolume, 0);
  buildings.back().centreX = 32 + 100;
  UpdateAmbientSounds(1, 0);
  EXPECT_EQ(gAirportNearby, 0);
}

TEST_F(PositionalSoundTest, ProbesOffTheMapAreIgnored) {
  // At the corner only the probes below and to the right lie on the map;
  // they are water, so the waves play at the full building volume.
  listenerX = listenerY = 0;
  // At zoom 7 the probes lie 2, 4 and 6 cells out along each axis.
  for (i32 r : {2, 4, 6}) {
    SetTile(r, 0, 1);
    SetTile(0, r, 1);
  }
  UpdateAmbientSounds(1, 0);
  // Only six of the twelve probes count here, so full volume shows that the total is measured
  // against the probes on the map.
  EXPECT_EQ(ChannelPlays(1), 80);
  for (i32 c : {0, 2, 3, 4, 5}) EXPECT_EQ(gAmbientChannelVoice[c], 0);
}

TEST_F(PositionalSoundTest, NoProbeOnTheMapStopsEveryChannel) {
  // Gives each channel a made-up voice, so that each has something to stop.
  for (i32 c = 0; c < AMBIENT_CHANNEL_COUNT; ++c) gAmbientChannelVoice[c] = 50 + c;
  listenerX = listenerY = -100;
  listenerOnMap = false;
  UpdateAmbientSounds(1, 0);
  EXPECT_EQ(Only("stop").size(), 6u);
  for (i32 v : gAmbientChannelVoice) EXPECT_EQ(v, 0);
}

TEST_F(PositionalSoundTest, RiverFactorFollowsTheNearestDiagonal) {
  // 288 in all: the river sum is 288, 230, 172 or 115 by the diagonal's distance.
  const i32 expected[4] = {80, 56, 33, 11};
  for (i32 i = 1; i <= 4; ++i) {
    SCOPED_TRACE(i);
    Reset(64, 64);
    // Reset keeps the channel voices. With one left over, the update would adjust its volume
    // instead of starting a play, and ChannelPlays reads only plays.
    for (i32& v : gAmbientChannelVoice) v = 0;
    cells[(32 - i) + (32 + i) * 64].terrain |= TERRAIN_RIVER;
    UpdateAmbientSounds(1, 0);
    EXPECT_EQ(ChannelPlays(3), expected[i - 1]);
  }
  // Within five cells of the edge there is no river search.
  Reset(64, 64);
  for (i32& v : gAmbientChannelVoice) v = 0;
  listenerX = 4;
  // One diagonal step from the listener at (4, 32), so only the closeness to the edge keeps the
  // river silent.
  cells[5 + 33 * 64].terrain |= TERRAIN_RIVER;
  UpdateAmbientSounds(1, 0);
  EXPECT_EQ(gAmbientChannelVoice[3], 0);
  listenerX = 32;
}

TEST_F(PositionalSoundTest, JungleSilencesTheSwampAndTakesHalfAgainWhenSeen) {
  // Visits all twelve probe cells, so a single kind of ground fills the whole total.
  auto probes = [](auto f) {
    for (i32 r : {2, 4, 6}) {
      f(32 - r, 32);
      f(32, 32 + r);
      f(32 + r, 32);
      f(32, 32 - r);
    }
  };
  // Both covers lie on the same swamp tiles, so only the cover value decides which channel is
  // heard.
  for (i32 cover : {8, 9}) {
    SCOPED_TRACE(cover);
    Reset(64, 64);
    for (i32& v : gAmbientChannelVoice) v = 0;
    probes([&](i32 x, i32 y) {
      MapCell& c = cells[x + y * 64];
      c.terrain = static_cast<u16>(2 << TERRAIN_TILE_SHIFT);  // swamp
      c.ground = static_cast<u8>(cover);
      c.flags = CELL_VEGETATION;
    });
    UpdateAmbientSounds(1, 0);
    if (cover == 8) {
      EXPECT_EQ(gAmbientChannelVoice[2], 0);
      // Half again on the building cap of 80 would be 120, hence the clamp to 100.
      EXPECT_EQ(ChannelPlays(5), 100);  // 1.5 x the total, clamped
      EXPECT_EQ(gJungleSoundVolume, 100);
    } else {
      // Sparse jungle alone is never heard as jungle: the swamp plays.
      EXPECT_EQ(gAmbientChannelVoice[5], 0);
      EXPECT_EQ(ChannelPlays(2), 80);
      EXPECT_EQ(gJungleSoundVolume, 0);
    }
  }
}

TEST_F(PositionalSoundTest, ChannelVolumesAreRaisedToOne) {
  // At zoom 2 the probes reach 192 cells and the cap is 10: water on the
  // three first-ring probes gives 96 / 288, just above the threshold.
  Reset(400, 400);
  listenerX = listenerY = 200;
  view.zoom = 2;
  SetTile(200 - 64, 200, 1);
  SetTile(200, 200 + 64, 1);
  SetTile(200 + 64, 200, 1);
  UpdateAmbientSounds(1, 0);
  // On the scale that fits the river figures, a share of 0.333 with a cap of 10 gives about 0.48,
  // which would round down to silence.
  EXPECT_EQ(ChannelPlays(1), 1);
}

TEST_F(PositionalSoundTest, RefusedChannelStartsAgainLater) {
  for (i32 r : {2, 4, 6}) SetTile(32 + r, 32, 1), SetTile(32 - r, 32, 1), SetTile(32, 32 + r, 1), SetTile(32, 32 - r, 1);
  nextVoice = -1;
  UpdateAmbientSounds(1, 0);
  // A refusal leaves 0, not -1, so the next update sees an idle channel and tries again.
  EXPECT_EQ(gAmbientChannelVoice[1], 0);
  nextVoice = 7;
  UpdateAmbientSounds(1, 0);
  EXPECT_EQ(gAmbientChannelVoice[1], 7);
  calls.clear();
  // With a voice held, the update only sets its volume; a second play would restart the loop.
  UpdateAmbientSounds(1, 0);
  ASSERT_EQ(Only("volume").size(), 1u);
  EXPECT_EQ(Only("volume")[0].id, 7);
  EXPECT_TRUE(Only("play").empty());
}

TEST_F(PositionalSoundTest, NothingRunsBeforeTheDeadlineAndAnUnchangedViewIsKept) {
  AddBuilding(KIND_LOOP, 33, 32);
  // An update forced before the deadline is not lost: it is remembered as pending and cleared once
  // an update runs.
  gAmbientSoundDeadline = platform.now + 400;
  UpdateAmbientSounds(1, 0);
  EXPECT_EQ(gAmbientUpdatePending, 1);
  EXPECT_TRUE(calls.empty());
  // Lands exactly on the deadline, which is already late enough to run.
  platform.Advance(400);
  UpdateAmbientSounds(0, 0);
  EXPECT_EQ(gAmbientUpdatePending, 0);
  EXPECT_EQ(Only("building").size(), 1u);
  calls.clear();
  UpdateAmbientSounds(0, 0);  // the same view: nothing new
  EXPECT_TRUE(Only("building").empty());
  // Scrolling alone makes the view count as changed, with no forced update.
  view.originX += 8;
  UpdateAmbientSounds(0, 0);
  EXPECT_EQ(Only("building").size(), 1u);
}

TEST_F(PositionalSoundTest, LeavingTheMapStopsEverythingOnce) {
  AddBuilding(KIND_LOOP, 33, 32);
  UpdateAmbientSounds(1, 0);
  calls.clear();
  // The bare map starts no landscape channel, so one is planted to show that channels are stopped
  // along with buildings.
  gAmbientChannelVoice[0] = 9;
  UpdateAmbientSounds(0, 1);
  EXPECT_EQ(Only("unbuilding").size(), 1u);
  EXPECT_EQ(Only("stop").size(), 1u);
  EXPECT_EQ(gAmbientView[2], AMBIENT_STOPPED_ZOOM);
  calls.clear();
  // Another screen mode also counts as off the map, but the sounds are already marked stopped, so
  // no stop is repeated.
  gScreenMode = 3;
  UpdateAmbientSounds(0, 0);
  EXPECT_TRUE(calls.empty());
}

TEST_F(PositionalSoundTest, EngineRateFollowsSpeed) {
  struct Case {
    i32 speed, top, rate;
  };
  // The rate runs from 5512 at rest to 16537 at top speed: 45 of 100 gives 5512.5 + 0.45 x 11025,
  // cut to 10473. Near half speed it snaps to 11025, as 48 and 52 show, and a top speed of 0 gives
  // 11025 rather than a division by zero.
  for (const Case c : {Case{0, 100, 5512}, Case{50 << 16, 100, 11025}, Case{48 << 16, 100, 11025},
                       Case{52 << 16, 100, 11025}, Case{100 << 16, 100, 16537}, Case{45 << 16, 100, 10473},
                       Case{30 << 16, 0, 11025}}) {
    SCOPED_TRACE(c.speed);
    EXPECT_EQ(GetTrainSoundRate(c.speed, c.top), c.rate);
  }
}

TEST_F(PositionalSoundTest, NearestTrainsRunTheirEnginesByDistance) {
  AddTrain(35, 32, 100 << 16);      // 3 cells
  const i32 wreck = AddTrain(37, 32);  // 5 cells, wrecked and shown
  trains.back().wrecked = 1;
  gInfoPanelMode = 2;
  // The train shown in the info panel is treated as distance 0, so the wreck plays at 100 ahead of
  // the nearer train; its real 5 cells would give 50.
  gInfoPanelObject = wreck;
  const i32 deleting = AddTrain(32, 32);
  trains.back().deleting = 1;
  const i32 offMap = AddTrain(32, 33);
  // The head's flag alone rules this train out, since the train's own onMap stays 1.
  heads.back().onMap = 0;
  UpdateTrainSounds(0, 0);
  auto run = Only("train");
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0].id, wreck);
  EXPECT_EQ(run[0].volume, 100);
  EXPECT_EQ(run[1].id, 1);
  // Three of ten cells leave 70% of the loudest volume.
  EXPECT_EQ(run[1].volume, 70);
  EXPECT_EQ(run[1].rate, 16537);
  auto stopped = Only("untrain");
  ASSERT_EQ(stopped.size(), 2u);
  EXPECT_EQ(stopped[0].id, deleting);
  EXPECT_EQ(stopped[1].id, offMap);

  // A train already at distance 0 before it in pool order stays first.
  calls.clear();
  heads[0].cellX = 32;
  // Forced, because no time has passed since the last update and the period would hold it back.
  UpdateTrainSounds(1, 0);
  run = Only("train");
  ASSERT_EQ(run.size(), 2u);
  EXPECT_EQ(run[0].id, 1);
  EXPECT_EQ(run[1].id, wreck);
}

TEST_F(PositionalSoundTest, TrainSoundsWaitTheirPeriodAndStopOnce) {
  AddTrain(33, 32);
  AddTrain(34, 32);
  UpdateTrainSounds(0, 0);
  EXPECT_EQ(Only("train").size(), 2u);
  calls.clear();
  // One tick short of the period still waits; the next tick completes it and runs.
  platform.Advance(TRAIN_SOUND_PERIOD - 1);
  UpdateTrainSounds(0, 0);
  EXPECT_TRUE(calls.empty());
  platform.Advance(1);
  UpdateTrainSounds(0, 0);
  EXPECT_EQ(Only("train").size(), 2u);
  calls.clear();
  UpdateTrainSounds(0, 1);
  // The second request logs nothing: two stops for two trains, not four.
  UpdateTrainSounds(0, 1);
  EXPECT_EQ(Only("untrain").size(), 2u);
  EXPECT_EQ(gTrainSoundsStopped, 1);
  calls.clear();
  haveView = false;  // no listener: everything stops, without a division by a zero radius
  // While the flag is set, stopping is skipped, so it is cleared to let the stops caused by the
  // missing view reach the log.
  gTrainSoundsStopped = 0;
  UpdateTrainSounds(1, 0);
  EXPECT_EQ(Only("untrain").size(), 2u);
  EXPECT_TRUE(Only("train").empty());
}

}  // namespace
