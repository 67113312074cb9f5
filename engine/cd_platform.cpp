/*
 * Implements the CD calls with SDL's CD functions and OSS mixer ioctls, and keeps the table of
 * calls in use behind a pointer that can be swapped.
 */
#include "engine/cd_platform.h"

#include <fcntl.h>
#include <linux/soundcard.h>
#include <sys/ioctl.h>
#include <unistd.h>

#include <SDL.h>

namespace {

void* SdlOpenDrive(int drive) { return SDL_CDOpen(drive); }

void SdlCloseDrive(void* drive) { SDL_CDClose(static_cast<SDL_CD*>(drive)); }

int SdlDriveStatus(void* drive, int* trackCount) {
  SDL_CD* cd = static_cast<SDL_CD*>(drive);
  // SDL_CDStatus refreshes the SDL_CD structure, so it has to run before numtracks is read.
  int status = SDL_CDStatus(cd);
  *trackCount = cd->numtracks;
  return status;
}

int SdlPlayTrack(void* drive, int track) {
  // Entry 0 of the track table arrives here as -1.
  if (track < 0) return -1;
  // One track and no extra frames, starting at frame 0, plays exactly that track and then stops.
  return SDL_CDPlayTracks(static_cast<SDL_CD*>(drive), track, 0, 1, 0);
}

void SdlStopDrive(void* drive) { SDL_CDStop(static_cast<SDL_CD*>(drive)); }

int OssOpenMixer() { return open("/dev/mixer", O_RDWR | O_CLOEXEC); }

void OssCloseMixer(int mixer) { close(mixer); }

int OssReadCdVolume(int mixer, int* value) { return ioctl(mixer, SOUND_MIXER_READ_CD, value) < 0 ? -1 : 0; }

int OssWriteCdVolume(int mixer, int value) { return ioctl(mixer, SOUND_MIXER_WRITE_CD, &value) < 0 ? -1 : 0; }

const CdPlatformOps kSdlCdPlatform = {SdlOpenDrive, SdlCloseDrive, SdlDriveStatus, SdlPlayTrack,    SdlStopDrive,
                                      OssOpenMixer, OssCloseMixer, OssReadCdVolume, OssWriteCdVolume};
const CdPlatformOps* gCdPlatform = &kSdlCdPlatform;

}  // namespace

void SetCdPlatform(const CdPlatformOps* ops) { gCdPlatform = ops ? ops : &kSdlCdPlatform; }

const CdPlatformOps* GetCdPlatform() { return gCdPlatform; }
