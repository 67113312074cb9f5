/*
 * Turns pixel descriptions into run-coded streams, and frames, entries and palette tables into
 * bank and palette-set bytes. EncodeRunCodedFrame checks the pixels, then PutRow cuts each row
 * into runs that PutRun writes as codes; the index and coverage encoders map their bytes to
 * CodedPixel and take the same path. EncodeImageBank writes the frame records in order and parses
 * the result back before handing it over. Functions that can fail build their result locally, so
 * the caller's output stays untouched on failure.
 */
#include "engine/image_encode.h"

#include <algorithm>
#include <cstdio>
#include <memory>

#include "byte_order.h"
#include "engine/image_draw.h"
#include "engine/palette_set.h"

namespace {

void PutI32(std::vector<u8>* out, i32 v) { AppendLe32(out, static_cast<u32>(v)); }

// Longest run each code can say.
constexpr int kMaxSkip = 0x3F, kMaxLiteral = 0x7F, kMaxCounted = 0xFF, kMaxShadeInCode = 7, kMaxAlphaInCode = 0x1F;

// The codes of one run of `n` pixels of one kind (n at most its kind's longest run).
void PutRun(std::vector<u8>* body, const CodedPixel* run, int n) {
  // n is at least 1 in each call, so in shade and alpha codes zero count bits are free to mean
  // that a separate count byte follows.
  switch (run->kind) {
    case CODED_CLEAR: body->push_back(static_cast<u8>(RUN_SKIP | n)); break;
    case CODED_INDEX: {
      const size_t at = body->size();
      body->resize(at + 1 + static_cast<size_t>(n));
      u8* to = body->data() + at;
      *to++ = static_cast<u8>(n);
      for (int i = 0; i < n; ++i) to[i] = run[i].value;
      break;
    }
    case CODED_SHADE: {
      // The table number sits in bits 3 and 4, the count in bits 0 to 2: table 2 over 5 pixels ors
      // 0x15 into RUN_SHADE, while 9 pixels or in 0x10 and put the 9 in a second byte.
      u8 code = static_cast<u8>(RUN_SHADE | (run->value << 3));
      if (n <= kMaxShadeInCode) {
        body->push_back(static_cast<u8>(code | n));
      } else {
        body->push_back(code);
        body->push_back(static_cast<u8>(n));
      }
      break;
    }
    case CODED_ALPHA:
      if (n <= kMaxAlphaInCode) {
        body->push_back(static_cast<u8>(RUN_ALPHA | n));
      } else {
        body->push_back(RUN_ALPHA);
        body->push_back(static_cast<u8>(n));
      }
      for (int i = 0; i < n; ++i) body->push_back(run[i].value);
      break;
  }
}

// PutRow splits longer stretches at these limits: 200 index pixels become runs of 127 and 73, 300
// alpha pixels runs of 255 and 45.
int LongestRun(u8 kind) {
  switch (kind) {
    case CODED_CLEAR: return kMaxSkip;
    case CODED_INDEX: return kMaxLiteral;
    default: return kMaxCounted;
  }
}

// A shade code names one table for its whole run, so the values must match; index and alpha runs
// store a value per pixel and clear pixels need none.
bool SameRun(const CodedPixel& a, const CodedPixel& b) {
  return a.kind == b.kind && (a.kind != CODED_SHADE || a.value == b.value);
}

// One row: header, codes, end of row; `body` is room for the codes, reused row after row.
bool PutRow(std::vector<u8>* out, const CodedPixel* row, int width, std::vector<u8>* rowBody) {
  // An all-clear row ends with used at 0 and is written as a length byte of 2 and the end-of-row
  // code.
  int used = width;
  while (used > 0 && row[used - 1].kind == CODED_CLEAR) --used;
  std::vector<u8>& body = *rowBody;
  body.clear();
  for (int x = 0; x < used;) {
    int n = 1;
    const int longest = std::min(LongestRun(row[x].kind), used - x);
    if (row[x].kind == CODED_SHADE) {
      while (n < longest && SameRun(row[x], row[x + n])) ++n;
    } else {
      while (n < longest && row[x + n].kind == row[x].kind) ++n;
    }
    PutRun(&body, row + x, n);
    x += n;
  }
  body.push_back(RUN_END_ROW);
  // The length counts the header itself, so a body of 126 bytes is the longest with a one-byte
  // header.
  size_t length = body.size() + 1;
  if (length <= 0x7F) {
    out->push_back(static_cast<u8>(length));
  } else {
    // Two header bytes now count: a body of 300 bytes gives 302, or 0x12E, written as 0x81 0x2E.
    // The limit of 0x3FFF keeps the high part within six bits, clear of the 0x80 mark.
    length = body.size() + 2;
    if (length > RUN_ROW_MAX_BYTES) return false;
    out->push_back(static_cast<u8>(0x80 | (length >> 8)));
    out->push_back(static_cast<u8>(length));
  }
  out->insert(out->end(), body.begin(), body.end());
  return true;
}

bool EncodeMapped(const u8* values, int width, int height, std::vector<u8>* out, CodedPixel (*map)(u8)) {
  if (width < 0 || height < 0) return false;
  std::vector<CodedPixel> pixels(static_cast<size_t>(width) * static_cast<size_t>(height));
  for (size_t i = 0; i < pixels.size(); ++i) pixels[i] = map(values[i]);
  return EncodeRunCodedFrame(pixels.data(), width, height, out);
}

}  // namespace

