// Saved-game and scenario lists over three temporary roots: search order and
// duplicates, plain and compressed files, files that cannot be read, the old
// header layout, which kinds list which files, and the four look-ups.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstdlib>
#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/search_roots.h"
#include "engine/tarn/tarn.h"
#include "game_files.h"
#include "screens/file_list.h"
#include "support/sample_texts.h"
#include "support/temp_dir.h"

// The session's humans, as CountHumanPlayers reports them to the lists.
static i32 gHumans = 1;
extern "C" i32 __wrap__Z17CountHumanPlayersv() { return gHumans; }

namespace {

using Bytes = std::vector<u8>;

class FileListTest : public ::testing::Test {
 protected:
  void SetUp() override {
    oldHome_ = getenv("HOME") ? getenv("HOME") : "";
    setenv("HOME", home_.path().c_str(), 1);
    setenv("FVN_DATA", install_.path().c_str(), 1);
    tarn_setgameinfo("fvn", "1", "fvn");
    tarn_initpaths("/nonexistent/fvn");
    tarn_setcdromdir(cd_.path().c_str());
    prefs_ = tarn_prefsdir();
    gHumans = 1;
    gFileListKind = FILEREQ_LOAD_GAME;
  }
  void TearDown() override {
    FreeFileList();
    tarn_setcdromdir("");
    unsetenv("FVN_DATA");
    setenv("HOME", oldHome_.c_str(), 1);
  }

  // A file under a root (prefs_, install_ or cd_ folder) with the fields's header.
  void Put(const std::string& root, const std::string& relative, const GameFileFields& fields, bool gz = false) {
    WriteGameFile(root + "/" + relative, MakeGameFileBytes(fields), gz);
  }
  static GameFileFields Titled(const std::string& title) {
    GameFileFields fields;
    fields.title = title;
    return fields;
  }
  // The list of a kind: "name=title" per entry, in list order.
  std::vector<std::string> List(i32 kind) {
    FreeFileList();
    gFileListKind = kind;
    BuildFileList();
    std::vector<std::string> rows;
    for (i32 i = 0; i < gFileListCount; ++i)
      rows.push_back(std::string(gFileList[i].name) + "=" + gFileList[i].header.name);
    return rows;
  }

