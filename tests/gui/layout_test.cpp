// ".win" layouts: the records' bytes, the reader and writer, the text form,
// the sample layouts, loading windows from packs and the text patches.
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/data_pack.h"
#include "engine/language.h"
#include "gui/control.h"
#include "gui/layout_file.h"
#include "gui/layout_source.h"
#include "gui/messages.h"
#include "gui/window.h"
#include "support/death_test.h"
#include "support/temp_dir.h"
#include "support/test_packs.h"

namespace {

std::string SampleFile(const std::string& relative) {
  return TempDir::ReadFile(std::string(FVN_BINARY_DIR) + "/sample/" + relative);
}

// EXPECT is used because ASSERT needs a void function; on a refusal the test goes on with whatever
// the compiler has filled in.
LayoutSource Compile(const std::string& text) {
  LayoutSource s;
  std::string error;
  EXPECT_TRUE(CompileLayoutSource(text, &s, &error)) << error;
  return s;
}

void Put32(std::vector<u8>* v, u32 x) { AppendLe32(v, x); }

// Hand-worked bytes of: window 200 x 100 at (0,0) with bank "eagled.imb" and
// one Picture (id 7, order 3, 20 x 10 at (5, 6), frame 1, imageFlags 3) with
// empty blocks.
std::vector<u8> HandWorkedDump() {
  // The offsets that other tests patch follow from this order: 4 bytes of tag, 65 of window, 8 of
  // tag and length, 11 of bank name, then two tags, which puts the entry's type at 96. After it
  // and three empty blocks of 8 bytes the record starts at 124; with its 63 bytes and two closing
  // tags the dump is 195 bytes long.
  std::vector<u8> v;
  Put32(&v, 2000);
  std::vector<u8> win(65, 0);
  StoreLe32(&win[9], 200);   // width
  StoreLe32(&win[13], 100);  // height
  StoreLe32(&win[49], 1);    // draggable
  v.insert(v.end(), win.begin(), win.end());
  Put32(&v, 3006);
  Put32(&v, 11);
  for (char c : std::string("eagled.imb")) v.push_back(static_cast<u8>(c));
  v.push_back(0);
  Put32(&v, 2001);
  Put32(&v, 2002);  // entry
  Put32(&v, 4);     // Picture
  // A block is a tag and a length; length 0 has no bytes behind it, and the reader reports such a
  // block as not present.
  for (u32 tag : {3007u, 3000u, 3001u}) {
    Put32(&v, tag);
    Put32(&v, 0);
  }
  std::vector<u8> rec(63, 0);
  StoreLe16(&rec[0], 7);
  StoreLe16(&rec[2], 4);
  rec[4] = 3;
  StoreLe16(&rec[7], 5);
  StoreLe16(&rec[9], 6);
  StoreLe16(&rec[11], 20);
  StoreLe16(&rec[13], 10);
  // The source names no field for this value, so 253 is what the compiler writes when nothing is
  // given.
  StoreLe16(&rec[18], 253);
  StoreLe16(&rec[53], 1);
  StoreLe32(&rec[59], 3);
  v.insert(v.end(), rec.begin(), rec.end());
  Put32(&v, 2003);
  Put32(&v, 2004);
  return v;
}

const char kSmallSource[] =
    "window \"small.win\" bank \"eagled.imb\" width 200 height 100 draggable 1\n"
    "control Picture 7 order 3 x 5 y 6 width 20 height 10 frame 1 imageFlags 3\n";

TEST(LayoutFile, AWindowAndOnePictureMatchTheHandWorkedBytes) {
  LayoutSource s = Compile(kSmallSource);
  EXPECT_EQ(EncodeLayout(s.file), HandWorkedDump());
  LayoutFile back;
  std::string fault;
  std::vector<u8> dump = HandWorkedDump();
  ASSERT_TRUE(ParseLayout(dump.data(), dump.size(), &back, &fault)) << fault;
  EXPECT_EQ(back.window.width, 200);
  ASSERT_EQ(back.entries.size(), 1u);
  EXPECT_FALSE(back.entries[0].help.present);
  EXPECT_EQ(EncodeLayout(back), dump);
}

// A value for every field of every class, distinct and within its range.
std::string AllFieldsSource() {
  std::string src = "window \"all.win\" bank \"w.imb\"";
  int n = 1;
  for (const LayoutField* f = kWindowRecordFields; f->name; ++f) src += " " + std::string(f->name) + " " + std::to_string(n++);
  src += "\n";
  const u32 types[] = {1, 2, 4, 8, 16, 32, 64, 128, 256, 512};
  for (u32 t : types) {
    const LayoutClass* cls = FindLayoutClass(t);
    // The text passes two levels of escapes: the layout source holds a backslash before the quote
    // and the n, and the reader's result must hold a real quote and line feed.
    src += "control " + std::string(cls->name) + " " + std::to_string(1000 + t) + " help \"h\\\"elp\\n\" status \"s\"" +
           " bank \"b.imb\"";
    // Only a class with a class block may take this text, and the list box calls it listBank where
    // the others say caption.
    if (cls->classBlock) src += std::string(t == CTRL_LISTBOX ? " listBank" : " caption") + " \"c\\x01\"";
    src += "\n";
    for (const LayoutField* f = kControlRecordFields; f->name; ++f) {
      // The remainder keeps each value from 1 to 120, which fits even a signed byte.
      src += " " + std::string(f->name) + " " + std::to_string(n++ % 120 + 1);
    }
    for (const LayoutField* f = cls->fields; f->name; ++f) {
      // A signed field gets the negative value and an unsigned one the positive: with n at 124 the
      // number is 5, giving -5 or 5. Negative values show whether the sign survives.
      std::string value = f->kind == FIELD_HOTKEY  ? "F5"
                          : f->kind == FIELD_FLOAT ? "-2.5"
                                                   : std::to_string(-(n++ % 120 + 1) * (f->isSigned ? 1 : -1));
      src += " " + std::string(f->name) + " " + value;
    }
    src += "\n";
  }
  return src;
}

TEST(LayoutFile, EveryClassRoundTripsWithAllFieldsSet) {
  std::string source = AllFieldsSource();
  SCOPED_TRACE(source);
  LayoutSource s = Compile(source);
  ASSERT_EQ(s.file.entries.size(), 10u);
  std::vector<u8> bytes = EncodeLayout(s.file);
  LayoutFile read;
  std::string fault;
  ASSERT_TRUE(ParseLayout(bytes.data(), bytes.size(), &read, &fault)) << fault;
  ASSERT_EQ(read.entries.size(), 10u);
  for (size_t i = 0; i < 10; ++i) {
    const LayoutEntry& e = read.entries[i];
    const LayoutClass* cls = FindLayoutClass(e.type);
    ASSERT_NE(cls, nullptr);
    EXPECT_EQ(e.record.size(), cls->recordSize);
    EXPECT_EQ(e.record, s.file.entries[i].record) << cls->name;
    EXPECT_EQ(e.help.text, "h\"elp\n");
    EXPECT_EQ(e.classText.present, cls->classBlock != 0);
    // Every field holds what the source gave it, where the class record has it.
    for (const LayoutField* f = cls->fields; f->name; ++f) {
      if (f->kind == FIELD_HOTKEY) {
        // The name F5 is stored as the layout's key number 116, in two bytes.
        EXPECT_EQ(LoadLe16(&e.record[f->offset]), 116) << f->name;
      }
      if (f->kind == FIELD_FLOAT) {
        // The field may lie at an odd offset, so its bytes are copied out. -2.5 is exact in
        // binary, which allows the plain comparison.
        float v;
        memcpy(&v, &e.record[f->offset], 4);
        EXPECT_EQ(v, -2.5f);
      }
    }
  }
  // Show prints the same layout back.
  LayoutSource again = Compile(PrintLayoutSource("all.win", read));
  EXPECT_EQ(EncodeLayout(again.file), bytes);
}


struct BadSource {
  const char* text;
  const char* error;
};

TEST(LayoutSource, RefusalsNameTheLine) {
  const BadSource cases[] = {
      {"window \"a.win\"\ncontrol Button 1 nosuch 3\n", "line 2: unknown field 'nosuch' for Button"},
      {"window \"a.win\"\ncontrol Button 1\n  x 40000\n", "line 3: x takes a number from -32768 to 32767, not '40000'"},
      {"window \"a.win\"\n\ncontrol Picture 1 order 256\n", "line 3: order takes"},
      {"window \"a.win\"\ncontrol Widget 1\n", "line 2: unknown control class 'Widget'"},
      {"window \"a.win\"\ncontrol Button 70000\n", "line 2: a control id is a number from 0 to 65535"},
      {"control Button 1\n", "line 1: a 'control' line before the 'window' line"},
      {"window \"a.win\"\ncontrol Button 1 hotKey1 Banana\n", "line 2: hotKey1 takes a key name or a number"},
      {"window \"a.win\"\ncontrol Button 1 caption \"open\n", "line 2: a text has no closing quote"},
      {"window \"a.win\"\ncontrol Picture 1 caption \"x\"\n", "line 2: unknown field 'caption' for Picture"},
      {"window \"a.win\"\ncontrol Button 1 status text 0\n", "line 2: 'status text' needs a text number"},
      {"window \"a.win\"\ncontrol Button 1 x\n", "line 2: 'x' has no value"},
      {"", "line 1: the source has no 'window' line"},
      {"window \"a.win\" width 40000\n", "line 1: the window's width 40000 is outside -32768 to 32767"},
      {"window \"a.win\"\n  height -40000\ncontrol Button 1\n", "line 2: the window's height -40000 is outside"},
  };
  for (const BadSource& c : cases) {
    LayoutSource s;
    std::string error;
    EXPECT_FALSE(CompileLayoutSource(c.text, &s, &error)) << c.text;
    EXPECT_EQ(error.rfind(c.error, 0), 0u) << error;
  }
}

TEST(LayoutSource, TextNumbersBecomePatchRowsAndEmptyBlocks) {
  LayoutSource s = Compile(
      "window \"eagled.win\"\n"
      "control Button 134 caption text 2844 status text 2845 order 255\n");
  ASSERT_EQ(s.patches.size(), 2u);
  // A text given by number leaves the layout itself without a caption block and becomes a row of
  // patches for the control instead.
  EXPECT_EQ(s.patches[0].kind, PATCH_CAPTION);
  EXPECT_EQ(s.patches[0].controlId, 134);
  EXPECT_EQ(s.patches[0].textNumber, 2844);
  EXPECT_EQ(s.patches[1].kind, PATCH_STATUS);
  EXPECT_FALSE(s.file.entries[0].classText.present);
  // Order is one byte at offset 4: 255 is stored as 0xFF and reads as -1 when signed.
  EXPECT_EQ(static_cast<i8>(s.file.entries[0].record[4]), -1);
}

TEST(LayoutFile, EveryCutEndsInARefusalAndATypeMismatchFollowsTheEntry) {
  std::vector<u8> dump = HandWorkedDump();
  // Runs from the empty dump to one that lacks just its last byte, 0 to 194.
  for (size_t cut = 0; cut < dump.size(); ++cut) {
    std::vector<u8> part(dump.begin(), dump.begin() + cut);
    LayoutFile f;
    std::string fault;
    EXPECT_FALSE(ParseLayout(part.data(), part.size(), &f, &fault)) << cut;
    EXPECT_FALSE(fault.empty());
  }
  // An entry type outside the ten classes.
  std::vector<u8> bad = dump;
  size_t typeAt = 4 + 65 + 8 + 11 + 4 + 4;
  StoreLe32(&bad[typeAt], 3);
  LayoutFile f;
  std::string fault;
  EXPECT_FALSE(ParseLayout(bad.data(), bad.size(), &f, &fault));
  EXPECT_EQ(fault, "entry 1: control type 3 is not one of the ten control classes");
  // A record whose own type says Button is read as the entry's Picture.
  std::vector<u8> mixed = dump;
  // typeAt + 4 + 24 is the start of the record at 124, and its own type stands 2 bytes in. The
  // reader overwrites it with the entry's type, so the two cannot disagree afterwards.
  StoreLe16(&mixed[typeAt + 4 + 24 + 2], CTRL_BUTTON);
  ASSERT_TRUE(ParseLayout(mixed.data(), mixed.size(), &f, &fault)) << fault;
  EXPECT_EQ(LoadLe16(&f.entries[0].record[2]), CTRL_PICTURE);
  // A block longer than the file.
  std::vector<u8> longBlock = dump;
  // This is the length of the bank block. Added to a position in signed 32-bit arithmetic it would
  // overflow, as 77 + 2147483632 is more than 2147483647, so the length must not be checked
  // through such a sum.
  StoreLe32(&longBlock[4 + 65 + 4], 0x7FFFFFF0);
  EXPECT_FALSE(ParseLayout(longBlock.data(), longBlock.size(), &f, &fault));
  // A window size or frame past 16 bits: placing the window would overflow its edges.
  const struct {
    size_t offset;
    i32 value;
    const char* fault;
  } sizes[] = {{9, 0x7FFFFFFF, "the window's width 2147483647 is outside -32768 to 32767"},
               {13, 32768, "the window's height 32768 is outside -32768 to 32767"},
               {33, -40000, "the window's frameX -40000 is outside -32768 to 32767"},
               {45, INT32_MIN, "the window's frameHeight -2147483648 is outside -32768 to 32767"}};
  for (const auto& c : sizes) {
    std::vector<u8> big = dump;
    StoreLe32(&big[4 + c.offset], static_cast<u32>(c.value));
    EXPECT_FALSE(ParseLayout(big.data(), big.size(), &f, &fault)) << c.offset;
    EXPECT_EQ(fault, c.fault);
    // 32767 shows that the limit itself is accepted in each of the four fields.
    StoreLe32(&big[4 + c.offset], 32767);
    EXPECT_TRUE(ParseLayout(big.data(), big.size(), &f, &fault)) << fault;
  }
}

TEST(LayoutNames, PatchIndexes) {
  // Names are compared without regard to case, and a name that is not in the list gives -1.
  EXPECT_EQ(FindLayoutIndex("EAGLED.WIN", "setup.win"), 20);
  EXPECT_EQ(FindLayoutIndex("eagled.win", nullptr), 20);
  EXPECT_EQ(FindLayoutIndex("bpaddtr2.win", nullptr), 2);
  EXPECT_EQ(FindLayoutIndex("set.win", "set.win"), 25);
  EXPECT_EQ(FindLayoutIndex("SET.WIN", "set.win"), 25);
  EXPECT_EQ(FindLayoutIndex("helpd.win", nullptr), 17);
  EXPECT_EQ(FindLayoutIndex("nosuch.win", "set.win"), -1);
  EXPECT_EQ(FindLayoutIndex("|none|", nullptr), -1);
  // Layout key numbers differ from key codes: 65 becomes 97, the code of a lowercase a, and a
  // number with no counterpart gives 0.
  EXPECT_EQ(LayoutKeyToKeyCode(65), 97);
  EXPECT_EQ(LayoutKeyToKeyCode(189), 45);
  EXPECT_EQ(LayoutKeyToKeyCode(3), 0);
  // The telling rows are in the table.
  auto has = [](int index, int kind, int id, int text) {
    for (u32 i = 0; i < gTextPatchCount; ++i) {
      const TextPatch r = gTextPatches[i];
      if (r.layoutIndex == index && r.kind == kind && r.controlId == id && r.textNumber == text) return true;
    }
    return false;
  };
  EXPECT_TRUE(has(25, 0, 3135, 1674));
  EXPECT_TRUE(has(25, 1, 3135, 1675));
  EXPECT_TRUE(has(20, 0, 134, 2844));
  // Layout 20 is eagled.win, and the patch test further down expects this text 2845 as the status
  // text of its control 134.
  EXPECT_TRUE(has(20, 1, 134, 2845));
  EXPECT_TRUE(has(39, 0, 4801, 2619));
}

// A control built at run time that draws nothing.
class PlainControl : public Control {
 public:
  PlainControl(u16 id) : Control(Record(id), ControlTexts{}) {}
  // Static because it runs for the base class's constructor arguments, before the object exists.
  static ControlRecord Record(u16 id) {
    ControlRecord r{};
    r.id = id;
    r.type = CTRL_HOTSPOT;
    return r;
  }
  int HandleMessage(InputEvent* msg) override { return Control::HandleMessage(msg); }
  void Draw() override {}
};

class SampleLayoutTest : public ::testing::Test {
 protected:
  // Loaded windows need both: the pack holds the layouts and their banks, the string table the
  // texts that patches name. The test owns the table and frees it in TearDown.
  void SetUp() override {
    ASSERT_TRUE(OpenDataPackFile((std::string(FVN_BINARY_DIR) + "/sample/data/fvn.pk2").c_str()));
    std::string lng = SampleFile("default2.lng");
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(lng.data()), lng.size());
  }
  void TearDown() override {
    CloseDataPacks();
    FreeStringTable(gStringTable);
    gStringTable = nullptr;
  }
};

