// The lobby commands as every machine executes them: waiting in the command
// queue until it runs, what each type changes, the start of the game, and
// the fields checked at execution, a command with a bad one changing nothing.
#include <cstring>

#include "byte_order.h"
#include "lobby_fixture.h"
#include "net/seats.h"
#include "net/session.h"
#include "sim/game_command.h"
#include "sim/game_state.h"
#include "world/map_cell.h"
#include "world/saved_game.h"
#include "world/world_pools.h"

namespace {

using Command = std::vector<u8>;

// The payload goes in from byte 12, behind the header InitGameCommand writes. Bytes past the end
// of the type's size are dropped and the ones not given stay 0, so {1, 2, 6, 4} lands in c[12] to
// c[15].
Command Make(i32 type, const std::vector<u8>& payload = {}) {
  Command c(static_cast<size_t>(GameCommandSize(type)), 0);
  InitGameCommand(c.data(), type, static_cast<i32>(c.size()));
  for (size_t i = 0; i < payload.size() && 12 + i < c.size(); ++i) c[12 + i] = payload[i];
  return c;
}
// The value takes bytes 12 to 15, lowest byte first: player 102 is stored as 102, 0, 0, 0.
Command WithI32(i32 type, i32 value) {
  Command c = Make(type);
  StoreLe32(c.data() + 12, static_cast<u32>(value));
  return c;
}
// Command 5 with the whole record as it stands, changed by edit.
template <class Edit>
Command Record(Edit edit) {
  // The edit works on a copy, so gGameSetup itself changes only if the command is run and
  // accepted.
  GameSetup setup = gGameSetup;
  edit(setup);
  Command c = Make(CMD_LOBBY_SYNC_STATE);
  memcpy(c.data() + 12, &setup, sizeof setup);
  return c;
}
// Command 4 with the record's own summary, changed by edit.
template <class Edit>
Command Summary(Edit edit) {
  Command c = Make(CMD_LOBBY_SET_SCENARIO);
  // The edit gets a pointer to the start of the summary, so its offsets count from there: the
  // title ends by byte 30, the file kind is byte 31, the year 32, the checksum 34, and the limits
  // are bytes 38 to 43.
  memcpy(c.data() + 12, reinterpret_cast<const u8*>(&gGameSetup) + GAME_SETUP_SUMMARY_OFFSET, GAME_SETUP_SUMMARY_BYTES);
  edit(c.data() + 12);
  return c;
}

// Commands still waiting. A command that ran and one that was refused both leave the count at 0,
// so tests check what changed as well.
i32 ScheduledCount() { return gScheduledCommandPool->GetCount(); }

class LobbyCommandsTest : public LobbyTest {
 protected:
  // The order matters: the scenario must exist before it can be chosen as the default, and the log
  // is cleared last because choosing a file already logs a call (RefreshSeatList). Each test then
  // starts with the valley chosen, preset 0, one human seated and an empty log.
  void SetUp() override {
    LobbyTest::SetUp();
    PutScenario("valley", "Green Valley", ValleySeats(), {}, 1850);
    ASSERT_EQ(SelectDefaultScenario(), 1);
    SelectPreset(0);
    lobbyfakes::calls.clear();
  }
  // Schedules the command as a batch would and runs the lobby.
  static void Run(const Command& c) {
    ScheduleGameCommand(c.data());
    ProcessCommandQueue();
  }
};

TEST_F(LobbyCommandsTest, APostedCommandWaitsForTheQueueAndRunsOnce) {
  // A fresh start: no world (the fixture's files were written by one that is gone), minute 0.
  ASSERT_EQ(gMapCells, nullptr);
  gGameState.Minute = 0;
  const u8 preset = 2;
  PostLobbyCommand(CMD_LOBBY_SET_PRESET, &preset, 1);
  EXPECT_EQ(ScheduledCount(), 1);
  EXPECT_EQ(gGameSetup.preset, 0) << "nothing runs before the queue does";
  ProcessCommandQueue();
  EXPECT_EQ(ScheduledCount(), 0);
  EXPECT_EQ(gGameSetup.preset, 2);
  // Set by hand to a value the command does not carry: if the command were still queued, the
  // second pass would put 2 back.
  gGameSetup.preset = 1;
  ProcessCommandQueue();
  EXPECT_EQ(gGameSetup.preset, 1) << "it ran once";
  // Game commands have nothing to act on before a game: they are dropped.
  Run(Make(CMD_SET_SPEED, {127, 5}));
  EXPECT_EQ(ScheduledCount(), 0);
}

TEST_F(LobbyCommandsTest, APresetSetsItsRowClearsTheToolsOptionAndTheReadyMarks) {
  lobbyfakes::OpenSession(2);
  // The file bit is set next to the ready mark to show that a preset change clears the mark alone.
  lobbyfakes::session[0].flags = SESSION_READY_MARK | SESSION_HAS_FILE;
  lobbyfakes::session[1].flags = SESSION_READY_MARK;
  EXPECT_EQ(AllReadyMarks(), 1);
  gGameSetup.options |= SETUP_OPTION_TOOLS | 0x80;
  Run(Make(CMD_LOBBY_SET_PRESET, {3}));
  EXPECT_EQ(gGameSetup.preset, 3);
  // X 2 in the low bits and Y 2 from bit 3 up give 2 + 16 = 0x12. With bit 7 kept that is 0x92,
  // and the tools bit is gone.
  EXPECT_EQ(gGameSetup.options, 2 | 2 << 3 | 0x80);
  EXPECT_EQ(gGameSetup.humanRevenueLevel, 1);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, 9);
  EXPECT_EQ(lobbyfakes::session[0].flags, SESSION_HAS_FILE);
  EXPECT_EQ(lobbyfakes::session[1].flags, 0);
  EXPECT_EQ(AllReadyMarks(), 0);
}

