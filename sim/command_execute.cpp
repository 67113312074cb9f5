// The game command executor (declared in sim/game_command.h): every machine
// runs the same commands at the same minute, so a command is first checked
// against the world as it stands then, and a refused one does nothing at
// all. Payload bytes come from the network and from files: every id, index
// and amount is checked here before an operation sees it. Checks of money,
// limits and ownership of industries stay in the operations.
#include <cmath>
#include <cstdio>
#include <cstring>
#include <string>

#include "byte_order.h"
#include "engine/language.h"
#include "engine/preferences.h"
#include "engine/random.h"
#include "engine/sound.h"
#include "engine/sound_table.h"
#include "engine/strings.h"
#include "engine/surface.h"
#include "gui/message_box.h"
#include "gui/messages.h"
#include "gui/window_manager.h"
#include "mapview/map_services.h"
#include "net/session.h"
#include "scenario/editor_services.h"
#include "screens/screen_services.h"
#include "sim/cargo_types.h"
#include "sim/chairmen.h"
#include "sim/company.h"
#include "sim/company_finance.h"
#include "sim/company_value.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/local_selection.h"
#include "sim/managers.h"
#include "sim/player.h"
#include "sim/rolling_stock.h"
#include "sim/sim_services.h"
#include "sim/station.h"
#include "sim/stock_trading.h"
#include "sim/station_improvements.h"
#include "sim/train_movement.h"
#include "sim/train.h"
#include "sim/train_schedule.h"
#include "sim/train_stops.h"
#include "sim/votes.h"
#include "world/building.h"
#include "world/building_place.h"
#include "world/bulldozer.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/track_lay.h"
#include "world/world_pools.h"
#include "world/world_tables.h"

