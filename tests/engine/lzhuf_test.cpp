// LZHUF: known streams, round trips of large inputs, deep codes, and
// damaged or lying streams.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "engine/lzhuf.h"
#include "engine/lzhuf_tree.h"

namespace {

using Bytes = std::vector<u8>;

Bytes Compress(const Bytes& source) {
  Bytes out(static_cast<size_t>(LzhufCompressBound(static_cast<i64>(source.size()))));
  i32 n = LzhufCompress(out.data(), static_cast<i32>(out.size()), source.data(), static_cast<i32>(source.size()));
  EXPECT_GE(n, 4);
  out.resize(static_cast<size_t>(n < 0 ? 0 : n));
  return out;
}

// Expands into a buffer of exactly the announced size, so that any write past
// it is caught by the address sanitizer. A whole stream also expands the same
// through the decoder that refuses streams ending early.
Bytes Expand(const Bytes& stream, bool whole = true) {
  i32 size = LzhufExpandedSize(stream.data(), static_cast<i32>(stream.size()));
  EXPECT_GE(size, 0);
  Bytes out(static_cast<size_t>(size < 0 ? 0 : size));
  EXPECT_EQ(LzhufDecompress(out.data(), size, stream.data(), static_cast<i32>(stream.size())), size);
  if (whole) {
    Bytes again(out.size());
    EXPECT_EQ(LzhufDecompressWhole(again.data(), size, stream.data(), static_cast<i32>(stream.size())), size);
    EXPECT_TRUE(again == out);
  }
  return out;
}

Bytes FromText(const std::string& text) { return Bytes(text.begin(), text.end()); }

Bytes RandomBytes(size_t n, unsigned seed) {
  std::mt19937 gen(seed);
  Bytes b(n);
  for (u8& x : b) x = static_cast<u8>(gen());
  return b;
}

TEST(Lzhuf, KnownStreams) {
  Bytes empty = Compress({});
  EXPECT_EQ(empty, (Bytes{0, 0, 0, 0}));
  EXPECT_EQ(LzhufDecompress(nullptr, 0, empty.data(), 4), 0);
  // "A" is symbol 65 of the starting tree: the 8 bits 00001001.
  EXPECT_EQ(Compress(FromText("A")), (Bytes{1, 0, 0, 0, 0x09}));
  EXPECT_EQ(Expand({1, 0, 0, 0, 0x09}), FromText("A"));
  // The header carries the length in little-endian order.
  Bytes big = Compress(Bytes(0x123456, 'q'));
  EXPECT_EQ(Bytes(big.begin(), big.begin() + 4), (Bytes{0x56, 0x34, 0x12, 0x00}));
}

// Streams with matches, their bytes checked against a decoder of the
// published algorithm written apart from the game's (its own adaptive tree and
// its own position code: lengths 3 to 8 for 1, 3, 8, 12, 24 and 16 values in
// order). A wrong tree update, length symbol or position-code entry changes
// the bytes or what they expand to.
TEST(Lzhuf, KnownStreamsWithMatches) {
  struct Case {
    const char* name;
    Bytes source;
    Bytes stream;
  };
  Bytes hashes = FromText("xyz");
  hashes.insert(hashes.end(), 837, '#');
  for (char c : std::string("xyz")) hashes.push_back(static_cast<u8>(c));
  const Case cases[] = {
      // A match of 4 with the ring's initial spaces (distance 0), then the literal A.
      {"initial spaces", FromText("    A"), {0x05, 0x00, 0x00, 0x00, 0xc9, 0x00, 0x04, 0x80}},
      // Literals x y z #, 26 matches of 30 and one of 26 at distance 0, then
      // x y z again as a match of 3 at distance 839 (upper bits 13: a 6-bit
      // position code, lower bits 7).
      {"far match",
       hashes,
       {0x4b, 0x03, 0x00, 0x00, 0x40, 0x41, 0x42, 0xf5, 0xa0, 0x00, 0x37, 0xc0, 0x1b, 0x80, 0x1b, 0xc0,
        0x1b, 0x00, 0x36, 0x00, 0x6c, 0x00, 0xdc, 0x01, 0xa0, 0x06, 0x80, 0x1a, 0x00, 0x68, 0x01, 0xa0,
        0x06, 0x80, 0x1a, 0x00, 0x6c, 0x01, 0x80, 0x0c, 0x00, 0x60, 0x03, 0x00, 0x18, 0x00, 0xc0, 0x06,
        0x00, 0x30, 0x01, 0x80, 0x0c, 0x00, 0x60, 0x01, 0x00, 0x01, 0xb8, 0x94, 0x70}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Compress(c.source), c.stream);
    EXPECT_EQ(Expand(c.stream), c.source);
  }
}

TEST(Lzhuf, RoundTrips) {
  std::string text;
  for (int i = 0; text.size() < 300000; ++i) {
    text += "Station " + std::to_string(i % 97) + " ships " + std::to_string(i * 7 % 1000) + " tons of coal.\n";
  }
  Bytes periodic;
  for (int i = 0; i < 200000; ++i) periodic.push_back(static_cast<u8>((i % 2051) * 31));
  struct Case {
    const char* what;
    Bytes data;
  } cases[] = {
      // Far more than 0x8000 symbols: the tree is rebuilt many times.
      {"3 MB of random bytes", RandomBytes(3 << 20, 1)},
      {"2 MB of one byte", Bytes(2 << 20, 0xAB)},
      {"spaces, matched from the ring's first contents", Bytes(5000, ' ')},
      {"spaces then text", FromText(std::string(100, ' ') + "after the spaces" + std::string(40, ' '))},
      {"text", FromText(text)},
      {"period just past the ring", periodic},
      {"one byte", {0}},
      {"thirty bytes", Bytes(30, 7)},
      {"thirty-one bytes", Bytes(31, 7)},
  };
  for (const Case& c : cases) {
    Bytes stream = Compress(c.data);
    EXPECT_EQ(LzhufExpandedSize(stream.data(), static_cast<i32>(stream.size())), static_cast<i32>(c.data.size()));
    EXPECT_TRUE(Expand(stream) == c.data) << c.what;
  }
  // Repetition compresses: 30 equal bytes after the first literal make one match.
  EXPECT_LT(Compress(Bytes(2 << 20, 0xAB)).size(), 100000u);
  EXPECT_LT(Compress(Bytes(5000, ' ')).size(), 300u);
}

TEST(Lzhuf, EverySmallLengthRoundTrips) {
  Bytes random = RandomBytes(3000, 2);
  for (size_t n = 0; n <= 3000; n += (n < 64 ? 1 : 97)) {
    Bytes data(random.begin(), random.begin() + static_cast<long>(n));
    for (size_t i = n / 2; i < n; ++i) data[i] = data[i - n / 2];  // second half repeats the first
    EXPECT_TRUE(Expand(Compress(data)) == data) << n;
  }
}

TEST(Lzhuf, CodesDeeperThanSixteenBitsWalkBackToTheirSymbols) {
  // Match lengths with counts that grow like a Fibonacci chain push the
  // unused symbols more than 16 levels down.
  static LzhufTree tree;
  tree.Start();
  const int counts[9] = {280, 280, 560, 840, 1400, 2240, 3640, 5880, 9520};
  int total = 0;
  for (int c : counts) total += c;
  int done[9] = {};
  for (int step = 0; step < total; ++step) {
    int next = 0;
    double lag = -1;
    for (int k = 0; k < 9; ++k) {
      double behind = static_cast<double>(counts[k]) * (step + 1) / total - done[k];
      if (behind > lag) {
        lag = behind;
        next = k;
      }
    }
    tree.Update(256 + next);
    ++done[next];
  }
  int deepest = 0;
  for (int symbol = 0; symbol < LZHUF_SYMBOLS; ++symbol) {
    u8 path[LZHUF_NODES];
    int depth = tree.CodeOf(symbol, path);
    deepest = std::max(deepest, depth);
    int used = 0;
    EXPECT_EQ(tree.Walk([&] { return path[used++]; }), symbol);
    EXPECT_EQ(used, depth);
  }
  EXPECT_GT(deepest, 16);
}

TEST(Lzhuf, CapacitiesAreHonoured) {
  Bytes data = RandomBytes(20000, 3);
  Bytes stream = Compress(data);
  // A destination one byte short of the announced length is refused untouched.
  Bytes small(data.size() - 1, 0xEE);
  EXPECT_EQ(LzhufDecompress(small.data(), static_cast<i32>(small.size()), stream.data(), static_cast<i32>(stream.size())), -1);
  EXPECT_EQ(small, Bytes(data.size() - 1, 0xEE));
  EXPECT_EQ(LzhufDecompress(small.data(), 100, stream.data(), 3), -1);  // no whole header
  Bytes huge = {0xff, 0xff, 0xff, 0xff, 0};
  EXPECT_EQ(LzhufExpandedSize(huge.data(), 5), -1);
  EXPECT_EQ(LzhufDecompress(small.data(), static_cast<i32>(small.size()), huge.data(), 5), -1);
  // The compressor stops at its capacity instead of writing past it.
  for (i32 capacity : {0, 3, 4, 100, static_cast<i32>(stream.size()) - 1}) {
    Bytes out(static_cast<size_t>(capacity));
    EXPECT_EQ(LzhufCompress(out.data(), capacity, data.data(), static_cast<i32>(data.size())), -1) << capacity;
  }
  Bytes exact(stream.size());
  EXPECT_EQ(LzhufCompress(exact.data(), static_cast<i32>(exact.size()), data.data(), static_cast<i32>(data.size())),
            static_cast<i32>(stream.size()));
  EXPECT_EQ(exact, stream);
}

TEST(Lzhuf, DamagedStreamsStayInsideTheirBuffers) {
  Bytes data = RandomBytes(5000, 4);
  for (size_t i = 2500; i < data.size(); ++i) data[i] = data[i - 700];
  Bytes stream = Compress(data);
  // Cut streams: the missing bits read as 0 and the output keeps its length.
  for (size_t keep : {size_t{4}, size_t{5}, stream.size() / 2, stream.size() - 1}) {
    Bytes cut(stream.begin(), stream.begin() + static_cast<long>(keep));
    Bytes out = Expand(cut, false);
    EXPECT_EQ(out.size(), data.size());
    if (keep >= stream.size() / 2) {
      EXPECT_TRUE(std::equal(out.begin(), out.begin() + 16, data.begin())) << keep;
    }
  }
  // Random streams with any announced length up to the destination's size.
  std::mt19937 gen(5);
  for (int round = 0; round < 300; ++round) {
    Bytes junk = RandomBytes(4 + gen() % 200, static_cast<unsigned>(round));
    u32 length = gen() % 5000;
    for (int i = 0; i < 4; ++i) junk[static_cast<size_t>(i)] = static_cast<u8>(length >> (8 * i));
    Bytes out(length);
    ASSERT_EQ(LzhufDecompress(out.data(), static_cast<i32>(length), junk.data(), static_cast<i32>(junk.size())),
              static_cast<i32>(length));
  }
}

// A stream from another machine must hold its announced length: the strict
// decoder stops at the first missing bit, so a few bytes announcing 64 MiB
// cost no decoding.
TEST(Lzhuf, TheWholeDecoderRefusesStreamsThatEndEarly) {
  Bytes data = RandomBytes(5000, 6);
  for (size_t i = 2500; i < data.size(); ++i) data[i] = data[i - 900];
  Bytes stream = Compress(data);
  Bytes out(data.size());
  for (size_t keep : {size_t{4}, size_t{5}, stream.size() / 2, stream.size() - 1}) {
    EXPECT_EQ(LzhufDecompressWhole(out.data(), static_cast<i32>(out.size()), stream.data(), static_cast<i32>(keep)), -1)
        << keep;
  }
  Bytes boast = {0x00, 0x00, 0x00, 0x04, 0x0b, 0x05, 0x00, 0x00};  // 64 MiB announced
  Bytes big(64u << 20);
  EXPECT_EQ(LzhufDecompressWhole(big.data(), static_cast<i32>(big.size()), boast.data(), static_cast<i32>(boast.size())),
            -1);
}

}  // namespace
