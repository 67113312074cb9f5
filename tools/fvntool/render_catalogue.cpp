// fvntool render --catalogue: a sheet of the data set's rolling stock,
// buildings or screen and dialog pictures, each picture drawn by the game's own image drawing from its
// bank on a plain background, to look at side by side. Engines stand with
// their tenders behind them; large stations show their four parts, ports
// their two, and industries the animated parts of their chimneys. Each
// picture's anchor is printed ("car ROW CODE at X,Y", "building TYPE CODE
// STYLE at X,Y", "frame BANK ENTRY at X,Y").
#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <set>
#include <string>
#include <vector>

#include "engine/data_pack.h"
#include "engine/engine_state.h"
#include "engine/file_slot.h"
#include "engine/image_bank.h"
#include "engine/image_draw.h"
#include "engine/palette.h"
#include "engine/pcx.h"
#include "engine/surface.h"
#include "sim/rolling_stock.h"
#include "sim/train_smoke.h"
#include "tools/fvntool/fvntool.h"
#include "world/colour_tables.h"
#include "world/projection.h"
#include "world/world_engine.h"
#include "world/world_tables.h"

namespace {

// Draws a sheet of pictures from the game's image banks, laid out in rows, and writes it as a PCX.
// One of three builders, chosen by --what, makes a list of items: bank entries at offsets around a
// shared anchor, plus a line of text. RenderCatalogue measures the items at the zoom level, places
// them, draws their parts in list order and prints the lines with the anchors. Items hold bare
// bank pointers, so the banks gathered in the held list are released after the drawing is over.
const char kUsage[] =
    "usage: fvntool render --catalogue OUT.pcx [--what cars|buildings|screens] [--bank NAME]... [--zoom 2..7]\n"
    "                                          [--direction 0..7] [--rotation 0..3] [--depth 8|16] [--width PIXELS]";

struct Options {
  std::string out, what = "cars";
  std::vector<std::string> banks;  // screens: only these
  // ParseOptions bounds what the user gives here, so the builders use these numbers as indexes
  // without checking them again. The direction matters to cars alone; the screens' sheet ignores
  // both direction and rotation.
  long zoom = 7, direction = 3, rotation = 0, depth = 16, width = 1600;
};

// The banks of the screens and dialogs, drawn whole on the screens' sheet.
const char* const kScreenBanks[] = {
    "screenbg", "scrnmisc", "setupb",   "setupsl",  "campaign", "campaig2", "campmisc", "campglas", "campbrok",
    "brbase",   "mainmisc", "mwlist",   "mwmisc",   "mwspeed",  "mwsize",   "mwtabs",   "mwlock",   "mwcompas",
    "mwtools",  "cdmisc",   "playrdtl", "listcard", "yearend",  "stockdtl", "trainlst", "trndbut",  "carbkg",
    "speed",    "statnsym", "buildbuy", "bpbuildi", "bptools",  "bptitle",  "bpclass",  "bpstyles", "edextra",
    "paperbg",  "papern",   "paperp",   "paperth",  "papertb",  "winlose",  "eagled",   "helpd",    "fileopt",
    "settings", "mapset",   "filerq",   "trainbuy", "trainbdl", "tbbuillb", "horsb_1",  "horsb_2",  "eventset",
    "credits",  "td_steam", "td_diese", "td_elect", "tds_thro", "tdd_thro", "tde_thro", "tds_oil",  "tds_thdi",
    "tdd_thdi", "sdmbkg1",  "tdmisc",   "clogo_56", "clogom14", "brlogo00",
};

// One picture of the sheet: its images around one anchor, and its line.
struct Item {
  // One bank entry to draw. The bank pointer is borrowed: the held list filled by Bank() owns the
  // reference, so a part must not be used after that list is released.
  struct Part {
    ImageBank* bank;
    i32 entry, dx, dy;  // full-scale offset from the anchor
    u16 alpha;
  };
  std::vector<Part> parts;  // drawn in this order
  std::string line;
};

// Passed as the alpha of parts that are not chimney animations; those take theirs from a table of
// greys.
constexpr u16 kNoAlpha = 253;

// Gives null when the pack has no such item or the bank can't be acquired, and callers then leave
// the picture out. A successful call adds one entry to the held list even if the bank is already
// there, so acquisitions and releases stay paired.
ImageBank* Bank(const char* name, std::vector<ImageBank*>* held) {
  if (!PackItemExists(name)) return nullptr;
  ImageBank* bank = AcquireImageBank(name);
  if (bank) held->push_back(bank);
  return bank;
}

// The screen step along a map direction 0..7 of the view, per sub-unit.
void ScreenStep(int heading, double* x, double* y) {
  static const double kDirX[8] = {0, 1, 1, 1, 0, -1, -1, -1}, kDirY[8] = {-1, -1, 0, 1, 1, 1, 0, -1};
  // Dividing by the length makes diagonal headings as long on the map as straight ones. Heading 2
  // is (1, 0) and gives the screen step (1, 0.5), right and down; heading 3 is (1, 1), becomes
  // about (0.71, 0.71) and gives (0, 0.71), straight down.
  const double len = std::hypot(kDirX[heading & 7], kDirY[heading & 7]);
  const double u = kDirX[heading & 7] / len, v = kDirY[heading & 7] / len;
  *x = u - v;
  *y = (u + v) / 2;
}

std::vector<Item> CarItems(const Options& o, std::vector<ImageBank*>* held) {
  std::vector<Item> items;
  const int r = static_cast<int>(o.rotation);
  const int d = static_cast<int>(o.direction);
  // Entry numbers run one ahead of headings: the default entry 3 shows heading 2, and entry 0
  // wraps round to heading 7.
  const int heading = (d + 7) % 8;  // the direction in the view the entry shows
  char name[32];
  // Adds a car's picture at a distance along the heading, negative meaning behind the anchor. A
  // missing bank, or one without entry d, adds nothing, so the caller's item may end up with fewer
  // parts or none.
  auto add = [&](Item* item, int row, double along) {
    FormatCarBankName(name, sizeof name, r, row);
    ImageBank* bank = Bank(name, held);
    if (!bank || d >= bank->entryCount) return;
    double sx, sy;
    ScreenStep(heading, &sx, &sy);
    item->parts.push_back({bank, d, static_cast<i32>(std::lround(along * sx)), static_cast<i32>(std::lround(along * sy)), kNoAlpha});
  };
  for (int m = 0; m < kEngineModelCount; ++m) {
    const EngineModel& model = gEngineModels[m];
    Item item;
    static const char* kPower[3] = {"steam", "diesel", "electric"};
    const CarType& engine = gCarTypes[model.engineCarType];
    if (model.hasTender) {
      // The tender behind the engine, drawn first when it lies farther back.
      const CarType& tender = gCarTypes[model.tenderCarType];
      // Half of both lengths is the distance between the centres of two coupled cars. Lengths of
      // 40 and 20 give -30, which at heading 2 puts the tender at (-30, -15) from the engine.
      add(&item, model.tenderCarType, -(engine.length + tender.length) / 2.0);
    }
    add(&item, model.engineCarType, 0);
    double sx, sy;
    ScreenStep(heading, &sx, &sy);
    // A heading that climbs the screen (6, 7 or 0) puts the tender lower than the engine, hence
    // nearer the viewer, so it has to be drawn last. The size check matters because either picture
    // may be missing.
    if (item.parts.size() == 2 && sy < 0) std::swap(item.parts[0], item.parts[1]);  // the tender stands before the engine
    item.line = "engine " + std::to_string(m) + " " + engine.code + " " + kPower[model.powerKind % 3];
    items.push_back(item);
  }
  std::set<std::string> codes;
  for (int t = 0; t < kCarTypeCount; ++t) {
    const CarType& type = gCarTypes[t];
    // The class is tested before the code is inserted, so a car of another class can't use up a
    // code. Among cargo cars sharing a code, the first row stands for the rest.
    if (type.carClass != CAR_CARGO || !codes.insert(type.code).second) continue;
    Item item;
    add(&item, t, 0);
    item.line = "car " + std::to_string(t) + " " + type.code + " cargo " + std::to_string(type.cargo);
    items.push_back(item);
  }
  return items;
}

std::vector<Item> BuildingItems(const Options& o, std::vector<ImageBank*>* held) {
  std::vector<Item> items;
  const int r = static_cast<int>(o.rotation);
  ImageBank* parts = Bank("smoke2.imb", held);
  std::set<std::string> made;
  for (int type = 0; type < kBuildingTypeCount; ++type) {
    const BuildingType& t = gBuildingTypes[type];
    // Kind 0 is tried in each style, other kinds in style 0 alone.
    for (int style = 0; style < (t.kind == 0 ? kBuildingStyleCount : 1); ++style) {
      char name[32];
      FormatBuildingBankName(name, sizeof name, 'l', r, type, style);
      // Types and styles can lead to the same bank name, and the first one to do so gets the
      // picture. The name is recorded before the bank is looked up, so a missing bank is not tried
      // again.
      if (!made.insert(name).second) continue;
      ImageBank* bank = Bank(name, held);
      if (!bank) continue;
      Item item;
      // The orientation counts from 1, with values outside the range meaning no port layout; hence
      // the - 1 in the table index.
      if (t.portOrientation >= 1 && t.portOrientation <= kPortLayoutCount) {
        for (const PortLayoutPart& p : gPortLayouts[t.portOrientation - 1].parts[r])
          item.parts.push_back({bank, p.entry, p.dx, p.dy, kNoAlpha});
      } else {
        // A large station's parts from the back one forward.
        for (int e = bank->entryCount - 1; e >= 0; --e) item.parts.push_back({bank, e, 0, 0, kNoAlpha});
      }
      // At most four rows are read, and none if the smoke bank is missing. These parts come after
      // the building's own, so they are drawn over it.
      for (int p = 0; p < t.animRowCount && p < 4 && parts; ++p) {
        const BuildingAnimRow& row = gBuildingAnimRows[t.animRows[p]];
        // A row can be absent in one rotation and present in another; the mark in either
        // coordinate is enough to skip it.
        if (row.dx[r] == kAnimAbsent || row.dy[r] == kAnimAbsent) continue;
        item.parts.push_back({parts, row.entry, row.dx[r], row.dy[r], static_cast<u16>(row.greyIndex < 9 ? gLabelGreys[row.greyIndex] : 0)});
      }
      item.line = "building " + std::to_string(type) + " " + std::string(t.code, 5) + " " + std::to_string(style);
      items.push_back(item);
    }
  }
  return items;
}

std::vector<Item> ScreenItems(const Options& o, std::vector<ImageBank*>* held) {
  std::vector<Item> items;
  std::vector<std::string> names = o.banks;
  if (names.empty()) names.assign(std::begin(kScreenBanks), std::end(kScreenBanks));
  for (const std::string& name : names) {
    // A name without a bank adds no frames and raises no error, and this goes for names given with
    // --bank too.
    ImageBank* bank = Bank((name + ".imb").c_str(), held);
    for (int e = 0; bank && e < bank->entryCount; ++e)
      items.push_back({{{bank, e, 0, 0, kNoAlpha}}, "frame " + name + " " + std::to_string(e)});
  }
  return items;
}

// The box an item covers at the zoom level, relative to its anchor.
ImageBox ItemBox(const Item& item, int level) {
  // An item without parts keeps this one-pixel box, so it still gets a place and a printed line.
  // Otherwise the first part replaces the box instead of being merged with it.
  ImageBox box = {0, 0, 1, 1};
  bool first = true;
  for (const Item::Part& p : item.parts) {
    ImageBox b = {0, 0, 0, 0};
    GetImageBounds(&b, p.bank->GetEntry(p.entry), level);
    // The offsets are shifted just as in the drawing loop, or the box would not fit the picture.
    // Shifting a negative offset rounds down: -15 at level 1 becomes -8.
    b.x += p.dx >> level, b.y += p.dy >> level;
    if (first) {
      box = b;
      first = false;
      continue;
    }
    // The far edges are taken before box.x and box.y move, since they depend on the old values.
    // Spans of -10 to 10 and 5 to 35 merge into x -10, width 45.
    const int right = std::max(box.x + box.width, b.x + b.width), bottom = std::max(box.y + box.height, b.y + b.height);
    box.x = std::min(box.x, b.x), box.y = std::min(box.y, b.y);
    box.width = right - box.x, box.height = bottom - box.y;
  }
  return box;
}

bool ParseOptions(int argc, char** argv, Options* o, std::string* error) {
  if (argc < 3) return *error = "no OUT.pcx", false;
  o->out = argv[2];
  // Options come in name and value pairs, so a last name without a value is refused.
  for (int i = 3; i < argc; i += 2) {
    const char* name = argv[i];
    const char* value = i + 1 < argc ? argv[i + 1] : nullptr;
    bool ok = value != nullptr;
    if (!ok) {
    } else if (!strcmp(name, "--what")) {
      o->what = value;
      ok = o->what == "cars" || o->what == "buildings" || o->what == "screens";
    } else if (!strcmp(name, "--bank")) {
      o->banks.push_back(value);
    } else if (!strcmp(name, "--zoom")) {
      ok = ParseToolNumber(value, 2, 7, &o->zoom);
    } else if (!strcmp(name, "--direction")) {
      ok = ParseToolNumber(value, 0, 7, &o->direction);
    } else if (!strcmp(name, "--rotation")) {
      ok = ParseToolNumber(value, 0, 3, &o->rotation);
    } else if (!strcmp(name, "--depth")) {
      ok = ParseToolNumber(value, 8, 16, &o->depth) && (o->depth == 8 || o->depth == 16);
    } else if (!strcmp(name, "--width")) {
      ok = ParseToolNumber(value, 64, 8192, &o->width);
    } else {
      ok = false;
    }
    if (!ok) return *error = std::string("bad option ") + name + (value ? std::string(" ") + value : ""), false;
  }
  return true;
}

}  // namespace

