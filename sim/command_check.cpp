// The host's check of the commands clients send (declared in
// sim/game_command.h): a client may only act for its own player, the
// companies that player chairs and their trains and stations.
#include "byte_order.h"
#include "net/game_setup.h"
#include "sim/company.h"
#include "sim/game_command.h"
#include "sim/player.h"
#include "sim/station.h"
#include "sim/train.h"
#include "world/world_pools.h"

i32 gRefusedClientCommands = 0;

namespace {

// Where a command names the party that acts.
enum Actor : u8 {
  ACT_NONE,          // nobody acts for another (the speed)
  ACT_PLAYER_12,     // the player byte at 12
  ACT_PLAYER_13,     // the bidder byte at 13
  ACT_PLAYER_16,     // the voter byte at 16
  ACT_COMPANY_12,    // a company the player chairs, byte at 12
  ACT_MAP_TOOL_12,   // the map tools' company byte at 12: none, or one the player chairs
  ACT_TRAIN_12,      // a train (u16 at 12) of a company the player chairs
  ACT_STATION_12,    // a station (i16 at 12) of a company the player chairs
  ACT_NEVER,         // never taken from a client
};

Actor ActorOf(i32 type) {
  switch (type) {
    case CMD_DROP_PLAYER:
    case CMD_ADD_COMPANY_CASH:
    case CMD_ADD_PLAYER_CASH:
    case CMD_SET_RANDOM_SEED:
      return ACT_NEVER;
    case CMD_TRADE_STOCK:
    case CMD_RESIGN_CHAIRMAN:
    case CMD_FOUND_COMPANY:
    case CMD_INSTALL_CHAIRMAN:
      return ACT_PLAYER_12;
    case CMD_CHAIRMAN_BID:
      return ACT_PLAYER_13;
    case CMD_MERGER_VOTE:
    case CMD_CHAIRMAN_VOTE:
      return ACT_PLAYER_16;
    case CMD_HIRE_MANAGER:
    case CMD_ISSUE_STOCK:
    case CMD_SET_DIVIDEND:
    case CMD_DECLARE_BANKRUPTCY:
    case CMD_ISSUE_BOND:
    case CMD_REPAY_BOND:
    case CMD_MERGER_OFFER:
    case CMD_SET_COMPANY_NAME:
    case CMD_BUY_TERRITORY_RIGHTS:
    case CMD_TRADE_BUILDING:
      return ACT_COMPANY_12;
    case CMD_BULLDOZE:
    case CMD_LAY_TRACK:
    case CMD_BUILD:
    case CMD_BUY_TRAIN:
      return ACT_MAP_TOOL_12;
    case CMD_SET_NEXT_STOP:
    case CMD_SET_STOP_WAIT:
    case CMD_SET_STOP_CARS:
    case CMD_ADD_STOP:
    case CMD_REMOVE_STOP:
    case CMD_SELL_TRAIN:
    case CMD_REPLACE_ENGINE:
    case CMD_SET_TRAIN_MODE:
    case CMD_SET_TRAIN_SPEED_SETTING:
    case CMD_REPLAN_TRAIN:
    case CMD_SET_STOP_LOAD_RULE:
      return ACT_TRAIN_12;
    case CMD_BUY_STATION_IMPROVEMENTS:
    case CMD_RENAME_STATION:
      return ACT_STATION_12;
    default:
      return ACT_NONE;
  }
}

// 1 when the player of a payload byte (decoded as u8) is controlled by the sender.
bool IsSendersPlayer(i32 playerId, i32 sender) {
  const Player* player = GetPlayer(playerId);
  return player && player->human && player->sessionPlayer == sender;
}

// 1 when the company exists and its chairman is controlled by the sender.
bool IsSendersCompany(i32 companyId, i32 sender) {
  const Company* company = GetCompany(companyId);
  return company && company->active && IsSendersPlayer(company->chairman, sender);
}

// A client acts for itself only: the ready mark and the file status of its
// own player, the start only once every player here is ready; the choice of
// file and the whole record are the host's.
bool IsClientLobbyCommandAllowed(const u8* bytes, i32 sender) {
  switch (LoadLeI32(bytes)) {
    case CMD_LOBBY_SET_PRESET:
    case CMD_LOBBY_CHANGE_AI_COUNT:
    case CMD_LOBBY_SET_OPTIONS:
      return true;
    case CMD_LOBBY_TOGGLE_READY:
    case CMD_LOBBY_FILE_STATUS:
      return LoadLeI32(bytes + GAME_COMMAND_HEADER_SIZE) == sender;
    case CMD_LOBBY_START_GAME:
      return AllReadyMarks() != 0;
    default:
      return false;
  }
}

}  // namespace

i32 AcceptClientCommand(const u8* bytes, i32 length, i32 sender) {
  bool ok = IsWellFormedCommand(bytes, length) && sender != 0 && sender != -1;
  const i32 type = ok ? LoadLeI32(bytes) : 0;
  const bool lobby = type >= CMD_LOBBY_SET_PRESET && type <= CMD_LOBBY_FILE_STATUS;
  if (ok) ok = gGameStarted ? !lobby && type >= CMD_BULLDOZE : lobby;
  if (ok && lobby) ok = IsClientLobbyCommandAllowed(bytes, sender);
  if (ok && !lobby) {
    const u8* p = bytes + GAME_COMMAND_HEADER_SIZE;
    switch (ActorOf(type)) {
      case ACT_NONE:
        break;
      case ACT_NEVER:
        ok = false;
        break;
      case ACT_PLAYER_12:
        ok = IsSendersPlayer(p[0], sender);
        break;
      case ACT_PLAYER_13:
        ok = IsSendersPlayer(p[1], sender);
        break;
      case ACT_PLAYER_16:
        ok = IsSendersPlayer(p[4], sender);
        break;
      case ACT_COMPANY_12:
        ok = IsSendersCompany(p[0], sender);
        break;
      case ACT_MAP_TOOL_12:
        ok = p[0] == 0 || IsSendersCompany(p[0], sender);
        break;
      case ACT_TRAIN_12: {
        const Train* train = GetTrain(LoadLe16(p));
        ok = train && IsSendersCompany(train->company, sender);
        break;
      }
      case ACT_STATION_12: {
        const Station* station = GetStation(static_cast<i16>(LoadLe16(p)));
        ok = station && IsSendersCompany(station->owner, sender);
        break;
      }
    }
  }
  if (!ok) ++gRefusedClientCommands;
  return ok ? 1 : 0;
}
