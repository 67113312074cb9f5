// The chunk reader on the fake clock: pacing (late chunks dropped, early frames
// waited for), seeking and rewinding, the end of a movie, and the target.
#include "motlex/movie_test_util.h"

namespace {

// Drives the reader through small movies with known chunk times and checks what each advance
// shows, skips or leaves for later. A test opens a movie, starts it timed or untimed, and moves
// the fake clock itself, so that lateness and sleeps are exact. Advance returns 1 when it got
// through the requested number of frames and 0 when it stopped early, at a frame not yet due or at
// the end. Load, rewind, seek and stop leave the movie done, so a start is needed before it plays;
// setting a position clears that flag itself. The last tests check which surfaces are accepted as
// a target.
const int kSide = 16;

// Frames of kSide x kSide at the given times, then DONE (unless left out).
std::string FramesAt(const std::vector<u32>& times, bool done = true) {
  MovieWriter w;
  w.AddVideoHeader((u32)times.size(), kSide, kSide);
  for (size_t i = 0; i < times.size(); ++i) w.AddChunk("vidD", times[i], ToolJpeg(kSide, kSide, (int)i));
  if (done) w.AddDone();
  return w.Bytes();
}

// Opening does not start the movie, so each test picks timed or untimed playback. The surface is
// shared by all movies that one test opens.
class MovieReaderTest : public MotlexTest {
 protected:
  // Loads the movie and targets a 5-6-5 surface with the update log.
  void Open(const std::string& bytes) {
    MOTLEX_free(movie.get());
    Load(&movie, Write("m.mjpg", bytes));
    ASSERT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, surface.get(), RecordUpdate), 0);
  }
  MovieHandle movie;
  SurfacePtr surface = Make565(kSide, kSide);
};

TEST_F(MovieReaderTest, AFrameNinetyOneMsLateIsDroppedNinetyIsShown) {
  for (u32 late : {91u, 90u}) {
    SCOPED_TRACE(late);
    gUpdates = UpdateLog();
    // The frame at 1000 ms gives the reader something early to stop at. After dropping frame 0 it
    // cannot run on to DONE, so the movie is still not done.
    Open(FramesAt({0, 1000}));
    MOTLEX_start(movie.get(), 1);
    clock.Advance(late);
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), late == 90 ? 1 : 0);
    EXPECT_EQ(gUpdates.calls, late == 90 ? 1 : 0);
    // A dropped frame counts as seen as well, so the count follows the position in the movie and
    // not what was drawn.
    EXPECT_EQ(movie->framesSeen, 1u);
    EXPECT_EQ(movie->done, 0);
  }
}

TEST_F(MovieReaderTest, AnEarlyFrameIsReadAgainWithoutWaiting) {
  Open(FramesAt({0, 100, 200}));
  MOTLEX_start(movie.get(), 1);
  // Five frames are asked for, but without waiting the call stops at the first one that is not due
  // and returns 0.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 5, 0), 0);  // frame 0 shown, frame 100 not due
  EXPECT_EQ(gUpdates.calls, 1);
  EXPECT_EQ(movie->framesSeen, 1u);
  long at = MOTLEX_tell(movie.get());
  clock.Advance(99);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);
  // The early chunk's head was read to learn its time, so the position must be put back to the
  // start of that chunk. Otherwise the next call would begin in the middle of it.
  EXPECT_EQ(MOTLEX_tell(movie.get()), at);
  clock.Advance(1);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);  // nothing was lost
  EXPECT_EQ(gUpdates.calls, 2);
  EXPECT_EQ(movie->framesSeen, 2u);
  EXPECT_EQ(movie->chunkTime, 100u);
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(MovieReaderTest, WaitingSleepsUntilTenMsBeforeTheFrame) {
  Open(FramesAt({0, 100, 105}));
  MOTLEX_start(movie.get(), 1);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 2, 1), 1);
  EXPECT_EQ(clock.sleeps, 1);
  // 100 - 10 = 90 ms of sleep. The frame is then shown at 90 on the clock, which is the starting
  // point for the next wait.
  EXPECT_EQ(clock.lastSleep, 90u);
  EXPECT_EQ(gUpdates.calls, 2);
  // 105 is 15 ms away: 5 ms of sleep. Then DONE.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 1), 1);
  EXPECT_EQ(clock.lastSleep, 5u);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 1), 0);
  EXPECT_EQ(movie->done, 1);
}

