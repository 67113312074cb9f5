// Image banks: banks written by the encoder load back through the packs and
// the resource cache with identical frames, tick tables and palette sets;
// bounds; and every validation of the loader, broken in turn.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/image_encode.h"
#include "engine/palette.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "engine/video.h"
#include "support/death_test.h"
#include "support/temp_dir.h"
#include "support/test_packs.h"

namespace {

// Repeatable test pixels in which at least every fifth is 0, the value CodedFrame turns into
// clear. With seed 1, pixels 1, 6 and 11 are 0 because 1 * 7 + 13 = 20 divides by 5, while pixel 2
// is 2 * 3 + 1 = 7. Values wrap at 256.
std::vector<u8> Picture(int width, int height, int seed) {
  std::vector<u8> p(static_cast<size_t>(width) * height);
  for (size_t i = 0; i < p.size(); ++i) p[i] = static_cast<u8>((i * 7 + seed * 13) % 5 == 0 ? 0 : i * 3 + seed);
  return p;
}

// Maps 0 to a clear pixel and every other value to an index, so the frame shows the same picture
// as a raw one made with the transparent flag set.
ImageFrameSource CodedFrame(const std::vector<u8>& picture, int width, int height, int x, int y, int zoom) {
  std::vector<CodedPixel> px;
  for (u8 v : picture) px.push_back(v ? CodedPixel{CODED_INDEX, v} : CodedPixel{CODED_CLEAR, 0});
  ImageFrameSource f;
  EXPECT_TRUE(MakeCodedFrame(px.data(), width, height, x, y, zoom, &f));
  return f;
}

// Uses EXPECT because ASSERT cannot be used in a function that returns a value; after a failure
// the caller goes on with whatever bytes there are.
std::vector<u8> Encode(const std::vector<ImageEntrySource>& entries) {
  std::vector<u8> bytes;
  std::string error;
  EXPECT_TRUE(EncodeImageBank(entries, &bytes, &error)) << error;
  return bytes;
}

std::vector<u8> PaletteSetItem() {
  std::vector<std::array<u16, 256>> tables(1);
  // The largest entry is 255 * 97 = 24735, which fits in a u16, so nothing wraps and all 256
  // entries differ.
  for (int i = 0; i < 256; ++i) tables[0][i] = static_cast<u16>(i * 97);
  i8 map[35];
  memset(map, 0, sizeof map);
  return EncodePaletteSet(tables, map);
}

// Three images: two layers with raw, animated run-coded and finer-zoom
// sequences; an alpha glyph; a 16-bit picture.
std::vector<ImageEntrySource> SampleEntries() {
  std::vector<ImageEntrySource> entries(3);
  ImageEntrySource& a = entries[0];
  a.flags = LAYER_BASE | LAYER_TOP;
  a.paletteNumber = 7;
  a.sequences.resize(3);
  std::vector<u8> p0 = Picture(9, 5, 1), p1 = Picture(6, 4, 2), p2 = Picture(7, 3, 3);
  a.sequences[0].frames = {MakeRawFrame(p0.data(), 9, 5, -4, -5, true)};
  a.sequences[1].frames = {CodedFrame(p1, 6, 4, 0, 0, 0), CodedFrame(p2, 7, 3, 1, -2, 0),
                           CodedFrame(p0, 9, 5, -3, 0, 0)};
  // Four ticks over three frames: frame 1 is shown for two ticks running.
  a.sequences[1].ticks = {0, 1, 1, 2};
  a.sequences[2].frames = {MakeRawFrame(p2.data(), 7, 3, 2, 2, false, 1)};
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    // Layer 0 switches from sequence 0 to sequence 2 at zoom 2, while layer 1 uses sequence 1 at
    // every zoom. The load test checks the same split.
    a.sequenceIndex[z][0] = z < 2 ? 0 : 2;
    a.sequenceIndex[z][1] = 1;
  }
  ImageEntrySource& glyph = entries[1];
  glyph.flags = LAYER_BASE;
  glyph.paletteNumber = 7;
  glyph.sequences.resize(1);
  // Eight coverage bytes for 4 x 2 pixels, mixing none, partial and full.
  std::vector<u8> coverage = {0, 80, 255, 255, 80, 0, 255, 0};
  ImageFrameSource g;
  g.kind = RUN_CODED_KIND;
  g.width = 4;
  g.height = 2;
  EXPECT_TRUE(EncodeRunCodedAlpha(coverage.data(), 4, 2, &g.data));
  glyph.sequences[0].frames = {g};
  ImageEntrySource& deep = entries[2];
  deep.flags = LAYER_BASE;
  deep.paletteNumber = 3;  // no such set: 16-bit images take none
  deep.sequences.resize(1);
  ImageFrameSource d;
  // Flags 0 makes this a 16-bit frame, so 2 x 2 pixels take 2 * 2 * 2 = 8 data bytes.
  d.flags = 0;
  d.width = 2;
  d.height = 2;
  d.data = {1, 2, 3, 4, 5, 6, 7, 8};
  deep.sequences[0].frames = {d};
  return entries;
}

