// The sound mixer, mixed through the real MixSound into a buffer, with sounds
// from fake packs and an audio device that runs no thread.
#include <gtest/gtest.h>

#include <cmath>
#include <vector>

#include "engine/data_pack.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "sound_fakes.h"
#include "support/fake_platform.h"

namespace {

using soundfakes::audio;
using soundfakes::Desc16;

// Each test begins with the fake device open, no items and both volumes at 100. Nothing mixes in
// the background, so the mixer's position moves only when a test calls Mix, and results are exact
// to the sample.
class SoundTest : public ::testing::Test {
 protected:
  void SetUp() override {
    soundfakes::Reset();
    // Has to come before OpenSound, which would otherwise not reach the fake device.
    SetSoundDevice(&soundfakes::kFakeAudioOps);
    OpenSound();
  }
  void TearDown() override {
    // Closed while the fake device is still set, so that the close goes to the device that was
    // opened.
    CloseSound();
    SetSoundDevice(nullptr);
  }
  // n output samples from the mixer.
  std::vector<i16> Mix(int n) {
    // The odd fill value makes any sample the mixer leaves unwritten show up, even where silence
    // is expected.
    std::vector<i16> out(static_cast<size_t>(n), 12345);
    // The callback takes its length in bytes, two for each sample.
    MixSound(nullptr, reinterpret_cast<Uint8*>(out.data()), n * 2);
    return out;
  }
  // A 16-bit sound of `count` equal samples.
  SoundDesc Constant(const char* name, i16 value, int count) {
    soundfakes::AddItem(name, soundfakes::Samples16(std::vector<i16>(static_cast<size_t>(count), value)));
    return Desc16(name);
  }
  FakePlatform platform;
};

TEST_F(SoundTest, OpensTheDeviceInTheOutputFormatUnpaused) {
  EXPECT_EQ(audio.opens, 1);
  EXPECT_TRUE(audio.open);
  // The fake device comes up paused, so this holds only if OpenSound unpaused it after opening.
  EXPECT_FALSE(audio.paused);
  EXPECT_EQ(audio.opened.freq, 11025);
  EXPECT_EQ(audio.opened.format, AUDIO_S16SYS);
  EXPECT_EQ(audio.opened.channels, 1);
  EXPECT_EQ(audio.opened.samples, 512);
  EXPECT_EQ(audio.opened.callback, &MixSound);
  OpenSound();
  EXPECT_EQ(audio.opens, 1) << "an open device is not opened again";
}

TEST_F(SoundTest, VolumeFactorFromPercentAndEffectsVolume) {
  struct Case {
    // The factor is 128 x percent x effects / 10000, rounded down once at the end: 33% at 75 is
    // 31.68, so 31. Rounding the combined percentage first would give 24% and then 30.
    int percent, effects, factor;
  } cases[] = {{100, 100, 128}, {50, 50, 32}, {70, 100, 89}, {100, 50, 64}, {33, 75, 31}, {0, 100, 0}};
  SoundDesc tone = Constant("tone.raw", 10000, 50);
  SoundDesc dip = Constant("dip.raw", -10000, 50);
  for (const Case& c : cases) {
    SetEffectsVolume(c.effects);
    int a = PlaySound(&tone, 0, c.percent, -1, 0);
    ASSERT_GT(a, 0);
    EXPECT_EQ(Mix(1)[0], 10000 * c.factor / 128) << c.percent << "% at effects " << c.effects;
    // Each voice is stopped before the next starts, so that every Mix hears one voice alone.
    StopVoice(a);
    int b = PlaySound(&dip, 0, c.percent, -1, 0);
    EXPECT_EQ(Mix(1)[0], -10000 * c.factor / 128) << "negative samples truncate toward zero";
    StopVoice(b);
  }
}

TEST_F(SoundTest, EachVoiceIsScaledBeforeTheSum) {
  SoundDesc small = Constant("small.raw", 3, 10);
  PlaySound(&small, 0, 50, -1, 0);
  PlaySound(&small, 0, 50, -1, 0);
  // 3 x 64 / 128 is 1 for each voice; dividing the sum would give 3.
  EXPECT_EQ(Mix(1)[0], 2);
}

TEST_F(SoundTest, SixteenLoudVoicesClipAndASeventeenthIsSilent) {
  SoundDesc loud = Constant("loud.raw", 32767, 100);
  SoundDesc low = Constant("low.raw", -32768, 100);
  for (int i = 0; i < 16; ++i) ASSERT_GT(PlaySound(&loud, 0, 100, -1, 0), 0);
  // The sum is 16 x 32767 = 524272, far outside 16 bits, so it has to be clamped and not wrapped.
  EXPECT_EQ(Mix(4), std::vector<i16>(4, 32767));
  int extra = PlaySound(&low, 0, 100, -1, 0);
  EXPECT_GT(extra, 0) << "the id is returned although no slot is free";
  EXPECT_EQ(Mix(1)[0], 32767) << "the seventeenth voice is not mixed";
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 16);
  EXPECT_EQ(GetSoundMixerStats().samples, 2);
  int locksBefore = audio.locks;
  StopVoice(extra);
  EXPECT_EQ(audio.locks, locksBefore) << "a voice outside the mixer is freed without the lock";
  EXPECT_EQ(GetSoundMixerStats().samples, 1) << "stopping it by id freed it and its sample";

