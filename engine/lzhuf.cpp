#include "engine/lzhuf.h"

#include <cstring>
#include <memory>

#include "byte_order.h"
#include "engine/lzhuf_tree.h"

namespace {

constexpr int N = 2048;                        // ring size
constexpr int F = 30;                          // look-ahead, longest match
constexpr int THRESHOLD = 2;                   // longer matches are coded as matches
constexpr int NIL = N;                         // empty tree
constexpr int N_CHAR = LZHUF_SYMBOLS;          // bytes and lengths 3..30
constexpr int T = LZHUF_NODES;                 // tree nodes
constexpr int R = T - 1;                       // the root
constexpr u32 MAX_FREQ = 0x8000;               // rebuild with halved counts at this total
static_assert(N_CHAR == 256 - THRESHOLD + F);

// The static code of the upper bits of a match distance: code lengths 3 to 8
// for 1, 3, 8, 12, 24 and 16 values, assigned in order (a canonical code).
struct PositionCode {
  u8 len[64];     // code length of value v
  u8 code[64];    // the code, left-aligned in 8 bits
  u8 dCode[256];  // decoding: the value whose code begins the byte
  u8 dLen[256];   // and that code's length
  PositionCode() {
    const int counts[6] = {1, 3, 8, 12, 24, 16};
    int v = 0;
    unsigned next = 0;
    for (int length = 3; length <= 8; ++length) {
      for (int n = 0; n < counts[length - 3]; ++n, ++v, ++next) {
        len[v] = static_cast<u8>(length);
        code[v] = static_cast<u8>(next << (8 - length));
        for (int b = 0; b < (1 << (8 - length)); ++b) {
          dCode[code[v] + b] = static_cast<u8>(v);
          dLen[code[v] + b] = static_cast<u8>(length);
        }
      }
      next <<= 1;
    }
  }
};
const PositionCode kPosition;

// Bits packed from the most significant bit of each byte, into a buffer of
// fixed capacity.
struct BitWriter {
  u8* out;
  i64 capacity;
  i64 size;
  u32 pending;  // bits not yet written, right-aligned
  int count;    // how many
  bool full;

  void Put(int bits, u32 value) {  // bits <= 24
    pending = (pending << bits) | (value & ((1u << bits) - 1));
    count += bits;
    while (count >= 8) {
      count -= 8;
      Byte(static_cast<u8>(pending >> count));
    }
  }
  void Byte(u8 b) {
    if (size >= capacity) {
      full = true;
      return;
    }
    out[size++] = b;
  }
  void Flush() {
    if (count > 0) Byte(static_cast<u8>(pending << (8 - count)));
    count = 0;
  }
};

struct BitReader {
  const u8* in;
  i64 length;
  i64 position;  // next byte
  u32 pending;
  int count;

  bool ranOut = false;  // a bit was asked for past the end

  int Bit() {
    if (count == 0) {
      pending = position < length ? in[position] : 0;  // past the end: zeros
      if (position < length) ++position;
      else ranOut = true;
      count = 8;
    }
    --count;
    return (pending >> count) & 1;
  }
  int Bits(int n) {
    int v = 0;
    while (n-- > 0) v = (v << 1) | Bit();
    return v;
  }
};

struct Encoder {
  u8 text[N + F - 1];
  i32 lson[N + 1];
  i32 rson[N + 257];  // N + 1 .. N + 256: one tree per first byte
  i32 dad[N + 1];
  int matchPosition;
  int matchLength;
  LzhufTree tree;
  BitWriter bits;

  void InitTree() {
    for (int i = N + 1; i <= N + 256; ++i) rson[i] = NIL;
    for (int i = 0; i < N; ++i) dad[i] = NIL;
  }

  // Inserts position r into its tree and finds the longest match there, the
  // nearest among equally long ones; a full-length match replaces its node.
  void InsertNode(int r) {
    int cmp = 1;
    const u8* key = &text[r];
    int p = N + 1 + key[0];
    rson[r] = lson[r] = NIL;
    matchLength = 0;
    for (;;) {
      if (cmp >= 0) {
        if (rson[p] != NIL) {
          p = rson[p];
        } else {
          rson[p] = r;
          dad[r] = p;
          return;
        }
      } else {
        if (lson[p] != NIL) {
          p = lson[p];
        } else {
          lson[p] = r;
          dad[r] = p;
          return;
        }
      }
      int i = 1;
      for (; i < F; ++i) {
        cmp = key[i] - text[p + i];
        if (cmp != 0) break;
      }
      if (i > THRESHOLD) {
        int distance = ((r - p) & (N - 1)) - 1;
        if (i > matchLength) {
          matchPosition = distance;
          matchLength = i;
          if (matchLength >= F) break;
        } else if (i == matchLength && distance < matchPosition) {
          matchPosition = distance;
        }
      }
    }
    lson[r] = lson[p];
    rson[r] = rson[p];
    dad[lson[p]] = r;
    dad[rson[p]] = r;
    TakePlaceOf(p, r);
  }

