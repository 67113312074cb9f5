// Right-click help: which pop-up a control opens, the map cell's
// description, and the station pop-up.
#include "screens/info_popups.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <string>

#include "engine/language.h"
#include "engine/strings.h"
#include "gui/dialogs.h"
#include "gui/list_box.h"
#include "gui/map_view.h"
#include "gui/picture.h"
#include "gui/window.h"
#include "gui/window_manager.h"
#include "input_event.h"
#include "mapview/draw_queue.h"
#include "scenario/editor_services.h"
#include "screens/building_info.h"
#include "screens/map_pick.h"
#include "screens/station_cargo_list.h"
#include "sim/availability.h"
#include "sim/company.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/train.h"
#include "world/building.h"
#include "world/map_cell.h"
#include "world/scenario_settings.h"
#include "world/shared_banks.h"
#include "world/territory.h"
#include "world/track_piece.h"
#include "world/world_engine.h"
#include "world/world_pools.h"

// Opens the help pop-up that fits a right-clicked control. ShowInfoPopup goes by the control's id
// and otherwise by its object tag; the main map goes to DescribeMapCell, which looks for a
// building, car or city at the point and falls back to a text about the cell. The station pop-up
// runs through ShowPopupBox, whose build callback adds a picture that draws itself from
// gStationInfoId and gBuildingHeld. Both are set before the message box opens and put back after
// it returns, so they hold the right values only while the box is up.
i32 gStationInfoId = -1;

