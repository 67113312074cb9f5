/*
 * Turns a request for a music kind into a disc track playing at a mixer volume. StartCdMusic picks
 * an entry and stores it with a change time; repeated UpdateCdMusic calls then drive FadeStep,
 * which stops the old track, starts the new one and moves the fade percent. All of them share gCd.
 * SetMusicVolume works out the loudness and also opens or closes the drive, so it, OpenCdAudio and
 * PlayCdTrack call one another. The inFadeStep flag tells the stop and play calls whether to keep
 * or cancel a running change.
 */
#include "engine/cd_music.h"

#include <SDL.h>


#include "engine/cd_platform.h"
#include "engine/engine_state.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/tarn/tarn.h"

namespace {

// Entries 0 and 1: no kind; 2: the setup music, repeating; 3..47: the game
// music; 48..98: setup kind at volume 0.
void FillTrackTable(CdTrack* tracks) {
  for (int i = 0; i < CD_TRACK_ENTRIES; ++i) {
    CdTrack& t = tracks[i];
    t = CdTrack{};
    if (i < 2) {
      t.kind = -1;
      t.volumePercent = 100;
    } else if (i == 2) {
      t.repeat = 1;
      t.kind = 0;
      t.volumePercent = 88;
    } else if (i < 48) {
      t.kind = 1;
      t.volumePercent = 65;
    } else {
      t.kind = 0;
      t.volumePercent = 0;
    }
  }
}

constexpr int kNoTrack = -1;
// Differs from kNoTrack because FadeStep accepts kNoTrack as a scheduled stop.
constexpr int kNothingScheduled = -2;
constexpr u32 kFadeMs = 500;

struct CdState {
  bool open = false;
  bool unavailable = false;
  void* drive = nullptr;
  int trackCount = 0;
  int currentTrack = kNoTrack;
  int currentKind = -1;
  // Survives StopCdTrack and CloseCdAudio, which can clear currentKind, so resuming or reopening
  // can return to the same kind.
  int lastKind = -1;
  int scheduledTrack = kNothingScheduled;
  u32 changeTime = 0;  // 0: no change running
  int fadePercent = 100;
  int masterPercent = 100;
  i32 playStamp = 2000;
  int pauseCount = 0;
  bool playedBeforePause = true;
  u32 updateCalls = 0;
  u32 lastFadeStep = 0;
  bool inFadeStep = false;
  int mixer = -1;
  int savedCdVolume = 0;
};

CdState gCd;

const CdPlatformOps& Cd() { return *GetCdPlatform(); }

int MusicSetting() { return gDisplaySettings ? gDisplaySettings->cdVolume : 0; }

// The table entry of a track index; null past the table (the last-track
// fallback of a disc with 99 tracks).
const CdTrack* TrackEntry(int track) {
  if (track < 0 || track >= CD_TRACK_ENTRIES) return nullptr;
  return &gCdTracks[track];
}

bool HasFadeInName(int track) {
  const CdTrack* entry = TrackEntry(track);
  return entry && entry->name[0] != '\0' && entry->name[1] != '\0';
}

// The disc's track count from the drive's status; 0 without a disc or drive.
void RefreshTrackCount() {
  int count = 0;
  int status = gCd.drive ? Cd().driveStatus(gCd.drive, &count) : CD_ERROR;
  if (status <= 0 || count < 0) count = 0;
  // The cap keeps loops over gCdTracks, and the candidate arrays of the same size, in bounds.
  gCd.trackCount = count < CD_TRACK_ENTRIES ? count : CD_TRACK_ENTRIES;
}

// Candidates are the entries 0 .. trackCount - 1 of the kind.
int CollectCandidates(int kind, int* out) {
  int count = 0;
  for (int i = 0; i < gCd.trackCount; ++i) {
    if (gCdTracks[i].kind == kind) out[count++] = i;
  }
  return count;
}

// Position in the list of the greatest weight; the first on ties.
int HeaviestCandidate(const int* candidates, int count) {
  int best = 0;
  for (int i = 1; i < count; ++i) {
    if (gCdTracks[candidates[i]].weight > gCdTracks[candidates[best]].weight) best = i;
  }
  return best;
}

void ApplyMusicVolume() { SetMusicVolume(-1, -1, -1); }

void ScheduleTrack(int track) {
  if (track == gCd.scheduledTrack) return;
  gCd.scheduledTrack = track;
  // With nothing playing the change is due now, so the update below can start the track without a
  // fade-out; otherwise it is due 500 ms ahead.
  gCd.changeTime = PlatformTicks() + (IsCdPlaying() ? kFadeMs : 0);
  UpdateCdMusic();
}

// A track ended: repeat it, or go on with a random track of the kind.
void ContinueCdMusic() {
  // A change under way already decides the next track, so a stopped drive is ignored until it is
  // over.
  if (gCd.changeTime != 0 || gCd.scheduledTrack != kNothingScheduled) return;
  const CdTrack* entry = TrackEntry(gCd.currentTrack);
  if (entry && entry->repeat) {
    PlayCdTrack(gCd.currentTrack, 1);
  } else if (gCd.currentKind < 0) {
    gCd.currentTrack = kNoTrack;
  } else {
    // Forced: the drive has stopped, so a kind with a single track must start it again.
    PlayCdTrack(PickRandomTrack(gCd.currentKind), 1);
  }
}

void FadeStep(u32 now) {
  gCd.lastFadeStep = now;
  gCd.inFadeStep = true;
  // The signed difference still gives the right sign when the tick counter wraps between the two
  // times.
  i32 remaining = static_cast<i32>(gCd.changeTime - now);
  if (remaining > 0) {
    // Fades out from 100 to 0: with 250 ms left the percent is 50.
    gCd.fadePercent = remaining / 5;
  } else {
    int scheduled = gCd.scheduledTrack;
    bool switching = scheduled != kNothingScheduled && scheduled != gCd.currentTrack;
    if (switching) StopCdTrack();
    // Without a scheduled track the change time still running is a named track's fade-in.
    bool unnamed = scheduled != kNothingScheduled && !HasFadeInName(scheduled);
    if (remaining <= -static_cast<i32>(kFadeMs) || scheduled == kNoTrack || unnamed) {
      gCd.fadePercent = 100;
      gCd.changeTime = 0;
    } else {
      // Fades in from 0: 200 ms past the change time gives 40, and at 500 ms the branch above ends
      // the change.
      gCd.fadePercent = -remaining / 5;
    }
    if (switching) PlayCdTrack(scheduled, 0);
    gCd.scheduledTrack = kNothingScheduled;
  }
  // Runs after PlayCdTrack has set the current track, so the new entry's volumePercent is the one
  // applied.
  ApplyMusicVolume();
  gCd.inFadeStep = false;
}

}  // namespace

