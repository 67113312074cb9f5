// CD music: the track table, music kinds, fades, nested pauses, the CD volume.
#pragma once

void OpenCdAudio();
void CloseCdAudio();
// Schedules a track of the kind; -2 the current kind.
void StartCdMusic(int kind);
// Nested pause around movies and start-up.
void PauseCdMusic();
void ResumeCdMusic();
// The music service called by the idle pump.
void UpdateCdMusic();
// The left CD channel of the mixer device, 0..100.
int GetCdVolume();