namespace {

enum : i32 {
  MAIN_MAP_VIEW = 253,
  LIST_STATIONS = 313,
  LIST_TRAINS = 317,
  LIST_COMPANIES = 321,
  LIST_PLAYERS = 325,
  PLAYER_DETAIL_PORTRAIT = 1005,
  COMPANY_CHAIRMAN = 1619,
  COMPANY_MANAGER = 1620,
  STOCK_PLAYER = 1908,
  STATION_INFO_PICTURE = 107,
  CARGO_COUNT = 46,  // cargo types 0..43, the dining car 44 and the caboose 45
  TEXT_EMPTY_HELP = 450,
  TEXT_DOUBLE_TRACK = 242,
  TEXT_SINGLE_TRACK = 243,
  TEXT_TERRAIN_NAMES = 700,       // classes 0..12
  TEXT_MORE_TERRAIN_NAMES = 2953, // classes 13..17
  TEXT_WATER = 713,
  TEXT_ACCESS = 2326,             // access states 0..3
  TEXT_OFF_MAP = 449,
  BANK_SIDE_LARGE = 6,  // "side08_2.imb"
  BANK_SIDE_SMALL = 5,  // "side06_5.imb"
  // The help box's gilt line runs 12 rows above its room's end: what is
  // drawn near the bottom of a held pop-up stays above it.
  HELP_GILT_BAND = 20,
};

// Takes eight texts in this order: the track kind, the owner, then three pairs of label and value.
// DescribeTrack must pass them in step with it.
constexpr char kTrackLayout[] =
    "%s\n\n{[HJC]%s}\n\n{[HJL]%s}{[HJR][N1]%s}\n{[HJL]%s}{[HJR][N1]%s}\n\n{[HJL]%s:}{[HJR]%s}";

void Append(char* out, i32 capacity, const char* text) {
  const size_t used = strlen(out);
  // Needs a terminated out and keeps one byte for the zero: with capacity 512 and 510 characters
  // used one more fits, with 511 the text is dropped.
  if (used + 1 < static_cast<size_t>(capacity)) CopyTextBounded(out + used, text, capacity - 1 - static_cast<i32>(used));
}

// Returns the caller's buffer so that it can stand inside a FormatText call. Two numbers in one
// call need two buffers, as the counters in DescribeGround show.
const char* Whole(char* buffer, i32 capacity, f64 value) {
  return FormatNumber(buffer, capacity, value, NUMBER_WHOLE, 10, 1);
}

const char* TerrainName(i32 terrainClass) {
  if (terrainClass >= 0 && terrainClass <= 12) return GetText(TEXT_TERRAIN_NAMES + terrainClass);
  // The names lie in two separate runs of texts: class 12 is text 712, while class 15 is 2953 + 15
  // - 13 = 2955. A class outside 0..17 is named as water.
  if (terrainClass >= 13 && terrainClass <= 17) return GetText(TEXT_MORE_TERRAIN_NAMES + terrainClass - 13);
  return GetText(TEXT_WATER);
}

void DescribeTrack(char* out, i32 capacity, const TrackPiece& piece) {
  char owner[128], first[32], second[32], grade[32];
  // Owner 0 means no company. An owner number without a company ends in the same text 244 as no
  // owner.
  const Company* company = piece.owner ? GetCompany(piece.owner) : nullptr;
  if (company) {
    // One byte longer than the field, so a name that fills the field completely still gets its
    // zero.
    char name[sizeof company->name + 1];
    CopyTextBounded(name, company->name, sizeof company->name);
    FormatText(owner, sizeof owner, GetText(245), name);
  } else {
    FormatText(owner, sizeof owner, GetText(245), GetText(244));
  }
  // Both counters are read as unsigned, so a count with its top bit set shows as a large number
  // and not as a negative one.
  Whole(first, sizeof first, static_cast<u32>(piece.lifetimeTraffic));
  Whole(second, sizeof second, static_cast<u32>(piece.trafficThisYear));
  // The grade is stored in tenths of a percent and the formatter takes a fraction: 25 becomes
  // 0.025, shown as 2.5 percent.
  FormatNumber(grade, sizeof grade, static_cast<f64>(piece.grade) / 10.0 / 100.0, NUMBER_PERCENT_ONE, 10, 1);
  const i32 kindText = (piece.flags & TRACK_DOUBLE) ? TEXT_DOUBLE_TRACK : TEXT_SINGLE_TRACK;
  FormatText(out, capacity, kTrackLayout, GetText(kindText), owner, GetText(246),
             first, GetText(247), second, GetText(448), grade);
}

// The territory a cell is described by: a child that follows its parent
// names the parent.
const Territory* CellTerritory(const MapCell& cell) {
  const Territory* territory = GetTerritory(cell.territory);
  if (territory && !territory->topLevel && territory->childOption) {
    // Climbs one level only. If the parent is not found, the child itself is described.
    if (const Territory* parent = GetTerritory(territory->parentId)) territory = parent;
  }
  return territory;
}

// Puts the text together piece by piece: the terrain name is copied in first, which also
// terminates the buffer, and each later line is appended. What does not fit is cut off at the end.
void DescribeGround(char* out, i32 capacity, const MapCell& cell, i32 cellX, i32 cellY) {
  const i32 terrainClass = GetCellTerrainClass(cell);
  CopyTextBounded(out, TerrainName(terrainClass), capacity - 1);
  // The cast matters for accented letters: as a plain char they can be negative, which toupper
  // does not accept.
  out[0] = static_cast<char>(toupper(static_cast<unsigned char>(out[0])));
  char line[512], a[32], b[32];
  // Water gets no territory lines, even where the cell carries a territory number.
  const Territory* territory = terrainClass == TERRAIN_WATER ? nullptr : CellTerritory(cell);
  if (territory) {
    char name[TERRITORY_NAME_CAPACITY + 1];
    CopyTextBounded(name, territory->name, TERRITORY_NAME_CAPACITY);
    FormatText(line, sizeof line, "\n\n%1: %2", GetText(2325), name);
    Append(out, capacity, line);
    const Company* company = GetLocalCompany();
    // This is the id of the territory chosen above, so for a child that follows its parent the
    // access shown is the one the company has in the parent.
    const i32 block = territory->id;
    if (company && block >= 0 && block < COMPANY_TERRITORY_BLOCKS) {
      const u8 rights = company->territories[block].rights;
      // The two low bits hold the access state; masking them keeps the text number within
      // 2326..2329 whatever the other bits are.
      FormatText(line, sizeof line, GetText(2330), GetText(TEXT_ACCESS + (rights & 3)));
      Append(out, capacity, line);
    }
    if (gScenarioSettings.territoryBalance) {
      const i32 firstCounter = territory->gameCounters[0], secondCounter = territory->gameCounters[1];
      FormatText(line, sizeof line, "\n\n%1: %2\n%3: %4\n\n", GetText(3346), Whole(a, sizeof a, firstCounter),
                 GetText(3347), Whole(b, sizeof b, secondCounter));
      Append(out, capacity, line);
    }
    // The territory's number is shown in the editor only.
    if (gEditorMode) {
      snprintf(a, sizeof a, "%d", territory->id);
      FormatText(line, sizeof line, GetText(2331), a);
      Append(out, capacity, line);
    }
  }
  // The coordinates come last and for every cell, water included. Buffers a and b can be reused
  // because the earlier lines are already in out.
  snprintf(a, sizeof a, "%d", cellX);
  snprintf(b, sizeof b, "%d", cellY);
  FormatText(line, sizeof line, "\n\n{[n1]x: %s}", a);
  Append(out, capacity, line);
  FormatText(line, sizeof line, "\n{[n1]y: %s}", b);
  Append(out, capacity, line);
}

// A car type the table has, a cargo some car type carries this year.
bool CarTypeExists(i32 carType) { return carType >= 0 && carType < kCarTypeCount; }
i32 CarTypeOfCargo(i32 cargo) {
  if (cargo < 0 || cargo >= CARGO_COUNT) return -1;
  const i32 carType = FindCarTypeForCargo(cargo);
  // A result of 0 counts as no car type too, so callers only have to test for a negative number.
  return carType > 0 ? carType : -1;
}

// Step 7: the control's object tag; 0 when it names nothing.
int ShowTaggedPopup(i32 x, i32 y, i32 controlId) {
  Control* control = FindControl(controlId);
  if (!control) return 0;
  // The tag holds only a kind and a number. Each case below looks the number up before opening
  // anything, because the object may be gone while the control still carries its tag; 0 then tells
  // the caller that no pop-up was shown.
  const i32 kind = control->rec.objectKind, id = control->rec.objectId;
  switch (kind) {
    case INFO_STATION:
      if (!GetStation(id)) return 0;
      ShowStationInfo(x, y, id, 1, "");
      return 1;
    case INFO_TRAIN:
      if (!GetTrain(id)) return 0;
      ShowTrainInfo(x, y, id, 1, "");
      return 1;
    case INFO_COMPANY:
      if (!GetCompany(id)) return 0;
      ShowCompanyInfo(x, y, id, 1, "");
      return 1;
    case INFO_PLAYER:
      if (!GetPlayer(id)) return 0;
      ShowPlayerInfo(x, y, id, 1, "");
      return 1;
    // A car is looked up only for its type: the pop-up describes the car type, not this particular
    // car.
    case INFO_CAR: {
      const TrainCar* car = GetTrainCar(id);
      if (!car || !CarTypeExists(car->carType)) return 0;
      ShowCarTypeInfo(x, y, car->carType, 1, "");
      return 1;
    }
    case INFO_CAR_TYPE:
      if (!CarTypeExists(id)) return 0;
      ShowCarTypeInfo(x, y, id, 1, "");
      return 1;
    // A cargo has no pop-up of its own here and is shown through a car type that carries it.
    case INFO_CARGO: {
      const i32 carType = CarTypeOfCargo(id);
      if (carType < 0) return 0;
      ShowCarTypeInfo(x, y, carType, 1, "");
      return 1;
    }
    case INFO_TERRITORY:
      if (!GetTerritory(id)) return 0;
      ShowTerritoryInfo(x, y, id, 1);
      return 1;
    default:
      return 0;
  }
}

}  // namespace