  TempDir home_, install_, cd_;
  std::string prefs_, oldHome_;
};

using Rows = std::vector<std::string>;

TEST_F(FileListTest, RootsAreSearchedInOrderAndTheEarlierHeaderWins) {
  Put(prefs_, "games/same.gm2", Titled("From prefs"));
  Put(install_.path(), "games/same.gm2", Titled("From install"), true);
  Put(install_.path(), "games/packed.gm2", Titled("Packed"), true);
  Put(cd_.path(), "games/disc.gam", Titled("Disc"));
  Put(prefs_, "games/a.b.gm2", Titled("Dotted"));
  // Titles that differ only in case keep their search order (prefs first).
  Put(prefs_, "games/zz.gm2", Titled("Map"));
  Put(install_.path(), "games/aa.gm2", Titled("map"));
  EXPECT_EQ(List(FILEREQ_LOAD_GAME), (Rows{"disc=Disc", "a.b=Dotted", "same=From prefs", "same=From prefs", "zz=Map",
                                           "aa=map", "packed=Packed"}));
  char name[FILE_LIST_NAME_SIZE] = "junk";
  EXPECT_EQ(FindFileByTitle("MAP", name, 1), 1);
  EXPECT_STREQ(name, "zz");
  EXPECT_EQ(FindFileByTitle("packed", name, 1), 1);
  EXPECT_STREQ(name, "packed");
  EXPECT_EQ(FindFileByTitle("Nowhere", name, 1), 0);
  EXPECT_STREQ(name, "");
  // Without a CD folder two roots are searched.
  tarn_setcdromdir("");
  EXPECT_EQ(List(FILEREQ_LOAD_GAME).front(), "a.b=Dotted");
  EXPECT_EQ(gFileListCount, 6);
}

TEST_F(FileListTest, EmptyMissingAndUnreadableFilesListNothing) {
  EXPECT_EQ(List(FILEREQ_LOAD_GAME), Rows{});
  ASSERT_NE(gFileList, nullptr);  // an empty list is an allocation too
  mkdir((prefs_ + "/games").c_str(), 0755);
  mkdir((prefs_ + "/games/folder.gm2").c_str(), 0755);
  ASSERT_EQ(symlink("/nonexistent/target", (prefs_ + "/games/dangling.gm2").c_str()), 0);
  WriteGameFile(prefs_ + "/games/short.gm2", Bytes{0x50, 0x23, 0}, false);
  WriteGameFile(prefs_ + "/games/.hidden.gm2", MakeGameFileBytes(Titled("Hidden")), false);
  Put(prefs_, "games/good.gm2", Titled("Good"));
  EXPECT_EQ(List(FILEREQ_LOAD_GAME), Rows{"good=Good"});
  ScenarioSettings header;
  for (const char* name : {"folder.gm2", "dangling.gm2", "short.gm2", "absent.gm2"}) {
    EXPECT_EQ(ReadGameFileHeader(name, &header, nullptr), 0) << name;
    EXPECT_EQ(header.version, 0) << name;
  }
  EXPECT_EQ(GameFileExists("short.gm2", 1, 0), 1);
  EXPECT_EQ(GameFileExists("dangling.gm2", 1, 0), 0);
  EXPECT_EQ(GameFileExists("absent.gm2", 1, 0), 0);
  EXPECT_EQ(GameFileExists("games/good.gm2", 0, 0), 1);
  EXPECT_EQ(GameFileExists("good.gm2", 0, 0), 0);
}

// Campaign fields within their ranges over whatever else the block holds.
void PutValidOptions(u8* options) {
  StoreLe32(options, 2);
  for (i32 k = 0; k < 18; ++k) options[4 + k] = static_cast<u8>(k % 5);
  StoreLe32(options + 22, 9);
  StoreLe32(options + 26, 1);
  StoreLe32(options + 30, 3);
  options[61] = 1;
}

TEST_F(FileListTest, AVersion9024HeaderIsConvertedAndItsOptionsFollowIt) {
  Bytes file(34707 + 134 + 500);
  for (size_t i = 0; i < file.size(); ++i) file[i] = static_cast<u8>(i * 31 + 7);
  StoreLe32(&file[0], 9024);
  file[34555] = 0;  // a picture, so no sketch points are touched
  PutValidOptions(&file[34707]);
  WriteGameFile(prefs_ + "/maps/old.mp2", file, true);
  ScenarioSettings header;
  NewGameOptions options;
  ASSERT_EQ(ReadGameFileHeader("old.mp2", &header, &options), 1);
  const u8* h = reinterpret_cast<const u8*>(&header);
  Bytes expected(file.begin(), file.begin() + 34707);
  expected.resize(35214, 0);
  for (size_t k = 0; k < 38; ++k) memcpy(&expected[34707 + 9 * k], &file[34197 + 9 * k], 9);
  for (size_t k = 38; k < 53; ++k) {
    expected[34707 + 9 * k] = 1;
    StoreLe32(&expected[34707 + 9 * k + 1], 100);
    StoreLe32(&expected[34707 + 9 * k + 5], 2);
  }
  // The texts end at their last byte.
  for (size_t at : {34u, 335u, 601u, 902u}) expected[at] = 0;
  EXPECT_EQ(Bytes(h, h + 35214), expected);
  EXPECT_EQ(Bytes(reinterpret_cast<const u8*>(&options), reinterpret_cast<const u8*>(&options) + 134),
            Bytes(file.begin() + 34707, file.begin() + 34707 + 134));

  // A current header reads as stored, its options after byte 35214; a file
  // cut short reads zero where it ends.
  Bytes current = MakeGameFileBytes(Titled("Current"));
  for (size_t i = 35214; i < 35214 + 134; ++i) current[i] = static_cast<u8>(i);
  PutValidOptions(&current[35214]);
  WriteGameFile(prefs_ + "/games/now.gm2", current, false);
  ASSERT_EQ(ReadGameFileHeader("now.gm2", &header, &options), 1);
  EXPECT_EQ(memcmp(&header, current.data(), 35214), 0);
  EXPECT_EQ(memcmp(&options, current.data() + 35214, 134), 0);
  WriteGameFile(prefs_ + "/games/cut.gm2", Bytes(current.begin(), current.begin() + 35300), false);
  ASSERT_EQ(ReadGameFileHeader("cut.gm2", &header, &options), 1);
  EXPECT_EQ(memcmp(&options, current.data() + 35214, 86), 0);
  const u8* o = reinterpret_cast<const u8*>(&options);
  EXPECT_EQ(Bytes(o + 86, o + 134), Bytes(48, 0));

  // Options out of their ranges make the header unread (both records cleared);
  // without options the same file reads.
  const struct {
    const char* name;
    size_t at;
    u8 value;
  } kBad[] = {{"start kind 3", 0, 3},     {"chapter level 5", 4 + 17, 5}, {"chapter 40", 22, 40},
              {"chapter saved 2", 26, 2}, {"last outcome 5", 30, 5},      {"campaign variant 2", 61, 2}};
  for (const auto& bad : kBad) {
    Bytes file = current;
    file[35214 + bad.at] = bad.value;
    WriteGameFile(prefs_ + "/games/bad.gm2", file, false);
    EXPECT_EQ(ReadGameFileHeader("bad.gm2", &header, &options), 0) << bad.name;
    EXPECT_EQ(header.version, 0) << bad.name;
    EXPECT_EQ(static_cast<i32>(options.currentChapter), 0) << bad.name;
    EXPECT_EQ(ReadGameFileHeader("bad.gm2", &header, nullptr), 1) << bad.name;
  }
  // Before the options section existed a file holds none: the current ones stand.
  Bytes older = current;
  StoreLe32(&older[0], 9012);
  WriteGameFile(prefs_ + "/games/older.gm2", older, false);
  gNewGameOptions.currentChapter = 7;
  ASSERT_EQ(ReadGameFileHeader("older.gm2", &header, &options), 1);
  EXPECT_EQ(options.currentChapter, 7);
  gNewGameOptions = NewGameOptions{};
}

TEST_F(FileListTest, HeaderTextsEndInsideTheirFieldsAndSketchPointsStayInRange) {
  Bytes file = MakeGameFileBytes(Titled("x"));
  memset(&file[4], 'T', 31);
  memset(&file[35], 'S', 301);
  memset(&file[571], 'N', 31);
  memset(&file[602], 'D', 301);
  for (size_t i = 0; i < 170 * 170; ++i) file[903 + i] = static_cast<u8>(i % 6);
  file[34555] = 1;
  WriteGameFile(prefs_ + "/games/open.gm2", file, false);
  ScenarioSettings header;
  ASSERT_EQ(ReadGameFileHeader("open.gm2", &header, nullptr), 1);
  EXPECT_EQ(std::string(header.name), std::string(30, 'T'));
  EXPECT_EQ(std::string(header.startScenario), std::string(300, 'S'));
  EXPECT_EQ(std::string(header.name2), std::string(30, 'N'));
  EXPECT_EQ(std::string(header.description), std::string(300, 'D'));
  for (size_t i = 0; i < 170 * 170; ++i) ASSERT_EQ(header.preview[i], i % 6 <= 3 ? i % 6 : 0) << i;
  // The list's raw copy is cleaned alike.
  EXPECT_EQ(List(FILEREQ_LOAD_GAME), Rows{"open=" + std::string(30, 'T')});
  EXPECT_EQ(gFileList[0].header.preview[5], 0);
}

TEST_F(FileListTest, EachKindListsTheFilesItsPlayersAndCampaignRulesAdmit) {
  GameFileFields twoToFour = Titled("Two to four");
  twoToFour.fewestHumans = 2;
  twoToFour.mostHumans = 4;
  GameFileFields campaign = Titled("Chapter");
  campaign.campaign = 1;
  GameFileFields single = Titled("Single");
  for (const auto& [name, fields] : {std::pair{"wide", twoToFour}, {"chapter", campaign}, {"single", single}}) {
    Put(prefs_, std::string("maps/") + name + ".mp2", fields);
    Put(prefs_, std::string("games/") + name + ".gm2", fields);
  }
  struct Case {
    i32 kind, humans;
    Rows listed;
  } cases[] = {
      {FILEREQ_SAVE_GAME, 1, {"single=Single"}},
      {FILEREQ_LOAD_GAME, 2, {"wide=Two to four"}},
      {FILEREQ_SAVE_SCENARIO, 1, {"chapter=Chapter", "single=Single", "wide=Two to four"}},
      {FILEREQ_LOAD_SCENARIO, 5, {"chapter=Chapter", "single=Single", "wide=Two to four"}},
      {FILEREQ_SETUP_GAME, 1, {"single=Single"}},
      {FILEREQ_SETUP_EDITOR_SCENARIO, 1, {"chapter=Chapter", "single=Single", "wide=Two to four"}},
      {FILEREQ_SETUP_CAMPAIGN_GAME, 1, {"chapter=Chapter"}},
      {FILEREQ_SETUP_SCENARIO, 1, {"single=Single"}},
      {FILEREQ_SETUP_SCENARIO, 3, {"wide=Two to four"}},
      {FILEREQ_SETUP_SCENARIO, 5, {}},
      {FILEREQ_SETUP_GAME_DETAILS, 1, {"single=Single"}},
      {FILEREQ_CAMPAIGN_SAVE, 1, {"chapter=Chapter"}},
      {FILEREQ_CAMPAIGN_LOAD, 2, {}},
  };
  for (const Case& c : cases) {
    gHumans = c.humans;
    EXPECT_EQ(List(c.kind), c.listed) << "kind " << c.kind << " with " << c.humans << " humans";
  }
}

TEST_F(FileListTest, TheDefaultScenarioIsTheNamedOneThenTheFirstMp2ThenTheFirstMap) {
  LoadSampleTexts();
  const std::string named = GetText(TEXT_DEFAULT_SCENARIO);
  ASSERT_FALSE(named.empty());
  char name[FILE_LIST_NAME_SIZE] = "junk";
  FindDefaultScenario(name);
  EXPECT_STREQ(name, "");

  Put(install_.path(), "maps/old.map", Titled("Old"));
  FindDefaultScenario(name);
  EXPECT_STREQ(name, "old");
  Put(install_.path(), "maps/z.b.mp2", Titled("Dotted"));
  FindDefaultScenario(name);
  EXPECT_STREQ(name, "z.b");
  GameFileFields chapter = Titled("Chapter");
  chapter.campaign = 1;
  Put(prefs_, "maps/a.mp2", chapter);  // first in search order, but refused
  FindDefaultScenario(name);
  EXPECT_STREQ(name, "z.b");
  Put(cd_.path(), "maps/" + named + ".map", Titled("Named"));
  FindDefaultScenario(name);
  EXPECT_STREQ(name, named.c_str());
  // A refused ".mp2" of that name hides its ".map": the next pattern decides.
  Put(cd_.path(), "maps/" + named + ".mp2", chapter);
  FindDefaultScenario(name);
  EXPECT_STREQ(name, "z.b");
  EXPECT_EQ(gFileListKind, FILEREQ_LOAD_GAME);  // the kind is put back
  UnloadSampleTexts();
}

TEST_F(FileListTest, AChecksumFindsTheFirstFileWhateverItsListing) {
  GameFileFields fields = Titled("Sum");
  fields.checksum = 0x12345678;
  fields.fewestHumans = 5;
  fields.mostHumans = 6;
  fields.campaign = 1;
  Put(install_.path(), "maps/a.b.mp2", fields, true);
  Put(cd_.path(), "maps/later.mp2", fields);
  Put(prefs_, "games/game.gm2", fields);
  char name[FILE_LIST_NAME_SIZE] = "untouched";
  EXPECT_EQ(FindFileByChecksum(0x12345679, 0, name), 0);
  EXPECT_STREQ(name, "untouched");
  EXPECT_EQ(FindFileByChecksum(0x12345678, 0, name), 1);
  EXPECT_STREQ(name, "a.b");
  EXPECT_EQ(FindFileByChecksum(0x12345678, 1, name), 1);
  EXPECT_STREQ(name, "game");
}

// A copy of a saved game cut short (or of a newer version) reads a whole
// header, the good file's: it is listed under its own file name, marked,
// so that the two rows tell apart; looking a game up by its title or by its
// checksum finds the good file.
TEST_F(FileListTest, AFileThatCannotBeLoadedIsListedByItsFileNameMarked) {
  LoadSampleTexts();
  GameFileFields fields = Titled("My game");
  fields.checksum = 0x5eed5eed;
  const Bytes good = MakeGameFileBytes(fields);
  const Bytes cut(good.begin(), good.begin() + static_cast<long>(good.size() * 3 / 4));
  ASSERT_GT(cut.size(), 35214u + 134u) << "the cut copy's header would not read whole";
  Bytes newer = good;
  StoreLe32(newer.data(), 9033);
  // The copies sort before the good file in the folder search.
  WriteGameFile(prefs_ + "/games/mygame.gm2", good, false);
  WriteGameFile(prefs_ + "/games/cut.gm2", cut, false);
  WriteGameFile(prefs_ + "/games/cutpacked.gm2", cut, true);
  WriteGameFile(prefs_ + "/games/a_copy_with_a_name_far_too_long.gm2", cut, false);
  WriteGameFile(prefs_ + "/games/later.gm2", newer, false);
  const auto marked = [](i32 text, const char* name) {
    char title[64];
    FormatText(title, sizeof title, GetText(text), name);
    return std::string(title);
  };
  const std::string longName = marked(4720, "a_copy_with_a_name_far_too_long");
  ASSERT_GT(longName.size(), 30u);
  Rows rows = List(FILEREQ_LOAD_GAME);
  ASSERT_EQ(rows.size(), 5u);
  // The long name is cut so that its mark still shows.
  const std::string& shortened = rows[0];
  const std::string title = shortened.substr(shortened.find('=') + 1);
  EXPECT_EQ(shortened.substr(0, shortened.find('=')), "a_copy_with_a_name_far_too_long");
  EXPECT_LE(title.size(), 30u);
  EXPECT_EQ(title.substr(0, 3), "a_c");
  const std::string mark = marked(4720, "");
  EXPECT_EQ(title.substr(title.size() - mark.size()), mark);
  EXPECT_EQ(Rows(rows.begin() + 1, rows.end()),
            (Rows{"cut=" + marked(4720, "cut"), "cutpacked=" + marked(4720, "cutpacked"),
                  "later=" + marked(4721, "later"), "mygame=My game"}));
  char name[FILE_LIST_NAME_SIZE] = "";
  EXPECT_EQ(FindFileByTitle("My game", name, 1), 1);
  EXPECT_STREQ(name, "mygame");
  EXPECT_EQ(FindFileByChecksum(0x5eed5eed, 1, name), 1);
  EXPECT_STREQ(name, "mygame");
  UnloadSampleTexts();
}

TEST_F(FileListTest, TheStateStackRestoresAnOpenList) {
  Put(prefs_, "games/one.gm2", Titled("One"));
  gFileListKind = FILEREQ_LOAD_GAME;
  BuildFileList();
  FileListEntry* open = gFileList;
  gNameTyped = 1;
  char name[FILE_LIST_NAME_SIZE];
  EXPECT_EQ(FindFileByTitle("One", name, 0), 0);  // scenarios: none
  EXPECT_EQ(gFileList, open);
  EXPECT_EQ(gFileListCount, 1);
  EXPECT_EQ(gFileListKind, FILEREQ_LOAD_GAME);
  EXPECT_EQ(gNameTyped, 1);
  gNameTyped = 0;
}

TEST_F(FileListTest, AFolderNameWithPatternCharactersIsSearchedAsItStands) {
  // A home folder whose name glob would read as a pattern.
  const std::string odd = home_.Join("we[i]rd*?");
  ASSERT_EQ(mkdir(odd.c_str(), 0755), 0);
  setenv("HOME", odd.c_str(), 1);
  tarn_initpaths("/nonexistent/fvn");
  Put(tarn_prefsdir(), "games/inside.gm2", Titled("Inside"));
  // A folder that the name read as a pattern would search.
  Put(home_.path() + "/weirdo/.tarn/fvn", "games/outside.gm2", Titled("Outside"));
  EXPECT_EQ(List(FILEREQ_LOAD_GAME), Rows{"inside=Inside"});
}

TEST(FileNames, FoldersExtensionsAndPlainNames) {
  struct Case {
    const char* name;
    const char* folder;
    const char* cut;
    int plain;
  } cases[] = {
      {"a.gm2", "games", "a", 1},      {"a.mp2", "maps", "a", 1},     {"a.MAP", "maps", "a", 1},
      {"a.gam", "games", "a", 1},      {"x.mp", "maps", "x", 1},      {".hidden.gm2", "games", ".hidden", 0},
      {"a.b.gm2", "games", "a.b", 1},  {"plain", "games", "plain", 1}, {"a..b.gm2", "games", "a..b", 0},
  };
  for (const Case& c : cases) {
    EXPECT_STREQ(GameFileFolder(c.name), c.folder) << c.name;
    char cut[64];
    snprintf(cut, sizeof cut, "%s", c.name);
    CutExtension(cut);
    EXPECT_STREQ(cut, c.cut) << c.name;
    EXPECT_EQ(IsPlainFileName(c.name), c.plain) << c.name;
  }
  EXPECT_EQ(IsPlainFileName(std::string(301, 'a').c_str()), 0);
  EXPECT_EQ(IsPlainFileName(std::string(300, 'a').c_str()), 1);
}

}  // namespace
