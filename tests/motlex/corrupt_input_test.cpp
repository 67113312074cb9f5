// Malformed movies: corrupt frames, files cut short, oversized lengths and
// random damage end the movie cleanly (run under the sanitizers).
#include <cstring>
#include <random>

#include "motlex/movie_test_util.h"

namespace {

// Builds movies in memory, damages them, and checks that the reader either refuses to load them or
// plays them to an orderly end. Each test writes its bytes to a file, opens it with a target
// surface and advances until the movie is done. What separates the outcomes is where the data runs
// out: inside a frame it is an error with status -1, while inside sound, an unknown chunk or a
// chunk head it is a quiet end with status 0. The fake audio device has to point at the current
// movie before playback starts draining sound.
std::string ValidMovie(int side = 32) {
  std::vector<u8> pcm = MakeTone(8000, 16, 1, 600, 300.0);
  MovieBuild b;
  b.width = (u16)side;
  b.height = (u16)side;
  b.frames = 6;
  b.sound = true;
  b.rate = 8000;
  b.apcm = true;
  b.pcm = pcm;
  b.quality = 70;
  std::string bytes, error;
  EXPECT_TRUE(BuildMovie(b, &bytes, &error)) << error;
  return bytes;
}

class CorruptInputTest : public MotlexTest {
 protected:
  // Loads and targets a 5-6-5 surface of the movie's size.
  void Open(const std::string& bytes) {
    // The same handle serves several opens in one test, so the previous movie is released before
    // the next load fills the record again.
    MOTLEX_free(movie.get());
    Load(&movie, Write("c.mjpg", bytes));
    surface = Make565((int)movie->width, (int)movie->height);
    ASSERT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, surface.get(), RecordUpdate), 0);
    MOTLEX_start(movie.get(), 0);
  }
  // Plays to the end (at most `bound` calls); false when it did not end.
  bool PlayOut(int bound = 1000) {
    // The bound turns a reader that never sets done into a failed expectation instead of a hanging
    // test.
    for (int i = 0; i < bound && !movie->done; ++i) MOTLEX_advance(movie.get(), 1, 0);
    return movie->done == 1;
  }
  MovieHandle movie;
  SurfacePtr surface{nullptr, SDL_FreeSurface};
};

std::string FramesMovie(const std::vector<std::string>& frames, u16 side = 16) {
  MovieWriter w;
  w.AddVideoHeader((u32)frames.size(), side, side);
  for (size_t i = 0; i < frames.size(); ++i) w.AddChunk("vidD", (u32)i * 100, frames[i]);
  w.AddDone();
  return w.Bytes();
}

TEST_F(CorruptInputTest, ACorruptFrameEndsTheMovieWithTheDecodersMessage) {
  std::string good = ToolJpeg(16, 16, 0);
  std::string badTables = good;
  // Damage the first Huffman table's counts.
  size_t dht = badTables.find("\xFF\xC4");
  ASSERT_NE(dht, std::string::npos);
  // After the two marker bytes come two length bytes and one table id byte, so the 16 code counts
  // sit at offsets 5 to 20. Setting each to 255 claims 16 * 255 = 4080 codes, far above the 256 a
  // table may hold.
  for (size_t i = dht + 5; i < dht + 21; ++i) badTables[i] = '\xFF';
  struct Case {
    const char* name;
    std::string frame;
    const char* message;  // the start of libjpeg's text
  };
  const Case cases[] = {
      {"not a jpeg", "this is not a JPEG image at all", "Not a JPEG file"},
      {"bad tables", badTables, "Bogus Huffman table definition"},
      {"empty", "", "Not a JPEG file"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    gUpdates = UpdateLog();
    Open(FramesMovie({good, c.frame, good}));
    // The good first frame is shown, the second fails and ends the call with 0. The good third
    // frame is there to show that nothing is read past the failure, hence a single update.
    EXPECT_EQ(MOTLEX_advance(movie.get(), 3, 0), 0);
    EXPECT_EQ(gUpdates.calls, 1);
    EXPECT_EQ(movie->done, 1);
    EXPECT_EQ(movie->status, -1);
    // rfind with position 0 can only match at the start, so this is a prefix test that allows
    // further text after the message.
    EXPECT_EQ(std::string(movie->error).rfind(c.message, 0), 0u) << movie->error;
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);
    // The decoder is fit for the movie again after a rewind.
    MOTLEX_rewind(movie.get());
    MOTLEX_start(movie.get(), 0);
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
    EXPECT_EQ(gUpdates.calls, 2);
  }
}

TEST_F(CorruptInputTest, AFileCutInsideAFrameIsTruncated) {
  std::string bytes = FramesMovie({ToolJpeg(16, 16, 0), ToolJpeg(16, 16, 1)});
  // Removes the 4 bytes of DONE and then 100 bytes of the second JPEG, which must therefore be
  // longer than 100 bytes for the cut to fall inside it.
  std::string cut = bytes.substr(0, bytes.size() - 4 - 100);  // no DONE, second frame short
  Open(cut);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 2, 0), 0);
  EXPECT_EQ(gUpdates.calls, 1);
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(movie->status, -1);
  EXPECT_STREQ(movie->error, "Truncated MOTLEX file - aborting.");
}

TEST_F(CorruptInputTest, AFileCutElsewhereEndsQuietly) {
  std::string bytes = ValidMovie();
  Open(bytes);
  long first = MOTLEX_tell(movie.get());
  // Inside a sound chunk, a chunk head, or right after the header.
  for (size_t end : {(size_t)first + 2, (size_t)first + 9, (size_t)first + 12 + 300}) {
    SCOPED_TRACE(end);
    Open(bytes.substr(0, end));
    gFakeAudio.movie = movie.get();
    gFakeAudio.bytesPerSleep = 4096;
    EXPECT_TRUE(PlayOut());
    EXPECT_EQ(movie->status, 0);
  }
}

