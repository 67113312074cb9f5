// Table generator: reads the constant tables' text sources (data/tables/),
// refuses malformed rows and tables that break their invariants, and writes
// them out as one C++ source the game compiles.
//
//   tablegen SOURCE_DIR OUTPUT.cpp   check, then write
//   tablegen --check SOURCE_DIR      check only
//
// Errors name the file, line and row and exit with status 1.
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdarg>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "world/footprint.h"

namespace {

struct Line {
  std::string file;
  int number;
  std::vector<std::string> words;
  std::string raw;
};

[[noreturn]] void Fail(const Line& line, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char text[512];
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  fprintf(stderr, "%s:%d: %s\n", line.file.c_str(), line.number, text);
  exit(1);
}

[[noreturn]] void FailFile(const std::string& file, const char* format, ...) {
  va_list args;
  va_start(args, format);
  char text[512];
  vsnprintf(text, sizeof text, format, args);
  va_end(args);
  fprintf(stderr, "%s: %s\n", file.c_str(), text);
  exit(1);
}

std::string gDir;

// Lines of a source without comments and blank lines; raw keeps the text
// before any comment (footprint grids are read from it).
std::vector<Line> ReadSource(const char* name) {
  const std::string path = gDir + "/" + name;
  std::ifstream in(path);
  if (!in) FailFile(path, "cannot read");
  std::vector<Line> lines;
  std::string text;
  int number = 0;
  while (std::getline(in, text)) {
    ++number;
    if (!text.empty() && text.back() == '\r') text.pop_back();
    const size_t hash = text.find('#');
    if (hash != std::string::npos) text.resize(hash);
    std::istringstream words(text);
    Line line{name, number, {}, text};
    for (std::string w; words >> w;) line.words.push_back(w);
    if (!line.words.empty()) lines.push_back(line);
  }
  return lines;
}

long Int(const Line& line, size_t i, long lo, long hi) {
  if (i >= line.words.size()) Fail(line, "missing column %zu", i + 1);
  const std::string& w = line.words[i];
  char* end = nullptr;
  errno = 0;
  const long v = strtol(w.c_str(), &end, 10);
  if (w.empty() || *end != '\0' || errno != 0) Fail(line, "column %zu: \"%s\" is not a whole number", i + 1, w.c_str());
  if (v < lo || v > hi) Fail(line, "column %zu: %ld is outside %ld..%ld", i + 1, v, lo, hi);
  return v;
}

double Real(const Line& line, size_t i, double lo, double hi) {
  if (i >= line.words.size()) Fail(line, "missing column %zu", i + 1);
  const std::string& w = line.words[i];
  char* end = nullptr;
  const double v = strtod(w.c_str(), &end);
  if (w.empty() || *end != '\0' || !std::isfinite(v)) Fail(line, "column %zu: \"%s\" is not a number", i + 1, w.c_str());
  if (v < lo || v > hi) Fail(line, "column %zu: %g is outside %g..%g", i + 1, v, lo, hi);
  return v;
}

void Columns(const Line& line, size_t n) {
  if (line.words.size() != n) Fail(line, "expected %zu columns, found %zu", n, line.words.size());
}

void RowNumber(const Line& line, long expected) {
  if (Int(line, 0, 0, 100000) != expected) Fail(line, "row %s out of order (expected %ld)", line.words[0].c_str(), expected);
}

std::string Code(const Line& line, size_t i, size_t maxLength) {
  const std::string& w = line.words.at(i);
  if (w.size() > maxLength) Fail(line, "\"%s\" is longer than %zu characters", w.c_str(), maxLength);
  for (char c : w)
    if (!isalnum(static_cast<unsigned char>(c)) && c != '_' && c != '*' && w != "-")
      Fail(line, "\"%s\" holds a character other than letters, digits and _", w.c_str());
  return w;
}

std::string Float(double v) {
  char text[64];
  snprintf(text, sizeof text, "%.9gf", static_cast<double>(static_cast<float>(v)));
  if (!strpbrk(text, ".e")) {
    text[strlen(text) - 1] = '\0';
    strcat(text, ".0f");
  }
  return text;
}

// ---- cargo types ----------------------------------------------------------

struct CargoFacts {
  long firstYear;
  bool housesDemand;  // town years or a per-house share
};
std::vector<CargoFacts> gCargo;
std::vector<long> gKindFirstYear;

void Cargo(std::ostream& out) {
  const auto lines = ReadSource("cargo_types.txt");
  if (lines.size() != 46) FailFile("cargo_types.txt", "46 rows expected, found %zu", lines.size());
  static const std::map<std::string, int> halving = {{"-", 0}, {"POST", 8}, {"LIQUID", 17}, {"REFRIG", 18}, {"GRAIN", 19}, {"WAREH", 20}};
  std::ostringstream rows, names;
  for (size_t c = 0; c < lines.size(); ++c) {
    const Line& l = lines[c];
    Columns(l, 11);
    RowNumber(l, static_cast<long>(c));
    const long name = Int(l, 1, 0, 65535);
    const long expectedName = c < 32 ? 848 + static_cast<long>(c) : c < 44 ? 3290 + static_cast<long>(c) - 32 : 880 + static_cast<long>(c) - 44;
    if (name != expectedName) Fail(l, "cargo %zu: name text %ld, expected %ld", c, name, expectedName);
    const long group = Int(l, 2, 0, 1);
    const long rate = Int(l, 3, 0, 10000000);
    const long life = Int(l, 4, 1, 100000);
    const double weight = Real(l, 5, 0, 10);
    const long first = Int(l, 6, 1800, 9999);
    const long town = Int(l, 7, 0, 9999), large = Int(l, 8, 0, 9999);
    const double perHouse = Real(l, 9, 0, 10);
    const auto h = halving.find(l.words[10]);
    if (h == halving.end()) Fail(l, "unknown improvement code \"%s\"", l.words[10].c_str());
    gCargo.push_back({first, town > 0 || large > 0 || perHouse > 0});
    rows << "  {" << group << ", " << rate << ", " << life << ", 0, " << Float(weight) << ", " << first << ", 0, " << town << ", " << large
         << ", " << Float(perHouse) << ", " << h->second << "},\n";
    names << name << ", ";
  }
  out << "#include \"sim/cargo_types.h\"\n\n";
  out << "const CargoType kCargoTypesSource[kCargoTypeCount] = {\n" << rows.str() << "};\n";
  out << "CargoType gCargoTypes[kCargoTypeCount] = {\n" << rows.str() << "};\n";
  out << "const u16 gCargoNameTexts[kCargoTypeCount] = {" << names.str() << "};\n\n";
}

// ---- station improvement types ---------------------------------------------

void Improvements(std::ostream& out) {
  const auto lines = ReadSource("station_improvements.txt");
  if (lines.size() != 30) FailFile("station_improvements.txt", "30 rows expected, found %zu", lines.size());
  std::map<std::string, int> bits;
  for (size_t n = 0; n < lines.size(); ++n) {
    Columns(lines[n], 7);
    RowNumber(lines[n], static_cast<long>(n));
    const std::string code = Code(lines[n], 1, 6);
    if (code != "-" && !bits.emplace(code, static_cast<int>(n)).second) Fail(lines[n], "code %s twice", code.c_str());
  }
  std::ostringstream rows;
  for (const Line& l : lines) {
    const std::string code = l.words[1] == "-" ? "      " : l.words[1];
    const long price = Int(l, 2, 0, 10000000), first = Int(l, 3, 1800, 9999), last = Int(l, 4, 1800, 9999);
    const long enabled = Int(l, 5, 0, 1);
    if (last < first) Fail(l, "last year before the first");
    unsigned long excluded = 0;
    if (l.words[6] != "-") {
      std::stringstream list(l.words[6]);
      std::string name;
      while (std::getline(list, name, ',')) {
        const auto bit = bits.find(name);
        if (bit == bits.end()) Fail(l, "unknown improvement code \"%s\"", name.c_str());
        excluded |= 1ul << bit->second;
      }
    }
    rows << "  {\"" << code << "\", " << price << ", " << first << ", " << last << ", " << enabled << ", "
         << static_cast<long>(excluded) << "},\n";
  }
  out << "#include \"sim/station_improvements.h\"\n\n";
  out << "const StationImprovementType gStationImprovementTypes[kStationImprovementTypeCount] = {\n" << rows.str()
      << "};\n\n";
}

// ---- engine models and car types -----------------------------------------

struct Model {
  bool hasEngine = false;
};

void RollingStock(std::ostream& out) {
  const auto models = ReadSource("engine_models.txt");
  if (models.size() != 66) FailFile("engine_models.txt", "66 rows expected, found %zu", models.size());
  static const std::map<std::string, int> kinds = {{"steam", 0}, {"diesel", 1}, {"electric", 2}};
  std::ostringstream rows, names;
  std::vector<int> firstYear(66);
  for (size_t m = 0; m < models.size(); ++m) {
    const Line& l = models[m];
    Columns(l, 18);
    RowNumber(l, static_cast<long>(m));
    names << Int(l, 1, 0, 65535) << ", ";
    const long enabled = Int(l, 2, 0, 1);
    const std::string& years = l.words[3];
    int y0 = 0, y1 = 0;
    char tail = 0;
    if (sscanf(years.c_str(), "%d-%d%c", &y0, &y1, &tail) != 2 || y0 < 1800 || y1 > 9999 || y0 > y1)
      Fail(l, "model %zu: years \"%s\" are not FIRST-LAST within 1800..9999", m, years.c_str());
    firstYear[m] = y0;
    const auto kind = kinds.find(l.words[12]);
    if (kind == kinds.end()) Fail(l, "model %zu: unknown power kind \"%s\"", m, l.words[12].c_str());
    const std::string& presets = l.words[17];
    if (presets.size() != 3 || presets.find_first_not_of("01") != std::string::npos)
      Fail(l, "model %zu: presets \"%s\" must be three digits 0 or 1", m, presets.c_str());
    if (!enabled && presets != "000") Fail(l, "model %zu: a disabled model is in no preset", m);
    rows << "  {" << enabled << ", " << y0 << ", " << y1 << ", {" << presets[0] << ", " << presets[1] << ", " << presets[2] << "}, "
         << Int(l, 4, 1, 9) << ", " << Int(l, 5, 1, 100000000) << ", " << Int(l, 6, 0, 100000000) << ", " << Int(l, 7, 1, 1000) << ", "
         << Int(l, 8, 1, 1000) << ", " << Int(l, 9, 1, 1000) << ", " << Int(l, 10, 0, 10000) << ", " << Int(l, 11, 0, 100000) << ", "
         << kind->second << ", " << Int(l, 13, 0, 124) << ", " << Int(l, 14, 0, 124) << ", 0, 0, 0, 0, " << Int(l, 15, 0, 8) << ", "
         << Int(l, 16, 1, 100000) << "},\n";
  }
  out << "#include \"sim/rolling_stock.h\"\n\n";
  out << "const EngineModel kEngineModelsSource[kEngineModelCount] = {\n" << rows.str() << "};\n";
  out << "EngineModel gEngineModels[kEngineModelCount] = {\n" << rows.str() << "};\n";
  out << "const u16 gEngineNameTexts[kEngineModelCount] = {" << names.str() << "};\n\n";

  const auto cars = ReadSource("car_types.txt");
  if (cars.size() != 175) FailFile("car_types.txt", "175 rows expected, found %zu", cars.size());
  std::vector<int> engineRows(66, 0), tenderOf(175, -1);
  std::set<std::string> codes;
  std::ostringstream carRows;
  for (size_t r = 0; r < cars.size(); ++r) {
    const Line& l = cars[r];
    Columns(l, 15);
    RowNumber(l, static_cast<long>(r));
    const std::string code = Code(l, 1, 5);
    codes.insert(code);
    const std::string& cls = l.words[2];
    int carClass;
    long model = 255, cargo = 127;
    if (cls == "engine" || cls == "tender") {
      carClass = cls == "engine" ? 0 : 1;
      model = Int(l, 3, 0, 65);
      if (carClass == 0) ++engineRows[model];
      else tenderOf[r] = static_cast<int>(model);
      if (l.words[7] != "-" || l.words[8] != "-") Fail(l, "car type %zu: an %s takes its years from its model (write -)", r, cls.c_str());
      if (carClass == 1 && Int(l, 9, 0, 65535) != 65535) Fail(l, "car type %zu: a tender has no picture (65535)", r);
    } else if (cls == "car") {
      carClass = 2;
      cargo = Int(l, 3, 0, 45);
      if (Int(l, 12, 0, 1) != 0) Fail(l, "car type %zu: a cargo car makes no steam smoke", r);
    } else {
      Fail(l, "car type %zu: class \"%s\" is not engine, tender or car", r, cls.c_str());
    }
    const long first = carClass == 2 ? Int(l, 7, 1800, 9999) : 0;
    const long last = carClass == 2 ? Int(l, 8, 1800, 9999) : 0;
    if (first > last) Fail(l, "car type %zu: first year after last year", r);
    carRows << "  {\"" << code << "\", " << Int(l, 4, 1, 1000) << ", {}, " << Int(l, 5, 0, 1000) << ", " << Int(l, 6, 0, 1000) << ", " << first
            << ", " << last << ", 0, " << Int(l, 10, -128, 127) << ", " << Int(l, 9, 0, 65535) << ", " << Int(l, 11, 0, 1) << ", "
            << Int(l, 12, 0, 1) << ", " << Int(l, 13, -128, 127) << ", " << Int(l, 14, 0, 255) << ", " << carClass << ", " << model << ", "
            << cargo << ", " << static_cast<long>(3.6 * 65536) << ", " << 3 * 65536 << "},\n";
  }
  for (int m = 0; m < 66; ++m)
    if (engineRows[m] != 1) FailFile("car_types.txt", "engine model %d has %d engine car types (one expected)", m, engineRows[m]);
  // Five car rows reuse another row's images; every other code is its own.
  if (codes.size() != 170) FailFile("car_types.txt", "170 distinct image codes expected, found %zu", codes.size());
  out << "const CarType kCarTypesSource[kCarTypeCount] = {\n" << carRows.str() << "};\n";
  out << "CarType gCarTypes[kCarTypeCount] = {\n" << carRows.str() << "};\n\n";
}

// ---- building kinds -------------------------------------------------------

std::vector<std::string> gKindCodes;

void Kinds(std::ostream& out) {
  const auto lines = ReadSource("building_kinds.txt");
  if (lines.size() != 53) FailFile("building_kinds.txt", "53 rows expected, found %zu", lines.size());
  std::ostringstream rows, codes;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    Columns(l, 13);
    RowNumber(l, static_cast<long>(k));
    gKindCodes.push_back(Code(l, 1, 5));
    const long coverMin = Int(l, 8, 0, 2), coverMax = Int(l, 9, 0, 2), slopeMin = Int(l, 10, 0, 2), slopeMax = Int(l, 11, 0, 2);
    if (coverMin > coverMax || slopeMin > slopeMax) Fail(l, "kind %zu: a minimum above its maximum", k);
    const std::string& classes = l.words[12];
    if (classes.size() != 19 || classes.find_first_not_of("01") != std::string::npos)
      Fail(l, "kind %zu: terrain classes must be 19 digits 0 or 1", k);
    gKindFirstYear.push_back(Int(l, 7, 1800, 9999));
    rows << "  {" << Int(l, 2, 0, 124) << ", " << Int(l, 3, 0, 1) << ", " << Int(l, 4, 0, 10000) << ", " << Int(l, 5, 0, 10000) << ", "
         << Int(l, 6, 0, 100) << ", " << Int(l, 7, 1800, 9999) << ", " << coverMin << ", " << coverMax << ", " << slopeMin << ", " << slopeMax
         << ", {";
    for (char c : classes) rows << c << ", ";
    rows << "}},\n";
    codes << "\"" << (l.words[1] == "-" ? "" : l.words[1]) << "\", ";
  }
  out << "#include \"world/world_tables.h\"\n\n";
  out << "const BuildingKind gBuildingKinds[kBuildingKindCount] = {\n" << rows.str() << "};\n";
  out << "const char* const gBuildingKindCodes[kBuildingKindCount] = {" << codes.str() << "};\n\n";
}