TEST_F(MovieReaderTest, UntimedPlaybackShowsEveryFrame) {
  Open(FramesAt({0, 100, 200, 300}));
  MOTLEX_start(movie.get(), 0);
  // Timed playback would drop all of these frames as more than 90 ms late.
  clock.Advance(100000);
  // Exactly four frames were asked for, so the call returns 1 without having met DONE yet.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 4, 0), 1);
  EXPECT_EQ(gUpdates.calls, 4);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 4, 0), 0);
  EXPECT_EQ(movie->done, 1);
}

TEST_F(MovieReaderTest, UnknownDataChunksAreSkipped) {
  MovieWriter w;
  w.AddVideoHeader(2, kSide, kSide);
  w.AddChunk("xtrD", 0, std::string(300, 'x'));
  w.AddChunk("vidD", 0, ToolJpeg(kSide, kSide, 0));
  w.AddChunk("ABCD", 50, "");
  w.AddChunk("vidD", 100, ToolJpeg(kSide, kSide, 1));
  w.AddDone();
  Open(w.Bytes());
  MOTLEX_start(movie.get(), 0);
  // The two calls' worth of work counts frames only: the unknown chunks, one of them empty, are
  // passed over without using up the count.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 2, 0), 1);
  EXPECT_EQ(gUpdates.calls, 2);
  EXPECT_EQ(movie->framesSeen, 2u);
}

TEST_F(MovieReaderTest, TheEndIsMetAgainAndAdvanceAfterItReadsNothing) {
  std::string bytes = FramesAt({0});
  Open(bytes);
  MOTLEX_start(movie.get(), 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 3, 0), 0);  // the last chunk read was DONE
  EXPECT_EQ(gUpdates.calls, 1);
  EXPECT_EQ(movie->done, 1);
  // DONE is a bare 4-byte tag without time or length.
  long doneAt = (long)bytes.size() - 4;
  // The reader steps back in front of the tag, so a later start meets the end again instead of
  // reading beyond it.
  EXPECT_EQ(MOTLEX_tell(movie.get()), doneAt);  // before "DONE"
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);
  EXPECT_EQ(MOTLEX_tell(movie.get()), doneAt);
  MOTLEX_start(movie.get(), 0);  // DONE is met again
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 0, 0), 0);
}

TEST_F(MovieReaderTest, AMovieWithoutDoneEndsAtTheEndOfTheFile) {
  Open(FramesAt({0, 100}, false));
  MOTLEX_start(movie.get(), 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 5, 0), 0);
  // Running out of file exactly between two chunks ends the movie just as DONE does, after both
  // frames were shown.
  EXPECT_EQ(gUpdates.calls, 2);
  EXPECT_EQ(movie->done, 1);
}

TEST_F(MovieReaderTest, RewindLeavesTheMovieDoneAndStartPlaysItAgain) {
  Open(FramesAt({0, 100}));
  long first = MOTLEX_tell(movie.get());
  MOTLEX_start(movie.get(), 0);
  MOTLEX_advance(movie.get(), 5, 0);
  EXPECT_EQ(MOTLEX_rewind(movie.get()), 0);
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(movie->framesSeen, 0u);
  EXPECT_EQ(MOTLEX_tell(movie.get()), first);
  // Rewinding alone does not resume playback, although the position is already back at the first
  // chunk.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);  // done until started
  MOTLEX_start(movie.get(), 1);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
  // Two updates from the first run and one from the replay.
  EXPECT_EQ(gUpdates.calls, 3);
  EXPECT_EQ(movie->chunkTime, 0u);
}

