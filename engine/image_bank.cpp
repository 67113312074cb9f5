/*
 * Turns the bytes of an image bank into linked images, sequences and frames, and looks up frames
 * and bounds in them. Parsing runs forward through one reader and appends to three flat stores;
 * the pointers between them are set once the stores have stopped growing. Tick tables and pixels
 * point into the bank's own bytes, which must therefore stay put while the bank lives. Banks built
 * for the resource cache also acquire palette sets, which destruction releases.
 */
#include "engine/image_bank.h"

#include <algorithm>
#include <cstdarg>
#include <cstdio>
#include <cstring>

#include "byte_order.h"
#include "engine/data_pack.h"
#include "engine/palette_set.h"
#include "engine/surface.h"

namespace {

// Frames wider or taller than this are not pictures of this game.
constexpr i32 kMaxFrameSide = 65535;

// Where in the bank a fault lies, for the message.
struct Fault {
  char* text;
  size_t size;
  // An index of -1 is left out of the message. The parsers set each one before going a level
  // deeper and clear sequence and frame afterwards, so a fault names the innermost item being
  // read.
  int entry = -1, sequence = -1, frame = -1;

  // Returns false every time, so a parser can report and fail in one statement. The format
  // attribute counts the implicit object as argument 1, hence 2 and 3.
  bool operator()(const char* format, ...) __attribute__((format(printf, 2, 3))) {
    char where[96] = "";
    if (entry >= 0) {
      // Entry 3, sequence 1, frame 0 gives "image 3, sequence 1, frame 0: ". Even with ten-digit
      // numbers this stays below 96 bytes, so n remains inside the buffer and strcat has room.
      int n = snprintf(where, sizeof where, "image %d", entry);
      if (sequence >= 0) n += snprintf(where + n, sizeof where - n, ", sequence %d", sequence);
      if (frame >= 0) snprintf(where + n, sizeof where - n, ", frame %d", frame);
      strcat(where, ": ");
    }
    char what[160];
    va_list args;
    va_start(args, format);
    vsnprintf(what, sizeof what, format, args);
    va_end(args);
    if (text && size) snprintf(text, size, "%s%s", where, what);
    return false;
  }
};

bool ParseFrame(ByteReader* in, Surface* frame, Fault& fault) {
  const u8* head;
  u32 byteCount = 0;
  if (!in->Take(SURFACE_FILE_SIZE, &head) || !in->U32(&byteCount)) return fault("frame header cut short");
  *frame = Surface{};
  // Fields are loaded by byte offset because the file record is packed: the one-byte flags leave
  // every later field unaligned.
  frame->flags = head[SURFACE_AT_FLAGS];
  frame->zoom = LoadLeI32(head + SURFACE_AT_ZOOM);
  frame->kind = LoadLeI32(head + SURFACE_AT_KIND);
  frame->xOffset = LoadLeI32(head + SURFACE_AT_X_OFFSET);
  frame->yOffset = LoadLeI32(head + SURFACE_AT_Y_OFFSET);
  frame->width = LoadLeI32(head + SURFACE_AT_WIDTH);
  frame->height = LoadLeI32(head + SURFACE_AT_HEIGHT);
  if (frame->width < 0 || frame->height < 0 || frame->width > kMaxFrameSide || frame->height > kMaxFrameSide) {
    return fault("size %d x %d out of range", frame->width, frame->height);
  }
  // Only a raw frame's byte count follows from its size: 10 x 4 pixels of 8 bits need exactly 40
  // bytes. The product is taken in 64 bits, as two sides of 65535 overflow an i32.
  if (frame->kind == SURF_RAW) {
    u64 want = static_cast<u64>(frame->width) * static_cast<u64>(frame->height) * SurfacePixelBytes(frame);
    if (byteCount != want) {
      return fault("%u pixel bytes for a raw %d x %d frame (%llu expected)", byteCount, frame->width,
                   frame->height, static_cast<unsigned long long>(want));
    }
  }
  const u8* pixels;
  if (!in->Take(byteCount, &pixels)) return fault("%u pixel bytes run past the end of the bank", byteCount);
  frame->pixels = const_cast<u8*>(pixels);
  frame->dataSize = byteCount;
  return true;
}

bool ParseSequence(ByteReader* in, ImageBank* bank, std::vector<size_t>* firstFrame, Fault& fault) {
  ImageSequence seq = {};
  i32 ticks = 0;
  u16 frames = 0;
  if (!in->I32(&ticks) || !in->U16(&frames)) return fault("sequence header cut short");
  if (ticks < 0) return fault("negative tick count %d", ticks);
  seq.tickCount = ticks;
  seq.frameCount = frames;
  // With 0 or 1 ticks the file holds no table, so nothing is read and seq.ticks stays null.
  if (ticks > 1) {
    if (!in->Take(static_cast<size_t>(ticks), &seq.ticks)) return fault("tick table of %d runs past the end", ticks);
    for (i32 t = 0; t < ticks; ++t) {
      // With 4 frames the entries may be 0 to 3. A table over no frames fails at its first entry.
      if (seq.ticks[t] >= frames) return fault("tick %d shows frame %d of %d", t, seq.ticks[t], frames);
    }
  }
  // Every frame takes at least its header and byte count.
  if (frames > in->left / (SURFACE_FILE_SIZE + 4)) return fault("%d frames cannot fit in the bank", frames);
  // Kept as an index, since frameStore may move its elements as it grows. One is pushed per
  // sequence, so firstFrame runs parallel to sequenceStore.
  firstFrame->push_back(bank->frameStore.size());
  for (int f = 0; f < frames; ++f) {
    fault.frame = f;
    Surface frame;
    if (!ParseFrame(in, &frame, fault)) return false;
    bank->frameStore.push_back(frame);
  }
  fault.frame = -1;
  bank->sequenceStore.push_back(seq);
  return true;
}

bool ParseEntry(ByteReader* in, ImageBank* bank, std::vector<size_t>* firstSequence,
                std::vector<size_t>* firstFrame, Fault& fault) {
  const u8* rec;
  if (!in->Take(IMAGE_ENTRY_FILE_SIZE, &rec)) return fault("image record cut short");
  ImageEntry entry = {};
  entry.flags = LoadLeI32(rec + offsetof(ImageEntryRecord, flags));
  entry.paletteNumber = LoadLeI32(rec + offsetof(ImageEntryRecord, paletteNumber));
  entry.sequenceCount = LoadLeI32(rec + offsetof(ImageEntryRecord, sequenceCount));
  i32 count = entry.sequenceCount;
  // Every sequence takes at least its tick and frame counts.
  if (count < 0 || static_cast<u64>(count) > in->left / 6) return fault("sequence count %d out of range", count);
  for (int z = 0; z < IMAGE_ZOOM_LEVELS; ++z) {
    for (int l = 0; l < IMAGE_LAYERS; ++l) {
      // The table is stored zoom by zoom with two layers each: zoom 2, layer 1 is element 5, 20
      // bytes into it.
      i32 index = LoadLeI32(rec + offsetof(ImageEntryRecord, sequenceIndex) + 4 * (2 * z + l));
      bool inRange = index >= 0 && index < count;
      // A bad index is a fault only if the flags declare that layer (bit 0 or bit 1). For an
      // absent layer it becomes -1, which GetImageSequence answers with null.
      if (!inRange && (entry.flags & (1 << l))) {
        return fault("zoom %d layer %d uses sequence %d of %d", z, l, index, count);
      }
      entry.sequenceIndex[z][l] = inRange ? index : -1;
    }
  }
  firstSequence->push_back(bank->sequenceStore.size());
  for (int s = 0; s < count; ++s) {
    fault.sequence = s;
    if (!ParseSequence(in, bank, firstFrame, fault)) return false;
  }
  fault.sequence = -1;
  bank->entryStore.push_back(entry);
  return true;
}

// Parses bank->bytes into the bank's stores and links the pointers.
bool ParseBankBytes(ImageBank* bank, Fault& fault) {
  ByteReader in = {bank->bytes.data(), bank->bytes.size()};
  u16 count = 0, unused = 0;
  if (!in.U16(&count) || !in.U16(&unused)) return fault("no bank header");
  if (count > in.left / IMAGE_ENTRY_FILE_SIZE) return fault("%d images cannot fit in the bank", count);
  std::vector<size_t> firstSequence, firstFrame;
  for (int e = 0; e < count; ++e) {
    fault.entry = e;
    if (!ParseEntry(&in, bank, &firstSequence, &firstFrame, fault)) return false;
  }
  // The stores are complete: point the entries and sequences into them.
  for (size_t s = 0; s < bank->sequenceStore.size(); ++s) {
    ImageSequence& seq = bank->sequenceStore[s];
    // Sequences of 3, 0 and 2 frames start at 0, 3 and 3. The empty one gets null, because its
    // start may lie one past the end of the store.
    seq.frames = seq.frameCount ? &bank->frameStore[firstFrame[s]] : nullptr;
  }
  for (size_t e = 0; e < bank->entryStore.size(); ++e) {
    ImageEntry& entry = bank->entryStore[e];
    entry.sequences = entry.sequenceCount ? &bank->sequenceStore[firstSequence[e]] : nullptr;
  }
  bank->entryCount = count;
  bank->entries = count ? bank->entryStore.data() : nullptr;
  return true;
}

// The palette set of each image whose first frame holds 8-bit indices.
void AcquireBankPaletteSets(ImageBank* bank) {
  for (int e = 0; e < bank->entryCount; ++e) {
    ImageEntry* entry = &bank->entries[e];
    // Layer 0 decides, as the images of the game have it; an image with only
    // layer 1 takes its own first frame, or it could never be drawn.
    int layer = (entry->flags & LAYER_BASE) || !(entry->flags & LAYER_TOP) ? 0 : 1;
    // The frame at zoom 0, tick 0 decides for the whole image; if it is missing or not 8-bit,
    // paletteSet stays null.
    Surface* frame = GetImageFrame(entry, 0, layer, 0);
    if (!frame || !(frame->flags & SURF_8BIT)) continue;
    char name[32];
    snprintf(name, sizeof name, "PALT%04d.PAL", entry->paletteNumber);
    entry->paletteSet = AcquirePaletteSet(name);
  }
}

}  // namespace

