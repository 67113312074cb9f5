// Movie writer: makes movie files of the movie reader's container (see
// motlex/motlex.h) for the data tool, the tests and the benchmarks.
//
// MovieWriter lays out what it is given, in the order given: the 16-byte head,
// header chunks, "HEND", data chunks. Tests use it for malformed movies.
// BuildMovie makes a whole movie from generated frames (EncodeJpeg of
// MakeToolFrame pictures) and sound, PCM or IMA ADPCM, with its data chunks
// in time order.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "fvn_types.h"
#include "motlex/audio_ring.h"

class MovieWriter {
 public:
  u32 version = 0;
  u32 totalMs = 0;

  // A header chunk: tag, u32 length, payload.
  void AddHeaderChunk(const char* tag, const std::string& payload);
  // "_SND": rate, bits, channels, encoding ("NONE" or "APCM").
  void AddSoundHeader(u16 rate, u8 bits, u8 channels, const char* encoding);
  // "_VID": frame count, width, height, encoding.
  void AddVideoHeader(u32 frameCount, u16 width, u16 height, const char* encoding = "JFIF");
  // A data chunk: tag, u32 time stamp, u32 length, payload.
  void AddChunk(const char* tag, u32 time, const std::string& payload);
  // "DONE", the end of the movie.
  void AddDone();
  // The whole file.
  std::string Bytes() const;

 private:
  std::string header_;
  std::string data_;
};

// Chroma sampling of a JPEG: 2:1 both ways (the movies'), 2:1 across, none, or greyscale.
enum JpegSampling { JPEG_SAMPLING_420, JPEG_SAMPLING_422, JPEG_SAMPLING_444, JPEG_SAMPLING_GREY };

// A baseline JFIF image of 8-bit RGB pixels, YCbCr with the given sampling.
std::string EncodeJpeg(const u8* rgb, int width, int height, int quality,
                       JpegSampling sampling = JPEG_SAMPLING_420);
// Frame `index` of the tool's generated pictures: RGB, width x height. Frames
// differ from one another in colour and in the place of a moving square.
std::vector<u8> MakeToolFrame(int width, int height, int index);
// A sine tone as the audio device takes it: unsigned 8-bit or signed 16-bit
// little-endian, every channel alike.
std::vector<u8> MakeTone(u32 rate, int bits, int channels, u32 ms, double hz);
// One "sndD" payload of IMA ADPCM: the state as its header, then the codes of
// the samples (at most 2048), high nibble first. The state is carried on.
std::string EncodeApcmChunk(const i16* samples, int count, motlex::ImaState* state);

struct MovieBuild {
  bool video = true;
  u16 width = 320;
  u16 height = 240;
  u32 frames = 10;
  u32 msPerFrame = 100;
  int quality = 85;
  // Frame `index` as RGB, width x height; when empty, MakeToolFrame's.
  std::function<std::vector<u8>(int index)> picture;
  bool sound = false;
  u16 rate = 22050;
  u8 bits = 16;
  u8 channels = 1;
  bool apcm = false;      // encode the sound as IMA ADPCM (16-bit mono only)
  std::vector<u8> pcm;    // the sound as the device takes it
};

// The movie's bytes; false with a reason when the settings cannot be written.
// (Files are written with WriteWholeFile, engine/file_slot.h.)
bool BuildMovie(const MovieBuild& build, std::string* bytes, std::string* error);