TEST_F(MovieReaderTest, SeekLandsOnTheFirstChunkAtOrAfterTheTime) {
  std::string bytes = FramesAt({0, 100, 200, 300});
  Open(bytes);
  // Offsets of the chunks: walk them as the tool does.
  std::vector<long> offsets;
  // Notes the position before each frame is read, so offsets[i] is the start of frame i.
  MOTLEX_start(movie.get(), 0);
  for (int i = 0; i < 4; ++i) {
    offsets.push_back(MOTLEX_tell(movie.get()));
    MOTLEX_advance(movie.get(), 1, 0);
  }
  long doneAt = (long)bytes.size() - 4;
  struct Case {
    u32 ms;
    long at;
    u32 seen;  // frames passed
    u32 firstShown;
  };
  // A time between frames goes to the later one: 150 lands on the frame at 200. The repeated
  // landing at 200 also needs a step backwards, because the case before it has just read that
  // frame.
  const Case cases[] = {
      {0, offsets[0], 0, 0}, {1, offsets[1], 1, 100}, {150, offsets[2], 2, 200},
      {200, offsets[2], 2, 200}, {300, offsets[3], 3, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(MOTLEX_seek(movie.get(), c.ms), 0);
    EXPECT_EQ(movie->done, 1);
    EXPECT_EQ(MOTLEX_tell(movie.get()), c.at);
    // Frames skipped by the seek are counted as if played, so the count matches the position after
    // a jump as well.
    EXPECT_EQ(movie->framesSeen, c.seen);
    MOTLEX_start(movie.get(), 0);
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
    EXPECT_EQ(movie->chunkTime, c.firstShown);
    EXPECT_EQ(movie->framesSeen, c.seen + 1);
  }
  // One millisecond after the last frame nothing qualifies, and the seek stops in front of DONE.
  EXPECT_EQ(MOTLEX_seek(movie.get(), 301), 0);
  EXPECT_EQ(MOTLEX_tell(movie.get()), doneAt);
  MOTLEX_start(movie.get(), 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);
  EXPECT_EQ(movie->done, 1);
}

TEST_F(MovieReaderTest, SetposResumesFromATold) {
  Open(FramesAt({0, 100, 200}));
  MOTLEX_start(movie.get(), 0);
  MOTLEX_advance(movie.get(), 1, 0);
  long second = MOTLEX_tell(movie.get());
  MOTLEX_advance(movie.get(), 5, 0);
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(MOTLEX_setpos(movie.get(), second), 0);
  // Unlike seek and rewind, this leaves the movie running, so the next advance works without a
  // start.
  EXPECT_EQ(movie->done, 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
  EXPECT_EQ(movie->chunkTime, 100u);
}

TEST_F(MovieReaderTest, StopWithoutSoundReturnsAtOnce) {
  Open(FramesAt({0}));
  MOTLEX_start(movie.get(), 1);
  MOTLEX_stop(movie.get());
  EXPECT_EQ(movie->done, 1);
  // With no sound queued there is nothing to wait for.
  EXPECT_EQ(clock.sleeps, 0);
}

TEST_F(MovieReaderTest, FramesWithoutAnAcceptedTargetCountOneEach) {
  Load(&movie, Write("m.mjpg", FramesAt({0, 100})));
  MOTLEX_start(movie.get(), 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);  // no target: consumed, not drawn, counted
  EXPECT_EQ(movie->framesSeen, 1u);
  EXPECT_EQ(movie->done, 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
  EXPECT_EQ(movie->framesSeen, 2u);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 0);  // DONE
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(movie->status, 0);
  // A refused target leaves none either.
  SurfacePtr small = Make565(kSide - 1, kSide);
  EXPECT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, small.get(), RecordUpdate), -1);
  MOTLEX_rewind(movie.get());
  MOTLEX_start(movie.get(), 0);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
  EXPECT_EQ(movie->framesSeen, 1u);
  EXPECT_EQ(gUpdates.calls, 0);
}

