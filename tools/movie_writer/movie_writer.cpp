/*
 * Builds movie files in memory, with the container's numbers written big-endian. BuildMovie checks
 * the settings, cuts the sound into blocks, encodes the frames as JPEG, gathers both as timed
 * chunks and sorts them before a MovieWriter lays them out. MovieWriter collects headers and data
 * in separate strings, so the two kinds of call may interleave, and Bytes joins them behind the
 * head. It checks nothing: order within each string and the closing AddDone are the caller's
 * business.
 */
#include "tools/movie_writer/movie_writer.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

// jpeglib.h needs stdio first.
#include <jpeglib.h>

using motlex::APCM_MAX_CODE_BYTES;
using motlex::ImaState;

namespace {

// High byte first, and bits above the low 16 are dropped: 0x1234 becomes 12 34.
void PutU16(std::string* out, u32 v) {
  out->push_back((char)(v >> 8));
  out->push_back((char)v);
}

void PutU32(std::string* out, u32 v) {
  PutU16(out, v >> 16);
  PutU16(out, v & 0xFFFF);
}

// Copies exactly four bytes whatever the string's length, so a tag must have at least four
// characters.
void PutTag(std::string* out, const char* tag) { out->append(tag, 4); }

struct TimedChunk {
  u32 time;
  const char* tag;
  std::string payload;
};

}  // namespace

// The length counts the payload alone, not the eight bytes of tag and length before it.
void MovieWriter::AddHeaderChunk(const char* tag, const std::string& payload) {
  PutTag(&header_, tag);
  PutU32(&header_, (u32)payload.size());
  header_ += payload;
}

void MovieWriter::AddSoundHeader(u16 rate, u8 bits, u8 channels, const char* encoding) {
  std::string p;
  PutU16(&p, rate);
  p.push_back((char)bits);
  p.push_back((char)channels);
  PutTag(&p, encoding);
  AddHeaderChunk("_SND", p);
}

void MovieWriter::AddVideoHeader(u32 frameCount, u16 width, u16 height, const char* encoding) {
  std::string p;
  PutU32(&p, frameCount);
  PutU16(&p, width);
  PutU16(&p, height);
  PutTag(&p, encoding);
  AddHeaderChunk("_VID", p);
}

void MovieWriter::AddChunk(const char* tag, u32 time, const std::string& payload) {
  PutTag(&data_, tag);
  PutU32(&data_, time);
  PutU32(&data_, (u32)payload.size());
  data_ += payload;
}

void MovieWriter::AddDone() { PutTag(&data_, "DONE"); }

std::string MovieWriter::Bytes() const {
  static const char kMagic[8] = {0x00, 0x0A, 'M', 'O', 'T', 'L', 'E', 'X'};
  // The magic begins with a zero byte, so its length has to be given; as a C string it would come
  // out empty.
  std::string out(kMagic, 8);
  PutU32(&out, version);
  PutU32(&out, totalMs);
  out += header_;
  PutTag(&out, "HEND");
  out += data_;
  return out;
}