// ---- building types -------------------------------------------------------

u16 CellFlags(char c) {
  switch (c) {
    case '.': return 0;
    case 'B': return FOOT_BUILDING;
    case 'P': return FOOT_PIER;
    case 'r': return FOOT_FREE_A;
    case 'R': return FOOT_FREE_B;
    case 'x': return FOOT_FREE_A | FOOT_FREE_B;
    case 'E': return FOOT_ENTRANCE;
    case 'H': return FOOT_HALL | FOOT_BUILDING;
    case 'F': return FOOT_FIELD;
    case 'f': return FOOT_FIELD_BORDER;
    case 'W': return FOOT_WATER;
    case 'D': return FOOT_ROAD;
    default: return 0xffff;
  }
}

struct TypeRow {
  Line head;
  std::string code;
  long number, kind, size, orient, cost, label, icon, port;
  u16 grid[10][10];
};

const int kDirDx[8] = {0, -1, -1, -1, 0, 1, 1, 1};  // footprint steps of the map directions
const int kDirDy[8] = {1, 1, 0, -1, -1, -1, 0, 1};

// The first cell holding the flag (-1, -1 when none) and how many hold it.
bool Find(const TypeRow& t, u16 flag, int* x, int* y, int* count) {
  *x = *y = -1;
  *count = 0;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx)
      if (FootprintCell(t.grid, dx, dy) & flag) {
        if (*count == 0) *x = dx, *y = dy;
        ++*count;
      }
  return *count > 0;
}

u16 CellAt(const TypeRow& t, int dx, int dy) {
  if (dx < 0 || dy < 0 || dx > 9 || dy > 9) return 0;
  return FootprintCell(t.grid, dx, dy);
}

