#include "engine/sound.h"

#include <unistd.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/tarn/tarn.h"

i32 gQuietCount = 0;
void (*gSoundRequestObserver)(const SoundRequest& request) = nullptr;

namespace {

// Converted samples; voices of one sample share them unless one was delayed.
struct SoundPcm {
  i16* data;
  u32 count;
  u32 references;
};

struct SoundSample;

struct SoundVoice {
  u32 id = 0;
  SoundPcm* pcm = nullptr;
  u32 position = 0;             // the audio thread's while the voice is in a slot
  std::atomic<i32> volume{0};   // mixing factor, 128 = unchanged
  u8 volumePercent = 0;
  u8 loop = 0;
  std::atomic<u8> inMixer{0};   // cleared (release) by whoever takes it out of its slot
  u8 delayed = 0;
  SoundVoice* previous = nullptr;
  SoundVoice* next = nullptr;
  SoundSample* sample = nullptr;
};

struct SoundSample {
  u32 key = 0;
  i32 itemSize = 0;
  SoundDesc desc = {};
  SoundVoice* voices = nullptr;
  SoundSample* previous = nullptr;
  SoundSample* next = nullptr;
};

// Sounds come from outside input (the packs); a bigger conversion buffer than
// this is refused rather than allocated.
constexpr u64 kMaxSoundBuffer = u64(256) << 20;

std::atomic<SoundVoice*> gSlots[SOUND_SLOT_COUNT];
SoundSample* gSamples = nullptr;
u32 gNextVoiceId = 1;
bool gDeviceOpen = false;
bool gOpenWarned = false;

// The process that last opened the media library's audio device (0: none).
pid_t gAudioProcess = 0;

// At the process's end the media library's compatibility layer unloads the
// library it runs on, and an audio thread still running then calls through
// pointers it has cleared. A device left open (a fatal error before the
// engine's last stop, a program ended without the game's shutdown) is closed
// first: the exit handlers run before any library is unloaded. A forked child
// has no audio thread to stop.
void CloseAudioAtExit() {
  if (getpid() == gAudioProcess && SDL_GetAudioStatus() != SDL_AUDIO_STOPPED) SDL_CloseAudio();
}

int SdlOpen(SDL_AudioSpec* desired) {
  if (gAudioProcess != getpid()) {
    gAudioProcess = getpid();
    atexit(CloseAudioAtExit);
  }
  return SDL_OpenAudio(desired, nullptr);
}
void SdlClose() { SDL_CloseAudio(); }
void SdlLock() { SDL_LockAudio(); }
void SdlUnlock() { SDL_UnlockAudio(); }
void SdlPause(int pauseOn) { SDL_PauseAudio(pauseOn); }
const char* SdlError() { return SDL_GetError(); }

const SoundDeviceOps kSdlDevice = {SdlOpen, SdlClose, SdlLock, SdlUnlock, SdlPause, SdlError};
const SoundDeviceOps* gDevice = &kSdlDevice;

int EffectsVolume() { return gDisplaySettings ? gDisplaySettings->effectsVolume : 0; }

// The descriptor's name as a terminated text (the record need not hold a zero).
void CopyName(const SoundDesc* sound, char out[sizeof(SoundDesc::name) + 1]) {
  memcpy(out, sound->name, sizeof sound->name);
  out[sizeof sound->name] = '\0';
}

SoundSample* FindSample(u32 primary, u32 alternate) {
  for (SoundSample* s = gSamples; s; s = s->next) {
    if (s->key == primary || s->key == alternate) return s;
  }
  return nullptr;
}

SoundVoice* FindVoice(int id) {
  if (id <= 0) return nullptr;
  for (SoundSample* s = gSamples; s; s = s->next) {
    for (SoundVoice* v = s->voices; v; v = v->next) {
      if (v->id == static_cast<u32>(id)) return v;
    }
  }
  return nullptr;
}

void ApplyVoiceVolume(SoundVoice* voice, int percent) {
  if (percent != -1) voice->volumePercent = static_cast<u8>(percent);
  f32 scaled = static_cast<f32>(voice->volumePercent) / 100.0f * 128.0f;
  f32 volume = scaled * (static_cast<f32>(EffectsVolume()) / 100.0f);
  voice->volume.store(static_cast<i32>(volume), std::memory_order_relaxed);
}

void ReleasePcm(SoundPcm* pcm) {
  if (!pcm || --pcm->references > 0) return;
  free(pcm->data);
  delete pcm;
}

void UnlinkSample(SoundSample* sample) {
  if (sample->previous) sample->previous->next = sample->next;
  if (sample->next) sample->next->previous = sample->previous;
  if (gSamples == sample) gSamples = sample->next;
  delete sample;
}

// Nothing while the voice is in the mixer; else it goes, and its sample with
// it when that was the last voice.
void FreeVoice(SoundVoice* voice) {
  if (voice->inMixer.load(std::memory_order_acquire)) return;
  ReleasePcm(voice->pcm);
  SoundSample* sample = voice->sample;
  if (voice->previous) voice->previous->next = voice->next;
  if (voice->next) voice->next->previous = voice->previous;
  if (sample->voices == voice) sample->voices = voice->next;
  delete voice;
  if (!sample->voices) UnlinkSample(sample);
}

void EndVoice(SoundVoice* voice) {
  if (voice->inMixer.load(std::memory_order_acquire)) {
    gDevice->lock();
    for (std::atomic<SoundVoice*>& slot : gSlots) {
      if (slot.load(std::memory_order_relaxed) == voice) slot.store(nullptr, std::memory_order_relaxed);
    }
    gDevice->unlock();
    voice->inMixer.store(0, std::memory_order_relaxed);
  }
  FreeVoice(voice);
}

// Ending a sample's last voice frees the sample and moves the list head on.
void EndAllVoices() {
  while (gSamples) EndVoice(gSamples->voices);
}

// Reads the sample's item after delayMs of silence and converts it to the
// output format; null when the format or the size cannot be handled.
SoundPcm* ConvertSample(const SoundSample* sample, u32 delayMs) {
  const SoundDesc& d = sample->desc;
  u32 rate = d.rate;
  if (d.bits != 8 && d.bits != 16) return nullptr;
  u32 frame = static_cast<u32>(d.channels) * (d.bits / 8);
  if (frame == 0 || rate == 0 || sample->itemSize < 0) return nullptr;
  u64 delay = static_cast<u64>(d.channels) * rate * (d.bits / 8) * delayMs / 1000;
  delay &= ~u64(1);
  delay -= delay % frame;
  u64 body = static_cast<u64>(sample->itemSize);
  SDL_AudioCVT cvt;
  Uint16 format = d.bits == 8 ? AUDIO_U8 : AUDIO_S16LSB;
  if (SDL_BuildAudioCVT(&cvt, format, d.channels, static_cast<int>(rate), AUDIO_S16SYS, 1, SOUND_OUTPUT_RATE) < 0) {
    return nullptr;
  }
  u64 multiplier = cvt.len_mult > 0 ? static_cast<u64>(cvt.len_mult) : 1;
  if (delay + body > kMaxSoundBuffer || (delay + body) * multiplier > kMaxSoundBuffer) return nullptr;
  u64 bytes = (delay + body) * multiplier;
  u8* buffer = static_cast<u8*>(malloc(bytes > 0 ? bytes : 1));
  if (!buffer) return nullptr;
  memset(buffer, d.bits == 8 ? 0x80 : 0, delay);
  if (body > 0) {
    PushPackPosition();
    SeekPackHash(sample->key);
    ReadPack(buffer + delay, static_cast<i32>(body));
    PopPackPosition();
  }
  // A trailing partial frame is not converted.
  cvt.buf = buffer;
  cvt.len = static_cast<int>(delay + body - body % frame);
  if (SDL_ConvertAudio(&cvt) < 0) {
    free(buffer);
    return nullptr;
  }
  int converted = cvt.needed ? cvt.len_cvt : cvt.len;
  return new SoundPcm{reinterpret_cast<i16*>(buffer), static_cast<u32>(converted > 0 ? converted / 2 : 0), 1};
}

// A new voice at the head of the sample's list: it shares the next voice's
// samples when neither starts late, else converts the item afresh.
SoundVoice* NewVoice(SoundSample* sample, u32 delayMs) {
  SoundVoice* follower = sample->voices;
  SoundPcm* pcm = nullptr;
  if (follower && delayMs == 0 && !follower->delayed) {
    pcm = follower->pcm;
    ++pcm->references;
  } else {
    pcm = ConvertSample(sample, delayMs);
    if (!pcm) return nullptr;
  }
  SoundVoice* voice = new SoundVoice;
  voice->pcm = pcm;
  voice->delayed = delayMs != 0 ? 1 : 0;
  voice->sample = sample;
  voice->next = follower;
  if (follower) follower->previous = voice;
  sample->voices = voice;
  return voice;
}

SoundVoice* CreateVoice(const SoundDesc* sound, u32 delayMs) {
  char name[sizeof(SoundDesc::name) + 1];
  CopyName(sound, name);
  u32 primary = PackNameHash(name);
  u32 alternate = PackNameHashAlt(name);
  SoundSample* sample = FindSample(primary, alternate);
  SoundVoice* voice = nullptr;
  if (!sample) {
    u32 key = PackHashExists(primary) ? primary : alternate;
    i32 size = GetPackItemSize(key);
    sample = new SoundSample;
    sample->key = key;
    sample->itemSize = size;
    sample->desc = *sound;
    sample->next = gSamples;
    if (gSamples) gSamples->previous = sample;
    gSamples = sample;
  } else if (delayMs == 0) {
    for (SoundVoice* v = sample->voices; v; v = v->next) {
      if (!v->delayed && !v->inMixer.load(std::memory_order_acquire)) {
        voice = v;
        break;
      }
    }
  }
  if (!voice) voice = NewVoice(sample, delayMs);
  if (!voice) {
    if (!sample->voices) UnlinkSample(sample);
    return nullptr;
  }
  voice->id = gNextVoiceId++;
  return voice;
}

}  // namespace

