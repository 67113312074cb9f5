// The track's lines of the headless runner: lay track and the cell bits a
// fixture needs (rivers, roads, buildings), rebuild the track pictures and
// run the route search, printing what they give.
#include <algorithm>
#include <cctype>
#include <cstring>
#include <string>

#include "sim/company.h"
#include "sim/game_state.h"
#include "tools/fvntool/world_script.h"
#include "mapview/viewport.h"
#include "world/bulldozer.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/projection.h"
#include "world/route_search.h"
#include "world/track_lay.h"
#include "world/track_pictures.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

namespace {

constexpr long kMaxCompanyId = 127;
constexpr long WORLD_BRUSH_MAX_RADIUS = 100;

bool NeedTrackWorld(ScriptLine* line) {
  if (gMapCells) return true;
  return line->Fail("no world yet (use 'new W H' first)");
}

// X Y as words 1 and 2, on the map.
bool CellWords(ScriptLine* line, size_t first, i32* x, i32* y) {
  long lx, ly;
  if (!line->Number(first, 0, gMapWidth - 1, &lx) || !line->Number(first + 1, 0, gMapHeight - 1, &ly)) return false;
  *x = static_cast<i32>(lx);
  *y = static_cast<i32>(ly);
  return true;
}

// Sides as a comma list of directions 0..7, e.g. 2,6.
bool ParseSides(ScriptLine* line, const std::string& text, i32* bits) {
  *bits = 0;
  size_t start = 0;
  while (start <= text.size()) {
    size_t end = text.find(',', start);
    if (end == std::string::npos) end = text.size();
    const std::string side = text.substr(start, end - start);
    if (side.size() != 1 || side[0] < '0' || side[0] > '7')
      return line->Fail("'" + text + "' is not a list of sides 0..7 (e.g. 2,6)");
    *bits |= 1 << (side[0] - '0');
    start = end + 1;
  }
  return true;
}

// The optional words after the fixed ones: flags by name, and "NAME N" pairs.
struct Options {
  bool preview = false, isDouble = false, electric = false, follow = false, estimate = false;
  long owner = 0, company = 0, bridge = 1;
};

bool ParseOptions(ScriptLine* line, size_t first, const char* const* flags, const char* const* numbered, Options* o) {
  for (size_t i = first; i < line->words.size(); ++i) {
    const std::string& w = line->words[i];
    bool known = false;
    for (const char* const* f = flags; *f; ++f) {
      if (w != *f) continue;
      known = true;
      if (w == "preview") o->preview = true;
      if (w == "double") o->isDouble = true;
      if (w == "electric") o->electric = true;
      if (w == "follow") o->follow = true;
      if (w == "estimate") o->estimate = true;
    }
    for (const char* const* n = numbered; *n && !known; ++n) {
      if (w != *n) continue;
      known = true;
      long value;
      if (w == "bridge") {
        if (!line->Number(i + 1, 1, 4, &value)) return false;
        o->bridge = value;
      } else {
        if (!line->Number(i + 1, 0, kMaxCompanyId, &value)) return false;
        (w == "owner" ? o->owner : o->company) = value;
      }
      ++i;
    }
    if (!known) return line->Fail("unexpected '" + w + "'");
  }
  return true;
}

// Companies up to the id exist (active, with every right), as a fixture needs.
void EnsureCompany(long id) {
  while (id > 0 && !GetCompany(static_cast<int>(id))) {
    Company company;
    memset(&company, 0, sizeof company);
    const int added = gCompanyPool->Add(&company);
    if (added <= 0) return;
    Company* record = GetCompany(added);
    record->id = added;
    record->active = 1;
    record->trackRightsEverywhere = 1;
    record->trainRightsEverywhere = 1;
    for (CompanyTerritoryBlock& block : record->territories) block.rights = 0x0F;
  }
}

// The world's track extent, widened as the track layer widens it.
void WidenTrackRect(i32 x, i32 y) {
  i32 r[4];
  memcpy(r, &gGameState.TrackRect, sizeof r);
  r[0] = std::min(r[0], x);
  r[1] = std::min(r[1], y);
  r[2] = std::max(r[2], x);
  r[3] = std::max(r[3], y);
  memcpy(&gGameState.TrackRect, r, sizeof r);
}

// track X Y SIDES [preview] [double] [electric] [owner N]
bool RunTrack(ScriptLine* line, FILE*) {
  static const char* const kFlags[] = {"preview", "double", "electric", nullptr};
  static const char* const kNumbered[] = {"owner", nullptr};
  if (!line->Expect(4, 10, nullptr) || !NeedTrackWorld(line)) return false;
  i32 x, y, bits;
  Options o;
  if (!CellWords(line, 1, &x, &y) || !ParseSides(line, line->words[3], &bits) ||
      !ParseOptions(line, 4, kFlags, kNumbered, &o))
    return false;
  MapCell* cell = GetMapCell(x, y);
  if (o.preview) {
    SetCellPreviewTrack(cell, bits);
    if (o.isDouble && cell->trackPiece) GetTrackPiece(cell->trackPiece)->flags |= TRACK_PREVIEW_DOUBLE;
    return cell->trackPiece ? true : line->Fail("the track piece pool is full");
  }
  EnsureCompany(o.owner);
  const i32 electrify = gTrackToolElectrify;
  gTrackToolElectrify = o.electric ? 1 : 0;
  AddTrackToCell(cell, bits, 0, 0, static_cast<i32>(o.owner), 1);
  gTrackToolElectrify = electrify;
  if (!cell->trackPiece) return line->Fail("the track piece pool is full");
  if (o.isDouble) SetTrackDouble(cell, 1);
  WidenTrackRect(x, y);
  return true;
}

// building X Y: the cell's building bit.
bool SetCellBit(ScriptLine* line, u8 building) {
  if (!line->Expect(3, 3, nullptr) || !NeedTrackWorld(line)) return false;
  i32 x, y;
  if (!CellWords(line, 1, &x, &y)) return false;
  MapCell* cell = GetMapCell(x, y);
  cell->ground |= building;
  return true;
}
bool RunBuilding(ScriptLine* line, FILE*) { return SetCellBit(line, GROUND_BUILDING); }

// pictures X0 Y0 X1 Y1 [preview]: the result, then each cell's track
// decorations (kind/group/image/tint) in list order.
bool RunPictures(ScriptLine* line, FILE* out) {
  static const char* const kFlags[] = {"preview", nullptr};
  static const char* const kNone[] = {nullptr};
  if (!line->Expect(5, 6, nullptr) || !NeedTrackWorld(line)) return false;
  long c[4];
  for (size_t i = 0; i < 4; ++i)
    if (!line->Number(1 + i, -100000, 100000, &c[i])) return false;
  Options o;
  if (!ParseOptions(line, 5, kFlags, kNone, &o)) return false;
  const i32 set = o.preview ? 1 : 0;
  fprintf(out, "pictures %d\n", RebuildTrackDecorations(static_cast<i32>(c[0]), static_cast<i32>(c[1]),
                                                         static_cast<i32>(c[2]), static_cast<i32>(c[3]), set));
  i32 x0 = static_cast<i32>(c[0]), y0 = static_cast<i32>(c[1]), x1 = static_cast<i32>(c[2]), y1 = static_cast<i32>(c[3]);
  if (!ClipRectToMap(x0, y0, x1, y1)) return true;
  for (i32 y = y0; y <= y1; ++y) {
    for (i32 x = x0; x <= x1; ++x) {
      std::string text;
      for (const CellDecoration* d = GetCellDecoration(GetMapCell(x, y)->decorations); d; d = GetCellDecoration(d->next)) {
        const i32 kind = GetDecorationKind(*d);
        if (kind < 4 + 2 * set || kind > 5 + 2 * set) continue;
        if (!text.empty()) text += ',';
        text += std::to_string(kind) + "/" + std::to_string((d->picture >> 3) & 7) + "/" +
                std::to_string(d->picture >> 6) + "/" + std::to_string(d->tint);
      }
      if (!text.empty()) fprintf(out, "%d %d %s\n", x, y, text.c_str());
    }
  }
  return true;
}

// route X1 Y1 X2 Y2 [follow] [company N]: found, length, both costs, then
// each step: cell, entry and exit sides, crossing and water codes, price.
bool RunRoute(ScriptLine* line, FILE* out) {
  static const char* const kFlags[] = {"follow", nullptr};
  static const char* const kNumbered[] = {"company", nullptr};
  if (!line->Expect(5, 8, nullptr) || !NeedTrackWorld(line)) return false;
  i32 x1, y1, x2, y2;
  Options o;
  if (!CellWords(line, 1, &x1, &y1) || !CellWords(line, 3, &x2, &y2) || !ParseOptions(line, 5, kFlags, kNumbered, &o))
    return false;
  if (o.company) EnsureCompany(o.company);
  CellPath path;
  memset(&path, 0, sizeof path);
  // A follow route may run over every cell: room for all of it (a path made
  // by the search itself would hold 32 steps); build routes size their own.
  if (o.follow && !InitCellPath(&path, gMapWidth * gMapHeight + 16)) return line->Fail("out of memory");
  i32 length = 0, cost = 0, second = 0;
  i32* stepCosts = nullptr;
  const i32 found = FindRoute(x1, y1, x2, y2, &path, 1 << 30, o.follow ? 0 : 1, 0, &length, -1, -1,
                              static_cast<i32>(o.company), &cost, &second, 0, &stepCosts, 0, 0, nullptr);
  fprintf(out, "route found=%d length=%d cost=%d second=%d\n", found, length, cost, second);
  if (const CellPathStep* steps = GetCellPathSteps(&path)) {
    for (i32 n = 0; n < path.length; ++n) {
      const i32 at = (path.head - (path.length - 1 - n) + path.capacity) % path.capacity;
      const CellPathStep& s = steps[at];
      const u16 flags = s.flags;
      fprintf(out, "step %d %d %d entry=%d exit=%d crossing=%d water=%d value=%d\n", n, s.x, s.y, s.entrySide,
              s.exitSide, (flags & STEP_CROSSING_MASK) >> STEP_CROSSING_SHIFT,
              flags >> STEP_WATER_SHIFT, stepCosts ? stepCosts[at] : 0);
    }
  }
  free(stepCosts);
  FreeCellPath(&path);
  return true;
}


// raise CX CY RADIUS AMOUNT, flatten CX CY RADIUS, smooth CX CY RADIUS [level]:
// the editor's brushes on vertex (CX, CY).
bool RunBrush(ScriptLine* line, i32 kind) {
  const size_t words = kind == 0 ? 5 : 4;
  if (!line->Expect(words, kind == 2 ? 5 : words, nullptr) || !NeedTrackWorld(line)) return false;
  long cx, cy, radius, amount = 0;
  if (!line->Number(1, 0, gMapWidth, &cx) || !line->Number(2, 0, gMapHeight, &cy) ||
      !line->Number(3, 0, WORLD_BRUSH_MAX_RADIUS, &radius))
    return false;
  if (kind == 0 && !line->Number(4, HEIGHT_MIN - HEIGHT_MAX, HEIGHT_MAX - HEIGHT_MIN, &amount)) return false;
  if (kind == 2 && line->words.size() == 5 && line->words[4] != "level")
    return line->Fail("unexpected '" + line->words[4] + "'");
  const i32 x = static_cast<i32>(cx), y = static_cast<i32>(cy), r = static_cast<i32>(radius);
  if (kind == 0) RaiseTerrain(x, y, r, static_cast<i32>(amount));
  if (kind == 1) FlattenTerrain(x, y, r);
  if (kind == 2) SmoothTerrain(x, y, r, line->words.size() == 5 ? 1 : 0);
  return true;
}
bool RunRaise(ScriptLine* line, FILE*) { return RunBrush(line, 0); }
bool RunFlatten(ScriptLine* line, FILE*) { return RunBrush(line, 1); }
bool RunSmooth(ScriptLine* line, FILE*) { return RunBrush(line, 2); }

// lay X1 Y1 X2 Y2 [DIR SIDE] [preview] [double] [electric] [bridge T] [company N]:
// lays (or previews) a searched route; prints found and the cost.
bool RunLay(ScriptLine* line, FILE* out) {
  static const char* const kFlags[] = {"preview", "double", "electric", nullptr};
  static const char* const kNumbered[] = {"company", "bridge", nullptr};
  if (!line->Expect(5, 16, nullptr) || !NeedTrackWorld(line)) return false;
  i32 x1, y1, x2, y2;
  if (!CellWords(line, 1, &x1, &y1) || !CellWords(line, 3, &x2, &y2)) return false;
  long dir = -1, side = -1;
  size_t next = 5;
  if (line->words.size() > 6 && !line->words[5].empty() &&
      (isdigit(static_cast<unsigned char>(line->words[5][0])) || line->words[5][0] == '-')) {
    if (!line->Number(5, -1, 7, &dir) || !line->Number(6, -1, 7, &side)) return false;
    next = 7;
  }
  Options o;
  o.company = 1;
  if (!ParseOptions(line, next, kFlags, kNumbered, &o)) return false;
  if (o.company < 1) return line->Fail("a track layer needs a company 1..127");
  EnsureCompany(o.company);
  const i32 found = LayTrack(static_cast<i32>(o.company), x1, y1, x2, y2, static_cast<i32>(dir),
                             static_cast<i32>(side), o.preview ? 1 : 0, o.isDouble ? 0 : 1, o.electric ? 1 : 0,
                             static_cast<i32>(o.bridge));
  fprintf(out, "lay found=%d cost=%d\n", found, found ? gLastTrackCost : 0);
  return true;
}

// bulldoze X Y R [company C] [estimate]: clears (or only prices) the cells
// within R of (X, Y) for company C (default 1); prints the result, the cost
// and the refusal reason.
bool RunBulldoze(ScriptLine* line, FILE* out) {
  static const char* const kFlags[] = {"estimate", nullptr};
  static const char* const kNumbered[] = {"company", nullptr};
  if (!line->Expect(4, 7, nullptr) || !NeedTrackWorld(line)) return false;
  i32 x, y;
  long radius;
  if (!CellWords(line, 1, &x, &y) || !line->Number(3, 0, BULLDOZE_MAX_RADIUS, &radius)) return false;
  Options o;
  o.company = 1;
  if (!ParseOptions(line, 4, kFlags, kNumbered, &o)) return false;
  i32 cost = 0, reason = 0;
  const bool allowed = BulldozeArea(static_cast<i32>(o.company), x, y, static_cast<i32>(radius), o.estimate ? 1 : 0,
                                    &cost, &reason, 0, 0);
  fprintf(out, "bulldoze allowed=%d cost=%d reason=%d\n", allowed ? 1 : 0, allowed ? cost : 0, reason);
  return true;
}

// clear-preview: removes the preview track and its earthworks.
bool RunClearPreview(ScriptLine* line, FILE*) {
  if (!line->Expect(1, 1, nullptr) || !NeedTrackWorld(line)) return false;
  ClearTrackPreview(0, 1);
  return true;
}

// pick ROT ZOOM X Y: the cell under view pixel (X, Y) of a view at the
// origin, by the flat projection.
bool RunPick(ScriptLine* line, FILE* out) {
  if (!line->Expect(5, 5, nullptr) || !NeedTrackWorld(line)) return false;
  long rotation, zoom, x, y;
  if (!line->Number(1, 0, 3, &rotation) || !line->Number(2, 2, 7, &zoom) || !line->Number(3, -100000, 100000, &x) ||
      !line->Number(4, -100000, 100000, &y))
    return false;
  Viewport view = {};
  view.rotation = static_cast<i32>(rotation);
  view.zoom = static_cast<i32>(zoom);
  i32 cx = 0, cy = 0;
  const bool on = PickCellAtScreen(&view, static_cast<i32>(x), static_cast<i32>(y), &cx, &cy, 0);
  fprintf(out, "pick cell=%d,%d on=%d\n", cx, cy, on ? 1 : 0);
  return true;
}
}  // namespace

