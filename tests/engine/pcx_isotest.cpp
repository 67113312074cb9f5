// PCX screenshots: the file bytes of the run-length cases, and pictures of
// both kinds at both pixel sizes read back by ImageMagick.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>

#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <algorithm>
#include <cstring>
#include <dirent.h>
#include <string>
#include <vector>

#include "engine/palette.h"
#include "engine/pcx.h"
#include "engine/video.h"
#include "graphics_fakes.h"
#include "support/temp_dir.h"

namespace {

// Checks the PCX writer and reader from two sides. Screenshots go through WritePcxScreenshot into
// a temporary preferences folder, where the tests look at raw file bytes and then have ImageMagick
// decode the same file into ReadRgb values, so the expected colours don't depend on the engine's
// own reader. The last tests turn to DecodePcx and ReadPcxImage, with pictures built by
// EncodePcxPicture, by hand, or by a screenshot. The fixture's SixteenBit or EightBit has to run
// before a screenshot, because the writer takes the pixel size and colours from those globals.
struct ReadRgb {
  int r, g, b;
  bool operator==(const ReadRgb& o) const { return r == o.r && g == o.g && b == o.b; }
};

// gtest finds this operator when a comparison fails and prints colours instead of raw bytes.
std::ostream& operator<<(std::ostream& os, const ReadRgb& c) { return os << "(" << c.r << "," << c.g << "," << c.b << ")"; }

// Returns the command's standard output and drops its exit status. A command that can't run gives
// an empty string, so a missing tool shows up as a failed comparison in the caller.
std::string Run(const std::string& command) {
  std::string out;
  FILE* p = popen(command.c_str(), "r");
  if (!p) return out;
  char buffer[4096];
  size_t n;
  while ((n = fread(buffer, 1, sizeof buffer, p)) > 0) out.append(buffer, n);
  pclose(p);
  return out;
}

// The picture's pixels as ImageMagick reads them.
std::vector<ReadRgb> ReadPixels(const std::string& path) {
  // rgb:- has no header: three bytes per pixel, left to right and top to bottom, which is the
  // order of the pixel arrays in the tests.
  std::string raw = Run("convert '" + path + "' -depth 8 rgb:- 2>/dev/null");
  std::vector<ReadRgb> out;
  for (size_t i = 0; i + 2 < raw.size(); i += 3) {
    // The u8 casts keep bytes of 128 and above positive; where char is signed, 0xE0 would
    // otherwise arrive as -32.
    out.push_back({static_cast<u8>(raw[i]), static_cast<u8>(raw[i + 1]), static_cast<u8>(raw[i + 2])});
  }
  return out;
}

// The palette ImageMagick found, by entry.
std::vector<ReadRgb> ReadColormap(const std::string& path) {
  std::string text = Run("identify -verbose '" + path + "' 2>/dev/null");
  std::vector<ReadRgb> out;
  size_t at = text.find("Colormap:");
  if (at == std::string::npos) return out;
  const char* p = text.c_str() + at + 9;
  for (;;) {
    int index, r, g, b;
    // The index must equal the number of entries read so far, so the loop ends at the first line
    // that is not the next palette entry.
    if (sscanf(p, " %d: (%d,%d,%d)", &index, &r, &g, &b) != 4 || index != static_cast<int>(out.size())) break;
    out.push_back({r, g, b});
    // p may already stand on a newline, so the search starts one character further; otherwise it
    // would find the same newline and read the same entry again.
    p = strchr(p + 1, '\n');
    if (!p) break;
  }
  return out;
}

std::string Geometry(const std::string& path) { return Run("identify -format '%wx%h' '" + path + "' 2>/dev/null"); }

class PcxTest : public ::testing::Test {
 protected:
  void SetUp() override {
    gfx::Reset();
    gfx::prefsDir = prefs.path();
  }
  void TearDown() override { gfx::Reset(); }

  void SixteenBit() {
    gEightBitMode = 0;
    gPixelFormat = PIXFMT_565;
  }
  void EightBit() {
    gEightBitMode = 1;
    gPixelFormat = PIXFMT_INDEXED;
    gPalette = static_cast<u8*>(malloc(768));
    // The value wraps at 256, and the step of 7 gives neighbouring bytes different values, so a
    // swapped channel or a shifted entry shows. Entry 1 is made of bytes 3, 4 and 5: 24, 31 and
    // 38.
    for (int i = 0; i < 768; ++i) gPalette[i] = static_cast<u8>(i * 7 + 3);
  }
  std::string Bytes(const std::string& name) { return TempDir::ReadFile(prefs.Join(name)); }
  // Names come in directory order, which is not sorted. Skipping those with a leading dot removes
  // the "." and ".." entries.
  std::vector<std::string> Files() {
    std::vector<std::string> names;
    if (DIR* d = opendir(prefs.path().c_str())) {
      while (dirent* e = readdir(d)) {
        if (e->d_name[0] != '.') names.push_back(e->d_name);
      }
      closedir(d);
    }
    return names;
  }