  // The loud voices have played only 5 of their 100 samples. Closing frees them, which empties all
  // sixteen slots for the clipping test at the negative end.
  CloseSound();
  OpenSound();
  for (int i = 0; i < 16; ++i) PlaySound(&low, 0, 100, -1, 0);
  EXPECT_EQ(Mix(1)[0], -32768);
}

TEST_F(SoundTest, ASeventeenthVoiceIsReusedOnceIdle) {
  SoundDesc loud = Constant("loud.raw", 1000, 2);
  // Nothing is mixed in this test, so the first sixteen voices keep their slots and only the last
  // one is idle.
  for (int i = 0; i < 17; ++i) PlaySound(&loud, 0, 100, -1, 0);
  EXPECT_EQ(GetSoundMixerStats().voices, 17);
  // The voice that got no slot was never in the mixer: the next play reuses it.
  PlaySound(&loud, 0, 100, -1, 0);
  EXPECT_EQ(GetSoundMixerStats().voices, 17);
}

TEST_F(SoundTest, DelayedStartBeginsWithSilenceInABufferOfItsOwn) {
  SoundDesc tone = Constant("tone.raw", 4000, 20);
  // This looping voice already has a buffer of the same sound, so the delayed play below had one
  // it could have shared. Its leading silence is part of its own buffer, which is why the item is
  // read a second time.
  PlaySound(&tone, 1, 100, -1, 0);
  int later = PlaySound(&tone, 0, 100, -1, platform.now + 300);
  ASSERT_GT(later, 0);
  SoundMixerStats stats = GetSoundMixerStats();
  EXPECT_EQ(stats.voices, 2);
  EXPECT_EQ(stats.buffers, 2) << "a delayed voice never shares";
  EXPECT_EQ(soundfakes::reads, 2);
  StopSound(&tone);
  // 300 ms at 11025 Hz, 16-bit: 6615 bytes, rounded down to 6614 = 3307 samples.
  PlaySound(&tone, 0, 100, -1, platform.now + 300);
  std::vector<i16> out = Mix(3307 + 20 + 5);
  for (int i = 0; i < 3307; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 0) << "sample " << i;
  for (int i = 3307; i < 3307 + 20; ++i) ASSERT_EQ(out[static_cast<size_t>(i)], 4000) << "sample " << i;
  EXPECT_EQ(out[3327], 0) << "the voice left the mixer at its end";
}

TEST_F(SoundTest, AStartTimeAlreadyPastIsNow) {
  SoundDesc tone = Constant("tone.raw", 4000, 20);
  PlaySound(&tone, 0, 100, -1, platform.now - 50);
  EXPECT_EQ(Mix(1)[0], 4000);
  // The first voice is still playing here, so a single buffer shows that neither play was treated
  // as delayed.
  PlaySound(&tone, 0, 100, -1, platform.now);
  EXPECT_EQ(GetSoundMixerStats().buffers, 1) << "a start time of now is no delay, so the buffer is shared";
}