TEST_F(CorruptInputTest, OversizedLengthsEndTheMovie) {
  // Appends a hand-made chunk whose length field is independent of the payload that follows. A
  // small valid sound chunk comes first, so the test can tell that reading got that far.
  auto withLength = [](const char* tag, u32 length, const std::string& payload) {
    MovieWriter w;
    w.AddSoundHeader(8000, 8, 1, "NONE");
    w.AddVideoHeader(1, 16, 16);
    w.AddChunk("sndD", 0, Pcm(10, 1));
    std::string bytes = w.Bytes();
    std::string chunk(tag, 4);
    chunk += std::string("\0\0\0\0", 4);
    // Lengths are stored with the high byte first, so 0xFFFFFFF0 becomes FF FF FF F0.
    for (int s = 24; s >= 0; s -= 8) chunk.push_back((char)(length >> s));
    return bytes + chunk + payload + "DONE";
  };
  struct Case {
    const char* name;
    std::string bytes;
    int status;
  };
  // Taken as signed 32-bit numbers these lengths are -16 and -1, so a signed skip would move
  // backwards and meet the same chunk again.
  const Case cases[] = {
      {"frame", withLength("vidD", 0xFFFFFFF0u, ToolJpeg(16, 16, 0)), -1},
      {"sound", withLength("sndD", 0xFFFFFFF0u, Pcm(3000, 0)), 0},
      {"other", withLength("xtrD", 0xFFFFFFFFu, Pcm(50, 0)), 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Open(c.bytes);
    gFakeAudio.movie = movie.get();
    gFakeAudio.bytesPerSleep = 4096;
    EXPECT_TRUE(PlayOut());
    EXPECT_EQ(movie->status, c.status) << movie->error;
    EXPECT_EQ(movie->ring.filledCount, 1);  // only the first sound chunk
  }
}

TEST_F(CorruptInputTest, AHugeVideoHeaderFindsNoTarget) {
  MovieWriter w;
  // The largest size the 16-bit fields hold. 65535 * 65535 no longer fits a signed 32-bit int, so
  // the area check must not depend on such a product.
  w.AddVideoHeader(1, 65535, 65535);
  w.AddChunk("vidD", 0, ToolJpeg(16, 16, 0));
  w.AddDone();
  Load(&movie, Write("huge.mjpg", w.Bytes()));
  SurfacePtr s = Make565(64, 64);
  EXPECT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, s.get(), RecordUpdate), -1);
  MOTLEX_start(movie.get(), 0);
  EXPECT_TRUE(PlayOut());
  EXPECT_EQ(gUpdates.calls, 0);
}

// Random damage: byte changes, cuts and inserted bytes. Every movie either
// fails to load with a text or plays to its end, with sound flowing.
TEST_F(CorruptInputTest, RandomDamageNeverEscapesTheReader) {
  const std::string original = ValidMovie();
  // The fixed seed gives the same number sequence in each run, so a failing round can be repeated.
  std::mt19937 random(20240611);
  int loaded = 0, failed = 0, errors = 0;
  for (int round = 0; round < 400; ++round) {
    std::string bytes = original;
    int edits = 1 + (int)(random() % 8);
    // The emptiness test guards the modulo below, because a cut at position 0 leaves no bytes to
    // choose from.
    for (int e = 0; e < edits && !bytes.empty(); ++e) {
      size_t at = random() % bytes.size();
      switch (random() % 6) {
        case 0: bytes.resize(at); break;
        case 1: bytes.insert(at, std::string(1 + random() % 16, (char)random())); break;
        case 2: bytes[at] = (char)0xFF; break;
        case 3: bytes[at] = 0; break;
        default: bytes[at] = (char)random(); break;
      }
    }
    MovieHandle m;
    std::string path = Write("fuzz.mjpg", bytes);
    if (MOTLEX_load(m.get(), path.c_str()) != 0) {
      EXPECT_EQ(m->status, -1);
      EXPECT_NE(m->error[0], 0);
      ++failed;
      continue;
    }
    ++loaded;
    // One pixel more than the doubled size leaves room for the offset of 1: a width of 32 gives 65
    // = 1 + 2 * 32. The cap at 64 keeps a damaged header from asking for a huge surface; the
    // target may then be refused, which is why its result is not checked.
    SurfacePtr s = Make565(2 * std::min<u32>(m->width, 64) + 1, 2 * std::min<u32>(m->height, 64) + 1);
    MOTLEX_double(m.get(), (int)(round & 1));
    MOTLEX_target(m.get(), nullptr, 1, 1, s.get(), nullptr);
    gFakeAudio.movie = m.get();
    gFakeAudio.bytesPerSleep = 1024;
    // The first pass is untimed from the start of the movie, the second is timed from wherever the
    // seek below has landed.
    for (int pass = 0; pass < 2; ++pass) {
      MOTLEX_start(m.get(), pass);
      int calls = 0;
      while (!m->done && calls++ < 2000) MOTLEX_advance(m.get(), 1, 1);
      EXPECT_EQ(m->done, 1) << "round " << round;
      // Counts passes rather than movies, so one movie can add two.
      errors += m->status != 0;
      MOTLEX_stop(m.get());
      EXPECT_EQ(m->ring.filledCount, 0);
      MOTLEX_seek(m.get(), (u32)(random() % 700));
    }
    // The device still points at m, which is destroyed at the end of this round.
    gFakeAudio = FakeAudioDevice();
  }
  // These floors keep the loop from passing with damage that exercises only one of the outcomes.
  EXPECT_GT(loaded, 100);
  EXPECT_GT(failed, 10);
  EXPECT_GT(errors, 10);
}

}  // namespace