  TempDir prefs;
};

// All three components have five bits, green too. Green is shifted by 6, so the lowest bit of the
// 5-6-5 green field stays clear and white is 0xFFDF, not 0xFFFF.
u16 P565(int r, int g, int b) { return static_cast<u16>(r << 11 | g << 6 | b); }

TEST_F(PcxTest, SixteenBitOnePlaneUsesTheColourCube) {
  SixteenBit();
  // 5 x 2: odd width, so each line has a padding byte.
  const u16 pixels[] = {P565(31, 31, 31), P565(0, 0, 0), P565(31, 0, 0), P565(0, 31, 0), P565(0, 0, 31),
                        P565(12, 20, 9),  P565(4, 4, 8), P565(31, 31, 0), P565(3, 3, 7), P565(16, 16, 16)};
  ASSERT_EQ(WritePcxScreenshot("shot.pcx", pixels, 0, 0, 0, 5, 2), 0);
  std::string bytes = Bytes("shot.pcx");
  // Byte 65 is the plane count and byte 66 the low byte of the line length, here 5 pixels rounded
  // up to 6.
  EXPECT_EQ(static_cast<u8>(bytes[65]), 1);
  EXPECT_EQ(static_cast<u8>(bytes[66]), 6);
  // White (254) and pure red (224) have both top bits set and take a count; the last byte is the padding.
  EXPECT_EQ(bytes.substr(128, 8), std::string("\xC1\xFE\x00\xC1\xE0\x1C\x03\x00", 8));
  // The second line holds indices 117, 37, 252, 0, 146 and the padding 0. Only 252 needs a count
  // byte, which makes 7 bytes; then come the palette marker and 256 entries of three bytes.
  ASSERT_EQ(bytes.size(), 128u + 8 + 7 + 1 + 768);
  EXPECT_EQ(static_cast<u8>(bytes[128 + 15]), 12);
  EXPECT_EQ(Geometry(prefs.Join("shot.pcx")), "5x2");

  // Index bits are three of red, three of green and two of blue, scaled by 32, 32 and 64. Index 37
  // is 001 001 01 and gives (32, 32, 64).
  auto cube = [](int i) { return ReadRgb{((i >> 5) & 7) * 32, ((i >> 2) & 7) * 32, (i & 3) * 64}; };
  // Reduces five-bit components to the same 3-3-2 index. Full white would be 255 but is moved to
  // 254, so its blue drops from 192 to 128.
  auto index = [](int r, int g, int b) {
    int i = ((r >> 2) << 5) | ((g >> 2) << 2) | (b >> 3);
    return i == 255 ? 254 : i;
  };
  const int comps[10][3] = {{31, 31, 31}, {0, 0, 0}, {31, 0, 0}, {0, 31, 0}, {0, 0, 31},
                            {12, 20, 9},  {4, 4, 8}, {31, 31, 0}, {3, 3, 7}, {16, 16, 16}};
  std::vector<ReadRgb> want;
  for (const auto& c : comps) want.push_back(cube(index(c[0], c[1], c[2])));
  EXPECT_EQ(want[0], (ReadRgb{224, 224, 128}));  // white is index 254
  EXPECT_EQ(ReadPixels(prefs.Join("shot.pcx")), want);
  std::vector<ReadRgb> map = ReadColormap(prefs.Join("shot.pcx"));
  ASSERT_EQ(map.size(), 256u);
  // Entry 255 keeps its cube colour (224, 224, 192) in the palette although no pixel is given that
  // index.
  for (int i : {0, 1, 37, 128, 254, 255}) EXPECT_EQ(map[i], cube(i)) << i;
}

TEST_F(PcxTest, SixteenBitTrueColour) {
  SixteenBit();
  // Components are multiplied by 8, so white becomes 248. The first pixel is the exception: (31,
  // 16, 31) comes out as (255, 128, 255), not (248, 128, 248).
  const u16 pixels[] = {P565(31, 16, 31), P565(1, 2, 3), P565(31, 31, 31), P565(0, 0, 0)};
  ASSERT_EQ(WritePcxScreenshot("true.pcx", pixels, 1, 0, 0, 2, 2), 0);
  std::string bytes = Bytes("true.pcx");
  EXPECT_EQ(static_cast<u8>(bytes[65]), 3);
  EXPECT_EQ(static_cast<u8>(bytes[66]), 2);
  EXPECT_EQ(bytes.size(), 128u + 8 + 9);  // 248 and 255 bytes need a count; no palette
  EXPECT_EQ(ReadPixels(prefs.Join("true.pcx")),
            (std::vector<ReadRgb>{{255, 128, 255}, {8, 16, 24}, {248, 248, 248}, {0, 0, 0}}));
}

TEST_F(PcxTest, EightBitOnePlaneCarriesThePalette) {
  EightBit();
  const u8 pixels[] = {0, 1, 2, 200, 255, 7};
  ASSERT_EQ(WritePcxScreenshot("pal.pcx", pixels, 0, 0, 0, 3, 2), 0);
  std::vector<ReadRgb> map = ReadColormap(prefs.Join("pal.pcx"));
  ASSERT_EQ(map.size(), 256u);
  // The file's palette has the low two bits of each byte cleared. Entry 1 goes from (24, 31, 38)
  // to (24, 28, 36).
  auto entry = [](int i) {
    return ReadRgb{static_cast<u8>((3 * i) * 7 + 3) & 0xFC, static_cast<u8>((3 * i + 1) * 7 + 3) & 0xFC,
               static_cast<u8>((3 * i + 2) * 7 + 3) & 0xFC};
  };
  for (int i : {0, 1, 100, 255}) EXPECT_EQ(map[i], entry(i)) << i;
  std::vector<ReadRgb> want;
  for (u8 p : pixels) want.push_back(entry(p));
  EXPECT_EQ(ReadPixels(prefs.Join("pal.pcx")), want);
}

TEST_F(PcxTest, EightBitTrueColourGoesThroughThePalette) {
  EightBit();
  const u8 pixels[] = {5, 90};
  ASSERT_EQ(WritePcxScreenshot("eight.pcx", pixels, 1, 0, 0, 2, 1), 0);
  // Here a pixel is looked up in the palette and cut to five bits per channel, one bit less than
  // the palette in a one-plane file keeps. Index 5 has bytes 108, 115, 122 and gives (104, 112,
  // 120), where the one-plane file has red 108.
  auto colour = [](int i) {
    return ReadRgb{(static_cast<u8>(3 * i * 7 + 3) >> 3) * 8, (static_cast<u8>((3 * i + 1) * 7 + 3) >> 3) * 8,
               (static_cast<u8>((3 * i + 2) * 7 + 3) >> 3) * 8};
  };
  EXPECT_EQ(ReadPixels(prefs.Join("eight.pcx")), (std::vector<ReadRgb>{colour(5), colour(90)}));
}

TEST_F(PcxTest, RunLengthCases) {
  EightBit();
  std::vector<u8> line(100, 7);
  ASSERT_EQ(WritePcxScreenshot("run.pcx", line.data(), 0, 0, 0, 100, 1), 0);
  std::string bytes = Bytes("run.pcx");
  // A count byte is 0xC0 plus a length of at most 63, so 100 equal pixels split into 63 (0xFF) and
  // 37 (0xE5). The width is even, so the palette marker 0x0C follows without padding.
  EXPECT_EQ(bytes.substr(128, 5), std::string("\xFF\x07\xE5\x07\x0C", 5));
  const u8 single[] = {0xC5, 0x01, 0x01};
  ASSERT_EQ(WritePcxScreenshot("single.pcx", single, 0, 0, 0, 3, 1), 0);
  bytes = Bytes("single.pcx");
  // 0xC5 alone needs a count; the padding 0 is a byte of its own after the run of two.
  EXPECT_EQ(bytes.substr(128, 6), std::string("\xC1\xC5\xC2\x01\x00\x0C", 6));
}

TEST_F(PcxTest, FullScreenHeader) {
  SixteenBit();
  // A known mask makes the folder mode checked below predictable: 0777 less 022 is 0755. The
  // file's 0600 is stricter than the mask asks for, so it must come from the writer.
  mode_t mask = umask(022);
  std::vector<u16> screen(1024 * 768, P565(31, 31, 31));
  ASSERT_EQ(WritePcxScreenshot("sub/dir/full.pcx", screen.data(), 0, 0, 0, 1024, 768), 0);
  std::string bytes = Bytes("sub/dir/full.pcx");
  const u8* h = reinterpret_cast<const u8*>(bytes.data());
  EXPECT_EQ(h[0], 10);
  EXPECT_EQ(h[1], 5);
  EXPECT_EQ(h[2], 1);
  EXPECT_EQ(h[3], 8);
  // The header stores the last column and row, not the size, low byte first: 1024 pixels give
  // 1023.
  EXPECT_EQ(h[8] | h[9] << 8, 1023);
  EXPECT_EQ(h[10] | h[11] << 8, 767);
  EXPECT_EQ(h[12] | h[13] << 8, 105);
  EXPECT_EQ(h[66] | h[67] << 8, 1024);
  EXPECT_EQ(h[68] | h[69] << 8, 1);
  // Each line: 16 runs of 63 and one of 16, all of index 254.
  EXPECT_EQ(h[128], 0xFF);
  EXPECT_EQ(h[129], 254);
  // 17 runs of two bytes make 34 bytes a line. Runs end with the line even though the whole screen
  // has one colour; a run carried into the next line would make the file shorter.
  EXPECT_EQ(bytes.size(), 128u + 768 * 34 + 1 + 768);
  struct stat st;
  ASSERT_EQ(stat(prefs.Join("sub/dir").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0755u);
  ASSERT_EQ(stat(prefs.Join("sub/dir/full.pcx").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  umask(mask);
}

TEST_F(PcxTest, FailuresReturnOneAndLeaveNoFile) {
  SixteenBit();
  const u16 pixels[4] = {};
  // A plain file stands where the first screenshot needs a folder, so creating the folder fails.
  prefs.WriteFile("blocker", "x");
  testing::internal::CaptureStderr();
  EXPECT_EQ(WritePcxScreenshot("blocker/shot.pcx", pixels, 0, 0, 0, 2, 2), 1);
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: Unable to create directory!\n"), std::string::npos);
  EXPECT_EQ(WritePcxScreenshot("../escape.pcx", pixels, 0, 0, 0, 2, 2), 1);
  EXPECT_EQ(WritePcxScreenshot("a/../../escape.pcx", pixels, 0, 0, 0, 2, 2), 1);
  EXPECT_EQ(WritePcxScreenshot("zero.pcx", pixels, 0, 0, 0, 0, 2), 1);
  gfx::prefsDir.clear();
  EXPECT_EQ(WritePcxScreenshot("noprefs.pcx", pixels, 0, 0, 0, 2, 2), 1);
  gfx::prefsDir = prefs.path();
  // Besides the missing pictures, this shows that no folder "a" was left behind by the refused
  // path that starts with it.
  EXPECT_EQ(Files(), (std::vector<std::string>{"blocker"}));

  // A write that runs out of room: the old file stays, no partial file is left.
  prefs.WriteFile("big.pcx", "old");
  std::vector<u16> big(300 * 300);
  // Scattered pixel values keep runs short, so the encoded picture is far larger than the 4096
  // bytes allowed below.
  for (size_t i = 0; i < big.size(); ++i) big[i] = static_cast<u16>(i * 2654435761u >> 7);
  struct rlimit old;
  getrlimit(RLIMIT_FSIZE, &old);
  struct rlimit small = old;
  // Only the soft limit is lowered, because an ordinary process could not raise the hard limit
  // again.
  small.rlim_cur = 4096;
  // Passing the file size limit raises SIGXFSZ, which ends the process by default. With the signal
  // ignored, the write returns an error that the writer can handle.
  auto previous = signal(SIGXFSZ, SIG_IGN);
  setrlimit(RLIMIT_FSIZE, &small);
  int result = WritePcxScreenshot("big.pcx", big.data(), 1, 0, 0, 300, 300);
  // The limit goes back before the first check, so that it can't cut off the test program's own
  // output, and before the signal's old handling returns.
  setrlimit(RLIMIT_FSIZE, &old);
  signal(SIGXFSZ, previous);
  EXPECT_EQ(result, 1);
  EXPECT_EQ(Bytes("big.pcx"), "old");
  std::vector<std::string> files = Files();
  std::sort(files.begin(), files.end());
  EXPECT_EQ(files, (std::vector<std::string>{"big.pcx", "blocker"}));
}

// ---- Reading

// Pictures of every plane count, odd and even widths, padded lines, long runs
// and bytes that need a count come back from the file as they went in.
TEST_F(PcxTest, PicturesReadBackAsWritten) {
  const struct {
    i32 width, height, planes, bytesPerLine;
  } shapes[] = {{1, 1, 1, 1}, {5, 3, 1, 6}, {64, 2, 2, 64}, {7, 4, 3, 7}, {7, 4, 3, 8}, {130, 3, 4, 200}};
  u32 state = 5;
  for (const auto& s : shapes) {
    PcxImage p;
    p.width = s.width, p.height = s.height, p.planeCount = s.planes;
    for (i32 i = 0; i < s.width * s.height * s.planes; ++i) {
      // A fixed seed repeats the same bytes on every run of the test, so a failure can be
      // reproduced.
      state = state * 1103515245 + 12345;
      // Runs of one value across whole lines, and scattered bytes of 0xC0 and above.
      p.planes.push_back(static_cast<u8>(i % 11 < 6 ? 0xC7 : (state >> 16) & 0xFF));
    }
    // Only the one-plane picture has a palette. For the others the comparison below expects an
    // empty one back.
    if (s.planes == 1)
      for (i32 i = 0; i < 768; ++i) p.palette.push_back(static_cast<u8>(i * 5));
    const std::vector<u8> file = EncodePcxPicture(p, s.bytesPerLine);
    ASSERT_FALSE(file.empty());
    PcxImage back;
    ASSERT_TRUE(DecodePcx(file.data(), file.size(), &back)) << s.width << "x" << s.height;
    EXPECT_EQ(back.width, s.width);
    EXPECT_EQ(back.height, s.height);
    EXPECT_EQ(back.planeCount, s.planes);
    EXPECT_EQ(back.planes, p.planes);
    EXPECT_EQ(back.palette, p.palette);
    // Through a file, with bytes after the palette that nothing reads.
    const std::string path = prefs.WriteFile("back.pcx", std::string(file.begin(), file.end()) + "tail");
    // back still holds the first decoding, so equal planes also show that reading replaces the old
    // contents and doesn't append to them.
    ASSERT_EQ(ReadPcxImage(path.c_str(), &back), PCX_READ_OK);
    EXPECT_EQ(back.planes, p.planes);
  }
  EXPECT_TRUE(EncodePcxPicture(PcxImage{}, 1).empty());
}

// A run that passes a line's end is cut there, and the next line starts at the next byte.
TEST_F(PcxTest, ARunPastTheLineEndIsCut) {
  // The last column is 2 and the last row 1, so the picture is 3 by 2 with one padding byte a
  // line. 0xC6 asks for six nines: four fill the line and two are dropped. The second line then
  // reads 1, 2, 2 and the padding 3. Carrying the two nines over would make it start 9, 9, 1.
  PcxHeader h;
  h.xMax = 2;
  h.yMax = 1;
  h.planes = 1;
  h.bytesPerLine = 4;
  std::vector<u8> file(PCX_HEADER_BYTES);
  StorePcxHeader(h, file.data());
  for (u8 b : {0xC6, 0x09, 0x01, 0xC2, 0x02, 0x03}) file.push_back(b);
  file.push_back(PCX_PALETTE_MARKER);
  file.resize(file.size() + 768, 0);
  PcxImage p;
  ASSERT_TRUE(DecodePcx(file.data(), file.size(), &p));
  EXPECT_EQ(p.planes, (std::vector<u8>{9, 9, 9, 1, 2, 2}));
  // With one palette byte missing the decoder refuses the file and empties p, which held the good
  // picture until now.
  file.resize(file.size() - 1);
  EXPECT_FALSE(DecodePcx(file.data(), file.size(), &p));
  EXPECT_TRUE(p.planes.empty());
}

// A screenshot's bytes are the planes and palette the reader gives back.
TEST_F(PcxTest, AScreenshotReadsBackAsItsChannels) {
  SixteenBit();
  const u16 pixels[] = {P565(31, 16, 31), P565(1, 2, 3), P565(31, 31, 31), P565(0, 0, 0), P565(4, 8, 12), P565(9, 9, 9)};
  ASSERT_EQ(WritePcxScreenshot("rgb.pcx", pixels, 1, 0, 0, 3, 2), 0);
  PcxImage p;
  ASSERT_EQ(ReadPcxImage(prefs.Join("rgb.pcx").c_str(), &p), PCX_READ_OK);
  ASSERT_EQ(p.planeCount, 3);
  // Planes are stored one after another without the padding byte that each three-pixel line has in
  // the file. Red 1, 4 and 9 become 8, 32 and 72.
  EXPECT_EQ(std::vector<u8>(p.Plane(0), p.Plane(0) + 6), (std::vector<u8>{255, 8, 248, 0, 32, 72}));
  EXPECT_EQ(std::vector<u8>(p.Plane(2), p.Plane(2) + 6), (std::vector<u8>{255, 24, 248, 0, 96, 72}));
}

}  // namespace
