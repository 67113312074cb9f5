// What the current map tool does on the main map view (declared in
// scenario/map_tool_actions.h).
#include "scenario/map_tool_actions.h"

#include <algorithm>
#include <cstring>

#include "engine/frame_pacing.h"
#include "engine/input_queue.h"
#include "engine/language.h"
#include "engine/platform.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "gui/control.h"
#include "gui/map_view.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/mouse_pointer.h"
#include "gui/window_manager.h"
#include "mapview/draw_queue.h"
#include "mapview/map_services.h"
#include "scenario/city_settings.h"
#include "scenario/editor_services.h"
#include "scenario/map_tool.h"
#include "scenario/scatter_mixes.h"
#include "scenario/tool_refusals.h"
#include "scenario/track_drag.h"
#include "screens/main_lists.h"
#include "screens/map_pick.h"
#include "screens/notice_services.h"
#include "screens/screen_services.h"
#include "sim/building_facing.h"
#include "sim/company_ledger.h"
#include "sim/cost_modifier.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/bulldozer.h"
#include "world/catchment_link.h"
#include "world/city.h"
#include "world/projection.h"
#include "world/ground_cover.h"
#include "world/height_brush.h"
#include "world/map_cell.h"
#include "world/rivers_roads.h"
#include "world/terrain.h"
#include "world/territory_borders.h"
#include "world/tool_highlight.h"
#include "world/track_lay.h"
#include "world/world_engine.h"
#include "world/world_pools.h"
#include "world/world_tables.h"
#include "truncate.h"

// Turns pointer events over a map view into what the current tool does there. UpdateMapToolHover
// handles moves and HandleMapToolClick handles presses; both find the view and the cell through
// GetEventMapView and PickEventCell and then switch on gMapTool.kind. The state they share is
// gMapTool: its hover cell tells whether a move entered a new cell, and its building is the
// preview, which has to be deleted before another is made or a real one is ordered. Bulldozing and
// building go out as posted game commands, while the terrain, cover, river, road and territory
// kinds call their world functions directly.
i32 gPreviewStyle = 0;
// Tick of the last click that selected an own station. 0 means no such click yet, and
// IsDoubleClick then refuses a match.
u32 gLastStationClickTick = 0;
u32 gLastTrainClickTick = 0;