// A movie without a target, played with waiting, is paced frame by frame: one
// call reads one frame and sleeps only until that frame is due, so the
// player's loop keeps reading input between frames.
TEST_F(MovieReaderTest, WaitingWithoutATargetAdvancesOneFramePerCall) {
  std::vector<u32> times;
  // Frames at 0 to 1000 ms. The first call does not sleep, the second sleeps to 90 and the third
  // to 190, so after that each call takes exactly 100 ms.
  for (u32 i = 0; i < 11; ++i) times.push_back(i * 100);
  Load(&movie, Write("m.mjpg", FramesAt(times)));
  MOTLEX_start(movie.get(), 1);
  for (u32 frame = 1; frame <= 11; ++frame) {
    SCOPED_TRACE(frame);
    u32 before = PlatformTicks();
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 1), 1);
    EXPECT_EQ(movie->framesSeen, frame);
    EXPECT_EQ(movie->chunkTime, (frame - 1) * 100);
    // At most one wait, up to 10 ms before the frame.
    EXPECT_LE(PlatformTicks() - before, 100u);
    EXPECT_EQ(movie->done, 0);
  }
  // The eleven frames are used up, and this call meets DONE.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 1), 0);
  EXPECT_EQ(movie->done, 1);
  EXPECT_EQ(gUpdates.calls, 0);
}

TEST_F(MovieReaderTest, AFrameOfAnotherSizeThanTheHeaderIsSkipped) {
  MovieWriter w;
  w.AddVideoHeader(3, kSide, kSide);
  // One frame is too wide and one too low. Drawing either with the row pointers of a 16 x 16
  // target would not match the rows set up for it.
  w.AddChunk("vidD", 0, ToolJpeg(kSide + 2, kSide, 0));
  w.AddChunk("vidD", 100, ToolJpeg(kSide, kSide - 2, 1));
  w.AddChunk("vidD", 200, ToolJpeg(kSide, kSide, 2));
  w.AddDone();
  Open(w.Bytes());
  MOTLEX_start(movie.get(), 0);
  // The two frames of other sizes are consumed and counted but not drawn.
  EXPECT_EQ(MOTLEX_advance(movie.get(), 2, 0), 1);
  EXPECT_EQ(gUpdates.calls, 0);
  EXPECT_EQ(movie->chunkTime, 100u);
  EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
  EXPECT_EQ(gUpdates.calls, 1);
  EXPECT_EQ(movie->chunkTime, 200u);
  EXPECT_EQ(movie->framesSeen, 3u);
  EXPECT_EQ(movie->status, 0);
}

