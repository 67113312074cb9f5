// Game commands: the type table, posting and running in single play and on a
// client, and the host's check of client commands.
#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "byte_order.h"
#include "command_fakes.h"
#include "engine/frame_pacing.h"
#include "net/session.h"
#include "sim/command_batch.h"
#include "sim/game_clock.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "sim/sim_services.h"
#include "small_world.h"
#include "world/world_pools.h"

namespace {

// Builds a command of the full size its type has in the table, header first and payload from byte
// 12 on. Payload bytes left out stay 0, and at() throws when there are more than the type can
// hold. CMD_SELL_TRAIN with {4, 0} gives 14 bytes with the 4 at index 12.
std::vector<u8> Command(i32 type, std::initializer_list<u8> payload = {}) {
  std::vector<u8> c(static_cast<size_t>(GameCommandSize(type)));
  InitGameCommand(c.data(), type, static_cast<i32>(c.size()));
  size_t at = GAME_COMMAND_HEADER_SIZE;
  for (u8 b : payload) c.at(at++) = b;
  return c;
}

std::vector<u8> Speed(u8 step) { return Command(CMD_SET_SPEED, {step}); }

// The world is empty because these tests need only the command pools, the clock and the fakes. A
// test that depends on whether a game is running sets gGameStarted itself, since building the
// world can change it.
class Commands : public ::testing::Test {
 protected:
  void SetUp() override {
    cmdfakes::Reset();
    BuildSmallWorld({.players = 0, .companies = 0, .trainsPerCompany = 0, .trackPieces = 0});
    CreateWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);
    gGameState.Minute = 100000;
  }
  // Undoes SetUp in reverse order. Clearing gGameState keeps minute 100000 from leaking into the
  // next test.
  void TearDown() override {
    DestroyWorldPools(POOL_MADE_BY_INIT_WORLD_ENGINE);  // frees every copy still held
    DestroySmallWorld();
    memset(&gGameState, 0, sizeof gGameState);
    cmdfakes::Reset();
  }
};

TEST_F(Commands, TheTableHoldsTheFortySevenSizes) {
  // Indexed by type number, with 0 as the slot of no type. Each size includes the 12-byte header,
  // so 13 means a single payload byte. If the type count grows without a size being added here,
  // the new slot reads 0 and the loop below fails for it.
  const i32 sizes[GAME_COMMAND_TYPE_COUNT + 1] = {0,  16, 13, 13, 56, 194, 13, 16, 16, 21, 19, 14, 17, 17, 16, 14,
                                                 15, 17, 17, 13, 18, 15,  26, 19, 18, 18, 15, 16, 21, 21, 15, 14,
                                                 15, 15, 16, 18, 14, 18,  53, 45, 45, 15, 19, 16, 14, 18, 14, 16};
  for (i32 type = 0; type <= GAME_COMMAND_TYPE_COUNT; ++type) EXPECT_EQ(GameCommandSize(type), sizes[type]) << type;
  EXPECT_EQ(GameCommandSize(48), 0);
  EXPECT_EQ(GameCommandSize(-1), 0);
  // The sizes alone would not show a constant pointing at the wrong row, since many types share a
  // size; the names tie three constants to their rows.
  EXPECT_STREQ(gGameCommandTypes[CMD_SET_SPEED].name, "CMD_SET_SPEED");
  EXPECT_STREQ(gGameCommandTypes[CMD_SET_STOP_LOAD_RULE].name, "CMD_SET_STOP_LOAD_RULE");
  EXPECT_STREQ(gGameCommandTypes[CMD_FOUND_COMPANY].name, "CMD_FOUND_COMPANY");
}

