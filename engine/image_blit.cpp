// The ten blitters. Each works out once per call which frame columns and
// rows can reach the target (the clip box cut to the target and to the
// frame's own box), then runs a plain loop: raw frames row by row, run-coded
// frames run by run with the visible part of each run found by two
// comparisons. Full-size rows and literal runs go through the colour table
// eight pixels at a time; shrunk and checkered ones pixel by pixel.
// Everything is templated on the target's pixel type.
#include <algorithm>
#include <cstring>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/surface.h"

namespace {

// Widths are bounded by the bank loader; a larger shift only repeats the last block.
constexpr int kMaxShift = 16;

// Inclusive box in 64-bit so no argument can overflow the sums.
struct Box {
  i64 left, top, right, bottom;
};

int ClampShift(int shift) { return std::clamp(shift, 0, kMaxShift); }

// The box the blitter may write: the clip box when clipping is on, cut to the target.
Box WritableBox(const Surface* target, int clipOn, int clipLeft, int clipTop, int clipRight, int clipBottom) {
  Box box = {0, 0, static_cast<i64>(target->width) - 1, static_cast<i64>(target->height) - 1};
  if (clipOn) {
    box.left = std::max<i64>(box.left, clipLeft);
    box.top = std::max<i64>(box.top, clipTop);
    box.right = std::min<i64>(box.right, clipRight);
    box.bottom = std::min<i64>(box.bottom, clipBottom);
  }
  return box;
}

template <typename P>
bool TargetFits(const Surface* t) {
  return t && t->pixels && t->width > 0 && t->height > 0 && SurfacePixelBytes(t) == static_cast<int>(sizeof(P));
}

bool FrameFits(const Surface* f, bool raw) {
  if (!f || !f->pixels || !(f->flags & SURF_8BIT) || f->width <= 0 || f->height <= 0) return false;
  if ((f->kind == SURF_RAW) != raw) return false;
  return !raw || f->dataSize >= static_cast<u64>(f->width) * static_cast<u64>(f->height);
}

// The frame's box at 1/2^shift on the target: origin and size.
struct ShrunkBox {
  i64 x, y, width, height;
};

ShrunkBox FrameBox(const Surface* f, int x, int y, int shift) {
  return {x + static_cast<i64>(f->xOffset >> shift), y + static_cast<i64>(f->yOffset >> shift),
          ((static_cast<i64>(f->width) - 1) >> shift) + 1, ((static_cast<i64>(f->height) - 1) >> shift) + 1};
}

// ---------------------------------------------------------------- raw frames

// n pixels through the colour table, src to dst. Where the processor has
// the 512-bit permutes, the whole table sits in eight (16-bit) or four
// (8-bit) registers and 32 or 64 pixels are looked up at once; elsewhere
// eight at a time, one 8-byte read of indices and the looked-up pixels
// gathered into whole words. The rest of a row goes pixel by pixel.
template <typename P>
inline i64 LookupPixelsScalar(P* dst, const u8* src, i64 n, const P* table) {
  i64 i = 0;
  for (; i + 8 <= n; i += 8) {
    u64 indices;
    memcpy(&indices, src + i, 8);
    if (sizeof(P) == 2) {
      u64 low = 0, high = 0;
      for (int k = 0; k < 4; ++k) {
        low |= static_cast<u64>(table[(indices >> (8 * k)) & 0xFF]) << (16 * k);
        high |= static_cast<u64>(table[(indices >> (8 * (k + 4))) & 0xFF]) << (16 * k);
      }
      memcpy(dst + i, &low, 8);
      memcpy(dst + i + 4, &high, 8);
    } else {
      u64 out = 0;
      for (int k = 0; k < 8; ++k) out |= static_cast<u64>(table[(indices >> (8 * k)) & 0xFF]) << (8 * k);
      memcpy(dst + i, &out, 8);
    }
  }
  return i;
}

#if defined(__x86_64__) && defined(__GNUC__)
#define FVN_WIDE_LOOKUP 1

// 32 pixels a pass: the index's low six bits pick within each quarter of the
// table (two registers each), its top two bits pick the quarter.
__attribute__((target("avx512f,avx512bw"))) i64 LookupPixelsWide(u16* dst, const u8* src, i64 n,
                                                                 const u16* table) {
  if (n < 32) return 0;
  __m512i t[8];
  for (int k = 0; k < 8; ++k) t[k] = _mm512_loadu_si512(table + 32 * k);
  const __m512i bit6 = _mm512_set1_epi16(0x40), bit7 = _mm512_set1_epi16(0x80);
  i64 i = 0;
  for (; i + 32 <= n; i += 32) {
    const __m512i index = _mm512_cvtepu8_epi16(_mm256_loadu_si256(reinterpret_cast<const __m256i*>(src + i)));
    const __m512i q0 = _mm512_permutex2var_epi16(t[0], index, t[1]);
    const __m512i q1 = _mm512_permutex2var_epi16(t[2], index, t[3]);
    const __m512i q2 = _mm512_permutex2var_epi16(t[4], index, t[5]);
    const __m512i q3 = _mm512_permutex2var_epi16(t[6], index, t[7]);
    const __mmask32 upper = _mm512_test_epi16_mask(index, bit6);
    const __m512i low = _mm512_mask_blend_epi16(upper, q0, q1);
    const __m512i high = _mm512_mask_blend_epi16(upper, q2, q3);
    const __m512i pixels = _mm512_mask_blend_epi16(_mm512_test_epi16_mask(index, bit7), low, high);
    _mm512_storeu_si512(dst + i, pixels);
  }
  return i;
}

// 64 pixels a pass: the low seven bits pick within each half (two
// registers), the top bit the half.
__attribute__((target("avx512f,avx512bw,avx512vbmi"))) i64 LookupPixelsWide(u8* dst, const u8* src, i64 n,
                                                                            const u8* table) {
  if (n < 64) return 0;
  __m512i t[4];
  for (int k = 0; k < 4; ++k) t[k] = _mm512_loadu_si512(table + 64 * k);
  i64 i = 0;
  for (; i + 64 <= n; i += 64) {
    const __m512i index = _mm512_loadu_si512(src + i);
    const __m512i low = _mm512_permutex2var_epi8(t[0], index, t[1]);
    const __m512i high = _mm512_permutex2var_epi8(t[2], index, t[3]);
    const __mmask64 upper = _mm512_movepi8_mask(index);
    _mm512_storeu_si512(dst + i, _mm512_mask_blend_epi8(upper, low, high));
  }
  return i;
}

// Asked once, at start-up.
const bool kWideLookup16 = __builtin_cpu_supports("avx512f") && __builtin_cpu_supports("avx512bw");
const bool kWideLookup8 = kWideLookup16 && __builtin_cpu_supports("avx512vbmi");

template <typename P>
bool HasWideLookup() {
  return sizeof(P) == 2 ? kWideLookup16 : kWideLookup8;
}
#endif

template <typename P>
inline void LookupPixels(P* dst, const u8* src, i64 n, const P* table) {
  i64 i = 0;
#ifdef FVN_WIDE_LOOKUP
  if (HasWideLookup<P>()) i = LookupPixelsWide(dst, src, n, table);
#endif
  i += LookupPixelsScalar<P>(dst + i, src + i, n - i, table);
  for (; i < n; ++i) dst[i] = table[src[i]];
}

// The same, leaving the target where the index is 0.
template <typename P>
inline void LookupPixelsKeyed(P* dst, const u8* src, i64 n, const P* table) {
  i64 i = 0;
  for (; i + 8 <= n; i += 8) {
    u64 indices;
    memcpy(&indices, src + i, 8);
    // Eight opaque pixels go as one block.
    if (((indices - 0x0101010101010101ull) & ~indices & 0x8080808080808080ull) == 0) {
      LookupPixels<P>(dst + i, src + i, 8, table);
      continue;
    }
    for (int k = 0; k < 8; ++k) {
      if (src[i + k]) dst[i + k] = table[src[i + k]];
    }
  }
  for (; i < n; ++i) {
    if (src[i]) dst[i] = table[src[i]];
  }
}

template <typename P>
void BlitRawFrame(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                  int clipRight, int clipBottom, const P* table, int shift) {
  if (!table || !FrameFits(frame, true) || !TargetFits<P>(target)) return;
  shift = ClampShift(shift);
  ShrunkBox fb = FrameBox(frame, x, y, shift);
  Box w = WritableBox(target, clipOn, clipLeft, clipTop, clipRight, clipBottom);
  i64 left = std::max(fb.x, w.left), right = std::min(fb.x + fb.width - 1, w.right);
  i64 top = std::max(fb.y, w.top), bottom = std::min(fb.y + fb.height - 1, w.bottom);
  if (left > right || top > bottom) return;
  const u8* source = static_cast<const u8*>(frame->pixels);
  P* pixels = static_cast<P*>(target->pixels);
  bool keyZero = frame->flags & SURF_KEY_ZERO;
  bool checker = gCheckerboard != 0;
  i64 frameBottom = fb.y + fb.height - 1;
  if (shift == 0 && !checker) {
    // Full size: each row is one block of indices.
    for (i64 ty = top; ty <= bottom; ++ty) {
      const u8* row = source + (ty - fb.y) * frame->width + (left - fb.x);
      P* line = pixels + ty * target->width + left;
      if (keyZero) {
        LookupPixelsKeyed<P>(line, row, right - left + 1, table);
      } else {
        LookupPixels<P>(line, row, right - left + 1, table);
      }
    }
    return;
  }
  i64 step = checker ? 2 : 1;
  for (i64 ty = top; ty <= bottom; ++ty) {
    const u8* row = source + ((ty - fb.y) << shift) * frame->width;
    P* line = pixels + ty * target->width;
    i64 tx = left;
    // A row starts with a written pixel when (its column + the rows from it
    // to the frame's bottom, itself included) is odd.
    if (checker && ((tx + frameBottom - ty + 1) & 1) == 0) ++tx;
    for (; tx <= right; tx += step) {
      u8 index = row[(tx - fb.x) << shift];
      if (keyZero && index == 0) continue;
      line[tx] = table[index];
    }
  }
}

// --------------------------------------------------------- run-coded frames

// The colours a run paints with: the frame's table, the shade tables and the alpha colour.
template <typename P>
struct Inks {
  const P* table;
  const P* shade[4];
  bool alpha;
  P alphaPixel;
  int colour[3];

