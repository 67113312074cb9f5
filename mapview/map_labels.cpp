// The map's labels: production labels, city names, grade numbers and the
// track tool's cost labels. Texts grow as long as their names and numbers
// need: cargo names and city names come from language and scenario files.
#include "mapview/map_labels.h"

#include <cstdlib>
#include <cstring>

#include "engine/image_draw.h"
#include "engine/language.h"
#include "mapview/draw_queue.h"
#include "mapview/map_objects.h"
#include "mapview/map_renderer.h"
#include "mapview/shown_labels.h"
#include "mapview/terrain_rasterizer.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "screens/screen_services.h"
#include "sim/cargo_types.h"
#include "sim/game_state.h"
#include "sim/station.h"
#include "world/building.h"
#include "world/city.h"
#include "world/map_cell.h"
#include "world/production_recipes.h"
#include "world/scenario_settings.h"
#include "world/track_piece.h"
#include "world/world_pools.h"

i32 gProductionLabelMode = 0;

namespace {

enum : i32 {
  NAMED_CARGOS = 44,  // cargos 0..43 have names
  FIRST_HIGH_CARGO = 32,
  SHORT_NAMES_LOW = 776,
  SHORT_NAMES_HIGH = 3230,
  LONG_NAMES_LOW = 848,
  LONG_NAMES_HIGH = 3290,
  TEXT_LINE_BREAK = 1,  // the grade below the cost on pieces the track tool marks
  TEXT_STATION_TOWN = 2916,  // after the name of the hovered station's town
  LABEL_SLOT = 16,
  GRADE_LABEL_UP = 10,
  CITY_LABEL_UP = 20,
  NUMBER_LENGTH = 10,
  MONEY_WIDTH = 11,
  TEXT_BUFFER = 64,  // a formatted number or amount
  PREVIEW_TOOL = 14,
  GRADE_LOW = 20,   // tenths of a percent: below is green
  GRADE_HIGH = 40,  // and from here red
};

bool CargoInUse(i32 cargo) { return cargo >= 0 && cargo < NAMED_CARGOS && gGameState.CargoInUse[cargo] != 0; }
// A cargo in the overview's cargo overlay, or under the pointer there.
bool Underlined(i32 cargo) { return gGameState.CargoOverlayShown[cargo] != 0; }

std::string Number(f64 value, i32 kind) {
  char text[TEXT_BUFFER];
  return FormatNumber(text, sizeof text, value, kind, NUMBER_LENGTH, 1);
}

std::string Money(f64 value) {
  char text[TEXT_BUFFER];
  text[0] = 0;
  return FormatMoney(text, sizeof text, value, MONEY_THOUSANDS, MONEY_WIDTH);
}

// Hands a copy of the text to the queue as a label (LABEL_ slot of its cell)
// at a full-scale point; false when nothing was queued.
bool QueueLabel(Font* font, const std::string& text, i32 colour, i32 x, i32 y, i32 slot) {
  if (!font) return false;
  char* owned = static_cast<char*>(malloc(text.size() + 1));
  if (!owned) return false;
  memcpy(owned, text.c_str(), text.size() + 1);
  const RasterState& rs = gRasterState;
  QueueMapDrawing(DRAW_QUEUE_LABEL, font, owned, colour, 0, gAnimTick, gPrevAnimTick, rs.originX + (x >> rs.shift),
                  rs.originY + (y >> rs.shift), LABEL_SLOT, nullptr, 1, gMapDrawState.cellX, gMapDrawState.cellY, 0,
                  0, OBJECT_NONE, slot, 253);
  return true;
}

// The label at the cell's top corner, raised by `up` full-scale units.
bool QueueCellLabel(Font* font, const std::string& text, i32 colour, i32 up, i32 slot) {
  const ProjectedVertex c0 = gRasterState.cornerVertex[0];
  return QueueLabel(font, text, colour, c0.x, c0.y - up, slot);
}

// Drops the last line's "\n".
std::string Lines(std::string text) {
  if (!text.empty() && text.back() == '\n') text.pop_back();
  return text;
}

// The grade's text (one decimal of a percent) and its colour markup number.
std::string GradeText(i32 grade) { return Number(grade / 10.0, NUMBER_ONE_DECIMAL); }
i32 GradeColour(i32 grade) { return grade < GRADE_LOW ? 9 : grade >= GRADE_HIGH ? 11 : 10; }

// The city whose label names the hovered station's town.
bool IsMarkedTown(const City* city) {
  if (const Building* hovered = GetBuilding(gHoverStationBuilding)) {
    const Station* station = GetStation(hovered->station);
    if (station && station->city == city->id) return true;
  }
  if (gMapTool.kind == PREVIEW_TOOL) {
    const Building* preview = GetBuilding(gMapTool.building);
    if (preview && preview->city == city->id) return true;
  }
  return false;
}

}  // namespace

std::string GetLabelCargoName(i32 cargo, i32 shortNames) {
  if (cargo < 0 || cargo >= NAMED_CARGOS) return std::string();
  const i32 labelCargoText = cargo < FIRST_HIGH_CARGO
                                 ? (shortNames ? SHORT_NAMES_LOW : LONG_NAMES_LOW) + cargo
                                 : (shortNames ? SHORT_NAMES_HIGH : LONG_NAMES_HIGH) + cargo - FIRST_HIGH_CARGO;
  std::string name = GetText(labelCargoText);
  if (!name.empty()) name[0] = ToUpper(name[0]);
  return name;
}

