// The preferences record, its machine-dependent defaults and detail presets,
// and the preferences file: first start, round trip, replacement of bad
// files and the checks of a loaded one.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cstring>
#include <string>
#include <vector>

#include "engine/engine_core.h"
#include "engine/file_slot.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "gui/window_manager.h"
#include "mapview/viewport.h"
#include "support/temp_dir.h"
#include "texts_fakes.h"

namespace {

// File offsets of the records.
const size_t kPrefs = 4, kGui = 615, kRaster = 639, kDisplay = 647;

// Copies the bytes because offsets such as 615 are not aligned for an i32. The records lie packed
// behind the four-byte magic number: 611, 24, 8 and 64 bytes, 711 in all. The caller must make
// sure that four bytes exist at the offset.
i32 WordAt(const std::string& file, size_t offset) {
  i32 v = 0;
  memcpy(&v, file.data() + offset, 4);
  return v;
}

// Overwrites in place and never lengthens the string, so the file must already reach offset + 4.
void PutWord(std::string* file, size_t offset, i32 v) { memcpy(file->data() + offset, &v, 4); }

// Gives each test its own preferences and install folders. prefsDir is only a path at first: the
// folders on the way to it don't exist until a save or WritePrefsFile makes them.
class PreferencesTest : public ::testing::Test {
 protected:
  void SetUp() override {
    textfakes::Reset();
    prefsDir = prefs.Join("home/.tarn/fvn");
    textfakes::prefsDir = prefsDir;
    textfakes::installDir = install.path();
    // The defaults take the player name, biography and session name from texts 51 to 53, and the
    // first test looks for these words in the file.
    std::string texts = "51 \"Player\"\n52 \"A railway baron.\"\n53 \"Session of Player and friends\"\n";
    gStringTable = ParseLanguageText(reinterpret_cast<const u8*>(texts.data()), texts.size());
  }
  void TearDown() override { textfakes::Reset(); }

  std::string PrefsFile() const { return prefsDir + "/fvn_zqc.cfg"; }
  // A missing file reads as an empty string, which the tests use to show that nothing was written.
  std::string ReadPrefsFile() const { return TempDir::ReadFile(PrefsFile()); }
  void WritePrefsFile(const std::string& bytes) const { prefs.WriteFile("home/.tarn/fvn/fvn_zqc.cfg", bytes); }

  // A file as the first start writes it; none is left behind.
  std::string DefaultFile() {
    // An existing file would be loaded instead of replaced, so it has to go before the defaults
    // can be written.
    unlink(PrefsFile().c_str());
    LoadPreferences();
    std::string file = ReadPrefsFile();
    unlink(PrefsFile().c_str());
    // Forgets the records, calls and machine values of this load, so the caller starts as if the
    // program had just begun. The two folders have to be set again afterwards.
    textfakes::Reset();
    textfakes::prefsDir = prefsDir;
    textfakes::installDir = install.path();
    return file;
  }