CdTrack gCdTracks[CD_TRACK_ENTRIES];
i32 gCdDriveIndex = 0;

// Fills the table during static initialisation, so entries have their kinds without a call to
// ResetCdMusic.
[[maybe_unused]] static const bool kTracksFilled = (FillTrackTable(gCdTracks), true);

void ResetCdMusic() {
  gCd = CdState();
  FillTrackTable(gCdTracks);
}

void OpenCdAudio() {
  if (gCd.open || gCd.unavailable || MusicSetting() == 0) return;
  if (!tarn_hascdromdir()) {
    gCd.unavailable = true;
    return;
  }
  // Reopening draws new weights too, which overwrites the play stamps, so earlier picks no longer
  // count as recent.
  for (CdTrack& track : gCdTracks) track.weight = LocalRandomRange(0, 1000);
  if (tarn_configbool("nocdrom")) {
    gCd.unavailable = true;
    return;
  }
  gCd.drive = Cd().openDrive(gCdDriveIndex);
  if (!gCd.drive) {
    gCd.unavailable = true;
    return;
  }
  // Must be set before ApplyMusicVolume: SetMusicVolume would otherwise find the CD closed and
  // call OpenCdAudio again.
  gCd.open = true;
  OpenMixer();
  gCd.masterPercent = 100;
  gCd.fadePercent = 100;
  ApplyMusicVolume();
}

