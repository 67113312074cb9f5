// The game thread starts, stops and changes voices while another thread runs
// the audio callback, as the media library's audio thread would. Built with
// ThreadSanitizer: any unordered access between the two threads fails it.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <random>
#include <thread>
#include <vector>

#include "engine/sound.h"
#include "sound_fakes.h"
#include "support/fake_platform.h"

namespace {

using soundfakes::audio;
using soundfakes::Desc16;

TEST(SoundStressTest, GameThreadAgainstTheAudioCallback) {
  soundfakes::Reset();
  FakePlatform platform;
  SetSoundDevice(&soundfakes::kFakeAudioOps);
  const char* names[] = {"a.raw", "b.raw", "c.raw", "d.raw"};
  const int lengths[] = {40, 300, 7, 1200};
  for (int i = 0; i < 4; ++i) {
    soundfakes::AddItem(names[i], soundfakes::Samples16(std::vector<i16>(static_cast<size_t>(lengths[i]), 20000)));
  }
  OpenSound();
  ASSERT_TRUE(audio.open);

  std::atomic<bool> stop{false};
  std::atomic<long> mixed{0};
  std::thread audioThread([&] {
    std::vector<i16> buffer(SOUND_OUTPUT_SAMPLES);
    while (!stop.load()) {
      {
        std::lock_guard<std::mutex> hold(audio.lock);  // the callback runs under the audio lock
        if (audio.open && !audio.paused) {
          MixSound(nullptr, reinterpret_cast<Uint8*>(buffer.data()), static_cast<int>(buffer.size() * 2));
          mixed.fetch_add(1);
        }
      }
      // A short sleep, not a yield: a yielding thread that takes the lock
      // straight back can starve the game thread for minutes.
      std::this_thread::sleep_for(std::chrono::microseconds(50));
    }
  });

  std::mt19937 random(7);
  std::vector<int> ids;
  for (int step = 0; step < 12000; ++step) {
    SoundDesc d = Desc16(names[random() % 4]);
    switch (random() % 8) {
      case 0:
      case 1:
      case 2: {
        u32 start = random() % 4 == 0 ? platform.now + random() % 50 : 0;
        int id = PlaySound(&d, static_cast<int>(random() % 3 == 0), static_cast<int>(random() % 101), -1, start);
        if (id > 0) ids.push_back(id);
        break;
      }
      case 3:
      case 4:
        if (!ids.empty()) {
          size_t k = random() % ids.size();
          StopVoice(ids[k]);
          ids.erase(ids.begin() + static_cast<long>(k));
        }
        break;
      case 5:
        if (!ids.empty()) SetVoiceVolume(ids[random() % ids.size()], static_cast<int>(random() % 101));
        break;
      case 6:
        StopSound(&d);
        break;
      default:
        if (random() % 500 == 0) SetEffectsVolume(static_cast<int>(random() % 3) * 50);
        platform.Advance(1);
        break;
    }
  }
  // On a loaded machine the audio thread may not have run yet: wait for its first mix.
  while (mixed.load() == 0) std::this_thread::yield();
  stop.store(true);
  audioThread.join();
  EXPECT_GT(mixed.load(), 0);
  CloseSound();
  SoundMixerStats stats = GetSoundMixerStats();
  EXPECT_EQ(stats.samples + stats.voices + stats.slotsInUse, 0);
  SetSoundDevice(nullptr);
}

}  // namespace
