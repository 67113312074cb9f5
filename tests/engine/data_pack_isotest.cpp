// Data packs: discovery and order, the two name hashes, the shared cursor
// with its stack, blocks and strings, malformed packs, and the resource cache.
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "file_io_fakes.h"
#include "support/death_test.h"
#include "support/temp_dir.h"

namespace {

using Items = std::vector<std::pair<std::string, std::string>>;  // name, bytes

// Writes a pack with the game's own writer; items under their primary hash,
// or under the alternate one when the name starts with "alt:".
void WritePack(const std::string& path, const Items& items) {
  // Each DataPackItem holds a bare pointer into the strings of items, so the list may be used only
  // while items is alive. The write happens before the function returns.
  std::vector<DataPackItem> list;
  for (const auto& [name, bytes] : items) {
    // A search that may match only at position 0 is a prefix test. The + 4 below then drops
    // "alt:", so the hash covers the bare name that the tests look up later.
    bool alt = name.rfind("alt:", 0) == 0;
    u32 hash = alt ? PackNameHashAlt(name.c_str() + 4) : PackNameHash(name.c_str());
    list.push_back({hash, bytes.data(), static_cast<u32>(bytes.size())});
  }
  // The writer gets a path whose folder may not exist yet. A folder that is already there is no
  // error here. A failed ASSERT ends this helper but not the test that called it.
  std::filesystem::create_directories(std::filesystem::path(path).parent_path());
  ASSERT_EQ(WriteDataPackFile(path.c_str(), list.data(), static_cast<int>(list.size())), 1);
}

// Reads a whole item in one call: the size comes from the hash under which the item was found, and
// the seek puts the shared cursor on its first byte. The cursor is left at the item's end, so a
// caller halfway through another item has to push its position first.
std::string ReadItem(const char* name) {
  u32 size = GetPackItemSize(PackItemHash(name));
  SeekPackItem(name);
  std::string bytes(size, '\0');
  EXPECT_EQ(ReadPack(bytes.data(), static_cast<i32>(size)), static_cast<i32>(size));
  return bytes;
}

// Puts the low byte first whatever the byte order of the host: 1000, which is 0x3E8, becomes E8 03
// 00 00.
std::string Le32(u32 v) {
  std::string s(4, '\0');
  for (int i = 0; i < 4; ++i) s[i] = static_cast<char>(v >> (8 * i));
  return s;
}

// A block is a tag, a byte count and the bytes, with eight bytes of header in front. An empty
// block is therefore still eight bytes long.
std::string Block(u32 tag, const std::string& bytes) { return Le32(tag) + Le32(static_cast<u32>(bytes.size())) + bytes; }

// Fixture for the pack tests. The folders prefs, install and cd come from the base class, and
// tests put packs of the same or different names into them before opening.
class DataPackTest : public ThreeFoldersTest {
 protected:
  // Identifies the open packs, in their order, by the first item of each. This works because the
  // writer keeps the order of the items and each test gives its packs different first items. A
  // pack without entries is shown as 0, so index[0] is not read for it.
  std::vector<u32> FirstHashOfEachPack() {
    std::vector<u32> hashes;
    for (int p = 0; p < GetOpenPackCount(); ++p) {
      u32 count = 0;
      const PackEntry* index = GetPackIndex(p, &count);
      hashes.push_back(count ? index[0].hash : 0);
    }
    return hashes;
  }
};

TEST(PackNameHashes, KnownValues) {
  EXPECT_EQ(PackNameHash(""), 7u);
  EXPECT_EQ(PackNameHash("a"), PackNameHash("A"));
  // Each character does h = h * 1103515246 + 12345 + c, starting from 7. The unsigned literals
  // make the product wrap modulo 2^32, as the stored hash does.
  EXPECT_EQ(PackNameHash("A"), 7u * 1103515246u + 12345u + 65u);
  EXPECT_EQ(PackNameHash("AB"), (7u * 1103515246u + 12345u + 65u) * 1103515246u + 12345u + 66u);
  EXPECT_EQ(PackNameHash("setup.win"), PackNameHash("SETUP.WIN"));
  // Bytes 240..255 fold down by 32 and count as signed bytes.
  EXPECT_EQ(PackNameHash("\xf5"), PackNameHash("\xd5"));
  // 0xd5 is 213, which as a signed byte is 213 - 256 = -43, hence the subtraction. 0xf5 less 32 is
  // 0xd5, so both strings give this hash.
  EXPECT_EQ(PackNameHash("\xd5"), 7u * 1103515246u + 12345u - 43u);
  EXPECT_EQ(PackNameHashAlt(""), 0u);
  EXPECT_EQ(PackNameHashAlt("ab"), 4420u);  // from the last byte: s = 66, h = 132; s = 131, h = 4224 + 196
  EXPECT_EQ(PackNameHashAlt("ab"), PackNameHashAlt("AB"));
  // Both names have the same letters, so a hash that merely added them up could not tell them
  // apart.
  EXPECT_NE(PackNameHashAlt("ab"), PackNameHashAlt("ba"));
  // 0xff less 32 is 0xdf, or -33 as a signed byte. A single character counts twice, as 'b' gives
  // 132 above, so the result is -66 modulo 2^32.
  EXPECT_EQ(PackNameHashAlt("\xff"), static_cast<u32>(-33) * 2);
}

TEST_F(DataPackTest, PacksOpenInDescendingOrderAndTheGreatestNameWins) {
  // The names are chosen so that letter case matters: by raw bytes 'B' sorts below 'a' and the
  // order would be c, a, B. The expected order c, B, a needs a comparison that ignores case. The
  // packs also lie in two folders, so the order runs across folders.
  WritePack(prefs.Join("data/a.pk2"), {{"only-a", "1"}, {"shared.dat", "from a"}, {"which", "a"}});
  WritePack(install.Join("data/B.pk2"), {{"only-b", "2"}, {"which", "B"}});
  WritePack(install.Join("data/c.pk2"), {{"only-c", "3"}, {"shared.dat", "from c"}, {"which", "c"}});
  OpenDataPacks();
  EXPECT_EQ(FirstHashOfEachPack(),
            (std::vector<u32>{PackNameHash("only-c"), PackNameHash("only-b"), PackNameHash("only-a")}));
  // Packs are searched from number 0 on, so the copy in c.pk2 hides the one in a.pk2, although
  // a.pk2 lies in the preferences folder.
  EXPECT_EQ(ReadItem("shared.dat"), "from c");
  EXPECT_EQ(ReadItem("which"), "c");
  EXPECT_EQ(ReadItem("only-a"), "1");
  int pack = -1, entry = -1;
  // The upper-case name must reach the same entry. Pack 0 is c.pk2 and entry 1 is its second item,
  // both counted from zero.
  ASSERT_EQ(FindPackEntry(PackNameHash("SHARED.DAT"), &pack, &entry, 0), 1);
  EXPECT_EQ(pack, 0);
  EXPECT_EQ(entry, 1);
  EXPECT_EQ(PackItemExists("Only-B"), 1);
  EXPECT_EQ(PackItemExists("only-d"), 0);
}

TEST_F(DataPackTest, NamesAtOrAboveTheBoundHiddenOrOtherFilesAreNotOpened) {
  // Seven letters z open while eight are refused, so the bound lies between the two names; the
  // capitals show that it is compared without regard to case.
  WritePack(prefs.Join("data/zzzzzzzzz.pk2"), {{"z9", "x"}});
  WritePack(prefs.Join("data/ZZZZZZZZ.pk2"), {{"z8", "x"}});
  WritePack(prefs.Join("data/.hidden.pk2"), {{"hidden", "x"}});
  // B.pk2 opens in the test above and upper.PK2 does not, so the ending is matched with its case.
  // The two names below check that ".pk2" has to come last and that a folder with the right ending
  // is passed over.
  WritePack(prefs.Join("data/upper.PK2"), {{"upper", "x"}});
  WritePack(prefs.Join("data/m.pk2.bak"), {{"bak", "x"}});
  std::filesystem::create_directories(prefs.Join("data/dir.pk2"));
  // The one pack that must open. It proves that the scan did run and did not just find nothing.
  WritePack(prefs.Join("data/zzzzzzz.pk2"), {{"z7", "x"}});
  OpenDataPacks();
  EXPECT_EQ(FirstHashOfEachPack(), std::vector<u32>{PackNameHash("z7")});
}

TEST_F(DataPackTest, ANameInTwoFoldersOpensOnceFromThePreferences) {
  WritePack(prefs.Join("data/fvn.pk2"), {{"item", "prefs"}});
  WritePack(install.Join("data/fvn.pk2"), {{"item", "install"}});
  WritePack(cd.Join("data/fvn.pk2"), {{"item", "cd"}});
  WritePack(cd.Join("data/cdonly.pk2"), {{"cd-item", "cd"}});
  // Has to be set before the packs are opened, since the scan is what looks into this folder. The
  // count of 2 below is one fvn.pk2 out of three, plus cdonly.pk2.
  iofakes::cdDir = cd.path();
  OpenDataPacks();
  EXPECT_EQ(GetOpenPackCount(), 2);
  EXPECT_EQ(ReadItem("item"), "prefs");
  EXPECT_EQ(ReadItem("cd-item"), "cd");
}

TEST_F(DataPackTest, NestedReadersContinueByteExactly) {
  // The three patterns step by 7, 13 and 1, so neighbouring bytes differ and a read that starts
  // even one byte off gives a wrong string.
  std::string outer, inner, third;
  for (int i = 0; i < 3000; ++i) outer += static_cast<char>(i * 7);
  for (int i = 0; i < 500; ++i) inner += static_cast<char>(i * 13 + 1);
  for (int i = 0; i < 50; ++i) third += static_cast<char>(i + 100);
  WritePack(install.Join("data/fvn.pk2"), {{"outer", outer}, {"inner", inner}, {"third", third}});
  OpenDataPacks();

  PopPackPosition();  // an empty stack changes nothing
  SeekPackItem("outer");
  std::string got(1000, '\0');
  ReadPack(got.data(), 1000);
  // Saves the cursor at byte 1000 of "outer". The second push saves byte 200 of "inner", and the
  // pops must bring the two back in reverse order.
  PushPackPosition();
  SeekPackItem("inner");
  std::string in(200, '\0');
  ReadPack(in.data(), 200);
  PushPackPosition();
  SeekPackItem("third");
  std::string th(50, '\0');
  ReadPack(th.data(), 50);
  EXPECT_EQ(th, third);
  PopPackPosition();
  std::string inRest(300, '\0');
  ReadPack(inRest.data(), 300);
  EXPECT_EQ(in + inRest, inner);
  PopPackPosition();
  PopPackPosition();  // nothing left: the cursor stays
  std::string rest(2000, '\0');
  // Skips four bytes, from 1000 to 1004, which leaves exactly 3000 - 1004 = 1996 to read. The last
  // four bytes of rest stay unused, so the comparison cuts them off.
  SkipPackWord();
  ReadPack(rest.data(), 1996);
  EXPECT_EQ(got, outer.substr(0, 1000));
  EXPECT_EQ(rest.substr(0, 1996), outer.substr(1004));
}

// Items of equal bytes are stored once, each entry naming the one copy; an
// item that only starts like another, or is as long, keeps its own bytes.
TEST_F(DataPackTest, ItemsOfEqualBytesShareOneCopy) {
  // other has the length of picture and differs in its last byte alone, so neither the length nor
  // the first bytes suffice to call two items equal.
  const std::string picture(4000, 'p'), other = std::string(3999, 'p') + "q";
  WritePack(install.Join("data/fvn.pk2"), {{"r1.imb", picture},
                                           {"r2.imb", picture},
                                           {"near.imb", other},
                                           {"short.imb", picture.substr(0, 100)},
                                           {"empty.a", ""},
                                           {"r3.imb", picture},
                                           {"empty.b", ""}});
  // Four bytes of count, seven entries of 12 bytes, then picture once, near.imb and short.imb.
  // That makes 4 + 84 + 8100 = 8188 bytes; the empty items add nothing beyond their entries.
  EXPECT_EQ(std::filesystem::file_size(install.Join("data/fvn.pk2")), 4u + 7 * 12 + 4000 + 4000 + 100);
  OpenDataPacks();
  for (const char* name : {"r1.imb", "r2.imb", "r3.imb"}) EXPECT_EQ(ReadItem(name), picture) << name;
  EXPECT_EQ(ReadItem("near.imb"), other);
  EXPECT_EQ(ReadItem("short.imb"), picture.substr(0, 100));
  EXPECT_EQ(ReadItem("empty.b"), "");
}

TEST_F(DataPackTest, BlocksAndStrings) {
  // Four blocks lie end to end, and each read below starts where the one before it stopped. The
  // order of the calls must therefore match the order here.
  std::string item = Block(3001, "window caption") + Block(3002, "") + Block(3003, std::string("\x00\x01\x02", 3)) +
                     Block(3004, "no end");
  WritePack(install.Join("data/fvn.pk2"), {{"layout.win", item}, {"next", "NEXT"}});
  OpenDataPacks();
  SeekPackItem("layout.win");
  void* block = nullptr;
  // The result is the number of payload bytes, without the eight bytes of header. The buffer
  // belongs to the caller, who releases it with free.
  EXPECT_EQ(ReadPackBlock(&block), 14u);
  ASSERT_NE(block, nullptr);
  EXPECT_EQ(std::string(static_cast<char*>(block), 14), "window caption");
  free(block);
  // A marker address that must come back unchanged: an empty block returns 0 and does not write
  // the pointer. A caller has to initialise its pointer before the call, or it would free garbage.
  void* untouched = reinterpret_cast<void*>(0x1);
  EXPECT_EQ(ReadPackBlock(&untouched), 0u);
  EXPECT_EQ(untouched, reinterpret_cast<void*>(0x1));
  // The pointer still holds the address freed above. The block read next begins with a 0 byte, so
  // its content is compared by length and not as a C string.
  block = nullptr;
  EXPECT_EQ(ReadPackBlock(&block), 3u);
  EXPECT_EQ(std::string(static_cast<char*>(block), 3), std::string("\x00\x01\x02", 3));
  free(block);
  char* text = nullptr;
  // The 6 does not count the terminating 0, which the reader adds itself. The byte that follows in
  // the file belongs to the item "next".
  EXPECT_EQ(ReadPackString(&text), 6u);
  ASSERT_NE(text, nullptr);
  EXPECT_STREQ(text, "no end");  // the string ends even though the item has no 0 byte
  free(text);
}

TEST_F(DataPackTest, ReadsPastTheItemOrABlockLargerThanItAreFatal) {
  // A block claiming more bytes than its item holds, followed by another item
  // whose bytes it must not swallow.
  std::string lying = Le32(1) + Le32(1000) + "short";
  // "lying" is 13 bytes long but claims a block of 1000. The 2000 bytes of "next" ensure that the
  // file could supply them, so a check against the end of the file alone would not notice.
  WritePack(install.Join("data/fvn.pk2"), {{"lying", lying}, {"next", std::string(2000, 'n')}, {"small", "abc"}});
  OpenDataPacks();
  const char* unreadable = "^Fatal Error: The data pack could not be read.\n$";
  // Each of these statements runs in a child process that exits, so the cursor of the test itself
  // does not move. The third case relies on this, as it needs a cursor that was not set by the two
  // before it.
  EXPECT_EXIT_PRINTING(
      {
        SeekPackItem("lying");
        void* block = nullptr;
        ReadPackBlock(&block);
      },
      1, unreadable);
  EXPECT_EXIT_PRINTING(
      {
        SeekPackItem("small");
        char buffer[8];
        ReadPack(buffer, 4);
      },
      1, unreadable);
  EXPECT_EXIT_PRINTING(
      {
        char buffer[8];
        ReadPack(buffer, 1);  // nothing sought yet
      },
      1, unreadable);
  // The limit is exact: all three bytes may be read, and a read of 0 bytes at the end is still
  // allowed.
  SeekPackItem("small");
  char three[3];
  EXPECT_EQ(ReadPack(three, 3), 3);
  EXPECT_EQ(ReadPack(three, 0), 0);
}

TEST_F(DataPackTest, MissingItemsEndTheProgramWithTheNameAndTheSignedHash) {
  WritePack(install.Join("data/fvn.pk2"), {{"present", "x"}});
  OpenDataPacks();
  // Find a name whose primary hash is negative as a signed number.
  std::string name = "nosuch0.imb";
  // Replaces the digit at position 6 by '0', '1' and so on until the top bit of the hash is set.
  // With a positive hash the message would look the same printed signed or unsigned.
  for (char c = '0'; static_cast<i32>(PackNameHash(name.c_str())) >= 0; ++c) name[6] = c;
  u32 hash = PackNameHash(name.c_str());
  std::string expected = "^Fatal Error: Missing item " + name + " \\(" + std::to_string(static_cast<i32>(hash)) + "\\)\n$";
  // SeekPackHash gets a bare number, yet the message has to contain the name. It can only come
  // from the PackNameHash call before it, which is why the next line hashes the name again.
  EXPECT_EXIT_PRINTING(SeekPackHash(hash), 1, expected);
  EXPECT_EXIT_PRINTING(GetPackItemSize(PackNameHash(name.c_str())), 1, expected);
  // For a name found under neither hash, PackItemHash ends with the alternate one, so lookups by
  // name report that number.
  std::string viaAlt = "^Fatal Error: Missing item " + name + " \\(" +
                       std::to_string(static_cast<i32>(PackNameHashAlt(name.c_str()))) + "\\)\n$";
  EXPECT_EXIT_PRINTING(SeekPackItem(name.c_str()), 1, viaAlt);
  EXPECT_EXIT_PRINTING(iofakes::AcquireFakeBank(name.c_str()), 1, viaAlt);
  // Unlike the calls above, a plain search reports a missing item by returning 0, and it accepts
  // null for both results.
  EXPECT_EQ(FindPackEntry(hash, nullptr, nullptr, 0), 0);
}

TEST_F(DataPackTest, OlderLayoutCountsOffsetsFromTheFileStart) {
  // u16 count, then entries whose offsets count from the start of the file.
  std::string file = std::string("\x02\x00", 2);
  // The data begins after the count and two entries, at 2 + 24 = 26. "one" lies at 26 and "two" at
  // 29, where the newer layout would store 0 and 3.
  u32 dataAt = 2 + 2 * 12;
  file += Le32(PackNameHash("one")) + Le32(dataAt) + Le32(3);
  file += Le32(PackNameHash("two")) + Le32(dataAt + 3) + Le32(4);
  file += "ONETWO!";
  install.WriteFile("data/OLD.PAK", file);
  OpenDataPack("./data/OLD.PAK");
  EXPECT_EQ(ReadItem("one"), "ONE");
  EXPECT_EQ(ReadItem("two"), "TWO!");
}

TEST_F(DataPackTest, MalformedPacksAreRefused) {
  std::string good;
  {
    // The pack is 41 bytes: the count, two entries of 12 bytes and 13 bytes of data from byte 28
    // on. The first entry has its offset at byte 8 and its size at byte 12; the cases below
    // overwrite these places.
    WritePack(install.Join("good.pk2"), {{"a", "0123456789"}, {"b", "xyz"}});
    good = TempDir::ReadFile(install.Join("good.pk2"));
  }
  // The large values also test for overflow. Added to the data start in 32 bits, 0xfffffff0 + 28
  // wraps to 12, which lies inside the file, so the check must not use a wrapped sum.
  struct Case {
    const char* what;
    std::string bytes;
  } cases[] = {
      {"empty file", ""},
      {"count cut short", good.substr(0, 2)},
      {"index longer than the file", Le32(1000000) + good.substr(4)},
      {"huge count", Le32(0xffffffffu) + good.substr(4)},
      {"data cut short", good.substr(0, good.size() - 1)},
      {"offset beyond the file", good.substr(0, 8) + Le32(0xfffffff0u) + good.substr(12)},
      {"size beyond the file", good.substr(0, 12) + Le32(0xffffffffu) + good.substr(16)},
  };
  for (const Case& c : cases) {
    std::string path = install.WriteFile("bad.pk2", c.bytes);
    EXPECT_EQ(OpenDataPackFile(path.c_str()), 0) << c.what;
  }
  // A refused pack must not stay behind in the list, or the numbers of later packs would shift.
  EXPECT_EQ(GetOpenPackCount(), 0);
  EXPECT_EQ(OpenDataPackFile(install.Join("good.pk2").c_str()), 1);
  EXPECT_EQ(OpenDataPackFile(install.Join("none.pk2").c_str()), 0);
  EXPECT_EQ(GetOpenPackCount(), 1);

  // Now the damaged pack lies where the folder scan finds it. What OpenDataPackFile reports as 0
  // ends the program when it comes through OpenDataPacks or OpenDataPack.
  install.WriteFile("data/bad.pk2", good.substr(0, good.size() - 1));
  EXPECT_EXIT_PRINTING(OpenDataPacks(), 1, "^Fatal Error: Could not open file './data/bad.pk2'\n$");
  EXPECT_EXIT_PRINTING(OpenDataPack("./data/none.pk2"), 1, "^Fatal Error: Could not open file './data/none.pk2'\n$");
}

TEST_F(DataPackTest, RandomIndexesAreCheckedAgainstTheFile) {
  // The fixed seed repeats the same rounds in each run, so a round number printed on failure can
  // be reproduced.
  std::mt19937 gen(11);
  std::string path = install.Join("random.pk2");
  int accepted = 0;
  for (int round = 0; round < 400; ++round) {
    u32 count = gen() % 4;
    size_t dataSize = gen() % 48;
    // Every ninth round, starting with round 0, stores a random 32-bit count instead of the true
    // one. Such a file is expected to open only if the two happen to be equal.
    std::string bytes = Le32(round % 9 == 0 ? static_cast<u32>(gen()) : count);
    bool fits = round % 9 != 0 || bytes == Le32(count);
    for (u32 e = 0; e < count; ++e) {
      u32 offset = gen() % 40, size = gen() % 40;
      // An entry that ends exactly at the data's end fits. An empty one that starts beyond it does
      // not: offset 30 with size 0 is refused for 20 bytes of data.
      fits = fits && offset + size <= dataSize;
      bytes += Le32(1000 + e) + Le32(offset) + Le32(size);
    }
    for (size_t i = 0; i < dataSize; ++i) bytes += static_cast<char>(gen());
    install.WriteFile("random.pk2", bytes);
    // Closes the pack of the round before, so that the new one becomes pack 0 for GetPackIndex and
    // its hashes, which repeat from 1000, are not found in an older pack.
    CloseDataPacks();
    ASSERT_EQ(OpenDataPackFile(path.c_str()), fits ? 1 : 0) << round;
    if (!fits) continue;
    ++accepted;
    u32 entries = 0;
    const PackEntry* index = GetPackIndex(0, &entries);
    for (u32 e = 0; e < entries; ++e) {
      PackEntry entry = index[e];
      SeekPackHash(entry.hash);
      std::string item(entry.size, '\0');
      ReadPack(item.data(), static_cast<i32>(entry.size));
      // Offsets count from the first byte after the index, at 4 + 12 * entries.
      EXPECT_EQ(item, bytes.substr(4 + 12 * entries + entry.offset, entry.size));
    }
  }
  // Guards the test itself: if nearly all files were refused, the byte comparison above would
  // hardly run.
  EXPECT_GT(accepted, 50);
}

TEST_F(DataPackTest, AcquireSharesCountsAndReloads) {
  WritePack(install.Join("data/fvn.pk2"), {{"bank.imb", "BANKDATA"}, {"alt:altbank.imb", "ALTDATA"}});
  OpenDataPacks();
  void* bank = iofakes::AcquireFakeBank("bank.imb");
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(AsFake(bank)->bytes, "BANKDATA");
  EXPECT_EQ(AsFake(bank)->key, PackNameHash("bank.imb"));
  // The other spelling gives the same hash, so the object is shared and its count rises to 2. The
  // palette call below makes it 3, and it takes three releases to destroy the object.
  EXPECT_EQ(iofakes::AcquireFakeBank("BANK.IMB"), bank);
  EXPECT_EQ(GetResourceUseCount(bank), 2);
  // The type is not compared: the same name is the same resource.
  EXPECT_EQ(iofakes::AcquireFakePaletteSet("bank.imb"), bank);
  ReleaseResource(bank);
  ReleaseResource(bank);
  EXPECT_EQ(GetResourceUseCount(bank), 1);
  ReleaseResource(bank);
  EXPECT_EQ(GetResourceUseCount(bank), 0);
  std::string key = std::to_string(PackNameHash("bank.imb"));
  // One creation and one destruction for three acquires and three releases. The three calls
  // counted further down include the new creation after the destruction.
  EXPECT_EQ(iofakes::calls, (std::vector<std::string>{"CreateImageBank " + key, "DestroyImageBank " + key}));
  // Released objects and unknown pointers are not in the cache.
  int local = 0;
  ReleaseResource(&local);
  ReleaseResource(nullptr);
  void* again = iofakes::AcquireFakeBank("bank.imb");
  EXPECT_EQ(iofakes::calls.size(), 3u);
  EXPECT_EQ(GetResourceUseCount(again), 1);

  // An item stored under its alternate hash only.
  EXPECT_EQ(PackItemExists("altbank.imb"), 1);
  EXPECT_EQ(PackItemHash("altbank.imb"), PackNameHashAlt("altbank.imb"));
  EXPECT_EQ(ReadItem("altbank.imb"), "ALTDATA");
  void* alt = iofakes::AcquireFakeBank("altbank.imb");
  EXPECT_EQ(AsFake(alt)->key, PackNameHashAlt("altbank.imb"));
  EXPECT_EQ(AsFake(alt)->bytes, "ALTDATA");
  EXPECT_EQ(iofakes::AcquireFakeBank("altbank.imb"), alt);
  ReleaseResource(alt);
  ReleaseResource(alt);
  ReleaseResource(again);
}

// The cache knows only the kinds registered with it: a type without a kind
// makes no object, and a later registration replaces the kind.
TEST_F(DataPackTest, ObjectsAreMadeByTheRegisteredKind) {
  WritePack(install.Join("data/fvn.pk2"), {{"bank.imb", "BANK"}, {"other.imb", "OTHER"}});
  OpenDataPacks();
  // Both types lie just outside the valid range, one at each end. The named items do exist, so the
  // null result is due to the type.
  EXPECT_EQ(AcquireResource(RESOURCE_KIND_COUNT, "bank.imb"), nullptr);
  EXPECT_EQ(AcquireResource(-1, "other.imb"), nullptr);
  EXPECT_TRUE(iofakes::calls.empty());
  // The lambda becomes a plain function pointer and cannot capture, so the counter has to be
  // static. It is set to 0 again because a static keeps its value when the test is repeated in one
  // process.
  static int made = 0;
  made = 0;
  RegisterResourceKind(RESOURCE_FONT, ResourceKind{[](u32) -> void* {
                                                     ++made;
                                                     return new int(7);
                                                   },
                                                   [](void* object) { delete static_cast<int*>(object); }, nullptr});
  // The pack has no font3.dat. The cache still calls the registered function, so a missing item is
  // for that function to deal with.
  void* font = AcquireResource(RESOURCE_FONT, "font3.dat");
  ASSERT_NE(font, nullptr);
  EXPECT_EQ(*static_cast<int*>(font), 7);
  EXPECT_EQ(made, 1);
  EXPECT_TRUE(iofakes::calls.empty());  // the fake font kind was replaced
  ReleaseResource(font);
}

TEST_F(DataPackTest, ClosingDestroysEachResourceOnce) {
  WritePack(install.Join("data/fvn.pk2"), {{"bank.imb", "BANK"}, {"PALT0002.PAL", "PAL"}});
  OpenDataPacks();
  // Makes the fake bank acquire this palette set from within its own creation. The second acquire
  // of the bank below raises its count to 2, and closing must still destroy it just once.
  iofakes::bankPalette = "PALT0002.PAL";
  void* bank = iofakes::AcquireFakeBank("bank.imb");
  ASSERT_NE(AsFake(bank)->palette, nullptr);
  iofakes::AcquireFakeBank("bank.imb");
  // The palette set sits in an earlier entry than the bank, so it is
  // destroyed first; the bank's release of it then finds no entry.
  iofakes::calls.clear();
  CloseDataPacks();
  EXPECT_EQ(iofakes::calls, (std::vector<std::string>{"DestroyPaletteSet " + std::to_string(PackNameHash("PALT0002.PAL")),
                                                      "DestroyImageBank " + std::to_string(PackNameHash("bank.imb"))}));
}

TEST_F(DataPackTest, ConstructorsMayAcquireWhileTheCacheGrows) {
  std::string bankBytes(4000, '\0');
  for (size_t i = 0; i < bankBytes.size(); ++i) bankBytes[i] = static_cast<char>(i * 31);
  WritePack(install.Join("data/fvn.pk2"), {{"bank.imb", bankBytes}, {"PALT0001.PAL", "PALETTE"}});
  OpenDataPacks();
  // Fill all but one entry of the first hundred with fonts.
  std::vector<void*> fonts;
  // Font n is stored at fonts[n - 1], so font 7 is fonts[6].
  for (int n = 1; n <= 99; ++n) fonts.push_back(iofakes::AcquireFakeFont(n));
  EXPECT_EQ(iofakes::AcquireFakeFont(7), fonts[6]);
  EXPECT_EQ(GetResourceUseCount(fonts[6]), 2);
  EXPECT_EQ(AsFake(fonts[6])->key, PackNameHashAlt("font7.dat"));  // no such item: the alternate hash
  // The bank takes the last free entry; its palette set makes the cache grow.
  iofakes::bankPalette = "PALT0001.PAL";
  void* bank = iofakes::AcquireFakeBank("bank.imb");
  ASSERT_NE(bank, nullptr);
  EXPECT_EQ(AsFake(bank)->bytes, bankBytes);  // the nested read did not disturb the bank's
  ASSERT_NE(AsFake(bank)->palette, nullptr);
  EXPECT_EQ(AsFake(AsFake(bank)->palette)->bytes, "PALETTE");
  // Growing may move the entries while the bank is still being created, so an entry address kept
  // across that call could be stale. The two counts show that both results landed in the right
  // entries.
  EXPECT_EQ(GetResourceUseCount(bank), 1);
  EXPECT_EQ(GetResourceUseCount(AsFake(bank)->palette), 1);

  // A colour change reaches only the kinds that have a recolour operation.
  iofakes::calls.clear();
  ReconvertPaletteSets();
  std::string paletteKey = std::to_string(PackNameHash("PALT0001.PAL"));
  // The cache holds 99 fonts, a bank and a palette set at this point, and just the last of them
  // may answer.
  EXPECT_EQ(iofakes::calls, std::vector<std::string>{"RecolourPaletteSet " + paletteKey});

  // Closing destroys everything still referenced, each once; the bank's own
  // release of its palette set finds it gone and does nothing.
  iofakes::calls.clear();
  CloseDataPacks();
  int destroyed = 0;
  // Adds 1 for each call whose name starts with "Destroy". Font 7 was acquired twice but counts
  // once, so the sum is 99 fonts, one bank and one palette set.
  for (const std::string& call : iofakes::calls) destroyed += call.rfind("Destroy", 0) == 0;
  EXPECT_EQ(destroyed, 99 + 1 + 1);
  EXPECT_EQ(GetOpenPackCount(), 0);
  EXPECT_EQ(PackItemExists("bank.imb"), 0);
}

}  // namespace