void CloseCdAudio() {
  if (gCd.drive) {
    // Stopping needs the drive handle, so it comes before closeDrive.
    StopCdTrack();
    Cd().closeDrive(gCd.drive);
    gCd.drive = nullptr;
  }
  gCd.open = false;
  gCd.trackCount = 0;
  gCd.currentTrack = kNoTrack;
  gCd.currentKind = -1;
  gCd.pauseCount = 0;
  CloseMixer();
}

void SetMusicVolume(int setting, int masterPercent, int fadePercent) {
  if (setting != -1 && gDisplaySettings) gDisplaySettings->cdVolume = setting;
  if (masterPercent != -1) gCd.masterPercent = masterPercent;
  if (fadePercent != -1) gCd.fadePercent = fadePercent;
  bool openedHere = false;
  if (!gCd.open && MusicSetting() > 0) {
    OpenCdAudio();
    openedHere = gCd.open;
  }
  if (!gCd.open) return;
  if (MusicSetting() == 0) {
    CloseCdAudio();
    return;
  }
  // Setting 80, master 100 and fade 50 give 40 after the division; a track at 65 percent then
  // brings the volume to 26.
  i64 product = static_cast<i64>(MusicSetting()) * gCd.masterPercent * gCd.fadePercent * 100;
  f32 volume = static_cast<f32>(product) / 1000000.0f;
  const CdTrack* entry = TrackEntry(gCd.currentTrack);
  if (gCd.currentTrack >= 0) volume = volume * static_cast<f32>(entry ? entry->volumePercent : 100) / 100.0f;
  if (volume < 0.0f) volume = 0.0f;
  if (volume > 100.0f) volume = 100.0f;
  SetCdVolume(static_cast<int>(volume));
  if (openedHere && gCd.lastKind >= 0) {
    // Back to the last kind, so that its next track follows when this one ends.
    gCd.currentKind = gCd.lastKind;
    // PickTrackOfKind reads trackCount, which is 0 after a close, and PlayCdTrack would refresh it
    // only after the pick.
    RefreshTrackCount();
    PlayCdTrack(PickTrackOfKind(gCd.lastKind), 0);
  }
}

void StartCdMusic(int kind) {
  RefreshTrackCount();
  if (gCd.trackCount < 2 || gCd.pauseCount > 0) return;
  if (kind == -2) kind = gCd.currentKind >= 0 ? gCd.currentKind : (gCd.lastKind >= 0 ? gCd.lastKind : 1);
  if (kind == gCd.currentKind) return;
  ScheduleTrack(PickTrackOfKind(kind));
  gCd.currentKind = kind;
  gCd.lastKind = kind;
}

void PauseCdMusic() {
  // Sampled by the outermost pause only, since a nested one would find the music already stopped.
  if (gCd.pauseCount == 0) gCd.playedBeforePause = IsCdPlaying() != 0;
  StopCdTrack();
  ++gCd.pauseCount;
}

void ResumeCdMusic() {
  if (gCd.pauseCount > 0) --gCd.pauseCount;
  // StopCdTrack cleared currentKind when it stopped the music, so StartCdMusic does not take
  // lastKind for the kind already playing.
  if (gCd.pauseCount == 0 && gCd.playedBeforePause) StartCdMusic(gCd.lastKind);
}

void StopCdTrack() {
  if (gCd.currentTrack == kNoTrack) return;
  if (gCd.drive) Cd().stopDrive(gCd.drive);
  gCd.currentTrack = kNoTrack;
  // During a fade step the kind, schedule and change time belong to the change in progress;
  // clearing them here would cancel it halfway.
  if (!gCd.inFadeStep) {
    gCd.currentKind = -1;
    gCd.scheduledTrack = kNothingScheduled;
    gCd.changeTime = 0;
    gCd.fadePercent = 100;
  }
}