ImageEntry* ImageBank::GetEntry(int index) {
  if (index < 0 || index >= entryCount) return nullptr;
  return &entries[index];
}

ImageBank* ParseImageBank(const u8* data, size_t size, char* error, size_t errorSize) {
  ImageBank* bank = new ImageBank;
  // The bytes are copied, so the caller's buffer need not outlive this call.
  bank->bytes.assign(data, data + size);
  Fault fault = {error, errorSize};
  if (ParseBankBytes(bank, fault)) return bank;
  delete bank;
  return nullptr;
}

ImageBank* CreateImageBank(u32 nameHash) {
  SeekPackHash(nameHash);
  u32 size = GetPackItemSize(nameHash);
  // ReadPack takes its size as an i32, so a larger item must be turned away before the cast.
  if (size > 0x7fffffffu) {
    FatalBadPackItem(nameHash, "larger than 2 GB");
    return nullptr;
  }
  ImageBank* bank = new ImageBank;
  bank->bytes.resize(size);
  ReadPack(bank->bytes.data(), static_cast<i32>(size));
  char error[256];
  Fault fault = {error, sizeof error};
  if (!ParseBankBytes(bank, fault)) {
    // The message lives in the local buffer, so it outlasts the bank. No palette set has been
    // acquired yet, so a plain delete is enough here.
    delete bank;
    FatalBadPackItem(nameHash, error);
    return nullptr;
  }
  AcquireBankPaletteSets(bank);
  return bank;
}