TEST_F(SoundTest, OverlappingPlaysShareOneBufferAndIdleVoicesAreReused) {
  std::vector<i16> wave = {100, -200, 300, -400, 500, -600};
  soundfakes::AddItem("wave.raw", soundfakes::Samples16(wave));
  SoundDesc d = Desc16("wave.raw");
  int first = PlaySound(&d, 0, 100, -1, 0);
  // Leaves the first voice two samples in, so the overlap below adds samples 3 to 6 of one voice
  // to samples 1 to 4 of the other.
  std::vector<i16> one = Mix(2);
  int second = PlaySound(&d, 0, 100, -1, 0);
  EXPECT_EQ(one, (std::vector<i16>{100, -200}));
  // Second voice starts at the beginning while the first is two samples in.
  EXPECT_EQ(Mix(4), (std::vector<i16>{300 + 100, -400 - 200, 500 + 300, -600 - 400}));
  SoundMixerStats stats = GetSoundMixerStats();
  EXPECT_EQ(stats.voices, 2);
  EXPECT_EQ(stats.buffers, 1);
  EXPECT_EQ(soundfakes::reads, 1) << "the item is read and converted once";
  // The first voice has just ended and the second has two samples left, so this runs both out and
  // leaves two idle voices.
  Mix(10);
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 0);
  int third = PlaySound(&d, 0, 100, -1, 0);
  EXPECT_GT(third, second);
  EXPECT_GT(second, first);
  EXPECT_EQ(GetSoundMixerStats().voices, 2) << "an idle voice was reused";
  EXPECT_EQ(soundfakes::reads, 1);
  EXPECT_EQ(Mix(3), (std::vector<i16>{100, -200, 300}));
  // An idle voice is freed as well: the count falls from two to one while the third play goes on.
  StopVoice(first);
  SetVoiceVolume(first, 50);  // ids of ended voices do nothing
  EXPECT_EQ(GetSoundMixerStats().voices, 1);
}

TEST_F(SoundTest, LoopingVoicesWrapAndStayInTheMixer) {
  soundfakes::AddItem("loop.raw", soundfakes::Samples16({1, 2, 3}));
  SoundDesc d = Desc16("loop.raw");
  int id = PlaySound(&d, 1, 100, -1, 0);
  EXPECT_EQ(Mix(7), (std::vector<i16>{1, 2, 3, 1, 2, 3, 1}));
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 1);
  SetVoiceVolume(id, 0);
  EXPECT_EQ(Mix(2), (std::vector<i16>{0, 0}));
  SetVoiceRate(id, 22050);
  // Read after the volume and rate calls, so that only the lock taken by StopVoice is counted.
  int locksBefore = audio.locks;
  StopVoice(id);
  EXPECT_EQ(audio.locks, locksBefore + 1) << "a voice in the mixer is taken out under the lock";
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 0);
  EXPECT_EQ(GetSoundMixerStats().samples, 0);
}

TEST_F(SoundTest, ClockSoundIsConvertedFrom8Bit22050Hz) {
  const SoundDesc* clock = GetSoundTableRow(5);
  ASSERT_NE(clock, nullptr);
  ASSERT_STREQ(clock->name, "clock82m.raw");
  // 0.2 s of a 1 kHz tone, unsigned 8-bit.
  const int bytes = 4410;
  std::string raw;
  // Unsigned 8-bit audio rests at 128, so an amplitude of 100 stays within 28 to 228.
  for (int i = 0; i < bytes; ++i) raw.push_back(static_cast<char>(128 + lround(100 * sin(2 * M_PI * 1000 * i / 22050.0))));
  soundfakes::AddItem("clock82m.raw", raw);
  ASSERT_GT(PlaySound(clock, 0, 100, -1, 0), 0);
  // Asks for 4410 samples where about 2205 are expected, which leaves a silent tail to find the
  // end by.
  std::vector<i16> out = Mix(bytes);
  // The voice ended where the output fell silent.
  int length = 0;
  // Searches from the end because the tone itself may pass through zero. Its last sample may be
  // zero too, hence the tolerance of 2 in the length.
  for (int i = bytes - 1; i >= 0; --i) {
    if (out[static_cast<size_t>(i)] != 0) {
      length = i + 1;
      break;
    }
  }
  EXPECT_NEAR(length, bytes / 2, 2) << "half as many samples as bytes";
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 0);
  // 1 kHz for 0.2 s is 200 periods with two sign changes each, so about 400. A sound played at the
  // wrong rate would miss that count or the length above.
  int crossings = 0;
  for (int i = 1; i < bytes / 2; ++i) {
    if ((out[static_cast<size_t>(i - 1)] < 0) != (out[static_cast<size_t>(i)] < 0)) ++crossings;
  }
  EXPECT_NEAR(crossings, 400, 4) << "1 kHz for 0.2 s keeps its pitch";
  i16 peak = 0;
  for (int i = 0; i < bytes / 2; ++i) peak = std::max<i16>(peak, out[static_cast<size_t>(i)]);
  EXPECT_NEAR(peak, 100 * 256, 1500) << "8-bit samples become 16-bit";
}