int RenderCatalogue(int argc, char** argv) {
  Options o;
  std::string error;
  if (!ParseOptions(argc, argv, &o, &error)) return ToolError("%s\n%s", error.c_str(), kUsage);
  const char* data = OpenRenderDataSet();
  if (!data) return 1;
  gEightBitMode = o.depth == 8 ? 1 : 0;
  if (gEightBitMode) LoadPalette(o.what == "screens" ? 0 : 1);  // the screens' palette, or the map's
  SetPixelFormat(0xF800, 0x07E0, 0x001F);
  DeriveWorldTables();
  BuildShadeTables();
  InitFixedColours();
  std::vector<ImageBank*> held;
  const std::vector<Item> items = o.what == "cars"        ? CarItems(o, &held)
                                  : o.what == "buildings" ? BuildingItems(o, &held)
                                                          : ScreenItems(o, &held);
  // Rows of pictures, each in a box of its own with a margin.
  const int level = 7 - static_cast<int>(o.zoom), margin = 12;
  const int width = static_cast<int>(o.width);
  struct Placed {
    int x, y;
  };
  std::vector<Placed> at;
  int x = margin, y = margin, rowHeight = 0;
  for (const Item& item : items) {
    const ImageBox box = ItemBox(item, level);
    // The second test keeps a picture wider than the sheet from leaving an empty row above it; it
    // is clipped when drawn.
    if (x + box.width + margin > width && x > margin) x = margin, y += rowHeight + margin, rowHeight = 0;
    // The anchor is set so that the box's corner lands on (x, y): a box starting at -10 placed at
    // 12 has its anchor at 22.
    at.push_back({x - box.x, y - box.y});
    x += box.width + margin;
    rowHeight = std::max(rowHeight, box.height);
  }
  const int height = y + rowHeight + margin;
  int status = 0;
  Surface sheet = {};
  // With the width held to 8192, the height limit keeps width * height at 268435456 or less,
  // within an int.
  if (height > 32768 || !InitSurface(&sheet, SURF_RAW, width, height, gEightBitMode)) {
    status = ToolError("the sheet is too large");
  } else {
    const u16 background = RgbToPixel(19, 19, 17);
    for (int i = 0; i < width * height; ++i) {
      if (gEightBitMode) static_cast<u8*>(sheet.pixels)[i] = static_cast<u8>(background);
      else static_cast<u16*>(sheet.pixels)[i] = background;
    }
    for (size_t n = 0; n < items.size(); ++n) {
      for (const Item::Part& p : items[n].parts) {
        gAnimTick = 0;
        DrawImage(p.bank->GetEntry(p.entry), &sheet, at[n].x + (p.dx >> level), at[n].y + (p.dy >> level), 1, 0, 0,
                  width - 1, height - 1, 16, level, LAYER_BASE | LAYER_TOP, p.alpha);
      }
      printf("%s at %d,%d\n", items[n].line.c_str(), at[n].x, at[n].y);
    }
    const std::vector<u8> bytes = EncodePcx(sheet.pixels, 1, 0, 0, width, height);
    if (bytes.empty() || !WriteWholeFile(o.out.c_str(), bytes.data(), bytes.size()))
      status = ToolError("cannot write '%s'", o.out.c_str());
    FreeSurfacePixels(&sheet);
  }
  // From here on the steps run after a failure as well, so the banks, tables and packs are given
  // back either way.
  for (ImageBank* bank : held) ReleaseResource(bank);
  FreeColourTables();
  CloseDataPacks();
  return status;
}