const char* GetTerrainClassName(i32 terrainClass) { return TerrainName(terrainClass); }

// The pop-up being built is held (a help box).
static i32 gBuildingHeld = 0;

int ShowPopupBox(const char* text, i32 x, i32 y, i32 held, i32 extraHeight, MessageBoxDrawCallback build,
                 MessageBoxCallback handle, i32 timeoutMs) {
  // Saved and put back because a pop-up can be opened while another is up; the outer one must find
  // its own value when it draws again.
  const i32 outerHeld = gBuildingHeld;
  gBuildingHeld = held;
  // A held box takes the help style and a timeout of 0, so the caller's timeoutMs counts only for
  // the other kind. A null text becomes an empty one.
  const int answer = MessageBox(text ? text : "", held ? MB_STYLE_HELP : 1, x, y, nullptr, 0, extraHeight, build,
                                handle, x != -1, held ? 0 : timeoutMs);
  gBuildingHeld = outerHeld;
  return answer;
}

// Returns 1 once a control is recognised, even if nothing could be shown, such as a click below
// the last row of a list. A 0 comes only from ShowTaggedPopup.
int ShowInfoPopup(i32 x, i32 y, i32 controlId, i32 row) {
  switch (controlId) {
    case MAIN_MAP_VIEW:
      DescribeMapCell(x, y);
      return 1;
    case LIST_STATIONS:
    case LIST_TRAINS:
    case LIST_COMPANIES:
    case LIST_PLAYERS: {
      if (row < 0) return 1;
      Control* control = FindControl(controlId);
      // The type is tested before the static_cast below, which does no check of its own.
      if (!control || control->rec.type != CTRL_LISTBOX) return 1;
      const i32 id = static_cast<ListBox*>(control)->GetValue(row);
      // The row's value is the object's id. Companies and players start at 1, so a smaller value
      // in those lists opens nothing.
      if (controlId == LIST_STATIONS)
        ShowStationInfo(x, y, id, 1, "");
      else if (controlId == LIST_TRAINS)
        ShowTrainInfo(x, y, id, 1, "");
      else if (controlId == LIST_COMPANIES && id >= 1)
        ShowCompanyInfo(x, y, id, 1, "");
      else if (controlId == LIST_PLAYERS && id >= 1)
        ShowPlayerInfo(x, y, id, 1, "");
      return 1;
    }
    case PLAYER_DETAIL_PORTRAIT: {
      const Player* player = GetSelectedPlayer();
      ShowPlayerInfo(x, y, player ? player->id : 0, 1, "");
      return 1;
    }
    case COMPANY_CHAIRMAN: {
      const Company* company = GetSelectedCompany();
      // Without a selected company or a chairman the control's own tag decides, so the same
      // portrait can still open a pop-up.
      if (company && company->chairman) {
        ShowPlayerInfo(x, y, company->chairman, 1, "");
        return 1;
      }
      return ShowTaggedPopup(x, y, controlId);
    }
    case COMPANY_MANAGER: {
      const Company* company = GetSelectedCompany();
      ShowManagerInfo(x, y, company ? company->manager : -1, 1, "");
      return 1;
    }
    case STOCK_PLAYER:
      if (gSelectedPlayerId >= 1) ShowPlayerInfo(x, y, gSelectedPlayerId, 1, "");
      return 1;
    default:
      return ShowTaggedPopup(x, y, controlId);
  }
}