  // Puts q where p hangs under its parent and takes p out of the tree.
  void TakePlaceOf(int p, int q) {
    dad[q] = dad[p];
    if (rson[dad[p]] == p) {
      rson[dad[p]] = q;
    } else {
      lson[dad[p]] = q;
    }
    dad[p] = NIL;
  }

  void DeleteNode(int p) {
    if (dad[p] == NIL) return;
    int q;
    if (rson[p] == NIL) {
      q = lson[p];
    } else if (lson[p] == NIL) {
      q = rson[p];
    } else {
      q = lson[p];
      if (rson[q] != NIL) {
        do {
          q = rson[q];
        } while (rson[q] != NIL);
        rson[dad[q]] = lson[q];
        dad[lson[q]] = dad[q];
        lson[q] = lson[p];
        dad[lson[p]] = q;
      }
      rson[q] = rson[p];
      dad[rson[p]] = q;
    }
    TakePlaceOf(p, q);
  }

  void EncodeChar(int symbol) {
    u8 path[T];
    int depth = tree.CodeOf(symbol, path);
    for (int i = 0; i < depth; ++i) bits.Put(1, path[i]);
    tree.Update(symbol);
  }

  void EncodePosition(int distance) {
    int upper = distance >> 6;
    bits.Put(kPosition.len[upper], kPosition.code[upper] >> (8 - kPosition.len[upper]));
    bits.Put(6, static_cast<u32>(distance & 0x3f));
  }
};

}  // namespace

void LzhufTree::Start() {
  for (int i = 0; i < N_CHAR; ++i) {
    freq[i] = 1;
    son[i] = i + T;
    prnt[i + T] = i;
  }
  for (int i = 0, j = N_CHAR; j <= R; i += 2, ++j) {
    freq[j] = freq[i] + freq[i + 1];
    son[j] = i;
    prnt[i] = prnt[i + 1] = j;
  }
  freq[T] = 0xffff;  // stops the search for a swap partner
  prnt[R] = 0;
}

void LzhufTree::Rebuild() {
  // Collect the leaves in order with their counts halved (rounded up).
  int j = 0;
  for (int i = 0; i < T; ++i) {
    if (son[i] >= T) {
      freq[j] = (freq[i] + 1) / 2;
      son[j] = son[i];
      ++j;
    }
  }
  // Join them pairwise again, each new node placed after the nodes of equal
  // or lower count.
  for (int i = 0, node = N_CHAR; node < T; i += 2, ++node) {
    u32 f = freq[i] + freq[i + 1];
    int k = node - 1;
    while (f < freq[k]) --k;
    ++k;
    size_t moved = static_cast<size_t>(node - k);
    memmove(&freq[k + 1], &freq[k], moved * sizeof freq[0]);
    freq[k] = f;
    memmove(&son[k + 1], &son[k], moved * sizeof son[0]);
    son[k] = i;
  }
  for (int i = 0; i < T; ++i) {
    int k = son[i];
    if (k >= T) {
      prnt[k] = i;
    } else {
      prnt[k] = prnt[k + 1] = i;
    }
  }
}

void LzhufTree::Update(int symbol) {
  if (freq[R] == MAX_FREQ) Rebuild();
  int c = prnt[symbol + T];
  do {
    u32 k = ++freq[c];
    int l = c + 1;
    if (k > freq[l]) {
      // Swap the node with the last one of lower count.
      while (k > freq[++l]) {
      }
      --l;
      freq[c] = freq[l];
      freq[l] = k;
      int i = son[c];
      prnt[i] = l;
      if (i < T) prnt[i + 1] = l;
      int j = son[l];
      son[l] = i;
      prnt[j] = c;
      if (j < T) prnt[j + 1] = c;
      son[c] = j;
      c = l;
    }
  } while ((c = prnt[c]) != 0);
}

int LzhufTree::CodeOf(int symbol, u8* path) const {
  // From the leaf up: an odd position is the second child, bit 1.
  int depth = 0;
  int k = prnt[symbol + T];
  do {
    path[depth++] = static_cast<u8>(k & 1);
    k = prnt[k];
  } while (k != R);
  for (int i = 0; i < depth / 2; ++i) {
    u8 bit = path[i];
    path[i] = path[depth - 1 - i];
    path[depth - 1 - i] = bit;
  }
  return depth;
}

