// The reader and an audio thread moving a long stream through the ring at
// once: every byte arrives, in order (built with ThreadSanitizer).
#include <gtest/gtest.h>

#include <atomic>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

#include "motlex/motlex.h"
#include "support/temp_dir.h"
#include "tools/movie_writer/movie_writer.h"

namespace {

// The stream's bytes never 0, so the consumer sees where a feed stopped. Its
// first byte appears nowhere else in it, so a restart after a rewind cannot
// pass for the stream going on (the rest repeats every 251 bytes).
u8 StreamByte(size_t i) { return i == 0 ? 252 : (u8)(1 + i % 251); }

// The audio lock: the consumer holds it around each callback, as SDL does.
std::mutex gAudioLock;
u32 Ticks() { return 0; }
void Yield(u32) { std::this_thread::yield(); }
void LockAudio() { gAudioLock.lock(); }
void UnlockAudio() { gAudioLock.unlock(); }
const MotlexPlatform kThreadPlatform = {Ticks, Yield, LockAudio, UnlockAudio};

// A PCM movie of `chunks` sound chunks of varied lengths; its whole stream.
std::string StreamMovie(int chunks, std::string* stream) {
  MovieWriter w;
  w.AddSoundHeader(44100, 16, 2, "NONE");
  size_t at = 0;
  for (int c = 0; c < chunks; ++c) {
    size_t n = 1 + (size_t)(c * 7919) % MOTLEX_SLOT_BYTES;
    std::string payload(n, '\0');
    for (size_t i = 0; i < n; ++i) payload[i] = (char)StreamByte(at + i);
    at += n;
    w.AddChunk("sndD", (u32)c, payload);
    *stream += payload;
  }
  w.AddDone();
  return w.Bytes();
}

// The audio thread: feeds of varied lengths until finished.
class Consumer {
 public:
  explicit Consumer(MovieRecord* movie) : movie_(movie), thread_(&Consumer::Run, this) {}
  // Stops the thread; the bytes it received.
  const std::string& Finish() {
    stop_ = true;
    thread_.join();
    return received_;
  }

 private:
  void Run() {
    std::vector<u8> stream;
    for (unsigned i = 0; !stop_.load(); ++i) {
      size_t want = 1 + (i * 2654435761u) % 3000;
      stream.assign(want, 0);
      {
        std::lock_guard<std::mutex> hold(gAudioLock);
        MOTLEX_feedaudio(movie_, stream.data(), (int)want);
      }
      size_t got = 0;
      while (got < want && stream[got] != 0) ++got;
      received_.append((const char*)stream.data(), got);
      if (got < want) std::this_thread::yield();
    }
  }

  MovieRecord* movie_;
  std::atomic<bool> stop_{false};
  std::string received_;
  std::thread thread_;
};

class RingThreadsTest : public ::testing::Test {
 protected:
  RingThreadsTest() { MOTLEX_setplatform(&kThreadPlatform); }
  ~RingThreadsTest() override {
    MOTLEX_free(movie.get());
    MOTLEX_setplatform(nullptr);
  }
  std::unique_ptr<MovieRecord> movie = std::make_unique<MovieRecord>();
  TempDir dir;
};

TEST_F(RingThreadsTest, ALongStreamArrivesInOrder) {
  std::string stream;
  std::string path = dir.WriteFile("long.mjpg", StreamMovie(3000, &stream));
  ASSERT_EQ(MOTLEX_load(movie.get(), path.c_str()), 0) << movie->error;
  ASSERT_EQ(movie->audioOn, 1);
  Consumer consumer(movie.get());
  MOTLEX_start(movie.get(), 0);
  while (!movie->done) MOTLEX_advance(movie.get(), 8, 0);
  MOTLEX_stop(movie.get());  // returns when the audio thread has played every slot
  const std::string& received = consumer.Finish();
  EXPECT_EQ(received.size(), stream.size());
  EXPECT_TRUE(received == stream);
  EXPECT_EQ(movie->ring.filledCount, 0);
}

TEST_F(RingThreadsTest, RewindingWhileTheAudioThreadPlays) {
  std::string stream;
  std::string path = dir.WriteFile("loop.mjpg", StreamMovie(200, &stream));
  ASSERT_EQ(MOTLEX_load(movie.get(), path.c_str()), 0) << movie->error;
  Consumer consumer(movie.get());
  for (int loop = 0; loop < 20; ++loop) {
    MOTLEX_start(movie.get(), 0);
    while (!movie->done) MOTLEX_advance(movie.get(), 1 + loop % 5, 0);
    ASSERT_EQ(MOTLEX_rewind(movie.get()), 0);  // drops what is queued
  }
  const std::string& received = consumer.Finish();
  // Every byte continues the stream or starts it again at a loop.
  size_t next = 0;
  for (size_t i = 0; i < received.size(); ++i) {
    u8 b = (u8)received[i];
    if (next < stream.size() && b == (u8)stream[next]) {
      ++next;
    } else {
      ASSERT_EQ(b, StreamByte(0)) << "byte " << i;
      next = 1;
    }
  }
  EXPECT_GT(received.size(), stream.size());
}

}  // namespace
