#include "sim/game_command.h"

#include <cstring>

#include "byte_order.h"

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

i32 GameCommandSize(i32 type) {
  return type >= 1 && type <= GAME_COMMAND_TYPE_COUNT ? gGameCommandTypes[type].size : 0;
}

i32 IsWellFormedCommand(const u8* bytes, i32 length) {
  if (!bytes || length < GAME_COMMAND_HEADER_SIZE) return 0;
  const i32 size = GameCommandSize(LoadLeI32(bytes));
  return size != 0 && LoadLeI32(bytes + 4) == length && length == size;
}

void InitGameCommand(void* buffer, i32 type, i32 size) {
  u8* bytes = static_cast<u8*>(buffer);
  memset(bytes, 0, static_cast<size_t>(size));
  StoreLe32(bytes, static_cast<u32>(type));
  StoreLe32(bytes + 4, static_cast<u32>(size));
}
