// libmotlex: the movie reader.
//
// Plays movie files of the MOTLEX container: a big-endian head, header chunks
// that describe the sound and the video, then time-stamped data chunks in time
// order, each holding one JPEG frame or one block of sound, and "DONE".
//
// The caller allocates a MovieRecord and passes it to every call. Frames are
// decoded from the file through a 4096-byte buffer straight into the caller's
// SDL surface: 15- or 16-bit pixels, optionally doubled in both directions, or
// 24-bit RGB. Sound chunks are queued in the record's ring of 32 slots (PCM
// copied, IMA ADPCM decoded to signed 16-bit samples), which the audio device's
// thread empties through MOTLEX_feedaudio. Playback is paced against the clock:
// a chunk more than 90 ms behind it is dropped, an early frame is waited for.
//
// Calling order: MOTLEX_load; for a movie with video MOTLEX_double and
// MOTLEX_target; set audioOn and open the audio device with rate, bits and
// channels and MOTLEX_feedaudio (the record as its data); MOTLEX_start;
// MOTLEX_advance until done; MOTLEX_stop; MOTLEX_free; close the audio device.
//
// Errors set status (-1, or 0 for warnings) and the error text; no call ends
// the process, whatever the file holds.
//
// Threads: the caller's thread makes every call but MOTLEX_feedaudio, which
// runs on the audio thread. The two share only the ring; its filled count is
// changed atomically, and emptying the ring (seek) holds the audio lock.
#pragma once

#include <cstdint>
#include <cstdio>

struct SDL_Surface;
struct SDL_mutex;
struct MotlexDecoder;

enum : int32_t {
  MOTLEX_RING_SLOTS = 32,
  MOTLEX_SLOT_BYTES = 4096,
  MOTLEX_ERROR_BYTES = 1024,
};

// Output colour spaces of the decoder (MovieRecord::outputSpace).
enum : int32_t {
  MOTLEX_SPACE_RGB = 2,              // 24-bit, bytes R, G, B
  MOTLEX_SPACE_RGB555 = 6,
  MOTLEX_SPACE_RGB565 = 7,
  MOTLEX_SPACE_RGB555_DOUBLED = 8,
  MOTLEX_SPACE_RGB565_DOUBLED = 9,
};

// One slot of the audio ring: `length` bytes of unplayed sound at its start.
struct AudioSlot {
  uint32_t length;
  uint8_t data[MOTLEX_SLOT_BYTES];
};

// The reader's thread fills slot writeIndex and then raises filledCount; the
// audio thread plays slot readIndex and then lowers it.
struct AudioRing {
  int32_t readIndex;    // 0..31, owned by the audio thread
  int32_t writeIndex;   // 0..31, owned by the reader
  int32_t filledCount;  // slots holding unplayed sound; only touched atomically
  AudioSlot slots[MOTLEX_RING_SLOTS];
};

// Called after each frame with the area it covered (SDL_UpdateRect fits).
typedef void (*MotlexUpdateCallback)(SDL_Surface* surface, int32_t x, int32_t y, uint32_t width,
                                     uint32_t height);