void DestroyImageBank(ImageBank* bank) {
  if (!bank) return;
  // One release per image matches the one acquisition per image, even where several images share a
  // palette number. The delete then invalidates every entry, sequence and frame pointer handed out
  // from this bank.
  for (int e = 0; e < bank->entryCount; ++e) ReleaseResource(bank->entries[e].paletteSet);
  delete bank;
}

ImageSequence* GetImageSequence(ImageEntry* entry, i32 zoom, i32 layer) {
  if (!entry || zoom < 0 || zoom >= IMAGE_ZOOM_LEVELS || layer < 0 || layer >= IMAGE_LAYERS) return nullptr;
  i32 index = entry->sequenceIndex[zoom][layer];
  if (index < 0 || index >= entry->sequenceCount || !entry->sequences) return nullptr;
  return &entry->sequences[index];
}

Surface* GetSequenceFrame(ImageSequence* sequence, i32 tick) {
  if (!sequence || sequence->frameCount == 0 || !sequence->frames) return nullptr;
  if (sequence->tickCount <= 1 || !sequence->ticks) return &sequence->frames[0];
  i32 t = tick % sequence->tickCount;
  // The remainder of a negative tick is negative in C++: with 4 ticks, -1 gives -1 and becomes 3,
  // so the animation also wraps backwards.
  if (t < 0) t += sequence->tickCount;
  u8 frame = sequence->ticks[t];
  return frame < sequence->frameCount ? &sequence->frames[frame] : nullptr;
}

