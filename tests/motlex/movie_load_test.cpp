// Loading a movie: the head and header chunks, every load error with its
// text and no file left open, and MOTLEX_free on every kind of record.
#include <cstring>

#include "motlex/movie_test_util.h"

namespace {

// Loads whole, cut and unusual movie files and checks the record that results: its fields, its
// error text and its file position. The position arithmetic rests on the layout of a 16-byte head,
// header chunks with an 8-byte head of tag and length, and a 4-byte HEND, after which the data
// chunks begin. A failed load must set status -1 and close its file, while an encoding that cannot
// be played only switches off its half of the movie. Freeing a record must leave it fit to be
// freed again, since the tests do so by hand before the handle does.
std::string Head(u32 version, u32 total) {
  MovieWriter w;
  w.version = version;
  w.totalMs = total;
  return w.Bytes().substr(0, 16);
}

// A small movie: sound header, video header, two frames, DONE.
MovieWriter SmallMovie() {
  // Returns the writer and not the bytes, so that a caller can take them when needed. The 200 ms
  // over two frames give the 100 ms per frame that a later test expects.
  MovieWriter w;
  w.totalMs = 200;
  w.AddSoundHeader(11025, 16, 1, "APCM");
  w.AddVideoHeader(2, 16, 16);
  w.AddChunk("vidD", 0, ToolJpeg(16, 16, 0));
  w.AddChunk("vidD", 100, ToolJpeg(16, 16, 1));
  w.AddDone();
  return w;
}

class MovieLoadTest : public MotlexTest {};

TEST_F(MovieLoadTest, LoadErrorsGiveTheirTextAndLeaveNothingOpen) {
  std::string movie = SmallMovie().Bytes();
  std::string head = Head(0, 200);
  struct Case {
    const char* name;
    std::string bytes;
    const char* text;  // %s stands for the path
  };
  // The cuts follow the layout: 10 bytes end inside the version field, 16 + 8 + 5 ends after 5 of
  // the 8 sound header bytes, and 16 + 16 + 20 ends just before HEND.
  std::vector<Case> cases = {
      {"empty", "", "%s is not an MOTLEX animation"},
      {"short", std::string("\x00\x0AMOT", 5), "%s is not an MOTLEX animation"},
      {"magic", "\x00\x0BMOTLEX" + movie.substr(8), "%s is not an MOTLEX animation"},
      {"text", std::string("MOTLEX movie file but not really"), "%s is not an MOTLEX animation"},
      {"version", Head(1, 200) + "HEND", "Unknown MOTLEX file version (1)"},
      {"no_version", movie.substr(0, 10), "Short read while loading header"},
      {"no_header", head, "Short read while loading header"},
      {"cut_in_tag", head + "_S", "Short read while loading header"},
      {"cut_in_length", head + "_SND\x00\x00", "Short read while loading header"},
      {"cut_in_payload", movie.substr(0, 16 + 8 + 5), "Short read while loading header"},
      {"no_hend", movie.substr(0, 16 + 16 + 20), "Short read while loading header"},
  };
  // Compared after each failed load, so a file left open by an earlier case shows up at that case.
  int filesBefore = OpenFileCount();
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::string path = Write(c.name, c.bytes);
    MovieHandle m;
    EXPECT_EQ(MOTLEX_load(m.get(), path.c_str()), -1);
    EXPECT_EQ(m->status, -1);
    char expected[2048];
    // The case text is the format itself. Texts without %s are fine here, because snprintf ignores
    // surplus arguments.
    snprintf(expected, sizeof expected, c.text, path.c_str());
    EXPECT_STREQ(m->error, expected);
    EXPECT_EQ(m->file, nullptr);
    EXPECT_EQ(OpenFileCount(), filesBefore);
    // Started anyway, it ends at once.
    MOTLEX_start(m.get(), 1);
    // A failed record has no file to read, so even a timed, waiting call must return 0 and leave
    // the movie done.
    EXPECT_EQ(MOTLEX_advance(m.get(), 1, 1), 0);
    EXPECT_EQ(m->done, 1);
    MOTLEX_free(m.get());  // and again by the handle
  }
}

TEST_F(MovieLoadTest, MissingFileNamesTheSystemError) {
  std::string path = dir.Join("nosuch.mjpg");
  MovieHandle m;
  EXPECT_EQ(MOTLEX_load(m.get(), path.c_str()), -1);
  EXPECT_EQ(m->status, -1);
  // The last part is the system's text for a missing file.
  EXPECT_EQ(std::string(m->error), "Couldn't open " + path + ": No such file or directory");
}

TEST_F(MovieLoadTest, HeaderFieldsAndPositionAtTheFirstDataChunk) {
  MovieWriter w = SmallMovie();
  std::string bytes = w.Bytes();
  MovieHandle m;
  Load(&m, Write("a.mjpg", bytes));
  EXPECT_EQ(m->status, 0);
  EXPECT_STREQ(m->error, "");
  // A loaded movie counts as done until it is started.
  EXPECT_EQ(m->done, 1);
  EXPECT_EQ(m->totalMs, 200u);
  EXPECT_EQ(m->audioOn, 1);
  EXPECT_EQ(m->rate, 11025);
  EXPECT_EQ(m->bits, 16);
  EXPECT_EQ(m->channels, 1);
  EXPECT_EQ(memcmp(m->audioEncoding, "APCM", 4), 0);
  EXPECT_EQ(m->videoOn, 1);
  EXPECT_EQ(m->frameCount, 2u);
  EXPECT_EQ(m->msPerFrame, 100u);
  EXPECT_EQ(m->width, 16u);
  EXPECT_EQ(m->height, 16u);
  EXPECT_EQ(memcmp(m->videoEncoding, "JFIF", 4), 0);
  EXPECT_NE(m->rows, nullptr);
  // head 16, _SND 16, _VID 20, HEND 4
  EXPECT_EQ(MOTLEX_tell(m.get()), 56);
}

