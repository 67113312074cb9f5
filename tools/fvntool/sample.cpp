// fvntool sample DIR [--data DATADIR]: the sample data set as an install folder.
#include "tools/fvntool/sample.h"

#include <dirent.h>
#include <malloc.h>
#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <set>
#include <thread>

#include "engine/data_pack.h"
#include "engine/file_slot.h"
#include "engine/search_roots.h"
#include "tools/fvntool/fvntool.h"

namespace {

constexpr size_t kMaxSourceSize = 64u << 20;
constexpr const char kPackPath[] = "data/fvn.pk2";

struct GeneratorEntry {
  const char* name;
  SampleGenerator make;
  bool checks = false;  // honours SampleContext::checkOnly
};

// Every kind of item the sample set can hold.
const GeneratorEntry kGenerators[] = {
    {"text", MakeLanguageFile},
    {"crlftext", MakeCrlfText},
    {"palette", MakePalette},
    {"rgbto8", MakeRgbToIndex},
    {"sound", MakeSound},
    {"picture", MakePicture},
    {"movie", MakeMovie, true},
    {"paletteset", MakePaletteSet},
    {"glyphs", MakeGlyphBank},
    {"win", MakeLayout},
    {"imb", MakeImageBank},
    {"flatcolours", MakeFlatColours},
    {"terrainart", MakeTerrainArt},
    {"sceneryart", MakeSceneryArt},
    {"smokeart", MakeSmokeArt},
    {"scenario", MakeScenario},
};

struct ExpanderEntry {
  const char* name;
  SampleExpander make;
};

// Rows that make several pack items.
const ExpanderEntry kExpanders[] = {
    {"buildingbanks", MakeBuildingBanks},
    {"carbanks", MakeCarBanks},
    {"screenbanks", MakeScreenBanks},
};

SampleExpander FindExpander(const std::string& name) {
  for (const ExpanderEntry& e : kExpanders) {
    if (name == e.name) return e.make;
  }
  return nullptr;
}

const GeneratorEntry* FindGeneratorEntry(const std::string& name) {
  for (const GeneratorEntry& g : kGenerators) {
    if (name == g.name) return &g;
  }
  return nullptr;
}

SampleGenerator FindGenerator(const std::string& name) {
  const GeneratorEntry* g = FindGeneratorEntry(name);
  return g ? g->make : nullptr;
}

// The rows of one list file; false with a reason.
bool ReadList(const std::string& path, const std::string& label, std::vector<SampleRow>* rows, std::string* error) {
  size_t size = 0;
  char* data = reinterpret_cast<char*>(ReadWholeFile(path.c_str(), kMaxSourceSize, &size));
  if (!data) {
    *error = "cannot read " + path;
    return false;
  }
  std::string text(data, size);
  free(data);
  for (const SampleLine& line : SplitSampleLines(text)) {
    const std::vector<std::string>& words = line.words;
    SampleRow row;
    row.where = label + ":" + std::to_string(line.number);
    if (words.size() < 3) {
      *error = row.where + ": a row needs a place, a name and a generator";
      return false;
    }
    row.place = words[0];
    row.name = words[1];
    row.generator = words[2];
    row.args.assign(words.begin() + 3, words.end());
    rows->push_back(row);
  }
  return true;
}

// Every list of data/sample, in name order.
bool ReadLists(const std::string& dataDir, std::vector<SampleRow>* rows, std::string* error) {
  std::string dir = dataDir + "/sample";
  DIR* d = opendir(dir.c_str());
  if (!d) {
    *error = "cannot read the folder " + dir;
    return false;
  }
  std::vector<std::string> names;
  while (dirent* e = readdir(d)) {
    std::string name = e->d_name;
    if (name.size() > 4 && name.compare(name.size() - 4, 4, ".txt") == 0) names.push_back(name);
  }
  closedir(d);
  std::sort(names.begin(), names.end());
  if (names.empty()) {
    *error = dir + " holds no lists";
    return false;
  }
  for (const std::string& name : names) {
    if (!ReadList(dir + "/" + name, "sample/" + name, rows, error)) return false;
  }
  return true;
}

std::string Upper(const std::string& s) {
  std::string u = s;
  for (char& c : u) c = static_cast<char>(toupper(static_cast<unsigned char>(c)));
  return u;
}

bool CheckRow(const SampleRow& row, std::string* error) {
  if (row.place == "pack") {
    // A pack item is named by a hash of its base name.
    if (row.name.find('/') != std::string::npos || row.name.size() > 255) {
      *error = row.where + ": a pack item name is a plain file name";
      return false;
    }
  } else if (row.place == "file") {
    if (!IsSafeRelativeName(row.name.c_str()) || row.name.back() == '/') {
      *error = row.where + ": '" + row.name + "' is not a file name inside the install folder";
      return false;
    }
  } else {
    *error = row.where + ": the place is 'pack' or 'file', not '" + row.place + "'";
    return false;
  }
  if (!FindGenerator(row.generator)) {
    *error = row.where + ": no generator '" + row.generator + "'";
    return false;
  }
  return true;
}

// Pack items are found by either hash of their name, and the first index entry
// of a hash wins: no hash of one item may equal a hash of another.
bool CheckPackHashes(const std::vector<const SampleRow*>& items, std::string* error) {
  std::map<u32, const SampleRow*> seen;
  for (const SampleRow* row : items) {
    u32 hashes[2] = {PackNameHash(row->name.c_str()), PackNameHashAlt(row->name.c_str())};
    for (u32 h : hashes) {
      auto it = seen.find(h);
      if (it != seen.end() && it->second != row) {
        *error = row->where + ": '" + row->name + "' and '" + it->second->name + "' (" + it->second->where +
                 ") share a name hash" + (Upper(row->name) == Upper(it->second->name) ? " (the same name)" : "");
        return false;
      }
      seen[h] = row;
    }
  }
  return true;
}

// The order rows are made in: those whose generators read and check their
// sources in moments first (before the art's threads start), then the
// movies, then the art. A fault in the sources is then refused in
// seconds rather than after the art is drawn; the items keep the listed order.
int MakingOrder(const std::string& generator) {
  static const std::set<std::string> kQuick = {"text",  "crlftext", "palette", "rgbto8",
                                               "sound", "picture",  "win",     "paletteset"};
  if (kQuick.count(generator)) return 0;
  return generator == "movie" ? 1 : 2;
}

int RunSample(int argc, char** argv) {
  // The art is drawn in large pictures made and dropped many times on several
  // threads: freed memory stays with the process for the next one, instead of
  // going back to the system (and coming back as fresh zeroed pages).
  mallopt(M_MMAP_THRESHOLD, 256 << 20);
  mallopt(M_TRIM_THRESHOLD, 512 << 20);
  std::string out, dataDir = FVN_SOURCE_DIR "/data";
  for (int i = 1; i < argc; ++i) {
    std::string a = argv[i];
    if (a == "--data" && i + 1 < argc) {
      dataDir = argv[++i];
    } else if (a == "--help" || a == "-h") {
      printf("usage: fvntool sample DIR [--data DATADIR]\n"
             "Writes the sample data set made from DATADIR (default %s) into DIR.\n",
             FVN_SOURCE_DIR "/data");
      return 0;
    } else if (out.empty() && !a.empty() && a[0] != '-') {
      out = a;
    } else {
      return ToolError("usage: fvntool sample DIR [--data DATADIR]");
    }
  }
  if (out.empty()) return ToolError("usage: fvntool sample DIR [--data DATADIR]");

  std::vector<SampleRow> listed;
  std::string error;
  if (!ReadLists(dataDir, &listed, &error)) return ToolError("%s", error.c_str());
  SampleContext context(dataDir);
  std::vector<SampleRow> rows, expanderRows;
  for (const SampleRow& row : listed) {
    if (row.place != "packs") {
      rows.push_back(row);
    } else if (!FindExpander(row.generator)) {
      return ToolError("%s: no expander '%s'", row.where.c_str(), row.generator.c_str());
    } else {
      expanderRows.push_back(row);
    }
  }
  std::set<std::string> files;
  for (const SampleRow& row : rows) {
    if (!CheckRow(row, &error)) return ToolError("%s", error.c_str());
    if (row.place != "pack" && (!files.insert(row.name).second || row.name == kPackPath))
      return ToolError("%s: '%s' is made twice", row.where.c_str(), row.name.c_str());
  }
  std::vector<const SampleRow*> packItems;
  for (const SampleRow& row : rows)
    if (row.place == "pack") packItems.push_back(&row);
  if (!CheckPackHashes(packItems, &error)) return ToolError("%s", error.c_str());
  // The slow rows' arguments are checked before anything is made: a fault in
  // the last movie is refused in moments, not after the others are made.
  context.checkOnly = true;
  for (const SampleRow& row : rows) {
    const GeneratorEntry* g = FindGeneratorEntry(row.generator);
    std::string unused;
    if (g->checks && !g->make(context, row, &unused, &error)) return ToolError("%s: %s", row.where.c_str(), error.c_str());
  }
  context.checkOnly = false;

  // The expanders' pictures are drawn on threads of their own while the
  // other rows are made; they are prepared (which takes a while) once the
  // quick rows are made. Every item is made before anything is written, so
  // a fault in the sources leaves the folder as it was.
  struct Expanding {
    const SampleRow* row;
    std::vector<SampleItem> items;
    SampleWork work;
    std::string error;
    bool ok = true;
  };
  std::vector<Expanding> expanding(expanderRows.size());
  std::vector<size_t> order(rows.size());
  for (size_t i = 0; i < rows.size(); ++i) order[i] = i;
  std::stable_sort(order.begin(), order.end(), [&rows](size_t a, size_t b) {
    return MakingOrder(rows[a].generator) < MakingOrder(rows[b].generator);
  });
  std::atomic<bool> stop{false};
  std::vector<std::thread> workers;
  bool started = false;
  auto startWorkers = [&] {
    started = true;
    for (size_t e = 0; e < expanderRows.size(); ++e) {
      Expanding& x = expanding[e];
      x.row = &expanderRows[e];
      if (!FindExpander(x.row->generator)(context, *x.row, &x.items, &x.work, &error)) {
        error = x.row->where + ": " + error;
        return false;
      }
    }
    for (Expanding& x : expanding)
      if (x.work) workers.emplace_back([&x, &stop] { x.ok = x.work(stop, &x.items, &x.error); });
    return true;
  };
  std::vector<std::string> made(rows.size());
  bool rowsMade = true;
  for (size_t k = 0; k < order.size() && rowsMade; ++k) {
    size_t i = order[k];
    const SampleRow& row = rows[i];
    if (!started && MakingOrder(row.generator) > 0 && !startWorkers()) {
      rowsMade = false;
      break;
    }
    rowsMade = FindGenerator(row.generator)(context, row, &made[i], &error);
    if (!rowsMade) error = row.where + ": " + error;
    if (rowsMade && made[i].size() > 0x7fffffffu) rowsMade = false, error = row.where + ": the item is too large";
  }
  // Every row was a quick one: the pictures' threads start now.
  if (!started && rowsMade) rowsMade = startWorkers();
  if (!rowsMade) stop = true;
  for (std::thread& t : workers) t.join();
  if (!rowsMade) return ToolError("%s", error.c_str());
  for (Expanding& x : expanding) {
    if (!x.ok) return ToolError("%s: %s", x.row->where.c_str(), x.error.c_str());
    for (SampleItem& item : x.items) {
      SampleRow named = *x.row;
      named.place = "pack";
      named.name = item.name;
      named.where = x.row->where + " (" + item.name + ")";
      rows.push_back(named);
      made.push_back(std::move(item.bytes));
    }
  }
  packItems.clear();
  for (const SampleRow& row : rows)
    if (row.place == "pack") packItems.push_back(&row);
  if (!CheckPackHashes(packItems, &error)) return ToolError("%s", error.c_str());
  if (mkdir(out.c_str(), 0755) != 0 && errno != EEXIST) return ToolError("cannot make the folder %s", out.c_str());
  std::vector<DataPackItem> items;
  for (size_t i = 0; i < rows.size(); ++i) {
    const SampleRow& row = rows[i];
    if (row.place == "pack") {
      items.push_back({PackNameHash(row.name.c_str()), made[i].data(), static_cast<u32>(made[i].size())});
    } else if (std::string path = out + "/" + row.name;
               !MakeFoldersAlong(path.c_str(), 0) || !WriteWholeFile(path.c_str(), made[i].data(), made[i].size())) {
      return ToolError("cannot write %s/%s", out.c_str(), row.name.c_str());
    }
  }
  std::string packPath = out + "/" + kPackPath;
  if (!MakeFoldersAlong(packPath.c_str(), 0) || !WriteDataPackFile(packPath.c_str(), items.data(), static_cast<int>(items.size()))) {
    return ToolError("cannot write %s", packPath.c_str());
  }
  printf("%s: %zu pack items, %zu files\n", out.c_str(), packItems.size(), files.size() + 1);
  return 0;
}

}  // namespace