namespace {

// Sound table rows of the command sounds.
enum : i32 {
  SOUND_ADD_BUILDING = 14,  // "addbu61m.raw"
  SOUND_BULLDOZE = 16,      // "bulld61m.raw"
  SOUND_NEXT_STOP = 38,     // "nexts61m.raw"
  SOUND_GAME_SPEED = 104,   // "GAMES61m.raw"
};
enum : i32 {
  // SetGameSpeed clamps to 0..10, where 0 is the pause.
  kMaxGameSpeed = 10,
  kStationStyles = 6,  // a station type's styles; other types have one
  // The two empty marks differ: the command writes 255 and the stop record 127, and StoreStopCars
  // turns one into the other.
  kNoCar = 255,        // an empty car entry of CMD_SET_STOP_CARS
  kStopNoCar = 127,    // the stop record's "none"
  // Stands in the stop byte of CMD_SET_STOP_CARS for every stop of the train.
  kAllStops = 255,
  kMapViewControls = 16,
  kSpeedSettingControl = 780,
  kTextSpeedMessage = 100,
  // The name of speed s is text 991 + s, so speed 3 reads text 994.
  kTextSpeedNames = 991,
  kTextTooFewStations = 352,
};

// A command's payload read by offset (from the command's start) through the
// little-endian loads; the command is well formed, so every offset of its
// type's table lies inside it.
struct Payload {
  const u8* bytes;
  i32 U8(i32 at) const { return bytes[at]; }
  // The signed and unsigned readers give different values for the same byte: 0xFF is 255 through
  // U8 and -1 through I8. A field must be read with the same one where it is checked and where it
  // is used.
  i32 I8(i32 at) const { return static_cast<i8>(bytes[at]); }
  i32 U16(i32 at) const { return LoadLe16(bytes + at); }
  i32 I16(i32 at) const { return static_cast<i16>(LoadLe16(bytes + at)); }
  i32 I32(i32 at) const { return LoadLeI32(bytes + at); }
  // The bits go through a u32 and memcpy because a payload offset need not be aligned for a float.
  // Every bit pattern gets through, NaN and infinity too, so the range is the caller's to test.
  f32 F32(i32 at) const {
    const u32 bits = LoadLe32(bytes + at);
    f32 value;
    memcpy(&value, &bits, sizeof value);
    return value;
  }
  // A name of 31 bytes that ends with a NUL inside them.
  bool NameTerminated(i32 at) const { return memchr(bytes + at, 0, 31) != nullptr; }
};

// The company of a map tool command: an active company, or none (0) while
// the editing tools are on.
bool IsMapToolCompany(i32 id) { return GetLiveCompany(id) || (id == 0 && gToolsEnabled); }

// Tells the diagnostic observer why the command does nothing.
void Refuse(const u8* command, const char* reason) {
  // The reason may lie in a local buffer of the caller, as in RefuseByChecks, so an observer that
  // keeps the text has to copy it.
  if (gRefusedCommandObserver) gRefusedCommandObserver(command, reason);
}

// The checks test what the command's fields name: the reason lists them.
void RefuseByChecks(const u8* command) {
  // A null command fails the first check in ExecuteGameCommand and arrives here, so it is turned
  // away before its type is read. Without an observer the text is not built at all.
  if (!gRefusedCommandObserver || !command) return;
  std::string reason = "its fields (";
  const GameCommandField* fields = GetGameCommandFields(LoadLeI32(command));
  // The field table ends at an entry with a null name. A type without a table leaves the brackets
  // empty.
  for (const GameCommandField* f = fields; f && f->name; ++f) {
    if (f != fields) reason += ' ';
    reason += f->name;
  }
  reason += ") name nothing the world holds now, or a value out of range";
  Refuse(command, reason.c_str());
}

bool IsStopValid(const Train* train, i32 stop) {
  // The index must lie below both counts, the same double limit SetStopCars keeps when it walks
  // the stop array.
  return stop >= 0 && stop < train->stopCount && stop < GetTrainStopCount(train->id);
}

// Id 0 means no company, so it is not local even while gLocalCompanyId is 0. The answer differs
// between machines: it may steer sounds, messages and screens, but no shared state.
bool IsLocal(i32 company) { return company > 0 && company == gLocalCompanyId; }

// The train's owner is the local company and the train detail screen shows it.
bool IsShown(const Train* train) {
  // Like IsLocal, this holds on some machines only, so it guards redraws and sounds and nothing
  // that the simulation reads.
  return IsLocal(train->company) && gScreenMode == SCREEN_TRAIN_DETAIL && GetSelectedTrain() == train;
}

void PlayCommandSound(i32 row, i32 volume) { PlaySound(&gSoundTable[row], 0, volume, 0, 0); }

Station* ExistingStation(i32 id) {
  // A removed station can still have a record, so a found id alone does not prove that the station
  // stands.
  Station* station = GetStation(id);
  return station && !station->removed ? station : nullptr;
}

// A building type, and a style the type has (-1: the automatic style).
bool IsBuildingChoiceValid(i32 type, i32 style) {
  // The type is tested first because it indexes gBuildingTypes on the next line. Kind 0 is a
  // station, which takes styles -1 to 5; other kinds take only -1 and 0.
  if (type < 0 || type >= kBuildingTypeCount) return false;
  const i32 styles = gBuildingTypes[type].kind == 0 ? kStationStyles : 1;
  return style >= -1 && style < styles;
}

// The six car entries of CMD_SET_STOP_CARS: cargo types 0..45 first, then
// only empty entries.
bool AreStopCarsValid(const Payload& p) {
  // The cars must come without gaps, since StoreStopCars only counts the filled entries. The
  // entries 3, 7, 255, 255, 255, 255 pass; 3, 255, 7 is refused, for a count of 2 would not reach
  // the 7 in the third place.
  bool empty = false;
  for (i32 k = 0; k < 6; ++k) {
    const i32 car = p.U8(15 + k);
    if (car == kNoCar) {
      empty = true;
    } else if (empty || car >= kCargoTypeCount) {
      return false;
    }
  }
  return true;
}

// The checks of every type at execution; true when the command may run.
bool IsCommandAcceptable(i32 type, const Payload& p) {
  // Dispatch uses the records named here with few further tests; SetStopCars, for one, reads
  // through its train pointer at once. A new command type therefore needs its own case here, and
  // until it has one the default refuses it.
  switch (type) {
    // These name no company, train or cell. A speed out of range is not refused, because
    // SetGameSpeed clamps it.
    case CMD_DROP_PLAYER:
    case CMD_SET_SPEED:
    case CMD_SET_RANDOM_SEED:
      return true;
    case CMD_BULLDOZE: {
      const i32 radius = p.I16(17);
      // Company 0 passes only while the editing tools are on. The radius is read as signed, so
      // 0xFFFF is -1 and fails the lower bound.
      return IsMapToolCompany(p.U8(12)) && IsCellOnMap(p.I16(13), p.I16(15)) && radius >= 0 &&
             radius <= BULLDOZE_MAX_RADIUS;
    }
    case CMD_ADD_COMPANY_CASH:
    case CMD_ISSUE_BOND:
    case CMD_DECLARE_BANKRUPTCY:
      return GetLiveCompany(p.U8(12)) != nullptr;
    case CMD_ADD_PLAYER_CASH:
      return GetLivePlayer(p.U8(12)) != nullptr;
    // Byte 12 is the player here and byte 13 the company, while the company commands above keep
    // the company in byte 12.
    case CMD_TRADE_STOCK:
    case CMD_RESIGN_CHAIRMAN:
    case CMD_INSTALL_CHAIRMAN:
      return GetLivePlayer(p.U8(12)) && GetLiveCompany(p.U8(13));
    case CMD_HIRE_MANAGER: {
      const i32 manager = p.I16(13);
      return GetLiveCompany(p.U8(12)) && manager >= 0 && manager < MANAGER_ROWS;
    }
    case CMD_ISSUE_STOCK:
      // -count of the smallest i32 does not exist.
      return GetLiveCompany(p.U8(12)) && p.I32(13) != INT32_MIN;
    case CMD_SET_DIVIDEND: {
      const f32 dividend = p.F32(13);
      // The comparison with zero already turns a NaN away; isfinite is needed for positive
      // infinity, which would pass it.
      return GetLiveCompany(p.U8(12)) && std::isfinite(dividend) && dividend >= 0.0f;
    }
    case CMD_REPAY_BOND: {
      const Company* company = GetLiveCompany(p.U8(12));
      const i32 bond = p.I16(13);
      return company && bond >= 0 && bond < company->bondCount;
    }
    case CMD_LAY_TRACK:
      return CheckLayTrackCommand(p.bytes, GameCommandSize(CMD_LAY_TRACK)) != 0;
    case CMD_BUILD:
      return IsMapToolCompany(p.U8(12)) && IsCellOnMap(p.I16(13), p.I16(15)) &&
             IsBuildingChoiceValid(p.U8(17), p.I8(18));
    case CMD_BUY_STATION_IMPROVEMENTS:
      return GetStation(p.I16(12)) != nullptr;
    case CMD_BUY_TRAIN:
      // Only the bounds of the model are tested here. Whether the engine is on offer to this
      // company is asked afterwards by MeetsCommandConditions.
      return GetLiveCompany(p.U8(12)) && p.U8(15) < kEngineModelCount;
    case CMD_SET_NEXT_STOP:
    case CMD_SELL_TRAIN:
    case CMD_REPLAN_TRAIN:
      return GetTrain(p.U16(12)) != nullptr;
    case CMD_SET_STOP_WAIT:
    case CMD_SET_STOP_LOAD_RULE: {
      const Train* train = GetTrain(p.U16(12));
      return train && IsStopValid(train, p.U8(14)) && p.U8(15) <= 3;
    }
    case CMD_REMOVE_STOP: {
      const Train* train = GetTrain(p.U16(12));
      return train && IsStopValid(train, p.U8(14));
    }
    case CMD_SET_STOP_CARS: {
      const Train* train = GetTrain(p.U16(12));
      const i32 stop = p.U8(14);
      // The mark for all stops is compared first, since IsStopValid would take 255 for an ordinary
      // index.
      return train && (stop == kAllStops || IsStopValid(train, stop)) && AreStopCarsValid(p);
    }
    case CMD_ADD_STOP: {
      const Train* train = GetTrain(p.U16(12));
      // The word at 17 holds two things: the top bit marks a waypoint and the low 15 bits are the
      // cell's x. A waypoint needs no station, so the station id counts only when the bit is
      // clear.
      const bool waypoint = (p.U16(17) & 0x8000) != 0;
      const i32 station = p.U16(15);
      // The stop count must be below the maximum, not equal to it, because the command adds one
      // stop.
      return train && train->stopCount < MAX_TRAIN_STOPS && IsCellOnMap(p.U16(17) & 0x7FFF, p.U16(19)) &&
             (waypoint || ExistingStation(station));
    }
    case CMD_REPLACE_ENGINE:
      return GetTrain(p.U16(12)) && p.U8(14) < kEngineModelCount;
    case CMD_SET_TRAIN_MODE:
      return GetTrain(p.U16(12)) && p.U8(14) <= 3;
    case CMD_SET_TRAIN_SPEED_SETTING:
      return GetTrain(p.U16(12)) && p.U8(14) <= 100;
    case CMD_MERGER_OFFER:
      // Both companies must be active, and a company cannot make an offer for itself.
      return GetLiveCompany(p.U8(12)) && GetLiveCompany(p.U8(13)) && p.U8(12) != p.U8(13);
    case CMD_MERGER_VOTE:
    case CMD_CHAIRMAN_VOTE:
      return GetLivePlayer(p.U8(16)) != nullptr;
    case CMD_CHAIRMAN_BID:
      return GetLiveCompany(p.U8(12)) && GetLivePlayer(p.U8(13));
    case CMD_FOUND_COMPANY:
      // The 31 name bytes run from 13 to 43, which puts the logo at 44. The name needs its NUL
      // inside that span, or string reads would run on into the logo and beyond.
      return GetLivePlayer(p.U8(12)) && p.NameTerminated(13) && p.U8(44) < COMPANY_LOGO_COUNT;
    case CMD_SET_COMPANY_NAME:
      return GetLiveCompany(p.U8(12)) && p.NameTerminated(13) && p.U8(44) < COMPANY_LOGO_COUNT;
    case CMD_RENAME_STATION:
      return ExistingStation(p.I16(12)) && p.NameTerminated(14);
    case CMD_BUY_TERRITORY_RIGHTS: {
      const i32 bits = p.U8(14);
      // The mask must have at least one of its four low bits set and none above them, and the
      // amount at 15 may not be negative.
      return GetLiveCompany(p.U8(12)) && GetTerritory(p.U8(13)) && bits >= 1 && bits <= 15 && p.I32(15) >= 0;
    }
    case CMD_TRADE_BUILDING:
      return GetLiveCompany(p.U8(12)) && GetBuilding(p.I32(13));
    default:
      return false;  // the lobby types and unknown types
  }
}

void SetGameSpeed(const Payload& p) {
  // A first byte of 127 means that the second byte is the speed itself, as PostGameSpeedCommand
  // sends it. Any other value is a step: speed 9 with step 3 gives 12, which is clamped to 10.
  const i32 step = p.I8(12);
  i32 speed = step == 127 ? p.I8(13) : gGameState.Speed + step;
  speed = speed < 0 ? 0 : speed > kMaxGameSpeed ? kMaxGameSpeed : speed;
  // The test follows the clamp, so a step up at speed 10 ends here without sound, message or saved
  // preferences.
  if (speed == gGameState.Speed) return;
  PlayCommandSound(SOUND_GAME_SPEED, 85);
  // Keeps the last speed that was not a pause. Pausing from 6 stores 6, and leaving the pause does
  // not overwrite it with 0.
  if (gGameState.Speed != 0) gGameState.PreviousSpeed = gGameState.Speed;
  gGameState.Speed = speed;
  char text[256];
  if (speed == 0)
    FormatText(text, sizeof text, GetText(TEXT_GAME_PAUSED));
  else
    FormatText(text, sizeof text, GetText(kTextSpeedMessage), GetText(kTextSpeedNames + speed));
  SetCentreMessage(text, 0, 2000);
  ShowGameSpeed();
  SavePreferences();
}

void TradeStock(const Payload& p) {
  Player* player = GetPlayer(p.U8(12));
  // The trading calls take the company's place in the active list, not its id. A company that is
  // not listed has a negative place, and nothing is traded.
  const i32 i = GetCompanyIndex(GetCompany(p.U8(13)));
  if (i < 0) return;
  const i32 flag = p.U8(15);
  // The sign of byte 14 chooses the side: above zero buys, zero or below sells. The last argument
  // of GetShareLotSize follows the same choice.
  if (p.I8(14) > 0) {
    BuyShares(player, i, GetShareLotSize(player, i, 1), flag, 0);
    return;
  }
  const i32 n = GetShareLotSize(player, i, 0);
  // A short sale is tested here, alike on every machine, not only by the poster.
  if (flag && !CanSellShares(player, i, 1, 0, n)) return;
  SellShares(player, i, n, flag);
}

void LayTrackCommand(const Payload& p) {
  // The preview is held back while the track changes. A failed lay does not return early, so the
  // resume at the end is reached either way.
  SuspendToolPreview();
  if (!ExecuteLayTrackCommand(p.bytes, GameCommandSize(CMD_LAY_TRACK)))
    Refuse(p.bytes, "no route for the track was found between its ends");
  // The laid cells and their neighbours, drawn whole rather than as the
  // animation pass.
  const i32 animation = gAnimationPass;
  gAnimationPass = 0;
  RedrawControlsOfType(kMapViewControls, p.I16(13) - 3, p.I16(15) - 3, p.I16(17) + 3, p.I16(19) + 3);
  gAnimationPass = animation;
  ResumeToolPreview();
}

void Build(const Payload& p) {
  const i32 company = p.U8(12), x = p.I16(13), y = p.I16(15), type = p.U8(17);
  SuspendToolPreview();
  // The full placement test comes before anything is created, so a refusal leaves the map as it
  // was. This early way out has to resume the preview itself.
  if (!CanPlaceBuilding(x, y, type, company, 1, nullptr, 1, nullptr, nullptr, 0)) {
    ResumeToolPreview();
    Refuse(p.bytes, "the building does not fit there (ground, slope, other buildings, track or rights)");
    return;
  }
  // A style of -1 is handed on as it is and means the automatic style.
  const int id = CreateBuilding(x, y, type, 0, company, 0, p.I8(18));
  ResumeToolPreview();
  const Building* building = GetBuilding(id);
  if (!building) Refuse(p.bytes, "no building record is free");
  // The building now stands on every machine. What follows is sound, selection and screens for the
  // owner's machine, so no shared state may be changed below this line.
  if (!building || !IsLocal(company)) return;
  if (gBuildingTypes[type].kind != 0) {
    PlayCommandSound(SOUND_ADD_BUILDING, 100);
    UpdateAmbientSounds(0, 0);
    return;
  }
  // Only kind 0 gets this far: the new station is selected in the list and in gSelectedStationId
  // before the detail screen opens, so that the screen finds it.
  const Station* station = GetStation(building->station);
  if (!station) return;
  SelectMainListStation(station->id);
  SetMainListMode(0, 0);
  gSelectedStationId = station->id;
  UpdateHighlightMask(1);
  // The station record keeps its improvement bits: the detail screen shows
  // the size as being bought from this mask alone.
  gPendingStationImprovement = 1 << station->sizeClass;
  ChangeScreenMode(SCREEN_STATION_DETAIL, 0);
}

void BuyTrainCommand(const Payload& p) {
  const i32 company = p.U8(12);
  // The refusal is every machine's; only the buyer is told.
  if (CountActiveStations() < 2) {
    if (IsLocal(company)) MessageBox(GetText(kTextTooFewStations), 1, -1, -1, nullptr, 0, -1, nullptr, nullptr, 0, 0);
    Refuse(p.bytes, "the company has fewer than two stations");
    return;
  }
  // BuyTrain gives an id above 0 on success; any other result is treated as no train.
  const i32 id = BuyTrain(p.U8(15), 0, company);
  Train* train = id > 0 ? GetTrain(id) : nullptr;
  if (!train) return Refuse(p.bytes, "no train was bought (the company's cash or a free train record)");
  // The schedule is shared state and must be assigned before the local test, or only the buyer's
  // machine would have it.
  AssignStartingSchedule(train, p.U16(16));
  if (!IsLocal(company)) return;
  // A detail screen that is already open is pointed at the new train directly. The selection and
  // the pending schedule mark are set before the mode change below.
  if (gScreenMode == SCREEN_TRAIN_DETAIL) SetDetailTrain(id, id, 0);
  SetMainListMode(1, 0);
  SelectMainListTrain(id);
  gSelectedTrainId = id;
  gNewTrainSchedulePending = 1;
  ChangeScreenMode(SCREEN_TRAIN_DETAIL, 0);
}

// Writes the six cars into a stop; true when its record changed.
bool StoreStopCars(TrainStop* stop, const Payload& p) {
  // The work is done on a copy, so the fields other than the cars stay equal and the memcmp
  // reports only a real change of cars.
  TrainStop updated = *stop;
  updated.carCount = 0;
  for (i32 k = 0; k < 6; ++k) {
    const i32 car = p.U8(15 + k);
    // Cars 3 and 7 followed by four entries of 255 become 3, 7 and four times 127, with a carCount
    // of 2.
    updated.carTypes[k] = static_cast<u8>(car == kNoCar ? kStopNoCar : car);
    if (car != kNoCar) ++updated.carCount;
  }
  if (!memcmp(&updated, stop, sizeof updated)) return false;
  *stop = updated;
  return true;
}

void SetStopCars(const Payload& p) {
  Train* train = GetTrain(p.U16(12));
  TrainStop* stops = GetTrainStops(train->id);
  const i32 stop = p.U8(14);
  bool currentChanged = false;
  // A train without a stop array ends the loop at once. The walk stays below both counts, as
  // IsStopValid does for a single stop.
  for (i32 s = 0; stops && s < train->stopCount && s < GetTrainStopCount(train->id); ++s) {
    if (stop != kAllStops && s != stop) continue;
    // StoreStopCars has to stand on the left of the &&: on the right it would run for the current
    // stop alone and the other stops would keep their old cars.
    if (StoreStopCars(&stops[s], p) && s == train->currentStop) currentChanged = true;
  }
  // Here, not in the screen: every machine spreads the consist alike.
  SpreadConsistToStops(train);
  // A train standing at the changed stop goes through its arrival again with the wait cleared.
  // Sending the same cars twice does not restart it, because the second time no record changes.
  if (currentChanged && IsTrainAtStation(train)) {
    train->waitUntil = 0;
    ArriveAtStop(train);
  }
  if (IsShown(train)) RefreshStopListRows();
}

void RenameStation(const Payload& p) {
  Station* station = GetStation(p.I16(12));
  // The whole field is cleared first so that nothing of a longer old name stays behind a shorter
  // new one. The copy leaves out the last byte, which keeps the terminator when a name is cut.
  memset(station->name, 0, sizeof station->name);
  const char* name = reinterpret_cast<const char*>(p.bytes + 14);
  memcpy(station->name, name, strnlen(name, sizeof station->name - 1));
}

void Dispatch(i32 type, const Payload& p) {
  // Every lookup below was tested a moment ago by IsCommandAcceptable, so the pointers are used
  // without another test.
  switch (type) {
    case CMD_DROP_PLAYER:
      RemoveSessionPlayer(p.I32(12));
      break;
    case CMD_BULLDOZE: {
      const i32 company = p.U8(12);
      i32 cost = 0, reason = 0;
      const bool cleared = BulldozeArea(company, p.I16(13), p.I16(15), p.I16(17), 0, &cost, &reason,
                                        IsLocal(company) ? 1 : 0, 0);
      // The area is cleared on every machine, but only the company that ordered it hears the
      // sound.
      if (cleared && IsLocal(company)) PlayCommandSound(SOUND_BULLDOZE, 100);
      if (!cleared) {
        char text[64];
        snprintf(text, sizeof text, "the area may not be cleared (reason %d)", reason);
        Refuse(p.bytes, text);
      }
      break;
    }
    case CMD_SET_SPEED:
      SetGameSpeed(p);
      break;
    case CMD_ADD_COMPANY_CASH:
      PostLedger(GetCompany(p.U8(12)), ACCT_CASH, p.I32(13));
      ShowStatusMoney();
      break;
    case CMD_ADD_PLAYER_CASH:
      AddPlayerCash(GetPlayer(p.U8(12)), p.I32(13));
      ShowStatusMoney();
      break;
    case CMD_TRADE_STOCK:
      TradeStock(p);
      break;
    case CMD_RESIGN_CHAIRMAN:
      // The arguments are in the opposite order to the payload: company from byte 13, player from
      // byte 12.
      ResignChairman(GetCompany(p.U8(13)), p.U8(12));
      break;
    case CMD_HIRE_MANAGER: {
      Company* company = GetCompany(p.U8(12));
      // Only a candidate on offer, for a fee the company can pay.
      if (!CanHireOfferedManager(company, p.I16(13)))
        Refuse(p.bytes, "the manager is not on offer, or his fee is more than the company's cash");
      else if (!HireManager(company, p.I16(13), 1))
        Refuse(p.bytes, "another company employs the manager");
      break;
    }
    case CMD_ISSUE_STOCK: {
      // The sign chooses the operation: 2000 issues two thousand shares and -2000 buys two
      // thousand back. The smallest i32, which cannot be negated, was refused earlier.
      const i32 count = p.I32(13);
      if (count > 0)
        IssueStock(GetCompany(p.U8(12)), count, 0, 0);
      else
        BuyBackStock(GetCompany(p.U8(12)), -count);
      break;
    }
    case CMD_SET_DIVIDEND:
      SetDividend(GetCompany(p.U8(12)), p.F32(13));
      break;
    case CMD_DECLARE_BANKRUPTCY:
      DeclareBankruptcy(GetCompany(p.U8(12)));
      break;
    case CMD_ISSUE_BOND:
      // MeetsCommandConditions lets through only an amount of 500000 for 30 years, so the payload
      // can carry no other bond to this point.
      IssueBond(GetCompany(p.U8(12)), p.I32(13), p.I8(17), 1);
      break;
    case CMD_REPAY_BOND:
      RepayBond(GetCompany(p.U8(12)), p.I16(13), 1);
      break;
    case CMD_LAY_TRACK:
      LayTrackCommand(p);
      break;
    case CMD_BUILD:
      Build(p);
      break;
    case CMD_BUY_STATION_IMPROVEMENTS:
      BuyStationImprovements(p.I16(12), p.I32(14));
      break;
    case CMD_BUY_TRAIN:
      BuyTrainCommand(p);
      break;
    case CMD_SET_NEXT_STOP: {
      Train* train = GetTrain(p.U16(12));
      SetCurrentStop(train, p.U8(14), 1);
      if (IsShown(train)) PlayCommandSound(SOUND_NEXT_STOP, 100);
      break;
    }
    case CMD_SET_STOP_WAIT:
      SetStopWaitRule(GetTrain(p.U16(12)), p.U8(14), p.U8(15));
      break;
    case CMD_SET_STOP_LOAD_RULE:
      SetStopLoadRule(GetTrain(p.U16(12)), p.U8(14), p.U8(15));
      break;
    case CMD_SET_STOP_CARS:
      SetStopCars(p);
      break;
    case CMD_ADD_STOP: {
      // Taken apart as in the check: 0x8005 is a waypoint in column 5, and 0x0005 a station stop
      // in the same column.
      const i32 word = p.U16(17);
      InsertStop(GetTrain(p.U16(12)), p.U8(14), nullptr, p.U16(15), (word & 0x8000) ? 1 : 0, word & 0x7FFF,
                 p.U16(19));
      break;
    }
    case CMD_REMOVE_STOP:
      RemoveStop(GetTrain(p.U16(12)), p.U8(14));
      break;
    case CMD_SELL_TRAIN:
      DeleteTrain(p.U16(12));
      break;
    case CMD_REPLACE_ENGINE: {
      Train* train = GetTrain(p.U16(12));
      ReplaceTrainEngine(train, p.U8(14), 0);
      // The train is looked up again after the replacement, and IsShown reads through the pointer
      // only when the same record still answers to the id.
      if (GetTrain(p.U16(12)) == train && IsShown(train)) SetDetailTrain(train->id, train->id, 1);
      break;
    }
    case CMD_SET_TRAIN_MODE:
      SetTrainRunMode(GetTrain(p.U16(12)), p.U8(14));
      break;
    case CMD_MERGER_OFFER:
      AskMergerVote(p.bytes);
      break;
    case CMD_MERGER_VOTE:
      RecordMergerVote(p.bytes);
      break;
    case CMD_CHAIRMAN_BID:
      AskChairmanshipVote(p.bytes);
      break;
    case CMD_CHAIRMAN_VOTE:
      RecordChairmanshipVote(p.bytes);
      break;
    case CMD_FOUND_COMPANY:
      ExecuteFoundCompanyCommand(p.bytes);
      break;
    case CMD_SET_COMPANY_NAME:
      ExecuteCompanyIdentityCommand(p.bytes);
      break;
    case CMD_RENAME_STATION:
      RenameStation(p);
      break;
    case CMD_SET_TRAIN_SPEED_SETTING: {
      Train* train = GetTrain(p.U16(12));
      // The setting, 0 to 100, is stored on every machine; only the owner's control is redrawn.
      SetSpeedSetting(train, static_cast<f32>(p.U8(14)));
      if (IsLocal(train->company)) SendGuiMessage(MSG_REDRAW, kSpeedSettingControl, 0, 0);
      break;
    }
    case CMD_BUY_TERRITORY_RIGHTS:
      ExecuteBuyTerritoryRights(p.bytes);
      break;
    case CMD_SET_RANDOM_SEED:
      // All 32 bits are used, so -1 becomes 4294967295. As a command, the seed is set at the same
      // point of the game on each machine.
      SetRandomSeed(static_cast<u32>(p.I32(12)));
      break;
    case CMD_REPLAN_TRAIN: {
      Train* train = GetTrain(p.U16(12));
      train->lastSpeedMinute = gGameState.Minute;
      train->placeRequested = 1;
      CopyScheduleForEdit(train);
      break;
    }
    case CMD_TRADE_BUILDING:
      TransferBuilding(GetCompany(p.U8(12)), p.I32(13), p.U8(17));
      break;
    case CMD_INSTALL_CHAIRMAN:
      InstallChairman(GetCompany(p.U8(13)), p.U8(12));
      break;
    default:
      break;
  }
}

}  // namespace

