// Frame decoding: the reader's 15/16-bit pixels, plain and doubled, against a
// computation of our own from libjpeg's raw planes with the JFIF conversion
// written out in floating point; 24-bit output against libjpeg's own RGB.
#include <cmath>
#include <cstdio>

// jpeglib.h needs stdio first.
#include <jpeglib.h>

#include "motlex/movie_test_util.h"

namespace {

// Decodes single JPEG frames through the movie reader and compares the surface, pixel by pixel,
// with an independent computation. For 16-bit targets the expected value comes from the raw luma
// and chroma planes, converted here; for 24-bit targets it is the RGB output of libjpeg. Both
// references use the same DCT and upsampling settings as the reader, since other settings would
// give slightly different samples. Surfaces are filled with a marker value beforehand so that
// writes outside the picture, or frames that should not be drawn, show up.
const u16 kSentinel = 0xA5A5;

// The decoded planes of one JPEG, padded as libjpeg delivers them.
struct Planes {
  int width = 0, height = 0;
  // Bytes per row, rounded up to whole 8-sample blocks: a 35-pixel-wide 4:2:0 picture has 40 for
  // luma and 24 for each chroma plane.
  int stride[3] = {};
  std::vector<u8> plane[3];
  u8 At(int c, int x, int y) const { return plane[c][(size_t)y * stride[c] + x]; }
};

// A decompressor reading one JPEG from memory, its header read.
class MemoryDecoder {
 public:
  // libjpeg keeps a pointer to the bytes instead of copying them, so the string must outlive this
  // object. Decompression is not started here, because callers still have to choose their output
  // form first.
  explicit MemoryDecoder(const std::string& jpeg) {
    // The error manager must be in place before creation, which already reports through it. The
    // pointer leads into this object, so a copy would refer to the original.
    d.err = jpeg_std_error(&err);
    jpeg_create_decompress(&d);
    jpeg_mem_src(&d, (const unsigned char*)jpeg.data(), (unsigned long)jpeg.size());
    jpeg_read_header(&d, TRUE);
    // Set after the header is read, because jpeg_read_header resets the decompression parameters
    // to their defaults.
    d.dct_method = JDCT_IFAST;  // the reader's settings
    d.do_fancy_upsampling = FALSE;
  }
  ~MemoryDecoder() { jpeg_destroy_decompress(&d); }
  jpeg_decompress_struct d;