bool SampleContext::ReadSource(const std::string& relative, std::string* bytes, std::string* error) const {
  if (!IsSafeRelativeName(relative.c_str())) {
    *error = "'" + relative + "' is not a path inside the data folder";
    return false;
  }
  std::string path = dataDir_ + "/" + relative;
  size_t size = 0;
  u8* data = ReadWholeFile(path.c_str(), kMaxSourceSize, &size);
  if (!data) {
    *error = "cannot read " + path;
    return false;
  }
  bytes->assign(reinterpret_cast<char*>(data), size);
  free(data);
  return true;
}

bool SampleContext::ReadRowSource(const SampleRow& row, std::string* bytes, std::string* error) const {
  return CheckSampleArgCount(row, 1, 1, "SOURCE", error) && ReadSource(row.args[0], bytes, error);
}

bool ParseSampleNumber(const std::string& text, long min, long max, const char* what, long* out, std::string* error) {
  long v = 0;
  if (!ParseToolNumber(text, min, max, &v)) {
    *error = std::string(what) + " '" + text + "' is not a number from " + std::to_string(min) + " to " +
             std::to_string(max);
    return false;
  }
  *out = v;
  return true;
}

bool CheckSampleArgCount(const SampleRow& row, size_t min, size_t max, const char* usage, std::string* error) {
  if (row.args.size() >= min && row.args.size() <= max) return true;
  *error = std::string("usage: ") + row.generator + " " + usage;
  return false;
}