namespace {

enum : i32 {
  kMapViewTypes = CTRL_MAPVIEW,
  kOverviewTypes = CTRL_OVERVIEWMAP,
  kStatusHover = 1,
  kStatusCost = 2,
  kStatusRefusal = 3,
  // Building types per station size class: type / 8 is the class, so types 0..7 are class 0 and
  // type 17 is class 2.
  kStationSizeClassTypes = 8,
  kCatchmentMargin = 3,
  kStylePicture = 1816,
  kShapeBuildable = 15,
  kShapeRefused = 22,
  kPreviewHoldMs = 3000,
  kCostModifierBuilding = 8,
  kLedgerCash = 0,
  kTextStationHover = 2265,
  kTextOwnedBy = 245,
  kTextNobody = 244,
  kTextPlaceKinds = 147,  // 147 city, 148 village, 149 landmark
  kTextBulldozeCost = 150,
  kTextReasons = 1120,  // the bulldozer's refusal: 1120 + reason
  kTextNoCashForBuilding = 394,
  kTextCityThere = 395,
  kTextOthersTrain = 533,
  kTextBuildingRefused = 534,
  kTextStationRefused = 535,
  kTextCost = 154,
  // Sound table rows.
  kSoundChain = 15,
  kSoundRiver = 77,
  kSoundTrees = 78,
  kSoundRaise = 79,
  kSoundBucket = 80,
  kSoundBrush = 92,
  kRaiseShiftBase = 7,  // the raise amount doubles per zoom step out
};

void Play(i32 row) { PlaySound(&gSoundTable[row], 0, 100, 0, 0); }

void SetShape(i32 shape) {
  if (gMousePointer) gMousePointer->SetShape(shape);
}

// The radius of the cursor square of the current tool.
i32 CursorRadius() {
  // The station tool's square follows the catchment of the size class being placed, not a brush,
  // so it has to be worked out again whenever the sub-type changes.
  if (gMapTool.kind == MAP_TOOL_STATION)
    return GetCatchmentReachOfSizeClass(gMapTool.subType / kStationSizeClassTypes) + kCatchmentMargin;
  return GetToolBrushRadius(gMapTool.kind, gMapTool.subType);
}

void Status(const char* text, i32 priority) { SetStatusText(text, priority, 0, 0, 0); }

// The range test comes first because the type indexes gBuildingTypes. Kind 0 in that table marks a
// station.
bool IsStationType(i32 type) { return type >= 0 && type < kBuildingTypeCount && gBuildingTypes[type].kind == 0; }

// The build tools' price of the type on the cell: its cost times the cost modifier.
f64 BuildPrice(i32 x, i32 y, i32 type) {
  // The modifier depends on the cell's territory, so the same type can cost different amounts in
  // different places and the cell has to be on the map. The product is cut to an integer before it
  // is returned as f64.
  const i32 territory = GetMapCell(x, y)->territory;
  return TruncateToI32(gBuildingTypes[type].cost *
                       static_cast<f64>(GetCostModifier(kCostModifierBuilding, gLocalCompanyId, 0, territory)));
}

// The placement test of the build tools: the refusal code, PLACE_FITS when the type fits.
i32 PlaceRefusal(i32 x, i32 y, i32 type, i32* warning) {
  // Both the preview and the click ask through here, so they test with the same arguments. The
  // warning pointer may be null when the caller does not care about warnings.
  return GetPlaceRefusal(x, y, type, gLocalCompanyId, 1, nullptr, 1, warning, nullptr, 0);
}

// The refusal on the status line: the tool's own text and, under it, why.
void ShowPlaceRefusal(i32 type, i32 refusal, i32 priority) {
  char text[512];
  const i32 refused = IsStationType(type) ? kTextStationRefused : kTextBuildingRefused;
  Status(FormatToolRefusal(text, sizeof text, refused, GetPlaceRefusalTextNumber(refusal)), priority);
}

// The hover of the build tools: the price where the type fits, else why not.
void ShowPlaceHover(i32 x, i32 y, i32 type, i32 refusal) {
  if (refusal != PLACE_FITS) {
    ShowPlaceRefusal(type, refusal, kStatusCost);
    return;
  }
  // With this option on no price is shown; the empty text replaces the one left from an earlier
  // cell.
  if (gGameState.ToolsOption) {
    Status("", kStatusCost);
    return;
  }
  char text[256], money[64];
  FormatMoney(money, sizeof money, BuildPrice(x, y, type), MONEY_WHOLE, 20);
  Status(FormatText(text, sizeof text, "%1: %2", GetText(kTextCost), money), kStatusCost);
}

const char* OwnerLine(i32 owner, char* out, i32 capacity) {
  const Company* company = GetCompany(owner);
  // An owner id without a company gives the nobody text and leaves the buffer untouched. Otherwise
  // the result may point into the caller's buffer, so it must not outlive it.
  if (!company) return GetText(kTextNobody);
  return FormatText(out, capacity, GetText(kTextOwnedBy), company->name);
}

// Payload layout: byte 0 is the company, then x, y and radius as 16-bit values at bytes 1, 3 and
// 5. The values are copied as bytes because nothing aligns them, and the order must match what the
// command's reader expects.
void PostBulldoze(i32 x, i32 y, i32 radius) {
  u8 command[CMD_BULLDOZE_SIZE];
  InitGameCommand(command, CMD_BULLDOZE, CMD_BULLDOZE_SIZE);
  u8* p = command + sizeof(GameCommandHeader);
  p[0] = static_cast<u8>(gLocalCompanyId);
  const i16 values[3] = {static_cast<i16>(x), static_cast<i16>(y), static_cast<i16>(radius)};
  memcpy(p + 1, values, sizeof values);  // little-endian, packed
  PostGameCommand(command);
}

void PostBuild(i32 x, i32 y, i32 type, i32 style) {
  u8 command[CMD_BUILD_SIZE];
  InitGameCommand(command, CMD_BUILD, CMD_BUILD_SIZE);
  u8* p = command + sizeof(GameCommandHeader);
  p[0] = static_cast<u8>(gLocalCompanyId);
  const i16 cell[2] = {static_cast<i16>(x), static_cast<i16>(y)};
  memcpy(p + 1, cell, sizeof cell);
  p[5] = static_cast<u8>(type);
  // An automatic style arrives as -1 (tool parameter 0 minus 1) and travels as 255 in this byte;
  // parameter 3 travels as 2.
  p[6] = static_cast<u8>(style);
  PostGameCommand(command);
}

// The held bulldozer's test and command; true when the square may be cleared.
bool BulldozeHeld(i32 x, i32 y, i32 radius) {
  i32 cost = 0, reason = 0;
  // Runs the same area test as BulldozeEstimate but with the eighth argument set to 1. The command
  // is posted only when the test passes; the cost and the reason are dropped here.
  if (!BulldozeArea(gLocalCompanyId, x, y, radius, 1, &cost, &reason, 1, 0)) return false;
  PostBulldoze(x, y, radius);
  return true;
}

void RedrawCatchmentSquare(i32 x, i32 y) {
  // A negative x is the mark for no hover cell, so the first preview after entering the map has no
  // old square to redraw.
  if (x < 0 || gMapWidth <= 0) return;
  const i32 r = GetCatchmentReachOfSizeClass(gMapTool.subType / kStationSizeClassTypes) + kCatchmentMargin;
  // The square is clipped to the map: with r = 10 and x = 4 the columns run from 0 to 14.
  RedrawControlsOfType(kMapViewTypes, std::max(0, x - r), std::max(0, y - r), std::min(gMapWidth - 1, x + r),
                       std::min(gMapHeight - 1, y + r));
}

// May be called when there is no preview. Clearing the id matters as much as the deletion, because
// a stale id would be deleted a second time on the next cell.
void DeletePreviewBuilding() {
  if (gMapTool.building) DeleteBuilding(gMapTool.building);
  gMapTool.building = 0;
}

// Kinds 7 and 14 on a new cell: the preview building and its state.
void PreviewBuilding(i32 x, i32 y) {
  const bool station = gMapTool.kind == MAP_TOOL_STATION;
  // The old square is redrawn before the sub-type can change below, since its size is computed
  // from the sub-type.
  if (station) RedrawCatchmentSquare(gMapTool.hoverX, gMapTool.hoverY);
  // The old preview leaves the map before the new cell is tested and before gMapTool.building is
  // overwritten, which would lose its id.
  DeletePreviewBuilding();
  i32 type = gMapTool.subType;
  if (station) {
    // The facing is part of the type number, so choosing one replaces the type. Storing it back
    // makes BuildClick order the same facing the preview showed.
    ChooseBuildingFacing(&type, x, y);
    gMapTool.subType = type;
  }
  if (type < 0 || type >= kBuildingTypeCount || !IsFootprintOnMap(x, y, type)) {
    // With the hover cell at -1 the next move onto any cell counts as moved, so the preview is
    // tried again.
    gMapTool.hoverX = gMapTool.hoverY = -1;
    SetShape(kShapeRefused);
    if (type >= 0 && type < kBuildingTypeCount) ShowPlaceRefusal(type, PLACE_OFF_MAP, kStatusCost);
    return;
  }
  i32 warning = 0;
  const i32 refusal = PlaceRefusal(x, y, type, &warning);
  // The preview's state: 1 fits, 2 fits with a warning, 3 refused. A refused building is still
  // created as a preview, so the player sees what does not fit.
  const i32 state = refusal != PLACE_FITS ? 3 : warning ? 2 : 1;
  SetShape(state == 3 ? kShapeRefused : kShapeBuildable);
  ShowPlaceHover(x, y, type, refusal);
  gMapTool.building = CreateBuilding(x, y, type, state, gLocalCompanyId, 0, gMapTool.parameter - 1);
  if (station) {
    if (const Building* b = GetBuilding(gMapTool.building)) gPreviewStyle = b->style;
    // Parameter 0 leaves the style open and passes -1 to CreateBuilding. The style the preview
    // actually got is read back and the style picture shows it as frame style + 1.
    if (gMapTool.parameter == 0) SendGuiMessage(MSG_SET_FRAME, kStylePicture, gPreviewStyle + 1, 0);
    RedrawCatchmentSquare(x, y);
    UpdateHighlightMask(0);
  }
  gMapTool.hoverX = x;
  gMapTool.hoverY = y;
}

// Kind 0: what the pointer shows in the status line and the highlights.
void InspectHover(InputEvent* msg, i32 x, i32 y) {
  char text[512], line[256];
  // The pick leaves the object's id in gPickId, which is read according to the kind of object
  // returned.
  const i32 picked = PickMapObject(msg, x, y);
  const Building* building = picked == PICKED_BUILDING ? GetBuilding(gPickId) : nullptr;
  const bool stationHovered = building && building->kind == 0 && building->station != 0;
  const City* city = picked == PICKED_CITY ? GetCity(gPickId) : nullptr;
  // Highlights of the other kinds go first, so moving from a station straight to a city does not
  // leave both lit.
  if (!stationHovered) ClearStationHoverHighlight();
  if (!city) ClearCityHoverHighlight();
  if (stationHovered) {
    // Still on the same station: the mask and the text are already right, and rebuilding them on
    // each move would be wasted work.
    if (gHoverStationBuilding == building->id) return;
    gHoverStationBuilding = building->id;
    UpdateHighlightMask(0);
    const Station* station = GetStation(building->station);
    char name[64] = "";
    if (station) FormatText(name, sizeof name, "%s", station->name);
    FormatText(text, sizeof text, "%1 - %2\n%3", GetText(kTextStationHover), name,
               OwnerLine(station ? station->owner : 0, line, sizeof line));
    Status(text, kStatusHover);
    UpdateScreen(1, 0);
  } else if (building) {
    const char* name = GetBuildingKindName(building->kind);
    if (GetCompany(building->owner))
      FormatText(text, sizeof text, "%s\n%s", name, OwnerLine(building->owner, line, sizeof line));
    else
      FormatText(text, sizeof text, "%s", name);
    Status(text, kStatusHover);
  } else if (picked == PICKED_TRAIN_CAR) {
    const TrainCar* car = GetTrainCar(gPickId);
    const Train* train = car ? GetTrain(car->train) : nullptr;
    if (train) {
      GetTrainName(train, line, sizeof line);
      Status(line, kStatusHover);
    }
  } else if (city) {
    if (gHoverCity == city->id) return;
    gHoverCity = city->id;
    UpdateHighlightMask(0);
    // Only place kinds 0..2 have a text: 147 + 2 = 149 is the last one.
    if (city->placeKind <= 2) {
      FormatText(text, sizeof text, "%s: %s", GetText(kTextPlaceKinds + city->placeKind), city->name);
      Status(text, kStatusHover);
    }
  } else {
    Status("", kStatusHover);
  }
}

// Kind 8 without the button: the estimate or the refusal in the status line.
void BulldozeEstimate(i32 x, i32 y, i32 radius) {
  i32 cost = 0, reason = 0;
  char text[256], money[64];
  if (BulldozeArea(gLocalCompanyId, x, y, radius, 1, &cost, &reason, 0, 0)) {
    if (gGameState.ToolsOption) return;
    // The estimate is rounded down to whole thousands: 12,750 is shown as 12,000 and anything
    // below 1,000 as 0.
    FormatMoney(money, sizeof money, cost / 1000 * 1000, MONEY_WHOLE, 20);
    Status(FormatText(text, sizeof text, GetText(kTextBulldozeCost), money), kStatusCost);
  } else {
    Status(GetText(kTextReasons + reason), kStatusCost);
  }
}

// The brush is a square of side 2r + 1 centred on the cell: r = 2 at x = 10 covers columns 8 to
// 12. The tool's territory index counts from 0 and the value set counts from 1.
void PaintTerritory(i32 x, i32 y, i32 r) { SetTerritoryOfArea(x - r, y - r, 2 * r + 1, 2 * r + 1, gMapTool.parameter + 1); }

void Scatter(i32 x, i32 y, i32 r) { ScatterTerrain(x - r, y - r, 2 * r + 1, 2 * r + 1, gMapTool.parameter); }

void PaintClass(i32 x, i32 y, i32 r) {
  PaintTerrain(x - r, y - r, 2 * r + 1, 2 * r + 1, gMapTool.parameter, 1, 1, 1, 0);
}

void RedrawMapsAndOverviews() {
  RedrawMapViews();
  RedrawControlsOfType(kOverviewTypes, 0, 0, 0, 0);
}

// Double clicks on an own station or train: the second within the interval
// on the list's selection opens its screen.
bool IsDoubleClick(u32* last, i32 selected, i32 id) {
  const u32 now = PlatformTicks();
  // The id must match the list's selection, so two quick clicks on different objects do not count.
  // The unsigned subtraction stays right when the tick counter wraps: from 0xFFFFFFF0 to 0x10 it
  // gives 32.
  return selected == id && *last != 0 && now - *last < static_cast<u32>(DOUBLE_CLICK_MS);
}

void InspectClick(InputEvent* msg, i32 x, i32 y) {
  switch (PickMapObject(msg, x, y)) {
    case PICKED_BUILDING: {
      const Building* building = GetBuilding(gPickId);
      if (!building) return;
      if (building->kind == 0 && building->station) {
        const Station* station = GetStation(building->station);
        if (!station) return;
        if (IsDoubleClick(&gLastStationClickTick, gMainListStation, station->id)) {
          gSelectedStationId = station->id;
          ChangeScreenMode(SCREEN_STATION_DETAIL, 1);
        } else if (station->owner == gLocalCompanyId) {
          // The first click stamps the time and selects the row; the second click finds that
          // selection and opens the detail screen. The list mode is set before the row, because
          // the id belongs to that list.
          gLastStationClickTick = PlatformTicks();
          SetMainListMode(0, 0);
          SelectMainListRow(station->id);
        }
        return;
      }
      ShowBuildingInfo(msg->x, msg->y, building->id, 0, "", 1);
      return;
    }
    case PICKED_TRAIN_CAR: {
      const TrainCar* car = GetTrainCar(gPickId);
      const Train* train = car ? GetTrain(car->train) : nullptr;
      if (!train) return;
      if (train->company != gLocalCompanyId) {
        Status(GetText(kTextOthersTrain), kStatusRefusal);
      } else if (IsDoubleClick(&gLastTrainClickTick, gMainListTrain, train->id)) {
        gSelectedTrainId = train->id;
        ChangeScreenMode(SCREEN_TRAIN_DETAIL, 1);
      } else {
        gLastTrainClickTick = PlatformTicks();
        SetMainListMode(1, 0);
        SelectMainListRow(train->id);
      }
      return;
    }
    case PICKED_CITY:
      if (City* city = GetCity(gPickId)) {
        OpenCitySettings(city);
        UpdateScreen(1, 1);
      }
      return;
    default:
      return;
  }
}

void BuildClick(InputEvent* msg, i32 x, i32 y) {
  // Without its preview the cell can be tested as it will be when the command runs. The cleared
  // hover cell makes the next hover count as moved, which builds the preview again.
  DeletePreviewBuilding();
  gMapTool.hoverX = gMapTool.hoverY = -1;
  const i32 type = gMapTool.subType;
  if (type < 0 || type >= kBuildingTypeCount) return;
  const f64 price = BuildPrice(x, y, type);
  // Warnings are not asked for, so a place the preview marked with state 2 can still be built on.
  if (const i32 refusal = PlaceRefusal(x, y, type, nullptr); refusal != PLACE_FITS) {
    ShowPlaceRefusal(type, refusal, kStatusRefusal);
    // The preview was deleted above, so the hover is run at once to bring it back without waiting
    // for a move. UpdateMapToolHover calls no click code, so this cannot loop.
    UpdateMapToolHover(msg);
    UpdateHighlightMask(0);
    return;
  }
  const Company* company = GetLocalCompany();
  // Cash is checked only while gToolsEnabled is off. A price equal to the cash is still
  // affordable.
  if (!gToolsEnabled && (!company || GetLedgerValue(company, kLedgerCash) < price)) {
    MessageBox(GetText(kTextNoCashForBuilding), 1, 0, 0, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    UpdateMapToolHover(msg);
    return;
  }
  Status("", kStatusRefusal);
  PostBuild(x, y, type, gMapTool.parameter - 1);
}

void CityClick(i32 x, i32 y) {
  if (GetCityAtCell(x, y)) {
    MessageBox(GetText(kTextCityThere), 1, 0, 0, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    return;
  }
  // The city is created before its settings open, since the dialog edits a real city. When
  // OpenCitySettings returns false the new city is deleted again.
  const i32 id = CreateCity(x, y);
  City* city = GetCity(id);
  if (!city) return;  // the city pool is full
  city->placeKind = static_cast<u8>(gMapTool.subType);
  if (!OpenCitySettings(city)) DeleteCity(id);
}

}  // namespace

// An event from another control is taken as meant for the main map view. The result can be null,
// which PickEventCell reports as no cell.
MapView* GetEventMapView(const InputEvent* msg) {
  Control* control = msg->source;
  if (!control || control->rec.type != CTRL_MAPVIEW) control = FindMainMapView();
  return static_cast<MapView*>(control);
}

bool PickEventCell(const InputEvent* msg, MapView* view, i32* x, i32* y) {
  if (!view) return false;
  return PickCellAtScreen(&view->view, msg->x - view->ScreenLeft(), msg->y - view->ScreenTop(), x, y, 1);
}

void UpdateMapToolHover(InputEvent* msg) {
  MapView* view = GetEventMapView(msg);
  i32 x = -1, y = -1;
  if (!PickEventCell(msg, view, &x, &y)) {
    // Off the map the tool is cancelled rather than left with its cursor on the last cell.
    CancelMapTool();
    return;
  }
  const i32 kind = gMapTool.kind;
  if (kind == MAP_TOOL_TRACK) {
    TrackToolHover(msg, view, x, y);
    return;
  }
  const i32 oldX = gMapTool.hoverX, oldY = gMapTool.hoverY;
  // Must be taken before the switch, because PreviewBuilding overwrites the hover cell. The old
  // cell is also needed for the redraw at the end.
  const bool moved = x != oldX || y != oldY;
  const bool held = (msg->c & INPUT_LEFT_BUTTON) != 0;
  const i32 shift = (msg->c & (INPUT_LEFT_SHIFT | INPUT_RIGHT_SHIFT)) ? 1 : 0;
  // Held tools act once per cell entered, so a pointer trembling inside one cell does not apply
  // the brush repeatedly. The cell under the press itself is handled by HandleMapToolClick.
  const bool painting = held && moved;
  const i32 r = GetToolBrushRadius(kind, gMapTool.subType);
  bool painted = false;
  switch (kind) {
    case 0:
      InspectHover(msg, x, y);
      break;
    case 2:
      if (painting) SmoothTerrain(x, y, r, shift), painted = true;
      break;
    case 3:
      if (painting) FlattenTerrain(x, y, r), painted = true;
      break;
    case 5:
    case 6:
      if (painting) {
        PaintGroundCover(x, y, r, kind == 5 ? 1 : -1, 1);
        UpdateAmbientSounds(1, 0);
      }
      break;
    case MAP_TOOL_BUILDING:
    case MAP_TOOL_STATION:
      if (moved) PreviewBuilding(x, y);
      break;
    case MAP_TOOL_BULLDOZE:
      if (moved) {
        if (held)
          BulldozeHeld(x, y, r);
        else
          BulldozeEstimate(x, y, r);
      }
      break;
    case 9:
      if (painting) PaintClass(x, y, r), painted = true;
      break;
    case 12:
      if (painting) Scatter(x, y, r), painted = true;
      break;
    case 15:
      if (painting) SetRiverAt(x, y, 1, 1);
      break;
    case 16:
      if (painting) ToggleReservedCells(x, y, r);
      break;
    case MAP_TOOL_TERRITORY:
      if (painting) PaintTerritory(x, y, r);
      break;
    case 19:
      if (painting) SetRoadAt(x, y, 1);
      break;
    default:  // 1 and 13 only move the cursor; 10 and 11 rebuild their preview with the mask
      break;
  }
  // For these kinds the change can reach beyond the cursor square, so the whole map is redrawn and
  // the rectangle further down is skipped.
  const bool redrewAll = kind == 10 || kind == 11 || kind == MAP_TOOL_TERRITORY;
  if (redrewAll) RedrawControlsOfType(kMapViewTypes, 0, 0, gMapWidth - 1, gMapHeight - 1);
  if (painted) RedrawMapsAndOverviews();

  const bool building = kind == MAP_TOOL_BUILDING || kind == MAP_TOOL_STATION;
  // The build tools keep the hover cell their preview left (-1 off the map).
  if (!building) {
    gMapTool.hoverX = x;
    gMapTool.hoverY = y;
  }
  UpdateHighlightMask(0);
  // Joins neighbouring sectors into quadrants: 7 and 0 give 0, 1 and 2 give 1, 3 and 4 give 2, 5
  // and 6 give 3.
  gToolHoverSector = (PickCellSector(&view->view, x, y, msg->x - view->ScreenLeft(), msg->y - view->ScreenTop()) + 1) / 2 % 4;
  gToolCursorShown = 1;
  if (gMapTool.hoverX < 0) {
    view->RenderRect(-1, 0, 0, 0);
  } else if (!redrewAll) {
    const i32 cr = CursorRadius();
    // The rectangle spans the old and the new cursor square plus one cell, so the old cursor is
    // wiped in the same pass. Moving from x = 10 to 12 with radius 3 redraws columns 6 to 16.
    // Without an old cell only the new square counts.
    const i32 fromX = oldX < 0 ? x : oldX, fromY = oldY < 0 ? y : oldY;
    view->RenderRect(std::max(0, std::min(fromX, x) - cr - 1), std::max(0, std::min(fromY, y) - cr - 1),
                     std::min(gMapWidth - 1, std::max(fromX, x) + cr + 1),
                     std::min(gMapHeight - 1, std::max(fromY, y) + cr + 1));
  }
  // The hook may be unset. It gets 3000 after a build tool has entered a new cell and 0 otherwise.
  if (gStepForRedrawHook) gStepForRedrawHook(building && moved ? kPreviewHoldMs : 0);
}

void HandleMapToolClick(InputEvent* msg) {
  MapView* view = GetEventMapView(msg);
  i32 x = -1, y = -1;
  if (!PickEventCell(msg, view, &x, &y)) return;
  const i32 kind = gMapTool.kind;
  const i32 r = GetToolBrushRadius(kind, gMapTool.subType);
  const i32 shift = (msg->c & (INPUT_LEFT_SHIFT | INPUT_RIGHT_SHIFT)) ? 1 : 0;
  switch (kind) {
    case 0:
      InspectClick(msg, x, y);
      break;
    case 1:
      Play(kSoundRaise);
      // Does not return until the button is released, so the redraw at the end of this function
      // runs once, after the whole drag.
      DragRaiseTerrain(msg);
      break;
    case 2:
      SmoothTerrain(x, y, r, shift);
      break;
    case 3:
      FlattenTerrain(x, y, r);
      break;
    case MAP_TOOL_TRACK:
      StartTrackDrag(msg);
      break;
    case 5:
      Play(kSoundTrees);
      PaintGroundCover(x, y, r, 1, 1);
      UpdateAmbientSounds(1, 0);
      break;
    case 6:
      // Stopping the sound first makes quick clicks restart it.
      StopSound(&gSoundTable[kSoundChain]);
      Play(kSoundChain);
      PaintGroundCover(x, y, r, -1, 1);
      UpdateAmbientSounds(1, 0);
      break;
    case MAP_TOOL_BUILDING:
    case MAP_TOOL_STATION:
      BuildClick(msg, x, y);
      break;
    case MAP_TOOL_BULLDOZE:
      BulldozeHeld(x, y, r);
      break;
    case 9:
      Play(kSoundBrush);
      PaintClass(x, y, r);
      break;
    case 10:
      Play(kSoundBucket);
      // The lock is a counter held over the fill, so each increment needs its decrement; a return
      // added in between would leave it raised.
      ++gScreenUpdateLock;
      FillTerrainRegion(x, y, gMapTool.parameter, gMapTool.subType, 0, FILL_HEIGHT_OF_START);
      --gScreenUpdateLock;
      break;
    case 11:
      Play(kSoundBucket);
      ++gScreenUpdateLock;
      FillTerrainGlobal(x, y, gMapTool.parameter, gMapTool.subType, 0);
      --gScreenUpdateLock;
      break;
    case 12:
      Scatter(x, y, r);
      break;
    case 13:
      CityClick(x, y);
      break;
    case 15:
      Play(kSoundRiver);
      SetRiverAt(x, y, 1, 1);
      break;
    case 16:
      ToggleReservedCells(x, y, r);
      break;
    case MAP_TOOL_TERRITORY:
      Play(kSoundBrush);
      PaintTerritory(x, y, r);
      break;
    case 19:
      SetRoadAt(x, y, 1);
      break;
    default:
      break;
  }
  const bool views = kind == 9 || kind == 10 || kind == 11 || kind == 12 || kind == 16 || kind == MAP_TOOL_TERRITORY;
  // Kind 1 is missing from the views above because DragRaiseTerrain redraws them at each step;
  // only the overviews remain to be done.
  const bool overviews = kind == 1 || kind == MAP_TOOL_TRACK || kind == 9 || kind == 10 || kind == 11 || kind == 12;
  if (views) RedrawMapViews();
  if (overviews) RedrawControlsOfType(kOverviewTypes, 0, 0, 0, 0);
  if (views || overviews) UpdateScreen(1, 0);
}

// Runs its own message loop for the drag. The cell and the radius are fixed at the press, and
// afterwards only vertical movement counts: up raises, down lowers.
void DragRaiseTerrain(InputEvent* msg) {
  MapView* view = GetEventMapView(msg);
  i32 x = -1, y = -1;
  if (!PickEventCell(msg, view, &x, &y)) return;
  const i32 radius = GetToolBrushRadius(1, gMapTool.subType);
  i32 lastY = msg->y;
  InputEvent event = {};
  for (;;) {
    PumpInput();
    GetGuiMessage(&event);
    // The release is the only way out. Messages other than moves are taken from the queue and
    // dropped.
    if (event.type == MSG_LBUTTONUP) break;
    if (event.type != MSG_MOUSEMOVE) continue;
    // A run of moves counts as its last one.
    for (InputEvent next = PeekEvent(); next.type == MSG_MOUSEMOVE; next = PeekEvent()) GetGuiMessage(&event);
    // lastY stays unchanged while the pointer is outside the view, so on its return the full
    // vertical distance is applied in one step.
    if (!view->Covers(event.x, event.y) || event.y == lastY) continue;
    // At zoom 0 five pixels up give 5 * 128 >> 1 = 320, at zoom 2 they give 5 * 32 >> 1 = 80.
    // Multiplying by the power of two avoids shifting a negative distance left. The zoom must not
    // exceed 7, or the shift count turns negative.
    const i32 amount = ((lastY - event.y) * (1 << (kRaiseShiftBase - view->view.zoom))) >> 1;
    RaiseTerrain(x, y, radius, amount);
    RedrawMapViews();
    UpdateScreen(1, 0);
    lastY = event.y;
  }
}

// Walks the mix's shares and returns the 1-based class at which their running sum reaches g. With
// shares 30, 0, 70 a g of 0..30 gives class 1 and 31..99 gives class 3. Zero shares are skipped,
// so g = 0 cannot pick an absent class. If the shares add up to less than g, the last class
// present is used; a bad mix or an empty row gives -1.
i32 GetScatterClass(i32 mix, i32 g) {
  if (mix < 0 || mix >= SCATTER_MIX_COUNT) return -1;
  i32 sum = 0, last = -1;
  for (i32 c = 0; c < SCATTER_MIX_CLASSES; ++c) {
    const i32 share = gScatterMixes[mix][c];
    if (share == 0) continue;
    sum += share;
    last = c + 1;
    if (sum >= g) return c + 1;
  }
  return last;
}

// Scatters random seeds over the rectangle, gives each a class drawn from the mix, and paints each
// cell with the class of its nearest seed. This yields irregular patches rather than single-cell
// noise. The side limit bounds the work, as every cell is compared with every seed.
void ScatterTerrain(i32 left, i32 top, i32 width, i32 height, i32 mix) {
  if (mix < 0 || mix >= SCATTER_MIX_COUNT || width <= 0 || height <= 0 || width > SCATTER_MAX_SIDE ||
      height > SCATTER_MAX_SIDE)
    return;
  struct Seed {
    i32 x, y, terrainClass;
  };
  // About one seed per 12 cells and at least one: a 5 by 5 brush gets 25 / 12 = 2 seeds, a single
  // cell gets 1.
  const i32 n = std::max(1, width * height / 12);
  std::vector<Seed> seeds(static_cast<size_t>(n));
  for (Seed& s : seeds) {
    s.x = RandomRange(0, width - 1);
    s.y = RandomRange(0, height - 1);
    s.terrainClass = GetScatterClass(mix, RandomRange(0, 99));
  }
  for (i32 dy = 0; dy < height; ++dy) {
    for (i32 dx = 0; dx < width; ++dx) {
      const i32 x = left + dx, y = top + dy;
      if (!IsCellOnMap(x, y)) continue;
      const i32 own = GetCellTerrainClass(*GetMapCell(x, y));
      // Only cells of classes 1..7 are repainted; the others keep their terrain, even inside the
      // brush.
      if (own < 1 || own > 7) continue;
      i32 best = 0, bestDistance = -1;
      for (i32 k = 0; k < n; ++k) {
        // Seeds are stored relative to the rectangle, so they are compared with dx and dy and not
        // with the map cell. On equal distance the earlier seed wins.
        const i32 ex = seeds[k].x - dx, ey = seeds[k].y - dy;
        const i32 d = ex * ex + ey * ey;  // squared: the same order as the distance
        if (bestDistance < 0 || d < bestDistance) best = k, bestDistance = d;
      }
      PaintTerrain(x, y, 1, 1, seeds[best].terrainClass, 0, 1, 0, 0);
    }
  }
  // Blending waits until all cells have their class, since neighbours painted later would change
  // the edges. The area grows by one cell on each side, 5 by 5 becoming 7 by 7, to take in the
  // seam with the surroundings.
  BlendTerrain(left - 1, top - 1, width + 2, height + 2);
}
