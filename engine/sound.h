// The sound mixer: short PCM effects from the data packs, up to sixteen of
// them mixed at once on the media library's audio thread, and the start-up
// picture.
//
// Data flow: a caller names a sound by its SoundDesc and calls PlaySound.
// The first play of a name reads the ".raw" pack item and converts it once to
// signed 16-bit mono at 11025 Hz (a SoundSample keyed by the item's pack
// hash); each play gets a SoundVoice of that sample, and voices of one sample
// share the converted samples unless one starts after a delay (its buffer
// then begins with silence). A started voice is published into one of the 16
// mixer slots; MixSound, the audio callback, sums the slots into the output
// and drops finished one-shot voices from their slot. Finished voices stay as
// idle voices of their sample and are reused by the next play.
//
// Threads: everything here runs on the game thread except MixSound. A voice
// is fully prepared before one release store publishes it into a slot; the
// audio thread clears a finished voice's slot and then its in-mixer flag
// (release), so a voice seen out of the mixer (acquire) is the game thread's
// alone. Ending a voice that is still in the mixer clears its slot under the
// audio lock, so the callback never reads a voice being freed. Volume changes
// are single atomic 32-bit stores. The media library's audio device, the
// mixer's or a movie's, is closed at the latest by the process's exit
// handlers, so that its audio thread never outlives the library it runs in.
#pragma once

#include <SDL.h>

#include "fvn_types.h"

// A sound as callers name it: 18 bytes, the same in every table of sounds.
struct FVN_PACKED SoundDesc {
  char name[13];  // pack item name, zero-terminated ("laytr61m.raw")
  u8 channels;
  u8 bits;        // 8 (unsigned) or 16 (signed, little-endian)
  u16 rate;       // samples per second
  u8 flag;        // 1 for the six engine chug sounds; copied, not interpreted
};
FVN_RECORD_SIZE(SoundDesc, 18);
FVN_FIELD_AT(SoundDesc, rate, 15);

enum : int {
  SOUND_SLOT_COUNT = 16,     // voices mixed at once
  SOUND_OUTPUT_RATE = 11025, // output: signed 16-bit mono
  SOUND_OUTPUT_SAMPLES = 512,
};

// While above 0, one-shot sounds are not started (dialogs and bulk interface work raise it).
extern i32 gQuietCount;

// A request to play (stop 0) or stop (stop 1, loop and volume 0) a sound by name.
struct SoundRequest {
  const SoundDesc* sound;
  i32 loop;
  i32 volumePercent;
  i32 stop;
  u32 startTime;  // PlaySound's start tick as given (0: at once); 0 for a stop
};
// Told of every PlaySound and StopSound call before anything else, whether a
// voice starts or not (tests journal them); null: none.
extern void (*gSoundRequestObserver)(const SoundRequest& request);

// Opens the audio device; nothing when it is open already, the effects volume
// is 0 or "nosound" is set. A failure warns on stderr once a run and leaves it closed.
void OpenSound();
// Ends every voice (which frees every sample) and closes the audio device.
void CloseSound();
// Starts a sound: loop flag, volume percent (100 unchanged), rate (ignored),
// start time in media-library ticks (0 or a past time: now). Returns the voice
// id, or -1 when nothing was started (device closed, a one-shot sound while
// gQuietCount is raised, an empty name, a sound without samples). With all 16
// slots taken the voice is silent but its id is returned; stop it by that id.
// A sound missing from the packs is a fatal error.
int PlaySound(const SoundDesc* sound, int loop, int volumePercent, int rate, u32 startTime);
// Sets a voice's volume percent; nothing for an id without a voice.
void SetVoiceVolume(int voiceId, int volumePercent);
// No effect; kept for callers that pass a playback rate.
void SetVoiceRate(int voiceId, int rate);
// Ends the voice; nothing for an id without a voice.
void StopVoice(int voiceId);
// Ends every voice of the sound with that name.
void StopSound(const SoundDesc* sound);
// Stores the effects volume (0..100) in the display settings; 0 closes the
// device, any other value opens it; then every voice's volume is recomputed.
void SetEffectsVolume(int volume);
// Idle-pump service; changes nothing that is heard.
void ServiceSounds();
// The audio callback: fills byteCount bytes of signed 16-bit mono samples.
void MixSound(void* userData, Uint8* stream, int byteCount);

// Shows "splash.bmp" (install folder, else CD folder) centred on the screen
// as its backdrop (backdrop.h) and waits until a key or mouse button is
// pressed or 5000 ms have passed; returns at once when the picture cannot be
// loaded.
void ShowSplash();

// What the mixer holds now, for diagnostics and tests.
struct SoundMixerStats {
  int samples;     // converted sounds in the list
  int voices;      // voices, idle or playing
  int buffers;     // distinct converted sample buffers
  int slotsInUse;  // mixer slots holding a voice
};
SoundMixerStats GetSoundMixerStats();

// The audio device behind the mixer: the media library's by default; tests
// install their own. Every call is made on the game thread.
struct SoundDeviceOps {
  int (*open)(SDL_AudioSpec* desired);  // 0 when open in exactly that format
  void (*close)();
  void (*lock)();                       // excludes the audio callback
  void (*unlock)();
  void (*pause)(int pauseOn);
  const char* (*error)();               // text of the last failure
};
// Replaces the device; null restores the media library's. Only while the mixer is closed.
void SetSoundDevice(const SoundDeviceOps* ops);
// The device in use (never null); the movie player opens it for a movie's sound.
const SoundDeviceOps* GetSoundDevice();
