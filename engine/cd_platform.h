// The machine side of CD music: the media library's CD-ROM drive and the OSS
// mixer device "/dev/mixer". CD music talks only to these calls, so tests put
// a fake drive and mixer in their place.
//
// The media library can present a folder of audio tracks as a drive (for the
// SDL 1.2 compatibility library: SDL12COMPAT_FAKE_CDROM_PATH naming a folder
// of track01.mp3, track02.mp3, ...); the calls below cannot tell the two apart.
#pragma once

struct CdPlatformOps {
  void* (*openDrive)(int drive);                    // null when it cannot be opened
  void (*closeDrive)(void* drive);
  int (*driveStatus)(void* drive, int* trackCount); // CD_TRAYEMPTY .. CD_PAUSED, or CD_ERROR
  int (*playTrack)(void* drive, int track);         // track counted from 0, from its start; 0 ok
  void (*stopDrive)(void* drive);
  int (*openMixer)();                               // descriptor, or -1
  void (*closeMixer)(int mixer);
  int (*readCdVolume)(int mixer, int* value);       // 0 ok; value holds both channels
  int (*writeCdVolume)(int mixer, int value);       // 0 ok
};

// Replaces the platform; null restores the media library's drive and "/dev/mixer".
void SetCdPlatform(const CdPlatformOps* ops);
const CdPlatformOps* GetCdPlatform();