const SoundDeviceOps* GetSoundDevice() { return gDevice; }

void SetSoundDevice(const SoundDeviceOps* ops) { gDevice = ops ? ops : &kSdlDevice; }

void OpenSound() {
  if (gDeviceOpen || EffectsVolume() == 0) return;
  EndAllVoices();
  if (tarn_configbool("nosound")) return;
  SDL_AudioSpec desired = {};
  desired.freq = SOUND_OUTPUT_RATE;
  desired.format = AUDIO_S16SYS;
  desired.channels = 1;
  desired.samples = SOUND_OUTPUT_SAMPLES;
  desired.callback = MixSound;
  desired.userdata = nullptr;
  if (gDevice->open(&desired) != 0) {
    if (!gOpenWarned) fprintf(stderr, "Warning: Unable to open audio: %s\n", gDevice->error());
    gOpenWarned = true;
    return;
  }
  gDeviceOpen = true;
  gDevice->pause(0);
}

void CloseSound() {
  EndAllVoices();
  if (!gDeviceOpen) return;
  gDevice->close();
  gDeviceOpen = false;
}

int PlaySound(const SoundDesc* sound, int loop, int volumePercent, int, u32 startTime) {
  if (gSoundRequestObserver && sound) gSoundRequestObserver({sound, loop, volumePercent, false, startTime});
  if (!gDeviceOpen) return -1;
  if (!loop && gQuietCount > 0) return -1;
  if (!sound || sound->name[0] == '\0') return -1;
  u32 now = PlatformTicks();
  u32 delayMs = startTime != 0 && static_cast<i32>(startTime - now) > 0 ? startTime - now : 0;
  SoundVoice* voice = CreateVoice(sound, delayMs);
  if (!voice) return -1;
  if (voice->pcm->count == 0) {
    // Nothing to mix: the mixer only ever sees voices with samples.
    EndVoice(voice);
    return -1;
  }
  voice->position = 0;
  voice->loop = loop ? 1 : 0;
  ApplyVoiceVolume(voice, volumePercent);
  for (std::atomic<SoundVoice*>& slot : gSlots) {
    if (slot.load(std::memory_order_relaxed) == nullptr) {
      // The audio thread only ever empties slots, so this one stays ours to fill.
      voice->inMixer.store(1, std::memory_order_relaxed);
      slot.store(voice, std::memory_order_release);
      break;
    }
  }
  return static_cast<int>(voice->id);
}