void CheckStation(const TypeRow& t, const std::vector<TypeRow>& all, size_t row) {
  const Line& l = t.head;
  int ex, ey, en, hx, hy, hn;
  Find(t, FOOT_ENTRANCE, &ex, &ey, &en);
  Find(t, FOOT_HALL, &hx, &hy, &hn);
  if (en != 1) Fail(l, "station type %zu: %d entrance cells (one expected)", row, en);
  if (hn != 1) Fail(l, "station type %zu: %d hall cells (one expected)", row, hn);
  if ((CellAt(t, hx, hy) & FOOT_BUILDING) == 0) Fail(l, "station type %zu: the hall is not a building cell", row);
  const FootprintShape s = DeriveFootprintShape(t.grid);
  if (s.mainColumn != hx || s.mainRow != hy)
    Fail(l, "station type %zu: the main cell (%d, %d) is not the hall (%d, %d)", row, s.mainColumn, s.mainRow, hx, hy);
  const int o = static_cast<int>(t.orient);
  for (int d : {(o + 2) & 7, (o + 6) & 7})
    if (CellAt(t, ex + kDirDx[d], ey + kDirDy[d]) & 0x3c3)
      Fail(l, "station type %zu: the track stub cell beyond the entrance (direction %d) is part of the building", row, d);
  // Building cells of one line of four, along x or y by orientation.
  int cells = 0, xs = 10, xe = -1, ys = 10, ye = -1;
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx)
      if (FootprintCell(t.grid, dx, dy) & ~(FOOT_ENTRANCE)) {
        ++cells;
        xs = std::min(xs, dx), xe = std::max(xe, dx), ys = std::min(ys, dy), ye = std::max(ye, dy);
      }
  const bool alongX = o == 0 || o == 1 || o == 4 || o == 5;
  if (cells != 4 || (alongX ? (xe - xs != 3 || ye != ys) : (ye - ys != 3 || xe != xs)))
    Fail(l, "station type %zu: the station cells are not a line of four along %s", row, alongX ? "x" : "y");
  if (t.size > 0) {
    const TypeRow& base = all[static_cast<size_t>(o)];
    int bx, by, bn, bhx, bhy, bhn;
    Find(base, FOOT_ENTRANCE, &bx, &by, &bn);
    Find(base, FOOT_HALL, &bhx, &bhy, &bhn);
    if (bx != ex || by != ey || bhx != hx || bhy != hy) Fail(l, "station type %zu: entrance or hall differ from type %d", row, o);
    // An upgrade changes the type in place: every building cell of this size
    // is, in each smaller size, a building cell or a cell kept free for it.
    for (long smaller = 0; smaller < t.size; ++smaller) {
      const TypeRow& s = all[static_cast<size_t>(smaller * 8 + o)];
      for (int dy = 0; dy < 10; ++dy)
        for (int dx = 0; dx < 10; ++dx)
          if ((FootprintCell(t.grid, dx, dy) & FOOT_BUILDING) &&
              !(FootprintCell(s.grid, dx, dy) & (FOOT_BUILDING | FOOT_FREE_A | FOOT_FREE_B)))
            Fail(l, "station type %zu: building cell (%d, %d) is neither built nor kept free in type %ld", row, dx, dy,
                 smaller * 8 + o);
    }
  }
}

void CheckField(const TypeRow& t, size_t row) {
  int x, y, n;
  if (!Find(t, FOOT_FIELD, &x, &y, &n)) Fail(t.head, "type %zu (%s): a farm without field cells", row, t.code.c_str());
  for (int dy = 0; dy < 10; ++dy)
    for (int dx = 0; dx < 10; ++dx) {
      if (!(FootprintCell(t.grid, dx, dy) & FOOT_FIELD)) continue;
      for (int d = 0; d < 8; ++d)
        if (!(CellAt(t, dx + kDirDx[d], dy + kDirDy[d]) & (FOOT_FIELD | FOOT_FIELD_BORDER)))
          Fail(t.head, "type %zu (%s): field cell (%d, %d) is not ringed by field border", row, t.code.c_str(), dx, dy);
    }
}

std::vector<TypeRow> gTypes;

void BuildingTypes(std::ostream& out) {
  const std::string name = "building_types.txt";
  const auto lines = ReadSource(name.c_str());
  std::vector<TypeRow>& types = gTypes;
  for (size_t i = 0; i < lines.size();) {
    const Line& head = lines[i];
    if (head.words[0] != "type") Fail(head, "expected a \"type\" line");
    Columns(head, 11);
    TypeRow t{};
    t.head = head;
    Line shifted = head;
    shifted.words.erase(shifted.words.begin());
    RowNumber(shifted, static_cast<long>(types.size()));
    t.code = Code(shifted, 1, 5);
    t.number = Int(shifted, 2, 0, 255);
    t.kind = Int(shifted, 3, 0, 48);
    t.size = Int(shifted, 4, 0, 255);
    t.orient = Int(shifted, 5, 0, 255);
    t.cost = Int(shifted, 6, 1, 2000000000);
    t.label = Int(shifted, 7, 0, 255);
    t.icon = Int(shifted, 8, 0, 255);
    t.port = Int(shifted, 9, 0, 4);
    for (int gy = 0; gy < 10; ++gy) {
      if (i + 1 + gy >= lines.size()) Fail(head, "type %zu: footprint cut short", types.size());
      const Line& g = lines[i + 1 + gy];
      if (g.words.size() != 1 || g.words[0].size() != 10) Fail(g, "type %zu: a footprint line is ten cell characters", types.size());
      for (int gx = 0; gx < 10; ++gx) {
        const u16 f = CellFlags(g.words[0][gx]);
        if (f == 0xffff) Fail(g, "type %zu: unknown cell character '%c'", types.size(), g.words[0][gx]);
        t.grid[gy][gx] = f;
      }
    }
    i += 11;
    types.push_back(t);
  }
  if (types.size() != 122) FailFile(name, "122 building types expected, found %zu", types.size());
  std::ostringstream rows;
  for (size_t r = 0; r < types.size(); ++r) {
    const TypeRow& t = types[r];
    const Line& l = t.head;
    if (gKindCodes.size() == 53) {
      const std::string& kc = gKindCodes[static_cast<size_t>(t.kind)];
      const bool prefix = kc.find('*') != std::string::npos;
      const std::string stem = kc.substr(0, kc.find('*'));
      if (prefix ? t.code.compare(0, stem.size(), stem) != 0 : (t.code != kc && !(t.kind == 48 && t.code == "airps")))
        Fail(l, "type %zu: code %s does not belong to kind %ld (%s)", r, t.code.c_str(), t.kind, kc.c_str());
    }
    int x, y, n;
    if (!Find(t, FOOT_BUILDING | FOOT_PIER, &x, &y, &n)) Fail(l, "type %zu (%s): no building or pier cell", r, t.code.c_str());
    const bool station = t.kind == 0;
    if (station != (t.size != 255) || station != (t.orient != 255) || (station && (t.size > 2 || t.orient > 7)))
      Fail(l, "type %zu: size class and orientation are 0..2 and 0..7 for stations, 255 otherwise", r);
    if (station && static_cast<long>(r) != t.size * 8 + t.orient) Fail(l, "station type %zu: row is not size class x 8 + orientation", r);
    if (station) CheckStation(t, types, r);
    if (!station && Find(t, FOOT_ENTRANCE | FOOT_HALL | FOOT_FREE_A | FOOT_FREE_B, &x, &y, &n))
      Fail(l, "type %zu (%s): station cells in a building that is no station", r, t.code.c_str());
    if ((t.kind == 28) != (t.port != 0)) Fail(l, "type %zu: port orientation 1..4 on port rows only", r);
    if (t.kind == 28) {
      int px, py, pn, wx, wy, wn, bx, by, bn;
      Find(t, FOOT_PIER, &px, &py, &pn);
      Find(t, FOOT_WATER, &wx, &wy, &wn);
      Find(t, FOOT_BUILDING, &bx, &by, &bn);
      if (pn == 0 || wn == 0 || bn != 1) Fail(l, "port type %zu: one land cell, pier cells and water cells expected", r);
      if (r != 83 + static_cast<size_t>(t.port)) Fail(l, "port type %zu: orientation %ld out of order", r, t.port);
    }
    if (t.kind == 10 || t.kind == 11 || t.kind == 16 || t.kind == 29 || t.kind == 30 || t.kind == 33) CheckField(t, r);
    if ((t.kind == 39 || t.kind == 40 || t.kind == 41) && !Find(t, FOOT_ROAD, &x, &y, &n))
      Fail(l, "type %zu (%s): a city building without a road cell", r, t.code.c_str());
    if (t.kind == 47 || t.kind == 48) {
      Find(t, FOOT_BUILDING, &x, &y, &n);
      const FootprintShape shape = DeriveFootprintShape(t.grid);
      if (n != 80 || shape.width != 8 || shape.depth != 10) Fail(l, "type %zu (%s): an airport is an 8 x 10 block of building cells", r, t.code.c_str());
    }
    const FootprintShape s = DeriveFootprintShape(t.grid);
    rows << "  {\"" << t.code << "\", " << t.icon << ", " << t.cost << ", " << t.label << ", " << t.number << ", " << t.kind << ", " << t.size
         << ", " << t.orient << ", " << int(s.width) << ", " << int(s.depth) << ", " << int(s.mainColumn) << ", " << int(s.mainRow) << ", {";
    for (int gy = 0; gy < 10; ++gy) {
      rows << "{";
      for (int gx = 0; gx < 10; ++gx) rows << "0x" << std::hex << t.grid[gy][gx] << std::dec << ",";
      rows << "},";
    }
    rows << "}, " << t.port << ", {}, {}, 0, {}},\n";
  }
  out << "const BuildingType kBuildingTypesSource[kBuildingTypeCount] = {\n" << rows.str() << "};\n";
  out << "BuildingType gBuildingTypes[kBuildingTypeCount] = {\n" << rows.str() << "};\n\n";
}