TEST_F(SampleLayoutTest, TheSampleLayoutsLoadAndNameWhatExists) {
  struct {
    const char* name;
    i32 width, height;
  } layouts[] = {{"eagled.win", 489, 381}, {"helpd.win", 355, 293}};
  for (const auto& l : layouts) {
    // The size comes from the layout and the origin from the arguments. Loading alone does not
    // show the window, so shown stays 0.
    Window w(30, 40, l.name);
    EXPECT_EQ(w.rec.width, l.width);
    EXPECT_EQ(w.rec.height, l.height);
    EXPECT_EQ(w.rec.originX, 30);
    EXPECT_EQ(w.rec.originY, 40);
    EXPECT_EQ(w.loadWidth, l.width);
    EXPECT_EQ(w.shown, 0);
    // Banks and patch texts named by the layout exist.
    u32 hash = PackItemHash(l.name);
    std::vector<u8> bytes(GetPackItemSize(hash));
    // The seek sets where ReadPack reads, so it must come directly before it; the item's size was
    // found by the same hash.
    SeekPackHash(hash);
    ReadPack(bytes.data(), static_cast<i32>(bytes.size()));
    LayoutFile f;
    std::string fault;
    ASSERT_TRUE(ParseLayout(bytes.data(), bytes.size(), &f, &fault)) << fault;
    std::vector<u16> ids;
    for (const LayoutEntry& e : f.entries) {
      if (e.bank.present) {
        EXPECT_TRUE(PackItemExists(e.bank.text.c_str())) << e.bank.text;
      }
      ids.push_back(LoadLe16(&e.record[0]));
    }
    for (u16 id : {101, 102, 103, 104, 109, 110, 117, 118, 119, 133, 134}) {
      EXPECT_NE(std::find(ids.begin(), ids.end(), id), ids.end()) << l.name << " lacks " << id;
    }
  }
  for (u32 i = 0; i < gTextPatchCount; ++i) {
    i32 n = gTextPatches[i].textNumber;
    EXPECT_TRUE(n < gStringTable->count && gStringTable->texts[n]) << "text " << n;
  }
}

