// CD music: the game's music is the audio tracks of the game CD, played by
// the drive (cd_platform.h); its loudness is the CD channel of the mixer
// device.
//
// Each screen asks for a music kind (StartCdMusic: 0 the setup screen, 1 every
// other screen). A track of the kind is chosen from gCdTracks (the kind's most
// recent track first, else at random without repeating the last three) and
// scheduled: a playing track fades out over 500 ms, then the new one starts.
// The idle pump calls UpdateCdMusic, which runs the fade steps and, when the
// drive has stopped, starts the next track of the kind (or the same one again
// for a repeating track). Movies and start-up pause the music with nested
// PauseCdMusic / ResumeCdMusic. The music setting is the CD volume of the
// display settings; 0 turns music off and closes the drive, and the mixer's CD
// volume found at start is put back when the drive closes.
//
// No drive, "nocdrom" or a drive that cannot be opened leave music off for the
// rest of the run; every operation is then harmless. Game thread only.
#pragma once

#include "fvn_types.h"

// One entry per disc track: entry i describes track i (1-based); entry 0 is a placeholder.
struct CdTrack {
  u8 repeat;       // nonzero: played again when it ends
  char name[15];   // a name of two or more characters fades in after a change
  i8 kind;         // music kind; -1 none
  i32 weight;      // random 0..1000 at opening; the play stamp once chosen at random
  i32 volumePercent;  // loudness relative to the music volume
};

enum : int { CD_TRACK_ENTRIES = 99 };

extern CdTrack gCdTracks[CD_TRACK_ENTRIES];
// The media library's drive holding the game disc: -1 until start-up's first
// disc search (game/game_main.h, FindGameDisc) sets it; OpenCdAudio opens it.
extern i32 gCdDriveIndex;

// Opens the drive when a CD folder is known and music is on; a failure marks
// the CD audio unavailable for the rest of the run. Called by EngineInit.
void OpenCdAudio();
// Stops and closes the drive, forgets the current track and kind, clears the
// pause count and closes the mixer device (restoring its CD volume).
void CloseCdAudio();
// Stores the music setting, master and fade percents (-1 keeps each) and sets
// the mixer's CD volume; a setting above 0 opens the CD audio (then plays the
// last kind), 0 closes it.
void SetMusicVolume(int setting, int masterPercent, int fadePercent);
// Schedules a track of the kind unless it is the current kind; -2 the current
// kind, else the last kind, else 1. Nothing while paused or without two tracks.
void StartCdMusic(int kind);
// Nested pause around movies and start-up; the outermost resume restarts the
// last kind when music played when the first pause began.
void PauseCdMusic();
void ResumeCdMusic();
// Stops the current track.
void StopCdTrack();
// Plays entry t (disc track t); -1 stops. Nothing when t is current and force is 0.
void PlayCdTrack(int track, int force);
// CD open and a current track set.
int IsCdPlaying();
// The music service called by the idle pump: fade steps and the next track.
void UpdateCdMusic();
// Entry of the kind with the greatest weight among the disc's; else PickRandomTrack.
int PickTrackOfKind(int kind);
// A random entry of the kind, not one of the last three chosen; the number of
// tracks (the disc's last track) when the disc has none of the kind.
int PickRandomTrack(int kind);

// The left CD channel of the mixer device, 0..100; 0 without the device.
int GetCdVolume();
// 1 when the mixer device opens.
int HasMixerDevice();
// Writes the volume to both CD channels; nothing without the device.
void SetCdVolume(int volume);
// Opens "/dev/mixer" when it is closed and saves its CD volume.
void OpenMixer();
// Writes the saved CD volume back and closes the mixer device.
void CloseMixer();

// Returns the module to its state at process start (tests).
void ResetCdMusic();