void Animation(std::ostream& out) {
  const auto lines = ReadSource("building_animation.txt");
  if (lines.size() != 33) FailFile("building_animation.txt", "33 rows expected, found %zu", lines.size());
  std::map<long, int> perType;
  std::ostringstream rows;
  for (size_t r = 0; r < lines.size(); ++r) {
    const Line& l = lines[r];
    Columns(l, 12);
    RowNumber(l, static_cast<long>(r));
    const long type = Int(l, 1, 0, 255);
    if (type != 255 && type >= 122) Fail(l, "animation row %zu: building type %ld does not exist", r, type);
    if (type != 255 && ++perType[type] > 4) Fail(l, "animation row %zu: building type %ld has more than 4 animation rows", r, type);
    rows << "  {" << type << ", " << Int(l, 2, 0, 255) << ", " << Int(l, 3, 0, 8) << ", {";
    for (int k = 0; k < 4; ++k) rows << Int(l, 4 + 2 * static_cast<size_t>(k), -999, 999) << ", ";
    rows << "}, {";
    for (int k = 0; k < 4; ++k) rows << Int(l, 5 + 2 * static_cast<size_t>(k), -999, 999) << ", ";
    rows << "}},\n";
  }
  out << "const BuildingAnimRow gBuildingAnimRows[kBuildingAnimRowCount] = {\n" << rows.str() << "};\n\n";
}

// The two-part pictures of the port types, one row per port orientation 1..4:
// per view rotation two parts, each an entry of the type's bank (which holds
// a pair for each of the four orientations) and an offset.
void PortLayouts(std::ostream& out) {
  const auto lines = ReadSource("port_layouts.txt");
  if (lines.size() != 4) FailFile("port_layouts.txt", "4 rows expected, found %zu", lines.size());
  std::ostringstream rows;
  for (size_t r = 0; r < lines.size(); ++r) {
    const Line& l = lines[r];
    Columns(l, 25);
    RowNumber(l, static_cast<long>(r + 1));
    rows << "  {{";
    for (size_t rotation = 0; rotation < 4; ++rotation) {
      rows << "{";
      for (size_t part = 0; part < 2; ++part) {
        const size_t at = 1 + rotation * 6 + part * 3;
        rows << "{" << Int(l, at, 0, 7) << ", " << Int(l, at + 1, -512, 512) << ", " << Int(l, at + 2, -512, 512) << "},";
      }
      rows << "},";
    }
    rows << "}},\n";
  }
  out << "const PortLayoutRow gPortLayouts[kPortLayoutCount] = {\n" << rows.str() << "};\n\n";
}

// ---- terrain and vegetation ----------------------------------------------

void Terrain(std::ostream& out) {
  const auto lines = ReadSource("terrain_classes.txt");
  long pairs[19][19] = {};
  std::ostringstream rows;
  size_t classes = 0;
  std::vector<Line> classLines;
  for (const Line& l : lines) {
    if (l.words[0] == "pair") {
      Columns(l, 4);
      const long a = Int(l, 1, 0, 18), b = Int(l, 2, 0, 18);
      if (a >= b) Fail(l, "a pair names the lower class first");
      if (pairs[a][b]) Fail(l, "pair %ld-%ld given twice", a, b);
      pairs[a][b] = Int(l, 3, 1, 12);
    } else {
      Columns(l, 6);
      RowNumber(l, static_cast<long>(classes++));
      classLines.push_back(l);
    }
  }
  if (classes != 19) FailFile("terrain_classes.txt", "19 classes expected, found %zu", classes);
  for (size_t c = 0; c < 19; ++c) {
    const Line& l = classLines[c];
    // Tile numbers are derived; row c holds the pair counts of (c, e > c).
    rows << "  {" << Float(Real(l, 1, 0.1, 10)) << ", 0, 0, 0, 0, 0, {}, " << Int(l, 2, 1, 32) << ", " << Int(l, 3, 0, 32) << ", "
         << Int(l, 4, 0, 32) << ", " << Int(l, 5, 0, 32) << ", {";
    for (size_t e = 0; e < 19; ++e) rows << (e > c ? pairs[c][e] : 0) << ", ";
    rows << "}},\n";
  }
  out << "const TerrainClass kTerrainClassesSource[kTerrainClassCount] = {\n" << rows.str() << "};\n\n";
}

void Vegetation(std::ostream& out) {
  const auto lines = ReadSource("vegetation.txt");
  std::ostringstream rows, stems;
  size_t classes = 0;
  std::string thresholds;
  std::vector<std::string> stem(14, "");
  for (const Line& l : lines) {
    if (l.words[0] == "thresholds") {
      Columns(l, 15);
      for (size_t k = 0; k < 14; ++k) thresholds += std::to_string(Int(l, k + 1, 0, 100)) + ", ";
    } else if (l.words[0] == "stem") {
      Columns(l, 3);
      stem[static_cast<size_t>(Int(l, 1, 1, 13))] = Code(l, 2, 7);
    } else {
      RowNumber(l, static_cast<long>(classes++));
      int weight[32] = {};
      for (size_t i = 2; i < l.words.size(); ++i) {
        int a, b, w;
        char tail;
        const char* run = l.words[i].c_str();
        if (sscanf(run, "%d-%d:%d%c", &a, &b, &w, &tail) != 3) {
          if (sscanf(run, "%d:%d%c", &a, &w, &tail) != 2) Fail(l, "\"%s\" is not a run FIRST-LAST:WEIGHT", run);
          b = a;
        }
        if (a < 0 || b > 31 || a > b || w < -128 || w > 127) Fail(l, "run \"%s\" outside variants 0..31 or weights -128..127", run);
        for (int v = a; v <= b; ++v) weight[v] = w;
      }
      int sum = 0;
      for (int w : weight) sum += w;
      if (sum <= 0) Fail(l, "class %zu: the weights must sum above 0", classes - 1);
      rows << "  {" << Int(l, 1, 0, 100) << ", 0.0f, {";
      for (int w : weight) rows << w << ", ";
      rows << "}},\n";
    }
  }
  if (classes != 19) FailFile("vegetation.txt", "19 classes expected, found %zu", classes);
  if (thresholds.empty()) FailFile("vegetation.txt", "no thresholds line");
  for (size_t k = 1; k < 14; ++k)
    if (stem[k].empty()) FailFile("vegetation.txt", "cover kind %zu has no stem", k);
  for (const auto& s : stem) stems << "\"" << s << "\", ";
  out << "const VegetationRow kVegetationSource[kTerrainClassCount] = {\n" << rows.str() << "};\n";
  out << "VegetationRow gVegetationTable[kTerrainClassCount] = {\n" << rows.str() << "};\n";
  out << "const u8 gCoverDrawThresholds[kCoverKindCount] = {" << thresholds << "};\n";
  out << "const char* const gCoverStems[kCoverKindCount] = {" << stems.str() << "};\n\n";
}

void Points(std::ostream& out) {
  const auto lines = ReadSource("scatter_points.txt");
  std::ostringstream scatter, town;
  size_t ns = 0, nt = 0;
  for (const Line& l : lines) {
    if (l.words[0] == "town") {
      Columns(l, 4);
      Line s = l;
      s.words.erase(s.words.begin());
      RowNumber(s, static_cast<long>(nt++));
      town << "{" << Int(s, 1, 0, 63) << ", " << Int(s, 2, 0, 63) << "}, ";
    } else {
      Columns(l, 3);
      RowNumber(l, static_cast<long>(ns++));
      scatter << "{" << Float(Int(l, 1, 0, 63)) << ", " << Float(Int(l, 2, 0, 63)) << "}, ";
    }
  }
  if (ns != 16 || nt != 24) FailFile("scatter_points.txt", "16 scatter and 24 town points expected, found %zu and %zu", ns, nt);
  out << "const ScatterPoint kScatterPointsSource[kScatterPointCount] = {" << scatter.str() << "};\n";
  out << "ScatterPoint gScatterPoints[4][kScatterPointCount] = {{" << scatter.str() << "}};\n";
  out << "const CellPoint kTownGroundPointsSource[kTownGroundPointCount] = {" << town.str() << "};\n";
  out << "CellPoint gTownGroundPoints[4][kTownGroundPointCount] = {{" << town.str() << "}};\n\n";
}

void Banks(std::ostream& out) {
  const auto lines = ReadSource("shared_banks.txt");
  if (lines.size() != 64) FailFile("shared_banks.txt", "64 rows expected, found %zu", lines.size());
  std::ostringstream names;
  std::set<std::string> seen;
  for (size_t i = 0; i < lines.size(); ++i) {
    const Line& l = lines[i];
    Columns(l, 2);
    RowNumber(l, static_cast<long>(i));
    const std::string name = Code(l, 1, 8);
    names << (name == "-" ? std::string("nullptr") : "\"" + name + "\"") << ", ";
  }
  out << "const char* const gSharedBankNames[kSharedBankCount] = {" << names.str() << "};\n";
}

// ---- production recipes ---------------------------------------------------