// The payload is a signed step of one. The valley takes at most three players, two of them
// computers, so beside the one human the third step up is refused whole instead of being clamped.
TEST_F(LobbyCommandsTest, OpponentsChangeOneAtATimeWithinTheLimits) {
  Run(Make(CMD_LOBBY_CHANGE_AI_COUNT, {1}));
  Run(Make(CMD_LOBBY_CHANGE_AI_COUNT, {1}));
  EXPECT_EQ(gGameSetup.opponents, 2);
  EXPECT_EQ(Layout(), "h0 c0 c1");
  const std::vector<u8> full = SetupBytes();
  Run(Make(CMD_LOBBY_CHANGE_AI_COUNT, {1}));
  EXPECT_EQ(SetupBytes(), full) << "a third computer does not fit the valley";
  // 0xff read as a signed byte is -1: one opponent fewer.
  Run(Make(CMD_LOBBY_CHANGE_AI_COUNT, {0xff}));
  EXPECT_EQ(gGameSetup.opponents, 1);
  EXPECT_EQ(Layout(), "h0 c0");
}

TEST_F(LobbyCommandsTest, ChoosingAFileCopiesItsSummaryAndLaysTheSeatsOutAgain) {
  // Writing the count alone moves nobody; AssignPlayerSlots lays the seats out to match, so the
  // test starts from a full valley.
  gGameSetup.opponents = 2;
  AssignPlayerSlots(1);
  ASSERT_EQ(Layout(), "h0 c0 c1");
  PutScenario("crossing", "Crossing", {{3, false, true, true}, {0, false, true, true}}, {}, 1901);
  // Posting only queues the choice. The year passed here, 1890, has to win over the 1901 in the
  // file's own header.
  ASSERT_EQ(PostLobbyFileChoice("crossing", 0, 1890), 1);
  ProcessCommandQueue();
  EXPECT_STREQ(gGameSetup.title, "Crossing");
  EXPECT_STREQ(gSetupStem, "crossing");
  EXPECT_EQ(gGameSetup.startYear, 1890) << "the requester's year";
  EXPECT_EQ(gGameSetup.minPlayers, 2);
  EXPECT_EQ(gGameSetup.maxPlayers, 2);
  // The file holds two players and the human takes one, so 2 - 1 = 1 computer is left of the two
  // set above.
  EXPECT_EQ(gGameSetup.opponents, 1) << "re-clamped to the file's two players";
  EXPECT_EQ(Layout(), "h0 c0");
  EXPECT_EQ(gGameSetup.seats[0].personality, 3);
  EXPECT_EQ(lobbyfakes::CallsOf("ReportFileStatus").size(), 1u);
  EXPECT_EQ(lobbyfakes::CallsOf("ShowGameTitle").size(), 1u);
}