TEST_F(SoundTest, NosoundOrVolumeZeroStartsNothing) {
  SoundDesc tone = Constant("tone.raw", 4000, 20);
  struct Case {
    bool nosound;
    int effects;
  } cases[] = {{true, 100}, {false, 0}};
  for (const Case& c : cases) {
    // SetUp has already opened the sound, and an open device is not opened again, so it is closed
    // before each case.
    CloseSound();
    if (c.nosound) soundfakes::trueKeys.insert("nosound");
    soundfakes::settings.effectsVolume = c.effects;
    int opens = audio.opens;
    OpenSound();
    EXPECT_EQ(audio.opens, opens) << "no device is opened";
    EXPECT_EQ(PlaySound(&tone, 0, 100, -1, 0), -1);
    EXPECT_EQ(PlaySound(&tone, 1, 100, -1, 0), -1);
    SoundMixerStats stats = GetSoundMixerStats();
    EXPECT_EQ(stats.samples + stats.voices + stats.slotsInUse, 0) << "nothing was allocated";
    EXPECT_EQ(soundfakes::reads, 0);
    // Cleared so that the second case is refused for its volume alone.
    soundfakes::trueKeys.clear();
  }
}

TEST_F(SoundTest, QuietCountRefusesOnlyOneShotSounds) {
  SoundDesc tone = Constant("tone.raw", 4000, 20);
  ++gQuietCount;
  EXPECT_EQ(PlaySound(&tone, 0, 100, -1, 0), -1);
  EXPECT_GT(PlaySound(&tone, 1, 100, -1, 0), 0);
  --gQuietCount;
  EXPECT_GT(PlaySound(&tone, 0, 100, -1, 0), 0);
}

TEST_F(SoundTest, SoundsWithoutSamplesNeverEnterTheMixer) {
  soundfakes::AddItem("empty.raw", "");
  soundfakes::AddItem("crumb.raw", "x");  // half a 16-bit sample
  for (const char* name : {"empty.raw", "crumb.raw"}) {
    SoundDesc d = Desc16(name);
    // Played as loops, the harder case: wrapping to the start of a sound with no samples would
    // never yield one.
    EXPECT_EQ(PlaySound(&d, 1, 100, -1, 0), -1) << name;
    SoundMixerStats stats = GetSoundMixerStats();
    EXPECT_EQ(stats.samples + stats.voices + stats.slotsInUse, 0) << name;
    EXPECT_EQ(Mix(3), (std::vector<i16>{0, 0, 0}));
  }
  SoundDesc none = {};
  EXPECT_EQ(PlaySound(&none, 0, 100, -1, 0), -1) << "an empty row of a sound table plays nothing";
  EXPECT_EQ(GetSoundTableRow(0), nullptr);
  EXPECT_EQ(GetSoundTableRow(114), nullptr);
  EXPECT_EQ(GetSoundTableRow(125), nullptr);
}

TEST_F(SoundTest, StopSoundEndsEveryVoiceOfThatNameOnly) {
  SoundDesc a = Constant("a.raw", 100, 50);
  SoundDesc b = Constant("b.raw", 7, 50);
  PlaySound(&a, 1, 100, -1, 0);
  PlaySound(&a, 0, 100, -1, 0);
  // This voice has a buffer of its own, so StopSound has to find it by name and not by a shared
  // buffer.
  PlaySound(&a, 0, 100, -1, platform.now + 100);
  PlaySound(&b, 1, 100, -1, 0);
  StopSound(&a);
  EXPECT_EQ(Mix(1)[0], 7);
  // The delayed voice would still be silent in the mix above, so it is this count that shows it is
  // gone.
  EXPECT_EQ(GetSoundMixerStats().samples, 1);
  StopSound(&a);  // nothing left of it
  EXPECT_EQ(GetSoundMixerStats().voices, 1);
}