// The standard libjpeg error handler exits the process on a fatal error, so callers never see a
// failure result.
std::string EncodeJpeg(const u8* rgb, int width, int height, int quality, JpegSampling sampling) {
  jpeg_compress_struct c;
  jpeg_error_mgr err;
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* buffer = nullptr;
  unsigned long size = 0;
  jpeg_mem_dest(&c, &buffer, &size);
  c.image_width = (JDIMENSION)width;
  c.image_height = (JDIMENSION)height;
  c.input_components = 3;
  c.in_color_space = JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. The sampling changes come
  // afterwards, or they would be overwritten.
  jpeg_set_defaults(&c);  // YCbCr, luminance sampled 2x2 against chroma
  if (sampling == JPEG_SAMPLING_GREY) jpeg_set_colorspace(&c, JCS_GRAYSCALE);
  // Chroma factors stay 1x1, so luminance at 2x1 halves chroma across only, and at 1x1 not at all.
  if (sampling == JPEG_SAMPLING_422) c.comp_info[0].v_samp_factor = 1;
  if (sampling == JPEG_SAMPLING_444 || sampling == JPEG_SAMPLING_GREY) {
    c.comp_info[0].h_samp_factor = 1;
    c.comp_info[0].v_samp_factor = 1;
  }
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  while (c.next_scanline < c.image_height) {
    JSAMPROW row = (JSAMPROW)(rgb + (size_t)c.next_scanline * width * 3);
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  jpeg_destroy_compress(&c);
  // The buffer pointer and size are final only after jpeg_finish_compress. The library allocated
  // the buffer, and freeing it is left to the caller.
  std::string out((const char*)buffer, size);
  free(buffer);
  return out;
}

std::vector<u8> MakeToolFrame(int width, int height, int index) {
  std::vector<u8> rgb((size_t)width * height * 3);
  int side = std::max(4, std::min(width, height) / 4);
  // The square steps 7 right and 5 down per frame and wraps. At 320 x 240 its side is 60, so frame
  // 38 has x = 266 % 260 = 6. The max keeps the divisor above zero in tiny frames.
  int sx = (index * 7) % std::max(1, width - side);
  int sy = (index * 5) % std::max(1, height - side);
  for (int y = 0; y < height; ++y) {
    for (int x = 0; x < width; ++x) {
      u8* p = &rgb[((size_t)y * width + x) * 3];
      bool square = x >= sx && x < sx + side && y >= sy && y < sy + side;
      if (square) {
        p[0] = 250;
        p[1] = (u8)(40 + index * 13);
        p[2] = 30;
      } else {
        p[0] = (u8)(x * 255 / std::max(1, width - 1));
        p[1] = (u8)(y * 255 / std::max(1, height - 1));
        p[2] = (u8)((index * 37 + (x ^ y)) & 0xFF);
      }
    }
  }
  return rgb;
}

std::vector<u8> MakeTone(u32 rate, int bits, int channels, u32 ms, double hz) {
  size_t samples = (size_t)rate * ms / 1000;
  std::vector<u8> out;
  out.reserve(samples * channels * (bits / 8));
  for (size_t i = 0; i < samples; ++i) {
    // Half amplitude: 8-bit samples stay within 64..192 around the silent level 128.
    double v = std::sin(2.0 * M_PI * hz * (double)i / rate) * 0.5;
    for (int c = 0; c < channels; ++c) {
      if (bits == 8) {
        out.push_back((u8)(128 + (int)std::lround(v * 127)));
      } else {
        i16 s = (i16)std::lround(v * 32767);
        out.push_back((u8)(s & 0xFF));
        out.push_back((u8)((u16)s >> 8));
      }
    }
  }
  return out;
}

std::string EncodeApcmChunk(const i16* samples, int count, ImaState* state) {
  std::string out;
  // The header must be written before the loop, which advances the state; a decoder starts the
  // block from these values.
  PutU16(&out, (u16)state->predictor);
  out.push_back((char)state->index);
  out.push_back(0);
  u8 byte = 0;
  for (int i = 0; i < count; ++i) {
    // The code whose decoded value comes closest, from the decoder's own state.
    i32 step = motlex::ImaStepSize(state->index);
    i32 diff = samples[i] - state->predictor;
    u8 code = 0;
    if (diff < 0) {
      code = 8;
      diff = -diff;
    }
    // Greedy choice of magnitude bits worth step, step/2 and step/4. With step 16 and difference
    // 21, bit 4 leaves 5, which is below 8 but not below 4, giving code 5, or 13 for -21. Larger
    // differences saturate at 7.
    if (diff >= step) {
      code |= 4;
      diff -= step;
    }
    if (diff >= step >> 1) {
      code |= 2;
      diff -= step >> 1;
    }
    if (diff >= step >> 2) code |= 1;
    // Following the decoded value instead of the true sample lets the next code correct this one's
    // rounding error.
    motlex::DecodeImaNibble(state, code);
    if (i & 1) {
      out.push_back((char)(byte | code));
    } else {
      byte = (u8)(code << 4);
    }
  }
  if (count & 1) out.push_back((char)byte);
  return out;
}

// On failure only *error is written and *bytes keeps its old content. With sound and video both
// off, the result is a valid call giving a movie of no chunks.
bool BuildMovie(const MovieBuild& b, std::string* bytes, std::string* error) {
  if (b.video && (b.width == 0 || b.height == 0 || b.msPerFrame == 0)) {
    *error = "frames need a size and a frame time";
    return false;
  }
  if (b.sound && (b.rate == 0 || (b.bits != 8 && b.bits != 16) || (b.channels != 1 && b.channels != 2))) {
    *error = "sound needs a rate, 8 or 16 bits and 1 or 2 channels";
    return false;
  }
  if (b.sound && b.apcm && (b.bits != 16 || b.channels != 1)) {
    *error = "APCM sound is 16-bit mono";
    return false;
  }
  std::vector<TimedChunk> chunks;
  u32 totalMs = 0;
  if (b.sound) {
    u32 frameBytes = (u32)(b.bits / 8) * b.channels;
    // Division drops a trailing partial sample frame: 5 bytes of 16-bit mono count as 2 samples.
    u64 sampleCount = b.pcm.size() / frameBytes;
    // A block is one ring slot: 4096 PCM bytes, or 2048 APCM samples.
    u32 perBlock = b.apcm ? 2 * APCM_MAX_CODE_BYTES : MOTLEX_SLOT_BYTES / frameBytes;
    ImaState state = {0, 0};
    for (u64 first = 0; first < sampleCount; first += perBlock) {
      u32 n = (u32)std::min<u64>(perBlock, sampleCount - first);
      // Computed from the absolute sample position so rounding does not add up: 2048-sample blocks
      // at 22050 Hz start at 0, 92 and 185 ms.
      u32 time = (u32)(first * 1000 / b.rate);
      std::string payload;
      if (b.apcm) {
        std::vector<i16> s(n);
        memcpy(s.data(), &b.pcm[first * 2], (size_t)n * 2);  // little-endian host
        payload = EncodeApcmChunk(s.data(), (int)n, &state);
      } else {
        payload.assign((const char*)&b.pcm[first * frameBytes], (size_t)n * frameBytes);
      }
      chunks.push_back({time, "sndD", std::move(payload)});
    }
    totalMs = (u32)(sampleCount * 1000 / b.rate);
  }
  // Frames are appended after the sound; the stable sort relies on this to keep sound first at
  // equal times.
  if (b.video) {
    for (u32 i = 0; i < b.frames; ++i) {
      std::vector<u8> rgb = b.picture ? b.picture((int)i) : MakeToolFrame(b.width, b.height, (int)i);
      // EncodeJpeg gets a bare pointer and reads width x 3 bytes for each row, so a short picture
      // has to be stopped here.
      if (rgb.size() != (size_t)b.width * b.height * 3) {
        *error = "a frame is not width x height RGB pixels";
        return false;
      }
      chunks.push_back({i * b.msPerFrame, "vidD", EncodeJpeg(rgb.data(), b.width, b.height, b.quality)});
    }
    // The longer of sound and pictures sets the movie's length.
    totalMs = std::max(totalMs, b.frames * b.msPerFrame);
  }
  // Time order; sound ahead of a frame of the same time.
  std::stable_sort(chunks.begin(), chunks.end(),
                   [](const TimedChunk& x, const TimedChunk& y) { return x.time < y.time; });
  MovieWriter w;
  w.totalMs = totalMs;
  if (b.sound) w.AddSoundHeader(b.rate, b.bits, b.channels, b.apcm ? "APCM" : "NONE");
  if (b.video) w.AddVideoHeader(b.frames, b.width, b.height);
  for (const TimedChunk& c : chunks) w.AddChunk(c.tag, c.time, c.payload);
  w.AddDone();
  *bytes = w.Bytes();
  return true;
}
