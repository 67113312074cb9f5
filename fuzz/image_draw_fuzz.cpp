// Image drawing: the fuzzer's bytes are draw parameters (the first
// kParamBytes) followed by an ".imb" bank that ParseImageBank reads. Each
// frame's bytes are then moved into a block of exactly their size, so that
// reading past a frame is an overrun, and the first images are drawn with
// DrawImage into a target fenced by guard bytes: first in measure-only mode,
// then for real, at 8 or 16 bits, with the clip box, zoom, layers,
// checkerboard, alpha colour, palette slot, animation ticks and modes the
// parameters give. Every frame then goes through each blitter directly, the
// wrong pixel size included.
// Properties: measuring changes no pixel; drawing changes only pixels inside
// the target, the clip box (and the changed area when clipping to it) and
// the box that measuring reported; a blitter changes only pixels inside the
// target, the clip box and the frame's box at its shrink, and nothing for a
// frame without 8-bit indices or a target of the other pixel size.
#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <vector>

#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/image_encode.h"
#include "engine/palette_set.h"
#include "engine/surface.h"
#include "support/fuzz_picture.h"
#include "support/fuzz_support.h"

namespace {

const size_t kParamBytes = 26;
const int kMaxImagesDrawn = 8;
const int kMaxFramesBlitted = 8;  // per image
const int kMaxTargetSide = 48;
const ChangedArea kEmptyArea = {10000, 10000, -1, -1};

enum : u8 {
  OPT_EIGHT_BIT = 1,
  OPT_CLIP = 2,
  OPT_CLIP_TO_CHANGED = 4,
  OPT_ANIMATION_PASS = 8,
  OPT_HIT_TEST = 16,
  OPT_NO_SHADE_TABLES = 32,
  OPT_FAR = 64,  // positions and clip edges far out, up to the ends of int
  OPT_CHECKERBOARD = 128,  // for the blitters called directly
};

struct Draw {
  u8 options;
  int layerMask, zoom, slot;
  int width, height;
  int x, y, clipLeft, clipTop, clipRight, clipBottom;
  u16 alpha;
  ChangedArea changed;
  int shift;

  bool Has(u8 o) const { return (options & o) != 0; }
  FuzzBox Clip() const { return Has(OPT_CLIP) ? FuzzBox{clipLeft, clipTop, clipRight, clipBottom} : kFuzzAnywhere; }
};

int Coordinate(i16 v, bool far) {
  if (!far) return v;
  if (v == INT16_MAX) return INT32_MAX;
  return static_cast<int>(static_cast<u32>(static_cast<u16>(v)) << 16);
}

Draw ReadDraw(FuzzParams* in) {
  Draw d;
  d.options = in->U8();
  u8 layers = in->U8();
  d.layerMask = layers & 7;
  d.zoom = (layers >> 3) & 7;  // 6 and 7 are no zoom level
  u8 slot = in->U8();
  d.slot = (slot & 0x80) ? (slot & 0x7F) - 2 : 16;
  d.width = 1 + in->U8() % kMaxTargetSide;
  d.height = 1 + in->U8() % kMaxTargetSide;
  bool far = d.Has(OPT_FAR);
  d.x = Coordinate(in->I16(), far);
  d.y = Coordinate(in->I16(), far);
  d.clipLeft = Coordinate(in->I16(), far);
  d.clipTop = Coordinate(in->I16(), far);
  d.clipRight = Coordinate(in->I16(), far);
  d.clipBottom = Coordinate(in->I16(), far);
  d.alpha = in->U16();
  gAnimTick = in->U8();
  gPrevAnimTick = in->U8();
  d.changed.left = static_cast<i8>(in->U8());
  d.changed.top = static_cast<i8>(in->U8());
  d.changed.right = static_cast<i8>(in->U8());
  d.changed.bottom = static_cast<i8>(in->U8());
  d.shift = in->U8() % 17;
  return d;
}

// Colour tables of both pixel sizes, slots mapped to table 0, table 1 or none.
struct Palettes {
  PaletteSet sets[2];  // 8-bit, 16-bit
  u8 table8[256];
  u16 table16[256];