TEST_F(SampleLayoutTest, PatchesReachEveryControlSharingTheId) {
  Window w(0, 0, "EAGLED.WIN");
  // This fixture starts no window manager, so the window is marked as shown by hand.
  w.shown = 1;
  auto* a = new PlainControl(134);
  auto* b = new PlainControl(134);
  // The neighbour with id 133 must stay without status text, which shows that patching goes by id
  // and does not run on to other controls.
  auto* other = new PlainControl(133);
  w.AddControl(a);
  w.AddControl(b);
  w.AddControl(other);
  ApplyTextPatches(&w, FindLayoutIndex("EAGLED.WIN", nullptr));
  ASSERT_NE(a->statusText, nullptr);
  EXPECT_STREQ(a->statusText, GetText(2845));
  EXPECT_STREQ(b->statusText, GetText(2845));
  EXPECT_EQ(other->statusText, nullptr);
  w.DestroyControls(0);
}

TEST_F(SampleLayoutTest, MalformedLayoutItemsEndTheProgramWithText2935) {
  TempDir dir;
  std::vector<u8> dump = HandWorkedDump();
  std::vector<u8> unknown = dump;
  size_t recordAt = 4 + 65 + 8 + 11 + 4 + 4 + 4 + 24;
  StoreLe32(&unknown[4 + 65 + 8 + 11 + 4 + 4], 3);
  // The cut falls 10 bytes into the 63-byte record, at 134 of 195. The item nobank.win is well
  // formed and fails only because its bank is in no open pack.
  PackItems items = {{"cut.win", std::vector<u8>(dump.begin(), dump.begin() + recordAt + 10)},
                     {"unknown.win", unknown},
                     {"nobank.win", [] {
                        LayoutSource s = Compile("window \"n.win\" bank \"nosuch.imb\"\n");
                        return EncodeLayout(s.file);
                      }()}};
  ASSERT_TRUE(OpenTestPack(dir, "z.pk2", items));
  EXPECT_EXIT_PRINTING(Window w(0, 0, "cut.win"), 1, "damaged.*'cut.win': entry 1: ends inside the Picture record");
  EXPECT_EXIT_PRINTING(Window w(0, 0, "unknown.win"), 1, "'unknown.win': entry 1: control type 3 is not one");
  EXPECT_EXIT_PRINTING(Window w(0, 0, "nobank.win"), 1, "NOSUCH.IMB|nosuch.imb");
  EXPECT_EXIT_PRINTING(Window w(0, 0, "absent.win"), 1, "absent.win");
}

}  // namespace