struct RecipeInput {
  long cargo = 127, need = 0;
  double timed = 0, amount = 0;
};
struct Recipe {
  bool used = false;
  Line line;
  long first = 0, last = 0, mode = 0, product = 127;
  double rate = 0;
  RecipeInput in[2];
};

long Cargo(const Line& l, size_t i) { return l.words.at(i) == "-" ? 127 : Int(l, i, 0, 43); }

void Recipes(std::ostream& out) {
  const auto lines = ReadSource("recipes.txt");
  static Recipe table[2][53][4];
  for (const Line& l : lines) {
    Columns(l, 15);
    const long set = Int(l, 0, 0, 1), kind = Int(l, 1, 0, 52), row = Int(l, 2, 0, 3);
    Recipe& r = table[set][kind][row];
    if (r.used) Fail(l, "set %ld kind %ld row %ld given twice", set, kind, row);
    r.used = true;
    r.line = l;
    int y0 = 0, y1 = 0;
    char tail = 0;
    if (sscanf(l.words[3].c_str(), "%d-%d%c", &y0, &y1, &tail) != 2 || y0 < 1800 || y1 > 9999 || y0 > y1)
      Fail(l, "set %ld kind %ld row %ld: years \"%s\" are not FIRST-LAST within 1800..9999", set, kind, row, l.words[3].c_str());
    r.first = y0, r.last = y1;
    if (l.words[4] != "timed" && l.words[4] != "conv") Fail(l, "mode \"%s\" is not timed or conv", l.words[4].c_str());
    r.mode = l.words[4] == "timed" ? 1 : 0;
    r.product = Cargo(l, 5);
    r.rate = Real(l, 6, 0, 100);
    for (int i = 0; i < 2; ++i) {
      const size_t at = 7 + 4 * static_cast<size_t>(i);
      RecipeInput& in = r.in[i];
      in.cargo = Cargo(l, at);
      in.need = Int(l, at + 1, 0, 10);
      in.timed = Real(l, at + 2, 0, 10);
      in.amount = Real(l, at + 3, 0, 10);
      if (in.cargo == 127 && (in.need || in.timed != 0 || in.amount != 0)) Fail(l, "input %d names no cargo but has values", i + 1);
    }
    // The row's invariants.
    if (r.product != 127 && r.rate <= 0.1) Fail(l, "set %ld kind %ld row %ld: a product needs a rate above 0.1", set, kind, row);
    if (r.mode == 1 && r.product == 127) Fail(l, "set %ld kind %ld row %ld: a timed row makes something", set, kind, row);
    if (r.mode == 1 && r.rate > 7) Fail(l, "set %ld kind %ld row %ld: timed rates are at most 7 loads a year", set, kind, row);
    if (r.mode == 0 && r.in[0].need < 1 && r.in[1].need < 1)
      Fail(l, "set %ld kind %ld row %ld: a conversion row needs at least 1 of one input", set, kind, row);
    if (r.product != 127 && r.first < gCargo[static_cast<size_t>(r.product)].firstYear)
      Fail(l, "set %ld kind %ld row %ld: starts before its product cargo %ld exists", set, kind, row, r.product);
    for (const RecipeInput& in : r.in)
      if (in.cargo != 127 && in.timed >= 0.01 && r.first < gCargo[static_cast<size_t>(in.cargo)].firstYear)
        Fail(l, "set %ld kind %ld row %ld: starts before its input cargo %ld exists", set, kind, row, in.cargo);
    if (set == 1) {
      for (long c : {r.product, r.in[0].cargo, r.in[1].cargo})
        if (c != 127 && (c < 36 || c > 41)) Fail(l, "set 1 kind %ld row %ld: cargo %ld is not one of 36..41", kind, row, c);
    }
  }
  for (int set = 0; set < 2; ++set) {
    std::set<long> made, taken;
    for (int kind = 0; kind < 53; ++kind) {
      // The main product (the first row's that makes something) is made every
      // year from when both the kind and the product exist.
      long main = 127;
      for (const Recipe& r : table[set][kind])
        if (r.used && r.product != 127 && main == 127) main = r.product;
      for (const Recipe& r : table[set][kind]) {
        if (!r.used) continue;
        if (r.product != 127) made.insert(r.product);
        for (const RecipeInput& in : r.in)
          if (in.cargo != 127) taken.insert(in.cargo);
      }
      if (main == 127) continue;
      const long from = std::max(gKindFirstYear[static_cast<size_t>(kind)], gCargo[static_cast<size_t>(main)].firstYear);
      for (long year = from; year <= 9999; ++year) {
        bool covered = false;
        for (const Recipe& r : table[set][kind]) covered |= r.used && r.product == main && r.first <= year && year <= r.last;
        if (!covered)
          FailFile("recipes.txt", "set %d kind %d: no row makes its main product %ld in %ld", set, kind, main, year);
      }
    }
    for (long c : taken)
      if (!made.count(c)) FailFile("recipes.txt", "set %d: cargo %ld is taken but nothing makes it", set, c);
    for (long c : made)
      if (!taken.count(c) && !(set == 0 && gCargo[static_cast<size_t>(c)].housesDemand))
        FailFile("recipes.txt", "set %d: cargo %ld is made but nothing takes it", set, c);
  }
  // Rows the scenario settings rewrite must be timed rows.
  for (int row : {0, 2, 3})
    if (!table[0][18][row].used || table[0][18][row].mode != 1)
      FailFile("recipes.txt", "set 0 kind 18 row %d must be a timed row (its rate is the scenario's)", row);
  std::ostringstream rows;
  for (int set = 0; set < 2; ++set) {
    rows << "  {\n";
    for (int kind = 0; kind < 53; ++kind) {
      rows << "    {{";
      for (const Recipe& r : table[set][kind]) {
        rows << "{" << r.first << ", " << r.last << ", " << r.mode << ", " << r.product << ", " << Float(r.rate);
        for (const RecipeInput& in : r.in)
          rows << ", " << in.cargo << ", " << in.need << ", " << Float(in.timed) << ", 127, " << Float(in.amount);
        rows << "}, ";
      }
      rows << "}, {127, 127, 127, 127, 127, 127, 127, 127}, {}},\n";
    }
    rows << "  },\n";
  }
  out << "\n#include \"world/production_recipes.h\"\n\n";
  out << "const KindRecipe kProductionRecipesSource[kRecipeSetCount][kRecipeKindCount] = {\n" << rows.str() << "};\n";
  out << "KindRecipe gProductionRecipes[kRecipeSetCount][kRecipeKindCount] = {\n" << rows.str() << "};\n";
}

}  // namespace

// ---- personalities --------------------------------------------------------

// Row portrait category competition margin short loyalty cash expansion
// industry. The traits keep every factor the computer players and the
// new-game timer compute from them positive: 25..175 each (so competition
// stays below 200, expansion and industry below 300); row 0 is the plain
// player, all 100.
void Personalities(std::ostream& out) {
  const auto lines = ReadSource("personalities.txt");
  if (lines.size() != 41) FailFile("personalities.txt", "41 rows expected, found %zu", lines.size());
  out << "#include \"sim/personalities.h\"\n\n";
  out << "PersonalityProfile gPersonalities[PERSONALITY_COUNT] = {\n";
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    Columns(l, 10);
    RowNumber(l, static_cast<long>(k));
    const long portrait = Int(l, 1, 0, 255), category = Int(l, 2, 0, 2);
    out << "  {0, " << portrait << ", " << category << ", {";
    for (size_t t = 0; t < 7; ++t) {
      const long trait = Int(l, 3 + t, 25, 175);
      if (k == 0 && trait != 100) Fail(l, "row 0 is the plain player: every trait 100");
      out << trait << (t < 6 ? ", " : "");
    }
    out << "}, " << 1539 + 2 * k << ", " << 1540 + 2 * k << "},\n";
  }
  out << "};\n\n";
}

// ---- economic-state factors -------------------------------------------------

// Six named rows in order, five factors by economic state 0..4: the normal
// state 2 is 1.0 and every row rises from depression to boom.
void EconomicFactors(std::ostream& out) {
  static const char* const kRows[] = {"production", "construction", "revenue", "valuation", "city_growth", "city_demand"};
  const auto lines = ReadSource("economic_factors.txt");
  if (lines.size() != 6) FailFile("economic_factors.txt", "6 rows expected, found %zu", lines.size());
  out << "#include \"sim/economy.h\"\n\n";
  out << "const f32 gEconomicFactors[ECONOMIC_FACTOR_ROWS][ECONOMIC_STATE_COUNT] = {\n";
  for (size_t r = 0; r < lines.size(); ++r) {
    const Line& l = lines[r];
    Columns(l, 6);
    if (l.words[0] != kRows[r]) Fail(l, "row \"%s\" expected, found \"%s\"", kRows[r], l.words[0].c_str());
    out << "  {";
    double previous = 0;
    for (size_t s = 0; s < 5; ++s) {
      const double v = Real(l, 1 + s, 0.5, 1.5);
      if (s == 2 && v != 1.0) Fail(l, "the normal state 2 must be 1.0");
      if (s > 0 && v <= previous) Fail(l, "factors must rise from state 0 to state 4");
      previous = v;
      out << Float(v) << (s < 4 ? ", " : "");
    }
    out << "},\n";
  }
  out << "};\n\n";
}