std::string MakeBuildingProductionText(const Building* b, i32 shortNames) {
  if (!b || b->kind >= kRecipeKindCount) return std::string();
  const i32 set = gScenarioSettings.recipeSet < kRecipeSetCount ? gScenarioSettings.recipeSet : 0;
  const KindRecipe& recipe = gProductionRecipes[set][b->kind];
  std::string text;
  for (i32 e = 0; e < 8; ++e) {
    const i32 c = recipe.slotCargo[e];
    if (!CargoInUse(c)) continue;
    const f32 stock = b->stock[e];
    const std::string amount = stock >= 1 ? " (" + Number(stock, NUMBER_WHOLE) + ") " : std::string();
    text += std::string(Underlined(c) ? "{[u1]" : "{") + "[C10]" + GetLabelCargoName(c, shortNames) + amount + "}\n";
  }
  const i32 year = gGameState.Date.year;
  for (i32 i = 0; i < 4; ++i) {
    const RecipeRow& row = recipe.rows[i];
    const i32 c = row.product;
    if (!CargoInUse(c) || year < row.firstYear || year > row.lastYear) continue;
    const f32 rate = row.rate;
    const bool rated = row.mode == RECIPE_TIMED && rate > 0;
    std::string line;
    if (rated) {
      line = GetLabelCargoName(c, shortNames) + " x " + Number(rate, rate > 0.9f ? NUMBER_WHOLE : NUMBER_ONE_DECIMAL);
    } else {
      // A rateless row repeating the row before it says nothing new.
      if (i > 0 && recipe.rows[i - 1].product == c) continue;
      line = "(";
      line += GetLabelCargoName(c, shortNames);
      line += ")";
    }
    text += (Underlined(c) ? "{[u1]" + line + "}" : line) + "\n";
  }
  return Lines(text);
}

std::string MakeStationProductionText(const Station* station, i32 shortNames) {
  if (!station || !station->town) return std::string();
  const i32 year = gGameState.Date.year;
  std::string text;
  for (i32 c = 0; c < NAMED_CARGOS; ++c) {
    if (!CargoInUse(c)) continue;
    const CargoType& cargo = gCargoTypes[c];
    if (cargo.townUntil < year && !(station->largeTown && cargo.largeTownUntil >= year)) continue;
    text += std::string(Underlined(c) ? "{[u1]" : "{") + "[C10]" + GetLabelCargoName(c, shortNames) + "}\n";
  }
  return Lines(text);
}

void QueueProductionLabel(const std::string& text) {
  // Every house of a town has one: they keep clear of each other.
  if (!text.empty() && QueueCellLabel(gMapPass.smallLabelFont, text, 0, 0, LABEL_PRODUCTION))
    gDrawQueue[gDrawQueueCount - 1].spaced = 1;
}

void QueueCityLabel(const City* city) {
  if (!city) return;
  const i32 kind = city->placeKind;
  if (kind == PLACE_KIND_AREA && !gEditorMode) return;
  const MapCell* cell = gMapDrawState.cell;
  if (kind == PLACE_KIND_CITY && cell && IsWaterCell(*cell)) return;
  std::string text(city->name, strnlen(city->name, sizeof city->name));
  if (city->stationReward != 0) text += " (" + Money(city->stationReward) + ")";
  i32 colour = kind == PLACE_KIND_CITY ? 4 : kind == PLACE_KIND_AREA ? 6 : 0;
  if (kind == PLACE_KIND_CITY && IsMarkedTown(city)) {
    colour = 0;
    text += GetText(TEXT_STATION_TOWN);
  }
  QueueCellLabel(gMapPass.labelFont, text, colour, CITY_LABEL_UP, LABEL_CITY);
}

void QueueGradeLabel() {
  const TrackPiece* piece = gMapDrawState.cell ? GetCellTrackPiece(gMapDrawState.cell) : nullptr;
  if (!piece) return;
  const i32 grade = piece->grade;
  QueueCellLabel(gMapPass.smallLabelFont, GradeText(grade), GradeColour(grade), GRADE_LABEL_UP, LABEL_GRADE);
}

void QueueTrackInfoLabel() {
  const TrackPiece* piece = gMapDrawState.cell ? GetCellTrackPiece(gMapDrawState.cell) : nullptr;
  if (!piece) return;
  const bool moneyHidden = gToolsEnabled || gScenarioSettings.listMode;
  std::string text = moneyHidden ? std::string() : Money(static_cast<f64>(piece->previewCost) * 8);
  text += (piece->flags & TRACK_DIAGONAL_PREVIEW_HINT) ? GetText(TEXT_LINE_BREAK) : "   ";
  const i32 grade = piece->grade;
  text += "[C" + std::to_string(GradeColour(grade)) + "]" + GradeText(grade);
  QueueCellLabel(gMapPass.smallLabelFont, text, 0, GRADE_LABEL_UP, LABEL_TRACK_INFO);
}
