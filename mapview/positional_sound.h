// Positional sound: what is heard around the centre of the main map view.
//
// The listener is the cell under the main view's centre; its hearing radius
// and loudest volume follow the zoom. UpdateAmbientSounds (map_services.h), at
// most once per view change and never before gAmbientSoundDeadline, keeps
// the loop sounds of the four nearest buildings and six landscape channels
// (birds, waves, swamp, river, blizzard, jungle) sampled from twelve cells
// around the listener, and publishes the farm, jungle and airport values the
// frame step's timed one-shot sounds read. UpdateTrainSounds (viewport.h),
// every 750 ms, runs the engines of the four nearest trains, louder nearer
// and higher as they go faster. Voices go through the mixer (engine/sound.h),
// building loops through the buildings' own sound calls and train engines
// through the trains' (sim/train_costs.h).
#pragma once

#include "fvn_types.h"
#include "mapview/map_services.h"  // GetPositionalVolume

enum : i32 {
  AMBIENT_CHANNEL_COUNT = 6,   // birds, waves, swamp, river, blizzard, jungle
  AMBIENT_CHANNEL_SOUND = 6,   // sound table row of channel 0; the others follow
  AMBIENT_STOPPED_ZOOM = -10,  // gAmbientView's zoom while everything is stopped
  AMBIENT_NEAREST = 4,         // buildings and trains heard at once
  TRAIN_SOUND_PERIOD = 750,    // milliseconds between train engine updates
  TRAIN_SOUND_DELETING = 999,  // distance given to a train being deleted
  ENGINE_SOUND_RATE = 11025,
};

// The view at the last full update: origin x, origin y, zoom, rotation.
extern i32 gAmbientView[4];
// One voice per landscape channel, 0 when silent.
extern i32 gAmbientChannelVoice[AMBIENT_CHANNEL_COUNT];
// When the train engines next update.
extern u32 gTrainSoundDue;
// Set once every train sound is stopped, cleared when one is started again.
extern i32 gTrainSoundsStopped;
// Bird weight of each ground cover kind (16: kinds 14 and 15 weigh 0).
extern const f32 kCoverBirdWeight[16];
// A channel plays when its share of the probes exceeds its threshold.
extern const f32 kAmbientChannelThreshold[AMBIENT_CHANNEL_COUNT];

// The listener cell of the main view and the hearing radius (cells) and
// loudest volume of its zoom. Returns the pick's result (non-zero on the
// map); the cell is stored even off the map. Without a main view: 0, cell
// (-1, -1), radius 0 and volume 0.
i32 GetListenerPosition(i32* x, i32* y, i32* radius, i32* maxVolume);
// Stops every building's loop and the six channels.
void StopAmbientSounds();
void StopAmbientChannel(i32 channel);
// Sets the playing channel's volume, else starts its loop; a start the mixer
// refuses leaves the channel silent so that the next update tries again.
void PlayAmbientChannel(i32 channel, i32 volume);
// Stops every train's sound once; nothing while they are stopped already.
void StopAllTrainSounds();
// The engine sound's playback rate for a speed (16.16) and the model's top
// speed: 11025 Hz near half the top speed, half that standing, 1.5 times at
// the top; 11025 for a top speed of 0.
i32 GetTrainSoundRate(i32 speed, i32 topSpeed);