// ---- managers ---------------------------------------------------------------

// Row salary and up to four "index:percent" pairs: cost modifier indexes
// 1..255 (a byte), percentages -127..127 (the modifiers are clamped there).
void Managers(std::ostream& out) {
  const auto lines = ReadSource("managers.txt");
  if (lines.size() != 40) FailFile("managers.txt", "40 rows expected, found %zu", lines.size());
  out << "#include \"sim/managers.h\"\n\n";
  out << "const ManagerRow gManagers[MANAGER_ROWS] = {\n";
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    if (l.words.size() < 2 || l.words.size() > 6) Fail(l, "expected 2 to 6 columns, found %zu", l.words.size());
    RowNumber(l, static_cast<long>(k));
    const long salary = Int(l, 1, 1000, 1000000);
    out << "  {" << 1456 + 2 * k << ", " << 1457 + 2 * k << ", " << k << ", " << salary << ", {";
    for (size_t m = 2; m < 6; ++m) {
      long index = 0, percent = 0;
      if (m < l.words.size()) {
        const std::string& w = l.words[m];
        const size_t colon = w.find(':');
        if (colon == std::string::npos) Fail(l, "column %zu: \"%s\" is not index:percent", m + 1, w.c_str());
        Line part = l;
        part.words = {w.substr(0, colon), w.substr(colon + 1)};
        if (!part.words[1].empty() && part.words[1][0] == '+') part.words[1].erase(0, 1);
        index = Int(part, 0, 1, 255);
        percent = Int(part, 1, -127, 127);
      }
      out << "{" << index << ", " << percent << "}" << (m < 5 ? ", " : "");
    }
    out << "}},\n";
  }
  out << "};\n\n";
}

// ---- difficulty presets -----------------------------------------------------

// Four rows: preset X Y human-level computer-level, as the setup record's
// preset table gives them (presets 2 and 3 share X and Y and differ only in
// the revenue levels).
void DifficultyPresets(std::ostream& out) {
  static const long kPresets[4][4] = {{0, 0, 9, 3}, {1, 1, 5, 5}, {2, 2, 3, 7}, {2, 2, 1, 9}};
  const auto lines = ReadSource("difficulty_presets.txt");
  if (lines.size() != 4) FailFile("difficulty_presets.txt", "4 rows expected, found %zu", lines.size());
  out << "#include \"net/game_setup.h\"\n\n";
  out << "const DifficultyPreset gDifficultyPresets[DIFFICULTY_PRESET_COUNT] = {\n";
  for (size_t p = 0; p < lines.size(); ++p) {
    const Line& l = lines[p];
    Columns(l, 5);
    RowNumber(l, static_cast<long>(p));
    const long values[4] = {Int(l, 1, 0, 2), Int(l, 2, 0, 2), Int(l, 3, 0, 10), Int(l, 4, 0, 10)};
    for (size_t v = 0; v < 4; ++v)
      if (values[v] != kPresets[p][v])
        Fail(l, "preset %zu: column %zu is %ld, the preset table gives %ld", p, v + 2, values[v], kPresets[p][v]);
    out << "  {" << values[0] << ", " << values[1] << ", " << values[2] << ", " << values[3] << "},\n";
  }
  out << "};\n\n";
}

// ---- page bend -----------------------------------------------------------

// Runs of "value xcount" from entry 0, filling exactly the 1264 entries; a
// value lifts a column by at most 10 pixels.
void PageBend(std::ostream& out) {
  enum { kEntries = 1264, kMaxLift = 10 };
  const auto lines = ReadSource("page_bend.txt");
  std::vector<long> table;
  for (const Line& l : lines) {
    if (l.words.size() % 2) Fail(l, "expected pairs of value and xcount, found %zu columns", l.words.size());
    for (size_t i = 0; i < l.words.size(); i += 2) {
      const long value = Int(l, i, 0, kMaxLift);
      if (l.words[i + 1].size() < 2 || l.words[i + 1][0] != 'x')
        Fail(l, "column %zu: \"%s\" is not xCOUNT", i + 2, l.words[i + 1].c_str());
      Line count = l;
      count.words = {l.words[i + 1].substr(1)};
      const long n = Int(count, 0, 1, kEntries);
      if (table.size() + static_cast<size_t>(n) > kEntries) Fail(l, "the runs pass entry %d", kEntries - 1);
      table.insert(table.end(), static_cast<size_t>(n), value);
    }
  }
  if (table.size() != kEntries) FailFile("page_bend.txt", "%d entries expected, found %zu", kEntries, table.size());
  out << "#include \"screens/company_book.h\"\n\n";
  out << "const u8 gPageBendTable[PAGE_BEND_ENTRIES] = {";
  for (size_t k = 0; k < table.size(); ++k) out << (k % 32 ? " " : "\n  ") << table[k] << ",";
  out << "\n};\n\n";
}


// ---- map tools ------------------------------------------------------------

// The kinds' slots, groups, panels, movies, pointers and brushes, and the
// brush radii, checked against the numbers the tool state is specified with.
void MapTools(std::ostream& out) {
  static const char* const kGroups[] = {"paint", "fill", "land", "trees"};
  static const char* const kBrushes[] = {"-", "land", "trees", "bulldoze", "paint", "one"};
  static const long kRadius[6][5] = {{0, 0, 0, 0, 0}, {1, 2, 5, 11, 20}, {0, 2, 5, 11, 20},
                                     {0, 2, 5, 11, 20}, {0, 1, 3, 7, 20}, {1, 1, 1, 1, 1}};
  static const long kPanel[20] = {0, 5, 5, 5, 7, 3, 3, 2, 8, 6, 9, 9, 6, 2, 1, 2, 2, 11, 4, 2};
  static const long kPointer[20] = {0, 14, 14, 14, 10, 11, 9, 15, 13, 12, 17, 17, 12, 15, 15, 21, 15, 0, 23, 15};
  auto Index = [](const Line& l, size_t i, const char* const* names, size_t n) -> long {
    for (size_t k = 0; k < n; ++k)
      if (l.words.at(i) == names[k]) return static_cast<long>(k);
    Fail(l, "column %zu: \"%s\" is not a known name", i + 1, l.words.at(i).c_str());
  };
  const auto lines = ReadSource("map_tools.txt");
  std::ostringstream kinds, radii;
  size_t n = 0, r = 0;
  for (const Line& l : lines) {
    if (l.words[0] == "radius") {
      Columns(l, 7);
      const long brush = Index(l, 1, kBrushes, 6);
      if (brush != static_cast<long>(r + 1)) Fail(l, "radius rows in the order land, trees, bulldoze, paint, one");
      radii << "{";
      for (size_t s = 0; s < 5; ++s) {
        const long v = Int(l, s + 2, 0, 20);
        if (v != kRadius[brush][s]) Fail(l, "sub-type %zu: radius %ld, the tool state gives %ld", s, v, kRadius[brush][s]);
        radii << v << ", ";
      }
      radii << "}, ";
      ++r;
      continue;
    }
    Columns(l, 7);
    RowNumber(l, static_cast<long>(n));
    const long slot = Int(l, 1, 0, 19);
    const long group = l.words[2] == "-" ? -1 : Index(l, 2, kGroups, 4);
    const long panel = Int(l, 3, 0, 11), movie = l.words[4] == "-" ? 0 : Int(l, 4, 1, 6);
    const long pointer = Int(l, 5, 0, 23), brush = Index(l, 6, kBrushes, 6);
    if (panel != kPanel[n]) Fail(l, "kind %zu: panel %ld, the tool state gives %ld", n, panel, kPanel[n]);
    if (pointer != kPointer[n]) Fail(l, "kind %zu: pointer %ld, the tool state gives %ld", n, pointer, kPointer[n]);
    kinds << "  {" << slot << ", " << group << ", " << panel << ", " << movie << ", " << pointer << ", " << brush << "},\n";
    ++n;
  }
  if (n != 20 || r != 5) FailFile("map_tools.txt", "20 kinds and 5 radius rows expected, found %zu and %zu", n, r);
  out << "#include \"scenario/map_tool.h\"\n\n";
  out << "const MapToolKind gMapToolKinds[MAP_TOOL_KINDS] = {\n" << kinds.str() << "};\n";
  out << "const i8 gBrushRadii[BRUSH_COUNT][5] = {{0, 0, 0, 0, 0}, " << radii.str() << "};\n\n";
}

// ---- scatter mixes ----------------------------------------------------------

// The scatter brush's 18 mixes: the shares of terrain classes 1..7, each mix
// summing to 100.
void ScatterMixes(std::ostream& out) {
  const auto lines = ReadSource("scatter_mixes.txt");
  std::ostringstream rows;
  size_t n = 0;
  for (const Line& l : lines) {
    Columns(l, 8);
    RowNumber(l, static_cast<long>(n));
    long sum = 0;
    rows << "  {";
    for (size_t c = 1; c <= 7; ++c) {
      const long share = Int(l, c, 0, 100);
      sum += share;
      rows << share << ", ";
    }
    if (sum != 100) Fail(l, "mix %zu sums to %ld, not 100", n, sum);
    rows << "},\n";
    ++n;
  }
  if (n != 18) FailFile("scatter_mixes.txt", "18 mixes expected, found %zu", n);
  out << "#include \"scenario/scatter_mixes.h\"\n\n";
  out << "const u8 gScatterMixes[SCATTER_MIX_COUNT][SCATTER_MIX_CLASSES] = {\n" << rows.str() << "};\n\n";
}