class ImageBankTest : public ::testing::Test {
 protected:
  // Runs before the folder member is destroyed, so the packs are closed while their directory
  // still exists.
  void TearDown() override { CloseDataPacks(); }
  TempDir folder;
};

// Compares a loaded entry with its source, field by field and byte by byte. The ASSERTs on counts
// protect the indexing that follows, but they only leave this helper; the calling test carries on.
void ExpectSameFrames(const ImageEntrySource& want, ImageEntry* got) {
  ASSERT_EQ(got->sequenceCount, static_cast<i32>(want.sequences.size()));
  EXPECT_EQ(got->flags, want.flags);
  EXPECT_EQ(got->paletteNumber, want.paletteNumber);
  for (size_t s = 0; s < want.sequences.size(); ++s) {
    const ImageSequenceSource& ws = want.sequences[s];
    const ImageSequence& gs = got->sequences[s];
    ASSERT_EQ(gs.frameCount, ws.frames.size());
    EXPECT_EQ(gs.tickCount, static_cast<i32>(ws.ticks.size()));
    // A table is kept only for two ticks or more. A single tick is still counted in tickCount, but
    // the pointer is null.
    if (ws.ticks.size() > 1) {
      EXPECT_EQ(std::vector<u8>(gs.ticks, gs.ticks + gs.tickCount), ws.ticks);
    } else {
      EXPECT_EQ(gs.ticks, nullptr);
    }
    for (size_t f = 0; f < ws.frames.size(); ++f) {
      const ImageFrameSource& wf = ws.frames[f];
      const Surface& gf = gs.frames[f];
      EXPECT_EQ(gf.flags, wf.flags);
      EXPECT_EQ(gf.zoom, wf.zoom);
      EXPECT_EQ(gf.kind, wf.kind);
      EXPECT_EQ(gf.xOffset, wf.xOffset);
      EXPECT_EQ(gf.yOffset, wf.yOffset);
      EXPECT_EQ(gf.width, wf.width);
      EXPECT_EQ(gf.height, wf.height);
      // Must hold before memcmp, which would otherwise read beyond the shorter frame.
      ASSERT_EQ(gf.dataSize, wf.data.size());
      EXPECT_EQ(0, memcmp(gf.pixels, wf.data.data(), wf.data.size())) << "sequence " << s << " frame " << f;
    }
  }
}

