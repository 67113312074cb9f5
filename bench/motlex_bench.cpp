// Movie frame decoding: the movie reader's 5-6-5 output of 640x480 frames,
// plain and doubled, beside libjpeg's own decoding of the same frames to RGB.
// The reader reads its frames from a file (in the page cache); libjpeg from memory.
#include <SDL.h>
#include <benchmark/benchmark.h>
#include <unistd.h>

#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

// jpeglib.h needs stdio first.
#include <jpeglib.h>

#include "engine/file_slot.h"
#include "motlex/motlex.h"
#include "tools/movie_writer/movie_writer.h"

namespace {

// Compares two decoders on one set of generated JPEG frames. The frames are encoded once and kept
// both as strings, which libjpeg decodes from memory, and as chunks of a temporary movie file,
// which the reader plays in a loop. Each iteration counts as one item, so the item rates of the
// four benchmarks compare directly.
const int kWidth = 640, kHeight = 480, kFrames = 16;

struct Frames {
  std::vector<std::string> jpegs;
  std::string moviePath;

  Frames() {
    MovieWriter w;
    w.AddVideoHeader(kFrames, kWidth, kHeight);
    for (int i = 0; i < kFrames; ++i) {
      std::vector<u8> rgb = MakeToolFrame(kWidth, kHeight, i);
      jpegs.push_back(EncodeJpeg(rgb.data(), kWidth, kHeight, 85));
      w.AddChunk("vidD", (u32)i * 66, jpegs.back());
    }
    w.AddDone();
    // A writable array, because mkstemp replaces the X's in place; the file is then written by
    // name, so the descriptor can be closed at once.
    char path[] = "/tmp/motlex-bench-XXXXXX";
    int fd = mkstemp(path);
    close(fd);
    moviePath = path;
    std::string bytes = w.Bytes();
    WriteWholeFile(moviePath.c_str(), bytes.data(), bytes.size());
  }
  ~Frames() { unlink(moviePath.c_str()); }
};

// Built on the first call and kept until the program exits. Both benchmark bodies call this before
// their loops, so encoding is never timed.
const Frames& TheFrames() {
  static Frames frames;
  return frames;
}

void ReaderTo565(benchmark::State& state, bool doubled) {
  const Frames& frames = TheFrames();
  int scale = doubled ? 2 : 1;
  // Doubled output needs a 1280 x 960 surface.
  SDL_Surface* surface =
      SDL_CreateRGBSurface(SDL_SWSURFACE, kWidth * scale, kHeight * scale, 16, 0xF800, 0x07E0, 0x001F, 0);
  MovieRecord* movie = new MovieRecord();
  if (MOTLEX_load(movie, frames.moviePath.c_str()) != 0) {
    state.SkipWithError(movie->error);
    return;
  }
  MOTLEX_double(movie, doubled);
  MOTLEX_target(movie, nullptr, 0, 0, surface, nullptr);
  MOTLEX_start(movie, 0);
  for (auto _ : state) {
    // The second advance asks for a frame again after the rewind, so the iteration that meets the
    // end still counts as one item.
    if (!MOTLEX_advance(movie, 1, 0)) {  // the end: from the start again
      MOTLEX_rewind(movie);
      MOTLEX_start(movie, 0);
      MOTLEX_advance(movie, 1, 0);
    }
    benchmark::DoNotOptimize(surface->pixels);
  }
  state.SetItemsProcessed(state.iterations());
  MOTLEX_free(movie);
  delete movie;
  SDL_FreeSurface(surface);
}

void LibjpegToRgb(benchmark::State& state, bool readerSettings) {
  const Frames& frames = TheFrames();
  std::vector<u8> rgb((size_t)kWidth * kHeight * 3);
  jpeg_decompress_struct d;
  jpeg_error_mgr err;
  // The error manager must be in place before the decompressor is created, since creation can
  // already report errors.
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  size_t next = 0;
  for (auto _ : state) {
    const std::string& jpeg = frames.jpegs[next++ % frames.jpegs.size()];
    jpeg_mem_src(&d, (const unsigned char*)jpeg.data(), (unsigned long)jpeg.size());
    // Reading the header resets the decoding parameters to defaults, so the settings below must
    // follow it, for each image, and precede jpeg_start_decompress.
    jpeg_read_header(&d, TRUE);
    d.out_color_space = JCS_RGB;
    if (readerSettings) {
      d.dct_method = JDCT_IFAST;
      d.do_fancy_upsampling = FALSE;
    }
    jpeg_start_decompress(&d);
    while (d.output_scanline < d.output_height) {
      // libjpeg advances output_scanline by the rows read; row 2 starts at byte 2 * 640 * 3 =
      // 3840.
      JSAMPROW row = &rgb[(size_t)d.output_scanline * kWidth * 3];
      jpeg_read_scanlines(&d, &row, 1);
    }
    // Leaves the decompressor ready for the next image, so one object serves the whole loop.
    jpeg_finish_decompress(&d);
    benchmark::DoNotOptimize(rgb.data());
  }
  jpeg_destroy_decompress(&d);
  state.SetItemsProcessed(state.iterations());
}

void BM_Reader565(benchmark::State& state) { ReaderTo565(state, false); }
void BM_Reader565Doubled(benchmark::State& state) { ReaderTo565(state, true); }
void BM_LibjpegRgbDefault(benchmark::State& state) { LibjpegToRgb(state, false); }
void BM_LibjpegRgbFastPlain(benchmark::State& state) { LibjpegToRgb(state, true); }

BENCHMARK(BM_Reader565)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_Reader565Doubled)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegRgbDefault)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_LibjpegRgbFastPlain)->Unit(benchmark::kMillisecond);

}  // namespace