TEST_F(MovieReaderTest, TargetChoosesTheColourSpaceOrRefuses) {
  Load(&movie, Write("m.mjpg", FramesAt({0})));
  // A 16 x 16 movie; doubled it covers 32 x 32.
  struct Case {
    const char* name;
    SurfacePtr surface;
    int doubling, x, y;
    int result, space;
    const char* error;
  };
  // The offsets mark the limits: doubled at (8, 8) the movie ends at 8 + 32 = 40, which just fits,
  // while row 1 in a 16-row surface would need 17. The area_first surface is wrong in both size
  // and format and gets the size error, so the area is checked before the format.
  Case cases[] = {
      {"555", Make555(16, 16), 0, 0, 0, 0, MOTLEX_SPACE_RGB555, ""},
      {"565", Make565(16, 16), 0, 0, 0, 0, MOTLEX_SPACE_RGB565, ""},
      {"555x2", Make555(32, 32), 1, 0, 0, 0, MOTLEX_SPACE_RGB555_DOUBLED, ""},
      {"565x2", Make565(40, 40), 1, 8, 8, 0, MOTLEX_SPACE_RGB565_DOUBLED, ""},
      {"bgr565", MakeSurface(16, 16, 16, 0x001F, 0x07E0, 0xF800), 0, 0, 0, 0, MOTLEX_SPACE_RGB565, ""},
      {"rgb24", Make24(16, 16), 0, 0, 0, 0, MOTLEX_SPACE_RGB, ""},
      {"rgb24x2", Make24(32, 32), 1, 0, 0, -1, 0, "Doubling not supported on 24-bit target"},
      {"bgr24", MakeSurface(16, 16, 24, 0xFF0000, 0xFF00, 0xFF), 0, 0, 0, -1, 0, "Unsupported target color format"},
      {"8bit", MakeSurface(16, 16, 8, 0, 0, 0), 0, 0, 0, -1, 0, "Unsupported target color format"},
      {"32bit", MakeSurface(16, 16, 32, 0xFF0000, 0xFF00, 0xFF), 0, 0, 0, -1, 0, "Unsupported target color format"},
      {"narrow", Make565(31, 32), 1, 0, 0, -1, 0, "Target area not within target surface"},
      {"low", Make565(16, 16), 0, 0, 1, -1, 0, "Target area not within target surface"},
      {"area_first", MakeSurface(8, 8, 8, 0, 0, 0), 0, 0, 0, -1, 0, "Target area not within target surface"},
      {"negative", Make565(40, 40), 0, -1, 0, -1, 0, "Target area not within target surface"},
  };
  for (Case& c : cases) {
    SCOPED_TRACE(c.name);
    ASSERT_NE(c.surface, nullptr);
    // All cases share one movie, so the text and status of the previous refusal are cleared to
    // make sure the next ones are new.
    movie->status = 0;
    movie->error[0] = 0;
    MOTLEX_double(movie.get(), c.doubling);
    EXPECT_EQ(MOTLEX_target(movie.get(), nullptr, c.x, c.y, c.surface.get(), nullptr), c.result);
    EXPECT_STREQ(movie->error, c.error);
    if (c.result != 0) {
      EXPECT_EQ(movie->status, -1);
      // A refusal also drops the target accepted by an earlier case.
      EXPECT_EQ(movie->target, nullptr);
      continue;
    }
    EXPECT_EQ(movie->outputSpace, c.space);
    EXPECT_EQ(movie->target, c.surface.get());
    SDL_Surface* s = c.surface.get();
    // The pitch is in bytes, so only x is scaled by the pixel size: at (8, 8) in 16-bit pixels the
    // start is 8 * pitch + 16.
    u8* first = (u8*)s->pixels + c.y * s->pitch + c.x * s->format->BytesPerPixel;
    EXPECT_EQ(movie->rows[0], first);
    // When doubled, each movie row covers two surface rows, so row 15 starts 30 pitches below row
    // 0 instead of 15.
    EXPECT_EQ(movie->rows[15] - movie->rows[0], 15 * s->pitch * (c.doubling ? 2 : 1));
  }
}

TEST_F(MovieReaderTest, ADoubledMovieNeedsTwiceItsSize) {
  MovieWriter w;
  w.AddVideoHeader(0, 320, 240);
  w.AddDone();
  Load(&movie, Write("big.mjpg", w.Bytes()));
  MOTLEX_double(movie.get(), 1);
  // 400 x 300 would hold the movie at its plain size of 320 x 240, so the refusal can only come
  // from the doubled 640 x 480, which the second surface fits exactly.
  SurfacePtr small = Make565(400, 300), fits = Make565(640, 480);
  EXPECT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, small.get(), nullptr), -1);
  EXPECT_STREQ(movie->error, "Target area not within target surface");
  EXPECT_EQ(MOTLEX_target(movie.get(), nullptr, 0, 0, fits.get(), nullptr), 0);
}

}  // namespace