void ShowTooltip(i32 x, i32 y, const char* text) {
  // No help box opens while a movie is active.
  if (gMovieActive) return;
  if (!text || !*text) text = GetText(TEXT_EMPTY_HELP);
  MessageBox(text, MB_STYLE_HELP, x, y, nullptr, 0, -1, nullptr, nullptr, 1, 0);
}

void FormatCellDescription(char* out, i32 capacity, i32 cellX, i32 cellY) {
  if (capacity <= 0) return;
  out[0] = '\0';
  // Keeps GetMapCell within the map: valid cells run from 0 to gMapWidth - 1 and gMapHeight - 1.
  // Before a map is loaded each cell counts as off the map.
  if (!gMapCells || cellX < 0 || cellY < 0 || cellX >= gMapWidth || cellY >= gMapHeight) {
    CopyTextBounded(out, GetText(TEXT_OFF_MAP), capacity - 1);
    return;
  }
  const MapCell& cell = *GetMapCell(cellX, cellY);
  // The flag is tested first and the piece after it; a cell that is flagged but has no piece is
  // described as plain ground.
  const TrackPiece* piece = (cell.ground & GROUND_TRACK) ? GetCellTrackPiece(&cell) : nullptr;
  if (piece)
    DescribeTrack(out, capacity, *piece);
  else
    DescribeGround(out, capacity, cell, cellX, cellY);
}

