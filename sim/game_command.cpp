/*
 * Describes the byte layout of game commands as constant tables and fills or checks raw command
 * buffers against them. One table gives each type's whole size, a second leads from the type to
 * its named payload fields, and both are indexed by the type number. A writer starts with
 * InitGameCommand, which clears the buffer, then stores fields at the offsets looked up by type;
 * reversing that order would erase the payload. IsWellFormedCommand tests a finished buffer by its
 * header and length alone, so payload values are not judged here.
 */
#include "sim/game_command.h"

#include <cstring>

#include "byte_order.h"

// The row position is the type number: CMD_BULLDOZE is 10 because ten rows, counting row 0, stand
// before it. A new type needs its enum value, a higher GAME_COMMAND_TYPE_COUNT, a row here and an
// entry in kFieldsByType. A row left out at the end would have a null name, which
// FindGameCommandType would hand to strcmp.
const GameCommandType gGameCommandTypes[GAME_COMMAND_TYPE_COUNT + 1] = {
    {"", 0},
    {"CMD_DROP_PLAYER", 16},
    {"CMD_LOBBY_SET_PRESET", 13},
    {"CMD_LOBBY_CHANGE_AI_COUNT", 13},
    {"CMD_LOBBY_SET_SCENARIO", 56},
    {"CMD_LOBBY_SYNC_STATE", 194},
    {"CMD_LOBBY_START_GAME", 13},
    {"CMD_LOBBY_SET_OPTIONS", 16},
    {"CMD_LOBBY_TOGGLE_READY", 16},
    {"CMD_LOBBY_FILE_STATUS", 21},
    {"CMD_BULLDOZE", 19},
    {"CMD_SET_SPEED", CMD_SET_SPEED_SIZE},
    {"CMD_ADD_COMPANY_CASH", 17},
    {"CMD_ADD_PLAYER_CASH", 17},
    {"CMD_TRADE_STOCK", 16},
    {"CMD_RESIGN_CHAIRMAN", 14},
    {"CMD_HIRE_MANAGER", 15},
    {"CMD_ISSUE_STOCK", 17},
    {"CMD_SET_DIVIDEND", 17},
    {"CMD_DECLARE_BANKRUPTCY", 13},
    {"CMD_ISSUE_BOND", 18},
    {"CMD_REPAY_BOND", 15},
    {"CMD_LAY_TRACK", 26},
    {"CMD_BUILD", 19},
    {"CMD_BUY_STATION_IMPROVEMENTS", 18},
    {"CMD_BUY_TRAIN", 18},
    {"CMD_SET_NEXT_STOP", 15},
    {"CMD_SET_STOP_WAIT", 16},
    {"CMD_SET_STOP_CARS", 21},
    {"CMD_ADD_STOP", 21},
    {"CMD_REMOVE_STOP", 15},
    {"CMD_SELL_TRAIN", 14},
    {"CMD_REPLACE_ENGINE", 15},
    {"CMD_SET_TRAIN_MODE", 15},
    {"CMD_MERGER_OFFER", 16},
    {"CMD_MERGER_VOTE", 18},
    {"CMD_CHAIRMAN_BID", 14},
    {"CMD_CHAIRMAN_VOTE", 18},
    {"CMD_FOUND_COMPANY", 53},
    {"CMD_SET_COMPANY_NAME", 45},
    {"CMD_RENAME_STATION", 45},
    {"CMD_SET_TRAIN_SPEED_SETTING", 15},
    {"CMD_BUY_TERRITORY_RIGHTS", 19},
    {"CMD_SET_RANDOM_SEED", 16},
    {"CMD_REPLAN_TRAIN", 14},
    {"CMD_TRADE_BUILDING", 18},
    {"CMD_INSTALL_CHAIRMAN", 14},
    {"CMD_SET_STOP_LOAD_RULE", 16},
};

// The type may come straight from received bytes, so negative and too large numbers are stopped
// before they index the table.
i32 GameCommandSize(i32 type) {
  return type >= 1 && type <= GAME_COMMAND_TYPE_COUNT ? gGameCommandTypes[type].size : 0;
}

i32 IsWellFormedCommand(const u8* bytes, i32 length) {
  // The length test comes first because the reads below touch bytes 0 to 7.
  if (!bytes || length < GAME_COMMAND_HEADER_SIZE) return 0;
  const i32 size = GameCommandSize(LoadLeI32(bytes));
  // Three numbers must agree: a bulldoze command passes only with 19 in the table, 19 in its size
  // field and 19 bytes at hand.
  return size != 0 && LoadLeI32(bytes + 4) == length && length == size;
}

