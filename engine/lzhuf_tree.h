// The adaptive Huffman tree of the LZHUF coder (lzhuf.h): one code for the
// 256 literal bytes and the match lengths 3 to 30 (symbol 253 + length),
// updated after every symbol in both directions so that coder and decoder
// keep the same tree. With counts up to 2^15 a code can be deeper than 16
// bits; nothing here limits the depth.
#pragma once

#include "fvn_types.h"

enum {
  LZHUF_SYMBOLS = 284,                    // literals and match lengths
  LZHUF_NODES = LZHUF_SYMBOLS * 2 - 1,    // 567; the root is the last
};

struct LzhufTree {
  // Nodes 0..NODES-1 in order of frequency; a leaf's son is its symbol +
  // NODES; the two children of a node sit side by side, the first at an even
  // position. freq[NODES] is a sentinel.
  u32 freq[LZHUF_NODES + 1];
  i32 prnt[LZHUF_NODES + LZHUF_SYMBOLS];
  i32 son[LZHUF_NODES];

  // Every symbol at count 1, paired in order.
  void Start();
  // Counts one more use of the symbol, rebuilding with halved counts when the
  // total reaches 0x8000.
  void Update(int symbol);
  // The symbol's code as bits (0 or 1) from the root, into path (room for
  // LZHUF_NODES); returns its length.
  int CodeOf(int symbol, u8* path) const;
  // The symbol reached by following bits from the root; getBit is called once
  // per level.
  template <typename GetBit>
  int Walk(GetBit getBit) const {
    int c = son[LZHUF_NODES - 1];
    while (c < LZHUF_NODES) c = son[c + getBit()];
    return c - LZHUF_NODES;
  }

 private:
  void Rebuild();
};