TEST_F(ImageBankTest, BanksLoadBackThroughTheCacheWithIdenticalFrames) {
  std::vector<ImageEntrySource> entries = SampleEntries();
  ASSERT_TRUE(OpenTestPack(folder, "t.pk2", {{"sample.imb", Encode(entries)}, {"PALT0007.PAL", PaletteSetItem()}}));
  ImageBank* bank = AcquireImageBank("sample.imb");
  ASSERT_NE(bank, nullptr);
  // The second acquire has to return the cached object. It also adds a use, which is given back at
  // once so that the final release is really the last.
  EXPECT_EQ(AcquireImageBank("sample.imb"), bank);
  ReleaseResource(bank);
  ASSERT_EQ(bank->entryCount, 3);
  for (int e = 0; e < 3; ++e) ExpectSameFrames(entries[e], bank->GetEntry(e));
  // Indices just past either end give null instead of reading outside the entries.
  EXPECT_EQ(bank->GetEntry(3), nullptr);
  EXPECT_EQ(bank->GetEntry(-1), nullptr);
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    EXPECT_EQ(GetImageSequence(bank->GetEntry(0), z, 0), &bank->GetEntry(0)->sequences[z < 2 ? 0 : 2]);
    EXPECT_EQ(GetImageSequence(bank->GetEntry(0), z, 1), &bank->GetEntry(0)->sequences[1]);
  }
  // The two 8-bit images share one acquired "PALT0007.PAL"; the 16-bit one takes none.
  PaletteSet* set = bank->GetEntry(0)->paletteSet;
  ASSERT_NE(set, nullptr);
  EXPECT_EQ(bank->GetEntry(1)->paletteSet, set);
  EXPECT_EQ(bank->GetEntry(2)->paletteSet, nullptr);
  // One use for each of the two 8-bit entries, although they share a single object.
  EXPECT_EQ(GetResourceUseCount(set), 2);
  EXPECT_EQ(set->key, PackNameHash("PALT0007.PAL"));
  // Drops the last use of the bank, which must hand back both uses of the set. The count is read
  // through set afterwards, so this relies on the cache still knowing a resource that has no
  // users.
  ReleaseResource(bank);
  EXPECT_EQ(GetResourceUseCount(set), 0) << "the bank released its palette sets";
}

TEST_F(ImageBankTest, RawAndRunCodedFramesOfOnePictureDrawAlike) {
  // The canvas and the comparison below work on u16 pixels, so drawing is switched to 16-bit 5-6-5
  // first.
  gEightBitMode = 0;
  gPixelFormat = PIXFMT_565;
  std::vector<u8> picture = Picture(33, 17, 4);
  std::vector<ImageEntrySource> entries(2);
  for (int e = 0; e < 2; ++e) {
    entries[e].flags = LAYER_BASE;
    entries[e].sequences.resize(1);
  }
  entries[0].sequences[0].frames = {MakeRawFrame(picture.data(), 33, 17, -3, 2, true)};
  entries[1].sequences[0].frames = {CodedFrame(picture, 33, 17, -3, 2, 0)};
  ASSERT_TRUE(OpenTestPack(folder, "t.pk2", {{"two.imb", Encode(entries)}, {"PALT0000.PAL", PaletteSetItem()}}));
  ImageBank* bank = AcquireImageBank("two.imb");
  for (int zoom : {0, 1, 2}) {
    std::vector<u16> drawn[2];
    for (int e = 0; e < 2; ++e) {
      Surface canvas;
      InitSurface(&canvas, SURF_RAW, 40, 24, 0);
      memset(canvas.pixels, 0, canvas.dataSize);
      DrawImage(bank->GetEntry(e), &canvas, 4, 1, 1, 0, 0, 30, 20, 16, zoom, 3, ALPHA_NONE);
      const u16* p = static_cast<const u16*>(canvas.pixels);
      // 40 * 24 = 960 pixels, read as rows without padding. They are copied out because the canvas
      // is freed before the two results are compared.
      drawn[e].assign(p, p + 40 * 24);
      FreeSurfacePixels(&canvas);
    }
    if (zoom == 0) {
      EXPECT_EQ(drawn[0], drawn[1]);  // shrunk, raw frames take a block's first pixel, run-coded ones its last
    }
    // Without this, two blank canvases would pass the equality check, and at zooms 1 and 2 nothing
    // at all would be checked.
    EXPECT_NE(drawn[1], std::vector<u16>(40 * 24, 0)) << zoom;
  }
  ReleaseResource(bank);
  gPixelFormat = PIXFMT_INDEXED;
}

