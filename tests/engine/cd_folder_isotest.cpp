// CD music through the media library's own drive, backed by a folder of MP3
// tracks (the SDL 1.2 compatibility library's SDL12COMPAT_FAKE_CDROM_PATH).
#include <gtest/gtest.h>

#include <SDL.h>

#include <cstdlib>
#include <string>

#include "engine/cd_music.h"
#include "engine/cd_platform.h"
#include "sound_fakes.h"
#include "support/fake_platform.h"
#include "support/temp_dir.h"

namespace {

// The media library's drive calls, with the mixer device left to the fake so
// that no real mixer is touched.
const CdPlatformOps* gRealDrive = nullptr;
void* gOpenedDrive = nullptr;
void* OpenRealDrive(int drive) {
  gOpenedDrive = gRealDrive->openDrive(drive);
  return gOpenedDrive;
}
CdPlatformOps gFolderOps;

TEST(CdFolderTest, PlaysATrackFromAFolderBackedDrive) {
  TempDir disc;
  for (int track = 1; track <= 3; ++track) {
    std::string path = disc.Join("track0" + std::to_string(track) + ".mp3");
    std::string command = "sox -q -n -r 44100 -c 2 '" + path + "' synth 3 sine " + std::to_string(200 * track);
    ASSERT_EQ(system(command.c_str()), 0) << "sox with MP3 support is needed: " << command;
  }
  setenv("SDL12COMPAT_FAKE_CDROM_PATH", disc.path().c_str(), 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  ASSERT_EQ(SDL_Init(SDL_INIT_CDROM), 0) << SDL_GetError();
  ASSERT_GE(SDL_CDNumDrives(), 1);
  EXPECT_EQ(std::string(SDL_CDName(0)), disc.path()) << "the folder is the drive's name";

  soundfakes::Reset();
  FakePlatform platform;
  gRealDrive = GetCdPlatform();
  gFolderOps = soundfakes::kFakeCdOps;
  gFolderOps.openDrive = OpenRealDrive;
  gFolderOps.closeDrive = gRealDrive->closeDrive;
  gFolderOps.driveStatus = gRealDrive->driveStatus;
  gFolderOps.playTrack = gRealDrive->playTrack;
  gFolderOps.stopDrive = gRealDrive->stopDrive;
  SetCdPlatform(&gFolderOps);
  ResetCdMusic();

  OpenCdAudio();
  ASSERT_NE(gOpenedDrive, nullptr);
  StartCdMusic(0);
  EXPECT_TRUE(IsCdPlaying());
  SDL_CD* drive = static_cast<SDL_CD*>(gOpenedDrive);
  EXPECT_EQ(SDL_CDStatus(drive), CD_PLAYING);
  EXPECT_EQ(drive->numtracks, 3);
  EXPECT_EQ(drive->cur_track, 1) << "the setup music is the disc's second track";
  StopCdTrack();
  EXPECT_EQ(SDL_CDStatus(drive), CD_STOPPED);

  CloseCdAudio();
  SetCdPlatform(nullptr);
  ResetCdMusic();
  SDL_Quit();
}

}  // namespace