bool EncodeRunCodedFrame(const CodedPixel* pixels, int width, int height, std::vector<u8>* out) {
  if (width < 0 || height < 0) return false;
  size_t count = static_cast<size_t>(width) * static_cast<size_t>(height);
  for (size_t i = 0; i < count; ++i) {
    // A table above 3 would spill past its two bits in the shade code, and an unknown kind would
    // match no case in PutRun and vanish from the row.
    if (pixels[i].kind > CODED_ALPHA || (pixels[i].kind == CODED_SHADE && pixels[i].value > 3)) return false;
  }
  std::vector<u8> stream, body;
  stream.reserve(count + static_cast<size_t>(height) * 4 + 2);
  for (int y = 0; y < height; ++y) {
    if (!PutRow(&stream, pixels + static_cast<size_t>(y) * width, width, &body)) return false;
  }
  // A one-byte header of a row of length 1 and the end code: both the full-size
  // and the shrinking readers meet the end where they look for it.
  stream.push_back(1);
  stream.push_back(RUN_END_FRAME);
  *out = std::move(stream);
  return true;
}

bool EncodeRunCodedIndices(const u8* indices, int width, int height, std::vector<u8>* out) {
  return EncodeMapped(indices, width, height, out, [](u8 v) {
    return v ? CodedPixel{CODED_INDEX, v} : CodedPixel{CODED_CLEAR, 0};
  });
}

bool EncodeRunCodedAlpha(const u8* coverage, int width, int height, std::vector<u8>* out) {
  return EncodeMapped(coverage, width, height, out, [](u8 v) {
    if (v == 0) return CodedPixel{CODED_CLEAR, 0};
    // An alpha byte of 0 stands for the full colour, so 255 maps to it; coverage 0 has already
    // become a clear pixel.
    return CodedPixel{CODED_ALPHA, static_cast<u8>(v == 255 ? 0 : v)};
  });
}

ImageFrameSource MakeRawFrame(const u8* indices, int width, int height, int xOffset, int yOffset, bool keyZero,
                              int zoom) {
  ImageFrameSource f;
  f.flags = static_cast<u8>(SURF_8BIT | (keyZero ? SURF_KEY_ZERO : 0));
  f.zoom = zoom;
  f.kind = SURF_RAW;
  f.xOffset = xOffset;
  f.yOffset = yOffset;
  f.width = width;
  f.height = height;
  if (width > 0 && height > 0) f.data.assign(indices, indices + static_cast<size_t>(width) * height);
  return f;
}

