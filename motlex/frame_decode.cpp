// Video frames: the chunk source, the target, and JPEG decoding into 15/16-bit
// pixels from the decoder's raw YCbCr planes (or 24-bit RGB through libjpeg).
//
// A decoder error (corrupt data) or a file that ends inside a frame never ends
// the process: libjpeg's error exit jumps back here, the frame is abandoned and
// the movie ends with status -1 and the message.
#include <SDL.h>

#include <csetjmp>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include <emmintrin.h>

// jpeglib.h needs stdio first.
#include <jpeglib.h>

#include "frame_decode.h"
#include "movie_internal.h"

namespace motlex {

enum : uint32_t { CHUNK_BUFFER_BYTES = 4096 };

struct ChunkSource {
  jpeg_source_mgr pub;
  MovieRecord* movie;
  FILE* file;
  uint32_t unread;  // bytes of the current chunk still in the file
  JOCTET buffer[CHUNK_BUFFER_BYTES];
};

}  // namespace motlex

struct MotlexDecoder {
  jpeg_decompress_struct jpeg;
  jpeg_error_mgr jpegError;
  motlex::ChunkSource source;
  jmp_buf recover;
  bool created;  // jpeg_create_decompress succeeded
};

namespace motlex {

namespace {

// Fixed-point colour conversion with 16 fraction bits, as the JFIF standard tables.
constexpr int32_t kFractionBits = 16;
constexpr int32_t Fix(double x) { return (int32_t)(x * (1 << kFractionBits) + 0.5); }

struct ColourTables {
  int32_t crToRed[256];
  int32_t cbToBlue[256];
  int32_t crToGreen[256];
  int32_t cbToGreen[256];
};

constexpr ColourTables MakeColourTables() {
  ColourTables t = {};
  const int32_t half = 1 << (kFractionBits - 1);
  for (int i = 0; i < 256; ++i) {
    int32_t x = i - 128;
    t.crToRed[i] = (Fix(1.40200) * x + half) >> kFractionBits;
    t.cbToBlue[i] = (Fix(1.77200) * x + half) >> kFractionBits;
    t.crToGreen[i] = -Fix(0.71414) * x;
    t.cbToGreen[i] = -Fix(0.34414) * x + half;
  }
  return t;
}

constexpr ColourTables kColour = MakeColourTables();

// Each component's 16-bit contribution, in both halves of the entry so that
// an or of three entries is a pixel pair for doubled output. The tables are
// indexed by luminance + chroma offset (-227..482) and clamp it to 0..255.
constexpr int kClampBias = 384;
constexpr int kClampRange = 256 + 2 * kClampBias;

struct PixelTables {
  uint32_t red[kClampRange];
  uint32_t green[kClampRange];
  uint32_t blue[kClampRange];
};

void BuildPixelTables(PixelTables* t, bool green6) {
  for (int i = 0; i < kClampRange; ++i) {
    int c = i - kClampBias;
    uint32_t v = (uint32_t)(c < 0 ? 0 : c > 255 ? 255 : c);
    uint32_t r = green6 ? (v >> 3) << 11 : (v >> 3) << 10;
    uint32_t g = green6 ? (v >> 2) << 5 : (v >> 3) << 5;
    uint32_t b = v >> 3;
    t->red[i] = r | r << 16;
    t->green[i] = g | g << 16;
    t->blue[i] = b | b << 16;
  }
}

// The chroma of one 2x2 block, as offsets into the pixel tables.
struct BlockChroma {
  int red, green, blue;
};
inline BlockChroma ChromaOf(uint8_t cb, uint8_t cr) {
  return {kClampBias + kColour.crToRed[cr],
          kClampBias + ((kColour.cbToGreen[cb] + kColour.crToGreen[cr]) >> kFractionBits),
          kClampBias + kColour.cbToBlue[cb]};
}
inline uint32_t Pixel(const PixelTables& t, int y, BlockChroma c) {
  return t.red[y + c.red] | t.green[y + c.green] | t.blue[y + c.blue];
}

// One 16-bit pixel, or (doubled) the 32-bit pair.
template <bool kDoubled>
inline void PutPixel(uint8_t* out, uint32_t x, uint32_t p) {
  if (kDoubled) {
    memcpy(out + 4 * x, &p, 4);
  } else {
    uint16_t q = (uint16_t)p;
    memcpy(out + 2 * x, &q, 2);
  }
}

// The chroma offsets of one chroma row, one entry per 2x2 block: what the
// pixel tables are indexed with beyond the luminance, without their bias.
struct ChromaRow {
  int16_t* red;
  int16_t* green;
  int16_t* blue;
};

void FillChromaRow(const uint8_t* cb, const uint8_t* cr, uint32_t count, ChromaRow* out) {
  for (uint32_t i = 0; i < count; ++i) {
    BlockChroma c = ChromaOf(cb[i], cr[i]);
    out->red[i] = (int16_t)(c.red - kClampBias);
    out->green[i] = (int16_t)(c.green - kClampBias);
    out->blue[i] = (int16_t)(c.blue - kClampBias);
  }
}

// Sixteen pixels of one luminance row: luminance plus each block's offset,
// clamped to 0..255 by the saturating pack (as the tables clamp), then packed
// into 5-6-5 or 5-5-5. Each offset serves two neighbouring pixels.
struct Packed16 {
  __m128i low, high;  // pixels 0..7 and 8..15
};

inline __m128i Component(__m128i y, __m128i offsets, __m128i zero, bool high) {
  __m128i pair = high ? _mm_unpackhi_epi16(offsets, offsets) : _mm_unpacklo_epi16(offsets, offsets);
  __m128i wide = high ? _mm_unpackhi_epi8(y, zero) : _mm_unpacklo_epi8(y, zero);
  return _mm_add_epi16(wide, pair);
}

inline Packed16 PackSixteen(const uint8_t* luma, const int16_t* red, const int16_t* green, const int16_t* blue,
                            bool green6) {
  const __m128i zero = _mm_setzero_si128();
  const __m128i y = _mm_loadu_si128((const __m128i*)luma);
  const __m128i r = _mm_loadu_si128((const __m128i*)red);
  const __m128i g = _mm_loadu_si128((const __m128i*)green);
  const __m128i b = _mm_loadu_si128((const __m128i*)blue);
  const __m128i r8 = _mm_packus_epi16(Component(y, r, zero, false), Component(y, r, zero, true));
  const __m128i g8 = _mm_packus_epi16(Component(y, g, zero, false), Component(y, g, zero, true));
  const __m128i b8 = _mm_packus_epi16(Component(y, b, zero, false), Component(y, b, zero, true));
  const __m128i redMask = _mm_set1_epi16(green6 ? (int16_t)0xF800 : 0x7C00);
  const __m128i greenMask = _mm_set1_epi16(green6 ? 0x07E0 : 0x03E0);
  Packed16 out;
  for (int half = 0; half < 2; ++half) {
    // Each component as v << 8 in a 16-bit lane.
    __m128i rv = half ? _mm_unpackhi_epi8(zero, r8) : _mm_unpacklo_epi8(zero, r8);
    __m128i gv = half ? _mm_unpackhi_epi8(zero, g8) : _mm_unpacklo_epi8(zero, g8);
    __m128i bv = half ? _mm_unpackhi_epi8(zero, b8) : _mm_unpacklo_epi8(zero, b8);
    __m128i red16 = green6 ? rv : _mm_srli_epi16(rv, 1);
    __m128i green16 = green6 ? _mm_srli_epi16(gv, 5) : _mm_srli_epi16(gv, 6);
    __m128i p = _mm_or_si128(_mm_and_si128(red16, redMask), _mm_and_si128(green16, greenMask));
    p = _mm_or_si128(p, _mm_srli_epi16(bv, 11));
    (half ? out.high : out.low) = p;
  }
  return out;
}

// One luminance row into one output row: sixteen pixels at a time, the
// rest through the tables.
template <bool kDoubled>
void ConvertRow(const PixelTables& t, bool green6, const uint8_t* luma, const ChromaRow& chroma, uint32_t width,
                uint8_t* out) {
  uint32_t x = 0;
  for (; x + 16 <= width; x += 16) {
    const uint32_t i = x / 2;
    Packed16 p = PackSixteen(luma + x, chroma.red + i, chroma.green + i, chroma.blue + i, green6);
    if (kDoubled) {
      __m128i* to = (__m128i*)(out + 4 * x);
      _mm_storeu_si128(to, _mm_unpacklo_epi16(p.low, p.low));
      _mm_storeu_si128(to + 1, _mm_unpackhi_epi16(p.low, p.low));
      _mm_storeu_si128(to + 2, _mm_unpacklo_epi16(p.high, p.high));
      _mm_storeu_si128(to + 3, _mm_unpackhi_epi16(p.high, p.high));
    } else {
      _mm_storeu_si128((__m128i*)(out + 2 * x), p.low);
      _mm_storeu_si128((__m128i*)(out + 2 * x) + 1, p.high);
    }
  }
  for (; x < width; ++x) {
    const uint32_t i = x / 2;
    BlockChroma c = {kClampBias + chroma.red[i], kClampBias + chroma.green[i], kClampBias + chroma.blue[i]};
    PutPixel<kDoubled>(out, x, Pixel(t, luma[x], c));
  }
}

// Two luminance rows sharing one chroma row into two output rows (the second
// absent on the last line of an odd height). Each chroma sample serves a 2x2
// block; its offsets are worked out once for both rows.
template <bool kDoubled>
void ConvertRowPair(const PixelTables& t, bool green6, ChromaRow* chroma, const uint8_t* y0, const uint8_t* y1,
                    const uint8_t* cb, const uint8_t* cr, uint32_t width, uint8_t* out0, uint8_t* out1) {
  FillChromaRow(cb, cr, (width + 1) / 2, chroma);
  ConvertRow<kDoubled>(t, green6, y0, *chroma, width, out0);
  if (out1) ConvertRow<kDoubled>(t, green6, y1, *chroma, width, out1);
}

// ---- the chunk source ----

MotlexDecoder* DecoderOf(j_decompress_ptr jpeg) { return (MotlexDecoder*)jpeg->client_data; }

void NoSourceWork(j_decompress_ptr) {}

boolean FillChunkBuffer(j_decompress_ptr jpeg) {
  ChunkSource* src = (ChunkSource*)jpeg->src;
  uint32_t n = src->unread < CHUNK_BUFFER_BYTES ? src->unread : CHUNK_BUFFER_BYTES;
  if (n == 0) {  // the chunk is used up: end the image here
    src->buffer[0] = 0xFF;
    src->buffer[1] = JPEG_EOI;
    src->pub.next_input_byte = src->buffer;
    src->pub.bytes_in_buffer = 2;
    return TRUE;
  }
  if (!ReadBytes(src->file, src->buffer, n)) {
    src->unread = 0;
    SetMovieError(src->movie, -1, "Truncated MOTLEX file - aborting.");
    longjmp(DecoderOf(jpeg)->recover, 1);
  }
  src->unread -= n;
  src->pub.next_input_byte = src->buffer;
  src->pub.bytes_in_buffer = n;
  return TRUE;
}

void SkipChunkBytes(j_decompress_ptr jpeg, long count) {
  ChunkSource* src = (ChunkSource*)jpeg->src;
  if (count <= 0) return;
  while ((size_t)count > src->pub.bytes_in_buffer) {
    count -= (long)src->pub.bytes_in_buffer;
    FillChunkBuffer(jpeg);
  }
  src->pub.next_input_byte += count;
  src->pub.bytes_in_buffer -= (size_t)count;
}

void InstallChunkSource(MotlexDecoder* decoder, MovieRecord* movie) {
  ChunkSource* src = &decoder->source;
  src->pub.init_source = NoSourceWork;
  src->pub.fill_input_buffer = FillChunkBuffer;
  src->pub.skip_input_data = SkipChunkBytes;
  src->pub.resync_to_restart = jpeg_resync_to_restart;
  src->pub.term_source = NoSourceWork;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  src->movie = movie;
  decoder->jpeg.src = &src->pub;
}

// ---- errors ----

void JumpOnError(j_common_ptr jpeg) {
  MotlexDecoder* decoder = (MotlexDecoder*)jpeg->client_data;
  char text[JMSG_LENGTH_MAX];
  (*jpeg->err->format_message)(jpeg, text);
  SetMovieError(decoder->source.movie, -1, "%s", text);
  longjmp(decoder->recover, 1);
}

// Warnings (recoverable corrupt data) are not printed: the library writes nothing.
void QuietMessage(j_common_ptr) {}

// ---- frames ----

// The 15/16-bit spaces, made by the reader from the raw planes.
bool IsRawSpace(int32_t space) {
  return space >= MOTLEX_SPACE_RGB555 && space <= MOTLEX_SPACE_RGB565_DOUBLED;
}
bool IsDoubledSpace(int32_t space) {
  return space == MOTLEX_SPACE_RGB555_DOUBLED || space == MOTLEX_SPACE_RGB565_DOUBLED;
}

// YCbCr with 2:1 chroma in both directions: what the 15/16-bit output takes.
bool HasH2V2Sampling(const jpeg_decompress_struct& jpeg) {
  if (jpeg.num_components != 3 || jpeg.jpeg_color_space != JCS_YCbCr) return false;
  const jpeg_component_info* c = jpeg.comp_info;
  return c[0].h_samp_factor == 2 && c[0].v_samp_factor == 2 && c[1].h_samp_factor == 1 &&
         c[1].v_samp_factor == 1 && c[2].h_samp_factor == 1 && c[2].v_samp_factor == 1;
}

// Reads the raw planes a band of 16 lines at a time and writes the pixels.
void DecodeRawFrame(MovieRecord* movie, jpeg_decompress_struct* jpeg) {
  PixelTables tables;
  const bool green6 = movie->outputSpace == MOTLEX_SPACE_RGB565 || movie->outputSpace == MOTLEX_SPACE_RGB565_DOUBLED;
  BuildPixelTables(&tables, green6);
  ChromaRow chromaRow;
  ChromaRow* chroma = &chromaRow;
  const size_t chromaCount = ((size_t)movie->width + 1) / 2;
  int16_t** offsets[3] = {&chromaRow.red, &chromaRow.green, &chromaRow.blue};
  for (int16_t** o : offsets)
    *o = (int16_t*)(*jpeg->mem->alloc_small)((j_common_ptr)jpeg, JPOOL_IMAGE, chromaCount * sizeof(int16_t));
  bool doubled = IsDoubledSpace(movie->outputSpace);
  const JDIMENSION band = (JDIMENSION)(jpeg->max_v_samp_factor * DCTSIZE);
  JSAMPARRAY planes[3];
  for (int c = 0; c < 3; ++c) {
    jpeg_component_info* comp = &jpeg->comp_info[c];
    planes[c] = (*jpeg->mem->alloc_sarray)((j_common_ptr)jpeg, JPOOL_IMAGE,
                                           comp->width_in_blocks * DCTSIZE,
                                           (JDIMENSION)(comp->v_samp_factor * DCTSIZE));
  }
  const uint32_t width = movie->width, height = movie->height;
  size_t rowBytes = (size_t)width * (doubled ? 4 : 2);
  int pitch = movie->target->pitch;
  while (jpeg->output_scanline < jpeg->output_height) {
    JDIMENSION top = jpeg->output_scanline;
    JDIMENSION got = jpeg_read_raw_data(jpeg, planes, band);
    if (got == 0) break;  // cannot happen: the chunk source never suspends
    // Bands are 16 lines, so row pairs never straddle two reads.
    for (JDIMENSION r = 0; r < got && top + r < height; r += 2) {
      uint8_t* out0 = movie->rows[top + r];
      uint8_t* out1 = top + r + 1 < height ? movie->rows[top + r + 1] : nullptr;
      const uint8_t *y0 = planes[0][r], *y1 = planes[0][r + 1];
      const uint8_t *cb = planes[1][r / 2], *cr = planes[2][r / 2];
      if (!doubled) {
        ConvertRowPair<false>(tables, green6, chroma, y0, y1, cb, cr, width, out0, out1);
        continue;
      }
      ConvertRowPair<true>(tables, green6, chroma, y0, y1, cb, cr, width, out0, out1);
      memcpy(out0 + pitch, out0, rowBytes);
      if (out1) memcpy(out1 + pitch, out1, rowBytes);
    }
  }
}

void DecodeRgbFrame(MovieRecord* movie, jpeg_decompress_struct* jpeg) {
  while (jpeg->output_scanline < jpeg->output_height) {
    if (jpeg_read_scanlines(jpeg, &movie->rows[jpeg->output_scanline],
                            jpeg->output_height - jpeg->output_scanline) == 0) {
      break;
    }
  }
}

}  // namespace

bool CreateDecoder(MovieRecord* movie) {
  MotlexDecoder* decoder = (MotlexDecoder*)calloc(1, sizeof(MotlexDecoder));
  if (!decoder) return false;
  decoder->jpeg.err = jpeg_std_error(&decoder->jpegError);
  decoder->jpegError.error_exit = JumpOnError;
  decoder->jpegError.output_message = QuietMessage;
  decoder->source.movie = movie;
  decoder->jpeg.client_data = decoder;  // kept by jpeg_create_decompress
  if (setjmp(decoder->recover)) {  // out of memory inside libjpeg
    free(decoder);
    return false;
  }
  jpeg_create_decompress(&decoder->jpeg);
  decoder->created = true;
  decoder->jpeg.dct_method = JDCT_IFAST;
  decoder->jpeg.do_fancy_upsampling = FALSE;
  InstallChunkSource(decoder, movie);
  movie->decoder = decoder;
  return true;
}

void DestroyDecoder(MovieRecord* movie) {
  MotlexDecoder* decoder = movie->decoder;
  if (!decoder) return;
  if (decoder->created) jpeg_destroy_decompress(&decoder->jpeg);
  free(decoder);
  movie->decoder = nullptr;
}

int DecodeVideoChunk(MovieRecord* movie) {
  MotlexDecoder* decoder = movie->decoder;
  uint32_t length;
  if (!ReadU32(movie->file, &length)) return 0;  // the next tag read ends the movie
  if (!movie->videoOn || !decoder || !movie->target || !movie->rows) {
    SkipBytes(movie->file, length);
    return 0;
  }
  jpeg_decompress_struct* jpeg = &decoder->jpeg;
  ChunkSource* src = &decoder->source;
  src->file = movie->file;
  src->unread = length;
  src->pub.bytes_in_buffer = 0;
  src->pub.next_input_byte = nullptr;
  SDL_mutex* volatile locked = nullptr;
  if (setjmp(decoder->recover)) {
    jpeg_abort_decompress(jpeg);
    if (locked) SDL_mutexV(locked);
    SkipBytes(movie->file, src->unread);
    movie->done = 1;
    return -1;
  }
  jpeg_read_header(jpeg, TRUE);
  bool raw = IsRawSpace(movie->outputSpace);
  if (jpeg->image_width != movie->width || jpeg->image_height != movie->height ||
      (raw && !HasH2V2Sampling(*jpeg))) {
    jpeg_abort_decompress(jpeg);
    SkipBytes(movie->file, src->unread);
    return 0;
  }
  jpeg->dct_method = JDCT_IFAST;
  jpeg->do_fancy_upsampling = FALSE;
  jpeg->raw_data_out = raw ? TRUE : FALSE;
  jpeg->out_color_space = JCS_RGB;
  if (movie->lock) {
    SDL_mutexP(movie->lock);
    locked = movie->lock;
  }
  jpeg_start_decompress(jpeg);
  if (raw) {
    DecodeRawFrame(movie, jpeg);
  } else {
    DecodeRgbFrame(movie, jpeg);
  }
  jpeg_finish_decompress(jpeg);
  SkipBytes(movie->file, src->unread);  // bytes after the image's end
  if (movie->updateCallback) {
    uint32_t scale = IsDoubledSpace(movie->outputSpace) ? 2 : 1;
    movie->updateCallback(movie->target, movie->targetX, movie->targetY, movie->width * scale,
                          movie->height * scale);
  }
  if (locked) SDL_mutexV(locked);
  return 1;
}

}  // namespace motlex