TEST_F(LobbyCommandsTest, InASessionTheHostHoldsTheChosenFileAndTheOthersReportAgain) {
  lobbyfakes::OpenSession(2);
  // Player 102 is the second entry of the table, so the first entry is the one that has to report
  // again.
  lobbyfakes::hostId = 102;
  lobbyfakes::session[0].flags = SESSION_FILE_KNOWN | SESSION_HAS_FILE | SESSION_READY_MARK;
  // The summary is sent unedited: choosing even the same file again resets the file reports and
  // the ready marks.
  Run(Summary([](u8*) {}));
  // The known bit and the ready mark go while the old has-file bit stays, so that bit means
  // something only together with SESSION_FILE_KNOWN.
  EXPECT_EQ(lobbyfakes::session[0].flags, SESSION_HAS_FILE);
  EXPECT_EQ(lobbyfakes::session[1].flags, SESSION_FILE_KNOWN | SESSION_HAS_FILE);
  EXPECT_EQ(Layout(), "h0 h1") << "the session's plain layout";
}

TEST_F(LobbyCommandsTest, TheWholeRecordReplacesTheOneHereAndItsSeatsAreLaidOutAgain) {
  // The options and levels are preset 2's own row (X 2, Y 2, human 3, computer 7), so the preset
  // number and the values agree.
  const Command c = Record([](GameSetup& s) {
    s.opponents = 1;
    s.preset = 2;
    s.options = 2 | 2 << 3;
    s.humanRevenueLevel = 3;
    s.computerRevenueLevel = 7;
    s.seed = 777;
    s.seats[9] = {4, -1, 3, SEAT_TAKEN};  // the sender's seats; this machine lays its own out
  });
  Run(c);
  EXPECT_EQ(gGameSetup.preset, 2);
  EXPECT_EQ(gGameSetup.seed, 777);
  EXPECT_EQ(gSetupStatus, SETUP_FITS);
  EXPECT_EQ(Layout(), "h0 c0");
}

TEST_F(LobbyCommandsTest, StartingRunsTheSessionStepsThenTheScenarioOnTheSetupSeed) {
  // The seed shows up in the StartScenario entry below, so comparing the log also proves it was in
  // place before the scenario started.
  gGameSetup.seed = 4242;
  // Set to 1 first, so that the 0 checked at the end can only come from the start itself.
  gScenarioSettings.campaignGame = 1;
  Run(Make(CMD_LOBBY_START_GAME));
  const std::vector<std::string> expected = {
      "ShowStatusMessage()",  // text 2211 (the fixture loads no texts)
      "ExtendPlayerTimeouts", "CloseJoins", "ExtendPlayerTimeouts", "SendGameFile", "ExtendPlayerTimeouts",
      "WaitForGameFile", "ExtendPlayerTimeouts", "StartScenario(valley) started=1 seed=4242", "ExtendPlayerTimeouts",
      "ShowStatusMessage()"};
  // The whole log is compared, so a step that is missing, added or out of order fails the test.
  EXPECT_EQ(lobbyfakes::calls, expected);
  EXPECT_EQ(gGameStarted, 1);
  EXPECT_EQ(gScenarioSettings.campaignGame, 0) << "a scenario started from the lobby is no campaign chapter";
}