WORLD_SCRIPT_LINE(track, "track X Y SIDES [preview] [double] [electric] [owner N]   SIDES e.g. 2,6", RunTrack);
WORLD_SCRIPT_LINE(building, "building X Y          mark a cell as built on", RunBuilding);
WORLD_SCRIPT_LINE(pictures, "pictures X0 Y0 X1 Y1 [preview]   rebuild track pictures; print each cell's", RunPictures);
WORLD_SCRIPT_LINE(route, "route X1 Y1 X2 Y2 [follow] [company N]   search a route; print its steps and costs", RunRoute);
WORLD_SCRIPT_LINE(raise, "raise CX CY RADIUS AMOUNT   raise (or lower) the ground around vertex (CX, CY)", RunRaise);
WORLD_SCRIPT_LINE(flatten, "flatten CX CY RADIUS  level the ground toward height 0", RunFlatten);
WORLD_SCRIPT_LINE(smooth, "smooth CX CY RADIUS [level]   smooth, or level toward the centre's height", RunSmooth);
WORLD_SCRIPT_LINE(lay, "lay X1 Y1 X2 Y2 [DIR SIDE] [preview] [double] [electric] [bridge T] [company N]   lay a route; print found and cost", RunLay);
WORLD_SCRIPT_LINE_NAMED(clearPreview, "clear-preview", "clear-preview         remove the preview track", RunClearPreview);
WORLD_SCRIPT_LINE(bulldoze, "bulldoze X Y R [company C] [estimate]   clear (or price) a round area; print cost and reason",
                  RunBulldoze);
WORLD_SCRIPT_LINE(pick, "pick ROT ZOOM X Y     the cell under a view pixel (flat projection, view origin 0, 0)", RunPick);