  Inks(const P* t, u16 alphaColour) : table(t), alpha(alphaColour != ALPHA_NONE), alphaPixel(static_cast<P>(alphaColour)) {
    for (int i = 0; i < 4; ++i) shade[i] = gShadeTables ? static_cast<const P*>(gShadeTables[i]) : nullptr;
    colour[0] = colour[1] = colour[2] = 0;
    if (alpha) PixelToRgb(alphaPixel, &colour[0], &colour[1], &colour[2]);
  }

  void Shade(P* p, int t) const {
    if (shade[t]) *p = shade[t][*p];
  }
  void Alpha(P* p, u8 a) const {
    if (!alpha) return;
    if (a == 0) {
      *p = alphaPixel;
      return;
    }
    int old[3];
    PixelToRgb(*p, &old[0], &old[1], &old[2]);
    int mixed[3];
    for (int i = 0; i < 3; ++i) mixed[i] = ((255 - a) * old[i] + a * colour[i]) >> 8;
    *p = static_cast<P>(RgbToPixel(mixed[0], mixed[1], mixed[2]));
  }
};

enum RunKind { RUN_KIND_LITERAL, RUN_KIND_SHADE, RUN_KIND_ALPHA, RUN_KIND_SKIP };

// One decoded run: its kind, pixel count, shade table and source bytes.
struct Run {
  RunKind kind;
  i64 count;
  int shadeTable;
  const u8* bytes;  // literal indices or alpha bytes
};

// Reads the row header at p. False where no header stands: at the end of the
// bytes, or at a byte with bits 7 and 6 set (the end of the frame).
bool ReadRowHeader(const u8** p, const u8* end, i64* length) {
  if (*p >= end) return false;
  u8 first = **p;
  if ((first & 0xC0) == 0xC0) return false;
  if (first & 0x80) {
    if (end - *p < 2) return false;
    *length = ((first & 0x7F) << 8) | (*p)[1];
    *p += 2;
  } else {
    *length = first;
    *p += 1;
  }
  return true;
}

enum CodeResult { CODE_RUN, CODE_END_ROW, CODE_END_FRAME };

// Reads one code and what belongs to it. A run whose bytes the stream cuts
// short is shortened to them and ends the frame after it is drawn.
[[gnu::always_inline]] inline CodeResult ReadCode(const u8** p, const u8* end, Run* run, bool* last) {
  *last = false;
  if (*p >= end) return CODE_END_FRAME;
  u8 code = *(*p)++;
  if (code == RUN_END_ROW) return CODE_END_ROW;
  if (code == RUN_END_FRAME) return CODE_END_FRAME;
  run->bytes = nullptr;
  run->shadeTable = 0;
  if (code > RUN_END_FRAME) {
    run->kind = RUN_KIND_SKIP;
    run->count = code & 0x3F;
    return CODE_RUN;
  }
  if (code <= RUN_LITERAL_MAX) {
    run->kind = RUN_KIND_LITERAL;
    run->count = code;
  } else {
    bool shade = code < RUN_ALPHA;
    run->kind = shade ? RUN_KIND_SHADE : RUN_KIND_ALPHA;
    run->shadeTable = (code >> 3) & 3;
    run->count = code & (shade ? 7 : 0x1F);
    if (run->count == 0) {
      if (*p >= end) return CODE_END_FRAME;
      run->count = *(*p)++;
    }
    if (shade) return CODE_RUN;
  }
  i64 have = end - *p;
  if (run->count > have) {
    run->count = have;
    *last = true;
  }
  run->bytes = *p;
  *p += run->count;
  return CODE_RUN;
}

// Paints the pixels k = k, k + step, ... below kEnd of a run. Pixel k goes
// to line[base + k] at full size, to line[base + ((origin + k) >> shift)] shrunk.
template <typename P, bool Shrunk>
[[gnu::always_inline]] inline void PaintRun(const Run& run, const Inks<P>& ink, P* line, i64 base, i64 origin, int shift, i64 k, i64 kEnd,
              i64 step) {
  auto at = [&](i64 i) -> P& { return Shrunk ? line[base + ((origin + i) >> shift)] : line[base + i]; };
  switch (run.kind) {
    case RUN_KIND_LITERAL:
      if (!Shrunk && step == 1) {
        if (k < kEnd) LookupPixels<P>(&at(k), run.bytes + k, kEnd - k, ink.table);
        break;
      }
      for (; k < kEnd; k += step) at(k) = ink.table[run.bytes[k]];
      break;
    case RUN_KIND_SHADE:
      for (; k < kEnd; k += step) ink.Shade(&at(k), run.shadeTable);
      break;
    case RUN_KIND_ALPHA:
      for (; k < kEnd; k += step) ink.Alpha(&at(k), run.bytes[k]);
      break;
    case RUN_KIND_SKIP: break;
  }
}

// Full size: frame column c of row r lands on (ox + c, oy + r).
template <typename P>
void DecodeFull(const Surface* frame, Surface* target, const Box& writable, i64 ox, i64 oy, const Inks<P>& ink) {
  // The frame columns [lo, hi) and rows [rowLo, rowHi) that can be written.
  i64 lo = std::max<i64>(0, writable.left - ox), hi = std::min<i64>(frame->width, writable.right - ox + 1);
  i64 rowLo = std::max<i64>(0, writable.top - oy), rowHi = std::min<i64>(frame->height, writable.bottom - oy + 1);
  if (lo >= hi || rowLo >= rowHi) return;
  const u8* p = static_cast<const u8*>(frame->pixels);
  const u8* end = p + frame->dataSize;
  P* pixels = static_cast<P*>(target->pixels);
  bool checker = gCheckerboard != 0;
  i64 length;
  if (!ReadRowHeader(&p, end, &length)) return;
  i64 row = 0, column = 0;
  P* line = row >= rowLo ? pixels + (oy + row) * target->width : nullptr;
  for (;;) {
    Run run;
    bool last;
    CodeResult result = ReadCode(&p, end, &run, &last);
    if (result == CODE_END_FRAME) return;
    if (result == CODE_END_ROW) {
      if (++row >= rowHi || !ReadRowHeader(&p, end, &length)) return;
      column = 0;
      line = row >= rowLo ? pixels + (oy + row) * target->width : nullptr;
      continue;
    }
    if (line && run.kind != RUN_KIND_SKIP) {
      i64 k = std::max<i64>(lo - column, 0), kEnd = std::min<i64>(hi - column, run.count);
      i64 step = 1;
      if (checker && run.kind == RUN_KIND_LITERAL) {
        // Only pixels whose (column + row) is odd.
        if (((ox + column + k + oy + row) & 1) == 0) ++k;
        step = 2;
      }
      PaintRun<P, false>(run, ink, line, ox + column, 0, 0, k, kEnd, step);
    }
    column += run.count;
    if (last) return;
  }
}

// Shrunk: the last pixel of each 2^shift block, frame column c of row r
// landing on (ox + (c >> shift), oy + (r >> shift)).
template <typename P, bool Checkered>
void DecodeShrunk(const Surface* frame, Surface* target, const Box& writable, i64 ox, i64 oy, const Inks<P>& ink,
                  int shift) {
  const i64 block = i64{1} << shift, mask = block - 1;
  const ShrunkBox fb = {ox, oy, ((static_cast<i64>(frame->width) - 1) >> shift) + 1,
                        ((static_cast<i64>(frame->height) - 1) >> shift) + 1};
  // Target columns [lo, hi) and rows [rowLo, rowHi), counted from the origin.
  i64 lo = std::max<i64>(0, writable.left - ox), hi = std::min<i64>(fb.width, writable.right - ox + 1);
  i64 rowLo = std::max<i64>(0, writable.top - oy), rowHi = std::min<i64>(fb.height, writable.bottom - oy + 1);
  if (lo >= hi || rowLo >= rowHi) return;
  // The frame columns drawn: c & mask == mask with c >> shift in [lo, hi), c < width.
  const i64 firstColumn = (lo << shift) + mask, columnEnd = std::min<i64>(frame->width, hi << shift);
  const u8* p = static_cast<const u8*>(frame->pixels);
  const u8* end = p + frame->dataSize;
  P* pixels = static_cast<P*>(target->pixels);
  for (i64 row = 0; row < frame->height; ++row) {
    const u8* header = p;
    i64 length;
    if (!ReadRowHeader(&p, end, &length)) return;
    i64 targetRow = row >> shift;
    if (targetRow >= rowHi) return;
    if ((row & mask) != mask || targetRow < rowLo) {
      if (length > end - header) return;
      p = header + length;  // jumped over by its length
      continue;
    }
    P* line = pixels + (oy + targetRow) * target->width;
    i64 column = 0;
    for (;;) {
      Run run;
      bool last;
      CodeResult result = ReadCode(&p, end, &run, &last);
      if (result == CODE_END_FRAME) return;
      if (result == CODE_END_ROW) break;
      i64 from = std::max(column, firstColumn), to = std::min(column + run.count, columnEnd);
      if (run.kind != RUN_KIND_SKIP && from < to) {
        i64 c = (from & ~mask) | mask, step = block;
        if (Checkered) {
          // Only pixels whose (row + column) from the origin is odd: every second block.
          if ((((c >> shift) + targetRow) & 1) == 0) c += block;
          step = 2 * block;
        }
        PaintRun<P, true>(run, ink, line, ox, column, shift, c - column, to - column, step);
      }
      column += run.count;
      if (last) return;
    }
  }
}

template <typename P>
void BlitCodedFrame(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                    int clipRight, int clipBottom, const P* table, u16 alphaColour, int shift, bool shrunk,
                    bool checkered) {
  if (!table || !FrameFits(frame, false) || !TargetFits<P>(target)) return;
  Box writable = WritableBox(target, clipOn, clipLeft, clipTop, clipRight, clipBottom);
  if (writable.left > writable.right || writable.top > writable.bottom) return;
  Inks<P> ink(table, alphaColour);
  if (!shrunk) {
    DecodeFull<P>(frame, target, writable, x + static_cast<i64>(frame->xOffset), y + static_cast<i64>(frame->yOffset),
                  ink);
    return;
  }
  shift = ClampShift(shift);
  ShrunkBox fb = FrameBox(frame, x, y, shift);
  if (checkered) {
    DecodeShrunk<P, true>(frame, target, writable, fb.x, fb.y, ink, shift);
  } else {
    DecodeShrunk<P, false>(frame, target, writable, fb.x, fb.y, ink, shift);
  }
}

}  // namespace