TEST_F(LobbyCommandsTest, CommandsAfterTheStartWaitForTheGame) {
  Run(Make(CMD_LOBBY_START_GAME));
  ASSERT_EQ(gGameStarted, 1);
  gGameStarted = 0;
  // Both commands are queued before either runs. The start runs first and ends the lobby's pass,
  // so the preset behind it stays in the queue and the record keeps preset 0 from SetUp.
  ScheduleGameCommand(Make(CMD_LOBBY_START_GAME).data());
  ScheduleGameCommand(Make(CMD_LOBBY_SET_PRESET, {2}).data());
  ProcessLobbyCommands();
  EXPECT_EQ(ScheduledCount(), 1) << "the preset waits for the game's executor";
  EXPECT_EQ(gGameSetup.preset, 0);
}

TEST_F(LobbyCommandsTest, ASavedGameLeavesTheEditorAndLoadsAndAFailedStartLeavesNoGame) {
  snprintf(gSetupStem, sizeof gSetupStem, "saved");
  gGameSetup.fileKind = SETUP_FILE_SAVED_GAME;
  // Makes the fake load fail.
  lobbyfakes::startResult = 0;
  Run(Make(CMD_LOBBY_START_GAME));
  EXPECT_EQ(lobbyfakes::CallsOf("SetEditorMode"), std::vector<std::string>{"SetEditorMode(0)"});
  EXPECT_EQ(lobbyfakes::CallsOf("LoadGame").size(), 1u);
  // rfind from position 0 can match only at the start, so this is a prefix test. The entry says
  // started=1 although the game ends up not started: the mark is set before the load and taken
  // back when it fails.
  EXPECT_EQ(lobbyfakes::CallsOf("LoadGame")[0].rfind("LoadGame(saved,0) started=1", 0), 0u);
  EXPECT_EQ(gGameStarted, 0) << "the file was refused: still on the setup screen";
}

TEST_F(LobbyCommandsTest, OptionsSetXYAndTheLevelsAndKeepTheirOtherBits) {
  gGameSetup.options |= SETUP_OPTION_TOOLS | 0x80;
  i32 posted = 0;
  // Runs while the options are being applied, as a screen refresh would. If the echo were posted,
  // each applied command would queue another one, and in a session the machines could keep
  // answering each other.
  lobbyfakes::onRefreshDifficulty = [&] {
    // The screen's scroll bars report the levels they were given: nothing is posted.
    const i32 before = ScheduledCount();
    PostLobbyOptions(1, 1, 6, 6);
    posted += ScheduledCount() - before;
  };
  Run(Make(CMD_LOBBY_SET_OPTIONS, {1, 2, 6, 4}));
  EXPECT_EQ(posted, 0);
  // X 1 and Y 2 give 1 + 16 = 17; the tools bit and bit 7 are carried over from before.
  EXPECT_EQ(gGameSetup.options, (1 | 2 << 3 | SETUP_OPTION_TOOLS | 0x80));
  EXPECT_EQ(gGameSetup.humanRevenueLevel, 6);
  EXPECT_EQ(gGameSetup.computerRevenueLevel, 4);
  EXPECT_EQ(gGameSetup.preset, PRESET_CUSTOM);
  EXPECT_EQ(lobbyfakes::CallsOf("ShowRevenueLevelTexts").size(), 1u);
  // The guard must be down again afterwards, or later choices made on the screen would not be
  // posted either.
  EXPECT_EQ(gApplyingLobbyOptions, 0);
}