namespace {

TEST(LayoutSource, FloatsThatAreNotNumbersKeepTheirBits) {
  // 0x7FC00001 is a NaN with an extra bit that decimal text could not carry, so the text form
  // writes its bits. 0.1 is printed with nine significant digits, enough to get the same float
  // back.
  LayoutSource s = Compile("window \"f.win\"\ncontrol OverviewMap 1 areaTop bits:0x7FC00001 areaWidth 0.1\n");
  std::vector<u8> bytes = EncodeLayout(s.file);
  EXPECT_EQ(LoadLe32(&s.file.entries[0].record[57]), 0x7FC00001u);
  std::string text = PrintLayoutSource("f.win", s.file);
  EXPECT_NE(text.find("areaTop bits:0x7FC00001"), std::string::npos) << text;
  EXPECT_NE(text.find("areaWidth 0.100000001"), std::string::npos) << text;
  EXPECT_EQ(EncodeLayout(Compile(text).file), bytes);
}

}  // namespace

namespace {

TEST(LayoutDeath, EveryCutOfALayoutItemEndsWithText2935) {
  std::vector<u8> dump = HandWorkedDump();
  TempDir dir;
  PackItems items;
  for (size_t cut = 0; cut < dump.size(); ++cut) {
    items.push_back({"cut" + std::to_string(cut) + ".win", std::vector<u8>(dump.begin(), dump.begin() + cut)});
  }
  ASSERT_TRUE(OpenTestPack(dir, "cuts.pk2", items));
  std::string lng = SampleFile("default2.lng");
  // The message comes from the string table, so this must be loaded before the windows are tried.
  gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(lng.data()), lng.size());
  for (size_t cut = 0; cut < dump.size(); ++cut) {
    std::string name = "cut" + std::to_string(cut) + ".win";
    // The constructor ends the program with code 1. The pattern asks for the item's own name, so a
    // fault reported for another item would not pass.
    EXPECT_EXIT_PRINTING(Window w(0, 0, name.c_str()), 1, "data pack ended before one of its items did. \\(pack item '" + name + "': ");
  }
  CloseDataPacks();
  FreeStringTable(gStringTable);
  gStringTable = nullptr;
}

}  // namespace