void DescribeMapCell(i32 x, i32 y) {
  Control* view = FindMainMapView();
  i32 cellX = -1, cellY = -1;
  // The picker wants a point relative to the view: a click at x 300 in a view that starts at 20 is
  // passed as 280.
  if (!view || !PickCellAtScreen(&static_cast<MapView*>(view)->view, x - view->ScreenLeft(), y - view->ScreenTop(),
                                 &cellX, &cellY, 1)) {
    ShowTooltip(x, y, GetText(TEXT_OFF_MAP));
    return;
  }
  // PickMapObject expects an input event, so a right click is made up for it. Its x and y stay in
  // screen coordinates, unlike those of the cell pick above.
  InputEvent at = {};
  at.type = MSG_RBUTTONDOWN;
  at.id = view->rec.id;
  at.x = x;
  at.y = y;
  at.source = view;
  switch (PickMapObject(&at, cellX, cellY)) {
    case PICKED_BUILDING: {
      const i32 id = gPickId;
      const Building* building = GetBuilding(id);
      // A building of kind 0 with a preview state set gets no pop-up, nor does one that no longer
      // exists; both fall through to the cell's description.
      if (building && !(building->kind == 0 && building->previewState != 0)) {
        ShowBuildingInfo(x, y, id, 1, "", 1);
        return;
      }
      break;
    }
    case PICKED_TRAIN_CAR:
      ShowCarInfo(x, y, gPickId, 1, "");
      return;
    case PICKED_CITY:
      ShowCityInfo(x, y, gPickId, 1, "");
      return;
    default:
      break;
  }
  static char text[2048];
  FormatCellDescription(text, sizeof text, cellX, cellY);
  ShowTooltip(x, y, text);
}

int ShowStationInfo(i32 x, i32 y, i32 stationId, i32 held, const char* text) {
  // Kept so that a station pop-up opened over another gives the outer one its station back.
  const i32 savedSlot = gStationInfoId;
  gStationInfoId = stationId;
  // Both banks are held for as long as the box is up, since its picture may be redrawn at any time
  // until ShowPopupBox returns. They are released in reverse order afterwards.
  AcquireSharedImageBank(BANK_SIDE_LARGE);
  AcquireSharedImageBank(BANK_SIDE_SMALL);
  const int answer = ShowPopupBox(text, x, y, held, STATION_POPUP_HEIGHT, BuildStationInfoPopup, nullptr,
                                  POPUP_PLAIN_TIMEOUT_MS);
  gStationInfoId = savedSlot;
  ReleaseSharedImageBank(BANK_SIDE_SMALL);
  ReleaseSharedImageBank(BANK_SIDE_LARGE);
  return answer;
}

void AddPopupPicture(Window* window, i32 id, i32 x, i32 y, i32 width, i32 height,
                     void (*draw)(i32, i32, i32, i32, i32, i32, i32, i32, i32)) {
  if (!window) return;
  PictureLayout record{};
  record.head = ControlAt(id, x, y, width, height);
  record.head.type = CTRL_PICTURE;
  // Handed over to the window and not deleted here. The callback is set before AddControl, so the
  // window never holds the picture without its draw function.
  Picture* picture = new Picture(record, ControlTexts{});
  picture->drawCallback = draw;
  window->AddControl(picture);
}

void BuildStationInfoPopup(Window* window, i32 x, i32 y, i32 width, i32 height) {
  // The picture fills the whole room the box leaves free, and StationInfoListBox works out the
  // list's place from that.
  AddPopupPicture(window, STATION_INFO_PICTURE, x, y, width, height, DrawStationInfo);
}

void DrawStationInfo(i32, i32, i32, i32, i32 x, i32 y, i32 width, i32 height, i32) {
  const ImageBox box = StationInfoListBox(x, y, width, height, gBuildingHeld != 0);
  // Reads gBuildingHeld while the box is open; after ShowPopupBox returns it no longer describes
  // this pop-up.
  gCargoListPopup = 1;
  // The flag around this call marks the list as drawn in a pop-up. It goes back to 0 at once so
  // that the list drawn elsewhere is not affected.
  DrawStationCargoList(STATION_INFO_PICTURE, 0, "", gStationInfoId, box.x, box.y, box.width, box.height, 0);
  gCargoListPopup = 0;
}

ImageBox StationInfoListBox(i32 x, i32 y, i32 width, i32 height, bool held) {
  // Widens the room by the margin on each side, and for a held box takes 20 rows off the bottom
  // only. With a vertical margin m, a height of 200 becomes 200 + 2m, or 180 + 2m when held.
  return {x - CARGO_POPUP_MARGIN_X, y - CARGO_POPUP_MARGIN_Y, width + 2 * CARGO_POPUP_MARGIN_X,
          height + 2 * CARGO_POPUP_MARGIN_Y - (held ? HELP_GILT_BAND : 0)};
}