std::vector<std::string> SplitSampleWords(const std::string& line) {
  std::vector<std::string> words;
  size_t i = 0;
  while (i < line.size()) {
    while (i < line.size() && isspace(static_cast<unsigned char>(line[i]))) ++i;
    if (i >= line.size()) break;
    std::string word;
    if (line[i] == '"') {
      size_t close = line.find('"', i + 1);
      if (close == std::string::npos) close = line.size();
      word = line.substr(i + 1, close - i - 1);
      i = close + 1;
    } else {
      while (i < line.size() && !isspace(static_cast<unsigned char>(line[i]))) word += line[i++];
    }
    words.push_back(word);
  }
  return words;
}

std::vector<SampleLine> SplitSampleLines(const std::string& text) {
  std::vector<SampleLine> lines;
  size_t start = 0;
  for (int number = 1; start < text.size(); ++number) {
    size_t end = text.find('\n', start);
    if (end == std::string::npos) end = text.size();
    std::vector<std::string> words = SplitSampleWords(text.substr(start, end - start));
    start = end + 1;
    if (!words.empty() && words[0][0] != '#') lines.push_back({number, std::move(words)});
  }
  return lines;
}

FVNTOOL_COMMAND(sample, "sample DIR [--data DATADIR]   the sample data set, made from data/, as an install folder",
                RunSample);