void SetVoiceVolume(int voiceId, int volumePercent) {
  if (SoundVoice* voice = FindVoice(voiceId)) ApplyVoiceVolume(voice, volumePercent);
}

void SetVoiceRate(int, int) {}

void StopVoice(int voiceId) {
  if (SoundVoice* voice = FindVoice(voiceId)) EndVoice(voice);
}

void StopSound(const SoundDesc* sound) {
  if (!sound) return;
  if (gSoundRequestObserver) gSoundRequestObserver({sound, 0, 0, true, 0});
  char name[sizeof(SoundDesc::name) + 1];
  CopyName(sound, name);
  SoundSample* sample = FindSample(PackNameHash(name), PackNameHashAlt(name));
  if (!sample) return;
  // Ending the last voice frees the sample.
  for (;;) {
    SoundVoice* voice = sample->voices;
    bool last = voice->next == nullptr;
    EndVoice(voice);
    if (last) break;
  }
}

void SetEffectsVolume(int volume) {
  if (gDisplaySettings) gDisplaySettings->effectsVolume = volume;
  if (volume == 0) {
    CloseSound();
  } else {
    OpenSound();
  }
  for (SoundSample* s = gSamples; s; s = s->next) {
    for (SoundVoice* v = s->voices; v; v = v->next) ApplyVoiceVolume(v, -1);
  }
}