bool MakeCodedFrame(const CodedPixel* pixels, int width, int height, int xOffset, int yOffset, int zoom,
                    ImageFrameSource* out) {
  ImageFrameSource f;
  f.flags = SURF_8BIT;
  f.zoom = zoom;
  f.kind = RUN_CODED_KIND;
  f.xOffset = xOffset;
  f.yOffset = yOffset;
  f.width = width;
  f.height = height;
  if (!EncodeRunCodedFrame(pixels, width, height, &f.data)) return false;
  *out = std::move(f);
  return true;
}

bool EncodeImageBank(const std::vector<ImageEntrySource>& entries, std::vector<u8>* out, std::string* error) {
  if (entries.size() > 0xFFFF) {
    if (error) *error = "more than 65535 images";
    return false;
  }
  std::vector<u8> bytes;
  AppendLe16(&bytes, static_cast<u16>(entries.size()));
  AppendLe16(&bytes, 0);
  for (const ImageEntrySource& e : entries) {
    PutI32(&bytes, e.flags);
    PutI32(&bytes, e.paletteNumber);
    AppendLe32(&bytes, 0);  // palette set slot
    for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
      for (int l = 0; l < IMAGE_LAYERS; ++l) PutI32(&bytes, e.sequenceIndex[z][l]);
    }
    AppendLe32(&bytes, 0);  // sequences slot
    PutI32(&bytes, static_cast<i32>(e.sequences.size()));
    for (const ImageSequenceSource& s : e.sequences) {
      PutI32(&bytes, static_cast<i32>(s.ticks.size()));
      // The cast wraps above 65535: 65537 frames would be recorded as 1. The loop after the parse
      // refuses such a bank.
      AppendLe16(&bytes, static_cast<u16>(s.frames.size()));
      if (s.ticks.size() > 1) bytes.insert(bytes.end(), s.ticks.begin(), s.ticks.end());
      for (const ImageFrameSource& f : s.frames) {
        bytes.push_back(f.flags);
        PutI32(&bytes, f.zoom);
        PutI32(&bytes, f.kind);
        PutI32(&bytes, f.xOffset);
        PutI32(&bytes, f.yOffset);
        PutI32(&bytes, f.width);
        PutI32(&bytes, f.height);
        AppendLe32(&bytes, 0);  // pixel slot
        AppendLe32(&bytes, static_cast<u32>(f.data.size()));
        bytes.insert(bytes.end(), f.data.begin(), f.data.end());
      }
    }
  }
  // The game's loader is the judge of what a bank may hold.
  char fault[256] = "";
  std::unique_ptr<ImageBank> check(ParseImageBank(bytes.data(), bytes.size(), fault, sizeof fault));
  // Runs after the parse so that its message stands even if the loader accepted the wrapped count.
  for (const ImageEntrySource& e : entries) {
    for (const ImageSequenceSource& s : e.sequences) {
      if (s.frames.size() > 0xFFFF) snprintf(fault, sizeof fault, "a sequence of more than 65535 frames");
    }
  }
  if (!check || fault[0]) {
    if (error) *error = fault;
    return false;
  }
  *out = std::move(bytes);
  return true;
}

// Writes a 4-byte table count, one byte per slot, then 512 bytes per table; a slot of -1 goes out
// as 0xFF. slotMap must have PALETTE_SET_SLOTS entries.
std::vector<u8> EncodePaletteSet(const std::vector<std::array<u16, 256>>& tables, const i8 slotMap[35]) {
  std::vector<u8> bytes;
  AppendLe32(&bytes, static_cast<u32>(tables.size()));
  for (int s = 0; s < PALETTE_SET_SLOTS; ++s) bytes.push_back(static_cast<u8>(slotMap[s]));
  for (const std::array<u16, 256>& t : tables) {
    for (u16 c : t) AppendLe16(&bytes, c);
  }
  return bytes;
}