Surface* GetImageFrame(ImageEntry* entry, i32 zoom, i32 layer, i32 tick) {
  return GetSequenceFrame(GetImageSequence(entry, zoom, layer), tick);
}

void GetImageBounds(ImageBox* box, ImageEntry* entry, i32 zoom) {
  *box = ImageBox{0, 0, 0, 0};
  if (!entry) return;
  int layers = entry->flags & (LAYER_BASE | LAYER_TOP);
  if (layers == 0) return;
  ImageSequence* seq = GetImageSequence(entry, zoom, (layers & LAYER_BASE) ? 0 : 1);
  if (!seq || !seq->frames) return;
  // 64-bit sums: offsets from a file may lie anywhere in the i32 range.
  i64 left = 0, top = 0, right = 0, bottom = 0;
  for (int f = 0; f < seq->frameCount; ++f) {
    const Surface& s = seq->frames[f];
    i64 l = s.xOffset, t = s.yOffset, r = l + s.width, b = t + s.height;
    // The first frame seeds the box; starting from zeros would always pull the origin in. Frames
    // at x 10 width 5 and x -3 width 8 give left -3, right 15 and width 18.
    if (f == 0) {
      left = l, top = t, right = r, bottom = b;
      continue;
    }
    if (l < left) left = l;
    if (r > right) right = r;
    if (t < top) top = t;
    if (b > bottom) bottom = b;
  }
  // Frames far apart can span more than an i32 holds: the size then saturates.
  box->x = static_cast<i32>(left);
  box->y = static_cast<i32>(top);
  box->width = static_cast<i32>(std::min<i64>(right - left, INT32_MAX));
  box->height = static_cast<i32>(std::min<i64>(bottom - top, INT32_MAX));
}

int GetImageRight(ImageEntry* entry, i32 zoom) {
  ImageBox box;
  GetImageBounds(&box, entry, zoom);
  // Added in 64 bits because a saturated width plus a positive x would overflow an i32.
  return static_cast<i32>(std::min<i64>(static_cast<i64>(box.x) + box.width, INT32_MAX));
}

int GetImageBottom(ImageEntry* entry, i32 zoom) {
  ImageBox box;
  GetImageBounds(&box, entry, zoom);
  return static_cast<i32>(std::min<i64>(static_cast<i64>(box.y) + box.height, INT32_MAX));
}

namespace {

// The cache handles objects as untyped pointers; these two adapters restore the bank type for it.
void* CreateImageBankObject(u32 key) { return CreateImageBank(key); }
void DestroyImageBankObject(void* object) { DestroyImageBank(static_cast<ImageBank*>(object)); }

}  // namespace

ImageBank* AcquireImageBank(const char* name) {
  // Registered on every call, ahead of the lookup, so the cache knows how to build and destroy a
  // bank whichever caller comes first.
  RegisterResourceKind(RESOURCE_IMAGE_BANK, ResourceKind{CreateImageBankObject, DestroyImageBankObject, nullptr});
  return static_cast<ImageBank*>(AcquireResource(RESOURCE_IMAGE_BANK, name));
}