 private:
  jpeg_error_mgr err;
};

// Expects a JPEG with three components. Rows arrive in bands of whole blocks, so the planes can
// hold more rows than the picture: at height 21 with 4:2:0, two bands of 16 give 32 luma rows and
// 16 chroma rows.
Planes DecodeRawPlanes(const std::string& jpeg) {
  MemoryDecoder m(jpeg);
  jpeg_decompress_struct& d = m.d;
  d.raw_data_out = TRUE;
  jpeg_start_decompress(&d);
  Planes p;
  p.width = (int)d.image_width;
  p.height = (int)d.image_height;
  JSAMPARRAY bands[3];
  for (int c = 0; c < 3; ++c) {
    p.stride[c] = (int)d.comp_info[c].width_in_blocks * DCTSIZE;
    // These rows belong to the decompressor's image pool and are reused for each band, so they are
    // copied into the planes inside the loop.
    bands[c] = (*d.mem->alloc_sarray)((j_common_ptr)&d, JPOOL_IMAGE, p.stride[c],
                                      d.comp_info[c].v_samp_factor * DCTSIZE);
  }
  while (d.output_scanline < d.output_height) {
    JDIMENSION lines = jpeg_read_raw_data(&d, bands, d.max_v_samp_factor * DCTSIZE);
    for (int c = 0; c < 3; ++c) {
      // With 4:2:0 a band of 16 lines holds 16 * 2 / 2 = 16 luma rows but 16 * 1 / 2 = 8 chroma
      // rows.
      int rows = (int)lines * d.comp_info[c].v_samp_factor / d.max_v_samp_factor;
      for (int r = 0; r < rows; ++r) p.plane[c].insert(p.plane[c].end(), bands[c][r], bands[c][r] + p.stride[c]);
    }
  }
  jpeg_finish_decompress(&d);
  return p;
}

// libjpeg's own RGB decoding with the reader's settings.
std::vector<u8> DecodeRgb(const std::string& jpeg) {
  MemoryDecoder m(jpeg);
  jpeg_decompress_struct& d = m.d;
  d.out_color_space = JCS_RGB;
  jpeg_start_decompress(&d);
  // Rows are packed without padding, width * 3 bytes each, which is the layout the 24-bit test
  // indexes.
  std::vector<u8> rgb((size_t)d.output_width * d.output_height * 3);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = &rgb[(size_t)d.output_scanline * d.output_width * 3];
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  return rgb;
}

std::string Sampled(int w, int h, JpegSampling sampling) {
  std::vector<u8> rgb = MakeToolFrame(w, h, 3);
  return EncodeJpeg(rgb.data(), w, h, 85, sampling);
}

// Chroma can push a channel out of range, for instance luma 250 plus 28 gives 278, which must
// become 255 and not wrap.
int Clamp(int v) { return v < 0 ? 0 : v > 255 ? 255 : v; }

// The pixel of (x, y): the chroma of its 2x2 block, JFIF conversion in 16
// fraction bits, then 5-5-5 or 5-6-5.
u16 ExpectedPixel(const Planes& p, int x, int y, bool rgb565) {
  int luma = p.At(0, x, y);
  int cb = p.At(1, x / 2, y / 2) - 128;
  int cr = p.At(2, x / 2, y / 2) - 128;
  // The half, 32768, is added in this term only, so the sum of both terms is rounded once. For cb
  // 10 and cr 20 the sum is -225540 + 32768 - 936040 = -1128812, and the shift gives -18.
  long cbGreen = -std::lround(0.34414 * 65536) * cb + 32768;
  long crGreen = -std::lround(0.71414 * 65536) * cr;
  int r = Clamp(luma + (int)std::lround(1.402 * cr));
  int g = Clamp(luma + (int)((cbGreen + crGreen) >> 16));
  int b = Clamp(luma + (int)std::lround(1.772 * cb));
  // Low bits are cut, not rounded. Red 128, green 82 and blue 118 give 16, 20 and 14, packed as
  // 0x828E.
  if (rgb565) return (u16)((r >> 3) << 11 | (g >> 2) << 5 | b >> 3);
  return (u16)((r >> 3) << 10 | (g >> 3) << 5 | b >> 3);
}

u16 SurfacePixel(SDL_Surface* s, int x, int y) {
  u16 v;
  // The pitch counts bytes and may exceed the visible row, so rows are stepped by it and not by
  // the width.
  memcpy(&v, (const u8*)s->pixels + (size_t)y * s->pitch + 2 * x, 2);
  return v;
}

// Both bytes of the marker are equal, so byte order does not matter when it is compared.
void FillSentinel(SDL_Surface* s) {
  for (int y = 0; y < s->h; ++y) {
    for (int x = 0; x < s->w; ++x) memcpy((u8*)s->pixels + (size_t)y * s->pitch + 2 * x, &kSentinel, 2);
  }
}

std::string OneFrameMovie(int w, int h, const std::string& jpeg) {
  MovieWriter mw;
  mw.AddVideoHeader(1, (u16)w, (u16)h);
  mw.AddChunk("vidD", 0, jpeg);
  mw.AddDone();
  return mw.Bytes();
}

class FrameDecodeTest : public MotlexTest {
 protected:
  // Loads the movie, targets the surface at (x, y) and plays its first chunk.
  int PlayFirst(const std::string& bytes, SDL_Surface* s, int x, int y, int doubling) {
    MOTLEX_free(movie.get());
    Load(&movie, Write("m.mjpg", bytes));
    // Doubling has to be chosen before targeting, because the target check measures the doubled
    // area.
    MOTLEX_double(movie.get(), doubling);
    EXPECT_EQ(MOTLEX_target(movie.get(), nullptr, x, y, s, RecordUpdate), 0) << movie->error;
    MOTLEX_start(movie.get(), 0);
    return MOTLEX_advance(movie.get(), 1, 0);
  }
  MovieHandle movie;
};

TEST_F(FrameDecodeTest, PixelsEqualTheRawPlanesConvertedWithTheTables) {
  struct Case {
    int w, h, x, y;
    bool rgb565, doubled;
    int quality;
  };
  // The 35 x 21 cases end in the middle of a chroma block: column 34 uses chroma sample 17 alone.
  const Case cases[] = {
      {48, 32, 3, 5, false, false, 60}, {48, 32, 3, 5, true, false, 60},
      {48, 32, 3, 5, false, true, 60},  {48, 32, 1, 2, true, true, 95},
      {35, 21, 2, 1, true, false, 75},  {35, 21, 0, 3, false, true, 75},
      {320, 240, 0, 0, false, true, 85},  // fills a 640 x 480 area in 2 x 2 blocks
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.w << "x" << c.h << (c.rgb565 ? " 565" : " 555")
                                    << (c.doubled ? " doubled" : ""));
    std::string jpeg = ToolJpeg(c.w, c.h, 7, c.quality);
    Planes planes = DecodeRawPlanes(jpeg);
    int scale = c.doubled ? 2 : 1;
    // Leaves 3 columns to the right and 2 rows below the picture, so overruns land on marker
    // pixels instead of outside the surface.
    int sw = c.x + c.w * scale + 3, sh = c.y + c.h * scale + 2;
    SurfacePtr s = c.rgb565 ? Make565(sw, sh) : Make555(sw, sh);
    FillSentinel(s.get());
    ASSERT_EQ(PlayFirst(OneFrameMovie(c.w, c.h, jpeg), s.get(), c.x, c.y, c.doubled), 1);
    EXPECT_EQ(movie->status, 0);
    int wrong = 0, outside = 0;
    for (int y = 0; y < sh; ++y) {
      for (int x = 0; x < sw; ++x) {
        u16 got = SurfacePixel(s.get(), x, y);
        int fx = x - c.x, fy = y - c.y;
        bool inside = fx >= 0 && fy >= 0 && fx < c.w * scale && fy < c.h * scale;
        if (!inside) {
          outside += got != kSentinel;
          continue;
        }
        // When doubled, surface pixels (4, 2) to (5, 3) all map to movie pixel (2, 1).
        u16 want = ExpectedPixel(planes, fx / scale, fy / scale, c.rgb565);
        // Each mismatch is counted, but only the first three are printed.
        if (got != want && wrong++ < 3) {
          ADD_FAILURE() << "pixel (" << fx << ", " << fy << ") is " << got << ", not " << want;
        }
      }
    }
    EXPECT_EQ(wrong, 0);
    EXPECT_EQ(outside, 0);
    EXPECT_EQ(gUpdates.surface, s.get());
    EXPECT_EQ(gUpdates.x, c.x);
    EXPECT_EQ(gUpdates.y, c.y);
    EXPECT_EQ(gUpdates.w, (u32)(c.w * scale));
    EXPECT_EQ(gUpdates.h, (u32)(c.h * scale));
  }
}