void PlayCdTrack(int track, int force) {
  RefreshTrackCount();
  if (gCd.trackCount < 2 || !gCd.open) return;
  if (track == kNoTrack) {
    StopCdTrack();
    return;
  }
  // The current track stays set when the drive reaches its end, so restarting the same track needs
  // force.
  if (track == gCd.currentTrack && !force) return;
  // Entries count from 1 and the drive from 0: entry 2 plays drive track 1.
  Cd().playTrack(gCd.drive, track - 1);
  gCd.currentTrack = track;
  if (!gCd.inFadeStep) {
    gCd.scheduledTrack = kNothingScheduled;
    gCd.changeTime = 0;
    SetMusicVolume(-1, -1, 100);
  }
}

int IsCdPlaying() { return gCd.open && gCd.currentTrack != kNoTrack ? 1 : 0; }

void UpdateCdMusic() {
  if (!gCd.open || gCd.trackCount < 2) return;
  ++gCd.updateCalls;
  // The drive is polled once in 1024 calls, so the end of a track can go unnoticed for up to 1023
  // more.
  if (gCd.updateCalls % 1024 == 0 && gCd.currentTrack != kNoTrack) {
    int count = 0;
    int status = Cd().driveStatus(gCd.drive, &count);
    if (status == CD_STOPPED) ContinueCdMusic();
  }
  u32 now = PlatformTicks();
  // Fade steps are at least 15 ms apart, however often this is called.
  if (gCd.changeTime != 0 && now - gCd.lastFadeStep > 14) FadeStep(now);
}

int PickTrackOfKind(int kind) {
  int candidates[CD_TRACK_ENTRIES];
  int count = CollectCandidates(kind, candidates);
  if (count == 0) return PickRandomTrack(kind);
  // The weights stay as they are, so asking for the same kind again gives the same entry until
  // PickRandomTrack or a reopening changes them.
  return candidates[HeaviestCandidate(candidates, count)];
}

int PickRandomTrack(int kind) {
  int candidates[CD_TRACK_ENTRIES];
  int count = CollectCandidates(kind, candidates);
  if (count == 0) return gCd.trackCount;
  // The heaviest are the most recently chosen: play stamps exceed every random weight.
  int exclude = count - 1 < 3 ? count - 1 : 3;
  for (int e = 0; e < exclude; ++e) {
    int drop = HeaviestCandidate(candidates, count);
    for (int i = drop; i + 1 < count; ++i) candidates[i] = candidates[i + 1];
    --count;
  }
  int chosen = candidates[LocalRandomRange(0, count - 1)];
  gCdTracks[chosen].weight = gCd.playStamp;
  gCd.playStamp += 1000;
  return chosen;
}

void OpenMixer() {
  if (gCd.mixer >= 0) return;
  gCd.mixer = Cd().openMixer();
  if (gCd.mixer < 0) return;
  int value = 0;
  gCd.savedCdVolume = Cd().readCdVolume(gCd.mixer, &value) == 0 ? (value & 0xff) : 0;
}

void CloseMixer() {
  if (gCd.mixer < 0) return;
  // The left channel's saved value goes to both channels: 75 (0x4B) is written as 0x4B4B.
  int value = gCd.savedCdVolume | (gCd.savedCdVolume << 8);
  Cd().writeCdVolume(gCd.mixer, value);
  Cd().closeMixer(gCd.mixer);
  gCd.mixer = -1;
}

int GetCdVolume() {
  OpenMixer();
  if (gCd.mixer < 0) return 0;
  int value = 0;
  if (Cd().readCdVolume(gCd.mixer, &value) != 0) return 0;
  // The low byte is the left channel: 0x5A46 reads as 70, with 90 on the right.
  return value & 0xff;
}

int HasMixerDevice() {
  OpenMixer();
  return gCd.mixer >= 0 ? 1 : 0;
}

void SetCdVolume(int volume) {
  OpenMixer();
  if (gCd.mixer < 0) return;
  Cd().writeCdVolume(gCd.mixer, volume | (volume << 8));
}