TEST_F(LobbyCommandsTest, ReadyMarksAndFileStatusesAreThoseOfPlayersInTheTable) {
  lobbyfakes::OpenSession(2);
  Run(WithI32(CMD_LOBBY_TOGGLE_READY, 102));
  EXPECT_EQ(lobbyfakes::session[1].flags, SESSION_READY_MARK);
  // The same command toggles, so sending it twice takes the mark back.
  Run(WithI32(CMD_LOBBY_TOGGLE_READY, 102));
  EXPECT_EQ(lobbyfakes::session[1].flags, 0);

  // Layout: the player at byte 12, the checksum of the file meant at 16, the bits at 20. Bit 0
  // marks a saved game and bit 1 says the player has the file.
  auto status = [](i32 player, i32 checksum, u8 bits) {
    Command c = WithI32(CMD_LOBBY_FILE_STATUS, player);
    StoreLe32(c.data() + 16, static_cast<u32>(checksum));
    c[20] = bits;
    return c;
  };
  const i32 checksum = gGameSetup.checksum;
  Run(status(102, checksum + 1, 2));
  Run(status(102, checksum, 1 | 2));  // a saved game's status for a scenario
  EXPECT_EQ(lobbyfakes::session[1].flags, 0) << "another file's status is ignored";
  Run(status(102, checksum, 2));
  EXPECT_EQ(lobbyfakes::session[1].flags, SESSION_FILE_KNOWN | SESSION_HAS_FILE);
  // A matching report without bit 1 still counts as an answer: the status is known, and it is that
  // the file is missing.
  Run(status(102, checksum, 0));
  EXPECT_EQ(lobbyfakes::session[1].flags, SESSION_FILE_KNOWN);
  Run(WithI32(CMD_DROP_PLAYER, 102));
  EXPECT_EQ(lobbyfakes::CallsOf("RemoveSessionPlayer"), std::vector<std::string>{"RemoveSessionPlayer(102)"});
}