TEST_F(FrameDecodeTest, TheGreenTableDiffersBetween555And565) {
  std::string jpeg = ToolJpeg(32, 32, 2);
  SurfacePtr a = Make555(32, 32), b = Make565(32, 32);
  PlayFirst(OneFrameMovie(32, 32, jpeg), a.get(), 0, 0, 0);
  PlayFirst(OneFrameMovie(32, 32, jpeg), b.get(), 0, 0, 0);
  int greenDiffers = 0;
  for (int y = 0; y < 32; ++y) {
    for (int x = 0; x < 32; ++x) {
      u16 p = SurfacePixel(a.get(), x, y), q = SurfacePixel(b.get(), x, y);
      EXPECT_EQ(p >> 10, q >> 11);  // red
      EXPECT_EQ(p & 31, q & 31);    // blue
      // Dropping the sixth bit must give the 5-bit green: a green of 82 is 20 in six bits and 10
      // in five.
      EXPECT_EQ((p >> 5) & 31, ((q >> 5) & 63) >> 1);
      greenDiffers += (q >> 5) & 1;  // the sixth green bit
    }
  }
  // Without a pixel whose sixth bit is set, the comparison above could not tell the two formats
  // apart.
  EXPECT_GT(greenDiffers, 0);
}

TEST_F(FrameDecodeTest, TwentyFourBitOutputIsLibjpegsRgb) {
  for (bool h2v2 : {true, false}) {
    SCOPED_TRACE(h2v2);
    std::string jpeg = h2v2 ? ToolJpeg(40, 24, 1) : Sampled(40, 24, JPEG_SAMPLING_444);
    std::vector<u8> want = DecodeRgb(jpeg);
    SurfacePtr s = Make24(44, 26);
    ASSERT_EQ(PlayFirst(OneFrameMovie(40, 24, jpeg), s.get(), 2, 1, 0), 1);
    for (int y = 0; y < 24; ++y) {
      // Skips one row and two 3-byte pixels, matching the target position (2, 1).
      const u8* row = (const u8*)s->pixels + (size_t)(y + 1) * s->pitch + 2 * 3;
      ASSERT_EQ(memcmp(row, &want[(size_t)y * 40 * 3], 40 * 3), 0) << "row " << y;
    }
  }
}