  Palettes() {
    for (int b = 0; b < 2; ++b) {
      PaletteSet& s = sets[b];
      for (int i = 0; i < PALETTE_SET_SLOTS; ++i) s.slotMap[i] = static_cast<i8>(i % 3 - 1);
      s.slotMap[16] = 0;
      s.tableCount = 2;
      s.tablePixelBytes = b ? 2 : 1;
      s.tables = malloc(2 * 256 * static_cast<size_t>(s.tablePixelBytes));
      for (int i = 0; i < 2 * 256 * s.tablePixelBytes; ++i) static_cast<u8*>(s.tables)[i] = static_cast<u8>(i * 73 + 5);
    }
    for (int i = 0; i < 256; ++i) table8[i] = static_cast<u8>(i * 29 + 1), table16[i] = static_cast<u16>(i * 4099 + 3);
  }
  ~Palettes() {
    for (PaletteSet& s : sets) s.FreeTables();
  }
};

Palettes& GetPalettes() {
  static Palettes* palettes = new Palettes;  // lives as long as the program
  return *palettes;
}

// The frame's box on the target at 1/2^shift.
FuzzBox FrameBox(const Surface& f, const Draw& d, int shift) {
  if (!(f.flags & SURF_8BIT) || f.width <= 0 || f.height <= 0) return {0, 0, -1, -1};
  i64 left = d.x + static_cast<i64>(f.xOffset >> shift), top = d.y + static_cast<i64>(f.yOffset >> shift);
  return {left, top, left + ((f.width - 1) >> shift), top + ((f.height - 1) >> shift)};
}

void Blit(const Surface& frame, GuardedSurface* target, const Draw& d) {
  const Palettes& pal = GetPalettes();
  bool eight = target->surface.flags & SURF_8BIT;
  bool raw = frame.kind == SURF_RAW;
  Surface* t = &target->surface;
  auto check = [&](bool forTarget, int shift) {
    FuzzBox allowed = forTarget ? IntersectFuzzBoxes(FrameBox(frame, d, shift), d.Clip()) : FuzzBox{0, 0, -1, -1};
    target->CheckChangesInside(IntersectFuzzBoxes(allowed, target->Whole()));
    target->Remember();
  };
  int cl = d.clipLeft, ct = d.clipTop, cr = d.clipRight, cb = d.clipBottom, on = d.Has(OPT_CLIP) ? 1 : 0;
  if (raw) {
    BlitRaw8(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table8);
    check(eight, 0);
    BlitRaw16(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table16);
    check(!eight, 0);
    BlitRawShrunk8(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table8, d.shift);
    check(eight, d.shift);
    BlitRawShrunk16(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table16, d.shift);
    check(!eight, d.shift);
    return;
  }
  u8 alpha8 = static_cast<u8>(d.alpha);
  BlitCoded8(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table8, alpha8);
  check(eight, 0);
  BlitCoded16(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table16, d.alpha);
  check(!eight, 0);
  BlitCodedShrunk8(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table8, alpha8, d.shift);
  check(eight, d.shift);
  BlitCodedShrunk16(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table16, d.alpha, d.shift);
  check(!eight, d.shift);
  BlitCodedShrunkCheckered8(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table8, alpha8, d.shift);
  check(eight, d.shift);
  BlitCodedShrunkCheckered16(&frame, t, d.x, d.y, on, cl, ct, cr, cb, pal.table16, d.alpha, d.shift);
  check(!eight, d.shift);
}

void DrawOne(ImageEntry* entry, GuardedSurface* target, const Draw& d) {
  // The clip box DrawImage works with: clipping to the changed area narrows
  // the caller's box to it, or replaces a box that is off.
  int cl = d.clipLeft, ct = d.clipTop, cr = d.clipRight, cb = d.clipBottom, on = d.Has(OPT_CLIP) ? 1 : 0;
  if (d.Has(OPT_CLIP_TO_CHANGED)) {
    const ChangedArea& c = d.changed;
    cl = on ? std::max(cl, c.left) : c.left;
    ct = on ? std::max(ct, c.top) : c.top;
    cr = on ? std::min(cr, c.right) : c.right;
    cb = on ? std::min(cb, c.bottom) : c.bottom;
    on = 1;
  }
  // Measuring: the box every frame drawn would cover, and not a pixel changed.
  gMeasureOnly = 1;
  gClipToChangedArea = 0;
  gChangedArea = kEmptyArea;
  DrawImage(entry, &target->surface, d.x, d.y, on, cl, ct, cr, cb, d.slot, d.zoom, d.layerMask, d.alpha);
  ChangedArea m = gChangedArea;
  gMeasureOnly = 0;
  target->CheckChangesInside({0, 0, -1, -1});
  FUZZ_CHECK(gCheckerboard == 0);

  gChangedArea = d.changed;
  gClipToChangedArea = d.Has(OPT_CLIP_TO_CHANGED) ? 1 : 0;
  DrawImage(entry, &target->surface, d.x, d.y, d.Has(OPT_CLIP) ? 1 : 0, d.clipLeft, d.clipTop, d.clipRight,
            d.clipBottom, d.slot, d.zoom, d.layerMask, d.alpha);
  FuzzBox allowed = IntersectFuzzBoxes(target->Whole(), {m.left, m.top, m.right, m.bottom});
  if (on) allowed = IntersectFuzzBoxes(allowed, {cl, ct, cr, cb});
  target->CheckChangesInside(allowed);
  target->Remember();
  gClipToChangedArea = 0;
  FUZZ_CHECK(gCheckerboard == 0);
}

// Each frame's bytes in a block of their own size, so that ASan sees a read past them.
std::vector<std::unique_ptr<u8, decltype(&free)>> SeparateFrames(ImageBank* bank) {
  std::vector<std::unique_ptr<u8, decltype(&free)>> blocks;
  for (Surface& f : bank->frameStore) {
    u8* block = static_cast<u8*>(malloc(f.dataSize));
    if (!block && f.dataSize) abort();
    if (f.dataSize) memcpy(block, f.pixels, f.dataSize);
    f.pixels = block;
    blocks.emplace_back(block, free);
  }
  return blocks;
}

// A bank with every run code and both frame kinds at several zoom levels, drawn with a few choices.
void WriteSeeds(const std::string& dir) {
  const int w = 13, h = 7;
  std::vector<CodedPixel> px(w * h);
  std::vector<u8> indices(w * h);
  for (int i = 0; i < w * h; ++i) {
    int k = (i * 7 + i / w) % 11;
    px[i] = k < 3 ? CodedPixel{CODED_CLEAR, 0}
            : k < 6 ? CodedPixel{CODED_INDEX, static_cast<u8>(i)}
            : k < 8 ? CodedPixel{CODED_SHADE, static_cast<u8>(k & 3)}
                    : CodedPixel{CODED_ALPHA, static_cast<u8>(k == 8 ? 0 : i * 3)};
    indices[i] = static_cast<u8>(i % 5);
  }
  std::vector<ImageEntrySource> entries(2);
  ImageFrameSource coded0, coded1;
  FUZZ_CHECK(MakeCodedFrame(px.data(), w, h, -4, -5, 0, &coded0));
  FUZZ_CHECK(MakeCodedFrame(px.data(), w - 3, h, 2, -1, 0, &coded1));
  entries[0].flags = LAYER_BASE | LAYER_TOP;
  entries[0].sequences.push_back({{0, 1, 1, 0, 1}, {coded0, coded1}});
  entries[0].sequences.push_back({{}, {MakeRawFrame(indices.data(), w, h, -2, -3, true)}});
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) entries[0].sequenceIndex[z][0] = 0, entries[0].sequenceIndex[z][1] = z % 2;
  entries[1].flags = LAYER_BASE;
  entries[1].sequences.push_back({{}, {MakeRawFrame(indices.data(), w, h, 1, 1, false)}});
  std::vector<u8> bank;
  std::string error;
  FUZZ_CHECK(EncodeImageBank(entries, &bank, &error));
  // options, layers | zoom << 3, slot, width, height, x, y, clip (4), alpha, ticks (2), changed area (4), shift
  const u8 draws[][kParamBytes] = {
      {0, 3, 0, 40, 30, 10, 0, 12, 0, 0, 0, 0, 0, 39, 0, 29, 0, 0x1F, 0xF8, 1, 0, 0, 0, 40, 30, 0},
      {OPT_EIGHT_BIT | OPT_CLIP, 7 | 2 << 3, 0, 30, 20, 5, 0, 6, 0, 3, 0, 2, 0, 20, 0, 12, 0, 77, 0, 3, 2, 0, 0, 0, 0, 2},
      {OPT_CLIP | OPT_CLIP_TO_CHANGED, 1 | 5 << 3, 0, 47, 47, 0xFE, 0xFF, 0, 0, 1, 0, 1, 0, 30, 0, 30, 0, 0xFD, 0, 4, 4, 2, 2, 9, 40, 1},
      {OPT_ANIMATION_PASS | OPT_CHECKERBOARD, 6 | 1 << 3, 0x80 | 18, 16, 16, 4, 0, 4, 0, 0, 0, 0, 0, 15, 0, 15, 0, 0, 0, 2, 1, 0, 0, 15, 15, 3},
  };
  for (size_t i = 0; i < sizeof draws / sizeof draws[0]; ++i) {
    std::vector<u8> seed(draws[i], draws[i] + kParamBytes);
    seed.insert(seed.end(), bank.begin(), bank.end());
    FuzzWriteSeed(dir, "encoder_draw_" + std::to_string(i), seed.data(), seed.size());
  }
}
FUZZ_SEED_WRITER(WriteSeeds);

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  FuzzParams in = {data, std::min(size, kParamBytes)};
  Draw d = ReadDraw(&in);
  if (size <= kParamBytes) return 0;
  ImageBank* bank = ParseImageBank(data + kParamBytes, size - kParamBytes, nullptr, 0);
  if (!bank) return 0;
  auto blocks = SeparateFrames(bank);
  bool eight = d.Has(OPT_EIGHT_BIT);
  SetFuzzPixelSize(eight, !d.Has(OPT_NO_SHADE_TABLES));
  PaletteSet* set = &GetPalettes().sets[eight ? 0 : 1];
  GuardedSurface target(d.width, d.height, eight);
  target.Paint(static_cast<u32>(size));
  gAnimationPass = d.Has(OPT_ANIMATION_PASS) ? 1 : 0;
  gHitTestDepth = d.Has(OPT_HIT_TEST) ? 1 : 0;
  for (int e = 0; e < bank->entryCount && e < kMaxImagesDrawn; ++e) {
    ImageEntry* entry = &bank->entries[e];
    entry->paletteSet = set;
    DrawOne(entry, &target, d);
    gCheckerboard = d.Has(OPT_CHECKERBOARD) ? 1 : 0;
    int frames = 0;
    for (int s = 0; s < entry->sequenceCount; ++s) {
      const ImageSequence& seq = entry->sequences[s];
      for (int f = 0; f < seq.frameCount && frames < kMaxFramesBlitted; ++f, ++frames) Blit(seq.frames[f], &target, d);
    }
    gCheckerboard = 0;
    entry->paletteSet = nullptr;
  }
  gAnimationPass = 0;
  gHitTestDepth = 0;
  DestroyImageBank(bank);
  return 0;
}