// The buffer must hold size bytes, and size must be at least 8 for the two stores. The size is not
// compared with the table, so a wrong one shows up only when IsWellFormedCommand refuses the
// command. The execute-at minute stays 0.
void InitGameCommand(void* buffer, i32 type, i32 size) {
  u8* bytes = static_cast<u8*>(buffer);
  memset(bytes, 0, static_cast<size_t>(size));
  StoreLe32(bytes, static_cast<u32>(type));
  StoreLe32(bytes + 4, static_cast<u32>(size));
}

namespace {

// Common field runs of the payload tables.
#define TRAIN_FIELDS {"train", 12, FIELD_U16}, {"stop", 14, FIELD_U8}
// The null name ends a field list; a loop over the fields has no count to stop it otherwise.
#define END_FIELDS {nullptr, 0, FIELD_U8}

const GameCommandField kDropPlayer[] = {{"sessionPlayer", 12, FIELD_I32}, END_FIELDS};
// Fields are packed without padding, so x begins at the odd byte 13. The last field shows the
// size: radius fills bytes 17 and 18, which makes 19 bytes, as in the size table.
const GameCommandField kBulldoze[] = {
    {"company", 12, FIELD_U8}, {"x", 13, FIELD_I16}, {"y", 15, FIELD_I16}, {"radius", 17, FIELD_I16}, END_FIELDS};
const GameCommandField kSetSpeed[] = {{"step", 12, FIELD_I8}, {"speed", 13, FIELD_I8}, END_FIELDS};
const GameCommandField kCompanyCash[] = {{"company", 12, FIELD_U8}, {"amount", 13, FIELD_I32}, END_FIELDS};
const GameCommandField kPlayerCash[] = {{"player", 12, FIELD_U8}, {"amount", 13, FIELD_I32}, END_FIELDS};
const GameCommandField kTradeStock[] = {{"player", 12, FIELD_U8},
                                        {"company", 13, FIELD_U8},
                                        {"direction", 14, FIELD_I8},
                                        {"flag", 15, FIELD_U8},
                                        END_FIELDS};
// Serves both CMD_RESIGN_CHAIRMAN and CMD_INSTALL_CHAIRMAN, so a change of layout here alters
// both.
const GameCommandField kPlayerCompany[] = {{"player", 12, FIELD_U8}, {"company", 13, FIELD_U8}, END_FIELDS};
const GameCommandField kHireManager[] = {{"company", 12, FIELD_U8}, {"manager", 13, FIELD_I16}, END_FIELDS};
const GameCommandField kIssueStock[] = {{"company", 12, FIELD_U8}, {"count", 13, FIELD_I32}, END_FIELDS};
const GameCommandField kSetDividend[] = {{"company", 12, FIELD_U8}, {"dividend", 13, FIELD_F32}, END_FIELDS};
const GameCommandField kCompany[] = {{"company", 12, FIELD_U8}, END_FIELDS};
const GameCommandField kIssueBond[] = {
    {"company", 12, FIELD_U8}, {"amount", 13, FIELD_I32}, {"term", 17, FIELD_I8}, END_FIELDS};
const GameCommandField kRepayBond[] = {{"company", 12, FIELD_U8}, {"bond", 13, FIELD_I16}, END_FIELDS};
const GameCommandField kLayTrack[] = {{"company", 12, FIELD_U8},   {"startX", 13, FIELD_I16},
                                      {"startY", 15, FIELD_I16},   {"endX", 17, FIELD_I16},
                                      {"endY", 19, FIELD_I16},     {"startDir", 21, FIELD_I16},
                                      {"goalSide", 23, FIELD_I16}, {"options", 25, FIELD_U8},
                                      END_FIELDS};
const GameCommandField kBuild[] = {{"company", 12, FIELD_U8}, {"x", 13, FIELD_I16},    {"y", 15, FIELD_I16},
                                   {"type", 17, FIELD_U8},    {"style", 18, FIELD_I8}, END_FIELDS};
const GameCommandField kImprovements[] = {{"station", 12, FIELD_I16}, {"bits", 14, FIELD_I32}, END_FIELDS};
const GameCommandField kBuyTrain[] = {{"company", 12, FIELD_U8},
                                      {"reserved", 13, FIELD_I16},
                                      {"model", 15, FIELD_U8},
                                      {"copyFrom", 16, FIELD_U16},
                                      END_FIELDS};
const GameCommandField kTrainStop[] = {TRAIN_FIELDS, END_FIELDS};
// Serves CMD_SET_STOP_WAIT and CMD_SET_STOP_LOAD_RULE; the meaning of the rule byte depends on the
// type.
const GameCommandField kStopRule[] = {TRAIN_FIELDS, {"rule", 15, FIELD_U8}, END_FIELDS};
const GameCommandField kStopCars[] = {TRAIN_FIELDS,           {"car0", 15, FIELD_U8}, {"car1", 16, FIELD_U8},
                                      {"car2", 17, FIELD_U8}, {"car3", 18, FIELD_U8}, {"car4", 19, FIELD_U8},
                                      {"car5", 20, FIELD_U8}, END_FIELDS};
// x and waypoint share the word at byte 17, which is why they have the same offset and need their
// own field kinds.
const GameCommandField kAddStop[] = {{"train", 12, FIELD_U16},   {"position", 14, FIELD_U8},
                                     {"station", 15, FIELD_U16}, {"x", 17, FIELD_CELL_X15},
                                     {"waypoint", 17, FIELD_BIT15}, {"y", 19, FIELD_U16},
                                     END_FIELDS};
const GameCommandField kTrain[] = {{"train", 12, FIELD_U16}, END_FIELDS};
const GameCommandField kReplaceEngine[] = {{"train", 12, FIELD_U16}, {"model", 14, FIELD_U8}, END_FIELDS};
const GameCommandField kTrainMode[] = {{"train", 12, FIELD_U16}, {"mode", 14, FIELD_U8}, END_FIELDS};
const GameCommandField kMergerOffer[] = {
    {"company", 12, FIELD_U8}, {"target", 13, FIELD_U8}, {"price", 14, FIELD_U16}, END_FIELDS};
// Shared by the merger vote and the chairman vote.
const GameCommandField kVote[] = {{"vote", 12, FIELD_I32}, {"player", 16, FIELD_U8}, {"yes", 17, FIELD_U8}, END_FIELDS};
const GameCommandField kChairmanBid[] = {{"company", 12, FIELD_U8}, {"player", 13, FIELD_U8}, END_FIELDS};
// The name takes 31 bytes, 13 to 43, so logo follows at 44.
const GameCommandField kFoundCompany[] = {{"player", 12, FIELD_U8},    {"name", 13, FIELD_NAME},
                                          {"logo", 44, FIELD_U8},      {"capital", 45, FIELD_I32},
                                          {"investment", 49, FIELD_I32}, END_FIELDS};
const GameCommandField kCompanyName[] = {
    {"company", 12, FIELD_U8}, {"name", 13, FIELD_NAME}, {"logo", 44, FIELD_U8}, END_FIELDS};
// The station id is two bytes wide here, so the name starts at 14, one byte later than in
// kCompanyName.
const GameCommandField kRenameStation[] = {{"station", 12, FIELD_I16}, {"name", 14, FIELD_NAME}, END_FIELDS};
const GameCommandField kSpeedSetting[] = {{"train", 12, FIELD_U16}, {"percent", 14, FIELD_U8}, END_FIELDS};
const GameCommandField kTerritoryRights[] = {{"company", 12, FIELD_U8},
                                             {"territory", 13, FIELD_U8},
                                             {"bits", 14, FIELD_U8},
                                             {"price", 15, FIELD_I32},
                                             END_FIELDS};
const GameCommandField kSeed[] = {{"seed", 12, FIELD_I32}, END_FIELDS};
const GameCommandField kTradeBuilding[] = {
    {"company", 12, FIELD_U8}, {"building", 13, FIELD_I32}, {"buy", 17, FIELD_U8}, END_FIELDS};

#undef TRAIN_FIELDS
#undef END_FIELDS

// Entries must stay in type order, parallel to gGameCommandTypes; one inserted or dropped in the
// middle would give the later types the wrong layout. Types with equal payloads point to the same
// list.
const GameCommandField* const kFieldsByType[GAME_COMMAND_TYPE_COUNT + 1] = {
    nullptr,        kDropPlayer,     nullptr,       nullptr,          nullptr,        nullptr,
    nullptr,        nullptr,         nullptr,       nullptr,          kBulldoze,      kSetSpeed,
    kCompanyCash,   kPlayerCash,     kTradeStock,   kPlayerCompany,   kHireManager,   kIssueStock,
    kSetDividend,   kCompany,        kIssueBond,    kRepayBond,       kLayTrack,      kBuild,
    kImprovements,  kBuyTrain,       kTrainStop,    kStopRule,        kStopCars,      kAddStop,
    kTrainStop,     kTrain,          kReplaceEngine, kTrainMode,      kMergerOffer,   kVote,
    kChairmanBid,   kVote,           kFoundCompany, kCompanyName,     kRenameStation, kSpeedSetting,
    kTerritoryRights, kSeed,         kTrain,        kTradeBuilding,   kPlayerCompany, kStopRule,
};

}  // namespace

