// The audio ring and IMA ADPCM: queueing sound chunks, the audio callback,
// waiting for space, and the decoder's known answer.
#include <algorithm>
#include <cmath>
#include <cstring>

#include "motlex/movie_test_util.h"

using motlex::DecodeImaAdpcm;
using motlex::DecodeImaNibble;
using motlex::ImaState;

namespace {

// A sound-only movie with the given chunks (all at time 0 unless given).
std::string SoundMovie(const char* encoding, u8 bits, u8 channels, const std::vector<std::string>& chunks,
                       const std::vector<u32>& times = {}) {
  MovieWriter w;
  w.AddSoundHeader(8000, bits, channels, encoding);
  // Without a list of times each chunk is stamped 0, so all of them are due at once. A list that
  // is given must have an entry per chunk.
  for (size_t i = 0; i < chunks.size(); ++i) w.AddChunk("sndD", times.empty() ? 0 : times[i], chunks[i]);
  w.AddDone();
  return w.Bytes();
}

// Builds the 4-byte header that starts a compressed chunk: the predictor with its high byte first,
// the step index and a zero byte. Each code byte after it holds two samples.
std::string ApcmChunk(i16 predictor, u8 index, const std::string& codes) {
  std::string s;
  s.push_back((char)((u16)predictor >> 8));
  s.push_back((char)(predictor & 0xFF));
  s.push_back((char)index);
  s.push_back(0);
  return s + codes;
}

std::vector<i16> SlotSamples(const AudioSlot& slot) {
  // The slot length is in bytes and a sample takes two. Copying with memcpy avoids reading the
  // byte buffer through an i16 pointer.
  std::vector<i16> s(slot.length / 2);
  memcpy(s.data(), slot.data, slot.length);
  return s;
}

class AudioRingTest : public MotlexTest {
 protected:
  void Open(const std::string& bytes) {
    // Frees the movie of the previous Open, so a test can open one movie per case in a loop.
    MOTLEX_free(movie.get());
    Load(&movie, Write("s.mjpg", bytes));
    MOTLEX_start(movie.get(), 0);
  }
  AudioRing& ring() { return movie->ring; }
  MovieHandle movie;
};

TEST(ImaAdpcmTest, KnownAnswer) {
  // The high half of the byte is decoded first. Code 7 at step 7 adds 0 + 7 + 3 + 1 = 11 and
  // raises the index by 8. Code 0 at step 16 then adds 16 >> 3 = 2, giving 13, and lowers the
  // index to 7.
  const u8 codes[] = {0x70};
  i16 out[2];
  ImaState state = {0, 0};
  DecodeImaAdpcm(codes, out, 2, &state);
  EXPECT_EQ(out[0], 11);
  EXPECT_EQ(out[1], 13);
  EXPECT_EQ(state.predictor, 13);
  EXPECT_EQ(state.index, 7);
}

// Twelve codes 7 from (0, 0) climb the step index by 8 up to 88 (the top
// sample clamped), then twelve codes 8 walk it down one by one, each lowering
// the sample by step >> 3. The expected samples come from the standard IMA
// step table (7, 16, 34, 73, 157, 337, 724, 1552, 3327, 7132, 15289 at indexes
// 0, 8, ... 80; 32767, 29794, 27086, 24623, ... at 88, 87, 86, 85, ...), not
// from the reader's own table.
TEST(ImaAdpcmTest, HighStepIndexesFollowTheStandardTable) {
  const u8 codes[] = {0x77, 0x77, 0x77, 0x77, 0x77, 0x77, 0x88, 0x88, 0x88, 0x88, 0x88, 0x88};
  // The second sample shows the pattern: at step 16, code 7 adds 2 + 16 + 8 + 4 = 30 to 11 and
  // gives 41. On the way down the first code 8 takes 32767 >> 3 = 4095 off, leaving 28672.
  const i16 want[24] = {11,    41,    104,   240,   533,   1164,  2521,  5431,  11667, 25039, 32767, 32767,
                        28672, 24948, 21563, 18486, 15688, 13145, 10833, 8731,  6820,  5083,  3504,  2069};
  i16 out[24] = {};
  ImaState state = {0, 0};
  DecodeImaAdpcm(codes, out, 24, &state);
  for (int i = 0; i < 24; ++i) EXPECT_EQ(out[i], want[i]) << "sample " << i;
  EXPECT_EQ(state.predictor, 2069);
  // Twelve steps down from 88.
  EXPECT_EQ(state.index, 76);
}

// Every step of the IMA ADPCM standard, typed here from the standard rather
// than taken from the reader: code 4 adds step + (step >> 3) to the sample,
// so a wrong entry anywhere shows. The sample starts at -32768 so that no sum
// is clamped.
TEST(ImaAdpcmTest, EveryStepIsTheStandardOne) {
  const i32 kStandardSteps[89] = {
      7,     8,     9,     10,    11,    12,    13,    14,    16,    17,    19,    21,    23,    25,    28,
      31,    34,    37,    41,    45,    50,    55,    60,    66,    73,    80,    88,    97,    107,   118,
      130,   143,   157,   173,   190,   209,   230,   253,   279,   307,   337,   371,   408,   449,   494,
      544,   598,   658,   724,   796,   876,   963,   1060,  1166,  1282,  1411,  1552,  1707,  1878,  2066,
      2272,  2499,  2749,  3024,  3327,  3660,  4026,  4428,  4871,  5358,  5894,  6484,  7132,  7845,  8630,
      9493,  10442, 11487, 12635, 13899, 15289, 16818, 18500, 20350, 22385, 24623, 27086, 29794, 32767};
  for (int index = 0; index <= 88; ++index) {
    ImaState state = {-32768, (u8)index};
    i32 step = kStandardSteps[index];
    // At index 0 the step is 7 and 7 >> 3 is 0, so the result is -32761.
    EXPECT_EQ(DecodeImaNibble(&state, 0x4), -32768 + step + (step >> 3)) << "index " << index;
    // Code 4 raises the index by 2, but from 87 or 88 it stops at 88.
    EXPECT_EQ(state.index, std::min(index + 2, 88));
  }
}

TEST(ImaAdpcmTest, ClampsTheSampleAndTheStepIndex) {
  // At index 88 code 7 adds 4095 + 32767 + 16383 + 8191 = 61436, far beyond the i16 range, so the
  // sum must be formed in a wider type and then cut. Code 15 subtracts the same amount.
  ImaState high = {32760, 88};
  EXPECT_EQ(DecodeImaNibble(&high, 0x7), 32767);
  EXPECT_EQ(high.index, 88);
  ImaState low = {-32760, 88};
  EXPECT_EQ(DecodeImaNibble(&low, 0xF), -32768);
  ImaState bottom = {0, 0};
  // Code 0 lowers the index by 1, which from 0 must stay at 0.
  DecodeImaNibble(&bottom, 0x0);
  EXPECT_EQ(bottom.index, 0);
}

TEST(ImaAdpcmTest, TheWritersEncoderFollowsATone) {
  std::vector<u8> pcm = MakeTone(22050, 16, 1, 500, 440.0);
  std::vector<i16> tone(pcm.size() / 2);
  memcpy(tone.data(), pcm.data(), pcm.size());
  ImaState enc = {0, 0}, dec = {0, 0};
  double error = 0;
  // Only whole blocks of 2048 samples are coded. The rest of the tone is left out, and the divisor
  // of the mean below counts the same samples.
  for (size_t first = 0; first + 2048 <= tone.size(); first += 2048) {
    std::string chunk = EncodeApcmChunk(&tone[first], 2048, &enc);
    // 2048 samples at 4 bits each take 1024 bytes, plus the 4-byte header.
    ASSERT_EQ(chunk.size(), 4u + 1024u);
    std::vector<i16> out(2048);
    // The decoder starts afresh from each chunk's header, while the encoder's state runs on. A
    // header that does not match the encoder's state would show as a larger error.
    dec = {(i16)((u8)chunk[0] << 8 | (u8)chunk[1]), (u8)chunk[2]};
    DecodeImaAdpcm((const u8*)chunk.data() + 4, out.data(), 2048, &dec);
    for (size_t i = 0; i < 2048; ++i) error += std::abs(out[i] - tone[first + i]);
  }
  EXPECT_LT(error / (double)(tone.size() / 2048 * 2048), 300.0);  // tone amplitude 16383
}

TEST_F(AudioRingTest, ApcmChunkThroughTheRing) {
  Open(SoundMovie("APCM", 16, 1, {ApcmChunk(0, 0, "\x70")}));
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
  ASSERT_EQ(ring().filledCount, 1);
  EXPECT_EQ(SlotSamples(ring().slots[0]), (std::vector<i16>{11, 13}));
  i16 out[3] = {-1, -1, -1};
  // The buffer takes 6 bytes but the ring holds only 4.
  MOTLEX_feedaudio(movie.get(), (u8*)out, sizeof out);
  EXPECT_EQ(out[0], 11);
  EXPECT_EQ(out[1], 13);
  EXPECT_EQ(out[2], -1);  // left as the device handed it over
  EXPECT_EQ(ring().filledCount, 0);
}

TEST_F(AudioRingTest, FeedTakesWholeSlotsThenPartOfOne) {
  Open(SoundMovie("NONE", 8, 1, {Pcm(400, 0), Pcm(400, 100), Pcm(400, 200)}));
  EXPECT_EQ(MOTLEX_advance(movie.get(), 3, 0), 1);
  ASSERT_EQ(ring().filledCount, 3);
  std::string stream(1024, '\0');
  MOTLEX_feedaudio(movie.get(), (u8*)stream.data(), 1024);
  // Two whole slots give 800 bytes, and the remaining 224 come from the third, which keeps 400 -
  // 224 = 176.
  EXPECT_EQ(stream, Pcm(400, 0) + Pcm(400, 100) + Pcm(224, 200));
  EXPECT_EQ(ring().filledCount, 1);
  EXPECT_EQ(ring().readIndex, 2);
  EXPECT_EQ(ring().slots[2].length, 176u);
  // The rest of a partly used slot is found at the start of its data. Its first value is 200 + 224
  // = 424, which wraps to 168 in a byte.
  EXPECT_EQ(std::string((char*)ring().slots[2].data, 176), Pcm(176, (u8)(200 + 224)));
}

TEST_F(AudioRingTest, WithoutSoundTheCallbackWritesNothingAndTheReaderNeverWaits) {
  // More chunks than the ring has slots, so a reader that still queued sound would have to wait,
  // and the sleep count would show it.
  std::vector<std::string> chunks(40, Pcm(100, 1));
  Open(SoundMovie("NONE", 8, 1, chunks));
  movie->audioOn = 0;
  EXPECT_EQ(MOTLEX_advance(movie.get(), 100, 0), 0);
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(clock.sleeps, 0);
  EXPECT_EQ(ring().filledCount, 0);
  std::string stream(64, 'x');
  MOTLEX_feedaudio(movie.get(), (u8*)stream.data(), 64);
  EXPECT_EQ(stream, std::string(64, 'x'));
  // Lengths of zero and below have nothing to check afterwards: the calls just have to return.
  MOTLEX_feedaudio(movie.get(), (u8*)stream.data(), 0);
  MOTLEX_feedaudio(movie.get(), (u8*)stream.data(), -5);
}

TEST_F(AudioRingTest, AFullRingMakesTheReaderWaitForTheDevice) {
  std::vector<std::string> chunks;
  for (int i = 0; i < 40; ++i) chunks.push_back(Pcm(100, (u8)i));
  Open(SoundMovie("NONE", 8, 1, chunks));
  gFakeAudio.movie = movie.get();
  gFakeAudio.bytesPerSleep = 100;  // one slot every 10 ms
  EXPECT_EQ(MOTLEX_advance(movie.get(), 40, 0), 1);
  // The first 32 chunks fill the ring. Each of the other 8 needs one sleep of 10 ms, in which the
  // device empties one slot, hence 8 sleeps and 80 ms.
  EXPECT_EQ(clock.sleeps, 8);
  EXPECT_EQ(clock.slept, 80u);
  EXPECT_EQ(ring().filledCount, 32);
  // The oldest slot left is chunk 8.
  EXPECT_EQ(ring().slots[ring().readIndex].data[0], 8);
  MOTLEX_stop(movie.get());  // drains in 10 ms sleeps
  EXPECT_EQ(ring().filledCount, 0);
  // Stopping waits until the device has played the 32 slots still queued, one per sleep.
  EXPECT_EQ(clock.sleeps, 8 + 32);
  EXPECT_EQ(movie->done, 1);
}

TEST_F(AudioRingTest, ApcmChunkSizes) {
  std::string codes(1500, '\0');
  for (size_t i = 0; i < codes.size(); ++i) codes[i] = (char)(i * 37);
  struct Case {
    const char* name;
    std::string chunk;
    u32 slotBytes;  // 0: ignored
  };
  // A code byte becomes two samples of two bytes, so 1024 code bytes fill a slot of 4096 and one
  // byte gives 4. Codes beyond 1024 are cut off, and a chunk without a code byte queues nothing.
  const Case cases[] = {
      {"full slot", ApcmChunk(100, 20, codes.substr(0, 1024)), 4096},
      {"oversized", ApcmChunk(100, 20, codes), 4096},
      {"one byte", ApcmChunk(-5, 3, codes.substr(0, 1)), 4},
      {"header only", ApcmChunk(0, 0, ""), 0},
      {"short header", std::string("\x00\x01\x02", 3), 0},
      {"empty", "", 0},
      {"index above 88", ApcmChunk(0, 200, "\x77"), 4},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The second chunk is the known answer 11, 13. It decodes correctly only if the reader skipped
    // the whole first chunk, including the part it did not use.
    Open(SoundMovie("APCM", 16, 1, {c.chunk, ApcmChunk(0, 0, "\x70")}));
    int first = MOTLEX_advance(movie.get(), 1, 0);
    if (c.slotBytes == 0) {
      // Ignored: read and counted, nothing queued; the next chunk is the one queued.
      EXPECT_EQ(first, 1);
      EXPECT_EQ(ring().filledCount, 0);
      EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
      EXPECT_EQ(ring().filledCount, 1);
      EXPECT_EQ(SlotSamples(ring().slots[0]), (std::vector<i16>{11, 13}));
      continue;
    }
    ASSERT_EQ(ring().filledCount, 1);
    EXPECT_EQ(ring().slots[0].length, c.slotBytes);
    // The header's step index is limited to 88 before decoding, so the 200 of the last case counts
    // as 88.
    ImaState state = {(i16)((u8)c.chunk[0] << 8 | (u8)c.chunk[1]), std::min<u8>((u8)c.chunk[2], 88)};
    std::vector<i16> want(c.slotBytes / 2);
    DecodeImaAdpcm((const u8*)c.chunk.data() + 4, want.data(), (int)want.size(), &state);
    EXPECT_EQ(SlotSamples(ring().slots[0]), want);
    // The reader goes on at the next chunk.
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
    EXPECT_EQ(SlotSamples(ring().slots[1]), (std::vector<i16>{11, 13}));
  }
}

TEST_F(AudioRingTest, PcmChunkBeyondOneSlotContributesItsFirst4096Bytes) {
  Open(SoundMovie("NONE", 16, 2, {Pcm(5000, 3), "", Pcm(10, 9)}));
  EXPECT_EQ(MOTLEX_advance(movie.get(), 3, 0), 1);  // each chunk read counts
  ASSERT_EQ(ring().filledCount, 2);  // the empty chunk queues nothing
  EXPECT_EQ(std::string((char*)ring().slots[0].data, ring().slots[0].length), Pcm(4096, 3));
  EXPECT_EQ(std::string((char*)ring().slots[1].data, ring().slots[1].length), Pcm(10, 9));
}

TEST_F(AudioRingTest, SoundThatCannotPlayIsNotQueued) {
  for (u8 channels : {1, 2}) {
    // Compressed sound is queued for one channel only; with two channels the ring must stay empty.
    Open(SoundMovie("APCM", 16, channels, {ApcmChunk(0, 0, "\x70")}));
    if (channels == 2) movie->audioOn = 1;  // a caller forcing it on changes nothing
    MOTLEX_advance(movie.get(), 1, 0);
    EXPECT_EQ(ring().filledCount, channels == 1 ? 1 : 0);
  }
}

TEST_F(AudioRingTest, ALateSoundChunkIsDropped) {
  // 90 ms is the last lateness still accepted: there chunk 0 is queued, while at 91 it is dropped
  // and the next chunk, with value 50, takes the slot.
  for (u32 late : {91u, 90u}) {
    SCOPED_TRACE(late);
    Open(SoundMovie("NONE", 8, 1, {Pcm(10, 0), Pcm(10, 50)}, {0, 1000}));
    // Open has already started the movie with 0. Starting it again with 1 makes the lateness
    // against the clock count.
    MOTLEX_start(movie.get(), 1);
    clock.Advance(late);
    MOTLEX_advance(movie.get(), 1, 0);
    ASSERT_EQ(ring().filledCount, 1);  // sound is never waited for
    EXPECT_EQ(ring().slots[0].data[0], late == 90 ? 0 : 50);
  }
}

// The platform's lock hooks take plain functions without any context, so the counts are kept in
// globals.
int gAudioLocks = 0;
int gAudioUnlocks = 0;
void CountLock() { ++gAudioLocks; }
void CountUnlock() { ++gAudioUnlocks; }

TEST_F(AudioRingTest, SeekEmptiesTheRingUnderTheAudioLock) {
  Open(SoundMovie("NONE", 8, 1, {Pcm(10, 0), Pcm(10, 1), Pcm(10, 2)}));
  MOTLEX_advance(movie.get(), 3, 0);
  // 15 bytes use up the first slot and half of the second. The read position is then no longer 0
  // and a slot is partly used, so the seek has something to reset.
  std::string stream(15, '\0');
  MOTLEX_feedaudio(movie.get(), (u8*)stream.data(), 15);
  ASSERT_EQ(ring().filledCount, 2);
  // A copy of the fake platform with only the two lock hooks replaced, so the clock and the other
  // hooks go on working.
  MotlexPlatform counting = kFakeMotlexPlatform;
  counting.lockAudio = CountLock;
  counting.unlockAudio = CountUnlock;
  MOTLEX_setplatform(&counting);
  gAudioLocks = gAudioUnlocks = 0;
  EXPECT_EQ(MOTLEX_seek(movie.get(), 0), 0);
  // One lock with its matching unlock: the ring is reset in a single locked section, and the lock
  // is not left held.
  EXPECT_EQ(gAudioLocks, 1);
  EXPECT_EQ(gAudioUnlocks, 1);
  EXPECT_EQ(ring().filledCount, 0);
  EXPECT_EQ(ring().readIndex, 0);
  EXPECT_EQ(ring().writeIndex, 0);
  EXPECT_EQ(clock.sleeps, 0);  // stop had nothing to wait for
  MOTLEX_start(movie.get(), 0);
  MOTLEX_advance(movie.get(), 1, 0);
  // After the seek, reading begins again at the first chunk and writing at the first slot.
  EXPECT_EQ(ring().slots[0].data[0], 0);
}

}  // namespace