void BlitRaw16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
               int clipRight, int clipBottom, const u16* table) {
  BlitRawFrame<u16>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, 0);
}

void BlitRaw8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
              int clipRight, int clipBottom, const u8* table) {
  BlitRawFrame<u8>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, 0);
}

void BlitRawShrunk16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                     int clipRight, int clipBottom, const u16* table, int shift) {
  BlitRawFrame<u16>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, shift);
}

void BlitRawShrunk8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                    int clipRight, int clipBottom, const u8* table, int shift) {
  BlitRawFrame<u8>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, shift);
}

void BlitCoded16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                 int clipRight, int clipBottom, const u16* table, u16 alphaColour) {
  BlitCodedFrame<u16>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, alphaColour, 0,
                      false, false);
}

void BlitCoded8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                int clipRight, int clipBottom, const u8* table, u8 alphaColour) {
  BlitCodedFrame<u8>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, alphaColour, 0,
                     false, false);
}

void BlitCodedShrunk16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                       int clipRight, int clipBottom, const u16* table, u16 alphaColour, int shift) {
  BlitCodedFrame<u16>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, alphaColour,
                      shift, true, gCheckerboard != 0);
}

void BlitCodedShrunk8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft, int clipTop,
                      int clipRight, int clipBottom, const u8* table, u8 alphaColour, int shift) {
  BlitCodedFrame<u8>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, alphaColour, shift,
                     true, gCheckerboard != 0);
}

void BlitCodedShrunkCheckered16(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft,
                                int clipTop, int clipRight, int clipBottom, const u16* table, u16 alphaColour,
                                int shift) {
  BlitCodedFrame<u16>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, alphaColour,
                      shift, true, true);
}

void BlitCodedShrunkCheckered8(const Surface* frame, Surface* target, int x, int y, int clipOn, int clipLeft,
                               int clipTop, int clipRight, int clipBottom, const u8* table, u8 alphaColour,
                               int shift) {
  BlitCodedFrame<u8>(frame, target, x, y, clipOn, clipLeft, clipTop, clipRight, clipBottom, table, alphaColour, shift,
                     true, true);
}