// ---- track panel ------------------------------------------------------------

// 12 configurations of 11 pair rows, checked against the panel's rules: the
// pairs in their order, the electric choice shown exactly where electric
// track exists, no grade at level 1, two 79 high at level 2, three 52, 52
// and 53 high at level 3, the first configuration's two track buttons where
// the panel puts them, every shown row inside the panel and apart from the
// others.
void TrackPanel(std::ostream& out) {
  enum { kConfigs = 12, kPairs = 11, kLeft = 282, kTop = 522, kWidth = 484, kHeight = 166 };
  static const long kIds[kPairs] = {2200, 2214, 2218, 2202, 2216, 2220, 2204, 2206, 2208, 2210, 2212};
  static const long kFirst[2][4] = {{287, 525, 222, 159}, {513, 525, 222, 159}};
  const auto lines = ReadSource("track_panel.txt");
  std::ostringstream rows;
  size_t n = 0;
  for (size_t i = 0; i < lines.size();) {
    const Line& head = lines[i];
    if (head.words[0] != "config") Fail(head, "\"config\" expected");
    Columns(head, 5);
    const long c = Int(head, 1, 0, kConfigs - 1), second = Int(head, 2, 0, 1), electric = Int(head, 3, 0, 1);
    const long level = Int(head, 4, 1, 3);
    if (c != static_cast<long>(n)) Fail(head, "configuration %ld out of order (expected %zu)", c, n);
    if (c != second * 6 + electric * 3 + level - 1) Fail(head, "configuration %ld is not second x 6 + electric x 3 + level - 1", c);
    if (i + kPairs >= lines.size()) Fail(head, "11 rows expected");
    long shown[kPairs][5];
    rows << "  {";
    for (size_t r = 0; r < kPairs; ++r) {
      const Line& l = lines[i + 1 + r];
      Columns(l, 6);
      if (Int(l, 0, 2200, 2221) != kIds[r]) Fail(l, "pair %ld expected", kIds[r]);
      for (size_t k = 0; k < 5; ++k) shown[r][k] = Int(l, k + 1, 0, 1023);
      if (shown[r][4] > 1) Fail(l, "column 6: shown is 0 or 1");
      const bool on = shown[r][4] != 0;
      const bool electricRow = r == 6 || r == 7, gradeRow = r >= 8, plate = r == 1 || r == 2 || r == 4 || r == 5;
      if (plate && on) Fail(l, "the plates are never shown");
      if (electricRow && on != (electric != 0)) Fail(l, "the electric choice shows exactly where electric track exists");
      if (gradeRow) {
        const long want = level == 1 ? 0 : level == 2 ? (r < 10 ? 79 : 0) : (r < 10 ? 52 : 53);
        if (on != (want != 0)) Fail(l, "level %ld shows %s", level, level == 1 ? "no grade" : level == 2 ? "two grades" : "three grades");
        if (on && shown[r][3] != want) Fail(l, "grade height %ld, level %ld gives %ld", shown[r][3], level, want);
      }
      if ((r == 0 || r == 3) && !on) Fail(l, "the track buttons are always shown");
      if (c == 0 && (r == 0 || r == 3))
        for (size_t k = 0; k < 4; ++k)
          if (shown[r][k] != kFirst[r == 3][k]) Fail(l, "the first configuration places this pair at (%ld, %ld) %ld x %ld",
                                                      kFirst[r == 3][0], kFirst[r == 3][1], kFirst[r == 3][2], kFirst[r == 3][3]);
      if (on && (shown[r][0] < kLeft || shown[r][1] < kTop || shown[r][0] + shown[r][2] > kLeft + kWidth ||
                 shown[r][1] + shown[r][3] > kTop + kHeight))
        Fail(l, "outside the panel");
      for (size_t q = 0; q < r; ++q)
        if (on && shown[q][4] && shown[r][0] < shown[q][0] + shown[q][2] && shown[q][0] < shown[r][0] + shown[r][2] &&
            shown[r][1] < shown[q][1] + shown[q][3] && shown[q][1] < shown[r][1] + shown[r][3])
          Fail(l, "overlaps pair %ld", kIds[q]);
      rows << "{" << shown[r][0] << ", " << shown[r][1] << ", " << shown[r][2] << ", " << shown[r][3] << ", "
           << shown[r][4] << ", " << kIds[r] << "}, ";
    }
    rows << "},\n";
    i += 1 + kPairs;
    ++n;
  }
  if (n != kConfigs) FailFile("track_panel.txt", "12 configurations expected, found %zu", n);
  out << "#include \"scenario/tool_panels.h\"\n\n";
  out << "const TrackPanelRow gTrackPanelLayouts[TRACK_PANEL_CONFIGS][TRACK_PANEL_PAIRS] = {\n" << rows.str() << "};\n\n";
}

// ---- condition keywords -----------------------------------------------------

// 118 rows in order. The kinds and levels are the language's: class
// operators at 0, keywords at 1, parentheses at 2, "constant" at 3, "*" and
// "/" at 4, "+" and "-" at 5, the six comparisons at 6, AND and OR at 7.
// Only value keywords take a parameter or a scope; names and aliases are
// unique without regard to case.
void ConditionKeywords(std::ostream& out) {
  static const std::map<std::string, long> kKinds = {{"value", 0},    {"comparison", 1}, {"open", 2},
                                                     {"close", 3},    {"operator", 4},   {"class", 5}};
  static const std::map<std::string, long> kOperatorLevels = {
      {"*", 4}, {"/", 4}, {"+", 5}, {"-", 5}, {"AND", 7}, {"OR", 7}};
  const auto lines = ReadSource("condition_keywords.txt");
  if (lines.size() != 118) FailFile("condition_keywords.txt", "118 rows expected, found %zu", lines.size());
  out << "#include \"scenario/condition.h\"\n\n";
  out << "const ConditionKeyword ConditionKeywordTable[CONDITION_KEYWORD_COUNT] = {\n";
  std::set<std::string> seen;
  auto unique = [&](const Line& l, const std::string& name) {
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!seen.insert(folded).second) Fail(l, "\"%s\" names two keywords", name.c_str());
  };
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    Columns(l, 6);
    RowNumber(l, static_cast<long>(k));
    const std::string& name = l.words[1];
    const auto kind = kKinds.find(l.words[2]);
    if (kind == kKinds.end()) Fail(l, "kind \"%s\" is not a kind of keyword", l.words[2].c_str());
    const long level = Int(l, 3, 0, 7);
    long expected = 1;
    switch (kind->second) {
      case 5: expected = 0; break;
      case 2:
      case 3: expected = 2; break;
      case 1: expected = 6; break;
      case 4:
        if (!kOperatorLevels.count(name)) Fail(l, "\"%s\" is not an operator", name.c_str());
        expected = kOperatorLevels.at(name);
        break;
      default: expected = name == "constant" ? 3 : 1;
    }
    if (level != expected) Fail(l, "\"%s\" belongs at level %ld", name.c_str(), expected);
    const std::string& scope = l.words[4];
    if (scope != "-" && (scope.find_first_not_of("PCLT") != std::string::npos || kind->second != 0))
      Fail(l, "scope \"%s\": only value keywords take P, C, L and T", scope.c_str());
    const bool p = scope.find('P') != std::string::npos, c = scope.find('C') != std::string::npos,
               pl = scope.find('L') != std::string::npos, t = scope.find('T') != std::string::npos;
    unique(l, name);
    const std::string& alias = l.words[5];
    if (alias != "-") unique(l, alias);
    for (const std::string* w : {&name, &alias})
      if (w->find_first_of("\"\\") != std::string::npos) Fail(l, "\"%s\" holds a quote or backslash", w->c_str());
    out << "  {\"" << name << "\", " << kind->second << ", " << level << ", " << p << ", " << c << ", " << pl << ", " << t
        << ", " << (alias == "-" ? std::string("nullptr") : "\"" + alias + "\"") << "},\n";
  }
  out << "};\n\n";
}

// ---- effect slots -------------------------------------------------------------