i32 IsGameCommandAcceptable(const u8* command) {
  // The length that belongs to the type is tested before the payload is read, since the Payload
  // readers test no bounds themselves.
  if (!command || !IsWellFormedCommand(command, GameCommandSize(LoadLeI32(command)))) return 0;
  return IsCommandAcceptable(LoadLeI32(command), Payload{command}) ? 1 : 0;
}

// Told of every command that is not null before the checks run, so it also sees those that are
// then refused.
void (*gExecutedCommandObserver)(const u8* command) = nullptr;
// Called with a reason for each refusal. An operation can refuse too, so a command may pass both
// sets of checks and still be reported here.
void (*gRefusedCommandObserver)(const u8* command, const char* reason) = nullptr;

void ExecuteGameCommand(const u8* command) {
  if (gExecutedCommandObserver && command) gExecutedCommandObserver(command);
  // The field checks must come before the conditions, because MeetsCommandConditions reads the
  // payload at fixed offsets without testing the length.
  if (!IsGameCommandAcceptable(command)) return RefuseByChecks(command);
  if (!MeetsCommandConditions(command))
    return Refuse(command, "the rules, the company's finances or the chair do not allow it now");
  // The lock is a count, not a flag. Inside RunDueCommands it is already raised, and the decrement
  // below brings it back to that level, not to zero.
  ++gScreenUpdateLock;
  Dispatch(LoadLeI32(command), Payload{command});
  --gScreenUpdateLock;
  UpdateScreen(1, 0);
}