TEST_F(FrameDecodeTest, OtherSamplingIsSkippedBySixteenBitTargets) {
  const std::string frames[] = {Sampled(32, 32, JPEG_SAMPLING_444), Sampled(32, 32, JPEG_SAMPLING_422),
                                Sampled(32, 32, JPEG_SAMPLING_GREY)};
  for (const std::string& jpeg : frames) {
    SurfacePtr s = Make565(32, 32);
    FillSentinel(s.get());
    // Consumed and counted as a frame, but not drawn.
    EXPECT_EQ(PlayFirst(OneFrameMovie(32, 32, jpeg), s.get(), 0, 0, 0), 1);
    EXPECT_EQ(movie->framesSeen, 1u);
    EXPECT_EQ(movie->status, 0);
    EXPECT_EQ(gUpdates.calls, 0);
    EXPECT_EQ(SurfacePixel(s.get(), 5, 5), kSentinel);
  }
}

TEST_F(FrameDecodeTest, ChunkEndsAroundTheEndOfImageMarker) {
  std::string jpeg = ToolJpeg(32, 16, 4);
  // Makes sure the two bytes removed in the first case really are the end marker.
  ASSERT_EQ((u8)jpeg[jpeg.size() - 2], 0xFF);
  ASSERT_EQ((u8)jpeg[jpeg.size() - 1], JPEG_EOI);
  SurfacePtr reference = Make565(32, 16);
  ASSERT_EQ(PlayFirst(OneFrameMovie(32, 16, jpeg), reference.get(), 0, 0, 0), 1);
  struct Case {
    const char* name;
    std::string frame;
  };
  // The decoder stops at the marker, so with 5000 bytes after it the reader must find the next
  // chunk by the chunk length and not by where decoding ended.
  const Case cases[] = {
      {"without the marker", jpeg.substr(0, jpeg.size() - 2)},
      {"with bytes after the marker", jpeg + std::string(5000, '\x33')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    MovieWriter mw;
    mw.AddVideoHeader(2, 32, 16);
    mw.AddChunk("vidD", 0, c.frame);
    mw.AddChunk("vidD", 100, jpeg);
    mw.AddDone();
    SurfacePtr s = Make565(32, 16);
    gUpdates = UpdateLog();
    ASSERT_EQ(PlayFirst(mw.Bytes(), s.get(), 0, 0, 0), 1);
    EXPECT_EQ(movie->status, 0);
    for (int y = 0; y < 16; ++y) {
      // Compares 32 pixels of 2 bytes, leaving out padding at the end of the row.
      ASSERT_EQ(memcmp((u8*)s->pixels + y * s->pitch, (u8*)reference->pixels + y * reference->pitch, 64), 0);
    }
    // The reader is at the next chunk.
    EXPECT_EQ(MOTLEX_advance(movie.get(), 1, 0), 1);
    EXPECT_EQ(movie->chunkTime, 100u);
    EXPECT_EQ(gUpdates.calls, 2);
  }
}

}  // namespace