// Checks how a tick picks a frame: the tick is taken modulo the table length, and the entry found
// there names the frame. Sequences without a table stay on frame 0.
TEST(ImageSequences, TickTables) {
  std::vector<ImageEntrySource> entries(1);
  entries[0].flags = LAYER_BASE;
  entries[0].sequences.resize(3);
  std::vector<u8> px = {1, 2, 3, 4};
  for (ImageSequenceSource& s : entries[0].sequences) {
    // Frame f is f + 1 pixels wide, so the width alone tells which frame came back.
    for (int f = 0; f < 3; ++f) s.frames.push_back(MakeRawFrame(px.data(), 1 + f, 1, 0, 0, false));
  }
  entries[0].sequences[0].ticks = {0, 0, 1, 2};
  entries[0].sequences[1].ticks = {2};  // T = 1: no table
  entries[0].sequenceIndex[1][0] = 1;
  entries[0].sequenceIndex[2][0] = 2;   // T = 0
  std::vector<u8> bytes = Encode(entries);
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), nullptr, 0));
  ASSERT_NE(bank, nullptr);
  ImageEntry* e = bank->GetEntry(0);
  EXPECT_EQ(GetImageFrame(e, 0, 0, 9)->width, 1);  // 9 mod 4 = 1: frame 0
  EXPECT_EQ(GetImageFrame(e, 0, 0, 3)->width, 3);
  // 6 mod 4 = 2, and entry 2 of the table names frame 1, which is 2 wide.
  EXPECT_EQ(GetImageFrame(e, 0, 0, 6)->width, 2);
  // Zoom 1 has a lone tick naming frame 2 and zoom 2 has no ticks; both must show frame 0 whatever
  // the tick.
  for (int tick = 0; tick < 6; ++tick) {
    EXPECT_EQ(GetImageFrame(e, 1, 0, tick)->width, 1);
    EXPECT_EQ(GetImageFrame(e, 2, 0, tick)->width, 1);
  }
  // Zooms run from 0 to 5, so 6 and -1 are the nearest values outside.
  EXPECT_EQ(GetImageFrame(e, 6, 0, 0), nullptr);
  EXPECT_EQ(GetImageFrame(e, -1, 0, 0), nullptr);
}

TEST(ImageBounds, UnionOfTheFramesOfTheMeasuredLayer) {
  std::vector<ImageEntrySource> entries(1);
  ImageEntrySource& e = entries[0];
  e.flags = 3;
  e.sequences.resize(2);
  std::vector<u8> px(30 * 5, 1);
  // The first frame covers x -10 to 10 and y 0 to 5, the second x 0 to 30 and y -3 to 2. Together
  // they span x -10 to 30 and y -3 to 5, hence the box of 40 x 8 at (-10, -3).
  e.sequences[0].frames = {MakeRawFrame(px.data(), 20, 5, -10, 0, false), MakeRawFrame(px.data(), 30, 5, 0, -3, false)};
  e.sequences[1].frames = {MakeRawFrame(px.data(), 4, 2, 7, 8, false)};
  // Layer 1 uses sequence 1 at every zoom. Its frame reaches down to y 10, so a bottom edge of 5
  // shows that it is left out while the base layer is present.
  for (auto& z : e.sequenceIndex) z[1] = 1;
  std::vector<u8> bytes = Encode(entries);
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), nullptr, 0));
  ASSERT_NE(bank, nullptr);
  ImageEntry* entry = bank->GetEntry(0);
  ImageBox box;
  GetImageBounds(&box, entry, 0);
  EXPECT_EQ((std::vector<i32>{box.x, box.y, box.width, box.height}), (std::vector<i32>{-10, -3, 40, 8}));
  EXPECT_EQ(GetImageRight(entry, 0), 30);
  EXPECT_EQ(GetImageBottom(entry, 0), 5);
  entry->flags = LAYER_BASE;
  EXPECT_EQ(GetImageRight(entry, 0), 30);
  entry->flags = LAYER_TOP;  // the top layer alone is measured
  GetImageBounds(&box, entry, 0);
  EXPECT_EQ((std::vector<i32>{box.x, box.y, box.width, box.height}), (std::vector<i32>{7, 8, 4, 2}));
  entry->flags = 0;
  // Filled with other numbers first, so the zeros prove that an entry without layers still gets
  // its box written.
  box = {1, 2, 3, 4};
  GetImageBounds(&box, entry, 0);
  EXPECT_EQ((std::vector<i32>{box.x, box.y, box.width, box.height}), (std::vector<i32>{0, 0, 0, 0}));
}