TEST_F(LobbyCommandsTest, EachBadFieldLeavesTheRecordAndTheTableAsTheyWere) {
  // One computer is seated so that the seat cases have something to spoil: seat 0 holds the human
  // and seat 1 the computer, to which one case adds a human.
  gGameSetup.opponents = 1;
  AssignPlayerSlots(1);
  ASSERT_EQ(Layout(), "h0 c0");
  lobbyfakes::OpenSession(2);
  // The unedited commands must pass, so that each refusal below is due to the one field its case
  // changes.
  ASSERT_EQ(IsLobbyCommandAcceptable(Record([](GameSetup&) {}).data()), 1);
  ASSERT_EQ(IsLobbyCommandAcceptable(Summary([](u8*) {}).data()), 1);
  struct Case {
    const char* name;
    Command command;
  };
  // Many values sit just outside a limit: years run from 1800 to 2100, levels end at 10 and
  // opponents at 31. 0xfe is -2 as a signed byte, 31 letters leave no room for the title's closing
  // zero, and the two-player table holds only 101 and 102.
  const Case cases[] = {
      {"preset 5", Make(CMD_LOBBY_SET_PRESET, {5})},
      {"opponents +2", Make(CMD_LOBBY_CHANGE_AI_COUNT, {2})},
      {"opponents 0", Make(CMD_LOBBY_CHANGE_AI_COUNT, {0})},
      {"opponents -2", Make(CMD_LOBBY_CHANGE_AI_COUNT, {0xfe})},
      {"a title without its end", Summary([](u8* p) { memset(p, 'x', 31); })},
      {"file kind 2", Summary([](u8* p) { p[31] = 2; })},
      {"start year 1799", Summary([](u8* p) { StoreLe16(p + 32, 1799); })},
      {"start year 2101", Summary([](u8* p) { StoreLe16(p + 32, 2101); })},
      {"most players 33", Summary([](u8* p) { p[39] = 33; })},
      {"fewest humans above most", Summary([](u8* p) { p[40] = 3, p[41] = 2; })},
      {"fewest computers above most", Summary([](u8* p) { p[42] = 2, p[43] = 1; })},
      {"a record with a bad summary", Record([](GameSetup& s) { s.fileKind = 7; })},
      {"32 opponents", Record([](GameSetup& s) { s.opponents = 32; })},
      {"record preset 5", Record([](GameSetup& s) { s.preset = 5; })},
      {"record X 3", Record([](GameSetup& s) { s.options = 3; })},
      {"record Y 3", Record([](GameSetup& s) { s.options = 3 << 3; })},
      {"human level 11", Record([](GameSetup& s) { s.humanRevenueLevel = 11; })},
      {"computer level 11", Record([](GameSetup& s) { s.computerRevenueLevel = 11; })},
      {"seat personality 41", Record([](GameSetup& s) { s.seats[0].personality = 41; })},
      {"human index 32", Record([](GameSetup& s) { s.seats[0].humanIndex = 32; })},
      {"computer index -2", Record([](GameSetup& s) { s.seats[1].computerIndex = -2; })},
      {"a seat of a human and a computer", Record([](GameSetup& s) { s.seats[1].humanIndex = 1; })},
      {"a taken seat of nobody", Record([](GameSetup& s) { s.seats[5] = {0, -1, -1, SEAT_TAKEN}; })},
      {"a human on a seat not taken", Record([](GameSetup& s) { s.seats[5] = {0, 2, -1, 0}; })},
      {"options X 3", Make(CMD_LOBBY_SET_OPTIONS, {3, 0, 5, 5})},
      {"options Y 3", Make(CMD_LOBBY_SET_OPTIONS, {0, 3, 5, 5})},
      {"options human level 11", Make(CMD_LOBBY_SET_OPTIONS, {0, 0, 11, 5})},
      {"options computer level 11", Make(CMD_LOBBY_SET_OPTIONS, {0, 0, 5, 11})},
      {"the ready mark of a player not in the table", WithI32(CMD_LOBBY_TOGGLE_READY, 103)},
      {"the file status of a player not in the table", WithI32(CMD_LOBBY_FILE_STATUS, 99)},
  };
  for (const Case& c : cases) {
    const std::vector<u8> before = SetupBytes();
    const u8 flags[2] = {lobbyfakes::session[0].flags, lobbyfakes::session[1].flags};
    EXPECT_EQ(IsLobbyCommandAcceptable(c.command.data()), 0) << c.name;
    lobbyfakes::calls.clear();
    Run(c.command);
    EXPECT_EQ(SetupBytes(), before) << c.name;
    EXPECT_EQ(lobbyfakes::session[0].flags, flags[0]) << c.name;
    EXPECT_EQ(lobbyfakes::session[1].flags, flags[1]) << c.name;
    // gtest evaluates the streamed text only when the check fails, so front() is not called on an
    // empty log.
    EXPECT_TRUE(lobbyfakes::calls.empty()) << c.name << ": " << lobbyfakes::calls.front();
    // A refused command must also leave the queue, or it would come up again on the next pass.
    EXPECT_EQ(ScheduledCount(), 0) << c.name;
  }
}