// The state of one movie, allocated by the caller and cleared by MOTLEX_load.
struct MovieRecord {
  FILE* file;                // the open movie file, null when closed
  int32_t done;              // 1 when ended or stopped; read by the caller
  uint32_t startTick;        // clock at MOTLEX_start
  uint32_t chunkTime;        // time stamp (ms) of the data chunk last read
  uint32_t totalMs;          // length of the movie, from the file head
  int32_t timed;             // play against the clock
  int32_t status;            // 0, or -1 with the error text
  char error[MOTLEX_ERROR_BYTES];  // last error or warning
  int32_t audioOn;           // sound is played: set by load, may be cleared by the caller before start
  int32_t rate;              // sample rate in Hz
  int32_t bits;              // 8 or 16
  int32_t channels;          // 1 or 2
  char audioEncoding[4];     // "NONE" (PCM) or "APCM" (IMA ADPCM), not terminated
  AudioRing ring;
  int32_t videoOn;           // the movie has a usable video header
  uint32_t frameCount;       // from the video header
  uint32_t msPerFrame;       // totalMs / frameCount, 0 without frames (informational)
  uint32_t width;            // frame size in pixels
  uint32_t height;
  uint32_t framesSeen;       // video chunks read so far
  char videoEncoding[4];     // "JFIF", not terminated
  SDL_mutex* lock;           // held around each frame decode when not null
  int32_t doubling;          // write every pixel twice in both directions
  int32_t targetX;           // position of the frame in the target
  int32_t targetY;
  SDL_Surface* target;       // the accepted target surface, null when none
  uint8_t** rows;            // start of each of the `height` output lines in the target
  MotlexUpdateCallback updateCallback;
  int32_t outputSpace;       // MOTLEX_SPACE_*
  MotlexDecoder* decoder;    // the JPEG decoder and its chunk source (private)
};

// Replaceable clock, sleep and audio lock, for tests. Every field must be set.
struct MotlexPlatform {
  uint32_t (*ticks)();         // milliseconds, like SDL_GetTicks
  void (*delay)(uint32_t ms);  // sleep, like SDL_Delay
  void (*lockAudio)();         // keeps MOTLEX_feedaudio from running, like SDL_LockAudio
  void (*unlockAudio)();
};

extern "C" {

// Uses the platform for every movie; null restores SDL's ticks, delay and audio lock.
void MOTLEX_setplatform(const MotlexPlatform* platform);

// Clears the record, opens the file and reads its head and header chunks, and
// leaves it at the first data chunk with done 1. 0, or -1 with status -1, the
// error text and nothing left open.
int MOTLEX_load(MovieRecord* movie, const char* path);
// Closes the file and frees the row pointers and the decoder; safe on a record
// that failed to load or was freed already. The record may be freed afterwards.
void MOTLEX_free(MovieRecord* movie);
// Sets doubling; call before MOTLEX_target.
void MOTLEX_double(MovieRecord* movie, int on);
// Accepts the surface as the frames' target at (x, y) and chooses the output
// colour space from its pixel format. 0, or -1 with the error text and no target.
int MOTLEX_target(MovieRecord* movie, SDL_mutex* lock, int x, int y, SDL_Surface* surface,
                  MotlexUpdateCallback update);
// Starts playback (against the clock when timed): done := 0.
void MOTLEX_start(MovieRecord* movie, int timed);
// Reads data chunks until n frames or sound chunks were read in time, the
// movie is done, or (wait 0) the next frame is not yet due. A frame counts
// whether it was drawn or not (no target, another size or sampling, video
// off), a sound chunk whether it was queued or not; late chunks do not count.
// 1 when the last chunk read counted, else 0 (also when done already or n is
// 0). With wait 1 it sleeps until each frame is due.
int MOTLEX_advance(MovieRecord* movie, int n, int wait);
// Waits in 10 ms sleeps while audioOn is set and the ring is not empty; done := 1.
void MOTLEX_stop(MovieRecord* movie);
// MOTLEX_seek(0).
int MOTLEX_rewind(MovieRecord* movie);
// Empties the ring, stops, and leaves the file at the first data chunk at or
// after `ms` (or at "DONE"/the end); done 1. 0, or -1 when the file cannot be repositioned.
int MOTLEX_seek(MovieRecord* movie, uint32_t ms);
// The file position, -1 without a file.
long MOTLEX_tell(MovieRecord* movie);
// Moves the file to a position from MOTLEX_tell; done := 0. 0, or -1.
int MOTLEX_setpos(MovieRecord* movie, long position);
// The audio device callback: `data` is the record. Copies queued sound into
// the stream; what the ring cannot fill is left as the device handed it over.
void MOTLEX_feedaudio(void* data, uint8_t* stream, int length);

}  // extern "C"