TEST(ImageBounds, FramesTooFarApartForAnI32BoxSaturate) {
  // Offsets are i32 of the file: a union spanning more than 2^31 columns
  // must not wrap into a small box.
  std::vector<ImageEntrySource> entries(1);
  ImageEntrySource& e = entries[0];
  e.flags = LAYER_BASE;
  e.sequences.resize(1);
  std::vector<u8> px(9 * 6, 1);
  // Across, the union runs from INT32_MIN + 1 to INT32_MAX + 7, a width of 2^32 + 5 that would
  // wrap to 5 in 32 bits. Down, it runs from -4 to INT32_MAX + 3, a height of INT32_MAX + 7. Both
  // must stop at INT32_MAX.
  e.sequences[0].frames = {MakeRawFrame(px.data(), 9, 6, INT32_MAX - 2, -4, false),
                           MakeRawFrame(px.data(), 9, 6, INT32_MIN + 1, INT32_MAX - 3, false)};
  std::vector<u8> bytes = Encode(entries);
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), nullptr, 0));
  ASSERT_NE(bank, nullptr);
  ImageBox box;
  GetImageBounds(&box, bank->GetEntry(0), 0);
  EXPECT_EQ((std::vector<i32>{box.x, box.y, box.width, box.height}),
            (std::vector<i32>{INT32_MIN + 1, -4, INT32_MAX, INT32_MAX}));
  // Right and bottom are the box origin plus the saturated size, not the true far edges of the
  // frames.
  EXPECT_EQ(GetImageRight(bank->GetEntry(0), 0), 0);  // INT32_MIN + 1 + INT32_MAX
  EXPECT_EQ(GetImageBottom(bank->GetEntry(0), 0), INT32_MAX - 4);
}

// ------------------------------------------------------------ validation

// One image, layer 0 only: sequence 0 (T = 3, ticks 0 1 0, two raw 2 x 2
// frames), sequence 1 (T = 0, one run-coded frame). The offsets of its fields:
constexpr size_t kEntry = 4;
// The record holds the sequence indices from byte 12, an i32 per layer within each zoom: 6 zooms *
// 2 layers * 4 bytes end at 60, where the sequences slot sits, followed by the count at 64.
constexpr size_t kSequenceIndex00 = kEntry + 12, kSequenceIndex01 = kEntry + 16, kSequenceCount = kEntry + 64;
// A sequence header is 6 bytes, an i32 tick count and a u16 frame count, followed by one byte per
// tick. Here kSeq0 is 72, kTicks 78 and kFrame0 81.
constexpr size_t kSeq0 = kEntry + 68, kTicks = kSeq0 + 6, kFrame0 = kTicks + 3;
// A frame is a 29-byte record, an i32 byte count and then the pixels, so the constants ending in
// Bytes point at the count. With 4 pixel bytes, frame 0 spans 81 to 117 and kFrame1 is 118.
constexpr size_t kFrame0Bytes = kFrame0 + 29, kFrame1 = kFrame0Bytes + 4 + 4;
constexpr size_t kSeq1 = kFrame1 + 33 + 4;
// With T = 0 no tick bytes come between the header and the frame, so kCodedFrame is 155 + 6 = 161.
constexpr size_t kCodedFrame = kSeq1 + 6, kCodedBytes = kCodedFrame + 29;

// The smallest bank that still has a tick table, raw frames and a run-coded one. Changing its
// shape shifts the offsets above, which the well-formedness test would then report.
std::vector<u8> SmallBank() {
  std::vector<ImageEntrySource> entries(1);
  ImageEntrySource& e = entries[0];
  e.flags = LAYER_BASE;
  e.sequences.resize(2);
  std::vector<u8> px = {1, 2, 3, 4};
  e.sequences[0].frames = {MakeRawFrame(px.data(), 2, 2, 0, 0, false), MakeRawFrame(px.data(), 2, 2, 0, 0, false)};
  e.sequences[0].ticks = {0, 1, 0};
  ImageFrameSource coded;
  coded.kind = RUN_CODED_KIND;
  coded.width = coded.height = 2;
  EXPECT_TRUE(EncodeRunCodedIndices(px.data(), 2, 2, &coded.data));
  e.sequences[1].frames = {coded};
  e.sequenceIndex[1][0] = 1;
  return Encode(entries);
}

// Overwrites four existing bytes, low byte first: 1 << 30 becomes 0, 0, 0, 64. The cast to u32
// makes negative values shift as plain bits.
void Put32(std::vector<u8>* b, size_t at, i32 v) {
  for (int i = 0; i < 4; ++i) (*b)[at + i] = static_cast<u8>(static_cast<u32>(v) >> (8 * i));
}