  TempDir prefs, install;
  std::string prefsDir;
};

TEST_F(PreferencesTest, FirstStartWritesDefaultsForThisMachine) {
  textfakes::mhz = 300;
  textfakes::memoryMb = 64;
  textfakes::cdVolume = 70;
  // Under this mask, plain creation would give modes 0644 and 0755. The 0600 and 0700 found below
  // must therefore be asked for by the code that saves.
  mode_t old = umask(022);
  LoadPreferences();
  umask(old);

  std::string file = ReadPrefsFile();
  ASSERT_EQ(file.size(), 711u);
  struct stat st;
  ASSERT_EQ(stat(PrefsFile().c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
  // The missing preferences folder is made private at both levels, as at start.
  for (const std::string& folder : {prefsDir, prefs.Join("home/.tarn")}) {
    ASSERT_EQ(stat(folder.c_str(), &st), 0) << folder;
    EXPECT_EQ(st.st_mode & 0777, 0700u) << folder;
  }

  EXPECT_EQ(WordAt(file, 0), 9071);
  // Preset 4, no slow machine, rich graphics.
  EXPECT_EQ(WordAt(file, kPrefs + 4), 4);
  EXPECT_EQ(WordAt(file, kPrefs + 8), 3);
  EXPECT_EQ(WordAt(file, kPrefs + 12), 3);
  EXPECT_EQ(WordAt(file, kPrefs + 28), 5);
  EXPECT_EQ(WordAt(file, kPrefs + 532), 300);
  EXPECT_EQ(WordAt(file, kPrefs + 536), 0);
  EXPECT_EQ(WordAt(file, kPrefs + 56), 1);
  EXPECT_EQ(WordAt(file, kPrefs + 112), 1);
  // The rest of the table.
  const std::vector<std::pair<size_t, i32>> words = {
      {0, 1},    {24, 3},   {40, 0},   {44, 4},   {48, 0},   {52, 5},   {60, 0},   {84, 1},   {88, 1},
      {104, 1},  {108, 1},  {120, 0},  {124, 1},  {447, 0},  {451, 0},  {455, 1},  {459, 0},  {463, 1},
      {467, -1}, {540, 0},  {544, 0},  {548, 0},  {552, 0},  {560, 0},  {564, 0},  {572, 0}};
  for (auto [offset, value] : words) EXPECT_EQ(WordAt(file, kPrefs + offset), value) << "field " << offset;
  EXPECT_EQ(file[kPrefs + 584], 1);
  EXPECT_EQ(std::string(file.data() + kPrefs + 128), "Player");
  EXPECT_EQ(std::string(file.data() + kPrefs + 161), "A railway baron.");
  EXPECT_EQ(std::string(file.data() + kPrefs + 412), "Session of Player and friends");
  // The portrait is a two-byte number at an odd offset, low byte first. It is checked against its
  // range of 1 to 40, not against one value.
  u16 portrait = static_cast<u8>(file[kPrefs + 159]) | static_cast<u8>(file[kPrefs + 160]) << 8;
  EXPECT_GE(portrait, 1);
  EXPECT_LE(portrait, 40);
  // Bytes the defaults do not set are zero, not stray memory.
  for (size_t offset : {521u, 530u, 556u, 568u, 577u, 582u, 585u, 610u}) {
    EXPECT_EQ(file[kPrefs + offset], 0) << "byte " << offset;
  }
  for (size_t i = kPrefs + 471; i < kPrefs + 531; ++i) EXPECT_EQ(file[i], 0) << "byte " << i - kPrefs;
  // The other records as their resets left them; the CD volume is stored as "ask the mixer".
  EXPECT_EQ(WordAt(file, kGui), 1);
  EXPECT_EQ(WordAt(file, kRaster), 1);
  EXPECT_EQ(WordAt(file, kDisplay), 1);
  EXPECT_EQ(WordAt(file, kDisplay + 48), -1);
  // Memory has the mixer's answer while the file keeps -1, so the next start asks the mixer again
  // instead of reusing today's volume.
  EXPECT_EQ(gDisplaySettings->cdVolume, 70);
  EXPECT_EQ(gSoftwarePointer, 0);
  // The first two calls are those that applying a detail preset makes. The mixer comes last, after
  // the defaults are in place.
  std::vector<std::string> expected = {"RedrawControlsOfType 16 0 0 9999 9999", "UpdateScreen 1 0", "GetCdVolume"};
  EXPECT_EQ(textfakes::calls, expected);
}

TEST_F(PreferencesTest, MachineDefaultsFollowTheClockAndMemory) {
  struct Case {
    i32 mhz, mb, preset, slow, rich;
  };
  // The rows stand on both sides of each limit. Presets rise at 70, 120, 220 and 350 MHz, a
  // machine counts as slow below 180 MHz, and rich graphics depend on memory alone: 27 MB is too
  // little, 28 is enough. A clock and memory of 0 give the lowest choice everywhere.
  const Case cases[] = {
      {300, 64, 4, 0, 1}, {100, 24, 2, 1, 0}, {0, 0, 1, 1, 0},      {69, 27, 1, 1, 0},   {70, 28, 2, 1, 1},
      {119, 32, 2, 1, 1}, {120, 32, 3, 1, 1}, {179, 32, 3, 1, 1},   {180, 32, 3, 0, 1},  {219, 32, 3, 0, 1},
      {220, 32, 4, 0, 1}, {349, 32, 4, 0, 1}, {350, 32, 5, 0, 1},   {3000, 16384, 5, 0, 1},
  };
  // Row n - 1 holds the twelve words that preset n writes at record offsets 8 to 52. The ninth, at
  // offset 40, is the main view layout, which is 0 in all five presets.
  const i32 presetFields[5][12] = {
      {2, 1, 0, 1, 3, 4, 3, 1, 0, 4, 0, 5}, {3, 2, 1, 2, 3, 4, 4, 2, 0, 4, 0, 5}, {3, 2, 2, 3, 3, 5, 4, 2, 0, 4, 0, 5},
      {3, 3, 2, 3, 3, 5, 4, 2, 0, 4, 0, 5}, {4, 3, 3, 3, 3, 5, 4, 2, 0, 4, 0, 5}};
  for (const Case& c : cases) {
    EXPECT_EQ(DetailPresetForMhz(c.mhz), c.preset) << c.mhz;
    SetDefaultPreferencesForMachine(c.mhz, c.mb);
    Preferences p = *gPreferences;
    EXPECT_EQ(p.detailPreset, c.preset) << c.mhz;
    EXPECT_EQ(p.slowMachine, c.slow) << c.mhz;
    EXPECT_EQ(p.richGraphics, c.rich) << c.mb;
    EXPECT_EQ(p.buildingImageSet, c.rich) << c.mb;
    EXPECT_EQ(p.processorMhz, c.mhz);
    i32 words[12];
    // Reads the record by byte offset instead of field name, so a moved field fails here too. That
    // matters because the record goes to the file with this layout.
    memcpy(words, reinterpret_cast<const u8*>(gPreferences) + 8, sizeof words);
    for (int k = 0; k < 12; ++k) EXPECT_EQ(words[k], presetFields[c.preset - 1][k]) << "preset " << c.preset << " field " << 8 + 4 * k;
  }
  // SetDefaultPreferences measures the machine.
  textfakes::mhz = 100;
  textfakes::memoryMb = 24;
  // Takes clock and memory from the faked machine, and must give the same result as the {100, 24}
  // row above.
  SetDefaultPreferences();
  EXPECT_EQ(gPreferences->detailPreset, 2);
  EXPECT_EQ(gPreferences->slowMachine, 1);
  EXPECT_EQ(gPreferences->richGraphics, 0);
}

TEST_F(PreferencesTest, DetailPresetsRecordRedrawAndRelayTheMainView) {
  SetDefaultPreferencesForMachine(300, 64);
  textfakes::calls.clear();
  // A single option changed: the number 0 is recorded, the fields stay.
  gPreferences->detail12 = 1;
  ApplyDetailPreset(0);
  EXPECT_EQ(gPreferences->detailPreset, 0);
  EXPECT_EQ(gPreferences->detail12, 1);
  EXPECT_EQ(gPreferences->detail8, 3);
  std::vector<std::string> expected = {"RedrawControlsOfType 16 0 0 9999 9999", "UpdateScreen 1 0"};
  EXPECT_EQ(textfakes::calls, expected);

  textfakes::calls.clear();
  // Preset 1 sets the layout to 0. Because it was 3, the main view has to be laid out again, and
  // that call comes before the screen update. With preset 0 the layout stayed as it was and the
  // call was absent.
  gPreferences->mainViewLayout = 3;
  ApplyDetailPreset(1);
  EXPECT_EQ(gPreferences->detailPreset, 1);
  EXPECT_EQ(gPreferences->detail8, 2);
  EXPECT_EQ(gPreferences->mainViewLayout, 0);
  expected = {"RedrawControlsOfType 16 0 0 9999 9999", "SetMainViewLayout 0", "UpdateScreen 1 0"};
  EXPECT_EQ(textfakes::calls, expected);

  // A number without a preset is recorded like 0 and changes no field: detail8 still has the 2
  // from preset 1.
  ApplyDetailPreset(9);
  EXPECT_EQ(gPreferences->detailPreset, 9);
  EXPECT_EQ(gPreferences->detail8, 2);
}

TEST_F(PreferencesTest, LoadAndSaveRoundTripEveryByte) {
  std::string file = DefaultFile();
  // Values in range everywhere, and bytes the program does not interpret.
  for (size_t i = kPrefs + 521; i < kPrefs + 531; ++i) file[i] = static_cast<char>(0xA0 + i % 16);
  file[kPrefs + 531] = 1;
  file[kPrefs + 577] = 0x7F;
  file[kPrefs + 610] = 0x55;
  // Preset 0 stands for options chosen one by one, so loading must leave them alone. Applying a
  // numbered preset would turn the layout 4 on the next line into 0.
  PutWord(&file, kPrefs + 4, 0);
  PutWord(&file, kPrefs + 40, 4);
  PutWord(&file, kPrefs + 88, 2);
  PutWord(&file, kPrefs + 552, 2);
  PutWord(&file, kPrefs + 572, 4);
  PutWord(&file, kPrefs + 540, 5);
  // Fourteen bytes are the thirteen letters and the terminating zero.
  memcpy(file.data() + kPrefs + 471, "Great Western", 14);
  PutWord(&file, kGui + 4, 0x1ff);
  PutWord(&file, kGui + 20, 1);
  PutWord(&file, kRaster + 4, 12345);
  PutWord(&file, kDisplay + 8, -77);
  PutWord(&file, kDisplay + 32, 3);
  // A volume from 0 to 100 is taken as it stands. With -1 the mixer would be asked, and the list
  // of calls below would not be empty.
  PutWord(&file, kDisplay + 48, 40);
  PutWord(&file, kDisplay + 60, 0xDEADBEEF);
  WritePrefsFile(file);

  LoadPreferences();
  EXPECT_EQ(gPreferences->mainViewLayout, 4);
  // It was 0 after the first start, so the 1 has to come from the loaded file.
  EXPECT_EQ(gSoftwarePointer, 1);
  EXPECT_EQ(gDisplaySettings->installationId, 0xDEADBEEFu);
  EXPECT_TRUE(textfakes::calls.empty());  // nothing redrawn, the mixer not asked
  EXPECT_TRUE(ReadPrefsFile() == file);  // loading alone writes nothing
  SavePreferences();
  EXPECT_TRUE(ReadPrefsFile() == file);
}

TEST_F(PreferencesTest, ShortForeignOrInvalidFilesAreReplacedByDefaults) {
  std::string good = DefaultFile();
  struct Case {
    const char* what;
    std::string bytes;
  };
  std::vector<Case> cases;
  std::string foreign = good;
  PutWord(&foreign, 0, 9070);
  cases.push_back({"wrong magic", foreign});
  // One byte less than the full 711, the closest a short file can come to a whole one.
  cases.push_back({"short", good.substr(0, 710)});
  cases.push_back({"empty", ""});
  // Each of the four records starts with its valid word. A 0 in any one of them rejects the whole
  // file, including the three good records.
  for (size_t at : {kPrefs, kGui, kRaster, kDisplay}) {
    std::string invalid = good;
    PutWord(&invalid, at, 0);
    cases.push_back({"a record marked invalid", invalid});
  }
  for (Case& c : cases) {
    // Something to tell the fresh defaults from the old file.
    if (c.bytes.size() >= kPrefs + 536) PutWord(&c.bytes, kPrefs + 532, 31337);
    WritePrefsFile(c.bytes);
    textfakes::mhz = 150;
    LoadPreferences();
    std::string now = ReadPrefsFile();
    ASSERT_EQ(now.size(), 711u) << c.what;
    EXPECT_EQ(WordAt(now, 0), 9071) << c.what;
    // 150 is today's faked clock and 31337 the one in the rejected file. Finding 150 both here and
    // in memory shows that nothing of the old file was kept.
    EXPECT_EQ(WordAt(now, kPrefs + 532), 150) << c.what;
    EXPECT_EQ(WordAt(now, kPrefs + 4), 3) << c.what;
    for (size_t at : {kPrefs, kGui, kRaster, kDisplay}) EXPECT_EQ(WordAt(now, at), 1) << c.what;
    EXPECT_EQ(gPreferences->processorMhz, 150) << c.what;
  }
}

TEST_F(PreferencesTest, LoadedTextsAreTerminatedAndRowsAndModesChecked) {
  std::string file = DefaultFile();
  // Fills the text fields to the last byte, leaving no terminator. Loading has to put a zero in
  // the last byte: a 31-byte name keeps 30 letters and the 251-byte biography 250.
  for (size_t i = kPrefs + 128; i < kPrefs + 159; ++i) file[i] = 'n';
  for (size_t i = kPrefs + 161; i < kPrefs + 447; ++i) file[i] = 'b';
  for (size_t i = kPrefs + 471; i < kPrefs + 502; ++i) file[i] = 'c';
  PutWord(&file, kPrefs + 532, 100);  // the clock measured at the defaults
  // Many of these are just one step out of range: offset 540 accepts 5 in the round trip and is
  // given 6 here, offset 572 accepts 4 and is given 5, and the volume gets 101 where 100 is the
  // most.
  const std::vector<std::pair<size_t, i32>> bad = {
      {kPrefs + 4, 9},     {kPrefs + 40, 7},     {kPrefs + 88, -1},    {kPrefs + 459, -3}, {kPrefs + 540, 6},
      {kPrefs + 544, 7},   {kPrefs + 548, 3},    {kPrefs + 552, 3},    {kPrefs + 560, 5},  {kPrefs + 572, 5},
      {kPrefs + 120, 1},   {kDisplay + 24, 4},   {kDisplay + 28, 2},   {kDisplay + 48, 101},
      {kDisplay + 52, -1}, {kDisplay + 56, 3}};
  for (auto [offset, value] : bad) PutWord(&file, offset, value);
  // Makes the portrait 41, one more than the highest. The replacement may be any number from 1 to
  // 40, so only the range is checked.
  file[kPrefs + 159] = 41;
  file[kPrefs + 160] = 0;
  WritePrefsFile(file);
  textfakes::cdVolume = 33;

  LoadPreferences();
  Preferences p = *gPreferences;
  EXPECT_EQ(strlen(p.playerName), 30u);
  EXPECT_EQ(strlen(p.biography), 250u);
  EXPECT_EQ(strlen(p.sessionName), 30u);
  EXPECT_EQ(strlen(p.lastCompanyName), 30u);
  EXPECT_EQ(p.detailPreset, 2);  // the preset of the recorded clock, with its fields
  EXPECT_EQ(p.detail8, 3);
  EXPECT_EQ(p.farViewLimit, 1);
  EXPECT_EQ(p.mainViewLayout, 0);
  EXPECT_EQ(p.companyFlags, 1);
  EXPECT_GE(static_cast<u16>(p.portrait), 1);
  EXPECT_LE(p.portrait, 40);
  EXPECT_EQ(p.nextTip, 0);
  EXPECT_EQ(p.netTest540, 0);
  EXPECT_EQ(p.netTest544, 0);
  EXPECT_EQ(p.cashSound, 0);
  EXPECT_EQ(p.yearEndReport, 0);
  EXPECT_EQ(p.netTest560, 0);
  EXPECT_EQ(p.autosave, 0);
  EXPECT_EQ(p.gradeLabels, 0);
  DisplaySettings d = *gDisplaySettings;
  EXPECT_EQ(d.screenMode, SCREEN_MODE_1024);
  EXPECT_EQ(d.eightBit, 0);
  EXPECT_EQ(d.cdVolume, 33);  // out of range: "ask the mixer"
  EXPECT_EQ(d.effectsVolume, 50);
  EXPECT_EQ(d.pixelFormatOverride, 0);

  // Values in range stay as the file has them.
  file = DefaultFile();
  PutWord(&file, kPrefs + 40, 2);
  PutWord(&file, kPrefs + 459, 17);
  PutWord(&file, kDisplay + 24, 0);
  // 0 is a chosen silence and must not be mistaken for -1, which asks the mixer.
  PutWord(&file, kDisplay + 48, 0);
  file[kPrefs + 159] = 40;
  WritePrefsFile(file);
  LoadPreferences();
  EXPECT_EQ(gPreferences->mainViewLayout, 2);
  EXPECT_EQ(gPreferences->nextTip, 17);
  EXPECT_EQ(gPreferences->portrait, 40);
  EXPECT_EQ(gDisplaySettings->screenMode, SCREEN_MODE_WINDOW);
  EXPECT_EQ(gDisplaySettings->cdVolume, 0);
}

TEST_F(PreferencesTest, MusicVolumeAsksTheMixerOnlyWhenThereIsOne) {
  struct Case {
    int hasMixer, mixerVolume, stored, expected;
  } cases[] = {
      {1, 45, -1, 45},   // the mixer's own CD volume
      {1, 0, -1, 0},     // a muted mixer stays muted
      {0, 0, -1, 100},   // no mixer device: full volume, not silence
      {0, 0, 30, 30},    // a chosen volume is kept either way
  };
  for (const Case& c : cases) {
    std::string file = DefaultFile();
    // The mixer is set up after DefaultFile, because that call resets the fakes and also loads
    // preferences once itself.
    textfakes::hasMixer = c.hasMixer;
    textfakes::cdVolume = c.mixerVolume;
    PutWord(&file, kDisplay + 48, c.stored);
    WritePrefsFile(file);
    LoadPreferences();
    EXPECT_EQ(gDisplaySettings->cdVolume, c.expected) << c.hasMixer << " " << c.stored;
  }
}

TEST_F(PreferencesTest, ReadsFromTheInstallFolderAndWritesOnlyToThePreferencesFolder) {
  std::string file = DefaultFile();
  PutWord(&file, kPrefs + 532, 4242);
  // A volume in range stays as it is on loading. With -1 in the file, the mixer's answer would
  // replace it in memory, and the saved copy could differ from the original.
  PutWord(&file, kDisplay + 48, 40);
  // The preferences folder has no file at this point, so loading falls back to the install folder.
  install.WriteFile("fvn_zqc.cfg", file);
  LoadPreferences();
  EXPECT_EQ(gPreferences->processorMhz, 4242);
  // Loading from the install folder makes no copy; the file appears in the preferences folder with
  // the first save.
  EXPECT_EQ(ReadPrefsFile(), "");
  SavePreferences();
  EXPECT_TRUE(ReadPrefsFile() == file);
  EXPECT_TRUE(TempDir::ReadFile(install.Join("fvn_zqc.cfg")) == file);
}

TEST_F(PreferencesTest, NothingIsSavedForAnInvalidRecordOrAFolderThatCannotBeMade) {
  LoadPreferences();
  std::string file = ReadPrefsFile();
  // Leaves a change waiting in memory. If either of the next two saves wrote anything, the file
  // would differ from the copy taken above.
  gPreferences->nextTip = 5;
  // One invalid record is enough to stop the save of all four.
  gGuiOptions->valid = 0;
  SavePreferences();
  EXPECT_TRUE(ReadPrefsFile() == file);
  gGuiOptions->valid = 1;
  FreePreferences();
  EXPECT_EQ(gPreferences, nullptr);
  // Saving after the records are freed does nothing, and leaves the file of the last good save in
  // place.
  SavePreferences();
  EXPECT_TRUE(ReadPrefsFile() == file);

  // The preferences folder would have to be made below a plain file.
  std::string blocker = prefs.WriteFile("blocker", "x");
  // A folder can't be made below a plain file, so the defaults can't be written. The load gives a
  // warning and carries on with them.
  textfakes::prefsDir = blocker + "/fvn";
  testing::internal::CaptureStderr();
  LoadPreferences();
  std::string err = testing::internal::GetCapturedStderr();
  EXPECT_NE(err.find("Warning: Unable to create directory!\n"), std::string::npos);
  EXPECT_EQ(gPreferences->valid, 1);  // kept in memory
  // Without a preferences folder at all nothing is written anywhere.
  textfakes::prefsDir.clear();
  SavePreferences();
  // The install folder is read as a fallback but is not used as one for writing.
  EXPECT_EQ(TempDir::ReadFile(install.Join("fvn_zqc.cfg")), "");
}

TEST_F(PreferencesTest, WithoutItsHooksOnlyTheEnginesRecordsAreReadAndNothingIsWritten) {
  std::string file = DefaultFile();
  PutWord(&file, 4 + 459, 7);  // Preferences: the next start-up tip
  // The hooks are removed after DefaultFile, which needs them: without them no file is written,
  // and there would be nothing to load below.
  gPreferencesHooks = PreferencesHooks{};

  LoadPreferences();  // no file yet: the defaults, which cannot be written without all four records
  EXPECT_EQ(gPreferences->valid, 1);
  EXPECT_EQ(ReadPrefsFile(), "");
  // These two records come in through the hooks, so without hooks they stay null while the
  // engine's own preferences are valid.
  EXPECT_EQ(gGuiOptions, nullptr);
  EXPECT_EQ(gRasterizerSettings, nullptr);
  EXPECT_EQ(textfakes::calls, std::vector<std::string>{"GetCdVolume"});  // no redraw asked of anyone

  WritePrefsFile(file);
  LoadPreferences();
  // The file still holds all four records. The engine's part is read from it although two of the
  // others have nowhere to go.
  EXPECT_EQ(gPreferences->nextTip, 7);
  SavePreferences();
  EXPECT_TRUE(ReadPrefsFile() == file);  // left as it was
}

}  // namespace