using namespace motlex;

int MOTLEX_target(MovieRecord* movie, SDL_mutex* lock, int x, int y, SDL_Surface* surface,
                  MotlexUpdateCallback update) {
  movie->target = nullptr;
  int64_t w = movie->width, h = movie->height;
  if (movie->doubling) {
    w *= 2;
    h *= 2;
  }
  if (!surface || x < 0 || y < 0 || surface->w < x + w || surface->h < y + h) {
    SetMovieError(movie, -1, "Target area not within target surface");
    return -1;
  }
  const SDL_PixelFormat* f = surface->format;
  int32_t space;
  if ((f->BitsPerPixel == 15 || f->BitsPerPixel == 16) && f->BytesPerPixel == 2) {
    bool is555 = f->Rmask == 0x7C00 && f->Gmask == 0x03E0 && f->Bmask == 0x001F;
    if (is555) {
      space = movie->doubling ? MOTLEX_SPACE_RGB555_DOUBLED : MOTLEX_SPACE_RGB555;
    } else {
      space = movie->doubling ? MOTLEX_SPACE_RGB565_DOUBLED : MOTLEX_SPACE_RGB565;
    }
  } else if (f->BitsPerPixel == 24 && f->BytesPerPixel == 3 && f->Rmask == 0xFF &&
             f->Gmask == 0xFF00 && f->Bmask == 0xFF0000) {
    if (movie->doubling) {
      SetMovieError(movie, -1, "Doubling not supported on 24-bit target");
      return -1;
    }
    space = MOTLEX_SPACE_RGB;
  } else {
    SetMovieError(movie, -1, "Unsupported target color format");
    return -1;
  }
  movie->outputSpace = space;
  movie->lock = lock;
  movie->targetX = x;
  movie->targetY = y;
  movie->updateCallback = update;
  uint8_t* row = (uint8_t*)surface->pixels + (size_t)y * surface->pitch + (size_t)x * f->BytesPerPixel;
  size_t step = (size_t)surface->pitch * (IsDoubledSpace(space) ? 2 : 1);
  for (uint32_t i = 0; i < movie->height && movie->rows; ++i, row += step) movie->rows[i] = row;
  movie->target = surface;
  return 0;
}