TEST_F(MovieLoadTest, UnknownHeaderChunksAreSkipped) {
  MovieWriter w;
  w.totalMs = 200;
  w.AddHeaderChunk("ABCD", "");
  w.AddSoundHeader(11025, 16, 1, "APCM");
  w.AddHeaderChunk("_XTR", std::string(37, 'x'));
  w.AddVideoHeader(2, 16, 16);
  w.AddChunk("vidD", 0, ToolJpeg(16, 16, 0));
  w.AddDone();
  MovieHandle plain, extra;
  Load(&plain, Write("plain.mjpg", SmallMovie().Bytes()));
  Load(&extra, Write("extra.mjpg", w.Bytes()));
  EXPECT_EQ(extra->audioOn, plain->audioOn);
  EXPECT_EQ(extra->rate, plain->rate);
  EXPECT_EQ(extra->width, plain->width);
  EXPECT_EQ(extra->height, plain->height);
  EXPECT_EQ(extra->frameCount, plain->frameCount);
  // The first extra chunk adds only its 8-byte head, the second its head and 37 bytes of payload,
  // so data starts at 56 + 8 + 45 = 109.
  EXPECT_EQ(MOTLEX_tell(extra.get()), 56 + 8 + 8 + 37);
  // And the movie plays from there.
  SurfacePtr s = Make565(16, 16);
  ASSERT_EQ(MOTLEX_target(extra.get(), nullptr, 0, 0, s.get(), RecordUpdate), 0);
  MOTLEX_start(extra.get(), 0);
  EXPECT_EQ(MOTLEX_advance(extra.get(), 1, 0), 1);
  EXPECT_EQ(gUpdates.calls, 1);
}

TEST_F(MovieLoadTest, EncodingsAndFormatsThatDoNotPlay) {
  struct Case {
    const char* name;
    u8 bits, channels;
    const char* audio;
    const char* video;
    int audioOn, videoOn;
    const char* warning;
  };
  // An unknown encoding leaves a warning in the error text while the load still succeeds. APCM
  // plays only as 16-bit mono; other formats switch sound off without a text.
  const Case cases[] = {
      {"pcm", 8, 2, "NONE", "JFIF", 1, 1, ""},
      {"audio", 16, 1, "MP3 ", "JFIF", 0, 1, "Warning: Unknown audio encoding (MP3 )\n"},
      {"video", 16, 1, "NONE", "MPG4", 1, 0, "Warning: Unknown video encoding (MPG4)\n"},
      {"apcm_stereo", 16, 2, "APCM", "JFIF", 0, 1, ""},
      {"apcm_8bit", 8, 1, "APCM", "JFIF", 0, 1, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter w;
    w.AddSoundHeader(8000, c.bits, c.channels, c.audio);
    w.AddVideoHeader(0, 16, 16, c.video);
    w.AddDone();
    MovieHandle m;
    Load(&m, Write(c.name, w.Bytes()));
    EXPECT_EQ(m->status, 0);
    EXPECT_STREQ(m->error, c.warning);
    EXPECT_EQ(m->audioOn, c.audioOn);
    EXPECT_EQ(m->videoOn, c.videoOn);
    EXPECT_NE(m->rows, nullptr);  // allocated even when the encoding is unknown
    // With a frame count of 0 there is nothing to divide by, and the result stays 0.
    EXPECT_EQ(m->msPerFrame, 0u);  // no frames
  }
}

TEST_F(MovieLoadTest, HeaderChunksShorterThanTheirPayloadAreIgnored) {
  MovieWriter w;
  // The full payloads are 8 bytes for sound and 12 for video, so these are 5 bytes and 1 byte
  // short. They must be skipped whole, without filling some of the fields.
  w.AddHeaderChunk("_SND", std::string("\x2B\x11\x10", 3));
  w.AddHeaderChunk("_VID", std::string(11, '\x01'));
  w.AddDone();
  MovieHandle m;
  Load(&m, Write("short.mjpg", w.Bytes()));
  EXPECT_EQ(m->audioOn, 0);
  EXPECT_EQ(m->rate, 0);
  EXPECT_EQ(m->videoOn, 0);
  EXPECT_EQ(m->width, 0u);
  // The terms are the head, 8 + 3 for sound, 8 + 11 for video and HEND, 50 in all.
  EXPECT_EQ(MOTLEX_tell(m.get()), 16 + 11 + 19 + 4);
}

TEST_F(MovieLoadTest, FreeIsSafeOnEveryRecord) {
  MovieHandle never;  // zeroed, never loaded
  MOTLEX_free(never.get());
  MovieHandle loaded;
  Load(&loaded, Write("a.mjpg", SmallMovie().Bytes()));
  MOTLEX_free(loaded.get());
  // The pointers are cleared by the free, which is what lets the second one find nothing to
  // release.
  EXPECT_EQ(loaded->file, nullptr);
  EXPECT_EQ(loaded->rows, nullptr);
  EXPECT_EQ(loaded->decoder, nullptr);
  MOTLEX_free(loaded.get());
}

}  // namespace