// Gives the loader's message, or "accepted" when a bank comes back, so a test can compare either
// outcome as text.
std::string Refusal(const std::vector<u8>& bytes) {
  char error[256] = "";
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), error, sizeof error));
  return bank ? std::string("accepted") : std::string(error);
}

TEST(ImageBankValidation, TheSmallBankIsWellFormed) {
  std::vector<u8> bytes = SmallBank();
  // Stops here on failure, since the checks below index bytes through offsets that only suit a
  // valid bank.
  ASSERT_EQ(Refusal(bytes), "accepted");
  // The offsets above describe it.
  EXPECT_EQ(bytes[kTicks + 1], 1);
  EXPECT_EQ(bytes[kFrame0 + SURFACE_AT_KIND], SURF_RAW);
  EXPECT_EQ(bytes[kFrame1 + SURFACE_AT_WIDTH], 2);
  EXPECT_EQ(bytes[kCodedFrame + SURFACE_AT_KIND], RUN_CODED_KIND);
  // The last field must end exactly at the end of the bank, which ties the whole chain of offsets
  // to its real size. Reading one byte of the count is enough for a frame this small.
  EXPECT_EQ(kCodedBytes + 4 + bytes[kCodedBytes], bytes.size());
}

// Each case damages one field of a fresh bank, so the refusal can come only from that field. The
// message is searched for as a part, because the loader puts the image, sequence and frame in
// front of it.
TEST(ImageBankValidation, EachBrokenFieldIsRefused) {
  struct Case {
    const char* what;
    size_t at;
    i32 value;
    bool wide;  // i32, else one byte (or u16 for counts)
    const char* message;
  };
  // The expected sizes follow from the record: width 3 asks for 3 * 2 = 6 bytes where 4 are
  // stored, and clearing the flags makes the 2 x 2 frame 16-bit, which asks for 8.
  const Case cases[] = {
      {"entry count", 0, 2, false, "image 1: image record cut short"},
      {"entry count huge", 0, 200, false, "200 images cannot fit"},
      {"sequence count above", kSequenceCount, 3, true, "image 0, sequence 2: sequence header cut short"},
      {"sequence count huge", kSequenceCount, 1 << 30, true, "sequence count 1073741824 out of range"},
      {"sequence count negative", kSequenceCount, -1, true, "sequence count -1 out of range"},
      {"index past the count", kSequenceIndex00, 2, true, "zoom 0 layer 0 uses sequence 2 of 2"},
      {"index negative", kSequenceIndex00, -1, true, "zoom 0 layer 0 uses sequence -1 of 2"},
      {"tick naming a missing frame", kTicks + 1, 2, false, "sequence 0: tick 1 shows frame 2 of 2"},
      {"negative tick count", kSeq0, -2, true, "negative tick count -2"},
      {"tick table past the end", kSeq0, 100000, true, "tick table of 100000 runs past the end"},
      {"frame count past the end", kSeq0 + 4, 4000, false, "4000 frames cannot fit"},
      {"raw width", kFrame0 + SURFACE_AT_WIDTH, 3, true, "frame 0: 4 pixel bytes for a raw 3 x 2 frame (6 expected)"},
      {"negative height", kFrame1 + SURFACE_AT_HEIGHT, -2, true, "frame 1: size 2 x -2 out of range"},
      {"huge width", kCodedFrame + SURFACE_AT_WIDTH, 70000, true, "size 70000 x 2 out of range"},
      {"raw byte count", kFrame0Bytes, 5, true, "5 pixel bytes for a raw 2 x 2 frame"},
      {"coded byte count", kCodedBytes, 500, true, "500 pixel bytes run past the end"},
      {"16-bit raw frame of 8-bit size", kFrame0 + SURFACE_AT_FLAGS, 0, false, "(8 expected)"},
  };
  for (const Case& c : cases) {
    std::vector<u8> bytes = SmallBank();
    if (c.wide) {
      Put32(&bytes, c.at, c.value);
    } else {
      bytes[c.at] = static_cast<u8>(c.value);
      // Only a count above 255 needs its high byte: 4000 is stored as 160 and 15, since 15 * 256 +
      // 160 = 4000. Smaller values leave the neighbouring byte alone.
      if (c.value > 255) bytes[c.at + 1] = static_cast<u8>(c.value >> 8);
    }
    std::string refusal = Refusal(bytes);
    EXPECT_NE(refusal.find(c.message), std::string::npos) << c.what << ": " << refusal;
  }
}