// The list returned is constant and shared, and the caller must handle null before walking it.
const GameCommandField* GetGameCommandFields(i32 type) {
  return type >= 1 && type <= GAME_COMMAND_TYPE_COUNT ? kFieldsByType[type] : nullptr;
}

// Compares case-sensitively from type 1 on, so 0 is free to mean not found. A null name ends the
// loop at once. Lobby types are found too, though they have no field list.
i32 FindGameCommandType(const char* name) {
  for (i32 type = 1; name && type <= GAME_COMMAND_TYPE_COUNT; ++type)
    if (!strcmp(gGameCommandTypes[type].name, name)) return type;
  return 0;
}

// Writes only after the value has passed its check, so a refused value leaves the command as it
// was. Nothing checks that the field belongs to the command's type; the caller must take it from
// that type's list.
bool StoreGameCommandField(u8* command, const GameCommandField& field, f64 value) {
  u8* at = command + field.offset;
  // The range is tested first, so the cast to i64 sees only values it can hold, and NaN fails the
  // comparisons. The last test refuses fractions: 3.5 becomes 3 and no longer matches.
  auto fits = [value](f64 lo, f64 hi) { return value >= lo && value <= hi && value == static_cast<f64>(static_cast<i64>(value)); };
  switch (field.kind) {
    case FIELD_I8:
      if (!fits(-128, 127)) return false;
      at[0] = static_cast<u8>(static_cast<i8>(value));
      return true;
    case FIELD_U8:
      if (!fits(0, 255)) return false;
      at[0] = static_cast<u8>(value);
      return true;
    case FIELD_I16:
      if (!fits(-32768, 32767)) return false;
      StoreLe16(at, static_cast<u16>(static_cast<i16>(value)));
      return true;
    case FIELD_U16:
      if (!fits(0, 65535)) return false;
      StoreLe16(at, static_cast<u16>(value));
      return true;
    case FIELD_I32:
      if (!fits(-2147483648.0, 2147483647.0)) return false;
      StoreLe32(at, static_cast<u32>(static_cast<i32>(value)));
      return true;
    case FIELD_F32: {
      // Fractions are allowed here, rounded to f32 precision; the bits are copied with memcpy and
      // stored little-endian.
      const f32 f = static_cast<f32>(value);
      u32 bits;
      memcpy(&bits, &f, sizeof bits);
      StoreLe32(at, bits);
      return true;
    }
    case FIELD_CELL_X15:
      if (!fits(0, 0x7FFF)) return false;
      // Keeps bit 15, so the column and the flag can be stored in either order: column 300
      // (0x012C) with the flag set gives 0x812C.
      StoreLe16(at, static_cast<u16>((LoadLe16(at) & 0x8000) | static_cast<u16>(value)));
      return true;
    case FIELD_BIT15:
      if (!fits(0, 1)) return false;
      // The counterpart of the case above: replaces bit 15 and keeps the column in bits 0 to 14.
      StoreLe16(at, static_cast<u16>((LoadLe16(at) & 0x7FFF) | (value != 0 ? 0x8000 : 0)));
      return true;
    case FIELD_NAME:
      // Text cannot come in as a number; names go through StoreGameCommandName.
      return false;
  }
  return false;
}

bool StoreGameCommandName(u8* command, const GameCommandField& field, const char* text) {
  if (field.kind != FIELD_NAME || !text) return false;
  const size_t length = strlen(text);
  // 30 characters at most, so the last of the 31 bytes remains zero as terminator.
  if (length > 30) return false;
  // Clearing the whole field first removes the tail of a longer name stored earlier.
  memset(command + field.offset, 0, 31);
  memcpy(command + field.offset, text, length);
  return true;
}