void ServiceSounds() {}

void MixSound(void*, Uint8* stream, int byteCount) {
  i16* out = reinterpret_cast<i16*>(stream);
  int samples = byteCount / 2;
  for (int i = 0; i < samples; ++i) {
    i32 sum = 0;
    for (std::atomic<SoundVoice*>& slot : gSlots) {
      SoundVoice* voice = slot.load(std::memory_order_acquire);
      if (!voice) continue;
      const SoundPcm* pcm = voice->pcm;
      sum += pcm->data[voice->position] * voice->volume.load(std::memory_order_relaxed) / 128;
      if (++voice->position >= pcm->count) {
        if (voice->loop) {
          voice->position = 0;
        } else {
          slot.store(nullptr, std::memory_order_relaxed);
          voice->inMixer.store(0, std::memory_order_release);
        }
      }
    }
    out[i] = static_cast<i16>(sum > 32767 ? 32767 : (sum < -32768 ? -32768 : sum));
  }
}

SoundMixerStats GetSoundMixerStats() {
  SoundMixerStats stats = {};
  for (SoundSample* s = gSamples; s; s = s->next) {
    ++stats.samples;
    const SoundPcm* last = nullptr;
    for (SoundVoice* v = s->voices; v; v = v->next) {
      ++stats.voices;
      // Shared buffers belong to neighbouring voices.
      if (v->pcm != last) ++stats.buffers;
      last = v->pcm;
    }
  }
  for (std::atomic<SoundVoice*>& slot : gSlots) {
    if (slot.load(std::memory_order_relaxed)) ++stats.slotsInUse;
  }
  return stats;
}