TEST(ImageBankValidation, EveryCutIsRefusedAndTrailingBytesAreNot) {
  std::vector<u8> bytes = SmallBank();
  // Covers every shorter length, from an empty bank to one lacking just its last byte, so each
  // field is cut at each of its bytes.
  for (size_t n = 0; n < bytes.size(); ++n) {
    std::vector<u8> cut(bytes.begin(), bytes.begin() + static_cast<long>(n));
    EXPECT_NE(Refusal(cut), "accepted") << n << " bytes";
  }
  bytes.insert(bytes.end(), {9, 9, 9});
  EXPECT_EQ(Refusal(bytes), "accepted");
}

TEST(ImageBankValidation, PointerSlotsAndAbsentLayersAreIgnored) {
  std::vector<u8> bytes = SmallBank();
  // The file reserves room where the loaded records hold pointers. Whatever is stored there must
  // be replaced or ignored, never followed.
  Put32(&bytes, kEntry + 8, 0x12345678);           // palette set slot
  Put32(&bytes, kEntry + 60, 0x7654321);           // sequences slot
  Put32(&bytes, kFrame0 + SURFACE_AT_PIXELS, -1);  // pixel slot
  Put32(&bytes, kSequenceIndex01, 99);             // layer 1 is not in the flags
  char error[200] = "";
  std::unique_ptr<ImageBank> bank(ParseImageBank(bytes.data(), bytes.size(), error, sizeof error));
  ASSERT_NE(bank, nullptr) << error;
  ImageEntry* e = bank->GetEntry(0);
  EXPECT_EQ(e->paletteSet, nullptr);
  // The pointer leads into the bank's own store, not to the number planted in the slot.
  EXPECT_EQ(e->sequences, &bank->sequenceStore[0]);
  // The absent layer gives null, and its index of 99 is not held against the bank.
  EXPECT_EQ(GetImageSequence(e, 0, 1), nullptr);
  // Pixels point straight into the bank's copy of the bytes, just after the 4-byte count, so
  // frames are valid only as long as the bank lives.
  EXPECT_EQ(static_cast<const u8*>(GetImageFrame(e, 0, 0, 0)->pixels), bank->bytes.data() + kFrame0Bytes + 4);
}

TEST(ImageBankValidation, SixteenBitFramesLoadWithTheirOwnSize) {
  std::vector<u8> bytes = SmallBank();
  bytes[kFrame0 + SURFACE_AT_FLAGS] = 0;
  Put32(&bytes, kFrame0Bytes, 8);
  // Offset 8 is just past the 4-byte count and the four old pixel bytes. The insertion brings the
  // data to 8 bytes and moves the later fields along, so the kFrame1 and kSeq1 offsets no longer
  // apply to this copy.
  bytes.insert(bytes.begin() + kFrame0Bytes + 8, {5, 6, 7, 8});
  EXPECT_EQ(Refusal(bytes), "accepted");
}

TEST_F(ImageBankTest, AMalformedBankEndsTheProgramNamingIt) {
  std::vector<u8> bytes = SmallBank();
  // The sequence has two frames, so only 0 and 1 are valid here. The message must name the pack
  // item as well as the place inside it.
  bytes[kTicks + 2] = 7;
  ASSERT_TRUE(OpenTestPack(folder, "t.pk2", {{"broken.imb", bytes}}));
  EXPECT_EXIT_PRINTING(AcquireImageBank("broken.imb"), 1, "'broken.imb': image 0, sequence 0: tick 2 shows frame 7 of 2");
  EXPECT_EXIT_PRINTING(AcquireImageBank("absent.imb"), 1, "");
}

TEST_F(ImageBankTest, AMissingPaletteSetIsFatal) {
  std::vector<ImageEntrySource> entries = SampleEntries();
  // Keeps just the first image, whose 8-bit frames need palette set 7, and the pack holds no such
  // item. A 16-bit image with an absent set loads, as the third sample entry shows.
  entries.resize(1);
  ASSERT_TRUE(OpenTestPack(folder, "t.pk2", {{"sample.imb", Encode(entries)}}));
  EXPECT_EXIT_PRINTING(AcquireImageBank("sample.imb"), 1, "");
}

}  // namespace