TEST_F(SoundTest, EffectsVolumeZeroFreesEverythingAndReopensEmpty) {
  SoundDesc tone = Constant("tone.raw", 1000, 50);
  PlaySound(&tone, 1, 100, -1, 0);
  SetEffectsVolume(50);
  EXPECT_EQ(Mix(1)[0], 500) << "playing voices follow the effects volume";
  // Zero does more than mute: the setting is stored, the device closed and every voice and sample
  // freed. Raising the volume again opens the device but does not bring the loop back.
  SetEffectsVolume(0);
  EXPECT_EQ(soundfakes::settings.effectsVolume, 0);
  EXPECT_FALSE(audio.open);
  SoundMixerStats stats = GetSoundMixerStats();
  EXPECT_EQ(stats.samples + stats.voices + stats.slotsInUse, 0);
  EXPECT_EQ(PlaySound(&tone, 1, 100, -1, 0), -1);
  SetEffectsVolume(80);
  EXPECT_TRUE(audio.open);
  EXPECT_EQ(GetSoundMixerStats().samples, 0);
  EXPECT_GT(PlaySound(&tone, 1, 100, -1, 0), 0);
  // 80% of 128 is 102.4, cut to 102, so the sample comes out as 796.
  EXPECT_EQ(Mix(1)[0], 1000 * 102 / 128);
}

TEST_F(SoundTest, OpenFailureWarnsOnceAndStaysClosed) {
  CloseSound();
  audio.failOpen = true;
  testing::internal::CaptureStderr();
  OpenSound();
  OpenSound();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_EQ(err, "Warning: Unable to open audio: no device here\n");
  // One open from SetUp and two failed ones: each OpenSound tries the device again, though only
  // the first failure prints the warning.
  EXPECT_EQ(audio.opens, 3);
  SoundDesc tone = Constant("tone.raw", 1000, 50);
  EXPECT_EQ(PlaySound(&tone, 0, 100, -1, 0), -1);
}

TEST_F(SoundTest, ItemsUnderTheAlternateHashAreFoundAndReadOnce) {
  soundfakes::AddItem("alt.raw", soundfakes::Samples16({9, 9, 9}), true);
  SoundDesc d = Desc16("alt.raw");
  EXPECT_GT(PlaySound(&d, 0, 100, -1, 0), 0);
  // Both the seek and the size request record a miss, so an empty list means neither was tried
  // with the primary hash.
  EXPECT_TRUE(soundfakes::missing.empty());
  EXPECT_EQ(Mix(1)[0], 9);
  PlaySound(&d, 0, 100, -1, 0);
  EXPECT_EQ(GetSoundMixerStats().samples, 1);
  EXPECT_EQ(soundfakes::reads, 1);
  EXPECT_EQ(soundfakes::pushes, soundfakes::pops) << "the pack cursor is restored";
  EXPECT_EQ(soundfakes::pushes, 1);
}

TEST_F(SoundTest, AMissingSoundAsksForItsSizeWhichIsFatal) {
  SoundDesc d = Desc16("gone.raw");
  PlaySound(&d, 0, 100, -1, 0);
  // Exactly one miss: testing whether a hash exists records nothing, so the primary hash leaves no
  // trace and the alternate one is what the size is asked for.
  ASSERT_EQ(soundfakes::missing.size(), 1u);
  EXPECT_EQ(soundfakes::missing[0], PackNameHashAlt("gone.raw"));
}

TEST_F(SoundTest, TheSoundTableRows) {
  EXPECT_STREQ(gSoundTable[1].name, "buttu61m.raw");
  EXPECT_STREQ(gSoundTable[11].name, "jungL61m.raw");
  EXPECT_STREQ(gSoundTable[113].name, "CMBKG61m.raw");
  EXPECT_STREQ(gSoundTable[124].name, "flyby61m.raw");
  int chugs = 0;
  for (int row = 1; row < SOUND_TABLE_ROWS; ++row) {
    const SoundDesc& d = gSoundTable[row];
    // Row 114 is a gap inside the table, for which GetSoundTableRow returns null.
    if (row == 114) continue;
    EXPECT_EQ(d.channels, 1) << row;
    EXPECT_EQ(d.bits, row == 5 ? 8 : 16) << row;
    EXPECT_EQ(static_cast<u16>(d.rate), row == 5 ? 22050 : 11025) << row;
    chugs += d.flag;
    EXPECT_EQ(d.flag, (row >= 19 && row <= 24) ? 1 : 0) << row;
    // Names have at most 12 characters; "buttu61m.raw" uses all of them, with the terminator at
    // index 12.
    EXPECT_EQ(d.name[12], '\0') << row;
  }
  EXPECT_EQ(chugs, 6);
}

}  // namespace
