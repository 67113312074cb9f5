// fvntool sample: the sample data set, generated from the sources in data/.
//
// The lists in data/sample/*.txt (read in name order) hold one row per item:
//   PLACE NAME GENERATOR ARGUMENTS...
// PLACE "pack" makes an item of "data/fvn.pk2", PLACE "file" a loose file under
// the install folder, PLACE "packs" the several pack items of an expander (its
// NAME only labels the row). A generator turns a row's arguments (and the sources
// they name) into the item's bytes; RunSample checks the rows, makes every
// item, refuses name hashes that collide, and writes the pack and the files.
// Each new kind of data adds a generator to the table in sample.cpp and rows
// to the lists. The same sources give the same bytes on every run.
#pragma once

#include <atomic>
#include <functional>
#include <map>
#include <memory>
#include <string>
#include <vector>

#include "fvn_types.h"

// One row of a list.
struct SampleRow {
  std::string where;  // "list.txt:12", for messages
  std::string place;  // "pack" or "file"
  std::string name;
  std::string generator;
  std::vector<std::string> args;
};

// What every generator may use: the data folder and a cache for work that
// several rows share (a palette read once for nine items).
class SampleContext {
 public:
  explicit SampleContext(std::string dataDir) : dataDir_(std::move(dataDir)) {}
  // Reads a source file named relative to the data folder; false with a reason.
  bool ReadSource(const std::string& relative, std::string* bytes, std::string* error) const;
  // For a row whose one argument is a source file: checks that and reads it.
  bool ReadRowSource(const SampleRow& row, std::string* bytes, std::string* error) const;
  // The data folder (for sources read by the game's own loaders, such as fonts).
  const std::string& dataDir() const { return dataDir_; }
  std::map<std::string, std::string> cache;
  // Objects several rows share (a parsed palette, pictures drawn once), by key.
  std::map<std::string, std::shared_ptr<void>> shared;
  // While set, a generator whose item takes long to make checks the row's
  // arguments and returns without making it: RunSample checks every such row
  // before it makes anything, so that a fault in the last is refused at once.
  bool checkOnly = false;

 private:
  std::string dataDir_;
};

// Makes one item's bytes from a row; false with a reason.
using SampleGenerator = bool (*)(SampleContext& context, const SampleRow& row, std::string* bytes,
                                 std::string* error);

// A row whose place is "packs" names no item itself: its expander makes
// several pack items, each with its own name. RunSample calls the expander
// before the other rows: it names the items and prepares, and hands back
// the work that makes their bytes (or makes them at once and hands back
// none). The work runs on a thread of its own
// beside the other rows, so it reads nothing but constant tables and what
// the expander prepared, and writes nothing but the items' bytes (the list
// keeps its size); false with a reason. When another row fails, `stop` is
// set: the work should give up soon (its result is not used).
struct SampleItem {
  std::string name;
  std::string bytes;
};
using SampleWork =
    std::function<bool(const std::atomic<bool>& stop, std::vector<SampleItem>* items, std::string* error)>;
using SampleExpander = bool (*)(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items,
                                SampleWork* work, std::string* error);
bool MakeBuildingBanks(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items, SampleWork* work,
                       std::string* error);
bool MakeCarBanks(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items, SampleWork* work,
                  std::string* error);
bool MakeScreenBanks(SampleContext& context, const SampleRow& row, std::vector<SampleItem>* items, SampleWork* work,
                     std::string* error);

// The generators (one source file each).
bool MakeLanguageFile(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeCrlfText(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakePalette(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeRgbToIndex(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeSound(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakePicture(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeMovie(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakePaletteSet(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeGlyphBank(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeLayout(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeImageBank(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeFlatColours(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeTerrainArt(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeSceneryArt(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeSmokeArt(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);
bool MakeScenario(SampleContext& context, const SampleRow& row, std::string* bytes, std::string* error);

// The 256 colours of a palette source (8-bit red, green, blue each) and,
// when asked for, the indices it reserves; false with a reason.
bool LoadSamplePalette(SampleContext& context, const std::string& source, u8 rgb[768], std::string* error,
                       std::vector<int>* reserved = nullptr);

// The palette source as the picture kit's palette, read once and shared by
// the generators (the context owns it); false with a reason.
class ArtPalette;
bool LoadArtPalette(SampleContext& context, const std::string& source, const ArtPalette** palette,
                    std::string* error);

// Argument helpers: an integer in [min, max]; false with a reason naming it.
bool ParseSampleNumber(const std::string& text, long min, long max, const char* what, long* out,
                       std::string* error);
// Checks the number of arguments (at least min, at most max).
bool CheckSampleArgCount(const SampleRow& row, size_t min, size_t max, const char* usage, std::string* error);
// Splits a line into words at blanks; a word in double quotes may hold blanks.
std::vector<std::string> SplitSampleWords(const std::string& line);
// The rows of a source text: its lines split into words, without blank lines
// and comments (lines whose first word starts with "#").
struct SampleLine {
  int number;  // from 1
  std::vector<std::string> words;
};
std::vector<SampleLine> SplitSampleLines(const std::string& text);