// Every machine must start from one table: the players without a ready mark
// are left out everywhere; a machine that names a player its table lacks, or
// that is left out itself, starts nothing and leaves the session.
TEST_F(LobbyCommandsTest, TheStartTakesOnlyReadyPlayersAndAMachineThatDisagreesLeaves) {
  struct Case {
    const char* name;
    std::vector<u8> marks;  // ready mark of players 101, 102, 103 (this machine is 101)
    i32 unknownReadyFor;    // a ready mark for this player id first, 0 none
    bool clearedAfter;      // a preset change (which clears every mark) after that
    bool starts;
    std::vector<std::string> removed;
  };
  const Case cases[] = {
      {"everybody ready", {1, 1, 1}, 0, false, true, {}},
      {"one player not ready is left out", {1, 0, 1}, 0, false, true, {"RemoveSessionPlayer(102)"}},
      {"this machine not ready", {0, 1, 1}, 0, false, false, {}},
      {"a ready mark for a player missing here", {1, 1, 1}, 109, false, false, {}},
      {"the disagreement cleared with the marks", {1, 1, 1}, 109, true, true, {}},
  };
  for (const Case& c : cases) {
    lobbyfakes::OpenSession(3);
    // An earlier case may have started the game, and with it running lobby commands are no longer
    // executed by the lobby.
    gGameStarted = 0;
    ClearReadyMarks();
    if (c.unknownReadyFor) Run(WithI32(CMD_LOBBY_TOGGLE_READY, c.unknownReadyFor));
    if (c.clearedAfter) Run(Make(CMD_LOBBY_SET_PRESET, {1}));
    // Written straight into the table, and only after the optional preset change, which would
    // clear them again. What a mark for an unknown player left behind is not touched here.
    for (size_t i = 0; i < c.marks.size(); ++i) lobbyfakes::session[i].flags = c.marks[i] ? SESSION_READY_MARK : 0;
    lobbyfakes::calls.clear();
    Run(Make(CMD_LOBBY_START_GAME));
    EXPECT_EQ(gGameStarted, c.starts ? 1 : 0) << c.name;
    EXPECT_EQ(lobbyfakes::CallsOf("RemoveSessionPlayer"), c.removed) << c.name;
    EXPECT_EQ(lobbyfakes::CallsOf("CloseSession").size(), c.starts ? 0u : 1u) << c.name;
    EXPECT_EQ(lobbyfakes::CallsOf("StartScenario").size(), c.starts ? 1u : 0u) << c.name;
    // The machine has to leave before the first step that involves the others, so no file is sent,
    // and nothing may stay queued.
    if (!c.starts) {
      EXPECT_TRUE(lobbyfakes::CallsOf("SendGameFile").empty()) << c.name;
      EXPECT_EQ(ScheduledCount(), 0) << c.name;
    }
  }
}

TEST_F(LobbyCommandsTest, AMachineWhoseFileNeverCameStartsNothing) {
  lobbyfakes::OpenSession(2);
  // Without the marks the start would stop at the ready check and never reach the wait.
  for (auto& entry : lobbyfakes::session) entry.flags = SESSION_READY_MARK;
  // A closed session is the only sign that the wait failed, so the start has to look at it again
  // before it loads anything.
  lobbyfakes::onWaitForGameFile = [] { gSessionOpen = 0; };  // the wait gave up and left
  Run(Make(CMD_LOBBY_START_GAME));
  EXPECT_EQ(gGameStarted, 0);
  EXPECT_TRUE(lobbyfakes::CallsOf("StartScenario").empty());
  EXPECT_TRUE(lobbyfakes::CallsOf("LoadGame").empty());
}

TEST_F(LobbyCommandsTest, AMachineWhoseFileFailsToLoadLeavesTheSession) {
  // Alone there is nobody to leave, so the session is closed only in the round with two players.
  for (const i32 players : {1, 2}) {
    lobbyfakes::Reset();
    lobbyfakes::OpenSession(players);
    for (auto& entry : lobbyfakes::session) entry.flags = SESSION_READY_MARK;
    lobbyfakes::startResult = 0;
    Run(Make(CMD_LOBBY_START_GAME));
    EXPECT_EQ(gGameStarted, 0);
    EXPECT_EQ(lobbyfakes::CallsOf("CloseSession").size(), players >= 2 ? 1u : 0u)
        << players << " players: the others wait for a machine that stays";
  }
}

TEST_F(LobbyCommandsTest, AGameOfSeveralHumansStartsWithoutTheToolsOption) {
  gGameSetup.options |= SETUP_OPTION_TOOLS;
  ASSERT_EQ(LoadScenario("valley"), 1);
  EXPECT_EQ(gGameState.ToolsOption, 1) << "one human keeps this machine's choice";
  // The same record is loaded twice with only the number of humans changed, so the difference in
  // ToolsOption comes from the session.
  lobbyfakes::OpenSession(2);
  ASSERT_EQ(LoadScenario("valley"), 1);
  EXPECT_EQ(gGameState.ToolsOption, 0);
  EXPECT_NE(gGameSetup.options & SETUP_OPTION_TOOLS, 0) << "the record keeps the machine's own choice";
  ReleaseTrainArrays();
}

}  // namespace