// Three numbers must agree: the length passed in, the size field at byte 4 and the size the table
// gives for the type at byte 0. Each step below breaks one of these agreements.
TEST_F(Commands, AWellFormedCommandAgreesWithItsLengthAndItsType) {
  std::vector<u8> c = Speed(1);
  EXPECT_EQ(IsWellFormedCommand(c.data(), 14), 1);
  EXPECT_EQ(IsWellFormedCommand(c.data(), 13), 0);  // size field says 14
  StoreLe32(c.data() + 4, 15);
  EXPECT_EQ(IsWellFormedCommand(c.data(), 15), 0);  // the type's size is 14
  // Type 48 is one past the last, so the table has no size for it that 15 could match.
  StoreLe32(c.data(), 48);
  EXPECT_EQ(IsWellFormedCommand(c.data(), 15), 0);
  // Eleven bytes cannot even hold the 12-byte header.
  EXPECT_EQ(IsWellFormedCommand(c.data(), 11), 0);
}

TEST_F(Commands, SinglePlayRunsAPostedCommandBeforePostReturns) {
  // Needed because the queue runs only lobby commands until a game has started.
  gGameStarted = 1;
  std::vector<u8> c = Speed(1);
  PostGameCommand(c.data());
  ASSERT_EQ(cmdfakes::executed.size(), 1u);
  // Every byte comes through unchanged, the minute field at byte 8 included. In the client test
  // further down, a batch does stamp that field.
  EXPECT_EQ(cmdfakes::executed[0].bytes, c);
  EXPECT_EQ(PeekScheduledCommand(), nullptr);
  EXPECT_TRUE(cmdfakes::sent.empty());
}

TEST_F(Commands, CommandsRunInArrivalOrderAndOnePostedDuringAnotherRunsInTheSamePass) {
  gGameStarted = 1;
  // Three scheduled with one minute, run in one pass.
  for (u8 k = 1; k <= 3; ++k) ScheduleGameCommand(Command(CMD_SELL_TRAIN, {k, 0}).data());
  // The queue is busy while command 2 runs, so the posted 9 cannot run inside it and lines up
  // behind 3. Only command 2 posts, so the pass comes to an end. The commands scheduled above were
  // temporaries, gone after their statement; the queue works from its own copies.
  cmdfakes::onExecute = [](const u8* command) {
    if (command[12] == 2) PostGameCommand(Command(CMD_SELL_TRAIN, {9, 0}).data());
  };
  // The return value counts the commands run: the three scheduled ones and the one posted on the
  // way. Their minute fields are 0, far below 100000, so none has to wait.
  EXPECT_EQ(ProcessCommandQueue(), 4);
  std::vector<u8> order;
  for (const auto& e : cmdfakes::executed) order.push_back(e.bytes[12]);
  EXPECT_EQ(order, (std::vector<u8>{1, 2, 3, 9}));
  EXPECT_EQ(gScheduledCommandPool->GetCount(), 0);
}

// The shortcut is in ScheduleGameCommand itself: nothing here runs the queue or moves the clock.
TEST_F(Commands, ASpeedChangeRunsAtOnceOnceTheScenarioIsPrepared) {
  ScheduleGameCommand(Speed(1).data());
  EXPECT_TRUE(cmdfakes::executed.empty());
  EXPECT_NE(PeekScheduledCommand(), nullptr);
  // Empties the queue, so that the null peek below speaks for the second speed change alone.
  DropFirstScheduledCommand();
  gScenarioPrepared = 1;
  ScheduleGameCommand(Speed(1).data());
  EXPECT_EQ(cmdfakes::executed.size(), 1u);
  EXPECT_EQ(PeekScheduledCommand(), nullptr);
  ScheduleGameCommand(Command(CMD_SELL_TRAIN).data());  // other types still wait
  EXPECT_EQ(cmdfakes::executed.size(), 1u);
}

