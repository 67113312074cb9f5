// Sounds read from a real data pack, written with the game's pack writer,
// started with PlaySound and mixed by the real mixer and the media library's
// conversion. Only the audio device is replaced: its callback is called here.
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_core.h"
#include "engine/sound.h"
#include "support/temp_dir.h"
#include "support/test_packs.h"

namespace {

int DeviceOpen(SDL_AudioSpec* desired) {
  // The mixer asks for exactly its own format; the device takes it.
  return desired->freq == SOUND_OUTPUT_RATE && desired->format == AUDIO_S16SYS && desired->channels == 1 ? 0 : -1;
}
void DeviceClose() {}
void DeviceLock() {}
void DeviceUnlock() {}
void DevicePause(int) {}
const char* DeviceError() { return "test device"; }
const SoundDeviceOps kDevice = {DeviceOpen, DeviceClose, DeviceLock, DeviceUnlock, DevicePause, DeviceError};

std::vector<u8> Le16(const std::vector<i16>& samples) {
  std::vector<u8> bytes;
  for (i16 s : samples) {
    bytes.push_back(static_cast<u8>(s & 0xFF));
    bytes.push_back(static_cast<u8>((static_cast<u16>(s) >> 8) & 0xFF));
  }
  return bytes;
}

// Mixes `count` output samples, as the audio thread would.
std::vector<i16> Mix(size_t count) {
  std::vector<i16> out(count, 0x5555);
  MixSound(nullptr, reinterpret_cast<Uint8*>(out.data()), static_cast<int>(count * 2));
  return out;
}

class SoundFromPackTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ResetDisplaySettings();
    gDisplaySettings->effectsVolume = 100;
    SetSoundDevice(&kDevice);
  }
  void TearDown() override {
    CloseSound();
    SetSoundDevice(nullptr);
    CloseDataPacks();
    free(gDisplaySettings);
    gDisplaySettings = nullptr;
  }
  TempDir folder;
};

TEST_F(SoundFromPackTest, ASixteenBitSoundPlaysSampleForSample) {
  std::vector<i16> samples;
  for (int i = 0; i < 700; ++i) samples.push_back(static_cast<i16>((i % 2 ? -1 : 1) * (i * 40 + 7)));
  ASSERT_TRUE(OpenTestPack(folder, "sound.pk2", {{"laytr61m.raw", Le16(samples)}}));
  OpenSound();
  SoundDesc desc = {"laytr61m.raw", 1, 16, 11025, 0};
  int id = PlaySound(&desc, 0, 100, 0, 0);
  ASSERT_GT(id, 0);
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 1);
  std::vector<i16> out = Mix(samples.size() + 20);
  // At full volume the output is the item itself, then silence once the voice ended.
  EXPECT_EQ(std::vector<i16>(out.begin(), out.begin() + static_cast<long>(samples.size())), samples);
  EXPECT_EQ(std::vector<i16>(out.begin() + static_cast<long>(samples.size()), out.end()), std::vector<i16>(20, 0));
  EXPECT_EQ(GetSoundMixerStats().slotsInUse, 0);
  // A second play reuses the idle voice and its converted samples.
  EXPECT_GT(PlaySound(&desc, 0, 50, 0, 0), id);
  out = Mix(3);
  EXPECT_EQ(out, (std::vector<i16>{3, -23, 43}));  // half of 7, -47, 87, rounded toward zero
  EXPECT_EQ(GetSoundMixerStats().buffers, 1);
}

TEST_F(SoundFromPackTest, AnEightBitSoundAtTwiceTheRateGivesHalfAsManySamples) {
  // 800 unsigned 8-bit bytes of one level (+64 of 128) at 22050 Hz: 400
  // output samples at 11025 Hz, at the level as 16 bits.
  ASSERT_TRUE(OpenTestPack(folder, "sound.pk2", {{"clock82m.raw", std::vector<u8>(800, 0xC0)}}));
  OpenSound();
  SoundDesc desc = {"clock82m.raw", 1, 8, 22050, 0};
  ASSERT_GT(PlaySound(&desc, 0, 100, 0, 0), 0);
  std::vector<i16> out = Mix(1000);
  size_t sounding = 0;
  while (sounding < out.size() && out[sounding] != 0) ++sounding;
  EXPECT_EQ(sounding, 400u);
  // The media library's resampler filters: the level holds within 1 % away from the ends.
  for (size_t i = 20; i < 380; ++i) ASSERT_NEAR(out[i], 64 << 8, 164) << "sample " << i;
  for (size_t i = sounding; i < out.size(); ++i) ASSERT_EQ(out[i], 0) << "sample " << i;
}

}  // namespace