// The table of what each slot does, as ranges of slots with their
// values, the scope they need and whether a reversal undoes them.
struct SlotRule {
  long first, last, min, max;
  char needs;
  bool once;
};
const SlotRule kSlotRules[] = {
    {0, 0, -99, 100, '-', true},      {1, 4, -1, 1, '-', true},        {5, 5, -127, 127, 'C', true},
    {6, 6, -127, 127, 'L', true},     {7, 7, -4, 4, '-', true},        {8, 30, -99, 100, '-', false},
    {31, 31, -10, 10, '-', false},    {32, 32, -5, 5, '-', false},     {33, 49, -99, 100, '-', false},
    {50, 54, -1, 1, 'T', false},      {55, 59, -1, 1, 'T', true},      {60, 126, -99, 100, '-', false},
    {127, 188, -1, 1, '-', false},    {189, 189, -1, 1, 'C', false},   {190, 191, -1, 1, 'L', false},
    {192, 192, -40, 40, 'L', false},  {193, 232, -1, 1, '-', false},   {233, 233, -100, 100, 'T', true},
    {234, 234, -1, 1, '-', false},    {235, 235, -127, 127, '-', false}, {236, 240, -1, 1, '-', true},
    {241, 248, -100, 100, '-', true}, {249, 256, -100, 100, 'C', true}, {257, 264, -100, 100, 'L', true},
    {265, 272, -100, 100, 'T', true}, {273, 296, -99, 100, '-', false}, {297, 298, -100, 100, 'C', true},
    {299, 303, -1, 1, 'T', true},     {304, 304, -99, 100, '-', false}, {305, 308, -1, 1, '-', false},
    {309, 349, -99, 100, 'T', true},
};
// Hidden in the event editor.
bool SlotHidden(long s) {
  return s == 0 || s == 234 || s == 53 || s == 54 || s == 239 || s == 240 || (s >= 281 && s <= 284) ||
         (s >= 293 && s <= 296) || s >= 309;
}
// The event editor's list position: the slot number but for these.
long SlotPosition(long s) {
  if (s == 304) return 13;
  if (s == 33) return 39;
  if (s == 51 || s == 52) return 103 - s;
  if (s == 56 || s == 57) return 113 - s;
  if (s == 59 || s == 236 || s == 238 || (s >= 299 && s <= 303)) return 58;
  if (s == 233 || s == 237 || s == 239 || s == 240) return 59;
  if ((s >= 189 && s <= 192) || s == 235 || s == 297 || s == 298) return 60;
  if (s == 60) return 61;
  if (s >= 273 && s <= 284) return 93;
  if (s >= 285 && s <= 296) return 126;
  if (s >= 305 && s <= 308) return 188;
  return s;
}
// The name text of the table, 0 where the name is built (or there is none).
long SlotNameText(long s) {
  struct Run {
    long first, last, text;
    bool each;  // every slot of the run has the one text
  };
  static const Run kRuns[] = {{1, 4, 2112, false},     {5, 12, 1624, false},    {13, 13, 2116, false},
                              {14, 32, 1632, false},   {33, 33, 1671, false},   {34, 49, 1652, false},
                              {50, 59, 2117, false},   {60, 61, 1668, false},   {94, 94, 1670, false},
                              {189, 192, 2632, false}, {233, 233, 2952, false}, {235, 235, 2852, false},
                              {236, 240, 2163, false}, {241, 272, 2127, false}, {297, 303, 3032, false},
                              {304, 304, 3315, false}, {309, 349, 2158, true}};
  for (const Run& r : kRuns)
    if (s >= r.first && s <= r.last) return r.each ? r.text : r.text + s - r.first;
  return 0;
}

// 350 rows in slot order, each as the slot tables give it.
void EffectSlots(std::ostream& out) {
  const auto lines = ReadSource("effect_slots.txt");
  if (lines.size() != 350) FailFile("effect_slots.txt", "350 rows expected, found %zu", lines.size());
  out << "#include \"scenario/events.h\"\n\n";
  out << "const EffectSlotInfo gEffectSlotTable[EFFECT_SLOT_COUNT] = {\n";
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    Columns(l, 8);
    const long s = static_cast<long>(k);
    RowNumber(l, s);
    const SlotRule* rule = nullptr;
    for (const SlotRule& r : kSlotRules)
      if (s >= r.first && s <= r.last) rule = &r;
    const long position = Int(l, 1, 0, 349);
    if (position != SlotPosition(s)) Fail(l, "slot %ld is listed at position %ld", s, SlotPosition(s));
    if (l.words[2] != (SlotHidden(s) ? "hidden" : "shown")) Fail(l, "slot %ld is %s in the editor", s, SlotHidden(s) ? "hidden" : "shown");
    if (l.words[3].size() != 1 || l.words[3][0] != rule->needs) Fail(l, "slot %ld needs scope %c", s, rule->needs);
    if (l.words[4] != (rule->once ? "once" : "keep")) Fail(l, "slot %ld is %s", s, rule->once ? "once" : "keep");
    const long min = Int(l, 5, -128, 127), max = Int(l, 6, -128, 127);
    if (min != rule->min || max != rule->max) Fail(l, "slot %ld takes %ld..%ld", s, rule->min, rule->max);
    const long name = Int(l, 7, 0, 65535);
    if (name != SlotNameText(s)) Fail(l, "slot %ld is named by text %ld", s, SlotNameText(s));
    out << "  {" << position << ", " << !SlotHidden(s) << ", " << (rule->needs == 'C') << ", " << (rule->needs == 'L') << ", "
        << (rule->needs == 'T') << ", {0, 0, 0, 0, 0}, " << rule->once << ", " << min << ", " << max << ", " << name << "},\n";
  }
  out << "};\n\n";
}

// ---- campaign scenarios -------------------------------------------------------

// Two campaigns of 18 rows in order. Texts follow the campaigns' numbering
// rule, a row has one personality in both campaigns, the second campaign's
// files are "#e01camp" to "#e18camp", and no two names differ only in case
// (they are file names). The source leaves out each name's leading '#'.
void CampaignScenarios(std::ostream& out) {
  const auto lines = ReadSource("campaign_scenarios.txt");
  constexpr long kRows = 18;
  if (lines.size() != 2 * kRows) FailFile("campaign_scenarios.txt", "36 rows expected, found %zu", lines.size());
  out << "#include \"screens/campaign_table.h\"\n\n";
  out << "const CampaignScenario CampaignScenarioTable[CAMPAIGN_COUNT][CAMPAIGN_SCENARIOS] = {\n";
  long personalities[kRows] = {};
  std::set<std::string> names;
  for (size_t k = 0; k < lines.size(); ++k) {
    const Line& l = lines[k];
    Columns(l, 8);
    const long campaign = static_cast<long>(k) / kRows, row = static_cast<long>(k) % kRows;
    if (Int(l, 0, 0, 1) != campaign) Fail(l, "row of campaign %s out of order (expected campaign %ld)", l.words[0].c_str(), campaign);
    if (Int(l, 1, 0, kRows - 1) != row) Fail(l, "row %s out of order (expected %ld)", l.words[1].c_str(), row);
    const long personality = Int(l, 2, 1, 40);
    if (campaign == 0) personalities[row] = personality;
    else if (personality != personalities[row]) Fail(l, "row %ld has personality %ld in the first campaign", row, personalities[row]);
    const long label = (campaign == 0 ? 2765 : 3100) + 4 * row;
    for (long i = 0; i < 4; ++i)
      if (Int(l, 3 + static_cast<size_t>(i), 0, 65535) != label + i)
        Fail(l, "column %ld: row %ld of campaign %ld takes text %ld", 4 + i, row, campaign, label + i);
    const std::string& name = l.words[7];
    if (name.empty() || name.size() > 7) Fail(l, "\"%s\": a name is 1 to 7 characters after its '#'", name.c_str());
    for (char c : name)
      if (!isalnum(static_cast<unsigned char>(c)) && c != '&' && c != '~')
        Fail(l, "\"%s\" holds a character other than letters, digits, & and ~", name.c_str());
    char expected[32];
    snprintf(expected, sizeof expected, "e%02ldcamp", row + 1);
    if (campaign == 1 && name != expected) Fail(l, "row %ld of the second campaign is \"%s\"", row, expected);
    std::string folded = name;
    for (char& c : folded) c = static_cast<char>(tolower(static_cast<unsigned char>(c)));
    if (!names.insert(folded).second) Fail(l, "\"%s\" names two rows", name.c_str());
    if (row == 0) out << "  {\n";
    out << "    {" << personality << ", " << label << ", \"#" << name << "\", {" << label + 1 << ", " << label + 2 << ", "
        << label + 3 << "}},\n";
    if (row == kRows - 1) out << "  },\n";
  }
  out << "};\n\n";
}

int main(int argc, char** argv) {
  bool checkOnly = argc == 3 && strcmp(argv[1], "--check") == 0;
  if (argc != 3) {
    fprintf(stderr, "usage: tablegen SOURCE_DIR OUTPUT.cpp | tablegen --check SOURCE_DIR\n");
    return 2;
  }
  gDir = checkOnly ? argv[2] : argv[1];
  std::ostringstream out;
  out << "// Generated by tablegen from data/tables/. Do not edit.\n";
  Cargo(out);
  Improvements(out);
  RollingStock(out);
  Kinds(out);
  BuildingTypes(out);
  Animation(out);
  PortLayouts(out);
  Terrain(out);
  Vegetation(out);
  Points(out);
  Banks(out);
  Recipes(out);
  Personalities(out);
  Managers(out);
  EconomicFactors(out);
  DifficultyPresets(out);
  PageBend(out);
  MapTools(out);
  ScatterMixes(out);
  TrackPanel(out);
  ConditionKeywords(out);
  EffectSlots(out);
  CampaignScenarios(out);
  if (checkOnly) return 0;
  // Written only when changed, so that an unchanged table does not rebuild.
  const std::string text = out.str();
  std::ifstream old(argv[2]);
  std::stringstream oldText;
  oldText << old.rdbuf();
  if (old && oldText.str() == text) return 0;
  std::ofstream file(argv[2]);
  file << text;
  if (!file) {
    fprintf(stderr, "%s: cannot write\n", argv[2]);
    return 1;
  }
  return 0;
}