TEST_F(Commands, TheQueueRunsLobbyCommandsBeforeTheGameAndGuardsAgainstReentry) {
  gGameStarted = 0;  // as on the setup screen (the world's main screen has started a game)
  ScheduleGameCommand(Command(CMD_SELL_TRAIN).data());
  // The sell command is kept, not dropped, which is why the pass after the start returns 2.
  EXPECT_EQ(ProcessCommandQueue(), 0);
  EXPECT_EQ(cmdfakes::lobbyRuns, 1);
  EXPECT_TRUE(cmdfakes::executed.empty());
  gGameStarted = 1;
  cmdfakes::onExecute = [](const u8*) {
    EXPECT_EQ(ProcessCommandQueue(), 0);  // busy: nothing runs inside an execution
    EXPECT_EQ(RunDueCommands(), 0);
  };
  ScheduleGameCommand(Command(CMD_SELL_TRAIN).data());
  EXPECT_EQ(ProcessCommandQueue(), 2);
  EXPECT_EQ(cmdfakes::executed.size(), 2u);
  // Both guards must be down again after the pass; one left set would make later calls return 0 as
  // the nested ones did.
  EXPECT_EQ(gCommandQueueBusy, 0);
  EXPECT_EQ(gRunningDueCommands, 0);
}

// Follows one command along the client's path: posting only sends it to the host, the batch brings
// it back with a minute, and the clock runs it when that minute comes.
TEST_F(Commands, AClientsCommandWaitsForItsBatchAndItsMinute) {
  cmdfakes::SetRole(cmdfakes::Role::Client, 2);
  cmdfakes::hostId = 7;
  gGameStarted = 1;
  const std::vector<u8> c = Command(CMD_SELL_TRAIN, {4, 0});
  PostGameCommand(c.data());
  ASSERT_EQ(cmdfakes::sent.size(), 1u);
  EXPECT_EQ(cmdfakes::sent[0].type, NET_COMMAND);
  EXPECT_EQ(cmdfakes::sent[0].destination, 7);
  EXPECT_EQ(cmdfakes::sent[0].data, c);
  EXPECT_EQ(gCommandAwaitingReturn, 1);
  // Zero means that nothing is scheduled: the client keeps no runnable copy of what it posted.
  EXPECT_EQ(GetNextCommandMinute(), 0);
  AdvanceGameClock(50);
  EXPECT_TRUE(cmdfakes::executed.empty());

  // The batch carrying it: execute-at 100010, grant 100020.
  const i32 m = gGameState.Minute;
  std::vector<u8> batch(12);
  // Reset leaves batch 1 as the one due; a higher number would be parked or dropped instead of
  // applied.
  StoreLe32(&batch[0], 1);
  StoreLe32(&batch[4], static_cast<u32>(m + 10));
  StoreLe32(&batch[8], static_cast<u32>(m + 20));
  // An entry replaces the 12-byte command header with a type byte and a 16-bit length that counts
  // these three bytes too. Here 3 + 2 payload bytes make 5, and 5 + 9 gives back the 14 bytes of
  // the full command.
  batch.push_back(CMD_SELL_TRAIN);
  batch.push_back(5);
  batch.push_back(0);
  batch.push_back(4);
  batch.push_back(0);
  ReceiveCommandBatch(static_cast<i32>(batch.size()), batch.data());
  EXPECT_EQ(gGrantedMinute, m + 20);
  EXPECT_EQ(gCommandCatchUpMinute, m + 20);  // the catch-up minute follows the grant
  EXPECT_EQ(gCommandAwaitingReturn, 0);
  EXPECT_EQ(gForceStep, 1);
  EXPECT_EQ(GetNextCommandMinute(), m + 10);
  ProcessCommandQueue();
  EXPECT_TRUE(cmdfakes::executed.empty());  // not yet its minute
  // Reaches m + 9, one minute short of the command.
  AdvanceGameClock(9);
  EXPECT_TRUE(cmdfakes::executed.empty());
  // Of the 100 minutes asked for, only the 11 from m + 9 to the grant at m + 20 are taken.
  AdvanceGameClock(100);  // runs at m + 10, stops at the grant
  ASSERT_EQ(cmdfakes::executed.size(), 1u);
  EXPECT_EQ(cmdfakes::executed[0].minute, m + 10);
  // The command rebuilt from the batch entry equals the posted one except for bytes 8 to 11, which
  // now hold the execute-at minute.
  std::vector<u8> expected = c;
  StoreLe32(expected.data() + 8, static_cast<u32>(m + 10));
  EXPECT_EQ(cmdfakes::executed[0].bytes, expected);
  EXPECT_EQ(gGameState.Minute, m + 20);
}

