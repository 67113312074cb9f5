// CD music on a fake drive and mixer device, with the fake clock.
#include <gtest/gtest.h>

#include <set>
#include <vector>

#include "engine/cd_music.h"
#include "engine/cd_platform.h"
#include "game/game_main.h"
#include "sound_fakes.h"
#include "support/fake_platform.h"

namespace {

using soundfakes::cd;

// Puts one volume into both channel bytes of a mixer value, so Both(65) is 65 + 65 * 256 = 16705,
// or 0x4141.
int Both(int v) { return v | (v << 8); }

// The tests drive the music code by its own calls and by the fake clock, then read what reached
// the drive and mixer from the shared record `cd`. Nothing moves by itself: a fade goes on only
// when a test advances the clock and calls UpdateCdMusic, and a track ends only when a test sets
// cd.status.
class CdMusicTest : public ::testing::Test {
 protected:
  void SetUp() override {
    soundfakes::Reset();
    SetCdPlatform(&soundfakes::kFakeCdOps);
    ResetCdMusic();
  }
  void TearDown() override {
    // Closing comes first, while the fake drive is still installed, so that the close reaches the
    // fake and not whatever SetCdPlatform(nullptr) leaves in force.
    CloseCdAudio();
    ResetCdMusic();
    SetCdPlatform(nullptr);
  }
  // Runs the idle pump's music service until the 1024th-call drive poll.
  void PollDrive() {
    // A full round of 1024 calls meets the poll wherever the call count stood before. The clock
    // stands still meanwhile, so no fade advances here.
    for (int i = 0; i < 1024; ++i) UpdateCdMusic();
  }
  // The low byte is the left channel. -1 means that nothing was written at all, which keeps it
  // apart from a written volume of 0.
  int LastVolume() { return cd.volumeWrites.empty() ? -1 : cd.volumeWrites.back() & 0xff; }
  // Starts a kind and lets any fade finish.
  void StartAndSettle(int kind) {
    StartCdMusic(kind);
    // 600 ms is longer than the half-second fade-out, so the single update below finds the change
    // due and carries it out.
    platform.Advance(600);
    UpdateCdMusic();
  }
  FakePlatform platform;
};

TEST_F(CdMusicTest, OpeningTakesTheFoundDriveAndSavesTheMixerVolume) {
  // An index other than 0 shows that the drive found earlier is the one opened, not simply the
  // first.
  gCdDriveIndex = 2;
  OpenCdAudio();
  EXPECT_EQ(cd.driveOpens, 1);
  EXPECT_EQ(cd.openedIndex, 2);
  EXPECT_TRUE(cd.mixerOpen);
  for (const CdTrack& t : gCdTracks) {
    EXPECT_GE(t.weight, 0);
    EXPECT_LE(t.weight, 1000);
  }
  EXPECT_EQ(LastVolume(), 100) << "music 100, master 100, fade 100, no track";
  // A second open while the drive is open must not reach the drive again.
  OpenCdAudio();
  EXPECT_EQ(cd.driveOpens, 1);
}

TEST_F(CdMusicTest, TrackVolumeScalesTheMusicVolume) {
  OpenCdAudio();
  StartCdMusic(1);
  ASSERT_EQ(cd.plays.size(), 1u);
  EXPECT_EQ(cd.volumeWrites.back(), Both(65)) << "kind 1 tracks play at 65 %, both channels";
  // -1 leaves a volume as it is. The factors multiply and the result is cut to a whole number: 65
  // % of 50 is 32.5, written as 32, and halving once more by the second argument gives 16.25,
  // written as 16.
  SetMusicVolume(50, -1, -1);
  EXPECT_EQ(LastVolume(), 32);
  SetMusicVolume(-1, 50, -1);
  EXPECT_EQ(LastVolume(), 16);
  EXPECT_EQ(soundfakes::settings.cdVolume, 50);
}

TEST_F(CdMusicTest, KindZeroIsTrackTwoAndRepeatsForever) {
  OpenCdAudio();
  StartCdMusic(0);
  EXPECT_EQ(cd.plays, (std::vector<int>{1})) << "entry 2 is the disc's second track";
  EXPECT_EQ(LastVolume(), 88);
  for (int i = 0; i < 3; ++i) {
    // The fake's status stands in for the end of the track; the next poll sees it and starts the
    // track again. One start and three ends make the four plays expected below.
    cd.status = CD_STOPPED;  // the track ended
    PollDrive();
  }
  EXPECT_EQ(cd.plays, (std::vector<int>{1, 1, 1, 1}));
}

TEST_F(CdMusicTest, AskingForTheCurrentKindChangesNothing) {
  OpenCdAudio();
  StartAndSettle(1);
  size_t plays = cd.plays.size();
  size_t writes = cd.volumeWrites.size();
  StartCdMusic(1);
  // -2 also leaves the running music alone, just like the kind that is already playing.
  StartCdMusic(-2);
  platform.Advance(600);
  UpdateCdMusic();
  EXPECT_EQ(cd.plays.size(), plays);
  EXPECT_EQ(cd.volumeWrites.size(), writes);
  EXPECT_EQ(cd.stops, 0);
}

TEST_F(CdMusicTest, AChangeFadesOutOverHalfASecondThenStartsAtFullVolume) {
  OpenCdAudio();
  StartCdMusic(0);
  ASSERT_EQ(LastVolume(), 88);
  platform.Advance(100);
  StartCdMusic(1);
  EXPECT_EQ(LastVolume(), 88) << "fade 100 at the start of the change";
  struct Step {
    u32 advance;
    int volume;  // -1: no fade step yet
  } steps[] = {
      {10, -1},        // 10 ms after the last step: too soon
      {90, 70},        // 400 ms left: fade 80, 88 % of 80
      {150, 44},       // 250 ms left: fade 50
      {14, -1},        // not more than 14 ms
      {1, 41},         // 235 ms left: fade 47
      {225, 1},        // 10 ms left: fade 2
  };
  // The advances add up: 490 ms of the 500 have passed after the last step. The fade is the time
  // left in fifths of a percent per millisecond, so 235 ms give 47, and 88 * 47 / 100 = 41.36 is
  // written as 41. Steps marked -1 compare the number of writes, since an equal volume written
  // again would otherwise go unseen.
  for (const Step& s : steps) {
    size_t writes = cd.volumeWrites.size();
    platform.Advance(s.advance);
    UpdateCdMusic();
    if (s.volume < 0) {
      EXPECT_EQ(cd.volumeWrites.size(), writes) << "after " << s.advance;
    } else {
      EXPECT_EQ(LastVolume(), s.volume) << "after " << s.advance;
    }
    EXPECT_EQ(cd.plays.size(), 1u) << "the old track plays on during the fade";
  }
  platform.Advance(10);
  UpdateCdMusic();
  EXPECT_EQ(cd.stops, 0) << "the change time has come, but the last step was only 10 ms ago";
  // This makes 15 ms since the last step, enough for the next one, which stops the old track and
  // starts the new one in the same update.
  platform.Advance(5);
  UpdateCdMusic();
  EXPECT_EQ(cd.stops, 1);
  ASSERT_EQ(cd.plays.size(), 2u);
  EXPECT_GE(cd.plays[1], 2) << "a kind 1 track";
  EXPECT_EQ(LastVolume(), 65) << "the new track starts at full volume";
  size_t writes = cd.volumeWrites.size();
  platform.Advance(100);
  UpdateCdMusic();
  EXPECT_EQ(cd.volumeWrites.size(), writes) << "the change is over";
}

TEST_F(CdMusicTest, ANamedTrackFadesInAfterTheChange) {
  // Every entry that kind 1 can choose gets a name, so the random choice cannot land on an unnamed
  // track, which would start at full volume as in the test before.
  for (int i = 3; i < CD_TRACK_ENTRIES; ++i) snprintf(gCdTracks[i].name, sizeof gCdTracks[i].name, "ab");
  OpenCdAudio();
  StartCdMusic(0);
  platform.Advance(100);
  StartCdMusic(1);
  // The change was due at 500 ms. The fade-in counts from that moment, not from the late update,
  // so it is already 5 ms old: fade 1, and 65 * 1 / 100 is cut to 0.
  platform.Advance(505);
  UpdateCdMusic();
  ASSERT_EQ(cd.plays.size(), 2u);
  EXPECT_EQ(LastVolume(), 0) << "5 ms into the fade-in: fade 1";
  struct Step {
    u32 advance;
    int volume;
  } steps[] = {{100, 13}, {200, 39}, {194, 64}, {15, 65}};
  // The fade-in also lasts 500 ms. After the first step it is 105 ms old: fade 21, and 65 * 21 /
  // 100 = 13.65 gives 13. At 499 ms the fade is 99 and the volume 64; the last step passes the end
  // and reaches the full 65.
  for (const Step& s : steps) {
    platform.Advance(s.advance);
    UpdateCdMusic();
    EXPECT_EQ(LastVolume(), s.volume) << "after " << s.advance;
  }
  EXPECT_EQ(cd.stops, 1) << "the new track plays on through its fade-in";
  EXPECT_EQ(cd.plays.size(), 2u);
  size_t writes = cd.volumeWrites.size();
  platform.Advance(100);
  UpdateCdMusic();
  EXPECT_EQ(cd.volumeWrites.size(), writes) << "the fade-in is over";
}

TEST_F(CdMusicTest, RandomChoiceNeverRepeatsOneOfTheLastThree) {
  cd.trackCount = 12;  // entries 3..11 are kind 1: nine candidates
  OpenCdAudio();
  StartAndSettle(1);
  std::vector<int> chosen;
  for (int i = 0; i < 300; ++i) {
    int t = PickRandomTrack(1);
    ASSERT_GE(t, 3);
    ASSERT_LE(t, 11);
    chosen.push_back(t);
  }
  std::set<int> seen(chosen.begin(), chosen.end());
  EXPECT_EQ(seen.size(), 9u) << "every candidate comes up";
  // The comparison looks three picks back, so it starts at the fourth. With nine candidates and
  // three barred, six remain for each pick.
  for (size_t i = 3; i < chosen.size(); ++i) {
    EXPECT_NE(chosen[i], chosen[i - 1]);
    EXPECT_NE(chosen[i], chosen[i - 2]);
    EXPECT_NE(chosen[i], chosen[i - 3]);
  }
  // Unlike PickRandomTrack, this returns to the last track chosen of the kind instead of drawing a
  // new one.
  EXPECT_EQ(PickTrackOfKind(1), chosen.back()) << "a kind starts with its most recent track";
}

TEST_F(CdMusicTest, SmallKindsAlternateOrRepeat) {
  struct Case {
    int tracks;
    std::vector<int> expected;  // entries chosen one after another
  } cases[] = {
      {5, {3, 4, 3, 4}},  // two candidates: never the same twice in a row
      {4, {3, 3, 3}},     // one candidate: always it
      {3, {3, 3}},        // none: the index equal to the track count
  };
  for (const Case& c : cases) {
    ResetCdMusic();
    cd = soundfakes::FakeCd();
    cd.trackCount = c.tracks;
    OpenCdAudio();
    // Kind 0 plays entry 2, so no kind 1 track has been played before the first pick. With two
    // candidates that pick may be 3 or 4, which is why the check below accepts either alternation.
    StartAndSettle(0);
    int first = PickRandomTrack(1);
    std::vector<int> got = {first};
    for (size_t i = 1; i < c.expected.size(); ++i) got.push_back(PickRandomTrack(1));
    if (c.tracks == 5 && first == 4) {
      EXPECT_EQ(got, (std::vector<int>{4, 3, 4, 3}));
    } else {
      EXPECT_EQ(got, c.expected) << c.tracks << " tracks";
    }
    CloseCdAudio();
  }
}

TEST_F(CdMusicTest, AKindWithOneTrackPlaysItAgainWhenItEnds) {
  cd.trackCount = 3;  // no kind 1 entry among 0..2: the last track plays
  OpenCdAudio();
  StartCdMusic(1);
  // With no candidate the choice is entry 3, the track count itself, which the drive knows as
  // track 2 counted from 0.
  EXPECT_EQ(cd.plays, (std::vector<int>{2}));
  cd.status = CD_STOPPED;
  PollDrive();
  EXPECT_EQ(cd.plays, (std::vector<int>{2, 2}));
}

TEST_F(CdMusicTest, EndedTracksAreFollowedByAnotherOfTheKind) {
  cd.trackCount = 12;
  OpenCdAudio();
  StartAndSettle(1);
  for (int i = 0; i < 5; ++i) {
    cd.status = CD_STOPPED;
    PollDrive();
  }
  ASSERT_EQ(cd.plays.size(), 6u);
  for (size_t i = 1; i < cd.plays.size(); ++i) {
    EXPECT_GE(cd.plays[i], 2);
    EXPECT_NE(cd.plays[i], cd.plays[i - 1]);
  }
  size_t plays = cd.plays.size();
  PollDrive();
  EXPECT_EQ(cd.plays.size(), plays) << "a playing drive is left alone";
}

TEST_F(CdMusicTest, TwoPausesNeedTwoResumes) {
  OpenCdAudio();
  StartAndSettle(1);
  PauseCdMusic();
  EXPECT_EQ(cd.stops, 1);
  EXPECT_FALSE(IsCdPlaying());
  PauseCdMusic();
  // One resume undoes only one of the two pauses, so the start request and the elapsed time below
  // must not set the drive going.
  ResumeCdMusic();
  StartCdMusic(1);
  platform.Advance(600);
  UpdateCdMusic();
  EXPECT_EQ(cd.plays.size(), 1u) << "still paused";
  ResumeCdMusic();
  EXPECT_EQ(cd.plays.size(), 2u) << "the outermost resume restarts the last kind";
  EXPECT_TRUE(IsCdPlaying());
}

TEST_F(CdMusicTest, ResumeAfterSilenceStaysSilent) {
  OpenCdAudio();
  PauseCdMusic();
  ResumeCdMusic();
  EXPECT_TRUE(cd.plays.empty()) << "nothing played when the pause began";
}

TEST_F(CdMusicTest, VolumeZeroClosesTheDriveAndRestoresTheMixer) {
  // The value is set before opening because opening is when the volume to restore is saved.
  cd.mixerValue = Both(40);
  cd.trackCount = 12;
  OpenCdAudio();
  StartAndSettle(1);
  EXPECT_EQ(LastVolume(), 65);
  SetMusicVolume(0, -1, -1);
  EXPECT_EQ(cd.driveCloses, 1);
  EXPECT_FALSE(cd.driveOpen);
  EXPECT_FALSE(cd.mixerOpen);
  EXPECT_EQ(cd.mixerValue, Both(40)) << "the volume saved at opening is back";
  EXPECT_FALSE(IsCdPlaying());
  UpdateCdMusic();
  // A request made while the drive is closed plays nothing and does not replace the last kind:
  // kind 0 would play track 1 after the volume returns, but the check below demands 2 or more.
  StartCdMusic(0);
  EXPECT_EQ(cd.plays.size(), 1u);

  SetMusicVolume(100, -1, -1);
  EXPECT_EQ(cd.driveOpens, 2);
  ASSERT_EQ(cd.plays.size(), 2u);
  EXPECT_GE(cd.plays.back(), 2) << "a track of the last kind";
  EXPECT_EQ(LastVolume(), 65);
  cd.status = CD_STOPPED;
  PollDrive();
  EXPECT_EQ(cd.plays.size(), 3u) << "the kind goes on after that track";
}

TEST_F(CdMusicTest, WithoutADriveEveryCallIsHarmless) {
  struct Case {
    const char* what;
    bool folder, nocdrom, drive;
  } cases[] = {
      {"no CD folder", false, false, true},
      {"nocdrom", true, true, true},
      {"drive does not open", true, false, false},
  };
  for (const Case& c : cases) {
    ResetCdMusic();
    cd = soundfakes::FakeCd();
    soundfakes::hasCdFolder = c.folder;
    soundfakes::trueKeys.clear();
    if (c.nocdrom) soundfakes::trueKeys.insert("nocdrom");
    cd.drivePresent = c.drive;
    OpenCdAudio();
    // Counted after the first attempt, so that the later calls, including the nonzero volume that
    // reopens a drive closed by volume 0, can be shown to add none.
    int opens = cd.driveOpens;
    EXPECT_LE(opens, 1) << c.what;
    StartCdMusic(1);
    PauseCdMusic();
    ResumeCdMusic();
    StartCdMusic(-2);
    PlayCdTrack(3, 1);
    StopCdTrack();
    PollDrive();
    SetMusicVolume(60, -1, -1);
    OpenCdAudio();
    EXPECT_TRUE(cd.plays.empty()) << c.what;
    EXPECT_FALSE(IsCdPlaying()) << c.what;
    EXPECT_EQ(cd.driveOpens, opens) << c.what << ": the attempt is not repeated";
    CloseCdAudio();
  }
}

TEST_F(CdMusicTest, WithoutTheMixerDeviceReadsAreZeroAndWritesNothing) {
  cd.mixerPresent = false;
  EXPECT_EQ(GetCdVolume(), 0);
  SetCdVolume(70);
  OpenCdAudio();
  StartCdMusic(1);
  EXPECT_EQ(cd.plays.size(), 1u) << "music plays without the mixer";
  CloseCdAudio();
  EXPECT_TRUE(cd.volumeWrites.empty());
  EXPECT_GE(cd.mixerOpens, 4) << "the open is tried again at every volume call";
}

TEST_F(CdMusicTest, MixerReadsTheLeftChannel) {
  // The two channels differ on purpose: 0x21 is the left one in the low byte, and 0x4A must not
  // show in the reading.
  cd.mixerValue = 0x4A21;
  EXPECT_EQ(GetCdVolume(), 0x21);
  SetCdVolume(30);
  EXPECT_EQ(cd.mixerValue, Both(30));
  CloseMixer();
  EXPECT_EQ(cd.mixerValue, Both(0x21)) << "closing puts back the value found at opening";
}

TEST_F(CdMusicTest, ADiscWithFewerThanTwoTracksPlaysNothing) {
  cd.trackCount = 1;
  OpenCdAudio();
  StartCdMusic(1);
  PlayCdTrack(1, 1);
  PollDrive();
  EXPECT_TRUE(cd.plays.empty());
  // Enough tracks now, so only the empty tray can keep the music from starting.
  cd.trackCount = 4;
  cd.status = CD_TRAYEMPTY;
  StartCdMusic(1);
  EXPECT_TRUE(cd.plays.empty()) << "no disc in the drive counts as no tracks";
}

TEST_F(CdMusicTest, MusicSettingZeroKeepsTheDriveClosed) {
  soundfakes::settings.cdVolume = 0;
  OpenCdAudio();
  EXPECT_EQ(cd.driveOpens, 0);
  // Raising the volume from 0 opens the drive by itself. No track has been started, so no track
  // volume scales the 40.
  SetMusicVolume(40, -1, -1);
  EXPECT_EQ(cd.driveOpens, 1);
  EXPECT_EQ(LastVolume(), 40);
}

}  // namespace