i64 LzhufCompressBound(i64 length) {
  // A literal's code is at most about 22 bits deep with counts below 2^15;
  // 3 bytes per input byte covers it with room to spare.
  return length < 0 ? 4 : 4 + 3 * length + 16;
}

i32 LzhufCompress(u8* dest, i32 capacity, const u8* source, i32 length) {
  if (capacity < 4 || length < 0) return -1;
  StoreLe32(dest, static_cast<u32>(length));
  if (length == 0) return 4;

  std::unique_ptr<Encoder> e(new Encoder());
  memset(e.get(), 0, sizeof(Encoder));
  e->bits = BitWriter{dest + 4, capacity - 4, 0, 0, 0, false};
  e->tree.Start();
  e->InitTree();
  int s = 0;
  int r = N - F;
  memset(e->text, ' ', static_cast<size_t>(r));
  i32 next = 0;  // next source byte
  int len = 0;
  while (len < F && next < length) e->text[r + len++] = source[next++];
  for (int i = 1; i <= F; ++i) e->InsertNode(r - i);
  e->InsertNode(r);
  do {
    if (e->matchLength > len) e->matchLength = len;
    if (e->matchLength <= THRESHOLD) {
      e->matchLength = 1;
      e->EncodeChar(e->text[r]);
    } else {
      e->EncodeChar(255 - THRESHOLD + e->matchLength);
      e->EncodePosition(e->matchPosition);
    }
    if (e->bits.full) return -1;
    int lastMatchLength = e->matchLength;
    int i = 0;
    for (; i < lastMatchLength && next < length; ++i) {
      u8 c = source[next++];
      e->DeleteNode(s);
      e->text[s] = c;
      if (s < F - 1) e->text[s + N] = c;  // mirrored past the ring's end for comparisons
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      e->InsertNode(r);
    }
    while (i++ < lastMatchLength) {
      e->DeleteNode(s);
      s = (s + 1) & (N - 1);
      r = (r + 1) & (N - 1);
      if (--len) e->InsertNode(r);
    }
  } while (len > 0);
  e->bits.Flush();
  if (e->bits.full) return -1;
  return static_cast<i32>(4 + e->bits.size);
}

i32 LzhufExpandedSize(const u8* source, i32 sourceLength) {
  if (!source || sourceLength < 4) return -1;
  u32 length = LoadLe32(source);
  return length > 0x7fffffffu ? -1 : static_cast<i32>(length);
}

namespace {

// whole: refuse a stream that ends before its announced length, at the
// first bit missing, instead of reading zeros to the end.
i32 Expand(u8* dest, i32 capacity, const u8* source, i32 sourceLength, bool whole) {
  i32 length = LzhufExpandedSize(source, sourceLength);
  if (length < 0 || length > capacity) return -1;
  if (length == 0) return 0;

  std::unique_ptr<LzhufTree> tree(new LzhufTree());
  tree->Start();
  u8 ring[N];
  memset(ring, ' ', N - F);
  memset(ring + (N - F), 0, F);
  BitReader in{source + 4, sourceLength - 4, 0, 0, 0};
  int r = N - F;
  i32 count = 0;
  while (count < length) {
    int c = tree->Walk([&in] { return in.Bit(); });
    if (whole && in.ranOut) return -1;
    tree->Update(c);
    if (c < 256) {
      dest[count++] = static_cast<u8>(c);
      ring[r] = static_cast<u8>(c);
      r = (r + 1) & (N - 1);
      continue;
    }
    // The upper distance bits come from a byte's worth of lookahead; the
    // bits of that byte after the code begin the lower 6 bits.
    int byte = in.Bits(8);
    int upper = kPosition.dCode[byte];
    int low = byte;
    for (int extra = kPosition.dLen[byte] - 2; extra > 0; --extra) low = (low << 1) | in.Bit();
    if (whole && in.ranOut) return -1;
    int distance = (upper << 6) | (low & 0x3f);
    int from = (r - distance - 1) & (N - 1);
    for (int k = 0; k < c - 255 + THRESHOLD && count < length; ++k) {
      u8 b = ring[(from + k) & (N - 1)];
      dest[count++] = b;
      ring[r] = b;
      r = (r + 1) & (N - 1);
    }
  }
  return length;
}

}  // namespace

i32 LzhufDecompress(u8* dest, i32 capacity, const u8* source, i32 sourceLength) {
  return Expand(dest, capacity, source, sourceLength, false);
}

i32 LzhufDecompressWhole(u8* dest, i32 capacity, const u8* source, i32 sourceLength) {
  return Expand(dest, capacity, source, sourceLength, true);
}