// The size field says 13 where the type has 14. Posting and scheduling each have to refuse it, and
// the executor is checked as well as the queue because a command that got through could have been
// run already.
TEST_F(Commands, AMalformedCommandIsNeitherPostedNorScheduled) {
  std::vector<u8> c = Speed(1);
  StoreLe32(c.data() + 4, 13);
  PostGameCommand(c.data());
  ScheduleGameCommand(c.data());
  EXPECT_TRUE(cmdfakes::executed.empty());
  EXPECT_EQ(PeekScheduledCommand(), nullptr);
}

// --- AcceptClientCommand -----------------------------------------------------

class ClientCheck : public Commands {
 protected:
  // Adds what the ownership rules look at: human players tied to session ids, their companies and
  // trains, and a station. The inherited TearDown releases it all.
  void SetUp() override {
    Commands::SetUp();
    world = BuildSmallWorld();  // player k chairs company k; one train each
    // kSenders must have an entry for each player the small world creates.
    for (size_t k = 0; k < world.players.size(); ++k) {
      GetPlayer(world.players[k])->human = 1;
      GetPlayer(world.players[k])->sessionPlayer = kSenders[k];
    }
    // Owned by the first company, so the first sender may rename and improve it.
    Station station = {};
    station.owner = world.companies[0];
    stationId = gStationPool->Add(&station);
    gGameStarted = 1;
  }
  // Session ids as the network knows them, not player record ids. The lobby rows spell them in
  // little-endian bytes: 501 is 0x01f5, so f5 01, and 502 is f6 01.
  static constexpr i32 kSenders[2] = {501, 502};
  SmallWorld world;
  int stationId = 0;
};

TEST_F(ClientCheck, EveryRule) {
  // The ids are narrowed to fit the byte payloads; where a command has a 16-bit id, the rows add a
  // 0 as its high byte.
  const u8 p1 = static_cast<u8>(world.players[0]), p2 = static_cast<u8>(world.players[1]);
  const u8 c1 = static_cast<u8>(world.companies[0]), c2 = static_cast<u8>(world.companies[1]);
  const u8 t1 = static_cast<u8>(world.trains[0]), t2 = static_cast<u8>(world.trains[1]);
  const u8 s1 = static_cast<u8>(stationId);
  struct Row {
    const char* what;
    std::vector<u8> command;
    i32 gameStarted;
    i32 accepted;
  };
  std::vector<u8> shortSize = Speed(1);
  StoreLe32(shortSize.data() + 4, 13);
  // Length and size field agree at 15 here, so only the comparison with the type's size can refuse
  // it.
  std::vector<u8> wrongTypeSize = Command(CMD_SET_TRAIN_MODE, {t1, 0});  // 15 bytes
  StoreLe32(wrongTypeSize.data(), CMD_SET_SPEED);                          // a speed change has 14
  // Each row is judged as sent by 501, who is player p1 and chairs c1. Many commands appear twice,
  // once naming the sender's own player, company or train and once another's. Where a command
  // names the acting player, that player decides: trading, bidding and taking the chair pass with
  // c2, which p1 does not chair. Company 0 passes for laying track but not for hiring a manager.
  // The bytes ff ff read as the 16-bit id -1.
  const std::vector<Row> rows = {
      {"speed", Speed(1), 1, 1},
      {"size field differs from the length", shortSize, 1, 0},
      {"size differs from the type's", wrongTypeSize, 1, 0},
      {"unknown type", [] { std::vector<u8> c(14); StoreLe32(c.data(), 48); StoreLe32(c.data() + 4, 14); return c; }(), 1, 0},
      {"lobby type in a game", Command(CMD_LOBBY_TOGGLE_READY, {0xf5, 0x01}), 1, 0},
      {"own ready mark before the game", Command(CMD_LOBBY_TOGGLE_READY, {0xf5, 0x01}), 0, 1},
      {"another's ready mark", Command(CMD_LOBBY_TOGGLE_READY, {0xf6, 0x01}), 0, 0},
      {"own file status", Command(CMD_LOBBY_FILE_STATUS, {0xf5, 0x01}), 0, 1},
      {"another's file status", Command(CMD_LOBBY_FILE_STATUS, {0xf6, 0x01}), 0, 0},
      {"lobby type 2 before the game", Command(CMD_LOBBY_SET_PRESET), 0, 1},
      {"opponents before the game", Command(CMD_LOBBY_CHANGE_AI_COUNT, {1}), 0, 1},
      {"options before the game", Command(CMD_LOBBY_SET_OPTIONS), 0, 1},
      {"a file choice from a client", Command(CMD_LOBBY_SET_SCENARIO), 0, 0},
      {"a whole record from a client", Command(CMD_LOBBY_SYNC_STATE), 0, 0},
      {"the start with one player", Command(CMD_LOBBY_START_GAME), 0, 1},
      {"game type before the game", Speed(1), 0, 0},
      {"drop player", Command(CMD_DROP_PLAYER, {p1}), 1, 0},
      {"drop player before the game", Command(CMD_DROP_PLAYER, {p1}), 0, 0},
      {"add company cash", Command(CMD_ADD_COMPANY_CASH, {c1, 0xff, 0xff, 0xff, 0x7f}), 1, 0},
      {"add player cash", Command(CMD_ADD_PLAYER_CASH, {p1, 0xff, 0xff, 0xff, 0x7f}), 1, 0},
      {"reseed", Command(CMD_SET_RANDOM_SEED, {1}), 1, 0},
      {"trade for oneself", Command(CMD_TRADE_STOCK, {p1, c2, 1, 0}), 1, 1},
      {"trade for another", Command(CMD_TRADE_STOCK, {p2, c2, 1, 0}), 1, 0},
      {"trade for no player", Command(CMD_TRADE_STOCK, {0, c2, 1, 0}), 1, 0},
      {"resign own", Command(CMD_RESIGN_CHAIRMAN, {p1, c1}), 1, 1},
      {"resign another", Command(CMD_RESIGN_CHAIRMAN, {p2, c2}), 1, 0},
      {"found for oneself", Command(CMD_FOUND_COMPANY, {p1}), 1, 1},
      {"found for another", Command(CMD_FOUND_COMPANY, {p2}), 1, 0},
      {"install oneself", Command(CMD_INSTALL_CHAIRMAN, {p1, c2}), 1, 1},
      {"install another", Command(CMD_INSTALL_CHAIRMAN, {p2, c1}), 1, 0},
      {"bid as oneself", Command(CMD_CHAIRMAN_BID, {c2, p1}), 1, 1},
      {"bid as another", Command(CMD_CHAIRMAN_BID, {c1, p2}), 1, 0},
      {"merger vote own", Command(CMD_MERGER_VOTE, {1, 0, 0, 0, p1, 1}), 1, 1},
      {"merger vote another", Command(CMD_MERGER_VOTE, {1, 0, 0, 0, p2, 1}), 1, 0},
      {"chair vote own", Command(CMD_CHAIRMAN_VOTE, {1, 0, 0, 0, p1, 1}), 1, 1},
      {"chair vote another", Command(CMD_CHAIRMAN_VOTE, {1, 0, 0, 0, p2, 1}), 1, 0},
      {"issue stock own", Command(CMD_ISSUE_STOCK, {c1, 1}), 1, 1},
      {"issue stock another's", Command(CMD_ISSUE_STOCK, {c2, 1}), 1, 0},
      {"bankruptcy of another's", Command(CMD_DECLARE_BANKRUPTCY, {c2}), 1, 0},
      {"hire manager no company", Command(CMD_HIRE_MANAGER, {0}), 1, 0},
      {"merger offer from own", Command(CMD_MERGER_OFFER, {c1, c2, 1, 0}), 1, 1},
      {"merger offer from another's", Command(CMD_MERGER_OFFER, {c2, c1, 1, 0}), 1, 0},
      {"rename own company", Command(CMD_SET_COMPANY_NAME, {c1, 'A'}), 1, 1},
      {"rename another's company", Command(CMD_SET_COMPANY_NAME, {c2, 'A'}), 1, 0},
      {"territory for another's", Command(CMD_BUY_TERRITORY_RIGHTS, {c2, 1, 1}), 1, 0},
      {"industry for another's", Command(CMD_TRADE_BUILDING, {c2, 1, 0, 0, 0, 1}), 1, 0},
      {"track for own", Command(CMD_LAY_TRACK, {c1}), 1, 1},
      {"track for no company", Command(CMD_LAY_TRACK, {0}), 1, 1},
      {"track for another's", Command(CMD_LAY_TRACK, {c2}), 1, 0},
      {"bulldoze for another's", Command(CMD_BULLDOZE, {c2}), 1, 0},
      {"build for another's", Command(CMD_BUILD, {c2}), 1, 0},
      {"buy a train for another's", Command(CMD_BUY_TRAIN, {c2}), 1, 0},
      {"own train", Command(CMD_SELL_TRAIN, {t1, 0}), 1, 1},
      {"another's train", Command(CMD_SELL_TRAIN, {t2, 0}), 1, 0},
      {"a train that is not there", Command(CMD_SELL_TRAIN, {200, 0}), 1, 0},
      {"another's train's stops", Command(CMD_ADD_STOP, {t2, 0}), 1, 0},
      {"own train's speed setting", Command(CMD_SET_TRAIN_SPEED_SETTING, {t1, 0, 50}), 1, 1},
      {"own station", Command(CMD_RENAME_STATION, {s1, 0, 'X'}), 1, 1},
      {"own station's improvements", Command(CMD_BUY_STATION_IMPROVEMENTS, {s1, 0}), 1, 1},
      {"a station of a negative id", Command(CMD_RENAME_STATION, {0xff, 0xff}), 1, 0},
  };
  for (const Row& row : rows) {
    // Set for each row, since the same command can be right before the game and wrong during it,
    // like the sender's own ready mark.
    gGameStarted = row.gameStarted;
    // Taking the difference lets each row show that a refusal counts exactly once and an
    // acceptance not at all.
    const i32 before = gRefusedClientCommands;
    EXPECT_EQ(AcceptClientCommand(row.command.data(), static_cast<i32>(row.command.size()), kSenders[0]), row.accepted)
        << row.what;
    EXPECT_EQ(gRefusedClientCommands - before, row.accepted ? 0 : 1) << row.what;
  }
  // The start while a player here has no ready mark.
  gGameStarted = 0;
  // The table accepted the same command with one session player; only the count differs here.
  cmdfakes::players = 2;
  EXPECT_EQ(AcceptClientCommand(Command(CMD_LOBBY_START_GAME).data(), 13, kSenders[0]), 0);
  cmdfakes::players = 1;
  // The second player's own command is its own, not the first's; an unknown sender owns nothing.
  gGameStarted = 1;
  // The table refused this very command from the first sender.
  EXPECT_EQ(AcceptClientCommand(Command(CMD_SELL_TRAIN, {t2, 0}).data(), 14, kSenders[1]), 1);
  EXPECT_EQ(AcceptClientCommand(Command(CMD_SELL_TRAIN, {t1, 0}).data(), 14, 0), 0);
  EXPECT_EQ(AcceptClientCommand(Command(CMD_SELL_TRAIN, {t1, 0}).data(), 14, 999), 0);
  // A dissolved company is nobody's.
  GetCompany(world.companies[0])->active = 0;
  // Same command and sender as the accepted own-train row; only the company's active flag has
  // changed. The company stays dissolved from here on, so checks that need it belong above.
  EXPECT_EQ(AcceptClientCommand(Command(CMD_SELL_TRAIN, {t1, 0}).data(), 14, kSenders[0]), 0);
}

}  // namespace
